/*
 * Holds the chart data of one DSP process, which are its section curves, handles, summed response
 * and read-out text, and turns edits from controls and mouse into changes of that process. Take
 * binds a process and builds the series; a section edit then recalculates the filter and its
 * response, refreshes a preview of the whole process and ends in ShowFreqResponse, which fills the
 * drawn values and notifies the view. While a drag is on, the full process calculation waits for
 * the release, and so does the request for new maps. The process is held by pointer, and edits do
 * nothing while there is none.
 */
#include "editor/dsp/dsp_process_editor.h"

#include "acoustics/dsp_process.h"
#include "dsp/biquad.h"
#include "dsp/complex.h"
#include "dsp/dsp_space.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "platform/core/geometry3d.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace {

// Section curves and handles: normal and current look.
constexpr int32_t kCurveTransparency = 92;
constexpr int32_t kCurrentCurveTransparency = 50;
constexpr int32_t kHandleTransparency = 40;
constexpr int32_t kCurrentHandleTransparency = 5;
// Q per pixel of horizontal movement of a Q triangle.
constexpr double kQPerPixel = 0.05;

// Takes channels from 0 to 1 and packs them as opaque alpha, red, green, blue. Values outside are
// clamped, and halves round to the even number: 0.5 gives 127.5 and becomes 128.
TAlphaColor rgb(double r, double g, double b) {
    auto c = [](double v) {
        return static_cast<uint32_t>(std::clamp(RoundHalfEven<int64_t>(v * 255.0), 0L, 255L));
    };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

std::string wholeHz(double F) {
    return std::to_string(RoundHalfEven<int64_t>(F));
}

} // namespace

TQHandleSpan QHandleSpan(double Frequency, double Q, double BandPerOctave) {
    // The triangles stand about where a bell of that Q falls off: a narrower span for a higher Q.
    const int64_t n = RoundHalfEven<int64_t>((20.0 - Q) * 0.5) + 10;
    // The floor of 10 bands takes over at about Q 30. Without it Q 40 would give a width of 0 and
    // Q 50 a negative one, putting the triangles on the wrong sides.
    const int64_t w = std::max<int64_t>(2 * n, 10);
    TQHandleSpan s;
    s.Octaves = BandPerOctave * static_cast<double>(w);
    const double ratio = std::pow(2.0, s.Octaves);
    // The two ends lie equally far from the frequency in octaves. For 1000 Hz, Q 4 and a
    // BandPerOctave of 1/24: n is 18, w is 36, the span is 1.5 octaves, the ratio 2.828, and the
    // ends come to about 595 and 1682 Hz.
    s.Left = Frequency / std::sqrt(ratio);
    s.Right = s.Left * ratio;
    return s;
}

// Decides whether a section gets Q triangles. FPARAMETRICOQC counts here although PeqFilterTypes
// does not offer it, while FBYPASS180, FBYPASS360 and FCoefIIR are offered but have no triangles.
bool TypeHasQ(TPeqType Type) {
    switch (Type) {
    case TPeqType::FPARAMETRICOQA:
    case TPeqType::FPARAMETRICOQC:
    case TPeqType::FSHELVINGPB12Q:
    case TPeqType::FSHELVINGPA12Q:
    case TPeqType::FPASOBAJOQ:
    case TPeqType::FPASOALTOQ:
    case TPeqType::FPASOBANDA:
    case TPeqType::FELIMINABANDA:
        return true;
    default:
        return false;
    }
}

// Spreads the hues evenly over the sections at full saturation and lightness 0.6, which makes q
// 1.0 and p 0.2. Section 0 has hue 0: red is q, green and blue are p, so its colour is 255, 51,
// 51. A Count of zero falls back to hue 0 instead of dividing by it.
TAlphaColor SectionColor(int32_t Index, int32_t Count) {
    const double h = Count > 0 ? static_cast<double>(Index) / Count : 0.0;
    const double s = 1.0;
    const double l = 0.6;
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    auto channel = [p, q](double t) {
        // Wraps the hue into 0 to 1, since the red channel's shift can go above 1 and the blue
        // channel's below 0.
        t -= std::floor(t);
        if (t < 1.0 / 6.0) {
            return p + (q - p) * 6.0 * t;
        }
        if (t < 0.5) {
            return q;
        }
        if (t < 2.0 / 3.0) {
            return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
        }
        return p;
    };
    return rgb(channel(h + 1.0 / 3.0), channel(h), channel(h - 1.0 / 3.0));
}

TDSPProcessEditor::TDSPProcessEditor(IProcessEditorOwner& Owner) : owner_(Owner) {
    qLeft_.Color = 0xFFFFFFFF;
    qLeft_.Transparency = 10;
    qRight_ = qLeft_;
    // A fixed decimal point keeps the labels and the read-out the same under any regional setting.
    Format.DecimalSeparator = '.';
}

TDSPProcessEditor::~TDSPProcessEditor() = default;

const std::vector<TPeqType>& TDSPProcessEditor::PeqFilterTypes() {
    // The position in this list is the Item that SetSectionType takes, so controls offering the
    // types have to keep this order.
    static const std::vector<TPeqType> types = {
        TPeqType::FPARAMETRICOQA, TPeqType::FSHELVINGPB12Q, TPeqType::FSHELVINGPA12Q, TPeqType::FPASOBAJOQ,
        TPeqType::FPASOALTOQ,     TPeqType::FPASOBANDA,     TPeqType::FELIMINABANDA,  TPeqType::FBYPASS180,
        TPeqType::FBYPASS360,     TPeqType::FCoefIIR};
    return types;
}

// Null for a missing process as well as for an index out of range, so callers need a single test
// before they edit.
TSOS* TDSPProcessEditor::section(int32_t Index) const {
    if (process_ == nullptr || Index < 0 || Index >= static_cast<int32_t>(process_->PEQS()->Peqs.size())) {
        return nullptr;
    }
    return process_->PEQS()->Peqs[static_cast<size_t>(Index)].get();
}

// ---------------------------------------------------------------------------------------------------
// The process held

void TDSPProcessEditor::Take(TGenericDSPProcess& Process) {
    process_ = &Process;
    // A press that began on the previous process must not go on dragging a section of this one.
    drag_ = dragCenter_ = dragLeft_ = dragRight_ = false;
    // A number of -1 means that no section is current yet; the middle one is chosen. Five sections
    // give 2.5, cut to index 2, the third.
    if (Process.CurrentPeqNumber() == -1 && !Process.PEQS()->Peqs.empty()) {
        Process.SetCurrentPeqNumber(Trunc<int32_t>(static_cast<double>(Process.PEQS()->Peqs.size()) * 0.5));
    }
    // The series have to exist before the view is told of the process. The section responses are
    // still zeros here; RecalAllPEQS or Redraw fills them later.
    createSeries();
    View->ProcessTaken();
    ShowFreqResponse(false);
}

void TDSPProcessEditor::Detach() {
    if (process_ == nullptr) {
        return;
    }
    // The pointer and the series are emptied before the view hears of it, so nothing of the old
    // process can be drawn from its answer. A second call returns above and does not notify the
    // view again.
    process_ = nullptr;
    drag_ = dragCenter_ = dragLeft_ = dragRight_ = false;
    visible_ = false;
    reading_ = {};
    coordLabel_.clear();
    freqX_.clear();
    sumY_.clear();
    phaseY_.clear();
    peqY_.clear();
    peqMg_.clear();
    peqPh_.clear();
    handles_.clear();
    colors_.clear();
    View->Detached();
}

void TDSPProcessEditor::Show() {
    if (process_ == nullptr) {
        return;
    }
    visible_ = true;
    View->Visible(true);
    // Calculates every section, because Take leaves their responses at zero.
    RecalAllPEQS();
}

void TDSPProcessEditor::Close() {
    if (!visible_) {
        return;
    }
    visible_ = false;
    View->Visible(false);
    // The thumbnail is renewed on closing, when the edits made in the window are in the process.
    TakePicture();
}

void TDSPProcessEditor::TakePicture() {
    if (process_ == nullptr) {
        return;
    }
    // The picture shows the sum without section curves and handles. They are switched on again
    // afterwards, whether or not they were showing before.
    showSections(false);
    View->Thumbnail();
    showSections(true);
}

// Brings the sections back, in contrast to MouseLeave, which hides them.
void TDSPProcessEditor::PointerLeftWindow() {
    if (process_ != nullptr) {
        showSections(true);
    }
}

void TDSPProcessEditor::showSections(bool Shown) {
    ShowSinglePeqs(Shown, -1);
    changed();
}

std::string TDSPProcessEditor::Caption() const {
    if (process_ == nullptr) {
        return "DSP Configuration";
    }
    return "DSP Configuration   -   Process " + std::to_string(process_->NumberID()) + ": " +
           process_->Name();
}

// ---------------------------------------------------------------------------------------------------
// Series

void TDSPProcessEditor::sizeBuffers() {
    const TDSPSpace& grid = *process_->DSPSpace();
    const size_t n = grid.FreqDraw.size();
    const size_t sections = process_->PEQS()->Peqs.size();
    // One value per grid frequency. Everything else is reset to zeros and defaults, so whoever
    // calls this has to calculate the responses again.
    freqX_.assign(grid.FreqDraw.begin(), grid.FreqDraw.end());
    sumY_.assign(n, 0.0);
    phaseY_.assign(n, 0.0);
    peqY_.assign(sections, std::vector<double>(n, 0.0));
    peqMg_.assign(sections, std::vector<double>(n, 0.0));
    peqPh_.assign(sections, std::vector<double>(n, 0.0));
    peqVisible_.assign(sections, true);
    peqTransparency_.assign(sections, kCurveTransparency);
}

void TDSPProcessEditor::createSeries() {
    sizeBuffers();
    const auto count = static_cast<int32_t>(process_->PEQS()->Peqs.size());
    colors_.clear();
    handles_.assign(static_cast<size_t>(count), TDSPHandle{});
    const TDSPSpace& grid = *process_->DSPSpace();
    for (int32_t i = 0; i < count; ++i) {
        colors_.push_back(SectionColor(i, count));
        const TSOS& s = *section(i);
        TDSPHandle& h = handles_[static_cast<size_t>(i)];
        h.Color = colors_.back();
        h.Transparency = kHandleTransparency;
        h.Label = std::to_string(i + 1);
        // Snapped to the nearest point the grid provides, so the handle stands on a frequency at
        // which the curves have a value.
        h.Frequency = grid.FreqDraw[static_cast<size_t>(grid.FreqToPoint(s.Frequency()))];
        h.Gain = s.Gain();
    }
    const TSOS* current = process_->CurrentPEQ();
    const double g = current != nullptr ? current->Gain() : 0.0;
    // The triangles wait at the low end, or at 20 Hz on an empty grid, until ShowFreqResponse
    // places them around the current section.
    const double f0 = grid.FreqDraw.empty() ? 20.0 : grid.FreqDraw.front();
    qLeft_.Frequency = qRight_.Frequency = f0;
    qLeft_.Gain = qRight_.Gain = g;
    previewProcess();
}

void TDSPProcessEditor::previewProcess() {
    // The response goes into the editor's own buffers, so the chart can follow a drag while the
    // process's own calculation is held back.
    process_->ResponseInto(previewMg_, previewPh_);
}

void TDSPProcessEditor::ShowFreqResponse(bool ShowAll) {
    if (process_ == nullptr) {
        return;
    }
    const TDSPSpace& grid = *process_->DSPSpace();
    // Must run before the size is read, as it may rebuild the buffers for a new grid or section
    // count.
    followGrid();
    axesVisible_ = true;
    const size_t n = freqX_.size();
    // The sum leaves the process gain out; a switched-off process passes everything, flat at 0 dB.
    const bool on = process_->Active();
    const double gain = process_->Gain()->dB();
    for (size_t i = 0; i < n; ++i) {
        // A linear magnitude of 2 is 6.02 dB; with a process gain of 6 dB the chart shows 0.02 dB.
        sumY_[i] = on ? 20.0 * std::log10(previewMg_[i]) - gain : 0.0;
        phaseY_[i] = WrapDegrees180(previewPh_[i] * kRadToDeg);
    }
    const int32_t current = process_->CurrentPeqNumber();
    // Only the current section's drawn curve is brought up to date; the others keep the values
    // they last had.
    if (current >= 0 && current < static_cast<int32_t>(peqY_.size())) {
        peqY_[static_cast<size_t>(current)] = peqMg_[static_cast<size_t>(current)];
    }
    ShowSinglePeqs(ShowAll, -1);
    SetSelPointsColors();
    if (const TSOS* s = process_->CurrentPEQ(); s != nullptr && s->Active) {
        const TQHandleSpan span = QHandleSpan(s->Frequency(), s->Q(), grid.BandPerOctaveDouble());
        // The triangles stay on the frequencies the chart shows, zoomed in too, where they can be taken;
        // without a chart, on the grid's.
        double low = 0.0;
        double high = 0.0;
        if (!View->BottomAxisRange(low, high)) {
            low = grid.FrequencyMinValue();
            high = grid.FrequencyMaxValue();
        }
        // A span of 595 to 1682 Hz on a chart zoomed to 800 to 1500 Hz puts the triangles at 800
        // and 1500.
        const double left = std::max(span.Left, low);
        const double right = std::min(span.Right, high);
        placeHandles();
        if (TypeHasQ(s->FilterType)) {
            qLeft_.Frequency = left;
            qRight_.Frequency = right;
            qLeft_.Gain = qRight_.Gain = s->Gain();
        }
    }
    showReading();
    changed();
}

void TDSPProcessEditor::followGrid() {
    // Only sizes are compared. After a rebuild the view is told as if a new process had been
    // taken, because the series it knew have been replaced.
    if (freqX_.size() != process_->DSPSpace()->FreqDraw.size() ||
        peqY_.size() != process_->PEQS()->Peqs.size()) {
        createSeries();
        View->ProcessTaken();
    }
}

void TDSPProcessEditor::placeHandles() {
    const TDSPSpace& grid = *process_->DSPSpace();
    for (size_t i = 0; i < handles_.size(); ++i) {
        const TSOS& s = *section(static_cast<int32_t>(i));
        handles_[i].Frequency = grid.FreqDraw[static_cast<size_t>(grid.FreqToPoint(s.Frequency()))];
        handles_[i].Gain = s.Gain();
    }
}

void TDSPProcessEditor::ShowSinglePeqs(bool ShowAll, int32_t Except) {
    if (process_ == nullptr) {
        return;
    }
    // Except spares one handle and leaves its visibility alone, while that section's curve still
    // follows ShowAll; -1 spares none.
    for (size_t i = 0; i < handles_.size(); ++i) {
        peqVisible_[i] = ShowAll;
        if (static_cast<int32_t>(i) != Except) {
            handles_[i].Visible = ShowAll;
        }
    }
    if (!ShowAll) {
        qLeft_.Visible = qRight_.Visible = false;
        return;
    }
    const TSOS* s = process_->CurrentPEQ();
    if (s != nullptr && TypeHasQ(s->FilterType)) {
        // Within 0.01 dB of zero a section shows no triangles, unless it is one of the two types
        // named here, which show them at any gain. A gain of -0.5 dB shows them, 0.005 dB does
        // not.
        const bool show = s->Gain() > 0.01 || s->Gain() < -0.01 || s->FilterType == TPeqType::FPASOBAJOQ ||
                          s->FilterType == TPeqType::FPASOALTOQ;
        qLeft_.Visible = qRight_.Visible = show;
    }
}

void TDSPProcessEditor::SetSelPointsColors() {
    // Every section goes back to the normal look first, so the one that was current before loses
    // its highlight.
    for (size_t i = 0; i < handles_.size(); ++i) {
        handles_[i].Color = colors_[i];
        handles_[i].Transparency = kHandleTransparency;
        peqTransparency_[i] = kCurveTransparency;
    }
    const int32_t current = process_ != nullptr ? process_->CurrentPeqNumber() : -1;
    if (current >= 0 && current < static_cast<int32_t>(handles_.size())) {
        handles_[static_cast<size_t>(current)].Color = 0xFFFFFFFF;
        handles_[static_cast<size_t>(current)].Transparency = kCurrentHandleTransparency;
        peqTransparency_[static_cast<size_t>(current)] = kCurrentCurveTransparency;
    }
}

void TDSPProcessEditor::SetFiltersID() {
    // Puts back the numbers, counted from 1, that a press or drag replaced with frequency, gain or
    // Q.
    for (size_t i = 0; i < handles_.size(); ++i) {
        handles_[i].Label = std::to_string(i + 1);
    }
}

void TDSPProcessEditor::SetShowPhase(bool Show) {
    showPhase_ = Show;
    changed();
}

void TDSPProcessEditor::changed() {
    View->Changed();
}

// ---------------------------------------------------------------------------------------------------
// Recalculation

void TDSPProcessEditor::RecalcPeq(int32_t Index) {
    TSOS* s = section(Index);
    if (s == nullptr) {
        return;
    }
    // The coefficients come first, since the response is calculated from them.
    s->CalcFilter();
    s->CalcResponse(peqMg_[static_cast<size_t>(Index)], peqPh_[static_cast<size_t>(Index)]);
    process_->CalculatePEQSResponse();
    // During a drag the full calculation is skipped at each step and done once by MouseUp. The
    // summed section response above is always renewed, because the read-out takes its values from
    // it.
    if (!drag_) {
        process_->CalculateProcess();
    }
    previewProcess();
    ShowFreqResponse(true);
}

void TDSPProcessEditor::RecalAllPEQS() {
    if (process_ == nullptr) {
        return;
    }
    // A changed number of sections needs new buffers before the loop writes into them.
    if (peqMg_.size() != process_->PEQS()->Peqs.size()) {
        createSeries();
    }
    for (size_t i = 0; i < peqMg_.size(); ++i) {
        TSOS& s = *section(static_cast<int32_t>(i));
        s.CalcFilter();
        s.CalcResponse(peqMg_[i], peqPh_[i]);
    }
    process_->CalculatePEQSResponse();
    process_->CalculateProcess();
    previewProcess();
    ShowFreqResponse(true);
    View->Controls();
}

void TDSPProcessEditor::Redraw() {
    if (process_ == nullptr) {
        return;
    }
    // Comes before the loop because a rebuild sets the section responses to zero.
    followGrid();
    // The sections' responses from their coefficients as every edit left them: read, not written.
    for (size_t i = 0; i < peqMg_.size(); ++i) {
        section(static_cast<int32_t>(i))->CalcResponse(peqMg_[i], peqPh_[i]);
    }
    previewProcess();
    ShowFreqResponse(true);
}

void TDSPProcessEditor::MakeCurrent(int32_t Index) {
    TSOS* s = section(Index);
    if (s == nullptr) {
        return;
    }
    process_->SetCurrentPeqNumber(Index);
    // ShowFreqResponse copies this response into the drawn curve, so it has to be fresh. No maps
    // are requested, as only the choice of section changes.
    s->CalcFilter();
    s->CalcResponse(peqMg_[static_cast<size_t>(Index)], peqPh_[static_cast<size_t>(Index)]);
    ShowFreqResponse(true);
}

void TDSPProcessEditor::requestMaps() {
    // The process prepares its map data before the listener is called, so a listener that starts
    // the maps at once finds the new values. The listener is optional.
    process_->CalculateMaps();
    if (OnMapsRequested) {
        OnMapsRequested();
    }
}

// Shared by gain, delay, polarity and the on/off switch. These leave the sections' filters alone,
// so no section is recalculated, but the owner's row is told of the change, which section edits do
// not do.
void TDSPProcessEditor::afterProcessEdit() {
    process_->CalculateProcess();
    previewProcess();
    ShowFreqResponse(true);
    requestMaps();
    owner_.RowChanged();
}

void TDSPProcessEditor::SetGain(double dB) {
    if (process_ == nullptr) {
        return;
    }
    process_->Gain()->SetdB(dB);
    afterProcessEdit();
}

void TDSPProcessEditor::SetDelayMs(double Ms) {
    if (process_ == nullptr) {
        return;
    }
    process_->Delay()->Setms(Ms);
    afterProcessEdit();
}

void TDSPProcessEditor::SetActive(bool Active) {
    // An unchanged state returns before the recalculation and the request for maps.
    if (process_ == nullptr || process_->Active() == Active) {
        return;
    }
    process_->SetActive(Active);
    afterProcessEdit();
}

void TDSPProcessEditor::SetPolarityInverted(bool Inverted) {
    if (process_ == nullptr) {
        return;
    }
    const TGainPolarity p = Inverted ? TGainPolarity::qzgmtInverted : TGainPolarity::qzgmtNormal;
    if (process_->Gain()->Polarity == p) {
        return;
    }
    process_->Gain()->Polarity = p;
    afterProcessEdit();
}

void TDSPProcessEditor::SetSectionFrequency(int32_t Index, int32_t Hz) {
    if (TSOS* s = section(Index)) {
        s->SetFrequency(Hz);
        // The section is recalculated before the maps are requested, so they are based on the new
        // frequency.
        RecalcPeq(Index);
        requestMaps();
    }
}

void TDSPProcessEditor::SetSectionQ(int32_t Index, double Q) {
    if (TSOS* s = section(Index)) {
        s->SetQ(Q);
        RecalcPeq(Index);
        requestMaps();
    }
}

void TDSPProcessEditor::SetSectionGain(int32_t Index, double dB) {
    if (TSOS* s = section(Index)) {
        s->SetGain(dB);
        RecalcPeq(Index);
        requestMaps();
    }
}

void TDSPProcessEditor::SetSectionActive(int32_t Index, bool Active) {
    TSOS* s = section(Index);
    if (s == nullptr || s->Active == Active) {
        return;
    }
    s->Active = Active;
    RecalcPeq(Index);
    requestMaps();
}

bool TDSPProcessEditor::SetSectionType(int32_t Index, int32_t Item) {
    TSOS* s = section(Index);
    const auto& types = PeqFilterTypes();
    // Item is a position in PeqFilterTypes. False covers an invalid section or item and also a
    // type that is already set, so true means that something changed.
    if (s == nullptr || Item < 0 || Item >= static_cast<int32_t>(types.size())) {
        return false;
    }
    const TPeqType type = types[static_cast<size_t>(Item)];
    if (s->FilterType == type) {
        return false;
    }
    s->FilterType = type;
    RecalcPeq(Index);
    requestMaps();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Read-out and mouse

float TDSPProcessEditor::CapturadB(int32_t Frequency) const {
    if (process_ == nullptr || process_->PEQSResponseMg().empty()) {
        return 0.0f;
    }
    const TDSPSpace& grid = *process_->DSPSpace();
    // A frequency beyond the grid reads the value at its nearest end.
    const int32_t f = std::clamp(Frequency, grid.FrequencyMinValue(), grid.FrequencyMaxValue());
    return static_cast<float>(At(process_->PEQSResponseMg(), grid.FreqToPoint(f)));
}

// Returns radians, which showReading converts to degrees; without a response the answer is 0.
float TDSPProcessEditor::CapturaPhase(int32_t Frequency) const {
    if (process_ == nullptr || process_->PEQSResponsePh().empty()) {
        return 0.0f;
    }
    const TDSPSpace& grid = *process_->DSPSpace();
    const int32_t f = std::clamp(Frequency, grid.FrequencyMinValue(), grid.FrequencyMaxValue());
    return static_cast<float>(At(process_->PEQSResponsePh(), grid.FreqToPoint(f)));
}

namespace {
bool hits(const TDSPHandle& H, double X, double Y, const IDSPChartAxes& Axes) {
    // A hidden handle cannot be taken, which keeps an invisible Q triangle from catching the
    // press.
    if (!H.Visible) {
        return false;
    }
    const double dx = Axes.FrequencyToPixel(H.Frequency) - X;
    const double dy = Axes.LevelToPixel(H.Gain) - Y;
    // Squared distances are compared, so no root is needed, and a point exactly kHitRadius away
    // still counts.
    return dx * dx + dy * dy <= TDSPProcessEditor::kHitRadius * TDSPProcessEditor::kHitRadius;
}
} // namespace

bool TDSPProcessEditor::HandleUnder(double X, double Y, const IDSPChartAxes& Axes) const {
    if (process_ == nullptr) {
        return false;
    }
    return hits(qLeft_, X, Y, Axes) || hits(qRight_, X, Y, Axes) ||
           std::any_of(handles_.begin(), handles_.end(),
                       [&](const TDSPHandle& H) { return hits(H, X, Y, Axes); });
}

void TDSPProcessEditor::MouseDown(double X, double Y, bool PlainLeft, const IDSPChartAxes& Axes) {
    if (!PlainLeft || process_ == nullptr) {
        return;
    }
    downX_ = X;
    // The press is kept as whole pixels because dragStep compares whole pixels to tell whether the
    // pointer has left its column or row.
    pressPixelX_ = RoundHalfEven<int64_t>(X);
    pressPixelY_ = RoundHalfEven<int64_t>(Y);
    // Set even when no handle is hit; dragStep then finds no handle flag and changes nothing.
    drag_ = true;
    dragLeft_ = hits(qLeft_, X, Y, Axes);
    dragRight_ = hits(qRight_, X, Y, Axes);
    // The highest-numbered handle under the pointer ends up current.
    for (size_t i = 0; i < handles_.size(); ++i) {
        if (!hits(handles_[i], X, Y, Axes)) {
            continue;
        }
        dragCenter_ = true;
        process_->SetCurrentPeqNumber(static_cast<int32_t>(i));
        const TSOS& s = *process_->CurrentPEQ();
        handles_[i].Label =
            std::to_string(s.Frequency()) + " Hz  |  " + PlainNumberText(s.Gain(), Format) + " dB";
        ShowFreqResponse(true);
    }
    // Read after the loop, so it names the section the press has just made current. These values
    // let dragStep hold a coordinate still and let MouseUp tell whether anything changed.
    pressSection_ = process_->CurrentPeqNumber();
    if (const TSOS* s = process_->CurrentPEQ()) {
        pressFrequency_ = s->Frequency();
        pressGain_ = s->Gain();
        pressQ_ = s->Q();
    }
}

void TDSPProcessEditor::MouseMove(double X, double Y, bool PlainLeft, const IDSPChartAxes& Axes) {
    if (process_ == nullptr) {
        return;
    }
    // Moving over the chart brings back the sections that MouseLeave hid.
    ShowSinglePeqs(true, -1);
    takeReading(X, Y, Axes);
    // The read-out names the response after this step of a drag has moved its section.
    if (PlainLeft && drag_ && process_->CurrentPEQ() != nullptr) {
        dragStep(X, Y, Axes);
    }
    showReading();
    changed();
}

void TDSPProcessEditor::takeReading(double X, double Y, const IDSPChartAxes& Axes) {
    reading_.Taken = true;
    // Rounded to a tenth of a degree: 12.34 becomes 123.4, then 123, then 12.3.
    reading_.AxisPhase = RoundHalfEven<int64_t>(Axes.PixelToPhase(RoundHalfEven<int64_t>(Y)) * 10.0) / 10.0;
    const double f =
        static_cast<double>(RoundHalfEven<int64_t>(Axes.PixelToFrequency(RoundHalfEven<int64_t>(X))));
    // A pointer beside the chart reads the frequency at the nearest visible edge.
    reading_.Frequency = std::clamp(f, Axes.BottomMin(), Axes.BottomMax());
    // Kept with the reading because showReading also runs from ShowFreqResponse, where no axes are
    // at hand.
    reading_.LeftMin = Axes.LeftMin();
}

void TDSPProcessEditor::showReading() {
    if (!reading_.Taken || process_ == nullptr) {
        return;
    }
    const double f = reading_.Frequency;
    const double m = CapturadB(Trunc<int32_t>(f));
    double p = reading_.AxisPhase;
    // When the response lies above the bottom of the level axis its own phase is shown; otherwise
    // the phase is the one at the pointer's height.
    if (m > reading_.LeftMin) {
        p = CapturaPhase(Trunc<int32_t>(f)) * kRadToDeg;
    }
    coordLabel_ = "Sum Response: " + wholeHz(f) + " Hz  |  " + FormatFloatPattern("0.0", m, Format) +
                  " dB  |  " + FormatFloatPattern("0.0", p, Format) + "\u00BA";
}

void TDSPProcessEditor::dragStep(double X, double Y, const IDSPChartAxes& Axes) {
    // The pointer on the press's column keeps the section's frequency, on its row its gain: a handle
    // dragged straight up or across changes the one value, whatever pixel the handle was drawn at.
    const int64_t x = RoundHalfEven<int64_t>(X);
    const int64_t y = RoundHalfEven<int64_t>(Y);
    const double f = x == pressPixelX_
                         ? static_cast<double>(pressFrequency_)
                         : static_cast<double>(RoundHalfEven<int64_t>(Axes.PixelToFrequency(x)));
    // Gains from the pointer are rounded to hundredths of a dB: 3.456 becomes 3.46.
    const double g =
        y == pressPixelY_ ? pressGain_ : RoundHalfEven<int64_t>(Axes.PixelToLevel(y) * 100.0) / 100.0;
    const int32_t current = process_->CurrentPeqNumber();
    TSOS* s = process_->CurrentPEQ();
    // Tested before the handle is looked up, since without a current section there is no valid
    // index.
    if (s == nullptr) {
        return;
    }
    TDSPHandle& h = handles_[static_cast<size_t>(current)];
    h.LabelDistance = g >= 0.0 ? 12.0 : -30.0;
    // Where handles overlap the centre wins over the right triangle, and the right over the left.
    if (dragCenter_) {
        h.Label = wholeHz(f) + " Hz  |  " + PlainNumberText(g, Format) + " dB";
        s->SetGain(g);
        s->SetFrequency(static_cast<int32_t>(f));
    } else if (dragRight_) {
        // Pulling the right triangle outwards widens the span and so lowers Q: 20 pixels to the
        // right take off 1.0. The left triangle mirrors this with a plus sign.
        s->SetQ(s->Q() - (X - downX_) * kQPerPixel);
        // Moves the reference along, so the next step adds only the movement since this one.
        downX_ = X;
        h.Label = " Q: " + FormatFloatPattern("0.0", s->Q(), Format);
    } else if (dragLeft_) {
        s->SetQ(s->Q() + (X - downX_) * kQPerPixel);
        downX_ = X;
        h.Label = " Q: " + FormatFloatPattern("0.0", s->Q(), Format);
    } else {
        return;
    }
    RecalcPeq(current);
    View->SectionDragged(current);
}

void TDSPProcessEditor::MouseUp(double X, double Y, const IDSPChartAxes& Axes) {
    const bool handle = dragCenter_ || dragLeft_ || dragRight_;
    if (drag_ && process_ != nullptr && process_->CurrentPEQ() != nullptr) {
        // The read-out is at the release's point, shown with the response the release leaves.
        takeReading(X, Y, Axes);
        if (handle) {
            // The last step is taken at the release point while drag_ is still set, so RecalcPeq
            // leaves the full process calculation to the code below.
            dragStep(X, Y, Axes);
        }
        drag_ = false;
        // Only a release that changed the section changes what the maps read.
        const TSOS& s = *process_->CurrentPEQ();
        // A click that moves nothing compares equal in section, frequency, gain and Q, and so
        // costs no process calculation and no new maps.
        const bool moved =
            handle && (process_->CurrentPeqNumber() != pressSection_ || s.Frequency() != pressFrequency_ ||
                       s.Gain() != pressGain_ || s.Q() != pressQ_);
        if (moved) {
            // The calculation that the drag steps held back.
            process_->CalculateProcess();
        }
        SetFiltersID();
        ShowFreqResponse(true);
        if (moved) {
            requestMaps();
        }
    }
    // Also reached without a process or a current section, so a press never outlives its release.
    drag_ = dragCenter_ = dragLeft_ = dragRight_ = false;
}

void TDSPProcessEditor::MouseLeave() {
    // The drag flags are left alone, so a drag that strays off the chart continues when the
    // pointer returns with the button held.
    ShowSinglePeqs(false, -1);
    changed();
}

} // namespace vendrel
