/*
 * Shows the process held by the shared TDSPProcessEditor as a response chart over a strip of band
 * rows, and hands mouse and window events back to that editor. The editor keeps the state; the
 * form is connected as its view and keeps only widgets, series ids and the chosen style. rebuild
 * makes the rows and series afresh for the current process, and mirror then copies curves, handles
 * and visibility into them, so mirror has something to fill only after rebuild. Rows and sections
 * point at each other, so a row has to be detached from its section before it goes.
 */
#include "editor/qt/dsp_process_form.h"

#include "acoustics/dsp_process.h"
#include "dsp/biquad.h"
#include "dsp/peqs.h"
#include "editor/base/panel_host.h"
#include "editor/dsp/dsp_processes.h"
#include "panels/dsp_process_panel.h"
#include "platform/core/numeric.h"
#include "platform/qt/chart_view.h"
#include "platform/qt/dialog_windows.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vendrel {

namespace {

const QColor kPhaseColor(0xB8, 0x86, 0x0B);
// The phase axis's numbers and title, in the phase curve's hue: lighter on the grey chart's panel,
// darker on the white one, so that they read on either.
const QColor kPhaseTextOnGrey(0xDA, 0xA5, 0x20);
const QColor kPhaseTextOnWhite(0x8B, 0x65, 0x08);

// Percent runs from 0, opaque, to 100, invisible, and is clamped beyond that; 60 gives an alpha of
// 0.4 and 92 one of 0.08. Whatever alpha Argb carries is replaced.
QColor withTransparency(uint32_t Argb, int32_t Percent) {
    QColor c = QColor::fromRgba(Argb);
    c.setAlphaF(std::clamp(1.0 - Percent / 100.0, 0.0, 1.0));
    return c;
}

QColor withTransparency(QColor C, int32_t Percent) {
    C.setAlphaF(std::clamp(1.0 - Percent / 100.0, 0.0, 1.0));
    return C;
}

} // namespace

// The chart's pixel conversion as the process editor asks for it.
class TDSPProcessForm::TAxes : public IDSPChartAxes {
public:
    // Keeps only a reference to the chart and asks it at each call, so conversions follow the
    // current zoom and pan. The form makes one for the length of a single mouse event.
    explicit TAxes(const TChartView& Chart) : c_(Chart) {}
    double PixelToFrequency(double X) const override { return c_.PixelToBottom(X); }
    double FrequencyToPixel(double F) const override { return c_.BottomToPixel(F); }
    double PixelToLevel(double Y) const override { return c_.PixelToValue(TChartAxis::Left, Y); }
    double LevelToPixel(double G) const override { return c_.ValueToPixel(TChartAxis::Left, G); }
    double PixelToPhase(double Y) const override { return c_.PixelToValue(TChartAxis::Right, Y); }
    double BottomMin() const override { return c_.BottomRange().Min; }
    double BottomMax() const override { return c_.BottomRange().Max; }
    double LeftMin() const override { return c_.AxisRange(TChartAxis::Left).Min; }

private:
    const TChartView& c_;
};

// Qt::Window makes this a window of its own although it has a parent, which still owns it. The
// view connection is made near the end, once the chart, fields and strip that the editor's calls
// reach exist.
TDSPProcessForm::TDSPProcessForm(TDSPProcesses& Processes, IPanelHost& Host, QWidget* Parent)
    : QWidget(Parent, Qt::Window), processes_(Processes), host_(Host) {
    setObjectName(QStringLiteral("DSPProcessForm"));
    setWindowTitle(QStringLiteral("DSP Configuration"));
    resize(1120, 668);
    setMinimumSize(1000, 600);
    setStyleSheet(QStringLiteral("QWidget#DSPProcessForm { background-color: #333333; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Layout2"));
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    ResponseChart = new TChartView(top);
    ResponseChart->setObjectName(QStringLiteral("ResponseChart"));
    ResponseChart->SetFrequencyAxis(20.0, 20000.0);
    // The two value axes are scaled so that their ticks coincide: 36 in steps of 6 on the left and
    // 360 in steps of 45 on the right would give 6 and 8 intervals, so each axis gets its own step
    // rather than a shared grid.
    ResponseChart->SetAxisRange(TChartAxis::Left, -18.0, 18.0);
    ResponseChart->SetAxisRange(TChartAxis::Right, -180.0, 180.0);
    ResponseChart->SetAxisTickStep(TChartAxis::Left, 6.0);
    ResponseChart->SetAxisTickStep(TChartAxis::Right, 45.0);
    ResponseChart->SetAxisVisible(TChartAxis::Right, true);
    ResponseChart->SetRightButtonZoom(true);
    ResponseChart->SetLeftButtonPan(Qt::Vertical);
    topColumn->addWidget(ResponseChart, 1);
    auto* under = new QHBoxLayout;
    CoordLabel = new QLabel(top);
    CoordLabel->setObjectName(QStringLiteral("CoordLabel"));
    CoordLabel->setStyleSheet(QStringLiteral("color: #DDDDDD;"));
    under->addWidget(CoordLabel, 1);
    ShowPhaseCheckBox = new QCheckBox(QStringLiteral("Show Phase"), top);
    ShowPhaseCheckBox->setObjectName(QStringLiteral("ShowPhaseCheckBox"));
    // Ticked before toggled is connected, so this first state is not sent to the editor; mirror
    // takes the phase curve's visibility from the editor, not from this box.
    ShowPhaseCheckBox->setChecked(true);
    ShowPhaseCheckBox->setStyleSheet(QStringLiteral("color: #DAA520;"));
    under->addWidget(ShowPhaseCheckBox);
    topColumn->addLayout(under);
    column->addWidget(top, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Layout5"));
    // The process's own fields on a line over its bands, which keep the height of a band's row.
    auto* bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(0);
    Fields = new TDSPProcessFields(host_, processes_, bottom);
    bottomRow->addWidget(Fields);
    bottom->setFixedHeight(290 + Fields->sizeHint().height());
    auto* tabs = new QTabWidget(bottom);
    tabs->setObjectName(QStringLiteral("ProcessTabControl"));
    auto* scroll = new QScrollArea(tabs);
    scroll->setObjectName(QStringLiteral("PEQSScrollBox"));
    scroll->setWidgetResizable(true);
    bandScroll_ = scroll;
    strip_ = new QWidget(scroll);
    stripLayout_ = new QHBoxLayout(strip_);
    stripLayout_->setContentsMargins(0, 0, 0, 0);
    stripLayout_->setSpacing(0);
    // The stretch stays behind the band rows, which rebuild inserts by index in front of it, and
    // so keeps them packed to the left.
    stripLayout_->addStretch(1);
    scroll->setWidget(strip_);
    tabs->addTab(scroll, QStringLiteral("PEQS"));
    bottomRow->addWidget(tabs, 1);
    column->addWidget(bottom);

    SetResponseChartGrayStyle();

    TDSPProcessEditor& e = processes_.Editor;
    e.Format = host_.FormatSettings();
    connection_ = TViewConnection<IProcessEditorView>(e.View, *this);
    connect(ShowPhaseCheckBox, &QCheckBox::toggled, this,
            [this](bool on) { processes_.Editor.SetShowPhase(on); });
    connect(ResponseChart, &TChartView::MousePressed, this, [this](QMouseEvent* Ev) { pressed(Ev); });
    connect(ResponseChart, &TChartView::MouseReleased, this, [this](QMouseEvent* Ev) { released(Ev); });
    connect(ResponseChart, &TChartView::MouseMoved, this, [this](QPointF Pos) {
        // The move signal carries a position but no buttons, so pressed and released track the
        // button in leftDown_. The modifiers are read live: pressing Shift during a drag makes the
        // following moves count as not plain.
        const bool plainLeft = leftDown_ && QGuiApplication::keyboardModifiers() == Qt::NoModifier;
        const TAxes axes(*ResponseChart);
        processes_.Editor.MouseMove(Pos.x(), Pos.y(), plainLeft, axes);
        // The hand over what a press takes: a section's handle or a Q triangle.
        if (processes_.Editor.HandleUnder(Pos.x(), Pos.y(), axes)) {
            ResponseChart->Plot()->setCursor(Qt::PointingHandCursor);
        } else {
            ResponseChart->Plot()->unsetCursor();
        }
    });
    connect(ResponseChart, &TChartView::MouseLeft, this, [this] { processes_.Editor.MouseLeave(); });
    // Zooming and panning change frequency and level only.
    connect(ResponseChart, &TChartView::RangesChangedByUser, this,
            [this] { ResponseChart->SetAxisRange(TChartAxis::Right, -180.0, 180.0); });
}

// The rows are let go first; rebuild calls freeRows again and finds the list empty. When the
// editor has no process any more, rebuild also removes the series and leaves the chart bare.
void TDSPProcessForm::Detached() {
    freeRows();
    rebuild();
    hide();
}

// Index counts sections in the order rebuild made the rows. An index outside the current rows is
// ignored.
void TDSPProcessForm::SectionDragged(int32_t Index) {
    if (Index >= 0 && Index < static_cast<int32_t>(rows_.size())) {
        rows_[static_cast<size_t>(Index)]->UpdatePEQControlsFromGraph();
    }
}

// The chart has a range at any time, so the answer is true in every case.
bool TDSPProcessForm::BottomAxisRange(double& Min, double& Max) const {
    const TChartRange r = ResponseChart->BottomRange();
    Min = r.Min;
    Max = r.Max;
    return true;
}

TDSPProcessForm::~TDSPProcessForm() {
    // The process editor no longer reaches the form before its rows let their sections go.
    connection_.End();
    for (TOnePeqFr* row : rows_) {
        // The rows are child widgets that Qt deletes after this body, so each section has to
        // forget its row here. AsignedPEQ must be null or point to a living section.
        if (row->AsignedPEQ != nullptr) {
            row->AsignedPEQ->GraphicalInterface.Detach();
        }
    }
}

void TDSPProcessForm::pressed(QMouseEvent* Event) {
    // The event's position is relative to the plot widget; adding the plot's offset gives the
    // chart coordinates that the TAxes conversions are used with.
    const QPointF pos = Event->position() + ResponseChart->Plot()->pos();
    // button() names the button that caused the event, buttons() all those held: a left press
    // while the right button is down gives Left and Right together and does not count as plain.
    // The second press of a double click is left out too.
    const bool plainLeft = Event->button() == Qt::LeftButton && Event->buttons() == Qt::LeftButton &&
                           Event->modifiers() == Qt::NoModifier &&
                           Event->type() != QEvent::MouseButtonDblClick;
    TDSPProcessEditor& e = processes_.Editor;
    leftDown_ = plainLeft;
    // MouseDown has to come first, since it settles whether DraggingHandle is true. The pan
    // setting is renewed at every press, which is why released does not restore it.
    e.MouseDown(pos.x(), pos.y(), plainLeft, TAxes(*ResponseChart));
    // A press on a handle drags the handle, never the chart.
    ResponseChart->SetLeftButtonPan(e.DraggingHandle() ? Qt::Orientations() : Qt::Vertical);
}

void TDSPProcessForm::released(QMouseEvent* Event) {
    const QPointF pos = Event->position() + ResponseChart->Plot()->pos();
    leftDown_ = false;
    processes_.Editor.MouseUp(pos.x(), pos.y(), TAxes(*ResponseChart));
}

// deleteLater leaves the row alive until control is back in the event loop, so a row may be in the
// middle of its own event when this runs. It is detached and hidden at once, so that neither its
// section nor the strip shows it meanwhile.
void TDSPProcessForm::freeRows() {
    for (TOnePeqFr* row : rows_) {
        if (row->AsignedPEQ != nullptr) {
            row->AsignedPEQ->GraphicalInterface.Detach();
        }
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
}

// Needed when the process or its set of sections changes; for new values alone mirror is enough.
// Old rows are detached before new ones are attached to the same sections, or the late Detach
// would drop the new row.
void TDSPProcessForm::rebuild() {
    TDSPProcessEditor& e = processes_.Editor;
    TGenericDSPProcess* process = e.AsignedProcess();
    // Band rows: one per section, side by side.
    freeRows();
    if (process != nullptr) {
        const auto& sections = process->PEQS()->Peqs;
        for (size_t i = 0; i < sections.size(); ++i) {
            auto* row = new TOnePeqFr(host_, e, static_cast<int>(i), strip_);
            row->AsignedProcess = process;
            row->AsignedPEQ = sections[i].get();
            sections[i]->GraphicalInterface.Attach(row);
            // The palette may be shorter than the section list; a row beyond its end keeps its
            // default icon colour.
            if (i < e.PEQColor().size()) {
                row->SetIconColor(e.PEQColor()[i]);
            }
            // Rows waiting for deletion may still be in the layout. Inserting at i keeps the new
            // ones in front: two new rows take places 0 and 1, then come the hidden old ones and
            // the stretch.
            stripLayout_->insertWidget(static_cast<int>(i), row);
            row->UpdatePEQControls();
            rows_.push_back(row);
        }
        // In a hidden window the strip's room is not settled yet; showWindow does the fitting
        // after show().
        if (isVisible()) {
            fitBandRows();
        }
    }
    // Series: phase, sum and the Q triangles first, the section curves, then the handles on top.
    for (int32_t id : {phase_, sum_, qLeft_, qRight_}) {
        if (id != 0) {
            ResponseChart->RemoveSeries(id);
        }
    }
    for (int32_t id : curves_) {
        ResponseChart->RemoveSeries(id);
    }
    for (int32_t id : handles_) {
        ResponseChart->RemoveSeries(id);
    }
    curves_.clear();
    handles_.clear();
    // An id of 0 stands for no series: the removal loop above, mirror and restyleSum all test for
    // it, so a removed id must not stay behind.
    phase_ = sum_ = qLeft_ = qRight_ = 0;
    if (process == nullptr) {
        ResponseChart->Replot();
        return;
    }
    phase_ = ResponseChart->AddLine(TChartAxis::Right, kPhaseColor, 1.0);
    const QColor sumColor = white_ ? Qt::black : Qt::white;
    // Areas are drawn by their fill alone: their lines would stand out crisp over the faint fills.
    sum_ = ResponseChart->AddArea(TChartAxis::Left, sumColor, 1.0, withTransparency(sumColor, 60));
    ResponseChart->SetOutlineVisible(sum_, false);
    qLeft_ = ResponseChart->AddLabelledPoints(TChartAxis::Left, Qt::white, 9.0);
    ResponseChart->SetMarker(qLeft_, TChartView::TMarker::TriangleLeft, 10.0);
    qRight_ = ResponseChart->AddLabelledPoints(TChartAxis::Left, Qt::white, 9.0);
    ResponseChart->SetMarker(qRight_, TChartView::TMarker::TriangleRight, 10.0);
    // There is one curve and one handle per palette colour, not per section; mirror hides those
    // the editor marks as not visible. The handles have a loop of their own so that they are added
    // after the last curve and drawn over all of them.
    for (size_t i = 0; i < e.PEQColor().size(); ++i) {
        const QColor c = QColor::fromRgba(e.PEQColor()[i]);
        curves_.push_back(ResponseChart->AddArea(TChartAxis::Left, c, 1.0, withTransparency(c, 92)));
        ResponseChart->SetOutlineVisible(curves_.back(), false);
    }
    for (size_t i = 0; i < e.PEQColor().size(); ++i) {
        handles_.push_back(
            ResponseChart->AddLabelledPoints(TChartAxis::Left, QColor::fromRgba(e.PEQColor()[i]), 10.0));
    }
    mirror();
}

// Copies the editor's present state into existing series and adds none. The caption and coordinate
// text are set before the test below, so they stay current even without a process, without series
// or before any frequencies have been computed.
void TDSPProcessForm::mirror() {
    TDSPProcessEditor& e = processes_.Editor;
    setWindowTitle(QString::fromStdString(e.Caption()));
    CoordLabel->setText(QString::fromStdString(e.CoordLabel()));
    if (e.AsignedProcess() == nullptr || sum_ == 0 || e.FreqX().empty()) {
        return;
    }
    const auto& x = e.FreqX();
    ResponseChart->SetData(sum_, x, e.SumY());
    ResponseChart->SetData(phase_, x, e.PhaseY());
    ResponseChart->SetVisible(phase_, e.ShowPhase());
    // The loop stops at the shorter of the two lists, as the palette and the computed curves may
    // differ in length. PeqCurveVisible is read as parallel to PeqY.
    for (size_t i = 0; i < curves_.size() && i < e.PeqY().size(); ++i) {
        ResponseChart->SetData(curves_[i], x, e.PeqY()[i]);
        ResponseChart->SetVisible(curves_[i], e.PeqCurveVisible()[i]);
        // The current section's curve stands out from the faint others.
        if (i < e.PEQColor().size() && i < e.PeqCurveTransparency().size()) {
            ResponseChart->SetFill(curves_[i],
                                   withTransparency(e.PEQColor()[i], e.PeqCurveTransparency()[i]));
        }
    }
    // A handle is a series of a single point, so moving it means replacing its data. The Q
    // triangles use the same path with an empty label list.
    const auto place = [this](int32_t Id, const TDSPHandle& H, bool Labelled) {
        const double f[] = {H.Frequency};
        const double g[] = {H.Gain};
        ResponseChart->SetLabelledData(Id, f, g,
                                       Labelled ? std::vector<QString>{QString::fromStdString(H.Label)}
                                                : std::vector<QString>{});
        ResponseChart->SetColor(Id, withTransparency(H.Color, H.Transparency));
        ResponseChart->SetVisible(Id, H.Visible);
    };
    for (size_t i = 0; i < handles_.size() && i < e.Handles().size(); ++i) {
        place(handles_[i], e.Handles()[i], true);
        // A cut's label stands below its point, clear of the curve it pulls down.
        ResponseChart->SetLabelDistance(handles_[i], e.Handles()[i].LabelDistance);
    }
    place(qLeft_, e.QLeft(), false);
    place(qRight_, e.QRight(), false);
    for (TChartAxis a : {TChartAxis::Left, TChartAxis::Right}) {
        ResponseChart->SetAxisVisible(a, e.AxesVisible());
    }
    ResponseChart->Plot()->xAxis->setVisible(e.AxesVisible());
}

void TDSPProcessForm::fillControls() {
    Fields->UpdateValues();
    for (TOnePeqFr* row : rows_) {
        row->UpdatePEQControls();
    }
    setWindowTitle(QString::fromStdString(processes_.Editor.Caption()));
}

// The order matters: the controls are filled before the window appears, and fitBandRows comes
// after show() because it needs the laid out width.
void TDSPProcessForm::showWindow(bool Visible) {
    if (!Visible) {
        hide();
        return;
    }
    // Setting the stay-on-top flag hides a window: it is shown again.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    fillControls();
    show();
    fitBandRows();
    raise();
    activateWindow();
}

void TDSPProcessForm::fitBandRows() {
    // The strip's room is known once the window is laid out (shown); scroll bars left out, since none
    // is needed once the rows fit.
    const int lack = strip_->minimumSizeHint().width() - bandScroll_->maximumViewportSize().width();
    if (lack <= 0) {
        return;
    }
    const QRect screen = this->screen()->availableGeometry();
    const QMargins frame =
        TDialogWindows::FrameAround(*this, parentWidget() != nullptr ? parentWidget()->window() : nullptr);
    const int wide = std::min(width() + lack, screen.width() - frame.left() - frame.right());
    if (wide <= width()) {
        return;
    }
    // The wider window stays on its screen.
    const QRect around = QRect(geometry().topLeft(), QSize(wide, height())).marginsAdded(frame);
    // FitInto works on the outer rectangle, frame included, while setGeometry takes the inner one,
    // so the margins are added before and removed after.
    setGeometry(TDialogWindows::FitInto(around, screen, around.size()).marginsRemoved(frame));
}

void TDSPProcessForm::closeEvent(QCloseEvent* Event) {
    // Closing hides the window and captures its process's picture.
    processes_.Editor.Close();
    // The form does not ask Qt to delete it on close, so an accepted close only hides it and the
    // same window can be shown again.
    Event->accept();
}

void TDSPProcessForm::keyPressEvent(QKeyEvent* Event) {
    // Esc closes the window as its close button does; not while a button is held (a handle dragged
    // would be left under way in a hidden window).
    if (Event->key() == Qt::Key_Escape && QGuiApplication::mouseButtons() == Qt::NoButton) {
        close();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TDSPProcessForm::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // Coming back to the window shows every section's curve and handle again, which a commit made in
    // the process's row leaves hidden; a render under way goes on.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow()) {
        processes_.Editor.Redraw();
    }
}

// This is the pointer leaving the whole window; leaving just the chart arrives through MouseLeft
// and goes to MouseLeave instead.
void TDSPProcessForm::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    processes_.Editor.PointerLeftWindow();
}

// Borrows the visible chart for the picture: hides axes and phase, paints the background black,
// takes the image and then puts the style back. Both early returns come before the chart is
// touched, so without a process or a row to receive the picture nothing changes.
void TDSPProcessForm::createResponseThumbnail() {
    TGenericDSPProcess* process = processes_.Editor.AsignedProcess();
    if (process == nullptr) {
        return;
    }
    auto* row = process->GraphicalInterface().ViewAs<TDSPFr>();
    if (row == nullptr) {
        return;
    }
    const int w = ResponseChart->width() > 0 ? ResponseChart->width() : 1100;
    const int h = ResponseChart->height() > 0 ? ResponseChart->height() : 360;
    ResponseChart->SetAxisVisible(TChartAxis::Left, false);
    ResponseChart->SetAxisVisible(TChartAxis::Right, false);
    ResponseChart->Plot()->xAxis->setVisible(false);
    if (phase_ != 0) {
        ResponseChart->SetVisible(phase_, false);
    }
    ResponseChart->SetPlotBackground(Qt::black, Qt::black);
    const QImage full = ResponseChart->ToImage(w, h);
    // Trims the margins left by the hidden axes. For 1100 by 360 the edges become left 22, top 7,
    // right 879 and bottom 338, which is 858 by 332 pixels; a fifth of that gives a thumbnail of
    // about 171 by 66.
    QRect r(0, 0, w, h);
    r.setBottom(r.bottom() - static_cast<int>(0.06 * h));
    r.setTop(r.top() + static_cast<int>(0.02 * h));
    r.setLeft(r.left() + static_cast<int>(0.02 * w));
    r.setRight(r.right() - static_cast<int>(0.2 * w));
    const QImage cut = full.copy(r);
    row->SetThumbnail(cut.scaled(Trunc<int>(0.2 * r.width()), Trunc<int>(0.2 * r.height()),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The style call restores background and text colours, and mirror at the end brings back the
    // axes and the phase curve as the editor wants them. In white style the call also resets the
    // ranges to the full chart.
    if (white_) {
        SetResponseChartWhiteStyle();
    } else {
        SetResponseChartGrayStyle();
    }
    if (phase_ != 0) {
        ResponseChart->SetVisible(phase_, ShowPhaseCheckBox->isChecked());
    }
    mirror();
}

// Changes colours only. The ranges set by the white style therefore stay after switching back, and
// an earlier zoom does not return.
void TDSPProcessForm::SetResponseChartGrayStyle() {
    white_ = false;
    ResponseChart->SetPlotBackground(QColor(0x20, 0x20, 0x20), QColor(0x33, 0x33, 0x33));
    QCustomPlot* plot = ResponseChart->Plot();
    const QColor text(0xDD, 0xDD, 0xDD);
    for (QCPAxis* a : {plot->xAxis, plot->yAxis}) {
        a->setTickLabelColor(text);
        a->setLabelColor(text);
        a->setBasePen(QPen(text, 1));
    }
    plot->yAxis2->setTickLabelColor(kPhaseTextOnGrey);
    plot->yAxis2->setLabelColor(kPhaseTextOnGrey);
    restyleSum();
}

void TDSPProcessForm::SetResponseChartWhiteStyle() {
    white_ = true;
    // A printed chart shows the whole range, whatever the window's zoom.
    ResponseChart->SetBottomRange(20.0, 20000.0);
    ResponseChart->SetAxisRange(TChartAxis::Left, -18.0, 18.0);
    ResponseChart->SetAxisRange(TChartAxis::Right, -180.0, 180.0);
    ResponseChart->SetPlotBackground(Qt::white, Qt::white);
    QCustomPlot* plot = ResponseChart->Plot();
    for (QCPAxis* a : {plot->xAxis, plot->yAxis}) {
        a->setTickLabelColor(Qt::black);
        a->setLabelColor(Qt::black);
        a->setBasePen(QPen(Qt::black, 1));
    }
    plot->yAxis2->setTickLabelColor(kPhaseTextOnWhite);
    plot->yAxis2->setLabelColor(kPhaseTextOnWhite);
    restyleSum();
}

// Both styles call this after setting white_, which picks black or white for contrast with the
// background. Before the first rebuild there is no sum and only the replot happens.
void TDSPProcessForm::restyleSum() {
    if (sum_ != 0) {
        // Restyled where it stands: the section curves, the Q triangles and the handles, added after
        // it, stay drawn over the sum.
        const QColor c = white_ ? Qt::black : Qt::white;
        ResponseChart->SetColor(sum_, c);
        ResponseChart->SetFill(sum_, withTransparency(c, 60));
        mirror();
    }
    ResponseChart->Replot();
}

// The picture comes out in the style in force, so a caller wanting a white one sets that style
// first. Width and Height are independent of the chart's size on screen.
QImage TDSPProcessForm::ChartPicture(int Width, int Height) {
    mirror();
    return ResponseChart->ToImage(Width, Height);
}

} // namespace vendrel
