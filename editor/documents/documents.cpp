/*
 * Moves a project between the editor and its files: the editor's state is gathered into one
 * record, checked, written, and cleared away when another project takes its place. SaveProjectFile
 * and SaveBackup both run CheckProjectForSave first and writeProject after it, while a comparison
 * for the modified mark builds the same contents and writes nothing. The bytes kept by keepSaved
 * are the baseline: a project is modified when its contents now would differ from them. New and
 * the open commands ask about unsaved work before they touch anything, and a save that returns
 * false stops them. FReplacing holds the judgement back while New replaces the project.
 */
#include "editor/documents/documents.h"

#include "acoustics/dsp_process.h"
#include "acoustics/overlay.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/zone_data.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/project_name.h"
#include "editor/base/scopes.h"
#include "editor/documents/dropped_files.h"
#include "editor/documents/overlay_files.h"
#include "editor/documents/sound_systems.h"
#include "editor/documents/venue_files.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/library/library_picker.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/gesture.h"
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
#include "files/read_refusal.h"
#include "files/scene_records.h"
#include "platform/core/camera.h"
#include "platform/core/cursor_service.h"
#include "platform/core/file_dialog.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "platform/core/system_helpers.h"
#include "scene/scene_object.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMainSection = "MainForm";

constexpr const char* kProjectFileKind = "a project file";

// The folder part of a path, with one '/' at its end: "/shows/a.x" gives "/shows/", and "/a.x"
// gives "/" without doubling it.
std::string folderWithSeparator(const fs::path& file) {
    std::string folder = file.parent_path().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// A null pivotRotation is for a camera that has no stored pivot: DummyRotX and DummyRotY then keep
// the record's defaults. The pivot's Z is not recorded in either case.
rPRJCamera cameraRecord(const char* name, const TCamera& camera, const TPoint3D* pivotRotation) {
    rPRJCamera r;
    r.Name = name;
    r.Position = camera.Position();
    r.Rotation = camera.RotationAngle();
    r.AngleOfView = camera.AngleOfView();
    if (pivotRotation != nullptr) {
        r.DummyRotX = pivotRotation->X;
        r.DummyRotY = pivotRotation->Y;
    }
    return r;
}

// Whether the file F is Held (a file that no longer exists is no file held).
bool sameFile(const std::string& F, const std::string& Held) {
    // The files are compared by identity and not by spelling, so two paths to one file match. With
    // the error code given, a comparison that fails returns false and does not throw.
    std::error_code ec;
    return !Held.empty() && fs::equivalent(F, Held, ec);
}

void warn(const std::string& text) {
    MessageBoxService().MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

} // namespace

// Relative names are completed from the current folder and tidied as text, so "/a/b/../c.x"
// becomes "/a/c.x" without links being followed. An empty name stays empty, and a name that cannot
// be completed comes back as given.
std::string AbsoluteFileName(const std::string& Name) {
    if (Name.empty()) {
        return Name;
    }
    std::error_code ec;
    const fs::path whole = fs::absolute(Name, ec);
    return ec ? Name : whole.lexically_normal().string();
}

// The whole text must be a number from 0 to 255: "12" gives 12, while "12b" stops before its end,
// "300" is out of range and an empty part has no digits, and these three throw ERangeError.
// FileKind only completes the message. A Part beyond the version's parts throws from at().
uint8_t TDocumentInfo::VersionByte(size_t Part, const std::string& FileKind) const {
    const std::string& text = Version.at(Part);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) {
        throw ERangeError("The program version part \"" + text + "\" does not fit " + FileKind);
    }
    return static_cast<uint8_t>(value);
}

// Label and pattern alternate between the bars, so the result offers two choices: the project
// files, then all files.
std::string TDocumentInfo::ProjectFilter() const {
    return SoftwareName + " Project File|*" + ProjectFileExt + "|All|*.*";
}

// The "x" stands in for a file name: folderWithSeparator takes it off again and leaves the path
// ending in "Templates/".
std::string TDocumentInfo::TemplatesFolder() const {
    return folderWithSeparator(fs::path(AppDataPath) / "Templates" / "x");
}

// The answer of a view that does not override this: no value, whatever Initial holds.
std::optional<TSystemInfo> IDocumentsView::AskSystemInfo(const TSystemInfo& Initial) {
    (void)Initial;
    return std::nullopt;
}

// Connects the commands to their handlers and makes the helpers, which work on this same object.
// KeepAsSaved comes last because it records the project as it stands, under the name set here;
// that makes the project the program starts with its own baseline.
TDocuments::TDocuments(const TDocumentsContext& Context, TDocumentInfo Info)
    : ed_(Context), FInfo(std::move(Info)) {
    ActiveProjectFileName = FInfo.DefaultProjectFileName();
    // The folder the project dialogs start in; it moves to the folder of each project file that is
    // saved.
    ActualFolder = FInfo.ProjectFolder;
    // The project the program starts with is a new project, named as one.
    ed_.Project.SetInstallationName(kNewProjectName);
    NewActionResponse = TModalResult::mrNone;
    NewAction.OnExecute = [this] { NewActionExecute(); };
    OpenAction.OnExecute = [this] { OpenActionExecute(); };
    OpenTemplateItem.OnExecute = [this] { OpenTemplateItemClick(); };
    SaveAction.OnExecute = [this] { SaveActionExecute(); };
    SaveAsAction.OnExecute = [this] { SaveAsActionExecute(); };
    // A save waits for copies being placed: written now, the file would hold them at their sources'
    // places, inside them.
    SaveAction.NotDone = "Not saved";
    SaveAsAction.NotDone = "Not saved";
    Systems = std::make_unique<TSoundSystems>(*this);
    Venues = std::make_unique<TVenueFiles>(*this);
    Drops = std::make_unique<TDroppedFiles>(*this);
    Overlays = std::make_unique<TOverlayFiles>(*this, ed_.Points.Responses);
    ed_.Points.SaveOverlayAction.OnExecute = [this] { Overlays->SaveOverlayActionExecute(); };
    ed_.Points.ImportOverlayAction.OnExecute = [this] { Overlays->ImportOverlayActionExecute(); };
    // The judge keeps a pointer to this object, which is why the destructor has to take it back.
    ed_.Project.SetModifiedJudge([this] { return JudgeModified(); });
    KeepAsSaved();
}

TDocuments::~TDocuments() {
    // Left in place, the judge would call into an object that no longer exists the next time the
    // project is asked whether it is modified.
    ed_.Project.SetModifiedJudge(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Modified

std::vector<uint8_t> TDocuments::comparableNow() const {
    // The record is built as for a save under the active name, but the picture copies it plans are
    // dropped here without Copy() being called, so a comparison puts no picture on the disk.
    std::unique_ptr<TTextureCopies> copies;
    return TSavedBytes::Comparable(projectContents(ActiveProjectFileName, copies));
}

// The contents are built afresh and compared with the kept bytes, so a value changed and then set
// back counts as no change. No value means that the question cannot be answered now, which is
// different from false.
std::optional<bool> TDocuments::JudgeModified() {
    // Copies being placed take no part in the project until they are dropped; a project being cleared or
    // opened is not whole.
    if (FReplacing || ed_.State.IsOpeningProject || ed_.Gesture.PlacingCopies()) {
        return std::nullopt;
    }
    try {
        return FSaved.Differs(comparableNow());
    } catch (const std::exception&) {
        // A project the format cannot hold is no file's.
        return true;
    }
}

void TDocuments::KeepAsSaved() {
    keepSaved(nullptr);
}

// After a save, Record is what was written and becomes the baseline as it is; with null the
// baseline is built from the project as it stands. Either way the modified mark is set to match.
void TDocuments::keepSaved(const rProjectFile* Record) {
    try {
        FSaved.Keep(Record != nullptr ? TSavedBytes::Comparable(*Record) : comparableNow());
    } catch (const std::exception&) {
        // With no bytes that can be kept, an older baseline must not stay to be compared with. The
        // project is marked modified, so the user is still asked before it goes.
        FSaved.Forget();
        ed_.Project.SetProjectModifiedJudged(true);
        return;
    }
    ed_.Project.SetProjectModifiedJudged(false);
}

// ---------------------------------------------------------------------------------------------------
// Saving

TModalResult TDocuments::AskSaveCurrentProject() {
    // A value still being typed is taken into the project first; otherwise the check would miss it
    // and the edit could be lost without a question.
    View->TakeTypedField();
    ed_.Project.RequestModifiedCheck();
    if (!ed_.Project.IsProjectModified()) {
        // Nothing to save gives the same answer as a user who declines: callers go on without
        // saving.
        return TModalResult::mrNo;
    }
    return MessageBoxService().MessageDlg("Do you want to Save the current project?", TMsgDlgType::mtWarning,
                                          {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
}

// Returns true only when the file was written, which New and the open commands rely on before they
// let the project go. The default name counts as no name and leads to Save As. Both folders are
// normalised before they are compared, so "/data/./Templates/" is still recognised as the
// templates folder.
bool TDocuments::SaveActionExecute() {
    View->TakeTypedField();
    const fs::path current(ActiveProjectFileName);
    const bool named =
        !ActiveProjectFileName.empty() && ActiveProjectFileName != FInfo.DefaultProjectFileName();
    // A template is never overwritten by "Save": it is saved under a name the user chooses.
    if (named && fs::path(folderWithSeparator(current)).lexically_normal() !=
                     fs::path(FInfo.TemplatesFolder()).lexically_normal()) {
        return SaveProjectFile(ActiveProjectFileName);
    }
    return SaveAsActionExecute();
}

// With ".abc" as the project extension, "show" and "show.txt" both become "show.abc", and
// "show.v2" loses its ".v2" as well. The comparison respects case, so "show.ABC" is also rewritten
// as "show.abc".
std::string TDocuments::WithProjectExtension(const std::string& Chosen) const {
    fs::path p(Chosen);
    if (p.extension().string() == FInfo.ProjectFileExt) {
        return Chosen;
    }
    if (p.has_extension()) {
        p.replace_extension();
    }
    return p.string() + FInfo.ProjectFileExt;
}

std::optional<std::string> TDocuments::AskSaveName(const TFileDialogRequest& Request,
                                                   const std::function<std::string(const std::string&)>& Rule,
                                                   std::string* Typed) {
    return AskSaveFileName(Request, Rule, Typed);
}

// Runs Read, then Check, and turns a failure of either into one warning; true means that neither
// objected. Check returns an empty text when it finds no fault. Whatever Read had filled in before
// it failed is left to the caller.
bool TDocuments::ReadCheckedFile(const std::string& FileName, const std::string& Kind,
                                 const std::function<void()>& Read,
                                 const std::function<std::string()>& Check) {
    std::string refusal;
    try {
        Read();
    } catch (const std::exception&) {
        // The message is built inside the handler because current_exception() has an exception to
        // give only while one is being handled.
        refusal = ReadRefusalMessage(FileName, Kind, FInfo.SoftwareName, std::current_exception());
    }
    if (refusal.empty()) {
        // Check runs only after a read that succeeded, so it can count on the data being there.
        if (const std::string fault = Check(); !fault.empty()) {
            refusal = FaultRefusalMessage(FileName, Kind, FInfo.SoftwareName, fault);
        }
    }
    if (refusal.empty()) {
        return true;
    }
    MessageBoxService().MessageDlg(refusal, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    return false;
}

bool TDocuments::SaveAsActionExecute() {
    View->TakeTypedField();
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdSave;
    request.Filter = FInfo.ProjectFilter();
    request.InitialDir = ActualFolder;
    // A project with a name of its own offers that name. One without offers what was typed the
    // last time, kept in FSaveDialogName.
    if (!ActiveProjectFileName.empty() && ActiveProjectFileName != FInfo.DefaultProjectFileName()) {
        FSaveDialogName = fs::path(ActiveProjectFileName).filename().string();
    }
    request.FileName = FSaveDialogName;
    std::string typed;
    const std::optional<std::string> name = AskSaveName(
        request, [this](const std::string& Chosen) { return WithProjectExtension(Chosen); }, &typed);
    // What was typed is remembered even when no name comes back, so the next attempt starts from
    // it.
    if (!typed.empty()) {
        FSaveDialogName = fs::path(typed).filename().string();
    }
    // No name gives false just as a failed save does, and the callers then keep the project open.
    return name && SaveProjectFile(*name);
}

// Returns an empty text when the project fits the format, otherwise the first reason found, worded
// to follow "The project cannot be saved: ". It runs before a file is touched.
std::string TDocuments::CheckProjectForSave() const {
    const TAcousticProject& p = ed_.Project;
    // The count is stored in one byte: 255 overlays pass and 256 are refused.
    if (p.NOverlays() > 255) {
        return "it holds " + std::to_string(p.NOverlays()) +
               " overlays, and a project file stores at most 255. Remove some overlays and save again.";
    }
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (std::string fault = kind->ProjectSaveFault(); !fault.empty()) {
            return fault;
        }
    }
    // The parts are converted only to see whether they throw; the values are dropped. The header
    // needs the same conversion later, when it is too late for a plain refusal.
    try {
        for (size_t part = 0; part < FInfo.Version.size(); ++part) {
            FInfo.VersionByte(part, kProjectFileKind);
        }
    } catch (const ERangeError& e) {
        return e.what();
    }
    return {};
}

// Adds the header to the contents. The two are apart so that comparableNow can build the contents
// alone.
rProjectFile TDocuments::BuildProjectRecord(const std::string& F,
                                            std::unique_ptr<TTextureCopies>& Copies) const {
    rProjectFile r = projectContents(F, Copies);
    projectHeader(r.Header);
    return r;
}

// The order matters: the settings come first, then the cameras, which write into the same static
// data, and then the kinds, which set the counts of their own lists there. Run earlier, the
// settings could not be relied on to leave those counts alone. F goes to the kinds along with the
// holder for the picture copies.
rProjectFile TDocuments::projectContents(const std::string& F,
                                         std::unique_ptr<TTextureCopies>& Copies) const {
    rProjectFile r;
    projectSettings(r.GlobalStaticData);
    projectCameras(r);
    for (const TQzLayer* layer : ed_.Layers.LayerList) {
        LayerToRecord(r.Layers.emplace_back(), *layer);
    }
    r.SubArrangements.assign(static_cast<size_t>(ed_.Project.NSubArrangements()), rPRJSubArrangement{});
    TProjectOut out{r, F, Copies, ed_.State.InTheMaking};
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        kind->SaveToProject(out);
    }
    for (const auto& process : ed_.Project.DSPProcessList()) {
        // Two lists run side by side: entry i of ProcessActive belongs to entry i of DSPProcess,
        // so both must grow in the same step.
        r.ProcessActive.push_back(process->Active());
        r.DSPProcess.push_back(DSPProcessToRecord(*process, FInfo.SoftwareName));
    }
    for (const auto& overlay : ed_.Project.Overlays()) {
        OverlayToRecord(r.Overlays.emplace_back(), *overlay);
    }
    // The size is counted, not measured: three overlays give 3 * kOverlaySizeCounted, whatever
    // each one holds.
    r.OverlaysSize = static_cast<int32_t>(r.Overlays.size()) * kOverlaySizeCounted;
    r.NewDataSize = 0;
    return r;
}

void TDocuments::projectHeader(rPRJHeaderFile& h) const {
    // A name longer than the field is cut to fit, not refused.
    h.SoftType = FInfo.SoftwareName.substr(0, kSoftTypeCapacity);
    h.FileMajorVer = kProjectFileMajorVer;
    h.FileMinorVer = 0;
    FInfo.StampVersion(h, kProjectFileKind);
    h.AllowToUSeInOtherVersions = false;
}

// Collects the settings from the project, the physical space, the colours, the measure points and
// the layers. It changes none of them, since it also runs for a mere comparison.
void TDocuments::projectSettings(rPRJStaticDataFile& s) const {
    const TAcousticProject& p = ed_.Project;
    s.InstallationName = p.InstallationName();
    s.GPSCoordinates = p.GPSCoordinates();
    s.PRJCreatedBy = p.PRJCreatedBy();
    s.PRJDescription = p.PRJDescription();
    s.VenueLength = ed_.PhysicalSpace.VenueLength();
    s.VenueHeightVer = ed_.PhysicalSpace.VenueHeightVer();
    s.VenueWidthHor = ed_.PhysicalSpace.VenueWidthHor();
    s.MappingColorsRes = p.MappingColorsRes();
    s.MappingBandsType = p.MappingBandsType();
    s.FreqToEvaluate = p.FreqToEvaluate();
    s.SelectedFreqPoint = ed_.PhysicalSpace.SelectedFreqPoint();
    s.ViewType = p.ViewType();
    s.OnlyPhase = p.OnlyPhase();
    s.ZeroPhaseStart = p.ZeroPhaseStart();
    s.IdealSpeaker = p.IdealSpeaker();
    s.ContinuousRender = p.ContinuousRender();
    s.RefreshTimeMsec = p.RefreshTimeMsec();
    s.RenderQuality = p.RenderQuality();
    s.SPLNormalized = p.SPLNormalized();
    s.MaxdBSPL = p.MaxdBSPL();
    s.RangedBSPL = p.RangedBSPL();
    s.MaxPhase = p.MaxPhase();
    s.MinPhase = p.MinPhase();
    s.PressureSumType = p.PressureSumType();
    s.MaxFreqForComplexSum = 0;
    s.ColorMapStepsdB = ed_.Colors.ColorMapStepsdB;
    s.MappingColors.clear();
    const std::vector<TUIAction*> palettes = ed_.Colors.PaletteItems();
    // The palette is stored by name, taken from the first checked item. With none checked the name
    // stays empty, as cleared above.
    for (size_t i = 0; i < palettes.size(); ++i) {
        if (palettes[i]->Checked()) {
            s.MappingColors = TColorMapping::PaletteNameOf(static_cast<int>(i));
            break;
        }
    }
    s.MaxAuto = p.SPLNormalized();
    s.GenNoiseType = p.GenNoiseType();
    s.GenGain = p.GenGain();
    // The counts of the kinds' lists are set by the kinds as they write them.
    // Without the cabinets of an object a dialog is still making.
    int32_t making = 0;
    // The project's total already includes the cabinets of unfinished objects, so they are counted
    // here and taken off: 40 cabinets with 4 in the making are stored as 36. An object that
    // belongs to no kind adds nothing and is not cast.
    for (const TObject* obj : ed_.State.InTheMaking) {
        if (const TObjectKind* kind = ed_.Kinds.KindOf(obj)) {
            kind->ForEachCabinet(*static_cast<const TQzControl3D*>(obj), [&making](TCabinet&) { ++making; });
        }
    }
    s.NCabsInProject = p.TotalCabinets() - making;
    s.NDSPProcess = p.NDSPProcess();
    s.NSubArrangements = p.NSubArrangements();
    s.NCamerasUser = NCamerasUser;
    s.NLights = NLights;
    s.NLayers = static_cast<int32_t>(ed_.Layers.LayerList.size());
    s.AvoidPhaseAliasing = p.AvoidPhaseAliasing();
    // Layers are stored by number and not by pointer; 0 is written when none is selected.
    s.ActiveLayer = ed_.Layers.SelectedLayer != nullptr ? ed_.Layers.SelectedLayer->NumID() : 0;
    // One byte in the record. CheckProjectForSave turns away a larger count before a file is
    // written.
    s.NOverlays = CheckedCast<uint8_t>(p.NOverlays());
    s.Weighting = p.MicWeightening();
    s.DistributionStepsdB = ed_.Points.DistributionStepsdB;
    s.ZonasCrecenParriba = p.ZonasCrecenParriba();
    s.NewLayerColorID = ed_.Layers.NewLayerColorID;
    s.NewMicColorID = ed_.Points.NewMicColorID;
    s.NewOverlaysColorID = ed_.Points.NewOverlaysColorID;
}

// The side, top and front cameras are stored with the pivot rotation of their view.
void TDocuments::projectCameras(rProjectFile& r) const {
    const TEditorScene& sc = ed_.Scene;
    rPRJStaticDataFile& s = r.GlobalStaticData;
    const TPoint3D side = ed_.Views.StoredPivotRotation(TViewType::qzaSideView);
    const TPoint3D top = ed_.Views.StoredPivotRotation(TViewType::qzaTopView);
    const TPoint3D front = ed_.Views.StoredPivotRotation(TViewType::qzaFrontView);
    s.CameraSide = cameraRecord("Side Camera", *sc.CameraSide, &side);
    s.CameraTop = cameraRecord("Top Camera", *sc.CameraTop, &top);
    s.CameraFront = cameraRecord("Front Camera", *sc.CameraFront, &front);
    s.Camera3D = cameraRecord("3D Camera", *sc.Camera3D, nullptr);
    // The 3D view turns through two separate dummies, so X comes from one and Y from the other,
    // and both travel in DummyPos with Z at 0.
    s.Camera3D.DummyPos = {sc.Cam3DDummyX->RotationAngle().X, sc.Cam3DDummyY->RotationAngle().Y, 0.0f};
    // A negative count is taken as 0, because -1 cast to size_t would ask for an enormous list.
    // The entries are default records; only their number comes from the project.
    r.CameraUser.assign(static_cast<size_t>(std::max(NCamerasUser, 0)), rPRJCamera{});
    rPRJLight light;
    light.LightType = static_cast<TLightType>(1);
    light.Color = 0xFFFFFFFF;
    light.SpotCutOff = 180.0;
    light.SpotExponent = 100.0;
    light.Active = true;
    r.Lights.assign(static_cast<size_t>(std::max(NLights, 0)), light);
}

// Builds and writes in one go and lets exceptions through, so the caller decides whether to warn
// or to pass them on. The record is returned so that the baseline can be made from exactly what
// was written.
rProjectFile TDocuments::writeProject(const std::string& F, IFileSystem& Files) {
    std::unique_ptr<TTextureCopies> copies;
    rProjectFile record = BuildProjectRecord(F, copies);
    SaveProjectRecord(F, record, Files);
    // The pictures go into the project's folder once the file is written: a save that fails creates no
    // folder beside the file and replaces no picture that the previous file shows.
    if (copies != nullptr) {
        copies->Copy();
    }
    return record;
}

// Asks only when the target is the very file whose objects were left out. Saving elsewhere leaves
// that file as it is, so there is nothing to confirm. "No" is the default button.
bool TDocuments::mayDropLeftOut(const std::string& F) const {
    if (!sameFile(F, FLeftOutFile)) {
        return true;
    }
    return MessageBoxService().MessageDlg(
               fs::path(F).filename().string() +
                   " holds objects that this project opened without, their models not being in the "
                   "library:\r\n\r\n" +
                   FLeftOut + "\r\nSaving over it removes them from the file for good. Do you want to save?",
               TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
               TMsgDlgBtn::mbNo) == TModalResult::mrYes;
}

// The question and the check come before the write, and the name, the baseline, the recent files
// and the folder change only after it. A false return therefore leaves the project as it was,
// still under its old name.
bool TDocuments::SaveProjectFile(const std::string& Name) {
    const std::string F = AbsoluteFileName(Name);
    if (!mayDropLeftOut(F)) {
        return false;
    }
    const auto cursor = TSmartCursor::HourGlass();
    if (const std::string reason = CheckProjectForSave(); !reason.empty()) {
        warn("The project cannot be saved: " + reason);
        return false;
    }
    rProjectFile written;
    try {
        // A file system set on this object takes the place of the local one.
        written = writeProject(F, FileSystem != nullptr ? *FileSystem : LocalFileSystem());
    } catch (const std::exception& e) {
        // The file on the disk is the one before the save (the writer replaces it only when complete),
        // and the project keeps its name and its modified mark.
        warn("The project could not be saved as \"" + F + "\".\r\n\r\n" + e.what() +
             "\r\n\r\nThe project is still open; save it in another folder or under another name.");
        return false;
    }
    if (sameFile(F, FLeftOutFile)) {
        // The file no longer holds what the open left out.
        FLeftOut.clear();
        FLeftOutFile.clear();
    }
    ActiveProjectFileName = F;
    // Shown as the first two version parts: parts "3" and "1" give "(3.1)". Both were already
    // converted by the check above, so they do not throw here.
    CurrentFileVersionStr = "(" + std::to_string(FInfo.VersionByte(0, kProjectFileKind)) + "." +
                            std::to_string(FInfo.VersionByte(1, kProjectFileKind)) + ")";
    // The written record serves as the baseline, which spares building the contents a second time.
    keepSaved(&written);
    View->DrawCaption();
    UpdateMRUitems(F);
    ActualFolder = folderWithSeparator(fs::path(F));
    return true;
}

// Writes a copy without a dialog of its own: a failed check or write is thrown to the caller. The
// active name, the baseline, the modified mark and the recent files stay as they are, because a
// backup is not the user's save. A gesture under way is taken back first, so the copy holds no
// half-made move. Files comes first, then the file system set on this object, then the local one.
void TDocuments::SaveBackup(const std::string& F, IFileSystem* Files) {
    ed_.Gesture.TakeBack();
    if (const std::string reason = CheckProjectForSave(); !reason.empty()) {
        throw ERangeError(reason);
    }
    writeProject(F, Files != nullptr ? *Files : FileSystem != nullptr ? *FileSystem : LocalFileSystem());
}

// ---------------------------------------------------------------------------------------------------
// Recent files

void TDocuments::UpdateMRUitems(const std::string& Name) {
    // Made absolute so that one file reached by different relative names takes a single place in
    // the list.
    const std::string Path = AbsoluteFileName(Name);
    const auto found = std::find(MRU.begin(), MRU.end(), Path);
    if (found != MRU.end()) {
        // Moves the entry to the front and shifts those before it by one: A, B, C with C opened
        // again becomes C, A, B.
        std::rotate(MRU.begin(), found, found + 1);
    } else {
        // The list keeps its length: the oldest entry is brought to the front and overwritten, so
        // A, B, C with D becomes D, A, B. This needs a list with at least one slot.
        std::rotate(MRU.begin(), MRU.end() - 1, MRU.end());
        MRU.front() = Path;
    }
    if (SettingsIni != nullptr) {
        for (size_t i = 0; i < MRU.size(); ++i) {
            SettingsIni->WriteString(kMainSection, "MRUPath" + std::to_string(i + 1), MRU[i]);
        }
        // A list that did not change (the first file opened again) is already in the settings file: it
        // was written, synced, when it last changed.
        if (SettingsIni->Modified()) {
            SettingsIni->UpdateFile();
        }
    }
    View->CreateMRUItems();
}

// ---------------------------------------------------------------------------------------------------
// New project and clearing

void TDocuments::NewActionExecute() {
    ed_.Adding.EndInsertionInViewPort3D();
    const TModalResult r = AskSaveCurrentProject();
    // Left for whoever started the command: mrCancel whenever it stops early, otherwise the answer
    // mrYes or mrNo.
    NewActionResponse = r;
    if (r == TModalResult::mrCancel || r == TModalResult::mrNone) {
        NewActionResponse = TModalResult::mrCancel;
        return;
    }
    // A save that did not complete (cancelled or failed) keeps the project: nothing is lost.
    if (r == TModalResult::mrYes && !SaveActionExecute()) {
        NewActionResponse = TModalResult::mrCancel;
        return;
    }
    TAcousticProject& p = ed_.Project;
    View->SetStatusText("Creating New Project...");
    ed_.Selection.UnSelectAllObjects();
    ed_.HitTests.SetInputPlanesHitTest(false);
    // Not judged until whole: the judgement then keeps what the new project holds.
    std::optional<TFlagScope> replacing(std::in_place, FReplacing);
    {
        const auto cursor = TSmartCursor::HourGlass();
        ActiveProjectFileName = FInfo.DefaultProjectFileName();
        CurrentFileVersionStr = "(" + FInfo.Version[0] + "." + FInfo.Version[1] + ")";
        View->DrawCaption();
        // Events and continuous rendering are off while the project is taken apart, and the user's
        // rendering choice is put back afterwards.
        const bool continuous = p.ContinuousRender();
        p.SetEventsEnabled(false);
        p.SetContinuousRender(false);
        NCamerasUser = 0;
        NLights = 0;
        FLeftOut.clear();
        FLeftOutFile.clear();
        ClearProject();
        // The global layer outlives the clearing with its old name, since clearLayers resets its
        // state but not its name.
        ed_.Layers.GlobalLayer->SetName("Layer 0 (Global)");
        p.SetZonasCrecenParriba(true);
        p.SetEventsEnabled(true);
        p.SetContinuousRender(continuous);
    }
    ed_.Events.ProjectCleared.Raise();
    replacing.reset();
    // A project never saved is modified once a save would write something else than this.
    KeepAsSaved();
    View->SetStatusText(" ");
    ed_.Cursor.Set(crDefault);
    // A new project starts where a venue is drawn.
    ed_.PanelSwitching.ShowPage(TMainPage::VenueAndZonesTabItem);
    ed_.Events.MemoryChanged.Raise();
}

void TDocuments::ClearProject() {
    TAcousticProject& p = ed_.Project;
    // Whichever way the project is cleared (a new one, an open, a drop), a gesture under way ends first
    // with everything it holds given back: its copies, the calculations it holds, its mode.
    ed_.Gesture.TakeBack();
    // What the detached response window and the process editor show belongs to the project that goes:
    // they close as it is cleared, never while a command that may yet be cancelled asks its questions.
    View->CloseSecondaryWindows();
    // Stays in force to the end of the function, over the removal of every object below.
    const TWorkersPause pause(p);

    ed_.Duplication.Copied().Clear();
    ed_.Locking.ClearList();
    ed_.Layers.NewLayerColorID = 0;
    ed_.Points.NewMicColorID = 0;
    ed_.Points.NewOverlaysColorID = 5;
    View->ProcessMessages();
    p.SetDontSumAllMaps(true);
    p.SetAllCabsCalculated();
    // The closed project's name, place, author and description do not pass to the next one: the
    // project is a new one until an open gives it the file's.
    p.SetInstallationName(kNewProjectName);
    p.SetGPSCoordinates("");
    p.SetPRJCreatedBy("");
    p.SetPRJDescription("");
    {
        // What the cleared objects freed goes back to the system, not kept by the heap for the next
        // project: their maps' pages, then the heap's free pages, on a thread of their own.
        const TMapBlocksGoing going;
        {
            // What follows each removal (rows stacked, numbers given again) is done once, at the end.
            const TSceneObjects::THold rows(ed_.Objects);
            // The steps run by rank, not in the order they are listed. The hold ends with this
            // inner block, so the postponed work is done before the layers are cleared.
            RunInRankOrder(clearSteps());
        }
        clearLayers();

        // The selection, the clicked object and the highlight refer to objects that are gone by
        // now, so they are forgotten here.
        ed_.Selection.ClearList();
        ed_.ObjectMouse.SetClicked(nullptr);
        ed_.Selection.ForgetHighLight();

        // The closed project's map blocks are not kept for the next one: the figure below is the
        // program's.
        p.GiveBackKeptMapMemory();
    }
    // (The maps still being given back are not the program's.)
    p.SetMemInitial(OwnWorkingSetMB() - static_cast<double>(MapBlocksGoingBytes()) / 1048576.0);
    p.SetDontSumAllMaps(false);
}

// Each object kind adds a step with its own clear rank, so a new kind needs no change here.
// Capturing p by reference refers to the project itself, not to the local name, so the steps may
// run after this function has returned.
std::vector<TRankedStep> TDocuments::clearSteps() {
    TAcousticProject& p = ed_.Project;
    std::vector<TRankedStep> steps = {
        {TClearRank::Overlays,
         [this, &p] {
             // The loop ends because RemoveOverlay shortens the list. ForgetObject goes first,
             // while the overlay still exists.
             while (!p.Overlays().empty()) {
                 TOverlay* overlay = p.Overlays().back().get();
                 // Every reference the editor keeps to a scene object goes before the objects do.
                 ed_.Removal.ForgetObject(overlay);
                 ed_.Points.Responses.RemoveOverlay(overlay);
             }
         }},
        {TClearRank::ProgressBar,
         [&p] {
             if (p.ProgressBar() != nullptr) {
                 // The maximum is the number of cabinets present when this step runs, so its rank
                 // must place it before they are removed.
                 p.ProgressBar()->SetMax(p.TotalCabinets());
             }
         }},
        {TClearRank::Processes, [this] { ed_.Processes.RemoveAllProcesses(); }},
    };
    for (TObjectKind* kind : ed_.Kinds.All()) {
        steps.push_back({kind->Ranks.Clear, [kind] { kind->RemoveAll(); }});
    }
    return steps;
}

// Expects the objects to be gone already. The first layer in the list stays and the others are
// freed.
void TDocuments::clearLayers() {
    TLayers& layers = ed_.Layers;
    while (layers.LayerList.size() > 1) {
        TQzLayer* layer = layers.LayerList.back();
        // Taken out of the list before it is freed, so the list does not hold a pointer to a dead
        // layer.
        layers.LayerList.pop_back();
        layer->FreeClass();
    }
    layers.LayerListNotify();
    TQzLayer* base = layers.GlobalLayer;
    base->ObjListInLayer.clear();
    base->SetVisible(true);
    base->SetIsLocked(false);
    base->Active = true;
    // Either pointer may still refer to a layer freed above, so both move to the global layer
    // before the layer items are updated.
    layers.SelectedLayer = base;
    layers.LastEditedLayer = base;
    layers.UpdateLayersItems();
}

// ---------------------------------------------------------------------------------------------------
// Open commands

bool TDocuments::askSaveBeforeOpening() {
    // True means that opening may go on. With no active name there is no project to ask about.
    if (ActiveProjectFileName.empty()) {
        return true;
    }
    const TModalResult r = AskSaveCurrentProject();
    if (r == TModalResult::mrCancel || r == TModalResult::mrNone) {
        return false;
    }
    // A save that did not complete keeps the project open: opening another one would lose it.
    return r != TModalResult::mrYes || SaveActionExecute();
}

void TDocuments::OpenActionExecute() {
    ed_.Adding.EndInsertionInViewPort3D();
    if (!askSaveBeforeOpening()) {
        return;
    }
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdOpen;
    request.Filter = FInfo.ProjectFilter();
    request.InitialDir = ActualFolder;
    const std::optional<std::string> chosen = FileDialogService().Execute(request);
    std::error_code ec;
    // A cancelled dialog gives no value, and a folder or a vanished file is passed over without a
    // message; the open project then stays.
    if (chosen && fs::is_regular_file(*chosen, ec)) {
        LoadProjectFile(*chosen);
    }
}

void TDocuments::OpenTemplateItemClick() {
    if (!askSaveBeforeOpening()) {
        return;
    }
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdOpen;
    request.Filter = FInfo.ProjectFilter();
    // Templates open like other projects, only from their own folder. SaveActionExecute later
    // recognises that folder and asks for a new name.
    request.InitialDir = FInfo.TemplatesFolder();
    const std::optional<std::string> chosen = FileDialogService().Execute(request);
    std::error_code ec;
    if (chosen && fs::is_regular_file(*chosen, ec)) {
        LoadProjectFile(*chosen);
    }
}

void TDocuments::ReOpenItemClick(const std::string& Path) {
    ed_.Adding.EndInsertionInViewPort3D();
    std::error_code ec;
    // The file is looked for before the user is asked to save, so no one answers that question for
    // an open that cannot happen.
    if (!fs::is_regular_file(Path, ec)) {
        MessageBoxService().ShowMessage("File not found : " + Path);
        return;
    }
    if (!askSaveBeforeOpening()) {
        return;
    }
    LoadProjectFile(Path);
}

// A snapshot to hand to AnnounceAdded once new objects have been made. It holds plain addresses
// and owns nothing.
std::unordered_set<const TQzControl3D*> TDocuments::ObjectsNow() const {
    std::unordered_set<const TQzControl3D*> all;
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        kind->ForEachObject([&all](TQzControl3D& Obj) { all.insert(&Obj); });
    }
    return all;
}

// Raises one event per kind that gained objects: with a and b in Before and c and d added to the
// same kind, the event carries c and d together. Objects are told apart by address, so none in
// Before may be freed in between: a new object at a reused address would pass for an old one.
void TDocuments::AnnounceAdded(const std::unordered_set<const TQzControl3D*>& Before) const {
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        std::vector<TQzControl3D*> added;
        kind->ForEachObject([&](TQzControl3D& Obj) {
            if (!Before.contains(&Obj)) {
                added.push_back(&Obj);
            }
        });
        if (!added.empty()) {
            ed_.Events.ObjectsAdded.Raise(*kind, added);
        }
    }
}

} // namespace vendrel
