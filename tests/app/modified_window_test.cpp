/*
 * Drives the real main window with simulated mouse, keyboard and dialog input and checks when the
 * open project counts as modified. The tests share one fixture, which finds widgets, drags on the
 * response chart, writes small projects to disk and reads what a save would write. Each case loads
 * a project file afresh, makes sure the caption has no star, acts through the interface, and then
 * looks at the star and at the question that leaving the project brings up. The load has to come
 * first, as the star only says something about an edit when it was absent before. The large table
 * also compares saved bytes from before and after the edit, so the star is held against the file
 * content as well as against the expected result.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/overlay.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "dsp/biquad.h"
#include "dsp/peqs.h"
#include "editor/documents/documents.h"
#include "editor/documents/saved_bytes.h"
#include "editor/editor.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/layers.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/viewport_panel.h"
#include "files/overlay_file.h"
#include "files/project_file.h"
#include "panels/cabinet_panel.h"
#include "panels/dsp_process_panel.h"
#include "panels/layer_list.h"
#include "panels/mic_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/camera.h"
#include "platform/core/file_dialog.h"
#include "platform/qt/chart_view.h"
#include "platform/qt/color_pick_form.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

// A process as a new one stands, ten sections at 0 dB, but for its 1000 Hz section lifted by Lift dB
// with a Q of 2 (its Q triangles show while it is lifted).
TDspCabinet modifiedWindowProcess(const std::string& Name, double Lift) {
    std::vector<rPeq> sections;
    // The order of this list fixes the indexes the tests use, counted from zero: 125 Hz is section
    // 2, 1000 Hz is section 5 and 16000 Hz is section 9. Adding or moving a frequency shifts them.
    for (const int32_t hz : {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000}) {
        // With a Lift of 6.0 the entry for 1000 Hz becomes 6 dB with a Q of 2, and its neighbours
        // stay at 0 dB with a Q of 1. The drag test compares against exactly these numbers.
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
    // Reads nothing but the last character of the window caption. A judgement still pending is not
    // in the caption yet, so the tests that edit fields and locks call settle() before they ask.
    bool marked() const { return main()->windowTitle().endsWith(QLatin1Char('*')); }
    template <typename T> T* child(const char* name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(name));
        // A missing name is reported with EXPECT because the fatal ASSERT macros need a function
        // that returns void. The caller therefore still gets the pointer, null included.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QAction* command(const char* name) const { return child<QAction>(name); }
    // Once the judgements the last input asked for are made.
    void settle() {
        // Runs the event loop until the project has no check pending, for at most 10000 ms. On a
        // timeout the ASSERT fails the test but returns only from this helper, so the lines after
        // the call still run.
        ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !project().ModifiedCheckPending(); }, 10000));
    }
    // What a save writes now (written as the session end's backup is, the project keeping its name and
    // mark), as the modified state is judged: the views and the selection left out.
    std::vector<uint8_t> savedNow(const char* Name) {
        // The project goes out through the same backup writer the program has and is read back
        // into a record, so two results can be compared byte for byte. Callers pass different
        // names for the copies before and after an edit, which keeps both files in the test's
        // folder.
        const fs::path file = root / Name;
        main()->Documents()->SaveBackup(file.string());
        rProjectFile r;
        EXPECT_TRUE(OpenProjectRecord(file, r, "Vendrel"));
        return TSavedBytes::Comparable(r);
    }

    // A project holding only one process, used by no cabinet.
    static rProjectFile spareProcessProject() {
        // Header and static data are borrowed from the every-kind project, so the settings in them
        // are filled in. The lists are not copied, which is why the counts taken over with the
        // static data have to be set back to zero here.
        const rProjectFile hall = testing::EveryKind();
        rProjectFile p;
        p.Header = hall.Header;
        p.GlobalStaticData = hall.GlobalStaticData;
        rPRJStaticDataFile& s = p.GlobalStaticData;
        s.NCabsInProject = s.NCabinets = s.NCabArrays = s.NMappingZones = s.NMics = 0;
        s.NOrnaments = s.NClusters = s.NBeams = 0;
        // Only the first layer is kept, so the active layer has to be index 0. The index carried
        // over from the every-kind project could point past the end of the shortened list.
        s.ActiveLayer = 0;
        p.Layers = {hall.Layers[0]};
        s.NLayers = 1;
        p.DSPProcess = {modifiedWindowProcess("Spare", 6.0)};
        // The activity flags run parallel to the process list, one flag for each process, and
        // NDSPProcess has to give the same length. Adding a process means changing all three.
        p.ProcessActive = {true};
        s.NDSPProcess = 1;
        return p;
    }

    // Opens the project written from Record, unmarked.
    void openProject(const rProjectFile& Record) {
        // The file name is fixed, so each call overwrites the project of the call before. A test
        // can use it in a loop without piling up files.
        const fs::path file = root / "Marked.V3DPrj";
        SaveProjectRecord(file, Record);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        // Lets events queued by the load run before the caption is read, so that a star set late
        // would be caught here and not be taken for the effect of the first edit.
        QCoreApplication::processEvents();
        ASSERT_FALSE(marked()) << main()->windowTitle().toStdString();
    }

    // Processes are numbered from 1, as in the interface, while the list counts from 0: process(3)
    // is element 2.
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
        // Waits until the form is really on screen, since mouse events and pixel positions mean
        // little on a window not yet shown. The chart is then replotted at once, so that it is
        // drawn for this process before a caller turns a frequency or gain into pixels.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f, testing::WaitMs(5000)));
        f->ResponseChart->Replot();
        return f;
    }
    // Presses the left button where the chart draws Handle, moves the pointer By pixels away in a few
    // steps and releases it there.
    void dragOnChart(const TDSPHandle& Handle, QPoint By) {
        TChartView& chart = *processEditor()->ResponseChart;
        // Replotted before the conversion below, because the pixel of a frequency or gain depends
        // on the axes and the plot area as they were last laid out.
        chart.Replot();
        QWidget* plot = chart.Plot();
        const QPointF at(chart.BottomToPixel(Handle.Frequency),
                         chart.ValueToPixel(TChartAxis::Left, Handle.Gain));
        // The chart gives pixels in its own coordinates, but the mouse events go to the plot
        // widget inside it, so the plot's offset is taken off. With the plot at (5, 5) and a
        // handle drawn at (200, 100), the press lands on (195, 95).
        const QPoint from = (at - QPointF(plot->pos())).toPoint();
        QTest::mouseMove(plot, from);
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
        // Splits the way into quarters so the editor sees a running drag and not one jump: for 40
        // pixels to the right the offsets are 10, 20, 30 and 40. The last step is the point of
        // release. With By at (0, 0) each move stays on the press point, which is how the case
        // without a change is made.
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(plot, from + By * i / 4);
        }
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, from + By);
        QCoreApplication::processEvents();
    }
    // File > New, clicked through the menu; the question it asked, if any, answered No.
    std::vector<std::string> newProjectAsks() {
        // Earlier messages are dropped first, so the returned texts belong to this command alone.
        // The No is queued before the click, because the question comes up while the command runs.
        boxes.shown.clear();
        boxes.answers = {TModalResult::mrNo};
        clickMainMenu(QStringLiteral("&File"), {command("NewAction")->text()});
        // The projects opened before this call hold at least one process and a new project holds
        // none, so a count of 0 proves that the command went through, whether or not it asked.
        EXPECT_EQ(project().NDSPProcess(), 0) << "File > New left the project";
        std::vector<std::string> asked;
        for (const auto& b : boxes.shown) {
            asked.push_back(b.text);
        }
        // When nothing was asked the No is still in the queue. Left there, it would answer the
        // next message box of a later case.
        boxes.answers.clear();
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
        // Stands both for the star in the caption and for the question of File > New; the loop
        // checks the two against this one value.
        bool marks;
    } cases[] = {
        {"the 1000 Hz handle up and to the right",
         [this](TDSPProcessEditor& ed) {
             // Screen y grows downwards, so -30 lifts the gain while +40 raises the frequency. The
             // exact values depend on the size of the chart, so the check only asks for more than
             // 1000 Hz and more than 6 dB.
             dragOnChart(ed.Handles().at(5), {40, -30});
         },
         [](const TSOS& s) { return s.Frequency() > 1000 && s.Gain() > 6.0; }, true},
        {"the right Q triangle to the right",
         [this](TDSPProcessEditor& ed) {
             // Pulling the right triangle outwards widens the bell and so lowers its Q below 2.
             // Frequency and gain are compared for equality, as this drag may touch the Q alone.
             dragOnChart(ed.QRight(), {10, 0});
         },
         [](const TSOS& s) { return s.Q() < 2.0 && s.Frequency() == 1000 && s.Gain() == 6.0; }, true},
        {"the 1000 Hz handle released where it was pressed",
         [this](TDSPProcessEditor& ed) {
             // Press, moves and release all fall on one pixel. The values are compared exactly, so
             // converting the pixel back into a frequency or gain, which would give something
             // close to 1000 Hz and 6 dB, would show up here.
             dragOnChart(ed.Handles().at(5), {0, 0});
         },
         [](const TSOS& s) { return s.Frequency() == 1000 && s.Gain() == 6.0 && s.Q() == 2.0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded again for each case, so each one starts from 1000 Hz, 6 dB and a Q of 2 and from
        // a caption without a star. The case before has ended in an empty new project.
        openProject(spareProcessProject());
        // The point of the test is a process outside any cabinet, so this is checked and not
        // assumed. Were it in use, the star could come from the cabinet's side.
        ASSERT_TRUE(process(1).AppliedOn().empty());
        TChartView& chart = *openProcessEditor(1)->ResponseChart;
        TDSPProcessEditor& ed = editor().Processes.Editor;
        // The editor has to stand on section 5 as it opens, because the cases drag that section's
        // handle and triangle and read the result from the same index.
        ASSERT_EQ(process(1).CurrentPeqNumber(), 5);
        // The pointer over the chart shows the handles and the triangles.
        QTest::mouseMove(chart.Plot(), chart.Plot()->rect().center());
        ASSERT_TRUE(ed.QRight().Visible);
        c.drag(ed);
        const TSOS& s = *process(1).PEQS()->Peqs[5];
        EXPECT_TRUE(c.changed(s)) << s.Frequency() << " Hz, " << s.Gain() << " dB, Q " << s.Q();
        EXPECT_EQ(marked(), c.marks) << main()->windowTitle().toStdString();
        // The whole list of texts is compared, so a question asked twice fails just as one with
        // another wording does. An unmarked project must give an empty list.
        EXPECT_EQ(newProjectAsks(), c.marks ? ask : std::vector<std::string>{});
    }
}

// Every path that edits what the project file keeps marks the project: a drag, a typed value, a list, a
// check box, a button, a dialog, a menu command, on a process, a preset, a lock, a layer, an overlay, a
// measurement point, a zone, the project's information and settings, none of them followed by a render.
// What changes nothing (a dialog cancelled, a key the field refuses, a value retyped, an item chosen
// again, a lock on what is locked, a setting the preferences file keeps) leaves the project unmarked.
// The mark is judged by what a save writes before and after the edit, and File > New asks exactly when
// the project is marked.
TEST_F(ModifiedWindow, EveryEditOfWhatTheProjectKeepsMarksItAndWhatChangesNothingDoesNot) {
    installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    ASSERT_TRUE(start());
    renderOnDemand();
    // The every-kind project, unlocked, with a third process no cabinet uses and an overlay.
    rProjectFile hall = testing::EveryKind();
    // Opens all layers, so that a lock on a layer does not stand in the way of the edits in the
    // table and the lock cases have something to change.
    for (rPRJLayer& layer : hall.Layers) {
        layer.IsLocked = false;
    }
    // One object keeps a lock of its own. Edit > Unlock and Unlock All need it to have something
    // to change, and Select Locked Objects needs it to have something to pick.
    hall.Ornaments[0].IsLocked = true;
    hall.Measures[0].Position = {0, -1.5f, 2}; // in the top view's middle
    // Becomes process 3 behind the two of the every-kind project. Its number and name show up in
    // the cabinet's list as "3 : Spare", the text a case below chooses, so neither can change
    // alone.
    hall.DSPProcess.push_back(modifiedWindowProcess("Spare", 6.0));
    hall.ProcessActive.push_back(true);
    hall.GlobalStaticData.NDSPProcess = 3;
    // Asked of the running program, so it has to come after start(). The overlay gets as many
    // points as the program's response graph has.
    const int32_t points = project().NFreqPointsMicGraph();
    rPRJOverlay overlay;
    overlay.Name = "Captured";
    overlay.Visible = true;
    // The case that picks the overlay's own colour uses this same number, 0xFF00C0C0. If the two
    // differ, that case turns into a real change and expects the wrong result.
    overlay.Color = 0xFF00C0C0;
    overlay.NPointsSaved = points;
    for (int32_t i = 0; i < points; ++i) {
        overlay.MagData[static_cast<size_t>(i)] = 90.0;
    }
    hall.Overlays = {overlay};
    hall.OverlaysSize = kOverlaySizeCounted;
    hall.GlobalStaticData.NOverlays = 1;
    // The overlay file for the import case. The project already holds one overlay and the file
    // adds one more, hence the count of 2 checked after the import.
    rOverlayFile imported;
    imported.Header = hall.Header;
    // The header is taken from the project, but an overlay file has a major version of its own,
    // which has to replace the one copied over.
    imported.Header.FileMajorVer = kOverlayFileMajorVer;
    imported.Overlays = {overlay};
    imported.NOverlays = 1;
    const fs::path overlayFile = root / "Imported.V3DOvl";
    SaveOverlayRecord(overlayFile, imported);

    // Declared before the scoped service that points to it, so it is destroyed after the service.
    // Swapping the two lines would leave the service with a dead pointer at the end of the test.
    RecordingFileDialog dialogs;
    const TScopedFileDialogService dialogService(&dialogs);
    // This helper and those below look their widget up anew at each call. Each case loads a
    // project again, so a row kept from the case before would belong to objects of the previous
    // project.
    const auto spareRow = [this] { return process(3).GraphicalInterface().ViewAs<TDSPFr>(); };
    // Counts bands from 0 and opens the editor on process 3 each time, so a case needs no step of
    // its own for it: band(2) is the 125 Hz section and band(9) the 16000 Hz one.
    const auto band = [this](size_t i) { return openProcessEditor(3)->BandRows().at(i); };
    // Element 1 of the layer list is the layer named "Stage", shown in the menu as "1: Stage". The
    // rename cases depend on it being the current layer too.
    const auto stage = [this] { return editor().Layers.LayerList.at(1); };
    const auto stageRow = [this, &stage] {
        TLayerList* list = main()->LayerListWidget();
        list->DropDown();
        // The row exists before the list has dropped down, but a click needs it visible, so the
        // helper waits for that for up to 5000 ms.
        EXPECT_TRUE(testing::ProcessEventsUntil([&] { return list->RowOf(stage())->isVisible(); }, 5000));
        return list->RowOf(stage());
    };
    const auto overlayRow = [this] {
        // The page is brought to the front before the row is handed out, since the cases click and
        // type into it. Some cases call the row helpers just for this change of page and ignore
        // the result.
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
        return dynamic_cast<TOverlayFr*>(PanelOf<IObjectPanel>(*project().Overlays().at(0)));
    };
    const auto micRow = [this] {
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
        return dynamic_cast<TSingleMicFr*>(PanelOf<IObjectPanel>(*project().Mics().at(0)));
    };
    const auto cabinetRow = [this] {
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::CabinetsTabItem));
        return dynamic_cast<TCabinetsFr*>(PanelOf<IObjectPanel>(*project().Cabinets().at(0)));
    };
    // The colour picker opened by a click on Swatch, closed with its button on Colour (none: cancelled).
    const auto pickColour = [this](QWidget* Swatch, std::optional<TAlphaColor> Colour) {
        // The handler below captures locals by reference, so this function must not end before the
        // handler has run. The flag tells the wait at the end that the picker was really opened
        // and closed.
        bool closed = false;
        whenShownModally<TColorPickForm>([&](TColorPickForm& Form) {
            if (Colour) {
                Form.SetColorPicked(*Colour);
                QTest::mouseClick(Form.SetColorButton(), Qt::LeftButton);
            } else {
                Form.reject();
            }
            closed = true;
        });
        QTest::mouseClick(Swatch, Qt::LeftButton);
        EXPECT_TRUE(testing::ProcessEventsUntil([&] { return closed; }, 10000));
    };
    const auto preferencesField = [this](const char* Item, const char* Name) {
        clickMainMenu(QStringLiteral("&Options"), {command(Item)->text()});
        QWidget* w = main()->OptionsForm()->findChild<QWidget*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        auto* tabs = main()->OptionsForm()->findChild<QTabWidget*>();
        // The field may sit on a tab that is not in front, and a hidden widget cannot take the
        // focus. The tab whose page contains the field is selected first; without a tab widget the
        // loop does not run at all.
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(w)) {
                tabs->setCurrentIndex(i);
            }
        }
        EXPECT_TRUE(testing::GiveFocus(w)) << Name;
        return w;
    };
    // Leaves the preferences as a click on the main window does: what they hold reaches the project.
    const auto leavePreferences = [this] { ASSERT_TRUE(testing::ActivateAsAClickDoes(main())); };

    // Settings are edited in a project of one process: no zone or source whose maps they would ask for.
    enum TIn { Hall, Bare, Point };
    // The commands of the main window's menus, by their captions.
    const auto menu = [this](const char* Title, std::initializer_list<const char*> Path) {
        std::vector<QString> captions;
        for (const char* caption : Path) {
            captions.push_back(QString::fromLatin1(caption));
        }
        clickMainMenu(QString::fromLatin1(Title), captions);
    };
    // Kept as a named function because the table uses it both as an edit and as the preparation
    // for the same edit: the first run has to mark the project, the second finds everything locked
    // and must not.
    const std::function<void()> lockEverything = [&] {
        menu("&Edit", {"Select All"});
        menu("&Edit", {"Lock"});
    };
    // The table runs this once as preparation, saves, and runs it again as the edit. The second
    // run must arrive at the very angles the first one left, or the saved bytes would differ.
    const std::function<void()> autoSplay = [&] {
        menu("&Edit", {"Select All"});
        menu("&Project", {"AutoSplay Array in Selection"});
    };
    const auto zoneRow = [this](size_t Zone) {
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::VenueAndZonesTabItem));
        return dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(*project().MappingZones().at(Zone)));
    };
    // Evaluated while the case runs, not when the table is built, so it gives the palette of the
    // project loaded for that case.
    const auto checkedPalette = [this] {
        for (const TUIAction* item : editor().Colors.PaletteItems()) {
            if (item->Checked()) {
                return QString::fromStdString(item->Caption());
            }
        }
        return QString();
    };
    // The entries are filled by position, and the last two fields have defaults. A case that needs
    // a preparation has to name its project as well, which is why some entries spell out Hall.
    const struct {
        const char* what;
        std::function<void()> edit;
        bool marks;
        TIn in = Hall;
        // Done and saved before the edit: what the edit is judged against.
        std::function<void()> before = {};
    } cases[] = {
        // The process no cabinet uses: its row, its editor, the list's commands.
        {"process row: a name typed", [&] { typeInto(spareRow()->NameProcessEdit, QStringLiteral("Fill")); },
         true},
        {"process row: a gain typed", [&] { typeInto(spareRow()->GainNB, QStringLiteral("2")); }, true},
        {"process row: a delay typed", [&] { typeInto(spareRow()->DelayNB, QStringLiteral("3")); }, true},
        {"process row: Up in the delay",
         [&] {
             ASSERT_TRUE(testing::GiveFocus(spareRow()->DelayNB));
             QTest::keyClick(spareRow()->DelayNB, Qt::Key_Up);
         },
         true},
        {"process row: the polarity box",
         [&] { QTest::mouseClick(spareRow()->PolarityCheckBox, Qt::LeftButton); }, true},
        {"process row: the on/off box",
         [&] { QTest::mouseClick(spareRow()->ActiveProcessCheckBox, Qt::LeftButton); }, true},
        {"process editor: a band's on/off box",
         [&] { QTest::mouseClick(band(2)->ActiveProcessCheckBox, Qt::LeftButton); }, true},
        {"process editor: a band's type list",
         [&] { testing::ChooseComboItem(band(2)->FiltertypeCombo, QStringLiteral("LP")); }, true},
        {"process editor: a band's frequency typed",
         [&] { typeInto(band(2)->FreqNB, QStringLiteral("300")); }, true},
        {"process editor: Up in a band's Q",
         [&] {
             QLineEdit* q = band(2)->QNB;
             ASSERT_TRUE(testing::GiveFocus(q));
             QTest::keyClick(q, Qt::Key_Up);
         },
         true},
        {"process editor: Up in a band's frequency at its limit",
         [&] {
             // The preparation has typed 20000 into this band, which otherwise stands at 16000,
             // and saved it. Up then meets the upper limit, the text stays at 20000, and a key
             // press without effect must leave no mark.
             QLineEdit* f = band(9)->FreqNB;
             ASSERT_TRUE(testing::GiveFocus(f));
             QTest::keyClick(f, Qt::Key_Up);
             EXPECT_EQ(f->text(), QStringLiteral("20000"));
         },
         false, Hall, [&] { typeInto(band(9)->FreqNB, QStringLiteral("20000")); }},
        {"process editor: a band's frequency retyped as it stands",
         [&] {
             QLineEdit* f = band(2)->FreqNB;
             typeInto(f, f->text());
         },
         false},
        {"process editor: the process gain typed",
         [&] { typeInto(openProcessEditor(3)->Fields->GainNB, QStringLiteral("-3")); }, true},
        {"process editor: the polarity box",
         [&] { QTest::mouseClick(openProcessEditor(3)->Fields->PolarityCheckBox, Qt::LeftButton); }, true},
        {"process list: Add", [&] { QTest::mouseClick(child<QToolButton>("AddProcessB"), Qt::LeftButton); },
         true},
        {"process list: Duplicate",
         [&] {
             spareRow()->SelCheckBox->click();
             QTest::mouseClick(child<QToolButton>("DupProcessB"), Qt::LeftButton);
         },
         true},
        {"process list: Delete",
         [&] {
             // The tick chooses the process the button works on. Deleting asks for confirmation,
             // so the Yes has to be queued before the click.
             spareRow()->SelCheckBox->click();
             boxes.answers = {TModalResult::mrYes};
             QTest::mouseClick(child<QToolButton>("RemoveProcessB"), Qt::LeftButton);
         },
         true},
        {"process row: letters typed into the gain and taken back",
         [&] {
             QLineEdit* gain = spareRow()->GainNB;
             ASSERT_TRUE(testing::GiveFocus(gain));
             // The caret goes behind the last character first, so the letters are added at the end
             // and the Backspaces take away from the end. Return then commits the field, with the
             // text it had at the start.
             QTest::keyClick(gain, Qt::Key_End);
             QTest::keyClicks(gain, QStringLiteral("ab"));
             QTest::keyClick(gain, Qt::Key_Backspace);
             QTest::keyClick(gain, Qt::Key_Backspace);
             QTest::keyClick(gain, Qt::Key_Return);
         },
         false},
        // A cabinet's preset and process.
        {"cabinet: another preset",
         [&] {
             QComboBox* list = cabinetRow()->IntProcessComboBox;
             // Takes item 1 when item 0 is current and item 0 otherwise, so the choice is a real
             // change whatever the project starts with, as long as the list has two items.
             testing::ChooseComboItem(list, list->itemText(list->currentIndex() == 0 ? 1 : 0));
         },
         true},
        {"cabinet: the unused process",
         [&] { testing::ChooseComboItem(cabinetRow()->ExtProcessComboBox, QStringLiteral("3 : Spare")); },
         true},
        {"cabinet: the process it uses chosen again",
         [&] {
             QComboBox* list = cabinetRow()->ExtProcessComboBox;
             testing::ChooseComboItem(list, list->currentText());
         },
         false},
        {"cabinet: a position retyped as it stands",
         [&] {
             QLineEdit* x = cabinetRow()->XCabBox;
             typeInto(x, x->text());
         },
         false},
        // Locks: Edit > Lock, Unlock, Unlock All, Lock All Surfaces. The ornament has a lock of its own.
        {"locks: Edit > Lock on everything", lockEverything, true},
        {"locks: Edit > Lock on what is locked",
         [&] {
             // Reaches the ornament locked in the set-up, so the command has a selection to work
             // on and still finds nothing to change.
             menu("&Edit", {"Select Locked Objects"});
             menu("&Edit", {"Lock"});
         },
         false},
        {"locks: Edit > Unlock on everything",
         [&] {
             menu("&Edit", {"Select All"});
             menu("&Edit", {"Unlock"});
         },
         true},
        {"locks: Edit > Unlock All", [&] { menu("&Edit", {"Unlock All"}); }, true},
        {"locks: Edit > Lock again on everything locked", lockEverything, false, Hall, lockEverything},
        {"locks: Edit > Lock All Surfaces", [&] { menu("&Edit", {"Lock All Surfaces"}); }, true},
        {"locks: Edit > Lock All Surfaces again", [&] { menu("&Edit", {"Lock All Surfaces"}); }, false, Hall,
         [&] { menu("&Edit", {"Lock All Surfaces"}); }},
        // A layer.
        {"layer: renamed",
         [&] {
             // The handler is set up before the menu click, because the dialog it has to fill in
             // is modal and appears while the click is being handled.
             whenShownModally<QInputDialog>([](QInputDialog& Ask) {
                 Ask.setTextValue(QStringLiteral("Front"));
                 Ask.accept();
             });
             clickMainMenu(QStringLiteral("&Layers"), {command("MainMenuChangeLayerName")->text()});
             // Shows that the name really arrived. Without this check a dialog that never opened
             // would look like an edit that forgot to mark the project.
             EXPECT_EQ(stage()->Name(), "Front");
         },
         true},
        {"layer: rename cancelled",
         [&] {
             whenShownModally<QInputDialog>([](QInputDialog& Ask) { Ask.reject(); });
             clickMainMenu(QStringLiteral("&Layers"), {command("MainMenuChangeLayerName")->text()});
             EXPECT_EQ(stage()->Name(), "Stage");
         },
         false},
        {"layer: a colour picked", [&] { pickColour(stageRow()->ComboColorBox, 0xFF123456); }, true},
        {"layer: the colour picker cancelled", [&] { pickColour(stageRow()->ComboColorBox, std::nullopt); },
         false},
        {"layer: the selection moved to another layer",
         [&] {
             menu("&Edit", {"Select All"});
             menu("&Layers", {"Change Selection to Layer", "2: Hall"});
         },
         true},
        {"layer: the current layer's objects moved to their own layer, none with a lock of its own",
         [&] {
             // The objects are moved to the layer they are already on. Unlock All has run and been
             // saved before, so the ornament's own lock plays no part in the comparison.
             menu("&Edit", {"Select Objects in current Layer"});
             menu("&Layers", {"Change Selection to Layer", "1: Stage"});
         },
         false, Hall, [&] { menu("&Edit", {"Unlock All"}); }},
        {"layer: hidden",
         [&] { QTest::mouseClick(main()->LayerListWidget()->TopFrame()->ViewCheckBox, Qt::LeftButton); },
         true},
        {"layer: locked",
         [&] { QTest::mouseClick(main()->LayerListWidget()->TopFrame()->LockButton, Qt::LeftButton); }, true},
        {"layer: its cabinets off",
         [&] { QTest::mouseClick(main()->LayerListWidget()->TopFrame()->ActiveCabCheckBox, Qt::LeftButton); },
         true},
        // An overlay.
        {"overlay: a name typed", [&] { typeInto(overlayRow()->NameEdit, QStringLiteral("Before")); }, true},
        {"overlay: a colour picked", [&] { pickColour(overlayRow()->ColorRect, 0xFF654321); }, true},
        {"overlay: the colour picker cancelled", [&] { pickColour(overlayRow()->ColorRect, std::nullopt); },
         false},
        {"overlay: its own colour picked", [&] { pickColour(overlayRow()->ColorRect, 0xFF00C0C0); }, false},
        {"overlay: hidden", [&] { QTest::mouseClick(overlayRow()->OverlayCB, Qt::LeftButton); }, true},
        {"overlay: imported",
         [&] {
             dialogs.answers = {overlayFile.string()};
             // Called only to bring the page with the import button to the front; the row itself
             // is not needed.
             overlayRow();
             QTest::mouseClick(child<QToolButton>("ImportOVL"), Qt::LeftButton);
             EXPECT_EQ(project().NOverlays(), 2);
         },
         true},
        {"overlay: removed",
         [&] {
             overlayRow()->SelCheckBox->click();
             boxes.answers = {TModalResult::mrYes};
             QTest::mouseClick(child<QToolButton>("RemoveOvB"), Qt::LeftButton);
             EXPECT_EQ(project().NOverlays(), 0);
         },
         true},
        // A measurement point.
        {"point: a delay typed", [&] { typeInto(micRow()->MicDistanceBox, QStringLiteral("20")); }, true},
        {"point: a position typed", [&] { typeInto(micRow()->MicXBox, QStringLiteral("2")); }, true},
        {"point: a colour picked", [&] { pickColour(micRow()->ColorRect, 0xFF345678); }, true},
        {"point: dragged in the top view",
         [&] {
             QTest::keyClick(main(), Qt::Key_F3);
             // View and zoom are set before the point's pixel is worked out below, since that
             // pixel depends on the camera. A later change would make the press miss the point.
             editor().Views.ZoomSpinBox.SetValue(-20);
             QCoreApplication::processEvents();
             TMicPoint& mic = *project().Mics().at(0);
             const TPoint3D before = mic.Position();
             TEditorGLView* gl = main()->ViewportPanel()->GLView();
             TPoint3D shown;
             ASSERT_TRUE(editor().Scene.Viewport3D1->Camera()->WorldToScreen(
                 mic.GraphicalObject->Position(), gl->width(), gl->height(), shown));
             const QPoint from(static_cast<int>(std::lround(shown.X)),
                               static_cast<int>(std::lround(shown.Y)));
             // A move is a drag with Shift held.
             const auto move = [gl](QPoint At, Qt::MouseButtons Buttons) {
                 // Built by hand because QTest::mouseMove takes neither a button nor a modifier,
                 // and a move without Shift would not count as moving the object. sendEvent
                 // handles the event before it returns, so a local event object is enough.
                 QMouseEvent ev(QEvent::MouseMove, At, gl->mapToGlobal(At), Qt::NoButton, Buttons,
                                Qt::ShiftModifier);
                 QCoreApplication::sendEvent(gl, &ev);
                 QCoreApplication::processEvents();
             };
             move(from, Qt::NoButton);
             QTest::mousePress(gl, Qt::LeftButton, Qt::ShiftModifier, from);
             // Four steps of 15 by 10 pixels end at (60, 40), the offset at which the button is
             // released.
             for (int i = 1; i <= 4; ++i) {
                 move(from + QPoint(15 * i, 10 * i), Qt::LeftButton);
             }
             QTest::mouseRelease(gl, Qt::LeftButton, Qt::ShiftModifier, from + QPoint(60, 40));
             QCoreApplication::processEvents();
             // X and Z are the directions a drag in the top view can change. The check makes sure
             // the point itself has moved, as a star alone would not tell what the drag took hold
             // of.
             EXPECT_GT(std::abs(mic.Position().X - before.X) + std::abs(mic.Position().Z - before.Z), 0.5f);
         },
         true, Point},
        {"point: hidden", [&] { QTest::mouseClick(micRow()->ActiveCheckBox, Qt::LeftButton); }, true},
        {"point: a position retyped as it stands",
         [&] { typeInto(micRow()->MicXBox, micRow()->MicXBox->text()); }, false},
        {"point: the response's smoothing chosen",
         [&] {
             micRow();
             QComboBox* smoothing = child<QComboBox>("SmoothMagComboBox");
             // A real change in the list that still must leave no mark: the smoothing is not part
             // of what a save writes into the project, so the bytes before and after are the same.
             testing::ChooseComboItem(smoothing, smoothing->itemText(smoothing->currentIndex() == 0 ? 1 : 0));
         },
         false},
        {"point: the response's smoothing chosen again",
         [&] {
             micRow();
             QComboBox* smoothing = child<QComboBox>("SmoothMagComboBox");
             testing::ChooseComboItem(smoothing, smoothing->currentText());
         },
         false},
        // A zone.
        {"zone: another corner type",
         [&] { testing::ChooseComboItem(zoneRow(0)->Corners[0].Type, QStringLiteral("Bevel")); }, true},
        {"zone: its corner type chosen again",
         [&] {
             QComboBox* type = zoneRow(0)->Corners[0].Type;
             testing::ChooseComboItem(type, type->currentText());
         },
         false},
        {"zone: Clear on a zone without a picture",
         [&] { QTest::mouseClick(zoneRow(1)->CleartextureButton, Qt::LeftButton); }, false},
        {"zone: its listening height retyped as it stands",
         [&] { typeInto(zoneRow(0)->AudienceLevelNB, zoneRow(0)->AudienceLevelNB->text()); }, false},
        {"zone: its opacity retyped as it stands, a fraction of a percent kept",
         [&] { typeInto(zoneRow(0)->OpacityImageNumberBox, zoneRow(0)->OpacityImageNumberBox->text()); },
         false, Hall,
         [&] {
             // The stored opacity is 49.6 while the box shows the rounded "50". Typing 50 over it
             // must keep 49.6; taking the text literally would store 50, change the saved bytes
             // and mark the project.
             TMappingZone& zone = *project().MappingZones()[0];
             editor().Kinds.Get<TZoneKind>()->SetOpacityTextureOnSelection(zone, "49.6");
             ASSERT_EQ(zoneRow(0)->OpacityImageNumberBox->text(), QStringLiteral("50"));
         }},
        // The line array.
        {"line array: AutoSplay pressed again", autoSplay, false, Hall, autoSplay},
        // The project's information and settings.
        {"information: the author typed",
         [&] {
             QTest::keyClicks(preferencesField("ProjectInfoItem", "CreatedEdit"), QStringLiteral("X"));
             leavePreferences();
         },
         true, Bare},
        {"information: the description typed",
         [&] {
             QTest::keyClicks(preferencesField("ProjectInfoItem", "DescriptionMemo"), QStringLiteral("X"));
             leavePreferences();
         },
         true, Bare},
        {"information: a key that changes nothing",
         [&] {
             QWidget* w = preferencesField("ProjectInfoItem", "InstallNameEdit");
             QTest::keyClick(w, Qt::Key_Up);
             QTest::keyClick(w, Qt::Key_PageDown);
             // With the caret at the start there is nothing to its left, so the Backspace that
             // follows removes nothing.
             QTest::keyClick(w, Qt::Key_Home);
             QTest::keyClick(w, Qt::Key_Backspace);
             leavePreferences();
         },
         false, Bare},
        {"venue: a length typed",
         [&] {
             auto* w = static_cast<QLineEdit*>(preferencesField("EnvironmentItem", "MaxLengthEdit"));
             // Selects the old length so that 55 replaces it. Typed without this, the digits would
             // be added to what is already there.
             w->selectAll();
             QTest::keyClicks(w, QStringLiteral("55"));
             QTest::keyClick(w, Qt::Key_Return);
             leavePreferences();
         },
         true, Bare},
        {"venue: a letter the length refuses",
         [&] {
             QTest::keyClicks(preferencesField("EnvironmentItem", "MaxLengthEdit"), QStringLiteral("x"));
             leavePreferences();
         },
         false, Bare},
        {"settings: phase aliasing avoided",
         [&] {
             auto* box = static_cast<QCheckBox*>(preferencesField("RenderConfigItem", "AvoidAliasCheckBox"));
             // Clicks near the left edge, on the box itself. QTest aims at the middle of the
             // widget by default, which in a wide row can lie to the right of the box and its
             // caption, where a click does nothing.
             QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
             leavePreferences();
         },
         true, Bare},
        {"map bar: the colour steps",
         [&] { testing::ChooseComboItem(child<QComboBox>("ColorStepsComboBox"), QStringLiteral("6 dB")); },
         true, Bare},
        {"map bar: the maximum typed",
         [&] {
             auto* box = child<QDoubleSpinBox>("MaxdBuEdit");
             ASSERT_TRUE(testing::GiveFocus(box));
             // The whole text is selected first so that the typed number replaces the old one, and
             // Return commits it.
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(box, QStringLiteral("100"));
             QTest::keyClick(box, Qt::Key_Return);
         },
         true, Bare},
        {"map bar: the range typed",
         [&] {
             auto* box = child<QDoubleSpinBox>("SPLRangeBox");
             ASSERT_TRUE(testing::GiveFocus(box));
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(box, QStringLiteral("24"));
             QTest::keyClick(box, Qt::Key_Return);
         },
         true, Bare},
        {"map bar: another palette",
         [&] {
             clickMainMenu(QStringLiteral("&Options"),
                           {QStringLiteral("Mapping Colors"), QStringLiteral("Red to Blue")});
         },
         true, Bare},
        {"map bar: the palette checked chosen again",
         [&] {
             clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Mapping Colors"), checkedPalette()});
         },
         false, Bare},
        {"render: another resolution",
         [&] {
             clickMainMenu(QStringLiteral("&Options"),
                           {QStringLiteral("Render Resolution"), QStringLiteral("Highest")});
         },
         true, Bare},
        {"render: another band",
         [&] { testing::ChooseComboItem(child<QComboBox>("FreqBandsCombo"), QStringLiteral("1/3 Octave")); },
         true, Bare},
        {"render: another frequency",
         [&] {
             // The menu bar's list, not the copy in the preferences; the next item taken by a key.
             auto* list =
                 main()->menuBar()->cornerWidget()->findChild<QComboBox*>(QStringLiteral("FreqsCombo"));
             ASSERT_NE(list, nullptr);
             const QString before = list->currentText();
             ASSERT_TRUE(testing::GiveFocus(list));
             QTest::keyClick(list, Qt::Key_Down);
             // If the current frequency were the last in the list, Down would change nothing. This
             // check then points to the input and not to a missing mark.
             EXPECT_NE(list->currentText(), before);
         },
         true, Bare},
        {"points: another weighting",
         [&] {
             main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
             testing::ChooseComboItem(child<QComboBox>("WeightComboBox"), QStringLiteral("C-Weighted"));
         },
         true, Bare},
        {"settings: the other summation",
         [&] {
             // A click on a radio button that is already on changes nothing, so the one that is
             // off is looked up first. The case works with either summation as the project's own.
             auto* energy = static_cast<QAbstractButton*>(preferencesField("RenderConfigItem", "EnergyRB"));
             QAbstractButton* other = energy->isChecked()
                                          ? main()->OptionsForm()->findChild<QAbstractButton*>("ComplexSumRB")
                                          : energy;
             QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(6, other->height() / 2));
             EXPECT_TRUE(other->isChecked());
             leavePreferences();
         },
         true, Bare},
        {"distribution: its steps",
         [&] {
             main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::DistributionTabItem));
             QComboBox* steps = child<QComboBox>("DistributionComboBox");
             testing::ChooseComboItem(steps, steps->itemText(steps->currentIndex() == 0 ? 1 : 0));
         },
         true, Bare},
    };
    const fs::path hallFile = root / "Hall.V3DPrj";
    SaveProjectRecord(hallFile, hall);
    const fs::path bareFile = root / "Bare.V3DPrj";
    SaveProjectRecord(bareFile, spareProcessProject());
    // A point alone, where a press in the top view takes it.
    rProjectFile point = spareProcessProject();
    point.Measures = {hall.Measures[0]};
    // The point comes from the every-kind project and may name a layer that the one-layer project
    // does not have, so it is put on layer 0, the one that is left.
    point.Measures[0].LayerID = 0;
    point.GlobalStaticData.NMics = 1;
    const fs::path pointFile = root / "Point.V3DPrj";
    SaveProjectRecord(pointFile, point);
    const std::vector<std::string> ask = {"Do you want to Save the current project?"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its untouched file, so edits never carry over from one case to the
        // next and the order of the table does not matter.
        ASSERT_TRUE(main()->Documents()->LoadProjectFile((c.in == Hall   ? hallFile
                                                          : c.in == Bare ? bareFile
                                                                         : pointFile)
                                                             .string()));
        // What the program computes for the opened project (the points' responses) marks nothing.
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [this] {
                for (const auto& mic : project().Mics()) {
                    if (mic->MicThreadActive()) {
                        return false;
                    }
                }
                return true;
            },
            30000));
        settle();
        ASSERT_FALSE(marked()) << main()->windowTitle().toStdString();
        // The preparation is an edit itself and may mark the project. Saving makes it the new
        // starting point, and the assertion after it confirms that the star is gone before the
        // real edit begins.
        if (c.before) {
            c.before();
            ASSERT_TRUE(main()->Documents()->SaveProjectFile((root / "Before.V3DPrj").string()));
            settle();
            ASSERT_FALSE(marked()) << main()->windowTitle().toStdString();
        }
        // Taken after the preparation and right before the edit, so a difference later on can only
        // come from the edit.
        const std::vector<uint8_t> before = savedNow("Copy before.V3DPrj");
        c.edit();
        settle();
        // Judged twice, against the table and then against the bytes. If an edit had no effect at
        // all, the first check fails and the second still passes; if the edit was stored but the
        // star is missing, both fail.
        EXPECT_EQ(marked(), c.marks) << main()->windowTitle().toStdString();
        // The mark tells whether a save would write something new.
        EXPECT_EQ(marked(), savedNow("Copy after.V3DPrj") != before);
        // The preferences and the process editor are closed when a case has left them open, so
        // that the menu click of File > New goes to the main window and the next case starts
        // without them.
        if (main()->OptionsForm()->isVisible()) {
            main()->OptionsForm()->close();
        }
        if (processEditor()->isVisible()) {
            processEditor()->close();
        }
        EXPECT_EQ(newProjectAsks(), c.marks ? ask : std::vector<std::string>{});
    }
}

// A change with no mark of its own (the locks) still makes every command that leaves the project ask
// first: New, Open, Open Recent, a project dropped on the view and Exit, each answered Cancel, which keeps
// the project and the window.
TEST_F(ModifiedWindow, ALockAloneMakesEveryCommandThatLeavesTheProjectAskFirst) {
    installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    ASSERT_TRUE(start());
    rProjectFile hall = testing::EveryKind();
    hall.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2); // no picture file
    const fs::path file = root / "Hall.V3DPrj";
    SaveProjectRecord(file, hall);
    const fs::path other = root / "Other.V3DPrj";
    SaveProjectRecord(other, hall);
    RecordingFileDialog dialogs;
    const TScopedFileDialogService dialogService(&dialogs);
    const auto fileMenu = [this](const QString& Item) { clickMainMenu(QStringLiteral("&File"), {Item}); };
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"File > New", [&] { fileMenu(command("NewAction")->text()); }},
        {"File > Open", [&] { fileMenu(command("OpenAction")->text()); }},
        {"File > Open Recent",
         [&] {
             // The entry in the submenu is captioned with the file's path. The loop loads this
             // very file before each command, which is what puts it in the list of recent
             // projects.
             clickMainMenu(QStringLiteral("&File"),
                           {QStringLiteral("Open Recent"), QString::fromStdString(file.string())});
         }},
        {"a project dropped on the view", [&] { dropOnTheView({other}); }},
        {"File > Exit", [&] { fileMenu(QStringLiteral("Exit")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
        settle();
        ASSERT_FALSE(marked()) << main()->windowTitle().toStdString();
        // The layers and objects keep the locks the every-kind project gives them, so Unlock All
        // has something to change. With nothing locked the project would stay unmarked and no
        // question would come.
        clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Unlock All")});
        settle();
        EXPECT_TRUE(marked()) << main()->windowTitle().toStdString();
        boxes.shown.clear();
        boxes.answers = {TModalResult::mrCancel};
        c.command();
        QCoreApplication::processEvents();
        // Exactly one question has to appear, and the check is fatal because the next line reads
        // the first entry. It also catches a command that asks a second time after Cancel.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Do you want to Save the current project?");
        EXPECT_TRUE(main()->isVisible());
        // A new project would hold no cabinet array, so the count of 1 shows that the loaded
        // project is still there. The star has to stay as well, since Cancel neither saves nor
        // drops the change.
        EXPECT_EQ(project().NCabArrays(), 1);
        EXPECT_TRUE(marked()) << main()->windowTitle().toStdString();
    }
}

} // namespace
} // namespace vendrel
