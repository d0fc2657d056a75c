// The cabinet, zone and ornament panels against a fake window: a typed text reaches the model through the
// field's setter and the window hears the follow-up; filling records nothing; while the window is
// changing objects no field commits.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../acoustics/column_fixture.h"
#include "../acoustics/model_fixture.h"
#include "../editor/objects_fixture.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/memory_budget.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/overlay.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/base/units.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/mic_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/layers.h"
#include "editor/prediction/measure_points.h"
#include "files/scene_records.h"
#include "panels/beam_steering_panel.h"
#include "panels/cabinet_panel.h"
#include "panels/cluster_panel.h"
#include "panels/dsp_process_panel.h"
#include "panels/group_panel.h"
#include "panels/layer_list.h"
#include "panels/line_array_panel.h"
#include "panels/mic_panel.h"
#include "panels/ornament_panel.h"
#include "panels/row_list.h"
#include "panels/row_window.h"
#include "panels/zone_panel.h"
#include "scene/scene_object.h"
#include "tests/platform/qt/qt_focus.h"
#include "tests/platform/qt/qt_wait.h"

namespace vendrel {
namespace {

void ensurePanelsApplication() {
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "test_panels";
        static char* argv[] = {name, nullptr};
        // Never destroyed: widgets of the tests may outlive a static application's teardown.
        new QApplication(argc, argv);
    }
}

// The window as a panel sees it: shared values a test sets, follow-ups recorded by name.
struct FakeHost : IPanelHost {
    bool DisableOnChange() const override { return disableOnChange; }
    bool ClosingApplication() const override { return closing; }
    bool EventsEnabled() const override { return events; }
    const TUnits& Units() const override { return units; }
    float GlobalPosSteps() const override { return 0.5f; }
    float GlobalRotSteps() const override { return 10.0f; }
    TFormatSettings FormatSettings() const override { return {'.'}; }
    const std::vector<std::string>& ExtDSPProcessNames() const override { return processes; }
    void MarkProjectModified() override { ++modified; }
    // As the window's button does, a mark while the button already needs a calculation changes nothing.
    void RenderButtonNeedsCalc() override {
        if (calls.empty() || calls.back() != "RenderButtonNeedsCalc") {
            calls.push_back("RenderButtonNeedsCalc");
        }
    }
    void PlacementChanged(TQzControl3D&) override { calls.push_back("PlacementChanged"); }
    void AppearanceChanged(TQzControl3D&) override { calls.push_back("AppearanceChanged"); }
    void NameChanged(TQzControl3D&) override { calls.push_back("NameChanged"); }
    void MemoryChanged() override { calls.push_back("MemoryChanged"); }
    void RemoveRequested(TQzControl3D&) override { calls.push_back("RemoveRequested"); }
    void SelectRequested(TQzControl3D& Obj, bool Selected) override {
        Obj.SetIsObjectSelected(Selected);
        calls.push_back("SelectRequested");
    }
    void RepaintView() override {}
    void PopupModels(TObject*) override { calls.push_back("PopupModels"); }
    void PopupChangeLayer(TObject*) override { calls.push_back("PopupChangeLayer"); }

    bool disableOnChange = false;
    bool closing = false;
    bool events = true;
    TUnits units;
    std::vector<std::string> processes{"0 : Bypass"};
    std::vector<std::string> calls;
    int modified = 0;
};

// The zone's commands as the zone panel calls them.
struct FakeZoneCommands : IZoneCommands {
    void SetListenLevelOnSelection(TMappingZone&, const std::string& Text) override {
        calls.push_back("ListenLevel " + Text);
    }
    void SetMappingSidesOnSelection(TMappingZone&, TMappingSides Value) override {
        calls.push_back("MappingSides " + std::to_string(static_cast<int>(Value)));
    }
    void SetZoneBegin(TMappingZone&, int Axis, double Value) override { record("Begin", Axis, Value); }
    void SetZoneLength(TMappingZone&, double Value) override { record("Length", 0, Value); }
    void SetZoneDepth(TMappingZone&, double Value) override { record("Depth", 0, Value); }
    void SetZoneThickness(TMappingZone&, double Value) override { record("Thickness", 0, Value); }
    void SetTrapeziumLength(TMappingZone&, double Value) override { record("TrapeziumLength", 0, Value); }
    void SetTrapeziumWidth(TMappingZone&, bool Front, double Value) override {
        record("TrapeziumWidth", Front ? 1 : 2, Value);
    }
    void SetTrapeziumHeight(TMappingZone&, double Value) override { record("TrapeziumHeight", 0, Value); }
    void SetZoneRotation(TMappingZone&, const TPoint3D& Value) override { record("Rotation", 0, Value.Z); }
    void CornersChanged(TMappingZone&) override { calls.push_back("Corners"); }
    void ChangePolygonPoint(TMappingZone&, int32_t PointNumber, double X, double Y, double Z) override {
        char text[96];
        std::snprintf(text, sizeof text, "Point %d %.4f %.4f %.4f", PointNumber, X, Y, Z);
        calls.push_back(text);
    }
    void SetTextureSideOnSelection(TMappingZone&, const TExtrudedShapeSides& Sides) override {
        calls.push_back(std::string("Sides ") + (Sides.Front ? "1" : "0") + (Sides.Shaft ? "1" : "0") +
                        (Sides.Back ? "1" : "0"));
    }
    void SetZoneRotateTextureOnSelection(TMappingZone&, const std::string& Text) override {
        calls.push_back("TextureRotation " + Text);
    }
    void SetOpacityTextureOnSelection(TMappingZone&, const std::string& Text) override {
        calls.push_back("Opacity " + Text);
    }
    void SetZoneClearTextureOnSelection(TMappingZone&) override { calls.push_back("Clear"); }
    void LoadPictureClick(TMappingZone&) override { calls.push_back("Load"); }
    void PictureOptionsClick(TMappingZone&) override { calls.push_back("Options"); }
    void LibTextureClick(TMappingZone&) override { calls.push_back("LibTexture"); }
    void SetColorClick(TMappingZone&) override { calls.push_back("SetColor"); }
    void record(const char* what, int axis, double value) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %d %.4f", what, axis, value);
        calls.push_back(text);
    }
    std::vector<std::string> calls;
};

struct PanelFixture : testing::ModelFixture {
    PanelFixture() {
        ensurePanelsApplication();
        project->SetContinuousRender(false);
    }
    // The user types Text into the field and leaves it.
    static void type(QLineEdit* Edit, const QString& Text) {
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    }
    FakeHost host;
};

TEST(ObjectPanels, ATypedCabinetFieldReachesTheModelAndAsksForItsFollowUp) {
    struct Case {
        const char* field;
        const char* typed;
        std::function<double(const TCabinet&)> model;
        double expected;
        std::vector<std::string> followUps;
    };
    const std::vector<Case> cases = {
        {"XCabBox",
         "12,5",
         [](const TCabinet& c) { return c.Position().X; },
         12.5,
         {"PlacementChanged", "RenderButtonNeedsCalc"}},
        // The height is the negated scene Y.
        {"YCabBox",
         "3",
         [](const TCabinet& c) { return c.Position().Y; },
         -3.0,
         {"PlacementChanged", "RenderButtonNeedsCalc"}},
        {"ZCabBox",
         "2500",
         [](const TCabinet& c) { return c.Position().Z; },
         2000.0,
         {"PlacementChanged", "RenderButtonNeedsCalc"}},
        // A typed 190 is -170 shown, a turn of 170 about X.
        {"RotXCabBox",
         "190",
         [](const TCabinet& c) { return c.RotX(); },
         170.0,
         {"PlacementChanged", "RenderButtonNeedsCalc"}},
        {"RotZCabBox",
         "30",
         [](const TCabinet& c) { return c.RotationAngle().Z; },
         -30.0,
         {"PlacementChanged", "RenderButtonNeedsCalc"}},
        // Unreadable text restores the value and commits nothing: the maps stand, and so does the
        // Render button.
        {"XCabBox", "abc", [](const TCabinet& c) { return c.Position().X; }, 0.0, {}},
    };
    for (const Case& k : cases) {
        PanelFixture f;
        TCabinet& cabinet = f.addCabinet();
        TCabinetsFr row(f.host, nullptr);
        row.AsignedCabinet = &cabinet;
        row.UpdateValues();
        auto* edit = row.findChild<QLineEdit*>(QString::fromLatin1(k.field));
        ASSERT_NE(edit, nullptr) << k.field;
        PanelFixture::type(edit, QString::fromLatin1(k.typed));
        EXPECT_NEAR(k.model(cabinet), k.expected, 1e-5) << k.field << " " << k.typed;
        EXPECT_EQ(f.host.calls, k.followUps) << k.field << " " << k.typed;
        EXPECT_EQ(row.Commits(), std::count(k.followUps.begin(), k.followUps.end(), "PlacementChanged"))
            << k.field << " " << k.typed;
    }
}

TEST(ObjectPanels, TypedZoneFieldsCallTheZonesCommandsWithTheValueAsStored) {
    struct Case {
        const char* field;
        const char* typed;
        const char* call;
    };
    const std::vector<Case> cases = {
        {"PosXBegin", "4", "Begin 0 4.0000"},
        {"PosZBegin", "-2,5", "Begin 2 -2.5000"}, // the "Y" row is the zone's Z
        {"PosYBegin", "7", "Begin 1 7.0000"},     // the "Z" row is its height, not negated
        {"LengthEdit", "300", "Length 0 250.0000"},
        {"DepthEdit", "0", "Depth 0 0.1000"},
        {"HeightEdit", "0.333", "Thickness 0 0.3300"},
        {"RotAngleZEdit", "135", "Rotation 0 90.0000"},
        {"AudienceLevelNB", "1.26", "ListenLevel 1.3"},
    };
    for (const Case& k : cases) {
        PanelFixture f;
        TMappingZone& zone = f.addZone(10, 8);
        FakeZoneCommands commands;
        TZoneFr panel(f.host, commands, nullptr);
        panel.Assign(zone);
        panel.UpdateValues();
        auto* edit = panel.findChild<QLineEdit*>(QString::fromLatin1(k.field));
        ASSERT_NE(edit, nullptr) << k.field;
        PanelFixture::type(edit, QString::fromLatin1(k.typed));
        EXPECT_EQ(commands.calls, std::vector<std::string>{k.call}) << k.field;
    }
}

// The editor may write the "Z" field in another quantity: the begin height less the listening level. A
// value stepped (0.5 here) or typed from that text commits with the level added back, also after an
// exit that changed nothing or another field's commit; a fill shows the begin height and reads it so.
TEST(ObjectPanels, AZoneHeightWrittenLessTheListeningLevelCommitsWithTheLevelAddedBack) {
    const auto up = [](QLineEdit* Edit) { QTest::keyClick(Edit, Qt::Key_Up); };
    struct Case {
        const char* what;
        std::function<void(TZoneFr&)> act;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        // The commit's refill shows the begin height again: the next Up steps that.
        {"stepped twice",
         [&](TZoneFr& p) {
             up(p.PosYBegin);
             up(p.PosYBegin);
         },
         {"Begin 1 2.0000", "Begin 1 2.0000"}},
        {"typed",
         [](TZoneFr& p) { PanelFixture::type(p.PosYBegin, QStringLiteral("2")); },
         {"Begin 1 3.5000"}},
        {"left unchanged, then stepped",
         [&](TZoneFr& p) {
             PanelFixture::type(p.PosYBegin, QStringLiteral("0"));
             up(p.PosYBegin);
         },
         {"Begin 1 2.0000"}},
        {"another field committed, then stepped",
         [&](TZoneFr& p) {
             PanelFixture::type(p.PosXBegin, QStringLiteral("4"));
             up(p.PosYBegin);
         },
         {"Begin 0 4.0000", "Begin 1 2.0000"}},
        {"filled, then stepped",
         [&](TZoneFr& p) {
             p.UpdateValues();
             up(p.PosYBegin);
         },
         {"Begin 1 2.0000"}},
    };
    for (const Case& k : cases) {
        PanelFixture f;
        TMappingZone& zone = f.addZone(10, 8);
        zone.SetYBegin(1.5);
        FakeZoneCommands commands;
        TZoneFr panel(f.host, commands, nullptr);
        panel.Assign(zone);
        panel.UpdateValues();
        panel.ShowFieldText("PosYBegin", "0.000", 1.5);
        k.act(panel);
        EXPECT_EQ(commands.calls, k.calls) << k.what;
    }
}

// A drawn polygon has a hidden row per point: numbered from 1, Y shown negated, Z read only. A typed X
// or Y moves that point (its other coordinates as stored); a row's X or Y box with the focus marks its
// point in the drawing. Rows beyond the points are hidden; other surfaces have none.
TEST(ObjectPanels, APolygonsPointRowsShowItsPointsAndMoveTheOneTypedIn) {
    PanelFixture f;
    TMappingZone& zone = f.addZone(4, 3, TSurfaceType::qzaPolygon);
    zone.SetPolygonPoints({{0, 0, 0.5f}, {4, 0, 0.5f}, {4, -3, 0.5f}});
    FakeZoneCommands commands;
    TZoneFr panel(f.host, commands, nullptr);
    panel.Assign(zone);
    panel.UpdateValues();
    EXPECT_TRUE(panel.PointList->isHidden());
    ASSERT_EQ(panel.VertexRows().size(), 3u);
    const TZoneFr::TVertexRow& third = panel.VertexRows()[2];
    EXPECT_EQ(third.NCabLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(third.XBox->text(), QStringLiteral("4.00"));
    EXPECT_EQ(third.YBox->text(), QStringLiteral("3.00"));
    EXPECT_EQ(third.ZBox->text(), QStringLiteral("0.50"));
    EXPECT_FALSE(third.ZBox->isEnabled());

    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(third.YBox, &in);
    EXPECT_EQ(zone.EditingPointID(), 2);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(third.YBox, &out);
    EXPECT_EQ(zone.EditingPointID(), -1);

    PanelFixture::type(third.YBox, QStringLiteral("5"));
    PanelFixture::type(panel.VertexRows()[0].XBox, QStringLiteral("0")); // unchanged: no call
    PanelFixture::type(panel.VertexRows()[1].XBox, QStringLiteral("4,25"));
    EXPECT_EQ(commands.calls,
              (std::vector<std::string>{"Point 3 4.0000 -5.0000 0.5000", "Point 2 4.2500 0.0000 0.5000"}));

    zone.SetPolygonPoints({{1, -1, 0}, {2, -2, 0}});
    panel.UpdateValues();
    EXPECT_EQ(panel.VertexRows()[1].XBox->text(), QStringLiteral("2.00"));
    EXPECT_EQ(panel.VertexRows()[1].YBox->text(), QStringLiteral("2.00"));
    EXPECT_TRUE(panel.VertexRows()[2].Row->isHidden());

    TMappingZone& rectangle = f.addZone(4, 3);
    TZoneFr other(f.host, commands, nullptr);
    other.Assign(rectangle);
    other.UpdateValues();
    EXPECT_TRUE(other.VertexRows().empty());
}

TEST(ObjectPanels, TheOrnamentPanelShowsItsHeightUpAndItsTurnsWrappedAndCommitsOnlyWhatIsTyped) {
    PanelFixture f;
    TOrnaModel model(&f.medium, f.project.get());
    model.SetModelName("Truss");
    TOrnament& ornament = *f.project->AddOrnament(&model, {1, -3, 2}, {200, 0, 120}, false);
    TOrnamentFr panel(f.host, nullptr);
    panel.AsignedOrna = &ornament;
    panel.UpdateValues();
    EXPECT_EQ(panel.PosY->text(), QStringLiteral("3.000")); // the "Z" row is the height
    EXPECT_EQ(panel.PosZ->text(), QStringLiteral("2.000"));
    EXPECT_EQ(panel.RotAngleXEdit->text(), QStringLiteral("-160.00"));
    EXPECT_EQ(panel.RotAngleZEdit->text(), QStringLiteral("120.00"));
    EXPECT_FALSE(panel.DimmenGroupBox->isEnabled()); // a model of fixed size

    // Leaving the "Y axis" field without typing keeps a 120 degree turn beyond the field's limits: the
    // panel shown, the field given the focus and left as a click on the next one leaves it.
    panel.show();
    ASSERT_TRUE(testing::GiveFocus(panel.RotAngleZEdit));
    ASSERT_TRUE(testing::GiveFocus(panel.PosX));
    EXPECT_FLOAT_EQ(ornament.RotationAngle().Z, 120);
    EXPECT_TRUE(f.host.calls.empty());

    // No edit of the scenery marks the Render button: typed, stepped, turned, renamed or resized.
    PanelFixture::type(panel.PosY, QStringLiteral("4"));
    EXPECT_FLOAT_EQ(ornament.Position().Y, -4);
    QTest::keyClick(panel.PosX, Qt::Key_Up);
    EXPECT_FLOAT_EQ(ornament.Position().X, 1.5f);
    PanelFixture::type(panel.RotAngleZEdit, QStringLiteral("120"));
    EXPECT_FLOAT_EQ(ornament.RotationAngle().Z, 90);
    PanelFixture::type(panel.ZoneNameEdit, QStringLiteral("Stage left"));
    EXPECT_EQ(ornament.Name(), "Stage left");
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"PlacementChanged", "PlacementChanged",
                                                      "PlacementChanged", "NameChanged"}));

    model.SetIsSizeable(true);
    panel.UpdateValues();
    ASSERT_TRUE(panel.DimmenGroupBox->isEnabled());
    f.host.calls.clear();
    PanelFixture::type(panel.LengthEdit, QStringLiteral("2500"));
    EXPECT_FLOAT_EQ(ornament.Width(), 2000);
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"PlacementChanged"});
}

TEST(ObjectPanels, FillingReadsOnlyAndTheProgramChangingObjectsBlocksEveryCommit) {
    PanelFixture f;
    TCabinet& cabinet = f.addCabinet();
    cabinet.SetPosition({1, -2, 3});
    TCabinetsFr row(f.host, nullptr);
    row.AsignedCabinet = &cabinet;
    row.UpdateValues();
    row.UpdateValues();
    EXPECT_TRUE(f.host.calls.empty());
    EXPECT_EQ(f.host.modified, 0);
    EXPECT_EQ(row.XCabBox->text(), QStringLiteral("1.000"));
    EXPECT_EQ(row.YCabBox->text(), QStringLiteral("2.000"));
    EXPECT_EQ(row.Commits(), 0);

    // While the window removes or duplicates objects, a typed field, a check box and a list commit
    // nothing, and the box shows the object's state again.
    f.host.disableOnChange = true;
    PanelFixture::type(row.XCabBox, QStringLiteral("9"));
    QTest::mouseClick(row.ActiveCabCheckBox, Qt::LeftButton);
    EXPECT_FLOAT_EQ(cabinet.Position().X, 1);
    EXPECT_TRUE(cabinet.Active());
    EXPECT_TRUE(row.ActiveCabCheckBox->isChecked());
    EXPECT_EQ(row.Commits(), 0);
    EXPECT_TRUE(f.host.calls.empty()); // the typed text changed nothing

    f.host.disableOnChange = false;
    f.host.calls.clear();
    QTest::mouseClick(row.ActiveCabCheckBox, Qt::LeftButton);
    EXPECT_FALSE(cabinet.Active());
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"AppearanceChanged", "RenderButtonNeedsCalc"}));

    // A zone's name commits only what the user typed, once, with its follow-up.
    TMappingZone& zone = f.addZone(10, 8);
    FakeZoneCommands commands;
    TZoneFr panel(f.host, commands, nullptr);
    panel.Assign(zone);
    panel.UpdateValues();
    f.host.calls.clear();
    PanelFixture::type(panel.ZoneNameEdit, QStringLiteral("Stalls"));
    panel.ZoneNameEdit->clearFocus();
    EXPECT_EQ(zone.Name(), "Stalls");
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"NameChanged"});
}

// The line array's commands as its panel calls them.
struct FakeArrayCommands : ILineArrayCommands {
    void AddAnotherCabinet(TCabArray&) override {}
    void RemoveLastCabinet(TCabArray&) override {}
    void ArrayGeometryChanged(TCabArray&) override {}
    void AutoSplay(TCabArray&) override {}
    void RemoveArrayAsked(TCabArray&) override {}
    std::string NextRowName() override { return "CabArrayFrame" + std::to_string(nameID++); }
    bool ArrayReportShown() const override { return developer; }
    void SaveArrayReport(TCabArray&) override { calls.push_back("SaveArrayReport"); }
    bool MechanicalDataShown() const override { return mechanical; }
    void ShowMechanicalData(TCabArray&) override { calls.push_back("ShowMechanicalData"); }
    int nameID = 7;
    bool developer = false;
    bool mechanical = false;
    std::vector<std::string> calls;
};

// A cabinet's row lives as long as its cabinet: a cabinet added gets a new row named by the window's
// running number and tagged with the new count, the others keep theirs; the header spacer stands
// beside more than eight rows; the report and mechanical buttons are offered only where the window
// has them; the hidden selection box sets the cabinet's flag.
TEST(ObjectPanels, TheLineArrayPanelKeepsARowPerCabinet) {
    PanelFixture f;
    TCabModel model(&f.medium, f.project.get());
    model.SetAllowedAnglesFirstCabFlown({0, 1});
    model.SetNAnglesOnFirstCabFlown(2);
    model.SetAllowedAnglesFlown({0, 2});
    model.SetNAnglesFlown(2);
    f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
    TCabArray& array = *f.project->CabArrays().back();
    for (int i = 0; i < 8; ++i) {
        array.AddCabinet(&model, true);
    }
    array.SetPositionsInsideArray();
    FakeArrayCommands commands;
    TLineArrayConfigFr panel(f.host, commands, nullptr);
    panel.Assign(array);
    ASSERT_EQ(panel.CabinetRows().size(), 8u);
    EXPECT_EQ(panel.CabinetRows()[0]->objectName(), QStringLiteral("CabArrayFrame7"));
    EXPECT_FALSE(panel.LayoutScroll->isVisibleTo(&panel));
    EXPECT_FALSE(panel.ArrayReportB->isVisibleTo(&panel));
    EXPECT_FALSE(panel.MechanicalViewB->isVisibleTo(&panel));
    const std::vector<TCabArrayFr*> rows = panel.CabinetRows();

    array.AddCabinet(&model, true);
    array.SetPositionsInsideArray();
    commands.developer = commands.mechanical = true;
    panel.UpdateValues();
    ASSERT_EQ(panel.CabinetRows().size(), 9u);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), panel.CabinetRows().begin()));
    TCabArrayFr* added = panel.CabinetRows().back();
    EXPECT_EQ(added->AsignedCabinet, array.CabinetList().back());
    EXPECT_EQ(added->objectName(), QStringLiteral("CabArrayFrame15"));
    EXPECT_EQ(added->property("Tag").toInt(), 9);
    EXPECT_TRUE(panel.LayoutScroll->isVisibleTo(&panel));
    EXPECT_TRUE(panel.ArrayReportB->isVisibleTo(&panel));
    EXPECT_TRUE(panel.MechanicalViewB->isVisibleTo(&panel));
    panel.ArrayReportB->click();
    panel.MechanicalViewB->click();
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"SaveArrayReport", "ShowMechanicalData"}));

    EXPECT_FALSE(added->SelCheckBox->isVisibleTo(added));
    added->SelCheckBox->click();
    EXPECT_TRUE(array.CabinetList().back()->IsObjectSelected());

    f.project->RemoveCabinetFromArray(array.CabinetList().back(), &array);
    panel.UpdateValues();
    ASSERT_EQ(panel.CabinetRows().size(), 8u);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), panel.CabinetRows().begin()));
    EXPECT_FALSE(panel.LayoutScroll->isVisibleTo(&panel));
}

// An element's absolute angle reads as the panel's other angles do: one decimal, and no sign on a
// turn that rounds to zero (an untilted array's elements turned by minus nothing, or by a hair).
TEST(ObjectPanels, AnElementsAbsoluteAngleThatRoundsToZeroShowsNoSign) {
    PanelFixture f;
    TCabModel model(&f.medium, f.project.get());
    model.SetAllowedAnglesFirstCabFlown({0, 1});
    model.SetNAnglesOnFirstCabFlown(2);
    model.SetAllowedAnglesFlown({0, 2});
    model.SetNAnglesFlown(2);
    f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
    TCabArray& array = *f.project->CabArrays().back();
    array.AddCabinet(&model, true);
    array.AddCabinet(&model, true);
    array.SetPositionsInsideArray();
    FakeArrayCommands commands;
    TLineArrayConfigFr panel(f.host, commands, nullptr);
    panel.Assign(array);
    ASSERT_EQ(panel.CabinetRows().size(), 2u);
    TCabinet& cabinet = *array.CabinetList()[0];
    const struct {
        double degrees; // the element's absolute turn
        const char* shown;
    } cases[] = {{0.0, "0.0\u00BA"},
                 {0.04, "0.0\u00BA"},
                 {-0.04, "0.0\u00BA"},
                 {2.5, "-2.5\u00BA"},
                 {-7.25, "7.3\u00BA"}};
    for (const auto& c : cases) {
        cabinet.SetAbsoluteRotationRadZ(c.degrees / 57.29577951308232);
        panel.UpdateValues();
        EXPECT_EQ(panel.CabinetRows()[0]->AbsLabel->text(), QString::fromUtf8(c.shown)) << c.degrees;
    }
}

// A preset list's hint names the cabinet's preset, follows a preset chosen in the list, and is the list's
// own hint again once the cabinet holds none: in a loose cabinet's row and in an array element's row.
TEST(ObjectPanels, APresetListsHintNamesTheCabinetsPresetOrIsTheListsOwnWithoutOne) {
    struct ShownRow {
        std::unique_ptr<TObjectPanel> row;
        TCabinet* cabinet;
        QComboBox* list;
    };
    FakeArrayCommands commands;
    const struct {
        const char* row;
        QString ownHint;
        std::function<ShownRow(PanelFixture&, TCabModel&)> make;
    } cases[] = {
        {"loose cabinet", QStringLiteral("Internal DSP Preset of the Cabinet"),
         [](PanelFixture& f, TCabModel& m) {
             TCabinet& c = *f.project->AddCabinet(&m, {}, {}, false, TCabPlacement::qzaVertical, 0, true);
             auto row = std::make_unique<TCabinetsFr>(f.host, nullptr);
             row->AsignedCabinet = &c;
             QComboBox* list = row->IntProcessComboBox;
             return ShownRow{std::move(row), &c, list};
         }},
        {"array element", QStringLiteral("Cabinet Preset"),
         [&commands](PanelFixture& f, TCabModel& m) {
             f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
             TCabArray& a = *f.project->CabArrays().back();
             a.AddCabinet(&m, true);
             a.SetPositionsInsideArray();
             auto row = std::make_unique<TCabArrayFr>(f.host, commands, nullptr);
             row->AsignedArray = &a;
             row->AsignedCabinet = a.CabinetList()[0];
             QComboBox* list = row->IntProcessComboBox;
             return ShownRow{std::move(row), a.CabinetList()[0], list};
         }},
    };
    for (const auto& k : cases) {
        PanelFixture f;
        TCabModel model(&f.medium, f.project.get());
        model.SetAllowedAnglesFlown({0});
        model.SetNAnglesFlown(1);
        model.AddUserPreset()->SetName("Long Throw");
        model.AddUserPreset()->SetName("Short Throw");
        const ShownRow shown = k.make(f, model);
        ASSERT_EQ(shown.cabinet->InternalDSPPreset(), model.DSPPresets()[0]) << k.row;
        shown.row->UpdateValues();
        EXPECT_EQ(shown.list->toolTip(), QStringLiteral("Long Throw")) << k.row;
        shown.list->setFocus();
        QTest::keyClick(shown.list, Qt::Key_Down);
        ASSERT_EQ(shown.cabinet->InternalDSPPreset(), model.DSPPresets()[1]) << k.row;
        EXPECT_EQ(shown.list->toolTip(), QStringLiteral("Short Throw")) << k.row;
        shown.cabinet->SetInternalDSPPreset(nullptr);
        shown.row->UpdateValues();
        EXPECT_EQ(shown.list->toolTip(), k.ownHint) << k.row;
    }
}

// ---------------------------------------------------------------------------------------------------
// Clusters and steered columns against fake commands that record what the panels ask for.

struct FakeGroupCommands : virtual IGroupCommands {
    void SetClusterActive(TCluster& Group, bool Active) override {
        Group.SetActive(Active);
        for (TCabinet* c : Group.CabinetList()) {
            c->SetActive(Active);
        }
        calls.push_back(Active ? "On" : "Off");
    }
    void SetClusterCabinetActive(TCluster&, TCabinet& Cabinet, bool Active) override {
        Cabinet.SetActive(Active);
        calls.push_back(Active ? "CabinetOn" : "CabinetOff");
    }
    void SetClusterOrientation(TCluster& Group, TCabPlacement Orientation) override {
        Group.SetOrientation(Orientation);
        calls.push_back("Orientation");
    }
    void GroupLayoutChanged(TCluster&) override { calls.push_back("Layout"); }
    std::string NextRowName() override { return "CabClusterFrame" + std::to_string(nameID++); }
    int nameID = 7;
    std::vector<std::string> calls;
    std::function<void()> refresh; // the window refills the panel
};

struct FakeClusterCommands : FakeGroupCommands, IClusterCommands {
    void CheckAngle(TCluster& Cluster, float H, float V) override {
        char text[64];
        std::snprintf(text, sizeof text, "CheckAngle %.2f %.2f", static_cast<double>(H),
                      static_cast<double>(V));
        calls.push_back(text);
        Cluster.SetAngularHAngle(H);
        Cluster.SetAngularVAngle(V);
    }
    void SetClusterQuantity(TCluster& Cluster, int32_t H, int32_t V) override {
        calls.push_back("Quantity " + std::to_string(H) + " " + std::to_string(V));
        Cluster.SetQuantityH(H);
        Cluster.SetQuantityV(V);
        if (refresh) {
            refresh();
        }
    }
    void RemoveClusterAsked(TCluster&) override { calls.push_back("Remove"); }
};

struct ClusterPanelFixture : PanelFixture {
    ClusterPanelFixture() {
        model.SetWidth(0.6);
        model.SetHeight(0.47 + 0.03);
        model.SetDepth(1.0);
        project->AddCluster(
            std::make_unique<TCluster>(&medium, project.get(), &model, TCabPlacement::qzaVertical));
        cluster = project->Clusters().back().get();
    }
    // The project and its cluster go before the model they use.
    ~ClusterPanelFixture() { project.reset(); }
    TCabModel model{&medium, project.get()};
    TCluster* cluster = nullptr;
    FakeClusterCommands commands;
};

// Which count, spacing, angle and radius controls each distribution and mounting shows; a control its
// case does not name keeps its visibility.
TEST(ObjectPanels, TheClusterPanelShowsTheControlsOfItsDistribution) {
    ClusterPanelFixture f;
    TClusterFr panel(f.host, f.commands, nullptr);
    panel.Assign(*f.cluster);
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"LabelH", panel.LabelH},     {"LabelV", panel.LabelV},         {"HQtyNB", panel.HQtyNB},
        {"VQtyNB", panel.VQtyNB},     {"HSpaceNB", panel.HSpaceNB},     {"VSpaceNB", panel.VSpaceNB},
        {"HAngleNB", panel.HAngleNB}, {"VAngleNB", panel.VAngleNB},     {"RadiusNB", panel.RadiusNB},
        {"LabelSep", panel.LabelSep}, {"LabelAngle", panel.LabelAngle}, {"LabelRadius", panel.LabelRadius},
    };
    struct Case {
        TClusterDistribution distribution;
        TArrayMounting mounting;
        std::vector<std::string> hidden;
    };
    using D = TClusterDistribution;
    using M = TArrayMounting;
    const std::vector<Case> cases = {
        {D::qzaAngular,
         M::qzaHorizCluster,
         {"LabelV", "VQtyNB", "VAngleNB", "LabelSep", "HSpaceNB", "VSpaceNB"}},
        {D::qzaAngular,
         M::qzaVertCluster,
         {"LabelH", "HAngleNB", "HQtyNB", "LabelSep", "HSpaceNB", "VSpaceNB"}},
        {D::qzaAngular, M::qzaMatrix, {"LabelSep", "HSpaceNB", "VSpaceNB"}},
        {D::qzaLinear,
         M::qzaVertCluster,
         {"LabelH", "HSpaceNB", "HQtyNB", "HAngleNB", "VAngleNB", "RadiusNB", "LabelAngle", "LabelRadius"}},
        {D::qzaLinear, M::qzaMatrix, {"HAngleNB", "VAngleNB", "RadiusNB", "LabelAngle", "LabelRadius"}},
        // The mixed distributions leave the column captions as they were.
        {D::qzaAngHLinV, M::qzaHorizCluster, {"VAngleNB", "HSpaceNB"}},
        {D::qzaAngVLinH, M::qzaVertCluster, {"HAngleNB", "VSpaceNB"}},
    };
    for (const Case& k : cases) {
        for (const auto& [name, w] : controls) {
            w->setVisible(true);
        }
        f.cluster->SetClusterDistribution(k.distribution);
        f.cluster->SetClusterMounting(k.mounting);
        panel.UpdateDistributionControls();
        std::vector<std::string> hidden;
        for (const auto& [name, w] : controls) {
            if (!w->isVisibleTo(&panel)) {
                hidden.push_back(name);
            }
        }
        std::vector<std::string> expected = k.hidden;
        std::sort(expected.begin(), expected.end());
        std::sort(hidden.begin(), hidden.end());
        EXPECT_EQ(hidden, expected) << static_cast<int>(k.distribution) << " "
                                    << static_cast<int>(k.mounting);
    }
}

// Counts rebuild the rows (one per cabinet, named by the window's running number, tagged in order);
// an unchanged count asks for nothing; a typed angle spacing goes to the search with the other one
// shown; in feet the spacings take feet up to 200 of them and the radius still takes metres.
TEST(ObjectPanels, TheClusterPanelHandsItsFieldsToTheClusterCommands) {
    ClusterPanelFixture f;
    f.cluster->SetClusterMounting(TArrayMounting::qzaMatrix);
    TClusterFr panel(f.host, f.commands, nullptr);
    f.commands.refresh = [&panel] { panel.UpdateValues(); };
    panel.Assign(*f.cluster);
    ASSERT_EQ(panel.CabinetRows().size(), 1u);
    PanelFixture::type(panel.HQtyNB, QStringLiteral("3"));
    PanelFixture::type(panel.VQtyNB, QStringLiteral("2"));
    PanelFixture::type(panel.VQtyNB, QStringLiteral("2"));
    EXPECT_EQ(f.commands.calls, (std::vector<std::string>{"Quantity 3 1", "Quantity 3 2"}));
    ASSERT_EQ(panel.CabinetRows().size(), 6u);
    std::vector<int> numbers;
    for (size_t i = 0; i < 6; ++i) {
        TCabClusterFr* row = panel.CabinetRows()[i];
        EXPECT_EQ(row->property("Tag").toInt(), static_cast<int>(i + 1));
        EXPECT_EQ(row->AsignedCabinet, f.cluster->CabinetList()[i]);
        ASSERT_TRUE(row->objectName().startsWith(QStringLiteral("CabClusterFrame")));
        numbers.push_back(row->objectName().mid(15).toInt());
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{7, 8, 9, 10, 11, 12}));

    f.commands.calls.clear();
    f.cluster->SetAngularVAngle(20);
    panel.UpdateValues();
    PanelFixture::type(panel.HAngleNB, QStringLiteral("12"));
    PanelFixture::type(panel.HAngleNB, QStringLiteral("120"));
    EXPECT_EQ(f.commands.calls, (std::vector<std::string>{"CheckAngle 12.00 20.00", "Layout",
                                                          "CheckAngle 90.00 20.00", "Layout"}));

    f.host.units = UnitSystemOf(false);
    f.cluster->SetClusterDistribution(TClusterDistribution::qzaLinear);
    f.cluster->SetAngularRadius(2);
    panel.UpdateValues();
    EXPECT_EQ(panel.LabelSep->text(), QStringLiteral("Separation [ ft ]"));
    EXPECT_EQ(panel.RadiusNB->text(), QStringLiteral("2.00"));
    PanelFixture::type(panel.HSpaceNB, QStringLiteral("10"));
    EXPECT_NEAR(f.cluster->LinearHSpace(), 3.048, 1e-5);
    PanelFixture::type(panel.VSpaceNB, QStringLiteral("300"));
    EXPECT_EQ(panel.VSpaceNB->text(), QStringLiteral("200.00"));
    EXPECT_NEAR(f.cluster->LinearVSpace(), 60.96, 1e-4);
    PanelFixture::type(panel.RadiusNB, QStringLiteral("3"));
    EXPECT_NEAR(f.cluster->AngularRadius(), 3.0, 1e-6);
    // A refill in feet stores nothing new.
    const float h = f.cluster->LinearHSpace();
    panel.UpdateValues();
    EXPECT_EQ(f.cluster->LinearHSpace(), h);

    // On/Off of the whole cluster and of one cabinet's row.
    f.commands.calls.clear();
    panel.Button4->click();
    EXPECT_FALSE(f.cluster->CabinetList()[2]->Active());
    EXPECT_FALSE(panel.CabinetRows()[2]->ActiveCabCheckBox->isChecked());
    panel.CabinetRows()[2]->ActiveCabCheckBox->click();
    EXPECT_EQ(f.commands.calls, (std::vector<std::string>{"Off", "CabinetOn"}));
    panel.RemoveButton->click();
    EXPECT_EQ(f.commands.calls.back(), "Remove");
}

struct FakeBeamCommands : FakeGroupCommands, IBeamSteeringCommands {
    bool SetColumnQuantity(TBeamContainer&, int32_t Count) override {
        calls.push_back("Quantity " + std::to_string(Count));
        return true;
    }
    void AddBeam(TBeamContainer& Column) override {
        Column.AddSingleBeam();
        calls.push_back("AddBeam");
    }
    void RemoveBeam(TSingleBeam& Beam) override {
        TBeamContainer* column = Beam.MyBeamContainer();
        column->MyAcousticProject()->RemoveSingleBeam(&Beam);
        for (size_t k = 0; k < column->SingleBeams().size(); ++k) {
            column->SingleBeams()[k]->SetNumberID(static_cast<int32_t>(k));
        }
        calls.push_back("RemoveBeam");
        if (refresh) {
            refresh();
        }
    }
    bool SteerBeam(TSingleBeam& Beam, float Angle) override {
        Beam.SetAngle(Angle);
        calls.push_back("Steer " + std::to_string(static_cast<int>(Angle)));
        return true;
    }
    bool SpreadBeam(TSingleBeam& Beam, float Curvature) override {
        Beam.SetCurvatureAngle(Curvature);
        calls.push_back("Spread " + std::to_string(static_cast<int>(Curvature)));
        return true;
    }
    void SetBeamLobesOptimize(TSingleBeam&, bool) override { calls.push_back("Lobes"); }
    void SetBeamActive(TSingleBeam& Beam, bool Active) override {
        Beam.SetActive(Active);
        calls.push_back(Active ? "BeamOn" : "BeamOff");
    }
};

// A column's panel: a row per beam in order (the first without a remove button), steering and spread
// held to their limits, the coverage label, "Add beam" offered below the column's maximum, a row that
// removes its beam goes once control is back in the event loop. (The column's spacing is its kind's:
// Clusters.AGroupTakesItsModelRulesWithItsPanel.)
TEST(ObjectPanels, TheBeamSteeringPanelKeepsARowPerBeam) {
    PanelFixture f;
    auto model = testing::ColumnModel(f.medium, *f.project, 4, 0.1, 511);
    model->SetCoverageV(10);
    f.project->AddBeamSteering(std::make_unique<TBeamContainer>(&f.medium, f.project.get(), model.get(),
                                                                TCabPlacement::qzaVertical));
    TBeamContainer& column = *f.project->Beams().back();
    column.SetQuantityV(3);
    column.SetLinearVSpace(0.2f);
    column.AddSingleBeam();
    column.AddSingleBeam();
    column.AddSingleBeam();
    FakeBeamCommands commands;
    TBeamSteeringFr panel(f.host, commands, nullptr);
    commands.refresh = [&panel] { panel.UpdateValues(); };
    panel.Assign(column);
    ASSERT_EQ(panel.BeamRows().size(), 3u);
    EXPECT_EQ(panel.CabinetRows().size(), 3u);
    EXPECT_FALSE(panel.AddbeamButton->isVisibleTo(&panel)); // twelve sources: three beams
    EXPECT_FALSE(panel.BeamRows()[0]->RemoveB->isVisibleTo(panel.BeamRows()[0]));
    EXPECT_TRUE(panel.BeamRows()[1]->RemoveB->isVisibleTo(panel.BeamRows()[1]));

    TSingleBeamFr* first = panel.BeamRows()[0];
    PanelFixture::type(first->AngleBox, QStringLiteral("40"));
    EXPECT_EQ(first->AngleBox->text(), QStringLiteral("30.0"));
    PanelFixture::type(first->CoverageBox, QStringLiteral("5"));
    EXPECT_EQ(first->ABSCoverageLabel->text(), QStringLiteral("15.0"));
    PanelFixture::type(first->CoverageBox, QStringLiteral("-20"));
    EXPECT_EQ(first->CoverageBox->text(), QStringLiteral("-15.0"));
    EXPECT_FLOAT_EQ(column.SingleBeams()[0]->CurvatureAngle(), -15.0f);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"Steer 30", "Spread 5", "Spread -15"}));
    // Typing in a beam's fields leaves the Render button to the commands.
    EXPECT_TRUE(f.host.calls.empty());

    first->ActiveCheckBox->click();
    EXPECT_FALSE(column.SingleBeams()[0]->Active());
    EXPECT_FALSE(first->BackRectangle->isEnabled());

    TSingleBeam* third = column.SingleBeams()[2].get();
    QPointer<TSingleBeamFr> second(panel.BeamRows()[1]);
    second->RemoveB->click();
    ASSERT_EQ(panel.BeamRows().size(), 2u);
    EXPECT_EQ(panel.BeamRows()[1]->AsignedBeam, third);
    EXPECT_EQ(panel.BeamRows()[1]->NBeamLabel->text(), QStringLiteral("Beam 2"));
    EXPECT_TRUE(panel.AddbeamButton->isVisibleTo(&panel));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    panel.AddbeamButton->click();
    EXPECT_EQ(panel.BeamRows().size(), 3u);
    PanelFixture::type(panel.VQtyNB, QStringLiteral("5"));
    EXPECT_EQ(commands.calls.back(), "Quantity 5");
    f.project->RemoveBeamSteering(&column);
    EXPECT_EQ(panel.AsignedBeamContainer, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Counts typed in a group's panel, on the real editor, run the memory budget for the cabinets they add
// before making them: with a small budget, 20 in a steered column's panel and 20 x 20 in a cluster's
// give the budget's message and a coarser pixel size, and each panel keeps a row per cabinet. (The
// clusters benchmark types 100 x 100.)
TEST(ObjectPanels, LargeCountsTypedInAGroupsPanelRunTheMemoryBudgetFirst) {
    ensurePanelsApplication();
    testing::ObjectsFixture f;
    f.editor->Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    TClusterKind& clusters = *f.editor->Kinds.Get<TClusterKind>();
    clusters.NewClusterAction.Execute();
    f.editor->Adding.ModelMenuItemClick(0);
    TCluster& cluster = *f.project->Clusters().back();
    cluster.SetClusterMounting(TArrayMounting::qzaMatrix);
    auto model = testing::ColumnModel(f.medium, *f.project, 8, 0.1);
    f.project->AddBeamSteering(std::make_unique<TBeamContainer>(&f.medium, f.project.get(), model.get(),
                                                                TCabPlacement::qzaVertical));
    TBeamContainer& column = *f.project->Beams().back();
    column.SetNumberID(1);
    column.AddSingleBeam();
    TBeamSteeringKind& columns = *f.editor->Kinds.Get<TBeamSteeringKind>();
    columns.InsertNewBeamSteeringInterface(&column, nullptr, true);

    double availableMB = 1;
    TScopedMemoryFiguresSource small([&availableMB](double& installed, double& available, double& used) {
        installed = 1024;
        available = availableMB;
        used = installed - available;
        return true;
    });
    const auto budgetMessages = [&f] {
        return std::count_if(f.boxes.shown.begin(), f.boxes.shown.end(), [](const auto& box) {
            return box.text == "Not enough memory available. Render resolution will be decreased.";
        });
    };
    {
        TBeamSteeringFr panel(f.editor->PanelHost, columns, nullptr);
        panel.Assign(column);
        const double pixel = f.medium.PixelToMeters();
        PanelFixture::type(panel.VQtyNB, QStringLiteral("20"));
        EXPECT_EQ(column.NCabinets(), 20);
        EXPECT_EQ(panel.CabinetRows().size(), 20u);
        EXPECT_EQ(column.NSingleBeams(), 1);
        EXPECT_EQ(budgetMessages(), 1);
        EXPECT_GT(f.medium.PixelToMeters(), pixel);
    }
    // The maps back at a finer size, for the cluster's count to coarsen them again.
    availableMB = 1e6;
    f.project->SetRenderQuality(TRenderQuality::qzaLow);
    availableMB = 1;
    {
        TClusterFr panel(f.editor->PanelHost, clusters, nullptr);
        panel.Assign(cluster);
        const double pixel = f.medium.PixelToMeters();
        const auto messages = budgetMessages();
        PanelFixture::type(panel.HQtyNB, QStringLiteral("20"));
        PanelFixture::type(panel.VQtyNB, QStringLiteral("20"));
        EXPECT_EQ(cluster.NCabinets(), 400);
        EXPECT_EQ(panel.CabinetRows().size(), 400u);
        EXPECT_EQ(cluster.GraphicalObject->ChildrenCount(), 400);
        EXPECT_GT(budgetMessages(), messages);
        EXPECT_GT(f.medium.PixelToMeters(), pixel);
        // Back in the event loop, as the window would be before the panel goes.
        QCoreApplication::sendPostedEvents();
    }
}

// ---------------------------------------------------------------------------------------------------
// Filling reads only, for every panel type: each object is left in a state its kind's rules would
// change (a preset its model lacks, a splay in no choice, a column's spacing, a picture with a map),
// and two fills of its panel, rows included, record no write: the object's record as a file keeps it
// is unchanged, the window hears no follow-up, the project stays unmodified and no field commits.

// A filled panel and what must stay as it was.
struct TFillCase {
    std::unique_ptr<QWidget> panel;
    std::function<void()> fill;      // the window's refill, every row included
    std::function<bool()> unchanged; // the object's record equals the one taken before the panel was made
};

// The record Snap gives now, against the one it gave when this was called.
template <typename Snap> std::function<bool()> keepsRecord(Snap snap) {
    auto before = std::make_shared<decltype(snap())>(snap());
    return [snap, before] { return snap() == *before; };
}

struct FillFixture : testing::EditorFixture {
    FillFixture() {
        ensurePanelsApplication();
        project->SetContinuousRender(false);
        presetModel.AddUserPreset();
        plainModel.SetAllowedAnglesFirstCabFlown({0, 1});
        plainModel.SetNAnglesOnFirstCabFlown(2);
        plainModel.SetAllowedAnglesFlown({0, 2});
        plainModel.SetNAnglesFlown(2);
        ornaModel.SetModelName("Truss");
    }
    ~FillFixture() {
        project->ForEachCabinet([](TCabinet& c) { c.FreeMapThread(); });
        editor.reset(); // the editor lets go of the project's hooks while the project lives
        project.reset();
    }
    // A cabinet still holding the preset of a model it no longer has (its new model has none).
    void stalePreset(TCabinet& Cabinet) {
        Cabinet.SetModel(&presetModel);
        Cabinet.SetInternalDSPPreset(presetModel.DSPPresets()[0]);
        Cabinet.SetModel(&plainModel);
        ASSERT_NE(Cabinet.InternalDSPPreset(), nullptr);
    }
    TFillCase cabinet() {
        TCabinet& c = *project->AddCabinet(&plainModel, {1, -2, 3}, {10, 20, 30}, false,
                                           TCabPlacement::qzaVertical, 0, true);
        stalePreset(c);
        auto unchanged = keepsRecord([&c] {
            rPRJCabinet r;
            CabinetToSystemRecord(c, r);
            return r;
        });
        auto row = std::make_unique<TCabinetsFr>(host, nullptr);
        row->AsignedCabinet = &c;
        TCabinetsFr* shown = row.get();
        return {std::move(row), [shown] { shown->UpdateValues(); }, unchanged};
    }
    TFillCase zone(TSurfaceType Type) {
        TMappingZone& z = *TMappingZone::Create(&medium, project.get(), "Zone", {1, -2, 3}, {0, 0, 120}, 6, 4,
                                                0.1f, false, Type, project->ZoneCreationColor(), true);
        if (Type == TSurfaceType::qzaPolygon) {
            z.SetPolygonPoints({{0, 0, 0.5f}, {4, 0, 0.5f}, {4, -3, 0.5f}});
        }
        z.SetMappingSides(TMappingSides::qzaSPLOneSide); // a picture keeps no map by its kind's rule
        z.SetListenLevel(1.2f);
        auto unchanged = keepsRecord([&z] {
            rPRJMappingZone r;
            MappingZoneToRecord(r, z, TTextureCopies(std::filesystem::temp_directory_path(), {&z}));
            return r;
        });
        auto panel = std::make_unique<TZoneFr>(host, zoneCommands, nullptr);
        panel->Assign(z);
        TZoneFr* shown = panel.get();
        return {std::move(panel), [shown] { shown->UpdateValues(); }, unchanged};
    }
    TFillCase ornament() {
        TOrnament& o = *project->AddOrnament(&ornaModel, {1, -3, 2}, {200, 0, 120}, false);
        auto unchanged = keepsRecord([&o] {
            rPRJOrnament r;
            OrnamentToRecord(r, o);
            return r;
        });
        auto panel = std::make_unique<TOrnamentFr>(host, nullptr);
        panel->AsignedOrna = &o;
        TOrnamentFr* shown = panel.get();
        return {std::move(panel), [shown] { shown->UpdateValues(); }, unchanged};
    }
    TFillCase mic() {
        TMicPoint& m = *project->AddMeasurePoint({2, -1.5f, 4}, 0xFF00FF00, false, 1.5f);
        auto unchanged = keepsRecord([&m] {
            rPRJMeasure r;
            MicToRecord(r, m);
            return r;
        });
        auto row = std::make_unique<TSingleMicFr>(host, editor->Points.Responses, nullptr);
        row->AsignedMic = &m;
        TSingleMicFr* shown = row.get();
        return {std::move(row), [shown] { shown->UpdateValues(); }, unchanged};
    }
    TFillCase overlay() {
        TOverlay& o = *project->AddOverlay(0xFF0000FF, false);
        auto unchanged = keepsRecord([&o] {
            rPRJOverlay r;
            OverlayToRecord(r, o);
            return r;
        });
        auto row = std::make_unique<TOverlayFr>(host, editor->Points.Responses, nullptr);
        row->AsignedOverlay = &o;
        TOverlayFr* shown = row.get();
        return {std::move(row), [shown] { shown->UpdateValues(); }, unchanged};
    }
    TFillCase lineArray() {
        project->AddArray(std::make_unique<TCabArray>(&medium, project.get()));
        TCabArray& a = *project->CabArrays().back();
        for (int i = 0; i < 3; ++i) {
            a.AddCabinet(&plainModel, true);
        }
        a.SetPositionsInsideArray();
        a.CabinetList()[1]->SetRotationAngleZ(5); // a splay in no choice
        stalePreset(*a.CabinetList()[2]);
        auto unchanged = keepsRecord([&a] {
            rPRJCabArray r;
            CabArrayToRecord(a, r);
            return r;
        });
        auto panel = std::make_unique<TLineArrayConfigFr>(host, arrayCommands, nullptr);
        panel->Assign(a);
        TLineArrayConfigFr* shown = panel.get();
        return {std::move(panel), [shown] { shown->UpdateValues(); }, unchanged};
    }
    // The group's panel and each of its rows filled (a row is filled when the list shows it).
    template <typename Panel> static std::function<void()> groupFill(Panel* Shown, const TCluster& Group) {
        return [Shown, &Group] {
            Shown->UpdateValues();
            for (size_t i = 0; i < Group.CabinetList().size(); ++i) {
                Shown->CabinetRows()[i]->UpdateValues();
            }
        };
    }
    TFillCase cluster() {
        project->AddCluster(
            std::make_unique<TCluster>(&medium, project.get(), &plainModel, TCabPlacement::qzaVertical));
        TCluster& c = *project->Clusters().back();
        c.SetClusterMounting(TArrayMounting::qzaMatrix);
        c.SetClusterDistribution(TClusterDistribution::qzaLinear);
        c.SetQuantityH(2);
        c.SetLinearHSpace(0.123f);
        c.SetLinearVSpace(0.456f);
        stalePreset(*c.CabinetList()[1]);
        auto unchanged = keepsRecord([&c] {
            rPRJCluster r;
            ClusterToRecord(c, r);
            return r;
        });
        auto panel = std::make_unique<TClusterFr>(host, clusterCommands, nullptr);
        panel->Assign(c);
        TClusterFr* shown = panel.get();
        return {std::move(panel), groupFill(shown, c), unchanged};
    }
    TFillCase column() {
        columnModel = testing::ColumnModel(medium, *project, 4, 0.1, 511);
        project->AddBeamSteering(std::make_unique<TBeamContainer>(&medium, project.get(), columnModel.get(),
                                                                  TCabPlacement::qzaVertical));
        TBeamContainer& c = *project->Beams().back();
        c.SetQuantityV(2);
        c.SetLinearVSpace(0.2f); // a column stacks its cabinets without gaps by its kind's rule
        c.AddSingleBeam();
        c.AddSingleBeam();
        auto unchanged = keepsRecord([&c] {
            rPRJBeamSteering r;
            BeamSteeringToRecord(c, r);
            return r;
        });
        auto panel = std::make_unique<TBeamSteeringFr>(host, beamCommands, nullptr);
        panel->Assign(c);
        TBeamSteeringFr* shown = panel.get();
        const std::function<void()> groups = groupFill(shown, c);
        return {std::move(panel),
                [shown, groups] {
                    groups();
                    for (TSingleBeamFr* beam : shown->BeamRows()) {
                        beam->UpdateValues();
                    }
                },
                unchanged};
    }
    // A user process: its row in the list, the editor's process fields and one of its band rows.
    TFillCase process(int Which) {
        editor->Processes.NewDSPProcessAction.Execute();
        TGenericDSPProcess& p = *project->DSPProcessList().back();
        editor->Processes.CreateProcessForm(p);
        p.Gain()->SetdB(4.0);
        auto unchanged = keepsRecord([&p] { return DSPProcessToRecord(p, "Test"); });
        TDSPProcesses& processes = editor->Processes;
        if (Which == 0) {
            auto row = std::make_unique<TDSPFr>(host, processes, nullptr);
            row->AsignedProcess = &p;
            TDSPFr* shown = row.get();
            return {std::move(row), [shown] { shown->UpdateValues(); }, unchanged};
        }
        if (Which == 1) {
            auto fields = std::make_unique<TDSPProcessFields>(host, processes, nullptr);
            TDSPProcessFields* shown = fields.get();
            return {std::move(fields), [shown] { shown->UpdateValues(); }, unchanged};
        }
        auto band = std::make_unique<TOnePeqFr>(host, processes.Editor, 3, nullptr);
        band->AsignedProcess = &p;
        band->AsignedPEQ = p.PEQS()->Peqs[3].get();
        TOnePeqFr* shown = band.get();
        return {std::move(band), [shown] { shown->UpdateValues(); }, unchanged};
    }

    FakeHost host;
    FakeZoneCommands zoneCommands;
    FakeArrayCommands arrayCommands;
    FakeClusterCommands clusterCommands;
    FakeBeamCommands beamCommands;
    TCabModel presetModel{&medium, project.get()};
    TCabModel plainModel{&medium, project.get()};
    TOrnaModel ornaModel{&medium, project.get()};
    std::unique_ptr<TCabModel> columnModel;
};

TEST(ObjectPanels, FillingAnyPanelRecordsNoWrite) {
    const std::vector<std::pair<const char*, std::function<TFillCase(FillFixture&)>>> cases = {
        {"cabinet", [](FillFixture& f) { return f.cabinet(); }},
        {"rectangle zone", [](FillFixture& f) { return f.zone(TSurfaceType::qzaRectangle); }},
        {"trapezium zone", [](FillFixture& f) { return f.zone(TSurfaceType::qzaTrapezium); }},
        {"polygon zone", [](FillFixture& f) { return f.zone(TSurfaceType::qzaPolygon); }},
        {"picture zone", [](FillFixture& f) { return f.zone(TSurfaceType::qzaPicture); }},
        {"ornament", [](FillFixture& f) { return f.ornament(); }},
        {"measurement point", [](FillFixture& f) { return f.mic(); }},
        {"overlay", [](FillFixture& f) { return f.overlay(); }},
        {"line array", [](FillFixture& f) { return f.lineArray(); }},
        {"cluster", [](FillFixture& f) { return f.cluster(); }},
        {"steered column", [](FillFixture& f) { return f.column(); }},
        {"process row", [](FillFixture& f) { return f.process(0); }},
        {"process fields", [](FillFixture& f) { return f.process(1); }},
        {"process band", [](FillFixture& f) { return f.process(2); }},
    };
    for (const auto& [name, make] : cases) {
        FillFixture f;
        TFillCase c = make(f);
        f.project->SetIsProjectModified(false);
        f.host.calls.clear();
        c.fill();
        c.fill();
        EXPECT_TRUE(c.unchanged()) << name;
        EXPECT_TRUE(f.host.calls.empty()) << name << ": " << (f.host.calls.empty() ? "" : f.host.calls[0]);
        EXPECT_EQ(f.host.modified, 0) << name;
        EXPECT_FALSE(f.project->IsProjectModified()) << name;
        int commits = 0;
        for (const TObjectPanel* p : c.panel->findChildren<TObjectPanel*>()) {
            commits += p->Commits();
        }
        if (const auto* p = dynamic_cast<const TObjectPanel*>(c.panel.get())) {
            commits += p->Commits();
        }
        EXPECT_EQ(commits, 0) << name;
    }
}

// Every panel with a position names its three fields in their hints, the way the axes are shown.
TEST(ObjectPanels, EveryPositionFieldNamesItsShownAxisInItsHint) {
    const std::vector<std::pair<std::function<TFillCase(FillFixture&)>, std::vector<const char*>>> cases = {
        {[](FillFixture& f) { return f.cabinet(); }, {"XCabBox", "ZCabBox", "YCabBox"}},
        {[](FillFixture& f) { return f.zone(TSurfaceType::qzaRectangle); },
         {"PosXBegin", "PosZBegin", "PosYBegin"}},
        {[](FillFixture& f) { return f.ornament(); }, {"PosX", "PosZ", "PosY"}},
        {[](FillFixture& f) { return f.mic(); }, {"MicXBox", "MicZBox", "MicYBox"}},
        {[](FillFixture& f) { return f.lineArray(); }, {"ArraySelX", "ArraySelZ", "ArraySelY"}},
        {[](FillFixture& f) { return f.cluster(); }, {"ArraySelX", "ArraySelZ", "ArraySelY"}},
        {[](FillFixture& f) { return f.column(); }, {"ArraySelX", "ArraySelZ", "ArraySelY"}},
    };
    for (const auto& [make, names] : cases) {
        FillFixture f;
        const TFillCase c = make(f);
        for (size_t axis = 0; axis < 3; ++axis) {
            const auto* field = c.panel->findChild<QLineEdit*>(QString::fromLatin1(names[axis]));
            ASSERT_NE(field, nullptr) << names[axis];
            EXPECT_EQ(field->toolTip(), QStringLiteral("Position ") + QLatin1Char("XYZ"[axis]))
                << names[axis];
        }
    }
}

// A group's cabinet rows stand on the lists' row colour; over them the group's On / Off button heads the
// column of their on/off boxes, the only "On / Off" of the header (a steered column's with that hint).
// The turns' box of a steered column is captioned "Rotation".
TEST(ObjectPanels, AGroupsCabinetRowsStandOnTheRowColourUnderTheGroupsOnOff) {
    const struct {
        const char* name;
        std::function<TFillCase(FillFixture&)> make;
        const char* rotation; // the turns' caption (null: not checked here)
        const char* onOffHint;
    } cases[] = {
        {"line array", [](FillFixture& f) { return f.lineArray(); }, nullptr, ""},
        {"cluster", [](FillFixture& f) { return f.cluster(); }, "Rotation [ deg ]", ""},
        {"steered column", [](FillFixture& f) { return f.column(); }, "Rotation", "On / Off"},
    };
    const QColor rowColour(0x45, 0x4B, 0x55);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FillFixture f;
        TFillCase c = k.make(f);
        auto* panel = dynamic_cast<TGroupPanel*>(c.panel.get());
        ASSERT_NE(panel, nullptr);
        panel->resize(1100, 320);
        panel->show();
        c.fill();
        QCoreApplication::processEvents();
        const QList<TGroupCabinetRow*> rows = panel->findChildren<TGroupCabinetRow*>();
        std::vector<TGroupCabinetRow*> shown;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown),
                     [](const TGroupCabinetRow* r) { return r->isVisible(); });
        ASSERT_FALSE(shown.empty());
        for (TGroupCabinetRow* row : shown) {
            const QImage picture = row->grab().toImage();
            int background = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    background += picture.pixelColor(x, y) == rowColour ? 1 : 0;
                }
            }
            EXPECT_GT(background, picture.width() * picture.height() / 4) << row->objectName().toStdString();
        }

        int onOff = 0;
        for (const QWidget* w : panel->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(w);
            const auto* button = qobject_cast<const QAbstractButton*>(w);
            const QString text = label != nullptr    ? label->text()
                                 : button != nullptr ? button->text()
                                                     : QString();
            onOff += w->isVisible() && text == QStringLiteral("On / Off") ? 1 : 0;
        }
        EXPECT_EQ(onOff, 1);
        const auto top = [](const TGroupCabinetRow* a, const TGroupCabinetRow* b) { return a->y() < b->y(); };
        const QCheckBox* box = (*std::min_element(shown.begin(), shown.end(), top))->ActiveCabCheckBox;
        const QRect button(panel->Button4->mapTo(panel, QPoint(0, 0)), panel->Button4->size());
        const QPoint middle = box->mapTo(panel, box->rect().center());
        EXPECT_TRUE(panel->Button4->isVisible());
        EXPECT_EQ(panel->Button4->toolTip().toStdString(), k.onOffHint);
        EXPECT_LE(button.left(), middle.x());
        EXPECT_GE(button.right(), middle.x());
        EXPECT_LT(button.bottom(), box->mapTo(panel, QPoint(0, 0)).y());

        if (k.rotation != nullptr) {
            const auto* turns = panel->findChild<QGroupBox*>(QStringLiteral("GroupBox3"));
            ASSERT_NE(turns, nullptr);
            EXPECT_EQ(turns->title().toStdString(), k.rotation);
        }
    }
}

// Rows that show no lock and no layer of their own (a point, an overlay, a process, its fields and a
// band, a beam and a group's cabinet) carry nothing of the panels' lock button, layer swatch or layer
// name: no spot of a row has one under the pointer, and Tab never stops on one.
TEST(ObjectPanels, RowsWithoutALayerHaveNoLockOrLayerPartUnderThePointerOrOnTab) {
    const std::vector<std::pair<const char*, std::function<TFillCase(FillFixture&)>>> cases = {
        {"measurement point", [](FillFixture& f) { return f.mic(); }},
        {"overlay", [](FillFixture& f) { return f.overlay(); }},
        {"process row", [](FillFixture& f) { return f.process(0); }},
        {"process fields", [](FillFixture& f) { return f.process(1); }},
        {"process band", [](FillFixture& f) { return f.process(2); }},
        {"line array's cabinets", [](FillFixture& f) { return f.lineArray(); }},
        {"cluster's cabinets", [](FillFixture& f) { return f.cluster(); }},
        {"steered column's beams and cabinets", [](FillFixture& f) { return f.column(); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        FillFixture f;
        TFillCase c = make(f);
        QWidget& top = *c.panel;
        top.resize(1100, 420);
        top.show();
        top.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
        c.fill();
        QCoreApplication::processEvents();
        // A group's panel shows its own layer; its rows show none.
        std::vector<TObjectPanel*> rows;
        if (auto* row = dynamic_cast<TObjectPanel*>(&top);
            row != nullptr && dynamic_cast<TGroupPanel*>(row) == nullptr) {
            rows.push_back(row);
        }
        for (TObjectPanel* row : top.findChildren<TObjectPanel*>()) {
            rows.push_back(row);
        }
        ASSERT_FALSE(rows.empty());
        std::vector<const QWidget*> parts;
        for (const TObjectPanel* row : rows) {
            parts.insert(parts.end(), {row->LockButton(), row->LayerColorRect(), row->LayerNameLabel()});
        }
        const auto isPart = [&parts](const QWidget* w) {
            return std::find(parts.begin(), parts.end(), w) != parts.end();
        };
        for (TObjectPanel* row : rows) {
            if (!row->isVisible()) {
                continue;
            }
            int under = 0;
            for (int y = 0; y < row->height(); y += 2) {
                for (int x = 0; x < row->width(); x += 2) {
                    under += isPart(row->childAt(x, y)) ? 1 : 0;
                }
            }
            EXPECT_EQ(under, 0) << row->metaObject()->className() << " " << row->objectName().toStdString();
        }
        ASSERT_TRUE(testing::GiveFocus(&top));
        QString stop;
        for (int k = 0; k < 40 && stop.isEmpty(); ++k) {
            QWidget* at = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &top;
            QTest::keyClick(at, Qt::Key_Tab);
            if (isPart(QApplication::focusWidget())) {
                stop = QApplication::focusWidget()->objectName();
            }
        }
        EXPECT_TRUE(stop.isEmpty()) << "Tab stopped on " << stop.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------------
// A group's cabinet rows make widgets only for the rows in the list's window and bind them to other
// rows as the list scrolls. What that could break, on a cluster's panel shown in its own window.

struct ShownClusterRows : ClusterPanelFixture {
    // A cluster of H x V cabinets (each row: On/Off, process, turn-over box) given in its shown panel.
    ShownClusterRows(int H, int V) {
        model.SetCanChangeDirectionStack(true);
        project->AddDSPProcess()->SetName("Delay");
        host.processes = {"0 : Bypass", "1 : Delay"};
        cluster->SetClusterMounting(TArrayMounting::qzaMatrix);
        panel = std::make_unique<TClusterFr>(host, commands, nullptr);
        commands.refresh = [this] { panel->UpdateValues(); };
        panel->Assign(*cluster);
        panel->resize(925, 230);
        panel->show();
        panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        PanelFixture::type(panel->HQtyNB, QString::number(H));
        PanelFixture::type(panel->VQtyNB, QString::number(V));
    }
    ~ShownClusterRows() { panel.reset(); }

    TRowWindow& list() const { return *panel->Rows; }
    QScrollBar& bar() const { return *list().Scroll()->verticalScrollBar(); }
    TCabinet* cabinet(size_t i) const { return cluster->CabinetList().at(i); }
    // The row widget that holds the keyboard focus, and the focused field's name.
    static TCabClusterFr* focusedRow() {
        QWidget* w = QApplication::focusWidget();
        return w != nullptr ? qobject_cast<TCabClusterFr*>(w->parentWidget()) : nullptr;
    }
    static QString focusedField() {
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
    }
    // Whether the row's widget stands in the list's window from its top to its bottom.
    bool inWindow(const QWidget* row) const {
        return row->isVisible() && row->geometry().top() >= 0 &&
               row->geometry().bottom() < list().Rows()->height();
    }
    // Whether the focused field stands whole in the list's window, also sideways.
    bool focusInView() const {
        const QWidget* field = QApplication::focusWidget();
        const QRect r(field->mapTo(list().Rows(), QPoint(0, 0)), field->size());
        return list().Rows()->rect().contains(r);
    }
    // The cabinets switched off.
    std::vector<size_t> switchedOff() const {
        std::vector<size_t> off;
        for (size_t i = 0; i < cluster->CabinetList().size(); ++i) {
            if (!cabinet(i)->Active()) {
                off.push_back(i);
            }
        }
        return off;
    }

    std::unique_ptr<TClusterFr> panel;
};

// A cluster of 100 x 100 has a row per cabinet, and a screenful of row widgets; a row edited after
// the list was scrolled commits to its own cabinet, and the titles stand over the rows shown.
// A measurement point's fields move the point and set its delay without marking the Render button;
// a cabinet's typed and stepped positions mark it as their commit moves the cabinet.
TEST(ObjectPanels, APointsFieldsLeaveTheRenderButtonAndACabinetsMarkIt) {
    FillFixture f;
    TFillCase point = f.mic();
    auto* row = dynamic_cast<TSingleMicFr*>(point.panel.get());
    ASSERT_NE(row, nullptr);
    point.fill();
    PanelFixture::type(row->MicXBox, QStringLiteral("3"));
    QTest::keyClick(row->MicZBox, Qt::Key_Up);
    PanelFixture::type(row->MicDistanceBox, QStringLiteral("2"));
    QTest::keyClick(row->MicDistanceBox, Qt::Key_Down);
    EXPECT_FLOAT_EQ(row->AsignedMic->Position().X, 3);
    EXPECT_FLOAT_EQ(row->AsignedMic->Position().Z, 5);
    EXPECT_FLOAT_EQ(row->AsignedMic->MicDelay_ms(), 1);
    EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "RenderButtonNeedsCalc"), 0);
    EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "PlacementChanged"), 2);

    TFillCase cabinet = f.cabinet();
    auto* cabinetRow = dynamic_cast<TCabinetsFr*>(cabinet.panel.get());
    ASSERT_NE(cabinetRow, nullptr);
    cabinet.fill();
    for (const auto& edit : std::vector<std::function<void()>>{
             [&] { QTest::keyClick(cabinetRow->XCabBox, Qt::Key_Up); },
             [&] { PanelFixture::type(cabinetRow->ZCabBox, QStringLiteral("7")); }}) {
        f.host.calls.clear();
        edit();
        EXPECT_EQ(f.host.calls, (std::vector<std::string>{"PlacementChanged", "RenderButtonNeedsCalc"}));
    }
}

// The model field of a cabinet's row and of a cluster's panel opens the model menu on a press of the
// left button alone, without a modifier key; any other press does nothing.
TEST(ObjectPanels, OnlyAPlainLeftPressOnTheModelFieldOpensTheModelMenu) {
    ClusterPanelFixture f;
    TClusterFr cluster(f.host, f.commands, nullptr);
    cluster.Assign(*f.cluster);
    TCabinetsFr row(f.host, nullptr);
    row.AsignedCabinet = &f.addCabinet();
    row.UpdateValues();
    for (QLineEdit* field : {cluster.ModelCabEdit, row.ModelCabEdit}) {
        f.host.calls.clear();
        QTest::mousePress(field, Qt::RightButton);
        QTest::mouseRelease(field, Qt::RightButton);
        QTest::mousePress(field, Qt::LeftButton, Qt::ShiftModifier);
        QTest::mouseRelease(field, Qt::LeftButton, Qt::ShiftModifier);
        QTest::mousePress(field, Qt::LeftButton, Qt::ControlModifier);
        QTest::mouseRelease(field, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_TRUE(f.host.calls.empty()) << field->parent()->metaObject()->className();
        QTest::mousePress(field, Qt::LeftButton);
        EXPECT_EQ(f.host.calls, std::vector<std::string>{"PopupModels"})
            << field->parent()->metaObject()->className();
        QTest::mouseRelease(field, Qt::LeftButton);
    }
}

TEST(ObjectPanels, ARowEditedAfterScrollingCommitsToItsOwnCabinet) {
    ShownClusterRows f(100, 100);
    ASSERT_EQ(f.cluster->NCabinets(), 10000);
    ASSERT_EQ(f.panel->CabinetRows().size(), 10000u);
    EXPECT_LT(f.list().WidgetCount(), 20u);
    EXPECT_TRUE(f.panel->LayoutScroll->isVisibleTo(f.panel.get()));

    f.bar().setValue(f.bar().maximum() / 2);
    const size_t k = f.list().FirstShown() + 1;
    ASSERT_GT(k, 4000u);
    TCabClusterFr* row = f.panel->CabinetRows().ShownRow(k);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->AsignedCabinet, f.cabinet(k));
    EXPECT_EQ(row->AsignedCluster, f.cluster);
    EXPECT_EQ(row->property("Tag").toInt(), static_cast<int>(k + 1));
    EXPECT_EQ(row->NCabLabel->text(), QString::number(f.cabinet(k)->ArrayCabinetPosID()));
    ASSERT_TRUE(f.inWindow(row));

    QTest::mouseClick(row->ActiveCabCheckBox, Qt::LeftButton);
    EXPECT_EQ(f.switchedOff(), std::vector<size_t>{k});
    QTest::mouseClick(row->InvDirectionCB, Qt::LeftButton);
    EXPECT_EQ(f.cabinet(k)->CabDirection(), TCabDirection::qzaInvertedDir);
    EXPECT_EQ(f.cabinet(k + 1)->CabDirection(), TCabDirection::qzaNormalDir);
    row->ExtProcessComboBox->setFocus();
    QTest::keyClick(row->ExtProcessComboBox, Qt::Key_Down);
    EXPECT_EQ(f.cabinet(k)->ExternalDSPProcess(), f.project->DSPProcessList()[0].get());
    EXPECT_EQ(f.cabinet(k - 1)->ExternalDSPProcess(), f.project->BypassProcess());

    // The header stands over the fields of the first row shown: the cluster's On / Off over the boxes.
    const auto over = [&] {
        const TCabClusterFr* first = f.panel->CabinetRows().ShownRow(f.list().FirstShown());
        const QWidget* title = f.panel->Button4;
        return first != nullptr && title->isVisible() &&
               std::abs(
                   title->mapToGlobal(title->rect().center()).x() -
                   first->ActiveCabCheckBox->mapToGlobal(first->ActiveCabCheckBox->rect().center()).x()) <= 1;
    };
    QTRY_VERIFY(over());
}

// A row edited, scrolled out of the window (its widget now shows another cabinet, as that cabinet
// stands) and back shows what it was given; so does a row whose cabinet the window changed while it
// was away.
TEST(ObjectPanels, ARowScrolledAwayAndBackShowsItsCabinetAsItIsNow) {
    ShownClusterRows f(10, 100);
    TCabClusterFr* third = f.panel->CabinetRows().ShownRow(2);
    ASSERT_NE(third, nullptr);
    QTest::mouseClick(third->ActiveCabCheckBox, Qt::LeftButton);
    ASSERT_FALSE(f.cabinet(2)->Active());
    ASSERT_FALSE(third->ActiveCabCheckBox->isChecked());

    // The user clicks elsewhere (the row lets go of the focus) and scrolls to the end.
    QTest::mouseClick(f.panel->ArrayNameEdit, Qt::LeftButton);
    f.bar().setValue(f.bar().maximum());
    EXPECT_EQ(f.panel->CabinetRows().ShownRow(2), nullptr);
    ASSERT_NE(third->AsignedCabinet, f.cabinet(2));
    ASSERT_NE(third->AsignedCabinet, nullptr);
    EXPECT_TRUE(third->ActiveCabCheckBox->isChecked()); // the cabinet it shows now is on

    // While it is away, the window gives the fifth cabinet a process and refreshes its row.
    f.cabinet(4)->SetExternalDSPProcess(f.project->DSPProcessList()[0].get());
    PanelOf<IObjectPanel>(*f.cabinet(4))->UpdateValues();

    f.bar().setValue(0);
    TCabClusterFr* back = f.panel->CabinetRows().ShownRow(2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->AsignedCabinet, f.cabinet(2));
    EXPECT_FALSE(back->ActiveCabCheckBox->isChecked());
    TCabClusterFr* fifth = f.panel->CabinetRows().ShownRow(4);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->ExtProcessComboBox->currentIndex(), 1);
    EXPECT_EQ(f.panel->CabinetRows().ShownRow(3)->ExtProcessComboBox->currentIndex(), 0);
}

// Tab and Backtab go field by field and row by row in cabinet order across the edges of the window,
// which follows them; a row keeps its widget while it has the focus and is scrolled away.
TEST(ObjectPanels, TheFocusMovesRowByRowAcrossTheEdgesOfTheWindow) {
    ShownClusterRows f(10, 100);
    const QStringList fields = {QStringLiteral("ActiveCabCheckBox"), QStringLiteral("ExtProcessComboBox"),
                                QStringLiteral("InvDirectionCB")};
    size_t k = f.list().LastShown() - 1;
    TCabClusterFr* last = f.panel->CabinetRows().ShownRow(k);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(testing::GiveFocus(last->InvDirectionCB));
    ASSERT_EQ(f.focusedRow(), last);

    // Three windows' worth of rows, down.
    const size_t steps = 3 * (f.list().LastShown() - f.list().FirstShown());
    for (size_t s = 0; s < steps; ++s) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ++k;
        for (const QString& field : fields) {
            if (field != fields.front()) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            TCabClusterFr* row = f.focusedRow();
            ASSERT_NE(row, nullptr) << k;
            EXPECT_EQ(row->AsignedCabinet, f.cabinet(k)) << k;
            EXPECT_EQ(f.focusedField(), field) << k;
            EXPECT_TRUE(f.inWindow(row)) << k;
            EXPECT_TRUE(f.focusInView()) << k << " " << field.toStdString();
        }
    }
    // And up past the top of the window.
    const size_t top = f.list().FirstShown();
    ASSERT_TRUE(testing::GiveFocus(f.panel->CabinetRows().ShownRow(top)->ActiveCabCheckBox));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_NE(f.focusedRow(), nullptr);
    EXPECT_EQ(f.focusedRow()->AsignedCabinet, f.cabinet(top - 1));
    EXPECT_EQ(f.focusedField(), fields.back());
    EXPECT_TRUE(f.inWindow(f.focusedRow()));
    EXPECT_EQ(f.list().FirstShown(), top - 1);

    // Scrolled away, the focused row keeps its cabinet; Tab goes on from there.
    TCabClusterFr* focused = f.focusedRow();
    f.bar().setValue(f.bar().maximum());
    EXPECT_EQ(f.focusedRow(), focused);
    EXPECT_EQ(focused->AsignedCabinet, f.cabinet(top - 1));
    EXPECT_FALSE(focused->InvDirectionCB->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(f.focusedRow(), nullptr);
    EXPECT_EQ(f.focusedRow()->AsignedCabinet, f.cabinet(top));
    EXPECT_TRUE(f.inWindow(f.focusedRow()));

    // Tab from the widget before the rows in the window's tab order lands in the first row shown,
    // whichever row the first widget of the pool shows now.
    f.bar().setValue(f.bar().maximum() / 2 + 7);
    QWidget* before = f.list().Rows()->findChild<TCabClusterFr*>();
    while (f.list().Rows()->isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus) ||
           !before->isVisible()) {
        before = before->previousInFocusChain();
    }
    ASSERT_TRUE(testing::GiveFocus(before));
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_NE(f.focusedRow(), nullptr);
    EXPECT_EQ(f.focusedRow()->AsignedCabinet, f.cabinet(f.list().FirstShown()));
    EXPECT_EQ(f.focusedField(), fields.front());

    // From the last row's last field the focus leaves the list.
    ASSERT_TRUE(testing::GiveFocus(f.panel->CabinetRows()[999]->InvDirectionCB));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(f.list().Rows()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_LT(f.list().WidgetCount(), 20u);
}

// Fewer cabinets while the list stands scrolled down, with the focus in a row the count takes away:
// the list goes back to the rows there are, each widget shows a cabinet still in the cluster, and the
// focus is not left in a row that has gone.
TEST(ObjectPanels, FewerRowsWhileScrolledDownShowTheRowsThatRemain) {
    ShownClusterRows f(10, 100);
    // Fewer columns: the rows shown stand for other cabinets now.
    f.commands.SetClusterQuantity(*f.cluster, 5, 100);
    ASSERT_EQ(f.panel->CabinetRows().size(), 500u);
    for (size_t i = f.list().FirstShown(); i < f.list().LastShown(); ++i) {
        const TCabClusterFr* row = f.panel->CabinetRows().ShownRow(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->AsignedCabinet, f.cabinet(i)) << i;
        EXPECT_EQ(row->NCabLabel->text(), QString::number(f.cabinet(i)->ArrayCabinetPosID())) << i;
    }

    ASSERT_TRUE(testing::GiveFocus(f.panel->CabinetRows()[450]->ActiveCabCheckBox));
    f.bar().setValue(f.bar().maximum());
    ASSERT_GT(f.list().FirstShown(), 450u);
    f.commands.SetClusterQuantity(*f.cluster, 2, 2);

    ASSERT_EQ(f.cluster->NCabinets(), 4);
    EXPECT_EQ(f.panel->CabinetRows().size(), 4u);
    EXPECT_EQ(f.bar().value(), 0);
    EXPECT_FALSE(f.panel->LayoutScroll->isVisibleTo(f.panel.get()));
    for (size_t i = 0; i < 4; ++i) {
        TCabClusterFr* row = f.panel->CabinetRows().ShownRow(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->AsignedCabinet, f.cabinet(i)) << i;
        EXPECT_EQ(row->property("Tag").toInt(), static_cast<int>(i + 1)) << i;
        EXPECT_EQ(row->NCabLabel->text(), QString::number(f.cabinet(i)->ArrayCabinetPosID())) << i;
        EXPECT_TRUE(f.inWindow(row)) << i;
    }
    const std::vector<TCabinet*>& kept = f.cluster->CabinetList();
    for (const TCabClusterFr* row : f.list().Rows()->findChildren<TCabClusterFr*>()) {
        if (row->isVisible()) {
            EXPECT_NE(std::find(kept.begin(), kept.end(), row->AsignedCabinet), kept.end());
        } else {
            EXPECT_EQ(row->AsignedCabinet, nullptr);
        }
    }
    EXPECT_EQ(f.focusedRow(), nullptr);
    // The rows that remain still commit to their cabinets.
    QTest::mouseClick(f.panel->CabinetRows()[3]->ActiveCabCheckBox, Qt::LeftButton);
    EXPECT_EQ(f.switchedOff(), std::vector<size_t>{3});
}

// The layer list against a fake window's layers.

struct FakeLayerHost : ILayerHost {
    FakeLayerHost() {
        for (int i = 0; i < 3; ++i) {
            auto layer = std::make_unique<TQzLayer>();
            layer->SetNumID(i);
            layer->SetName(i == 0 ? "Layer 0 (Global)" : "Layer " + std::to_string(i));
            list.push_back(layer.get());
            owned.push_back(std::move(layer));
        }
        active = list[0];
    }
    const std::vector<TQzLayer*>& Layers() const override { return list; }
    TQzLayer* ActiveLayer() const override { return active; }
    void ToggleLayerVisible(TQzLayer& l) override { calls.push_back("view " + l.Name()); }
    void ToggleLayerLock(TQzLayer& l) override { calls.push_back("lock " + l.Name()); }
    void ToggleLayerSources(TQzLayer& l) override { calls.push_back("sources " + l.Name()); }
    void SelectLayer(TQzLayer* l) override { calls.push_back("select " + l->Name()); }
    void SetLayerColor(TQzLayer& l, TAlphaColor c) override {
        l.Color = c;
        calls.push_back("colour " + l.Name());
    }
    void ActivateLayer(TQzLayer& l) override {
        active = &l;
        calls.push_back("activate " + l.Name());
    }
    void RemoveLayer(TQzLayer* l) override {
        // As the window's layers do: the layer goes at once and the list is told.
        calls.push_back("remove " + l->Name());
        std::erase(list, l);
        if (active == l) {
            active = list[0];
        }
        std::erase_if(owned, [l](const auto& o) { return o.get() == l; });
        if (changed) {
            changed();
        }
    }
    void ChangeLayerName(TQzLayer* l) override { calls.push_back("rename " + l->Name()); }
    void NewLayer() override { calls.push_back("new"); }

    std::vector<std::unique_ptr<TQzLayer>> owned;
    std::vector<TQzLayer*> list;
    TQzLayer* active = nullptr;
    std::vector<std::string> calls;
    std::function<void()> changed;
};

// The list folds on a press outside it, also on a widget that takes no focus (the focus stays in the
// heading); presses in the rows keep it dropped.
TEST(LayerList, APressOutsideFoldsTheListWhereTheFocusDoesNotMove) {
    ensurePanelsApplication();
    FakeLayerHost host;
    QWidget window;
    window.resize(600, 400);
    auto* heading = new QWidget(&window);
    heading->setGeometry(0, 0, 600, 40);
    auto* label = new QLabel(QStringLiteral("Objects:"), &window);
    label->setGeometry(10, 340, 100, 30);
    TLayerList list(host, heading, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list.DropDown();
    ASSERT_TRUE(list.IsDropped());
    QTest::mouseClick(list.DropPanel(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(list.IsDropped());
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_FALSE(list.IsDropped());
    EXPECT_TRUE(host.calls.empty());
}

TEST(LayerList, RowsFollowTheLayersAndActOnTheirOwnLayer) {
    ensurePanelsApplication();
    FakeLayerHost host;
    QWidget window;
    window.resize(600, 400);
    auto* heading = new QWidget(&window);
    TLayerList list(host, heading, &window);
    host.changed = [&list] { list.Refresh(); };
    ASSERT_EQ(list.Rows()->RowCount(), 3);
    TLayerRow* base = list.RowOf(host.list[0]);
    TLayerRow* two = list.RowOf(host.list[2]);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(two, nullptr);
    // The base row: greyed name, no remove button; the heading shows the active layer.
    EXPECT_FALSE(base->RemoveB->isVisibleTo(base));
    EXPECT_FALSE(base->LayerNameLabel->isEnabled());
    EXPECT_TRUE(two->RemoveB->isVisibleTo(two));
    EXPECT_EQ(list.TopFrame()->LayerNameLabel->text(), QStringLiteral("Layer 0 (Global)"));

    two->ViewCheckBox->click();
    two->LockButton->click();
    two->SelectButton->click();
    two->ActiveCabCheckBox->click();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"view Layer 2", "lock Layer 2", "select Layer 2",
                                                    "sources Layer 2"}));

    // A left click activates the row's layer and the heading follows once the layers say so.
    host.calls.clear();
    QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(two->width() / 2, 5));
    EXPECT_EQ(host.calls, std::vector<std::string>{"activate Layer 2"});
    list.Refresh();
    EXPECT_EQ(list.TopFrame()->LayerNameLabel->text(), QStringLiteral("Layer 2"));

    // The row removes its own layer from its handler: it leaves the list at once and goes later.
    QPointer<TLayerRow> gone(two);
    two->RemoveB->click();
    EXPECT_EQ(list.Rows()->RowCount(), 2);
    EXPECT_EQ(list.RowOf(nullptr), nullptr);
    EXPECT_EQ(list.TopFrame()->LayerNameLabel->text(), QStringLiteral("Layer 0 (Global)"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    // The layers' menu offers the rename only on a row of a layer other than the base layer.
    const auto renameShown = [&list] {
        for (QAction* a : list.PopupLayers()->actions()) {
            if (a->objectName() == QStringLiteral("ChangeNameMenuItem")) {
                return a->isVisible();
            }
        }
        return false;
    };
    emit list.RowOf(host.list[1])->MenuAsked(list.RowOf(host.list[1]), QPoint(10, 10));
    EXPECT_TRUE(renameShown());
    list.PopupLayers()->hide();
    emit base->MenuAsked(base, QPoint(10, 10));
    EXPECT_FALSE(renameShown());
    list.PopupLayers()->hide();
}

} // namespace
} // namespace vendrel
