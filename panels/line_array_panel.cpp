#include "panels/line_array_panel.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/project.h"
#include "acoustics/user_preset.h"
#include "editor/base/units.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/mechanics/line_array_edits.h"
#include "panels/cabinet_panel.h"
#include "panels/row_list.h"
#include "panels/wrap_layout.h"
#include "platform/core/edit_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vendrel {

namespace {

const QString kElementPresetHint = QStringLiteral("Cabinet Preset");

// The room between two controls of an element's row, and between its parts.
constexpr int kElementSpacing = 6;

// An angle as every panel shows one: one decimal in the user's notation, no sign on a value that rounds
// to zero.
QString degreesText(double Degrees, const TFormatSettings& Format) {
    return QStr(FormatFloatPattern("0.0", Degrees, Format) + "\u00BA");
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// A cabinet's row

TCabArrayFr::TCabArrayFr(IPanelHost& Host, ILineArrayCommands& Commands, QWidget* Parent)
    : TGroupCabinetRow(Host, Parent), commands_(Commands) {
    // Three parts, one line where the list is wide enough: the element (on/off, number, model), its
    // angles and its choices (directivity, preset, process, direction). In a narrower list the later
    // parts go onto further lines, under titles of their own, so that no control waits behind a
    // sideways scroll (a model's name as long as a model file holds takes half the page).
    auto* line = new TWrapLayout(this);
    line->setContentsMargins(2, 1, 2, 1);
    line->setSpacing(kElementSpacing);
    auto* row = new QHBoxLayout;
    auto* angles = new QHBoxLayout;
    auto* choices = new QHBoxLayout;
    element_ = row;
    angles_ = angles;
    for (QHBoxLayout* part : {row, angles, choices}) {
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(kElementSpacing);
        line->addLayout(part);
    }
    const auto noArray = [this] { return AsignedArray == nullptr; };
    AddActiveBox(
        *row,
        [this](bool checked) {
            SetArrayCabinetActive(*AsignedArray, *AsignedCabinet, checked);
            this->Host().AppearanceChanged(*AsignedArray);
            this->Host().RenderButtonNeedsCalc();
            if (TAcousticProject* p = AsignedArray->MyAcousticProject()) {
                p->ClearAllMaps();
            }
        },
        noArray);
    AddNumberLabel(*row, 24);
    ModelCabEdit = new TModelNameEdit(this);
    ModelCabEdit->setObjectName(QStringLiteral("ModelCabEdit"));
    ModelCabEdit->setToolTip(QStringLiteral("Model Name"));
    row->addWidget(ModelCabEdit);
    RotCabComboB = Choice(
        QStringLiteral("RotCabComboB"), QStringLiteral("Splay Angle"),
        [this](int index) { splayChosen(index); }, this);
    RotCabComboB->setMaxVisibleItems(20);
    angles->addWidget(RotCabComboB);
    AbsLabel = new QLabel(this);
    AbsLabel->setObjectName(QStringLiteral("AbsLabel"));
    AbsLabel->setToolTip(QStringLiteral("Absolute Angle"));
    AbsLabel->setFixedWidth(56);
    angles->addWidget(AbsLabel);
    AddHornAndPreset(*choices, kElementPresetHint, [this](const TUserPreset&) {
        ShowPresetHint(*IntProcessComboBox, *AsignedCabinet, kElementPresetHint);
    });
    AddProcessChoice(*choices);
    AddInvertBox(
        *choices,
        [this](bool checked) {
            InvertCabinetDirection(*AsignedArray, *AsignedCabinet, checked);
            this->Host().RenderButtonNeedsCalc();
            commands_.ArrayGeometryChanged(*AsignedArray);
        },
        noArray);
    AddSelectionBox();
}

std::vector<QWidget*> TCabArrayFr::TitledFields() const {
    return {ActiveCabCheckBox, NCabLabel,     ModelCabEdit,       RotCabComboB,
            AbsLabel,          DirectivityCB, IntProcessComboBox, ExtProcessComboBox};
}

QSize TCabArrayFr::minimumSizeHint() const {
    // A name of a usual length keeps the angles beside it as the rows have always stood; only a name
    // longer than that (up to the 45 characters of a model and its variant) breaks them off.
    QSize least = TGroupCabinetRow::minimumSizeHint();
    const int model = ModelCabEdit->minimumWidth() > 0 ? ModelCabEdit->minimumWidth()
                                                       : ModelCabEdit->minimumSizeHint().width();
    const int usual = std::min(model, ModelCabEdit->QLineEdit::sizeHint().width());
    const QMargins m = layout()->contentsMargins();
    const int together = element_->minimumSize().width() - model + usual + kElementSpacing +
                         angles_->minimumSize().width() + m.left() + m.right();
    least.setWidth(std::max(least.width(), together));
    return least;
}

void TCabArrayFr::UpdateValues() {
    TCabinet* cabinet = AsignedCabinet;
    if (cabinet == nullptr || AsignedArray == nullptr) {
        return;
    }
    const TFillScope fill(*this);
    const TCabModel* model = cabinet->Model();
    const TArrayMounting mounting = AsignedArray->MountingType();
    NCabLabel->setText(QString::number(cabinet->ArrayCabinetPosID()));
    ModelCabEdit->setText(CabinetModelText(model));
    choices_ = SplayChoices(*cabinet, mounting);
    RotCabComboB->clear();
    const char separator = Host().FormatSettings().DecimalSeparator;
    for (double angle : choices_) {
        RotCabComboB->addItem(QStr(SplayChoiceText(angle, separator)));
    }
    // The kind keeps every splay among its choices (TLineArrayKind::ApplyModelRules).
    const int index = SplayChoiceIndex(*cabinet, mounting, choices_);
    RotCabComboB->setCurrentIndex(std::max(index, 0));
    AbsLabel->setText(degreesText(-cabinet->AbsoluteRotationZ(), Host().FormatSettings()));
    ShowFields();
    ShowPresetHint(*IntProcessComboBox, *cabinet, kElementPresetHint);
    DirectivityCB->setVisible(model != nullptr && model->AllowHornRotation());
    IntProcessComboBox->setVisible(model != nullptr && model->NDSPPresets() > 0);
    if (model != nullptr && mounting == TArrayMounting::qzaFlown) {
        InvDirectionCB->setVisible(model->CanChangeDirectionFlown());
    } else if (model != nullptr && mounting == TArrayMounting::qzaStacked) {
        InvDirectionCB->setVisible(model->CanChangeDirectionStack());
    }
    ShowSelected(cabinet->IsObjectSelected());
}

void TCabArrayFr::splayChosen(int Index) {
    if (AsignedCabinet == nullptr || AsignedArray == nullptr || Index < 0 ||
        Index >= static_cast<int>(choices_.size()) || !MayCommit({})) {
        return;
    }
    if (!ChooseCabinetSplay(*AsignedCabinet, AsignedArray->MountingType(),
                            choices_[static_cast<size_t>(Index)])) {
        return;
    }
    if (AsignedArray->MountingType() != TArrayMounting::qzaStacked && WarningText && SetWarningText) {
        SetWarningText(QStr(CheckArrayWarnings(*AsignedArray, StdStr(WarningText()), true)));
    }
    Host().RenderButtonNeedsCalc();
    // The panel and its rows are filled again: this row may be refilled from inside its own handler.
    commands_.ArrayGeometryChanged(*AsignedArray);
}

// ---------------------------------------------------------------------------------------------------
// The array's panel

TLineArrayConfigFr::TLineArrayConfigFr(IPanelHost& Host, ILineArrayCommands& Commands, QWidget* Parent)
    : TGroupPanel(Host, Parent), commands_(Commands) {
    setObjectName(QStringLiteral("LineArrayConfigFr"));
    // The columns break onto further lines in a narrow page rather than run out of its view: the table
    // goes under the array's columns, whole.
    auto* outer = new TWrapLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    // Left column: lock, layer, name, removal, position, flown-from, direction and tilt, warnings.
    auto* left = new QWidget(this);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    addHeader(*column, left);
    addAim(*column, left);
    column->addStretch(1);
    outer->addWidget(left);

    // Middle column: the array's commands.
    outer->addWidget(addCommands());

    // Right: a row per cabinet.
    Rows = AddCabinetList({QStringLiteral("On / Off"), QStringLiteral("Item Number"),
                           QStringLiteral("Model Name"), QStringLiteral("Splay Angle"),
                           QStringLiteral("Absolute Angle"), QStringLiteral("Horn Directivity"),
                           QStringLiteral("DSP Preset"), QStringLiteral("External DSP Process")},
                          this);
    // The array's On / Off button heads the column of the cabinets' on/off boxes; the header grows to
    // hold it whole.
    Rows->SetColumnHeader(0, Button4);
    QWidget& header = *Rows->Header();
    header.setFixedHeight(std::max(header.minimumHeight(), Button4->sizeHint().height()));
    Rows->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(Rows);
}

void TLineArrayConfigFr::addHeader(QVBoxLayout& Column, QWidget* Left) {
    auto* top = new QHBoxLayout();
    PlacePart(*top, LockButton());
    PlacePart(*top, LayerColorRect());
    PlacePart(*top, LayerNameLabel());
    Column.addLayout(top);
    auto* form = new QFormLayout();
    AddNameField([this] { return AsignedArray->Name(); },
                 [this](const std::string& text) { AsignedArray->SetName(text); }, Left);
    form->addRow(QStringLiteral("Name"), ArrayNameEdit);
    Column.addLayout(form);
    RemoveButton = GroupButton(QStringLiteral("RemoveButton"), QStringLiteral("Remove Array"), Left);
    connect(RemoveButton, &QToolButton::clicked, this, [this] {
        if (AsignedArray != nullptr) {
            // The panel goes with its array: nothing of the panel is touched afterwards.
            commands_.RemoveArrayAsked(*AsignedArray);
        }
    });
    ArrayReportB = GroupButton(QStringLiteral("ArrayReportB"), QStringLiteral("Save Report"), Left);
    connect(ArrayReportB, &QToolButton::clicked, this, [this] {
        if (AsignedArray != nullptr) {
            commands_.SaveArrayReport(*AsignedArray);
        }
    });
    Column.addWidget(ArrayReportB);
    Column.addWidget(RemoveButton);
}

void TLineArrayConfigFr::addAim(QVBoxLayout& Column, QWidget* Left) {
    const auto guard = [this] { return PlacementGuard(); };
    const auto placed = [this] {
        this->Host().PlacementChanged(*AsignedArray);
        this->Host().RenderButtonNeedsCalc();
    };
    PositionBox = AddPositionBox(QStringLiteral("GroupBox7"), placed, Left);
    Column.addWidget(PositionBox);

    FlownPointsGroupBox = new QGroupBox(QStringLiteral("Flown from"), Left);
    FlownPointsGroupBox->setObjectName(QStringLiteral("FlownPointsGroupBox"));
    auto* flown = new QVBoxLayout(FlownPointsGroupBox);
    TChoiceField from;
    from.Get = [this] { return std::min(static_cast<int>(AsignedArray->OriginType()), 1); };
    from.Set = [this](int index) {
        if (!AsignedArray->MechanicalData().RigFrameExists) {
            return;
        }
        AsignedArray->SetOriginType(static_cast<TOriginType>(index));
        AsignedArray->SetNMotors(index == 0 ? 2 : 1);
        commands_.ArrayGeometryChanged(*AsignedArray);
    };
    from.Guard = [this] { return AsignedArray == nullptr || !this->Host().EventsEnabled(); };
    FlownFromCB = Choice(QStringLiteral("FlownFromCB"), QString(), from, FlownPointsGroupBox);
    FlownFromCB->addItems({QStringLiteral("Two Points"), QStringLiteral("One Point")});
    flown->addWidget(FlownFromCB);
    Column.addWidget(FlownPointsGroupBox);

    auto* rotation = new QGroupBox(QStringLiteral("Rotation [ deg ]"), Left);
    rotation->setObjectName(QStringLiteral("GroupBox3"));
    auto* rotationForm = new QFormLayout(rotation);
    TFieldDescriptor direction;
    direction.Unit = TUnitKind::Angle;
    direction.Format = "0.00";
    direction.FillFormat = "0"; // whole degrees when filled, hundredths when typed
    direction.Min = -180;
    direction.Max = 180;
    direction.ReadAsAngle = true;
    direction.Get = [this] { return -AsignedArray->RotationAngle().Y; };
    direction.Set = [this](double v) { SetArrayDirection(*AsignedArray, v); };
    direction.FollowUps = placed;
    direction.Guard = guard;
    RotYNumberBox = NumericField(QStringLiteral("RotYNumberBox"),
                                 QStringLiteral("Direction. Rotation on the Z axis"), direction, rotation);
    rotationForm->addRow(QStringLiteral("Direction"), RotYNumberBox);
    TFieldDescriptor tilt;
    tilt.Unit = TUnitKind::Angle;
    tilt.Format = "0.00";
    tilt.Min = -90;
    tilt.Max = 90;
    tilt.Get = [this] { return AsignedArray->Tilt(); };
    tilt.Set = [this](double v) { SetArrayTilt(*AsignedArray, v); };
    tilt.FollowUps = [this] {
        CheckArrayWarnings(true);
        this->Host().RenderButtonNeedsCalc();
        commands_.ArrayGeometryChanged(*AsignedArray);
    };
    tilt.Guard = guard;
    RotZNumberBox = NumericField(QStringLiteral("RotZNumberBox"),
                                 QStringLiteral("Tilt. Rotation on the Y axis"), tilt, rotation);
    rotationForm->addRow(QStringLiteral("Tilt"), RotZNumberBox);
    Column.addWidget(rotation);
    WarningLabel = new QLabel(Left);
    WarningLabel->setObjectName(QStringLiteral("WarningLabel"));
    WarningLabel->setStyleSheet(QStringLiteral("color: tomato;"));
    WarningLabel->setWordWrap(true);
    Column.addWidget(WarningLabel);
}

QWidget* TLineArrayConfigFr::addCommands() {
    auto* middle = new QWidget(this);
    auto* commands = new QVBoxLayout(middle);
    commands->setContentsMargins(0, 0, 0, 0);
    AutoSplayArrayB =
        GroupButton(QStringLiteral("AutoSplayArrayB"), QStringLiteral("AutoSplay Array"), middle);
    connect(AutoSplayArrayB, &QToolButton::clicked, this, [this] {
        if (AsignedArray != nullptr) {
            commands_.AutoSplay(*AsignedArray);
        }
    });
    commands->addWidget(AutoSplayArrayB);
    MechanicalViewB =
        GroupButton(QStringLiteral("MechanicalViewB"), QStringLiteral("Show Mechanical Data"), middle);
    connect(MechanicalViewB, &QToolButton::clicked, this, [this] {
        if (AsignedArray != nullptr) {
            commands_.ShowMechanicalData(*AsignedArray);
        }
    });
    commands->addWidget(MechanicalViewB);
    RemoveArrayCabB =
        GroupButton(QStringLiteral("RemoveArrayCabB"), QStringLiteral("Remove Last Cabinet"), middle);
    connect(RemoveArrayCabB, &QToolButton::clicked, this, [this] {
        if (AsignedArray != nullptr) {
            const std::string before = StdStr(WarningLabel->text());
            const int cabinets = AsignedArray->NCabinets();
            commands_.RemoveLastCabinet(*AsignedArray);
            if (AsignedArray != nullptr) {
                WarningLabel->setText(QStr(vendrel::CheckArrayWarnings(*AsignedArray, before, true)));
                // After a removal the header's spacer stands from eight cabinets on (a fill shows it
                // from nine).
                if (AsignedArray->NCabinets() < cabinets) {
                    LayoutScroll->setVisible(AsignedArray->NCabinets() >= 8);
                }
            }
        }
    });
    commands->addWidget(RemoveArrayCabB);
    EditArrayCabB = GroupButton(QStringLiteral("EditArrayCabB"),
                                QStringLiteral("Add one more cabinet to the Array"), middle);
    connect(EditArrayCabB, &QToolButton::clicked, this, [this] {
        if (AsignedArray != nullptr) {
            const std::string before = StdStr(WarningLabel->text());
            commands_.AddAnotherCabinet(*AsignedArray);
            if (AsignedArray != nullptr) {
                WarningLabel->setText(QStr(vendrel::CheckArrayWarnings(*AsignedArray, before, true)));
            }
        }
    });
    commands->addWidget(EditArrayCabB);
    // The On / Off button heads the cabinets' table (placed there with the table).
    Button4 = GroupButton(QStringLiteral("Button4"), QStringLiteral("On / Off"), this);
    connect(Button4, &QToolButton::clicked, this, [this] {
        if (AsignedArray == nullptr) {
            return;
        }
        ToggleArrayActive(*AsignedArray);
        this->Host().RenderButtonNeedsCalc();
        this->Host().AppearanceChanged(*AsignedArray);
        if (TAcousticProject* p = AsignedArray->MyAcousticProject()) {
            p->ClearAllMaps();
        }
        UpdateValues();
    });
    commands->addStretch(1);
    return middle;
}

void TLineArrayConfigFr::Assign(TCabArray& Array) {
    AsignedArray = &Array;
    AttachPanel(Array, this);
    UpdateValues();
}

TQzControl3D* TLineArrayConfigFr::ShownObject() const {
    return AsignedArray;
}

void TLineArrayConfigFr::ObjectDetached() {
    AsignedArray = nullptr;
    for (TCabArrayFr* row : rows_) {
        row->AsignedArray = nullptr;
    }
}

void TLineArrayConfigFr::syncRows() {
    // Rows stay with their cabinets: those of cabinets gone go, a new cabinet gets a new row.
    const auto& cabinets = AsignedArray->CabinetList();
    std::vector<TCabArrayFr*> kept;
    for (TCabArrayFr* row : rows_) {
        if (row->AsignedCabinet != nullptr &&
            std::find(cabinets.begin(), cabinets.end(), row->AsignedCabinet) != cabinets.end()) {
            kept.push_back(row);
            continue;
        }
        if (row->AsignedCabinet != nullptr) {
            DetachPanel(*row->AsignedCabinet);
        }
        Rows->RemoveRow(row);
    }
    rows_.clear();
    bool added = false;
    for (TCabinet* cabinet : cabinets) {
        const auto it = std::find_if(kept.begin(), kept.end(), [cabinet](const TCabArrayFr* r) {
            return r->AsignedCabinet == cabinet;
        });
        if (it != kept.end()) {
            rows_.push_back(*it);
            continue;
        }
        auto* row = new TCabArrayFr(Host(), commands_, Rows->Rows());
        row->setObjectName(QStr(commands_.NextRowName()));
        row->AsignedArray = AsignedArray;
        row->AsignedCabinet = cabinet;
        row->WarningText = [this] { return WarningLabel->text(); };
        row->SetWarningText = [this](const QString& text) { WarningLabel->setText(text); };
        AttachPanel(*cabinet, row);
        Rows->AddRow(row, row->TitledFields());
        // The model's name shows whole in every row, beside however long a process's name.
        Rows->ShareWidth(row, row->ModelCabEdit, 0);
        rows_.push_back(row);
        added = true;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->setProperty("Tag", static_cast<int>(i + 1));
        rows_[i]->UpdateValues();
    }
    // (The table keeps the width of its columns, also as a process's name widens them later: the row
    // list asks for its rows' least width, so the columns beside it give way first and no column of the
    // table is cut or scrolled out of sight.)
    // A list filled for the first time (a new array, an opened project) opens at its first row; a row
    // added to the rows shown is scrolled into view.
    if (added && !kept.empty()) {
        SortArrayCabinetsFrames();
    } else if (added) {
        Rows->SortRows(std::vector<QWidget*>(rows_.begin(), rows_.end()));
    }
}

void TLineArrayConfigFr::SortArrayCabinetsFrames() {
    Rows->SortRows(std::vector<QWidget*>(rows_.begin(), rows_.end()));
    if (!rows_.empty()) {
        Rows->ScrollTo(rows_.back());
    }
}

void TLineArrayConfigFr::UpdateValues() {
    if (waits()) {
        // The warnings go on at once: they compute the array's mechanics, which its rigging, its pick
        // point and its place read.
        putOff_ = TPutOff::Fill;
        WarningLabel->clear();
        CheckArrayWarnings(false);
        return;
    }
    fill(true);
}

bool TLineArrayConfigFr::waits() const {
    return !isVisible() && !FieldsSpoke();
}

void TLineArrayConfigFr::fill(bool Warnings) {
    putOff_ = TPutOff::Nothing;
    if (Warnings) {
        WarningLabel->clear();
    }
    if (AsignedArray == nullptr) {
        return;
    }
    const TFillScope fill(*this);
    ShowLayer(*AsignedArray);
    PositionBox->setTitle(QStr("Position [ " + Host().Units().LengthUnitText + " ]"));
    ShowFields();
    FlownPointsGroupBox->setVisible(AsignedArray->MountingType() == TArrayMounting::qzaFlown);
    ArrayReportB->setVisible(commands_.ArrayReportShown());
    MechanicalViewB->setVisible(commands_.MechanicalDataShown());
    LayoutScroll->setVisible(AsignedArray->NCabinets() > 8);
    if (Warnings) {
        CheckArrayWarnings(false);
    }
    // A panel out of sight since it was made leaves its rows unmade (they come with its first showing).
    if (rowsMade_ || isVisible()) {
        rowsMade_ = true;
        syncRows();
    }
    lockLook();
}

void TLineArrayConfigFr::showPutOff() {
    switch (std::exchange(putOff_, TPutOff::Nothing)) {
    case TPutOff::Fill:
        fill(false);
        break;
    case TPutOff::Lock:
        lockLook();
        break;
    case TPutOff::Nothing:
        break;
    }
}

void TLineArrayConfigFr::ShowFieldText(const std::string& Field, const std::string& Text, double Offset) {
    // The text stands until the next fill: one put off comes first.
    showPutOff();
    TGroupPanel::ShowFieldText(Field, Text, Offset);
}

void TLineArrayConfigFr::ShowPlace() {
    // The fill put off shows the place the array is held at when the panel is shown.
    if (waits()) {
        putOff_ = TPutOff::Fill;
        return;
    }
    showPutOff();
    TGroupPanel::ShowPlace();
}

void TLineArrayConfigFr::showEvent(QShowEvent* Event) {
    // Filled and the rows made before the panel paints: it shows the array as it is now, and the rows
    // as if they had always been there.
    showPutOff();
    makeRows();
    TGroupPanel::showEvent(Event);
}

void TLineArrayConfigFr::makeRows() {
    if (rowsMade_ || AsignedArray == nullptr) {
        return;
    }
    rowsMade_ = true;
    syncRows();
    lockLook();
}

const std::vector<TCabArrayFr*>& TLineArrayConfigFr::CabinetRows() const {
    auto* self = const_cast<TLineArrayConfigFr*>(this);
    self->showPutOff();
    self->makeRows();
    return rows_;
}

void TLineArrayConfigFr::CheckArrayWarnings(bool ShowMsg) {
    if (AsignedArray != nullptr) {
        WarningLabel->setText(
            QStr(vendrel::CheckArrayWarnings(*AsignedArray, StdStr(WarningLabel->text()), ShowMsg)));
    }
}

void TLineArrayConfigFr::UpdateLockUnlock() {
    if (waits()) {
        if (putOff_ == TPutOff::Nothing) {
            putOff_ = TPutOff::Lock;
        }
        return;
    }
    if (putOff_ != TPutOff::Nothing) {
        showPutOff();
        return;
    }
    lockLook();
}

void TLineArrayConfigFr::lockLook() {
    if (AsignedArray == nullptr) {
        return;
    }
    const bool locked = GroupLocked();
    ShowLockState(locked, QStringLiteral("Array Locked - Press to Unlock"), nullptr);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w != LockButton() && w != LockOverlay()) {
            w->setEnabled(!locked);
        }
    }
}

} // namespace vendrel
