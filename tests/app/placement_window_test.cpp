// Placing a cabinet from the model menu as a new user does: the program as it starts (magnetic snapping
// and Track Selection on), a zone on the floor, clicks on the zone in the 3D view and in the top view.

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "editor/base/object_panels.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/scene_objects.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/viewport_panel.h"
#include "platform/core/camera.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

class PlacementWindow : public testing::ProgramWindow {
protected:
    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    template <typename T> T* child(const char* Name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    QPoint screenOf(const TPoint3D& P) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(P, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    // The mouse moved onto P, then a click there, as the window delivers them.
    void clickAt(const QPoint& P) {
        QMouseEvent move(QEvent::MouseMove, P, gl()->mapToGlobal(P), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, P);
        QCoreApplication::processEvents();
    }
    // "Add New Cabinet", then the sample model in its menu.
    void armCabinet() {
        QTest::mouseClick(child<QToolButton>("AddCabinetB"), Qt::LeftButton);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = main()->findChild<QMenu*>(QStringLiteral("PopupModels"))) != nullptr &&
                    menu->isVisible());
        // Through the submenus (maker, category, kind) down to the model, a click on each.
        std::vector<QAction*> path;
        ASSERT_TRUE(pathTo(*menu, QStringLiteral("SP12"), path));
        for (QAction* step : path) {
            QTRY_VERIFY(menu->isVisible());
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(step).center());
            menu = step->menu();
        }
        QTRY_VERIFY(editor().Adding.IsPlacing<TCabinetKind>());
    }
    // The items from Menu down to the item named Text, through submenus.
    static bool pathTo(QMenu& Menu, const QString& Text, std::vector<QAction*>& Path) {
        for (QAction* a : Menu.actions()) {
            Path.push_back(a);
            if (a->text() == Text || (a->menu() != nullptr && pathTo(*a->menu(), Text, Path))) {
                return true;
            }
            Path.pop_back();
        }
        return false;
    }
    TPoint3D originOfModel() const {
        const TCabModel& m = *project().ModelsDetected()->CabModel()[0];
        const auto& o = m.OriginCenters().at(static_cast<size_t>(m.DefaultOriginPoint()));
        return {static_cast<float>(o.X), static_cast<float>(o.Y), static_cast<float>(o.Z)};
    }
    // Where the camera stands and looks.
    std::vector<float> camera() const {
        const TCamera* c = editor().Scene.Viewport3D1->Camera();
        const TPoint3D p = c->AbsolutePosition();
        const TPoint3D d = c->LocalToAbsoluteDirection({0, 0, 1});
        return {p.X, p.Y, p.Z, d.X, d.Y, d.Z};
    }
    // The view as drawn now.
    QImage frame() const {
        gl()->update();
        QCoreApplication::processEvents();
        return gl()->grabFramebuffer();
    }
    void moveTo(const QPoint& P, Qt::MouseButtons Held = Qt::NoButton) {
        QMouseEvent move(QEvent::MouseMove, P, gl()->mapToGlobal(P), Qt::NoButton, Held, Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        QCoreApplication::processEvents();
    }
    // A left drag in the view from P, 80 pixels to the right and 30 down.
    void dragFrom(const QPoint& P) {
        moveTo(P);
        QTest::mousePress(gl(), Qt::LeftButton, Qt::NoModifier, P);
        for (int i = 1; i <= 4; ++i) {
            moveTo(P + QPoint(20 * i, 8 * i), Qt::LeftButton);
        }
        QTest::mouseRelease(gl(), Qt::LeftButton, Qt::NoModifier, P + QPoint(80, 32));
        QCoreApplication::processEvents();
    }
    // The platform's drag distance: a gesture shorter than that is a click.
    static int dragDistance() { return QGuiApplication::styleHints()->startDragDistance(); }
    // How far a point lies from the camera's eye.
    float eyeDistance(const TPoint3D& P) const {
        return P.Distance(editor().Scene.Viewport3D1->Camera()->AbsolutePosition());
    }
    // The view tool button that shows Text.
    QToolButton* viewTool(const QString& Text) const {
        for (QToolButton* b : main()->findChildren<QToolButton*>()) {
            if (b->defaultAction() != nullptr && b->defaultAction()->text() == Text) {
                return b;
            }
        }
        ADD_FAILURE() << Text.toStdString();
        return nullptr;
    }
    // Whether a stay-pressed button shows the pressed colour, read inside its frame.
    static bool showsPressedLook(QToolButton* B) {
        const QImage image = B->grab().toImage();
        const QColor c = image.pixelColor(4, image.height() / 2);
        return c.blue() > c.red() + 60;
    }
    // The pressed looks of the four mouse tools, in the order "Default Mouse Selection", "Rotate View",
    // "Panning View", "Ruler".
    std::vector<bool> mouseToolsPressed() const {
        std::vector<bool> pressed;
        for (const char* text : {"Default Mouse Selection", "Rotate View", "Panning View", "Ruler"}) {
            QToolButton* b = viewTool(QString::fromLatin1(text));
            pressed.push_back(b != nullptr && showsPressedLook(b));
        }
        return pressed;
    }
};

// A click on a zone puts the cabinet where the click's ray meets the zone's face, in the 3D view and the
// top view alike. With Track Selection on (as a new program starts) the view holds still while cabinets
// are placed, and centres on the last one placed, which is the selection, once Esc ends the placing; with
// it off the view stays where it is.
TEST_F(PlacementWindow, ACabinetLandsWhereTheClickMeetsTheZoneAndTheViewFollowsOnlyWithTrackSelection) {
    installSample("Cabinets/SP12.cabinet");
    ASSERT_TRUE(start());
    ASSERT_TRUE(editor().Moving.Magnetic());
    ASSERT_TRUE(editor().Views.CameraOnSelectionB.Checked());
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    TControl3D* solid = TZoneKind::ZoneSolid(*project().MappingZones()[0]);
    const TPoint3D centre = solid->LocalToAbsolute3D({0, 0, 0});
    const TPoint3D origin = originOfModel();

    // Clicks on the zone's centre and on a point of it aside, in the view as it stands at each click.
    const auto place = [&](const TPoint3D& Aside, const char* View) {
        // The point of the zone's top face over the aimed one.
        TPoint3D aim;
        ASSERT_TRUE(solid->RayCastIntersectAbsolute(centre + Aside + TPoint3D(0, -100, 0), {0, 1, 0}, aim));
        const QPoint at = screenOf(aim);
        ASSERT_TRUE(gl()->rect().contains(at)) << View;
        TPoint3D rayPos, rayDir, onZone;
        gl()->RayAt(at, rayPos, rayDir);
        ASSERT_TRUE(solid->RayCastIntersectAbsolute(rayPos, rayDir, onZone)) << View;
        const size_t before = project().Cabinets().size();
        clickAt(at);
        ASSERT_EQ(project().Cabinets().size(), before + 1) << View;
        const TPoint3D placed = project().Cabinets().back()->Position() + origin;
        EXPECT_NEAR(placed.X, onZone.X, 1e-3) << View;
        EXPECT_NEAR(placed.Y, onZone.Y, 1e-3) << View;
        EXPECT_NEAR(placed.Z, onZone.Z, 1e-3) << View;
        // The pixel's ray meets the zone within a pixel's span of the aimed point.
        EXPECT_NEAR(placed.X, aim.X, 0.5) << View;
        EXPECT_NEAR(placed.Z, aim.Z, 0.5) << View;
    };
    const QPoint middle(gl()->width() / 2, gl()->height() / 2);
    // Each click aims at a free part of the zone, clear of the cabinets placed before.
    const struct {
        Qt::Key Key;
        const char* View;
        TPoint3D Asides[2];
    } views[] = {{Qt::Key_F1, "3D view", {{0, 0, 0}, {8, 0, -5}}},
                 {Qt::Key_F3, "top view", {{-8, 0, 5}, {14, 0, 8}}}};
    for (const auto& [key, view, asides] : views) {
        QTest::keyClick(main(), key);
        QCoreApplication::processEvents();
        armCabinet();
        for (const TPoint3D& aside : asides) {
            const std::vector<float> still = camera();
            place(aside, view);
            EXPECT_EQ(camera(), still) << view << ": the view moved while cabinets are placed";
        }
        QTest::keyClick(gl(), Qt::Key_Escape);
        EXPECT_FALSE(editor().Adding.IsPlacing<TCabinetKind>());
        // Track Selection: the view turns about the last cabinet placed, now in its middle.
        const QPoint shown = screenOf(project().Cabinets().back()->GraphicalObject->AbsolutePosition());
        EXPECT_LE((shown - middle).manhattanLength(), 40) << view;
    }

    // Track Selection off: a placing leaves the view as it was.
    QToolButton* track = nullptr;
    for (QToolButton* b : main()->findChildren<QToolButton*>()) {
        track = b->text() == QStringLiteral("Camera tracks selected objects") && b->isVisible() ? b : track;
    }
    ASSERT_NE(track, nullptr);
    QTest::mouseClick(track, Qt::LeftButton);
    ASSERT_FALSE(editor().Views.CameraOnSelectionB.Checked());
    QTest::keyClick(main(), Qt::Key_F1);
    armCabinet();
    const std::vector<float> before = camera();
    place(TPoint3D(-12, 0, 6), "3D view without Track Selection");
    EXPECT_EQ(camera(), before);
}

// The number of pixels in which two frames differ.
int differingPixels(const QImage& A, const QImage& B) {
    if (A.size() != B.size()) {
        return A.width() * A.height();
    }
    int n = 0;
    for (int y = 0; y < A.height(); ++y) {
        for (int x = 0; x < A.width(); ++x) {
            n += A.pixel(x, y) != B.pixel(x, y) ? 1 : 0;
        }
    }
    return n;
}

// While a cabinet chosen in the model menu waits to be placed, "Rotate View" and "Panning View" end the
// wait: its preview leaves the view, and a left drag turns or pans the camera without dropping a
// cabinet. "Insert Ornamental Object" returns the mouse to its default tool as "Default Mouse
// Selection" does: only that button pressed, a drag moves no camera, the ruler's bar gone.
TEST_F(PlacementWindow, RotateAndPanEndAWaitingCabinetAndTheOrnamentPickerGivesTheDefaultTool) {
    installSample("Cabinets/SP12.cabinet");
    installSample("Ornaments/Truss Block.ornament");
    ASSERT_TRUE(start());
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    ASSERT_TRUE(gl()->IsReady());
    const QPoint middle(gl()->width() / 2, gl()->height() / 2);

    for (const char* tool : {"Rotate View", "Panning View"}) {
        SCOPED_TRACE(tool);
        moveTo(middle);
        const QImage before = frame();
        armCabinet();
        moveTo(middle);
        ASSERT_GT(differingPixels(before, frame()), 40) << "no preview at the mouse";
        QTest::mouseClick(viewTool(QString::fromLatin1(tool)), Qt::LeftButton);
        moveTo(middle);
        EXPECT_LT(differingPixels(before, frame()), 10) << "the preview stays";
        const std::vector<float> still = camera();
        dragFrom(middle);
        EXPECT_TRUE(project().Cabinets().empty());
        EXPECT_NE(camera(), still);
    }

    // From the camera's rotation, and from the ruler with its bar drawn, to the ornament picker.
    QTest::mouseClick(viewTool(QStringLiteral("Rotate View")), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("AddOrnamentButton"), Qt::LeftButton);
    QTRY_VERIFY(main()->LibraryPickerForm()->isVisible());
    EXPECT_EQ(mouseToolsPressed(), (std::vector<bool>{true, false, false, false}));
    // The camera keeps its direction (a press on the zone selects it, and the view follows the selection).
    const std::vector<float> looking = camera();
    dragFrom(middle);
    const std::vector<float> looked = camera();
    EXPECT_EQ(std::vector<float>(looked.begin() + 3, looked.end()),
              std::vector<float>(looking.begin() + 3, looking.end()));
    // An ornament chosen in the picker while the camera turns: it waits for a click of the default tool.
    QTest::mouseClick(viewTool(QStringLiteral("Rotate View")), Qt::LeftButton);
    QListWidget* ornaments = main()->LibraryPickerForm()->LibListView;
    ASSERT_EQ(ornaments->count(), 1);
    QTest::mouseClick(ornaments->viewport(), Qt::LeftButton, Qt::NoModifier,
                      ornaments->visualItemRect(ornaments->item(0)).center());
    EXPECT_EQ(mouseToolsPressed(), (std::vector<bool>{true, false, false, false}));
    main()->LibraryPickerForm()->close();

    // The ruler from the zone's middle to a point of it aside.
    const TPoint3D onZone = TZoneKind::ZoneSolid(*project().MappingZones()[0])->LocalToAbsolute3D({0, 0, 0});
    const QImage unmeasured = frame();
    QTest::mouseClick(viewTool(QStringLiteral("Ruler")), Qt::LeftButton);
    moveTo(screenOf(onZone));
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, screenOf(onZone));
    moveTo(screenOf(onZone + TPoint3D(12, 0, 8)));
    ASSERT_GT(differingPixels(unmeasured, frame()), 100) << "no ruler bar";
    QTest::mouseClick(child<QToolButton>("AddOrnamentButton"), Qt::LeftButton);
    QTRY_VERIFY(main()->LibraryPickerForm()->isVisible());
    EXPECT_EQ(mouseToolsPressed(), (std::vector<bool>{true, false, false, false}));
    EXPECT_LT(differingPixels(unmeasured, frame()), 10) << "the ruler's bar stays";
}

// In a nearly level 3D view that tracks the selection, with magnetic snapping on as the program starts:
// a drag of an ornament and an Alt-drag of it, whose pointer goes from the ornament up past the
// horizon, keep the point pressed of the ornament or its copy under the pointer at its distance from the
// camera. Nothing is
// under the pointer to land on: the floor's point under it lies far beyond the grid the view draws
// (towards the horizon it runs off to a kilometre) and above the horizon there is none. The Alt-drag's
// copy starts under the pointer, and the release keeps it where it was drawn.
TEST_F(PlacementWindow, ADragPastTheHorizonLeavesTheObjectAheadOfTheCamera) {
    installSample("Ornaments/Truss Block.ornament");
    ASSERT_TRUE(start());
    ASSERT_TRUE(editor().Moving.Magnetic());
    ASSERT_TRUE(editor().Views.CameraOnSelectionB.Checked());
    QTest::keyClick(main(), Qt::Key_F1);
    ASSERT_EQ(project().ViewType(), TViewType::qzaThreeDView);
    TOrnament* ornament =
        editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                             .ModelName = "Truss Block",
                                                             .Position = {0, -3, 0},
                                                             .Layer = editor().Layers.SelectedLayer,
                                                             .Width = 1,
                                                             .Depth = 1,
                                                             .Height = 2});
    ASSERT_NE(ornament, nullptr);
    ASSERT_NE(ornament->Model(), nullptr);
    const TPoint3D anchor = ornament->Model()->OriginCenter();
    // Where an ornament's model origin is drawn (the point a drag puts on its target).
    const auto anchorOf = [&](const TOrnament& O) { return O.GraphicalObject->AbsolutePosition() + anchor; };

    // How far ahead of the camera a point lies, along its line of sight.
    const auto ahead = [&](const TPoint3D& P) {
        const TCamera* c = editor().Scene.Viewport3D1->Camera();
        const TPoint3D d = c->LocalToAbsoluteDirection({0, 0, 1}).Normalize();
        return (P - c->AbsolutePosition()).DotProduct(d);
    };
    const struct {
        const char* Name;
        Qt::KeyboardModifiers Keys;
    } drags[] = {{"a Shift-drag", Qt::ShiftModifier}, {"an Alt-drag", Qt::AltModifier}};
    for (const auto& [name, held] : drags) {
        SCOPED_TRACE(name);
        const auto keys = held; // a name of its own: the lambdas below take it
        // Selected by a click, framed by F (a level view along the depth), then tilted down by an arrow
        // step: the camera looks down at the ornament, the horizon a little above it.
        clickAt(screenOf(anchorOf(*ornament)));
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{ornament});
        QTest::keyClick(gl(), Qt::Key_F);
        QTest::keyClick(gl(), Qt::Key_Down);
        QCoreApplication::processEvents();
        const QPoint from = screenOf(anchorOf(*ornament));
        ASSERT_TRUE(gl()->rect().contains(from));
        // The point of the ornament the press meets, and where it is drawn as the ornament or its copy
        // moves.
        TPoint3D pressed;
        ASSERT_NE(editor().Scene.Viewport3D1->ObjectAtPoint(from.x(), from.y(), &pressed), nullptr);
        const TPoint3D placed = ornament->GraphicalObject->AbsolutePosition();
        const auto pressedOf = [&](const TOrnament& O) {
            return pressed + O.GraphicalObject->AbsolutePosition() - placed;
        };
        const float before = ahead(pressed);
        const float distance = eyeDistance(pressed);
        ASSERT_GT(before, 1);
        const auto move = [&](const QPoint& P) {
            QMouseEvent ev(QEvent::MouseMove, P, gl()->mapToGlobal(P), Qt::NoButton, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(gl(), &ev);
            QCoreApplication::processEvents();
        };
        // The ray under the pointer as the drag begins goes down to the floor.
        const auto rayAt = [&](const QPoint& P) {
            TPoint3D rayPos;
            TPoint3D rayDir;
            gl()->RayAt(P, rayPos, rayDir);
            return rayDir;
        };
        ASSERT_GT(rayAt(from).Y, 0.0f);
        const size_t count = project().Ornaments().size();
        QTest::mousePress(gl(), Qt::LeftButton, keys, from);
        // Up by the drag distance: the drag begins.
        const QPoint begun = from + QPoint(3, -dragDistance());
        move(begun);
        ASSERT_EQ(project().Ornaments().size(), keys == Qt::AltModifier ? count + 1 : count);
        TOrnament& dragged = *project().Ornaments().back();
        const QPoint shown = screenOf(pressedOf(dragged));
        EXPECT_LE((shown - begun).manhattanLength(), 6)
            << shown.x() << "," << shown.y() << " from " << from.x() << "," << from.y();
        // Up from the ornament to the top of the view.
        for (int y = begun.y() - 40; y > 10; y -= 40) {
            move(QPoint(from.x() + 3, y));
            EXPECT_GT(ahead(pressedOf(dragged)), before * 0.5f)
                << "at y " << y << " (horizon behind the pointer?)";
            EXPECT_NEAR(eyeDistance(pressedOf(dragged)), distance, 0.1f * distance)
                << "at y " << y << " (thrown towards the horizon?)";
            EXPECT_LE((screenOf(pressedOf(dragged)) - QPoint(from.x() + 3, y)).manhattanLength(), 3)
                << "at y " << y;
        }
        // The pointer went well above the horizon: its ray rises (the scene's Y points down).
        ASSERT_LT(rayAt(QPoint(from.x() + 3, 12)).Y, -0.05f);
        const TPoint3D eye = editor().Scene.Viewport3D1->Camera()->AbsolutePosition();
        QTest::mouseRelease(gl(), Qt::LeftButton, keys, QPoint(from.x() + 3, 12));
        QCoreApplication::processEvents();
        ASSERT_EQ(project().Ornaments().size(), keys == Qt::AltModifier ? count + 1 : count);
        EXPECT_EQ(main()->StatusLabel()->text().indexOf(QStringLiteral("taken back")), -1)
            << main()->StatusLabel()->text().toStdString();
        const TOrnament& kept = *project().Ornaments().back();
        EXPECT_NEAR((pressed + kept.Position() - placed).Distance(eye), distance, 0.1f * distance);
    }
}

// A paste in the 3D view puts its copy ahead of the camera where the pointer is, also when the scene's
// origin lies behind the camera (an ornament far down the depth, framed by F in a level view).
TEST_F(PlacementWindow, APastedCopyStartsAheadOfTheCameraWithTheOriginBehindIt) {
    installSample("Ornaments/Truss Block.ornament");
    ASSERT_TRUE(start());
    QTest::keyClick(main(), Qt::Key_F1);
    TOrnament* ornament =
        editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                             .ModelName = "Truss Block",
                                                             .Position = {0, -3, 30},
                                                             .Layer = editor().Layers.SelectedLayer,
                                                             .Width = 1,
                                                             .Depth = 1,
                                                             .Height = 2});
    ASSERT_NE(ornament, nullptr);
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{ornament});
    QTest::keyClick(gl(), Qt::Key_F);
    const auto ahead = [&](const TPoint3D& P) {
        const TCamera* c = editor().Scene.Viewport3D1->Camera();
        const TPoint3D d = c->LocalToAbsoluteDirection({0, 0, 1}).Normalize();
        return (P - c->AbsolutePosition()).DotProduct(d);
    };
    ASSERT_LT(ahead({0, 0, 0}), 0.0f) << "the origin is not behind the camera";
    const TPoint3D source = ornament->GraphicalObject->AbsolutePosition();
    moveTo(screenOf(source) + QPoint(40, 30));
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(editor().State.IsPasting);
    ASSERT_EQ(project().Ornaments().size(), 2u);
    EXPECT_GT(ahead(project().Ornaments().back()->GraphicalObject->AbsolutePosition()), ahead(source) * 0.5f);
    QTest::keyClick(gl(), Qt::Key_Escape);
    EXPECT_EQ(project().Ornaments().size(), 1u);
}

// Drags in the 3D view by real pointer events, in a table: a plain drag, a Shift-drag and an Alt-drag,
// with magnetic snapping on and off, the pointer going over the floor the view draws (its grid), up
// towards the horizon over the floor beyond the grid, onto the horizon and past it (the camera tilted
// down), or above the horizon (the camera tilted up), with the camera tracking the selection and
// without. The press is on an ornament beside the selected one, so a tracking camera goes to the new
// selection at the press. A plain drag moves nothing. The ornament, or the Alt-drag's copy, keeps the
// point pressed under the pointer, over the sphere about the camera that point lies on; with magnetic
// snapping it lands on the floor where the view draws the floor, and where nothing is under the pointer
// it follows the pointer as it does without. It never lands beyond what the view shows (behind or beside the
// camera, or farther than its own distance and the grid's far corner), the release keeps it where it
// was drawn, copies too, and leaves the camera where it stands.
TEST_F(PlacementWindow, DragsFollowThePointerOnBothSidesOfTheHorizonAndStayAheadOfTheCamera) {
    installSample("Ornaments/Truss Block.ornament");
    ASSERT_TRUE(start());
    QTest::keyClick(main(), Qt::Key_F1);
    ASSERT_EQ(project().ViewType(), TViewType::qzaThreeDView);
    QToolButton* track = nullptr;
    for (QToolButton* b : main()->findChildren<QToolButton*>()) {
        track = b->text() == QStringLiteral("Camera tracks selected objects") && b->isVisible() ? b : track;
    }
    ASSERT_NE(track, nullptr);
    const auto add = [&](const TPoint3D& At) {
        return editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                                    .ModelName = "Truss Block",
                                                                    .Position = At,
                                                                    .Layer = editor().Layers.SelectedLayer,
                                                                    .Width = 1,
                                                                    .Depth = 1,
                                                                    .Height = 2});
    };
    const auto ahead = [&](const TPoint3D& P) {
        const TCamera* c = editor().Scene.Viewport3D1->Camera();
        const TPoint3D d = c->LocalToAbsoluteDirection({0, 0, 1}).Normalize();
        return (P - c->AbsolutePosition()).DotProduct(d);
    };
    const auto rises = [&](const QPoint& P) {
        TPoint3D rayPos;
        TPoint3D rayDir;
        gl()->RayAt(P, rayPos, rayDir);
        return rayDir.Y < 0; // the scene's Y points down
    };
    // The floor the view draws: the corners of its grid, and whether a point of the floor lies on it.
    const TGrid3D& grid = *editor().Scene.Grid3DHoriz;
    const float halfLength = grid.Width() / 2;
    const float halfWidth = grid.Height() / 2;
    std::vector<TPoint3D> corners;
    for (const float x : {-halfLength, halfLength}) {
        for (const float y : {-halfWidth, halfWidth}) {
            corners.push_back(grid.LocalToAbsolute3D({x, y, 0}));
        }
    }
    const auto onTheGrid = [&](const TPoint3D& P) {
        const TPoint3D p = grid.AbsoluteToLocal3D(P);
        return std::fabs(p.X) < halfLength && std::fabs(p.Y) < halfWidth;
    };
    // Where the ray under a pointer position meets the floor's plane (NaN at and above the horizon).
    const auto floorAt = [&](const QPoint& P) {
        TPoint3D rayPos;
        TPoint3D rayDir;
        gl()->RayAt(P, rayPos, rayDir);
        return rayDir.Y > 0 ? rayPos + rayDir * (-rayPos.Y / rayDir.Y) : TPoint3D(NAN, NAN, NAN);
    };

    enum class Way : uint8_t { OverTheFloor, UpToTheHorizonAndPast, AboveTheHorizon };
    enum class Then : uint8_t { Stays, Follows, LandsOnTheFloor };
    const struct {
        const char* Name;
        Qt::KeyboardModifiers Keys;
        bool Magnetic;
        Then Expected[3]; // by Way
    } gestures[] = {
        {"a plain drag", Qt::NoModifier, true, {Then::Stays, Then::Stays, Then::Stays}},
        {"a Shift-drag", Qt::ShiftModifier, false, {Then::Follows, Then::Follows, Then::Follows}},
        {"a magnetic Shift-drag",
         Qt::ShiftModifier,
         true,
         {Then::LandsOnTheFloor, Then::Follows, Then::Follows}},
        {"an Alt-drag", Qt::AltModifier, false, {Then::Follows, Then::Follows, Then::Follows}},
        {"a magnetic Alt-drag", Qt::AltModifier, true, {Then::LandsOnTheFloor, Then::Follows, Then::Follows}},
    };
    const struct {
        Way Path;
        const char* Name;
    } ways[] = {{Way::OverTheFloor, " over the floor's grid"},
                {Way::UpToTheHorizonAndPast, " up to the horizon and past it"},
                {Way::AboveTheHorizon, " above the horizon"}};
    for (const bool tracking : {true, false}) {
        for (const auto& [way, wayName] : ways) {
            for (const auto& [name, held, magnetic, expectations] : gestures) {
                const auto keys = held; // a name of its own: the lambdas below take it
                const Then expected = expectations[static_cast<int>(way)];
                SCOPED_TRACE(std::string(name) + wayName +
                             (tracking ? ", the camera tracking" : ", the camera still"));
                if (editor().Moving.Magnetic() != magnetic) {
                    QTest::mouseClick(child<QToolButton>("MagneticObjectsB"), Qt::LeftButton);
                }
                ASSERT_EQ(editor().Moving.Magnetic(), magnetic);
                if (editor().Views.CameraOnSelectionB.Checked() != tracking) {
                    QTest::mouseClick(track, Qt::LeftButton);
                }
                ASSERT_EQ(editor().Views.CameraOnSelectionB.Checked(), tracking);
                // The first ornament selected (Ctrl+A, it is alone), framed by F in a level view, seen
                // from further back (O), the camera tilted by two arrow steps; then a second one beside it
                // is pressed.
                const bool above = way == Way::AboveTheHorizon;
                TOrnament* first = add({0, -3, 0});
                ASSERT_NE(first, nullptr);
                // A click on the view's corner first gives it the keys (the last box held them).
                clickAt(QPoint(4, 4));
                QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
                ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{first});
                QTest::keyClick(gl(), Qt::Key_F);
                for (int i = 0; i < 10; ++i) {
                    QTest::keyClick(gl(), Qt::Key_O);
                }
                for (int i = 0; i < 2; ++i) {
                    QTest::keyClick(gl(), above ? Qt::Key_Up : Qt::Key_Down);
                }
                TOrnament* second = add({1.2f, -3, 0});
                ASSERT_NE(second, nullptr);
                ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{first});
                QCoreApplication::processEvents();
                const TPoint3D anchor = second->Model()->OriginCenter();
                const auto anchorOf = [&](const TOrnament& O) {
                    return O.GraphicalObject->AbsolutePosition() + anchor;
                };
                const QPoint from = screenOf(anchorOf(*second));
                ASSERT_TRUE(gl()->rect().contains(from)) << from.x() << "," << from.y();
                ASSERT_EQ(rises(from), above);
                const TPoint3D placed = second->GraphicalObject->AbsolutePosition();
                const float before = ahead(anchorOf(*second));
                const size_t count = project().Ornaments().size();

                // The pointer's way, aside from both ornaments, as the camera stands at the press.
                std::vector<QPoint> path;
                const TCamera* c = editor().Scene.Viewport3D1->Camera();
                const TPoint3D eye = c->AbsolutePosition();
                const TPoint3D underTheEye(eye.X, 0, eye.Z);
                TPoint3D level = c->LocalToAbsoluteDirection({0, 0, 1});
                level = TPoint3D(level.X, 0, level.Z).Normalize();
                const TPoint3D side(-level.Z, 0, level.X);
                const int x = from.x() + 100;
                switch (way) {
                case Way::OverTheFloor:
                    // Points of the floor ahead of the ornaments and aside, on the side of the one pressed.
                    for (const auto& [d, s] :
                         {std::pair(12.0f, -3.5f), std::pair(18.0f, -6.0f), std::pair(25.0f, -9.0f)}) {
                        path.push_back(screenOf(underTheEye + level * d + side * s));
                    }
                    break;
                case Way::UpToTheHorizonAndPast: {
                    // The floor 150 m and 600 m ahead, beyond the grid, then the last row below the horizon
                    // (its floor runs off to a kilometre and more) and a row above it.
                    for (const float d : {150.0f, 600.0f}) {
                        path.emplace_back(x, screenOf(underTheEye + level * d).y());
                    }
                    int low = from.y();
                    int high = 0;
                    ASSERT_TRUE(rises(QPoint(x, high)));
                    while (high + 1 < low) {
                        const int middle = (low + high) / 2;
                        (rises(QPoint(x, middle)) ? high : low) = middle;
                    }
                    path.emplace_back(x, low);
                    path.emplace_back(x, high - 10);
                    break;
                }
                case Way::AboveTheHorizon:
                    for (int i = 1; i <= 3; ++i) {
                        path.emplace_back(x, from.y() + (12 - from.y()) * i / 3);
                    }
                    break;
                }
                // Only the pointer over the floor's grid has the floor under it, only the last step up to
                // the horizon and the steps above it are above it.
                for (const QPoint& p : path) {
                    ASSERT_TRUE(gl()->rect().contains(p)) << p.x() << "," << p.y();
                    ASSERT_EQ(onTheGrid(floorAt(p)), way == Way::OverTheFloor) << p.x() << "," << p.y();
                    ASSERT_EQ(rises(p), way == Way::AboveTheHorizon ||
                                            (way == Way::UpToTheHorizonAndPast && &p == &path.back()))
                        << p.x() << "," << p.y();
                }

                const auto move = [&](const QPoint& P) {
                    QMouseEvent ev(QEvent::MouseMove, P, gl()->mapToGlobal(P), Qt::NoButton, Qt::LeftButton,
                                   keys);
                    QCoreApplication::sendEvent(gl(), &ev);
                    QCoreApplication::processEvents();
                };
                moveTo(from);
                // The point of the ornament the press meets.
                TPoint3D pressed;
                ASSERT_NE(editor().Scene.Viewport3D1->ObjectAtPoint(from.x(), from.y(), &pressed), nullptr);
                const auto pressedOf = [&](const TOrnament& O) {
                    return pressed + O.GraphicalObject->AbsolutePosition() - placed;
                };
                QTest::mousePress(gl(), Qt::LeftButton, keys, from);
                // How far from the eye the point pressed is as the camera now stands.
                const float distanceAtPress = eyeDistance(pressed);
                // Aside by the drag distance: the drag begins.
                move(from + QPoint(dragDistance(), 0));
                const bool copies = keys == Qt::AltModifier;
                ASSERT_EQ(project().Ornaments().size(), copies ? count + 2 : count);
                TOrnament& dragged = *project().Ornaments().back();
                // The farthest the view shows it: where it stands or the grid's far corner.
                float reach = distanceAtPress;
                for (const TPoint3D& corner : corners) {
                    reach = std::max(reach, eyeDistance(corner));
                }
                for (const QPoint& p : path) {
                    move(p);
                    const QPoint shown = screenOf(pressedOf(dragged));
                    const TPoint3D at = anchorOf(dragged);
                    const std::string where = "at " + std::to_string(p.x()) + "," + std::to_string(p.y()) +
                                              " shown at " + std::to_string(shown.x()) + "," +
                                              std::to_string(shown.y());
                    EXPECT_GT(ahead(at), before * 0.5f) << where;
                    EXPECT_LT(eyeDistance(at), reach + 2) << where << " (beyond what the view shows)";
                    switch (expected) {
                    case Then::Follows:
                        // The point pressed under the pointer, at its distance from the camera.
                        EXPECT_LE((shown - p).manhattanLength(), 3) << where;
                        EXPECT_NEAR(eyeDistance(pressedOf(dragged)), distanceAtPress, 0.1f * distanceAtPress)
                            << where;
                        break;
                    case Then::LandsOnTheFloor:
                        // The point pressed under the pointer, the ornament's anchor on the floor.
                        EXPECT_LE((shown - p).manhattanLength(), 3) << where;
                        EXPECT_NEAR(at.Y, 0, 0.01f) << where;
                        break;
                    case Then::Stays:
                        EXPECT_EQ(dragged.GraphicalObject->AbsolutePosition(), placed) << where;
                        break;
                    }
                }
                const std::vector<float> camera0 = camera();
                QTest::mouseRelease(gl(), Qt::LeftButton, keys, path.back());
                QCoreApplication::processEvents();
                EXPECT_EQ(camera(), camera0) << "the camera moved at the release";
                ASSERT_EQ(project().Ornaments().size(), copies ? count + 2 : count);
                TOrnament& kept = *project().Ornaments().back();
                EXPECT_GT(ahead(kept.Position() + anchor), before * 0.5f);
                // It takes the place it was drawn at, to the centimetres its panel shows.
                EXPECT_LT(kept.Position().Distance(kept.GraphicalObject->AbsolutePosition()), 0.01f);
                if (copies) {
                    EXPECT_EQ(second->GraphicalObject->AbsolutePosition(), placed);
                }
                // The next gesture starts from an empty scene.
                QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
                boxes.answers.push_back(TModalResult::mrYes);
                QTest::keyClick(gl(), Qt::Key_Delete);
                ASSERT_TRUE(project().Ornaments().empty());
            }
        }
    }
}

// A paste whose copies pass the memory budget asks at Ctrl+V, before the copies follow the pointer: the
// box ("Not enough memory available. Render resolution will be decreased.", and the minimum
// resolution's where the memory holds no copy at any resolution) is answered there and the resolution is
// lower once it is. The copies then follow the pointer, and the click that places them places them where
// they were drawn: no box comes at the click to take it.
TEST_F(PlacementWindow, APasteThatPassesTheMemoryBudgetAsksAtCtrlVAndTheClickPlacesTheCopies) {
    installSample("Cabinets/SP12.cabinet");
    ASSERT_TRUE(start());
    QTest::keyClick(main(), Qt::Key_F3);
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    TCabinet* source = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {0, -2, 0}, .Layer = editor().Layers.SelectedLayer});
    ASSERT_NE(source, nullptr);
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(editor().Selection.Selected().Count(), 2);
    const QPoint from(gl()->width() / 2, gl()->height() / 2);
    moveTo(from);
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);

    // The free memory short of one more cabinet's maps.
    const TRenderQuality quality = project().RenderQuality();
    ASSERT_NE(quality, TRenderQuality::qzaVeryLow);
    const double oneCabinet =
        project().CalcMemoryInMapsNCabinets(project().PhysicalSpace()->PixelToMeters(), 1);
    const double notComputedMB = static_cast<double>(MapBlocksNotInMemoryBytes(true)) / 1048576.0;
    const TScopedMemoryFiguresSource tight([=](double& installed, double& available, double& used) {
        installed = 16384;
        available = notComputedMB + oneCabinet * 0.6;
        used = installed - available;
        return true;
    });
    boxes.shown.clear();
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(editor().State.IsPasting);
    const size_t asked = boxes.shown.size();
    ASSERT_GE(asked, 1u);
    EXPECT_EQ(boxes.shown[0].text, "Not enough memory available. Render resolution will be decreased.");
    EXPECT_NE(project().RenderQuality(), quality);
    ASSERT_EQ(project().Cabinets().size(), 2u);
    const TCabinet& copy = *project().Cabinets().back();
    const QPoint to = from + QPoint(120, 80);
    moveTo(to);
    const TPoint3D following = copy.GraphicalObject->AbsolutePosition();
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.shown.size(), asked);
    EXPECT_FALSE(editor().State.IsPasting);
    EXPECT_EQ(project().Cabinets().size(), 2u);
    EXPECT_EQ(project().NMappingZones(), 2);
    EXPECT_GT(copy.Position().Distance(source->Position()), 1.0f);
    EXPECT_LT(copy.GraphicalObject->AbsolutePosition().Distance(following), 1e-3f);
}

// Above the horizon of the 3D view (the camera tilted up at an ornament, not tracking the selection): a
// paste follows the pointer also where nothing is under it, when the pointer leaves the pasted copy in
// one jump, and the click drops it ahead of the camera; a placing click there, where no floor and no
// object is under the pointer, places nothing, with magnetic snapping on and off, while a click below
// the horizon places the cabinet on the floor under the pointer.
TEST_F(PlacementWindow, AboveTheHorizonAPasteFollowsThePointerAndAPlacingClickPlacesNothing) {
    installSample("Cabinets/SP12.cabinet");
    installSample("Ornaments/Truss Block.ornament");
    ASSERT_TRUE(start());
    QTest::keyClick(main(), Qt::Key_F1);
    for (QToolButton* b : main()->findChildren<QToolButton*>()) {
        if (b->text() == QStringLiteral("Camera tracks selected objects") && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    ASSERT_FALSE(editor().Views.CameraOnSelectionB.Checked());
    TOrnament* ornament =
        editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                             .ModelName = "Truss Block",
                                                             .Position = {0, -3, 0},
                                                             .Layer = editor().Layers.SelectedLayer,
                                                             .Width = 1,
                                                             .Depth = 1,
                                                             .Height = 2});
    ASSERT_NE(ornament, nullptr);
    const TPoint3D anchor = ornament->Model()->OriginCenter();
    const auto anchorOf = [&](const TOrnament& O) { return O.GraphicalObject->AbsolutePosition() + anchor; };
    clickAt(screenOf(anchorOf(*ornament)));
    QTest::keyClick(gl(), Qt::Key_F);
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(gl(), Qt::Key_O);
    }
    QTest::keyClick(gl(), Qt::Key_Up);
    QTest::keyClick(gl(), Qt::Key_Up);
    const auto ahead = [&](const TPoint3D& P) {
        const TCamera* c = editor().Scene.Viewport3D1->Camera();
        const TPoint3D d = c->LocalToAbsoluteDirection({0, 0, 1}).Normalize();
        return (P - c->AbsolutePosition()).DotProduct(d);
    };
    const auto rises = [&](const QPoint& P) {
        TPoint3D rayPos;
        TPoint3D rayDir;
        gl()->RayAt(P, rayPos, rayDir);
        return rayDir.Y < 0;
    };
    const QPoint from = screenOf(anchorOf(*ornament));
    ASSERT_TRUE(gl()->rect().contains(from));
    ASSERT_TRUE(rises(from));
    const float before = ahead(anchorOf(*ornament));

    // Copied, pasted with the pointer aside, then moved in jumps wider than the copy.
    const QPoint start = from + QPoint(120, 0);
    moveTo(start);
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(editor().State.IsPasting);
    ASSERT_EQ(project().Ornaments().size(), 2u);
    TOrnament& copy = *project().Ornaments().back();
    const QPoint shownAtStart = screenOf(anchorOf(copy));
    QPoint p = start;
    for (const QPoint& jump : {QPoint(-240, -40), QPoint(200, -40), QPoint(-200, -40)}) {
        p += jump;
        ASSERT_TRUE(gl()->rect().contains(p)) << p.x() << "," << p.y();
        ASSERT_TRUE(rises(p));
        moveTo(p);
        const QPoint shown = screenOf(anchorOf(copy));
        EXPECT_LE((shown - shownAtStart - (p - start)).manhattanLength(),
                  3 + (p - start).manhattanLength() / 20)
            << "at " << p.x() << "," << p.y() << " shown at " << shown.x() << "," << shown.y();
    }
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();
    ASSERT_FALSE(editor().State.IsPasting);
    EXPECT_GT(ahead(copy.Position() + anchor), before * 0.5f);

    // The cabinet from the model menu, clicked above the horizon, then below it.
    const QPoint high(gl()->width() / 2, 12);
    const QPoint low(gl()->width() / 2, gl()->height() - 12);
    ASSERT_TRUE(rises(high));
    ASSERT_FALSE(rises(low));
    for (const bool magnetic : {true, false}) {
        SCOPED_TRACE(magnetic ? "magnetic" : "not magnetic");
        if (editor().Moving.Magnetic() != magnetic) {
            QTest::mouseClick(child<QToolButton>("MagneticObjectsB"), Qt::LeftButton);
        }
        const size_t cabinets = project().Cabinets().size();
        armCabinet();
        clickAt(high);
        EXPECT_EQ(project().Cabinets().size(), cabinets);
        // The floor's point under the pointer below the horizon.
        TPoint3D rayPos;
        TPoint3D rayDir;
        gl()->RayAt(low, rayPos, rayDir);
        const TPoint3D floor = rayPos + rayDir * (-rayPos.Y / rayDir.Y);
        clickAt(low);
        ASSERT_EQ(project().Cabinets().size(), cabinets + 1);
        const TPoint3D origin = project().Cabinets().back()->Position() + originOfModel();
        EXPECT_LT(origin.Distance(floor), 0.01f);
        EXPECT_GT(ahead(origin), 0.0f);
        QTest::keyClick(gl(), Qt::Key_Escape);
    }
}

// With magnetic snapping off, a Shift-drag in the 3D view moves the object over a sphere about the
// camera. A press on an ornament that was not selected brings the tracking camera to it first; the
// drag then keeps the ornament at its distance from the camera as the pointer starts to move.
TEST_F(PlacementWindow, AShiftDragThatMovesTheTrackingCameraKeepsTheObjectsDistance) {
    installSample("Ornaments/Truss Block.ornament");
    ASSERT_TRUE(start());
    QTest::keyClick(main(), Qt::Key_F1);
    QTest::keyClick(gl(), Qt::Key_M);
    ASSERT_FALSE(editor().Moving.Magnetic());
    const auto add = [&](const TPoint3D& At) {
        return editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                                    .ModelName = "Truss Block",
                                                                    .Position = At,
                                                                    .Layer = editor().Layers.SelectedLayer,
                                                                    .Width = 1,
                                                                    .Depth = 1,
                                                                    .Height = 2});
    };
    TOrnament* first = add({0, -3, -12});
    TOrnament* second = add({2, -3, 16});
    ASSERT_TRUE(first != nullptr && second != nullptr);
    const TPoint3D anchor = first->Model()->OriginCenter();
    const auto anchorOf = [&](const TOrnament& O) { return O.GraphicalObject->AbsolutePosition() + anchor; };
    clickAt(screenOf(anchorOf(*first)));
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{first});
    const QPoint from = screenOf(anchorOf(*second));
    ASSERT_TRUE(gl()->rect().contains(from));
    const std::vector<float> before = camera();
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{second});
    ASSERT_NE(camera(), before) << "the camera did not follow the selection";
    const auto distance = [&] {
        const TCamera* c = editor().Scene.Viewport3D1->Camera();
        return anchorOf(*second).Distance(c->AbsolutePosition());
    };
    const float pressed = distance();
    for (const QPoint& step : {QPoint(3, 2), QPoint(8, 5)}) {
        QMouseEvent ev(QEvent::MouseMove, from + step, gl()->mapToGlobal(from + step), Qt::NoButton,
                       Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(gl(), &ev);
        QCoreApplication::processEvents();
        EXPECT_NEAR(distance(), pressed, 0.01f * pressed);
    }
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, from + QPoint(8, 5));
}

// Eight cabinets placed click by click across a pitch of 100 m, as a new program starts (magnetic
// snapping on, the camera tracking the selection), in the top view and the 3D view, under the locale of
// the test's parameter: each lands where its click points in the view the user saw when pressing, and its
// row shows that place in the user's notation. The view holds still while they are placed (it centred
// on each new cabinet, so that eight clicks meant from X -42 to 42 m placed cabinets from 24.8 to 398.5
// m), and follows the selection, the last cabinet, once Esc ends the placing.
class PlacingAcrossAPitch : public PlacementWindow, public ::testing::WithParamInterface<const char*> {
protected:
    testing::ScopedWindowLocale locale_{GetParam()};
};

TEST_P(PlacingAcrossAPitch, EachClickPlacesWhereItPointsInTheViewSeenAndTheViewFollowsAfterwards) {
    installSample("Cabinets/SP12.cabinet");
    ASSERT_TRUE(start());
    ASSERT_TRUE(editor().Views.CameraOnSelectionB.Checked());
    TMappingZone* pitch =
        editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Pitch",
                                                            .Position = {-50, 0, 0},
                                                            .Width = 100,
                                                            .Depth = 60,
                                                            .Height = 0.1f,
                                                            .Type = TSurfaceType::qzaRectangle,
                                                            .Layer = editor().Layers.SelectedLayer});
    ASSERT_NE(pitch, nullptr);
    TControl3D* solid = TZoneKind::ZoneSolid(*pitch);
    const TBoundingBox box = editor().Kinds.KindOf(pitch)->Bounds(*pitch);
    const TPoint3D centre = box.Center();
    for (const Qt::Key view : {Qt::Key_F3, Qt::Key_F1}) {
        SCOPED_TRACE(view == Qt::Key_F3 ? "top view" : "3D view");
        // Each view's cabinets on a line of their own across the pitch.
        const float line = centre.Z + (view == Qt::Key_F3 ? -10.0f : 10.0f);
        QTest::keyClick(main(), view);
        editor().Views.ZoomSpinBox.SetValue(view == Qt::Key_F3 ? -140 : -160);
        QCoreApplication::processEvents();
        armCabinet();
        // The points meant, from one side of the pitch to the other, and where their pixels' rays meet
        // the pitch in the view as it stands before the first click.
        std::vector<QPoint> clicks;
        std::vector<TPoint3D> meant;
        for (int i = 0; i < 8; ++i) {
            TPoint3D aim;
            ASSERT_TRUE(solid->RayCastIntersectAbsolute({-42.0f + 12.0f * static_cast<float>(i), -100, line},
                                                        {0, 1, 0}, aim));
            const QPoint at = screenOf(aim);
            ASSERT_TRUE(gl()->rect().contains(at)) << i;
            TPoint3D rayPos, rayDir, onPitch;
            gl()->RayAt(at, rayPos, rayDir);
            ASSERT_TRUE(solid->RayCastIntersectAbsolute(rayPos, rayDir, onPitch)) << i;
            clicks.push_back(at);
            meant.push_back(onPitch);
        }
        // Clicked from the farthest point to the nearest: no click's ray passes over a cabinet placed
        // before it, which magnetic snapping would stack the next one against.
        std::vector<size_t> order(clicks.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return eyeDistance(meant[a]) > eyeDistance(meant[b]); });
        std::vector<QPoint> sortedClicks;
        std::vector<TPoint3D> sortedMeant;
        for (const size_t k : order) {
            sortedClicks.push_back(clicks[k]);
            sortedMeant.push_back(meant[k]);
        }
        clicks = sortedClicks;
        meant = sortedMeant;
        const std::vector<float> before = camera();
        const size_t first = project().Cabinets().size();
        for (const QPoint& at : clicks) {
            clickAt(at);
        }
        ASSERT_EQ(project().Cabinets().size(), first + clicks.size());
        EXPECT_EQ(camera(), before) << "the view moved while cabinets were placed";
        const TPoint3D origin = originOfModel();
        for (size_t i = 0; i < clicks.size(); ++i) {
            const TCabinet& c = *project().Cabinets()[first + i];
            const TPoint3D placed = c.Position() + origin;
            EXPECT_NEAR(placed.X, meant[i].X, 1e-3) << i;
            EXPECT_NEAR(placed.Z, meant[i].Z, 1e-3) << i;
            // The row shows the place in the user's notation.
            auto* row = dynamic_cast<QWidget*>(PanelOf<IObjectPanel>(c));
            ASSERT_NE(row, nullptr);
            auto* x = row->findChild<QLineEdit*>(QStringLiteral("XCabBox"));
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(x->text(), QLocale().toString(static_cast<double>(c.Position().X), 'f', 3)) << i;
        }
        // The placing ends: the view turns about the selection, the last cabinet, now in its middle.
        QTest::keyClick(gl(), Qt::Key_Escape);
        ASSERT_FALSE(editor().Adding.IsPlacing<TCabinetKind>());
        const QPoint shown = screenOf(project().Cabinets().back()->GraphicalObject->AbsolutePosition());
        EXPECT_LE((shown - QPoint(gl()->width() / 2, gl()->height() / 2)).manhattanLength(), 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PlacingAcrossAPitch, ::testing::Values("C", "fr_FR", "de_DE", "de_CH"),
                         testing::LocaleName);

} // namespace
} // namespace vendrel
