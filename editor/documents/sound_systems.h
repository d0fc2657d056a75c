#pragma once
// Sound systems carried between projects in sound-system files (".system"): "Save Sound System" stores
// the selected sources and ornaments with the DSP processes they use, a picture, a name, a description
// and a version; "Load Sound System from File" and the library's "Add Sound System" insert one into the
// project, centred on the origin in the horizontal plane, its heights kept, everything selected and in
// the active layer.
//
// Inside a file the processes are numbered 1..NDSPs in the order the cabinets first use them (0 is the
// bypass process), for every kind of cabinet; the insert appends them after the project's own processes
// and moves every cabinet's number along with them. The saving project's numbers never change.
//
// An insert reads and checks the whole file, and looks up every model, before it touches the project:
// a damaged file, a number beyond the file's processes or a missing model is reported and adds
// nothing. The insert is one edit of what the workers read, with one recalculation at its end; a
// failure half-way takes back everything it added.

#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "platform/core/bitmap.h"
#include "platform/core/typed_number.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vendrel {

class TDocuments;
class TGenericDSPProcess;
class TQzControl3D;
class TSystem;
struct rSystemFile;

// The fields of the sound-system input dialog, as texts.
struct TSystemInfo {
    std::string Name = "NewSystem";
    std::string Description;
    std::string Version = "1";
};

// The version typed for a sound system, read as every typed whole number is: its file keeps it in one
// byte, 0 .. 255.
TTypedNumber ReadSystemVersion(const std::string& Text, const TFormatSettings& Settings);

class TSoundSystems {
public:
    // Not owned; outlives this.
    explicit TSoundSystems(TDocuments& Documents);

    // Enabled while the selection holds a sound source (a cabinet, line array, cluster or steered
    // column): a system of scenery alone, or of nothing, is not a sound system.
    TUIAction SaveSoundSystemAction{"Save Sound System"};
    TUIAction OpenFileSoundSystemAction{"Load Sound System from File"};
    // Enabled while the library holds a sound system.
    TUIAction OpenLibSoundSystemAction{"Add Sound System"};

    // ---- Save ----
    // The selection's loose cabinets, line arrays, clusters, beam-steering arrays and ornaments (exact
    // classes; zones and points are left out), an optional picture, the input dialog (the documents'
    // view; without a window the command stops there), the save dialog, then the file. True when a file was
    // written. A selection without a sound source asks nothing and writes nothing.
    bool SaveSoundSystemActionExecute();
    // The name a chosen name is saved under: ".system" appended, or replacing another extension
    // (compared exactly).
    static std::string WithSystemExtension(const std::string& Chosen);
    // The record of a group, with the encoded picture (empty: none). Raises ERangeError when the group
    // does not fit the format (more than 255 processes or beam-steering arrays).
    rSystemFile BuildSystemRecord(const TSystem& System, const std::vector<uint8_t>& Picture) const;
    // Writes the record; raises when it cannot be stored or written (nothing is written then).
    void WriteSoundSystemFile(const std::string& FileName, const TSystem& System,
                              const std::vector<uint8_t>& Picture);

    // ---- Insert ----
    // The open dialog, then OpenSoundSystemFile.
    void OpenFileSoundSystemActionExecute();
    // The library picker's sound systems, then the chosen one's file.
    void OpenLibSoundSystemActionExecute();
    // Reads, checks and inserts a file; a refusal is reported. True when inserted.
    bool OpenSoundSystemFile(const std::string& FileName);
    // Inserts a read record; Picture receives its decoded picture (none when it has none or it does not
    // decode, which is reported). False, with the reason shown and the project as it was, when the
    // record cannot be inserted.
    bool InsertSoundSystem(const rSystemFile& File, std::optional<TBitmap>& Picture);

private:
    // The number of sound sources selected.
    int selectedSources() const;
    // The insert's steps: the file checked and its models found; its picture; the processes and each
    // kind's objects (at its Insert rank), taken back whole on a failure; the recalculation.
    bool acceptsSystem(const rSystemFile& File) const;
    std::optional<TBitmap> systemPicture(const rSystemFile& File) const;
    bool insertObjects(const rSystemFile& File);
    std::vector<TGenericDSPProcess*> insertProcesses(const rSystemFile& File);
    void selectInserted(TQzControl3D& Obj);
    // Cabinets: how many cabinets the system brought.
    void systemInserted(int32_t Cabinets);

    TDocuments& docs_;
    std::string saveDialogName_;
    TSubscription selection_; // the save command follows the selection
};

} // namespace vendrel
