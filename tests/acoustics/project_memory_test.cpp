#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "model_fixture.h"
#include "platform/core/geometry3d.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vendrel;

namespace {

// A project with one 20 m x 10 m zone and the budget (MB of available memory) injected.
struct BudgetFixture : ::testing::Test {
    RecordingMessageBox box;
    double availableMB = 1e6;
    TScopedMessageBoxService boxGuard{&box};
    TScopedMemoryFiguresSource figures{[this](double& i, double& a, double& u) {
        i = 2 * availableMB;
        a = availableMB;
        u = availableMB;
        return true;
    }};
    TPhysicalSpace medium;
    TAcousticProject project{&medium};

    void SetUp() override {
        project.SetMemMinGuaranteed(0);
        TMappingZone::Create(&medium, &project, "Zone", TPoint3D(0, 0, 0), TPoint3D(0, 0, 0), 20, 10, 0.1f,
                             false, TSurfaceType::qzaRectangle, 0xFF000000, true);
        box.shown.clear();
    }
};

} // namespace

TEST_F(BudgetFixture, PlentyOfMemoryStoresTheRequestedSizeWithoutMessages) {
    EXPECT_FALSE(project.CheckMemoryOnImportZones(0.1));
    EXPECT_EQ(medium.PixelToMeters(), 0.1);
    EXPECT_FALSE(project.CheckMemoryForNCabinets(0.2, 3));
    EXPECT_EQ(medium.PixelToMeters(), 0.2);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(BudgetFixture, ResolutionGrowthThatDoesNotFitStepsBackOnce) {
    project.CheckMemoryOnImportZones(0.1);
    const double ini = 10.0; // MB of all maps at the current size
    availableMB = 5;         // growth to 0.05 m is 3 * ini = 30 MB
    EXPECT_TRUE(project.CheckMemoryOnChangeResolution(ini, 0.05));
    EXPECT_EQ(medium.PixelToMeters(), 0.1);
    EXPECT_EQ(project.RenderQuality(), TRenderQuality::qzaHigh);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "Not enough memory available. Render resolution will be decreased.");
    EXPECT_FALSE(project.IsCheckingMemory());
}

TEST_F(BudgetFixture, CabinetsThatNeverFitEndAtTwoMetresWithBothMessages) {
    project.CheckMemoryOnImportZones(1.0);
    availableMB = 1e-9;
    EXPECT_TRUE(project.CheckMemoryForNCabinets(1.0, 4));
    EXPECT_EQ(medium.PixelToMeters(), 2.0);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(box.shown[1].type, TMsgDlgType::mtWarning);
}

TEST_F(BudgetFixture, ChecksDoNothingWhileEventsAreOff) {
    project.CheckMemoryOnImportZones(0.1);
    project.SetEventsEnabled(false);
    availableMB = 1e-9;
    EXPECT_FALSE(project.CheckMemoryForNCabinets(0.05, 4));
    EXPECT_FALSE(project.CheckMemoryOnChangeResolution(10, 0.05));
    EXPECT_EQ(medium.PixelToMeters(), 0.1);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(BudgetFixture, ImportEstimateIsRecomputedAtEachSize) {
    // The zone's maps fit only at 1 m; the estimate at each step is the real one at that size, so
    // the ladder stops at the first size that fits instead of overshooting.
    const double at1m = project.CalcMemoryInAllMaps(1.0);
    const double at05 = project.CalcMemoryInAllMaps(0.5);
    availableMB = (at1m + at05) / 2;
    EXPECT_TRUE(project.CheckMemoryOnImportZones(0.1));
    EXPECT_EQ(medium.PixelToMeters(), 1.0);
}

// Map blocks kept for re-use stay while the maps' need fits the budget, go back when it does not (before
// the resolution is coarsened), and follow a budget that shrinks; the project's close gives back the
// rest.
TEST_F(BudgetFixture, KeptMapBlocksGoBackWhenTheBudgetAsks) {
#if defined(VENDREL_ADDRESS_SANITIZED)
    GTEST_SKIP() << "the address checker's heap keeps no map blocks";
#endif
    const auto keepOne = [] {
        TMapLayers layers;
        layers.Resize(14, 300, 200);
        std::fill_n(layers.data(), layers.size(), 1.0f); // computed
        layers.Release();
    };
    project.CheckMemoryOnImportZones(0.1);
    keepOne();
    ASSERT_GT(KeptMapBlocksBytes(), 0u);
    EXPECT_FALSE(project.CheckMemoryForNCabinets(0.1, 3));
    EXPECT_GT(KeptMapBlocksBytes(), 0u);
    availableMB = 1e-3;
    EXPECT_TRUE(project.CheckMemoryForNCabinets(0.1, 3));
    EXPECT_EQ(KeptMapBlocksBytes(), 0u);

    availableMB = 1e6;
    project.RefreshMemoryFigures();
    keepOne();
    ASSERT_GT(KeptMapBlocksBytes(), 0u);
    availableMB = 1;
    project.RefreshMemoryFigures();
    EXPECT_EQ(KeptMapBlocksBytes(), 0u);

    availableMB = 1e6;
    project.RefreshMemoryFigures();
    keepOne();
    ASSERT_GT(KeptMapBlocksBytes(), 0u);
    EXPECT_TRUE(project.GiveBackKeptMapMemory());
    EXPECT_FALSE(project.GiveBackKeptMapMemory());
    keepOne();
    project.FreeClass();
    EXPECT_EQ(KeptMapBlocksBytes(), 0u);
}

// A cabinet's maps are sized as it comes but take the system's memory only when computed, so the
// memory the system reports available still counts them as free. Cabinets added one by one must not
// hold more maps than the budget (a render would then take more than the machine has), and maps once
// computed must not count twice (the system already counts them as used).
TEST(ProjectMemory, MapsSizedButNotComputedCountAgainstTheBudgetAndComputedOnesOnce) {
#if defined(VENDREL_ADDRESS_SANITIZED)
    GTEST_SKIP() << "the address checker's heap gives every map";
#endif
    vendrel::testing::ModelFixture f;
    TAcousticProject& project = *f.project;
    project.SetMemMinGuaranteed(0);
    project.SetContinuousRender(false); // maps sized, none computed
    f.addZone(30, 20);
    const double pixel = f.medium.PixelToMeters();
    const double perCabinet = project.CalcMemoryInMapsNCabinets(pixel, 1);
    f.availableMB = project.CalcMemoryInSumMaps(pixel) + 10.5 * perCabinet;
    project.RefreshMemoryFigures();
    for (int i = 0; i < 30; ++i) {
        f.addCabinet();
        EXPECT_LE(static_cast<double>(MapBlocksHeldBytes()) / 1048576.0, f.availableMB) << "cabinet " << i;
    }
    EXPECT_EQ(f.shown(TMsgDlgType::mtInformation), 1u);
    EXPECT_GT(f.medium.PixelToMeters(), pixel);

    // Every map computed: the system's figure now holds them, the budget no longer does.
    const auto compute = [](TZoneData& data) {
        data.MapRealFreq().Fill(1.0f);
        data.MapImagFreq().Fill(1.0f);
    };
    for (const auto& cabinet : project.Cabinets()) {
        for (const auto& data : cabinet->MapData()) {
            compute(*data);
        }
    }
    for (const auto& zone : project.MappingZones()) {
        compute(*zone->MapSum());
    }
    const double coarse = f.medium.PixelToMeters();
    f.availableMB = 3 * project.CalcMemoryInMapsNCabinets(coarse, 1);
    f.boxes.shown.clear();
    f.addCabinet();
    EXPECT_EQ(f.medium.PixelToMeters(), coarse);
    EXPECT_TRUE(f.boxes.shown.empty());
}
