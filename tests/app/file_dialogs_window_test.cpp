// The program's file dialogs (Qt's own, no desktop's) as a user types into them: a whole path typed
// into the name field and Enter opens, or saves to, what the field shows, whatever the list of
// completions under the field shows and whatever the dialog's list of files holds selected.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "acoustics/project.h"
#include "editor/documents/documents.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/qt_file_dialog.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

class FileDialogsWindow : public testing::ProgramWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override {
        ProgramWindow::TearDown();
        QLocale::setDefault(QLocale::system());
    }

    // Types Path into the dialog's name field key by key; a path of a file that is there waits for the
    // list of completions.
    static void typePath(QFileDialog& Dialog, const QString& Path) {
        auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
        ASSERT_TRUE(testing::ProcessEventsUntil([name] { return name->hasFocus(); }, 5000));
        name->selectAll();
        for (const QChar c : Path) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
        ASSERT_EQ(name->text(), Path);
        if (!QFileInfo::exists(Path)) {
            return;
        }
        QAbstractItemView* completions = name->completer() != nullptr ? name->completer()->popup() : nullptr;
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [completions] { return completions != nullptr && completions->isVisible(); }, 5000))
            << "no list of completions under the field";
    }
    // Clicks the item Name of the dialog's list of files.
    static void clickListed(QFileDialog& Dialog, const QString& Name) {
        auto* list = Dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        QModelIndex item;
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [&] {
                const QModelIndex folder = list->rootIndex();
                for (int r = 0; r < list->model()->rowCount(folder); ++r) {
                    const QModelIndex i = list->model()->index(r, 0, folder);
                    item = i.data().toString() == Name ? i : item;
                }
                return item.isValid();
            },
            10000))
            << Name.toStdString() << " not listed";
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(item).center());
    }
};

struct TypedCase {
    const char* Name;
    // What the user does in the dialog after the path is typed, before Enter in the field.
    std::function<void(QFileDialog&)> Then;
};

// File > Open and File > Save As with a whole path typed: Enter in the field opens (saves) it, also
// after a folder was clicked in the list meanwhile (the list's selection was opened: the dialog went
// into the folder and emptied the field).
TEST_P(FileDialogsWindow, AWholePathTypedAndEnterTakesWhatTheFieldShows) {
    ASSERT_TRUE(start());
    QtFileDialog files(main());
    const TScopedFileDialogService fileService(&files);
    const fs::path shows = root / "Shows";
    fs::create_directories(shows / "Old shows");
    // The new project saved under three names; the dialogs open in the folder of the one open.
    for (const char* name : {"Hall Backup.V3DPrj", "Hall.V3DPrj", "Hall 2.V3DPrj"}) {
        ASSERT_TRUE(main()->Documents()->SaveProjectFile((shows / name).string()));
    }
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    const std::vector<TypedCase> cases = {
        {"Enter over the completions", [](QFileDialog&) {}},
        {"a folder clicked in the list, then Enter in the field",
         [](QFileDialog& Dialog) {
             ASSERT_NO_FATAL_FAILURE(clickListed(Dialog, QStringLiteral("Old shows")));
             auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
             ASSERT_TRUE(testing::ProcessEventsUntil([name] { return name->hasFocus(); }, 5000));
         }},
    };
    const auto typeAndEnter = [this](const fs::path& Typed, const TypedCase& c,
                                     std::optional<std::string>& Left) {
        const QString typed = QString::fromStdString(Typed.string());
        whenShownModally<QFileDialog>([typed, &c, &Left](QFileDialog& dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing::WaitMs(5000)));
            ASSERT_NO_FATAL_FAILURE(typePath(dialog, typed));
            ASSERT_NO_FATAL_FAILURE(c.Then(dialog));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (!testing::ProcessEventsUntil([&dialog] { return !dialog.isVisible(); }, 5000)) {
                Left = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString();
            }
        });
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::optional<std::string> left;
        typeAndEnter(shows / "Hall.V3DPrj", c, left);
        clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Open Project")});
        EXPECT_FALSE(left.has_value())
            << "the dialog stayed, its field showing \"" << left.value_or("") << "\"";
        EXPECT_EQ(main()->Documents()->ActiveProjectFileName, (shows / "Hall.V3DPrj").string());
        ASSERT_TRUE(main()->Documents()->LoadProjectFile((shows / "Hall 2.V3DPrj").string()));

        const fs::path saved =
            shows / (std::string("Saved ") + (&c == &cases.front() ? "1" : "2") + ".V3DPrj");
        typeAndEnter(saved, c, left);
        clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save as")});
        EXPECT_FALSE(left.has_value())
            << "the dialog stayed, its field showing \"" << left.value_or("") << "\"";
        EXPECT_TRUE(fs::exists(saved));
        EXPECT_EQ(main()->Documents()->ActiveProjectFileName, saved.string());
        ASSERT_TRUE(main()->Documents()->LoadProjectFile((shows / "Hall 2.V3DPrj").string()));
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, FileDialogsWindow, ::testing::Values("de_DE", "fr_FR", "de_CH", "C"),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                             return std::string(Info.param);
                         });

} // namespace
} // namespace vendrel
