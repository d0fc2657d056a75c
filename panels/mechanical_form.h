#pragma once
// The mechanical data dialog's window ("Mechanical Info"): the memo of the array's mechanics beside its
// 3D view, the motors the array flies with, the cable settings and the array's warning line. It
// mirrors the dialog's logic (editor/mechanics/mechanical_dialog.h) and forwards the user's actions to it.

#include "editor/base/view_connection.h"
#include "editor/mechanics/mechanical_dialog.h"

#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollBar;
class QSplitter;
class QWidget;
class QGroupBox;

namespace vendrel {

class TCabArray;
class TGLView;
class TMechanicalDialog;

// The mechanical dialog's window for the form's whole life: the menu's command and the line-array panels'
// "Show Mechanical Data" button open it.
class TMechanicalForm : public QDialog, public IMechanicalView {
    Q_OBJECT
public:
    // The dialog's logic is not owned and outlives the window.
    explicit TMechanicalForm(TMechanicalDialog& Dialog, QWidget* Parent = nullptr);
    ~TMechanicalForm() override;

    // Opens the dialog modally on Array; nothing when the view cannot be built (the user is told).
    void ShowModalOn(TCabArray& Array);

    // ---- The dialog's view ----
    void ShowModal(TCabArray& Array) override { ShowModalOn(Array); }
    void Changed() override { Refresh(); }
    // Shows the logic's values again.
    void Refresh();

    QPlainTextEdit* Memo() const { return memo_; }
    QRadioButton* OneMotorButton() const { return oneMotor_; }
    QRadioButton* TwoMotorsButton() const { return twoMotors_; }
    QGroupBox* FlyingMotors() const { return flying_; }
    QCheckBox* CableCheckBox() const { return cableCheck_; }
    QLineEdit* CableWeight() const { return cableWeight_; }
    QLabel* CableUnitLabel() const { return cableUnit_; }
    QLabel* WarningLabel() const { return warning_; }
    TGLView* View() const { return view_; }
    QScrollBar* CamXScrollBar() const { return camX_; }
    QScrollBar* CamYScrollBar() const { return camY_; }

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The left column (heading, the notice on the cables, the memo) and the right side (motors and
    // cable, the warning line, the view with its scroll bars), each in the splitter; then what the
    // controls start.
    QWidget* buildMemoColumn(QSplitter& Splitter);
    QWidget* buildViewSide(QSplitter& Splitter);
    void connectControls();
    // The cable weight box's text to the array, then the box shows what the array kept.
    void commitCableWeight();
    // The memo's column as wide as the memo's widest line needs, the window wider by what it gains.
    void fitMemoColumn();

    TMechanicalDialog& dialog_;
    bool refreshing_ = false;
    uint64_t memoVersion_ = 0; // the report's writing the memo box shows
    QSplitter* splitter_ = nullptr;
    QWidget* memoColumn_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QGroupBox* flying_ = nullptr;
    QRadioButton* oneMotor_ = nullptr;
    QRadioButton* twoMotors_ = nullptr;
    QCheckBox* cableCheck_ = nullptr;
    QLineEdit* cableWeight_ = nullptr;
    QLabel* cableUnit_ = nullptr;
    QLabel* warning_ = nullptr;
    TGLView* view_ = nullptr;
    QScrollBar* camX_ = nullptr;
    QScrollBar* camY_ = nullptr;
    TViewConnection<IMechanicalView> connection_;
};

} // namespace vendrel
