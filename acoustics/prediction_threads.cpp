// The calculation threads: each cabinet's map thread and the project's summing thread, the requests
// that start them and the handlers that run on them.

#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/material.h"
#include "acoustics/mic_point.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/overlay.h"
#include "acoustics/physical_space.h"
#include "acoustics/prediction_waits.h"
#include "acoustics/project.h"
#include "acoustics/sound_system.h"
#include "acoustics/source_point.h"
#include "platform/core/debug_log.h"
#include "platform/core/dispatcher.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "platform/core/worker_thread.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <utility>

namespace vendrel {

namespace {

constexpr int32_t kMaxPasses = 20;

// Cabinet passes of a project that compute at once. Each pass spreads its columns over the cores too
// (so the last passes of a render keep every core busy), and passes side by side overlap their serial
// parts. While the user drags, two thirds of the cores the program may use, at least two: passes
// beyond that only add threads that compete for the cores, the user-interface thread then waits
// longer for one, and an edit's pause waits longer for every cancelled pass to be given one and reach
// its check. With nothing interactive, as many as there are cores. The other requested passes wait
// their turn.
int32_t cabinetPassesAtOnce(bool interactive) {
    static const int32_t cores = std::max(1, tbb::this_task_arena::max_concurrency());
    return interactive ? std::max(2, 2 * cores / 3) : std::max(2, cores);
}

// The breadcrumb, which the project also writes to the debug log.
void log(TAcousticProject& p, const std::string& text) {
    p.SetLastLogString(text);
}

void queueUI(TAcousticProject& p, std::function<void()> fn) {
    p.QueueUI(std::move(fn));
}

// A number as the default floating-point format writes it (3 shows as 3).
std::string floatText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

// ---- Cabinet map thread ----

TWorkerThread& TCabinet::MapThread() {
    if (FMapThread == nullptr) {
        FMapThread = new TWorkerThread("CabinetMapThread");
        FMapThread->Loop = false;
        FMapThread->StopMode = TThreadStopMode::smSuspend;
        FMapThread->Priority = TThreadPriority::tpLowest;
        FMapThread->OnRun = [this](TWorkerThread& t) { FMapThreadRun(&t); };
        FMapThread->OnStopped = [this](TWorkerThread& t) { CabinetMapThreadStopped(&t); };
        // A pass waiting for its turn leaves at once.
        FMapThread->OnCancel = [this](TWorkerThread&) {
            if (!FMyAcousticProject->cancelsBatched_.load()) {
                FMyAcousticProject->wakeCabinetPasses();
            }
        };
        FMapThread->OnException = [this](TWorkerThread&, const std::string& message) {
            // The run failed inside the kernel: the cabinet must not stay "calculating", or the
            // summation would wait for it until its time limit.
            TAcousticProject& project = *FMyAcousticProject;
            FMapState = TCalcState::qzaNeedsCalculate;
            project.SetAbortCalculation(true);
            project.SetAllMapsState(TCalcState::qzaNeedsCalculate);
            log(project, "Cabinet.GetMap3D error   CABINET: " + std::to_string(FNumberID) + "  " + message);
            project.queueRenderFailure(project.sumGeneration_.load(),
                                       "Cabinet " + std::to_string(FNumberID) +
                                           ": its map could not be calculated, so the render stopped. "
                                           "Press Render to try again.\r\n" +
                                           message);
        };
    }
    return *FMapThread;
}

bool TCabinet::CancelMapThreadAndWait() {
    if (FMapThread == nullptr || !FMapThread->Active()) {
        return false;
    }
    FMapThread->CancelAndWait();
    return true;
}

void TCabinet::FreeMapThread() {
    if (FMapThread == nullptr) {
        return;
    }
    FMapThread->CancelAndWait();
    delete FMapThread;
    FMapThread = nullptr;
}

void TCabinet::ExecuteMapThread(int32_t FromSource) {
    TAcousticProject& project = *FMyAcousticProject;
    if (project.AbortCalculation() || project.NMappingZones() == 0) {
        return;
    }
    log(project, "Cabinet.ExecuteMapThread   CABINET: " + std::to_string(FNumberID));
    const TCalcState state = FMapState.load();
    if (state == TCalcState::qzaNeedsCalculate) {
        for (auto& data : FMapData) {
            data->RaiseCalcCounter();
        }
    } else if (state == TCalcState::qzaCalculated) {
        return;
    }
    FFromSourceTr = FromSource;
    if (project.ContinuousRender() || project.ForceCalculation()) {
        if (project.WorkersPaused()) {
            startAfterPause_ = true; // the pause's end starts it
        } else {
            startPass();
        }
    }
}

void TCabinet::startPass() {
    if (passRequestedAt_.load() == 0.0) {
        passRequestedAt_ = PredictionWaitClock();
    }
    passTicket_ = FMyAcousticProject->NextPassTicket();
    MapThread().Start();
}

void TCabinet::CancelForEdit() {
    if (FMapThread != nullptr && FMapThread->Active()) {
        FMapThread->Cancel();
        cancelledForEdit_ = true;
    }
}

void TCabinet::PauseForEdit() {
    const bool asked = std::exchange(cancelledForEdit_, false);
    const bool running = CancelMapThreadAndWait();
    if (!(asked || running) || FMapState.load() == TCalcState::qzaCalculated) {
        return;
    }
    // The pass read inputs the edit may change: none of its zones counts as done, and no zone summed
    // from its earlier maps stays summed (the edit may change them; as the cabinet now counts as asked
    // for, a request that follows in the same edit marks no zone).
    FMapState = TCalcState::qzaNeedsCalculate;
    for (auto& data : FMapData) {
        data->SetCalcCounter(0);
        data->SetZoneCalculated(false);
    }
    for (const auto& zone : FMyAcousticProject->MappingZones()) {
        if (zone->MapState() == TCalcState::qzaIsSumed) {
            zone->StoreMapState(TCalcState::qzaNeedsSum);
        }
    }
    FMyAcousticProject->SetAllMapsState(TCalcState::qzaNeedsCalculate);
    resumeAfterPause_ = true;
}

void TCabinet::ResumeAfterEdit() {
    const bool resume = std::exchange(resumeAfterPause_, false);
    const bool start = std::exchange(startAfterPause_, false);
    TAcousticProject& project = *FMyAcousticProject;
    if (FMapState.load() == TCalcState::qzaCalculated || project.AbortCalculation()) {
        return;
    }
    if (start) {
        // Requested during the pause (after any interruption): the request already counted its zones.
        if (project.ContinuousRender() || project.ForceCalculation()) {
            startPass();
        }
    } else if (resume) {
        FMapState = TCalcState::qzaNeedsCalculate;
        if (project.EventsEnabled()) {
            ExecuteMapThread(-1);
        }
    }
}

void TCabinet::ZoneMapLost(int32_t Zone) {
    At(FMapData, Zone)->SetZoneCalculated(false);
    SetMapState(TCalcState::qzaNeedsCalculate);
}

bool TCabinet::AskHeldRequests() {
    if (!std::exchange(requestHeldForEvents_, false) || FMapState.load() != TCalcState::qzaNeedsCalculate) {
        return false;
    }
    TAcousticProject& project = *FMyAcousticProject;
    const auto& zones = project.MappingZones();
    for (size_t z = 0; z < zones.size() && z < FMapData.size(); ++z) {
        if (!FMapData[z]->ZoneCalculated() && zones[z]->MapState() == TCalcState::qzaIsSumed) {
            zones[z]->StoreMapState(TCalcState::qzaNeedsSum);
        }
    }
    ExecuteMapThread(-1);
    return true;
}

bool TCabinet::holdForRendering() {
    // Marked before rendering is looked at once more: rendering's return takes the mark and asks for
    // the pass again, or this pass takes it back and computes. One of the two sides sees the other.
    passHeldForRendering_ = true;
    return !FMyAcousticProject->AllowRendering() || !passHeldForRendering_.exchange(false);
}

void TCabinet::AskPassHeldForRendering() {
    if (passHeldForRendering_.exchange(false)) {
        startAfterPause_ = true;
    }
}

void TCabinet::FMapThreadRun(TWorkerThread* Sender) {
    TAcousticProject& project = *FMyAcousticProject;
    ReportPredictionWait(TPredictionWait::StartToRun, passRequestedAt_.exchange(0.0));
    // However the pass ends, the summing thread waiting for this cabinet looks again.
    struct PassEnd {
        TAcousticProject& project;
        ~PassEnd() { project.signalSumming(); }
    } const passEnd{project};
    if (project.AbortCalculation()) {
        return;
    }
    int32_t tries = 0;
    if (!project.AllowRendering() && holdForRendering()) {
        return;
    }
    const int32_t totalCab = project.TotalCabinets();
    const bool recalculation = !FInitialCalc;
    // The progress bar and label belong to the window: they are looked up on the user-interface thread.
    queueUI(project, [&project, totalCab, recalculation] {
        if (IProgressBar* bar = project.ProgressBar()) {
            bar->SetMax(totalCab);
            if (recalculation) {
                bar->SetValue(bar->Value() - 1);
            }
        }
    });
    if (!project.enterCabinetPass(*Sender, passTicket_.load())) {
        return;
    }
    // Its turn came, perhaps long after a waiter raised it: it computes lowered.
    LowerPassAgain();
    struct Turn {
        TAcousticProject& project;
        ~Turn() { project.leaveCabinetPass(); }
    } const turn{project};
    for (;;) {
        FMapState = TCalcState::qzaCalculating;
        if (project.AbortCalculation()) {
            return;
        }
        const bool done = GetMap3D(FFromSourceTr, -1);
        ++tries;
        if (tries > kMaxPasses) {
            log(project,
                "************************** Se quedo en Cabinet.GetMap repeat " + std::to_string(tries));
            FMapState = TCalcState::qzaCalculating;
            Sender->Stop();
            return;
        }
        // Publish only a result nobody invalidated meanwhile: the state moves from "calculating" to
        // "calculated" in one step, so a request that arrived during the pass is never lost.
        TCalcState expected = TCalcState::qzaCalculating;
        if (done) {
            ++mapsPublished_;
        }
        if (done && FMapState.compare_exchange_strong(expected, TCalcState::qzaCalculated)) {
            FInitialCalc = false;
            queueUI(project, [&project, totalCab] {
                IProgressBar* bar = project.ProgressBar();
                if (bar != nullptr) {
                    bar->SetMax(totalCab);
                    bar->SetValue(bar->Value() + 1);
                }
                // A render that stopped keeps the words saying why: a pass that ended just before the
                // stop is told after it (the summing thread may give up before this call is run).
                if (project.StatusLabel() != nullptr && bar != nullptr && !project.AbortCalculation()) {
                    project.StatusLabel()->SetProgressText("Processed Cabinet : " + floatText(bar->Value()));
                }
            });
            // The call runs later on the user-interface thread, where the cabinet may have been removed
            // meanwhile: it carries the cabinet's lifetime token, never its address.
            queueUI(project, [self = this, life = lifetime_.Token()] {
                if (life.Alive() && self->FOnReceibeMap) {
                    self->FOnReceibeMap(self);
                }
            });
            Sender->Stop();
            return;
        }
        if (Sender->Cancelled()) {
            return;
        }
    }
}

void TCabinet::CabinetMapThreadStopped(TWorkerThread*) {
    log(*FMyAcousticProject, "Cabinet.ThreadStop   CABINET: " + std::to_string(FNumberID));
}

void TCabinet::CabinetMapReceived(TCabinet*) {
    FMyAcousticProject->CabinetMapsArrived();
}

// ---- Summing thread ----

TWorkerThread& TAcousticProject::AllMapsThread() {
    if (!FAllMapsThread) {
        FAllMapsThread = std::make_unique<TWorkerThread>("SumAllMapsThread");
        FAllMapsThread->Loop = false;
        FAllMapsThread->StopMode = TThreadStopMode::smTerminate;
        FAllMapsThread->Priority = TThreadPriority::tpLowest;
        FAllMapsThread->OnRun = [this](TWorkerThread& t) { FAllMapsThreadRun(t); };
        FAllMapsThread->OnStopped = [this](TWorkerThread& t) { AllMapsThreadStopped(t); };
        FAllMapsThread->OnCancel = [this](TWorkerThread&) { signalWaiters(); };
        FAllMapsThread->OnException = [this](TWorkerThread&, const std::string& message) {
            FAllMapsState = TCalcState::qzaNeedsCalculate;
            FAbortCalculation = true;
            log(*this, "AcousticProject.GetAllMaps error  " + message);
            queueRenderFailure(sumGeneration_.load(),
                               "The maps could not be summed, so the render stopped. Press Render to try "
                               "again.\r\n" +
                                   message);
        };
    }
    return *FAllMapsThread;
}

void TAcousticProject::ExecuteAllMapsThread() {
    if (FAbortCalculation) {
        return;
    }
    SetIsProjectModified(true);
    if ((!ContinuousRender() && !FForceCalculation && !sumOnceWanted()) || !FEventsEnabled) {
        return;
    }
    if (FDontSumAllMaps) {
        if (FAllMapsThread) {
            FAllMapsThread->Stop();
        }
        sumOnceAnswered_ = sumOnceAsked_.load(); // the sums are held back: no run takes it
        return;
    }
    startSummingIfWanted();
}

void TAcousticProject::SumCalculatedMapsOnce() {
    if (FAbortCalculation || FDontSumAllMaps || !HasSources() || NMappingZones() == 0) {
        return;
    }
    ++sumOnceAsked_;
    if (!FEventsEnabled) {
        sumSkippedForEvents_ = true; // the events' return starts it
        return;
    }
    startSummingIfWanted();
}

void TAcousticProject::CabinetMapsArrived() {
    if (FAllMapsThread != nullptr && FAllMapsThread->Active() && !FAbortCalculation) {
        SetIsProjectModified(true);
        return;
    }
    ExecuteAllMapsThread();
}

void TAcousticProject::signalSumming() {
    // Taking the mutex orders the change the waiter looks for before its wake-up. The user-interface
    // thread takes it too (a cancel, an abort): beside passes the scheduler may starve.
    { const TLockBesideLoweredPasses lock(signalMutex_); }
    signal_.notify_all();
}

void TAcousticProject::signalWaiters() {
    signalSumming();
    wakeCabinetPasses(); // an abort ends the passes waiting for their turn too
}

void TAcousticProject::wakeHeadPass() {
    if (!passesWaiting_.empty() && cabinetPassesComputing_ < cabinetPassesAtOnce(interactiveEdit_.load())) {
        passesWaiting_.begin()->second->Turn.notify_one();
    }
}

bool TAcousticProject::enterCabinetPass(const TWorkerThread& Sender, uint64_t Ticket) {
    std::unique_lock lock(passTurnMutex_);
    const auto leave = [&] { return Sender.Cancelled() || FAbortCalculation; };
    PassWaiter waiter;
    // After the passes of an equal ticket: the queue keeps the order they asked in.
    const auto place = passesWaiting_.emplace(Ticket, &waiter);
    waiter.Turn.wait(lock, [&] {
        return (cabinetPassesComputing_ < cabinetPassesAtOnce(interactiveEdit_.load()) &&
                passesWaiting_.begin() == place) ||
               leave();
    });
    passesWaiting_.erase(place);
    const bool entered = !leave();
    if (entered) {
        ++cabinetPassesComputing_;
    }
    // The next in the queue looks again when a turn is free for it too. Woken under the lock: a waiter
    // leaves the queue, and its wake with it, only under the lock.
    wakeHeadPass();
    return entered;
}

void TAcousticProject::leaveCabinetPass() {
    const std::lock_guard lock(passTurnMutex_);
    --cabinetPassesComputing_;
    wakeHeadPass();
}

void TAcousticProject::SetInteractiveEdit(bool Value) {
    if (interactiveEdit_.exchange(Value) && !Value) {
        wakeCabinetPasses(); // more passes may compute at once now
    }
}

void TAcousticProject::cancelCabinetPasses() {
    struct Batch {
        std::atomic<bool>& batched;
        explicit Batch(std::atomic<bool>& b) : batched(b) { batched = true; }
        ~Batch() { batched = false; }
    };
    {
        const Batch batch(cancelsBatched_);
        for (TCabinet* cab : cabinetsOfProject_) {
            cab->CancelForEdit();
        }
    }
    wakeCabinetPasses();
}

void TAcousticProject::wakeCabinetPasses() {
    // Under the mutex the flag the waiter looks for is ordered before its wake-up, and no waiter leaves
    // the queue. The user-interface thread takes it too (a cancel, the end of a drag): beside passes the
    // scheduler may starve.
    const TLockBesideLoweredPasses lock(passTurnMutex_);
    for (const auto& waiting : passesWaiting_) {
        waiting.second->Turn.notify_one();
    }
}

bool TAcousticProject::summingWanted() const {
    const bool once = sumOnceWanted();
    if (FAbortCalculation || (!ContinuousRender() && !FForceCalculation && !once) || !FEventsEnabled ||
        FDontSumAllMaps) {
        return false;
    }
    const int32_t sources =
        CheckedAdd(CheckedAdd(NCabArrays(), NCabinets()), CheckedAdd(NClusters(), NBeamSteerings()));
    return sources != 0 && NMappingZones() > 0 &&
           (FAllMapsState != TCalcState::qzaCalculated || FForceCalculation || once);
}

void TAcousticProject::startSummingIfWanted() {
    if (summingWanted()) {
        startSumming();
        return;
    }
    sumOnceAnswered_ = sumOnceAsked_.load();
    if (FForceCalculation && FEventsEnabled && !FAbortCalculation && !FDontSumAllMaps &&
        (!HasSources() || NMappingZones() == 0)) {
        // A new run in effect, which finds nothing: a result an earlier run queued is no longer current.
        endRenderWithNothingToRender(++sumGeneration_);
    }
}

// A render asked for a project left with nothing to render (its last source or zone went while it ran)
// gets no maps: the all-maps event still reaches the window, which ends the request it waits on.
void TAcousticProject::endRenderWithNothingToRender(uint64_t Generation) {
    queueUI(*this, [this, Generation] { deliverAllMaps(Generation, false); });
}

void TAcousticProject::answerSumOnce(uint64_t Generation, uint64_t Asked) {
    // A run started after the one answering sums what it asked for and answers it itself.
    if (Generation == sumGeneration_.load() && sumOnceAnswered_.load() < Asked) {
        sumOnceAnswered_ = Asked;
    }
}

void TAcousticProject::startSumming() {
    if (WorkersPaused()) {
        sumStartPending_ = true; // the pause's end starts it
        return;
    }
    // A new run: a result that an earlier run queued is no longer current.
    ++sumGeneration_;
    if (sumRequestedAt_.load() == 0.0) {
        sumRequestedAt_ = PredictionWaitClock();
    }
    AllMapsThread().Start();
}

void TAcousticProject::deliverAllMaps(uint64_t generation, bool statusText) {
    // Runs on the user-interface thread (queued with the project's token).
    if (generation != sumGeneration_.load()) {
        return; // a later run is summing; it delivers its own result
    }
    if (statusText && FStatusLabel != nullptr) {
        FStatusLabel->SetProgressText("SPL to Color...");
    }
    if (FOnReceibeAllMaps) {
        FOnReceibeAllMaps(*this);
    }
}

void TAcousticProject::FAllMapsThreadRun(TWorkerThread& Sender) {
    ReportPredictionWait(TPredictionWait::StartToRun, sumRequestedAt_.exchange(0.0));
    // The generation first: a one-time summation is asked before the start that bumps it.
    const uint64_t generation = sumGeneration_.load();
    const uint64_t onceAsked = sumOnceAsked_.load();
    const bool once = onceAsked != sumOnceAnswered_.load();
    const bool rendering = ContinuousRender() || FForceCalculation;
    if (!rendering && !once) {
        return;
    }
    // However the run ends, the one-time summations it saw are answered on the user-interface thread,
    // where runs are started; not when a pause cancelled it (the pause's end starts the next run) or
    // when it met the events off or a pass that rendering held (their return does).
    sumRunHeldBack_ = false;
    struct OnceAnswer {
        TAcousticProject& project;
        const TWorkerThread& sender;
        uint64_t generation, asked;
        bool once;
        ~OnceAnswer() {
            if (!once || sender.Cancelled() || project.sumRunHeldBack_ || project.sumRunPublished_) {
                return;
            }
            try {
                queueUI(project, [p = &project, g = generation, a = asked] { p->answerSumOnce(g, a); });
            } catch (...) {
            }
        }
    } const answer{*this, Sender, generation, onceAsked, once};
    sumRunPublished_ = false;
    if (!rendering) {
        // Only the one-time summation wants this run: it sums the maps the cabinets hold and asks for
        // none.
        bool held = true;
        ForEachCabinet(
            [&held](TCabinet& cab) { held = held && cab.MapState() == TCalcState::qzaCalculated; });
        if (!held) {
            return;
        }
    }
    if (!HasSources() || NMappingZones() == 0) {
        Sender.Stop();
        if (FForceCalculation) {
            endRenderWithNothingToRender(generation);
        }
        return;
    }
    queueUI(*this, [this] {
        if (FProgressBar != nullptr) {
            FProgressBar->SetMax(NMappingZones());
            FProgressBar->SetValue(0);
        }
    });
    if (!coalesceEdits(Sender) || !sumEveryZone(Sender, generation)) {
        return;
    }
    publishAllMaps(Sender, generation, once ? onceAsked : 0);
}

// The user's delay before a run sums (AllMapsWaitingMsec): edits that come meanwhile cancel this run
// and start the next, so a burst of edits is summed once. False when the run was cancelled.
bool TAcousticProject::coalesceEdits(TWorkerThread& Sender) {
    const int32_t wait = FAllMapsWaitingMsec;
    if (wait < 0) {
        throw ERangeError();
    }
    if (wait == 0) {
        return !Sender.Cancelled();
    }
    const double since = PredictionWaitClock();
    std::unique_lock lock(signalMutex_);
    const bool cancelled =
        signal_.wait_for(lock, std::chrono::milliseconds(wait), [&Sender] { return Sender.Cancelled(); });
    lock.unlock();
    ReportPredictionWait(TPredictionWait::Coalescing, since, !cancelled);
    return !cancelled;
}

// Sums every zone not summed yet: all of them in one summation when none is, else zone by zone.
// False when the run has to end before its result is published.
bool TAcousticProject::sumEveryZone(TWorkerThread& Sender, uint64_t Generation) {
    int32_t notSumed = 0;
    for (const auto& zone : FMappingZones) {
        notSumed += zone->MapState() != TCalcState::qzaIsSumed ? 1 : 0;
    }
    sumRanPass_ = false;
    if (notSumed == NMappingZones()) {
        return sumUntilSettled(Sender, Generation, -1);
    }
    int32_t sumed = 0;
    for (const auto& zone : FMappingZones) {
        // A picture or a zone without a level map is settled without a sum: it never becomes "summed",
        // and a run that waited for it would end without publishing, leaving the render unended.
        if (!zone->HasLevelMap()) {
            ++sumed;
            continue;
        }
        if (zone->MapState() != TCalcState::qzaIsSumed &&
            !sumUntilSettled(Sender, Generation, zone->ZoneIndexID())) {
            return false;
        }
        if (zone->MapState() == TCalcState::qzaIsSumed) {
            ++sumed;
        }
    }
    return sumed == NMappingZones();
}

// One summation of ZoneIndex, repeated while an edit reset the summed-map state during it (at most
// 20 times). False when the run has to end (cancelled, aborted, exhausted, a cabinet's maps that never
// came, or the events off or rendering held).
bool TAcousticProject::sumUntilSettled(TWorkerThread& Sender, uint64_t Generation, int32_t ZoneIndex) {
    sumRanPass_ = true;
    for (int32_t passes = 0;;) {
        if (Sender.Cancelled()) {
            return false;
        }
        if (FAbortCalculation) {
            FAllMapsState = TCalcState::qzaNeedsCalculate;
            AllMapsThreadStopped(Sender);
            Sender.Stop();
            return false;
        }
        FAllMapsState = TCalcState::qzaCalculating;
        const TSumOutcome outcome = sumZones(ZoneIndex);
        if (Sender.Cancelled()) {
            return false; // a pause or a removal interrupted the summation: nothing is published
        }
        if (outcome == TSumOutcome::EventsOff || outcome == TSumOutcome::RenderingHeld) {
            // Nothing was summed: the maps stay to be summed and the return of the events (or of
            // rendering, which asks for the held passes too) asks again, unless it came meanwhile
            // (then this run sums them itself).
            FAllMapsState = TCalcState::qzaNeedsCalculate;
            const bool events = outcome == TSumOutcome::EventsOff;
            std::atomic<bool>& skipped = events ? sumSkippedForEvents_ : sumSkippedForRendering_;
            skipped = true;
            if ((events ? FEventsEnabled.load() : FAllowRendering.load()) && skipped.exchange(false)) {
                continue;
            }
            sumRunHeldBack_ = true;
            return false;
        }
        if (outcome == TSumOutcome::TimedOut) {
            // A cabinet's maps never came: what was summed without them is no result.
            giveUpSumming(Sender, Generation);
            return false;
        }
        ++passes;
        if (passes > kMaxPasses) {
            log(*this, "************************** Se quedo en AcousticProject.GetAllMaps Zone:" +
                           std::to_string(ZoneIndex) + "  Repeat:" + std::to_string(passes));
            giveUpSumming(Sender, Generation);
            return false;
        }
        if (FAllMapsState.load() == TCalcState::qzaCalculating) {
            return true;
        }
    }
}

void TAcousticProject::giveUpSumming(TWorkerThread& Sender, uint64_t Generation) {
    FAllMapsState = TCalcState::qzaNeedsCalculate;
    FAbortCalculation = true;
    Sender.Stop();
    queueRenderFailure(Generation, "The maps could not be calculated. Please render again.");
}

// A run that gives up ends the window's render request (the all-maps event with the abort flag set)
// and tells the user why in one queued call: the window never holds a render ended without its reason,
// nor a reason before its render ends. The message shows even when a later run took over the request.
void TAcousticProject::queueRenderFailure(uint64_t Generation, std::string Text) {
    queueUI(*this, [this, Generation, text = std::move(Text)] {
        deliverAllMaps(Generation, false);
        MessageBoxService().MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    });
}

// Every zone summed: the state published and the all-maps call queued for the window.
void TAcousticProject::publishAllMaps(TWorkerThread& Sender, uint64_t Generation, uint64_t OnceAsked) {
    if (FSPLNormalized) {
        FMaxdBSPL = GetMaxdBSPL();
    }
    // Publish atomically: a request that reset the state after the last pass keeps its stale mark
    // (and its own start of this thread sums again). A run that had nothing to sum publishes as is.
    if (sumRanPass_) {
        TCalcState expected = TCalcState::qzaCalculating;
        if (!FAllMapsState.compare_exchange_strong(expected, TCalcState::qzaCalculated)) {
            return;
        }
    } else {
        FAllMapsState = TCalcState::qzaCalculated;
    }
    log(*this, "---------------------AcousticProject.AllMapsCalculated");
    // The one-time summation this run took is answered in the same call that delivers its maps: once
    // the window has the maps, an edit marks them out of date and starts no second summation.
    sumRunPublished_ = true;
    sumPublishedGeneration_ = Generation;
    queueUI(*this, [this, Generation, OnceAsked] {
        if (OnceAsked != 0) {
            answerSumOnce(Generation, OnceAsked);
        }
        deliverAllMaps(Generation, true);
    });
    log(*this, "---------------------AcousticProject.AllMaps thread STOP");
    Sender.Stop();
}

void TAcousticProject::AllMapsThreadStopped(TWorkerThread&) {
    ForEachCabinet([](TCabinet& cab) { cab.StopMapThread(); });
}

void TAcousticProject::RecalcHitPoints() {
    ForEachCabinet([](TCabinet& cab) { cab.CalcHitPoint(); });
    for (auto& beam : FBeams) {
        for (auto& single : beam->SingleBeams()) {
            single->CalcHitPoint();
        }
    }
}

void TAcousticProject::RescaleObjectsToPixelSize() {
    // Every cabinet takes its new pixel place under one pause, not under one each.
    const TWorkersPause pause(*this);
    const double px = FPhysicalSpace->PixelToMeters();
    if (FModelsDetected) {
        for (auto& model : FModelsDetected->CabModel()) {
            model->RescalePreviewToPixelSize(px);
            for (auto& sp : model->SourcePoint()) {
                sp->RecalcPixelPosition();
            }
        }
    }
    ForEachCabinet([](TCabinet& cab) { cab.RecalcAbsolute(); });
}

} // namespace vendrel
