#pragma once
// The panel of a cluster, on the cluster's tab of the line-array page: its name, model, position and
// turns, the cabinets' orientation and direction, how the grid spreads (angular on a sphere, linear on
// a plane, or one of each), the counts, spacings, angle spacings and radius, On/Off and removal; below,
// one row per cabinet (TCabClusterFr) with its horn, preset, external process, direction and on/off
// state. The same rows serve the steered columns' panel.
//
// Shown axes: X is the scene's X, Y the scene's Z and Z (the height) the scene's negated Y; the turn
// captioned "Y" is the negated Z turn and the one captioned "Z" the negated Y turn. The radius is
// always metres; spacings are in the unit shown, 0 .. 200 of it.

#include "panels/group_panel.h"
#include "panels/row_window.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace vendrel {

class IClusterCommands;
class IGroupCommands;
class TCabinet;
class TCluster;

// A cabinet's row in a cluster's or a steered column's panel.
class TCabClusterFr : public TGroupCabinetRow {
    Q_OBJECT
public:
    TCabClusterFr(IPanelHost& Host, IGroupCommands& Commands, QWidget* Parent);

    TCluster* AsignedCluster = nullptr; // not owned

    // IObjectPanel
    void UpdateValues() override;

    std::vector<QWidget*> TitledFields() const;

private:
    IGroupCommands& commands_;
};

// The cabinet rows of a group's panel: a row per cabinet, in the group's order, kept with its cabinet
// (it is the cabinet's view, so a cabinet gone takes its row along), named by the window's running
// number when its cabinet comes and tagged with its place (from 1). The rows stand in a TRowWindow:
// only those in its window have a widget (a TCabClusterFr), bound to them as the list scrolls, so that
// a group of 100 x 100 cabinets makes a screenful of widgets, not ten thousand.
class TGroupCabinetRows {
public:
    TGroupCabinetRows(IPanelHost& Host, IGroupCommands& Commands, QWidget* Parent);
    ~TGroupCabinetRows();
    TGroupCabinetRows(const TGroupCabinetRows&) = delete;
    TGroupCabinetRows& operator=(const TGroupCabinetRows&) = delete;

    // The rows follow the group's cabinets: rows of cabinets gone go, a new cabinet gets a new row,
    // and every row shown is filled again.
    void Sync(TCluster& Group);
    // The group is gone: the rows forget it.
    void Detach();

    // One row per cabinet.
    size_t size() const { return items_.size(); }
    // The widget of the Index-th cabinet's row, the list scrolled first to bring it into its window
    // when it stands outside (as the user would before using it).
    TCabClusterFr* operator[](size_t Index) const;
    // The widget showing the Index-th cabinet's row now; null while the row is outside the window.
    TCabClusterFr* ShownRow(size_t Index) const;
    // The list showing the rows; it goes with them.
    TRowWindow* List() const { return list_; }

private:
    class TItem;
    void bind(TCabClusterFr& Row, size_t Index);

    IPanelHost& host_;
    IGroupCommands& commands_;
    QPointer<TRowWindow> list_;
    TCluster* group_ = nullptr; // not owned
    std::vector<std::unique_ptr<TItem>> items_;
};

// The titles over the cabinet rows.
std::vector<QString> GroupCabinetTitles();

// The base of the panels of a cluster and of a steered column: on the left the layer, name, model,
// the cabinets' orientation and direction, position and turns; on the right a row per cabinet, under
// a header whose first column is the group's On/Off. Each panel adds the controls of its kind between
// the two and fills them.
class TGroupFr : public TGroupPanel {
    Q_OBJECT
public:
    ~TGroupFr() override;

    // IObjectPanel
    void UpdateValues() override;
    void ObjectDetached() override;
    TQzControl3D* ShownObject() const override;

    QWidget* ArrayPanel = nullptr;
    QLineEdit* ModelCabEdit = nullptr;
    QCheckBox* MountingCabCheckBox = nullptr; // ticked: horizontal cabinets
    QCheckBox* InvertDirectionCB = nullptr;
    QLineEdit* RotZNumberBox = nullptr; // "Y"
    QLineEdit* RotYNumberBox = nullptr; // "Z"
    // The cabinet rows' list (its rows' parent is "FramedScrollBox").
    TRowWindow* Rows = nullptr;
    TGroupCabinetRows& CabinetRows() const { return *rows_; }

protected:
    TGroupFr(IPanelHost& Host, IGroupCommands& Commands, QWidget* Parent);

    // The group shown (null: none).
    virtual TCluster* Group() const = 0;
    // The group is gone: the panel forgets it.
    virtual void ForgetGroup() = 0;
    // The controls of the kind, filled after the shared ones.
    virtual void FillKind() {}
    // After the orientation of the cabinets changed.
    virtual void OrientationChanged() {}

    // The left column, laid into Line: with WithLock the lock button heads it; PositionName names the
    // position box and RotationTitle titles the box of the turns. Without a count the remove button
    // stands beside the name, else beside the count field Count makes on a "Qty" line. That line and
    // the boxes of the cabinets' orientation and direction go to Beside, the top of the next column: the
    // position follows the model's line, and a page as low as the panels get at first in a window of
    // 1600 x 1000 shows it whole.
    QGroupBox* AddPlacementColumn(QLayout& Line, bool WithLock, const QString& PositionName,
                                  const QString& RotationTitle,
                                  const std::function<QLineEdit*(QWidget*)>& Count, QBoxLayout& Beside);
    // The right column: the cabinet rows, the On/Off of the whole group heading their on/off column.
    void AddCabinetColumn(QLayout& Line);

private:
    IGroupCommands& groupCommands_;
    QGroupBox* positionBox_ = nullptr;
    std::unique_ptr<TGroupCabinetRows> rows_;
};

class TClusterFr : public TGroupFr {
    Q_OBJECT
public:
    TClusterFr(IPanelHost& Host, IClusterCommands& Commands, QWidget* Parent);

    void Assign(TCluster& Cluster);
    TCluster* AsignedCluster = nullptr; // not owned

    // IObjectPanel
    void UpdateLockUnlock() override;

    // Shows the controls the distribution and the mounting use; a control a case does not name keeps
    // its visibility.
    void UpdateDistributionControls();
    // The shown angle spacings searched and stored (CheckAngle of the commands).
    void CheckAngle();
    // The shown spacing stored, in metres, where that direction is linear.
    void CheckHspace();
    void CheckVspace();

    QGroupBox* GroupBox7 = nullptr; // position
    QComboBox* DistributionCB = nullptr;
    QLabel* LabelH = nullptr;
    QLabel* LabelV = nullptr;
    QLineEdit* HQtyNB = nullptr;
    QLineEdit* VQtyNB = nullptr;
    QLabel* LabelSep = nullptr;
    QLineEdit* HSpaceNB = nullptr;
    QLineEdit* VSpaceNB = nullptr;
    QLabel* LabelAngle = nullptr;
    QLineEdit* HAngleNB = nullptr;
    QLineEdit* VAngleNB = nullptr;
    QLabel* LabelRadius = nullptr;
    QLineEdit* RadiusNB = nullptr;

protected:
    TCluster* Group() const override { return AsignedCluster; }
    void ForgetGroup() override { AsignedCluster = nullptr; }
    void FillKind() override;
    void OrientationChanged() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The distribution box: the distribution, counts, spacings, angle spacings and radius.
    QGroupBox* addDistribution();
    double shownNumber(const QLineEdit* Edit, double Fallback) const;
    void checkAngle(double H, double V);
    // Stores a shown spacing unless the field still shows the stored one (a refill in another unit
    // would round it).
    void storeSpacing(QLineEdit* Edit, bool Horizontal);

    IClusterCommands& commands_;
};

} // namespace vendrel
