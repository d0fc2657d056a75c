#include "editor/kinds/mic_kind.h"

#include "acoustics/mic_point.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/object_panels.h"
#include "editor/base/units.h"
#include "editor/objects/duplication.h"
#include "editor/objects/layers.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "editor/prediction/measure_points.h"
#include "platform/core/context3d.h"

namespace vendrel {

namespace {

TMicPoint& micOf(TQzControl3D& Obj) {
    return static_cast<TMicPoint&>(Obj);
}
const TMicPoint& micOf(const TQzControl3D& Obj) {
    return static_cast<const TMicPoint&>(Obj);
}

} // namespace

TMicKind::TMicKind(const TKindServices& Services, const TExtras& Extras)
    : TKindOf<TMicPoint>(Services, "TMicPoint", " Mics"), Placing(Services, Extras.Points), x_(Extras) {
    Ranks = {6, 6, 6, 6, 6};
    Ranks.Open = 50;
    Ranks.Clear = 20;
    RulerAtPosition = true;
    Placement.Page = TMainPage::FreqRespTabItem;
    Mouse.StopWhilePasting = false;
    Mouse.ClickedOnEveryPress = true;
    Mouse.Popup = TPopupStep::BeforeAreaSelection;
    Mouse.Insertion = TInsertionStep::None;
    Mouse.DragStartOnEveryButton = true;
    Mouse.InsertionOnMove = false;
    Mouse.DragTestsLock = false;
    Mouse.MovingFlagBeforeMove = true;
    AddMeasurePointAction.Hint = "Insert Microphone";
    AddMeasurePointAction.OnExecute = [this] { AddMeasurePointActionExecute(); };
}

TMicPoint* TMicKind::GetMicOfObject3D(const TObject* Drawn) const {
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
    x_.Points.Responses.ShowMic(micOf(Obj), Visible);
    svc_.Objects.RefreshPanel(Obj);
}

void TMicKind::SelectHidden(TQzControl3D& Obj) const {
    // Selected, but its row stays unticked: Remove leaves it.
    Obj.SetIsObjectSelected(true);
}

TBoundingBox TMicKind::Bounds(const TQzControl3D& Obj) const {
    return Obj.GraphicalObject != nullptr ? Obj.GraphicalObject->GlobalBounds() : TBoundingBox{};
}

void TMicKind::Place(TQzControl3D& Obj) {
    x_.Points.PlaceMarker(micOf(Obj));
}

void TMicKind::Appearance(TQzControl3D& Obj) {
    x_.Points.ColorMarker(micOf(Obj));
}

void TMicKind::BeforeButtonStep(TQzControl3D& Obj) {
    ClickedMic = &micOf(Obj);
    if (!x_.Points.ResponseDetached) {
        svc_.PanelSwitching.ShowPage(TMainPage::FreqRespTabItem);
    }
}

TPoint3D TMicKind::DragAnchor(const TQzControl3D&) const {
    return {0, 0, 0};
}

TPoint3D TMicKind::DragDisplacement(const TQzControl3D& Obj, const TPoint3D& Target, const TPoint3D&) const {
    const TControl3D* cone = Obj.GraphicalObject;
    if (cone == nullptr) {
        return {0, 0, 0};
    }
    const TPoint3D m = cone->Position();
    return Target - TPoint3D(m.X, m.Y + 0.5f * cone->Height(), m.Z);
}

bool TMicKind::IsMoving(const TQzControl3D& Obj) const {
    return micOf(Obj).IsMovingOBJ3D();
}

void TMicKind::SetMoving(TQzControl3D& Obj, bool Moving) {
    micOf(Obj).SetIsMovingOBJ3D(Moving);
}

void TMicKind::AfterDragMove(TQzControl3D& Obj) {
    ClickedMic = &micOf(Obj);
    x_.Points.MicDragged(micOf(Obj));
}

void TMicKind::Released(TQzControl3D* Obj) {
    if (Obj != nullptr) {
        ClickedMic = &micOf(*Obj);
    }
}

void TMicKind::Render(TControl3D* Sender, TContext3D& Context) {
    const TMicPoint* mic = GetMicOfObject3D(Sender);
    if (mic == nullptr || !mic->IsObjectSelected() || mic->MyLayer() == nullptr) {
        return;
    }
    Context.DrawCube({0, 0, 0}, {1.01f, 1.01f, 1.01f}, 1.0f, mic->MyLayer()->Color);
}

void TMicKind::WriteBack(TQzControl3D& Obj) {
    TMicPoint& mic = micOf(Obj);
    const TControl3D* cone = mic.GraphicalObject;
    if (cone == nullptr) {
        return;
    }
    // The position as the row shows it ("0.000", the height negated) and reads it back.
    const double u = svc_.State.Units.LengthUnits;
    const TPoint3D m = cone->Position();
    const double h = cone->Height() * 0.5;
    const TPoint3D p(static_cast<float>(ShownAndReadBack(m.X, u, "0.000")),
                     static_cast<float>(-ShownAndReadBack(-m.Y - h, u, "0.000")),
                     static_cast<float>(ShownAndReadBack(m.Z, u, "0.000")));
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
    const TPoint3D a = M.Turned(Obj.Position() - M.Centre + rc);
    Obj.SetPosition(a + M.Offset + M.Centre - rc);
    Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

void TMicKind::Remove(TQzControl3D& Obj) {
    TMicPoint* mic = &micOf(Obj);
    if (ClickedMic == mic) {
        ClickedMic = nullptr;
    }
    x_.Points.RemoveMic(mic);
}

// ---------------------------------------------------------------------------------------------------
// Copies

TQzControl3D* TMicKind::Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) {
    const auto& source = static_cast<const TMicPoint&>(Obj);
    const TPoint3D p = source.Position();
    const TPoint3D c = source.RotationCenter();
    TPoint3D at = p;
    if (!How.InPlace) {
        switch (How.Type) {
        case TDuplicationType::qzaDupXsym:
            at = {p.X, p.Y, -p.Z - 2 * c.Z};
            break;
        case TDuplicationType::qzaDupYsym:
            at = {-p.X - 2 * c.X, p.Y, p.Z};
            break;
        default:
            at = {p.X + How.Offset.X, p.Y - How.Offset.Y, p.Z + How.Offset.Z};
            break;
        }
    }
    // A new point: the next automatic colour and the name the project gives it.
    return x_.Points.AddNewMeasurePoint({.Position = at,
                                         .Color = source.Color(),
                                         .AutoColor = true,
                                         .Delay_ms = source.MicDelay_ms(),
                                         .NextColor = true,
                                         .Layer = svc_.Layers.SelectedLayer});
}

} // namespace vendrel
