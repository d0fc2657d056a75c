/*
 * Saves the selected objects as a sound-system file and inserts such files into the project.
 * Saving gathers the selection in a temporary TSystem, lets each object's kind write its own
 * records into one rSystemFile, and writes that out. Both insert commands end in
 * OpenSoundSystemFile, which reads the file and hands it to InsertSoundSystem: checks first, then
 * processes, objects and recalculation. After a successful insertObjects the project's events and
 * hit-point calculation are still off, so systemInserted has to follow it.
 */
#include "editor/documents/sound_systems.h"

#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/sound_system.h"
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
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/prediction/color_mapping.h"
#include "editor/prediction/measure_points.h"
#include "editor/prediction/render_control.h"
#include "editor/views/editor_scene.h"
#include "editor/views/grid_axes.h"
#include "editor/views/hit_tests.h"
#include "editor/views/view_cursor.h"
#include "editor/views/views_cameras.h"
#include "files/library_scan.h"
#include "files/project_check.h"
#include "files/scene_records.h"
#include "files/system_file.h"
#include "platform/core/atomic_file.h"
#include "platform/core/cursor_service.h"
#include "platform/core/file_dialog.h"
#include "platform/core/image_decoder.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <filesystem>

namespace vendrel {

TTypedNumber ReadSystemVersion(const std::string& Text, const TFormatSettings& Settings) {
    TNumberField field;
    field.Kind = TNumberKind::Whole;
    field.Min = 0;
    // The bounds are those of the uint8_t the version is cast to when saving; without them 256
    // would be stored as 0.
    field.Max = 255;
    return ReadTypedNumber(Text, field, Settings);
}

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemFilter = "Sound System File|*.system";
constexpr const char* kCannotInsert = "The Sound System cannot be inserted.";

// The processes a file stores, numbered from 1 in the order the cabinets first use them.
class FileProcesses {
public:
    explicit FileProcesses(const TAcousticProject& Project) : p_(Project) {}

    // The file number of a cabinet's process, collecting it on first use; 0 for the bypass process.
    int32_t NumberOf(const TCabinet& Cabinet) {
        // A cabinet without a process and one on the project's bypass process are both written as
        // 0, so the bypass never takes a place in the file.
        const TGenericDSPProcess* process = Cabinet.ExternalDSPProcess();
        if (process == nullptr || process == p_.BypassProcess()) {
            return 0;
        }
        // Processes are matched by address, not by content: cabinets using A, B and A get 1, 2 and
        // 1, while two processes with equal settings are stored separately.
        const auto it = std::find(list.begin(), list.end(), process);
        if (it != list.end()) {
            return static_cast<int32_t>(it - list.begin()) + 1;
        }
        list.push_back(process);
        // The size after the push is the new entry's number counted from 1, the same rule as the
        // found case above.
        return static_cast<int32_t>(list.size());
    }

    // The pointers are borrowed from the project. Their order must stay as it is, because number n
    // in a cabinet's record means entry n - 1 here.
    std::vector<const TGenericDSPProcess*> list;

private:
    const TAcousticProject& p_;
};

// The members' sound-system link set for the group's life and given back afterwards.
class MembersLinked {
public:
    MembersLinked(TSystem& System, const std::vector<TQzControl3D*>& Members) {
        for (TQzControl3D* member : Members) {
            // The former link is noted before it is overwritten; it may belong to another system
            // or be null, and goes back as it was.
            former_.emplace_back(member, member->MySystem());
            member->SetMySystem(&System);
        }
    }
    // Running in the destructor, this covers every way out of the save, cancelled dialogs
    // included. Otherwise the members would keep pointing at a TSystem that no longer exists.
    ~MembersLinked() {
        for (const auto& [member, former] : former_) {
            member->SetMySystem(former);
        }
    }
    // A copy would give the links back a second time, possibly over newer ones.
    MembersLinked(const MembersLinked&) = delete;
    MembersLinked& operator=(const MembersLinked&) = delete;

private:
    std::vector<std::pair<TQzControl3D*, TObject*>> former_;
};

} // namespace

TSoundSystems::TSoundSystems(TDocuments& Documents) : docs_(Documents) {
    SaveSoundSystemAction.OnExecute = [this] { SaveSoundSystemActionExecute(); };
    SaveSoundSystemAction.NotDone = "Not saved";
    OpenFileSoundSystemAction.OnExecute = [this] { OpenFileSoundSystemActionExecute(); };
    OpenLibSoundSystemAction.OnExecute = [this] { OpenLibSoundSystemActionExecute(); };
    OpenLibSoundSystemAction.Hint = "Insert custom Sound System from Lib";
    OpenLibSoundSystemAction.SetEnabled(false);
    SaveSoundSystemAction.SetEnabled(false);
    // Each announced selection change counts the sources afresh, so the action is enabled exactly
    // while the last announced selection holds at least one.
    selection_ = docs_.Context().Events.SelectionChanged.Subscribe(
        [this](const TSelectionChange&) { SaveSoundSystemAction.SetEnabled(selectedSources() >= 1); });
}

int TSoundSystems::selectedSources() const {
    const TDocumentsContext& ed = docs_.Context();
    int sources = 0;
    for (TObject* obj : ed.Selection.Selected().Raw()) {
        const TObjectKind* kind = ed.Kinds.KindOf(obj);
        // An object whose kind is unknown counts as no source.
        sources += kind != nullptr && kind->Family == TKindFamily::Source ? 1 : 0;
    }
    return sources;
}

// ---------------------------------------------------------------------------------------------------
// Save

std::string TSoundSystems::WithSystemExtension(const std::string& Chosen) {
    fs::path p(Chosen);
    if (p.extension().string() == ".system") {
        return Chosen;
    }
    // As with any path, only the last extension goes: "Front.v2" is saved as "Front.system", and
    // "Front" as "Front.system" too.
    p.replace_extension(".system");
    return p.string();
}

// Builds the whole record in memory, so a system that cannot be stored raises before any file is
// opened. The members' records come first and the process records after them, because the list of
// processes is known only once every member has asked for its numbers.
rSystemFile TSoundSystems::BuildSystemRecord(const TSystem& System,
                                             const std::vector<uint8_t>& Picture) const {
    const TDocumentInfo& info = docs_.Info();
    const TAcousticProject& p = docs_.Context().Project;
    rSystemFile r;
    rSysHeaderFile& h = r.Header;
    h.SoftType = info.SoftwareName;
    h.FileMajorVer = 1;
    h.FileMinorVer = 0;
    info.StampVersion(h, "a sound-system file");
    h.Name = System.Name();
    h.Description = System.Description();
    h.UpdateVersion = System.UpdateVersion();

    rSystemStaticDataFile& s = r.GlobalStaticData;
    // The bounds are taken once and give both the size and the center; insertObjects later uses
    // the negated X and Z of that center to place the system.
    const TBoundingBox bounds = System.GlobalBounds();
    s.NumID = System.NumberID();
    s.Depth = bounds.Depth();
    s.Height = bounds.Height();
    s.Width = bounds.Width();
    s.CenterPoint = bounds.Center();
    s.Position = System.Position();
    s.Rotation = System.RotationAngle();
    // A picture that could not be encoded is left out whole: no flag without bytes.
    s.HasSystemImage = !Picture.empty();
    s.SizeSystemImage = static_cast<int32_t>(Picture.size());
    r.SystemImage = Picture;

    // Each member's kind writes its records (and their counts), numbering the processes it uses.
    FileProcesses processes(p);
    // The kinds get the numbering as a callback, which refers to the local collector. The two must
    // therefore live equally long, and one collector must serve all members for shared processes
    // to share a number.
    TSystemOut out{r, [&processes](const TCabinet& Cabinet) { return processes.NumberOf(Cabinet); }};
    for (TQzControl3D* member : System.ObjectList()) {
        // A member without a registered kind has nobody to write it and is left out of the file.
        if (const TObjectKind* kind = docs_.Context().Kinds.KindOf(member)) {
            kind->SaveToSystem(*member, out);
        }
    }
    // The count is stored in one byte, so 256 processes would be written as 0 while the cabinets
    // still referred to them.
    if (processes.list.size() > 255) {
        throw ERangeError("A sound-system file stores at most 255 DSP processes, and these objects use " +
                          std::to_string(processes.list.size()));
    }
    s.NDSPs = static_cast<uint8_t>(processes.list.size());
    for (const TGenericDSPProcess* process : processes.list) {
        // The active flags and the process records are parallel lists: both grow by one in each
        // round, and insertProcesses reads them back by the same index.
        r.ProcessActive.push_back(process->Active());
        r.DSPProcess.push_back(DSPProcessToRecord(*process, info.SoftwareName));
    }
    r.NewDataSize = 0;
    return r;
}

void TSoundSystems::WriteSoundSystemFile(const std::string& FileName, const TSystem& System,
                                         const std::vector<uint8_t>& Picture) {
    // The record is built before the hourglass and the write, so a refusal from BuildSystemRecord
    // leaves an existing file untouched.
    const rSystemFile record = BuildSystemRecord(System, Picture);
    {
        const auto cursor = TSmartCursor::HourGlass();
        if (docs_.FileSystem != nullptr) {
            SaveSystemRecord(FileName, record, *docs_.FileSystem);
        } else {
            SaveSystemRecord(FileName, record);
        }
    }
    docs_.View->SetStatusText("Exported Sound System: " + FileName);
}

bool TSoundSystems::SaveSoundSystemActionExecute() {
    // The action is disabled without a source, but the method checks for itself, as it can be
    // called directly.
    if (selectedSources() < 1) {
        return false;
    }
    const TDocumentsContext& ed = docs_.Context();
    TAcousticProject& p = ed.Project;
    // This system exists only for the save. It is declared before the links below and so destroyed
    // after them, when no member refers to it any more.
    TSystem system(&p);
    const std::vector<TObject*>& selection = ed.Selection.Selected().Raw();
    for (size_t i = 0; i < selection.size(); ++i) {
        TObject* entry = selection[i];
        // A selected object travels only if its kind says so; others are passed over without a
        // message. The cast relies on such kinds being TQzControl3D objects.
        if (const TObjectKind* kind = ed.Kinds.KindOf(entry); kind != nullptr && kind->Travels.SoundSystem) {
            system.ObjectList().push_back(static_cast<TQzControl3D*>(entry));
            system.SetNumberID(static_cast<int32_t>(i));
        }
    }
    // The list must be complete by now, because the constructor links the members it finds in it
    // at this moment. The links then hold until the method returns, through the dialogs and the
    // write.
    const MembersLinked linked(system, system.ObjectList());

    // The picture: the file's bytes when they are a picture, stored as PNG.
    std::vector<uint8_t> picture;
    if (MessageBoxService().MessageDlg("Do you want to add an image of the Sound System?",
                                       TMsgDlgType::mtConfirmation,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrYes) {
        TFileDialogRequest request;
        request.Kind = TFileDialogKind::fdOpen;
        request.Title = "Select the Sound System image";
        request.Filter = "Images |*.png;*.jpg;*.jpeg";
        request.InitialDir = docs_.ActualFolder;
        if (const std::optional<std::string> chosen = FileDialogService().Execute(request)) {
            TBitmap image;
            bool decoded = false;
            try {
                // Decoding first and encoding again as PNG means a chosen JPEG is stored as PNG
                // too. An unreadable file ends like an undecodable one, with a message.
                decoded = DecodeImage(ReadWholeFile(*chosen), image);
            } catch (const std::exception&) {
                decoded = false;
            }
            if (!decoded || !EncodePng(image, picture)) {
                // A failed encoding may have left some bytes behind; clearing them makes the
                // picture count as absent. The save goes on without it.
                picture.clear();
                MessageBoxService().ShowMessage("You must load a valid Image file");
            }
        }
    }
    system.SetHasSystemPicture(!picture.empty());

    const std::optional<TSystemInfo> typed = docs_.View->AskSystemInfo(TSystemInfo{});
    // Leaving the information window cancels the whole save; nothing has been written yet.
    if (!typed) {
        return false;
    }
    // A version that is no number, or does not fit its byte, cannot be stored (the window's dialog refuses
    // it before; this holds for every caller).
    const TTypedNumber version = ReadSystemVersion(typed->Version, ed.State.FormatSettings);
    // The version is checked before the file name is asked for, so a bad one costs the user no
    // second dialog.
    if (version.Taking != TNumberTaking::Taken) {
        MessageBoxService().MessageDlg("Not saved: the System version \"" + typed->Version +
                                           "\" is no whole number from 0 to 255.",
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }
    system.SetName(typed->Name);
    system.SetDescription(typed->Description);
    // The range check in ReadSystemVersion is what makes this narrowing lossless.
    system.SetUpdateVersion(static_cast<uint8_t>(version.Value));

    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdSave;
    request.Filter = kSystemFilter;
    request.InitialDir = docs_.ActualFolder;
    request.FileName = typed->Name + ".system";
    const std::optional<std::string> chosen = docs_.AskSaveName(request, WithSystemExtension);
    if (!chosen) {
        return false;
    }
    const std::string& fileName = *chosen;
    // Both the limit on processes and any write error arrive here as exceptions. The text of the
    // exception is shown, so it has to make sense to the user.
    try {
        WriteSoundSystemFile(fileName, system, picture);
    } catch (const std::exception& e) {
        MessageBoxService().MessageDlg("The Sound System could not be saved as \"" + fileName +
                                           "\".\r\n\r\n" + e.what(),
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Insert

void TSoundSystems::OpenFileSoundSystemActionExecute() {
    const TDocumentsContext& ed = docs_.Context();
    ed.Adding.CheckIfAddingOnInvisibleLayer();
    // An insertion still under way in the 3D view is ended before a new one starts.
    if (ed.Adding.IsInsertigInViewPort3D()) {
        ed.Adding.EndInsertionInViewPort3D();
    }
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdOpen;
    request.Filter = kSystemFilter;
    request.InitialDir = docs_.ActualFolder;
    const std::optional<std::string> chosen = FileDialogService().Execute(request);
    std::error_code ec;
    // The error-code form of exists() returns false for a path that cannot be queried, so the
    // command ends quietly instead of throwing.
    if (chosen && fs::exists(*chosen, ec)) {
        // The floating windows close once a system is actually inserted: a cancelled dialog leaves
        // them as they were.
        docs_.View->CloseSecondaryWindows();
        OpenSoundSystemFile(*chosen);
    }
}

void TSoundSystems::OpenLibSoundSystemActionExecute() {
    const TDocumentsContext& ed = docs_.Context();
    if (ed.Adding.IsInsertigInViewPort3D()) {
        ed.Adding.EndInsertionInViewPort3D();
    }
    ed.Adding.CheckIfAddingOnInvisibleLayer();
    // Cancelling the picker and having no library attached both end the command without a message.
    if (!ed.Picker.ShowModal(TLibraryPickerMode::SoundSystem) || ed.Links.Library == nullptr) {
        return;
    }
    const auto& list = ed.Links.Library->SoundSystemsList;
    const int32_t index = ed.Picker.ItemIndex;
    // The index comes from the picker and is checked against the library's list before use; a
    // value such as -1 inserts nothing.
    if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        return;
    }
    OpenSoundSystemFile(
        (ed.Links.Library->LibraryFolder("SoundSystems") / list[static_cast<size_t>(index)]).string());
}

bool TSoundSystems::OpenSoundSystemFile(const std::string& FileName) {
    const TDocumentsContext& ed = docs_.Context();
    rSystemFile file;
    // ReadCheckedFile gets the reading and the checking as two callbacks sharing the local record,
    // so the check sees what the read has filled in.
    if (!docs_.ReadCheckedFile(
            FileName, "sound system", [&] { OpenSystemRecord(FileName, file); },
            [&] { return CheckSystemRecord(file); })) {
        return false;
    }
    std::optional<TBitmap> picture;
    const bool inserted = InsertSoundSystem(file, picture);
    // Raised after a refused or failed insert as well; only a file that could not be read or
    // checked returns before it.
    ed.Events.MemoryChanged.Raise();
    return inserted;
}

// Inserts a system as a whole or not at all. Picture is filled only for a system that went in: it
// is emptied at the start, so a refusal leaves it empty, and emptied again when insertObjects
// fails.
bool TSoundSystems::InsertSoundSystem(const rSystemFile& File, std::optional<TBitmap>& Picture) {
    const TDocumentsContext& ed = docs_.Context();
    Picture.reset();
    // Everything that could refuse the file comes before the project is touched.
    if (!acceptsSystem(File)) {
        return false;
    }
    ed.Selection.UnSelectAllObjects();
    docs_.View->SetStatusText("Importing Sound System: " + File.Header.Name);
    Picture = systemPicture(File);
    // This snapshot must be taken before the insert, since AnnounceAdded needs it to tell the new
    // objects from the old ones.
    const std::unordered_set<const TQzControl3D*> before = docs_.ObjectsNow();
    // The count before is subtracted from the count afterwards: 10 cabinets before and 14 after
    // mean that the memory check is asked for 4.
    const int32_t cabinetsBefore = ed.Project.TotalCabinets();
    // What the objects meet on their way in (an array over its limits) is told once the system is in
    // place, or once a failed insert has taken out what it had brought.
    THeldMessages told;
    {
        // One edit of what the workers read, objects and recalculation: the workers start once, at
        // its end, rather than start for the objects and stop again for the recalculation.
        const TWorkersPause pause(ed.Project);
        if (!insertObjects(File)) {
            Picture.reset();
            docs_.View->SetStatusText(" ");
            told.Release();
            return false;
        }
        // This runs while the pause still holds, so the recalculation joins the inserted objects
        // in a single start of the workers.
        systemInserted(ed.Project.TotalCabinets() - cabinetsBefore);
    }
    docs_.AnnounceAdded(before);
    told.Release();
    return true;
}

bool TSoundSystems::acceptsSystem(const rSystemFile& File) const {
    const TDocumentsContext& ed = docs_.Context();
    // OpenSoundSystemFile has checked the record already, but InsertSoundSystem also takes records
    // that did not come through it, and the code below relies on a consistent one.
    if (const std::string fault = CheckSystemRecord(File); !fault.empty()) {
        MessageBoxService().MessageDlg(std::string(kCannotInsert) + "\r\n\r\nThe file: " + fault + ".",
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }
    TModelLibrary* library = ed.Links.Library;
    if (library == nullptr) {
        MessageBoxService().ShowMessage(kCannotInsert);
        return false;
    }
    // The list belongs to the library and may still hold names from an earlier search, which would
    // refuse this file for models it does not use.
    library->ModelsNotFound.clear();
    for (const TObjectKind* kind : ed.Kinds.InOrder(TKindOrder::Insert)) {
        kind->FindSystemModels(File, *library);
    }
    // One missing model refuses the whole system, and the message names all that were not found,
    // so the user learns of them in one go.
    if (!library->ModelsNotFound.empty()) {
        std::string text =
            std::to_string(library->ModelsNotFound.size()) + " models are not available:\r\n\r\n";
        for (const std::string& name : library->ModelsNotFound) {
            text += name + "\r\n";
        }
        text += "\r\n";
        text += kCannotInsert;
        MessageBoxService().ShowMessage(text);
        return false;
    }
    return true;
}

// A system without a picture gives an empty result silently, a picture that cannot be decoded
// gives the same after a message. Neither stops the insert.
std::optional<TBitmap> TSoundSystems::systemPicture(const rSystemFile& File) const {
    const rSystemStaticDataFile& s = File.GlobalStaticData;
    if (!s.HasSystemImage) {
        return std::nullopt;
    }
    // The stored size is not taken at its word: 800 declared over 500 bytes reads 500, and a
    // negative size becomes 0 before the cast, which would otherwise make it huge.
    const size_t size =
        std::min(File.SystemImage.size(), static_cast<size_t>(std::max(0, s.SizeSystemImage)));
    TBitmap image;
    if (size > 0 && DecodeImage(std::span<const uint8_t>(File.SystemImage.data(), size), image)) {
        return image;
    }
    MessageBoxService().ShowMessage("Invalid Image format");
    return std::nullopt;
}

// Brings in the file's processes and then its objects, kind by kind. On an exception it takes out
// what was added, puts both project switches back, reports the reason and returns false. On
// success the switches stay off, for systemInserted to turn on once the memory for the new
// cabinets can be asked for.
bool TSoundSystems::insertObjects(const rSystemFile& File) {
    const TDocumentsContext& ed = docs_.Context();
    TAcousticProject& p = ed.Project;
    const rSystemStaticDataFile& s = File.GlobalStaticData;
    TQzLayer* layer = ed.Layers.SelectedLayer;
    // Stays 0, the first layer, if the selected layer is not in the list.
    int32_t layerIndex = 0;
    for (size_t i = 0; i < ed.Layers.LayerList.size(); ++i) {
        if (ed.Layers.LayerList[i] == layer) {
            layerIndex = static_cast<int32_t>(i);
        }
    }
    std::vector<TGenericDSPProcess*> addedProcesses;
    std::vector<TQzControl3D*> added;
    // The shift is the negated center in X and Z with no change in height: a center of (12, 3, -5)
    // gives (-12, 0, 5), which puts the system around the origin at its stored height. The process
    // count is taken here, before insertProcesses runs, so it covers only the processes the
    // project already had. The kinds enter what they insert in the added list, which the refresh
    // and the rollback below depend on.
    TSystemIn in{File,
                 {-s.CenterPoint.X, 0.0f, -s.CenterPoint.Z},
                 layer,
                 layerIndex,
                 p.NDSPProcess(),
                 [&ed](int32_t Index) { return At(ed.Layers.LayerList, Index); },
                 added,
                 [this](TQzControl3D& Obj) { selectInserted(Obj); }};

    // Each object inserted joins the selection and its list of rows; the selection is announced once
    // and the rows stacked once, at the end.
    const TSceneObjects::THold rows(ed.Objects, &p,
                                    File.Cabinets.size() + File.CabArrays.size() + File.Clusters.size() +
                                        File.Ornaments.size() + File.Beams.size());
    const TSelection::THold hold(ed.Selection);
    // Both settings are remembered for the failure path, which must leave the project as it found
    // it.
    const bool events = p.EventsEnabled();
    const bool hitPoints = p.CalcHitPointEnabled();
    p.SetEventsEnabled(false);
    p.SetCalcHitPointEnabled(false);
    try {
        // One edit of what the workers read: none runs until every object is in place.
        const TWorkersPause pause(p);
        // Processes go in before the objects, so that the cabinets find the ones their records
        // refer to.
        addedProcesses = insertProcesses(File);
        for (TObjectKind* kind : ed.Kinds.InOrder(TKindOrder::Insert)) {
            kind->InsertFromSystem(in);
        }
        // The lists already hold the inserted processes' names (insertProcesses): only the inserted
        // cabinets' choices are shown again, with the processes the file gave them.
        for (TQzControl3D* obj : added) {
            if (const TObjectKind* kind = ed.Kinds.KindOf(obj)) {
                kind->ForEachCabinet(*obj, [&ed](TCabinet& cab) { ed.Processes.RefreshCabinetChoice(cab); });
            }
        }
    } catch (const std::exception& e) {
        // Everything this insert added goes again, the last first.
        ed.Selection.UnSelectAllObjects();
        for (auto it = added.rbegin(); it != added.rend(); ++it) {
            if (TObjectKind* kind = ed.Kinds.KindOf(*it)) {
                kind->Remove(**it);
            }
        }
        // The processes go last, after the cabinets that may be using them.
        ed.Processes.RemoveProcesses(addedProcesses);
        p.SetEventsEnabled(events);
        p.SetCalcHitPointEnabled(hitPoints);
        MessageBoxService().MessageDlg(std::string(kCannotInsert) + "\r\n\r\n" + e.what(),
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

// Adds the file's processes in file order, which keeps the cabinets' numbers meaningful. Both
// lists of the file are read at the same index, so ProcessActive must be at least as long as
// DSPProcess.
std::vector<TGenericDSPProcess*> TSoundSystems::insertProcesses(const rSystemFile& File) {
    const TDocumentsContext& ed = docs_.Context();
    std::vector<TGenericDSPProcess*> added;
    for (size_t i = 0; i < File.DSPProcess.size(); ++i) {
        TGenericDSPProcess* process = ed.Project.AddDSPProcess();
        added.push_back(process);
        LoadDSPProcessFromRecord(File.DSPProcess[i], *process, File.ProcessActive[i]);
        ed.Processes.ProcessLoaded(*process);
    }
    // The lists of processes are rebuilt once after the loop rather than per process, and left
    // alone when the file brought none.
    if (!File.DSPProcess.empty()) {
        ed.Processes.UpdateProcessItems();
    }
    return added;
}

void TSoundSystems::selectInserted(TQzControl3D& Obj) {
    const TDocumentsContext& ed = docs_.Context();
    // The kind sets the selected state where there is one, so that it can treat its objects in its
    // own way; an object without a kind only gets its flag set.
    if (TObjectKind* kind = ed.Kinds.KindOf(&Obj)) {
        kind->SetSelected(Obj, true);
    } else {
        Obj.SetIsObjectSelected(true);
    }
    // The kind may have put the object into the selection already, and a second entry would make
    // it count twice.
    if (!ed.Selection.Selected().Contains(&Obj)) {
        ed.Selection.Select(&Obj);
    }
    ed.Selection.UpdateLastSelection();
}

// Finishes a successful insert: it turns on what insertObjects left off, recalculates, and shows
// the result. The caller must still hold its workers pause, as the steps here change what the
// workers read.
void TSoundSystems::systemInserted(int32_t Cabinets) {
    const TDocumentsContext& ed = docs_.Context();
    TAcousticProject& p = ed.Project;
    p.SetEventsEnabled(true);
    // A system brings sources, never zones: the maps of the cabinets already in the project stay, and
    // only the inserted cabinets compute (their requests, held while the events were off, are asked
    // when the pause ends), then the zones are summed again. The budget is asked for the inserted
    // cabinets' maps; when they do not fit, the resolution is lowered and every map asked again.
    p.CheckMemoryForNCabinets(ed.PhysicalSpace.PixelToMeters(), Cabinets);
    // Every measurement point hears the inserted sources, on a grid the processes may have changed.
    p.ReCalculateAllMics();
    // The calculation has to be on again before the hit points are asked for, as insertObjects
    // switched it off.
    p.SetCalcHitPointEnabled(true);
    p.RecalcHitPoints();
    p.SetIsProjectModified(true);
    // The status line's import text gives way to the summary of the selection the system became.
    docs_.View->SetStatusText(" ");
    ed.Selection.MarkChanged();
    ed.Selection.UpdateAllSelection();
    // The zoom comes last, when the selection consists of the inserted objects and has been
    // updated.
    ed.Views.ZoomToSelection();
}

} // namespace vendrel
