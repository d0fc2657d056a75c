#include "documents_fixture.h"
#include "every_kind_project.h"

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/duplication.h"
#include "editor/objects/gesture.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/selection.h"
#include "editor/prediction/color_mapping.h"
#include "editor/views/editor_scene.h"
#include "platform/core/atomic_file.h"
#include "platform/core/camera.h"
#include "platform/core/message_box.h"

#include <functional>

namespace vendrel::saved_bytes_test {
namespace {

namespace fs = std::filesystem;
using testing::DocumentsFixture;
using testing::EveryKind;

std::vector<uint8_t> bytesOf(const fs::path& File) {
    return ReadWholeFile(File.string());
}

// A project file the program wrote, opened and saved again at once, gets the bytes it had: no figure the
// user never touched changes on its way through the program. The first save writes what the program keeps
// of a file made here; from then on the bytes stay.
TEST_F(DocumentsFixture, AProjectFileTheProgramWroteOpensAndSavesBackByteForByte) {
    const struct {
        const char* what;
        std::function<void(rProjectFile&)> change;
        // What the project holds when it is first written.
        std::function<void(TAcousticProject&)> hold = [](TAcousticProject&) {};
    } cases[] = {
        {"every kind", [](rProjectFile&) {}},
        {"levels normalised to the maximum a render found",
         [](rProjectFile& r) {
             r.GlobalStaticData.SPLNormalized = r.GlobalStaticData.MaxAuto = true;
             r.GlobalStaticData.MaxdBSPL = 125.73;
         }},
        // A negative zero (a typed "-0", a height shown negated) reads back as zero in most fields.
        {"negative zeros held", [](rProjectFile& r) { r.GlobalStaticData.MinPhase = -0.0; },
         [](TAcousticProject& p) {
             p.Cabinets()[0]->SetRotationAngle({-0.0f, -0.0f, -0.0f});
             p.Ornaments()[0]->SetRotationAngle({-0.0f, 0.0f, -0.0f});
         }},
    };
    testing::WritePicture(path("Show/Hall/floor.png"), 4, 2, 0xFF112233);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rProjectFile made = EveryKind();
        c.change(made);
        const fs::path file = path("Show/Hall.V3DPrj");
        SaveProjectRecord(file, made);
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        c.hold(*f.project);
        const fs::path written = path("Show/Written.V3DPrj");
        ASSERT_TRUE(docs->SaveProjectFile(written.string()));
        ASSERT_TRUE(docs->LoadProjectFile(written.string()));
        const fs::path again = path("Show/Again.V3DPrj");
        ASSERT_TRUE(docs->SaveProjectFile(again.string()));
        EXPECT_EQ(bytesOf(again), bytesOf(written));
        rProjectFile read;
        ASSERT_TRUE(OpenProjectRecord(written, read, "Vendrel"));
        EXPECT_EQ(read.GlobalStaticData.MaxdBSPL, made.GlobalStaticData.MaxdBSPL);
    }
}

// The project is modified exactly when a save would write something else than the file it was opened
// from: every path that changes what the file keeps makes it so, with a mark of its own or not (the
// locks), and the save question is asked; what changes nothing (an item chosen again, a value set back,
// the selection, the views) leaves it as opened and nothing is asked.
TEST_F(DocumentsFixture, TheProjectIsModifiedExactlyWhenASaveWouldWriteSomethingNew) {
    const fs::path file = path("Show/Hall.V3DPrj");
    testing::WritePicture(path("Show/Hall/floor.png"), 4, 2, 0xFF112233);
    SaveProjectRecord(file, EveryKind());
    TEditor& ed = *f.editor;
    const auto zone = [this](size_t i) { return f.project->MappingZones().at(i).get(); };
    const struct {
        const char* what;
        std::function<void()> edit;
        bool modified;
        // Done and saved before the edit.
        std::function<void()> before = {};
    } cases[] = {
        {"Lock on everything",
         [&] {
             ed.Locking.SelectAllAction.Execute();
             ed.Locking.LockSelAction.Execute();
         },
         true},
        {"Lock again on everything locked",
         [&] {
             ed.Locking.SelectAllAction.Execute();
             ed.Locking.LockSelAction.Execute();
         },
         false,
         [&] {
             ed.Locking.SelectAllAction.Execute();
             ed.Locking.LockSelAction.Execute();
         }},
        {"Unlock All", [&] { ed.Locking.UnlockAllAction.Execute(); }, true},
        {"Lock All Surfaces", [&] { ed.Kinds.Get<TZoneKind>()->LockAllZonesAction.Execute(); }, true},
        {"a zone moved to its own layer", [&] { ed.Layers.ChangeToLayer(zone(1), 0); }, false},
        {"a zone moved to another layer", [&] { ed.Layers.ChangeToLayer(zone(1), 1); }, true},
        {"a zone's listening height changed and set back",
         [&] {
             const float level = zone(0)->ListenLevel();
             zone(0)->SetListenLevel(level + 1);
             zone(0)->SetListenLevel(level);
         },
         false},
        {"the palette shown chosen again",
         [&] {
             const std::vector<TUIAction*> items = ed.Colors.PaletteItems();
             for (size_t i = 0; i < items.size(); ++i) {
                 if (items[i]->Checked()) {
                     ed.Colors.PaletteItemClick(static_cast<int>(i));
                     break;
                 }
             }
         },
         false},
        {"every object selected", [&] { ed.Locking.SelectAllAction.Execute(); }, false},
        // The copies of the measurement points took the next preset colours.
        {"a paste of every object taken back",
         [&] {
             ed.Locking.SelectAllAction.Execute();
             ed.Duplication.CopyAction.Execute();
             ed.Duplication.PasteAction.Execute();
             ASSERT_TRUE(ed.Gesture.PlacingCopies());
             ed.Gesture.TakeBack();
         },
         false},
        {"the 3D view turned",
         [&] {
             ed.Scene.Camera3D->SetRotationAngle(ed.Scene.Camera3D->RotationAngle() + TPoint3D{0, 20, 0});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        if (c.before) {
            c.before();
            ASSERT_TRUE(docs->SaveProjectFile(path("Show/Before.V3DPrj").string()));
        }
        ASSERT_FALSE(f.project->IsProjectModified());
        c.edit();
        // What the window asks after every input (the locks mark nothing themselves).
        f.project->RequestModifiedCheck();
        EXPECT_EQ(f.project->IsProjectModified(), c.modified);
        f.boxes.shown.clear();
        f.boxes.answers = {TModalResult::mrCancel};
        EXPECT_EQ(docs->AskSaveCurrentProject(), c.modified ? TModalResult::mrCancel : TModalResult::mrNo);
        EXPECT_EQ(f.boxes.shown.size(), c.modified ? 1u : 0u);
    }
}

// A save, a new project and an open are each what the project is judged against from then on; an open
// that left objects out keeps the project modified until it is saved.
TEST_F(DocumentsFixture, ASaveANewProjectAndAnOpenAreWhatTheProjectIsJudgedAgainst) {
    const fs::path file = path("Show/Hall.V3DPrj");
    testing::WritePicture(path("Show/Hall/floor.png"), 4, 2, 0xFF112233);
    SaveProjectRecord(file, EveryKind());
    ASSERT_TRUE(docs->LoadProjectFile(file.string()));
    TMappingZone& zone = *f.project->MappingZones().at(0);
    zone.SetListenLevel(zone.ListenLevel() + 1);
    EXPECT_TRUE(f.project->IsProjectModified());
    ASSERT_TRUE(docs->SaveProjectFile(path("Show/Saved.V3DPrj").string()));
    EXPECT_FALSE(f.project->IsProjectModified());
    zone.SetListenLevel(zone.ListenLevel() - 1);
    EXPECT_TRUE(f.project->IsProjectModified());

    f.boxes.answers = {TModalResult::mrNo};
    docs->NewAction.Execute();
    ASSERT_EQ(f.project->NMappingZones(), 0);
    EXPECT_FALSE(f.project->IsProjectModified());
    f.project->SetPRJDescription("A hall");
    EXPECT_TRUE(f.project->IsProjectModified());
    f.project->SetPRJDescription("");
    EXPECT_FALSE(f.project->IsProjectModified());

    // The cabinet's model is not in the library: the file still holds it.
    rProjectFile missing = EveryKind();
    missing.Cabinets[0].ModelName = "Nowhere";
    const fs::path partial = path("Show/Partial.V3DPrj");
    testing::WritePicture(path("Show/Partial/floor.png"), 4, 2, 0xFF112233);
    SaveProjectRecord(partial, missing);
    f.boxes.answers = {TModalResult::mrOk};
    ASSERT_TRUE(docs->LoadProjectFile(partial.string()));
    EXPECT_TRUE(f.project->IsProjectModified());
    ASSERT_TRUE(docs->SaveProjectFile(path("Show/Whole.V3DPrj").string()));
    EXPECT_FALSE(f.project->IsProjectModified());
}

// What the window's field being typed into commits when a command asks it to take its text is part of
// the project before the command judges it: every command that leaves the project asks about it (and
// Cancel keeps it), and both saves write it.
TEST_F(DocumentsFixture, TheTextBeingTypedIsTakenBeforeACommandJudgesOrWritesTheProject) {
    const fs::path file = path("Show/Hall.V3DPrj");
    testing::WritePicture(path("Show/Hall/floor.png"), 4, 2, 0xFF112233);
    SaveProjectRecord(file, EveryKind());
    docsView.takeTyped = [this] { f.project->SetPRJDescription("Typed"); };
    const struct {
        const char* what;
        std::function<void()> command;
    } leaving[] = {
        {"New", [this] { docs->NewAction.Execute(); }},
        {"Open", [this] { docs->OpenAction.Execute(); }},
        {"Open Template", [this] { docs->OpenTemplateItem.Execute(); }},
        {"a recent file", [&] { docs->ReOpenItemClick(file.string()); }},
    };
    for (const auto& c : leaving) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        ASSERT_FALSE(f.project->IsProjectModified());
        f.boxes.shown.clear();
        f.boxes.answers = {TModalResult::mrCancel};
        c.command();
        ASSERT_EQ(f.boxes.shown.size(), 1u);
        EXPECT_EQ(f.boxes.shown[0].text, "Do you want to Save the current project?");
        EXPECT_EQ(f.project->PRJDescription(), "Typed");
        EXPECT_TRUE(f.project->IsProjectModified());
        EXPECT_TRUE(dialogs.requests.empty());
    }
    const struct {
        const char* what;
        std::function<bool()> save;
        fs::path written;
    } saves[] = {
        {"Save", [this] { return docs->SaveActionExecute(); }, file},
        {"Save as", [this] { return docs->SaveAsActionExecute(); }, path("Show/Other.V3DPrj")},
    };
    for (const auto& c : saves) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        f.project->SetPRJDescription("");
        docs->KeepAsSaved();
        dialogs.answers = {c.written.string()};
        ASSERT_TRUE(c.save());
        rProjectFile read;
        ASSERT_TRUE(OpenProjectRecord(c.written, read, "Vendrel"));
        EXPECT_EQ(read.GlobalStaticData.PRJDescription, "Typed");
        EXPECT_FALSE(f.project->IsProjectModified());
    }
}

// An object a dialog is still making is no part of the project: the array the wizard builds and a
// picture zone whose picture is being chosen are in no backup (the session's end or an error writes one
// while the dialog stands) and no judgement of the modified project. The wizard's OK, or the picture
// loaded, makes them part of it; Cancel (no picture) leaves the project as it was, byte for byte.
TEST_F(DocumentsFixture, AnObjectADialogIsMakingIsNoPartOfTheProjectUntilMade) {
    const fs::path file = path("Show/Hall.V3DPrj");
    testing::WritePicture(path("Show/Hall/floor.png"), 4, 2, 0xFF112233);
    testing::WritePicture(path("plan.png"), 8, 4, 0xFF445566);
    SaveProjectRecord(file, EveryKind());
    TEditor& ed = *f.editor;
    // The file dialog that stands while Midway runs, then gives Answer.
    struct MidwayFiles : IFileDialog {
        std::function<void()> Midway;
        std::optional<std::string> Answer;
        std::optional<std::string> Execute(const TFileDialogRequest&) override {
            if (Midway) {
                Midway();
            }
            return Answer;
        }
        std::vector<std::string> ExecuteMany(const TFileDialogRequest&) override { return {}; }
    } files;
    const TScopedFileDialogService fileService(&files);
    testing::FakeLineArrayView wizard;
    const TViewConnection<ILineArrayView> wizardConnection(ed.Kinds.Get<TLineArrayKind>()->View, wizard);
    const fs::path backup = path("Show/Hall Backup.V3DPrj");
    std::vector<uint8_t> asOpened;
    bool midway = false;
    // What a backup written while the dialog stands holds, and whether the project counts as modified.
    const auto whileMaking = [&] {
        midway = true;
        f.project->RequestModifiedCheck();
        EXPECT_FALSE(f.project->IsProjectModified());
        docs->SaveBackup(backup.string());
        EXPECT_EQ(bytesOf(backup), asOpened) << "the backup holds the object in the making";
    };
    const struct {
        const char* what;
        bool made;
        std::function<void()> command;
    } cases[] = {
        {"the wizard closed with OK", true,
         [&] { ed.Kinds.Get<TLineArrayKind>()->AddLineArrayAction.Execute(); }},
        {"the wizard cancelled", false,
         [&] { ed.Kinds.Get<TLineArrayKind>()->AddLineArrayAction.Execute(); }},
        {"a picture zone given its picture", true,
         [&] { ed.Kinds.Get<TZoneKind>()->AddPictureButton.Execute(); }},
        {"a picture zone given none", false, [&] { ed.Kinds.Get<TZoneKind>()->AddPictureButton.Execute(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        docs->SaveBackup(backup.string());
        asOpened = bytesOf(backup);
        fs::remove(backup);
        const int arrays = f.project->NCabArrays();
        const int zones = f.project->NMappingZones();
        // Four WA8 under their frame, as the wizard builds them.
        wizard.wizard = [&](TCabArray& Array) {
            Array.AddFrame(library->GetFrameModelByName("WA-Frame", false));
            for (int i = 0; i < 4; ++i) {
                Array.AddCabinet(library->GetCabModelByName("WA8", "", "", false), false);
            }
            Array.SetPositionsInsideArray();
            whileMaking();
            return c.made;
        };
        files.Midway = whileMaking;
        files.Answer = c.made ? std::optional<std::string>(path("plan.png").string()) : std::nullopt;
        midway = false;
        c.command();
        EXPECT_TRUE(midway);
        f.project->RequestModifiedCheck();
        EXPECT_EQ(f.project->IsProjectModified(), c.made);
        EXPECT_EQ(f.project->NCabArrays() + f.project->NMappingZones(), arrays + zones + (c.made ? 1 : 0));
        docs->SaveBackup(backup.string());
        EXPECT_EQ(bytesOf(backup) == asOpened, !c.made);
        fs::remove(backup);
    }
}

} // namespace
} // namespace vendrel::saved_bytes_test
