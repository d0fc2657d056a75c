/*
 * Combines a chain's gain, polarity, delay, equaliser and FIR slot into one response per grid
 * frequency. Stage responses are added in dB and radians, then stored as linear magnitude and
 * phase for the cabinets using the process. After an equaliser edit the order is
 * CalculatePEQSResponse, CalculateProcess, CalculateMaps, since each step reads what the one
 * before it wrote.
 */
#include "acoustics/dsp_process.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "dsp/biquad.h"
#include "dsp/dsp_space.h"
#include "dsp/fir.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// Gain limit of the process and of each of its PEQ sections, dB.
constexpr double kProcessMaxGain = 18.0;
constexpr int32_t kProcessMaxFirTaps = 1200;
// Where a reset process places its PEQ sections, Hz.
constexpr std::array<int32_t, 10> kPeqResetFrequencies = {31,   63,   125,  250,  500,
                                                          1000, 2000, 4000, 8000, 16000};

} // namespace

TGenericDSPProcess::TGenericDSPProcess(TDSPSpace* DSPWorkSpace, TAcousticProject* AcousticProjectOwner)
    : FDSPSpace(DSPWorkSpace), FMyAcousticProject(AcousticProjectOwner) {
    FDelay = std::make_unique<TDelay>(FDSPSpace);
    FFIR = std::make_unique<TFIR>(FDSPSpace, kProcessMaxFirTaps);
    FPEQS = std::make_unique<TPeqs>(FDSPSpace);
    FCurrentPeqNumber = -1;
    FCurrentPEQ = nullptr;
    FGain = std::make_unique<TGain>();
    FGain->MaxGain = kProcessMaxGain;
    const size_t n = FDSPSpace->FreqDraw.size();
    // A linear magnitude of 1 and a stage level of 0 dB both mean unchanged, hence the different
    // starting values.
    FAllProcessResponseMg.assign(n, 1.0);
    FAllProcessResponsePh.assign(n, 0.0);
    FPEQSResponseMg.assign(n, 0.0);
    FPEQSResponsePh.assign(n, 0.0);
    FFIRResponseMg.assign(n, 0.0);
    FFIRResponsePh.assign(n, 0.0);
    Reset();
}

// Defined here because the header only forward-declares the stages, and unique_ptr needs their
// complete types to delete them.
TGenericDSPProcess::~TGenericDSPProcess() = default;

void TGenericDSPProcess::Reset() {
    FActive = true;
    FName = "No Name";
    FIsSelected = false;
    for (size_t i = 0; i < FPEQS->Peqs.size(); ++i) {
        TSOS& section = *FPEQS->Peqs[i];
        section.Active = true;
        section.SetFrequency(At(kPeqResetFrequencies, static_cast<int64_t>(i)));
        section.MaxGain = kProcessMaxGain;
    }
}

void TGenericDSPProcess::CalculateProcess() {
    // The map kernel of every cabinet using the process reads the combined response.
    const TWorkersPause pause(FMyAcousticProject);
    // The pause matters because the buffers that workers read are resized and rewritten in place.
    ResponseInto(FAllProcessResponseMg, FAllProcessResponsePh);
}

void TGenericDSPProcess::ResponseInto(std::vector<double>& Mg, std::vector<double>& Ph) const {
    const size_t n = FDSPSpace->FreqDraw.size();
    Mg.resize(n);
    Ph.resize(n);
    if (!FActive) {
        std::fill(Mg.begin(), Mg.end(), 1.0);
        std::fill(Ph.begin(), Ph.end(), 0.0);
        return;
    }
    // Inverting the polarity adds half a turn of phase at every frequency and leaves the magnitude
    // alone.
    const double polarity = FGain->Polarity == TGainPolarity::qzgmtInverted ? kPi : 0.0;
    const double sampleRate = FDSPSpace->iSampleRate();
    const double delaySamples = FDelay->Samples();
    for (size_t i = 0; i < n; ++i) {
        const double dB = FGain->dB() + At(FFIRResponseMg, i) + At(FPEQSResponseMg, i);
        const double phase = polarity + At(FFIRResponsePh, i) + At(FPEQSResponsePh, i);
        // Same as 10^(dB / 20): -20 dB gives 0.1 and 0 dB gives 1.
        Mg[i] = std::exp(dB / 20.0 * kLn10);
        // A delay lowers the phase in proportion to frequency. With 48 samples at a 48000 Hz rate,
        // 500 Hz loses pi and 1000 Hz a full turn; the result is not wrapped.
        Ph[i] = phase - kTwoPi * FDSPSpace->FreqDraw[i] / sampleRate * delaySamples;
    }
}

void TGenericDSPProcess::CalculateMaps() {
    if (FMyAcousticProject == nullptr) {
        return;
    }
    // The project keeps the process whether a cabinet uses it or not: its edit is the project's.
    FMyAcousticProject->SetIsProjectModified(true);
    if (FAppliedOn.empty()) {
        return;
    }
    // Only the maps of the cabinets using the process depend on it; the others stay as they are.
    const TWorkersPause pause(FMyAcousticProject);
    for (TCabinet* cabinet : FAppliedOn) {
        cabinet->NeedsReCalculateMapInZone(-1);
    }
    FMyAcousticProject->ReCalculateAllMics();
}

// All buffers take the new length before anything is computed, because ResponseInto reads the
// stage responses at every grid index. The combined response comes last, from the refreshed
// equaliser values.
void TGenericDSPProcess::FollowGrid() {
    const size_t n = FDSPSpace->FreqDraw.size();
    FAllProcessResponseMg.assign(n, 1.0);
    FAllProcessResponsePh.assign(n, 0.0);
    FPEQSResponseMg.assign(n, 0.0);
    FPEQSResponsePh.assign(n, 0.0);
    FFIRResponseMg.assign(n, 0.0);
    FFIRResponsePh.assign(n, 0.0);
    FFIR->FollowGrid();
    CalculatePEQSResponse();
    CalculateProcess();
}

void TGenericDSPProcess::SetCurrentPeqNumber(int32_t Value) {
    if (Value == FCurrentPeqNumber) {
        return;
    }
    // Looked up before either field changes, so an index that raises leaves the previous selection
    // intact.
    TSOS* section = At(FPEQS->Peqs, Value).get();
    FCurrentPeqNumber = Value;
    FCurrentPEQ = section;
}

void TGenericDSPProcess::CalculatePEQSResponse() {
    FPEQS->CalcResponse(FPEQSResponseMg, FPEQSResponsePh);
}

// Drops every entry for the cabinet, as AddUser does not check for duplicates; an absent cabinet
// changes nothing. CalculateMaps dereferences this list, so a cabinet must leave it before being
// freed.
void TGenericDSPProcess::RemoveUser(const TCabinet* Cabinet) {
    FAppliedOn.erase(std::remove(FAppliedOn.begin(), FAppliedOn.end(), Cabinet), FAppliedOn.end());
}

} // namespace vendrel
