/*
 * Shows cursor numbers through Qt's application-wide override cursor and paints the program's own
 * pointers as pixmaps. A standard number goes through CursorShapeOf to ShowOverride; an own
 * resource number goes through OwnCursor, which joins a picture and a hot spot, and ends in
 * ShowOverride too. The state shared by both paths is Qt's override stack: ShowOverride replaces
 * its top entry, and crDefault empties it.
 */
#include "platform/qt/cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <array>
#include <cmath>

namespace vendrel {

// Several numbers share a shape (-17 and -19 both give BusyCursor), so the number cannot be read
// back from the shape; GetCursor answers from current_ instead.
Qt::CursorShape CursorShapeOf(TCursor ACursor) {
    switch (ACursor) {
    case -2:
        return Qt::ArrowCursor; // crArrow
    case crCross:
        return Qt::CrossCursor;
    case -4:
        return Qt::IBeamCursor; // crIBeam
    case -6:
        return Qt::SizeBDiagCursor; // crSizeNESW
    case -7:
        return Qt::SizeVerCursor; // crSizeNS
    case -8:
        return Qt::SizeFDiagCursor; // crSizeNWSE
    case -9:
        return Qt::SizeHorCursor; // crSizeWE
    case -10:
        return Qt::UpArrowCursor; // crUpArrow
    case crHourGlass:
        return Qt::WaitCursor;
    case -12:
        return Qt::DragMoveCursor; // crDrag
    case -13:
        return Qt::ForbiddenCursor; // crNoDrop
    case -14:
        return Qt::SplitHCursor; // crHSplit
    case -15:
        return Qt::SplitVCursor; // crVSplit
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case -17:
        return Qt::BusyCursor; // crSQLWait
    case crNo:
        return Qt::ForbiddenCursor;
    case -19:
        return Qt::BusyCursor; // crAppStart
    case -20:
        return Qt::WhatsThisCursor; // crHelp
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

namespace {

// Pushes only when no override is present and otherwise swaps the top entry, so repeated calls do
// not deepen Qt's stack.
void ShowOverride(const QCursor& cursor) {
    if (const QCursor* shown = QGuiApplication::overrideCursor(); shown != nullptr) {
        // A command that asks for the hourglass at each of its hundreds of objects changes nothing after
        // the first: every change goes through each window of the screen.
        if (cursor.shape() != Qt::BitmapCursor && shown->shape() == cursor.shape()) {
            // Bitmap cursors are left out of this shortcut: they all report the same shape, so
            // equal shapes would not mean equal pictures.
            return;
        }
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
    }
}

// Each restore pops one entry, so the loop also drops overrides pushed elsewhere in the
// application.
void RemoveOverride() {
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

// The order matters: OwnCursor takes back() as the smallest size and walks the list downwards.
constexpr std::array<int, 5> kSizes = {128, 96, 64, 48, 32};

// The arrow pointer every own cursor starts from, drawn in the 32-pixel grid.
QPainterPath ArrowPath() {
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(0, 20);
    p.lineTo(5, 15.5);
    p.lineTo(8.5, 23);
    p.lineTo(11.5, 21.5);
    p.lineTo(8, 14.5);
    p.lineTo(14.5, 14.5);
    p.closeSubpath();
    return p;
}

void DrawArrow(QPainter& g) {
    g.setPen(QPen(Qt::white, 1.2));
    g.setBrush(QColor(20, 20, 20));
    g.drawPath(ArrowPath());
}

// Draws with the painter's current pen and brush. dir must have length 1, or the head changes
// size. Tip (31,16) with dir (1,0) gives n (0,1) and base corners (27,19) and (27,13).
void DrawArrowHead(QPainter& g, QPointF tip, QPointF dir) {
    const QPointF n(-dir.y(), dir.x());
    QPolygonF head;
    head << tip << tip - dir * 4 + n * 3 << tip - dir * 4 - n * 3;
    g.drawPolygon(head);
}

} // namespace

// Given in the 32-unit drawing grid, whatever the picture's size. It must follow the drawings:
// (17,16) is the centre of the orbit ring, (0,0) the arrow's tip.
QPoint OwnCursorHotSpot(int ResourceId) {
    switch (ResourceId - kFirstOwnCursorResource + 1) {
    case 3:
        return {17, 16};
    case 4:
        return {16, 16};
    default:
        return {0, 0};
    }
}

QPixmap OwnCursorPicture(int ResourceId, int Size) {
    const int n = ResourceId - kFirstOwnCursorResource + 1;
    if (n < 1 || n > kOwnCursorCount || std::find(kSizes.begin(), kSizes.end(), Size) == kSizes.end()) {
        return {};
    }
    QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn in 32 units; at size 48 each unit covers 1.5 pixels, pen widths
    // included.
    g.scale(Size / 32.0, Size / 32.0);
    const QColor accent(255, 140, 0);
    switch (n) {
    case 1: // plain pointer
        DrawArrow(g);
        break;
    case 2: // insert an object at the pointer
        DrawArrow(g);
        g.setPen(QPen(Qt::white, 1.0));
        g.setBrush(accent);
        g.drawRoundedRect(QRectF(17, 17, 13, 13), 2, 2);
        g.setPen(QPen(Qt::white, 2.2));
        g.drawLine(QPointF(23.5, 19.5), QPointF(23.5, 27.5));
        g.drawLine(QPointF(19.5, 23.5), QPointF(27.5, 23.5));
        break;
    case 3: { // orbit the view: a circle of arrows around the hot spot
        g.setPen(QPen(QColor(20, 20, 20), 4.0));
        g.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock:
        // this runs from 30 to 330 degrees and leaves a gap on the right.
        g.drawArc(QRectF(5, 4, 24, 24), 30 * 16, 300 * 16);
        g.setPen(QPen(accent, 2.0));
        g.drawArc(QRectF(5, 4, 24, 24), 30 * 16, 300 * 16);
        g.setPen(QPen(Qt::white, 1.0));
        g.setBrush(accent);
        const double a = 30.0 * 3.141592653589793 / 180.0;
        // The sine is subtracted because y grows downwards. The arc starts near (27.4,10); the
        // shift puts the tip near (25.4,6.5), four units along the tangent, so the head's base
        // sits on the arc's end.
        DrawArrowHead(g, QPointF(17 + 12 * std::cos(a), 16 - 12 * std::sin(a)) + QPointF(-2, -3.5),
                      QPointF(-0.5, -0.866));
        g.setBrush(QColor(20, 20, 20));
        g.drawEllipse(QPointF(17, 16), 2.0, 2.0);
        break;
    }
    case 4: { // pan: four arrows around the hot spot
        g.setPen(QPen(Qt::white, 1.0));
        g.setBrush(accent);
        const QPointF c(16, 16);
        const QPointF dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const QPointF& d : dirs) {
            g.setPen(QPen(QColor(20, 20, 20), 2.5));
            // The shaft ends at 11 units, where the base of the head lies (tip at 15, four units
            // long).
            g.drawLine(c, c + d * 11);
            g.setPen(QPen(Qt::white, 1.0));
            DrawArrowHead(g, c + d * 15, d);
        }
        break;
    }
    case 5: // pick a point: pointer with a target
        DrawArrow(g);
        g.setPen(QPen(accent, 2.0));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QPointF(24, 24), 5.5, 5.5);
        g.drawLine(QPointF(24, 16), QPointF(24, 32));
        g.drawLine(QPointF(16, 24), QPointF(32, 24));
        break;
    default:
        break;
    }
    // The painter must let go of the image before it is converted.
    g.end();
    return QPixmap::fromImage(img);
}

QCursor OwnCursor(int ResourceId, qreal DevicePixelRatio) {
    int size = kSizes.back();
    for (const int s : kSizes) {
        // At ratio 1.5 the need is 48 pixels: 128, 96, 64 and 48 pass in turn, 32 does not, and 48
        // remains.
        if (s >= 32.0 * DevicePixelRatio) {
            size = s; // kSizes runs from large to small: keep the smallest that is big enough
        }
    }
    QPixmap pix = OwnCursorPicture(ResourceId, size);
    if (pix.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    // Keeps the cursor 32 logical pixels wide at each size (48 pixels at ratio 1.5), which is why
    // the hot spot is passed unscaled.
    pix.setDevicePixelRatio(size / 32.0);
    const QPoint hot = OwnCursorHotSpot(ResourceId);
    return QCursor(pix, hot.x(), hot.y());
}

void QtCursorService::SetCursor(TCursor ACursor) {
    // Stored before the branch, so GetCursor also reports crDefault after a removal.
    current_ = ACursor;
    if (ACursor == crDefault) {
        RemoveOverride();
        return;
    }
    ShowOverride(QCursor(CursorShapeOf(ACursor)));
}

TPointF QtMouseService::GetMousePos() const {
    const QPoint p = QCursor::pos();
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

void InstallQtCursorServices() {
    // Registered before InstallProgramCursorService, which puts the program's own service in front
    // of this one.
    RegisterCursorService(std::make_shared<QtCursorService>());
    RegisterMouseService(std::make_shared<QtMouseService>());
    InstallProgramCursorService([](int resourceId) {
        // Read at each call, so a changed primary screen or ratio counts from the next cursor on;
        // without a screen the ratio is 1.
        const QScreen* screen = QGuiApplication::primaryScreen();
        ShowOverride(OwnCursor(resourceId, screen != nullptr ? screen->devicePixelRatio() : 1.0));
    });
}

} // namespace vendrel
