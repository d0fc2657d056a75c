#pragma once
// Line arrays (flown or stacked columns of cabinets with their rigging frames and spacers). An array
// is drawn by a container that stands where the array stands and turns as it turns, holding one drawn
// model per element; each model draws its element where the array places it against the array, so a
// splay, a tilt or a re-chained array shows at once, and a drag that moves the container carries the
// whole array along. A press on any element is a press on the array. Its panel fills a tab of the
// line-array page, with one row per cabinet.
//
// The commands of the array's panel that reach beyond the array (adding and removing cabinets, the
// automatic splay, removing the array) are named calls here (ILineArrayCommands).

#include "acoustics/map_sums.h"
#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "editor/kinds/element_containers.h"
#include "editor/mechanics/auto_splay.h"
#include "editor/objects/object_kind.h"

#include <functional>
#include <string>

namespace vendrel {

class TCabArray;
class TDSPProcesses;
class TGridAxes;
class TLocking;
class TMechanicalDialog;
class TCabinet;
class TQzLayer;
class TLeftOut;
struct rPRJCabArray;

// A line array's record, with one item per element (rigging frame, cabinet, spacer) in chain order.
void CabArrayToRecord(const TCabArray& Array, rPRJCabArray& Record);

// What the array panel's buttons start besides the generic follow-ups of IPanelHost.
class ILineArrayCommands {
public:
    virtual ~ILineArrayCommands() = default;
    // One more cabinet of the last cabinet's model (refused beyond the model's maximum).
    virtual void AddAnotherCabinet(TCabArray& Array) = 0;
    // The last cabinet goes (with a rigging frame right above it); nothing on a one-cabinet array.
    virtual void RemoveLastCabinet(TCabArray& Array) = 0;
    // The array's elements changed place (a splay, a direction, the tilt): its drawing and rows follow.
    virtual void ArrayGeometryChanged(TCabArray& Array) = 0;
    // The automatic splay of the array (the panel's own, whichever tab is in front), over the zones of
    // the command.
    virtual void AutoSplay(TCabArray& Array) = 0;
    // The remove button: asks, then removes the array (the panel with it).
    virtual void RemoveArrayAsked(TCabArray& Array) = 0;
    // The name of a new cabinet row: "CabArrayFrame" and the window's running number, which grows.
    virtual std::string NextRowName() = 0;
    // The developer's text report: its button is shown in developer mode only.
    virtual bool ArrayReportShown() const = 0;
    virtual void SaveArrayReport(TCabArray& Array) = 0;
    // The mechanical data of the array; its button is shown only while the window has the dialog.
    virtual bool MechanicalDataShown() const = 0;
    virtual void ShowMechanicalData(TCabArray& Array) = 0;
};

// The window's dialogs of line arrays: the mechanical data dialog and the setup wizard. While no view
// is connected there are neither: the panels show no mechanical data button and "Add Line Array" does
// nothing.
class ILineArrayView {
public:
    virtual ~ILineArrayView() = default;
    // The mechanical data of the array.
    virtual void ShowMechanicalData(TCabArray&) {}
    // The wizard, run modally on the new, empty array: true for OK.
    virtual bool RunWizard(TCabArray&) { return false; }
};

class TLineArrayKind : public TKindOf<TCabArray>, public ILineArrayCommands, private IAutoSplayOwner {
public:
    // The facets the kind reaches besides its services: the locks (an array into a locked layer), the
    // processes (Array Processing), the mechanical dialog (its command's state) and the grid's menu
    // checks (the cabinets' throw and coverage lines).
    struct TExtras {
        TLocking& Locking;
        TDSPProcesses& Processes;
        TMechanicalDialog& Mechanical;
        TGridAxes& Grid;
    };
    TLineArrayKind(const TKindServices& Services, const TExtras& Extras);
    ~TLineArrayKind() override;

    // The design's names of the kind's state.
    bool IsArrayClicked() const { return State.Clicked; }
    int32_t NArraysSelected() const { return State.NSelected; }
    TCabArray* ArrayInEdition() const;

    // "Add Line Array": the wizard builds a new array; inserted on OK (ObjectsAdded), taken out again on
    // Cancel or when it has no cabinet.
    TUIAction SelectLineArrayAction{"Select Line Arrays"}; // the selection becomes the arrays
    // The page's mirror button: the selected arrays duplicated mirrored on the Y axis.
    TUIAction DuplicateArraySymYB{"Duplicate Arrays with Symmetry on Y axis"};
    TUIAction AddLineArrayAction{"Add Line Array"};
    // The flown array of the active tab aimed at the zones, which it puts in edition (the Project menu,
    // the page and the panels).
    TUIAction ArrayAutoSplayAction{"AutoSplay Array in Selection"};
    // The scene menu's item: every selected flown array aimed at the zones; enabled while an array is
    // selected.
    TUIAction AutoSplashMenuItem{"AutoSplay Array in Selection"};
    // The window's mechanical dialog and wizard (the line-array page).
    TViewSlot<ILineArrayView> View;
    TAutoSplay AutoSplayer;

    // Enters the array the project has just appended in its layer, draws it, builds its tab (shown
    // when ShowTab) and its panel with one row per cabinet. EnableCalc: every cabinet is switched on
    // (unless a project is being opened) and the elements take mouse presses.
    void InsertNewArray(TCabArray* theArray, TQzLayer* theLayer, bool EnableCalc, bool ShowTab = true);
    // The drawn elements are made again from the array's element list (after a cabinet came or went);
    // HitTest: they take mouse presses.
    void DrawArrayObjects(TCabArray& Array, bool HitTest = true);
    // Out of the selection and every editor reference, its drawing, tab and panel freed, then the
    // project removes it; the remaining arrays are numbered again and the maps cleared (Kept: a copy
    // that never took part in them is taken back, and they stay as they are).
    void RemoveArray(TCabArray* theArray, TMapSums Sums = TMapSums::Resummed);
    // "Add Line Array": a new array built in the wizard and inserted when the wizard closes with OK.
    // The opening and the way the wizard closed are left as the project's breadcrumb.
    void AddLineArrayWithWizard();
    // An array from its record, moved by Offset, entered in Layer: always added; null when a cabinet
    // model of it is missing (a spacer stands in its place). Its cabinets keep their stored switches;
    // outside a project's open an array over its limits shows its warning box.
    // LeftOut, when given, counts the rigging frames left out for a missing model.
    TCabArray* LoadArray(const rPRJCabArray& Record, const TPoint3D& Offset, TQzLayer* Layer,
                         TLeftOut* LeftOut = nullptr);
    // "Array Processing": every array of the selection gets processes for groups of GroupSize cabinets.
    void CreateProcessesInSelection(int32_t GroupSize);

    // TObjectKind
    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override;
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override;
    TBoundingBox Bounds(const TQzControl3D& Obj) const override;
    void SetSelected(TQzControl3D& Obj, bool Selected) const override;
    void ApplyLayer(TQzControl3D& Obj) override;
    bool SwitchSource(TQzControl3D& Obj, bool On) override;
    void ForEachCabinet(const TQzControl3D& Obj, const std::function<void(TCabinet&)>& Visit) const override;
    // A cabinet of an array is drawn by its own model.
    TCabinet* CabinetOf3D(const TObject* Drawn) const override;
    std::string TabText(const TQzControl3D& Obj) const override;
    void Place(TQzControl3D& Obj) override;
    void Appearance(TQzControl3D& Obj) override;
    void BeforeButtonStep(TQzControl3D& Obj) override;
    bool IsMoving(const TQzControl3D& Obj) const override;
    void SetMoving(TQzControl3D& Obj, bool Moving) override;
    void Render(TControl3D* Sender, TContext3D& Context) override;
    // The cabinets of every array not selected.
    void ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const override;
    void WriteBack(TQzControl3D& Obj) override;
    std::optional<TPoint3D> DropPlace(const TQzControl3D& Obj) const override;
    void MoveBy(TQzControl3D& Obj, const TPoint3D& D) override;
    void MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) override;
    TQzControl3D* Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) override;
    void Remove(TQzControl3D& Obj) override;
    void TakeBack(TQzControl3D& Obj) override;

    // ILineArrayCommands
    void AddAnotherCabinet(TCabArray& Array) override;
    void RemoveLastCabinet(TCabArray& Array) override;
    void ArrayGeometryChanged(TCabArray& Array) override;
    void AutoSplay(TCabArray& Array) override;
    void RemoveArrayAsked(TCabArray& Array) override;
    std::string NextRowName() override;
    // The text report is offered in developer mode.
    bool ArrayReportShown() const override;
    void SaveArrayReport(TCabArray& Array) override;
    bool MechanicalDataShown() const override { return View.Connected(); }
    void ShowMechanicalData(TCabArray& Array) override;

    // TObjectKind
    void SelectionCounted() override;
    // Documents (line_array_records.cpp)
    void SaveToProject(TProjectOut& Out) const override;
    void OpenFromProject(TProjectIn& In) override;
    void SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const override;
    void FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const override;
    void InsertFromSystem(TSystemIn& In) override;

    // ---- What the array's elements imply before its rows fill (the rows only read) ----
    // Every cabinet's splay is one of the choices its row offers (ShowCabinetSplay). Applied when the
    // array gets its panel and whenever its elements changed (added, taken out, splayed, tilted, aimed),
    // before the panel shows them; an array without a panel keeps its splays.
    void ApplyModelRules(TQzControl3D& Obj) override;

private:
    // The splay aims the array whose panel is shown; the aimed array's drawing and panel follow
    // (IAutoSplayOwner).
    TCabArray* ArrayShown() const override;
    void ArrayAimed(TCabArray& Array) override;
    TQzExtrudedShape3D* ZoneSolid(const TMappingZone& Zone) const override;
    void enableAutoSplay();
    // An array flown from one point hangs from the pick point nearest its centre of gravity: after its
    // cabinets came or went, from the one its mechanics now give.
    void hangFromItsPickPoint(TCabArray& Array);
    // The rigging marks of a selected array on the drawing of its rigging frame.
    void renderRiggingMarks(TControl3D* Sender, TContext3D& Context) const;

    TExtras x_;
    // The drawing of the arrays: one container of element models each.
    TElementContainers containers_{*this, svc_};
};

} // namespace vendrel
