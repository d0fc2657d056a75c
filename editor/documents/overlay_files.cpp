/*
 * Writes the ticked overlays to an overlay file and adds the overlays of such a file to the
 * project. Saving asks for a name, converts each overlay to a record and writes all of them in one
 * go; importing reads the whole file first, then adds its records one at a time until the project
 * takes no more. Failures in reading or writing arrive as exceptions, which the two action methods
 * turn into a message box and a false result.
 */
#include "editor/documents/overlay_files.h"

#include "acoustics/overlay.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/documents/documents.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/library/library_picker.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/layers.h"
#include "editor/objects/locking.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/removal.h"
#include "editor/objects/selection.h"
#include "editor/prediction/color_mapping.h"
#include "editor/prediction/measure_points.h"
#include "editor/prediction/measure_responses.h"
#include "editor/prediction/render_control.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/hit_tests.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "files/overlay_file.h"
#include "files/scene_records.h"
#include "platform/core/cursor_service.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "scene/scene_object.h"

#include <filesystem>
#include <stdexcept>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOverlayFilter = "Overlay File|*.overlay";

} // namespace

TOverlayFiles::TOverlayFiles(TDocuments& Documents, TMeasureResponses& Responses)
    : docs_(Documents), responses_(Responses) {}

std::string TOverlayFiles::WithOverlayExtension(const std::string& Chosen) {
    fs::path p(Chosen);
    if (p.extension().string() == ".overlay") {
        return Chosen;
    }
    // Only the last extension is exchanged: "mix" becomes "mix.overlay", "mix.v2" becomes
    // "mix.overlay", and "mix.OVERLAY" becomes "mix.overlay", since the comparison above minds the
    // case.
    p.replace_extension(".overlay");
    return p.string();
}

void TOverlayFiles::ExportOverlaysFile(const std::string& FileName, const std::vector<TOverlay*>& Overlays) {
    docs_.View->SetStatusText("Exporting Overlays: " + FileName);
    const TDocumentInfo& info = docs_.Info();
    rOverlayFile file;
    file.Header.SoftType = info.SoftwareName;
    file.Header.FileMajorVer = kOverlayFileMajorVer;
    file.Header.FileMinorVer = 0;
    info.StampVersion(file.Header, "an overlay file");
    file.Header.AllowToUSeInOtherVersions = false;
    // The count is stored in one byte, so 256 overlays would be written as 0. Throwing here,
    // before anything is saved, leaves a file already at that name as it was.
    if (Overlays.size() > 255) {
        throw ERangeError("An overlay file stores at most 255 overlays");
    }
    file.NOverlays = static_cast<uint8_t>(Overlays.size());
    for (const TOverlay* o : Overlays) {
        // The record is created inside the list and filled in place through the reference
        // emplace_back returns; that reference is used up before the next emplace_back can move
        // the list.
        OverlayToRecord(file.Overlays.emplace_back(), *o);
    }
    file.NewDataSize = 0;
    {
        // The hourglass lasts for this block only, so the cursor is given back when the write
        // ends, by an exception too.
        const ISmartCursorRef hourGlass = TSmartCursor::HourGlass();
        if (docs_.FileSystem != nullptr) {
            SaveOverlayRecord(FileName, file, *docs_.FileSystem);
        } else {
            SaveOverlayRecord(FileName, file);
        }
    }
    docs_.View->SetStatusText("Exported Overlay: " + FileName);
}

bool TOverlayFiles::SaveOverlayActionExecute() {
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdSave;
    request.Filter = kOverlayFilter;
    request.InitialDir = docs_.ActualFolder;
    request.FileName = saveDialogName_;
    std::string typed;
    const std::optional<std::string> chosen = docs_.AskSaveName(request, WithOverlayExtension, &typed);
    // The typed name is remembered even when no name was chosen in the end, and offered again next
    // time. Only its file name is kept, because the folder comes from ActualFolder at each
    // request.
    if (!typed.empty()) {
        saveDialogName_ = fs::path(typed).filename().string();
    }
    if (!chosen) {
        return false;
    }
    const std::string& name = *chosen;
    try {
        ExportOverlaysFile(name, responses_.TickedOverlays());
    } catch (const std::exception& e) {
        MessageBoxService().MessageDlg("The overlays could not be saved to \"" + name + "\".\n\n" + e.what(),
                                       TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        // ExportOverlaysFile sets its "Exporting" text before it can throw, so a failure has to
        // clear it here.
        docs_.View->SetStatusText("");
        return false;
    }
    return true;
}

TOverlay* TOverlayFiles::AddOverlayFromRecord(const rPRJOverlay& Record) {
    TOverlay* o = responses_.AddOverlay({.MagSource = Record.MagData,
                                         .PhaseSource = Record.PhaseData,
                                         .MyColor = Record.Color,
                                         .Name = Record.Name,
                                         .isVisible = Record.Visible});
    // A refused overlay must be caught before the curves are loaded, as they are written through
    // this pointer.
    if (o == nullptr) {
        return nullptr;
    }
    OverlayCurvesFromRecord(Record, *o);
    // The count already includes the new overlay: added to a project of three, it gets number 4.
    o->SetIDnumber(docs_.Context().Project.NOverlays());
    responses_.ShowOverlay(o);
    return o;
}

bool TOverlayFiles::ImportOverlayActionExecute() {
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdOpen;
    request.Filter = kOverlayFilter;
    request.InitialDir = docs_.ActualFolder;
    const std::optional<std::string> chosen = FileDialogService().Execute(request);
    std::error_code ec;
    // With the error code, exists() answers false for a path it cannot query instead of throwing
    // outside the try block below.
    if (!chosen || !fs::exists(*chosen, ec)) {
        return false;
    }
    rOverlayFile file;
    try {
        if (!OpenOverlayRecord(*chosen, file, docs_.Info().SoftwareName)) {
            return false;
        }
    } catch (const std::exception& e) {
        MessageBoxService().MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    bool added = false;
    for (const rPRJOverlay& record : file.Overlays) {
        if (AddOverlayFromRecord(record) == nullptr) {
            // Overlays added before the refusal stay in the project, and the rest of the file is
            // skipped.
            break; // the project is full: told once
        }
        added = true;
    }
    // The announcement is made once for the whole file, and not at all when nothing was added. The
    // method still returns true then, because the file itself was read.
    if (added) {
        responses_.OverlaysAddedByUser();
    }
    docs_.Context().Events.MemoryChanged.Raise();
    return true;
}

} // namespace vendrel
