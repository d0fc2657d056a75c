#pragma once
// The records of what every document shares besides its placed objects (whose records each object
// kind writes and reads beside its own code, editor/kinds/*_records.cpp): layers, response overlays,
// user DSP processes, and the copies of zone pictures beside a document.
//
// The converters read the live objects and change nothing in the scene; every field a converter does
// not name stays zero. Names longer than a field are cut by the record writers.

#include "files/dsp_cabinet.h"
#include "files/record_elements.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vendrel {

class TQzLayer;
class TMappingZone;
class TGenericDSPProcess;
class TOverlay;

void LayerToRecord(rPRJLayer& Record, const TQzLayer& Layer);
// A response overlay on its own grid (its point count names that grid); a curve of more than 1001
// points does not fit the record (ERangeError).
void OverlayToRecord(rPRJOverlay& Record, const TOverlay& Overlay);
// A stored overlay's curves into Overlay: on the response grid whose point count the record names, or,
// when no grid has that count, as values of the overlay's own grid (its first points).
void OverlayCurvesFromRecord(const rPRJOverlay& Record, TOverlay& Overlay);

// The user pictures of a document's zones, copied into the document's texture folder (the document's
// path without its extension) under names that no two pictures share.
//
// A picture keeps its own file name unless another picture of the same document already took it, in
// which case it gets " (2)", " (3)" ... before its extension; pictures that already lie in the texture
// folder keep their names first, so that copying another picture can never overwrite one of them
// before it is read. Saving a document again therefore stores the same names.
class TTextureCopies {
public:
    // Plans the names of the zones' pictures (zones of other texture kinds take no name).
    TTextureCopies(const std::filesystem::path& TextureFolder, const std::vector<const TMappingZone*>& Zones);

    const std::filesystem::path& Folder() const { return FFolder; }
    // The stored file name of a zone's picture; empty for a zone without a picture file.
    std::string NameOf(const TMappingZone& Zone) const;
    // Creates the folder (one level) and copies every planned picture, replacing files of those names.
    // Failures (a missing source, a source that is its own target, a folder that cannot be written)
    // are ignored: the document is written without them.
    void Copy() const;

private:
    std::filesystem::path FFolder;
    bool FNeedsFolder = false;
    std::map<const TMappingZone*, std::string> FNames;
    std::map<std::string, std::filesystem::path> FSources; // stored name -> source file
};

// The texture folder of a document: its path without the extension.
std::filesystem::path TextureFolderOf(const std::filesystem::path& DocumentFileName);

// A user DSP process as a processor blob of one output with gain, delay and PEQ bank.
TDspCabinet DSPProcessToRecord(const TGenericDSPProcess& Process, const std::string& SoftwareName);

// Fills a process just added to the project from its stored blob: active flag, name, the sample rate
// of the processes' shared grid, gain with polarity, delay and PEQ sections, then the bank's and the
// process's responses. Only the blob's first output is read. The blob must have passed
// CheckProcessRecord.
void LoadDSPProcessFromRecord(const TDspCabinet& Stored, TGenericDSPProcess& Process, bool Active);

} // namespace vendrel
