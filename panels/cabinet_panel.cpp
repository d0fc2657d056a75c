/*
 * Shows one cabinet as a row of controls and supplies the choice fields and text helpers the row
 * is built from. A row can exist without its controls: until MakeControls runs, fills, ticks and
 * the selected look are only remembered in filled_, ticked_ and selected_, and are applied when
 * the controls are made. After that the fields read and write the cabinet through functions that
 * look up AsignedCabinet at each call, and tell the host when placement or calculation is
 * affected. ObjectDetached clears the pointer, and the row's fill, lock and menu handling then
 * stand still.
 */
#include "panels/cabinet_panel.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/user_preset.h"
#include "editor/kinds/cabinet_kind.h"
#include "panels/row_list.h"
#include "panels/wrap_layout.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>

namespace vendrel {

// A model named M10 with the variant Wide gives "M10 (Wide)", without a variant just "M10"; no
// model gives an empty text.
QString CabinetModelText(const TCabModel* Model) {
    if (Model == nullptr) {
        return {};
    }
    return Model->VariantName().empty() ? QStr(Model->ModelName())
                                        : QStr(Model->ModelName() + " (" + Model->VariantName() + ")");
}

TModelNameEdit::TModelNameEdit(QWidget* Parent) : QLineEdit(Parent) {
    // The name is never typed here; TCabinetsFr catches presses on the field and offers the models
    // instead.
    setReadOnly(true);
    // A new name asks for a new width.
    connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
}

QSize TModelNameEdit::sizeHint() const {
    // A line edit asks room for 17 characters; this one asks it for its text (four at least).
    QSize s = QLineEdit::sizeHint();
    const QFontMetrics fm(font());
    // Takes the 17 characters out of the base hint, leaving frame and margins, and adds the text's
    // own width plus a pixel. With an x of 7 pixels and a base hint of 130, 11 remain: a text of
    // 84 pixels gives 96, and a text of 10 is raised to four characters, 28, giving 40.
    s.setWidth(s.width() - 17 * fm.horizontalAdvance(QLatin1Char('x')) +
               std::max(fm.horizontalAdvance(text()), 4 * fm.horizontalAdvance(QLatin1Char('x'))) + 1);
    return s;
}

// Takes a function rather than a cabinet, so a field made once follows whichever cabinet its row
// holds. The functions use the result untested, so they may run only while there is a cabinet. The
// host is held by reference and must outlive the field.
TChoiceField CabinetDirectivityChoice(std::function<TCabinet*()> Cabinet, IPanelHost& Host) {
    TChoiceField directivity;
    directivity.Items = [Cabinet] {
        const TCabModel* m = Cabinet()->Model();
        if (m == nullptr || !m->AllowHornRotation()) {
            return std::vector<std::string>{};
        }
        // The position in this list is the cabinet's HornRotationIndex: 0 stands for the default
        // coverage, 1 for the second.
        return std::vector<std::string>{m->DefaultCoverageText(), m->SecondCoverageText()};
    };
    directivity.Get = [Cabinet] { return static_cast<int>(Cabinet()->HornRotationIndex()); };
    directivity.Set = [Cabinet](int index) { Cabinet()->SetHornRotationIndex(index); };
    directivity.FollowUps = [&Host] { Host.RenderButtonNeedsCalc(); };
    return directivity;
}

TChoiceField CabinetPresetChoice(std::function<TCabinet*()> Cabinet, IPanelHost& Host,
                                 std::function<void(const TUserPreset&)> Chosen) {
    TChoiceField preset;
    preset.Items = [Cabinet] {
        const TCabModel* m = Cabinet()->Model();
        return m != nullptr ? m->GetInternalPresetNames() : std::vector<std::string>{};
    };
    preset.Get = [Cabinet] { return InternalPresetIndex(*Cabinet()); };
    // Chosen runs only when the choice yields a preset; on null the caller's part is skipped.
    preset.Set = [Cabinet, Chosen = std::move(Chosen)](int index) {
        if (const TUserPreset* p = ChooseInternalPreset(*Cabinet(), index)) {
            Chosen(*p);
        }
    };
    preset.FollowUps = [&Host] { Host.RenderButtonNeedsCalc(); };
    return preset;
}

// The name of the preset in use replaces the general hint, so a name cut short in the list can
// still be read in full.
void ShowPresetHint(QComboBox& List, const TCabinet& Cabinet, const QString& Hint) {
    const TUserPreset* preset = Cabinet.InternalDSPPreset();
    List.setToolTip(preset != nullptr ? QStr(preset->Name()) : Hint);
}

void KeepProcessNamesWhole(QComboBox& List) {
    // The width only grows: the names added or changed are measured, not the whole list at each one.
    // (The list's own adjustment to its contents would make its drop-down list with each row.)
    const auto fitNames = [box = &List](int First, int Last) {
        // The style is asked how wide the text field would be in a trial box of 200 pixels; what
        // is missing is the frame and the arrow. If the field gets 172, the chrome is 28, and a
        // widest name of 140 needs a minimum width of 170 with the two pixels added below.
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.rect = QRect(0, 0, 200, box->height());
        const int chrome =
            200 - box->style()
                      ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box)
                      .width();
        // A name is measured once in a font, not again in each of a stadium's lists.
        static QHash<QString, QHash<QString, int>> measured;
        // Keyed by font and resolution because the same name measures differently under another of
        // either. The store is shared by all lists for the program's life and has no lock, so it
        // belongs to the GUI thread.
        QHash<QString, int>& widths = measured[box->font().key() + QString::number(box->logicalDpiX())];
        int widest = 0;
        // The range comes from the model's signals and is clipped to the rows that exist; an
        // invalid index, with row -1, measures nothing and leaves the width no smaller than
        // before.
        for (int i = std::max(First, 0); i <= Last && i < box->count(); ++i) {
            const QString name = box->itemText(i);
            auto it = widths.find(name);
            if (it == widths.end()) {
                it = widths.insert(name, box->fontMetrics().horizontalAdvance(name));
            }
            widest = std::max(widest, *it);
        }
        // (The style draws the name a pixel in from each side of its field.)
        box->setMinimumWidth(std::max(box->minimumWidth(), widest + chrome + 2));
    };
    // Only names added or changed after this call are measured, so it has to come before the list
    // is filled. The connections hold on to the model the list has now, and end with the list.
    QAbstractItemModel* names = List.model();
    QObject::connect(names, &QAbstractItemModel::rowsInserted, &List,
                     [fitNames](const QModelIndex&, int First, int Last) { fitNames(First, Last); });
    QObject::connect(names, &QAbstractItemModel::dataChanged, &List,
                     [fitNames](const QModelIndex& TopLeft, const QModelIndex& BottomRight) {
                         fitNames(TopLeft.row(), BottomRight.row());
                     });
}

namespace {
// Serves both as the hint given when the control is made and as the one shown again when no preset
// is in use.
const QString kLooseCabinetPresetHint = QStringLiteral("Internal DSP Preset of the Cabinet");
} // namespace

TCabinetsFr::TCabinetsFr(IPanelHost& Host, QWidget* Parent, bool MakeLater) : TObjectPanel(Host, Parent) {
    setObjectName(QStringLiteral("CabinetFrame"));
    BackgroundRect = this;
    setAutoFillBackground(true);
    paintBackground(false);
    // With MakeLater the row stays bare until Make is called; methods that can run before then
    // test made_ before touching a control.
    if (!MakeLater) {
        MakeControls();
    }
}

// A row inside a TRowList leaves the making to its list. Only when there is no list, or the list
// declines, does the row make its controls itself.
void TCabinetsFr::Make() {
    if (made_) {
        return;
    }
    if (TRowList* list = RowListOf(*this); list != nullptr && list->MakeRow(this)) {
        return;
    }
    MakeControls();
}

void TCabinetsFr::MakeControls() {
    if (made_) {
        return;
    }
    // Set before the controls exist because UpdateValues, called further down, branches on it:
    // while it is false a fill is only noted, and the new controls would stay empty.
    made_ = true;
    // Four parts, one line where the list is wide enough: the cabinet (on/off, lock, layer), its model,
    // its place (position and turns) and its choices (placement, directivity, preset, process,
    // selection). In a narrower list the later parts go onto further lines, so that no control waits
    // behind a sideways scroll (a model's name as long as a model file holds takes half the page).
    auto* row = new TWrapLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(3);
    // The order here is the order on screen, and each part is wrapped as a whole: its controls
    // stay together on one line.
    for (const auto add : {&TCabinetsFr::addHeader, &TCabinetsFr::addModel, &TCabinetsFr::addPlacement,
                           &TCabinetsFr::addChoices}) {
        auto* part = new QHBoxLayout;
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(3);
        (this->*add)(*part);
        row->addLayout(part);
    }
    // A fill asked for while the row was bare left only this flag, so the real one happens now.
    if (filled_) {
        UpdateValues();
    }
    {
        // The remembered tick is put back after the fill because ShowTicked can set it apart from
        // the cabinet's selection. The blocker keeps this from being taken as a click, which would
        // send a selection request to the host.
        const QSignalBlocker block(SelCheckBox);
        SelCheckBox->setChecked(ticked_);
    }
    // The controls made take the row's colours (a flat button its text colour).
    PaintRowBackground(*this, selected_);
}

void TCabinetsFr::addHeader(QHBoxLayout& Row) {
    TCheckField active;
    active.Get = [this] { return AsignedCabinet->Active(); };
    active.Set = [this](bool checked) {
        if (AsignedCabinet != nullptr) {
            SwitchLooseCabinet(*AsignedCabinet, checked, Host());
        }
    };
    ActiveCabCheckBox =
        CheckBox(QStringLiteral("ActiveCabCheckBox"), QStringLiteral("On / Off"), active, this);
    Row.addWidget(ActiveCabCheckBox);
    PlacePart(Row, LockButton());
    PlacePart(Row, LayerColorRect());
    PlacePart(Row, LayerNameLabel());
    TChoiceField insertPoint;
    // Items and Get use the same test, so the index fits the list: a model with origin centers
    // lists their names and shows the cabinet's index, anything else lists "Center" alone with
    // index 0.
    insertPoint.Items = [this] {
        std::vector<std::string> items;
        const TCabModel* m = AsignedCabinet->Model();
        if (m != nullptr && !m->OriginCenters().empty()) {
            for (const auto& c : m->OriginCenters()) {
                items.push_back(c.Name);
            }
        } else {
            items.push_back("Center");
        }
        return items;
    };
    insertPoint.Get = [this] {
        const TCabModel* m = AsignedCabinet->Model();
        return m != nullptr && !m->OriginCenters().empty()
                   ? static_cast<int>(AsignedCabinet->OriginCenterIndex())
                   : 0;
    };
    InsertPointCB =
        Choice(QStringLiteral("InsertPointCB"), QStringLiteral("Insert point"), insertPoint, this);
    InsertPointCB->hide();
}

void TCabinetsFr::addModel(QHBoxLayout& Row) {
    ModelCabEdit = new TModelNameEdit(this);
    ModelCabEdit->setObjectName(QStringLiteral("ModelCabEdit"));
    ModelCabEdit->setToolTip(QStringLiteral("Model Name"));
    // Routes presses on the name through eventFilter below, where they open the choice of models.
    ModelCabEdit->installEventFilter(this);
    Row.addWidget(ModelCabEdit);
}

void TCabinetsFr::addPlacement(QHBoxLayout& Row) {
    // Stops the placement fields from acting while the application closes.
    const auto guarded = [this] { return Host().ClosingApplication(); };
    const auto placed = [this] { Host().PlacementChanged(*AsignedCabinet); };
    TAxisConventions position = ShownPosition();
    position.Guard = guarded;
    position.FollowUps = placed;
    // The titles swap two axes: the field titled "Position Y" edits axis 2 and is ZCabBox, the one
    // titled "Position Z" edits axis 1 and is YCabBox. Names follow the axis, titles what the user
    // reads; the turns below do the same.
    const std::vector<QLineEdit*> at =
        AxisFields(position,
                   {{0, QStringLiteral("XCabBox"), {}, QStringLiteral("Position X")},
                    {2, QStringLiteral("ZCabBox"), {}, QStringLiteral("Position Y")},
                    {1, QStringLiteral("YCabBox"), {}, QStringLiteral("Position Z")}},
                   this);
    // The fields come back in the order of the list above, so a reordering there must be repeated
    // here.
    XCabBox = at[0];
    ZCabBox = at[1];
    YCabBox = at[2];
    // The X turn lives on the source pivot; the Y and Z turns are set afresh with none about X.
    TAxisConventions turns = SourceTurns();
    turns.Guard = guarded;
    turns.FollowUps = placed;
    turns.Get = [this](int axis) {
        return axis == 0 ? AsignedCabinet->RotX()
                         : static_cast<double>(AxisOf(AsignedCabinet->RotationAngle(), axis));
    };
    turns.Set = [this](int axis, double v) {
        if (axis == 0) {
            SetCabinetTurnX(*AsignedCabinet, v);
            return;
        }
        // Starts from the present angles, clears the X part and replaces one axis. With 10, 20 and
        // 30 on axes 0, 1 and 2, entering 45 for axis 1 stores 0, 45, 30.
        TPoint3D r = AsignedCabinet->RotationAngle();
        r.X = 0.0f;
        AxisOf(r, axis) = static_cast<float>(v);
        AsignedCabinet->SetRotationAngle(r);
    };
    const std::vector<QLineEdit*> turned =
        AxisFields(turns,
                   {{0, QStringLiteral("RotXCabBox"), {}, QStringLiteral("Rotation on the X axis")},
                    {2, QStringLiteral("RotZCabBox"), {}, QStringLiteral("Rotation on the Y axis")},
                    {1, QStringLiteral("RotYCabBox"), {}, QStringLiteral("Rotation on the Z axis")}},
                   this);
    RotXCabBox = turned[0];
    RotZCabBox = turned[1];
    RotYCabBox = turned[2];
    for (QLineEdit* e : {XCabBox, ZCabBox, YCabBox, RotXCabBox, RotZCabBox, RotYCabBox}) {
        // One width for all six, whatever numbers they hold, so the fields line up from row to
        // row.
        e->setFixedWidth(62);
        Row.addWidget(e);
    }
}

void TCabinetsFr::addChoices(QHBoxLayout& Row) {
    TCheckField mounting;
    mounting.Get = [this] { return AsignedCabinet->PlacementType() == TCabPlacement::qzaHorizontal; };
    mounting.Set = [this](bool checked) {
        AsignedCabinet->SetPlacementType(checked ? TCabPlacement::qzaHorizontal : TCabPlacement::qzaVertical);
    };
    // Turning the box over affects both the calculation and where the cabinet stands, so the host
    // hears of each.
    mounting.FollowUps = [this] {
        Host().RenderButtonNeedsCalc();
        Host().PlacementChanged(*AsignedCabinet);
    };
    MountingCabCheckBox =
        CheckBox(QStringLiteral("MountingCabCheckBox"), QStringLiteral("Horiz."), mounting, this);
    Row.addWidget(MountingCabCheckBox);
    // Reads the member at each call, so the two choice fields below keep working when the row's
    // cabinet changes.
    const auto cabinet = [this] { return AsignedCabinet; };
    const TChoiceField directivity = CabinetDirectivityChoice(cabinet, Host());
    DirectivityCB =
        Choice(QStringLiteral("DirectivityCB"), QStringLiteral("Directivity Pattern"), directivity, this);
    Row.addWidget(DirectivityCB);
    // Renews the hint at once, without waiting for a fill. IntProcessComboBox is assigned only
    // afterwards, which is fine because the function reads it when a preset is chosen.
    const TChoiceField preset = CabinetPresetChoice(cabinet, Host(), [this](const TUserPreset&) {
        ShowPresetHint(*IntProcessComboBox, *AsignedCabinet, kLooseCabinetPresetHint);
    });
    IntProcessComboBox = Choice(QStringLiteral("IntProcessComboBox"), kLooseCabinetPresetHint, preset, this);
    IntProcessComboBox->setMinimumWidth(120);
    Row.addWidget(IntProcessComboBox);
    TChoiceField process;
    // Refilled with every fill, so renamed, added and deleted processes show at once.
    process.Items = [this] { return Host().ExtDSPProcessNames(); };
    process.Get = [this] { return ExternalProcessIndex(*AsignedCabinet); };
    process.Set = [this](int index) { extProcessChosen(index); };
    ExtProcessComboBox = Choice(QStringLiteral("ExtProcessComboBox"),
                                QStringLiteral("External DSP Process (User Process)"), process, this);
    ExtProcessComboBox->setMinimumWidth(110);
    // Placed before the names are added below, so that their insertion is what gets measured and
    // widens the list.
    KeepProcessNamesWhole(*ExtProcessComboBox);
    QStringList names;
    for (const std::string& name : Host().ExtDSPProcessNames()) {
        names.append(QStr(name));
    }
    ExtProcessComboBox->addItems(names);
    Row.addWidget(ExtProcessComboBox);
    TCheckField selected;
    // The row takes its look from the tick at once, besides asking the host for the selection.
    // ticked_ is left alone: once the controls are made, the box itself holds the tick.
    selected.Get = [this] { return AsignedCabinet->IsObjectSelected(); };
    selected.Set = [this](bool checked) {
        Host().SelectRequested(*AsignedCabinet, checked);
        paintBackground(checked);
    };
    SelCheckBox = CheckBox(QStringLiteral("SelCheckBox"), QString(), selected, this);
    SelCheckBox->setToolTip(QStringLiteral("Select Cabinet"));
    Row.addWidget(SelCheckBox);
}

TQzControl3D* TCabinetsFr::ShownObject() const {
    return AsignedCabinet;
}

std::vector<QWidget*> TCabinetsFr::TitledFields() const {
    return {XCabBox, ZCabBox, YCabBox, RotXCabBox, RotZCabBox, RotYCabBox, SelCheckBox, ExtProcessComboBox};
}

void TCabinetsFr::paintBackground(bool Selected) {
    const bool changed = selected_ != Selected;
    selected_ = Selected;
    if (!made_) {
        // A row whose controls are not made yet is filled in its look when painted, and takes the
        // row's colours once made: Select All of a thousand cabinets, and the pick after it, set the
        // palettes of the rows made alone.
        if (changed) {
            update();
        }
        return;
    }
    PaintRowBackground(*this, Selected);
}

// A bare row has had no palette set for its state, so its colour is painted directly; once made,
// the row's palette does the work.
void TCabinetsFr::paintEvent(QPaintEvent* Event) {
    if (!made_) {
        QPainter(this).fillRect(rect(), RowBackground(selected_));
        return;
    }
    TObjectPanel::paintEvent(Event);
}

// ShownObject returns null from here on, and UpdateValues, UpdateLockUnlock and the menu return
// early or fall back to the base class.
void TCabinetsFr::ObjectDetached() {
    AsignedCabinet = nullptr;
}

void TCabinetsFr::UpdateValues() {
    TCabinet* cabinet = AsignedCabinet;
    if (cabinet == nullptr) {
        return;
    }
    if (!made_) {
        // Filled once made; meanwhile the tick and the look follow the cabinet's selection, as a fill
        // sets them.
        filled_ = true;
        ticked_ = cabinet->IsObjectSelected();
        paintBackground(cabinet->IsObjectSelected());
        return;
    }
    filled_ = true;
    const TFillScope fill(*this);
    const TCabModel* model = cabinet->Model();
    ShowLayer(*cabinet);
    ModelCabEdit->setText(CabinetModelText(model));
    ShowFields();
    // Both ceiling types lose the "Horiz." box. A missing model counts as not ceiling, so the box
    // stays.
    const bool ceiling = model != nullptr && (model->CabinetType() == TCabinetType::qzaCeiling ||
                                              model->CabinetType() == TCabinetType::qzaCeilingSub);
    MountingCabCheckBox->setVisible(!ceiling);
    // Matches the case in which CabinetDirectivityChoice offers no items, so an empty list is
    // never shown.
    DirectivityCB->setVisible(model != nullptr && model->AllowHornRotation());
    IntProcessComboBox->setVisible(model != nullptr && model->NDSPPresets() > 0);
    ShowPresetHint(*IntProcessComboBox, *cabinet, kLooseCabinetPresetHint);
    paintBackground(cabinet->IsObjectSelected());
    // Comes last so that the lock state settles which controls are enabled after the fill has
    // dealt with them.
    UpdateLockUnlock();
}

// Only a right press with a menu handler and a cabinet is taken; anything else goes to the base
// class.
void TCabinetsFr::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::RightButton || !OnCabinetMenu || AsignedCabinet == nullptr) {
        TObjectPanel::mousePressEvent(Event);
        return;
    }
    Event->accept();
    // The row looks selected while its menu is handled, whatever the selection is, and afterwards
    // returns to the cabinet's real state.
    paintBackground(true);
    // The handler can destroy this row, so the guard pointer is tested before any member is read
    // again.
    const QPointer<TCabinetsFr> self(this);
    OnCabinetMenu(Event->globalPosition().toPoint());
    // The menu's command may have taken the row with its cabinet.
    if (self && AsignedCabinet != nullptr) {
        paintBackground(AsignedCabinet->IsObjectSelected());
    }
}

// A cabinet counts as locked through its own lock or its layer's, so an unlocked cabinet on a
// locked layer is disabled too. A bare row is skipped here and catches up with the fill in
// MakeControls.
void TCabinetsFr::UpdateLockUnlock() {
    if (AsignedCabinet == nullptr || !made_) {
        return;
    }
    const bool locked = AsignedCabinet->IsLocked() ||
                        (AsignedCabinet->MyLayer() != nullptr && AsignedCabinet->MyLayer()->IsLocked());
    ShowLockState(locked, QStringLiteral("Cabinet Locked - Press to Unlock"), nullptr);
    // Reaches nested children as well. The lock button and its overlay are left out, since
    // disabling them would take away the way to unlock the cabinet.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w != LockButton() && w != LockOverlay()) {
            w->setEnabled(!locked);
        }
    }
}

// Sets tick and look together without a request to the host, for a selection that was made
// elsewhere; ShowTicked moves the tick alone.
void TCabinetsFr::ShowSelected(bool Checked) {
    ShowTicked(Checked);
    paintBackground(Checked);
}

void TCabinetsFr::ShowTicked(bool Ticked) {
    // Kept even when the box exists, though from then on only the box is read back.
    ticked_ = Ticked;
    if (made_) {
        const QSignalBlocker block(SelCheckBox);
        SelCheckBox->setChecked(Ticked);
    }
}

// A user's click changes the box but not ticked_, so the box is asked as soon as there is one.
bool TCabinetsFr::IsRowTicked() const {
    return made_ ? SelCheckBox->isChecked() : ticked_;
}

void TCabinetsFr::SetRowVisible(bool Visible) {
    SetListRowVisible(*this, Visible);
}

bool TCabinetsFr::IsRowShown() const {
    // Shown in the list, whichever page is in front (or about to be, once the list lays its rows out).
    const TRowList* list = RowListOf(*this);
    return list != nullptr ? list->RowShown(this) : !isHidden();
}

void TCabinetsFr::ScrollIntoView() {
    if (TRowList* list = RowListOf(*this)) {
        list->ScrollTo(this);
    }
}

// The process field has no follow-up of its own, so the request to calculate is made here, and it
// is made even without a cabinet.
void TCabinetsFr::extProcessChosen(int Index) {
    if (AsignedCabinet != nullptr) {
        ChooseExternalProcess(*AsignedCabinet, Index);
    }
    Host().RenderButtonNeedsCalc();
}

// Every press on the model name is swallowed, so the line edit never places a cursor or starts a
// selection; only a plain left press with a cabinet opens the models.
bool TCabinetsFr::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ModelCabEdit && Event->type() == QEvent::MouseButtonPress) {
        if (IsPlainLeftPress(Event) && AsignedCabinet != nullptr) {
            Host().PopupModels(AsignedCabinet);
        }
        return true;
    }
    return TObjectPanel::eventFilter(Watched, Event);
}

} // namespace vendrel
