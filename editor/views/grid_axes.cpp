/*
 * Keeps the venue's grids, axis-number labels, axis lines and mouse overlays in step with the
 * venue size, the zoom and the view. A new dimension goes into the physical space first, then its
 * label row is rebuilt, the grids are resized and the cameras fitted. A zoom change picks the
 * spacing, rescales the labels and resizes the ruler. These paths share the figures in fig_ and
 * the three label rows; ScaleAxisNumbers stores the zoom factor that UpdateRulerWidth reads, so it
 * has to run first.
 */
#include "editor/views/grid_axes.h"

#include "acoustics/mapping_zone.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/views/editor_scene.h"
#include "editor/views/views_cameras.h"
#include "platform/core/context3d.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/numeric.h"
#include "scene/extruded_shape.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// Opacity of both grids while the floor item is unchecked; their visibility flag is not touched
// here.
constexpr float kHiddenGridOpacity = 0.01f;

// The solid of a zone (the first child of the first child of its drawn object), or null.
TQzExtrudedShape3D* zoneSolid(const TMappingZone& zone) {
    // A zone may have no drawn object yet, or one without children, so each level is tested before
    // its first child is taken.
    const TControl3D* outer = zone.GraphicalObject;
    if (outer == nullptr || outer->ChildrenCount() == 0) {
        return nullptr;
    }
    const TControl3D* inner = outer->Children(0);
    if (inner->ChildrenCount() == 0) {
        return nullptr;
    }
    // The cast gives null when the innermost child is of another type, so callers need just one
    // null test.
    return dynamic_cast<TQzExtrudedShape3D*>(inner->Children(0));
}

} // namespace

// Sets the five view options to checked before their handlers are attached. The handlers capture
// this, so the object has to stay at its address while the actions can fire.
TGridAxes::TGridAxes(const TGridAxesDeps& Deps) : ed_(Deps) {
    for (TUIAction* item :
         {&ShowThrowItem, &ShowCoverageItem, &ShowFloorItem, &ShowZoneEdgesItem, &ShowAxisNumbersItem}) {
        item->Checkable = true;
        item->AutoCheck = true;
        item->SetChecked(true);
    }
    ShowThrowItem.OnExecute = [this] { ShowThrowItemClick(); };
    // Coverage shares the throw handler, since both options need nothing but a repaint.
    ShowCoverageItem.OnExecute = [this] { ShowThrowItemClick(); };
    ShowFloorItem.OnExecute = [this] { ShowFloorItemClick(); };
    ShowZoneEdgesItem.OnExecute = [this] { ShowZoneEdgesItemClick(); };
    ShowAxisNumbersItem.OnExecute = [this] { ShowAxisNumbersItemClick(); };
    ElevDegreeNB.OnChange = [this] { ElevDegreeNBChange(); };
}

void TGridAxes::SetTxtGridSpaceMeters(int32_t Value) {
    // An unchanged spacing returns before any label is touched. Code that rebuilds a row must
    // therefore call UpdateAxisNumberVisibility itself, as the DrawVenue methods do.
    if (Value == FTextGridSpaceMeters) {
        return;
    }
    FTextGridSpaceMeters = Value;
    TEditorScene& sc = ed_.Scene;
    UpdateAxisNumberVisibility(TextVenueLengths, sc.TextsLengthDummy);
    UpdateAxisNumberVisibility(TextVenueWidths, sc.TextsWidthDummy);
    UpdateAxisNumberVisibility(TextVenueHeights, sc.TextsHeightDummy);
}

// ---------------------------------------------------------------------------------------------------
// Venue dimensions

void TGridAxes::freeRow(std::vector<TText3D*>& Row) {
    // Each pointer leaves the row right after its label is deleted, so the row ends empty and
    // holds no dangling pointers.
    while (!Row.empty()) {
        delete Row.back();
        Row.pop_back();
    }
}

void TGridAxes::rebuildRow(std::vector<TText3D*>& Row, TDummy* Owner, int32_t Dimension) {
    // Counts one label per 10 m step plus label 0, with halves rounded to the even number: 44 m
    // gives labels 0 to 4, 45 m also 0 to 4 (4.5 becomes 4), and 55 m gives 0 to 6 (5.5 becomes
    // 6).
    const auto n = RoundHalfEven<int32_t>(double(Dimension) / fig_.CreateTextGridSpaceMeters) + 1;
    CreateAxisNumbers(Row, n - 1, Owner);
}

void TGridAxes::RecalculateVenueLength(int32_t Value) {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    // Compared with the stored dimension, so a repeated value costs no rebuild and leaves the
    // cameras where they are.
    if (Value == m.VenueLength()) {
        return;
    }
    freeRow(TextVenueLengths);
    // The new length has to be stored before the row is rebuilt and drawn, because DrawVenueLength
    // takes it from the physical space and not from Value.
    m.SetVenueLength(Value);
    rebuildRow(TextVenueLengths, ed_.Scene.TextsLengthDummy, m.VenueLength());
    DrawVenueLength();
    TEditorScene& sc = ed_.Scene;
    for (TCamera* camera : {sc.CameraTop, sc.CameraSide, sc.CameraFront, sc.Camera3D}) {
        ed_.Views.FitCameraToVenue(camera);
    }
}

void TGridAxes::RecalculateVenueHeight(int32_t Value) {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    if (Value == m.VenueHeightVer()) {
        return;
    }
    freeRow(TextVenueHeights);
    // Stored between freeing and rebuilding the row; DrawVenueHeight reads the height back from
    // the physical space.
    m.SetVenueHeightVer(Value);
    rebuildRow(TextVenueHeights, ed_.Scene.TextsHeightDummy, m.VenueHeightVer());
    DrawVenueHeight();
    TEditorScene& sc = ed_.Scene;
    for (TCamera* camera : {sc.CameraTop, sc.CameraSide, sc.CameraFront, sc.Camera3D}) {
        ed_.Views.FitCameraToVenue(camera);
    }
}

void TGridAxes::RecalculateVenueWidth(int32_t Value) {
    TPhysicalSpace& m = ed_.PhysicalSpace;
    if (Value == m.VenueWidthHor()) {
        return;
    }
    freeRow(TextVenueWidths);
    // As with the other dimensions, the store comes before DrawVenueWidth, which reads the width
    // back.
    m.SetVenueWidthHor(Value);
    rebuildRow(TextVenueWidths, ed_.Scene.TextsWidthDummy, m.VenueWidthHor());
    DrawVenueWidth();
    TEditorScene& sc = ed_.Scene;
    for (TCamera* camera : {sc.CameraTop, sc.CameraSide, sc.CameraFront, sc.Camera3D}) {
        ed_.Views.FitCameraToVenue(camera);
    }
}

void TGridAxes::DrawVenueLength() {
    TEditorScene& sc = ed_.Scene;
    const auto length = static_cast<float>(ed_.PhysicalSpace.VenueLength());
    sc.Grid3DHoriz->SetWidth(length);
    sc.Grid3DVert->SetWidth(10 * length);
    sc.Grid3DHoriz->SetPositionX(0);
    sc.Grid3DVert->SetPositionX(0);
    DrawGrid();
    // Runs after DrawGrid and sets the grid frequency again, as the zoom may call for another
    // spacing than the one DrawGrid has just used.
    UpdateGridSpacing();
    // Needed although UpdateGridSpacing can do the same: that path stops when the spacing is
    // unchanged, and a freshly built row would then show every label instead of every fifth at 50
    // m.
    UpdateAxisNumberVisibility(TextVenueLengths, sc.TextsLengthDummy);
    UpdateAxisNumberVisibility(TextVenueWidths, sc.TextsWidthDummy);
    UpdateAxisNumberVisibility(TextVenueHeights, sc.TextsHeightDummy);
}

void TGridAxes::DrawVenueHeight() {
    TEditorScene& sc = ed_.Scene;
    sc.Grid3DVert->SetHeight(10 * static_cast<float>(ed_.PhysicalSpace.VenueHeightVer()));
    // Rebuilt labels have no zoom scale yet. This gives them one and also refreshes coefMultZoom,
    // which the next call uses for the ruler.
    ScaleAxisNumbers(TextVenueHeights, sc.TextsHeightDummy);
    UpdateRulerWidth();
    ed_.Views.UpdateCameraScrollRanges();
    ed_.Views.SyncCameraControls(sc.CameraSide);
    DrawGrid();
    UpdateGridSpacing();
    UpdateAxisNumberVisibility(TextVenueLengths, sc.TextsLengthDummy);
    UpdateAxisNumberVisibility(TextVenueWidths, sc.TextsWidthDummy);
    UpdateAxisNumberVisibility(TextVenueHeights, sc.TextsHeightDummy);
}

void TGridAxes::DrawVenueWidth() {
    TEditorScene& sc = ed_.Scene;
    // The floor grid lies flat, so its own height spans the venue's width.
    sc.Grid3DHoriz->SetHeight(static_cast<float>(ed_.PhysicalSpace.VenueWidthHor()));
    // Has to precede UpdateRulerWidth, for it stores the zoom factor the ruler width is computed
    // from.
    ScaleAxisNumbers(TextVenueWidths, sc.TextsWidthDummy);
    UpdateRulerWidth();
    ed_.Views.UpdateCameraScrollRanges();
    ed_.Views.SyncCameraControls(sc.CameraTop);
    DrawGrid();
    UpdateGridSpacing();
    UpdateAxisNumberVisibility(TextVenueLengths, sc.TextsLengthDummy);
    UpdateAxisNumberVisibility(TextVenueWidths, sc.TextsWidthDummy);
    UpdateAxisNumberVisibility(TextVenueHeights, sc.TextsHeightDummy);
}

// ---------------------------------------------------------------------------------------------------
// Labels and grids

void TGridAxes::CreateAxisNumbers(std::vector<TText3D*>& Row, int LastIndex, TDummy* Owner) {
    fig_.OffsetGridTextY = 0.3;
    fig_.OffsetGridTextX = 0.3;
    freeRow(Row);
    for (int i = 0; i <= LastIndex; ++i) {
        // The dummy owns the label; the row only points to it.
        auto* label = new TText3D(Owner);
        label->SetParent(Owner);
        label->SetHeight(0.15f);
        label->SetWidth(0.55f);
        label->SetDepth(0);
        label->SetOpacity(0.95f);
        label->FontFamily = "Liberation Sans";
        label->SetFontSize(50);
        label->SetColor(TAlphaColors::White);
        // Labels write no depth, so they do not hide what is drawn after them, and the settings
        // below keep them out of mouse and focus handling.
        label->ZWrite = false;
        label->HitTest = false;
        label->AutoCapture = false;
        label->CanFocus = false;
        label->SetVisible(ShowAxisNumbersItem.Checked());
        Row.push_back(label);
    }
}

// Maps a label's index to its signed distance in steps. With six labels h is 3: indexes 1, 2, 3
// give 1, 2, 3 and indexes 4, 5 give -1, -2. With five labels h is 2 and both sides get two. The
// height row has one side, so its index is the step.
int32_t TGridAxes::LabelSteps(const std::vector<TText3D*>& Row, const TDummy* Owner, int Index) const {
    if (Owner == ed_.Scene.TextsHeightDummy || Index == 0) {
        return Index;
    }
    // Length and width rows: labels 1..h run up from the origin, h+1.. run down from it.
    const int h = static_cast<int>(Row.size()) / 2;
    return Index <= h ? Index : -(Index - h);
}

void TGridAxes::UpdateAxisNumberVisibility(const std::vector<TText3D*>& Row, const TDummy* Owner) {
    // With the option off the labels keep their flags, and ShowAxisNumbersItemClick hides the rows
    // through their dummies. A spacing of 0 means that none has been chosen yet.
    if (!ShowAxisNumbersItem.Checked() || Row.empty() || FTextGridSpaceMeters == 0) {
        return;
    }
    // Labels exist for every 10 m, so a spacing of 50 gives k = 5 and a spacing of 10 gives k = 1.
    const auto k = RoundHalfEven<int32_t>(double(FTextGridSpaceMeters) / fig_.CreateTextGridSpaceMeters);
    Row[0]->SetVisible(true);
    for (int i = 1; i < static_cast<int>(Row.size()); ++i) {
        // Testing the step and not the index keeps both sides alike: at k = 5, steps 5 and -5 stay
        // (50 m and -50 m) and step 6 is hidden. With k at 1 or below the remainder is not
        // computed, which also avoids dividing by zero.
        Row[static_cast<size_t>(i)]->SetVisible(k <= 1 || LabelSteps(Row, Owner, i) % k == 0);
    }
}

void TGridAxes::UpdateGridSpacing() {
    int32_t spacing = fig_.CreateTextGridSpaceMeters;
    // The limits are exclusive: a zoom of exactly 150 still gives 10, and 151 gives 50.
    if (ed_.Views.ZoomOut() > 150) {
        spacing = 50;
    } else if (ed_.Views.ZoomOut() > 10) {
        spacing = 10;
    }
    SetTxtGridSpaceMeters(spacing);
    // Five grid cells fit between two shown labels: spacing 10 gives 2, spacing 50 gives 10.
    fig_.GridSpaceingMeters = spacing / 5.0;
    ed_.Scene.Grid3DHoriz->SetFrequency(static_cast<float>(fig_.GridSpaceingMeters));
    ed_.Scene.Grid3DVert->SetFrequency(static_cast<float>(fig_.GridSpaceingMeters));
}

// Refreshes the grids' look, then the texts and places of the labels. It uses the spacing figure
// already stored, so a zoom change needs UpdateGridSpacing as well.
void TGridAxes::DrawGrid() {
    TEditorState& st = ed_.State;
    TEditorScene& sc = ed_.Scene;
    const float opacity = ShowFloorItem.Checked() ? static_cast<float>(opacity_) : kHiddenGridOpacity;
    sc.Grid3DHoriz->SetOpacity(opacity);
    sc.Grid3DVert->SetOpacity(opacity);
    sc.Grid3DHoriz->SetFrequency(static_cast<float>(fig_.GridSpaceingMeters));
    sc.Grid3DVert->SetFrequency(static_cast<float>(fig_.GridSpaceingMeters));

    const double S = fig_.CreateTextGridSpaceMeters;
    // A small zoom-dependent shift of the labels: 1 at zoom 0, below 0.0001 from zoom 10 on.
    const double e = std::exp(-ed_.Views.ZoomOut());
    const double U = st.Units.LengthUnits;
    const TFormatSettings fmt;
    const auto text = [&](double v) { return FormatFloatPattern("0", v, fmt); };
    const auto writeTexts = [&](std::vector<TText3D*>& row, const TDummy* owner) {
        // Label 0 stands at the origin and gets neither text nor offset, so this loop and the
        // layout loops start at 1.
        for (size_t i = 1; i < row.size(); ++i) {
            // The text is the signed distance in metres times the unit factor, without decimals:
            // step -3 with a factor of 1 reads -30.
            row[i]->SetText(text(LabelSteps(row, owner, static_cast<int>(i)) * S * U));
        }
    };
    const auto layoutAlong = [&](std::vector<TText3D*>& row, bool height) {
        const int n = static_cast<int>(row.size());
        const int h = n / 2;
        const auto x = static_cast<float>(-fig_.OffsetGridTextX + e / 20);
        if (height) {
            for (int i = 1; i < n; ++i) {
                // The scene's Y axis points down, so a label i steps up has a negative Y.
                row[static_cast<size_t>(i)]->SetPosition({x, static_cast<float>(-i * S), 0});
            }
            return;
        }
        for (int i = 1; i <= h; ++i) {
            row[static_cast<size_t>(i)]->SetPosition({x, static_cast<float>(-i * S), 0});
            // An even number of labels leaves one side a label short: with n = 6 and h = 3, i = 3
            // would reach index 6, past the end.
            if (h + i < n) {
                row[static_cast<size_t>(h + i)]->SetPosition({x, static_cast<float>(i * S), 0});
            }
        }
    };
    const auto layoutLength = [&] {
        auto& row = TextVenueLengths;
        const int n = static_cast<int>(row.size());
        const int h = n / 2;
        const auto y = static_cast<float>(fig_.OffsetGridTextY - e / 30);
        for (int i = 1; i <= h; ++i) {
            row[static_cast<size_t>(i)]->SetPosition({static_cast<float>(i * S), y, 0});
            if (h + i < n) {
                row[static_cast<size_t>(h + i)]->SetPosition({static_cast<float>(-i * S), y, 0});
            }
        }
    };

    // Every row reads the current unit and its own dimensions, whichever rows this view lays out: a
    // switch to another view places its rows but writes no text, and a rebuilt row starts blank.
    writeTexts(TextVenueLengths, sc.TextsLengthDummy);
    writeTexts(TextVenueHeights, sc.TextsHeightDummy);
    writeTexts(TextVenueWidths, sc.TextsWidthDummy);
    // The front view lays out no row here; its labels get their places from placeBesideAxis below.
    switch (ed_.Project.ViewType()) {
    case TViewType::qzaThreeDView:
        layoutLength();
        layoutAlong(TextVenueHeights, true);
        layoutAlong(TextVenueWidths, false);
        break;
    case TViewType::qzaSideView:
        layoutLength();
        layoutAlong(TextVenueHeights, true);
        break;
    case TViewType::qzaTopView:
        layoutLength();
        layoutAlong(TextVenueWidths, false);
        break;
    case TViewType::qzaFrontView:
        break;
    }
    // Computes the final position of labels 1 and up in all three rows, including those the switch
    // left out, from the label's scale and the current view.
    placeBesideAxis(TextVenueLengths, sc.TextsLengthDummy);
    placeBesideAxis(TextVenueWidths, sc.TextsWidthDummy);
    placeBesideAxis(TextVenueHeights, sc.TextsHeightDummy);
}

void TGridAxes::ScaleAxisNumbers(const std::vector<TText3D*>& Row, const TDummy* Owner) {
    fig_.coefMultZoom = static_cast<float>(ed_.Views.ZoomOut() / 700);
    // The factor 70 undoes most of the division by 700, so the scale is a tenth of the zoom but at
    // least 2: zoom 300 gives 30, and zoom 20 or less gives 2.
    const float s = std::max(fig_.coefMultZoom * 70, 2.0f);
    for (TText3D* label : Row) {
        label->SetScale({s, s, s});
    }
    // The distance from the line depends on the scale, so labels have to be placed again after
    // every rescaling.
    placeBesideAxis(Row, Owner);
}

void TGridAxes::placeBesideAxis(const std::vector<TText3D*>& Row, const TDummy* Owner) {
    const double e = std::exp(-ed_.Views.ZoomOut());
    const double S = fig_.CreateTextGridSpaceMeters;
    // Between the line and the label's near edge, per unit of scale: a label's height, so that the
    // smallest font drawn, which may overfill a small label, still clears the line.
    constexpr double kGap = 0.15;
    const bool length = Owner == ed_.Scene.TextsLengthDummy;
    // The front view looks along X, where the other views move the width and height labels off their
    // lines: there the width labels step down from the floor line and the height labels aside.
    const bool front = ed_.Project.ViewType() == TViewType::qzaFrontView && !length;
    TPoint3D away = length ? TPoint3D(0, 1, 0) : TPoint3D(-1, 0, 0);
    if (front) {
        const TPoint3D scene = Owner == ed_.Scene.TextsWidthDummy ? TPoint3D(0, 1, 0) : TPoint3D(0, 0, -1);
        // The dummy may itself be turned, so the scene direction is converted to its local axes,
        // in which label positions are given. The dummy's rotation must therefore be set before
        // this method runs.
        away = Owner->AbsoluteToLocalDirection(scene).Normalize();
    }
    // Selects which side of the label lies across the line: its height when it is moved up or down
    // from a level line, its width when it is moved sideways.
    const bool acrossHeight = length || (front && Owner == ed_.Scene.TextsWidthDummy);
    for (size_t i = 1; i < Row.size(); ++i) {
        TText3D& label = *Row[i];
        const double s = label.Scale().X;
        const double steps = LabelSteps(Row, Owner, static_cast<int>(i));
        // Width and height rows run along their dummy's local Y, where positive steps have
        // negative coordinates; the length row runs along X.
        const TPoint3D onLine = length ? TPoint3D(static_cast<float>(steps * S), 0, 0)
                                       : TPoint3D(0, static_cast<float>(-steps * S), 0);
        const double half = acrossHeight ? label.Height() / 2 : label.Width() / 2;
        const double base = length ? fig_.OffsetGridTextY : fig_.OffsetGridTextX;
        // The larger of the fixed offset and the scaled label extent wins. At scale 2 a length
        // label (height 0.15) needs (0.075 + 0.15) * 2 = 0.45, more than 0.3; a height label
        // (width 0.55) needs (0.275 + 0.15) * 2 = 0.85. The zoom shift is then taken off.
        const double distance = std::max(base, (half + kGap) * s) - (length ? e / 30 : e / 20);
        label.SetPosition(onLine + away * static_cast<float>(distance));
    }
}

void TGridAxes::UpdateRulerWidth() {
    // A twentieth of the label scale, with its own lower limit: zoom 300 gives 30 * 0.05 = 1.5,
    // and zoom 5 or less gives 0.025. It relies on coefMultZoom being current.
    fig_.RulerWidth = std::max(fig_.coefMultZoom * 70.0, 0.5) * 0.05;
    ed_.Scene.RulerCube->SetHeight(static_cast<float>(fig_.RulerWidth));
    ed_.Scene.RulerCube->SetDepth(static_cast<float>(fig_.RulerWidth));
}

// ---------------------------------------------------------------------------------------------------
// View options

void TGridAxes::ShowAxisNumbersItemClick() {
    TEditorScene& sc = ed_.Scene;
    UpdateAxisNumberVisibility(TextVenueLengths, sc.TextsLengthDummy);
    UpdateAxisNumberVisibility(TextVenueWidths, sc.TextsWidthDummy);
    UpdateAxisNumberVisibility(TextVenueHeights, sc.TextsHeightDummy);
    const bool on = ShowAxisNumbersItem.Checked();
    // Each view gives its labels their own turn below; a row it leaves faces the scene's Z.
    for (std::vector<TText3D*>* row : {&TextVenueLengths, &TextVenueWidths, &TextVenueHeights}) {
        for (TText3D* label : *row) {
            // Clears what an earlier call added. Without this, the half turn at the end would pile
            // up and flip the labels on every second call. X is kept, as not every row has it set
            // below.
            label->SetRotationAngle({label->RotationAngle().X, 0, 0});
        }
    }
    // When setX is false the x argument is ignored and the labels keep their X angle.
    const auto turn = [](std::vector<TText3D*>& row, float x, float y, bool setX) {
        for (size_t i = 1; i < row.size(); ++i) {
            if (setX) {
                row[i]->SetRotationAngleX(x);
            }
            row[i]->SetRotationAngleY(y);
        }
    };
    switch (ed_.Project.ViewType()) {
    case TViewType::qzaSideView:
        // Each view hides the row whose axis it looks along; the 3D view shows all three.
        sc.TextsLengthDummy->SetVisible(on);
        sc.TextsHeightDummy->SetVisible(on);
        sc.TextsWidthDummy->SetVisible(false);
        sc.TextsLengthDummy->SetRotationAngleX(0);
        turn(TextVenueHeights, 0, 0, false);
        break;
    case TViewType::qzaTopView:
        sc.TextsLengthDummy->SetVisible(on);
        sc.TextsHeightDummy->SetVisible(false);
        sc.TextsWidthDummy->SetVisible(on);
        // Tips the length row over to face the camera above; the other views set it back to 0.
        sc.TextsLengthDummy->SetRotationAngleX(270);
        turn(TextVenueWidths, 0, 0, true);
        break;
    case TViewType::qzaThreeDView:
        sc.TextsLengthDummy->SetVisible(on);
        sc.TextsHeightDummy->SetVisible(on);
        sc.TextsWidthDummy->SetVisible(on);
        sc.TextsLengthDummy->SetRotationAngleX(0);
        sc.TextsWidthDummy->SetRotationAngleX(270);
        turn(TextVenueWidths, 0, 0, true);
        turn(TextVenueHeights, 0, 0, false);
        break;
    case TViewType::qzaFrontView:
        sc.TextsLengthDummy->SetVisible(false);
        sc.TextsHeightDummy->SetVisible(on);
        sc.TextsWidthDummy->SetVisible(on);
        sc.TextsLengthDummy->SetRotationAngleX(0);
        // The front view looks along X, so both rows are also turned about Y to face it.
        turn(TextVenueWidths, 90, 270, true);
        turn(TextVenueHeights, 0, 270, false);
        break;
    }
    // Comes after the dummies have been turned, since the front view's offsets are computed from
    // their rotation.
    placeBesideAxis(TextVenueLengths, sc.TextsLengthDummy);
    placeBesideAxis(TextVenueWidths, sc.TextsWidthDummy);
    placeBesideAxis(TextVenueHeights, sc.TextsHeightDummy);
    // A view turned half a turn sees the labels from behind: each turns half a turn about its own axis
    // that lies along the view's turn (the scene's X in the top view, its Y in the side and front
    // views), so that it reads the right way round again. The angles are applied Z first, then Y, then
    // X, and the label's Z turn is 0 here: a half turn about its own Y adds 180 to its Y angle; one about
    // its own X is the half turns about Z and Y together.
    const TViewType view = ed_.Project.ViewType();
    if (!ed_.Views.IsViewTurned(view)) {
        return;
    }
    const TPoint3D axis = view == TViewType::qzaTopView ? TPoint3D(1, 0, 0) : TPoint3D(0, 1, 0);
    for (std::vector<TText3D*>* row : {&TextVenueLengths, &TextVenueWidths, &TextVenueHeights}) {
        for (TText3D* label : *row) {
            // Converted with the label's present rotation, so it has to be read before the new
            // angles are set.
            const TPoint3D along = label->AbsoluteToLocalDirection(axis);
            const TPoint3D r = label->RotationAngle();
            // Compares the axis's share along the label's own Y with that along its own X; the
            // larger one decides which half turn is applied, and a tie goes to Y.
            const bool aboutOwnY = std::abs(along.Y) >= std::abs(along.X);
            label->SetRotationAngle({r.X, r.Y + 180.0f, aboutOwnY ? 0.0f : 180.0f});
        }
    }
}

void TGridAxes::ShowFloorItemClick() {
    TEditorScene& sc = ed_.Scene;
    // SetOpacity just stores its value; the grids take it up here or in the next DrawGrid.
    const float opacity = ShowFloorItem.Checked() ? static_cast<float>(opacity_) : kHiddenGridOpacity;
    sc.Grid3DHoriz->SetOpacity(opacity);
    sc.Grid3DVert->SetOpacity(opacity);
}

void TGridAxes::ShowZoneEdgesItemClick() {
    for (const auto& zone : ed_.Project.MappingZones()) {
        // Zones without a drawn solid are skipped. The flag is set on the solids that exist now,
        // and one repaint after the loop shows them all.
        if (TQzExtrudedShape3D* solid = zoneSolid(*zone)) {
            solid->ShowEdges = ShowZoneEdgesItem.Checked();
        }
    }
    ed_.Scene.Repaint();
}

void TGridAxes::ShowThrowItemClick() {
    // The actions flip their own check marks, so nothing is stored here.
    ed_.Scene.Repaint();
}

// ---------------------------------------------------------------------------------------------------
// Axis lines and overlays

void TGridAxes::LayoutAxis3DRender(TControl3D*, TContext3D& Context) {
    const TViewType view = ed_.Project.ViewType();
    const TPoint3D o{0, 0, 0};
    // Each view leaves out the axis it looks along, which would shrink to a point. Lengths are
    // fixed and do not follow the venue size. The stronger half marks the positive direction of X
    // and Z.
    if (view != TViewType::qzaFrontView) {
        Context.DrawLine(o, {500, 0, 0}, 0.8f, 0xFFFF0000);
        Context.DrawLine(o, {-500, 0, 0}, 0.2f, 0xFFFF0000);
    }
    if (view != TViewType::qzaTopView) {
        // Up is negative Y, so the stronger half of this axis is the one above the floor.
        Context.DrawLine(o, {0, -300, 0}, 0.8f, 0xFF0000FF);
        Context.DrawLine(o, {0, 300, 0}, 0.2f, 0xFF0000FF);
    }
    if (view != TViewType::qzaSideView) {
        Context.DrawLine(o, {0, 0, 100}, 0.8f, 0xFF00FF00);
        Context.DrawLine(o, {0, 0, -100}, 0.2f, 0xFF00FF00);
    }
}

void TGridAxes::LayoutDraw3DRender(TControl3D*, TContext3D& Context) {
    if (ed_.Views.LeftMouseMode() == TLeftMouseMode::lmmSelectArea) {
        const TBoundingBox& b = band_.Bounding;
        const TPoint3D size{b.Width(), b.Height(), b.Depth()};
        Context.DrawCube(b.Center(), size, 0.5f, 0xFF87949F);
        // The second box is the band flattened along the view direction, which gives a bright
        // frame inside the fainter solid outline.
        TPoint3D flat = size;
        switch (ed_.Project.ViewType()) {
        case TViewType::qzaSideView:
        case TViewType::qzaThreeDView:
            flat.Z = 0;
            break;
        case TViewType::qzaTopView:
            flat.Y = 0;
            break;
        case TViewType::qzaFrontView:
            flat.X = 0;
            break;
        }
        Context.DrawCube(b.Center(), flat, 0.9f, 0xFF90EE90);
    }
    if (ed_.Views.LeftMouseMode() == TLeftMouseMode::lmmRuler) {
        const auto w = static_cast<float>(fig_.RulerWidth);
        const TPoint3D edge{w, w, w};
        // The marker under the mouse is drawn before a first point is fixed, so the user sees
        // where it would land.
        Context.FillCube(rulerBar_.RulerPointMove_3D, edge, 1.0f, 0xFFFFFF00);
        if (rulerBar_.IsRulerPoint1Set) {
            const TPoint3D& p = rulerBar_.RulerPoint1_3D;
            const TPoint3D& q = rulerBar_.RulerPointMove_3D;
            Context.FillCube(p, edge, 1.0f, 0xFFFFFF00);
            // Three lines leave the first point, one for each component of the distance. From (0,
            // 0, 0) to (3, -4, 2) they end at (3, 0, 0), (0, -4, 0) and (0, 0, 2), in the colour
            // families of the axes.
            Context.DrawLine(p, {q.X, p.Y, p.Z}, 1.0f, 0xFFFF0000);
            Context.DrawLine(p, {p.X, q.Y, p.Z}, 1.0f, 0xFF0000FF);
            Context.DrawLine(p, {p.X, p.Y, q.Z}, 1.0f, 0xFF008000);
        }
    }
}

void TGridAxes::ElevDegreeNBChange() {
    // Shifts the length row instead of turning it. The sign is reversed because Y points down: a
    // value of 5 raises the row by 5.
    ed_.Scene.TextsLengthDummy->SetPositionY(static_cast<float>(-ElevDegreeNB.Value()));
}

void TGridAxes::ZoomChanged() {
    const TEditorScene& sc = ed_.Scene;
    // The spacing is chosen first, then all rows are rescaled, hidden ones too, so that they fit
    // when a view shows them. The ruler comes last because it uses the zoom factor stored by the
    // scaling.
    UpdateGridSpacing();
    ScaleAxisNumbers(TextVenueLengths, sc.TextsLengthDummy);
    ScaleAxisNumbers(TextVenueHeights, sc.TextsHeightDummy);
    ScaleAxisNumbers(TextVenueWidths, sc.TextsWidthDummy);
    UpdateRulerWidth();
}

} // namespace vendrel
