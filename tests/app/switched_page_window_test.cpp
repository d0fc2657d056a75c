// A page that a command brings to the front takes none of the keys typed next: the keyboard focus does not
// pass into a field of that page (a steered column's name), so the window's letter keys stay its commands
// and Delete deletes the selection.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/beam_steering.h"
#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/qt/dsp_process_form.h"
#include "panels/beam_steering_panel.h"
#include "panels/dsp_process_panel.h"
#include "window_fixture.h"

namespace vendrel::switched_page_test {

namespace fs = std::filesystem;

class SwitchedPage : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSamples({"Cabinets"});
    }

    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TBeamSteeringFr* panelOf(int Column) const {
        return dynamic_cast<TBeamSteeringFr*>(
            PanelOf<IObjectPanel>(*project().Beams()[static_cast<size_t>(Column)]));
    }
    QWidget* page(const char* Name) const { return main()->findChild<QWidget*>(QString::fromLatin1(Name)); }
    QAbstractButton* magnetic() const {
        return main()->findChild<QAbstractButton*>(QStringLiteral("MagneticObjectsB"));
    }

    // Two steered columns and the processes of the every-kind project, nothing else.
    void openColumns() {
        rProjectFile r = testing::EveryKind();
        rPRJBeamSteering second = r.Beams.front();
        second.Main.ClusterName = "No Name";
        second.Main.Position = {6, 0, 8};
        r.Beams.push_back(second);
        r.Cabinets.clear();
        r.CabArrays.clear();
        r.Clusters.clear();
        r.MappingZones.clear();
        r.Ornaments.clear();
        r.Measures.clear();
        rPRJStaticDataFile& s = r.GlobalStaticData;
        s.NCabinets = s.NCabArrays = s.NClusters = s.NMappingZones = s.NOrnaments = s.NMics = 0;
        s.NBeams = 2;
        s.NCabsInProject = 4;
        const fs::path file = root / "Columns.V3DPrj";
        SaveProjectRecord(file, r);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        ASSERT_EQ(project().NBeamSteerings(), 2);
    }

    void clickPageTab(const char* Name) {
        QTabWidget* pages = main()->MainTabControl();
        QTabBar* bar = pages->tabBar();
        const int tab = pages->indexOf(page(Name));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        ASSERT_EQ(pages->currentWidget(), page(Name));
    }

    // A key as the window system delivers it: to the control that holds the focus, or to the window.
    void press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QTest::keyClick(main()->windowHandle(), Key, Modifiers);
        QCoreApplication::processEvents();
    }

    // After a command that brought the columns' page to the front with the second column's panel: a
    // letter is the window's command (M: magnetic snapping on or off), not a column's name, and Delete
    // asks to delete the selection.
    void expectKeysReachTheWindow() {
        ASSERT_EQ(main()->MainTabControl()->currentWidget(), page("BeamSteeringTabItem"));
        ASSERT_TRUE(project().Beams()[1]->IsObjectSelected());
        const bool snapping = magnetic()->isChecked();
        press(Qt::Key_M);
        EXPECT_NE(magnetic()->isChecked(), snapping) << "M did not reach the window";
        press(Qt::Key_M);
        const std::vector<std::string> names = {"Column", "No Name"};
        for (size_t column = 0; column < names.size(); ++column) {
            EXPECT_EQ(panelOf(static_cast<int>(column))->ArrayNameEdit->text().toStdString(), names[column]);
            EXPECT_EQ(project().Beams()[column]->Name(), names[column]);
        }
        const size_t shown = boxes.shown.size();
        boxes.answers = {TModalResult::mrNo};
        press(Qt::Key_Delete);
        ASSERT_EQ(boxes.shown.size(), shown + 1) << "Delete asked nothing";
        EXPECT_EQ(boxes.shown.back().text.rfind("Delete all selected", 0), 0u) << boxes.shown.back().text;
        EXPECT_EQ(project().NBeamSteerings(), 2);
    }
};

struct SwitchCase {
    const char* Name;
    std::function<void()> Before;  // what the user did before, in the main window
    std::function<void()> Command; // the command that brings the columns' page to the front
};

TEST_F(SwitchedPage, APageACommandBringsToTheFrontLeavesTheKeysToTheWindow) {
    const std::vector<SwitchCase> cases = {
        {"Ctrl+A after the process editor opened from a process's number",
         [this] {
             ASSERT_NO_FATAL_FAILURE(clickPageTab("DSPTabItem"));
             auto* row = project().DSPProcessList()[0]->GraphicalInterface().ViewAs<TDSPFr>();
             ASSERT_NE(row, nullptr);
             QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
             auto* editor = main()->findChild<TDSPProcessForm*>(QStringLiteral("DSPProcessForm"));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, testing::WaitMs(5000)));
             // The editor asks for the keys as it opens and gets them some time after it is mapped: had
             // the main window been given them back before, the editor would take them from it.
             ASSERT_TRUE(testing::ActivateAsAClickDoes(editor));
             // Back to the main window by a click on its status line.
             QTest::mouseClick(main()->StatusLabel(), Qt::LeftButton);
             ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
         },
         [this] { press(Qt::Key_A, Qt::ControlModifier); }},
        {"Edit > Select All while the first column's name field has the focus",
         [this] {
             ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
             press(Qt::Key_A, Qt::ControlModifier);
             auto* strip = main()->findChild<QTabBar*>(QStringLiteral("BeamStTabControl"));
             ASSERT_NE(strip, nullptr);
             QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(0).center());
             QLineEdit* name = panelOf(0)->ArrayNameEdit;
             ASSERT_TRUE(name->isVisible());
             QTest::mouseClick(name, Qt::LeftButton);
             ASSERT_TRUE(testing::ProcessEventsUntil([name] { return name->hasFocus(); }, 5000));
         },
         [this] { clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")}); }},
    };
    ASSERT_TRUE(start());
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(openColumns());
        ASSERT_NO_FATAL_FAILURE(c.Before());
        ASSERT_NO_FATAL_FAILURE(c.Command());
        EXPECT_NO_FATAL_FAILURE(expectKeysReachTheWindow());
    }
}

} // namespace vendrel::switched_page_test
