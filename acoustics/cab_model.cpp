/*
 * Builds a cabinet model around one frequency grid and keeps its arrays in step with the counts
 * that govern them. The constructor makes the grid first and hands it to the source points and the
 * bypass process; the destructor frees those before the grid. The polar count setters check a
 * value, store it and then call GiveLengthToPolars, which reads the counts back from the fields.
 * SetPolarLayout does this for four values at once. The preview setters clamp metres to the venue
 * and derive pixels from them. The rigging frame keeps its pick points and their count together.
 */
#include "acoustics/cab_model.h"

#include <algorithm>
#include <string>

#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/source_point.h"
#include "dsp/dsp_space.h"
#include "platform/core/debug_log.h"
#include "platform/core/geometry3d.h"
#include "platform/core/numeric.h"

namespace vendrel {

namespace {

std::string shortName(std::string s) {
    if (s.size() > kShortNameLength) {
        s.resize(kShortNameLength);
    }
    return s;
}

// Gate for counts before they become sizes: cast directly, -1 would turn into an enormous length
// and be passed to resize. Zero is let through.
size_t checkedCount(int32_t value) {
    if (value < 0) {
        throw ERangeError();
    }
    return static_cast<size_t>(value);
}

// The map kernel reads slice Trunc(angle / r) and mirrors it once; only a resolution that divides half a
// turn keeps every index it computes inside the table.
void checkResolution(int32_t degrees) {
    // Callers filter out zero beforehand, because a remainder by zero is undefined. 5 passes and
    // later gives 36 slices; 7 leaves a remainder of 5 and is refused.
    if (degrees < 0 || 180 % degrees != 0) {
        throw EPolarLayoutError(
            "Polar resolution of " + std::to_string(degrees) +
            " degrees does not divide 180 degrees: the model's directivity cannot be used");
    }
}

} // namespace

// The number counts from 0 and the name from 1, so Value 0 gives "Measures Set 1". Widening to 64
// bits before adding keeps the largest int32_t from overflowing.
TPolarProperties::TPolarProperties(int32_t Value, int32_t /*FreqPoints*/)
    : FName(shortName("Measures Set " + std::to_string(static_cast<int64_t>(Value) + 1))), FID(Value) {}

// Delegates the set-up and sizes the polar arrays afterwards. The delegated constructor has
// finished by then, so an exception thrown while sizing still runs the destructor, which frees
// what was built.
TCabModel::TCabModel(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner)
    : TCabModel(PhysicalSpace, AcousticProjectOwner, TLayoutToBeRead{}) {
    GiveLengthToPolars();
}

TCabModel::TCabModel(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner, TLayoutToBeRead)
    : FPhysicalSpace(PhysicalSpace), FMyAcousticProject(AcousticProjectOwner) {
    // The grid and its spacing come first: everything built below takes either its address or its
    // number of points.
    FDSPSpace = std::make_unique<TDSPSpace>();
    FDSPSpace->SetBandPerOctave(TFreqBands::fbOneSixOctave);
    SetNSourcePoints(1);
    // The default layout: one set at one degree.
    FNPolarSets = 1;
    FPolarResolutionDegrees = 1;
    FNPolarElevSlices = 180;
    FNPolarAzMeasures = 360;
    FPolarProperties.push_back(std::make_unique<TPolarProperties>(0, FDSPSpace->NRealFreqPoints()));
    FBypassProcess = std::make_unique<TTransferFunctionProcess>(FDSPSpace.get());
    FCurveSmoothing = TFreqBands::fbOneSixOctave;
    Reset();
}

// Releases the users of the grid before the grid. Left to member order, FDSPSpace would be freed
// before FSourcePoint, because members are destroyed in reverse order of declaration.
TCabModel::~TCabModel() {
    FPolarProperties.clear();
    while (!FSourcePoint.empty()) {
        FSourcePoint.pop_back();
    }
    for (TUserPreset* preset : FDSPPresets) {
        delete preset;
    }
    FDSPPresets.clear();
    FBypassProcess.reset();
    FDSPSpace.reset();
}

// Restores the set properties, flange points and smoothing; counts, polar data, source points and
// presets stay as they are.
void TCabModel::Reset() {
    for (size_t i = 0; i < FPolarProperties.size(); ++i) {
        TPolarProperties& set = *FPolarProperties[i];
        set.GraphicalInterface().Detach();
        set.SetLowFreqCutoff(20);
        set.SetHiFreqCutoff(20000);
        set.SetName(shortName("Measures Set " + std::to_string(i + 1)));
        set.SetID(0);
    }
    FTopFlangePointXm = FTopFlangePointYm = FTopFlangePointZm = 0.0;
    FBotFlangePointXm = FBotFlangePointYm = FBotFlangePointZm = 0.0;
    FCurveSmoothing = TFreqBands::fbOneSixOctave;
}

TUserPreset* TCabModel::AddUserPreset() {
    const std::string breadcrumb = "-----------------------CabModel.AddUseProcess";
    if (FMyAcousticProject != nullptr) {
        FMyAcousticProject->SetLastLogString(breadcrumb); // also the debug log
    } else {
        DebugLog(breadcrumb);
    }
    // The unique_ptr owns the preset until push_back has succeeded, so a failed allocation there
    // does not leak it. After release the model's list is responsible for it.
    auto preset = std::make_unique<TUserPreset>(FDSPSpace.get());
    FDSPPresets.push_back(preset.get());
    TUserPreset* result = preset.release();
    result->SetNumberID(static_cast<int32_t>(FDSPPresets.size()));
    result->SetNSourcePoints(FNSourcePoints);
    result->SetName("No Name " + std::to_string(result->NumberID()));
    result->SetInfo("");
    return result;
}

void TCabModel::DeleteUserPreset(TUserPreset*& UserPreset) {
    const auto it = std::find(FDSPPresets.begin(), FDSPPresets.end(), UserPreset);
    if (it == FDSPPresets.end()) {
        return; // not one of this model's presets: its owner frees it
    }
    // Taken off the list before it is freed, otherwise the destructor would delete it a second
    // time. The remaining presets keep their numbers.
    FDSPPresets.erase(it);
    delete UserPreset;
    UserPreset = nullptr;
}

std::vector<std::string> TCabModel::GetInternalPresetNames() const {
    std::vector<std::string> lines;
    lines.reserve(FDSPPresets.size());
    for (const TUserPreset* preset : FDSPPresets) {
        lines.push_back(std::to_string(preset->NumberID()) + " : " + preset->Name());
    }
    return lines;
}

// Entries whose indexes still fit are kept, surplus ones are cut and new ones start at zero. After
// a change of resolution a kept entry still holds its old measurement: slice 10 stands for 10
// degrees at one-degree resolution but for 50 degrees at five, so the data must be written again.
void TCabModel::GiveLengthToPolars() {
    // The map kernel of every cabinet of this model indexes the polar data.
    const TWorkersPause pause(FMyAcousticProject);
    const size_t points = checkedCount(FDSPSpace->NRealFreqPoints());
    FPolarData.resize(checkedCount(FNPolarSets));
    for (auto& set : FPolarData) {
        set.resize(checkedCount(FNPolarElevSlices));
        for (auto& slice : set) {
            slice.resize(checkedCount(FNPolarAzMeasures));
            for (rPolarData& direction : slice) {
                direction.MagnitudePerFreq.resize(points);
                direction.PhasePerFreq.resize(points);
            }
        }
    }
}

// Walks the model's source-point count, so each preset must hold at least that many. AddUserPreset
// passes the count on; an adopted preset has to bring it.
void TCabModel::GiveLengthToPresetsTransferF() {
    const size_t points = checkedCount(FDSPSpace->NRealFreqPoints());
    for (TUserPreset* preset : FDSPPresets) {
        for (int32_t i = 0; i < FNSourcePoints; ++i) {
            At(preset->EQTransferFunction(), i)->SetResponseLength(points);
        }
    }
}

float TCabModel::MaxDbuGlobal() const {
    float result = 0.0f;
    for (const auto& set : FPolarProperties) {
        result = std::max(result, set->MaxDbuSPL());
    }
    return result;
}

void TCabModel::CheckPolarLayout() const {
    const int32_t r = FPolarResolutionDegrees;
    if (r <= 0 || 180 % r != 0) {
        throw EPolarLayoutError(
            "Polar resolution of " + std::to_string(r) +
            " degrees does not divide 180 degrees: the model's directivity cannot be used");
    }
    if (FNPolarElevSlices * r != 180 || FNPolarAzMeasures * r != 360) {
        throw EPolarLayoutError("Polar data of " + std::to_string(FNPolarElevSlices) + " slices by " +
                                std::to_string(FNPolarAzMeasures) +
                                " measures does not cover the sphere at " + std::to_string(r) +
                                " degrees: the model's directivity cannot be used");
    }
}

// Clamps a preview coordinate to 0 .. extent; a value beyond the extent lands one metre inside.
static double clampToVenue(double value, double extent) {
    // With an extent of 20, a value of 25 becomes 19, exactly 20 stays 20, and -3 becomes 0.
    if (value > extent) {
        return extent - 1.0;
    }
    if (value < 0.0) {
        return 0.0;
    }
    return value;
}

void TCabModel::SetXm(double Value) {
    if (Value == FXm) {
        return;
    }
    FXm = clampToVenue(Value, FPhysicalSpace->VenueLength());
    FXp = FXm / FPhysicalSpace->PixelToMeters();
}

void TCabModel::SetYm(double Value) {
    if (Value == FYm) {
        return;
    }
    const double height = FPhysicalSpace->VenueHeightVer();
    FYm = clampToVenue(Value, height);
    const double pixel = FPhysicalSpace->PixelToMeters();
    // Counted down from the top edge: a height of 10 m, Ym of 2 m and 0.05 m per pixel give 200 -
    // 40 = 160.
    FYp = height / pixel - FYm / pixel;
}

void TCabModel::SetZm(double Value) {
    if (Value == FZm) {
        return;
    }
    FZm = clampToVenue(Value, FPhysicalSpace->VenueWidthHor());
    FZp = FZm / FPhysicalSpace->PixelToMeters();
}

void TCabModel::SetNSourcePoints(int32_t Value) {
    if (Value == 0 || Value == FNSourcePoints) {
        return;
    }
    const size_t count = checkedCount(Value);
    while (FSourcePoint.size() > count) {
        FSourcePoint.pop_back();
    }
    while (FSourcePoint.size() < count) {
        FSourcePoint.push_back(
            std::make_unique<TSourcePoint>(FDSPSpace.get(), FPhysicalSpace, FMyAcousticProject, nullptr));
    }
    FNSourcePoints = Value;
}

void TCabModel::SetNPolarSets(int32_t Value) {
    if (Value == 0 || Value == FNPolarSets) {
        return;
    }
    checkedCount(Value);
    FNPolarSets = Value;
    GiveLengthToPolars();
    givePropertiesToSets();
}

// Works at the tail, so existing sets keep their properties. Growing from one set to three adds
// sets numbered 1 and 2.
void TCabModel::givePropertiesToSets() {
    const size_t count = checkedCount(FNPolarSets);
    while (FPolarProperties.size() > count) {
        FPolarProperties.pop_back();
    }
    while (FPolarProperties.size() < count) {
        FPolarProperties.push_back(std::make_unique<TPolarProperties>(
            static_cast<int32_t>(FPolarProperties.size()), FDSPSpace->NRealFreqPoints()));
    }
}

void TCabModel::SetPolarResolutionDegrees(int32_t Value) {
    if (Value == 0 || Value == FPolarResolutionDegrees) {
        return;
    }
    checkResolution(Value);
    FPolarResolutionDegrees = Value;
    FNPolarElevSlices = 180 / Value;
    FNPolarAzMeasures = 360 / Value;
    GiveLengthToPolars();
}

void TCabModel::SetNPolarElevSlices(int32_t Value) {
    if (Value == 0 || Value == FNPolarElevSlices) {
        return;
    }
    checkedCount(Value);
    FNPolarElevSlices = Value;
    GiveLengthToPolars();
}

void TCabModel::SetNPolarAzMeasures(int32_t Value) {
    if (Value == 0 || Value == FNPolarAzMeasures) {
        return;
    }
    checkedCount(Value);
    FNPolarAzMeasures = Value;
    GiveLengthToPolars();
}

void TCabModel::SetPolarLayout(int32_t Sets, int32_t AzMeasures, int32_t ElevSlices,
                               int32_t ResolutionDegrees) {
    // All checks run before the first assignment, so an exception leaves the layout as it was.
    const bool newSets = Sets != 0 && Sets != FNPolarSets;
    if (newSets) {
        checkedCount(Sets);
    }
    if (AzMeasures != 0) {
        checkedCount(AzMeasures);
    }
    if (ElevSlices != 0) {
        checkedCount(ElevSlices);
    }
    const bool newResolution = ResolutionDegrees != 0 && ResolutionDegrees != FPolarResolutionDegrees;
    if (newResolution) {
        checkResolution(ResolutionDegrees);
    }
    if (newSets) {
        FNPolarSets = Sets;
    }
    if (AzMeasures != 0) {
        FNPolarAzMeasures = AzMeasures;
    }
    if (ElevSlices != 0) {
        FNPolarElevSlices = ElevSlices;
    }
    // Placed after the counts so that a changed resolution overrides them. An unchanged one lets
    // the given counts stand: at one degree, 36 slices with resolution 1 are stored, and
    // CheckPolarLayout would refuse them.
    if (newResolution) {
        FPolarResolutionDegrees = ResolutionDegrees;
        FNPolarElevSlices = 180 / ResolutionDegrees;
        FNPolarAzMeasures = 360 / ResolutionDegrees;
    }
    // Runs even if no value changed, because a model built with TLayoutToBeRead holds the default
    // counts while its arrays are still empty.
    GiveLengthToPolars();
    if (newSets) {
        givePropertiesToSets();
    }
}

void TCabModel::SetNOriginCenters(int32_t Value) {
    FOriginCenters.resize(checkedCount(Value));
    FNOriginCenters = Value;
}

TRigFrameModel::TRigFrameModel(TPhysicalSpace* PhysicalSpace, TAcousticProject* AcousticProjectOwner)
    : FPhysicalSpace(PhysicalSpace), FMyAcousticProject(AcousticProjectOwner) {}

// Defined where TPoint3D is a complete type, which destroying the vector of pick points requires.
TRigFrameModel::~TRigFrameModel() = default;

void TRigFrameModel::SetNPickPoints(int32_t Value) {
    if (Value == FNPickPoints) {
        return;
    }
    FPickPoints.resize(checkedCount(Value));
    FNPickPoints = Value;
}

void TRigFrameModel::SetPickPoint(size_t Index, const TPoint3D& Value) {
    FPickPoints.at(Index) = Value;
}

void TRigFrameModel::SetPickPoints(std::vector<TPoint3D> Value) {
    // The size is read before the move, which empties Value.
    FNPickPoints = static_cast<int32_t>(Value.size());
    FPickPoints = std::move(Value);
}

} // namespace vendrel
