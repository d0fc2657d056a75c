// Sound systems and venues carried between projects: saved from one, inserted or imported into another.

#include "documents_fixture.h"
#include "every_kind_project.h"

#include "acoustics/beam_steering.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/point_response.h"
#include "acoustics/project.h"
#include "dsp/dsp_space.h"
#include "dsp/peqs.h"
#include "editor/documents/dropped_files.h"
#include "editor/documents/overlay_files.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/prediction/measure_points.h"
#include "files/system_file.h"
#include "files/venue_file.h"
#include "platform/core/atomic_file.h"
#include "scene/scene_object.h"
#include "tests/platform/core/kept_locale.h"
#include "tests/platform/core/wait_until.h"

#include <cmath>
#include <functional>

namespace vendrel {
namespace exchange_files_test {

namespace fs = std::filesystem;
using testing::DocumentsFixture;

// Every kind, on unlocked layers, with a third process used by the first cabinet of the cluster only
// and the steered column's first cabinet on the loose cabinet's process.
rProjectFile ExchangeSourceProject() {
    rProjectFile p = testing::EveryKind();
    for (rPRJLayer& layer : p.Layers) {
        layer.IsLocked = false;
    }
    p.DSPProcess.push_back(
        testing::ProcessBlob("Subs", 1.0, 0, {{true, testing::Ord<TPeqType>(0), 80, 2.0, 1.0}}));
    // A third process needs three changes that agree: the entry in DSPProcess, its entry here and
    // the count below.
    p.ProcessActive.push_back(true);
    p.GlobalStaticData.NDSPProcess = 3;
    // Moves this cabinet from process 2 to 3. The column has its own copy of the cabinet list,
    // made inside EveryKind, so it does not follow and gets its number on the next line. The
    // second cabinet of both stays on 0, bypass.
    p.Clusters[0].CabinetList[0].ExtDSPid = 3;
    p.Beams[0].Main.CabinetList[0].ExtDSPid = 1;
    return p;
}

// A cabinet without a process and one on the project's bypass process both give "bypass", so the
// tests need not care which of the two a cabinet has. Comparing names instead of numbers also
// works across projects, where the same process has different numbers.
std::string ProcessNameOf(const TAcousticProject& p, const TCabinet& cab) {
    const TGenericDSPProcess* process = cab.ExternalDSPProcess();
    return process == nullptr || process == p.BypassProcess() ? "bypass" : process->Name();
}

// A sound system of one loose cabinet on its own process, centred at (5, 2, 8).
rSystemFile ExchangeSmallSystem() {
    rSystemFile s;
    s.Header.SoftType = "Vendrel";
    s.Header.FileMajorVer = 1;
    s.Header.MajorVersion = 3;
    s.Header.MinorVersion = 1;
    s.Header.BuildVersion = 123;
    s.Header.Name = "Small";
    // Together with the position of the cabinet below this fixes where the cabinet lands after an
    // insert: X is 6 - 5 = 1 and Z is 9 - 8 = 1, while the height stays -3.
    s.GlobalStaticData.CenterPoint = {5, 2, 8};
    rPRJCabinet cab;
    cab.ModelName = "SP12";
    cab.BrandName = "Sample Acoustics";
    cab.Position = {6, -3, 9};
    cab.Active = true;
    // Names the one process of the file. Any higher number points beyond the list, which a test
    // further down uses to have the file refused.
    cab.ExtDSPid = 1;
    s.Cabinets = {cab};
    s.GlobalStaticData.NCabinets = 1;
    // No gain, no delay and an empty list of sections: the process matters to the tests for its
    // name, its number and its rate.
    s.DSPProcess = {testing::ProcessBlob("Small fill", 0.0, 0, {})};
    s.ProcessActive = {true};
    s.GlobalStaticData.NDSPs = 1;
    return s;
}

// Goes once round: a project is saved as a sound system, the file is read back and checked, and
// then the same file is inserted into a new project. Processes are compared by name throughout,
// because their numbers have to change when the new project already has some.
TEST_F(DocumentsFixture, ASavedSystemInsertsWithItsProcessesRenumberedCentredAndSelected) {
    TEditor& ed = *f.editor;
    TAcousticProject& p = *f.project;
    const fs::path source = path("Show/Source.V3DPrj");
    fs::create_directories(source.parent_path());
    // An ornament with its own lock; the second cabinet of the array, the cluster and the column off.
    rProjectFile sourceProject = ExchangeSourceProject();
    sourceProject.Ornaments[0].IsLocked = true;
    // Position 2 is the second cabinet, as position 0 holds the frame.
    sourceProject.CabArrays[0].ItemList[2].Active = false;
    sourceProject.Clusters[0].CabinetList[1].Active = false;
    sourceProject.Beams[0].Main.CabinetList[1].Active = false;
    SaveProjectRecord(source, sourceProject);
    ASSERT_TRUE(docs->LoadProjectFile(source.string()));
    // Drops whatever boxes the load has shown, so that later checks see the boxes of the steps
    // they are about.
    f.boxes.shown.clear();
    ed.Locking.SelectAllActionExecute(); // zones and points come along and are left out
    // A plain pointer to an object the project owns. It is good until the new project further down
    // replaces this one.
    const TCabinet* looseCab = p.Cabinets().front().get();
    // Kept from before the save, which numbers the processes for the file. The same name
    // afterwards shows that the numbering did not leak into the open project.
    const std::string looseProcessBefore = ProcessNameOf(p, *looseCab);

    testing::WritePicture(path("stage.png"), 3, 2, 0xFF336699);
    // The answers have to be in the order of the questions: Yes to adding a picture, then the file
    // dialog for the picture, then the one for the system.
    f.boxes.answers = {TModalResult::mrYes};
    dialogs.answers = {path("stage.png").string(), path("Stage").string()};
    TSoundSystems& systems = *docs->Systems;
    TSystemInfo offered;
    // Stands in for the input dialog. It keeps the values the dialog would have opened with, which
    // are checked after the save, and returns what a user would have typed. The version is text
    // here and the number 3 in the stored header.
    docsView.askSystemInfo = [&](const TSystemInfo& initial) -> std::optional<TSystemInfo> {
        offered = initial;
        return TSystemInfo{"Stage", "Main system", "3"};
    };
    ASSERT_TRUE(systems.SaveSoundSystemActionExecute());
    EXPECT_EQ(offered.Name, "NewSystem");
    EXPECT_EQ(offered.Version, "1");
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].Title, "Select the Sound System image");
    // The second dialog proposes the typed name with its extension. The answer given above has no
    // extension, and the file still lands on Stage.system.
    EXPECT_EQ(dialogs.requests[1].FileName, "Stage.system");

    rSystemFile stored;
    OpenSystemRecord(path("Stage.system"), stored);
    EXPECT_EQ(stored.Header.Name, "Stage");
    EXPECT_EQ(stored.Header.Description, "Main system");
    EXPECT_EQ(stored.Header.UpdateVersion, 3);
    const rSystemStaticDataFile& s = stored.GlobalStaticData;
    EXPECT_EQ(s.NCabinets, 1);
    EXPECT_EQ(s.NCabArrays, 1);
    EXPECT_EQ(s.NClusters, 1); // the steered column counts as a beam-steering array only
    EXPECT_EQ(s.NBeams, 1);
    EXPECT_EQ(s.NOrnaments, 1);
    EXPECT_EQ(s.NMappingZones, 0);
    ASSERT_TRUE(s.HasSystemImage);
    TBitmap picture;
    ASSERT_TRUE(DecodeImage(stored.SystemImage, picture));
    // The picture written above is 3 by 2, so this width shows that the chosen picture was stored.
    EXPECT_EQ(picture.Width(), 3);
    // Every cabinet, of every kind, names its process by its number in the file.
    ASSERT_EQ(s.NDSPs, 3);
    // Number n is entry n - 1 of the file's list, so 3 reads DSPProcess[2], and 0 has no entry.
    // The checked at() makes a number beyond the list fail the test instead of reading outside it.
    const auto storedName = [&](int32_t id) {
        return id == 0 ? std::string("bypass")
                       : stored.DSPProcess.at(static_cast<size_t>(id - 1)).Header.ProjectName;
    };
    EXPECT_EQ(storedName(stored.Cabinets[0].ExtDSPid), "Front fill");
    std::vector<std::string> arrayNames;
    for (const rPRJArrayItem& item : stored.CabArrays[0].ItemList) {
        // The frame and the spacer have no process (-1 in the source record), and storedName would
        // throw on that number.
        if (item.ClassName == "TCabinet") {
            arrayNames.push_back(storedName(item.ExtDSPid));
        }
    }
    EXPECT_EQ(arrayNames, (std::vector<std::string>{"Delay", "bypass", "Delay"}));
    EXPECT_EQ(storedName(stored.Clusters[0].CabinetList[0].ExtDSPid), "Subs");
    EXPECT_EQ(storedName(stored.Clusters[0].CabinetList[1].ExtDSPid), "bypass");
    EXPECT_EQ(storedName(stored.Beams[0].Main.CabinetList[0].ExtDSPid), "Front fill");
    // The saving project keeps its numbers, and no member keeps a link to the group.
    EXPECT_EQ(ProcessNameOf(p, *looseCab), looseProcessBefore);
    // The third process still has the number 3, as before the save.
    EXPECT_EQ(p.DSPProcessList()[2]->NumberID(), 3);
    EXPECT_EQ(looseCab->MySystem(), nullptr);
    EXPECT_EQ(p.CabArrays().front()->MySystem(), nullptr);

    // Into a new project with two processes of its own and a second layer active.
    docs->KeepAsSaved();
    docs->NewActionExecute();
    // Two processes of its own make the new project use up the numbers 1 and 2, so the file's 1, 2
    // and 3 have to become 3, 4 and 5. In a project without processes the old and new numbers
    // would agree, and a forgotten renumbering would pass unseen.
    ed.Processes.NewDSPProcessAction.Execute();
    ed.Processes.NewDSPProcessAction.Execute();
    ASSERT_EQ(p.NDSPProcess(), 2);
    // With a second layer selected, the check at the end can tell an insert into the active layer
    // from one into the layer the project starts with.
    TQzLayer* layer = ed.Layers.AddLayer();
    ed.Layers.SelectedLayer = layer;
    f.boxes.shown.clear();
    ASSERT_TRUE(systems.OpenSoundSystemFile(path("Stage.system").string()));
    // No box is expected here. Reporting each by its text tells what went wrong, which a count
    // would not.
    for (const auto& box : f.boxes.shown) {
        ADD_FAILURE() << box.text;
    }
    // The two that were there and the three of the file.
    ASSERT_EQ(p.NDSPProcess(), 5);
    // Entries 0, 1 and 2 of the file become positions 2, 3 and 4, so the file's order is kept
    // behind the project's own processes.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.DSPProcessList()[static_cast<size_t>(2 + i)]->Name(),
                  stored.DSPProcess[static_cast<size_t>(i)].Header.ProjectName);
    }
    ASSERT_EQ(p.NCabinets(), 1);
    ASSERT_EQ(p.NCabArrays(), 1);
    ASSERT_EQ(p.NClusters(), 1);
    ASSERT_EQ(p.NBeamSteerings(), 1);
    ASSERT_EQ(p.NOrnaments(), 1);
    const TCabinet& cab = *p.Cabinets().front();
    EXPECT_EQ(ProcessNameOf(p, cab), "Front fill");
    // Numbers 1 and 2 belong to the project's own processes, so the cabinet must be on one of
    // those that came in.
    EXPECT_GE(cab.ExternalDSPProcess()->NumberID(), 3);
    std::vector<std::string> insertedArray;
    for (const TCabinet* c : p.CabArrays().front()->CabinetList()) {
        insertedArray.push_back(ProcessNameOf(p, *c));
    }
    EXPECT_EQ(insertedArray, (std::vector<std::string>{"Delay", "bypass", "Delay"}));
    EXPECT_EQ(ProcessNameOf(p, *p.Clusters().front()->CabinetList()[0]), "Subs");
    EXPECT_EQ(ProcessNameOf(p, *p.Beams().front()->CabinetList()[0]), "Front fill");
    // Every cabinet keeps its switch, and the ornament its lock, listed with the locked objects.
    const auto switches = [](const std::vector<TCabinet*>& Cabinets) {
        std::vector<bool> on;
        for (const TCabinet* c : Cabinets) {
            on.push_back(c->Active());
        }
        return on;
    };
    // The false entries are the cabinets switched off in the source record: the second of the
    // array, of the cluster and of the column.
    EXPECT_EQ(switches(p.CabArrays().front()->CabinetList()), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(switches(p.Clusters().front()->CabinetList()), (std::vector<bool>{true, false}));
    EXPECT_EQ(switches(p.Beams().front()->CabinetList()), (std::vector<bool>{true, false}));
    EXPECT_TRUE(p.Ornaments().front()->IsLocked());
    EXPECT_TRUE(ed.Locking.Locked().Contains(p.Ornaments().front().get()));
    // Centred in X and Z, heights kept.
    const TPoint3D& c = s.CenterPoint;
    const TPoint3D& at = stored.Cabinets[0].Position;
    EXPECT_NEAR(cab.Position().X, at.X - c.X, 1e-4);
    EXPECT_NEAR(cab.Position().Y, at.Y, 1e-4);
    EXPECT_NEAR(cab.Position().Z, at.Z - c.Z, 1e-4);
    // Everything selected, in the active layer.
    const std::vector<TQzControl3D*> members = {p.Cabinets().front().get(), p.CabArrays().front().get(),
                                                p.Clusters().front().get(), p.Beams().front().get(),
                                                p.Ornaments().front().get()};
    // The loose cabinet, the array, the cluster, the column and the ornament. The cabinets inside
    // the three groups are not selected one by one.
    EXPECT_EQ(f.editor->Selection.Selected().Count(), 5);
    for (TQzControl3D* member : members) {
        EXPECT_TRUE(f.editor->Selection.Selected().Contains(member));
        EXPECT_TRUE(member->IsObjectSelected());
        EXPECT_EQ(member->MyLayer(), layer);
    }
    // Both switches must be on after the insert, since other code relies on finding them as they
    // were.
    EXPECT_TRUE(p.EventsEnabled());
    EXPECT_TRUE(p.CalcHitPointEnabled());
}

// The user processes share one grid, whose rate is the last loaded process's: a project stored at
// any rate opens with its processes whole, and a sound system at 44.1 kHz inserted into it brings
// the grid to its rate; every process and measurement point follows the grid's points.
TEST_F(DocumentsFixture, ProjectsAndSystemsWithProcessesOpenAtEveryRate) {
    TAcousticProject& p = *f.project;
    for (const TSampleRate rate :
         {TSampleRate::sr44k1, TSampleRate::sr48k, TSampleRate::sr96k, TSampleRate::sr192k}) {
        SCOPED_TRACE(SampleRateHz(rate));
        rProjectFile stored = testing::EveryKind();
        // Both processes get the same rate, so it makes no difference here which of them is loaded
        // last.
        for (TDspCabinet& blob : stored.DSPProcess) {
            blob.Header.SampleRate = rate;
        }
        const fs::path file = path("Rates.V3DPrj");
        SaveProjectRecord(file, stored);
        rSystemFile system = ExchangeSmallSystem();
        // The system stays at 44.1 kHz in every round. In the first the insert leaves the rate as
        // it is, and in the other three the grid has to change.
        system.DSPProcess[0].Header.SampleRate = TSampleRate::sr44k1;
        SaveSystemRecord(path("Fill.system"), system);
        f.boxes.shown.clear();
        f.boxes.answers = {TModalResult::mrNo, TModalResult::mrNo};

        // Reads the grid anew at each call and takes its number of points as the length that
        // everything else must have: the weighting table, both responses of each process and the
        // magnitudes of each point. It is called after the load and again after the insert, which
        // may have exchanged the grid.
        const auto holdersFollow = [&](TSampleRate expected) {
            const TDSPSpace& grid = *p.DSPSpaceForMicGraphs();
            EXPECT_EQ(grid.SampleRate(), expected);
            const auto n = static_cast<size_t>(grid.NRealFreqPoints());
            EXPECT_EQ(static_cast<size_t>(p.NFreqPointsMicGraph()), n);
            EXPECT_EQ(p.WeighteningTable().size(), n);
            for (const auto& process : p.DSPProcessList()) {
                EXPECT_EQ(process->AllProcessResponseMg().size(), n) << process->Name();
                EXPECT_EQ(process->PEQSResponseMg().size(), n) << process->Name();
            }
            for (const auto& mic : p.Mics()) {
                const size_t points = mic->MagnitudePointAllFreqs().size();
                EXPECT_TRUE(points == 0 || points == n) << points; // empty until computed
            }
        };
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        ASSERT_EQ(p.NDSPProcess(), 2);
        EXPECT_EQ(p.DSPProcessList()[0]->Name(), "Front fill");
        // All three stored sections are loaded, including the one whose first flag is false.
        EXPECT_EQ(p.DSPProcessList()[0]->PEQS()->NPeqs(), 3);
        holdersFollow(rate);

        ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(path("Fill.system").string()));
        ASSERT_EQ(p.NDSPProcess(), 3);
        EXPECT_EQ(p.DSPProcessList()[2]->Name(), "Small fill");
        holdersFollow(TSampleRate::sr44k1);
        for (const auto& box : f.boxes.shown) {
            // Other boxes are accepted here. What fails the test is a message that speaks of a
            // range.
            EXPECT_EQ(box.text.find("range"), std::string::npos) << box.text;
        }
    }
}

// Runs the user-interface calls the point's worker queues until the point holds a response computed
// for the project as it is now; false after a while without one.
bool ExchangePointComputed(testing::EditorFixture& f, TMicPoint& Mic) {
    // The state of the point changes through calls that its worker queues for the user interface.
    // A test has no running message loop, so the wait itself has to pump those calls, or the
    // result would not arrive.
    return testing::WaitUntil(
        [&] {
            f.ui.Pump();
            // The order of the conditions matters. The second Pump comes last, when the worker is
            // known to have stopped, and must find nothing: a call queued after the first Pump may
            // still change the point, and then the wait goes round again.
            return Mic.MicState() == TCalcState::qzaCalculated && !Mic.MicThreadActive() && f.ui.Pump() == 0;
        },
        30000);
}

// An insert changes what every measurement point hears, and a system at another rate changes the
// points' grid too: each point is computed again, on the new grid, with the inserted sources.
TEST_F(DocumentsFixture, MeasurementPointsAreComputedAgainAfterAnInsertAtAnotherRate) {
    TEditor& ed = *f.editor;
    TAcousticProject& p = *f.project;
    // The test needs a grid at another rate than the 44.1 kHz of the system, otherwise the insert
    // would not change it.
    ASSERT_EQ(p.DSPSpaceForMicGraphs()->SampleRate(), TSampleRate::sr48k);
    // Gives the point a source to hear before the insert, so that the first response belongs to a
    // project with one cabinet.
    ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {0, -1, -6}, .Layer = ed.Layers.SelectedLayer});
    TMicPoint* mic = ed.Points.AddNewMeasurePoint(
        {.Position = {0, -1.5f, 4}, .Color = 0xFFFF0000, .Name = "FOH", .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(mic, nullptr);
    ASSERT_TRUE(ExchangePointComputed(f, *mic));
    // A copy, because the point's own values are replaced when it is computed again.
    const std::vector<double> before = mic->MagnitudePointAllFreqs();
    ASSERT_EQ(before.size(), static_cast<size_t>(p.NFreqPointsMicGraph()));

    rSystemFile system = ExchangeSmallSystem();
    system.DSPProcess[0].Header.SampleRate = TSampleRate::sr44k1;
    SaveSystemRecord(path("Fill.system"), system);
    ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(path("Fill.system").string()));
    ASSERT_EQ(p.DSPSpaceForMicGraphs()->SampleRate(), TSampleRate::sr44k1);
    ASSERT_EQ(p.NCabinets(), 2);
    // Waits for the second computation. Comparing at once could still see the response from before
    // the insert.
    ASSERT_TRUE(ExchangePointComputed(f, *mic));
    std::vector<double> expected, phase;
    // The reference is computed directly from the project as it is now, at the position and with
    // the delay of the point.
    ASSERT_TRUE(TPointResponse(p).Compute(mic->Position(), mic->MicDelay_ms(), expected, phase));
    // Another length shows that the grid really changed. The values on the next line are then
    // compared exactly, since both come from the same project on the same grid.
    EXPECT_NE(expected.size(), before.size());
    EXPECT_EQ(mic->MagnitudePointAllFreqs(), expected);
}

// Whatever refuses a file refuses it before the project is touched: a message, and nothing added.
TEST_F(DocumentsFixture, ASystemThatCannotBeInsertedIsReportedAndAddsNothing) {
    TEditor& ed = *f.editor;
    TAcousticProject& p = *f.project;
    // A case spoils the system in one of two places: change edits the record before it is written,
    // and damage edits the bytes afterwards. Either may be null.
    struct Case {
        const char* what;
        std::function<void(rSystemFile&)> change;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string message; // the start of the message, or its whole text
        // When false, the text has to begin with the message and may go on with details that the
        // case does not fix.
        bool whole = false;
    };
    const std::vector<Case> cases = {
        {"missing models",
         [](rSystemFile& s) {
             // A copy of the first cabinet, so its process number is still valid and the model is
             // the one thing wrong with it. With the ornament below, that makes the 2 models of
             // the message.
             rPRJCabinet gone = s.Cabinets[0];
             gone.ModelName = "Nope";
             gone.BrandName.clear();
             s.Cabinets.push_back(gone);
             // The count has to follow the list, so that the file is refused for its models and
             // not for a count that does not fit.
             s.GlobalStaticData.NCabinets = 2;
             rPRJOrnament orna;
             orna.ModelName = "Gone";
             orna.Name = "Gone";
             s.Ornaments = {orna};
             s.GlobalStaticData.NOrnaments = 1;
         },
         nullptr,
         "2 models are not available:\r\n\r\nCab: Nope\r\nOrna: Gone\r\n\r\nThe Sound System cannot be "
         "inserted.",
         true},
        {"a process beyond the file's", [](rSystemFile& s) { s.Cabinets[0].ExtDSPid = 2; }, nullptr,
         "Small.system is not a Vendrel sound system, or it is damaged.\r\nCabinet 1 uses DSP process 2, but "
         "the file has 1 process."},
        {"a cut file", nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() - 40); }, "Small.system"},
        {"a picture named .system", nullptr,
         [](std::vector<uint8_t>& b) { b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}; },
         "Small.system"},
        {"version 1.3.5", nullptr,
         [](std::vector<uint8_t>& b) {
             // Overwrites the three bytes that make the version of the case's name. The offset
             // counts from the start of the written file, so it has to move if anything in front
             // of it changes its size.
             b[36] = 1;
             b[37] = 3;
             b[38] = 5;
         },
         "Small.system"},
    };
    // Processes that are there before each attempt. If a refused file had already added its own,
    // the count below would be 3 instead of 2.
    ed.Processes.NewDSPProcessAction.Execute();
    ed.Processes.NewDSPProcessAction.Execute();
    for (const Case& c : cases) {
        rSystemFile system = ExchangeSmallSystem();
        // A case without this step has an empty function, and calling that would throw.
        if (c.change) {
            c.change(system);
        }
        // Written to memory first, so that the bytes can be damaged before they reach the disk.
        std::vector<uint8_t> bytes = WriteSystemFile(system);
        if (c.damage) {
            c.damage(bytes);
        }
        // Each case overwrites the same file, whose name begins most of the expected messages.
        const fs::path file = path("Small.system");
        testing::WriteBytes(file, bytes);
        f.boxes.shown.clear();
        EXPECT_FALSE(docs->Systems->OpenSoundSystemFile(file.string())) << c.what;
        ASSERT_EQ(f.boxes.shown.size(), 1u) << c.what;
        const std::string& text = f.boxes.shown[0].text;
        if (c.whole) {
            EXPECT_EQ(text, c.message) << c.what;
        } else {
            // Searching backwards from position 0 can match at the start of the text alone, so a
            // result of 0 means that the text begins with the message.
            EXPECT_EQ(text.rfind(c.message, 0), 0u) << c.what << ": " << text;
        }
        EXPECT_EQ(p.NDSPProcess(), 2) << c.what;
        EXPECT_EQ(p.NCabinets(), 0) << c.what;
        EXPECT_EQ(p.NOrnaments(), 0) << c.what;
        // A refusal must leave both switches on as well, or the project would stay deaf to later
        // changes.
        EXPECT_TRUE(p.EventsEnabled()) << c.what;
        EXPECT_TRUE(p.CalcHitPointEnabled()) << c.what;
    }

    // A picture that does not decode is announced; the system goes in without it.
    rSystemFile system = ExchangeSmallSystem();
    system.GlobalStaticData.HasSystemImage = true;
    system.SystemImage = {'n', 'o', 'p', 'e'};
    // The size agrees with the four bytes above, so the picture fails because it cannot be decoded
    // and not because of its length.
    system.GlobalStaticData.SizeSystemImage = 4;
    std::optional<TBitmap> picture;
    f.boxes.shown.clear();
    // Hands the record over directly, without a file. The picture is returned through the second
    // argument, which stays empty here.
    ASSERT_TRUE(docs->Systems->InsertSoundSystem(system, picture));
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Invalid Image format");
    EXPECT_FALSE(picture.has_value());
    ASSERT_EQ(p.NCabinets(), 1);
    const TCabinet& cab = *p.Cabinets().front();
    // (6, -3, 9) around (5, 2, 8) lands on (1, -3, 1), on the process after the project's two.
    EXPECT_NEAR(cab.Position().X, 1.0f, 1e-5);
    EXPECT_NEAR(cab.Position().Y, -3.0f, 1e-5);
    EXPECT_NEAR(cab.Position().Z, 1.0f, 1e-5);
    // Position 2 comes after the two processes created above, although the cabinet names process 1
    // in the file.
    EXPECT_EQ(cab.ExternalDSPProcess(), p.DSPProcessList()[2].get());
    EXPECT_EQ(cab.ExternalDSPProcess()->Name(), "Small fill");
}

// A line array over its limits says so in a box when a sound system brings it in; opened with a
// project it says nothing (its panel shows the warning).
TEST_F(DocumentsFixture, AnInsertedArrayOverItsLimitsShowsItsWarningAndAnOpenedOneDoesNot) {
    TAcousticProject& p = *f.project;
    rPRJCabArray heavy;
    heavy.ClusterName = "Heavy";
    heavy.Active = true;
    rPRJArrayItem frame;
    frame.ClassName = "TRiggingFrame";
    frame.ModelName = "WA-Frame";
    // The frame goes first and the cabinets are hung below it in the loop.
    heavy.ItemList = {frame};
    for (int i = 0; i < 9; ++i) { // 540 kg on a frame rated 500 kg
        rPRJArrayItem cab = testing::CabItem("WA8", "", 1, 0);
        cab.BrandName.clear();
        heavy.ItemList.push_back(cab);
    }
    // The system also brings its loose cabinet. It is not part of the array, so the count of 9
    // below is the array's alone.
    rSystemFile system = ExchangeSmallSystem();
    system.CabArrays = {heavy};
    system.GlobalStaticData.NCabArrays = 1;
    SaveSystemRecord(path("Heavy.system"), system);
    f.boxes.shown.clear();
    ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(path("Heavy.system").string()));
    ASSERT_EQ(p.NCabArrays(), 1);
    // The array comes in whole, in spite of the warning.
    ASSERT_EQ(p.CabArrays().front()->NCabinets(), 9);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "Maximum weight is exceeded.");
    EXPECT_EQ(f.boxes.shown[0].type, TMsgDlgType::mtWarning);

    // Saves the same overloaded array as part of a project, so the load below meets the same
    // limits with the same weight.
    ASSERT_TRUE(docs->SaveProjectFile(path("Heavy.V3DPrj").string()));
    f.boxes.shown.clear();
    ASSERT_TRUE(docs->LoadProjectFile(path("Heavy.V3DPrj").string()));
    ASSERT_EQ(p.NCabArrays(), 1);
    for (const auto& box : f.boxes.shown) {
        ADD_FAILURE() << box.text;
    }
}

// The version typed, read as every whole number typed ("20.5" rounded, never stored as 1): a number that
// fits its byte is stored; one beyond 255, or a text that is no number, cannot be stored and nothing is
// written. Cancelling the input dialog writes nothing and asks for no file.
TEST_F(DocumentsFixture, TheTypedSystemVersionIsStoredOrRefusedAndCancelWritesNothing) {
    TEditor& ed = *f.editor;
    ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {0, -1, -6}, .Layer = ed.Layers.SelectedLayer});
    ed.Locking.SelectAllActionExecute();
    struct Case {
        std::optional<std::string> version; // none: the dialog is cancelled
        int stored;                         // -1: no file
    };
    // Both decimal marks are read and the value is rounded: "20.5" gives 21 and "20,4" gives 20.
    // "-1" and "300" are outside a byte, and "1.000" is refused rather than stored as 1 or 1000.
    const std::vector<Case> cases = {{"7", 7},    {"20.5", 21}, {"20,4", 20},  {"abc", -1},       {"", -1},
                                     {"300", -1}, {"-1", -1},   {"1.000", -1}, {std::nullopt, -1}};
    TSoundSystems& systems = *docs->Systems;
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a file name of its own, so whether the file exists depends on that case
        // alone.
        const fs::path file = path("v" + std::to_string(n++) + ".system");
        f.boxes.shown.clear();
        f.boxes.answers = {TModalResult::mrNo}; // no picture
        // Cleared for each case, so that the count below tells whether this one reached the file
        // dialog.
        dialogs.requests.clear();
        // Set for the refused cases too, where it goes unused: the version is checked before the
        // dialog is opened.
        dialogs.answers = {file.string()};
        docsView.askSystemInfo = [&](const TSystemInfo&) -> std::optional<TSystemInfo> {
            if (!c.version) {
                return std::nullopt;
            }
            return TSystemInfo{"Empty", "", *c.version};
        };
        const bool saved = systems.SaveSoundSystemActionExecute();
        const std::string what = c.version.value_or("(cancelled)");
        EXPECT_EQ(saved, c.stored >= 0) << what;
        EXPECT_EQ(fs::exists(file), c.stored >= 0) << what;
        if (c.stored >= 0) {
            rSystemFile stored;
            OpenSystemRecord(file, stored);
            EXPECT_EQ(stored.Header.UpdateVersion, c.stored) << what;
            EXPECT_EQ(stored.GlobalStaticData.NCabinets, 1) << what;
            EXPECT_FALSE(stored.GlobalStaticData.HasSystemImage) << what;
        } else {
            EXPECT_EQ(dialogs.requests.size(), 0u) << what;
            // The question about a picture is shown in every case. A refused version adds a second
            // box, while a cancelled input dialog adds none.
            EXPECT_EQ(f.boxes.shown.size(), c.version ? 2u : 1u) << what;
        }
    }
}

// A chosen name the extension rule changes is asked about when the file it lands on exists.
TEST_F(DocumentsFixture, TheOverwriteQuestionCoversTheNameTheSystemIsWrittenUnder) {
    f.editor->Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {0, -1, -6}, .Layer = f.editor->Layers.SelectedLayer});
    f.editor->Locking.SelectAllActionExecute();
    const fs::path existing = path("Stage.system");
    // Three bytes that no save would produce, so any write to the file shows up in the comparison
    // below.
    testing::WriteBytes(existing, {1, 2, 3});
    docsView.askSystemInfo = [](const TSystemInfo&) -> std::optional<TSystemInfo> {
        return TSystemInfo{"Stage", "", "1"};
    };
    f.boxes.answers = {TModalResult::mrNo, TModalResult::mrNo}; // no picture; keep the file
    // The name typed is "Stage", which does not exist. The file it leads to, Stage.system, does,
    // so the question has to be about the final name.
    dialogs.answers = {path("Stage").string()};
    EXPECT_FALSE(docs->Systems->SaveSoundSystemActionExecute());
    ASSERT_EQ(f.boxes.shown.size(), 2u);
    EXPECT_EQ(f.boxes.shown[1].text, "Stage.system already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(ReadWholeFile(existing), (std::vector<uint8_t>{1, 2, 3}));

    f.boxes.shown.clear();
    f.boxes.answers = {TModalResult::mrNo, TModalResult::mrYes};
    // Another ending is replaced and not extended: Stage.txt leads to Stage.system again, the file
    // opened below.
    dialogs.answers = {path("Stage.txt").string()};
    EXPECT_TRUE(docs->Systems->SaveSoundSystemActionExecute());
    rSystemFile stored;
    OpenSystemRecord(existing, stored);
    EXPECT_EQ(stored.Header.Name, "Stage");
}

// Every save writes under its kind's extension: a file that rule lands on, other than the name the save
// dialog asked about, is asked about before it is replaced, and No leaves it as it was.
TEST_F(DocumentsFixture, EverySaveAsksAboutTheFileItsExtensionRuleLandsOn) {
    // Gives the project a zone, so that the files saved below have an object to hold.
    f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Zone",
                                                         .Position = {0, 0, 0},
                                                         .Width = 4,
                                                         .Depth = 4,
                                                         .Height = 0.1f,
                                                         .Type = TSurfaceType::qzaRectangle,
                                                         .Layer = f.editor->Layers.SelectedLayer});
    // Pairs the ending of a kind of file with the action that saves it. The action returns whether
    // a file was written.
    struct Case {
        const char* ending;
        std::function<bool()> save;
    };
    const std::vector<Case> cases = {
        {".V3DPrj", [&] { return docs->SaveAsActionExecute(); }},
        {".venue", [&] { return docs->Venues->VenueExportActionExecute(); }},
        {".overlay", [&] { return docs->Overlays->SaveOverlayActionExecute(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // The file that "Plan.txt" leads to once the ending is replaced, for example Plan.venue.
        const fs::path existing = path(std::string("Plan") + c.ending);
        testing::WriteBytes(existing, {1, 2, 3});
        f.boxes.shown.clear();
        f.boxes.answers = {TModalResult::mrNo};
        dialogs.answers = {path("Plan.txt").string()};
        EXPECT_FALSE(c.save());
        ASSERT_EQ(f.boxes.shown.size(), 1u);
        EXPECT_EQ(f.boxes.shown[0].text,
                  std::string("Plan") + c.ending + " already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(ReadWholeFile(existing), (std::vector<uint8_t>{1, 2, 3}));

        f.boxes.shown.clear();
        f.boxes.answers = {TModalResult::mrYes};
        dialogs.answers = {path("Plan.txt").string()};
        EXPECT_TRUE(c.save());
        // The single box is the question answered with Yes. The save has nothing else to say.
        EXPECT_EQ(f.boxes.shown.size(), 1u);
        // The old content was three bytes long, so anything longer shows that the file was really
        // replaced.
        EXPECT_GT(ReadWholeFile(existing).size(), 3u);
        // The name typed is the file's own: the dialog asked, nothing more is asked.
        f.boxes.shown.clear();
        // The user picks the full name this time, and asking about that name is the task of the
        // save dialog.
        dialogs.answers = {existing.string()};
        EXPECT_TRUE(c.save());
        EXPECT_TRUE(f.boxes.shown.empty());
    }
}

// A file system on which a save fails at its last step. New files are really created on the disk
// and can be written, but moving them to their final name throws, so the code under test has to
// deal with a finished file that it cannot put in place. Remove still works, so that file can be
// cleaned up.
struct ExchangeFailingReplace : IFileSystem {
    std::unique_ptr<IWritableFile> CreateNew(const fs::path& p) override {
        return LocalFileSystem().CreateNew(p);
    }
    // Ignores the file to be moved and names the target. A test looks for the words "Read-only" in
    // the box that reports the error.
    void Replace(const fs::path&, const fs::path& to) override {
        throw EFileError("Cannot replace the file \"" + to.string() + "\": Read-only file system");
    }
    void Remove(const fs::path& p) noexcept override { LocalFileSystem().Remove(p); }
};

// The names come in the order of the layer list, so comparing the result checks the order as well.
std::vector<std::string> ExchangeLayerNames(const TEditor& ed) {
    std::vector<std::string> names;
    for (const TQzLayer* layer : ed.Layers.LayerList) {
        names.push_back(layer->Name());
    }
    return names;
}

TEST_F(DocumentsFixture, AnExportedVenueHoldsTheLayersOfItsZonesAndOrnamentsAndCopiesPictures) {
    TEditor& ed = *f.editor;
    TAcousticProject& p = *f.project;
    rProjectFile project = testing::EveryKind();
    // The zones are on layers 2 and 0. With the ornament moved to 2 as well, no zone or ornament
    // is left on layer 1.
    project.Ornaments[0].LayerID = 2; // layer 1 keeps only sources and points
    const fs::path source = path("Show/Hall.V3DPrj");
    fs::create_directories(source.parent_path());
    // The zone names its picture as plain floor.png. The file goes into the folder beside the
    // project that has the project's name, and the export is expected to make such a folder beside
    // the venue.
    testing::WritePicture(path("Show/Hall/floor.png"), 4, 2, 0xFF112233);
    SaveProjectRecord(source, project);
    ASSERT_TRUE(docs->LoadProjectFile(source.string()));
    f.boxes.shown.clear();
    // Exporting goes to another folder, so the project's own folder is kept here to check that it
    // has not moved.
    const std::string folderBefore = docs->ActualFolder;
    fs::create_directories(path("Out"));

    dialogs.answers = {path("Out/Arena").string()};
    ASSERT_TRUE(docs->Venues->VenueExportActionExecute());
    rVenueFile stored;
    ASSERT_TRUE(OpenVenueRecord(path("Out/Arena.venue"), stored, "Vendrel"));
    // Layers 0 and 2 are used by the zones and the ornament. Layer 1, "Stage", is left out and the
    // count below is 2, not 3.
    ASSERT_EQ(stored.Layers.size(), 2u);
    EXPECT_EQ(stored.Layers[0].Name, "Layer 0 (Global)");
    EXPECT_EQ(stored.Layers[1].Name, "Hall");
    EXPECT_EQ(stored.GlobalStaticData.NLayers, 2);
    EXPECT_EQ(stored.MappingZones.size(), 2u);
    EXPECT_EQ(stored.Ornaments.size(), 1u);
    EXPECT_EQ(stored.GlobalStaticData.VenueLength, 40);
    EXPECT_TRUE(fs::exists(path("Out/Arena/floor.png")));
    // The export is no document: nothing of the project changes.
    EXPECT_FALSE(p.IsProjectModified());
    EXPECT_EQ(docs->ActiveProjectFileName, source.string());
    EXPECT_EQ(docs->ActualFolder, folderBefore);
    EXPECT_TRUE(f.boxes.shown.empty());

    // The ending .txt is replaced, so the venue is written as plan.venue and no plan.txt appears.
    dialogs.answers = {path("Out/plan.txt").string()};
    ASSERT_TRUE(docs->Venues->VenueExportActionExecute());
    EXPECT_TRUE(fs::exists(path("Out/plan.venue")));
    EXPECT_FALSE(fs::exists(path("Out/plan.txt")));

    // A file that cannot be written is reported; the earlier one stays as it was, with the picture it
    // shows, though the zone now shows another picture of that name. An export under a new name that
    // fails creates nothing (no picture folder).
    const std::vector<uint8_t> before = ReadWholeFile(path("Out/Arena.venue"));
    const std::vector<uint8_t> pictureBefore = ReadWholeFile(path("Out/Arena/floor.png"));
    // A picture of the same name in another colour. An export that copied pictures before the
    // venue file was in place would overwrite the earlier one and be caught by the comparison
    // below.
    testing::WritePicture(path("Elsewhere/floor.png"), 4, 2, 0xFF998877);
    p.MappingZones()[0]->SetImageTexturePath(path("Elsewhere/floor.png").string());
    ExchangeFailingReplace failing;
    // docs holds just a pointer to this local object, so it has to be set back to null before the
    // test ends.
    docs->FileSystem = &failing;
    ed.Selection.UnSelectAllObjects();
    // One answer for each of the two exports: first the file that exists, then a new name.
    dialogs.answers = {path("Out/Arena.venue").string(), path("Out/New.venue").string()};
    EXPECT_FALSE(docs->Venues->VenueExportActionExecute());
    EXPECT_FALSE(docs->Venues->VenueExportActionExecute());
    docs->FileSystem = nullptr;
    // One box for each failed export. Arena.venue was typed in full, so no question about
    // replacing it comes on top.
    ASSERT_EQ(f.boxes.shown.size(), 2u);
    EXPECT_NE(f.boxes.shown[0].text.find("Read-only"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path("Out/Arena.venue")), before);
    EXPECT_EQ(ReadWholeFile(path("Out/Arena/floor.png")), pictureBefore);
    EXPECT_FALSE(fs::exists(path("Out/New.venue")));
    EXPECT_FALSE(fs::exists(path("Out/New")));
}

// Makes a venue with one layer and one zone for each name, and a single ornament. The layers are
// numbered 0, 3, 6 and so on, so that a number never matches a position after the first: code that
// used LayerID as an index would go wrong. Without names the file has no layers but still one zone
// and the ornament, both on number 0.
rVenueFile ExchangeVenue(std::vector<std::string> layerNames) {
    rVenueFile v;
    v.Header.SoftType = "Vendrel";
    v.Header.FileMajorVer = kVenueFileMajorVer;
    v.Header.MajorVersion = 3;
    v.Header.MinorVersion = 1;
    v.GlobalStaticData.VenueLength = 60;
    v.GlobalStaticData.VenueHeightVer = 20;
    v.GlobalStaticData.VenueWidthHor = 40;
    for (size_t i = 0; i < layerNames.size(); ++i) {
        v.Layers.push_back({layerNames[i], static_cast<int32_t>(i) * 3, 0xFF00FF00, false, true, true});
    }
    const rProjectFile every = testing::EveryKind();
    for (size_t i = 0; i < std::max<size_t>(layerNames.size(), 1); ++i) {
        // The outline zone, which names no picture file, so the import has no picture to look for.
        rPRJMappingZone zone = every.MappingZones[1];
        zone.ZoneName = "Zone " + std::to_string(i);
        // Set in the file so that the tests can see what the import does with them: the selection
        // of a zone is dropped, while its lock is kept.
        zone.IsSelected = true;
        zone.IsLocked = true;
        zone.LayerID = static_cast<int32_t>(i) * 3;
        v.MappingZones.push_back(zone);
    }
    rPRJOrnament orna = every.Ornaments[0];
    orna.IsSelected = true;
    orna.IsLocked = true;
    // The ornament goes on the second layer, number 3, when there is one. With one layer or none
    // it is on 0, like the first zone.
    orna.LayerID = layerNames.size() > 1 ? 3 : 0;
    v.Ornaments = {orna};
    // Stored in a byte, unlike the other two counts, so a test should not pass more than 255
    // names.
    v.GlobalStaticData.NLayers = static_cast<uint8_t>(v.Layers.size());
    v.GlobalStaticData.NMappingZones = static_cast<int32_t>(v.MappingZones.size());
    v.GlobalStaticData.NOrnaments = 1;
    return v;
}

TEST_F(DocumentsFixture, AnImportedVenueMergesSameNamedLayersOnlyWhenTheUserSaysSo) {
    TEditor& ed = *f.editor;
    TAcousticProject& p = *f.project;
    struct Case {
        const char* what;
        std::vector<std::string> layers; // of the file
        const char* fileName;
        std::vector<TModalResult> answers;
        // Whether the merge question is expected. It comes when a layer of the file has the name
        // of one in the project.
        bool asked;
        std::vector<std::string> after; // the project's layers; the zones on the file's first layer's
        // Empty when the import is expected to be given up. The loop uses this both for the
        // expected result and to skip the checks of the imported objects.
        std::string firstZoneLayer;
        std::string ornamentLayer;
    };
    const std::string global = "Layer 0 (Global)";
    // Without merging, the file's "Layer 0 (Global)" comes in beside the project's own as "Layer 0
    // ", the part before the bracket with its trailing space. Closing the box gives up the whole
    // import and adds no layer. A file without layers gets one named after the file, so Hall.venue
    // gives "Hall".
    const std::vector<Case> cases = {
        {"merged",
         {global, "Balcony"},
         "Venue.venue",
         {TModalResult::mrYes},
         true,
         {global, "Stage", "Balcony"},
         global,
         "Balcony"},
        {"not merged",
         {global, "Balcony"},
         "Venue.venue",
         {TModalResult::mrNo},
         true,
         {global, "Stage", "Layer 0 ", "Balcony"},
         "Layer 0 ",
         "Balcony"},
        {"box closed",
         {global, "Balcony"},
         "Venue.venue",
         {TModalResult::mrCancel},
         true,
         {global, "Stage"},
         "",
         ""},
        {"no clash",
         {"Hall A", "Hall B"},
         "Venue.venue",
         {},
         false,
         {global, "Stage", "Hall A", "Hall B"},
         "Hall A",
         "Hall B"},
        {"no layers", {}, "Hall.venue", {}, false, {global, "Stage", "Hall"}, "Hall", "Hall"},
    };
    for (const Case& c : cases) {
        docs->KeepAsSaved();
        docs->NewActionExecute();
        // Each case starts from two layers, the one of a new project and "Stage". No file of the
        // list has a "Stage", so that layer must come through untouched.
        ed.Layers.AddLayer()->SetName("Stage");
        const fs::path file = path(c.fileName);
        SaveVenueRecord(file, ExchangeVenue(c.layers));
        f.boxes.shown.clear();
        f.boxes.answers = c.answers;
        const bool imported = docs->Venues->ImportVenue(file.string());
        EXPECT_EQ(imported, !c.firstZoneLayer.empty()) << c.what;
        ASSERT_EQ(f.boxes.shown.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            // One layer clashes, "Layer 0 (Global)". The two blanks in front of the number are
            // part of the text.
            EXPECT_EQ(f.boxes.shown[0].text,
                      "There are  1 layers with the same name.\r\n\r\nDo you want to merge them?");
        }
        EXPECT_EQ(ExchangeLayerNames(ed), c.after) << c.what;
        EXPECT_TRUE(p.EventsEnabled()) << c.what;
        if (c.firstZoneLayer.empty()) {
            EXPECT_EQ(p.NMappingZones(), 0) << c.what;
            EXPECT_EQ(p.NOrnaments(), 0) << c.what;
            continue;
        }
        // One zone for each layer of the file, and one zone as well for the file without layers.
        ASSERT_EQ(p.NMappingZones(), static_cast<int32_t>(std::max<size_t>(c.layers.size(), 1))) << c.what;
        const TMappingZone& first = *p.MappingZones().front();
        ASSERT_NE(first.MyLayer(), nullptr);
        EXPECT_EQ(first.MyLayer()->Name(), c.firstZoneLayer) << c.what;
        for (const auto& zone : p.MappingZones()) {
            // The file marks its zones as selected, but they come in unselected. The ornament
            // below is selected after the import.
            EXPECT_FALSE(zone->IsObjectSelected()) << c.what;
        }
        ASSERT_EQ(p.NOrnaments(), 1) << c.what;
        const TOrnament& orna = *p.Ornaments().front();
        ASSERT_NE(orna.MyLayer(), nullptr);
        EXPECT_EQ(orna.MyLayer()->Name(), c.ornamentLayer) << c.what;
        EXPECT_TRUE(orna.IsObjectSelected()) << c.what;
        // Zones and ornaments keep their own locks and are listed with the locked objects; a venue
        // without layers has no locks.
        const bool locked = !c.layers.empty();
        EXPECT_EQ(first.IsLocked(), locked) << c.what;
        EXPECT_EQ(orna.IsLocked(), locked) << c.what;
        EXPECT_EQ(ed.Locking.Locked().Contains(&first), locked) << c.what;
        EXPECT_EQ(ed.Locking.Locked().Contains(&orna), locked) << c.what;
    }
}

// An ornament whose model is not in the library stays out of an imported venue: its model is told, and
// then what the venue came in without; the zones come in.
TEST_F(DocumentsFixture, AnImportedVenueTellsTheOrnamentsItLeftOut) {
    rVenueFile venue = ExchangeVenue({"Hall A"});
    // Two ornaments of the same missing model. The first box names the model once, and the second
    // counts both ornaments.
    venue.Ornaments.push_back(venue.Ornaments[0]);
    venue.Ornaments[0].ModelName = "Gone";
    venue.Ornaments[1].ModelName = "Gone";
    venue.GlobalStaticData.NOrnaments = 2;
    const fs::path file = path("Gone.venue");
    SaveVenueRecord(file, venue);
    ASSERT_TRUE(docs->Venues->ImportVenue(file.string()));
    // The missing model keeps the ornaments out and does not stop the zone, so the import still
    // returns true.
    EXPECT_EQ(f.project->NMappingZones(), 1);
    EXPECT_EQ(f.project->NOrnaments(), 0);
    ASSERT_EQ(f.boxes.shown.size(), 2u);
    EXPECT_EQ(f.boxes.shown[0].text, "Ornament: \"Gone\" was not found in Library");
    EXPECT_EQ(f.boxes.shown[1].text, "The venue came in without some of its objects, their models not being "
                                     "in the library:\r\n\r\n2 ornaments\r\n");
}

TEST_F(DocumentsFixture, AVenueThatCannotBeImportedIsReportedAndTheProjectStays) {
    TEditor& ed = *f.editor;
    TAcousticProject& p = *f.project;
    // change spoils the record before it is written, and cut halves the written bytes. says is a
    // part of the message that must be shown, mostly the number or name at fault.
    struct Case {
        const char* what;
        std::function<void(rVenueFile&)> change;
        bool cut;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a layer numbered 300", [](rVenueFile& v) { v.Layers[1].NumID = 300; }, false, "300"},
        {"a zone on no layer of the file", [](rVenueFile& v) { v.MappingZones[0].LayerID = 7; }, false,
         "layer 7"},
        {"an ornament on no layer of the file", [](rVenueFile& v) { v.Ornaments[0].LayerID = 5; }, false,
         "layer 5"},
        {"a cut file", nullptr, true, "Bad.venue"},
        {"another program's, not allowed",
         [](rVenueFile& v) {
             // The case sets both the name of the other program and the flag that forbids the use
             // elsewhere, and is refused on the two together.
             v.Header.SoftType = "Other";
             v.Header.AllowToUSeInOtherVersions = false;
         },
         false, "another program"},
    };
    for (const Case& c : cases) {
        // The layers are numbered 0 and 3, so the 7 and the 5 used in the cases belong to no layer
        // of the file.
        rVenueFile venue = ExchangeVenue({"Front", "Balcony"});
        if (c.change) {
            c.change(venue);
        }
        const fs::path file = path("Bad.venue");
        std::vector<uint8_t> bytes = WriteVenueFile(venue);
        if (c.cut) {
            bytes.resize(bytes.size() / 2);
        }
        testing::WriteBytes(file, bytes);
        f.boxes.shown.clear();
        EXPECT_FALSE(docs->Venues->ImportVenue(file.string())) << c.what;
        ASSERT_EQ(f.boxes.shown.size(), 1u) << c.what;
        EXPECT_NE(f.boxes.shown[0].text.find(c.says), std::string::npos)
            << c.what << ": " << f.boxes.shown[0].text;
        // Just the layer of the new project. A count of 3 would mean that the layers were added
        // before the fault was found.
        EXPECT_EQ(ed.Layers.LayerList.size(), 1u) << c.what;
        EXPECT_EQ(p.NMappingZones(), 0) << c.what;
        EXPECT_EQ(p.NOrnaments(), 0) << c.what;
        EXPECT_TRUE(p.EventsEnabled()) << c.what;
    }
}

TEST_F(DocumentsFixture, DroppedFilesAreSortedByTheirEndingsAndOnlyFilesCount) {
    TAcousticProject& p = *f.project;
    TDroppedFiles& drops = *docs->Drops;
    testing::FakeDropsView dropsView;
    // Connects the view for the length of the test. It is declared after dropsView and so is
    // destroyed before it, which keeps drops from being left with a view that is gone.
    const TViewConnection<IDropsView> dropsConnection(drops.View, dropsView);
    // A reference to the list in the view: it shows each import as it happens, and clearing it
    // clears the view's own list.
    std::vector<std::vector<std::string>>& imported = dropsView.imported;
    // Creates a file that really exists and returns its path. One byte is enough, since these
    // files are sorted by their endings and handed to the view unread.
    const auto file = [&](const std::string& name) {
        testing::WriteBytes(path(name), {1});
        return path(name).string();
    };
    // What is usable while dragging.
    EXPECT_FALSE(drops.FilesDragOver({}));
    // The last ending decides, so Show.V3DPrj.bak is not a project. One usable file among others
    // is enough, as the next line shows.
    EXPECT_FALSE(drops.FilesDragOver({"/a/notes.txt", "/a/Show.V3DPrj.bak"}));
    EXPECT_TRUE(drops.FilesDragOver({"/a/notes.txt", "/a/Wall.PNG"}));
    EXPECT_TRUE(drops.FilesDragOver({"/a/Wall.Png"}));

    // One sound system is inserted into the open project.
    SaveSystemRecord(path("One.system"), ExchangeSmallSystem());
    drops.FilesDragDrop({path("One.system").string()});
    EXPECT_EQ(p.NCabinets(), 1);
    EXPECT_TRUE(imported.empty());
    // Two go to the library, unasked; an unknown file is ignored.
    SaveSystemRecord(path("Two.system"), ExchangeSmallSystem());
    f.boxes.shown.clear();
    drops.FilesDragDrop({path("One.system").string(), path("Two.system").string(), file("readme.txt")});
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0],
              (std::vector<std::string>{path("One.system").string(), path("Two.system").string()}));
    // Still the cabinet of the first drop: two systems at once are passed on to the library and
    // not inserted.
    EXPECT_EQ(p.NCabinets(), 1);
    EXPECT_TRUE(f.boxes.shown.empty());

    // Model files and pictures, in any case of picture ending, after a new project; Cancel imports none.
    imported.clear();
    f.boxes.answers = {TModalResult::mrCancel};
    // One cabinet model and two pictures. The different cases of .PNG and .Png both count as
    // textures in the message.
    drops.FilesDragDrop({file("Box.cabinet"), file("Wall.PNG"), file("Floor.Png")});
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text,
              "Importing library files: \r\n\r\n1 Cabinets\r\n0 Riggings\r\n0 "
              "Ornaments\r\n2 Textures\r\n\r\nIt is necessary to close all projects before");
    EXPECT_TRUE(imported.empty());
    // Cancel comes before the new project is made, so the open one keeps its cabinet.
    EXPECT_EQ(p.NCabinets(), 1);
    f.boxes.shown.clear();
    docs->KeepAsSaved();
    f.boxes.answers = {TModalResult::mrOk};
    drops.FilesDragDrop({file("Box.cabinet"), file("Wall.PNG")});
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0],
              (std::vector<std::string>{path("Box.cabinet").string(), path("Wall.PNG").string()}));
    EXPECT_EQ(p.NCabinets(), 0); // the new project came first

    // A folder named like a sound system never reaches the reader.
    fs::create_directories(path("Folder.system"));
    f.boxes.shown.clear();
    drops.FilesDragDrop({path("Folder.system").string()});
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    // The box names the folder, and no failed attempt to read it as a sound system is reported.
    EXPECT_NE(f.boxes.shown[0].text.find("Folder.system"), std::string::npos);
    EXPECT_NE(f.boxes.shown[0].text.find("not files"), std::string::npos);
    EXPECT_EQ(p.NCabinets(), 0);
}

// Files copied from another system may carry their endings in capitals. Under every locale, Turkish ones
// included, whose small 'I' is no ASCII letter, an ending is known in any ASCII case; a letter outside
// ASCII is another ending. Model files so named reach the library's import.
TEST_F(DocumentsFixture, DroppedEndingsAreKnownInAnyCaseUnderEveryLocale) {
    TDroppedFiles& drops = *docs->Drops;
    testing::FakeDropsView dropsView;
    const TViewConnection<IDropsView> dropsConnection(drops.View, dropsView);
    const testing::KeptLocale kept;
    const struct {
        const char* name;
        TDroppedKind kind;
    } cases[] = {{"Show.v3dprj", TDroppedKind::Project},     {"Hall.VENUE", TDroppedKind::Venue},
                 {"FRAME.RIGGING", TDroppedKind::Rigging},   {"SP12.CABINET", TDroppedKind::Cabinet},
                 {"TRUSS.ORNAMENT", TDroppedKind::Ornament}, {"STAGE.SYSTEM", TDroppedKind::System},
                 {"Wall.JPEG", TDroppedKind::Texture},       {"SP12.CAB\xC4\xB0NET", TDroppedKind::None},
                 {"notes.TXT", TDroppedKind::None}};
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8", "tr_TR"}) {
        // Not every machine has all of these locales. One that cannot be set is left out instead
        // of failing the test.
        if (!kept.Use(locale)) {
            continue;
        }
        for (const auto& c : cases) {
            EXPECT_EQ(drops.KindOf("/a/" + std::string(c.name)), c.kind) << locale << " " << c.name;
        }
    }

    (void)kept.Use("tr_TR.UTF-8"); // where the machine has it
    // All three endings contain a capital I, the letter that Turkish rules turn into something
    // other than an ASCII i.
    for (const char* name : {"SP12.CABINET", "FRAME.RIGGING", "TRUSS.ORNAMENT"}) {
        testing::WriteBytes(path(name), {1});
    }
    f.boxes.answers = {TModalResult::mrOk};
    // Dropped as ornament, rigging, cabinet, but expected in the view as cabinet, rigging,
    // ornament: the import follows the kinds and not the order of the drop.
    drops.FilesDragDrop(
        {path("TRUSS.ORNAMENT").string(), path("FRAME.RIGGING").string(), path("SP12.CABINET").string()});
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text.rfind("Importing library files: \r\n\r\n1 Cabinets\r\n1 Riggings\r\n1 "
                                          "Ornaments\r\n0 Textures",
                                          0),
              0u)
        << f.boxes.shown[0].text;
    ASSERT_EQ(dropsView.imported.size(), 1u);
    EXPECT_EQ(dropsView.imported[0],
              (std::vector<std::string>{path("SP12.CABINET").string(), path("FRAME.RIGGING").string(),
                                        path("TRUSS.ORNAMENT").string()}));
}

TEST_F(DocumentsFixture, ADroppedProjectOpensBeforeItsVenuesAndACancelledSaveDropsBoth) {
    TAcousticProject& p = *f.project;
    TDroppedFiles& drops = *docs->Drops;
    const fs::path project = path("Show/Hall.V3DPrj");
    fs::create_directories(project.parent_path());
    rProjectFile record = testing::EveryKind();
    // The first zone names floor.png, which this test does not write. With the value that the
    // outline zone uses without a picture, no box about a missing file should add to the count of
    // one below.
    record.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
    SaveProjectRecord(project, record);
    SaveVenueRecord(path("Extra.venue"), ExchangeVenue({"Layer 0 (Global)", "Hall"}));
    // The venue stands first on purpose, so the right order has to come from the sorting and not
    // from the list.
    const std::vector<std::string> dropped = {path("Extra.venue").string(), project.string()};

    struct Case {
        const char* what;
        std::vector<TModalResult> answers; // the save question, then what a save asks
        const char* saveAs;                // the save dialog's answer; null: cancelled
        bool opened;
    };
    const std::vector<Case> cases = {
        {"Cancel", {TModalResult::mrCancel}, nullptr, false},
        {"Yes with a cancelled save", {TModalResult::mrYes}, nullptr, false},
        {"No", {TModalResult::mrNo}, nullptr, true},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty project under its default name. The new process and the
        // modified flag then give the program a reason to ask about saving.
        docs->ClearProject();
        docs->ActiveProjectFileName = docs->Info().DefaultProjectFileName();
        f.editor->Processes.NewDSPProcessAction.Execute(); // something to save
        p.SetIsProjectModified(true);
        f.boxes.shown.clear();
        f.boxes.answers = c.answers;
        // With no answer left, the save dialog counts as cancelled, which is what the second case
        // needs after its Yes.
        dialogs.answers.clear();
        if (c.saveAs != nullptr) {
            dialogs.answers = {std::string(c.saveAs)};
        }
        drops.FilesDragDrop(dropped);
        // Comparing the name tells whether the dropped project became the open one. In the two
        // cancelled cases the default name is still there and the venue is dropped as well.
        EXPECT_EQ(docs->ActiveProjectFileName == project.string(), c.opened) << c.what;
        // The venue came after the project, into it, without the merge question.
        EXPECT_EQ(p.NMappingZones(), c.opened ? 2 + 2 : 0) << c.what;
        // The box is the question about saving. Both layers of the venue have namesakes in the
        // dropped project, so a merge question would have made it two.
        EXPECT_EQ(f.boxes.shown.size(), 1u) << c.what;
    }
}

} // namespace exchange_files_test
} // namespace vendrel
