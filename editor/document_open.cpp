// Opening a project file: the record is read and checked whole, then the scene is rebuilt from it.

#include "editor/documents.h"

#include "acoustics/beam_design.h"
#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/cluster.h"
#include "acoustics/dsp_process.h"
#include "acoustics/line_array.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/memory_budget.h"
#include "acoustics/mic_point.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/overlay.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "acoustics/rigging_frame.h"
#include "acoustics/user_preset.h"
#include "editor/editor.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/object_panels.h"
#include "editor/zone_pictures.h"
#include "files/library_scan.h"
#include "files/project_check.h"
#include "files/read_refusal.h"
#include "files/scene_records.h"
#include "platform/core/atomic_file.h"
#include "platform/core/byte_stream.h"
#include "platform/core/camera.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "scene/color_helpers.h"

#include <cmath>
#include <optional>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// Shifts a record's stored place by the loader's Offset. Opening a project passes {0, 0, 0}, so
// the objects land exactly where the file puts them.
TPoint3D plus(const TPoint3D& a, const TPoint3D& b) {
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}

// The project flags that hold calculations back while the scene is rebuilt, given back as they were
// when the open fails half-way.
class OpeningGuard {
public:
    // Construction changes no flag; loadRecord switches them itself. If it throws, the destructor
    // puts in fixed values: opening over, events and hit points on, microphone calculation
    // allowed.
    OpeningGuard(TAcousticProject& project, TEditorState& state) : p_(project), st_(state) {}
    ~OpeningGuard() {
        if (!done_) {
            st_.IsOpeningProject = false;
            p_.SetEventsEnabled(true);
            p_.SetCalcHitPointEnabled(true);
            p_.SetDontCalcMICS(false);
        }
    }
    // To be called only after loadRecord has returned, because by then it has switched the flags
    // back itself and the destructor must leave them alone.
    void Done() { done_ = true; }

private:
    TAcousticProject& p_;
    TEditorState& st_;
    bool done_ = false;
};

} // namespace

// Index is a position in the layer list, with 0 for the global layer. The answer is right for a
// file's records only after loadLayers has put the file's layers in place.
TQzLayer* TDocuments::layerAt(int32_t Index) const {
    return At(ed_.Layers.LayerList, Index);
}

// Works in three stages: the bytes are read and parsed, the header's verdict is examined, then the
// whole record is checked for consistency. Only File is written, and its content is to be used
// only when the result is true.
bool TDocuments::openAndCheck(const std::string& FileName, rProjectFile& File) {
    // Every refusal leaves the open project as it was; the user reads what happened first, the
    // reader's detail below it.
    const auto refuse = [](const std::string& text) {
        // The helper returns false so that a caller can report and leave in one statement, as in
        // return refuse(...).
        MessageBoxService().MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    };
    TProjectOpen result = TProjectOpen::Opened;
    try {
        const auto cursor = TSmartCursor::HourGlass();
        result = ReadProjectFile(ReadWholeFile(FileName), FInfo.SoftwareName, File);
    } catch (const std::exception&) {
        // std::current_exception has to be taken here, inside the handler, where it still refers
        // to the exception just caught. The message builder receives it to work out the detail.
        return refuse(ReadRefusalMessage(FileName, "project", FInfo.SoftwareName, std::current_exception()));
    }
    switch (result) {
    case TProjectOpen::Opened:
        break;
    case TProjectOpen::NewerVersion:
        MessageBoxService().ShowMessage(NewerProjectMessage(FInfo.SoftwareName));
        return false;
    case TProjectOpen::OtherSoftware:
        // Another program's file, or bytes that only look like a project's beginning.
        return refuse(NotOurFileSentence(FileName, "project", FInfo.SoftwareName) +
                      "\r\nIts header names another program.");
    }
    // This is the last point where opening can be refused with the old scene still standing:
    // loadRecord, which runs next, clears the project before it rebuilds. A new rule about what a
    // file may contain belongs before this function returns true.
    if (const std::string fault = CheckProjectRecord(File); !fault.empty()) {
        return refuse(NotOurFileSentence(FileName, "project", FInfo.SoftwareName) + "\r\n" + fault + ".");
    }
    return true;
}

// Returns false only when openAndCheck refuses the file; an exception thrown during the rebuild
// passes on to the caller after the guard has reset the flags. Ending the insertion, unselecting
// and switching the input planes off come before the read, so they stay done even when the file is
// refused.
bool TDocuments::LoadProjectFile(const std::string& FileName) {
    TEditorState& st = ed_.State;
    // A pending insertion ends first, whichever way the file came (a drop, the file the program
    // started with).
    if (ed_.Adding.IsInsertigInViewPort3D()) {
        ed_.Adding.EndInsertionInViewPort3D();
    }
    const auto cursor = TSmartCursor::HourGlass();
    ed_.Selection.UnSelectAllObjects();
    ed_.Mouse.SetInputPlanesHitTest(false);

    rProjectFile file;
    if (!openAndCheck(FileName, file)) {
        return false;
    }
    // Made only after the check has passed, so a refused file never touches the project's flags,
    // and before loadRecord, so that every throw from the rebuild is covered.
    OpeningGuard guard(ed_.Project, st);
    loadRecord(FileName, file);
    guard.Done();
    // The callback is optional. It runs with the flags already back to normal, so what it does to
    // the project is treated as an ordinary change.
    if (ProjectOpened) {
        ProjectOpened();
    }
    return true;
}

// Rebuilds the scene in order of dependence: settings and layers, then processes, then the
// sources, points, zones and ornaments that refer to them. Calculation is switched off first and
// stays held until the last object is in. A second pass then applies presets and processes again,
// the hold is lifted, the results are calculated explicitly, and the window's lists and caption
// follow.
void TDocuments::loadRecord(const std::string& FileName, const rProjectFile& File) {
    TAcousticProject& p = ed_.Project;
    TEditorState& st = ed_.State;
    const rPRJStaticDataFile& s = File.GlobalStaticData;
    const rPRJHeaderFile& h = File.Header;

    st.IsOpeningProject = true;
    UpdateMRUitems(FileName);
    if (SetStatusText) {
        SetStatusText("Opening File: " + FileName);
    }
    if (ed_.Library != nullptr) {
        // Emptied before the first model is looked up, so that names left from an earlier file do
        // not mix with this one's.
        ed_.Library->ModelsNotFound.clear();
    }
    const fs::path path(FileName);
    std::string folder = path.parent_path().string();
    // Gives the folder a closing slash: "/shows/hall.prj" has the parent "/shows", which becomes
    // "/shows/". A parent that already ends in a slash, such as the root, is kept as it is.
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    // Opening a template leaves ActualFolder where it was. The comparison is by text:
    // lexically_normal folds "." and ".." but keeps a closing slash, so the templates folder
    // matches only when it is given with one, as folder is here.
    if (fs::path(folder).lexically_normal() != fs::path(FInfo.TemplatesFolder()).lexically_normal()) {
        ActualFolder = folder;
    }
    CurrentFileVersionStr = "(" + std::to_string(h.MajorVersion) + "." + std::to_string(h.MinorVersion) + ")";
    ActiveProjectFileName = FileName;

    // These three switches keep each added object from starting work on a half-built scene. They
    // are undone near the end in a set order; an early exit by exception leaves that to
    // OpeningGuard.
    p.SetEventsEnabled(false);
    p.SetCalcHitPointEnabled(false);
    p.SetDontCalcMICS(true);
    // The whole rebuild is one edit of what the workers read: none runs until the scene is complete.
    std::optional<TWorkersPause> pause(std::in_place, p);
    // Has to come before anything is stored from the file. Later steps also count on an emptied
    // project: CabArrays()[a] is paired with arrayRecords[a], which holds only when no array is
    // left from before.
    ClearProject();

    // Identity, venue and calculation settings.
    p.SetInstallationName(s.InstallationName);
    p.SetGPSCoordinates(s.GPSCoordinates);
    p.SetPRJCreatedBy(s.PRJCreatedBy);
    p.SetPRJDescription(s.PRJDescription);
    p.SetZonasCrecenParriba(s.ZonasCrecenParriba);
    ed_.Grid.RecalculateVenueHeight(s.VenueHeightVer);
    ed_.Grid.RecalculateVenueWidth(s.VenueWidthHor);
    ed_.Grid.RecalculateVenueLength(s.VenueLength);
    loadSettings(File);
    loadCameras(File);
    ed_.Points.NewMicColorID = s.NewMicColorID;
    ed_.Points.NewOverlaysColorID = s.NewOverlaysColorID;
    // Layers come before every object because the records name their layer by position, which
    // layerAt looks up at the moment the object is created.
    loadLayers(File);
    // Creating the file's layers takes colours; the next new layer takes the colour the file names.
    ed_.Layers.NewLayerColorID = s.NewLayerColorID;
    p.SetMicWeightening(s.Weighting);
    // A stored 0 stands for no usable step and is replaced by 3 dB; other values are taken as they
    // are.
    ed_.Points.DistributionStepsdB = s.DistributionStepsdB == 0 ? 3 : s.DistributionStepsdB;

    // Processes before the cabinets that use them.
    for (size_t i = 0; i < File.DSPProcess.size(); ++i) {
        // The file's order must be kept, because a cabinet names its process by its place counted
        // from 1: ExtDSPid 2 is the second entry. ProcessActive runs parallel to DSPProcess, so
        // both are read with the same index.
        TGenericDSPProcess* process = p.AddDSPProcess();
        LoadDSPProcessFromRecord(File.DSPProcess[i], *process, File.ProcessActive[i]);
        ed_.Processes.ProcessLoaded(*process);
    }

    // Line arrays; an array with a missing cabinet model is removed whole.
    std::vector<const rPRJCabArray*> arrayRecords;
    for (const rPRJCabArray& record : File.CabArrays) {
        // A null result does not mean that nothing was added: LoadArrayFromRecord puts the array
        // into the project before it looks up any model. The incomplete array is therefore the
        // last in the list, and back() is the one to remove.
        if (LoadArrayFromRecord(record, {0, 0, 0}) == nullptr) {
            ed_.Kinds.Get<TLineArrayKind>()->RemoveArray(p.CabArrays().back().get());
        } else {
            // Only records whose array stayed are kept, so position a here matches position a in
            // CabArrays() for the second pass. With three records and the second removed, entry 1
            // is the third record in both lists.
            arrayRecords.push_back(&record);
        }
    }
    for (const auto& array : p.CabArrays()) {
        array->RecalcMechanics();
    }

    // Clusters and beam-steering arrays: their X rotation is not restored.
    for (const rPRJCluster& record : File.Clusters) {
        // The loader sets only the object's own selected flag, so the selection list is filled
        // here. The rotation is set again after insertion because the loader has applied the
        // stored one with its X part.
        if (TCluster* cluster = LoadClusterFromRecord(record, {0, 0, 0})) {
            if (cluster->IsObjectSelected()) {
                st.SelectedObjList.Add(cluster);
            }
            cluster->SetRotationAngle({0, record.Rotation.Y, record.Rotation.Z});
        }
    }
    for (const rPRJBeamSteering& record : File.Beams) {
        if (TBeamContainer* beam = LoadBeamSteeringFromRecord(record, {0, 0, 0})) {
            if (beam->IsObjectSelected()) {
                st.SelectedObjList.Add(beam);
            }
            beam->SetRotationAngle({0, record.Main.Rotation.Y, record.Main.Rotation.Z});
        }
    }

    // The band and centre-frequency lists show the file's choice; the project keeps the file's values.
    TRenderControl& render = ed_.Render;
    // Limits a stored band type to the last entry: with three entries, a stored 5 selects index 2.
    // An empty list gives -1, which means no choice.
    render.FreqBandsCombo.SetItemIndex(
        std::min(static_cast<int>(s.MappingBandsType), render.FreqBandsCombo.Count() - 1));
    // Setting a combo's index does not run its change event, so the handler is called by hand. It
    // acts on the combo's choice, which may have been limited just above, and so the file's band
    // type, frequency and selected point are stored once more after it.
    render.FreqBandsComboChange();
    p.SetMappingBandsType(s.MappingBandsType);
    p.SetFreqToEvaluate(s.FreqToEvaluate);
    ed_.PhysicalSpace.SetSelectedFreqPoint(s.SelectedFreqPoint);
    render.FreqsCombo.SetItemIndex(s.SelectedFreqPoint);

    // The view stored with the project.
    if (const int stored = static_cast<int>(s.ViewType); stored >= 0 && stored <= 3) {
        ed_.Views.ShowView(s.ViewType);
    }

    // These controls are filled from the project and not from the record, so they show what the
    // setters really kept.
    ed_.Colors.ShowPhaseRB.SetChecked(p.OnlyPhase());
    ed_.Colors.ShowMagnitudeRB.SetChecked(!p.OnlyPhase());
    render.ZeroPhaseCheckBox.SetChecked(p.ZeroPhaseStart());
    render.RefreshMsBox.SetValue(p.RefreshTimeMsec());
    render.PistonCBox.SetChecked(p.IdealSpeaker());

    // Loose cabinets; a missing model skips the cabinet.
    std::vector<std::pair<TCabinet*, const rPRJCabinet*>> cabinets;
    // The pairs are kept for the second pass. The record pointers stay valid because File is
    // constant and outlives this function; no cabinet may be removed before that pass has used its
    // pointer.
    for (const rPRJCabinet& record : File.Cabinets) {
        if (TCabinet* cab = LoadCabinetFromRecord(record, {0, 0, 0})) {
            cabinets.emplace_back(cab, &record);
        }
    }

    // Measurement points (their delay was a distance in metres before format 4) and overlays.
    for (const rPRJMeasure& record : File.Measures) {
        float delay = record.MicDelay_ms;
        // Turns the distance into milliseconds: 3.4 m at a speed of sound of 340 m/s gives 3.4 /
        // 340 * 1000 = 10 ms. From format 4 on the stored number is already a time and is used
        // unchanged.
        if (h.FileMajorVer < 4) {
            delay = static_cast<float>(record.MicDelay_ms / ed_.PhysicalSpace.SpeedOfSound() * 1000.0);
        }
        ed_.Points.AddNewMeasurePoint(record.Position, record.Color, false, record.Name, record.Visible,
                                      delay, false, layerAt(record.LayerID));
    }
    if (File.OverlaysSize > 0) {
        for (const rPRJOverlay& record : File.Overlays) {
            // The curves, name, visibility and number are set before the overlay is given to the
            // response chart, so that its series is created from complete data.
            TOverlay* overlay = p.AddOverlay(record.Color, false);
            OverlayCurvesFromRecord(record, *overlay);
            overlay->SetName(record.Name);
            overlay->SetVisible(record.Visible);
            overlay->SetIDnumber(record.IDnumber);
            ed_.Points.Responses.AddOverlaySeries(*overlay);
            ed_.Points.Responses.ShowOverlay(overlay);
        }
    }

    // Zones after every source.
    p.SetEventsEnabled(false);
    const fs::path textureFolder = TextureFolderOf(path);
    for (const rPRJMappingZone& record : File.MappingZones) {
        LoadZoneFromRecord(record, FileName, textureFolder, h);
    }
    // Checked once all zones are in, because the need depends on them together, and with the pixel
    // size that loadSettings derived from the file's render quality.
    p.CheckMemoryOnImportZones(ed_.PhysicalSpace.PixelToMeters());
    for (const auto& zone : p.MappingZones()) {
        zone->SetIsMapCleared(false);
        zone->ClearMap();
    }
    render.UpdateRenderControls();

    for (const rPRJOrnament& record : File.Ornaments) {
        const auto cursor = TSmartCursor::HourGlass();
        // Unlike the cabinet and zone loaders, the ornament loader does not read LayerID itself;
        // the caller resolves the layer and passes it. An ornament whose model is missing is
        // skipped, as the null result is not needed here.
        TQzLayer* layer = layerAt(record.LayerID);
        LoadOrnamentFromRecord(record, {0, 0, 0}, layer);
    }

    // Presets and processes once more, now that everything is in place.
    for (const auto& [cab, record] : cabinets) {
        ApplyPresetAndProcess(*cab, record->IntPresetid, record->ExtDSPid);
        ed_.Objects.RefreshPanel(*cab);
    }
    // LoadArrayFromRecord sets no presets or processes, so the arrays' cabinets get theirs here. k
    // advances only on cabinet items: in a list of frame, cabinet, dummy, cabinet, the two cabinet
    // items go to list[0] and list[1]. The bounds stop the pairing at the shorter side.
    for (size_t a = 0; a < p.CabArrays().size() && a < arrayRecords.size(); ++a) {
        const auto& list = p.CabArrays()[a]->CabinetList();
        size_t k = 0;
        for (const rPRJArrayItem& item : arrayRecords[a]->ItemList) {
            if (item.ClassName == "TCabinet" && k < list.size()) {
                ApplyPresetAndProcess(*list[k++], item.IntPresetid, item.ExtDSPid);
            }
        }
    }
    // Every process choice lists the file's processes and shows its cabinet's.
    ed_.Processes.UpdateProcessItems();

    // Every locked object is listed, by its own lock or its layer's.
    st.LockedList.Clear();
    // The list is built afresh from the finished scene, going through the kinds in selection
    // order. It can be done only now, since an object counts as locked through its layer too and
    // both must be in place.
    for (TObjectKind* kind : ed_.Kinds.InOrder(TKindOrder::Select)) {
        kind->ForEachObject([&st](TQzControl3D& obj) {
            if (obj.IsLocked() || (obj.MyLayer() != nullptr && obj.MyLayer()->IsLocked())) {
                st.LockedList.Add(&obj);
            }
        });
    }
    ed_.Layers.UpdateLayersItems();

    // Ended explicitly here and not at the end of the function, so that the workers are released
    // before the calculations below are asked for. Everything held back during the rebuild has to
    // be requested by hand: switching the flags on comes first, then the hit points, then the
    // microphones.
    pause.reset();
    p.SetEventsEnabled(true);
    p.SetCalcHitPointEnabled(true);
    p.RecalcHitPoints();
    p.SetDontCalcMICS(false);
    p.ReCalculateAllMics();
    if (ProcessMessages) {
        ProcessMessages();
    }
    // Maps are calculated right away only for a project that renders continuously. The force flag
    // is raised just around this one call, so later requests follow the normal rules again.
    if (p.ContinuousRender()) {
        const auto cursor = TSmartCursor::HourGlass();
        p.SetForceCalculation(true);
        p.SetAllCabsNeedsCalculateMapsInZone(-1);
        p.SetForceCalculation(false);
    }
    if (p.NMics() > 0) {
        p.ReCalculateAllMics();
    }

    if (DrawCaption) {
        DrawCaption();
    }
    if (SetStatusText) {
        SetStatusText(" ");
    }
    if (ShowMemoryInfo) {
        ShowMemoryInfo();
    }
    // Raised before the call so that the selection put together by the loaders is treated as new,
    // although the user has selected nothing.
    st.IsSelectionChanged = true;
    ed_.Selection.UpdateAllSelection();
    // The venue list shows what the project holds, not only what happens to be selected.
    ed_.PanelSwitching.ListAllVenueObjectsKeepingShown();
    // Lowered only after the selection and the venue list have been updated, so that code asking
    // for this flag still sees an opening in progress during those steps.
    st.IsOpeningProject = false;
    // Cleared after all the changes above, so that rebuilding the scene does not count as an edit.
    // The caption is drawn once more afterwards to show the final state.
    p.SetIsProjectModified(false);
    if (DrawCaption) {
        DrawCaption();
    }
}

// Stores the settings of the project as a whole before any layer or object exists. Project values
// go in first and the controls that show them follow. The band type, frequency and selected point
// set here are set again by loadRecord once the band combo's handler has run.
void TDocuments::loadSettings(const rProjectFile& File) {
    TAcousticProject& p = ed_.Project;
    const rPRJStaticDataFile& s = File.GlobalStaticData;
    p.SetMappingColorsRes(s.MappingColorsRes);
    p.SetMappingBandsType(s.MappingBandsType);
    p.SetFreqToEvaluate(s.FreqToEvaluate);
    ed_.PhysicalSpace.SetSelectedFreqPoint(s.SelectedFreqPoint);
    p.SetOnlyPhase(s.OnlyPhase);
    p.SetZeroPhaseStart(s.ZeroPhaseStart);
    p.SetIdealSpeaker(s.IdealSpeaker);
    p.SetRefreshTimeMsec(s.RefreshTimeMsec);
    p.SetRenderQuality(s.RenderQuality);
    // The pixel size is not read from the file but derived from its render quality. The memory
    // check on the imported zones uses it later, so it must be stored before they are loaded.
    ed_.PhysicalSpace.StorePixelToMeters(RenderQualityPixelSize(static_cast<int>(s.RenderQuality)));
    p.SetSPLNormalized(s.SPLNormalized);
    // The level scale enters limited as its boxes limit it.
    ed_.Colors.SetLevelScale(s.MaxdBSPL, s.RangedBSPL);
    ed_.Colors.ColorMapStepsdB = s.ColorMapStepsdB;
    // The save stores the same flag twice; the second copy decides.
    p.SetSPLNormalized(s.MaxAuto);
    p.SetPressureSumType(s.PressureSumType);
    p.SetAvoidPhaseAliasing(s.AvoidPhaseAliasing);

    // The palette named by the file (another name leaves the current one), the colour steps and the
    // auto-scale box.
    for (int tag = 0; tag < static_cast<int>(ed_.Colors.PaletteItems().size()); ++tag) {
        if (s.MappingColors == TColorMapping::PaletteNameOf(tag)) {
            ed_.Colors.PaletteItemClick(tag);
        }
    }
    TUIChoice& steps = ed_.Colors.ColorStepsComboBox;
    // Three cases: 0 takes the first item; a value such as 6 is looked up as "6 dB"; a value
    // without an item clears the choice. SetItemIndex runs no event, so the handler is called by
    // hand in the first two. The last case must not call it, because the box then has no step to
    // give and the value stored above has to stand.
    if (s.ColorMapStepsdB == 0) {
        steps.SetItemIndex(0);
        ed_.Colors.ColorStepsComboBoxChange();
    } else if (const int item = steps.IndexOf(std::to_string(s.ColorMapStepsdB) + " dB"); item >= 0) {
        steps.SetItemIndex(item);
        ed_.Colors.ColorStepsComboBoxChange();
    } else {
        // No item of the box shows these steps: the colouring keeps them, the box shows none.
        steps.SetItemIndex(-1);
    }
    // Read from the project after MaxAuto has been stored, so the box shows the copy that decides.
    ed_.Colors.AutoScaleCheckBox.SetChecked(p.SPLNormalized());
    p.SetMaxPhase(s.MaxPhase);
    p.SetMinPhase(s.MinPhase);
    NCamerasUser = s.NCamerasUser;
    NLights = s.NLights;
}

// Places the four cameras from the file. Position, rotation and angle of view are common to them
// all; the turning of the pivots is stored separately and depends on the file's format.
void TDocuments::loadCameras(const rProjectFile& File) {
    TEditorScene& sc = ed_.Scene;
    const rPRJStaticDataFile& s = File.GlobalStaticData;
    const auto place = [](TCamera& camera, const rPRJCamera& r) {
        camera.SetPosition(r.Position);
        camera.SetRotationAngle(r.Rotation);
        camera.SetAngleOfView(static_cast<float>(r.AngleOfView));
    };
    place(*sc.CameraSide, s.CameraSide);
    place(*sc.CameraTop, s.CameraTop);
    place(*sc.Camera3D, s.Camera3D);
    place(*sc.CameraFront, s.CameraFront);
    // Despite its name, DummyPos holds angles for the 3D camera: X turns one pivot about the X
    // axis and Y turns the other about the Y axis.
    sc.Cam3DDummyX->SetRotationAngleX(s.Camera3D.DummyPos.X);
    sc.Cam3DDummyY->SetRotationAngleY(s.Camera3D.DummyPos.Y);
    // Only files from format 5 on carry pivot rotations for the side, front and top views. For
    // older files those pivots are left as they are.
    if (File.Header.FileMajorVer > 4) {
        TViewsCameras& views = ed_.Views;
        views.RestorePivotRotation(TViewType::qzaSideView, s.CameraSide.DummyRotX, s.CameraSide.DummyRotY);
        views.RestorePivotRotation(TViewType::qzaFrontView, s.CameraFront.DummyRotX, s.CameraFront.DummyRotY);
        views.RestorePivotRotation(TViewType::qzaTopView, s.CameraTop.DummyRotX, s.CameraTop.DummyRotY);
    }
}

// Rebuilds the layer list so that each layer stands at its position in the file. Objects are
// attached by that position, so skipping or reordering an entry would move them to another layer.
void TDocuments::loadLayers(const rProjectFile& File) {
    TLayers& layers = ed_.Layers;
    const auto fill = [](TQzLayer& layer, const rPRJLayer& r, int32_t position) {
        layer.SetName(r.Name);
        // Objects name their layer by its position in the list, which is also its number: a file
        // whose stored numbers differ is read by position, so that the next save stores them right.
        layer.SetNumID(position);
        layer.Color = r.Color;
        layer.SetIsLocked(r.IsLocked);
        layer.SetVisible(r.Visible);
        layer.Active = r.Active;
    };
    // The global layer already exists, so the first record overwrites it and the loop starts at 1.
    // A file needs at least this one layer: at(0) throws std::out_of_range when there is none.
    fill(*layers.GlobalLayer, File.Layers.at(0), 0);
    for (size_t i = 1; i < File.Layers.size(); ++i) {
        TQzLayer* layer = layers.AddLayer();
        fill(*layer, File.Layers[i], static_cast<int32_t>(i));
    }
    // ActiveLayer is a position too, so it can be resolved only after the loop. Beam-steering
    // arrays loaded later join the layer selected here.
    layers.SelectedLayer = layerAt(File.GlobalStaticData.ActiveLayer);
    layers.LastEditedLayer = layers.SelectedLayer;
}

// ---------------------------------------------------------------------------------------------------
// Loaders

void TDocuments::ApplyPresetAndProcess(TCabinet& Cabinet, int32_t IntPresetid, int32_t ExtDSPid) {
    TAcousticProject& p = ed_.Project;
    const TCabModel* model = Cabinet.Model();
    if (model == nullptr || model->NDSPPresets() < 1) {
        Cabinet.SetInternalDSPPreset(nullptr);
    } else {
        // Preset numbers count from 1. With four presets, a stored 7 falls back to the model's
        // default, say 2, which is entry 1 of the list. If the default is outside 1 to 4 as well,
        // preset 1 is taken, which exists because a model without presets was handled above.
        int32_t number = IntPresetid;
        if (number < 1 || number > model->NDSPPresets()) {
            number = model->DefaultPreset();
        }
        // A model whose own default preset does not exist takes its first one.
        if (number < 1 || number > model->NDSPPresets()) {
            number = 1;
        }
        Cabinet.SetInternalDSPPreset(model->DSPPresets()[static_cast<size_t>(number - 1)]);
    }
    // 0 selects the bypass process; any other number is a place counted from 1, so 3 reads entry
    // 2. The processes must therefore be loaded before the first cabinet.
    Cabinet.SetExternalDSPProcess(ExtDSPid == 0 ? p.BypassProcess()
                                                : At(p.DSPProcessList(), ExtDSPid - 1).get());
}

// Hands the whole record to the same function that adds a new cabinet, which also takes care of
// selection and lock. The result is null when the model is missing, and callers must expect that.
// loadRecord applies the preset and process again later.
TCabinet* TDocuments::LoadCabinetFromRecord(const rPRJCabinet& Record, const TPoint3D& Offset) {
    const auto cursor = TSmartCursor::HourGlass();
    return ed_.Adding.AddNewCabinet({.ModelName = Record.ModelName,
                                     .VariantName = Record.VariantName,
                                     .BrandName = Record.BrandName,
                                     .Position = plus(Record.Position, Offset),
                                     .Rotation = Record.Rotation,
                                     .Selected = Record.IsSelected,
                                     .Placement = Record.PlacementType,
                                     .HornRotationIndex = Record.CoverageIndex,
                                     .Active = Record.Active,
                                     .Locked = Record.IsLocked,
                                     .Layer = layerAt(Record.LayerID),
                                     .Preset = Record.IntPresetid,
                                     .Process = Record.ExtDSPid});
}

// Creates the zone from its basic measures, copies corners and texture settings, then finds,
// decodes and prepares its picture, and applies the model rules last. Fields added in later
// formats are read only when the header says the file has them; for older files a fixed or derived
// value takes their place.
void TDocuments::LoadZoneFromRecord(const rPRJMappingZone& Record, const std::string& FileName,
                                    const fs::path& TextureFolder, const rPRJHeaderFile& Header) {
    const auto cursor = TSmartCursor::HourGlass();
    TQzLayer* layer = layerAt(Record.LayerID);

    TMappingZone* zone = ed_.Adding.AddNewMappingZone(
        Record.ZoneName, Record.Position, Record.Rotation, static_cast<float>(Record.Width),
        static_cast<float>(Record.Depth), static_cast<float>(Record.Height), Record.IsSelected,
        Record.ZoneType, Record.Active, layer, Record.PolygonPoints);
    zone->SetMappingSides(Record.MappingSides);
    // Files up to format 2 have no choice of textured sides; their zones show the texture on the
    // front only.
    if (Header.FileMajorVer > 2) {
        zone->SetTextureSides(
            {Record.IsTextureSideFront, Record.IsTextureSideBack, Record.IsTextureSideShaft});
    } else {
        zone->SetTextureSides({true, false, false});
    }
    zone->SetCornerTopLeft(Record.CornerTopLeft);
    zone->SetTLXRadius(Record.TLXRadius);
    zone->SetTLYRadius(Record.TLYRadius);
    zone->SetTLCornerType(Record.TLCornerType);
    zone->SetCornerTopRight(Record.CornerTopRight);
    zone->SetTRXRadius(Record.TRXRadius);
    zone->SetTRYRadius(Record.TRYRadius);
    zone->SetTRCornerType(Record.TRCornerType);
    zone->SetCornerBotLeft(Record.CornerBotLeft);
    zone->SetBLXRadius(Record.BLXRadius);
    zone->SetBLYRadius(Record.BLYRadius);
    zone->SetBLCornerType(Record.BLCornerType);
    zone->SetCornerBotRight(Record.CornerBotRight);
    zone->SetBRXRadius(Record.BRXRadius);
    zone->SetBRYRadius(Record.BRYRadius);
    zone->SetBRCornerType(Record.BRCornerType);
    // A picture zone always gets listening level 0, whatever the file holds.
    zone->SetListenLevel(
        Record.ZoneType == TSurfaceType::qzaPicture ? 0.0f : static_cast<float>(Record.ListenLevel));
    if (Record.ZoneType == TSurfaceType::qzaTrapezium) {
        zone->SetTrapezWidth1(Record.TrapezWidth1);
        zone->SetTrapezWidth2(Record.TrapezWidth2);
        zone->SetTrapezHeight(Record.TrapezHeight);
    }
    // The rotation, transparency and path must be set before the picture is loaded, because the
    // steps below read them back from the zone and not from the record.
    zone->SetImageTextureType(Record.ImageTextureType);
    zone->SetImgTextureOpacity(Record.ImgTextureOpacity);
    zone->SetImgTextureRot(Record.ImgTextureRot);
    zone->SetImgTextureColor(Record.ImgTextureColor);
    zone->SetImageTextureHasTransparecy(Record.ImageTextureHasTransparecy);
    zone->SetImgTransparentColor(Record.ImgTransparentColor);
    zone->SetImgTranspTolerance(Record.ImgTranspTolerance);
    zone->SetImageTextureLibName(Record.ImageTextureLibName);
    zone->SetImageTexturePath((TextureFolder / Record.ImageFileName).string());
    zone->SetActive(Record.Active);
    zone->SetIsLocked(Record.IsLocked);
    zone->SetIsObjectSelected(Record.IsSelected);

    // The zone's picture: a library texture, or the user's picture from the texture folder or, failing
    // that, from beside the file.
    std::error_code ec;
    // Stays empty when there is no picture to load, when its file is missing and when it does not
    // decode. The preparation below runs only when it holds a bitmap, so each failure still ends
    // in a usable zone.
    std::optional<TBitmap> picture;
    if (Record.ImageTextureType == TTextureType::qzaLibTexture && !Record.ImageTextureLibName.empty()) {
        const fs::path file = LibraryTextureFile(FInfo.AppDataPath, Record.ImageTextureLibName);
        // The error code overload makes a path that cannot be examined count as a missing file,
        // where the plain one would throw and break off the opening.
        if (fs::is_regular_file(file, ec)) {
            picture = ReadPicture(file);
            if (!picture) {
                // A texture that does not decode is announced; the zone keeps its name of it and opens
                // without the picture.
                MessageBoxService().ShowMessage("Invalid Image format");
            }
        } else {
            // Here the texture file itself is absent, so the zone drops the name; a file that
            // exists but does not decode leaves the name in place.
            zone->SetImageTextureLibName("");
        }
    } else if (Record.ImageTextureType == TTextureType::qzaLoadedImage) {
        fs::path source = zone->ImageTexturePath();
        if (!fs::is_regular_file(source, ec)) {
            const fs::path beside = fs::path(FileName).parent_path() / Record.ImageFileName;
            // The second place to look is the project's own folder, which helps when project and
            // picture were moved together. The zone's path is changed to the place found, so that
            // later uses read the same file.
            if (!Record.ImageFileName.empty() && fs::is_regular_file(beside, ec)) {
                source = beside;
                zone->SetImageTexturePath(beside.string());
            } else {
                // An empty source skips the decoding below. The path in the zone stays as set, and
                // the message takes the file's name from it.
                source.clear();
                MessageBoxService().ShowMessage("User image not found : " +
                                                fs::path(zone->ImageTexturePath()).filename().string());
            }
        }
        if (!source.empty()) {
            picture = ReadPicture(source);
            if (!picture) {
                zone->SetImageTextureLibName("");
            }
        }
    }
    if (picture) {
        // Works on the decoded copy, never on the file. The turn comes first, so the colour test
        // for transparency sees the pixels of the turned picture. The bitmap is then moved into a
        // shared constant object and can no longer be edited through it.
        RotatePicture(*picture, zone->ImgTextureRot());
        if (zone->ImageTextureHasTransparecy()) {
            MakeColorTransparent(*picture, zone->ImgTransparentColor(), zone->ImgTranspTolerance());
        }
        zone->SetImageTexture(std::make_shared<const TBitmap>(std::move(*picture)));
    }
    // A plain colour needs no sizing or applying. For the other types this runs even when no
    // picture was found.
    if (Record.ImageTextureType != TTextureType::qzaColor) {
        zone->SetTextureSize();
        zone->ApplyTexture();
    }
    // Older files have no reference line, so one is laid along the picture's full width and given
    // the zone's width as its length: a picture 800 pixels wide on a 20 m zone gives (0, 0) to
    // (800, 0) and length 20. Without a picture there is nothing to measure, and the zone's own
    // values stay.
    if (Header.FileMajorVer > 3) {
        zone->SetRefBeginX(Record.RefBeginPointX);
        zone->SetRefBeginY(Record.RefBeginPointY);
        zone->SetRefEndX(Record.RefEndPointX);
        zone->SetRefEndY(Record.RefEndPointY);
        zone->SetRefLength(Record.RefLength);
    } else if (zone->ImageTexture() != nullptr) {
        zone->SetRefBeginX(0);
        zone->SetRefBeginY(0);
        zone->SetRefEndX(zone->ImageTexture()->Width());
        zone->SetRefEndY(0);
        zone->SetRefLength(static_cast<float>(Record.Width));
    }
    // Comes last, since the rules it applies depend on the mapping sides and the texture set
    // above.
    zoneLoaded(*zone);
}

void TDocuments::zoneLoaded(TMappingZone& Zone) {
    // The loader set the zone's mapping and texture: their rules apply, then drawing and panel follow.
    ed_.Kinds.Get<TZoneKind>()->ApplyModelRules(Zone);
    ed_.Objects.ObjectChanged(Zone);
    // The zone may have no panel, so the pointer is tested. The lock was set straight on the
    // model, so the panel has to be told.
    if (auto* panel = PanelOf<IObjectPanel>(Zone)) {
        panel->UpdateLockUnlock();
    }
}

TOrnament* TDocuments::LoadOrnamentFromRecord(const rPRJOrnament& Record, const TPoint3D& Offset,
                                              TQzLayer* Layer) {
    // The model is looked up only to learn whether it exists; AddNewOrnament gets the name and not
    // the model. Without a library or a match nothing is added and the result is null.
    TOrnaModel* model =
        ed_.Library != nullptr ? ed_.Library->GetOrnaModelByName(Record.ModelName, true) : nullptr;
    if (model == nullptr) {
        return nullptr;
    }
    return ed_.Adding.AddNewOrnament(Record.Name, Record.ModelName, plus(Record.Position, Offset),
                                     Record.Rotation, Record.IsSelected, Layer, Record.Width, Record.Depth,
                                     Record.Height, Record.Visible);
}

// The model is looked up before anything is created, so a null result leaves the project
// unchanged. That differs from LoadArrayFromRecord, whose caller has to clean up.
TCluster* TDocuments::LoadClusterFromRecord(const rPRJCluster& Record, const TPoint3D& Offset) {
    TCabModel* model =
        ed_.Library != nullptr
            ? ed_.Library->GetCabModelByName(Record.ModelName, Record.VariantName, Record.BrandName, true)
            : nullptr;
    if (model == nullptr) {
        return nullptr;
    }
    TAcousticProject& p = ed_.Project;
    p.AddCluster(std::make_unique<TCluster>(&ed_.PhysicalSpace, &p, model, Record.CabOrientation));
    // The project owns the cluster from here on; this is a plain pointer to the one just added.
    // Its number is taken from the count after adding, so the first cluster gets 1.
    TCluster* cluster = p.Clusters().back().get();
    cluster->SetNumberID(p.NClusters());
    cluster->SetName(Record.ClusterName);
    cluster->SetPosition(plus(Record.Position, Offset));
    cluster->SetRotationAngle(Record.Rotation);
    cluster->SetClusterMounting(Record.ClusterMounting);
    cluster->SetIsInvDirection(Record.IsInvDirection);
    cluster->SetClusterDistribution(Record.ClusterDistribution);
    cluster->SetOrientation(Record.CabOrientation);
    cluster->SetActive(Record.Active);
    cluster->SetIsObjectSelected(Record.IsSelected);
    cluster->SetIsLocked(Record.IsLocked);
    cluster->SetIsSubArrangement(Record.IsSubArrangement);
    cluster->SetSubArrangementType(Record.SubArrangementType);
    cluster->SetAngularHAngle(Record.AngularHAngle);
    cluster->SetAngularVAngle(Record.AngularVAngle);
    cluster->SetAngularRadius(Record.AngularRadius);
    cluster->SetLinearHSpace(Record.LinearHSpace);
    cluster->SetLinearVSpace(Record.LinearVSpace);
    cluster->SetQuantityH(Record.QuantityH);
    cluster->SetQuantityV(Record.QuantityV);
    ed_.SetInEdition(cluster);
    // Read only after the arrangement and both quantities are set, because they decide how many
    // cabinets there are. The loop stops at the shorter list: with six cabinets and four stored
    // items, the last two keep their defaults.
    const auto& cabinets = cluster->CabinetList();
    for (size_t i = 0; i < Record.CabinetList.size() && i < cabinets.size(); ++i) {
        const rPRJArrayItem& item = Record.CabinetList[i];
        TCabinet& cab = *cabinets[i];
        cab.SetActive(item.Active);
        ApplyPresetAndProcess(cab, item.IntPresetid, item.ExtDSPid);
        cab.SetCabDirection(item.CabDirection);
        cab.SetHornRotationIndex(item.CoverageIndex);
    }
    // Inserted last, so that the kind receives a cluster with all its settings and cabinets in
    // place.
    ed_.Kinds.Get<TClusterKind>()->InsertNewCluster(cluster, layerAt(Record.LayerID), cluster->Active());
    return cluster;
}

// Restores the column as LoadClusterFromRecord restores a cluster, from the Main part of the
// record, then adds its single beams in two passes. A missing model gives null before anything is
// added to the project.
TBeamContainer* TDocuments::LoadBeamSteeringFromRecord(const rPRJBeamSteering& Record,
                                                       const TPoint3D& Offset) {
    const rPRJCluster& r = Record.Main;
    TCabModel* model = ed_.Library != nullptr
                           ? ed_.Library->GetCabModelByName(r.ModelName, r.VariantName, r.BrandName, true)
                           : nullptr;
    if (model == nullptr) {
        return nullptr;
    }
    TAcousticProject& p = ed_.Project;
    p.AddBeamSteering(std::make_unique<TBeamContainer>(&ed_.PhysicalSpace, &p, model, r.CabOrientation));
    TBeamContainer* beam = p.Beams().back().get();
    beam->SetNumberID(p.NBeamSteerings());
    beam->SetName(r.ClusterName);
    beam->SetPosition(plus(r.Position, Offset));
    beam->SetRotationAngle(r.Rotation);
    beam->SetClusterMounting(r.ClusterMounting);
    beam->SetIsInvDirection(r.IsInvDirection);
    beam->SetClusterDistribution(r.ClusterDistribution);
    beam->SetOrientation(r.CabOrientation);
    beam->SetActive(r.Active);
    beam->SetIsObjectSelected(r.IsSelected);
    beam->SetIsLocked(r.IsLocked);
    beam->SetIsSubArrangement(r.IsSubArrangement);
    beam->SetSubArrangementType(r.SubArrangementType);
    beam->SetAngularHAngle(r.AngularHAngle);
    beam->SetAngularVAngle(r.AngularVAngle);
    beam->SetAngularRadius(r.AngularRadius);
    beam->SetLinearHSpace(r.LinearHSpace);
    beam->SetLinearVSpace(r.LinearVSpace);
    beam->SetQuantityH(r.QuantityH);
    beam->SetQuantityV(r.QuantityV);
    ed_.SetInEdition(beam);
    const auto& cabinets = beam->CabinetList();
    // Presets and processes are applied here once and for all; loadRecord's second pass covers
    // only loose cabinets and line arrays.
    for (size_t i = 0; i < r.CabinetList.size() && i < cabinets.size(); ++i) {
        const rPRJArrayItem& item = r.CabinetList[i];
        TCabinet& cab = *cabinets[i];
        cab.SetActive(item.Active);
        ApplyPresetAndProcess(cab, item.IntPresetid, item.ExtDSPid);
        cab.SetCabDirection(item.CabDirection);
        cab.SetHornRotationIndex(item.CoverageIndex);
    }
    // Every beam first: a beam's steering is checked against its share of the column's sources, which
    // is final only once all of them hold theirs.
    std::vector<TSingleBeam*> singles;
    for (const rPRJSingleBeam& stored : Record.SingleBeams) {
        TSingleBeam* single = beam->AddSingleBeam();
        // Stops at the first beam that cannot be added instead of skipping it. That keeps
        // singles[k] in step with Record.SingleBeams[k], on which the next loop relies.
        if (single == nullptr) {
            break;
        }
        single->SetName(stored.Name);
        singles.push_back(single);
    }
    for (size_t k = 0; k < singles.size(); ++k) {
        const rPRJSingleBeam& stored = Record.SingleBeams[k];
        TSingleBeam* single = singles[k];
        // A steering its filters cannot give (a file of another program) opens unsteered, and says so.
        try {
            // When the angle is refused, the curvature is not tried either. The beam itself stays,
            // and its lobe setting and active state are still applied after the message.
            single->SetAngle(stored.Angle);
            single->SetCurvatureAngle(stored.CurvatureAngle);
        } catch (const EBeamSteeringError& e) {
            MessageBoxService().MessageDlg("Beam Steering " + std::to_string(beam->NumberID()) + ", beam \"" +
                                               stored.Name + "\": " + e.what() +
                                               " It opens as it could be steered.",
                                           TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        }
        single->SetLobesOptimize(stored.LobesOptimize);
        single->SetActive(stored.Active);
    }
    // A beam-steering array joins the layer selected while it is read.
    ed_.Kinds.Get<TBeamSteeringKind>()->InsertNewBeamSteeringInterface(beam, ed_.Layers.SelectedLayer,
                                                                       beam->Active());
    return beam;
}

// Adds the array to the project before any model is looked up. A null result means that a cabinet
// model was missing, but the array is still in the project with a dummy in that place, and the
// caller must remove it.
TCabArray* TDocuments::LoadArrayFromRecord(const rPRJCabArray& Record, const TPoint3D& Offset) {
    TAcousticProject& p = ed_.Project;
    p.AddArray(std::make_unique<TCabArray>(&ed_.PhysicalSpace, &p));
    TCabArray* array = p.CabArrays().back().get();
    TCabArray* result = array;
    array->SetNumberID(p.NCabArrays());
    array->SetName(Record.ClusterName);
    array->SetPosition(plus(Record.Position, Offset));
    array->SetMountingType(Record.Mounting);
    array->SetActive(Record.Active);
    array->SetIsLocked(Record.IsLocked);
    array->SetCableWeightPerMeter(Record.CableWeightPerMeter);
    array->SetIncludeCableInCalculation(Record.IncludeCableInCalculation);
    array->SetNMotors(Record.NMotors);
    // Stored values above 1 are read as qzaFlyOnePoint; 0 and 1 are taken as they are.
    array->SetOriginType(static_cast<int>(Record.OriginType) > 1 ? TOriginType::qzaFlyOnePoint
                                                                 : Record.OriginType);
    // Items are added in the file's order, which is their order in the array. The class name
    // decides what is built, and an item of another class is passed over.
    for (const rPRJArrayItem& item : Record.ItemList) {
        if (item.ClassName == "TRiggingFrame") {
            // Builds the name under which the library lists a frame: model "F" with variant "L" is
            // looked up as "F (L)", and without a variant as "F".
            const std::string name =
                item.VariantName.empty() ? item.ModelName : item.ModelName + " (" + item.VariantName + ")";
            TRigFrameModel* frameModel =
                ed_.Library != nullptr ? ed_.Library->GetFrameModelByName(name, true) : nullptr;
            // A missing frame model is left out and does not fail the array; only a missing
            // cabinet model does.
            if (frameModel != nullptr) {
                array->AddFrame(frameModel)->SetRotationAngle(item.Rotation);
            }
        } else if (item.ClassName == "TCabinet") {
            TCabModel* model =
                ed_.Library != nullptr
                    ? ed_.Library->GetCabModelByName(item.ModelName, item.VariantName, item.BrandName, true)
                    : nullptr;
            if (model != nullptr) {
                TCabinet* cab = array->AddCabinet(model, item.Active);
                cab->SetCabDirection(item.CabDirection);
                cab->SetRotationAngle(item.Rotation);
                cab->SetHornRotationIndex(item.CoverageIndex);
            } else {
                // The loop goes on after this, with a dummy holding the cabinet's place, and the
                // pointer to the array is still used below. Only the value returned reports the
                // failure.
                result = nullptr;
                array->AddDummy()->SetRotationAngle(item.Rotation);
            }
        } else if (item.ClassName == "TQzDummy") {
            array->AddDummy()->SetRotationAngle(item.Rotation);
        }
    }
    // Forced calculation is on just for the tilt and the turn about Y, which are applied once all
    // items hang in the array.
    p.SetForceCalculation(true);
    array->SetTilt(Record.Tilt);
    array->SetRotationAngleY(Record.Rotation.Y);
    p.SetForceCalculation(false);
    ed_.SetInEdition(array);
    // Events are let through for the insertion alone. They are off afterwards whatever they were
    // before, as loadRecord needs for the objects that follow; another caller has to switch them
    // on again itself.
    p.SetEventsEnabled(true);
    ed_.Kinds.Get<TLineArrayKind>()->InsertNewArray(array, layerAt(Record.LayerID), array->Active());
    p.SetEventsEnabled(false);
    array->SetArrayOrigin();
    return result;
}

} // namespace vendrel
