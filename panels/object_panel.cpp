#include "panels/object_panel.h"

#include "panels/wrap_layout.h"

#include "editor/base/units.h"
#include "platform/core/typed_number.h"
#include "platform/qt/field_commit.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/stored_text.h"
#include "scene/scene_object.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vendrel {

QString QStr(const std::string& Text) {
    return QString::fromStdString(Text);
}

std::string StdStr(const QString& Text) {
    return Text.toStdString();
}

namespace {

constexpr int kKeyUp = Qt::Key_Up;
constexpr int kKeyDown = Qt::Key_Down;

// A field at least as wide as the widest value it may show, in its font and style: a value never
// scrolls its head out of sight.
void fitToLimits(QLineEdit& Edit, const TFieldDescriptor& Field, double LengthUnits,
                 const TFormatSettings& Settings) {
    const QFontMetrics fm(Edit.font());
    const auto [low, high] = LimitTexts(Field, LengthUnits, Settings);
    KeepFieldWidthFor(Edit, fm.horizontalAdvance(QStr(low)) >= fm.horizontalAdvance(QStr(high)) ? QStr(low)
                                                                                                : QStr(high));
}

QString colorStyle(TAlphaColor c) {
    return QStringLiteral("background-color: #%1; border: 1px solid #202020;")
        .arg(c & 0x00FFFFFFu, 6, 16, QLatin1Char('0'));
}

} // namespace

int FieldWidthFor(const QLineEdit& Edit, const QString& Text) {
    const QFontMetrics fm(Edit.font());
    // The line edit keeps 2 pixels free on each side of its text, inside its margins and frame.
    constexpr int kTextMargin = 2;
    const QMargins tm = Edit.textMargins();
    const QMargins cm = Edit.contentsMargins();
    QStyleOptionFrame opt;
    opt.initFrom(&Edit);
    opt.lineWidth =
        Edit.hasFrame() ? Edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &Edit) : 0;
    opt.state |= QStyle::State_Sunken;
    const QSize text(fm.horizontalAdvance(Text) + 2 * kTextMargin + tm.left() + tm.right() + cm.left() +
                         cm.right(),
                     fm.height());
    return Edit.style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, &Edit).width();
}

void KeepFieldWidthFor(QLineEdit& Edit, const QString& Text) {
    const int need = FieldWidthFor(Edit, Text);
    if (Edit.maximumWidth() < need) {
        Edit.setMaximumWidth(need);
    }
    if (Edit.minimumWidth() < need) {
        Edit.setMinimumWidth(need);
    }
}

TObjectPanel::TObjectPanel(IPanelHost& Host, QWidget* Parent) : QFrame(Parent), host_(Host) {
    lockButton_ = new QToolButton(this);
    lockButton_->setObjectName(QStringLiteral("LockButton"));
    lockButton_->setAutoRaise(true);
    layerColorRect_ = new QLabel(this);
    layerColorRect_->setObjectName(QStringLiteral("LayerColorRect"));
    layerColorRect_->setFixedSize(14, 14);
    layerNameLabel_ = new QLabel(this);
    layerNameLabel_->setObjectName(QStringLiteral("LayerNameLabel"));
    for (QLabel* l : {layerColorRect_, layerNameLabel_}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    // Shown where a panel places them (PlacePart).
    lockButton_->hide();
    layerColorRect_->hide();
    layerNameLabel_->hide();
    // The lock overlay: red at opacity 0.2 over the whole panel, with the forbidden cursor.
    lockOverlay_ = new QWidget(this);
    lockOverlay_->setObjectName(QStringLiteral("Rectangle1"));
    lockOverlay_->setStyleSheet(QStringLiteral("background-color: rgba(255, 0, 0, 51);"));
    lockOverlay_->setCursor(Qt::ForbiddenCursor);
    lockOverlay_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    lockOverlay_->hide();
}

namespace {
// Every connection from Parent's descendants to Receiver goes (walked in place: a list of them made
// for each of a cleared stadium's thousands of panels was a good part of freeing it).
void disconnectDescendants(const QObject& Parent, const QObject* Receiver) {
    for (QObject* child : Parent.children()) {
        QObject::disconnect(child, nullptr, Receiver, nullptr);
        disconnectDescendants(*child, Receiver);
    }
}
} // namespace

TObjectPanel::~TObjectPanel() {
    // The widget base deletes the fields after the panel's own members are gone, and a field that has
    // the focus then reports its editing finished: nothing a field says reaches a panel being destroyed.
    disconnectDescendants(*this, this);
}

bool TObjectPanel::MayCommit(const std::function<bool()>& Guard) const {
    return ShowsObject() && !host_.DisableOnChange() && !(Guard && Guard());
}

bool TObjectPanel::admitsEdit() {
    return !ShowsObject() || host_.AdmitEdit();
}

TObjectPanel::Binding* TObjectPanel::bindingOf(const QObject* Edit) {
    for (Binding& b : fields_) {
        if (b.Edit == Edit) {
            return &b;
        }
    }
    return nullptr;
}

TObjectPanel::TextBinding* TObjectPanel::textBindingOf(const QObject* Edit) {
    for (TextBinding& b : texts_) {
        if (b.Edit == Edit) {
            return &b;
        }
    }
    return nullptr;
}

const TFieldDescriptor* TObjectPanel::FieldOf(const QLineEdit* Edit) const {
    for (const Binding& b : fields_) {
        if (b.Edit == Edit) {
            return &b.Field;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Positions and turns

float AxisOf(const TPoint3D& P, int Axis) {
    return Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z;
}

float& AxisOf(TPoint3D& P, int Axis) {
    return Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z;
}

QColor ShownAxisColor(int ShownAxis) {
    static const QRgb colors[] = {0xFFFF6060, 0xFF50BB50, 0xFF6999FF};
    return QColor::fromRgba(colors[std::clamp(ShownAxis, 0, 2)]);
}

TAxisConventions SourceTurns() {
    TAxisConventions c;
    c.Unit = TUnitKind::Angle;
    c.Format = "0.00";
    c.Limit = 180;
    c.Negated = true;
    c.Wrapped = true;
    c.ReadAsAngle = true;
    return c;
}

TAxisConventions VenueTurns() {
    TAxisConventions c;
    c.Unit = TUnitKind::Angle;
    c.Format = "0.00";
    c.Limit = 360;
    return c;
}

TAxisConventions TObjectPanel::ShownPosition() {
    TAxisConventions c;
    c.HeightNegated = true;
    c.Place = true;
    c.Get = [this](int Axis) { return static_cast<double>(AxisOf(ShownObject()->Position(), Axis)); };
    c.Set = [this](int Axis, double Value) {
        TQzControl3D& obj = *ShownObject();
        TPoint3D p = obj.Position();
        AxisOf(p, Axis) = static_cast<float>(Value);
        obj.SetPosition(p);
    };
    return c;
}

QLineEdit* TObjectPanel::axisField(const TAxisConventions& Conventions, const TAxisField& Axis,
                                   QWidget* Parent) {
    const double limit = Axis.Limit != 0.0 ? Axis.Limit : Conventions.Limit;
    TFieldDescriptor f;
    f.Unit = Conventions.Unit;
    f.Format = Conventions.Format;
    f.Min = -limit;
    f.Max = limit;
    f.Step = Conventions.Step;
    f.Negated = Conventions.Negated || (Conventions.HeightNegated && Axis.Axis == 1);
    f.WrapShown = Conventions.Wrapped || Axis.Wrapped;
    f.ReadAsAngle = Conventions.ReadAsAngle;
    if (Conventions.Place) {
        // Filled or compared, the field reads where the object is drawn while a gesture holds it.
        f.Get = [this, get = Conventions.Get, axis = Axis.Axis] {
            const TQzControl3D* shown = ShownObject();
            if (const std::optional<TPoint3D> held =
                    shown != nullptr ? host_.HeldPlace(*shown) : std::nullopt) {
                return static_cast<double>(AxisOf(*held, axis));
            }
            return get(axis);
        };
    } else {
        f.Get = [get = Conventions.Get, axis = Axis.Axis] { return get(axis); };
    }
    f.Set = [set = Conventions.Set, axis = Axis.Axis](double v) { set(axis, v); };
    f.FollowUps = Conventions.FollowUps;
    f.Guard = Conventions.Guard;
    f.MarksRender = Conventions.MarksRender;
    QLineEdit* edit = NumericField(Axis.Name, Axis.Hint, std::move(f), Parent);
    fields_.back().Place = Conventions.Place;
    return edit;
}

std::vector<QLineEdit*> TObjectPanel::AxisFields(const TAxisConventions& Conventions,
                                                 const std::vector<TAxisField>& Fields, QWidget* Parent) {
    std::vector<QLineEdit*> edits;
    for (const TAxisField& a : Fields) {
        edits.push_back(axisField(Conventions, a, Parent));
    }
    return edits;
}

QGroupBox* TObjectPanel::AxisBox(const QString& Name, const QString& Title,
                                 const TAxisConventions& Conventions, const std::vector<TAxisField>& Fields,
                                 QWidget* Parent, std::vector<QLineEdit*>& Edits) {
    auto* box = new QGroupBox(Title, Parent);
    box->setObjectName(Name);
    auto* form = new QFormLayout(box);
    Edits.clear();
    for (const TAxisField& a : Fields) {
        Edits.push_back(axisField(Conventions, a, box));
        auto* caption = new QLabel(a.Caption, box);
        // A position's captions in the colours of their axes (scene Z is the shown Y, scene Y the height).
        if (Conventions.Unit == TUnitKind::Length) {
            QPalette pal = caption->palette();
            pal.setColor(QPalette::WindowText, ShownAxisColor(a.Axis == 0 ? 0 : a.Axis == 2 ? 1 : 2));
            caption->setPalette(pal);
        }
        form->addRow(caption, Edits.back());
    }
    return box;
}

// ---------------------------------------------------------------------------------------------------
// Numeric fields

QLineEdit* TObjectPanel::NumericField(const QString& Name, const QString& Hint, TFieldDescriptor Field,
                                      QWidget* Parent) {
    auto* edit = new QLineEdit(Parent != nullptr ? Parent : this);
    edit->setObjectName(Name);
    edit->setToolTip(Hint);
    edit->installEventFilter(this);
    fields_.push_back({edit, std::move(Field), false});
    // Typing asks whether the project changed; the maps shown stand until a value is taken (runExit).
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        host_.MarkProjectModified();
        if (Binding* b = bindingOf(edit)) {
            b->Edited = true;
        }
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (Binding* b = bindingOf(edit)) {
            exitField(*b);
        }
    });
    return edit;
}

void TObjectPanel::exitField(Binding& B) {
    // Only a text the user typed is read: a field left as the program filled it commits nothing.
    if (!B.Edited) {
        return;
    }
    B.Edited = false;
    runExit(B, StdStr(B.Edit->text()));
}

void TObjectPanel::runExit(Binding& B, const std::string& Text) {
    QLineEdit* edit = B.Edit;
    const TFieldCommit commit;
    if (!commit.Runs()) {
        return;
    }
    if (!admitsEdit()) {
        // Nothing typed is taken: the field shows the object's value again (a held place where the
        // object is drawn).
        ShowField(edit);
        return;
    }
    if (!MayCommit(B.Field.Guard)) {
        return;
    }
    // A text the editor wrote is read in the quantity it shows; the setter may write the field again.
    const bool written = B.Written;
    const double offset = B.WrittenOffset;
    B.Written = false;
    B.WrittenOffset = 0.0;
    // The field shows the value it keeps before the setter runs: a message the setter shows takes the
    // focus, and the window repaints under it.
    const QPointer<QLineEdit> shown = edit;
    const std::optional<double> before = valueShown(B);
    const TFieldDescriptor field = written ? OffsetField(B.Field, offset) : B.Field;
    const double units = host_.Units().LengthUnits;
    const TExitResult r =
        ExitField(field, Text, units, host_.FormatSettings(), [shown](const std::string& Kept) {
            if (shown != nullptr) {
                const QSignalBlocker block(shown.data());
                shown->setText(QStr(Kept));
            }
        });
    // Why the typed text was refused or limited, said where the field was typed into once it shows
    // what its object holds.
    std::string note = r.Note;
    if (r.Committed) {
        ++commits_;
        // What the field took is the project's; a text read back as the value held changed nothing.
        host_.MarkProjectModified();
        // The Render button needs a calculation only when an input of the maps changed: a value handed
        // on as it was (the listening height retyped) leaves the maps standing. A setter that changes
        // other objects than the one shown (a selection's zones) marks the maps itself.
        if (B.Field.MarksRender && (!B.Field.Get || valueShown(B) != before)) {
            host_.RenderButtonNeedsCalc();
        }
    }
    {
        const QSignalBlocker block(edit);
        edit->setText(QStr(r.Text));
    }
    const bool keepsText = B.Field.AlwaysCommit || !B.Field.FillFormat.empty();
    if ((!r.Committed || keepsText) && written && !B.Written) {
        // The field keeps the text as read, in the quantity it was written in.
        B.Written = true;
        B.WrittenOffset = offset;
    }
    // After a commit every field shows the object again: a setter may have adjusted the value, and one
    // value may imply others (a trapezium's height and slope). A field that hands its text on keeps the
    // text, and so does one filled in another format than it reads (it shows the value as read until
    // the next fill) or one whose text the editor wrote (with the quantity it was written in); a commit
    // may have removed the panel's object.
    if (r.Committed && ShowsObject()) {
        const TFillScope fill(*this);
        for (Binding& other : fields_) {
            if ((other.Edit != edit || !keepsText) && !other.Written) {
                ShowField(other.Edit);
            }
        }
        // The object holds another value than the field took (a limit another value sets, a rule of the
        // object): the field shows the value held, whatever text it keeps, and the words name it.
        if (field.Get) {
            const std::string held = HeldText(field, units, host_.FormatSettings());
            if (held != r.Text) {
                if (keepsText || B.Written) {
                    const QSignalBlocker block(edit);
                    edit->setText(QStr(held));
                }
                note = HeldReason(Text, held, valueShown(B) == before);
            }
        }
    }
    if (r.Committed && B.Field.LimitedBeside) {
        const std::string beside = B.Field.LimitedBeside();
        if (!beside.empty()) {
            note = note.empty() ? beside : note + " " + beside;
        }
    }
    if (shown != nullptr) {
        SayAboutField(shown.data(), note);
    }
}

std::optional<double> TObjectPanel::valueShown(const Binding& B) const {
    if (!B.Field.Get || !ShowsObject()) {
        return std::nullopt;
    }
    return B.Field.Get();
}

void TObjectPanel::ShowField(QLineEdit* Edit) {
    Binding* b = bindingOf(Edit);
    if (b == nullptr || !b->Field.Get || !ShowsObject()) {
        return;
    }
    b->Edited = false;
    b->Written = false;
    b->WrittenOffset = 0.0;
    {
        const QSignalBlocker block(Edit);
        fitToLimits(*Edit, b->Field, host_.Units().LengthUnits, host_.FormatSettings());
        Edit->setText(QStr(ShownText(b->Field, host_.Units().LengthUnits, host_.FormatSettings())));
    }
    // Filled anew (a move of the object, another control): the words the field said about a number
    // typed before go, where they named another value.
    FieldShowsAnew(Edit);
}

bool TObjectPanel::FieldsSpoke() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const Binding& b) { return FieldSpoke(b.Edit); });
}

double TObjectPanel::stepOf(const Binding& B) const {
    if (B.Field.Step != 0.0) {
        return B.Field.Step;
    }
    if (B.Field.PositionStep) {
        return host_.GlobalPosSteps();
    }
    switch (B.Field.Unit) {
    case TUnitKind::Length:
        return host_.GlobalPosSteps();
    case TUnitKind::Angle:
        return host_.GlobalRotSteps();
    case TUnitKind::Count:
        return 1.0;
    }
    return 1.0;
}

// ---------------------------------------------------------------------------------------------------
// Texts, choices, checks

QLineEdit* TObjectPanel::TextField(const QString& Name, const QString& Hint, TTextField Field,
                                   QWidget* Parent) {
    auto* edit = new QLineEdit(Parent != nullptr ? Parent : this);
    edit->setObjectName(Name);
    edit->setToolTip(Hint);
    edit->installEventFilter(this);
    // Every text field names something a file keeps in single bytes.
    ShowAsStored(edit);
    texts_.push_back({edit, std::move(Field), false});
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        host_.MarkProjectModified();
        if (TextBinding* b = textBindingOf(edit)) {
            b->Edited = true;
        }
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (TextBinding* b = textBindingOf(edit)) {
            exitText(*b);
        }
    });
    return edit;
}

void TObjectPanel::exitText(TextBinding& B) {
    if (!B.Edited) {
        return;
    }
    B.Edited = false;
    const TFieldCommit commit;
    if (!commit.Runs()) {
        return;
    }
    if (!admitsEdit()) {
        if (B.Field.Get) {
            const QSignalBlocker block(B.Edit);
            B.Edit->setText(QStr(B.Field.Get()));
        }
        return;
    }
    if (!MayCommit(B.Field.Guard)) {
        return;
    }
    ++commits_;
    fitToText(B);
    const QPointer<TObjectPanel> self = this;
    if (B.Field.Set) {
        B.Field.Set(StdStr(B.Edit->text()));
    }
    if (B.Field.FollowUps) {
        B.Field.FollowUps();
    }
    if (self != nullptr) {
        showNumbersAgain();
    }
}

void TObjectPanel::fitToText(TextBinding& B) {
    if (B.LeastWidth < 0) {
        B.LeastWidth = B.Edit->minimumWidth();
    }
    B.Edit->setMinimumWidth(std::max(B.LeastWidth, FieldWidthFor(*B.Edit, B.Edit->text())));
}

QComboBox* TObjectPanel::Choice(const QString& Name, const QString& Hint, TChoiceField Field,
                                QWidget* Parent) {
    auto* box = new QComboBox(Parent != nullptr ? Parent : this);
    box->setObjectName(Name);
    box->setToolTip(Hint);
    choices_.push_back({box, std::move(Field)});
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        for (ChoiceBinding& b : choices_) {
            if (b.Box != box) {
                continue;
            }
            if (!admitsEdit()) {
                // Nothing was chosen: the list shows the object's choice again.
                if (b.Field.Get) {
                    const QSignalBlocker block(box);
                    box->setCurrentIndex(b.Field.Get());
                }
                continue;
            }
            if (!MayCommit(b.Field.Guard)) {
                continue;
            }
            ++commits_;
            const QPointer<TObjectPanel> self = this;
            if (b.Field.Set) {
                b.Field.Set(index);
            }
            if (b.Field.FollowUps) {
                b.Field.FollowUps();
            }
            if (self != nullptr) {
                showNumbersAgain();
            }
            return;
        }
    });
    return box;
}

QComboBox* TObjectPanel::Choice(const QString& Name, const QString& Hint, std::function<void(int)> OnChosen,
                                QWidget* Parent) {
    TChoiceField field;
    field.Set = std::move(OnChosen);
    return Choice(Name, Hint, std::move(field), Parent);
}

QCheckBox* TObjectPanel::CheckBox(const QString& Name, const QString& Text, TCheckField Field,
                                  QWidget* Parent) {
    auto* box = new QCheckBox(Text, Parent != nullptr ? Parent : this);
    box->setObjectName(Name);
    checks_.push_back({box, std::move(Field)});
    connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
        for (CheckBinding& b : checks_) {
            if (b.Box != box) {
                continue;
            }
            if (!admitsEdit() || !MayCommit(b.Field.Guard)) {
                // Nothing was committed: the box shows the object's state again.
                if (b.Field.Get && ShowsObject()) {
                    const QSignalBlocker block(box);
                    box->setChecked(b.Field.Get());
                }
                continue;
            }
            ++commits_;
            const QPointer<TObjectPanel> self = this;
            if (b.Field.Set) {
                b.Field.Set(checked);
            }
            if (b.Field.FollowUps) {
                b.Field.FollowUps();
            }
            if (self != nullptr) {
                showNumbersAgain();
            }
            return;
        }
    });
    return box;
}

QCheckBox* TObjectPanel::CheckBox(const QString& Name, const QString& Text,
                                  std::function<void(bool)> OnClicked, QWidget* Parent) {
    TCheckField field;
    field.Set = std::move(OnClicked);
    return CheckBox(Name, Text, std::move(field), Parent);
}

void TObjectPanel::showNumbersAgain() {
    if (!ShowsObject()) {
        return;
    }
    for (Binding& b : fields_) {
        if (!b.Edited && !b.Written) {
            ShowField(b.Edit);
        }
    }
}

void TObjectPanel::ShowFields() {
    if (!ShowsObject()) {
        return;
    }
    for (Binding& b : fields_) {
        ShowField(b.Edit);
    }
    for (TextBinding& b : texts_) {
        b.Edited = false;
        if (b.Field.Get) {
            const QSignalBlocker block(b.Edit);
            b.Edit->setText(QStr(b.Field.Get()));
            fitToText(b);
        }
    }
    for (ChoiceBinding& b : choices_) {
        showChoice(b);
    }
    for (CheckBinding& b : checks_) {
        if (b.Field.Get) {
            const QSignalBlocker block(b.Box);
            b.Box->setChecked(b.Field.Get());
        }
    }
}

void TObjectPanel::showChoice(ChoiceBinding& B) {
    const QSignalBlocker block(B.Box);
    if (B.Field.Items) {
        // Filled again only when the items changed, and at once: a panel shown again, and each of a
        // stadium's rows made, filled every list item by item.
        QStringList items;
        for (const std::string& item : B.Field.Items()) {
            items.append(QStr(item));
        }
        bool same = B.Box->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i) {
            same = B.Box->itemText(i) == items[i];
        }
        if (!same && B.Field.Get) {
            // Retitled where it stands, cut or lengthened at its end: a process removed or renamed
            // changes the list of each of a stadium's rows, and a list emptied and filled again costs
            // several times more. (The choice is set again below.)
            const int kept = std::min<int>(B.Box->count(), static_cast<int>(items.size()));
            for (int i = 0; i < kept; ++i) {
                if (B.Box->itemText(i) != items[i]) {
                    B.Box->setItemText(i, items[i]);
                }
            }
            while (B.Box->count() > kept) {
                B.Box->removeItem(B.Box->count() - 1);
            }
            B.Box->addItems(items.mid(kept));
        } else if (!same) {
            B.Box->clear();
            B.Box->addItems(items);
        }
    }
    if (B.Field.Get) {
        B.Box->setCurrentIndex(B.Field.Get());
    }
}

void TObjectPanel::ShowListChoices() {
    if (!ShowsObject()) {
        return;
    }
    for (ChoiceBinding& b : choices_) {
        if (b.Field.Items) {
            showChoice(b);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Keys

bool TObjectPanel::eventFilter(QObject* Watched, QEvent* Event) {
    // A left press on the layer swatch or name opens the layer menu; any other press goes on to the
    // panel (a right press on a cabinet's row opens the cabinet menu).
    if (Event->type() == QEvent::MouseButtonPress &&
        (Watched == layerColorRect_ || Watched == layerNameLabel_) &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (TQzControl3D* target = ShownObject()) {
            host_.PopupChangeLayer(target);
        }
        return true;
    }
    if (Event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(Watched, Event);
    }
    // A key marks the project modified only where it changes the field: typing does (textEdited), a
    // step with Up or Down that the field takes does; a modifier alone, Tab, Esc or a key that moves the
    // cursor does not.
    auto* key = static_cast<QKeyEvent*>(Event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Escape) {
        // Esc gives a field being typed in back what its object holds: nothing typed is taken, not by
        // the key nor by leaving the field afterwards. The key goes on to the window (it ends a paste,
        // an insertion, a render; it closes a window that closes with it).
        giveBack(Watched);
        return QFrame::eventFilter(Watched, Event);
    }
    if (TextBinding* t = textBindingOf(Watched)) {
        if (enter && t->Field.GivesUpFocusOnReturn) {
            const QPointer<QLineEdit> edit = t->Edit;
            exitText(*t);
            if (edit != nullptr) {
                edit->clearFocus();
            }
            return true;
        }
        return QFrame::eventFilter(Watched, Event);
    }
    Binding* b = bindingOf(Watched);
    if (b == nullptr) {
        return QFrame::eventFilter(Watched, Event);
    }
    if (enter) {
        // Enter commits and the field gives up the focus: the exit that follows finds nothing typed.
        const QPointer<QLineEdit> edit = b->Edit;
        exitField(*b);
        if (edit != nullptr) {
            edit->clearFocus();
        }
        return true;
    }
    if (key->key() == kKeyUp || key->key() == kKeyDown) {
        const double step = key->key() == kKeyUp ? stepOf(*b) : -stepOf(*b);
        const std::string typed = StdStr(b->Edit->text());
        std::string stepped;
        if (!StepFieldText(typed, b->Field.Format, step, StepFormat, host_.FormatSettings(), stepped)) {
            // A text that is no number has nothing to step from: it is refused as leaving the field
            // refuses it, the field showing the value it keeps (where the next step starts) and saying why.
            b->Edited = false;
            runExit(*b, typed);
            return true;
        }
        b->Edited = false;
        // The commit marks the project and the maps when it takes a value (a step beyond the field's
        // limit is held at the value shown).
        {
            const QSignalBlocker block(b->Edit);
            b->Edit->setText(QStr(stepped));
        }
        runExit(*b, stepped);
        return true;
    }
    return QFrame::eventFilter(Watched, Event);
}

void TObjectPanel::giveBack(const QObject* Edit) {
    if (TextBinding* t = textBindingOf(Edit); t != nullptr && t->Edited) {
        t->Edited = false;
        if (t->Field.Get && ShowsObject()) {
            const QSignalBlocker block(t->Edit);
            t->Edit->setText(QStr(t->Field.Get()));
        }
        return;
    }
    Binding* b = bindingOf(Edit);
    if (b == nullptr || !b->Edited) {
        return;
    }
    if (!b->Written) {
        ShowField(b->Edit);
        return;
    }
    // A text the editor wrote shows the value in its own quantity: given back in it.
    b->Edited = false;
    if (b->Field.Get && ShowsObject()) {
        const QSignalBlocker block(b->Edit);
        b->Edit->setText(QStr(ShownText(OffsetField(b->Field, b->WrittenOffset), host_.Units().LengthUnits,
                                        host_.FormatSettings())));
    }
}

bool TObjectPanel::IsPlainLeftPress(const QEvent* Event) {
    if (Event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(Event);
    return mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton &&
           mouse->modifiers() == Qt::NoModifier;
}

TObjectPanel::TFillScope::TFillScope(TObjectPanel& Panel) {
    blockers_.push_back(std::make_unique<QSignalBlocker>(&Panel));
    for (QWidget* w : Panel.findChildren<QWidget*>()) {
        blockers_.push_back(std::make_unique<QSignalBlocker>(w));
    }
    for (Binding& b : Panel.fields_) {
        b.Edited = false;
    }
    for (TextBinding& b : Panel.texts_) {
        b.Edited = false;
    }
}

std::string TObjectPanel::FocusedField() const {
    const QWidget* focus = focusWidget();
    if (focus == nullptr || !focus->hasFocus()) {
        return {};
    }
    return StdStr(focus->objectName());
}

void TObjectPanel::ShowFieldText(const std::string& Field, const std::string& Text, double Offset) {
    const QString name = QStr(Field);
    for (Binding& b : fields_) {
        if (b.Edit->objectName() == name) {
            b.Edited = false;
            b.Written = true;
            b.WrittenOffset = Offset;
            {
                const QSignalBlocker block(b.Edit);
                b.Edit->setText(QStr(Text));
            }
            FieldShowsAnew(b.Edit);
            return;
        }
    }
}

void TObjectPanel::ShowPlace() {
    if (!ShowsObject()) {
        return;
    }
    for (Binding& b : fields_) {
        if (b.Place) {
            ShowField(b.Edit);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Lock and layer

TObjectPanel::THeaderColumn TObjectPanel::BuildHeaderColumn(const QString& RemoveHint) {
    THeaderColumn frame;
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    frame.WorkArea = new QWidget(this);
    frame.WorkArea->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(frame.WorkArea);
    // The panel's parts break onto further lines in a narrow page rather than run out of its view.
    frame.Row = new TWrapLayout(frame.WorkArea);
    frame.Row->setContentsMargins(0, 0, 0, 0);

    frame.Header = new QWidget(frame.WorkArea);
    frame.Column = new QVBoxLayout(frame.Header);
    frame.Column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    PlacePart(*top, LockButton());
    PlacePart(*top, LayerColorRect());
    PlacePart(*top, LayerNameLabel());
    frame.Remove = new QToolButton(frame.Header);
    frame.Remove->setObjectName(QStringLiteral("RemoveButton"));
    frame.Remove->setText(QStringLiteral("x"));
    frame.Remove->setToolTip(RemoveHint);
    connect(frame.Remove, &QToolButton::clicked, this, [this] {
        if (TQzControl3D* shown = ShownObject(); shown != nullptr) {
            host_.RemoveRequested(*shown);
        }
    });
    top->addWidget(frame.Remove);
    frame.Column->addLayout(top);
    frame.Row->addWidget(frame.Header);
    return frame;
}

void TObjectPanel::PlacePart(QBoxLayout& Line, QWidget* Part) {
    Line.addWidget(Part);
    Part->show();
}

void TObjectPanel::ShowLockState(bool Locked, const QString& LockedHint, QWidget* WorkArea) {
    if (WorkArea != nullptr) {
        WorkArea->setEnabled(!Locked);
        WorkArea->setCursor(Locked ? Qt::ForbiddenCursor : Qt::ArrowCursor);
    }
    lockOverlay_->setGeometry(rect());
    lockOverlay_->setVisible(Locked);
    if (Locked) {
        lockOverlay_->raise();
        lockButton_->raise();
    }
    lockButton_->setText(Locked ? QStringLiteral("\u25A0") : QStringLiteral("\u25A1"));
    lockButton_->setToolTip(Locked ? LockedHint : QStringLiteral("Press to lock"));
}

void TObjectPanel::resizeEvent(QResizeEvent* Event) {
    QFrame::resizeEvent(Event);
    lockOverlay_->setGeometry(rect());
}

void TObjectPanel::ShowLayer(const TQzControl3D& Obj) {
    const TQzLayer* layer = Obj.MyLayer();
    // A name longer than a fixed-width label ends in an ellipsis; the hint holds it whole.
    const QString name = QStr(Obj.LayerName());
    const int room = layerNameLabel_->maximumWidth();
    layerNameLabel_->setText(room < QWIDGETSIZE_MAX
                                 ? layerNameLabel_->fontMetrics().elidedText(name, Qt::ElideRight, room)
                                 : name);
    layerNameLabel_->setToolTip(name);
    layerColorRect_->setStyleSheet(colorStyle(layer != nullptr ? layer->Color : TAlphaColors::Gray));
}

} // namespace vendrel
