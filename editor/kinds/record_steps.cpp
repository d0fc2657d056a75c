/*
 * Translates between object links and the numbers stored for them in records. Layers, presets and
 * processes are written as numbers, with 0 or a caller's value standing for none, and
 * ApplyPresetAndProcess turns preset and process numbers back into links on a cabinet. The
 * renumbering functions shift stored process numbers, which has to happen before those numbers are
 * applied.
 */
#include "editor/kinds/record_steps.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "acoustics/user_preset.h"
#include "dsp/complex.h"
#include "files/record_elements.h"
#include "platform/core/numeric.h"
#include "scene/scene_object.h"

namespace vendrel {

int32_t LayerNumberOf(const TQzControl3D& Object) {
    return Object.MyLayer() != nullptr ? Object.MyLayer()->NumID() : 0;
}

TPoint3D WrappedAngles(const TPoint3D& Angles) {
    return {static_cast<float>(WrapDegrees180(Angles.X)), static_cast<float>(WrapDegrees180(Angles.Y)),
            static_cast<float>(WrapDegrees180(Angles.Z))};
}

// The caller chooses the value for a cabinet without a preset, whereas ProcessNumberOf uses a
// fixed 0.
int32_t PresetNumberOf(const TCabinet& Cabinet, int32_t None) {
    return Cabinet.InternalDSPPreset() != nullptr ? Cabinet.InternalDSPPreset()->NumberID() : None;
}

int32_t ProcessNumberOf(const TCabinet& Cabinet) {
    return Cabinet.ExternalDSPProcess() != nullptr ? Cabinet.ExternalDSPProcess()->NumberID() : 0;
}

void ApplyPresetAndProcess(TAcousticProject& Project, TCabinet& Cabinet, int32_t IntPresetid,
                           int32_t ExtDSPid) {
    const TCabModel* model = Cabinet.Model();
    if (model == nullptr || model->NDSPPresets() < 1) {
        Cabinet.SetInternalDSPPreset(nullptr);
    } else {
        // Numbers count from 1 and the list from 0. With three presets and default 2, a stored 7
        // becomes 2; if the default were 9, it would become 1.
        int32_t number = IntPresetid;
        if (number < 1 || number > model->NDSPPresets()) {
            number = model->DefaultPreset();
        }
        // A model whose own default preset does not exist takes its first one.
        if (number < 1 || number > model->NDSPPresets()) {
            number = 1;
        }
        Cabinet.SetInternalDSPPreset(model->DSPPresets()[static_cast<size_t>(number - 1)]);
    }
    Cabinet.SetExternalDSPProcess(ExtDSPid == 0 ? Project.BypassProcess()
                                                : At(Project.DSPProcessList(), ExtDSPid - 1).get());
}

// Offset 4 turns process 2 into 6.
void RenumberProcess(int32_t& ExtDSPid, int32_t Offset) {
    if (ExtDSPid > 0) {
        ExtDSPid += Offset;
    }
}

void RenumberItems(std::vector<rPRJArrayItem>& Items, int32_t Offset, bool OnlyCabinets) {
    for (rPRJArrayItem& item : Items) {
        // With OnlyCabinets set, every item is shifted without a look at its class name; otherwise
        // items of other classes keep their number.
        if (OnlyCabinets || item.ClassName == "TCabinet") {
            RenumberProcess(item.ExtDSPid, Offset);
        }
    }
}

} // namespace vendrel
