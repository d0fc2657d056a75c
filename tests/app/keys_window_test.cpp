// Where the keys go after a box or a dialog closes, under a window manager as on a desktop: the
// preferences stay open beside the main window, and every box steps them back from staying on top
// while it shows (they are hidden and shown again). A window manager focuses each window it maps, so
// a window shown again must not take the keys from the window that had them.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "app/input_query_form.h"
#include "app/options_form.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/picture_reference_window.h"
#include "panels/array_wizard_dialog.h"
#include "panels/dsp_process_panel.h"
#include "panels/mechanical_form.h"
#include "panels/object_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/color_pick_form.h"
#include "platform/qt/dialog_windows.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_box.h"
#include "window_fixture.h"
#include "window_manager.h"

namespace vendrel {
namespace {

// Counts the times the window system makes a window the active one.
class WindowActivations : public QObject {
public:
    explicit WindowActivations(QWidget* Window) : window_(Window) { Window->installEventFilter(this); }
    ~WindowActivations() override {
        if (window_ != nullptr) {
            window_->removeEventFilter(this);
        }
    }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        Count += Event->type() == QEvent::WindowActivate ? 1 : 0;
        return false;
    }

private:
    QPointer<QWidget> window_;
};

class KeysAfterABox : public testing::ProgramWindow {
protected:
    // The program under openbox with the detached response window and the preferences open on
    // "Project Info" beside the main window, their keys at the end of the project's name. Each window
    // takes the keys as it opens.
    bool startWithThePreferences() {
        if (!windowManager.Start()) {
            ADD_FAILURE() << "openbox does not run on the test's X server";
            return false;
        }
        if (!start()) {
            return false;
        }
        openTheResponseWindow();
        clickCommand("ProjectInfoItem");
        EXPECT_TRUE(QTest::qWaitForWindowExposed(prefs(), testing::WaitMs(5000)));
        EXPECT_EQ(keysWindow(), prefs()) << "the preferences opened without the keys";
        QTest::mouseClick(projectName(), Qt::LeftButton);
        QTest::keyClick(projectName(), Qt::Key_End);
        return !::testing::Test::HasFailure();
    }

    void openTheResponseWindow() {
        auto* expand = main()
                           ->findChild<QWidget*>(QStringLiteral("MicResponseFrame"))
                           ->findChild<QToolButton*>(QStringLiteral("ExpandPath"));
        ASSERT_NE(expand, nullptr);
        QTest::mouseClick(expand, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main()->ResponseWindow(), testing::WaitMs(5000)));
        EXPECT_EQ(keysWindow(), main()->ResponseWindow()) << "the response window opened without the keys";
    }

    TOptionsForm* prefs() const { return main()->OptionsForm(); }
    QLineEdit* projectName() const {
        return prefs()->findChild<QLineEdit*>(QStringLiteral("InstallNameEdit"));
    }
    QToolButton* magnetic() const {
        return main()->findChild<QToolButton*>(QStringLiteral("MagneticObjectsB"));
    }

    // The program's window that the X server sends the keys to, once the window manager has done
    // what it was asked.
    QWidget* keysWindow() {
        EXPECT_TRUE(windowManager.Settle()) << "the window manager did not settle";
        const QWindow* w = QGuiApplication::focusWindow();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (w != nullptr && top->windowHandle() == w) {
                return top;
            }
        }
        return nullptr;
    }

    // A click on Window: the window manager gives it the keys.
    void giveTheKeysTo(QWidget* Window) {
        ASSERT_TRUE(testing::ActivateAsAClickDoes(Window));
        ASSERT_EQ(keysWindow(), Window);
    }

    // The key M where the window system sends it: in the main window it switches Magnetic, in a
    // field it types the letter.
    void typeM() {
        ASSERT_TRUE(windowManager.Settle());
        QWindow* w = QGuiApplication::focusWindow();
        ASSERT_NE(w, nullptr) << "no window of the program has the keys";
        QTest::keyClick(w, Qt::Key_M);
        QCoreApplication::processEvents();
    }

    // Chooses the main window's menu command of the action named Name by clicks.
    void clickCommand(const char* Name) {
        auto* action = main()->findChild<QAction*>(QString::fromLatin1(Name));
        ASSERT_NE(action, nullptr) << Name;
        for (QAction* title : main()->menuBar()->actions()) {
            if (title->menu() != nullptr && title->menu()->actions().contains(action)) {
                clickMainMenu(title->text(), {action->text()});
                return;
            }
        }
        FAIL() << Name << " is in no menu";
    }

    testing::TWindowManager windowManager;
};

// The main window has the keys, the preferences and the response window are open beside it: after
// Ctrl+N's question, Save As, the array wizard of an add and the About window, the next key is the
// main window's, and the preferences never took the keys on the way. A box the preferences open gives
// the keys back to them. A window shown again by the boxes takes the keys when the user opens it.
TEST_F(KeysAfterABox, TheKeysGoBackToTheWindowThatHadThemWhenABoxCloses) {
    installSamples({"Cabinets", "Riggings"}, "W");
    ASSERT_TRUE(startWithThePreferences());
    QtMessageBox questions(main());
    const TScopedMessageBoxService questionService(&questions);
    QtFileDialog files(main());
    const TScopedFileDialogService fileService(&files);

    struct Case {
        const char* Box;
        std::function<void()> ShowAndClose;
    };
    const std::vector<Case> cases = {
        {"Save As cancelled",
         [this] {
             bool shown = false;
             whenShownModally<QFileDialog>([&shown](QFileDialog& dialog) {
                 shown = true;
                 auto* buttons = dialog.findChild<QDialogButtonBox*>();
                 ASSERT_NE(buttons, nullptr);
                 QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
             });
             clickCommand("SaveAsAction");
             EXPECT_TRUE(shown);
         }},
        {"the line array wizard left by Escape",
         [this] {
             bool shown = false;
             whenShownModally<TArrayWizardDialog>([&shown](TArrayWizardDialog& wizard) {
                 shown = true;
                 QTest::keyClick(&wizard, Qt::Key_Escape);
             });
             clickCommand("AddLineArrayAction");
             EXPECT_TRUE(shown);
         }},
        {"the About window clicked away",
         [this] {
             clickCommand("AboutItem");
             QWidget* about = program->About();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
             QTest::mouseClick(about, Qt::LeftButton);
             ASSERT_FALSE(about->isVisible());
         }},
        {"the About window left by Escape",
         [this] {
             clickCommand("AboutItem");
             QWidget* about = program->About();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
             ASSERT_EQ(keysWindow(), about) << "the About window opened without the keys";
             QTest::keyClick(about->windowHandle(), Qt::Key_Escape);
             ASSERT_TRUE(testing::ProcessEventsUntil([about] { return !about->isVisible(); }, 5000));
         }},
        {"Ctrl+N's question answered No",
         [this] {
             QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")),
                               Qt::LeftButton);
             ASSERT_TRUE(main()->AcousticProject()->IsProjectModified());
             bool asked = false;
             whenShownModally<QMessageBox>([&asked](QMessageBox& box) {
                 asked = true;
                 QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
             });
             QTest::keyClick(main(), Qt::Key_N, Qt::ControlModifier);
             EXPECT_TRUE(asked);
             EXPECT_EQ(main()->AcousticProject()->NMappingZones(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Box);
        giveTheKeysTo(main());
        const bool wasMagnetic = magnetic()->isChecked();
        const WindowActivations preferences(prefs());
        c.ShowAndClose();
        ASSERT_TRUE(prefs()->isVisible());
        EXPECT_EQ(keysWindow(), main());
        typeM();
        EXPECT_EQ(preferences.Count, 0) << "the preferences, shown again, took the keys on the way";
        EXPECT_EQ(projectName()->text(), QStringLiteral("New Project"));
        EXPECT_NE(magnetic()->isChecked(), wasMagnetic) << "the key never reached the main window";
    }

    // The colour picker of the preferences, left by Escape: the keys are the preferences' again.
    QTabBar* tabs = prefs()->OptionsTabControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(static_cast<int>(TOptionsTab::Preferences)).center());
    giveTheKeysTo(prefs());
    bool picked = false;
    whenShownModally<TColorPickForm>([&picked](TColorPickForm& picker) {
        picked = true;
        QTest::keyClick(&picker, Qt::Key_Escape);
    });
    QTest::mouseClick(prefs()->SceneBackgroundColorB(), Qt::LeftButton);
    EXPECT_TRUE(picked);
    EXPECT_EQ(keysWindow(), prefs());
    const bool wasMagnetic = magnetic()->isChecked();
    typeM();
    EXPECT_EQ(magnetic()->isChecked(), wasMagnetic) << "the preferences' key reached the main window";

    // New Project put the response window back into its tab; opened again, it takes the keys as it did
    // at first.
    ASSERT_FALSE(main()->ResponseWindow()->isVisible());
    openTheResponseWindow();
}

// Every floating window (the preferences, the detached response and distribution windows, the process
// editor), moved and resized by the user through the window manager, stays where it was put and at its
// size through every box and dialog, each of which steps the floating windows back from staying on top
// while it shows: a window shown meanwhile is shown there throughout, a window closed meanwhile opens
// there again. Each window is met both ways, shown and closed.
TEST_F(KeysAfterABox, AWindowTheUserMovedKeepsItsPlaceAndSizeThroughEveryBox) {
    ASSERT_TRUE(startWithThePreferences());
    QtMessageBox questions(main());
    const TScopedMessageBoxService questionService(&questions);
    QtFileDialog files(main());
    const TScopedFileDialogService fileService(&files);
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddProcessB")), Qt::LeftButton);
    ASSERT_EQ(main()->AcousticProject()->NDSPProcess(), 1);
    auto* processRow = main()->AcousticProject()->DSPProcessList()[0]->GraphicalInterface().ViewAs<TDSPFr>();
    ASSERT_NE(processRow, nullptr);
    auto* processForm = main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm"));
    ASSERT_NE(processForm, nullptr);
    auto* distribution = main()->findChild<TDistributionPanel*>(QStringLiteral("DistributionFrame"));
    ASSERT_NE(distribution, nullptr);
    const auto openProcessForm = [processRow] {
        QTest::mouseClick(processRow->NProcessLabel, Qt::LeftButton);
    };
    openProcessForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(processForm, testing::WaitMs(5000)));
    // The editor opens at least as wide as its band rows need: it is given the screen's width, its frame
    // at the screen's left edge (the one place where a window that wide lies on the screen: the window
    // manager keeps a window it widens on the screen), and is moved down.
    std::optional<QMargins> editorFrame;
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] { return (editorFrame = testing::FrameOf(processForm)).has_value(); }, 5000));
    const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    const int screenWide = screenArea.width() - editorFrame->left() - editorFrame->right();

    struct Floating {
        const char* Name;
        QWidget* Window;
        std::function<void()> Open; // as the user opens it
        QRect At;                   // where the user puts it on the 1280 x 1024 screen
    };
    // Clear of where the window manager or the program would place them.
    const std::vector<Floating> windows = {
        {"the preferences", prefs(), [this] { clickCommand("ProjectInfoItem"); },
         QRect(QPoint(345, 141), prefs()->size())},
        {"the response window", main()->ResponseWindow(), [this] { openTheResponseWindow(); },
         QRect(357, 651, 903, 291)},
        {"the process editor", processForm, openProcessForm,
         QRect(screenArea.left() + editorFrame->left(), 221, screenWide, 668)},
        {"the distribution window", main()->DistributionWindow(),
         [distribution] { QTest::mouseClick(distribution->ExpandPath(), Qt::LeftButton); },
         QRect(213, 583, 811, 263)},
    };
    // A window shows where the user put it: shown through the boxes, as it was put (its title bar on
    // the screen); opened again, moved onto the screen as far as its frame ran past an edge (the program
    // opens every window wholly on the screen).
    const auto showsAt = [](QWidget* Window, const QRect& At, bool Opened = true) {
        const auto wanted = [Window, &At, Opened]() -> std::optional<QRect> {
            const std::optional<QMargins> margins = testing::FrameOf(Window);
            if (!margins) {
                return std::nullopt;
            }
            if (!Opened) {
                return At;
            }
            const QRect around = At.marginsAdded(*margins);
            return TDialogWindows::FitInto(around, QGuiApplication::primaryScreen()->availableGeometry(),
                                           around.size())
                .marginsRemoved(*margins);
        };
        const bool there =
            testing::ProcessEventsUntil([&] { return wanted() == testing::ShownOnScreen(Window); }, 5000);
        const QRect shown = testing::ShownOnScreen(Window);
        EXPECT_TRUE(there) << Window->objectName().toStdString() << " shown at " << shown.x() << ","
                           << shown.y() << " " << shown.width() << "x" << shown.height() << ", put at "
                           << At.x() << "," << At.y() << " " << At.width() << "x" << At.height()
                           << ", wanted at " << wanted().value_or(QRect()).x() << ","
                           << wanted().value_or(QRect()).y() << " " << wanted().value_or(QRect()).width()
                           << "x" << wanted().value_or(QRect()).height();
    };

    struct Case {
        const char* Box;
        std::function<void()> ShowAndClose;
    };
    const std::vector<Case> cases = {
        {"Save As cancelled",
         [this] {
             bool shown = false;
             whenShownModally<QFileDialog>([&shown](QFileDialog& dialog) {
                 shown = true;
                 auto* buttons = dialog.findChild<QDialogButtonBox*>();
                 ASSERT_NE(buttons, nullptr);
                 QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
             });
             clickCommand("SaveAsAction");
             EXPECT_TRUE(shown);
         }},
        {"Delete's question answered No",
         [this] {
             QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")),
                               Qt::LeftButton);
             bool asked = false;
             whenShownModally<QMessageBox>([&asked](QMessageBox& box) {
                 asked = true;
                 QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
             });
             giveTheKeysTo(main());
             QTest::keyClick(main(), Qt::Key_Delete);
             EXPECT_TRUE(asked);
             EXPECT_GE(main()->AcousticProject()->NMappingZones(), 1);
         }},
        {"the About window clicked away",
         [this] {
             clickCommand("AboutItem");
             QWidget* about = program->About();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
             QTest::mouseClick(about, Qt::LeftButton);
             ASSERT_FALSE(about->isVisible());
         }},
    };
    // Every other window closed in turn: first the response and the distribution windows, then the
    // preferences and the process editor.
    for (size_t round = 0; round < 2; ++round) {
        for (const Floating& f : windows) {
            SCOPED_TRACE(f.Name);
            if (!f.Window->isVisible()) {
                f.Open();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(f.Window, testing::WaitMs(5000)));
            }
            ASSERT_TRUE(windowManager.Settle());
            if (testing::ShownOnScreen(f.Window) != f.At) {
                ASSERT_TRUE(testing::MoveByTheWindowManager(f.Window, f.At));
            }
        }
        std::vector<const Floating*> closed;
        for (size_t i = 0; i < windows.size(); ++i) {
            if (i % 2 != round) {
                testing::CloseByTheWindowSystem(windows[i].Window);
                const QWidget* w = windows[i].Window;
                ASSERT_TRUE(testing::ProcessEventsUntil([w] { return !w->isVisible(); }, 5000))
                    << windows[i].Name;
                closed.push_back(&windows[i]);
            }
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Box);
            c.ShowAndClose();
            ASSERT_TRUE(windowManager.Settle());
            for (size_t i = 0; i < windows.size(); ++i) {
                SCOPED_TRACE(windows[i].Name);
                const bool open = i % 2 == round;
                ASSERT_EQ(windows[i].Window->isVisible(), open);
                if (open) {
                    showsAt(windows[i].Window, windows[i].At, false);
                }
            }
        }
        // Opened again after the boxes, each closed window shows where it was.
        for (const Floating* f : closed) {
            SCOPED_TRACE(f->Name);
            f->Open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f->Window, testing::WaitMs(5000)));
            ASSERT_TRUE(windowManager.Settle());
            showsAt(f->Window, f->At);
        }
    }

    // The About window leaves the other windows within reach: one the user closes meanwhile stays
    // closed when the About window goes, and opens again where it was.
    const Floating& closedMeanwhile = windows[1];
    ASSERT_TRUE(closedMeanwhile.Window->isVisible());
    clickCommand("AboutItem");
    QWidget* about = program->About();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about, testing::WaitMs(5000)));
    testing::CloseByTheWindowSystem(closedMeanwhile.Window);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !closedMeanwhile.Window->isVisible(); }, 5000));
    QTest::mouseClick(about, Qt::LeftButton);
    ASSERT_FALSE(about->isVisible());
    ASSERT_TRUE(windowManager.Settle());
    EXPECT_FALSE(closedMeanwhile.Window->isVisible()) << "shown again after the About window";
    closedMeanwhile.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(closedMeanwhile.Window, testing::WaitMs(5000)));
    ASSERT_TRUE(windowManager.Settle());
    showsAt(closedMeanwhile.Window, closedMeanwhile.At);
}

// Esc where the keys are closes every window of the program that has a close, as its close does: the
// floating windows, the pickers and the dialogs, each with the keys it takes as it opens (in a field of
// it where it gives one the keys). The main window stays open and the project as it was.
TEST_F(KeysAfterABox, EscClosesEveryWindowThatHasAClose) {
    installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    installSample("SoundSystems/Sample Stage.system");
    ASSERT_TRUE(windowManager.Start());
    ASSERT_TRUE(start());
    const std::filesystem::path every = root / "Every.V3DPrj";
    SaveProjectRecord(every, testing::EveryKind());
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(every.string()));
    TEditor& ed = *main()->Editor();
    TAcousticProject& project = *main()->AcousticProject();
    ed.Locking.UnlockAllAction.Execute();
    ASSERT_FALSE(project.CabArrays().empty());
    ASSERT_FALSE(project.Cabinets().empty());
    ASSERT_FALSE(project.MappingZones().empty());
    ASSERT_GE(project.NDSPProcess(), 1);
    RecordingFileDialog files;
    const TScopedFileDialogService fileService(&files);
    // A picture of the program's own for a zone's "Load".
    const std::string picture = (root / "floor.png").string();
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    }
    const auto selectAlone = [&ed](TObject* Object) {
        ed.Selection.UnSelectAllObjects();
        ed.Kinds.KindOf(Object)->SetSelected(*dynamic_cast<TQzControl3D*>(Object), true);
        ed.Selection.Select(Object);
        ed.Selection.UpdateAllSelection();
        QCoreApplication::processEvents();
    };
    const auto clickButton = [this](const char* Name) {
        auto* button = main()->findChild<QAbstractButton*>(QString::fromLatin1(Name));
        ASSERT_NE(button, nullptr) << Name;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    auto* prefsTabs = prefs()->OptionsTabControl()->tabBar();
    TMappingZone* zone = project.MappingZones()[0].get();

    struct Case {
        const char* Name;
        std::function<QWidget*()> Window;
        std::function<void()> Open;       // as the user opens it (returns once a modal window closes)
        std::function<bool()> Ready = {}; // where the keys are to be when Esc is pressed
    };
    const std::vector<Case> cases = {
        {"the detached response window", [this] { return main()->ResponseWindow(); },
         [this] {
             auto* response = main()->findChild<QWidget*>(QStringLiteral("MicResponseFrame"));
             ASSERT_NE(response, nullptr);
             QTest::mouseClick(response->findChild<QToolButton*>(QStringLiteral("ExpandPath")),
                               Qt::LeftButton);
         }},
        {"the detached distribution window", [this] { return main()->DistributionWindow(); },
         [this] {
             auto* panel = main()->findChild<TDistributionPanel*>(QStringLiteral("DistributionFrame"));
             ASSERT_NE(panel, nullptr);
             QTest::mouseClick(panel->ExpandPath(), Qt::LeftButton);
         }},
        {"the process editor",
         [this] { return main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm")); },
         [&project] {
             auto* row = project.DSPProcessList()[0]->GraphicalInterface().ViewAs<TDSPFr>();
             ASSERT_NE(row, nullptr);
             QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
         }},
        {"the colour picker of the preferences",
         [] { return qobject_cast<TColorPickForm*>(QApplication::activeModalWidget()); },
         [this, prefsTabs] {
             clickCommand("PreferMenuItem");
             ASSERT_TRUE(QTest::qWaitForWindowExposed(prefs(), testing::WaitMs(5000)));
             QTest::mouseClick(prefsTabs, Qt::LeftButton, {},
                               prefsTabs->tabRect(static_cast<int>(TOptionsTab::Preferences)).center());
             giveTheKeysTo(prefs());
             QTest::mouseClick(prefs()->SceneBackgroundColorB(), Qt::LeftButton);
             EXPECT_EQ(keysWindow(), prefs()) << "the keys did not go back to the preferences";
         }},
        // The preferences, left open by the colour picker's case.
        {"the preferences, from the project's name", [this] { return prefs(); },
         [this] {
             clickCommand("ProjectInfoItem");
             ASSERT_TRUE(QTest::qWaitForWindowExposed(prefs(), testing::WaitMs(5000)));
             QTest::mouseClick(projectName(), Qt::LeftButton);
         },
         [this] { return projectName()->hasFocus(); }},
        {"the ornaments' library picker",
         [this] { return main()->findChild<TLibraryPickerWindow*>(QStringLiteral("LibPickerForm")); },
         [&ed, clickButton] {
             ed.PanelSwitching.ShowPage(TMainPage::VenueAndZonesTabItem);
             clickButton("AddOrnamentButton");
         }},
        {"the sound systems' library picker, modal",
         [this] { return main()->findChild<TLibraryPickerWindow*>(QStringLiteral("LibPickerForm")); },
         [this] { clickCommand("OpenLibSoundSystemAction"); }},
        {"the line array wizard",
         [] { return qobject_cast<TArrayWizardDialog*>(QApplication::activeModalWidget()); },
         [this] { clickCommand("AddLineArrayAction"); }},
        {"the mechanical data", [this] { return main()->MechanicalForm(); },
         [this, &project, selectAlone] {
             selectAlone(project.CabArrays()[0].get());
             clickCommand("ShowMechanicalItem");
         }},
        {"the offsets of Move / Rotate",
         [this] { return main()->findChild<TOffsetsWindow*>(QStringLiteral("DuplicationForm")); },
         [this, &project, selectAlone] {
             selectAlone(project.Cabinets()[0].get());
             clickCommand("ApplyOfssetAction");
         }},
        {"the sound system's information",
         [] { return qobject_cast<TQZInputQueryForm*>(QApplication::activeModalWidget()); },
         [this, &project, selectAlone] {
             selectAlone(project.Cabinets()[0].get());
             boxes.answers = {TModalResult::mrNo};
             clickCommand("SaveSoundSystemAction");
         }},
        {"the picture's reference points",
         [] { return qobject_cast<TPictureReferenceWindow*>(QApplication::activeModalWidget()); },
         [&, selectAlone] {
             selectAlone(zone);
             auto* panel = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(*zone));
             ASSERT_NE(panel, nullptr);
             files.answers = {picture};
             QTest::mouseClick(panel->AddPictureButton, Qt::LeftButton);
         }},
        {"the About window", [this] { return program->About(); }, [this] { clickCommand("AboutItem"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        giveTheKeysTo(main());
        const int zones = project.NMappingZones();
        const size_t arrays = project.CabArrays().size();
        // Esc goes where the window system sends the keys once the window shows with them.
        bool pressed = false;
        bool closedByEsc = false;
        QPointer<QWidget> window;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            QWidget* w = c.Window();
            QWindow* keys = QGuiApplication::focusWindow();
            if (w == nullptr || !w->isVisible() || keys == nullptr || keys != w->windowHandle() ||
                (c.Ready && !c.Ready())) {
                return;
            }
            poll.stop();
            window = w;
            pressed = true;
            QTest::keyClick(keys, Qt::Key_Escape);
            closedByEsc = !w->isVisible();
            if (!closedByEsc) {
                // Ends a modal window Esc left open, so that the test goes on.
                w->close();
            }
        });
        poll.start();
        c.Open();
        ASSERT_TRUE(testing::ProcessEventsUntil([&pressed] { return pressed; }, 10000))
            << "the window never showed with the keys";
        EXPECT_TRUE(closedByEsc);
        ASSERT_TRUE(
            testing::ProcessEventsUntil([&window] { return window.isNull() || !window->isVisible(); }, 5000));
        EXPECT_TRUE(main()->isVisible());
        EXPECT_EQ(project.NMappingZones(), zones);
        EXPECT_EQ(project.CabArrays().size(), arrays);
    }
}

} // namespace
} // namespace vendrel
