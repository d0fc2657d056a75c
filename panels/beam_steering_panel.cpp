#include "panels/beam_steering_panel.h"

#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/units.h"
#include "panels/cabinet_panel.h"
#include "panels/cluster_panel.h"
#include "panels/row_list.h"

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

namespace {

QToolButton* beamButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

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
    TCheckField active;
    active.Get = [this] { return AsignedBeam->Active(); };
    active.Set = [this](bool checked) {
        commands_.SetBeamActive(*AsignedBeam, checked);
        BackRectangle->setEnabled(AsignedBeam->Active());
    };
    ActiveCheckBox = CheckBox(QStringLiteral("ActiveCheckBox"), QString(), active, this);
    ActiveCheckBox->setToolTip(QStringLiteral("On / Off"));
    head->addWidget(ActiveCheckBox);
    NBeamLabel = new QLabel(this);
    NBeamLabel->setObjectName(QStringLiteral("NBeamLabel"));
    head->addWidget(NBeamLabel, 1);
    RemoveB = beamButton(QStringLiteral("RemoveB"), QStringLiteral("x"), this);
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
    TFieldDescriptor spread = steering;
    spread.Min = -15;
    spread.Max = 15;
    spread.Get = [this] { return AsignedBeam->CurvatureAngle(); };
    spread.Set = [this](double v) { commands_.SpreadBeam(*AsignedBeam, static_cast<float>(v)); };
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

void TSingleBeamFr::ObjectDetached() {
    AsignedBeam = nullptr;
}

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
    const TFillScope fill(*this);
    RemoveB->setVisible(AsignedBeam->NumberID() > 0);
    BackRectangle->setEnabled(AsignedBeam->Active());
    NBeamLabel->setText(QStringLiteral("Beam %1").arg(AsignedBeam->NumberID() + 1));
    ShowFields();
    showCoverage();
}

// ---------------------------------------------------------------------------------------------------
// The column's panel

TBeamSteeringFr::TBeamSteeringFr(IPanelHost& Host, IBeamSteeringCommands& Commands, QWidget* Parent)
    : TObjectPanel(Host, Parent), commands_(Commands) {
    setObjectName(QStringLiteral("BeamSteeringFr"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    ArrayPanel = new QWidget(this);
    ArrayPanel->setObjectName(QStringLiteral("ArrayPanel"));
    outer->addWidget(ArrayPanel, 1);
    auto* line = new QHBoxLayout(ArrayPanel);
    line->setContentsMargins(0, 0, 0, 0);
    // The panel has no lock button: the lock state only disables the working area.
    LockButton()->hide();

    auto* left = new QWidget(ArrayPanel);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->addWidget(LayerColorRect());
    top->addWidget(LayerNameLabel());
    top->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(LayerColorRect()), static_cast<QWidget*>(LayerNameLabel())}) {
        w->setCursor(Qt::ArrowCursor);
    }
    column->addLayout(top);
    auto* form = new QFormLayout();
    TTextField name;
    name.Get = [this] { return AsignedBeamContainer->Name(); };
    name.Set = [this](const std::string& text) { AsignedBeamContainer->SetName(text); };
    name.FollowUps = [this] { this->Host().NameChanged(*AsignedBeamContainer); };
    ArrayNameEdit = TextField(QStringLiteral("ArrayNameEdit"), QString(), name, left);
    ArrayNameEdit->setMaxLength(22);
    form->addRow(QStringLiteral("Name"), ArrayNameEdit);
    ModelCabEdit = new QLineEdit(left);
    ModelCabEdit->setObjectName(QStringLiteral("ModelCabEdit"));
    ModelCabEdit->setReadOnly(true);
    ModelCabEdit->setToolTip(QStringLiteral("Model Name"));
    form->addRow(QStringLiteral("Model"), ModelCabEdit);
    TFieldDescriptor count;
    count.Unit = TUnitKind::Count;
    count.Format = "0";
    count.Min = 1;
    count.Max = 100;
    count.Get = [this] { return AsignedBeamContainer->QuantityV(); };
    count.Set = [this](double v) {
        commands_.SetColumnQuantity(*AsignedBeamContainer, static_cast<int32_t>(v));
    };
    VQtyNB = NumericField(QStringLiteral("VQtyNB"), QString(), count, left);
    RemoveButton = beamButton(QStringLiteral("RemoveButton"), QStringLiteral("x"), left);
    RemoveButton->setToolTip(QStringLiteral("Remove Cluster"));
    auto* countLine = new QHBoxLayout();
    countLine->addWidget(VQtyNB, 1);
    countLine->addWidget(RemoveButton);
    form->addRow(QStringLiteral("Qty"), countLine);
    column->addLayout(form);
    TCheckField mounting;
    mounting.Get = [this] { return AsignedBeamContainer->Orientation() == TCabPlacement::qzaHorizontal; };
    mounting.Set = [this](bool checked) {
        commands_.SetClusterOrientation(*AsignedBeamContainer,
                                        checked ? TCabPlacement::qzaHorizontal : TCabPlacement::qzaVertical);
    };
    MountingCabCheckBox = CheckBox(QStringLiteral("MountingCabCheckBox"),
                                   QStringLiteral("Horizontal Cabinets"), mounting, left);
    column->addWidget(MountingCabCheckBox);
    TCheckField direction;
    direction.Get = [this] { return AsignedBeamContainer->IsInvDirection(); };
    direction.Set = [this](bool checked) {
        AsignedBeamContainer->SetIsInvDirection(checked);
        this->Host().RenderButtonNeedsCalc();
        commands_.GroupLayoutChanged(*AsignedBeamContainer);
    };
    InvertDirectionCB =
        CheckBox(QStringLiteral("InvertDirectionCB"), QStringLiteral("Invert Direction"), direction, left);
    InvertDirectionCB->setToolTip(QStringLiteral("Invert Cabinet direction"));
    column->addWidget(InvertDirectionCB);

    const auto guard = [this] {
        return AsignedBeamContainer == nullptr || this->Host().ClosingApplication();
    };
    const auto placed = [this] { this->Host().PlacementChanged(*AsignedBeamContainer); };
    PositionGroup = new QGroupBox(QStringLiteral("Position"), left);
    PositionGroup->setObjectName(QStringLiteral("PositionGroup"));
    auto* positionForm = new QFormLayout(PositionGroup);
    TFieldDescriptor x;
    x.Get = [this] { return AsignedBeamContainer->Position().X; };
    x.Set = [this](double v) {
        const TPoint3D p = AsignedBeamContainer->Position();
        AsignedBeamContainer->SetPosition({static_cast<float>(v), p.Y, p.Z});
    };
    x.FollowUps = placed;
    x.Guard = guard;
    ArraySelX = NumericField(QStringLiteral("ArraySelX"), QStringLiteral("Position X"), x, PositionGroup);
    positionForm->addRow(QStringLiteral("X"), ArraySelX);
    TFieldDescriptor y = x;
    y.Get = [this] { return AsignedBeamContainer->Position().Z; };
    y.Set = [this](double v) {
        const TPoint3D p = AsignedBeamContainer->Position();
        AsignedBeamContainer->SetPosition({p.X, p.Y, static_cast<float>(v)});
    };
    ArraySelZ = NumericField(QStringLiteral("ArraySelZ"), QStringLiteral("Position Y"), y, PositionGroup);
    positionForm->addRow(QStringLiteral("Y"), ArraySelZ);
    TFieldDescriptor z = x;
    z.Negated = true;
    z.Get = [this] { return AsignedBeamContainer->Position().Y; };
    z.Set = [this](double v) {
        const TPoint3D p = AsignedBeamContainer->Position();
        AsignedBeamContainer->SetPosition({p.X, static_cast<float>(v), p.Z});
    };
    ArraySelY = NumericField(QStringLiteral("ArraySelY"), QStringLiteral("Position Z"), z, PositionGroup);
    positionForm->addRow(QStringLiteral("Z"), ArraySelY);
    column->addWidget(PositionGroup);
    auto* rotation = new QGroupBox(QStringLiteral("Rotation [ deg ]"), left);
    auto* rotationForm = new QFormLayout(rotation);
    TFieldDescriptor turnZ;
    turnZ.Unit = TUnitKind::Angle;
    turnZ.Format = "0.00";
    turnZ.Min = -180;
    turnZ.Max = 180;
    turnZ.Negated = true;
    turnZ.WrapShown = true;
    turnZ.ReadAsAngle = true;
    turnZ.Get = [this] { return AsignedBeamContainer->RotationAngle().Z; };
    turnZ.Set = [this](double v) {
        const TPoint3D r = AsignedBeamContainer->RotationAngle();
        AsignedBeamContainer->SetRotationAngle({r.X, r.Y, static_cast<float>(v)});
    };
    turnZ.FollowUps = placed;
    turnZ.Guard = guard;
    RotZNumberBox = NumericField(QStringLiteral("RotZNumberBox"), QString(), turnZ, rotation);
    rotationForm->addRow(QStringLiteral("Y"), RotZNumberBox);
    TFieldDescriptor turnY = turnZ;
    turnY.Get = [this] { return AsignedBeamContainer->RotationAngle().Y; };
    turnY.Set = [this](double v) {
        const TPoint3D r = AsignedBeamContainer->RotationAngle();
        AsignedBeamContainer->SetRotationAngle({0, 0, 0});
        AsignedBeamContainer->SetRotationAngle({0, static_cast<float>(v), r.Z});
    };
    RotYNumberBox = NumericField(QStringLiteral("RotYNumberBox"), QString(), turnY, rotation);
    rotationForm->addRow(QStringLiteral("Z"), RotYNumberBox);
    column->addWidget(rotation);
    column->addStretch(1);
    line->addWidget(left);

    // The beams.
    auto* beams = new QWidget(ArrayPanel);
    auto* beamColumn = new QVBoxLayout(beams);
    beamColumn->setContentsMargins(0, 0, 0, 0);
    auto* beamHeader = new QHBoxLayout();
    beamHeader->addWidget(new QLabel(QStringLiteral("Beam Config"), beams), 1);
    AddbeamButton = beamButton(QStringLiteral("AddbeamButton"), QStringLiteral("Add beam"), beams);
    connect(AddbeamButton, &QToolButton::clicked, this, [this] {
        if (AsignedBeamContainer != nullptr && !this->Host().DisableOnChange()) {
            commands_.AddBeam(*AsignedBeamContainer);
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

    // The cabinets, under the column's On/Off.
    auto* right = new QWidget(ArrayPanel);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    Button4 = beamButton(QStringLiteral("Button4"), QStringLiteral("On / Off"), right);
    connect(Button4, &QToolButton::clicked, this, [this] {
        if (AsignedBeamContainer == nullptr || this->Host().DisableOnChange()) {
            return;
        }
        commands_.SetClusterActive(*AsignedBeamContainer, !AsignedBeamContainer->Active());
        UpdateValues();
    });
    auto* header = new QHBoxLayout();
    header->addWidget(Button4);
    header->addStretch(1);
    rightColumn->addLayout(header);
    Rows = new TRowList(GroupCabinetTitles(), right);
    Rows->Rows()->setObjectName(QStringLiteral("FramedScrollBox"));
    auto* titles = new QHBoxLayout(Rows->Header());
    titles->setContentsMargins(0, 0, 0, 0);
    titles->addStretch(1);
    LayoutScroll = new QWidget(Rows->Header());
    LayoutScroll->setObjectName(QStringLiteral("LayoutScroll"));
    LayoutScroll->setFixedWidth(16);
    titles->addWidget(LayoutScroll);
    LayoutScroll->hide();
    rightColumn->addWidget(Rows, 1);
    line->addWidget(right, 1);
    rows_ = std::make_unique<TGroupCabinetRows>(Host, Commands, *Rows);
}

TBeamSteeringFr::~TBeamSteeringFr() = default;

const std::vector<TCabClusterFr*>& TBeamSteeringFr::CabinetRows() const {
    return rows_->Rows();
}

void TBeamSteeringFr::Assign(TBeamContainer& Column) {
    AsignedBeamContainer = &Column;
    AttachPanel(Column, this);
    UpdateSingleBeamFrames();
    UpdateValues();
}

TQzControl3D* TBeamSteeringFr::ShownObject() const {
    return AsignedBeamContainer;
}

void TBeamSteeringFr::ObjectDetached() {
    AsignedBeamContainer = nullptr;
    rows_->Detach();
}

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
        if (row->AsignedBeam != nullptr) {
            DetachPanel(*row->AsignedBeam);
        }
        BeamScrollBox->RemoveRow(row);
    }
    beamRows_.clear();
    for (const auto& beam : c->SingleBeams()) {
        const auto it = std::find_if(kept.begin(), kept.end(), [&beam](const TSingleBeamFr* r) {
            return r->AsignedBeam == beam.get();
        });
        if (it != kept.end()) {
            beamRows_.push_back(*it);
            continue;
        }
        auto* row = new TSingleBeamFr(Host(), commands_, BeamScrollBox->Rows());
        if (TAcousticProject* p = c->MyAcousticProject()) {
            p->RaiseUniqueID();
            row->setObjectName(QStringLiteral("SingleBeamFrame%1").arg(p->UniqueID()));
        }
        row->AsignedBeam = beam.get();
        AttachPanel(*beam, row);
        BeamScrollBox->AddRow(row, {});
        beamRows_.push_back(row);
    }
    for (TSingleBeamFr* row : beamRows_) {
        row->UpdateValues();
    }
    BeamScrollBox->SortRows(std::vector<QWidget*>(beamRows_.begin(), beamRows_.end()));
    if (!beamRows_.empty()) {
        BeamScrollBox->ScrollTo(beamRows_.back());
    }
}

void TBeamSteeringFr::UpdateValues() {
    TBeamContainer* c = AsignedBeamContainer;
    if (c == nullptr) {
        return;
    }
    {
        const TFillScope fill(*this);
        ShowLayer(*c);
        PositionGroup->setTitle(QStr("Position [ " + Host().Units().LengthUnitText + " ]"));
        ModelCabEdit->setText(CabinetModelText(c->Model()));
        ShowFields();
    }
    // The column stacks its cabinets without gaps; a column already so is left alone, so that a
    // refill clears no maps.
    if (c->LinearVSpace() != 0.0f) {
        c->SetLinearVSpace(0.0f);
    }
    LayoutScroll->setVisible(c->NCabinets() >= 9);
    AddbeamButton->setVisible(c->NSingleBeams() < c->MaxSingleBeams());
    UpdateSingleBeamFrames();
    rows_->Sync(*c);
    UpdateLockUnlock();
}

void TBeamSteeringFr::UpdateLockUnlock() {
    if (AsignedBeamContainer == nullptr) {
        return;
    }
    const bool locked = AsignedBeamContainer->IsLocked() || (AsignedBeamContainer->MyLayer() != nullptr &&
                                                             AsignedBeamContainer->MyLayer()->IsLocked());
    ArrayPanel->setEnabled(!locked);
    ArrayPanel->setCursor(locked ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

bool TBeamSteeringFr::eventFilter(QObject* Watched, QEvent* Event) {
    // The layer swatch and name take no click here.
    if ((Watched == LayerColorRect() || Watched == LayerNameLabel()) &&
        Event->type() == QEvent::MouseButtonPress) {
        return true;
    }
    return TObjectPanel::eventFilter(Watched, Event);
}

} // namespace vendrel
