// The project's registry of placed objects: adding, numbering and removing cabinets, line arrays,
// clusters, beam-steering arrays, zones and user DSP processes. A removal stops every worker that
// reads the object before the object goes away.

#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/events_held_back.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/material.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/overlay.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/registry_steps.h"
#include "acoustics/rigging_frame.h"
#include "acoustics/sound_system.h"
#include "dsp/dsp_space.h"
#include "platform/core/cursor_service.h"
#include "platform/core/debug_log.h"
#include "platform/core/geometry3d.h"
#include "platform/core/numeric.h"
#include "platform/core/worker_thread.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <type_traits>

namespace vendrel {

namespace {

// Gives EventsEnabled back its value at the start of the operation, whatever way it ends.
struct EventsRestorer {
    TAcousticProject& p;
    bool saved;
    // Only records the flag; each operation decides afterwards whether to switch events on, off or
    // leave them.
    explicit EventsRestorer(TAcousticProject& project) : p(project), saved(project.EventsEnabled()) {}
    ~EventsRestorer() { p.SetEventsEnabled(saved); }
};

} // namespace

// Takes ownership and ends the cabinet's life; a null pointer is accepted and ignored. The map
// thread goes first, because it must not outlive the cabinet it computes for.
void TAcousticProject::ReleaseCabinet(std::unique_ptr<TCabinet> cabinet) {
    if (!cabinet) {
        return;
    }
    cabinet->FreeMapThread();
    // The bypass process is the project's own default, handed to each cabinet in AddCabinet, so it
    // is left out. Any other process must drop the cabinet from its users before the cabinet is
    // destroyed, or it would keep a dangling pointer.
    if (cabinet->ExternalDSPProcess() != nullptr && cabinet->ExternalDSPProcess() != FBypassProcess.get()) {
        cabinet->ExternalDSPProcess()->RemoveUser(cabinet.get());
    }
    cabinet.reset();
}

TCabinet* TAcousticProject::AddCabinet(TCabModel* CabModel, const TPoint3D& Position3D,
                                       const TPoint3D& Rotation3D, bool IsSelected,
                                       TCabPlacement PlacementType, int32_t HornRotationIndex, bool IsActive,
                                       void* /*ProgBar: the project's own is used*/) {
    const TWorkersPause pause(*this);
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "AddCabinet");
    // Asked before the cabinet joins the list: the check adds one cabinet's need to the maps
    // already counted through TotalCabinets, so a later call would count the new one twice. The
    // cabinet is added whatever the answer, at the pixel size the check leaves stored.
    CheckMemoryForNCabinets(FPhysicalSpace->PixelToMeters(), 1);
    auto cabinet = std::make_unique<TCabinet>(FPhysicalSpace, CabModel, this, Position3D, Rotation3D,
                                              IsSelected, PlacementType, IsActive, FBypassProcess.get(),
                                              CabModel->DefaultPreset(), FProgressBar);
    SetIsProjectModified(true);
    // The plain pointer is taken before ownership moves into the list; it stays valid for as long
    // as the project keeps the cabinet.
    TCabinet* cab = cabinet.get();
    // The same three options that UpdateRenderOptions hands to the cabinets already placed, so a
    // new one does not compute under different settings.
    cab->TakeRenderOptions(FOnlyPhase, FZeroPhaseStart, FIdealSpeaker);
    cab->SetHornRotationIndex(HornRotationIndex);
    cab->NeedsReCalculateMapInZone(-1);
    FCabinets.push_back(std::move(cabinet));
    RaiseUniqueID();
    // Numbered after joining the list, so the first cabinet gets 1.
    cab->SetNumberID(NCabinets());
    cab->SetActive(IsActive);
    return cab;
}

// The project becomes the owner and the caller's pointer is left empty. The back reference to the
// project is set before the array enters the list.
void TAcousticProject::AddArray(std::unique_ptr<TCabArray> CabArray) {
    const TWorkersPause pause(*this);
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "AddArray");
    CabArray->SetMyAcousticProject(this);
    FCabArrays.push_back(std::move(CabArray));
    RaiseUniqueID();
}

void TAcousticProject::AddCluster(std::unique_ptr<TCluster> Cluster) {
    const TWorkersPause pause(*this);
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "AddCluster");
    Cluster->SetMyAcousticProject(this);
    FClusters.push_back(std::move(Cluster));
    RaiseUniqueID();
}

// Ownership passes to the project as in AddArray; the container is linked to its project before
// anyone can find it in the list.
void TAcousticProject::AddBeamSteering(std::unique_ptr<TBeamContainer> BeamContainer) {
    const TWorkersPause pause(*this);
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "AddBeamContainer");
    BeamContainer->SetMyAcousticProject(this);
    FBeams.push_back(std::move(BeamContainer));
    RaiseUniqueID();
}

// The steps depend on each other: hold the cabinets' buffers, create the zone, check memory, fix
// the dimensions, then size the buffers. The project owns the zone; the returned pointer is for
// use only.
TMappingZone* TAcousticProject::AddMappingZone(const std::string& Name, const TPoint3D& Position3D,
                                               const TPoint3D& Rotation3D, double Width, double Depth,
                                               double Height, bool IsSelected, TSurfaceType ZoneType,
                                               bool IsActive) {
    const TWorkersPause pause(*this);
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "AddMappingZone");
    // The cabinets' buffers for the new zone are sized once it stands whole (see HeldZoneMaps).
    const int32_t index = NMappingZones();
    // The new zone takes the next index, 3 when zones 0 to 2 exist. While it is held,
    // SetZoneMapLengthToAllCabs only notes the size wanted for that index, each request replacing
    // the last, so intermediate sizes are never allocated.
    FHeldZoneMaps = HeldZoneMaps{.zone = index};
    TMappingZone* zone = nullptr;
    try {
        zone = TMappingZone::Create(FPhysicalSpace, this, Name, Position3D, Rotation3D,
                                    static_cast<float>(Width), static_cast<float>(Depth),
                                    static_cast<float>(Height), IsSelected, ZoneType, FZoneCreationColor,
                                    IsActive);
        RaiseUniqueID();
        zone->SetXBegin(Position3D.X);
        zone->SetYBegin(Position3D.Y);
        zone->SetZBegin(Position3D.Z);
        // Skipped inside a running check, which handles the pixel size itself.
        if (!FIsCheckingMemory) {
            zone->CheckMemoryOnChangeZone(static_cast<float>(Width), static_cast<float>(Depth));
        }
        // Comes after the memory check because that check may change the pixel size from which the
        // zone's pixel counts follow.
        zone->SetDimensions(static_cast<float>(Width), static_cast<float>(Depth));
        // Allocates the last size noted, once for every cabinet. Nothing is allocated if no size
        // was requested, or if a release came after the last request.
        sizeHeldZoneMaps();
    } catch (...) {
        // The hold is ended first, so that later requests for this index are carried out and not
        // merely noted.
        FHeldZoneMaps = HeldZoneMaps{};
        // Creation may fail before the zone has joined the list. The count is then still equal to
        // index, and there are no buffers at that index to release.
        if (index < NMappingZones()) {
            // The zone stays with no buffers rather than with buffers of a size it does not have.
            ClearZoneMapLengthToAllCabs(index);
        }
        throw;
    }
    // A picture surface does not mark the project's maps as outstanding.
    if (ZoneType != TSurfaceType::qzaPicture) {
        zone->SetMapState(TCalcState::qzaNeedsCalculate);
        FAllMapsState = TCalcState::qzaNeedsCalculate;
    }
    return zone;
}

TGenericDSPProcess* TAcousticProject::AddDSPProcess() {
    RegistryBreadcrumb(*this, "AddDSPPRocess");
    FDSPProcessList.push_back(std::make_unique<TGenericDSPProcess>(FDSPSpaceForMicGraphs.get(), this));
    TGenericDSPProcess* process = FDSPProcessList.back().get();
    RaiseUniqueID();
    // The number is the list size after adding, so the third process becomes 3 and is named "No
    // Name 3".
    process->SetNumberID(NDSPProcess());
    process->SetName("No Name " + std::to_string(process->NumberID()));
    process->SetActive(true);
    return process;
}

TOrnament* TAcousticProject::AddOrnament(TOrnaModel* OrnaModel, const TPoint3D& Position3D,
                                         const TPoint3D& Rotation3D, bool IsSelected) {
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "AddOrnament");
    auto ornament =
        std::make_unique<TOrnament>(FPhysicalSpace, OrnaModel, this, Position3D, Rotation3D, IsSelected);
    TOrnament* orna = ornament.get();
    orna->SetMyAcousticProject(this);
    // Without a model the ornament gets an empty name.
    orna->SetName(OrnaModel != nullptr ? OrnaModel->ModelName() : std::string());
    FOrnaments.push_back(std::move(ornament));
    RaiseUniqueID();
    orna->SetNumberID(NOrnaments());
    return orna;
}

void TAcousticProject::RemoveOrnament(TOrnament* theOrnament) {
    RegistryBreadcrumb(*this, "RemoveOrnament");
    RemoveFromLayer(*theOrnament);
    // TakeOut hands over ownership, so FreeClass still works on a living object that the list no
    // longer shows.
    std::unique_ptr<TOrnament> owned = TakeOut(FOrnaments, theOrnament);
    owned->FreeClass();
    owned.reset();
    for (size_t i = 0; i < FOrnaments.size(); ++i) {
        FOrnaments[i]->SetNumberID(static_cast<int32_t>(i));
    }
}

// With any value of Sums other than Resummed, the summing and the measurement points are left to
// the caller.
void TAcousticProject::RemoveCabinet(TCabinet* Cabinet, TMapSums Sums) {
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "RemoveCabinet");
    if (Cabinet == nullptr) {
        return;
    }
    // No worker runs while the cabinet goes; the others are asked again when the pause ends.
    const TWorkersPause pause(*this);
    RemoveFromLayer(*Cabinet);
    // Declared after the pause, and locals are destroyed in reverse order: the events flag is back
    // to its old value before the workers may run again.
    EventsRestorer events(*this);
    ReleaseCabinet(TakeOut(FCabinets, Cabinet));
    if (Sums == TMapSums::Resummed) {
        SumAllCalculatedMaps();
        ReCalculateAllMics();
    }
}

// Removes the first c entries of the list and sums once at the end, which spares a new sum for
// each cabinet.
void TAcousticProject::RemoveCabinets(const std::vector<TCabinet*>& CabinetList, int32_t c) {
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "RemoveCabinets");
    const TWorkersPause pause(*this);
    EventsRestorer events(*this);
    // ReCalculateAllMics returns early when events are off, so they are switched on for the whole
    // removal and the restorer puts the caller's value back.
    FEventsEnabled = true;
    for (int32_t i = 0; i < c; ++i) {
        TCabinet* cab = At(CabinetList, i);
        RemoveFromLayer(*cab);
        ReleaseCabinet(TakeOut(FCabinets, cab));
    }
    SumAllCalculatedMaps();
    ReCalculateAllMics();
}

void TAcousticProject::RemoveDSPProcess(const std::vector<TGenericDSPProcess*>& ProcessList, int32_t c) {
    if (c == 0) {
        return;
    }
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "RemoveDSPProcess");
    const TWorkersPause pause(*this);
    EventsRestorer events(*this);
    for (int32_t i = 0; i < c; ++i) {
        TGenericDSPProcess* process = At(ProcessList, i);
        if (process == nullptr) {
            return;
        }
        // A copy, because giving a cabinet another process can alter the very list being walked.
        const std::vector<TCabinet*> users = process->AppliedOn();
        for (TCabinet* cab : users) {
            // Every user is moved to the bypass process before this one is destroyed; otherwise
            // those cabinets would point to a process that is gone.
            cab->SetExternalDSPProcess(FBypassProcess.get());
        }
        TakeOut(FDSPProcessList, process).reset();
    }
}

// Zone tail of the group removals: clear or re-sum every zone (SumAllCalculatedMaps does both),
// then the measurement points.
void TAcousticProject::ZoneTailAfterRemoval() {
    SumAllCalculatedMaps();
    ReCalculateAllMics();
}

// Shared by arrays, clusters and beam containers. The group leaves its layer and its list, its
// cabinets lose their threads and their places in DSP processes, and only then is the group
// destroyed.
template <typename Group>
static void removeGroup(TAcousticProject& p, std::vector<std::unique_ptr<Group>>& list, Group* group,
                        const std::string& crumb, TMapSums Sums) {
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(p, crumb);
    const TWorkersPause pause(p);
    // Decided at compile time: only groups derived from TQzControl3D are taken out of a layer.
    if constexpr (std::is_base_of_v<TQzControl3D, Group>) {
        RemoveFromLayer(*group);
    }
    {
        // The inner block sets the end of the quiet phase. The group is declared after the
        // restorer, so it is destroyed while events are still off, and the flag returns right
        // after that.
        EventsRestorer events(p);
        p.SetEventsEnabled(false);
        std::unique_ptr<Group> owned = TakeOut(list, group);
        // The same two steps as in ReleaseCabinet, done while the group still exists to list its
        // cabinets.
        for (TCabinet* cab : owned->CabinetList()) {
            cab->FreeMapThread();
            if (cab->ExternalDSPProcess() != nullptr && cab->ExternalDSPProcess() != p.BypassProcess()) {
                cab->ExternalDSPProcess()->RemoveUser(cab);
            }
        }
        owned->FreeClass();
    }
    // Outside the block on purpose: with events still off, the measurement points would not be
    // recalculated.
    if (Sums == TMapSums::Resummed) {
        p.ZoneTailAfterRemoval();
    }
}

void TAcousticProject::RemoveArray(TCabArray* CabArray, TMapSums Sums) {
    removeGroup(*this, FCabArrays, CabArray, "RemoveArray", Sums);
}

// The array's element leaves the chain with the workers held and the events off. The chain is placed
// again meanwhile, so every cabinet left in it computes its maps again; the zones are marked for a
// new sum.
static void removeFromArray(TAcousticProject& p, TControl3D* element, TCabArray& array) {
    const TWorkersPause pause(p);
    {
        // Events are off only while the chain is rearranged; the requests below already run with
        // the caller's value.
        EventsRestorer events(p);
        p.SetEventsEnabled(false);
        array.RemoveElement(element);
    }
    for (TCabinet* cab : array.CabinetList()) {
        cab->NeedsReCalculate();
    }
    for (auto& zone : p.MappingZones()) {
        zone->SetMapState(TCalcState::qzaNeedsSum);
    }
    p.SetAllMapsState(TCalcState::qzaNeedsCalculate);
}

void TAcousticProject::RemoveCabinetFromArray(TCabinet* Cabinet, TCabArray* CabArray) {
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "RemoveCabinetFromArray");
    // Read before the removal, which may change the cabinet's place in the chain.
    const int32_t position = Cabinet->ArrayElementPosID();
    removeFromArray(*this, Cabinet, *CabArray);
    // A rigging frame left right above the removed cabinet goes with it.
    if (position >= 2 && position - 1 < static_cast<int32_t>(CabArray->ArrayList().size())) {
        if (auto* frame =
                dynamic_cast<TRiggingFrame*>(CabArray->ArrayList()[static_cast<size_t>(position - 1)])) {
            // This call sums the zones itself, so a sum is started here only when a frame is
            // removed too.
            RemoveElementFromArray(frame, CabArray);
        }
    }
    ReCalculateAllMics();
}

void TAcousticProject::RemoveElementFromArray(TControl3D* theObject, TCabArray* CabArray) {
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "RemoveElementFromArray");
    removeFromArray(*this, theObject, *CabArray);
    SumAllCalculatedMaps();
    ReCalculateAllMics();
}

void TAcousticProject::RemoveCluster(TCluster* Cluster, TMapSums Sums) {
    removeGroup(*this, FClusters, Cluster, "RemoveCluster", Sums);
}

void TAcousticProject::RemoveBeamSteering(TBeamContainer* Beam, TMapSums Sums) {
    // The column's beams go with it: each leaves its layer too.
    for (const auto& beam : Beam->SingleBeams()) {
        RemoveFromLayer(*beam);
    }
    removeGroup(*this, FBeams, Beam, "RemoveBeam", Sums);
}

void TAcousticProject::RemoveMappingZone(TMappingZone* theMappingZone) {
    const auto cursor = TSmartCursor::HourGlass();
    RegistryBreadcrumb(*this, "RemoveZone");
    // Every cabinet thread indexes its zone buffers: none may run while one goes.
    const TWorkersPause pause(*this);
    RemoveFromLayer(*theMappingZone);
    {
        EventsRestorer events(*this);
        // Events stay off until zones, cabinet buffers and their numbers agree again.
        FEventsEnabled = false;
        // Every zone, a picture surface too, has its buffer in every cabinet at its own index: it goes
        // with the zone, or every later zone would be computed into the buffer of the one before it.
        const int32_t index = theMappingZone->ZoneIndexID();
        ForEachCabinet([index](TCabinet& cab) {
            (void)At(cab.MapData(), index);
            cab.EraseZoneData(static_cast<size_t>(index));
        });
        TakeOut(FMappingZones, theMappingZone).reset();
        mappingZonesChanged();
        // Hit points are worked out again once the zone has left the list, so that none is kept
        // from a zone that no longer exists.
        ForEachCabinet([](TCabinet& cab) { cab.CalcHitPoint(); });
        for (auto& beam : FBeams) {
            for (auto& single : beam->SingleBeams()) {
                single->CalcHitPoint();
            }
        }
        // Later zones move down by one: after zone 1 of 0 to 3 goes, the former 2 and 3 become 1
        // and 2. The zone's sum carries the same number and must follow.
        for (size_t z = 0; z < FMappingZones.size(); ++z) {
            FMappingZones[z]->SetZoneIndexID(static_cast<int32_t>(z));
            if (FMappingZones[z]->MapSum()) {
                FMappingZones[z]->MapSum()->SetZoneID(static_cast<int32_t>(z));
            }
        }
        // The cabinets' buffers closed up in the same way, so each takes its new position as its
        // zone number. Position in MapData must equal the zone index, since buffers are looked up
        // by it.
        ForEachCabinet([](TCabinet& cab) {
            for (size_t z = 0; z < cab.MapData().size(); ++z) {
                cab.MapData()[z]->SetZoneID(static_cast<int32_t>(z));
            }
        });
    }
}

} // namespace vendrel
