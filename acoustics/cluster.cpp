/*
 * Builds and maintains a cluster's grid of cabinets and works out where each one sits. The two
 * quantity setters create or release cabinets while the project's workers are paused, then have
 * SetPositionsInsideCluster place the whole grid from one layout snapshot. Setters of spacing,
 * angle and orientation end in the same placement pass. A cabinet is tracked by an owning list and
 * by a raw list in creation order, and a grid cabinet also by column and row, so additions and
 * removals must keep these in step. Selection, movement, map state and rotation changes are passed
 * from the cluster to its cabinets.
 */
#include "acoustics/cluster.h"

#include <algorithm>
#include <cmath>

#include "acoustics/beam_steering.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/element_bounds.h"
#include "acoustics/events_held_back.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

float toSingle(double v) {
    return static_cast<float>(v);
}

// The point at radius r, azimuth a and elevation e (radians); the scene's Y axis points down.
void sphericalPoint(double r, double a, double e, double& x, double& y, double& z) {
    // Azimuth 0 and elevation 0 give (r, 0, 0). With r = 1.2 and an elevation of 30 degrees the
    // point is about (1.04, -0.6, 0): a positive elevation gives a negative y, which is up in the
    // scene.
    x = r * std::cos(e) * std::cos(a);
    y = -r * std::sin(e);
    z = r * std::cos(e) * std::sin(a);
}

} // namespace

// Depends on its arguments alone and changes no cabinet. The indices are not checked against the
// quantities, so the caller must keep them inside the grid.
TClusterPlacement ClusterCabinetPlacement(const TClusterLayout& L, int32_t i, int32_t j) {
    const double B = L.ExtentH;
    const double A = L.ExtentV;
    const double HS = L.LinearHSpace, VS = L.LinearVSpace;
    const double HA = L.AngularHAngle, VA = L.AngularVAngle, R = L.AngularRadius;
    // Half the distance from the first to the last centre, and half the angular spread; stored
    // values of single precision.
    const double halfH = toSingle((L.QuantityH * (HS + B) - HS - B) / 2);
    // With 3 rows, an extent of 0.5 and a gap of 0.1 this is (3 * 0.6 - 0.1 - 0.5) / 2 = 0.6, so
    // linear rows fall at -0.6, 0 and 0.6. A single row gives 0 and stays centred.
    const double halfV = toSingle((L.QuantityV * (VS + A) - VS - A) / 2);
    // Three columns at 10 degrees give m = 10: azimuths of 10, 0 and -10 below, with yaws of -10,
    // 0 and 10. The yaw is the azimuth negated, so each cabinet turns along with its place on the
    // arc.
    const double m = toSingle(HA * (L.QuantityH - 1) / 2);
    const double f = toSingle(VA * (L.QuantityV - 1) / 2);
    // An inverted cluster turns every cabinet round and mirrors its vertical splay.
    const double h = L.IsInvDirection ? 180.0 : 0.0;
    const double s = L.IsInvDirection ? -1.0 : 1.0;

    TClusterPlacement out;
    double x = 0, y = 0, z = 0;
    switch (L.Distribution) {
    case TClusterDistribution::qzaAngular:
        sphericalPoint(R, (-HA * i + m) * kDegToRad, (VA * j - f) * kDegToRad, x, y, z);
        out.Position = {toSingle(x), toSingle(y), toSingle(z)};
        out.RotationAngle = {0.0f, toSingle(HA * i - m - h), toSingle((-VA * j + f) * s)};
        break;
    case TClusterDistribution::qzaLinear:
        // Every cabinet keeps x = 0, so the grid is a flat plane: rows step along y, columns along
        // z.
        out.Position = {0.0f, toSingle(j * (VS + A) - halfV), toSingle(i * (HS + B) - halfH)};
        out.RotationAngle = {0.0f, toSingle(-h), 0.0f};
        break;
    case TClusterDistribution::qzaAngHLinV:
        // The arc is taken at elevation 0, so it supplies x and z while the rows stack along y
        // with the linear pitch.
        sphericalPoint(R, (-HA * i + m) * kDegToRad, 0.0, x, y, z);
        out.Position = {toSingle(x), toSingle(y + j * (VS + A) - halfV), toSingle(z)};
        out.RotationAngle = {0.0f, toSingle(HA * i - m - h), 0.0f};
        break;
    case TClusterDistribution::qzaAngVLinH:
        // The reverse mix: the arc at azimuth 0 supplies x and y, and the columns step along z.
        sphericalPoint(R, 0.0, (VA * j - f) * kDegToRad, x, y, z);
        out.Position = {toSingle(x), toSingle(y), toSingle(z + i * (HS + B) - halfH)};
        out.RotationAngle = {0.0f, toSingle(-h), toSingle((-VA * j + f) * s)};
        break;
    default:
        // Placed is still false here, which tells SetPositionsInsideCluster to leave the cabinet
        // where it is.
        return out;
    }
    out.Placed = true;
    return out;
}

TCluster::TCluster(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner, TCabModel* theModel,
                   TCabPlacement Placement)
    : TQzControl3D(nullptr), FPhysicalSpace(PhysicalSpace), FMyAcousticProject(AcousticProjectOwner) {
    EventsHeldBack hold(FMyAcousticProject);
    // The model and the orientation are stored before Reset because Reset creates the first
    // cabinet: SetQuantityH does nothing while the model is null, and newGridCabinet reads both.
    FModel = theModel;
    FIsMovingOBJ3D = false;
    FCabOrientation = Placement;
    Reset();
}

TCluster::~TCluster() {
    FreeClass();
}

// True once the project holds this cluster in its cluster list or its beam list. Entries are
// compared as TCluster pointers, so both element types can share one test.
bool TCluster::registered() const {
    if (FMyAcousticProject == nullptr) {
        return false;
    }
    const auto& list = FMyAcousticProject->Clusters();
    const auto& beams = FMyAcousticProject->Beams();
    const auto same = [this](const auto& p) { return static_cast<const TCluster*>(p.get()) == this; };
    return std::any_of(list.begin(), list.end(), same) || std::any_of(beams.begin(), beams.end(), same);
}

void TCluster::Reset() {
    for (TCabinet* cab : FCabinetList) {
        cab->Reset();
    }
    SetActive(true);
    FName = "No Name";
    FClusterMounting = TArrayMounting::qzaMatrix;
    FClusterDistribution = TClusterDistribution::qzaLinear;
    // The turn is cleared before the grid is resized, so a cabinet created further down takes no
    // rotation from an earlier state.
    SetRotationAngle({0, 0, 0});
    SetPosition({0, 0, 0});
    SetIsObjectSelected(false);
    FIsSubArrangement = false;
    // Written straight to the fields, since each setter would place the whole grid again.
    FAngularHAngle = 10.0f;
    FAngularVAngle = 10.0f;
    FAngularRadius = 1.2f;
    FLinearHSpace = 0.0f;
    FLinearVSpace = 0.0f;
    // One row; a grid that already holds several rows drops them properly before the columns go.
    if (FCabinetList.empty()) {
        // Set directly because SetQuantityV does nothing without a model. The single row has to be
        // in place before SetQuantityH(1), which creates as many cabinets per column as there are
        // rows.
        FQuantityV = 1;
    } else {
        SetQuantityV(1);
    }
    SetQuantityH(1);
    // Comes last so that the request also reaches a cabinet created by the lines above.
    SetMapState(TCalcState::qzaNeedsCalculate);
}

// A null model is accepted here and falls back to vertical placement and preset 0. The cabinet
// starts on the project's bypass process, which releaseCabinet later treats as a special case. The
// returned pointer stays owned by the cluster.
TCabinet* TCluster::AddCabinet(TCabModel* CabModel, bool Activated) {
    EventsHeldBack hold(FMyAcousticProject);
    TAcousticProject* project = FMyAcousticProject;
    auto owned = std::make_unique<TCabinet>(FPhysicalSpace, CabModel, project, TPoint3D(), TPoint3D(), false,
                                            CabModel != nullptr ? CabModel->DefaultPlacement()
                                                                : TCabPlacement::qzaVertical,
                                            false, project != nullptr ? project->BypassProcess() : nullptr,
                                            CabModel != nullptr ? CabModel->DefaultPreset() : 0);
    TCabinet* cab = owned.get();
    cab->FMyAcousticProject = project;
    if (project != nullptr) {
        cab->TakeRenderOptions(project->OnlyPhase(), project->ZeroPhaseStart(), project->IdealSpeaker());
    }
    cab->FMyCluster = this;
    cab->SetActive(Activated);
    FOwned.push_back(std::move(owned));
    FCabinetList.push_back(cab);
    if (project != nullptr) {
        project->RaiseUniqueID();
        cab->SetNumberID(project->TotalCabinets());
    }
    // The list already contains the new cabinet, so position numbers start at 1.
    cab->SetArrayCabinetPosID(NCabinets());
    cab->SetParent(this);
    return cab;
}

// Creates a cabinet that matches the cluster's present layer, selection, orientation and turn. The
// caller stores it in its grid slot; its position is set later by SetPositionsInsideCluster.
TCabinet* TCluster::newGridCabinet() {
    TCabinet* cab = AddCabinet(FModel, true);
    cab->SetMyLayer(MyLayer());
    cab->SetIsObjectSelected(IsObjectSelected());
    cab->SetPlacementType(FCabOrientation);
    // A cabinet added to a turned cluster takes the turn the cabinets already in it took.
    const TPoint3D& a = RotationAngle();
    PropagateClusterRotationToCabinet(*cab, static_cast<float>(a.X * kDegToRad),
                                      static_cast<float>(a.Y * kDegToRad),
                                      static_cast<float>(a.Z * kDegToRad));
    return cab;
}

// Out of the list, out of its process's users (a process must never point to a freed cabinet), freed.
void TCluster::releaseCabinet(TCabinet* cabinet) {
    FCabinetList.erase(std::remove(FCabinetList.begin(), FCabinetList.end(), cabinet), FCabinetList.end());
    // Read while the cabinet is still alive. The shared bypass process is left out of the user
    // removal below.
    TGenericDSPProcess* process = cabinet->FExternalDSPProcess;
    const TGenericDSPProcess* bypass =
        FMyAcousticProject != nullptr ? FMyAcousticProject->BypassProcess() : nullptr;
    if (process != nullptr && process != bypass) {
        process->RemoveUser(cabinet);
    }
    const auto it =
        std::find_if(FOwned.begin(), FOwned.end(), [cabinet](const auto& p) { return p.get() == cabinet; });
    if (it != FOwned.end()) {
        // Ownership moves to a local and the entry is erased first, so FOwned no longer lists the
        // cabinet while its teardown runs.
        std::unique_ptr<TCabinet> doomed = std::move(*it);
        FOwned.erase(it);
        doomed->FreeClass();
        doomed.reset();
    }
}

// An unchanged value or a missing model returns before the range check, so a negative count raises
// only on a cluster with a model. Zero is accepted and empties the grid.
void TCluster::SetQuantityH(int32_t Value) {
    if (Value == FQuantityH || FModel == nullptr) {
        return;
    }
    if (Value < 0) {
        throw ERangeError();
    }
    std::vector<TCabinet*> added;
    const bool reg = registered();
    {
        // Workers stay paused until the grid, the count and the placements agree again. The block
        // ends before the new cabinets ask for their maps.
        const TWorkersPause pause(FMyAcousticProject);
        const int32_t q = FQuantityH;
        if (Value > q) {
            FCabinetGrid.resize(static_cast<size_t>(Value));
            for (int32_t i = q; i < Value; ++i) {
                auto& column = FCabinetGrid[static_cast<size_t>(i)];
                // Going from 1 to 3 columns with 2 rows creates 4 cabinets, appended to the list
                // column by column.
                column.assign(static_cast<size_t>(FQuantityV), nullptr);
                for (int32_t j = 0; j < FQuantityV; ++j) {
                    column[static_cast<size_t>(j)] = newGridCabinet();
                    added.push_back(column[static_cast<size_t>(j)]);
                }
            }
        } else {
            // Columns go from the last to the first, and the rows in each from the bottom index
            // up, so the remaining cabinets keep their indices.
            for (int32_t i = q - 1; i >= Value; --i) {
                for (int32_t j = FQuantityV - 1; j >= 0; --j) {
                    TCabinet*& slot = At(At(FCabinetGrid, i), j);
                    releaseCabinet(slot);
                    slot = nullptr;
                }
            }
            FCabinetGrid.resize(static_cast<size_t>(Value));
        }
        // The count must change before placing, because the placement loop and the centring both
        // read it.
        FQuantityH = Value;
        SetPositionsInsideCluster();
    }
    // New cabinets that workers can reach compute their maps like any other.
    for (TCabinet* cab : reg ? added : std::vector<TCabinet*>{}) {
        cab->NeedsReCalculate();
    }
}

// Mirrors SetQuantityH along the other axis. With no columns it only records the count, which
// later columns take as their length.
void TCluster::SetQuantityV(int32_t Value) {
    if (Value == FQuantityV || FModel == nullptr) {
        return;
    }
    if (Value < 0) {
        throw ERangeError();
    }
    std::vector<TCabinet*> added;
    const bool reg = registered();
    {
        const TWorkersPause pause(FMyAcousticProject);
        const int32_t q = FQuantityV;
        if (Value > q) {
            for (auto& column : FCabinetGrid) {
                // All columns are lengthened first, so the row loop finds a slot in each. The new
                // slots are null until filled, so nothing may place the grid in between.
                column.resize(static_cast<size_t>(Value), nullptr);
            }
            // Row by row, so that the list grows in rows.
            for (int32_t j = q; j < Value; ++j) {
                for (int32_t i = 0; i < FQuantityH; ++i) {
                    TCabinet* cab = newGridCabinet();
                    At(At(FCabinetGrid, i), j) = cab;
                    added.push_back(cab);
                }
            }
        } else {
            for (int32_t j = q - 1; j >= Value; --j) {
                for (int32_t i = FQuantityH - 1; i >= 0; --i) {
                    // A reference to the grid slot, so that clearing it after the release leaves
                    // no pointer to a freed cabinet.
                    TCabinet*& slot = At(At(FCabinetGrid, i), j);
                    releaseCabinet(slot);
                    slot = nullptr;
                }
            }
            for (auto& column : FCabinetGrid) {
                column.resize(static_cast<size_t>(Value));
            }
        }
        FQuantityV = Value;
        SetPositionsInsideCluster();
    }
    // New cabinets that workers can reach compute their maps like any other.
    for (TCabinet* cab : reg ? added : std::vector<TCabinet*>{}) {
        cab->NeedsReCalculate();
    }
}

TCabinet* TCluster::Cabinets(int32_t i, int32_t j) const {
    return At(At(FCabinetGrid, i), j);
}

TClusterLayout TCluster::Layout() const {
    TClusterLayout l;
    l.Distribution = FClusterDistribution;
    l.QuantityH = FQuantityH;
    l.QuantityV = FQuantityV;
    l.AngularHAngle = FAngularHAngle;
    l.AngularVAngle = FAngularVAngle;
    l.AngularRadius = FAngularRadius;
    l.LinearHSpace = FLinearHSpace;
    l.LinearVSpace = FLinearVSpace;
    l.IsInvDirection = FIsInvDirection;
    // Without a model both extents stay 0, and the linear pitch is then the gap alone.
    if (FModel != nullptr) {
        // A cabinet in its model's own placement spreads its depth along the columns and its height
        // along the rows; turned on its side, the other way round.
        const bool upright = FCabOrientation == FModel->DefaultPlacement();
        // For a depth of 0.5 and a height of 0.3, an upright cabinet gives 0.5 along the columns
        // and 0.3 along the rows; a turned one gives 0.3 and 0.5.
        l.ExtentH = upright ? FModel->Depth() : FModel->Height();
        l.ExtentV = upright ? FModel->Height() : FModel->Depth();
    }
    return l;
}

// Takes one layout for the whole pass and overwrites the position and rotation of each cabinet in
// the grid. Every slot must hold a cabinet when this runs.
void TCluster::SetPositionsInsideCluster() {
    const TClusterLayout layout = Layout();
    for (int32_t i = 0; i < FQuantityH; ++i) {
        for (int32_t j = 0; j < FQuantityV; ++j) {
            const TClusterPlacement p = ClusterCabinetPlacement(layout, i, j);
            if (!p.Placed) {
                continue;
            }
            TCabinet* cab = Cabinets(i, j);
            cab->SetPosition(p.Position);
            cab->SetRotationAngle(p.RotationAngle);
        }
    }
}

// Can run again after it has emptied the cluster, as happens when the destructor follows an
// explicit call. The raw list and the grid are cleared afterwards because their pointers then
// refer to freed cabinets.
void TCluster::FreeClass() {
    EventsHeldBack hold(FMyAcousticProject);
    while (!FOwned.empty()) {
        std::unique_ptr<TCabinet> last = std::move(FOwned.back());
        FOwned.pop_back();
        last->FreeClass();
    }
    FCabinetList.clear();
    FCabinetGrid.clear();
}

// Taken from scene boxes, so it follows the cluster's current turn rather than the nominal grid
// size.
float TCluster::GetHeight() const {
    return LocalBounds().Height();
}

// Multiplies the weight of the cluster's own model by the number of cabinets in the list; without
// a model it is 0.
float TCluster::GetTotalWeight() const {
    return FModel != nullptr ? static_cast<float>(FModel->Weight() * NCabinets()) : 0.0f;
}

TBoundingBox TCluster::GlobalBounds() const {
    TBoundingBox box;
    for (const TCabinet* cab : FCabinetList) {
        box = box.Union(ElementGlobalBounds(*cab));
    }
    return box;
}

TBoundingBox TCluster::LocalBounds() const {
    return CentredBounds(GlobalBounds());
}

// Shared by the setters below, for numbers, enumerations, flags and the model pointer alike. An
// equal value returns early and spares a full placement pass.
template <typename Float> void TCluster::setPlacementValue(Float& field, Float Value) {
    if (Value == field) {
        return;
    }
    field = Value;
    SetPositionsInsideCluster();
}

void TCluster::SetModel(TCabModel* Value) {
    setPlacementValue(FModel, Value);
}
void TCluster::SetOrientation(TCabPlacement Value) {
    setPlacementValue(FCabOrientation, Value);
}
// Layout does not read the mounting, so the pass that follows computes the same places as before.
void TCluster::SetClusterMounting(TArrayMounting Value) {
    setPlacementValue(FClusterMounting, Value);
}
void TCluster::SetClusterDistribution(TClusterDistribution Value) {
    setPlacementValue(FClusterDistribution, Value);
}
void TCluster::SetSubArrangementType(TSubArrangementType Value) {
    setPlacementValue(FSubArrangementType, Value);
}
void TCluster::SetIsInvDirection(bool Value) {
    setPlacementValue(FIsInvDirection, Value);
}
void TCluster::SetAngularHAngle(float Value) {
    setPlacementValue(FAngularHAngle, Value);
}
void TCluster::SetAngularVAngle(float Value) {
    setPlacementValue(FAngularVAngle, Value);
}
void TCluster::SetAngularRadius(float Value) {
    setPlacementValue(FAngularRadius, Value);
}
void TCluster::SetLinearHSpace(float Value) {
    setPlacementValue(FLinearHSpace, Value);
}
void TCluster::SetLinearVSpace(float Value) {
    setPlacementValue(FLinearVSpace, Value);
}

// Only a request to calculate travels down to the cabinets; other states are kept on the cluster.
// There is no check for an equal value, so a repeated request reaches the cabinets again.
void TCluster::SetMapState(TCalcState Value) {
    FMapState = Value;
    if (Value != TCalcState::qzaNeedsCalculate) {
        return;
    }
    for (TCabinet* cab : FCabinetList) {
        cab->SetMapState(TCalcState::qzaNeedsCalculate);
    }
}

void TCluster::SetActive(bool Value) {
    FActive = Value;
}

void TCluster::SetIsObjectSelected(bool Value) {
    if (Value == IsObjectSelected()) {
        return;
    }
    TQzControl3D::SetIsObjectSelected(Value);
    for (TCabinet* cab : FCabinetList) {
        // The qualified call goes straight to the scene node's setter and bypasses anything
        // TCabinet declares under the same name.
        cab->TQzControl3D::SetIsObjectSelected(Value);
    }
}

void TCluster::SetIsMovingOBJ3D(bool Value) {
    if (Value == FIsMovingOBJ3D) {
        return;
    }
    FIsMovingOBJ3D = Value;
    for (TCabinet* cab : FCabinetList) {
        cab->SetIsMovingOBJ3D(Value);
    }
}

void TCluster::SetIsSubArrangement(bool Value) {
    FIsSubArrangement = Value;
}

void TCluster::MatrixChanged() {
    const TPoint3D& a = RotationAngle();
    const float ax = static_cast<float>(a.X * kDegToRad);
    const float ay = static_cast<float>(a.Y * kDegToRad);
    const float az = static_cast<float>(a.Z * kDegToRad);
    if (ChildrenCount() > 0) {
        // The cluster's angles, converted from degrees to radians, reach the cabinets before the
        // base class handles the change.
        PropagateClusterRotation(this, ax, ay, az);
    }
    // Each cabinet below cleared the maps as it took its new place, before asking for its own.
    TQzControl3D::MatrixChanged();
}

// Cabinet angles are relative to the cluster, so turning it changes their scene orientation while
// their own angles stay the same. This is why the notification is forwarded, here and in the three
// per-axis versions below.
void TCluster::RotationChanged() {
    TQzControl3D::RotationChanged();
    for (TCabinet* cab : FCabinetList) {
        cab->RotationChanged();
    }
}

void TCluster::RotateXChanged() {
    TQzControl3D::RotateXChanged();
    for (TCabinet* cab : FCabinetList) {
        cab->RotateXChanged();
    }
}

void TCluster::RotateYChanged() {
    TQzControl3D::RotateYChanged();
    for (TCabinet* cab : FCabinetList) {
        cab->RotateYChanged();
    }
}

void TCluster::RotateZChanged() {
    TQzControl3D::RotateZChanged();
    for (TCabinet* cab : FCabinetList) {
        cab->RotateZChanged();
    }
}

} // namespace vendrel
