#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "dsp/biquad.h"
#include "dsp/peqs.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/qt/dsp_process_form.h"
#include "files/project_file.h"
#include "panels/dsp_process_panel.h"
#include "platform/qt/chart_view.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

// A process as a new one stands, ten sections at 0 dB, but for its 1000 Hz section lifted by Lift dB
// with a Q of 2 (its Q triangles show while it is lifted).
TDspCabinet modifiedWindowProcess(const std::string& Name, double Lift) {
    std::vector<rPeq> sections;
    for (const int32_t hz : {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000}) {
        sections.push_back(
            {true, TPeqType::FPARAMETRICOQA, hz, hz == 1000 ? Lift : 0.0, hz == 1000 ? 2.0 : 1.0});
    }
    return testing::ProcessBlob(Name, 0.0, 0, sections);
}

// The program in a project read from a file, with continuous rendering off: nothing the program
// computes on its own marks the project, only what the user changes.
class ModifiedWindow : public testing::ProgramWindow {
protected:
    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    bool marked() const { return main()->windowTitle().endsWith(QLatin1Char('*')); }
    template <typename T> T* child(const char* name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QAction* command(const char* name) const { return child<QAction>(name); }

    // A project holding only one process, used by no cabinet.
    static rProjectFile spareProcessProject() {
        const rProjectFile hall = testing::EveryKind();
        rProjectFile p;
        p.Header = hall.Header;
        p.GlobalStaticData = hall.GlobalStaticData;
        rPRJStaticDataFile& s = p.GlobalStaticData;
        s.NCabsInProject = s.NCabinets = s.NCabArrays = s.NMappingZones = s.NMics = 0;
        s.NOrnaments = s.NClusters = s.NBeams = 0;
        s.ActiveLayer = 0;
        p.Layers = {hall.Layers[0]};
        s.NLayers = 1;
        p.DSPProcess = {modifiedWindowProcess("Spare", 6.0)};
        p.ProcessActive = {true};
        s.NDSPProcess = 1;
        return p;
    }

    // Opens the project written from Record, unmarked.
    void openProject(const rProjectFile& Record) {
        const fs::path file = root / "Marked.V3DPrj";
        SaveProjectRecord(file, Record);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        QCoreApplication::processEvents();
        ASSERT_FALSE(marked()) << main()->windowTitle().toStdString();
    }

    TGenericDSPProcess& process(int n) const {
        return *project().DSPProcessList().at(static_cast<size_t>(n - 1));
    }
    TDSPProcessForm* processEditor() const { return child<TDSPProcessForm>("DSPProcessForm"); }
    // Opens the process editor on process n by its row's number, as a click there does.
    TDSPProcessForm* openProcessEditor(int n) {
        auto* row = process(n).GraphicalInterface().ViewAs<TDSPFr>();
        EXPECT_NE(row, nullptr);
        QTest::mouseClick(row->NProcessLabel, Qt::LeftButton);
        TDSPProcessForm* f = processEditor();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f, testing::WaitMs(5000)));
        f->ResponseChart->Replot();
        return f;
    }
    // Presses the left button where the chart draws Handle, moves the pointer By pixels away in a few
    // steps and releases it there.
    void dragOnChart(const TDSPHandle& Handle, QPoint By) {
        TChartView& chart = *processEditor()->ResponseChart;
        chart.Replot();
        QWidget* plot = chart.Plot();
        const QPointF at(chart.BottomToPixel(Handle.Frequency),
                         chart.ValueToPixel(TChartAxis::Left, Handle.Gain));
        const QPoint from = (at - QPointF(plot->pos())).toPoint();
        QTest::mouseMove(plot, from);
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(plot, from + By * i / 4);
        }
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, from + By);
        QCoreApplication::processEvents();
    }
    // File > New, clicked through the menu; the question it asked, if any, answered No.
    std::vector<std::string> newProjectAsks() {
        boxes.shown.clear();
        boxes.answers = {TModalResult::mrNo};
        clickMainMenu(QStringLiteral("&File"), {command("NewAction")->text()});
        EXPECT_EQ(project().NDSPProcess(), 0) << "File > New left the project";
        std::vector<std::string> asked;
        for (const auto& b : boxes.shown) {
            asked.push_back(b.text);
        }
        return asked;
    }
};

// Dragging a section's handle or a Q triangle in the process editor changes a process the project keeps
// whether a cabinet uses it or not: the caption takes its "*" and File > New asks before dropping it.
// A press released where it started changes nothing and marks nothing.
TEST_F(ModifiedWindow, ADragInTheProcessEditorMarksTheProjectAlsoOnAProcessNoCabinetUses) {
    ASSERT_TRUE(start());
    const std::vector<std::string> ask = {"Do you want to Save the current project?"};
    const struct {
        const char* what;
        std::function<void(TDSPProcessEditor&)> drag;
        std::function<bool(const TSOS&)> changed;
        bool marks;
    } cases[] = {
        {"the 1000 Hz handle up and to the right",
         [this](TDSPProcessEditor& ed) {
             dragOnChart(ed.Handles().at(5), {40, -30});
         },
         [](const TSOS& s) { return s.Frequency() > 1000 && s.Gain() > 6.0; }, true},
        {"the right Q triangle to the right",
         [this](TDSPProcessEditor& ed) {
             dragOnChart(ed.QRight(), {10, 0});
         },
         [](const TSOS& s) { return s.Q() < 2.0 && s.Frequency() == 1000 && s.Gain() == 6.0; }, true},
        {"the 1000 Hz handle released where it was pressed",
         [this](TDSPProcessEditor& ed) {
             dragOnChart(ed.Handles().at(5), {0, 0});
         },
         [](const TSOS& s) { return s.Frequency() == 1000 && s.Gain() == 6.0 && s.Q() == 2.0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openProject(spareProcessProject());
        ASSERT_TRUE(process(1).AppliedOn().empty());
        TChartView& chart = *openProcessEditor(1)->ResponseChart;
        TDSPProcessEditor& ed = editor().Processes.Editor;
        ASSERT_EQ(process(1).CurrentPeqNumber(), 5);
        // The pointer over the chart shows the handles and the triangles.
        QTest::mouseMove(chart.Plot(), chart.Plot()->rect().center());
        ASSERT_TRUE(ed.QRight().Visible);
        c.drag(ed);
        const TSOS& s = *process(1).PEQS()->Peqs[5];
        EXPECT_TRUE(c.changed(s)) << s.Frequency() << " Hz, " << s.Gain() << " dB, Q " << s.Q();
        EXPECT_EQ(marked(), c.marks) << main()->windowTitle().toStdString();
        EXPECT_EQ(newProjectAsks(), c.marks ? ask : std::vector<std::string>{});
    }
}

} // namespace
} // namespace vendrel
