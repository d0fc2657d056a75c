// While a paste's copies follow the pointer, a control of another window than the main one waits, and a
// note laid over that window says why and what ends the wait. Esc there closes that window, not the
// paste: the note names the view's click and the main window's Esc, which do end it. The note goes with
// the window: shown again, the window shows its controls, not a reason given before it closed.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "app/about_form.h"
#include "app/options_form.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/viewport_panel.h"
#include "platform/core/camera.h"
#include "window_fixture.h"

namespace vendrel::boundary_note_test {

// The words that end a note over another window during a paste.
constexpr const char* kElsewhere =
    ": a click in the view drops the pasted objects, Esc in the main window takes "
    "them back.";

class BoundaryNote : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSample("Cabinets/SP12.cabinet");
    }

    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    QPoint screenOf(const TPoint3D& p) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    void moveOver(const QPoint& p) const {
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        QCoreApplication::processEvents();
    }

    // A cabinet in the top view, selected and copied, then pasted: its copy follows the pointer.
    void paste() {
        QTest::keyClick(main(), Qt::Key_F3);
        editor().Views.ZoomSpinBox.SetValue(-20);
        ASSERT_NE(editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
                      {.ModelName = "SP12", .Position = {0, -1, 0}, .Layer = editor().Layers.SelectedLayer}),
                  nullptr);
        ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
        const QPoint at = screenOf(project().Cabinets()[0]->Position());
        moveOver(at);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::keyClick(gl(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
        moveOver(at + QPoint(40, 30));
        ASSERT_TRUE(editor().State.IsPasting);
        ASSERT_EQ(project().NCabinets(), 2);
    }

    // The notes a user reads over Window: its shown labels that speak of the pasted objects.
    static std::vector<std::string> notesOver(QWidget* Window) {
        std::vector<std::string> notes;
        for (QLabel* label : Window->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(QStringLiteral("pasted objects"))) {
                notes.push_back(label->text().toStdString());
            }
        }
        return notes;
    }
};

struct OtherWindow {
    const char* Name;
    std::function<QWidget*()> Open;    // shows the window as the user does, and returns it
    std::function<QWidget*()> Control; // a control there that waits for the paste
    const char* NotDone;               // the words the note begins with
};

TEST_F(BoundaryNote, ANoteOverAnotherWindowSaysWhatEndsThePasteAndGoesWithTheWindow) {
    ASSERT_TRUE(start());
    const std::vector<OtherWindow> windows = {
        {"the preferences",
         [this] {
             QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("OptionsButton")),
                               Qt::LeftButton);
             return main()->OptionsForm();
         },
         [this] {
             return main()->OptionsForm()->findChild<QWidget*>(QStringLiteral("SceneBackgroundColorB"));
         },
         "Not done"},
        {"the detached distribution window",
         [this] {
             QTabWidget* pages = main()->MainTabControl();
             QTabBar* bar = pages->tabBar();
             const int tab =
                 pages->indexOf(main()->findChild<QWidget*>(QStringLiteral("DistributionTabItem")));
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
             QToolButton* detach = nullptr;
             for (QToolButton* b : main()->findChildren<QToolButton*>(QStringLiteral("ExpandPath"))) {
                 detach = b->isVisible() ? b : detach;
             }
             EXPECT_NE(detach, nullptr);
             if (detach != nullptr) {
                 QTest::mouseClick(detach, Qt::LeftButton);
             }
             return static_cast<QWidget*>(main()->DistributionWindow());
         },
         [this] {
             return main()->DistributionWindow()->findChild<QWidget*>(QStringLiteral("DistributionComboBox"));
         },
         "Not changed"},
        {"the About window",
         [this] {
             clickMainMenu(QStringLiteral("&Help"), {QStringLiteral("About")});
             return static_cast<QWidget*>(program->About());
         },
         [this] { return static_cast<QWidget*>(program->About()); }, "Not done"},
    };
    ASSERT_NO_FATAL_FAILURE(paste());
    for (const OtherWindow& w : windows) {
        SCOPED_TRACE(w.Name);
        QWidget* window = w.Open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testing::WaitMs(5000)));
        QWidget* control = w.Control();
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(notesOver(window), std::vector<std::string>{std::string(w.NotDone) + kElsewhere});
        // Esc there closes the window, as the note leaves it to; the copy still follows the pointer.
        ASSERT_TRUE(testing::ActivateAsAClickDoes(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(testing::ProcessEventsUntil([window] { return !window->isVisible(); }, 5000));
        EXPECT_TRUE(editor().State.IsPasting);
        // Shown again, the window shows no note of before.
        ASSERT_EQ(w.Open(), window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testing::WaitMs(5000)));
        EXPECT_EQ(notesOver(window), std::vector<std::string>{});
        window->close();
        QCoreApplication::processEvents();
    }
    // Esc in the main window takes the copy back, as the notes said.
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    QTest::keyClick(main()->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor().State.IsPasting);
    EXPECT_EQ(project().NCabinets(), 1);
}

} // namespace vendrel::boundary_note_test
