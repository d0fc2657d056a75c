// A kind the editor does not know, placed by mouse through the one insertion tool: the test registers
// it and its placer and nothing else, and the tool previews it under the mouse, places one on each left
// press and ends it on every path that ends the built-in kinds' insertions.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/kinds/mic_kind.h"
#include "objects_fixture.h"
#include "platform/core/mesh.h"

namespace vendrel {
namespace {

using testing::ObjectsFixture;

// A placed object of a class of its own.
class TTestPeg : public TQzControl3D {};

class TTestPegKind;

// Shows a cube where a press would place a peg; a press places one there.
class TTestPegPlacer : public TPlacer {
public:
    TTestPegPlacer(const TKindServices& Services, TTestPegKind& Kind) : svc_(Services), kind_(Kind) {}

    void Armed() override;
    void Preview(const TPlacingRay& Ray) override;
    void Place(const TPlacingRay& Ray) override;
    void Ended() override {
        ++ends;
        if (preview != nullptr) {
            preview->SetVisible(false);
        }
    }

    TModel3D* preview = nullptr; // hangs in the viewport, which owns it
    int ends = 0;

private:
    TKindServices svc_;
    TTestPegKind& kind_;
};

class TTestPegKind : public TKindOf<TTestPeg> {
public:
    explicit TTestPegKind(TEditor& Editor) : TKindOf<TTestPeg>(Editor.KindServices(), "TTestPeg", " Pegs") {
        Placement.ShownOnSelection = false;
    }

    // A peg at P: a holder carrying the position, a 1 m cube that takes the mouse.
    TTestPeg& Add(const TPoint3D& P) {
        pegs.push_back(std::make_unique<TTestPeg>());
        TTestPeg& peg = *pegs.back();
        peg.SetPosition(P);
        TViewport3D& viewport = *svc_.Scene.Viewport3D1;
        auto* holder = new TDummy(&viewport);
        holder->SetParent(&viewport);
        holder->SetPosition(P);
        TModel3D& cube = NewCube(*holder);
        cube.HitTest = true;
        cube.TagObject = &peg;
        peg.GraphicalObject = holder;
        svc_.ObjectMouse.Bind(cube, *this);
        return peg;
    }
    static TModel3D& NewCube(TControl3D& Parent) {
        auto* cube = new TModel3D(&Parent);
        cube->SetParent(&Parent);
        cube->AddMesh(UnitCubeMesh());
        cube->SetWrapMode(TMeshWrapMode::wmStretch);
        return *cube;
    }

    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override {
        for (const auto& p : pegs) {
            Visit(*p);
        }
    }
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override {
        const auto* c = dynamic_cast<const TComponent*>(Drawn);
        return c != nullptr ? Cast(c->TagObject) : nullptr;
    }

    // Its placer, supplied through its kind.
    TTestPegPlacer Placing{svc_, *this};
    TPlacer* Placer() override { return &Placing; }

    std::vector<std::unique_ptr<TTestPeg>> pegs;
};

void TTestPegPlacer::Armed() {
    if (preview == nullptr) {
        preview = &TTestPegKind::NewCube(*svc_.Scene.Viewport3D1);
        preview->HitTest = false;
    }
    preview->SetVisible(false);
}

void TTestPegPlacer::Preview(const TPlacingRay& Ray) {
    if (const std::optional<TPoint3D> at = svc_.Adding.PointUnderMouse(Ray)) {
        preview->SetPosition(*at);
        preview->SetVisible(true);
    }
}

void TTestPegPlacer::Place(const TPlacingRay& Ray) {
    if (const std::optional<TPoint3D> at = svc_.Adding.PointUnderMouse(Ray)) {
        svc_.Adding.SelectAlone(&kind_.Add(*at));
    }
}

// The editor with the peg kind registered (its one line of registration), the top view framed on the
// origin, points taken on the floor plane.
struct PegFixture : ObjectsFixture {
    PegFixture() {
        kind = &static_cast<TTestPegKind&>(editor->Kinds.Register(std::make_unique<TTestPegKind>(*editor)));
        topView();
        editor->Moving.SetMagnetic(false);
    }
    TTestPegPlacer& placer() const { return kind->Placing; }
    TTestPegKind* kind = nullptr;
};

void expectNear(const TPoint3D& a, const TPoint3D& b) {
    EXPECT_NEAR(a.X, b.X, 1e-3);
    EXPECT_NEAR(a.Y, b.Y, 1e-3);
    EXPECT_NEAR(a.Z, b.Z, 1e-3);
}

TEST(InsertionTool, ARegisteredKindIsPreviewedUnderTheMousePlacedOnEachPressAndEndedByEsc) {
    PegFixture f;
    TAddObjects& tool = f.editor->Adding;
    tool.Arm(*f.kind);
    ASSERT_TRUE(tool.IsPlacing<TTestPegKind>());
    EXPECT_TRUE(f.scene().InputTop->HitTest); // the plane of the view takes the mouse
    EXPECT_EQ(f.editor->Cursor.Cursor(), 2);

    // The preview follows the mouse over the floor.
    for (const TPoint3D& at : {TPoint3D(2, 0, 3), TPoint3D(-4, 0, 1)}) {
        f.moveTo(at);
        ASSERT_TRUE(f.placer().preview->Visible());
        expectNear(f.placer().preview->Position(), at);
    }

    // Each press places one where the mouse is, selected alone; the insertion stays armed.
    f.click({-4, 0, 1});
    f.click({5, 0, -2});
    ASSERT_EQ(f.kind->pegs.size(), 2u);
    expectNear(f.kind->pegs[0]->Position(), {-4, 0, 1});
    expectNear(f.kind->pegs[1]->GraphicalObject->Position(), {5, 0, -2});
    EXPECT_EQ(f.selection(), std::vector<TObject*>{f.kind->pegs[1].get()});
    EXPECT_EQ(f.editor->PanelSwitching.StatusLabel.Text(), "1 Objects Selected, 1 Pegs");
    EXPECT_TRUE(tool.IsPlacing<TTestPegKind>());

    // Esc ends it: the preview goes, and later moves and presses place nothing.
    EXPECT_TRUE(f.editor->Keys.MainFormKeyDown(27, 0, {}, false));
    EXPECT_FALSE(tool.IsInsertigInViewPort3D());
    EXPECT_EQ(f.placer().ends, 1);
    EXPECT_FALSE(f.placer().preview->Visible());
    EXPECT_FALSE(f.scene().InputTop->HitTest);
    f.moveTo({0, 0, 6});
    f.click({0, 0, 6});
    EXPECT_FALSE(f.placer().preview->Visible());
    EXPECT_EQ(f.kind->pegs.size(), 2u);
}

// A switch to another view or a zoom moves the scene under a still pointer: the preview follows the
// pointer to the point now under it, in every view, and a press there places what it shows. The
// preview stayed where the last move had put it, away from the pointer and from what a press placed.
TEST(InsertionTool, ThePreviewStaysUnderThePointerThroughTheViewCommands) {
    PegFixture f;
    TViewsCameras& v = f.editor->Views;
    const struct {
        const char* name;
        std::function<void()> give;
    } commands[] = {
        {"F2", [&] { v.SideViewAction.Execute(); }},
        {"I", [&] { v.ZoomItemIn.Execute(); }},
        {"F4", [&] { v.FrontViewAction.Execute(); }},
        {"O", [&] { v.ZoomItemOut.Execute(); }},
        {"F1", [&] { v.ThreeDviewAction.Execute(); }},
        {"the wheel", [&] { v.ViewportMouseWheel(nullptr, {}, -120); }},
        {"the zoom box", [&] { v.ZoomSpinBox.SetValue(v.ZoomSpinBox.Value() - 10); }},
        {"F3", [&] { v.TopViewAction.Execute(); }},
    };
    const auto offPointer = [&](const TPoint3D& p) {
        TVector3D pos;
        TVector3D dir;
        f.viewport().Pick(v.LastMouse().X, v.LastMouse().Y, pos, dir);
        return (p - pos.ToPoint3D()).CrossProduct(dir.ToPoint3D().Normalize()).Length();
    };
    f.editor->Adding.Arm(*f.kind);
    f.moveTo({2, 0, 3});
    for (const auto& c : commands) {
        const TPoint3D before = f.placer().preview->Position();
        c.give();
        ASSERT_TRUE(f.placer().preview->Visible()) << c.name;
        EXPECT_GT(f.placer().preview->Position().Distance(before), 0.01f) << c.name;
        EXPECT_LT(offPointer(f.placer().preview->Position()), 1e-3f) << c.name;
    }
    const TPoint3D shown = f.placer().preview->Position();
    TShiftState left;
    left.Left = true;
    f.viewport().MouseDown(TMouseButton::mbLeft, left, v.LastMouse().X, v.LastMouse().Y);
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, v.LastMouse().X, v.LastMouse().Y);
    ASSERT_EQ(f.kind->pegs.size(), 1u);
    expectNear(f.kind->pegs[0]->Position(), shown);
}

// Every path that ends the built-in insertions ends the peg's too, through the one cancel.
TEST(InsertionTool, EveryCancelPathEndsTheRegisteredKindsPlacer) {
    struct Case {
        const char* path;
        std::function<void(PegFixture&)> cancel;
    };
    const Case cases[] = {
        {"Esc", [](PegFixture& f) { f.editor->Keys.MainFormKeyDown(27, 0, {}, false); }},
        {"a right press in the view",
         [](PegFixture& f) {
             f.click({1, 0, 1}, {}, TMouseButton::mbRight);
         }},
        {"the default mouse tool", [](PegFixture& f) { f.views().DefaultMouseActionExecute(); }},
        {"the ruler", [](PegFixture& f) { f.editor->Ruler.RulerBClick(); }},
        {"another kind's insertion",
         [](PegFixture& f) { f.editor->Kinds.Get<TMicKind>()->AddMeasurePointAction.Execute(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PegFixture f;
        f.editor->Adding.Arm(*f.kind);
        f.moveTo({2, 0, 3});
        ASSERT_TRUE(f.placer().preview->Visible());
        c.cancel(f);
        EXPECT_FALSE(f.editor->Adding.IsPlacing<TTestPegKind>());
        EXPECT_EQ(f.placer().ends, 1);
        EXPECT_FALSE(f.placer().preview->Visible());
        f.editor->Adding.EndInsertionInViewPort3D();
        f.views().DefaultMouseActionExecute();
        f.click({2, 0, 3});
        EXPECT_TRUE(f.kind->pegs.empty());
    }
}

} // namespace
} // namespace vendrel
