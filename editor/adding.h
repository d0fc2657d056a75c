#pragma once
// Adding objects, and the one insertion tool that places them with the mouse.
//
// The add routines create an object in the project, put it into a layer, build its drawn objects and
// panel, honour the layer's visibility and lock, and select it when asked; every other part of the
// program creates cabinets and zones through them. The commands choose what to add and where: zones
// and trapezia with fixed default sizes beside the last selected object, a cabinet model from the
// model menu, placed by clicking in the view, and a drawn surface from clicked points.
//
// The insertion tool drives the placer of one kind at a time (placer.h): Arm makes it pending, a
// preview follows the mouse, each left click adds one object, and EndInsertionInViewPort3D, the one
// cancel, ends it (Esc, a right click in the view, and every command that changes the mode, the
// document or the selection call it first). A click whose ray meets no surface inserts nothing.

#include "editor/placer.h"
#include "editor/ui_values.h"
#include "platform/core/geometry3d.h"
#include "platform/core/input.h"
#include "platform/core/planar.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vendrel {

class TEditor;
class TObject;
class TObjectKind;
class TControl3D;
class TContext3D;
class TModel3D;
class TCabinet;
class TMappingZone;
class TCabModel;
class TOrnament;
class TOrnaModel;
class TQzLayer;
enum class TCabPlacement : uint8_t;
enum class TSurfaceType : uint8_t;

// The kinds of default zone, told apart by the Tag of the command that adds them.
enum class TNewZoneKind : int32_t { Rectangle = 0, Trapezium = 1, Picture = 3 };

// Outline points turned into a zone's plane: its begin corner, the bounding rectangle of the outline
// in that plane and whether the winding was reversed.
struct TPolygonPos {
    TPoint3D Begin;
    TRectF Rect;
    bool Reversed = false;
};

// Turns a list of outline points into plane points (rewritten in place, first point first, the winding
// made positive) for a zone of rotation Rotation (degrees); with Creation the points are scene points
// as picked (X, -Z, Y) and are first turned into the plane of the rotation.
TPolygonPos GetPolygonPos(std::vector<TPoint3D>& Points, const TPoint3D& Rotation, bool Creation);

// A new loose cabinet: its model by name, where it stands and how it is set.
struct TNewCabinet {
    std::string ModelName{};
    std::string VariantName{};
    std::string BrandName{};
    TPoint3D Position{};
    TPoint3D Rotation{}; // degrees
    bool Selected = false;
    TCabPlacement Placement{}; // vertical
    int32_t HornRotationIndex = 0;
    bool Active = true;
    bool Locked = false;
    TQzLayer* Layer = nullptr; // not owned; null: no layer
    // 1-based; 0 or out of range gives the model's default.
    int32_t Preset = 0;
    // 0 the bypass process, n the n-th process of the project.
    int32_t Process = 0;
};

class TAddObjects {
public:
    explicit TAddObjects(TEditor& Editor);

    // ---- Commands ----
    TUIAction AddSurfaceButton{"Add"};             // "Add Surface with Corners"
    TUIAction AddTrapeziumButton{"Trapezium"};     // "Add Trapezium"
    TUIAction AddPictureButton{"Pic"};             // "Add Picture Surface": asks for its picture
    TUIAction AddCabinetAction{"Add New Cabinet"}; // "Add Cabinets": the model menu
    TUIAction AddZoneAction{"Add Zone"};           // the scene menu's default zone
    TUIAction DrawSurfaceAction{"Draw Surface"};   // "Draw Surface  Points"
    TUIAction AddMeasurePointAction{"Add Measure Point"};
    // Arms the two-point mode of in-line points (its controls stay hidden).
    TUIAction AddLineMicsAction{"Add Line Mics"};
    // Set by "Add Line Mics": the ruler's second point places in-line points.
    bool IsTwoPointInsertion = false;

    // ---- Insert offsets of objects placed by mouse ----
    TUIRange RotZNB{-360, 360, 0, 1};   // "Cabinet Rotation. Z axis"
    TUIRange RotYNB{-360, 360, 0, 1};   // "Cabinet Rotation. Y axis"
    TUIAction AbsOffRB{"Absolute"};     // "Will apply same values for each Insertion"
    TUIAction AcumOffRB{"Incremental"}; // "Will sum values for next Insertion"
    // The insertion count n of the incremental offsets (the Tag of AcumOffRB): 1 at start and whenever
    // "Absolute" is chosen, one more after each object added with "Incremental" checked.
    int32_t AcumOffTag = 1;
    void AbsOffRBChange();
    // The rotation of the next object from the offset controls: (0, -z n, -y n) degrees.
    TPoint3D InsertionRotation() const;
    // An object was placed by mouse: with "Incremental" the next one turns further.
    void CountIncrementalInsertion();

    // ---- Add routines ----
    // Null when the model is not in the library (its message is shown).
    TCabinet* AddNewCabinet(const TNewCabinet& New);
    TMappingZone* AddNewMappingZone(const std::string& Name, const TPoint3D& Position,
                                    const TPoint3D& Rotation, float Width, float Depth, float Height,
                                    bool Selected, TSurfaceType Type, bool Active, TQzLayer* Layer,
                                    const std::vector<TPoint3D>& SurfacePnts);
    // Null when the model is not in the library (its message is shown).
    TOrnament* AddNewOrnament(const std::string& Name, const std::string& ModelName, const TPoint3D& Position,
                              const TPoint3D& Rotation, bool Selected, TQzLayer* Layer, float Width,
                              float Depth, float Height, bool Visible);
    // A default zone of the kind, beside the last selected object, selected alone.
    TMappingZone* AddNewZoneButtonClick(TNewZoneKind Kind);
    TPoint3D DefaultZoneInsertPosition() const;
    // Where a new cluster or steered column goes: beside the last selected object, else beside the
    // last cluster but one, else the origin.
    TPoint3D DefaultClusterInsertPosition() const;
    // The library 3D models of a cabinet model and of an ornament model (null when it has none).
    TModel3D* CabinetLibraryModel(const TCabModel* Model) const;
    TModel3D* OrnamentLibraryModel(const TOrnaModel* Model) const;

    // ---- The model menu ----
    // Opens the model menu at the mouse for Target: the kind of the target takes the choice (a loose
    // cabinet or a cluster changes its model, the cluster kind's NewClusterTarget makes a new cluster;
    // null inserts a cabinet by mouse).
    void AddCabinetActionExecute();
    void PopupModelsFor(TObject* Target);
    // A model of the menu was chosen (ModelTag: its index in the project's detected models).
    void ModelMenuItemClick(int32_t ModelTag);
    TObject* PopupModelsTarget = nullptr; // not owned; emptied by every choice

    // ---- The insertion tool ----
    // Ends the pending insertion, if any, and makes the placer of Kind pending.
    void Arm(TObjectKind& Kind);
    // The kind whose placer is pending (null: none).
    TObjectKind* Pending() const { return pending_; }
    // True while an object of kind K waits to be placed.
    template <typename K> bool IsPlacing() const { return dynamic_cast<const K*>(pending_) != nullptr; }
    bool IsInsertigInViewPort3D() const { return pending_ != nullptr; }
    // The one cancel: the pending placer ends (its preview hidden, a drawn outline finished), the view's
    // cursor and input planes come back.
    void EndInsertionInViewPort3D();
    // A press or a move over an object or an input plane, with the drawn object under the mouse as
    // Sender, goes to the pending placer. OnSurface: the press is on a surface (an input plane, a zone,
    // an ornament); placers of surfaces only ignore the others.
    void InsertingOnMouseDown(TControl3D* Sender, TShiftState Shift, const TPoint3D& RayPos,
                              const TPoint3D& RayDir, bool OnSurface);
    void InsertingOnMouseMove(TControl3D* Sender, TShiftState Shift, const TPoint3D& RayPos,
                              const TPoint3D& RayDir);
    // The pending placer presses on an input plane after the view's own press.
    bool PressesAfterView() const;
    // Draws the pending placer's marks on an input plane.
    void RenderOnInputPlane(TContext3D& Context);

    // The commands that arm the placers of their kinds, each naming its kind as a menu row does.
    // Arms the drawing of a surface point by point.
    void DrawSurfaceActionExecute();
    // Arms the insertion of measurement points: every click on a surface places one.
    void AddMeasurePointActionExecute();
    // Arms the insertion of ornaments of the model by mouse (a choice in the library picker).
    void ArmOrnamentInsertion(const std::string& ModelName);
    // The library picker of ornaments comes to the front (set by the window).
    std::function<void()> OnBringOrnamentPickerToFront;

    // ---- What the placers share ----
    // Offers to make a hidden active layer visible before something is put into it.
    void CheckIfAddingOnInvisibleLayer();
    // The point under the mouse on the ray's object (magnetic snapping) or on the input plane of the
    // view; nothing when the ray meets neither.
    std::optional<TPoint3D> PointUnderMouse(const TPlacingRay& Ray) const;
    void SetInsertCursor();
    // The object becomes the only one selected.
    void SelectAlone(TObject* Obj);

    // The message of a drawn outline without area.
    static constexpr const char* kNoAreaMessage =
        "The drawn points do not enclose an area.\r\n\r\nPick at least three points that do not lie on "
        "one line.";

    bool IsAddingNewZoneButtonClick = false;

private:
    TPlacer* pendingPlacer() const;

    TEditor& ed_;
    TObjectKind* pending_ = nullptr; // not owned
};

} // namespace vendrel
