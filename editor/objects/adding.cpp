#include "editor/objects/adding.h"

#include "acoustics/project.h"
#include "editor/base/events.h"
#include "editor/base/scopes.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/moving.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/hit_tests.h"
#include "editor/views/input_planes.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "platform/core/viewport3d.h"
#include "scene/scene_object.h"

#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vendrel {

TAddObjects::TAddObjects(const TAddObjectsDeps& Deps) : d_(Deps) {
    AbsOffRB.Hint = "Will apply same values for each Insertion";
    AcumOffRB.Hint = "Will sum values for next Insertion";
    AbsOffRB.Checkable = AcumOffRB.Checkable = true;
    AbsOffRB.SetChecked(true);
    AbsOffRB.OnExecute = [this] {
        AbsOffRB.SetChecked(true);
        AcumOffRB.SetChecked(false);
        AbsOffRBChange();
    };
    AcumOffRB.OnExecute = [this] {
        AcumOffRB.SetChecked(true);
        AbsOffRB.SetChecked(false);
        AbsOffRBChange();
    };
    // Choosing a mouse tool (the default one, or turning or panning the camera) ends a pending
    // insertion: the left button then does what the tool says, never places the waiting object.
    mouseTool_ = d_.Events.MouseToolChanged.Subscribe([this](TLeftMouseMode) { EndInsertionInViewPort3D(); });
    viewChanged_ = d_.Events.ViewChanged.Subscribe([this](TViewType) { previewAgain(); });
    cameraMoved_ = d_.Events.CameraMoved.Subscribe([this] { previewAgain(); });
    removing_ = d_.Events.ObjectRemoving.Subscribe(TRemovingOrder::ModelMenu,
                                                   [this](const TObjectKind*, TObject& Obj) {
                                                       if (PopupModelsTarget == &Obj) {
                                                           PopupModelsTarget = nullptr;
                                                       }
                                                   });
}

void TAddObjects::AbsOffRBChange() {
    if (AbsOffRB.Checked()) {
        AcumOffTag = 1;
    }
}

TPoint3D TAddObjects::InsertionRotation() const {
    const double n = AcumOffTag;
    return {0.0f, static_cast<float>(-RotZNB.Value() * n), static_cast<float>(-RotYNB.Value() * n)};
}

void TAddObjects::CountIncrementalInsertion() {
    if (AcumOffRB.Checked()) {
        ++AcumOffTag;
    }
}

void TAddObjects::SetInsertCursor() {
    d_.Cursor.Set(2);
}

void TAddObjects::SelectAlone(TObject* Obj) {
    d_.Selection.SelectAlone(Obj);
}

// ---------------------------------------------------------------------------------------------------
// The model menu

void TAddObjects::PopupModelsFor(TObject* Target) {
    PopupModelsTarget = Target;
    View->PopupModels();
}

void TAddObjects::ModelMenuItemClick(int32_t ModelTag) {
    if (!d_.Gate.Admit(TDuringGesture::EndsIt, "Not done")) {
        PopupModelsTarget = nullptr;
        return;
    }
    CheckIfAddingOnInvisibleLayer();
    if (IsInsertigInViewPort3D()) {
        EndInsertionInViewPort3D();
    }
    d_.Views.DefaultMouseActionExecute();
    d_.Events.MapsOutOfDate.Raise();
    TObject* target = PopupModelsTarget;
    for (TObjectKind* kind : d_.Kinds.All()) {
        if (kind->ModelChosen(target, ModelTag)) {
            break;
        }
    }
    d_.Project.ClearAllMaps();
    PopupModelsTarget = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The insertion tool

TPlacer* TAddObjects::pendingPlacer() const {
    return pending_ != nullptr ? pending_->Placer() : nullptr;
}

template <typename Step> void TAddObjects::placing(TObjectKind& Kind, Step&& Run) {
    if (placing_) {
        // A press that ends the insertion: the press reports what both added, once.
        Run();
        return;
    }
    std::unordered_set<const TQzControl3D*> before;
    Kind.ForEachObject([&](TQzControl3D& o) { before.insert(&o); });
    {
        const TFlagScope inside(placing_);
        Run();
    }
    std::vector<TQzControl3D*> added;
    Kind.ForEachObject([&](TQzControl3D& o) {
        if (!before.contains(&o)) {
            added.push_back(&o);
        }
    });
    if (!added.empty()) {
        d_.Events.ObjectsAdded.Raise(Kind, added);
    }
}

void TAddObjects::Arm(TObjectKind& Kind) {
    TPlacer* placer = Kind.Placer();
    if (placer == nullptr || !d_.Gate.Admit(TDuringGesture::EndsIt, "Not inserted")) {
        return;
    }
    if (IsInsertigInViewPort3D()) {
        EndInsertionInViewPort3D();
    }
    pending_ = &Kind;
    previewed_ = false;
    placer->Armed();
    if (placer->EveryInputPlane) {
        d_.HitTests.SetInputPlanesHitTest(true);
    } else {
        d_.HitTests.SetInputAxisAcordingViews();
    }
    SetInsertCursor();
}

void TAddObjects::EndInsertionInViewPort3D() {
    d_.Cursor.Set(crDefault);
    // No longer pending before it ends: what its end adds (a drawn outline's zone) is an object like
    // any other.
    const bool ended = pending_ != nullptr;
    if (TObjectKind* kind = std::exchange(pending_, nullptr); kind != nullptr && kind->Placer() != nullptr) {
        placing(*kind, [kind] { kind->Placer()->Ended(); });
    }
    // A tracking camera that held still while the objects were placed follows the selection now.
    if (ended) {
        d_.Views.InsertionEnded();
    }
    d_.HitTests.SetObjectsHitTest(true);
    d_.HitTests.SetInputPlanesHitTest(false);
    TSmartCursor::Default();
    d_.Scene.Repaint();
}

void TAddObjects::InsertingOnMouseDown(TControl3D* Sender, TShiftState Shift, const TPoint3D& RayPos,
                                       const TPoint3D& RayDir, bool OnSurface) {
    TPlacer* placer = pendingPlacer();
    if (placer == nullptr || !Shift.Left || (placer->SurfacesOnly && !OnSurface)) {
        return;
    }
    placing(*pending_, [&] { placer->Place({Sender, Shift, RayPos, RayDir}); });
}

void TAddObjects::InsertingOnMouseMove(TControl3D* Sender, TShiftState Shift, const TPoint3D& RayPos,
                                       const TPoint3D& RayDir) {
    if (TPlacer* placer = pendingPlacer()) {
        previewed_ = true;
        placer->Preview({Sender, Shift, RayPos, RayDir});
    }
}

void TAddObjects::previewAgain() {
    TViewport3D* view = d_.Scene.Viewport3D1.get();
    // Only a preview the pointer has shown follows it (armed from a menu, the placer waits for the
    // pointer to come over the view), and never while a held button keeps the mouse for a node.
    if (pendingPlacer() == nullptr || !previewed_ || view == nullptr || view->Captured() != nullptr) {
        return;
    }
    const TPointF at = d_.Views.LastMouse();
    view->MouseMove({}, at.X, at.Y);
}

bool TAddObjects::PressesAfterView() const {
    const TPlacer* placer = pendingPlacer();
    return placer != nullptr && placer->PressAfterView;
}

void TAddObjects::RenderOnInputPlane(TContext3D& Context) {
    if (TPlacer* placer = pendingPlacer()) {
        placer->RenderOnInputPlane(Context);
    }
}

// ---------------------------------------------------------------------------------------------------
// What the placers share

void TAddObjects::CheckIfAddingOnInvisibleLayer() {
    TQzLayer* layer = d_.Layers.SelectedLayer;
    if (layer == nullptr || layer->Visible()) {
        return;
    }
    // No is the default: Enter leaves the layer hidden.
    const TModalResult answer = MessageBoxService().MessageDlg(
        "Active Layer is not visible.\r\n\r\nDo you want to do it visible?", TMsgDlgType::mtWarning,
        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo);
    if (answer == TModalResult::mrYes) {
        // As the layer's row shows it: its zones take part in the calculation again.
        d_.Layers.SetLayerVisible();
    }
}

std::optional<TPoint3D> TAddObjects::PointUnderMouse(const TPlacingRay& Ray) const {
    if (Ray.Sender == nullptr) {
        return std::nullopt;
    }
    if (d_.Moving.Magnetic()) {
        TPoint3D hit;
        if (Ray.Sender->RayCastIntersect(Ray.RayPos, Ray.RayDir, hit)) {
            return hit;
        }
        return std::nullopt;
    }
    // The ray meets the plane of the view or nothing: never a point left over from elsewhere.
    const TPoint3D none(NAN, NAN, NAN);
    const TPoint3D p = d_.InputPlanes.RayToInputPlane(Ray.Sender, {Ray.RayPos, 1}, {Ray.RayDir, 0}, none);
    if (std::isnan(p.X)) {
        return std::nullopt;
    }
    return p;
}

} // namespace vendrel
