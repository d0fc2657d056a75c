/*
 * Connects the project's measurement points and overlays to their curves on the response chart. A
 * new point or overlay first gets two series, whose pointers are stored on the object; later
 * methods find the series through those pointers and skip the work when none is found. Drawing
 * gathers the current settings, has the curve points rewritten in place and then tells the chart
 * that the series changed. Visibility and colour changes touch the series' attributes and
 * recompute no curve. Removal clears the row, tick and series while the object still exists.
 */
#include "editor/prediction/measure_responses.h"

#include "acoustics/cabinet.h"
#include "acoustics/mic_point.h"
#include "acoustics/overlay.h"
#include "acoustics/project.h"
#include "acoustics/weighting.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// Pen widths of the chart's series.
constexpr double kMicMagPen = 2.0;
constexpr double kMicPhasePen = 1.0;
constexpr double kOverlayMagPen = 2.7;
constexpr double kOverlayPhasePen = 1.7;
// Opacity of a phase curve against its level curve's colour.
constexpr double kMicPhaseOpacity = 0.5;
constexpr double kOverlayPhaseOpacity = 0.9;

// The arguments of the arrival capture of the "Find delay" button.
constexpr double kCaptureLatency = 0.0;
constexpr int32_t kCaptureImpulseSize = 2000;
constexpr int32_t kCaptureImpulseEnd = 1000;
constexpr int32_t kCaptureSampleRate = 24000;

const char* const kNoActiveCabinet =
    "There is no active cabinet whose sound reaches this measurement point: its delay stays as it was.";
const char* const kNoResponseYet =
    "The response of this measurement point has not arrived yet: set the overlay once its curve is shown.";

} // namespace

// The colour index is held by reference, so every preset colour that AddOverlay hands out advances
// the caller's own variable, which must outlive this object.
TMeasureResponses::TMeasureResponses(TAcousticProject& Project, TResponseChart& Chart,
                                     uint8_t& NewOverlaysColorID)
    : project_(Project), chart_(Chart), newOverlaysColorID_(NewOverlaysColorID) {
    CreateColors(10, 0.4f, DefaultOverlaysColors);
}

// Reads the settings afresh for each drawing. HidePhase and PhaseThreshold are plain fields, so a
// change to them reaches the curves only when RedrawMics and ShowAllOverlays run afterwards.
TCurveDrawing TMeasureResponses::drawing() const {
    TCurveDrawing d;
    d.Smoothing = project_.MicSmoothing();
    d.ReferenceLevel = CurveReferenceLevel(project_);
    d.HidePhase = HidePhase;
    d.PhaseThreshold = PhaseThreshold;
    return d;
}

// ---- Points ----

void TMeasureResponses::AddMicSeries(TMicPoint& Mic) {
    TChartSeries* mag = chart_.AddSeries(TChartSide::Left, Mic.Color(), kMicMagPen, Mic.Visible());
    TChartSeries* phase = chart_.AddSeries(TChartSide::Right, WithOpacity(Mic.Color(), kMicPhaseOpacity),
                                           kMicPhasePen, Mic.Visible() && ShowPhase);
    const TDSPSpace& grid = *project_.DSPSpaceForMicGraphs();
    // A negative count becomes 0 before the conversion to size_t, which would otherwise turn it
    // into a huge length. The grid must hold at least n drawn frequencies, because the copy below
    // does not check.
    const auto n = static_cast<size_t>(std::max(project_.NFreqPointsMicGraph(), 0));
    for (TChartSeries* s : {mag, phase}) {
        s->Points.X.assign(grid.FreqDraw.begin(), grid.FreqDraw.begin() + static_cast<ptrdiff_t>(n));
        s->Points.Y.assign(n, 0.0);
    }
    // From here on the point itself leads to its series; drawing, colouring, hiding and removal
    // all start from these two pointers.
    Mic.SetMagSerie(mag);
    Mic.SetPhaseSerie(phase);
    chart_.Changed(mag);
    chart_.Changed(phase);
}

void TMeasureResponses::RemoveMicSeries(TMicPoint& Mic) {
    // The row goes first, while the point and its series are still whole for the view's handler.
    // The pointers are cleared last, so the point keeps none to a removed series.
    View->MicRowRemoving(Mic);
    Forget(&Mic);
    chart_.RemoveSeries(Mic.MagSerie());
    chart_.RemoveSeries(Mic.PhaseSerie());
    Mic.SetMagSerie(nullptr);
    Mic.SetPhaseSerie(nullptr);
}

// Rewrites both curves from the point's stored response. If a series is missing, or either array
// is shorter than the grid's real points, as before a response has arrived, the curves stay as
// they were.
void TMeasureResponses::drawMic(TMicPoint& Mic) {
    TChartSeries* mag = SeriesOf(chart_, Mic.MagSerie());
    TChartSeries* phase = SeriesOf(chart_, Mic.PhaseSerie());
    const TDSPSpace& grid = *project_.DSPSpaceForMicGraphs();
    const auto n = static_cast<size_t>(grid.NRealFreqPoints());
    if (mag == nullptr || phase == nullptr || Mic.MagnitudePointAllFreqs().size() < n ||
        Mic.PhasePointAllFreqs().size() < n) {
        return;
    }
    ResponseCurves(grid,
                   {.Magnitude = Mic.MagnitudePointAllFreqs(),
                    .Phase = Mic.PhasePointAllFreqs(),
                    .WeightingTable = project_.WeighteningTable(),
                    .ReadIndex = project_.MicMagReadIndex()},
                   drawing(), mag->Points, phase->Points);
    chart_.Changed(mag);
    chart_.Changed(phase);
}

// When the chart reports no highest level the axis keeps its range. The change is announced with
// null because it belongs to no single series.
void TMeasureResponses::fitLevelAxis() {
    double highest = 0.0;
    if (chart_.HighestLevel(highest)) {
        chart_.LeftAxis = LevelAxisAfterResponse(highest);
        chart_.Changed(nullptr);
    }
}

void TMeasureResponses::MicResponseReceived(TMicPoint& Mic) {
    drawMic(Mic);
    fitLevelAxis();
}

// The axis is fitted once, after all the points are drawn, so it follows the new curves together
// and not each one in turn.
void TMeasureResponses::RedrawMics() {
    for (const auto& mic : project_.Mics()) {
        drawMic(*mic);
    }
    fitLevelAxis();
}

// ---- Overlays ----

void TMeasureResponses::ShowOverlay(TOverlay* Overlay) {
    if (Overlay == nullptr) {
        return;
    }
    TChartSeries* mag = SeriesOf(chart_, Overlay->MagFLSerie());
    TChartSeries* phase = SeriesOf(chart_, Overlay->PhaseFLSerie());
    if (mag == nullptr || phase == nullptr) {
        return;
    }
    // An overlay is drawn on its own grid: on the project's grid with the project's weighting, on another
    // with the same weighting at its own frequencies.
    const TDSPSpace& grid = Overlay->Grid();
    // The drawn frequencies are compared value by value, so an overlay with its own grid object
    // but the same frequencies still uses the project's ready tables.
    const bool current = grid.FreqDraw == project_.DSPSpaceForMicGraphs()->FreqDraw;
    if (current) {
        ResponseCurves(grid,
                       {.Magnitude = Overlay->Mag(),
                        .Phase = Overlay->Phase(),
                        .WeightingTable = project_.WeighteningTable(),
                        .ReadIndex = project_.MicMagReadIndex(),
                        .LastPhasePoint = true},
                       drawing(), mag->Points, phase->Points);
    } else {
        // Weighting and read index are looked up by grid point, so the project's tables would not
        // fit another grid. Both are built here for the overlay's frequencies and stay alive as
        // locals until ResponseCurves returns.
        const std::vector<double> weighting = WeighteningCurve(project_.MicWeightening(), grid);
        const std::vector<int32_t> readIndex = MagReadIndexOf(grid);
        ResponseCurves(grid,
                       {.Magnitude = Overlay->Mag(),
                        .Phase = Overlay->Phase(),
                        .WeightingTable = weighting,
                        .ReadIndex = readIndex,
                        .LastPhasePoint = true},
                       drawing(), mag->Points, phase->Points);
    }
    // Sets the series active or not and also announces the new points to the chart, which is why
    // neither branch above does so.
    showOverlaySeries(*Overlay);
}

void TMeasureResponses::ShowAllOverlays() {
    for (const auto& overlay : project_.Overlays()) {
        ShowOverlay(overlay.get());
    }
}

// Works out both states from the overlay's own flag and ShowPhase each time. Switching phases off
// therefore loses nothing: a hidden overlay stays hidden when they come back.
void TMeasureResponses::showOverlaySeries(TOverlay& Overlay) {
    TChartSeries* mag = SeriesOf(chart_, Overlay.MagFLSerie());
    TChartSeries* phase = SeriesOf(chart_, Overlay.PhaseFLSerie());
    if (mag != nullptr) {
        mag->Active = Overlay.Visible();
        chart_.Changed(mag);
    }
    if (phase != nullptr) {
        phase->Active = Overlay.Visible() && ShowPhase;
        chart_.Changed(phase);
    }
}

// Both refusals come before anything is added, so a null result leaves the project and the preset
// colour index untouched. On success the series exist but are empty and inactive: the caller must
// still call ShowOverlay to draw them.
TOverlay* TMeasureResponses::AddOverlay(const TNewOverlay& New) {
    const std::span<const double> MagSource = New.MagSource;
    const std::span<const double> PhaseSource = New.PhaseSource;
    const auto n = static_cast<size_t>(std::max(project_.NFreqPointsMicGraph(), 0));
    if (project_.NOverlays() >= kMaxOverlays) {
        MessageBoxService().ShowMessage("The project holds " + std::to_string(project_.NOverlays()) +
                                        " overlays, as many as a project file stores. Remove an overlay "
                                        "before adding another.");
        return nullptr;
    }
    if (MagSource.size() < n || PhaseSource.size() < n) {
        MessageBoxService().ShowMessage(kNoResponseYet);
        return nullptr;
    }
    TOverlay* o = project_.AddOverlay(New.MyColor, New.AutoColor);
    if (New.UsePresetColors) {
        // The modulo by the array's size keeps a larger stored index inside the array. The index
        // then moves on and wraps: after 9 comes (9 + 1) % 10 = 0.
        o->SetColor(DefaultOverlaysColors[newOverlaysColorID_ % DefaultOverlaysColors.size()]);
        newOverlaysColorID_ = static_cast<uint8_t>((newOverlaysColorID_ + 1) % 10);
    }
    o->SetName(New.Name);
    o->SetVisible(New.isVisible);
    // The overlay gets its own copy of the first n values, so a later response of the source point
    // does not alter it.
    o->SetCurves(std::vector<double>(MagSource.begin(), MagSource.begin() + static_cast<ptrdiff_t>(n)),
                 std::vector<double>(PhaseSource.begin(), PhaseSource.begin() + static_cast<ptrdiff_t>(n)));
    // Colour and name must be set by now: the series take the overlay's colour when they are
    // created, and the view is told of the overlay inside this call.
    AddOverlaySeries(*o);
    project_.SetIsProjectModified(true);
    return o;
}

void TMeasureResponses::AddOverlaySeries(TOverlay& Overlay) {
    // Both series start inactive, whatever the overlay's visibility; showOverlaySeries turns them
    // on once there are curves to show.
    TChartSeries* mag = chart_.AddSeries(TChartSide::Left, Overlay.Color(), kOverlayMagPen, false);
    TChartSeries* phase = chart_.AddSeries(
        TChartSide::Right, WithOpacity(Overlay.Color(), kOverlayPhaseOpacity), kOverlayPhasePen, false);
    Overlay.SetMagFLSerie(mag);
    Overlay.SetPhaseFLSerie(phase);
    View->OverlayAdded(Overlay);
}

void TMeasureResponses::OverlaysAddedByUser() {
    View->OverlaysAddedByUser();
}

// Everything that refers to the overlay is cleared before the project removes it, since the
// pointer must not be used after that. The selection is reset directly, so the view receives no
// OverlaySelected call for it.
void TMeasureResponses::RemoveOverlay(TOverlay* Overlay) {
    if (Overlay == nullptr) {
        return;
    }
    View->OverlayRowRemoving(*Overlay);
    if (SelectedOverlay == Overlay) {
        SelectedOverlay = nullptr;
    }
    Forget(Overlay);
    chart_.RemoveSeries(Overlay->MagFLSerie());
    chart_.RemoveSeries(Overlay->PhaseFLSerie());
    project_.RemoveOverlay(Overlay);
    // Numbers follow positions: with overlays 0, 1 and 2, removing 1 turns the old 2 into 1.
    for (size_t i = 0; i < project_.Overlays().size(); ++i) {
        project_.Overlays()[i]->SetIDnumber(static_cast<int32_t>(i));
    }
    project_.SetIsProjectModified(true);
}

void TMeasureResponses::SelectOverlay(TOverlay* Overlay) {
    TOverlay* previous = SelectedOverlay;
    // Updated before the view is told, so a handler that reads SelectedOverlay already sees the
    // new one.
    SelectedOverlay = Overlay;
    View->OverlaySelected(previous, Overlay);
}

// ---- Panel commands ----

void TMeasureResponses::SetSmoothMag(int32_t ItemIndex) {
    if (const std::optional<TFreqBands> bands = SmoothingOfItem(ItemIndex)) {
        project_.SetMicSmoothing(*bands);
    }
}

void TMeasureResponses::SmoothingChosen(int32_t ItemIndex) {
    if (InitiatingSystem() || !project_.EventsEnabled()) {
        return;
    }
    SetSmoothMag(ItemIndex);
    project_.ReCalculateAllMics();
    // Overlays hold stored curves and have nothing to compute again; redrawing is enough, since
    // drawing() picks up the new smoothing.
    ShowAllOverlays();
}

void TMeasureResponses::WeightingChosen(int32_t ItemIndex) {
    // The range test also protects the cast to TWeightening below, and the comparison with the
    // current weighting spares a full recalculation.
    if (InitiatingSystem() || !project_.EventsEnabled() || ItemIndex < 0 || ItemIndex > 2 ||
        ItemIndex == static_cast<int32_t>(project_.MicWeightening())) {
        return;
    }
    project_.SetMicWeightening(static_cast<TWeightening>(ItemIndex));
    project_.ReCalculateAllMics();
    ShowAllOverlays();
}

void TMeasureResponses::AssignVendrelColorsInMics(float Luminance) {
    const std::vector<TAlphaColor> colors = SpectrumColors(project_.NMics(), Luminance);
    for (size_t i = 0; i < colors.size(); ++i) {
        SetMicColor(*project_.Mics()[i], colors[i]);
    }
    // Needed for a project without points, where the loop never reaches SetMicColor and its own
    // marking.
    project_.SetIsProjectModified(true);
}

void TMeasureResponses::SetShowPhase(bool Show) {
    // Set before the loops, because both helpers read it to decide whether a phase curve is
    // active.
    ShowPhase = Show;
    for (const auto& mic : project_.Mics()) {
        showMicSeries(*mic);
    }
    for (const auto& overlay : project_.Overlays()) {
        showOverlaySeries(*overlay);
    }
    project_.SetIsProjectModified(true);
}

void TMeasureResponses::showMicSeries(TMicPoint& Mic) {
    if (TChartSeries* mag = SeriesOf(chart_, Mic.MagSerie())) {
        mag->Active = Mic.Visible();
        chart_.Changed(mag);
    }
    if (TChartSeries* phase = SeriesOf(chart_, Mic.PhaseSerie())) {
        phase->Active = Mic.Visible() && ShowPhase;
        chart_.Changed(phase);
    }
}

void TMeasureResponses::ShowMic(TMicPoint& Mic, bool Show) {
    Mic.SetVisible(Show);
    showMicSeries(Mic);
    Markers->Shown(Mic);
}

void TMeasureResponses::ShowOverlayCurves(TOverlay& Overlay, bool Show) {
    project_.SetIsProjectModified(true);
    Overlay.SetVisible(Show);
    showOverlaySeries(Overlay);
}

void TMeasureResponses::SetMicColor(TMicPoint& Mic, TAlphaColor Color) {
    // The colour is saved with the point.
    project_.SetIsProjectModified(true);
    Mic.SetColor(Color);
    if (TChartSeries* mag = SeriesOf(chart_, Mic.MagSerie())) {
        mag->Color = Color;
        chart_.Changed(mag);
    }
    if (TChartSeries* phase = SeriesOf(chart_, Mic.PhaseSerie())) {
        phase->Color = WithOpacity(Color, kMicPhaseOpacity);
        chart_.Changed(phase);
    }
    Markers->ColorChanged(Mic);
}

bool TMeasureResponses::SetOverlayColor(TOverlay& Overlay, TAlphaColor Color) {
    project_.SetIsProjectModified(true);
    // With the same colour the curves and the row are left alone.
    if (Color == Overlay.Color()) {
        return false;
    }
    Overlay.SetColor(Color);
    if (TChartSeries* mag = SeriesOf(chart_, Overlay.MagFLSerie())) {
        mag->Color = Color;
        chart_.Changed(mag);
    }
    if (TChartSeries* phase = SeriesOf(chart_, Overlay.PhaseFLSerie())) {
        phase->Color = WithOpacity(Color, kMicPhaseOpacity);
        chart_.Changed(phase);
    }
    View->OverlayChanged(Overlay);
    return true;
}

// ---- Row commands ----

std::optional<double> TMeasureResponses::CaptureDelayMicToCabinets(const TMicPoint& Mic) const {
    return Mic.CaptureDelay_ms(kCaptureLatency, kCaptureImpulseSize, kCaptureImpulseEnd, kCaptureSampleRate);
}

// The result 0 has two meanings: no active cabinet, or a point exactly at one. Callers that must
// tell them apart need another check.
double TMeasureResponses::GetDistanceMicToCabinets(const TMicPoint& Mic) const {
    const TPoint3D at = Mic.Position();
    bool any = false;
    double nearest = 0.0;
    const auto visit = [&](const TCabinet& cab, const TPoint3D& where) {
        if (!cab.Active()) {
            return;
        }
        const double d = std::hypot(static_cast<double>(at.X) - where.X, static_cast<double>(at.Y) - where.Y,
                                    static_cast<double>(at.Z) - where.Z);
        // The flag lets the first active cabinet in; compared with the initial 0 alone, no
        // distance would ever be smaller. A point at (3, 4, 0) and a cabinet at the origin give 5.
        if (!any || d < nearest) {
            nearest = d;
            any = true;
        }
    };
    // A loose cabinet stands where it says; one of an array or a group where its group places it.
    project_.ForEachCabinet([&](const TCabinet& cab) {
        const bool held = cab.IsLineArray() || cab.IsCluster();
        visit(cab, held ? cab.AbsolutePosition() : cab.Position());
    });
    return nearest;
}

bool TMeasureResponses::FindDelay(TMicPoint& Mic) {
    std::optional<double> delay;
    {
        // The hourglass is tied to this block and is released at its closing brace, before the
        // message below can open.
        const ISmartCursorRef hourGlass = TSmartCursor::HourGlass();
        delay = CaptureDelayMicToCabinets(Mic);
    }
    if (!delay) {
        MessageBoxService().ShowMessage(kNoActiveCabinet);
        return false;
    }
    Mic.SetMicDelay_ms(static_cast<float>(*delay));
    return true;
}

TOverlay* TMeasureResponses::CaptureCurve(TMicPoint& Mic) {
    if (!Mic.ResponseReceived()) {
        MessageBoxService().ShowMessage(kNoResponseYet);
        return nullptr;
    }
    // The number is taken before the overlay is added: with 3 overlays the name is "No Name 4".
    // Names can repeat, because after a removal the count falls and the same number comes round
    // again.
    TOverlay* o = AddOverlay({.MagSource = Mic.MagnitudePointAllFreqs(),
                              .PhaseSource = Mic.PhasePointAllFreqs(),
                              .MyColor = TAlphaColors::White,
                              .AutoColor = true,
                              .Name = "No Name " + std::to_string(project_.NOverlays() + 1)});
    // AddOverlay can still refuse, for instance when the project is full, and has then shown its
    // own message.
    if (o != nullptr) {
        ShowOverlay(o);
        OverlaysAddedByUser();
    }
    return o;
}

// ---- Ticks ----

void TMeasureResponses::SetTicked(const TObject* Row, bool Ticked) {
    // insert and erase both report whether the set really changed, so setting a tick to the state
    // it already has sends no notification.
    const bool changed = Ticked ? ticked_.insert(Row).second : ticked_.erase(Row) != 0;
    if (changed) {
        View->TicksChanged();
    }
}

void TMeasureResponses::TickAllMics(bool Ticked) {
    for (const auto& mic : project_.Mics()) {
        if (Ticked) {
            ticked_.insert(mic.get());
        } else {
            ticked_.erase(mic.get());
        }
    }
    // Sent once for the whole list, even if no tick changed. Overlay ticks share the set but are
    // not touched.
    View->TicksChanged();
}

// Walks the project's list because the set is ordered by address. The result is a separate list,
// so a caller can remove overlays while going through it.
std::vector<TOverlay*> TMeasureResponses::TickedOverlays() const {
    std::vector<TOverlay*> out;
    for (const auto& o : project_.Overlays()) {
        if (IsTicked(o.get())) {
            out.push_back(o.get());
        }
    }
    return out;
}

std::vector<TMicPoint*> TMeasureResponses::TickedMics() const {
    std::vector<TMicPoint*> out;
    for (const auto& m : project_.Mics()) {
        if (IsTicked(m.get())) {
            out.push_back(m.get());
        }
    }
    return out;
}

// Must run before the object is freed: a new object could later get the same address and would
// appear ticked. The view is not notified.
void TMeasureResponses::Forget(const TObject* Obj) {
    ticked_.erase(Obj);
}

} // namespace vendrel
