#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "acoustics/project.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "editor/views/views_cameras.h"
#include "platform/core/camera.h"
#include "platform/core/context3d.h"
#include "platform/qt/gl_frame.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

using testing::ProgramWindow;

// The strongest pixel of one channel's dominance near a point: red (0), green (1) or blue (2) minus the
// larger of the other two.
int dominance(const QImage& image, QPointF at, int channel) {
    int best = -255;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(static_cast<int>(std::lround(at.x())) + dx,
                           static_cast<int>(std::lround(at.y())) + dy);
            if (!image.rect().contains(p)) {
                continue;
            }
            const QColor c = image.pixelColor(p);
            const int v[3] = {c.red(), c.green(), c.blue()};
            best = std::max(best, v[channel] - std::max(v[(channel + 1) % 3], v[(channel + 2) % 3]));
        }
    }
    return best;
}

class ViewWindow : public ProgramWindow {
protected:
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    TEditor& editor() const { return *main()->Editor(); }
    QPointF screenOf(TPoint3D p) const {
        TPoint3D s;
        EXPECT_TRUE(editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s));
        return {s.X, s.Y};
    }
    void key(Qt::Key k) {
        QTest::keyClick(main(), k);
        QCoreApplication::processEvents();
    }
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF at) {
        QMouseEvent e(type, at, gl()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &e);
    }
    // Resizes the window and waits until it is laid out at that size: the window has the size and a pass
    // of its pending events (layout requests that post more among them) moves and resizes none of its
    // widgets any more. False when that does not come.
    bool resizeAndAwaitLayout(QSize Size) {
        main()->resize(Size);
        std::vector<QRect> before;
        const auto laidOut = [&] {
            std::vector<QRect> now;
            for (const QWidget* w : main()->findChildren<QWidget*>()) {
                now.emplace_back(w->mapTo(main(), QPoint(0, 0)), w->size());
            }
            const bool still = main()->size() == Size && now == before;
            before = std::move(now);
            return still;
        };
        return testing::ProcessEventsUntil(laidOut, 10000);
    }
};

TEST_F(ViewWindow, TopViewShowsTheLengthAxisRedAndTheWidthAxisGreenAndTurnsOnF3Again) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main(), testing::WaitMs(5000)));
    key(Qt::Key_F3);
    ASSERT_EQ(editor().Scene.Viewport3D1->Camera(), editor().Scene.CameraTop);
    ASSERT_TRUE(gl()->IsReady());
    const QImage frame = gl()->grabFramebuffer();
    frame.save("/tmp/vendrel_top_view.png");
    EXPECT_GT(dominance(frame, screenOf({20, 0, 0}), 0), 60);
    EXPECT_GT(dominance(frame, screenOf({0, 0, 20}), 1), 60);
    // Nothing vertical in the top view: no blue axis.
    EXPECT_LT(dominance(frame, screenOf({0, 0, -20}), 2), 30);

    // F3 again turns the top view's pivot half a turn about X: the floor seen from below; F2 then F3
    // does not turn it.
    EXPECT_EQ(editor().Scene.CamTopDummy->RotationAngle(), TPoint3D(270, 0, 0));
    key(Qt::Key_F3);
    EXPECT_EQ(editor().Scene.CamTopDummy->RotationAngle(), TPoint3D(90, 0, 0));
    key(Qt::Key_F2);
    EXPECT_EQ(editor().Scene.Viewport3D1->Camera(), editor().Scene.CameraSide);
    key(Qt::Key_F3);
    EXPECT_EQ(editor().Scene.CamTopDummy->RotationAngle(), TPoint3D(90, 0, 0));
}

// Wheel clicks that zoom in on a plan stop short of its camera's pivot: the venue's axes are still
// drawn through the origin however often the wheel turns.
TEST_F(ViewWindow, WheelingInOnAPlanStopsCloseAndKeepsTheVenueDrawn) {
    ASSERT_TRUE(start());
    for (const Qt::Key view : {Qt::Key_F3, Qt::Key_F2}) {
        key(view);
        const QPointF centre(gl()->width() / 2.0, gl()->height() / 2.0);
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, centre);
        for (int click = 0; click < 40; ++click) {
            QWheelEvent wheel(centre, gl()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(gl(), &wheel);
        }
        EXPECT_NEAR(editor().Views.ZoomOut(), kMinZoomOut, 1e-3);
        ASSERT_TRUE(gl()->IsReady());
        gl()->update();
        QCoreApplication::processEvents();
        const QImage frame = gl()->grabFramebuffer();
        // The length axis (red) runs through the picture.
        EXPECT_GT(dominance(frame, screenOf({0.2f, 0, 0}), 0), 60) << "F" << view - Qt::Key_F1 + 1;
    }
}

// The shortcut overlay over the view lists, each on a line shown whole, how to move the selection
// (Shift with a left drag: a plain drag does not move it) and what a second press of a plan view does.
TEST_F(ViewWindow, TheShortcutOverlayShowsHowToMoveTheSelectionAndTurnAView) {
    ASSERT_TRUE(start());
    auto* memo = main()->findChild<QPlainTextEdit*>(QStringLiteral("ShortCutsMemo"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(memo->isVisible());
    for (const QString& line : {QStringLiteral("Shift+Left drag    Move the selection"),
                                QStringLiteral("F2    Side View (again: from the other side)"),
                                QStringLiteral("F3    Top View (again: from below)"),
                                QStringLiteral("F4    Front View (again: from behind)")}) {
        const QTextBlock block = memo->document()->find(line).block();
        ASSERT_TRUE(block.isValid()) << line.toStdString();
        EXPECT_EQ(block.text(), line);
        // Its line lies within the overlay's visible text, its text as wide as the overlay shows.
        QTextCursor at(block);
        const QRect shown = memo->cursorRect(at);
        EXPECT_TRUE(memo->viewport()->rect().contains(shown)) << line.toStdString();
        EXPECT_LE(shown.left() + memo->fontMetrics().horizontalAdvance(line), memo->viewport()->width())
            << line.toStdString();
    }
}

QToolButton* toolButtonOf(QWidget* window, const QString& text) {
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        if (b->defaultAction() != nullptr && b->defaultAction()->text() == text) {
            return b;
        }
    }
    return nullptr;
}

// Whether a stay-pressed button shows the pressed colour, read inside its frame.
bool looksPressed(QToolButton* b) {
    const QImage image = b->grab().toImage();
    const QColor c = image.pixelColor(4, image.height() / 2);
    return c.blue() > c.red() + 60;
}

// Of the four view buttons and of the three mouse-mode buttons exactly the current one looks pressed,
// also while the mouse rests on another one.
TEST_F(ViewWindow, OnlyTheCurrentViewAndMouseModeLookPressedWhateverTheMouseIsOn) {
    ASSERT_TRUE(start());
    const QStringList views = {"3D View", "Side View", "Top View", "Front View"};
    const QStringList modes = {"Default Mouse Selection", "Rotate View", "Panning View"};
    for (const QStringList* group : {&views, &modes}) {
        for (const QString& pressed : *group) {
            QToolButton* chosen = toolButtonOf(main(), pressed);
            ASSERT_NE(chosen, nullptr) << pressed.toStdString();
            if (!chosen->isEnabled()) {
                continue; // Rotate View outside the 3D view
            }
            QTest::mouseClick(chosen, Qt::LeftButton);
            for (const QString& hovered : *group) {
                QToolButton* under = toolButtonOf(main(), hovered);
                QTest::mouseMove(under, under->rect().center());
                QCoreApplication::processEvents();
                for (const QString& name : *group) {
                    QToolButton* b = toolButtonOf(main(), name);
                    EXPECT_EQ(looksPressed(b), name == pressed)
                        << name.toStdString() << " with " << pressed.toStdString()
                        << " chosen and the mouse on " << hovered.toStdString();
                    EXPECT_EQ(b->isChecked(), name == pressed) << name.toStdString();
                }
            }
        }
        key(Qt::Key_F1);
    }
}

// The axis numbers of the plan views, as the view draws them: each label's picture drawn by Qt at the
// label's pixel size must cover the same pixels of the framebuffer (whole glyphs, the minus sign
// included), and no label lies on its axis line.
TEST_F(ViewWindow, AxisNumbersAreWholeAndBesideTheirLinesAtEveryZoom) {
    ASSERT_TRUE(start());
    key(Qt::Key_F3);
    TEditor& ed = editor();
    int negatives = 0;
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // The same view without its labels gives what lies under them.
        for (TDummy* d : {ed.Scene.TextsLengthDummy, ed.Scene.TextsWidthDummy}) {
            d->SetVisible(false);
        }
        const QImage under = gl()->grabFramebuffer();
        for (TDummy* d : {ed.Scene.TextsLengthDummy, ed.Scene.TextsWidthDummy}) {
            d->SetVisible(true);
        }
        const QImage image = gl()->grabFramebuffer();
        const QSize pixels(gl()->width(), gl()->height());
        TContext3D frame;
        ed.Scene.Viewport3D1->BuildFrame(frame);
        const TMatrix3D viewProjection =
            ed.Scene.Viewport3D1->Camera()->ViewProjectionMatrix(pixels.width(), pixels.height());
        const QPointF origin = screenOf({0, 0, 0});
        int compared = 0;
        for (const TDrawCommand& c : frame.Commands()) {
            if (c.Kind != TDrawKind::dkText) {
                continue;
            }
            const bool lengthRow = c.Source != nullptr && c.Source->Parent() == ed.Scene.TextsLengthDummy;
            const bool widthRow = c.Source != nullptr && c.Source->Parent() == ed.Scene.TextsWidthDummy;
            if (!lengthRow && !widthRow) {
                continue;
            }
            const gl::TScreenText place = gl::PlaceScreenText(c, viewProjection, pixels);
            ASSERT_TRUE(place.Facing) << c.Text;
            if (!image.rect().contains(place.Box)) {
                continue;
            }
            // Off the line: the length row's boxes clear the X line's row, the width row's the Z line's
            // column.
            if (lengthRow) {
                EXPECT_FALSE(place.Box.top() <= origin.y() + 1 && place.Box.bottom() >= origin.y() - 1)
                    << c.Text << " lies on the X axis line";
            } else {
                EXPECT_FALSE(place.Box.left() <= origin.x() + 1 && place.Box.right() >= origin.x() - 1)
                    << c.Text << " lies on the Z axis line";
            }
            const QImage picture =
                gl::DrawTextPicture(QString::fromStdString(c.Text), place.PixelSize, c.Color);
            ASSERT_EQ(picture.size(), place.Box.size());
            // Each pixel: the picture laid over what lies under it with the label's opacity.
            int ink = 0, wrong = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QPoint at(place.Box.left() + x, place.Box.top() + y);
                    const double a = qAlpha(picture.pixel(x, y)) / 255.0 * c.Opacity;
                    const double base = qGray(under.pixel(at));
                    const double expected = base + (qGray(picture.pixel(x, y)) - base) * a;
                    ink += a > 0.3 ? 1 : 0;
                    wrong += std::abs(qGray(image.pixel(at)) - expected) > 24 ? 1 : 0;
                }
            }
            EXPECT_GT(ink, 4) << c.Text;
            EXPECT_LE(wrong, picture.width() * picture.height() / 50)
                << c.Text << " at " << place.PixelSize << " px";
            negatives += c.Text.front() == '-' ? 1 : 0;
            ++compared;
        }
        EXPECT_GE(compared, 2);
    };
    check("fitted to the venue");
    for (const double zoom : {60.0, 20.0}) {
        ed.Views.ZoomSpinBox.SetValue(-zoom);
        check(zoom == 60 ? "zoom 60" : "zoom 20");
    }
    EXPECT_GT(negatives, 0) << "no negative number was checked";
    // Turned half a turn, the labels still read upright and whole.
    key(Qt::Key_F3);
    ed.Views.ZoomSpinBox.SetValue(-148.8);
    check("turned");
}

// A window of 800 x 550 still shows the level bar's numbers apart and the whole "dB" beside Range.
TEST_F(ViewWindow, ASmallWindowKeepsTheLevelBarReadable) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(resizeAndAwaitLayout(QSize(800, 550)));
    TMapBarPanel& bar = *main()->MapBar();
    const auto labels = bar.PaletteScale()->Labels();
    ASSERT_GE(labels.size(), 4u);
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(bar.PaletteScale()->rect().contains(labels[i].Box)) << labels[i].Text.toStdString();
        if (i > 0) {
            EXPECT_FALSE(labels[i].Box.intersects(labels[i - 1].Box)) << labels[i].Text.toStdString();
        }
    }
    QLabel* dB = nullptr;
    for (QLabel* l : bar.findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("dB")) {
            dB = l;
        }
    }
    ASSERT_NE(dB, nullptr);
    const QWidget* viewport = bar.parentWidget(); // the scroll area's viewport
    const QRect shown = QRect(dB->mapTo(viewport, QPoint(0, 0)), dB->size());
    EXPECT_TRUE(viewport->rect().contains(QRect(shown.topLeft(), QSize(shown.width(), 1))))
        << "dB at " << shown.x() << ".." << shown.right() << " of " << viewport->width();
    EXPECT_GE(dB->width(), dB->sizeHint().width());
}

TEST_F(ViewWindow, MiddleDragTurnsTheCameraAndTheWheelZoomsByItsStep) {
    ASSERT_TRUE(start());
    const float before = editor().Scene.Cam3DDummyY->RotationAngle().Y;
    const QPointF from(gl()->width() / 2.0, gl()->height() / 2.0);
    mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, from);
    for (int i = 1; i <= 4; ++i) {
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, from + QPointF(25.0 * i, 0));
    }
    mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, from + QPointF(100, 0));
    EXPECT_NEAR(editor().Scene.Cam3DDummyY->RotationAngle().Y - before, 100 * 0.3, 1e-3);

    // The 3D view fitted to the 300 m venue: zoom 148.8, a wheel notch jumps 5.
    const double zoom = editor().Views.ZoomOut();
    ASSERT_NEAR(zoom, 148.8, 1e-3);
    QWheelEvent wheel(from, gl()->mapToGlobal(from), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(gl(), &wheel);
    EXPECT_NEAR(zoom - editor().Views.ZoomOut(), 120 * 5 / (35000.0 / gl()->height()), 1e-6);
    EXPECT_NEAR(main()->ViewportPanel()->ZoomSpinBox()->value(), -editor().Views.ZoomOut(), 0.05);

    // I is the shortcut of Zoom In: one step, once (the window's own key handling does not run it again).
    ASSERT_TRUE(QTest::qWaitForWindowActive(main(), testing::WaitMs(5000)));
    const double beforeKey = editor().Views.ZoomOut();
    const double step = main()->ViewportPanel()->ZoomSpinBox()->singleStep();
    key(Qt::Key_I);
    EXPECT_NEAR(beforeKey - editor().Views.ZoomOut(), step, 1e-4);
    // F, handled by the window's keys, fits the venue.
    key(Qt::Key_F);
    EXPECT_NEAR(editor().Views.ZoomOut(), 148.8, 1e-3);
}

// A plain letter runs its command as the command's menu item does, and nothing while the command is
// disabled: I, the shortcut its menu item shows, reaches the window's own keys when that item is off; F is
// a key of the window's alone; M switches a checkable item.
TEST_F(ViewWindow, ALetterOfADisabledCommandDoesNothingAndOfAnEnabledOneRunsIt) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main(), testing::WaitMs(5000)));
    ASSERT_TRUE(testing::GiveFocus(gl()));
    TEditor& ed = editor();
    const auto zoom = [&ed] { return ed.Views.ZoomOut(); };
    const auto magnetic = [&ed] { return ed.Moving.Magnetic() ? 1.0 : 0.0; };
    struct Case {
        Qt::Key key;
        TUIAction& command;
        std::function<double()> shown;
    };
    const Case cases[] = {
        {Qt::Key_I, ed.Views.ZoomItemIn, zoom},
        {Qt::Key_F, ed.Views.ZoomToObjectB, zoom},
        {Qt::Key_M, ed.Moving.MagneticMenuItem, magnetic},
    };
    for (const Case& c : cases) {
        const std::string name = QKeySequence(c.key).toString().toStdString();
        const double before = c.shown();
        c.command.SetEnabled(false);
        ASSERT_FALSE(main()->ActionOf(c.command)->isEnabled()) << name;
        QTest::keyClick(gl(), c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.shown(), before) << name << " ran while its command was disabled";
        c.command.SetEnabled(true);
        QTest::keyClick(gl(), c.key);
        QCoreApplication::processEvents();
        EXPECT_NE(c.shown(), before) << name << " did not run";
    }
}

// Every shown widget of a group at least as large as it needs and clear of its neighbours.
void expectLaidOut(const QWidget* group) {
    const QList<QWidget*> parts = group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::vector<const QWidget*> shown;
    for (const QWidget* w : parts) {
        if (w->isVisible()) {
            shown.push_back(w);
        }
    }
    ASSERT_FALSE(shown.empty()) << group->objectName().toStdString();
    for (size_t i = 0; i < shown.size(); ++i) {
        const QWidget* w = shown[i];
        const std::string name = group->objectName().toStdString() + "/" + w->metaObject()->className() +
                                 " " + w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
        EXPECT_TRUE(group->rect().contains(w->geometry())) << name;
        for (size_t k = i + 1; k < shown.size(); ++k) {
            EXPECT_FALSE(w->geometry().intersects(shown[k]->geometry()))
                << name << " overlaps " << shown[k]->metaObject()->className() << " "
                << shown[k]->objectName().toStdString();
        }
    }
}

// The offsets' captions are drawn in their axes' colours: the side view's "Depth" green, the top view's
// "Height" blue, the front view's "Length" red.
TEST_F(ViewWindow, TheInsertOffsetsAndStepSelectorsKeepTheirSizeInTheFirstWindow) {
    ASSERT_TRUE(start());
    auto* offsets = main()->findChild<QGroupBox*>(QStringLiteral("InsertOffset"));
    auto* steps = main()->findChild<QGroupBox*>(QStringLiteral("StepResolution"));
    ASSERT_NE(offsets, nullptr);
    ASSERT_NE(steps, nullptr);
    // The 3D view shows the rotations and the mode buttons; the top view adds its length offset.
    for (Qt::Key view : {Qt::Key_F1, Qt::Key_F3}) {
        key(view);
        expectLaidOut(offsets->parentWidget());
        expectLaidOut(offsets);
        expectLaidOut(steps);
    }
    // A step selector is as large as its longest item needs.
    for (const char* name : {"GlobalPosStepsCB", "GlobalRotStepsCB"}) {
        auto* combo = main()->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(combo, nullptr) << name;
        EXPECT_GE(combo->width(), combo->sizeHint().width()) << name;
        EXPECT_GE(combo->height(), combo->sizeHint().height()) << name;
    }

    const struct {
        Qt::Key View;
        const char* Caption;
        QColor Colour;
    } captions[] = {{Qt::Key_F2, "Depth", QColor(0x50, 0xBB, 0x50)},
                    {Qt::Key_F3, "Height", QColor(0x69, 0x99, 0xFF)},
                    {Qt::Key_F4, "Length", QColor(0xFF, 0x60, 0x60)}};
    for (const auto& c : captions) {
        key(c.View);
        QLabel* shown = nullptr;
        for (QLabel* label : offsets->findChildren<QLabel*>()) {
            shown = label->isVisible() && label->text() == QLatin1String(c.Caption) ? label : shown;
        }
        ASSERT_NE(shown, nullptr) << c.Caption;
        EXPECT_TRUE(testing::ShowsColour(*shown, c.Colour, 12)) << c.Caption;
    }
}

// As the window first shows at the size it was laid out at, with no resize after, the screenshot button
// stands in the view's top right corner and the ruler's read-out spans the whole view: both are placed
// when the view gets its size, also while it was laid out hidden.
TEST_F(ViewWindow, TheScreenshotButtonAndTheRulerReadOutLieOverTheViewAsTheWindowFirstShows) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gl(), testing::WaitMs(5000)));
    QToolButton* button = gl()->ScreenShotButton();
    const QPoint centre(gl()->width() - 8 - button->width() / 2, 8 + button->height() / 2);
    EXPECT_EQ(QApplication::widgetAt(gl()->mapToGlobal(centre)), button)
        << "the button stands at " << button->x() << ", " << button->y() << " in a view " << gl()->width()
        << " wide";
    EXPECT_EQ(gl()->RulerReadOut()->geometry(), gl()->rect());
}

// Every view button as a user meets it, under the locale of the test's parameter. One zoom typed into
// the box shows one view, whether it comes from near or from the farthest zoom (from afar a plan kept a
// wider angle and showed another scale, the box unchanged). A project opened, its view's button clicked
// and saved again, five times over, shows and saves the same camera: a plan's button turns it half a
// turn each time it is clicked again, so every second cycle gives the same picture and the same file (the
// view narrowed its angle at every click, moving its camera back from -89 to -402 and zooming the view).
class ViewButtonsWindow : public ViewWindow, public ::testing::WithParamInterface<const char*> {
protected:
    testing::ScopedWindowLocale locale_{GetParam()};
    QToolButton* viewButton(const QString& Text) const {
        for (QToolButton* b : main()->findChildren<QToolButton*>()) {
            if (b->defaultAction() != nullptr && b->defaultAction()->text() == Text && b->isVisible()) {
                return b;
            }
        }
        ADD_FAILURE() << Text.toStdString();
        return nullptr;
    }
    // A zoom typed into the box as a user types it (the locale's separator), Enter taking it.
    void typeZoom(const QString& Zoom) {
        QDoubleSpinBox* box = main()->ViewportPanel()->ZoomSpinBox();
        ASSERT_TRUE(testing::GiveFocus(box));
        box->selectAll();
        QTest::keyClicks(box, QString(Zoom).replace(QLatin1Char('.'), QLocale().decimalPoint()));
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QImage frame() const {
        gl()->update();
        QCoreApplication::processEvents();
        return gl()->grabFramebuffer();
    }
};

TEST_P(ViewButtonsWindow, OneViewButtonGivesOneCameraAndOneZoomOneView) {
    ASSERT_TRUE(start());
    QDoubleSpinBox* box = main()->ViewportPanel()->ZoomSpinBox();
    ASSERT_NE(box, nullptr);
    const QString zoom = QStringLiteral("-107.2");
    const struct {
        const char* Button;
        const char* Farthest;
        bool TurnsWhenClickedAgain;
    } views[] = {{"Top View", "-1500", true},
                 {"Side View", "-1500", true},
                 {"Front View", "-1500", true},
                 {"3D View", "-700", false}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.Button);
        QTest::mouseClick(viewButton(QString::fromLatin1(v.Button)), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(typeZoom(zoom));
        EXPECT_EQ(box->text(), QString(zoom).replace(QLatin1Char('.'), QLocale().decimalPoint()));
        const QImage near = frame();
        ASSERT_NO_FATAL_FAILURE(typeZoom(QString::fromLatin1(v.Farthest)));
        const QImage far = frame();
        ASSERT_NO_FATAL_FAILURE(typeZoom(zoom));
        EXPECT_TRUE(frame() == near) << "the zoom reached from afar shows another view";
        EXPECT_FALSE(far == near);

        // Reached from afar, the zoom is saved so; then open, the view's button, Save As, five times.
        const std::filesystem::path file = root / (std::string("Cycle ") + v.Button + ".V3DPrj");
        ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
        std::vector<QImage> shown;
        std::vector<std::vector<uint8_t>> saved;
        for (int cycle = 0; cycle < 5; ++cycle) {
            SCOPED_TRACE(cycle);
            ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
            ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
            QTest::mouseClick(viewButton(QString::fromLatin1(v.Button)), Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(box->text(), QString(zoom).replace(QLatin1Char('.'), QLocale().decimalPoint()));
            shown.push_back(frame());
            ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
            saved.push_back(testing::BytesOf(file));
            // The same button gives the same camera: a plan's every second time, turned back.
            const size_t same = v.TurnsWhenClickedAgain ? 2 : 1;
            if (shown.size() > same) {
                EXPECT_TRUE(shown.back() == shown[shown.size() - 1 - same]) << "the view moved";
                EXPECT_TRUE(saved.back() == saved[saved.size() - 1 - same]) << "the saved camera moved";
            }
        }
        // Turned back (a plan's second cycle), the view is the one the zoom showed from near.
        EXPECT_TRUE(shown[v.TurnsWhenClickedAgain ? 1 : 0] == near);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ViewButtonsWindow, ::testing::Values("C", "de_CH", "de_DE", "fr_FR"),
                         testing::LocaleName);

} // namespace
} // namespace vendrel
