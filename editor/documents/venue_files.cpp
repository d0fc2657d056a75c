/*
 * Exports the venue part of a project to a ".venue" file and imports such a file into the open
 * project. Export collects a complete record in memory, layers first and then the objects of each
 * kind that travels in venues, writes it, and copies the pictures last. Import reads and checks
 * the record before the project is touched, settles what to do about layers of equal name, adds or
 * matches the layers, and then has the travelling kinds insert their objects. The link between the
 * two halves of an import is a table from the file's layer numbers to the project's, which the
 * kinds consult for each object's place.
 */
#include "editor/documents/venue_files.h"

#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/documents/documents.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/library/library_picker.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_records.h"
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
#include "files/project_check.h"
#include "files/scene_records.h"
#include "files/venue_file.h"
#include "platform/core/ascii_case.h"
#include "platform/core/cursor_service.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVenueFilter = "Venue File|*.venue";

// The name with every "(Global)" taken out, whatever its case; the blanks around it stay.
std::string withoutGlobalMark(const std::string& Name) {
    // Kept in lower case because it is searched for in the lowered copy of the name.
    static const std::string mark = "(global)";
    const std::string lower = LowerAscii(Name);
    std::string out;
    size_t at = 0;
    // Positions found in the lowered copy cut the original name, so lowering must keep every byte
    // in its place. "Roof (Global) A": the mark is found at 5, "Roof " is kept, the scan goes on
    // at 13, and the result is "Roof  A" with both blanks.
    for (size_t found = lower.find(mark); found != std::string::npos; found = lower.find(mark, at)) {
        out += Name.substr(at, found - at);
        at = found + mark.size();
    }
    return out + Name.substr(at);
}

void warnVenue(const std::string& Text) {
    MessageBoxService().MessageDlg(Text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

} // namespace

// The handlers capture this, so the object has to stay at its address for as long as the actions
// can fire.
TVenueFiles::TVenueFiles(TDocuments& Documents) : docs_(Documents) {
    VenueImportAction.OnExecute = [this] { VenueImportActionExecute(); };
    VenueExportAction.OnExecute = [this] { VenueExportActionExecute(); };
    VenueExportAction.NotDone = "Not saved";
}

// ---------------------------------------------------------------------------------------------------
// Export

std::string TVenueFiles::WithVenueExtension(const std::string& Chosen) {
    fs::path p(Chosen);
    // The comparison is exact: "Hall.venue" comes back untouched, while "Hall.VENUE", "Hall.v2"
    // and "Hall" all become "Hall.venue".
    if (p.extension().string() == ".venue") {
        return Chosen;
    }
    p.replace_extension(".venue");
    return p.string();
}

// Builds the record in memory and writes no file. Copies goes to the kinds by reference through
// TVenueOut and can still be null on return, which means there are no pictures to copy. Raises
// ERangeError when there are too many layers.
rVenueFile TVenueFiles::BuildVenueRecord(const std::string& FileName,
                                         std::unique_ptr<TTextureCopies>& Copies) const {
    const TDocumentsContext& ed = docs_.Context();
    const TDocumentInfo& info = docs_.Info();
    rVenueFile r;
    rPRJHeaderFile& h = r.Header;
    h.SoftType = info.SoftwareName;
    h.FileMajorVer = kVenueFileMajorVer;
    h.FileMinorVer = 0;
    info.StampVersion(h, "a venue file");
    h.AllowToUSeInOtherVersions = info.ImportVenueOtherVersions;

    const std::vector<const TQzLayer*> layers = venueLayers();
    // The count is stored in one byte below. Without this test 256 layers would be written as 0.
    if (layers.size() > 255) {
        throw ERangeError("A venue file stores at most 255 layers, and the venue's objects lie on " +
                          std::to_string(layers.size()));
    }
    rVenueStaticDataFile& s = r.GlobalStaticData;
    s.VenueLength = ed.PhysicalSpace.VenueLength();
    s.VenueHeightVer = ed.PhysicalSpace.VenueHeightVer();
    s.VenueWidthHor = ed.PhysicalSpace.VenueWidthHor();
    s.NLayers = static_cast<uint8_t>(layers.size());
    for (const TQzLayer* layer : layers) {
        LayerToRecord(r.Layers.emplace_back(), *layer);
    }
    // Each kind that travels in venues writes its objects' records and their counts.
    TVenueOut out{r, FileName, Copies};
    // Saving walks the kinds in registry order, while the import takes them in TKindOrder::Open.
    for (const TObjectKind* kind : ed.Kinds.All()) {
        if (kind->Travels.Venue) {
            kind->SaveToVenue(out);
        }
    }
    r.NewDataSize = 0;
    return r;
}

std::vector<const TQzLayer*> TVenueFiles::venueLayers() const {
    // The layers holding an object of a kind that travels in venues, in the order they are first met.
    const TDocumentsContext& ed = docs_.Context();
    // A layer gets in through its objects, so one that is empty or holds no travelling kind is not
    // exported. The layer recorded is the one the object itself names, and the search keeps a
    // layer from being listed twice.
    std::vector<const TQzLayer*> layers;
    for (const TQzLayer* layer : ed.Layers.LayerList) {
        for (const TQzControl3D* member : layer->ObjListInLayer) {
            const TObjectKind* kind = ed.Kinds.KindOf(member);
            if (kind == nullptr || !kind->Travels.Venue) {
                continue;
            }
            const TQzLayer* own = member->MyLayer();
            if (own != nullptr && std::find(layers.begin(), layers.end(), own) == layers.end()) {
                layers.push_back(own);
            }
        }
    }
    return layers;
}

void TVenueFiles::ExportVenueFile(const std::string& FileName) {
    // A failure leaves this text standing and passes the exception on; VenueExportActionExecute
    // then blanks the status and shows the reason.
    docs_.View->SetStatusText("Exporting Venue: " + FileName);
    {
        // The hourglass lasts for the inner block, which ends before the final status text is set.
        const auto cursor = TSmartCursor::HourGlass();
        std::unique_ptr<TTextureCopies> copies;
        const rVenueFile r = BuildVenueRecord(FileName, copies);
        if (docs_.FileSystem != nullptr) {
            SaveVenueRecord(FileName, r, *docs_.FileSystem);
        } else {
            SaveVenueRecord(FileName, r);
        }
        // The pictures are copied once the file is written: an export that fails creates no folder
        // beside the file and replaces no picture of an earlier export of that name.
        if (copies != nullptr) {
            copies->Copy();
        }
    }
    docs_.View->SetStatusText("Exported Venue: " + FileName);
}

// False stands for a cancelled dialog as well as a failed export; the failure has been shown to
// the user by then.
bool TVenueFiles::VenueExportActionExecute() {
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdSave;
    request.Filter = kVenueFilter;
    request.InitialDir = docs_.ActualFolder;
    const std::optional<std::string> chosen = docs_.AskSaveName(request, WithVenueExtension);
    if (!chosen) {
        return false;
    }
    const std::string& fileName = *chosen;
    try {
        ExportVenueFile(fileName);
    } catch (const std::exception& e) {
        warnVenue("The venue could not be exported as \"" + fileName + "\".\r\n\r\n" + e.what());
        docs_.View->SetStatusText(" ");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Import

void TVenueFiles::VenueImportActionExecute() {
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdOpen;
    request.Filter = kVenueFilter;
    request.InitialDir = docs_.ActualFolder;
    const std::optional<std::string> chosen = FileDialogService().Execute(request);
    std::error_code ec;
    // The error-code form of exists does not throw, so a path that cannot be examined is treated
    // like a missing file and the command ends quietly.
    if (!chosen || !fs::exists(*chosen, ec)) {
        return;
    }
    const TDocumentsContext& ed = docs_.Context();
    // An insertion still under way in the 3D view is ended first, so the import does not start in
    // the middle of it.
    if (ed.Adding.IsInsertigInViewPort3D()) {
        ed.Adding.EndInsertionInViewPort3D();
    }
    ImportVenue(*chosen, true);
}

// False when the file is refused or the question about layers is left without a yes or no. With
// Ask off nothing is asked and merge stays false, so each stored layer becomes a new one even if
// its name is already taken.
bool TVenueFiles::ImportVenue(const std::string& FileName, bool Ask) {
    const TDocumentsContext& ed = docs_.Context();
    rVenueFile file;
    // Set by the reading step and used by the checking step after it: the record is checked when
    // its header allows the import, otherwise the header's refusal is the reason given.
    bool allowed = false;
    if (!docs_.ReadCheckedFile(
            FileName, "venue", [&] { allowed = OpenVenueRecord(FileName, file, docs_.Info().SoftwareName); },
            [&] {
                return allowed ? CheckVenueRecord(file)
                               : "Its header names another program, which did not allow its venues to be "
                                 "imported";
            })) {
        return false;
    }
    bool merge = false;
    if (Ask) {
        // Counts matching pairs, not layers: one stored "Roof" against two project layers called
        // "Roof" counts 2. Names are compared as stored, before any "(Global)" is taken out.
        int clashes = 0;
        for (const rPRJLayer& stored : file.Layers) {
            for (const TQzLayer* layer : ed.Layers.LayerList) {
                if (layer->Name() == stored.Name) {
                    ++clashes;
                }
            }
        }
        if (clashes > 0) {
            const TModalResult answer = MessageBoxService().MessageDlg(
                "There are  " + std::to_string(clashes) + " layers with the same name.\r\n\r\n" +
                    "Do you want to merge them?",
                TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
            if (answer == TModalResult::mrYes) {
                merge = true;
            } else if (answer != TModalResult::mrNo) {
                // Nothing has been added at this point, so leaving here keeps the project's
                // objects and layers as they were.
                ed.Events.MemoryChanged.Raise();
                return false;
            }
        }
    }
    ImportVenueFile(FileName, file, merge);
    ed.Events.MemoryChanged.Raise();
    return true;
}

void TVenueFiles::ImportVenueFile(const std::string& FileName, rVenueFile& File, bool Merge) {
    const TDocumentsContext& ed = docs_.Context();
    TAcousticProject& p = ed.Project;
    TLayers& layers = ed.Layers;
    // Taken before anything is added, since AnnounceAdded works out the newcomers at the end from
    // this set.
    const std::unordered_set<const TQzControl3D*> before = docs_.ObjectsNow();
    // What the zones meet on their way in (a picture not found) is told once the venue is in place.
    THeldMessages told;
    // Events and hit points stay off while objects arrive one by one. Both come back on after the
    // pause has ended, and a single RecalcHitPoints then covers the whole venue.
    p.SetEventsEnabled(false);
    p.SetCalcHitPointEnabled(false);
    docs_.View->SetStatusText("Importing Venue: " + FileName);
    {
        // One edit of what the workers read: none runs until the venue is complete.
        const TWorkersPause pause(p);
        // The position in the layer list that receives each file layer's objects.
        const std::array<int32_t, kVenueLayerNumbers> map = importLayers(FileName, File, Merge);
        TVenueIn in{File,
                    FileName,
                    docs_.Info().AppDataPath,
                    [&map](int32_t Stored) {
                        // A negative stored number is read as 0 and the remainder keeps the index
                        // inside the table, so a stray layer number lands on some entry instead of
                        // reading past the end.
                        return map[static_cast<size_t>(Stored < 0 ? 0 : Stored) % kVenueLayerNumbers];
                    },
                    [&layers](int32_t Number) { return layers.LayerList.at(static_cast<size_t>(Number)); },
                    {},
                    {}};
        for (TObjectKind* kind : ed.Kinds.InOrder(TKindOrder::Open)) {
            if (kind->Travels.Venue) {
                kind->ImportFromVenue(in);
            }
        }
        layers.UpdateLayersItems();
        // Runs what the kinds put off until every object and layer item is in place.
        in.Finally.Run();
        if (!in.LeftOut.Empty()) {
            MessageBoxService().MessageDlg("The venue came in without some of its objects, their models not "
                                           "being in the library:\r\n\r\n" +
                                               in.LeftOut.Lines(),
                                           TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        }
    }
    docs_.View->SetStatusText("Imported Venue: " + FileName);
    p.SetEventsEnabled(true);
    p.SetCalcHitPointEnabled(true);
    p.RecalcHitPoints();
    // Comes after events are enabled again and the hit points are known, so listeners meet a
    // finished venue.
    docs_.AnnounceAdded(before);
    told.Release();
}

std::array<int32_t, kVenueLayerNumbers> TVenueFiles::importLayers(const std::string& FileName,
                                                                  const rVenueFile& File, bool Merge) {
    TLayers& layers = docs_.Context().Layers;
    // Starts as zeros: a file number that no stored layer carries leads to layer 0.
    std::array<int32_t, kVenueLayerNumbers> map{};
    if (File.Layers.empty()) {
        // Everything of a layerless venue goes into one new layer named after the file.
        TQzLayer* layer = layers.AddLayer();
        layer->SetName(fs::path(FileName).stem().string());
        // Every entry is filled because the objects may carry any layer number although the file
        // lists no layers.
        map.fill(layer->NumID());
        return map;
    }
    for (const rPRJLayer& stored : File.Layers) {
        int32_t target = -1;
        // The first project layer of exactly that name takes the objects and keeps its own colour,
        // lock and visibility, as the stored ones are applied to new layers alone.
        if (Merge) {
            for (const TQzLayer* layer : layers.LayerList) {
                if (layer->Name() == stored.Name) {
                    target = layer->NumID();
                    break;
                }
            }
        }
        if (target < 0) {
            TQzLayer* layer = layers.AddLayer();
            layer->SetName(withoutGlobalMark(stored.Name));
            layer->Color = stored.Color;
            layer->SetIsLocked(stored.IsLocked);
            layer->SetVisible(stored.Visible);
            layer->Active = stored.Active;
            target = layer->NumID();
        }
        // Indexed by the layer's number in the file, not by its place in the list. If stored layer
        // 3 is "Roof" and merges into project layer 2, map[3] becomes 2. The number has to be
        // below kVenueLayerNumbers, since this access is not range-checked.
        map[static_cast<size_t>(stored.NumID)] = target;
    }
    return map;
}

} // namespace vendrel
