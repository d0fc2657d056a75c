// Loose cabinets in the documents: their records written and read back, side by side.

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/record_steps.h"
#include "editor/objects/kind_records.h"
#include "editor/objects/scene_objects.h"
#include "files/library_scan.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "platform/core/cursor_service.h"

namespace vendrel {

// Shared by SaveToProject and SaveToSystem. The record is reset first, so a cabinet without a
// model leaves the three names as a fresh record has them.
void CabinetToSystemRecord(const TCabinet& Cabinet, rPRJCabinet& Record) {
    Record = rPRJCabinet{};
    if (const TCabModel* model = Cabinet.Model()) {
        Record.ModelName = model->ModelName();
        Record.VariantName = model->VariantName();
        Record.BrandName = model->Manufacturer();
    }
    Record.Position = Cabinet.Position();
    // X comes from RotX() and is narrowed to float, while Y and Z come from RotationAngle().
    Record.Rotation = {static_cast<float>(Cabinet.RotX()), Cabinet.RotationAngle().Y,
                       Cabinet.RotationAngle().Z};
    Record.Active = Cabinet.Active();
    Record.IsSelected = Cabinet.IsObjectSelected();
    Record.IsLocked = Cabinet.IsLocked();
    Record.PlacementType = Cabinet.PlacementType();
    Record.IntPresetid = PresetNumberOf(Cabinet, -1);
    Record.ExtDSPid = ProcessNumberOf(Cabinet);
    Record.LayerID = LayerNumberOf(Cabinet);
    Record.CoverageIndex = Cabinet.HornRotationIndex();
}

// Hands back what AddNewCabinet returns, and both callers test it for null. The layer is the
// caller's choice, as Record.LayerID isn't read here. A record at X 1 with an offset of 10 puts
// the cabinet at X 11.
TCabinet* TCabinetKind::LoadCabinet(const rPRJCabinet& Record, const TPoint3D& Offset, TQzLayer* Layer) {
    const auto cursor = TSmartCursor::HourGlass();
    return AddNewCabinet({.ModelName = Record.ModelName,
                          .VariantName = Record.VariantName,
                          .BrandName = Record.BrandName,
                          .Position = Record.Position + Offset,
                          .Rotation = Record.Rotation,
                          .Selected = Record.IsSelected,
                          .Placement = Record.PlacementType,
                          .HornRotationIndex = Record.CoverageIndex,
                          .Active = Record.Active,
                          .Locked = Record.IsLocked,
                          .Layer = Layer,
                          .Preset = Record.IntPresetid,
                          .Process = Record.ExtDSPid});
}

void TCabinetKind::SaveToProject(TProjectOut& Out) const {
    for (const auto& cabinet : svc_.Project.Cabinets()) {
        if (!Out.Writes(cabinet.get())) {
            continue;
        }
        CabinetToSystemRecord(*cabinet, Out.File.Cabinets.emplace_back());
    }
    // Counted from the records written, not from the project, since cabinets the output refuses
    // are skipped above.
    Out.File.GlobalStaticData.NCabinets = static_cast<int32_t>(Out.File.Cabinets.size());
}

void TCabinetKind::OpenFromProject(TProjectIn& In) {
    // A missing model skips the cabinet. Its preset and process are taken again once every process
    // and every object is in.
    for (const rPRJCabinet& record : In.File.Cabinets) {
        if (TCabinet* cabinet = LoadCabinet(record, {0, 0, 0}, In.LayerAt(record.LayerID))) {
            // The step keeps a reference to the record inside In.File.Cabinets and a bare pointer
            // to the cabinet, so that list must not change and the cabinet must live until the
            // step has run.
            In.Presets.Add([this, cabinet, &record] {
                ApplyPresetAndProcess(svc_.Project, *cabinet, record.IntPresetid, record.ExtDSPid);
                svc_.Objects.RefreshPanel(*cabinet);
            });
        } else {
            In.LeftOut.Add("cabinet");
        }
    }
}

void TCabinetKind::SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const {
    const auto& cabinet = static_cast<const TCabinet&>(Obj);
    rPRJCabinet& record = Out.File.Cabinets.emplace_back();
    CabinetToSystemRecord(cabinet, record);
    // Replaces the process number CabinetToSystemRecord wrote with the one Out gives. It has to
    // come after that call, which resets the whole record.
    record.ExtDSPid = Out.ProcessNumber(cabinet);
    Out.File.GlobalStaticData.NCabinets = static_cast<int32_t>(Out.File.Cabinets.size());
}

// Works for its effect on the library alone: the models looked up are not kept here.
void TCabinetKind::FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const {
    for (const rPRJCabinet& r : File.Cabinets) {
        Library.GetCabModelByName(r.ModelName, r.VariantName, r.BrandName, false);
    }
}

void TCabinetKind::InsertFromSystem(TSystemIn& In) {
    // Taken by value, because the process, layer and selection are changed below and the file's
    // own records must stay as read.
    for (rPRJCabinet record : In.File.Cabinets) {
        // Done before LoadCabinet, which passes ExtDSPid straight on as the new cabinet's process.
        RenumberProcess(record.ExtDSPid, In.ProcessOffset);
        record.LayerID = In.LayerIndex;
        // The stored selection is dropped, and each cabinet that loads is selected through
        // In.Select instead.
        record.IsSelected = false;
        if (TCabinet* cabinet = LoadCabinet(record, In.Offset, In.LayerAt(record.LayerID))) {
            In.Added.push_back(cabinet);
            In.Select(*cabinet);
        }
    }
}

} // namespace vendrel
