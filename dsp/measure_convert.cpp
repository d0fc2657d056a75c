// Conversions of a measurement's raw data onto its grid (complex spectrum, transfer function,
// impulse), capture from caller arrays, the reference level, and the impulse synthesis and export.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

#include "dsp/complex.h"
#include "dsp/measure_system.h"
#include "dsp/parallel_for.h"
#include "dsp/smoothing.h"
#include "platform/core/geometry3d.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// Level of a transform magnitude in the unit of the raw data; within 0.05 dB of 0 it is 0.
double levelOf(double m, TLevUnit unit) {
    // The unit chooses the reference that stands for 0 dB: a magnitude of 1 is about 2.22 dB for
    // ludBu, 93.98 dB for ludBSpl and 0 dB otherwise.
    double dB;
    switch (unit) {
    case TLevUnit::ludBu:
        dB = 20.0 * std::log10(m / 0.774596669241);
        break;
    case TLevUnit::ludBSpl:
        dB = 20.0 * std::log10(m / 0.00002);
        break;
    default:
        dB = 20.0 * std::log10(m);
        break;
    }
    return std::fabs(dB) < 0.05 ? 0.0 : dB;
}

// The value at f of the straight line through source points pos and pos + 1.
double lineAt(std::span<const double> SF, std::span<const double> V, size_t pos, double f) {
    // An f outside the segment extends the line, which resampleOntoGrid uses at the ends: 0 dB at
    // 100 Hz and 6 dB at 200 Hz give 9 dB at 250 Hz. The two frequencies must differ, since their
    // distance is the divisor.
    return V[pos] + (V[pos + 1] - V[pos]) / (SF[pos + 1] - SF[pos]) * (f - SF[pos]);
}

// "0.000000E+00": one digit, six decimals, the exponent's sign and at least two exponent digits,
// with "." whatever the locale.
std::string scientific(double v) {
    if (v == 0.0) {
        v = 0.0; // no "-0"
    }
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 6);
    if (ec != std::errc()) {
        return "NAN";
    }
    std::string s(text, end);
    std::replace(s.begin(), s.end(), 'e', 'E');
    return s;
}

} // namespace

// Sizes the curves to the grid before a conversion writes them by index. Values already held
// survive the resize and only new entries are zero; the two unwrapped curves are emptied when
// FUseUnrollAproximation is off, so they may be indexed only under that flag.
void TMeasureSystem::prepareCurves() {
    const auto n = static_cast<size_t>(FDSPSpace->NRealFreqPoints());
    for (auto* curve :
         {&FResponseMgdB, &FResponsePhRad, &FResponsePhDegrees, &ResponseMgdB, &ResponsePhRad}) {
        curve->resize(n, 0.0);
    }
    if (FUseUnrollAproximation) {
        ResponsePhRadUnWrap.resize(n, 0.0);
        FResponsePhDegreesUnRoll.resize(n, 0.0);
    } else {
        ResponsePhRadUnWrap.clear();
        FResponsePhDegreesUnRoll.clear();
    }
}

// SF must rise, and SP must already be unwrapped, because a straight line drawn across a jump of 2
// pi would give phases that the source never had.
void TMeasureSystem::resampleOntoGrid(std::span<const double> SF, std::span<const double> SM,
                                      std::span<const double> SP, bool nyquistHold, bool lowHold) {
    const size_t L = SF.size();
    if (L < 2 || SM.size() < L || SP.size() < L) {
        throw ERangeError();
    }
    const int32_t N = FDSPSpace->NRealFreqPoints();
    const std::vector<int32_t>& F = FDSPSpace->FreqDraw;

    // The walk itself: the source segment only moves up, the last one is extended above the top.
    std::vector<double> mg(static_cast<size_t>(N));
    // The walk fills its own arrays first because the low hold below copies from a grid point
    // further up, which a single pass would not have reached yet.
    std::vector<double> ph(static_cast<size_t>(N));
    size_t pos = 0;
    bool advancing = true;
    for (int32_t i = 0; i < N; ++i) {
        const auto u = static_cast<size_t>(i);
        const double f = At(F, i);
        // With source points 100, 200 and 400, f = 200 moves to the second segment and returns its
        // first value exactly. At f = 500 the walk passes the end, falls back to the 200 to 400
        // segment and stops searching.
        while (advancing && SF[pos] < f && SF[pos + 1] <= f) {
            ++pos;
            if (pos >= L - 1) {
                pos = L - 2;
                advancing = false;
            }
        }
        mg[u] = lineAt(SF, SM, pos, f);
        ph[u] = lineAt(SF, SP, pos, f);
    }

    // Holds: above half the sample rate a point repeats the previous one; below the first source
    // frequency it takes the values the walk gives at that frequency's grid point.
    const auto nyquist = static_cast<float>(Trunc<int32_t>(ImpulseSampleRate / 2.0));
    const auto firstSource = static_cast<float>(SF[0]);
    const int32_t lowPoint =
        lowHold ? FDSPSpace->FreqToPoint(std::max<int32_t>(RoundHalfEven<int32_t>(SF[0]), 0)) : 0;
    for (int32_t i = 0; i < N; ++i) {
        const auto u = static_cast<size_t>(i);
        FResponseMgdB[u] = mg[u];
        FResponsePhRad[u] = ph[u];
        FResponsePhDegrees[u] = ph[u] * kRadToDeg;
        // The first grid point has no previous point to repeat and keeps its own values.
        if (nyquistHold && i > 0 && static_cast<float>(F[u]) > nyquist) {
            // The previous point may itself be a held one, so everything above half the rate
            // carries the last value at or below it.
            FResponseMgdB[u] = FResponseMgdB[u - 1];
            FResponsePhRad[u] = FResponsePhRad[u - 1];
            FResponsePhDegrees[u] = FResponsePhDegrees[u - 1];
        }
        // Tested after the upper hold and taking its values from the walk, so it has the last word
        // where both apply.
        if (lowHold && firstSource > static_cast<float>(F[u])) {
            const auto k = static_cast<size_t>(lowPoint);
            FResponseMgdB[u] = mg[k];
            FResponsePhRad[u] = ph[k];
            FResponsePhDegrees[u] = ph[k] * kRadToDeg;
        }
        // FResponseMgdB keeps the level as measured, and only the Response copy is taken relative
        // to the reference; CalcRefLevel depends on that difference.
        ResponseMgdB[u] = FResponseMgdB[u] - FReferenceSpl;
        ResponsePhRad[u] = FResponsePhRad[u];
        // The stored phase is the unwrapped one: the unwrapped curves carry the same values.
        if (FUseUnrollAproximation) {
            ResponsePhRadUnWrap[u] = FResponsePhRad[u];
            FResponsePhDegreesUnRoll[u] = FResponsePhDegrees[u];
        }
    }
}

// Shared path of the complex spectrum and the impulse: calc fills level, phase and frequency, in
// that argument order, then the phase is unwrapped, both curves are smoothed if asked, and the
// result goes onto the grid.
template <typename Calc>
TQzDspResult TMeasureSystem::convertRawResponse(size_t points, Calc calc, bool lowHold) {
    std::vector<double> freq, dB, ph, unwrapped;
    try {
        freq.resize(points);
        dB.resize(points);
        ph.resize(points);
        unwrapped.resize(points);
        // Every buffer is obtained before calc runs, so running out of memory is reported as a
        // result before any curve value is computed.
        prepareCurves();
    } catch (const std::bad_alloc&) {
        return TQzDspResult::qzdError;
    }
    calc(dB, ph, freq);
    UnwrapPhaseRadians(ph, unwrapped);
    if (ApplySmoothing != TFreqBands::fbAlluserPoints) {
        // Smoothing takes the unwrapped phase, since averaging values on both sides of a wrap,
        // such as 3.1 and -3.1, would give a phase near 0 instead of near pi. It runs on the
        // source points, ahead of the resampling.
        SmoothFractionalOctave(ApplySmoothing, freq, dB, dB);
        SmoothFractionalOctave(ApplySmoothing, freq, unwrapped, unwrapped);
    }
    resampleOntoGrid(freq, dB, unwrapped, true, lowHold);
    return TQzDspResult::qzdOK;
}

void TMeasureSystem::CalcFreqResponseFromComplex(std::span<double> GrafdBin, std::span<double> GrafPhin,
                                                 std::span<double> GrafFreq) const {
    // ImpulseSize bins cover 0 up to just below half the rate: 4096 bins at 48000 Hz lie 5.859375
    // Hz apart. A bin with both parts zero gets a level of minus infinity.
    const double step = ImpulseSampleRate * 0.5 / ImpulseSize;
    for (int32_t k = 0; k < ImpulseSize; ++k) {
        const double re = At(RawImpulseRe, k);
        const double im = At(RawImpulseIm, k);
        At(GrafFreq, k) = step * k;
        At(GrafdBin, k) = 20.0 * std::log10(std::sqrt(re * re + im * im));
        At(GrafPhin, k) = PhaseOf(re, im);
    }
}

// Evaluates the transform directly at each grid frequency, so the points may be spaced
// logarithmically; the cost is grid points times samples.
void TMeasureSystem::CalcFreqResponseFromImpulse(std::span<double> GrafdBin, std::span<double> GrafPhin,
                                                 std::span<double> GrafFreq,
                                                 const TDSPSpace& HiResDSPSpace) const {
    const TDSPSpace& G = HiResDSPSpace;
    const int32_t M = G.NRealFreqPoints();
    if (GrafdBin.size() < static_cast<size_t>(M) || GrafPhin.size() < static_cast<size_t>(M) ||
        GrafFreq.size() < static_cast<size_t>(M)) {
        throw ERangeError();
    }
    // Samples from ImpulseEnd on are left out. When no sample remains the size test is skipped,
    // the sums are zero and the levels are minus infinity.
    const int32_t n = std::min(ImpulseEnd, ImpulseSize);
    if (n > 0 &&
        (RawImpulseRe.size() < static_cast<size_t>(n) || RawImpulseIm.size() < static_cast<size_t>(n))) {
        throw ERangeError();
    }
    const int32_t s = G.FreqToPoint(FFTStartFreq);
    const double latency = FImpulseLatency;
    const double rate = ImpulseSampleRate;
    std::vector<Complex> X(static_cast<size_t>(M));
    std::vector<double> level(static_cast<size_t>(M));
    // One grid point per iteration: the angular frequency per sample at the impulse's own rate.
    const auto point = [&](int32_t a) {
        const auto u = static_cast<size_t>(a);
        // The rate is the impulse's own and not that of the grid, so the result does not depend on
        // the sample rate set in HiResDSPSpace.
        const double w = G.FreqDraw[u] * kTwoPi / rate;
        double sumRe = 0.0;
        double sumIm = 0.0;
        for (int32_t t = 0; t < n; ++t) {
            const double re = RawImpulseRe[static_cast<size_t>(t)];
            const double im = RawImpulseIm[static_cast<size_t>(t)];
            // Time is counted from the latency, so a single pulse at sample t = latency has phase
            // 0 at every frequency.
            const double theta = w * (t - latency);
            const double c = std::cos(theta);
            const double sn = std::sin(theta);
            // This is (re + j im) times (cos theta - j sin theta), split into its real and
            // imaginary parts.
            sumRe += re * c + im * sn;
            sumIm += im * c - re * sn;
        }
        X[u] = Complex{sumRe, sumIm};
        level[u] = levelOf(std::sqrt(sumRe * sumRe + sumIm * sumIm), ImpulseScale);
    };
    ForEachIndex(G.UseParallelFor(), s, M, point);
    const double startPhase =
        s < M ? PhaseOf(X[static_cast<size_t>(s)].Re, X[static_cast<size_t>(s)].Im) : 0.0;
    for (int32_t i = 0; i < M; ++i) {
        const auto u = static_cast<size_t>(i);
        GrafFreq[u] = G.FreqDraw[u];
        if (i < s) {
            // Points below FFTStartFreq are not evaluated and get a floor level. They repeat the
            // phase of the first evaluated point, so the unwrapping that follows meets no jump
            // there.
            GrafdBin[u] = -999.0;
            GrafPhin[u] = startPhase;
        } else {
            GrafdBin[u] = level[u];
            GrafPhin[u] = PhaseOf(X[u].Re, X[u].Im);
        }
    }
}

TQzDspResult TMeasureSystem::ConvertSourceComplexSpectrumToMeaSystem() {
    // Two bins are the least that resampleOntoGrid can draw a line through; it raises on fewer,
    // while this path answers with an error result.
    if (ImpulseSize < 2) {
        return TQzDspResult::qzdError;
    }
    return convertRawResponse(
        static_cast<size_t>(ImpulseSize),
        [this](std::span<double> dB, std::span<double> ph, std::span<double> freq) {
            CalcFreqResponseFromComplex(dB, ph, freq);
        },
        false);
}

// The source is already a response, so it is only unwrapped, taking Ph as radians, and resampled.
// Without smoothing or holds, grid points beyond either end follow the line of the first or last
// segment.
TQzDspResult TMeasureSystem::ConvertSourceQOJTFToMeaSystem(const rQZTFPreset& TF) {
    const int32_t L = TF.TFLength;
    if (L < 2 || TF.Fr.size() < static_cast<size_t>(L) || TF.Mg.size() < static_cast<size_t>(L) ||
        TF.Ph.size() < static_cast<size_t>(L)) {
        return TQzDspResult::qzdError;
    }
    std::vector<double> unwrapped;
    try {
        unwrapped.resize(static_cast<size_t>(L));
        prepareCurves();
    } catch (const std::bad_alloc&) {
        return TQzDspResult::qzdError;
    }
    // The vectors may be longer than TFLength; only their first L entries are viewed, without a
    // copy.
    const auto first = [L](const std::vector<double>& v) { return std::span<const double>(v.data(), L); };
    UnwrapPhaseRadians(first(TF.Ph), unwrapped);
    resampleOntoGrid(first(TF.Fr), first(TF.Mg), unwrapped, false, false);
    return TQzDspResult::qzdOK;
}

TQzDspResult TMeasureSystem::ConvertSourceImpulseToMeaSystem(TFreqBands nBands) {
    // The rate divides the angular frequency in CalcFreqResponseFromImpulse, so zero has to be
    // refused before the grid is built.
    if (ImpulseSampleRate <= 0) {
        return TQzDspResult::qzdError;
    }
    // The fine grid on which the impulse is evaluated, over the object's range.
    TDSPSpace G;
    G.SetUseParallelFor(FDSPSpace->UseParallelFor());
    const int32_t lo = FDSPSpace->FrequencyMinValue();
    const int32_t hi = FDSPSpace->FrequencyMaxValue();
    if (FUseNFreqPointsForImpulse) {
        G.Logspace(lo, hi, FNFreqPointsForImpulse);
    } else {
        G.LogspacePerBand(lo, hi, nBands);
    }
    const int32_t sr = ImpulseSampleRate;
    // Rates near a nominal one select it, so 44099 counts as 44.1 kHz. Any other rate leaves the
    // grid's setting alone, and the transform still uses ImpulseSampleRate.
    if (sr > 44000 && sr < 44200) {
        G.SetSampleRate(TSampleRate::sr44k1);
    } else if (sr > 47000 && sr < 49000) {
        G.SetSampleRate(TSampleRate::sr48k);
    } else if (sr > 95000 && sr < 97000) {
        G.SetSampleRate(TSampleRate::sr96k);
    } else if (sr > 191000 && sr < 193000) {
        G.SetSampleRate(TSampleRate::sr192k);
    }
    const int32_t M = G.NRealFreqPoints();
    if (M < 2) {
        return TQzDspResult::qzdError;
    }
    return convertRawResponse(
        static_cast<size_t>(M),
        [this, &G](std::span<double> dB, std::span<double> ph, std::span<double> freq) {
            CalcFreqResponseFromImpulse(dB, ph, freq, G);
        },
        true);
}

void TMeasureSystem::Capture(std::vector<double> Fr, std::vector<double> Mg, std::vector<double> Ph,
                             bool isdB, bool isDegrees) {
    FMeaSystem = TMeasureSystemBrand::msbInternalCapture;
    prepareCurves();
    // The whole source phase is unwrapped before any point is picked, since the turns have to be
    // counted along neighbouring source points. With the flag off, U stays zero and unused.
    std::vector<double> U(Ph.size(), 0.0);
    if (FUseUnrollAproximation) {
        if (isDegrees) {
            UnwrapPhaseDegrees(Ph, U);
        } else {
            UnwrapPhaseRadians(Ph, U);
        }
    }
    const int32_t N = FDSPSpace->NRealFreqPoints();
    // Copies source point s to grid point i in both angle units. The magnitude goes into
    // ResponseMgdB without a reference for now; CalcRefLevel at the end of Capture settles that.
    const auto take = [&](int32_t i, int32_t s) {
        const auto u = static_cast<size_t>(i);
        const double m = isdB ? At(Mg, s) : 20.0 * std::log10(At(Mg, s));
        FResponseMgdB[u] = m;
        ResponseMgdB[u] = m;
        const double p = At(Ph, s);
        FResponsePhRad[u] = isDegrees ? p * kDegToRad : p;
        if (FUseUnrollAproximation) {
            const double w = At(U, s);
            ResponsePhRadUnWrap[u] = isDegrees ? w * kDegToRad : w;
            FResponsePhDegreesUnRoll[u] = isDegrees ? w : w * kRadToDeg;
        }
        ResponsePhRad[u] = FResponsePhRad[u];
    };
    const auto L = static_cast<int32_t>(Fr.size());
    if (L == N) {
        // Arrays of the grid's length are taken point by point, whatever their frequencies.
        for (int32_t i = 0; i < N; ++i) {
            take(i, i);
        }
    } else {
        // Each grid point takes the nearer of the two source points around it; the walk ends when
        // the source is used up and the remaining grid points keep what they held.
        int32_t u = 1;
        bool searching = true;
        for (int32_t i = 0; i < N; ++i) {
            const double f = FDSPSpace->FreqDraw[static_cast<size_t>(i)];
            // u moves up while the midpoint of its pair lies below f. With sources at 100, 200,
            // 300, 400 and 500, f = 160 passes 150 and stops at 300; the test below then steps
            // back to 200, the nearer one.
            while (searching && RoundHalfEven<int64_t>((At(Fr, u - 1) + At(Fr, u)) / 2.0) < f) {
                ++u;
                if (u >= L - 1) {
                    u = L - 1;
                    searching = false;
                }
            }
            if (u < L - 2 && std::fabs(At(Fr, u) - f) > std::fabs(At(Fr, u - 1) - f)) {
                --u;
            }
            take(i, u);
            // After a step back this returns to the same u, so neighbouring grid points can share
            // a source point when the grid is the denser of the two.
            ++u;
            if (u >= L) {
                break;
            }
        }
    }
    CalcRefLevel();
}

// Averages every point between the first and the last that lie within 10 dB of the peak, dips
// included. Levels 60, 85, 70, 88 and 50 give a threshold of 78, the span 85 to 88 and a reference
// of 81.
double TMeasureSystem::CalcRefLevel() {
    // The level is found on the un-referenced magnitude, so the reference in force does not shift it.
    const int32_t N = FDSPSpace->NRealFreqPoints();
    double peak = -100.0;
    for (int32_t i = 0; i < N; ++i) {
        peak = std::max(peak, At(FResponseMgdB, i));
    }
    const double threshold = peak - 10.0;
    int32_t lo = N;
    int32_t hi = -1;
    for (int32_t i = 0; i < N; ++i) {
        if (FResponseMgdB[static_cast<size_t>(i)] > threshold) {
            lo = std::min(lo, i);
            hi = i;
        }
    }
    double sum = 0.0;
    for (int32_t i = lo; i <= hi; ++i) {
        sum += FResponseMgdB[static_cast<size_t>(i)];
    }
    // If no point passes the threshold, the loop adds nothing and the divisor is -N, so the
    // reference becomes 0; an empty grid gives 0 / 0, which the finite test also turns into 0.
    const double mean = sum / (hi - lo + 1);
    // A span that holds a level of minus infinity (a zero magnitude) has no mean level.
    FReferenceSpl = std::isfinite(mean) ? RoundHalfEven<int32_t>(mean) : 0.0;
    reReference();
    return FReferenceSpl;
}

TQzDspResult TMeasureSystem::ConvertFreqResponseToImpulse(double OutLatency, int32_t OutImpulseSize,
                                                          int32_t theImpulseEnd, int32_t OutSampleRate,
                                                          double CompGainLin, bool InvertPhase) {
    ImpulseSampleRate = OutSampleRate;
    try {
        // A negative end counts as an empty impulse; converted to size_t unchanged it would ask
        // for an enormous buffer.
        const auto n = static_cast<size_t>(std::max(theImpulseEnd, 0));
        RawImpulseRe.resize(n, 0.0);
        RawImpulseIm.resize(n, 0.0);
    } catch (const std::bad_alloc&) {
        return TQzDspResult::qzdNotEnoughMemoryError;
    } catch (const std::length_error&) {
        return TQzDspResult::qzdNotEnoughMemoryError;
    }
    if (InvertPhase) {
        for (double& p : ResponsePhRad) {
            // A shift of pi at every frequency multiplies the response by -1, which turns the
            // impulse upside down.
            p += kPi;
        }
    }
    std::vector<double> linear(ResponseMgdB.size());
    for (size_t i = 0; i < linear.size(); ++i) {
        // The levels used are those relative to the reference, brought back to linear factors:
        // with a CompGainLin of 1, -20 dB becomes 0.1.
        linear[i] = Pow10(ResponseMgdB[i] * CompGainLin / 20.0);
    }
    FreqResponseToImpulse(linear, ResponsePhRad, *FDSPSpace, OutLatency, OutImpulseSize, theImpulseEnd,
                          OutSampleRate, RawImpulseRe, RawImpulseIm);
    return TQzDspResult::qzdOK;
}

bool TMeasureSystem::SaveImpulseToClioTxt(const std::string& OutPath) const {
    // Checked ahead of the try block, so a buffer shorter than ImpulseEnd raises to the caller,
    // whereas file trouble below returns false.
    if (ImpulseEnd < 0 || RawImpulseRe.size() < static_cast<size_t>(ImpulseEnd) ||
        RawImpulseIm.size() < static_cast<size_t>(ImpulseEnd)) {
        throw ERangeError();
    }
    std::string text = "Time[s]         Real[V]        Imag[V]\r\n";
    const double period = 1.0 / ImpulseSampleRate;
    double time = 0.0;
    for (int32_t i = 0; i < ImpulseEnd; ++i) {
        const double re = RawImpulseRe[static_cast<size_t>(i)];
        // The imaginary column starts at the same place whether or not the real part has a sign.
        text += scientific(time) + "    " + scientific(re) + (re < 0.0 ? "   " : "    ") +
                scientific(RawImpulseIm[static_cast<size_t>(i)]) + "\r\n";
        time += period;
    }
    try {
        const std::filesystem::path name = std::filesystem::path(OutPath) / ("IR " + MeasureName + ".txt");
        // Binary mode keeps the line ends as they were built, since a text stream on Windows would
        // expand each \n again. An existing file of that name is replaced.
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing here lets a failed write, such as a full disk, show in the result; on
        // destruction the stream would drop the error silently.
        return static_cast<bool>(out.flush());
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vendrel
