// Every command that would leave the open project (a new one, an open of any kind, a dropped project, an
// import into the library) asks its questions with the detached response window and the process editor
// still open; cancelled, it leaves them open as they were. Only a project actually left closes them.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/viewport_panel.h"
#include "panels/dsp_process_panel.h"
#include "platform/core/file_dialog.h"
#include "window_fixture.h"

namespace vendrel::cancelled_open_test {

namespace fs = std::filesystem;

class CancelledOpen : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    }

    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TDSPProcessForm* processEditor() const {
        return main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm"));
    }
    TDetachedWindow* responses() const { return main()->ResponseWindow(); }
    // Also called from inside a message box's hook, so it only reads visibility and changes
    // nothing.
    bool bothOpen() const { return processEditor()->isVisible() && responses()->isVisible(); }

    // The every-kind project (without its zone picture) in the test's folder.
    fs::path writeProject(const char* Name) const {
        rProjectFile r = testing::EveryKind();
        r.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
        const fs::path file = root / Name;
        SaveProjectRecord(file, r);
        return file;
    }

    // The process editor opened from the first process's number, and the response page detached.
    void openSecondaryWindows() {
        // A window that is already up is left alone, so this can run before each case, whatever
        // the case before it left open.
        if (!processEditor()->isVisible()) {
            QTabWidget* pages = main()->MainTabControl();
            QTabBar* bar = pages->tabBar();
            // The tab is looked up by its page, so a change in the tab order does not break the
            // click.
            const int dsp = pages->indexOf(main()->findChild<QWidget*>(QStringLiteral("DSPTabItem")));
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(dsp).center());
            // The row is the view attached to the first process; it must exist before its number
            // label can be clicked.
            auto* row = project().DSPProcessList()[0]->GraphicalInterface().ViewAs<TDSPFr>();
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(processEditor(), testing::WaitMs(5000)));
        }
        if (!responses()->isVisible()) {
            // The button is searched for inside the response frame, because the name ExpandPath
            // alone does not tell which page it detaches.
            auto* expand = main()
                               ->findChild<QWidget*>(QStringLiteral("MicResponseFrame"))
                               ->findChild<QToolButton*>(QStringLiteral("ExpandPath"));
            ASSERT_NE(expand, nullptr);
            QTest::mouseClick(expand, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(responses(), testing::WaitMs(5000)));
        }
        ASSERT_TRUE(bothOpen());
        // The windows just opened may have taken the activation; the command under test must start
        // from the main window.
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    }

    // Declared before the service that holds its address: members are destroyed in reverse order,
    // so the service goes first.
    RecordingFileDialog dialogs;
    TScopedFileDialogService dialogService{&dialogs};
};

// One command with the answers it is fed. The lengths of Answers and Chosen are also the expected
// numbers of questions and file dialogs, so a missing or an extra one fails the case.
struct OpenCase {
    const char* Name;
    std::vector<TModalResult> Answers;              // the questions asked, in order
    // An empty optional stands for a file dialog closed without a choice.
    std::vector<std::optional<std::string>> Chosen; // the file dialogs shown, in order
    std::function<void()> Command;
    bool LeavesTheProject; // the project was left: the windows go with it
};

TEST_F(CancelledOpen, ACommandCancelledBeforeItLeavesTheProjectLeavesTheWindowsAsTheyWere) {
    ASSERT_TRUE(start());
    const fs::path hall = writeProject("Hall.V3DPrj");
    const fs::path other = writeProject("Other.V3DPrj");
    const fs::path picture = root / "Wall.png";
    // A real, readable PNG, so that the drop is handled as a picture.
    QImage wall(4, 4, QImage::Format_RGB32);
    wall.fill(qRgb(10, 200, 10));
    ASSERT_TRUE(wall.save(QString::fromStdString(picture.string()), "PNG"));
    const auto file = [this](const char* Item) {
        clickMainMenu(QStringLiteral("&File"), {QString::fromLatin1(Item)});
    };
    // The commands capture the paths and the file helper by reference, so those locals must
    // outlive this list.
    const std::vector<OpenCase> cases = {
        {"File > New Project, Cancel", {TModalResult::mrCancel}, {}, [&] { file("New Project"); }, false},
        {"File > Open Project, Cancel", {TModalResult::mrCancel}, {}, [&] { file("Open Project"); }, false},
        {"File > Open Template, Cancel", {TModalResult::mrCancel}, {}, [&] { file("Open Template"); }, false},
        {"File > Open Recent, Cancel",
         {TModalResult::mrCancel},
         {},
         [&] {
             clickMainMenu(QStringLiteral("&File"),
                           {QStringLiteral("Open Recent"), QString::fromStdString(hall.string())});
         },
         false},
        {"a project dropped on the view, Cancel",
         {TModalResult::mrCancel},
         {},
         [&] { dropOnTheView({other}); },
         false},
        {"File > Import To Library, Cancel",
         {TModalResult::mrCancel},
         {},
         [&] { file("Import To Library"); },
         false},
        {"a picture dropped on the view, OK, then Cancel",
         {TModalResult::mrOk, TModalResult::mrCancel},
         {},
         [&] { dropOnTheView({picture}); },
         false},
        {"File > Open Project, No, then no file chosen",
         {TModalResult::mrNo},
         {std::nullopt},
         [&] { file("Open Project"); },
         false},
        {"File > Open Recent, No: the project is left",
         {TModalResult::mrNo},
         {},
         [&] {
             clickMainMenu(QStringLiteral("&File"),
                           {QStringLiteral("Open Recent"), QString::fromStdString(hall.string())});
         },
         true},
    };
    // Visibility is sampled while each box is up. Checking only after the command would miss a
    // window that was closed early and opened again.
    std::vector<bool> openWhileAsked;
    boxes.whileShown = [&](QMessageBox&) { openWhileAsked.push_back(bothOpen()); };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a freshly loaded project, so no edit or open project carries over
        // from the case before.
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(hall.string()));
        // The edit marks the project as modified, which is the state that the last checks of a
        // cancelled case expect to find unchanged.
        editProject();
        // A failed ASSERT in a helper returns only from that helper; this wrapper stops the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(openSecondaryWindows());
        // Cleared after the setup, so that only the questions and dialogs of the command itself
        // are counted.
        boxes.shown.clear();
        boxes.answers = c.Answers;
        dialogs.requests.clear();
        dialogs.answers = c.Chosen;
        openWhileAsked.clear();
        ASSERT_NO_FATAL_FAILURE(c.Command());
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown.size(), c.Answers.size());
        EXPECT_EQ(dialogs.requests.size(), c.Chosen.size());
        // One true is expected per question: the dropped picture, answered OK and then Cancel,
        // must give {true, true}.
        EXPECT_EQ(openWhileAsked, std::vector<bool>(c.Answers.size(), true))
            << "a window closed before the question was answered";
        if (c.LeavesTheProject) {
            // The closing may need further events, so each window gets up to 5000 ms to disappear.
            EXPECT_TRUE(testing::ProcessEventsUntil([this] { return !processEditor()->isVisible(); }, 5000));
            EXPECT_TRUE(testing::ProcessEventsUntil([this] { return !responses()->isVisible(); }, 5000));
            // The project opened in its place carries no edit, which shows that the edited one was
            // really left.
            EXPECT_FALSE(project().IsProjectModified());
        } else {
            EXPECT_TRUE(processEditor()->isVisible()) << "the process editor closed";
            EXPECT_TRUE(responses()->isVisible()) << "the response window went back into its tab";
            // The edit is still there, so the project was neither saved nor reloaded behind the
            // cancelled command.
            EXPECT_TRUE(project().IsProjectModified());
            EXPECT_EQ(project().NCabArrays(), 1);
        }
    }
}

} // namespace vendrel::cancelled_open_test
