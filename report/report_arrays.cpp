// The line arrays: a page each with the array's picture from the mechanical view, its mechanical data
// beside it and the table of its elements.

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "acoustics/array_mechanics.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "acoustics/user_preset.h"
#include "dsp/complex.h"
#include "report/report.h"
#include "report/report_pictures.h"

namespace vendrel {

namespace {

// Writes the line array section of the report. WriteLineArrays hands each array of the project to
// WriteArray, which draws the picture in the left half of the page, has WriteArrayMechanicsColumn
// print the figures beside it, and puts the element table below whichever of the two ends lower.
// The methods share the report's layout fields: FWriteY is the running vertical position, FLabelX
// and FValueX the label and value columns. The mechanics are computed again between taking the
// picture and printing the figures, so that order has to stay.
constexpr TAlphaColor kSilver = 0xFFC0C0C0;

// Asks a cabinet or a rigging joint for its absolute Z angle. An element of another type gives its
// own rotation angle instead, so its relative and absolute columns show the same number.
double absoluteRotationZ(const TControl3D& Element) {
    if (const auto* cabinet = dynamic_cast<const TCabinet*>(&Element)) {
        return cabinet->AbsoluteRotationZ();
    }
    if (const auto* joint = dynamic_cast<const RiggingJoint*>(&Element)) {
        return joint->AbsoluteRotationZ();
    }
    return Element.RotationAngle().Z;
}

} // namespace

void TReport::WriteLineArrays() {
    ProgressStep("Arrays ");
    // A step for each array: each takes a picture drawn off screen.
    AddProgressMax(static_cast<int>(FProject.CabArrays().size()));
    int i = 0;
    for (const auto& array : FProject.CabArrays()) {
        AdvanceProgress();
        WriteArray(*array, ++i);
    }
}

// Number is the array's place in the report counted from 1, and serves for the title alone.
void TReport::WriteArray(TCabArray& Array, int Number) {
    NewReportPage();
    SetTitleStyle();
    FLastRect = DrawToMargin("Line Array " + std::to_string(Number) + " : " + Array.Name(), FWriteX);
    FWriteY += FLastRect.Height() + 10.0f;

    // An array without cabinets has nothing to show.
    const TBitmap picture = Array.NCabinets() > 0 ? FPictures.ArrayPicture(Array) : TBitmap();
    KeepProgressShown();
    // The figures printed are those of the array where it stands in the scene.
    Array.RecalcMechanics();

    bool placed = false;
    TReportRect placedRect;
    if (!picture.IsEmpty()) {
        // The left half of the write area, from the left margin to the page's centre line.
        const float right = FPageWidth * 0.5f;
        FImageScale = (FPageRight - right) / static_cast<float>(picture.Width());
        const float titleHeight = TitleLineHeight();
        // The cap keeps a tall picture within one page. With a page from 40 to 800 and a title
        // line of 20, the height is at most 740, so the picture and one title line just fill it.
        const float height = std::min(static_cast<float>(picture.Height()) * FImageScale,
                                      FPageBottom - FPageTop - titleHeight);
        if (titleHeight + FWriteY + height > FPageBottom) {
            NewReportPage();
        }
        FImageRect = {FPageLeft, FWriteY, right, FWriteY + height};
        KeepProgressShown();
        placedRect = FWriter.DrawPicture(picture, kSilver, FImageRect);
        KeepProgressShown();
        placed = true;
    }

    // FWriteY has not moved since the picture was placed, so the column starts level with the
    // picture's top edge.
    WriteArrayMechanicsColumn(Array);
    // With the picture ending at 500 and the text at 430, the table starts at 520. With the text
    // ending at 560, FWriteY is already below the picture and is left alone.
    if (placed && placedRect.Bottom > FWriteY) {
        FWriteY = placedRect.Bottom + 20.0f;
    }

    WriteArrayTableHeader();
    FRowHeight = FWriter.MeasureText("   ").Height();
    SetSmallBodyStyle();
    WriteArrayElementRows(Array);
}

// Expects the small body style to be set and the first table header to be drawn. Rows follow the
// order of ArrayList().
void TReport::WriteArrayElementRows(const TCabArray& Array) {
    const std::vector<TControl3D*>& list = Array.ArrayList();
    int n = 0;
    // The entry at index 0 gets no row. The one at index 1 comes first in the chain, which decides
    // how a frame or dummy is labelled below.
    for (size_t k = 1; k < list.size(); ++k) {
        const TControl3D& element = *list[k];
        const bool afterArray = k == 1;
        // typeid matches the exact class, so an object of a class derived from one of these three
        // falls through to the last branch and gets no row.
        const std::type_info& kind = typeid(element);
        std::vector<TCell> cells(7);
        if (kind == typeid(TCabinet)) {
            const auto& cabinet = static_cast<const TCabinet&>(element);
            cells[1].Text = "Cabinet " + std::to_string(cabinet.ArrayCabinetPosID());
            cells[2].IsLink = true;
            // A cabinet without a model keeps its row with an empty name cell. The address is set
            // only when it passes IsWebAddress; otherwise the name has no target.
            if (const TCabModel* model = cabinet.Model()) {
                cells[2].Link.Text = model->ModelName();
                if (!model->VariantName().empty()) {
                    cells[2].Link.Text += " (" + model->VariantName() + ")";
                }
                if (IsWebAddress(model->LinkToDataSheet())) {
                    cells[2].Link.Url = model->LinkToDataSheet();
                }
            }
            cells[5].Text = cabinet.InternalDSPPreset() != nullptr ? cabinet.InternalDSPPreset()->Name() : "";
            cells[6].Text =
                cabinet.ExternalDSPProcess() != nullptr ? cabinet.ExternalDSPProcess()->Name() : "";
        } else if (kind == typeid(TRiggingFrame)) {
            const auto& frame = static_cast<const TRiggingFrame&>(element);
            // The same class plays two parts: directly after the array it is the frame the array
            // hangs from, further down it joins elements and is listed as an adapter.
            cells[1].Text = afterArray ? "Rig. Frame" : "Adapter";
            cells[2].IsLink = true;
            cells[2].Link.Text = frame.Model() != nullptr ? frame.Model()->ModelName() : std::string();
        } else if (kind == typeid(TQzDummy)) {
            cells[1].Text = afterArray ? "No Rigging" : "Adapter";
            cells[2].IsLink = true;
        } else {
            continue;
        }
        // Counted only here, after the skipped types have left the loop, so the IDs run 1, 2, 3
        // without gaps.
        cells[0].Text = std::to_string(++n);
        // Angles are shown with the sign reversed: a splay down is positive.
        cells[3].Text = Fmt("0.0", -element.RotationAngle().Z) + "\u00BA";
        cells[4].Text = Fmt("0.0", -absoluteRotationZ(element)) + "\u00BA";

        // The callback draws the headings again and then restores the small body style, because
        // the header writer leaves its own style set.
        BeginTableRow([this] {
            WriteArrayTableHeader();
            SetSmallBodyStyle();
        });
        WriteTableRow(cells, TRuleEnd::LastColumn);
    }
}

void TReport::WriteArrayTableHeader() {
    SetTableHeaderStyle();
    WriteTableHeaderRow({"    ID    ", "      Type        ", "        Model Name       ", "   Rel. Angle   ",
                         "   Abs. Angle   ", "     Internal DSP     ", "      External DSP       "},
                        TRuleEnd::LastColumn, false);
}

void TReport::WriteArrayMechanicsColumn(const TCabArray& Array) {
    const TMechanicalData& m = Array.MechanicalData();
    const auto* frame = dynamic_cast<const TRiggingFrame*>(m.RigFrame);
    // The model is null when there is no frame, when RigFrame is not a TRiggingFrame, or when the
    // frame has no model. The sections below treat all three cases as having no frame.
    const TRigFrameModel* model = m.RigFrameExists && frame != nullptr ? frame->Model() : nullptr;

    SetBodyStyle();
    FLabelX = FPageWidth * 0.5f + 15.0f;
    FValueX = FLabelX + FWriter.MeasureText("Aprox. Cable Weight:      ").Width() + 10.0f;
    // Prints a section title and moves below it. Given a Measure text, it also returns to the body
    // style and fits the value column to that text; with null the subtitle style stays set and the
    // caller must choose the next one.
    const auto heading = [this](const char* Text, const char* Measure) {
        SetSubtitleStyle();
        FLastRect = FWriter.DrawText(Text, {FLabelX, FWriteY});
        FWriteY += FLastRect.Height() + 2.0f;
        if (Measure != nullptr) {
            SetBodyStyle();
            FValueX = FLabelX + FWriter.MeasureText(Measure).Width() + 10.0f;
        }
    };
    const auto line = [this](const std::string& Label, const std::string& Value) {
        WriteLine(Label, Value, 15.0f);
    };
    const auto oneText = [this](const std::string& Text, float Indent) {
        FLastRect = FWriter.DrawText(Text, {FLabelX + Indent, FWriteY});
        FWriteY += FLastRect.Height();
    };
    const auto degrees = [this](double v) { return Fmt("0.00", v) + " degrees"; };

    heading("CLUSTER MAIN DATA", nullptr);
    SetBodyStyle();
    WriteCoordinates({{"Position:", Array.Position()}, {"Center of Gravity:", m.GravityCenter}}, 15.0f);
    line("Top Origin:", Len("0.00", m.ElevationOrigin));
    line("Rotation:", degrees(WrapDegrees180(-Array.RotationAngle().Y)));
    line("Tilt:", degrees(Array.Tilt()));
    if (m.RigFrameExists && model != nullptr) {
        line("Array Weight:", Mass("0.0", m.FrameLoad));
    }
    line("Aprox. Cable Weight:",
         Mass("0.0", m.CableWeight) + " (" + Mass("0.0", m.CableWeightPerMeter) + " per meter)");
    oneText(std::string("Included Cable in calc:  ") + (m.IncludeCableInCalculation ? "Yes" : "No"), 15.0f);
    line("Total Weight:", Mass("0.0", m.TotalWeight));
    FWriteY += 10.0f;

    heading("CLUSTER DIMMENSION", "Height:       ");
    line("Height:", Len("0.0", m.ClusterHeight));
    line("Width:", Len("0.0", m.ClusterWidth));
    line("Depth:", Len("0.0", m.ClusterDepth));
    FWriteY += 10.0f;

    heading("MAXIMUM EXTENT", "Most Bottom Point:      ");
    line("Most Top Point:", Len("0.00", m.MostTopPoint));
    line("Most Bottom Point:", Len("0.00", m.MostBottomPoint));
    FWriteY += 10.0f;

    // Without a usable frame the column ends here, so the code below can use the model without
    // testing it again.
    if (!m.RigFrameExists || model == nullptr) {
        heading("RIGGING FRAME", nullptr);
        SetWarningStyle();
        oneText("NO", 15.0f);
        FWriteY += 10.0f;
        return;
    }
    heading("RIGGING FRAME", "Frame Weight:      ");
    if (m.WeightExceded) {
        SetWarningStyle();
        oneText("Maximum weight is exceeded.", 15.0f);
        SetBodyStyle();
    }
    line("Model Name:", model->ModelName());
    line("Frame Tilt:", degrees(Array.Tilt()));
    line("Frame Length:", Len("0.00", model->Width()));
    line("Frame Weight:", Mass("0.0", model->Weight()));
    FWriteY += 10.0f;

    heading("PICK POINTS", nullptr);
    FValueX = FLabelX + FWriter.MeasureText("Adapter fixed at Rigging Points:").Width() + 20.0f;
    // Tested before Stacked, so the warning is shown for a stacked array as well. No loads are
    // printed in this case.
    if (m.GravityCenterOutOfRange) {
        SetWarningStyle();
        FLastRect = FWriter.DrawText("Center of Gravity is out of range!!!", {FLabelX + 15.0f, FWriteY});
        return;
    }
    if (m.Stacked) {
        // A stack stands on its base: it flies from nothing and loads no pick point.
        return;
    }
    SetBodyStyle();
    // Any motor count other than one takes the two motor branch.
    const bool oneMotor = m.NMotors == 1;
    const TAdapterTexts adapters = AdapterTexts(m);
    line("Flying with:", oneMotor ? "One motor" : "Two motors");
    if (oneMotor) {
        if (adapters.OneAdapter) {
            line("Fly with adapter in position:", adapters.Position);
            line("Adapter fixed at Rigging Points:", adapters.RigPoints);
        } else {
            line("Fly from Rigging Point:", Fmt("0", m.FlyingPoint));
            // A single motor without an adapter carries everything at one point, so the load shown
            // there is the total weight.
            line("Load on Rigging Point:", Mass("0.0", m.TotalWeight));
        }
        return;
    }
    if (adapters.TwoAdapters) {
        oneText("Fly with Adapter:", 15.0f);
        oneText("Front Adapter position B, on rigging Points: " + adapters.FrontRigPoints, 30.0f);
        oneText("Rear Adapter position A, on rigging Points:  " + adapters.RearRigPoints, 30.0f);
        FWriteY += 10.0f;
    } else {
        // The front pickup is on the first hole and the rear one on the last: with 12 pick points
        // this prints "Front 1, Rear 12".
        oneText("Fly from Rigging Points:        Front 1, Rear " + std::to_string(m.NPickPoints), 15.0f);
    }
    line("Load on Front Pickup:", Mass("0.0", m.FrontPickupLoad));
    line("Load on Rear Pickup:", Mass("0.0", m.RearPickupLoad));
    FWriteY += 10.0f;
}

} // namespace vendrel
