// The phase and magnitude flattening designer: curves, working band, reference levels, the
// correction builder and the response of the correction impulse.

#include "dsp/aplanator.h"

#include <algorithm>
#include <cmath>

#include "dsp/complex.h"
#include "dsp/fir.h"
#include "dsp/parallel_for.h"
#include "dsp/smoothing.h"
#include "platform/core/geometry3d.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// The exact double nearest 2 pi, used where the phase's mean is counted in whole turns.
constexpr double kExactTwoPi = 6.283185307179586;
// Levels of the correction impulse's response this close to 0 dB read as 0, in serial and parallel
// runs alike.
constexpr double kZeroLevelDb = 0.01;

void sizeResponse(rFrequencyResponse& r, size_t n, double mg, double ph) {
    r.Mg.assign(n, mg);
    r.Ph.assign(n, ph);
}

} // namespace

// The order matters: the three curves must exist before the unroll flag is passed to them, and
// Reset comes last because it uses the curves, the flag and both crossovers.
TAplanator::TAplanator(TDSPSpace* DSPSpace) : FDSPSpace(DSPSpace) {
    FSourceCurve = std::make_unique<TMeasureSystem>(DSPSpace);
    FTargetCurveMg = std::make_unique<TMeasureSystem>(DSPSpace);
    FTargetCurvePh = std::make_unique<TMeasureSystem>(DSPSpace);
    SetUseUnrollAproximation(false);
    // The crossovers work at 96 kHz on exactly the filter's frequencies, so one index serves both.
    FXoverDSPSpace = std::make_unique<TDSPSpace>();
    FXoverDSPSpace->SetSampleRate(TSampleRate::sr96k);
    FXoverDSPSpace->CustomLogspace(DSPSpace->FreqDraw);
    FXoverHP = std::make_unique<TXoverIIR>(FXoverDSPSpace.get());
    FXoverLP = std::make_unique<TXoverIIR>(FXoverDSPSpace.get());
    // Read from the crossover itself, so that the equality test in SetMaxDecayOrder starts from
    // the order really in force.
    FMaxDecayOrder = FXoverHP->MaxOrder();
    Reset();
}

TAplanator::~TAplanator() = default;

// Puts back the neutral state: inactive, no source, no targets, and a band from 80 Hz to 18 kHz.
// The unroll flag, the maximum crossover order and the external FIR are kept.
void TAplanator::Reset() {
    FActive = false;
    ClearSourceCurve();
    SetTargetCurveTypeMg(-1);
    // Needed besides the setter above, which returns early when the type is already -1 and would
    // then leave a loaded curve in place. The same holds for the phase curve below.
    FTargetCurveMg->Reset();
    FTargetCurveMg->SetUseUnrollAproximation(FUseUnrollAproximation);
    FApplyTargetMg = false;
    SetTargetCurveTypePh(-1);
    FTargetCurvePh->Reset();
    FTargetCurvePh->SetUseUnrollAproximation(FUseUnrollAproximation);
    FApplyTargetPh = false;
    FCurveSmoothing = TFreqBands::fbAlluserPoints;
    SetLatencySamplesCompensation(0);
    for (auto* xover : {FXoverHP.get(), FXoverLP.get()}) {
        xover->SetXoverType(TXoverType::XButtw);
        xover->SetOrder(4);
        xover->Active = true;
    }
    FXoverHP->LpHp = TXoverHPLP::xhlHighPass;
    FXoverHP->SetFrequencyCut(80);
    FXoverLP->LpHp = TXoverHPLP::xhlLowPass;
    FXoverLP->SetFrequencyCut(18000);
    FCompensateMg = true;
    FCompensatePh = true;
    const auto n = static_cast<size_t>(FDSPSpace->NRealFreqPoints());
    // Linear magnitudes rest at 1.0 and dB magnitudes at 0.0: both mean no change in level.
    sizeResponse(FTargetResponseLinData, n, 1.0, 0.0);
    sizeResponse(TargetResponse, n, 0.0, 0.0);
    sizeResponse(TargetImportCurveLin, n, 1.0, 0.0);
}

// The correction in TargetResponse is cleared as well, because it was derived from the source now
// dropped. The target curves, their apply flags and the band cuts stay.
void TAplanator::ClearSourceCurve() {
    FSourceCurve->Reset();
    FSourceCurve->SetUseUnrollAproximation(FUseUnrollAproximation);
    const auto n = static_cast<size_t>(FDSPSpace->NRealFreqPoints());
    sizeResponse(SourceResponse, n, 0.0, 0.0);
    sizeResponse(TargetResponse, n, 0.0, 0.0);
    SetLatencySamplesCompensation(0);
}

// Makes the imported magnitude neutral and stops applying it; the target type and the phase target
// are not touched.
void TAplanator::ClearTargertCurveMg() {
    FTargetCurveMg->Reset();
    FTargetCurveMg->SetUseUnrollAproximation(FUseUnrollAproximation);
    TargetImportCurveLin.Mg.assign(static_cast<size_t>(FDSPSpace->NRealFreqPoints()), 1.0);
    FApplyTargetMg = false;
}

void TAplanator::ClearTargertCurvePh() {
    FTargetCurvePh->Reset();
    FTargetCurvePh->SetUseUnrollAproximation(FUseUnrollAproximation);
    TargetImportCurveLin.Ph.assign(static_cast<size_t>(FDSPSpace->NRealFreqPoints()), 0.0);
    FApplyTargetPh = false;
}

// Setting the present type again does nothing, so a curve already loaded survives. A change
// discards the curve: -1 means no target and restores the neutral magnitude, while other values
// switch the target on.
void TAplanator::SetTargetCurveTypeMg(int32_t Value) {
    if (Value == FTargetCurveTypeMg) {
        return;
    }
    FTargetCurveTypeMg = Value;
    FTargetCurveMg->Reset();
    if (Value == -1) {
        FApplyTargetMg = false;
        std::fill(TargetImportCurveLin.Mg.begin(), TargetImportCurveLin.Mg.end(), 1.0);
    } else {
        FApplyTargetMg = true;
    }
}

// Works as the magnitude setter does, with 0 radians as the neutral value.
void TAplanator::SetTargetCurveTypePh(int32_t Value) {
    if (Value == FTargetCurveTypePh) {
        return;
    }
    FTargetCurveTypePh = Value;
    FTargetCurvePh->Reset();
    if (Value == -1) {
        FApplyTargetPh = false;
        std::fill(TargetImportCurveLin.Ph.begin(), TargetImportCurveLin.Ph.end(), 0.0);
    } else {
        FApplyTargetPh = true;
    }
}

void TAplanator::SetUseUnrollAproximation(bool Value) {
    FUseUnrollAproximation = Value;
    for (auto* curve : {FSourceCurve.get(), FTargetCurveMg.get(), FTargetCurvePh.get()}) {
        curve->SetUseUnrollAproximation(Value);
    }
}

// Both crossovers get the same limit, since the band window is built from the two together.
void TAplanator::SetMaxDecayOrder(int32_t Value) {
    if (Value == FMaxDecayOrder) {
        return;
    }
    FMaxDecayOrder = Value;
    FXoverHP->SetMaxOrder(Value);
    FXoverLP->SetMaxOrder(Value);
}

// The level must be set before the copy, so that SourceResponse receives the levels relative to
// the new reference.
void TAplanator::SetSourceRefLevel(int32_t Value) {
    FSourceCurve->SetReferenceSpl(Value);
    SourceResponse.Mg = FSourceCurve->ResponseMgdB;
}

// Besides moving the curve, this refreshes the linear copy that buildMagnitude reads; without the
// loop the correction would go on using the old reference.
void TAplanator::SetTargetRefLevel(int32_t Value) {
    FTargetCurveMg->SetReferenceSpl(Value);
    const int32_t n = FDSPSpace->NRealFreqPoints();
    for (int32_t i = 0; i < n; ++i) {
        At(TargetImportCurveLin.Mg, i) = TDSPSpace::dBToLin(At(FTargetCurveMg->ResponseMgdB, i));
    }
}

// Returns the curve's own vector, not a copy, so it has to be used before the curve changes. With
// the unroll approximation on, the unwrapped phase is returned whatever the argument says.
const std::vector<double>& TAplanator::sourcePhase(bool referenced) const {
    if (FSourceCurve->UseUnrollAproximation()) {
        return FSourceCurve->ResponsePhRadUnWrap;
    }
    return referenced ? FSourceCurve->ResponsePhRad : FSourceCurve->FResponsePhRad;
}

// For example, 48 samples at a 48 kHz sample rate are 1 ms, so at 1000 Hz the result is 2 pi, one
// whole turn, and at 500 Hz it is half a turn.
double TAplanator::latencyPhase(int32_t i) const {
    // Adding 2 pi f L / fs takes a delay of L samples out of a phase.
    return LatencySamplesCompensation() * kTwoPi * FDSPSpace->FreqDraw[static_cast<size_t>(i)] /
           FDSPSpace->iSampleRate();
}

// Starts from the curve's phase each time, not from SourceResponse.Ph, so repeated calls do not
// add the latency twice.
void TAplanator::CompensateLatency() {
    const std::vector<double>& p = sourcePhase(false);
    const int32_t n = FDSPSpace->NRealFreqPoints();
    SourceResponse.Ph.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        SourceResponse.Ph[static_cast<size_t>(i)] = At(p, i) + latencyPhase(i);
    }
}

// The band runs from the first to the last point less than 10 dB below the peak, and dips between
// them stay inside. With levels of -20, -6, 3, -9, -5 and -30 dB the threshold is -7, so the band
// covers indices 1 to 4, including the -9.
void TAplanator::CalculateWorkingBand() {
    const std::vector<double>& level = FSourceCurve->ResponseMgdB;
    const int32_t n = FDSPSpace->NRealFreqPoints();
    // The peak cannot fall below this floor, so the threshold is never lower than -110 dB. A NaN
    // level fails both comparisons and is passed over.
    double peak = -100.0;
    for (int32_t i = 0; i < n; ++i) {
        peak = std::max(peak, At(level, i));
    }
    const double threshold = peak - 10.0;
    int32_t lo = -1;
    int32_t hi = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (level[static_cast<size_t>(i)] > threshold) {
            lo = lo < 0 ? i : lo;
            hi = i;
        }
    }
    // A source lying wholly 110 dB down has no band; the cuts stay where they are.
    if (lo < 0) {
        return;
    }
    SetHPFreqCut(FDSPSpace->FreqDraw[static_cast<size_t>(lo)]);
    SetLPFreqCut(FDSPSpace->FreqDraw[static_cast<size_t>(hi)]);
}

// Sets the curve's reference to its mean level between the cuts, both ends included, and returns
// it. Each frequency point has equal weight. Levels of 88, 91 and 92 dB average 90.33 and give 90;
// an exact half goes to the even number, so 90.5 also gives 90.
int32_t TAplanator::meanOverBand(TMeasureSystem& curve) {
    // The old reference has to be removed first, or the mean would be taken of levels already
    // shifted by it.
    curve.SetReferenceSpl(0);
    const int32_t iHP = FDSPSpace->FreqToPoint(HPFreqCut());
    const int32_t iLP = FDSPSpace->FreqToPoint(LPFreqCut());
    // An empty band (the cuts crossed) gives no mean; the reference stays 0.
    if (iLP < iHP) {
        return 0;
    }
    double sum = 0.0;
    for (int32_t i = iHP; i <= iLP; ++i) {
        sum += At(curve.ResponseMgdB, i);
    }
    const double mean = sum / (iLP - iHP + 1);
    // A mean that is infinite or NaN cannot be converted to an integer, so the reference falls
    // back to 0.
    curve.SetReferenceSpl(std::isfinite(mean) ? RoundHalfEven<int32_t>(mean) : 0);
    return curve.ReferenceSpl();
}

int32_t TAplanator::CalculateSourceReferenceLevel() {
    const int32_t level = meanOverBand(*FSourceCurve);
    SourceResponse.Mg = FSourceCurve->ResponseMgdB;
    return level;
}

// The mean uses the current cuts, which opening a source file moves to the source's band. Going
// through SetTargetRefLevel also brings the linear copy up to date.
int32_t TAplanator::CalculateTargetReferenceLevel() {
    const int32_t level = meanOverBand(*FTargetCurveMg);
    SetTargetRefLevel(level);
    return level;
}

double TAplanator::GetTargetImportedCurveMg(int32_t Point) const {
    return At(FTargetCurveMg->ResponseMgdB, Point);
}

double TAplanator::GetTargetImportedCurvePh(int32_t Point) const {
    return At(FTargetCurvePh->ResponsePhRad, Point);
}

TQzDspResult TAplanator::OpenSourceMeasureFile(const std::string& MainFile, const std::string& PhFile) {
    const TQzDspResult result = FSourceCurve->SetMeasureFile(MainFile, PhFile);
    if (result == TQzDspResult::qzdOK) {
        // The band must be found before the reference level, because the level is averaged between
        // the cuts. When loading fails, none of the three steps runs and the result is handed
        // back.
        CompensateLatency();
        CalculateWorkingBand();
        CalculateSourceReferenceLevel();
    }
    return result;
}

TQzDspResult TAplanator::OpenTargetMeasureFileMg(const std::string& MainFile) {
    const TQzDspResult result = FTargetCurveMg->SetMeasureFile(MainFile, std::string());
    if (result == TQzDspResult::qzdOK) {
        CalculateTargetReferenceLevel();
        FApplyTargetMg = true;
    }
    return result;
}

TQzDspResult TAplanator::OpenTargetMeasureFilePh(const std::string& MainFile) {
    // The one file serves as both main and phase file; only the phase is taken from the curve
    // here.
    const TQzDspResult result = FTargetCurvePh->SetMeasureFile(MainFile, MainFile);
    if (result == TQzDspResult::qzdOK) {
        const int32_t n = FDSPSpace->NRealFreqPoints();
        for (int32_t i = 0; i < n; ++i) {
            At(TargetImportCurveLin.Ph, i) = At(FTargetCurvePh->ResponsePhRad, i);
        }
        FApplyTargetPh = true;
    }
    return result;
}

// Unlike opening a file, a capture does not move the cuts or recompute the reference level. The
// levels copied are those before the reference is applied, and the final phase includes the
// latency compensation.
void TAplanator::SourceCaptureResponse(std::vector<double> Fr, std::vector<double> Mg, std::vector<double> Ph,
                                       bool isdB, bool isDegrees) {
    FSourceCurve->Capture(std::move(Fr), std::move(Mg), std::move(Ph), isdB, isDegrees);
    const std::vector<double>& p = sourcePhase(false);
    const int32_t n = FDSPSpace->NRealFreqPoints();
    for (int32_t i = 0; i < n; ++i) {
        At(SourceResponse.Mg, i) = At(FSourceCurve->FResponseMgdB, i);
        At(SourceResponse.Ph, i) = At(p, i);
    }
    CompensateLatency();
}

// The magnitude and phase go to separate curves. TargetResponse shows the captured data until the
// next correction build overwrites it, while TargetImportCurveLin keeps what the build will use.
// The apply flags are not changed here.
void TAplanator::TargetCaptureResponse(std::vector<double> Fr, std::vector<double> Mg, std::vector<double> Ph,
                                       bool isdB, bool isDegrees) {
    // Made before Fr is moved away. The first capture copies Fr and the zeros because the second
    // still needs them.
    std::vector<double> zeros(Fr.size(), 0.0);
    FTargetCurveMg->Capture(Fr, std::move(Mg), zeros, isdB, isDegrees);
    // The phase curve gets a flat 0 dB magnitude.
    FTargetCurvePh->Capture(std::move(Fr), std::move(zeros), std::move(Ph), true, isDegrees);
    const TMeasureSystem& mg = *FTargetCurveMg;
    const TMeasureSystem& ph = *FTargetCurvePh;
    const std::vector<double>& phase =
        ph.UseUnrollAproximation() ? ph.ResponsePhRadUnWrap : ph.FResponsePhRad;
    const int32_t n = FDSPSpace->NRealFreqPoints();
    for (int32_t i = 0; i < n; ++i) {
        At(TargetResponse.Mg, i) = At(mg.FResponseMgdB, i);
        At(TargetResponse.Ph, i) = At(phase, i);
        At(TargetImportCurveLin.Mg, i) = TDSPSpace::dBToLin(At(mg.ResponseMgdB, i));
        At(TargetImportCurveLin.Ph, i) = At(ph.ResponsePhRad, i);
    }
}

// The correction is the negated, smoothed source level plus the target, in dB, scaled by the
// window. A source at +6 dB with a target of +2 dB gives -4 dB where the window is 1 and -2 dB
// where it is 0.5. Scaling dB makes the correction fade to no change outside the band, not to
// silence.
void TAplanator::buildMagnitude(const std::vector<double>& window) {
    const auto n = static_cast<size_t>(FDSPSpace->NRealFreqPoints());
    if (!FCompensateMg) {
        std::fill(TargetResponse.Mg.begin(), TargetResponse.Mg.end(), 0.0);
        std::fill(FTargetResponseLinData.Mg.begin(), FTargetResponseLinData.Mg.end(), 1.0);
        return;
    }
    std::vector<double> smoothed(n);
    SmoothFractionalOctave(FCurveSmoothing, *FDSPSpace, FSourceCurve->ResponseMgdB, smoothed);
    for (size_t i = 0; i < n; ++i) {
        double t = -smoothed[i];
        if (FApplyTargetMg) {
            t += TDSPSpace::LinTodB(At(TargetImportCurveLin.Mg, static_cast<int64_t>(i)));
        }
        t *= window[i];
        TargetResponse.Mg[i] = t;
        FTargetResponseLinData.Mg[i] = TDSPSpace::dBToLin(t);
    }
}

// Negates the smoothed source phase, less the target phase, after removing latency and whole
// turns. TargetResponse.Ph first holds the unsmoothed input and is overwritten with the result at
// the end.
void TAplanator::buildPhase(const std::vector<double>& window) {
    const int32_t n = FDSPSpace->NRealFreqPoints();
    if (!FCompensatePh) {
        std::fill(TargetResponse.Ph.begin(), TargetResponse.Ph.end(), 0.0);
        return;
    }
    const std::vector<double>& p = sourcePhase(true);
    for (int32_t i = 0; i < n; ++i) {
        TargetResponse.Ph[static_cast<size_t>(i)] = At(p, i) + latencyPhase(i);
    }
    std::vector<double> P(static_cast<size_t>(n));
    SmoothFractionalOctave(FCurveSmoothing, *FDSPSpace, TargetResponse.Ph, P);
    if (FApplyTargetPh) {
        for (int32_t i = 0; i < n; ++i) {
            P[static_cast<size_t>(i)] -= At(TargetImportCurveLin.Ph, i);
        }
    }
    // Whole turns: the phase to correct is moved so that its mean over the working band lies within
    // half a turn of zero.
    const int32_t iHP = FDSPSpace->FreqToPoint(HPFreqCut());
    const int32_t iLP = FDSPSpace->FreqToPoint(LPFreqCut());
    if (iHP <= iLP) {
        double sum = 0.0;
        for (int32_t i = iHP; i <= iLP; ++i) {
            sum += P[static_cast<size_t>(i)];
        }
        const double mean = sum / (iLP - iHP + 1);
        if (std::isfinite(mean)) {
            // A mean of 14 radians is 2.23 turns, so 2 turns are removed and about 1.43 remains.
            // Leftover turns would do harm, because the window scales the phase: a full turn at a
            // window of 0.5 becomes half a turn, which inverts the signal. All points move by the
            // same amount, so the curve keeps its shape.
            const auto turns = static_cast<double>(RoundHalfEven<int64_t>(mean / kExactTwoPi));
            for (double& v : P) {
                v -= turns * kTwoPi;
            }
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const auto u = static_cast<size_t>(i);
        const double correction = -P[u] * window[u];
        TargetResponse.Ph[u] = correction;
        FTargetResponseLinData.Ph[u] = correction;
    }
}

// Turns the finished correction into an impulse for the external FIR, so buildMagnitude and
// buildPhase must have run. Without a FIR there is no tap count to work from and nothing is done.
void TAplanator::buildImpulse() {
    if (FExternalFIR == nullptr) {
        return;
    }
    const int32_t T = FExternalFIR->UseNTaps();
    // The vectors hold the maximum tap count, not just the taps in use; a negative maximum gives
    // empty vectors instead of wrapping to a huge size.
    const auto size = static_cast<size_t>(std::max(FExternalFIR->MaxTaps(), 0));
    FCorrectionImpulseRe.resize(size, 0.0);
    FCorrectionImpulseIm.resize(size, 0.0);
    FreqResponseToImpulse(FTargetResponseLinData.Mg, TargetResponse.Ph, *FDSPSpace,
                          RoundHalfEven<int32_t>(T / 2.0), T, T, FDSPSpace->iSampleRate(),
                          FCorrectionImpulseRe, FCorrectionImpulseIm);
}

// The latency step runs even when the designer is inactive, so SourceResponse keeps its
// compensated phase. An inactive designer gets neutral curves and returns before the impulse is
// rebuilt.
void TAplanator::BuildAplanatorCorrection() {
    CompensateLatency();
    const auto n = static_cast<size_t>(FDSPSpace->NRealFreqPoints());
    for (auto* r : {&FTargetResponseLinData, &TargetResponse}) {
        r->Mg.resize(n, 0.0);
        r->Ph.resize(n, 0.0);
    }
    if (!FActive) {
        std::fill(FTargetResponseLinData.Mg.begin(), FTargetResponseLinData.Mg.end(), 1.0);
        std::fill(FTargetResponseLinData.Ph.begin(), FTargetResponseLinData.Ph.end(), 0.0);
        std::fill(TargetResponse.Mg.begin(), TargetResponse.Mg.end(), 0.0);
        std::fill(TargetResponse.Ph.begin(), TargetResponse.Ph.end(), 0.0);
        return;
    }
    // Band window: the square of the two crossovers' magnitudes, 1 inside the band.
    std::vector<double> hp(n), lp(n), phase(n), window(n);
    FXoverHP->CalcXover();
    FXoverHP->CalcResponse(hp, phase);
    FXoverLP->CalcXover();
    FXoverLP->CalcResponse(lp, phase);
    for (size_t i = 0; i < n; ++i) {
        // Adding dB multiplies the two magnitudes and doubling squares the product. At a
        // Butterworth cut, where one filter is 3 dB down and the other near 0 dB, this is -6 dB,
        // so the window is about 0.5.
        window[i] = TDSPSpace::dBToLin(2.0 * (hp[i] + lp[i]));
    }
    buildMagnitude(window);
    buildPhase(window);
    buildImpulse();
}

// The correction is built before the FIR is recalculated; without a FIR the curves are still
// updated.
void TAplanator::Calculate(bool CalcRefMg, bool CalcRefPh) {
    BuildAplanatorCorrection();
    if (FExternalFIR != nullptr) {
        FExternalFIR->CalcFir(CalcRefMg, CalcRefPh);
    }
}

// Sums the impulse directly at each frequency point, so the work grows with points times taps.
// Levels are written in dB and the phase in radians.
void TAplanator::CalcResponseUnWrapped(std::span<double> GrafdBin, std::span<double> GrafPhin) const {
    if (FExternalFIR == nullptr) {
        throw ERangeError();
    }
    const int32_t N = FDSPSpace->NRealFreqPoints();
    const int32_t T = FExternalFIR->UseNTaps();
    // The loops below index without checks, so the impulse must hold all taps in use and both
    // outputs must hold all points.
    if (T < 0 || FCorrectionImpulseRe.size() < static_cast<size_t>(T) ||
        GrafdBin.size() < static_cast<size_t>(N) || GrafPhin.size() < static_cast<size_t>(N)) {
        throw ERangeError();
    }
    std::vector<Complex> sums(static_cast<size_t>(N));
    // Each call writes only its own elements of sums and GrafdBin, which lets the points run in
    // parallel. The unwrapping depends on the point before, so it has a serial loop of its own.
    const auto point = [&](int32_t a) {
        const auto u = static_cast<size_t>(a);
        const double w = FDSPSpace->Hwdibu[u];
        double C = 0.0;
        double D = 0.0;
        for (int32_t t = 0; t < T; ++t) {
            const double h = FCorrectionImpulseRe[static_cast<size_t>(t)];
            C += h * std::cos(w * t);
            D += h * std::sin(w * t);
        }
        sums[u] = Complex{C, D};
        const double dB = 20.0 * std::log10(std::sqrt(C * C + D * D));
        GrafdBin[u] = std::fabs(dB) < kZeroLevelDb ? 0.0 : dB;
    };
    ForEachIndex(FDSPSpace->UseParallelFor(), 0, N, point);
    // The bulk delay of half the taps is taken out; jumps across the +-90 degree bands are unwrapped.
    const double halfTaps = T / 2.0;
    const double rate = FDSPSpace->iSampleRate();
    double offset = 0.0;
    double previous = 0.0;
    for (int32_t a = 0; a < N; ++a) {
        const auto u = static_cast<size_t>(a);
        // The sum uses +sin where the transform has -sin, hence the negated imaginary part.
        const double phi =
            PhaseOf(sums[u].Re, -sums[u].Im) + halfTaps * kTwoPi * FDSPSpace->FreqDraw[u] / rate;
        const double d = WrapDegrees180(phi * kRadToDeg);
        if (a > 0) {
            // A step from 170 to -175 degrees adds 360, so the curve continues at 185. The test
            // uses wrapped values, and the offset carries on to all later points.
            if (previous > 90.0 && d < -90.0) {
                offset += 360.0;
            } else if (previous < -90.0 && d > 90.0) {
                offset -= 360.0;
            }
        }
        GrafPhin[u] = (d + offset) * kDegToRad;
        previous = d;
    }
}

} // namespace vendrel
