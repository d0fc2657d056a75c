#pragma once
// The base of the panels of a group of cabinets (a line array, a cluster, a steered column): the fields
// every group shows are declared here once, against the object the panel shows, and each panel lays
// them out beside its own.
//
// Shown axes: X is the scene's X, Y the scene's Z and Z (the height) the scene's negated Y.

#include "panels/object_panel.h"

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace vendrel {

class TCabinet;
class TRowList;
class TUserPreset;

// A button of a group's panel or rows: it shows its text only.
QToolButton* GroupButton(const QString& Name, const QString& Text, QWidget* Parent);

class TGroupPanel : public TObjectPanel {
    Q_OBJECT
public:
    TGroupPanel(IPanelHost& Host, QWidget* Parent);

    QLineEdit* ArrayNameEdit = nullptr;
    QToolButton* RemoveButton = nullptr;
    QLineEdit* ArraySelX = nullptr;
    QLineEdit* ArraySelZ = nullptr;
    QLineEdit* ArraySelY = nullptr;
    QToolButton* Button4 = nullptr; // On / Off
    // The spacer at the right end of the rows' header, shown with more than eight cabinets.
    QWidget* LayoutScroll = nullptr;

    // IObjectPanel: the layer's name and colour and the lock only; the cabinets' rows show nothing of
    // the layer.
    void ShowLayerChange() override;

protected:
    // The name field (22 characters at most); a change renames the shown object, its tab and lists
    // following.
    QLineEdit* AddNameField(std::function<std::string()> Get, std::function<void(const std::string&)> Set,
                            QWidget* Parent);
    // The position box with its X, Y and Z fields; Placed runs after each of them commits.
    QGroupBox* AddPositionBox(const QString& Name, std::function<void()> Placed, QWidget* Parent);
    // A list of cabinet rows under Titles, with the spacer at its header's right end.
    TRowList* AddCabinetList(const std::vector<QString>& Titles, QWidget* Parent);
    // The spacer at the right end of a cabinet list's header.
    void AddHeaderSpacer(QWidget& Header);
    // The placement fields commit nothing: no object shown, or the window closing.
    bool PlacementGuard() const;
    // The shown object or its layer is locked.
    bool GroupLocked() const;
};

// The base of a cabinet's row in a group's panel: the external process list and the cabinet's selected
// flag, which is never shown (the group is selected as a whole).
class TGroupCabinetRow : public TObjectPanel {
    Q_OBJECT
public:
    TGroupCabinetRow(IPanelHost& Host, QWidget* Parent);

    TCabinet* AsignedCabinet = nullptr; // not owned

    // IObjectPanel
    void UpdateLockUnlock() override {}
    void ObjectDetached() override;
    TQzControl3D* ShownObject() const override;
    void ShowSelected(bool Selected) override;

    QComboBox* ExtProcessComboBox = nullptr;
    QCheckBox* SelCheckBox = nullptr;
    QCheckBox* ActiveCabCheckBox = nullptr;
    QLabel* NCabLabel = nullptr;
    QComboBox* DirectivityCB = nullptr;
    QComboBox* IntProcessComboBox = nullptr;
    QCheckBox* InvDirectionCB = nullptr;

protected:
    // The cabinet's On/Off box; Set commits the user's click unless Guard holds.
    void AddActiveBox(QHBoxLayout& Row, std::function<void(bool)> Set, std::function<bool()> Guard);
    // The cabinet's place in the group, Width pixels wide.
    void AddNumberLabel(QHBoxLayout& Row, int Width);
    // The horn's coverages and the model's internal presets (PresetHint over the list; a chosen preset
    // is handed to Chosen).
    void AddHornAndPreset(QHBoxLayout& Row, const QString& PresetHint,
                          std::function<void(const TUserPreset&)> Chosen);
    // The external process list, refilled with every fill so that renamed, added and deleted processes
    // show at once; a choice puts the Render button into its needs-calculation state.
    void AddProcessChoice(QHBoxLayout& Row);
    // The box that turns the cabinet over; Set commits the user's click unless Guard holds.
    void AddInvertBox(QHBoxLayout& Row, std::function<void(bool)> Set, std::function<bool()> Guard);
    // The hidden selection box.
    void AddSelectionBox();
};

} // namespace vendrel
