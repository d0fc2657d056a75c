/*
 * Saves the selected objects as a sound-system file and inserts such a file into the project.
 * Saving gathers the selection into a temporary TSystem, asks for picture, details and file name,
 * and turns the members into records, with their DSP processes numbered from 1 within the file.
 * Inserting reads and checks the file, looks up its models, then adds processes before the objects
 * that refer to them, moving the file's numbers past those of the project. Both directions pair
 * stored items with cabinets by order, so they must keep the same order. A failed insert removes
 * what it had added.
 */
#include "editor/sound_systems.h"

#include "acoustics/beam_steering.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/ornament.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/sound_system.h"
#include "editor/documents.h"
#include "editor/editor.h"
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

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <typeinfo>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemFilter = "Sound System File|*.system";
constexpr const char* kCannotInsert = "The Sound System cannot be inserted.";

// Matches the exact class and not derived ones, which makes the static_cast valid after the typeid
// test. Null gives null.
template <typename T> T* exactClass(TObject* Obj) {
    return Obj != nullptr && typeid(*Obj) == typeid(T) ? static_cast<T*>(Obj) : nullptr;
}

// The processes a file stores, numbered from 1 in the order the cabinets first use them.
class FileProcesses {
public:
    explicit FileProcesses(const TAcousticProject& Project) : p_(Project) {}

    // The file number of a cabinet's process, collecting it on first use; 0 for the bypass process.
    int32_t NumberOf(const TCabinet& Cabinet) {
        // Cabinets that use processes A, B, A and the bypass get 1, 2, 1 and 0, and the list ends
        // as A, B. A cabinet without a process is stored like one on the bypass.
        const TGenericDSPProcess* process = Cabinet.ExternalDSPProcess();
        if (process == nullptr || process == p_.BypassProcess()) {
            return 0;
        }
        const auto it = std::find(list.begin(), list.end(), process);
        if (it != list.end()) {
            return static_cast<int32_t>(it - list.begin()) + 1;
        }
        list.push_back(process);
        return static_cast<int32_t>(list.size());
    }

    // Entry i has the file number i + 1, so the processes must be written in just this order.
    std::vector<const TGenericDSPProcess*> list;

private:
    const TAcousticProject& p_;
};

// Every stored cabinet's process number moved along by Offset (0 stays the bypass process).
void renumber(int32_t& ExtDSPid, int32_t Offset) {
    // With 3 processes already in the project, file number 2 becomes 5. This holds because the
    // file's processes are appended in file order behind the existing ones.
    if (ExtDSPid > 0) {
        ExtDSPid += Offset;
    }
}

// The items of a line array mix classes, so there the class name picks the cabinets. The lists of
// clusters and beams hold cabinets alone, and OnlyCabinets skips the test.
void renumberItems(std::vector<rPRJArrayItem>& Items, int32_t Offset, bool OnlyCabinets) {
    for (rPRJArrayItem& item : Items) {
        if (OnlyCabinets || item.ClassName == "TCabinet") {
            renumber(item.ExtDSPid, Offset);
        }
    }
}

// The members' sound-system link set for the group's life and given back afterwards.
class MembersLinked {
public:
    // Remembers each member's former link before replacing it, so a member that already belongs to
    // another system gets that one back.
    MembersLinked(TSystem& System, const std::vector<TQzControl3D*>& Members) {
        for (TQzControl3D* member : Members) {
            former_.emplace_back(member, member->MySystem());
            member->SetMySystem(&System);
        }
    }
    ~MembersLinked() {
        for (const auto& [member, former] : former_) {
            member->SetMySystem(former);
        }
    }
    MembersLinked(const MembersLinked&) = delete;
    MembersLinked& operator=(const MembersLinked&) = delete;

private:
    std::vector<std::pair<TQzControl3D*, TObject*>> former_;
};

} // namespace

// The actions capture this object's address, so it must stay in place as long as they can run.
TSoundSystems::TSoundSystems(TDocuments& Documents) : docs_(Documents) {
    SaveSoundSystemAction.OnExecute = [this] { SaveSoundSystemActionExecute(); };
    OpenFileSoundSystemAction.OnExecute = [this] { OpenFileSoundSystemActionExecute(); };
    OpenLibSoundSystemAction.OnExecute = [this] { OpenLibSoundSystemActionExecute(); };
    OpenLibSoundSystemAction.Hint = "Insert custom Sound System from Lib";
    OpenLibSoundSystemAction.SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------------
// Save

std::string TSoundSystems::WithSystemExtension(const std::string& Chosen) {
    // "Rig" and "Rig.txt" both become "Rig.system". The comparison is case-sensitive, so
    // "Rig.SYSTEM" is rewritten in lower case as well.
    fs::path p(Chosen);
    if (p.extension().string() == ".system") {
        return Chosen;
    }
    p.replace_extension(".system");
    return p.string();
}

// Fills the header and the fixed data first, then one record per member, and the processes last,
// since the members' cabinets decide which ones are needed. Throws ERangeError when a count does
// not fit its byte.
rSystemFile TSoundSystems::BuildSystemRecord(const TSystem& System,
                                             const std::vector<uint8_t>& Picture) const {
    const TDocumentInfo& info = docs_.Info();
    const TAcousticProject& p = docs_.Editor().Project;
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
    // The centre of these bounds is stored because an insert uses it to bring the system to the
    // middle of the scene.
    const TBoundingBox bounds = System.GlobalBounds();
    s.NumID = System.NumberID();
    s.Depth = bounds.Depth();
    s.Height = bounds.Height();
    s.Width = bounds.Width();
    s.CenterPoint = bounds.Center();
    s.Position = System.Position();
    s.Rotation = System.RotationAngle();
    s.NCabinets = System.NCabinets();
    s.NCabArrays = System.NCabArrays();
    s.NClusters = System.NClusters();
    // Mapping zones are not part of a sound system; the save leaves them out of the member list.
    s.NMappingZones = 0;
    s.NOrnaments = System.NOrnaments();
    // A picture that could not be encoded is left out whole: no flag without bytes.
    s.HasSystemImage = !Picture.empty();
    s.SizeSystemImage = static_cast<int32_t>(Picture.size());
    r.SystemImage = Picture;
    // The count is stored in one byte: 256 would wrap to 0 in the cast below, so it is refused
    // before that.
    if (System.NBeams() > 255) {
        throw ERangeError("A sound-system file stores at most 255 beam-steering arrays");
    }
    s.NBeams = static_cast<uint8_t>(System.NBeams());

    FileProcesses processes(p);
    for (TQzControl3D* member : System.ObjectList()) {
        if (auto* cab = exactClass<TCabinet>(member)) {
            rPRJCabinet& record = r.Cabinets.emplace_back();
            CabinetToSystemRecord(*cab, record);
            record.ExtDSPid = processes.NumberOf(*cab);
        } else if (auto* array = exactClass<TCabArray>(member)) {
            rPRJCabArray& record = r.CabArrays.emplace_back();
            CabArrayToRecord(*array, record);
            const auto& cabinets = array->CabinetList();
            // Pairs the n-th cabinet item with the n-th cabinet of the array. k moves on for
            // cabinet items alone, so items of another class in between do not shift the pairing.
            size_t k = 0;
            for (rPRJArrayItem& item : record.ItemList) {
                if (item.ClassName == "TCabinet" && k < cabinets.size()) {
                    item.ExtDSPid = processes.NumberOf(*cabinets[k++]);
                }
            }
        } else if (auto* cluster = exactClass<TCluster>(member)) {
            rPRJCluster& record = r.Clusters.emplace_back();
            ClusterToRecord(*cluster, record);
            const auto& cabinets = cluster->CabinetList();
            // Here record and cabinet share the same index; the double bound guards against lists
            // of different length.
            for (size_t i = 0; i < record.CabinetList.size() && i < cabinets.size(); ++i) {
                record.CabinetList[i].ExtDSPid = processes.NumberOf(*cabinets[i]);
            }
        } else if (auto* beam = exactClass<TBeamContainer>(member)) {
            rPRJBeamSteering& record = r.Beams.emplace_back();
            BeamSteeringToRecord(*beam, record);
            const auto& cabinets = beam->CabinetList();
            for (size_t i = 0; i < record.Main.CabinetList.size() && i < cabinets.size(); ++i) {
                record.Main.CabinetList[i].ExtDSPid = processes.NumberOf(*cabinets[i]);
            }
        } else if (auto* ornament = exactClass<TOrnament>(member)) {
            OrnamentToRecord(r.Ornaments.emplace_back(), *ornament);
        }
    }
    // Can be tested only now, because the list grows while the members are turned into records.
    if (processes.list.size() > 255) {
        throw ERangeError("A sound-system file stores at most 255 DSP processes, and these objects use " +
                          std::to_string(processes.list.size()));
    }
    s.NDSPs = static_cast<uint8_t>(processes.list.size());
    for (const TGenericDSPProcess* process : processes.list) {
        // The active flag travels beside the process record, so both vectors need one entry per
        // process in the same order; an insert reads them with one index.
        r.ProcessActive.push_back(process->Active());
        r.DSPProcess.push_back(DSPProcessToRecord(*process, info.SoftwareName));
    }
    r.NewDataSize = 0;
    return r;
}

void TSoundSystems::WriteSoundSystemFile(const std::string& FileName, const TSystem& System,
                                         const std::vector<uint8_t>& Picture) {
    // Built before anything is written, so a range error leaves the target file untouched.
    const rSystemFile record = BuildSystemRecord(System, Picture);
    {
        // The inner block ends the hourglass cursor before the status text is set.
        const auto cursor = TSmartCursor::HourGlass();
        if (docs_.FileSystem != nullptr) {
            SaveSystemRecord(FileName, record, *docs_.FileSystem);
        } else {
            SaveSystemRecord(FileName, record);
        }
    }
    if (docs_.SetStatusText) {
        docs_.SetStatusText("Exported Sound System: " + FileName);
    }
}

// Gathers the members, then asks for picture, details and file name, and writes. Returns true once
// the file is written; a cancelled details or save dialog, a refused version or a failed write
// gives false.
bool TSoundSystems::SaveSoundSystemActionExecute() {
    TEditor& ed = docs_.Editor();
    TAcousticProject& p = ed.Project;
    TSystem system(&p);
    const std::vector<TObject*>& selection = ed.State.SelectedObjList.Raw();
    for (size_t i = 0; i < selection.size(); ++i) {
        TObject* entry = selection[i];
        // Entries of other classes, such as mapping zones, are passed over. The exact class test
        // also justifies the cast to TQzControl3D.
        if (exactClass<TCabinet>(entry) || exactClass<TCabArray>(entry) || exactClass<TCluster>(entry) ||
            exactClass<TBeamContainer>(entry) || exactClass<TOrnament>(entry)) {
            system.ObjectList().push_back(static_cast<TQzControl3D*>(entry));
            system.SetNumberID(static_cast<int32_t>(i));
        }
    }
    // Declared after system, so it is destroyed first on whatever path leaves the method. The
    // members get their old links back before the temporary system is gone, and none is left
    // pointing at it.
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
        // Cancelling this dialog drops just the picture; the save goes on without one.
        if (const std::optional<std::string> chosen = FileDialogService().Execute(request)) {
            TBitmap image;
            bool decoded = false;
            try {
                // An unreadable file may throw, which is treated the same as one that is no
                // picture.
                decoded = DecodeImage(ReadWholeFile(*chosen), image);
            } catch (const std::exception&) {
                decoded = false;
            }
            // EncodePng turns a JPEG into PNG too. On failure the vector is cleared, so
            // half-written bytes cannot be taken for a picture, and the save continues.
            if (!decoded || !EncodePng(image, picture)) {
                picture.clear();
                MessageBoxService().ShowMessage("You must load a valid Image file");
            }
        }
    }
    system.SetHasSystemPicture(!picture.empty());

    // Without a dialog to ask for name, description and version there is nothing to store them
    // from, so the save ends.
    if (!AskSystemInfo) {
        return false;
    }
    const std::optional<TSystemInfo> typed = AskSystemInfo(TSystemInfo{});
    if (!typed) {
        return false;
    }
    // A version that is no whole number stays 1; one that does not fit its byte cannot be stored.
    int version = 1;
    {
        int value = 0;
        const std::string& t = typed->Version;
        // The whole text must be a number: "12" gives 12, while "1.2", "+3", an empty text or a
        // number too large for int leave the 1. "-1" and "300" do parse and are refused by the
        // range test below.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) {
            version = value;
        }
    }
    if (version < 0 || version > 255) {
        MessageBoxService().MessageDlg("The System version must be a whole number from 0 to 255.",
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }
    system.SetName(typed->Name);
    system.SetDescription(typed->Description);
    system.SetUpdateVersion(static_cast<uint8_t>(version));

    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdSave;
    request.Filter = kSystemFilter;
    request.InitialDir = docs_.ActualFolder;
    request.FileName = typed->Name + ".system";
    // WithSystemExtension is passed along so that the chosen name can be given its ending as part
    // of asking for it.
    const std::optional<std::string> chosen = docs_.AskSaveName(request, WithSystemExtension);
    if (!chosen) {
        return false;
    }
    const std::string& fileName = *chosen;
    try {
        // Errors from building the record and from writing it both arrive here and end in one
        // message.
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
    TEditor& ed = docs_.Editor();
    ed.Adding.CheckIfAddingOnInvisibleLayer();
    // An insertion still running in the view is ended first, so that it does not mix with the
    // objects about to be added.
    if (ed.Adding.IsInsertigInViewPort3D()) {
        ed.Adding.EndInsertionInViewPort3D();
    }
    if (docs_.CloseSecondaryWindows) {
        docs_.CloseSecondaryWindows();
    }
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdOpen;
    request.Filter = kSystemFilter;
    request.InitialDir = docs_.ActualFolder;
    const std::optional<std::string> chosen = FileDialogService().Execute(request);
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined counts as not
    // existing, and nothing is opened.
    if (chosen && fs::exists(*chosen, ec)) {
        OpenSoundSystemFile(*chosen);
    }
}

void TSoundSystems::OpenLibSoundSystemActionExecute() {
    TEditor& ed = docs_.Editor();
    if (ed.Adding.IsInsertigInViewPort3D()) {
        ed.Adding.EndInsertionInViewPort3D();
    }
    ed.Adding.CheckIfAddingOnInvisibleLayer();
    // Left to right: a cancelled picker returns before the library is looked at, and a missing
    // library before its list is used.
    if (!ed.Picker.ShowModal(TLibraryPickerMode::SoundSystem) || ed.Library == nullptr) {
        return;
    }
    const auto& list = ed.Library->SoundSystemsList;
    const int32_t index = ed.Picker.ItemIndex;
    // The index refers to SoundSystemsList and is range-checked before the cast, where -1 would
    // become a huge number.
    if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        return;
    }
    OpenSoundSystemFile(
        (ed.Library->LibraryFolder("SoundSystems") / list[static_cast<size_t>(index)]).string());
}

bool TSoundSystems::OpenSoundSystemFile(const std::string& FileName) {
    TEditor& ed = docs_.Editor();
    rSystemFile file;
    // Reading and checking are handed over as callbacks; file is filled by the first and judged by
    // the second. A false result ends here, before the project is touched.
    if (!docs_.ReadCheckedFile(
            FileName, "sound system", [&] { OpenSystemRecord(FileName, file); },
            [&] { return CheckSystemRecord(file); })) {
        return false;
    }
    // The picture is decoded by the insert but not used further on this path.
    std::optional<TBitmap> picture;
    const bool inserted = InsertSoundSystem(file, picture);
    // Runs after a refused insert as well, so the controls and the memory display match the
    // project either way.
    ed.UpdateRenderControls();
    ed.ShowMemoryInfo();
    return inserted;
}

// Works in three stages: checks that may refuse the file, the adding of processes and objects with
// events held back, and the recalculation. An exception in the second stage undoes it and gives
// false. Picture holds the decoded image after success if the file had a valid one, and is empty
// otherwise.
bool TSoundSystems::InsertSoundSystem(const rSystemFile& File, std::optional<TBitmap>& Picture) {
    TEditor& ed = docs_.Editor();
    TAcousticProject& p = ed.Project;
    TEditorState& st = ed.State;
    const rSystemStaticDataFile& s = File.GlobalStaticData;
    Picture.reset();

    // Everything that could refuse the file comes before the project is touched.
    if (const std::string fault = CheckSystemRecord(File); !fault.empty()) {
        MessageBoxService().MessageDlg(std::string(kCannotInsert) + "\r\n\r\nThe file: " + fault + ".",
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }
    TModelLibrary* library = ed.Library;
    if (library == nullptr) {
        MessageBoxService().ShowMessage(kCannotInsert);
        return false;
    }
    // The lookups below are made for their misses, not their results. The list is emptied first,
    // so that misses of an earlier search do not refuse this file.
    library->ModelsNotFound.clear();
    for (const rPRJCabinet& r : File.Cabinets) {
        library->GetCabModelByName(r.ModelName, r.VariantName, r.BrandName, false);
    }
    for (const rPRJCabArray& r : File.CabArrays) {
        library->CheckCabArrayModels(r);
    }
    for (const rPRJCluster& r : File.Clusters) {
        library->GetCabModelByName(r.ModelName, r.VariantName, r.BrandName, false);
    }
    for (const rPRJOrnament& r : File.Ornaments) {
        library->GetOrnaModelByName(r.ModelName, false);
    }
    for (const rPRJBeamSteering& r : File.Beams) {
        library->GetCabModelByName(r.Main.ModelName, r.Main.VariantName, r.Main.BrandName, true);
    }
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

    // Starts from an empty selection, so that the inserted objects end up as the selection that is
    // zoomed to at the end.
    ed.Selection.UnSelectAllObjects();
    if (docs_.SetStatusText) {
        docs_.SetStatusText("Importing Sound System: " + File.Header.Name);
    }
    if (s.HasSystemImage) {
        // The stored size is limited on both sides: -5 counts as 0, and 1000 with 800 bytes
        // present counts as 800. A bad picture brings a message but does not stop the insert.
        const size_t size =
            std::min(File.SystemImage.size(), static_cast<size_t>(std::max(0, s.SizeSystemImage)));
        TBitmap image;
        if (size > 0 && DecodeImage(std::span<const uint8_t>(File.SystemImage.data(), size), image)) {
            Picture = std::move(image);
        } else {
            MessageBoxService().ShowMessage("Invalid Image format");
        }
    }

    // Brings the system's centre to X 0 and Z 0 and leaves heights alone: a centre of (4, 3, -2)
    // gives the offset (-4, 0, 2), which takes an object from (5, 1, -2) to (1, 1, 0).
    const TPoint3D offset{-s.CenterPoint.X, 0.0f, -s.CenterPoint.Z};
    TQzLayer* layer = ed.Layers.SelectedLayer;
    // Layer numbers stored in the file belong to the project it came from, so the place of the
    // selected layer is used instead. If that layer is not in the list, 0 remains.
    int32_t layerIndex = 0;
    for (size_t i = 0; i < ed.Layers.LayerList.size(); ++i) {
        if (ed.Layers.LayerList[i] == layer) {
            layerIndex = static_cast<int32_t>(i);
        }
    }
    // Must be read before the first process is added, since it is the distance by which the file's
    // process numbers move.
    const int32_t P = p.NDSPProcess();
    std::vector<TGenericDSPProcess*> addedProcesses;
    std::vector<TQzControl3D*> added;
    // Marks one object and updates the selection at once, because UpdateLastSelection looks at the
    // last entry alone. An object without a registered kind just gets its flag set.
    const auto select = [&](TQzControl3D* obj) {
        if (TObjectKind* kind = ed.Kinds.KindOf(obj)) {
            kind->SetSelected(*obj, true);
        } else {
            obj->SetIsObjectSelected(true);
        }
        if (!st.SelectedObjList.Contains(obj)) {
            st.SelectedObjList.Add(obj);
        }
        ed.Selection.UpdateLastSelection();
    };

    // The former settings are kept for the catch block, which puts them back.
    const bool events = p.EventsEnabled();
    const bool hitPoints = p.CalcHitPointEnabled();
    p.SetEventsEnabled(false);
    p.SetCalcHitPointEnabled(false);
    try {
        // One edit of what the workers read: none runs until every object is in place.
        const TWorkersPause pause(p);
        // Processes come before the objects, whose renumbered ids refer to them. ProcessActive is
        // read with the same index and needs as many entries as DSPProcess.
        for (size_t i = 0; i < File.DSPProcess.size(); ++i) {
            TGenericDSPProcess* process = p.AddDSPProcess();
            addedProcesses.push_back(process);
            LoadDSPProcessFromRecord(File.DSPProcess[i], *process, File.ProcessActive[i]);
            ed.Processes.ProcessLoaded(*process);
        }
        if (!File.DSPProcess.empty()) {
            ed.Processes.UpdateProcessItems();
        }

        // The loop takes a copy because File is const and the process number, layer and selected
        // flag are changed before loading.
        for (rPRJCabinet record : File.Cabinets) {
            renumber(record.ExtDSPid, P);
            record.LayerID = layerIndex;
            // Clears the flag from the file; selecting is left to the select lambda, which also
            // updates the list and the counts.
            record.IsSelected = false;
            if (TCabinet* cab = docs_.LoadCabinetFromRecord(record, offset)) {
                added.push_back(cab);
                select(cab);
            }
        }
        for (rPRJCabArray record : File.CabArrays) {
            renumberItems(record.ItemList, P, false);
            record.LayerID = layerIndex;
            TCabArray* array = docs_.LoadArrayFromRecord(record, offset);
            // The array appended to the project is noted before the null test, so an array that
            // was only partly loaded is removed by the catch block too.
            TCabArray* placed = p.CabArrays().back().get();
            added.push_back(placed);
            if (array == nullptr) {
                throw std::runtime_error("a cabinet model of line array \"" + record.ClusterName +
                                         "\" is missing");
            }
            array->RecalcMechanics();
            const auto& cabinets = array->CabinetList();
            size_t k = 0;
            // The same pairing as in BuildSystemRecord: the n-th cabinet item belongs to the n-th
            // cabinet. ExtDSPid has already been moved to the project's numbering.
            for (const rPRJArrayItem& item : record.ItemList) {
                if (item.ClassName == "TCabinet" && k < cabinets.size()) {
                    docs_.ApplyPresetAndProcess(*cabinets[k++], item.IntPresetid, item.ExtDSPid);
                }
            }
            select(array);
        }
        for (rPRJCluster record : File.Clusters) {
            renumberItems(record.CabinetList, P, true);
            record.LayerID = layerIndex;
            if (TCluster* cluster = docs_.LoadClusterFromRecord(record, offset)) {
                added.push_back(cluster);
                select(cluster);
            }
        }
        // Ornaments have no process to renumber and receive the layer itself instead of its index.
        for (const rPRJOrnament& record : File.Ornaments) {
            rPRJOrnament unselected = record;
            unselected.IsSelected = false;
            if (TOrnament* ornament = docs_.LoadOrnamentFromRecord(unselected, offset, layer)) {
                added.push_back(ornament);
                select(ornament);
            }
        }
        for (rPRJBeamSteering record : File.Beams) {
            renumberItems(record.Main.CabinetList, P, true);
            if (TBeamContainer* beam = docs_.LoadBeamSteeringFromRecord(record, offset)) {
                added.push_back(beam);
                select(beam);
            }
        }
        ed.Processes.UpdateProcessItems();
    } catch (const std::exception& e) {
        // Everything this insert added goes again, the last first.
        ed.Selection.UnSelectAllObjects();
        // The selection is dropped before this, so that its list does not keep pointers to objects
        // being removed. The processes follow after the objects that use them, and events stay off
        // until both are gone.
        for (auto it = added.rbegin(); it != added.rend(); ++it) {
            if (TObjectKind* kind = ed.Kinds.KindOf(*it)) {
                kind->Remove(**it);
            }
        }
        ed.Processes.RemoveProcesses(addedProcesses);
        p.SetEventsEnabled(events);
        p.SetCalcHitPointEnabled(hitPoints);
        Picture.reset();
        MessageBoxService().MessageDlg(std::string(kCannotInsert) + "\r\n\r\n" + e.what(),
                                       TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    }

    p.CheckMemoryOnImportZones(ed.PhysicalSpace.PixelToMeters());
    // Events come back before the zones are recalculated, and hit points further down before their
    // own recalculation, as both were switched off for the insert.
    p.SetEventsEnabled(true);
    p.ReCalculateZones(-1);
    // Every measurement point hears the inserted sources, on a grid the processes may have changed.
    p.ReCalculateAllMics();
    p.SetCalcHitPointEnabled(true);
    p.RecalcHitPoints();
    p.SetIsProjectModified(true);
    // Setting the flag makes sure UpdateAllSelection does not return early. It recounts and
    // measures the whole list from the start, which gives ZoomToSelection a box of the finished
    // objects.
    st.IsSelectionChanged = true;
    ed.Selection.UpdateAllSelection();
    ed.Views.ZoomToSelection();
    if (docs_.SetStatusText) {
        docs_.SetStatusText(" ");
    }
    return true;
}

} // namespace vendrel
