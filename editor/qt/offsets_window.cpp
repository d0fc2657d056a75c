#include "editor/qt/offsets_window.h"

#include "platform/core/typed_number.h"
#include "platform/qt/dialog_windows.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/input_rules.h"

#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vendrel {

namespace {

struct TFieldRow {
    TOffsetField Field;
    const char* Name;
    const char* Caption;
    const char* Hint;
};

constexpr std::array<TFieldRow, OffsetFieldCount> FieldRows{{
    {TOffsetField::XCabOffset, "XCabOffset", "X", "Duplication Offset on axis X (Length)"},
    {TOffsetField::ZCabOffset, "ZCabOffset", "Y", "Duplication Offset on axis Y (Depth)"},
    {TOffsetField::YCabOffset, "YCabOffset", "Z", "Duplication Offset on axis Z (Height)"},
    {TOffsetField::RotXOffset, "RotXOffset", "X", "Rotation Offset angle (X axis) in Degrees"},
    {TOffsetField::RotZOffset, "RotZOffset", "Y (Tilt)", "Rotation Offset angle (Y axis) in Degrees"},
    {TOffsetField::RotYOffset, "RotYOffset", "Z (Direction)", "Rotation Offset angle (Z axis) in Degrees"},
}};

} // namespace

TOffsetsWindow::TOffsetsWindow(TOffsetsDialog& Dialog, QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      dialog_(Dialog) {
    setObjectName(QStringLiteral("DuplicationForm"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    positionGroup_ = new QGroupBox(this);
    rotationGroup_ = new QGroupBox(QStringLiteral("Rotation  Offset"), this);
    rotationGroup_->setObjectName(QStringLiteral("RotationGroupBox"));
    auto* positionForm = new QFormLayout(positionGroup_);
    auto* rotationForm = new QFormLayout(rotationGroup_);
    for (size_t i = 0; i < FieldRows.size(); ++i) {
        const TFieldRow& row = FieldRows[i];
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(row.Name));
        edit->setToolTip(QString::fromLatin1(row.Hint));
        edit->installEventFilter(this);
        fields_[static_cast<size_t>(row.Field)] = edit;
        (i < 3 ? positionForm : rotationForm)->addRow(QString::fromLatin1(row.Caption), edit);
    }
    Field(TOffsetField::RotXOffset)->setEnabled(false);
    layout->addWidget(positionGroup_);
    layout->addWidget(rotationGroup_);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    // Cancel only closes the dialog.
    SetInputRule(cancel, TInputRule::OnlyShows);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Texts typed since they were last read are read anew: what was said about them before goes, and
        // a refusal or a limit says it again. Texts read as they stand (Enter presses OK) keep their words.
        if (takeTexts()) {
            SayAboutField(Field(TOffsetField::XCabOffset), {});
            said_ = {};
        }
        // A text that is no number is refused where it was typed: the dialog stays, the field showing
        // its value before and saying why.
        if (!dialog_.Normalize()) {
            Refill();
            return;
        }
        // Hidden first: the command it applies may open messages of its own.
        const std::array<std::string, OffsetFieldCount> said = said_;
        hide();
        dialog_.Ok();
        Refill();
        // What was said about a number taken (a limit) names what the command applied: it stays in the
        // status line over what the command says of itself (the copies selected).
        for (size_t f = 0; f < said.size(); ++f) {
            if (!said[f].empty() && !RefusesTheText(said[f])) {
                SayAboutField(fields_[f], said[f]);
            }
        }
    });
    connect(cancel, &QPushButton::clicked, this, [this] { hide(); });
    Refill();
    connection_ = TViewConnection<IOffsetsView>(dialog_.View, *this);
}

void TOffsetsWindow::Show(TOffsetsMode) {
    ShowAt(QCursor::pos());
}

void TOffsetsWindow::Note(TOffsetField F, const std::string& Words) {
    said_[static_cast<size_t>(F)] = Words;
    SayAboutField(Field(F), Words);
}

void TOffsetsWindow::Refill() {
    setWindowTitle(QString::fromStdString(dialog_.Caption));
    positionGroup_->setTitle(QString::fromStdString(dialog_.PositionCaption));
    rotationGroup_->setVisible(dialog_.RotationVisible);
    for (const TFieldRow& row : FieldRows) {
        Field(row.Field)->setText(QString::fromStdString(dialog_.Text(row.Field)));
    }
    Field(TOffsetField::RotZOffset)->setEnabled(true);
}

bool TOffsetsWindow::takeTexts() {
    bool typed = false;
    for (const TFieldRow& row : FieldRows) {
        const std::string text = Field(row.Field)->text().toStdString();
        typed = typed || text != dialog_.Text(row.Field);
        dialog_.Text(row.Field) = text;
    }
    return typed;
}

void TOffsetsWindow::ShowAt(const QPoint& ScreenPos) {
    said_ = {};
    Refill();
    // As wide as the caption needs in the title bar, also when the dialog shows again while open.
    setFixedSize(std::max(dialog_.Width, TDialogWindows::CaptionWidth(*this)), dialog_.Height);
    // The frame's top left corner at the point: the window's area goes where the frame the window manager
    // draws around it leaves it (its own, as it was when last shown; before that the main window's), so
    // it opens there every time. Placed by the frame's corner, the window system would take the point with
    // whatever frame Qt last heard of for the window, and a hidden window is given back to the screen
    // without its frame: it opened 20 px off the pointer at later openings.
    QMargins frame = isVisible() ? TDialogWindows::FrameAround(*this, nullptr) : frame_;
    if (frame.isNull()) {
        frame = TDialogWindows::FrameAround(*this,
                                            parentWidget() != nullptr ? parentWidget()->window() : nullptr);
    }
    QRect area(ScreenPos + QPoint(frame.left(), frame.top()), size());
    if (isVisible()) {
        // Shown already, it is not placed again as it shows: kept on its screen here.
        const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : this;
        const QRect fitted = TDialogWindows::FitInto(
            area.marginsAdded(frame), main->screen()->availableGeometry(), minimumSize().grownBy(frame));
        area = fitted.marginsRemoved(frame);
    }
    setGeometry(area);
    // The X field takes the keys, its text selected, each time the dialog opens: the window otherwise
    // gives the focus back to the control that had it last (OK, once it was clicked), and there the
    // digits typed go nowhere while Ctrl+A, Delete or Ctrl+D reach the main window's commands and act
    // on the scene.
    QLineEdit* first = Field(TOffsetField::XCabOffset);
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
    show();
    raise();
    activateWindow();
}

bool TOffsetsWindow::event(QEvent* Event) {
    // As it is hidden the window still knows its frame, which it loses once off the screen.
    if (Event->type() == QEvent::Hide) {
        if (const QMargins own = TDialogWindows::FrameAround(*this, nullptr); !own.isNull()) {
            frame_ = own;
        }
    }
    // A tool window lets the keys its controls leave go on to its parent's shortcuts: the main window's
    // commands would run (a view switched, the selection copied or removed, a message box over the dialog)
    // while the user types into the offsets. Claimed here, such a key comes back to the control that has
    // the focus as a key of the dialog (Esc closes it, Enter presses OK, the others do nothing).
    if (Event->type() == QEvent::ShortcutOverride) {
        Event->accept();
        return true;
    }
    return QDialog::event(Event);
}

bool TOffsetsWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        const auto it = std::find(fields_.begin(), fields_.end(), Watched);
        if (it != fields_.end()) {
            const auto field = static_cast<TOffsetField>(it - fields_.begin());
            auto* keyEvent = static_cast<QKeyEvent*>(Event);
            const int key = keyEvent->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                takeTexts();
                dialog_.KeyDown(field, key == Qt::Key_Up ? TOffsetKey::Up : TOffsetKey::Down);
                Refill();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The fields show what they hold; the key goes on to the dialog, whose default button,
                // OK, it presses, unless a field refused its text (it shows its value before and says
                // why).
                takeTexts();
                const bool read = dialog_.Normalize();
                Refill();
                return !read;
            }
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace vendrel
