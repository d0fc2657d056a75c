/*
 * Checks how a project's options, maps, cabinet counts, splay angle search and response grid react
 * to its public calls. Each test builds its own ModelFixture, which supplies the medium, the
 * project and the user-interface queue, so no state passes between tests. The map tests write a
 * painted state straight into a zone, call setters and read the state back. What they expect
 * depends on the sources: without a cabinet a painted zone is cleared, with one it is marked for a
 * new calculation.
 */
#include "acoustics/project.h"

#include <gtest/gtest.h>

#include <thread>

#include "acoustics/beam_steering.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/material.h"
#include "acoustics/mic_point.h"
#include "acoustics/ornament.h"
#include "acoustics/overlay.h"
#include "acoustics/sound_system.h"
#include "dsp/biquad.h"
#include "dsp/fir.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "dsp/smoothing.h"
#include "model_fixture.h"
#include "platform/core/numeric.h"
#include "platform/core/worker_thread.h"

namespace vendrel {
namespace {

using testing::ModelFixture;

TEST(Project, NewProjectHasTheDefaultOptionsGridsAndAverages) {
    ModelFixture f;
    const TAcousticProject& p = *f.project;
    EXPECT_EQ(p.FreqToEvaluate(), 1000);
    EXPECT_EQ(p.MappingBandsType(), TMappingBands::mbOneOctave);
    // One octave centred on 1000 Hz runs from 1000 / sqrt 2 = 707 to 1000 x sqrt 2 = 1414, and the
    // seven frequencies from 710 to 1400 lie inside it.
    EXPECT_EQ(p.FreqsAverage(), (std::vector<int32_t>{710, 800, 900, 1000, 1125, 1250, 1400}));
    EXPECT_EQ(p.NFreqsAverage(), 7);
    EXPECT_EQ(p.RenderQuality(), TRenderQuality::qzaMedium);
    EXPECT_DOUBLE_EQ(f.medium.PixelToMeters(), 0.08); // the quality is stored, not applied
    EXPECT_TRUE(p.ContinuousRender());
    EXPECT_TRUE(p.AvoidPhaseAliasing());
    EXPECT_EQ(p.MaxFreqNoAliasing(), 115);
    EXPECT_TRUE(p.IsComplexSum());
    EXPECT_TRUE(p.SPLNormalized());
    EXPECT_DOUBLE_EQ(p.MaxdBSPL(), 110.0);
    EXPECT_DOUBLE_EQ(p.RangedBSPL(), 36.0);
    EXPECT_FLOAT_EQ(p.MaxUsagePercent(), 0.999f);
    EXPECT_EQ(p.AllMapsState(), TCalcState::qzaNeedsCalculate);
    EXPECT_TRUE(p.EventsEnabled());
    EXPECT_FALSE(f.project->IsProjectModified());
    EXPECT_EQ(f.medium.MyAcousticProject(), f.project.get());
    EXPECT_EQ(f.medium.FreqsNormalized().size(), 54u); // the one-octave centres, 31 .. 14000 Hz

    EXPECT_EQ(p.DSPSpace48k()->iSampleRate(), 48000);
    EXPECT_EQ(p.DSPSpace96k()->iSampleRate(), 96000);
    EXPECT_EQ(p.DSPSpace192k()->iSampleRate(), 192000);
    EXPECT_EQ(p.DSPSpace48k()->BandPerOctave(), TFreqBands::fbOneTwentyFourOctave);
    EXPECT_EQ(p.DSPSpaceForMicGraphs()->BandPerOctave(), TFreqBands::fbOneFortyEigthOctave);
    EXPECT_EQ(p.NFreqPointsMicGraph(), p.DSPSpaceForMicGraphs()->NRealFreqPoints());
    EXPECT_EQ(p.WeighteningTable().size(), static_cast<size_t>(p.NFreqPointsMicGraph()));
    EXPECT_EQ(p.MappingColors().size(), 100u);
    EXPECT_EQ(p.BypassProcess()->Name(), "Bypass");
    EXPECT_EQ(p.BypassProcess()->NumberID(), 0);
    EXPECT_EQ(p.BypassProcess()->DSPSpace(), p.DSPSpace48k());
    EXPECT_EQ(p.AllMapsThread().Name(), "SumAllMapsThread");
    EXPECT_EQ(p.AllMapsThread().StopMode, TThreadStopMode::smTerminate);
    EXPECT_EQ(p.AllMapsThread().Priority, TThreadPriority::tpLowest);
    EXPECT_FALSE(p.AllMapsThread().Loop);
}

// A painted zone (summed, not cleared) and the options that must clear it when they change.
TEST(Project, OptionChangesThatInvalidateMapsClearThePaintedZones) {
    struct Case {
        const char* name;
        void (*change)(TAcousticProject&);
    };
    const Case cases[] = {
        {"PressureSumType",
         [](TAcousticProject& p) { p.SetPressureSumType(TPressureSumType::qzaEnergySum); }},
        {"GenNoiseType", [](TAcousticProject& p) { p.SetGenNoiseType(TGenNoiseType::qzaBandLimitPink); }},
        {"AvoidPhaseAliasing", [](TAcousticProject& p) { p.SetAvoidPhaseAliasing(false); }},
        {"FreqToEvaluate", [](TAcousticProject& p) { p.SetFreqToEvaluate(2000); }},
        {"MappingBandsType",
         [](TAcousticProject& p) { p.SetMappingBandsType(TMappingBands::mbOneThirdOctave); }},
    };
    // A new fixture per case keeps the changes apart: a setter acts on the default options, not on
    // those left by the case before.
    for (const Case& c : cases) {
        ModelFixture f;
        TMappingZone& zone = f.addZone(4.0f, 4.0f);
        // A painted zone needs both marks: not cleared, and already summed. They are written
        // directly, so no calculation has to run first.
        zone.SetIsMapCleared(false);
        zone.StoreMapState(TCalcState::qzaIsSumed);
        c.change(*f.project);
        EXPECT_TRUE(zone.IsMapCleared()) << c.name;
        // There is no cabinet, so nothing waits for calculation and the state falls from summed to
        // calculated. With a cabinet the same kind of change gives qzaNeedsCalculate, as a later
        // test shows.
        EXPECT_EQ(zone.MapState(), TCalcState::qzaCalculated) << c.name;
        ModelFixture::expectBuffersMatchGrid(zone);
    }
}

TEST(Project, OptionsThatDoNotInvalidateLeaveThePaintedZonesAlone) {
    ModelFixture f;
    TMappingZone& zone = f.addZone(4.0f, 4.0f);
    zone.SetIsMapCleared(false);
    zone.StoreMapState(TCalcState::qzaIsSumed);
    // Neither the view type nor this phase limit makes a painted map stale. The two setters after
    // them can clear maps, but here they get the value already held.
    f.project->SetViewType(TViewType::qzaTopView);
    f.project->SetMaxFreqforRealPhase(500);
    f.project->SetPressureSumType(TPressureSumType::qzaComplexSum); // unchanged
    f.project->SetFreqToEvaluate(1000);                             // unchanged
    EXPECT_FALSE(zone.IsMapCleared());
    EXPECT_EQ(zone.MapState(), TCalcState::qzaIsSumed);
}

// The project tells its window when the maps shown stop being current: a painted zone cleared (once;
// a zone already cleared says nothing), or a cabinet's maps asked for again. A call from a worker thread
// reaches the window through the user-interface queue.
TEST(Project, ClearedOrInvalidatedMapsAreReportedOnTheUserInterfaceThread) {
    ModelFixture f;
    int reported = 0;
    std::thread::id reportedOn;
    f.project->SetOnMapsOutOfDate([&] {
        ++reported;
        reportedOn = std::this_thread::get_id();
    });
    TMappingZone& zone = f.addZone(4.0f, 4.0f);
    zone.SetIsMapCleared(false); // painted
    reported = 0;
    f.project->ClearAllMaps();
    EXPECT_EQ(reported, 1);
    f.project->ClearAllMaps();
    EXPECT_EQ(reported, 1);

    TCabinet& cabinet = f.addCabinet();
    cabinet.SetMapState(TCalcState::qzaCalculated);
    reported = 0;
    cabinet.NeedsReCalculateMapInZone(-1);
    EXPECT_EQ(reported, 1);

    reported = 0;
    // join() returns only after the worker's call has ended, so the zero below means the report
    // was queued and not merely late.
    std::thread([&] { f.project->MapsOutOfDate(); }).join();
    EXPECT_EQ(reported, 0);
    // Pump runs the queued report on the calling thread, which is why the recorded thread id is
    // this test's own.
    f.ui.Pump();
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(reportedOn, std::this_thread::get_id());
}

TEST(Project, FreqToEvaluateIsClampedAfterTheComparison) {
    ModelFixture f;
    TMappingZone& zone = f.addZone(4.0f, 4.0f);
    f.project->SetFreqToEvaluate(30000);
    // The request is cut to the range 20 to 20000, and the medium gets the cut value, not the
    // 30000 asked for.
    EXPECT_EQ(f.project->FreqToEvaluate(), 20000);
    EXPECT_EQ(f.medium.Freq(), 20000);
    // Painting the zone again makes the second call visible: the frequency stays 20000, so the
    // cleared map is the sign that the setter ran.
    zone.SetIsMapCleared(false);
    f.project->SetFreqToEvaluate(30000); // differs from the stored 20000, so the setter runs again
    EXPECT_TRUE(zone.IsMapCleared());
    EXPECT_EQ(f.project->FreqToEvaluate(), 20000);
    f.project->SetFreqToEvaluate(5);
    EXPECT_EQ(f.project->FreqToEvaluate(), 20);
}

// The re-sized bitmap of every zone is painted with its no-map colour, also when it was cleared.
TEST(Project, RenderQualitySetsThePixelSizeAndRepaintsTheMaps) {
    ModelFixture f;
    TMappingZone& zone = f.addZone(4.0f, 4.0f);
    zone.SetIsMapCleared(true);
    zone.SetNoMapColor(0xFF445566);
    f.project->SetRenderQuality(TRenderQuality::qzaHigh);
    EXPECT_DOUBLE_EQ(f.medium.PixelToMeters(), 0.1);
    EXPECT_TRUE(zone.IsMapCleared());
    // The zone is now 4 m / 0.1 m = 40 pixels wide, so (39, 39) is the far corner; the colour
    // there shows that the fill reaches the end of the new bitmap.
    EXPECT_EQ(zone.MapBMP().Pixel(39, 39), 0xFF445566u);
    // The texture has to change together with the bitmap, or the material would go on showing the
    // old one.
    EXPECT_EQ(zone.MapMaterial()->Texture(), zone.MapBMP());
    EXPECT_EQ(zone.WidthPixels(), 40);
    ModelFixture::expectBuffersMatchGrid(zone);
    EXPECT_EQ(f.project->MaxFreqNoAliasing(), 1731); // c / (2 x 0.1 m) at 25 degrees C
    EXPECT_THROW(f.project->SetRenderQuality(static_cast<TRenderQuality>(5)), ERangeError);
}

TEST(Project, PixelSizeChangeWithEventsOffKeepsTheSizeAndTheBuffers) {
    ModelFixture f;
    TMappingZone& zone = f.addZone(4.0f, 4.0f);
    const int32_t widthPx = zone.WidthPixels();
    f.project->SetEventsEnabled(false);
    // Taking this value would make the zone 4 m / 0.5 m = 8 pixels wide. With events off the
    // medium keeps its earlier size, so the zone's width must not move either.
    f.medium.SetPixelToMeters(0.5);
    EXPECT_DOUBLE_EQ(f.medium.PixelToMeters(), 0.08);
    EXPECT_EQ(zone.WidthPixels(), widthPx);
    ModelFixture::expectBuffersMatchGrid(zone); // released by the change, sized again for the grid kept
}

TEST(Project, ModifiedEventFiresOnlyOnAChange) {
    ModelFixture f;
    int calls = 0;
    f.project->SetOnProjectModified([&](TAcousticProject& sender) {
        EXPECT_EQ(&sender, f.project.get());
        ++calls;
    });
    f.project->SetIsProjectModified(false);
    EXPECT_EQ(calls, 0);
    f.project->SetIsProjectModified(true);
    f.project->SetIsProjectModified(true);
    EXPECT_EQ(calls, 1);
}

TEST(Project, SmallOptionEffects) {
    ModelFixture f;
    TAcousticProject& p = *f.project;
    p.SetSPLNormalized(false);
    p.SetSPLNormalized(true); // no zones: the largest maximum is 0
    EXPECT_DOUBLE_EQ(p.MaxdBSPL(), 0.0);

    std::vector<TAlphaColor> colors = p.MappingColors();
    colors[3] = 0xFF123456;
    p.SetMappingColors(colors);
    // Growing the table from 100 to 120 keeps the colours already set, such as entry 3; entry 119,
    // the last of the new ones, is zero.
    p.SetMappingColorsRes(120);
    EXPECT_EQ(p.MappingColors().size(), 120u);
    EXPECT_EQ(p.MappingColors()[3], 0xFF123456u);
    EXPECT_EQ(p.MappingColors()[119], 0u);

    p.SetMemMinGuaranteed(500.0);
    // Setting a usage share drops the guaranteed minimum set just before: 500 goes back to 0, so
    // the order of these two calls matters.
    p.SetMaxUsagePercent(0.5f);
    EXPECT_EQ(p.MemMinGuaranteed(), 0.0);

    EXPECT_TRUE(p.GetMap3D(-1));
    EXPECT_THROW(p.FreqToPoint(-1), ERangeError);
}

TEST(Project, BreadcrumbIsReadAndWrittenWhole) {
    ModelFixture f;
    f.project->SetLastLogString("MainForm.ReadLibraryFiles");
    EXPECT_EQ(f.project->LastLogString(), "MainForm.ReadLibraryFiles");
}

} // namespace
} // namespace vendrel

namespace vendrel {
namespace {

TEST(Project, TotalCabinetsCountsEveryGroup) {
    ModelFixture f;
    TAcousticProject& p = *f.project;
    TCabModel model(&f.medium, &p);
    model.SetAllowedAnglesFlown({0.0});
    f.addCabinet();
    f.addCabinet();
    auto array = std::make_unique<TCabArray>(&f.medium, &p);
    for (int i = 0; i < 8; ++i) {
        array->AddCabinet(&model, true);
    }
    // The array is filled before the move, because the local pointer is empty once the project
    // owns the group. The cluster below follows the same order.
    p.AddArray(std::move(array));
    auto cluster = std::make_unique<TCluster>(&f.medium, &p, &model, TCabPlacement::qzaVertical);
    cluster->SetQuantityH(4);
    p.AddCluster(std::move(cluster));
    // 2 loose cabinets + 8 in the array + 4 in the cluster = 14. The visit below has to reach the
    // same number, so that work done per cabinet agrees with the total.
    EXPECT_EQ(p.TotalCabinets(), 14);
    int visited = 0;
    p.ForEachCabinet([&](TCabinet&) { ++visited; });
    EXPECT_EQ(visited, 14);
}

// With a cabinet present, an option change marks every zone for a new calculation and gives every
// cabinet a buffer of the zone's grid per averaged frequency.
TEST(Project, OptionChangesMarkEveryZoneForCalculationWhenSourcesExist) {
    ModelFixture f;
    TAcousticProject& p = *f.project;
    p.SetContinuousRender(false); // requests are stored, no thread is started
    f.addCabinet();
    // The zones differ in shape, so a buffer sized from the wrong zone, or with width and depth
    // swapped, would show.
    TMappingZone& a = f.addZone(4.0f, 4.0f);
    TMappingZone& b = f.addZone(2.0f, 6.0f);
    p.SetFreqToEvaluate(500); // one octave around 500 Hz
    for (TMappingZone* zone : {&a, &b}) {
        EXPECT_EQ(zone->MapState(), TCalcState::qzaNeedsCalculate);
        const TZoneData& buffer = *p.Cabinets()[0]->MapData().at(static_cast<size_t>(zone->ZoneIndexID()));
        EXPECT_EQ(buffer.NFreqs(), p.NFreqsAverage());
        EXPECT_EQ(buffer.WidthPixels(), zone->WidthPixels());
        EXPECT_EQ(buffer.DepthPixels(), zone->DepthPixels());
        // One flat buffer holds a value per pixel for each averaged frequency: 3 frequencies on a
        // 50 x 50 grid would take 7500 values.
        EXPECT_EQ(buffer.MapRealFreq().size(),
                  static_cast<size_t>(p.NFreqsAverage()) * zone->WidthPixels() * zone->DepthPixels());
    }
    for (TMappingZone* zone : {&a, &b}) {
        // Both zones go back to summed; otherwise they would still be waiting from the change
        // above, and the next check would pass without the setter doing anything.
        zone->StoreMapState(TCalcState::qzaIsSumed);
    }
    p.SetGenNoiseType(TGenNoiseType::qzaBandLimitPink);
    EXPECT_EQ(a.MapState(), TCalcState::qzaNeedsCalculate);
    EXPECT_EQ(b.MapState(), TCalcState::qzaNeedsCalculate);

    // The on-axis phase choice is an input of the maps too.
    for (TMappingZone* zone : {&a, &b}) {
        zone->StoreMapState(TCalcState::qzaIsSumed);
    }
    p.SetForceUseAxisPhase(true);
    EXPECT_EQ(a.MapState(), TCalcState::qzaNeedsCalculate);
    EXPECT_EQ(b.MapState(), TCalcState::qzaNeedsCalculate);

    // Frequencies set directly: every buffer takes their count.
    p.SetFreqsAverage({250, 1000, 4000});
    for (TMappingZone* zone : {&a, &b}) {
        // The zone's sum and the cabinet's buffer must agree on the number of frequencies, so both
        // are checked against the three just set.
        EXPECT_EQ(zone->MapSum()->NFreqs(), 3);
        EXPECT_EQ(p.Cabinets()[0]->MapData().at(static_cast<size_t>(zone->ZoneIndexID()))->NFreqs(), 3);
    }
}

TEST(Project, AirLossChangeRecalculatesOnlyWithEvents) {
    ModelFixture f;
    TAcousticProject& p = *f.project;
    p.SetContinuousRender(false);
    f.addCabinet();
    TMappingZone& zone = f.addZone(4.0f, 4.0f);
    zone.StoreMapState(TCalcState::qzaIsSumed);
    p.SetEventsEnabled(false);
    f.medium.SetAirLoss(false);
    EXPECT_EQ(zone.MapState(), TCalcState::qzaIsSumed);
    p.SetEventsEnabled(true);
    // The flag is cleared before the second change, so a true at the end comes from SetAirLoss and
    // not from the set-up.
    p.SetIsProjectModified(false);
    f.medium.SetAirLoss(true);
    EXPECT_EQ(zone.MapState(), TCalcState::qzaNeedsCalculate);
    EXPECT_TRUE(p.IsProjectModified());
}

TEST(Project, NearestAllowedSplayAngle) {
    ModelFixture f;
    TCabModel model(&f.medium, f.project.get());
    model.SetAllowedAnglesFlown({0, 1, 2, 3, 4, 5, 7.5, 10});
    model.SetAllowedAnglesFirstCabFlown({-2, 0, 2});
    auto cabinet =
        std::make_unique<TCabinet>(&f.medium, nullptr, f.project.get(), TPoint3D(), TPoint3D(), false,
                                   TCabPlacement::qzaVertical, true, f.project->BypassProcess(), 0);
    cabinet->SetModel(&model);
    struct Case {
        bool first;
        double wanted;
        int32_t index;
        double angle;
    };
    // 6.25 is 1.25 away from both 5 and 7.5, and the lower index is kept. Wanted angles outside
    // the list take its end: 12 gives 10 and -3 gives 0.
    const Case cases[] = {
        {false, 6.25, 5, 5.0}, // 5 and 7.5 tie: the earlier wins
        {false, 12.0, 7, 10.0}, {false, -3.0, 0, 0.0},
        {false, 7.4, 6, 7.5},   {true, -1.0, 0, -2.0}, // -2 and 0 tie
        {true, 1.5, 2, 2.0},
    };
    for (const Case& c : cases) {
        // 99 is in neither list, so an output that was not written can be told from a result.
        double out = 99.0, deviation = 99.0;
        EXPECT_EQ(f.project->GetNearestSplayAngleInCabinet(*cabinet, c.first, c.wanted, out, deviation),
                  c.index)
            << c.wanted;
        EXPECT_DOUBLE_EQ(out, c.angle);
        // The deviation has a sign, allowed minus wanted: 5 for 6.25 gives -1.25, and 7.5 for 7.4
        // gives 0.1.
        EXPECT_DOUBLE_EQ(deviation, c.angle - c.wanted);
    }
    model.SetAllowedAnglesFlown({});
    double out = 99.0, deviation = 99.0;
    // An empty list has no nearest angle: the result is -1 and both outputs keep what the caller
    // put in, so the index must be checked before they are used.
    EXPECT_EQ(f.project->GetNearestSplayAngleInCabinet(*cabinet, false, 3.0, out, deviation), -1);
    EXPECT_EQ(out, 99.0);
    EXPECT_EQ(deviation, 99.0);
    cabinet->SetModel(nullptr);
}

TEST(Project, MeasurementWeightingFillsAndEmptiesTheTable) {
    ModelFixture f;
    TAcousticProject& p = *f.project;
    p.SetMicWeightening(TWeightening::AWeigthed);
    ASSERT_EQ(p.WeighteningTable().size(), static_cast<size_t>(p.NFreqPointsMicGraph()));
    EXPECT_NEAR(p.WeighteningTable().front(), -50.4, 1e-5); // 20 Hz
    p.SetMicWeightening(TWeightening::unWeigthed);
    for (const double v : p.WeighteningTable()) {
        EXPECT_EQ(v, 0.0);
    }
}

// The response resolution as the preferences choose it: the grid's spacing, and everything sized from the
// grid following it (a user process is compared with one built on that grid from the start).
TEST(Project, MagResolutionSizesEverythingFromTheResponseGrid) {
    ModelFixture f;
    TAcousticProject& p = *f.project;
    // Weighting is switched on before the grid changes, so each new resolution has to fill the
    // table again, not just resize it.
    p.SetMicWeightening(TWeightening::AWeigthed);
    TGenericDSPProcess& process = *p.AddDSPProcess();
    // Gives a process fixed gain, delay and filter settings and runs its calculations. The
    // project's process and the reference both go through it, so their settings cannot differ. The
    // 12 samples of delay are 0.25 ms at 48 kHz and give the phase a slope to compare.
    const auto shape = [](TGenericDSPProcess& proc) {
        proc.Gain()->SetdB(-3.0);
        proc.Delay()->SetSamples(12);
        proc.PEQS()->Peqs[5]->SetGain(6.0);
        proc.PEQS()->CalcAllPeqs();
        proc.CalculatePEQSResponse();
        proc.CalculateProcess();
    };
    // Shaped once, before the loop: afterwards SetMagResolution alone must bring the results up to
    // date on each grid.
    shape(process);

    struct Case {
        int32_t index;
        TFreqBands bands;
        size_t points; // 1/48: the computed grid of the grid tables; 1/24, 1/12: the nominal centres
        int32_t last;
    };
    // The order matters. Indexes 3 and -1 follow index 0, so leaving the grid alone means still
    // 443 points up to 20159 Hz; the last row shows that a refused index does not block a later
    // change.
    const Case cases[] = {
        {2, TFreqBands::fbOneTwelveOctave, 121, 20000},
        {1, TFreqBands::fbOneTwentyFourOctave, 238, 20000},
        {0, TFreqBands::fbOneFortyEigthOctave, 443, 20159},
        {3, TFreqBands::fbOneFortyEigthOctave, 443, 20159}, // not a resolution: nothing changes
        {-1, TFreqBands::fbOneFortyEigthOctave, 443, 20159},
        {1, TFreqBands::fbOneTwentyFourOctave, 238, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        p.SetMagResolution(c.index);
        const TDSPSpace& grid = *p.DSPSpaceForMicGraphs();
        EXPECT_EQ(grid.BandPerOctave(), c.bands);
        EXPECT_EQ(grid.iSampleRate(), 48000);
        ASSERT_EQ(grid.FreqDraw.size(), c.points);
        EXPECT_EQ(grid.FreqDraw.front(), 20);
        EXPECT_EQ(grid.FreqDraw.back(), c.last);
        EXPECT_EQ(p.NFreqPointsMicGraph(), static_cast<int32_t>(c.points));

        // The A-weighting at its nominal 1 kHz and 4 kHz bands, grid points at every resolution.
        ASSERT_EQ(p.WeighteningTable().size(), c.points);
        // Finds a frequency by exact match, because the same band sits at a different index on
        // each grid.
        const auto at = [&](int32_t hz) {
            const auto it = std::find(grid.FreqDraw.begin(), grid.FreqDraw.end(), hz);
            EXPECT_NE(it, grid.FreqDraw.end()) << hz;
            return static_cast<size_t>(it - grid.FreqDraw.begin());
        };
        EXPECT_NEAR(p.WeighteningTable()[at(4000)], 1.0, 1e-5);
        EXPECT_NEAR(p.WeighteningTable()[at(1000)], 0.0, 1e-9);

        // The chart's read index: the grid's own search for each point's frequency, at most two
        // points away from the point itself.
        const std::vector<int32_t>& read = p.MicMagReadIndex();
        ASSERT_EQ(read.size(), c.points);
        for (size_t i = 0; i < c.points; ++i) {
            EXPECT_EQ(read[i], NearestSortedIndex(std::span<const int32_t>(grid.FreqDraw), grid.FreqDraw[i]));
            EXPECT_LE(std::abs(read[i] - static_cast<int32_t>(i)), 2);
        }

        // The reference grid is built from the rate, the range and the band spacing alone. It is
        // declared before the process that points to it, so it is destroyed after it.
        TDSPSpace fresh;
        fresh.SetSampleRate(TSampleRate::sr48k);
        fresh.LogspacePerBand(20, 20000, c.bands);
        TGenericDSPProcess reference(&fresh, nullptr);
        shape(reference);
        // Compared without tolerance: both processes should run the same arithmetic on the same
        // frequencies, so the values must be equal, not just close.
        EXPECT_EQ(process.AllProcessResponseMg(), reference.AllProcessResponseMg());
        EXPECT_EQ(process.AllProcessResponsePh(), reference.AllProcessResponsePh());
        EXPECT_EQ(process.PEQSResponseMg(), reference.PEQSResponseMg());
        EXPECT_EQ(process.FIRResponseMg().size(), c.points);
        // The FIR has a space of its own, whose frequency list must follow the project's grid, or
        // its response would not line up with the others point for point.
        EXPECT_EQ(process.FIR()->DSPSpaceInternal96().FreqDraw, grid.FreqDraw);
    }
}

} // namespace
} // namespace vendrel
