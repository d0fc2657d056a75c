/*
 * Removes a measurement point in a fixed order: editor references and the receive callback go
 * first, then the marker, then the point itself, after which the rest are renumbered and the scene
 * repainted.
 */
#include "editor/prediction/model_only_objects.h"

#include "acoustics/mic_point.h"
#include "acoustics/project.h"
#include "editor/objects/removal.h"
#include "editor/views/editor_scene.h"

namespace vendrel {

TModelOnlyObjects::TModelOnlyObjects(const TModelOnlyObjectsDeps& Deps) : deps_(Deps) {}

void TModelOnlyObjects::freeDrawing(TQzControl3D& object) {
    // The container owns the drawn marker: it goes with it, before the object it follows.
    delete object.GraphicalObject;
    object.GraphicalObject = nullptr;
}

void TModelOnlyObjects::RemoveMic(TMicPoint* theMic) {
    if (theMic == nullptr) {
        return;
    }
    TAcousticProject& p = deps_.Project;
    deps_.Removal.ForgetObject(theMic);
    theMic->SetOnReceiveMic(nullptr);
    freeDrawing(*theMic);
    // Last use of theMic; the forgetting, detaching and marker removal above all need it alive.
    p.RemoveMic(theMic);
    for (size_t i = 0; i < p.Mics().size(); ++i) {
        p.Mics()[i]->SetIDnumber(static_cast<int32_t>(i));
    }
    p.SetIsProjectModified(true);
    deps_.Scene.Repaint();
}

} // namespace vendrel
