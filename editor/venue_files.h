#pragma once
// Venues carried between projects in venue files (".venue"): "Export Venue" writes the project's zones,
// ornaments and the layers that hold them, with copies of the zones' pictures in the folder named after
// the file; "Import Venue" adds a file's layers, zones and ornaments to the project, merging its layers
// into same-named ones when the user asks.
//
// An import reads and checks the whole file before it touches the project: a damaged file, a layer
// numbered beyond the layer map, an object naming a layer the file does not have, or another program's
// venue whose exporter did not allow it is refused with the reason. The import is one edit of what the
// workers read, with one recalculation at its end. Neither direction changes the project's file name,
// folder or recent files; the export changes nothing of the project.

#include "editor/ui_values.h"
#include "files/project_check.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vendrel {

class TDocuments;
class TQzLayer;
class TTextureCopies;
struct rVenueFile;

class TVenueFiles {
public:
    // Not owned; outlives this.
    explicit TVenueFiles(TDocuments& Documents);

    TUIAction VenueImportAction{"Import Venue"};
    TUIAction VenueExportAction{"Export Venue"};

    // ---- Export ----
    // The save dialog, the extension rule (with its own overwrite question when it changes the name),
    // then the file. True when written; a failure is reported and leaves an earlier file as it was.
    bool VenueExportActionExecute();
    // ".venue" appended, or replacing another extension (compared exactly).
    static std::string WithVenueExtension(const std::string& Chosen);
    // The whole record of the project's venue for the file FileName: the header, the static block, the
    // layers that hold the objects of the kinds that travel in venues, and those objects' records;
    // Copies receives the zone pictures to copy beside the file. Raises ERangeError when the objects
    // lie on more layers than a venue file stores.
    rVenueFile BuildVenueRecord(const std::string& FileName, std::unique_ptr<TTextureCopies>& Copies) const;
    // Writes the record and copies the zones' pictures; raises when it cannot be stored or written.
    void ExportVenueFile(const std::string& FileName);

    // ---- Import ----
    // The open dialog, then ImportVenue.
    void VenueImportActionExecute();
    // Reads and checks a file, asks whether to merge same-named layers when there are any, then
    // imports. Ask false imports without merging and without the question (a dropped venue). True when
    // imported.
    bool ImportVenue(const std::string& FileName, bool Ask = true);
    // Imports a checked record (its zone records are changed in place).
    void ImportVenueFile(const std::string& FileName, rVenueFile& File, bool Merge);

private:
    std::vector<const TQzLayer*> venueLayers() const;
    // The file's layers added (or merged into same-named ones): the number of the project's layer that
    // takes each stored layer's objects.
    std::array<int32_t, kVenueLayerNumbers> importLayers(const std::string& FileName, const rVenueFile& File,
                                                         bool Merge);

    TDocuments& docs_;
};

} // namespace vendrel
