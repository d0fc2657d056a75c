/*
 * Shows a library model under the mouse and turns clicks into ornaments at that same spot. Start
 * stores the model's name and arms the insertion; from then on the model is looked up by that name
 * on each call. Preview moves the library's own 3D model, while Place hides it and has the kind
 * build a separate ornament. The name must stay unchanged until the insertion ends, since Ended
 * uses it to find the preview to hide.
 */
#include "editor/kinds/ornament_placer.h"

#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/library/library_picker.h"
#include "editor/objects/adding.h"
#include "editor/objects/layers.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "files/library_scan.h"
#include "platform/core/mesh.h"

namespace vendrel {

void TOrnamentPlacer::Start(const std::string& ModelName) {
    // A pending insertion ends with what it shows before the new model is taken.
    if (svc_.Adding.IsInsertigInViewPort3D()) {
        svc_.Adding.EndInsertionInViewPort3D();
    }
    // As every object waiting for a click: the left button places it, it neither turns nor pans the
    // camera.
    svc_.Views.DefaultMouseActionExecute();
    // Set only after the old insertion has ended, because Ended finds the old preview through this
    // name, and before Arm, so that the new insertion starts with the new model.
    modelName_ = ModelName;
    svc_.Adding.Arm(kind_);
}

TOrnaModel* TOrnamentPlacer::findModel() const {
    const TOrnasDetected* models = svc_.Project.OrnasDetected();
    // The null test sits in the loop condition, so a project without detected models falls through
    // to null. If two models share the name, the first is used.
    for (int32_t i = 0; models != nullptr && i < models->NOrnasDetected(); ++i) {
        if (models->OrnamentModel(i)->ModelName() == modelName_) {
            return models->OrnamentModel(i);
        }
    }
    return nullptr;
}

void TOrnamentPlacer::Armed() {
    if (svc_.Links.Library == nullptr) {
        return;
    }
    // Hides the whole list, not just the chosen model, so no earlier preview stays in view;
    // entries can be empty.
    for (const auto& preview : svc_.Links.Library->FOrnaments3DImported) {
        if (preview != nullptr) {
            preview->SetVisible(false);
        }
    }
}

void TOrnamentPlacer::Ended() {
    if (TModel3D* preview = OrnamentLibraryModel(svc_.Links, findModel())) {
        preview->SetVisible(false);
    }
}

void TOrnamentPlacer::Preview(const TPlacingRay& Ray) {
    svc_.Cursor.Set(2);
    const TOrnaModel* model = findModel();
    TModel3D* preview = OrnamentLibraryModel(svc_.Links, model);
    if (preview == nullptr) {
        return;
    }
    const std::optional<TPoint3D> hit = svc_.Adding.PointUnderMouse(Ray);
    // With no point under the mouse the preview stays where it last stood.
    if (!hit) {
        return;
    }
    // The preview stands as a click would place the ornament (its model turned by X, -Y, -Z); it never
    // takes the mouse itself.
    const TPoint3D r = svc_.Adding.InsertionRotation();
    preview->HitTest = false;
    // Puts the model's origin centre on the point hit: a hit at (5, 0, 2) with centre (0, 1, 0)
    // gives (5, -1, 2). Place computes the position the same way, and the two must stay alike.
    preview->SetPosition(*hit - model->OriginCenter());
    preview->SetRotationCenter(model->OriginCenter());
    preview->SetRotationAngle({r.X, -r.Y, -r.Z});
    preview->SetVisible(true);
}

void TOrnamentPlacer::Place(const TPlacingRay& Ray) {
    TAddObjects& add = svc_.Adding;
    add.CheckIfAddingOnInvisibleLayer();
    add.SetInsertCursor();
    TOrnaModel* model =
        svc_.Links.Library != nullptr ? svc_.Links.Library->GetOrnaModelByName(modelName_, true) : nullptr;
    if (model != nullptr) {
        if (TModel3D* preview = OrnamentLibraryModel(svc_.Links, model)) {
            preview->SetVisible(false);
        }
        if (const std::optional<TPoint3D> hit = add.PointUnderMouse(Ray)) {
            TQzLayer* layer = svc_.Layers.SelectedLayer;
            TOrnament* ornament = kind_.AddNewOrnament({.Name = model->ModelName(),
                                                        .ModelName = model->ModelName(),
                                                        .Position = *hit - model->OriginCenter(),
                                                        .Rotation = add.InsertionRotation(),
                                                        .Layer = layer,
                                                        .Width = static_cast<float>(model->Width()),
                                                        .Depth = static_cast<float>(model->Depth()),
                                                        .Height = static_cast<float>(model->Height()),
                                                        .Visible = layer == nullptr || layer->Visible()});
            // Selecting and counting happen only for an ornament that was really added. It is
            // created unselected, as Selected is left at its default, and SelectAlone then selects
            // it.
            if (ornament != nullptr) {
                add.SelectAlone(ornament);
                add.CountIncrementalInsertion();
            }
        }
    }
    // Reached on each call, even when the model is unknown or the click hit nothing.
    kind_.Extras().Picker.View->BringToFront();
}

} // namespace vendrel
