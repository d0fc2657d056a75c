/*
 * Fits measurement points into the editor's common handling of objects: finding a point from its
 * cone, selecting, dragging, moving, copying and removing. Most work on the marker, the row and
 * the chart is passed on to x_.Points, while the points themselves are walked through the
 * project's list. Data runs two ways between a point and its cone. After a drag the cone leads,
 * and WriteBack stores in the point the place DropPlace reads from it; in MoveBy and MoveAndRotate
 * the point leads, and Place then brings the cone after it. ClickedMic is shared by the press,
 * drag, release and removal steps.
 */
#include "editor/kinds/mic_kind.h"

#include "acoustics/mic_point.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/object_panels.h"
#include "editor/base/units.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/layers.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "editor/prediction/measure_points.h"
#include "platform/core/context3d.h"

namespace vendrel {

TMicKind::TMicKind(const TKindServices& Services, const TExtras& Extras)
    : TKindOf<TMicPoint>(Services, "TMicPoint", " Mics"), Placing(Services, Extras.Points), x_(Extras) {
    // The whole set is assigned first, as it would otherwise overwrite the two ranks given their
    // own values next.
    Ranks = {6, 6, 6, 6, 6};
    Ranks.Open = 50;
    Ranks.Clear = 20;
    RulerAtPosition = true;
    ChangesMaps = false;
    // Every point keeps its row in the point list whatever is selected, and a point selected leaves the
    // page in front as it is.
    Placement.ShownOnSelection = false;
    Mouse.ClickedOnEveryPress = true;
    Mouse.Popup = TPopupStep::BeforeAreaSelection;
    Mouse.Insertion = TInsertionStep::None;
    Mouse.DragStartOnEveryButton = true;
    Mouse.InsertionOnMove = false;
    Mouse.DragTestsLock = false;
    Mouse.MovingFlagBeforeMove = true;
    AddMeasurePointAction.Hint = "Insert Microphone";
    AddMeasurePointAction.OnExecute = [this] { AddMeasurePointActionExecute(); };
    AddLineMicsAction.Hint = "Insert in-line Microphones";
    AddLineMicsAction.OnExecute = [this] { svc_.Adding.IsTwoPointInsertion = true; };
}

TMicPoint* TMicKind::GetMicOfObject3D(const TObject* Drawn) const {
    // Without this test a null Drawn would match the first point whose GraphicalObject is null,
    // that is, one with no marker.
    if (Drawn == nullptr) {
        return nullptr;
    }
    for (const auto& mic : svc_.Project.Mics()) {
        if (mic->GraphicalObject == Drawn) {
            return mic.get();
        }
    }
    return nullptr;
}

void TMicKind::ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const {
    for (const auto& mic : svc_.Project.Mics()) {
        Visit(*mic);
    }
}

TQzControl3D* TMicKind::ObjectOf3D(const TObject* Drawn) const {
    return GetMicOfObject3D(Drawn);
}

void TMicKind::SetSelected(TQzControl3D& Obj, bool Selected) const {
    Obj.SetIsObjectSelected(Selected);
    // The row's box is the list Remove takes: it follows the selection whether or not a row exists.
    x_.Points.Responses.SetTicked(&Obj, Selected);
    if (auto* panel = PanelOf<IObjectPanel>(Obj)) {
        panel->ShowSelected(Selected);
    }
}

void TMicKind::LayerShown(TQzControl3D& Obj, bool Visible) {
    TObjectKind::LayerShown(Obj, Visible);
    x_.Points.FollowLayer(Of(Obj), Visible);
}

void TMicKind::ApplyLayer(TQzControl3D& Obj) {
    TObjectKind::ApplyLayer(Obj);
    // A point with no layer has no visibility to follow, so its place in the chart is left as it
    // is.
    if (const TQzLayer* layer = Obj.MyLayer()) {
        x_.Points.FollowLayer(Of(Obj), layer->Visible());
    }
}

void TMicKind::SelectFound(TQzControl3D& Obj) const {
    // Selected, but its row stays unticked: Remove, which takes the ticked rows without asking about
    // locks, leaves it.
    Obj.SetIsObjectSelected(true);
}

TBoundingBox TMicKind::Bounds(const TQzControl3D& Obj) const {
    return Obj.GraphicalObject != nullptr ? Obj.GraphicalObject->GlobalBounds() : TBoundingBox{};
}

void TMicKind::Place(TQzControl3D& Obj) {
    x_.Points.PlaceMarker(Of(Obj));
}

void TMicKind::Appearance(TQzControl3D& Obj) {
    x_.Points.ColorMarker(Of(Obj));
}

void TMicKind::BeforeButtonStep(TQzControl3D& Obj) {
    ClickedMic = &Of(Obj);
    // With the response detached, a press leaves the current page in front.
    if (!x_.Points.ResponseDetached) {
        svc_.PanelSwitching.ShowPage(TMainPage::FreqRespTabItem);
    }
}

// The anchor plays no part for points: DragDisplacement ignores it and measures afresh from where
// the cone stands at each call.
TPoint3D TMicKind::DragAnchor(const TQzControl3D&) const {
    return {0, 0, 0};
}

TPoint3D TMicKind::DragDisplacement(const TQzControl3D& Obj, const TPoint3D& Target, const TPoint3D&) const {
    const TControl3D* cone = Obj.GraphicalObject;
    if (cone == nullptr) {
        return {0, 0, 0};
    }
    const TPoint3D m = cone->Position();
    // The point is at the cone's base, and Y grows downwards, so the base is half a height added
    // to the centre. A cone 0.4 high centred at Y 1.0 has its base at 1.2; a target at Y 1.5
    // therefore gives a displacement of 0.3.
    return Target - TPoint3D(m.X, m.Y + 0.5f * cone->Height(), m.Z);
}

bool TMicKind::IsMoving(const TQzControl3D& Obj) const {
    return Of(Obj).IsMovingOBJ3D();
}

void TMicKind::SetMoving(TQzControl3D& Obj, bool Moving) {
    Of(Obj).SetIsMovingOBJ3D(Moving);
}

void TMicKind::AfterDragMove(TQzControl3D& Obj) {
    ClickedMic = &Of(Obj);
    x_.Points.MicDragged(Of(Obj));
}

void TMicKind::Released(TQzControl3D* Obj) {
    // A release over nothing keeps the point noted by the press or the drag.
    if (Obj != nullptr) {
        ClickedMic = &Of(*Obj);
    }
}

void TMicKind::Render(TControl3D* Sender, TContext3D& Context) {
    const TMicPoint* mic = GetMicOfObject3D(Sender);
    // The layer gives the cube its colour, so a selected point without a layer gets no cube.
    if (mic == nullptr || !mic->IsObjectSelected() || mic->MyLayer() == nullptr) {
        return;
    }
    Context.DrawCube({0, 0, 0}, {1.01f, 1.01f, 1.01f}, 1.0f, mic->MyLayer()->Color);
}

std::optional<TPoint3D> TMicKind::DropPlace(const TQzControl3D& Obj) const {
    const TControl3D* cone = Obj.GraphicalObject;
    if (cone == nullptr) {
        return std::nullopt;
    }
    // The position as the row shows it ("0.000", the height negated) and reads it back: the point is
    // at the marker's base, half its height below the cone's centre.
    const double u = svc_.State.Units.LengthUnits;
    const TPoint3D m = cone->Position();
    const double h = cone->Height() * 0.5;
    // With LengthUnits 1, a centre at Y -1.5004 and h 0.1 give a height of 1.4004; it is shown as
    // "1.400" and comes back as Y -1.4. Going through the row's text keeps the stored position
    // equal to what the user reads.
    return TPoint3D(static_cast<float>(ShownAndReadBack(m.X, u, "0.000")),
                    static_cast<float>(-ShownAndReadBack(-m.Y - h, u, "0.000")),
                    static_cast<float>(ShownAndReadBack(m.Z, u, "0.000")));
}

void TMicKind::WriteBack(TQzControl3D& Obj) {
    TMicPoint& mic = Of(Obj);
    const std::optional<TPoint3D> place = DropPlace(mic);
    // No cone means no dropped place, and the point keeps its position.
    if (!place) {
        return;
    }
    const TPoint3D p = *place;
    if (p == mic.Position()) {
        // Written during the drag without a computation: it starts now.
        mic.SetMicState(TCalcState::qzaNeedsCalculate);
    } else {
        mic.SetPosition(p);
    }
    svc_.Objects.RefreshPanel(mic);
}

void TMicKind::MoveBy(TQzControl3D& Obj, const TPoint3D& D) {
    Obj.SetPosition(Obj.Position() + D);
    Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

void TMicKind::MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) {
    const TPoint3D rc = Obj.RotationCenter();
    // The point's rotation centre is added before the turn and taken off after it, so that it is
    // the pivot carried round M.Centre. With rc at zero, a point at X 3 and a centre at X 1, a
    // half turn about Y takes the difference 2 to -2 and the point to X -1, before M.Offset is
    // added.
    const TPoint3D a = M.Turned(Obj.Position() - M.Centre + rc);
    Obj.SetPosition(a + M.Offset + M.Centre - rc);
    Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

void TMicKind::Remove(TQzControl3D& Obj) {
    TMicPoint* mic = &Of(Obj);
    // RemoveMic frees the point's parts, so the pointer is dropped beforehand rather than left to
    // name a removed point.
    if (ClickedMic == mic) {
        ClickedMic = nullptr;
    }
    x_.Points.RemoveMic(mic);
}

void TMicKind::TakeBack(TQzControl3D& Obj) {
    // The colour goes back first, while the point still exists to tell which one it took.
    x_.Points.GiveBackColor(Of(Obj));
    Remove(Obj);
}

// ---------------------------------------------------------------------------------------------------
// Copies

TQzControl3D* TMicKind::Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) {
    // The copy keeps the source's delay but goes into the selected layer, which need not be the
    // source's.
    const TMicPoint& source = Of(Obj);
    const TPoint3D p = source.Position();
    // A height offset raises the point: the scene's Y axis points down.
    const TPoint3D at = p + How.Move(p, source.RotationCenter(), {How.Offset.X, -How.Offset.Y, How.Offset.Z});
    // A new point: the next automatic colour and the name the project gives it.
    return x_.Points.AddNewMeasurePoint({.Position = at,
                                         .Color = source.Color(),
                                         .AutoColor = true,
                                         .Delay_ms = source.MicDelay_ms(),
                                         .NextColor = true,
                                         .Layer = svc_.Layers.SelectedLayer});
}

} // namespace vendrel
