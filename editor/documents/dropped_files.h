#pragma once
// Files dragged onto the 3D view or the library grid, sorted by their endings: a project opens, venues
// are imported into it, one sound system is inserted, several go to the library, and model files and
// pictures go to the library after a new project; and the "Import To Library" command. Only regular
// files count: anything else dropped (a folder named like a model file) is named in a message and left
// out.
//
// Endings are compared exactly, except pictures, whose ending counts in any case (".PNG"). The library
// copy has its own, exact rule (files/library_scan.h): a picture it does not take is skipped there.

#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"

#include <functional>
#include <string>
#include <vector>

namespace vendrel {

class TDocuments;

// What a drop asks of the window. Without a window nothing goes to the library (the drop's library steps
// stop there) and no dialog is closed.
class IDropsView {
public:
    virtual ~IDropsView() = default;
    // The window's import into the library: copies, reads the library, shows the library tab.
    virtual void ImportFilesToLibrary(const std::vector<std::string>& Files) { (void)Files; }
    // Closes the preferences dialog (after a dropped project opened).
    virtual void ClosePreferences() {}
};

enum class TDroppedKind : uint8_t { None, Project, Venue, Rigging, Cabinet, Ornament, Texture, System };

class TDroppedFiles {
public:
    // Not owned; outlives this.
    explicit TDroppedFiles(TDocuments& Documents);

    TUIAction ImportToLibAction{"Import To Library"};

    // The window (IDropsView).
    TViewSlot<IDropsView> View;

    // The kind a file's name gives it (the project ending is the documents').
    TDroppedKind KindOf(const std::string& Path) const;
    // Drag-over: true (Copy) when at least one file has an ending the drop takes.
    bool FilesDragOver(const std::vector<std::string>& Files) const;
    // The drop, run after the drop event was answered.
    void FilesDragDrop(const std::vector<std::string>& Files);

    // "Import To Library": the question, a new project, the open dialog for several files, the import.
    void ImportToLibActionExecute();

    // What the last drop sorted.
    std::string ArchivoAsociado;
    std::vector<std::string> DroppedVenueFiles, DroppedRigFiles, DroppedCabFiles, DroppedOrnaFiles,
        DroppedTextureFiles, DroppedSystemFiles;

private:
    // The drop's steps: the files sorted by kind (what is no file is said), a single sound system
    // inserted, the library's files imported into a new project, several sound systems imported into
    // the library, the project opened, the venues imported.
    void sortDropped(const std::vector<std::string>& Files);
    std::vector<std::string>* listOf(TDroppedKind Kind);
    void endInsertion();
    void dropLibraryFiles();
    // False when the user kept the open project (the venues are dropped with it).
    bool dropProject();
    void dropVenues();
    TDocuments& docs_;
};

} // namespace vendrel
