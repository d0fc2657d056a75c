#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cluster_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../acoustics/column_fixture.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cluster.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/views/array_drawing.h"
#include "objects_fixture.h"
#include "platform/core/context3d.h"

namespace vendrel {
namespace {

using testing::ObjectsFixture;

TClusterKind& clusters(ObjectsFixture& f) {
    return *f.editor->Kinds.Get<TClusterKind>();
}

// "Add Cabinet Cluster" and the model chosen in the menu.
TCluster* newCluster(ObjectsFixture& f, int32_t model = 0) {
    clusters(f).NewClusterAction.Execute();
    f.editor->Adding.ModelMenuItemClick(model);
    return f.project->Clusters().back().get();
}

TCabinet* addCabinet(ObjectsFixture& f, const TPoint3D& at) {
    return f.editor->Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "Box", .Position = at, .Layer = f.editor->Layers.SelectedLayer});
}

void expectClusterNear(const TPoint3D& a, const TPoint3D& b, float tolerance) {
    EXPECT_NEAR(a.X, b.X, tolerance);
    EXPECT_NEAR(a.Y, b.Y, tolerance);
    EXPECT_NEAR(a.Z, b.Z, tolerance);
}

// A new cluster has two cabinets of the chosen model, stands beside the last selected object (else
// beside the cluster before it), is selected alone, in edition and on the active tab "Cluster n"; each
// cabinet is drawn where the cluster places it.
TEST(Clusters, ANewClusterStandsBesideTheSelectionAndIsSelectedAloneInEdition) {
    ObjectsFixture f;
    TCabinet* loose = addCabinet(f, {2, -1, 3});
    f.editor->Selection.Select(loose);
    const TPoint3D centre = loose->RotationCenter();

    TCluster* one = newCluster(f);
    ASSERT_EQ(f.project->NClusters(), 1);
    EXPECT_EQ(one->NCabinets(), 2);
    EXPECT_EQ(one->Model()->ModelName(), "Box");
    expectClusterNear(one->Position(), {2 + centre.X + 1, -1, 3}, 1e-6f);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{one});
    EXPECT_FALSE(loose->IsObjectSelected());
    EXPECT_EQ(clusters(f).ClusterInEdition(), one);
    TUITabs& tabs = f.editor->PanelSwitching.LineArrayTabControl;
    ASSERT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs.Items(0).Text, "Cluster 1");
    EXPECT_EQ(tabs.TabIndex(), 0);
    EXPECT_EQ(f.editor->Adding.PopupModelsTarget, nullptr);
    for (TCabinet* cab : one->CabinetList()) {
        EXPECT_TRUE(cab->Active());
    }

    // Each drawn cabinet stands where its cabinet stands in the scene (the group's turn included).
    one->SetRotationAngle({0, 30, 0});
    clusters(f).Place(*one);
    TControl3D* container = one->GraphicalObject;
    ASSERT_EQ(container->ChildrenCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* drawn = dynamic_cast<TArrayElementModel3D*>(container->Children(i));
        ASSERT_NE(drawn, nullptr);
        const TPoint3D origin = TPoint3D(0, 0, 0) * drawn->DrawMatrix();
        expectClusterNear(origin, drawn->Followed().AbsolutePosition(), 1e-5f);
    }

    f.editor->Selection.UnSelectAllObjects();
    one->SetPosition({4, -2, 1});
    TCluster* two = newCluster(f);
    expectClusterNear(two->Position(), {4 + one->RotationCenter().X + 1, -2, 1}, 1e-6f);
    EXPECT_EQ(tabs.Items(1).Text, "Cluster 2");
    EXPECT_EQ(tabs.TabIndex(), 1);

    // Its removal takes its tab; the others are renumbered.
    clusters(f).RemoveCluster(one);
    ASSERT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs.Items(0).Text, "Cluster 1");
    EXPECT_EQ(two->Tag, 0);
}

// Choosing the model again changes every cabinet (no preset, no horn rotation, the library sizes) and
// draws them again; counts and placement stay.
TEST(Clusters, AModelChosenAgainChangesEveryCabinetAndKeepsTheGrid) {
    ObjectsFixture f;
    TCluster* c = newCluster(f);
    c->SetQuantityV(2);
    clusters(f).BuildObj3D(*c);
    c->SetPosition({1, 2, 3});
    for (TCabinet* cab : c->CabinetList()) {
        cab->SetHornRotationIndex(1);
    }
    f.editor->Adding.PopupModelsFor(c);
    f.editor->Adding.ModelMenuItemClick(1);
    EXPECT_EQ(c->Model()->ModelName(), "NoMesh");
    ASSERT_EQ(c->NCabinets(), 4);
    EXPECT_EQ(c->GraphicalObject->ChildrenCount(), 4);
    for (TCabinet* cab : c->CabinetList()) {
        EXPECT_EQ(cab->Model(), c->Model());
        EXPECT_EQ(cab->HornRotationIndex(), 0);
        EXPECT_EQ(cab->InternalDSPPreset(), nullptr);
    }
    EXPECT_EQ(c->QuantityH(), 2);
    EXPECT_EQ(c->QuantityV(), 2);
    EXPECT_EQ(c->Position(), TPoint3D(1, 2, 3));
    EXPECT_EQ(f.project->NCabinets(), 0);
}

// What a group's model implies is applied by its kind when the group gets its panel, so that the
// panel and its rows only read: a cabinet whose model has no presets keeps none, and a column stacks
// its cabinets without gaps (a spacing read from a file goes).
TEST(Clusters, AGroupTakesItsModelRulesWithItsPanel) {
    ObjectsFixture f;
    TCabModel presets(&f.medium, f.project.get());
    presets.AddUserPreset();
    // A cabinet still holding the preset of a model it no longer has.
    const auto stalePreset = [&presets](TCabinet& Cabinet) {
        TCabModel* own = Cabinet.Model();
        Cabinet.SetModel(&presets);
        Cabinet.SetInternalDSPPreset(presets.DSPPresets()[0]);
        Cabinet.SetModel(own);
        ASSERT_NE(Cabinet.InternalDSPPreset(), nullptr);
    };
    TCabModel* box = f.project->ModelsDetected()->CabModel()[0].get();
    f.project->AddCluster(
        std::make_unique<TCluster>(&f.medium, f.project.get(), box, TCabPlacement::qzaVertical));
    TCluster* cluster = f.project->Clusters().back().get();
    cluster->SetNumberID(1);
    cluster->SetQuantityH(2);
    stalePreset(*cluster->CabinetList()[1]);
    clusters(f).InsertNewCluster(cluster, nullptr, true);
    EXPECT_EQ(cluster->CabinetList()[1]->InternalDSPPreset(), nullptr);

    auto model = testing::ColumnModel(f.medium, *f.project, 4, 0.1);
    f.project->AddBeamSteering(std::make_unique<TBeamContainer>(&f.medium, f.project.get(), model.get(),
                                                                TCabPlacement::qzaVertical));
    TBeamContainer* column = f.project->Beams().back().get();
    column->SetNumberID(1);
    column->SetQuantityV(2);
    column->SetLinearVSpace(0.2f);
    stalePreset(*column->CabinetList()[0]);
    f.editor->Kinds.Get<TBeamSteeringKind>()->InsertNewBeamSteeringInterface(column, nullptr, true);
    EXPECT_EQ(column->LinearVSpace(), 0.0f);
    EXPECT_EQ(column->CabinetList()[0]->InternalDSPPreset(), nullptr);
    f.editor->Kinds.Get<TBeamSteeringKind>()->RemoveBeamSteering(column);
}

// Explode: every selected cluster (a steered column is no cluster) gives loose cabinets where its
// cabinets stood and as they were turned, selected; the clusters go.
TEST(Clusters, ExplodeGivesSelectedLooseCabinetsInPlaceAndLeavesColumnsAlone) {
    ObjectsFixture f;
    TCluster* c = newCluster(f);
    c->SetQuantityV(2);
    c->SetClusterDistribution(TClusterDistribution::qzaAngular);
    c->SetPosition({3, -2, 1});
    c->SetRotationAngle({0, 25, -10});
    clusters(f).BuildObj3D(*c);
    c->CabinetList()[1]->SetActive(false);
    // Where each cabinet stands and how it is turned (degrees; a loose cabinet keeps its X turn on
    // its source pivot).
    std::vector<std::pair<TPoint3D, TPoint3D>> before;
    for (TCabinet* cab : c->CabinetList()) {
        before.emplace_back(cab->AbsolutePosition(),
                            TPoint3D(static_cast<float>(cab->AbsoluteRotationRadX() * 180 / M_PI),
                                     static_cast<float>(cab->AbsoluteRotationY()),
                                     static_cast<float>(cab->AbsoluteRotationZ())));
    }
    EXPECT_GT(std::abs(before[0].second.X), 1.0f);
    TCabModel* model = f.project->ModelsDetected()->CabModel()[0].get();
    f.project->AddBeamSteering(
        std::make_unique<TBeamContainer>(&f.medium, f.project.get(), model, TCabPlacement::qzaVertical));
    TBeamContainer* column = f.project->Beams().back().get();
    f.editor->Kinds.Get<TBeamSteeringKind>()->InsertNewBeamSteeringInterface(column, nullptr, true);
    f.editor->Selection.Select(column);
    column->SetIsObjectSelected(true);
    f.editor->PanelSwitching.ShowSelectionOptionsMenu(0);
    EXPECT_TRUE(clusters(f).ExplodeClusterAction.Enabled());

    // Anything but Yes keeps the cluster.
    f.boxes.answers = {TModalResult::mrNo};
    clusters(f).ExplodeClusterAction.Execute();
    EXPECT_EQ(f.project->NClusters(), 1);
    EXPECT_EQ(f.boxes.shown.back().text, "Explode selected Clusters as Single Cabinets?");

    f.boxes.answers = {TModalResult::mrYes};
    clusters(f).ExplodeClusterAction.Execute();
    EXPECT_EQ(f.project->NClusters(), 0);
    EXPECT_EQ(f.project->NBeamSteerings(), 1);
    EXPECT_EQ(f.editor->PanelSwitching.LineArrayTabControl.Count(), 0);
    EXPECT_TRUE(f.project->EventsEnabled());
    ASSERT_EQ(f.project->NCabinets(), 4);
    const std::vector<TObject*> selected = f.selection();
    ASSERT_EQ(selected.size(), 5u);
    EXPECT_EQ(selected[0], column);
    // The status line and the commands follow the selection the explosion leaves.
    EXPECT_EQ(f.editor->PanelSwitching.StatusLabel.Text(),
              "5 Objects Selected, 4 Cabinets, 1 Beam Steerings");
    EXPECT_FALSE(clusters(f).ExplodeClusterAction.Enabled());
    for (size_t i = 0; i < 4; ++i) {
        TCabinet& loose = *f.project->Cabinets()[i];
        EXPECT_EQ(selected[i + 1], &loose);
        EXPECT_TRUE(loose.IsObjectSelected());
        EXPECT_FALSE(loose.IsCluster());
        EXPECT_EQ(loose.Active(), i != 1);
        expectClusterNear(loose.AbsolutePosition(), before[i].first, 1e-5f);
        expectClusterNear({static_cast<float>(loose.RotX()), static_cast<float>(loose.AbsoluteRotationY()),
                           static_cast<float>(loose.AbsoluteRotationZ())},
                          before[i].second, 1e-4f);
    }
}

// A press on a cluster's cabinet selects the cluster and puts it in edition; Ctrl toggles it; Shift
// with the left button drags it, and the release writes the position back as the panel shows it.
TEST(Clusters, APressOnACabinetSelectsItsClusterAndShiftDragsIt) {
    ObjectsFixture f;
    f.topView();
    TCluster* c = newCluster(f);
    f.editor->Selection.UnSelectAllObjects();
    clusters(f).State.Current = nullptr;
    TCabinet* other = addCabinet(f, {6, 0, 0});
    const TPoint3D at = c->CabinetList()[0]->AbsolutePosition();
    TShiftState ctrl;
    ctrl.Ctrl = true;

    f.click(at);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{c});
    EXPECT_EQ(clusters(f).ClusterInEdition(), c);
    EXPECT_EQ(f.editor->ObjectMouse.Clicked(), c);
    EXPECT_EQ(f.editor->PanelSwitching.StatusLabel.Text(), "1 Objects Selected, 1 Clusters");
    f.click(other->Position(), ctrl);
    f.click(at, ctrl);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{other});
    EXPECT_FALSE(c->IsObjectSelected());
    // The right button opens the scene menu for it.
    const int popups = f.view.popups;
    f.click(at, {}, TMouseButton::mbRight);
    EXPECT_EQ(f.view.popups, popups + 1);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{c});

    const TPoint3D start = c->Position();
    const TPointF from = f.screenOf(at);
    const TPointF to = f.screenOf(at + TPoint3D(2.34567f, 0, 1.5f));
    TShiftState drag;
    drag.Shift = true;
    drag.Left = true;
    f.viewport().MouseDown(TMouseButton::mbLeft, drag, from.X, from.Y);
    f.viewport().MouseMove(drag, to.X, to.Y);
    EXPECT_TRUE(c->IsMovingOBJ3D());
    EXPECT_EQ(c->Position(), start);
    const TPoint3D drawn = c->GraphicalObject->Position();
    // The point pressed stays under the mouse, as a loose cabinet's does: the cluster goes as far as the
    // mouse went, its origin no nearer the mouse than it was.
    EXPECT_NEAR(drawn.X, start.X + 2.34567f, 0.02f);
    EXPECT_NEAR(drawn.Z, start.Z + 1.5f, 0.02f);
    EXPECT_FLOAT_EQ(drawn.Y, start.Y);
    f.viewport().MouseUp(TMouseButton::mbLeft, {}, to.X, to.Y);
    EXPECT_FALSE(c->IsMovingOBJ3D());
    EXPECT_FLOAT_EQ(c->Position().X, static_cast<float>(std::nearbyint(drawn.X * 1000.0) / 1000.0));
    expectClusterNear(c->CabinetList()[0]->AbsolutePosition(), at + (c->Position() - start), 1e-5f);
    EXPECT_EQ(other->Position(), TPoint3D(6, 0, 0));
}

// A click on a tab of the line-array page puts its cluster in edition.
TEST(Clusters, ATabClickPutsItsClusterInEdition) {
    ObjectsFixture f;
    TCluster* one = newCluster(f);
    TCluster* two = newCluster(f);
    EXPECT_EQ(clusters(f).ClusterInEdition(), two);
    f.editor->PanelSwitching.LineArrayTabControl.Click(0);
    EXPECT_EQ(clusters(f).ClusterInEdition(), one);
    EXPECT_EQ(f.editor->ObjectMouse.Clicked(), one);
}

// The angle search: a spacing that leaves 0.47 m cabinets on a 2 m circle overlapping grows by 0.01
// degree until they stand apart, on its magnitude (a negative spacing keeps its sign); a wide one
// stays; on a radius too small for any spacing the search ends above 89 degrees.
TEST(Clusters, TheAngleSearchGrowsTheMagnitudeUntilTheCabinetsStandApart) {
    const struct {
        float typed, radius, expected;
    } cases[] = {{10, 2, 13.50f}, {20, 2, 20.00f}, {-10, 2, -13.50f}, {-20, 2, -20.00f}, {0, 2, 13.50f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(NonOverlappingAngle(c.typed, c.radius, 0.47), c.expected) << c.typed;
    }
    const float stopped = NonOverlappingAngle(10, 0.1f, 0.47);
    EXPECT_GE(stopped, 89.0f);
    EXPECT_LT(stopped, 89.02f);
}

// The chord between two cabinets Angle apart on a circle of Radius.
double chord(double radius, double angle) {
    return 2 * radius * std::sin(angle * M_PI / 360);
}

// The cluster's spacings: its sizes (the smaller less the tolerance) follow the orientation; only the
// directions the distribution spreads angularly are searched and stored.
TEST(Clusters, CheckAngleUsesTheSizesOfTheOrientationAndTheDistribution) {
    ObjectsFixture f;
    TCluster* c = newCluster(f);
    c->SetAngularRadius(2);
    c->SetClusterDistribution(TClusterDistribution::qzaAngular);
    // The model is 0.4 m high and 0.5 m deep: upright, 0.5 across the columns, 0.37 along the rows.
    const auto expectApart = [](float angle, double size) {
        EXPECT_GE(chord(2, angle) + 1e-4, size) << angle;
        EXPECT_LT(chord(2, angle - 0.02), size) << angle;
    };
    clusters(f).CheckAngle(*c, 5, 5);
    expectApart(c->AngularHAngle(), 0.5);
    expectApart(c->AngularVAngle(), 0.37);
    const TCabPlacement other = c->Orientation() == TCabPlacement::qzaVertical ? TCabPlacement::qzaHorizontal
                                                                               : TCabPlacement::qzaVertical;
    c->SetOrientation(other);
    clusters(f).CheckAngle(*c, 5, 5);
    expectApart(c->AngularHAngle(), 0.37);
    expectApart(c->AngularVAngle(), 0.5);

    c->SetClusterDistribution(TClusterDistribution::qzaAngHLinV);
    const float v = c->AngularVAngle();
    clusters(f).CheckAngle(*c, 40, 1);
    EXPECT_FLOAT_EQ(c->AngularHAngle(), 40);
    EXPECT_FLOAT_EQ(c->AngularVAngle(), v);
}

// New counts make and draw the cabinets; unchanged ones rebuild nothing; a cabinet switched on in a
// switched-off cluster switches the cluster on.
TEST(Clusters, CountsRebuildTheDrawingAndOnOffFollowsTheCabinets) {
    ObjectsFixture f;
    TCluster* c = newCluster(f);
    clusters(f).SetClusterQuantity(*c, 3, 2);
    ASSERT_EQ(c->NCabinets(), 6);
    TControl3D* container = c->GraphicalObject;
    ASSERT_EQ(container->ChildrenCount(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* drawn = dynamic_cast<TArrayElementModel3D*>(container->Children(i));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(&drawn->Element(), c->CabinetList()[static_cast<size_t>(i)]);
        expectClusterNear(TPoint3D(0, 0, 0) * drawn->DrawMatrix(), drawn->Followed().AbsolutePosition(),
                          1e-5f);
    }
    const TControl3D* first = container->Children(0);
    clusters(f).SetClusterQuantity(*c, 3, 2);
    EXPECT_EQ(container->Children(0), first);

    clusters(f).SetClusterActive(*c, false);
    for (TCabinet* cab : c->CabinetList()) {
        EXPECT_FALSE(cab->Active());
    }
    clusters(f).SetClusterCabinetActive(*c, *c->CabinetList()[2], true);
    EXPECT_TRUE(c->Active());
    EXPECT_TRUE(c->CabinetList()[2]->Active());
    EXPECT_FALSE(c->CabinetList()[1]->Active());
}

// A count far beyond the memory budget gives the budget's message and a coarser pixel size.
TEST(Clusters, ALargeCountRunsTheMemoryBudgetFirst) {
    ObjectsFixture f;
    f.editor->Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Rectangle);
    TCluster* c = newCluster(f);
    const double pixel = f.medium.PixelToMeters();
    TScopedMemoryFiguresSource small([](double& installed, double& available, double& used) {
        installed = 1024;
        available = 8;
        used = installed - available;
        return true;
    });
    const size_t boxes = f.boxes.shown.size();
    clusters(f).SetClusterQuantity(*c, 100, 100);
    EXPECT_EQ(c->NCabinets(), 10000);
    EXPECT_GT(f.boxes.shown.size(), boxes);
    EXPECT_GT(f.medium.PixelToMeters(), pixel);
}

// A steered column is pressed, dragged and tabbed like a cluster, on its own page; its container draws
// a yellow throw line for each active beam while "Show Throw Lines" is checked.
TEST(Clusters, AColumnIsSelectedOnItsOwnTabAndDrawsItsBeamsThrowLines) {
    ObjectsFixture f;
    f.topView();
    auto model = testing::ColumnModel(f.medium, *f.project, 8, 0.1);
    f.project->AddBeamSteering(std::make_unique<TBeamContainer>(&f.medium, f.project.get(), model.get(),
                                                                TCabPlacement::qzaVertical));
    TBeamContainer* column = f.project->Beams().back().get();
    column->SetNumberID(1);
    column->SetQuantityV(2);
    TSingleBeam* upper = column->AddSingleBeam();
    TSingleBeam* lower = column->AddSingleBeam();
    ASSERT_NE(lower, nullptr);
    upper->SetAngle(10.0f);
    lower->SetActive(false);
    TBeamSteeringKind& kind = *f.editor->Kinds.Get<TBeamSteeringKind>();
    kind.InsertNewBeamSteeringInterface(column, nullptr, true);
    TUITabs& tabs = f.editor->Kinds.Get<TBeamSteeringKind>()->BeamStTabControl;
    ASSERT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs.Items(0).Text, "Beam Steering 1");
    EXPECT_EQ(column->GraphicalObject->ChildrenCount(), 2);

    f.click(column->CabinetList()[0]->AbsolutePosition());
    EXPECT_EQ(f.selection(), std::vector<TObject*>{column});
    EXPECT_EQ(kind.BeamInEdition(), column);
    EXPECT_EQ(f.editor->PanelSwitching.StatusLabel.Text(), "1 Objects Selected, 1 Beam Steerings");

    const auto yellowLines = [&] {
        TContext3D context;
        kind.Render(column->GraphicalObject, context);
        std::vector<TDrawCommand> lines;
        for (const TDrawCommand& c : context.Commands()) {
            if (c.Kind == TDrawKind::dkLine && c.Color == 0xFFFFFF00) {
                lines.push_back(c);
            }
        }
        return lines;
    };
    f.editor->Grid.ShowThrowItem.SetChecked(false);
    EXPECT_TRUE(yellowLines().empty());
    f.editor->Grid.ShowThrowItem.SetChecked(true);
    const std::vector<TDrawCommand> lines = yellowLines();
    ASSERT_EQ(lines.size(), 1u);
    const TPoint3D e = upper->EmisionPoint();
    expectClusterNear(lines[0].P1, {e.X, -e.Y, e.Z}, 1e-6f);
    // Steered 10 degrees up: the line rises as it goes (the scene's Y points down).
    const TPoint3D d = lines[0].P2 - lines[0].P1;
    EXPECT_NEAR(std::atan2(-d.Y, d.X) * 180 / M_PI, 10.0, 0.5);

    kind.RemoveBeamSteering(column);
    EXPECT_EQ(tabs.Count(), 0);
    EXPECT_EQ(f.project->NBeamSteerings(), 0);
    EXPECT_TRUE(f.selection().empty());
}

// "Add Beam Steering": the picker's choice makes a column tall enough for its beam's four sources, with
// its tab, selected alone; a count that would leave fewer than four sources is refused with a message
// and the beam stays; a smaller count removes the beams it cannot feed, last first; a beam row removes
// its beam and the beams after it are numbered again; a steering the filters cannot delay is refused.
TEST(Clusters, ColumnsKeepABeamForEveryFourSources) {
    ObjectsFixture f;
    std::vector<std::unique_ptr<TCabModel>> models;
    models.push_back(testing::ColumnModel(f.medium, *f.project, 2, 0.1));
    models.back()->SetModelID(0);
    f.project->ModelsDetected()->ReplaceModels(std::move(models));
    TBeamSteeringKind& kind = *f.editor->Kinds.Get<TBeamSteeringKind>();
    testing::FakePickerView picker(f.editor->Picker);
    picker.modal = [&f] {
        f.editor->Picker.LibListViewItemClick(0);
        return true;
    };
    kind.AddBeamSteeringAction.Execute();
    ASSERT_EQ(f.project->NBeamSteerings(), 1);
    TBeamContainer& column = *f.project->Beams().back();
    EXPECT_EQ(column.QuantityV(), 2); // two cabinets of two sources
    EXPECT_EQ(column.NSingleBeams(), 1);
    EXPECT_EQ(f.selection(), std::vector<TObject*>{&column});
    EXPECT_EQ(kind.BeamInEdition(), &column);
    EXPECT_EQ(f.editor->Kinds.Get<TBeamSteeringKind>()->BeamStTabControl.Items(0).Text, "Beam Steering 1");

    // Eight cabinets, sixteen sources: four beams at most.
    ASSERT_TRUE(kind.SetColumnQuantity(column, 8));
    for (int i = 0; i < 3; ++i) {
        kind.AddBeam(column);
    }
    kind.AddBeam(column);
    ASSERT_EQ(column.NSingleBeams(), 4);
    EXPECT_EQ(column.GraphicalObject->ChildrenCount(), 8);
    std::vector<TSingleBeam*> beams;
    for (const auto& b : column.SingleBeams()) {
        beams.push_back(b.get());
    }

    // Four cabinets leave eight sources: beams 4 and 3 go, the first two stay.
    ASSERT_TRUE(kind.SetColumnQuantity(column, 4));
    ASSERT_EQ(column.NSingleBeams(), 2);
    EXPECT_EQ(column.SingleBeams()[0].get(), beams[0]);
    EXPECT_EQ(column.SingleBeams()[1].get(), beams[1]);
    EXPECT_EQ(column.GraphicalObject->ChildrenCount(), 4);

    // One cabinet would leave two sources: refused, nothing changes.
    const size_t warnings = f.boxes.shown.size();
    EXPECT_FALSE(kind.SetColumnQuantity(column, 1));
    EXPECT_EQ(f.boxes.shown.size(), warnings + 1);
    EXPECT_EQ(column.QuantityV(), 4);
    EXPECT_EQ(column.NSingleBeams(), 2);
    // Two cabinets keep one beam.
    ASSERT_TRUE(kind.SetColumnQuantity(column, 2));
    ASSERT_EQ(column.NSingleBeams(), 1);
    EXPECT_EQ(column.SingleBeams()[0].get(), beams[0]);

    // Three beams; removing the second makes the third the second; the first cannot be removed.
    ASSERT_TRUE(kind.SetColumnQuantity(column, 6));
    kind.AddBeam(column);
    kind.AddBeam(column);
    ASSERT_EQ(column.NSingleBeams(), 3);
    TSingleBeam* third = column.SingleBeams()[2].get();
    kind.RemoveBeam(*column.SingleBeams()[1]);
    ASSERT_EQ(column.NSingleBeams(), 2);
    EXPECT_EQ(column.SingleBeams()[1].get(), third);
    EXPECT_EQ(third->NumberID(), 1);
    kind.RemoveBeam(*column.SingleBeams()[0]);
    EXPECT_EQ(column.NSingleBeams(), 2);
}

TEST(Clusters, ASteeringTheFiltersCannotDelayIsRefusedAndKeepsTheBeam) {
    ObjectsFixture f;
    auto model = testing::ColumnModel(f.medium, *f.project, 16, 0.1, 255);
    f.project->AddBeamSteering(std::make_unique<TBeamContainer>(&f.medium, f.project.get(), model.get(),
                                                                TCabPlacement::qzaVertical));
    TBeamContainer* column = f.project->Beams().back().get();
    column->SetNumberID(1);
    TSingleBeam* beam = column->AddSingleBeam();
    ASSERT_NE(beam, nullptr);
    TBeamSteeringKind& kind = *f.editor->Kinds.Get<TBeamSteeringKind>();
    kind.InsertNewBeamSteeringInterface(column, nullptr, true);
    const size_t warnings = f.boxes.shown.size();
    EXPECT_TRUE(kind.SteerBeam(*beam, 30.0f));
    // A refused steering leaves a calculated render and the cabinets' maps alone; an accepted one asks
    // for both again.
    f.project->SetAllCabsCalculated();
    f.editor->Render.RenderButtonCalculated();
    const int calculated = f.editor->Render.RenderB.ImageIndex();
    const auto mapsKept = [&] {
        return std::all_of(column->CabinetList().begin(), column->CabinetList().end(),
                           [](const TCabinet* c) { return c->MapState() == TCalcState::qzaCalculated; });
    };
    EXPECT_FALSE(kind.SteerBeam(*beam, 45.0f));
    EXPECT_EQ(f.boxes.shown.size(), warnings + 1);
    EXPECT_NE(f.boxes.shown.back().text.find("filters of 255 taps give at most 127"), std::string::npos);
    EXPECT_FLOAT_EQ(beam->Angle(), 30.0f);
    EXPECT_EQ(f.editor->Render.RenderB.ImageIndex(), calculated);
    EXPECT_TRUE(mapsKept());
    EXPECT_TRUE(kind.SteerBeam(*beam, 20.0f));
    EXPECT_NE(f.editor->Render.RenderB.ImageIndex(), calculated);
    EXPECT_FALSE(mapsKept());
    EXPECT_TRUE(kind.SpreadBeam(*beam, 0.0f));
    kind.RemoveBeamSteering(column);
}

// A count or a removed beam that gives a steered beam more sources than its filters can delay is
// refused with a message, the column as it was: 24 sources 0.1 m apart at 30 degrees need about 160
// samples of advance, 255 taps give 127.
TEST(Clusters, ACountOrARemovedBeamThatWouldBroadenASteeredBeamIsRefused) {
    ObjectsFixture f;
    auto model = testing::ColumnModel(f.medium, *f.project, 8, 0.1, 255);
    f.project->AddBeamSteering(std::make_unique<TBeamContainer>(&f.medium, f.project.get(), model.get(),
                                                                TCabPlacement::qzaVertical));
    TBeamContainer* column = f.project->Beams().back().get();
    column->SetNumberID(1);
    column->SetQuantityV(2);
    TSingleBeam* beam = column->AddSingleBeam();
    ASSERT_NE(beam, nullptr);
    TBeamSteeringKind& kind = *f.editor->Kinds.Get<TBeamSteeringKind>();
    kind.InsertNewBeamSteeringInterface(column, nullptr, true);
    ASSERT_TRUE(kind.SteerBeam(*beam, 30.0f));
    const size_t boxes = f.boxes.shown.size();
    EXPECT_FALSE(kind.SetColumnQuantity(*column, 3));
    EXPECT_EQ(f.boxes.shown.size(), boxes + 1);
    EXPECT_EQ(column->QuantityV(), 2);
    EXPECT_FLOAT_EQ(beam->Angle(), 30.0f);

    // Two beams of twelve sources each: the first may stay at 30 degrees, but not take all 24.
    ASSERT_TRUE(kind.SteerBeam(*beam, 0.0f));
    ASSERT_TRUE(kind.SetColumnQuantity(*column, 3));
    kind.AddBeam(*column);
    ASSERT_EQ(column->NSingleBeams(), 2);
    ASSERT_TRUE(kind.SteerBeam(*beam, 30.0f));
    kind.RemoveBeam(*column->SingleBeams()[1]);
    EXPECT_EQ(column->NSingleBeams(), 2);
    EXPECT_EQ(f.boxes.shown.size(), boxes + 2);
    kind.RemoveBeamSteering(column);
}

} // namespace
} // namespace vendrel
