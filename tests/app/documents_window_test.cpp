#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include "../editor/every_kind_project.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "app/input_query_form.h"
#include "app/options_form.h"
#include "app/program.h"
#include "editor/documents/documents.h"
#include "editor/documents/sound_systems.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/objects/layers.h"
#include "editor/objects/selection.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "files/library_scan.h"
#include "files/system_file.h"
#include "files/venue_file.h"
#include "panels/cabinet_panel.h"
#include "panels/dsp_process_panel.h"
#include "panels/layer_list.h"
#include "panels/mic_panel.h"
#include "panels/ornament_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/atomic_file.h"
#include "platform/core/camera.h"
#include "platform/core/file_dialog.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/node3d.h"
#include "platform/qt/gl_renderer.h"
#include "platform/qt/gl_view.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

// The program with the sample library and recorded file dialogs.
class DocumentsWindow : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    }

    TDocuments& docs() const { return *main()->Documents(); }
    std::string title() const { return main()->windowTitle().toStdString(); }
    QAction* command(const char* name) const {
        return main()->findChild<QAction*>(QString::fromLatin1(name));
    }
    fs::path projects() const { return root / "home" / "Documents" / "Vendrel Projects"; }

    // The every-kind project written into the projects folder (without its zone picture).
    fs::path writeHall() const {
        rProjectFile r = testing::EveryKind();
        r.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
        const fs::path file = projects() / "Hall.V3DPrj";
        fs::create_directories(file.parent_path());
        SaveProjectRecord(file, r);
        return file;
    }
    // The same project with no layer locked (every object can be selected and edited), in the test's
    // folder.
    fs::path writeUnlockedHall() const {
        rProjectFile hall = testing::EveryKind();
        hall.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
        for (rPRJLayer& layer : hall.Layers) {
            layer.IsLocked = false;
        }
        SaveProjectRecord(root / "Hall.V3DPrj", hall);
        return root / "Hall.V3DPrj";
    }

    // How far the view's pixels at Obj's place (within a few pixels, inside the view: a view framed on
    // the objects may put an origin on its edge) are from the empty background, the sum of the channel
    // differences at the farthest: an object drawn there stands out.
    int standsOut(const TQzControl3D& Obj) const {
        TEditor& ed = *main()->Editor();
        TEditorGLView* gl = main()->ViewportPanel()->GLView();
        TPoint3D s;
        if (!ed.Scene.Viewport3D1->Camera()->WorldToScreen(Obj.AbsolutePosition(), gl->width(), gl->height(),
                                                           s)) {
            return -1;
        }
        const QImage frame = gl->grabFramebuffer();
        const QColor background = QColor::fromRgba(ed.Scene.Viewport3D1->Color);
        int most = -1;
        for (int dy = -6; dy <= 6; ++dy) {
            for (int dx = -6; dx <= 6; ++dx) {
                const QPoint at(static_cast<int>(s.X) + dx, static_cast<int>(s.Y) + dy);
                if (frame.rect().contains(at)) {
                    const QColor drawn = frame.pixelColor(at);
                    most = std::max(most, std::abs(drawn.red() - background.red()) +
                                              std::abs(drawn.green() - background.green()) +
                                              std::abs(drawn.blue() - background.blue()));
                }
            }
        }
        return most;
    }

    // A venue of one polygon zone per layer, each on its layer, and a venue without layers when none is
    // named (one zone).
    static void writeVenue(const fs::path& File, const std::vector<std::string>& Layers) {
        rVenueFile v;
        v.Header.SoftType = "Vendrel";
        v.Header.FileMajorVer = kVenueFileMajorVer;
        v.Header.MajorVersion = 3;
        v.Header.MinorVersion = 1;
        v.GlobalStaticData.VenueLength = 60;
        v.GlobalStaticData.VenueHeightVer = 20;
        v.GlobalStaticData.VenueWidthHor = 40;
        const rPRJMappingZone outline = testing::EveryKind().MappingZones[1];
        for (size_t i = 0; i < std::max<size_t>(Layers.size(), 1); ++i) {
            if (i < Layers.size()) {
                v.Layers.push_back({Layers[i], static_cast<int32_t>(i), 0xFF00FF00, false, true, true});
            }
            rPRJMappingZone zone = outline;
            zone.ZoneName = "Zone " + std::to_string(i);
            zone.LayerID = static_cast<int32_t>(i);
            v.MappingZones.push_back(zone);
        }
        v.GlobalStaticData.NLayers = static_cast<uint8_t>(v.Layers.size());
        v.GlobalStaticData.NMappingZones = static_cast<int32_t>(v.MappingZones.size());
        SaveVenueRecord(File, v);
    }

    // Drags Files over Target and drops them there, as a file manager does; false when the drag is not
    // offered a copy (nothing dropped then).
    static bool dropFiles(QWidget* Target, const std::vector<fs::path>& Files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const fs::path& f : Files) {
            urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
        }
        data.setUrls(urls);
        const QPoint at(Target->width() / 2, Target->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &enter);
        if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction) {
            return false;
        }
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &drop);
        return drop.isAccepted();
    }

    std::vector<std::string> layerNames() const {
        std::vector<std::string> names;
        for (const TQzLayer* layer : main()->Editor()->Layers.LayerList) {
            names.push_back(layer->Name());
        }
        return names;
    }

    RecordingFileDialog dialogs;
    TScopedFileDialogService dialogService{&dialogs};
};

TEST_F(DocumentsWindow, AVenueMadeInTheWindowIsSavedReopenedFromTheRecentFilesAndSavedAgainUnchanged) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    TAcousticProject& p = *main()->AcousticProject();
    // A zone from the "Add" button, a second layer, and a cabinet placed by clicking in the top view.
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")), Qt::LeftButton);
    ASSERT_EQ(p.NMappingZones(), 1);
    ed.Layers.SelectedLayer = ed.Layers.AddLayer();
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddCabinetB")), Qt::LeftButton);
    clickMenuPath(main()->findChild<QMenu*>(QStringLiteral("PopupModels")),
                  {QStringLiteral("Sample Acoustics"), QStringLiteral("Category"),
                   QStringLiteral("Single Cabinet"), QStringLiteral("SP12")});
    QTest::keyClick(main(), Qt::Key_F3);
    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    const QPoint at(gl->width() / 2 + 40, gl->height() / 2 - 30);
    QMouseEvent move(QEvent::MouseMove, at, gl->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(gl, &move);
    QTest::mouseClick(gl, Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClick(gl, Qt::Key_Escape);
    ASSERT_EQ(p.NCabinets(), 1);
    // The cabinet turned through its row.
    auto* row = dynamic_cast<TCabinetsFr*>(PanelOf<IObjectPanel>(*p.Cabinets()[0]));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(testing::GiveFocus(row->RotZCabBox));
    row->RotZCabBox->selectAll();
    QTest::keyClicks(row->RotZCabBox, QStringLiteral("30"));
    QTest::keyClick(row->RotZCabBox, Qt::Key_Tab);
    const TPoint3D cabinetAt = p.Cabinets()[0]->Position();
    const TPoint3D cabinetTurn = p.Cabinets()[0]->RotationAngle();
    ASSERT_NE(cabinetTurn, TPoint3D(0, 0, 0));
    const TPoint3D zoneAt = p.MappingZones()[0]->XYZBegin();
    const QString rowX = row->XCabBox->text();
    const TPoint3D topCamera = ed.Scene.CameraTop->Position();
    const TPoint3D cameraTurn = ed.Scene.Cam3DDummyY->RotationAngle();
    EXPECT_EQ(title().back(), '*');

    dialogs.answers = {(projects() / "Hall").string()};
    command("SaveAsAction")->trigger();
    const fs::path hall = projects() / "Hall.V3DPrj";
    ASSERT_TRUE(fs::exists(hall));
    EXPECT_NE(title().back(), '*');
    EXPECT_EQ(TMemIniFile((appData() / "Pref.ini").string()).ReadString("MainForm", "MRUPath1", ""),
              hall.string());
    const std::vector<uint8_t> saved = testing::BytesOf(hall);

    command("NewAction")->trigger();
    EXPECT_EQ(p.NCabinets() + p.NMappingZones(), 0);
    EXPECT_EQ(ed.Layers.LayerList.size(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_FALSE(main()->ReOpenItem()->actions().isEmpty());
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), main()->ReOpenItem()->actions().front()->text()});

    ASSERT_EQ(p.NCabinets(), 1);
    ASSERT_EQ(p.NMappingZones(), 1);
    EXPECT_EQ(ed.Layers.LayerList.size(), 2u);
    EXPECT_EQ(p.Cabinets()[0]->Position(), cabinetAt);
    EXPECT_EQ(p.Cabinets()[0]->RotationAngle(), cabinetTurn);
    EXPECT_EQ(p.MappingZones()[0]->XYZBegin(), zoneAt);
    auto* reopened = dynamic_cast<TCabinetsFr*>(PanelOf<IObjectPanel>(*p.Cabinets()[0]));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->XCabBox->text(), rowX);
    EXPECT_EQ(reopened->RotZCabBox->text(), QStringLiteral("30.00"));
    auto* zonePanel = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(*p.MappingZones()[0]));
    ASSERT_NE(zonePanel, nullptr);
    EXPECT_EQ(zonePanel->ZoneNameEdit->text().toStdString(), p.MappingZones()[0]->Name());
    EXPECT_EQ(ed.Scene.CameraTop->Position(), topCamera);
    EXPECT_EQ(ed.Scene.Cam3DDummyY->RotationAngle(), cameraTurn);
    EXPECT_NE(title().back(), '*');
    EXPECT_TRUE(boxes.shown.empty());

    command("SaveAction")->trigger();
    EXPECT_TRUE(dialogs.requests.size() == 1u);
    EXPECT_EQ(testing::BytesOf(hall), saved);
}

// A project opens showing every view as it was saved, whichever view it was saved in and whatever the
// angle of view of its cameras (a camera zoomed far out widens its angle): opened and saved at once from
// the menus, the file keeps every byte.
TEST_F(DocumentsWindow, AProjectOpensWithEveryViewAsSavedAndAnOpenAndASaveKeepItsBytes) {
    ASSERT_TRUE(start());
    const fs::path file = projects() / "Views.V3DPrj";
    fs::create_directories(projects());
    ASSERT_TRUE(docs().SaveProjectFile(file.string()));
    rProjectFile r;
    ASSERT_TRUE(OpenProjectRecord(file, r, "Vendrel"));
    const struct {
        const char* angles;
        double threeD; // the 3D camera's angle of view, degrees
        TPoint3D threeDAt;
        double plan; // the side, top and front cameras' angle
        TPoint3D planAt;
        float turned; // the plans' pivots turned by half a turn (0 or 180)
    } angles[] = {
        {"narrow", 23, {0.5f, 0.25f, -12}, 1, {1.5f, -0.5f, -400}, 0},
        {"wide", 59, {2.5f, -1.25f, -8.5f}, 42, {3, -2, -300}, 180},
    };
    for (const TViewType view :
         {TViewType::qzaThreeDView, TViewType::qzaTopView, TViewType::qzaFrontView, TViewType::qzaSideView}) {
        for (const auto& a : angles) {
            SCOPED_TRACE(std::string(a.angles) + " angles, saved in view " +
                         std::to_string(static_cast<int>(view)));
            rPRJStaticDataFile& s = r.GlobalStaticData;
            s.ViewType = view;
            s.Camera3D.AngleOfView = a.threeD;
            s.Camera3D.Position = a.threeDAt;
            s.Camera3D.DummyPos = {315, 40 + a.turned, 0};
            for (rPRJCamera* plan : {&s.CameraSide, &s.CameraTop, &s.CameraFront}) {
                plan->AngleOfView = a.plan;
                plan->Position = a.planAt;
            }
            s.CameraSide.DummyRotY = a.turned;
            s.CameraTop.DummyRotX = 270 - a.turned;
            s.CameraFront.DummyRotY = 270 - a.turned;
            SaveProjectRecord(file, r);
            const std::vector<uint8_t> saved = testing::BytesOf(file);

            dialogs.answers = {file.string()};
            clickMainMenu(QStringLiteral("&File"), {command("OpenAction")->text()});
            ASSERT_EQ(docs().ActiveProjectFileName, file.string());
            clickMainMenu(QStringLiteral("&File"), {command("SaveAction")->text()});
            rProjectFile again;
            ASSERT_TRUE(OpenProjectRecord(file, again, "Vendrel"));
            const auto cameras = [](const rPRJStaticDataFile& d) {
                std::string text;
                for (const rPRJCamera* c : {&d.Camera3D, &d.CameraSide, &d.CameraTop, &d.CameraFront}) {
                    text += c->Name + ": " + std::to_string(c->AngleOfView) + " deg at (" +
                            std::to_string(c->Position.X) + ", " + std::to_string(c->Position.Y) + ", " +
                            std::to_string(c->Position.Z) + "), turned (" + std::to_string(c->Rotation.X) +
                            ", " + std::to_string(c->DummyPos.X) + ", " + std::to_string(c->DummyPos.Y) +
                            ", " + std::to_string(c->DummyRotX) + ", " + std::to_string(c->DummyRotY) + ")\n";
                }
                return text;
            };
            EXPECT_EQ(cameras(again.GlobalStaticData), cameras(s));
            EXPECT_TRUE(testing::BytesOf(file) == saved) << "the file changed";
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        }
    }
    // The report draws every view and gives the window back as it was: its cameras too.
    const std::vector<uint8_t> saved = testing::BytesOf(file);
    dialogs.answers = {(projects() / "Views report").string()};
    clickMainMenu(QStringLiteral("&File"), {command("SaveReportAction")->text()});
    ASSERT_TRUE(fs::exists(projects() / "Views report.pdf"));
    clickMainMenu(QStringLiteral("&File"), {command("SaveAction")->text()});
    EXPECT_TRUE(testing::BytesOf(file) == saved) << "the report changed the cameras";
}

// A file opened and a file saved in this session are still the recent files after File > Exit: the
// next start lists them, most recent first, and opens the first from the menu.
TEST_F(DocumentsWindow, TheRecentFilesOfASessionOutliveItsExit) {
    const fs::path hall = writeHall();
    ASSERT_TRUE(start());
    const auto recent = [this] {
        std::vector<std::string> shown;
        for (QAction* a : main()->ReOpenItem()->actions()) {
            shown.push_back(a->text().toStdString());
        }
        return shown;
    };
    ASSERT_TRUE(recent().empty());
    dialogs.answers = {hall.string()};
    clickMainMenu(QStringLiteral("&File"), {command("OpenAction")->text()});
    ASSERT_EQ(main()->AcousticProject()->NMappingZones(), 2);
    const fs::path copy = projects() / "Hall copy.V3DPrj";
    dialogs.answers = {(projects() / "Hall copy").string()};
    clickMainMenu(QStringLiteral("&File"), {command("SaveAsAction")->text()});
    ASSERT_TRUE(fs::exists(copy));
    const std::vector<std::string> listed = recent();
    ASSERT_EQ(listed.size(), 2u);
    clickMainMenu(QStringLiteral("&File"), {command("ExitAction")->text()});
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !main()->isVisible(); }, 10000));
    EXPECT_TRUE(boxes.shown.empty());
    program.reset();

    const TMemIniFile settings((appData() / "Pref.ini").string());
    EXPECT_EQ(settings.ReadString("MainForm", "MRUPath1", ""), copy.string());
    EXPECT_EQ(settings.ReadString("MainForm", "MRUPath2", ""), hall.string());
    ASSERT_TRUE(start());
    EXPECT_EQ(recent(), listed);
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), QString::fromStdString(listed[0])});
    EXPECT_EQ(main()->Documents()->ActiveProjectFileName, copy.string());
    EXPECT_EQ(main()->AcousticProject()->NMappingZones(), 2);
}

// A project named on the command line from the working folder is kept in the recent files whole: the
// recent file opens from another working folder, and opening the same file by the Open command lists it
// once.
TEST_F(DocumentsWindow, AProjectNamedFromTheWorkingFolderIsARecentFileFromAnyFolder) {
    const fs::path hall = writeHall();
    {
        // The program runs from the projects folder until it has opened the file it was given.
        struct WorkingFolder {
            fs::path before = fs::current_path();
            ~WorkingFolder() { fs::current_path(before); }
        } folder;
        fs::current_path(projects());
        TStartOptions options;
        options.ProgramFolder = VENDREL_PROGRAM_DIR;
        options.Arguments = {"./Hall.V3DPrj"};
        options.QtMessageBoxes = false;
        program = std::make_unique<TProgram>(options);
        ASSERT_TRUE(program->Create());
        program->Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main(), testing::WaitMs(5000)));
        testing::ReleaseHeldButtons(main());
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [this] { return main()->AcousticProject()->NMappingZones() == 2; }, 10000))
            << "the file named on the command line is not opened";
    }
    const auto recent = [this] {
        std::vector<std::string> shown;
        for (QAction* a : main()->ReOpenItem()->actions()) {
            shown.push_back(a->text().toStdString());
        }
        return shown;
    };
    EXPECT_EQ(recent(), std::vector<std::string>{hall.string()});
    EXPECT_EQ(TMemIniFile((appData() / "Pref.ini").string()).ReadString("MainForm", "MRUPath1", ""),
              hall.string());

    dialogs.answers = {hall.string()};
    clickMainMenu(QStringLiteral("&File"), {command("OpenAction")->text()});
    EXPECT_EQ(recent(), std::vector<std::string>{hall.string()});
    command("NewAction")->trigger();
    ASSERT_EQ(main()->AcousticProject()->NMappingZones(), 0);
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), QString::fromStdString(hall.string())});
    EXPECT_EQ(main()->AcousticProject()->NMappingZones(), 2);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
}

// A save asked while a paste places its copies, by Ctrl+S, File > Save as or Export Venue, writes nothing
// and asks for no name: the status line says why (the copies, drawn under the pointer, are still at their
// sources' places, and Esc would take back what the file then held). Held there, they are no edit yet:
// the caption of the project just saved shows no "*" until they are dropped. Once they are, Ctrl+S writes
// them where they lie.
TEST_F(DocumentsWindow, ASaveWhileAPastePlacesItsCopiesWritesNothingAndSaysWhy) {
    const fs::path hall = writeUnlockedHall();
    ASSERT_TRUE(start());
    dialogs.answers = {hall.string()};
    clickMainMenu(QStringLiteral("&File"), {command("OpenAction")->text()});
    TAcousticProject& p = *main()->AcousticProject();
    const int zones = p.NMappingZones();
    ASSERT_GT(zones, 0);
    editProject();
    ASSERT_TRUE(docs().SaveProjectFile(hall.string()));
    const std::vector<uint8_t> stored = testing::BytesOf(hall);
    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    clickMainMenu(QStringLiteral("&Edit"),
                  {QStringLiteral("Select Venue Objects"), QStringLiteral("Select Surfaces")});
    ASSERT_EQ(main()->Editor()->Selection.Selected().Count(), zones);
    QTest::keyClick(gl, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(gl, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(main()->Editor()->State.IsPasting);
    ASSERT_EQ(p.NMappingZones(), 2 * zones);
    const QPoint to(gl->width() / 2 + 40, gl->height() / 2 + 30);
    QMouseEvent move(QEvent::MouseMove, to, gl->mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(gl, &move);

    const std::string says = "Not saved: click drops the pasted objects, Esc takes them back.";
    const size_t asked = dialogs.requests.size();
    QTest::keyClick(gl, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), says);
    for (const char* writes : {"SaveAsAction", "VenueExportAction"}) {
        SCOPED_TRACE(writes);
        clickMainMenu(QStringLiteral("&File"), {command(writes)->text()});
        EXPECT_EQ(main()->StatusLabel()->text().toStdString(), says);
        EXPECT_EQ(dialogs.requests.size(), asked) << "a name was asked for";
    }
    EXPECT_EQ(testing::BytesOf(hall), stored);
    EXPECT_NE(title().back(), '*');
    ASSERT_TRUE(main()->Editor()->State.IsPasting);

    QTest::mouseClick(gl, Qt::LeftButton, Qt::NoModifier, to);
    QTRY_VERIFY(!main()->Editor()->State.IsPasting);
    EXPECT_TRUE(testing::ProcessEventsUntil([this] { return title().back() == '*'; }, 10000)) << title();
    QTest::keyClick(gl, Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(title().back(), '*');
    ASSERT_TRUE(docs().LoadProjectFile(hall.string()));
    EXPECT_EQ(p.NMappingZones(), 2 * zones);
}

// A project opened while one of its models is out of the library: every model missing is told, and
// then what the project opened without, kind by kind. The project shown is not the file: it is marked
// modified, and a save over the file asks before it removes them; No keeps the file as it was, Yes
// writes the project as shown, which then opens without a word.
TEST_F(DocumentsWindow, AnOpenWithoutAModelTellsWhatItLeftOutAndASaveOverTheFileAsksFirst) {
    rProjectFile r = testing::EveryKind();
    r.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
    rPRJCabinet sub = r.Cabinets[0];
    sub.ModelName = "SB18";
    sub.IntPresetid = 1;
    r.Cabinets = {r.Cabinets[0], sub, sub};
    r.GlobalStaticData.NCabinets = 3;
    const fs::path hall = projects() / "Hall.V3DPrj";
    fs::create_directories(projects());
    SaveProjectRecord(hall, r);
    const std::vector<uint8_t> stored = testing::BytesOf(hall);
    fs::remove(appData() / "Cabinets" / "SB18.cabinet");
    fs::remove(appData() / "Riggings" / "LA10-Frame.rigging");
    ASSERT_TRUE(start());
    TAcousticProject& p = *main()->AcousticProject();

    dialogs.answers = {hall.string()};
    clickMainMenu(QStringLiteral("&File"), {command("OpenAction")->text()});
    std::vector<std::string> told;
    for (const auto& box : boxes.shown) {
        told.push_back(box.text);
    }
    EXPECT_EQ(told, (std::vector<std::string>{
                        "Rigging Frame \"LA10-Frame\" was not found in Library",
                        "Cabinet Model \"SB18 \" was not found in Library",
                        "This project opened without some of its objects, their models not being in the "
                        "library:\r\n\r\n1 rigging frame\r\n1 cluster\r\n2 cabinets\r\n\r\nThe file still "
                        "holds them. Saving over it asks first.",
                    }));
    EXPECT_EQ(p.NCabinets(), 1);
    EXPECT_EQ(p.NClusters(), 0);
    EXPECT_EQ(p.NCabArrays(), 1);
    EXPECT_EQ(title().back(), '*');

    const std::string question = "Hall.V3DPrj holds objects that this project opened without, their models "
                                 "not being in the library:\r\n\r\n1 rigging frame\r\n1 cluster\r\n2 "
                                 "cabinets\r\n\r\nSaving over it removes them from the file for good. Do you "
                                 "want to save?";
    boxes.shown.clear();
    boxes.answers = {TModalResult::mrNo};
    clickMainMenu(QStringLiteral("&File"), {command("SaveAction")->text()});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, question);
    EXPECT_EQ(testing::BytesOf(hall), stored);
    EXPECT_EQ(title().back(), '*');

    // Saved under another name, the project leaves the file alone; saved over the file, it asks again.
    boxes.shown.clear();
    dialogs.answers = {(projects() / "Hall without subs").string()};
    clickMainMenu(QStringLiteral("&File"), {command("SaveAsAction")->text()});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    ASSERT_TRUE(fs::exists(projects() / "Hall without subs.V3DPrj"));
    dialogs.answers = {hall.string()};
    boxes.answers = {TModalResult::mrYes};
    clickMainMenu(QStringLiteral("&File"), {command("SaveAsAction")->text()});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, question);
    EXPECT_NE(testing::BytesOf(hall), stored);
    EXPECT_NE(title().back(), '*');

    boxes.shown.clear();
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), QString::fromStdString(hall.string())});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    EXPECT_EQ(p.NCabinets(), 1);
    EXPECT_EQ(p.NClusters(), 0);
    EXPECT_NE(title().back(), '*');
}

// What an open, a sound system's insert or a venue's import meets on its way (a picture that is not
// there, an array over its frame's rating) is told in the real box once the result is complete: the
// view under the box already draws what the command leaves, the objects brought after the one told
// of included.
TEST_F(DocumentsWindow, WhatABuildMeetsIsToldOverItsWholeResult) {
    // The hall keeps its zone picture's name, and the picture is not there.
    const fs::path hall = projects() / "Hall.V3DPrj";
    fs::create_directories(hall.parent_path());
    SaveProjectRecord(hall, testing::EveryKind());
    // A venue of that floor and a truss beside it.
    rVenueFile venue;
    venue.Header.SoftType = "Vendrel";
    venue.Header.FileMajorVer = kVenueFileMajorVer;
    venue.Header.MajorVersion = 3;
    venue.Header.MinorVersion = 1;
    venue.GlobalStaticData = {60, 20, 40, 1, 0, 1};
    venue.MappingZones = {testing::EveryKind().MappingZones[0]};
    venue.MappingZones[0].LayerID = 0;
    venue.Ornaments = {testing::EveryKind().Ornaments[0]};
    venue.Ornaments[0].Position = {-4, -6, 3};
    venue.Ornaments[0].LayerID = 0;
    const fs::path floor = root / "Floor.venue";
    SaveVenueRecord(floor, venue);
    // A sound system of forty cabinets under one frame, more than it carries, and a truss.
    rSystemFile system;
    system.Header.SoftType = "Vendrel";
    system.Header.FileMajorVer = 1;
    system.Header.MajorVersion = 3;
    system.Header.MinorVersion = 1;
    system.Header.Name = "Heavy";
    rPRJCabArray array = testing::EveryKind().CabArrays[0];
    array.ItemList.resize(1);
    array.ItemList.insert(array.ItemList.end(), 40, testing::CabItem("LA10", "90", 1, 0));
    array.IncludeCableInCalculation = false;
    array.LayerID = 0;
    system.CabArrays = {array};
    system.Ornaments = {venue.Ornaments[0]};
    system.GlobalStaticData.NCabArrays = 1;
    system.GlobalStaticData.NOrnaments = 1;
    const fs::path heavy = root / "Heavy.system";
    SaveSystemRecord(heavy, system);

    ASSERT_TRUE(start());
    renderOnDemand(); // no map arrives to colour the view after the box
    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    QImage underTheBox;
    boxes.whileShown = [&](QMessageBox&) { underTheBox = gl->grabFramebuffer(); };
    const struct {
        const char* what;
        const char* command;
        fs::path file;
        const char* told;
    } cases[] = {{"a project opened", "OpenAction", hall, "User image not found : floor.png"},
                 {"a venue imported", "VenueImportAction", floor, "User image not found : floor.png"},
                 {"a sound system inserted", "OpenFileSoundSystemAction", heavy,
                  "Gravity Center is out of range! Maximum weight is exceeded."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        underTheBox = QImage();
        dialogs.answers = {c.file.string()};
        clickMainMenu(QStringLiteral("&File"), {command(c.command)->text()});
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.told);
        ASSERT_FALSE(underTheBox.isNull());
        QTRY_VERIFY(gl->IsReady());
        EXPECT_TRUE(underTheBox == gl->grabFramebuffer());
    }
    EXPECT_EQ(main()->AcousticProject()->NOrnaments(), 3);
}

// The venue page's object list holds the objects of the project open and no other: File > New empties
// it, and a project opened after another lists its own zones and ornament alone.
TEST_F(DocumentsWindow, TheVenueListHoldsOnlyTheObjectsOfTheProjectOpen) {
    const fs::path hall = writeHall();
    rProjectFile other = testing::EveryKind();
    other.MappingZones[0].ZoneName = "Stage";
    other.MappingZones[1].ZoneName = "Gallery";
    other.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
    const fs::path stage = projects() / "Stage.V3DPrj";
    SaveProjectRecord(stage, other);
    ASSERT_TRUE(start());
    auto* list = main()->findChild<QListWidget*>(QStringLiteral("ZonesListBox"));
    ASSERT_NE(list, nullptr);
    const auto listed = [list] {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i) {
            items.push_back(list->item(i)->text().toStdString());
        }
        return items;
    };
    const auto open = [this](const fs::path& File) {
        dialogs.answers = {File.string()};
        clickMainMenu(QStringLiteral("&File"), {command("OpenAction")->text()});
    };
    using Items = std::vector<std::string>;
    const Items hallItems = {"Zone 1: Floor", "Zone 2: Balcony", "Orna 1: Truss"};
    open(hall);
    EXPECT_EQ(listed(), hallItems);
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("List All Venue Objects")});
    ASSERT_EQ(listed(), hallItems);

    clickMainMenu(QStringLiteral("&File"), {command("NewAction")->text()});
    ASSERT_EQ(main()->AcousticProject()->NMappingZones(), 0);
    EXPECT_EQ(listed(), Items{});
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("List All Venue Objects")});
    EXPECT_EQ(listed(), Items{});

    open(hall);
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("List All Venue Objects")});
    ASSERT_EQ(listed(), hallItems);
    open(stage);
    const Items stageItems = {"Zone 1: Stage", "Zone 2: Gallery", "Orna 1: Truss"};
    EXPECT_EQ(listed(), stageItems);
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("List All Venue Objects")});
    EXPECT_EQ(listed(), stageItems);
    EXPECT_TRUE(boxes.shown.empty());
}

// Whether a node (compared by address only) hangs in the scene under Root.
bool inScene(const TControl3D& Root, const void* Node) {
    for (int i = 0; i < Root.ChildrenCount(); ++i) {
        const TControl3D* c = Root.Children(i);
        if (c == Node || inScene(*c, Node)) {
            return true;
        }
    }
    return false;
}

// Records, for every paint of the 3D view, whether a node was still in the scene it drew.
struct PaintWatch : QObject {
    PaintWatch(const TViewport3D& v, const void* n) : viewport(v), node(n) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            drawnWithNode.push_back(inScene(viewport, node));
        }
        return false;
    }
    const TViewport3D& viewport;
    const void* node;
    std::vector<bool> drawnWithNode;
};

// Every view, list, bar and button follows the state it shows at once: New draws the emptied scene,
// a project named on the command line shows its level scale on the bar and every zone in the list, and
// a zone picked from the list is named in the status line beside the selection.
TEST_F(DocumentsWindow, TheViewTheListTheBarAndTheStatusLineFollowAtOnce) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    QToolButton* add = main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton"));
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    TCabinet* cabinet = ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {0, -6, 0}, .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(cabinet, nullptr);
    const void* drawnCabinet = cabinet->GraphicalObject;
    ASSERT_TRUE(inScene(*ed.Scene.Viewport3D1, drawnCabinet));
    TMapBarPanel& bar = *main()->MapBar();
    bar.AutoScaleCheckBox()->click();
    for (const auto& [box, typed] : {std::pair{bar.MaxdBuEdit(), "99"}, {bar.SPLRangeBox(), "48"}}) {
        ASSERT_TRUE(testing::GiveFocus(box));
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(typed));
        QTest::keyClick(box, Qt::Key_Return);
    }
    const fs::path file = projects() / "Two zones.V3DPrj";
    fs::create_directories(projects());
    ASSERT_TRUE(docs().SaveProjectFile(file.string()));

    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    QCoreApplication::processEvents();
    PaintWatch watch(*ed.Scene.Viewport3D1, drawnCabinet);
    gl->installEventFilter(&watch);
    // Changed since the save: New asks first, and the answer is No.
    editProject();
    boxes.answers = {TModalResult::mrNo};
    command("NewAction")->trigger();
    ASSERT_EQ(main()->AcousticProject()->NCabinets(), 0);
    QCoreApplication::processEvents();
    ASSERT_FALSE(watch.drawnWithNode.empty());
    EXPECT_FALSE(watch.drawnWithNode.back()) << "the removed cabinet stays drawn";
    gl->removeEventFilter(&watch);
    stop();

    TStartOptions options;
    options.ProgramFolder = VENDREL_PROGRAM_DIR;
    options.Arguments = {file.string()};
    options.QtMessageBoxes = false;
    program = std::make_unique<TProgram>(options);
    ASSERT_TRUE(program->Create());
    program->Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main(), testing::WaitMs(5000)));
    testing::ReleaseHeldButtons(main());
    ASSERT_EQ(main()->AcousticProject()->NMappingZones(), 2);
    TMapBarPanel& shown = *main()->MapBar();
    EXPECT_EQ(shown.MaxdBuEdit()->value(), 99);
    EXPECT_EQ(shown.SPLRangeBox()->value(), 48);
    const auto labels = shown.PaletteScale()->Labels();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.front().Text, QStringLiteral("99"));
    const int step = labels[0].Text.toInt() - labels[1].Text.toInt();
    EXPECT_EQ(labels.back().Text.toInt(), 99 - step * static_cast<int>(labels.size() - 1));
    EXPECT_GE(labels.back().Text.toInt(), 51);

    auto* list = main()->findChild<QListWidget*>(QStringLiteral("ZonesListBox"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Zone 1: No Name"));
    // The project keeps its second zone selected; the first one picked from the list.
    auto* status = main()->findChild<QLabel*>(QStringLiteral("StatusLabel"));
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->text(), QStringLiteral("1 Objects Selected, 1 Zones"));
    const QRect item = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentRow(), 0);
    // The zone picked is the selection the status line summarises.
    EXPECT_EQ(main()->Editor()->Selection.Selected().Raw(),
              std::vector<TObject*>{main()->AcousticProject()->MappingZones()[0].get()});
    EXPECT_EQ(status->text().toStdString(), "1 Objects Selected, 1 Zones");
}

TEST_F(DocumentsWindow, ACrashWithHallOpenLeavesHallBackupThatOpens) {
    ASSERT_TRUE(start());
    const fs::path hall = writeHall();
    ASSERT_TRUE(docs().LoadProjectFile(hall.string()));
    int ended = 0;
    program->CrashHandler().Terminate = [&] { ++ended; };
    boxes.shown.clear();
    program->CrashHandler().ManejadorGlobalExcepciones("",
                                                       std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const fs::path backup = projects() / "Hall Backup.V3DPrj";
    EXPECT_NE(boxes.shown[0].text.find(backup.string()), std::string::npos);
    ASSERT_TRUE(fs::exists(backup));

    ASSERT_TRUE(docs().LoadProjectFile(backup.string()));
    EXPECT_EQ(main()->AcousticProject()->NCabArrays(), 1);
    EXPECT_EQ(main()->AcousticProject()->NClusters(), 1);
    EXPECT_EQ(main()->AcousticProject()->NCabinets(), 1);
    EXPECT_EQ(title().find("Hall Backup.V3DPrj"),
              title().size() - std::string("Hall Backup.V3DPrj(3.1)").size());
}

TEST_F(DocumentsWindow, AProjectOfEveryKindIsDrawnListedAndSavedWithoutItsMark) {
    ASSERT_TRUE(start());
    const fs::path hall = writeHall();
    ASSERT_TRUE(docs().LoadProjectFile(hall.string()));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(title().rfind("Hall.V3DPrj(3.1)"), title().size() - 16);
    // Every kind opened is editable: the status line claims nothing else.
    EXPECT_EQ(main()->StatusLabel()->text().toStdString().find("not editable"), std::string::npos);
    // The file heads the recent files, in the menu and in the settings at once.
    ASSERT_FALSE(main()->ReOpenItem()->actions().isEmpty());
    EXPECT_EQ(main()->ReOpenItem()->actions().front()->text().toStdString(), hall.string());

    // The line array is drawn where the model places it: its first cabinet's pixel in the
    // top view differs from the empty background.
    TEditor& ed = *main()->Editor();
    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    ASSERT_EQ(ed.Scene.Viewport3D1->Camera(), ed.Scene.CameraTop);
    ed.Views.FitCameraToVenue(ed.Scene.CameraTop);
    ASSERT_TRUE(gl->IsReady());
    const TCabArray& array = *main()->AcousticProject()->CabArrays()[0];
    TPoint3D s;
    ASSERT_TRUE(ed.Scene.Viewport3D1->Camera()->WorldToScreen(array.CabinetList()[0]->AbsolutePosition(),
                                                              gl->width(), gl->height(), s));
    const QImage frame = gl->grabFramebuffer();
    ASSERT_TRUE(frame.rect().contains(static_cast<int>(s.X), static_cast<int>(s.Y)));
    const QColor drawn = frame.pixelColor(static_cast<int>(s.X), static_cast<int>(s.Y));
    const QColor background = QColor::fromRgba(ed.Scene.Viewport3D1->Color);
    EXPECT_GT(std::abs(drawn.red() - background.red()) + std::abs(drawn.green() - background.green()) +
                  std::abs(drawn.blue() - background.blue()),
              30);

    // Saving by the File menu: "Save" writes the same file, the mark goes.
    editProject();
    EXPECT_EQ(title().back(), '*');
    command("SaveAction")->trigger();
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_NE(title().back(), '*');
    EXPECT_FALSE(main()->AcousticProject()->IsProjectModified());

    // Opened again from the recent files over itself, the project shows the open's progress at every
    // paint of the status bar during the open: the status line names the file, and the bar, counting the
    // objects that go and those that come, moves on and never back (a clear, the colouring of no zone as
    // the settings are taken and each kind counting its cabinets emptied the line and the bar).
    auto* bar = main()->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    struct Shown {
        std::string text;
        int value, maximum;
    };
    struct BarPaints : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                painted();
            }
            return false;
        }
    } paints;
    std::vector<Shown> turns;
    paints.painted = [&] {
        if (ed.State.IsOpeningProject) {
            turns.push_back({main()->StatusLabel()->text().toStdString(), bar->value(), bar->maximum()});
        }
    };
    bar->installEventFilter(&paints);
    // Each step of the open takes as long as on a slow machine (longer than the progress's pace), so
    // that the progress is due at each.
    QObject during;
    QObject::connect(bar, &QProgressBar::valueChanged, &during, [&ed] {
        if (ed.State.IsOpeningProject) {
            QThread::msleep(150);
        }
    });
    QCoreApplication::processEvents();
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), main()->ReOpenItem()->actions().front()->text()});
    ASSERT_FALSE(turns.empty());
    const int objects = turns.front().maximum;
    int before = 0, within = 0;
    for (const Shown& t : turns) {
        SCOPED_TRACE(std::to_string(t.value) + " of " + std::to_string(t.maximum));
        EXPECT_EQ(t.text, "Opening File: " + hall.string());
        if (t.maximum != objects) {
            continue; // the objects are in: the bar counts the cabinets a render reports on (8 here)
        }
        EXPECT_GE(t.value, before);
        before = t.value;
        within += t.value > 0 && t.value < objects ? 1 : 0;
    }
    EXPECT_GE(within, 1);
    bar->removeEventFilter(&paints);
}

// A project cleared by File > New gives back what the window held for it: the rows of its objects'
// panels, the copies of its meshes and pictures on the graphics card, its maps and its scene nodes. Each
// round opens the project from the recent files and clears it by New as a user does, and leaves what
// the round before it left.
TEST_F(DocumentsWindow, NewGivesBackTheRowsTheCardsCopiesTheMapsAndTheNodesOfTheProject) {
    ASSERT_TRUE(start());
    const fs::path hall = writeHall();
    ASSERT_TRUE(docs().LoadProjectFile(hall.string()));
    const int cabinets = main()->AcousticProject()->TotalCabinets();
    ASSERT_GT(cabinets, 0);
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    TGLRenderer& renderer = main()->ViewportPanel()->GLView()->Renderer();
    struct Held {
        qsizetype widgets;
        int meshes, textures;
        size_t maps;
        int64_t nodes;
    };
    // What the window holds once its event loop has delivered what the command left for it (the rows
    // it frees later) and the view has drawn a frame since (the card's copies of what went go with it).
    const auto held = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int64_t frames = renderer.Stats().Frames;
        main()->ViewportPanel()->GLView()->update();
        EXPECT_TRUE(testing::ProcessEventsUntil([&] { return renderer.Stats().Frames > frames; }, 10000));
        const TGLRenderStats card = renderer.Stats();
        return Held{QApplication::allWidgets().size(), card.MeshesHeld, card.TexturesHeld,
                    MapBlocksHeldBytes() + KeptMapBlocksBytes(), TControl3D::NodesAlive()};
    };
    std::vector<Held> cleared;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        clickMainMenu(QStringLiteral("&File"),
                      {QStringLiteral("Open Recent"), QString::fromStdString(hall.string())});
        ASSERT_EQ(main()->AcousticProject()->TotalCabinets(), cabinets);
        const Held open = held();
        clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
        EXPECT_TRUE(boxes.shown.empty());
        ASSERT_EQ(main()->AcousticProject()->TotalCabinets(), 0);
        cleared.push_back(held());
        EXPECT_LT(cleared.back().widgets, open.widgets);
        EXPECT_LT(cleared.back().meshes, open.meshes);
        EXPECT_LT(cleared.back().nodes, open.nodes);
        EXPECT_EQ(cleared.back().maps, 0u);
    }
    for (size_t i = 1; i < cleared.size(); ++i) {
        EXPECT_EQ(cleared[i].widgets, cleared[0].widgets) << i;
        EXPECT_EQ(cleared[i].meshes, cleared[0].meshes) << i;
        EXPECT_EQ(cleared[i].textures, cleared[0].textures) << i;
        EXPECT_EQ(cleared[i].nodes, cleared[0].nodes) << i;
    }
}

TEST_F(DocumentsWindow, AFailedSaveIsReportedAndKeepsTheOldFileTheNameAndTheMark) {
    ASSERT_TRUE(start());
    const fs::path hall = writeHall();
    ASSERT_TRUE(docs().LoadProjectFile(hall.string()));
    editProject();
    const std::string before = title();

    // A folder the program cannot write to. Read-only permissions do not stop the super-user, so there
    // the folder is one that cannot exist (its parent is a file).
    const fs::path locked = root / "locked";
    fs::create_directories(locked);
    const fs::path old = locked / "Old.V3DPrj";
    std::ofstream(old) << "old bytes";
    ::chmod(locked.c_str(), 0555);
    fs::path target = old;
    if (::access(locked.c_str(), W_OK) == 0) {
        std::ofstream(root / "plain") << "x";
        target = root / "plain" / "Old.V3DPrj";
    }
    boxes.shown.clear();
    dialogs.answers = {target.string()};
    command("SaveAsAction")->trigger();
    ::chmod(locked.c_str(), 0755);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(testing::BytesOf(old), std::vector<uint8_t>({'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'}));
    EXPECT_EQ(title(), before);
    EXPECT_EQ(docs().ActiveProjectFileName, hall.string());
    EXPECT_TRUE(main()->AcousticProject()->IsProjectModified());

    // A rename that fails over the project's own file: the old file stays whole.
    struct FailingRename : IFileSystem {
        std::unique_ptr<IWritableFile> CreateNew(const fs::path& p) override {
            return LocalFileSystem().CreateNew(p);
        }
        void Replace(const fs::path&, const fs::path&) override {
            throw EFileError("Cannot replace the file");
        }
        void Remove(const fs::path& p) noexcept override { LocalFileSystem().Remove(p); }
    } failing;
    const std::vector<uint8_t> hallBytes = testing::BytesOf(hall);
    docs().FileSystem = &failing;
    boxes.shown.clear();
    command("SaveAction")->trigger();
    docs().FileSystem = nullptr;
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(testing::BytesOf(hall), hallBytes);
    EXPECT_EQ(title(), before);
    EXPECT_TRUE(main()->isVisible());
}

TEST_F(DocumentsWindow, ACancelledSaveKeepsTheProjectOnNewAndTheWindowOnClose) {
    ASSERT_TRUE(start());
    const fs::path hall = writeHall();
    ASSERT_TRUE(docs().LoadProjectFile(hall.string()));
    docs().ActiveProjectFileName = docs().Info().DefaultProjectFileName(); // never saved
    editProject();

    boxes.answers = {TModalResult::mrYes};
    dialogs.answers = {std::nullopt};
    command("NewAction")->trigger();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(main()->AcousticProject()->NCabArrays(), 1);
    EXPECT_TRUE(main()->AcousticProject()->IsProjectModified());

    boxes.answers = {TModalResult::mrYes};
    dialogs.answers = {std::nullopt};
    main()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main()->isVisible());
    EXPECT_FALSE(main()->ClosingApplication());
    EXPECT_EQ(main()->AcousticProject()->NCabArrays(), 1);

    // "No" discards: the new project is empty and unmarked.
    boxes.answers = {TModalResult::mrNo};
    command("NewAction")->trigger();
    EXPECT_EQ(main()->AcousticProject()->NCabArrays(), 0);
    EXPECT_NE(title().back(), '*');
    EXPECT_NE(title().find("NewProject.V3DPrj"), std::string::npos);
}

// File > Exit and the title bar's close ask about a modified project: Yes with a save that does not
// complete (its file dialog cancelled, or a file that cannot be written, which the user is told of)
// keeps the window open with the project as it was; No then closes it.
TEST_F(DocumentsWindow, AnExitOrATitleBarCloseWhoseSaveDidNotCompleteKeepsTheWindowAndTheProject) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(docs().LoadProjectFile(writeHall().string()));
    docs().ActiveProjectFileName = docs().Info().DefaultProjectFileName(); // never saved: Yes asks for a file
    editProject();
    const std::string caption = title();
    ASSERT_EQ(caption.back(), '*');
    std::ofstream(root / "plain") << "x";
    const std::string unwritable = (root / "plain" / "Hall.V3DPrj").string(); // its folder is a file
    const std::function<void()> exitByMenu = [this] {
        clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Exit")});
    };
    const std::function<void()> titleBarClose = [this] { testing::CloseByTheWindowSystem(main()); };
    const struct {
        const char* what;
        const std::function<void()>& close;
        std::optional<std::string> file; // chosen in the save dialog; none: cancelled
    } cases[] = {
        {"File > Exit, dialog cancelled", exitByMenu, std::nullopt},
        {"File > Exit, the file cannot be written", exitByMenu, unwritable},
        {"title bar, dialog cancelled", titleBarClose, std::nullopt},
        {"title bar, the file cannot be written", titleBarClose, unwritable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        boxes.answers = {TModalResult::mrYes};
        dialogs.requests.clear();
        dialogs.answers = {c.file};
        c.close();
        const size_t messages = c.file ? 2 : 1;
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [&] { return boxes.shown.size() == messages && QApplication::activeModalWidget() == nullptr; },
            10000))
            << boxes.shown.size();
        EXPECT_EQ(boxes.shown[0].text, "Do you want to Save the current project?");
        EXPECT_EQ(dialogs.requests.size(), 1u);
        if (c.file) {
            EXPECT_NE(boxes.shown[1].text.find("could not be saved"), std::string::npos)
                << boxes.shown[1].text;
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(main()->isVisible());
        EXPECT_EQ(title(), caption);
        EXPECT_EQ(main()->AcousticProject()->NCabArrays(), 1);
        EXPECT_FALSE(fs::exists(unwritable));
    }
    boxes.answers = {TModalResult::mrNo};
    testing::CloseByTheWindowSystem(main());
    EXPECT_TRUE(testing::ProcessEventsUntil([this] { return !main()->isVisible(); }, 10000));
}

// The measurement point's X field of the project written by writeUnlockedHall, opened unmodified, with
// Text typed into it and the focus left there: nothing took the text yet.
class TypedNotTaken : public DocumentsWindow {
protected:
    QLineEdit* pointX() const {
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
        auto* row =
            dynamic_cast<TSingleMicFr*>(PanelOf<IObjectPanel>(*main()->AcousticProject()->Mics().at(0)));
        return row != nullptr ? row->MicXBox : nullptr;
    }
    float x() const { return main()->AcousticProject()->Mics().at(0)->Position().X; }
    std::string shown(double Value) const {
        return FormatFloatPattern("0.000", Value, main()->Editor()->State.FormatSettings);
    }
    void typeIntoHall(const QString& Text) {
        ASSERT_TRUE(docs().LoadProjectFile(hall.string()));
        QLineEdit* field = pointX();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(testing::GiveFocus(field));
        ASSERT_NE(title().back(), '*');
        field->selectAll();
        QTest::keyClicks(field, Text);
        ASSERT_TRUE(field->hasFocus());
    }
    // A command by its key with Ctrl, pressed where the user types.
    static std::function<void()> withCtrl(Qt::Key Key, Qt::KeyboardModifiers More = {}) {
        return [Key, More] { QTest::keyClick(QApplication::focusWidget(), Key, Qt::ControlModifier | More); };
    }

    fs::path hall;
};

// Text typed into a field and not taken yet (no Enter, the field not left) is taken by every command that
// leaves the project before the command asks about it, as leaving the field takes it: a command by its
// key, by the menus, a project dropped on the view, the title bar's close. The question covers the
// value typed, and Cancel keeps it, taken and shown as the field shows a value. A text the field refuses
// is refused where it was typed, saying why, and the project it leaves unmodified is not asked about.
TEST_F(TypedNotTaken, EveryCommandThatLeavesTheProjectAsksAboutIt) {
    ASSERT_TRUE(start());
    hall = writeUnlockedHall();
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"Ctrl+N", withCtrl(Qt::Key_N)},
        {"Ctrl+O", withCtrl(Qt::Key_O)},
        {"File > Open Recent",
         [this] {
             clickMainMenu(QStringLiteral("&File"),
                           {QStringLiteral("Open Recent"), QString::fromStdString(hall.string())});
         }},
        {"a project dropped on the view", [this] { dropFiles(main()->ViewportPanel()->GLView(), {hall}); }},
        {"File > Exit", [this] { clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Exit")}); }},
        {"the title bar's close", [this] { testing::CloseByTheWindowSystem(main()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(typeIntoHall(QStringLiteral("2,5")));
        boxes.shown.clear();
        boxes.answers = {TModalResult::mrCancel};
        c.command();
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [this] { return !boxes.shown.empty() && QApplication::activeModalWidget() == nullptr; }, 10000));
        EXPECT_EQ(boxes.shown[0].text, "Do you want to Save the current project?");
        EXPECT_TRUE(main()->isVisible());
        EXPECT_EQ(x(), 2.5f);
        EXPECT_EQ(pointX()->text().toStdString(), shown(2.5));
        EXPECT_EQ(title().back(), '*');
        EXPECT_TRUE(dialogs.requests.empty());
    }

    // Two decimal separators: no number. Ctrl+O opens its dialog (cancelled) without a question.
    ASSERT_NO_FATAL_FAILURE(typeIntoHall(QStringLiteral("2,5,1")));
    ASSERT_EQ(x(), 0.0f);
    const std::string typed = pointX()->text().toStdString();
    boxes.shown.clear();
    dialogs.answers = {std::nullopt};
    withCtrl(Qt::Key_O)();
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return dialogs.requests.size() == 1; }, 10000));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(x(), 0.0f);
    EXPECT_EQ(pointX()->text().toStdString(), shown(0.0));
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), "Not changed: \"" + typed + "\" is not a number.");
    EXPECT_NE(title().back(), '*');
}

// A save writes the text being typed into a field, taken first as leaving the field takes it: Ctrl+S
// over the project's file, Ctrl+Shift+S under another name, and the end of the session, whose backup
// holds a project that only the typing modified.
TEST_F(TypedNotTaken, ASaveAndTheSessionsEndWriteIt) {
    ASSERT_TRUE(start());
    hall = writeUnlockedHall();
    int endedWith = -1;
    const struct {
        const char* what;
        std::function<void()> command;
        fs::path written;
        bool marked; // the project is still modified afterwards
    } cases[] = {
        {"Ctrl+S", withCtrl(Qt::Key_S), hall, false},
        {"Ctrl+Shift+S", withCtrl(Qt::Key_S, Qt::ShiftModifier), root / "Other.V3DPrj", false},
        {"SIGTERM",
         [&] {
             program->SessionEnd().End = [&endedWith](int Code) { endedWith = Code; };
             ASSERT_EQ(kill(getpid(), SIGTERM), 0);
         },
         root / "Hall Backup.V3DPrj", true},
    };
    double value = 2.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        value += 1.0; // each save leaves Hall holding the value before
        ASSERT_NO_FATAL_FAILURE(
            typeIntoHall(QString::fromStdString(FormatFloatPattern("0.0", value, TFormatSettings{}))));
        boxes.shown.clear();
        dialogs.answers = {c.written.string()};
        c.command();
        // A backup is renamed into place once it is whole.
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [&] { return fs::exists(c.written) && std::abs(x() - value) < 1e-6; }, 10000));
        rProjectFile r;
        ASSERT_TRUE(OpenProjectRecord(c.written, r, "Vendrel"));
        ASSERT_EQ(r.Measures.size(), 2u);
        EXPECT_EQ(r.Measures[0].Position.X, static_cast<float>(value));
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(pointX()->text().toStdString(), shown(value));
        EXPECT_EQ(title().back() == '*', c.marked);
    }
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return endedWith == 128 + SIGTERM; }, 10000));
}

TEST_F(DocumentsWindow, ADroppedSoundSystemIsInsertedCentredDrawnAndSelected) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    TAcousticProject& p = *main()->AcousticProject();
    rSystemFile system;
    system.Header.SoftType = "Vendrel";
    system.Header.FileMajorVer = 1;
    system.Header.MajorVersion = 3;
    system.Header.MinorVersion = 1;
    system.Header.Name = "Stage";
    system.GlobalStaticData.CenterPoint = {5, 2, 8};
    rPRJCabinet cab;
    cab.ModelName = "SP12";
    cab.BrandName = "Sample Acoustics";
    cab.Position = {6, -3, 9};
    cab.Active = true;
    cab.ExtDSPid = 1;
    system.Cabinets = {cab};
    system.GlobalStaticData.NCabinets = 1;
    system.DSPProcess = {testing::ProcessBlob("Stage fill", 0.0, 0, {})};
    system.ProcessActive = {true};
    system.GlobalStaticData.NDSPs = 1;
    const fs::path file = root / "Stage.system";
    SaveSystemRecord(file, system);

    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    const QPoint at(gl->width() / 2, gl->height() / 2);
    const auto mimeOf = [](const fs::path& f) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(f.string()))});
        return data;
    };
    // Dragging a file the program does not take offers nothing; a sound system offers a copy.
    std::ofstream(root / "notes.txt") << "text";
    std::unique_ptr<QMimeData> text(mimeOf(root / "notes.txt"));
    QDragEnterEvent enterText(at, Qt::CopyAction, text.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(gl, &enterText);
    EXPECT_FALSE(enterText.isAccepted());
    std::unique_ptr<QMimeData> data(mimeOf(file));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(gl, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);

    // The drop is answered first; the insert follows from the event loop.
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(gl, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QTRY_COMPARE(p.NCabinets(), 1);
    EXPECT_TRUE(boxes.shown.empty());
    const TCabinet& inserted = *p.Cabinets().front();
    EXPECT_NEAR(inserted.Position().X, 1.0f, 1e-5);
    EXPECT_NEAR(inserted.Position().Y, -3.0f, 1e-5);
    EXPECT_NEAR(inserted.Position().Z, 1.0f, 1e-5);
    ASSERT_EQ(p.NDSPProcess(), 1);
    EXPECT_EQ(inserted.ExternalDSPProcess(), p.DSPProcessList()[0].get());
    EXPECT_TRUE(inserted.IsObjectSelected());
    EXPECT_TRUE(ed.Selection.Selected().Contains(&inserted));
    EXPECT_EQ(inserted.MyLayer(), ed.Layers.SelectedLayer);
    // The status line counts the selection the system became.
    auto* status = main()->findChild<QLabel*>(QStringLiteral("StatusLabel"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().toStdString(), "1 Objects Selected, 1 Cabinets");

    // Drawn where it stands: its pixel differs from the empty background.
    QTRY_VERIFY(gl->IsReady());
    TPoint3D s;
    ASSERT_TRUE(ed.Scene.Viewport3D1->Camera()->WorldToScreen(inserted.AbsolutePosition(), gl->width(),
                                                              gl->height(), s));
    const QImage frame = gl->grabFramebuffer();
    ASSERT_TRUE(frame.rect().contains(static_cast<int>(s.X), static_cast<int>(s.Y)));
    const QColor drawn = frame.pixelColor(static_cast<int>(s.X), static_cast<int>(s.Y));
    const QColor background = QColor::fromRgba(ed.Scene.Viewport3D1->Color);
    EXPECT_GT(std::abs(drawn.red() - background.red()) + std::abs(drawn.green() - background.green()) +
                  std::abs(drawn.blue() - background.blue()),
              30);
}

// "Add Sound System" stands in the Project menu, the scene menu and on the line-array page, all
// enabled once the library holds a sound system; the library's sample stage is listed with its
// picture and inserted centred, selected, on its own processes and drawn.
TEST_F(DocumentsWindow, TheLibrarysSampleStageIsListedAndInsertedFromTheSceneMenu) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    TAcousticProject& p = *main()->AcousticProject();
    QAction* add = command("OpenLibSoundSystemAction");
    ASSERT_NE(add, nullptr);
    QMenu* scene = main()->PopupGlobalMenuWidget();
    EXPECT_TRUE(scene->actions().contains(add));
    auto* button = main()->findChild<QToolButton*>(QStringLiteral("InsertSoundSystemB"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), add);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Insert custom Sound System from Lib"));
    EXPECT_FALSE(add->isEnabled()); // no sound system in the library yet
    EXPECT_FALSE(button->isEnabled());

    installSamples({"SoundSystems"});
    main()->ReadLibraryFiles();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(button->isEnabled());

    // The scene menu by a right click on empty space; its item opens the picker.
    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    QTest::mouseClick(gl, Qt::RightButton, Qt::NoModifier, QPoint(gl->width() / 2, gl->height() / 2));
    QTRY_VERIFY(scene->isVisible());
    ASSERT_TRUE(add->isEnabled());
    QStringList listed;
    bool pictured = false;
    whenShownModally<TLibraryPickerWindow>([&](TLibraryPickerWindow& w) {
        for (int i = 0; i < w.LibListView->count(); ++i) {
            listed << w.LibListView->item(i)->text().section(QLatin1Char('\n'), 0, 0);
        }
        ASSERT_EQ(listed.size(), 1);
        pictured = !w.LibListView->item(0)->icon().isNull();
        QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.LibListView->visualItemRect(w.LibListView->item(0)).center());
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(scene, Qt::LeftButton, Qt::NoModifier, scene->actionGeometry(add).center());
    QTRY_COMPARE(p.NCabArrays(), 1);
    EXPECT_EQ(listed, QStringList{QStringLiteral("Sample Stage")});
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;

    // Centred: the stage stood at X 3, Z 10.5 in the project it was saved from; heights kept.
    ASSERT_EQ(p.NCabinets(), 2);
    ASSERT_EQ(p.NOrnaments(), 1);
    const TCabinet& left = *p.Cabinets()[0];
    const TCabinet& right = *p.Cabinets()[1];
    EXPECT_NEAR(left.Position().X, -4.5f, 1e-5);
    EXPECT_NEAR(left.Position().Y, -1.5f, 1e-5);
    EXPECT_NEAR(left.Position().Z, 0.5f, 1e-5);
    EXPECT_NEAR(right.Position().X, 4.5f, 1e-5);
    const TCabArray& array = *p.CabArrays()[0];
    EXPECT_NEAR(array.Position().X, 0.0f, 1e-5);
    EXPECT_NEAR(array.Position().Z, -0.5f, 1e-5);
    ASSERT_EQ(array.CabinetList().size(), 6u);
    // The processes come after the project's (none here), shared as they were saved.
    ASSERT_EQ(p.NDSPProcess(), 2);
    EXPECT_EQ(p.DSPProcessList()[0]->Name(), "Fill");
    EXPECT_EQ(p.DSPProcessList()[1]->Name(), "Main");
    EXPECT_EQ(left.ExternalDSPProcess(), p.DSPProcessList()[0].get());
    EXPECT_EQ(right.ExternalDSPProcess(), p.DSPProcessList()[0].get());
    for (const TCabinet* cab : array.CabinetList()) {
        EXPECT_EQ(cab->ExternalDSPProcess(), p.DSPProcessList()[1].get());
    }
    // Everything selected, in the active layer.
    const TOrnament& truss = *p.Ornaments()[0];
    for (const TQzControl3D* obj :
         std::initializer_list<const TQzControl3D*>{&left, &right, &array, &truss}) {
        EXPECT_TRUE(ed.Selection.Selected().Contains(obj));
        EXPECT_EQ(obj->MyLayer(), ed.Layers.SelectedLayer);
    }
    EXPECT_EQ(ed.Selection.Selected().Count(), 4);

    // Drawn where they stand.
    QTRY_VERIFY(gl->IsReady());
    EXPECT_GT(standsOut(left), 30);
    EXPECT_GT(standsOut(right), 30);
    EXPECT_GT(standsOut(*array.CabinetList()[3]), 30);
}

// A sound system inserted in the top view is framed whole there, and "Zoom to Fit Selection" frames it
// whole in the 3D view: every corner of every object inside the picture, the loudspeakers drawn.
TEST_F(DocumentsWindow, AnInsertedSoundSystemIsFramedWholeInTheTopAndTheThreeDView) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    TAcousticProject& p = *main()->AcousticProject();
    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    installSamples({"SoundSystems"});
    main()->ReadLibraryFiles();
    command("TopViewAction")->trigger();
    whenShownModally<TLibraryPickerWindow>([](TLibraryPickerWindow& w) {
        ASSERT_EQ(w.LibListView->count(), 1);
        QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.LibListView->visualItemRect(w.LibListView->item(0)).center());
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    command("OpenLibSoundSystemAction")->trigger();
    QTRY_COMPARE(p.NCabArrays(), 1);
    ASSERT_EQ(p.NCabinets(), 2);
    ASSERT_EQ(p.NOrnaments(), 1);
    const TCabArray& array = *p.CabArrays()[0];
    std::vector<const TQzControl3D*> objects = {p.Cabinets()[0].get(), p.Cabinets()[1].get(),
                                                p.Ornaments()[0].get()};
    objects.insert(objects.end(), array.CabinetList().begin(), array.CabinetList().end());

    const auto expectFramed = [&](const char* view) {
        QTRY_VERIFY(gl->IsReady());
        const TCamera& camera = *ed.Scene.Viewport3D1->Camera();
        const QRectF picture(0, 0, gl->width(), gl->height());
        for (const TQzControl3D* obj : objects) {
            const TBoundingBox b = obj->GlobalBounds();
            for (int i = 0; i < 8; ++i) {
                const TPoint3D corner((i & 1) != 0 ? b.Max.X : b.Min.X, (i & 2) != 0 ? b.Max.Y : b.Min.Y,
                                      (i & 4) != 0 ? b.Max.Z : b.Min.Z);
                TPoint3D s;
                ASSERT_TRUE(camera.WorldToScreen(corner, gl->width(), gl->height(), s)) << view;
                EXPECT_TRUE(picture.contains(s.X, s.Y)) << view << ": " << s.X << ", " << s.Y;
            }
        }
        EXPECT_GT(standsOut(*p.Cabinets()[0]), 30) << view;
        EXPECT_GT(standsOut(*p.Cabinets()[1]), 30) << view;
        EXPECT_GT(standsOut(*array.CabinetList()[3]), 30) << view;
    };
    expectFramed("top view");
    command("ThreeDviewAction")->trigger();
    ASSERT_EQ(ed.Selection.Selected().Count(), 4);
    command("ZoomToObjectB")->trigger();
    expectFramed("3D view");
}

// "Save Sound System" in the File menu does nothing while no sound source is selected (nothing, or
// scenery alone): the menu stays open and nothing is asked or written. With a cabinet selected it asks
// its first question.
TEST_F(DocumentsWindow, SaveSoundSystemActsOnlyOnASelectionHoldingASoundSource) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    ASSERT_NE(ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
                  {.ModelName = "SP12", .Position = {1, 0, 2}, .Layer = ed.Layers.SelectedLayer}),
              nullptr);
    ASSERT_NE(ed.Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                             .ModelName = "Truss Block",
                                                             .Position = {-3, 0, -2},
                                                             .Layer = ed.Layers.SelectedLayer,
                                                             .Width = 1,
                                                             .Depth = 1,
                                                             .Height = 2}),
              nullptr);
    ed.Selection.UnSelectAllObjects();
    // Answers No to the picture question and cancels the info dialog, should they show.
    const auto clickSave = [this] {
        boxes.answers = {TModalResult::mrNo};
        whenShownModally<TQZInputQueryForm>(
            [](TQZInputQueryForm& w) { QTest::mouseClick(w.Button2, Qt::LeftButton); });
        QMenuBar* bar = main()->menuBar();
        QAction* file = nullptr;
        for (QAction* a : bar->actions()) {
            file = a->text() == QStringLiteral("&File") ? a : file;
        }
        ASSERT_NE(file, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
        QMenu* menu = file->menu();
        ASSERT_TRUE(testing::ProcessEventsUntil([menu] { return menu->isVisible(); }, 10000));
        QAction* save = command("SaveSoundSystemAction");
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(save).center());
        QCoreApplication::processEvents();
    };
    for (const char* selected : {"nothing", "an ornament"}) {
        SCOPED_TRACE(selected);
        if (std::string(selected) == "an ornament") {
            clickMainMenu(QStringLiteral("&Edit"),
                          {QStringLiteral("Select Venue Objects"), QStringLiteral("Select Ornaments")});
            ASSERT_EQ(ed.Selection.Selected().Count(), 1);
        }
        clickSave();
        EXPECT_NE(QApplication::activePopupWidget(), nullptr) << "the menu closed";
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_TRUE(dialogs.requests.empty());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }

    clickMainMenu(QStringLiteral("&Edit"),
                  {QStringLiteral("Select Sound Sources"), QStringLiteral("Select Single Cabinets")});
    ASSERT_EQ(ed.Selection.Selected().Count(), 1);
    clickSave();
    QTRY_COMPARE(boxes.shown.size(), size_t{1});
    EXPECT_EQ(boxes.shown[0].text, "Do you want to add an image of the Sound System?");
}

// "Save Sound System" as a user meets it: the picture question, the picture's open dialog, the info
// dialog (typed into), the save dialog; the file reopens into a new project through "Load Sound System
// from File". The info dialog starts afresh at every showing, and its Cancel writes nothing.
TEST_F(DocumentsWindow, ASoundSystemSavedThroughItsDialogsReopensInANewProject) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    TAcousticProject& p = *main()->AcousticProject();
    ASSERT_TRUE(docs().LoadProjectFile(writeUnlockedHall().string())); // every source can be selected
    command("SelectAllAction")->trigger();
    // The status line as it shows the selection, where it stands when no words stand.
    const std::string selected = main()->StatusLabel()->text().toStdString();
    ASSERT_EQ(selected.rfind("8 Objects Selected", 0), 0u) << selected;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString((root / "stage.png").string())));

    const auto infoShown = [this](const char* Name, const char* Description, const char* Version,
                                  QStringList& Seen) {
        whenShownModally<TQZInputQueryForm>([=, &Seen](TQZInputQueryForm& w) {
            Seen = {w.windowTitle(), w.Edit1->text(), w.Edit2->text(), w.Edit3->text()};
            if (Name == nullptr) {
                QTest::mouseClick(w.Button2, Qt::LeftButton);
                return;
            }
            for (auto [edit, text] : {std::pair{w.Edit1, Name}, {w.Edit2, Description}, {w.Edit3, Version}}) {
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            QTest::mouseClick(w.Button1, Qt::LeftButton);
        });
    };
    QStringList first, second;
    boxes.answers = {TModalResult::mrYes};
    dialogs.answers = {(root / "stage.png").string(), (root / "Stage").string()};
    infoShown("Stage", "Hall sources", "3", first);
    command("SaveSoundSystemAction")->trigger();
    EXPECT_EQ(first, (QStringList{QStringLiteral("Set Sound System Info"), QStringLiteral("NewSystem"),
                                  QString(), QStringLiteral("1")}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Do you want to add an image of the Sound System?");
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].Title, "Select the Sound System image");
    EXPECT_EQ(dialogs.requests[1].FileName, "Stage.system");
    const fs::path file = root / "Stage.system";
    rSystemFile stored;
    ASSERT_NO_THROW(OpenSystemRecord(file, stored));
    EXPECT_EQ(stored.Header.Name, "Stage");
    EXPECT_EQ(stored.Header.Description, "Hall sources");
    EXPECT_EQ(stored.Header.UpdateVersion, 3);
    ASSERT_TRUE(stored.GlobalStaticData.HasSystemImage);
    const QImage kept =
        QImage::fromData(stored.SystemImage.data(), static_cast<int>(stored.SystemImage.size()), "PNG");
    EXPECT_EQ(kept.size(), QSize(8, 6));
    EXPECT_EQ(kept.pixel(3, 3), qRgb(200, 30, 40));
    ASSERT_FALSE(stored.CabArrays.empty());
    ASSERT_FALSE(stored.Cabinets.empty());
    ASSERT_GT(stored.GlobalStaticData.NDSPs, 0);

    // Shown again, the dialog holds its first texts, not the ones typed before; Cancel writes nothing.
    const auto written = fs::last_write_time(file);
    boxes.answers = {TModalResult::mrNo};
    infoShown(nullptr, nullptr, nullptr, second);
    command("SaveSoundSystemAction")->trigger();
    EXPECT_EQ(second, first);
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(fs::last_write_time(file), written);

    // A version that is no number is refused where it was typed: the dialog stays, its field shows the
    // version it had and a note over the dialog says why; nothing is written.
    boxes.answers = {TModalResult::mrNo};
    std::vector<std::string> refused;
    whenShownModally<TQZInputQueryForm>([&refused](TQZInputQueryForm& w) {
        w.Edit3->selectAll();
        QTest::keyClicks(w.Edit3, QStringLiteral("abc"));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        const auto* note = w.findChild<QLabel*>(QStringLiteral("FieldNote"));
        refused = {w.isVisible() ? "shown" : "closed", w.Edit3->text().toStdString(),
                   note != nullptr && note->isVisible() ? note->text().toStdString() : ""};
        QTest::mouseClick(w.Button2, Qt::LeftButton);
    });
    command("SaveSoundSystemAction")->trigger();
    EXPECT_EQ(refused, (std::vector<std::string>{"shown", "1", "Not changed: \"abc\" is not a number."}));
    // Cancelled, the dialog takes its words along: they spoke of a field no longer on the screen. The
    // status line shows the selection again.
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), selected);
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(fs::last_write_time(file), written);
    // A version with decimals is taken as the whole number nearest to it, shown and said, and the system
    // is saved with it at once: the words stand while its file is asked for (cancelled here: nothing is
    // written).
    boxes.answers = {TModalResult::mrNo};
    std::vector<std::string> rounded;
    whenShownModally<TQZInputQueryForm>([&rounded, this](TQZInputQueryForm& w) {
        w.Edit3->selectAll();
        QTest::keyClicks(w.Edit3, QStringLiteral("3,5"));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        rounded = {w.isVisible() ? "shown" : "closed", w.Edit3->text().toStdString(),
                   main()->StatusLabel()->text().toStdString()};
    });
    command("SaveSoundSystemAction")->trigger();
    const std::string roundedWords = "\"3,5\" has more decimals than the field keeps: 4 was taken.";
    EXPECT_EQ(rounded, (std::vector<std::string>{"closed", "4", roundedWords}));
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[2].FileName, "NewSystem.system");
    EXPECT_EQ(fs::last_write_time(file), written);
    // A version taken after a refused one: the dialog closes with it and the words go from the status line.
    whenShownModally<TQZInputQueryForm>([](TQZInputQueryForm& w) {
        for (const char* version : {"abc", "4"}) {
            w.Edit3->selectAll();
            QTest::keyClicks(w.Edit3, QString::fromLatin1(version));
            QTest::mouseClick(w.Button1, Qt::LeftButton);
        }
    });
    const std::optional<TSystemInfo> taken =
        main()->findChild<TQZInputQueryForm*>()->Ask(QStringLiteral("Set Sound System Info"), TSystemInfo{});
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->Version, "4");
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), selected);

    // Into a new project: every object selected in the active layer, the processes appended.
    boxes.answers = {TModalResult::mrNo}; // do not save the hall
    command("NewAction")->trigger();
    ASSERT_EQ(p.NCabArrays(), 0);
    const int processesBefore = p.NDSPProcess();
    boxes.shown.clear();
    command("ThreeDviewAction")->trigger(); // the view the insert frames the system in
    dialogs.answers = {file.string()};
    command("OpenFileSoundSystemAction")->trigger();
    QTRY_COMPARE(p.NCabArrays(), static_cast<int>(stored.CabArrays.size()));
    EXPECT_EQ(p.NCabinets(), static_cast<int>(stored.Cabinets.size()));
    EXPECT_EQ(p.NClusters(), static_cast<int>(stored.Clusters.size()));
    EXPECT_EQ(p.NBeamSteerings(), static_cast<int>(stored.Beams.size()));
    EXPECT_EQ(p.NOrnaments(), static_cast<int>(stored.Ornaments.size()));
    EXPECT_EQ(p.NMappingZones(), 0);
    EXPECT_EQ(p.NDSPProcess(), processesBefore + stored.GlobalStaticData.NDSPs);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    const TCabArray& array = *p.CabArrays()[0];
    EXPECT_TRUE(ed.Selection.Selected().Contains(&array));
    EXPECT_EQ(array.MyLayer(), ed.Layers.SelectedLayer);
    EXPECT_TRUE(ed.Selection.Selected().Contains(p.Cabinets()[0].get()));
    QTRY_VERIFY(main()->ViewportPanel()->GLView()->IsReady());
    // Drawn: the sources stand out where they stand in the view framed on the system (a tall
    // system's top may lie above the frame).
    int most = -1;
    for (const auto& cab : p.Cabinets()) {
        most = std::max(most, standsOut(*cab));
    }
    EXPECT_GT(most, 30);
}

// "Import Venue" from the File menu: a layer named as one of the project's is merged into it only when
// the user answers Yes; No makes new layers (the "(Global)" mark taken out), and without a clash there is
// no question. Every layer has its row in the window's layer list, every zone its row in the venue list.
TEST_F(DocumentsWindow, AnImportedVenueAsksAboutSameNamedLayersAndTheWindowListsTheResult) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    TAcousticProject& p = *main()->AcousticProject();
    const std::string global = ed.Layers.LayerList.at(0)->Name();
    ASSERT_EQ(global, "Layer 0 (Global)");
    struct Case {
        const char* what;
        std::vector<std::string> layers; // of the file
        std::vector<TModalResult> answers;
        bool asked;
        std::vector<std::string> after; // the project's layers
        const char* firstZoneLayer;
    };
    const std::vector<Case> cases = {
        {"Yes merges",
         {global, "Balcony"},
         {TModalResult::mrYes},
         true,
         {global, "Stage", "Balcony"},
         global.c_str()},
        {"No keeps them apart",
         {global, "Balcony"},
         {TModalResult::mrNo},
         true,
         {global, "Stage", "Layer 0 ", "Balcony"},
         "Layer 0 "},
        {"no clash, no question", {"Hall"}, {}, false, {global, "Stage", "Hall"}, "Hall"},
    };
    auto* venueList = main()->findChild<QListWidget*>(QStringLiteral("ZonesListBox"));
    ASSERT_NE(venueList, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main()->Documents()->KeepAsSaved();
        command("NewAction")->trigger();
        ASSERT_EQ(p.NMappingZones(), 0);
        ed.Layers.AddLayer()->SetName("Stage");
        ed.Layers.UpdateLayersItems();
        const fs::path file = root / "Import.venue";
        writeVenue(file, c.layers);
        boxes.shown.clear();
        boxes.answers = c.answers;
        dialogs.answers = {file.string()};
        command("VenueImportAction")->trigger();
        ASSERT_EQ(boxes.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes.shown[0].text,
                      "There are  1 layers with the same name.\r\n\r\nDo you want to merge them?");
        }
        EXPECT_EQ(layerNames(), c.after);
        ASSERT_EQ(p.NMappingZones(), static_cast<int>(c.layers.size()));
        EXPECT_EQ(p.MappingZones().front()->MyLayer()->Name(), c.firstZoneLayer);
        for (const TQzLayer* layer : ed.Layers.LayerList) {
            EXPECT_NE(main()->LayerListWidget()->RowOf(layer), nullptr) << layer->Name();
        }
        // The venue list shows the selection's zones, and every zone on "List All Venue Objects".
        command("ListAllZonesAction")->trigger();
        QTRY_COMPARE(venueList->count(), p.NMappingZones());
    }
}

// Files dropped on the 3D view and on the library grid, as a user drops them from a file manager. The
// drop is answered at once; its work follows from the event loop.
TEST_F(DocumentsWindow, DroppedFilesOnTheViewAndTheLibraryGridDoWhatTheirKindAsks) {
    ASSERT_TRUE(start());
    TAcousticProject& p = *main()->AcousticProject();
    QWidget* view = main()->ViewportPanel()->GLView();
    QWidget* grid = main()->OptionsForm()->LibraryStringGrid()->viewport();

    const fs::path drops = root / "drops";
    fs::create_directories(drops / "Folder.system");
    const fs::path stage = sampleLibrary() / "SoundSystems" / "Sample Stage.system";
    for (const char* name : {"One.system", "Two.system"}) {
        fs::copy_file(stage, drops / name);
    }
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 10));
    for (const char* name : {"Wall.PNG", "Floor.Png"}) {
        ASSERT_TRUE(picture.save(QString::fromStdString((drops / name).string()), "PNG"));
    }
    std::ofstream(drops / "notes.txt") << "text";
    rProjectFile hall = testing::EveryKind();
    hall.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
    SaveProjectRecord(drops / "Hall.V3DPrj", hall);
    writeVenue(drops / "Extra.venue", {"Layer 0 (Global)", "Extra"});
    const fs::path library = appData();

    struct Case {
        const char* what;
        QWidget* target;
        std::vector<fs::path> files;
        std::vector<TModalResult> answers;
        std::vector<const char*> shown; // the start of each message shown, in order
        std::function<bool()> done;
    };
    const std::vector<Case> cases = {
        {"one sound system on the view: inserted",
         view,
         {drops / "One.system"},
         {},
         {},
         [&] { return p.NCabArrays() == 1 && p.NCabinets() == 2; }},
        {"two sound systems on the grid: into the library, unasked",
         grid,
         {drops / "One.system", drops / "Two.system"},
         {},
         {},
         [&] {
             return fs::exists(library / "SoundSystems" / "One.system") &&
                    fs::exists(library / "SoundSystems" / "Two.system") && p.NCabArrays() == 1;
         }},
        {"a picture ending in capitals on the view: a new project, then the library",
         view,
         {drops / "Wall.PNG"},
         {TModalResult::mrOk, TModalResult::mrNo}, // the import, then "save the project?"
         {"Importing library files: \r\n\r\n0 Cabinets\r\n0 Riggings\r\n0 Ornaments\r\n1 Textures", ""},
         [&] {
             return fs::exists(library / "Textures" / "Wall.PNG") && p.NCabArrays() == 0 &&
                    main()->OptionsForm()->isVisible();
         }},
        {"a picture ending in mixed case on the grid: counted and copied as well",
         grid,
         {drops / "Floor.Png"},
         {TModalResult::mrOk},
         {"Importing library files: \r\n\r\n0 Cabinets\r\n0 Riggings\r\n0 Ornaments\r\n1 Textures"},
         [&] { return boxes.shown.size() == 1 && fs::exists(library / "Textures" / "Floor.Png"); }},
        {"a project and a venue on the view: the project opens, then the venue joins it",
         view,
         {drops / "Extra.venue", drops / "Hall.V3DPrj"},
         {},
         {},
         [&] {
             return docs().ActiveProjectFileName == (drops / "Hall.V3DPrj").string() &&
                    p.NMappingZones() == static_cast<int>(hall.MappingZones.size()) + 2;
         }},
        {"a folder named like a sound system: named, left out",
         view,
         {drops / "Folder.system"},
         {},
         {"These dropped items are not files and were left out:\r\n\r\nFolder.system"},
         [&] { return boxes.shown.size() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The library grid is dropped on where the library tab shows it; the view with it closed.
        if (c.target == grid) {
            main()->OptionsForm()->ShowOnTab(TOptionsTab::Library);
        } else {
            main()->OptionsForm()->hide();
        }
        boxes.shown.clear();
        boxes.answers = c.answers;
        ASSERT_TRUE(dropFiles(c.target, c.files));
        QTRY_VERIFY(c.done());
        ASSERT_EQ(boxes.shown.size(), c.shown.size())
            << (boxes.shown.empty() ? std::string() : boxes.shown.front().text);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(boxes.shown[i].text.rfind(c.shown[i], 0), 0u) << boxes.shown[i].text;
        }
    }
    // Nothing the program takes: no copy offered, on either target.
    EXPECT_FALSE(dropFiles(view, {drops / "notes.txt"}));
    EXPECT_FALSE(dropFiles(grid, {drops / "notes.txt"}));
}

// "Import To Library": Cancel keeps the project; OK makes a new project first, then copies the chosen
// model files (a cabinet replacing the library's own) and skips a file that is no picture, and shows
// the library tab with the replacement.
TEST_F(DocumentsWindow, ImportToLibraryStartsANewProjectAndReplacesTheLibrarysModel) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    TAcousticProject& p = *main()->AcousticProject();
    ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = TPoint3D(0, -1, -3), .Layer = ed.Layers.SelectedLayer});
    ASSERT_EQ(p.NCabinets(), 1);
    std::vector<uint8_t> newer = testing::BytesOf(sampleLibrary() / "Cabinets" / "CL8.cabinet");
    ASSERT_GT(newer.size(), 392u);
    newer[392] = static_cast<uint8_t>(newer[392] + 4); // the model's update number
    const fs::path offered = root / "offered";
    fs::create_directories(offered);
    {
        std::ofstream out(offered / "CL8.cabinet", std::ios::binary);
        out.write(reinterpret_cast<const char*>(newer.data()), static_cast<std::streamsize>(newer.size()));
    }
    std::ofstream(offered / "fake.png") << "not a picture";

    boxes.answers = {TModalResult::mrCancel};
    command("ImportToLibAction")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "It is necessary to close all projects before importing into the library.");
    EXPECT_EQ(p.NCabinets(), 1);
    EXPECT_TRUE(dialogs.requests.empty());

    boxes.shown.clear();
    boxes.answers = {TModalResult::mrOk, TModalResult::mrNo}; // the import, then "save the project?"
    dialogs.manyAnswers = {{(offered / "CL8.cabinet").string(), (offered / "fake.png").string()}};
    command("ImportToLibAction")->trigger();
    EXPECT_EQ(p.NCabinets(), 0);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].Multiple);
    EXPECT_EQ(testing::BytesOf(appData() / "Cabinets" / "CL8.cabinet"), newer);
    EXPECT_FALSE(fs::exists(appData() / "Textures" / "fake.png"));
    QTRY_VERIFY(main()->OptionsForm()->isVisible());
    EXPECT_EQ(main()->OptionsForm()->OptionsTabControl()->currentWidget(),
              main()->OptionsForm()->Tab(TOptionsTab::Library));
    const auto& rows = main()->Library()->LibraryGrid;
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const TLibraryGridRow& r) { return r.FileName == "CL8.cabinet"; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->UpdateVersion, std::to_string(newer[392]));
    EXPECT_NE(main()->Library()->GetCabModelByName("CL8", "", "", false), nullptr);
}

// Starting a new project and loading a sound system from a file close the windows that show the project
// being left: the detached response window goes back into its tab, the process editor closes.
// New Project shows the venue page; it and loading a sound system close the secondary windows.
TEST_F(DocumentsWindow, NewProjectAndLoadingASoundSystemCloseTheSecondaryWindows) {
    ASSERT_TRUE(start());
    TEditor& ed = *main()->Editor();
    TAcousticProject& p = *main()->AcousticProject();
    QWidget* responses = main()->ResponseWindow();
    ASSERT_NE(responses, nullptr);
    const auto detachResponses = [&] {
        auto* expand = main()
                           ->findChild<QWidget*>(QStringLiteral("MicResponseFrame"))
                           ->findChild<QToolButton*>(QStringLiteral("ExpandPath"));
        ASSERT_NE(expand, nullptr);
        QTest::mouseClick(expand, Qt::LeftButton);
        ASSERT_TRUE(testing::ProcessEventsUntil([&] { return responses->isVisible(); }, 10000));
        ASSERT_TRUE(ed.Points.ResponseDetached);
    };
    auto* processEditor = main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm"));
    ASSERT_NE(processEditor, nullptr);
    const auto openProcessEditor = [&] {
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddProcessB")), Qt::LeftButton);
        ASSERT_EQ(p.NDSPProcess(), 1);
        auto* row = p.DSPProcessList()[0]->GraphicalInterface().ViewAs<TDSPFr>();
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(processEditor, testing::WaitMs(5000)));
    };
    const auto closed = [&] {
        return testing::ProcessEventsUntil(
            [&] { return !responses->isVisible() && !processEditor->isVisible(); }, 10000);
    };

    detachResponses();
    // The DSP page in front; the new project shows the venue and its zones.
    QTabWidget* pages = main()->MainTabControl();
    QTabBar* bar = pages->tabBar();
    const int dsp = pages->indexOf(main()->findChild<QWidget*>(QStringLiteral("DSPTabItem")));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(dsp).center());
    ASSERT_EQ(pages->currentIndex(), dsp);
    boxes.answers = {TModalResult::mrNo}; // the project is left unsaved
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    EXPECT_TRUE(closed());
    EXPECT_FALSE(ed.Points.ResponseDetached);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("VenueAndZonesTabItem"));
    EXPECT_TRUE(pages->currentWidget()->isVisible());

    // A cancelled load leaves both windows as they were; a system loaded closes them.
    detachResponses();
    openProcessEditor();
    dialogs.answers = {std::nullopt};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Load Sound System from File")});
    EXPECT_EQ(dialogs.requests.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(responses->isVisible() && processEditor->isVisible());
    EXPECT_TRUE(ed.Points.ResponseDetached);

    rSystemFile system;
    system.Header.SoftType = "Vendrel";
    system.Header.FileMajorVer = 1;
    system.Header.MajorVersion = 3;
    system.Header.MinorVersion = 1;
    system.Header.Name = "Stage";
    rPRJCabinet cab;
    cab.ModelName = "SP12";
    cab.BrandName = "Sample Acoustics";
    cab.Active = true;
    system.Cabinets = {cab};
    system.GlobalStaticData.NCabinets = 1;
    const fs::path file = root / "Stage.system";
    SaveSystemRecord(file, system);
    dialogs.answers = {file.string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Load Sound System from File")});
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(ed.Points.ResponseDetached);
    EXPECT_EQ(p.NCabinets(), 1);
}

// A name typed into the window is no longer than the files keep of it, so the window shows the same
// name after a save and an open: a zone's and an ornament's name in their panels, a layer's in its
// question, and the name and description a sound system is saved under.
TEST_F(DocumentsWindow, ANameTypedIsNoLongerThanTheFilesKeep) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(docs().LoadProjectFile(writeUnlockedHall().string()));
    TAcousticProject& p = *main()->AcousticProject();
    const QString longName = QStringLiteral("Stalls left front fill from row A to row K of the hall");
    // The name typed over the field's text; Enter leaves the field.
    const auto typeName = [&longName](QLineEdit* Field, bool Enter) {
        ASSERT_NE(Field, nullptr);
        ASSERT_TRUE(testing::GiveFocus(Field));
        QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Field, longName);
        if (Enter) {
            QTest::keyClick(Field, Qt::Key_Return);
        }
    };
    const auto zoneName = [&p] {
        return dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(*p.MappingZones()[0]))->ZoneNameEdit;
    };
    const auto ornamentName = [&p] {
        return dynamic_cast<TOrnamentFr*>(PanelOf<IObjectPanel>(*p.Ornaments()[0]))->ZoneNameEdit;
    };
    const auto layerName = [this] { return main()->LayerListWidget()->TopFrame()->LayerNameLabel; };
    typeName(zoneName(), true);
    typeName(ornamentName(), true);
    clickMainMenu(QStringLiteral("&Layers"), {command("NewLayerAction")->text()});
    whenShownModally<QInputDialog>([&typeName](QInputDialog& ask) {
        typeName(ask.findChild<QLineEdit*>(), true); // Enter answers OK
    });
    clickMainMenu(QStringLiteral("&Layers"), {command("MainMenuChangeLayerName")->text()});

    const QStringList shown = {zoneName()->text(), ornamentName()->text(), layerName()->text()};
    EXPECT_EQ(shown, (QStringList{longName.left(40), longName.left(40), longName.left(22)}));
    const fs::path saved = root / "Names.V3DPrj";
    ASSERT_TRUE(docs().SaveProjectFile(saved.string()));
    ASSERT_TRUE(docs().LoadProjectFile(saved.string()));
    EXPECT_EQ((QStringList{zoneName()->text(), ornamentName()->text(), layerName()->text()}), shown);

    // The info dialog of "Save Sound System", cancelled once typed into.
    clickMainMenu(QStringLiteral("&Edit"), {command("SelectAllAction")->text()});
    boxes.answers = {TModalResult::mrNo}; // no picture
    QStringList typed;
    whenShownModally<TQZInputQueryForm>([&](TQZInputQueryForm& w) {
        typeName(w.Edit1, false);
        ASSERT_TRUE(testing::GiveFocus(w.Edit2));
        QTest::keyClicks(w.Edit2, longName + longName);
        typed = {w.Edit1->text(), w.Edit2->text()};
        QTest::mouseClick(w.Button2, Qt::LeftButton);
    });
    clickMainMenu(QStringLiteral("&File"), {command("SaveSoundSystemAction")->text()});
    EXPECT_EQ(typed, (QStringList{longName.left(22), (longName + longName).left(100)}));
}

// A name holds only characters the files keep (Windows-1252): one they cannot hold shows, as it is
// typed or pasted, as the '?' the file will hold, so a field shows what a save and an open give back:
// a zone's name in its panel, a layer's in its question, the project's name and description in the
// preferences, the name a sound system is saved under.
TEST_F(DocumentsWindow, ANameShowsTheCharactersTheFilesKeep) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(docs().LoadProjectFile(writeUnlockedHall().string()));
    TAcousticProject& p = *main()->AcousticProject();
    // Omega and the note are not in Windows-1252; the dash, the u with its dots and the euro sign are.
    const QString typed = QString::fromUtf8("Hall \u03A9 \u2013 \u00FC \u20AC");
    const QString pasted = QString::fromUtf8("Pit \U0001F3B5 \u03A9");
    const QString typedShown = QString::fromUtf8("Hall ? \u2013 \u00FC \u20AC");
    const QString pastedShown = QString::fromUtf8("Pit ? ?");
    QApplication::clipboard()->setText(pasted);
    // The name typed over the field's text, the clipboard pasted after it.
    const auto typeName = [&typed](QWidget* Field) {
        ASSERT_NE(Field, nullptr);
        ASSERT_TRUE(testing::GiveFocus(Field));
        QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed) {
            QTest::sendKeyEvent(QTest::Click, Field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
    };
    const auto zoneName = [&p] {
        return dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(*p.MappingZones()[0]))->ZoneNameEdit;
    };
    const auto layerName = [this] { return main()->LayerListWidget()->TopFrame()->LayerNameLabel; };
    typeName(zoneName());
    QTest::keyClick(zoneName(), Qt::Key_Return);
    EXPECT_EQ(zoneName()->text(), typedShown + pastedShown);
    clickMainMenu(QStringLiteral("&Layers"), {command("NewLayerAction")->text()});
    QString asked;
    whenShownModally<QInputDialog>([&](QInputDialog& ask) {
        typeName(ask.findChild<QLineEdit*>());
        asked = ask.findChild<QLineEdit*>()->text();
        QTest::keyClick(ask.findChild<QLineEdit*>(), Qt::Key_Return); // Enter answers OK
    });
    clickMainMenu(QStringLiteral("&Layers"), {command("MainMenuChangeLayerName")->text()});
    EXPECT_EQ(asked, typedShown + pastedShown);
    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Project Info")});
    TOptionsForm* form = main()->OptionsForm();
    auto* project = form->findChild<QLineEdit*>(QStringLiteral("InstallNameEdit"));
    auto* description = form->findChild<QPlainTextEdit*>(QStringLiteral("DescriptionMemo"));
    typeName(project);
    typeName(description);
    EXPECT_EQ(project->text(), typedShown + pastedShown);
    EXPECT_EQ(description->toPlainText(), typedShown + pastedShown);
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main())) << "the preferences left";

    const QStringList shown = {zoneName()->text(), layerName()->text(), project->text(),
                               description->toPlainText()};
    const fs::path saved = root / "Characters.V3DPrj";
    ASSERT_TRUE(docs().SaveProjectFile(saved.string()));
    boxes.answers = {TModalResult::mrNo};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    ASSERT_TRUE(docs().LoadProjectFile(saved.string()));
    EXPECT_EQ(
        (QStringList{zoneName()->text(), layerName()->text(), project->text(), description->toPlainText()}),
        shown);

    // The sound system's name and description, shown as its file keeps them.
    clickMainMenu(QStringLiteral("&Edit"), {command("SelectAllAction")->text()});
    boxes.answers = {TModalResult::mrNo}; // no picture
    QStringList system;
    whenShownModally<TQZInputQueryForm>([&](TQZInputQueryForm& w) {
        typeName(w.Edit1);
        typeName(w.Edit2);
        system = {w.Edit1->text(), w.Edit2->text()};
        QTest::mouseClick(w.Button2, Qt::LeftButton);
    });
    clickMainMenu(QStringLiteral("&File"), {command("SaveSoundSystemAction")->text()});
    EXPECT_EQ(system, (QStringList{typedShown + pastedShown, typedShown + pastedShown}));
}

} // namespace
} // namespace vendrel
