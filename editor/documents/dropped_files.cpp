/*
 * Turns a list of dropped paths, or the files picked for a library import, into calls on the
 * documents and the window. A drop is first sorted by file ending into the public lists, and the
 * later steps read those lists instead of the original paths. The steps run in a fixed order:
 * library files first, since they start a new project, then the project file, then the venues,
 * which so land in the project just opened. A refusal of the save question ends the drop there,
 * while a refusal of the library question skips just those files.
 */
#include "editor/documents/dropped_files.h"

#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/documents/documents.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/library/library_picker.h"
#include "editor/objects/adding.h"
#include "editor/objects/gesture.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/removal.h"
#include "editor/objects/selection.h"
#include "editor/prediction/color_mapping.h"
#include "editor/prediction/measure_points.h"
#include "editor/prediction/render_control.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/hit_tests.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "platform/core/ascii_case.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"

#include <algorithm>
#include <filesystem>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// Label and pattern pairs separated by bars, with semicolons between the patterns of one label.
// The closing All entry lets a file of any ending be picked, and the picked names go on to the
// import without passing KindOf.
constexpr const char* kLibraryImportFilter =
    "All Types |*.cabinet;*.rigging;*.ornament;*.system;*.png;*.jpeg;*.jpg|Cabinet Model|*.cabinet|Rigging "
    "Model|*.rigging|Ornament Model|*.ornament|Sound System|*.system|PNG Texture|*.png|JPEG "
    "Texture|*.jpeg|JPG "
    "Texture|*.jpg|All|*.*";

} // namespace

// The action's handler captures this, so the object must stay at its address for as long as the
// action can run.
TDroppedFiles::TDroppedFiles(TDocuments& Documents) : docs_(Documents) {
    ImportToLibAction.OnExecute = [this] { ImportToLibActionExecute(); };
}

// Judges by the name alone, without touching the disk. Just the last ending counts, dot included,
// and ASCII case is ignored for every kind: "Hall.v2.VENUE" gives ".VENUE" and so Venue, while a
// name without an ending gives None.
TDroppedKind TDroppedFiles::KindOf(const std::string& Path) const {
    const std::string ext = fs::path(Path).extension().string();
    const auto is = [&ext](std::string_view Ext) { return SameIgnoringAsciiCase(ext, Ext); };
    if (is(docs_.Info().ProjectFileExt)) {
        return TDroppedKind::Project;
    }
    if (is(".venue")) {
        return TDroppedKind::Venue;
    }
    if (is(".rigging")) {
        return TDroppedKind::Rigging;
    }
    if (is(".cabinet")) {
        return TDroppedKind::Cabinet;
    }
    if (is(".ornament")) {
        return TDroppedKind::Ornament;
    }
    if (is(".system")) {
        return TDroppedKind::System;
    }
    if (is(".png") || is(".jpeg") || is(".jpg")) {
        return TDroppedKind::Texture;
    }
    return TDroppedKind::None;
}

// A folder named "a.cabinet" is accepted here, because the disk is not asked until the drop
// itself; an empty list is refused.
bool TDroppedFiles::FilesDragOver(const std::vector<std::string>& Files) const {
    return std::any_of(Files.begin(), Files.end(),
                       [this](const std::string& f) { return KindOf(f) != TDroppedKind::None; });
}

// The gesture is asked before anything is sorted, so a drop that is not admitted leaves the lists
// of the previous drop as they were.
void TDroppedFiles::FilesDragDrop(const std::vector<std::string>& Files) {
    // Files dropped open, insert and import as the File commands do: a paste under way is taken back
    // first.
    if (Files.empty() || !docs_.Context().Gesture.Admit(TDuringGesture::EndsIt, "Not opened")) {
        return;
    }
    sortDropped(Files);
    // Files.size() counts everything dropped, not just the sound systems. One ".system" alone is
    // inserted into the project; the same file dropped together with a ".png" makes two, fails
    // this test and goes to the library below.
    if (Files.size() == 1 && DroppedSystemFiles.size() == 1) {
        docs_.Context().Adding.CheckIfAddingOnInvisibleLayer();
        endInsertion();
        docs_.View->CloseSecondaryWindows();
        docs_.Systems->OpenSoundSystemFile(DroppedSystemFiles.front());
    }
    dropLibraryFiles();
    if (Files.size() > 1 && !DroppedSystemFiles.empty() && View.Connected()) {
        View->ImportFilesToLibrary(DroppedSystemFiles);
    }
    if (!ArchivoAsociado.empty() && !dropProject()) {
        return;
    }
    dropVenues();
}

// Every list is emptied first, so nothing of an earlier drop is handled twice.
void TDroppedFiles::sortDropped(const std::vector<std::string>& Files) {
    ArchivoAsociado.clear();
    for (auto* list : {&DroppedVenueFiles, &DroppedRigFiles, &DroppedCabFiles, &DroppedOrnaFiles,
                       &DroppedTextureFiles, &DroppedSystemFiles}) {
        list->clear();
    }
    std::string notFiles;
    for (const std::string& file : Files) {
        const TDroppedKind kind = KindOf(file);
        if (kind == TDroppedKind::None) {
            continue;
        }
        std::error_code ec;
        // The error code overload does not throw: a path that is missing or cannot be queried
        // counts as no regular file and is named in the message. Unknown endings were passed over
        // before this and are not named.
        if (!fs::is_regular_file(file, ec)) {
            notFiles += fs::path(file).filename().string() + "\r\n";
            continue;
        }
        if (kind == TDroppedKind::Project) {
            // One project can be opened per drop, so with several the last in the list wins.
            ArchivoAsociado = file;
        } else if (std::vector<std::string>* list = listOf(kind)) {
            list->push_back(file);
        }
    }
    if (!notFiles.empty()) {
        MessageBoxService().MessageDlg("These dropped items are not files and were left out:\r\n\r\n" +
                                           notFiles,
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
}

// Null for Project, whose path is kept in a single string, and for None; the caller must test the
// result.
std::vector<std::string>* TDroppedFiles::listOf(TDroppedKind Kind) {
    switch (Kind) {
    case TDroppedKind::Venue:
        return &DroppedVenueFiles;
    case TDroppedKind::Rigging:
        return &DroppedRigFiles;
    case TDroppedKind::Cabinet:
        return &DroppedCabFiles;
    case TDroppedKind::Ornament:
        return &DroppedOrnaFiles;
    case TDroppedKind::Texture:
        return &DroppedTextureFiles;
    case TDroppedKind::System:
        return &DroppedSystemFiles;
    case TDroppedKind::Project:
    case TDroppedKind::None:
        break;
    }
    return nullptr;
}

void TDroppedFiles::endInsertion() {
    const TDocumentsContext& ed = docs_.Context();
    if (ed.Adding.IsInsertigInViewPort3D()) {
        ed.Adding.EndInsertionInViewPort3D();
    }
}

void TDroppedFiles::dropLibraryFiles() {
    // Sound systems are not counted: a drop of these alone must not start a new project.
    const size_t libraryFiles = DroppedCabFiles.size() + DroppedRigFiles.size() + DroppedOrnaFiles.size() +
                                DroppedTextureFiles.size();
    if (libraryFiles == 0) {
        return;
    }
    // Runs before the question, so the insertion stays ended even when the user then cancels.
    endInsertion();
    const std::string text = "Importing library files: \r\n\r\n" + std::to_string(DroppedCabFiles.size()) +
                             " Cabinets\r\n" + std::to_string(DroppedRigFiles.size()) + " Riggings\r\n" +
                             std::to_string(DroppedOrnaFiles.size()) + " Ornaments\r\n" +
                             std::to_string(DroppedTextureFiles.size()) + " Textures\r\n" + "\r\n" +
                             "It is necessary to close all projects before";
    if (MessageBoxService().MessageDlg(text, TMsgDlgType::mtInformation,
                                       {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != TModalResult::mrOk) {
        return;
    }
    docs_.NewActionExecute();
    // NewActionExecute returns nothing; whether the user backed out is read from
    // NewActionResponse, and on Cancel the library is left untouched.
    if (docs_.NewActionResponse == TModalResult::mrCancel || !View.Connected()) {
        return;
    }
    std::vector<std::string> all = DroppedCabFiles;
    all.insert(all.end(), DroppedRigFiles.begin(), DroppedRigFiles.end());
    all.insert(all.end(), DroppedOrnaFiles.begin(), DroppedOrnaFiles.end());
    all.insert(all.end(), DroppedTextureFiles.begin(), DroppedTextureFiles.end());
    View->ImportFilesToLibrary(all);
    docs_.View->ProcessMessages();
}

bool TDroppedFiles::dropProject() {
    // A save that did not complete counts as Cancel, and Cancel abandons the venues too.
    const TModalResult answer = docs_.AskSaveCurrentProject();
    // The save runs just for Yes, through the short-circuit; No goes straight on to opening.
    if (answer == TModalResult::mrCancel || (answer == TModalResult::mrYes && !docs_.SaveActionExecute())) {
        return false;
    }
    docs_.LoadProjectFile(ArchivoAsociado);
    View->ClosePreferences();
    docs_.View->ProcessMessages();
    return true;
}

void TDroppedFiles::dropVenues() {
    if (DroppedVenueFiles.empty()) {
        return;
    }
    for (const std::string& venue : DroppedVenueFiles) {
        docs_.Venues->ImportVenue(venue, false);
    }
    const TDocumentsContext& ed = docs_.Context();
    // Raised once after the whole list, not per venue.
    ed.Events.MemoryChanged.Raise();
}

void TDroppedFiles::ImportToLibActionExecute() {
    const TDocumentsContext& ed = docs_.Context();
    endInsertion();
    if (MessageBoxService().MessageDlg(
            "It is necessary to close all projects before importing into the library.",
            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) == TModalResult::mrOk) {
        docs_.NewActionExecute();
        if (docs_.NewActionResponse != TModalResult::mrCancel) {
            TFileDialogRequest request;
            request.Kind = TFileDialogKind::fdOpen;
            request.Filter = kLibraryImportFilter;
            request.InitialDir = docs_.ActualFolder;
            request.Multiple = true;
            const std::vector<std::string> chosen = FileDialogService().ExecuteMany(request);
            if (!chosen.empty()) {
                View->ImportFilesToLibrary(chosen);
            }
        }
    }
    // Reached on every path, also when the question, the new project or the file dialog was
    // cancelled.
    ed.Events.MemoryChanged.Raise();
}

} // namespace vendrel
