/*
 * Ties each measurement point to its scene marker, its panel row and its chart series, and keeps
 * the level distribution drawn. Adding a point builds the marker and row first, then the series,
 * and starts the computation last; removal takes the series and row out before the model lets the
 * point go. PlaceMarker turns a point's position into a cone position and MicDragged turns it
 * back, so the two must use the same offset. The event subscriptions and the response handler
 * capture this object.
 */
#include "editor/prediction/measure_points.h"

#include "acoustics/mic_point.h"
#include "acoustics/overlay.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/object_panels.h"
#include "editor/base/units.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/locking.h"
#include "editor/objects/moving.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/prediction/model_only_objects.h"
#include "editor/views/editor_scene.h"
#include "platform/core/material.h"
#include "scene/cone_marker.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

// Responses is built from Chart and NewOverlaysColorID, so both must stay declared before it in
// the class. Distribution keeps references to the selection list and the format settings, not
// copies.
TMeasurePoints::TMeasurePoints(const TMeasurePointsDeps& Deps)
    : Responses(Deps.Project, Chart, NewOverlaysColorID),
      Distribution(Deps.Project, Deps.Selection.Selected(), Deps.State.FormatSettings), deps_(Deps) {
    CreateColors(10, 0.7f, DefaultMicColors);
    markers_ = TViewConnection<IMicMarkers>(Responses.Markers, *this);
    MicSizeNB.OnChange = [this] {
        // SetMicSize stores micSize_ before it writes the box, so a change reported by that write
        // finds equal values and goes no further.
        if (deps_.Project.EventsEnabled() && MicSizeNB.Value() != micSize_) {
            SetMicSize(MicSizeNB.Value());
        }
    };
    SaveOverlayAction.Hint = "Save Selected Overlays";
    // Zones coloured again (a calculation's levels, the map bar's scale, steps or palette): the
    // distribution follows.
    zonesColored_ = deps_.Events.ZonesColored.Subscribe([this] { ShowDistribution(); });
    // An emptied selection: the level distribution is shown again.
    cleared_ = deps_.Events.SelectionCleared.Subscribe([this] { ShowDistribution(); });
    // An opened project: its zones and its band width (the list shows the width the file holds).
    opened_ = deps_.Events.ProjectOpened.Subscribe([this] { ShowDistribution(); });
}

// Members go in reverse order of declaration: the subscriptions and the marker connection before
// Responses, Distribution and Chart, which they refer to.
TMeasurePoints::~TMeasurePoints() = default;

void TMeasurePoints::Shown(TMicPoint& Mic) {
    if (Mic.GraphicalObject != nullptr) {
        Mic.GraphicalObject->SetVisible(Mic.Visible());
    }
    deps_.Scene.Repaint();
}

// A point without a layer depends on its own flag alone; a hidden layer overrides that flag.
bool TMeasurePoints::ShownInLayer(const TQzLayer* Layer, bool Visible) {
    return Visible && (Layer == nullptr || Layer->Visible());
}

void TMeasurePoints::FollowLayer(TMicPoint& Mic, bool LayerVisible) {
    Responses.ShowMic(Mic, LayerVisible);
    deps_.Objects.RefreshPanel(Mic);
}

void TMeasurePoints::ColorChanged(TMicPoint& Mic) {
    ColorMarker(Mic);
    deps_.Objects.RefreshPanel(Mic);
    deps_.Scene.Repaint();
}

// ---------------------------------------------------------------------------------------------------
// Adding and removing

void TMeasurePoints::GiveBackColor(const TMicPoint& Mic) {
    // Adding 9 modulo 10 steps back by one without going below zero: 4 gives 3, and 0 gives 9. The
    // counter moves only if the point still has that preset's colour.
    const auto last = static_cast<uint8_t>((NewMicColorID + 9) % 10);
    if (Mic.Color() == DefaultMicColors[last % DefaultMicColors.size()]) {
        NewMicColorID = last;
    }
}

TMicPoint* TMeasurePoints::AddNewMeasurePoint(const TNewMeasurePoint& New) {
    TAcousticProject& p = deps_.Project;
    TQzLayer* layer = New.Layer;
    TMicPoint* mic = p.AddMeasurePoint(New.Position, New.Color, New.AutoColor, New.Delay_ms);
    mic->SetMyLayer(layer);
    // The preset replaces the colour handed to AddMeasurePoint above, and the counter then
    // advances, wrapping from 9 to 0.
    if (New.NextColor) {
        mic->SetColor(DefaultMicColors[NewMicColorID % DefaultMicColors.size()]);
        NewMicColorID = static_cast<uint8_t>((NewMicColorID + 1) % 10);
    }
    if (!New.Name.empty()) {
        mic->SetName(New.Name);
    }
    mic->SetVisible(ShownInLayer(layer, New.Visible));
    if (layer != nullptr) {
        layer->ObjListInLayer.push_back(mic);
    }
    // Creates the cone that ColorMarker and the visibility step below work on; before this call
    // there is no marker to colour or hide.
    AddInterfaceAndObjectsToMic(*mic);
    deps_.ObjectMouse.SetClicked(mic);
    Responses.AddMicSeries(*mic);
    ColorMarker(*mic);
    if (layer != nullptr) {
        if (mic->GraphicalObject != nullptr) {
            mic->GraphicalObject->SetVisible(mic->Visible());
        }
        mic->SetIsLocked(layer->IsLocked());
        if (mic->IsLocked()) {
            deps_.Locking.Lock(mic);
        }
    }
    // The handler is set before the computation starts, so that a response cannot arrive without a
    // receiver.
    mic->SetOnReceiveMic([this](TMicPoint& Sender) { Responses.MicResponseReceived(Sender); });
    mic->ExecuteMicThread();
    deps_.Scene.Repaint();
    return mic;
}

void TMeasurePoints::AddInterfaceAndObjectsToMic(TMicPoint& Mic) {
    TViewport3D* view = deps_.Scene.Viewport3D1.get();
    auto* cone = new TConeInv(view);
    cone->SetParent(view);
    Mic.GraphicalObject = cone;
    cone->TagObject = &Mic;
    cone->HitTest = true;
    cone->AutoCapture = true;
    cone->CanFocus = true;
    cone->SetMaterialSource(new TLightMaterialSource(cone));
    // A point whose kind is not registered still gets its cone, but no mouse binding and no row.
    TObjectKind* kind = deps_.Kinds.KindOf(&Mic);
    if (kind != nullptr) {
        deps_.ObjectMouse.Bind(*cone, *kind);
        deps_.Objects.AttachPanel(*kind, Mic, "MicFrame" + std::to_string(deps_.Project.UniqueID()), -1,
                                  false);
    }
    PlaceMarker(Mic);
    if (auto* panel = PanelOf<IObjectPanel>(Mic)) {
        panel->UpdateValues();
    }
    if (kind != nullptr) {
        deps_.Objects.SortRows(*kind);
    }
}

void TMeasurePoints::PlaceMarker(TMicPoint& Mic) {
    auto* cone = dynamic_cast<TConeInv*>(Mic.GraphicalObject);
    if (cone == nullptr) {
        return;
    }
    const auto s = static_cast<float>(micSize_);
    cone->SetWidth(0.8f * s);
    cone->SetHeight(1.2f * s);
    cone->SetDepth(0.8f * s);
    const TPoint3D p = Mic.Position();
    // The cone is positioned by its centre, half its height above the point, as Y points down. At
    // size 0.5 the height is 0.6, so a point at Y 0 puts the cone at -0.3. The rotation centre is
    // shifted back by the same 0.3, so turning happens about the point.
    cone->SetPosition({p.X, p.Y - cone->Height() * 0.5f, p.Z});
    Mic.TControl3D::SetRotationCenter({0, cone->Height() * 0.5f, 0});
}

void TMeasurePoints::ColorMarker(TMicPoint& Mic) {
    auto* cone = dynamic_cast<TConeInv*>(Mic.GraphicalObject);
    if (cone == nullptr) {
        return;
    }
    if (auto* material = dynamic_cast<TLightMaterialSource*>(cone->MaterialSource())) {
        material->SetDiffuse(Mic.Color());
        material->SetAmbient(TAlphaColors::Black);
        material->SetSpecular(TAlphaColors::White);
        material->SetShininess(18);
    }
}

void TMeasurePoints::SetMicSize(double Size) {
    // Rounding comes before the limits: 0.26 becomes 0.3, while 0.04 rounds to 0 and is raised to
    // 0.1.
    micSize_ = std::clamp(std::round(Size * 10.0) / 10.0, 0.1, 1.0);
    for (const auto& mic : deps_.Project.Mics()) {
        PlaceMarker(*mic);
    }
    deps_.Scene.MeasCone3D->SetWidth(static_cast<float>(micSize_));
    deps_.Scene.MeasCone3D->SetHeight(static_cast<float>(micSize_));
    deps_.Scene.MeasCone3D->SetDepth(static_cast<float>(micSize_));
    MicSizeNB.SetValue(micSize_);
    deps_.Scene.Repaint();
}

void TMeasurePoints::RemoveMic(TMicPoint* Mic) {
    if (Mic == nullptr) {
        return;
    }
    // Series and panel are looked up through the point, so both go while it still exists.
    Responses.RemoveMicSeries(*Mic);
    deps_.Objects.FreePanel(*Mic);
    deps_.ModelOnly.RemoveMic(Mic);
    // The rows show the points' new numbers.
    deps_.Objects.AfterHold(this, [this] {
        for (const auto& mic : deps_.Project.Mics()) {
            deps_.Objects.RefreshPanel(*mic);
        }
    });
}

void TMeasurePoints::RemoveTickedMics() {
    {
        // The rows left show their new numbers once, after the last removal.
        const TSceneObjects::THold rows(deps_.Objects);
        for (TMicPoint* mic : Responses.TickedMics()) {
            RemoveMic(mic);
        }
    }
    // The hold ended with the block above, so the selection is updated after the rows are
    // released.
    deps_.Selection.UpdateAllSelection();
}

void TMeasurePoints::RemoveTickedOverlays() {
    for (TOverlay* overlay : Responses.TickedOverlays()) {
        Responses.RemoveOverlay(overlay);
    }
}

// ---------------------------------------------------------------------------------------------------
// Drag

void TMeasurePoints::MicDragged(TMicPoint& Mic) {
    const TControl3D* cone = Mic.GraphicalObject;
    if (cone == nullptr) {
        return;
    }
    // In this mode the general move code does all the work, and nothing below runs.
    if (RecalculateOnMouseMove) {
        deps_.Moving.UpdateFramesAfterMove(Mic.IsMovingOBJ3D());
        return;
    }
    // The row shows where the drag is; the point takes that place without a computation, which the
    // release starts.
    const double u = deps_.State.Units.LengthUnits;
    const TPoint3D m = cone->Position();
    const double h = cone->Height() * 0.5;
    const double x = ShownAndReadBack(m.X, u, "0.000");
    // Undoes PlaceMarker's offset and flips the sign, so the row counts height upwards. With a
    // height of 0.6, a cone at Y -1.5 gives 1.2, stored below as -1.2.
    const double y = ShownAndReadBack(-m.Y - h, u, "0.000");
    const double z = ShownAndReadBack(m.Z, u, "0.000");
    TAcousticProject& p = deps_.Project;
    // The flag must enclose SetPosition alone; leaving between the two calls would keep
    // computation switched off for the whole project.
    p.SetDontCalcMICS(true);
    Mic.SetPosition({static_cast<float>(x), static_cast<float>(-y), static_cast<float>(z)});
    p.SetDontCalcMICS(false);
    deps_.Objects.RefreshPanel(Mic);
}

// ---------------------------------------------------------------------------------------------------
// Level distribution

void TMeasurePoints::ShowDistribution() {
    Distribution.ShowDistribution(DistributionStepsdB);
}

// Cheaper than ShowDistribution when nothing went: with three zones counted at the last drawing
// and three now, the chart is left as it is; with two, it is rebuilt.
void TMeasurePoints::DistributionFollowsMaps() {
    Distribution.FollowMaps(DistributionStepsdB);
}

} // namespace vendrel
