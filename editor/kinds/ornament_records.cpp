// Ornaments in the documents: their records written and read back, side by side.

#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/record_steps.h"
#include "editor/objects/kind_records.h"
#include "files/library_scan.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "files/venue_file.h"
#include "platform/core/cursor_service.h"

namespace vendrel {

// Resetting the record first means a record that was used before carries nothing over. An ornament
// without a model is still written, with ModelName left at its default.
void OrnamentToRecord(rPRJOrnament& Record, const TOrnament& Ornament) {
    Record = rPRJOrnament{};
    Record.Name = Ornament.Name();
    if (const TOrnaModel* model = Ornament.Model()) {
        Record.ModelName = model->ModelName();
    }
    Record.Position = Ornament.Position();
    Record.Rotation = Ornament.RotationAngle();
    Record.Width = Ornament.Width();
    Record.Height = Ornament.Height();
    Record.Depth = Ornament.Depth();
    Record.Visible = Ornament.Visible();
    Record.IsSelected = Ornament.IsObjectSelected();
    Record.IsLocked = Ornament.IsLocked();
    // LayerNumberOf gives 0 for an ornament on no layer, so the field is filled in either case.
    Record.LayerID = LayerNumberOf(Ornament);
}

// Looks the model up before anything is added, so a null return leaves the project unchanged. Null
// means there is no library or the library gave no model for the name. Offset shifts the position
// only; rotation and sizes are taken as stored.
TOrnament* TOrnamentKind::LoadOrnament(const rPRJOrnament& Record, const TPoint3D& Offset, TQzLayer* Layer) {
    TOrnaModel* model = svc_.Links.Library != nullptr
                            ? svc_.Links.Library->GetOrnaModelByName(Record.ModelName, true)
                            : nullptr;
    if (model == nullptr) {
        return nullptr;
    }
    return AddNewOrnament({.Name = Record.Name,
                           .ModelName = Record.ModelName,
                           .Position = Record.Position + Offset,
                           .Rotation = Record.Rotation,
                           .Selected = Record.IsSelected,
                           .Layer = Layer,
                           .Width = Record.Width,
                           .Depth = Record.Depth,
                           .Height = Record.Height,
                           .Visible = Record.Visible,
                           .Locked = Record.IsLocked});
}

// Ornaments that Out.Writes refuses get no record.
void TOrnamentKind::SaveToProject(TProjectOut& Out) const {
    for (const auto& ornament : svc_.Project.Ornaments()) {
        if (!Out.Writes(ornament.get())) {
            continue;
        }
        OrnamentToRecord(Out.File.Ornaments.emplace_back(), *ornament);
    }
    // Counted from the records and not from the project, so skipped ornaments are left out: five
    // ornaments with one refused store 4.
    Out.File.GlobalStaticData.NOrnaments = static_cast<int32_t>(Out.File.Ornaments.size());
}

// A record that cannot be loaded is noted in LeftOut and the loop goes on, so one missing model
// does not stop the others from opening.
void TOrnamentKind::OpenFromProject(TProjectIn& In) {
    for (const rPRJOrnament& record : In.File.Ornaments) {
        const auto cursor = TSmartCursor::HourGlass();
        if (LoadOrnament(record, {0, 0, 0}, In.LayerAt(record.LayerID)) == nullptr) {
            In.LeftOut.Add("ornament");
        }
    }
}

// Appends one object per call and brings the count up to date each time, so the file is consistent
// after any number of calls. The cast is unchecked: Obj must be a TOrnament.
void TOrnamentKind::SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const {
    OrnamentToRecord(Out.File.Ornaments.emplace_back(), static_cast<const TOrnament&>(Obj));
    Out.File.GlobalStaticData.NOrnaments = static_cast<int32_t>(Out.File.Ornaments.size());
}

void TOrnamentKind::FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const {
    for (const rPRJOrnament& r : File.Ornaments) {
        Library.GetOrnaModelByName(r.ModelName, false);
    }
}

// Works on a copy of each record, so the system file stays as read and can be inserted again.
void TOrnamentKind::InsertFromSystem(TSystemIn& In) {
    for (rPRJOrnament record : In.File.Ornaments) {
        // Cleared so that LoadOrnament adds the ornament unselected; In.Select below then does the
        // selecting for those that loaded.
        record.IsSelected = false;
        if (TOrnament* ornament = LoadOrnament(record, In.Offset, In.Layer)) {
            In.Added.push_back(ornament);
            In.Select(*ornament);
        }
    }
}

void TOrnamentKind::SaveToVenue(TVenueOut& Out) const {
    for (const auto& ornament : svc_.Project.Ornaments()) {
        OrnamentToRecord(Out.File.Ornaments.emplace_back(), *ornament);
    }
    Out.File.GlobalStaticData.NOrnaments = static_cast<int32_t>(Out.File.Ornaments.size());
}

void TOrnamentKind::ImportFromVenue(TVenueIn& In) {
    for (rPRJOrnament record : In.File.Ornaments) {
        const auto cursor = TSmartCursor::HourGlass();
        // A venue without layers has no locks: its ornaments come in unlocked, as its zones do.
        if (In.File.Layers.empty()) {
            record.IsLocked = false;
        }
        // The stored layer number goes through In.LayerNumberOf before LayerAt, unlike in
        // OpenFromProject, where the record's number is used directly.
        if (LoadOrnament(record, {0, 0, 0}, In.LayerAt(In.LayerNumberOf(record.LayerID))) == nullptr) {
            In.LeftOut.Add("ornament");
        }
    }
}

} // namespace vendrel
