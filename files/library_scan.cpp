/*
 * Scans the library folders, checks the header of each model and sound system file, loads the
 * usable ones into the project's lists and keeps a grid row for what was found. ReadLibraryFiles
 * drives the sequence: list the files, check them, retire the 3D objects and materials of the
 * previous reading, load the new ones, then read the textures. Model IDs, 3D objects, pictures and
 * sound system lists are tied together by index, so a file that fails to load must be left out of
 * all of them at once. The lookups by name search the loaded models and remember what was not
 * found. Import and removal change the folders and then repeat the whole reading and rebuild the
 * cabinet menu.
 */
#include "files/library_scan.h"

#include <algorithm>
#include <unordered_set>

#include "acoustics/cab_model.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "files/library_models.h"
#include "files/record_elements.h"
#include "files/system_file.h"
#include "platform/core/ascii_case.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/image_decoder.h"
#include "platform/core/material.h"
#include "platform/core/mesh.h"
#include "platform/core/message_box.h"

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// These names are shared by the scan, the import and, through LibraryFolderName, the removal, so a
// folder renamed here stays the same for all three.
const char* const kCabinets = "Cabinets";
const char* const kRiggings = "Riggings";
const char* const kOrnaments = "Ornaments";
const char* const kSoundSystems = "SoundSystems";
const char* const kTextures = "Textures";
const char* const kHigher = "Higher File Version, Update your application";
// State of a usable-looking file that could not be loaded (damaged, or data the prediction cannot use).
const char* const kDamaged = "Invalid File";

// The files of a folder's top level with the given extension in any letter case ("" for every file),
// sorted by name.
std::vector<fs::path> listFiles(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error_code form, a folder that cannot be opened gives an end iterator, so a library
    // without that folder yields an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) &&
            (extension.empty() || SameIgnoringAsciiCase(entry.path().extension().string(), extension))) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Model IDs and 3D object positions follow the order of this
    // list, so sorting keeps them the same between two readings of an unchanged folder.
    std::sort(files.begin(), files.end());
    return files;
}

// Brings its own leading space, so it can be appended directly to a name: variant "XL" gives "
// (XL)" and an empty variant adds nothing. GetFrameModelByName compares names built with this
// text, so changing the format changes which frames are found.
std::string variantText(const std::string& variant) {
    return variant.empty() ? std::string() : " (" + variant + ")";
}

std::string fileVersion(int32_t major, int32_t minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

// The grid row of a model file.
TLibraryGridRow modelRow(const rWDXHeaderFile& h, const fs::path& FileName, const std::string& Manufacturer,
                         const std::string& State) {
    // The values are positional and must follow the field order of TLibraryGridRow. FileName keeps
    // its extension here, and markRow and RemoveLibraryFile depend on that together with the
    // separate extension field.
    return {h.ModelName + variantText(h.VariantName),
            std::to_string(h.ModelUpdateVersion),
            Manufacturer,
            FileName.filename().string(),
            FileName.extension().string(),
            State,
            fileVersion(h.FileMajorVer, h.FileMinorVer),
            "Remove"};
}

// In a menu caption a single ampersand marks the shortcut letter, so it is doubled to be shown as
// itself: "R&B" becomes "R&&B".
std::string doubledAmpersands(const std::string& s) {
    std::string out;
    for (const char c : s) {
        out += c;
        if (c == '&') {
            out += '&';
        }
    }
    return out;
}

std::string withoutChars(std::string s, const std::string& remove) {
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return remove.find(c) != std::string::npos; }),
            s.end());
    return s;
}

// Returns the first item with that exact name, or nullptr. The pointer goes into the vector, so it
// must not be used after an item has been added to that same vector.
TModelMenuItem* findItem(std::vector<TModelMenuItem>& items, const std::string& name) {
    for (TModelMenuItem& item : items) {
        if (item.Name == name) {
            return &item;
        }
    }
    return nullptr;
}

// The captions are indexed by the numeric value of the cabinet type, so their order must match the
// enum: 0 gives "Single Cabinet" and 8 gives "Ceiling Sub". A value outside the table, including a
// negative one that wraps to a huge size_t, gives an empty caption.
const char* categoryCaption(TCabinetType type) {
    static const char* const captions[] = {"Single Cabinet", "Line Array",  "Line Array Sub",
                                           "Column",         "Install Sub", "Monitor",
                                           "Column Sub",     "Ceiling",     "Ceiling Sub"};
    const auto i = static_cast<size_t>(type);
    return i < std::size(captions) ? captions[i] : "";
}

// Inserts at the lower bound, which keeps the list sorted. The lookups by name use binary_search
// on ModelsNotFound, so keys must be added through here and not with push_back.
void addSorted(std::vector<std::string>& list, const std::string& key) {
    list.insert(std::lower_bound(list.begin(), list.end(), key), key);
}

} // namespace

const char* LibraryFolderName(TLibraryKind Kind) {
    switch (Kind) {
    case TLibraryKind::Cabinet:
        return kCabinets;
    case TLibraryKind::Frame:
        return kRiggings;
    case TLibraryKind::Ornament:
        return kOrnaments;
    case TLibraryKind::SoundSystem:
        return kSoundSystems;
    case TLibraryKind::Texture:
        return kTextures;
    }
    // Reached only when Kind holds a value that is none of the enumerators.
    return kTextures;
}

// Decides from the format version, and for cabinets and ornaments also from the program version,
// whether a file is offered. "Too new" is tested first, so a cabinet of major version 6 asks for
// an application update even when ProgramVersionOK is false. Cabinets of major version 3 to 5
// pass, while 2 gives "Invalid Version". The flag is ignored for frames, sound systems and
// textures.
TLibraryFileState LibraryFileState(TLibraryKind Kind, int32_t FileMajorVer, bool ProgramVersionOK) {
    switch (Kind) {
    case TLibraryKind::Cabinet:
        if (FileMajorVer > 5) {
            return {kHigher, false};
        }
        if (FileMajorVer < 3 || !ProgramVersionOK) {
            return {"Invalid Version", false};
        }
        return {"Available", true};
    case TLibraryKind::Frame:
        // No program-version test for rigging frames.
        if (FileMajorVer != 3) {
            return {FileMajorVer > 3 ? kHigher : "Invalid Version", false};
        }
        return {"Available", true};
    case TLibraryKind::Ornament:
        if (FileMajorVer > 3) {
            return {kHigher, false};
        }
        if (FileMajorVer < 3 || !ProgramVersionOK) {
            return {"Invalid Version", false};
        }
        return {"Available", true};
    case TLibraryKind::SoundSystem:
        // A newer format version is still offered; only an older one is refused.
        if (FileMajorVer < 1) {
            return {"Invalid Version", false};
        }
        // State and Usable are independent here: major version 2 shows "Invalid, Higher Ver" in
        // the grid and is still loaded.
        return {FileMajorVer == 1 ? "Available" : "Invalid, Higher Ver", true};
    case TLibraryKind::Texture:
        break;
    }
    return {"Available", true};
}

TModelLibrary::TModelLibrary(TAcousticProject& Project, fs::path AppDataPath, std::string SoftwareName,
                             TLibraryMinVersion MinVersion)
    : FProject(Project), FAppDataPath(std::move(AppDataPath)), FSoftwareName(std::move(SoftwareName)),
      FMinVersion(MinVersion) {
    // One material shared by the cabinets and frames that are loaded. Loading a frame sets its
    // diffuse colour to the layer colour, so the diffuse value given here is only the starting
    // one. Meshes refer to it without owning it, so it has to outlive the loaded objects.
    HighLightMaterial = std::make_unique<TLightMaterialSource>();
    HighLightMaterial->SetDiffuse(0xFFFF26FF);
    HighLightMaterial->SetAmbient(0xFF0B0B0B);
    HighLightMaterial->SetSpecular(0xFFE0E0E0);
    HighLightMaterial->SetShininess(12);
}

// Defined here, where the mesh and material types are complete, because destroying a unique_ptr
// needs the full type.
TModelLibrary::~TModelLibrary() = default;

// StatusText is stored before the listener is called, so a listener that reads it sees the new
// text.
void TModelLibrary::status(const std::string& text) {
    StatusText = text;
    if (OnStatus) {
        OnStatus(text);
    }
}

// The reference points into LibraryGrid and is valid only until the next row is added or the grid
// is cleared. The Check methods hold it while they call noteUpdate, which therefore must not touch
// the grid.
TLibraryGridRow& TModelLibrary::appendRow() {
    LibraryGrid.emplace_back();
    return LibraryGrid.back();
}

// Finds rows by file name and extension, because the loading step knows the path but not the row.
// A row that was left without a file name is not matched.
void TModelLibrary::markRow(const fs::path& FileName, const std::string& State) {
    for (TLibraryGridRow& row : LibraryGrid) {
        if (row.FileName == FileName.filename().string() && row.Type == FileName.extension().string()) {
            row.State = State;
        }
    }
}

// Besides returning the result, this writes it into the update list entry. The comparison is
// strict: entry version 5 against file version 4 is an update, 5 against 5 is not. Without an
// update list, or without an entry of that name, the answer is false and nothing is written.
bool TModelLibrary::IsNewVersionUpdate(const std::string& ModelName, int32_t ModelVersion) {
    if (UpdateList == nullptr) {
        return false;
    }
    rInternetLibFile* entry = UpdateList->FirstNamed(ModelName);
    if (entry == nullptr) {
        return false;
    }
    entry->IsNewVersion = entry->ModelUpdateVersion > ModelVersion;
    return entry->IsNewVersion;
}

// Keeps the name and version even when there is no update list yet, so that CompareWithUpdateList
// can repeat the comparison later without reading the files again.
void TModelLibrary::noteUpdate(const std::string& Name, int32_t Version) {
    FCheckedHeaders.push_back({Name, Version});
    if (IsNewVersionUpdate(Name, Version)) {
        NewUpdateInModels.push_back(Name);
    }
}

// Repeats the comparison for the headers noted by the last reading, for an update list that was
// set or changed after it. The result list is emptied first, so calling this twice does not double
// the names.
void TModelLibrary::CompareWithUpdateList() {
    NewUpdateInModels.clear();
    for (const TCheckedHeader& h : FCheckedHeaders) {
        if (IsNewVersionUpdate(h.Name, h.Version)) {
            NewUpdateInModels.push_back(h.Name);
        }
    }
}

// Marks and returns the entries of the update list whose name belongs to no loaded cabinet, frame
// or ornament. Names are compared without the variant, so one loaded variant is enough for a model
// not to count as new. It looks at the loaded models and not at the files, so it has to run after
// ReadLibraryFiles.
std::vector<std::string> TModelLibrary::CheckNewModelsOnInternet() {
    FProject.SetLastLogString("MainForm.CheckNewModelsOnInternet");
    std::vector<std::string> names;
    if (UpdateList == nullptr) {
        return names;
    }
    std::unordered_set<std::string> loaded;
    for (const auto& model : FProject.ModelsDetected()->CabModel()) {
        loaded.insert(model->ModelName());
    }
    for (const auto& model : FProject.FramesDetected()->FrameModel()) {
        loaded.insert(model->ModelName());
    }
    for (int32_t i = 0; i < FProject.OrnasDetected()->NOrnasDetected(); ++i) {
        loaded.insert(FProject.OrnasDetected()->OrnamentModel(i)->ModelName());
    }
    for (rInternetLibFile& entry : UpdateList->InternetLibFiles()) {
        // Written for each entry, true or false, so a flag left from an earlier call is reset once
        // the model has been loaded.
        entry.IsNewModel = !loaded.contains(entry.ModelName);
        if (entry.IsNewModel) {
            names.push_back(entry.ModelName);
        }
    }
    return names;
}

// The row is added before the file is examined, so a file that is not recognised, or whose reading
// throws, still leaves a row, though an empty one. The model version is noted before the format is
// judged, so a cabinet refused for its version can still be reported as having an update. A
// refused file gets only its state in the row, without name or file name.
bool TModelLibrary::CheckCabinetFile(const fs::path& FileName) {
    TLibraryGridRow& row = appendRow();
    rWDXHeaderFile h;
    if (!IsWendrixCabinetFile(FileName, h)) {
        return false;
    }
    noteUpdate(h.ModelName, h.ModelUpdateVersion);
    const TLibraryFileState state = LibraryFileState(TLibraryKind::Cabinet, h.FileMajorVer,
                                                     EsVersionCompatibleConVendrel(h, FMinVersion));
    if (!state.Usable) {
        row.State = state.State;
        return false;
    }
    row = modelRow(h, FileName, h.BrandName, state.State);
    return true;
}

bool TModelLibrary::CheckFrameFile(const fs::path& FileName) {
    TLibraryGridRow& row = appendRow();
    rWDXHeaderFile h;
    if (!IsWendrixFrameFile(FileName, h)) {
        return false;
    }
    noteUpdate(h.ModelName, h.ModelUpdateVersion);
    // The program version is passed as true because LibraryFileState does not look at it for
    // frames.
    const TLibraryFileState state = LibraryFileState(TLibraryKind::Frame, h.FileMajorVer, true);
    if (!state.Usable) {
        row.State = state.State;
        return false;
    }
    row = modelRow(h, FileName, h.BrandName, state.State);
    return true;
}

bool TModelLibrary::CheckOrnamentFile(const fs::path& FileName) {
    TLibraryGridRow& row = appendRow();
    rWDXHeaderFile h;
    if (!IsWendrixOrnamentFile(FileName, h)) {
        return false;
    }
    // Filled before the state is known, unlike for cabinets and frames, so an ornament refused for
    // its version still shows its name, version and file in the grid.
    row = modelRow(h, FileName, "-", "");
    noteUpdate(h.ModelName, h.ModelUpdateVersion);
    const TLibraryFileState state = LibraryFileState(TLibraryKind::Ornament, h.FileMajorVer,
                                                     EsVersionCompatibleConVendrel(h, FMinVersion));
    row.State = state.State;
    return state.Usable;
}

bool TModelLibrary::CheckSoundSystemFile(const fs::path& FileName) {
    TLibraryGridRow& row = appendRow();
    rSystemFile record;
    if (!CheckSystemRecordFile(FileName, record, FSoftwareName)) {
        return false;
    }
    const rSysHeaderFile& h = record.Header;
    // The manufacturer stays empty, and the state is set below once the format version has been
    // judged. As with ornaments, a refused file keeps its full row.
    row = {h.Name,
           std::to_string(h.UpdateVersion),
           "",
           FileName.filename().string(),
           FileName.extension().string(),
           "",
           fileVersion(h.FileMajorVer, h.FileMinorVer),
           "Remove"};
    noteUpdate(h.Name, h.UpdateVersion);
    const TLibraryFileState state = LibraryFileState(TLibraryKind::SoundSystem, h.FileMajorVer, true);
    row.State = state.State;
    return state.Usable;
}

// Copies the name and description and decodes the picture for the library lists. When the record
// belongs to another software type the outputs are left as the caller set them. A picture that
// does not decode is reported, but the name and description already copied remain.
void TModelLibrary::LoadLibrarySystemInfo(const rSystemFile& SystemFile, std::optional<TBitmap>& SystemImage,
                                          std::string& SystemName, std::string& SystemDescription) {
    if (!IsSoftType(SystemFile.Header.SoftType, FSoftwareName)) {
        return;
    }
    SystemName = SystemFile.Header.Name;
    SystemDescription = SystemFile.Header.Description;
    if (!SystemFile.GlobalStaticData.HasSystemImage) {
        return;
    }
    // Decoded into a local bitmap, so SystemImage receives a value only after a successful decode.
    TBitmap image;
    if (DecodeImage(SystemFile.SystemImage, image)) {
        SystemImage = std::move(image);
    } else {
        MessageBoxService().ShowMessage("Invalid Image format");
    }
}

// Builds a hidden object that the file's meshes are then loaded into. The index only shifts it
// sideways by 0.1 for each step: index 3 is placed at x = 3 * 0.1 + 0.2 = 0.5.
std::unique_ptr<TModel3D> TModelLibrary::newModelObject(size_t index) {
    auto object = std::make_unique<TModel3D>();
    if (ModelParent != nullptr) {
        object->SetParent(ModelParent);
    }
    object->SetScale(TPoint3D(1, 1, 1));
    object->SetPosition(TPoint3D(static_cast<float>(index) * 0.1f + 0.2f, -0.5f, 0.0f));
    object->SetWrapMode(TMeshWrapMode::wmStretch);
    object->SetVisible(false);
    return object;
}

// Expects FModels3DImported to be empty, which ReadLibraryFiles sees to, so that position k is the
// same cabinet in the models, the 3D objects and the three picture lists. The new models are
// collected locally and handed to the project in one step at the end.
void TModelLibrary::loadCabinets(const std::vector<fs::path>& files) {
    std::vector<std::unique_ptr<TCabModel>> models;
    FCabImagesImported.clear();
    ManufacturerLogoImported.clear();
    SerieLogoImported.clear();
    for (const fs::path& file : files) {
        status("Reading Models: " + file.filename().string());
        // Taken from the models loaded so far and not from the file's position. If the second of
        // three files fails, the third gets ID 1 and the IDs have no gaps.
        const size_t k = models.size();
        auto model =
            std::make_unique<TCabModel>(FProject.PhysicalSpace(), &FProject, TCabModel::TLayoutToBeRead{});
        auto object = newModelObject(k);
        // Created anew for each file and pushed even when empty, so a cabinet without a logo still
        // takes its place in the picture lists.
        std::optional<TBitmap> image, logo, serie;
        try {
            if (!OpenCabinetFile(file, *model, object.get(), HighLightMaterial.get(), {&image, &logo, &serie},
                                 FSoftwareName)) {
                continue;
            }
        } catch (const std::exception&) {
            markRow(file, kDamaged);
            continue;
        }
        model->SetModelID(static_cast<int32_t>(k));
        // The model gets a plain pointer, while ownership goes to FModels3DImported below. Moving
        // the unique_ptr does not change the object's address, so the pointer stays valid.
        model->SetObject3D(object.get());
        models.push_back(std::move(model));
        FModels3DImported.push_back(std::move(object));
        FCabImagesImported.push_back(std::move(image));
        ManufacturerLogoImported.push_back(std::move(logo));
        SerieLogoImported.push_back(std::move(serie));
    }
    FProject.ModelsDetected()->ReplaceModels(std::move(models));
}

// Frames share FModels3DImported with the cabinets and are placed after them. firstSlot must be
// the number of cabinet objects already there: with 4 cabinets the first frame gets ID 4, which is
// also the index of its 3D object.
void TModelLibrary::loadFrames(const std::vector<fs::path>& files, size_t firstSlot) {
    std::vector<std::unique_ptr<TRigFrameModel>> models;
    for (const fs::path& file : files) {
        status("Reading Models: " + file.filename().string());
        const size_t slot = firstSlot + models.size();
        auto model = std::make_unique<TRigFrameModel>(FProject.PhysicalSpace(), &FProject);
        auto object = newModelObject(slot);
        try {
            if (!OpenFrameFile(file, *model, object.get(), HighLightMaterial.get(), SelectedLayerColor,
                               FSoftwareName)) {
                continue;
            }
        } catch (const std::exception&) {
            markRow(file, kDamaged);
            continue;
        }
        model->SetModelID(static_cast<int32_t>(slot));
        model->SetObject3D(object.get());
        models.push_back(std::move(model));
        FModels3DImported.push_back(std::move(object));
    }
    FProject.FramesDetected()->ReplaceModels(std::move(models));
}

void TModelLibrary::loadOrnaments(const std::vector<fs::path>& files) {
    std::vector<std::unique_ptr<TOrnaModel>> models;
    for (const fs::path& file : files) {
        status("Reading Models: " + file.filename().string());
        // Ornaments have their own object and material lists, so their IDs start again at 0 and do
        // not continue those of cabinets and frames.
        const size_t o = models.size();
        auto model = std::make_unique<TOrnaModel>(FProject.PhysicalSpace(), &FProject);
        auto object = newModelObject(o);
        // Each ornament has its own material because its texture is stored in it; a shared one
        // would show the last texture on every ornament.
        auto material = std::make_unique<TLightMaterialSource>();
        material->SetAmbient(0xFF404040);
        material->SetDiffuse(0xFF404040);
        material->SetSpecular(0xFFFFFFFF);
        material->SetShininess(5);
        try {
            if (!OpenOrnamentFile(file, *model, object.get(), material.get(), FSoftwareName)) {
                continue;
            }
        } catch (const std::exception&) {
            markRow(file, kDamaged);
            continue;
        }
        model->SetModelID(static_cast<int32_t>(o));
        model->SetObject3D(object.get());
        models.push_back(std::move(model));
        FOrnaments3DImported.push_back(std::move(object));
        FOrnamentsMaterials.push_back(std::move(material));
    }
    FProject.OrnasDetected()->ReplaceModels(std::move(models));
}

// Keeps what the sound system list displays: file name, name, description and picture. The record
// itself is local and is discarded after each file, so opening a system later means reading its
// file again.
void TModelLibrary::loadSoundSystems(const std::vector<fs::path>& files) {
    SoundSystemsList.clear();
    FSystemNameImported.clear();
    FSystemDescripImported.clear();
    FSystemImgImported.clear();
    for (const fs::path& file : files) {
        status("Reading Models: " + file.filename().string());
        rSystemFile record;
        try {
            OpenSystemRecord(file, record);
        } catch (const std::exception&) {
            // Left out of all four lists, which stay aligned by index.
            markRow(file, kDamaged);
            continue;
        }
        std::optional<TBitmap> image;
        std::string name, description;
        LoadLibrarySystemInfo(record, image, name, description);
        SoundSystemsList.push_back(file.filename().string());
        FSystemNameImported.push_back(std::move(name));
        FSystemDescripImported.push_back(std::move(description));
        FSystemImgImported.push_back(std::move(image));
    }
}

// Texture files have no header, so a file counts as usable when it decodes as an image, whatever
// its extension. One that does not decode still gets a grid row, from which it can be removed, but
// it does not enter TexturesList.
void TModelLibrary::readTextures() {
    TexturesList.clear();
    for (const fs::path& file : listFiles(LibraryFolder(kTextures), "")) {
        const bool usable = FileDecodesAsImage(file);
        appendRow() = {"-",
                       "-",
                       "",
                       file.filename().string(),
                       file.extension().string(),
                       usable ? "Available" : "Invalid Image format",
                       "-",
                       "Remove"};
        if (usable) {
            TexturesList.push_back(file.filename().string());
        }
    }
}

// Releases everything retired or nothing, since it is not tracked which retired model a placed
// object uses. Until the project is empty, each further reading adds to the retired lists.
void TModelLibrary::releaseRetiredWhenUnused() {
    // Placed objects, and cabinets of an array still being built, may point at replaced models and
    // their 3D objects.
    if (FProject.NCabinetsCreated() > 0 || FProject.HasSources() || FProject.NSubArrangements() > 0 ||
        FProject.NOrnaments() > 0) {
        return;
    }
    // Models are released before the 3D objects they point to, and the objects before the
    // materials their meshes use, so nothing is destroyed while its user still exists.
    FProject.ModelsDetected()->ReleaseRetiredModels();
    FProject.FramesDetected()->ReleaseRetiredModels();
    FProject.OrnasDetected()->ReleaseRetiredModels();
    FRetired3D.clear();
    FRetiredMaterials.clear();
}

void TModelLibrary::ReadLibraryFiles() {
    FProject.SetLastLogString("MainForm.ReadLibraryFiles");
    status("Reading Lybrary data");
    const auto cabinets = listFiles(LibraryFolder(kCabinets), ".cabinet");
    const auto frames = listFiles(LibraryFolder(kRiggings), ".rigging");
    const auto ornaments = listFiles(LibraryFolder(kOrnaments), ".ornament");
    const auto systems = listFiles(LibraryFolder(kSoundSystems), ".system");
    status("Rigging Frame Files: " + std::to_string(frames.size()));
    status("Cabinets Files: " + std::to_string(cabinets.size()));
    status("Ornament Files: " + std::to_string(ornaments.size()));
    status("Sound System Files: " + std::to_string(systems.size()));
    LibraryGrid.clear();
    NewUpdateInModels.clear();
    FCheckedHeaders.clear();

    // Runs one test over a list and returns the files that passed. The tests append the grid rows,
    // so the order of the calls below is the order of the grid: cabinets, sound systems, frames,
    // ornaments, with the textures added at the end. An exception concerns one file only and the
    // loop goes on.
    auto check = [this](const std::vector<fs::path>& files, bool (TModelLibrary::*test)(const fs::path&)) {
        std::vector<fs::path> usable;
        for (const fs::path& file : files) {
            status("Checking Lib... " + file.filename().string());
            try {
                if ((this->*test)(file)) {
                    usable.push_back(file);
                }
            } catch (const std::exception&) {
                // An unreadable file is left out; its row may stay incomplete.
            }
        }
        return usable;
    };
    const auto usableCabinets = check(cabinets, &TModelLibrary::CheckCabinetFile);
    const auto usableSystems = check(systems, &TModelLibrary::CheckSoundSystemFile);
    const auto usableFrames = check(frames, &TModelLibrary::CheckFrameFile);
    const auto usableOrnaments = check(ornaments, &TModelLibrary::CheckOrnamentFile);

    // Every reading builds new models and objects; the previous ones stay alive for placed objects.
    for (auto& object : FModels3DImported) {
        FRetired3D.push_back(std::move(object));
    }
    for (auto& object : FOrnaments3DImported) {
        FRetired3D.push_back(std::move(object));
    }
    for (auto& material : FOrnamentsMaterials) {
        FRetiredMaterials.push_back(std::move(material));
    }
    // Moving the pointers out leaves null entries behind. They have to be dropped, because the IDs
    // of cabinets and frames are also indexes into FModels3DImported.
    FModels3DImported.clear();
    FOrnaments3DImported.clear();
    FOrnamentsMaterials.clear();
    loadCabinets(usableCabinets);
    // Must be read between the cabinets and the frames. It is the first slot for the frames and
    // also the cabinet count shown below; with 4 cabinets and 2 frames the list ends with 6
    // objects while c stays 4.
    const size_t c = FModels3DImported.size();
    loadSoundSystems(usableSystems);
    loadFrames(usableFrames, c);
    loadOrnaments(usableOrnaments);
    // Comes after the three lists have been replaced, so that with an empty project the models
    // just replaced are released in this same reading.
    releaseRetiredWhenUnused();

    const size_t s = SoundSystemsList.size();
    const size_t f = FProject.FramesDetected()->NFramesDetected();
    const size_t o = FProject.OrnasDetected()->NOrnasDetected();
    OpenLibSoundSystemEnabled = s >= 1;
    OpenLibOrnamentEnabled = o >= 1;
    readTextures();
    const size_t t = TexturesList.size();
    status("DONE!    Rigging Models: " + std::to_string(f) + ";   Cabinets Models: " + std::to_string(c) +
           ";   Textures " + std::to_string(t) + ";   Sound Systems: " + std::to_string(s) +
           ";   Ornaments: " + std::to_string(o));
    LabelLib = "Cabinets Available: " + std::to_string(c) + "      Riggings Available: " + std::to_string(f) +
               "      Textures Available: " + std::to_string(t) +
               "      Sound Systems: " + std::to_string(s) + "      Ornaments: " + std::to_string(o);
}

// Returns the first loaded cabinet with this name and variant; an empty BrandName accepts any
// manufacturer. The project owns the model, so the pointer should not be kept across a new reading
// of the library.
TCabModel* TModelLibrary::GetCabModelByName(const std::string& ModelName, const std::string& VariantName,
                                            const std::string& BrandName, bool ShowMsg) {
    for (const auto& model : FProject.ModelsDetected()->CabModel()) {
        if (model->ModelName() == ModelName && model->VariantName() == VariantName &&
            (BrandName.empty() || model->Manufacturer() == BrandName)) {
            return model.get();
        }
    }
    // The brand is not part of the key, so the same name and variant asked for under two brands is
    // recorded and reported once. The key is stored even when ShowMsg is false, so a silent search
    // also keeps later searches for it from showing the message.
    const std::string key = "Cab: " + ModelName + variantText(VariantName);
    if (!std::binary_search(ModelsNotFound.begin(), ModelsNotFound.end(), key)) {
        addSorted(ModelsNotFound, key);
        if (ShowMsg) {
            MessageBoxService().ShowMessage("Cabinet Model \"" + ModelName + " " + VariantName +
                                            "\" was not found in Library");
        }
    }
    return nullptr;
}

// Name is the model name and the variant in one text, such as "Bumper (Long)" for model "Bumper"
// with variant "Long". An empty name means no frame and returns nullptr without recording anything
// as not found.
TRigFrameModel* TModelLibrary::GetFrameModelByName(const std::string& Name, bool ShowMsg) {
    if (Name.empty()) {
        return nullptr;
    }
    for (const auto& model : FProject.FramesDetected()->FrameModel()) {
        if (model->ModelName() + variantText(model->VariantName()) == Name) {
            return model.get();
        }
    }
    const std::string key = "Rig: " + Name;
    if (!std::binary_search(ModelsNotFound.begin(), ModelsNotFound.end(), key)) {
        addSorted(ModelsNotFound, key);
        if (ShowMsg) {
            MessageBoxService().ShowMessage("Rigging Frame \"" + Name + "\" was not found in Library");
        }
    }
    return nullptr;
}

// Compares the model name only; the variant of an ornament plays no part. An empty name returns
// nullptr and is not recorded.
TOrnaModel* TModelLibrary::GetOrnaModelByName(const std::string& Name, bool ShowMsg) {
    if (Name.empty()) {
        return nullptr;
    }
    for (int32_t i = 0; i < FProject.OrnasDetected()->NOrnasDetected(); ++i) {
        TOrnaModel* model = FProject.OrnasDetected()->OrnamentModel(i);
        if (model->ModelName() == Name) {
            return model;
        }
    }
    const std::string key = "Orna: " + Name;
    if (!std::binary_search(ModelsNotFound.begin(), ModelsNotFound.end(), key)) {
        addSorted(ModelsNotFound, key);
        if (ShowMsg) {
            MessageBoxService().ShowMessage("Ornament: \"" + Name + "\" was not found in Library");
        }
    }
    return nullptr;
}

// The returned pointers are ignored on purpose: the searches run for their side effect of adding
// what is absent to ModelsNotFound, without a message per item. Items of other classes are passed
// over.
void TModelLibrary::CheckCabArrayModels(const rPRJCabArray& PRJCabArray) {
    for (const rPRJArrayItem& item : PRJCabArray.ItemList) {
        if (item.ClassName == "TRiggingFrame") {
            GetFrameModelByName(item.ModelName + variantText(item.VariantName), false);
        } else if (item.ClassName == "TCabinet") {
            GetCabModelByName(item.ModelName, item.VariantName, item.BrandName, false);
        }
    }
}

// Builds a tree of brand, then "Category" and "Family", then the single category or series, then
// the models. Each cabinet therefore appears twice. It has to be called again after each
// ReadLibraryFiles, because its model items hold indexes into the list of loaded cabinets.
void TModelLibrary::OrganizeCabinetModels() {
    FProject.SetLastLogString("MainForm.OrganizeCabinetModels");
    PopupModels.clear();
    const auto& models = FProject.ModelsDetected()->CabModel();
    for (size_t k = 0; k < models.size(); ++k) {
        const TCabModel& m = *models[k];
        const std::string brand = doubledAmpersands(m.Manufacturer());
        const std::string category = doubledAmpersands(categoryCaption(m.CabinetType()));
        const std::string serie = doubledAmpersands(m.SerieName());
        // Items are found again by this name and not by their caption. If SanitizeFileName leaves
        // the text alone, brand "Top-Line Co." gives "Top_LineCoBrandItem". Brands that reduce to
        // the same name share one menu item, with the caption of the first.
        std::string brandName = withoutChars(SanitizeFileName(brand), " .");
        std::replace(brandName.begin(), brandName.end(), '-', '_');
        brandName += "BrandItem";
        TModelMenuItem* brandItem = findItem(PopupModels, brandName);
        if (brandItem == nullptr) {
            // Category must stay first and Family second, because they are fetched below as
            // Items[0] and Items[1]. The index -1 marks an item that only groups others.
            PopupModels.push_back({brand,
                                   brandName,
                                   -1,
                                   {{"Category", "CategoryMenuItem" + brandName, -1, {}},
                                    {"Family", "FamilyMenuItem" + brandName, -1, {}}}});
            // Taken after push_back, which may move the vector's items. For the same reason the
            // brand is searched again for each model instead of keeping pointers between rounds.
            brandItem = &PopupModels.back();
        }
        // The index k is the cabinet's position in the project's list and equals the ID given in
        // loadCabinets.
        const TModelMenuItem modelItem{
            doubledAmpersands(m.ModelName() + variantText(m.VariantName())), "", static_cast<int32_t>(k), {}};
        TModelMenuItem& categories = brandItem->Items[0];
        // Ends with the name of the parent item, which contains the brand, so the same category
        // under two brands gets two different names.
        const std::string categoryName =
            withoutChars(SanitizeFileName(category), " ") + "CatItem" + categories.Name;
        TModelMenuItem* categoryItem = findItem(categories.Items, categoryName);
        if (categoryItem == nullptr) {
            categories.Items.push_back({category, categoryName, -1, {}});
            categoryItem = &categories.Items.back();
        }
        categoryItem->Items.push_back(modelItem);
        TModelMenuItem& families = brandItem->Items[1];
        const std::string familyName =
            withoutChars(SanitizeFileName(serie), " .") + "FamilyItem" + families.Name;
        TModelMenuItem* familyItem = findItem(families.Items, familyName);
        if (familyItem == nullptr) {
            families.Items.push_back({serie, familyName, -1, {}});
            familyItem = &families.Items.back();
        }
        familyItem->Items.push_back(modelItem);
    }
}

// Tells whether a downloaded file could replace one in the library, by reading it completely
// without changing the loaded models. Why is written only when the answer is false.
bool TModelLibrary::CheckDownloadedModel(const fs::path& File, std::string& Why) {
    const std::string name = File.filename().string();
    const auto endsWith = [&name](std::string_view end) {
        // The name must be longer than the extension, so a file called just ".cabinet" is refused.
        return name.size() > end.size() && EndsIgnoringAsciiCase(name, end);
    };
    const bool cabinet = endsWith(".cabinet");
    const bool frame = endsWith(".rigging");
    const bool ornament = endsWith(".ornament");
    if (!cabinet && !frame && !ornament) {
        Why = "not a cabinet, rigging or ornament file";
        return false;
    }
    try {
        rWDXHeaderFile h;
        const bool ofKind = cabinet ? IsWendrixCabinetFile(File, h)
                            : frame ? IsWendrixFrameFile(File, h)
                                    : IsWendrixOrnamentFile(File, h);
        if (!ofKind) {
            Why = "not a library model file";
            return false;
        }
        const TLibraryKind kind = cabinet ? TLibraryKind::Cabinet
                                  : frame ? TLibraryKind::Frame
                                          : TLibraryKind::Ornament;
        const TLibraryFileState state =
            LibraryFileState(kind, h.FileMajorVer, EsVersionCompatibleConVendrel(h, FMinVersion));
        // A sound version does not prove the file is whole, so passing here only leads on to the
        // full load below.
        if (!state.Usable) {
            Why = state.State;
            return false;
        }
        // Loaded in full into a model of its own, so that a cut file never replaces a good one.
        bool loaded = false;
        // The nullptr objects and empty picture slots mean that only the model data is filled. The
        // temporary model is destroyed at the end of its block.
        if (cabinet) {
            TCabModel model(FProject.PhysicalSpace(), &FProject, TCabModel::TLayoutToBeRead{});
            loaded = OpenCabinetFile(File, model, nullptr, nullptr, {}, FSoftwareName);
        } else if (frame) {
            TRigFrameModel model(FProject.PhysicalSpace(), &FProject);
            loaded = OpenFrameFile(File, model, nullptr, nullptr, SelectedLayerColor, FSoftwareName);
        } else {
            TOrnaModel model(FProject.PhysicalSpace(), &FProject);
            loaded = OpenOrnamentFile(File, model, nullptr, nullptr, FSoftwareName);
        }
        if (!loaded) {
            Why = "refused by the model reader";
            return false;
        }
    } catch (const std::exception& e) {
        Why = std::string("damaged file (") + e.what() + ")";
        return false;
    }
    return true;
}

// Deletes the file named by a grid row and returns an empty text on success or the reason for
// failure. The folder follows from the row's extension, and any extension not belonging to a model
// or sound system is looked for among the textures.
std::string TModelLibrary::RemoveLibraryFile(const TLibraryGridRow& Row) {
    std::string failure;
    const std::string& name = Row.FileName;
    // Only a plain file name: an empty one would name the folder itself.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        failure = "no library file";
    } else {
        TLibraryKind kind = TLibraryKind::Texture;
        if (SameIgnoringAsciiCase(Row.Type, ".cabinet")) {
            kind = TLibraryKind::Cabinet;
        } else if (SameIgnoringAsciiCase(Row.Type, ".rigging")) {
            kind = TLibraryKind::Frame;
        } else if (SameIgnoringAsciiCase(Row.Type, ".system")) {
            kind = TLibraryKind::SoundSystem;
        } else if (SameIgnoringAsciiCase(Row.Type, ".ornament")) {
            kind = TLibraryKind::Ornament;
        }
        const fs::path path = LibraryFolder(LibraryFolderName(kind)) / name;
        std::error_code ec;
        // remove returns false without setting an error when the file does not exist, so the two
        // cases get different texts.
        if (!fs::remove(path, ec)) {
            failure = ec ? ec.message() : std::string("file not found");
        }
    }
    // Done after a failure too, so the grid matches the folder again. Row may be an element of
    // LibraryGrid, which this call clears, so neither Row nor name may be used from here on.
    ReadLibraryFiles();
    OrganizeCabinetModels();
    return failure;
}

// Copies files into the folder that matches their extension and passes over the others. Only
// pictures are examined beforehand; models and sound systems are judged by the reading at the end,
// which runs once for the whole batch.
void TModelLibrary::ImportFilesToLibrary(const std::vector<fs::path>& Files) {
    for (const fs::path& file : Files) {
        status("Importing Files...");
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            continue;
        }
        const std::string name = file.filename().string();
        const char* folder = nullptr;
        bool image = false;
        if (EndsIgnoringAsciiCase(name, ".cabinet")) {
            folder = kCabinets;
        } else if (EndsIgnoringAsciiCase(name, ".rigging")) {
            folder = kRiggings;
        } else if (EndsIgnoringAsciiCase(name, ".system")) {
            folder = kSoundSystems;
        } else if (EndsIgnoringAsciiCase(name, ".ornament")) {
            folder = kOrnaments;
        } else if (EndsIgnoringAsciiCase(name, ".png") || EndsIgnoringAsciiCase(name, ".jpeg") ||
                   EndsIgnoringAsciiCase(name, ".jpg")) {
            folder = kTextures;
            image = true;
        }
        if (folder == nullptr || (image && !FileDecodesAsImage(file))) {
            continue;
        }
        const fs::path target = LibraryFolder(folder) / name;
        // A file picked from the library folder itself is skipped, since source and target would
        // be the same file. When the target does not exist yet, equivalent returns false and the
        // copy goes ahead.
        if (fs::equivalent(file, target, ec)) {
            continue;
        }
        // A library file of the same name is replaced, which is how a newer version of a model
        // takes the place of the old one.
        fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
    }
    ReadLibraryFiles();
    OrganizeCabinetModels();
}

} // namespace vendrel
