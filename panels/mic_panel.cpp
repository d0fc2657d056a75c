/*
 * Builds and runs two kinds of list row, one showing a measurement point and one showing an
 * overlay. Each constructor binds its controls to lambdas that look up the assigned object when
 * they run, so a row can be built before it has an object. The owner then sets the object's
 * pointer and calls UpdateValues, which fills the controls. Edits travel back through the base
 * panel's commit path to the object, the host or the shared TMeasureResponses. That object, not
 * the row, keeps the ticks, so ShowTick reads them back from there.
 */
#include "panels/mic_panel.h"

#include "acoustics/mic_point.h"
#include "acoustics/overlay.h"
#include "acoustics/project.h"
#include "editor/prediction/measure_responses.h"
#include "panels/row_list.h"
#include "platform/qt/color_pick_form.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace vendrel {

namespace {

// The relative luminance of a colour as the eye weighs it (0 black, 1 white).
double luminance(const QColor& C) {
    // Undoes the sRGB curve so that the channels can be added as light: a channel of 0.5 counts as
    // about 0.214, not as half.
    const auto channel = [](double V) {
        return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
}

// The swatch's number in black or white, whichever stands out more from the colour.
void fillSwatch(QLabel& Swatch, TAlphaColor Color) {
    const QColor c = QColor::fromRgba(Color);
    const double l = luminance(c);
    // Compares the contrast ratios of black and white text on this colour; black wins once l
    // exceeds about 0.179. Pure red (l = 0.2126) gives 5.25 against 4.0 and gets black, pure blue
    // (0.0722) gives 2.4 against 8.6 and gets white.
    const bool black = (l + 0.05) / 0.05 > 1.05 / (l + 0.05);
    // HexRgb leaves the alpha out, so a translucent colour still gets an opaque swatch.
    Swatch.setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: 3px;")
                             .arg(c.name(QColor::HexRgb), black ? "black" : "white"));
}

// The colour the user picks, starting at Start; nothing when cancelled.
std::optional<TAlphaColor> askColor(QWidget* Parent, TAlphaColor Start) {
    TColorPickForm picker(Parent != nullptr ? Parent->window() : nullptr);
    return picker.Pick(Start);
}

// The response rows' texts in their own sizes (points).
void showInPoints(QWidget& Widget, int Points) {
    QFont font = Widget.font();
    font.setPointSize(Points);
    Widget.setFont(font);
}

// The end of a left click on a swatch, which opens the colour picker; other buttons do nothing there.
bool isLeftRelease(const QEvent& Event) {
    // The type is tested first because the cast is valid only for a mouse event.
    return Event.type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent&>(Event).button() == Qt::LeftButton;
}

QToolButton* smallButton(const QString& Name, const QString& Text, const QString& Hint, QWidget* Parent) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setText(Text);
    b->setToolTip(Hint);
    b->setFixedSize(22, 22);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// A point's row

TSingleMicFr::TSingleMicFr(IPanelHost& Host, TMeasureResponses& Responses, QWidget* Parent)
    : TObjectPanel(Host, Parent), responses_(Responses) {
    setObjectName(QStringLiteral("MicFrame"));
    setFixedHeight(26);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(3);
    // MayCommit refuses an edit while this returns true, so a field left during shutdown commits
    // nothing. The constructor's parameter Host hides the inherited method, hence this->Host() in
    // the lambdas.
    const auto guarded = [this] { return this->Host().ClosingApplication(); };

    TCheckField active;
    // No null check is needed in these two lambdas: the base panel calls them only while
    // ShowsObject() holds.
    active.Get = [this] { return AsignedMic->Visible(); };
    active.Set = [this](bool checked) {
        // A click that matches the point's present state must not mark the project modified.
        if (checked == AsignedMic->Visible()) {
            return;
        }
        AsignedMic->SetVisible(checked);
        this->Host().MarkProjectModified();
        responses_.ShowMic(*AsignedMic, checked);
    };
    ActiveCheckBox = CheckBox(QStringLiteral("ActiveCheckBox"), QString(), active, this);
    ActiveCheckBox->setToolTip(QStringLiteral("Show Mic"));
    row->addWidget(ActiveCheckBox);

    ColorRect = new QLabel(this);
    ColorRect->setObjectName(QStringLiteral("ColorRect"));
    ColorRect->setFixedSize(30, 20);
    ColorRect->setAlignment(Qt::AlignCenter);
    ColorRect->installEventFilter(this);
    showInPoints(*ColorRect, 11);
    row->addWidget(ColorRect);

    // The getter and setter supplied here go through ShownObject(), so the fields follow whichever
    // point is assigned. The height is negated on the way: a scene Y of -1.5 is a shown Z of 1.5.
    TAxisConventions position = ShownPosition();
    position.Step = 1.0; // a point steps by whole units, not by the position step of the objects
    // axisField turns this into a range of -5000 to 5000 for a field that brings no limit of its
    // own.
    position.Limit = 5000;
    position.Guard = guarded;
    position.FollowUps = [this] { this->Host().PlacementChanged(*AsignedMic); };
    // A point recalculates its own response; the maps do not depend on it.
    position.MarksRender = false;
    // The leading numbers are scene axes (0 X, 1 Y, 2 Z), listed in the order shown. The box names
    // follow the scene and the hints follow the display, so MicZBox is "Position Y". The edits
    // come back in this same order, which the indexes below rely on.
    const std::vector<QLineEdit*> at =
        AxisFields(position,
                   {{0, QStringLiteral("MicXBox"), {}, QStringLiteral("Position X")},
                    {2, QStringLiteral("MicZBox"), {}, QStringLiteral("Position Y")},
                    {1, QStringLiteral("MicYBox"), {}, QStringLiteral("Position Z")}},
                   this);
    MicXBox = at[0];
    MicZBox = at[1];
    MicYBox = at[2];
    TFieldDescriptor delay;
    delay.Unit = TUnitKind::Count;
    delay.Format = "0.000";
    delay.Min = -5000;
    delay.Max = 5000;
    delay.Guard = guarded;
    delay.MarksRender = false;
    // Read again after a commit, so the box ends up showing what the point holds rather than just
    // what was typed.
    delay.Get = [this] { return static_cast<double>(AsignedMic->MicDelay_ms()); };
    delay.Set = [this](double v) { AsignedMic->SetMicDelay_ms(static_cast<float>(v)); };
    MicDistanceBox = NumericField(QStringLiteral("MicDistanceBox"),
                                  QStringLiteral("Compensation Delay (msec)"), delay, this);
    // Each field is as wide as its limits take (-5000.000), and the list as wide as its rows.
    for (QLineEdit* e : {MicXBox, MicZBox, MicYBox, MicDistanceBox}) {
        e->setAlignment(Qt::AlignCenter);
        row->addWidget(e);
    }

    AlignDelayB =
        smallButton(QStringLiteral("AlignDelayB"), QStringLiteral("D"), QStringLiteral("Find delay"), this);
    // This click does not pass through the base panel's commit checks, so it tests for a point
    // itself. ShowField then refills the delay box from the point and drops any delay typed there
    // but not yet committed.
    connect(AlignDelayB, &QToolButton::clicked, this, [this] {
        if (AsignedMic == nullptr) {
            return;
        }
        responses_.FindDelay(*AsignedMic);
        ShowField(MicDistanceBox);
    });
    row->addWidget(AlignDelayB);

    // This box has no getter, so ShowFields passes over it and ShowTick has to fill it.
    SelCheckBox = CheckBox(
        QStringLiteral("SelCheckBox"), QString(),
        [this](bool checked) {
            if (AsignedMic == nullptr) {
                return;
            }
            responses_.SetTicked(AsignedMic, checked);
            this->Host().SelectRequested(*AsignedMic, checked);
            paintBackground(checked);
        },
        this);
    SelCheckBox->setToolTip(QStringLiteral("Select Mic"));
    row->addWidget(SelCheckBox);

    CaptureCurveB = smallButton(QStringLiteral("CaptureCurveB"), QStringLiteral("O"),
                                QStringLiteral("Set Overlay"), this);
    connect(CaptureCurveB, &QToolButton::clicked, this, [this] {
        if (AsignedMic != nullptr) {
            responses_.CaptureCurve(*AsignedMic);
        }
    });
    row->addWidget(CaptureCurveB);
    row->addStretch(1);
    paintBackground(false);
}

// The base panel asks for the object through this on each position read or write, so a new
// AsignedMic redirects the fields without rebuilding them.
TQzControl3D* TSingleMicFr::ShownObject() const {
    return AsignedMic;
}

// The first three follow the column order UpdateValues titles: 0 is X, 1 is Y, 2 is Z.
std::vector<QWidget*> TSingleMicFr::TitledFields() const {
    return {MicXBox, MicZBox, MicYBox, MicDistanceBox};
}

void TSingleMicFr::paintBackground(bool Selected) {
    PaintRowBackground(*this, Selected);
}

// Only the pointer is cleared. The controls keep their last contents until another point is
// assigned and UpdateValues runs.
void TSingleMicFr::ObjectDetached() {
    AsignedMic = nullptr;
}

void TSingleMicFr::UpdateValues() {
    TMicPoint* mic = AsignedMic;
    if (mic == nullptr) {
        return;
    }
    // Blocks the signals of the panel and its child widgets until the method returns and clears
    // the marks of typed text, so filling is not taken for a user's edit.
    const TFillScope fill(*this);
    ShowFields();
    ShowColor();
    ShowTick();
    // The background follows the point's selection while the box follows the removal tick, so a
    // row can be coloured yet unticked.
    paintBackground(mic->IsObjectSelected());
    // The list's headings name the length unit the rows show.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        // The list may be several parents up, so the climb goes on to the nearest one and stops
        // there.
        if (auto* list = qobject_cast<TRowList*>(w)) {
            const QString unit = QStr(Host().Units().LengthUnitText);
            // With a unit text of "m" the titles read X [m], Y [m] and Z [m].
            for (const auto& [column, axis] : {std::pair{0, "X"}, {1, "Y"}, {2, "Z"}}) {
                list->SetTitle(static_cast<size_t>(column),
                               QStringLiteral("%1 [%2]").arg(QLatin1String(axis), unit));
            }
            break;
        }
    }
}

void TSingleMicFr::ShowColor() {
    if (AsignedMic == nullptr) {
        return;
    }
    // IDs count from zero, so the point with ID 0 is shown as 1.
    ColorRect->setText(QString::number(AsignedMic->IDnumber() + 1));
    fillSwatch(*ColorRect, AsignedMic->Color());
}

void TSingleMicFr::ShowTick() {
    if (AsignedMic == nullptr) {
        return;
    }
    const QSignalBlocker block(SelCheckBox);
    // Exactly what Remove takes: a point selected by Select Hidden is not ticked.
    SelCheckBox->setChecked(responses_.IsTicked(AsignedMic));
}

// A selection made elsewhere also sets the removal tick here. Setting the box from code is not a
// click, so the request to select does not go back to the host.
void TSingleMicFr::ShowSelected(bool Selected) {
    if (AsignedMic != nullptr) {
        responses_.SetTicked(AsignedMic, Selected);
    }
    const QSignalBlocker block(SelCheckBox);
    SelCheckBox->setChecked(Selected);
    paintBackground(Selected);
}

void TSingleMicFr::SetRowVisible(bool Visible) {
    SetListRowVisible(*this, Visible);
}

// Does nothing when the row stands in no list.
void TSingleMicFr::ScrollIntoView() {
    for (QWidget* p = parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* list = qobject_cast<TRowList*>(p)) {
            list->ScrollTo(this);
            return;
        }
    }
}

void TSingleMicFr::pickColor() {
    if (AsignedMic == nullptr) {
        return;
    }
    // A cancelled picker leaves the point untouched. The swatch is redrawn from the point, after
    // the responses have been given the new colour.
    if (const std::optional<TAlphaColor> c = askColor(this, AsignedMic->Color())) {
        responses_.SetMicColor(*AsignedMic, *c);
        ShowColor();
    }
}

// A QLabel has no click signal, so the swatch is watched here. Everything else must reach the base
// filter, which handles Enter, Esc, Up and Down for the number boxes.
bool TSingleMicFr::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ColorRect && isLeftRelease(*Event)) {
        pickColor();
        return true;
    }
    return TObjectPanel::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------------------------------
// An overlay's row

TOverlayFr::TOverlayFr(IPanelHost& Host, TMeasureResponses& Responses, QWidget* Parent)
    : TObjectPanel(Host, Parent), responses_(Responses) {
    setObjectName(QStringLiteral("OverlayFrame"));
    setFixedHeight(26);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(3);
    TCheckField shown;
    shown.Get = [this] { return AsignedOverlay->Visible(); };
    // Unlike the point's box, this does not compare with the present state: each accepted click
    // marks the project and hands the new state to ShowOverlayCurves.
    shown.Set = [this](bool checked) {
        this->Host().MarkProjectModified();
        responses_.ShowOverlayCurves(*AsignedOverlay, checked);
    };
    OverlayCB = CheckBox(QStringLiteral("OverlayCB"), QString(), shown, this);
    OverlayCB->setToolTip(QStringLiteral("Show Overlay"));
    row->addWidget(OverlayCB);
    ColorRect = new QLabel(this);
    ColorRect->setObjectName(QStringLiteral("ColorRect"));
    ColorRect->setFixedSize(30, 20);
    ColorRect->installEventFilter(this);
    row->addWidget(ColorRect);
    TTextField name;
    name.Get = [this] { return AsignedOverlay->Name(); };
    // The project needs no marking here, since TextField's own handler marks it as soon as the
    // user types.
    name.Set = [this](const std::string& text) { AsignedOverlay->SetName(text); };
    NameEdit = TextField(QStringLiteral("NameEdit"), QString(), name, this);
    // The limit also cuts a longer name when the box is filled, though the overlay keeps its full
    // name until the user edits it.
    NameEdit->setMaxLength(15);
    NameEdit->setAlignment(Qt::AlignCenter);
    // A name written on the row itself: no frame, the row's colour behind it.
    NameEdit->setFrame(false);
    NameEdit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    showInPoints(*NameEdit, 9);
    row->addWidget(NameEdit, 1);
    // Only the removal tick and the row's colour change here; unlike a point's row, the host is
    // not asked to select anything.
    SelCheckBox = CheckBox(
        QStringLiteral("SelCheckBox"), QString(),
        [this](bool checked) {
            if (AsignedOverlay != nullptr) {
                responses_.SetTicked(AsignedOverlay, checked);
            }
            paintBackground(checked);
        },
        this);
    row->addWidget(SelCheckBox);
    paintBackground(false);
}

TQzControl3D* TOverlayFr::ShownObject() const {
    return AsignedOverlay;
}

void TOverlayFr::ObjectDetached() {
    AsignedOverlay = nullptr;
}

void TOverlayFr::UpdateValues() {
    if (AsignedOverlay == nullptr) {
        return;
    }
    const TFillScope fill(*this);
    ShowFields();
    fillSwatch(*ColorRect, AsignedOverlay->Color());
    // Paints the background too, so no separate call follows as in the point's row.
    ShowTick();
}

void TOverlayFr::ShowTick() {
    if (AsignedOverlay == nullptr) {
        return;
    }
    const bool ticked = responses_.IsTicked(AsignedOverlay);
    const QSignalBlocker block(SelCheckBox);
    SelCheckBox->setChecked(ticked);
    paintBackground(ticked);
}

void TOverlayFr::paintBackground(bool Ticked) {
    PaintRowBackground(*this, Ticked);
    // The name stands on the row's colour: it is written as the row's own texts are.
    QPalette pal = NameEdit->palette();
    // The row's palette is read here, so PaintRowBackground has to run before this loop. NameEdit
    // must already exist, which is why the constructor paints only at its end.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Text, palette().color(group, QPalette::WindowText));
    }
    NameEdit->setPalette(pal);
}

void TOverlayFr::pickColor() {
    if (AsignedOverlay == nullptr) {
        return;
    }
    if (const std::optional<TAlphaColor> c = askColor(this, AsignedOverlay->Color())) {
        responses_.SetOverlayColor(*AsignedOverlay, *c);
        fillSwatch(*ColorRect, AsignedOverlay->Color());
    }
}

// Keys pressed in the name box go on to the base filter, where Esc restores the overlay's name.
bool TOverlayFr::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ColorRect && isLeftRelease(*Event)) {
        pickColor();
        return true;
    }
    return TObjectPanel::eventFilter(Watched, Event);
}

} // namespace vendrel
