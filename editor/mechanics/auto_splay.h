#pragma once
// The automatic splay of flown line arrays: it sweeps the array's tilt from 85 down to -90 degrees in
// half-degree steps to find where its reference cabinet's axis starts to meet the audience zones,
// shares the cabinets out among the zones met (by how far the zone lies and how far along the axis
// it was met), spreads each zone's cabinets evenly over the stretch the sweep covered and gives every
// cabinet the allowed splay of its model that points nearest to its share.
//
// An array flown from one point hangs from the pick point nearest its centre of gravity: when the new
// splays hang it from another one, it is swept and aimed again from there, so that the splays and the
// tilt hold where it hangs and do not depend on the splays it had before. When the aims send it round
// pick points it passed already, it keeps the aim made from the lowest-numbered of them.
//
// Nothing reacts while it works: the project's events, the calculation workers and the hit points
// wait, and the panels are told once, at the end, that the array changed; a mechanical warning the
// new splays bring up is shown once in a box.

#include "platform/core/geometry3d.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TCabArray;
class TCabinet;
class TMappingZone;
class TObject;
class TQzExtrudedShape3D;
class TSelection;
struct TEditorState;

// Whole cabinets for zones of the given weights, N in all at most: each zone's share of the sum times N,
// rounded half to even, cut where the total would pass N; zones that all weigh nothing share alike.
std::vector<int32_t> ShareCabinets(const std::vector<double>& Weights, int32_t N);

// What the splay asks of the kind that holds it: the array its page shows, and what follows an aimed
// array and each chosen splay. Without an owner no array is shown and nothing follows.
class IAutoSplayOwner {
public:
    virtual ~IAutoSplayOwner() = default;
    // The line array whose panel the line-array page shows, null for none (no tab shown, or a
    // cluster's).
    virtual TCabArray* ArrayShown() const { return nullptr; }
    // The array's tilt and splays changed: its panel shows them and its drawing follows.
    virtual void ArrayAimed(TCabArray&) {}
    // The splay index chosen for a cabinet (its row's choice).
    virtual void SplayChosen(TCabinet&, int /*Index*/) {}
    // The drawn solid of a zone, which the cabinets' axes are cast against; null for none.
    virtual TQzExtrudedShape3D* ZoneSolid(const TMappingZone&) const { return nullptr; }
};

class TAutoSplay {
public:
    TAutoSplay(TAcousticProject& Project, TEditorState& State, const TSelection& Selection,
               IAutoSplayOwner* Owner = nullptr);

    // The command: with FromSelection (the scene menu's item) every selected flown array, otherwise
    // the array whose panel is shown when it flies; over the selected predictable zones, or every
    // predictable zone of the project when none is selected. Without an array, a box says so.
    void ArrayAutoSplayActionExecute(bool FromSelection);
    // The same over theArray alone (an array panel's button), when it flies.
    void ArrayAutoSplay(TCabArray& theArray);
    // Aims one array at Zones (at least one, in their order).
    void AutoSplayArray(TCabArray& theArray, const std::vector<TMappingZone*>& Zones);
    // Where the axis of theCabinet meets the zone's drawn solid: the hit in scene coordinates and in
    // the cabinet's own; true only for a hit in front of the cabinet.
    bool CabinetRayIntersectInZone(const TCabinet& theCabinet, const TMappingZone& theMappingZone,
                                   TPoint3D& HitPointLocalCab, TPoint3D& HitPointAbs) const;

    // The cabinet the sweep follows: the first line-array cabinet, else the last cabinet.
    static TCabinet* ReferenceCabinet(const TCabArray& theArray);

private:
    // The command's zones: the selected predictable zones, or every predictable zone of the project
    // when no zone is selected. None is told in a box.
    std::vector<TMappingZone*> commandZones() const;
    // The steps of AutoSplayArray: the tilt swept for the zones the axis meets, then the cabinets
    // shared out and aimed, each at its point.
    struct TSweep;
    struct TAimedFrom;
    TSweep sweepTilts(TCabArray& theArray, TCabinet& R, const std::vector<TMappingZone*>& Zones);
    // The cabinets aimed, each with the index of its splay among its allowed ones.
    std::vector<std::pair<TCabinet*, int32_t>> aimCabinets(TCabArray& theArray, TCabinet& R, TSweep& Sweep);
    // The index of the splay given, -1 when the cabinet has none to take (it keeps its splay).
    int32_t aimCabinet(TCabinet& Cabinet, const TCabinet* Reference, const TPoint3D& Target);

    TAcousticProject& FProject;
    TEditorState& FState;
    const TSelection& FSelection;
    IAutoSplayOwner& owner_;
};

} // namespace vendrel
