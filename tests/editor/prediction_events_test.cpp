// The render control's state as an event: what its followers see of a render and of the edits that put
// the maps out of date.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "editor/kinds/zone_kind.h"
#include "editor/objects/layers.h"
#include "editor/prediction/level_distribution.h"
#include "editor/prediction/render_control.h"
#include "render_fixture.h"

namespace vendrel {
namespace {

using testing::RenderFixture;

// The states raised since it was made, and how often the distribution was drawn.
struct RenderStates {
    explicit RenderStates(TEditor& ed)
        : distribution(ed.Points.Distribution),
          sub(ed.Events.RenderStateChanged.Subscribe([this](TRenderState s) { seen.push_back(s); })) {}
    const testing::FakeDistributionView distribution;
    const int& distributions = distribution.changes;
    std::vector<TRenderState> seen;
    TSubscription sub;
};

TEST(RenderStateChanged, ARenderRaisesEachStateOnceAndTheMapsRedrawTheDistribution) {
    RenderFixture f;
    f.addZone(20, 10);
    f.addCabinet({-9, -6, 4});
    RenderStates states(*f.editor);
    f.editor->Render.RenderBClick();
    ASSERT_TRUE(f.waitCalculated());
    const std::vector<TRenderState> render{TRenderState::Calculating, TRenderState::Calculated,
                                           TRenderState::MapsReceived};
    EXPECT_EQ(states.seen, render);
    EXPECT_EQ(states.distributions, 1);

    // The button shown again in the same state (another view) raises nothing; two edits in a row put
    // the maps out of date once.
    states.seen.clear();
    f.editor->Render.UpdateRenderButton();
    EXPECT_TRUE(states.seen.empty());
    f.editor->Events.MapsOutOfDate.Raise();
    f.editor->Events.MapsOutOfDate.Raise();
    EXPECT_EQ(states.seen, std::vector<TRenderState>{TRenderState::NeedsCalc});
    EXPECT_EQ(states.distributions, 1);
}

TEST(RenderStateChanged, AnAbortedRenderNeedsCalculationAndReceivesNoMaps) {
    RenderFixture f;
    f.addZone(20, 10);
    f.addCabinet({-9, -6, 4});
    RenderStates states(*f.editor);
    TRenderControl& r = f.editor->Render;
    r.RenderBClick();
    ASSERT_TRUE(r.AbortRendering());
    // Whatever the aborted run still reports shows no maps.
    f.project->AllMapsThread().WaitForStopped();
    f.ui.Pump();
    r.AllMapsReceived();
    EXPECT_EQ(states.seen, (std::vector<TRenderState>{TRenderState::Calculating, TRenderState::NeedsCalc}));
    EXPECT_EQ(states.distributions, 0);
}

// The distribution's figures are written in the notation the window gives the editor once it is made
// (a comma in Germany), as every other figure is.
TEST(RenderStateChanged, TheDistributionShowsItsFiguresWithTheUsersSeparator) {
    RenderFixture f;
    f.editor->State.FormatSettings.DecimalSeparator = ',';
    f.addZone(20, 10);
    f.addCabinet({-9, -6, 4});
    f.editor->Render.RenderBClick();
    ASSERT_TRUE(f.waitCalculated());
    const TLevelDistribution& d = f.editor->Points.Distribution.Current();
    ASSERT_TRUE(d.Visible);
    const struct {
        const std::string& text;
        double value;
    } shown[] = {{d.AverageText, d.Mean},
                 {d.PlusDeviation, d.Mean + d.Deviation},
                 {d.MinusDeviation, d.Mean - d.Deviation}};
    for (const auto& t : shown) {
        const size_t comma = t.text.find(',');
        ASSERT_NE(comma, std::string::npos) << t.text;
        EXPECT_EQ(t.text.find('.'), std::string::npos) << t.text;
        const size_t digits = t.text.find_last_of(' ', comma) + 1;
        std::string number = t.text.substr(digits, t.text.find(' ', comma) - digits);
        number[comma - digits] = '.';
        double value = 0;
        std::from_chars(number.data(), number.data() + number.size(), value);
        EXPECT_NEAR(value, t.value, 0.05) << t.text;
    }
    bool decimalShare = false;
    for (int32_t k = 0; k < d.NBands(); ++k) {
        const std::string label = d.BarLabel(k);
        EXPECT_EQ(label.find('.'), std::string::npos) << label;
        decimalShare = decimalShare || label.find(',') != std::string::npos;
    }
    EXPECT_TRUE(decimalShare);
}

// A riser on a hidden, locked layer beside a field: the render computes nothing for it, so with no zone
// selected every figure of the distribution (count, average, deviation, bars and their shares) is the
// field's alone, as when the field alone is selected; the riser's cells are no levels of 0 dB. Once its
// layer is shown and the maps are computed again, it counts.
TEST(LevelDistributionOfARender, AZoneOnAHiddenLayerCountsInNoFigure) {
    RenderFixture f;
    TEditor& ed = *f.editor;
    TZoneKind& zones = *ed.Kinds.Get<TZoneKind>();
    const auto zone = [&](const char* Name, float X, float Length, float Width, TQzLayer* Layer) {
        return zones.AddNewMappingZone({.Name = Name,
                                        .Position = {X, 0, 0},
                                        .Width = Length,
                                        .Depth = Width,
                                        .Height = 0.1f,
                                        .Type = TSurfaceType::qzaRectangle,
                                        .Layer = Layer});
    };
    TMappingZone* field = zone("Field", -10, 20, 10, ed.Layers.GlobalLayer);
    TQzLayer* stage = ed.Layers.NewLayerActionExecute();
    TMappingZone* riser = zone("Riser", 11, 4, 2.4f, stage);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(riser, nullptr);
    ed.Layers.ToggleLayerVisible(*stage);
    ed.Layers.ToggleLayerLock(*stage);
    ASSERT_FALSE(stage->Visible());
    ASSERT_TRUE(stage->IsLocked());
    // Two cabinets: the levels are summed by energy and shifted by the compensation offset.
    f.addCabinet({-9, -6, 4});
    TCabinet& moved = f.addCabinet({9, -6, 4});
    ed.Selection.ClearList();
    ed.Render.RenderBClick();
    ASSERT_TRUE(f.waitCalculated());

    TObjectList fieldOnly;
    fieldOnly.Add(field);
    TDistributionChart fieldChart(*f.project, fieldOnly, ed.State.FormatSettings);
    const int64_t fieldPixels = int64_t(field->WidthPixels()) * field->DepthPixels();
    const int64_t riserPixels = int64_t(riser->WidthPixels()) * riser->DepthPixels();
    const auto sameFigures = [&](const TLevelDistribution& Every, const TLevelDistribution& Field) {
        EXPECT_EQ(Every.Total, Field.Total);
        EXPECT_EQ(Every.Mean, Field.Mean);
        EXPECT_EQ(Every.Deviation, Field.Deviation);
        EXPECT_EQ(Every.Counts, Field.Counts);
        EXPECT_EQ(Every.AverageText, Field.AverageText);
        EXPECT_EQ(Every.PlusDeviation, Field.PlusDeviation);
        EXPECT_EQ(Every.MinusDeviation, Field.MinusDeviation);
        for (int32_t k = 0; k < Every.NBands(); ++k) {
            EXPECT_EQ(Every.BarLabel(k), Field.BarLabel(k)) << "bar " << k;
        }
    };
    {
        SCOPED_TRACE("the riser hidden, never computed");
        const TLevelDistribution& every = ed.Points.Distribution.Current();
        ASSERT_TRUE(every.Visible);
        fieldChart.ShowDistribution(every.StepdB);
        EXPECT_EQ(every.Total, fieldPixels);
        sameFigures(every, fieldChart.Current());
        // The offset of the energy sum left the riser's cells alone: none holds a level.
        const TMapLayers& cells = riser->MapSum()->MapRealFreq();
        EXPECT_EQ(std::count(cells.data(), cells.data() + cells.size(), 0.0f), std::ptrdiff_t(cells.size()));
    }
    {
        SCOPED_TRACE("the riser shown and computed");
        ed.Layers.ToggleLayerVisible(*stage);
        ed.Render.RenderBClick();
        ASSERT_TRUE(f.waitCalculated());
        const TLevelDistribution& every = ed.Points.Distribution.Current();
        EXPECT_EQ(every.Total, fieldPixels + riserPixels);
        fieldChart.ShowDistribution(every.StepdB);
        EXPECT_EQ(fieldChart.Current().Total, fieldPixels);
        EXPECT_GT(riser->MapSum()->MapRealFreq().At(0, 0, 0), 60.0f);
    }
    {
        SCOPED_TRACE("the riser hidden again and a cabinet moved");
        ed.Layers.ToggleLayerVisible(*stage);
        moved.SetPosition({8, -6, 4});
        ed.Render.RenderBClick();
        ASSERT_TRUE(f.waitCalculated());
        const TLevelDistribution& every = ed.Points.Distribution.Current();
        fieldChart.ShowDistribution(every.StepdB);
        EXPECT_EQ(every.Total, fieldPixels);
        sameFigures(every, fieldChart.Current());
    }
    {
        SCOPED_TRACE("the field re-sized with the events off");
        // Its map is cleared to the new size while it still counts as summed: the cells are no levels.
        f.project->SetEventsEnabled(false);
        field->SetWidth(21);
        ASSERT_EQ(field->MapState(), TCalcState::qzaIsSumed);
        ed.Points.Distribution.ShowDistribution(3);
        EXPECT_FALSE(ed.Points.Distribution.Current().Visible);
        EXPECT_EQ(ed.Points.Distribution.Current().Total, 0);
        f.project->SetEventsEnabled(true);
    }
}

} // namespace
} // namespace vendrel
