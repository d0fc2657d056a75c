#pragma once
// What the kinds' record files share: the numbers a record stores for an object's layer and a
// cabinet's preset and process, the wrapped angles of groups, and the preset and process a cabinet
// takes back from those numbers.

#include "platform/core/geometry3d.h"

#include <cstdint>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TCabinet;
class TQzControl3D;
struct rPRJArrayItem;

// The number of the object's layer (0: the global layer, or none).
int32_t LayerNumberOf(const TQzControl3D& Object);
// Each angle wrapped into (-180, 180].
TPoint3D WrappedAngles(const TPoint3D& Angles);
// The number of the cabinet's model preset (None without one) and of its user process (0: none, the
// bypass process).
int32_t PresetNumberOf(const TCabinet& Cabinet, int32_t None);
int32_t ProcessNumberOf(const TCabinet& Cabinet);

// The cabinet's preset and process from their stored numbers: a preset number the model does not have
// gives its default preset (or its first, when the default does not exist either); a model without
// presets takes none. Process 0 is the bypass process.
void ApplyPresetAndProcess(TAcousticProject& Project, TCabinet& Cabinet, int32_t IntPresetid,
                           int32_t ExtDSPid);

// A stored process number moved along by Offset (the processes an insert appends after the project's
// own); 0, the bypass process, stays.
void RenumberProcess(int32_t& ExtDSPid, int32_t Offset);
// The same for the items of an array or group: every item, or only its cabinets.
void RenumberItems(std::vector<rPRJArrayItem>& Items, int32_t Offset, bool OnlyCabinets);

} // namespace vendrel
