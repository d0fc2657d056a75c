// The end of the program by its session: SIGTERM, SIGHUP or SIGINT save a modified project as its
// backup and end the program; with nothing modified no backup is written; the settings are written as a
// closing writes them; a second signal during the save ends the program at once without a half-written
// file.

#include <QApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/project.h"
#include "app/crash_log.h"
#include "app/options_form.h"
#include "app/session_end.h"
#include "editor/base/main_pages.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/zone_kind.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "files/project_file.h"
#include "files/scene_records.h"
#include "panels/array_wizard_dialog.h"
#include "panels/dsp_process_panel.h"
#include "platform/core/atomic_file.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/qt_dispatcher.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_box.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

std::string sessionTextOf(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t sessionCountOf(const std::string& Text, const std::string& Part) {
    size_t n = 0;
    for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) {
        ++n;
    }
    return n;
}

// Every file under Folder with its bytes and time of change, but Qt's own caches.
std::map<fs::path, std::pair<std::string, fs::file_time_type>> sessionFilesUnder(const fs::path& Folder) {
    std::map<fs::path, std::pair<std::string, fs::file_time_type>> files;
    for (auto e = fs::recursive_directory_iterator(Folder); e != fs::recursive_directory_iterator(); ++e) {
        if (e->path().filename() == ".cache") {
            e.disable_recursion_pending();
        } else if (e->is_regular_file()) {
            files[e->path()] = {sessionTextOf(e->path()), e->last_write_time()};
        }
    }
    return files;
}

// Gives SIGINT and SIGHUP their default handling for the test's span, as a program started from a
// terminal has them (a test run in the background starts with them ignored).
struct SessionSignalsAtDefault {
    SessionSignalsAtDefault() {
        for (int i = 0; i < 2; ++i) {
            struct sigaction action {};
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            sigaction(kSignals[i], &action, &was[i]);
        }
    }
    ~SessionSignalsAtDefault() {
        for (int i = 0; i < 2; ++i) {
            sigaction(kSignals[i], &was[i], nullptr);
        }
    }
    static constexpr int kSignals[2] = {SIGINT, SIGHUP};
    struct sigaction was[2];
};

class SessionEndWindow : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    }
    TDocuments& docs() const { return *main()->Documents(); }
    fs::path projects() const { return root / "home" / "Documents" / "Vendrel Projects"; }
    QString status() const { return main()->StatusLabel()->text(); }
    // Ends the session as a SIGTERM does (awaiting the program's end) or as an uncaught exception does.
    void endBySignalOrCrash(bool Signal) {
        if (Signal) {
            int endedWith = -1;
            program->SessionEnd().End = [&endedWith](int Code) { endedWith = Code; };
            ASSERT_EQ(kill(getpid(), SIGTERM), 0);
            ASSERT_TRUE(testing::ProcessEventsUntil([&endedWith] { return endedWith != -1; }, 10000));
        } else {
            program->CrashHandler().Terminate = [] {};
            program->CrashHandler().ManejadorGlobalExcepciones(
                "", std::make_exception_ptr(std::runtime_error("boom")));
        }
    }
    // The every-kind project written as File, without its zone's picture file.
    static void writeHall(const fs::path& File) {
        rProjectFile hall = testing::EveryKind();
        hall.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
        fs::create_directories(File.parent_path());
        SaveProjectRecord(File, hall);
    }
};

// A modified project, open from its file or never saved, is saved as its backup when a signal or the
// desktop session's end ends the program: the backup holds the project as it is, the project keeps its
// name and its modified mark, dump.log gets one line naming the cause, and the program ends (with 128 +
// the signal). The next start names the backup in the status line, once; the backup opens.
TEST_F(SessionEndWindow, ASignalSavesTheModifiedProjectAsItsBackupAndTheNextStartNamesIt) {
    const SessionSignalsAtDefault defaults;
    const struct {
        int signal; // 0: the desktop session's end
        bool neverSaved;
        const char* backup;
    } cases[] = {
        {SIGTERM, false, "Hall Backup.V3DPrj"},
        {SIGHUP, true, "NewProject Backup.V3DPrj"},
        {SIGINT, false, "Hall Backup.V3DPrj"},
        {0, true, "NewProject Backup.V3DPrj"},
    };
    // Each start is the next start of the end before it: it names that end's backup, which opens.
    std::string named;
    fs::path backupBefore;
    std::string installationBefore;
    const auto nextStart = [&] {
        ASSERT_TRUE(start());
        if (named.empty()) {
            EXPECT_EQ(status().toStdString().find("saved as"), std::string::npos) << status().toStdString();
            return;
        }
        EXPECT_EQ(status().toStdString(), named);
        ASSERT_TRUE(docs().LoadProjectFile(backupBefore.string()));
        EXPECT_EQ(main()->AcousticProject()->InstallationName(), installationBefore);
        fs::remove(backupBefore);
    };
    const fs::path hallFile = projects() / "Hall.V3DPrj";
    for (const auto& c : cases) {
        const std::string cause =
            c.signal != 0 ? TSessionEnd::CauseOf(c.signal) : TSessionEnd::kDesktopSessionCause;
        SCOPED_TRACE(cause);
        fs::remove(appData() / kDumpLogName);
        ASSERT_NO_FATAL_FAILURE(nextStart());
        writeHall(hallFile);
        ASSERT_TRUE(docs().LoadProjectFile(hallFile.string()));
        if (c.neverSaved) {
            docs().ActiveProjectFileName = docs().Info().DefaultProjectFileName();
        }
        TAcousticProject& project = *main()->AcousticProject();
        project.SetInstallationName("Changed: " + cause.substr(0, 12));
        project.SetIsProjectModified(true);
        const std::string name = docs().ActiveProjectFileName;
        const fs::path backup = projects() / c.backup;
        std::unique_ptr<TTextureCopies> copies;
        const rProjectFile expected = docs().BuildProjectRecord(backup.string(), copies);

        int endedWith = -1;
        program->SessionEnd().End = [&endedWith](int Code) { endedWith = Code; };
        if (c.signal != 0) {
            ASSERT_EQ(kill(getpid(), c.signal), 0);
        } else {
            program->SessionEnd().CommitData();
        }
        QTRY_VERIFY(endedWith != -1);
        EXPECT_EQ(endedWith, c.signal != 0 ? 128 + c.signal : 0);
        // The backup is the file a save of the project writes.
        EXPECT_EQ(ReadWholeFile(backup), WriteProjectFile(expected));
        EXPECT_EQ(docs().ActiveProjectFileName, name);
        EXPECT_TRUE(project.IsProjectModified());
        const std::string log = sessionTextOf(appData() / kDumpLogName);
        EXPECT_EQ(sessionCountOf(log, "\r\n"), 2u) << log; // one line and the empty line after it
        EXPECT_NE(log.find(" Ended by " + cause + ": the modified project "), std::string::npos) << log;
        EXPECT_NE(log.find(" was saved as " + backup.string() + "\r\n"), std::string::npos) << log;
        named = "Modified project saved as " + backup.filename().string();
        backupBefore = backup;
        installationBefore = project.InstallationName();
        program.reset();
    }
    ASSERT_NO_FATAL_FAILURE(nextStart());
    // Named once: the start after does not name it again.
    program.reset();
    named.clear();
    ASSERT_NO_FATAL_FAILURE(nextStart());
}

// Each end of a session with Hall modified leaves a backup of its own: the second end keeps the first
// backup as it was and takes the next free name, the start after names the newest, and a crash then
// takes the name after both.
TEST_F(SessionEndWindow, ALaterBackupNeverReplacesAnEarlierOne) {
    const SessionSignalsAtDefault defaults;
    const fs::path hallFile = projects() / "Hall.V3DPrj";
    writeHall(hallFile);
    const auto openModified = [&](const std::string& Installation) {
        ASSERT_TRUE(docs().LoadProjectFile(hallFile.string()));
        main()->AcousticProject()->SetInstallationName(Installation);
        main()->AcousticProject()->SetIsProjectModified(true);
    };
    const fs::path backups[] = {projects() / "Hall Backup.V3DPrj", projects() / "Hall Backup 2.V3DPrj",
                                projects() / "Hall Backup 3.V3DPrj"};
    std::vector<uint8_t> first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(start());
        ASSERT_NO_FATAL_FAILURE(openModified("Round " + std::to_string(round)));
        int endedWith = -1;
        program->SessionEnd().End = [&endedWith](int Code) { endedWith = Code; };
        ASSERT_EQ(kill(getpid(), SIGTERM), 0);
        QTRY_VERIFY(endedWith != -1);
        program.reset();
        ASSERT_TRUE(fs::exists(backups[round]));
        if (round == 0) {
            first = ReadWholeFile(backups[0]);
        }
    }
    EXPECT_EQ(ReadWholeFile(backups[0]), first);
    EXPECT_FALSE(fs::exists(backups[2]));

    ASSERT_TRUE(start());
    // The notice reads whole in the window of the first start's size, 1000 x 700: the backup's name in
    // the status line, the cause and the backup's whole path in the line's tooltip.
    main()->resize(1000, 700);
    QTRY_COMPARE(main()->width(), 1000);
    QCoreApplication::processEvents();
    QLabel* line = main()->StatusLabel();
    EXPECT_EQ(status().toStdString(), "Modified project saved as Hall Backup 2.V3DPrj");
    EXPECT_LE(line->fontMetrics().horizontalAdvance(status()), line->contentsRect().width());
    QHelpEvent hover(QEvent::ToolTip, line->rect().center(), line->mapToGlobal(line->rect().center()));
    QCoreApplication::sendEvent(line, &hover);
    EXPECT_EQ(QToolTip::text().toStdString(), "Ended by " + TSessionEnd::CauseOf(SIGTERM) +
                                                  ": the modified project was saved as " +
                                                  backups[1].string());
    QToolTip::hideText();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(docs().LoadProjectFile(backups[round].string()));
        EXPECT_EQ(main()->AcousticProject()->InstallationName(), "Round " + std::to_string(round));
    }
    ASSERT_NO_FATAL_FAILURE(openModified("Crashed"));
    program->CrashHandler().Terminate = [] {};
    boxes.shown.clear();
    program->CrashHandler().ManejadorGlobalExcepciones("",
                                                       std::make_exception_ptr(std::runtime_error("boom")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(backups[2].string()), std::string::npos) << boxes.shown[0].text;
    EXPECT_EQ(ReadWholeFile(backups[0]), first);
    ASSERT_TRUE(docs().LoadProjectFile(backups[2].string()));
    EXPECT_EQ(main()->AcousticProject()->InstallationName(), "Crashed");
}

// The end of the session, or an error that reaches the window, while a paste holds its copies at their
// sources' places (drawn under the pointer): the backup holds the project as it was before the paste,
// every object once, never a copy inside its source.
TEST_F(SessionEndWindow, ABackupDuringAPasteHoldsNoCopyInsideItsSource) {
    const SessionSignalsAtDefault defaults;
    const fs::path hallFile = projects() / "Hall.V3DPrj";
    writeHall(hallFile);
    const struct {
        const char* Name;
        bool Signal; // else an error reaching the window
        const char* Backup;
    } cases[] = {{"SIGTERM", true, "Hall Backup.V3DPrj"},
                 {"an error reaching the window", false, "Hall Backup 2.V3DPrj"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(start());
        ASSERT_TRUE(docs().LoadProjectFile(hallFile.string()));
        TAcousticProject& project = *main()->AcousticProject();
        const auto objects = [&project] {
            return std::vector<int>{project.NCabinets(),     project.NMappingZones(), project.NOrnaments(),
                                    project.NMics(),         project.NCabArrays(),    project.NClusters(),
                                    project.NBeamSteerings()};
        };
        const std::vector<int> before = objects();
        QWidget* view = main()->ViewportPanel()->GLView();
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        const QPoint to(view->width() / 2 + 40, view->height() / 2 + 30);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(main()->Editor()->State.IsPasting);
        ASSERT_NE(objects(), before);
        project.SetPRJDescription("Edited while the copies are placed");

        const fs::path backup = projects() / c.Backup;
        ASSERT_NO_FATAL_FAILURE(endBySignalOrCrash(c.Signal));
        program.reset();
        rProjectFile saved;
        ASSERT_EQ(ReadProjectFile(ReadWholeFile(backup), "Vendrel", saved), TProjectOpen::Opened);
        EXPECT_EQ((std::vector<int>{
                      static_cast<int>(saved.Cabinets.size()), static_cast<int>(saved.MappingZones.size()),
                      static_cast<int>(saved.Ornaments.size()), static_cast<int>(saved.Measures.size()),
                      static_cast<int>(saved.CabArrays.size()), static_cast<int>(saved.Clusters.size()),
                      static_cast<int>(saved.Beams.size())}),
                  before)
            << "the backup holds the copies";
    }
}

// A backup holds no object a dialog is still making. The session's end (SIGTERM) or an error reaching the
// window, while the array wizard shows the four WA8 of its new array or while the file dialog of a new
// picture zone stands, writes the project with the work done before the dialog opened, without the array
// or the zone; with no work done before, no backup at all. The dialog cancelled afterwards leaves the
// project unmodified.
TEST_F(SessionEndWindow, ABackupHoldsNoObjectADialogIsMaking) {
    const SessionSignalsAtDefault defaults;
    const fs::path hallFile = projects() / "Hall.V3DPrj";
    writeHall(hallFile);
    QtFileDialog realDialogs;
    const TScopedFileDialogService dialogService(&realDialogs);
    const struct {
        const char* what;
        bool wizard; // else a new picture zone's file dialog
        bool signal; // else an error reaching the window
        bool edited; // work done before the dialog opened
    } cases[] = {
        {"the wizard, SIGTERM", true, true, true},
        {"the wizard, an error", true, false, true},
        {"the wizard, SIGTERM, nothing done before", true, true, false},
        {"a picture zone's file dialog, SIGTERM", false, true, true},
        {"a picture zone's file dialog, an error", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path backup = projects() / "Hall Backup.V3DPrj";
        fs::remove(backup);
        ASSERT_TRUE(start());
        realDialogs.SetParent(main());
        ASSERT_TRUE(docs().LoadProjectFile(hallFile.string()));
        TAcousticProject& project = *main()->AcousticProject();
        const int arrays = project.NCabArrays();
        const int zones = project.NMappingZones();
        if (c.edited) {
            editProject();
        }
        // The backup, written while the dialog stands.
        bool written = false;
        const auto endNow = [&] {
            ASSERT_NO_FATAL_FAILURE(endBySignalOrCrash(c.signal));
            written = true;
        };
        if (c.wizard) {
            whenShownModally<TArrayWizardDialog>([&](TArrayWizardDialog& Wizard) {
                Wizard.FlownButton()->click();
                Wizard.SeriesComboBox()->setCurrentIndex(Wizard.SeriesComboBox()->findText("Wide Array"));
                Wizard.NextB0()->click();
                QListWidget* list = Wizard.ArrayListView();
                for (int i = 0; i < list->count(); ++i) {
                    if (list->item(i)->text().section(QLatin1Char('\n'), 0, 0) == QStringLiteral("WA8")) {
                        emit list->itemClicked(list->item(i));
                    }
                }
                ASSERT_EQ(project.CabArrays().back()->NCabinets(), 4);
                endNow();
                Wizard.reject();
            });
            QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("NewArrayB")), Qt::LeftButton);
        } else {
            whenShownModally<QFileDialog>([&](QFileDialog& Files) {
                ASSERT_EQ(project.NMappingZones(), zones + 1);
                endNow();
                Files.reject();
            });
            main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::VenueAndZonesTabItem));
            QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddPictureSurfaceButton")),
                              Qt::LeftButton);
        }
        ASSERT_TRUE(testing::ProcessEventsUntil([&written] { return written; }, 20000));
        QCoreApplication::processEvents();
        EXPECT_EQ(project.NCabArrays(), arrays);
        EXPECT_EQ(project.NMappingZones(), zones);
        EXPECT_EQ(main()->windowTitle().endsWith(QLatin1Char('*')), c.edited);
        program.reset();
        if (!c.edited) {
            EXPECT_FALSE(fs::exists(backup)) << "a backup of nothing modified";
            continue;
        }
        rProjectFile saved;
        ASSERT_EQ(ReadProjectFile(ReadWholeFile(backup), "Vendrel", saved), TProjectOpen::Opened);
        EXPECT_EQ(static_cast<int>(saved.CabArrays.size()), arrays);
        EXPECT_EQ(static_cast<int>(saved.MappingZones.size()), zones);
        EXPECT_EQ(saved.GlobalStaticData.NCabArrays, arrays);
    }
}

// A backup holds no surface still being drawn. Three corners clicked with Draw Surface, the outline not
// closed: the session's end (SIGTERM) or an error reaching the window writes the project with the work
// done before the drawing, without a zone made of the corners; with no work done before, no backup at
// all and no box asking about an outline.
TEST_F(SessionEndWindow, ABackupHoldsNoSurfaceStillBeingDrawn) {
    const SessionSignalsAtDefault defaults;
    const fs::path hallFile = projects() / "Hall.V3DPrj";
    writeHall(hallFile);
    const struct {
        const char* what;
        bool signal; // else an error reaching the window
        bool edited; // work done before the drawing
    } cases[] = {
        {"SIGTERM", true, true},
        {"an error", false, true},
        {"SIGTERM, nothing done before", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path backup = projects() / "Hall Backup.V3DPrj";
        fs::remove(backup);
        ASSERT_TRUE(start());
        ASSERT_TRUE(docs().LoadProjectFile(hallFile.string()));
        TAcousticProject& project = *main()->AcousticProject();
        const int zones = project.NMappingZones();
        if (c.edited) {
            editProject();
        }
        QWidget* view = main()->ViewportPanel()->GLView();
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        // Seen from above, every point of the view lies on the plane the corners are drawn on.
        QTest::keyClick(view, Qt::Key_F3);
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::VenueAndZonesTabItem));
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("DrawSurfaceButton")),
                          Qt::LeftButton);
        const QPoint centre(view->width() / 2, view->height() / 2);
        for (const QPoint& corner :
             {centre + QPoint(-60, -40), centre + QPoint(60, -40), centre + QPoint(0, 50)}) {
            QMouseEvent move(QEvent::MouseMove, corner, view->mapToGlobal(corner), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(view, &move);
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, corner);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(main()->Editor()->Kinds.Get<TZoneKind>()->Drawing.SurfacePoints().size(), 3u);
        ASSERT_EQ(project.NMappingZones(), zones);

        ASSERT_NO_FATAL_FAILURE(endBySignalOrCrash(c.signal));
        QCoreApplication::processEvents();
        EXPECT_EQ(project.NMappingZones(), zones);
        program.reset();
        if (!c.edited) {
            EXPECT_FALSE(fs::exists(backup)) << "a backup of nothing modified";
            continue;
        }
        rProjectFile saved;
        ASSERT_EQ(ReadProjectFile(ReadWholeFile(backup), "Vendrel", saved), TProjectOpen::Opened);
        EXPECT_EQ(static_cast<int>(saved.MappingZones.size()), zones);
    }
}

// Text typed into Options > Project Info, the dialog never left: the caption shows the mark while the
// user types, and the end of the session saves the project with the text as its backup.
TEST_F(SessionEndWindow, TheProjectInformationBeingTypedIsInTheBackup) {
    const SessionSignalsAtDefault defaults;
    ASSERT_TRUE(start());
    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Project Info")});
    TOptionsForm* options = main()->OptionsForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options, testing::WaitMs(5000)));
    const struct {
        const char* field;
        QString typed;
    } fields[] = {{"CoordinatesEdit", QStringLiteral("Plaza Mayor")},
                  {"CreatedEdit", QStringLiteral("Ana")},
                  {"DescriptionMemo", QStringLiteral("Two towers, one balcony.")}};
    for (const auto& f : fields) {
        auto* w = options->findChild<QWidget*>(QString::fromLatin1(f.field));
        ASSERT_NE(w, nullptr) << f.field;
        ASSERT_TRUE(testing::GiveFocus(w)) << f.field;
        QTest::keyClicks(w, f.typed);
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [this] { return main()->windowTitle().endsWith(QLatin1Char('*')); }, 10000))
            << f.field << " typed, no mark";
    }
    ASSERT_TRUE(options->isActiveWindow());

    int endedWith = -1;
    program->SessionEnd().End = [&endedWith](int Code) { endedWith = Code; };
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    QTRY_VERIFY(endedWith != -1);
    program.reset();
    rProjectFile saved;
    ASSERT_EQ(ReadProjectFile(ReadWholeFile(projects() / "NewProject Backup.V3DPrj"), "Vendrel", saved),
              TProjectOpen::Opened);
    EXPECT_EQ(saved.GlobalStaticData.GPSCoordinates, "Plaza Mayor");
    EXPECT_EQ(saved.GlobalStaticData.PRJCreatedBy, "Ana");
    EXPECT_EQ(saved.GlobalStaticData.PRJDescription, "Two towers, one balcony.");
}

// The end of the session ends the program whatever stands in its way, after its backup: the program's
// real box telling of a model missing from the file named on the command line (the start's box, before
// the program's event loop runs), the same box at an open from the menus, New's save question, a file
// dialog, the preferences and the process editor open, a render under way. The program's run returns
// 128 + the signal, and dump.log names it.
TEST_F(SessionEndWindow, ASignalEndsTheProgramWhateverBoxDialogOrWorkIsUnderWay) {
    const SessionSignalsAtDefault defaults;
    const fs::path hallFile = projects() / "Hall.V3DPrj";
    writeHall(hallFile);
    const fs::path frame = appData() / "Riggings" / "LA10-Frame.rigging";
    const fs::path frameAside = root / "LA10-Frame.rigging";
    const std::string missingFrame = "Rigging Frame \"LA10-Frame\" was not found in Library";
    // Every box is the program's own, and nobody answers it.
    QtMessageBox realBoxes;
    const TScopedMessageBoxService unanswered(&realBoxes);
    QtFileDialog realDialogs;
    RecordingFileDialog recorded;
    const auto boxSays = [](const std::string& Text) {
        return [Text] {
            const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr && box->isVisible() && box->text().toStdString() == Text;
        };
    };
    const auto clickMenu = [this](const char* Menu, const char* Item) {
        clickMainMenu(QString::fromLatin1(Menu), {QString::fromLatin1(Item)});
    };
    const struct {
        const char* what;
        int signal;
        bool frameMissing;
        bool commandLine; // the hall named on the command line
        IFileDialog* dialogs;
        std::function<void()> act; // in the event loop, after the start
        std::function<bool()> ready;
        const char* backup;
    } cases[] = {
        {"the start's box about the file named on the command line",
         SIGTERM,
         true,
         true,
         &recorded,
         {},
         boxSays(missingFrame),
         "Hall Backup.V3DPrj"},
        {"the box of an open from the menus", SIGHUP, true, false, &recorded,
         [&] {
             recorded.answers = {hallFile.string()};
             clickMenu("&File", "Open Project");
         },
         boxSays(missingFrame), "Hall Backup.V3DPrj"},
        {"New's save question", SIGINT, false, false, &recorded,
         [&] {
             editProject();
             clickMenu("&File", "New Project");
         },
         boxSays("Do you want to Save the current project?"), "NewProject Backup.V3DPrj"},
        {"a file dialog", SIGTERM, false, false, &realDialogs,
         [&] {
             editProject();
             clickMenu("&File", "Save as");
         },
         [] {
             const QWidget* dialog = QApplication::activeModalWidget();
             return dialog != nullptr && dialog->isVisible() && dialog->inherits("QFileDialog");
         },
         "NewProject Backup.V3DPrj"},
        {"the preferences and the process editor open", SIGHUP, false, false, &recorded,
         [&] {
             main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::DSPTabItem));
             QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddProcessB")),
                               Qt::LeftButton);
             TGenericDSPProcess& process = *main()->AcousticProject()->DSPProcessList().at(0);
             QTest::mouseClick(process.GraphicalInterface().ViewAs<TDSPFr>()->NProcessLabel, Qt::LeftButton);
             clickMenu("&Options", "Preferences");
         },
         [this] {
             const auto* editor = main()->findChild<QWidget*>(QStringLiteral("DSPProcessForm"));
             return editor != nullptr && editor->isVisible() && main()->OptionsForm()->isVisible();
         },
         "NewProject Backup.V3DPrj"},
        {"a render under way", SIGINT, false, true, &recorded,
         [this] {
             // The finest maps: the render lasts.
             clickMainMenu(QStringLiteral("&Options"),
                           {QStringLiteral("Render Resolution"), QStringLiteral("Highest")});
             QTest::mouseClick(main()->MapBar()->RenderB(), Qt::LeftButton);
         },
         [this] { return main()->MapBar()->RenderingIndicator()->isVisible(); }, "Hall Backup.V3DPrj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& f : {appData() / kDumpLogName, projects() / "Hall Backup.V3DPrj",
                                  projects() / "NewProject Backup.V3DPrj"}) {
            fs::remove(f);
        }
        if (c.frameMissing && fs::exists(frame)) {
            fs::rename(frame, frameAside);
        } else if (!c.frameMissing && fs::exists(frameAside)) {
            fs::rename(frameAside, frame);
        }
        const TScopedFileDialogService dialogService(c.dialogs);
        TStartOptions options;
        options.ProgramFolder = VENDREL_PROGRAM_DIR;
        options.QtMessageBoxes = false;
        if (c.commandLine) {
            options.Arguments = {hallFile.string()};
        }
        program = std::make_unique<TProgram>(options);
        ASSERT_TRUE(program->Create());
        realBoxes.SetParent(main());
        realDialogs.SetParent(main());
        // The signal once what the case waits for stands; the run is given up if the program goes on.
        QTimer signal;
        signal.setInterval(5);
        QObject::connect(&signal, &QTimer::timeout, [&] {
            if (c.ready()) {
                signal.stop();
                kill(getpid(), c.signal);
            }
        });
        signal.start();
        // The act once the program waits for the user: its window shown and active, no box up, no
        // handler processing messages (the start's own run them).
        QTimer act;
        act.setInterval(5);
        QObject::connect(&act, &QTimer::timeout, [&] {
            if (main()->isVisible() && main()->isActiveWindow() &&
                QApplication::activeModalWidget() == nullptr && !QtDispatcher::Processing()) {
                act.stop();
                c.act();
            }
        });
        if (c.act) {
            act.start();
        }
        QTimer givenUp;
        givenUp.setSingleShot(true);
        QObject::connect(&givenUp, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        givenUp.start(testing::WaitMs(30000));
        const int ended = program->Run();
        givenUp.stop();
        signal.stop();
        act.stop();
        EXPECT_EQ(ended, 128 + c.signal) << "the program went on";
        const std::string log = sessionTextOf(appData() / kDumpLogName);
        EXPECT_TRUE(fs::exists(projects() / c.backup));
        EXPECT_NE(log.find(" Ended by " + TSessionEnd::CauseOf(c.signal) + ": the modified project "),
                  std::string::npos)
            << log;
        program.reset();
    }
}

// The program itself, ended by SIGTERM with nothing modified, writes nothing (no backup, no log line;
// the settings, as the closing writes them, are what the file holds already) and ends with 128 + 15.
TEST(SessionEnd, TheProgramEndedWithNothingModifiedWritesNothing) {
    if (getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs an X server";
    }
    const fs::path dir = fs::temp_directory_path() / ("vendrel_session_end_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("APPDATA=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("HOME=" + (dir / "home").string());
    env.push_back("APPDATA=" + dir.string());
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string exe = VENDREL_PROGRAM_DIR "/vendrel";
    char* argv[] = {exe.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    // The settings file is written at the first activation, after the handlers are installed.
    const fs::path settings = dir / "Vendrel" / "Pref.ini";
    int status = 0;
    for (int i = 0; i < 600 && !fs::exists(settings); ++i) {
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program ended before it was up";
        usleep(50000);
    }
    ASSERT_TRUE(fs::exists(settings));
    const auto before = sessionFilesUnder(dir);
    kill(child, SIGTERM);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_EQ(sessionFilesUnder(dir), before);
    fs::remove_all(dir);
}

// A second signal while the backup is being written ends the program at once, by that signal: the
// earlier backup stays whole, and neither a half-written backup nor its temporary file is left.
TEST(SessionEnd, ASecondSignalDuringTheSaveEndsAtOnceWithoutAHalfWrittenFile) {
    // The child is forked: it writes into this process's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct { int first, second; } cases[] = {{SIGTERM, SIGTERM}, {SIGHUP, SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(TSessionEnd::CauseOf(c.first) + ", then " + TSessionEnd::CauseOf(c.second));
        const fs::path dir =
            fs::temp_directory_path() / ("vendrel_session_second_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path backup = dir / "Hall Backup.V3DPrj";
        const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
        WriteFileAtomically(backup, earlier);
        EXPECT_EXIT(
            {
                const SessionSignalsAtDefault defaults;
                // Its first piece is written when the second signal comes.
                struct SignalledFile : IWritableFile {
                    std::unique_ptr<IWritableFile> inner;
                    int signal = 0;
                    void Write(std::span<const uint8_t> Bytes) override {
                        inner->Write(Bytes);
                        kill(getpid(), signal);
                    }
                    void Sync() override { inner->Sync(); }
                    void Close() override { inner->Close(); }
                };
                struct SlowFiles : IFileSystem {
                    int signal = 0;
                    std::unique_ptr<IWritableFile> CreateNew(const fs::path& P) override {
                        auto file = std::make_unique<SignalledFile>();
                        file->inner = LocalFileSystem().CreateNew(P);
                        file->signal = signal;
                        return file;
                    }
                    void Replace(const fs::path& From, const fs::path& To) override {
                        LocalFileSystem().Replace(From, To);
                    }
                    void Remove(const fs::path& P) noexcept override { LocalFileSystem().Remove(P); }
                } slow;
                slow.signal = c.second;
                TSessionEnd end;
                end.Context = [&dir] {
                    TCrashHandler::TContext context;
                    context.AppDataPath = dir.string();
                    context.ActiveProjectFileName = (dir / "Hall.V3DPrj").string();
                    context.DefaultProjectFileName = "NewProject.V3DPrj";
                    context.ProjectFolder = dir.string();
                    context.ProjectFileExt = ".V3DPrj";
                    return context;
                };
                end.IsModified = [] { return true; };
                end.SaveBackup = [](const std::string& Path, IFileSystem& Files) {
                    WriteFileAtomically(Path, std::vector<uint8_t>(200000, 7), Files);
                };
                end.Files = &slow;
                end.End = [](int) { _exit(0); };
                end.InstallSignals();
                kill(getpid(), c.first);
                end.ProcessPending();
                _exit(0);
            },
            ::testing::KilledBySignal(c.second), "");
        std::vector<fs::path> left;
        for (const auto& e : fs::directory_iterator(dir)) {
            left.push_back(e.path());
        }
        EXPECT_EQ(left, std::vector<fs::path>{backup});
        EXPECT_EQ(ReadWholeFile(backup), earlier);
        fs::remove_all(dir);
    }
}

} // namespace
} // namespace vendrel
