// Line arrays in the documents: their records written and read back, side by side.

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/record_steps.h"
#include "editor/mechanics/line_array_edits.h"
#include "editor/objects/kind_records.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/scene_objects.h"
#include "files/library_scan.h"
#include "files/project_file.h"
#include "files/system_file.h"

#include <stdexcept>

namespace vendrel {

namespace {

// One element of an array's chain. Elements are told apart by their class, as the stored class name
// is that class's name.
rPRJArrayItem arrayElementRecord(const TControl3D* Element) {
    rPRJArrayItem item;
    if (const auto* frame = dynamic_cast<const TRiggingFrame*>(Element)) {
        item.ClassName = "TRiggingFrame";
        if (const TRigFrameModel* model = frame->Model()) {
            item.ModelName = model->ModelName();
            item.VariantName = model->VariantName();
        }
        item.Rotation = frame->RotationAngle();
        item.Active = frame->Active();
        item.IntPresetid = -1;
        item.ExtDSPid = -1;
        item.CoverageIndex = -1;
    } else if (const auto* cab = dynamic_cast<const TCabinet*>(Element)) {
        item.ClassName = "TCabinet";
        if (const TCabModel* model = cab->Model()) {
            item.ModelName = model->ModelName();
            item.VariantName = model->VariantName();
            item.BrandName = model->Manufacturer();
        }
        item.Rotation = cab->RotationAngle();
        item.Active = cab->Active();
        item.IntPresetid = PresetNumberOf(*cab, -1);
        item.ExtDSPid = ProcessNumberOf(*cab);
        item.CabDirection = cab->CabDirection();
        item.CoverageIndex = cab->HornRotationIndex();
    } else if (dynamic_cast<const TQzDummy*>(Element) != nullptr) {
        item.ClassName = "TQzDummy";
        item.Rotation = Element->RotationAngle();
        item.IntPresetid = -1;
        item.ExtDSPid = -1;
        item.CoverageIndex = -1;
    }
    return item;
}

// The presets and processes of an array's cabinets from their items, in chain order.
void applyItemPresets(TAcousticProject& Project, const TCabArray& Array, const rPRJCabArray& Record) {
    const auto& cabinets = Array.CabinetList();
    size_t k = 0;
    for (const rPRJArrayItem& item : Record.ItemList) {
        if (item.ClassName == "TCabinet" && k < cabinets.size()) {
            ApplyPresetAndProcess(Project, *cabinets[k++], item.IntPresetid, item.ExtDSPid);
        }
    }
}

} // namespace

void CabArrayToRecord(const TCabArray& Array, rPRJCabArray& Record) {
    Record = rPRJCabArray{};
    Record.ClusterName = Array.Name();
    Record.Position = Array.Position();
    Record.Rotation = WrappedAngles(Array.RotationAngle());
    Record.Tilt = Array.Tilt();
    Record.Mounting = Array.MountingType();
    Record.Active = Array.Active();
    Record.IsSelected = false;
    Record.IsLocked = Array.IsLocked();
    Record.CableWeightPerMeter = Array.MechanicalData().CableWeightPerMeter;
    Record.IncludeCableInCalculation = Array.MechanicalData().IncludeCableInCalculation;
    Record.NMotors = Array.MechanicalData().NMotors;
    Record.OriginType = Array.OriginType();
    Record.OriginPoint = Array.OriginPoint();
    const auto& list = Array.ArrayList();
    for (size_t i = 1; i < list.size(); ++i) {
        Record.ItemList.push_back(arrayElementRecord(list[i]));
    }
    // The tilt turns the array above its first element; records keep it as that element's Z turn.
    if (!Record.ItemList.empty()) {
        Record.ItemList.front().Rotation.Z = static_cast<float>(-Array.Tilt());
    }
    Record.LayerID = LayerNumberOf(Array);
}

TCabArray* TLineArrayKind::LoadArray(const rPRJCabArray& Record, const TPoint3D& Offset, TQzLayer* Layer,
                                     TLeftOut* LeftOut) {
    TAcousticProject& p = svc_.Project;
    TModelLibrary* library = svc_.Links.Library;
    p.AddArray(std::make_unique<TCabArray>(&svc_.PhysicalSpace, &p));
    TCabArray* array = p.CabArrays().back().get();
    TCabArray* result = array;
    array->SetNumberID(p.NCabArrays());
    array->SetName(Record.ClusterName);
    array->SetPosition(Record.Position + Offset);
    array->SetMountingType(Record.Mounting);
    array->SetActive(Record.Active);
    array->SetIsLocked(Record.IsLocked);
    array->SetCableWeightPerMeter(Record.CableWeightPerMeter);
    array->SetIncludeCableInCalculation(Record.IncludeCableInCalculation);
    array->SetNMotors(Record.NMotors);
    array->SetOriginType(static_cast<int>(Record.OriginType) > 1 ? TOriginType::qzaFlyOnePoint
                                                                 : Record.OriginType);
    for (const rPRJArrayItem& item : Record.ItemList) {
        if (item.ClassName == "TRiggingFrame") {
            const std::string name =
                item.VariantName.empty() ? item.ModelName : item.ModelName + " (" + item.VariantName + ")";
            TRigFrameModel* frameModel =
                library != nullptr ? library->GetFrameModelByName(name, true) : nullptr;
            if (frameModel != nullptr) {
                array->AddFrame(frameModel)->SetRotationAngle(item.Rotation);
            } else if (LeftOut != nullptr) {
                LeftOut->Add("rigging frame");
            }
        } else if (item.ClassName == "TCabinet") {
            TCabModel* model =
                library != nullptr
                    ? library->GetCabModelByName(item.ModelName, item.VariantName, item.BrandName, true)
                    : nullptr;
            if (model != nullptr) {
                TCabinet* cab = array->AddCabinet(model, item.Active);
                cab->SetCabDirection(item.CabDirection);
                cab->SetRotationAngle(item.Rotation);
                cab->SetHornRotationIndex(item.CoverageIndex);
            } else {
                result = nullptr;
                array->AddDummy()->SetRotationAngle(item.Rotation);
            }
        } else if (item.ClassName == "TQzDummy") {
            array->AddDummy()->SetRotationAngle(item.Rotation);
        }
    }
    p.SetForceCalculation(true);
    array->SetTilt(Record.Tilt);
    array->SetRotationAngleY(Record.Rotation.Y);
    p.SetForceCalculation(false);
    // Flown from one point, the array hangs from the pick point it was stored with: its mechanics and
    // its aim were those of that hang, and the point nearest the centre of gravity of the chain as read
    // may be another one.
    // The record keeps no flag for "no pick point chosen" (written as 0,0,0): a frame whose pick point
    // stands at 0,0,0 is hung from it even when none had been chosen.
    const bool hungAsStored = array->HangFromPickPoint(Record.OriginPoint);
    svc_.Kinds.SetInEdition(array);
    p.SetEventsEnabled(true);
    // Its cabinets keep the switches read from their items.
    InsertNewArray(array, Layer, false);
    p.SetEventsEnabled(false);
    bool originMoved = false;
    if (!hungAsStored) {
        // Stored without one of its frame's pick points (or flown from two): hung from the point its
        // mechanics choose for the chain as read, panel or none.
        array->RecalcMechanics();
        originMoved = array->SetArrayOrigin();
    }
    // The figures of the array as it hangs.
    array->RecalcMechanics();
    if (originMoved) {
        svc_.Objects.RefreshPanel(*array);
    }
    // Brought in by an insert, an array over its limits says so; an open only shows it on the panel.
    if (result != nullptr && !svc_.State.IsOpeningProject) {
        CheckArrayWarnings(*array, "", true);
    }
    return result;
}

void TLineArrayKind::SaveToProject(TProjectOut& Out) const {
    for (const auto& array : svc_.Project.CabArrays()) {
        if (!Out.Writes(array.get())) {
            continue;
        }
        CabArrayToRecord(*array, Out.File.CabArrays.emplace_back());
    }
    Out.File.GlobalStaticData.NCabArrays = static_cast<int32_t>(Out.File.CabArrays.size());
}

void TLineArrayKind::OpenFromProject(TProjectIn& In) {
    TAcousticProject& p = svc_.Project;
    // An array with a missing cabinet model is removed whole.
    std::vector<std::pair<TCabArray*, const rPRJCabArray*>> loaded;
    for (const rPRJCabArray& record : In.File.CabArrays) {
        // A frame left out of an array that is left out whole is not told apart.
        TLeftOut frames;
        if (TCabArray* array = LoadArray(record, {0, 0, 0}, In.LayerAt(record.LayerID), &frames)) {
            loaded.emplace_back(array, &record);
            In.LeftOut.Merge(frames);
        } else {
            RemoveArray(p.CabArrays().back().get());
            In.LeftOut.Add("line array");
        }
    }
    In.Presets.Add([this, loaded] {
        for (const auto& [array, record] : loaded) {
            applyItemPresets(svc_.Project, *array, *record);
        }
    });
}

void TLineArrayKind::SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const {
    const auto& array = static_cast<const TCabArray&>(Obj);
    rPRJCabArray& record = Out.File.CabArrays.emplace_back();
    CabArrayToRecord(array, record);
    const auto& cabinets = array.CabinetList();
    size_t k = 0;
    for (rPRJArrayItem& item : record.ItemList) {
        if (item.ClassName == "TCabinet" && k < cabinets.size()) {
            item.ExtDSPid = Out.ProcessNumber(*cabinets[k++]);
        }
    }
    Out.File.GlobalStaticData.NCabArrays = static_cast<int32_t>(Out.File.CabArrays.size());
}

void TLineArrayKind::FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const {
    for (const rPRJCabArray& r : File.CabArrays) {
        Library.CheckCabArrayModels(r);
    }
}

void TLineArrayKind::InsertFromSystem(TSystemIn& In) {
    for (rPRJCabArray record : In.File.CabArrays) {
        RenumberItems(record.ItemList, In.ProcessOffset, false);
        record.LayerID = In.LayerIndex;
        TCabArray* array = LoadArray(record, In.Offset, In.LayerAt(record.LayerID));
        In.Added.push_back(svc_.Project.CabArrays().back().get());
        if (array == nullptr) {
            throw std::runtime_error("a cabinet model of line array \"" + record.ClusterName +
                                     "\" is missing");
        }
        applyItemPresets(svc_.Project, *array, record);
        In.Select(*array);
    }
}

} // namespace vendrel
