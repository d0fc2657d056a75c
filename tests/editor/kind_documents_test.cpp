// A kind the editor does not know, registered by this test alone, goes through the documents and the
// commands by its declaration and its hooks, as the built-in kinds do: it is saved in a project and
// opened again, copied and pasted, saved in a sound system and inserted again, exported with a venue
// where it says it travels, selected by Select All, switched off, removed one by one and by a new
// project.

#include "documents_fixture.h"

#include "acoustics/project.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/objects/kind_records.h"
#include "files/project_file.h"
#include "files/system_file.h"
#include "files/venue_file.h"
#include "platform/core/mesh.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vendrel {
namespace kind_documents_test {

namespace fs = std::filesystem;
using testing::DocumentsFixture;

// A sound source of a class of its own: a name, a place and a switch.
class TCrate : public TQzControl3D {
public:
    std::string Label;
    bool Active = true;
};

// Boxes store themselves in lists of the files that no built-in kind reads: sub-arrangements in
// projects, zones in sound systems. A venue file has no list for them: a box that travels in venues
// takes its layer along and its hook is called, and writes nothing.
class TCrateKind : public TKindOf<TCrate> {
public:
    TCrateKind(TEditor& Editor, bool InVenues) : TKindOf<TCrate>(Editor.KindServices(), "TCrate", " Boxes") {
        Placement.ShownOnSelection = false;
        Family = TKindFamily::Source;
        Travels.SoundSystem = !InVenues;
        Travels.Venue = InVenues;
        Ranks.Open = 45;
        Ranks.Insert = 45;
        Ranks.Clear = 45;
    }

    // A box at P in Layer: a holder carrying the position, a 1 m cube that takes the mouse.
    TCrate& Add(const std::string& Name, const TPoint3D& P, TQzLayer* Layer) {
        TCrate& box = *boxes.emplace_back(std::make_unique<TCrate>());
        box.Label = Name;
        box.SetPosition(P);
        TViewport3D& viewport = *svc_.Scene.Viewport3D1;
        auto* holder = new TDummy(&viewport);
        holder->SetParent(&viewport);
        holder->SetPosition(P);
        auto* cube = new TModel3D(holder);
        cube->SetParent(holder);
        cube->AddMesh(UnitCubeMesh());
        cube->HitTest = true;
        cube->TagObject = &box;
        box.GraphicalObject = holder;
        svc_.ObjectMouse.Bind(*cube, *this);
        box.SetMyLayer(Layer);
        if (Layer != nullptr) {
            Layer->ObjListInLayer.push_back(&box);
        }
        return box;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& box : boxes) {
            names.push_back(box->Label);
        }
        return names;
    }

    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override {
        for (const auto& box : boxes) {
            Visit(*box);
        }
    }
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override {
        const auto* c = dynamic_cast<const TComponent*>(Drawn);
        return c != nullptr ? Cast(c->TagObject) : nullptr;
    }
    bool SwitchSource(TQzControl3D& Obj, bool On) override {
        static_cast<TCrate&>(Obj).Active = On;
        return true;
    }
    TQzControl3D* Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) override {
        const auto& source = static_cast<const TCrate&>(Obj);
        const TPoint3D at = How.InPlace ? source.Position() : source.Position() + How.Offset;
        return &Add(source.Label + " copy", at, svc_.Layers.SelectedLayer);
    }
    void Remove(TQzControl3D& Obj) override {
        svc_.Removal.ForgetObject(&Obj);
        if (TQzLayer* layer = Obj.MyLayer()) {
            std::erase(layer->ObjListInLayer, &Obj);
        }
        delete Obj.GraphicalObject;
        std::erase_if(boxes, [&Obj](const auto& box) { return box.get() == &Obj; });
    }

    void SaveToProject(TProjectOut& Out) const override {
        for (const auto& box : boxes) {
            rPRJSubArrangement& r = Out.File.SubArrangements.emplace_back();
            r.Name = box->Label;
            r.Position = box->Position();
            r.Active = box->Active;
            r.LayerID = box->LayerNumber();
        }
        Out.File.GlobalStaticData.NSubArrangements = static_cast<int32_t>(Out.File.SubArrangements.size());
    }
    void OpenFromProject(TProjectIn& In) override {
        for (const rPRJSubArrangement& r : In.File.SubArrangements) {
            Add(r.Name, r.Position, In.LayerAt(r.LayerID)).Active = r.Active;
        }
    }
    void SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const override {
        const auto& box = static_cast<const TCrate&>(Obj);
        rPRJMappingZone& r = Out.File.MappingZones.emplace_back();
        r.ZoneName = box.Label;
        r.Position = box.Position();
        r.Active = box.Active;
        Out.File.GlobalStaticData.NMappingZones = static_cast<int32_t>(Out.File.MappingZones.size());
    }
    void InsertFromSystem(TSystemIn& In) override {
        for (const rPRJMappingZone& r : In.File.MappingZones) {
            TCrate& box = Add(r.ZoneName, r.Position + In.Offset, In.Layer);
            box.Active = r.Active;
            In.Added.push_back(&box);
            In.Select(box);
        }
    }
    void SaveToVenue(TVenueOut&) const override { ++venueSaves; }
    void ImportFromVenue(TVenueIn&) override { ++venueImports; }

    std::vector<std::unique_ptr<TCrate>> boxes;
    mutable int venueSaves = 0;
    int venueImports = 0;
};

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
