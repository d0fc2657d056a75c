/*
 * Turns the records read from cabinet, rigging frame and ornament files into the program's models,
 * and optionally into a 3D object and pictures. Each Open function reads a record, gives up with
 * false when the reader does, and passes the record to the matching Fill function; for cabinets a
 * consistency check stands in between. Filling is order-dependent: counts and the frequency grid
 * are set before the elements that are indexed by them. Meshes or pictures that do not decode are
 * reported in a message box and the loading goes on, whereas an inconsistent cabinet record raises
 * ELibraryFileError.
 */
#include "files/library_models.h"

#include <algorithm>
#include <memory>

#include "acoustics/cab_model.h"
#include "acoustics/ornament.h"
#include "acoustics/source_point.h"
#include "acoustics/user_preset.h"
#include "dsp/dsp_space.h"
#include "files/cabinet_file.h"
#include "files/ornament_file.h"
#include "files/rigging_file.h"
#include "platform/core/component_stream.h"
#include "platform/core/image_decoder.h"
#include "platform/core/material.h"
#include "platform/core/mesh.h"
#include "platform/core/message_box.h"

namespace vendrel {

namespace {

// Highest stored ordinals that are accepted. The file holds plain bytes, so they are compared with
// these before a cast to the enums is relied on.
constexpr uint8_t kLastSampleRate = static_cast<uint8_t>(TSampleRate::sr192k);
constexpr uint8_t kLastBands = static_cast<uint8_t>(TFreqBands::fbOneFortyEigthOctave);

// Being [[noreturn]], it lets the checks below read as a list of conditions, with the code after
// each one relying on it.
[[noreturn]] void refuse(const std::string& what) {
    throw ELibraryFileError(what);
}

// The number of points of the grid a cabinet file names.
int32_t gridPoints(const rWDXStaticDataFile& s) {
    // A temporary grid does the counting, so the check uses the same rule as the model's own
    // DSPSpace and touches no model. The two ordinals must already have been range-checked, since
    // they are cast here as they are.
    TDSPSpace grid;
    grid.SetSampleRate(static_cast<TSampleRate>(s.DSPSampleRate));
    grid.SetBandPerOctave(static_cast<TFreqBands>(s.BandPerOctave));
    return grid.NRealFreqPoints();
}

// Loads the meshes, reporting a stream that does not decode; the object is left without meshes then.
void loadMeshes(TModel3D& model, const std::vector<uint8_t>& bytes) {
    // Only a stream format error is caught; other exceptions pass through to the caller. As the
    // failure is not returned, the callers go on to set the materials and the remaining
    // properties.
    try {
        LoadModelMeshes(model, bytes);
    } catch (const EComponentStreamError&) {
        MessageBoxService().ShowMessage("Model 3D invalid format");
    }
}

// Decodes into a local image first, so a failure leaves the slot as it was. A null slot means that
// the caller does not want the picture, but it is still decoded and a bad one still reported.
void decodePicture(const std::vector<uint8_t>& bytes, std::optional<TBitmap>* slot) {
    TBitmap image;
    if (!DecodeImage(bytes, image)) {
        MessageBoxService().ShowMessage("Invalid Image format");
        return;
    }
    if (slot != nullptr) {
        *slot = std::move(image);
    }
}

void sizeModelObject(TModel3D& model, double width, double height, double depth) {
    model.SetWidth(static_cast<float>(width));
    model.SetHeight(static_cast<float>(height));
    model.SetDepth(static_cast<float>(depth));
}

// Returns exactly n entries, whatever the file held, so the result lines up with the assembly list
// it belongs to. With n = 3 and two names in the file, the third entry is empty; with use false
// all three are empty, and surplus names are dropped.
std::vector<std::string> filledOr(const std::vector<std::string>& from, size_t n, bool use) {
    std::vector<std::string> v(n);
    for (size_t i = 0; use && i < n && i < from.size(); ++i) {
        v[i] = from[i];
    }
    return v;
}

// Needs the model's frequency grid and polar layout to be set already, because the loop bounds and
// the number of points come from the model and not from the record. A record with fewer sets,
// slices or measures than the model raises std::out_of_range through at().
void copyPolarData(const rCabinetFile& r, TCabModel& m) {
    const size_t points = static_cast<size_t>(m.DSPSpace()->NRealFreqPoints());
    for (int32_t s = 0; s < m.NPolarSets(); ++s) {
        const rPolar& from = r.Polar.at(static_cast<size_t>(s));
        TPolarProperties& to = *m.PolarProperties().at(static_cast<size_t>(s));
        const TPolarProperties& p = *from.PolarProperties;
        to.SetLowFreqCutoff(p.LowFreqCutoff());
        to.SetHiFreqCutoff(p.HiFreqCutoff());
        // The name is cut to kShortNameLength bytes of the stored string.
        to.SetName(p.Name().substr(0, kShortNameLength));
        to.SetFileType(p.FileType());
        to.SetID(p.ID());
        to.SetMaxDbuSPL(p.MaxDbuSPL());
        to.SetPhaseCompensated(p.PhaseCompensated());
        to.SetDistanceToMic_meters(p.DistanceToMic_meters());
        for (int32_t e = 0; e < m.NPolarElevSlices(); ++e) {
            for (int32_t a = 0; a < m.NPolarAzMeasures(); ++a) {
                const rPolarData& d = from.PolarData.at(static_cast<size_t>(e)).at(static_cast<size_t>(a));
                rPolarData t;
                t.DegAzimuth = d.DegAzimuth;
                t.DegElevation = d.DegElevation;
                // Takes just the grid's number of values, so what the record's arrays hold beyond
                // it is left behind. The arrays must hold at least that many, as iterator
                // arithmetic is not bounds-checked like the at() calls above.
                t.MagnitudePerFreq.assign(d.MagnitudePerFreq.begin(), d.MagnitudePerFreq.begin() + points);
                t.PhasePerFreq.assign(d.PhasePerFreq.begin(), d.PhasePerFreq.begin() + points);
                m.SetPolarPoint(static_cast<size_t>(s), static_cast<size_t>(e), static_cast<size_t>(a),
                                std::move(t));
            }
        }
    }
}

// Replaces the model's presets by those of the record. The frequency grid must be set before,
// since each new preset is built on the model's DSPSpace and its curves are cut to that grid's
// length.
void copyPresets(const rCabinetFile& r, TCabModel& m) {
    // The list does not own its presets: the model frees the ones it held before.
    for (TUserPreset* old : std::vector<TUserPreset*>(m.DSPPresets())) {
        // The loop runs over a copy of the pointer list, so a deletion that changes the model's
        // own list cannot disturb the iteration.
        m.DeleteUserPreset(old);
    }
    const size_t points = static_cast<size_t>(m.DSPSpace()->NRealFreqPoints());
    for (size_t i = 0; i < r.IntDSP.size(); ++i) {
        const rPresetTranferF& p = r.IntDSP[i];
        auto preset = std::make_unique<TUserPreset>(m.DSPSpace());
        preset->SetName(p.Name);
        preset->SetInfo(p.Info);
        preset->SetNSourcePoints(p.NSources);
        // Numbered from 1 in file order, the way the default preset is counted: the entry at index
        // 0 gets number 1.
        preset->SetNumberID(static_cast<int32_t>(i) + 1);
        preset->SetTypeIndex(p.TypeIndex);
        // The number of sources was set above, so the preset's transfer functions can be indexed
        // here. The record must hold one for each of them, or at() raises.
        for (int32_t j = 0; j < preset->NSourcePoints(); ++j) {
            const rTransferFunction& f = p.EQTransferFunction.at(static_cast<size_t>(j));
            TTransferFunctionProcess& t = *preset->EQTransferFunction().at(static_cast<size_t>(j));
            t.SetLinReferenceSpl(f.LinReferenceSpl);
            t.SetMaxSpl(f.MaxSpl);
            t.SetOffsetSpl(f.OffsetSpl);
            t.SetDelaySamples(f.DelaySamples);
            t.SetIsLoaded(f.IsLoaded);
            t.SetFileName(f.FileName);
            t.SetIsDelayIncludedinPhase(f.IsDelayIncludedinPhase);
            t.SetResponse(
                std::vector<double>(f.MagnitudePerFreq.begin(), f.MagnitudePerFreq.begin() + points),
                std::vector<double>(f.PhasePerFreq.begin(), f.PhasePerFreq.begin() + points));
        }
        // Ownership passes to the model only when the preset is complete; until then the
        // unique_ptr frees it if a step throws.
        m.AdoptUserPreset(std::move(preset));
    }
}

// Copies the rules for joining cabinets. Lists that run parallel to the assemblies or adapters are
// brought to the same length as those first, with defaults for the entries that the record lacks,
// so one index can serve both.
void copyArrayRules(const rCabinetFile& r, TCabModel& m) {
    const rWDXStaticDataFile& s = r.GlobalStaticData;
    m.SetNTopAssemblies(static_cast<int32_t>(r.CabAllowedTopAssemblies.size()));
    m.SetNBotAssemblies(static_cast<int32_t>(r.CabAllowedBotAssemblies.size()));
    const size_t top = r.CabAllowedTopAssemblies.size(), bot = r.CabAllowedBotAssemblies.size();
    m.SetAllowedTopAssemblies(r.CabAllowedTopAssemblies);
    m.SetAllowedBotAssemblies(r.CabAllowedBotAssemblies);
    // This stored size tells whether the record has the variant block. It governs the variant
    // names here and the minimum cabinet counts further down.
    const bool variants = r.TotalSizeCabAllowedVariant >= 1;
    m.SetAllowedTopVariant(filledOr(r.CabAllowedTopVariant, top, variants));
    m.SetAllowedBotVariant(filledOr(r.CabAllowedBotVariant, bot, variants));
    m.SetNTopAdapters(s.NTopAdapters);
    m.SetNBotAdapters(s.NBotAdapters);
    m.SetTopAdapters(r.TopAdapters);
    m.SetBotAdapters(r.BotAdapters);
    // Adapters without a stored minimum keep 0. The loops stop at the shorter list, so a surplus
    // of stored values is ignored.
    std::vector<uint8_t> minCabsTop(r.TopAdapters.size(), 0);
    std::vector<uint8_t> minCabsBot(r.BotAdapters.size(), 0);
    if (variants) {
        for (size_t i = 0; i < r.TopAdapters.size() && i < r.MinCabsToUseTopAdapters.size(); ++i) {
            minCabsTop[i] = r.MinCabsToUseTopAdapters[i];
        }
        for (size_t i = 0; i < r.BotAdapters.size() && i < r.MinCabsToUseBotAdapters.size(); ++i) {
            minCabsBot[i] = r.MinCabsToUseBotAdapters[i];
        }
    }
    m.SetMinCabsToUseTopAdapters(std::move(minCabsTop));
    m.SetMinCabsToUseBotAdapters(std::move(minCabsBot));
    const bool parents = r.TotalSizeCabAllowedIfParentIsLessThan >= 1;
    // Starts from 99 for every assembly and overwrites what the record supplies. With three top
    // assemblies and stored values 4 and 6, the result is 4, 6, 99; without the block it is 99
    // three times.
    std::vector<int32_t> parentTop(top, 99);
    std::vector<int32_t> parentBot(bot, 99);
    for (size_t i = 0; parents && i < top && i < r.AllowedTopIfParentIsLessThan.size(); ++i) {
        parentTop[i] = r.AllowedTopIfParentIsLessThan[i];
    }
    for (size_t i = 0; parents && i < bot && i < r.AllowedBotIfParentIsLessThan.size(); ++i) {
        parentBot[i] = r.AllowedBotIfParentIsLessThan[i];
    }
    m.SetAllowedTopIfParentIsLessThan(std::move(parentTop));
    m.SetAllowedBotIfParentIsLessThan(std::move(parentBot));
    m.SetAllowedAnglesFirstCabFlown(r.CabAllowedAnglesOnFirstFlown);
    m.SetAllowedAnglesFlown(r.CabAllowedAnglesFlown);
    m.SetAllowedAnglesFirstCabStack(r.CabAllowedAnglesOnFirstStack);
    m.SetAllowedAnglesStack(r.CabAllowedAnglesStack);
    m.SetAllowedAnglesFirstCabHCluster(r.CabAllowedAnglesOnFirstHCluster);
    m.SetAllowedAnglesHCluster(r.CabAllowedAnglesHCluster);
    m.SetAllowedAnglesBotFlange(r.CabAllowedAnglesBotFlange);
}

} // namespace

// Checks what the filling relies on: array sizes, indexes and enum ordinals that the record states
// about itself. It only reads the record and raises at the first condition that fails, so later
// checks may build on earlier ones, as the grid comparison does on the ordinal ranges.
void CheckCabinetRecordLoadable(const rCabinetFile& r) {
    const rWDXStaticDataFile& s = r.GlobalStaticData;
    // fbAlluserPoints is refused separately because it can lie within the accepted range of
    // ordinals, yet is not taken as a grid for a cabinet.
    if (s.DSPSampleRate > kLastSampleRate || s.BandPerOctave > kLastBands ||
        s.BandPerOctave == static_cast<uint8_t>(TFreqBands::fbAlluserPoints)) {
        refuse("Unknown frequency grid of the cabinet model");
    }
    // The curves are later copied by the number of points that the grid computes, so the count
    // stated in the file has to be the same.
    if (s.NFreqPoints != gridPoints(s)) {
        refuse("The cabinet model's " + std::to_string(s.NFreqPoints) +
               " frequency points do not fit its grid of " + std::to_string(gridPoints(s)));
    }
    const int32_t res = s.PolarResolutionDegrees;
    // The test for zero or less comes first and keeps the remainders from dividing by zero. A
    // resolution of 5 passes; 8 is refused because 180 leaves a remainder of 4.
    if (res <= 0 || 180 % res != 0 || 360 % res != 0) {
        refuse("Polar resolution of " + std::to_string(res) + " degrees does not divide 180 and 360 degrees");
    }
    // At 10 degrees this demands 18 slices and 36 measures, the extent that the polar copy walks
    // through.
    if (s.NPolarSlices != 180 / res || s.NPolarMeasures != 360 / res) {
        refuse("Polar data of the cabinet model does not cover the sphere at its resolution");
    }
    if (s.NSources < 1 || s.NPolarSets < 1) {
        refuse("Cabinet model without sources or polar data");
    }
    for (const rSourcePoint& p : r.SourcePoint) {
        // Polar sets are counted from 0, so with two sets a source may name 0 or 1.
        if (p.PolarID < 0 || p.PolarID >= s.NPolarSets) {
            refuse("A source of the cabinet model names no polar set");
        }
    }
    for (const rPresetTranferF& p : r.IntDSP) {
        // The match is exact: a preset with more functions than the model has sources is refused
        // as well.
        if (p.NSources != s.NSources) {
            refuse("Preset \"" + p.Name + "\" does not hold one transfer function per source");
        }
    }
    // Each decimal digit of a rotatable horn's source number names one of the model's source points.
    if (s.AllowHornRotation) {
        const std::string digits = std::to_string(s.SourceOfHornRotation);
        // The sign is tested first, because '-' minus '0' is -3 and would pass the digit test.
        // With two sources, 10 is accepted as it names sources 1 and 0, while 12 is refused for
        // its digit 2.
        if (s.SourceOfHornRotation < 0 ||
            std::any_of(digits.begin(), digits.end(), [&](char d) { return d - '0' >= s.NSources; })) {
            refuse("The cabinet model's horn rotation source " + digits + " is not one of its " +
                   std::to_string(s.NSources) + " sources");
        }
    }
    // A placed cabinet may turn about the default origin point.
    if (s.NOriginPoints > 0 && s.DefaultOriginPoint >= s.NOriginPoints) {
        // Origin points are counted from 0, so with three of them 2 is the highest default. A
        // model without origin points skips this check.
        refuse("The cabinet model's default origin point " + std::to_string(s.DefaultOriginPoint) +
               " is not one of its " + std::to_string(s.NOriginPoints) + " origin points");
    }
    // A placed cabinet starts on the default preset, counted from 1.
    if (!r.IntDSP.empty() &&
        (s.DefaultPreset < 1 || static_cast<size_t>(s.DefaultPreset) > r.IntDSP.size())) {
        // With four presets the values 1 to 4 are accepted. A record without presets skips this
        // check, whatever default it states.
        refuse("The cabinet model's default preset " + std::to_string(s.DefaultPreset) +
               " is not one of its " + std::to_string(r.IntDSP.size()) + " presets");
    }
}

// Expects a record that has passed CheckCabinetRecordLoadable, since enum bytes are cast and
// arrays indexed on that basis. It changes the model step by step and undoes nothing, so an
// exception midway leaves it partly filled. TheModel3D may be null, and so may each picture slot.
void FillCabModelFromRecord(const rCabinetFile& r, TCabModel& m, TModel3D* TheModel3D,
                            TMaterialSource* HighLightMaterial, const TCabModelPictures& Pictures) {
    const rWDXHeaderFile& h = r.Header;
    const rWDXStaticDataFile& s = r.GlobalStaticData;
    m.SetManufacturer(h.BrandName);
    m.SetSerieName(h.SerieName);
    m.SetModelName(h.ModelName);
    m.SetVariantName(h.VariantName);
    m.SetModelUpdateVersion(h.ModelUpdateVersion);
    m.SetFileName(h.PresetName);
    m.SetCreatedBy(h.CreatedBy);
    m.SetComments(h.Comments);
    m.SetLinkToDataSheet(s.LinkToDataSheet);
    m.SetLinkToManual(s.LinkToManual);
    m.SetCabinetType(static_cast<TCabinetType>(s.CabType));
    m.SetWeight(s.CabWeight);
    m.SetDefaultPlacement(static_cast<TCabPlacement>(s.DefaultPlacement));
    m.SetDirectionOfRotation(static_cast<TDirRotation>(s.DirectionOfRotation));
    m.SetUseMeasSetReference(s.UseMeasSetReference);
    m.SetRefSetSPL(s.RefSetSPL);
    m.SetRefSetLatency(s.RefSetLatency);
    m.SetADDASampleLatency(s.ADDASampleLatency);
    m.SetBeamProcessType(static_cast<TBeamProcessType>(s.BeamProcessType));
    m.SetFIRTapsPerSource(s.FIRTapsPerSource);
    m.SetXm(s.CabCenterX);
    m.SetYm(s.CabCenterY);
    m.SetZm(s.CabCenterZ);
    m.SetGravityCenterXm(s.CabGravityX);
    m.SetGravityCenterYm(s.CabGravityY);
    m.SetGravityCenterZm(s.CabGravityZ);
    m.SetAcousticCenterXm(s.CabAcousticPosX);
    m.SetAcousticCenterYm(s.CabAcousticPosY);
    m.SetAcousticCenterZm(s.CabAcousticPosZ);
    m.SetAcousticRotationRadX(s.CabAcousticRotRadX);
    m.SetAcousticRotationRadY(s.CabAcousticRotRadY);
    m.SetAcousticRotationRadZ(s.CabAcousticRotRadZ);
    m.SetWidth(s.CabWidth);
    m.SetHeight(s.CabHeight);
    m.SetDepth(s.CabDepth);
    m.SetHasModelPicture(r.HasModelImage);
    m.SetHasManufacturerLogo(r.HasManufacturerLogo);
    m.SetHasSerieLogo(r.HasSerieLogo);
    // The counts come before the loops further down, which run over the model's origin centers and
    // source points by these numbers.
    m.SetNOriginCenters(s.NOriginPoints);
    m.SetNSourcePoints(s.NSources);
    // The frequency grid first, so that the polar arrays are sized to it.
    m.DSPSpace()->SetSampleRate(static_cast<TSampleRate>(s.DSPSampleRate));
    m.DSPSpace()->SetBandPerOctave(static_cast<TFreqBands>(s.BandPerOctave));
    // Fixes the numbers of sets, measures and slices that copyPolarData later takes as its loop
    // bounds, so it has to come before that call.
    m.SetPolarLayout(s.NPolarSets, s.NPolarMeasures, s.NPolarSlices, s.PolarResolutionDegrees);
    m.SetNImportElevPolarSlices(s.NPolarSourceSlices);
    m.SetPolarSourceType(static_cast<TMeasureSystemBrand>(s.PolarSourceType));
    m.SetPolarSourceSymetry(static_cast<TQzPolarSymetry>(s.PolarSourceSymetry));
    m.SetIsWrappedPhase(s.IsWrappedPhase);
    m.SetUseRealPhase(s.UseRealPhase);
    m.SetIsPasive(s.IsPasive);
    m.SetCanChangeDirectionFlown(s.CanChangeDirectionFlown);
    m.SetCanChangeDirectionStack(s.CanChangeDirectionStack);
    m.SetAllowHorizCluster(s.AllowHorizCluster);
    m.SetAllowVertCluster(s.AllowVertCluster);
    m.SetDefaultOriginPoint(s.DefaultOriginPoint);
    // Stops at the shorter of the two lists. The model's own entry is copied, changed and put
    // back, so any member not assigned here keeps the model's value.
    for (int32_t i = 0; i < m.NOriginCenters() && static_cast<size_t>(i) < r.OriginCenter.size(); ++i) {
        rOriginCenterPoint o = m.OriginCenters().at(static_cast<size_t>(i));
        const rOriginCenterPoint& from = r.OriginCenter[static_cast<size_t>(i)];
        o.X = from.X;
        o.Y = from.Y;
        o.Z = from.Z;
        o.Name = from.Name.substr(0, kShortNameLength);
        m.SetOriginCenter(static_cast<size_t>(i), std::move(o));
    }
    // Unlike the origin centers, each source point of the model must have its entry in the record;
    // a missing one raises through at().
    for (int32_t i = 0; i < m.NSourcePoints(); ++i) {
        TSourcePoint& p = *m.SourcePoint().at(static_cast<size_t>(i));
        const rSourcePoint& from = r.SourcePoint.at(static_cast<size_t>(i));
        p.SetSpeakerInchesSize(from.SpeakerInchSize);
        p.SetRotationRadRel(from.RotationRadRelX, from.RotationRadRelY, from.RotationRadRelZ);
        p.SetXmRel(from.SourceCenterX);
        p.SetYmRel(from.SourceCenterY);
        p.SetZmRel(from.SourceCenterZ);
        p.SetPolarID(from.PolarID);
    }
    m.SetAllowHornRotation(s.AllowHornRotation);
    m.SetSourceOfHornRotation(s.SourceOfHornRotation);
    m.SetDefaultCoverageText(s.DefaultCoverageText);
    m.SetCoverageH(s.CoverageH);
    m.SetSecondCoverageText(s.SecondCoverageText);
    m.SetCoverageV(s.CoverageV);
    m.SetAllowsBeamSteering(s.AllowsBeamSteering);
    // Comes after the grid and the polar layout, both of which it reads back from the model.
    copyPolarData(r, m);
    m.SetDefaultPreset(s.DefaultPreset);
    copyPresets(r, m);
    // Set once more after the presets were deleted and rebuilt, so that the record's default is
    // the last value given, now with the new list in place.
    m.SetDefaultPreset(s.DefaultPreset);
    m.SetIsNormalizedPresetReference(s.IsNormalizedPresetReference);
    m.SetIsEmbebedPresetInMeasures(s.IsEmbebedPresetInMeasures);
    m.SetIsMultiPreset(s.IsMultiPreset);
    // The frame counts come from the name lists themselves, so count and list cannot disagree.
    m.SetNTopRigFrames(static_cast<int32_t>(r.TopRigFrameName.size()));
    m.SetNBotRigFrames(static_cast<int32_t>(r.BotRigFrameName.size()));
    m.SetTopRigFrame(r.TopRigFrameName);
    m.SetBotRigFrame(r.BotRigFrameName);
    m.SetAllowFly(s.AllowFly);
    m.SetAllowStack(s.AllowStack);
    using Setter = void (TCabModel::*)(double);
    // The order of the setters is the file's order of the 18 values: x, y and z of the front top,
    // front bottom, back top and back bottom points, then of the top and bottom flange. Value 4 is
    // thus the y of the front bottom point and value 12 the x of the top flange. Moving an entry
    // would assign coordinates to the wrong point.
    const std::array<Setter, 18> points = {
        &TCabModel::SetFrontTopRotPointXm, &TCabModel::SetFrontTopRotPointYm,
        &TCabModel::SetFrontTopRotPointZm, &TCabModel::SetFrontBotRotPointXm,
        &TCabModel::SetFrontBotRotPointYm, &TCabModel::SetFrontBotRotPointZm,
        &TCabModel::SetBackTopRotPointXm,  &TCabModel::SetBackTopRotPointYm,
        &TCabModel::SetBackTopRotPointZm,  &TCabModel::SetBackBotRotPointXm,
        &TCabModel::SetBackBotRotPointYm,  &TCabModel::SetBackBotRotPointZm,
        &TCabModel::SetTopFlangePointXm,   &TCabModel::SetTopFlangePointYm,
        &TCabModel::SetTopFlangePointZm,   &TCabModel::SetBotFlangePointXm,
        &TCabModel::SetBotFlangePointYm,   &TCabModel::SetBotFlangePointZm};
    for (size_t i = 0; i < points.size(); ++i) {
        (m.*points[i])(s.RotAndFlangePoints[i]);
    }
    m.SetJoinType(static_cast<TJoinType>(s.JoinType));
    m.SetHasBotFlange(s.HasBotFlange);
    m.SetHasTopFlange(s.HasTopFlange);
    m.SetNAnglesFlown(s.NAnglesFlown);
    m.SetNAnglesOnFirstCabFlown(s.NAnglesOnFirstCabFlown);
    m.SetNAnglesStack(s.NAnglesStack);
    m.SetNAnglesOnFirstCabStack(s.NAnglesOnFirstCabStack);
    m.SetNAnglesHCluster(s.NAnglesHCluster);
    m.SetNAnglesOnFirstCabHCluster(s.NAnglesOnFirstCabHCluster);
    m.SetNAnglesBotFlange(s.NAnglesBotFlange);
    m.SetMaxSupCabsFlown(s.MaxSupCabsFlown);
    m.SetMaxSupCabsStacked(s.MaxSupCabsStacked);
    m.SetMaxSupCabsHCluster(s.MaxSupCabsHCluster);
    copyArrayRules(r, m);
    // Run last, when the grid, the layout and the polar points are in place.
    m.CheckPolarLayout();

    if (TheModel3D != nullptr) {
        // The old meshes go before anything is loaded, so a stream that does not decode cannot
        // leave the previous model's shape on show.
        TheModel3D->ClearMeshes();
        sizeModelObject(*TheModel3D, m.Width(), m.Height(), m.Depth());
        TheModel3D->SetWrapMode(TMeshWrapMode::wmStretch);
        loadMeshes(*TheModel3D, r.Model3D);
        // Handed over after the loading, when the new meshes are there to receive it. The pointer
        // is passed on even when it is null.
        TheModel3D->SetAllMaterials(HighLightMaterial);
    }
    // A picture the record lacks leaves its slot untouched, so a caller that reuses slots has to
    // empty them itself.
    if (r.HasModelImage) {
        decodePicture(r.ModelImage, Pictures.Image);
    }
    if (r.HasManufacturerLogo) {
        decodePicture(r.ManufacturerLogo, Pictures.ManufacturerLogo);
    }
    if (r.HasSerieLogo) {
        decodePicture(r.SerieLogo, Pictures.SerieLogo);
    }
}

// Returns false when the record reader declines the file, and lets exceptions from reading or
// checking through. In both cases the model has not been changed yet.
bool OpenCabinetFile(const std::filesystem::path& FileName, TCabModel& CabModel, TModel3D* TheModel3D,
                     TMaterialSource* HighLightMaterial, const TCabModelPictures& Pictures,
                     const std::string& SoftwareName) {
    rCabinetFile record;
    if (!ReadCabinetFileRecord(FileName, record, SoftwareName)) {
        return false;
    }
    // Has to stay ahead of the filling: a refused record then leaves CabModel, the 3D object and
    // the pictures as they were.
    CheckCabinetRecordLoadable(record);
    FillCabModelFromRecord(record, CabModel, TheModel3D, HighLightMaterial, Pictures);
    return true;
}

// Follows the cabinet's pattern for a rigging frame, without a consistency check of its own.
// Without TheModel3D neither the meshes nor the material's color are touched.
void FillFrameModelFromRecord(const rFrameFile& r, TRigFrameModel& m, TModel3D* TheModel3D,
                              TLightMaterialSource* HighLightMaterial, TAlphaColor LayerColor) {
    const rFrameStaticDataFile& s = r.GlobalStaticData;
    m.SetManufacturer(r.Header.BrandName);
    m.SetSerieName(r.Header.SerieName);
    m.SetModelName(r.Header.ModelName);
    m.SetVariantName(r.Header.VariantName);
    m.SetFileName(r.Header.PresetName);
    m.SetRiggingType(static_cast<TRiggingType>(s.RiggingType));
    m.SetIsForTopHatUp(s.IsForTopHatUp);
    m.SetIsForTopHatDown(s.IsForTopHatDown);
    m.SetWeight(s.Weight);
    m.SetMaxSupportWeight(s.MaxSupportWeight);
    m.SetGravityCenterXm(s.GravityCenterX);
    m.SetGravityCenterYm(s.GravityCenterY);
    m.SetGravityCenterZm(s.GravityCenterZ);
    m.SetWidth(s.Width);
    m.SetHeight(s.Height);
    m.SetDepth(s.Depth);
    // Sized from the record's list before the points are stored by index at the end of this
    // method.
    m.SetNPickPoints(static_cast<int32_t>(r.PickPoints.size()));
    m.SetPickPointType(static_cast<TPickPointType>(s.PickPointType));
    if (TheModel3D != nullptr) {
        TheModel3D->ClearMeshes();
        sizeModelObject(*TheModel3D, m.Width(), m.Height(), m.Depth());
        TheModel3D->SetWrapMode(TMeshWrapMode::wmStretch);
        loadMeshes(*TheModel3D, r.Model3D);
        if (HighLightMaterial != nullptr) {
            // Recolors the caller's material object itself, so whatever else uses that object
            // changes with it.
            HighLightMaterial->SetDiffuse(LayerColor);
        }
        TheModel3D->SetAllMaterials(HighLightMaterial);
    }
    using Setter = void (TRigFrameModel::*)(double);
    // Ordered like the 12 stored values, x, y and z for each of the front top, front bottom, back
    // top and back bottom anchors: value 7 is the y of the back top one.
    const std::array<Setter, 12> anchors = {
        &TRigFrameModel::SetFrontTopAnchorPointXm, &TRigFrameModel::SetFrontTopAnchorPointYm,
        &TRigFrameModel::SetFrontTopAnchorPointZm, &TRigFrameModel::SetFrontBotAnchorPointXm,
        &TRigFrameModel::SetFrontBotAnchorPointYm, &TRigFrameModel::SetFrontBotAnchorPointZm,
        &TRigFrameModel::SetBackTopAnchorPointXm,  &TRigFrameModel::SetBackTopAnchorPointYm,
        &TRigFrameModel::SetBackTopAnchorPointZm,  &TRigFrameModel::SetBackBotAnchorPointXm,
        &TRigFrameModel::SetBackBotAnchorPointYm,  &TRigFrameModel::SetBackBotAnchorPointZm};
    for (size_t i = 0; i < anchors.size(); ++i) {
        (m.*anchors[i])(s.AnchorPoints[i]);
    }
    for (size_t i = 0; i < r.PickPoints.size(); ++i) {
        const auto& p = r.PickPoints[i];
        // The stored coordinates are doubles and are narrowed to the floats of TPoint3D.
        m.SetPickPoint(
            i, TPoint3D(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])));
    }
}

// False means that the reader declined the file, and the frame model is unchanged then.
bool OpenFrameFile(const std::filesystem::path& FileName, TRigFrameModel& FrameModel, TModel3D* TheModel3D,
                   TLightMaterialSource* HighLightMaterial, TAlphaColor LayerColor,
                   const std::string& SoftwareName) {
    rFrameFile record;
    if (!ReadFrameFileRecord(FileName, record, SoftwareName)) {
        return false;
    }
    FillFrameModelFromRecord(record, FrameModel, TheModel3D, HighLightMaterial, LayerColor);
    return true;
}

// Fills an ornament model; the header's series name serves as its group name. The texture goes
// onto the material before that material is given to the meshes.
void FillOrnaModelFromRecord(const rOrnamentFile& r, TOrnaModel& m, TModel3D* TheModel3D,
                             TLightMaterialSource* Material) {
    const rOrnamentStaticDataFile& s = r.GlobalStaticData;
    m.SetManufacturer(r.Header.BrandName);
    m.SetGroupName(r.Header.SerieName);
    m.SetModelName(r.Header.ModelName);
    m.SetVariantName(r.Header.VariantName);
    m.SetFileName(r.Header.PresetName);
    m.SetWeight(s.Weight);
    m.SetGravityCenterXm(s.GravityCenterX);
    m.SetGravityCenterYm(s.GravityCenterY);
    m.SetGravityCenterZm(s.GravityCenterZ);
    m.SetWidth(s.Width);
    m.SetHeight(s.Height);
    m.SetDepth(s.Depth);
    std::optional<TBitmap> texture;
    if (r.HasTexture) {
        // Decoded before the 3D object is looked at, so a bad texture is reported even when there
        // is no object or material to use it.
        decodePicture(r.TextureImage, &texture);
    }
    if (TheModel3D != nullptr) {
        sizeModelObject(*TheModel3D, m.Width(), m.Height(), m.Depth());
        TheModel3D->ClearMeshes();
        loadMeshes(*TheModel3D, r.Model3D);
    }
    // Without a decoded texture the material keeps the one it had, which matters when one material
    // serves several ornaments in turn.
    if (texture && Material != nullptr) {
        Material->SetTexture(*texture);
    }
    if (TheModel3D != nullptr) {
        TheModel3D->SetAllMaterials(Material);
        TheModel3D->SetWrapMode(TMeshWrapMode::wmStretch);
    }
    m.SetOriginCenter(TPoint3D(static_cast<float>(s.OriginX), static_cast<float>(s.OriginY),
                               static_cast<float>(s.OriginZ)));
    m.SetIsSizeable(s.IsSizeable);
}

// Reads first and fills afterwards, so a file the reader declines returns false with the ornament
// model unchanged.
bool OpenOrnamentFile(const std::filesystem::path& FileName, TOrnaModel& OrnamentModel, TModel3D* TheModel3D,
                      TLightMaterialSource* Material, const std::string& SoftwareName) {
    rOrnamentFile record;
    if (!ReadOrnamentFileRecord(FileName, record, SoftwareName)) {
        return false;
    }
    FillOrnaModelFromRecord(record, OrnamentModel, TheModel3D, Material);
    return true;
}

} // namespace vendrel
