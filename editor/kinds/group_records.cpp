// Clusters and steered columns in the documents. A steered column is a cluster with beams: one step
// writes and one reads the cluster part of both, and each kind adds what is its own.

#include "acoustics/beam_design.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/record_steps.h"
#include "editor/objects/kind_records.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/selection.h"
#include "files/library_scan.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"

namespace vendrel {

// Fills Record from scratch, so whatever the caller put in it before is lost. Values a caller
// wants to differ, such as the process numbers of a system file, must be set afterwards. A group
// without a model leaves the model's names at the record's defaults.
void GroupToRecord(const TCluster& Group, rPRJCluster& Record, bool WithBrand) {
    Record = rPRJCluster{};
    if (const TCabModel* model = Group.Model()) {
        Record.ModelName = model->ModelName();
        Record.VariantName = model->VariantName();
        if (WithBrand) {
            Record.BrandName = model->Manufacturer();
        }
    }
    Record.ClusterName = Group.Name();
    Record.Position = Group.Position();
    // The angles are wrapped only in the record; the group keeps its own.
    Record.Rotation = WrappedAngles(Group.RotationAngle());
    Record.ClusterMounting = Group.ClusterMounting();
    Record.ClusterDistribution = Group.ClusterDistribution();
    Record.CabOrientation = Group.Orientation();
    Record.Active = Group.Active();
    Record.IsSelected = Group.IsObjectSelected();
    Record.IsLocked = Group.IsLocked();
    Record.IsSubArrangement = Group.IsSubArrangement();
    Record.SubArrangementType = Group.SubArrangementType();
    Record.AngularHAngle = Group.AngularHAngle();
    Record.AngularVAngle = Group.AngularVAngle();
    Record.AngularRadius = Group.AngularRadius();
    Record.LinearHSpace = Group.LinearHSpace();
    Record.LinearVSpace = Group.LinearVSpace();
    Record.QuantityH = Group.QuantityH();
    Record.QuantityV = Group.QuantityV();
    Record.LayerID = LayerNumberOf(Group);
    Record.IsInvDirection = Group.IsInvDirection();
    // One item per cabinet: a cabinet without a preset keeps 0.
    Record.CabinetList.reserve(Group.CabinetList().size());
    // The items follow the order of the cabinet list. They carry no number of their own, and
    // readGroup matches them to cabinets by index, so this order must be kept.
    for (const TCabinet* cab : Group.CabinetList()) {
        rPRJArrayItem& item = Record.CabinetList.emplace_back();
        item.ClassName = "TCabinet";
        item.Active = cab->Active();
        item.IntPresetid = PresetNumberOf(*cab, 0);
        // This is the process number as the project counts it. SaveToSystem replaces it with the
        // number used in the system file.
        item.ExtDSPid = ProcessNumberOf(*cab);
        item.CabDirection = cab->CabDirection();
        item.CoverageIndex = cab->HornRotationIndex();
    }
}

void ClusterToRecord(const TCluster& Cluster, rPRJCluster& Record) {
    GroupToRecord(Cluster, Record, true);
}

void BeamSteeringToRecord(const TBeamContainer& Container, rPRJBeamSteering& Record) {
    Record = rPRJBeamSteering{};
    // The brand name stays at its default for a column, and the lookups by name receive it that
    // way.
    GroupToRecord(Container, Record.Main, false);
    for (const auto& beam : Container.SingleBeams()) {
        rPRJSingleBeam& r = Record.SingleBeams.emplace_back();
        r.Name = beam->Name();
        r.Angle = beam->Angle();
        r.LobesOptimize = beam->LobesOptimize();
        r.Active = beam->Active();
        r.CurvatureAngle = beam->CurvatureAngle();
    }
}

// ---------------------------------------------------------------------------------------------------
// What both kinds share

TCabModel* TGroupKind::recordModel(const rPRJCluster& Record) const {
    // Without a library the result is null, just as for a model that is not found, so the loaders
    // have a single case to handle.
    return svc_.Links.Library != nullptr ? svc_.Links.Library->GetCabModelByName(
                                               Record.ModelName, Record.VariantName, Record.BrandName, true)
                                         : nullptr;
}

// Runs from the whole to the parts: the group's own values, then the counts, then the cabinets.
// Offset is zero when a project is opened and the insertion offset when a system file is inserted.
void TGroupKind::readGroup(TCluster& Group, const rPRJCluster& Record, const TPoint3D& Offset) {
    Group.SetName(Record.ClusterName);
    Group.SetPosition(Record.Position + Offset);
    Group.SetRotationAngle(Record.Rotation);
    Group.SetClusterMounting(Record.ClusterMounting);
    Group.SetIsInvDirection(Record.IsInvDirection);
    Group.SetClusterDistribution(Record.ClusterDistribution);
    Group.SetOrientation(Record.CabOrientation);
    Group.SetActive(Record.Active);
    // Sets the group's flag only. Entering it in the selection is left to groupOpened or, for a
    // system file, to the Select call of the insertion.
    Group.SetIsObjectSelected(Record.IsSelected);
    Group.SetIsLocked(Record.IsLocked);
    Group.SetIsSubArrangement(Record.IsSubArrangement);
    Group.SetSubArrangementType(Record.SubArrangementType);
    Group.SetAngularHAngle(Record.AngularHAngle);
    Group.SetAngularVAngle(Record.AngularVAngle);
    Group.SetAngularRadius(Record.AngularRadius);
    Group.SetLinearHSpace(Record.LinearHSpace);
    Group.SetLinearVSpace(Record.LinearVSpace);
    // The counts are set before the cabinet list is read below, so that the items meet the
    // cabinets belonging to these counts.
    Group.SetQuantityH(Record.QuantityH);
    Group.SetQuantityV(Record.QuantityV);
    svc_.Kinds.SetInEdition(&Group);
    const auto& cabinets = Group.CabinetList();
    // Stops at the shorter of the two lists. With three items and four cabinets the fourth cabinet
    // keeps the state it has; items beyond the last cabinet are ignored.
    for (size_t i = 0; i < Record.CabinetList.size() && i < cabinets.size(); ++i) {
        const rPRJArrayItem& item = Record.CabinetList[i];
        TCabinet& cab = *cabinets[i];
        // The cabinet's own switch is applied after the group's SetActive, so a cabinet stored as
        // off stays off in an active group.
        cab.SetActive(item.Active);
        ApplyPresetAndProcess(svc_.Project, cab, item.IntPresetid, item.ExtDSPid);
        // Direction and horn rotation follow the preset, which makes the stored values the last
        // ones set.
        cab.SetCabDirection(item.CabDirection);
        cab.SetHornRotationIndex(item.CoverageIndex);
    }
}

// Called after the loader has already applied the whole stored rotation through readGroup; this
// second setting replaces it. A stored rotation of (10, 20, 30) opens as (0, 20, 30).
void TGroupKind::groupOpened(TCluster& Group, const TPoint3D& StoredRotation) {
    if (Group.IsObjectSelected()) {
        svc_.Selection.Select(&Group);
    }
    // A group's X rotation is not restored.
    Group.SetRotationAngle({0, StoredRotation.Y, StoredRotation.Z});
}

// ---------------------------------------------------------------------------------------------------
// Clusters

TCluster* TClusterKind::LoadCluster(const rPRJCluster& Record, const TPoint3D& Offset, TQzLayer* Layer) {
    // The model is looked up before the project is touched: a missing one returns null and leaves
    // no half-made cluster behind.
    TCabModel* model = recordModel(Record);
    if (model == nullptr) {
        return nullptr;
    }
    TAcousticProject& p = svc_.Project;
    // The project owns the cluster from here on; the pointer taken from the end of its list is
    // only borrowed.
    p.AddCluster(std::make_unique<TCluster>(&svc_.PhysicalSpace, &p, model, Record.CabOrientation));
    TCluster* cluster = p.Clusters().back().get();
    // The number is the count after the addition, so a cluster added to two others becomes number
    // 3.
    cluster->SetNumberID(p.NClusters());
    // The record's values go in before the cluster is inserted, so its panel and drawing are made
    // from the final values and counts.
    readGroup(*cluster, Record, Offset);
    // Its cabinets keep the switches read from their items.
    InsertNewCluster(cluster, Layer, false);
    return cluster;
}

void TClusterKind::SaveToProject(TProjectOut& Out) const {
    for (const auto& cluster : svc_.Project.Clusters()) {
        if (!Out.Writes(cluster.get())) {
            continue;
        }
        ClusterToRecord(*cluster, Out.File.Clusters.emplace_back());
    }
    // Counts the records written, not the project's clusters: of five clusters with two refused by
    // Writes, the file states 3.
    Out.File.GlobalStaticData.NClusters = static_cast<int32_t>(Out.File.Clusters.size());
}

void TClusterKind::OpenFromProject(TProjectIn& In) {
    for (const rPRJCluster& record : In.File.Clusters) {
        if (TCluster* cluster = LoadCluster(record, {0, 0, 0}, In.LayerAt(record.LayerID))) {
            // Only a cluster that was loaded gets here; one whose model is missing is noted in
            // LeftOut and the remaining records are still read.
            groupOpened(*cluster, record.Rotation);
        } else {
            In.LeftOut.Add("cluster");
        }
    }
}

void TClusterKind::SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const {
    // The cast is unchecked: Obj must be an object of this kind.
    const auto& cluster = static_cast<const TCluster&>(Obj);
    rPRJCluster& record = Out.File.Clusters.emplace_back();
    ClusterToRecord(cluster, record);
    const auto& cabinets = cluster.CabinetList();
    for (size_t i = 0; i < record.CabinetList.size() && i < cabinets.size(); ++i) {
        // The record was filled with the project's process numbers; here each is replaced by the
        // one Out assigns for the file. Both loops run over the same cabinet list, so index i
        // means the same cabinet in each.
        record.CabinetList[i].ExtDSPid = Out.ProcessNumber(*cabinets[i]);
    }
    // The method adds one cluster per call, so the count is brought up to date each time and is
    // right after whichever call comes last.
    Out.File.GlobalStaticData.NClusters = static_cast<int32_t>(Out.File.Clusters.size());
}

void TClusterKind::FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const {
    for (const rPRJCluster& r : File.Clusters) {
        // The returned model is not used here. The last argument is false, where recordModel
        // passes true for the same lookup.
        Library.GetCabModelByName(r.ModelName, r.VariantName, r.BrandName, false);
    }
}

void TClusterKind::InsertFromSystem(TSystemIn& In) {
    // Each record is taken by value because its process numbers and layer are rewritten below; the
    // file's own record stays as read.
    for (rPRJCluster record : In.File.Clusters) {
        // Must come before LoadCluster: readGroup applies the process numbers to the cabinets as
        // the record holds them at that moment.
        RenumberItems(record.CabinetList, In.ProcessOffset, true);
        record.LayerID = In.LayerIndex;
        if (TCluster* cluster = LoadCluster(record, In.Offset, In.LayerAt(record.LayerID))) {
            In.Added.push_back(cluster);
            In.Select(*cluster);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Steered columns

TBeamContainer* TBeamSteeringKind::LoadBeamSteering(const rPRJBeamSteering& Record, const TPoint3D& Offset,
                                                    TQzLayer* Layer) {
    const rPRJCluster& r = Record.Main;
    // As for clusters, a missing model ends the loading before anything is added to the project.
    TCabModel* model = recordModel(r);
    if (model == nullptr) {
        return nullptr;
    }
    TAcousticProject& p = svc_.Project;
    p.AddBeamSteering(std::make_unique<TBeamContainer>(&svc_.PhysicalSpace, &p, model, r.CabOrientation));
    TBeamContainer* beam = p.Beams().back().get();
    beam->SetNumberID(p.NBeamSteerings());
    readGroup(*beam, r, Offset);
    // The beams come after the cluster part, since their steering depends on the column's sources,
    // and before the insertion, which then finds the column complete.
    readBeams(*beam, Record.SingleBeams);
    // Its cabinets keep the switches read from their items.
    InsertNewBeamSteeringInterface(beam, Layer, false);
    return beam;
}

void TBeamSteeringKind::readBeams(TBeamContainer& Column, const std::vector<rPRJSingleBeam>& Stored) {
    // Every beam first: a beam's steering is checked against its share of the column's sources, which
    // is final only once all of them hold theirs. Each beam is designed once, with what the file holds.
    TBeamDesignHold hold(Column);
    // Kept in the order of creation, so that singles[k] belongs to Stored[k] in the second pass.
    std::vector<TSingleBeam*> singles;
    for (const rPRJSingleBeam& stored : Stored) {
        TSingleBeam* single = Column.AddSingleBeam();
        // The column takes no further beam. If the third of four is refused, the first two are
        // loaded and the other two dropped, which is why the second pass counts singles and not
        // Stored.
        if (single == nullptr) {
            break;
        }
        single->SetName(stored.Name);
        singles.push_back(single);
    }
    for (size_t k = 0; k < singles.size(); ++k) {
        const rPRJSingleBeam& stored = Stored[k];
        TSingleBeam* single = singles[k];
        // A steering its filters cannot give (a file of another program) opens unsteered, and says so.
        try {
            // The angle is set before the curvature. When the angle is refused, the curvature is
            // not tried; when only the curvature is refused, the angle already set stays.
            single->SetAngle(stored.Angle);
            single->SetCurvatureAngle(stored.CurvatureAngle);
        } catch (const EBeamSteeringError& e) {
            MessageBoxService().MessageDlg(
                "Beam Steering " + std::to_string(Column.NumberID()) + ", beam \"" + stored.Name +
                    "\": " + e.Text(svc_.State.FormatSettings) + " It opens as it could be steered.",
                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        }
        // Outside the try block, so a beam whose steering was refused still gets its stored
        // optimisation and switch.
        single->SetLobesOptimize(stored.LobesOptimize);
        single->SetActive(stored.Active);
    }
    // The one design for all beams, made when each has its final steering and switches.
    hold.Design();
}

std::string TBeamSteeringKind::ProjectSaveFault() const {
    const int32_t n = svc_.Project.NBeamSteerings();
    // The file keeps the number of columns in one byte. 255 columns still pass, 256 give the
    // message. The test takes the project's whole count, before Writes has left any out.
    if (n > 255) {
        return "it holds " + std::to_string(n) +
               " beam-steering arrays, and a project file stores at most 255. Remove some and save again.";
    }
    return {};
}

void TBeamSteeringKind::SaveToProject(TProjectOut& Out) const {
    for (const auto& beam : svc_.Project.Beams()) {
        if (!Out.Writes(beam.get())) {
            continue;
        }
        BeamSteeringToRecord(*beam, Out.File.Beams.emplace_back());
    }
    Out.File.GlobalStaticData.NBeams = CheckedCast<uint8_t>(Out.File.Beams.size());
}

void TBeamSteeringKind::OpenFromProject(TProjectIn& In) {
    const auto layers = static_cast<int32_t>(svc_.Layers.LayerList.size());
    for (const rPRJBeamSteering& record : In.File.Beams) {
        // A column returns to its own layer; a layer number the file does not hold puts it in the
        // active layer, where earlier versions put every column.
        const int32_t stored = record.Main.LayerID;
        // With three layers, numbers 0 to 2 lead to the column's own layer, while -1 or 3 lead to
        // the selected one. The range is tested first so that LayerAt is asked only for numbers
        // inside it.
        TQzLayer* layer = stored >= 0 && stored < layers ? In.LayerAt(stored) : svc_.Layers.SelectedLayer;
        if (TBeamContainer* beam = LoadBeamSteering(record, {0, 0, 0}, layer)) {
            groupOpened(*beam, record.Main.Rotation);
        } else {
            In.LeftOut.Add("beam-steering array");
        }
    }
}

void TBeamSteeringKind::SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const {
    // Tested before the record is appended, so a refusal leaves the file's list and count as they
    // were. With 254 stored, one more is accepted and the count of 255 still fits the byte it is
    // cast to below.
    if (Out.File.Beams.size() >= 255) {
        throw ERangeError("A sound-system file stores at most 255 beam-steering arrays");
    }
    const auto& beam = static_cast<const TBeamContainer&>(Obj);
    rPRJBeamSteering& record = Out.File.Beams.emplace_back();
    BeamSteeringToRecord(beam, record);
    const auto& cabinets = beam.CabinetList();
    for (size_t i = 0; i < record.Main.CabinetList.size() && i < cabinets.size(); ++i) {
        // Process numbers are exchanged for the file's own, as for a cluster, but in the column's
        // cluster part, where the cabinet items are.
        record.Main.CabinetList[i].ExtDSPid = Out.ProcessNumber(*cabinets[i]);
    }
    Out.File.GlobalStaticData.NBeams = static_cast<uint8_t>(Out.File.Beams.size());
}

void TBeamSteeringKind::FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const {
    for (const rPRJBeamSteering& r : File.Beams) {
        Library.GetCabModelByName(r.Main.ModelName, r.Main.VariantName, r.Main.BrandName, false);
    }
}

void TBeamSteeringKind::InsertFromSystem(TSystemIn& In) {
    // A copy again, since the cluster part inside it is renumbered and given the layer of the
    // insertion before loading.
    for (rPRJBeamSteering record : In.File.Beams) {
        RenumberItems(record.Main.CabinetList, In.ProcessOffset, true);
        record.Main.LayerID = In.LayerIndex;
        // A column whose model is missing is skipped, and only loaded ones reach Added and the
        // selection.
        if (TBeamContainer* beam = LoadBeamSteering(record, In.Offset, In.LayerAt(record.Main.LayerID))) {
            In.Added.push_back(beam);
            In.Select(*beam);
        }
    }
}

} // namespace vendrel
