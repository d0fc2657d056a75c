/*
 * Converts layers, overlays and user DSP processes between live objects and file records, and
 * plans and copies the pictures that zones refer to. Saving fills a fresh record from the object,
 * while loading sets the object through its own setters and then recalculates it. TTextureCopies
 * fixes all names in its constructor, so NameOf and Copy work from the same plan and the stored
 * names match the copied files.
 */
#include "files/scene_records.h"

#include "acoustics/dsp_process.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/overlay.h"
#include "acoustics/project.h"
#include "acoustics/response_grids.h"
#include "dsp/biquad.h"
#include "dsp/dsp_space.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// Gain limit of a user process's PEQ sections, dB (the process's own sections carry it).
constexpr double kProcessSectionMaxGain = 18.0;

bool isPictureZone(const TMappingZone& zone) {
    return zone.ImageTextureType() == TTextureType::qzaLoadedImage;
}

// The same file, also when named by two different paths; false when either cannot be resolved.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// weakly_canonical also accepts a path whose last parts do not exist yet, which a planned target
// often does not. If it fails, the comparison falls back to the path's text alone.
fs::path normalised(const fs::path& p) {
    std::error_code ec;
    const fs::path n = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : n;
}

// The number goes before the extension: "wall.png" with 2 gives "wall (2).png".
std::string numberedName(const std::string& name, int n) {
    const fs::path p(name);
    return p.stem().string() + " (" + std::to_string(n) + ")" + p.extension().string();
}

} // namespace

void LayerToRecord(rPRJLayer& Record, const TQzLayer& Layer) {
    Record = rPRJLayer{};
    Record.Name = Layer.Name();
    Record.NumID = Layer.NumID();
    Record.Color = Layer.Color;
    Record.IsLocked = Layer.IsLocked();
    Record.Visible = Layer.Visible();
    Record.Active = Layer.Active;
}

void OverlayToRecord(rPRJOverlay& Record, const TOverlay& Overlay) {
    Record = rPRJOverlay{};
    Record.IDnumber = Overlay.IDnumber();
    Record.Name = Overlay.Name();
    Record.Visible = Overlay.Visible();
    Record.IsSelected = false;
    Record.Color = Overlay.Color();
    const std::vector<double>& mag = Overlay.Mag();
    const std::vector<double>& phase = Overlay.Phase();
    Record.NPointsSaved = static_cast<int32_t>(mag.size());
    // The magnitude curve sets the length, and a shorter phase curve is filled up with zeros. At
    // raises ERangeError for a point beyond the record's arrays, which leaves Record partly
    // filled.
    for (size_t i = 0; i < mag.size(); ++i) {
        At(Record.MagData, static_cast<int64_t>(i)) = mag[i];
        At(Record.PhaseData, static_cast<int64_t>(i)) = i < phase.size() ? phase[i] : 0.0;
    }
}

void OverlayCurvesFromRecord(const rPRJOverlay& Record, TOverlay& Overlay) {
    // The stored count serves only to find a grid and is not used as a length. The length comes
    // from the chosen grid, capped at kOverlayPoints, so an odd count in a file cannot decide how
    // far the arrays are read.
    const std::optional<TFreqBands> saved = ResponseGridWithPoints(Record.NPointsSaved);
    const TFreqBands spacing = saved ? *saved : Overlay.GridSpacing();
    const auto n = std::min(static_cast<size_t>(ResponseGrid(spacing).NRealFreqPoints()), kOverlayPoints);
    std::vector<double> mag(Record.MagData.begin(), Record.MagData.begin() + static_cast<ptrdiff_t>(n));
    std::vector<double> phase(Record.PhaseData.begin(), Record.PhaseData.begin() + static_cast<ptrdiff_t>(n));
    Overlay.SetCurvesOnGrid(spacing, std::move(mag), std::move(phase));
}

// ---------------------------------------------------------------------------------------------------
// Zones and their pictures

fs::path TextureFolderOf(const fs::path& DocumentFileName) {
    // Only the last extension goes: "shows/hall.v2.ext" gives "shows/hall.v2".
    fs::path folder = DocumentFileName;
    folder.replace_extension();
    return folder;
}

TTextureCopies::TTextureCopies(const fs::path& TextureFolder, const std::vector<const TMappingZone*>& Zones)
    : FFolder(TextureFolder) {
    std::set<std::string> taken;
    std::vector<const TMappingZone*> outside;
    // Pictures already in the folder keep their names (the first one of a name wins).
    for (const TMappingZone* zone : Zones) {
        if (!isPictureZone(*zone)) {
            continue;
        }
        // Set before the name is checked, so a picture zone without a file name still makes Copy
        // create the folder.
        FNeedsFolder = true;
        const fs::path source(zone->ImageTexturePath());
        const std::string name = source.filename().string();
        if (name.empty()) {
            FNames[zone] = "";
            continue;
        }
        const fs::path target = FFolder / name;
        // The location is tested first, so only a picture lying in the folder takes its name in
        // this pass. A second zone with that same picture fails the insert and goes to the outside
        // list, where the search by source gives it the name already stored.
        if (normalised(source) == normalised(target) && taken.insert(name).second) {
            FNames[zone] = name;
            FSources[name] = source;
        } else {
            outside.push_back(zone);
        }
    }
    for (const TMappingZone* zone : outside) {
        const fs::path source(zone->ImageTexturePath());
        const std::string name = source.filename().string();
        // The same picture used by two zones is copied once, under one name.
        std::string chosen;
        for (const auto& [stored, from] : FSources) {
            if (normalised(from) == normalised(source)) {
                chosen = stored;
                break;
            }
        }
        // Skipped when the picture already has a name. Otherwise the plain name is tried first,
        // then numbered ones until one is free: with "wall.png" and "wall (2).png" taken, the
        // result is "wall (3).png".
        for (int n = 1; chosen.empty(); ++n) {
            const std::string candidate = n == 1 ? name : numberedName(name, n);
            if (taken.insert(candidate).second) {
                chosen = candidate;
                FSources[chosen] = source;
            }
        }
        FNames[zone] = chosen;
    }
}

std::string TTextureCopies::NameOf(const TMappingZone& Zone) const {
    // The plan is keyed by the zone's address, so the zone must be the same object the constructor
    // saw, not a copy. A zone outside the plan gets the file name of its own path.
    const auto it = FNames.find(&Zone);
    return it != FNames.end() ? it->second : fs::path(Zone.ImageTexturePath()).filename().string();
}

void TTextureCopies::Copy() const {
    if (!FNeedsFolder) {
        return;
    }
    std::error_code ec;
    // create_directory makes one level only, so the document's own folder must exist already. An
    // error stays in ec and the loop below still runs.
    if (!fs::is_directory(FFolder, ec)) {
        fs::create_directory(FFolder, ec);
    }
    for (const auto& [name, source] : FSources) {
        const fs::path target = FFolder / name;
        // A picture already in its place needs no copy, and a file cannot be copied onto itself.
        if (sameFile(source, target)) {
            continue;
        }
        // The overload with ec does not throw, so one picture that fails does not stop the ones
        // after it.
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    }
}

// ---------------------------------------------------------------------------------------------------
// User DSP processes

TDspCabinet DSPProcessToRecord(const TGenericDSPProcess& Process, const std::string& SoftwareName) {
    // HardType is not set here, because ProcessSection refuses to write a blob that names some
    // hardware. Each output list gets exactly one element to match NOutputs, and loading reads
    // that element with at(0).
    TDspCabinet blob;
    blob.Header.ModelName = SoftwareName;
    blob.Header.ProjectName = Process.Name();
    blob.Header.NUses = 0;
    blob.Header.NOutputs = 1;
    blob.Header.SampleRate = Process.DSPSpace()->SampleRate();
    blob.HasOutputGain = true;
    blob.OutputGain = {rGain{static_cast<int32_t>(Process.Gain()->Polarity), 0, Process.Gain()->dB()}};
    blob.HasOutputDelay = true;
    blob.OutputDelay = {Process.Delay()->Samples()};
    blob.HasOutputPeq = true;
    rPeqs bank;
    // The bank's own flag carries nothing for a user process: loading ignores it and takes the
    // active flag of each section.
    bank.Active = false;
    for (const auto& section : Process.PEQS()->Peqs) {
        bank.Peqs.push_back(
            rPeq{section->Active, section->FilterType, section->Frequency(), section->Gain(), section->Q()});
    }
    blob.OutputPeq = {std::move(bank)};
    return blob;
}

void LoadDSPProcessFromRecord(const TDspCabinet& Stored, TGenericDSPProcess& Process, bool Active) {
    Process.SetActive(Active);
    Process.SetName(Stored.Header.ProjectName);
    // Another rate can give the shared grid another number of points: everything sized from it
    // follows, this process's and every other holder's buffers alike.
    TAcousticProject* project = Process.MyAcousticProject();
    // The rate is settled before the delay and the sections are set, so that CalcFilter and the
    // responses at the end run with the stored rate in place.
    if (project != nullptr && Process.DSPSpace() == project->DSPSpaceForMicGraphs()) {
        project->SetMicGraphSampleRate(Stored.Header.SampleRate);
    } else if (Stored.Header.SampleRate != Process.DSPSpace()->SampleRate()) {
        // A process without a project, or on a space other than the shared one, changes that space
        // directly and then has to follow the grid itself. An equal rate needs neither step.
        Process.DSPSpace()->SetSampleRate(Stored.Header.SampleRate);
        Process.FollowGrid();
    }
    if (Stored.HasOutputGain) {
        const rGain& g = Stored.OutputGain.at(0);
        Process.Gain()->Polarity = static_cast<TGainPolarity>(g.Pol);
        Process.Gain()->SetdB(g.Gain);
    }
    if (Stored.HasOutputDelay) {
        Process.Delay()->SetSamples(Stored.OutputDelay.at(0));
    }
    if (Stored.HasOutputPeq) {
        const rPeqs& bank = Stored.OutputPeq.at(0);
        Process.PEQS()->SetNPeqs(static_cast<int32_t>(bank.Peqs.size()));
        // Both sizes bound the loop, so it stays within the process's sections even if SetNPeqs
        // leaves fewer than the blob holds.
        for (size_t i = 0; i < bank.Peqs.size() && i < Process.PEQS()->Peqs.size(); ++i) {
            const rPeq& stored = bank.Peqs[i];
            TSOS& section = *Process.PEQS()->Peqs[i];
            // A bank of another size is made anew with the sections' own gain limit; the process's
            // sections take up to 18 dB, as a new process's do, so a stored gain is never cut.
            section.MaxGain = kProcessSectionMaxGain;
            // The gain limit above has to be in place before SetGain. CalcFilter comes after all
            // the setters so that it sees the complete set of stored values.
            section.FilterType = stored.FilterType;
            section.Active = stored.Active;
            section.SetFrequency(stored.Freq);
            section.SetGain(stored.GdB);
            section.SetQ(stored.Q);
            section.CalcFilter();
        }
    }
    // The bank's response is brought up to date first, then that of the whole process.
    Process.CalculatePEQSResponse();
    Process.CalculateProcess();
}

} // namespace vendrel
