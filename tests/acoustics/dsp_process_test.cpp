/*
 * Checks a DSP process on its own and inside a project: its combined magnitude and phase, the
 * choice of a band and the effect of an edit on cabinets. The response tests change gain, delay or
 * bank through the process, call CalculateProcess and then read AllProcessResponseMg and
 * AllProcessResponsePh, which hold one value per bin of the grid. The last test goes through a
 * project instead, where CalculateMaps has to tell the process's users from the other cabinets.
 */
#include "acoustics/dsp_process.h"

#include <gtest/gtest.h>

#include <complex>

#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "dsp/biquad.h"
#include "dsp/dsp_space.h"
#include "dsp/fir.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "model_fixture.h"
#include "platform/core/numeric.h"

namespace vendrel {
namespace {

using testing::ModelFixture;

// Bins from 20 Hz to 20 kHz at 48 kHz. A process takes the grid by pointer, so each test declares
// the grid first and it outlives the process.
TDSPSpace processGrid() {
    TDSPSpace grid;
    grid.SetSampleRate(TSampleRate::sr48k);
    grid.LogspacePerBand(20, 20000, TFreqBands::fbOneTwentyFourOctave);
    return grid;
}

TEST(DSPProcess, NewProcessIsAnActiveBypassWithItsBandsSpreadOverTheRange) {
    TDSPSpace grid = processGrid();
    TGenericDSPProcess process(&grid, nullptr);
    EXPECT_TRUE(process.Active());
    EXPECT_EQ(process.Name(), "No Name");
    EXPECT_EQ(process.CurrentPeqNumber(), -1);
    EXPECT_EQ(process.CurrentPEQ(), nullptr);
    EXPECT_DOUBLE_EQ(process.Gain()->MaxGain, 18.0);
    ASSERT_EQ(process.AllProcessResponseMg().size(), grid.FreqDraw.size());
    for (size_t i = 0; i < grid.FreqDraw.size(); ++i) {
        EXPECT_EQ(process.AllProcessResponseMg()[i], 1.0);
        EXPECT_EQ(process.AllProcessResponsePh()[i], 0.0);
    }
    // Centres in hertz, in bank order: index 2 is 125 Hz and index 6 is 2000 Hz, the two bands the
    // next test edits.
    const int32_t bands[] = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    ASSERT_EQ(process.PEQS()->Peqs.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(process.PEQS()->Peqs[i]->Frequency(), bands[i]);
        EXPECT_TRUE(process.PEQS()->Peqs[i]->Active);
        EXPECT_DOUBLE_EQ(process.PEQS()->Peqs[i]->MaxGain, 18.0);
    }
}

// The combined response against the engine's own gain, PEQ bank and unit-delay tables multiplied by hand.
TEST(DSPProcess, CombinedResponseIsGainTimesBankTimesDelay) {
    TDSPSpace grid = processGrid();
    TGenericDSPProcess process(&grid, nullptr);
    process.Gain()->SetdB(6.0);
    process.Gain()->InvertPolarity();
    process.Delay()->SetSamples(37);
    process.PEQS()->Peqs[2]->SetGain(9.0);
    process.PEQS()->Peqs[2]->SetQ(2.0);
    process.PEQS()->Peqs[6]->SetGain(-5.5);
    // The order follows the dependence: the edited bands first, then the bank's response, then the
    // product that takes in gain and delay.
    process.PEQS()->CalcAllPeqs();
    process.CalculatePEQSResponse();
    process.CalculateProcess();

    std::vector<Complex> bank(grid.FreqDraw.size());
    process.PEQS()->CalcResponseComplex(bank);
    const double gain = process.Gain()->Lineal(); // negative: inverted polarity
    for (size_t i = 0; i < grid.FreqDraw.size(); ++i) {
        // One sample of delay at this bin; its 37th power is the whole delay. At 1 kHz a sample
        // turns the phase by 360 / 48 = 7.5 degrees, so 37 samples lag by 277.5.
        const std::complex<double> unitDelay(grid.Hwz[i].Re, grid.Hwz[i].Im);
        const std::complex<double> expected =
            gain * std::complex<double>(bank[i].Re, bank[i].Im) * std::pow(unitDelay, 37);
        // Comparing complex numbers instead of magnitude and phase makes whole turns of phase
        // irrelevant.
        const std::complex<double> got =
            std::polar(process.AllProcessResponseMg()[i], process.AllProcessResponsePh()[i]);
        // The bank's dB curve snaps values below 0.001 dB to 0: 1.2e-4 of the magnitude at most.
        EXPECT_LE(std::abs(got - expected), 2e-4 * std::abs(expected)) << grid.FreqDraw[i] << " Hz";
    }
}

TEST(DSPProcess, WorkedValuesOfGainPolarityAndDelay) {
    TDSPSpace grid = processGrid();
    TGenericDSPProcess process(&grid, nullptr);
    process.Gain()->SetdB(6.0);
    process.CalculateProcess();
    // 6 dB is 10^(6/20) = 1.99526 as a magnitude.
    EXPECT_NEAR(process.AllProcessResponseMg()[0], 1.9953, 5e-5);
    EXPECT_EQ(process.AllProcessResponsePh()[0], 0.0);
    process.Gain()->InvertPolarity();
    process.CalculateProcess();
    // With no delay and a flat bank, the negative gain is all that turns the phase, and it appears
    // as pi.
    EXPECT_DOUBLE_EQ(process.AllProcessResponsePh()[0], kPi);

    // Inverting again restores the positive sign, so the delay alone accounts for the phase below.
    process.Gain()->InvertPolarity();
    process.Delay()->SetSamples(48); // 1 ms at 48 kHz: one turn at 1 kHz
    process.CalculateProcess();
    // std::find needs 1000 to be an exact bin; the assertion stops the test before end() could be
    // turned into an index.
    const auto at1k = std::find(grid.FreqDraw.begin(), grid.FreqDraw.end(), 1000);
    ASSERT_NE(at1k, grid.FreqDraw.end());
    // The phase is not wrapped: a lag of one full turn reads -2 pi, not 0.
    EXPECT_NEAR(process.AllProcessResponsePh()[static_cast<size_t>(at1k - grid.FreqDraw.begin())], -kTwoPi,
                1e-12);

    process.SetActive(false); // the chain is bypassed
    process.CalculateProcess();
    EXPECT_EQ(process.AllProcessResponseMg()[0], 1.0);
    EXPECT_EQ(process.AllProcessResponsePh()[0], 0.0);
}

TEST(DSPProcess, SelectingABandPointsAtItAndABandOutsideTheBankRaises) {
    TDSPSpace grid = processGrid();
    TGenericDSPProcess process(&grid, nullptr);
    process.SetCurrentPeqNumber(4);
    EXPECT_EQ(process.CurrentPEQ(), process.PEQS()->Peqs[4].get());
    // Ten bands have indices 0 to 9, so 10 is the first one outside. The refused call must leave
    // the selection at 4.
    EXPECT_THROW(process.SetCurrentPeqNumber(10), ERangeError);
    EXPECT_EQ(process.CurrentPeqNumber(), 4);
    process.PEQS()->SetNPeqs(11);
    EXPECT_THROW(process.Reset(), ERangeError); // only ten bands have a place
}

TEST(DSPProcess, OnlyTheProcesssUsersAreRecalculatedAndTheProjectIsMarkedUsedOrNot) {
    ModelFixture f;
    f.project->SetContinuousRender(false);
    TGenericDSPProcess& process = *f.project->AddDSPProcess();
    TCabinet& user = f.addCabinet();
    TCabinet& other = f.addCabinet();
    // Both cabinets start as calculated, so a later change of state can be put down to the call
    // under test.
    user.SetMapState(TCalcState::qzaCalculated);
    other.SetMapState(TCalcState::qzaCalculated);
    f.project->SetIsProjectModified(false);
    process.CalculateMaps();
    // No user: nothing to recompute, but the project keeps the edited process.
    EXPECT_TRUE(f.project->IsProjectModified());
    EXPECT_EQ(user.MapState(), TCalcState::qzaCalculated);
    EXPECT_EQ(other.MapState(), TCalcState::qzaCalculated);
    user.SetExternalDSPProcess(&process);
    // The baseline is set again after attaching the process, so that the checks below see the
    // effects of CalculateMaps and not those of the attachment.
    user.SetMapState(TCalcState::qzaCalculated);
    other.SetMapState(TCalcState::qzaCalculated);
    f.project->SetIsProjectModified(false);
    process.CalculateMaps();
    EXPECT_TRUE(f.project->IsProjectModified());
    EXPECT_EQ(other.MapState(), TCalcState::qzaCalculated);
    f.project->ForEachCabinet([](TCabinet& c) { c.FreeMapThread(); });
}

} // namespace
} // namespace vendrel
