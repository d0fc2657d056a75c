#pragma once
// The panel of a line array, on the array's tab of the line-array page: its name, position, direction
// and tilt, how a flown array hangs from its frame, On/Off of the whole array, adding and removing its
// last cabinet, removing it, the automatic splay and the mechanical warnings; below, one row per
// cabinet (TCabArrayFr) with its splay, absolute angle, horn, preset, external process, direction and
// on/off state.
//
// Shown axes: X is the scene's X, Y the scene's Z and Z (the height) the scene's negated Y; the
// direction is the negated Y turn. The rows follow the array's cabinet list at every fill, from the
// panel's first showing on: a panel never shown yet (an opened stadium's arrays, each on a tab of its
// own) makes its rows when it first comes into sight, from the array as it is then; until then the
// array's cabinets have no row.

#include "panels/group_panel.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QShowEvent;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace vendrel {

class ILineArrayCommands;
class TCabArray;
class TCabinet;
class TRowList;

class TCabArrayFr : public TGroupCabinetRow {
    Q_OBJECT
public:
    TCabArrayFr(IPanelHost& Host, ILineArrayCommands& Commands, QWidget* Parent);

    TCabArray* AsignedArray = nullptr; // not owned
    // The array panel's warning text (the splay's warning is announced once).
    std::function<QString()> WarningText;
    std::function<void(const QString&)> SetWarningText;

    // IObjectPanel
    void UpdateValues() override;

    std::vector<QWidget*> TitledFields() const;
    // At least as wide as the element and its angles on one line with a model's name of a line edit's
    // usual width: a longer name alone sends the angles to a line of their own.
    QSize minimumSizeHint() const override;

    QLineEdit* ModelCabEdit = nullptr;
    QComboBox* RotCabComboB = nullptr;
    QLabel* AbsLabel = nullptr;

private:
    void splayChosen(int Index);

    QLayout* element_ = nullptr; // on/off, number and model
    QLayout* angles_ = nullptr;  // splay and absolute angle

    ILineArrayCommands& commands_;
    std::vector<double> choices_;
};

class TLineArrayConfigFr : public TGroupPanel {
    Q_OBJECT
public:
    TLineArrayConfigFr(IPanelHost& Host, ILineArrayCommands& Commands, QWidget* Parent);

    void Assign(TCabArray& Array);
    TCabArray* AsignedArray = nullptr; // not owned

    // IObjectPanel
    void UpdateValues() override;
    void UpdateLockUnlock() override;
    void ObjectDetached() override;
    TQzControl3D* ShownObject() const override;

    // Recomputes the mechanics and shows the warnings; with ShowMsg a warning that comes up is shown
    // once in a box.
    void CheckArrayWarnings(bool ShowMsg);

    QGroupBox* PositionBox = nullptr;   // GroupBox7
    QLineEdit* RotYNumberBox = nullptr; // direction
    QLineEdit* RotZNumberBox = nullptr; // tilt
    QWidget* FlownPointsGroupBox = nullptr;
    QComboBox* FlownFromCB = nullptr;
    QToolButton* AutoSplayArrayB = nullptr;
    QToolButton* RemoveArrayCabB = nullptr;
    QToolButton* EditArrayCabB = nullptr;
    QToolButton* MechanicalViewB = nullptr; // "Show Mechanical Data"
    QToolButton* ArrayReportB = nullptr;    // "Save Report" (developer mode)
    QLabel* WarningLabel = nullptr;
    TRowList* Rows = nullptr;
    // The rows, one per cabinet (made first if the panel has not been shown yet).
    const std::vector<TCabArrayFr*>& CabinetRows() const;

    // A panel out of sight puts its fill and its lock's look off until it is next shown (a copy, a
    // paste's placing click, a drag or a lock would otherwise fill every array's panel); the warnings,
    // which compute the array's mechanics, follow at once. A panel whose field said words about a
    // number fills at once, so that the words go as the field shows another value.
    void ShowFieldText(const std::string& Field, const std::string& Text, double Offset = 0.0) override;
    void ShowPlace() override;

    // Stacks the cabinet rows in array order and scrolls to the last one.
    void SortArrayCabinetsFrames();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // The left column's parts (lock, layer, name, report and removal; position, flown-from point,
    // direction and tilt, warnings) and the middle column of the array's commands.
    void addHeader(QVBoxLayout& Column, QWidget* Left);
    void addAim(QVBoxLayout& Column, QWidget* Left);
    QWidget* addCommands();
    void syncRows();
    void positionExit();

    // Makes the rows if they were never made, and shows their lock.
    void makeRows();
    // Out of sight, and no field of the panel said words: what the panel would show waits.
    bool waits() const;
    // Fills the panel now, shown or not; with Warnings the warnings are computed again (a fill put off
    // shows those computed when it was asked for).
    void fill(bool Warnings);
    // What was put off while the panel was out of sight, now.
    void showPutOff();
    // The lock overlay and the working area enabled or not.
    void lockLook();

    enum class TPutOff : uint8_t { Nothing, Lock, Fill };

    ILineArrayCommands& commands_;
    std::vector<TCabArrayFr*> rows_;
    bool rowsMade_ = false; // the rows follow the array (the panel has been shown, or its rows asked for)
    TPutOff putOff_ = TPutOff::Nothing; // what waits for the panel's next showing
};

} // namespace vendrel
