// The events the documents raise: a new project, an opened one, and the objects a file brought in.

#include "documents_fixture.h"
#include "every_kind_project.h"

#include "acoustics/project.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/objects/object_kind.h"
#include "editor/preferences/preferences.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "files/venue_file.h"
#include "scene/scene_object.h"

#include <map>
#include <set>

namespace vendrel {
namespace document_events_test {

namespace fs = std::filesystem;
using testing::DocumentsFixture;

// What ObjectsAdded announced, in order: the kind's class name and the objects.
struct AddedRecorder {
    explicit AddedRecorder(TEditorEvents& Events)
        : sub(Events.ObjectsAdded.Subscribe(
              [this](const TObjectKind& Kind, const std::vector<TQzControl3D*>& Objects) {
                  raises.emplace_back(Kind.ClassName(), Objects);
              })) {}
    // Raises per kind; a kind announced twice by one operation shows as 2.
    std::map<std::string, int> perKind() const {
        std::map<std::string, int> n;
        for (const auto& [kind, objects] : raises) {
            ++n[kind];
        }
        return n;
    }
    std::vector<std::pair<std::string, std::vector<TQzControl3D*>>> raises;
    TSubscription sub;
};

std::set<const TQzControl3D*> objectsOf(const TObjectKind& Kind) {
    std::set<const TQzControl3D*> all;
    Kind.ForEachObject([&all](TQzControl3D& Obj) { all.insert(&Obj); });
    return all;
}

// One loose cabinet, centred on its own position.
rSystemFile oneCabinetSystem() {
    rSystemFile s;
    s.Header.SoftType = "Vendrel";
    s.Header.FileMajorVer = 1;
    s.Header.MajorVersion = 3;
    s.Header.MinorVersion = 1;
    s.Header.Name = "One";
    rPRJCabinet cab;
    cab.ModelName = "SP12";
    cab.BrandName = "Sample Acoustics";
    cab.Position = {2, -3, 4};
    cab.Active = true;
    s.GlobalStaticData.CenterPoint = {2, -3, 4};
    s.Cabinets = {cab};
    s.GlobalStaticData.NCabinets = 1;
    return s;
}

// Two zones and an ornament on one layer.
rVenueFile twoZoneVenue() {
    const rProjectFile every = testing::EveryKind();
    rVenueFile v;
    v.Header.SoftType = "Vendrel";
    v.Header.FileMajorVer = kVenueFileMajorVer;
    v.Header.MajorVersion = 3;
    v.Header.MinorVersion = 1;
    v.GlobalStaticData.VenueLength = 60;
    v.GlobalStaticData.VenueHeightVer = 20;
    v.GlobalStaticData.VenueWidthHor = 40;
    v.Layers.push_back({"Balcony", 0, 0xFF00FF00, false, true, true});
    for (const char* name : {"Upper", "Lower"}) {
        rPRJMappingZone zone = every.MappingZones[1];
        zone.ZoneName = name;
        zone.LayerID = 0;
        v.MappingZones.push_back(zone);
    }
    rPRJOrnament orna = every.Ornaments[0];
    orna.LayerID = 0;
    v.Ornaments = {orna};
    v.GlobalStaticData.NLayers = 1;
    v.GlobalStaticData.NMappingZones = 2;
    v.GlobalStaticData.NOrnaments = 1;
    return v;
}

// A new project raises ProjectCleared, an opened one ProjectOpened, each once; an open the file refuses
// raises neither. The preferences follow both without the window wiring them.
TEST_F(DocumentsFixture, NewAndOpenAreRaisedOnceEachAndThePreferencesFollow) {
    TEditorEvents& events = f.editor->Events;
    int cleared = 0;
    int opened = 0;
    const TSubscription c = events.ProjectCleared.Subscribe([&cleared] { ++cleared; });
    const TSubscription o = events.ProjectOpened.Subscribe([&opened] { ++opened; });
    TPreferences prefs(f.editor->PreferencesDeps());
    prefs.InstallNameEdit.SetText("typed");

    rProjectFile record = testing::EveryKind();
    record.GlobalStaticData.InstallationName = "Arena";
    SaveProjectRecord(path("Arena.V3DPrj"), record);
    testing::WriteBytes(path("Damaged.V3DPrj"), {1, 2, 3});

    ASSERT_TRUE(docs->LoadProjectFile(path("Arena.V3DPrj").string()));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(cleared, 0); // the open clears the scene but starts no new project
    EXPECT_EQ(prefs.InstallNameEdit.Text(), "Arena");

    f.boxes.answers = {TModalResult::mrNo, TModalResult::mrNo, TModalResult::mrNo};
    EXPECT_FALSE(docs->LoadProjectFile(path("Damaged.V3DPrj").string()));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(cleared, 0);

    f.project->SetIsProjectModified(false);
    docs->NewActionExecute();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(prefs.InstallNameEdit.Text(), "New Project");
}

// A project has one name from the start: what the preferences show is what the project keeps and its
// file stores. A project never named is "New Project" at the start, after New, after an open of a file
// that stores no name (as earlier versions stored it) and when the user leaves the name empty.
TEST_F(DocumentsFixture, AProjectNeverNamedIsNewProjectInThePreferencesTheProjectAndItsFile) {
    TPreferences prefs(f.editor->PreferencesDeps());
    const auto expectNewProject = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(f.project->InstallationName(), "New Project");
        EXPECT_EQ(prefs.InstallNameEdit.Text(), "New Project");
        EXPECT_EQ(prefs.ProjectInfo().InstallationName, "New Project");
    };
    const auto storedName = [&](const fs::path& file) {
        rProjectFile stored;
        EXPECT_TRUE(OpenProjectRecord(file, stored, "Vendrel"));
        return stored.GlobalStaticData.InstallationName;
    };
    expectNewProject("start");
    ASSERT_TRUE(docs->SaveProjectFile(path("Unnamed.V3DPrj").string()));
    EXPECT_EQ(storedName(path("Unnamed.V3DPrj")), "New Project");

    rProjectFile named = testing::EveryKind();
    named.GlobalStaticData.InstallationName = "Arena";
    SaveProjectRecord(path("Arena.V3DPrj"), named);
    rProjectFile older = named;
    older.GlobalStaticData.InstallationName = "";
    SaveProjectRecord(path("Older.V3DPrj"), older);

    ASSERT_TRUE(docs->LoadProjectFile(path("Arena.V3DPrj").string()));
    ASSERT_EQ(prefs.InstallNameEdit.Text(), "Arena");
    f.project->SetIsProjectModified(false);
    docs->NewActionExecute();
    expectNewProject("after New");
    for (const TUIText* field : {&prefs.CoordinatesEdit, &prefs.CreatedEdit, &prefs.DescriptionMemo}) {
        EXPECT_EQ(field->Text(), "");
    }

    ASSERT_TRUE(docs->LoadProjectFile(path("Older.V3DPrj").string()));
    expectNewProject("a file that stores no name");

    prefs.InstallNameEdit.SetText("");
    prefs.FormDeactivate();
    expectNewProject("the name left empty");
    ASSERT_TRUE(docs->SaveProjectFile(path("Emptied.V3DPrj").string()));
    EXPECT_EQ(storedName(path("Emptied.V3DPrj")), "New Project");
}

// ObjectsAdded comes once per kind an operation brought objects of, with exactly those objects: the
// open (every kind of the file), a sound system's insert and a venue's import (only what they added).
// An insert the documents refuse announces nothing.
TEST_F(DocumentsFixture, ObjectsAddedAnnouncesWhatTheOpenTheInsertAndTheImportBroughtPerKind) {
    TEditor& ed = *f.editor;
    AddedRecorder added(ed.Events);
    SaveProjectRecord(path("Every.V3DPrj"), testing::EveryKind());
    ASSERT_TRUE(docs->LoadProjectFile(path("Every.V3DPrj").string()));
    std::map<std::string, int> kindsWithObjects;
    for (const TObjectKind* kind : ed.Kinds.All()) {
        if (!objectsOf(*kind).empty()) {
            kindsWithObjects[kind->ClassName()] = 1;
        }
    }
    EXPECT_EQ(added.perKind(), kindsWithObjects);
    for (const auto& [kind, objects] : added.raises) {
        const TObjectKind* k = ed.Kinds.Find(kind);
        ASSERT_NE(k, nullptr) << kind;
        EXPECT_EQ(std::set<const TQzControl3D*>(objects.begin(), objects.end()), objectsOf(*k)) << kind;
    }

    // An inserted system: the one new cabinet only.
    const TObjectKind& cabinets = *ed.Kinds.Find("TCabinet");
    const std::set<const TQzControl3D*> cabinetsBefore = objectsOf(cabinets);
    added.raises.clear();
    SaveSystemRecord(path("One.system"), oneCabinetSystem());
    ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(path("One.system").string()));
    ASSERT_EQ(added.raises.size(), 1u);
    EXPECT_EQ(added.raises[0].first, "TCabinet");
    ASSERT_EQ(added.raises[0].second.size(), 1u);
    EXPECT_FALSE(cabinetsBefore.contains(added.raises[0].second[0]));
    EXPECT_TRUE(objectsOf(cabinets).contains(added.raises[0].second[0]));

    // A system naming a model the library lacks is refused before anything is added.
    added.raises.clear();
    rSystemFile missing = oneCabinetSystem();
    missing.Cabinets[0].ModelName = "NoSuchModel";
    SaveSystemRecord(path("Missing.system"), missing);
    EXPECT_FALSE(docs->Systems->OpenSoundSystemFile(path("Missing.system").string()));
    EXPECT_TRUE(added.raises.empty());

    // An imported venue: its two zones and its ornament, not the project's own.
    added.raises.clear();
    SaveVenueRecord(path("Balcony.venue"), twoZoneVenue());
    ASSERT_TRUE(docs->Venues->ImportVenue(path("Balcony.venue").string(), false));
    EXPECT_EQ(added.perKind(), (std::map<std::string, int>{{"TMappingZone", 1}, {"TOrnament", 1}}));
    for (const auto& [kind, objects] : added.raises) {
        EXPECT_EQ(objects.size(), kind == "TMappingZone" ? 2u : 1u) << kind;
    }
}

} // namespace document_events_test
} // namespace vendrel
