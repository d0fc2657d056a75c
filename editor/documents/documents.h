#pragma once
// The project as a document: saving it into a project file, opening one, clearing the scene and
// starting a new project, the save question, and the list of recent files.
//
// Every save builds one project record from the scene through the record converters and hands it to
// the project-file writer, which writes a temporary file and renames it over the target; every open
// ends in LoadProjectFile, which reads and checks the whole record before it touches the open project,
// then rebuilds the scene through the loaders below.
//
// A save that fails (a file that cannot be written, a project the format cannot hold) is reported and
// changes nothing: the project keeps its file name, caption and modified mark. A file that cannot be
// read or checked is refused with its reason and the open project stays as it was. The callers of the
// save question treat a save that did not complete as Cancel.
//
// Objects an open cannot build (their models are not in the library) are told, kind by kind, and the
// project stays marked modified: the file still holds them, and a save over that file asks before it
// removes them (No: nothing is written). A save under another name leaves that file alone.
//
// The window is reached through its view (IDocumentsView); file names come from the file-dialog service
// and questions go through the message-box service, so tests drive all of it without a window. A new
// project raises ProjectCleared, an opened one ProjectOpened; the objects a file brought in are announced
// with ObjectsAdded, once per kind.

#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "editor/documents/saved_bytes.h"
#include "files/project_file.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TPhysicalSpace;
struct TEditorLinks;
struct TEditorEvents;
struct TEditorState;
class TDuplication;
class TGesture;
class TKindRegistry;
class TLayers;
class TSceneObjects;
class TSelection;
class TLocking;
class TObjectMouse;
class TAddObjects;
class TPanelSwitching;
class TRemoval;
class TEditorScene;
class TViewsCameras;
class TGridAxes;
class THitTests;
class TViewCursor;
class TColorMapping;
class TRenderControl;
class TMeasurePoints;
class TDSPProcesses;
class TLibraryPicker;
class TMemIniFile;
class TQzControl3D;
class TQzLayer;
class TTextureCopies;
struct TProjectIn;
class TLeftOut;
struct TRankedStep;
class IFileSystem;
class TOverlayFiles;
class TSoundSystems;
class TVenueFiles;
class TDroppedFiles;
struct TFileDialogRequest;
enum class TModalResult : uint8_t;
struct TSystemInfo;

// What the documents reach of the editor. A project file carries a share of nearly every room below the
// documents (the scene's objects, layers, locks, cameras, palettes, measurement points, processes), so
// this is most of the editor; it names exactly which parts. Made by TEditor::DocumentsContext().
struct TDocumentsContext {
    TAcousticProject& Project;
    TPhysicalSpace& PhysicalSpace;
    TEditorLinks& Links;
    TEditorEvents& Events;
    TEditorState& State;
    TKindRegistry& Kinds;
    TLayers& Layers;
    TSelection& Selection;
    TLocking& Locking;
    TObjectMouse& ObjectMouse;
    TAddObjects& Adding;
    TPanelSwitching& PanelSwitching;
    TRemoval& Removal;
    TEditorScene& Scene;
    TViewsCameras& Views;
    TGridAxes& Grid;
    THitTests& HitTests;
    TViewCursor& Cursor;
    TColorMapping& Colors;
    TRenderControl& Render;
    TMeasurePoints& Points;
    TDSPProcesses& Processes;
    TLibraryPicker& Picker;
    TDuplication& Duplication;
    TGesture& Gesture;      // ended before the project is cleared or written as a backup
    TSceneObjects& Objects; // the rows are stacked once per open or insert
};

// What the documents ask of the window. Without a window: no caption, no status text, no menu, nothing
// closed, no queued calls run, and no sound-system information given (the save stops there).
class IDocumentsView {
public:
    virtual ~IDocumentsView() = default;
    virtual void DrawCaption() {}
    virtual void SetStatusText(const std::string& Text) { (void)Text; }
    // The recent-files list changed: the menu is rebuilt.
    virtual void CreateMRUItems() {}
    // Closes the detached response window and the DSP process editor.
    virtual void CloseSecondaryWindows() {}
    // Runs the pending queued calls with user input excluded.
    virtual void ProcessMessages() {}
    // The field the user is typing into takes its text, as leaving it does (read, refused or limited),
    // before a command judges or writes the project: a key, a close or a drop moves no focus.
    virtual void TakeTypedField() {}
    // The input dialog "Set Sound System Info" shown modally over the given fields: the fields as the
    // user left them when "Save" closed it, nothing otherwise.
    virtual std::optional<TSystemInfo> AskSystemInfo(const TSystemInfo& Initial);
};

// What the documents read of the application information.
struct TDocumentInfo {
    std::string SoftwareName;   // the files' software name
    std::string ProjectFileExt; // ".V3DPrj"
    std::string AppDataPath;    // holds the "Templates" library folder
    std::string ProjectFolder;  // the projects folder under the user's documents
    // The running program's version parts as decimal texts (major, minor, release, build).
    std::array<std::string, 4> Version;
    // Whether venue files this program writes may be imported by programs of another software name.
    bool ImportVenueOtherVersions = false;

    std::string DefaultProjectFileName() const { return "NewProject" + ProjectFileExt; }
    // Version part Part (0 major to 3 build) as the byte a file header stores. Raises ERangeError naming
    // the file (FileKind, "a venue file") when the part is no whole number from 0 to 255.
    uint8_t VersionByte(size_t Part, const std::string& FileKind) const;
    // The four version bytes of a header of any kind of file.
    template <typename Header> void StampVersion(Header& H, const std::string& FileKind) const {
        H.MajorVersion = VersionByte(0, FileKind);
        H.MinorVersion = VersionByte(1, FileKind);
        H.ReleaseVersion = VersionByte(2, FileKind);
        H.BuildVersion = VersionByte(3, FileKind);
    }
    // "<software name> Project File|*<ext>|All|*.*".
    std::string ProjectFilter() const;
    // The templates folder with a trailing separator.
    std::string TemplatesFolder() const;
};

// A file's name as the recent files, the caption and later saves keep it: whole from the root, so that it
// names the same file from any working folder. Empty stays empty.
std::string AbsoluteFileName(const std::string& Name);

// Number of entries of the recent-files list.
inline constexpr size_t kRecentFiles = 10;

class TDocuments {
public:
    // The editor's parts are not owned and outlive the documents; models are looked up in its library.
    TDocuments(const TDocumentsContext& Context, TDocumentInfo Info);
    ~TDocuments();
    TDocuments(const TDocuments&) = delete;
    TDocuments& operator=(const TDocuments&) = delete;

    const TDocumentsContext& Context() const { return ed_; }
    const TDocumentInfo& Info() const { return FInfo; }

    // ---- The File commands ----
    // A new project or another one opened: a paste under way is taken back first, as Esc takes it.
    TUIAction NewAction{"New Project", "Ctrl+N", TDuringGesture::EndsIt};
    TUIAction OpenAction{"Open Project", "Ctrl+O", TDuringGesture::EndsIt};
    TUIAction OpenTemplateItem{"Open Template", {}, TDuringGesture::EndsIt};
    TUIAction SaveAction{"Save", "Ctrl+S"};
    TUIAction SaveAsAction{"Save as", "Ctrl+Shift+S"};

    // ---- The window ----
    TViewSlot<IDocumentsView> View;
    // The settings file the recent files are written to (not owned; may be null).
    TMemIniFile* SettingsIni = nullptr;
    // The file system saves write through (not owned; null: the machine's own).
    IFileSystem* FileSystem = nullptr;

    // ---- Files of parts of a project ----
    // Sound-system files: save, load from a file or the library, insert.
    std::unique_ptr<TSoundSystems> Systems;
    // Venue files: export and import.
    std::unique_ptr<TVenueFiles> Venues;
    // Dropped files and the import into the library.
    std::unique_ptr<TDroppedFiles> Drops;
    // Overlay files: "Save Overlay" and "Import Overlay" of the measurement points.
    std::unique_ptr<TOverlayFiles> Overlays;

    // ---- Document state ----
    std::string ActiveProjectFileName;
    std::string CurrentFileVersionStr;
    std::string ActualFolder; // the folder file dialogs open in
    std::array<std::string, kRecentFiles> MRU;
    TModalResult NewActionResponse{};
    int32_t NCamerasUser = 0;
    int32_t NLights = 0;

    // ---- Modified ----
    // The project's judge of its modified state (TSavedBytes): whether a save now would write something
    // else than the last save or open wrote, or, for a project never saved, than the new project held;
    // nullopt while that cannot be told (copies being placed, a project being cleared or opened).
    std::optional<bool> JudgeModified();
    // The project as it stands is its file's (the window's start).
    void KeepAsSaved();

    // ---- Saving ----
    // The save question, from a fresh judgement of the project with the text being typed taken first:
    // mrNo without asking when the project is not modified. Every command that leaves the project (New,
    // Open, a recent file, a dropped project, the window's close) asks here.
    TModalResult AskSaveCurrentProject();
    // "Save": Save as for a never-saved project or a template. True when the project was saved. Both
    // saves write the text being typed, taken first.
    bool SaveActionExecute();
    // "Save as": the save dialog, the extension rule, then the save. True when saved.
    bool SaveAsActionExecute();
    // Saves to F; true when written. A failure is reported and leaves name, caption and modified flag; so
    // does a No to the question a file asks that still holds objects the open left out.
    bool SaveProjectFile(const std::string& F);
    // The crash handler's copy and the session end's: written like a save, the project keeping its name;
    // raises on failure. A gesture's copies still being placed are taken back first: the backup holds the
    // project as it was before the gesture, never copies inside their sources. Files: what the file is
    // written through instead of the documents' own file system.
    void SaveBackup(const std::string& F, IFileSystem* Files = nullptr);
    // The whole record of the scene for the file F; Copies receives the zone pictures to copy.
    // Raises ERangeError when the project holds more than the format can store.
    rProjectFile BuildProjectRecord(const std::string& F, std::unique_ptr<TTextureCopies>& Copies) const;
    // The reason the project cannot be stored; empty when it can.
    std::string CheckProjectForSave() const;
    // The extension rule of the save dialogs (case-sensitive).
    std::string WithProjectExtension(const std::string& Chosen) const;

    // ---- Files of every kind ----
    // The save dialog of Request, then the extension rule of the kind of file on its answer: the name
    // the file is written under, asked about as every save asks (AskSaveFileName).
    std::optional<std::string> AskSaveName(const TFileDialogRequest& Request,
                                           const std::function<std::string(const std::string&)>& Rule,
                                           std::string* Typed = nullptr);
    // Reads a file of a kind ("sound system") through Read, which fills the caller's record, then checks
    // the record through Check (the fault found, empty for none). A file that cannot be read or fails
    // its check is reported, naming the file and the reason, and false returned.
    bool ReadCheckedFile(const std::string& FileName, const std::string& Kind,
                         const std::function<void()>& Read, const std::function<std::string()>& Check);

    // ---- New project and clearing ----
    void NewActionExecute();
    void ClearProject();

    // ---- Opening ----
    // Open, Open Template and a recent file; each asks to save first.
    void OpenActionExecute();
    void OpenTemplateItemClick();
    void ReOpenItemClick(const std::string& Path);
    // The common end of every open; true when the project was opened.
    bool LoadProjectFile(const std::string& FileName);
    // Moves the path to the head of the recent files, writes the list and rebuilds the menu.
    void UpdateMRUitems(const std::string& Path);

    // ---- Objects a file brought in ----
    // Every placed object of every kind as it is now: what an import is compared with afterwards.
    std::unordered_set<const TQzControl3D*> ObjectsNow() const;
    // ObjectsAdded, once per kind (in the kinds' order) that now has objects Before did not hold.
    void AnnounceAdded(const std::unordered_set<const TQzControl3D*>& Before) const;

private:
    // The save itself: record, file, pictures; the record written. Raises on failure.
    rProjectFile writeProject(const std::string& F, IFileSystem& Files);
    // The bytes the modified state is judged by, of the project now under the active file's name.
    std::vector<uint8_t> comparableNow() const;
    // The saved state is Record (a save's) or, without one, the project now; a record the format
    // cannot hold leaves the project modified.
    void keepSaved(const rProjectFile* Record);
    // Asks to save before a command discards the project; false when the command must stop.
    bool askSaveBeforeOpening();
    bool openAndCheck(const std::string& FileName, rProjectFile& File);
    // The open, step by step: the flags that hold calculations back; the file's settings, cameras and
    // layers; then, in the file's order, the processes, each kind's objects (at its rank), the shown
    // settings, the overlays, the presets and the locks; last the calculations and the window.
    // Returns what the open left out.
    TLeftOut loadRecord(const std::string& FileName, const rProjectFile& File);
    // Keeps what an open of FileName left out for the save over that file, and tells it.
    void keepLeftOut(const std::string& FileName, const TLeftOut& LeftOut);
    // Whether a save over F may go on: when F holds objects the open left out, the user is asked.
    bool mayDropLeftOut(const std::string& F) const;
    void beginOpen(const std::string& FileName, const rPRJHeaderFile& Header);
    void loadProjectSettings(const rProjectFile& File);
    void loadSettings(const rProjectFile& File);
    void loadCameras(const rProjectFile& File);
    void loadLayers(const rProjectFile& File);
    std::vector<TRankedStep> openSteps(const rProjectFile& File, TProjectIn& In);
    void loadProcesses(const rProjectFile& File);
    void showStoredSettings(const rProjectFile& File);
    void loadOverlays(const rProjectFile& File);
    void listLockedObjects();
    void endOpen();
    TQzLayer* layerAt(int32_t Index) const;
    // The record of a save but for its header.
    rProjectFile projectContents(const std::string& F, std::unique_ptr<TTextureCopies>& Copies) const;
    // The save's steps besides the kinds' records.
    void projectHeader(rPRJHeaderFile& Header) const;
    void projectSettings(rPRJStaticDataFile& Settings) const;
    void projectCameras(rProjectFile& File) const;
    // The clearing's steps: the kinds' objects (at their ranks) among the overlays and the processes,
    // then the layers.
    std::vector<TRankedStep> clearSteps();
    void clearLayers();

    TDocumentsContext ed_;
    TDocumentInfo FInfo;
    std::string FSaveDialogName; // the save dialog keeps the name of its previous use
    // What the last open left out, a line a kind, and the file that still holds it (empty: nothing).
    std::string FLeftOut;
    std::string FLeftOutFile;
    // What the last save, open or new project left, as the modified state is judged.
    TSavedBytes FSaved;
    // A project being cleared or opened: not whole, not judged.
    bool FReplacing = false;
};

} // namespace vendrel
