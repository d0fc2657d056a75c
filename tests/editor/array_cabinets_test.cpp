// The cabinets of line arrays, clusters and steered columns in the view: the lines they draw and the
// snapping onto them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../acoustics/column_fixture.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "documents_fixture.h"
#include "editor/editor.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/layers.h"
#include "editor/objects/moving.h"
#include "editor/views/array_drawing.h"
#include "platform/core/context3d.h"

namespace vendrel {
namespace {

using testing::DocumentsFixture;

constexpr TAlphaColor kThrowWhite = 0xFFFFFFFF;

struct ArrayCabinets : DocumentsFixture {
    TEditor& ed() { return *f.editor; }
    TCabModel* wa8() const { return library->GetCabModelByName("WA8", "", "", false); }

    // A flown array of a frame and three WA8 at At, tilted down by 15 degrees.
    TCabArray* array(const TPoint3D& At) {
        f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
        TCabArray* a = f.project->CabArrays().back().get();
        a->SetNumberID(f.project->NCabArrays());
        a->AddFrame(library->GetFrameModelByName("WA-Frame", false));
        for (int i = 0; i < 3; ++i) {
            a->AddCabinet(wa8(), true);
        }
        a->SetPositionsInsideArray();
        a->SetPosition(At);
        a->SetTilt(-15);
        ed().Kinds.Get<TLineArrayKind>()->InsertNewArray(a, ed().Layers.SelectedLayer, true);
        return a;
    }
    // A cluster of two WA8 side by side at At.
    TCluster* cluster(const TPoint3D& At) {
        f.project->AddCluster(
            std::make_unique<TCluster>(&f.medium, f.project.get(), wa8(), TCabPlacement::qzaVertical));
        TCluster* c = f.project->Clusters().back().get();
        c->SetNumberID(f.project->NClusters());
        c->SetQuantityH(2);
        c->SetPosition(At);
        ed().Kinds.Get<TClusterKind>()->InsertNewCluster(c, ed().Layers.SelectedLayer, true);
        return c;
    }
    // A steered column of two cabinets at At: both in its one beam.
    TBeamContainer* column(const TPoint3D& At) {
        columnModel = testing::ColumnModel(f.medium, *f.project, 8, 0.1);
        f.project->AddBeamSteering(std::make_unique<TBeamContainer>(
            &f.medium, f.project.get(), columnModel.get(), TCabPlacement::qzaVertical));
        TBeamContainer* c = f.project->Beams().back().get();
        c->SetNumberID(f.project->NBeamSteerings());
        c->SetQuantityV(2);
        c->AddSingleBeam();
        c->SetPosition(At);
        ed().Kinds.Get<TBeamSteeringKind>()->InsertNewBeamSteeringInterface(c, ed().Layers.SelectedLayer,
                                                                            true);
        return c;
    }
    // The model drawing Element inside Obj's container.
    static TArrayElementModel3D* modelOf(const TQzControl3D& Obj, const TControl3D& Element) {
        for (int i = 0; i < Obj.GraphicalObject->ChildrenCount(); ++i) {
            auto* m = dynamic_cast<TArrayElementModel3D*>(Obj.GraphicalObject->Children(i));
            if (m != nullptr && &m->Element() == &Element) {
                return m;
            }
        }
        return nullptr;
    }
    // What a drawn model draws, told apart by colour.
    struct TDrawnLines {
        std::vector<TDrawCommand> throws; // white lines
        int coverage = 0;                 // light blue and light green lines
        int boxes = 0;
    };
    TDrawnLines drawnBy(TQzControl3D& Obj, const TControl3D& Element) {
        TContext3D c;
        ed().Kinds.KindOf(&Obj)->Render(modelOf(Obj, Element), c);
        TDrawnLines d;
        for (const TDrawCommand& cmd : c.Commands()) {
            if (cmd.Kind == TDrawKind::dkWireCube) {
                ++d.boxes;
            } else if (cmd.Kind == TDrawKind::dkLine && cmd.Color == kThrowWhite) {
                d.throws.push_back(cmd);
            } else if (cmd.Kind == TDrawKind::dkLine &&
                       (cmd.Color == 0xFF55AAFF || cmd.Color == 0xFF55FF55)) {
                ++d.coverage;
            }
        }
        return d;
    }
    static void expectNearPoint(const TPoint3D& a, const TPoint3D& b, float tolerance) {
        EXPECT_NEAR(a.X, b.X, tolerance);
        EXPECT_NEAR(a.Y, b.Y, tolerance);
        EXPECT_NEAR(a.Z, b.Z, tolerance);
    }
    // Where a cabinet stands: the middle of its source pivot.
    static TPoint3D middleOf(const TCabinet& c) { return c.DummySource()->LocalToAbsolute3D({0, 0, 0}); }

    std::unique_ptr<TCabModel> columnModel;
};

// Every cabinet of a line array, a cluster and a steered column draws its lines as a loose cabinet
// does, where the cabinet stands: the white throw line from its acoustic centre to where its axis
// meets the floor (none in a steered beam, none while its object is dragged) and four coverage lines
// (the horizontal pair only in a beam). A rigging frame draws none; selected, every element adds its box.
TEST_F(ArrayCabinets, ArrayClusterAndColumnCabinetsDrawTheirThrowAndCoverageLines) {
    ASSERT_NE(ed().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Floor",
                                                              .Position = {0, 0, -10},
                                                              .Width = 60,
                                                              .Depth = 40,
                                                              .Height = 0.125f,
                                                              .Type = TSurfaceType::qzaRectangle,
                                                              .Layer = ed().Layers.GlobalLayer}),
              nullptr);
    TCabArray* a = array({0, -8, 0});
    TCluster* c = cluster({4, -3, 4});
    TBeamContainer* b = column({8, -3, -4});
    f.project->RecalcHitPoints();
    TGridAxes& grid = ed().Grid;

    struct Case {
        const char* what;
        TQzControl3D* obj;
        std::vector<TCabinet*> cabinets;
        size_t throws;
        int coverage;
    };
    const Case cases[] = {
        {"array", a, a->CabinetList(), 1, 4},
        {"cluster", c, c->CabinetList(), 1, 4},
        {"column", b, b->CabinetList(), 0, 2},
    };
    int onTheFloor = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_FALSE(k.cabinets.empty());
        for (TCabinet* cab : k.cabinets) {
            grid.ShowThrowItem.SetChecked(true);
            grid.ShowCoverageItem.SetChecked(false);
            const TDrawnLines lines = drawnBy(*k.obj, *cab);
            ASSERT_EQ(lines.throws.size(), k.throws);
            EXPECT_EQ(lines.coverage, 0);
            EXPECT_EQ(lines.boxes, 0);
            for (const TDrawCommand& t : lines.throws) {
                const TCabModel& m = *cab->Model();
                const TPoint3D centre(static_cast<float>(m.AcousticCenterXm()),
                                      static_cast<float>(-m.AcousticCenterYm()),
                                      static_cast<float>(m.AcousticCenterZm()));
                // Drawn in the scene where the cabinet's own aiming starts and ends.
                expectNearPoint(t.P1 * t.Matrix, cab->LocalToAbsolute3D(centre), 1e-3f);
                if (cab->HitPointZoneThrow() != nullptr) {
                    ++onTheFloor;
                    expectNearPoint(t.P2 * t.Matrix, cab->HitPointAbsThrow().ToPoint3D(), 1e-3f);
                } else {
                    expectNearPoint(t.P2 * t.Matrix, cab->LocalToAbsolute3D(t.P2), 1e-2f);
                }
            }
            grid.ShowThrowItem.SetChecked(false);
            grid.ShowCoverageItem.SetChecked(true);
            EXPECT_TRUE(drawnBy(*k.obj, *cab).throws.empty());
            EXPECT_EQ(drawnBy(*k.obj, *cab).coverage, k.coverage);
        }
        // Dragged with its object, a cabinet's hit point is that of where it stood: no throw line.
        grid.ShowThrowItem.SetChecked(true);
        ed().Kinds.KindOf(k.obj)->SetMoving(*k.obj, true);
        EXPECT_TRUE(drawnBy(*k.obj, *k.cabinets[0]).throws.empty());
        ed().Kinds.KindOf(k.obj)->SetMoving(*k.obj, false);
        ed().Kinds.KindOf(k.obj)->SetSelected(*k.obj, true);
        EXPECT_EQ(drawnBy(*k.obj, *k.cabinets[0]).boxes, 1);
        EXPECT_EQ(drawnBy(*k.obj, *k.cabinets[0]).throws.size(), k.throws);
    }
    EXPECT_GT(onTheFloor, 0);
    const TDrawnLines frame = drawnBy(*a, *a->ArrayList()[1]);
    EXPECT_TRUE(frame.throws.empty());
    EXPECT_EQ(frame.coverage, 0);
    EXPECT_EQ(frame.boxes, 1);
}

// Magnetic snapping takes the cabinets of the line arrays and clusters not selected, and never a
// steered column's, a selected object's or a hidden one's.
TEST_F(ArrayCabinets, SnappingFindsTheCabinetsOfArraysAndClustersNotSelected) {
    TCabArray* a = array({0, -8, 0});
    TCluster* c = cluster({6, -3, 6});
    TBeamContainer* b = column({12, -3, -6});
    ed().Moving.SetMagnetic(true);
    struct Case {
        const char* what;
        TQzControl3D* obj;
        TCabinet* cabinet;
        bool snaps;
    };
    const Case cases[] = {
        {"array", a, a->CabinetList()[0], true},
        {"cluster", c, c->CabinetList()[1], true},
        {"column", b, b->CabinetList()[0], false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Straight down onto the cabinet from 20 m above it.
        const TPoint3D middle = middleOf(*k.cabinet);
        const TPoint3D from(middle.X, middle.Y - 20, middle.Z);
        const TPoint3D down(0, 1, 0);
        TMagneticHit hit;
        ASSERT_EQ(ed().Moving.MagneticSnap(from, down, hit), k.snaps);
        if (!k.snaps) {
            continue;
        }
        EXPECT_EQ(hit.Object, modelOf(*k.obj, *k.cabinet));
        EXPECT_NEAR(hit.Point.X, middle.X, 1e-3);
        EXPECT_NEAR(hit.Point.Z, middle.Z, 1e-3);
        EXPECT_LT(hit.Point.Y, middle.Y);
        EXPECT_GT(hit.Point.Y, middle.Y - 1);

        TObjectKind& kind = *ed().Kinds.KindOf(k.obj);
        kind.SetSelected(*k.obj, true);
        EXPECT_FALSE(ed().Moving.MagneticSnap(from, down, hit));
        kind.SetSelected(*k.obj, false);
        k.obj->GraphicalObject->SetVisible(false);
        EXPECT_FALSE(ed().Moving.MagneticSnap(from, down, hit));
        k.obj->GraphicalObject->SetVisible(true);
    }
}

} // namespace
} // namespace vendrel
