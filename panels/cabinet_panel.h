#pragma once
// The row of a loose cabinet in the window's cabinet list: its on/off state, lock, layer, model,
// position, rotation, placement, horn directivity, internal preset, external process and selection.
//
// Shown axes: X is the scene's X, Y the scene's Z and Z (the height) the scene's negated Y; the three
// turns are shown negated and wrapped into (-180, 180]. The X turn lives on the cabinet's source pivot
// (RotX, applied through the placement), the Y and Z turns on the cabinet itself.

#include "panels/object_panel.h"

#include <QLineEdit>

#include <functional>

class QCheckBox;
class QMouseEvent;
class QPaintEvent;
class QPoint;
class QComboBox;
class QHBoxLayout;

namespace vendrel {

class TCabinet;
class TCabModel;
class TUserPreset;

// What a cabinet's row shows, shared by the loose cabinets' rows and the rows of an array's elements.
// The model's name with its variant in brackets; empty without a model.
QString CabinetModelText(const TCabModel* Model);
// The field of a model's name, read only, as wide as the name it shows: a model file holds a name of
// 25 characters and a variant of 20, which a field of a line edit's usual width would cut. The text
// whole is also the least width it takes, so that what holds it (a row, a column of a panel) breaks
// onto further lines rather than cut it; a list of rows shares the widest (TRowList::ShareWidth).
class TModelNameEdit : public QLineEdit {
public:
    explicit TModelNameEdit(QWidget* Parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};
// The horn's two coverages when the model lets the horn turn (else the list keeps what it holds).
TChoiceField CabinetDirectivityChoice(std::function<TCabinet*()> Cabinet, IPanelHost& Host);
// The model's internal presets; a choice sets the preset (ChooseInternalPreset) and hands it to Chosen.
TChoiceField CabinetPresetChoice(std::function<TCabinet*()> Cabinet, IPanelHost& Host,
                                 std::function<void(const TUserPreset&)> Chosen);
// The preset list's hint: the name of the cabinet's preset, or Hint (the list's own) while it has none.
void ShowPresetHint(QComboBox& List, const TCabinet& Cabinet, const QString& Hint);
// The list of processes widens with the names of processes added or renamed later, however narrow the
// page: the field the style leaves the name holds the widest name whole.
void KeepProcessNamesWhole(QComboBox& List);

// A row's controls are made once, when the row first shows near its list's window (TRowList::AddLazyRow
// and MakeControls), so that a list of hundreds of cabinets makes a screenful of them. Until then the row
// keeps its selection box's tick and the look of its object's selection, and fills nothing; made, it
// fills at once from its cabinet.
class TCabinetsFr : public TObjectPanel {
    Q_OBJECT
public:
    // The row shows no cabinet until AsignedCabinet is set and UpdateValues runs. MakeLater: its
    // controls are made by MakeControls (the cabinet list's rows), else at once.
    TCabinetsFr(IPanelHost& Host, QWidget* Parent, bool MakeLater = false);

    // Makes the row's controls (once); a row already filled is filled from its cabinet.
    void MakeControls();
    bool ControlsMade() const { return made_; }
    // Makes the row's controls now, through its list where it stands in one (the list measures them).
    void Make();

    TCabinet* AsignedCabinet = nullptr; // not owned

    // IObjectPanel
    void UpdateValues() override;
    void UpdateLockUnlock() override;
    void ObjectDetached() override;
    void ShowSelected(bool Selected) override;
    void ShowTicked(bool Ticked) override;
    bool IsRowTicked() const override;
    void SetRowVisible(bool Visible) override;
    bool IsRowShown() const override;
    void ScrollIntoView() override;
    TQzControl3D* ShownObject() const override;

    // The fields under the cabinet list's column titles, in the titles' order: the positions, the
    // turns, the selection box (under the list's header box) and the external process (under the
    // list's DSP button).
    std::vector<QWidget*> TitledFields() const;

    QCheckBox* ActiveCabCheckBox = nullptr;
    QLineEdit* ModelCabEdit = nullptr;
    QLineEdit* XCabBox = nullptr;
    QLineEdit* ZCabBox = nullptr;
    QLineEdit* YCabBox = nullptr;
    QLineEdit* RotXCabBox = nullptr;
    QLineEdit* RotZCabBox = nullptr;
    QLineEdit* RotYCabBox = nullptr;
    QCheckBox* MountingCabCheckBox = nullptr;
    QComboBox* InsertPointCB = nullptr;
    QComboBox* DirectivityCB = nullptr;
    QComboBox* IntProcessComboBox = nullptr;
    QComboBox* ExtProcessComboBox = nullptr;
    QCheckBox* SelCheckBox = nullptr;
    QWidget* BackgroundRect = nullptr;

    // The window's cabinet menu, opened at the mouse (global position) by a right press on the row and
    // shown until it closes; the row looks pressed meanwhile.
    std::function<void(const QPoint& GlobalPos)> OnCabinetMenu;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    // The row's parts from the left: on/off, lock and layer; the model; the positions and turns; the
    // mounting, horn, preset, process and selection.
    void addHeader(QHBoxLayout& Row);
    void addModel(QHBoxLayout& Row);
    void addPlacement(QHBoxLayout& Row);
    void addChoices(QHBoxLayout& Row);
    void paintBackground(bool Selected);
    void extProcessChosen(int Index);

    bool made_ = false;
    bool filled_ = false;   // UpdateValues ran before the controls were made
    bool ticked_ = false;   // the selection box's tick while the controls are not made
    bool selected_ = false; // the row's look
};

} // namespace vendrel
