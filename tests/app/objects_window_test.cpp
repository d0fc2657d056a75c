#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>

#include "../editor/crate_kind.h"
#include "../editor/every_kind_project.h"
#include "../editor/stadium_project.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/user_preset.h"
#include "app/options_form.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/surface_placer.h"
#include "editor/kinds/zone_kind.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/viewport_panel.h"
#include "files/project_file.h"
#include "panels/array_wizard_dialog.h"
#include "panels/beam_steering_panel.h"
#include "panels/cabinet_panel.h"
#include "panels/cluster_panel.h"
#include "panels/dsp_process_panel.h"
#include "panels/layer_list.h"
#include "panels/line_array_panel.h"
#include "panels/object_panel.h"
#include "panels/row_list.h"
#include "panels/row_window.h"
#include "panels/zone_panel.h"
#include "platform/core/camera.h"
#include "platform/core/edit_helpers.h"
#include "platform/qt/color_pick_form.h"
#include "platform/qt/dialog_windows.h"
#include "platform/qt/gl_renderer.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::ProgramWindow;

// The real window with the sample library's point-source cabinet in its library.
class ObjectsWindow : public ProgramWindow {
protected:
    bool startWithCabinet() {
        installSample("Cabinets/SP12.cabinet");
        if (!start()) {
            return false;
        }
        // Work in the top view, zoomed to a few metres a hundred pixels.
        QTest::keyClick(main(), Qt::Key_F3);
        editor().Views.ZoomSpinBox.SetValue(-20);
        QCoreApplication::processEvents();
        return true;
    }
    TEditor& editor() const { return *main()->Editor(); }
    // Ctrl+L beside the base layer alone: the second layer, once the list holds it; null if it never does.
    TQzLayer* secondLayerByCtrlL() const {
        QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
        const auto& all = editor().Layers.LayerList;
        return testing::ProcessEventsUntil([&] { return all.size() == 2; }, 10000) ? all[1] : nullptr;
    }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    // A left drag on the 3D view from one point to another with the keys held, with a first small step.
    void dragWith(Qt::KeyboardModifiers keys, const QPoint& from, const QPoint& to) const {
        QTest::mousePress(gl(), Qt::LeftButton, keys, from);
        for (const QPoint& p : {from + QPoint(3, 2), to}) {
            QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(gl(), &move);
        }
        QTest::mouseRelease(gl(), Qt::LeftButton, keys, to);
        QCoreApplication::processEvents();
    }

    // Whether the 3D view's frame shows the colour (within 2 per channel) where the point lies.
    bool drawnAt(const TPoint3D& p, const QColor& colour) const {
        const QImage frame = gl()->grabFramebuffer();
        const QColor c = frame.pixelColor(screenOf(p) * frame.devicePixelRatio());
        return std::abs(c.red() - colour.red()) <= 2 && std::abs(c.green() - colour.green()) <= 2 &&
               std::abs(c.blue() - colour.blue()) <= 2;
    }

    QPoint screenOf(const TPoint3D& p) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    // A move delivered at once, then a click there.
    void moveTo(const QPoint& p) {
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
    }
    void click(const TPoint3D& at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint p = screenOf(at);
        moveTo(p);
        QTest::mouseClick(gl(), Qt::LeftButton, mods, p);
        QCoreApplication::processEvents();
    }
    template <typename T> T* child(const char* name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The model menu's path to the sample library's SP12.
    static std::vector<QString> sp12Path() {
        return {QStringLiteral("Sample Acoustics"), QStringLiteral("Category"),
                QStringLiteral("Single Cabinet"), QStringLiteral("SP12")};
    }
    // Clicks SP12 in the model menu that Button pops up.
    void chooseSP12From(QWidget* Button) {
        ASSERT_NE(Button, nullptr);
        QTest::mouseClick(Button, Qt::LeftButton);
        clickMenuPath(main()->findChild<QMenu*>(QStringLiteral("PopupModels")), sp12Path());
        QCoreApplication::processEvents();
    }
    // Arms the cabinet of the library from the model menu of "Add Cabinet".
    void armCabinet() {
        chooseSP12From(child<QToolButton>("AddCabinetB"));
        ASSERT_TRUE(editor().Adding.IsPlacing<TCabinetKind>());
    }
    TCabinetsFr* rowOf(const TCabinet& c) const {
        return dynamic_cast<TCabinetsFr*>(PanelOf<IObjectPanel>(c));
    }
    TZoneFr* panelOf(const TMappingZone& z) const { return dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(z)); }
    TCabinet* addCabinet(const TPoint3D& at) {
        return editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
            {.ModelName = "SP12", .Position = at, .Layer = editor().Layers.SelectedLayer});
    }
    std::vector<TObject*> selection() const { return editor().Selection.Selected().Raw(); }
    void showPage(const char* Name) {
        main()->MainTabControl()->setCurrentWidget(child<QWidget>(Name));
        QCoreApplication::processEvents();
    }
    // Runs Act on the first pop-up menu (of that name, when given) that shows, awaited, not timed; a
    // menu Act leaves open is closed.
    void whenMenuShown(std::function<void(QMenu&)> Act, const char* Name = nullptr) {
        auto* timer = new QTimer(main());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, Act, Name] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible() ||
                (Name != nullptr && menu->objectName() != QLatin1String(Name))) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            Act(*menu);
            if (menu->isVisible()) {
                menu->close();
            }
        });
        timer->start();
    }
    static QAction* itemNamed(QMenu& Menu, const char* Name) {
        return Menu.findChild<QAction*>(QString::fromLatin1(Name));
    }
    // The project of every kind (every_kind_project.h), saved to everyKindFile() and opened in the top
    // view with its locks lifted; false when the open fails.
    fs::path everyKindFile() const { return root / "Every.V3DPrj"; }
    bool startWithEveryKind() {
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
        if (!start()) {
            return false;
        }
        SaveProjectRecord(everyKindFile(), testing::EveryKind());
        if (!main()->Documents()->LoadProjectFile(everyKindFile().string())) {
            return false;
        }
        QTest::keyClick(main(), Qt::Key_F3);
        editor().Views.ZoomSpinBox.SetValue(-40);
        QCoreApplication::processEvents();
        editor().Locking.UnlockAllAction.Execute();
        return true;
    }
    // Every kind's objects, each in the project's order.
    struct KindObjects {
        const char* name;
        std::function<std::vector<TObject*>()> objects;
    };
    std::vector<KindObjects> everyKindsObjects() const {
        const auto all = [](const auto& list) {
            std::vector<TObject*> objects;
            for (const auto& o : list) {
                objects.push_back(o.get());
            }
            return objects;
        };
        TAcousticProject& p = project();
        return {
            {"cabinets", [&p, all] { return all(p.Cabinets()); }},
            {"line array", [&p, all] { return all(p.CabArrays()); }},
            {"cluster", [&p, all] { return all(p.Clusters()); }},
            {"steered column", [&p, all] { return all(p.Beams()); }},
            {"zones", [&p, all] { return all(p.MappingZones()); }},
            {"ornaments", [&p, all] { return all(p.Ornaments()); }},
            {"points", [&p, all] { return all(p.Mics()); }},
        };
    }
    // Runs Act on the library picker once it shows modally (awaited, not timed); a picker Act leaves
    // open is cancelled, so a failed step ends the test instead of holding it.
    void whenPickerShownModally(std::function<void(TLibraryPickerWindow&)> Act) {
        whenShownModally<TLibraryPickerWindow>(std::move(Act));
    }
};

TEST_F(ObjectsWindow, AddPutsTwoZonesWithTheirTabsAndTheFirstShowsTheColourOfAnUnpaintedMap) {
    ASSERT_TRUE(startWithCabinet());
    QToolButton* add = child<QToolButton>("AddSurfaceButton");
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(project().NMappingZones(), 2);
    TMappingZone& first = *project().MappingZones()[0];
    TMappingZone& second = *project().MappingZones()[1];
    EXPECT_EQ(second.XYZBegin(), TPoint3D(1, 2.8f, 0));
    const TUITabs& tabs = editor().PanelSwitching.ZonesTabControl;
    ASSERT_EQ(tabs.Count(), 2);
    EXPECT_EQ(tabs.Items(0).Text, "Zone 1: No Name");
    EXPECT_EQ(tabs.Items(1).Text, "Zone 2: No Name");
    // The second zone's panel is the page in front, on the venue page.
    TZoneFr* panel = panelOf(second);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->ZoneNameEdit->text(), QStringLiteral("No Name"));
    EXPECT_EQ(panel->PosZBegin->text(), QStringLiteral("0.000"));
    EXPECT_EQ(panel->PosYBegin->text(), QStringLiteral("2.800"));
    EXPECT_EQ(main()->MainTabControl()->currentWidget()->objectName(),
              QStringLiteral("VenueAndZonesTabItem"));
    EXPECT_EQ(main()->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text(),
              QStringLiteral("1 Objects Selected, 1 Zones"));

    // Before a render the first zone's floor shows the colour of an unpainted map: seen from above it
    // faces the top light in full, and full light shows the floor's colour itself (2 for rounding).
    // The second zone lies over it 1 m aside: hidden here to see the first.
    editor().Views.ZoomSpinBox.SetValue(-80);
    second.GraphicalObject->SetVisible(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(gl()->IsReady());
    const TPoint3D centre = TZoneKind::ZoneSolid(first)->LocalToAbsolute3D({0, 0, 0});
    const QImage frame = gl()->grabFramebuffer();
    const QPoint at = screenOf(centre) * frame.devicePixelRatio();
    ASSERT_TRUE(frame.rect().contains(at));
    const QColor c = frame.pixelColor(at);
    const QColor noMap = QColor::fromRgba(first.NoMapColor());
    EXPECT_NEAR(c.red(), noMap.red(), 2);
    EXPECT_NEAR(c.green(), noMap.green(), 2);
    EXPECT_NEAR(c.blue(), noMap.blue(), 2);
    // Beside the zone the view shows something else.
    const QPoint beside = screenOf(centre + TPoint3D(-30, 0, 7)) * frame.devicePixelRatio();
    ASSERT_TRUE(frame.rect().contains(beside));
    EXPECT_GT(std::abs(frame.pixelColor(beside).blue() - noMap.blue()), 20);
    second.GraphicalObject->SetVisible(true);
}

// A zone's thickness typed below its least in feet (0.01 m is 0.0328 ft): the field takes the least value
// its two decimals show within the limit and the words name it, so the zone holds a thickness an open
// keeps: the project opened and saved again gives the same bytes.
TEST_F(ObjectsWindow, AThicknessTypedBelowItsLeastInFeetIsWhatAnOpenKeeps) {
    ASSERT_TRUE(startWithCabinet());
    chooseLengthUnit(true);
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(project().NMappingZones(), 1);
    TMappingZone& zone = *project().MappingZones()[0];
    TZoneFr* panel = panelOf(zone);
    ASSERT_TRUE(panel != nullptr && panel->isVisible());
    typeInto(panel->HeightEdit, QStringLiteral("-0.25"));
    EXPECT_EQ(panel->HeightEdit->text().toStdString(), "0.04");
    EXPECT_EQ(child<QLabel>("StatusLabel")->text().toStdString(),
              "\"-0.25\" lies below the smallest value, 0.04: 0.04 was taken.");
    EXPECT_GE(zone.Height(), 0.01f);
    const fs::path file = root / "Thin.V3DPrj";
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
    const std::vector<uint8_t> saved = testing::BytesOf(file);
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
    EXPECT_TRUE(testing::BytesOf(file) == saved);
    chooseLengthUnit(false);
}

TEST_F(ObjectsWindow, AnArmedCabinetLandsWhereTheRayMeetsTheFloorAndAClickOnItsTopStacksTheNext) {
    ASSERT_TRUE(startWithCabinet());
    armCabinet();
    const QPoint at(gl()->width() / 2 + 37, gl()->height() / 2 - 21);
    TPoint3D rayPos, rayDir;
    gl()->RayAt(at, rayPos, rayDir);
    const float t = -rayPos.Y / rayDir.Y;
    const TPoint3D floor(rayPos.X + t * rayDir.X, 0, rayPos.Z + t * rayDir.Z);
    const TCabModel& model = *project().ModelsDetected()->CabModel()[0];
    const auto& o = model.OriginCenters().at(static_cast<size_t>(model.DefaultOriginPoint()));
    const TPoint3D origin(static_cast<float>(o.X), static_cast<float>(o.Y), static_cast<float>(o.Z));

    moveTo(at);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(project().NCabinets(), 1);
    TCabinet& a = *project().Cabinets()[0];
    const TPoint3D p = a.Position();
    EXPECT_NEAR(p.X, floor.X - origin.X, 1e-4);
    EXPECT_NEAR(p.Y, floor.Y - origin.Y, 1e-4);
    EXPECT_NEAR(p.Z, floor.Z - origin.Z, 1e-4);
    EXPECT_EQ(a.GraphicalObject->Position(), p);

    // Magnetic snapping is on: a click on its top face puts the next one on it.
    ASSERT_TRUE(editor().Moving.Magnetic());
    click(p + TPoint3D(0.02f, -0.2f, 0.01f));
    ASSERT_EQ(project().NCabinets(), 2);
    const TPoint3D q = project().Cabinets()[1]->Position();
    EXPECT_NEAR(q.X, p.X, 1e-4);
    EXPECT_NEAR(q.Z, p.Z, 1e-4);
    EXPECT_NEAR(q.Y, p.Y - model.Height(), 1e-4);
    QTest::keyClick(gl(), Qt::Key_Escape);
    EXPECT_FALSE(editor().Adding.IsPlacing<TCabinetKind>());
}

// A user's first session: one zone, one loose cabinet, Render; then Cabinets > Add New Cabinet > Sample
// Acoustics > Category > Single Cabinet > SP12 by clicks. With the maps calculated, the choice marks
// them out of date and processes pending messages while the menu's click is still running: the menu
// closed by that click is freed only afterwards, and the second cabinet is placed.
TEST_F(ObjectsWindow, AfterARenderTheModelMenuChosenByClicksArmsTheNextCabinet) {
    ASSERT_TRUE(startWithCabinet());
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    editor().Render.VeryLowItem.Click();
    renderOnDemand();
    showPage("CabinetsTabItem");
    armCabinet();
    const QPoint at(gl()->width() / 2 + 37, gl()->height() / 2 - 21);
    moveTo(at);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClick(gl(), Qt::Key_Escape);
    ASSERT_EQ(project().NCabinets(), 1);
    ASSERT_TRUE(renderAndWait());

    QTest::mouseClick(child<QToolButton>("AddCabinetB"), Qt::LeftButton);
    QPointer<QMenu> menu(main()->findChild<QMenu*>(QStringLiteral("PopupModels")));
    clickMenuPath(menu, sp12Path());
    ASSERT_TRUE(editor().Adding.IsPlacing<TCabinetKind>());
    EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 42); // out of date
    QTRY_VERIFY(menu.isNull());
    const QPoint next = at + QPoint(-60, 40);
    moveTo(next);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, next);
    QTest::keyClick(gl(), Qt::Key_Escape);
    ASSERT_EQ(project().NCabinets(), 2);
    EXPECT_EQ(project().Cabinets()[1]->Model(), project().Cabinets()[0]->Model());
}

// After a render, each of the other menus a panel or a button pops up and the library picker, chosen
// by clicks, does its work: the model menus of a cabinet's row, of "Add Cabinet Cluster" and of a
// cluster's panel, the layer menu of a panel, the picker of "Add Beam Steering" (modal) and of "Add
// Ornament", and the cabinet menu of the process list, whose "Add New Cabinet" leads to the model menu.
// The pop-up menus are freed once their clicks have returned.
TEST_F(ObjectsWindow, AfterARenderEveryModelMenuLayerMenuAndPickerChosenByClicksDoesItsWork) {
    installSample("Cabinets/CL8.cabinet");
    installSamples({"Ornaments"});
    ASSERT_TRUE(startWithCabinet());
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    editor().Render.VeryLowItem.Click();
    renderOnDemand();
    TCabinet* loose = addCabinet({1, 0, 2});
    ASSERT_NE(loose, nullptr);
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier); // a second layer
    QTRY_COMPARE(editor().Layers.LayerList.size(), size_t{2});
    const std::vector<QString> cl8 = {QStringLiteral("Sample Acoustics"), QStringLiteral("Category"),
                                      QStringLiteral("Column"), QStringLiteral("CL8")};
    const auto popup = [this](const char* name) {
        return main()->findChild<QMenu*>(QString::fromLatin1(name));
    };
    const auto clusterPanel = [this]() -> TClusterFr* {
        return project().NClusters() == 1
                   ? dynamic_cast<TClusterFr*>(PanelOf<IObjectPanel>(*project().Clusters()[0]))
                   : nullptr;
    };
    const auto modelOf = [](const TCabModel* m) { return m != nullptr ? m->ModelName() : std::string(); };
    bool cabinetMenuShown = false;
    struct Case {
        const char* name;
        std::function<void()> choose;
        std::function<bool()> done;
        bool marksRender;
    };
    const std::vector<Case> cases = {
        {"the model menu of a cabinet's row",
         [&] {
             showPage("CabinetsTabItem");
             QTest::mousePress(rowOf(*loose)->ModelCabEdit, Qt::LeftButton);
             clickMenuPath(popup("PopupModels"), cl8);
         },
         [&] { return modelOf(loose->Model()) == "CL8"; }, true},
        {"the model menu of Add Cabinet Cluster",
         [&] {
             showPage("LineArrayTabItem");
             chooseSP12From(child<QToolButton>("NewClusterB"));
         },
         [&] { return project().NClusters() == 1 && clusterPanel() != nullptr; }, true},
        {"the model menu of a cluster's panel",
         [&] {
             QTRY_VERIFY(clusterPanel()->isVisible());
             QTest::mousePress(clusterPanel()->ModelCabEdit, Qt::LeftButton);
             clickMenuPath(popup("PopupModels"), cl8);
         },
         [&] { return modelOf(project().Clusters()[0]->Model()) == "CL8"; }, true},
        {"the layer menu of a cluster's panel",
         [&] {
             QTest::mousePress(clusterPanel()->LayerNameLabel(), Qt::LeftButton);
             clickMenuPath(popup("PopupChangeLayer"),
                           {QStringLiteral("Change to Layer"),
                            QString::fromStdString(editor().Layers.LayerItems.at(1).Text)});
         },
         [&] { return project().Clusters()[0]->MyLayer() == editor().Layers.LayerList[1]; }, false},
        {"the picker of Add Beam Steering",
         [&] {
             showPage("BeamSteeringTabItem");
             whenPickerShownModally([](TLibraryPickerWindow& w) {
                 ASSERT_GT(w.LibListView->count(), 0);
                 QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   w.LibListView->visualItemRect(w.LibListView->item(0)).center());
                 QTest::mouseClick(w.OkButton, Qt::LeftButton);
             });
             QTest::mouseClick(child<QToolButton>("AddBeamSteeringB"), Qt::LeftButton);
         },
         [&] { return project().NBeamSteerings() == 1; }, true},
        {"the picker of Add Ornament",
         [&] {
             showPage("VenueAndZonesTabItem");
             QTest::mouseClick(child<QToolButton>("AddOrnamentButton"), Qt::LeftButton);
             auto* picker = main()->findChild<TLibraryPickerWindow*>();
             ASSERT_NE(picker, nullptr);
             QTRY_VERIFY(picker->isVisible() && picker->LibListView->count() > 0);
             QTest::mouseClick(picker->LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                               picker->LibListView->visualItemRect(picker->LibListView->item(0)).center());
             const QPoint at(gl()->width() / 2 - 50, gl()->height() / 2 + 30);
             moveTo(at);
             QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
             QTest::keyClick(gl(), Qt::Key_Escape);
         },
         [&] { return project().NOrnaments() == 1; }, false},
        {"the cabinet menu of the process list, then the model menu",
         [&] {
             showPage("DSPTabItem");
             whenMenuShown(
                 [&](QMenu& Menu) {
                     cabinetMenuShown = true;
                     QAction* add = itemNamed(Menu, "AddCabinetMenuItem");
                     ASSERT_NE(add, nullptr);
                     QTest::mouseClick(&Menu, Qt::LeftButton, {}, Menu.actionGeometry(add).center());
                 },
                 "PopupCabinetMenu");
             QTest::mousePress(child<QScrollArea>("ListDSPScroll")->viewport(), Qt::RightButton, {},
                               QPoint(20, 20));
             QTRY_VERIFY(cabinetMenuShown);
             QTRY_VERIFY(popup("PopupModels") != nullptr && popup("PopupModels")->isVisible());
             clickMenuPath(popup("PopupModels"), sp12Path());
         },
         [&] { return editor().Adding.IsPlacing<TCabinetKind>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(renderAndWait());
        c.choose();
        QTRY_VERIFY(c.done());
        if (c.marksRender) {
            EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 42); // out of date
        }
        QTRY_VERIFY(popup("PopupModels") == nullptr && popup("PopupChangeLayer") == nullptr);
    }
}

// A held arrow key over hundreds of objects repeats faster than the window moves them: a repeat that
// waited for the window, or came while it made the step before, moves nothing, so the selection stops
// when the key is let go; a repeat that did not wait, and a key's first press whatever its wait, each
// move it a step. (The display's clock is not
// the program's: only the differences between the keys' waits count.)
TEST_F(ObjectsWindow, AHeldArrowKeysRepeatThatWaitedForTheWindowMovesNothing) {
    installSamples({"Cabinets", "Riggings"});
    ASSERT_TRUE(startOnDemandWithAZone());
    TCabinet* cabinet = addCabinet({1, 0, 2});
    ASSERT_NE(cabinet, nullptr);
    click(cabinet->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{cabinet});
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const int64_t start = now();
    const auto right = [&](bool Repeat, int64_t Stamp) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), Repeat);
        key.setTimestamp(static_cast<quint64>(Stamp));
        QCoreApplication::sendEvent(gl(), &key);
        QCoreApplication::processEvents();
    };
    float x = cabinet->Position().X;
    right(false, start);
    const float step = cabinet->Position().X - x;
    ASSERT_GT(step, 0.0f);
    // Stamps ahead of the first press's by far: that repeat waited least of all keys, whatever the
    // machine's pace; the next ones waited a second longer than it.
    const struct {
        const char* what;
        bool repeat;
        int64_t stamp;
        int steps;
    } keys[] = {
        {"a repeat that did not wait", true, start + 100000, 1},
        {"a repeat that came before that step was made", true, start + 100000, 0},
        {"a repeat that waited a second", true, start + 99000, 0},
        {"another", true, start + 99000, 0},
        {"a first press that waited a second", false, start + 99000, 1},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        x = cabinet->Position().X;
        right(k.repeat, k.stamp);
        EXPECT_NEAR(cabinet->Position().X - x, k.steps * step, 1e-4);
    }
}

// After a render, the dialogs and a panel's own button, used by clicks, apply their choice while the
// handlers process pending messages: the offsets of Edit > Duplicate with Offset, a choice of Options >
// Mapping Config, the render resolution, the line-array wizard of Add Line Array, and the Remove button of a
// zone's panel, which frees that panel once its click has returned.
TEST_F(ObjectsWindow, AfterARenderTheDialogsAndAPanelsOwnRemoveButtonApplyTheirChoice) {
    installSamples({"Cabinets", "Riggings"});
    ASSERT_TRUE(startOnDemandWithAZone());
    TCabinet* cabinet = addCabinet({1, 0, 2});
    ASSERT_NE(cabinet, nullptr);
    struct Case {
        const char* name;
        std::function<void()> use;
        std::function<bool()> done;
    };
    QPointer<TZoneFr> removed;
    bool aliasing = false;
    const std::vector<Case> cases = {
        {"Edit > Duplicate with Offset",
         [&] {
             click(cabinet->Position());
             clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Duplicate with Offset")});
             auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
             ASSERT_NE(dialog, nullptr);
             QTRY_VERIFY(dialog->isVisible());
             QLineEdit* x = dialog->Field(TOffsetField::XCabOffset);
             ASSERT_TRUE(testing::GiveFocus(x));
             x->selectAll();
             QTest::keyClicks(x, QStringLiteral("2"));
             QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
         },
         [&] {
             return project().NCabinets() == 2 &&
                    std::fabs(project().Cabinets()[1]->Position().X - 3) < 1e-4f;
         }},
        {"Options > Mapping Config",
         [&] {
             clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Mapping Config")});
             QWidget* form = main()->OptionsForm();
             QTRY_VERIFY(form->isVisible());
             auto* alias = form->findChild<QCheckBox*>(QStringLiteral("AvoidAliasCheckBox"));
             ASSERT_NE(alias, nullptr);
             QTRY_VERIFY(alias->isVisible());
             aliasing = !project().AvoidPhaseAliasing();
             QTest::mouseClick(alias, Qt::LeftButton, Qt::NoModifier, QPoint(6, alias->height() / 2));
             form->close();
         },
         [&] { return project().AvoidPhaseAliasing() == aliasing; }},
        {"Options > Render Resolution > Lowest",
         [&] {
             clickMainMenu(QStringLiteral("&Options"),
                           {QStringLiteral("Render Resolution"), QStringLiteral("Lowest")});
         },
         [&] { return project().RenderQuality() == TRenderQuality::qzaVeryLow; }},
        {"the wizard of Add Line Array",
         [&] {
             showPage("LineArrayTabItem");
             whenShownModally<TArrayWizardDialog>([](TArrayWizardDialog& w) {
                 QTest::mouseClick(w.FlownButton(), Qt::LeftButton);
                 const int series = w.SeriesComboBox()->findText(QStringLiteral("Wide Array"));
                 ASSERT_GE(series, 0);
                 w.SeriesComboBox()->setCurrentIndex(series);
                 QTest::mouseClick(w.NextB0(), Qt::LeftButton);
                 QListWidget* list = w.ArrayListView();
                 QListWidgetItem* wa8 = nullptr;
                 for (int i = 0; i < list->count(); ++i) {
                     const QString text = list->item(i)->text();
                     wa8 = text.startsWith(QStringLiteral("WA8")) && !text.startsWith(QStringLiteral("WA8S"))
                               ? list->item(i)
                               : wa8;
                 }
                 ASSERT_NE(wa8, nullptr);
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   list->visualItemRect(wa8).center());
                 QTest::mouseClick(w.NextB1(), Qt::LeftButton);
                 ASSERT_EQ(w.Pages()->currentIndex(), 2);
                 QTest::mouseClick(w.NoButton(), Qt::LeftButton);
             });
             QTest::mouseClick(child<QToolButton>("NewArrayB"), Qt::LeftButton);
         },
         [&] { return project().NCabArrays() == 1; }},
        {"the Remove button of a zone's panel",
         [&] {
             showPage("VenueAndZonesTabItem");
             removed = panelOf(*project().MappingZones().back());
             ASSERT_FALSE(removed.isNull());
             QTRY_VERIFY(removed->isVisible());
             QTest::mouseClick(removed->RemoveButton, Qt::LeftButton);
         },
         [&] { return project().NMappingZones() == 1 && removed.isNull(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "the Remove button of a zone's panel") {
            QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
            ASSERT_EQ(project().NMappingZones(), 2);
        }
        ASSERT_TRUE(renderAndWait());
        c.use();
        QTRY_VERIFY(c.done());
        EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 42); // out of date
    }
}

TEST_F(ObjectsWindow, TypedPositionCommitsOnceMovesTheDrawnCabinetAndMarksTheRender) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* cabinet = addCabinet({1, 0, 2});
    TCabinetsFr* row = rowOf(*cabinet);
    ASSERT_NE(row, nullptr);
    editor().Render.RenderB.SetImageIndex(41); // calculated
    main()->Documents()->KeepAsSaved();
    QLineEdit* x = row->XCabBox;
    ASSERT_TRUE(testing::GiveFocus(x));
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("12,5"));
    QTest::keyClick(x, Qt::Key_Tab);
    EXPECT_FLOAT_EQ(cabinet->Position().X, 12.5f);
    EXPECT_FLOAT_EQ(cabinet->GraphicalObject->Position().X, 12.5f);
    EXPECT_EQ(x->text(), QStringLiteral("12.500"));
    EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 42);
    EXPECT_TRUE(project().IsProjectModified());
    EXPECT_EQ(row->Commits(), 1);

    // Enter, then the loss of the focus: one commit.
    ASSERT_TRUE(testing::GiveFocus(x));
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("7"));
    QTest::keyClick(x, Qt::Key_Return);
    ASSERT_TRUE(testing::GiveFocus(row->ZCabBox));
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(cabinet->Position().X, 7.0f);
    EXPECT_EQ(row->Commits(), 2);
    // The height shows the negated scene Y, and Up steps it by the position step.
    editor().Keys.GlobalPosStepsCB.SetValue(1);
    ASSERT_TRUE(testing::GiveFocus(row->YCabBox));
    QTest::keyClick(row->YCabBox, Qt::Key_Up);
    EXPECT_FLOAT_EQ(cabinet->Position().Y, -0.1f);
    EXPECT_EQ(row->YCabBox->text(), QStringLiteral("0.100"));

    // Switched off: drawn with the inactive material, the maps cleared, the render needed.
    editor().Render.RenderB.SetImageIndex(41);
    QTest::mouseClick(row->ActiveCabCheckBox, Qt::LeftButton);
    EXPECT_FALSE(cabinet->Active());
    const TModel3D* model = TCabinetKind::CabinetModel3D(*cabinet);
    ASSERT_GT(model->MeshCount(), 0);
    EXPECT_EQ(model->Meshes(0).MaterialSource, editor().Objects.UnactiveMaterial.get());
    EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 42);
}

// Keys that change no field (a modifier alone, the arrows and Home/End that move the cursor, Tab that
// leaves the field) leave the project unmodified and the caption without its "*"; so does a typed digit
// until the field takes it: Tab then marks the project.
TEST_F(ObjectsWindow, OnlyAValueAFieldTakesMarksTheProjectModified) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* cabinet = addCabinet({1, 0, 2});
    TCabinetsFr* row = rowOf(*cabinet);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(child<QToolButton>("AddTrapeziumButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    TZoneFr* zonePanel = panelOf(*project().MappingZones().at(0));
    ASSERT_NE(zonePanel, nullptr);
    const auto unmodified = [this] {
        return !project().IsProjectModified() && !main()->windowTitle().endsWith(QLatin1Char('*'));
    };
    for (QLineEdit* field : {row->XCabBox, zonePanel->ZoneNameEdit}) {
        const std::string name = field->objectName().toStdString();
        main()->Documents()->KeepAsSaved();
        QCoreApplication::processEvents();
        ASSERT_TRUE(unmodified()) << name;
        ASSERT_TRUE(testing::GiveFocus(field)) << name;
        for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Left, Qt::Key_Right,
                                  Qt::Key_Home, Qt::Key_End}) {
            QTest::keyClick(field, key);
            QCoreApplication::processEvents();
            EXPECT_TRUE(unmodified()) << name << " took key " << key;
        }
        QTest::keyClick(field, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(unmodified()) << name << " left by Tab";
        ASSERT_TRUE(testing::GiveFocus(field)) << name;
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, QStringLiteral("4"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(unmodified()) << name << " took a digit";
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !unmodified(); }, 10000)) << name;
        EXPECT_TRUE(project().IsProjectModified()) << name;
        EXPECT_TRUE(main()->windowTitle().endsWith(QLatin1Char('*'))) << name;
    }
}

// A cabinet placed while other pages are shown: once the cabinets page opens, each column title stands
// over its field of the cabinet's row, also where a narrow window breaks the row onto two lines.
TEST_F(ObjectsWindow, TheColumnTitlesStandOverTheRowsFieldsOnceTheCabinetsPageOpens) {
    ASSERT_TRUE(startWithCabinet());
    QTabWidget* tabs = main()->MainTabControl();
    int cabinetsPage = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QStringLiteral("Cabinets")) {
            cabinetsPage = i;
        }
    }
    ASSERT_GE(cabinetsPage, 0);
    ASSERT_NE(tabs->currentIndex(), cabinetsPage);
    armCabinet();
    click({1, 0, 2});
    QTest::keyClick(gl(), Qt::Key_Escape);
    ASSERT_EQ(project().NCabinets(), 1);
    TCabinetsFr* row = rowOf(*project().Cabinets()[0]);
    ASSERT_NE(row, nullptr);
    for (int i = 0; i <= cabinetsPage; ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }

    const QList<QLabel*> titles = child<QWidget>("CabinetListHeader")->findChildren<QLabel*>();
    const QLineEdit* fields[] = {row->XCabBox,    row->ZCabBox,    row->YCabBox,
                                 row->RotXCabBox, row->RotZCabBox, row->RotYCabBox};
    ASSERT_EQ(titles.size(), 6);
    const auto expectOverFields = [&](const char* when) {
        for (int k = 0; k < 6; ++k) {
            const std::string title = titles[k]->text().toStdString() + " " + when;
            EXPECT_TRUE(titles[k]->isVisible()) << title;
            const int titleCentre = titles[k]->mapToGlobal(titles[k]->rect().center()).x();
            const int fieldCentre = fields[k]->mapToGlobal(fields[k]->rect().center()).x();
            EXPECT_NEAR(titleCentre, fieldCentre, 1) << title;
        }
    };
    // The layout settles through posted events: await it rather than a fixed time.
    const auto aligned = [&] {
        for (int k = 0; k < 6; ++k) {
            if (!titles[k]->isVisible() ||
                std::abs(titles[k]->mapToGlobal(titles[k]->rect().center()).x() -
                         fields[k]->mapToGlobal(fields[k]->rect().center()).x()) > 1) {
                return false;
            }
        }
        return true;
    };
    QTRY_VERIFY(aligned());
    expectOverFields("opened");
    // A window too narrow for the row on one line: the row breaks onto a second line, nothing of it out of
    // the list's view; the titles stay over the fields, and the process list's button and the box that
    // ticks every row over the row's process and selection box.
    main()->resize(900, main()->height());
    const QScrollBar* sideways = child<QScrollArea>("CabinetScroll")->horizontalScrollBar();
    QTRY_VERIFY(sideways->maximum() == 0 && row->height() > 2 * row->XCabBox->height());
    QTRY_VERIFY(aligned());
    expectOverFields("on two lines");
    for (const auto& [title, field] :
         {std::pair<QWidget*, QWidget*>{child<QWidget>("CabinetsDSPB"), row->ExtProcessComboBox},
          std::pair<QWidget*, QWidget*>{child<QWidget>("SelCabCheckBox"), row->SelCheckBox}}) {
        EXPECT_NEAR(title->mapToGlobal(title->rect().center()).x(),
                    field->mapToGlobal(field->rect().center()).x(), 1)
            << title->objectName().toStdString();
    }
}

// The DSP button over the cabinet rows' external processes brings the processes' page to the front.
TEST_F(ObjectsWindow, TheCabinetListsDSPButtonShowsTheDSPPage) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* cab = addCabinet({0, 0, 0});
    ASSERT_NE(cab, nullptr);
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(selection(), std::vector<TObject*>{cab});
    QTabWidget* tabs = main()->MainTabControl();
    ASSERT_EQ(tabs->currentWidget(), child<QWidget>("CabinetsTabItem"));
    auto* dsp = child<QToolButton>("CabinetsDSPB");
    ASSERT_NE(dsp, nullptr);
    QTRY_VERIFY(dsp->isVisible());
    EXPECT_EQ(dsp->toolTip(), QStringLiteral("External DSP Process (User Process)"));
    QTest::mouseClick(dsp, Qt::LeftButton);
    EXPECT_EQ(tabs->currentWidget(), child<QWidget>("DSPTabItem"));
    EXPECT_TRUE(child<QWidget>("AddProcessB")->isVisible());
}

TEST_F(ObjectsWindow, RefillingACabinetRowChangesNothing) {
    ASSERT_TRUE(startWithCabinet());
    project().AddDSPProcess();
    editor().Processes.RefreshProcessNames();
    TCabinet* cabinet = addCabinet({0, 0, 0});
    const TCabModel& model = *cabinet->Model();
    ASSERT_EQ(model.NDSPPresets(), 2);
    cabinet->SetInternalDSPPreset(model.DSPPresets()[1]);
    cabinet->SetExternalDSPProcess(project().DSPProcessList()[0].get());
    editor().Render.RenderB.SetImageIndex(41); // calculated
    main()->Documents()->KeepAsSaved();
    TCabinetsFr* row = rowOf(*cabinet);
    row->UpdateValues();
    row->UpdateValues();
    EXPECT_EQ(cabinet->InternalDSPPreset(), model.DSPPresets()[1]);
    EXPECT_EQ(cabinet->ExternalDSPProcess(), project().DSPProcessList()[0].get());
    EXPECT_EQ(row->IntProcessComboBox->currentIndex(), 1);
    EXPECT_EQ(row->ExtProcessComboBox->currentIndex(), 1);
    EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 41);
    EXPECT_FALSE(project().IsProjectModified());
    EXPECT_EQ(row->Commits(), 0);
}

// Every cabinet's process list follows the processes: a renamed process shows its new name whole in
// every list; a deleted one leaves every list, its cabinets show the bypass, the others keep their
// process under its new number.
TEST_F(ObjectsWindow, EveryCabinetsProcessListFollowsARenamedAndADeletedProcess) {
    ASSERT_TRUE(startWithCabinet());
    showPage("DSPTabItem");
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton);
    }
    ASSERT_EQ(project().NDSPProcess(), 3);
    std::vector<TCabinet*> cabinets;
    for (int i = 0; i < 3; ++i) {
        cabinets.push_back(addCabinet({2.0f * static_cast<float>(i), 0, 0}));
        ASSERT_NE(cabinets.back(), nullptr);
    }
    showPage("CabinetsTabItem");
    const std::vector<QString> chosen = {QStringLiteral("2 : No Name 2"), QStringLiteral("3 : No Name 3"),
                                         QStringLiteral("1 : No Name 1")};
    for (size_t i = 0; i < cabinets.size(); ++i) {
        testing::ChooseComboItem(rowOf(*cabinets[i])->ExtProcessComboBox, chosen[i]);
        ASSERT_EQ(rowOf(*cabinets[i])->ExtProcessComboBox->currentText(), chosen[i]);
    }

    const QString longName = QStringLiteral("Delays of North Upper"); // (22 characters at most)
    showPage("DSPTabItem");
    const auto processRow = [&](int n) {
        return project().DSPProcessList()[static_cast<size_t>(n - 1)]->GraphicalInterface().ViewAs<TDSPFr>();
    };
    QLineEdit* name = processRow(3)->NameProcessEdit;
    ASSERT_TRUE(testing::GiveFocus(name));
    name->selectAll();
    QTest::keyClicks(name, longName);
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(QString::fromStdString(project().DSPProcessList()[2]->Name()), longName);
    const auto items = [](const QComboBox* List) {
        QStringList all;
        for (int i = 0; i < List->count(); ++i) {
            all.append(List->itemText(i));
        }
        return all;
    };
    for (TCabinet* c : cabinets) {
        const QComboBox* list = rowOf(*c)->ExtProcessComboBox;
        EXPECT_EQ(items(list),
                  (QStringList{QStringLiteral("0 : Bypass"), QStringLiteral("1 : No Name 1"),
                               QStringLiteral("2 : No Name 2"), QStringLiteral("3 : ") + longName}));
        EXPECT_GT(list->minimumWidth(),
                  list->fontMetrics().horizontalAdvance(QStringLiteral("3 : ") + longName));
        EXPECT_EQ(list->minimumWidth(), rowOf(*cabinets[0])->ExtProcessComboBox->minimumWidth());
    }
    const int width = rowOf(*cabinets[0])->ExtProcessComboBox->minimumWidth();

    processRow(2)->SelCheckBox->click();
    boxes.answers = {TModalResult::mrYes};
    QTest::mouseClick(child<QToolButton>("RemoveProcessB"), Qt::LeftButton);
    QTRY_COMPARE(project().NDSPProcess(), 2);
    const std::vector<QString> after = {QStringLiteral("0 : Bypass"), QStringLiteral("2 : ") + longName,
                                        QStringLiteral("1 : No Name 1")};
    for (size_t i = 0; i < cabinets.size(); ++i) {
        const QComboBox* list = rowOf(*cabinets[i])->ExtProcessComboBox;
        EXPECT_EQ(items(list), (QStringList{QStringLiteral("0 : Bypass"), QStringLiteral("1 : No Name 1"),
                                            QStringLiteral("2 : ") + longName}));
        EXPECT_EQ(list->currentText(), after[i]);
        EXPECT_EQ(list->minimumWidth(), width);
    }
    EXPECT_EQ(cabinets[0]->ExternalDSPProcess(), project().BypassProcess());
    EXPECT_EQ(cabinets[1]->ExternalDSPProcess(), project().DSPProcessList()[1].get());
}

TEST_F(ObjectsWindow, LeavingTheYAxisFieldOfAZoneTurnedFurtherThanItsLimitKeepsTheTurn) {
    ASSERT_TRUE(startWithCabinet());
    TMappingZone* zone = editor().Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    zone->SetRotationAngle({0, 0, 120});
    TZoneFr* panel = panelOf(*zone);
    panel->UpdateValues();
    EXPECT_EQ(panel->RotAngleZEdit->text(), QStringLiteral("120.00"));
    ASSERT_TRUE(testing::GiveFocus(panel->RotAngleZEdit));
    QTest::keyClick(panel->RotAngleZEdit, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(zone->RotationAngle().Z, 120);
    EXPECT_EQ(panel->RotAngleZEdit->text(), QStringLiteral("120.00"));
    // A typed turn is limited to a quarter turn.
    ASSERT_TRUE(testing::GiveFocus(panel->RotAngleZEdit));
    panel->RotAngleZEdit->selectAll();
    QTest::keyClicks(panel->RotAngleZEdit, QStringLiteral("135"));
    QTest::keyClick(panel->RotAngleZEdit, Qt::Key_Tab);
    EXPECT_FLOAT_EQ(zone->RotationAngle().Z, 90);
}

TEST_F(ObjectsWindow, TheZonePanelRenamesResizesUnmapsAndKeepsATrapeziumSlopeDefined) {
    ASSERT_TRUE(startWithCabinet());
    const auto type = [](QLineEdit* edit, const QString& text) {
        ASSERT_TRUE(testing::GiveFocus(edit));
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    QTest::mouseClick(child<QToolButton>("AddTrapeziumButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    TMappingZone& zone = *project().MappingZones().at(0);
    TZoneFr* panel = panelOf(zone);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->DimmenTrapezGroupBox->isVisible());
    EXPECT_FALSE(panel->DimmenGroupBox->isVisible());

    type(panel->ZoneNameEdit, QStringLiteral("Stalls"));
    EXPECT_EQ(zone.Name(), "Stalls");
    EXPECT_EQ(editor().PanelSwitching.ZonesTabControl.Items(0).Text, "Zone 1: Stalls");

    // The "Y" row is the zone's Z coordinate, the "Z" row its height, both as stored.
    type(panel->PosZBegin, QStringLiteral("4"));
    type(panel->PosYBegin, QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(zone.ZBegin(), 4.0);
    EXPECT_DOUBLE_EQ(zone.YBegin(), 2.5);
    // A length beyond the limit is the limit.
    type(panel->LengthTrapezEdit, QStringLiteral("300"));
    EXPECT_FLOAT_EQ(zone.Width(), 250);
    EXPECT_EQ(panel->LengthTrapezEdit->text(), QStringLiteral("250.00"));
    EXPECT_FLOAT_EQ(TZoneKind::ZoneSolid(zone)->Width(), 250);

    // Height and slope are one: a height of 5 on a length of 10 is a turn of 30 degrees about Z.
    type(panel->LengthTrapezEdit, QStringLiteral("10"));
    type(panel->TrapezHeightEdit, QStringLiteral("5"));
    EXPECT_NEAR(zone.RotationAngle().Z, 30, 1e-4);
    EXPECT_EQ(panel->RotAngleZEdit->text(), QStringLiteral("30.00"));
    // A length cut below the height leaves a steep slope, never an undefined one.
    type(panel->LengthTrapezEdit, QStringLiteral("2"));
    EXPECT_NEAR(zone.RotationAngle().Z, 90, 1e-4);
    type(panel->TrapezHeightEdit, QStringLiteral("-50"));
    EXPECT_NEAR(zone.RotationAngle().Z, -90, 1e-4);

    // Mapping switched off: the listening plane goes to the floor and its height field is disabled.
    ASSERT_TRUE(zone.IsObjectSelected());
    QComboBox* mapping = panel->MappingSidesCB;
    ASSERT_TRUE(testing::GiveFocus(mapping));
    QTest::keyClick(mapping, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(zone.MappingSides(), TMappingSides::qzaNoSPLMap);
    EXPECT_FALSE(panel->AudienceLevelNB->isEnabled());
    EXPECT_FLOAT_EQ(TZoneKind::ZoneSolid(zone)->ListeningOffset(), 0);

    // The texture's opacity keys as the lengths beside it do: a comma types the decimal point, Up adds
    // the position step (10 m chosen) and commits. What is typed marks neither the project nor the
    // render until a value is taken.
    QComboBox* posStep = child<QComboBox>("GlobalPosStepsCB");
    ASSERT_TRUE(testing::GiveFocus(posStep));
    QTest::keyClick(posStep, Qt::Key_End);
    editor().Render.RenderB.SetImageIndex(41); // calculated
    main()->Documents()->KeepAsSaved();
    QLineEdit* opacity = panel->OpacityImageNumberBox;
    ASSERT_TRUE(testing::GiveFocus(opacity));
    opacity->selectAll();
    QTest::keyClicks(opacity, QStringLiteral("49,6"));
    EXPECT_EQ(opacity->text(), QStringLiteral("49,6")); // as typed: read when it is entered
    QCoreApplication::processEvents();
    EXPECT_FALSE(main()->windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 41);
    QTest::keyClick(opacity, Qt::Key_Up);
    EXPECT_EQ(opacity->text(), QStringLiteral("60"));
    EXPECT_FLOAT_EQ(zone.ImgTextureOpacity(), 0.6f);
    EXPECT_TRUE(testing::ProcessEventsUntil(
        [this] { return main()->windowTitle().endsWith(QLatin1Char('*')); }, 10000));
    EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 42); // out of date
    // An unreadable opacity is a whole one.
    type(opacity, QStringLiteral("abc"));
    EXPECT_EQ(opacity->text(), QStringLiteral("100"));
    EXPECT_FLOAT_EQ(zone.ImgTextureOpacity(), 1.0f);
    // An opacity with a fraction of a percent reads the same in the box when the panel is filled and
    // after another of its fields commits.
    editor().Kinds.Get<TZoneKind>()->SetOpacityTextureOnSelection(zone, "49.6");
    ASSERT_FLOAT_EQ(zone.ImgTextureOpacity(), 0.496f);
    EXPECT_EQ(opacity->text(), QStringLiteral("50"));
    type(panel->PosZBegin, QStringLiteral("6"));
    ASSERT_DOUBLE_EQ(zone.ZBegin(), 6.0);
    EXPECT_EQ(opacity->text(), QStringLiteral("50"));
}

TEST_F(ObjectsWindow, ClicksSelectTogglesAndBandsPickExactlyTheVisibleObjects) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({-2, 0, 0});
    TCabinet* b = addCabinet({2, 0, 0});
    TCabinet* c = addCabinet({6, 0, 0});
    QLabel* status = main()->findChild<QLabel*>(QStringLiteral("StatusLabel"));
    click(a->Position());
    EXPECT_EQ(selection(), std::vector<TObject*>{a});
    EXPECT_EQ(status->text(), QStringLiteral("1 Objects Selected, 1 Cabinets"));
    EXPECT_TRUE(rowOf(*a)->isVisible());
    EXPECT_FALSE(rowOf(*b)->isVisible());
    EXPECT_TRUE(rowOf(*a)->SelCheckBox->isChecked());
    click(b->Position(), Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<TObject*>{a, b}));
    click(a->Position(), Qt::ControlModifier);
    EXPECT_EQ(selection(), std::vector<TObject*>{b});
    click({0, 0, 5});
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(status->text(), QString());

    // A band from (-4, -3) to (4, 3) on the floor: a and b inside, c outside; b hidden is left alone.
    b->SetVisible(false);
    b->GraphicalObject->SetVisible(false);
    const QPoint from = screenOf({-4, 0, -3});
    const QPoint to = screenOf({4, 0, 3});
    const Qt::KeyboardModifiers band = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::mousePress(gl(), Qt::LeftButton, band, from);
    QMouseEvent move(QEvent::MouseMove, to, gl()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, band);
    QCoreApplication::sendEvent(gl(), &move);
    QTest::mouseRelease(gl(), Qt::LeftButton, band, to);
    EXPECT_EQ(selection(), std::vector<TObject*>{a});
    EXPECT_FALSE(c->IsObjectSelected());
}

TEST_F(ObjectsWindow, DrawnPointsMakeAZoneEscapeDropsThemAndALineIsRefused) {
    ASSERT_TRUE(startWithCabinet());
    QToolButton* draw = child<QToolButton>("DrawSurfaceButton");
    QTest::mouseClick(draw, Qt::LeftButton);
    for (const TPoint3D& p : {TPoint3D(0, 0, 0), TPoint3D(4, 0, 0), TPoint3D(0, 0, 3)}) {
        click(p);
    }
    click({0, 0, 0});
    ASSERT_EQ(project().NMappingZones(), 1);
    TMappingZone& drawn = *project().MappingZones()[0];
    EXPECT_EQ(drawn.NPolygonPoints(), 3);
    EXPECT_EQ(drawn.SurfaceType(), TSurfaceType::qzaPolygon);

    // Mapped 1.2 m above its outline, the zone's begin corner carries the listening height; after a
    // point is moved in its row, the "Z" field still shows the height of the outline.
    TZoneFr* panel = panelOf(drawn);
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY(panel->isVisible());
    const auto type = [](QLineEdit* edit, const QString& text) {
        ASSERT_TRUE(testing::GiveFocus(edit));
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    type(panel->AudienceLevelNB, QStringLiteral("1.2"));
    ASSERT_FLOAT_EQ(drawn.ListenLevel(), 1.2f);
    const QString outlineHeight = panel->PosYBegin->text();
    const float beginHeight = drawn.YBegin();
    ASSERT_EQ(panel->VertexRows().size(), 3u);
    QLineEdit* x = panel->VertexRows()[1].XBox;
    type(x, QString::number(x->text().toDouble() + 1));
    EXPECT_NEAR(drawn.YBegin(), beginHeight + 1.2, 1e-4);
    EXPECT_EQ(panel->PosYBegin->text(), outlineHeight);
    // That text is the outline's height, and so is what the user steps or types there: Up with a 1 cm
    // step raises the zone by 1 cm, and the field shows its begin height again.
    QComboBox* posStep = child<QComboBox>("GlobalPosStepsCB");
    ASSERT_TRUE(testing::GiveFocus(posStep));
    QTest::keyClick(posStep, Qt::Key_Home);
    ASSERT_TRUE(testing::GiveFocus(panel->PosYBegin));
    QTest::keyClick(panel->PosYBegin, Qt::Key_Up);
    EXPECT_NEAR(drawn.YBegin(), beginHeight + 1.21, 1e-4);
    EXPECT_EQ(panel->PosYBegin->text(), QString::number(beginHeight + 1.21, 'f', 3));
    type(x, QString::number(x->text().toDouble() + 1));
    EXPECT_EQ(panel->PosYBegin->text(), QString::number(beginHeight + 0.01, 'f', 3));
    type(panel->PosYBegin, QStringLiteral("2"));
    EXPECT_NEAR(drawn.YBegin(), 3.2, 1e-4);
    EXPECT_EQ(panel->PosYBegin->text(), QStringLiteral("3.200"));
    type(x, QString::number(x->text().toDouble() + 1));
    EXPECT_EQ(panel->PosYBegin->text(), QStringLiteral("2.000"));

    QTest::mouseClick(draw, Qt::LeftButton);
    click({10, 0, 0});
    click({12, 0, 0});
    QTest::keyClick(gl(), Qt::Key_Escape);
    EXPECT_EQ(project().NMappingZones(), 1);

    // Points picked along one row of the view lie on one line of the floor.
    QTest::mouseClick(draw, Qt::LeftButton);
    const QPoint row = screenOf({10, 0, -4});
    for (int dx : {0, 40, 80, 0}) {
        const QPoint p = row + QPoint(dx, 0);
        moveTo(p);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(project().NMappingZones(), 1);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, TSurfacePlacer::kNoAreaMessage);
}

TEST_F(ObjectsWindow, DeleteAsksWithTheCountAndRemovesBothObjectsAndTheirPanels) {
    ASSERT_TRUE(startWithCabinet());
    TMappingZone* zone = editor().Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    TCabinet* cabinet = addCabinet({3, -1, -10});
    click(cabinet->Position());
    click(TZoneKind::ZoneSolid(*zone)->LocalToAbsolute3D({0, 0, 0}), Qt::ControlModifier);
    ASSERT_EQ(selection().size(), 2u);
    QPointer<TCabinetsFr> row = rowOf(*cabinet);
    QPointer<TZoneFr> panel = panelOf(*zone);

    boxes.answers.push_back(TModalResult::mrYes);
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_Delete);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Delete all selected (and not locked) objects? (2)");
    EXPECT_EQ(project().NCabinets(), 0);
    EXPECT_EQ(project().NMappingZones(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row.isNull());
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(selection().empty());
    // Clicks where they were meet empty space.
    click({3, -1, -10});
    click({0, 0, 0});
    main()->PopupGlobalMenuWidget()->close();
    EXPECT_TRUE(selection().empty());

    // A zone panel's own remove button takes the zone and the panel away, without a question.
    TMappingZone* other = editor().Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    QPointer<TZoneFr> own = panelOf(*other);
    const size_t questions = boxes.shown.size();
    QTest::mouseClick(own->RemoveButton, Qt::LeftButton);
    EXPECT_EQ(project().NMappingZones(), 0);
    EXPECT_EQ(boxes.shown.size(), questions);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(own.isNull());
    EXPECT_EQ(editor().PanelSwitching.ZonesTabControl.Count(), 0);
}

// Select All and the select commands of the Edit menu take what the view shows: with three cabinets and
// a zone on a hidden layer, Ctrl+A counts the two cabinets and the zone shown, Delete asks about those
// three and Yes leaves the hidden ones; "Select Hidden Objects" takes the hidden ones.
TEST_F(ObjectsWindow, SelectAllAndDeleteTakeOnlyWhatTheViewShows) {
    ASSERT_TRUE(startWithCabinet());
    TZoneKind& zones = *editor().Kinds.Get<TZoneKind>();
    const auto addZone = [&](float X) {
        return zones.AddNewMappingZone({.Position = {X, 0, 8},
                                        .Width = 3,
                                        .Depth = 3,
                                        .Height = 0.1f,
                                        .Layer = editor().Layers.SelectedLayer});
    };
    for (const float x : {-6.0f, -3.0f}) {
        ASSERT_NE(addCabinet({x, 0, 0}), nullptr);
    }
    ASSERT_NE(addZone(-6), nullptr);
    TQzLayer* backstage = secondLayerByCtrlL();
    ASSERT_NE(backstage, nullptr);
    for (const float x : {3.0f, 6.0f, 9.0f}) {
        ASSERT_NE(addCabinet({x, 0, 0}), nullptr);
    }
    ASSERT_NE(addZone(6), nullptr);
    // Hidden by the heading's View box, the active layer's.
    QTest::mouseClick(main()->LayerListWidget()->TopFrame()->ViewCheckBox, Qt::LeftButton);
    ASSERT_FALSE(backstage->Visible());
    QLabel* status = main()->StatusLabel();

    struct Step {
        const char* what;
        std::function<void()> run;
        const char* status;
    };
    const std::vector<Step> steps = {
        {"Ctrl+A",
         [this] {
             ASSERT_TRUE(testing::GiveFocus(gl()));
             QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
         },
         "3 Objects Selected, 2 Cabinets, 1 Zones"},
        {"Select Hidden Objects",
         [this] { clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select Hidden Objects")}); },
         "4 Objects Selected, 3 Cabinets, 1 Zones"},
        {"Select All Cabinets",
         [this] {
             clickMainMenu(QStringLiteral("&Edit"),
                           {QStringLiteral("Select Sound Sources"), QStringLiteral("Select All Cabinets")});
         },
         "2 Objects Selected, 2 Cabinets"},
        {"Select All venue Objects",
         [this] {
             clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select Venue Objects"),
                                                     QStringLiteral("Select All venue Objects")});
         },
         "1 Objects Selected, 1 Zones"},
        {"Edit > Select All",
         [this] { clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")}); },
         "3 Objects Selected, 2 Cabinets, 1 Zones"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        QTRY_COMPARE(status->text().toStdString(), std::string(s.status));
    }

    boxes.answers.push_back(TModalResult::mrYes);
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_Delete);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Delete all selected (and not locked) objects? (3)");
    ASSERT_EQ(project().NCabinets(), 3);
    ASSERT_EQ(project().NMappingZones(), 1);
    for (const auto& cabinet : project().Cabinets()) {
        EXPECT_EQ(cabinet->MyLayer(), backstage);
    }
    EXPECT_EQ(project().MappingZones()[0]->MyLayer(), backstage);
}

// Select Objects in current Layer takes what the view shows, as every other select does: with the
// active layer hidden, the key S and the layer heading's Sel leave its three cabinets and its zone out
// (the status line sums up nothing), and Delete then asks about nothing and removes nothing; shown
// again, S takes all four.
TEST_F(ObjectsWindow, SelectObjectsInCurrentLayerTakesOnlyWhatTheViewShows) {
    ASSERT_TRUE(startWithCabinet());
    ASSERT_NE(addCabinet({-6, 0, 0}), nullptr);
    TQzLayer* backstage = secondLayerByCtrlL();
    ASSERT_NE(backstage, nullptr);
    for (const float x : {3.0f, 6.0f, 9.0f}) {
        ASSERT_NE(addCabinet({x, 0, 0}), nullptr);
    }
    ASSERT_NE(editor().Kinds.Get<TZoneKind>()->AddNewMappingZone(
                  {.Position = {6, 0, 8}, .Width = 3, .Depth = 3, .Height = 0.1f, .Layer = backstage}),
              nullptr);
    TLayerRow* heading = main()->LayerListWidget()->TopFrame();
    QTest::mouseClick(heading->ViewCheckBox, Qt::LeftButton);
    ASSERT_FALSE(backstage->Visible());
    QLabel* status = main()->StatusLabel();

    const struct {
        const char* what;
        std::function<void()> select;
    } selects[] = {
        {"the key S",
         [this] {
             ASSERT_TRUE(testing::GiveFocus(gl()));
             QTest::keyClick(gl(), Qt::Key_S);
         }},
        {"the heading's Sel", [heading] { QTest::mouseClick(heading->SelectButton, Qt::LeftButton); }},
    };
    for (const auto& s : selects) {
        SCOPED_TRACE(s.what);
        // The cabinet in view selected first: the command leaves it out too, as it is not the layer's.
        ASSERT_TRUE(testing::GiveFocus(gl()));
        QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
        QTRY_COMPARE(status->text().toStdString(), std::string("1 Objects Selected, 1 Cabinets"));
        s.select();
        QTRY_COMPARE(status->text().toStdString(), std::string());
        boxes.shown.clear();
        ASSERT_TRUE(testing::GiveFocus(gl()));
        QTest::keyClick(gl(), Qt::Key_Delete);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        EXPECT_EQ(project().NCabinets(), 4);
        EXPECT_EQ(project().NMappingZones(), 1);
    }

    QTest::mouseClick(heading->ViewCheckBox, Qt::LeftButton);
    ASSERT_TRUE(backstage->Visible());
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_S);
    QTRY_COMPARE(status->text().toStdString(), std::string("4 Objects Selected, 3 Cabinets, 1 Zones"));
}

// A pick in the venue object list makes the object it names the selection, as a click on it in the view
// does: the status line, the Duplicate and Delete commands, the Delete key, Edit > Delete and Ctrl+D act
// on the object whose panel the list brings, never on one selected before; the list keeps every venue
// object it listed, and the arrow keys pick the next one.
TEST_F(ObjectsWindow, AVenueListPickSelectsTheObjectThatDeleteAndCtrlDThenTake) {
    installSamples({"Ornaments"});
    ASSERT_TRUE(startWithCabinet());
    TZoneKind& zones = *editor().Kinds.Get<TZoneKind>();
    const auto addZone = [&](const char* Name, float X) {
        return zones.AddNewMappingZone({.Name = Name,
                                        .Position = {X, 0, 0},
                                        .Width = 3,
                                        .Depth = 3,
                                        .Height = 0.1f,
                                        .Layer = editor().Layers.SelectedLayer});
    };
    TMappingZone* floor = addZone("Floor", -8);
    TMappingZone* stage = addZone("Stage", 4);
    TMappingZone* bar = addZone("Bar", 12);
    TOrnament* truss =
        editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Truss",
                                                             .ModelName = "Truss Block",
                                                             .Position = {0, 0, 8},
                                                             .Layer = editor().Layers.GlobalLayer,
                                                             .Width = 1,
                                                             .Depth = 1,
                                                             .Height = 2});
    ASSERT_TRUE(floor != nullptr && stage != nullptr && bar != nullptr && truss != nullptr);
    QLabel* status = child<QLabel>("StatusLabel");
    auto* list = child<QListWidget>("ZonesListBox");
    QToolButton* dup = child<QToolButton>("DupCB");
    QToolButton* del = child<QToolButton>("DelCB");
    const auto listed = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    };
    const auto listAll = [this] {
        clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("List All Venue Objects")});
    };
    // A click on the item that names the object (its number follows the removals).
    const auto pick = [list](const char* Name) {
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < list->count(); ++i) {
            item = list->item(i)->text().endsWith(QStringLiteral(": ") + QLatin1String(Name)) ? list->item(i)
                                                                                              : item;
        }
        ASSERT_NE(item, nullptr) << Name;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(item).center());
        QCoreApplication::processEvents();
    };
    const auto zonesLeft = [this] {
        std::vector<TObject*> left;
        for (const auto& z : project().MappingZones()) {
            left.push_back(z.get());
        }
        return left;
    };

    // Every object selected by Ctrl+A, then the stage picked from the whole list: the stage alone is the
    // selection, and Delete asks about it alone. Ctrl+A pressed with the keys in the list selects every
    // object again, which the keys released there leave as it is: Delete asks about them all.
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    const QString everything = status->text();
    ASSERT_EQ(everything, QStringLiteral("4 Objects Selected, 3 Zones, 1 Ornaments"));
    // The list names every venue object selected, one item current: the one whose panel is in front.
    const QStringList all = {QStringLiteral("Zone 1: Floor"), QStringLiteral("Zone 2: Stage"),
                             QStringLiteral("Zone 3: Bar"), QStringLiteral("Orna 1: Truss")};
    EXPECT_EQ(listed(), all);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), all[3]);
    EXPECT_FALSE(panelOf(*bar)->isVisible());
    listAll();
    pick("Stage");
    EXPECT_EQ(selection(), std::vector<TObject*>{stage});
    EXPECT_EQ(status->text(), QStringLiteral("1 Objects Selected, 1 Zones"));
    EXPECT_TRUE(panelOf(*stage)->isVisible());
    boxes.answers.push_back(TModalResult::mrNo);
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Delete all selected (and not locked) objects? (1)");
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(status->text(), everything);
    boxes.answers.push_back(TModalResult::mrNo);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(boxes.shown.back().text, "Delete all selected (and not locked) objects? (4)");
    ASSERT_EQ(project().NMappingZones(), 3);
    click({0, 0, -8});
    ASSERT_TRUE(selection().empty());

    // The stage clicked in the view, the floor picked from the whole list: the floor is the selection,
    // and the Delete key pressed in the list takes it, not the stage.
    click(TZoneKind::ZoneSolid(*stage)->LocalToAbsolute3D({0, 0, 0}));
    ASSERT_EQ(selection(), std::vector<TObject*>{stage});
    listAll();
    ASSERT_EQ(listed(), all);
    pick("Floor");
    EXPECT_EQ(selection(), std::vector<TObject*>{floor});
    EXPECT_EQ(status->text(), QStringLiteral("1 Objects Selected, 1 Zones"));
    EXPECT_TRUE(panelOf(*floor)->isVisible());
    EXPECT_FALSE(panelOf(*stage)->isVisible());
    EXPECT_EQ(listed(), all);
    EXPECT_EQ(list->currentItem()->text(), all[0]);
    boxes.answers.push_back(TModalResult::mrYes);
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Delete all selected (and not locked) objects? (1)");
    EXPECT_EQ(zonesLeft(), (std::vector<TObject*>{stage, bar}));

    // The stage picked, Down picks the bar; Edit > Delete takes the bar.
    listAll();
    pick("Stage");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(selection(), std::vector<TObject*>{bar});
    EXPECT_TRUE(panelOf(*bar)->isVisible());
    EXPECT_EQ(listed().size(), 3);
    boxes.answers.push_back(TModalResult::mrYes);
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Delete")});
    EXPECT_EQ(boxes.shown.back().text, "Delete all selected (and not locked) objects? (1)");
    EXPECT_EQ(zonesLeft(), std::vector<TObject*>{stage});

    // Nothing selected: the ornament picked can be duplicated and deleted, and Ctrl+D copies it.
    click({0, 0, -8});
    ASSERT_TRUE(selection().empty());
    EXPECT_FALSE(dup->isEnabled());
    listAll();
    pick("Truss");
    EXPECT_EQ(selection(), std::vector<TObject*>{truss});
    EXPECT_EQ(status->text(), QStringLiteral("1 Objects Selected, 1 Ornaments"));
    EXPECT_TRUE(dup->isEnabled());
    EXPECT_TRUE(del->isEnabled());
    auto* offsets = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(offsets, nullptr);
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(offsets->isVisible());
    offsets->Field(TOffsetField::ZCabOffset)->setText(QStringLiteral("2.000"));
    QTest::mouseClick(offsets->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QTRY_COMPARE(project().NOrnaments(), 2);
    EXPECT_EQ(zonesLeft(), std::vector<TObject*>{stage});

    // While a pasted copy follows the mouse, a pick leaves it the selection; Escape ends the paste.
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    moveTo(screenOf({0, 0, 4}));
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(editor().State.IsPasting);
    ASSERT_EQ(project().NOrnaments(), 3);
    listAll();
    pick("Stage");
    EXPECT_EQ(selection(), std::vector<TObject*>{project().Ornaments()[2].get()});
    QTest::keyClick(gl(), Qt::Key_Escape);
    QTRY_VERIFY(!editor().State.IsPasting);
    EXPECT_EQ(zonesLeft(), std::vector<TObject*>{stage});

    // Ctrl+A, then the stage picked: Ctrl+D copies the stage alone.
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(status->text(), QStringLiteral("3 Objects Selected, 1 Zones, 2 Ornaments"));
    listAll();
    pick("Stage");
    EXPECT_EQ(status->text(), QStringLiteral("1 Objects Selected, 1 Zones"));
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(offsets->isVisible());
    offsets->Field(TOffsetField::ZCabOffset)->setText(QStringLiteral("2.000"));
    QTest::mouseClick(offsets->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QTRY_COMPARE(project().NMappingZones(), 2);
    EXPECT_EQ(project().NOrnaments(), 2);
}

// "List All Venue Objects" (the Edit menu's command, the page's button or a click on the list's label
// "Objects:") lists every zone and ornament and keeps the panel of the object selected in front, its
// item chosen: the panel area never stands empty while the status line counts an object selected.
// With nothing selected no panel shows and no item is chosen.
TEST_F(ObjectsWindow, ListingEveryVenueObjectKeepsTheSelectedObjectsPanelInFront) {
    installSamples({"Ornaments"});
    ASSERT_TRUE(startWithCabinet());
    TZoneKind& zones = *editor().Kinds.Get<TZoneKind>();
    TMappingZone* floor = zones.AddNewMappingZone({.Name = "Floor",
                                                   .Position = {-6, 0, 0},
                                                   .Width = 3,
                                                   .Depth = 3,
                                                   .Height = 0.1f,
                                                   .Layer = editor().Layers.SelectedLayer});
    TOrnament* truss =
        editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Truss",
                                                             .ModelName = "Truss Block",
                                                             .Position = {4, 0, 0},
                                                             .Layer = editor().Layers.GlobalLayer,
                                                             .Width = 2,
                                                             .Depth = 2,
                                                             .Height = 2});
    ASSERT_TRUE(floor != nullptr && truss != nullptr);
    QLabel* status = child<QLabel>("StatusLabel");
    auto* list = child<QListWidget>("ZonesListBox");
    auto* label = child<QLabel>("Label8");
    auto* button = child<QToolButton>("ListAllZonesButton");
    const auto panel = [](const TQzControl3D& Object) {
        return dynamic_cast<QWidget*>(PanelOf<IObjectPanel>(Object));
    };
    const auto listed = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    };
    const QStringList all = {QStringLiteral("Zone 1: Floor"), QStringLiteral("Orna 1: Truss")};
    struct Way {
        const char* Name;
        std::function<void()> ListAll;
    };
    const std::vector<Way> ways = {
        {"the Edit menu's command",
         [this] { clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("List All Venue Objects")}); }},
        {"the page's button", [button] { QTest::mouseClick(button, Qt::LeftButton); }},
        {"a click on the list's label", [label] { QTest::mouseClick(label, Qt::LeftButton); }},
    };
    struct Case {
        TQzControl3D* Object;
        TPoint3D At; // where a click in the view selects it
        QString Status;
        QString Item;
    };
    const std::vector<Case> cases = {
        {truss, truss->Position(), QStringLiteral("1 Objects Selected, 1 Ornaments"), all[1]},
        {floor, TZoneKind::ZoneSolid(*floor)->LocalToAbsolute3D({0, 0, 0}),
         QStringLiteral("1 Objects Selected, 1 Zones"), all[0]},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Item.toStdString());
            click(c.At);
            ASSERT_EQ(selection(), std::vector<TObject*>{c.Object});
            way.ListAll();
            EXPECT_EQ(listed(), all);
            EXPECT_EQ(status->text(), c.Status);
            EXPECT_TRUE(panel(*c.Object)->isVisible()) << "the panel area stands empty";
            ASSERT_NE(list->currentItem(), nullptr);
            EXPECT_EQ(list->currentItem()->text(), c.Item);
        }
        // Nothing selected: every object listed, no panel in front.
        click({0, 0, -8});
        ASSERT_TRUE(selection().empty());
        way.ListAll();
        EXPECT_EQ(listed(), all);
        EXPECT_FALSE(panel(*floor)->isVisible());
        EXPECT_FALSE(panel(*truss)->isVisible());
        EXPECT_EQ(list->currentItem(), nullptr);
    }
}

// The panel of a box, a kind the program does not know: its name, shown while the box is selected.
class TCratePanel : public QFrame, public IObjectPanel {
public:
    TCratePanel(testing::TCrate& Crate, QWidget* Parent)
        : QFrame(Parent), crate_(&Crate), name_(new QLabel(this)) {
        hide();
    }
    void UpdateValues() override {
        if (crate_ != nullptr) {
            name_->setText(QString::fromStdString(crate_->Label));
        }
    }
    void UpdateLockUnlock() override {}
    void ObjectDetached() override { crate_ = nullptr; }
    void SetRowVisible(bool Visible) override { setVisible(Visible); }
    QString Name() const { return name_->text(); }

private:
    testing::TCrate* crate_;
    QLabel* name_;
};

// The boxes' page: their panels stand on the DSP page, under its own widgets.
class TCratePage : public TKindPage {
public:
    TCratePage(TObjectPages&, testing::TCrateKind&) {}
    TMainPage Page() const override { return TMainPage::DSPTabItem; }
    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        auto* panel = new TCratePanel(static_cast<testing::TCrate&>(Obj), Parts.Area);
        panel->setObjectName(QString::fromStdString(Request.Name));
        Parts.AreaLayout->addWidget(panel);
        return panel;
    }
};

// A kind registered with its page by its type, as the built-in kinds are: each object gets its panel on
// the kind's page, a click on the object brings the page to the front with that panel alone, and the
// panel goes with its object.
TEST_F(ObjectsWindow, ARegisteredKindsPanelShowsOnItsPageWhileItsObjectIsSelectedAndGoesWithIt) {
    ASSERT_TRUE(startWithCabinet());
    auto& kind = static_cast<testing::TCrateKind&>(
        editor().Kinds.Register(std::make_unique<testing::TCrateKind>(editor(), false)));
    kind.Placement.Page = TMainPage::DSPTabItem;
    kind.Placement.ShownOnSelection = true;
    main()->ObjectPages()->Register<TCratePage, testing::TCrateKind>();
    testing::TCrate& left = kind.Add("Left", {-3, -1, -10}, editor().Layers.SelectedLayer);
    testing::TCrate& right = kind.Add("Right", {3, -1, -10}, editor().Layers.SelectedLayer);
    QPointer<TCratePanel> leftPanel = dynamic_cast<TCratePanel*>(PanelOf<IObjectPanel>(left));
    QPointer<TCratePanel> rightPanel = dynamic_cast<TCratePanel*>(PanelOf<IObjectPanel>(right));
    ASSERT_FALSE(leftPanel.isNull());
    ASSERT_FALSE(rightPanel.isNull());
    EXPECT_EQ(leftPanel->Name(), QStringLiteral("Left"));
    EXPECT_TRUE(child<QWidget>("DSPTabItem")->isAncestorOf(leftPanel));
    EXPECT_FALSE(leftPanel->isVisible());

    click(left.Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{&left});
    EXPECT_EQ(main()->MainTabControl()->currentWidget(), child<QWidget>("DSPTabItem"));
    EXPECT_TRUE(leftPanel->isVisible());
    EXPECT_FALSE(rightPanel->isVisible());

    boxes.answers.push_back(TModalResult::mrYes);
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_Delete);
    EXPECT_EQ(kind.Names(), std::vector<std::string>{"Right"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(leftPanel.isNull());
    ASSERT_FALSE(rightPanel.isNull());
    EXPECT_FALSE(rightPanel->isVisible());
}

TEST_F(ObjectsWindow, CtrlMOpensTheOffsetsAtTheMouseAndItsOkTurnsTheSelectionAboutItsCentre) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({-5, 0, 0});
    TCabinet* b = addCabinet({5, 0, 0});
    click(a->Position());
    click(b->Position(), Qt::ControlModifier);
    ASSERT_EQ(selection().size(), 2U);
    const QPoint mouse = gl()->mapToGlobal(QPoint(100, 80));
    QCursor::setPos(mouse);
    QTest::keyClick(gl(), Qt::Key_M, Qt::ControlModifier);
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Move and Rotate selection"));
    // 235 wide, or as wide as its caption needs in a title bar.
    EXPECT_EQ(dialog->size(), QSize(std::max(235, TDialogWindows::CaptionWidth(*dialog)), 280));
    EXPECT_EQ(dialog->pos(), QCursor::pos());
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("RotationGroupBox"))->isVisible());
    EXPECT_EQ(dialog->Field(TOffsetField::ZCabOffset)->text(), QStringLiteral("0.000"));

    // Up steps the field (an angle in whole degrees, as it is read) and applies nothing; Enter commits the
    // field and presses OK, the dialog's default button: a half turn of direction swaps the pair.
    QLineEdit* direction = dialog->Field(TOffsetField::RotYOffset);
    direction->setText(QStringLiteral("179"));
    QTest::keyClick(direction, Qt::Key_Up);
    EXPECT_EQ(direction->text(), QStringLiteral("180"));
    EXPECT_EQ(a->Position(), TPoint3D(-5, 0, 0));
    const TPoint3D rc = a->RotationCenter();
    QTest::keyClick(direction, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(direction->text(), QStringLiteral("180"));
    EXPECT_NEAR(a->Position().X, 5 - 2 * rc.X, 1e-4);
    EXPECT_NEAR(b->Position().X, -5 - 2 * rc.X, 1e-4);
    EXPECT_EQ(rowOf(*a)->XCabBox->text().toStdString(),
              FormatFloatPattern("0.000", a->Position().X, editor().State.FormatSettings));
}

// Ctrl+D shows its offsets without their rotation, so its copies never turn. After a Move / Rotate by a
// direction and a tilt, its OK with every position offset zero copies nothing, and an offset on X copies
// every kind (cabinets, line array, cluster, steered column, zones, ornament, points) turned as its source
// is. A Move / Rotate of those copies rewrites the offsets, so the next Ctrl+D asks for them again
// instead of copying in place; the one after repeats them without asking.
TEST_F(ObjectsWindow, CtrlDCopiesEveryKindTurnedAsItsSourceAfterAMoveAndRotate) {
    ASSERT_TRUE(startWithEveryKind());

    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    auto* rotation = dialog->findChild<QWidget*>(QStringLiteral("RotationGroupBox"));
    const auto type = [&](TOffsetField Field, const QString& Text) {
        QLineEdit* edit = dialog->Field(Field);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, Text);
    };
    const auto ok = [&] {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QTRY_VERIFY(!dialog->isVisible());
    };
    const auto moveAndRotate = [&] {
        QTest::keyClick(gl(), Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(dialog->isVisible());
        ASSERT_TRUE(rotation->isVisible());
        type(TOffsetField::RotYOffset, QStringLiteral("30"));
        type(TOffsetField::RotZOffset, QStringLiteral("4"));
        ok();
    };
    const auto ctrlD = [&] {
        QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(dialog->isVisible());
        EXPECT_FALSE(rotation->isVisible());
    };

    const std::vector<KindObjects> kinds = everyKindsObjects();
    const auto counts = [&] {
        std::vector<size_t> n;
        for (const KindObjects& k : kinds) {
            n.push_back(k.objects().size());
        }
        return n;
    };
    // The last copies of each kind against the objects they were made from, the generation before.
    const auto expectCopiesTurnedAsTheirSources = [&](size_t Generation) {
        for (const KindObjects& k : kinds) {
            SCOPED_TRACE(k.name);
            const std::vector<TObject*> objects = k.objects();
            const size_t n = objects.size() / (Generation + 1);
            ASSERT_GT(n, 0u);
            for (size_t i = 0; i < n; ++i) {
                const auto& source = dynamic_cast<const TQzControl3D&>(*objects[(Generation - 1) * n + i]);
                const auto& copy = dynamic_cast<const TQzControl3D&>(*objects[Generation * n + i]);
                EXPECT_NEAR(copy.Position().X, source.Position().X + 20, 1e-3);
                if (dynamic_cast<const TMicPoint*>(&source) != nullptr) {
                    continue; // a point has no turn of its own
                }
                const TPoint3D turn = copy.RotationAngle();
                const TPoint3D sourceTurn = source.RotationAngle();
                EXPECT_NEAR(turn.X, sourceTurn.X, 1e-3);
                EXPECT_NEAR(turn.Y, sourceTurn.Y, 1e-3);
                EXPECT_NEAR(turn.Z, sourceTurn.Z, 1e-3);
                if (const auto* array = dynamic_cast<const TCabArray*>(&source)) {
                    EXPECT_NEAR(dynamic_cast<const TCabArray&>(copy).Tilt(), array->Tilt(), 1e-3);
                }
            }
        }
    };

    const auto generations = [&](size_t Generations) {
        std::vector<size_t> n = counts();
        for (size_t& count : n) {
            count = count / Generations * (Generations + 1);
        }
        return n;
    };
    // Ctrl+A takes what the view shows: the point whose marker the project hides is shown first.
    for (const auto& mic : project().Mics()) {
        editor().Points.Responses.ShowMic(*mic, true);
    }
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    const std::vector<size_t> sources = counts();
    size_t objects = 0;
    for (const size_t n : sources) {
        objects += n;
    }
    ASSERT_EQ(static_cast<size_t>(editor().Selection.Selected().Count()), objects);
    moveAndRotate();
    ctrlD();
    ok();
    EXPECT_EQ(counts(), sources) << "the position offsets shown are all zero";

    std::vector<size_t> expected = generations(1);
    ctrlD();
    type(TOffsetField::XCabOffset, QStringLiteral("20"));
    ok();
    ASSERT_EQ(counts(), expected);
    expectCopiesTurnedAsTheirSources(1);

    moveAndRotate();
    expected = generations(2);
    ctrlD();
    EXPECT_EQ(dialog->Field(TOffsetField::XCabOffset)->text(), QStringLiteral("0.000"));
    type(TOffsetField::XCabOffset, QStringLiteral("20"));
    ok();
    ASSERT_EQ(counts(), expected);
    expectCopiesTurnedAsTheirSources(2);

    expected = generations(3);
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(counts() == expected);
    EXPECT_FALSE(dialog->isVisible());
    expectCopiesTurnedAsTheirSources(3);
}

TEST_F(ObjectsWindow, AShiftDragInTheTopViewMovesCabinetAndZoneAlikeAndTheReleaseWritesThemBackAsShown) {
    ASSERT_TRUE(startWithCabinet());
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    TMappingZone& zone = *project().MappingZones()[0];
    const TPoint3D onZone = TZoneKind::ZoneSolid(zone)->LocalToAbsolute3D({0, 0, 0});
    TCabinet* a = addCabinet(onZone + TPoint3D(2, -1, 0));
    TCabinet* locked = addCabinet(onZone + TPoint3D(-2, -1, 0));
    click(a->Position());
    click(locked->Position(), Qt::ControlModifier);
    click(onZone + TPoint3D(0, 0, 1.5f), Qt::ControlModifier);
    ASSERT_EQ(selection(), (std::vector<TObject*>{a, locked, &zone}));
    locked->SetIsLocked(true);
    const TPoint3D a0 = a->Position();
    const TPoint3D locked0 = locked->Position();
    const TPoint3D zone0 = zone.XYZBegin();
    ASSERT_TRUE(gl()->IsReady());
    const QImage before = gl()->grabFramebuffer();
    const QColor cabinetColour = before.pixelColor(screenOf(a0) * before.devicePixelRatio());

    const QPoint from = screenOf(a0);
    const QPoint to = from + QPoint(43, 27);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, gl()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QCoreApplication::sendEvent(gl(), &move);
    // Until the release only the drawings move.
    const TPoint3D drawn = a->GraphicalObject->Position();
    EXPECT_EQ(a->Position(), a0);
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, to);
    QCoreApplication::processEvents();

    const TPoint3D d = drawn - a0;
    EXPECT_GT(std::fabs(d.X), 0.1f);
    EXPECT_GT(std::fabs(d.Z), 0.1f);
    EXPECT_FLOAT_EQ(drawn.Y, a0.Y) << "the top view keeps heights";
    // The model ends as the row shows the drawing, three decimals; the drawing keeps its own.
    const std::string shownX = FormatFloatPattern("0.000", drawn.X, editor().State.FormatSettings);
    EXPECT_EQ(rowOf(*a)->XCabBox->text().toStdString(), shownX);
    EXPECT_FLOAT_EQ(a->Position().X, static_cast<float>(std::nearbyint(drawn.X * 1000.0) / 1000.0));
    EXPECT_EQ(a->GraphicalObject->Position(), drawn);
    // The zone moved by the same distance, its height kept (its begin point holds the height second).
    EXPECT_NEAR(zone.XBegin() - zone0.X, d.X, 2e-3);
    EXPECT_NEAR(zone.ZBegin() - zone0.Z, d.Z, 2e-3);
    EXPECT_NEAR(zone.YBegin(), zone0.Y, 1e-4);
    // The locked member stays (the release writes it back as shown too: rounded, not moved).
    EXPECT_EQ(locked->GraphicalObject->Position(), locked0);
    EXPECT_NEAR(locked->Position().X, locked0.X, 1e-3);
    EXPECT_NEAR(locked->Position().Y, locked0.Y, 1e-3);
    EXPECT_NEAR(locked->Position().Z, locked0.Z, 1e-3);

    // The view shows the cabinet where it went.
    const QImage after = gl()->grabFramebuffer();
    const QColor moved = after.pixelColor(screenOf(a->Position()) * after.devicePixelRatio());
    EXPECT_NEAR(moved.red(), cabinetColour.red(), 3);
    EXPECT_NEAR(moved.green(), cabinetColour.green(), 3);
    EXPECT_NEAR(moved.blue(), cabinetColour.blue(), 3);
}

TEST_F(ObjectsWindow, ALayerHiddenFromItsRowLeavesTheViewAndTheCalculationAndALockedOneRefusesDrags) {
    ASSERT_TRUE(startWithCabinet());
    TLayers& layers = editor().Layers;
    TLayerList* list = main()->LayerListWidget();
    ASSERT_NE(list, nullptr);
    // Ctrl+L adds a layer, active at once and shown in the heading.
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(layers.LayerList.size(), size_t{2});
    TQzLayer* layer = layers.LayerList[1];
    EXPECT_EQ(layers.SelectedLayer, layer);
    QTRY_COMPARE(list->TopFrame()->LayerNameLabel->text(), QStringLiteral("Layer 1"));

    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    TMappingZone& zone = *project().MappingZones()[0];
    ASSERT_EQ(zone.MyLayer(), layer);
    ASSERT_EQ(selection(), std::vector<TObject*>{&zone});
    const TPoint3D centre = TZoneKind::ZoneSolid(zone)->LocalToAbsolute3D({0, 0, 0});
    // A cabinet beside it (a zone is calculated only with sources), rendering on demand.
    project().SetContinuousRender(false);
    ASSERT_NE(addCabinet(centre + TPoint3D(6, -1, 0)), nullptr);
    const QColor noMap = QColor::fromRgba(zone.NoMapColor());
    const auto shownAtCentre = [&] { return drawnAt(centre, noMap); };
    ASSERT_TRUE(gl()->IsReady());
    QTRY_VERIFY(shownAtCentre());

    // The heading drops the rows down; the layer's row hides it.
    QWidget* heading = main()->findChild<QWidget*>(QStringLiteral("LayerTopPanel"));
    ASSERT_NE(heading, nullptr);
    QTest::mouseClick(heading, Qt::LeftButton);
    QTRY_VERIFY(list->IsDropped());
    TLayerRow* row = list->RowOf(layer);
    ASSERT_NE(row, nullptr);
    QTRY_VERIFY(row->isVisible());
    QTest::mouseClick(row->ViewCheckBox, Qt::LeftButton);
    EXPECT_FALSE(layer->Visible());
    EXPECT_FALSE(zone.Active());
    EXPECT_TRUE(selection().empty());
    QTRY_VERIFY(!shownAtCentre());
    // A render while hidden computes no map for the zone.
    const auto rendered = [this] {
        const TRenderButton& b = editor().Render.RenderB;
        return b.ImageIndex() == 41 && !b.IndicatorVisible();
    };
    QTest::keyClick(gl(), Qt::Key_R);
    QTRY_VERIFY_WITH_TIMEOUT(rendered(), 30000);
    EXPECT_EQ(zone.MaxdBSPL(), 0.0);
    // Shown again: to be calculated, nothing selected; the next render paints its map.
    QTest::mouseClick(row->ViewCheckBox, Qt::LeftButton);
    EXPECT_TRUE(zone.Active());
    EXPECT_EQ(zone.MapState(), TCalcState::qzaNeedsCalculate);
    EXPECT_TRUE(selection().empty());
    QTRY_VERIFY(shownAtCentre());
    QTest::keyClick(gl(), Qt::Key_R);
    QTRY_VERIFY_WITH_TIMEOUT(rendered() && zone.MaxdBSPL() > 0, 30000);
    QTRY_VERIFY(!shownAtCentre());

    // Locked from its row, the zone is listed and a drag leaves it where it is.
    QTest::mouseClick(row->LockButton, Qt::LeftButton);
    EXPECT_TRUE(layer->IsLocked());
    EXPECT_TRUE(editor().Locking.Locked().Contains(&zone));
    EXPECT_TRUE(editor().Locking.UnlockAllAction.Enabled());
    // A click on the row's background makes the layer active and folds the list.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 40, row->height() / 2));
    QTRY_VERIFY(!list->IsDropped());
    const TPoint3D begin = zone.XYZBegin();
    click(centre + TPoint3D(0, 0, 1.5f));
    ASSERT_EQ(selection(), std::vector<TObject*>{&zone});
    const QPoint from = screenOf(centre + TPoint3D(0, 0, 1.5f));
    const QPoint to = from + QPoint(43, 27);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, gl()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QCoreApplication::sendEvent(gl(), &move);
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, to);
    QCoreApplication::processEvents();
    EXPECT_NEAR(zone.XBegin(), begin.X, 1e-3);
    EXPECT_NEAR(zone.ZBegin(), begin.Z, 1e-3);

    // Select by kind from the Edit menu: Ctrl+A takes everything, "Select Surfaces" the zone alone.
    QTest::keyClick(main(), Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(selection().size(), size_t{2});
    QAction* surfaces = main()->findChild<QAction*>(QStringLiteral("SelectZonesAction"));
    ASSERT_NE(surfaces, nullptr);
    surfaces->trigger();
    EXPECT_EQ(selection(), std::vector<TObject*>{&zone});
}
// The lock commands step by step: after each, the locked list, the commands that follow it and the
// lock overlay of the cabinet's row and of the zone's panel (each panel reads its object's lock and its
// layer's); an own-locked cabinet saved and reopened shows its overlay again.
TEST_F(ObjectsWindow, EachLockStepShowsTheLockOverlayOfExactlyTheProtectedPanels) {
    ASSERT_TRUE(startWithCabinet());
    TLayers& layers = editor().Layers;
    TLocking& k = editor().Locking;
    TCabinet* cab = addCabinet({2, -1, 0});
    ASSERT_NE(cab, nullptr);
    ASSERT_EQ(cab->MyLayer(), layers.GlobalLayer);
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(layers.LayerList.size(), size_t{2});
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    TMappingZone* zone = project().MappingZones()[0].get();
    TQzLayer* stage = layers.LayerList[1];
    ASSERT_EQ(zone->MyLayer(), stage);
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(layers.LayerList.size(), size_t{3});
    TLayerList* list = main()->LayerListWidget();
    const auto select = [&](TQzControl3D* obj) {
        editor().Selection.UnSelectAllObjects();
        editor().Kinds.KindOf(obj)->SetSelected(*obj, true);
        editor().Selection.Select(obj);
        editor().Selection.UpdateAllSelection();
    };
    const auto trigger = [&](const char* name) {
        auto* a = main()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QCoreApplication::processEvents();
    };
    const auto overlay = [](IObjectPanel* panel) {
        auto* p = dynamic_cast<TObjectPanel*>(panel);
        return p != nullptr && p->LockOverlay()->isVisibleTo(p);
    };

    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<TObject*> listed;
        bool cabinetOverlay, zoneOverlay;
    };
    const std::vector<Step> steps = {
        {"Lock the cabinet",
         [&] {
             select(cab);
             trigger("LockSelAction");
         },
         {cab},
         true,
         false},
        {"lock the zone's layer from its row",
         [&] {
             list->DropDown();
             QTRY_VERIFY(list->RowOf(stage)->isVisible());
             QTest::mouseClick(list->RowOf(stage)->LockButton, Qt::LeftButton);
         },
         {cab, zone},
         true,
         true},
        {"move the own-locked cabinet into the unlocked layer",
         [&] {
             select(cab);
             layers.MoveToLayerActionExecute(2);
         },
         {zone},
         false,
         true},
        {"Unlock the zone, still locked by its layer",
         [&] {
             select(zone);
             trigger("UnlockSelAction");
         },
         {},
         false,
         true},
        {"unlock the zone's layer from its row, the zone no longer listed",
         [&] {
             list->DropDown();
             QTRY_VERIFY(list->RowOf(stage)->isVisible());
             QTest::mouseClick(list->RowOf(stage)->LockButton, Qt::LeftButton);
         },
         {},
         false,
         false},
        {"lock the cabinet and the layer, Unlock the zone, then Unlock All",
         [&] {
             select(cab);
             trigger("LockSelAction");
             layers.ToggleLayerLock(*stage);
             select(zone);
             trigger("UnlockSelAction");
             trigger("UnlockAllAction");
         },
         {},
         false,
         false},
    };
    for (const Step& s : steps) {
        s.run();
        std::vector<TObject*> listed = editor().Locking.Locked().Raw();
        std::vector<TObject*> expected = s.listed;
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected) << s.what;
        const bool any = !s.listed.empty();
        EXPECT_EQ(k.UnlockAllAction.Enabled(), any) << s.what;
        EXPECT_EQ(k.SelectAllLockedAction.Enabled(), any) << s.what;
        EXPECT_EQ(k.UnlockSelAction.Enabled(), any && !selection().empty()) << s.what;
        EXPECT_EQ(overlay(rowOf(*cab)), s.cabinetOverlay) << s.what;
        EXPECT_EQ(overlay(panelOf(*zone)), s.zoneOverlay) << s.what;
    }
    EXPECT_FALSE(stage->IsLocked());

    // Saved with its own lock and opened again: listed, its row behind the overlay.
    select(cab);
    trigger("LockSelAction");
    const fs::path file = root / "Locked.V3DPrj";
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
    ASSERT_EQ(project().NCabinets(), 1);
    TCabinet* reopened = project().Cabinets()[0].get();
    EXPECT_TRUE(reopened->IsLocked());
    EXPECT_EQ(editor().Locking.Locked().Raw(), std::vector<TObject*>{reopened});
    EXPECT_TRUE(overlay(rowOf(*reopened)));
    EXPECT_FALSE(overlay(panelOf(*project().MappingZones()[0])));
    EXPECT_TRUE(k.UnlockAllAction.Enabled());
}

// The layer list as a user meets it: the base row greyed without a remove button and without a rename
// in its menu, a colour picked in a row reaching the layer and the heading, and New leaving the base
// layer alone, shown, unlocked and active.
TEST_F(ObjectsWindow, TheLayerListsRowsMenuAndColourAndNewLeavingTheBaseLayer) {
    ASSERT_TRUE(startWithCabinet());
    TLayers& layers = editor().Layers;
    TLayerList* list = main()->LayerListWidget();
    TQzLayer* layer = secondLayerByCtrlL();
    ASSERT_NE(layer, nullptr);
    list->DropDown();
    TLayerRow* base = list->RowOf(layers.GlobalLayer);
    TLayerRow* row = list->RowOf(layer);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(row, nullptr);
    QTRY_VERIFY(row->isVisible());
    EXPECT_FALSE(base->LayerNameLabel->isEnabled());
    EXPECT_FALSE(base->RemoveB->isVisibleTo(base));
    EXPECT_TRUE(row->LayerNameLabel->isEnabled());
    EXPECT_TRUE(row->RemoveB->isVisibleTo(row));

    // A right press on the base row opens the layers' menu without its rename.
    QAction* rename = list->PopupLayers()->findChild<QAction*>(QStringLiteral("ChangeNameMenuItem"));
    ASSERT_NE(rename, nullptr);
    QTest::mousePress(base, Qt::RightButton, {}, QPoint(base->width() - 40, base->height() / 2));
    QTRY_VERIFY(list->PopupLayers()->isVisible());
    EXPECT_FALSE(rename->isVisible());
    list->PopupLayers()->close();
    QTest::mousePress(row, Qt::RightButton, {}, QPoint(row->width() - 40, row->height() / 2));
    QTRY_VERIFY(list->PopupLayers()->isVisible());
    EXPECT_TRUE(rename->isVisible());
    list->PopupLayers()->close();
    QTRY_VERIFY(!list->PopupLayers()->isVisible());

    // A colour picked in the row's colour box with the program's picker: the layer, the row and the
    // heading show it, opaque.
    const auto swatchOf = [](const TLayerRow* r) {
        const QImage shown = r->ComboColorBox->grab().toImage();
        return shown.pixel(shown.width() / 2, shown.height() / 2);
    };
    // A menu popping up in place of the picker would hold the click until it closes: it is closed.
    QTimer popupGuard;
    QObject::connect(&popupGuard, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    popupGuard.start(20);
    const TAlphaColor before = layer->Color;
    QRgb picked = 0;
    bool chosen = false;
    whenShownModally<TColorPickForm>([&](TColorPickForm& Form) {
        QWidget* quad = Form.ColorQuad();
        const QPoint at(quad->width() * 3 / 4, quad->height() / 4);
        QTest::mousePress(quad, Qt::LeftButton, {}, at);
        QTest::mouseRelease(quad, Qt::LeftButton, {}, at);
        picked = Form.ColorPicked();
        chosen = true;
    });
    QTest::mouseClick(row->ComboColorBox, Qt::LeftButton);
    QTRY_VERIFY(chosen);
    ASSERT_NE(picked | 0xFF000000u, before);
    QTRY_COMPARE(layer->Color, picked | 0xFF000000u);
    picked = layer->Color;
    QTRY_COMPARE(swatchOf(list->TopFrame()), picked);
    EXPECT_EQ(swatchOf(row), picked);
    // Cancelled, the colour stays.
    list->DropDown();
    QTRY_VERIFY(row->isVisible());
    bool cancelled = false;
    whenShownModally<TColorPickForm>([&](TColorPickForm& Form) {
        cancelled = true;
        Form.reject();
    });
    QTest::mouseClick(row->ComboColorBox, Qt::LeftButton);
    QTRY_VERIFY(cancelled);
    EXPECT_EQ(layer->Color, picked);
    list->DropDown();
    QTRY_VERIFY(row->isVisible());

    // The heading folds the list; the colour stays.
    QWidget* heading = main()->findChild<QWidget*>(QStringLiteral("LayerTopPanel"));
    ASSERT_NE(heading, nullptr);
    QTest::mouseClick(heading, Qt::LeftButton);
    QTRY_VERIFY(!list->IsDropped());
    EXPECT_EQ(swatchOf(list->TopFrame()), picked);
    EXPECT_EQ(layer->Color, picked);

    // New: the base layer alone, shown, unlocked and active, in the rows and the heading.
    layers.ToggleLayerVisible(*layers.GlobalLayer);
    layers.ToggleLayerLock(*layers.GlobalLayer);
    boxes.answers.push_back(TModalResult::mrNo);
    main()->Documents()->NewActionExecute();
    QCoreApplication::processEvents();
    ASSERT_EQ(layers.LayerList.size(), 1u);
    TQzLayer* only = layers.LayerList[0];
    EXPECT_TRUE(only->Visible());
    EXPECT_FALSE(only->IsLocked());
    EXPECT_EQ(layers.SelectedLayer, only);
    list->DropDown();
    QTRY_VERIFY(list->RowOf(only) != nullptr && list->RowOf(only)->isVisible());
    EXPECT_EQ(list->Rows()->RowCount(), 1);
    EXPECT_TRUE(list->RowOf(only)->ViewCheckBox->isChecked());
    EXPECT_FALSE(list->RowOf(only)->LockButton->isChecked());
    EXPECT_EQ(list->TopFrame()->AsignedLayer, only);
    EXPECT_EQ(list->TopFrame()->LayerNameLabel->text(), QStringLiteral("Layer 0 (Global)"));
    list->DropUp();
}

// Dropped down, the layer list shows every row whole, with no band over or under them and no scroll bar;
// a list longer than the panel it drops over ends above the panel's bottom and scrolls. A right press
// beside the list keeps it dropped down; a left one folds it.
TEST_F(ObjectsWindow, TheDroppedLayerListShowsEveryRowWholeAndOnlyALeftPressBesideItFoldsIt) {
    ASSERT_TRUE(start());
    TLayerList* list = main()->LayerListWidget();
    const std::vector<TQzLayer*>& layers = editor().Layers.LayerList;
    ASSERT_NE(secondLayerByCtrlL(), nullptr);
    QWidget* heading = child<QWidget>("LayerTopPanel");
    QWidget* drop = list->DropPanel();
    QScrollBar* scrollBar = list->Rows()->Scroll()->verticalScrollBar();
    QTest::mouseClick(heading, Qt::LeftButton);
    QTRY_VERIFY(list->IsDropped());
    QCoreApplication::processEvents();
    const auto topOf = [drop](QWidget* W) { return W->mapTo(drop, QPoint(0, 0)).y(); };
    for (TQzLayer* layer : layers) {
        TLayerRow* row = list->RowOf(layer);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->visibleRegion().boundingRect(), row->rect()) << layer->Name();
    }
    EXPECT_FALSE(scrollBar->isVisible());
    EXPECT_LE(topOf(list->RowOf(layers.front())), 4) << "a band over the first row";
    TLayerRow* last = list->RowOf(layers.back());
    EXPECT_LE(drop->height() - (topOf(last) + last->height()), 4) << "a band under the last row";

    // The status line beside the list: a right press there keeps it, a left press folds it.
    QWidget* status = child<QWidget>("StatusLabel");
    QTest::mouseClick(status, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->IsDropped());
    QTest::mouseClick(status, Qt::LeftButton);
    QTRY_VERIFY(!list->IsDropped());

    while (layers.size() < 16) {
        const size_t before = layers.size();
        QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return layers.size() > before; }, 10000));
    }
    QTest::mouseClick(heading, Qt::LeftButton);
    QTRY_VERIFY(list->IsDropped());
    QCoreApplication::processEvents();
    QWidget* panel = main()->PanelControls();
    EXPECT_LE(drop->mapTo(panel, QPoint(0, drop->height())).y(), panel->height() - 10);
    EXPECT_TRUE(scrollBar->isVisible());
    QTest::mouseClick(heading, Qt::LeftButton);
    QTRY_VERIFY(!list->IsDropped());
}

// The heading's boxes and buttons act on the active layer under a click delivered where the user
// clicks (the window finds the widget under the mouse); its name and colour box hand the click on to
// the heading, which drops the list down and folds it.
TEST_F(ObjectsWindow, TheHeadingsBoxesAndButtonsTakeTheirClicksAndItsNameDropsTheList) {
    ASSERT_TRUE(startWithCabinet());
    TLayerList* list = main()->LayerListWidget();
    TQzLayer* layer = secondLayerByCtrlL();
    ASSERT_NE(layer, nullptr);
    TCabinet* cab = addCabinet({2, -1, 0});
    ASSERT_NE(cab, nullptr);
    ASSERT_EQ(cab->MyLayer(), layer);
    editor().Selection.UnSelectAllObjects();
    TLayerRow* top = list->TopFrame();
    QTRY_COMPARE(top->AsignedLayer, layer);
    // A click delivered to the window where the control stands, as the X server delivers it.
    const auto clickAt = [&](QWidget* w) {
        QTest::mouseClick(main()->windowHandle(), Qt::LeftButton, {}, w->mapTo(main(), w->rect().center()));
        QCoreApplication::processEvents();
    };
    struct Step {
        const char* what;
        QWidget* control;
        std::function<bool()> done;
    };
    const std::vector<Step> steps = {
        {"Select", top->SelectButton, [&] { return selection() == std::vector<TObject*>{cab}; }},
        {"On/Off", top->ActiveCabCheckBox,
         [&] { return !layer->Active && !cab->Active() && !top->ActiveCabCheckBox->isChecked(); }},
        {"Lock", top->LockButton,
         [&] {
             return layer->IsLocked() && editor().Locking.Locked().Contains(cab) &&
                    top->LockButton->isChecked();
         }},
        {"View", top->ViewCheckBox,
         [&] { return !layer->Visible() && !top->ViewCheckBox->isChecked() && selection().empty(); }},
    };
    for (const Step& s : steps) {
        clickAt(s.control);
        EXPECT_TRUE(s.done()) << s.what;
        EXPECT_FALSE(list->IsDropped()) << s.what;
    }
    // The layer's own row shows what the heading did.
    TLayerRow* row = list->RowOf(layer);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->ViewCheckBox->isChecked());
    EXPECT_TRUE(row->LockButton->isChecked());
    EXPECT_FALSE(row->ActiveCabCheckBox->isChecked());

    // The name drops the list down, the colour box folds it again (and opens no picker).
    clickAt(top->LayerNameLabel);
    QTRY_VERIFY(list->IsDropped());
    clickAt(top->ComboColorBox);
    QTRY_VERIFY(!list->IsDropped());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The Layers menu at a fresh start draws "Change Selection to Layer" as the commands that cannot run yet
// (with one layer there is nowhere to move to) and Esc closes it; with two layers and a cabinet selected
// the item is drawn as one that runs and opens its list, and Esc closes the list, then the menu. Esc
// folds the dropped layer list as well.
TEST_F(ObjectsWindow, TheLayersMenuShowsItsItemsStatesFromTheStartAndEscClosesItsMenusAndTheDroppedList) {
    ASSERT_TRUE(startWithCabinet());
    QMenuBar* bar = main()->menuBar();
    QMenu* menu = nullptr;
    for (QAction* title : bar->actions()) {
        menu = title->text() == QStringLiteral("&Layers") ? title->menu() : menu;
    }
    ASSERT_NE(menu, nullptr);
    const auto openLayersMenu = [&] {
        const QRect title = bar->actionGeometry(menu->menuAction());
        pointerTo(bar->mapToGlobal(title.center()));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, testing::WaitMs(5000)));
    };
    const auto item = [&](const QString& Caption) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->text() == Caption) {
                return a;
            }
        }
        ADD_FAILURE() << Caption.toStdString() << " is not in the Layers menu";
        return nullptr;
    };
    // The shades an item's caption is drawn in, as the menu draws it: the share of its pixels that
    // stand out from the menu's ground in each of 16 bands of grey. An item that cannot run is drawn in
    // other shades than one that runs.
    using Shades = std::array<double, 16>;
    const auto shades = [&](const QString& Caption) {
        Shades share{};
        QAction* a = item(Caption);
        if (a == nullptr) {
            return share;
        }
        const QImage drawn = menu->grab().toImage();
        const QRect r = menu->actionGeometry(a);
        const int ground = qGray(drawn.pixel(r.topLeft()));
        int standing = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const int grey = qGray(drawn.pixel(x, y));
                if (std::abs(grey - ground) > 32) {
                    share[static_cast<size_t>(grey / 16)] += 1;
                    ++standing;
                }
            }
        }
        for (double& s : share) {
            s /= std::max(standing, 1);
        }
        return share;
    };
    const auto apart = [](const Shades& A, const Shades& B) {
        double d = 0;
        for (size_t i = 0; i < A.size(); ++i) {
            d += std::abs(A[i] - B[i]);
        }
        return d;
    };
    const QString moveTo = QStringLiteral("Change Selection to Layer");
    const auto escOnTheMenuShown = [] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Escape);
    };

    openLayersMenu();
    const Shades cannotRun = shades(QStringLiteral("Delete Active Layer"));
    const Shades runs = shades(QStringLiteral("Add New Layer"));
    ASSERT_GT(apart(runs, cannotRun), 0.5);
    EXPECT_LT(apart(shades(moveTo), cannotRun), apart(shades(moveTo), runs));
    escOnTheMenuShown();
    QTRY_VERIFY(!menu->isVisible());

    TCabinet* cab = addCabinet({0, 0, 0});
    ASSERT_NE(cab, nullptr);
    ASSERT_NE(secondLayerByCtrlL(), nullptr);
    click(cab->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{cab});
    openLayersMenu();
    EXPECT_LT(apart(shades(moveTo), runs), apart(shades(moveTo), cannotRun));
    QAction* lists = item(moveTo);
    ASSERT_NE(lists, nullptr);
    const QPointer<QMenu> list(lists->menu());
    const QPoint at = menu->actionGeometry(lists).center();
    pointerTo(menu->mapToGlobal(at));
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!list.isNull() && list->isVisible());
    escOnTheMenuShown();
    QTRY_VERIFY(!list->isVisible());
    EXPECT_TRUE(menu->isVisible());
    escOnTheMenuShown();
    QTRY_VERIFY(!menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // With the ruler on, the heading drops the list down; Esc, where the window system sends it, folds
    // the list and goes no further, as it closes a drop-down list: the next one ends the ruler.
    QToolButton* ruler = child<QToolButton>("RulerB");
    QTest::mouseClick(ruler, Qt::LeftButton);
    ASSERT_TRUE(ruler->isChecked());
    TLayerList* layers = main()->LayerListWidget();
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::mouseClick(child<QWidget>("LayerTopPanel"), Qt::LeftButton);
    QTRY_VERIFY(layers->IsDropped());
    QTest::keyClick(main()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!layers->IsDropped());
    EXPECT_TRUE(ruler->isChecked());
    QTest::keyClick(main()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!ruler->isChecked());
}

// "Add New Layer and Change on Selection" (Ctrl+K) makes the layer it needs: with the base layer alone
// it moves the selection into a new active layer; with nothing selected it does nothing.
TEST_F(ObjectsWindow, CtrlKMovesTheSelectionIntoANewLayerAlsoWithTheBaseLayerAlone) {
    ASSERT_TRUE(startWithCabinet());
    TLayers& layers = editor().Layers;
    TCabinet* cab = addCabinet({0, 0, 0});
    ASSERT_NE(cab, nullptr);
    ASSERT_EQ(layers.LayerList.size(), 1u);
    click({0, 0, -6});
    ASSERT_TRUE(selection().empty());
    QTest::keyClick(main(), Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(layers.LayerList.size(), 1u);

    click(cab->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{cab});
    QTest::keyClick(main(), Qt::Key_K, Qt::ControlModifier);
    QTRY_COMPARE(layers.LayerList.size(), size_t{2});
    EXPECT_EQ(cab->MyLayer(), layers.LayerList[1]);
    EXPECT_EQ(layers.LayerList[1]->ObjListInLayer, std::vector<TQzControl3D*>{cab});
    QTRY_COMPARE(main()->LayerListWidget()->TopFrame()->LayerNameLabel->text(), QStringLiteral("Layer 1"));
}

// An Alt-drag while the active layer is hidden asks, as Ctrl+V and Ctrl+D ask, whether to show it. The
// box takes the pointer in the middle of the drag: the user lets the button go to answer with the mouse
// (the release goes to the box, never to the view), or answers with the keyboard and still holds it.
// Yes shows the layer as its box does (its zone drawn again, the heading's box ticked) and the drag's
// copy follows the pointer into it until a click, or the release of the button still held, drops it
// there. No leaves the layer hidden and copies nothing; the status line says which.
TEST_F(ObjectsWindow, AnAltDragOntoAHiddenActiveLayerAsksToShowItAndCopiesAsAnswered) {
    ASSERT_TRUE(startWithCabinet());
    project().SetContinuousRender(false);
    TLayers& layers = editor().Layers;
    TLayerList* list = main()->LayerListWidget();
    TQzLayer* layer = secondLayerByCtrlL();
    ASSERT_NE(layer, nullptr);
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    TMappingZone& zone = *project().MappingZones()[0];
    ASSERT_EQ(zone.MyLayer(), layer);
    const TPoint3D centre = TZoneKind::ZoneSolid(zone)->LocalToAbsolute3D({0, 0, 0});
    TCabinet* a = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = centre + TPoint3D(6, -1, 0), .Layer = layers.GlobalLayer});
    ASSERT_NE(a, nullptr);
    const TPoint3D source = a->Position();
    const QColor noMap = QColor::fromRgba(zone.NoMapColor());
    const auto zoneShown = [&] { return drawnAt(centre, noMap); };
    ASSERT_TRUE(gl()->IsReady());
    QLabel* status = main()->StatusLabel();
    const std::string question = "Active Layer is not visible.\r\n\r\nDo you want to do it visible?";

    struct Case {
        const char* name;
        TModalResult answer;
        bool letGoToAnswer; // the button's release comes while the box is up
    };
    const Case cases[] = {
        {"No", TModalResult::mrNo, true},
        {"Yes, the button let go to answer", TModalResult::mrYes, true},
        {"Yes, the button still held", TModalResult::mrYes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (layer->Visible()) {
            QTest::mouseClick(list->TopFrame()->ViewCheckBox, Qt::LeftButton);
        }
        ASSERT_FALSE(layer->Visible());
        QTRY_VERIFY(!zoneShown());
        click(a->Position());
        ASSERT_EQ(selection(), std::vector<TObject*>{a});
        const int cabinets = project().NCabinets();
        const size_t asked = boxes.shown.size();

        // Where the cabinet is drawn now (a camera that tracks the selection went to it).
        const QPoint at = screenOf(a->Position());
        const QPoint moved = at + QPoint(12, 8); // past the drag distance
        const QPoint drop = at + QPoint(60, 40);
        boxes.answers = {c.answer};
        boxes.whileShown = [&](QMessageBox&) {
            if (c.letGoToAnswer) {
                // Through the window system, as the X server sends it: the box keeps it from the view.
                QTest::mouseRelease(main()->windowHandle(), Qt::LeftButton, Qt::AltModifier,
                                    gl()->mapTo(main(), moved));
            }
        };
        QTest::mousePress(gl(), Qt::LeftButton, Qt::AltModifier, at);
        QMouseEvent first(QEvent::MouseMove, moved, gl()->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                          Qt::AltModifier);
        QCoreApplication::sendEvent(gl(), &first);
        boxes.whileShown = nullptr;
        ASSERT_EQ(boxes.shown.size(), asked + 1);
        EXPECT_EQ(boxes.shown.back().text, question);

        if (c.answer == TModalResult::mrNo) {
            EXPECT_EQ(status->text().toStdString(), "Not copied: the active layer stays hidden.");
            EXPECT_FALSE(layer->Visible());
            moveTo(drop);
            QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, drop);
            EXPECT_EQ(project().NCabinets(), cabinets);
            EXPECT_FALSE(list->TopFrame()->ViewCheckBox->isChecked());
            continue;
        }
        EXPECT_TRUE(layer->Visible());
        EXPECT_TRUE(zone.Active());
        EXPECT_EQ(zone.MapState(), TCalcState::qzaNeedsCalculate);
        QTRY_VERIFY(list->TopFrame()->ViewCheckBox->isChecked());
        QTRY_VERIFY(zoneShown());
        ASSERT_EQ(project().NCabinets(), cabinets + 1) << "the drag's copy follows the pointer";
        TCabinet* copy = project().Cabinets().back().get();
        const auto drawnCentre = [&] { return editor().Kinds.KindOf(copy)->Bounds(*copy).Center(); };
        if (c.letGoToAnswer) {
            EXPECT_EQ(status->text().toStdString(),
                      "Active layer shown: click drops the copies, Esc takes them back.");
            moveTo(drop);
        } else {
            QMouseEvent held(QEvent::MouseMove, drop, gl()->mapToGlobal(drop), Qt::NoButton, Qt::LeftButton,
                             Qt::AltModifier);
            QCoreApplication::sendEvent(gl(), &held);
        }
        // The copy is drawn under the pointer.
        const TPoint3D under = drawnCentre();
        EXPECT_LE((screenOf(under) - drop).manhattanLength(), 4);
        if (c.letGoToAnswer) {
            QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, drop);
        } else {
            QTest::mouseRelease(gl(), Qt::LeftButton, Qt::AltModifier, drop);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(project().NCabinets(), cabinets + 1);
        // Dropped where it was drawn under the pointer, into the shown layer, its row saying so; the
        // source where it was.
        EXPECT_NEAR(drawnCentre().Distance(under), 0.0f, 1e-3f);
        ASSERT_NE(rowOf(*copy), nullptr);
        EXPECT_EQ(rowOf(*copy)->LayerNameLabel()->text(), QStringLiteral("Layer 1"));
        EXPECT_EQ(copy->MyLayer(), layer);
        EXPECT_NEAR(a->Position().Distance(source), 0.0f, 1e-4f);
        EXPECT_EQ(status->text().toStdString(), "1 Objects Selected, 1 Cabinets");
    }
}

// Ctrl+D asks for its offsets once and repeats them on the copies. Once the selection is more than those
// copies (Select All Cabinets: the source and every copy), it asks again, the last offsets shown: repeated,
// they would put the copies of the source and of the first copy onto the copies already there. Its OK
// copies the whole selection; the next Ctrl+D repeats on those copies, and the file saved holds every
// cabinet at a place of its own.
TEST_F(ObjectsWindow, CtrlDAsksForTheOffsetsOnceAndThenRepeatsThemOnlyOnTheLastCopies) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({0, 0, 0});
    click(a->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{a});
    QCursor::setPos(gl()->mapToGlobal(QPoint(120, 90)));
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Duplicate selection"));
    EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("RotationGroupBox"))->isVisible());
    EXPECT_EQ(project().NCabinets(), 1);
    // A metric start leaves the offsets at 0 under a group that names the unit.
    QStringList titles;
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        titles << group->title();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Position Offset [ m ]"))) << titles.join(", ").toStdString();
    for (TOffsetField f : {TOffsetField::XCabOffset, TOffsetField::YCabOffset, TOffsetField::ZCabOffset}) {
        EXPECT_EQ(dialog->Field(f)->text(), QStringLiteral("0"));
    }
    for (TOffsetField f : {TOffsetField::XCabOffset, TOffsetField::YCabOffset}) {
        dialog->Field(f)->setText(QStringLiteral("0.000"));
    }
    dialog->Field(TOffsetField::ZCabOffset)->setText(QStringLiteral("1.000"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QTRY_COMPARE(project().NCabinets(), 2);
    EXPECT_FALSE(dialog->isVisible());
    // The second Ctrl+D repeats the offsets on the copy without asking.
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(project().NCabinets(), 3);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NEAR(project().Cabinets()[1]->Position().Z, 1, 1e-4);
    EXPECT_NEAR(project().Cabinets()[2]->Position().Z, 2, 1e-4);
    EXPECT_EQ(selection(), std::vector<TObject*>{project().Cabinets()[2].get()});
    EXPECT_EQ(a->Position(), TPoint3D(0, 0, 0));

    clickMainMenu(QStringLiteral("&Edit"),
                  {QStringLiteral("Select Sound Sources"), QStringLiteral("Select All Cabinets")});
    ASSERT_EQ(selection().size(), 3u);
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(dialog->isVisible());
    EXPECT_EQ(project().NCabinets(), 3);
    EXPECT_EQ(dialog->Field(TOffsetField::ZCabOffset)->text().toStdString(),
              FormatFloatPattern("0.000", 1, editor().State.FormatSettings));
    for (const auto& [field, typed] : {std::pair{TOffsetField::XCabOffset, QStringLiteral("4")},
                                       std::pair{TOffsetField::ZCabOffset, QStringLiteral("0")}}) {
        QLineEdit* edit = dialog->Field(field);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
    }
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QTRY_COMPARE(project().NCabinets(), 6);
    QTRY_VERIFY(!dialog->isVisible());
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(project().NCabinets(), 9);
    EXPECT_FALSE(dialog->isVisible());

    const fs::path file = root / "Copies.V3DPrj";
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
    rProjectFile saved;
    ASSERT_TRUE(OpenProjectRecord(file, saved, "Vendrel"));
    std::vector<std::array<long, 3>> places;
    for (const rPRJCabinet& c : saved.Cabinets) {
        places.push_back({std::lround(c.Position.X * 1000), std::lround(c.Position.Y * 1000),
                          std::lround(c.Position.Z * 1000)});
    }
    std::sort(places.begin(), places.end());
    std::vector<std::array<long, 3>> expected;
    for (long across : {0, 4000, 8000}) {
        for (long deep : {0, 1000, 2000}) {
            expected.push_back({across, 0, deep});
        }
    }
    EXPECT_EQ(places, expected);
}

// A command over many objects shows its progress in the status line while the 3D view keeps its last
// frame: the scene, half built meanwhile, is drawn once, after the command. Each copy's step here takes
// as long as on a slow machine (longer than the progress's pace), so that the progress is due at each.
TEST_F(ObjectsWindow, CtrlDOfManyObjectsPaintsItsProgressAndDrawsTheSceneOnceItIsDone) {
    ASSERT_TRUE(startWithCabinet());
    for (int i = 0; i < 6; ++i) {
        addCabinet({2.0f * static_cast<float>(i), 0, 0});
    }
    clickMainMenu(QStringLiteral("&Edit"),
                  {QStringLiteral("Select Sound Sources"), QStringLiteral("Select All Cabinets")});
    ASSERT_EQ(selection().size(), 6u);
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY(dialog->isVisible());
    dialog->Field(TOffsetField::ZCabOffset)->setText(QStringLiteral("3.000"));
    auto* bar = main()->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    const TGLRenderer& renderer = gl()->Renderer();
    const testing::PaintCount painted(*main()->statusBar());
    bool running = false;
    int steps = 0;
    QObject during;
    QObject::connect(bar, &QProgressBar::valueChanged, &during, [&running, &steps] {
        if (running) {
            ++steps;
            QThread::msleep(150);
        }
    });
    const int64_t before = renderer.Stats().Frames;
    running = true;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    running = false;
    const int64_t after = renderer.Stats().Frames;
    ASSERT_EQ(project().NCabinets(), 12);
    ASSERT_GE(steps, 6);
    EXPECT_GT(painted.Count(), 0) << "the progress was not painted during the command";
    EXPECT_EQ(after, before) << "the 3D view was drawn during the command";
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return renderer.Stats().Frames > after; }, 10000))
        << "the 3D view was not drawn after the command";
}

// Enter in a field of the duplication's offsets commits the field and presses OK, as a dialog's default
// button takes Enter: the copy stands at the offset typed.
TEST_F(ObjectsWindow, EnterInAnOffsetOfCtrlDCommitsItAndDuplicates) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({0, 0, 0});
    click(a->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{a});
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY(dialog->isVisible());
    QTRY_VERIFY(dialog->isActiveWindow());
    QLineEdit* x = dialog->Field(TOffsetField::XCabOffset);
    ASSERT_TRUE(testing::GiveFocus(x));
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("2,5"));
    ASSERT_EQ(project().NCabinets(), 1);
    QTest::keyClick(x, Qt::Key_Return);
    QTRY_COMPARE(project().NCabinets(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(x->text(), QStringLiteral("2.500"));
    EXPECT_NEAR(project().Cabinets()[1]->Position().X, 2.5, 1e-4);
    EXPECT_EQ(a->Position(), TPoint3D(0, 0, 0));
}

// The offsets of Ctrl+D open with the X field taking the keys, also the next time after OK was clicked
// with the mouse: Ctrl+A selects the field's text (not every object of the scene), the digits typed
// are the offset, and Enter copies the one selected cabinet there.
TEST_F(ObjectsWindow, CtrlDOpensItsOffsetsWithTheKeysInTheXFieldAfterAnOkClick) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({-2, 0, 0});
    TCabinet* b = addCabinet({2, 0, 2});
    ASSERT_NE(b, nullptr);
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(ok, nullptr);
    // The keys go where the user's keyboard sends them: the focused control of the active window.
    const auto typed = [dialog](int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        QWidget* to = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog;
        QTest::keyClick(to, static_cast<Qt::Key>(Key), Mods);
        QCoreApplication::processEvents();
    };
    const auto openOffsetsOnA = [&] {
        click(a->Position());
        ASSERT_EQ(selection(), std::vector<TObject*>{a});
        QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(dialog->isVisible());
        QTRY_VERIFY(dialog->isActiveWindow());
    };

    // The first copy: its offset typed, OK clicked.
    openOffsetsOnA();
    typed(Qt::Key_A, Qt::ControlModifier);
    typed(Qt::Key_1);
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_COMPARE(project().NCabinets(), 3);
    EXPECT_NEAR(project().Cabinets()[2]->Position().X, -1, 1e-4);

    // The window manager gives the activation back to the main window once the dialog is gone; an empty
    // spot empties the selection, so the next Ctrl+D asks for its offsets again.
    QTRY_VERIFY(!dialog->isVisible());
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    click({0, 0, -4});
    ASSERT_TRUE(selection().empty());
    openOffsetsOnA();
    typed(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection(), std::vector<TObject*>{a});
    typed(Qt::Key_3);
    typed(Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    ASSERT_EQ(project().NCabinets(), 4);
    EXPECT_NEAR(project().Cabinets()[3]->Position().X, 1, 1e-4);
    EXPECT_EQ(b->Position(), TPoint3D(2, 0, 2));
}

// With the active layer hidden, each Ctrl+D offers to show it once, answered No: before its offsets
// the first time (not again at their OK), and once when the next Ctrl+D repeats the offsets.
TEST_F(ObjectsWindow, CtrlDOffersAHiddenActiveLayerOncePerKey) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({0, 0, 0});
    TQzLayer* layer = secondLayerByCtrlL();
    ASSERT_NE(layer, nullptr);
    QTest::mouseClick(main()->LayerListWidget()->TopFrame()->ViewCheckBox, Qt::LeftButton);
    ASSERT_FALSE(layer->Visible());
    click(a->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{a});
    const std::string question = "Active Layer is not visible.\r\n\r\nDo you want to do it visible?";
    const auto offers = [&] {
        return std::count_if(boxes.shown.begin(), boxes.shown.end(),
                             [&](const auto& b) { return b.text == question; });
    };
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);

    boxes.answers = {TModalResult::mrNo, TModalResult::mrNo, TModalResult::mrNo, TModalResult::mrNo};
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(dialog->isVisible());
    EXPECT_EQ(offers(), 1);
    QLineEdit* x = dialog->Field(TOffsetField::XCabOffset);
    ASSERT_TRUE(testing::GiveFocus(x));
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("2"));
    QTest::keyClick(x, Qt::Key_Return);
    QTRY_COMPARE(project().NCabinets(), 2);
    EXPECT_EQ(offers(), 1);

    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(project().NCabinets(), 3);
    EXPECT_EQ(offers(), 2);
    EXPECT_FALSE(layer->Visible());
}

// The keys typed in Ctrl+D's offsets are the dialog's, wherever its focus stands (a field, OK): the main
// window's shortcuts switch no view, offer the hidden active layer no second time over the dialog, and
// copy, select or remove nothing. The dialog stays open, and Enter in its X field then copies.
TEST_F(ObjectsWindow, TheKeysTypedInTheOffsetsRunNoneOfTheMainWindowsCommands) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({0, 0, 0});
    ASSERT_NE(addCabinet({4, 0, 0}), nullptr);
    TQzLayer* layer = secondLayerByCtrlL();
    ASSERT_NE(layer, nullptr);
    QTest::mouseClick(main()->LayerListWidget()->TopFrame()->ViewCheckBox, Qt::LeftButton);
    ASSERT_FALSE(layer->Visible());
    click(a->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{a});
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    boxes.answers = {TModalResult::mrNo};
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(dialog->isVisible());
    QTRY_VERIFY(dialog->isActiveWindow());
    ASSERT_EQ(boxes.shown.size(), 1u);
    QLabel* status = main()->StatusLabel();
    const std::string selected = status->text().toStdString();
    ASSERT_EQ(selected, "1 Objects Selected, 1 Cabinets");
    // The View menu's check marks: the top view, as the program starts.
    QAction* threeD = main()->findChild<QAction*>(QStringLiteral("ThreeDviewAction"));
    QAction* topView = main()->findChild<QAction*>(QStringLiteral("TopViewAction"));
    ASSERT_TRUE(threeD != nullptr && topView != nullptr);
    ASSERT_TRUE(topView->isChecked());
    ASSERT_FALSE(threeD->isChecked());

    QLineEdit* x = dialog->Field(TOffsetField::XCabOffset);
    QWidget* ok = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
    const struct {
        const char* Name;
        QWidget* Focus;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
    } keys[] = {{"F1 in the X field", x, Qt::Key_F1, Qt::NoModifier},
                {"Ctrl+D in the X field", x, Qt::Key_D, Qt::ControlModifier},
                {"F1 on OK", ok, Qt::Key_F1, Qt::NoModifier},
                {"Ctrl+D on OK", ok, Qt::Key_D, Qt::ControlModifier},
                {"Ctrl+A on OK", ok, Qt::Key_A, Qt::ControlModifier},
                {"Delete on OK", ok, Qt::Key_Delete, Qt::NoModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Name);
        ASSERT_TRUE(testing::GiveFocus(k.Focus));
        QTest::keyClick(k.Focus, k.Key, k.Mods);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(threeD->isChecked());
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(status->text().toStdString(), selected);
        EXPECT_EQ(project().NCabinets(), 2);
    }

    ASSERT_TRUE(testing::GiveFocus(x));
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("2"));
    QTest::keyClick(x, Qt::Key_Return);
    QTRY_COMPARE(project().NCabinets(), 3);
    EXPECT_NEAR(project().Cabinets()[2]->Position().X, 2, 1e-4);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Ctrl+D's offsets are not modal: an active layer hidden from its row while they are open is offered
// at their OK, once; answered Yes, the layer shows again with the copy in it.
TEST_F(ObjectsWindow, CtrlDsOkOffersAnActiveLayerHiddenWhileItsOffsetsWereOpen) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({0, 0, 0});
    TQzLayer* layer = secondLayerByCtrlL();
    ASSERT_NE(layer, nullptr);
    click(a->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{a});
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(dialog->isVisible());
    EXPECT_TRUE(boxes.shown.empty());

    QCheckBox* shown = main()->LayerListWidget()->TopFrame()->ViewCheckBox;
    QTest::mouseClick(shown, Qt::LeftButton);
    ASSERT_FALSE(layer->Visible());
    QLineEdit* x = dialog->Field(TOffsetField::XCabOffset);
    QTest::mouseClick(x, Qt::LeftButton);
    QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(x, QStringLiteral("2"));
    boxes.answers = {TModalResult::mrYes};
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QTRY_COMPARE(project().NCabinets(), 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Active Layer is not visible.\r\n\r\nDo you want to do it visible?");
    EXPECT_TRUE(layer->Visible());
    EXPECT_TRUE(shown->isChecked());
    TCabinet* copy = project().Cabinets()[1].get();
    EXPECT_EQ(copy->MyLayer(), layer);
    ASSERT_NE(copy->GraphicalObject, nullptr);
    EXPECT_TRUE(copy->GraphicalObject->Visible());
    EXPECT_NEAR(copy->Position().X, 2, 1e-4);
}

// A copy goes into the active layer, whatever the layer of its source, and its panel names that layer
// with its colour from the start: a cabinet's row and an ornament's panel, for a copy made by Ctrl+D
// and for a pasted one while it still follows the mouse.
TEST_F(ObjectsWindow, ACopysPanelShowsTheActiveLayerItWentInto) {
    installSamples({"Ornaments"});
    ASSERT_TRUE(startWithCabinet());
    TCabinet* cabinet = addCabinet({-3, 0, 0});
    TOrnament* ornament =
        editor().Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                             .ModelName = "Truss Block",
                                                             .Position = {3, 0, -2},
                                                             .Layer = editor().Layers.GlobalLayer,
                                                             .Width = 1,
                                                             .Depth = 1,
                                                             .Height = 2});
    ASSERT_NE(cabinet, nullptr);
    ASSERT_NE(ornament, nullptr);
    TQzLayer* layer = secondLayerByCtrlL();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(editor().Layers.SelectedLayer, layer);
    const QColor layerColour = QColor::fromRgba(layer->Color);
    ASSERT_GT(testing::ColourDistance(layerColour, QColor::fromRgba(TAlphaColors::Gray)), 40);
    ASSERT_GT(testing::ColourDistance(layerColour, QColor::fromRgba(editor().Layers.GlobalLayer->Color)), 40);

    struct Source {
        const char* name;
        TQzControl3D* object;
        TPoint3D at; // where a click selects it
        const char* page;
        std::function<TQzControl3D*()> newest;
        std::function<int()> count;
    };
    const std::vector<Source> sources = {
        {"cabinet", cabinet, cabinet->Position(), "CabinetsTabItem",
         [&] { return project().Cabinets().back().get(); }, [&] { return project().NCabinets(); }},
        {"ornament", ornament, ornament->Position() + ornament->Model()->OriginCenter(),
         "VenueAndZonesTabItem", [&] { return project().Ornaments().back().get(); },
         [&] { return project().NOrnaments(); }},
    };
    const auto expectLayerShown = [&](const Source& s) {
        showPage(s.page);
        auto* panel = dynamic_cast<TObjectPanel*>(PanelOf<IObjectPanel>(*s.newest()));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->LayerNameLabel()->text(), QStringLiteral("Layer 1"));
        const QImage swatch = panel->LayerColorRect()->grab().toImage();
        EXPECT_LE(testing::ColourDistance(swatch.pixelColor(swatch.rect().center()), layerColour), 2);
    };
    auto* offsets = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(offsets, nullptr);
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        click(s.at);
        ASSERT_EQ(selection(), std::vector<TObject*>{s.object});
        const int before = s.count();
        // Ctrl+D: the offsets are asked the first time only.
        QTest::keyClick(gl(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(offsets->isVisible() || s.count() == before + 1);
        if (offsets->isVisible()) {
            for (TOffsetField f : {TOffsetField::XCabOffset, TOffsetField::YCabOffset}) {
                offsets->Field(f)->setText(QStringLiteral("0.000"));
            }
            offsets->Field(TOffsetField::ZCabOffset)->setText(QStringLiteral("1.000"));
            QTest::mouseClick(offsets->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        }
        QTRY_COMPARE(s.count(), before + 1);
        {
            SCOPED_TRACE("Ctrl+D");
            expectLayerShown(s);
        }

        click(s.at);
        ASSERT_EQ(selection(), std::vector<TObject*>{s.object});
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        moveTo(screenOf(s.at) + QPoint(30, 20));
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(editor().State.IsPasting);
        ASSERT_EQ(s.count(), before + 2);
        moveTo(screenOf(s.at) + QPoint(50, 40));
        {
            SCOPED_TRACE("Ctrl+V");
            expectLayerShown(s);
        }
        QTest::keyClick(gl(), Qt::Key_Escape);
        QTRY_VERIFY(!editor().State.IsPasting);
    }
}

TEST_F(ObjectsWindow, CtrlCAndCtrlVDropACopyWhereTheMouseIsReleased) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({-3, 0, 0});
    click(a->Position());
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(editor().PanelSwitching.StatusLabel.Text(), "1 Objects Copied.");
    moveTo(screenOf({0, 0, 0}));
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(project().NCabinets(), 2);
    TCabinet* copy = project().Cabinets()[1].get();
    const TPoint3D drop{4, 0, 3};
    moveTo(screenOf(drop));
    const TPoint3D before = copy->GraphicalObject->Position();
    click(drop);
    QTRY_VERIFY(!editor().State.IsPasting);
    // The copy went under the mouse, kept its height, and its row shows where it lies.
    EXPECT_NEAR(copy->Position().X, before.X, 1e-3);
    EXPECT_GT(copy->Position().X, 2);
    EXPECT_GT(copy->Position().Z, 1.5f);
    EXPECT_NEAR(copy->Position().Y, 0, 1e-3);
    EXPECT_EQ(rowOf(*copy)->XCabBox->text().toStdString(),
              FormatFloatPattern("0.000", copy->Position().X, editor().State.FormatSettings));
    EXPECT_EQ(a->Position(), TPoint3D(-3, 0, 0));
    EXPECT_TRUE(project().CalcHitPointEnabled());
    EXPECT_TRUE(project().AllowRendering());
    EXPECT_FALSE(editor().State.DisableOnChange);

    // In the 3D view a pasted copy lands as a drag of it does there: with magnetic snapping on (as the
    // program starts) on the floor under the mouse moved up the screen; with it off (M) it follows the
    // mouse over the view plane, and the mouse moved up the screen lifts it off the floor. Each time the
    // copy's row shows its height.
    QTest::keyClick(main(), Qt::Key_F1);
    ASSERT_EQ(project().ViewType(), TViewType::qzaThreeDView);
    ASSERT_TRUE(editor().Moving.Magnetic());
    for (const bool magnetic : {true, false}) {
        SCOPED_TRACE(magnetic ? "magnetic snapping on" : "magnetic snapping off");
        if (!magnetic) {
            QTest::keyClick(gl(), Qt::Key_M);
            ASSERT_FALSE(editor().Moving.Magnetic());
        }
        const QPoint start = screenOf(a->Position());
        moveTo(start);
        const int cabinets = project().NCabinets();
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(project().NCabinets(), cabinets + 1);
        TCabinet* lifted = project().Cabinets().back().get();
        const QPoint up = start - QPoint(0, 80);
        moveTo(start - QPoint(0, 40));
        moveTo(up);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, up);
        QCoreApplication::processEvents();
        QTRY_VERIFY(!editor().State.IsPasting);
        if (magnetic) {
            EXPECT_NEAR(lifted->Position().Y, 0, 1e-3);
        } else {
            EXPECT_LT(lifted->Position().Y, -0.3f);
        }
        EXPECT_EQ(rowOf(*lifted)->YCabBox->text().toStdString(),
                  FormatFloatPattern("0.000", -lifted->Position().Y, editor().State.FormatSettings));
    }
}

// A project of every kind loses one kind after another; after each removal the rest is copied with
// Ctrl+C, pasted with Ctrl+V, dropped by a click and saved while the points compute: each step ends
// (no pause of the workers waits for ever) and the copies are all there.
TEST_F(ObjectsWindow, EveryKindRemovedInTurnLeavesTheRestCopiedPastedAndSaved) {
    ASSERT_TRUE(startWithEveryKind());
    const fs::path file = everyKindFile();
    project().SetContinuousRender(true);
    const std::vector<KindObjects> kinds = everyKindsObjects();
    const auto select = [&](const std::vector<TObject*>& objects) {
        editor().Selection.UnSelectAllObjects();
        for (TObject* o : objects) {
            editor().Kinds.KindOf(o)->SetSelected(*dynamic_cast<TQzControl3D*>(o), true);
            editor().Selection.Select(o);
        }
        editor().Selection.UpdateAllSelection();
    };
    for (const KindObjects& removed : kinds) {
        SCOPED_TRACE(removed.name);
        select(removed.objects());
        editor().Removal.RemoveSelectedObjects();
        QCoreApplication::processEvents();
        ASSERT_TRUE(removed.objects().empty());
        std::vector<TObject*> rest;
        std::vector<size_t> doubled;
        for (const KindObjects& k : kinds) {
            const std::vector<TObject*> objects = k.objects();
            rest.insert(rest.end(), objects.begin(), objects.end());
            doubled.push_back(2 * objects.size());
        }
        select(rest);
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        moveTo(screenOf({0, 0, 0}));
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(editor().State.IsPasting);
        moveTo(screenOf({5, 0, 4}));
        click({5, 0, 4});
        QTRY_VERIFY(!editor().State.IsPasting);
        std::vector<size_t> counts;
        for (const KindObjects& k : kinds) {
            counts.push_back(k.objects().size());
        }
        EXPECT_EQ(counts, doubled);
        ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
    }
}

TEST_F(ObjectsWindow, AnAltDragLeavesTheSourceAndDropsItsCopy) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({0, 0, 0});
    const TPoint3D a0 = a->Position();
    const QPoint from = screenOf(a0);
    const QPoint to = from + QPoint(60, 40);
    dragWith(Qt::AltModifier, from, to);
    ASSERT_EQ(project().NCabinets(), 2);
    TCabinet* copy = project().Cabinets()[1].get();
    EXPECT_EQ(a->Position(), a0);
    EXPECT_EQ(selection(), std::vector<TObject*>{copy});
    EXPECT_GT(std::fabs(copy->Position().X - a0.X), 0.5f);
    EXPECT_GT(std::fabs(copy->Position().Z - a0.Z), 0.3f);
    EXPECT_NEAR(copy->Position().Y, a0.Y, 1e-3);
    EXPECT_FALSE(editor().Duplication.AltDragUnderWay());
    EXPECT_TRUE(project().CalcHitPointEnabled());
}

// Four cabinets standing on a large zone are taken by a Ctrl+Shift band; an Alt-drag then starts on a
// spot of the zone or on a cabinet. A press on the unselected zone adds it to the selection (the others
// stay selected) and the five are copied; on a selected cabinet the four are. Every copy lands as far
// from its source as the pointer went, the zone's too, and the copies are there, where they were
// dropped, once the project is saved and opened again.
TEST_F(ObjectsWindow, AnAltDragFromAZoneUnderSelectedCabinetsMovesEveryCopyWithThePointer) {
    ASSERT_TRUE(startWithCabinet());
    TZoneKind& zones = *editor().Kinds.Get<TZoneKind>();
    TMappingZone* field = zones.AddNewMappingZone({.Name = "Field",
                                                   .Position = {-6, 0, 0},
                                                   .Width = 12,
                                                   .Depth = 12,
                                                   .Height = 0.1f,
                                                   .Layer = editor().Layers.SelectedLayer});
    ASSERT_NE(field, nullptr);
    const TPoint3D centre = TZoneKind::ZoneSolid(*field)->LocalToAbsolute3D({0, 0, 0});
    for (const float dx : {-3.0f, -1.0f, 1.0f, 3.0f}) {
        ASSERT_NE(addCabinet({centre.X + dx, 0, centre.Z + 3}), nullptr);
    }
    const fs::path file = root / "Field.V3DPrj";
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
    // Each object's place as stored: a cabinet's position, a zone's begin corner.
    using Places = std::vector<std::array<float, 4>>;
    const auto places = [this] {
        Places all;
        for (const auto& c : project().Cabinets()) {
            all.push_back({0, c->Position().X, c->Position().Y, c->Position().Z});
        }
        for (const auto& z : project().MappingZones()) {
            all.push_back({1, z->XYZBegin().X, z->XYZBegin().Y, z->XYZBegin().Z});
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto centreOf = [](TObject* o) {
        if (auto* zone = dynamic_cast<TMappingZone*>(o)) {
            return TZoneKind::ZoneSolid(*zone)->LocalToAbsolute3D({0, 0, 0});
        }
        return dynamic_cast<TCabinet*>(o)->Position();
    };

    // A spot of the zone away from the cabinets, and the first cabinet.
    const TPoint3D onField(centre.X, centre.Y, centre.Z - 3);
    const TPoint3D onCabinet(centre.X - 3, 0, centre.Z + 3);
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
        TPoint3D pressed;
        int cabinets; // copied
        int zones;
        const char* status;
    } cases[] = {
        {"Alt on the zone", Qt::AltModifier, onField, 4, 1, "5 Objects Selected, 4 Cabinets, 1 Zones"},
        {"Shift+Alt on the zone", Qt::ShiftModifier | Qt::AltModifier, onField, 4, 1,
         "5 Objects Selected, 4 Cabinets, 1 Zones"},
        {"Ctrl+Alt on the zone", Qt::ControlModifier | Qt::AltModifier, onField, 4, 1,
         "5 Objects Selected, 4 Cabinets, 1 Zones"},
        {"Alt on a selected cabinet", Qt::AltModifier, onCabinet, 4, 0, "4 Objects Selected, 4 Cabinets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        ASSERT_EQ(project().NCabinets(), 4);
        ASSERT_EQ(project().NMappingZones(), 1);
        TMappingZone* source = project().MappingZones()[0].get();
        // The camera stays where it is (its button let up): the spots stay where the view shows them.
        for (QToolButton* b : main()->findChildren<QToolButton*>()) {
            if (b->text() == QStringLiteral("Camera tracks selected objects") && b->isVisible() &&
                b->isChecked()) {
                QTest::mouseClick(b, Qt::LeftButton);
            }
        }
        ASSERT_FALSE(editor().Views.CameraOnSelectionB.Checked());
        // The band starts on the zone and takes the four cabinets alone.
        dragWith(Qt::ControlModifier | Qt::ShiftModifier, screenOf({centre.X - 4.5f, 0, centre.Z + 1.5f}),
                 screenOf({centre.X + 4.5f, 0, centre.Z + 4.5f}));
        ASSERT_EQ(main()->StatusLabel()->text().toStdString(), "4 Objects Selected, 4 Cabinets");
        const QPoint from = screenOf(c.pressed);
        TPoint3D pressed;
        TControl3D* under = editor().Scene.Viewport3D1->ObjectAtPoint(from.x(), from.y(), &pressed);
        ASSERT_NE(under, nullptr);
        ASSERT_EQ(c.pressed == onField, zones.ObjectOf3D(under) == source);
        std::vector<std::pair<TObject*, TPoint3D>> sources{{source, centreOf(source)}};
        for (const auto& cab : project().Cabinets()) {
            sources.emplace_back(cab.get(), centreOf(cab.get()));
        }

        const QPoint to = from + QPoint(150, -90);
        ASSERT_TRUE(editor().Scene.Viewport3D1->ShowsPoint(to.x(), to.y()));
        moveTo(from);
        dragWith(c.keys, from, to);
        ASSERT_FALSE(editor().Duplication.AltDragUnderWay());
        EXPECT_EQ(project().NCabinets(), 4 + c.cabinets);
        EXPECT_EQ(project().NMappingZones(), 1 + c.zones);
        EXPECT_EQ(main()->StatusLabel()->text().toStdString(), c.status);
        for (const auto& [o, was] : sources) {
            EXPECT_LT(centreOf(o).Distance(was), 1e-3f) << "a source moved";
        }
        const std::vector<TObject*> copies = selection();
        ASSERT_EQ(copies.size(), static_cast<size_t>(c.cabinets + c.zones));
        // The offset that holds the pressed point under the pointer; every copy is a source moved by it.
        const auto offsets = [&](TObject* copy) {
            std::vector<TPoint3D> all;
            for (const auto& [o, was] : sources) {
                if (editor().Kinds.KindOf(o) == editor().Kinds.KindOf(copy)) {
                    all.push_back(centreOf(copy) - was);
                }
            }
            return all;
        };
        std::optional<TPoint3D> offset;
        for (TObject* copy : copies) {
            for (const TPoint3D& d : offsets(copy)) {
                if ((screenOf(pressed + d) - to).manhattanLength() <= 3) {
                    offset = d;
                }
            }
        }
        ASSERT_TRUE(offset.has_value()) << "no copy holds the pressed point under the pointer";
        for (TObject* copy : copies) {
            const std::vector<TPoint3D> d = offsets(copy);
            EXPECT_TRUE(std::any_of(d.begin(), d.end(),
                                    [&](const TPoint3D& e) { return e.Distance(*offset) < 2e-3f; }))
                << editor().Kinds.KindOf(copy)->ClassName() << " copy off the pointer";
        }
        const Places after = places();
        const fs::path copied = root / "Copied.V3DPrj";
        ASSERT_TRUE(main()->Documents()->SaveProjectFile(copied.string()));
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(copied.string()));
        EXPECT_EQ(places(), after);
    }
}

// A paste while the active layer is locked (its row's lock button) makes locked copies that cannot
// follow the pointer: the click that drops them takes them back and the status line says so, naming the
// lock, so that no copy is left unseen inside its source; the source is selected again.
TEST_F(ObjectsWindow, APasteIntoALockedLayerLeavesNoCopyInsideItsSource) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({0, 0, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(secondLayerByCtrlL(), nullptr);
    TQzLayer* locked = editor().Layers.SelectedLayer;
    QTest::mouseClick(main()->LayerListWidget()->TopFrame()->LockButton, Qt::LeftButton);
    ASSERT_TRUE(locked->IsLocked());
    click(a->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{a});
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(editor().State.IsPasting);
    ASSERT_EQ(project().NCabinets(), 2);
    const QPoint to = screenOf(a->Position()) + QPoint(80, 40);
    QMouseEvent move(QEvent::MouseMove, to, gl()->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(gl(), &move);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, to);
    QTRY_VERIFY(!editor().State.IsPasting);
    EXPECT_EQ(project().NCabinets(), 1);
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(),
              "1 Copies taken back: the active layer is locked.");
    EXPECT_EQ(selection(), std::vector<TObject*>{a});
}

// "Add Cabinet Cluster" on the line-array page: the model chosen in the menu makes a cluster of two
// with its tab and panel in front; a count typed in the panel rebuilds the cabinets and their rows;
// "Explode Cluster" leaves the cabinets loose and selected where they stood, and the panel goes.
TEST_F(ObjectsWindow, ANewClusterIsEditedInItsPanelAndExplodesIntoLooseCabinets) {
    ASSERT_TRUE(startWithCabinet());
    showPage("LineArrayTabItem");
    chooseSP12From(child<QToolButton>("NewClusterB"));
    ASSERT_EQ(project().NClusters(), 1);
    TCluster& cluster = *project().Clusters()[0];
    EXPECT_EQ(cluster.NCabinets(), 2);
    EXPECT_EQ(editor().PanelSwitching.LineArrayTabControl.Items(0).Text, "Cluster 1");
    EXPECT_EQ(selection(), std::vector<TObject*>{&cluster});
    QPointer<TClusterFr> panel(dynamic_cast<TClusterFr*>(PanelOf<IObjectPanel>(cluster)));
    ASSERT_FALSE(panel.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
    EXPECT_EQ(panel->CabinetRows().size(), 2u);

    typeInto(panel->HQtyNB, QStringLiteral("3"));
    ASSERT_EQ(cluster.NCabinets(), 3);
    EXPECT_EQ(panel->CabinetRows().size(), 3u);
    EXPECT_EQ(cluster.GraphicalObject->ChildrenCount(), 3);
    std::vector<TPoint3D> places;
    for (const TCabinet* c : cluster.CabinetList()) {
        places.push_back(c->AbsolutePosition());
    }

    QAction* explode = main()->findChild<QAction*>(QStringLiteral("ExplodeClusterAction"));
    ASSERT_NE(explode, nullptr);
    ASSERT_TRUE(explode->isEnabled());
    explode->trigger(); // the question's first answer is Yes
    QCoreApplication::processEvents();
    EXPECT_EQ(project().NClusters(), 0);
    ASSERT_EQ(project().NCabinets(), 3);
    EXPECT_EQ(selection().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const TPoint3D at = project().Cabinets()[i]->AbsolutePosition();
        EXPECT_NEAR(at.X, places[i].X, 1e-5);
        EXPECT_NEAR(at.Y, places[i].Y, 1e-5);
        EXPECT_NEAR(at.Z, places[i].Z, 1e-5);
    }
    QTRY_VERIFY_WITH_TIMEOUT(panel.isNull(), 10000);
}

// A cluster of 10 x 100 cabinets in the window: its panel's list has a row per cabinet but widgets
// only for a screenful of them; rolled down with the mouse wheel, a click on a row's On/Off switches
// that row's cabinet off, and the cabinet is drawn switched off.
TEST_F(ObjectsWindow, AClustersThousandRowsScrollAndSwitchTheirOwnCabinets) {
    ASSERT_TRUE(startWithCabinet());
    showPage("LineArrayTabItem");
    chooseSP12From(child<QToolButton>("NewClusterB"));
    ASSERT_EQ(project().NClusters(), 1);
    TCluster& cluster = *project().Clusters()[0];
    auto* panel = dynamic_cast<TClusterFr*>(PanelOf<IObjectPanel>(cluster));
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
    typeInto(panel->HQtyNB, QStringLiteral("10"));
    typeInto(panel->VQtyNB, QStringLiteral("100"));
    ASSERT_EQ(cluster.NCabinets(), 1000);
    EXPECT_EQ(panel->CabinetRows().size(), 1000u);
    EXPECT_LT(panel->Rows->WidgetCount(), 40u);

    QWidget* rows = panel->Rows->Rows();
    for (int notch = 0; notch < 40; ++notch) {
        const QPointF at(rows->width() / 2.0, rows->height() / 2.0);
        QWheelEvent wheel(at, rows->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(rows, &wheel);
    }
    const size_t k = panel->Rows->FirstShown() + 1;
    ASSERT_GT(k, 40u);
    TCabClusterFr* row = panel->CabinetRows().ShownRow(k);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->AsignedCabinet, cluster.CabinetList()[k]);
    QTest::mouseClick(row->ActiveCabCheckBox, Qt::LeftButton);
    for (size_t i = 0; i < cluster.CabinetList().size(); ++i) {
        EXPECT_EQ(cluster.CabinetList()[i]->Active(), i != k) << i;
    }
    const auto* drawn = dynamic_cast<const TModel3D*>(cluster.GraphicalObject->Children(static_cast<int>(k)));
    ASSERT_NE(drawn, nullptr);
    ASSERT_GT(drawn->MeshCount(), 0);
    EXPECT_EQ(drawn->Meshes(0).MaterialSource, editor().Objects.UnactiveMaterial.get());
}

// A new cluster's cabinets are drawn where they stand in the top view; a Shift-drag of one of them
// moves the whole cluster and its panel's position fields follow; a click on the "Cluster 1" tab of a
// second cluster's page brings the first cluster back into edition.
TEST_F(ObjectsWindow, AClusterIsDrawnDraggedIntoItsPositionFieldsAndEditedFromItsTab) {
    ASSERT_TRUE(startWithCabinet());
    showPage("LineArrayTabItem");
    const auto newCluster = [this] { chooseSP12From(child<QToolButton>("NewClusterB")); };
    ASSERT_TRUE(gl()->IsReady());
    const QImage before = gl()->grabFramebuffer();
    newCluster();
    ASSERT_EQ(project().NClusters(), 1);
    TCluster& first = *project().Clusters()[0];
    ASSERT_EQ(first.NCabinets(), 2);
    // Each cabinet's place changes colour once it is drawn.
    const auto drawnAt = [this, &before](const TPoint3D& At) {
        const QImage frame = gl()->grabFramebuffer();
        const QPoint p = screenOf(At) * frame.devicePixelRatio();
        if (!frame.rect().contains(p) || before.size() != frame.size()) {
            return false;
        }
        const QColor a = before.pixelColor(p);
        const QColor b = frame.pixelColor(p);
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) >
               30;
    };
    for (const TCabinet* c : first.CabinetList()) {
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return drawnAt(c->AbsolutePosition()); }, 10000));
    }

    auto* panel = dynamic_cast<TClusterFr*>(PanelOf<IObjectPanel>(first));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return panel->isVisible(); }, 10000));
    const TPoint3D p0 = first.Position();
    const QPoint from = screenOf(first.CabinetList().front()->AbsolutePosition());
    const QPoint to = from + QPoint(47, 31);
    moveTo(from);
    dragWith(Qt::ShiftModifier, from, to);
    const TPoint3D p1 = first.Position();
    EXPECT_GT(std::fabs(p1.X - p0.X), 0.1f);
    EXPECT_GT(std::fabs(p1.Z - p0.Z), 0.1f);
    EXPECT_NEAR(p1.Y, p0.Y, 1e-3) << "the top view keeps heights";
    EXPECT_NEAR(panel->ArraySelX->text().toDouble(), p1.X, 1e-3);
    EXPECT_NEAR(panel->ArraySelZ->text().toDouble(), p1.Z, 1e-3);
    for (const TCabinet* c : first.CabinetList()) {
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return drawnAt(c->AbsolutePosition()); }, 10000));
    }

    newCluster();
    ASSERT_EQ(project().NClusters(), 2);
    TCluster& second = *project().Clusters()[1];
    auto* secondPanel = dynamic_cast<TClusterFr*>(PanelOf<IObjectPanel>(second));
    ASSERT_NE(secondPanel, nullptr);
    // Both selected, the second last: both tabs show, the second's in front.
    click(first.CabinetList().front()->AbsolutePosition());
    click(second.CabinetList().front()->AbsolutePosition(), Qt::ControlModifier);
    ASSERT_EQ(selection(), (std::vector<TObject*>{&first, &second}));
    auto* strip = child<QTabBar>("LineArrayTabControl");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(
        testing::ProcessEventsUntil([&] { return strip->isVisible() && strip->count() == 2; }, 10000));
    ASSERT_EQ(strip->tabText(0), QStringLiteral("Cluster 1"));
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return secondPanel->isVisible(); }, 10000));
    TObjectKind* kind = editor().Kinds.KindOf(&first);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->State.Current, &second);

    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(0).center());
    EXPECT_EQ(kind->State.Current, &first);
    EXPECT_EQ(editor().PanelSwitching.LineArrayTabControl.TabIndex(), 0);
    EXPECT_EQ(selection(), (std::vector<TObject*>{&first, &second}));
    EXPECT_TRUE(
        testing::ProcessEventsUntil([&] { return panel->isVisible() && !secondPanel->isVisible(); }, 10000));
}

// "Add Beam Steering" on the beam-steering page: the model chosen in the picker makes a column with
// one beam, whose panel shows a row per beam and per cabinet; "Add beam" adds a row, and a steering
// typed beyond the row's limit stores the limit.
TEST_F(ObjectsWindow, AddBeamSteeringShowsTheColumnWithItsBeamAndCabinetRows) {
    installSample("Cabinets/CL8.cabinet");
    ASSERT_TRUE(start());
    showPage("BeamSteeringTabItem");
    whenPickerShownModally([](TLibraryPickerWindow& w) {
        ASSERT_GT(w.LibListView->count(), 0);
        QListWidgetItem* item = w.LibListView->item(0);
        QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.LibListView->visualItemRect(item).center());
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>("AddBeamSteeringB"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(project().NBeamSteerings(), 1, 10000);
    TBeamContainer& column = *project().Beams()[0];
    EXPECT_EQ(column.NSingleBeams(), 1);
    EXPECT_EQ(editor().Kinds.Get<TBeamSteeringKind>()->BeamStTabControl.Items(0).Text, "Beam Steering 1");
    EXPECT_EQ(selection(), std::vector<TObject*>{&column});
    auto* panel = dynamic_cast<TBeamSteeringFr*>(PanelOf<IObjectPanel>(column));
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
    EXPECT_EQ(panel->BeamRows().size(), 1u);
    EXPECT_EQ(panel->CabinetRows().size(), static_cast<size_t>(column.NCabinets()));
    ASSERT_TRUE(panel->AddbeamButton->isVisible());

    QTest::mouseClick(panel->AddbeamButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(column.NSingleBeams(), 2);
    ASSERT_EQ(panel->BeamRows().size(), 2u);
    TSingleBeamFr* second = panel->BeamRows()[1];
    EXPECT_EQ(second->NBeamLabel->text(), QStringLiteral("Beam 2"));
    typeInto(second->AngleBox, QStringLiteral("40"));
    EXPECT_FLOAT_EQ(column.SingleBeams()[1]->Angle(), 30.0f);
    EXPECT_EQ(second->AngleBox->text(), QStringLiteral("30.0"));
}

// "Add Beam Steering" while the active layer is hidden asks to show it, as every other add does: No
// leaves the new column hidden in that layer, Yes shows the layer with its box ticked.
TEST_F(ObjectsWindow, AddBeamSteeringOffersAHiddenActiveLayerVisible) {
    installSample("Cabinets/CL8.cabinet");
    ASSERT_TRUE(start());
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(editor().Layers.LayerList.size(), size_t{2});
    TQzLayer* layer = editor().Layers.LayerList[1];
    QCheckBox* view = main()->LayerListWidget()->TopFrame()->ViewCheckBox;
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_FALSE(layer->Visible());
    showPage("BeamSteeringTabItem");
    const auto addColumn = [this] {
        whenPickerShownModally([](TLibraryPickerWindow& w) {
            ASSERT_GT(w.LibListView->count(), 0);
            QListWidgetItem* item = w.LibListView->item(0);
            QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                              w.LibListView->visualItemRect(item).center());
            QTest::mouseClick(w.OkButton, Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>("AddBeamSteeringB"), Qt::LeftButton);
    };
    const std::string question = "Active Layer is not visible.\r\n\r\nDo you want to do it visible?";

    boxes.answers = {TModalResult::mrNo};
    addColumn();
    QTRY_COMPARE_WITH_TIMEOUT(project().NBeamSteerings(), 1, 10000);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, question);
    EXPECT_EQ(project().Beams()[0]->MyLayer(), layer);
    EXPECT_FALSE(layer->Visible());
    EXPECT_FALSE(view->isChecked());

    boxes.answers = {TModalResult::mrYes};
    addColumn();
    QTRY_COMPARE_WITH_TIMEOUT(project().NBeamSteerings(), 2, 10000);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, question);
    EXPECT_EQ(project().Beams()[1]->MyLayer(), layer);
    EXPECT_TRUE(layer->Visible());
    QTRY_VERIFY(view->isChecked());
}

// A steered column draws a yellow throw line per active beam, seen from above; the View menu's throw
// item takes them away.
TEST_F(ObjectsWindow, ASteeredColumnDrawsItsYellowThrowLinesUntilTheThrowItemHidesThem) {
    installSample("Cabinets/CL8.cabinet");
    ASSERT_TRUE(start());
    QTest::keyClick(main(), Qt::Key_F3);
    editor().Views.ZoomSpinBox.SetValue(-20);
    showPage("BeamSteeringTabItem");
    whenPickerShownModally([](TLibraryPickerWindow& w) {
        ASSERT_GT(w.LibListView->count(), 0);
        QListWidgetItem* item = w.LibListView->item(0);
        QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.LibListView->visualItemRect(item).center());
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(child<QToolButton>("AddBeamSteeringB"), Qt::LeftButton);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return project().NBeamSteerings() == 1; }, 10000));
    TBeamContainer& column = *project().Beams()[0];
    ASSERT_GT(column.NCabinets(), 0);
    ASSERT_TRUE(editor().Grid.ShowThrowItem.Checked());
    // Yellow pixels of the view.
    const auto yellow = [this] {
        const QImage frame = gl()->grabFramebuffer();
        int n = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QColor p = frame.pixelColor(x, y);
                n += p.red() > 180 && p.green() > 180 && p.blue() < 90 ? 1 : 0;
            }
        }
        return n;
    };
    ASSERT_TRUE(gl()->IsReady());
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return yellow() > 100; }, 10000))
        << yellow() << " yellow pixels";
    const int shown = yellow();

    QAction* throwItem = main()->findChild<QAction*>(QStringLiteral("ShowThrowItem"));
    ASSERT_NE(throwItem, nullptr);
    throwItem->trigger();
    ASSERT_FALSE(editor().Grid.ShowThrowItem.Checked());
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return yellow() < shown / 10; }, 10000))
        << yellow() << " yellow pixels left of " << shown;
}

// Sources switched off by Ctrl+W or D and on by Ctrl+E or E, with the view in focus; the letters typed
// into a name are text and switch nothing.
TEST_F(ObjectsWindow, CtrlWOrDSwitchesSourcesOffAndCtrlEOrEOnButLettersTypedIntoANameAreText) {
    ASSERT_TRUE(startWithCabinet());
    QTest::mouseClick(child<QToolButton>("AddSurfaceButton"), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    TZoneFr* panel = panelOf(*project().MappingZones()[0]);
    ASSERT_NE(panel, nullptr);
    TCabinet* cab = addCabinet({2, -1, 0});
    ASSERT_NE(cab, nullptr);
    // The zone and the cabinet selected: the zone is no source, its panel stays on show.
    TMappingZone* zone = project().MappingZones()[0].get();
    editor().Selection.UnSelectAllObjects();
    for (TQzControl3D* o : std::vector<TQzControl3D*>{zone, cab}) {
        editor().Kinds.KindOf(o)->SetSelected(*o, true);
        editor().Selection.Select(o);
    }
    editor().Selection.UpdateAllSelection();

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool active;
    } presses[] = {{Qt::Key_W, Qt::ControlModifier, false},
                   {Qt::Key_E, Qt::NoModifier, true},
                   {Qt::Key_D, Qt::NoModifier, false},
                   {Qt::Key_E, Qt::ControlModifier, true}};
    ASSERT_TRUE(testing::GiveFocus(gl()));
    for (const auto& p : presses) {
        QTest::keyClick(gl(), p.key, p.mods);
        EXPECT_EQ(cab->Active(), p.active) << QKeySequence(p.key | p.mods).toString().toStdString();
    }

    showPage("VenueAndZonesTabItem");
    QTRY_VERIFY(panel->ZoneNameEdit->isVisible());
    ASSERT_TRUE(testing::GiveFocus(panel->ZoneNameEdit));
    panel->ZoneNameEdit->selectAll();
    QTest::keyClicks(panel->ZoneNameEdit, QStringLiteral("Esd"));
    EXPECT_EQ(panel->ZoneNameEdit->text(), QStringLiteral("Esd"));
    EXPECT_TRUE(cab->Active());
    EXPECT_TRUE(editor().Selection.Selected().Contains(cab));
}

// The edit tools beside the view run the selection's commands: mirrored copies on X and on Y, the
// offsets dialog for "Duplicate" and the question of "Delete"; with nothing selected they are off.
TEST_F(ObjectsWindow, TheEditToolsDuplicateMirrorAndDeleteTheSelection) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* a = addCabinet({2, 0, 3});
    QToolButton* dup = child<QToolButton>("DupCB");
    QToolButton* dupX = child<QToolButton>("DupXCB");
    QToolButton* dupY = child<QToolButton>("DupYCB");
    QToolButton* del = child<QToolButton>("DelCB");
    for (QToolButton* b : {dup, dupX, dupY, del}) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());
    }
    click(a->Position());
    ASSERT_EQ(selection(), std::vector<TObject*>{a});
    for (QToolButton* b : {dup, dupX, dupY, del}) {
        EXPECT_TRUE(b->isEnabled());
    }
    QTest::mouseClick(dupX, Qt::LeftButton);
    QTRY_COMPARE(project().NCabinets(), 2);
    const TPoint3D x = project().Cabinets()[1]->Position();
    QTest::mouseClick(dupY, Qt::LeftButton);
    QTRY_COMPARE(project().NCabinets(), 3);
    const TPoint3D y = project().Cabinets()[2]->Position();
    // Two different mirrors, each of a single cabinet, at the height of the source.
    EXPECT_NE(x, a->Position());
    EXPECT_NE(y, x);
    EXPECT_FLOAT_EQ(x.Y, 0.0f);
    EXPECT_FLOAT_EQ(y.Y, 0.0f);

    QTest::mouseClick(dup, Qt::LeftButton);
    auto* dialog = main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm"));
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY(dialog->isVisible());
    dialog->close();

    boxes.answers.push_back(TModalResult::mrYes);
    const int before = project().NCabinets();
    QTest::mouseClick(del, Qt::LeftButton);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Delete all selected (and not locked) objects? (1)");
    EXPECT_EQ(project().NCabinets(), before - 1);
    EXPECT_FALSE(del->isEnabled());
}

// "Delete Cabinets" can act only while a loose cabinet's row is shown ticked and the cabinet is not
// locked: a selected zone alone leaves it off, a click on the row's box turns it off and on. A right
// press on the row, its layer name too, opens the cabinet menu there without "Add New Cabinet"; its
// "Delete Cabinets" asks and takes the ticked cabinet.
TEST_F(ObjectsWindow, DeleteCabinetsFollowsTheTickedRowsAndTheRowsMenuTakesThem) {
    ASSERT_TRUE(startWithCabinet());
    TMappingZone* zone = editor().Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    TCabinet* cabinet = addCabinet({3, -1, -10});
    // At the first start's size a cabinet's row is wider than its list: a click on the cabinet scrolls
    // its row into view up and down only, so the row shows from its first column.
    main()->resize(1000, 700);
    showPage("CabinetsTabItem");
    click(cabinet->Position());
    QTRY_VERIFY(rowOf(*cabinet) != nullptr && rowOf(*cabinet)->isVisible());
    EXPECT_EQ(rowOf(*cabinet)->visibleRegion().boundingRect().left(), 0);
    QToolButton* remove = child<QToolButton>("RemoveCabsB");
    click(TZoneKind::ZoneSolid(*zone)->LocalToAbsolute3D({0, 0, 0}));
    ASSERT_EQ(selection(), std::vector<TObject*>{zone});
    EXPECT_FALSE(remove->isEnabled());

    // A Ctrl+click adds the cabinet: its row shows, ticked.
    click(cabinet->Position(), Qt::ControlModifier);
    TCabinetsFr* row = rowOf(*cabinet);
    ASSERT_NE(row, nullptr);
    QTRY_VERIFY(row->isVisible());
    ASSERT_TRUE(row->SelCheckBox->isChecked());
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(row->SelCheckBox, Qt::LeftButton);
    ASSERT_FALSE(row->SelCheckBox->isChecked());
    EXPECT_FALSE(remove->isEnabled());
    QTest::mouseClick(row->SelCheckBox, Qt::LeftButton);
    ASSERT_TRUE(row->SelCheckBox->isChecked());
    EXPECT_TRUE(remove->isEnabled());
    editor().Selection.UpdateAllSelection();
    ASSERT_EQ(selection(), (std::vector<TObject*>{zone, cabinet}));
    const auto lockCommand = [&](const char* name) {
        auto* a = main()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QCoreApplication::processEvents();
    };
    lockCommand("LockSelAction");
    ASSERT_TRUE(cabinet->IsLocked());
    EXPECT_FALSE(remove->isEnabled());
    lockCommand("UnlockSelAction");
    ASSERT_FALSE(cabinet->IsLocked());
    EXPECT_TRUE(remove->isEnabled());

    // A right press on the row's layer name opens the row's menu too: only a left press there opens
    // the layer menu.
    QLabel* layerName = row->LayerNameLabel();
    const QPoint onName = layerName->rect().center();
    bool onNameShown = false;
    whenMenuShown([&](QMenu& menu) {
        onNameShown = true;
        EXPECT_EQ(menu.objectName().toStdString(), "PopupCabinetMenu");
        EXPECT_LT((menu.pos() - layerName->mapToGlobal(onName)).manhattanLength(), 3);
    });
    QTest::mouseClick(layerName, Qt::RightButton, {}, onName);
    QTRY_VERIFY(onNameShown);

    // A point of the row the list shows (the click on the cabinet scrolled the row into view).
    const QPoint onRow(row->visibleRegion().boundingRect().left() + 1, row->height() / 2);
    bool shown = false;
    whenMenuShown([&](QMenu& menu) {
        shown = true;
        EXPECT_EQ(menu.objectName(), QStringLiteral("PopupCabinetMenu"));
        EXPECT_LT((menu.pos() - row->mapToGlobal(onRow)).manhattanLength(), 3);
        QAction* add = itemNamed(menu, "AddCabinetMenuItem");
        QAction* delCabs = itemNamed(menu, "DelCabsMenuItem");
        ASSERT_NE(add, nullptr);
        ASSERT_NE(delCabs, nullptr);
        EXPECT_FALSE(add->isVisible());
        ASSERT_TRUE(delCabs->isEnabled());
        boxes.answers.push_back(TModalResult::mrYes);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(delCabs).center());
    });
    QTest::mousePress(row, Qt::RightButton, {}, onRow);
    QTRY_VERIFY(shown);
    QTRY_COMPARE(project().NCabinets(), 0);
    EXPECT_EQ(boxes.shown.back().text, "Delete selected Cabinets?");
    EXPECT_FALSE(remove->isEnabled());
}

// The cabinet list's header box ticks the rows the list shows and none that the selection hides, and
// "Delete Cabinets" takes only the ticked rows the list shows: of four loose cabinets, two selected and
// one of those cleared again by a click on its row's box, the header box ticks the two shown rows and
// the removal leaves the two cabinets whose rows are hidden. With nothing selected the list shows no
// row: the header box ticks none and "Delete Cabinets" stays off.
TEST_F(ObjectsWindow, TheCabinetHeaderBoxAndDeleteCabinetsActOnTheRowsTheListShows) {
    ASSERT_TRUE(startWithCabinet());
    std::vector<TCabinet*> c;
    for (const float x : {-6.0f, -2.0f, 2.0f, 6.0f}) {
        c.push_back(addCabinet({x, 0, 0}));
        ASSERT_NE(c.back(), nullptr);
    }
    click(c[0]->Position());
    click(c[1]->Position(), Qt::ControlModifier);
    ASSERT_EQ(selection(), (std::vector<TObject*>{c[0], c[1]}));
    QTRY_VERIFY(rowOf(*c[0])->isVisible());
    const auto shownRows = [&] {
        std::vector<bool> shown;
        for (TCabinet* cabinet : c) {
            shown.push_back(rowOf(*cabinet)->isVisible());
        }
        return shown;
    };
    const auto tickedRows = [&] {
        std::vector<bool> ticked;
        for (TCabinet* cabinet : c) {
            ticked.push_back(rowOf(*cabinet)->SelCheckBox->isChecked());
        }
        return ticked;
    };
    QTest::mouseClick(rowOf(*c[1])->SelCheckBox, Qt::LeftButton);
    ASSERT_EQ(selection(), std::vector<TObject*>{c[0]});
    ASSERT_EQ(shownRows(), (std::vector<bool>{true, true, false, false}));
    ASSERT_EQ(tickedRows(), (std::vector<bool>{true, false, false, false}));

    auto* header = child<QCheckBox>("SelCabCheckBox");
    QToolButton* remove = child<QToolButton>("RemoveCabsB");
    QTest::mouseClick(header, Qt::LeftButton);
    ASSERT_TRUE(header->isChecked());
    EXPECT_EQ(tickedRows(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(selection(), std::vector<TObject*>{c[0]});
    ASSERT_TRUE(remove->isEnabled());
    boxes.answers = {TModalResult::mrYes};
    QTest::mouseClick(remove, Qt::LeftButton);
    QTRY_COMPARE(project().NCabinets(), 2);
    EXPECT_EQ(boxes.shown.back().text, "Delete selected Cabinets?");
    EXPECT_EQ(project().Cabinets()[0].get(), c[2]);
    EXPECT_EQ(project().Cabinets()[1].get(), c[3]);
    c = {c[2], c[3]};

    ASSERT_TRUE(selection().empty());
    ASSERT_EQ(shownRows(), (std::vector<bool>{false, false}));
    QTest::mouseClick(header, Qt::LeftButton);
    ASSERT_FALSE(header->isChecked());
    QTest::mouseClick(header, Qt::LeftButton);
    ASSERT_TRUE(header->isChecked());
    EXPECT_EQ(tickedRows(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(remove->isEnabled());
}

// The Project menu's "Add Cabinet" and "Add New Cluster" open the models' menu: a model chosen there
// waits to be placed by a click, or makes a cluster. A cabinet row's menu lists the layers, "i: name"
// with each layer's colour, a new layer among them; a click on one moves the selection into it. With
// one layer the list is there but cannot be opened.
TEST_F(ObjectsWindow, TheProjectMenusAddCommandsAndTheCabinetMenusLayerList) {
    ASSERT_TRUE(startWithCabinet());
    const auto models = [this] { return main()->findChild<QMenu*>(QStringLiteral("PopupModels")); };
    clickMainMenu(QStringLiteral("&Project"), {QStringLiteral("Add New Cluster")});
    clickMenuPath(models(), sp12Path());
    QTRY_COMPARE(project().NClusters(), 1);
    EXPECT_EQ(project().NCabinets(), 0);
    clickMainMenu(QStringLiteral("&Project"), {QStringLiteral("Add Cabinet")});
    clickMenuPath(models(), sp12Path());
    const QPoint at(gl()->width() / 2 + 60, gl()->height() / 2);
    moveTo(at);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(project().NCabinets(), 1);
    QTest::keyClick(gl(), Qt::Key_Escape);
    EXPECT_EQ(project().NClusters(), 1);
    TCabinet* cabinet = project().Cabinets()[0].get();
    ASSERT_EQ(selection(), std::vector<TObject*>{cabinet});

    showPage("CabinetsTabItem");
    TCabinetsFr* row = rowOf(*cabinet);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->LayerNameLabel()->text(), QStringLiteral("Layer 0 (Global)"));
    // The row's menu, its layer list found by its caption.
    const auto openRowMenu = [&](const std::function<void(QMenu&, QAction&)>& Act) {
        bool shown = false;
        whenMenuShown(
            [&](QMenu& menu) {
                shown = true;
                const QList<QAction*> items = menu.actions();
                const auto list = std::find_if(items.begin(), items.end(), [](const QAction* a) {
                    return a->text() == QStringLiteral("Change selection to Layer");
                });
                ASSERT_NE(list, items.end());
                ASSERT_NE((*list)->menu(), nullptr);
                Act(menu, **list);
            },
            "PopupCabinetMenu");
        QTest::mousePress(row, Qt::RightButton, {}, QPoint(1, row->height() / 2));
        QTRY_VERIFY(shown);
    };
    openRowMenu([](QMenu&, QAction& list) { EXPECT_FALSE(list.isEnabled()); });

    TQzLayer* layer = secondLayerByCtrlL();
    ASSERT_NE(layer, nullptr);
    openRowMenu([&](QMenu& menu, QAction& list) {
        EXPECT_TRUE(list.isEnabled());
        QStringList texts;
        for (QAction* item : list.menu()->actions()) {
            texts << item->text();
            const QImage swatch = item->icon().pixmap(15, 10).toImage();
            EXPECT_EQ(swatch.pixelColor(7, 5).rgba(),
                      editor().Layers.LayerList.at(static_cast<size_t>(texts.size() - 1))->Color)
                << item->text().toStdString();
        }
        EXPECT_EQ(texts, (QStringList{QStringLiteral("0: Layer 0 (Global)"), QStringLiteral("1: Layer 1")}));
        clickMenuPath(&menu, {list.text(), QStringLiteral("1: Layer 1")});
    });
    QTRY_COMPARE(row->LayerNameLabel()->text(), QStringLiteral("Layer 1"));
    EXPECT_EQ(cabinet->MyLayer(), layer);
}

// A right press on the process list opens the cabinet menu with "Add New Cabinet", which offers the
// models.
TEST_F(ObjectsWindow, TheProcessListsMenuAddsACabinet) {
    ASSERT_TRUE(startWithCabinet());
    showPage("DSPTabItem");
    auto* scroll = child<QScrollArea>("ListDSPScroll");
    ASSERT_NE(scroll, nullptr);
    bool models = false;
    whenMenuShown([&](QMenu& menu) {
        EXPECT_EQ(menu.objectName(), QStringLiteral("PopupCabinetMenu"));
        QAction* add = itemNamed(menu, "AddCabinetMenuItem");
        ASSERT_NE(add, nullptr);
        EXPECT_TRUE(add->isVisible());
        EXPECT_FALSE(itemNamed(menu, "DelCabsMenuItem")->isEnabled());
        // The models' menu comes next.
        whenMenuShown([&](QMenu&) { models = true; }, "PopupModels");
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(add).center());
    });
    QTest::mousePress(scroll->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(models);
}

// A key with Alt takes the focus from a panel's field to the view, so the view's keys work next.
TEST_F(ObjectsWindow, AKeyWithAltGivesTheViewTheFocus) {
    ASSERT_TRUE(startWithCabinet());
    TCabinet* cabinet = addCabinet({0, 0, 0});
    showPage("CabinetsTabItem");
    TCabinetsFr* row = rowOf(*cabinet);
    ASSERT_TRUE(testing::GiveFocus(row->XCabBox));
    QTest::keyClick(row->XCabBox, Qt::Key_Alt, Qt::AltModifier);
    QTRY_VERIFY(gl()->hasFocus());
    EXPECT_EQ(row->XCabBox->text(), QStringLiteral("0.000"));
}

// A zone and an ornament renamed by typing in their panels are listed under "Objects:" as every venue
// object is, "Zone", its number, ": " and its name, "Orna", its number, ": " and its name; the list reads
// the same once the project is saved and opened again.
TEST_F(ObjectsWindow, RenamedVenueObjectsAreListedAsAnOpenListsThem) {
    ASSERT_TRUE(startWithEveryKind());
    auto* list = child<QListWidget>("ZonesListBox");
    const auto listed = [list] {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i) {
            texts.push_back(list->item(i)->text().toStdString());
        }
        return texts;
    };
    const auto listAll = [this] {
        QTest::mouseClick(child<QToolButton>("ListAllZonesButton"), Qt::LeftButton);
    };
    // Picks the item that names the object and types its new name into the panel that shows.
    const auto rename = [&](const QString& Old, const QString& New) {
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < list->count(); ++i) {
            item = list->item(i)->text().endsWith(QStringLiteral(": ") + Old) ? list->item(i) : item;
        }
        ASSERT_NE(item, nullptr) << Old.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(item).center());
        QCoreApplication::processEvents();
        QLineEdit* name = nullptr;
        for (QLineEdit* field : main()->findChildren<QLineEdit*>(QStringLiteral("ZoneNameEdit"))) {
            name = field->isVisible() && field->text() == Old ? field : name;
        }
        ASSERT_NE(name, nullptr) << Old.toStdString();
        typeInto(name, New);
    };
    listAll();
    ASSERT_EQ(listed(), (std::vector<std::string>{"Zone 1: Floor", "Zone 2: Balcony", "Orna 1: Truss"}));
    rename(QStringLiteral("Truss"), QStringLiteral("Stage Block"));
    rename(QStringLiteral("Floor"), QStringLiteral("Stage"));
    const std::vector<std::string> renamed = {"Zone 1: Stage", "Zone 2: Balcony", "Orna 1: Stage Block"};
    EXPECT_EQ(listed(), renamed);
    listAll();
    EXPECT_EQ(listed(), renamed);

    ASSERT_TRUE(main()->Documents()->SaveProjectFile(everyKindFile().string()));
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(everyKindFile().string()));
    listAll();
    EXPECT_EQ(listed(), renamed);
}

// The project of every kind, everything selected, copied and pasted with magnetic snapping on (as the
// program starts): in the top view every copy keeps its source's height, as its panel shows it in the
// user's notation (a cluster standing on the ground stays there, a flown array up); in the side, front
// and 3D views, where the pointer takes the copies up and down, no copy ends below the ground, however
// low the pointer drops them. Two cabinets standing on the floor, pasted with one over a riser, land
// each on what stands under it: the one on the riser, the other on the floor.
class PastedHeightsWindow : public ObjectsWindow, public ::testing::WithParamInterface<const char*> {
protected:
    testing::ScopedWindowLocale locale_{GetParam()};
    // The height a panel shows (its number read in the user's notation), or NaN. A panel on a tab of
    // its own is read as a user reads it: its page and its tab in the page's strip clicked first.
    double shownHeight(const TQzControl3D& O) const {
        auto* panel = dynamic_cast<QWidget*>(PanelOf<IObjectPanel>(O));
        if (panel == nullptr) {
            return NAN;
        }
        if (!panel->isVisible() && dynamic_cast<TLineArrayConfigFr*>(panel) != nullptr) {
            QTabWidget* pages = main()->MainTabControl();
            QTabBar* bar = pages->tabBar();
            for (int page = 0; page < pages->count(); ++page) {
                if (pages->widget(page)->isAncestorOf(panel)) {
                    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
                    QCoreApplication::processEvents();
                }
            }
            auto* strip = child<QTabBar>("LineArrayTabControl");
            for (int tab = 0; strip != nullptr && tab < strip->count() && !panel->isVisible(); ++tab) {
                QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(tab).center());
                QCoreApplication::processEvents();
            }
            if (!panel->isVisible()) {
                return NAN;
            }
        }
        for (const char* name : {"YCabBox", "ArraySelY", "PosY", "MicYBox", "PosYBegin"}) {
            if (const auto* field = panel->findChild<QLineEdit*>(QString::fromLatin1(name))) {
                bool ok = false;
                const double v = QLocale().toDouble(field->text(), &ok);
                return ok ? v : NAN;
            }
        }
        return NAN;
    }
};

TEST_P(PastedHeightsWindow, APasteKeepsItsHeightWhereTheViewKeepsItAndLandsNothingBelowTheGround) {
    ASSERT_TRUE(startWithEveryKind());
    ASSERT_TRUE(editor().Moving.Magnetic());
    const fs::path file = everyKindFile();
    // What the view keeps of a copy's place: its height (the top view), its depth (the side view keeps
    // the scene's Z, the front view its X), or nothing (the 3D view, where no copy may end below the
    // ground).
    enum class Kept : uint8_t { Height, Z, X, AboveGround };
    struct View {
        Qt::Key Key;
        const char* Name;
        TPoint3D DropAt; // where the pointer drops the copies' middle
        Kept Keeps;
    };
    const View views[] = {{Qt::Key_F3, "top view", {25, 0, 0}, Kept::Height},
                          {Qt::Key_F2, "side view", {30, -4, 0}, Kept::Z},
                          {Qt::Key_F4, "front view", {0, -4, 30}, Kept::X},
                          {Qt::Key_F1, "3D view", {25, 0, 4}, Kept::AboveGround}};
    for (const View& view : views) {
        SCOPED_TRACE(view.Name);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        editor().Locking.UnlockAllAction.Execute();
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        // The view chosen from another one: chosen again, a plan would turn half a turn.
        QTest::keyClick(main(), view.Key == Qt::Key_F1 ? Qt::Key_F2 : Qt::Key_F1);
        QTest::keyClick(main(), view.Key);
        editor().Views.ZoomSpinBox.SetValue(view.Key == Qt::Key_F1 ? -120 : -60);
        QCoreApplication::processEvents();
        QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
        // Every object selected (those shown), by kind, with its height as shown.
        std::vector<std::pair<TObjectKind*, std::vector<TQzControl3D*>>> sources;
        std::vector<TQzControl3D*> existing;
        for (TObjectKind* kind : editor().Kinds.All()) {
            std::vector<TQzControl3D*> selected;
            kind->ForEachObject([&](TQzControl3D& o) {
                existing.push_back(&o);
                if (o.IsObjectSelected()) {
                    selected.push_back(&o);
                }
            });
            sources.emplace_back(kind, selected);
        }
        std::map<const TQzControl3D*, double> was;
        for (const auto& [kind, objects] : sources) {
            for (TQzControl3D* o : objects) {
                was[o] = shownHeight(*o);
            }
        }
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        moveTo(screenOf({0, 0, 0}));
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(editor().State.IsPasting);
        const QPoint drop = screenOf(view.DropAt);
        ASSERT_TRUE(gl()->rect().contains(drop));
        moveTo(drop + QPoint(-20, -10));
        moveTo(drop);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, drop);
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor().State.IsPasting);
        // Each kind's copies come after the objects there were, the n-th copying its n-th source.
        for (const auto& [kind, objects] : sources) {
            std::vector<TQzControl3D*> copies;
            kind->ForEachObject([&](TQzControl3D& o) {
                if (std::find(existing.begin(), existing.end(), &o) == existing.end()) {
                    copies.push_back(&o);
                }
            });
            ASSERT_EQ(copies.size(), objects.size()) << typeid(*kind).name();
            for (size_t k = 0; k < objects.size(); ++k) {
                const TQzControl3D& copy = *copies[k];
                const double height = was[objects[k]];
                const std::string what = std::string(typeid(copy).name()) + " " + std::to_string(k);
                EXPECT_GT(copy.Position().Distance(objects[k]->Position()), 5.0f) << what << " was not moved";
                switch (view.Keeps) {
                case Kept::Height:
                    EXPECT_NEAR(shownHeight(copy), height, 0.0015) << what;
                    break;
                case Kept::Z:
                    EXPECT_NEAR(copy.Position().Z, objects[k]->Position().Z, 0.0015) << what;
                    break;
                case Kept::X:
                    EXPECT_NEAR(copy.Position().X, objects[k]->Position().X, 0.0015) << what;
                    break;
                case Kept::AboveGround:
                    EXPECT_GE(shownHeight(copy), std::min(0.0, height) - 0.0015)
                        << what << " below the ground";
                    break;
                }
            }
        }
    }
}

TEST_P(PastedHeightsWindow, EachPastedCopyLandsOnWhatStandsUnderIt) {
    ASSERT_TRUE(startWithCabinet());
    ASSERT_TRUE(editor().Moving.Magnetic());
    TMappingZone* riser =
        editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Riser",
                                                            .Position = {2, 0, -8},
                                                            .Width = 4,
                                                            .Depth = 4,
                                                            .Height = 0.5f,
                                                            .Type = TSurfaceType::qzaRectangle,
                                                            .Layer = editor().Layers.SelectedLayer});
    TCabinet* a = addCabinet({-3, 0, 0});
    TCabinet* b = addCabinet({3, 0, 0});
    ASSERT_TRUE(riser != nullptr && a != nullptr && b != nullptr);
    const TBoundingBox riserBox = editor().Kinds.KindOf(riser)->Bounds(*riser);
    editor().Views.ZoomSpinBox.SetValue(-40);
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    // The camera stays still (its button let up): the points stay where the view shows them.
    editor().Views.CameraOnSelectionB.Click();
    ASSERT_FALSE(editor().Views.CameraOnSelectionB.Checked());
    click(a->Position());
    click(b->Position(), Qt::ControlModifier);
    ASSERT_EQ(selection().size(), 2u);
    QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
    moveTo(screenOf({0, 0, 0}));
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(editor().State.IsPasting);
    // The copies' middle beside the riser's: b's copy over the riser's middle, a's copy 6 m from it, over
    // the floor.
    const TPoint3D middle = riserBox.Center();
    const QPoint drop = screenOf({middle.X - 3, 0, middle.Z});
    ASSERT_TRUE(gl()->rect().contains(drop)) << middle.X << " " << middle.Z;
    moveTo(drop + QPoint(10, 0));
    moveTo(drop);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, drop);
    QCoreApplication::processEvents();
    ASSERT_EQ(project().NCabinets(), 4);
    const TCabinet& copyA = *project().Cabinets()[2];
    const TCabinet& copyB = *project().Cabinets()[3];
    EXPECT_NEAR(copyA.Position().Z, middle.Z, 0.1);
    EXPECT_NEAR(copyB.Position().Z, middle.Z, 0.1);
    ASSERT_TRUE(IsPointInBox(
        TBoundingBox{{riserBox.Min.X, -10, riserBox.Min.Z}, {riserBox.Max.X, 10, riserBox.Max.Z}},
        copyB.Position()));
    // Heights as the rows show them: on the riser's top, and on the floor as its source.
    EXPECT_NEAR(shownHeight(copyB), 0.5 + shownHeight(*b), 0.0015);
    EXPECT_NEAR(shownHeight(copyA), shownHeight(*a), 0.0015);
}

INSTANTIATE_TEST_SUITE_P(Locales, PastedHeightsWindow, ::testing::Values("C", "de_CH", "de_DE", "fr_FR"),
                         testing::LocaleName);

// A stadium of 512 cabinets in the top view, the camera tracking the selection (as the program starts),
// a cabinet far off selected and the venue's page in front. A band drawn with Ctrl and Shift, begun on a
// cabinet or on the floor between them, shows nothing of what it takes while the button is held: the
// status line's count, the page in front and the view stay as they were (a press on a cabinet counted it,
// switched the page and moved the camera, so that the band ended over empty floor). At the release the
// band takes exactly the cabinets it covered in the view that was drawn, and the count, the page and the
// camera follow. A band whose Shift is let go first takes what it covered when it was last drawn; one
// drawn shorter than the drag distance on a cabinet is a Ctrl click on it. Clicks, Ctrl and Shift clicks
// and a venue-list pick end with the count, the page and the camera showing the selection.
class SelectionAtTheRelease : public ObjectsWindow, public ::testing::WithParamInterface<const char*> {
protected:
    testing::ScopedWindowLocale locale_{GetParam()};
    // What shows the selection: the status line, the page in front, where the camera stands and looks.
    std::string shown() const {
        const TCamera* c = editor().Scene.Viewport3D1->Camera();
        const TPoint3D p = c->AbsolutePosition();
        return main()->StatusLabel()->text().toStdString() + " | page " +
               std::to_string(main()->MainTabControl()->currentIndex()) + " | camera " + std::to_string(p.X) +
               " " + std::to_string(p.Y) + " " + std::to_string(p.Z);
    }
    // The point of the floor under a pixel.
    TPoint3D floorAt(const QPoint& P) const {
        TPoint3D pos, dir;
        gl()->RayAt(P, pos, dir);
        return pos + dir * (-pos.Y / dir.Y);
    }
    void moveHeld(const QPoint& P, Qt::KeyboardModifiers Keys) const {
        QMouseEvent move(QEvent::MouseMove, P, gl()->mapToGlobal(P), Qt::NoButton, Qt::LeftButton, Keys);
        QCoreApplication::sendEvent(gl(), &move);
        QCoreApplication::processEvents();
    }
    // The selection shown as it is: its count in the status line, the cabinets' page in front, the
    // selection's middle in the view's middle.
    void expectShowsTheSelection(const std::string& When) const {
        const int n = editor().Selection.Selected().Count();
        ASSERT_GT(n, 0) << When;
        EXPECT_TRUE(main()->StatusLabel()->text().startsWith(QString::number(n) +
                                                             QStringLiteral(" Objects Selected")))
            << When << ": " << shown();
        const QPoint middle = screenOf(editor().Selection.Bounds().Center());
        EXPECT_LE((middle - QPoint(gl()->width() / 2, gl()->height() / 2)).manhattanLength(), 3) << When;
    }
};

TEST_P(SelectionAtTheRelease, ABandShowsWhatItTookAtTheReleaseAndEveryGestureEndsShowingTheSelection) {
    installSample("Cabinets/SP12.cabinet");
    ASSERT_TRUE(start());
    const fs::path file = root / "Stadium.V3DPrj";
    SaveProjectRecord(file, testing::StadiumOfCabinets(512));
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
    ASSERT_EQ(project().NCabinets(), 512);
    ASSERT_TRUE(editor().Views.CameraOnSelectionB.Checked());
    // The stadium opens in the top view, from above.
    ASSERT_EQ(project().ViewType(), TViewType::qzaTopView);
    ASSERT_FALSE(editor().Views.IsViewTurned(TViewType::qzaTopView));
    editor().Views.ZoomSpinBox.SetValue(-150);
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    const Qt::KeyboardModifiers band = Qt::ControlModifier | Qt::ShiftModifier;
    // Away from the bands: a cabinet of the back rows, selected, the venue's page in front.
    TCabinet* away = project().Cabinets()[32 * 14 + 16].get();
    const auto middleOf = [this](const TCabinet& C) { return editor().Kinds.KindOf(&C)->Bounds(C).Center(); };
    const auto startFrom = [&] {
        click({30, 0, 90}); // the floor beyond the field and the cabinets: nothing selected
        ASSERT_TRUE(selection().empty());
        click(middleOf(*away));
        ASSERT_EQ(selection(), std::vector<TObject*>{away});
        showPage("VenueAndZonesTabItem");
    };
    // The cabinets whose place lies in the band between two floor points (the band reaches through the
    // whole height).
    const auto inside = [this](const TPoint3D& A, const TPoint3D& B) {
        std::vector<TObject*> taken;
        for (const auto& c : project().Cabinets()) {
            const TPoint3D p = c->Position();
            if (std::min(A.X, B.X) <= p.X && p.X < std::max(A.X, B.X) && std::min(A.Z, B.Z) <= p.Z &&
                p.Z < std::max(A.Z, B.Z)) {
                taken.push_back(c.get());
            }
        }
        return taken;
    };
    const struct {
        const char* Name;
        TPoint3D From; // where the press is: on a cabinet (the grid's points) or between them
        TPoint3D To;
        bool ShiftLetGoFirst;
    } bands[] = {
        {"a band begun on a cabinet", middleOf(*project().Cabinets()[32 * 3 + 4]), {-21, 0, 33.5f}, false},
        {"a band begun between the cabinets", {-40, 0, 15.5f}, {-3, 0, 36.5f}, false},
        {"a band whose Shift is let go first", {-30, 0, 9.5f}, {-12, 0, 21.5f}, true},
    };
    for (const auto& b : bands) {
        SCOPED_TRACE(b.Name);
        ASSERT_NO_FATAL_FAILURE(startFrom());
        const std::string before = shown();
        const QPoint from = screenOf(b.From);
        const QPoint to = screenOf(b.To);
        ASSERT_TRUE(gl()->rect().contains(from) && gl()->rect().contains(to));
        const bool onACabinet = editor().Kinds.Get<TCabinetKind>()->ObjectOf3D(
                                    editor().Scene.Viewport3D1->ObjectAtPoint(from.x(), from.y())) != nullptr;
        EXPECT_EQ(onACabinet, b.From.Y != 0);
        // The floor points the band covers in the view as drawn now.
        const std::vector<TObject*> expected = inside(floorAt(from), floorAt(to));
        ASSERT_GT(expected.size(), 20u);
        moveTo(from);
        QTest::mousePress(gl(), Qt::LeftButton, band, from);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(), before) << "at the press";
        for (int step = 1; step <= 8; ++step) {
            moveHeld(from + (to - from) * step / 8, band);
            EXPECT_EQ(shown(), before) << "while the button is held, step " << step;
        }
        Qt::KeyboardModifiers atRelease = band;
        if (b.ShiftLetGoFirst) {
            QTest::keyRelease(gl(), Qt::Key_Shift, Qt::ControlModifier);
            atRelease = Qt::ControlModifier;
            moveHeld(to + QPoint(40, 40), atRelease);
        }
        QTest::mouseRelease(gl(), Qt::LeftButton, atRelease, b.ShiftLetGoFirst ? to + QPoint(40, 40) : to);
        QCoreApplication::processEvents();
        std::vector<TObject*> got = selection();
        std::sort(got.begin(), got.end());
        std::vector<TObject*> want = expected;
        std::sort(want.begin(), want.end());
        EXPECT_TRUE(got == want) << got.size() << " selected, " << want.size() << " covered";
        EXPECT_EQ(main()->StatusLabel()->text().toStdString(), std::to_string(want.size()) +
                                                                   " Objects Selected, " +
                                                                   std::to_string(want.size()) + " Cabinets");
        EXPECT_EQ(main()->MainTabControl()->currentIndex(), static_cast<int>(TMainPage::CabinetsTabItem));
        ASSERT_NO_FATAL_FAILURE(expectShowsTheSelection(b.Name));
    }

    // A Ctrl+Shift click on a cabinet (no band drawn) adds it as a Ctrl click does.
    ASSERT_NO_FATAL_FAILURE(startFrom());
    TCabinet* pressed = project().Cabinets()[40].get();
    click(middleOf(*pressed), band);
    EXPECT_EQ(selection(), (std::vector<TObject*>{away, pressed}));
    ASSERT_NO_FATAL_FAILURE(expectShowsTheSelection("a Ctrl+Shift click"));

    // Clicks, with Ctrl, with Shift; a pick in the venue's list.
    ASSERT_NO_FATAL_FAILURE(startFrom());
    click(middleOf(*project().Cabinets()[100]));
    EXPECT_EQ(selection(), std::vector<TObject*>{project().Cabinets()[100].get()});
    ASSERT_NO_FATAL_FAILURE(expectShowsTheSelection("a click"));
    click(middleOf(*project().Cabinets()[140]), Qt::ControlModifier);
    EXPECT_EQ(selection().size(), 2u);
    ASSERT_NO_FATAL_FAILURE(expectShowsTheSelection("a Ctrl click"));
    click(middleOf(*project().Cabinets()[180]), Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::vector<TObject*>{project().Cabinets()[180].get()});
    ASSERT_NO_FATAL_FAILURE(expectShowsTheSelection("a Shift click"));
    showPage("VenueAndZonesTabItem");
    QTest::mouseClick(child<QToolButton>("ListAllZonesButton"), Qt::LeftButton);
    auto* list = child<QListWidget>("ZonesListBox");
    ASSERT_EQ(list->count(), 1);
    const QRect item = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(selection(), std::vector<TObject*>{project().MappingZones()[0].get()});
    EXPECT_EQ(main()->StatusLabel()->text(), QStringLiteral("1 Objects Selected, 1 Zones"));
    const QPoint middle = screenOf(editor().Selection.Bounds().Center());
    EXPECT_LE((middle - QPoint(gl()->width() / 2, gl()->height() / 2)).manhattanLength(), 3) << "a list pick";
}

INSTANTIATE_TEST_SUITE_P(Locales, SelectionAtTheRelease, ::testing::Values("C", "de_DE", "fr_FR", "de_CH"),
                         testing::LocaleName);

// The program in a locale of its own (its decimal mark, its thousands marks).
class LocaleObjectsWindow : public ObjectsWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ObjectsWindow::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override {
        ObjectsWindow::TearDown();
        QLocale::setDefault(userLocale_);
    }

private:
    QLocale userLocale_;
};

// A cluster and a steered column opened out of sight, edited before the user ever looks at them (the
// cluster given a third cabinet, a cabinet of each switched off, a process renamed): once everything is
// selected and the page's tab of each is clicked, each panel shows a row per cabinet, numbered, with
// its cabinet's On/Off and process as they are now, and the group's fields in the locale's notation.
TEST_P(LocaleObjectsWindow, GroupsEditedOutOfSightShowTheirCabinetsAsTheyAreWhenTheirTabIsClicked) {
    ASSERT_TRUE(startWithEveryKind());
    ASSERT_EQ(project().NClusters(), 1);
    ASSERT_EQ(project().NBeamSteerings(), 1);
    TCluster& cluster = *project().Clusters()[0];
    TCluster& column = *project().Beams()[0];
    auto* clusterPanel = dynamic_cast<TClusterFr*>(PanelOf<IObjectPanel>(cluster));
    auto* columnPanel = dynamic_cast<TGroupFr*>(PanelOf<IObjectPanel>(column));
    ASSERT_NE(clusterPanel, nullptr);
    ASSERT_NE(columnPanel, nullptr);
    ASSERT_FALSE(clusterPanel->isVisible());
    ASSERT_FALSE(columnPanel->isVisible());

    auto* clusters = dynamic_cast<IClusterCommands*>(editor().Kinds.KindOf(&cluster));
    auto* columns = dynamic_cast<IGroupCommands*>(editor().Kinds.KindOf(&column));
    ASSERT_NE(clusters, nullptr);
    ASSERT_NE(columns, nullptr);
    clusters->SetClusterQuantity(cluster, 3, 1);
    ASSERT_EQ(cluster.NCabinets(), 3);
    clusters->SetClusterCabinetActive(cluster, *cluster.CabinetList()[1], false);
    columns->SetClusterCabinetActive(column, *column.CabinetList()[0], false);
    TGenericDSPProcess* process = cluster.CabinetList()[0]->ExternalDSPProcess();
    ASSERT_NE(process, nullptr);
    editor().Processes.SetProcessName(*process, "Subs renamed");
    QCoreApplication::processEvents();

    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [this] { return main()->StatusLabel()->text().contains(QStringLiteral("Objects Selected")); },
        10000));
    const auto rowsShow = [](TGroupFr& Panel, TCluster& Group) {
        const auto& cabinets = Group.CabinetList();
        ASSERT_EQ(Panel.CabinetRows().size(), cabinets.size());
        for (size_t i = 0; i < cabinets.size(); ++i) {
            SCOPED_TRACE(i);
            const TCabClusterFr* row = Panel.CabinetRows().ShownRow(i);
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(row->isVisible());
            EXPECT_EQ(row->AsignedCabinet, cabinets[i]);
            EXPECT_EQ(row->NCabLabel->text(), QString::number(i + 1));
            EXPECT_EQ(row->ActiveCabCheckBox->isChecked(), cabinets[i]->Active());
        }
    };

    showPage("BeamSteeringTabItem");
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return columnPanel->isVisible(); }, 10000));
    rowsShow(*columnPanel, column);
    EXPECT_EQ(columnPanel->CabinetRows().ShownRow(0)->ActiveCabCheckBox->isChecked(), false);

    showPage("LineArrayTabItem");
    auto* strip = child<QTabBar>("LineArrayTabControl");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(
        testing::ProcessEventsUntil([&] { return strip->isVisible() && strip->count() == 2; }, 10000));
    int subs = -1;
    QStringList tabs;
    for (int i = 0; i < strip->count(); ++i) {
        tabs << strip->tabText(i);
        subs = strip->tabText(i) == QStringLiteral("Cluster 1") ? i : subs;
    }
    ASSERT_GE(subs, 0) << tabs.join(QStringLiteral(", ")).toStdString();
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(subs).center());
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return clusterPanel->isVisible(); }, 10000));
    rowsShow(*clusterPanel, cluster);
    EXPECT_EQ(clusterPanel->CabinetRows().ShownRow(1)->ActiveCabCheckBox->isChecked(), false);
    EXPECT_EQ(clusterPanel->CabinetRows().ShownRow(0)->ExtProcessComboBox->currentText(),
              QStringLiteral("2 : Subs renamed"));
    EXPECT_EQ(clusterPanel->HQtyNB->text(), QStringLiteral("3"));
    EXPECT_EQ(clusterPanel->HSpaceNB->text(),
              QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("50"));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleObjectsWindow, ::testing::Values("de_DE", "fr_FR", "de_CH", "C"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });

} // namespace
} // namespace vendrel
