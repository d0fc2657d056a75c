#include "editor/mechanics/mechanical_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "acoustics/array_mechanics.h"
#include "acoustics/cab_model.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/project.h"
#include "documents_fixture.h"
#include "editor/editor.h"
#include "editor/kinds/line_array_kind.h"
#include "platform/core/context3d.h"
#include "platform/core/shapes3d.h"
#include "platform/core/viewport3d.h"

namespace vendrel {
namespace {

using testing::DocumentsFixture;
using testing::FakeLineArrayView;

struct DialogFixture : DocumentsFixture {
    TEditor& ed = *f.editor;
    TMechanicalDialog dialog{{.Project = ed.Project,
                              .PhysicalSpace = ed.PhysicalSpace,
                              .State = ed.State,
                              .Kinds = ed.Kinds,
                              .Objects = ed.Objects,
                              .PanelSwitching = ed.PanelSwitching,
                              .Scene = ed.Scene}};

    TLineArrayKind& kind() { return *f.editor->Kinds.Get<TLineArrayKind>(); }
    // An array of Count WA8 cabinets under Frame (or none), 8 m up, entered into the editor.
    TCabArray* array(const char* Frame, int Count, TArrayMounting Mounting = TArrayMounting::qzaFlown,
                     TOriginType Origin = TOriginType::qzaFlyTwoPoints) {
        f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
        TCabArray* a = f.project->CabArrays().back().get();
        a->SetNumberID(f.project->NCabArrays());
        a->SetMountingType(Mounting);
        if (Frame != nullptr) {
            a->AddFrame(library->GetFrameModelByName(Frame, false));
        }
        for (int i = 0; i < Count; ++i) {
            a->AddCabinet(library->GetCabModelByName("WA8", "", "", false), true);
        }
        a->SetPositionsInsideArray();
        a->SetPosition({0.0f, Mounting == TArrayMounting::qzaFlown ? -8.0f : 0.0f, 0.0f});
        a->SetOriginType(Origin);
        a->SetNMotors(Origin == TOriginType::qzaFlyTwoPoints ? 2 : 1);
        a->RecalcMechanics();
        kind().InsertNewArray(a, nullptr, true);
        docs->KeepAsSaved();
        return a;
    }
    struct Flags {
        bool sum, hit, mics, disable;
        bool operator==(const Flags&) const = default;
    };
    Flags flags() const {
        return {f.project->DontSumAllMaps(), f.project->CalcHitPointEnabled(), f.project->DontCalcMICS(),
                f.editor->State.DisableOnChange};
    }
};

// A failure at any building step is told to the user and takes everything back: the switches hold
// what they held before (not fixed values), nothing is left in the dialog's scene, the project still
// holds its one array and the main scene is untouched. Opened, the dialog draws the array itself in
// its own scene; closed, it leaves the project as it found it.
TEST_F(DialogFixture, OpeningFailsCleanlyAtEveryStepAndLeavesTheProjectAsItWas) {
    TCabArray* a = array("WA-Frame", 3);
    f.project->SetDontSumAllMaps(true); // a state the building must give back, not overwrite
    f.editor->State.DisableOnChange = false;
    const Flags before = flags();
    const int mainNodes = f.editor->Scene.Viewport3D1->ChildrenCount();
    const int dialogNodes = dialog.View().ChildrenCount();
    auto window = std::make_unique<testing::FakeMechanicalView>(dialog);
    for (int32_t failing = 3; failing <= 13; ++failing) {
        window->step = [failing](int32_t Step) {
            if (Step == failing) {
                throw std::runtime_error("step " + std::to_string(Step));
            }
        };
        f.boxes.shown.clear();
        EXPECT_FALSE(dialog.Open(*a)) << failing;
        ASSERT_EQ(f.boxes.shown.size(), 1u) << failing;
        EXPECT_NE(f.boxes.shown[0].text.find("step " + std::to_string(failing)), std::string::npos);
        EXPECT_TRUE(flags() == before) << failing;
        EXPECT_FALSE(f.editor->State.MechanicalView) << failing;
        EXPECT_EQ(dialog.ViewContainer(), nullptr) << failing;
        EXPECT_TRUE(dialog.CabinetNumberLabels().empty()) << failing;
        EXPECT_EQ(dialog.View().ChildrenCount(), dialogNodes) << failing;
        EXPECT_EQ(f.project->NCabArrays(), 1) << failing;
        EXPECT_EQ(f.editor->Scene.Viewport3D1->ChildrenCount(), mainNodes) << failing;
        EXPECT_EQ(kind().ArrayInEdition(), a) << failing;
    }

    window.reset();
    f.boxes.shown.clear();
    ASSERT_TRUE(dialog.Open(*a));
    EXPECT_TRUE(f.boxes.shown.empty());
    EXPECT_TRUE(flags() == before);
    EXPECT_TRUE(f.editor->State.MechanicalView);
    EXPECT_EQ(dialog.Array(), a);
    ASSERT_NE(dialog.ViewContainer(), nullptr);
    EXPECT_EQ(dialog.ViewContainer()->ChildrenCount(), a->NObjects());
    EXPECT_EQ(dialog.CabinetNumberLabels().size(), 3u);
    EXPECT_EQ(dialog.CabinetNumberLabels()[2]->Text(), "3");
    EXPECT_EQ(f.project->NCabArrays(), 1);
    EXPECT_EQ(f.editor->Scene.Viewport3D1->ChildrenCount(), mainNodes);
    EXPECT_EQ(a->GraphicalObject->Parent(), f.editor->Scene.Viewport3D1.get());
    // A tall array is framed by its height.
    const TBoundingBox& b = dialog.ArrayBounding();
    EXPECT_DOUBLE_EQ(dialog.CameraDistance(), MechanicalFramingDistance(b, a->Position().Z));

    dialog.FormClose();
    EXPECT_FALSE(f.editor->State.MechanicalView);
    EXPECT_EQ(dialog.ViewContainer(), nullptr);
    EXPECT_EQ(dialog.View().ChildrenCount(), dialogNodes);
    EXPECT_FALSE(f.project->IsProjectModified());
}

// What every frame draws, from the record: pick points in magenta, motors in black (two at the ends,
// one at the flying point, none for a stack or without a frame), the plumb line in blue rising from a
// hang and falling from a stack, and the pick-point numbers shown only where motors hang.
TEST_F(DialogFixture, MarksDrawnFollowTheRecord) {
    struct Case {
        const char* name;
        const char* frame;
        TArrayMounting mounting;
        TOriginType origin;
        int picks, motors;
        bool plumbUp;
        bool flyLabel, frontLabel;
    };
    const std::vector<Case> cases = {
        {"two motors", "WA-Frame", TArrayMounting::qzaFlown, TOriginType::qzaFlyTwoPoints, 6, 2, true, true,
         true},
        {"one motor", "WA-Frame", TArrayMounting::qzaFlown, TOriginType::qzaFlyOnePoint, 6, 1, true, true,
         false},
        {"stack", "WA-Stack", TArrayMounting::qzaStacked, TOriginType::qzaFlyTwoPoints, 0, 0, false, false,
         false},
        {"no frame", nullptr, TArrayMounting::qzaFlown, TOriginType::qzaFlyTwoPoints, 0, 0, true, false,
         false},
    };
    for (const Case& c : cases) {
        TCabArray* a = array(c.frame, 3, c.mounting, c.origin);
        ASSERT_FALSE(a->MechanicalData().GravityCenterOutOfRange) << c.name;
        ASSERT_TRUE(dialog.Open(*a)) << c.name;
        dialog.FormActivate();
        EXPECT_EQ(dialog.TwoMotors, c.origin == TOriginType::qzaFlyTwoPoints) << c.name;
        EXPECT_EQ(dialog.FlyingGroupVisible, c.mounting == TArrayMounting::qzaFlown) << c.name;

        TContext3D frame;
        dialog.View().BuildFrame(frame);
        int magenta = 0, motors = 0, blue = 0, red = 0;
        float plumb = 0;
        for (const TDrawCommand& d : frame.Commands()) {
            magenta += d.Kind == TDrawKind::dkSolidCube && d.Color == 0xFFFF00FF;
            motors += d.Kind == TDrawKind::dkWireCube && d.Color == 0xFF000000;
            red += d.Kind == TDrawKind::dkLine && d.Color == 0xFFFF0000;
            if (d.Kind == TDrawKind::dkLine && d.Color == 0xFF0000FF) {
                ++blue;
                plumb = d.P2.Y - d.P1.Y;
            }
        }
        EXPECT_EQ(magenta, c.picks) << c.name;
        EXPECT_EQ(motors, c.motors) << c.name;
        EXPECT_EQ(blue, 3) << c.name;
        EXPECT_EQ(red, 1) << c.name;
        EXPECT_EQ(plumb < 0, c.plumbUp) << c.name;
        EXPECT_EQ(dialog.FlyPointLabel() != nullptr && dialog.FlyPointLabel()->Visible(), c.flyLabel)
            << c.name;
        EXPECT_EQ(dialog.FrontPointLabel() != nullptr && dialog.FrontPointLabel()->Visible(), c.frontLabel)
            << c.name;
        dialog.FormClose();
        kind().RemoveArray(a);
    }
}

// The cable settings: an unchanged text commits nothing; a new weight and the check box go to the
// array, change its totals and the pounds text, and are there again when the dialog is opened anew.
TEST_F(DialogFixture, CableSettingsStayWithTheArray) {
    TCabArray* a = array("WA-Frame", 3);
    ASSERT_TRUE(dialog.Open(*a));
    const double total = a->MechanicalData().TotalWeight;
    dialog.CableWeightExit(dialog.CableWeightText);
    EXPECT_FALSE(f.project->IsProjectModified());
    dialog.CableCheckBoxClick(true);
    dialog.CableWeightExit("2.5");
    EXPECT_DOUBLE_EQ(a->MechanicalData().CableWeightPerMeter, 2.5);
    EXPECT_TRUE(a->MechanicalData().IncludeCableInCalculation);
    EXPECT_NEAR(a->MechanicalData().TotalWeight, total + a->MechanicalData().CableWeight, 1e-9);
    EXPECT_GT(a->MechanicalData().CableWeight, 0.0);
    EXPECT_EQ(dialog.CableUnitText, "kg (5.51 lbs)");
    EXPECT_TRUE(f.project->IsProjectModified());
    // The box's arrows step by 0.1 and commit; the value stays within 0 to 1000.
    EXPECT_EQ(dialog.CableWeightStep("2.50", 0.1), "2.60");
    EXPECT_DOUBLE_EQ(a->MechanicalData().CableWeightPerMeter, 2.6);
    EXPECT_EQ(dialog.CableWeightStep("0.05", -0.1), "0.00");
    dialog.CableWeightExit("2.5");
    dialog.FormClose();

    ASSERT_TRUE(dialog.Open(*a));
    EXPECT_EQ(dialog.CableWeightText, "2.50");
    EXPECT_TRUE(dialog.CableChecked);
    EXPECT_EQ(dialog.CableUnitText, "kg (5.51 lbs)");
    dialog.FormClose();
}

// After a commit the cable box shows the weight the array kept: a number out of range as its limit, one
// with more decimals than the box keeps rounded to them, a text that is not a number as the weight it had.
TEST_F(DialogFixture, TheCableBoxShowsTheWeightKept) {
    TCabArray* a = array("WA-Frame", 3);
    ASSERT_TRUE(dialog.Open(*a));
    const struct {
        const char* typed;
        const char* shown;
        double kept;
        const char* note;
    } cases[] = {
        {"2.5", "2.50", 2.5, ""},
        {"", "2.50", 2.5, "Not changed: no number was typed."},
        {"x", "2.50", 2.5, "Not changed: \"x\" is not a number."},
        {"5000", "1000.00", 1000.0, "\"5000\" lies above the largest value, 1000.00: 1000.00 was taken."},
        {"3,5", "3.50", 3.5, ""},
        // Read alike as thousands and as decimals with a '.' notation: refused, naming both.
        {"3,456", "3.50", 3.5, "Not changed: \"3,456\" reads as 3.456 or as 3456: type 3.456 or 3456."},
        {"3,4567", "3.46", 3.46, "\"3,4567\" has more decimals than the field keeps: 3.46 was taken."},
        // The sign is read, not dropped: the weight is held at its least with the reason.
        {"-0,25", "0.00", 0.0, "\"-0,25\" lies below the smallest value, 0.00: 0.00 was taken."},
        {"1 000,5", "1000.00", 1000.0,
         "\"1 000,5\" lies above the largest value, 1000.00: 1000.00 was taken."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialog.CableWeightNote(c.typed), c.note) << c.typed;
        dialog.CableWeightExit(c.typed);
        EXPECT_EQ(dialog.CableWeightText, c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(a->MechanicalData().CableWeightPerMeter, c.kept) << c.typed;
    }
    dialog.FormClose();
}

// The "Mechanical Data" command opens on the object of the active tab, and only on a line array: the
// tab control holds clusters too, so the tab's index is no array's index. It is enabled while a line
// array is selected. The panel's button opens the same dialog on its own array.
TEST_F(DialogFixture, TheOpenersTakeTheArrayOfTheTabOrThePanel) {
    TMechanicalDialog& menu = f.editor->Mechanical;
    TUITabs& tabs = f.editor->PanelSwitching.LineArrayTabControl;
    TCluster cluster(&f.medium, f.project.get(), nullptr, TCabPlacement::qzaVertical);
    tabs.Add("Cluster 1", &cluster);
    TCabArray* a = array("WA-Frame", 3);
    TCabArray* b = array("WA-Frame", 5);
    ASSERT_EQ(tabs.Count(), 3);
    testing::FakeMechanicalView window(menu);
    std::vector<TCabArray*>& opened = window.opened;

    const auto selectOnly = [&](std::vector<TCabArray*> arrays) {
        f.editor->Selection.UnSelectAllObjects();
        for (TCabArray* x : arrays) {
            kind().SetSelected(*x, true);
            f.editor->Selection.Select(x);
        }
        f.editor->PanelSwitching.ShowSelectionOptionsMenu(0);
    };
    selectOnly({});
    EXPECT_FALSE(menu.ShowMechanicalItem.Enabled());
    tabs.SetTabIndex(2);
    menu.ShowMechanicalItem.Execute();
    EXPECT_TRUE(opened.empty());

    selectOnly({a, b});
    ASSERT_TRUE(menu.ShowMechanicalItem.Enabled());
    const struct {
        int tab;
        TCabArray* opens;
    } cases[] = {{2, b}, {1, a}, {0, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        opened.clear();
        tabs.SetTabIndex(c.tab);
        menu.ShowMechanicalItem.Execute();
        EXPECT_EQ(opened, c.opens != nullptr ? std::vector<TCabArray*>{c.opens} : std::vector<TCabArray*>{})
            << c.tab;
    }

    // The panel's button: shown once the window has the dialog, it takes its array into edition.
    EXPECT_FALSE(kind().MechanicalDataShown());
    FakeLineArrayView lineArrays;
    lineArrays.mechanical = [&menu](TCabArray& Array) { menu.Window->ShowModal(Array); };
    const TViewConnection<ILineArrayView> connection(kind().View, lineArrays);
    EXPECT_TRUE(kind().MechanicalDataShown());
    opened.clear();
    f.editor->Kinds.SetInEdition(b);
    kind().ShowMechanicalData(*a);
    EXPECT_EQ(opened, std::vector<TCabArray*>{a});
    EXPECT_EQ(kind().ArrayInEdition(), a);
    tabs.Delete(0);
}

} // namespace
} // namespace vendrel
