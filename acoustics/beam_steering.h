#pragma once
// Steered column arrays. A beam-steering array (TBeamContainer) is a cluster of identical cabinets in
// one column whose sources are driven through filters of their own; it holds one or more beams
// (TSingleBeam), each taking a consecutive slice of the column's sources. A beam designs, per source,
// a filter that delays the source to steer the beam (Angle), adds a symmetric curvature that widens it
// (CurvatureAngle) and, optionally, low-passes and attenuates the outer sources against side lobes
// (LobesOptimize). The filter responses are stored in the source points, where the map kernel and
// the measurement points multiply them into every source's pressure.
//
// A model is steerable only with at least two sources spaced apart (EBeamSteeringError otherwise).
// Every redesign changes what the prediction's workers read, so it runs with the workers paused.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acoustics/cab_model.h"
#include "acoustics/cluster.h"
#include "platform/core/geometry3d.h"
#include "scene/scene_object.h"

namespace vendrel {

class TAcousticProject;
class TBeamContainer;
class TCabinet;
class TDSPSpace;
class TFIR;
class TMappingZone;
class TPhysicalSpace;
class TSourcePoint;
class TWorkersPause;

// One steered beam: a scene child of its container, which owns it.
class TSingleBeam : public TQzControl3D {
public:
    // Active, angle 0, curvature 0, no side-lobe optimisation, alpha 50, no grid and no cabinet yet;
    // counts one more object in the project.
    TSingleBeam(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner);
    ~TSingleBeam() override;
    TSingleBeam(const TSingleBeam&) = delete;
    TSingleBeam& operator=(const TSingleBeam&) = delete;

    // Frees the filters and empties the cabinet list.
    void FreeClass();
    // Takes the cabinet in (nothing when it is already in): the beam's grid becomes its model's, the
    // source spacing its model's first two sources' distance. An unsteerable model raises
    // EBeamSteeringError before anything changes.
    void AddCabinetToBeam(TCabinet* Cabinet);
    // Designs every source's filter from the steering, curvature and shading delays, stores the
    // responses in the source points, and invalidates every map and measurement point. A beam whose
    // design would take the same settings, sources and filters as its last one keeps that design (a
    // column moved or turned); while its column holds the designs (TBeamDesignHold), the design
    // waits for the hold's end.
    void CalcBeamProcess();
    // Where the beam's axis, from its emission point, meets the mapped zones (the farthest hit ahead).
    void CalcHitPoint();

    // Whether the beam's steering and spread would still fit its filters' latency with NSources
    // sources (a share of the column's sources to come: a new count, a beam fewer).
    bool DelaysFitWith(int32_t NSources) const;
    // Raises EBeamSteeringError, naming what the delays would need, when a beam holding its sources
    // could not be steered as it is through filters of Taps taps (fewer than 4, or a latency shorter
    // than its delays).
    void CheckFIRTapsPerSource(int32_t Taps) const;
    // Raises EBeamSteeringError when the beam, steered as it is, would ask its filters for more delay
    // than they hold in air of SpeedOfSound (m/s): colder air asks more samples for the same paths.
    void CheckSpeedOfSound(double SpeedOfSound) const;

    // Degrees. A changed value is checked (EBeamSteeringError, nothing stored: also when the delays it
    // asks of the sources do not fit the filters), stored, and the beam redesigned and aimed again.

    float Angle() const { return FAngle; }
    void SetAngle(float Value);
    float CurvatureAngle() const { return FCurvatureAngle; }
    void SetCurvatureAngle(float Value);
    bool LobesOptimize() const { return FLobesOptimize; }
    void SetLobesOptimize(bool Value);
    double Alpha() const { return FAlpha; }
    void SetAlpha(double Value);
    // Switches the beam's sources on or off and invalidates its cabinets' maps.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // The number of sources; a change creates the filters anew (only for FIR processing).
    int32_t NSources() const { return FNSources; }
    void SetNSources(int32_t Value);

    float SourceSeparation() const { return FSourceSeparation; }
    int32_t FIRTapsPerSource() const { return FFIRTapsPerSource; }
    // Stored; a beam that holds its sources checks the new count (CheckFIRTapsPerSource, nothing
    // changed on a refusal), makes its filters anew with it and is designed again.
    void SetFIRTapsPerSource(int32_t Value);
    TBeamProcessType BeamProcessType() const { return FBeamProcessType; }
    void SetBeamProcessType(TBeamProcessType Value) { FBeamProcessType = Value; }
    TDSPSpace* DSPSpace() const { return FDSPSpace; }
    const std::vector<TCabinet*>& CabinetList() const { return FCabinetList; }
    int32_t NCabinets() const { return static_cast<int32_t>(FCabinetList.size()); }
    int32_t NumberID() const { return FNumberID; }
    void SetNumberID(int32_t Value) { FNumberID = Value; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }
    TBeamContainer* MyBeamContainer() const { return FMyBeamContainer; }
    void SetMyBeamContainer(TBeamContainer* Value) { FMyBeamContainer = Value; }
    TAcousticProject* MyAcousticProject() const { return FMyAcousticProject; }
    void SetMyAcousticProject(TAcousticProject* Value) { FMyAcousticProject = Value; }
    // The beam's sources (not owned), as its container assigns them.
    const std::vector<TSourcePoint*>& pSourcePoints() const { return FSourcePoints; }
    // The filters, one per source (FIR processing only).
    const std::vector<std::unique_ptr<TFIR>>& FIRprocess() const { return FFIRprocess; }
    // Latency of the filters in samples of the beam's grid (0 without FIR processing).
    double BeamFIRSampleLatency() const { return FBeamFIRSampleLatency; }
    // Centre of the beam's sources in its container's frame (Y counted upwards).
    const TPoint3D& EmisionPoint() const { return FEmisionPoint; }
    TMappingZone* HitPointZoneThrow() const { return FHitPointZoneThrow; }
    const TVector3D& HitPointLocalThrow() const { return FHitPointLocalThrow; }
    const TVector3D& HitPointAbsThrow() const { return FHitPointAbsThrow; }

    // A copy's settings taken over as they are (on/off, angle, curvature, side-lobe optimisation,
    // alpha), without a redesign: the copy's container designs its beams once they hold their sources.
    void CopySettings(const TSingleBeam& Source);
    // For the container: the sources of the beam, and its emission point.
    void AssignSources(std::vector<TSourcePoint*> Sources);
    void SetEmisionPoint(const TPoint3D& Value) { FEmisionPoint = Value; }
    // A cabinet being released leaves the beam (its sources with it); a beam left without cabinets
    // is released by its container.
    void CabinetReleased(TCabinet* Cabinet);

private:
    friend class TBeamDesignHold;
    // What a design takes: two designs of equal keys give the same filters and responses.
    struct TDesignKey {
        float Angle = 0.0f;
        float Curvature = 0.0f;
        bool LobesOptimize = false;
        float Separation = 0.0f;
        double SpeedOfSound = 0.0;
        TBeamProcessType ProcessType = TBeamProcessType::qzaFIRProcess;
        const TDSPSpace* Grid = nullptr;
        int32_t GridRate = 0;
        int32_t GridPoints = 0;
        std::vector<TSourcePoint*> Sources;
        bool operator==(const TDesignKey&) const = default;
    };
    TDesignKey designKey() const;
    // Whether the sources still hold the responses of the design keyed Key (a source made anew holds
    // none).
    bool holdsDesign(const TDesignKey& Key) const;
    void redesign();
    void invalidateMaps();
    // Raises EBeamSteeringError, before anything changes, when a steering of Angle with a curvature of
    // Curvature asks some of NSources sources for a delay beyond what filters of Taps taps can give
    // (their latency): such a beam would come out broader than its geometry.
    // A SpeedOfSound of 0 is the medium's.
    void checkDelaysFit(float Angle, float Curvature, int32_t NSources, int32_t Taps,
                        double SpeedOfSound = 0.0) const;
    // The largest advance, in samples, that a steering and spread ask of N sources (0 when the beam is
    // not steered through filters) in air of SpeedOfSound (0: the medium's).
    int64_t delaysNeeded(float Angle, float Curvature, int32_t NSources, double SpeedOfSound = 0.0) const;
    // The filters, one per source, made anew with the stored taps.
    void makeFilters();

    TPhysicalSpace* FPhysicalSpace = nullptr; // not owned
    float FAngle = 0.0f;
    float FCurvatureAngle = 0.0f;
    bool FLobesOptimize = false;
    TAcousticProject* FMyAcousticProject = nullptr; // not owned
    int32_t FNSources = 0;
    float FSourceSeparation = 0.0f;
    int32_t FFIRTapsPerSource = 0;
    TBeamProcessType FBeamProcessType = TBeamProcessType::qzaFIRProcess;
    bool FActive = true;
    double FAlpha = 50.0;
    TDSPSpace* FDSPSpace = nullptr; // the cabinets' model grid, not owned
    std::vector<TCabinet*> FCabinetList;
    int32_t FNumberID = 0;
    std::vector<std::unique_ptr<TFIR>> FFIRprocess;
    // The filters are as made (never designed since): a design need not reset them first.
    bool FFiltersFresh = false;
    std::vector<TSourcePoint*> FSourcePoints;
    double FBeamFIRSampleLatency = 0.0;
    // The key of the design the filters and the sources hold; none once the filters are made anew.
    std::optional<TDesignKey> FDesigned;
    // A design asked for while the column held its designs.
    bool FDesignWanted = false;
    TPoint3D FEmisionPoint;
    TBeamContainer* FMyBeamContainer = nullptr;
    std::string FName;
    TMappingZone* FHitPointZoneThrow = nullptr;
    TVector3D FHitPointLocalThrow{0, 0, 0};
    TVector3D FHitPointAbsThrow{0, 0, 0};
};

// A steered column array: a cluster that also owns its beams.
class TBeamContainer : public TCluster {
public:
    // The cluster of one cabinet of theModel, with no gaps between cabinets and no beam.
    TBeamContainer(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner, TCabModel* theModel,
                   TCabPlacement Placement);
    // The cabinets go while the beams they name still exist; then the beams.
    ~TBeamContainer() override;

    // Releases the cabinets (each leaves its beams), then the beams.
    void FreeClass();

    // The sources of every cabinet (also stored for TotalSourcesStored).
    int32_t TotalSources();
    int32_t TotalSourcesStored() const { return FTotalSources; }
    // A beam for about every four sources.
    int32_t MaxSingleBeams();
    // Adds a beam holding every cabinet and shares the sources again; nothing (null) when the column
    // already has MaxSingleBeams beams. An unsteerable model raises EBeamSteeringError first.
    TSingleBeam* AddSingleBeam();
    // Shares the column's sources among the beams in consecutive slices, then places and redesigns them.
    void AssignSourcesOnBeams();
    // Every beam's emission point (the centre of its sources), its sources' on/off, its filters and
    // its hit point.
    void CalcBeamEmisionPoints();
    // Rows: the cluster's, then every new cabinet joins every beam, and the sources are shared again.
    void SetQuantityV(int32_t Value) override;
    // Checked against every beam first (CheckFIRTapsPerSource: EBeamSteeringError naming the beam,
    // the column unchanged), then stored and copied into every beam, whose filters are made anew.
    int32_t FIRTapsPerSource() const { return FFIRTapsPerSource; }
    void SetFIRTapsPerSource(int32_t Value);
    TBeamProcessType BeamProcessType() const { return FBeamProcessType; }
    // Whether a TBeamDesignHold holds the beams' designs.
    bool DesignsHeld() const { return FDesignHolds > 0; }

    const std::vector<std::unique_ptr<TSingleBeam>>& SingleBeams() const { return FSingleBeams; }
    int32_t NSingleBeams() const { return static_cast<int32_t>(FSingleBeams.size()); }
    // Appends a beam built by the caller (duplication): the container owns it and it becomes its
    // scene child.
    TSingleBeam* AppendSingleBeam(std::unique_ptr<TSingleBeam> Beam);
    // Takes a beam out of the list and hands it over (the project's RemoveSingleBeam frees it).
    std::unique_ptr<TSingleBeam> TakeSingleBeam(TSingleBeam* Beam);

protected:
    void MatrixChanged() override;

private:
    friend class TBeamDesignHold;
    int32_t FTotalSources = 0;
    int32_t FDesignHolds = 0;
    int32_t FFIRTapsPerSource = 0;
    TBeamProcessType FBeamProcessType = TBeamProcessType::qzaFIRProcess;
    std::vector<std::unique_ptr<TSingleBeam>> FSingleBeams;
    bool freeing_ = false;
};

// Holds the designs of a column's beams while a file's or a copy's settings are read into them one by
// one: a beam asked for designs meanwhile is designed once, with its final settings, when Design is
// called (or the hold ends); the prediction's workers wait for it. Holds nest.
class TBeamDesignHold {
public:
    explicit TBeamDesignHold(TBeamContainer& Column);
    // An error that ended the reading early still leaves every beam designed.
    ~TBeamDesignHold();
    TBeamDesignHold(const TBeamDesignHold&) = delete;
    TBeamDesignHold& operator=(const TBeamDesignHold&) = delete;
    // Ends the hold: every beam asked for a design meanwhile is designed.
    void Design();

private:
    TBeamContainer* FColumn;
    std::unique_ptr<TWorkersPause> FPause;
};

} // namespace vendrel
