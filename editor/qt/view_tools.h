#pragma once
// The view tools column beside the 3D view: the four views, the mouse modes, framing and tracking,
// the listening-surface and magnetic switches, the insert offsets and the step selectors. The column
// scrolls when the window is too low for it, rather than squeezing its rows into each other.

#include <QFrame>

class QComboBox;
class QEvent;
class QScrollArea;

namespace vendrel {

class TActionTable;
class TAddObjects;
class TKeyCommands;
class TMoving;
class TRenderControl;
class TSelection;
class TViewsCameras;

// What the column's buttons and selectors mirror.
struct TViewToolsDeps {
    TViewsCameras& Views;   // the views, mouse modes, framing and tracking
    TSelection& Selection;  // the edit tools
    TRenderControl& Render; // the listening-surface switch
    TMoving& Moving;        // the magnetic switch
    TAddObjects& Insertion; // the insert offsets
    TKeyCommands& Keys;     // the step selectors
};

class TViewTools : public QFrame {
    Q_OBJECT
public:
    TViewTools(const TViewToolsDeps& Deps, TActionTable& Actions, QWidget* Parent);

    // The "Pos" step selector, whose texts follow the unit system.
    QComboBox* PosStepsCB() const { return posSteps_; }
    // The "Pos" texts of the unit system shown, keeping the chosen step.
    void ShowPosStepTexts(bool Metric);

protected:
    void changeEvent(QEvent* Event) override;

private:
    // As wide as the column's widest row and the scroll bar beside it, which shows in a low window: a
    // caption is never cut, and the column never has to scroll sideways.
    void fitWidth();

    TViewToolsDeps ed_;
    QScrollArea* scroll_ = nullptr;
    QComboBox* posSteps_ = nullptr;
};

} // namespace vendrel
