#include "dsp/fir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/aplanator.h"
#include "fir_tables.inc"
#include "tests/platform/core/kept_locale.h"

namespace vendrel {
namespace {

using namespace fir_tables;

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tol,
                size_t n) {
    ASSERT_GE(actual.size(), n);
    ASSERT_GE(expected.size(), n);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_NEAR(actual[i], expected[i], tol) << "entry " << i;
    }
}

TEST(FirFilter, NewFilterIsAnInactiveUnitImpulseOf255Taps) {
    TDSPSpace grid;
    TFIR f(&grid);
    EXPECT_EQ(f.MaxTaps(), 255);
    EXPECT_EQ(f.NCoef(), 255);
    EXPECT_EQ(f.UseNTaps(), 255);
    EXPECT_EQ(f.FixedLatency(), 128);
    EXPECT_EQ(f.FirType(), TFIRType::qztfFCustom);
    EXPECT_FALSE(f.Active);
    EXPECT_EQ(f.Coef(0), 1.0);
    EXPECT_EQ(f.Coef(1), 0.0);
    EXPECT_EQ(f.Coef(255), 0.0);
    EXPECT_EQ(f.SamplesLatency(), 0.0);
    EXPECT_EQ(f.sLatency({}), "0.00 ms");
    EXPECT_TRUE(f.RefMgBypass());
    EXPECT_TRUE(f.RefPhBypass());
    // The internal grid holds the caller's points at 96 kHz.
    EXPECT_EQ(f.DSPSpaceInternal96().iSampleRate(), 96000);
    EXPECT_EQ(f.DSPSpaceInternal96().FreqDraw, grid.FreqDraw);
}

TEST(FirFilter, TapCountSettersClampAndKeepTheLatencyInside) {
    TDSPSpace grid;
    TFIR f(&grid);
    struct MaxCase {
        int32_t set, taps, latency;
    };
    // Half-tap latencies round to even: 256 / 2 = 128, 21 / 2 = 10.5 -> 10.
    for (const MaxCase c :
         {MaxCase{0, 1, 0}, MaxCase{256, 256, 128}, MaxCase{21, 21, 10}, MaxCase{255, 255, 128}}) {
        f.SetMaxTaps(c.set);
        EXPECT_EQ(f.MaxTaps(), c.taps) << c.set;
        EXPECT_EQ(f.NCoef(), c.taps) << c.set;
        EXPECT_EQ(f.FixedLatency(), c.latency) << c.set;
    }
    f.SetUseNTaps(5);
    EXPECT_EQ(f.UseNTaps(), 20);
    EXPECT_EQ(f.FixedLatency(), 10);
    f.SetUseNTaps(1000);
    EXPECT_EQ(f.UseNTaps(), 255);

    f.SetFixedLatency(f.NCoef());
    EXPECT_EQ(f.FixedLatency(), 254);
    f.SetFixedLatency(-3);
    EXPECT_EQ(f.FixedLatency(), -3);

    // For external taps the count changes and nothing else.
    f.SetFirType(TFIRType::qztfFExternCoefs);
    f.SetUseNTaps(30);
    EXPECT_EQ(f.UseNTaps(), 30);
    EXPECT_EQ(f.NExternalCoef(), 30);
    EXPECT_EQ(f.NCoef(), 255);
}

// A filter of fewer taps than the minimum uses all of them and never more than its tables hold.
TEST(FirFilter, FewerTapsThanTheMinimumStayWithinTheTables) {
    TDSPSpace grid;
    TFIR f(&grid);
    f.Active = true;
    f.SetMaxTaps(8);
    for (const int32_t v : {5, 20, 1000}) {
        f.SetUseNTaps(v);
        EXPECT_EQ(f.UseNTaps(), 8) << v;
        EXPECT_LE(f.FixedLatency(), 7);
    }
    for (const auto type : {TFIRType::qztfFHanning, TFIRType::qztfFCustomLatency, TFIRType::qztfFCustom}) {
        f.SetFirType(type);
        f.FullCalculate();
    }
    EXPECT_EQ(f.HanningWindow().size(), 8u);
    f.SetUseAllTaps(false);
    f.SetUseAllTaps(true);
    EXPECT_EQ(f.UseNTaps(), 8);
}

// A filter given its taps when it is made is the filter made with 255 and given them after, table
// for table, and designs the same taps from the same target.
TEST(FirFilter, TapsGivenAtConstructionMakeTheFilterOfTapsGivenAfter) {
    TDSPSpace grid;
    const size_t n = grid.FreqDraw.size();
    std::vector<double> mg(n), ph(n);
    for (size_t k = 0; k < n; ++k) {
        mg[k] = -3.0 * std::sin(static_cast<double>(k) / 40.0);
        ph[k] = -0.001 * grid.FreqDraw[k];
    }
    for (const int32_t taps : {0, 4, 64, 255, 256, 1200}) {
        TFIR made(&grid, taps);
        TFIR after(&grid);
        after.SetMaxTaps(taps);
        for (int pass = 0; pass < 2; ++pass) {
            const std::string at = "taps " + std::to_string(taps) + (pass == 0 ? ", new" : ", converted");
            EXPECT_EQ(made.MaxTaps(), after.MaxTaps()) << at;
            EXPECT_EQ(made.UseNTaps(), after.UseNTaps()) << at;
            EXPECT_EQ(made.FixedLatency(), after.FixedLatency()) << at;
            EXPECT_EQ(made.FirType(), after.FirType()) << at;
            EXPECT_EQ(made.DesignedCoefs(), after.DesignedCoefs()) << at;
            EXPECT_EQ(made.ExternalCoefs(), after.ExternalCoefs()) << at;
            EXPECT_EQ(made.FreqDrawFIR(), after.FreqDrawFIR()) << at;
            EXPECT_EQ(made.FreqToFirRefTable(), after.FreqToFirRefTable()) << at;
            EXPECT_EQ(made.HanningWindow(), after.HanningWindow()) << at;
            EXPECT_EQ(made.KaiserBesselWindow(), after.KaiserBesselWindow()) << at;
            EXPECT_EQ(made.HanningWindowCustomLatency(), after.HanningWindowCustomLatency()) << at;
            std::vector<double> madeMg(n), madePh(n), afterMg(n), afterPh(n);
            made.CalcResponseLineal(madeMg, madePh);
            after.CalcResponseLineal(afterMg, afterPh);
            EXPECT_EQ(madeMg, afterMg) << at;
            EXPECT_EQ(madePh, afterPh) << at;
            if (taps < 4) {
                break;
            }
            for (TFIR* f : {&made, &after}) {
                f->Active = true;
                f->ConvertToCoefs(grid.FreqDraw, mg, ph, false, true);
            }
        }
    }
}

// The 96 kHz grid a filter's shaping sections work on holds the caller's points: filters on the same
// points share one, and a filter that follows its caller's new points takes a grid of those points,
// leaving the others' as they are, and designs as a filter made on them.
TEST(FirFilter, FiltersOnTheSamePointsShareTheirShapingGridUntilOneFollowsOthers) {
    TDSPSpace grid;
    TDSPSpace samePoints;
    TFIR a(&grid);
    TFIR b(&grid, 64);
    TFIR c(&samePoints);
    EXPECT_EQ(&a.DSPSpaceInternal96(), &b.DSPSpaceInternal96());
    EXPECT_EQ(&a.DSPSpaceInternal96(), &c.DSPSpaceInternal96());

    grid.SetBandPerOctave(TFreqBands::fbOneSixOctave);
    ASSERT_NE(grid.FreqDraw, samePoints.FreqDraw);
    a.FollowGrid();
    EXPECT_EQ(a.DSPSpaceInternal96().iSampleRate(), 96000);
    EXPECT_EQ(a.DSPSpaceInternal96().FreqDraw, grid.FreqDraw);
    EXPECT_EQ(b.DSPSpaceInternal96().FreqDraw, samePoints.FreqDraw);
    EXPECT_EQ(c.DSPSpaceInternal96().FreqDraw, samePoints.FreqDraw);

    // Shaped alike, the filter that followed designs as one made on the new points.
    TFIR fresh(&grid);
    for (TFIR* f : {&a, &fresh}) {
        f->Active = true;
        f->SetPhPoints(4);
        TSOS& bell = *f->PeqMg->Peqs[2];
        bell.Active = true;
        bell.SetGain(6.0);
        bell.SetFrequency(2500);
        f->XoverHpMg->Active = true;
        f->XoverHpMg->SetFrequencyCut(300);
        f->PhasePoints[1]->SetActive(true);
        f->PhasePoints[1]->SetDegrees(90.0);
        f->PhasePoints[1]->SetFrequency(800);
        f->FullCalculate();
    }
    EXPECT_EQ(a.ReferenceMg(), fresh.ReferenceMg());
    EXPECT_EQ(a.ReferencePh(), fresh.ReferencePh());
    EXPECT_EQ(a.DesignedCoefs(), fresh.DesignedCoefs());
    EXPECT_EQ(a.PeqMg->Peqs[9]->DSPSpace(), &a.DSPSpaceInternal96());
}

TEST(FirFilter, UsableBandFollowsTheTapCount) {
    TDSPSpace grid;
    TFIR f(&grid);
    EXPECT_EQ(f.MinUsableFreq(), 886);
    f.SetUseNTaps(20);
    // Trunc(9.42477796076938 / 41 * 48000) + 1.
    EXPECT_EQ(f.MinUsableFreq(), 11034);
    EXPECT_EQ(f.MinUsablePhFreq(), 5517);
}

TEST(FirFilter, BesselI0MatchesScipy) {
    for (size_t i = 0; i < kBesselX.size(); ++i) {
        EXPECT_NEAR(TFIR::BesselI0(kBesselX[i]), kBesselI0[i], 1e-14 * kBesselI0[i]) << kBesselX[i];
    }
}

// Window tables against scipy.signal.windows, for an odd and an even tap count (the tables are
// centred on tap N / 2, half a tap off scipy's centre for odd N; the oracle accounts for it).
TEST(FirFilter, WindowTablesMatchScipy) {
    TDSPSpace grid;
    TFIR f(&grid);
    expectNear(f.HanningWindow(), kHann255, 1e-13, 255);
    expectNear(f.HammingWindow(), kHamming255, 1e-13, 255);
    expectNear(f.BlackmanWindow(), kBlackman255, 1e-13, 255);
    expectNear(f.BlackmanHarrisWindow(), kBlackmanHarris255, 1e-13, 255);
    f.SetMaxTaps(256);
    expectNear(f.HanningWindow(), kHann256, 1e-13, 256);
    expectNear(f.HammingWindow(), kHamming256, 1e-13, 256);
    expectNear(f.BlackmanWindow(), kBlackman256, 1e-13, 256);
    expectNear(f.BlackmanHarrisWindow(), kBlackmanHarris256, 1e-13, 256);
    expectNear(f.KaiserBesselWindow(), kKbd256Alpha1, 1e-13, 256);

    f.SetMaxTaps(64);
    f.SetKBAlpha(3.0);
    EXPECT_EQ(f.KBAlpha(), 3.0);
    expectNear(f.KaiserBesselWindow(), kKbd64Alpha3, 1e-13, 64);

    // A tap count below the capacity leaves the entries beyond it as they were (Kaiser-Bessel: zero).
    const double hanning40 = f.HanningWindow()[40];
    f.SetUseAllTaps(false);
    f.SetUseNTaps(32);
    EXPECT_EQ(f.KaiserBesselWindow()[40], 0.0);
    EXPECT_EQ(f.HanningWindow()[40], hanning40);
}

TEST(FirFilter, NonPositiveKaiserAlphaFillsOnesAndKeepsTheOldAlpha) {
    TDSPSpace grid;
    TFIR f(&grid);
    f.SetMaxTaps(256);
    f.SetKBAlpha(0.0);
    EXPECT_EQ(f.KBAlpha(), 1.0);
    for (const double v : f.KaiserBesselWindow()) {
        ASSERT_EQ(v, 1.0);
    }
    // The next rebuild of the windows takes the old alpha again.
    f.SetUseNTaps(100);
    f.SetUseNTaps(256);
    expectNear(f.KaiserBesselWindow(), kKbd256Alpha1, 1e-13, 256);
}

TEST(FirFilter, CustomLatencyWindowPeaksAtTheChosenLatency) {
    TDSPSpace grid;
    TFIR f(&grid);
    f.SetFixedLatency(40);
    const auto& w = f.HanningWindowCustomLatency();
    EXPECT_EQ(w.size(), 255u);
    EXPECT_DOUBLE_EQ(w[40], 1.0);
    EXPECT_LT(w[39], 1.0);
    EXPECT_LT(w[41], 1.0);
}

// FIR drawing bins are Trunc(SR / 2) / (N / 2 + 1) apart; each hertz maps to the first bin at or
// above it, limited to the grid's range.
TEST(FirFilter, FrequencyToFirBin) {
    TDSPSpace grid;
    TFIR f(&grid);
    const double spacing = 24000.0 / 128.0;
    EXPECT_EQ(f.FreqDrawFIR()[0], grid.FrequencyMinValue());
    EXPECT_EQ(f.FreqDrawFIR()[3], static_cast<int32_t>(3 * spacing));
    for (const int32_t hz : {20, 100, 1000, 1125, 1126, 10000, 19999}) {
        EXPECT_EQ(f.FreqToFirRef(hz), static_cast<int32_t>(std::ceil(hz / spacing))) << hz;
    }
    EXPECT_EQ(f.FreqToFirRef(100000), f.FreqToFirRef(19999));
    EXPECT_EQ(f.FreqToFirRef(5), f.FreqToFirRef(20));
}

TEST(FirFilter, AGridWidenedUnderAFilterGetsBinsUpToItsNewTop) {
    // The filter's hertz-to-bin table was sized for the grid's top when the filter was made: a grid
    // reaching higher, followed and then windowed again, must find bins up there too.
    TDSPSpace grid;
    TFIR f(&grid);
    grid.LogspacePerBand(20, 24000, grid.BandPerOctave());
    ASSERT_EQ(grid.FrequencyMaxValue(), 24000);
    f.FollowGrid();
    f.SetFirType(TFIRType::qztfFExternCoefs);
    const double spacing = 24000.0 / 128.0;
    for (const int32_t hz : {1000, 19999, 20000, 22000, 23500}) {
        EXPECT_EQ(f.FreqToFirRef(hz), static_cast<int32_t>(std::ceil(hz / spacing))) << hz;
    }
    EXPECT_EQ(f.FreqToFirRefTable().size(), 24000U);
}

TEST(FirFilter, LatencyOfExternalTapsAndItsText) {
    TDSPSpace grid;
    TFIR f(&grid);
    f.Active = true;
    f.SetFirType(TFIRType::qztfFExternCoefs);
    std::vector<double> taps(200, 0.0);
    f.LoadCoefFromArray(taps, 200);
    EXPECT_EQ(f.SamplesLatency(), 0.0);
    taps[127] = 0.8;
    taps[150] = -0.8;
    f.LoadCoefFromArray(taps, 200);
    EXPECT_EQ(f.SamplesLatency(), 127.0);
    EXPECT_DOUBLE_EQ(f.Latency(), 127 * 1000.0 / 48000);
    EXPECT_EQ(f.sLatency({}), "2.65 ms");
    // The separator given, whatever the process's C locale says (the program runs with the user's).
    {
        const testing::KeptLocale kept;
        for (const char* name : {"de_DE.UTF-8", "C"}) {
            if (kept.Use(name)) {
                EXPECT_EQ(f.sLatency(TFormatSettings{','}), "2,65 ms") << name;
                EXPECT_EQ(f.sLatency(TFormatSettings{'.'}), "2.65 ms") << name;
            }
        }
    }

    f.Active = false;
    EXPECT_EQ(f.SamplesLatency(), 0.0);
    EXPECT_EQ(f.Latency(), 0.0);
}

TEST(FirFilter, FlatteningDesignerIsCreatedAttachedAndFreed) {
    TDSPSpace grid;
    TFIR f(&grid);
    f.SetWithAplanator(false);
    f.SetWithAplanator(false);
    EXPECT_FALSE(f.WithAplanator());
    f.SetWithAplanator(true);
    ASSERT_TRUE(f.WithAplanator());
    EXPECT_EQ(f.Aplanator()->FExternalFIR, &f);
    f.SetMaxTaps(128); // rebuilds the designer's correction
    f.Reset();
    EXPECT_TRUE(f.WithAplanator());
    f.SetWithAplanator(false);
    EXPECT_EQ(f.Aplanator(), nullptr);
}

} // namespace
} // namespace vendrel
