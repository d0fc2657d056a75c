// User DSP processes without a window: the list's commands, numbering and choices, the array
// processing, the processes' lifetime against the editor that shows them, and the editor's chart:
// handles, Q triangles, sum and phase curves, the read-out and handle drags.

#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mic_point.h"
#include "acoustics/prediction_waits.h"
#include "documents_fixture.h"
#include "dsp/biquad.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/dsp/dsp_processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace vendrel {
namespace {

using testing::DocumentsFixture;

// Shared helpers for the tests below. They drive the process list, the process editor and the
// project through the same actions and calls the interface uses, so numbering, ticking and the
// modified flag come from the code under test rather than from the fixture.
struct ProcessesFixture : DocumentsFixture {
    TDSPProcesses& procs() { return f.editor->Processes; }
    TDSPProcessEditor& ed() { return procs().Editor; }
    // Takes the number shown in the list, counted from 1: process(1) is element 0 of the project's
    // list. Bypass, shown as 0, is not in that list and is reached through BypassProcess(). The
    // number is looked up at each call, so after a deletion the same n can name another process.
    TGenericDSPProcess& process(int n) { return *f.project->DSPProcessList()[static_cast<size_t>(n - 1)]; }
    std::vector<std::string> names() const { return f.editor->Processes.ProcessNames(); }
    void addProcesses(int n) {
        for (int i = 0; i < n; ++i) {
            procs().NewDSPProcessAction.Execute();
        }
    }
    // The project owns the array; the pointer returned is a borrowed one, good for as long as the
    // project keeps that array.
    TCabArray* array(const char* Model, int Count) {
        f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
        TCabArray* a = f.project->CabArrays().back().get();
        // Numbered after AddArray so that the count already includes this array: the third one
        // added gets 3, the number expected later in names such as "A3 Cab1-2".
        a->SetNumberID(f.project->NCabArrays());
        for (int i = 0; i < Count; ++i) {
            a->AddCabinet(library->GetCabModelByName(Model, "", "", false), true);
        }
        // Called once the cabinets are all in, since it works on the array as a whole.
        a->SetPositionsInsideArray();
        return a;
    }
    // Replaces the whole selection, then runs the selection menu's step on the finished set. The
    // tests read the actions' Enabled state straight after this, so both parts are needed.
    void select(std::initializer_list<TObject*> objects) {
        f.editor->Selection.ClearList();
        for (TObject* o : objects) {
            f.editor->Selection.Select(o);
        }
        f.editor->PanelSwitching.ShowSelectionOptionsMenu(0);
    }
};

TEST_F(ProcessesFixture, NewProcessesAreNumberedNamedListedAndMarkTheProjectModified) {
    EXPECT_EQ(names(), (std::vector<std::string>{"0 : Bypass"}));
    addProcesses(3);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"0 : Bypass", "1 : No Name 1", "2 : No Name 2", "3 : No Name 3"}));
    // Three processes and Bypass make four items. An item's Tag is the process number, the same
    // number AssignDSPProcessItem takes, with 0 for Bypass.
    ASSERT_EQ(procs().AssignMenuItems().size(), 4u);
    EXPECT_EQ(procs().AssignMenuItems()[3].Text, "3 : No Name 3");
    EXPECT_EQ(procs().AssignMenuItems()[3].Tag, 3);
    EXPECT_TRUE(f.project->IsProjectModified());
    // The new processes are on, with every section on at 0 dB.
    for (const auto& section : process(2).PEQS()->Peqs) {
        EXPECT_TRUE(section->Active);
        EXPECT_EQ(section->Gain(), 0.0);
    }
}

// Process 2 of three is deleted, so one cabinet loses its process and the other holds one whose
// number changes. A refused confirmation comes first and must leave all three in place.
TEST_F(ProcessesFixture, DeletingRenumbersTheRestAndPutsItsCabinetsOnBypass) {
    TCabArray* a = array("WA8", 2);
    addProcesses(3);
    a->CabinetList()[0]->SetExternalDSPProcess(&process(2));
    a->CabinetList()[1]->SetExternalDSPProcess(&process(3));
    procs().SetProcessTicked(process(2), true);
    EXPECT_TRUE(procs().DeleteDSPProcessAction.Enabled());

    f.boxes.answers = {TModalResult::mrNo};
    procs().DeleteDSPProcessAction.Execute();
    EXPECT_EQ(f.project->NDSPProcess(), 3);

    // Adding the processes had already marked the project modified. Clearing the flag here makes
    // the check at the end speak for the deletion alone.
    f.project->SetIsProjectModified(false);
    f.boxes.answers = {TModalResult::mrYes};
    procs().DeleteDSPProcessAction.Execute();
    EXPECT_EQ(f.boxes.shown.back().text, "Delete selected DSP Process?");
    ASSERT_EQ(f.project->NDSPProcess(), 2);
    // The number moves down but the name stays: what was "3 : No Name 3" is now "2 : No Name 3".
    // Default names are therefore not rebuilt from the number.
    EXPECT_EQ(names(), (std::vector<std::string>{"0 : Bypass", "1 : No Name 1", "2 : No Name 3"}));
    EXPECT_EQ(process(2).NumberID(), 2);
    EXPECT_EQ(a->CabinetList()[0]->ExternalDSPProcess(), f.project->BypassProcess());
    // process(2) is now the object that was number 3. Comparing addresses shows that the cabinet
    // kept its process through the renumbering, while the cabinet of the deleted one fell back to
    // Bypass.
    EXPECT_EQ(a->CabinetList()[1]->ExternalDSPProcess(), &process(2));
    EXPECT_TRUE(procs().SelectedProcessList().empty());
    EXPECT_FALSE(procs().DeleteDSPProcessAction.Enabled());
    EXPECT_TRUE(f.project->IsProjectModified());
}

// Checks both sides of the threshold and the way back: hidden with 8, shown with 9, hidden again
// once the ninth is deleted.
TEST_F(ProcessesFixture, TheHeaderSpacerStandsFromNineProcessesOn) {
    addProcesses(8);
    EXPECT_FALSE(procs().LayoutScrollDSPVisible());
    addProcesses(1);
    EXPECT_TRUE(procs().LayoutScrollDSPVisible());
    procs().SetProcessTicked(process(9), true);
    f.boxes.answers = {TModalResult::mrYes};
    procs().DeleteDSPProcessAction.Execute();
    EXPECT_FALSE(procs().LayoutScrollDSPVisible());
}

TEST_F(ProcessesFixture, DuplicatingCopiesTheTickedProcessesChainButNotTheirName) {
    addProcesses(3);
    // Processes 1 and 3 are ticked and 2 is skipped, so copying by position instead of by tick
    // would show. The values differ by source: process 1 gets 2 dB, 10 samples and stays on;
    // process 3 gets 6 dB, 30 samples and is switched off.
    for (int n : {1, 3}) {
        TGenericDSPProcess& p = process(n);
        p.SetName("Src" + std::to_string(n));
        p.Gain()->SetdB(n * 2.0);
        p.Gain()->Polarity = TGainPolarity::qzgmtInverted;
        p.Delay()->SetSamples(n * 10);
        p.SetActive(n == 1);
        p.PEQS()->Peqs[2]->SetGain(-4.5);
        p.PEQS()->Peqs[3]->FilterType = TPeqType::FPASOALTOQ;
        p.PEQS()->Peqs[3]->SetQ(2.5);
        p.PEQS()->Peqs[4]->Active = false;
        procs().SetProcessTicked(p, true);
    }
    // The setup above modified the project, so the flag is cleared for the final check to depend
    // on the duplication.
    f.project->SetIsProjectModified(false);
    procs().DupDSPProcessAction.Execute();

    ASSERT_EQ(f.project->NDSPProcess(), 5);
    // Copies are appended in the order of their sources: 4 comes from 1 and 5 from 3. Each takes a
    // default name from its own new number, not "Src1" or "Src3".
    for (auto [copy, source] : {std::pair{4, 1}, std::pair{5, 3}}) {
        const TGenericDSPProcess& c = process(copy);
        const TGenericDSPProcess& s = process(source);
        EXPECT_EQ(c.Name(), "No Name " + std::to_string(copy));
        EXPECT_EQ(c.Gain()->dB(), s.Gain()->dB());
        EXPECT_EQ(c.Gain()->Polarity, s.Gain()->Polarity);
        EXPECT_EQ(c.Delay()->Samples(), s.Delay()->Samples());
        EXPECT_EQ(c.Active(), s.Active());
        ASSERT_EQ(c.PEQS()->Peqs.size(), s.PEQS()->Peqs.size());
        for (size_t i = 0; i < c.PEQS()->Peqs.size(); ++i) {
            const TSOS& a = *c.PEQS()->Peqs[i];
            const TSOS& b = *s.PEQS()->Peqs[i];
            // One comparison covers the changed sections (2 by gain, 3 by type and Q, 4 by being
            // off) as well as those left at their defaults.
            EXPECT_EQ(std::tuple(a.Active, a.FilterType, a.Frequency(), a.Gain(), a.Q()),
                      std::tuple(b.Active, b.FilterType, b.Frequency(), b.Gain(), b.Q()));
        }
        // The ticks stay with the sources and the copies arrive unticked.
        EXPECT_FALSE(c.IsSelected());
        EXPECT_TRUE(s.IsSelected());
    }
    // The editor holds the last copy, hidden.
    EXPECT_EQ(ed().AsignedProcess(), &process(5));
    EXPECT_FALSE(ed().Visible());
    EXPECT_TRUE(f.project->IsProjectModified());
    EXPECT_EQ(names().back(), "5 : No Name 5");
}

// A microphone alone offers nothing to assign to, so the actions are off. A selection that mixes
// it with an array turns them on, and the assignment then reaches the array's cabinets.
TEST_F(ProcessesFixture, AssigningReachesTheCabinetsOfTheSelectionOnly) {
    TCabArray* a = array("WA8", 3);
    TMicPoint* mic = f.editor->Points.AddNewMeasurePoint({.Position = {0, 0, 0}, .Color = 0xFF00FF00});
    addProcesses(2);
    select({mic});
    EXPECT_FALSE(procs().AssignDSPProcessAction.Enabled());
    EXPECT_FALSE(procs().ArrayProcessingMenuItem.Enabled());
    select({a, mic});
    EXPECT_TRUE(procs().AssignDSPProcessAction.Enabled());
    EXPECT_TRUE(procs().CreateAndAssigNewDSPProcessAction.Enabled());
    EXPECT_TRUE(procs().ArrayProcessingMenuItem.Enabled());

    procs().AssignDSPProcessItem(2);
    for (TCabinet* cab : a->CabinetList()) {
        EXPECT_EQ(cab->ExternalDSPProcess(), &process(2));
    }
    // Creates process 3 and puts the selected cabinets on it in one step, replacing the process 2
    // they had just been given.
    procs().CreateAndAssigNewDSPProcessAction.Execute();
    ASSERT_EQ(f.project->NDSPProcess(), 3);
    EXPECT_EQ(a->CabinetList()[2]->ExternalDSPProcess(), &process(3));
    // Item 0 stands for Bypass, so this takes the cabinets off process 3 without deleting it.
    procs().AssignDSPProcessItem(0);
    EXPECT_EQ(a->CabinetList()[0]->ExternalDSPProcess(), f.project->BypassProcess());
}

TEST_F(ProcessesFixture, ArrayGroupsAreNamedByCabinetAndSurviveASaveAndReopen) {
    // Two arrays are added first so that the one processed is number 3. That tells the array
    // number in the names apart from the process numbers, which start at 1.
    array("WA8", 1);
    array("WA8", 1);
    TCabArray* a = array("WA8", 5);
    select({a});
    f.project->SetIsProjectModified(false);
    procs().ArrayGroup2Item.Execute();
    ASSERT_EQ(f.project->NDSPProcess(), 3);
    // Five cabinets in groups of two need three processes. The last name runs to a full group,
    // "Cab5-6", although the array has no sixth cabinet.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"0 : Bypass", "1 : A3 Cab1-2", "2 : A3 Cab3-4", "3 : A3 Cab5-6"}));
    // The process number for each cabinet, i / 2 + 1 in whole numbers: cabinets 0 and 1 get 1, 2
    // and 3 get 2, and 4 gets 3.
    const std::vector<int> expected = {1, 1, 2, 2, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(a->CabinetList()[i]->ExternalDSPProcess()->NumberID(), expected[i]) << i;
    }
    EXPECT_TRUE(f.project->IsProjectModified());
    // Values away from the defaults, so that the checks after reopening cannot pass on a freshly
    // made process.
    process(2).PEQS()->Peqs[3]->SetGain(5.5);
    process(2).PEQS()->Peqs[3]->SetQ(3.2);

    const auto file = path("Groups.V3DPrj");
    ASSERT_TRUE(docs->SaveProjectFile(file.string()));
    ASSERT_TRUE(docs->LoadProjectFile(file.string()));
    ASSERT_EQ(f.project->NDSPProcess(), 3);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"0 : Bypass", "1 : A3 Cab1-2", "2 : A3 Cab3-4", "3 : A3 Cab5-6"}));
    EXPECT_EQ(process(2).PEQS()->Peqs[3]->Gain(), 5.5);
    // Compared exactly, without a tolerance. 3.2 has no exact binary form, so the saved value must
    // read back as the very same double.
    EXPECT_EQ(process(2).PEQS()->Peqs[3]->Q(), 3.2);
    // Looked up again because the pointer a belongs to the project as it was before the reload.
    const TCabArray& reopened = *f.project->CabArrays().back();
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(reopened.CabinetList()[i]->ExternalDSPProcess()->NumberID(), expected[i]) << i;
    }
    // The editor holds the last process read, hidden, with its section curves computed.
    EXPECT_EQ(ed().AsignedProcess(), &process(3));
    EXPECT_FALSE(ed().Visible());
}

// The editor and the ticked list let go of every process freed, whatever the editor shows.
TEST_F(ProcessesFixture, FreedProcessesLeaveNeitherTheEditorNorTheTickedList) {
    addProcesses(3);
    // Process 3 is both in the editor and ticked, so its deletion has two references to clear. The
    // handles must go with it, since they describe its sections.
    procs().CreateProcessForm(process(3));
    procs().SetProcessTicked(process(3), true);
    f.boxes.answers = {TModalResult::mrYes};
    procs().DeleteDSPProcessAction.Execute();
    EXPECT_EQ(ed().AsignedProcess(), nullptr);
    EXPECT_TRUE(ed().Handles().empty());

    // The second way for a process to be freed: the whole project is replaced while the editor is
    // open on one process and two are ticked.
    procs().ShowProcessEditor(process(2));
    EXPECT_TRUE(ed().Visible());
    procs().SetProcessTicked(process(1), true);
    procs().SetProcessTicked(process(2), true);
    f.boxes.answers = {TModalResult::mrNo}; // not saved
    docs->NewAction.Execute();
    EXPECT_EQ(f.project->NDSPProcess(), 0);
    EXPECT_EQ(ed().AsignedProcess(), nullptr);
    EXPECT_FALSE(ed().Visible());
    EXPECT_TRUE(procs().SelectedProcessList().empty());
    EXPECT_FALSE(procs().DeleteDSPProcessAction.Enabled());
    EXPECT_EQ(names(), (std::vector<std::string>{"0 : Bypass"}));
    // A delete now removes nothing it no longer owns.
    procs().DeleteDSPProcessAction.Execute();
    EXPECT_EQ(f.project->NDSPProcess(), 0);
}

// Out-of-range values are brought to the nearest limit, not refused.
TEST_F(ProcessesFixture, ProcessFieldsKeepTheirBlocksLimits) {
    addProcesses(1);
    TGenericDSPProcess& p = process(1);
    procs().SetProcessGain(p, 30.0);
    EXPECT_EQ(p.Gain()->dB(), 18.0);
    procs().SetProcessDelayMs(p, 9000.0);
    EXPECT_EQ(p.Delay()->Samples(), 10000);
    // 10000 samples at 48 kHz are 10000 / 48 = 208.33 ms, so the delay is limited in samples and
    // the 9000 ms asked for is cut to that.
    EXPECT_NEAR(p.Delay()->ms(), 208.33, 0.005);
    procs().SetProcessDelayMs(p, 1.234);
    // 1.234 ms is 59.232 samples at 48 kHz, and the delay is held as a whole number, 59.
    EXPECT_EQ(p.Delay()->Samples(), 59);
    procs().CreateProcessForm(p);
    ed().SetSectionGain(2, 17.0);
    EXPECT_EQ(p.PEQS()->Peqs[2]->Gain(), 17.0);
    ed().SetSectionGain(2, -17.0);
    // The limits of a section's gain are not symmetric: +17 dB was kept just above, while -17 dB
    // stops at -15 dB.
    EXPECT_EQ(p.PEQS()->Peqs[2]->Gain(), -15.0);
    ed().SetSectionFrequency(2, 10);
    EXPECT_EQ(p.PEQS()->Peqs[2]->Frequency(), 20);
    ed().SetSectionQ(2, 0.05);
    EXPECT_NEAR(p.PEQS()->Peqs[2]->Q(), 0.1, 1e-12);

    procs().SetProcessName(p, "Fill");
    EXPECT_EQ(names()[1], "1 : Fill");
    // The name was set through the list, yet the caption follows, because the editor holds this
    // same process.
    EXPECT_EQ(ed().Caption(), "DSP Configuration   -   Process 1: Fill");
}

// ---------------------------------------------------------------------------------------------------
// The chart

TEST(DSPChartGeometry, QTrianglesOnTheFinestGridSitAsFarAsTheSectionsQAllows) {
    struct Case {
        double Q;
        double halfOctaves;
    };
    // The distances are whole steps of 1/48 octave: 19/48 = 0.3958 for Q 2, 20/48 = 0.4167 for Q 1
    // and 10/48 = 0.2083 for Q 20. A lower Q puts the triangles further out.
    for (const Case c : {Case{2.0, 0.3958}, Case{1.0, 0.4167}, Case{20.0, 0.2083}}) {
        const TQHandleSpan s = QHandleSpan(1000.0, c.Q, 1.0 / 48.0);
        // The base-2 logarithm of a frequency ratio is its distance in octaves, so the same
        // expected value serves for the left and right sides.
        EXPECT_NEAR(std::log2(1000.0 / s.Left), c.halfOctaves, 5e-5) << c.Q;
        EXPECT_NEAR(std::log2(s.Right / 1000.0), c.halfOctaves, 5e-5) << c.Q;
    }
}

// Pixels: frequency logarithmic over 0 .. 1000 from 20 to 20000 Hz; level 0 .. 360 from 18 to -18 dB;
// phase over the same height from 180 to -180 degrees.
struct FakeAxes : IDSPChartAxes {
    double PixelToFrequency(double X) const override { return 20.0 * std::pow(1000.0, X / 1000.0); }
    // Inverse of PixelToFrequency: 2000 Hz gives log10(100) = 2, hence 1000 * 2 / 3 = 666.67
    // pixels.
    double FrequencyToPixel(double F) const override { return 1000.0 * std::log10(F / 20.0) / 3.0; }
    double PixelToLevel(double Y) const override { return 18.0 - Y / 10.0; }
    // Ten pixels per dB with Y growing downwards: 18 dB is at 0, 6 dB at 120 and 0 dB at 180.
    double LevelToPixel(double G) const override { return (18.0 - G) * 10.0; }
    double PixelToPhase(double Y) const override { return 180.0 - Y; }
    double BottomMin() const override { return 20.0; }
    double BottomMax() const override { return 20000.0; }
    double LeftMin() const override { return -18.0; }
};

// Puts process 1 in the editor, without opening its window, and counts the editor's requests for
// new maps. The counter is connected last, so requests made during the setup are not counted.
struct ChartFixture : ProcessesFixture {
    FakeAxes axes;
    int maps = 0;
    ChartFixture() {
        addProcesses(1);
        procs().CreateProcessForm(process(1));
        ed().OnMapsRequested = [this] { ++maps; };
    }
    // Counted from 0, with the same index as the editor's Handles() and PeqY(). A change made
    // directly through this reference goes round the editor, so tests call RecalAllPEQS or an
    // editor setter before reading the curves.
    TSOS& section(int i) { return *process(1).PEQS()->Peqs[static_cast<size_t>(i)]; }
    // Turns a frequency into its index in the curves, so that a test can read SumY() or PeqY() at
    // a given Hz.
    size_t pointOf(int hz) const {
        return static_cast<size_t>(f.project->DSPSpaceForMicGraphs()->FreqToPoint(hz));
    }
};

TEST_F(ChartFixture, SumAndPhaseCurvesFollowTheSectionsDelayAndOnOff) {
    ed().SetSectionGain(5, 6.0); // 1000 Hz peaking
    const auto& sum = ed().SumY();
    EXPECT_NEAR(sum[pointOf(1000)], 6.0, 0.05);
    EXPECT_NEAR(sum[pointOf(20)], 0.0, 0.05);
    EXPECT_NEAR(ed().CapturadB(1000), 6.0, 0.05);
    // A second section on the same frequency: levels in dB add up along the chain, 6 + 6 = 12.
    ed().SetSectionFrequency(4, 1000);
    ed().SetSectionGain(4, 6.0);
    EXPECT_NEAR(ed().SumY()[pointOf(1000)], 12.0, 0.1);
    EXPECT_NEAR(ed().CapturadB(1000), 12.0, 0.1);

    // The process gain moves no point of the sum.
    const std::vector<double> before = ed().SumY();
    ed().SetGain(-7.0);
    for (size_t i = 0; i < before.size(); ++i) {
        ASSERT_NEAR(ed().SumY()[i], before[i], 1e-9) << i;
    }
    // A switched-off process draws flat at 0 dB, whatever its gain and sections.
    ed().SetActive(false);
    for (double y : ed().SumY()) {
        ASSERT_EQ(y, 0.0);
    }
    ed().SetActive(true);

    // 1 ms at 48 kHz with every section flat: -0.36 f degrees, wrapped into (-180, 180].
    for (int i : {4, 5}) {
        ed().SetSectionGain(i, 0.0);
    }
    ed().SetGain(0.0);
    ed().SetDelayMs(1.0);
    const auto& x = ed().FreqX();
    for (size_t i = 0; i < x.size(); ++i) {
        // fmod keeps the sign of the dividend, so the result lies above -360 and at most at 0, and
        // one turn added is enough to wrap it. At 600 Hz, -216 becomes 144; at 500 Hz, -180
        // becomes 180.
        double expected = std::fmod(-0.36 * x[i], 360.0);
        if (expected <= -180.0) {
            expected += 360.0;
        }
        // remainder treats a difference of a full turn as zero, so a point that rounding puts on
        // the other side of the wrap still matches.
        ASSERT_NEAR(std::remainder(ed().PhaseY()[i] - expected, 360.0), 0.0, 1e-6) << x[i];
    }
}

TEST_F(ChartFixture, QTrianglesShowForBoostsCutsAndPassFiltersOnly) {
    struct Case {
        TPeqType type;
        double gain;
        bool shown;
    };
    // A parametric section at 0 dB has no width to show, so its triangles are hidden. The two pass
    // types show them even at 0 dB, since their Q shapes the curve whatever the gain.
    for (const Case c :
         {Case{TPeqType::FPARAMETRICOQA, 0.0, false}, Case{TPeqType::FPARAMETRICOQA, 3.0, true},
          Case{TPeqType::FPARAMETRICOQA, -3.0, true}, Case{TPeqType::FPASOBAJOQ, 0.0, true},
          Case{TPeqType::FPASOALTOQ, 0.0, true}}) {
        section(5).FilterType = c.type;
        ed().SetSectionGain(5, c.gain);
        ed().ShowFreqResponse(true);
        EXPECT_EQ(ed().QLeft().Visible, c.shown) << static_cast<int>(c.type) << " " << c.gain;
        EXPECT_EQ(ed().QRight().Visible, c.shown);
    }
    ed().MouseLeave();
    EXPECT_FALSE(ed().QLeft().Visible);
    for (const TDSPHandle& h : ed().Handles()) {
        EXPECT_FALSE(h.Visible);
    }
}

TEST_F(ChartFixture, DraggingAHandleMovesItsSectionAndRecomputesTheMapsOnceAtTheRelease) {
    section(5).SetGain(0.0);
    ed().RecalAllPEQS();
    const TDSPHandle& h = ed().Handles()[5];
    EXPECT_EQ(h.Frequency, 1000.0);
    // Start and end of the drag, fixed before it begins because h refers to the live handle: from
    // 1000 Hz at 0 dB (566.3, 180) to 2000 Hz at 6 dB (666.7, 120).
    const double x0 = axes.FrequencyToPixel(h.Frequency);
    const double y0 = axes.LevelToPixel(0.0);
    const double x1 = axes.FrequencyToPixel(2000.0);
    const double y1 = axes.LevelToPixel(6.0);
    // Copied before the drag, to show that the response the workers read stays the same until the
    // release.
    const std::vector<double> workersCopy = process(1).AllProcessResponseMg();

    ed().MouseMove(x0, y0, false, axes);
    ed().MouseDown(x0, y0, true, axes);
    EXPECT_EQ(process(1).CurrentPeqNumber(), 5);
    ed().MouseMove(x1, y1, true, axes);
    // The pixel's frequency: whole pixels hold about 0.7 % of frequency each.
    const int hz = static_cast<int>(std::lround(axes.PixelToFrequency(std::round(x1))));
    EXPECT_NEAR(hz, 2000, 10);
    EXPECT_EQ(section(5).Frequency(), hz);
    EXPECT_EQ(section(5).Gain(), 6.0);
    // During the drag the label carries both frequency and gain; after the release it goes back to
    // the gain alone.
    EXPECT_EQ(ed().Handles()[5].Label, std::to_string(hz) + " Hz  |  6 dB");
    EXPECT_NEAR(ed().SumY()[pointOf(hz)], 6.0, 0.05);
    // The workers' response is left alone during the drag.
    EXPECT_EQ(process(1).AllProcessResponseMg(), workersCopy);
    EXPECT_EQ(maps, 0);

    // The release is where the drag takes effect outside the chart: the workers' response is
    // renewed and the maps are asked for, once however many moves came before.
    ed().MouseUp(x1, y1, axes);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(ed().Handles()[5].Label, "6");
    EXPECT_NE(process(1).AllProcessResponseMg(), workersCopy);
    EXPECT_NEAR(ed().Handles()[5].Gain, 6.0, 1e-12);

    // A press and release on the handle that moves nothing recomputes nothing.
    ed().MouseDown(x1, y1, true, axes);
    ed().MouseUp(x1, y1, axes);
    EXPECT_EQ(maps, 1);
    // A press with a key held, or on no handle, drags nothing.
    ed().MouseDown(x1, y1, false, axes);
    ed().MouseMove(x0, y0, true, axes);
    EXPECT_EQ(section(5).Frequency(), hz);
    // This point is about 20.7 Hz at 17.5 dB, far from the handles, so the press takes hold of
    // nothing and the move and release after it change nothing.
    ed().MouseDown(5.0, 5.0, true, axes);
    ed().MouseMove(x0, y0, true, axes);
    ed().MouseUp(x0, y0, axes);
    EXPECT_EQ(section(5).Frequency(), hz);
    EXPECT_EQ(maps, 1);
}

// The pointer's leaving the chart leaves it with the sum alone; coming back to the window shows the
// sections again without computing the process, so no worker is stopped for it.
TEST_F(ChartFixture, ARedrawShowsTheSectionsLeavingTheChartHidAndStopsNoWorker) {
    ed().SetSectionGain(5, 6.0);
    procs().SetProcessGain(process(1), 2.0);
    ASSERT_EQ(process(1).Gain()->dB(), 2.0);
    ed().MouseLeave();
    EXPECT_EQ(std::count(ed().PeqCurveVisible().begin(), ed().PeqCurveVisible().end(), true), 0);
    EXPECT_FALSE(ed().Handles()[4].Visible);

    // Set up after the edits above, so the waits those caused are not in the count.
    TPredictionWaitTotals waits;
    const TScopedPredictionWaitHook hook(&waits);
    ed().Redraw();
    EXPECT_EQ(waits.Count(TPredictionWait::WorkersStopped), 0u);
    EXPECT_EQ(std::count(ed().PeqCurveVisible().begin(), ed().PeqCurveVisible().end(), true), 10);
    for (const TDSPHandle& h : ed().Handles()) {
        EXPECT_TRUE(h.Visible) << h.Label;
    }
    EXPECT_NEAR(ed().PeqY()[5][pointOf(1000)], 6.0, 0.05);
    // Still 6 dB, not 8: the process gain of 2 dB set above is no part of the sum.
    EXPECT_NEAR(ed().SumY()[pointOf(1000)], 6.0, 0.05);
    // The full recalculation does stop them: the count above would have seen it.
    ed().RecalAllPEQS();
    EXPECT_GT(waits.Count(TPredictionWait::WorkersStopped), 0u);
}

// Every picture of the process's row shows the sum alone (a row's commit, a duplicate, the window's
// closing); the chart of the window left open goes on showing every section and handle, and so does
// the chart the pointer left for another window, from a band's control or from the chart itself.
TEST_F(ChartFixture, TheRowsPicturesShowTheSumAloneAndTheWindowLeftKeepsEverySection) {
    // Records the state at the moment each picture is taken. Looking afterwards would not do,
    // because by then the editor has put the sections and handles back.
    struct Pictures : IProcessEditorView {
        TDSPProcessEditor* Editor = nullptr;
        std::vector<long> Shown; // the section curves and handles shown as each picture is taken
        void Thumbnail() override {
            const auto& curves = Editor->PeqCurveVisible();
            Shown.push_back(std::count(curves.begin(), curves.end(), true) +
                            std::count_if(Editor->Handles().begin(), Editor->Handles().end(),
                                          [](const TDSPHandle& H) { return H.Visible; }));
        }
    } pictures;
    pictures.Editor = &ed();
    // pictures is declared first and so outlives the connection made to it.
    const TViewConnection<IProcessEditorView> connection(ed().View, pictures);
    const auto shown = [this] {
        return std::count(ed().PeqCurveVisible().begin(), ed().PeqCurveVisible().end(), true) +
               std::count_if(ed().Handles().begin(), ed().Handles().end(),
                             [](const TDSPHandle& H) { return H.Visible; });
    };
    procs().ShowProcessEditor(process(1));
    // Ten section curves and ten handles.
    ASSERT_EQ(shown(), 20);

    // The paths run in this order on one editor and keep their effects: from the second on,
    // process 1 is switched off, and the chart must still show its sections.
    const std::vector<std::pair<const char*, std::function<void()>>> paths = {
        {"a gain committed in the row", [this] { procs().SetProcessGain(process(1), 2.0); }},
        {"the row's on/off", [this] { procs().SetProcessActive(process(1), false); }},
        {"a duplicate",
         [this] {
             procs().SetProcessTicked(process(1), true);
             procs().DuplicateSelectedProcess();
         }},
        {"the pointer off the chart, then off the window",
         [this] {
             ed().MouseLeave();
             ed().PointerLeftWindow();
         }},
        {"the pointer off a band's control, then off the window",
         [this] {
             ed().ShowSinglePeqs(false, process(1).CurrentPeqNumber());
             ed().PointerLeftWindow();
         }},
    };
    for (const auto& [path, act] : paths) {
        SCOPED_TRACE(path);
        pictures.Shown.clear();
        act();
        // Passes as well when a path takes no picture; what counts is that none taken shows a
        // section. The close below is stricter and must take exactly one.
        for (const long p : pictures.Shown) {
            EXPECT_EQ(p, 0) << "a picture with sections";
        }
        EXPECT_EQ(shown(), 20);
    }
    pictures.Shown.clear();
    ed().Close();
    EXPECT_EQ(pictures.Shown, std::vector<long>{0});
}

TEST_F(ChartFixture, QTrianglesWidenToTheRightAndTheHighestHandleWins) {
    section(5).SetGain(3.0);
    section(5).SetQ(2.0);
    ed().RecalAllPEQS();
    ed().MouseMove(0, 0, false, axes);
    // Copied, because the drag moves the triangle and the starting point is needed until the
    // release.
    const TDSPHandle right = ed().QRight();
    ASSERT_TRUE(right.Visible);
    const double x = axes.FrequencyToPixel(right.Frequency);
    const double y = axes.LevelToPixel(right.Gain);
    ed().MouseDown(x, y, true, axes);
    ed().MouseMove(x + 10.0, y, true, axes);
    // Moving the right triangle 10 pixels outwards widens the band, so Q falls from 2.0 to 1.5.
    // The section's own handle shows the new Q during the drag.
    EXPECT_NEAR(section(5).Q(), 1.5, 1e-12);
    EXPECT_EQ(ed().Handles()[5].Label, " Q: 1.5");
    ed().MouseUp(x + 10.0, y, axes);

    // Two handles on one spot: the press takes the higher-numbered section.
    ed().SetSectionFrequency(6, 1000);
    ed().SetSectionGain(6, 3.0);
    const double hx = axes.FrequencyToPixel(1000.0);
    const double hy = axes.LevelToPixel(3.0);
    ed().MouseMove(hx, hy, false, axes);
    ed().MouseDown(hx, hy, true, axes);
    EXPECT_EQ(process(1).CurrentPeqNumber(), 6);
    ed().MouseUp(hx, hy, axes);
}

TEST_F(ChartFixture, TheReadOutNamesTheEqLevelAndPhaseUnderThePointer) {
    ed().SetSectionFrequency(0, 63);
    ed().SetSectionGain(0, 4.0);
    const double x = axes.FrequencyToPixel(63.0);
    // A height of 100 pixels is 8 dB on these axes, while the read-out must say 4.0 dB: the level
    // comes from the sum curve at the pointer's frequency, not from the pointer's height.
    ed().MouseMove(x, 100.0, false, axes);
    const std::string label = ed().CoordLabel();
    // rfind with position 0 is a test for the beginning of the string. The phase figure after it
    // is left unchecked.
    EXPECT_EQ(label.rfind("Sum Response: 63 Hz  |  4.0 dB  |  ", 0), 0u) << label;
    // The last character takes two bytes in UTF-8, hence the two taken from the end.
    EXPECT_EQ(label.substr(label.size() - 2), "\u00BA");
}

} // namespace
} // namespace vendrel
