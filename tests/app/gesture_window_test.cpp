// Commands given while a gesture places copies: a paste whose copy follows the pointer, an Alt-drag
// whose copy follows it while the button is held. Every command of every menu, of the tool panel and of
// the keys either ends the gesture first as Esc does, or leaves everything as it was and says why in the
// status line, or goes on beside it; nothing acts on a copy still held at its source's place, and the
// copy, once dropped, lies where the pointer put it.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "acoustics/beam_steering.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "editor/base/main_pages.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/gesture.h"
#include "editor/objects/object_kind.h"
#include "editor/prediction/measure_points.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "files/project_file.h"
#include "panels/layer_list.h"
#include "platform/core/bitmap.h"
#include "platform/core/camera.h"
#include "platform/core/file_dialog.h"
#include "tests/editor/every_kind_project.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::ProgramWindow;

enum class Placing : uint8_t { Paste, AltDrag };

// How the test gives one command, and what it calls it.
struct GivenCommand {
    std::string Name;
    std::function<void()> Give;
};

// A cabinet and a zone in the top view, saved as Hall; the cabinet is copied and its copy placed.
class GestureWindow : public ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSample("Cabinets/SP12.cabinet");
    }

    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    QString status() const { return main()->StatusLabel()->text(); }

    QPoint screenOf(const TPoint3D& p) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    // A pointer move over the view delivered at once, with the buttons and keys held.
    void moveOver(const QPoint& p, Qt::MouseButtons held = Qt::NoButton,
                  Qt::KeyboardModifiers keys = Qt::NoModifier) const {
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, held, keys);
        QCoreApplication::sendEvent(gl(), &move);
        QCoreApplication::processEvents();
    }
    // The point of the floor (the top view's plane) under a pointer position, at a height.
    TPoint3D floorAt(const QPoint& p) const {
        TPoint3D rayPos;
        TPoint3D rayDir;
        gl()->RayAt(p, rayPos, rayDir);
        return rayPos + rayDir * (-rayPos.Y / rayDir.Y);
    }

    bool startWithHall() {
        if (!start()) {
            return false;
        }
        hall = root / "home" / "Hall.V3DPrj";
        TCabinet* cabinet = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
            {.ModelName = "SP12", .Position = {0, -1, 0}, .Layer = editor().Layers.SelectedLayer});
        TMappingZone* zone =
            editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Stalls",
                                                                .Position = {-6, 0, -4},
                                                                .Width = 4,
                                                                .Depth = 3,
                                                                .Height = 0.1f,
                                                                .Type = TSurfaceType::qzaRectangle,
                                                                .Layer = editor().Layers.SelectedLayer});
        return cabinet != nullptr && zone != nullptr && main()->Documents()->SaveProjectFile(hall.string());
    }

    // The scene as the commands find it: Hall as saved (opened again when a command changed it), the
    // top view at a few metres a hundred pixels, the default mouse tool, the project marked modified (so
    // that the save question comes, and is answered Cancel), the cabinet alone selected and copied.
    void prepare() {
        closeStrayWindows();
        const bool asSaved = project().NCabinets() == 1 && project().NMappingZones() == 1 &&
                             project().Cabinets()[0]->Position() == TPoint3D(0, -1, 0) &&
                             !project().Cabinets()[0]->IsLocked() && project().Cabinets()[0]->Active();
        if (!asSaved) {
            ASSERT_TRUE(main()->Documents()->LoadProjectFile(hall.string()));
        }
        ASSERT_EQ(project().NCabinets(), 1);
        editor().Views.DefaultMouseActionExecute();
        editor().Views.TopViewActionExecute();
        editor().Views.ZoomSpinBox.SetValue(-20);
        editProject();
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        QCoreApplication::processEvents();
        source = project().Cabinets()[0].get();
        const QPoint at = screenOf(source->Position());
        moveOver(at);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{source});
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    }

    // The copy made and drawn under the pointer, away from its source.
    void begin(Placing how) {
        const QPoint from = screenOf(source->Position());
        held = screenOf(source->Position() + TPoint3D(3, 0, 2));
        if (how == Placing::Paste) {
            moveOver(from);
            QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
            moveOver(held);
            ASSERT_TRUE(editor().State.IsPasting);
        } else {
            QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, from);
            moveOver(from + QPoint(dragDistance(), 0), Qt::LeftButton, Qt::AltModifier);
            moveOver(held, Qt::LeftButton, Qt::AltModifier);
            ASSERT_TRUE(editor().Duplication.AltDragUnderWay());
        }
        ASSERT_EQ(project().NCabinets(), 2);
        copy = project().Cabinets()[1].get();
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{copy});
    }
    static int dragDistance() { return QApplication::startDragDistance() + 2; }
    // The centre of an object's bounds (scene coordinates).
    TPoint3D kindBoundsCentre(const TQzControl3D& O) const {
        return editor().Kinds.KindOf(&O)->Bounds(O).Center();
    }
    // The camera no longer follows what is selected: its tool button is let up.
    void cameraStays() {
        for (QToolButton* b : main()->findChildren<QToolButton*>()) {
            if (b->text() == QStringLiteral("Camera tracks selected objects") && b->isVisible() &&
                b->isChecked()) {
                QTest::mouseClick(b, Qt::LeftButton);
            }
        }
        ASSERT_FALSE(editor().Views.CameraOnSelectionB.Checked());
    }
    bool underWay(Placing how) const {
        return how == Placing::Paste ? editor().State.IsPasting : editor().Duplication.AltDragUnderWay();
    }
    // Drops the copy at a point as the user does: a click, or the release of the held button.
    void drop(Placing how, const QPoint& at) {
        if (how == Placing::Paste) {
            moveOver(at);
            QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            moveOver(at, Qt::LeftButton, Qt::AltModifier);
            QTest::mouseRelease(gl(), Qt::LeftButton, Qt::AltModifier, at);
        }
        QCoreApplication::processEvents();
    }

    // Windows a command left open (the About window, a menu) are closed; a modal dialog shown while a
    // command runs is rejected, so a step that waits on it cannot hold the test.
    void closeStrayWindows() {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            QCoreApplication::processEvents();
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != main() && w->isVisible() && w->isWindow() && qobject_cast<QMenu*>(w) == nullptr &&
                w->windowType() != Qt::ToolTip) {
                w->close();
            }
        }
        QCoreApplication::processEvents();
    }
    void rejectModalDialogs(bool On) {
        if (!On) {
            delete dialogWatch;
            dialogWatch = nullptr;
            return;
        }
        dialogWatch = new QTimer(main());
        dialogWatch->setInterval(20);
        QObject::connect(dialogWatch, &QTimer::timeout, dialogWatch, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && qobject_cast<QMessageBox*>(dialog) == nullptr && dialog->isVisible()) {
                dialog->reject();
            }
        });
        dialogWatch->start();
    }

    // Every command of the menu bar's menu Title, given as Placing allows: a click on the item while a
    // paste follows the pointer, the menu's keys while an Alt-drag holds the mouse button.
    std::vector<GivenCommand> menuCommands(const QString& Title, Placing how) {
        QAction* title = nullptr;
        for (QAction* a : main()->menuBar()->actions()) {
            title = a->text() == Title ? a : title;
        }
        EXPECT_NE(title, nullptr) << Title.toStdString();
        std::vector<GivenCommand> commands;
        if (title == nullptr) {
            return commands;
        }
        // While an Alt-drag's button holds the copies the menu's key opens no menu (a menu would take the
        // pointer and the release that drops the copies): the key waits and says why.
        if (how == Placing::AltDrag) {
            commands.push_back({"Alt+" + Title.toStdString(), [this, Title] {
                                    menuByKeys(Title, {});
                                    QCoreApplication::processEvents();
                                    EXPECT_EQ(QApplication::activePopupWidget(), nullptr)
                                        << Title.toStdString() << " opened during an Alt-drag";
                                }});
            return commands;
        }
        std::function<void(QMenu*, std::vector<QString>)> walk = [&](QMenu* menu, std::vector<QString> path) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || a->text().isEmpty()) {
                    continue;
                }
                std::vector<QString> to = path;
                to.push_back(a->text());
                if (a->menu() != nullptr) {
                    walk(a->menu(), to);
                    continue;
                }
                std::string name = Title.toStdString();
                for (const QString& step : to) {
                    name += " > " + step.toStdString();
                }
                const QPointer<QAction> item(a);
                commands.push_back({name, [this, Title, to, how, item] {
                                        // A disabled item is not given: a click on it does nothing.
                                        if (item.isNull() || !item->isEnabled()) {
                                            return;
                                        }
                                        if (how == Placing::Paste) {
                                            clickMainMenu(Title, to);
                                        } else {
                                            menuByKeys(Title, to);
                                        }
                                    }});
            }
        };
        walk(title->menu(), {});
        return commands;
    }

    // The menu opened by its Alt key, each step of the path made the current item and entered (Right
    // opens a submenu, Return runs the item).
    void menuByKeys(const QString& Title, const std::vector<QString>& Path) {
        const int amp = Title.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << Title.toStdString();
        const QChar letter = Title.at(amp + 1).toUpper();
        QTest::keyClick(main(), static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
        for (size_t i = 0; i < Path.size(); ++i) {
            QMenu* menu = nullptr;
            ASSERT_TRUE(testing::ProcessEventsUntil(
                [&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu != nullptr && menu->isVisible();
                },
                10000))
                << Title.toStdString();
            QAction* item = nullptr;
            for (QAction* a : menu->actions()) {
                item = a->text() == Path[i] ? a : item;
            }
            ASSERT_NE(item, nullptr) << Path[i].toStdString();
            if (!item->isEnabled()) {
                return; // the keys pass over a disabled item: nothing to run
            }
            menu->setActiveAction(item);
            if (i + 1 < Path.size()) {
                QTest::keyClick(menu, Qt::Key_Right);
                ASSERT_TRUE(testing::ProcessEventsUntil(
                    [&] { return QApplication::activePopupWidget() == item->menu(); }, 10000));
            } else {
                QTest::keyClick(menu, Qt::Key_Return);
            }
        }
        QCoreApplication::processEvents();
    }

    // The buttons of the tool panel beside the view and the Render button of the level bar.
    std::vector<GivenCommand> toolCommands() {
        std::vector<GivenCommand> commands;
        for (QToolButton* b : main()->PanelViewTools()->findChildren<QToolButton*>()) {
            if (!b->isVisible() || b->text().isEmpty()) {
                continue;
            }
            const QPointer<QToolButton> button(b);
            commands.push_back({"tool " + b->text().toStdString(), [button] {
                                    if (button != nullptr && button->isVisible()) {
                                        QTest::mouseClick(button, Qt::LeftButton);
                                    }
                                }});
        }
        QToolButton* render = main()->MapBar()->RenderB();
        commands.push_back({"the Render button", [render] { QTest::mouseClick(render, Qt::LeftButton); }});
        return commands;
    }

    // The main window's keys over the view: the plain letters, Delete and an arrow.
    std::vector<GivenCommand> keyCommands() {
        std::vector<GivenCommand> commands;
        for (const char letter : std::string("RCLMFIOSEDY")) {
            commands.push_back({std::string("the key ") + letter,
                                [this, letter] { QTest::keyClick(gl(), static_cast<Qt::Key>(letter)); }});
        }
        commands.push_back({"the key Delete", [this] { QTest::keyClick(gl(), Qt::Key_Delete); }});
        commands.push_back({"the key Left", [this] { QTest::keyClick(gl(), Qt::Key_Left); }});
        return commands;
    }

    // Gives the command during the gesture and checks what follows.
    void giveDuring(Placing how, const GivenCommand& c) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(prepare());
        ASSERT_NO_FATAL_FAILURE(begin(how));
        const TPoint3D sourceAt = source->Position();
        const TPoint3D copyAt = copy->Position();
        const int zones = project().NMappingZones();

        // A question the command asks is answered Cancel; a file dialog is cancelled.
        boxes.answers = {TModalResult::mrCancel, TModalResult::mrCancel, TModalResult::mrCancel};
        RecordingFileDialog files;
        const TScopedFileDialogService cancelled(&files);
        rejectModalDialogs(true);
        c.Give();
        QCoreApplication::processEvents();
        rejectModalDialogs(false);
        boxes.answers.clear();
        closeStrayWindows();

        const std::string ends = how == Placing::Paste
                                     ? ": click drops the pasted objects, Esc takes them back."
                                     : ": release the mouse button to drop the copies first.";
        if (underWay(how)) {
            // Waited for or gone on beside: the copy and its source are as they were, the copy alone
            // selected; a word in the status line is the reason for waiting.
            ASSERT_EQ(project().NCabinets(), 2) << "objects made or removed under the gesture";
            EXPECT_EQ(project().NMappingZones(), zones);
            ASSERT_EQ(project().Cabinets()[1].get(), copy);
            EXPECT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{copy})
                << "the selection changed under the gesture";
            EXPECT_EQ(source->Position(), sourceAt);
            EXPECT_EQ(copy->Position(), copyAt) << "the held copy was changed";
            EXPECT_FALSE(copy->IsLocked());
            // What the status line says of the copies is why the command waits, in full.
            const std::string now = status().toStdString();
            const bool waited =
                now.size() > ends.size() && now.compare(now.size() - ends.size(), ends.size(), ends) == 0;
            if (now.find("pasted objects") != std::string::npos ||
                now.find("the copies") != std::string::npos) {
                EXPECT_TRUE(now.size() > ends.size() &&
                            now.compare(now.size() - ends.size(), ends.size(), ends) == 0)
                    << now;
                // Whole in the status line of the first start's window.
                const QLabel* line = main()->StatusLabel();
                EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width())
                    << now << " at a window " << main()->width() << " wide";
            }
            // Dropped where the pointer is now, the copy lies there and no longer at its source.
            const QPoint to = screenOf(sourceAt + TPoint3D(-4, 0, 3));
            drop(how, to);
            ASSERT_FALSE(underWay(how));
            ASSERT_EQ(project().NCabinets(), 2);
            if (waited) {
                // The reason goes, and the status line sums up the selection again: the dropped copy.
                EXPECT_EQ(status().toStdString(), "1 Objects Selected, 1 Cabinets");
            }
            EXPECT_GT(copy->Position().Distance(sourceAt), 1.0f) << "the copy was left inside its source";
            if (project().ViewType() == TViewType::qzaTopView) {
                const TPoint3D floor = floorAt(to);
                EXPECT_NEAR(copy->Position().X, floor.X, 0.05f);
                EXPECT_NEAR(copy->Position().Z, floor.Z, 0.05f);
            }
        }
        // Ended first, or dropped: nothing holds calculations or copies any more, and the status line no
        // longer says that something waits.
        EXPECT_FALSE(editor().State.IsPasting);
        EXPECT_FALSE(editor().Duplication.AltDragUnderWay());
        EXPECT_FALSE(editor().State.IsPasting);
        EXPECT_TRUE(project().AllowRendering());
        EXPECT_FALSE(project().DontSumAllMaps());
        EXPECT_TRUE(project().CalcHitPointEnabled());
        const std::string now = status().toStdString();
        EXPECT_EQ(now.find(ends), std::string::npos) << now;
        const auto& cabinets = project().Cabinets();
        for (size_t i = 0; i < cabinets.size(); ++i) {
            for (size_t k = i + 1; k < cabinets.size(); ++k) {
                EXPECT_GT(cabinets[i]->Position().Distance(cabinets[k]->Position()), 0.01f)
                    << "a copy lies inside its source";
            }
        }
        if (how == Placing::AltDrag) {
            QTestPrivate::qtestMouseButtons = Qt::NoButton;
        }
    }

    fs::path hall;
    TCabinet* source = nullptr;
    TCabinet* copy = nullptr;
    QPoint held;
    QTimer* dialogWatch = nullptr;
};

// File > New and File > Open during a paste, their question about the project answered No: the paste is
// taken back before the question, and nothing of it is left over the project that follows. A zone added
// then stays where it is added while the pointer moves, the wheel zooms, and Render does not say that it
// waits for pasted objects.
TEST_F(GestureWindow, ANewOrAnOpenAnsweredNoDuringAPasteLeavesNoPasteBehind) {
    ASSERT_TRUE(startWithHall());
    RecordingFileDialog files;
    const TScopedFileDialogService answered(&files);
    for (const char* command : {"NewAction", "OpenAction"}) {
        SCOPED_TRACE(command);
        ASSERT_NO_FATAL_FAILURE(prepare());
        ASSERT_NO_FATAL_FAILURE(begin(Placing::Paste));
        boxes.shown.clear();
        boxes.answers = {TModalResult::mrNo};
        files.answers = {hall.string()};
        QAction* item = main()->findChild<QAction*>(QString::fromLatin1(command));
        ASSERT_NE(item, nullptr);
        clickMainMenu(QStringLiteral("&File"), {item->text()});
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Do you want to Save the current project?");
        EXPECT_FALSE(editor().State.IsPasting);
        EXPECT_TRUE(project().AllowRendering());
        EXPECT_FALSE(project().DontSumAllMaps());
        EXPECT_FALSE(editor().State.DisableOnChange);
        const int cabinets = std::string(command) == "NewAction" ? 0 : 1;
        EXPECT_EQ(project().NCabinets(), cabinets);
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));

        // A zone added by the venue page's button stays where it was made while the pointer moves.
        main()->MainTabControl()->setCurrentWidget(
            main()->findChild<QWidget*>(QStringLiteral("VenueAndZonesTabItem")));
        const int zones = project().NMappingZones();
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")),
                          Qt::LeftButton);
        ASSERT_EQ(project().NMappingZones(), zones + 1);
        const TMappingZone& added = *project().MappingZones().back();
        const TPoint3D drawn = added.GraphicalObject->AbsolutePosition();
        moveOver(QPoint(gl()->width() / 3, gl()->height() / 3));
        moveOver(QPoint(gl()->width() / 2 + 50, gl()->height() / 2 + 40));
        EXPECT_EQ(added.GraphicalObject->AbsolutePosition(), drawn) << "the new zone follows the pointer";

        // The wheel over the view zooms.
        const double zoom = editor().Views.ZoomOut();
        const QPointF over(gl()->width() / 2.0, gl()->height() / 2.0);
        QWheelEvent wheel(over, gl()->mapToGlobal(over), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(gl(), &wheel);
        EXPECT_NE(editor().Views.ZoomOut(), zoom) << "the wheel did not zoom";

        // Render is no longer held by pasted objects.
        QTest::keyClick(gl(), Qt::Key_R);
        EXPECT_EQ(status().indexOf(QStringLiteral("pasted objects")), -1) << status().toStdString();
    }
}

// A paste in the 3D view lands where a drag of its copy would, its centre under the pointer: with
// magnetic snapping on, onto the zone under the pointer (a cabinet hung high above it is not left hidden
// under it) or onto the floor where the view draws its grid; never below the floor the pointer is on,
// also with magnetic snapping off and the copy's source far beyond that point of the floor, where the
// copy, held at its source's distance from the camera, would otherwise end.
TEST_F(GestureWindow, APasteInTheThreeDViewLandsWhereThePointerIs) {
    installSample("Ornaments/Truss Block.ornament");
    ASSERT_TRUE(start());
    QTest::keyClick(main(), Qt::Key_F1);
    ASSERT_EQ(project().ViewType(), TViewType::qzaThreeDView);
    TMappingZone* zone =
        editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Stalls",
                                                            .Position = {-10, 0, -6},
                                                            .Width = 20,
                                                            .Depth = 12,
                                                            .Height = 0.1f,
                                                            .Type = TSurfaceType::qzaRectangle,
                                                            .Layer = editor().Layers.SelectedLayer});
    TCabinet* cabinet = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {4, -6, 2}, .Layer = editor().Layers.SelectedLayer});
    TOrnament* ornament =
        editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                             .ModelName = "Truss Block",
                                                             .Position = {0, 0, 14},
                                                             .Layer = editor().Layers.SelectedLayer,
                                                             .Width = 1,
                                                             .Depth = 1,
                                                             .Height = 2});
    ASSERT_TRUE(zone != nullptr && cabinet != nullptr && ornament != nullptr);
    // The camera stays where it is put: everything framed by F, seen from further back and from above.
    ASSERT_NO_FATAL_FAILURE(cameraStays());
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(gl(), Qt::Key_F);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(gl(), Qt::Key_O);
    }
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(gl(), Qt::Key_Down);
    }
    QCoreApplication::processEvents();
    // The zone's face, 0.1 m above the floor.
    const float face = -0.1f;
    const TGrid3D& grid = *editor().Scene.Grid3DHoriz;
    const auto onTheGrid = [&](const TPoint3D& P) {
        const TPoint3D p = grid.AbsoluteToLocal3D(P);
        return std::fabs(p.X) < grid.Width() / 2 && std::fabs(p.Y) < grid.Height() / 2;
    };
    // The point a drag puts on its target: a cabinet's model origin, an ornament's.
    const auto anchorOf = [&](TQzControl3D& O) {
        TObjectKind* kind = editor().Kinds.KindOf(&O);
        return kind->DrawnObject(O)->Position() + kind->DragAnchor(O);
    };

    const struct {
        const char* Name;
        TQzControl3D* Source;
        bool Magnetic;
        TPoint3D Pointed; // the point of the scene the pointer is put on
        bool OnTheZone;
    } cases[] = {
        {"a cabinet hung high, over the zone", cabinet, true, {-4, -0.1f, -6}, true},
        {"an ornament, onto the floor's grid beside the zone", ornament, true, {-14, 0, 4}, false},
        {"an ornament far behind, magnetic snapping off, onto the floor's grid",
         ornament,
         false,
         {12, 0, -4},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (editor().Moving.Magnetic() != c.Magnetic) {
            QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("MagneticObjectsB")),
                              Qt::LeftButton);
        }
        ASSERT_EQ(editor().Moving.Magnetic(), c.Magnetic);
        const QPoint at = screenOf(c.Pointed);
        ASSERT_TRUE(gl()->rect().contains(at)) << at.x() << "," << at.y();
        ASSERT_TRUE(onTheGrid(floorAt(at)));
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        // Selected alone by a click on it (after one on the view's empty corner), copied, pasted with the
        // pointer on the point, dropped there.
        moveOver(QPoint(4, 4));
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        const QPoint on = screenOf(anchorOf(*c.Source));
        moveOver(on);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, on);
        QCoreApplication::processEvents();
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{c.Source});
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        moveOver(at);
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(editor().State.IsPasting);
        moveOver(at + QPoint(2, 1));
        moveOver(at);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor().State.IsPasting);
        ASSERT_EQ(editor().Selection.Selected().Count(), 1);
        auto* copy = dynamic_cast<TQzControl3D*>(editor().Selection.Selected().Items(0));
        ASSERT_NE(copy, c.Source);
        const TPoint3D anchor = anchorOf(*copy);
        // Its centre under the pointer, as a paste holds it in every view; its anchor on what the pointer
        // is on (the scene's Y points down).
        EXPECT_LE((screenOf(kindBoundsCentre(*copy)) - at).manhattanLength(), 3);
        if (c.OnTheZone) {
            EXPECT_NEAR(anchor.Y, face, 0.02f) << "not on the zone's face";
        } else {
            EXPECT_NEAR(anchor.Y, 0.0f, 0.02f) << "not on the floor";
        }
    }
}

// What a gesture takes back changes nothing: the copy of a cabinet pasted into the locked active layer
// (it cannot follow the pointer) and taken back at the click, an Alt-drag's copy into that layer taken
// back at the release, and a paste taken back by Esc leave the maps painted on the zone and the Render
// button green, also once the view is changed. The status line names the lock, however far the pointer
// went.
TEST_F(GestureWindow, WhatAGestureTakesBackLeavesTheMapsAndTheRenderButtonAsTheyWere) {
    ASSERT_TRUE(startOnDemandWithAZone());
    TMappingZone& zone = *project().MappingZones()[0];
    TCabinet* cabinet = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {1, 0, 2}, .Layer = editor().Layers.SelectedLayer});
    ASSERT_NE(cabinet, nullptr);
    const TPoint3D spot = TZoneKind::ZoneSolid(zone)->LocalToAbsolute3D({0, 0, 0}) + TPoint3D(-2, 0, 5);
    // The Render button's fill beside its caption is green (#2E7D3E) once the maps are current.
    const auto renderGreen = [this] {
        QCoreApplication::processEvents();
        const QImage picture = main()->MapBar()->RenderB()->grab().toImage();
        const QColor c = picture.pixelColor(picture.width() / 12, picture.height() / 2);
        return c.green() > c.red() + 40 && c.green() > c.blue() + 20;
    };
    // The view shows a level of the palette on the zone.
    const auto mapShown = [&] {
        gl()->update();
        QCoreApplication::processEvents();
        const QImage frame = gl()->grabFramebuffer();
        const QColor c = frame.pixelColor(screenOf(spot) * frame.devicePixelRatio());
        const std::vector<TAlphaColor>& palette = project().MappingColors();
        return std::any_of(palette.begin(), palette.end(), [&c](TAlphaColor p) {
            return std::max({std::abs(c.red() - RedOf(p)), std::abs(c.green() - GreenOf(p)),
                             std::abs(c.blue() - BlueOf(p))}) <= 3;
        });
    };
    // The zone and the cabinet framed (Ctrl+A, F), then the camera stays where it is put.
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(gl(), Qt::Key_F);
    ASSERT_NO_FATAL_FAILURE(cameraStays());
    ASSERT_TRUE(gl()->rect().contains(screenOf(spot)));
    TQzLayer* open = editor().Layers.SelectedLayer;
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return editor().Layers.LayerList.size() == 2; }, 10000));
    TQzLayer* locked = editor().Layers.LayerList[1];
    ASSERT_EQ(editor().Layers.SelectedLayer, locked);
    QTest::mouseClick(main()->LayerListWidget()->TopFrame()->LockButton, Qt::LeftButton);
    ASSERT_TRUE(locked->IsLocked());

    const auto selectCabinet = [&] {
        moveOver(QPoint(4, 4));
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        const QPoint at = screenOf(cabinet->Position());
        moveOver(at);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    };
    const std::string lockedText = "1 Copies taken back: the active layer is locked.";
    const struct {
        const char* Name;
        TQzLayer* Layer;
        std::function<void()> Gesture;
        std::string Says; // empty: the status line tells of no copy taken back
    } cases[] = {
        {"a paste into the locked layer, dropped by a click", locked,
         [&] {
             selectCabinet();
             QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
             QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
             ASSERT_TRUE(editor().State.IsPasting);
             const QPoint to = screenOf(cabinet->Position()) + QPoint(80, 40);
             moveOver(to);
             QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, to);
         },
         lockedText},
        {"an Alt-drag of 53 pixels into the locked layer", locked,
         [&] {
             selectCabinet();
             const QPoint from = screenOf(cabinet->Position());
             QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, from);
             moveOver(from + QPoint(dragDistance(), 0), Qt::LeftButton, Qt::AltModifier);
             moveOver(from + QPoint(53, 0), Qt::LeftButton, Qt::AltModifier);
             ASSERT_EQ(project().NCabinets(), 2);
             QTest::mouseRelease(gl(), Qt::LeftButton, Qt::AltModifier, from + QPoint(53, 0));
         },
         lockedText},
        {"a paste into the open layer, taken back by Esc", open,
         [&] {
             selectCabinet();
             QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
             QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
             ASSERT_TRUE(editor().State.IsPasting);
             moveOver(screenOf(cabinet->Position()) + QPoint(-60, 30));
             QTest::keyClick(gl(), Qt::Key_Escape);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        editor().Layers.ActivateLayer(*c.Layer);
        ASSERT_TRUE(renderAndWait());
        ASSERT_TRUE(renderGreen());
        ASSERT_TRUE(mapShown());
        main()->StatusLabel()->clear();
        ASSERT_NO_FATAL_FAILURE(c.Gesture());
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor().State.IsPasting);
        ASSERT_FALSE(editor().Duplication.AltDragUnderWay());
        EXPECT_EQ(project().NCabinets(), 1);
        if (!c.Says.empty()) {
            EXPECT_EQ(status().toStdString(), c.Says);
        } else {
            EXPECT_EQ(status().indexOf(QStringLiteral("taken back")), -1) << status().toStdString();
        }
        // The maps the copy cleared are summed again from what the cabinets hold.
        QTRY_VERIFY_WITH_TIMEOUT(renderGreen(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(mapShown(), 30000);
        // A view change shows the state of the maps again: they are still those of the project.
        QTest::keyClick(main(), Qt::Key_F2);
        QTest::keyClick(main(), Qt::Key_F3);
        EXPECT_TRUE(renderGreen()) << "after a view change";
    }
}

// A press in the view while a paste's copy follows the pointer drops the copy where it is drawn, whatever
// lies under the pointer: on a measurement point (which is not selected), on the zone, and in empty
// space with the right button (no scene menu opens). The copy alone is selected and lies where it was
// drawn, no longer at its source's place.
TEST_F(GestureWindow, APressAnywhereInTheViewDropsThePastedCopyWhereItIsDrawn) {
    ASSERT_TRUE(startWithHall());
    // A point 3 m up: nearer the top view's camera than the copy held 1 m up, it is what a press meets.
    ASSERT_NE(
        editor().Points.AddNewMeasurePoint(
            {.Position = {4, -3, 3}, .Color = 0, .NextColor = true, .Layer = editor().Layers.SelectedLayer}),
        nullptr);
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(hall.string()));
    const auto centreOf = [this](const TQzControl3D& O) {
        return editor().Kinds.KindOf(&O)->Bounds(O).Center();
    };
    const struct {
        const char* Name;
        std::function<TPoint3D()> On;
        Qt::MouseButton Button;
    } cases[] = {
        {"a measurement point", [&] { return centreOf(*project().Mics()[0]); }, Qt::LeftButton},
        {"the zone", [&] { return centreOf(*project().MappingZones()[0]); }, Qt::LeftButton},
        {"empty space, with the right button", [] { return TPoint3D(2, 0, 4); }, Qt::RightButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(prepare());
        ASSERT_NO_FATAL_FAILURE(begin(Placing::Paste));
        const QPoint at = screenOf(c.On());
        ASSERT_TRUE(gl()->rect().contains(at));
        moveOver(at);
        QTest::mouseClick(gl(), c.Button, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        closeStrayWindows();
        ASSERT_FALSE(editor().State.IsPasting);
        ASSERT_EQ(project().NCabinets(), 2);
        EXPECT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{copy});
        EXPECT_EQ(status().toStdString(), "1 Objects Selected, 1 Cabinets");
        const TPoint3D floor = floorAt(at);
        EXPECT_NEAR(copy->Position().X, floor.X, 0.05f) << "the copy is not where it was drawn";
        EXPECT_NEAR(copy->Position().Z, floor.Z, 0.05f) << "the copy is not where it was drawn";
        EXPECT_FALSE(project().Mics()[0]->IsObjectSelected());
    }
}

// With magnetic snapping on, a cabinet standing on the floor and pasted in the top view onto the zone
// lands on the zone, as its copy dragged there with Shift does: the copy's panel reads the same height
// after the paste and after the drag, above the floor, not the source's height inside the zone.
TEST_F(GestureWindow, APasteInThePlanLandsOnTheZoneAsADragOfTheCopyDoes) {
    ASSERT_TRUE(start());
    TQzLayer* layer = editor().Layers.SelectedLayer;
    TCabinet* source = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {3, 0, 2}, .Layer = layer});
    TMappingZone* zone =
        editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Riser",
                                                            .Position = {-6, 0, -4},
                                                            .Width = 4,
                                                            .Depth = 3,
                                                            .Height = 0.5f,
                                                            .Type = TSurfaceType::qzaRectangle,
                                                            .Layer = layer});
    ASSERT_TRUE(source != nullptr && zone != nullptr);
    editor().Moving.SetMagnetic(true);
    editor().Views.DefaultMouseActionExecute();
    editor().Views.TopViewActionExecute();
    editor().Views.ZoomSpinBox.SetValue(-20);
    ASSERT_NO_FATAL_FAILURE(cameraStays());
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    const QPoint from = screenOf(source->Position());
    moveOver(from);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, from);
    QCoreApplication::processEvents();
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{source});
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(editor().State.IsPasting);
    const QPoint onZone = screenOf(kindBoundsCentre(*zone));
    moveOver(onZone + QPoint(10, 0));
    moveOver(onZone);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, onZone);
    QCoreApplication::processEvents();
    ASSERT_FALSE(editor().State.IsPasting);
    ASSERT_EQ(project().NCabinets(), 2);
    TCabinet* copy = project().Cabinets()[1].get();
    auto* panel = dynamic_cast<QWidget*>(PanelOf<IObjectPanel>(*copy));
    ASSERT_NE(panel, nullptr);
    auto* height = panel->findChild<QLineEdit*>(QStringLiteral("YCabBox"));
    ASSERT_NE(height, nullptr);
    const double pasted = height->text().replace(',', '.').toDouble();
    EXPECT_GT(pasted, 0.4) << "the pasted copy stands inside the zone: " << height->text().toStdString();

    // The copy dragged with Shift a little further over the zone keeps that height.
    const QPoint at = screenOf(copy->Position());
    const QPoint to = at + QPoint(dragDistance() + 6, 4);
    moveOver(at);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, at);
    moveOver(at + QPoint(dragDistance(), 0), Qt::LeftButton, Qt::ShiftModifier);
    moveOver(to, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, to);
    QCoreApplication::processEvents();
    ASSERT_NE(screenOf(copy->Position()), at) << "the drag did not move the copy";
    EXPECT_NEAR(height->text().replace(',', '.').toDouble(), pasted, 0.0015) << height->text().toStdString();
}

// An insertion and copies being placed are never pending together. Ctrl+V while a measurement point
// waits for its click ends the insertion, and the click drops the copy where it is drawn and places no
// point; an Alt-drag begun while the point waits ends it too. Clicks afterwards place nothing: one on
// the floor, and one on the zone, which selects it.
TEST_F(GestureWindow, CopiesBeingPlacedEndAWaitingInsertionFirst) {
    ASSERT_TRUE(startWithHall());
    for (const Placing how : {Placing::Paste, Placing::AltDrag}) {
        SCOPED_TRACE(how == Placing::Paste ? "Ctrl+V" : "an Alt-drag");
        ASSERT_NO_FATAL_FAILURE(prepare());
        TMappingZone* zone = project().MappingZones()[0].get();
        const QPoint from = screenOf(source->Position());
        const QPoint to = screenOf(source->Position() + TPoint3D(3, 0, 2));
        const QPoint floor = screenOf(source->Position() + TPoint3D(4, 0, -3));
        const QPoint onZone = screenOf(editor().Kinds.KindOf(zone)->Bounds(*zone).Center());
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddMicButton")), Qt::LeftButton);
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        moveOver(screenOf(source->Position() + TPoint3D(-3, 0, 4)));

        if (how == Placing::Paste) {
            QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
            ASSERT_TRUE(editor().State.IsPasting);
        } else {
            moveOver(from);
            QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, from);
            moveOver(from + QPoint(dragDistance(), 0), Qt::LeftButton, Qt::AltModifier);
            ASSERT_TRUE(editor().Duplication.AltDragUnderWay());
        }
        drop(how, to);
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        ASSERT_FALSE(underWay(how));
        ASSERT_EQ(project().NCabinets(), 2);
        copy = project().Cabinets()[1].get();
        EXPECT_NEAR(copy->Position().X, floorAt(to).X, 0.05f);
        EXPECT_NEAR(copy->Position().Z, floorAt(to).Z, 0.05f);
        EXPECT_EQ(project().NMics(), 0) << "the drop placed a point";

        for (const QPoint& at : {floor, onZone}) {
            moveOver(at);
            QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(project().NMics(), 0) << "a click placed a point";
        EXPECT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{zone});
    }
}

// Esc ends what is under way wherever the keys stand: with the band's list or its centre frequencies in
// the menu bar's corner focused (the program hands the keys to the frequencies after each band choice),
// Esc ends the placing of measurement points, whose status line says "Esc to finish", and takes a pasted
// copy back; the keys stay in the list.
TEST_F(GestureWindow, EscEndsWhatIsUnderWayWhileAListInTheMenuBarHasTheKeys) {
    ASSERT_TRUE(startWithHall());
    QWidget* corner = main()->menuBar()->cornerWidget();
    ASSERT_NE(corner, nullptr);
    auto* bands = corner->findChild<QComboBox*>(QStringLiteral("FreqBandsCombo"));
    auto* freqs = corner->findChild<QComboBox*>(QStringLiteral("FreqsCombo"));
    ASSERT_TRUE(bands != nullptr && freqs != nullptr);
    struct Keys {
        const char* Name;
        QComboBox* List;
        std::function<void()> Give;
    };
    const std::vector<Keys> lists = {
        {"the centre frequencies, after a band chosen by clicks", freqs,
         [bands] { testing::ChooseComboItem(bands, QStringLiteral("1/3 Octave")); }},
        {"the band list, opened and closed again with Esc", bands,
         [bands] {
             QTest::mouseClick(bands, Qt::LeftButton);
             ASSERT_TRUE(testing::ProcessEventsUntil([bands] { return bands->view()->isVisible(); }, 5000));
             QTest::keyClick(bands->view(), Qt::Key_Escape);
             ASSERT_TRUE(testing::ProcessEventsUntil([bands] { return !bands->view()->isVisible(); }, 5000));
         }},
    };
    const auto press = [this](QKeyCombination Keys) {
        QTest::keyClick(main()->windowHandle(), Keys.key(), Keys.keyboardModifiers());
        QCoreApplication::processEvents();
    };
    const auto floor = [this] { return screenOf(source->Position() + TPoint3D(4, 0, -3)); };
    // Begun before the keys go to the list, or after: the lists wait while copies are being placed, and
    // the keys go on to the pasted copy there.
    struct UnderWay {
        const char* Name;
        bool KeysFirst;
        std::function<void()> Begin;
        std::function<void()> CheckEnded;
    };
    const std::vector<UnderWay> ways = {
        {"measurement points waiting to be placed", false,
         [this] {
             main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
             QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddMicButton")),
                               Qt::LeftButton);
             ASSERT_TRUE(status().contains(QStringLiteral("Esc to finish"))) << status().toStdString();
         },
         [&] {
             EXPECT_FALSE(status().contains(QStringLiteral("Esc to finish"))) << status().toStdString();
             moveOver(floor());
             QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, floor());
             EXPECT_EQ(project().NMics(), 0) << "a click placed a point";
         }},
        {"a pasted copy following the pointer", true,
         [&] {
             moveOver(screenOf(source->Position()));
             press(Qt::ControlModifier | Qt::Key_V);
             moveOver(floor());
             ASSERT_TRUE(editor().State.IsPasting);
         },
         [this] {
             EXPECT_FALSE(editor().State.IsPasting);
             EXPECT_EQ(project().NCabinets(), 1);
         }},
    };
    for (const Keys& keys : lists) {
        for (const UnderWay& way : ways) {
            SCOPED_TRACE(std::string(keys.Name) + ", " + way.Name);
            ASSERT_NO_FATAL_FAILURE(prepare());
            if (way.KeysFirst) {
                ASSERT_NO_FATAL_FAILURE(keys.Give());
                ASSERT_NO_FATAL_FAILURE(way.Begin());
            } else {
                ASSERT_NO_FATAL_FAILURE(way.Begin());
                ASSERT_NO_FATAL_FAILURE(keys.Give());
            }
            ASSERT_TRUE(keys.List->hasFocus());
            press(Qt::Key_Escape);
            EXPECT_TRUE(keys.List->hasFocus());
            way.CheckEnded();
        }
    }
}

// A paste taken back by Esc leaves everything as it was. View changes (the side and the top view) and a
// palette chosen while the copy followed the pointer leave the Render button green, before and after
// Esc, as the maps on the zone are still those of the project; saved just before the paste, the caption
// shows no "*" after Esc and File > New asks nothing.
// While an Alt-drag's button holds the copies no menu opens from the keyboard: a menu would take the
// pointer, and with it the release that drops the copies.
TEST_F(GestureWindow, NoMenuOpensByItsKeyWhileAnAltDragHoldsTheCopies) {
    ASSERT_TRUE(startWithHall());
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(begin(Placing::AltDrag));
    for (const Qt::Key letter : {Qt::Key_E, Qt::Key_F}) {
        editor().PanelSwitching.StatusLabel.SetText("");
        QTest::keyClick(gl(), letter, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr)
            << "Alt+" << QKeySequence(letter).toString().toStdString();
        EXPECT_TRUE(status().endsWith(QString::fromLatin1(TGesture::kAltDragWaits)))
            << status().toStdString();
        closeStrayWindows();
    }
    ASSERT_TRUE(editor().Duplication.AltDragUnderWay());
    const QPoint to = held + QPoint(30, 20);
    drop(Placing::AltDrag, to);
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    EXPECT_FALSE(editor().Duplication.AltDragUnderWay());
    EXPECT_NEAR(copy->Position().X, floorAt(to).X, 0.05f);
    EXPECT_NEAR(copy->Position().Z, floorAt(to).Z, 0.05f);
    // With the copies down the keys open the menus again.
    QTest::keyClick(gl(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(
        testing::ProcessEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    closeStrayWindows();
}

TEST_F(GestureWindow, APasteTakenBackLeavesTheRenderButtonAndTheCaptionAsTheyWere) {
    ASSERT_TRUE(startOnDemandWithAZone());
    TMappingZone& zone = *project().MappingZones()[0];
    TCabinet* cabinet = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {1, 0, 2}, .Layer = editor().Layers.SelectedLayer});
    ASSERT_NE(cabinet, nullptr);
    const TPoint3D spot = TZoneKind::ZoneSolid(zone)->LocalToAbsolute3D({0, 0, 0}) + TPoint3D(-2, 0, 5);
    const auto renderGreen = [this] {
        QCoreApplication::processEvents();
        const QImage picture = main()->MapBar()->RenderB()->grab().toImage();
        const QColor c = picture.pixelColor(picture.width() / 12, picture.height() / 2);
        return c.green() > c.red() + 40 && c.green() > c.blue() + 20;
    };
    const auto mapShown = [&] {
        gl()->update();
        QCoreApplication::processEvents();
        const QImage frame = gl()->grabFramebuffer();
        const QColor c = frame.pixelColor(screenOf(spot) * frame.devicePixelRatio());
        const std::vector<TAlphaColor>& palette = project().MappingColors();
        return std::any_of(palette.begin(), palette.end(), [&c](TAlphaColor p) {
            return std::max({std::abs(c.red() - RedOf(p)), std::abs(c.green() - GreenOf(p)),
                             std::abs(c.blue() - BlueOf(p))}) <= 3;
        });
    };
    const auto captionMarked = [this] { return main()->windowTitle().endsWith(QLatin1Char('*')); };
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(gl(), Qt::Key_F);
    ASSERT_NO_FATAL_FAILURE(cameraStays());
    ASSERT_TRUE(renderAndWait());
    ASSERT_TRUE(renderGreen());
    ASSERT_TRUE(mapShown());
    const QPoint at = screenOf(cabinet->Position());
    moveOver(QPoint(4, 4));
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    moveOver(at);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    // The copy follows the pointer; Esc takes it back.
    const auto pasteAndDo = [&](const std::function<void()>& During) {
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(editor().State.IsPasting);
        moveOver(at + QPoint(-60, 30));
        During();
        ASSERT_TRUE(editor().State.IsPasting);
        moveOver(at + QPoint(-40, 50));
        QTest::keyClick(gl(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor().State.IsPasting);
        ASSERT_EQ(project().NCabinets(), 1);
    };

    ASSERT_NO_FATAL_FAILURE(pasteAndDo([&] {
        QTest::keyClick(main(), Qt::Key_F2);
        QTest::keyClick(main(), Qt::Key_F3);
        EXPECT_TRUE(renderGreen()) << "after a view change during the paste";
        clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Mapping Colors"), QStringLiteral("Fire")});
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        EXPECT_TRUE(renderGreen()) << "after a palette chosen during the paste";
    }));
    EXPECT_TRUE(renderGreen());
    EXPECT_TRUE(mapShown());

    const fs::path saved = root / "home" / "Saved.V3DPrj";
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(saved.string()));
    ASSERT_FALSE(captionMarked()) << main()->windowTitle().toStdString();
    ASSERT_NO_FATAL_FAILURE(pasteAndDo([&] {
        QTest::keyClick(main(), Qt::Key_F2);
        QTest::keyClick(main(), Qt::Key_F3);
    }));
    EXPECT_FALSE(captionMarked()) << main()->windowTitle().toStdString();
    EXPECT_TRUE(renderGreen());
    boxes.shown.clear();
    boxes.answers = {TModalResult::mrCancel};
    clickMainMenu(QStringLiteral("&File"),
                  {main()->findChild<QAction*>(QStringLiteral("NewAction"))->text()});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    EXPECT_EQ(project().NCabinets(), 0) << "New did not clear the project";
}

// The panel of a copy being placed shows where the copy is drawn: while a paste's copy follows the
// pointer (and an Alt-drag's while the button is held) its position fields read the place its drop
// writes, in the unit shown, and follow the pointer; the drop keeps what they read, and the source's
// panel keeps the source's place throughout. A value typed into a field meanwhile is not taken: the
// status line says why, the field shows the copy's place again, and the copy is dropped where it is
// drawn.
TEST_F(GestureWindow, ACopysPanelShowsWhereTheCopyIsDrawnWhileItIsPlaced) {
    installSample("Ornaments/Truss Block.ornament");
    ASSERT_TRUE(startWithHall());
    TQzLayer* layer = editor().Layers.SelectedLayer;
    TCabinet* cabinet = project().Cabinets()[0].get();
    TMappingZone* zone = project().MappingZones()[0].get();
    TOrnament* ornament = editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                                               .ModelName = "Truss Block",
                                                                               .Position = {5, 0, -3},
                                                                               .Layer = layer,
                                                                               .Width = 1,
                                                                               .Depth = 1,
                                                                               .Height = 2});
    TMicPoint* point = editor().Points.AddNewMeasurePoint(
        {.Position = {-3, -1.2f, 4}, .Color = 0, .NextColor = true, .Layer = layer});
    ASSERT_TRUE(ornament != nullptr && point != nullptr);
    editor().Views.DefaultMouseActionExecute();
    editor().Views.TopViewActionExecute();
    editor().Views.ZoomSpinBox.SetValue(-20);
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));

    // The panel's position fields: X, Y (the depth) and Z (the height).
    using Fields = std::array<const char*, 3>;
    const Fields cabinetFields{"XCabBox", "ZCabBox", "YCabBox"};
    const Fields zoneFields{"PosXBegin", "PosZBegin", "PosYBegin"};
    const Fields ornamentFields{"PosX", "PosZ", "PosY"};
    const Fields pointFields{"MicXBox", "MicZBox", "MicYBox"};
    const auto field = [](const TQzControl3D& O, const char* Name) {
        auto* panel = dynamic_cast<QWidget*>(PanelOf<IObjectPanel>(O));
        QLineEdit* edit =
            panel != nullptr ? panel->findChild<QLineEdit*>(QString::fromLatin1(Name)) : nullptr;
        EXPECT_NE(edit, nullptr) << Name;
        return edit;
    };
    const auto shown = [&](const TQzControl3D& O, const Fields& F) {
        std::array<std::string, 3> texts;
        for (size_t i = 0; i < 3; ++i) {
            if (QLineEdit* edit = field(O, F[i])) {
                texts[i] = edit->text().toStdString();
            }
        }
        return texts;
    };
    // A field's number, in either separator.
    const auto number = [](const std::string& Text) {
        return QString::fromStdString(Text).replace(',', '.').toDouble();
    };
    const auto sameNumbers = [&](const std::array<std::string, 3>& A, const std::array<std::string, 3>& B) {
        for (size_t i = 0; i < 3; ++i) {
            if (std::fabs(number(A[i]) - number(B[i])) > 0.0005) {
                return false;
            }
        }
        return true;
    };
    const auto toFeet = [&] {
        QTest::mouseClick(main()->OptionsButton(), Qt::LeftButton);
        QWidget* options = main()->OptionsForm();
        ASSERT_TRUE(testing::ProcessEventsUntil([options] { return options->isVisible(); }, 10000));
        auto* imperial = options->findChild<QRadioButton*>(QStringLiteral("ImperialRadioButton"));
        ASSERT_NE(imperial, nullptr);
        auto* tabs = options->findChild<QTabBar*>();
        for (int k = 0; k < tabs->count() && !imperial->isVisible(); ++k) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
        }
        QTest::mouseClick(imperial, Qt::LeftButton, {}, QPoint(6, imperial->height() / 2));
        options->close();
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        ASSERT_EQ(editor().State.Units.LengthUnitText, "ft");
    };

    const struct {
        const char* Name;
        TQzControl3D* Source;
        Fields Shown;
        Placing How;
        bool Feet;
    } cases[] = {
        {"a cabinet Alt-dragged", cabinet, cabinetFields, Placing::AltDrag, false},
        {"a cabinet pasted", cabinet, cabinetFields, Placing::Paste, false},
        {"a zone pasted", zone, zoneFields, Placing::Paste, false},
        {"an ornament pasted", ornament, ornamentFields, Placing::Paste, false},
        {"a measurement point pasted", point, pointFields, Placing::Paste, false},
        {"a cabinet pasted, in feet", cabinet, cabinetFields, Placing::Paste, true},
    };
    float across = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Feet) {
            ASSERT_NO_FATAL_FAILURE(toFeet());
        }
        // Selected alone by a click on it, copied.
        TObjectKind* kind = editor().Kinds.KindOf(c.Source);
        ASSERT_NE(kind, nullptr);
        const TPoint3D centre = kind->Bounds(*c.Source).Center();
        const QPoint from = screenOf(centre);
        moveOver(from);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, from);
        QCoreApplication::processEvents();
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{c.Source});
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        const std::array<std::string, 3> sourceShows = shown(*c.Source, c.Shown);

        // The copy made and moved by the pointer, to two points, one after the other.
        const QPoint first = screenOf(centre + TPoint3D(3, 0, 2));
        const QPoint second = screenOf(centre + TPoint3D(-2 - across, 0, 3));
        across += 1.5f;
        ASSERT_TRUE(gl()->rect().contains(first) && gl()->rect().contains(second));
        const Qt::MouseButtons held = c.How == Placing::Paste ? Qt::NoButton : Qt::LeftButton;
        const Qt::KeyboardModifiers keys = c.How == Placing::Paste ? Qt::NoModifier : Qt::AltModifier;
        if (c.How == Placing::Paste) {
            QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, from);
            moveOver(from + QPoint(dragDistance(), 0), held, keys);
        }
        moveOver(first, held, keys);
        ASSERT_TRUE(underWay(c.How));
        ASSERT_EQ(editor().Selection.Selected().Count(), 1);
        auto* copy = dynamic_cast<TQzControl3D*>(editor().Selection.Selected().Items(0));
        ASSERT_TRUE(copy != nullptr && copy != c.Source);
        const std::array<std::string, 3> atFirst = shown(*copy, c.Shown);
        EXPECT_NE(atFirst[0], sourceShows[0]) << "the copy's panel shows its source's place";
        EXPECT_NE(atFirst[1], sourceShows[1]) << "the copy's panel shows its source's place";
        moveOver(second, held, keys);
        const std::array<std::string, 3> atSecond = shown(*copy, c.Shown);
        EXPECT_NE(atSecond[0], atFirst[0]) << "the copy's panel does not follow the pointer";
        EXPECT_NE(atSecond[1], atFirst[1]) << "the copy's panel does not follow the pointer";
        EXPECT_EQ(shown(*c.Source, c.Shown), sourceShows);

        if (c.How == Placing::Paste) {
            // A value typed meanwhile waits for the copies.
            QLineEdit* x = field(*copy, c.Shown[0]);
            ASSERT_TRUE(testing::GiveFocus(x));
            x->selectAll();
            QTest::keyClicks(x, QStringLiteral("5"));
            QTest::keyClick(x, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(status().toStdString(),
                      "Not changed: click drops the pasted objects, Esc takes them back.");
            EXPECT_EQ(x->text().toStdString(), atSecond[0]);
            ASSERT_TRUE(underWay(c.How));
        }
        // Dropped there: the panel keeps what it read, the model holds it.
        drop(c.How, second);
        if (c.How == Placing::AltDrag) {
            QTestPrivate::qtestMouseButtons = Qt::NoButton;
        }
        ASSERT_FALSE(underWay(c.How));
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{copy});
        const std::array<std::string, 3> dropped = shown(*copy, c.Shown);
        EXPECT_TRUE(sameNumbers(dropped, atSecond))
            << "held " << atSecond[0] << " " << atSecond[1] << " " << atSecond[2] << ", dropped "
            << dropped[0] << " " << dropped[1] << " " << dropped[2];
        EXPECT_EQ(shown(*c.Source, c.Shown), sourceShows);
        EXPECT_FALSE(status().startsWith(QStringLiteral("Not changed"))) << status().toStdString();
    }

    // A Shift-drag of the cabinet shows the same: its row follows the pointer while the button is
    // held, and the release keeps what it read.
    SCOPED_TRACE("a cabinet Shift-dragged");
    const QPoint from = screenOf(cabinet->Position());
    moveOver(from);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, from);
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
    const std::array<std::string, 3> before = shown(*cabinet, cabinetFields);
    const QPoint to = screenOf(cabinet->Position() + TPoint3D(2, 0, -3));
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    moveOver(from + QPoint(dragDistance(), 0), Qt::LeftButton, Qt::ShiftModifier);
    moveOver(to, Qt::LeftButton, Qt::ShiftModifier);
    const std::array<std::string, 3> dragged = shown(*cabinet, cabinetFields);
    EXPECT_NE(dragged[0], before[0]) << "the row does not follow the pointer";
    EXPECT_NE(dragged[1], before[1]) << "the row does not follow the pointer";
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, to);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(*cabinet, cabinetFields), dragged);
}

// The zoom box's arrows, a zoom typed into it, the zoom keys and the wheel over the view zoom the view
// during a paste as at any other time: the box shows the zoom the view has, the copy stays under the
// pointer and lands where it is dropped, and a click on an arrow after the paste zooms by one step.
TEST_F(GestureWindow, DuringAPasteTheViewHasTheZoomItsBoxShows) {
    ASSERT_TRUE(startWithHall());
    // The list of the keys laid over the view is closed: the wheel turns over the view.
    auto* closeKeys = main()->findChild<QToolButton*>(QStringLiteral("CloseSCPath"));
    ASSERT_NE(closeKeys, nullptr);
    QTest::mouseClick(closeKeys, Qt::LeftButton);
    QCoreApplication::processEvents();
    QDoubleSpinBox* box = main()->ViewportPanel()->ZoomSpinBox();
    ASSERT_NE(box, nullptr);
    // The zoom the view has, in the box's terms.
    const auto viewZoom = [this] {
        const TCamera* camera = editor().Scene.Viewport3D1->Camera();
        return camera->Position().Z * camera->AngleOfView() / 45.0;
    };
    const auto arrow = [box](QStyle::SubControl Which) {
        QStyleOptionSpinBox option;
        option.initFrom(box);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                             QStyle::SC_SpinBoxEditField;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = true;
        return box->style()->subControlRect(QStyle::CC_SpinBox, &option, Which, box).center();
    };
    const auto clickArrow = [box, arrow](QStyle::SubControl Which) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrow(Which));
        QCoreApplication::processEvents();
    };
    struct Way {
        const char* Name;
        std::function<void()> Zoom;
    };
    const std::vector<Way> ways = {
        {"two clicks on the box's up arrow",
         [&] {
             clickArrow(QStyle::SC_SpinBoxUp);
             clickArrow(QStyle::SC_SpinBoxUp);
         }},
        {"a click on the box's down arrow", [&] { clickArrow(QStyle::SC_SpinBoxDown); }},
        {"a zoom typed into the box",
         [&] {
             ASSERT_TRUE(testing::GiveFocus(box));
             box->selectAll();
             QTest::keyClicks(box, QStringLiteral("-30"));
             QTest::keyClick(box, Qt::Key_Tab);
         }},
        {"the key I", [this] { QTest::keyClick(gl(), Qt::Key_I); }},
        {"the key O", [this] { QTest::keyClick(gl(), Qt::Key_O); }},
        {"the wheel over the view", [this] { testing::TurnWheel(gl(), held, 1); }},
    };
    // The copy's drawn place lies on the floor under a pointer position.
    const auto expectUnder = [this](const QPoint& At, const TPoint3D& Drawn, const char* What) {
        const TPoint3D floor = floorAt(At);
        EXPECT_NEAR(Drawn.X, floor.X, 0.05f) << What;
        EXPECT_NEAR(Drawn.Z, floor.Z, 0.05f) << What;
    };
    for (const Qt::Key view : {Qt::Key_F3, Qt::Key_F1}) {
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(view == Qt::Key_F3 ? "top view, " : "3D view, ") + w.Name);
            ASSERT_NO_FATAL_FAILURE(prepare());
            ASSERT_NO_FATAL_FAILURE(begin(Placing::Paste));
            QTest::keyClick(gl(), view);
            moveOver(held);
            expectUnder(held, copy->GraphicalObject->Position(), "before the zoom");
            const double before = viewZoom();
            w.Zoom();
            QCoreApplication::processEvents();
            ASSERT_TRUE(editor().State.IsPasting);
            EXPECT_GT(std::fabs(viewZoom() - before), 0.5) << "the view did not zoom";
            EXPECT_NEAR(box->value(), viewZoom(), 0.051) << "the box shows a zoom the view does not have";
            expectUnder(held, copy->GraphicalObject->Position(), "the copy left the pointer");

            const QPoint to = held + QPoint(-60, 40);
            drop(Placing::Paste, to);
            ASSERT_FALSE(editor().State.IsPasting);
            expectUnder(to, copy->Position(), "dropped");

            const double shown = box->value();
            const double step = box->singleStep();
            clickArrow(QStyle::SC_SpinBoxUp);
            EXPECT_NEAR(box->value(), shown + step, 1e-9) << "the click after the paste";
            EXPECT_NEAR(viewZoom(), box->value(), 0.051) << "the click after the paste";
        }
    }
}

// With the button held, an Alt-drag's copy, a dragged object and a copy pasted while the button was down
// follow the pointer only while it is over the view: carried out of it (over the panel beside it, over
// the menu bar above it) they stay where the view last drew them, and a release out there puts them down
// at that place. An Alt-press whose pointer leaves the view before it has moved the drag distance in it
// copies nothing.
TEST_F(GestureWindow, ACopyOrAnObjectCarriedOutOfTheViewStaysWhereTheViewLastDrewIt) {
    ASSERT_TRUE(startWithHall());
    enum class Carried : uint8_t { AltDragCopy, DraggedObject, PastedCopy, AltPressStraightOut };
    struct Case {
        const char* Name;
        Carried What;
        Qt::Key View;
    };
    const Case cases[] = {
        {"an Alt-drag's copy in the top view", Carried::AltDragCopy, Qt::Key_F3},
        {"an Alt-drag's copy in the 3D view", Carried::AltDragCopy, Qt::Key_F1},
        {"a dragged object in the top view", Carried::DraggedObject, Qt::Key_F3},
        {"a dragged object in the 3D view", Carried::DraggedObject, Qt::Key_F1},
        {"a copy pasted with the button down in the top view", Carried::PastedCopy, Qt::Key_F3},
        {"a copy pasted with the button down in the 3D view", Carried::PastedCopy, Qt::Key_F1},
        {"an Alt-press straight out of the view", Carried::AltPressStraightOut, Qt::Key_F3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(prepare());
        QTest::keyClick(gl(), c.View);
        QCoreApplication::processEvents();
        const Qt::KeyboardModifiers keys = c.What == Carried::DraggedObject ? Qt::ShiftModifier
                                           : c.What == Carried::PastedCopy  ? Qt::NoModifier
                                                                            : Qt::AltModifier;
        const QPoint from = screenOf(source->Position());
        held = from + QPoint(40, 30);
        // Right of the view over the panel beside it, then above it over the menu bar.
        const QPoint outside[] = {QPoint(gl()->width() + 80, gl()->height() / 2),
                                  QPoint(gl()->width() / 2, -30)};
        QTest::mousePress(gl(), Qt::LeftButton, keys, from);
        if (c.What == Carried::PastedCopy) {
            QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
            ASSERT_TRUE(editor().State.IsPasting);
        }
        if (c.What != Carried::AltPressStraightOut) {
            moveOver(from + QPoint(dragDistance(), 0), Qt::LeftButton, keys);
            moveOver(held, Qt::LeftButton, keys);
        }
        TCabinet* carried = c.What == Carried::DraggedObject ? source
                            : project().NCabinets() == 2     ? project().Cabinets()[1].get()
                                                             : nullptr;
        ASSERT_EQ(carried == nullptr, c.What == Carried::AltPressStraightOut);
        const TPoint3D drawn = carried != nullptr ? carried->GraphicalObject->Position() : TPoint3D();
        for (const QPoint& p : outside) {
            moveOver(p, Qt::LeftButton, keys);
            if (carried != nullptr) {
                EXPECT_LT(carried->GraphicalObject->Position().Distance(drawn), 0.001f)
                    << "followed the pointer out of the view";
            }
        }
        QTest::mouseRelease(gl(), Qt::LeftButton, keys, outside[1]);
        QCoreApplication::processEvents();
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        EXPECT_FALSE(editor().Duplication.AltDragUnderWay());
        EXPECT_FALSE(editor().State.IsPasting);
        if (carried == nullptr) {
            EXPECT_EQ(project().NCabinets(), 1) << "a copy made from a pointer out of the view";
            continue;
        }
        ASSERT_EQ(project().NCabinets(), 2 - (c.What == Carried::DraggedObject ? 1 : 0));
        EXPECT_LT(carried->Position().Distance(drawn), 0.001f) << "put down away from where it was drawn";
        EXPECT_GT(carried->Position().Distance(TPoint3D(0, -1, 0)), 0.5f) << "left at its source";
    }
}

// The hall of every kind, whose objects are copied one at a time and pasted.
class PastedKindsWindow : public GestureWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    }
    // A point of the view over the object (the first found on a grid over its box).
    std::optional<QPoint> pointOver(TQzControl3D& Obj) const {
        const QRectF r = onScreen(editor().Kinds.KindOf(&Obj)->Bounds(Obj), 0);
        for (int i = 1; i < 8; ++i) {
            for (int j = 1; j < 8; ++j) {
                const QPoint p(static_cast<int>(r.left() + r.width() * i / 8),
                               static_cast<int>(r.top() + r.height() * j / 8));
                TControl3D* hit = editor().Scene.Viewport3D1->ObjectAtPoint(p.x(), p.y());
                if (hit != nullptr && editor().Kinds.KindOf(&Obj)->ObjectOf3D(hit) == &Obj) {
                    return p;
                }
            }
        }
        return std::nullopt;
    }
    // The screen rectangle of a box, grown by a margin.
    QRectF onScreen(const TBoundingBox& Box, double Margin) const {
        QPointF low(1e9, 1e9);
        QPointF high(-1e9, -1e9);
        for (int i = 0; i < 8; ++i) {
            const TPoint3D corner((i & 1) != 0 ? Box.Max.X : Box.Min.X, (i & 2) != 0 ? Box.Max.Y : Box.Min.Y,
                                  (i & 4) != 0 ? Box.Max.Z : Box.Min.Z);
            TPoint3D s;
            editor().Scene.Viewport3D1->Camera()->WorldToScreen(corner, gl()->width(), gl()->height(), s);
            low = {std::min<double>(low.x(), s.X), std::min<double>(low.y(), s.Y)};
            high = {std::max<double>(high.x(), s.X), std::max<double>(high.y(), s.Y)};
        }
        return QRectF(low, high).adjusted(-Margin, -Margin, Margin, Margin);
    }
};

// A copy of each kind pasted in the hall goes through the view keys F3 (turning the top view), F2, F4
// and F1, the zoom keys I and O, the wheel over the view and a zoom typed into the box: in every view
// the centre of the copy as it is drawn stays under the pointer (in the 3D view it lands there as a drag
// of it would), and the click that drops it leaves it there. A line array's, a cluster's and a column's
// copy went off the pointer by the way it had come from its source, farther at each key; in the 3D view
// the copy's anchor (a zone's corner) went under the pointer, so that it jumped at the next plan's key.
TEST_F(PastedKindsWindow, EveryKindsPastedCopyStaysUnderThePointerThroughTheViewKeys) {
    ASSERT_TRUE(start());
    const fs::path file = root / "Hall.V3DPrj";
    SaveProjectRecord(file, testing::EveryKind());
    QDoubleSpinBox* box = main()->ViewportPanel()->ZoomSpinBox();
    ASSERT_NE(box, nullptr);
    // The list of the keys laid over the view is closed: the wheel turns over the view.
    auto* closeKeys = main()->findChild<QToolButton*>(QStringLiteral("CloseSCPath"));
    ASSERT_NE(closeKeys, nullptr);
    QTest::mouseClick(closeKeys, Qt::LeftButton);
    const auto key = [this](Qt::Key Key) { return [this, Key] { QTest::keyClick(gl(), Key); }; };
    const struct {
        const char* name;
        std::function<void()> give;
    } commands[] = {
        {"F3", key(Qt::Key_F3)},
        {"I", key(Qt::Key_I)},
        {"the wheel", [this] { testing::TurnWheel(gl(), held, 1); }},
        {"F2", key(Qt::Key_F2)},
        {"O", key(Qt::Key_O)},
        {"a zoom typed into the box",
         [&] {
             ASSERT_TRUE(testing::GiveFocus(box));
             box->selectAll();
             QTest::keyClicks(box, box->value() < -27 ? QStringLiteral("-25") : QStringLiteral("-30"));
             QTest::keyClick(box, Qt::Key_Tab);
         }},
        {"F4", key(Qt::Key_F4)},
        {"the wheel", [this] { testing::TurnWheel(gl(), held, -1); }},
        {"F1", key(Qt::Key_F1)},
        {"I", key(Qt::Key_I)},
        {"the wheel", [this] { testing::TurnWheel(gl(), held, 1); }},
        {"F3", key(Qt::Key_F3)},
        {"O", key(Qt::Key_O)},
    };
    const struct {
        const char* name;
        std::function<TQzControl3D*()> object;
    } kinds[] = {
        {"the line array", [this] { return project().CabArrays()[0].get(); }},
        {"the cluster", [this] { return project().Clusters()[0].get(); }},
        {"the steered column", [this] { return project().Beams()[0].get(); }},
        {"the cabinet", [this] { return project().Cabinets()[0].get(); }},
        {"the drawn zone", [this] { return project().MappingZones()[1].get(); }},
        {"the ornament", [this] { return project().Ornaments()[0].get(); }},
        {"the point", [this] { return project().Mics()[0].get(); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        // The array and the floor stand in a locked layer.
        ASSERT_NO_FATAL_FAILURE(clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Unlock All")}));
        // The hall opens in the top view.
        ASSERT_EQ(project().ViewType(), TViewType::qzaTopView);
        editor().Views.ZoomSpinBox.SetValue(-40);
        QCoreApplication::processEvents();
        TQzControl3D* source = k.object();
        TObjectKind& kind = *editor().Kinds.KindOf(source);
        // Selected alone by a click on it, copied and pasted with the pointer away from it.
        const std::optional<QPoint> on = pointOver(*source);
        ASSERT_TRUE(on.has_value());
        moveOver(*on);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, *on);
        ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{source});
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        held = QPoint(gl()->width() / 3, gl()->height() / 3);
        moveOver(held);
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(editor().State.IsPasting);
        ASSERT_EQ(editor().Selection.Selected().Count(), 1);
        auto* copy = dynamic_cast<TQzControl3D*>(editor().Selection.Selected().Items(0));
        ASSERT_NE(copy, source);
        // The copy's box as it is drawn: its source's, moved as far as the copy's drawing went from the
        // source's (the copy is made where its source is).
        const TBoundingBox sourceBox = kind.Bounds(*source);
        const TPoint3D sourceDrawn = kind.DrawnObject(*source)->AbsolutePosition();
        const auto drawnBox = [&]() -> TBoundingBox {
            const TPoint3D moved = kind.DrawnObject(*copy)->AbsolutePosition() - sourceDrawn;
            return {sourceBox.Min + moved, sourceBox.Max + moved};
        };
        const auto expectUnderPointer = [&](const std::string& When) {
            TPoint3D s;
            editor().Scene.Viewport3D1->Camera()->WorldToScreen(drawnBox().Center(), gl()->width(),
                                                                gl()->height(), s);
            EXPECT_NEAR(s.X, held.x(), 3) << When;
            EXPECT_NEAR(s.Y, held.y(), 3) << When;
        };
        expectUnderPointer("the paste");
        int n = 0;
        for (const auto& c : commands) {
            c.give();
            QCoreApplication::processEvents();
            ASSERT_TRUE(editor().State.IsPasting) << c.name;
            expectUnderPointer(c.name);
            // The pointer goes elsewhere, and the copy with it.
            ++n;
            held =
                QPoint(gl()->width() / 2 + (n % 2 == 0 ? -120 : 140), gl()->height() / 2 + n % 3 * 50 - 40);
            moveOver(held);
            expectUnderPointer(std::string("a move after ") + c.name);
        }
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, held);
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor().State.IsPasting);
        expectUnderPointer("the drop");
        EXPECT_LT(kind.Bounds(*copy).Center().Distance(drawnBox().Center()), 0.002f) << "dropped elsewhere";
    }
}

// An object of each kind, pressed anywhere on it and dragged with Shift, or dragged with Alt (its copy),
// in each view, keeps the point pressed under the pointer: through the moves, a view key given with the
// button held (3D view to the top view, and on), and the release. A zone's corner, a group's origin, a
// model's anchor jumped to the pointer instead: a zone dragged 100 px to the left went metres to the right.
TEST_F(PastedKindsWindow, EveryKindKeepsThePointPressedUnderThePointerWhenDragged) {
    ASSERT_TRUE(start());
    // The hall with a trapezium and a picture surface beside its zones, its cluster and column hung
    // apart above the zone they stood in (the 3D view sees them from above).
    const fs::path file = root / "Hall.V3DPrj";
    rProjectFile hall = testing::EveryKind();
    hall.Clusters[0].Position = {-3, -4, 8};
    hall.Beams[0].Main.Position = {4, -4, 8};
    rPRJMappingZone trapezium = hall.MappingZones[0];
    trapezium.ZoneName = "Ramp";
    trapezium.ZoneType = TSurfaceType::qzaTrapezium;
    trapezium.Position = {12, 0, -12};
    trapezium.Rotation = {0, 30, 0};
    trapezium.Width = 8;
    trapezium.Depth = 6;
    trapezium.TrapezWidth1 = 8;
    trapezium.TrapezWidth2 = 4;
    trapezium.TrapezHeight = 6;
    trapezium.ImageTextureType = TTextureType::qzaColor;
    trapezium.ImageFileName.clear();
    rPRJMappingZone picture = trapezium;
    picture.ZoneName = "Plan";
    picture.ZoneType = TSurfaceType::qzaPicture;
    picture.Position = {-16, 0, -14};
    picture.Rotation = {0, 0, 0};
    picture.Width = 6;
    picture.Depth = 4;
    picture.MappingSides = TMappingSides::qzaNoSPLMap;
    picture.ListenLevel = 0;
    picture.ImageTextureType = TTextureType::qzaLoadedImage;
    picture.ImageFileName = "plan.png";
    picture.ImgTextureOpacity = 1;
    hall.MappingZones.push_back(trapezium);
    hall.MappingZones.push_back(picture);
    hall.GlobalStaticData.NMappingZones = static_cast<int32_t>(hall.MappingZones.size());
    SaveProjectRecord(file, hall);
    // The zones are dragged in the hall with each zone raked both ways: the side and the front view, which
    // see a flat zone edge on, see its face to press.
    const fs::path raked = root / "Raked.V3DPrj";
    for (rPRJMappingZone& zone : hall.MappingZones) {
        zone.Rotation.X = 10;
        zone.Rotation.Z = 10;
    }
    SaveProjectRecord(raked, hall);
    for (const char* name : {"plan.png", "floor.png"}) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(QColor(0x30, 0x90, 0xC0));
        ASSERT_TRUE(image.save(QString::fromStdString((root / name).string())));
    }
    const struct {
        const char* name;
        std::function<TQzControl3D*()> object;
        const fs::path& in;
    } kinds[] = {
        {"the cabinet", [this] { return project().Cabinets()[0].get(); }, file},
        {"the line array", [this] { return project().CabArrays()[0].get(); }, file},
        {"the cluster", [this] { return project().Clusters()[0].get(); }, file},
        {"the steered column", [this] { return project().Beams()[0].get(); }, file},
        {"the zone", [this] { return project().MappingZones()[0].get(); }, raked},
        {"the drawn zone", [this] { return project().MappingZones()[1].get(); }, raked},
        {"the trapezium", [this] { return project().MappingZones()[2].get(); }, raked},
        {"the picture surface", [this] { return project().MappingZones()[3].get(); }, raked},
        {"the ornament", [this] { return project().Ornaments()[0].get(); }, file},
        {"the point", [this] { return project().Mics()[0].get(); }, file},
    };
    // Each view, and the view its key gives during the drag.
    const struct {
        const char* name;
        Qt::Key key;
        TViewType type;
        Qt::Key then;
    } views[] = {
        {"the top view", Qt::Key_F3, TViewType::qzaTopView, Qt::Key_F1},
        {"the side view", Qt::Key_F2, TViewType::qzaSideView, Qt::Key_F3},
        {"the front view", Qt::Key_F4, TViewType::qzaFrontView, Qt::Key_F2},
        {"the 3D view", Qt::Key_F1, TViewType::qzaThreeDView, Qt::Key_F3},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(k.in.string()));
        ASSERT_EQ(project().NMappingZones(), 4);
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        ASSERT_NO_FATAL_FAILURE(clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Unlock All")}));
        editor().Views.ZoomSpinBox.SetValue(-40);
        QCoreApplication::processEvents();
        TQzControl3D* source = k.object();
        const TObjectKind& kind = *editor().Kinds.KindOf(source);
        // Selected by a click on it in the top view the hall opens in.
        const std::optional<QPoint> onTop = pointOver(*source);
        ASSERT_TRUE(onTop.has_value());
        moveOver(*onTop);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, *onTop);
        for (const auto& v : views) {
            SCOPED_TRACE(v.name);
            for (const Qt::KeyboardModifier how : {Qt::ShiftModifier, Qt::AltModifier}) {
                SCOPED_TRACE(how == Qt::ShiftModifier ? "dragged with Shift" : "Alt-dragged");
                ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{source});
                // Seen in the view (its key pressed again would turn a plan over), framed.
                if (project().ViewType() != v.type) {
                    QTest::keyClick(gl(), v.key);
                }
                QTest::keyClick(gl(), Qt::Key_F);
                QCoreApplication::processEvents();
                ASSERT_EQ(project().ViewType(), v.type);
                const std::optional<QPoint> at = pointOver(*source);
                ASSERT_TRUE(at.has_value());
                // The point of the object under the pointer.
                TPoint3D pressed;
                ASSERT_NE(editor().Scene.Viewport3D1->ObjectAtPoint(at->x(), at->y(), &pressed), nullptr);
                const TPoint3D drawnAtPress = kind.DrawnObject(*source)->AbsolutePosition();
                moveOver(*at);
                QTest::mousePress(gl(), Qt::LeftButton, how, *at);
                held = *at;
                for (const QPoint& by : {QPoint(-dragDistance(), 0), QPoint(-100, 30)}) {
                    held = *at + by;
                    moveOver(held, Qt::LeftButton, how);
                }
                ASSERT_EQ(editor().Selection.Selected().Count(), 1);
                auto* dragged = dynamic_cast<TQzControl3D*>(editor().Selection.Selected().Last());
                ASSERT_NE(dragged, nullptr);
                ASSERT_EQ(dragged == source, how == Qt::ShiftModifier);
                // Where the pressed point is drawn now.
                const auto pressedNow = [&] {
                    return screenOf(pressed + kind.DrawnObject(*dragged)->AbsolutePosition() - drawnAtPress);
                };
                EXPECT_LE((pressedNow() - held).manhattanLength(), 3) << "after the moves";
                // A view key with the button held.
                QTest::keyClick(gl(), v.then);
                QCoreApplication::processEvents();
                EXPECT_LE((pressedNow() - held).manhattanLength(), 3) << "after the view key";
                QTest::mouseRelease(gl(), Qt::LeftButton, Qt::NoModifier, held);
                QCoreApplication::processEvents();
                QTestPrivate::qtestMouseButtons = Qt::NoButton;
                ASSERT_FALSE(editor().Duplication.AltDragUnderWay());
                EXPECT_LE((pressedNow() - held).manhattanLength(), 3) << "after the release";
                // The copy dropped is the selection: the next drag is its own.
                source = dragged;
            }
        }
    }
}

// An Alt-drag's copy, and the cabinet itself dragged with Shift, go through a view key given with the
// button held (Shift+I, or I and F1 once Alt is let go: Alt+I waits for the drop), in the top and the 3D
// view: the release right after the key, with no move in between, drops it under the pointer. It was
// dropped where the last move had drawn it, which the key had carried away from the pointer.
TEST_F(PastedKindsWindow, ADragReleasedRightAfterAViewKeyDropsUnderThePointer) {
    ASSERT_TRUE(startWithHall());
    const struct {
        Qt::Key View;
        Qt::KeyboardModifier Drag; // held while the button is pressed and moved
        Qt::KeyboardModifier Held; // held at the view key and the release
        Qt::Key Key;
    } cases[] = {
        {Qt::Key_F3, Qt::AltModifier, Qt::NoModifier, Qt::Key_I},
        {Qt::Key_F3, Qt::AltModifier, Qt::NoModifier, Qt::Key_F1},
        {Qt::Key_F3, Qt::ShiftModifier, Qt::ShiftModifier, Qt::Key_I},
        {Qt::Key_F3, Qt::ShiftModifier, Qt::ShiftModifier, Qt::Key_O},
        {Qt::Key_F3, Qt::ShiftModifier, Qt::NoModifier, Qt::Key_F2},
        {Qt::Key_F1, Qt::AltModifier, Qt::NoModifier, Qt::Key_O},
        {Qt::Key_F1, Qt::ShiftModifier, Qt::ShiftModifier, Qt::Key_I},
    };
    QDoubleSpinBox* box = main()->ViewportPanel()->ZoomSpinBox();
    for (const auto& c : cases) {
        const bool alt = c.Drag == Qt::AltModifier;
        SCOPED_TRACE(QKeySequence(c.View).toString().toStdString() +
                     (alt ? ", Alt-drag, " : ", Shift-drag, ") +
                     QKeySequence(c.Held | c.Key).toString().toStdString());
        ASSERT_NO_FATAL_FAILURE(prepare());
        QTest::keyClick(gl(), c.View);
        QCoreApplication::processEvents();
        const QPoint from = screenOf(source->Position());
        held = from + QPoint(gl()->width() / 4, gl()->height() / 5);
        QTest::mousePress(gl(), Qt::LeftButton, c.Drag, from);
        moveOver(from + QPoint(dragDistance(), 0), Qt::LeftButton, c.Drag);
        moveOver(held, Qt::LeftButton, c.Drag);
        ASSERT_EQ(project().NCabinets(), alt ? 2 : 1);
        TCabinet* dragged = alt ? project().Cabinets()[1].get() : source;
        const TObjectKind& kind = *editor().Kinds.KindOf(dragged);
        ASSERT_TRUE(onScreen(kind.Bounds(*dragged), 0).contains(held)) << "the move left it off the pointer";
        const double zoom = box->value();
        const TViewType view = project().ViewType();
        QTest::keyClick(gl(), c.Key, c.Held);
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->value() != zoom || project().ViewType() != view)
            << "the key left the view as it was: " << status().toStdString();
        QTest::mouseRelease(gl(), Qt::LeftButton, c.Held, held);
        QCoreApplication::processEvents();
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        ASSERT_FALSE(editor().Duplication.AltDragUnderWay());
        ASSERT_EQ(project().NCabinets(), alt ? 2 : 1);
        EXPECT_TRUE(onScreen(kind.Bounds(*dragged), 0).contains(held)) << "dropped off the pointer";
        if (project().ViewType() == TViewType::qzaTopView) {
            // A plan holds the cabinet by the point pressed: its place is on the floor under the pointer.
            EXPECT_NEAR(dragged->Position().X, floorAt(held).X, 0.05f);
            EXPECT_NEAR(dragged->Position().Z, floorAt(held).Z, 0.05f);
        }
    }
}

struct CommandGroup {
    const char* Name; // a menu's title, "tools" or "keys"
    Placing How;
};

// The parameter as GoogleTest shows it when it lists the tests: without a printer of its own it shows
// the structure's bytes, the padding behind How included, which no one ever wrote.
void PrintTo(const CommandGroup& Group, std::ostream* Out) {
    *Out << Group.Name << (Group.How == Placing::Paste ? " during a paste" : " during an Alt-drag");
}

class GestureCommands : public GestureWindow, public ::testing::WithParamInterface<CommandGroup> {};

TEST_P(GestureCommands, EndTheGestureFirstOrWaitAndSayWhy) {
    ASSERT_TRUE(startWithHall());
    const CommandGroup group = GetParam();
    std::vector<GivenCommand> commands;
    if (std::string(group.Name) == "tools") {
        commands = toolCommands();
    } else if (std::string(group.Name) == "keys") {
        commands = keyCommands();
    } else {
        commands = menuCommands(QString::fromLatin1(group.Name), group.How);
    }
    ASSERT_FALSE(commands.empty());
    for (const GivenCommand& c : commands) {
        ASSERT_NO_FATAL_FAILURE(giveDuring(group.How, c));
        ASSERT_TRUE(main()->isVisible()) << c.Name << " closed the window";
    }
}

std::string groupName(const ::testing::TestParamInfo<CommandGroup>& Info) {
    std::string name;
    for (const char c : std::string(Info.param.Name)) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += c;
        }
    }
    return name + (Info.param.How == Placing::Paste ? "DuringAPaste" : "DuringAnAltDrag");
}

INSTANTIATE_TEST_SUITE_P(
    EveryMenuToolAndKey, GestureCommands,
    ::testing::Values(CommandGroup{"&File", Placing::Paste}, CommandGroup{"&Edit", Placing::Paste},
                      CommandGroup{"&Project", Placing::Paste}, CommandGroup{"&Layers", Placing::Paste},
                      CommandGroup{"&View", Placing::Paste}, CommandGroup{"&Options", Placing::Paste},
                      CommandGroup{"&Help", Placing::Paste}, CommandGroup{"tools", Placing::Paste},
                      CommandGroup{"keys", Placing::Paste}, CommandGroup{"&File", Placing::AltDrag},
                      CommandGroup{"&Edit", Placing::AltDrag}, CommandGroup{"&Project", Placing::AltDrag},
                      CommandGroup{"&Layers", Placing::AltDrag}, CommandGroup{"&View", Placing::AltDrag},
                      CommandGroup{"&Options", Placing::AltDrag}, CommandGroup{"&Help", Placing::AltDrag},
                      CommandGroup{"keys", Placing::AltDrag}),
    groupName);

} // namespace
} // namespace vendrel
