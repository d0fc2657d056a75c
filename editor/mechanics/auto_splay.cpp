#include "editor/mechanics/auto_splay.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "acoustics/zone_splay.h"
#include "dsp/complex.h"
#include "editor/base/editor_state.h"
#include "editor/mechanics/line_array_edits.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "scene/zone_shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vendrel {

namespace {

// The owner of a splay made without one: no array in edition, nothing follows.
IAutoSplayOwner& noOwner() {
    static IAutoSplayOwner none;
    return none;
}

constexpr const char* kTurnTowardAZone =
    "Turn the array toward a zone with the Direction field of its panel, then run AutoSplay again.";

// Holds a flag of the project or the editor for a scope and gives back what it held.
template <typename Get, typename Set> class FlagScope {
public:
    FlagScope(Get get, Set set, bool value) : set_(set), saved_(get()) { set_(value); }
    ~FlagScope() { set_(saved_); }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    Set set_;
    bool saved_;
};
template <typename Get, typename Set> FlagScope(Get, Set, bool) -> FlagScope<Get, Set>;

bool predictable(const TMappingZone& zone) {
    return zone.MappingSides() != TMappingSides::qzaNoSPLMap;
}

// The zone's place in the scene (its position keeps heights upwards).
TPoint3D scenePosition(const TMappingZone& zone) {
    const TPoint3D p = zone.Position();
    return {p.X, -p.Y, p.Z};
}

std::vector<float> splaysOf(const TCabArray& theArray) {
    std::vector<float> splays;
    for (const TCabinet* cabinet : theArray.CabinetList()) {
        splays.push_back(cabinet->RotationAngle().Z);
    }
    return splays;
}

// The number (1 on) of the pick point of the array's frame at Point; past the last for none of them.
size_t pickPointNumber(const TCabArray& theArray, const TPoint3D& Point) {
    const auto* frame = theArray.ArrayList().size() > 1
                            ? dynamic_cast<const TRiggingFrame*>(theArray.ArrayList()[1])
                            : nullptr;
    if (frame == nullptr || frame->Model() == nullptr) {
        return 0;
    }
    const std::vector<TPoint3D>& points = frame->Model()->PickPoints();
    return static_cast<size_t>(std::find(points.begin(), points.end(), Point) - points.begin()) + 1;
}

} // namespace

std::vector<int32_t> ShareCabinets(const std::vector<double>& Weights, int32_t N) {
    double S = 0.0;
    for (const double w : Weights) {
        S += w;
    }
    std::vector<int32_t> shares;
    int32_t assigned = 0;
    for (const double w : Weights) {
        const double share = S > 0.0 ? w / S : 1.0 / static_cast<double>(Weights.size());
        int32_t n = RoundHalfEven<int32_t>(share * N);
        while (assigned + n > N) {
            --n;
        }
        shares.push_back(n);
        assigned += n;
    }
    return shares;
}

TAutoSplay::TAutoSplay(TAcousticProject& Project, TEditorState& State, const TSelection& Selection,
                       IAutoSplayOwner* Owner)
    : FProject(Project), FState(State), FSelection(Selection), owner_(Owner != nullptr ? *Owner : noOwner()) {
}

TCabinet* TAutoSplay::ReferenceCabinet(const TCabArray& theArray) {
    for (TCabinet* cab : theArray.CabinetList()) {
        if (cab->Model() != nullptr && cab->Model()->CabinetType() == TCabinetType::qzaLineArray) {
            return cab;
        }
    }
    return theArray.CabinetList().empty() ? nullptr : theArray.CabinetList().back();
}

bool TAutoSplay::CabinetRayIntersectInZone(const TCabinet& theCabinet, const TMappingZone& theMappingZone,
                                           TPoint3D& HitPointLocalCab, TPoint3D& HitPointAbs) const {
    const TCabModel* m = theCabinet.Model();
    TQzExtrudedShape3D* solid = owner_.ZoneSolid(theMappingZone);
    if (m == nullptr || solid == nullptr) {
        return false;
    }
    const double e = m->AcousticRotationRadZ();
    const TPoint3D start = theCabinet.LocalToAbsolute3D({static_cast<float>(m->AcousticCenterXm()),
                                                         static_cast<float>(-m->AcousticCenterYm()),
                                                         static_cast<float>(m->AcousticCenterZm())});
    const TPoint3D dir = theCabinet.LocalToAbsoluteDirection(
        {static_cast<float>(200.0 * std::cos(e)), static_cast<float>(-200.0 * std::sin(e)), 0.0f});
    TPoint3D hit;
    if (!solid->RayCastIntersectAbsolute(start, dir, hit)) {
        return false;
    }
    HitPointAbs = hit;
    HitPointLocalCab = theCabinet.AbsoluteToLocal3D(hit);
    return HitPointLocalCab.X > 0.001f;
}

std::vector<TMappingZone*> TAutoSplay::commandZones() const {
    std::vector<TMappingZone*> zones;
    bool zonesSelected = false;
    for (TObject* obj : FSelection.Selected()) {
        zonesSelected = zonesSelected || dynamic_cast<TMappingZone*>(obj) != nullptr;
    }
    if (zonesSelected) {
        for (TObject* obj : FSelection.Selected()) {
            if (auto* zone = dynamic_cast<TMappingZone*>(obj); zone != nullptr && predictable(*zone)) {
                zones.push_back(zone);
            }
        }
    } else {
        for (const auto& zone : FProject.MappingZones()) {
            if (predictable(*zone)) {
                zones.push_back(zone.get());
            }
        }
    }
    if (zones.empty()) {
        MessageBoxService().ShowMessage("AutoSplay: Cannot find any predictable zone.");
    }
    return zones;
}

void TAutoSplay::ArrayAutoSplayActionExecute(bool FromSelection) {
    std::vector<TCabArray*> arrays;
    if (FromSelection) {
        for (TObject* obj : FSelection.Selected()) {
            if (auto* a = dynamic_cast<TCabArray*>(obj)) {
                arrays.push_back(a);
            }
        }
    } else if (TCabArray* a = owner_.ArrayShown()) {
        arrays.push_back(a);
    }
    // Only an array the user sees is aimed: one whose panel is hidden (a selection without it) is not.
    if (arrays.empty()) {
        MessageBoxService().ShowMessage("AutoSplay: no line array is selected. Select the array to aim.");
        return;
    }
    const std::vector<TMappingZone*> zones = commandZones();
    if (zones.empty()) {
        return;
    }
    for (TCabArray* a : arrays) {
        if (a->MountingType() == TArrayMounting::qzaFlown) {
            AutoSplayArray(*a, zones);
        }
    }
}

void TAutoSplay::ArrayAutoSplay(TCabArray& theArray) {
    const std::vector<TMappingZone*> zones = commandZones();
    if (!zones.empty() && theArray.MountingType() == TArrayMounting::qzaFlown) {
        AutoSplayArray(theArray, zones);
    }
}

// The aim made while the array hung from a pick point: its tilt, every cabinet's splay and the
// splays chosen.
struct TAutoSplay::TAimedFrom {
    TPoint3D From;
    double Tilt = 0.0;
    std::vector<float> Splays;
    std::vector<std::pair<TCabinet*, int32_t>> Chosen;
};

// What the sweep found: a record per zone the reference cabinet's axis met, in the order met, and the
// tilt at the first hit.
struct TAutoSplay::TSweep {
    std::vector<std::unique_ptr<TZoneArraySplay>> Entries;
    double FirstHitTilt = 0.0;
    bool Found = false;
};

void TAutoSplay::AutoSplayArray(TCabArray& theArray, const std::vector<TMappingZone*>& Zones) {
    const std::string label = std::to_string(theArray.NumberID()) + " [" + theArray.Name() + "] ";
    if (theArray.IsLocked()) {
        MessageBoxService().ShowMessage("Line Array " + label +
                                        " is Locked. Cannot execute AutoSplay function");
        return;
    }
    TCabinet* R = ReferenceCabinet(theArray);
    if (R == nullptr || Zones.empty()) {
        return;
    }
    // The warnings shown before: one that the new splays bring up is shown once in a box.
    const std::string warnedBefore = CheckArrayWarnings(theArray, {}, false);
    bool found = false;
    std::vector<std::pair<TCabinet*, int32_t>> chosen;
    {
        // Nothing reacts to the 351 tilts and the new splays: no events, no hit points, no worker, no
        // panel.
        const auto cursor = TSmartCursor::HourGlass();
        const TWorkersPause pause(FProject);
        FlagScope quiet([this] { return FState.DisableOnChange; },
                        [this](bool v) { FState.DisableOnChange = v; }, true);
        FlagScope events([this] { return FProject.EventsEnabled(); },
                         [this](bool v) { FProject.SetEventsEnabled(v); }, false);
        FlagScope hitPoints([this] { return FProject.CalcHitPointEnabled(); },
                            [this](bool v) { FProject.SetCalcHitPointEnabled(v); }, false);
        // An array flown from one point hangs from the pick point nearest its centre of gravity, which
        // the new splays move. The tilt turns the array about the point it hangs from and the cabinets
        // aim from there: when the splays make it hang from another point, it is swept and aimed again
        // from that one. The aim from a point depends on that point alone (each splay it chooses is
        // worked out from nothing), and so does the point the aimed array then hangs from: the walk
        // from point to point is fixed by the point it starts on. Either it ends on a point that keeps
        // the array hanging from it once aimed from it: the aim holds where the array hangs. Or it
        // comes back to a point it passed, round a cycle of points none of which keeps its own aim:
        // the array then keeps the aim made from the lowest-numbered point of the cycle and hangs where
        // that aim puts it. Every start that leads to the same end gives the same splays, tilt and
        // hanging point, and the array aimed again from its result gets the same again. (Where two
        // points each keep their own aim, the start decides between them.)
        std::vector<TAimedFrom> walk;
        for (;;) {
            const TPoint3D from = theArray.OriginPoint();
            TSweep sweep = sweepTilts(theArray, *R, Zones);
            if (!sweep.Found) {
                // After a move of the hanging point the aim made before it stays.
                break;
            }
            found = true;
            chosen = aimCabinets(theArray, *R, sweep);
            walk.push_back({from, theArray.Tilt(), splaysOf(theArray), chosen});
            theArray.RecalcMechanics();
            if (!theArray.SetArrayOrigin()) {
                break;
            }
            const auto again = std::find_if(walk.begin(), walk.end(), [&theArray](const TAimedFrom& w) {
                return w.From == theArray.OriginPoint();
            });
            if (again == walk.end()) {
                continue;
            }
            const auto kept =
                std::min_element(again, walk.end(), [&theArray](const TAimedFrom& a, const TAimedFrom& b) {
                    return pickPointNumber(theArray, a.From) < pickPointNumber(theArray, b.From);
                });
            if (kept != walk.end() - 1) {
                theArray.SetTilt(kept->Tilt);
                for (size_t i = 0; i < kept->Splays.size(); ++i) {
                    theArray.CabinetList()[i]->SetRotationAngleZ(kept->Splays[i]);
                }
                chosen = kept->Chosen;
                theArray.RecalcMechanics();
                theArray.SetArrayOrigin();
            }
            break;
        }
        if (found) {
            theArray.SetTilt(theArray.Tilt() + 1.0);
        }
    }
    if (!found) {
        // The second line tells what to do: the sweep only tilts, so an array facing away from every
        // zone has to be turned toward one first.
        MessageBoxService().ShowMessage(
            "AutoSplay: Cannot find any predictable zone in the axis of the array " + label + "\n" +
            kTurnTowardAZone);
        return;
    }
    // Once, with everything back on: the tilt setter runs with events, the hit points and the maps
    // follow the new aim.
    {
        FlagScope events([this] { return FProject.EventsEnabled(); },
                         [this](bool v) { FProject.SetEventsEnabled(v); }, true);
        theArray.SetTilt(theArray.Tilt() - 1.0);
        FProject.RecalcHitPoints();
        FProject.ClearAllMaps();
    }
    for (const auto& [cabinet, index] : chosen) {
        owner_.SplayChosen(*cabinet, index);
    }
    owner_.ArrayAimed(theArray);
    CheckArrayWarnings(theArray, warnedBefore, true);
}

TAutoSplay::TSweep TAutoSplay::sweepTilts(TCabArray& theArray, TCabinet& R,
                                          const std::vector<TMappingZone*>& Zones) {
    TSweep sweep;
    std::vector<int32_t> hits(Zones.size(), 0);
    // The tilt and the splay of the reference cabinet come back when nothing is found.
    const double savedTilt = theArray.Tilt();
    const float savedSplay = R.RotationAngle().Z;
    R.SetRotationAngleZ(0.0f);

    // Per step the first zone in the list that the axis meets.
    for (int k = 170; k >= -180; --k) {
        theArray.SetTilt(k * 0.5);
        for (size_t i = 0; i < Zones.size(); ++i) {
            TPoint3D local, abs;
            if (!CabinetRayIntersectInZone(R, *Zones[i], local, abs)) {
                continue;
            }
            if (!sweep.Found) {
                sweep.Found = true;
                sweep.FirstHitTilt = theArray.Tilt();
            }
            TZoneArraySplay* entry = nullptr;
            if (++hits[i] == 1) {
                sweep.Entries.push_back(std::make_unique<TZoneArraySplay>());
                entry = sweep.Entries.back().get();
                entry->SetCoverBeginPoint(abs);
                // A zone met at one tilt only covers that point.
                entry->SetCoverEndPoint(abs);
                entry->SetZoneID(static_cast<int32_t>(i));
            } else {
                for (const auto& e : sweep.Entries) {
                    if (e->ZoneID() == static_cast<int32_t>(i)) {
                        entry = e.get();
                    }
                }
                entry->SetCoverEndPoint(abs);
            }
            const double along =
                std::sqrt(double(local.X) * local.X + double(local.Y) * local.Y + double(local.Z) * local.Z);
            entry->SetCoefReparto(entry->CoefReparto() +
                                  along * theArray.Position().Distance(scenePosition(*Zones[i])));
            break;
        }
    }
    if (!sweep.Found) {
        theArray.SetTilt(savedTilt);
        R.SetRotationAngleZ(savedSplay);
    }
    return sweep;
}

std::vector<std::pair<TCabinet*, int32_t>> TAutoSplay::aimCabinets(TCabArray& theArray, TCabinet& R,
                                                                   TSweep& Sweep) {
    theArray.SetTilt(Sweep.FirstHitTilt);

    const int32_t N = theArray.NCabinets() - R.ArrayCabinetPosID() + 1;
    std::vector<double> weights;
    for (const auto& e : Sweep.Entries) {
        weights.push_back(e->CoefReparto());
    }
    const std::vector<int32_t> shares = ShareCabinets(weights, N);
    for (size_t i = 0; i < Sweep.Entries.size(); ++i) {
        Sweep.Entries[i]->SetCabsPerZone(shares[i]);
        Sweep.Entries[i]->CalcPointsToHit();
    }

    // Aiming, from the top down: each cabinet is aimed after those above it have their splay. Its
    // target is measured in its own frame, which the splays chosen above (and their deviations from
    // what was wanted) have turned already: the deviation is not carried on a second time. Its own
    // splay before plays no part (aimCabinet).
    std::vector<std::pair<TCabinet*, int32_t>> chosen;
    const auto& cabinets = theArray.CabinetList();
    size_t s = static_cast<size_t>(R.ArrayCabinetPosID() - 1);
    for (const auto& e : Sweep.Entries) {
        for (int32_t j = 0; j < e->CabsPerZone() && s + static_cast<size_t>(j) < cabinets.size(); ++j) {
            TCabinet& c = *cabinets[s + static_cast<size_t>(j)];
            if (const int32_t index = aimCabinet(c, &R, e->PointsToHit()[static_cast<size_t>(j)]);
                index >= 0) {
                chosen.emplace_back(&c, index);
            }
        }
        s += static_cast<size_t>(e->CabsPerZone());
        if (s >= cabinets.size()) {
            break;
        }
    }
    return chosen;
}

int32_t TAutoSplay::aimCabinet(TCabinet& Cabinet, const TCabinet* Reference, const TPoint3D& Target) {
    // The elevation of the target seen from the cabinet's origin, degrees (downwards positive).
    const auto elevation = [&Cabinet, &Target] {
        const TPoint3D p = Cabinet.AbsoluteToLocal3D(Target);
        return WrapDegrees180(std::atan2(double(p.Y), std::hypot(double(p.X), double(p.Z))) * kRadToDeg);
    };
    // The splay that points the cabinet at its target. The cabinet turns about its hinge, not about
    // its origin, so the elevation seen at one splay is not quite the turn still wanted, and a splay
    // read off the splay the cabinet happened to have would depend on it. From no splay on, each step
    // turns the cabinet by the elevation it still sees, which settles within a few steps (the hinge
    // lies a fraction of a metre from the origin, the target metres away).
    const float before = Cabinet.RotationAngle().Z;
    double wanted = 0.0;
    for (int step = 0; step < 8; ++step) {
        Cabinet.SetRotationAngleZ(static_cast<float>(wanted));
        const double turn = elevation();
        wanted += turn;
        if (std::abs(turn) < 1e-4) {
            break;
        }
    }
    double angle = 0.0, deviation = 0.0;
    const int32_t index =
        FProject.GetNearestSplayAngleInCabinet(Cabinet, &Cabinet == Reference, wanted, angle, deviation);
    Cabinet.SetRotationAngleZ(index < 0 ? before : static_cast<float>(angle));
    return index;
}

} // namespace vendrel
