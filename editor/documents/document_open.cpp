// Opening a project file: the record is read and checked whole, then the scene is rebuilt from it.

#include "editor/documents/documents.h"

#include "acoustics/dsp_process.h"
#include "acoustics/memory_budget.h"
#include "acoustics/overlay.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/project_name.h"
#include "editor/base/scopes.h"
#include "editor/dsp/dsp_processes.h"
#include "editor/library/library_picker.h"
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
#include "files/project_check.h"
#include "files/read_refusal.h"
#include "files/scene_records.h"
#include "platform/core/atomic_file.h"
#include "platform/core/byte_stream.h"
#include "platform/core/camera.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "scene/scene_object.h"

#include <cmath>
#include <optional>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// The project flags that hold calculations back while the scene is rebuilt, given back as they were
// when the open fails half-way.
class OpeningGuard {
public:
    OpeningGuard(TAcousticProject& project, TEditorState& state) : p_(project), st_(state) {}
    ~OpeningGuard() {
        if (!done_) {
            st_.IsOpeningProject = false;
            p_.SetEventsEnabled(true);
            p_.SetCalcHitPointEnabled(true);
            p_.SetDontCalcMICS(false);
        }
    }
    void Done() { done_ = true; }

private:
    TAcousticProject& p_;
    TEditorState& st_;
    bool done_ = false;
};

} // namespace

TQzLayer* TDocuments::layerAt(int32_t Index) const {
    return At(ed_.Layers.LayerList, Index);
}

bool TDocuments::openAndCheck(const std::string& FileName, rProjectFile& File) {
    // Every refusal leaves the open project as it was; the user reads what happened first, the
    // reader's detail below it.
    const auto refuse = [](const std::string& text) {
        MessageBoxService().MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return false;
    };
    TProjectOpen result = TProjectOpen::Opened;
    try {
        const auto cursor = TSmartCursor::HourGlass();
        result = ReadProjectFile(ReadWholeFile(FileName), FInfo.SoftwareName, File);
    } catch (const std::exception&) {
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
    if (const std::string fault = CheckProjectRecord(File); !fault.empty()) {
        return refuse(FaultRefusalMessage(FileName, "project", FInfo.SoftwareName, fault));
    }
    return true;
}

bool TDocuments::LoadProjectFile(const std::string& Name) {
    // Named on the command line, the file may be named from the working folder.
    const std::string FileName = AbsoluteFileName(Name);
    TEditorState& st = ed_.State;
    // A gesture under way ends first, whichever way the file came (a drop, a recent file, the file the
    // program started with): an insertion ends, a paste's or an Alt-drag's copies are taken back.
    ed_.Gesture.TakeBack();
    const auto cursor = TSmartCursor::HourGlass();
    ed_.Selection.UnSelectAllObjects();
    ed_.HitTests.SetInputPlanesHitTest(false);

    rProjectFile file;
    if (!openAndCheck(FileName, file)) {
        return false;
    }
    // What the rebuild meets (a picture or a model not found) is told once the project is whole.
    THeldMessages told;
    std::optional<TFlagScope> replacing(std::in_place, FReplacing);
    OpeningGuard guard(ed_.Project, st);
    TLeftOut leftOut;
    {
        // Every view shows as it was saved.
        const TFlagScope cameras = ed_.Views.KeepCameras();
        leftOut = loadRecord(FileName, file);
    }
    guard.Done();
    keepLeftOut(FileName, leftOut);
    // The open cleared the scene first: every object there is now came from the file.
    AnnounceAdded({});
    ed_.Events.ProjectOpened.Raise();
    replacing.reset();
    // The project is its file's, unless the open left some of the file's objects out.
    if (leftOut.Empty()) {
        KeepAsSaved();
    }
    told.Release();
    return true;
}

TLeftOut TDocuments::loadRecord(const std::string& FileName, const rProjectFile& File) {
    beginOpen(FileName, File.Header);
    TLeftOut leftOut;
    {
        // The whole rebuild is one edit of what the workers read: none runs until the scene is
        // complete. Each kind's rows are stacked once, at the end.
        const TWorkersPause pause(ed_.Project);
        const size_t objects = ObjectsNow().size() + File.Cabinets.size() + File.CabArrays.size() +
                               File.MappingZones.size() + File.Ornaments.size() + File.Clusters.size() +
                               File.Beams.size() + File.Measures.size();
        const TSceneObjects::THold rows(ed_.Objects, &ed_.Project, objects);
        ClearProject();
        loadProjectSettings(File);
        TProjectIn in{File, FileName, FInfo.AppDataPath, [this](int32_t Index) { return layerAt(Index); },
                      {},   {}};
        RunInRankOrder(openSteps(File, in));
        leftOut = in.LeftOut;
    }
    endOpen();
    return leftOut;
}

void TDocuments::keepLeftOut(const std::string& FileName, const TLeftOut& LeftOut) {
    FLeftOut = LeftOut.Lines();
    FLeftOutFile = LeftOut.Empty() ? std::string() : FileName;
    if (LeftOut.Empty()) {
        return;
    }
    // The project shown is not the file: it stays modified until saved, and a save over the file asks
    // first.
    FSaved.Forget();
    ed_.Project.SetProjectModifiedJudged(true);
    View->DrawCaption();
    MessageBoxService().MessageDlg("This project opened without some of its objects, their models not being "
                                   "in the library:\r\n\r\n" +
                                       LeftOut.Lines() +
                                       "\r\nThe file still holds them. Saving over it asks first.",
                                   TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

void TDocuments::beginOpen(const std::string& FileName, const rPRJHeaderFile& Header) {
    TAcousticProject& p = ed_.Project;
    ed_.State.IsOpeningProject = true;
    UpdateMRUitems(FileName);
    View->SetStatusText("Opening File: " + FileName);
    if (ed_.Links.Library != nullptr) {
        ed_.Links.Library->ModelsNotFound.clear();
    }
    std::string folder = fs::path(FileName).parent_path().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    if (fs::path(folder).lexically_normal() != fs::path(FInfo.TemplatesFolder()).lexically_normal()) {
        ActualFolder = folder;
    }
    CurrentFileVersionStr =
        "(" + std::to_string(Header.MajorVersion) + "." + std::to_string(Header.MinorVersion) + ")";
    ActiveProjectFileName = FileName;
    p.SetEventsEnabled(false);
    p.SetCalcHitPointEnabled(false);
    p.SetDontCalcMICS(true);
}

void TDocuments::loadProjectSettings(const rProjectFile& File) {
    TAcousticProject& p = ed_.Project;
    const rPRJStaticDataFile& s = File.GlobalStaticData;
    // Identity, venue and calculation settings.
    // A file of a project never named may hold no name: it opens as the new project it was.
    p.SetInstallationName(ProjectNameOrNew(s.InstallationName));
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
    loadLayers(File);
    // Creating the file's layers takes colours; the next new layer takes the colour the file names.
    ed_.Layers.NewLayerColorID = s.NewLayerColorID;
    p.SetMicWeightening(s.Weighting);
    ed_.Points.DistributionStepsdB = s.DistributionStepsdB == 0 ? 3 : s.DistributionStepsdB;
}

std::vector<TRankedStep> TDocuments::openSteps(const rProjectFile& File, TProjectIn& In) {
    std::vector<TRankedStep> steps = {
        {TOpenRank::Processes, [this, &File] { loadProcesses(File); }},
        {TOpenRank::ShownSettings, [this, &File] { showStoredSettings(File); }},
        {TOpenRank::Overlays, [this, &File] { loadOverlays(File); }},
        {TOpenRank::Presets,
         [this, &In] {
             // Presets and processes once more, now that everything is in place; every process choice
             // lists the file's processes and shows its cabinet's.
             In.Presets.Run();
             ed_.Processes.UpdateProcessItems();
         }},
        {TOpenRank::Locks, [this] { listLockedObjects(); }},
    };
    for (TObjectKind* kind : ed_.Kinds.All()) {
        steps.push_back({kind->Ranks.Open, [kind, &In] { kind->OpenFromProject(In); }});
    }
    return steps;
}

void TDocuments::loadProcesses(const rProjectFile& File) {
    // Processes before the cabinets that use them.
    for (size_t i = 0; i < File.DSPProcess.size(); ++i) {
        TGenericDSPProcess* process = ed_.Project.AddDSPProcess();
        LoadDSPProcessFromRecord(File.DSPProcess[i], *process, File.ProcessActive[i]);
        ed_.Processes.ProcessLoaded(*process);
    }
}

void TDocuments::showStoredSettings(const rProjectFile& File) {
    TAcousticProject& p = ed_.Project;
    const rPRJStaticDataFile& s = File.GlobalStaticData;
    // The band and centre-frequency lists show the file's choice; the project keeps the file's values.
    TRenderControl& render = ed_.Render;
    render.FreqBandsCombo.SetItemIndex(
        std::min(static_cast<int>(s.MappingBandsType), render.FreqBandsCombo.Count() - 1));
    render.FreqBandsComboChange();
    p.SetMappingBandsType(s.MappingBandsType);
    p.SetFreqToEvaluate(s.FreqToEvaluate);
    ed_.PhysicalSpace.SetSelectedFreqPoint(s.SelectedFreqPoint);
    render.FreqsCombo.SetItemIndex(s.SelectedFreqPoint);

    // The view stored with the project.
    if (const int stored = static_cast<int>(s.ViewType); stored >= 0 && stored <= 3) {
        ed_.Views.ShowView(s.ViewType);
    }

    ed_.Colors.ShowPhaseRB.SetChecked(p.OnlyPhase());
    ed_.Colors.ShowMagnitudeRB.SetChecked(!p.OnlyPhase());
    render.ZeroPhaseCheckBox.SetChecked(p.ZeroPhaseStart());
    render.RefreshMsBox.SetValue(p.RefreshTimeMsec());
    render.PistonCBox.SetChecked(p.IdealSpeaker());
}

void TDocuments::loadOverlays(const rProjectFile& File) {
    if (File.OverlaysSize <= 0) {
        return;
    }
    for (const rPRJOverlay& record : File.Overlays) {
        TOverlay* overlay = ed_.Project.AddOverlay(record.Color, false);
        OverlayCurvesFromRecord(record, *overlay);
        overlay->SetName(record.Name);
        overlay->SetVisible(record.Visible);
        overlay->SetIDnumber(record.IDnumber);
        ed_.Points.Responses.AddOverlaySeries(*overlay);
        ed_.Points.Responses.ShowOverlay(overlay);
    }
}

void TDocuments::listLockedObjects() {
    // Every locked object is listed, by its own lock or its layer's.
    ed_.Locking.ClearList();
    for (TObjectKind* kind : ed_.Kinds.InOrder(TKindOrder::Select)) {
        kind->ForEachObject([this](TQzControl3D& obj) {
            if (obj.IsLocked() || (obj.MyLayer() != nullptr && obj.MyLayer()->IsLocked())) {
                ed_.Locking.Lock(&obj);
            }
        });
    }
    ed_.Layers.UpdateLayersItems();
}

void TDocuments::endOpen() {
    TAcousticProject& p = ed_.Project;
    TEditorState& st = ed_.State;
    {
        // The maps the events held back and the render asked for below start once, at the pause's end:
        // started with the events' return, every cabinet's pass would be stopped and waited for again
        // by the render's request.
        const TWorkersPause pause(p);
        p.SetEventsEnabled(true);
        p.SetCalcHitPointEnabled(true);
        p.RecalcHitPoints();
        p.SetDontCalcMICS(false);
        p.ReCalculateAllMics();
        View->ProcessMessages();
        if (p.ContinuousRender()) {
            const auto cursor = TSmartCursor::HourGlass();
            p.SetForceCalculation(true);
            p.SetAllCabsNeedsCalculateMapsInZone(-1);
            p.SetForceCalculation(false);
        }
    }
    if (p.NMics() > 0) {
        p.ReCalculateAllMics();
    }

    View->DrawCaption();
    View->SetStatusText(" ");
    ed_.Events.MemoryChanged.Raise();
    ed_.Selection.MarkChanged();
    ed_.Selection.UpdateAllSelection();
    // The venue list shows what the project holds, not only what happens to be selected.
    ed_.PanelSwitching.ListAllVenueObjectsKeepingShown();
    st.IsOpeningProject = false;
    View->DrawCaption();
}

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
    ed_.Colors.AutoScaleCheckBox.SetChecked(p.SPLNormalized());
    p.SetMaxPhase(s.MaxPhase);
    p.SetMinPhase(s.MinPhase);
    NCamerasUser = s.NCamerasUser;
    NLights = s.NLights;
}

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
    sc.Cam3DDummyX->SetRotationAngleX(s.Camera3D.DummyPos.X);
    sc.Cam3DDummyY->SetRotationAngleY(s.Camera3D.DummyPos.Y);
    if (File.Header.FileMajorVer > 4) {
        TViewsCameras& views = ed_.Views;
        views.RestorePivotRotation(TViewType::qzaSideView, s.CameraSide.DummyRotX, s.CameraSide.DummyRotY);
        views.RestorePivotRotation(TViewType::qzaFrontView, s.CameraFront.DummyRotX, s.CameraFront.DummyRotY);
        views.RestorePivotRotation(TViewType::qzaTopView, s.CameraTop.DummyRotX, s.CameraTop.DummyRotY);
    }
}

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
    fill(*layers.GlobalLayer, File.Layers.at(0), 0);
    for (size_t i = 1; i < File.Layers.size(); ++i) {
        TQzLayer* layer = layers.AddLayer();
        fill(*layer, File.Layers[i], static_cast<int32_t>(i));
    }
    layers.SelectedLayer = layerAt(File.GlobalStaticData.ActiveLayer);
    layers.LastEditedLayer = layers.SelectedLayer;
}

} // namespace vendrel
