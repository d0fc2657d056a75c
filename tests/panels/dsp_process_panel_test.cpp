// The process rows and band rows against a fake window: typed values end where the process's blocks
// and sections keep them, the fields show what was kept, filling changes nothing, and a rename reaches
// every process choice.

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "../editor/editor_fixture.h"
#include "acoustics/dsp_process.h"
#include "dsp/biquad.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/base/units.h"
#include "panels/dsp_process_panel.h"

namespace vendrel {
namespace {

// Drives the process and band widgets with synthetic key, mouse, hover and focus events, then
// compares the text they show with the values held by a process in an editor fixture.
// `RowsFixture` owns that editor and its one new process, `Host` stands in for the window and
// counts what the rows report to it, and `ProcessRows` points one row of each sort at the process.
// An application object must exist before the first widget is made, and a row needs its process,
// and a band row its section too, before it is filled. Rows must also go before the fixture whose
// objects they point to.
void ensureApplication() {
    if (QApplication::instance() == nullptr) {
        // `QApplication` keeps references to `argc` and `argv`, so both are static and stay valid
        // after this function returns.
        static int argc = 1;
        static char name[] = "test_panels";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// The three state queries answer as an idle window would, so nothing here holds back a commit. Of
// the notifications only two are counted; the others are dropped. The counters are not connected
// to the fixture's project, which keeps its own modified flag.
struct Host : IPanelHost {
    bool DisableOnChange() const override { return false; }
    bool ClosingApplication() const override { return false; }
    bool EventsEnabled() const override { return true; }
    const TUnits& Units() const override { return units; }
    float GlobalPosSteps() const override { return 0.5f; }
    float GlobalRotSteps() const override { return 10.0f; }
    TFormatSettings FormatSettings() const override { return {'.'}; }
    const std::vector<std::string>& ExtDSPProcessNames() const override { return names; }
    void MarkProjectModified() override { ++modified; }
    void RenderButtonNeedsCalc() override { ++renders; }
    void PlacementChanged(TQzControl3D&) override {}
    void AppearanceChanged(TQzControl3D&) override {}
    void NameChanged(TQzControl3D&) override {}
    void MemoryChanged() override {}
    void RemoveRequested(TQzControl3D&) override {}
    void SelectRequested(TQzControl3D&, bool) override {}
    void RepaintView() override {}
    void PopupModels(TObject*) override {}
    void PopupChangeLayer(TObject*) override {}
    TUnits units;
    std::vector<std::string> names;
    int modified = 0;
    int renders = 0;
};

// The members are constructed before the constructor's body runs, so `f` and `host` are built
// ahead of the `ensureApplication` call. A widget added as a member here could therefore be
// created with no application; rows are made by the tests, after the fixture.
struct RowsFixture {
    testing::EditorFixture f;
    Host host;
    TGenericDSPProcess* process = nullptr;
    RowsFixture() {
        ensureApplication();
        f.project->SetContinuousRender(false);
        f.editor->Processes.NewDSPProcessAction.Execute();
        process = f.project->DSPProcessList().front().get();
        f.editor->Processes.CreateProcessForm(*process);
        // Cleared last, so that a modified flag seen later comes from the test's own actions and
        // not from making the process above.
        f.project->SetIsProjectModified(false);
    }
    // Selecting everything first makes the typed characters replace the old text instead of being
    // added to it. Return then ends the entry and commits it.
    static void type(QLineEdit* Edit, const QString& Text) {
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    }
};

// The process's row and the row of its band 3, showing the process's values.
struct ProcessRows {
    TDSPFr row;
    TOnePeqFr bandRow;
    explicit ProcessRows(RowsFixture& R)
        : row(R.host, R.f.editor->Processes, nullptr),
          bandRow(R.host, R.f.editor->Processes.Editor, 3, nullptr) {
        row.AsignedProcess = R.process;
        row.UpdateValues();
        bandRow.AsignedProcess = R.process;
        // The index has to match the 3 given to `bandRow` in the initializer list; the model
        // readers in the tests look at `Peqs[3]` as well.
        bandRow.AsignedPEQ = R.process->PEQS()->Peqs[3].get();
        bandRow.UpdatePEQControls();
    }
    // Both rows have a field called `GainNB`, so a lookup by name must start from the right row.
    // The casts give the two branches of the conditional one common type.
    QWidget& Of(bool Band) { return Band ? static_cast<QWidget&>(bandRow) : static_cast<QWidget&>(row); }
};

TEST(DSPProcessRows, TypedValuesEndWhereTheBlocksAndSectionsKeepThem) {
    struct Case {
        const char* field;
        bool band; // a field of band row 3, else of the process row
        const char* typed;
        int key; // 0: Enter; else Up or Down after the text
        const char* shown;
        std::function<double(const TGenericDSPProcess&)> model;
        double expected;
    };
    // These readers take the value from the process itself, so a field that shows a limited number
    // but stores another one still fails the case.
    const auto gain = [](const TGenericDSPProcess& p) { return p.Gain()->dB(); };
    // The field shows milliseconds while the process keeps whole samples, 48 to the millisecond
    // here. A shown 1.23 is 59.04 samples, kept as 59, and the longest delay of 10000 samples
    // shows as 208.33.
    const auto samples = [](const TGenericDSPProcess& p) { return double(p.Delay()->Samples()); };
    const auto freq = [](const TGenericDSPProcess& p) { return double(p.PEQS()->Peqs[3]->Frequency()); };
    const auto q = [](const TGenericDSPProcess& p) { return p.PEQS()->Peqs[3]->Q(); };
    const auto band = [](const TGenericDSPProcess& p) { return p.PEQS()->Peqs[3]->Gain(); };
    // The band's gain range is not symmetrical: 17 is kept as typed, while -17 ends at -15.0. The
    // process's own gain stops at 18.0 in both directions.
    const std::vector<Case> cases = {
        {"GainNB", false, "30", 0, "18.0", gain, 18.0},
        {"GainNB", false, "-50", 0, "-18.0", gain, -18.0},
        {"GainNB", false, "2", Qt::Key_Up, "3.0", gain, 3.0},
        {"DelayNB", false, "9000", 0, "208.33", samples, 10000},
        {"DelayNB", false, "1.234", 0, "1.23", samples, 59},
        {"DelayNB", false, "-2", 0, "0.00", samples, 0}, // a typed minus is read: no delay is negative
        {"FreqNB", true, "10", 0, "20", freq, 20},
        {"FreqNB", true, "19950", Qt::Key_Up, "20000", freq, 20000},
        {"FreqNB", true, "4k5", 0, "45", freq, 45},          // a letter is not typed (the field says so)
        {"FreqNB", true, "12,500", 0, "12500", freq, 12500}, // thousands in a field of whole hertz
        {"QNB", true, "0.05", 0, "0.1", q, 0.1},
        {"GainNB", true, "17", 0, "17.0", band, 17.0},
        {"GainNB", true, "-17", 0, "-15.0", band, -15.0},
        {"GainNB", true, "2.34", 0, "2.3", band, 2.3},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps one case's value from carrying over into the next, and
        // starts `modified` at zero for the check at the end of the loop.
        RowsFixture r;
        ProcessRows rows(r);
        QWidget& panel = rows.Of(c.band);
        auto* edit = panel.findChild<QLineEdit*>(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr) << c.field;
        if (c.key == 0) {
            RowsFixture::type(edit, QString::fromLatin1(c.typed));
        } else {
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            // No Enter comes before the arrow key, so the step has to start from the text just
            // typed: "2" and Up must give 3.0. A step past the end is limited too, as 19950 and Up
            // give 20000.
            QTest::keyClick(edit, static_cast<Qt::Key>(c.key));
        }
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.field << " " << c.typed;
        EXPECT_NEAR(c.model(*r.process), c.expected, 1e-9) << c.field << " " << c.typed;
        EXPECT_GT(r.host.modified, 0);
    }
}

// A value beyond what the delay line or a section keeps is limited where it was typed, and the field
// says so, as it does at its own limits; a value within them says nothing.
TEST(DSPProcessRows, AValueBeyondWhatTheProcessKeepsIsLimitedWithItsReason) {
    // Values exactly on a limit stand beside values past it: 208.33 and -15 are taken without a
    // word, while 208.34 and -17 are changed and explained.
    const struct {
        const char* field;
        bool band; // a field of band row 3, else of the process row
        const char* typed;
        const char* shown;
        const char* note;
    } cases[] = {
        {"DelayNB", false, "1000.5", "208.33",
         "\"1000.5\" lies above the largest value, 208.33: 208.33 was taken."},
        {"DelayNB", false, "208.34", "208.33",
         "\"208.34\" lies above the largest value, 208.33: 208.33 was taken."},
        {"DelayNB", false, "208.33", "208.33", ""},
        {"GainNB", true, "-17", "-15.0", "\"-17\" lies below the smallest value, -15.0: -15.0 was taken."},
        {"GainNB", true, "-15", "-15.0", ""},
        {"GainNB", true, "17", "17.0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.field << " '" << c.typed << "'");
        RowsFixture r;
        ProcessRows rows(r);
        QWidget& panel = rows.Of(c.band);
        auto* edit = panel.findChild<QLineEdit*>(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr);
        RowsFixture::type(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        const auto* note = panel.findChild<QLabel*>(QStringLiteral("FieldNote"));
        // A missing label and a hidden one both count as no note. The panel is never shown, so
        // `isVisible()` would be false for every label; `isVisibleTo` asks whether the label would
        // appear if the panel did.
        EXPECT_EQ(note != nullptr && note->isVisibleTo(&panel) ? note->text().toStdString() : "", c.note);
    }
}

TEST(DSPProcessRows, FillingChangesNothingAndTicksRenamesAndSwitchesReachTheList) {
    RowsFixture r;
    TDSPProcesses& procs = r.f.editor->Processes;
    r.process->Gain()->SetdB(4.0);
    r.process->Delay()->SetSamples(48);
    // `row` and `band` are declared after `r`, so they are destroyed before the process and the
    // editor they refer to.
    TDSPFr row(r.host, procs, nullptr);
    row.AsignedProcess = r.process;
    r.process->GraphicalInterface().Attach(&row);
    TOnePeqFr band(r.host, procs.Editor, 5, nullptr);
    band.AsignedProcess = r.process;
    band.AsignedPEQ = r.process->PEQS()->Peqs[5].get();
    // Taken before the first fill and compared exactly afterwards, so a fill that wrote a rounded
    // field value back into the process would show up as a changed response.
    const std::vector<double> response = r.process->AllProcessResponseMg();
    // The second pass fills fields that already hold text, which must be as free of side effects
    // as the first fill.
    for (int i = 0; i < 2; ++i) {
        row.UpdateValues();
        band.UpdatePEQControls();
        procs.UpdateProcessItems();
    }
    EXPECT_EQ(row.GainNB->text(), QStringLiteral("4.0"));
    EXPECT_EQ(row.DelayNB->text(), QStringLiteral("1.00"));
    EXPECT_EQ(row.NProcessLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(band.FreqNB->text(), QStringLiteral("1000"));
    // Neither counter ever goes down, so a sum of zero means that both are zero.
    EXPECT_EQ(r.host.modified + r.host.renders, 0);
    EXPECT_FALSE(r.f.project->IsProjectModified());
    EXPECT_EQ(r.process->AllProcessResponseMg(), response);
    EXPECT_EQ(row.Commits() + band.Commits(), 0);

    row.SelCheckBox->click();
    EXPECT_EQ(procs.SelectedProcessList(), std::vector<TGenericDSPProcess*>{r.process});
    EXPECT_TRUE(procs.DeleteDSPProcessAction.Enabled());
    row.SelCheckBox->click();
    EXPECT_TRUE(procs.SelectedProcessList().empty());
    EXPECT_FALSE(procs.DeleteDSPProcessAction.Enabled());

    RowsFixture::type(row.NameProcessEdit, QStringLiteral("Front fill"));
    EXPECT_EQ(r.f.editor->Processes.ProcessNames().back(), "1 : Front fill");
    EXPECT_EQ(procs.Editor.Caption(), "DSP Configuration   -   Process 1: Front fill");

    row.ActiveProcessCheckBox->click();
    EXPECT_FALSE(r.process->Active());
    // The change may be recorded in the editor's project or through the row's fake window. Those
    // two are not linked, so either one is accepted.
    EXPECT_TRUE(r.f.project->IsProjectModified() || r.host.modified > 0);
    // The fixture's only process is now switched off, so the summed curve has nothing left to add
    // and must be exactly zero at each point.
    for (double y : procs.Editor.SumY()) {
        ASSERT_EQ(y, 0.0);
    }
    band.ActiveProcessCheckBox->click();
    EXPECT_FALSE(r.process->PEQS()->Peqs[5]->Active);
}

// The editor's window: how often the chart was refreshed.
struct ChartRefreshes : IProcessEditorView {
    // Set back to zero before each action under test, so the count belongs to that action alone.
    int count = 0;
    void Changed() override { ++count; }
};

// A press in a control of the band, or the focus given by the keyboard, shows the curves the pointer's
// leaving hid, with one refresh of the chart; the focus a click gives comes with its press and adds none.
TEST(DSPProcessRows, APressInAControlOfTheCurrentBandShowsTheCurvesItsLeavingHid) {
    RowsFixture r;
    TDSPProcessEditor& ed = r.f.editor->Processes.Editor;
    ChartRefreshes chart;
    // Declared after `chart`, so the connection ends before the view it refers to is destroyed.
    const TViewConnection<IProcessEditorView> connection(ed.View, chart);
    TOnePeqFr band(r.host, ed, 5, nullptr);
    band.AsignedProcess = r.process;
    band.AsignedPEQ = r.process->PEQS()->Peqs[5].get();
    band.UpdatePEQControls();
    // The band must already be the current one. Otherwise the press below could bring the curves
    // back by choosing a new band, which is a different path from the one tested.
    ASSERT_EQ(r.process->CurrentPeqNumber(), 5);
    for (QWidget* control : std::initializer_list<QWidget*>{band.QNB, band.ActiveProcessCheckBox}) {
        // The pointer leaves one of the band's controls: the curves and the other handles go.
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(2, 2));
        QCoreApplication::sendEvent(band.GainNB, &leave);
        ASSERT_EQ(std::count(ed.PeqCurveVisible().begin(), ed.PeqCurveVisible().end(), true), 0);
        ASSERT_FALSE(ed.Handles()[4].Visible);
        // Reset after the leave event, so that a refresh caused by hiding the curves is not
        // counted with those of the press.
        chart.count = 0;
        // The band is never shown, so the focus event is sent by hand, with the mouse as its
        // reason and ahead of the press, as in a real click. The two together may refresh the
        // chart only once.
        QFocusEvent clicked(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(control, &clicked);
        QTest::mousePress(control, Qt::LeftButton);
        EXPECT_EQ(chart.count, 1) << control->objectName().toStdString();
        QTest::mouseRelease(control, Qt::LeftButton);
        EXPECT_EQ(std::count(ed.PeqCurveVisible().begin(), ed.PeqCurveVisible().end(), true), 10)
            << control->objectName().toStdString();
        EXPECT_TRUE(ed.Handles()[4].Visible);
        EXPECT_EQ(r.process->CurrentPeqNumber(), 5);
    }
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(2, 2));
    QCoreApplication::sendEvent(band.GainNB, &leave);
    chart.count = 0;
    // No press follows a Tab, so this focus event alone has to bring all ten curves back, again
    // with a single refresh.
    QFocusEvent tabbed(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(band.FreqNB, &tabbed);
    EXPECT_EQ(std::count(ed.PeqCurveVisible().begin(), ed.PeqCurveVisible().end(), true), 10);
    EXPECT_EQ(chart.count, 1);
}

} // namespace
} // namespace vendrel
