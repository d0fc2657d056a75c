/*
 * Keeps the response at one point current by computing it on a worker thread of its own. A move or
 * a new delay stops the worker, marks the state as needing calculation and posts a numbered
 * snapshot of position and delay. The worker computes from that snapshot and queues the curves
 * back, and they are stored if their number is still the latest. An edit can hold the worker with
 * CancelForEdit and PauseForEdit until ResumeAfterEdit starts it again. The request is guarded by
 * a mutex, and the state is exchanged atomically between the worker and its callers.
 */
#include "acoustics/mic_point.h"

#include <algorithm>
#include <utility>

#include "acoustics/point_response.h"
#include "acoustics/project.h"
#include "platform/core/debug_log.h"
#include "platform/core/worker_thread.h"
#include "scene/color_helpers.h"

namespace vendrel {

namespace {

// A computation is tried this many times in a row before the worker gives up until the next request.
constexpr int kMicRetries = 20;

// The breadcrumb, which the project also writes to the debug log.
void logLine(TAcousticProject* project, const std::string& text) {
    if (project != nullptr) {
        project->SetLastLogString(text);
    } else {
        DebugLog(text);
    }
}

} // namespace

TMicPoint::TMicPoint(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner, int32_t Value,
                     const TPoint3D& Position3D, TAlphaColor MyColor, bool AutoColor)
    : TQzControl3D(nullptr), FPhysicalSpace(PhysicalSpace), FMyAcousticProject(AcousticProjectOwner) {
    FIDnumber = Value;
    FName = "Mic" + std::to_string(Value);
    FMicDelay_ms = 0.0f;
    FColor = AutoColor ? RandomHueColor(0.7f) : MyColor;
    SetVisible(true);
    FOnReceibeMic = [](TMicPoint&) {};
    SetPosition(Position3D);
    // Set after the initial SetPosition, so that a MatrixChanged raised by it does not start a
    // computation on a half-built point.
    constructed_ = true;
    if (FMyAcousticProject != nullptr) {
        FMyAcousticProject->pointsOfProject_.push_back(this);
    }
}

TMicPoint::~TMicPoint() {
    FreeClass();
}

void TMicPoint::FreeClass() {
    // The worker goes first because its callbacks use this object. A second call, such as the
    // destructor's after an explicit release, finds no thread and nothing to erase.
    if (FMicThread) {
        FMicThread->CancelAndWait();
        FMicThread.reset();
    }
    FOnReceibeMic = nullptr;
    if (FMyAcousticProject != nullptr) {
        auto& known = FMyAcousticProject->pointsOfProject_;
        known.erase(std::remove(known.begin(), known.end(), this), known.end());
    }
}

// Creates the worker on first use, so a point that is never computed has no thread. Loop is off:
// the retries happen inside FMicThreadRun.
TWorkerThread& TMicPoint::micThread() {
    if (!FMicThread) {
        FMicThread = std::make_unique<TWorkerThread>("MicMeasThread");
        FMicThread->Loop = false;
        FMicThread->Priority = TThreadPriority::tpLowest;
        FMicThread->StopMode = TThreadStopMode::smSuspend;
        FMicThread->OnRun = [this](TWorkerThread& sender) { FMicThreadRun(sender); };
        FMicThread->OnStopped = [this](TWorkerThread& sender) { MicThreadStopped(sender); };
    }
    return *FMicThread;
}

bool TMicPoint::IsMicThread() const {
    return FMicThread && FMicThread->IsCurrentThread();
}

bool TMicPoint::MicThreadActive() const {
    return FMicThread && FMicThread->Active();
}

void TMicPoint::StopMicThread() {
    if (FMicThread) {
        FMicThread->Stop();
    }
}

void TMicPoint::CancelMicThreadAndWait() {
    if (FMicThread) {
        FMicThread->CancelAndWait();
    }
}

uint64_t TMicPoint::MicThreadPasses() const {
    return FMicThread ? FMicThread->PassCount() : 0;
}

// Asks the worker to cancel without waiting, so several points can be cancelled before any is
// waited for. The flag remembers that a computation was cut short, since the worker may already be
// idle when PauseForEdit looks.
void TMicPoint::CancelForEdit() {
    if (FMicThread && FMicThread->Active()) {
        FMicThread->Cancel();
        cancelledForEdit_ = true;
    }
}

void TMicPoint::PauseForEdit() {
    // Reading the flag also clears it, so it counts for one pause. Without it, a worker that had
    // already obeyed the cancel would look idle and its computation would not be resumed.
    const bool asked = std::exchange(cancelledForEdit_, false);
    if (FMicThread && (asked || FMicThread->Active())) {
        FMicThread->CancelAndWait();
        resumeAfterPause_ = true;
    }
}

void TMicPoint::ResumeAfterEdit() {
    // Either reason is enough: a computation interrupted by the pause, or one requested while the
    // project held its workers. Both flags are cleared before the start, because startThread sets
    // startAfterPause_ again if the workers are still paused.
    const bool start = resumeAfterPause_ || startAfterPause_;
    resumeAfterPause_ = false;
    startAfterPause_ = false;
    if (start) {
        startThread();
    }
}

void TMicPoint::startThread() {
    // A project being released starts nothing: what the worker reads is going.
    if (FMyAcousticProject != nullptr && FMyAcousticProject->freed_) {
        return;
    }
    if (FMyAcousticProject != nullptr && FMyAcousticProject->WorkersPaused()) {
        startAfterPause_ = true;
        return;
    }
    micThread().Start();
}

bool TMicPoint::calculationAllowed() const {
    return FMyAcousticProject != nullptr && FMyAcousticProject->EventsEnabled() &&
           !FMyAcousticProject->DontCalcMICS();
}

TMicPoint::Request TMicPoint::request() const {
    std::lock_guard lock(requestMutex_);
    return request_;
}

void TMicPoint::ExecuteMicThread() {
    requestComputation(FMicState.load());
}

// Takes the state from the caller and posts a new request. A point already calculated is skipped
// unless the project forces calculation; one that needs calculation also marks the project as
// modified.
void TMicPoint::requestComputation(TCalcState state) {
    logLine(FMyAcousticProject, "AcousticProject.ExecuteMeasThread, MIC:" + std::to_string(FIDnumber.load()));
    if (state == TCalcState::qzaNeedsCalculate) {
        if (FMyAcousticProject != nullptr) {
            FMyAcousticProject->SetIsProjectModified(true);
        }
    } else if (state == TCalcState::qzaCalculated &&
               (FMyAcousticProject == nullptr || !FMyAcousticProject->ForceCalculation())) {
        return;
    }
    // What the worker computes for from now on; results of earlier requests are stale. The worker
    // reads the request at its lowest priority.
    {
        const TLockBesideLoweredPasses lock(requestMutex_);
        request_.Position = Position();
        request_.Delay_ms = FMicDelay_ms;
        // The new number makes commitResult drop any answer computed from an earlier snapshot,
        // even one already queued.
        ++request_.Generation;
    }
    startThread();
}

void TMicPoint::SetMicState(TCalcState Value) {
    if (FMyAcousticProject == nullptr || !FMyAcousticProject->EventsEnabled()) {
        return;
    }
    FMicState = Value;
    if (Value == TCalcState::qzaNeedsCalculate) {
        // The state as set here, not as read back: a pass still running for the previous request sets
        // it to calculating and then calculated, and a request judged by that would be lost, leaving
        // the previous response on show as current.
        requestComputation(Value);
    }
}

void TMicPoint::SetMicDelay_ms(float Value) {
    if (Value == FMicDelay_ms) {
        return;
    }
    FMicDelay_ms = Value;
    StopMicThread();
    SetMicState(TCalcState::qzaNeedsCalculate);
}

void TMicPoint::MatrixChanged() {
    // The base class handles the change first, then the point restarts with its new position.
    TQzControl3D::MatrixChanged();
    if (constructed_) {
        RestartMicCalculation();
    }
}

void TMicPoint::RestartMicCalculation() {
    if (FMyAcousticProject != nullptr && FMyAcousticProject->DontCalcMICS()) {
        return;
    }
    StopMicThread();
    SetMicState(TCalcState::qzaNeedsCalculate);
}

void TMicPoint::ClearData() {
    std::fill(FMagnitudePointAllFreqs.begin(), FMagnitudePointAllFreqs.end(), 0.0);
    std::fill(FPhasePointAllFreqs.begin(), FPhasePointAllFreqs.end(), 0.0);
    FResponseReceived = false;
}

// Adapts the curves to a new number of frequencies. Raising the generation keeps a result of the
// old length from being stored over them. Curves that are still empty stay empty, and no
// computation is started here.
void TMicPoint::FollowGrid(size_t Points) {
    {
        const TLockBesideLoweredPasses lock(requestMutex_);
        ++request_.Generation;
    }
    for (std::vector<double>* curve : {&FMagnitudePointAllFreqs, &FPhasePointAllFreqs}) {
        if (!curve->empty()) {
            curve->assign(Points, 0.0);
        }
    }
    FResponseReceived = false;
    FMicState = TCalcState::qzaNeedsCalculate;
}

// Repeats passes until one finishes with the state unchanged, the worker is cancelled or the tries
// run out. Each pass reads the request afresh, so a repeat picks up the latest position and delay.
void TMicPoint::FMicThreadRun(TWorkerThread& Sender) {
    int32_t tries = 0;
    for (;;) {
        // An edit holds the workers: it starts the computation again when it ends.
        if (Sender.Cancelled()) {
            return;
        }
        // Set before the request is read: a change arriving later overwrites this value, and the
        // exchange at the end of the pass then fails.
        FMicState = TCalcState::qzaCalculating;
        const Request r = request();
        std::vector<double> magnitude, phase;
        bool ok = false;
        if (calculationAllowed()) {
            TPointResponse response(*FMyAcousticProject);
            if (!response.Compute(r.Position, r.Delay_ms, magnitude, phase,
                                  [&] { return Sender.Cancelled(); })) {
                return;
            }
            ok = true;
        }
        ++tries;
        // Passes 1 to 20 may lead to another try; pass 21 gives up here before its result is
        // looked at.
        if (tries > kMicRetries) {
            logLine(FMyAcousticProject,
                    "************************** Se quedo en GetMic repeat " + std::to_string(tries));
            FMicState = TCalcState::qzaCalculating;
            Sender.Stop();
            return;
        }
        // A change of the point during the pass set the state back: compute again.
        TCalcState calculating = TCalcState::qzaCalculating;
        if (ok && FMicState.compare_exchange_strong(calculating, TCalcState::qzaCalculated)) {
            // The curves are handed over through the UI queue instead of being written from the
            // worker. The point may be gone by the time the entry runs, so the token is checked
            // before this object is touched.
            FMyAcousticProject->QueueUI([token = lifetime_.Token(), this, generation = r.Generation,
                                         magnitude = std::move(magnitude),
                                         phase = std::move(phase)]() mutable {
                if (token.Alive()) {
                    commitResult(generation, std::move(magnitude), std::move(phase));
                }
            });
            Sender.Stop();
            return;
        }
    }
}

void TMicPoint::commitResult(uint64_t Generation, std::vector<double> Magnitude, std::vector<double> Phase) {
    // If request 5 was computed while request 6 was posted, 5 differs from 6 and the curves on
    // show stay until the answer to 6 arrives.
    if (Generation != request().Generation) {
        return; // a later request is being computed: this answer is stale
    }
    FMagnitudePointAllFreqs = std::move(Magnitude);
    FPhasePointAllFreqs = std::move(Phase);
    FResponseReceived = true;
    if (FOnReceibeMic) {
        FOnReceibeMic(*this);
    }
}

void TMicPoint::MicThreadStopped(TWorkerThread&) {
    logLine(FMyAcousticProject, "MIC.ThreadStop   MIC: " + std::to_string(FIDnumber.load()));
}

// Computes in the calling thread and writes straight into the stored curves, bypassing the
// request, its generation and the receive callback. The delay comes from the argument, not from
// FMicDelay_ms, and the calculation state is left as it was.
bool TMicPoint::GetMicMeassureMagPh(double Delay_ms) {
    if (!calculationAllowed()) {
        return false;
    }
    TPointResponse response(*FMyAcousticProject);
    if (!response.Compute(Position(), Delay_ms, FMagnitudePointAllFreqs, FPhasePointAllFreqs)) {
        return false;
    }
    FResponseReceived = true;
    return true;
}

// Needs a point that has a project, as do the two methods below. It uses the current position
// rather than the request's snapshot.
void TMicPoint::SumCabinetSources(const TCabinet& TheCabinet, std::span<double> CabinetSumReal,
                                  std::span<double> CabinetSumImag,
                                  std::span<const double> MicCompPhaseRadian) const {
    TPointResponse response(*FMyAcousticProject);
    response.SumCabinetSources(TheCabinet, Position(), CabinetSumReal, CabinetSumImag, MicCompPhaseRadian);
}

void TMicPoint::GetSourceResponseAtpoint(const TCabinet& inCabinet, int32_t p,
                                         std::span<double> outResponseMg, std::span<double> outResponsePh,
                                         double DistanceToComp, double DSPDelay) const {
    TPointResponse response(*FMyAcousticProject);
    response.SourceResponseAtPoint(inCabinet, p, Position(), outResponseMg, outResponsePh, DistanceToComp,
                                   DSPDelay);
}

// The delay is worked out for the current position; an empty result from the response object is
// passed on to the caller.
std::optional<double> TMicPoint::CaptureDelay_ms(double impLatency, int32_t ImpulseSize, int32_t ImpulseEnd,
                                                 int32_t ImpSampleRate) const {
    TPointResponse response(*FMyAcousticProject);
    return response.CaptureDelay(Position(), impLatency, ImpulseSize, ImpulseEnd, ImpSampleRate);
}

} // namespace vendrel
