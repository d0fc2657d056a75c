/*
 * Lets the user mark two reference points and pick a colour on a picture, in a modal dialog that
 * edits a TPictureReference in place. The dialog keeps no state of its own: mouse, buttons and
 * fields call the reference, and mirror() then copies its state back into the widgets. The picture
 * widget stretches the bitmap to its own size, draws the marks over it and passes the mouse on in
 * widget pixels. The loupe paints through that same drawing code, magnified. The reference is set
 * only while Run is under way.
 */
#include "editor/qt/picture_reference_window.h"

#include "editor/kinds/picture_reference.h"
#include "platform/core/typed_number.h"
#include "platform/qt/field_commit.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/typed_field.h"
#include "platform/qt/whole_spin_box.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vendrel {

namespace {

// The words are ARGB: 0xFFFF7F50 is opaque, with red 255, green 127 and blue 80.
const QColor kCoral = QColor::fromRgba(0xFFFF7F50);
const QColor kSpringGreen = QColor::fromRgba(0xFF00FF7F);
const QColor kSilver = QColor::fromRgba(0xFFC0C0C0);

// A bitmap as an image sharing its pixels: our ARGB words are Qt's ARGB32 pixels.
QImage wrap(const TBitmap& b) {
    // Nothing is copied, so the image may be used only while the bitmap lives and keeps its
    // pixels. The row length is given because the rows are packed: 3 pixels wide means 12 bytes a
    // row.
    return QImage(reinterpret_cast<const uchar*>(b.Pixels().data()), b.Width(), b.Height(),
                  static_cast<qsizetype>(b.Width()) * 4, QImage::Format_ARGB32);
}

// From the picture's own pixels to widget pixels. The axes have separate ratios since the picture
// is stretched without keeping its proportions: with XRatio 0.5 and YRatio 2, the point (100, 30)
// shows at (50, 60).
QPointF display(const TPictureReference& r, const TPointF& p) {
    return {p.X * r.XRatio, p.Y * r.YRatio};
}

// A black 5-pixel stroke under a spring-green 3-pixel one.
void twoStrokes(QPainter& Painter, const QPainterPath& Path) {
    // The order matters: the green covers the middle 3 of the 5 black pixels and leaves a rim of 1
    // on each side, which keeps the line visible on light and dark pictures.
    Painter.strokePath(Path, QPen(Qt::black, 5));
    Painter.strokePath(Path, QPen(kSpringGreen, 3));
}

} // namespace

TReferenceLoupe::TReferenceLoupe(TReferencePicture& Picture) : QWidget(&Picture), picture_(Picture) {
    setObjectName(QStringLiteral("Lupa"));
    setFixedSize(kSide, kSide);
    // The mouse goes on to the picture under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child widget not hidden explicitly would appear together with its parent. It stays away
    // until Follow finds LoupeVisible set.
    hide();
}

// Called by the picture's Changed with each new state, so position, content and visibility come
// from the reference alone.
void TReferenceLoupe::Follow(const TPictureReference& Reference) {
    setVisible(Reference.LoupeVisible);
    if (!Reference.LoupeVisible) {
        return;
    }
    centre_ = QPointF(Reference.MovePoint.X, Reference.MovePoint.Y);
    constexpr int margin = 8;
    // In a picture 800 wide, a mouse at x 401 puts the loupe at the left margin, x 8. At exactly
    // 400 it is still on the right.
    const int right = picture_.width() - kSide - margin;
    // In the right corner unless the mouse is in the picture's right half.
    move(centre_.x() > picture_.width() / 2.0 ? margin : right, margin);
    raise();
    // The magnified spot changes even when the loupe stays in its corner, and then the move alone
    // would repaint nothing.
    update();
}

void TReferenceLoupe::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kSilver);
    painter.save();
    painter.setClipRect(rect());
    // The transforms act on a point in reverse order: centre_ is subtracted, the rest scaled, then
    // half the loupe's size added. The point under the mouse therefore lands in the middle, and
    // one a pixel to its right lands kScale pixels right of the middle.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(kScale, kScale);
    painter.translate(-centre_);
    // Only the picture's own area: past its edges the silver ground shows.
    painter.setClipRect(QRectF(0, 0, picture_.width(), picture_.height()), Qt::IntersectClip);
    // Draws the picture and its marks but no child widgets, so the loupe never shows itself.
    picture_.PaintOn(painter);
    // Drops scale and clip: the cross and the border are drawn in the loupe's own pixels.
    painter.restore();
    painter.setPen(QPen(kCoral, 1));
    painter.drawLine(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
    painter.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
    painter.setPen(QPen(Qt::black, 1));
    // A 1-pixel outline is drawn one pixel beyond the rectangle's width and height. Without the -1
    // the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TReferencePicture::TReferencePicture(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("Image1"));
    // Without tracking, moves arrive only while a button is held, and the cross and loupe could
    // not follow the mouse before a click.
    setMouseTracking(true);
    setMinimumSize(320, 240);
    loupe_ = new TReferenceLoupe(*this);
}

// The reference is borrowed; null detaches it. Resetting the count to -1 makes the next drawing
// rescale, even if the new reference's PreviewCount equals the old one's.
void TReferencePicture::SetReference(TPictureReference* Reference) {
    ref_ = Reference;
    scaledPreview_ = -1;
}

// With no picture the pixmap becomes null and the count stays as it was, so later calls try again
// until there is one.
void TReferencePicture::rescale() {
    if (ref_ == nullptr || ref_->Shown().IsEmpty()) {
        scaled_ = QPixmap();
        return;
    }
    // Made once per shown picture and size; a point's move only draws over it.
    scaled_ = QPixmap::fromImage(
        wrap(ref_->Shown()).scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaledPreview_ = ref_->PreviewCount();
}

// Brings cache, cursor, loupe and drawing in line with the reference. It must not call OnChanged:
// the window's handler is mirror(), which calls Changed, and the two would never end.
void TReferencePicture::Changed() {
    if (ref_ != nullptr && (ref_->PreviewCount() != scaledPreview_ || scaled_.size() != size())) {
        rescale();
    }
    switch (ref_ != nullptr ? ref_->Cursor : crDefault) {
    case crCross:
        setCursor(Qt::CrossCursor);
        break;
    case crHandPoint:
        setCursor(Qt::PointingHandCursor);
        break;
    default:
        unsetCursor();
        break;
    }
    if (ref_ != nullptr) {
        loupe_->Follow(*ref_);
    } else {
        loupe_->hide();
    }
    update();
}

QImage TReferencePicture::Grab() {
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and PaintOn draws nothing without a reference.
    frame.fill(palette().window().color());
    QPainter painter(&frame);
    PaintOn(painter);
    return frame;
}

void TReferencePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintOn(painter);
}

// Serves the screen, Grab and the loupe alike. It draws in widget pixels and leaves any transform
// to the caller.
void TReferencePicture::PaintOn(QPainter& Painter) {
    if (ref_ == nullptr) {
        return;
    }
    // Checked here as well as in Changed, because a resize leads to a repaint without passing
    // through Changed.
    if (ref_->PreviewCount() != scaledPreview_ || scaled_.size() != size()) {
        rescale();
    }
    Painter.drawPixmap(0, 0, scaled_);
    Painter.setRenderHint(QPainter::Antialiasing);
    const TPictureReference& r = *ref_;
    // The cross through the mouse while picking or placing.
    if (r.IsSettingTransparent || r.IsSettingBeginpoint || r.IsSettingEndpoint || r.MovingBeginPoint ||
        r.MovingEndPoint) {
        Painter.setPen(QPen(kCoral, 2));
        Painter.drawLine(QPointF(r.MovePoint.X, 0), QPointF(r.MovePoint.X, height()));
        Painter.drawLine(QPointF(0, r.MovePoint.Y), QPointF(width(), r.MovePoint.Y));
    }
    // The two points are kept in picture pixels and need converting, while MovePoint above is
    // already in widget pixels.
    const QPointF a = display(r, r.Beginpoint);
    const QPointF b = display(r, r.Endpoint);
    QPainterPath path;
    // The marks grow with the steps: first only the begin circle, then the line with the end
    // circle, and at last both circles and the label. Each earlier step returns before the parts
    // that have no meaning yet.
    if (r.IsSettingBeginpoint) {
        path.addEllipse(a, 5, 5);
        twoStrokes(Painter, path);
        return;
    }
    // Line and circles share one path so that all the black lies under all the green. Stroked one
    // by one, a later black rim would cut across green already drawn.
    path.moveTo(a);
    path.lineTo(b);
    path.addEllipse(b, 5, 5);
    if (r.IsSettingEndpoint) {
        twoStrokes(Painter, path);
        return;
    }
    path.addEllipse(a, 5, 5);
    twoStrokes(Painter, path);
    const TRectF box = r.LabelRect();
    const QRectF rect(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
    const QString text = QString::fromStdString(r.LabelText());
    QFont font = Painter.font();
    // The same text is drawn twice around one centre, black at 21 points and then green at 19.2,
    // so that black shows at the edges of the letters.
    font.setPointSizeF(21);
    Painter.setFont(font);
    Painter.setPen(Qt::black);
    Painter.drawText(rect, Qt::AlignCenter, text);
    font.setPointSizeF(19.2);
    Painter.setFont(font);
    Painter.setPen(kSpringGreen);
    Painter.drawText(rect, Qt::AlignCenter, text);
}

// Only the reference is told the new size here. The pixmap no longer matches the widget, which
// PaintOn notices at the repaint that follows.
void TReferencePicture::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (ref_ != nullptr) {
        ref_->RecalcFitRatio(width(), height());
    }
}

void TReferencePicture::mousePressEvent(QMouseEvent* Event) {
    if (ref_ == nullptr || Event->button() != Qt::LeftButton) {
        return;
    }
    // The reference acts first, since Changed and OnChanged only show the state it is left in.
    ref_->MouseDown(Event->position().x(), Event->position().y(),
                    Event->modifiers().testFlag(Qt::ShiftModifier));
    Changed();
    if (OnChanged) {
        OnChanged();
    }
}

// No button is tested, unlike in press and release: moves with none held count too.
void TReferencePicture::mouseMoveEvent(QMouseEvent* Event) {
    if (ref_ == nullptr) {
        return;
    }
    ref_->MouseMove(Event->position().x(), Event->position().y(),
                    Event->modifiers().testFlag(Qt::ShiftModifier));
    Changed();
    if (OnChanged) {
        OnChanged();
    }
}

void TReferencePicture::mouseReleaseEvent(QMouseEvent* Event) {
    if (ref_ == nullptr || Event->button() != Qt::LeftButton) {
        return;
    }
    ref_->MouseUp(Event->position().x(), Event->position().y(),
                  Event->modifiers().testFlag(Qt::ShiftModifier));
    Changed();
    if (OnChanged) {
        OnChanged();
    }
}

// ---------------------------------------------------------------------------------------------------

TPictureReferenceWindow::TPictureReferenceWindow(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ImageColorPickForm"));
    setWindowTitle(QStringLiteral("Reference Length and Transparent Color"));
    resize(820, 640);
    auto* column = new QVBoxLayout(this);
    Image1 = new TReferencePicture(this);
    column->addWidget(Image1, 1);
    auto* controls = new QHBoxLayout();
    SetABPointsB = new QPushButton(QStringLiteral("Set Two Ref Points"), this);
    SetABPointsB->setObjectName(QStringLiteral("SetABPointsB"));
    controls->addWidget(SetABPointsB);
    ABLengthNB = new QLineEdit(this);
    ABLengthNB->setObjectName(QStringLiteral("ABLengthNB"));
    ABLengthNB->installEventFilter(this);
    controls->addWidget(ABLengthNB);
    LengthUnitLabel = new QLabel(QStringLiteral("m"), this);
    controls->addWidget(LengthUnitLabel);
    controls->addSpacing(16);
    SetColorB = new QPushButton(QStringLiteral("Set Color"), this);
    SetColorB->setObjectName(QStringLiteral("SetColorB"));
    controls->addWidget(SetColorB);
    ColorBox = new QLabel(this);
    ColorBox->setObjectName(QStringLiteral("ColorBox"));
    ColorBox->setFixedSize(24, 24);
    // The label paints its background from its palette's Window colour, which mirror() sets to the
    // picked colour. Without this the box would show no colour.
    ColorBox->setAutoFillBackground(true);
    controls->addWidget(ColorBox);
    Label1 = new QLabel(QStringLiteral("Tolerance"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    controls->addWidget(Label1);
    ToleranceNB = new TWholeSpinBox(this);
    ToleranceNB->setObjectName(QStringLiteral("ToleranceNB"));
    ToleranceNB->setRange(0, 200);
    controls->addWidget(ToleranceNB);
    ClearB = new QPushButton(QStringLiteral("Clear"), this);
    ClearB->setObjectName(QStringLiteral("ClearB"));
    controls->addWidget(ClearB);
    controls->addStretch(1);
    column->addLayout(controls);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(new QLabel(QStringLiteral("Press Shift for orthogonal magnetism"), this));
    bottom->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    bottom->addWidget(OkButton);
    bottom->addWidget(CancelButton);
    column->addLayout(bottom);
    // No button is pressed by Enter: in the length and tolerance fields Enter only commits the field.
    for (QPushButton* button : {SetABPointsB, SetColorB, ClearB, OkButton, CancelButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    Image1->OnChanged = [this] { mirror(); };
    // This handler and the next two use ref_ untested, so the buttons may be clicked only while
    // Run is under way.
    connect(SetABPointsB, &QPushButton::clicked, this, [this] {
        ref_->SetABPointsBClick();
        mirror();
    });
    connect(SetColorB, &QPushButton::clicked, this, [this] {
        ref_->SetColorClick();
        mirror();
    });
    connect(ClearB, &QPushButton::clicked, this, [this] {
        ref_->ClearClick();
        mirror();
    });
    connect(ToleranceNB, &QSpinBox::valueChanged, this, [this](int Value) {
        // A value the reference already holds is not sent to it again, and changes made outside
        // Run are ignored.
        if (ref_ != nullptr && Value != ref_->Tolerance) {
            ref_->ToleranceChanged(Value);
            mirror();
        }
    });
    connect(ABLengthNB, &QLineEdit::editingFinished, this, [this] { lengthExit(); });
    GiveBackOnEscape(ABLengthNB, [this] {
        return ref_ != nullptr ? QString::fromStdString(ref_->ABLengthText) : ABLengthNB->text();
    });
    connect(OkButton, &QPushButton::clicked, this, [this] {
        // The length is taken before the dialog closes, because Run clears ref_ afterwards and
        // lengthExit then does nothing.
        lengthExit();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The reference must be set before exec, whose showEvent fills the fields from it. The controls
// change Reference directly and Cancel puts nothing back, so the caller has to go by the result.
bool TPictureReferenceWindow::Run(TPictureReference& Reference) {
    ref_ = &Reference;
    Image1->SetReference(ref_);
    const bool ok = exec() == QDialog::Accepted;
    Image1->SetReference(nullptr);
    ref_ = nullptr;
    if (!ok) {
        // The zone takes nothing: words about a number a field took (a limit, a rounding) go with the
        // dialog.
        SayAboutField(ABLengthNB, {});
    }
    return ok;
}

void TPictureReferenceWindow::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (ref_ == nullptr) {
        return;
    }
    // Blocked so that filling in the value does not count as a change by the user. The length
    // needs no such care: setText does not emit editingFinished.
    ToleranceNB->blockSignals(true);
    ToleranceNB->setValue(ref_->Tolerance);
    ToleranceNB->blockSignals(false);
    ABLengthNB->setText(QString::fromStdString(ref_->ABLengthText));
    // Shown for another picture: words said about numbers typed for an earlier one go where they named
    // other values.
    FieldShowsAnew(ToleranceNB);
    FieldShowsAnew(ABLengthNB);
    LengthUnitLabel->setText(QString::fromStdString(ref_->LengthUnitText));
    // Gives the picture's size at showing; later sizes arrive through resizeEvent. mirror() comes
    // last, to show the state this call leaves.
    ref_->FormActivate(Image1->width(), Image1->height());
    mirror();
}

// Goes one way, from the reference to the widgets. It leaves both input fields alone, so it may
// run while the user is typing.
void TPictureReferenceWindow::mirror() {
    if (ref_ == nullptr) {
        return;
    }
    ColorBox->setVisible(ref_->ColorBoxVisible);
    QPalette pal = ColorBox->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(ref_->ColorBox));
    ColorBox->setPalette(pal);
    Label1->setText(QString::fromStdString(ref_->ToleranceCaption()));
    Image1->Changed();
}

// Runs when editing ends, on OK and after Up or Down. The field is rewritten with the text the
// reference now holds, which may differ from what was typed, and the note about it follows.
void TPictureReferenceWindow::lengthExit() {
    const TFieldCommit commit;
    if (!commit.Runs() || ref_ == nullptr) {
        return;
    }
    const std::string note = ref_->LengthExit(ABLengthNB->text().toStdString());
    ABLengthNB->setText(QString::fromStdString(ref_->ABLengthText));
    SayAboutField(ABLengthNB, note);
    mirror();
}

bool TPictureReferenceWindow::eventFilter(QObject* Watched, QEvent* Event) {
    // Up and Down in the length field add or take 1 and leave it. A typed "-" is taken as every key is:
    // the length, which is never negative, is then limited with its reason.
    if (Watched == ABLengthNB && Event->type() == QEvent::KeyPress && ref_ != nullptr) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // With 2.5 in the field, Up hands 3.5 to lengthExit. A text that is no number is not
            // stepped, but still goes to lengthExit as typed.
            if (const std::optional<double> v = ReadNumberText(ABLengthNB->text().toStdString(),
                                                               TNumberKind::Decimal, ref_->FormatSettings)) {
                ABLengthNB->setText(QString::fromStdString(
                    FixedNumberText(*v + (key->key() == Qt::Key_Up ? 1.0 : -1.0), 2, ref_->FormatSettings)));
            }
            lengthExit();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace vendrel
