#include "editor/mechanics/rigging_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/line_array.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "documents_fixture.h"
#include "editor/editor.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/objects/layers.h"
#include "editor/views/array_drawing.h"
#include "platform/core/context3d.h"

namespace vendrel {
namespace {

using testing::DocumentsFixture;

struct RiggingMarksFixture : DocumentsFixture {
    TLineArrayKind& kind() { return *f.editor->Kinds.Get<TLineArrayKind>(); }
    // Three WA8 under Frame, 8 m up, turned and tilted, flown as Origin says, entered into the editor.
    TCabArray* array(const char* Frame, TOriginType Origin, double Tilt,
                     TArrayMounting Mounting = TArrayMounting::qzaFlown) {
        f.project->AddArray(std::make_unique<TCabArray>(&f.medium, f.project.get()));
        TCabArray* a = f.project->CabArrays().back().get();
        a->SetNumberID(f.project->NCabArrays());
        a->SetMountingType(Mounting);
        a->AddFrame(library->GetFrameModelByName(Frame, false));
        for (int i = 0; i < 3; ++i) {
            a->AddCabinet(library->GetCabModelByName("WA8", "", "", false), true);
        }
        a->SetPositionsInsideArray();
        a->SetPosition({1.0f, -8.0f, 2.0f});
        a->SetRotationAngle({0.0f, 30.0f, 0.0f});
        a->SetOriginType(Origin);
        a->SetNMotors(Origin == TOriginType::qzaFlyTwoPoints ? 2 : 1);
        a->SetTilt(Tilt);
        a->RecalcMechanics();
        kind().InsertNewArray(a, f.editor->Layers.SelectedLayer, true);
        return a;
    }
    // What the array's drawing of its rigging frame adds to a frame.
    std::vector<TDrawCommand> drawn(TCabArray& a) {
        TContext3D c;
        for (int i = 0; i < a.GraphicalObject->ChildrenCount(); ++i) {
            auto* m = dynamic_cast<TArrayElementModel3D*>(a.GraphicalObject->Children(i));
            if (m != nullptr && &m->Element() == a.ArrayList()[1]) {
                kind().Render(m, c);
            }
        }
        return c.Commands();
    }
    // A frame's pick point (from 1) in the scene.
    static TPoint3D pickPoint(const TCabArray& a, int Number) {
        const auto* frame = dynamic_cast<const TRiggingFrame*>(a.ArrayList()[1]);
        const TPoint3D q = frame->Model()->PickPoints()[static_cast<size_t>(Number - 1)];
        return frame->LocalToAbsolute3D({q.X, -q.Y, q.Z});
    }
    static void expectNear(const TPoint3D& got, const TPoint3D& want, const std::string& what) {
        EXPECT_NEAR(got.X, want.X, 1e-4) << what;
        EXPECT_NEAR(got.Y, want.Y, 1e-4) << what;
        EXPECT_NEAR(got.Z, want.Z, 1e-4) << what;
    }
};

// Flown from two points, a selected array shows its first and last pick points with a line from each
// 2 m straight up in the scene, however the frame tilts and the array turns; flown from one, the
// flying point with its line straight up. Layer colour for the lines, white cubes of the rotation
// point's size, all at 0.8. An array not selected shows nothing.
TEST_F(RiggingMarksFixture, APickPointsLinesGoStraightUpFromWhereTheArrayHangs) {
    const TAlphaColor layer = f.editor->Layers.SelectedLayer->Color;
    struct Case {
        TOriginType origin;
        double tilt;
    };
    for (const Case c : {Case{TOriginType::qzaFlyTwoPoints, 0.0}, Case{TOriginType::qzaFlyTwoPoints, 5.0},
                         Case{TOriginType::qzaFlyOnePoint, 0.0}, Case{TOriginType::qzaFlyOnePoint, -4.0}}) {
        const bool two = c.origin == TOriginType::qzaFlyTwoPoints;
        const std::string name =
            std::string(two ? "two points" : "one point") + ", tilt " + std::to_string(c.tilt);
        TCabArray* a = array("WA-Frame", c.origin, c.tilt);
        EXPECT_TRUE(drawn(*a).empty()) << name;
        // The tilt turns the frame: the line must be turned back to stand up.
        EXPECT_NEAR(std::abs(dynamic_cast<TRiggingFrame*>(a->ArrayList()[1])->AbsoluteRotationZ()),
                    std::abs(c.tilt), 1e-3)
            << name;
        a->SetIsObjectSelected(true);
        const std::vector<TDrawCommand> commands = drawn(*a);
        const int fly = a->MechanicalData().FlyingPoint;
        ASSERT_GE(fly, 1) << name;
        const std::vector<int> points = two ? std::vector<int>{1, 6} : std::vector<int>{fly};
        std::vector<const TDrawCommand*> lines, cubes;
        for (const TDrawCommand& d : commands) {
            if (d.Kind == TDrawKind::dkLine) {
                lines.push_back(&d);
            } else if (d.Kind == TDrawKind::dkSolidCube) {
                cubes.push_back(&d);
            } else {
                EXPECT_EQ(d.Kind, TDrawKind::dkWireCube) << name; // the selection box
            }
        }
        ASSERT_EQ(lines.size(), points.size()) << name;
        ASSERT_EQ(cubes.size(), points.size()) << name;
        for (size_t i = 0; i < points.size(); ++i) {
            const TPoint3D at = pickPoint(*a, points[i]);
            expectNear(lines[i]->P1 * lines[i]->Matrix, at, name + " line from");
            expectNear(lines[i]->P2 * lines[i]->Matrix, at + TPoint3D(0, -2, 0), name + " line to");
            expectNear(cubes[i]->P1 * cubes[i]->Matrix, at, name + " cube");
            EXPECT_EQ(lines[i]->Color, layer);
            EXPECT_FLOAT_EQ(lines[i]->Opacity, 0.8f);
            EXPECT_EQ(cubes[i]->Color, TAlphaColors::White);
            EXPECT_FLOAT_EQ(cubes[i]->Opacity, 0.8f);
            expectNear(cubes[i]->P2, f.editor->ObjectMouse.RotationPointSize, name + " cube size");
        }
        kind().RemoveArray(a);
    }
}

// The marks' edges: a frame without pick points shows the cube at its rotation centre only; a
// stack flies from nothing; the mechanical view
// draws its own pick points.
TEST_F(RiggingMarksFixture, WithoutAHangTheMarksSayNoMore) {
    TCabArray* bare = array("WA-Stack", TOriginType::qzaFlyTwoPoints, 0.0);
    TRiggingMarks m = RiggingMarks(*bare);
    EXPECT_TRUE(m.Lines.empty());
    ASSERT_EQ(m.Cubes.size(), 1u);
    const TPoint3D rc = bare->ArrayList()[1]->RotationCenter();
    expectNear(m.Cubes[0], {rc.X, rc.Y, 0}, "rotation centre");

    TCabArray* stack = array("WA-Frame", TOriginType::qzaFlyTwoPoints, 0.0, TArrayMounting::qzaStacked);
    m = RiggingMarks(*stack);
    EXPECT_TRUE(m.Lines.empty() && m.Cubes.empty());

    TCabArray* two = array("WA-Frame", TOriginType::qzaFlyTwoPoints, 0.0);
    two->SetIsObjectSelected(true);
    f.editor->State.MechanicalView = true;
    EXPECT_TRUE(drawn(*two).empty());
    f.editor->State.MechanicalView = false;
    EXPECT_FALSE(drawn(*two).empty());
}

} // namespace
} // namespace vendrel
