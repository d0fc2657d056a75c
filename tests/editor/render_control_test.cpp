#include "editor/prediction/render_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "acoustics/dsp_process.h"
#include "acoustics/events_held_back.h"
#include "acoustics/mic_point.h"
#include "dsp/biquad.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/documents/documents.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/prediction/palettes.h"
#include "platform/core/mem_ini_file.h"
#include "render_fixture.h"
#include "tests/platform/core/wait_until.h"

namespace vendrel {
namespace {

using testing::RenderFixture;

// The colour the palette gives a zone's summed level at map pixel (x, y).
TAlphaColor expectedColour(RenderFixture& f, const TMappingZone& zone, int x, int y) {
    const TAcousticProject& p = *f.project;
    const double k = 300.0 / f.editor->Colors.SPLRangeBox.Value();
    const float level = zone.MapSum()->MapRealFreq().At(0, x, y);
    return p.MappingColors().at(static_cast<size_t>(PaletteIndexOf(level, p.MaxdBSPL(), k, 300)));
}

// The zone's summed levels of the first band, row by row.
std::vector<float> summedLevels(const TMappingZone& zone) {
    const auto& sum = zone.MapSum()->MapRealFreq();
    std::vector<float> all;
    for (int y = 0; y < zone.DepthPixels(); ++y) {
        for (int x = 0; x < zone.WidthPixels(); ++x) {
            all.push_back(sum.At(0, x, y));
        }
    }
    return all;
}

// Counts the arrivals of the summed maps.
struct MapArrivals {
    explicit MapArrivals(RenderFixture& F)
        : f(F), arrived(F.editor->Events.RenderStateChanged.Subscribe(
                    [this](TRenderState s) { count += s == TRenderState::MapsReceived ? 1 : 0; })) {}
    // Pumps the queued calls until the Count-th arrival (20 s at most).
    bool Await(int Count) {
        return testing::WaitUntil([&] { return count >= Count; }, 20000, [&] { f.ui.Pump(); });
    }

    RenderFixture& f;
    int count = 0;
    TSubscription arrived;
};

TEST(RenderControl, RenderPaintsEveryPixelOfTheZoneFromItsLevelAndEndsCalculated) {
    RenderFixture f;
    TMappingZone& zone = f.addZone(20, 10);
    // Over the corner of the first width and depth pixels, 6 m up.
    f.addCabinet({-9, -6, 4});
    TRenderControl& r = f.editor->Render;
    r.RenderBClick();
    EXPECT_EQ(r.RenderB.ImageIndex(), -1);
    EXPECT_TRUE(r.RenderB.IndicatorVisible());
    EXPECT_EQ(r.RenderB.Label(), "Rendering...");
    EXPECT_TRUE(f.project->ForceCalculation());
    const std::shared_ptr<const TBitmap> before = zone.MapMaterial()->Material().Texture;
    ASSERT_TRUE(f.waitCalculated());

    EXPECT_FALSE(f.project->ForceCalculation());
    EXPECT_EQ(r.RenderB.StyleLookup(), "CornerButtonRenderGreenStyle");
    EXPECT_EQ(f.status.count("Color Mapping in Zone : 0"), 1u);
    // Auto-scale: the maximum box shows the loudest level, which takes entry 0.
    EXPECT_NEAR(f.editor->Colors.MaxdBuEdit.Value(), f.project->MaxdBSPL(), 1e-9);
    const int w = zone.WidthPixels(), d = zone.DepthPixels();
    ASSERT_GT(w, d); // a transposed or mirrored bitmap cannot pass for the right one
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(zone.MapBMP().Pixel(x, y), expectedColour(f, zone, x, y)) << x << ", " << y;
        }
    }
    // The loud corner is pixel (0, 0) of the levels, as the map kernel lays them out, and of the bitmap.
    const auto& levels = zone.MapSum()->MapRealFreq();
    EXPECT_GT(levels.At(0, 0, 0), levels.At(0, w - 1, d - 1) + 6);
    // The texture is a new image holding the bitmap.
    const std::shared_ptr<const TBitmap> after = zone.MapMaterial()->Material().Texture;
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(*after, zone.MapBMP());
    EXPECT_FALSE(zone.IsMapCleared());
}

// With the phase shown instead of the level, a render paints the first zone's phase and ends as any
// other: the button shows the calculated maps and nothing stays forced.
TEST(RenderControl, ARenderOfThePhaseEndsCalculated) {
    RenderFixture f;
    TMappingZone& zone = f.addZone(20, 10);
    f.addCabinet({-9, -6, 4});
    f.editor->Colors.ShowPhaseRBChange();
    ASSERT_TRUE(f.project->OnlyPhase());
    TRenderControl& r = f.editor->Render;
    r.RenderBClick();
    ASSERT_TRUE(f.waitCalculated());
    EXPECT_EQ(r.RenderB.StyleLookup(), "CornerButtonRenderGreenStyle");
    EXPECT_FALSE(f.project->ForceCalculation());
    EXPECT_FALSE(zone.IsMapCleared());
}

TEST(RenderControl, RangeAndMaximumRecolourWithoutCalculatingAgain) {
    RenderFixture f;
    TMappingZone& zone = f.addZone();
    TCabinet& cab = f.addCabinet({0, -6, 0});
    f.editor->Render.RenderBClick();
    ASSERT_TRUE(f.waitCalculated());
    const uint64_t passes = cab.MapThread().PassCount();
    const uint64_t sums = f.project->AllMapsThread().PassCount();

    TColorMapping& c = f.editor->Colors;
    c.AutoScaleCheckBox.Click();
    EXPECT_FALSE(f.project->SPLNormalized());
    c.MaxdBuEdit.SetValue(std::floor(f.project->MaxdBSPL()) - 10);
    EXPECT_EQ(f.project->MaxdBSPL(), c.MaxdBuEdit.Value());
    c.SPLRangeBox.SetValue(12);
    // A pass the recolouring started would have ended and been counted once the project has settled.
    ASSERT_TRUE(f.waitSettled());
    EXPECT_EQ(zone.MapBMP().Pixel(zone.WidthPixels() / 2, 5),
              expectedColour(f, zone, zone.WidthPixels() / 2, 5));
    EXPECT_EQ(zone.MapBMP().Pixel(0, 0), expectedColour(f, zone, 0, 0));
    EXPECT_EQ(cab.MapThread().PassCount(), passes);
    EXPECT_EQ(f.project->AllMapsThread().PassCount(), sums);
    EXPECT_EQ(f.editor->Render.RenderB.ImageIndex(), 41);
}

TEST(RenderControl, AMaximumOf30dBOrANaNLevelPaintsTheLastEntry) {
    RenderFixture f;
    TMappingZone& zone = f.addZone();
    f.addCabinet({0, -6, 0});
    f.editor->Render.RenderBClick();
    ASSERT_TRUE(f.waitCalculated());
    TColorMapping& c = f.editor->Colors;
    const TAlphaColor last = f.project->MappingColors().back();

    zone.MapSum()->MapRealFreq().At(0, 3, 4) = std::numeric_limits<float>::quiet_NaN();
    zone.MapSum()->MapRealFreq().At(0, 5, 4) = -std::numeric_limits<float>::infinity();
    c.ApplySPLColorMapping();
    EXPECT_EQ(zone.MapBMP().Pixel(3, 4), last);
    EXPECT_EQ(zone.MapBMP().Pixel(5, 4), last);
    EXPECT_NE(zone.MapBMP().Pixel(zone.WidthPixels() / 2, zone.DepthPixels() / 2), last);

    c.AutoScaleCheckBox.Click();
    c.MaxdBuEdit.SetValue(30);
    for (const TAlphaColor pixel : zone.MapBMP().Pixels()) {
        ASSERT_EQ(pixel, last);
    }
}

TEST(RenderControl, RenderWithoutAZoneOrACabinetStartsNothing) {
    RenderFixture f;
    f.addCabinet({0, -6, 0});
    TRenderControl& r = f.editor->Render;
    const int image = r.RenderB.ImageIndex();
    r.RenderBClick();
    EXPECT_EQ(r.RenderB.ImageIndex(), image);
    EXPECT_FALSE(r.RenderB.IndicatorVisible());
    EXPECT_FALSE(f.project->ForceCalculation());
    EXPECT_FALSE(f.project->AllMapsThread().Active());
    f.project->ForEachCabinet([](TCabinet& c) { EXPECT_FALSE(c.MapThreadActive()); });
}

TEST(RenderControl, EscAbortsPaintsNothingAndTheNextRenderStartsFromTheZones) {
    RenderFixture f;
    TMappingZone& zone = f.addZone();
    f.addCabinet({0, -6, 0});
    TRenderControl& r = f.editor->Render;
    std::shared_ptr<const TBitmap> texture;
    // Esc acts only while the indicator runs, whether a text field has the focus or not.
    for (const bool fieldFocused : {true, false}) {
        SCOPED_TRACE(fieldFocused ? "a text field has the focus" : "no text field has the focus");
        r.RenderBClick();
        EXPECT_FALSE(f.project->AbortCalculation());
        EXPECT_TRUE(f.editor->Keys.MainFormKeyDown(27, 0, {}, fieldFocused));
        EXPECT_TRUE(f.project->AbortCalculation());
        EXPECT_EQ(r.RenderB.ImageIndex(), 42);
        EXPECT_FALSE(r.RenderB.IndicatorVisible());
        EXPECT_FALSE(f.editor->Keys.MainFormKeyDown(27, 0, {}, fieldFocused));

        // Whatever the aborted run still reports paints nothing.
        texture = zone.MapMaterial()->Material().Texture;
        f.project->AllMapsThread().WaitForStopped();
        f.ui.Pump();
        r.AllMapsReceived();
        EXPECT_EQ(zone.MapMaterial()->Material().Texture, texture);
        EXPECT_EQ(r.RenderB.ImageIndex(), 42);
    }

    r.RenderBClick();
    EXPECT_FALSE(f.project->AbortCalculation());
    EXPECT_FALSE(r.AbortedByUser());
    ASSERT_TRUE(f.waitCalculated());
    EXPECT_NE(zone.MapMaterial()->Material().Texture, texture);
}

TEST(RenderControl, ARunThatGivesUpResetsTheButtonAndSaysSo) {
    RenderFixture f;
    f.addZone();
    f.addCabinet({0, -6, 0});
    TRenderControl& r = f.editor->Render;
    r.RenderBClick();
    f.project->AllMapsThread().CancelAndWait();
    f.project->ForEachCabinet([](TCabinet& c) { c.CancelMapThreadAndWait(); });
    // What the summing thread does when its passes are exhausted: abort and report.
    f.project->SetAllMapsState(TCalcState::qzaNeedsCalculate);
    f.project->SetAbortCalculation(true);
    f.project->OnReceiveAllMaps()(*f.project);
    EXPECT_FALSE(r.RenderB.IndicatorVisible());
    EXPECT_EQ(r.RenderB.ImageIndex(), 42);
    EXPECT_FALSE(f.project->ForceCalculation());
    ASSERT_FALSE(f.status.texts.empty());
    EXPECT_EQ(f.status.texts.back(),
              "Rendering stopped: the maps could not be calculated. Press Render to try again.");
}

TEST(RenderControl, ASummationThatFailsEndsTheRequestWithAMessage) {
    RenderFixture f;
    f.addZone();
    f.addCabinet({0, -6, 0});
    f.project->SetAllMapsWaitingMsec(-1); // the summing thread raises a range error
    TRenderControl& r = f.editor->Render;
    r.RenderBClick();
    testing::WaitUntil([&] { return !r.RenderB.IndicatorVisible(); }, 20000, [&] { f.ui.Pump(); });
    EXPECT_FALSE(r.RenderB.IndicatorVisible());
    EXPECT_EQ(r.RenderB.ImageIndex(), 42);
    EXPECT_FALSE(f.project->ForceCalculation());
    EXPECT_EQ(f.status.texts.back(),
              "Rendering stopped: the maps could not be calculated. Press Render to try again.");
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].type, TMsgDlgType::mtError);
}

// Every way a render can end without maps ends the Render button's request: the indicator stops, and
// the user is told why (one message, and the status line) unless the user ended it: Esc, a removal.
TEST(RenderControl, EveryRenderEndedWithoutMapsEndsTheRequestAndSaysWhyUnlessTheUserEndedIt) {
    using Step = std::function<void(RenderFixture&, TCabinet&, TMappingZone&)>;
    const auto nothing = [](RenderFixture&, TCabinet&, TMappingZone&) {};
    const auto holdTheSum = [](RenderFixture& f, TCabinet&, TMappingZone&) {
        f.project->SetAllMapsWaitingMsec(3600 * 1000);
    };
    const auto remove = [](RenderFixture& f, TQzControl3D& object) {
        object.SetIsObjectSelected(true);
        f.editor->Selection.Select(&object);
        f.boxes.answers.push_back(TModalResult::mrYes);
        f.editor->Removal.DeleteActionExecute();
    };
    struct Case {
        const char* name;
        bool userEnded;
        Step before, during; // before Render is pressed, and after
    };
    const std::vector<Case> cases{
        {"a cabinet's pass fails", false,
         [](RenderFixture& f, TCabinet&, TMappingZone&) {
             rPolarData cut = f.model->PolarData()[0][0][0];
             cut.MagnitudePerFreq.resize(1);
             cut.PhasePerFreq.resize(1);
             f.model->SetPolarPoint(0, 0, 0, std::move(cut));
         },
         nothing},
        {"the summation fails", false,
         [](RenderFixture& f, TCabinet&, TMappingZone&) { f.project->SetAllMapsWaitingMsec(-1); }, nothing},
        // The summing run is held in its delay until the cabinet's pass has ended; the cabinet is then
        // left computing with no pass, so only the wait's limit ends the run.
        {"a cabinet's maps never come", false,
         [](RenderFixture& f, TCabinet&, TMappingZone&) {
             f.project->SetCabinetMapsWaitLimit(0.2);
             f.project->SetAllMapsWaitingMsec(3600 * 1000);
         },
         [](RenderFixture& f, TCabinet& cab, TMappingZone&) {
             ASSERT_TRUE(testing::WaitUntil(
                 [&] { return cab.MapState() == TCalcState::qzaCalculated && !cab.MapThreadActive(); }, 20000,
                 [&] { f.ui.Pump(); }));
             const TWorkersPause pause(*f.project);
             f.project->SetAllMapsWaitingMsec(0);
             cab.StoreMapState(TCalcState::qzaCalculating);
         }},
        {"Esc", true, nothing,
         [](RenderFixture& f, TCabinet&, TMappingZone&) {
             EXPECT_TRUE(f.editor->Keys.MainFormKeyDown(27, 0, {}, false));
         }},
        // The removals come while the summing run is held in its delay, so that they meet a render
        // under way.
        {"the last cabinet removed", true, holdTheSum,
         [&remove](RenderFixture& f, TCabinet& cab, TMappingZone&) { remove(f, cab); }},
        {"the last zone removed", true, holdTheSum,
         [&remove](RenderFixture& f, TCabinet&, TMappingZone& zone) { remove(f, zone); }},
        {"a new project", true, holdTheSum,
         [](RenderFixture& f, TCabinet&, TMappingZone&) {
             TDocumentInfo info;
             info.SoftwareName = "Vendrel";
             info.ProjectFileExt = ".V3DPrj";
             TDocuments documents(f.editor->DocumentsContext(), info);
             f.boxes.answers.push_back(TModalResult::mrNo); // not saved
             documents.NewActionExecute();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        TMappingZone& zone = f.addZone();
        TCabinet& cab = f.addCabinet({0, -6, 0});
        TRenderControl& r = f.editor->Render;
        c.before(f, cab, zone);
        r.RenderBClick();
        ASSERT_TRUE(r.RenderB.IndicatorVisible());
        c.during(f, cab, zone);
        ASSERT_TRUE(testing::WaitUntil([&] { return !r.RenderB.IndicatorVisible() && f.settled(); }, 60000,
                                       [&] { f.ui.Pump(); }))
            << "the render never ended; the last breadcrumb: " << f.project->LastLogString();
        EXPECT_EQ(r.RenderB.ImageIndex(), 42);
        size_t errors = 0;
        for (const auto& box : f.boxes.shown) {
            errors += box.type == TMsgDlgType::mtError ? 1 : 0;
        }
        if (c.userEnded) {
            EXPECT_EQ(errors, 0u);
        } else {
            EXPECT_EQ(errors, 1u);
            ASSERT_FALSE(f.status.texts.empty());
            EXPECT_EQ(f.status.texts.back(),
                      "Rendering stopped: the maps could not be calculated. Press Render to try again.");
        }
    }
}

TEST(RenderControl, AResultArrivingInsideTheHandlersDoesNotNest) {
    RenderFixture f;
    f.addZone();
    f.addCabinet({0, -6, 0});
    TRenderControl& r = f.editor->Render;
    r.RenderBClick();
    ASSERT_TRUE(f.waitCalculated());
    const auto colourings = [&] { return f.status.count("Color Mapping in Zone : 0"); };
    const size_t once = colourings();

    // Two results queued while a third is handled: its own pump finds them, and they are taken up
    // together once it is done, in one more colouring after its own, never inside it.
    f.ui.Queue([&] { f.project->OnReceiveAllMaps()(*f.project); });
    f.ui.Queue([&] { f.project->OnReceiveAllMaps()(*f.project); });
    r.AllMapsReceived();
    EXPECT_EQ(colourings(), once + 2);

    // A result that arrives while a render is requested belongs to an earlier run: dropped.
    f.ui.Queue([&] { f.project->OnReceiveAllMaps()(*f.project); });
    f.project->SetAllMapsState(TCalcState::qzaNeedsCalculate);
    r.RenderBClick();
    EXPECT_EQ(colourings(), once + 2);
    EXPECT_TRUE(r.RenderB.IndicatorVisible());
    ASSERT_TRUE(f.waitCalculated());
}

TEST(RenderControl, RTypedIntoATextFieldRendersNothing) {
    RenderFixture f;
    f.addZone();
    f.addCabinet({0, -6, 0});
    EXPECT_FALSE(f.editor->Keys.MainFormKeyDown(0, u'r', {}, true));
    EXPECT_FALSE(f.project->ForceCalculation());
    EXPECT_TRUE(f.editor->Keys.MainFormKeyDown(0, u'R', {}, false));
    EXPECT_TRUE(f.project->ForceCalculation());
    ASSERT_TRUE(f.waitCalculated());
}

TEST(RenderControl, ContinuousRenderRepaintsAMovedCabinetByItself) {
    RenderFixture f;
    TMemIniFile ini;
    f.editor->Links.SettingsIni = &ini;
    TMappingZone& zone = f.addZone();
    TCabinet& cab = f.addCabinet({-8, -6, 0});
    TRenderControl& r = f.editor->Render;
    r.ContinuousRenderItem.SetChecked(false);
    r.ContinuousRenderItem.Click();
    EXPECT_TRUE(f.project->ContinuousRender());
    EXPECT_TRUE(ini.ReadBool("Options", "ContinuousRender", false));
    ASSERT_TRUE(f.waitCalculated());
    EXPECT_EQ(r.RenderB.StyleLookup(), "CornerButtonRenderStyle");
    const int w = zone.WidthPixels(), y = zone.DepthPixels() / 2;
    const float leftBefore = zone.MapSum()->MapRealFreq().At(0, 0, y);

    // The background run may finish inside the button's own message pump, so the looks it went
    // through are recorded rather than read once afterwards.
    std::vector<int> images;
    r.RenderB.OnMirror = [&] {
        if (images.empty() || images.back() != r.RenderB.ImageIndex()) {
            images.push_back(r.RenderB.ImageIndex());
        }
    };
    cab.SetPosition({8, -6, 0});
    r.RenderButtonNeedsCalc();
    ASSERT_TRUE(f.waitCalculated());
    r.RenderB.OnMirror = nullptr;
    EXPECT_NE(std::find(images.begin(), images.end(), 42), images.end());
    EXPECT_EQ(r.RenderB.ImageIndex(), 41);
    // The loud side moved from the left edge to the right one, and the bitmap follows.
    const auto& levels = zone.MapSum()->MapRealFreq();
    EXPECT_LT(levels.At(0, 0, y), leftBefore - 6);
    EXPECT_GT(levels.At(0, w - 1, y), levels.At(0, 0, y) + 6);
    EXPECT_EQ(zone.MapBMP().Pixel(w - 1, y), expectedColour(f, zone, w - 1, y));

    r.ContinuousRenderItem.Click();
    EXPECT_FALSE(f.project->ContinuousRender());
    EXPECT_FALSE(ini.ReadBool("Options", "ContinuousRender", true));
}

// Delete Cabinets with continuous render off: the maps the cabinets left have are summed again and
// painted while the Render button stays calculated, and the levels are those a render from scratch
// gives; with no cabinet left the zone's map is cleared and the button asks for a calculation.
TEST(RenderControl, DeleteCabinetsPaintsTheSumOfTheOthersAndAnEmptyProjectNeedsARender) {
    RenderFixture f;
    TMappingZone& zone = f.addZone();
    TCabinet& left = f.addCabinet({-8, -6, 0});
    TCabinet& right = f.addCabinet({8, -6, 0});
    TRenderControl& r = f.editor->Render;
    TCabinetKind& kind = *f.editor->Kinds.Get<TCabinetKind>();
    MapArrivals arrivals(f);
    r.RenderBClick();
    ASSERT_TRUE(arrivals.Await(1));
    ASSERT_EQ(r.RenderB.ImageIndex(), 41);
    const std::vector<float> both = summedLevels(zone);

    // With no row ticked nothing goes and nothing is summed again.
    const uint64_t sums = f.project->SummationsStarted();
    f.boxes.answers.push_back(TModalResult::mrYes);
    kind.DeleteCabsActionExecute();
    f.ui.Pump();
    ASSERT_EQ(f.project->NCabinets(), 2);
    EXPECT_EQ(f.project->SummationsStarted(), sums);
    EXPECT_FALSE(f.project->AllMapsThread().Active());
    EXPECT_EQ(r.RenderB.ImageIndex(), 41);

    std::vector<int> looks;
    r.RenderB.OnMirror = [&] { looks.push_back(r.RenderB.ImageIndex()); };
    right.SetIsObjectSelected(true);
    f.boxes.answers.push_back(TModalResult::mrYes);
    kind.DeleteCabsActionExecute();
    ASSERT_EQ(f.project->NCabinets(), 1);
    ASSERT_TRUE(arrivals.Await(2));
    r.RenderB.OnMirror = nullptr;
    EXPECT_TRUE(std::all_of(looks.begin(), looks.end(), [](int image) { return image == 41; }));
    EXPECT_EQ(r.RenderB.ImageIndex(), 41);
    EXPECT_FALSE(f.project->ForceCalculation());
    const std::vector<float> summed = summedLevels(zone);
    ASSERT_EQ(summed.size(), both.size());
    EXPECT_LT(summed.back(), both.back() - 6); // the right edge lost its loud cabinet
    r.RenderBClick();
    ASSERT_TRUE(arrivals.Await(3));
    const std::vector<float> fresh = summedLevels(zone);
    ASSERT_EQ(fresh.size(), summed.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        ASSERT_NEAR(summed[i], fresh[i], 1e-3) << i;
    }

    left.SetIsObjectSelected(true);
    f.boxes.answers.push_back(TModalResult::mrYes);
    kind.DeleteCabsActionExecute();
    ASSERT_EQ(f.project->TotalCabinets(), 0);
    f.ui.Pump();
    EXPECT_TRUE(zone.IsMapCleared());
    EXPECT_EQ(r.RenderB.ImageIndex(), 42);
}

// Delete Cabinets with continuous render off, and before its sum starts something else happens: the
// sum of the cabinets left still arrives, equal to a render of them alone, the button ends calculated,
// and a later edit starts no calculation (nothing of the sum stays asked for).
TEST(RenderControl, DeleteCabinetsSumsTheOthersWhateverComesBeforeTheSumStarts) {
    RenderFixture f;
    TMappingZone& zone = f.addZone();
    TCabinet& left = f.addCabinet({-8, -6, 0});
    TRenderControl& r = f.editor->Render;
    TCabinetKind& kind = *f.editor->Kinds.Get<TCabinetKind>();
    MapArrivals arrivals(f);
    r.RenderBClick();
    ASSERT_TRUE(arrivals.Await(1));
    const std::vector<float> alone = summedLevels(zone);

    const struct {
        const char* what;
        int32_t delayMsec; // the summing thread's pause before it sums
        std::function<void(const std::function<void()>& deleteRight)> around;
    } cases[] = {
        {"a view change while a pause holds the sum's start", 0,
         [&f](const std::function<void()>& deleteRight) {
             const TWorkersPause pause(*f.project);
             deleteRight();
             f.views().TopViewActionExecute();
         }},
        {"a new colour range while the sum waits", 400,
         [&f](const std::function<void()>& deleteRight) {
             deleteRight();
             f.editor->Colors.SPLRangeBox.SetValue(f.editor->Colors.SPLRangeBox.Value() - 6);
         }},
        {"the events off when the sum would start", 400,
         [&f](const std::function<void()>& deleteRight) {
             deleteRight();
             f.project->SetEventsEnabled(false);
             f.project->AllMapsThread().WaitForStopped(); // it summed nothing
             f.project->SetEventsEnabled(true);
         }},
        {"the events held back around the removal", 0,
         [&f](const std::function<void()>& deleteRight) {
             const EventsHeldBack events(*f.project);
             deleteRight();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.project->SetAllMapsWaitingMsec(c.delayMsec);
        TCabinet& right = f.addCabinet({8, -6, 0});
        const int rendered = arrivals.count + 1;
        r.RenderBClick();
        ASSERT_TRUE(arrivals.Await(rendered));
        ASSERT_EQ(r.RenderB.ImageIndex(), 41);
        ASSERT_GT(summedLevels(zone).back(), alone.back() + 6);

        right.SetIsObjectSelected(true);
        f.boxes.answers.push_back(TModalResult::mrYes);
        const int next = arrivals.count + 1;
        c.around([&kind] { kind.DeleteCabsActionExecute(); });
        ASSERT_EQ(f.project->TotalCabinets(), 1);
        EXPECT_TRUE(arrivals.Await(next));
        EXPECT_EQ(r.RenderB.ImageIndex(), 41);
        EXPECT_EQ(r.RenderB.StyleLookup(), "CornerButtonRenderGreenStyle");
        const std::vector<float> now = summedLevels(zone);
        ASSERT_EQ(now.size(), alone.size());
        float worst = 0;
        for (size_t i = 0; i < now.size(); ++i) {
            worst = std::max(worst, std::abs(now[i] - alone[i]));
        }
        EXPECT_LT(worst, 1e-3f);

        // An edit now only marks the maps: no map pass and no summation starts.
        EXPECT_FALSE(f.project->ForceCalculation());
        const uint64_t sums = f.project->SummationsStarted();
        left.SetPosition({-8, -6, 1});
        left.SetPosition({-8, -6, 0});
        EXPECT_FALSE(left.MapThreadActive());
        EXPECT_FALSE(f.project->AllMapsThread().Active());
        EXPECT_EQ(f.project->SummationsStarted(), sums);
        EXPECT_EQ(r.RenderB.ImageIndex(), 42);
    }
}

TEST(RenderControl, BandAndCentreFrequencyFollowTheLists) {
    RenderFixture f;
    TRenderControl& r = f.editor->Render;
    const auto choose = [&](int band) { r.FreqBandsCombo.UserSelect(band); };
    choose(4); // "1/3 Octave" from the full band
    EXPECT_EQ(r.FreqsCombo.Selected(), "1000 Hz");
    EXPECT_EQ(f.project->FreqToEvaluate(), 1000);
    r.FreqsCombo.UserSelect(r.FreqsCombo.IndexOf("250 Hz"));
    EXPECT_EQ(f.project->FreqToEvaluate(), 250);
    choose(3); // "2/3 Octave" keeps 250 Hz
    EXPECT_EQ(r.FreqsCombo.Selected(), "250 Hz");
    EXPECT_EQ(f.medium.SelectedFreqPoint(), r.FreqsCombo.ItemIndex());
    choose(2);
    r.FreqsCombo.UserSelect(r.FreqsCombo.IndexOf("12500 Hz"));
    choose(1); // 12500 Hz is not in the 2-octave list
    EXPECT_EQ(r.FreqsCombo.Selected(), "1000 Hz");
    choose(0);
    EXPECT_EQ(r.FreqsCombo.Items(), std::vector<std::string>{"20-20Khz"});
    EXPECT_EQ(f.project->MappingBandsType(), TMappingBands::mbFullBand);
}

TEST(RenderControl, RenderQualityItemsSetTheProjectAndCheckOneItem) {
    RenderFixture f;
    TRenderControl& r = f.editor->Render;
    r.VeryLowItem.Click();
    EXPECT_EQ(f.project->RenderQuality(), TRenderQuality::qzaVeryLow);
    EXPECT_TRUE(r.VeryLowItem.Checked());
    EXPECT_FALSE(r.MidItem.Checked());
    EXPECT_EQ(r.RenderB.ImageIndex(), 42);
    EXPECT_FALSE(r.RenderB.IndicatorVisible());
}

// The process chart's pixels: frequency logarithmic over 0 .. 1000 from 20 to 20000 Hz, level 0 .. 360
// from 18 to -18 dB.
struct ProcessStressAxes : IDSPChartAxes {
    double PixelToFrequency(double X) const override { return 20.0 * std::pow(1000.0, X / 1000.0); }
    double FrequencyToPixel(double F) const override { return 1000.0 * std::log10(F / 20.0) / 3.0; }
    double PixelToLevel(double Y) const override { return 18.0 - Y / 10.0; }
    double LevelToPixel(double G) const override { return (18.0 - G) * 10.0; }
    double PixelToPhase(double Y) const override { return 180.0 - Y; }
    double BottomMin() const override { return 20.0; }
    double BottomMax() const override { return 20000.0; }
    double LeftMin() const override { return -18.0; }
};

// Handle drags, gain changes, new processes assigned and deleted again, all while the maps and a
// measurement point compute continuously: the workers never read a process being written or freed
// (the ThreadSanitizer build runs this), and once everything has settled the maps are those a render
// from scratch gives.
TEST(ProcessEditsWhileRendering, EndWithTheMapsOfARenderFromScratch) {
    RenderFixture f;
    TMemIniFile ini;
    f.editor->Links.SettingsIni = &ini;
    TMappingZone& zone = f.addZone();
    std::vector<TCabinet*> cabs;
    for (const TPoint3D at :
         {TPoint3D(-8, -6, 0), TPoint3D(-3, -5, 2), TPoint3D(3, -6, 1), TPoint3D(8, -4, 0)}) {
        cabs.push_back(&f.addCabinet(at));
    }
    f.project->AddMeasurePoint(TPoint3D(0, -1, 5), 0xFF00FF00, true, 0)->ExecuteMicThread();
    TDSPProcesses& procs = f.editor->Processes;
    TDSPProcessEditor& ed = procs.Editor;
    const auto select = [&](std::initializer_list<TCabinet*> which) {
        f.editor->Selection.ClearList();
        for (TCabinet* c : which) {
            f.editor->Selection.Select(c);
        }
    };
    procs.NewDSPProcessAction.Execute();
    procs.NewDSPProcessAction.Execute();
    TGenericDSPProcess& dragged = *f.project->DSPProcessList()[0];
    TGenericDSPProcess& gained = *f.project->DSPProcessList()[1];
    select({cabs[0], cabs[1]});
    procs.AssignDSPProcessItem(1);
    select({cabs[2]});
    procs.AssignDSPProcessItem(2);
    procs.ShowProcessEditor(dragged);
    dragged.PEQS()->Peqs[5]->SetGain(3.0);
    ed.RecalAllPEQS();

    TRenderControl& r = f.editor->Render;
    r.ContinuousRenderItem.SetChecked(false);
    r.ContinuousRenderItem.Click();
    ASSERT_TRUE(f.project->ContinuousRender());
    const auto workerActive = [&] {
        bool active = f.project->AllMapsThread().Active();
        f.project->ForEachCabinet([&](TCabinet& c) { active = active || c.MapThreadActive(); });
        return active;
    };
    // Pumps queued calls until Done holds or Seconds pass.
    const auto pumpUntil = [&](const auto& Done, double Seconds) {
        return testing::WaitUntil(Done, static_cast<int>(Seconds * 1000), [&] { f.ui.Pump(); });
    };

    ProcessStressAxes axes;
    // Band 6's handle dragged in a few moves to (Hz, dB) and released.
    const auto drag = [&](double Hz, double dB) {
        const TSOS& s = *dragged.PEQS()->Peqs[5];
        const double x0 = axes.FrequencyToPixel(s.Frequency());
        const double y0 = axes.LevelToPixel(s.Gain());
        const double x1 = axes.FrequencyToPixel(Hz);
        const double y1 = axes.LevelToPixel(dB);
        ed.MouseMove(x0, y0, false, axes);
        ed.MouseDown(x0, y0, true, axes);
        for (int k = 1; k <= 4; ++k) {
            ed.MouseMove(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4, true, axes);
            f.ui.Pump();
        }
        ed.MouseUp(x1, y1, axes);
    };
    std::mt19937 random(20261212u);
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int midRender = 0;
    // Forty edits, and more while too few met a running worker (a loaded machine starts them late).
    for (int step = 0; step < 40 || (midRender < 15 && step < 300); ++step) {
        pumpUntil(workerActive, 0.05);
        midRender += workerActive() ? 1 : 0;
        switch (pick(4)) {
        case 0:
            drag(300.0 + 100.0 * pick(40), pick(25) - 12.0);
            break;
        case 1:
            procs.SetProcessGain(gained, pick(37) - 18.0);
            break;
        case 2: // a process made for the fourth cabinet, then deleted after its question
            if (f.project->NDSPProcess() == 2) {
                select({cabs[3]});
                procs.CreateAndAssigNewDSPProcessAction.Execute();
                f.project->DSPProcessList().back()->Gain()->SetdB(-6.0);
            } else {
                procs.SetProcessTicked(*f.project->DSPProcessList().back(), true);
                f.boxes.answers = {TModalResult::mrYes};
                procs.DeleteDSPProcessAction.Execute();
            }
            break;
        case 3: // the second cabinet between the two processes
            select({cabs[1]});
            procs.AssignDSPProcessItem(1 + pick(2));
            break;
        }
        f.ui.Pump();
    }
    EXPECT_GE(midRender, 15) << "too few edits met a running worker to test anything";
    const auto settled = [&] {
        return !workerActive() && f.ui.PendingCount() == 0 && r.RenderB.ImageIndex() == 41 &&
               !r.RenderB.IndicatorVisible() && zone.MapState() == TCalcState::qzaIsSumed &&
               std::all_of(cabs.begin(), cabs.end(),
                           [](const TCabinet* c) { return c->MapState() == TCalcState::qzaCalculated; });
    };
    // With the workers idle, the last edits change only what the processes' own cabinets hear: their
    // maps must be computed again.
    ASSERT_TRUE(pumpUntil(settled, 120));
    drag(1000.0, -12.0);
    procs.SetProcessGain(gained, gained.Gain()->dB() > 0 ? -15.0 : 15.0);
    ASSERT_TRUE(pumpUntil(settled, 120));
    const auto levels = [&] {
        const TMapLayers& m = zone.MapSum()->MapRealFreq();
        return std::vector<float>(m.data(), m.data() + m.size());
    };
    const std::vector<float> edited = levels();

    // Every cabinet's maps computed again from the processes as they ended.
    f.project->ForEachCabinet([](TCabinet& c) { c.NeedsReCalculateMapInZone(-1); });
    r.RenderButtonNeedsCalc();
    f.project->ReCalculateZones(-1);
    ASSERT_TRUE(pumpUntil(settled, 120));
    const std::vector<float> fresh = levels();
    ASSERT_EQ(edited.size(), fresh.size());
    size_t differing = 0;
    for (size_t i = 0; i < fresh.size(); ++i) {
        differing += std::abs(edited[i] - fresh[i]) > 1e-3f ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "of " << fresh.size() << " pixels";
}

} // namespace
} // namespace vendrel
