// The single sound sources: the loose cabinets grouped by model, a block per model and a table of
// its cabinets.

#include <algorithm>
#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "acoustics/user_preset.h"
#include "dsp/complex.h"
#include "report/report.h"

namespace vendrel {

namespace {

// Writes the loose cabinets, grouped by the model they use. WriteSingleSources builds a key for
// each cabinet and collects cabinets with equal keys, then gives each group to WriteSourceGroup,
// which draws a framed block about the model and a table of the group's cabinets below it. The key
// compares three texts rather than model pointers, so cabinets holding separate but equally named
// model objects still share a block. The block's data come from the group's first cabinet.
struct ModelKey {
    std::string ModelName, VariantName, Manufacturer;
    bool operator==(const ModelKey&) const = default;
};

// A cabinet without a model gets a key of three empty texts, so all such cabinets fall into one
// group.
ModelKey keyOf(const TCabinet& Cabinet) {
    const TCabModel* m = Cabinet.Model();
    return m == nullptr ? ModelKey{} : ModelKey{m->ModelName(), m->VariantName(), m->Manufacturer()};
}

} // namespace

void TReport::WriteSingleSources() {
    ProgressStep("Cabinets");
    if (FProject.NCabinets() == 0) {
        return;
    }
    NewReportPage();
    SetTitleStyle();
    FLastRect = FWriter.DrawText("Single Sound Sources", {FWriteX, FWriteY});
    FWriteY += FLastRect.Height() + 10.0f;

    // Groups of cabinets of one model (name, variant and maker), in the order of their first cabinets.
    std::vector<ModelKey> keys;
    // Runs parallel to keys: groups[g] holds the cabinets whose key is keys[g]. The pointers are
    // borrowed, the project's list keeps the cabinets.
    std::vector<std::vector<const TCabinet*>> groups;
    for (const auto& cabinet : FProject.Cabinets()) {
        const ModelKey key = keyOf(*cabinet);
        size_t g = 0;
        while (g < keys.size() && !(keys[g] == key)) {
            ++g;
        }
        // The search ran to the end, so this is a new model. Cabinets of models A, B, A give the
        // keys A, B and the groups {1st, 3rd}, {2nd}.
        if (g == keys.size()) {
            keys.push_back(key);
            groups.emplace_back();
        }
        groups[g].push_back(cabinet.get());
    }
    AddProgressMax(static_cast<int>(groups.size()));
    for (size_t g = 0; g < groups.size(); ++g) {
        AdvanceProgress();
        // The first group stays on the page that carries the section title.
        if (g > 0) {
            NewReportPage();
        }
        WriteSourceGroup(groups[g]);
    }
}

// Group must not be empty, since its first cabinet supplies the model. The caller ensures this by
// adding a cabinet to each group it creates.
void TReport::WriteSourceGroup(const std::vector<const TCabinet*>& Group) {
    // The block shows the model the cabinets use, whatever the library holds now.
    const TCabModel* model = Group.front()->Model();
    if (FWriteY + 160.0f > FPageBottom) {
        NewReportPage();
    }
    // The frame has a fixed height and is drawn before its contents, so the texts can run past its
    // lower edge.
    const TReportRect frame{FPageLeft, FWriteY - 5.0f, FPageRight, FWriteY + 140.0f};
    FWriter.DrawRectangle(frame);
    bool drawn = false;
    const TReportRect picture = PlaceModelPicture(model, drawn);
    if (drawn) {
        FLastRect = picture;
    }

    SetBodyStyle();
    // Without a picture the labels stand where they stand beside the widest picture.
    FLabelX = FPageLeft + (drawn ? picture.Width() : 122.0f) + 20.0f;
    FValueX = FLabelX + FWriter.MeasureText("Description: ").Width() + 10.0f;
    const auto line = [this](const std::string& Label, const std::string& Value) {
        WriteLine(Label, Value, 0.0f);
        FWriteY += 10.0f;
    };
    std::string name, manufacturer, serie, comments;
    double weight = 0.0;
    // Without a model the block is still written, with empty texts and a weight of zero.
    if (model != nullptr) {
        name = model->ModelName();
        if (!model->VariantName().empty()) {
            name += " (" + model->VariantName() + ")";
        }
        manufacturer = model->Manufacturer();
        serie = model->SerieName();
        comments = model->Comments();
        weight = model->Weight();
    }
    line("Model Name:", name);
    line("Manufacturer: ", manufacturer);
    line("Serie: ", serie);
    line("Weight: ", Mass("0.0", weight));
    FWriter.DrawText("Description: ", {FLabelX, FWriteY});
    FImageRect = {FValueX, FWriteY, FPageRight, FWriteY + 80.0f};
    FLastRect = FWriter.DrawTextInRect(OneParagraph(comments), FImageRect);
    FWriteY += FLastRect.Height() + 10.0f;
    // Without a model there are no links, and the text ends where the description left FWriteY.
    const float textBottom = model != nullptr ? WriteModelLinks(*model) : FWriteY;
    // The table follows the frame, or the block's texts where they run below it.
    FWriteY = std::max(frame.Bottom, textBottom);

    WriteSourceTableHeader();
    SetBodyStyle();
    FRowHeight = FWriter.MeasureText("   ").Height();
    for (const TCabinet* cabinet : Group) {
        BeginTableRow([this] {
            WriteSourceTableHeader();
            SetBodyStyle();
        });
        const TPoint3D& p = cabinet->Position();
        const TPoint3D& r = cabinet->RotationAngle();
        std::vector<TCell> cells(10);
        cells[0].Text = std::to_string(cabinet->NumberID());
        cells[1].Text = Fmt("0.00", p.X * FContext.LengthUnits);
        cells[2].Text = Fmt("0.00", p.Z * FContext.LengthUnits);
        // Positions are shown in the report's axes: Y is the scene's Z, and Z is the scene's Y
        // with the sign reversed. With LengthUnits at 3.28, a scene Y of -2 is printed as 6.56.
        cells[3].Text = Fmt("0.00", -p.Y * FContext.LengthUnits);
        // The cabinet keeps its X turn apart from its rotation angle, on its source pivot.
        cells[4].Text = Fmt("0", WrapDegrees180(-cabinet->RotX()));
        // The two remaining turns swap axes as the positions do, here with both signs reversed.
        cells[5].Text = Fmt("0", WrapDegrees180(-r.Z));
        cells[6].Text = Fmt("0", WrapDegrees180(-r.Y));
        // Any placement other than vertical is printed as "Horizontal".
        cells[7].Text = cabinet->PlacementType() == TCabPlacement::qzaVertical ? "Vertical" : "Horizontal";
        cells[8].Text = cabinet->InternalDSPPreset() != nullptr ? cabinet->InternalDSPPreset()->Name() : "";
        cells[9].Text = cabinet->ExternalDSPProcess() != nullptr ? cabinet->ExternalDSPProcess()->Name() : "";
        WriteTableRow(cells, TRuleEnd::LastColumn);
    }
}

void TReport::WriteSourceTableHeader() {
    SetTableHeaderStyle();
    // The unit stands in the headings because the position cells hold bare numbers; it has to
    // match the LengthUnits factor used in the rows.
    const std::string& u = FContext.LengthUnitText;
    WriteTableHeaderRow({"  ID    ", "  Pos X [" + u + "] ", "  Pos Y [" + u + "] ", "  Pos Z [" + u + "] ",
                         "    Rot X   ", "    Rot Y   ", "    Rot Z   ", "  Mounting   ",
                         "   Internal DSP   ", "   External DSP   "},
                        TRuleEnd::LastColumn, false);
}

} // namespace vendrel
