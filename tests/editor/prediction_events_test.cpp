// The render control's state as an event: what its followers see of a render and of the edits that put
// the maps out of date.

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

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

} // namespace
} // namespace vendrel
