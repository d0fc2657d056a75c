// A kind the editor does not know, registered by this test alone, goes through the documents and the
// commands by its declaration and its hooks, as the built-in kinds do: it is saved in a project and
// opened again, copied and pasted, saved in a sound system and inserted again, exported with a venue
// where it says it travels, selected by Select All, switched off, removed one by one and by a new
// project.

#include "crate_kind.h"
#include "documents_fixture.h"

#include "acoustics/project.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/objects/kind_records.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "files/venue_file.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vendrel {
namespace kind_documents_test {

namespace fs = std::filesystem;
using testing::DocumentsFixture;

using testing::TCrate;
using testing::TCrateKind;

struct BoxDocuments : DocumentsFixture {
    TEditor& ed = *f.editor;
    TCrateKind* kind = nullptr;

    void registerBoxes(bool InVenues) {
        kind = &static_cast<TCrateKind&>(ed.Kinds.Register(std::make_unique<TCrateKind>(ed, InVenues)));
    }
    std::vector<TObject*> selection() const { return ed.Selection.Selected().Raw(); }
    void selectOnly(TQzControl3D& Obj) {
        ed.Selection.UnSelectAllObjects();
        kind->SetSelected(Obj, true);
        ed.Selection.Select(&Obj);
        ed.Selection.UpdateAllSelection();
    }
};

TEST_F(BoxDocuments, ARegisteredKindTravelsThroughProjectsCopiesAndSystemsAndIsSwitchedAndRemoved) {
    registerBoxes(false);
    TQzLayer* stage = ed.Layers.AddLayer();
    stage->SetName("Stage");
    kind->Add("Left", {-4, 1, 2}, ed.Layers.GlobalLayer);
    kind->Add("Right", {4, 1, 2}, stage).Active = false;

    // Saved in a project and opened again: every box as it was, on its layer.
    ASSERT_TRUE(docs->SaveProjectFile(path("Boxes.V3DPrj").string()));
    ASSERT_TRUE(docs->LoadProjectFile(path("Boxes.V3DPrj").string()));
    ASSERT_EQ(kind->Names(), (std::vector<std::string>{"Left", "Right"}));
    const TCrate& right = *kind->boxes[1];
    EXPECT_EQ(right.Position(), TPoint3D(4, 1, 2));
    EXPECT_FALSE(right.Active);
    ASSERT_NE(right.MyLayer(), nullptr);
    EXPECT_EQ(right.MyLayer()->Name(), "Stage");
    stage = right.MyLayer(); // the opened project's own layer
    EXPECT_TRUE(f.boxes.shown.empty());

    // Listed by Select All, and switched off with the other sources.
    ed.Locking.SelectAllActionExecute();
    EXPECT_EQ(selection(), (std::vector<TObject*>{kind->boxes[0].get(), kind->boxes[1].get()}));
    ASSERT_TRUE(ed.Selection.OffCabinetsAction.Enabled());
    ed.Selection.OffCabinetsAction.Execute();
    EXPECT_FALSE(kind->boxes[0]->Active);

    // Copied and pasted: the copy is dropped at the release.
    selectOnly(*kind->boxes[0]);
    ed.Duplication.CopyAction.Execute();
    ed.Duplication.PasteAction.Execute();
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, 500, 350);
    EXPECT_EQ(kind->Names(), (std::vector<std::string>{"Left", "Right", "Left copy"}));
    EXPECT_EQ(selection(), std::vector<TObject*>{kind->boxes[2].get()});

    // Saved in a sound system (the selected boxes) and inserted again, selected, in the active layer.
    ed.Locking.SelectAllActionExecute();
    f.boxes.answers = {TModalResult::mrNo}; // no picture
    dialogs.answers = {path("Boxes").string()};
    docsView.askSystemInfo = [](const TSystemInfo&) -> std::optional<TSystemInfo> {
        return TSystemInfo{"Boxes", "", "1"};
    };
    ASSERT_TRUE(docs->Systems->SaveSoundSystemActionExecute());
    f.boxes.shown.clear();
    ed.Layers.SelectedLayer = stage;
    ASSERT_TRUE(docs->Systems->OpenSoundSystemFile(path("Boxes.system").string()));
    ASSERT_EQ(kind->boxes.size(), 6u);
    EXPECT_EQ(selection(),
              (std::vector<TObject*>{kind->boxes[3].get(), kind->boxes[4].get(), kind->boxes[5].get()}));
    EXPECT_EQ(kind->boxes[3]->Label, "Left");
    EXPECT_EQ(kind->boxes[5]->MyLayer(), stage);
    for (const auto& box : f.boxes.shown) {
        ADD_FAILURE() << box.text;
    }

    // Removed one by one by Delete, then every one by a new project.
    selectOnly(*kind->boxes[1]);
    f.boxes.answers = {TModalResult::mrYes};
    ed.Removal.DeleteActionExecute();
    EXPECT_EQ(kind->Names(), (std::vector<std::string>{"Left", "Left copy", "Left", "Right", "Left copy"}));
    EXPECT_TRUE(selection().empty());
    f.boxes.answers = {TModalResult::mrNo}; // the question to save first
    docs->NewActionExecute();
    EXPECT_TRUE(kind->boxes.empty());
}

// A kind says where it travels: into sound systems, or into venues with the layers it lies on.
TEST_F(BoxDocuments, AKindTravelsInTheFilesItsDeclarationNames) {
    for (const bool inVenues : {false, true}) {
        SCOPED_TRACE(inVenues ? "in venues" : "in sound systems");
        registerBoxes(inVenues);
        TQzLayer* stage = ed.Layers.AddLayer();
        stage->SetName("Stage " + std::to_string(inVenues));
        kind->Add("Box", {1, 0, 1}, stage);

        const std::string venue = path("Boxes" + std::to_string(inVenues) + ".venue").string();
        dialogs.answers = {venue};
        ASSERT_TRUE(docs->Venues->VenueExportActionExecute());
        rVenueFile stored;
        ASSERT_TRUE(OpenVenueRecord(venue, stored, "Vendrel"));
        const bool layerStored = std::any_of(stored.Layers.begin(), stored.Layers.end(),
                                             [&](const rPRJLayer& l) { return l.Name == stage->Name(); });
        EXPECT_EQ(layerStored, inVenues);
        EXPECT_EQ(kind->venueSaves, inVenues ? 1 : 0);
        ASSERT_TRUE(docs->Venues->ImportVenue(venue, false));
        EXPECT_EQ(kind->venueImports, inVenues ? 1 : 0);

        ed.Locking.SelectAllActionExecute();
        f.boxes.answers = {TModalResult::mrNo};
        const std::string system = path("Boxes" + std::to_string(inVenues)).string();
        dialogs.answers = {system};
        docsView.askSystemInfo = [](const TSystemInfo&) -> std::optional<TSystemInfo> {
            return TSystemInfo{"Boxes", "", "1"};
        };
        ASSERT_TRUE(docs->Systems->SaveSoundSystemActionExecute());
        rSystemFile saved;
        OpenSystemRecord(system + ".system", saved);
        EXPECT_EQ(saved.MappingZones.size(), inVenues ? 0u : 1u);

        f.boxes.answers = {TModalResult::mrNo};
        docs->NewActionExecute();
        EXPECT_TRUE(kind->boxes.empty());
        f.boxes.shown.clear();
    }
}

} // namespace kind_documents_test
} // namespace vendrel
