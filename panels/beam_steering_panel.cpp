/*
 * Builds the panel of a steered column and one row for each of its beams. Edits of the beams,
 * their number and the count of cabinets go out through IBeamSteeringCommands, while the values
 * shown are read back from the column or the beam. Assign binds the panel to a column;
 * UpdateSingleBeamFrames then matches rows to beams by pointer, keeping, adding and dropping rows
 * until they follow the column's order. A row needs its AsignedBeam set before it is filled, and a
 * row whose pointer was cleared by ObjectDetached is dropped at the next matching.
 */
#include "panels/beam_steering_panel.h"

#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "editor/base/units.h"
#include "editor/kinds/beam_steering_kind.h"
#include "panels/cabinet_panel.h"
#include "panels/cluster_panel.h"
#include "panels/row_list.h"
#include "panels/wrap_layout.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vendrel {

// ---------------------------------------------------------------------------------------------------
// A beam's row

TSingleBeamFr::TSingleBeamFr(IPanelHost& Host, IBeamSteeringCommands& Commands, QWidget* Parent)
    : TObjectPanel(Host, Parent), commands_(Commands) {
    StepFormat = "0.00";
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    BackRectangle = new QWidget(this);
    BackRectangle->setObjectName(QStringLiteral("BackRectangle"));
    auto* head = new QHBoxLayout();
    // The row is built before it has a beam, so the fields hold functions that read AsignedBeam
    // when they run, not a beam taken here.
    TCheckField active;
    active.Get = [this] { return AsignedBeam->Active(); };
    active.Set = [this](bool checked) {
        commands_.SetBeamActive(*AsignedBeam, checked);
        // Read back from the beam rather than taken from the tick, so the fields show the state
        // the command left.
        BackRectangle->setEnabled(AsignedBeam->Active());
    };
    ActiveCheckBox = CheckBox(QStringLiteral("ActiveCheckBox"), QString(), active, this);
    ActiveCheckBox->setToolTip(QStringLiteral("On / Off"));
    head->addWidget(ActiveCheckBox);
    NBeamLabel = new QLabel(this);
    NBeamLabel->setObjectName(QStringLiteral("NBeamLabel"));
    head->addWidget(NBeamLabel, 1);
    RemoveB = GroupButton(QStringLiteral("RemoveB"), QStringLiteral("x"), this);
    RemoveB->setToolTip(QStringLiteral("Remove beam"));
    connect(RemoveB, &QToolButton::clicked, this, [this] {
        if (AsignedBeam != nullptr && !this->Host().DisableOnChange()) {
            // The panel is filled again and this row goes later: nothing of it is touched afterwards.
            commands_.RemoveBeam(*AsignedBeam);
        }
    });
    head->addWidget(RemoveB);
    outer->addLayout(head);

    auto* form = new QFormLayout(BackRectangle);
    form->setContentsMargins(0, 0, 0, 0);
    // True without a beam or while the application closes. The getters and setters below use
    // AsignedBeam without a test of their own, so both numeric fields carry this guard.
    const auto guard = [this] { return AsignedBeam == nullptr || this->Host().ClosingApplication(); };
    TFieldDescriptor steering;
    steering.Unit = TUnitKind::Angle;
    steering.Format = "0.0";
    steering.Min = -30;
    steering.Max = 30;
    steering.Step = 1.0;
    steering.MarksRender = false;
    steering.Get = [this] { return AsignedBeam->Angle(); };
    steering.Set = [this](double v) { commands_.SteerBeam(*AsignedBeam, static_cast<float>(v)); };
    steering.Guard = guard;
    AngleBox = NumericField(QStringLiteral("AngleBox"), QString(), steering, BackRectangle);
    form->addRow(QStringLiteral("Steering"), AngleBox);
    // Copied once steering is complete, so unit, format, step and guard are shared; only the
    // limits, the accessors and the follow-up differ. A later change to steering would not reach
    // the spread field.
    TFieldDescriptor spread = steering;
    spread.Min = -15;
    spread.Max = 15;
    spread.Get = [this] { return AsignedBeam->CurvatureAngle(); };
    spread.Set = [this](double v) { commands_.SpreadBeam(*AsignedBeam, static_cast<float>(v)); };
    // The coverage shown includes the spread, so it has to be worked out again after each edit of
    // it.
    spread.FollowUps = [this] { showCoverage(); };
    CoverageBox = NumericField(QStringLiteral("CoverageBox"), QString(), spread, BackRectangle);
    form->addRow(QStringLiteral("Spread"), CoverageBox);
    ABSCoverageLabel = new QLabel(BackRectangle);
    ABSCoverageLabel->setObjectName(QStringLiteral("ABSCoverageLabel"));
    form->addRow(QStringLiteral("Coverage"), ABSCoverageLabel);
    TCheckField lobes;
    lobes.Get = [this] { return AsignedBeam->LobesOptimize(); };
    lobes.Set = [this](bool checked) { commands_.SetBeamLobesOptimize(*AsignedBeam, checked); };
    OptimizeCB =
        CheckBox(QStringLiteral("OptimizeCB"), QStringLiteral("Side Lobes Optimize"), lobes, BackRectangle);
    form->addRow(OptimizeCB);
    outer->addWidget(BackRectangle);
}

TQzControl3D* TSingleBeamFr::ShownObject() const {
    return AsignedBeam;
}

// From here on fills, coverage and the remove button do nothing for this row, and
// UpdateSingleBeamFrames takes the null pointer as the sign of a beam that is gone.
void TSingleBeamFr::ObjectDetached() {
    AsignedBeam = nullptr;
}

// Adds the beam's spread to the vertical coverage of the model of its first cabinet: a CoverageV
// of 10 with a spread of -4 shows 6.0. Without a cabinet or a model the first part counts as 0, so
// the label shows the spread alone.
void TSingleBeamFr::showCoverage() {
    const TSingleBeam* beam = AsignedBeam;
    if (beam == nullptr) {
        return;
    }
    const TCabinet* first = beam->CabinetList().empty() ? nullptr : beam->CabinetList().front();
    const TCabModel* m = first != nullptr ? first->Model() : nullptr;
    const double coverage = (m != nullptr ? m->CoverageV() : 0) + static_cast<double>(beam->CurvatureAngle());
    ABSCoverageLabel->setText(QStr(FormatFloatPattern("0.0", coverage, Host().FormatSettings())));
}

void TSingleBeamFr::UpdateValues() {
    if (AsignedBeam == nullptr) {
        return;
    }
    // Lives until the function returns, so every field set below falls within the fill.
    const TFillScope fill(*this);
    // Numbers start at 0 but are shown from 1: NumberID 0 reads "Beam 1" and has no remove button,
    // NumberID 1 reads "Beam 2" and has one. The first beam therefore can't be removed from its
    // row.
    RemoveB->setVisible(AsignedBeam->NumberID() > 0);
    BackRectangle->setEnabled(AsignedBeam->Active());
    NBeamLabel->setText(QStringLiteral("Beam %1").arg(AsignedBeam->NumberID() + 1));
    ShowFields();
    showCoverage();
}

// ---------------------------------------------------------------------------------------------------
// The column's panel

TBeamSteeringFr::TBeamSteeringFr(IPanelHost& Host, IBeamSteeringCommands& Commands, QWidget* Parent)
    : TGroupFr(Host, Commands, Parent), commands_(Commands) {
    setObjectName(QStringLiteral("BeamSteeringFr"));
    // The columns break onto further lines in a narrow page rather than run out of its view.
    auto* line = new TWrapLayout(ArrayPanel);
    line->setContentsMargins(0, 0, 0, 0);
    // The panel has no lock button (its column places none): the lock state only disables the
    // working area.
    for (QWidget* w : {static_cast<QWidget*>(LayerColorRect()), static_cast<QWidget*>(LayerNameLabel())}) {
        w->setCursor(Qt::ArrowCursor);
    }
    // The count and the cabinets' orientation and direction head the beams' column.
    auto* beside = new QVBoxLayout();
    // The callback makes the count field inside the group, as a child of the widget handed to it,
    // and returns it for the base class to place.
    PositionGroup = AddPlacementColumn(
        *line, false, QStringLiteral("PositionGroup"), QStringLiteral("Rotation"),
        [this](QWidget* left) {
            TFieldDescriptor count;
            count.Unit = TUnitKind::Count;
            count.Format = "0";
            count.Min = 1;
            count.Max = 100;
            count.Get = [this] { return AsignedBeamContainer->QuantityV(); };
            count.Set = [this](double v) {
                // The field works in doubles; the cast drops any fraction, so 12.7 would ask for
                // 12 cabinets.
                commands_.SetColumnQuantity(*AsignedBeamContainer, static_cast<int32_t>(v));
            };
            VQtyNB = NumericField(QStringLiteral("VQtyNB"), QString(), count, left);
            return VQtyNB;
        },
        *beside);

    // The beams.
    auto* beams = new QWidget(ArrayPanel);
    auto* beamColumn = new QVBoxLayout(beams);
    beamColumn->setContentsMargins(0, 0, 0, 0);
    beamColumn->addLayout(beside);
    auto* beamHeader = new QHBoxLayout();
    beamHeader->addWidget(new QLabel(QStringLiteral("Beam Config"), beams), 1);
    AddbeamButton = GroupButton(QStringLiteral("AddbeamButton"), QStringLiteral("Add beam"), beams);
    connect(AddbeamButton, &QToolButton::clicked, this, [this] {
        if (AsignedBeamContainer != nullptr && !this->Host().DisableOnChange()) {
            commands_.AddBeam(*AsignedBeamContainer);
            // The command changes only the column, so the panel is filled again here to bring its
            // display in step with the new number of beams.
            UpdateValues();
        }
    });
    beamHeader->addWidget(AddbeamButton);
    beamColumn->addLayout(beamHeader);
    BeamScrollBox = new TRowList({}, beams);
    BeamScrollBox->Rows()->setObjectName(QStringLiteral("BeamScrollBox"));
    BeamScrollBox->setMinimumWidth(240);
    beamColumn->addWidget(BeamScrollBox, 1);
    line->addWidget(beams);

    // The cabinets, their on/off column headed by the column's On/Off.
    AddCabinetColumn(*line);
    Button4->setToolTip(QStringLiteral("On / Off"));
}

// The pointer is set first because UpdateSingleBeamFrames returns at once without a column.
// Assigning another column is allowed: the rows of the former one are detached and removed in the
// matching.
void TBeamSteeringFr::Assign(TBeamContainer& Column) {
    AsignedBeamContainer = &Column;
    AttachPanel(Column, this);
    UpdateSingleBeamFrames();
    UpdateValues();
}

TCluster* TBeamSteeringFr::Group() const {
    return AsignedBeamContainer;
}

// Works in two passes: the first sorts the present rows into kept and removed, the second walks
// the column's beams and reuses or makes a row for each. With rows for beams A, B, C and a column
// now holding A, C, D, row B goes, A and C stay as they are, D gets a new row, and beamRows_ ends
// as A, C, D.
void TBeamSteeringFr::UpdateSingleBeamFrames() {
    TBeamContainer* c = AsignedBeamContainer;
    if (c == nullptr) {
        return;
    }
    // Rows stay with their beams; a row whose beam went (its beam forgot it) goes later.
    std::vector<TSingleBeamFr*> kept;
    for (TSingleBeamFr* row : beamRows_) {
        const bool live = row->AsignedBeam != nullptr &&
                          std::any_of(c->SingleBeams().begin(), c->SingleBeams().end(),
                                      [row](const auto& b) { return b.get() == row->AsignedBeam; });
        if (live) {
            kept.push_back(row);
            continue;
        }
        // A beam may still exist and yet not belong to this column, as after Assign with another
        // one. It must let go of the row before the row is removed, or it would keep a panel that
        // is about to vanish.
        if (row->AsignedBeam != nullptr) {
            DetachPanel(*row->AsignedBeam);
        }
        BeamScrollBox->RemoveRow(row);
    }
    beamRows_.clear();
    bool added = false;
    for (const auto& beam : c->SingleBeams()) {
        const auto it = std::find_if(kept.begin(), kept.end(), [&beam](const TSingleBeamFr* r) {
            return r->AsignedBeam == beam.get();
        });
        if (it != kept.end()) {
            beamRows_.push_back(*it);
            continue;
        }
        added = true;
        auto* row = new TSingleBeamFr(Host(), commands_, BeamScrollBox->Rows());
        // The number is raised before it is read, so the row's name takes a fresh one from the
        // project. A column outside a project leaves the row unnamed.
        if (TAcousticProject* p = c->MyAcousticProject()) {
            p->RaiseUniqueID();
            row->setObjectName(QStringLiteral("SingleBeamFrame%1").arg(p->UniqueID()));
        }
        // Set before the row is attached and before the fill below, since UpdateValues does
        // nothing without a beam.
        row->AsignedBeam = beam.get();
        AttachPanel(*beam, row);
        BeamScrollBox->AddRow(row, {});
        beamRows_.push_back(row);
    }
    // Kept rows are filled as well: their title and remove button hang on the beam's number, which
    // can differ once beams come or go.
    for (TSingleBeamFr* row : beamRows_) {
        row->UpdateValues();
    }
    // New rows were appended to the list whatever their place, so the list is put into the order
    // of beamRows_, which is the column's.
    BeamScrollBox->SortRows(std::vector<QWidget*>(beamRows_.begin(), beamRows_.end()));
    // A list filled for the first time (a new column, an opened project) opens at its first row; a beam
    // added to the rows shown is scrolled into view.
    if (added && !kept.empty()) {
        BeamScrollBox->ScrollTo(beamRows_.back());
    }
}

// Needs an assigned column, as the pointer is used untested. The button shows only below the
// limit: with MaxSingleBeams at 4 it is there for three beams and hidden at four.
void TBeamSteeringFr::FillKind() {
    TBeamContainer* c = AsignedBeamContainer;
    AddbeamButton->setVisible(c->NSingleBeams() < c->MaxSingleBeams());
    UpdateSingleBeamFrames();
}

// Disabling ArrayPanel disables everything inside it, beam rows included. A row that enables its
// BackRectangle meanwhile stays disabled through its parent, and takes effect when the column is
// unlocked.
void TBeamSteeringFr::UpdateLockUnlock() {
    if (AsignedBeamContainer == nullptr) {
        return;
    }
    const bool locked = GroupLocked();
    ArrayPanel->setEnabled(!locked);
    ArrayPanel->setCursor(locked ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

// Returning true swallows the press. Everything else is passed straight to TObjectPanel's filter,
// so handling added in TGroupFr's would not run here.
bool TBeamSteeringFr::eventFilter(QObject* Watched, QEvent* Event) {
    // The layer swatch and name take no click here.
    if ((Watched == LayerColorRect() || Watched == LayerNameLabel()) &&
        Event->type() == QEvent::MouseButtonPress) {
        return true;
    }
    return TObjectPanel::eventFilter(Watched, Event);
}

} // namespace vendrel
