#include "panels/mechanical_form.h"

#include "editor/mechanics/mechanical_dialog.h"
#include "panels/object_panel.h"
#include "platform/core/viewport3d.h"
#include "platform/qt/dialog_windows.h"
#include "platform/qt/field_commit.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/gl_view.h"
#include "platform/qt/typed_field.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// The scroll bars' values are thousandths of a metre of pan.
constexpr double kPanStepsPerMetre = 1000.0;

int scrollValue(double Metres) {
    return static_cast<int>(std::lround(Metres * kPanStepsPerMetre));
}

} // namespace

TMechanicalForm::TMechanicalForm(TMechanicalDialog& Dialog, QWidget* Parent)
    : QDialog(Parent), dialog_(Dialog) {
    setObjectName("MechanicalForm");
    setWindowTitle("Mechanical Info");
    resize(982, 629);
    auto* outer = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter_ = splitter;
    // The splitter stops at each side's least width: the cable box and the view never fold away.
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    QWidget* left = buildMemoColumn(*splitter);
    QWidget* right = buildViewSide(*splitter);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setSizes({400, 582});
    connectControls();
    connection_ = TViewConnection<IMechanicalView>(dialog_.Window, *this);
}

QWidget* TMechanicalForm::buildMemoColumn(QSplitter& Splitter) {
    auto* left = new QWidget(&Splitter);
    memoColumn_ = left;
    left->setMinimumWidth(300);
    auto* lv = new QVBoxLayout(left);
    auto* heading = new QLabel("Mechanical Data", left);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(14);
    heading->setFont(headingFont);
    lv->addWidget(heading);
    auto* notice = new QHBoxLayout;
    auto* icon = new QLabel(left);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    auto* noticeText = new QLabel(
        "The weight of the cables are not included in calculation. The real results will differ slightly.",
        left);
    noticeText->setWordWrap(true);
    notice->addWidget(icon, 0, Qt::AlignTop);
    notice->addWidget(noticeText, 1);
    lv->addLayout(notice);
    memo_ = new QPlainTextEdit(left);
    memo_->setObjectName("Memo");
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    lv->addWidget(memo_, 1);

    return left;
}

QWidget* TMechanicalForm::buildViewSide(QSplitter& Splitter) {
    auto* right = new QWidget(&Splitter);
    auto* rv = new QVBoxLayout(right);
    auto* band = new QHBoxLayout;
    flying_ = new QGroupBox("Flying with", right);
    flying_->setObjectName("FlyingMotors");
    auto* fv = new QVBoxLayout(flying_);
    oneMotor_ = new QRadioButton("One Motor", flying_);
    twoMotors_ = new QRadioButton("Two motors", flying_);
    // They show the choice made in the array's panel.
    oneMotor_->setEnabled(false);
    twoMotors_->setEnabled(false);
    fv->addWidget(oneMotor_);
    fv->addWidget(twoMotors_);
    band->addWidget(flying_);
    auto* cable = new QGroupBox("Cable Data", right);
    auto* cg = new QGridLayout(cable);
    cableCheck_ = new QCheckBox("Include Cable data in the calculation", cable);
    cableCheck_->setObjectName("CableCheckBox");
    cg->addWidget(cableCheck_, 0, 0, 1, 3);
    cg->addWidget(new QLabel("Weigth per meter", cable), 1, 0);
    cableWeight_ = new QLineEdit(cable);
    cableWeight_->setObjectName("CableWeight");
    cableWeight_->setToolTip("Weigth of one meter of cable");
    cableWeight_->setMaximumWidth(90);
    // Every key is taken: the weight typed is read, or refused with its reason, when it is committed.
    cableWeight_->installEventFilter(this);
    cg->addWidget(cableWeight_, 1, 1);
    cableUnit_ = new QLabel(cable);
    cableUnit_->setObjectName("Label34");
    cg->addWidget(cableUnit_, 1, 2);
    band->addWidget(cable, 1);
    rv->addLayout(band);
    warning_ = new QLabel(right);
    warning_->setObjectName("WarningLabel");
    QFont warningFont = warning_->font();
    warningFont.setPointSize(14);
    warning_->setFont(warningFont);
    warning_->setStyleSheet("color: #FF6347;");
    warning_->setWordWrap(true);
    rv->addWidget(warning_);

    auto* area = new QWidget(right);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    view_ = new TGLView(area);
    view_->setObjectName("MechanicalViewport");
    view_->setCursor(Qt::PointingHandCursor);
    view_->SetViewport(&dialog_.View());
    view_->installEventFilter(this);
    camY_ = new QScrollBar(Qt::Vertical, area);
    camY_->setObjectName("CamYScrollBar");
    camY_->setRange(scrollValue(TMechanicalDialog::kCamYMin), scrollValue(TMechanicalDialog::kCamYMax));
    camX_ = new QScrollBar(Qt::Horizontal, area);
    camX_->setObjectName("CamXScrollBar");
    camX_->setRange(scrollValue(TMechanicalDialog::kCamXMin), scrollValue(TMechanicalDialog::kCamXMax));
    grid->addWidget(view_, 0, 0);
    grid->addWidget(camY_, 0, 1);
    grid->addWidget(camX_, 1, 0);
    rv->addWidget(area, 1);
    return right;
}

void TMechanicalForm::connectControls() {
    connect(cableCheck_, &QCheckBox::clicked, this,
            [this](bool Checked) { dialog_.CableCheckBoxClick(Checked); });
    connect(cableWeight_, &QLineEdit::editingFinished, this, [this] { commitCableWeight(); });
    // Esc closes the window without the weight typed: the box shows the array's again first, so the
    // close commits nothing.
    GiveBackOnEscape(cableWeight_, [this] { return QString::fromStdString(dialog_.CableWeightText); });
    connect(camX_, &QScrollBar::valueChanged, this, [this](int V) {
        if (!refreshing_) {
            dialog_.SetCameraOffsetX(V / kPanStepsPerMetre);
        }
    });
    connect(camY_, &QScrollBar::valueChanged, this, [this](int V) {
        if (!refreshing_) {
            dialog_.SetCameraOffsetY(V / kPanStepsPerMetre);
        }
    });
}

TMechanicalForm::~TMechanicalForm() {
    connection_.End();
    view_->SetViewport(nullptr);
}

bool TMechanicalForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == view_ && Event->type() == QEvent::Resize && dialog_.IsShown()) {
        const QSize size = static_cast<QResizeEvent*>(Event)->size();
        dialog_.ViewSized(static_cast<float>(size.width()), static_cast<float>(size.height()));
        return false;
    }
    if (Watched == cableWeight_ && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            {
                const TFieldCommit commit;
                if (commit.Runs()) {
                    // The box shows the stepped weight before the commit, whose warnings take the focus.
                    const std::string text = dialog_.CableWeightStepped(cableWeight_->text().toStdString(),
                                                                        key == Qt::Key_Up ? 0.1 : -0.1);
                    cableWeight_->setText(QString::fromStdString(text));
                    dialog_.CableWeightExit(text);
                }
            }
            // Words said about a weight typed before go where they named another weight than the step's.
            FieldShowsAnew(cableWeight_);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter commits the weight and the box gives up the focus, as a panel's number field does:
            // the next keys are the window's, not more digits of the weight.
            commitCableWeight();
            cableWeight_->clearFocus();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TMechanicalForm::commitCableWeight() {
    const TFieldCommit commit;
    if (!commit.Runs()) {
        return;
    }
    // The box shows the weight kept before the commit, whose warnings take the focus: a number out of
    // range as its limit, a text that is not a number as the weight it had.
    const std::string typed = cableWeight_->text().toStdString();
    if (typed == dialog_.CableWeightText) {
        // Nothing typed since the last commit (Enter's commit, then the focus it gives up): what the
        // window said about the weight still holds.
        return;
    }
    const QString kept = QString::fromStdString(dialog_.CableWeightKeptText(typed));
    if (cableWeight_->text() != kept) {
        cableWeight_->setText(kept);
    }
    SayAboutField(cableWeight_, dialog_.CableWeightNote(typed));
    dialog_.CableWeightExit(kept.toStdString());
}

void TMechanicalForm::Refresh() {
    refreshing_ = true;
    const QSignalBlocker b1(cableCheck_), b2(camX_), b3(camY_), b4(oneMotor_), b5(twoMotors_);
    QFont font = memo_->font();
    font.setPointSize(12);
    memo_->setFont(font);
    // Only a new report replaces the memo: in between, what the user writes in it stays, whatever
    // else the window shows again (a pan, the motors, the warning line). The memo's column holds the
    // new report's lines in the memo's font.
    if (memoVersion_ != dialog_.MemoVersion()) {
        memoVersion_ = dialog_.MemoVersion();
        QStringList lines;
        for (const std::string& line : dialog_.MemoLines()) {
            lines << QString::fromStdString(line);
        }
        const QString memo = lines.join('\n');
        if (memo_->toPlainText() != memo) {
            memo_->setPlainText(memo);
        }
        fitMemoColumn();
    }
    flying_->setVisible(dialog_.FlyingGroupVisible);
    oneMotor_->setChecked(!dialog_.TwoMotors);
    twoMotors_->setChecked(dialog_.TwoMotors);
    cableCheck_->setChecked(dialog_.CableChecked);
    cableUnit_->setText(QString::fromStdString(dialog_.CableUnitText));
    warning_->setText(QString::fromStdString(dialog_.WarningText));
    camX_->setValue(scrollValue(dialog_.CameraOffsetX()));
    camY_->setValue(scrollValue(dialog_.CameraOffsetY()));
    refreshing_ = false;
}

void TMechanicalForm::fitMemoColumn() {
    // A line of the report runs whole inside the memo (the rules between its parts too): the column
    // grows to the widest line as the memo lays it out, its tabs included, and the window by as much,
    // the view keeping its width, as far as the window's screen leaves room; beyond that the view gives
    // up width, down to the least it takes. A column the user made wider stays so. A line that still
    // does not fit (a model's name as long as a model file holds, on a small screen) breaks at the
    // memo's edge rather than run out of its view.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QTextDocument& document = *memo_->document();
    qreal widest = 0.0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        document.documentLayout()->blockBoundingRect(block); // lays the line out
        widest = std::max(widest, block.layout()->maximumWidth());
    }
    const QMargins around = memoColumn_->layout()->contentsMargins();
    const int needed = static_cast<int>(std::ceil(widest + 2 * document.documentMargin())) + 1 +
                       2 * memo_->frameWidth() + memo_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       around.left() + around.right();
    QList<int> sizes = splitter_->sizes();
    const int lack = needed - sizes.value(0);
    if (sizes.size() != 2 || lack <= 0) {
        return;
    }
    const QRect area = screen() != nullptr ? screen()->availableGeometry() : QRect();
    // Before its first showing the window has no frame yet: it will have one as wide as the main
    // window's, which the window manager frames alike.
    int frame = frameGeometry().width() - width();
    if (const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        frame = std::max(frame, main->frameGeometry().width() - main->width());
    }
    const int room = area.isValid() ? std::max(area.width() - frame - width(), 0) : lack;
    const int wider = std::min(lack, room);
    const int viewGives =
        std::clamp(lack - wider, 0, std::max(sizes[1] - splitter_->widget(1)->minimumSizeHint().width(), 0));
    if (wider > 0) {
        resize(width() + wider, height());
    }
    sizes[0] += wider + viewGives;
    sizes[1] -= viewGives;
    splitter_->setSizes(sizes);
    if (wider + viewGives < lack) {
        memo_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }
    // A window grown past the screen's right edge moves back onto it.
    if (isVisible() && area.isValid()) {
        const QRect fitted = TDialogWindows::FitInto(frameGeometry(), area, frameGeometry().size());
        if (fitted.topLeft() != frameGeometry().topLeft()) {
            TDialogWindows::MoveShown(*this, fitted.topLeft());
        }
    }
}

void TMechanicalForm::ShowModalOn(TCabArray& Array) {
    if (!dialog_.Open(Array)) {
        return;
    }
    // The box is written when the view is built; afterwards only the user writes it. It shows the
    // widest weight it takes whole, however narrow the splitter or the screen leaves the view's side.
    KeepFieldWidthFor(*cableWeight_, QString::fromStdString(dialog_.CableWeightLimitText()));
    cableWeight_->setText(QString::fromStdString(dialog_.CableWeightText));
    FieldShowsAnew(cableWeight_);
    Refresh();
    exec();
    dialog_.FormClose();
}

void TMechanicalForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (dialog_.IsShown()) {
        dialog_.FormActivate();
        // The view opens at the size it had last time, which no resize tells.
        dialog_.ViewSized(static_cast<float>(view_->width()), static_cast<float>(view_->height()));
    }
    Refresh();
}

void TMechanicalForm::done(int Result) {
    // The window is closing (the title bar's close, Escape): no warning comes up over it any more. A
    // pending edit of the cable box still goes to the array, while the window is up, before the box
    // loses the focus to the hiding (not after Esc, which gave the box the array's weight back).
    dialog_.FormClosing();
    if (cableWeight_->hasFocus()) {
        commitCableWeight();
        cableWeight_->clearFocus();
    }
    QDialog::done(Result);
}

} // namespace vendrel
