/*
 * Pins down how a cabinet model keeps its counts, resolution and arrays in step. A test builds its
 * model on the fixture's space, changes a count or the polar resolution through a setter, then
 * reads back the sizes, names and identities of what was kept or made. Two outcomes recur and must
 * not be mixed up: some zero inputs are silently ignored, while invalid ones throw ERangeError or
 * EPolarLayoutError. The later tests apply the same approach to sources, presets, the preview
 * position, and the containers that hold whole lists of models and frames.
 */
#include "acoustics/cab_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acoustics/model_registry.h"
#include "acoustics/physical_space.h"
#include "acoustics/source_point.h"
#include "dsp/dsp_space.h"
#include "platform/core/numeric.h"

namespace vendrel {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's changes to the space.
// Models are locals of the test body and hold a pointer to the space, which outlives them as a
// fixture member.
class CabModelTest : public ::testing::Test {
protected:
    TPhysicalSpace space;
    TAcousticProject* project = nullptr; // models need no project of their own
};

TEST_F(CabModelTest, NewModelHasOneSourceOneSetAndFullOneDegreeDirectivity) {
    TCabModel model(&space, project);
    const auto points = static_cast<size_t>(model.DSPSpace()->NRealFreqPoints());
    EXPECT_EQ(model.NSourcePoints(), 1);
    ASSERT_EQ(model.SourcePoint().size(), 1u);
    EXPECT_EQ(model.SourcePoint()[0]->MyCabinet(), nullptr);
    EXPECT_EQ(model.NPolarSets(), 1);
    ASSERT_EQ(model.PolarProperties().size(), 1u);
    EXPECT_EQ(model.PolarProperties()[0]->Name(), "Measures Set 1");
    EXPECT_EQ(model.PolarProperties()[0]->LowFreqCutoff(), 20);
    EXPECT_EQ(model.PolarProperties()[0]->HiFreqCutoff(), 20000);
    EXPECT_EQ(model.NDSPPresets(), 0);
    EXPECT_EQ(model.DefaultPreset(), 1);
    EXPECT_TRUE(model.UseRealPhase());
    EXPECT_TRUE(model.IsPasive());
    EXPECT_TRUE(model.AllowVertCluster());
    EXPECT_EQ(model.ModelUpdateVersion(), 1);

    // At 1 degree, half a turn gives 180 / 1 = 180 slices and a full turn 360 / 1 = 360 measures,
    // so [179][359] below is the last direction of the table.
    EXPECT_EQ(model.PolarResolutionDegrees(), 1);
    EXPECT_EQ(model.NPolarElevSlices(), 180);
    EXPECT_EQ(model.NPolarAzMeasures(), 360);
    // The size checks use ASSERT because the lines after them index into these arrays; with EXPECT
    // a short table would be read past its end.
    ASSERT_EQ(model.PolarData().size(), 1u);
    ASSERT_EQ(model.PolarData()[0].size(), 180u);
    ASSERT_EQ(model.PolarData()[0][179].size(), 360u);
    EXPECT_EQ(model.PolarData()[0][179][359].MagnitudePerFreq.size(), points);
    EXPECT_EQ(model.PolarData()[0][0][0].PhasePerFreq.size(), points);
    EXPECT_NO_THROW(model.CheckPolarLayout());
}

TEST_F(CabModelTest, PolarResolutionSetsTheDirectionCounts) {
    struct Case {
        int32_t resolution;
        int32_t slices;
        int32_t measures;
    };
    // The cases run in order on one model. The 0 row expects 36 and 72 only because the 5 before
    // it is still in force, so the rows can't be shuffled freely. The last row is the coarsest
    // layout: 180 / 180 = 1 slice and 360 / 180 = 2 measures.
    const Case cases[] = {{5, 36, 72}, {0, 36, 72} /* ignored */, {10, 18, 36}, {180, 1, 2}};
    TCabModel model(&space, project);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        model.SetPolarResolutionDegrees(c.resolution);
        EXPECT_EQ(model.NPolarElevSlices(), c.slices);
        EXPECT_EQ(model.NPolarAzMeasures(), c.measures);
        ASSERT_EQ(model.PolarData()[0].size(), static_cast<size_t>(c.slices));
        EXPECT_EQ(model.PolarData()[0][0].size(), static_cast<size_t>(c.measures));
        EXPECT_NO_THROW(model.CheckPolarLayout());
    }
}

// 7 degrees would give 25 slices and 51 measures: 25 x 7 = 175 leaves angles whose slice index the
// kernel mirrors out of the table. Such a model is refused instead of crashing a later calculation.
TEST_F(CabModelTest, ResolutionThatDoesNotDivideHalfATurnIsRefused) {
    TCabModel model(&space, project);
    // Starting from 5 rather than the default 1 gives the refused calls a distinct state to
    // preserve: 180 / 5 = 36 slices and 360 / 5 = 72 measures.
    model.SetPolarResolutionDegrees(5);
    // 360 leaves a remainder because it exceeds 180. -5 does divide 180 evenly, so a remainder
    // test alone would let it through; a negative value has to be refused separately, unlike 0,
    // which is ignored.
    for (int32_t bad : {7, 11, 360, -5}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(model.SetPolarResolutionDegrees(bad), EPolarLayoutError);
        EXPECT_EQ(model.PolarResolutionDegrees(), 5);
        EXPECT_EQ(model.NPolarElevSlices(), 36);
        EXPECT_EQ(model.NPolarAzMeasures(), 72);
    }
    // The loop above already requires that 7 throws; this repeat only reads the message, which has
    // to name the offending value.
    try {
        model.SetPolarResolutionDegrees(7);
    } catch (const EPolarLayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("7 degrees does not divide 180"), std::string::npos) << e.what();
    }
}

TEST_F(CabModelTest, CountsThatDoNotCoverTheSphereAreReported) {
    TCabModel model(&space, project);
    model.SetPolarResolutionDegrees(10);
    // The setter accepts the count without judging the layout; only the check compares it with the
    // resolution. Here 17 x 10 = 170 degrees, short of 180.
    model.SetNPolarElevSlices(17); // a reader that set the counts itself, one slice short
    EXPECT_THROW(model.CheckPolarLayout(), EPolarLayoutError);
    model.SetNPolarElevSlices(18);
    // The slices are put right first, so this failure comes from the measures alone: 37 x 10 = 370
    // degrees, more than a full turn.
    model.SetNPolarAzMeasures(37);
    EXPECT_THROW(model.CheckPolarLayout(), EPolarLayoutError);
    model.SetNPolarAzMeasures(36);
    EXPECT_NO_THROW(model.CheckPolarLayout());
    // A negative count is refused by the setter itself, with a different exception type from an
    // incomplete layout.
    EXPECT_THROW(model.SetNPolarAzMeasures(-1), ERangeError);
}

TEST_F(CabModelTest, ShrinkingPolarSetsKeepsTheFirstAndGrowingCreatesFreshOnes) {
    TCabModel model(&space, project);
    model.SetPolarResolutionDegrees(30); // keep the tables small
    model.SetNPolarSets(3);
    ASSERT_EQ(model.PolarProperties().size(), 3u);
    EXPECT_EQ(model.PolarProperties()[2]->Name(), "Measures Set 3");
    // The ID counts from 0 while the name counts from 1, so ID 2 goes with "Measures Set 3".
    EXPECT_EQ(model.PolarProperties()[2]->ID(), 2);
    TPolarProperties* set0 = model.PolarProperties()[0].get();
    // The renamed set is dropped by the shrink below. When the count grows back to 2, the default
    // name shows that the set was made anew and not revived.
    model.PolarProperties()[1]->SetName("Horn");
    // The direction is copied, edited and handed back through SetPolarPoint. 0.75 has an exact
    // float representation, so the later equality check needs no tolerance.
    rPolarData direction = model.PolarData()[0][1][2];
    direction.MagnitudePerFreq[0] = 0.75f;
    model.SetPolarPoint(0, 1, 2, std::move(direction));

    model.SetNPolarSets(1);
    ASSERT_EQ(model.PolarProperties().size(), 1u);
    EXPECT_EQ(model.PolarProperties()[0].get(), set0);
    EXPECT_EQ(model.PolarData().size(), 1u);
    EXPECT_EQ(model.PolarData()[0][1][2].MagnitudePerFreq[0], 0.75f);

    model.SetNPolarSets(2);
    ASSERT_EQ(model.PolarProperties().size(), 2u);
    EXPECT_EQ(model.PolarProperties()[1]->Name(), "Measures Set 2");
    EXPECT_EQ(model.PolarData().size(), 2u);
    // At 30 degrees there are 6 slices and 12 measures, so [5][11] is the last direction of the
    // regrown set.
    EXPECT_EQ(model.PolarData()[1][5][11].MagnitudePerFreq.size(),
              static_cast<size_t>(model.DSPSpace()->NRealFreqPoints()));

    model.SetNPolarSets(0); // ignored
    EXPECT_EQ(model.NPolarSets(), 2);
}

// A reader gives the whole layout at once to a model whose arrays it has not sized yet: the model ends
// as the one-by-one setters leave a default model, the refusals included.
TEST_F(CabModelTest, TheLayoutGivenAtOnceIsTheLayoutOfTheSettersOneByOne) {
    // Measures come before slices here, in the argument order of SetPolarLayout; the resolution
    // test above lists slices first.
    struct Case {
        int32_t sets, measures, slices, resolution;
        const char* error; // nullptr, "range" or "layout"
    };
    // With 0 for the resolution, 37 and 17 stand as given and raise no error, though they would
    // not fit a whole sphere. With 30, the zero counts are replaced by 12 measures and 6 slices.
    // The last row is wrong in two ways and expects "range", because the set count is applied
    // before the resolution.
    const Case cases[] = {
        {2, 72, 36, 5, nullptr},   {1, 36, 18, 10, nullptr}, {3, 0, 0, 30, nullptr},
        {0, 0, 0, 0, nullptr},     {1, 37, 17, 0, nullptr},  {2, 12, 6, 1, nullptr},
        {-1, 36, 18, 10, "range"}, {1, -2, 18, 10, "range"}, {1, 36, 18, 7, "layout"},
        {1, 36, 18, -5, "layout"}, {-1, 36, 18, 7, "range"},
    };
    // Flattens the nested table into a list of sizes, level by level, so one comparison covers
    // every set, slice and direction. It compares lengths only, not the stored values.
    const auto shape = [](const TCabModel& m) {
        std::vector<size_t> s{m.PolarData().size(), m.PolarProperties().size()};
        for (const auto& set : m.PolarData()) {
            s.push_back(set.size());
            for (const auto& slice : set) {
                s.push_back(slice.size());
                for (const rPolarData& d : slice) {
                    s.push_back(d.MagnitudePerFreq.size() + d.PhasePerFreq.size());
                }
            }
        }
        return s;
    };
    // Reduces the outcome to a word so that both ways of filling a model can be compared. An
    // exception of another type is not caught here and fails the test.
    const auto errorOf = [](const auto& apply) -> std::string {
        try {
            apply();
        } catch (const ERangeError&) {
            return "range";
        } catch (const EPolarLayoutError&) {
            return "layout";
        }
        return "";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.sets << " " << c.measures << " " << c.slices << " " << c.resolution);
        TCabModel oneByOne(&space, project);
        // The first setter that throws ends the lambda, so the order of these calls decides which
        // error a row with several bad values reports.
        const std::string before = errorOf([&] {
            oneByOne.SetNPolarSets(c.sets);
            oneByOne.SetNPolarAzMeasures(c.measures);
            oneByOne.SetNPolarElevSlices(c.slices);
            oneByOne.SetPolarResolutionDegrees(c.resolution);
            oneByOne.GiveLengthToPolars();
        });
        // The tag picks the constructor that leaves the polar table empty, as the next check
        // confirms, so whatever sizes appear later come from SetPolarLayout.
        TCabModel atOnce(&space, project, TCabModel::TLayoutToBeRead{});
        EXPECT_TRUE(atOnce.PolarData().empty());
        const std::string after =
            errorOf([&] { atOnce.SetPolarLayout(c.sets, c.measures, c.slices, c.resolution); });
        // A null error becomes an empty string first, since a std::string must not be compared
        // with a null pointer. This check fixes the outcome itself; the next one would still pass
        // if both paths changed in the same way.
        EXPECT_EQ(after, c.error == nullptr ? "" : c.error);
        EXPECT_EQ(after, before);
        if (c.error != nullptr) {
            continue; // the reader drops a model it could not fill
        }
        EXPECT_EQ(atOnce.NPolarSets(), oneByOne.NPolarSets());
        EXPECT_EQ(atOnce.NPolarAzMeasures(), oneByOne.NPolarAzMeasures());
        EXPECT_EQ(atOnce.NPolarElevSlices(), oneByOne.NPolarElevSlices());
        EXPECT_EQ(atOnce.PolarResolutionDegrees(), oneByOne.PolarResolutionDegrees());
        EXPECT_EQ(shape(atOnce), shape(oneByOne));
        EXPECT_EQ(atOnce.PolarProperties().back()->Name(), oneByOne.PolarProperties().back()->Name());
    }
}

TEST_F(CabModelTest, SourcePointsFollowTheirCount) {
    TCabModel model(&space, project);
    TSourcePoint* first = model.SourcePoint()[0].get();
    model.SetNSourcePoints(3);
    ASSERT_EQ(model.SourcePoint().size(), 3u);
    EXPECT_EQ(model.SourcePoint()[0].get(), first);
    EXPECT_EQ(model.SourcePoint()[2]->DSPSpace(), model.DSPSpace());
    // Zero is ignored, so the count stays at 3 and the model keeps its sources.
    model.SetNSourcePoints(0);
    EXPECT_EQ(model.NSourcePoints(), 3);
    model.SetNSourcePoints(2);
    EXPECT_EQ(model.SourcePoint().size(), 2u);
    EXPECT_EQ(model.SourcePoint()[0].get(), first);
}

TEST_F(CabModelTest, PresetsAreNumberedNamedAndListed) {
    TCabModel model(&space, project);
    // The count is set before the presets are added because a new preset takes its number of
    // sources from the model.
    model.SetNSourcePoints(2);
    TUserPreset* a = model.AddUserPreset();
    TUserPreset* b = model.AddUserPreset();
    EXPECT_EQ(a->NumberID(), 1);
    EXPECT_EQ(b->NumberID(), 2);
    EXPECT_EQ(a->Name(), "No Name 1");
    EXPECT_EQ(b->NSourcePoints(), 2);
    EXPECT_EQ(model.NDSPPresets(), 2);
    b->SetName("Long throw");
    EXPECT_EQ(model.GetInternalPresetNames(), (std::vector<std::string>{"1 : No Name 1", "2 : Long throw"}));

    // The pointer is passed by reference and comes back null. The remaining preset keeps number 2:
    // deleting does not renumber.
    model.DeleteUserPreset(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(model.GetInternalPresetNames(), (std::vector<std::string>{"2 : Long throw"}));
}

TEST_F(CabModelTest, PresetTransferFunctionsAreSizedPerSource) {
    TCabModel model(&space, project);
    model.SetNSourcePoints(2);
    TUserPreset* preset = model.AddUserPreset();
    // Emptying the second response by hand means the length found below can only have come from
    // GiveLengthToPresetsTransferF.
    preset->EQTransferFunction()[1]->SetResponseLength(0);
    model.GiveLengthToPresetsTransferF();
    EXPECT_EQ(preset->EQTransferFunction()[1]->ResponseMg().size(),
              static_cast<size_t>(model.DSPSpace()->NRealFreqPoints()));
    // A preset with fewer transfer functions than the model has sources is an index error.
    model.SetNSourcePoints(3);
    // Raising the source count does not extend an existing preset: it still has two transfer
    // functions, and the third source asks for index 2.
    EXPECT_THROW(model.GiveLengthToPresetsTransferF(), ERangeError);
}

TEST_F(CabModelTest, LevelOfTheLoudestPolarSet) {
    TCabModel model(&space, project);
    model.SetPolarResolutionDegrees(30);
    model.SetNPolarSets(3);
    // Every set has to be overwritten, as the default level of 122 would otherwise win and hide
    // the floor of 0 checked next.
    for (auto& set : model.PolarProperties()) {
        set->SetMaxDbuSPL(-4.0f);
    }
    // The search for the maximum does not go below 0, so sets that are all at -4 report 0 and not
    // -4.
    EXPECT_EQ(model.MaxDbuGlobal(), 0.0f);
    model.PolarProperties()[1]->SetMaxDbuSPL(131.5f);
    EXPECT_EQ(model.MaxDbuGlobal(), 131.5f);
}

TEST_F(CabModelTest, PreviewPositionIsClampedToTheVenue) {
    TCabModel model(&space, project);
    const double length = space.VenueLength();
    const double height = space.VenueHeightVer();
    const double pixel = space.PixelToMeters();
    struct Case {
        double in;
        double out;
    };
    // Too large a value stops 1 m short of the venue's length, a negative one stops at 0, and one
    // inside passes unchanged. The pixel position must follow the clamped value, not the input.
    for (const Case c : {Case{length + 50.0, length - 1.0}, Case{-2.0, 0.0}, Case{3.5, 3.5}}) {
        model.SetXm(c.in);
        EXPECT_EQ(model.Xm(), c.out);
        EXPECT_DOUBLE_EQ(model.Xp(), c.out / pixel);
    }
    model.SetYm(2.0);
    // For example, with a height of 10 m and 0.5 m per pixel, 2 m up would be 20 - 4 = 16 pixels
    // from the top.
    EXPECT_DOUBLE_EQ(model.Yp(), height / pixel - 2.0 / pixel); // counted from the top
    model.SetZm(-1.0);
    EXPECT_EQ(model.Zm(), 0.0);
}

TEST_F(CabModelTest, OriginCentresAndPickPointsFollowTheirCounts) {
    TCabModel model(&space, project);
    model.SetNOriginCenters(2);
    EXPECT_EQ(model.OriginCenters().size(), 2u);
    // Unlike the source points and polar sets, this count may be zero, and zero empties the list.
    model.SetNOriginCenters(0);
    EXPECT_TRUE(model.OriginCenters().empty());

    TRigFrameModel frame(&space, project);
    EXPECT_EQ(frame.RiggingType(), TRiggingType::qzaFly);
    EXPECT_EQ(frame.ModelUpdateVersion(), 1);
    frame.SetNPickPoints(3);
    EXPECT_EQ(frame.PickPoints().size(), 3u);
}

TEST(PolarPropertiesTest, DefaultsAndNameBySetNumber) {
    TPolarProperties set0(0, 61);
    EXPECT_EQ(set0.Name(), "Measures Set 1");
    EXPECT_EQ(set0.ID(), 0);
    EXPECT_EQ(set0.MaxDbuSPL(), 122.0f);
    // The f suffix matters: 95.01 has no exact binary form, so a float compared with the double
    // literal would differ.
    EXPECT_EQ(set0.SensitivityOneWOneM(), 95.01f);
    EXPECT_EQ(set0.PowerMax(), 500.0f);
    EXPECT_EQ(set0.FFTStartFreq(), 20);
    EXPECT_EQ(set0.NPeqs(), 0);
    EXPECT_FALSE(set0.PhaseCompensated());
    EXPECT_EQ(TPolarProperties(99, 61).Name(), "Measures Set 100");
}

// Reuses the space of the model fixture under a separate suite name.
class ModelRegistryTest : public CabModelTest {};

TEST_F(ModelRegistryTest, ChangingTheCountReplacesEveryModel) {
    TModelsDetected models(&space);
    EXPECT_EQ(models.NModelsDetected(), 0);
    EXPECT_FALSE(models.IsCalculating());
    models.SetNModelsDetected(2);
    ASSERT_EQ(models.CabModel().size(), 2u);
    models.CabModel()[0]->SetModelName("Loaded");
    // This address is good only until the count changes, because the models are then destroyed.
    TCabModel* kept = models.CabModel()[0].get();

    models.SetNModelsDetected(2); // same count: untouched
    EXPECT_EQ(models.CabModel()[0].get(), kept);
    EXPECT_EQ(models.CabModel()[0]->ModelName(), "Loaded");

    // Replacement is proved by the empty names, not by addresses, since the allocator may hand out
    // a freed address again.
    models.SetNModelsDetected(3); // even a larger count discards the loaded models
    ASSERT_EQ(models.CabModel().size(), 3u);
    for (const auto& m : models.CabModel()) {
        EXPECT_TRUE(m->ModelName().empty());
        EXPECT_EQ(m->PhysicalSpace(), &space);
    }
    models.SetNModelsDetected(0);
    EXPECT_TRUE(models.CabModel().empty());

    TFramesDetected frames(&space);
    frames.SetNFramesDetected(2);
    frames.FrameModel()[1]->SetModelName("Bumper");
    frames.SetNFramesDetected(1);
    ASSERT_EQ(frames.FrameModel().size(), 1u);
    EXPECT_TRUE(frames.FrameModel()[0]->ModelName().empty());
    // A negative count is refused with an exception, whereas zero is a valid count for the models
    // above.
    EXPECT_THROW(frames.SetNFramesDetected(-1), ERangeError);
}

} // namespace
} // namespace vendrel
