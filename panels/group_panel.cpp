/*
 * Builds the fields that panels of cabinet groups and the rows of their cabinets have in common,
 * leaving it to the deriving class to call the builders it needs. A builder wraps reads and writes
 * in closures, hands them to the field factories of the object panel base and keeps the widget it
 * gets back in a public member. The closures reach the object through ShownObject() or
 * AsignedCabinet at the moment they run, so fields can be built before an object is assigned and
 * follow a later reassignment. Members stay null until their builder has run.
 */
#include "panels/group_panel.h"

#include "acoustics/cabinet.h"
#include "editor/kinds/cabinet_kind.h"
#include "panels/cabinet_panel.h"
#include "panels/row_list.h"
#include "scene/scene_object.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace vendrel {

TGroupPanel::TGroupPanel(IPanelHost& Host, QWidget* Parent) : TObjectPanel(Host, Parent) {}

QToolButton* GroupButton(const QString& Name, const QString& Text, QWidget* Parent) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setText(Text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QLineEdit* TGroupPanel::AddNameField(std::function<std::string()> Get,
                                     std::function<void(const std::string&)> Set, QWidget* Parent) {
    TTextField name;
    name.Get = std::move(Get);
    name.Set = std::move(Set);
    // The object is looked up when a rename commits, so an object must be shown by then.
    name.FollowUps = [this] { Host().NameChanged(*ShownObject()); };
    ArrayNameEdit = TextField(QStringLiteral("ArrayNameEdit"), QString(), std::move(name), Parent);
    ArrayNameEdit->setMaxLength(22);
    return ArrayNameEdit;
}

QGroupBox* TGroupPanel::AddPositionBox(const QString& Name, std::function<void()> Placed, QWidget* Parent) {
    TAxisConventions position = ShownPosition();
    position.FollowUps = std::move(Placed);
    // Asked at the time of a commit; testing here would freeze the answer from when the panel was
    // built.
    position.Guard = [this] { return PlacementGuard(); };
    std::vector<QLineEdit*> at;
    QGroupBox* box =
        AxisBox(Name, QStringLiteral("Position"), position,
                {{0, QStringLiteral("ArraySelX"), QStringLiteral("X"), QStringLiteral("Position X")},
                 {2, QStringLiteral("ArraySelZ"), QStringLiteral("Y"), QStringLiteral("Position Y")},
                 {1, QStringLiteral("ArraySelY"), QStringLiteral("Z"), QStringLiteral("Position Z")}},
                Parent, at);
    // The fields come back in the order listed above, and the members are named after scene axes
    // while the labels use shown ones: at[1] is scene axis 2, labelled Y, and at[2] is scene axis
    // 1, labelled Z. Reordering the list means reordering these lines too.
    ArraySelX = at[0];
    ArraySelZ = at[1];
    ArraySelY = at[2];
    return box;
}

TRowList* TGroupPanel::AddCabinetList(const std::vector<QString>& Titles, QWidget* Parent) {
    auto* rows = new TRowList(Titles, Parent);
    rows->Rows()->setObjectName(QStringLiteral("FramedScrollBox"));
    AddHeaderSpacer(*rows->Header());
    return rows;
}

// Call this once per header: a Qt widget takes only one layout, and LayoutScroll remembers just
// the latest spacer.
void TGroupPanel::AddHeaderSpacer(QWidget& Header) {
    // The header's titles stand over the first row's fields; the spacer only holds the header's right
    // end clear where the rows' scroll bar stands.
    auto* line = new QHBoxLayout(&Header);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    LayoutScroll = new QWidget(&Header);
    LayoutScroll->setObjectName(QStringLiteral("LayoutScroll"));
    LayoutScroll->setFixedWidth(16);
    line->addWidget(LayoutScroll);
    // A hidden widget takes no room in a Qt layout, so the 16 pixels are reserved only while the
    // spacer is shown.
    LayoutScroll->hide();
}

bool TGroupPanel::PlacementGuard() const {
    return ShownObject() == nullptr || Host().ClosingApplication();
}

void TGroupPanel::ShowLayerChange() {
    if (const TQzControl3D* obj = ShownObject()) {
        // The layer may have been locked or unlocked too, which changes what GroupLocked()
        // answers, so the lock state is refreshed along with the layer.
        ShowLayer(*obj);
        UpdateLockUnlock();
    }
}

// Either lock is enough: an unlocked group on a locked layer counts as locked. With no object
// shown the answer is false, and an object without a layer is judged by its own lock.
bool TGroupPanel::GroupLocked() const {
    const TQzControl3D* obj = ShownObject();
    return obj != nullptr && (obj->IsLocked() || (obj->MyLayer() != nullptr && obj->MyLayer()->IsLocked()));
}

// ---------------------------------------------------------------------------------------------------
// A cabinet's row

// A row has no lock button and no layer of its own: its group's panel shows them. It stands on the
// lists' row colour, as the loose cabinets' rows do.
TGroupCabinetRow::TGroupCabinetRow(IPanelHost& Host, QWidget* Parent) : TObjectPanel(Host, Parent) {
    // Without this Qt leaves a child widget's background unfilled and the parent shows through.
    setAutoFillBackground(true);
    PaintRowBackground(*this, false);
}

void TGroupCabinetRow::AddActiveBox(QHBoxLayout& Row, std::function<void(bool)> Set,
                                    std::function<bool()> Guard) {
    TCheckField active;
    // Reads the cabinet without a null test, so the row needs its cabinet before its values are
    // filled.
    active.Get = [this] { return AsignedCabinet->Active(); };
    active.Set = std::move(Set);
    active.Guard = std::move(Guard);
    ActiveCabCheckBox = CheckBox(QStringLiteral("ActiveCabCheckBox"), QString(), std::move(active), this);
    ActiveCabCheckBox->setToolTip(QStringLiteral("On / Off"));
    Row.addWidget(ActiveCabCheckBox);
}

void TGroupCabinetRow::AddNumberLabel(QHBoxLayout& Row, int Width) {
    NCabLabel = new QLabel(this);
    NCabLabel->setObjectName(QStringLiteral("NCabLabel"));
    NCabLabel->setFixedWidth(Width);
    Row.addWidget(NCabLabel);
}

void TGroupCabinetRow::AddHornAndPreset(QHBoxLayout& Row, const QString& PresetHint,
                                        std::function<void(const TUserPreset&)> Chosen) {
    // Both lists get a getter instead of the pointer itself, which would stay at the cabinet
    // assigned while the row was being built.
    const auto cabinet = [this] { return AsignedCabinet; };
    DirectivityCB = Choice(QStringLiteral("DirectivityCB"), QStringLiteral("Directivity Pattern"),
                           CabinetDirectivityChoice(cabinet, Host()), this);
    Row.addWidget(DirectivityCB);
    IntProcessComboBox = Choice(QStringLiteral("IntProcessComboBox"), PresetHint,
                                CabinetPresetChoice(cabinet, Host(), std::move(Chosen)), this);
    IntProcessComboBox->setMinimumWidth(110);
    Row.addWidget(IntProcessComboBox);
}

void TGroupCabinetRow::AddInvertBox(QHBoxLayout& Row, std::function<void(bool)> Set,
                                    std::function<bool()> Guard) {
    TCheckField inverted;
    inverted.Get = [this] { return AsignedCabinet->CabDirection() == TCabDirection::qzaInvertedDir; };
    inverted.Set = std::move(Set);
    inverted.Guard = std::move(Guard);
    InvDirectionCB = CheckBox(QStringLiteral("InvDirectionCB"), QString(), std::move(inverted), this);
    InvDirectionCB->setToolTip(QStringLiteral("Invert Cabinet direction"));
    Row.addWidget(InvDirectionCB);
}

void TGroupCabinetRow::AddProcessChoice(QHBoxLayout& Row) {
    TChoiceField process;
    process.Items = [this] { return Host().ExtDSPProcessNames(); };
    process.Get = [this] {
        const int index = ExternalProcessIndex(*AsignedCabinet);
        // An index past the end of the list shows the first entry: with 4 entries, index 5 shows
        // entry 0. The count comes from the member set below, so this can run only once Choice has
        // returned.
        return index < ExtProcessComboBox->count() ? index : 0;
    };
    process.Set = [this](int index) { ChooseExternalProcess(*AsignedCabinet, index); };
    process.FollowUps = [this] { Host().RenderButtonNeedsCalc(); };
    ExtProcessComboBox =
        Choice(QStringLiteral("ExtProcessComboBox"), QStringLiteral("External DSP Process"), process, this);
    ExtProcessComboBox->setMinimumWidth(110);
    KeepProcessNamesWhole(*ExtProcessComboBox);
    // The names go in at once, so the box has entries before the row is first filled.
    QStringList names;
    for (const std::string& name : Host().ExtDSPProcessNames()) {
        names.append(QStr(name));
    }
    ExtProcessComboBox->addItems(names);
    Row.addWidget(ExtProcessComboBox);
}

void TGroupCabinetRow::AddSelectionBox() {
    SelCheckBox = CheckBox(
        QStringLiteral("SelCheckBox"), QString(),
        [this](bool checked) {
            // The box can change while the row has no cabinet; there is then no flag to set.
            if (AsignedCabinet != nullptr) {
                AsignedCabinet->SetIsObjectSelected(checked);
            }
        },
        this);
    SelCheckBox->hide();
}

void TGroupCabinetRow::ShowSelected(bool Selected) {
    // Showing the state must not run the box's own handler, which would write the flag back to the
    // cabinet. AddSelectionBox must have run before this.
    const QSignalBlocker block(SelCheckBox);
    SelCheckBox->setChecked(Selected);
}

TQzControl3D* TGroupCabinetRow::ShownObject() const {
    return AsignedCabinet;
}

void TGroupCabinetRow::ObjectDetached() {
    // Only the link is dropped, as the row does not own the cabinet; ShownObject() answers null
    // from here on.
    AsignedCabinet = nullptr;
}

} // namespace vendrel
