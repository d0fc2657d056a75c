#pragma once
// The 3D view of the main window: the OpenGL view of the editor's viewport with the camera scroll bars
// and the zoom box around it. It hands the mouse to the viewport, shows the editor's view cursor and
// mirrors the camera controls.

#include "editor/base/view_connection.h"
#include "editor/views/view_cursor.h"
#include "platform/core/cursor_service.h"
#include "platform/qt/gl_view.h"

#include <QRectF>
#include <QWidget>

#include <vector>

class QDoubleSpinBox;
class QScrollBar;
class QToolButton;

namespace vendrel {

class TEditorScene;
class TRuler;
class TViewsCameras;

// What the 3D view's widgets show and drive.
struct TViewportDeps {
    TViewsCameras& Views; // the scroll bars, the zoom box, the view's size
    TRuler& Ruler;        // the read-out
    TEditorScene& Scene;  // the viewport drawn
    TViewCursor& Cursor;  // the cursor, focus and mouse replays asked of the view
};

// The ruler's read-out over the view: the distance and its three components in coloured boxes beside
// the mouse, as the ruler gives them (editor/input/ruler.h). It lets every mouse event through.
class TRulerReadOutWidget : public QWidget {
    Q_OBJECT
public:
    TRulerReadOutWidget(TRuler& Ruler, QWidget* Parent);
    // The four lines shown (distance, dX, dY, dZ); empty while nothing is shown.
    QStringList Texts() const;
    // Where the four boxes are drawn (dX, dY, dZ, distance), in the widget's coordinates; empty while
    // nothing is shown. They stand above and right of the mouse as the ruler places them, on its left
    // where the view has no room for them on its right, and under it where it has none above: whole
    // in the view wherever the mouse is.
    std::vector<QRectF> Boxes() const;
    // Asks for a paint when the texts or their boxes differ from those last painted: a frame of the view
    // that left the read-out as it was composes the window once, not twice.
    void FollowFrame();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TRuler& ruler_;
    QStringList paintedTexts_;
    std::vector<QRectF> paintedBoxes_;
};

// The OpenGL view: an exception while drawing goes to the crash handler instead of through Qt. Over it
// lie the ruler's read-out and the screenshot button.
class TEditorGLView : public TGLView {
    Q_OBJECT
public:
    TEditorGLView(const TViewportDeps& Deps, QWidget* Parent);

    TRulerReadOutWidget* RulerReadOut() const { return readOut_; }
    QToolButton* ScreenShotButton() const { return screenShot_; }

protected:
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TViewsCameras& views_;
    TRulerReadOutWidget* readOut_;
    QToolButton* screenShot_;
};

class TViewportPanel : public QWidget, private IViewportView {
    Q_OBJECT
public:
    TViewportPanel(const TViewportDeps& Deps, QWidget* Parent);

    TEditorGLView* GLView() const { return glView_; }
    QScrollBar* CamXScrollBar() const { return camX_; }
    QScrollBar* CamYScrollBar() const { return camY_; }
    QDoubleSpinBox* ZoomSpinBox() const { return zoom_; }
    // Shows one of the program's cursor numbers over the view.
    void SetViewCursor(TCursor Cursor);
    // The view handles a mouse move at the pointer's present place when the pointer is over it (no
    // event goes to the rest of the system).
    void ReplayMouseMove();

private:
    // IViewportView
    void ViewCursorChanged(TCursor Cursor) override { SetViewCursor(Cursor); }
    void FocusViewport() override;
    void RefreshMousePosition() override { ReplayMouseMove(); }

    TEditorGLView* glView_;
    QScrollBar* camX_;
    QScrollBar* camY_;
    QDoubleSpinBox* zoom_;
    // The editor's cursor, focus and mouse replays reach this view while it lives.
    TViewConnection<IViewportView> view_;
};

// The Qt cursor of a cursor number: the program's own pictures for 1 to 5, the platform's shapes for
// the standard numbers.
QCursor CursorOfNumber(TCursor Cursor, qreal DevicePixelRatio);

} // namespace vendrel
