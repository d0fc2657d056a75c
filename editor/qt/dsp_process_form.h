#pragma once
// The DSP process editor window: the chart of the process's response with its draggable handles, the
// pointer read-out and "Show Phase" above; the process's fields on a line and, under it, a strip of band
// rows, one per EQ section. It is made once at start and hidden; it mirrors the editor's process editor
// (editor/dsp/dsp_process_editor.h) and forwards the chart's mouse events to it.

#include "editor/base/view_connection.h"
#include "editor/dsp/dsp_process_editor.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QScrollArea;

namespace vendrel {

class IPanelHost;
class TDSPProcesses;
class TChartView;
class TDSPProcessFields;
class TOnePeqFr;

// The process editor's view for the form's whole life.
class TDSPProcessForm : public QWidget, public IProcessEditorView {
    Q_OBJECT
public:
    // The processes and the panels' host are not owned and outlive the form.
    TDSPProcessForm(TDSPProcesses& Processes, IPanelHost& Host, QWidget* Parent);
    ~TDSPProcessForm() override;

    // The chart styles: the window's grey one and the white one of printed pages, which also puts the
    // axes at their full ranges (20 to 20000 Hz, -18 to 18 dB, -180 to 180 degrees).
    void SetResponseChartGrayStyle();
    void SetResponseChartWhiteStyle();
    bool WhiteStyleShown() const { return white_; }
    // The chart of the process held, drawn at a size (the report's picture).
    QImage ChartPicture(int Width, int Height);

    TChartView* ResponseChart = nullptr;
    QLabel* CoordLabel = nullptr;
    QCheckBox* ShowPhaseCheckBox = nullptr;
    TDSPProcessFields* Fields = nullptr;
    const std::vector<TOnePeqFr*>& BandRows() const { return rows_; }

    // ---- The process editor's view ----
    void ProcessTaken() override { rebuild(); }
    void Detached() override;
    void Changed() override { mirror(); }
    void Controls() override { fillControls(); }
    void Visible(bool Shown) override { showWindow(Shown); }
    void Thumbnail() override { createResponseThumbnail(); }
    void SectionDragged(int32_t Index) override;
    bool BottomAxisRange(double& Min, double& Max) const override;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    class TAxes;
    void rebuild();
    void freeRows();
    void mirror();
    void fillControls();
    void showWindow(bool Visible);
    // The window widens, as far as its screen allows, until the band rows stand side by side whole.
    void fitBandRows();
    void createResponseThumbnail();
    void restyleSum();
    void pressed(QMouseEvent* Event);
    void released(QMouseEvent* Event);

    TDSPProcesses& processes_;
    IPanelHost& host_;
    std::vector<TOnePeqFr*> rows_;
    QScrollArea* bandScroll_ = nullptr;
    QWidget* strip_ = nullptr;
    QHBoxLayout* stripLayout_ = nullptr;
    // Series of the chart (handles of TChartView).
    int32_t phase_ = 0;
    int32_t sum_ = 0;
    int32_t qLeft_ = 0;
    int32_t qRight_ = 0;
    std::vector<int32_t> curves_;
    std::vector<int32_t> handles_;
    bool white_ = false;
    // A plain left press on the chart is held (a move drags).
    bool leftDown_ = false;
    TViewConnection<IProcessEditorView> connection_;
};

} // namespace vendrel
