#pragma once
// The mechanical data dialog of a line array, without a window: its 3D scene (the array seen from its
// front through a 1 degree camera, numbered cabinets, the extent values, the pick points with their
// numbers, the centre of gravity with its plumb line and the motor lines), the memo, the cable settings
// and the choice of motors. The window mirrors these values and forwards the user's actions.
//
// The dialog presents the array's mechanics record and computes nothing of its own. The array is drawn
// a second time inside the dialog's scene (its elements' models follow the array, as the wizard's
// preview does), so no copy of it enters the project and the main scene is never touched: the
// prediction, saves and crash backups meet the project as it was, and closing leaves it so, the two
// cable settings apart, which the user edits here.
//
// Opening follows one order: the array becomes the one in edition, UpdateMechanicsForm, ShowArray,
// then the window shows itself modally (or the report takes the picture) and CloseAndRestoreArray ends
// the view. ShowArray holds the project's summing, measurement and hit-point switches and the editor's
// DisableOnChange while it builds, and gives them back what they held on every path; a failure also
// takes down what was built and is raised again.

#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "editor/mechanics/mechanical_view.h"
#include "editor/mechanics/mechanics_memo.h"

#include "platform/core/typed_number.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vendrel {

class TCabArray;
class TCamera;
class TContext3D;
class TControl3D;
class TAcousticProject;
class TDummy;
class TEditorScene;
class TGrid3D;
class TKindRegistry;
class TPanelSwitching;
class TPhysicalSpace;
class TSceneObjects;
class TText3D;
class TViewport3D;
struct TEditorState;

// What the dialog uses: the project it holds back while it builds, the venue's height, the guard, the
// mechanical view's mode, units and formats, the kinds (the array in edition), the objects' materials,
// the line-array tabs and the scene drawn again.
struct TMechanicalDialogDeps {
    TAcousticProject& Project;
    const TPhysicalSpace& PhysicalSpace;
    TEditorState& State;
    TKindRegistry& Kinds;
    TSceneObjects& Objects;
    TPanelSwitching& PanelSwitching;
    TEditorScene& Scene;
};

// The window's mechanical data dialog. Without one the command shows nothing.
class IMechanicalView {
public:
    virtual ~IMechanicalView() = default;
    // The modal dialog on an array.
    virtual void ShowModal(TCabArray& /*Array*/) {}
    // The values shown changed.
    virtual void Changed() {}
    // Each building step (3 to 13) of ShowArray; it may throw, and the building is taken back.
    virtual void Step(int32_t /*Step*/) {}
};

class TMechanicalDialog {
public:
    explicit TMechanicalDialog(const TMechanicalDialogDeps& Deps);
    ~TMechanicalDialog();
    TMechanicalDialog(const TMechanicalDialog&) = delete;
    TMechanicalDialog& operator=(const TMechanicalDialog&) = delete;

    // "Mechanical Data": the dialog on the line array of the active line-array tab; nothing behind
    // another kind's tab or without one. Enabled while a line array is selected.
    TUIAction ShowMechanicalItem{"Mechanical Data"};
    // The window's dialog.
    TViewSlot<IMechanicalView> Window;

    // ---- The opener's calls ----
    // The cable settings and the motors of the array in edition.
    void UpdateMechanicsForm();
    // How ShowArray builds the view. ShowWarningMsg: the warnings are told in boxes once the view is
    // built; PrintForReport: for a picture of the report (no boxes are shown then either).
    struct TShowArrayOptions {
        bool ShowWarningMsg = true;
        bool PrintForReport = false;
    };
    // Builds the view and the memo for the array in edition.
    void ShowArray(const TShowArrayOptions& How);
    // The memo and the label texts again, from the record as it is; with ShowWarningMsg the memo's
    // warnings are then told in boxes, over the view and the window already showing the new report.
    void ShowReport(bool ShowWarningMsg);
    // Ends the view: labels and the array's drawing freed, MechanicalView off.
    void CloseAndRestoreArray();
    // The whole interactive opening on Array: true when the dialog is to be shown. A failure is
    // told to the user and leaves the editor and the project as they were.
    bool Open(TCabArray& Array);
    // The window starts closing: from now on no handler writes the memo or tells a warning; a cable
    // setting committed as the window goes still reaches the array.
    void FormClosing() { ClosingMechanicsWindow = true; }
    // The window closes: no handler writes the memo any more, then the view ends.
    void FormClose();
    // The window is shown: the flying group, the warning line and the motors follow the array.
    void FormActivate();

    // ---- The cable settings ----
    void CableCheckBoxClick(bool Checked);
    // Commits the cable weight box's text (Enter, leaving the box): an unchanged text commits nothing;
    // a number, kept within 0 to 1000, goes to the array as the box shows it. CableWeightText is then
    // what the box shows: the weight the array has, in "0.00" (also after a text that is not a number).
    // A commit may tell warnings in message boxes.
    void CableWeightExit(const std::string& Text);
    // What the box shows once Text (read as every typed number is) is committed (the commit's
    // CableWeightText), without committing: the box shows it before a commit's messages take the focus.
    std::string CableWeightKeptText(const std::string& Text) const;
    // The widest text the box may show: its upper limit in "0.00".
    std::string CableWeightLimitText() const;
    // Up and Down: the box's value plus Delta, committed; returns the new text of the box.
    std::string CableWeightStep(const std::string& Text, double Delta);
    // The text Up or Down gives the box, without committing it.
    std::string CableWeightStepped(const std::string& Text, double Delta) const;
    // Why the box refuses or limits Text (empty when it takes it as typed).
    std::string CableWeightNote(const std::string& Text) const;

    // ---- The camera ----
    void SetCameraOffsetX(double Value);
    void SetCameraOffsetY(double Value);
    // A left-button drag by (DX, DY) pixels: the scroll bars move by 0.002 a pixel, within their ranges.
    void Drag(float DX, float DY);
    void Wheel(int32_t Delta);
    // For a picture of the view at Width x Height, which nobody can pan: the camera moves across and
    // back, only as far as it takes, until the array and every label shown stand whole in the picture
    // (the extent values beside the array's right side reach past the framing of a wide array).
    void FrameForPicture(float Width, float Height);
    // The window's view has the size Width x Height (the window opens, or is resized or split anew):
    // until the user pans or zooms the view built, the camera moves as for a picture of that size, so
    // the array and its values stand whole in a view as narrow as a small screen leaves it.
    void ViewSized(float Width, float Height);

    // ---- What the window mirrors ----
    TViewport3D& View() { return *FView; }
    TCabArray* Array() const { return FArray; }
    bool ReportMode() const { return FReportMode; }
    bool IsShown() const { return FArray != nullptr; }
    const std::vector<std::string>& MemoLines() const { return FMemo.Lines; }
    // Counts the memo's writings by the report: the memo box is the user's to edit in between.
    uint64_t MemoVersion() const { return FMemoVersion; }
    const TMechanicsMemo& Memo() const { return FMemo; }
    std::string CableWeightText;
    bool CableChecked = false;
    std::string CableUnitText; // "kg (2.20 lbs)"
    bool TwoMotors = false;
    bool FlyingGroupVisible = true;
    std::string WarningText;
    double CameraOffsetX() const { return FOffsetX; }
    double CameraOffsetY() const { return FOffsetY; }
    double CameraDistance() const { return FDistance; }
    // The scroll bars' ranges (horizontal -1 to 2 less its page of 1, vertical -3 to 2 less 0.5).
    static constexpr double kCamXMin = -1.0, kCamXMax = 1.0;
    static constexpr double kCamYMin = -3.0, kCamYMax = 1.5;
    const TBoundingBox& ArrayBounding() const { return FBounds; }
    const TMechanicalMarks& Marks() const { return FMarks; }
    const std::vector<TText3D*>& CabinetNumberLabels() const { return FCabinetLabels; }
    TText3D* TopPointLabel() const { return FTopLabel; }
    TText3D* BottomPointLabel() const { return FBottomLabel; }
    TText3D* FlyPointLabel() const { return FFlyLabel; }
    TText3D* FrontPointLabel() const { return FFrontLabel; }
    // The drawing of the shown array inside the dialog's scene (null while nothing is shown).
    TDummy* ViewContainer() const { return FContainer; }
    TCamera* Camera() const { return FCamera; }

private:
    // The cable weight typed into its box, read as every typed number is.
    TTypedNumber readCableWeight(const std::string& Text) const;
    // The line array in edition (the object in edition of the kind that holds it), or null.
    TCabArray* arrayInEdition() const;
    void step(int32_t Step);
    // A cable setting of the array changed: its mechanics, the warnings and the report follow.
    void cableChanged();
    void buildLabels();
    void freeView();
    // One box per warning of the memo.
    void tellWarnings();
    void updateCamera();
    void render(TContext3D& Context);
    void changed();
    double theta() const;

    TMechanicalDialogDeps deps_;
    std::unique_ptr<TViewport3D> FView;
    TDummy* FDummyY = nullptr;
    TDummy* FDummyX = nullptr;
    TCamera* FCamera = nullptr;
    TDummy* FMechanicalDummy = nullptr;
    TGrid3D* FGrid = nullptr;

    TCabArray* FArray = nullptr;
    bool FReportMode = false;
    bool ClosingMechanicsWindow = false;
    TDummy* FContainer = nullptr;
    TBoundingBox FBounds;
    std::vector<TText3D*> FCabinetLabels;
    TText3D* FTopLabel = nullptr;
    TText3D* FBottomLabel = nullptr;
    TText3D* FFlyLabel = nullptr;
    TText3D* FFrontLabel = nullptr;
    std::vector<TPoint3D> FPickPoints;
    TMechanicalMarksInput FMarksIn;
    TMechanicalMarks FMarks;
    TMechanicsMemo FMemo;
    uint64_t FMemoVersion = 0;
    double FDistance = kMechanicalInitialCameraDistance;
    double FOffsetX = 0.0, FOffsetY = 0.0;
    // The user panned or zoomed the view since it was built: its size no longer moves the camera.
    bool FCameraMoved = false;
};

} // namespace vendrel
