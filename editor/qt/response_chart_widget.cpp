#include "editor/qt/response_chart_widget.h"

#include "acoustics/overlay.h"

#include "acoustics/project.h"
#include "editor/prediction/measure_responses.h"
#include "editor/prediction/response_chart.h"
#include "platform/core/numeric.h"
#include "platform/qt/chart_view.h"
#include "platform/qt/input_rules.h"
#include "platform/qt/whole_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vendrel {

namespace {

QColor toQColor(TAlphaColor c) {
    return QColor::fromRgba(c);
}

// A read-out under the pointer starts this far below it, clear of the pointer's arrow.
constexpr int kReadOutBelowPointer = 20;

const char* const kShortCuts =
    "Zoom In: Right Mouse (Top to Right)     Zoom Out: Right Mouse (Bottom to Left)    Pan:  Left Mouse";

int weightingIndex(const TAcousticProject& p) {
    return static_cast<int>(p.MicWeightening());
}

// The mouse hint in lines of at most Room pixels: its parts (zoom in, zoom out, pan) stand side by side
// as far as they fit, with the blanks between them, the rest on the next lines. A part wider than Room
// alone goes on over lines of its own, broken between its words, and the next part may follow its last
// words; only a word wider than Room is cut short.
QString hintLines(const QFontMetrics& Metrics, int Room) {
    const QString all = QString::fromLatin1(kShortCuts);
    // A line fits as the label draws it: measured as the eliding below measures it, to the fraction of a
    // pixel (a whole-pixel width rounded down would let a line in that the eliding then cuts short).
    const auto fits = [&Metrics, Room](const QString& Line) {
        return Metrics.elidedText(Line, Qt::ElideRight, Room) == Line;
    };
    // The parts stand four blanks or more apart.
    static const QRegularExpression gap(QStringLiteral(" {4,}"));
    QStringList lines;
    QString line;
    QString blanks;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = gap.globalMatch(all);
    while (at < all.size()) {
        const QRegularExpressionMatch m = it.hasNext() ? it.next() : QRegularExpressionMatch();
        const qsizetype end = m.hasMatch() ? m.capturedStart() : all.size();
        const QString part = all.mid(at, end - at);
        if (line.isEmpty()) {
            line = part;
        } else if (fits(line + blanks + part)) {
            line += blanks + part;
        } else {
            lines << line;
            line = part;
        }
        if (!fits(line)) {
            // The part alone is too wide: its words fill the lines, the last ones stay open.
            QString piece;
            for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString longer = piece.isEmpty() ? word : piece + QLatin1Char(' ') + word;
                if (!piece.isEmpty() && !fits(longer)) {
                    lines << piece;
                    piece = word;
                } else {
                    piece = longer;
                }
            }
            line = piece;
        }
        blanks = m.hasMatch() ? m.captured() : QString();
        at = m.hasMatch() ? m.capturedEnd() : all.size();
    }
    lines << line;
    for (QString& l : lines) {
        l = Metrics.elidedText(l, Qt::ElideRight, Room);
    }
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TResponseChartWidget::TResponseChartWidget(TResponseChart& Chart, TMeasureResponses& Responses,
                                           TAcousticProject& Project, QWidget* Parent)
    : QWidget(Parent), chart_(Chart), responses_(Responses), project_(Project) {
    setObjectName(QStringLiteral("ResponseChart"));
    view_ = new TChartView(this);
    QCustomPlot* plot = view_->Plot();
    view_->SetPlotBackground(QColor(0xFF212121), QColor(0xFF5F5F5F));
    // The axes' numbers and titles in the light grey of every chart, which reads on the grey around
    // the plot.
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis, plot->yAxis2}) {
        axis->setTickLabelColor(QColor(0xDD, 0xDD, 0xDD));
        axis->setLabelColor(QColor(0xDD, 0xDD, 0xDD));
    }
    plot->axisRect()->setMinimumMargins(QMargins(6, 25, 8, 14));
    view_->SetFrequencyAxis(20, 20000);
    view_->SetBottomTitle(QStringLiteral("Frequency"));
    view_->SetAxisTitle(TChartAxis::Left, QStringLiteral("dB"));
    view_->SetAxisTitle(TChartAxis::Right, QStringLiteral("Phase"));
    view_->SetAxisRange(TChartAxis::Right, TResponseChart::kPhaseMin, TResponseChart::kPhaseMax);
    view_->SetAxisTickStep(TChartAxis::Right, 10);
    QFont small = plot->yAxis2->tickLabelFont();
    small.setPointSize(10);
    plot->yAxis2->setTickLabelFont(small);
    plot->yAxis->setNumberFormat(QStringLiteral("f"));
    plot->yAxis->setNumberPrecision(0);
    view_->SetRightButtonZoom(true);
    view_->SetLeftButtonPan(Qt::Vertical);
    view_->SetWheelZoom(true);

    smoothLabel_ = new QLabel(QStringLiteral("Mag Smooth:"), this);
    smooth_ = new QComboBox(this);
    smooth_->setObjectName(QStringLiteral("SmoothMagComboBox"));
    smooth_->addItems({"None", "1/24th Oct", "1/12th Oct", "1/6th Oct", "1/3rd Oct", "1 Octave", "2 Octave"});
    weight_ = new QComboBox(this);
    weight_->setObjectName(QStringLiteral("WeightComboBox"));
    weight_->addItems({"UnWeighted (Z)", "A-Weighted", "C-Weighted"});
    for (QSpinBox** box : {&maxLeft_, &minLeft_}) {
        *box = new TWholeSpinBox(this);
        (*box)->setRange(-1000, 1000);
        // 48 wide, or as wide as -1000 needs.
        (*box)->setFixedWidth(std::max(48, (*box)->sizeHint().width()));
    }
    maxLeft_->setObjectName(QStringLiteral("MaxLeftSpinBox"));
    minLeft_->setObjectName(QStringLiteral("MinLeftSpinBox"));
    showPhase_ = new QCheckBox(QStringLiteral("Show Phase"), this);
    showPhase_->setObjectName(QStringLiteral("ShowPhaseCheckBox"));
    showPhase_->setToolTip(QStringLiteral("Show Phase Curve"));
    expand_ = new QToolButton(this);
    expand_->setObjectName(QStringLiteral("ExpandPath"));
    // Detaching the page into a window of its own only shows it elsewhere.
    SetInputRule(expand_, TInputRule::OnlyShows);
    expand_->setText(QStringLiteral("\u2197"));
    expand_->setCursor(Qt::PointingHandCursor);
    coord_ = new QLabel(this);
    coord_->setObjectName(QStringLiteral("CoordLabel"));
    QFont coordFont = coord_->font();
    coordFont.setPointSize(10);
    coord_->setFont(coordFont);
    coord_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 180);"));
    coord_->setAttribute(Qt::WA_TransparentForMouseEvents);
    shortcuts_ = new QLabel(QString::fromLatin1(kShortCuts), this);
    // Light enough to read on the panel colour around the plot.
    shortcuts_->setStyleSheet(QStringLiteral("color: #E6E6E6;"));
    shortcuts_->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(smooth_, &QComboBox::activated, this, [this](int index) { responses_.SmoothingChosen(index); });
    connect(weight_, &QComboBox::activated, this, [this](int index) { responses_.WeightingChosen(index); });
    connect(showPhase_, &QCheckBox::clicked, this, [this](bool on) { responses_.SetShowPhase(on); });
    connect(maxLeft_, &QSpinBox::valueChanged, this, [this](int v) {
        chart_.MaxLeftOffset = 10 * v;
        applyLeftAxis();
    });
    connect(minLeft_, &QSpinBox::valueChanged, this, [this](int v) {
        chart_.MinLeftOffset = -10 * v;
        applyLeftAxis();
    });
    connect(expand_, &QToolButton::clicked, this, &TResponseChartWidget::ExpandClicked);
    connect(view_, &TChartView::RangesChangedByUser, this, [this] {
        view_->SetAxisRange(TChartAxis::Right, TResponseChart::kPhaseMin, TResponseChart::kPhaseMax);
    });
    connect(view_, &TChartView::MouseMoved, this, &TResponseChartWidget::readout);
    connect(view_, &TChartView::MouseLeft, this, [this] { coord_->clear(); });

    connection_ = TViewConnection<IResponseChartView>(chart_.View, *this);
    Refresh();
    SyncAll();
}

TResponseChartWidget::~TResponseChartWidget() = default;

void TResponseChartWidget::Refresh() {
    const QSignalBlocker a(smooth_), b(weight_), c(showPhase_);
    smooth_->setCurrentIndex(ItemOfSmoothing(project_.MicSmoothing()));
    weight_->setCurrentIndex(weightingIndex(project_));
    showPhase_->setChecked(responses_.ShowPhase);
}

void TResponseChartWidget::SyncAll() {
    // Series the chart no longer holds go; every held one is written.
    for (auto it = ids_.begin(); it != ids_.end();) {
        if (!chart_.Holds(it->first)) {
            view_->RemoveSeries(it->second);
            it = ids_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& s : chart_.Series()) {
        seriesChanged(s.get());
    }
    applyLeftAxis();
}

QImage TResponseChartWidget::PointsPicture(int Width, int Height) {
    SyncAll();
    std::vector<int32_t> hidden;
    for (const auto& overlay : project_.Overlays()) {
        for (const TObject* series : {overlay->MagFLSerie(), overlay->PhaseFLSerie()}) {
            const auto found = ids_.find(dynamic_cast<const TChartSeries*>(series));
            if (found != ids_.end() && view_->IsVisible(found->second)) {
                hidden.push_back(found->second);
            }
        }
    }
    struct Restore {
        TChartView* View;
        const std::vector<int32_t>& Ids;
        ~Restore() {
            for (const int32_t id : Ids) {
                View->SetVisible(id, true);
            }
        }
    } restore{view_, hidden};
    for (const int32_t id : hidden) {
        view_->SetVisible(id, false);
    }
    return view_->ToImage(Width, Height);
}

void TResponseChartWidget::seriesChanged(const TChartSeries* Series) {
    if (Series == nullptr) {
        for (const auto& s : chart_.Series()) {
            if (ids_.count(s.get()) == 0) {
                seriesChanged(s.get());
            }
        }
        applyLeftAxis();
        return;
    }
    auto found = ids_.find(Series);
    if (found == ids_.end()) {
        const TChartAxis axis = Series->Axis == TChartSide::Left ? TChartAxis::Left : TChartAxis::Right;
        found = ids_.emplace(Series, view_->AddLine(axis, toQColor(Series->Color), Series->PenWidth)).first;
    }
    const int32_t id = found->second;
    view_->SetData(id, Series->Points.X, Series->Points.Y);
    view_->SetColor(id, toQColor(Series->Color));
    view_->SetVisible(id, Series->Active);
}

void TResponseChartWidget::seriesRemoving(const TChartSeries* Series) {
    const auto found = ids_.find(Series);
    if (found != ids_.end()) {
        view_->RemoveSeries(found->second);
        ids_.erase(found);
    }
}

void TResponseChartWidget::applyLeftAxis() {
    // The offsets are pixels beyond the axis's top and bottom: the scale that leaves them free.
    double lo = chart_.LeftAxis.Min, hi = chart_.LeftAxis.Max;
    const double height = view_->PlotArea().height();
    const double free = height - chart_.MaxLeftOffset - chart_.MinLeftOffset;
    if (height > 0 && free > 10 && hi > lo) {
        const double perPixel = (hi - lo) / free;
        hi += chart_.MaxLeftOffset * perPixel;
        lo -= chart_.MinLeftOffset * perPixel;
    }
    view_->SetAxisRange(TChartAxis::Left, lo, hi);
}

void TResponseChartWidget::readout(QPointF Pos) {
    const TChartRange bottom = view_->BottomRange();
    const TChartRange left = view_->AxisRange(TChartAxis::Left);
    const double level = view_->PixelToValue(TChartAxis::Left, std::round(Pos.y()));
    const double frequency = view_->PixelToBottom(Pos.x());
    TFormatSettings format;
    format.DecimalSeparator = locale().decimalPoint().at(0).toLatin1();
    const std::string text = ResponseReadout(frequency, level, {.Min = bottom.Min, .Max = bottom.Max},
                                             {.Min = left.Min, .Max = left.Max}, format);
    coord_->setText(QString::fromStdString(text));
    coord_->adjustSize();
    // Centred over the pointer; near the plot's edges moved along them, and under the pointer where the
    // plot has no room above it, so that it stands whole on the plot, clear of the axes' numbers and
    // titles.
    const QRect plot = view_->PlotArea();
    const int w = coord_->width();
    const int h = coord_->height();
    int x = static_cast<int>(Pos.x() - w / 2.0);
    x = std::max(plot.left(), std::min(x, plot.right() + 1 - w));
    int y = static_cast<int>(Pos.y()) - 15;
    if (y < plot.top()) {
        y = static_cast<int>(Pos.y()) + kReadOutBelowPointer;
    }
    y = std::max(plot.top(), std::min(y, plot.bottom() + 1 - h));
    coord_->move(x, y);
}

void TResponseChartWidget::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    layoutControls();
    applyLeftAxis();
}

int TResponseChartWidget::controlsLeft() const {
    // Where the choices and the mouse hint start: clear of the left axis's spin boxes.
    return std::max(maxLeft_->width(), minLeft_->width()) + 12;
}

QSize TResponseChartWidget::minimumSizeHint() const {
    // The narrowest chart holds the smoothing on its top line and "Show Phase" and the weighting on a
    // second line under it.
    const int top = controlsLeft() + smoothLabel_->sizeHint().width() + 4 + smooth_->sizeHint().width() + 4 +
                    expand_->sizeHint().width();
    const int second = controlsLeft() + showPhase_->sizeHint().width() + 8 + weight_->sizeHint().width();
    return {std::max(top, second), maxLeft_->sizeHint().height() + minLeft_->sizeHint().height() +
                                       smooth_->sizeHint().height() + 40};
}

void TResponseChartWidget::layoutControls() {
    view_->setGeometry(rect());
    const int w = width(), h = height();
    // The controls at their own sizes, also before they were first shown (a page shown for the first
    // time lays the chart out before its children take their sizes).
    for (QWidget* control :
         std::initializer_list<QWidget*>{smoothLabel_, smooth_, weight_, maxLeft_, minLeft_, expand_}) {
        control->adjustSize();
    }
    int x = controlsLeft();
    smoothLabel_->move(x, 2);
    x += smoothLabel_->width() + 4;
    smooth_->move(x, 0);
    x += smooth_->width() + 8;
    // The weighting beside the smoothing where the line leaves it room before the expand button, and
    // "Show Phase" at the foot beside the mouse hint; in a narrower chart both stand on a second line
    // under the smoothing, with the plot below them, and the hint takes the foot's whole width.
    showPhase_->adjustSize();
    const bool besides = x + weight_->width() + 4 + expand_->width() <= w;
    if (besides) {
        weight_->move(x, 0);
        showPhase_->move(std::max(0, w - showPhase_->width() - 4), std::max(0, h - showPhase_->height()));
    } else {
        const int line = smooth_->height() + 2;
        showPhase_->move(controlsLeft(), line + (weight_->height() - showPhase_->height()) / 2);
        weight_->move(showPhase_->x() + showPhase_->width() + 8, line);
    }
    const int plotTop = besides ? 25 : weight_->y() + weight_->height() + 4;
    maxLeft_->move(0, 0);
    minLeft_->move(0, std::max(0, h - maxLeft_->height()));
    expand_->move(std::max(0, w - expand_->width()), 0);
    // The mouse hint takes the room left of "Show Phase" (or the foot's width), on as many lines as it
    // needs there.
    const int room = (besides ? showPhase_->x() - 8 : w - 4) - controlsLeft();
    const QString hint = hintLines(shortcuts_->fontMetrics(), std::max(room, 0));
    shortcuts_->setText(hint);
    shortcuts_->setVisible(!hint.isEmpty());
    shortcuts_->adjustSize();
    shortcuts_->move(controlsLeft(), std::max(0, h - shortcuts_->height()));
    // The frequency labels and title stand above the help line.
    const QCPAxis& bottom = *view_->Plot()->xAxis;
    const int title = bottom.tickLabelPadding() + QFontMetrics(bottom.tickLabelFont()).height() +
                      bottom.labelPadding() + QFontMetrics(bottom.labelFont()).height();
    view_->Plot()->axisRect()->setMinimumMargins(
        QMargins(6, plotTop, 8,
                 std::max(14, title + 6 + (shortcuts_->isHidden() ? 0 : shortcuts_->sizeHint().height()))));
    // The plot takes its new margins at once, as its next drawing would: the left axis's range is worked
    // out from the plot's height, which the margins change.
    QCPLayout* layout = view_->Plot()->plotLayout();
    for (const auto phase :
         {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout}) {
        layout->update(phase);
    }
}

} // namespace vendrel
