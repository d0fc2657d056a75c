// The measurement object: its lifecycle and setters, the kind of source and the routing of a
// measurement file to its reader and conversion.

#include "dsp/measure_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

#include "dsp/text_lines.h"
#include "dsp/wav_reader.h"
#include "platform/core/geometry3d.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// Holds one measured response as a set of curves with an entry per grid point, and fills them by
// importing a file. The kind chosen through SetMeaSystem steers SetMeasureFile, which first reads
// the file into text lines, raw impulse arrays or a preset record, and then runs the matching
// conversion onto the grid. The curves depend on the grid object, which must be in place before
// they are sized or reset. The un-referenced magnitude is the master copy, and the displayed
// magnitude is derived from it by subtracting the reference level.
const char* dialogFilterOf(TMeasureSystemBrand kind) {
    switch (kind) {
    case TMeasureSystemBrand::msbClio:
        return "CLIO Freq Data File|*.txt";
    case TMeasureSystemBrand::msbSmaartLive:
        return "Smaart Transfer Function |*.txt";
    case TMeasureSystemBrand::msbAPrecision:
        return "Audio Precision Exported data *.adx|*.adx|all *.*|*.*";
    case TMeasureSystemBrand::msbDaas32:
        return "DAAS32 Exported data *.spl|*.spl|all *.*|*.*";
    case TMeasureSystemBrand::msbSpectraLab:
        return "SpectraLab Exported data *.ovl|*.ovl|all *.*|*.*";
    case TMeasureSystemBrand::msbArta:
        return "ARTA (M+P) Exported data *.csv|*.csv|all *.*|*.*";
    case TMeasureSystemBrand::msbMLS:
        return "CLIO MLS Impulse|*.mls";
    case TMeasureSystemBrand::msbSPK:
        return "Four Audio WinMF Rawdata|*.spk";
    case TMeasureSystemBrand::msbREW:
        return "REW Measurements |*.txt";
    case TMeasureSystemBrand::msbQZTF:
        return "Single Transfer Function|*.stf|All|*.*";
    case TMeasureSystemBrand::msbRitaIR:
        return "RiTA IR |*.txt";
    case TMeasureSystemBrand::msbWavIR:
        return "Wav file impulse |*.wav";
    // The kinds without a case above, the CLIO text impulse among them, share this general text
    // filter.
    default:
        return "exported data *.txt|*.txt|all *.*|*.*";
    }
}

// SetMeasureFile sends these same four kinds to the impulse conversion, so a new impulse kind has
// to be added in both places. The SPK kind stays out because its raw data are spectrum bins, for
// which ImpulseEnd is not adjusted.
bool isImpulseKind(TMeasureSystemBrand kind) {
    return kind == TMeasureSystemBrand::msbMLS || kind == TMeasureSystemBrand::msbClioIR ||
           kind == TMeasureSystemBrand::msbRitaIR || kind == TMeasureSystemBrand::msbWavIR;
}

// Steps up to this many turns are unwrapped turn by turn, exactly as ever.
constexpr double kManyTurns = 64.0;

// Works on the differences between neighbours and sums them up again, so a correction made at one
// point carries on to all later ones. In degrees, 170 followed by -170 gives a step of -340, which
// becomes 20, and the second output is 190. Entries of Dst beyond the length of Src are left as
// they were.
void unwrap(std::span<const double> Src, std::span<double> Dst, double half, double turn) {
    if (Src.empty()) {
        return;
    }
    if (Dst.size() < Src.size()) {
        throw ERangeError();
    }
    Dst[0] = Src[0];
    for (size_t i = 1; i < Src.size(); ++i) {
        double d = Src[i] - Src[i - 1];
        // An infinite or NaN step cannot be brought into range by whole turns.
        if (std::isfinite(d)) {
            // A step of very many turns is reduced in one go: turning it one turn at a time would take
            // forever, or never end where one turn no longer changes the value.
            if (std::fabs(d) > kManyTurns * turn) {
                // The remainder keeps the sign of d and is smaller than one turn, so the loops
                // below have at most one turn left to correct. With a turn of 360, a step of 23050
                // exceeds 64 turns (23040) and becomes 10.
                d = std::fmod(d, turn);
            }
            while (d > half) {
                d -= turn;
            }
            while (d < -half) {
                d += turn;
            }
        }
        Dst[i] = Dst[i - 1] + d;
    }
}

} // namespace

// The grid has to be set first because Reset takes the point count and the lowest frequency from
// it. Reset leaves the automatic reference level switch alone, so it gets its starting value here.
TMeasureSystem::TMeasureSystem(TDSPSpace* DSPSpace) {
    SetDSPSpace(DSPSpace);
    FAutoCalcRefLevel = false;
    Reset();
}

void TMeasureSystem::SetDSPSpace(TDSPSpace* DSPSpace) {
    FDSPSpace = DSPSpace;
    sizeCurves(FUseUnrollAproximation);
    if (!FUseUnrollAproximation) {
        ResponsePhRadUnWrap.clear();
        FResponsePhDegreesUnRoll.clear();
    }
}

// A longer grid gains zeros at the end and a shorter one cuts the tail. Values are kept by index
// and not recalculated for the new frequencies.
void TMeasureSystem::sizeCurves(bool unwrappedToo) {
    const auto n = static_cast<size_t>(FDSPSpace->NRealFreqPoints());
    for (auto* curve :
         {&ResponseMgdB, &FResponseMgdB, &ResponsePhRad, &FResponsePhRad, &FResponsePhDegrees}) {
        curve->resize(n, 0.0);
    }
    if (unwrappedToo) {
        ResponsePhRadUnWrap.resize(n, 0.0);
        FResponsePhDegreesUnRoll.resize(n, 0.0);
    }
}

void TMeasureSystem::Reset() {
    FileName.clear();
    MeasureName.clear();
    FMeasureString.clear();
    FMeasureStringPh.clear();
    FUseNFreqPointsForImpulse = false;
    FNFreqPointsForImpulse = 500;
    FImpulseLatency = 0.0;
    const auto n = static_cast<size_t>(FDSPSpace->NRealFreqPoints());
    for (auto* curve :
         {&FResponseMgdB, &FResponsePhRad, &FResponsePhDegrees, &ResponseMgdB, &ResponsePhRad}) {
        curve->assign(n, 0.0);
    }
    // The flag and its two curves are set together, since the rest of the class writes to these
    // curves by grid index whenever the flag is on.
    FUseUnrollAproximation = true;
    FResponsePhDegreesUnRoll.assign(n, 0.0);
    ResponsePhRadUnWrap.assign(n, 0.0);
    FReferenceSpl = 0.0;
    FReferenceDelay = 0;
    DegAzimuth = 0.0;
    DegElevation = 0.0;
    FFTStartFreq = FDSPSpace->FrequencyMinValue();
    ImpulseEnd = kDefaultImpulseEnd;
    ApplySmoothing = TFreqBands::fbAlluserPoints;
}

// Halves go to the even neighbour, so 90.5 reads as 90 and 91.5 as 92. Writing this rounded value
// back through SetReferenceSpl would therefore drop the fraction and shift the displayed curve.
int32_t TMeasureSystem::ReferenceSpl() const {
    return RoundHalfEven<int32_t>(FReferenceSpl);
}

void TMeasureSystem::SetReferenceSpl(int32_t Value) {
    SetFloatReferenceSpl(static_cast<double>(Value));
}

void TMeasureSystem::SetFloatReferenceSpl(double Value) {
    if (Value == FReferenceSpl) {
        return;
    }
    FReferenceSpl = Value;
    reReference();
}

// Starts from the un-referenced curve each time, so repeated level changes do not add up. A point
// of 94 dB shows 4 dB at a reference of 90, and 14 dB after a change to 80.
void TMeasureSystem::reReference() {
    const int32_t n = FDSPSpace->NRealFreqPoints();
    for (int32_t i = 0; i < n; ++i) {
        At(ResponseMgdB, i) = At(FResponseMgdB, i) - FReferenceSpl;
    }
}

// Switching on only makes room: the new entries are zero and are not worked out from the phase
// already held. They get real values from the next import or conversion.
void TMeasureSystem::SetUseUnrollAproximation(bool Value) {
    if (Value == FUseUnrollAproximation) {
        return;
    }
    FUseUnrollAproximation = Value;
    if (Value) {
        const auto n = static_cast<size_t>(FDSPSpace->NRealFreqPoints());
        ResponsePhRadUnWrap.resize(n, 0.0);
        FResponsePhDegreesUnRoll.resize(n, 0.0);
    } else {
        ResponsePhRadUnWrap.clear();
        FResponsePhDegreesUnRoll.clear();
    }
}

void TMeasureSystem::ImportResponseDataPoint(int32_t Point, double Mg, double Ph, double PhUnWrapped) {
    if (Point >= FDSPSpace->NRealFreqPoints()) {
        return;
    }
    At(FResponseMgdB, Point) = Mg;
    At(ResponseMgdB, Point) = Mg - FReferenceSpl;
    At(FResponsePhRad, Point) = Ph;
    At(FResponsePhDegrees, Point) = Ph * kRadToDeg;
    At(ResponsePhRad, Point) = Ph;
    // The unwrapped curves are empty while the flag is off, so PhUnWrapped is dropped then.
    if (FUseUnrollAproximation) {
        At(ResponsePhRadUnWrap, Point) = PhUnWrapped;
        At(FResponsePhDegreesUnRoll, Point) = PhUnWrapped * kRadToDeg;
    }
}

void TMeasureSystem::SetMeaSystem(TMeasureSystemBrand Value) {
    if (Value == FMeaSystem) {
        return;
    }
    FMeaSystem = Value;
    FDialogFilter = dialogFilterOf(Value);
    // ResponseMgdB, ResponsePhRad and ResponsePhRadUnWrap are not touched here and hold their old
    // values after a change of kind.
    std::fill(FResponseMgdB.begin(), FResponseMgdB.end(), 0.0);
    std::fill(FResponsePhRad.begin(), FResponsePhRad.end(), 0.0);
    std::fill(FResponsePhDegrees.begin(), FResponsePhDegrees.end(), 0.0);
    if (FUseUnrollAproximation) {
        std::fill(FResponsePhDegreesUnRoll.begin(), FResponsePhDegreesUnRoll.end(), 0.0);
    }
}

void TMeasureSystem::UnwrapPhaseDegrees(std::span<const double> Src, std::span<double> Dst) {
    unwrap(Src, Dst, 180.0, 360.0);
}

void TMeasureSystem::UnwrapPhaseRadians(std::span<const double> Src, std::span<double> Dst) {
    unwrap(Src, Dst, kPi, kTwoPi);
}

void TMeasureSystem::applyPeakLatency() {
    // The first sample of the largest magnitude is the impulse's time origin, unless the caller set
    // one or the measurement is off-axis in elevation.
    int32_t peak = 0;
    double best = 0.0;
    const int32_t n = std::min<int32_t>(ImpulseEnd, static_cast<int32_t>(RawImpulseRe.size()));
    for (int32_t i = 0; i < n; ++i) {
        const double m = std::fabs(RawImpulseRe[static_cast<size_t>(i)]);
        // The strict comparison keeps the earliest of equal peaks. An empty or all-zero impulse
        // leaves the peak at index 0.
        if (m > best) {
            best = m;
            peak = i;
        }
    }
    // Zero stands for "not set", so a non-zero latency is kept whoever stored it. The value stored
    // is a sample index, not a time.
    if (DegElevation == 0.0 && FImpulseLatency == 0.0) {
        FImpulseLatency = peak;
    }
    IsDelayIncludedInPhase = false;
}

TQzDspResult TMeasureSystem::readMls(const std::string& MeasFile) {
    rMlsFile mls;
    if (!OpenMlsFile(MeasFile, mls)) {
        return TQzDspResult::qzdReadFileError;
    }
    int32_t rate = mls.OldSampleRate;
    // The newer rate field is used only when it holds one of these four rates; otherwise the older
    // field decides, and a zero there rejects the file.
    if (mls.SampleRate == 44100 || mls.SampleRate == 48000 || mls.SampleRate == 96000 ||
        mls.SampleRate == 192000) {
        rate = static_cast<int32_t>(mls.SampleRate);
    }
    if (rate == 0) {
        return TQzDspResult::qzdReadFileError;
    }
    ImpulseSampleRate = rate;
    ImpulseSize = static_cast<int32_t>(mls.numberOfSamples);
    ImpulseEnd = std::min(ImpulseEnd, ImpulseSize);
    // The length used is the smallest of the current limit, the sample count and TimeWe: 16384
    // samples with a TimeWe of 4096 give 4096. The comparison is made unsigned, and the cast back
    // fits because TimeWe is then below ImpulseEnd.
    if (mls.TimeWe < static_cast<uint32_t>(ImpulseEnd)) {
        ImpulseEnd = static_cast<int32_t>(mls.TimeWe);
    }
    ImpulseScale = static_cast<TLevUnit>(mls.ScaleType);
    // The raw arrays hold just the used part, while ImpulseSize still gives the full count of the
    // file.
    const auto n = static_cast<std::ptrdiff_t>(ImpulseEnd);
    RawImpulseRe.assign(mls.ImpRe.begin(), mls.ImpRe.begin() + n);
    RawImpulseIm.assign(mls.ImpIm.begin(), mls.ImpIm.begin() + n);
    applyPeakLatency();
    return TQzDspResult::qzdOK;
}

TQzDspResult TMeasureSystem::readSpk(const std::string& MeasFile) {
    rWinmfSpkFile spk;
    if (!OpenWinMFspkFile(MeasFile, spk)) {
        return TQzDspResult::qzdReadFileError;
    }
    // A rate that is no positive whole number of hertz cannot place the bins.
    if (!(spk.SampleRate >= 0.5 && spk.SampleRate < INT32_MAX)) {
        return TQzDspResult::qzdReadFileError;
    }
    ImpulseSampleRate = RoundHalfEven<int32_t>(spk.SampleRate);
    ImpulseSize = static_cast<int32_t>(spk.numberOfSamples);
    Comments = spk.commentStr;
    RawImpulseRe.assign(spk.ImpRe.begin(), spk.ImpRe.end());
    RawImpulseIm.assign(spk.ImpIm.begin(), spk.ImpIm.end());
    // A spectrum has no peak search, so a latency left from an earlier impulse must not carry over
    // to it.
    FImpulseLatency = 0.0;
    return TQzDspResult::qzdOK;
}

TQzDspResult TMeasureSystem::readWav(const std::string& MeasFile) {
    rWAVFile wav;
    if (!ReadWavFile(MeasFile, wav)) {
        return TQzDspResult::qzdReadFileError;
    }
    const int64_t frames = WavFrameCount(wav);
    if (frames < 0) {
        return TQzDspResult::qzdReadFileError;
    }
    // Both limits keep an unsigned or 64-bit count from turning negative in the 32-bit fields.
    ImpulseSampleRate = static_cast<int32_t>(std::min<uint32_t>(wav.Header.SampleRate, INT32_MAX));
    ImpulseSize = static_cast<int32_t>(std::min<int64_t>(frames, INT32_MAX));
    ImpulseEnd = std::min(ImpulseEnd, ImpulseSize);
    ImpulseScale = TLevUnit::ludBRel;
    // The real part must have its full length before the samples are written into it. The
    // imaginary part stays zero because a WAV file holds real samples only.
    RawImpulseRe.assign(static_cast<size_t>(ImpulseEnd), 0.0);
    RawImpulseIm.assign(static_cast<size_t>(ImpulseEnd), 0.0);
    const TQzDspResult converted = WavSamplesToDouble(wav, RawImpulseRe, ImpulseEnd);
    if (converted != TQzDspResult::qzdOK) {
        return converted;
    }
    applyPeakLatency();
    return TQzDspResult::qzdOK;
}

TQzDspResult TMeasureSystem::readFile(const std::string& MeasFile, const std::string& PhFile) {
    using B = TMeasureSystemBrand;
    // Each impulse import starts from the full length, so a longer file after a shorter one is read
    // whole.
    if (isImpulseKind(FMeaSystem)) {
        ImpulseEnd = kDefaultImpulseEnd;
    }
    switch (FMeaSystem) {
    case B::msbAPrecision:
        // This kind needs both files; the other kinds ignore PhFile.
        if (!LoadTextLines(MeasFile, FMeasureString) || !LoadTextLines(PhFile, FMeasureStringPh)) {
            return TQzDspResult::qzdReadFileError;
        }
        return TQzDspResult::qzdOK;
    case B::msbMLS:
        return readMls(MeasFile);
    case B::msbSPK:
        return readSpk(MeasFile);
    case B::msbQZTF:
        // Read by SetMeasureFile itself, which keeps the first preset for the conversion.
        return TQzDspResult::qzdOK;
    case B::msbMultiQZTF:
        // Nothing is read for this kind, and the conversion step then finds no text rule for it,
        // so SetMeasureFile ends with qzdError.
        return TQzDspResult::qzdOK;
    case B::msbClioIR:
        // The parser works on FMeasureString, so the lines have to be loaded first; the short
        // circuit skips it when loading fails.
        if (!LoadTextLines(MeasFile, FMeasureString) || !OpenClioIRFile()) {
            return TQzDspResult::qzdReadFileError;
        }
        applyPeakLatency();
        return TQzDspResult::qzdOK;
    case B::msbRitaIR:
        ImpulseScale = TLevUnit::ludBRel;
        if (!LoadTextLines(MeasFile, FMeasureString) || !OpenRiTAIRFile()) {
            return TQzDspResult::qzdReadFileError;
        }
        applyPeakLatency();
        return TQzDspResult::qzdOK;
    case B::msbWavIR:
        return readWav(MeasFile);
    default:
        if (!LoadTextLines(MeasFile, FMeasureString)) {
            return TQzDspResult::qzdReadFileError;
        }
        return TQzDspResult::qzdOK;
    }
}

TQzDspResult TMeasureSystem::SetMeasureFile(const std::string& MeasFile, const std::string& PhFile) {
    using B = TMeasureSystemBrand;
    // Cleared before reading so that a flag from an earlier transfer-function file does not
    // survive; only that kind sets it again, from its header.
    IsDelayIncludedInPhase = false;

    // Reading: a file the reader cannot take (also one that trips a bounds check while it is read)
    // ends the import before anything is converted or renamed.
    rQZTFFile qztf;
    try {
        if (FMeaSystem == B::msbQZTF) {
            if (!OpenQZTFFile(MeasFile, qztf) || qztf.Presets.empty()) {
                return TQzDspResult::qzdReadFileError;
            }
            const rQZTFPreset& first = qztf.Presets.front();
            DSPSamplesLatency = qztf.Header.DSPSamplesLatency;
            ProcessDelaySamples = first.ProcessDelaySamples;
            // The cast makes this a floating-point division: 96 samples at 48000 Hz give 2 ms.
            DSPLatencyMsec = static_cast<double>(DSPSamplesLatency) / qztf.Header.SampleRate * 1000.0;
            ProcessDelayMsec = static_cast<double>(ProcessDelaySamples) / qztf.Header.SampleRate * 1000.0;
            MeasureName = first.SourceName;
            PresetName = first.PresetName;
            Comments = first.Comments;
            IsDelayIncludedInPhase = qztf.Header.isDelayIncludedInPhase;
        } else {
            const TQzDspResult read = readFile(MeasFile, PhFile);
            if (read != TQzDspResult::qzdOK) {
                return read;
            }
        }
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to come before the
        // general one to be reached.
        return TQzDspResult::qzdNotEnoughMemoryError;
    } catch (const std::exception&) {
        return TQzDspResult::qzdReadFileError;
    }

    // Conversion: data that cannot be placed on the grid is reported, not raised.
    TQzDspResult result = TQzDspResult::qzdError;
    try {
        switch (FMeaSystem) {
        case B::msbMLS:
        case B::msbClioIR:
        case B::msbRitaIR:
        case B::msbWavIR:
            result = ConvertSourceImpulseToMeaSystem(TFreqBands::fbOneFortyEigthOctave);
            break;
        case B::msbSPK:
            result = ConvertSourceComplexSpectrumToMeaSystem();
            break;
        case B::msbQZTF:
            result = ConvertSourceQOJTFToMeaSystem(qztf.Presets.front());
            break;
        default:
            // Any failure of the text check becomes qzdError here, including the qzdReadFileError
            // that a Smaart text without its header returns.
            result = ReadSourceStrToMeaSystem() == TQzDspResult::qzdOK ? ConvertSourceStrToMeaSystem()
                                                                       : TQzDspResult::qzdError;
            break;
        }
    } catch (const std::bad_alloc&) {
        result = TQzDspResult::qzdNotEnoughMemoryError;
    } catch (const std::exception&) {
        result = TQzDspResult::qzdError;
    }

    // From here on the steps run whatever the conversion returned, so a rejected text export still
    // gives the measurement its new name.
    if (FAutoCalcRefLevel) {
        CalcRefLevel();
    }
    const std::filesystem::path path(MeasFile);
    FileName = path.filename().string();
    // Only the last extension is removed: "left.top.txt" gives "left.top".
    MeasureName = path.stem().string();
    return result;
}

} // namespace vendrel
