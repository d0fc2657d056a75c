#pragma once
// The process editor's state without widgets: the process it holds, the chart of its response (the
// summed EQ area, the phase line, one faint area per EQ section, a numbered handle per section and the
// two Q triangles of the current section), the pointer read-out and the handle drags. The window
// (editor/qt/) mirrors the series and handles after each refresh and forwards the chart's mouse events
// with the chart's pixel conversion; tests drive it with a conversion of their own.
//
// A drag follows the pointer on the section, its band row and the chart only: the process's combined
// response, which the map workers read, is written once at the release (under the workers' pause of
// CalculateProcess), and the chart draws from the editor's own copy meanwhile.
//
// The editor never owns its process: whatever frees a process detaches the editor first (Detach).

#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "platform/core/bitmap.h"
#include "platform/core/edit_helpers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendrel {

class TGenericDSPProcess;
class TSOS;
enum class TPeqType : uint8_t;

// The chart's conversion between widget pixels and axis values.
// The process editor's window. Without one nothing is shown.
class IProcessEditorView {
public:
    virtual ~IProcessEditorView() = default;
    // The band rows and the series are built again for the process taken.
    virtual void ProcessTaken() {}
    // The band rows are freed and the window hidden: the editor holds no process.
    virtual void Detached() {}
    // The series, handles and labels to mirror.
    virtual void Changed() {}
    // The fields and band rows to fill again.
    virtual void Controls() {}
    // The window shown or hidden.
    virtual void Visible(bool /*Shown*/) {}
    // The chart captured into the process row's picture.
    virtual void Thumbnail() {}
    // The band row of a dragged section follows it in its numeric fields.
    virtual void SectionDragged(int32_t /*Index*/) {}
    // The frequencies the chart's bottom axis shows now (Hz); false without a chart.
    virtual bool BottomAxisRange(double& /*Min*/, double& /*Max*/) const { return false; }
};

class IDSPChartAxes {
public:
    virtual ~IDSPChartAxes() = default;
    virtual double PixelToFrequency(double X) const = 0;
    virtual double FrequencyToPixel(double F) const = 0;
    virtual double PixelToLevel(double Y) const = 0;
    virtual double LevelToPixel(double G) const = 0;
    virtual double PixelToPhase(double Y) const = 0;
    // The bottom axis's range shown now (Hz) and the left axis's minimum (dB).
    virtual double BottomMin() const = 0;
    virtual double BottomMax() const = 0;
    virtual double LeftMin() const = 0;
};

// A point of the chart: a section's handle or a Q triangle.
struct TDSPHandle {
    double Frequency = 0.0; // Hz
    double Gain = 0.0;      // dB
    bool Visible = true;
    TAlphaColor Color = 0xFFFFFFFF;
    int32_t Transparency = 0; // percent
    std::string Label;
    double LabelDistance = 12.0; // pixels; negative: below the point
};

// The Q triangles of a section at Frequency on a grid of BandPerOctave octaves per point: Left and Right
// in Hz, not yet limited to the axis.
struct TQHandleSpan {
    double Left = 0.0;
    double Right = 0.0;
    double Octaves = 0.0; // from Left to Right
};
TQHandleSpan QHandleSpan(double Frequency, double Q, double BandPerOctave);
// True for the section types the chart offers Q triangles for.
bool TypeHasQ(TPeqType Type);
// Section colour i of N: hue i / N, saturation 1, lightness 0.6, opaque.
TAlphaColor SectionColor(int32_t Index, int32_t Count);

// The editor's owner: the process row follows an edit.
class IProcessEditorOwner {
public:
    virtual ~IProcessEditorOwner() = default;
    // The row of the process held shows it again.
    virtual void RowChanged() = 0;
};

class TDSPProcessEditor {
public:
    // The owner is not owned and outlives the editor.
    explicit TDSPProcessEditor(IProcessEditorOwner& Owner);
    ~TDSPProcessEditor();
    TDSPProcessEditor(const TDSPProcessEditor&) = delete;
    TDSPProcessEditor& operator=(const TDSPProcessEditor&) = delete;

    // The ten section types of the band rows' choice (the rows offer the first nine).
    static const std::vector<TPeqType>& PeqFilterTypes();

    // ---- The process held ----
    TGenericDSPProcess* AsignedProcess() const { return process_; }
    // Takes Process (the band rows and series are rebuilt): its current section defaults to the
    // middle of its bank.
    void Take(TGenericDSPProcess& Process);
    // The editor forgets its process (it is going): band rows and series go, the window hides.
    void Detach();
    // The window is shown or hidden; hiding captures the process row's picture.
    bool Visible() const { return visible_; }
    void Show();
    void Close();
    // The process row's picture: the chart of the sum alone, the section curves and handles hidden for
    // it and shown again once it is taken, so that a window left open goes on showing them.
    void TakePicture();
    // The pointer left the window: every section's curve and handle shows again as it stands. Leaving
    // the chart or a band row's control hides them only while the pointer is still on the window, so
    // that the window left (for another window, for its title bar) never keeps the sum alone.
    void PointerLeftWindow();

    // ---- Refreshes ----
    // Every section's coefficients and responses, the bank and the process.
    void RecalAllPEQS();
    // The window came back to the front: every section's curve and handle shown again from the
    // sections as they stand. The process's response, which every edit has computed already, is not
    // computed again, so the workers that read it (a render under way) go on undisturbed.
    void Redraw();
    // Section i's coefficients and response, the bank, the preview of the process and the chart.
    void RecalcPeq(int32_t Index);
    // The chart's series and handles from the responses (ShowAll: every section curve and handle).
    void ShowFreqResponse(bool ShowAll);
    void ShowSinglePeqs(bool ShowAll, int32_t Except);
    void SetSelPointsColors();
    void SetFiltersID();
    // Section i becomes current (a band row's control was entered).
    void MakeCurrent(int32_t Index);
    // The caption "DSP Configuration   -   Process n: name".
    std::string Caption() const;

    // ---- The process's fields (the window's and the process row's commits) ----
    // Each writes through the process's setters, computes the process, refreshes the chart and asks
    // for the maps of its users.
    void SetGain(double dB);
    void SetDelayMs(double Ms);
    void SetActive(bool Active);
    void SetPolarityInverted(bool Inverted);
    // A section's fields from its band row.
    void SetSectionFrequency(int32_t Index, int32_t Hz);
    void SetSectionQ(int32_t Index, double Q);
    void SetSectionGain(int32_t Index, double dB);
    void SetSectionActive(int32_t Index, bool Active);
    // Item of PeqFilterTypes; false when nothing changed.
    bool SetSectionType(int32_t Index, int32_t Item);

    // ---- The chart ----
    // X of every series: the grid's frequencies.
    const std::vector<double>& FreqX() const { return freqX_; }
    const std::vector<double>& SumY() const { return sumY_; }
    const std::vector<double>& PhaseY() const { return phaseY_; }
    const std::vector<std::vector<double>>& PeqY() const { return peqY_; }
    const std::vector<bool>& PeqCurveVisible() const { return peqVisible_; }
    const std::vector<int32_t>& PeqCurveTransparency() const { return peqTransparency_; }
    const std::vector<TAlphaColor>& PEQColor() const { return colors_; }
    const std::vector<TDSPHandle>& Handles() const { return handles_; }
    const TDSPHandle& QLeft() const { return qLeft_; }
    const TDSPHandle& QRight() const { return qRight_; }
    // Section magnitude (dB) and phase (radians) per grid point, as the band rows computed them.
    const std::vector<std::vector<double>>& PeqResponseMg() const { return peqMg_; }
    bool ShowPhase() const { return showPhase_; }
    void SetShowPhase(bool Show);
    // The axes are hidden while a picture is taken and shown again by the next refresh.
    bool AxesVisible() const { return axesVisible_; }
    void SetAxesVisible(bool Visible) { axesVisible_ = Visible; }
    // The white print style of the report (false: the window's grey style).
    bool PrintStyle = false;

    // The EQ bank's level (dB) and phase (radians) at a frequency, clamped to the grid.
    float CapturadB(int32_t Frequency) const;
    float CapturaPhase(int32_t Frequency) const;
    // The read-out under the chart: the EQ level and phase at the frequency the pointer was last read at
    // on the chart, following every change of the response (a drag, its release, a band row's field,
    // another process taken) until the pointer is read again; empty before the first reading.
    const std::string& CoordLabel() const { return coordLabel_; }

    // ---- Mouse (widget pixels) ----
    // PlainLeft: the left button alone, no key held, not a double click.
    void MouseDown(double X, double Y, bool PlainLeft, const IDSPChartAxes& Axes);
    void MouseMove(double X, double Y, bool PlainLeft, const IDSPChartAxes& Axes);
    void MouseUp(double X, double Y, const IDSPChartAxes& Axes);
    void MouseLeave();
    bool Dragging() const { return drag_; }
    // A shown section handle or Q triangle lies under the point: a plain left press there takes it.
    bool HandleUnder(double X, double Y, const IDSPChartAxes& Axes) const;
    // The press under way started on a section handle or a Q triangle.
    bool DraggingHandle() const { return drag_ && (dragCenter_ || dragLeft_ || dragRight_); }
    // Hit radius of handles, pixels.
    static constexpr double kHitRadius = 7.0;

    TFormatSettings Format;

    // ---- The window ----
    TViewSlot<IProcessEditorView> View;
    // ---- The owner's and the tests' hooks ----
    std::function<void()> OnMapsRequested; // the prediction was asked for (tests count it)

private:
    void createSeries();
    // The series rebuilt when the grid took another spacing or the bank another size since they were
    // built.
    void followGrid();
    void previewProcess();
    void afterProcessEdit();
    void sizeBuffers();
    TSOS* section(int32_t Index) const;
    void placeHandles();
    void changed();
    // Every section curve and handle shown or hidden, and the chart told.
    void showSections(bool Shown);
    void dragStep(double X, double Y, const IDSPChartAxes& Axes);
    void requestMaps();
    // The pointer read at (X, Y) on the chart, and the read-out written from the responses as they are.
    void takeReading(double X, double Y, const IDSPChartAxes& Axes);
    void showReading();

    IProcessEditorOwner& owner_;
    TGenericDSPProcess* process_ = nullptr; // not owned
    bool visible_ = false;
    bool showPhase_ = true;
    bool axesVisible_ = true;
    std::vector<double> freqX_;
    std::vector<double> sumY_;
    std::vector<double> phaseY_;
    std::vector<std::vector<double>> peqY_;
    std::vector<std::vector<double>> peqMg_;
    std::vector<std::vector<double>> peqPh_;
    std::vector<bool> peqVisible_;
    std::vector<int32_t> peqTransparency_;
    std::vector<TAlphaColor> colors_;
    std::vector<TDSPHandle> handles_;
    TDSPHandle qLeft_;
    TDSPHandle qRight_;
    // The editor's copy of the process response (linear, radians), computed at each drag step.
    std::vector<double> previewMg_;
    std::vector<double> previewPh_;
    std::string coordLabel_;
    // Where the pointer was last read: the frequency (Hz, within the bottom axis), the phase axis's value
    // at its height (degrees, shown where the level is below the left axis) and the left axis's minimum.
    struct TReading {
        bool Taken = false;
        double Frequency = 0.0;
        double AxisPhase = 0.0;
        double LeftMin = 0.0;
    };
    TReading reading_;
    double downX_ = 0.0;
    // The press's pixel (rounded): a handle dragged along one axis keeps its value on the other.
    int64_t pressPixelX_ = 0;
    int64_t pressPixelY_ = 0;
    // The current section at the press: a release that left it as it was recomputes nothing.
    int32_t pressSection_ = -1;
    int32_t pressFrequency_ = 0;
    double pressGain_ = 0.0;
    double pressQ_ = 0.0;
    bool drag_ = false;
    bool dragCenter_ = false;
    bool dragLeft_ = false;
    bool dragRight_ = false;
};

} // namespace vendrel
