#include "acoustics/mapping_zone.h"
#include "editor/mechanics/line_array_edits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/line_array.h"
#include "acoustics/rigging_frame.h"
#include "documents_fixture.h"
#include "editor/base/object_panels.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/selection.h"

namespace vendrel {
namespace {

using testing::DocumentsFixture;

struct ArrayEditsFixture : DocumentsFixture {
    TCabModel* cab(const char* name) const { return library->GetCabModelByName(name, "", "", false); }
    TRigFrameModel* frame(const char* name) const { return library->GetFrameModelByName(name, false); }
    // An array in the project: a frame (or none), then Count cabinets of Model.
    TCabArray* array(const char* Frame, const char* Model, int Count,
                     TArrayMounting Mounting = TArrayMounting::qzaFlown) {
        f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
        TCabArray* a = f.project->CabArrays().back().get();
        a->SetNumberID(f.project->NCabArrays());
        a->SetMountingType(Mounting);
        if (Frame != nullptr) {
            a->AddFrame(frame(Frame));
        }
        for (int i = 0; i < Count; ++i) {
            a->AddCabinet(cab(Model), true);
        }
        a->SetPositionsInsideArray();
        return a;
    }
};

// The choices follow the element above and the mounting; the fill finds a splay at single precision
// (0.7 stays 0.7) and a stack's splay is the negated angle.
TEST_F(ArrayEditsFixture, SplayChoicesAndTheirFill) {
    TCabArray* hat = array("WA-TopHat", "WA8S", 2);
    EXPECT_EQ(SplayChoices(*hat->CabinetList()[0], TArrayMounting::qzaFlown), (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(SplayChoices(*hat->CabinetList()[1], TArrayMounting::qzaFlown),
              cab("WA8S")->AllowedAnglesFlown());

    cab("WA8")->SetAllowedAnglesFlown({0.0, 0.7, 1.4});
    TCabArray* a = array("WA-Frame", "WA8", 3);
    TCabinet& second = *a->CabinetList()[1];
    ASSERT_TRUE(ChooseCabinetSplay(second, TArrayMounting::qzaFlown, 0.7));
    EXPECT_FALSE(ChooseCabinetSplay(second, TArrayMounting::qzaFlown, 0.7)); // already so
    EXPECT_EQ(ShowCabinetSplay(second, TArrayMounting::qzaFlown), 1);
    EXPECT_FLOAT_EQ(second.RotationAngle().Z, 0.7f);
    EXPECT_EQ(SplayChoiceText(0.7, ','), "0,7");
    EXPECT_EQ(SplayChoiceText(2, '.'), "2");
    // A splay in no choice shows the first one and takes it.
    second.SetRotationAngleZ(0.5f);
    EXPECT_EQ(ShowCabinetSplay(second, TArrayMounting::qzaFlown), 0);
    EXPECT_EQ(second.RotationAngle().Z, 0.0f);

    TCabArray* stack = array("WA-Stack", "WA8", 3, TArrayMounting::qzaStacked);
    TCabinet& upper = *stack->CabinetList()[1];
    ChooseCabinetSplay(upper, TArrayMounting::qzaStacked, 2);
    EXPECT_EQ(upper.RotationAngle().Z, -2.0f);
    EXPECT_EQ(ShowCabinetSplay(upper, TArrayMounting::qzaStacked), 1);
}

// Inverting a middle cabinet turns its joint half round, and the joint of the normal cabinet below it
// too (it differs from the one above); the rest stay.
TEST_F(ArrayEditsFixture, DirectionsAndOnOff) {
    TCabArray* a = array("WA-Frame", "WA8", 4);
    InvertCabinetDirection(*a, *a->CabinetList()[1], true);
    const float expected[] = {0, 180, 180, 0};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(a->CabinetList()[k]->Parent()->RotationAngle().Y, expected[k]) << k;
    }

    ToggleArrayActive(*a);
    EXPECT_FALSE(a->Active());
    for (const TCabinet* c : a->CabinetList()) {
        EXPECT_FALSE(c->Active());
    }
    SetArrayCabinetActive(*a, *a->CabinetList()[2], true);
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(a->CabinetList()[0]->Active());
    SetArrayCabinetActive(*a, *a->CabinetList()[2], false);
    EXPECT_TRUE(a->Active());

    SetArrayTilt(*a, 95);
    EXPECT_EQ(a->Tilt(), 90.0);
    SetArrayTilt(*a, -100);
    EXPECT_EQ(a->Tilt(), -90.0);
    SetArrayDirection(*a, 45.3);
    EXPECT_FLOAT_EQ(a->RotationAngle().Y, -45.3f);
    SetArrayShownPosition(*a, 2, 10, 8.5);
    EXPECT_EQ(a->Position(), TPoint3D(2.0f, -8.5f, 10.0f));
}

// One more cabinet: refused at the model's flown maximum with its number, else numbered with the new
// count; the last cabinet goes with an adapter frame right above it, never the only one.
TEST_F(ArrayEditsFixture, AddingAndRemovingCabinets) {
    TCabArray* full = array("WA-Frame", "WA8", 8);
    EXPECT_EQ(ArrayAddAnotherCabinet(*f.project, *full), nullptr);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text, "The maximum quantity allowed for this Model is 8");
    EXPECT_EQ(full->NCabinets(), 8);

    TCabArray* a = array("WA-Frame", "WA8", 6);
    TCabinet* added = ArrayAddAnotherCabinet(*f.project, *a);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(a->NCabinets(), 7);
    EXPECT_EQ(added->ArrayCabinetPosID(), 7);
    EXPECT_TRUE(added->Active());

    TCabArray* joined = array("WA-Frame", "WA8", 1);
    joined->AddFrame(frame("WA-Adapter"));
    joined->AddCabinet(cab("WA6"), true);
    ASSERT_TRUE(RemoveLastArrayCabinet(*f.project, *joined));
    EXPECT_EQ(joined->NObjects(), 2); // the frame and the first cabinet
    EXPECT_FALSE(RemoveLastArrayCabinet(*f.project, *joined));
    EXPECT_EQ(joined->NCabinets(), 1);
}

// A warning is shown once, when it first comes up; the text stays while it persists.
TEST_F(ArrayEditsFixture, WarningsComeUpOnce) {
    TCabArray* a = array("WA-Frame", "WA8", 8);
    EXPECT_EQ(CheckArrayWarnings(*a, "", true), "");
    a->AddCabinet(cab("WA8"), true); // 540 kg on a frame rated 500 kg
    a->SetPositionsInsideArray();
    const std::string text = CheckArrayWarnings(*a, "", true);
    EXPECT_EQ(text, "Maximum weight is exceeded.");
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(CheckArrayWarnings(*a, text, true), text);
    EXPECT_EQ(f.boxes.shown.size(), 1u);

    const std::vector<std::string> lines = ArrayReportLines(*a);
    ASSERT_EQ(lines.size(), 3u + 5u * 10u);
    EXPECT_EQ(lines[0], "Array " + std::to_string(a->NumberID()) + " REPORT  :   pos X:0 Y:0 Z:0");
    EXPECT_EQ(lines[2], std::string(51, '-'));
    EXPECT_EQ(lines[3], "1: TRiggingFrame");
    EXPECT_EQ(lines[8], "2: TCabinet");
}

// A window that gives every object a panel (one that shows nothing).
struct BlankPanels : IObjectPanels {
    struct Blank : IObjectPanel {
        void UpdateValues() override {}
        void UpdateLockUnlock() override {}
        void ObjectDetached() override {}
    };
    IObjectPanel* NewPanel(TQzControl3D&, const TPanelRequest&) override {
        panels.push_back(std::make_unique<Blank>());
        return panels.back().get();
    }
    void FreePanel(IObjectPanel*) override {}
    void SortRows(const TObjectKind&, const std::vector<IObjectPanel*>&) override {}
    std::vector<std::unique_ptr<Blank>> panels;
};

// The array's kind keeps every splay among the choices its rows offer, so that the rows only read: a
// splay in no choice takes the first one when the array gets its panel and after its elements changed
// (here a splay); one in a choice stays. An array without a panel (no window) keeps its splays.
TEST_F(ArrayEditsFixture, TheKindKeepsEverySplayAmongItsChoices) {
    TLineArrayKind& kind = *f.editor->Kinds.Get<TLineArrayKind>();
    cab("WA8")->SetAllowedAnglesFlown({0.0, 0.7, 1.4});
    TCabArray* unshown = array("WA-Frame", "WA8", 2);
    unshown->CabinetList()[1]->SetRotationAngleZ(0.5f);
    kind.InsertNewArray(unshown, nullptr, true);
    EXPECT_FLOAT_EQ(unshown->CabinetList()[1]->RotationAngle().Z, 0.5f);

    BlankPanels window;
    TViewConnection<IObjectPanels> panelsView(f.editor->Objects.Panels, window);
    TCabArray* a = array("WA-Frame", "WA8", 3);
    a->CabinetList()[1]->SetRotationAngleZ(0.5f);
    a->CabinetList()[2]->SetRotationAngleZ(1.4f);
    kind.InsertNewArray(a, nullptr, true);
    EXPECT_EQ(a->CabinetList()[1]->RotationAngle().Z, 0.0f);
    EXPECT_FLOAT_EQ(a->CabinetList()[2]->RotationAngle().Z, 1.4f);

    a->CabinetList()[2]->SetRotationAngleZ(0.3f);
    kind.ArrayGeometryChanged(*a);
    EXPECT_EQ(a->CabinetList()[2]->RotationAngle().Z, 0.0f);
    kind.RemoveArray(a);
    panelsView.End();
}

// The line-array page's tabs: a click puts the tab's object in edition (a tab without one changes
// nothing); a removal renumbers the tabs, their objects' tags and the array in edition; the scene
// menu's automatic splay follows the selection.
TEST_F(ArrayEditsFixture, TabsOfTheLineArrayPage) {
    TLineArrayKind& kind = *f.editor->Kinds.Get<TLineArrayKind>();
    TPanelSwitching& switching = f.editor->PanelSwitching;
    TUITabs& tabs = switching.LineArrayTabControl;
    TCabArray* one = array("WA-Frame", "WA8", 3);
    kind.InsertNewArray(one, nullptr, true);
    TCabArray* two = array("WA-Frame", "WA8", 3);
    kind.InsertNewArray(two, nullptr, true);
    ASSERT_EQ(tabs.Count(), 2);
    EXPECT_EQ(tabs.Items(1).Text, "Array 2");

    tabs.Click(0);
    EXPECT_EQ(kind.ArrayInEdition(), one);
    EXPECT_EQ(f.editor->ObjectMouse.Clicked(), one);
    tabs.Add("Loose", nullptr);
    tabs.Click(2);
    EXPECT_EQ(kind.ArrayInEdition(), one);
    tabs.Delete(2);

    tabs.Click(1);
    kind.RemoveArray(one);
    ASSERT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs.Items(0).Text, "Array 1");
    EXPECT_EQ(two->Tag, 0);
    EXPECT_EQ(kind.ArrayInEdition(), two);

    EXPECT_FALSE(kind.AutoSplashMenuItem.Enabled());
    f.editor->Selection.Select(two);
    switching.ShowSelectionOptionsMenu(0);
    EXPECT_TRUE(kind.AutoSplashMenuItem.Enabled());
    f.editor->Selection.UnSelectAllObjects();
    switching.ShowSelectionOptionsMenu(0);
    EXPECT_FALSE(kind.AutoSplashMenuItem.Enabled());
}

// A panel's AutoSplay aims the panel's own array, whichever tab is in front; the Project menu's command
// aims the array of the tab in front.
TEST_F(ArrayEditsFixture, APanelsAutoSplayAimsItsOwnArray) {
    TLineArrayKind& kind = *f.editor->Kinds.Get<TLineArrayKind>();
    f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Floor",
                                                         .Position = {5, 0, 0},
                                                         .Rotation = {0, 0, 0},
                                                         .Width = 40,
                                                         .Depth = 20,
                                                         .Height = 0.125,
                                                         .Type = TSurfaceType::qzaRectangle,
                                                         .Layer = f.editor->Layers.GlobalLayer});
    std::vector<TCabArray*> arrays;
    for (int i = 0; i < 2; ++i) {
        arrays.push_back(array("WA-Frame", "WA8", 3));
        kind.InsertNewArray(arrays.back(), nullptr, true);
        arrays.back()->SetPosition({0, -8, 0});
    }
    const auto aim = [](const TCabArray& a) {
        std::vector<double> out{a.Tilt()};
        for (const TCabinet* c : a.CabinetList()) {
            out.push_back(c->RotationAngle().Z);
        }
        return out;
    };
    const std::vector<double> unaimed = aim(*arrays[0]);
    ASSERT_EQ(aim(*arrays[1]), unaimed);

    f.editor->PanelSwitching.LineArrayTabControl.Click(0);
    kind.AutoSplay(*arrays[1]);
    EXPECT_EQ(aim(*arrays[0]), unaimed);
    const std::vector<double> aimed = aim(*arrays[1]);
    EXPECT_NE(aimed, unaimed);
    EXPECT_EQ(kind.ArrayInEdition(), arrays[1]);

    kind.ArrayAutoSplayAction.Execute();
    EXPECT_EQ(aim(*arrays[0]), aimed);
    EXPECT_EQ(kind.ArrayInEdition(), arrays[0]);
}

// The developer's report is saved where the user says, as a text file; a save that fails says so.
TEST_F(ArrayEditsFixture, TheArrayReportIsSavedOrTheFailureShown) {
    TLineArrayKind& kind = *f.editor->Kinds.Get<TLineArrayKind>();
    TCabArray* a = array("WA-Frame", "WA8", 2);
    const std::filesystem::path file = dir.path / "report.dat";
    dialogs.answers = {file.string(), (dir.path / "missing" / "report").string()};
    kind.SaveArrayReport(*a);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].FileName, "Array 1 report.txt");
    std::ifstream in(dir.path / "report.txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::string want;
    for (const std::string& line : ArrayReportLines(*a)) {
        want += line + "\n";
    }
    EXPECT_EQ(text.str(), want);
    EXPECT_TRUE(f.boxes.shown.empty());

    kind.SaveArrayReport(*a);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].type, TMsgDlgType::mtError);
    EXPECT_NE(f.boxes.shown[0].text.find("report.txt"), std::string::npos);
}

// The name chosen gets ".txt" as its extension: a file that name lands on, which the dialog never
// asked about, is replaced only when the user says so.
TEST_F(ArrayEditsFixture, TheArrayReportReplacesTheFileItsExtensionLandsOnOnlyWhenAsked) {
    TLineArrayKind& kind = *f.editor->Kinds.Get<TLineArrayKind>();
    TCabArray* a = array("WA-Frame", "WA8", 2);
    const std::filesystem::path file = dir.path / "rig.txt";
    std::ofstream(file) << "kept";
    const auto shown = [&file] {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
        f.boxes.shown.clear();
        f.boxes.answers = {answer};
        dialogs.answers = {(dir.path / "rig").string()};
        kind.SaveArrayReport(*a);
        ASSERT_EQ(f.boxes.shown.size(), 1u);
        EXPECT_EQ(f.boxes.shown[0].text, "rig.txt already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(shown() == "kept", answer == TModalResult::mrNo);
    }
    EXPECT_EQ(shown().rfind(ArrayReportLines(*a).front(), 0), 0u);
}

} // namespace
} // namespace vendrel
