#pragma once
// The panel of a steered column, on the column's tab of the beam-steering page: its name, model,
// position and turns, the cabinets' orientation and direction, the count of cabinets and On/Off; the
// list of its beams (TSingleBeamFr: steering, spread, side lobes, on/off, removal) with "Add beam";
// and a row per cabinet (TCabClusterFr, as in a cluster's panel).
//
// The column stacks its cabinets without gaps (its kind keeps its spacing at 0); the panel shows no
// spacing. The layer swatch, the model name and the remove button of the column take no click; a column
// goes through the selection.

#include "panels/cluster_panel.h"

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

class TBeamSteeringFr : public TGroupFr {
    Q_OBJECT
public:
    TBeamSteeringFr(IPanelHost& Host, IBeamSteeringCommands& Commands, QWidget* Parent);

    void Assign(TBeamContainer& Column);
    TBeamContainer* AsignedBeamContainer = nullptr; // not owned

    // IObjectPanel
    void UpdateLockUnlock() override;

    // The beam rows follow the column's beams, in order; a beam added to the rows shown is scrolled into
    // view.
    void UpdateSingleBeamFrames();

    QLineEdit* VQtyNB = nullptr;
    QGroupBox* PositionGroup = nullptr;
    QToolButton* AddbeamButton = nullptr;
    TRowList* BeamScrollBox = nullptr;
    const std::vector<TSingleBeamFr*>& BeamRows() const { return beamRows_; }

protected:
    TCluster* Group() const override;
    void ForgetGroup() override { AsignedBeamContainer = nullptr; }
    void FillKind() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    IBeamSteeringCommands& commands_;
    std::vector<TSingleBeamFr*> beamRows_;
};

} // namespace vendrel
