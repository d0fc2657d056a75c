#include "editor/objects/duplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../acoustics/column_fixture.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/rigging_frame.h"
#include "documents_fixture.h"
#include "editor/documents/venue_files.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/mechanics/mechanics_memo.h"
#include "editor/objects/removal.h"
#include "every_kind_project.h"
#include "fake_views.h"
#include "files/project_file.h"
#include "objects_fixture.h"
#include "platform/core/atomic_file.h"
#include "platform/core/camera.h"
#include "render_fixture.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vendrel {
namespace {

// The sample library's models placed in the top view, with the offsets dialog at X 1, depth 2 and
// height 3, and a turn (direction 10, tilt 5) left in its rotation fields, which Ctrl+D does not show.
struct Copies : testing::DocumentsFixture {
    TEditor& ed = *f.editor;
    TEditorState& st = ed.State;
    TAcousticProject& project = *f.project;

    Copies() {
        ed.Views.TopViewActionExecute();
        ed.Views.ZoomSpinBox.SetValue(-40);
        ed.Moving.SetMagnetic(false);
        st.DisableOnChange = false;
        TOffsetsDialog& d = ed.OffsetsDialog;
        d.Text(TOffsetField::XCabOffset) = "1.000";
        d.Text(TOffsetField::ZCabOffset) = "2.000";
        d.Text(TOffsetField::YCabOffset) = "3.000";
        d.Text(TOffsetField::RotYOffset) = "10";
        d.Text(TOffsetField::RotZOffset) = "5";
    }

    TCabinet* cabinet(const TPoint3D& at, const TPoint3D& turn = {0, 0, 0}) {
        TCabinet* c = ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
            {.ModelName = "WA8", .Position = at, .Rotation = turn, .Layer = ed.Layers.SelectedLayer});
        EXPECT_NE(c, nullptr);
        return c;
    }
    TMappingZone* zone(TSurfaceType type, const TPoint3D& begin, const TPoint3D& turn,
                       const std::vector<TPoint3D>& outline = {}) {
        return ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Stalls",
                                                             .Position = begin,
                                                             .Rotation = turn,
                                                             .Width = 10,
                                                             .Depth = 6,
                                                             .Height = 0.1f,
                                                             .Type = type,
                                                             .Layer = ed.Layers.SelectedLayer,
                                                             .SurfacePnts = outline});
    }
    TOrnament* ornament(const TPoint3D& at, const TPoint3D& turn) {
        return ed.Kinds.Get<TOrnamentKind>()->AddNewOrnament({.Name = "Post",
                                                              .ModelName = "Truss Block",
                                                              .Position = at,
                                                              .Rotation = turn,
                                                              .Layer = ed.Layers.SelectedLayer,
                                                              .Width = 1,
                                                              .Depth = 1,
                                                              .Height = 2});
    }
    TMicPoint* point(const TPoint3D& at) {
        return ed.Points.AddNewMeasurePoint(
            {.Position = at, .Color = 0xFF00FF00, .Delay_ms = 2.5f, .Layer = ed.Layers.SelectedLayer});
    }
    TCabArray* array(const TPoint3D& at, float direction) {
        project.AddArray(std::make_unique<TCabArray>(&f.medium, &project));
        TCabArray* a = project.CabArrays().back().get();
        a->SetNumberID(project.NCabArrays());
        a->AddFrame(library->GetFrameModelByName("WA-Frame", false));
        for (int i = 0; i < 3; ++i) {
            a->AddCabinet(library->GetCabModelByName("WA8", "", "", false), true);
        }
        a->SetPositionsInsideArray();
        a->SetPosition(at);
        a->SetRotationAngle({0, direction, 0});
        ed.Kinds.Get<TLineArrayKind>()->InsertNewArray(a, ed.Layers.SelectedLayer, true);
        return a;
    }
    TCluster* cluster(const TPoint3D& at) {
        TCabModel* wa8 = library->GetCabModelByName("WA8", "", "", false);
        EXPECT_NE(wa8, nullptr);
        project.AddCluster(std::make_unique<TCluster>(&f.medium, &project, wa8, wa8->DefaultPlacement()));
        TCluster* c = project.Clusters().back().get();
        c->SetNumberID(project.NClusters());
        c->SetPosition(at);
        ed.Kinds.Get<TClusterKind>()->InsertNewCluster(c, ed.Layers.SelectedLayer, true);
        return c;
    }
    // A steered column of one beam over Model, which it must not outlive (removeColumns).
    TBeamContainer* column(TCabModel& Model, const TPoint3D& at) {
        project.AddBeamSteering(
            std::make_unique<TBeamContainer>(&f.medium, &project, &Model, TCabPlacement::qzaVertical));
        TBeamContainer* c = project.Beams().back().get();
        c->SetNumberID(project.NBeamSteerings());
        c->AddSingleBeam();
        c->SetPosition(at);
        ed.Kinds.Get<TBeamSteeringKind>()->InsertNewBeamSteeringInterface(c, ed.Layers.SelectedLayer, true);
        return c;
    }
    void removeColumns() {
        while (project.NBeamSteerings() > 0) {
            ed.Kinds.Get<TBeamSteeringKind>()->RemoveBeamSteering(project.Beams().back().get());
        }
    }

    void selectOnly(const std::vector<TObject*>& objects) {
        ed.Selection.UnSelectAllObjects();
        for (TObject* o : objects) {
            auto* obj = dynamic_cast<TQzControl3D*>(o);
            ed.Kinds.KindOf(o)->SetSelected(*obj, true);
            ed.Selection.Select(o);
        }
        ed.Selection.UpdateAllSelection();
    }
    std::vector<TObject*> selection() const { return ed.Selection.Selected().Raw(); }

    TPointF screenOf(const TPoint3D& p) {
        TPoint3D s;
        f.viewport().Camera()->WorldToScreen(p, f.viewport().ViewWidth(), f.viewport().ViewHeight(), s);
        return {s.X, s.Y};
    }
    void press(const TPoint3D& at, TShiftState shift) {
        const TPointF s = screenOf(at);
        shift.Left = true;
        f.viewport().MouseMove({}, s.X, s.Y);
        f.viewport().MouseDown(TMouseButton::mbLeft, shift, s.X, s.Y);
    }
    void move(const TPoint3D& at, TShiftState shift = {}) {
        const TPointF s = screenOf(at);
        f.viewport().MouseMove(shift, s.X, s.Y);
    }
    void release(const TPoint3D& at) {
        const TPointF s = screenOf(at);
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, s.X, s.Y);
    }
    // The project of every kind (see every_kind_project.h), saved and opened in the top view.
    std::filesystem::path openEveryKind() {
        const std::filesystem::path file = path("Show/Every.V3DPrj");
        std::filesystem::create_directories(file.parent_path());
        testing::WritePicture(path("Show/Every/floor.png"), 4, 2, 0xFF112233);
        SaveProjectRecord(file, testing::EveryKind());
        EXPECT_TRUE(docs->LoadProjectFile(file.string()));
        ed.Views.TopViewActionExecute();
        ed.Views.ZoomSpinBox.SetValue(-40);
        ed.Moving.SetMagnetic(false);
        st.DisableOnChange = false;
        return file;
    }
    // The cabinets and points left after a gesture, and what the status line tells of copies taken
    // back (nullptr: none).
    void expectLeft(int Cabinets, int Points, const char* TakenBack) {
        EXPECT_EQ(project.NCabinets(), Cabinets);
        EXPECT_EQ(project.NMics(), Points);
        const std::string status = ed.PanelSwitching.StatusLabel.Text();
        if (TakenBack != nullptr) {
            EXPECT_EQ(status, TakenBack);
        } else {
            EXPECT_EQ(status.find("taken back"), std::string::npos) << status;
        }
    }
    // Every switch a paste or a duplication holds is given back.
    void expectReleased() {
        EXPECT_FALSE(project.DontSumAllMaps());
        EXPECT_FALSE(project.DontCalcMICS());
        EXPECT_TRUE(project.CalcHitPointEnabled());
        EXPECT_TRUE(project.AllowRendering());
        EXPECT_FALSE(st.DisableOnChange);
        EXPECT_FALSE(st.IsPasting);
        EXPECT_FALSE(ed.Duplication.AltDragUnderWay());
        EXPECT_FALSE(ed.Duplication.AltDragCopiesMade());
        for (TAxis3D* plane : {f.scene().InputSide, f.scene().InputTop, f.scene().InputFront}) {
            EXPECT_FALSE(plane->HitTest);
        }
    }
};

void expectNear(const TPoint3D& actual, const TPoint3D& expected, const std::string& what) {
    EXPECT_NEAR(actual.X, expected.X, 1e-3) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3) << what;
    EXPECT_NEAR(actual.Z, expected.Z, 1e-3) << what;
}

TShiftState alt() {
    TShiftState s;
    s.Alt = true;
    return s;
}

// Each kind's copy by the offsets and by both mirrors: its place, turn and outline, with the signs each
// kind gives the offsets; a copy by the offsets keeps its source's turn, whatever the hidden rotation
// fields hold. The copies go to the active layer, share processing and take new numbers.
TEST_F(Copies, EachKindIsCopiedByTheOffsetsAndMirrored) {
    struct Case {
        TDuplicationType type;
        const char* name;
    };
    for (const Case c : {Case{TDuplicationType::qzaDupOffset, "offset"},
                         Case{TDuplicationType::qzaDupXsym, "X"}, Case{TDuplicationType::qzaDupYsym, "Y"}}) {
        SCOPED_TRACE(c.name);
        TQzLayer* other = ed.Layers.SelectedLayer;
        TCabinet* cab = cabinet({4, -1, 6}, {0, 30, 0});
        cab->SetExternalDSPProcess(project.AddDSPProcess());
        TCabArray* arr = array({3, -8, 5}, 15);
        TMappingZone* rect = zone(TSurfaceType::qzaRectangle, {2, 0, 10}, {0, 20, 0});
        rect->SetCornerTopLeft(true);
        rect->SetTLXRadius(1.5);
        TMappingZone* trap = zone(TSurfaceType::qzaTrapezium, {2, 0, 20}, {0, 0, 0});
        trap->SetTrapezWidth1(4);
        trap->SetTrapezWidth2(8);
        const std::vector<TPoint3D> outline{{0, 0, 0}, {4, 1, 0}, {5, 3, 0}, {2, 5, 0}, {-1, 2, 0}};
        TMappingZone* poly = zone(TSurfaceType::qzaPolygon, {2, 0, 30}, {0, 0, 0}, outline);
        TOrnament* orn = ornament({1, -1, 2}, {0, 10, 0});
        ASSERT_NE(orn, nullptr);
        TMicPoint* mic = point({1, -2, 3});
        // The copies go to the active layer, whatever the sources' layer, lock and visibility.
        cab->SetIsLocked(true);
        TQzLayer* active = ed.Layers.AddLayer();
        ed.Layers.SelectedLayer = active;
        const int cabinets = project.NCabinets();
        const int arrays = project.NCabArrays();

        selectOnly({mic, poly, orn, trap, rect, cab, arr});
        ed.Duplication.DuplicateSelected(c.type);
        const std::vector<TObject*> copies = selection();
        ASSERT_EQ(copies.size(), 7u);
        // Selected in the kinds' order, whatever the order of the selection.
        auto* arrCopy = dynamic_cast<TCabArray*>(copies[0]);
        auto* cabCopy = dynamic_cast<TCabinet*>(copies[1]);
        // A kind's copies come in the order of the selection.
        auto* polyCopy = dynamic_cast<TMappingZone*>(copies[2]);
        auto* trapCopy = dynamic_cast<TMappingZone*>(copies[3]);
        auto* rectCopy = dynamic_cast<TMappingZone*>(copies[4]);
        auto* ornCopy = dynamic_cast<TOrnament*>(copies[5]);
        auto* micCopy = dynamic_cast<TMicPoint*>(copies[6]);
        ASSERT_TRUE(arrCopy && cabCopy && rectCopy && trapCopy && polyCopy && ornCopy && micCopy);
        for (TObject* o : copies) {
            auto* obj = dynamic_cast<TQzControl3D*>(o);
            EXPECT_EQ(obj->MyLayer(), active);
            EXPECT_TRUE(obj->IsObjectSelected());
            EXPECT_FALSE(obj->IsLocked());
            EXPECT_NE(obj->GraphicalObject, nullptr);
        }
        EXPECT_NE(cabCopy->GraphicalObject, cab->GraphicalObject);
        EXPECT_NE(ornCopy->GraphicalObject, orn->GraphicalObject);
        EXPECT_EQ(cabCopy->ExternalDSPProcess(), cab->ExternalDSPProcess());
        EXPECT_EQ(cabCopy->InternalDSPPreset(), cab->InternalDSPPreset());
        EXPECT_EQ(project.NCabinets(), cabinets + 1);
        EXPECT_EQ(cabCopy->NumberID(), cabinets + 1);
        EXPECT_EQ(arrCopy->NumberID(), arrays + 1);
        EXPECT_EQ(arrCopy->NCabinets(), 3);
        EXPECT_EQ(rectCopy->Name(), "Stalls");
        EXPECT_EQ(ornCopy->Name(), "Post");
        EXPECT_NE(micCopy->Name(), mic->Name());
        EXPECT_NE(micCopy->Color(), mic->Color());
        EXPECT_FLOAT_EQ(micCopy->MicDelay_ms(), 2.5f);
        // Trapezium widths stay, also mirrored.
        EXPECT_DOUBLE_EQ(trapCopy->TrapezWidth1(), 4);
        EXPECT_DOUBLE_EQ(trapCopy->TrapezWidth2(), 8);

        const TPoint3D cc = cab->RotationCenter();
        const TPoint3D ac = arr->RotationCenter();
        const TPoint3D oc = orn->RotationCenter();
        const float rotX = static_cast<float>(cab->RotX());
        switch (c.type) {
        case TDuplicationType::qzaDupOffset:
            // Height 3 raises every kind but zones, which it lowers.
            expectNear(cabCopy->Position(), {5, -4, 8}, "cabinet");
            expectNear(cabCopy->RotationAngle(), {rotX, 30, 0}, "cabinet turn");
            expectNear(arrCopy->Position(), {4, -11, 7}, "array");
            EXPECT_NEAR(arrCopy->RotationAngle().Y, 15, 1e-3);
            EXPECT_NEAR(arrCopy->Tilt(), arr->Tilt(), 1e-3);
            expectNear(rectCopy->XYZBegin(), {3, 3, 12}, "zone");
            expectNear(rectCopy->RotationAngle(), {0, 20, 0}, "zone turn");
            expectNear(ornCopy->Position(), {2, -4, 4}, "ornament");
            expectNear(ornCopy->RotationAngle(), {0, 10, 0}, "ornament turn");
            expectNear(micCopy->Position(), {2, -5, 5}, "point");
            EXPECT_TRUE(rectCopy->CornerTopLeft());
            EXPECT_FALSE(rectCopy->CornerBotLeft());
            EXPECT_EQ(polyCopy->PolygonPoints(), outline);
            break;
        case TDuplicationType::qzaDupXsym:
            expectNear(cabCopy->Position(), {4, -1, -6 - 2 * cc.Z}, "cabinet");
            expectNear(cabCopy->RotationAngle(), {rotX, -30, 0}, "cabinet turn");
            expectNear(arrCopy->Position(), {3, -8, -5 - 2 * ac.Z}, "array");
            EXPECT_NEAR(arrCopy->RotationAngle().Y, -15, 1e-3);
            expectNear(rectCopy->XYZBegin(), {2, 0, -10}, "zone");
            expectNear(rectCopy->RotationAngle(), {0, -20, 0}, "zone turn");
            expectNear(ornCopy->Position(), {1, -1, -2 - 2 * oc.Z}, "ornament");
            expectNear(ornCopy->RotationAngle(), {0, -10, 0}, "ornament turn");
            expectNear(micCopy->Position(), {1, -2, -3 - 2 * mic->RotationCenter().Z}, "point");
            break;
        default:
            expectNear(cabCopy->Position(), {-4 - 2 * cc.X, -1, 6}, "cabinet");
            expectNear(cabCopy->RotationAngle(), {rotX, 150, 0}, "cabinet turn");
            expectNear(arrCopy->Position(), {-3 - 2 * ac.X, -8, 5}, "array");
            EXPECT_NEAR(arrCopy->RotationAngle().Y, 165, 1e-3);
            expectNear(rectCopy->XYZBegin(), {-2, 0, 10}, "zone");
            expectNear(rectCopy->RotationAngle(), {0, 160, 0}, "zone turn");
            expectNear(ornCopy->Position(), {-1 - 2 * oc.X, -1, 2}, "ornament");
            expectNear(ornCopy->RotationAngle(), {0, 170, 0}, "ornament turn");
            expectNear(micCopy->Position(), {-1 - 2 * mic->RotationCenter().X, -2, 3}, "point");
            break;
        }
        if (c.type != TDuplicationType::qzaDupOffset) {
            // Top and bottom change places; the outline runs back from its first point, mirrored.
            EXPECT_FALSE(rectCopy->CornerTopLeft());
            EXPECT_TRUE(rectCopy->CornerBotLeft());
            EXPECT_DOUBLE_EQ(rectCopy->BLXRadius(), 1.5);
            EXPECT_EQ(polyCopy->PolygonPoints(),
                      (std::vector<TPoint3D>{{0, 0, 0}, {-1, -2, 0}, {2, -5, 0}, {5, -3, 0}, {4, -1, 0}}));
        }
        // The sources stay where they were and leave the selection.
        expectNear(cab->Position(), {4, -1, 6}, "source");
        EXPECT_FALSE(cab->IsObjectSelected());
        expectReleased();
        ed.Layers.SelectedLayer = other;
    }
}

// A copy flown from one point hangs from the pick point its memo (and the report) names, whatever its
// offset or mirror: at its source's tilt (a tilt left in the offsets, hidden while Ctrl+D asks, turns no
// copy), from its source's point. An array a move turns about the level axis across it hangs from the
// point its own centre of gravity then chooses, and so do its copies.
TEST_F(Copies, ACopiedOrTurnedArrayHangsFromThePickPointItsMemoNames) {
    // Tilted by -4 degrees, its centre of gravity lies clearly nearest to one pick point; so it does at
    // the tilts the moves below give it, each nearest to another one.
    TCabArray* source = array({3, -8, 5}, 15);
    source->SetTilt(-4);
    source->RecalcMechanics();
    source->SetArrayOrigin();
    const auto flownFrom = [this](TCabArray& Array) {
        // As the mechanical dialog prints it: the array's figures where it hangs.
        Array.RecalcMechanics();
        const TMechanicsMemo memo = MechanicsMemo(MechanicsMemoInputOf(Array), st.Units, st.FormatSettings);
        const std::string line = "     Fly from Rigging Point\t= ";
        for (const std::string& l : memo.Lines) {
            if (l.rfind(line, 0) == 0) {
                return std::stoi(l.substr(line.size()));
            }
        }
        return 0;
    };
    const auto pickPoint = [](const TCabArray& Array, int Number) {
        const auto& points = dynamic_cast<const TRiggingFrame&>(*Array.ArrayList()[1]).Model()->PickPoints();
        return points.at(static_cast<size_t>(Number - 1));
    };
    ed.OffsetsDialog.Text(TOffsetField::RotZOffset) = "12";
    std::set<int> named;
    // Moves about the level axis: none, then 12 degrees one way, then 24 back.
    for (const float turn : {0.0f, 12.0f, -24.0f}) {
        SCOPED_TRACE("turned by " + std::to_string(turn));
        if (turn != 0) {
            ed.Moving.MoveAndRotate({source}, {0, 0, 0}, {0, 0, turn});
        }
        const int sourcePoint = flownFrom(*source);
        ASSERT_GE(sourcePoint, 1);
        EXPECT_EQ(source->OriginPoint(), pickPoint(*source, sourcePoint)) << "named " << sourcePoint;
        named.insert(sourcePoint);
        for (const TDuplicationType type :
             {TDuplicationType::qzaDupOffset, TDuplicationType::qzaDupXsym, TDuplicationType::qzaDupYsym}) {
            SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)));
            selectOnly({source});
            ed.Duplication.DuplicateSelected(type);
            ASSERT_EQ(selection().size(), 1u);
            auto& copy = dynamic_cast<TCabArray&>(*selection()[0]);
            EXPECT_FLOAT_EQ(copy.Tilt(), source->Tilt());
            EXPECT_FLOAT_EQ(copy.RotationAngle().Z, source->RotationAngle().Z);
            const int point = flownFrom(copy);
            ASSERT_GE(point, 1);
            EXPECT_EQ(copy.OriginPoint(), pickPoint(copy, point)) << "named " << point;
            EXPECT_EQ(copy.OriginPoint(), source->OriginPoint());
        }
    }
    EXPECT_EQ(named.size(), 3u) << "the tilts the moves give choose three pick points";
}

// A cluster's copy: moved by the offsets with its own signs, or mirrored with its horizontal spread
// negated; it keeps its name and takes the next number.
TEST_F(Copies, ClustersAreCopiedAndMirrored) {
    TCabModel* model = library->GetCabModelByName("WA8", "", "", false);
    ASSERT_NE(model, nullptr);
    project.AddCluster(std::make_unique<TCluster>(&f.medium, &project, model, model->DefaultPlacement()));
    TCluster* c = project.Clusters().back().get();
    c->SetNumberID(project.NClusters());
    c->SetQuantityH(2);
    c->SetAngularHAngle(10);
    c->SetAngularVAngle(4);
    c->SetPosition({2, -3, 5});
    c->SetRotationAngle({0, 20, 0});
    ed.Kinds.Get<TClusterKind>()->InsertNewCluster(c, ed.Layers.SelectedLayer, true);
    const TPoint3D rc = c->RotationCenter();

    selectOnly({c});
    ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupYsym);
    ASSERT_EQ(project.NClusters(), 2);
    TCluster* mirror = project.Clusters()[1].get();
    EXPECT_EQ(selection(), std::vector<TObject*>{mirror});
    EXPECT_FLOAT_EQ(mirror->AngularHAngle(), -10);
    EXPECT_FLOAT_EQ(mirror->AngularVAngle(), 4);
    EXPECT_NEAR(mirror->RotationAngle().Y, 160, 1e-3);
    expectNear(mirror->Position(), {-2 - 2 * rc.X, -3, 5}, "mirrored cluster");
    EXPECT_EQ(mirror->NumberID(), 2);
    EXPECT_EQ(mirror->Name(), c->Name());
    EXPECT_NE(mirror->GraphicalObject, nullptr);

    selectOnly({c});
    ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupOffset);
    ASSERT_EQ(project.NClusters(), 3);
    TCluster* moved = project.Clusters()[2].get();
    expectNear(moved->Position(), {3, -6, 7}, "cluster");
    expectNear(moved->RotationAngle(), {0, 20, 0}, "cluster turn");
    EXPECT_FLOAT_EQ(moved->AngularHAngle(), 10);
    expectReleased();
}

// A steered column is copied as a cluster is, with beams of its own holding its own cabinets, its tab
// and drawing.
TEST_F(Copies, SteeredColumnsAreCopiedWithTheirBeams) {
    auto model = testing::ColumnModel(f.medium, project, 8, 0.1);
    project.AddBeamSteering(
        std::make_unique<TBeamContainer>(&f.medium, &project, model.get(), TCabPlacement::qzaVertical));
    TBeamContainer* column = project.Beams().back().get();
    column->SetNumberID(1);
    column->SetQuantityV(2);
    column->AddSingleBeam()->SetAngle(10.0f);
    column->SetPosition({2, -3, 5});
    column->SetRotationAngle({0, 20, 0});
    TBeamSteeringKind& kind = *ed.Kinds.Get<TBeamSteeringKind>();
    kind.InsertNewBeamSteeringInterface(column, ed.Layers.SelectedLayer, true);
    const TPoint3D rc = column->RotationCenter();

    selectOnly({column});
    ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupOffset);
    ASSERT_EQ(project.NBeamSteerings(), 2);
    TBeamContainer* moved = project.Beams()[1].get();
    EXPECT_EQ(selection(), std::vector<TObject*>{moved});
    expectNear(moved->Position(), {3, -6, 7}, "column");
    expectNear(moved->RotationAngle(), {0, 20, 0}, "column turn");
    EXPECT_EQ(moved->NumberID(), 2);
    EXPECT_EQ(moved->NCabinets(), column->NCabinets());
    ASSERT_EQ(moved->NSingleBeams(), 1);
    const TSingleBeam& beam = *moved->SingleBeams()[0];
    EXPECT_FLOAT_EQ(beam.Angle(), 10.0f);
    ASSERT_EQ(beam.CabinetList().size(), static_cast<size_t>(moved->NCabinets()));
    EXPECT_EQ(beam.CabinetList()[0], moved->CabinetList()[0]);
    ASSERT_NE(moved->GraphicalObject, nullptr);
    EXPECT_NE(moved->GraphicalObject, column->GraphicalObject);
    TUITabs& tabs = kind.BeamStTabControl;
    ASSERT_EQ(tabs.Count(), 2);
    EXPECT_EQ(tabs.Items(1).Text, "Beam Steering 2");

    selectOnly({column});
    ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupYsym);
    ASSERT_EQ(project.NBeamSteerings(), 3);
    TBeamContainer* mirror = project.Beams()[2].get();
    expectNear(mirror->Position(), {-2 - 2 * rc.X, -3, 5}, "mirrored column");
    EXPECT_NEAR(mirror->RotationAngle().Y, 160, 1e-3);
    expectReleased();

    // The columns go before the model they were made of.
    while (project.NBeamSteerings() > 0) {
        kind.RemoveBeamSteering(project.Beams().back().get());
    }
}

// Pasted copies of a line array, a cluster or a steered column hold rendering until they are dropped, as
// those of a loose cabinet do: Render asked meanwhile says why and starts nothing. The group's copy
// gave rendering free as soon as it was made, and the maps were computed over copies still under the
// mouse.
TEST_F(Copies, PastedGroupsHoldRenderingUntilTheyAreDropped) {
    zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 0, 0});
    auto columnModel = testing::ColumnModel(f.medium, project, 8, 0.1);
    struct Case {
        const char* kind;
        std::function<TQzControl3D*()> make;
        std::function<int()> count;
    };
    const Case cases[] = {
        {"a line array",
         [&]() -> TQzControl3D* {
             return array({2, -3, 5}, 0);
         },
         [&] { return project.NCabArrays(); }},
        {"a cluster",
         [&]() -> TQzControl3D* {
             return cluster({2, -3, 5});
         },
         [&] { return project.NClusters(); }},
        {"a steered column",
         [&]() -> TQzControl3D* {
             return column(*columnModel, {2, -3, 5});
         },
         [&] { return project.NBeamSteerings(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TQzControl3D* group = c.make();
        const int before = c.count();
        selectOnly({group});
        ed.Duplication.CopyAction.Execute();
        move({6, 0, 6});
        ed.Duplication.PasteAction.Execute();
        ASSERT_TRUE(st.IsPasting);
        ASSERT_EQ(c.count(), before + 1);
        EXPECT_FALSE(project.AllowRendering()) << "the copy under the mouse gave rendering free";
        ed.PanelSwitching.StatusLabel.SetText("");
        EXPECT_TRUE(ed.Keys.MainFormKeyDown(0, u'R', {}, false));
        EXPECT_EQ(ed.PanelSwitching.StatusLabel.Text(),
                  "Not rendered: click drops the pasted objects, Esc takes them back.");
        EXPECT_FALSE(ed.Render.RenderB.IndicatorVisible()) << "a render started over copies not placed";
        move({10, 0, 12});
        release({10, 0, 12});
        expectReleased();
        EXPECT_EQ(c.count(), before + 1);
    }
    removeColumns();
}

// Ctrl+D asks for the offsets once, then repeats them on the copies until the selection empties; a
// mirror never asks and makes the next Ctrl+D ask; offsets all zero copy nothing.
TEST_F(Copies, CtrlDAsksOnceThenRepeatsUntilTheSelectionEmpties) {
    TOffsetsDialog& d = ed.OffsetsDialog;
    for (TOffsetField field : {TOffsetField::XCabOffset, TOffsetField::YCabOffset}) {
        d.Text(field) = "0.000";
    }
    d.Text(TOffsetField::ZCabOffset) = "1.000";
    d.Text(TOffsetField::RotYOffset) = "0";
    d.Text(TOffsetField::RotZOffset) = "0";
    TCabinet* source = cabinet({0, -1, 0});
    selectOnly({source});
    TUIAction& ctrlD = ed.Selection.DuplicateOffsetAction;
    ASSERT_TRUE(ctrlD.Enabled());
    ctrlD.Execute();
    EXPECT_EQ(project.NCabinets(), 1);
    EXPECT_EQ(d.Caption, "Duplicate selection");
    EXPECT_FALSE(d.RotationVisible);
    d.Ok();
    ASSERT_EQ(project.NCabinets(), 2);
    ctrlD.Execute();
    ASSERT_EQ(project.NCabinets(), 3);
    EXPECT_FLOAT_EQ(project.Cabinets()[2]->Position().Z, 2);
    EXPECT_EQ(selection(), std::vector<TObject*>{project.Cabinets()[2].get()});

    // A click into empty floor empties the selection: the next Ctrl+D asks again.
    press({8, 0, -8}, {});
    release({8, 0, -8});
    ASSERT_TRUE(selection().empty());
    selectOnly({source});
    ctrlD.Execute();
    EXPECT_EQ(project.NCabinets(), 3);
    // A mirror never asks, and the next Ctrl+D asks.
    ed.Selection.DuplicateSymXAction.Execute();
    EXPECT_EQ(project.NCabinets(), 4);
    ctrlD.Execute();
    EXPECT_EQ(project.NCabinets(), 4);
    d.Text(TOffsetField::ZCabOffset) = "0.000";
    d.Ok();
    EXPECT_EQ(project.NCabinets(), 4);
    expectReleased();
}

// Ctrl+D repeats the last offsets without asking only on a selection of exactly the copies they made,
// of every kind, also once a click or a drag of them has kept them selected. Any other selection is
// asked for its offsets, which the OK applies to it: repeated on the sources with their copies (every
// object, every cabinet), the copies of the sources would fall onto the first copies; a paste's or an
// Alt-drag's copies, or a part of the copies, are no repeat either.
TEST_F(Copies, CtrlDRepeatsItsOffsetsOnlyOnTheCopiesItMadeLast) {
    const std::vector<TObject*> sources = {cabinet({0, -1, 0}), array({12, -3, 6}, 0), cluster({-12, -3, 6}),
                                           zone(TSurfaceType::qzaRectangle, {-30, 0, -30}, {0, 0, 0}),
                                           point({6, -1.5f, -10})};
    TUIAction& ctrlD = ed.Selection.DuplicateOffsetAction;
    const auto objects = [&] {
        return project.NCabinets() + project.NCabArrays() + project.NClusters() + project.NMappingZones() +
               project.NMics();
    };
    // The copies the first Ctrl+D of each row made, and the cabinet's among them.
    std::vector<TObject*> copies;
    TObject* cabinetCopy = nullptr;
    const auto at = [&](TObject* o) {
        return dynamic_cast<TQzControl3D*>(o)->GraphicalObject->LocalToAbsolute3D({0, 0, 0});
    };
    TShiftState ctrl;
    ctrl.Ctrl = true;
    TShiftState held = alt();
    held.Left = true;
    // An Alt-drag of the copies, dropped away or back where it began (its copies taken back).
    const auto altDrag = [&](bool Away) {
        const TPoint3D on = at(cabinetCopy);
        const TPoint3D to = Away ? on + TPoint3D(4, 0, 5) : on;
        press(on, alt());
        move(on + TPoint3D(1, 0, 0), held);
        move(to, held);
        release(to);
    };
    struct Case {
        const char* change;
        std::function<void()> run;
        bool repeats;
    };
    const Case cases[] = {
        {"none", [] {}, true},
        {"Select All", [&] { ed.Locking.SelectAllAction.Execute(); }, false},
        {"Select All Cabinets", [&] { ed.Locking.SelectAllCabsAction.Execute(); }, false},
        {"a source added by a Ctrl-click",
         [&] {
             press(at(sources[0]), ctrl);
             release(at(sources[0]));
         },
         false},
        {"a copy taken out by a Ctrl-click",
         [&] {
             press(at(cabinetCopy), ctrl);
             release(at(cabinetCopy));
         },
         false},
        {"a source clicked",
         [&] {
             press(at(sources[0]), {});
             release(at(sources[0]));
         },
         false},
        {"emptied by a click on the floor, the copies selected again",
         [&] {
             press({8, 0, -20}, {});
             release({8, 0, -20});
             ASSERT_TRUE(selection().empty());
             selectOnly(copies);
         },
         false},
        {"the copies copied and pasted",
         [&] {
             ed.Duplication.CopyAction.Execute();
             move({20, 0, 20});
             ed.Duplication.PasteAction.Execute();
             move({24, 0, 24});
             release({24, 0, 24});
         },
         false},
        {"the copies Alt-dragged", [&] { altDrag(true); }, false},
        {"an Alt-drag of the copies taken back, which emptied the selection meanwhile",
         [&] { altDrag(false); }, false},
        {"a copy clicked",
         [&] {
             press(at(cabinetCopy), {});
             release(at(cabinetCopy));
         },
         true},
        {"the copies dragged",
         [&] {
             TShiftState shift;
             shift.Shift = true;
             const TPoint3D on = at(cabinetCopy);
             press(on, shift);
             shift.Left = true;
             move(on + TPoint3D(1, 0, 0), shift);
             move(on + TPoint3D(3, 0, 5), shift);
             release(on + TPoint3D(3, 0, 5));
             EXPECT_GT(at(cabinetCopy).Z, on.Z + 4);
         },
         true},
        {"the line arrays' mirror", [&] { ed.Kinds.Get<TLineArrayKind>()->DuplicateArraySymYB.Execute(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        selectOnly(sources);
        const int before = objects();
        ctrlD.Execute();
        ASSERT_EQ(objects(), before) << "the sources were copied without asking";
        ed.OffsetsDialog.Ok();
        ASSERT_EQ(objects(), before + 5);
        copies = selection();
        cabinetCopy = project.Cabinets().back().get();
        c.run();
        expectReleased();
        const int selected = ed.Selection.Selected().Count();
        ASSERT_GT(selected, 0);
        const int made = objects();
        ctrlD.Execute();
        EXPECT_EQ(objects(), c.repeats ? made + 5 : made);
        if (!c.repeats) {
            ed.OffsetsDialog.Ok();
            EXPECT_EQ(objects(), made + selected) << "the offsets asked for copy the selection";
        }
        expectReleased();
        // Every copy goes; the sources stay for the next change.
        std::vector<TObject*> extra;
        const auto collect = [&](const auto& list) {
            for (const auto& o : list) {
                if (std::find(sources.begin(), sources.end(), o.get()) == sources.end()) {
                    extra.push_back(o.get());
                }
            }
        };
        collect(project.Cabinets());
        collect(project.CabArrays());
        collect(project.Clusters());
        collect(project.MappingZones());
        collect(project.Mics());
        selectOnly(extra);
        ed.Removal.RemoveSelectedObjects();
        ASSERT_EQ(objects(), 5);
    }
}

// Every command that copies the selection at once into the active layer offers a hidden one first,
// once: both mirrors, the line arrays' own mirror button and a paste; the copies go in as answered.
TEST_F(Copies, EveryCopyingCommandOffersAHiddenActiveLayerOnce) {
    const std::string question = "Active Layer is not visible.\r\n\r\nDo you want to do it visible?";
    TCabArray* arr = array({3, -8, 5}, 15);
    TQzLayer* layer = ed.Layers.AddLayer();
    ed.Layers.SelectedLayer = layer;
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"mirror on X", [&] { ed.Selection.DuplicateSymXAction.Execute(); }},
        {"mirror on Y", [&] { ed.Selection.DuplicateSymYAction.Execute(); }},
        {"line arrays' mirror", [&] { ed.Kinds.Get<TLineArrayKind>()->DuplicateArraySymYB.Execute(); }},
        {"paste",
         [&] {
             ed.Duplication.CopyActionExecute();
             ed.Duplication.PasteActionExecute();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (layer->Visible()) {
            ed.Layers.ToggleLayerVisible(*layer);
        }
        ASSERT_FALSE(layer->Visible());
        selectOnly({arr});
        const int arrays = project.NCabArrays();
        f.boxes.shown.clear();
        f.boxes.answers = {TModalResult::mrYes};
        c.run();
        ASSERT_EQ(f.boxes.shown.size(), 1u);
        EXPECT_EQ(f.boxes.shown[0].text, question);
        EXPECT_TRUE(layer->Visible());
        ASSERT_EQ(project.NCabArrays(), arrays + 1);
        EXPECT_EQ(project.CabArrays().back()->MyLayer(), layer);
        ed.Duplication.CancelPaste();
    }
}

// The plain key Y mirrors the selection, except while a field is typed in.
TEST_F(Copies, KeyYMirrorsOnlyWhenNoFieldHasTheFocus) {
    selectOnly({cabinet({2, -1, 0})});
    EXPECT_FALSE(ed.Keys.MainFormKeyDown('Y', u'y', {}, true));
    EXPECT_EQ(project.NCabinets(), 1);
    EXPECT_TRUE(ed.Keys.MainFormKeyDown('Y', u'y', {}, false));
    ASSERT_EQ(project.NCabinets(), 2);
    EXPECT_LT(project.Cabinets()[1]->Position().X, 0);
}

// Copy takes the objects themselves: a paste copies them as they are then, the copies follow the mouse
// until the release drops them, and two pastes make two sets.
TEST_F(Copies, PastedCopiesFollowTheMouseUntilTheRelease) {
    TCabinet* cab = cabinet({0, -1, 0});
    TMappingZone* z = zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 0, 0});
    selectOnly({cab, z});
    ed.Duplication.CopyAction.Execute();
    EXPECT_EQ(ed.PanelSwitching.StatusLabel.Text(), "2 Objects Copied.");
    ASSERT_TRUE(ed.Duplication.PasteAction.Enabled());
    cab->SetPosition({2, -1, 0});

    move({6, 0, 6});
    ed.Duplication.PasteAction.Execute();
    ASSERT_TRUE(st.IsPasting);
    ASSERT_EQ(project.NCabinets(), 2);
    ASSERT_EQ(project.NMappingZones(), 2);
    TCabinet* copy = project.Cabinets()[1].get();
    EXPECT_EQ(selection(), (std::vector<TObject*>{copy, project.MappingZones()[1].get()}));
    // Calculations are held while the copies move.
    EXPECT_TRUE(project.DontSumAllMaps());
    EXPECT_FALSE(project.CalcHitPointEnabled());
    move({10, 0, 12});
    release({10, 0, 12});
    expectReleased();
    // Dropped where the mouse was, at its source's height; the offset between the copies kept.
    EXPECT_NEAR(copy->Position().X - project.MappingZones()[1]->Position().X, 2 - z->Position().X, 1e-2);
    EXPECT_NEAR(copy->Position().Y, -1, 1e-3);
    EXPECT_GT(copy->Position().X, 5);
    expectNear(cab->Position(), {2, -1, 0}, "source");

    ed.Duplication.PasteAction.Execute();
    release({0, 0, 0});
    EXPECT_EQ(project.NCabinets(), 3);
    EXPECT_EQ(project.NMappingZones(), 3);
}

// In a plan a paste puts the centre of its copies under the mouse at once, before any move: on the two
// axes of the view's plane, away from the view's centre.
TEST_F(Copies, APasteInAPlanStartsWithTheCopiesCentredUnderTheMouse) {
    struct Case {
        const char* view;
        TUIAction& action;
        TPoint3D mouse; // on the view's input plane
        int depthAxis;  // the axis the view looks along: 0 X, 1 Y, 2 Z
    };
    const Case cases[] = {
        {"top", ed.Views.TopViewAction, {6, 0, 7}, 1},
        {"side", ed.Views.SideViewAction, {6, -4, 0}, 2},
        {"front", ed.Views.FrontViewAction, {0, -4, 7}, 0},
    };
    TCabinet* cab = cabinet({0, -1, 0});
    TMappingZone* z = zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 0, 0});
    for (const Case& c : cases) {
        c.action.Execute();
        ed.Views.ZoomSpinBox.SetValue(-40);
        selectOnly({cab, z});
        ed.Duplication.CopyAction.Execute();
        move(c.mouse);
        ed.Duplication.PasteAction.Execute();
        ASSERT_TRUE(st.IsPasting) << c.view;
        // The bounds as the copies are drawn now.
        ed.Selection.RecomputeBounds();
        const TPoint3D centre = ed.Selection.Bounds().Center();
        const float got[] = {centre.X, centre.Y, centre.Z};
        const float want[] = {c.mouse.X, c.mouse.Y, c.mouse.Z};
        for (int axis = 0; axis < 3; ++axis) {
            if (axis != c.depthAxis) {
                EXPECT_NEAR(got[axis], want[axis], 1e-2) << c.view << " axis " << axis;
            }
        }
        release(c.mouse);
        expectReleased();
    }
}

// In the 3D view a paste moves its copies over the view plane as a drag there does, also before any
// press in the view: a copy pasted and released at its source's place on the screen lies at its source,
// and one released higher on the screen lies higher.
TEST_F(Copies, PastedCopiesInTheThreeDViewFollowTheMouseOverTheViewPlane) {
    ed.Views.ThreeDviewActionExecute();
    ASSERT_EQ(project.ViewType(), TViewType::qzaThreeDView);
    TCabinet* cab = cabinet({1, -1, 2});
    selectOnly({cab});
    ed.Duplication.CopyAction.Execute();
    move(cab->Position());
    ed.Duplication.PasteAction.Execute();
    move(cab->Position());
    release(cab->Position());
    expectReleased();
    ASSERT_EQ(project.NCabinets(), 2);
    expectNear(project.Cabinets()[1]->Position(), cab->Position(), "pasted under its source");

    ed.Duplication.PasteAction.Execute();
    const TPointF at = screenOf(cab->Position());
    f.viewport().MouseMove({}, at.X, at.Y - 60);
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, at.X, at.Y - 60);
    expectReleased();
    ASSERT_EQ(project.NCabinets(), 3);
    EXPECT_LT(project.Cabinets()[2]->Position().Y, cab->Position().Y - 0.3f);
}

// Esc during a paste takes its copies away, gives every held switch back and aborts a calculation under
// way; the removal of every copied source leaves a paste that makes nothing.
TEST_F(Copies, EscCancelsAPasteAndAPasteOfRemovedSourcesMakesNothing) {
    TCabinet* cab = cabinet({0, -1, 0});
    TMappingZone* z = zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 0, 0});
    selectOnly({cab, z});
    ed.Duplication.CopyAction.Execute();
    ed.Duplication.PasteAction.Execute();
    ASSERT_EQ(project.NCabinets(), 2);
    // A calculation runs meanwhile: the same Esc ends it too.
    ed.Render.RenderB.SetIndicatorEnabled(true);
    EXPECT_TRUE(ed.Keys.MainFormKeyDown(27, 0, {}, false));
    EXPECT_EQ(project.NCabinets(), 1);
    EXPECT_EQ(project.NMappingZones(), 1);
    expectReleased();
    EXPECT_TRUE(project.AbortCalculation());
    EXPECT_FALSE(ed.Render.RenderB.IndicatorEnabled());
    // A later release does nothing more.
    release({0, 0, 0});
    EXPECT_EQ(project.NCabinets(), 1);

    f.boxes.answers.push_back(TModalResult::mrYes);
    ed.Kinds.Get<TZoneKind>()->DeleteVenueActionExecute();
    selectOnly({cab});
    f.boxes.answers.push_back(TModalResult::mrYes);
    ed.Kinds.Get<TCabinetKind>()->DeleteCabsActionExecute();
    EXPECT_EQ(project.NCabinets(), 0);
    EXPECT_EQ(project.NMappingZones(), 0);
    EXPECT_TRUE(ed.Duplication.Copied().IsEmpty());
    ASSERT_TRUE(ed.Duplication.PasteAction.Enabled());
    ed.Duplication.PasteAction.Execute();
    move({3, 0, 3});
    release({3, 0, 3});
    EXPECT_EQ(project.NCabinets(), 0);
    expectReleased();
}

// A project of every kind loses one kind after another; after each removal the rest is copied, pasted,
// dropped by a click, moved, saved and opened again, with the points' workers running. Each removal,
// paste, release, move (an arrow key, typed offsets) and process assigned to the selection stops the
// workers once, however many objects it touches (once per object, the user-interface thread waited
// for every worker again and again: with many points the release seemed to hang, and an arrow key
// froze the window for a second with a stadium's cabinets selected).
TEST_F(Copies, EveryKindRemovedInTurnLeavesTheRestCopiedPastedMovedSavedAndReopened) {
    const std::filesystem::path file = openEveryKind();
    ed.Locking.UnlockAllAction.Execute();
    project.SetContinuousRender(true);
    TPredictionWaitTotals waits;
    const TScopedPredictionWaitHook hook(&waits);
    const auto pauses = [&] { return waits.Count(TPredictionWait::WorkersStopped); };

    const auto all = [](const auto& list) {
        std::vector<TObject*> objects;
        for (const auto& o : list) {
            objects.push_back(o.get());
        }
        return objects;
    };
    struct Kind {
        const char* name;
        std::function<std::vector<TObject*>()> objects;
    };
    const std::vector<Kind> kinds = {
        {"cabinets", [&] { return all(project.Cabinets()); }},
        {"line array", [&] { return all(project.CabArrays()); }},
        {"cluster", [&] { return all(project.Clusters()); }},
        {"steered column", [&] { return all(project.Beams()); }},
        {"zones", [&] { return all(project.MappingZones()); }},
        {"ornaments", [&] { return all(project.Ornaments()); }},
        {"points", [&] { return all(project.Mics()); }},
    };
    const auto counts = [&] {
        std::vector<size_t> n;
        for (const Kind& k : kinds) {
            n.push_back(k.objects().size());
        }
        return n;
    };
    for (const Kind& removed : kinds) {
        SCOPED_TRACE(removed.name);
        selectOnly(removed.objects());
        waits.Clear();
        ed.Removal.RemoveSelectedObjects();
        EXPECT_EQ(pauses(), 1u);
        ASSERT_TRUE(removed.objects().empty());
        std::vector<TObject*> rest;
        std::vector<size_t> doubled;
        for (const Kind& k : kinds) {
            const std::vector<TObject*> objects = k.objects();
            rest.insert(rest.end(), objects.begin(), objects.end());
            doubled.push_back(2 * objects.size());
        }
        // The points compute while the copies are made, moved and written back.
        for (const auto& mic : project.Mics()) {
            mic->SetMicState(TCalcState::qzaNeedsCalculate);
        }
        selectOnly(rest);
        ed.Duplication.CopyAction.Execute();
        move({6, 0, 6});
        waits.Clear();
        ed.Duplication.PasteAction.Execute();
        EXPECT_EQ(pauses(), 1u);
        move({8, 0, 9});
        waits.Clear();
        release({8, 0, 9});
        EXPECT_EQ(pauses(), 1u);
        expectReleased();
        EXPECT_EQ(counts(), doubled);

        std::vector<TObject*> everything;
        for (const Kind& k : kinds) {
            const std::vector<TObject*> objects = k.objects();
            everything.insert(everything.end(), objects.begin(), objects.end());
        }
        selectOnly(everything);
        const auto moved = [&](const char* How, const std::function<void()>& Move) {
            SCOPED_TRACE(How);
            std::vector<TPoint3D> places;
            for (TObject* o : everything) {
                places.push_back(dynamic_cast<TQzControl3D&>(*o).Position());
            }
            waits.Clear();
            Move();
            EXPECT_EQ(pauses(), everything.empty() ? 0u : 1u); // nothing left to move: nothing stops
            size_t still = 0;
            for (size_t i = 0; i < everything.size(); ++i) {
                still += dynamic_cast<TQzControl3D&>(*everything[i]).Position() == places[i] ? 1 : 0;
            }
            EXPECT_EQ(still, 0u);
        };
        moved("the key Right", [&] { EXPECT_TRUE(ed.Keys.MainFormKeyDown(39, 0, {}, false)); });
        moved("Move / Rotate", [&] {
            ed.Selection.ApplyOfssetAction.Execute();
            ed.OffsetsDialog.Text(TOffsetField::XCabOffset) = "1.000";
            ed.OffsetsDialog.Ok();
        });
        waits.Clear();
        ed.Processes.AssignDSPProcessToSelection(project.DSPProcessList().front().get());
        EXPECT_EQ(pauses(), 1u);
        f.ui.Pump();
        ASSERT_TRUE(docs->SaveProjectFile(file.string()));
        ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        EXPECT_EQ(counts(), doubled);
    }
}

// Clear Venue takes every zone, locked or not, out of the project, its tab strip and every list that
// named it, and leaves the ornaments whose tabs stand between the zones' tabs; the tabs left follow.
TEST_F(Copies, ClearVenueRemovesEveryZoneLockedOrNotAndKeepsTheOrnamentsBetweenThem) {
    openEveryKind();
    TOrnament* orn = project.Ornaments()[0].get();
    TMappingZone* floor = project.MappingZones()[0].get();
    ASSERT_TRUE(TRemoval::IsProtected(*floor)); // its layer is locked
    TMappingZone* last = zone(TSurfaceType::qzaRectangle, {2, 0, 10}, {0, 0, 0});
    TUITabs& tabs = ed.PanelSwitching.ZonesTabControl;
    ASSERT_EQ(tabs.Count(), 4);
    ASSERT_EQ(tabs.IndexOfObject(orn), 2);
    selectOnly({floor, last, orn});
    ed.Duplication.CopyAction.Execute();
    ASSERT_TRUE(ed.Locking.Locked().Contains(floor));

    f.boxes.answers.push_back(TModalResult::mrYes);
    ed.Kinds.Get<TZoneKind>()->DeleteVenueActionExecute();
    EXPECT_EQ(f.boxes.shown.back().text, "Do you want to remove all Zones?");
    EXPECT_EQ(project.NMappingZones(), 0);
    ASSERT_EQ(project.NOrnaments(), 1);
    ASSERT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs.Items(0).TagObject, orn);
    EXPECT_EQ(ed.Duplication.Copied().Raw(), std::vector<TObject*>{orn});
    EXPECT_EQ(selection(), std::vector<TObject*>{orn});
    EXPECT_FALSE(ed.Locking.Locked().Contains(floor));

    // The paste that follows copies the ornament alone.
    ed.Duplication.PasteAction.Execute();
    move({3, 0, 3});
    release({3, 0, 3});
    EXPECT_EQ(project.NOrnaments(), 2);
    EXPECT_EQ(project.NMappingZones(), 0);
    expectReleased();
}

// After List All Venue Objects, Clear Venue with nothing selected leaves the venue list with the
// ornament alone, its item naming the ornament's tab, which moved down as the zones' tabs before it went.
TEST_F(Copies, ClearVenueTakesTheZonesItemsOutOfTheVenueList) {
    openEveryKind();
    TOrnament* orn = project.Ornaments()[0].get();
    zone(TSurfaceType::qzaRectangle, {2, 0, 10}, {0, 0, 0});
    ed.Selection.UnSelectAllObjects();
    ed.PanelSwitching.ListAllZonesAction.Execute();
    const TUITabs& tabs = ed.PanelSwitching.ZonesTabControl;
    const TUIListBox& list = ed.PanelSwitching.ZonesListBox;
    ASSERT_EQ(tabs.Count(), 4);
    ASSERT_EQ(list.Count(), 4);

    f.boxes.answers.push_back(TModalResult::mrYes);
    ed.Kinds.Get<TZoneKind>()->DeleteVenueActionExecute();
    ASSERT_EQ(project.NMappingZones(), 0);
    ASSERT_EQ(tabs.Count(), 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Tag, 0);
    EXPECT_EQ(list.Items(0).Text, tabs.Items(0).Text);
    EXPECT_EQ(tabs.Items(0).TagObject, orn);
}

// A renamed zone's item of the venue list reads as its tab, whichever item the list has chosen; the
// other objects' items keep their names.
TEST_F(Copies, ARenamedZonesItemInTheVenueListTakesItsNameAndNoOtherItemDoes) {
    openEveryKind();
    TMappingZone* pit = zone(TSurfaceType::qzaRectangle, {2, 0, 10}, {0, 0, 0});
    ed.Selection.UnSelectAllObjects();
    ed.PanelSwitching.ListAllZonesAction.Execute();
    const TUITabs& tabs = ed.PanelSwitching.ZonesTabControl;
    TUIListBox& list = ed.PanelSwitching.ZonesListBox;
    ASSERT_EQ(list.Count(), 4);
    const int tab = tabs.IndexOfObject(pit);
    std::vector<std::string> expected;
    int other = -1;
    for (int i = 0; i < list.Count(); ++i) {
        const bool own = list.Items(i).Tag == tab;
        other = own || other >= 0 ? other : i;
        expected.push_back(own ? "Zone " + std::to_string(pit->ZoneIndexID() + 1) + ": Pit"
                               : list.Items(i).Text);
    }
    for (const int chosen : {-1, other}) {
        list.SetItemIndex(chosen);
        pit->SetName("Pit");
        ed.Kinds.Get<TZoneKind>()->Renamed(*pit);
        std::vector<std::string> shown;
        for (int i = 0; i < list.Count(); ++i) {
            shown.push_back(list.Items(i).Text);
        }
        EXPECT_EQ(shown, expected) << "list item chosen: " << chosen;
    }
}

// A duplication, a paste and an Alt-drag each start one summation (continuous render on) and one
// recalculation of the points, however many objects they copy; with continuous render off, none, and
// the Render button asks for a calculation.
TEST_F(Copies, EachCopyingStartsOneSummationAndOnePointRecalculation) {
    TCabinet* a = cabinet({0, -4, 0});
    TCabinet* b = cabinet({2, -4, 0});
    TMappingZone* z = zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 0, 0});
    point({1, -1.5f, 3});
    project.SetContinuousRender(true);
    ASSERT_TRUE(project.EventsEnabled());
    struct Counts {
        uint64_t sums, points;
        bool operator==(const Counts&) const = default;
    };
    const auto counts = [&] { return Counts{project.SummationsStarted(), project.PointRecalculations()}; };
    const auto expectOneEach = [&](const Counts& before, const char* what) {
        const Counts after = counts();
        EXPECT_EQ(after.sums - before.sums, 1u) << what;
        EXPECT_EQ(after.points - before.points, 1u) << what;
    };

    selectOnly({a, b, z});
    Counts before = counts();
    ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupOffset);
    expectOneEach(before, "duplication");

    selectOnly({a, b, z});
    ed.Duplication.CopyAction.Execute();
    before = counts();
    move({6, 0, 6});
    ed.Duplication.PasteAction.Execute();
    move({8, 0, 9});
    move({10, 0, 12});
    release({10, 0, 12});
    expectOneEach(before, "paste");

    selectOnly({a, b});
    const TPoint3D on = a->GraphicalObject->LocalToAbsolute3D({0, 0, 0});
    TShiftState held = alt();
    held.Left = true;
    before = counts();
    press(on, alt());
    move(on + TPoint3D(1, 0, 0), held);
    move(on + TPoint3D(3, 0, 2), held);
    release(on + TPoint3D(3, 0, 2));
    expectOneEach(before, "Alt-drag");
    expectReleased();

    project.SetContinuousRender(false);
    ed.Render.RenderB.SetImageIndex(0);
    selectOnly({a});
    before = counts();
    ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupXsym);
    EXPECT_EQ(counts().sums, before.sums);
    EXPECT_EQ(ed.Render.RenderB.StyleLookup(), "CornerButtonRenderRedStyle");
    project.AllMapsThread().CancelAndWait();
    project.ForEachCabinet([](TCabinet& c) { c.FreeMapThread(); });
}

// Alt and a drag leave the source where it is and drag its copy; a press without a move copies nothing.
TEST_F(Copies, AltDragLeavesTheSourceAndDropsTheCopy) {
    TCabinet* cab = cabinet({0, -1, 0});
    TCabinet* other = cabinet({3, -1, 0});
    selectOnly({other});
    const TPoint3D on = cab->GraphicalObject->LocalToAbsolute3D({0, 0, 0});
    press(on, alt());
    release(on);
    EXPECT_EQ(project.NCabinets(), 2);

    TShiftState held = alt();
    held.Left = true;
    press(on, alt());
    ASSERT_EQ(selection(), (std::vector<TObject*>{other, cab}));
    move(on + TPoint3D(1, 0, 0), held);
    ASSERT_EQ(project.NCabinets(), 4);
    move(on + TPoint3D(4, 0, 5), held);
    release(on + TPoint3D(4, 0, 5));
    expectReleased();
    expectNear(cab->Position(), {0, -1, 0}, "source");
    TCabinet* copy = project.Cabinets()[3].get();
    TCabinet* otherCopy = project.Cabinets()[2].get();
    EXPECT_EQ(selection(), (std::vector<TObject*>{otherCopy, copy}));
    // The pressed copy's anchor (its model's origin point) lands under the mouse.
    const TPoint3D a = ed.Kinds.Find("TCabinet")->DragAnchor(*cab).Scale(ed.Views.Basis().MoveMask);
    EXPECT_NEAR(copy->Position().X, on.X + 4 - a.X, 0.05);
    EXPECT_NEAR(copy->Position().Z, on.Z + 5 - a.Z, 0.05);
    EXPECT_NEAR(copy->Position().Y, -1, 1e-3);
    // The other copy keeps its offset to the pressed one.
    EXPECT_NEAR(otherCopy->Position().X - copy->Position().X, 3, 0.05);
}

// With magnetic snapping on, a paste dropped in the plan over a zone lands on the zone where a Shift-drag
// of the same copy puts it, not inside the zone at the height of its source on the floor.
TEST_F(Copies, APasteInThePlanLandsOnAZoneAsADragOfTheCopyDoes) {
    ed.Moving.SetMagnetic(true);
    ASSERT_NE(zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 0, 0}), nullptr);
    TCabinet* cab = cabinet({9, 0, 0});
    selectOnly({cab});
    ed.Duplication.CopyAction.Execute();
    move({8, 0, 0});
    ed.Duplication.PasteAction.Execute();
    move({1, 0, -5});
    move({0, 0, -6});
    release({0, 0, -6});
    expectReleased();
    ASSERT_EQ(project.NCabinets(), 2);
    TCabinet* copy = project.Cabinets()[1].get();
    const float pasted = copy->Position().Y;
    // The scene's Y points down: on the zone is above the floor the source stands on.
    EXPECT_LT(pasted, cab->Position().Y - 0.05f);

    TShiftState shift;
    shift.Shift = true;
    TShiftState held = shift;
    held.Left = true;
    const TPoint3D on = copy->GraphicalObject->LocalToAbsolute3D({0, 0, 0});
    press(on, shift);
    move(on + TPoint3D(0.5f, 0, 0), held);
    move(on + TPoint3D(1, 0, 0.5f), held);
    release(on + TPoint3D(1, 0, 0.5f));
    ASSERT_GT(copy->Position().X, 0.5f);
    EXPECT_NEAR(copy->Position().Y, pasted, 1e-3);
}

// A press whose pointer moves less than the platform's drag distance is a click, with Alt or Shift held:
// nothing is copied and nothing moves. At the drag distance the Alt-drag makes its copy and takes it
// along from the press point at once, and the Shift-drag moves the cabinet.
TEST_F(Copies, AGestureShorterThanTheDragDistanceCopiesAndMovesNothing) {
    ed.Views.SetDragDistance(10);
    TCabinet* cab = cabinet({0, -1, 0});
    selectOnly({cab});
    const TPoint3D at = cab->Position();
    const TPointF s = screenOf(cab->GraphicalObject->LocalToAbsolute3D({0, 0, 0}));
    TShiftState shift;
    shift.Shift = true;
    const auto gesture = [&](TShiftState Keys, float Dx, float Dy) {
        Keys.Left = true;
        f.viewport().MouseMove({}, s.X, s.Y);
        f.viewport().MouseDown(TMouseButton::mbLeft, Keys, s.X, s.Y);
        f.viewport().MouseMove(Keys, s.X + Dx / 2, s.Y + Dy / 2);
        f.viewport().MouseMove(Keys, s.X + Dx, s.Y + Dy);
    };
    for (const TShiftState keys : {alt(), shift}) {
        SCOPED_TRACE(keys.Alt ? "Alt" : "Shift");
        gesture(keys, 4, -5);
        EXPECT_EQ(project.NCabinets(), 1);
        EXPECT_EQ(cab->GraphicalObject->Position(), at);
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, s.X + 4, s.Y - 5);
        expectReleased();
        EXPECT_EQ(project.NCabinets(), 1);
        EXPECT_EQ(cab->Position(), at);
        EXPECT_EQ(selection(), std::vector<TObject*>{cab});
    }
    for (const TShiftState keys : {alt(), shift}) {
        SCOPED_TRACE(keys.Alt ? "Alt" : "Shift");
        const TPoint3D before = cab->GraphicalObject->Position();
        gesture(keys, 10, 0);
        ASSERT_EQ(project.NCabinets(), 2);
        TCabinet* dragged = keys.Alt ? project.Cabinets().back().get() : cab;
        EXPECT_GT(dragged->GraphicalObject->Position().X, before.X);
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, s.X + 10, s.Y);
        expectReleased();
        selectOnly({cab});
    }
}

// An Alt-drag whose copies end where they were made takes them back, and the status line says how
// many: unseen inside their sources they would count twice in the maps. Copies made into a locked active
// layer cannot move; a measurement point's copy moves all the same (points ignore locks) and stays, with
// its source left unselected. With every copy gone the sources are the selection again, as they were:
// nothing is written into them (a place finer than the panels show stays as it is).
TEST_F(Copies, AnAltDragTakesBackTheCopiesLeftInsideTheirSources) {
    TCabinet* cab = cabinet({0.12345f, -1, 0});
    TMicPoint* mic = point({3, -1.5f, 0});
    TQzLayer* open = ed.Layers.SelectedLayer;
    TQzLayer* locked = ed.Layers.NewLayerActionExecute();
    ed.Layers.ToggleLayerLock(*locked);
    const TPoint3D cabAt = cab->Position();
    const TPoint3D micAt = mic->Position();
    struct Case {
        const char* what;
        TQzLayer* layer;
        std::vector<TObject*> sources;
        TQzControl3D* pressed;
        int cabinets, points; // afterwards
        const char* status;   // nullptr: the status line tells of no copies taken back
    };
    const Case cases[] = {
        {"a cabinet into a locked layer",
         locked,
         {cab},
         cab,
         1,
         1,
         "1 Copies taken back: the active layer is locked."},
        {"a cabinet and a point into a locked layer",
         locked,
         {cab, mic},
         mic,
         1,
         2,
         "1 Copies taken back: the active layer is locked."},
        {"a cabinet into an open layer", open, {cab}, cab, 2, 2, nullptr},
    };
    TShiftState held = alt();
    held.Left = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed.Layers.ActivateLayer(*c.layer);
        selectOnly(c.sources);
        const int cabinetsBefore = project.NCabinets();
        const TPoint3D on = c.pressed->GraphicalObject->LocalToAbsolute3D({0, 0, 0});
        press(on, alt());
        move(on + TPoint3D(1, 0, 0), held);
        ASSERT_EQ(project.NCabinets(), cabinetsBefore + 1);
        move(on + TPoint3D(4, 0, 5), held);
        release(on + TPoint3D(4, 0, 5));
        expectReleased();
        expectLeft(c.cabinets, c.points, c.status);
        EXPECT_EQ(cab->Position(), cabAt);
        EXPECT_EQ(mic->Position(), micAt);
        // What is left selected: the sources when no copy is left, else the copies that moved.
        std::vector<TObject*> left;
        if (c.cabinets > cabinetsBefore) {
            left.push_back(project.Cabinets().back().get());
        }
        if (c.points > 1 && c.pressed == mic) {
            left.push_back(project.Mics().back().get());
        }
        EXPECT_EQ(selection(), left.empty() ? c.sources : left);
    }
}

// A paste into a locked active layer makes locked copies, which cannot follow the mouse (a point's
// neither): the release takes them back and says so, as an Alt-drag does, and leaves the sources
// selected. Into an open layer a copy dropped at its source's place stays: the user put it there.
TEST_F(Copies, APasteIntoALockedLayerTakesBackTheCopiesThatCouldNotFollowTheMouse) {
    ed.Views.ThreeDviewActionExecute();
    TCabinet* cab = cabinet({1, -1, 2});
    TMicPoint* mic = point({3, -1.5f, 0});
    TQzLayer* open = ed.Layers.SelectedLayer;
    TQzLayer* locked = ed.Layers.NewLayerActionExecute();
    ed.Layers.ToggleLayerLock(*locked);
    struct Case {
        const char* what;
        TQzLayer* layer;
        std::vector<TObject*> sources;
        TPoint3D drop;
        int cabinets, points; // afterwards
        const char* status;   // nullptr: the status line tells of no copies taken back
    };
    const Case cases[] = {
        {"a cabinet into a locked layer",
         locked,
         {cab},
         {6, -1, 5},
         1,
         1,
         "1 Copies taken back: the active layer is locked."},
        {"a cabinet and a point into a locked layer",
         locked,
         {cab, mic},
         {6, -1, 5},
         1,
         1,
         "2 Copies taken back: the active layer is locked."},
        {"a cabinet dropped onto its source in an open layer", open, {cab}, cab->Position(), 2, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed.Layers.ActivateLayer(*c.layer);
        selectOnly(c.sources);
        ed.Duplication.CopyAction.Execute();
        move(cab->Position());
        ed.Duplication.PasteAction.Execute();
        ASSERT_TRUE(st.IsPasting);
        move(c.drop);
        release(c.drop);
        expectReleased();
        expectLeft(c.cabinets, c.points, c.status);
        if (c.cabinets == 1 && c.points == 1) {
            EXPECT_EQ(selection(), c.sources);
        }
    }
}

// While an Alt-drag's copies follow the pointer (the button still held), the commands that write the
// scene to a file write nothing and say why: the copies are not placed yet. After the release they are
// saved.
TEST_F(Copies, NothingIsSavedWhileAnAltDragsCopiesAreNotDropped) {
    const std::filesystem::path file = openEveryKind();
    ed.Locking.UnlockAllAction.Execute();
    ASSERT_TRUE(docs->SaveProjectFile(file.string()));
    const auto bytes = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<char> stored = bytes();
    TCabinet* cab = project.Cabinets()[0].get();
    selectOnly({cab});
    const int cabinets = project.NCabinets();
    TShiftState held = alt();
    held.Left = true;
    const TPoint3D on = cab->GraphicalObject->LocalToAbsolute3D({0, 0, 0});
    press(on, alt());
    move(on + TPoint3D(3, 0, 2), held);
    ASSERT_TRUE(ed.Duplication.AltDragUnderWay());
    ASSERT_EQ(project.NCabinets(), cabinets + 1);
    for (TUIAction* save : {&docs->SaveAction, &docs->Venues->VenueExportAction}) {
        ed.PanelSwitching.StatusLabel.SetText("");
        ed.Gesture.Click(*save);
        EXPECT_EQ(ed.PanelSwitching.StatusLabel.Text(),
                  "Not saved: release the mouse button to drop the copies first.");
    }
    EXPECT_EQ(bytes(), stored);
    release(on + TPoint3D(3, 0, 2));
    expectReleased();
    EXPECT_TRUE(docs->SaveActionExecute());
    EXPECT_NE(bytes(), stored);
}

// The backup that the session's end or the crash handler writes while a paste or an Alt-drag holds its
// copies at their sources' places holds the project as it was before the gesture: every copy is taken
// back first, the gesture ends, and a release afterwards makes nothing.
TEST_F(Copies, ABackupDuringAPasteOrAnAltDragHoldsNoCopyInsideItsSource) {
    TCabinet* cab = cabinet({0, -1, 0});
    zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 0, 0});
    TShiftState held = alt();
    held.Left = true;
    const TPoint3D on = cab->GraphicalObject->LocalToAbsolute3D({0, 0, 0});
    struct Case {
        const char* what;
        std::function<void()> begin;
    };
    const Case cases[] = {
        {"a paste",
         [&] {
             selectOnly({cab});
             ed.Duplication.CopyAction.Execute();
             move({4, 0, 3});
             ed.Duplication.PasteAction.Execute();
             move({5, 0, 4});
             ASSERT_TRUE(st.IsPasting);
         }},
        {"an Alt-drag",
         [&] {
             selectOnly({cab});
             press(on, alt());
             move(on + TPoint3D(3, 0, 2), held);
             ASSERT_TRUE(ed.Duplication.AltDragUnderWay());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.begin());
        ASSERT_EQ(project.NCabinets(), 2);
        const std::filesystem::path backup = path(std::string(c.what) + " Backup.V3DPrj");
        docs->SaveBackup(backup.string());
        rProjectFile saved;
        ASSERT_EQ(ReadProjectFile(ReadWholeFile(backup), "Vendrel", saved), TProjectOpen::Opened);
        ASSERT_EQ(saved.Cabinets.size(), 1u) << "the backup holds the copy inside its source";
        EXPECT_EQ(saved.MappingZones.size(), 1u);
        EXPECT_EQ(project.NCabinets(), 1);
        expectReleased();
        release(on + TPoint3D(3, 0, 2));
        EXPECT_EQ(project.NCabinets(), 1);
        EXPECT_EQ(cab->Position(), TPoint3D(0, -1, 0));
    }
}

// A paste under way ends, its copies taken back, on every way the project is cleared or another one
// opened, not only by File > New and File > Open (which take it back first): a project opened by its
// name (a recent file, the command line), a project file dropped, a new project asked for by other
// commands. Nothing of the paste is left over the next project.
TEST_F(Copies, EveryWayToAnotherProjectEndsAPasteFirst) {
    TCabinet* cab = cabinet({0, -1, 0});
    zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 0, 0});
    const std::filesystem::path file = path("Hall.V3DPrj");
    ASSERT_TRUE(docs->SaveProjectFile(file.string()));
    testing::FakeDropsView dropsView;
    const TViewConnection<IDropsView> dropsConnection(docs->Drops->View, dropsView);
    struct Case {
        const char* what;
        std::function<void()> go;
        int cabinets; // afterwards
    };
    const Case cases[] = {
        {"a project opened by its name", [&] { ASSERT_TRUE(docs->LoadProjectFile(file.string())); }, 1},
        {"a project file dropped", [&] { docs->Drops->FilesDragDrop({file.string()}); }, 1},
        {"a new project, its question answered No", [&] { docs->NewActionExecute(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (project.NCabinets() == 0) {
            ASSERT_TRUE(docs->LoadProjectFile(file.string()));
        }
        cab = project.Cabinets()[0].get();
        selectOnly({cab});
        ed.Duplication.CopyAction.Execute();
        move({4, 0, 3});
        ed.Duplication.PasteAction.Execute();
        ASSERT_TRUE(st.IsPasting);
        project.SetIsProjectModified(true);
        f.boxes.answers = {TModalResult::mrNo}; // the save question
        c.go();
        f.boxes.answers.clear();
        expectReleased();
        EXPECT_EQ(project.NCabinets(), c.cabinets);
        // The next paste is one of its own.
        if (project.NCabinets() > 0) {
            selectOnly({project.Cabinets()[0].get()});
            ed.Duplication.CopyAction.Execute();
            ed.Duplication.PasteAction.Execute();
            move({6, 0, 6});
            release({6, 0, 6});
            expectReleased();
            EXPECT_EQ(project.NCabinets(), c.cabinets + 1);
        }
    }
}

// The view asks which loose cabinet each drawn model shows at every frame: the answer stays each
// model's own cabinet through copies (each with a model of its own) and removals (the others
// renumbered), and a model that is no cabinet's drawing has none, whatever it is tagged with.
TEST(CopiesWithoutMesh, EachDrawnModelShowsItsOwnCabinetThroughCopiesAndRemovals) {
    testing::ObjectsFixture f;
    TEditor& ed = *f.editor;
    TCabinetKind& kind = *ed.Kinds.Get<TCabinetKind>();
    std::vector<TCabinet*> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(kind.AddNewCabinet({.ModelName = "NoMesh",
                                           .Position = {2.0f * static_cast<float>(i), -2, 3},
                                           .Layer = ed.Layers.SelectedLayer}));
        ASSERT_NE(made.back(), nullptr);
    }
    ed.Selection.SelectAlone(made[2]);
    ed.Duplication.DuplicateSelected(TDuplicationType::qzaDupXsym);
    ed.Selection.SelectAlone(made[0]);
    ed.Removal.RemoveSelectedObjects();
    ASSERT_EQ(f.project->NCabinets(), 3);
    for (const auto& cabinet : f.project->Cabinets()) {
        const TModel3D* model = TCabinetKind::CabinetModel3D(*cabinet);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(kind.ObjectOf3D(model), cabinet.get());
        EXPECT_EQ(ed.Selection.FindCabinetOfObject3D(model), cabinet.get());
        EXPECT_EQ(ed.Selection.FindCabinetOfObject3D(cabinet->GraphicalObject), nullptr);
    }
    TModel3D stray;
    stray.TagObject = f.project->Cabinets().front().get();
    EXPECT_EQ(kind.ObjectOf3D(&stray), nullptr);
    EXPECT_EQ(ed.Selection.FindCabinetOfObject3D(&stray), nullptr);
}

// A cabinet whose model has no 3D model is copied with a box of its own: the copy never shares its
// source's drawing, which goes with the source (a sanitized build checks that nothing freed is drawn).
TEST(CopiesWithoutMesh, ACabinetCopyWhoseModelHasNoMeshIsDrawnByABoxOfItsOwn) {
    testing::ObjectsFixture f;
    TEditor& ed = *f.editor;
    TCabinet* source = ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "NoMesh", .Position = {1, -2, 3}, .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(source, nullptr);
    ed.Kinds.KindOf(source)->SetSelected(*source, true);
    ed.Selection.Select(source);
    for (const TDuplicationType type : {TDuplicationType::qzaDupXsym, TDuplicationType::qzaDupYsym}) {
        ed.Duplication.DuplicateSelected(type);
    }
    ASSERT_EQ(f.project->NCabinets(), 3);
    for (int i = 1; i < 3; ++i) {
        const TCabinet& copy = *f.project->Cabinets()[static_cast<size_t>(i)];
        ASSERT_NE(copy.GraphicalObject, nullptr);
        EXPECT_NE(copy.GraphicalObject, source->GraphicalObject);
        const TModel3D* box = TCabinetKind::CabinetModel3D(copy);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->MeshCount(), 1);
        EXPECT_FLOAT_EQ(box->Width(), 0.6f);
    }
    ed.Selection.UnSelectAllObjects();
    ed.Kinds.KindOf(source)->SetSelected(*source, true);
    ed.Selection.Select(source);
    ed.Removal.RemoveSelectedObjects();
    ASSERT_EQ(f.project->NCabinets(), 2);
    ed.Scene.Repaint();
    for (const auto& copy : f.project->Cabinets()) {
        EXPECT_TRUE(copy->GraphicalObject->Visible());
    }
}

// The zoom box, the zoom keys and the wheel move the camera during a paste as at any other time: the
// camera stands where the box says, and the pasted copy keeps its place under the pointer on the floor.
TEST_F(Copies, DuringAPasteTheZoomMovesTheCameraAsTheBoxSaysAndTheCopyStaysUnderThePointer) {
    TCabinet* source = cabinet({0, 0, 0});
    TViewsCameras& v = ed.Views;
    const auto boxZoomOfCamera = [&] {
        const TCamera* camera = f.viewport().Camera();
        return camera->Position().Z * camera->AngleOfView() / 45.0;
    };
    const auto floorUnder = [&](TPointF At) {
        TVector3D pos;
        TVector3D dir;
        f.viewport().Pick(At.X, At.Y, pos, dir);
        return pos.ToPoint3D() + dir.ToPoint3D() * (-pos.Y / dir.Y);
    };
    const struct {
        const char* name;
        std::function<void()> zoom;
    } ways[] = {
        {"the box", [&] { v.ZoomSpinBox.SetValue(v.ZoomSpinBox.Value() + 10); }},
        {"Zoom In", [&] { v.ZoomItemIn.Execute(); }},
        {"Zoom Out", [&] { v.ZoomItemOut.Execute(); }},
        {"the wheel", [&] { v.ViewportMouseWheel(nullptr, {}, -120); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        v.ZoomSpinBox.SetValue(-40);
        selectOnly({source});
        ed.Duplication.CopyActionExecute();
        move({3, 0, 2});
        ed.Duplication.PasteActionExecute();
        ASSERT_EQ(project.NCabinets(), 2);
        const TCabinet& copy = *project.Cabinets()[1];
        const TPointF pointer = screenOf({4, 0, -1});
        f.viewport().MouseMove({}, pointer.X, pointer.Y);
        const double before = boxZoomOfCamera();
        w.zoom();
        EXPECT_GT(std::fabs(boxZoomOfCamera() - before), 0.5) << "the camera did not move";
        EXPECT_NEAR(boxZoomOfCamera(), v.ZoomSpinBox.Value(), 1e-3);
        const TPoint3D drawn = copy.GraphicalObject->Position();
        const TPoint3D floor = floorUnder(pointer);
        EXPECT_NEAR(drawn.X, floor.X, 0.01f);
        EXPECT_NEAR(drawn.Z, floor.Z, 0.01f);
        ASSERT_TRUE(ed.Duplication.CancelPaste());
    }
}

// Whether a ray meets a box grown by a margin on every side.
bool RayMeetsBox(const TPoint3D& Pos, const TPoint3D& Dir, const TBoundingBox& Box, float Margin) {
    const float pos[] = {Pos.X, Pos.Y, Pos.Z};
    const float dir[] = {Dir.X, Dir.Y, Dir.Z};
    const float lo[] = {Box.Min.X - Margin, Box.Min.Y - Margin, Box.Min.Z - Margin};
    const float hi[] = {Box.Max.X + Margin, Box.Max.Y + Margin, Box.Max.Z + Margin};
    double enter = -1e30;
    double leave = 1e30;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(dir[axis]) < 1e-9f) {
            if (pos[axis] < lo[axis] || pos[axis] > hi[axis]) {
                return false;
            }
            continue;
        }
        const double a = (lo[axis] - pos[axis]) / double(dir[axis]);
        const double b = (hi[axis] - pos[axis]) / double(dir[axis]);
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    return enter <= leave;
}

// One object of each kind, off the origin and turned, and the view commands that go on while something
// follows the pointer.
struct UnderThePointer : Copies {
    std::unique_ptr<TCabModel> columnModel = testing::ColumnModel(f.medium, project, 8, 0.1);
    ~UnderThePointer() override { removeColumns(); }

    struct Kind {
        const char* name;
        std::function<TQzControl3D*()> make;
    };
    std::vector<Kind> kinds() {
        return {
            {"a zone",
             [this] {
                 return zone(TSurfaceType::qzaRectangle, {-5, 0, -3}, {0, 15, 0});
             }},
            {"an ornament",
             [this] {
                 return ornament({-2, 0, 4}, {0, 30, 0});
             }},
            {"a cabinet",
             [this] {
                 return cabinet({0, -1, 0}, {0, 20, 5});
             }},
            {"a line array",
             [this] {
                 return array({2, -3, 5}, 20);
             }},
            {"a cluster",
             [this] {
                 return cluster({-3, -2, 6});
             }},
            {"a steered column",
             [this] {
                 return column(*columnModel, {4, -2, -3});
             }},
            {"a point",
             [this] {
                 return point({1, -1.2f, -2});
             }},
        };
    }
    // From the top view, turned by F3 once more, to the side, the front, the 3D and the top view again;
    // in each the zoom keys, the wheel and the zoom box.
    struct Command {
        std::string name;
        std::function<void()> give;
    };
    std::vector<Command> viewCommands() {
        TViewsCameras* v = &ed.Views;
        const struct {
            const char* key;
            TUIAction* action;
        } views[] = {{"F3", &v->TopViewAction},
                     {"F2", &v->SideViewAction},
                     {"F4", &v->FrontViewAction},
                     {"F1", &v->ThreeDviewAction},
                     {"F3", &v->TopViewAction}};
        std::vector<Command> commands;
        for (const auto& view : views) {
            const std::string in = std::string(" in the view of ") + view.key;
            TUIAction* action = view.action;
            commands.push_back({view.key, [action] { action->Execute(); }});
            commands.push_back({"I" + in, [v] { v->ZoomItemIn.Execute(); }});
            commands.push_back({"O" + in, [v] { v->ZoomItemOut.Execute(); }});
            commands.push_back({"the wheel" + in, [v] { v->ViewportMouseWheel(nullptr, {}, -120); }});
            commands.push_back({"the zoom box" + in, [v] { v->ZoomSpinBox.SetValue(-40); }});
        }
        return commands;
    }
    // The view's camera as it stands.
    TMatrix3D camera() { return f.viewport().Camera()->AbsoluteMatrix(); }
    // A point of the view away from its centre, another for each step.
    TPointF pointerAt(int Step) {
        const float x = 0.25f + 0.1f * static_cast<float>(Step % 6);
        const float y = 0.7f - 0.08f * static_cast<float>(Step % 5);
        return {x * f.viewport().ViewWidth(), y * f.viewport().ViewHeight()};
    }

    // What the view showed after a step: where the drawing of what follows the pointer was, the ray under
    // the pointer, and whether the view was a plan.
    struct Seen {
        std::string after;
        bool plan;
        TPoint3D drawn;
        TPoint3D rayPos;
        TPoint3D rayDir;
    };
    Seen seen(const std::string& After, const TObjectKind& Kind, const TQzControl3D& Obj) {
        TVector3D pos;
        TVector3D dir;
        f.viewport().Pick(ed.Views.LastMouse().X, ed.Views.LastMouse().Y, pos, dir);
        return {After, project.ViewType() != TViewType::qzaThreeDView,
                Kind.DrawnObject(Obj)->AbsolutePosition(), pos.ToPoint3D(), dir.ToPoint3D().Normalize()};
    }
    // Once Obj is dropped, its own box says where its drawing held it at each step: the ray under the
    // pointer passes through it (in the 3D view it lands along that ray as a drag of it would, onto the
    // floor rather than below it; a drag holds it by the point pressed). With Centred, in a plan its
    // centre lies on that ray, as a paste puts it.
    void expectUnderThePointer(const std::vector<Seen>& Steps, const TObjectKind& Kind,
                               const TQzControl3D& Obj, bool Centred) {
        const TBoundingBox box = Kind.Bounds(Obj);
        ASSERT_FALSE(box.IsEmpty());
        const TPoint3D dropped = Kind.DrawnObject(Obj)->AbsolutePosition();
        for (const Seen& s : Steps) {
            const TPoint3D moved = s.drawn - dropped;
            if (Centred && s.plan) {
                const TPoint3D centre = box.Center() + moved;
                EXPECT_LT((centre - s.rayPos).CrossProduct(s.rayDir).Length(), 0.01f) << s.after;
            } else {
                EXPECT_TRUE(RayMeetsBox(s.rayPos, s.rayDir, {box.Min + moved, box.Max + moved}, 0.01f))
                    << s.after;
            }
        }
    }
};

// While a paste's copy follows the pointer, the view commands keep it there in every view, whatever its
// kind: a switch to another view (F1 to F4, F3 again turning the top view), the zoom keys, the wheel and
// the zoom box; the click that drops it leaves it there. An array's, a cluster's or a column's copy went
// off by the way it had come from its source, farther at each command, and in the 3D view every kind's
// copy went off after a switch to it or a zoom in it.
TEST_F(UnderThePointer, APastedCopyOfEachKindStaysUnderItThroughTheViewCommands) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        ed.Views.TopViewAction.Execute();
        TQzControl3D* source = k.make();
        const TObjectKind& kind = *ed.Kinds.KindOf(source);
        selectOnly({source});
        ed.Duplication.CopyAction.Execute();
        f.viewport().MouseMove({}, pointerAt(0).X, pointerAt(0).Y);
        ed.Duplication.PasteAction.Execute();
        ASSERT_EQ(selection().size(), 1u);
        const auto* copy = dynamic_cast<TQzControl3D*>(selection()[0]);
        ASSERT_NE(copy, source);
        std::vector<Seen> steps{seen("the paste", kind, *copy)};
        int step = 0;
        for (const Command& c : viewCommands()) {
            const TMatrix3D before = camera();
            c.give();
            EXPECT_FALSE(camera() == before) << c.name << " left the view as it was";
            steps.push_back(seen(c.name, kind, *copy));
            const TPointF to = pointerAt(++step);
            f.viewport().MouseMove({}, to.X, to.Y);
            steps.push_back(seen("a move after " + c.name, kind, *copy));
        }
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, ed.Views.LastMouse().X, ed.Views.LastMouse().Y);
        expectReleased();
        steps.push_back(seen("the drop", kind, *copy));
        expectUnderThePointer(steps, kind, *copy, true);
    }
}

// An Alt-drag's copy, and an object dragged with Shift, go through the same view commands with the button
// held: each switch to another view or zoom, in any view, brings what is dragged under the still pointer
// as a move there would, the moves after it keep it there, and a release right after a command drops it
// where the command put it. It stayed where the last move had drawn it, off the pointer, until the next
// move, and a release with no move in between dropped it there. A plain drag (no key held) moves nothing,
// nor do the view commands during it.
TEST_F(UnderThePointer, ADraggedCopyOrObjectStaysUnderItThroughTheViewCommands) {
    TShiftState shift;
    shift.Shift = true;
    for (const TShiftState keys : {alt(), shift, TShiftState{}}) {
        TShiftState held = keys;
        held.Left = true;
        for (const Kind& k : kinds()) {
            SCOPED_TRACE(std::string(k.name) + (keys.Alt     ? ", Alt-dragged"
                                                : keys.Shift ? ", dragged with Shift"
                                                             : ", dragged with no key"));
            ed.Views.TopViewAction.Execute();
            TQzControl3D* source = k.make();
            const TObjectKind& kind = *ed.Kinds.KindOf(source);
            const TPoint3D placed = source->Position();
            selectOnly({source});
            // The view turned by the F3s before shows the source wherever: it is framed, and pressed well
            // inside the view.
            ed.Views.ZoomToObjectBClick();
            ed.Views.ZoomSpinBox.SetValue(-40);
            const TPoint3D drawnAtPress = kind.DrawnObject(*source)->AbsolutePosition();
            const TPointF at = screenOf(kind.Bounds(*source).Center());
            f.viewport().MouseMove({}, at.X, at.Y);
            f.viewport().MouseDown(TMouseButton::mbLeft, keys, at.X, at.Y);
            f.viewport().MouseMove(held, at.X + 20, at.Y + 10);
            ASSERT_EQ(selection().size(), 1u);
            auto* dragged = dynamic_cast<TQzControl3D*>(selection()[0]);
            ASSERT_EQ(dragged != source, keys.Alt);
            const TPoint3D drawnFirst = kind.DrawnObject(*dragged)->AbsolutePosition();
            const bool moves = keys.Alt || keys.Shift;
            ASSERT_EQ(drawnFirst.Distance(drawnAtPress) > 0.01f, moves);
            std::vector<Seen> steps;
            const std::vector<Command> commands = viewCommands();
            for (size_t i = 0; i < commands.size(); ++i) {
                const Command& c = commands[i];
                c.give();
                steps.push_back(seen(c.name, kind, *dragged));
                if (i + 1 == commands.size()) {
                    break; // released right after the command
                }
                const TPointF to = pointerAt(static_cast<int>(i) + 1);
                f.viewport().MouseMove(held, to.X, to.Y);
                steps.push_back(seen("a move after " + c.name, kind, *dragged));
            }
            f.viewport().MouseUp(TMouseButton::mbLeft, {}, ed.Views.LastMouse().X, ed.Views.LastMouse().Y);
            expectReleased();
            steps.push_back(seen("the drop", kind, *dragged));
            if (moves) {
                expectUnderThePointer(steps, kind, *dragged, false);
            } else {
                for (const Seen& s : steps) {
                    EXPECT_LT(s.drawn.Distance(drawnFirst), 1e-4f) << s.after;
                }
                EXPECT_LT(dragged->Position().Distance(placed), 1e-4f);
            }
            // Nothing is left where the next source is pressed.
            selectOnly(dragged == source ? std::vector<TObject*>{source}
                                         : std::vector<TObject*>{source, dragged});
            ed.Removal.RemoveSelectedObjects();
        }
    }
}

// While its button is held the view keeps the mouse, and moves come also from out of it: there an
// Alt-drag's copy and a Shift-dragged cabinet stay where the view last drew them, through a zoom or a view
// switch too, and a release out there puts them down at that place.
TEST_F(Copies, MovesOutOfTheViewLeaveADragWhereTheViewLastDrewIt) {
    TCabinet* cab = cabinet({0, -1, 0});
    TShiftState shift;
    shift.Shift = true;
    const float w = f.viewport().ViewWidth();
    const float h = f.viewport().ViewHeight();
    for (TShiftState keys : {alt(), shift}) {
        SCOPED_TRACE(keys.Alt ? "Alt" : "Shift");
        selectOnly({cab});
        const int cabinets = project.NCabinets();
        press(cab->GraphicalObject->LocalToAbsolute3D({0, 0, 0}), keys);
        keys.Left = true;
        move(cab->Position() + TPoint3D(2, 0, 1), keys);
        ASSERT_EQ(project.NCabinets(), cabinets + (keys.Alt ? 1 : 0));
        TCabinet* dragged = keys.Alt ? project.Cabinets().back().get() : cab;
        const TPoint3D drawn = dragged->GraphicalObject->Position();
        ASSERT_GT(drawn.Distance(TPoint3D(0, -1, 0)), 1.0f);
        for (const TPointF out : {TPointF{-40, h / 2}, TPointF{w + 40, h / 2}, TPointF{w / 2, -40}}) {
            f.viewport().MouseMove(keys, out.X, out.Y);
            EXPECT_LT(dragged->GraphicalObject->Position().Distance(drawn), 0.001f) << out.X << ", " << out.Y;
        }
        // Nor does a zoom or a view switch bring them to a pointer out there.
        ed.Views.ZoomItemIn.Execute();
        ed.Views.SideViewAction.Execute();
        EXPECT_LT(dragged->GraphicalObject->Position().Distance(drawn), 0.001f) << "a view command";
        f.viewport().MouseUp(TMouseButton::mbLeft, {}, w / 2, -40);
        expectReleased();
        EXPECT_LT(dragged->Position().Distance(drawn), 0.001f);
    }
}

} // namespace
} // namespace vendrel
