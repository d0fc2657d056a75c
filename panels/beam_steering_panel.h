#pragma once
// The panel of a steered column, on the column's tab of the beam-steering page: its name, model,
// position and turns, the cabinets' orientation and direction, the count of cabinets and On/Off; the
// list of its beams (TSingleBeamFr: steering, spread, side lobes, on/off, removal) with "Add beam";
// and a row per cabinet (TCabClusterFr, as in a cluster's panel).
//
// The column stacks its cabinets without gaps: every fill sets its spacing to 0. The layer swatch, the
// model name and the remove button of the column take no click; a column goes through the selection.

#include "panels/object_panel.h"

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace vendrel {

class IBeamSteeringCommands;
class TBeamContainer;
class TCabClusterFr;
class TGroupCabinetRows;
class TRowList;
class TSingleBeam;

// One beam's row.
class TSingleBeamFr : public TObjectPanel {
    Q_OBJECT
public:
    TSingleBeamFr(IPanelHost& Host, IBeamSteeringCommands& Commands, QWidget* Parent);

    TSingleBeam* AsignedBeam = nullptr; // not owned

    // IObjectPanel
    void UpdateValues() override;
    void UpdateLockUnlock() override {}
    void ObjectDetached() override;
    TQzControl3D* ShownObject() const override;

    QWidget* BackRectangle = nullptr; // enabled while the beam is active
    QLabel* NBeamLabel = nullptr;
    QCheckBox* ActiveCheckBox = nullptr;
    QLineEdit* AngleBox = nullptr;    // steering
    QLineEdit* CoverageBox = nullptr; // spread
    QLabel* ABSCoverageLabel = nullptr;
    QCheckBox* OptimizeCB = nullptr;
    QToolButton* RemoveB = nullptr;

private:
    void showCoverage();

    IBeamSteeringCommands& commands_;
};

class TBeamSteeringFr : public TObjectPanel {
    Q_OBJECT
public:
    TBeamSteeringFr(IPanelHost& Host, IBeamSteeringCommands& Commands, QWidget* Parent);
    ~TBeamSteeringFr() override;

    void Assign(TBeamContainer& Column);
    TBeamContainer* AsignedBeamContainer = nullptr; // not owned

    // IObjectPanel
    void UpdateValues() override;
    void UpdateLockUnlock() override;
    void ObjectDetached() override;
    TQzControl3D* ShownObject() const override;

    // The beam rows follow the column's beams, in order, the last one scrolled into view.
    void UpdateSingleBeamFrames();

    QWidget* ArrayPanel = nullptr;
    QLineEdit* ArrayNameEdit = nullptr;
    QLineEdit* ModelCabEdit = nullptr;
    QCheckBox* MountingCabCheckBox = nullptr; // ticked: horizontal cabinets
    QCheckBox* InvertDirectionCB = nullptr;
    QLineEdit* VQtyNB = nullptr;
    QToolButton* RemoveButton = nullptr; // takes no click
    QGroupBox* PositionGroup = nullptr;
    QLineEdit* ArraySelX = nullptr;
    QLineEdit* ArraySelZ = nullptr;
    QLineEdit* ArraySelY = nullptr;
    QLineEdit* RotZNumberBox = nullptr; // "Y"
    QLineEdit* RotYNumberBox = nullptr; // "Z"
    QToolButton* AddbeamButton = nullptr;
    TRowList* BeamScrollBox = nullptr;
    QToolButton* Button4 = nullptr; // On / Off
    TRowList* Rows = nullptr;
    // The spacer at the right end of the cabinet rows' header, shown with nine cabinets or more.
    QWidget* LayoutScroll = nullptr;
    const std::vector<TSingleBeamFr*>& BeamRows() const { return beamRows_; }
    const std::vector<TCabClusterFr*>& CabinetRows() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    IBeamSteeringCommands& commands_;
    std::vector<TSingleBeamFr*> beamRows_;
    std::unique_ptr<TGroupCabinetRows> rows_;
};

} // namespace vendrel
