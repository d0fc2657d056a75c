#include "editor/qt/viewport_panel.h"

#include "editor/input/ruler.h"
#include "editor/qt/ui_bindings.h"
#include "editor/views/editor_scene.h"
#include "editor/views/views_cameras.h"
#include "platform/qt/cursors.h"
#include "platform/qt/decimal_spin_box.h"
#include "platform/qt/input_rules.h"
#include "platform/qt/unhandled_exception.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolButton>

#include <algorithm>

namespace vendrel {

namespace {

// The ruler read-out's boxes from the top (dX, dY, dZ, distance): their top edges this far above the
// point the ruler gives (the mouse plus 2 pixels).
constexpr qreal kRulerBoxUp[] = {64, 48, 32, 16};
// Below the mouse the boxes start clear of the pointer's arrow.
constexpr qreal kRulerBelowPointer = 20;

// The screenshot button's picture: a small camera, 28 x 24.
QIcon cameraIcon() {
    QPixmap pixmap(28, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(2.5, 6.5, 23, 15), 2, 2);
    p.drawRect(QRectF(9.5, 3.5, 8, 3));
    p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
    return QIcon(pixmap);
}

} // namespace

TRulerReadOutWidget::TRulerReadOutWidget(TRuler& Ruler, QWidget* Parent) : QWidget(Parent), ruler_(Ruler) {
    setObjectName(QStringLiteral("RulerReadOut"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    QFont f = font();
    f.setPointSize(12);
    setFont(f);
}

QStringList TRulerReadOutWidget::Texts() const {
    const TRuler::TReadOut r = ruler_.ReadOut();
    if (!r.Visible) {
        return {};
    }
    return {QString::fromStdString(r.Texts.Dist), QString::fromStdString(r.Texts.DX),
            QString::fromStdString(r.Texts.DY), QString::fromStdString(r.Texts.DZ)};
}

std::vector<QRectF> TRulerReadOutWidget::Boxes() const {
    const TRuler::TReadOut r = ruler_.ReadOut();
    if (!r.Visible) {
        return {};
    }
    const QFontMetricsF metrics(font());
    qreal wide = 0;
    for (const std::string* text : {&r.Texts.Dist, &r.Texts.DX, &r.Texts.DY, &r.Texts.DZ}) {
        wide = std::max(wide, metrics.horizontalAdvance(QString::fromStdString(*text)));
    }
    const QSizeF box(wide, metrics.height());
    const qreal tall = kRulerBoxUp[0] - kRulerBoxUp[3] + box.height();
    // The mouse itself, and the block of boxes on its right and above it as the ruler places them.
    const QPointF mouse(r.X - 2, r.Y - 2);
    qreal left = r.X;
    qreal top = r.Y - kRulerBoxUp[0];
    // On the other side of the mouse where the view has no room on this one; where it has room on
    // neither, as far in as it goes.
    if (left + box.width() > width()) {
        left = mouse.x() - 2 - box.width();
        if (left < 0) {
            left = std::max<qreal>(0, width() - box.width());
        }
    }
    if (top < 0) {
        top = mouse.y() + kRulerBelowPointer;
    }
    top = std::max<qreal>(0, std::min(top, height() - tall));
    std::vector<QRectF> boxes;
    for (const qreal up : kRulerBoxUp) {
        boxes.emplace_back(QPointF(left, top + kRulerBoxUp[0] - up), box);
    }
    return boxes;
}

void TRulerReadOutWidget::FollowFrame() {
    if (Texts() != paintedTexts_ || Boxes() != paintedBoxes_) {
        update();
    }
}

void TRulerReadOutWidget::paintEvent(QPaintEvent*) {
    const QStringList texts = Texts();
    const std::vector<QRectF> boxes = Boxes();
    paintedTexts_ = texts;
    paintedBoxes_ = boxes;
    if (texts.size() != 4 || boxes.size() != 4) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Boxes from the top: dX red, dY green, dZ blue, the distance black.
    struct Line {
        QString Text;
        QColor Color;
    };
    const Line lines[] = {{texts[1], QColor(0xFF, 0, 0)},
                          {texts[2], QColor(0, 0x80, 0)},
                          {texts[3], QColor(0, 0, 0xFF)},
                          {texts[0], QColor(0, 0, 0)}};
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QRectF& rect = boxes[i];
        p.setOpacity(0.8);
        QPainterPath path;
        path.addRoundedRect(rect, 2, 2);
        p.fillPath(path, lines[i].Color);
        p.setOpacity(1.0);
        p.setPen(Qt::white);
        p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i].Text);
    }
}

TEditorGLView::TEditorGLView(const TViewportDeps& Deps, QWidget* Parent)
    : TGLView(Parent), views_(Deps.Views) {
    setObjectName(QStringLiteral("Viewport3D1"));
    setFocusPolicy(Qt::StrongFocus);
    SetViewport(Deps.Scene.Viewport3D1.get());
    readOut_ = new TRulerReadOutWidget(Deps.Ruler, this);
    screenShot_ = new QToolButton(this);
    screenShot_->setObjectName(QStringLiteral("ImageScreenShot"));
    screenShot_->setToolTip(QStringLiteral("Screenshot"));
    screenShot_->setIcon(cameraIcon());
    screenShot_->setIconSize(QSize(28, 24));
    screenShot_->setFixedSize(28, 24);
    screenShot_->setAutoRaise(true);
    screenShot_->setCursor(Qt::PointingHandCursor);
    screenShot_->setFocusPolicy(Qt::NoFocus);
    auto* opacity = new QGraphicsOpacityEffect(screenShot_);
    opacity->setOpacity(0.6);
    screenShot_->setGraphicsEffect(opacity);
}

void TEditorGLView::paintGL() {
    try {
        TGLView::paintGL();
    } catch (...) {
        ReportUnhandledException(this);
    }
    // The read-out follows each frame of the view that changed it.
    readOut_->FollowFrame();
}

void TEditorGLView::resizeEvent(QResizeEvent* event) {
    // Every size the view gets, also one it gets laid out hidden: the GL view leaves that size to its
    // first showing, which sizes no overlay, so the read-out and the button follow the widget's resize.
    TGLView::resizeEvent(event);
    readOut_->setGeometry(rect());
    screenShot_->move(width() - screenShot_->width() - 8, 8);
    views_.Viewport3D1Resized(static_cast<float>(width()), static_cast<float>(height()));
}

QCursor CursorOfNumber(TCursor Cursor, qreal DevicePixelRatio) {
    if (Cursor >= 1 && Cursor <= kOwnCursorCount) {
        return OwnCursor(kFirstOwnCursorResource + Cursor - 1, DevicePixelRatio);
    }
    return QCursor(Cursor == crDefault ? Qt::ArrowCursor : CursorShapeOf(Cursor));
}

TViewportPanel::TViewportPanel(const TViewportDeps& Deps, QWidget* Parent) : QWidget(Parent) {
    glView_ = new TEditorGLView(Deps, this);
    // The view's own press drops copies being placed and its Esc takes them back: it decides itself.
    SetInputRule(glView_, TInputRule::DecidesItself);
    camX_ = new QScrollBar(Qt::Horizontal, this);
    camX_->setObjectName(QStringLiteral("CamXScrollBar"));
    camY_ = new QScrollBar(Qt::Vertical, this);
    camY_->setObjectName(QStringLiteral("CamYScrollBar"));
    camY_->setInvertedAppearance(false);
    auto* zoom = new TDecimalSpinBox(this);
    zoom_ = zoom;
    zoom_->setObjectName(QStringLiteral("ZoomSpinBox"));
    SetInputRule(zoom_, TInputRule::OnlyShows);
    zoom_->setToolTip(QStringLiteral("Zoom"));
    zoom_->setAccelerated(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(glView_, 0, 0);
    grid->addWidget(camY_, 0, 1);
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(camX_, 1);
    bottom->addWidget(zoom_);
    grid->addLayout(bottom, 1, 0, 1, 2);

    TViewsCameras& v = Deps.Views;
    BindRange(camX_, v.CamXScrollBar, 100.0);
    BindRange(camY_, v.CamYScrollBar, 100.0);
    BindRange(zoom, v.ZoomSpinBox, 1);
    view_ = TViewConnection<IViewportView>(Deps.Cursor.View, *this);
    // Drags in the view start where the platform's do: a shorter gesture is a click.
    QStyleHints* hints = QGuiApplication::styleHints();
    v.SetDragDistance(hints->startDragDistance());
    connect(hints, &QStyleHints::startDragDistanceChanged, this,
            [&v](int Distance) { v.SetDragDistance(Distance); });
}

void TViewportPanel::SetViewCursor(TCursor Cursor) {
    glView_->setCursor(CursorOfNumber(Cursor, devicePixelRatioF()));
}

void TViewportPanel::FocusViewport() {
    glView_->setFocus();
}

void TViewportPanel::ReplayMouseMove() {
    const QPoint global = QCursor::pos();
    const QPointF local = glView_->mapFromGlobal(QPointF(global));
    if (!glView_->rect().contains(local.toPoint())) {
        return;
    }
    QMouseEvent move(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, QGuiApplication::mouseButtons(),
                     QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(glView_, &move);
}

} // namespace vendrel
