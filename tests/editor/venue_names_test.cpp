#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "acoustics/mapping_zone.h"
#include "acoustics/ornament.h"
#include "documents_fixture.h"
#include "editor/documents/venue_files.h"
#include "editor/objects/duplication.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/panel_switching.h"
#include "every_kind_project.h"
#include "files/project_file.h"

namespace vendrel {
namespace {

// The project of every kind opened: two zones ("Floor", "Balcony") and an ornament ("Truss").
struct VenueNames : testing::DocumentsFixture {
    TEditor& ed = *f.editor;
    TAcousticProject& project = *f.project;

    VenueNames() {
        SaveProjectRecord(path("Every.V3DPrj"), testing::EveryKind());
        EXPECT_TRUE(docs->LoadProjectFile(path("Every.V3DPrj").string()));
        ed.Locking.UnlockAllAction.Execute();
        ed.State.DisableOnChange = false;
    }

    // What the venue's object list shows.
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        const TUIListBox& list = ed.PanelSwitching.ZonesListBox;
        for (int i = 0; i < list.Count(); ++i) {
            texts.push_back(list.Items(i).Text);
        }
        return texts;
    }
    // What it shows once every venue object is listed.
    std::vector<std::string> listed() {
        ed.PanelSwitching.ListAllZonesAction.Execute();
        return shown();
    }
    // The same list after the project is saved and opened again.
    std::vector<std::string> listedAfterReopen() {
        const std::string file = path("Again.V3DPrj").string();
        EXPECT_TRUE(docs->SaveProjectFile(file));
        EXPECT_TRUE(docs->LoadProjectFile(file));
        ed.Locking.UnlockAllAction.Execute();
        ed.State.DisableOnChange = false;
        return listed();
    }
    // A rename as the object's panel commits its name field.
    void rename(TQzControl3D& Obj, const std::string& Name) {
        if (auto* zone = dynamic_cast<TMappingZone*>(&Obj)) {
            zone->SetName(Name);
        } else if (auto* ornament = dynamic_cast<TOrnament*>(&Obj)) {
            ornament->SetName(Name);
        }
        ed.PanelHost.NameChanged(Obj);
    }
    void selectVenueObjects() {
        ed.Selection.UnSelectAllObjects();
        for (TQzControl3D* o :
             std::vector<TQzControl3D*>{project.MappingZones()[0].get(), project.Ornaments()[0].get()}) {
            ed.Kinds.KindOf(o)->SetSelected(*o, true);
            ed.Selection.Select(o);
        }
        ed.Selection.UpdateAllSelection();
    }
};

// Renamed in its panel, a zone and an ornament are listed as every other venue object is: "Zone",
// its number, ": " and its name; "Orna", its number, ": " and its name. Whatever named the objects since
// (a copy, a paste, a venue imported, a move to another layer), the list reads as it does once the
// project is opened again, and what the list showed before reads so too.
TEST_F(VenueNames, TheObjectListNamesEveryObjectInOneFormWhateverNamedIt) {
    rename(*project.MappingZones()[0], "Stage");
    rename(*project.Ornaments()[0], "Stage Block");
    const std::vector<std::string> renamed = {"Zone 1: Stage", "Zone 2: Balcony", "Orna 1: Stage Block"};
    EXPECT_EQ(listed(), renamed);
    EXPECT_EQ(listedAfterReopen(), renamed);

    docs->Venues->ExportVenueFile(path("Venue.venue").string());
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"a rename after a copy",
         [&] {
             selectVenueObjects();
             ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupOffset);
             rename(*project.MappingZones().back(), "Stage copy");
             rename(*project.Ornaments().back(), "Block copy");
         }},
        {"a paste",
         [&] {
             selectVenueObjects();
             ed.Duplication.CopyActionExecute();
             ed.Duplication.PasteActionExecute();
             ed.Duplication.EndAltDragDuplicate();
         }},
        {"a venue imported",
         [&] { ASSERT_TRUE(docs->Venues->ImportVenue(path("Venue.venue").string(), false)); }},
        {"a move to another layer",
         [&] {
             selectVenueObjects();
             ed.Layers.MoveSelectionToLayer(ed.Layers.LayerList.back());
         }},
        {"a removal before others",
         [&] {
             ed.PanelHost.RemoveRequested(*project.MappingZones()[0]);
             ed.PanelHost.RemoveRequested(*project.Ornaments()[0]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        const std::vector<std::string> before = shown();
        const std::vector<std::string> all = listed();
        for (const std::string& item : before) {
            EXPECT_NE(std::find(all.begin(), all.end(), item), all.end()) << item;
        }
        EXPECT_EQ(all, listedAfterReopen());
    }
}

} // namespace
} // namespace vendrel
