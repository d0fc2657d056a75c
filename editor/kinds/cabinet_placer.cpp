/*
 * Gives a chosen library model to existing loose cabinets, or places new ones by mouse until the
 * insertion ends. A menu choice without a target arms the placer; with one it changes that cabinet
 * and the selected ones at once. While armed, the hover preview and the click take their place
 * from the same calculation, so both agree. The placer keeps the model as an index into the
 * project's detected models and looks it up again at each use, so that index must not change
 * before the previous insertion has been ended.
 */
#include "editor/kinds/cabinet_placer.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/model_registry.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/objects/adding.h"
#include "editor/objects/layers.h"
#include "editor/objects/moving.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/view_cursor.h"
#include "files/library_scan.h"
#include "platform/core/camera.h"
#include "platform/core/mesh.h"
#include "platform/core/numeric.h"
#include "scene/color_helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vendrel {

namespace {

// These helpers take degrees, the unit cabinet turns are kept in, while the matrices need radians:
// 90 becomes about 1.5708.
TMatrix3D rotX(double deg) {
    return TMatrix3D::CreateRotationX(static_cast<float>(deg * kDegToRad));
}
TMatrix3D rotY(double deg) {
    return TMatrix3D::CreateRotationY(static_cast<float>(deg * kDegToRad));
}
TMatrix3D rotZ(double deg) {
    return TMatrix3D::CreateRotationZ(static_cast<float>(deg * kDegToRad));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The model menu's choices for loose cabinets

bool TCabinetKind::ModelChosen(TObject* Target, int32_t ModelTag) {
    if (Target == nullptr) {
        // "Add Cabinets": the model is placed by mouse.
        Placing.Start(ModelTag);
        return true;
    }
    // A target of another kind gives null here, and the false tells the caller that this kind did
    // not handle the choice.
    TCabinet* cabinet = Cast(Target);
    if (cabinet == nullptr) {
        return false;
    }
    // The cabinet whose panel opened the menu, then every selected loose cabinet; the workers stop
    // once for all of them, not once per cabinet.
    const TWorkersPause pause(svc_.Project);
    ChangeCabinetModel(*cabinet, ModelTag);
    // The loop walks a copy of the selection, so it stays valid even if a model change alters the
    // selected list.
    for (TObject* o : std::vector<TObject*>(svc_.Selection.Selected().Raw())) {
        if (TCabinet* selected = Cast(o)) {
            ChangeCabinetModel(*selected, ModelTag);
        }
    }
    return true;
}

void TCabinetKind::ChangeCabinetModel(TCabinet& Cabinet, int32_t ModelTag) {
    // A cabinet that already has this model keeps its chosen preset, placement and horn rotation,
    // which the steps below would reset.
    if (Cabinet.Model() != nullptr && Cabinet.Model()->ModelID() == ModelTag) {
        return;
    }
    TCabModel* m = At(svc_.Project.ModelsDetected()->CabModel(), ModelTag).get();
    const TModel3D* library = nullptr;
    // The imported 3D models are indexed by the same tag as the detected models. Without a
    // library, or with a tag past its end, the pointer stays null and the sizes come from the
    // model's own data.
    if (svc_.Links.Library != nullptr &&
        static_cast<size_t>(ModelTag) < svc_.Links.Library->FModels3DImported.size()) {
        library = svc_.Links.Library->FModels3DImported[static_cast<size_t>(ModelTag)].get();
    }
    Cabinet.SetModel(m);
    if (m->NDSPPresets() >= 1) {
        // Preset numbers start at 1, the list at 0. With 5 presets a default of 3 takes entry 2,
        // while a default of 0 or 6 falls back to number 1, entry 0.
        const int32_t number =
            m->DefaultPreset() >= 1 && m->DefaultPreset() <= m->NDSPPresets() ? m->DefaultPreset() : 1;
        Cabinet.SetInternalDSPPreset(m->DSPPresets()[static_cast<size_t>(number - 1)]);
    } else {
        Cabinet.SetInternalDSPPreset(nullptr);
    }
    const bool hasMesh = library != nullptr && library->MeshCount() > 0;
    Cabinet.SetWidth(hasMesh ? library->Width() : static_cast<float>(m->Width()));
    Cabinet.SetHeight(hasMesh ? library->Height() : static_cast<float>(m->Height()));
    Cabinet.SetDepth(hasMesh ? library->Depth() : static_cast<float>(m->Depth()));
    Cabinet.SetPlacementType(m->DefaultPlacement());
    Cabinet.SetHornRotationIndex(0);
    AssignLibraryModel(Cabinet, library);
    ApplyModelRules(Cabinet);
    // The change is announced last, once model, preset, size, placement and drawn mesh agree.
    svc_.Objects.ObjectChanged(Cabinet);
}

// ---------------------------------------------------------------------------------------------------
// Placing by mouse

void TCabinetPlacer::Start(int32_t ModelTag) {
    // A pending insertion ends with what it shows before the new model is taken.
    if (svc_.Adding.IsInsertigInViewPort3D()) {
        svc_.Adding.EndInsertionInViewPort3D();
    }
    const TCabModel& m = *At(svc_.Project.ModelsDetected()->CabModel(), ModelTag);
    // The tag is stored before arming because the hint shown by Armed names the model found
    // through it.
    modelTag_ = ModelTag;
    modelName_ = m.ModelName();
    variantName_ = m.VariantName();
    brandName_ = m.Manufacturer();
    svc_.Adding.Arm(kind_);
}

// Null when there are no detected models or the tag is outside their list; callers must check,
// since the list is read afresh each time. The negative test precedes the cast, which would turn
// -1 into a huge index.
TCabModel* TCabinetPlacer::pendingModel() const {
    const TModelsDetected* models = svc_.Project.ModelsDetected();
    const int32_t t = modelTag_;
    if (models == nullptr || t < 0 || static_cast<size_t>(t) >= models->CabModel().size()) {
        return nullptr;
    }
    return models->CabModel()[static_cast<size_t>(t)].get();
}

void TCabinetPlacer::Armed() {
    showHint({});
}

void TCabinetPlacer::Ended() {
    // The preview to hide is found through modelTag_, so the tag must still be that of the
    // insertion being ended; a newer one would leave the old preview on screen.
    if (TModel3D* preview = CabinetLibraryModel(svc_.Links, pendingModel())) {
        preview->SetVisible(false);
    }
    svc_.Scene.InsertMarker->SetVisible(false);
    // The hint goes; the status line tells the selection again.
    svc_.PanelSwitching.ShowSelectionOptionsMenu(0);
}

// Works out where the pending model would stand: at the point under the mouse or, with the
// magnetic rule on and a cabinet under it, against that cabinet with the same turns. Empty when
// there is no model or the ray finds no point.
std::optional<TCabinetPlacer::TPlacement> TCabinetPlacer::placement(const TPlacingRay& Ray) const {
    const TCabModel* m = pendingModel();
    if (m == nullptr) {
        return std::nullopt;
    }
    const std::optional<TPoint3D> hit = svc_.Adding.PointUnderMouse(Ray);
    if (!hit) {
        return std::nullopt;
    }
    TPoint3D origin;
    if (!m->OriginCenters().empty()) {
        // The default origin point is clamped into the list: with three centres, 7 takes the last
        // and -1 the first. A model without centres keeps a zero origin.
        const auto& c = m->OriginCenters()[static_cast<size_t>(std::clamp<int32_t>(
            m->DefaultOriginPoint(), 0, static_cast<int32_t>(m->OriginCenters().size()) - 1))];
        origin = {static_cast<float>(c.X), static_cast<float>(c.Y), static_cast<float>(c.Z)};
    }
    TPoint3D offset;
    TPoint3D position = *hit;
    TPoint3D rotation = svc_.Adding.InsertionRotation();
    const TCabinet* k =
        kind_.Extras().Moving.Magnetic() ? svc_.Selection.FindCabinetOfObject3D(Ray.Sender) : nullptr;
    if (k != nullptr && k->Model() != nullptr) {
        const TCabModel& km = *k->Model();
        const TPoint3D kr = k->RotationAngle();
        // The X turn is read through RotX and not from the rotation angle, because a loose cabinet
        // keeps it on its source pivot.
        const double kx = k->RotX();
        const TPoint3D p = TransformDirection(*hit, rotZ(kr.Z) * rotY(-kr.Y) * rotX(kx));
        const TPoint3D kp = k->Position();
        const float dY = kp.Y - p.Y;
        const float dZ = kp.Z - p.Z;
        const auto mw = static_cast<float>(m->Width()), mh = static_cast<float>(m->Height()),
                   md = static_cast<float>(m->Depth());
        const auto kw = static_cast<float>(km.Width()), kh = static_cast<float>(km.Height()),
                   kd = static_cast<float>(km.Depth());
        const bool defaultPlacement = k->PlacementType() == km.DefaultPlacement();
        // s is the neighbour's extent along Y and t along Z. Outside its default placement height
        // and depth trade places: a model 0.6 high and 0.4 deep then counts as 0.4 along Y and 0.6
        // along Z.
        const float s = defaultPlacement ? kh : kd;
        const float t = defaultPlacement ? kd : kh;
        TPoint3D a;
        // The larger distance picks the side: Y stacks the cabinets, Z sets them one behind the
        // other, and a tie goes to Z. Half the sum of both extents makes the faces touch: heights
        // 0.4 and 0.6 give an offset of 0.5, negative when the mouse is on the lower Y side. The X
        // term lines up the faces on the positive X side: widths 0.5 and 0.7 shift by 0.1.
        if (std::fabs(dY) > std::fabs(dZ)) {
            a = {-(mw - kw) / 2, dY > 0 ? -(mh + s) / 2 : (mh + s) / 2, 0};
        } else {
            a = {-(mw - kw) / 2, -(mh - kh) / 2, dZ > 0 ? -(md + t) / 2 : (md + t) / 2};
        }
        // The offset is turned with the neighbour, since it was measured along that cabinet's own
        // axes. The origin is added here because the return takes it off again; with no turns the
        // two cancel.
        offset = TransformDirection(a + origin, rotZ(kr.Z) * rotY(kr.Y) * rotX(kx));
        rotation = {static_cast<float>(kx), kr.Y, kr.Z};
        // Stacking starts from the neighbour's position, so the exact point hit no longer matters
        // beyond choosing the side.
        position = kp;
    }
    return TPlacement{position - origin + offset, rotation};
}

void TCabinetPlacer::Place(const TPlacingRay& Ray) {
    svc_.Adding.SetInsertCursor();
    const std::optional<TPlacement> at = placement(Ray);
    const TCabModel* m = pendingModel();
    // A click that finds no place adds nothing and leaves the insertion armed for the next one.
    if (!at || m == nullptr) {
        return;
    }
    // Selected is left false because the new cabinet is selected alone below, once it exists.
    // Process also keeps its default, the bypass.
    TCabinet* added = kind_.AddNewCabinet({.ModelName = modelName_,
                                           .VariantName = variantName_,
                                           .BrandName = brandName_,
                                           .Position = at->Position,
                                           .Rotation = at->Rotation,
                                           .Placement = m->DefaultPlacement(),
                                           .Active = svc_.Window->IsActive(),
                                           .Layer = svc_.Layers.SelectedLayer,
                                           .Preset = m->DefaultPreset()});
    // A failed addition must not reach the insertion count or replace the hint.
    if (added == nullptr) {
        return;
    }
    svc_.Adding.SelectAlone(added);
    svc_.Adding.CountIncrementalInsertion();
    showHint("Cabinet " + std::to_string(added->NumberID()));
}

// An empty Placed gives the first instructions, otherwise it opens the text, as in "Cabinet 12
// placed." The model's variant follows in brackets when it has one.
void TCabinetPlacer::showHint(const std::string& Placed) {
    const TCabModel* m = pendingModel();
    const std::string model = m == nullptr               ? std::string("the cabinet")
                              : m->VariantName().empty() ? m->ModelName()
                                                         : m->ModelName() + " (" + m->VariantName() + ")";
    const std::string text =
        Placed.empty()
            ? "Click in the view to place " + model + "; every click places another. Esc to finish."
            : Placed + " placed. Click to place another " + model + ", Esc to finish.";
    svc_.PanelSwitching.StatusLabel.SetText(text);
}

// Shows a highlighted cube at the preview when the model would be too small on screen to notice,
// and hides it otherwise. The cube is resized on each call, so it keeps about the same size in
// pixels at any zoom.
void TCabinetPlacer::markSmallPreview(const TPoint3D& Centre, double ModelSize) {
    TCube& mark = *svc_.Scene.InsertMarker;
    const TViewport3D& view = *svc_.Scene.Viewport3D1;
    const TCamera* camera = view.Camera();
    const float w = view.ViewWidth(), h = view.ViewHeight();
    // Pixels per metre at the preview's place: the longest on-screen image of a metre along the axes.
    double pixelsPerMetre = 0;
    TPoint3D at;
    if (camera != nullptr && camera->WorldToScreen(Centre, w, h, at)) {
        for (const TPoint3D& step : {TPoint3D(1, 0, 0), TPoint3D(0, 1, 0), TPoint3D(0, 0, 1)}) {
            TPoint3D s;
            if (camera->WorldToScreen(Centre + step, w, h, s)) {
                // The largest of the three is taken because an axis pointing towards the camera
                // projects to almost nothing.
                pixelsPerMetre = std::max(pixelsPerMetre, std::hypot(double(s.X - at.X), double(s.Y - at.Y)));
            }
        }
    }
    // Zero means no camera or a centre that cannot be projected; leaving here also keeps the
    // division below from dividing by zero. At 4 pixels per metre a 0.5 m model covers 2 pixels,
    // which is what the threshold is compared with.
    if (pixelsPerMetre <= 0 || ModelSize * pixelsPerMetre >= kSmallPreviewPixels) {
        mark.SetVisible(false);
        return;
    }
    const auto edge = static_cast<float>(kPreviewMarkPixels / pixelsPerMetre);
    mark.SetMaterialSource(svc_.Objects.HighLightMaterial.get());
    mark.SetWidth(edge);
    mark.SetHeight(edge);
    mark.SetDepth(edge);
    mark.SetPosition(Centre);
    mark.SetVisible(true);
}

void TCabinetPlacer::Preview(const TPlacingRay& Ray) {
    svc_.Cursor.Set(2);
    const TCabModel* m = pendingModel();
    if (svc_.Links.Library == nullptr || m == nullptr) {
        return;
    }
    // The colour is set on every move so that it follows the selected layer; the small preview's
    // cube shares this material.
    svc_.Objects.HighLightMaterial->SetDiffuse(
        svc_.Layers.SelectedLayer != nullptr ? svc_.Layers.SelectedLayer->Color : TAlphaColors::White);
    TModel3D* preview = CabinetLibraryModel(svc_.Links, m);
    // A model without a 3D model has no preview, yet a click can still place it, as Place does not
    // depend on one.
    if (preview == nullptr) {
        return;
    }
    const std::optional<TPlacement> at = placement(Ray);
    // With no place under the mouse the preview stays where it was last shown.
    if (!at) {
        return;
    }
    // The preview shows exactly what a click would add; it never takes the mouse itself.
    preview->HitTest = false;
    preview->SetAllMaterials(svc_.Objects.HighLightMaterial.get());
    preview->SetPosition(at->Position);
    preview->SetRotationAngle(at->Rotation);
    preview->SetVisible(true);
    // The longest side decides, so a long thin cabinet is not marked as small because of its
    // depth.
    markSmallPreview(at->Position, std::max({m->Width(), m->Height(), m->Depth()}));
}

} // namespace vendrel
