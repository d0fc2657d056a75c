// Copies of placed objects: where each kind goes for an offset, a mirror across X or Y and a paste, and that
// a copy owns its parts anew while sharing models and processes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/ornament.h"
#include "acoustics/rigging_frame.h"
#include "acoustics/source_point.h"
#include "column_fixture.h"
#include "dsp/fir.h"
#include "platform/core/numeric.h"

namespace vendrel {
namespace {

using testing::ColumnModel;
using testing::OmniModel;
using testing::QuietProject;

// The tolerance of 1e-5 absorbs float rounding in the coordinates; the label tells a failed
// position from a failed rotation.
void expectPoint(const TPoint3D& got, double x, double y, double z, const char* what) {
    EXPECT_NEAR(got.X, x, 1e-5) << what;
    EXPECT_NEAR(got.Y, y, 1e-5) << what;
    EXPECT_NEAR(got.Z, z, 1e-5) << what;
}

// QuietProject is a base class, so medium and project exist before the initializer of model uses
// them.
struct DuplicateFixture : ::testing::Test, QuietProject {
    std::unique_ptr<TCabModel> model = OmniModel(medium, *project, 2, 0.2);
    TGenericDSPProcess* process = nullptr;
    // The three components differ, here and in turn, so a copy that swapped two axes would give
    // wrong figures.
    const TPoint3D offset{1.0f, 2.0f, 3.0f}; // metres
    const TPoint3D turn{4.0f, 10.0f, 6.0f};  // degrees

    void SetUp() override {
        // Cabinets of this model turn about a point 0.3 m ahead of and 0.5 m beside their origin.
        model->SetNOriginCenters(1);
        // The centre lies off the origin so that the mirror cases can tell a reflection of the
        // turning point from one of the position: the position alone would take Z = 2 to -2, not
        // to the expected -3.
        rOriginCenterPoint centre;
        centre.X = 0.3;
        centre.Z = 0.5;
        model->SetOriginCenter(0, centre);
        model->SetDefaultOriginPoint(0);
        // The preset covers two sources, as many as the model has.
        model->AddUserPreset()->SetNSourcePoints(2);
        process = project->AddDSPProcess();
    }
};

TEST_F(DuplicateFixture, CabinetCopiesByType) {
    TCabinet* source = project->AddCabinet(model.get(), TPoint3D(1, -2, 2), TPoint3D(5, 30, -10), true,
                                           TCabPlacement::qzaVertical, 0, true);
    source->SetExternalDSPProcess(process);
    // The centre reads 0.5 even though the cabinet is turned by 30 degrees about Y, so it is given
    // in the cabinet's own axes. The mirror figures below are worked out from this value.
    ASSERT_NEAR(source->RotationCenter().Z, 0.5, 1e-6);
    struct Case {
        TDuplicationType type;
        TPoint3D position, rotation;
    };
    // Offset and paste: moved (up the scene for +dy), turned back by the offset about Y and Z; mirrored
    // across X: Z = 2 - 2 (2 + 0.5) = -3, the Y turn negated, the offsets ignored; mirrored across Y: X = 1 -
    // 2 (1 + 0.3) = -1.6, the Y turn 180 - 30.
    const std::vector<Case> cases = {
        {TDuplicationType::qzaDupOffset, {2, -4, 5}, {5, 20, -16}},
        {TDuplicationType::qzaPaste, {2, -4, 5}, {5, 20, -16}},
        {TDuplicationType::qzaDupXsym, {1, -2, -3}, {5, -30, -10}},
        {TDuplicationType::qzaDupYsym, {-1.6f, -2, 2}, {5, 150, -10}},
    };
    // Each copy is made from the same unchanged source, so the cases do not build on each other.
    // For the offset, Y is -2 - 2 = -4, the Y turn 30 - 10 = 20 and the Z turn -10 - 6 = -16; the
    // X turn stays at 5, since the 4 degrees of the offset are not applied to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TCabinet* copy = project->DuplicateCabinet(*source, offset, turn, c.type);
        ASSERT_NE(copy, source);
        EXPECT_EQ(project->Cabinets().back().get(), copy);
        // Numbers count from one: the first copy joins one cabinet and becomes number 2.
        EXPECT_EQ(copy->NumberID(), project->NCabinets());
        expectPoint(copy->Position(), c.position.X, c.position.Y, c.position.Z, "position");
        EXPECT_NEAR(copy->RotX(), c.rotation.X, 1e-5);
        EXPECT_NEAR(copy->RotationAngle().Y, c.rotation.Y, 1e-5);
        EXPECT_NEAR(copy->RotationAngle().Z, c.rotation.Z, 1e-5);
        // Shared: model, process (which now lists the copy too) and preset; owned anew: its sources.
        EXPECT_EQ(copy->Model(), model.get());
        EXPECT_EQ(copy->ExternalDSPProcess(), process);
        EXPECT_EQ(process->AppliedOn().back(), copy);
        EXPECT_EQ(copy->InternalDSPPreset(), source->InternalDSPPreset());
        EXPECT_TRUE(copy->Active());
        EXPECT_NE(copy->SourcePoints()[0].get(), source->SourcePoints()[0].get());
        // Being a different object is not enough: the source must also point back to the copy and
        // not to the original cabinet.
        EXPECT_EQ(copy->SourcePoints()[0]->MyCabinet(), copy);
    }
    // A value that is none of the four types raises instead of falling back to a plain offset.
    EXPECT_THROW(project->DuplicateCabinet(*source, offset, turn, static_cast<TDuplicationType>(4)),
                 ERangeError);
}

TEST_F(DuplicateFixture, ClusterCopiesByType) {
    auto owned = std::make_unique<TCluster>(&medium, project.get(), model.get(), TCabPlacement::qzaVertical);
    // The reference is taken before the move. Ownership passes to the project, but the cluster
    // stays at the same address, so source remains valid.
    TCluster& source = *owned;
    project->AddCluster(std::move(owned));
    source.SetClusterDistribution(TClusterDistribution::qzaAngular);
    source.SetAngularHAngle(10.0f);
    source.SetQuantityH(3);
    source.SetPosition(TPoint3D(1, -2, 2));
    source.SetRotationAngle(TPoint3D(5, 30, -10));
    // Settings on two different cabinets show that the copy carries them over cabinet by cabinet,
    // at the same index in the list.
    source.CabinetList()[2]->SetExternalDSPProcess(process);
    source.CabinetList()[1]->SetHornRotationIndex(1);
    struct Case {
        TDuplicationType type;
        double hAngle, ry;
    };
    // Every type moves the copy by the offset; the Y turn is ay + ry, ay - ry or 180 - ry, the Z turn rz -
    // az; a mirror negates the angle between columns.
    for (const Case& c :
         {Case{TDuplicationType::qzaDupOffset, 10, 40}, Case{TDuplicationType::qzaPaste, 10, 40},
          Case{TDuplicationType::qzaDupXsym, -10, -20}, Case{TDuplicationType::qzaDupYsym, -10, 150}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TCluster* copy = project->DuplicateCluster(source, offset, turn, c.type);
        EXPECT_EQ(copy->NumberID(), project->NClusters());
        EXPECT_FLOAT_EQ(copy->AngularHAngle(), static_cast<float>(c.hAngle));
        EXPECT_EQ(copy->ClusterDistribution(), TClusterDistribution::qzaAngular);
        EXPECT_EQ(copy->NCabinets(), 3);
        // A mirrored cluster lands where an offset one does, unlike a mirrored cabinet; the mirror
        // shows in the angles alone.
        expectPoint(copy->Position(), 2, -4, 5, "position");
        // The Y turns are 10 + 30 = 40, 10 - 30 = -20 and 180 - 30 = 150, and the Z turn is -10 -
        // 6 = -16. For an offset the cluster adds the 10 degrees where a single cabinet subtracts
        // them.
        expectPoint(copy->RotationAngle(), 5, c.ry, -16, "rotation");
        EXPECT_EQ(copy->CabinetList()[2]->ExternalDSPProcess(), process);
        EXPECT_EQ(copy->CabinetList()[1]->HornRotationIndex(), 1);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NE(copy->CabinetList()[i], source.CabinetList()[i]);
            EXPECT_EQ(copy->CabinetList()[i]->MyCluster(), copy);
        }
    }
}

TEST_F(DuplicateFixture, BeamSteeringCopyKeepsEveryBeamSettingWithFiltersOfItsOwn) {
    // Each cabinet of this model is a column of eight sources 0.1 m apart, 0.8 m high; the
    // container below stacks two of them.
    auto column = ColumnModel(medium, *project, 8, 0.1);
    auto owned =
        std::make_unique<TBeamContainer>(&medium, project.get(), column.get(), TCabPlacement::qzaVertical);
    TBeamContainer& source = *owned;
    project->AddBeamSteering(std::move(owned));
    source.SetQuantityV(2);
    source.SetPosition(TPoint3D(1, -2, 2));
    source.SetRotationAngle(TPoint3D(0, 30, -10));
    for (int i = 0; i < 3; ++i) {
        source.AddSingleBeam();
    }
    // The three beams differ in angle, curvature, lobe setting and active state, so a copy that
    // mixed up their order or gave one beam's settings to another would fail.
    source.SingleBeams()[0]->SetAngle(10.0f);
    source.SingleBeams()[0]->SetCurvatureAngle(8.0f);
    source.SingleBeams()[1]->SetAngle(-5.0f);
    source.SingleBeams()[1]->SetLobesOptimize(true);
    source.SingleBeams()[1]->SetCurvatureAngle(4.0f);
    source.SingleBeams()[2]->SetActive(false);

    TBeamContainer* copy = project->DuplicateBeam(source, offset, turn, TDuplicationType::qzaDupXsym);
    EXPECT_EQ(copy->NumberID(), project->NBeamSteerings());
    expectPoint(copy->Position(), 2, -4, 5, "position");
    // Same rule as for a cluster mirrored across X: the Y turn is ay - ry, while the position
    // takes the plain offset.
    expectPoint(copy->RotationAngle(), 0, 10 - 30, -16, "rotation");
    ASSERT_EQ(copy->NSingleBeams(), 3);
    for (int32_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        const TSingleBeam& from = *source.SingleBeams()[static_cast<size_t>(b)];
        const TSingleBeam& to = *copy->SingleBeams()[static_cast<size_t>(b)];
        // Beams are numbered from zero within their container, whereas the container's own number
        // equals the project's count once it is added.
        EXPECT_EQ(to.NumberID(), b);
        EXPECT_EQ(to.Active(), from.Active());
        EXPECT_EQ(to.Angle(), from.Angle());
        EXPECT_EQ(to.CurvatureAngle(), from.CurvatureAngle());
        EXPECT_EQ(to.LobesOptimize(), from.LobesOptimize());
        EXPECT_EQ(to.MyBeamContainer(), copy);
        EXPECT_EQ(to.NSources(), from.NSources());
        // Every cabinet of the copy once, and filters of its own designed the same way.
        EXPECT_EQ(to.CabinetList(), copy->CabinetList());
        // The loop below indexes both filter lists, so a difference in size has to end the test
        // here.
        ASSERT_EQ(to.FIRprocess().size(), from.FIRprocess().size());
        for (size_t i = 0; i < to.pSourcePoints().size(); ++i) {
            EXPECT_NE(to.FIRprocess()[i].get(), from.FIRprocess()[i].get());
            // The beam of the copy must drive sources in the copy's own cabinets; a pointer left
            // on the original would be caught here.
            EXPECT_EQ(to.pSourcePoints()[i]->MyCabinet()->MyCluster(), copy);
            EXPECT_EQ(to.pSourcePoints()[i]->BeamFIRResponsePh(),
                      from.pSourcePoints()[i]->BeamFIRResponsePh());
            // The sources follow the state of their beam, so those of the third beam are expected
            // to be inactive.
            EXPECT_EQ(to.pSourcePoints()[i]->Active(), from.Active());
        }
        // The comparison is exact: the same settings must lead to identical taps, targets, windows
        // and stored responses, not just to close ones.
        EXPECT_EQ(testing::BeamDesignTables(to), testing::BeamDesignTables(from));
    }
    for (TCabinet* cab : copy->CabinetList()) {
        // Each cabinet lists all three beams, the inactive one included.
        EXPECT_EQ(cab->SingleBeamList().size(), 3u);
    }
    // The copy stands on its own: the source can go.
    project->RemoveBeamSteering(&source);
    // From here on source must not be read, as the project has removed it. The copy's beam still
    // has both of its cabinets.
    EXPECT_EQ(copy->SingleBeams()[0]->NCabinets(), 2);
}

TEST_F(DuplicateFixture, ArrayCopyRebuildsTheChainAndTakesTheTurnAsTilt) {
    // A cabinet that hangs by 0.4 m hinges, and a frame with 0.1 m between its anchors.
    model->SetHeight(0.4);
    // The hinges sit at +0.2 and -0.2 m, which gives the 0.4 m between them and matches the
    // cabinet's height.
    model->SetBackTopRotPointXm(-0.3);
    model->SetBackTopRotPointYm(0.2);
    model->SetBackBotRotPointXm(-0.3);
    model->SetBackBotRotPointYm(-0.2);
    model->SetAllowedAnglesFirstCabFlown({1.0, 2.0});
    model->SetAllowedAnglesFlown({0.0, 3.0});
    TRigFrameModel frame(&medium, project.get());
    frame.SetBackTopAnchorPointXm(-0.4);
    frame.SetBackTopAnchorPointYm(0.05);
    frame.SetBackBotAnchorPointXm(-0.4);
    frame.SetBackBotAnchorPointYm(-0.05);
    auto owned = std::make_unique<TCabArray>(&medium, project.get());
    TCabArray& source = *owned;
    project->AddArray(std::move(owned));
    // The order of these calls sets the order of the chain that is checked below: frame, cabinet,
    // dummy, cabinet.
    source.AddFrame(&frame);
    source.AddCabinet(model.get(), true);
    source.AddDummy();
    // 3 degrees is one of the model's flown angles, 0 and 3.
    source.AddCabinet(model.get(), true)->SetRotationAngleZ(3.0f);
    // CabinetList leaves out the frame and the dummy, so index 1 is the second cabinet, which
    // stands at index 4 of ArrayList.
    source.CabinetList()[1]->SetExternalDSPProcess(process);
    source.SetTilt(-2.0);
    source.SetNMotors(2);
    source.SetOrientation(TCabPlacement::qzaHorizontal);
    source.SetPosition(TPoint3D(1, -8, 2));

    TCabArray* copy = project->DuplicateArray(source, offset, turn);
    ASSERT_EQ(copy->ArrayList().size(), source.ArrayList().size());
    // The frame is at index 1 although it was added first, because the array has an entry of its
    // own at index 0. The casts check the kind of each link, which equal sizes alone would not
    // show.
    EXPECT_NE(dynamic_cast<TRiggingFrame*>(copy->ArrayList()[1]), nullptr);
    EXPECT_NE(dynamic_cast<TCabinet*>(copy->ArrayList()[2]), nullptr);
    EXPECT_NE(dynamic_cast<TQzDummy*>(copy->ArrayList()[3]), nullptr);
    EXPECT_NE(dynamic_cast<TCabinet*>(copy->ArrayList()[4]), nullptr);
    EXPECT_EQ(copy->NumberID(), project->NCabArrays());
    expectPoint(copy->Position(), 2, -10, 5, "position");
    // The Y offset is subtracted, as for a single cabinet: 0 - 10.
    EXPECT_NEAR(copy->RotationAngle().Y, -10.0, 1e-5);
    EXPECT_NEAR(copy->Tilt(), -2.0 + 6.0, 1e-9); // az goes to the tilt
    EXPECT_EQ(copy->MechanicalData().NMotors, 2);
    // Laid on its side like its source, and saying so.
    EXPECT_EQ(copy->Orientation(), TCabPlacement::qzaHorizontal);
    EXPECT_FLOAT_EQ(copy->ArrayList()[1]->RotationAngle().X, 90.0f);
    for (size_t i = 0; i < 2; ++i) {
        const TCabinet& from = *source.CabinetList()[i];
        const TCabinet& to = *copy->CabinetList()[i];
        // Cabinets in the copied array are inactive, unlike the copy that DuplicateCabinet
        // returns.
        EXPECT_FALSE(to.Active());
        EXPECT_EQ(to.MyCabArray(), copy);
        EXPECT_EQ(to.ExternalDSPProcess(), from.ExternalDSPProcess());
        // The angle of each cabinet in the chain is kept; the turn of the whole array goes to its
        // Y rotation and tilt.
        EXPECT_NEAR(to.RotationAngle().Z, from.RotationAngle().Z, 1e-5);
    }
    EXPECT_EQ(copy->Name(), "No Name");
}

TEST_F(DuplicateFixture, OrnamentCopyMovesDownTheSceneAndKeepsItsSize) {
    TOrnaModel truss(&medium, project.get());
    truss.SetModelName("Truss");
    TOrnament* source = project->AddOrnament(&truss, {1, -2, 2}, {5, 30, -10}, false);
    source->SetName("Front truss");
    // The size is set on the ornament itself, so the copy has to take it from there and not from
    // the model.
    source->SetWidth(6.0f);
    source->SetHeight(0.3f);
    TOrnament* copy = project->DuplicateOrnament(*source, offset, turn);
    // Y grows downwards, and here the offset is added: -2 + 2 = 0. The same offset moves a cabinet
    // up, to -4.
    expectPoint(copy->Position(), 2, 0, 5, "position");
    // All three turns take part: 5 + 4 = 9 about X, 30 - 10 = 20 about Y and -10 + 6 = -4 about Z.
    // Cabinets and clusters leave X alone and subtract about Z.
    expectPoint(copy->RotationAngle(), 9, 20, -4, "rotation");
    EXPECT_EQ(copy->Name(), "Front truss");
    EXPECT_FLOAT_EQ(copy->Width(), 6.0f);
    EXPECT_FLOAT_EQ(copy->Height(), 0.3f);
    EXPECT_EQ(copy->NumberID(), 2);
}

} // namespace
} // namespace vendrel
