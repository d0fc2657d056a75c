/*
 * Builds the editing panel of a cabinet group: a placement column, a distribution box and a table
 * with a row per cabinet. Fields read the group through getters and write it through setters or
 * the group commands, which are then followed by layout, map or render notices. A refresh runs
 * through TGroupFr::UpdateValues, which fills the shared fields, then the kind's own part, then
 * syncs the table, and shows the lock last. The table keeps a light item per cabinet and binds row
 * widgets to items by index, so the group pointer and the item list must be current before the
 * list is given its count.
 */
#include "panels/cluster_panel.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "acoustics/user_preset.h"
#include "editor/base/units.h"
#include "editor/kinds/cluster_kind.h"
#include "panels/cabinet_panel.h"
#include "panels/row_window.h"
#include "panels/wrap_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace vendrel {

namespace {

// True when the horizontal spacing is a length: with qzaLinear on both axes, with qzaAngVLinH on
// this axis alone. The spacing setters test it, so that no length is stored for an axis spread by
// angle.
bool linearH(TClusterDistribution d) {
    return d == TClusterDistribution::qzaLinear || d == TClusterDistribution::qzaAngVLinH;
}
// The vertical counterpart. qzaAngHLinV passes here and fails in linearH; qzaAngular fails both,
// so neither spacing is stored then.
bool linearV(TClusterDistribution d) {
    return d == TClusterDistribution::qzaLinear || d == TClusterDistribution::qzaAngHLinV;
}

} // namespace

// Five titles in the order of TCabClusterFr::TitledFields: a title added or moved here needs the
// same change there. The group's On / Off button later takes the place of the first one.
std::vector<QString> GroupCabinetTitles() {
    return {QStringLiteral("On / Off"), QStringLiteral("Item Number"), QStringLiteral("Horn Directivity"),
            QStringLiteral("Internal DSP Preset"), QStringLiteral("External DSP Process")};
}

// ---------------------------------------------------------------------------------------------------
// A cabinet's row

TCabClusterFr::TCabClusterFr(IPanelHost& Host, IGroupCommands& Commands, QWidget* Parent)
    : TGroupCabinetRow(Host, Parent), commands_(Commands) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    // True while the row is bound to no group, as after Unbind. The on/off setter below
    // dereferences AsignedCluster and so depends on a group being there.
    const auto noGroup = [this] { return AsignedCluster == nullptr; };
    AddActiveBox(
        *row,
        [this](bool checked) {
            // A box set to the state the cabinet already has sends no command and leaves the maps
            // as they are.
            if (checked == AsignedCabinet->Active()) {
                return;
            }
            commands_.SetClusterCabinetActive(*AsignedCluster, *AsignedCabinet, checked);
            // The maps are cleared after the command, once the cabinet has its new state; a group
            // outside a project has none to clear.
            if (TAcousticProject* p = AsignedCluster->MyAcousticProject()) {
                p->ClearAllMaps();
            }
        },
        noGroup);
    AddNumberLabel(*row, 30);
    // The row has no follow-up of its own to a chosen preset, hence the empty callback.
    AddHornAndPreset(*row, QStringLiteral("Internat Cabinet Preset"), [](const TUserPreset&) {});
    AddProcessChoice(*row);
    AddInvertBox(
        *row,
        [this](bool checked) {
            // The cabinet's setter turns it and marks it for a new calculation.
            AsignedCabinet->SetCabDirection(checked ? TCabDirection::qzaInvertedDir
                                                    : TCabDirection::qzaNormalDir);
            this->Host().RenderButtonNeedsCalc();
            this->Host().RepaintView();
        },
        noGroup);
    row->addStretch(1);
    AddSelectionBox();
}

// The order decides which title each field stands under. The invert and selection boxes have no
// title and are left out.
std::vector<QWidget*> TCabClusterFr::TitledFields() const {
    return {ActiveCabCheckBox, NCabLabel, DirectivityCB, IntProcessComboBox, ExtProcessComboBox};
}

// Fills the row from its cabinet and needs both pointers. A row bound after the group was detached
// has a cabinet but no group, so it returns at once and its fields keep their last contents.
void TCabClusterFr::UpdateValues() {
    TCabinet* cabinet = AsignedCabinet;
    if (cabinet == nullptr || AsignedCluster == nullptr) {
        return;
    }
    const TFillScope fill(*this);
    const TCabModel* model = cabinet->Model();
    NCabLabel->setText(QString::number(cabinet->ArrayCabinetPosID()));
    ShowFields();
    // What the model cannot do is hidden rather than disabled: the horn list needs a horn that
    // turns, the preset list at least one preset. Without a model these two and the invert box are
    // all hidden.
    DirectivityCB->setVisible(model != nullptr && model->AllowHornRotation());
    IntProcessComboBox->setVisible(model != nullptr && model->NDSPPresets() > 0);
    // A group's cabinet may turn over when the model allows it stacked, whatever the group's mounting.
    InvDirectionCB->setVisible(model != nullptr && model->CanChangeDirectionStack());
    // A widget can be bound to another cabinet than before, so the selected look is set again on
    // each fill.
    ShowSelected(cabinet->IsObjectSelected());
}

// ---------------------------------------------------------------------------------------------------
// The rows of a group

// A cabinet's row without its widget: the cabinet's view for the window (what the window asks of the
// cabinet's row reaches the widget while one shows the row), and the row's name.
class TGroupCabinetRows::TItem : public IObjectPanel {
public:
    // Index stays 0 until Sync places the item in the list, so the item must not be asked for its
    // widget before that.
    TItem(const TGroupCabinetRows& Rows, TCabinet& Cabinet, QString Name)
        : Cabinet(&Cabinet), Name(std::move(Name)), rows_(Rows) {}

    // IObjectPanel
    void UpdateValues() override {
        // Without a widget for this row the call is dropped and nothing is lost: bind fills a
        // widget from the cabinet's current values when it next takes the row.
        if (TCabClusterFr* row = rows_.ShownRow(Index)) {
            row->UpdateValues();
        }
    }
    // The lock is shown by the group's panel; a row has no lock display to refresh.
    void UpdateLockUnlock() override {}
    // The item outlives its cabinet until the next Sync. The pointer is cleared before the widget
    // is told, so that a later bind of this row hands out null rather than a deleted cabinet.
    void ObjectDetached() override {
        Cabinet = nullptr;
        if (TCabClusterFr* row = rows_.ShownRow(Index)) {
            row->ObjectDetached();
        }
    }
    void ShowSelected(bool Selected) override {
        if (TCabClusterFr* row = rows_.ShownRow(Index)) {
            row->ShowSelected(Selected);
        }
    }
    // The empty string stands for no field in focus, which is also the answer for a row without a
    // widget.
    std::string FocusedField() const override {
        const TCabClusterFr* row = rows_.ShownRow(Index);
        return row != nullptr ? row->FocusedField() : std::string();
    }

    TCabinet* Cabinet = nullptr; // not owned; null once the cabinet is gone
    QString Name;
    // Rewritten by each Sync, because a cabinet keeps its item while its place changes. A stale
    // value would send this cabinet's updates to another cabinet's row.
    size_t Index = 0; // the row's place in the list

private:
    // A plain reference is enough: the items are owned by these rows and go with them.
    const TGroupCabinetRows& rows_;
};

TGroupCabinetRows::TGroupCabinetRows(IPanelHost& Host, IGroupCommands& Commands, QWidget* Parent)
    : host_(Host), commands_(Commands) {
    TRowWindow::TRowKind kind;
    // Bind, Unbind and Columns cast their QWidget back to TCabClusterFr without a check, which
    // holds because the list's widgets are made here.
    kind.Make = [this](QWidget* parent) { return new TCabClusterFr(host_, commands_, parent); };
    kind.Columns = [](QWidget* row) { return static_cast<TCabClusterFr*>(row)->TitledFields(); };
    kind.Bind = [this](QWidget* row, size_t index) { bind(*static_cast<TCabClusterFr*>(row), index); };
    // A widget taken out of use keeps no pointer to a cabinet or group that may be deleted before
    // it is bound again; with both null its UpdateValues does nothing.
    kind.Unbind = [](QWidget* row) {
        auto* r = static_cast<TCabClusterFr*>(row);
        r->AsignedCabinet = nullptr;
        r->AsignedCluster = nullptr;
    };
    list_ = new TRowWindow(GroupCabinetTitles(), std::move(kind), Parent);
    list_->Rows()->setObjectName(QStringLiteral("FramedScrollBox"));
}

// The deletion must be in the body, since Bind reads items_ and group_, which are destroyed after
// it. A Qt widget deleted by hand leaves its parent's children, so the parent does not delete it a
// second time.
TGroupCabinetRows::~TGroupCabinetRows() {
    // The list's widgets bind rows through this object: they go first.
    delete list_.data();
}

// Brings the items in line with the group's cabinets, in the group's order. With items for A, B, C
// and a group now holding A, C, D, the items of A and C move over with their names, D gets a new
// item and name, B's item is destroyed, and the indexes become 0, 1, 2.
void TGroupCabinetRows::Sync(TCluster& Group) {
    // Set before the list is touched, because SetCount can bind rows and bind hands this pointer
    // to them.
    group_ = &Group;
    const auto& cabinets = Group.CabinetList();
    // Rows stay with their cabinets; a row whose cabinet went has already been told.
    std::unordered_map<const TCabinet*, std::unique_ptr<TItem>> kept;
    kept.reserve(items_.size());
    for (auto& item : items_) {
        // Items whose cabinet is gone are not moved into the map, so items_.clear() below destroys
        // them along with the emptied pointers.
        if (item->Cabinet != nullptr) {
            const TCabinet* cabinet = item->Cabinet;
            kept.emplace(cabinet, std::move(item));
        }
    }
    items_.clear();
    items_.reserve(cabinets.size());
    for (TCabinet* cabinet : cabinets) {
        std::unique_ptr<TItem> item;
        if (const auto it = kept.find(cabinet); it != kept.end()) {
            item = std::move(it->second);
        } else {
            item = std::make_unique<TItem>(*this, *cabinet, QStr(commands_.NextRowName()));
            // Only a new item is attached; a kept one is still attached to its cabinet from an
            // earlier Sync.
            AttachPanel(*cabinet, item.get());
        }
        // The size before the push is the place the item is about to take: 0 for the first, 1 for
        // the second.
        item->Index = items_.size();
        items_.push_back(std::move(item));
    }
    // Rows of cabinets no longer in the group go with the map; each one leaves its cabinet as it goes.
    kept.clear();
    // Comes last, as the list may bind rows at once and bind looks them up in items_, which has to
    // be complete by then.
    list_->SetCount(items_.size());
}

// Ties a widget to the item at Index. The pointers are set before UpdateValues, which reads them,
// and at() throws for an index past the items rather than binding a wrong cabinet.
void TGroupCabinetRows::bind(TCabClusterFr& Row, size_t Index) {
    const TItem& item = *items_.at(Index);
    Row.AsignedCluster = group_;
    Row.AsignedCabinet = item.Cabinet;
    // The name belongs to the item, so it follows the cabinet from widget to widget.
    Row.setObjectName(item.Name);
    // The tag counts from 1: the row at index 0 carries 1.
    Row.setProperty("Tag", static_cast<int>(Index + 1));
    Row.UpdateValues();
}

// Cuts the rows off from a group that is going away. The items stay, and the next Sync takes up
// those whose cabinets are still listed.
void TGroupCabinetRows::Detach() {
    // Every widget bound again forgets the group (and fills nothing without it).
    group_ = nullptr;
    list_->RefillRows();
}

// Asks the list to show the row, while ShownRow only looks up a widget that is already there. The
// items use ShownRow, so that a change in a cabinet does not itself call for its row to be shown.
TCabClusterFr* TGroupCabinetRows::operator[](size_t Index) const {
    return static_cast<TCabClusterFr*>(list_->ShowRow(Index));
}

// Null when no widget shows the row; callers must test for it.
TCabClusterFr* TGroupCabinetRows::ShownRow(size_t Index) const {
    return static_cast<TCabClusterFr*>(list_->RowWidget(Index));
}

// ---------------------------------------------------------------------------------------------------
// The shared part of a cluster's and a steered column's panel

TGroupFr::TGroupFr(IPanelHost& Host, IGroupCommands& Commands, QWidget* Parent)
    : TGroupPanel(Host, Parent), groupCommands_(Commands) {
    // Only the empty ArrayPanel is made here. A derived constructor has to call AddPlacementColumn
    // and AddCabinetColumn, since UpdateValues and ObjectDetached use positionBox_ and rows_
    // without a null test.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    ArrayPanel = new QWidget(this);
    ArrayPanel->setObjectName(QStringLiteral("ArrayPanel"));
    outer->addWidget(ArrayPanel, 1);
}

// Members go before the QWidget base deletes its children, so rows_ takes its list out of the
// widget tree while the rest of the panel still stands.
TGroupFr::~TGroupFr() = default;

// Builds the column of name, model, position and turns, and puts the mounting and direction boxes
// into Beside. With Count given, the quantity field and the remove button share a line in Beside;
// with it empty, as the cluster passes it, the button stands next to the name. Returns the
// position box.
QGroupBox* TGroupFr::AddPlacementColumn(QLayout& Line, bool WithLock, const QString& PositionName,
                                        const QString& RotationTitle,
                                        const std::function<QLineEdit*(QWidget*)>& Count,
                                        QBoxLayout& Beside) {
    auto* left = new QWidget(ArrayPanel);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    if (WithLock) {
        PlacePart(*top, LockButton());
    }
    PlacePart(*top, LayerColorRect());
    PlacePart(*top, LayerNameLabel());
    top->addStretch(1);
    column->addLayout(top);
    auto* form = new QFormLayout();
    // These callbacks, like those below, ask Group() at each use instead of capturing a group, so
    // the fields follow whichever group the panel is assigned.
    AddNameField([this] { return Group()->Name(); },
                 [this](const std::string& text) { Group()->SetName(text); }, left);
    // Shared by the two layouts below. One call runs in either case, so RemoveButton is set once
    // and is there for the derived constructor to connect.
    const auto removeButton = [this, left] {
        RemoveButton = GroupButton(QStringLiteral("RemoveButton"), QStringLiteral("x"), left);
        RemoveButton->setToolTip(QStringLiteral("Remove Cluster"));
        return RemoveButton;
    };
    if (Count) {
        form->addRow(QStringLiteral("Name"), ArrayNameEdit);
    } else {
        auto* nameLine = new QHBoxLayout();
        nameLine->addWidget(ArrayNameEdit, 1);
        nameLine->addWidget(removeButton());
        form->addRow(QStringLiteral("Name"), nameLine);
    }
    // (As wide as the model's name: the column widens for a long one, and the page breaks it onto a line
    // of its own where the columns beside it no longer fit.)
    ModelCabEdit = new TModelNameEdit(left);
    ModelCabEdit->setObjectName(QStringLiteral("ModelCabEdit"));
    ModelCabEdit->setToolTip(QStringLiteral("Model Name"));
    form->addRow(QStringLiteral("Model"), ModelCabEdit);
    column->addLayout(form);
    if (Count) {
        QLineEdit* count = Count(left);
        auto* countLine = new QHBoxLayout();
        countLine->addWidget(new QLabel(QStringLiteral("Qty"), left));
        countLine->addWidget(count, 1);
        countLine->addWidget(removeButton());
        Beside.addLayout(countLine);
    }
    TCheckField mounting;
    mounting.Get = [this] { return Group()->Orientation() == TCabPlacement::qzaHorizontal; };
    mounting.Set = [this](bool checked) {
        // The orientation is stored before OrientationChanged, so that the derived panel works out
        // spacings and angles for the new mounting.
        groupCommands_.SetClusterOrientation(*Group(), checked ? TCabPlacement::qzaHorizontal
                                                               : TCabPlacement::qzaVertical);
        OrientationChanged();
    };
    MountingCabCheckBox = CheckBox(QStringLiteral("MountingCabCheckBox"),
                                   QStringLiteral("Horizontal Cabinets"), mounting, left);
    Beside.addWidget(MountingCabCheckBox);
    TCheckField direction;
    direction.Get = [this] { return Group()->IsInvDirection(); };
    direction.Set = [this](bool checked) {
        // Stored first, because both notices that follow concern the group in its new direction.
        Group()->SetIsInvDirection(checked);
        this->Host().RenderButtonNeedsCalc();
        groupCommands_.GroupLayoutChanged(*Group());
    };
    InvertDirectionCB =
        CheckBox(QStringLiteral("InvertDirectionCB"), QStringLiteral("Invert Direction"), direction, left);
    InvertDirectionCB->setToolTip(QStringLiteral("Invert Cabinet direction"));
    Beside.addWidget(InvertDirectionCB);

    // The one follow-up for moves and turns alike, passed to both boxes.
    const auto placed = [this] { this->Host().PlacementChanged(*Group()); };
    positionBox_ = AddPositionBox(PositionName, placed, left);
    column->addWidget(positionBox_);

    TAxisConventions turns = SourceTurns();
    turns.FollowUps = placed;
    turns.Guard = [this] { return PlacementGuard(); };
    turns.Get = [this](int axis) { return static_cast<double>(AxisOf(Group()->RotationAngle(), axis)); };
    turns.Set = [this](int axis, double v) {
        // A copy taken before anything is set: the reset below would otherwise lose the Z turn.
        // Entering 45 for axis 1 on {0, 30, 10} goes through {0, 0, 0} to {0, 45, 10}. A Z entry
        // keeps X and Y and needs a single call.
        const TPoint3D r = Group()->RotationAngle();
        if (axis == 2) {
            Group()->SetRotationAngle({r.X, r.Y, static_cast<float>(v)});
            return;
        }
        // The turns are set afresh: none about X, then Y, then Z.
        Group()->SetRotationAngle({0, 0, 0});
        Group()->SetRotationAngle({0, static_cast<float>(v), r.Z});
    };
    std::vector<QLineEdit*> turned;
    // The numbers are scene axes while the captions are the shown ones: axis 2 reads Y and axis 1
    // reads Z. The fields land in turned in the order listed here, which the indexes below rely
    // on. The X turn has no field.
    column->addWidget(AxisBox(QStringLiteral("GroupBox3"), RotationTitle, turns,
                              {{2, QStringLiteral("RotZNumberBox"), QStringLiteral("Y")},
                               {1, QStringLiteral("RotYNumberBox"), QStringLiteral("Z")}},
                              left, turned));
    RotZNumberBox = turned[0];
    RotYNumberBox = turned[1];
    column->addStretch(1);
    Line.addWidget(left);
    return positionBox_;
}

void TGroupFr::AddCabinetColumn(QLayout& Line) {
    auto* right = new QWidget(ArrayPanel);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    Button4 = GroupButton(QStringLiteral("Button4"), QStringLiteral("On / Off"), right);
    connect(Button4, &QToolButton::clicked, this, [this] {
        // Ignored without a group and while the host holds changes off, as the handler
        // dereferences the group.
        if (Group() == nullptr || this->Host().DisableOnChange()) {
            return;
        }
        // The new state is the opposite of the group's own, not of a button state. The refill
        // afterwards brings the cabinets' on/off boxes up to date.
        groupCommands_.SetClusterActive(*Group(), !Group()->Active());
        UpdateValues();
    });
    rows_ = std::make_unique<TGroupCabinetRows>(Host(), groupCommands_, right);
    Rows = rows_->List();
    AddHeaderSpacer(*Rows->Header());
    // The group's On / Off button heads the column of the cabinets' on/off boxes; the header grows to
    // hold it whole.
    Rows->SetColumnHeader(0, Button4);
    QWidget& header = *Rows->Header();
    // The larger of the two heights wins: a header of 20 with a button that wants 26 becomes 26,
    // while a lower button leaves it at 20.
    header.setFixedHeight(std::max(header.minimumHeight(), Button4->sizeHint().height()));
    rightColumn->addWidget(Rows, 1);
    // The table takes what the line leaves beside the columns before it.
    right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Line.addWidget(right);
}

TQzControl3D* TGroupFr::ShownObject() const {
    return Group();
}

// The group is held in two places, by the panel and by the rows' group_. Both must let go, or a
// row bound later would receive a pointer to a deleted group.
void TGroupFr::ObjectDetached() {
    ForgetGroup();
    rows_->Detach();
}

// Refreshes the whole panel, and does nothing without a group. It also runs after the On / Off
// button, so it must stand being called at any moment while a group is assigned.
void TGroupFr::UpdateValues() {
    TCluster* g = Group();
    if (g == nullptr) {
        return;
    }
    {
        // The inner block ends the fill scope before FillKind and Sync run; the rows open scopes
        // of their own in their UpdateValues.
        const TFillScope fill(*this);
        ShowLayer(*g);
        positionBox_->setTitle(QStr("Position [ " + Host().Units().LengthUnitText + " ]"));
        ModelCabEdit->setText(CabinetModelText(g->Model()));
        ShowFields();
    }
    FillKind();
    // Eight cabinets still hide it; the ninth shows it.
    LayoutScroll->setVisible(g->NCabinets() > 8);
    rows_->Sync(*g);
    // After Sync, so the lock state is applied once fields and rows are filled.
    UpdateLockUnlock();
}

// ---------------------------------------------------------------------------------------------------
// The cluster's panel

TClusterFr::TClusterFr(IPanelHost& Host, IClusterCommands& Commands, QWidget* Parent)
    : TGroupFr(Host, Commands, Parent), commands_(Commands) {
    setObjectName(QStringLiteral("ClusterFr"));
    // The columns break onto further lines in a narrow page rather than run out of its view.
    auto* line = new TWrapLayout(ArrayPanel);
    line->setContentsMargins(0, 0, 0, 0);

    // Left column: lock, layer, name and removal, model, position, turns.
    auto* middle = new QVBoxLayout();
    // middle is handed over as Beside and receives the mounting and direction boxes here. That is
    // why the distribution box is later inserted at index 0: appended, it would end up below them.
    GroupBox7 = AddPlacementColumn(*line, true, QStringLiteral("GroupBox7"),
                                   QStringLiteral("Rotation [ deg ]"), {}, *middle);
    connect(RemoveButton, &QToolButton::clicked, this, [this] {
        if (AsignedCluster != nullptr && !this->Host().DisableOnChange()) {
            // The panel goes with its cluster: nothing of the panel is touched afterwards.
            commands_.RemoveClusterAsked(*AsignedCluster);
        }
    });
    // Lets eventFilter turn a press on this read-only field into the model menu.
    ModelCabEdit->installEventFilter(this);

    // Middle: the distribution, counts, spacings, angle spacings and radius, then the cabinets'
    // orientation and direction.
    middle->insertWidget(0, addDistribution());
    middle->addStretch(1);
    line->addLayout(middle);

    // Right: On/Off of the whole cluster over a row per cabinet.
    AddCabinetColumn(*line);
}

QGroupBox* TClusterFr::addDistribution() {
    auto* distribution = new QGroupBox(QStringLiteral("Distribution"), ArrayPanel);
    distribution->setObjectName(QStringLiteral("DistributionGroup"));
    auto* grid = new QGridLayout(distribution);
    TChoiceField spread;
    // List index and enum value are cast into each other, so the texts added to the list must stay
    // in the order of TClusterDistribution.
    spread.Get = [this] { return static_cast<int>(AsignedCluster->ClusterDistribution()); };
    spread.Set = [this](int index) {
        // Qt reports -1 when a list has no current entry, which must not become an enum value.
        // Choosing the present distribution again triggers no new angle search.
        if (index < 0 || index == static_cast<int>(AsignedCluster->ClusterDistribution())) {
            return;
        }
        // Stored before the rest, since UpdateDistributionControls reads the distribution back
        // from the cluster to choose the visible fields.
        AsignedCluster->SetClusterDistribution(static_cast<TClusterDistribution>(index));
        UpdateDistributionControls();
        CheckAngle();
        commands_.GroupLayoutChanged(*AsignedCluster);
        this->Host().RenderButtonNeedsCalc();
    };
    DistributionCB = Choice(QStringLiteral("DistributionCB"), QString(), spread, distribution);
    DistributionCB->addItems({QStringLiteral("Angular"), QStringLiteral("Linear"),
                              QStringLiteral("AngH LinV"), QStringLiteral("AngV LinH")});
    grid->addWidget(DistributionCB, 0, 0, 1, 3);
    // Column 0 of the grid is kept for the row captions, column 1 for horizontal and column 2 for
    // vertical fields.
    LabelH = new QLabel(QStringLiteral("Horz."), distribution);
    LabelH->setObjectName(QStringLiteral("LabelH"));
    LabelV = new QLabel(QStringLiteral("Vert."), distribution);
    LabelV->setObjectName(QStringLiteral("LabelV"));
    grid->addWidget(LabelH, 1, 1);
    grid->addWidget(LabelV, 1, 2);

    TFieldDescriptor count;
    count.Unit = TUnitKind::Count;
    count.Format = "0";
    count.Min = 1;
    count.Max = 100;
    count.Get = [this] { return AsignedCluster->QuantityH(); };
    count.Set = [this](double v) {
        // The command takes both counts, so the other one is passed on as stored: entering 4
        // across in a cluster of 2 by 3 sends 4 and 3. The vertical field does the same the other
        // way round. The descriptor is reused with only Get and Set replaced.
        commands_.SetClusterQuantity(*AsignedCluster, static_cast<int32_t>(v), AsignedCluster->QuantityV());
    };
    HQtyNB = NumericField(QStringLiteral("HQtyNB"), QString(), count, distribution);
    count.Get = [this] { return AsignedCluster->QuantityV(); };
    count.Set = [this](double v) {
        commands_.SetClusterQuantity(*AsignedCluster, AsignedCluster->QuantityH(), static_cast<int32_t>(v));
    };
    VQtyNB = NumericField(QStringLiteral("VQtyNB"), QString(), count, distribution);
    grid->addWidget(new QLabel(QStringLiteral("Qty"), distribution), 2, 0);
    grid->addWidget(HQtyNB, 2, 1);
    grid->addWidget(VQtyNB, 2, 2);

    TFieldDescriptor space;
    space.Format = "0.00";
    space.Min = 0;
    space.Max = 200;
    space.LimitsInShownUnit = true;
    space.Get = [this] { return AsignedCluster->LinearHSpace(); };
    space.Set = [this](double v) {
        // Leaves the stored spacing alone while this axis is spread by angle.
        if (linearH(AsignedCluster->ClusterDistribution())) {
            AsignedCluster->SetLinearHSpace(static_cast<float>(v));
        }
    };
    space.FollowUps = [this] {
        commands_.GroupLayoutChanged(*AsignedCluster);
        if (TAcousticProject* p = AsignedCluster->MyAcousticProject()) {
            p->ClearAllMaps();
        }
    };
    HSpaceNB = NumericField(QStringLiteral("HSpaceNB"), QString(), space, distribution);
    space.Get = [this] { return AsignedCluster->LinearVSpace(); };
    space.Set = [this](double v) {
        if (linearV(AsignedCluster->ClusterDistribution())) {
            AsignedCluster->SetLinearVSpace(static_cast<float>(v));
        }
    };
    space.FollowUps = [this] { commands_.GroupLayoutChanged(*AsignedCluster); };
    VSpaceNB = NumericField(QStringLiteral("VSpaceNB"), QString(), space, distribution);
    // Has no text yet: FillKind writes it with the current length unit at each refresh.
    LabelSep = new QLabel(distribution);
    LabelSep->setObjectName(QStringLiteral("LabelSep"));
    grid->addWidget(LabelSep, 3, 0);
    grid->addWidget(HSpaceNB, 3, 1);
    grid->addWidget(VSpaceNB, 3, 2);

    // The angle fields store nothing themselves: the search stores what it finds.
    TFieldDescriptor angle;
    angle.Unit = TUnitKind::Angle;
    angle.Format = "0.00";
    angle.Min = -90;
    angle.Max = 90;
    angle.Get = [this] { return AsignedCluster->AngularHAngle(); };
    // The search needs both angles, so the other is taken as its field shows it. With 12.5 in the
    // vertical field, entering 20 here calls checkAngle(20, 12.5); if that field does not hold a
    // number, its stored angle is used.
    angle.Set = [this](double v) { checkAngle(v, shownNumber(VAngleNB, AsignedCluster->AngularVAngle())); };
    angle.FollowUps = [this] { commands_.GroupLayoutChanged(*AsignedCluster); };
    HAngleNB = NumericField(QStringLiteral("HAngleNB"), QString(), angle, distribution);
    angle.Get = [this] { return AsignedCluster->AngularVAngle(); };
    angle.Set = [this](double v) { checkAngle(shownNumber(HAngleNB, AsignedCluster->AngularHAngle()), v); };
    VAngleNB = NumericField(QStringLiteral("VAngleNB"), QString(), angle, distribution);
    LabelAngle = new QLabel(QStringLiteral("Angle Spacing"), distribution);
    LabelAngle->setObjectName(QStringLiteral("LabelAngle"));
    grid->addWidget(LabelAngle, 4, 0);
    grid->addWidget(HAngleNB, 4, 1);
    grid->addWidget(VAngleNB, 4, 2);

    // The radius is metres whatever the unit shown: the field undoes the unit's factor.
    TFieldDescriptor radius;
    radius.Format = "0.00";
    radius.Min = 0.1;
    radius.Max = 500;
    radius.LimitsInShownUnit = true;
    // With 3.28 shown units to the metre, a radius of 10 is returned as about 3.05, which the
    // field multiplies back to 10.00. Entering 12 arrives as about 3.66 and is stored as 12.
    radius.Get = [this] { return AsignedCluster->AngularRadius() / this->Host().Units().LengthUnits; };
    radius.Set = [this](double v) {
        AsignedCluster->SetAngularRadius(static_cast<float>(v * this->Host().Units().LengthUnits));
        // The angles are searched again once the new radius is in the cluster.
        CheckAngle();
    };
    radius.FollowUps = [this] { commands_.GroupLayoutChanged(*AsignedCluster); };
    RadiusNB = NumericField(QStringLiteral("RadiusNB"), QString(), radius, distribution);
    LabelRadius = new QLabel(QStringLiteral("Radius"), distribution);
    LabelRadius->setObjectName(QStringLiteral("LabelRadius"));
    grid->addWidget(LabelRadius, 5, 0);
    grid->addWidget(RadiusNB, 5, 1);
    // The empty row below takes the spare height and keeps the fields together at the top.
    grid->setRowStretch(6, 1);
    return distribution;
}

// The pointer is set first, because attaching and filling work on the assigned cluster. It is not
// owned and is given up in ObjectDetached.
void TClusterFr::Assign(TCluster& Cluster) {
    AsignedCluster = &Cluster;
    AttachPanel(Cluster, this);
    UpdateValues();
}

// Runs after the mounting box has changed the orientation. Spacings on show are stored first, then
// the angles are searched, and the layout is announced once for all of it.
void TClusterFr::OrientationChanged() {
    CheckHspace();
    CheckVspace();
    CheckAngle();
    commands_.GroupLayoutChanged(*AsignedCluster);
}

// Reads a field as typed, in the host's number format and without unit conversion. Text that does
// not parse gives Fallback, so a half-typed entry never reaches the cluster as 0.
double TClusterFr::shownNumber(const QLineEdit* Edit, double Fallback) const {
    double v = 0.0;
    return TryTextToFloat(StdStr(Edit->text()), v, Host().FormatSettings()) ? v : Fallback;
}

// Repeats the search from the angles on show, for changes that came from elsewhere: distribution,
// radius or orientation.
void TClusterFr::CheckAngle() {
    if (AsignedCluster != nullptr) {
        checkAngle(shownNumber(HAngleNB, AsignedCluster->AngularHAngle()),
                   shownNumber(VAngleNB, AsignedCluster->AngularVAngle()));
    }
}

// Hands both angles to the command, then shows what the cluster holds afterwards, which may differ
// from H and V. Needs an assigned cluster; CheckAngle tests for one.
void TClusterFr::checkAngle(double H, double V) {
    commands_.CheckAngle(*AsignedCluster, static_cast<float>(H), static_cast<float>(V));
    const TFillScope fill(*this);
    ShowField(HAngleNB);
    ShowField(VAngleNB);
}

// Stores a spacing field's text, given in the shown unit, as metres. With 3.28 units to the metre,
// 6.56 becomes 2.
void TClusterFr::storeSpacing(QLineEdit* Edit, bool Horizontal) {
    TCluster& c = *AsignedCluster;
    const double u = Host().Units().LengthUnits;
    const double stored = Horizontal ? c.LinearHSpace() : c.LinearVSpace();
    const std::string text = StdStr(Edit->text());
    // Text that is merely the stored value rounded is left alone. A stored 1.234 m shows as 1.23,
    // and storing that text would shift the spacing by 4 mm without an edit.
    if (text == FormatFloatPattern("0.00", stored * u, Host().FormatSettings())) {
        return;
    }
    // The fallback is converted to the shown unit first, so that the division brings unreadable
    // text back to the stored metres.
    const auto metres = static_cast<float>(shownNumber(Edit, stored * u) / u);
    if (Horizontal) {
        c.SetLinearHSpace(metres);
    } else {
        c.SetLinearVSpace(metres);
    }
}

// Skipped when the horizontal axis is spread by angle, as the field is then hidden and its text
// means nothing.
void TClusterFr::CheckHspace() {
    if (AsignedCluster != nullptr && linearH(AsignedCluster->ClusterDistribution())) {
        storeSpacing(HSpaceNB, true);
    }
}

void TClusterFr::CheckVspace() {
    if (AsignedCluster != nullptr && linearV(AsignedCluster->ClusterDistribution())) {
        storeSpacing(VSpaceNB, false);
    }
}

// Shows the fields that the distribution and mounting use and hides the others. It only changes
// visibility, so values in hidden fields stay.
void TClusterFr::UpdateDistributionControls() {
    if (AsignedCluster == nullptr) {
        return;
    }
    const auto show = [](std::initializer_list<QWidget*> shown, std::initializer_list<QWidget*> hidden) {
        for (QWidget* w : shown) {
            w->setVisible(true);
        }
        for (QWidget* w : hidden) {
            w->setVisible(false);
        }
    };
    const TArrayMounting m = AsignedCluster->ClusterMounting();
    switch (AsignedCluster->ClusterDistribution()) {
    case TClusterDistribution::qzaAngular:
        // The mounting decides which axis has fields: a horizontal cluster has a horizontal count
        // and angle, a vertical one the vertical pair, a matrix both. What all three share is
        // handled once after the branches.
        if (m == TArrayMounting::qzaHorizCluster) {
            show({HQtyNB, HAngleNB, LabelH}, {LabelV, VQtyNB, VAngleNB});
        } else if (m == TArrayMounting::qzaVertCluster) {
            show({VAngleNB, VQtyNB, LabelV}, {LabelH, HAngleNB, HQtyNB});
        } else if (m == TArrayMounting::qzaMatrix) {
            show({HAngleNB, VAngleNB, LabelH, LabelV, HQtyNB, VQtyNB}, {});
        }
        show({RadiusNB, LabelAngle, LabelRadius}, {LabelSep, HSpaceNB, VSpaceNB});
        break;
    case TClusterDistribution::qzaLinear:
        // The same choice by mounting as for the angular case, with spacings in place of angles;
        // the radius is hidden because it belongs to angular spreads.
        if (m == TArrayMounting::qzaHorizCluster) {
            show({HSpaceNB, HQtyNB, LabelH}, {LabelV, VSpaceNB, VQtyNB});
        } else if (m == TArrayMounting::qzaVertCluster) {
            show({VSpaceNB, VQtyNB, LabelV}, {LabelH, HSpaceNB, HQtyNB});
        } else if (m == TArrayMounting::qzaMatrix) {
            show({HSpaceNB, VSpaceNB, LabelH, LabelV, HQtyNB, VQtyNB}, {});
        }
        show({LabelSep}, {HAngleNB, VAngleNB, RadiusNB, LabelAngle, LabelRadius});
        break;
    case TClusterDistribution::qzaAngHLinV:
        // One axis turns and the other is spaced by length, so both counts are shown whatever the
        // mounting, with an angle and radius for the horizontal and a spacing for the vertical.
        show({HAngleNB, RadiusNB, VSpaceNB, HQtyNB, VQtyNB, LabelAngle, LabelRadius, LabelSep},
             {VAngleNB, HSpaceNB});
        break;
    case TClusterDistribution::qzaAngVLinH:
        // The mirror of the case above: angle for the vertical, spacing for the horizontal.
        show({VAngleNB, RadiusNB, HSpaceNB, HQtyNB, VQtyNB, LabelAngle, LabelRadius, LabelSep},
             {HAngleNB, VSpaceNB});
        break;
    }
}

// The cluster's step in TGroupFr::UpdateValues. The unit text is read each time, so a change of
// unit appears at the next refresh.
void TClusterFr::FillKind() {
    LabelSep->setText(QStr("Separation [ " + Host().Units().LengthUnitText + " ]"));
    UpdateDistributionControls();
}

void TClusterFr::UpdateLockUnlock() {
    if (AsignedCluster != nullptr) {
        ShowLockState(GroupLocked(), QStringLiteral("Array Locked - Press to Unlock"), ArrayPanel);
    }
}

bool TClusterFr::eventFilter(QObject* Watched, QEvent* Event) {
    // Each press on the model field is swallowed, whichever button it is and even without a
    // cluster, so the line edit never handles one itself. A plain left press also opens the models
    // for the cluster.
    if (Watched == ModelCabEdit && Event->type() == QEvent::MouseButtonPress) {
        if (IsPlainLeftPress(Event) && AsignedCluster != nullptr) {
            Host().PopupModels(AsignedCluster);
        }
        return true;
    }
    return TObjectPanel::eventFilter(Watched, Event);
}

} // namespace vendrel
