/*
 * Shares the sources of a column of cabinets among its beams and gives each source the filter
 * response that steers, curves and shades its beam. The container lists the sources in cabinet
 * order and hands each beam a run of them; the beam makes its filters, designs them and stores the
 * result in the source points, then finds where its axis hits a zone. A beam needs a cabinet
 * before its sources, since the cabinet's model supplies the frequency grid and the source
 * spacing. Angle and tap changes are checked before they are stored, so a refused value leaves the
 * old design in place. Background workers read the same responses and switches, so changes to them
 * run under a pause, and a hold on the column can put off the designs of several changes.
 */
#include "acoustics/beam_steering.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "acoustics/beam_design.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/physical_space.h"
#include "acoustics/polar.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "dsp/dsp_space.h"
#include "dsp/fir.h"
#include "dsp/xover.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

// The fewest taps a steering filter can be designed with (two design frequencies).
constexpr int32_t kMinSteeringTaps = 4;

// The spacing of a steerable model's sources; anything that cannot be steered raises.
float steerableSeparation(const TCabModel& model) {
    const int32_t n = model.NSourcePoints();
    // A missing source counts as height 0, which never reaches the spacing: a model with fewer
    // than two sources is refused by its count first.
    const double y0 = n > 0 ? At(model.SourcePoint(), 0)->YmRel() : 0.0;
    const double y1 = n > 1 ? At(model.SourcePoint(), 1)->YmRel() : 0.0;
    const float sep = SteeringSourceSeparation(model.ModelName(), n, y0, y1);
    // Only the FIR process designs taps, so a model with another process is not held to the
    // minimum.
    if (model.BeamProcessType() == TBeamProcessType::qzaFIRProcess &&
        model.FIRTapsPerSource() < kMinSteeringTaps) {
        throw EBeamSteeringError("The model \"" + model.ModelName() +
                                 "\" cannot be steered: its steering filters have fewer than " +
                                 std::to_string(kMinSteeringTaps) + " taps.");
    }
    return sep;
}

// The latency, in samples, that a steering filter of Taps taps is designed with (half its taps,
// rounded down; a filter always has a tap).
int64_t tapsLatency(int32_t Taps) {
    // 98 taps give 49 samples, 5 taps give 2, and a count of zero or less is treated as one tap
    // and gives 0.
    return std::max<int32_t>(Taps, 1) / 2;
}

// A floating value counts as changed when it differs or is a NaN.
template <typename Float> bool changed(Float stored, Float value) {
    // NaN equals nothing, so a NaN angle gets past the setters' early return and on to the range
    // checks, which refuse it.
    return !(stored == value);
}

} // namespace

// ---- TSingleBeam ----

TSingleBeam::TSingleBeam(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner)
    : TQzControl3D(nullptr), FPhysicalSpace(PhysicalSpace), FMyAcousticProject(AcousticProjectOwner) {
    if (FMyAcousticProject != nullptr) {
        FMyAcousticProject->RaiseUniqueID();
    }
}

TSingleBeam::~TSingleBeam() {
    FreeClass();
}

void TSingleBeam::FreeClass() {
    // Only the filters are owned. The cabinets and source points are plain pointers, so clearing
    // the lists does not delete them, and the count goes to 0 with the lists to stay in step.
    FFIRprocess.clear();
    FCabinetList.clear();
    FSourcePoints.clear();
    FNSources = 0;
}

void TSingleBeam::AddCabinetToBeam(TCabinet* Cabinet) {
    if (std::find(FCabinetList.begin(), FCabinetList.end(), Cabinet) != FCabinetList.end()) {
        return;
    }
    const TCabModel& model = *Cabinet->Model();
    // The model is checked before the list changes, so a cabinet that cannot be steered leaves the
    // beam as it was. The grid and the spacing are those of the cabinet added last, so the
    // cabinets of one beam have to agree in both.
    const float sep = steerableSeparation(model);
    FCabinetList.push_back(Cabinet);
    FDSPSpace = model.DSPSpace();
    FSourceSeparation = sep;
}

void TSingleBeam::AssignSources(std::vector<TSourcePoint*> Sources) {
    // The count is set first because it sizes the filters; with an unchanged count the existing
    // filters are kept. Nothing is designed here: the new sources get their responses at the next
    // CalcBeamProcess.
    SetNSources(static_cast<int32_t>(Sources.size()));
    FSourcePoints = std::move(Sources);
}

void TSingleBeam::CopySettings(const TSingleBeam& Source) {
    // The fields are written directly, without the setters' checks, redesign or switching of
    // sources, so the caller has to run those steps afterwards.
    FActive = Source.FActive;
    FAngle = Source.FAngle;
    FCurvatureAngle = Source.FCurvatureAngle;
    FLobesOptimize = Source.FLobesOptimize;
    FAlpha = Source.FAlpha;
}

void TSingleBeam::CabinetReleased(TCabinet* Cabinet) {
    // The list is cleared of the cabinet first, because the test for an empty list further down
    // decides whether the beam itself goes. The sources are set to null rather than erased: a
    // source's index is its place in the column and sets its delay, so the others must not move
    // up.
    FCabinetList.erase(std::remove(FCabinetList.begin(), FCabinetList.end(), Cabinet), FCabinetList.end());
    // Its sources go with it; the container shares the column again.
    for (TSourcePoint*& s : FSourcePoints) {
        if (s != nullptr && s->MyCabinet() == Cabinet) {
            s = nullptr;
        }
    }
    // The container gives up ownership and the reset destroys this very object, so nothing after
    // it may touch a member, and the caller must not use the beam again.
    if (FCabinetList.empty() && FMyBeamContainer != nullptr) {
        FMyBeamContainer->TakeSingleBeam(this).reset();
    }
}

void TSingleBeam::SetNSources(int32_t Value) {
    if (Value == FNSources) {
        return;
    }
    if (Value < 0) {
        throw ERangeError();
    }
    // The count, the source list and the filters change together, since the design loop indexes
    // all three with the same i. Slots that are added start as null.
    FNSources = Value;
    FSourcePoints.resize(static_cast<size_t>(Value), nullptr);
    makeFilters();
}

void TSingleBeam::makeFilters() {
    FFIRprocess.clear();
    // Dropping the key makes the next CalcBeamProcess design again even when no setting differs,
    // as the new filters hold no design yet. This is also why the tap count needs no place in the
    // key.
    FDesigned.reset();
    FBeamFIRSampleLatency = 0.0;
    if (FBeamProcessType != TBeamProcessType::qzaFIRProcess || FDSPSpace == nullptr) {
        return;
    }
    for (int32_t i = 0; i < FNSources; ++i) {
        FFIRprocess.push_back(std::make_unique<TFIR>(FDSPSpace, FFIRTapsPerSource));
    }
    // Lets the next design skip the reset of each filter; the design clears the mark before it
    // touches the first one.
    FFiltersFresh = true;
    if (FNSources > 0) {
        // The latency the design gives the taps (half their count, rounded down), so that taking it
        // off the stored phase leaves exactly the steering.
        FBeamFIRSampleLatency = static_cast<double>(tapsLatency(FFIRprocess.front()->UseNTaps()));
    }
}

void TSingleBeam::SetFIRTapsPerSource(int32_t Value) {
    if (Value == FFIRTapsPerSource) {
        return;
    }
    if (FNSources == 0 || FBeamProcessType != TBeamProcessType::qzaFIRProcess || FDSPSpace == nullptr) {
        // Nothing designed yet: the filters take the taps when the beam gets its sources.
        FFIRTapsPerSource = Value;
        return;
    }
    // Checked before the pause and before any member changes, so a refused count leaves the taps,
    // filters and responses as they were.
    CheckFIRTapsPerSource(Value);
    // The workers read the filters' responses and the latency.
    const TWorkersPause pause(FMyAcousticProject);
    FFIRTapsPerSource = Value;
    makeFilters();
    CalcBeamProcess();
}

void TSingleBeam::CheckFIRTapsPerSource(int32_t Taps) const {
    if (FNSources == 0 || FBeamProcessType != TBeamProcessType::qzaFIRProcess || FDSPSpace == nullptr) {
        return;
    }
    if (Taps < kMinSteeringTaps) {
        throw EBeamSteeringError("A steered beam's filters need at least " +
                                 std::to_string(kMinSteeringTaps) + " taps.");
    }
    // Tries the beam's present angles against the proposed taps. Being const, it lets the
    // container ask every beam before it changes one.
    checkDelaysFit(FAngle, FCurvatureAngle, FNSources, Taps);
}

void TSingleBeam::SetAngle(float Value) {
    if (!changed(FAngle, Value)) {
        return;
    }
    // The limit comes first, so that an angle out of range is reported as such; the second check
    // then asks whether the filters can hold its delays. Both come before the assignment, so a
    // refusal changes nothing.
    CheckSteeringAngle(Value);
    checkDelaysFit(Value, FCurvatureAngle, FNSources, FFIRTapsPerSource);
    FAngle = Value;
    CalcBeamProcess();
    CalcHitPoint();
}

void TSingleBeam::SetCurvatureAngle(float Value) {
    if (!changed(FCurvatureAngle, Value)) {
        return;
    }
    CheckCurvatureAngle(Value);
    checkDelaysFit(FAngle, Value, FNSources, FFIRTapsPerSource);
    FCurvatureAngle = Value;
    CalcBeamProcess();
    CalcHitPoint();
}

void TSingleBeam::SetLobesOptimize(bool Value) {
    if (Value == FLobesOptimize) {
        return;
    }
    FLobesOptimize = Value;
    CalcBeamProcess();
    CalcHitPoint();
}

void TSingleBeam::SetAlpha(double Value) {
    if (!changed(FAlpha, Value)) {
        return;
    }
    FAlpha = Value;
    CalcBeamProcess();
    CalcHitPoint();
}

void TSingleBeam::SetActive(bool Value) {
    if (Value == FActive) {
        return;
    }
    // The workers read the sources' switches: none runs until the maps are asked for again.
    const TWorkersPause pause(FMyAcousticProject);
    // The filter responses do not depend on the switch, so only the sources and the maps are
    // brought up to date and nothing is designed again.
    FActive = Value;
    for (TSourcePoint* s : FSourcePoints) {
        if (s != nullptr) {
            s->SetActive(Value);
        }
    }
    invalidateMaps();
}

void TSingleBeam::invalidateMaps() {
    // Cleared first, then asked for, in one pause (a render ending between would be left unsummed).
    const TWorkersPause pause(FMyAcousticProject);
    if (FMyAcousticProject != nullptr) {
        FMyAcousticProject->ClearAllMaps();
    }
    for (TCabinet* cab : FCabinetList) {
        cab->NeedsReCalculateMapInZone(-1);
    }
    if (FMyAcousticProject != nullptr) {
        FMyAcousticProject->ReCalculateAllMics();
    }
}

// Returns the largest delay or advance, in samples, that a source would need, or 0 where no filter
// limits it. A speed of zero or less stands for the physical space's own speed.
int64_t TSingleBeam::delaysNeeded(float Angle, float Curvature, int32_t NSources, double SpeedOfSound) const {
    if (FBeamProcessType != TBeamProcessType::qzaFIRProcess || NSources <= 0 || FDSPSpace == nullptr ||
        (FPhysicalSpace == nullptr && SpeedOfSound <= 0)) {
        return 0;
    }
    const double c = SpeedOfSound > 0 ? SpeedOfSound : FPhysicalSpace->SpeedOfSound();
    const double Ts = FDSPSpace->SecondsPerSample();
    const std::vector<int32_t> S = SteeringDelays(Angle, NSources, FSourceSeparation, c, Ts);
    const std::vector<int32_t> C = CurvatureDelays(Curvature, NSources, FSourceSeparation, c, Ts);
    int64_t need = 0;
    for (size_t i = 0; i < S.size(); ++i) {
        // Steering and curvature are added before the magnitude is taken, since they may partly
        // cancel. The sum is made in 64 bits because two int32_t delays can overflow 32. Eight
        // sources at -7.06 samples each, without curvature, need 49.
        need = std::max<int64_t>(need, std::abs(static_cast<int64_t>(S[i]) + C[i]));
    }
    return need;
}

bool TSingleBeam::DelaysFitWith(int32_t NSources) const {
    return delaysNeeded(FAngle, FCurvatureAngle, NSources) <= tapsLatency(FFIRTapsPerSource);
}

void TSingleBeam::CheckSpeedOfSound(double SpeedOfSound) const {
    // Tries a speed of sound against the present settings without storing it: a slower speed
    // lengthens the delays and may take them past what the taps hold.
    checkDelaysFit(FAngle, FCurvatureAngle, FNSources, FFIRTapsPerSource, SpeedOfSound);
}

void TSingleBeam::checkDelaysFit(float Angle, float Curvature, int32_t NSources, int32_t Taps,
                                 double SpeedOfSound) const {
    const int64_t need = delaysNeeded(Angle, Curvature, NSources, SpeedOfSound);
    const int64_t hold = tapsLatency(Taps);
    // A need equal to the hold still fits: 49 samples pass with 98 taps and fail with 97, which
    // hold 48.
    if (need > hold) {
        throw EBeamDelaysError(Angle, Curvature, need, Taps, hold);
    }
}

void TSingleBeam::CalcBeamProcess() {
    // While the column is held, only the wish is recorded; TBeamDesignHold::Design calls back for
    // each beam marked here. Until then the sources keep their earlier responses.
    if (FMyBeamContainer != nullptr && FMyBeamContainer->DesignsHeld()) {
        FDesignWanted = true;
        return;
    }
    FDesignWanted = false;
    // The workers read the source points' filter responses and the beam's latency.
    const TWorkersPause pause(FMyAcousticProject);
    if (FNSources > 0 && FDSPSpace != nullptr && FPhysicalSpace != nullptr) {
        TDesignKey key = designKey();
        // The design is reused only if one was finished, its inputs are unchanged and the sources
        // still hold responses of the grid's size.
        if (!FDesigned || !(*FDesigned == key) || !holdsDesign(key)) {
            // Cleared before the work starts, so a design that throws leaves no key behind and the
            // next call tries again instead of taking half a design for a whole one.
            FDesigned.reset();
            redesign();
            FDesigned = std::move(key);
        }
    }
    // Runs even when the design was reused, because callers also come here after cabinets moved or
    // sources were switched.
    invalidateMaps();
}

TSingleBeam::TDesignKey TSingleBeam::designKey() const {
    // A snapshot of the settings, grid and sources that the design depends on. A new input to
    // redesign has to be added here too, or a change to it would go unnoticed. Both the DSP space
    // and the physical space must be set.
    return {FAngle,
            FCurvatureAngle,
            FLobesOptimize,
            FSourceSeparation,
            FPhysicalSpace->SpeedOfSound(),
            FBeamProcessType,
            FDSPSpace,
            FDSPSpace->iSampleRate(),
            FDSPSpace->NRealFreqPoints(),
            FSourcePoints};
}

bool TSingleBeam::holdsDesign(const TDesignKey& Key) const {
    const auto points = static_cast<size_t>(Key.GridPoints);
    // Only the lengths are compared, not the values. Null slots pass, as they have nothing to
    // hold.
    return std::all_of(Key.Sources.begin(), Key.Sources.end(), [points](const TSourcePoint* s) {
        return s == nullptr ||
               (s->BeamFIRResponseMg().size() == points && s->BeamFIRResponsePh().size() == points);
    });
}

void TSingleBeam::redesign() {
    const TDSPSpace& grid = *FDSPSpace;
    const int32_t N = FNSources;
    const int32_t NF = grid.NRealFreqPoints();
    const std::vector<int32_t>& F = grid.FreqDraw;
    const double rate = grid.iSampleRate();
    const double c = FPhysicalSpace->SpeedOfSound();
    const double Ts = grid.SecondsPerSample();

    const std::vector<int32_t> S = SteeringDelays(FAngle, N, FSourceSeparation, c, Ts);
    const std::vector<int32_t> C = CurvatureDelays(FCurvatureAngle, N, FSourceSeparation, c, Ts);
    const TBeamShading shading = BeamShading(FCurvatureAngle, N, FSourceSeparation);

    // One working low-pass for every source: second-order Butterworth.
    TXoverIIR lowPass(FDSPSpace);
    lowPass.Active = true;
    lowPass.LpHp = TXoverHPLP::xhlLowPass;
    lowPass.SetOrder(2);
    lowPass.SetXoverType(TXoverType::XButtw);
    const size_t nf = static_cast<size_t>(NF);
    std::vector<double> mg(nf), ph(nf), lpMg(nf, 0.0), lpPh(nf, 0.0);
    // Filters partly designed by a design that failed are not as made any more.
    const bool fresh = std::exchange(FFiltersFresh, false);

    for (int32_t i = 0; i < N; ++i) {
        const size_t si = static_cast<size_t>(i);
        const int32_t D = S[si] + C[si];
        // The target starts flat at 0 dB with the phase of a delay of D samples. At 1000 Hz and 48
        // kHz, D = -7 gives about +0.92 rad, an advance.
        for (size_t k = 0; k < nf; ++k) {
            mg[k] = 0.0;
            ph[k] = -(F[k] * kTwoPi / rate) * D;
        }
        bool lowPassOn = false;
        if (FLobesOptimize) {
            // Of the cut-offs in the shading, those above 20 kHz, the 24000 of an unshaded source
            // among them, leave the low-pass off. Order, type and cut-off have to be set before
            // CalcXover, and that has to run before the response is read.
            lowPassOn = shading.Cut[si] <= 20000;
            lowPass.Active = lowPassOn;
            lowPass.SetFrequencyCut(shading.Cut[si]);
            lowPass.CalcXover();
            lowPass.CalcResponse(lpMg, lpPh);
            for (size_t k = 0; k < nf; ++k) {
                // The magnitudes are in dB, so the attenuation is subtracted; a negative one, as
                // inner sources get, raises the level.
                mg[k] = lpMg[k] - shading.Att[si];
            }
        }
        TSourcePoint* src = FSourcePoints[si];
        switch (FBeamProcessType) {
        case TBeamProcessType::qzaFIRProcess: {
            TFIR& fir = *At(FFIRprocess, i);
            // The taps of the settings the reset replaces are never used: not designed first. A
            // filter just made is already as the reset leaves it.
            if (!fresh) {
                fir.Active = false;
                fir.Reset();
            }
            // The filter is given the low-pass as magnitude only: ph holds just the delay, unlike
            // the delay-and-IIR case, which adds the low-pass's phase.
            fir.ConvertToCoefs(F, mg, ph, false, true);
            break;
        }
        case TBeamProcessType::qzaDelayAndIIR:
            // Delays and the low-pass as such: the target itself, with the IIR's own phase.
            if (src != nullptr) {
                std::vector<double> responseMg(nf), responsePh(nf);
                for (size_t k = 0; k < nf; ++k) {
                    responseMg[k] = TDSPSpace::dBToLin(mg[k]);
                    responsePh[k] = ph[k] + (lowPassOn ? lpPh[k] : 0.0);
                }
                src->SetBeamFIRResponse(std::move(responseMg), std::move(responsePh));
            }
            break;
        default:
            // No processing: the sources radiate as they are.
            if (src != nullptr) {
                src->SetBeamFIRResponse(std::vector<double>(nf, 1.0), std::vector<double>(nf, 0.0));
            }
            break;
        }
    }
    if (FBeamProcessType != TBeamProcessType::qzaFIRProcess) {
        return;
    }
    // A second pass reads back what the finished taps really do and stores that instead of the
    // target. Each filter is switched on first, and a filter without a source is switched on but
    // has nowhere to store a response.
    for (int32_t i = 0; i < N; ++i) {
        TFIR& fir = *At(FFIRprocess, i);
        fir.Active = true;
        TSourcePoint* src = FSourcePoints[static_cast<size_t>(i)];
        if (src == nullptr) {
            continue;
        }
        std::vector<double> responseMg(nf), responsePh(nf);
        fir.CalcResponseLineal(responseMg, responsePh);
        // The stored phase carries the steering, not the filter's own latency.
        for (size_t k = 0; k < nf; ++k) {
            // A latency of L samples turns the phase by -2 pi f L / rate, so adding the same
            // amount takes it out; with 98 taps L is 49.
            responsePh[k] += FBeamFIRSampleLatency * kTwoPi * F[k] / rate;
        }
        src->SetBeamFIRResponse(std::move(responseMg), std::move(responsePh));
    }
}

void TSingleBeam::CalcHitPoint() {
    TAcousticProject* project = FMyAcousticProject;
    if (project == nullptr || !project->CalcHitPointEnabled()) {
        return;
    }
    // The old hit is cleared before the switch is tested, so an inactive beam reports no zone.
    // When hit points are disabled in the project, the return above leaves the last result
    // standing.
    FHitPointZoneThrow = nullptr;
    FHitPointLocalThrow = TVector3D(0, 0, 0);
    FHitPointAbsThrow = TVector3D(0, 0, 0);
    if (!FActive) {
        return;
    }
    // The emission point is stored with Y as a height, upwards, while the scene's Y runs down,
    // hence the sign. The axis that follows uses the steering angle alone; curvature does not move
    // it.
    const TPoint3D start = LocalToAbsolute3D({FEmisionPoint.X, -FEmisionPoint.Y, FEmisionPoint.Z});
    const TVec3f axis = SphericalToVector(200.0, 0.0, FAngle * kDegToRad);
    const TPoint3D dir = LocalToAbsoluteDirection({axis[0], axis[1], axis[2]});
    // The farthest hit along the beam's axis wins; hits behind or within 1 mm do not count.
    const TZoneRayHit hit = FarthestZoneHit(*project, *this, start, dir);
    FHitPointZoneThrow = hit.Zone;
    FHitPointLocalThrow = hit.Local;
    FHitPointAbsThrow = hit.Absolute;
}

// ---- TBeamContainer ----

TBeamContainer::TBeamContainer(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner,
                               TCabModel* theModel, TCabPlacement Placement)
    : TCluster(PhysicalSpace, AcousticProjectOwner, theModel, Placement) {
    // The delays place source i at i equal spacings along the column, so a gap between cabinets
    // would put the later sources out of step.
    SetLinearHSpace(0.0f);
    SetLinearVSpace(0.0f);
    if (theModel != nullptr) {
        FFIRTapsPerSource = theModel->FIRTapsPerSource();
        FBeamProcessType = theModel->BeamProcessType();
    }
}

TBeamContainer::~TBeamContainer() {
    FreeClass();
}

void TBeamContainer::FreeClass() {
    // Set before the base class tears down, so that a MatrixChanged arriving meanwhile does not
    // design beams for cabinets that are going away.
    freeing_ = true;
    TCluster::FreeClass();
    FSingleBeams.clear();
}

int32_t TBeamContainer::TotalSources() {
    int32_t total = 0;
    for (const TCabinet* cab : CabinetList()) {
        // Counted afresh at each call, so the stored total follows the cabinets; the checked
        // addition guards against a sum beyond int32_t.
        total = CheckedAdd(total, cab->Model()->NSourcePoints());
    }
    FTotalSources = total;
    return total;
}

int32_t TBeamContainer::MaxSingleBeams() {
    // Each beam needs four sources at the least: 16 sources allow 4 beams, 7 allow one, and with 3
    // AddSingleBeam returns null.
    return TotalSources() / 4;
}

TSingleBeam* TBeamContainer::AppendSingleBeam(std::unique_ptr<TSingleBeam> Beam) {
    // The raw pointer is taken before ownership moves into the list; it stays valid until the beam
    // is taken out or the container is freed. The sources are not shared again here.
    TSingleBeam* beam = Beam.get();
    beam->SetMyBeamContainer(this);
    beam->SetParent(this);
    FSingleBeams.push_back(std::move(Beam));
    return beam;
}

std::unique_ptr<TSingleBeam> TBeamContainer::TakeSingleBeam(TSingleBeam* Beam) {
    const auto it = std::find_if(FSingleBeams.begin(), FSingleBeams.end(),
                                 [Beam](const auto& b) { return b.get() == Beam; });
    if (it == FSingleBeams.end()) {
        return nullptr;
    }
    std::unique_ptr<TSingleBeam> owned = std::move(*it);
    FSingleBeams.erase(it);
    // Without the link the beam no longer waits for this column's holds, nor asks it to remove the
    // beam. The caller owns the result, and the remaining beams keep their sources until
    // AssignSourcesOnBeams runs.
    owned->SetMyBeamContainer(nullptr);
    return owned;
}

TSingleBeam* TBeamContainer::AddSingleBeam() {
    if (NSingleBeams() >= MaxSingleBeams()) {
        return nullptr;
    }
    // The cabinets' beam lists, which the workers read, change.
    const TWorkersPause pause(MyAcousticProject());
    // Every cabinet is of the container's model: one check before anything changes.
    for (const TCabinet* cab : CabinetList()) {
        steerableSeparation(*cab->Model());
    }
    TSingleBeam* beam = AppendSingleBeam(std::make_unique<TSingleBeam>(PhysicalSpace(), MyAcousticProject()));
    beam->SetActive(true);
    // The beam is already in the list, so one less than the count numbers the beams from 0.
    beam->SetNumberID(NSingleBeams() - 1);
    for (TCabinet* cab : CabinetList()) {
        // At this point the beam has no sources, so the taps and the process type are merely
        // stored. The filters are made once, when AssignSourcesOnBeams gives the beam its sources
        // and the grid is known from its cabinet.
        cab->AddSingleBeam(beam);
        // The column's taps: its model's, unless the column was given others.
        beam->SetFIRTapsPerSource(FFIRTapsPerSource);
        beam->SetBeamProcessType(cab->Model()->BeamProcessType());
        beam->AddCabinetToBeam(cab);
    }
    AssignSourcesOnBeams();
    return beam;
}

void TBeamContainer::AssignSourcesOnBeams() {
    if (CabinetList().empty()) {
        return;
    }
    const TWorkersPause pause(MyAcousticProject());
    const int32_t total = TotalSources();
    std::vector<TSourcePoint*> sources;
    sources.reserve(static_cast<size_t>(total));
    for (const TCabinet* cab : CabinetList()) {
        for (int32_t s = 0; s < cab->Model()->NSourcePoints(); ++s) {
            sources.push_back(At(cab->SourcePoints(), s).get());
        }
    }
    // The counts add up to the total, so the runs cover every source once and never pass the end:
    // 16 sources over 3 beams go as 0 to 4, 5 to 10 and 11 to 15.
    const std::vector<int32_t> counts = BeamSourceCounts(total, NSingleBeams());
    size_t next = 0;
    for (size_t l = 0; l < FSingleBeams.size(); ++l) {
        const size_t n = static_cast<size_t>(counts[l]);
        FSingleBeams[l]->AssignSources(
            std::vector<TSourcePoint*>(sources.begin() + static_cast<ptrdiff_t>(next),
                                       sources.begin() + static_cast<ptrdiff_t>(next + n)));
        next += n;
    }
    // Without a beam the column radiates unsteered: no source stays switched off by a beam that
    // is gone.
    if (FSingleBeams.empty()) {
        for (TSourcePoint* s : sources) {
            s->SetActive(true);
        }
    }
    CalcBeamEmisionPoints();
}

void TBeamContainer::CalcBeamEmisionPoints() {
    // The sources' switches follow their beams, and the filters are designed again: workers read both.
    const TWorkersPause pause(MyAcousticProject());
    for (const auto& beam : FSingleBeams) {
        TBoundingBox box;
        bool any = false;
        for (TSourcePoint* s : beam->pSourcePoints()) {
            if (s == nullptr || s->MyCabinet() == nullptr) {
                continue;
            }
            const TPoint3D& cab = s->MyCabinet()->Position();
            // Y is turned into a height by taking the cabinet's downward Y from the source's
            // relative height.
            const TPoint3D p(static_cast<float>(cab.X + s->XmRel()), static_cast<float>(s->YmRel() - cab.Y),
                             static_cast<float>(s->ZmRel() + cab.Z));
            // The first source starts the box; including it in an empty one could draw the origin
            // in and shift the centre.
            box = any ? box.Include(p) : TBoundingBox::FromPoints(p, p);
            any = true;
            s->SetActive(beam->Active());
        }
        // A beam without a usable source keeps its earlier emission point. The point has to be set
        // before CalcHitPoint, which casts its ray from there.
        if (any) {
            beam->SetEmisionPoint(box.Center());
        }
        beam->CalcBeamProcess();
        beam->CalcHitPoint();
    }
}

void TBeamContainer::SetQuantityV(int32_t Value) {
    if (Value == QuantityV()) {
        return;
    }
    const TWorkersPause pause(MyAcousticProject());
    const int32_t old = QuantityV();
    TCluster::SetQuantityV(Value);
    // Only growth brings cabinets that the beams do not know yet. The search keeps a beam from
    // being listed twice in a cabinet, and AddCabinetToBeam skips known cabinets by itself. The
    // sources are shared again after shrinking too.
    if (old < Value) {
        for (TCabinet* cab : CabinetList()) {
            for (const auto& beam : FSingleBeams) {
                if (std::find(cab->SingleBeamList().begin(), cab->SingleBeamList().end(), beam.get()) ==
                    cab->SingleBeamList().end()) {
                    cab->AddSingleBeam(beam.get());
                }
                beam->AddCabinetToBeam(cab);
            }
        }
    }
    AssignSourcesOnBeams();
}

void TBeamContainer::SetFIRTapsPerSource(int32_t Value) {
    // Every beam is checked before any changes.
    for (size_t k = 0; k < FSingleBeams.size(); ++k) {
        try {
            FSingleBeams[k]->CheckFIRTapsPerSource(Value);
        } catch (const EBeamSteeringError& e) {
            throw EBeamSteeringError("Beam " + std::to_string(k + 1) + ": " + e.what() +
                                     " The column keeps its filters of " + std::to_string(FFIRTapsPerSource) +
                                     " taps.");
        }
    }
    const TWorkersPause pause(MyAcousticProject());
    // Kept in the container as well, so that beams added later take the column's taps. One pause
    // spans the whole loop, so no worker sees some beams with new filters and others with old
    // ones.
    FFIRTapsPerSource = Value;
    for (const auto& beam : FSingleBeams) {
        beam->SetFIRTapsPerSource(Value);
    }
}

void TBeamContainer::MatrixChanged() {
    // The base class goes first, since the emission points are worked out from the cabinets'
    // positions.
    TCluster::MatrixChanged();
    if (!freeing_) {
        CalcBeamEmisionPoints();
    }
}

// ---- TBeamDesignHold ----

TBeamDesignHold::TBeamDesignHold(TBeamContainer& Column)
    : FColumn(&Column), FPause(std::make_unique<TWorkersPause>(Column.MyAcousticProject())) {
    // A count rather than a flag, so holds on one column can nest and only the last to end starts
    // the designs.
    ++Column.FDesignHolds;
}

TBeamDesignHold::~TBeamDesignHold() {
    try {
        // Does nothing if Design was already called. Calling it directly lets a design error reach
        // the caller, whereas an exception must not leave a destructor.
        Design();
    } catch (...) {
        // Already leaving on an error: the beams keep what could be designed.
    }
}

void TBeamDesignHold::Design() {
    if (FColumn == nullptr) {
        return;
    }
    TBeamContainer& column = *FColumn;
    // Cleared at once, so a second call, or the destructor after an error, neither lowers the
    // count again nor repeats the designs.
    FColumn = nullptr;
    // The count has to drop before the loop, or CalcBeamProcess would only mark the beams again.
    // An inner hold stops here and leaves the marks to the outer one.
    if (--column.FDesignHolds > 0) {
        return;
    }
    for (const auto& beam : column.FSingleBeams) {
        if (beam->FDesignWanted) {
            beam->CalcBeamProcess();
        }
    }
    // The workers may go on only after the last beam is designed; if a design throws, the pause
    // lasts until this object is destroyed.
    FPause.reset();
}

} // namespace vendrel
