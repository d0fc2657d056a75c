#include "platform/qt/chart_view.h"

#include <qcustomplot.h>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QRubberBand>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vendrel {

namespace {

// A right-button drag shorter than this (pixels, on either axis) is a click: it changes nothing.
constexpr int kMinZoomDrag = 4;

// The frequency labels: light grey, which reads on the dark colours around the program's plots.
const QColor kMarkLabelColor(0xDD, 0xDD, 0xDD);

// The contrast a text needs against what it is drawn on.
constexpr double kReadableContrast = 4.5;

double luminance(QColor C) {
    const auto channel = [](double V) {
        return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
}

// Text as near to Color as reads on Background: Color itself, or Color moved towards white on a dark
// background (towards black on a light one) by the least tenth that reaches the contrast needed.
QColor readable(QColor Color, QColor Background) {
    const QColor end = luminance(Background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    QColor out = Color;
    for (int step = 1; step <= 10 && ContrastRatio(out, Background) < kReadableContrast; ++step) {
        const double t = step / 10.0;
        const auto mix = [t](float c, float e) { return static_cast<float>(c + (e - c) * t); };
        out = QColor::fromRgbF(mix(Color.redF(), end.redF()), mix(Color.greenF(), end.greenF()),
                               mix(Color.blueF(), end.blueF()));
    }
    return out;
}

QVector<double> toVector(std::span<const double> Values) {
    return QVector<double>(Values.begin(), Values.end());
}

// Pixels kept free between two tick labels.
constexpr int kLabelGap = 4;

// Pixels kept free between a bar's label and the sides of its bar's column, and its bar's top. Lying
// labels side by side read along one line: they keep twice the side apart, well more than the blank
// inside a label ("0 %"), so that two never read as one. Standing labels each read along their own
// column and need only not touch.
constexpr int kBarLabelSide = 1;
constexpr int kLyingBarLabelSide = 4;
constexpr int kBarLabelGap = 2;

// The markers of labelled points: one standing on an edge of the plot (a band at the top of its gain
// range) is drawn whole, over the plot's border, not cut in half by it. A point farther out stays
// hidden.
class TMarkerGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    QRect clipRect() const override {
        const int reach = static_cast<int>(std::ceil(scatterStyle().size() / 2.0)) + 1;
        return QCPGraph::clipRect().adjusted(-reach, -reach, reach, reach);
    }
};

// The box a tick label of Axis takes, at its tick's pixel position along the axis.
QRect tickLabelBox(const QCPAxis& Axis, double Pixel, const QString& Text) {
    const QFontMetrics fm(Axis.tickLabelFont());
    const QSize size = fm.boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignHCenter, Text).size();
    const QRect area = Axis.axisRect()->rect();
    const int away = Axis.offset() + Axis.tickLabelPadding();
    const int at = static_cast<int>(std::lround(Pixel));
    switch (Axis.axisType()) {
    case QCPAxis::atBottom:
        return {at - size.width() / 2, area.bottom() + away, size.width(), size.height()};
    case QCPAxis::atTop:
        return {at - size.width() / 2, area.top() - away - size.height(), size.width(), size.height()};
    case QCPAxis::atLeft:
        return {area.left() - away - size.width(), at - size.height() / 2, size.width(), size.height()};
    case QCPAxis::atRight:
        return {area.right() + away, at - size.height() / 2, size.width(), size.height()};
    }
    return {};
}

// The extent of a label box along its axis (its width on a horizontal axis), with the gap.
int alongAxis(const QCPAxis& Axis, const QRect& Box) {
    return (Axis.orientation() == Qt::Horizontal ? Box.width() : Box.height()) + kLabelGap;
}

// Two label boxes stand too close along their axis.
bool crowded(const QCPAxis& Axis, const QRect& A, const QRect& B) {
    if (Axis.orientation() == Qt::Horizontal) {
        return A.left() < B.right() + 1 + kLabelGap && B.left() < A.right() + 1 + kLabelGap;
    }
    return A.top() < B.bottom() + 1 + kLabelGap && B.top() < A.bottom() + 1 + kLabelGap;
}

// A label of a value axis that reaches past the axis's ends, where the bottom axis's labels and the
// controls in the plot's corners stand.
bool pastEnds(const QCPAxis& Axis, const QRect& Box) {
    if (Axis.orientation() == Qt::Horizontal) {
        return false;
    }
    const QRect area = Axis.axisRect()->rect();
    return Box.top() < area.top() || Box.bottom() > area.bottom();
}

// The labels of a value axis that have room: none past the axis's ends, and from the low end on, none
// closer to the one kept before it than its own size.
void thinValueLabels(const QCPAxis& Axis, const QVector<double>& Ticks, QVector<QString>& Labels) {
    std::vector<QRect> kept;
    for (int i = 0; i < Labels.size(); ++i) {
        if (Labels[i].isEmpty()) {
            continue;
        }
        const QRect box = tickLabelBox(Axis, Axis.coordToPixel(Ticks[i]), Labels[i]);
        if (pastEnds(Axis, box) ||
            std::any_of(kept.begin(), kept.end(), [&](const QRect& k) { return crowded(Axis, k, box); })) {
            Labels[i].clear();
        } else {
            kept.push_back(box);
        }
    }
}

// A decade mark (10, 100, 1000 ...): the marks kept first when labels must be thinned.
bool isDecade(double Value) {
    if (Value <= 0) {
        return false;
    }
    const double exponent = std::log10(Value);
    return std::abs(exponent - std::round(exponent)) < 1e-9;
}

// Marks with their own labels (the frequency marks): a label that has no room beside the labels kept
// before it is left out, its grid line stays. The decade marks are placed first, then the others from
// the low end.
void thinTextLabels(const QCPAxis& Axis, const QCPAxisTicker&, const QVector<double>& Ticks,
                    QVector<QString>& Labels) {
    std::vector<int> order;
    for (const bool decades : {true, false}) {
        for (int i = 0; i < Labels.size(); ++i) {
            if (!Labels[i].isEmpty() && isDecade(Ticks[i]) == decades) {
                order.push_back(i);
            }
        }
    }
    std::vector<QRect> kept;
    for (const int i : order) {
        const QRect box = tickLabelBox(Axis, Axis.coordToPixel(Ticks[i]), Labels[i]);
        if (std::any_of(kept.begin(), kept.end(), [&](const QRect& k) { return crowded(Axis, k, box); })) {
            Labels[i].clear();
        } else {
            kept.push_back(box);
        }
    }
}

// Marks every step: every mark draws its grid line; the labels stand on every n-th mark from 0, n the
// smallest of 1, 2, 3, 5, 6, 9, 10, 15, 18, 20, 30 ... that leaves them room.
void thinFixedLabels(const QCPAxis& Axis, const QCPAxisTicker& Ticker, const QVector<double>& Ticks,
                     QVector<QString>& Labels) {
    if (Ticks.size() < 2) {
        return;
    }
    const double pitch = std::abs(Axis.coordToPixel(Ticks[1]) - Axis.coordToPixel(Ticks[0]));
    int need = 0;
    for (const QString& label : Labels) {
        need = std::max(need, alongAxis(Axis, tickLabelBox(Axis, 0, label)));
    }
    int every = 1;
    for (const int n : {1, 2, 3, 5, 6, 9, 10, 15, 18, 20, 30, 45, 60, 90, 180, 360, 1000}) {
        every = n;
        if (pitch * n >= need) {
            break;
        }
    }
    const double step = static_cast<const QCPAxisTickerFixed&>(Ticker).tickStep() * every;
    for (int i = 0; i < Labels.size(); ++i) {
        const double k = Ticks[i] / step;
        if (std::abs(k - std::round(k)) > 1e-6) {
            Labels[i].clear();
        }
    }
    thinValueLabels(Axis, Ticks, Labels);
}

// Marks chosen by the chart on a value axis.
void thinChosenLabels(const QCPAxis& Axis, const QCPAxisTicker&, const QVector<double>& Ticks,
                      QVector<QString>& Labels) {
    thinValueLabels(Axis, Ticks, Labels);
}

// A ticker of the chart whose labels are thinned by the room they need on their axis, once the axis is
// laid out.
struct TThinnedLabels {
    virtual ~TThinnedLabels() = default;
};

template <typename Base> class TThinnedTicker : public Base, public TThinnedLabels {
public:
    using TThin = void (*)(const QCPAxis&, const QCPAxisTicker&, const QVector<double>&, QVector<QString>&);
    TThinnedTicker(const QCPAxis& Axis, TThin Thin) : axis_(Axis), thin_(Thin) {}

protected:
    QVector<QString> createLabelVector(const QVector<double>& Ticks, const QLocale& Locale, QChar FormatChar,
                                       int Precision) override {
        QVector<QString> labels = Base::createLabelVector(Ticks, Locale, FormatChar, Precision);
        if (axis_.axisRect() != nullptr && !axis_.axisRect()->rect().isEmpty()) {
            thin_(axis_, *this, Ticks, labels);
        }
        return labels;
    }

private:
    const QCPAxis& axis_;
    TThin thin_;
};

// The tick vectors of an axis made again (after the layout, which the labels' room depends on).
struct TAxisTicks : QCPAxis {
    using QCPAxis::setupTickVectors;
};

void remakeTicks(QCPAxis& Axis) {
    (Axis.*(&TAxisTicks::setupTickVectors))();
}

} // namespace

// The plot hands its mouse events to the chart first; what the chart does not take goes on to the
// plot's own handling (panning, wheel zoom).
class TChartView::TPlot : public QCustomPlot {
public:
    TPlot(TChartView& Owner) : QCustomPlot(&Owner), owner_(Owner) {}

protected:
    void mousePressEvent(QMouseEvent* Event) override {
        if (!owner_.plotPress(Event)) {
            QCustomPlot::mousePressEvent(Event);
        }
    }
    void mouseMoveEvent(QMouseEvent* Event) override {
        if (!owner_.plotMove(Event)) {
            QCustomPlot::mouseMoveEvent(Event);
        }
    }
    void mouseReleaseEvent(QMouseEvent* Event) override {
        if (!owner_.plotRelease(Event)) {
            QCustomPlot::mouseReleaseEvent(Event);
        }
    }
    void wheelEvent(QWheelEvent* Event) override {
        QCustomPlot::wheelEvent(Event);
        owner_.plotWheelDone();
    }
    void leaveEvent(QEvent* Event) override {
        QCustomPlot::leaveEvent(Event);
        owner_.plotLeft();
    }
    // A plot laid out at no size (a hidden page, a window being built) is not drawn: its paint buffers
    // would have no pixels. The resize that gives it a size draws it.
    void resizeEvent(QResizeEvent* Event) override {
        if (Event->size().isEmpty()) {
            QWidget::resizeEvent(Event);
            return;
        }
        QCustomPlot::resizeEvent(Event);
    }

private:
    TChartView& owner_;
};

double ContrastRatio(QColor A, QColor B) {
    const double a = luminance(A);
    const double b = luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TChartView::TChartView(QWidget* Parent) : QWidget(Parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    plotImpl_ = new TPlot(*this);
    plot_ = plotImpl_;
    layout->addWidget(plot_);
    plot_->setMouseTracking(true);
    // Wide pens over hundreds of points: one polyline per curve instead of segment by segment, which
    // Qt's stroker draws about twenty times faster.
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    plot_->yAxis2->setVisible(true);
    for (QCPAxis* a : {plot_->yAxis, plot_->yAxis2}) {
        a->setTicker(QSharedPointer<TThinnedTicker<QCPAxisTicker>>::create(*a, thinChosenLabels));
    }
    plot_->xAxis->setRange(homeBottom_.Min, homeBottom_.Max);
    plot_->yAxis->setRange(homeLeft_.Min, homeLeft_.Max);
    plot_->axisRect()->setRangeDragAxes(plot_->xAxis, plot_->yAxis);
    plot_->axisRect()->setRangeZoomAxes(plot_->xAxis, plot_->yAxis);
    zoomBand_ = new QRubberBand(QRubberBand::Rectangle, plot_);
    zoomBand_->hide();
    // The labels' room is known once the plot is laid out: the marks are made again for the size the
    // plot is drawn at.
    connect(plot_, &QCustomPlot::afterLayout, this, [this] {
        for (QCPAxis* a : {plot_->xAxis, plot_->yAxis, plot_->yAxis2}) {
            if (a->visible() && dynamic_cast<const TThinnedLabels*>(a->ticker().data()) != nullptr) {
                remakeTicks(*a);
            }
        }
        placeBarLabels();
        placePointLabels();
    });
}

TChartView::~TChartView() = default;

const std::vector<TChartMark>& TChartView::FrequencyMarks() {
    static const std::vector<TChartMark> marks{
        {20, "20"},   {30, "30"},   {40, "40"},     {50, ""},       {60, "60"},    {70, ""},
        {80, "80"},   {90, ""},     {100, "100"},   {200, "200"},   {300, "300"},  {400, "400"},
        {500, ""},    {600, "600"}, {700, ""},      {800, ""},      {900, ""},     {1000, "1k"},
        {2000, "2k"}, {3000, "3k"}, {4000, "4k"},   {5000, ""},     {6000, "6k"},  {7000, ""},
        {8000, ""},   {9000, ""},   {10000, "10k"}, {15000, "15k"}, {20000, "20k"}};
    return marks;
}

void TChartView::SetFrequencyAxis(double Min, double Max) {
    SetBottomMarks(FrequencyMarks());
    plot_->xAxis->setScaleType(QCPAxis::stLogarithmic);
    QFont font = plot_->xAxis->tickLabelFont();
    font.setPointSize(10);
    plot_->xAxis->setTickLabelFont(font);
    plot_->xAxis->setTickLabelColor(kMarkLabelColor);
    SetBottomRange(Min, Max);
}

void TChartView::SetBottomMarks(const std::vector<TChartMark>& Marks) {
    auto ticker = QSharedPointer<TThinnedTicker<QCPAxisTickerText>>::create(*plot_->xAxis, thinTextLabels);
    for (const TChartMark& m : Marks) {
        ticker->addTick(m.Value, m.Label);
    }
    ticker->setSubTickCount(0);
    plot_->xAxis->setScaleType(QCPAxis::stLinear);
    plot_->xAxis->setTicker(ticker);
    plot_->xAxis->grid()->setSubGridVisible(false);
    queueReplot();
}

void TChartView::SetBottomRange(double Min, double Max) {
    plot_->xAxis->setRange(Min, Max);
    homeBottom_ = {Min, Max};
    queueReplot();
}

void TChartView::SetAxisRange(TChartAxis Axis, double Min, double Max) {
    axis(Axis)->setRange(Min, Max);
    if (Axis == TChartAxis::Left) {
        homeLeft_ = {Min, Max};
    }
    queueReplot();
}

TChartRange TChartView::BottomRange() const {
    const QCPRange r = plot_->xAxis->range();
    return {r.lower, r.upper};
}

TChartRange TChartView::AxisRange(TChartAxis Axis) const {
    const QCPRange r = axis(Axis)->range();
    return {r.lower, r.upper};
}

void TChartView::SetAxisTitle(TChartAxis Axis, const QString& Title) {
    axis(Axis)->setLabel(Title);
    queueReplot();
}

void TChartView::SetBottomTitle(const QString& Title) {
    plot_->xAxis->setLabel(Title);
    queueReplot();
}

void TChartView::SetAxisVisible(TChartAxis Axis, bool Visible) {
    axis(Axis)->setVisible(Visible);
    queueReplot();
}

void TChartView::SetAxisTickStep(TChartAxis Axis, double Step) {
    if (Step > 0) {
        auto ticker =
            QSharedPointer<TThinnedTicker<QCPAxisTickerFixed>>::create(*axis(Axis), thinFixedLabels);
        ticker->setTickStep(Step);
        ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
        axis(Axis)->setTicker(ticker);
    } else {
        axis(Axis)->setTicker(
            QSharedPointer<TThinnedTicker<QCPAxisTicker>>::create(*axis(Axis), thinChosenLabels));
    }
    queueReplot();
}

void TChartView::SetPlotBackground(QColor Plot, QColor Around) {
    background_ = Plot;
    around_ = Around;
    plot_->axisRect()->setBackground(Plot);
    plot_->setBackground(Around);
    for (auto& [id, s] : series_) {
        applyColor(s);
    }
    queueReplot();
}

QColor TChartView::drawnColor(QColor Color) const {
    if (Color.alpha() == 255) {
        return Color;
    }
    const double a = Color.alphaF();
    const auto mix = [a](int c, int b) { return static_cast<int>(std::lround(c * a + b * (1.0 - a))); };
    return QColor(mix(Color.red(), background_.red()), mix(Color.green(), background_.green()),
                  mix(Color.blue(), background_.blue()));
}

void TChartView::applyColor(Series& S) {
    auto* g = static_cast<QCPGraph*>(S.Plottable);
    const QColor drawn = drawnColor(S.Color);
    QPen pen = g->pen();
    pen.setColor(drawn);
    g->setPen(pen);
    if (g->scatterStyle().shape() != QCPScatterStyle::ssNone) {
        QCPScatterStyle style = g->scatterStyle();
        style.setPen(QPen(drawn));
        style.setBrush(drawn);
        g->setScatterStyle(style);
    }
    for (QCPItemText* t : S.Labels) {
        t->setColor(readable(drawn, background_));
    }
}

QCPAxis* TChartView::axis(TChartAxis Axis) const {
    return Axis == TChartAxis::Left ? plot_->yAxis : plot_->yAxis2;
}

const TChartView::Series& TChartView::series(TSeriesId Id) const {
    const auto found = series_.find(Id);
    if (found == series_.end()) {
        throw std::out_of_range("No chart series " + std::to_string(Id));
    }
    return found->second;
}

TChartView::TSeriesId TChartView::addGraph(TChartAxis Axis, QColor Color, double Width, bool Markers) {
    QCPGraph* g =
        Markers ? new TMarkerGraph(plot_->xAxis, axis(Axis)) : plot_->addGraph(plot_->xAxis, axis(Axis));
    g->setPen(QPen(drawnColor(Color), Width));
    g->setLineStyle(QCPGraph::lsLine);
    const TSeriesId id = nextId_++;
    series_[id] = Series{g, Axis, Color, {}, {}, 0.0};
    queueReplot();
    return id;
}

TChartView::TSeriesId TChartView::AddLine(TChartAxis Axis, QColor Color, double Width) {
    return addGraph(Axis, Color, Width);
}

TChartView::TSeriesId TChartView::AddArea(TChartAxis Axis, QColor Color, double Width, QColor Fill) {
    const TSeriesId id = addGraph(Axis, Color, Width);
    // Without a channel graph the fill reaches down to value 0 of the graph's axis.
    static_cast<QCPGraph*>(series_[id].Plottable)->setBrush(Fill);
    return id;
}

void TChartView::SetOutlineVisible(TSeriesId Id, bool Visible) {
    auto* g = static_cast<QCPGraph*>(series(Id).Plottable);
    QPen pen = g->pen();
    pen.setStyle(Visible ? Qt::SolidLine : Qt::NoPen);
    g->setPen(pen);
    queueReplot();
}

TChartView::TSeriesId TChartView::AddLabelledPoints(TChartAxis Axis, QColor Color, double Size) {
    const TSeriesId id = addGraph(Axis, Color, 1.0, true);
    auto* g = static_cast<QCPGraph*>(series_[id].Plottable);
    g->setLineStyle(QCPGraph::lsNone);
    g->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, drawnColor(Color), drawnColor(Color), Size));
    return id;
}

void TChartView::SetData(TSeriesId Id, std::span<const double> X, std::span<const double> Y) {
    SetLabelledData(Id, X, Y, {});
}

void TChartView::SetLabelledData(TSeriesId Id, std::span<const double> X, std::span<const double> Y,
                                 const std::vector<QString>& Labels) {
    if (X.size() != Y.size() || (!Labels.empty() && Labels.size() != X.size())) {
        throw std::invalid_argument("A chart series takes one value and at most one label per point");
    }
    Series& s = const_cast<Series&>(series(Id));
    auto* g = static_cast<QCPGraph*>(s.Plottable);
    g->setData(toVector(X), toVector(Y), std::is_sorted(X.begin(), X.end()));
    clearLabels(s);
    for (size_t i = 0; i < Labels.size(); ++i) {
        auto* anchor = new QCPItemTracer(plot_);
        anchor->setStyle(QCPItemTracer::tsNone);
        anchor->setClipToAxisRect(false);
        anchor->position->setAxes(plot_->xAxis, axis(s.Axis));
        anchor->position->setCoords(X[i], Y[i]);
        s.Anchors.push_back(anchor);
        auto* text = new QCPItemText(plot_);
        text->position->setParentAnchor(anchor->position);
        text->position->setType(QCPItemPosition::ptAbsolute);
        placeLabel(*text, s.LabelDistance, false);
        text->setText(Labels[i]);
        text->setColor(readable(drawnColor(s.Color), background_));
        text->setVisible(g->visible());
        s.Labels.push_back(text);
    }
    queueReplot();
}

void TChartView::clearLabels(Series& S) {
    for (QCPItemText* t : S.Labels) {
        plot_->removeItem(t);
    }
    S.Labels.clear();
    for (QCPItemTracer* a : S.Anchors) {
        plot_->removeItem(a);
    }
    S.Anchors.clear();
}

void TChartView::SetLabelDistance(TSeriesId Id, double Pixels) {
    Series& s = const_cast<Series&>(series(Id));
    if (s.LabelDistance == Pixels) {
        return;
    }
    s.LabelDistance = Pixels;
    for (QCPItemText* t : s.Labels) {
        placeLabel(*t, Pixels, false);
    }
    queueReplot();
}

void TChartView::placeLabel(QCPItemText& Label, double Distance, bool OtherSide) {
    // Above: the label's bottom edge Distance pixels over its point. Below: its bottom edge -Distance
    // under it; moved to the other side, a label keeps the gap its near edge had to the point.
    const double height = QFontMetricsF(Label.font()).height();
    double bottom = -Distance;
    if (OtherSide) {
        bottom = Distance >= 0.0 ? Distance + height : -(std::max(0.0, -Distance - height));
    }
    Label.setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    Label.position->setCoords(0.0, bottom);
}

void TChartView::placePointLabels() {
    // A label goes to the other side of its point when the plot has no room for it on its own side and
    // has room on the other (a point at the top or the bottom of the range): labels are drawn inside
    // the plot only, and one cut by its edge would lose its number.
    const QRectF area = plot_->axisRect()->rect();
    if (area.isEmpty()) {
        return;
    }
    const auto box = [](const QCPItemText& T) {
        return QRectF(T.topLeft->pixelPosition(), T.bottomRight->pixelPosition());
    };
    const auto inside = [&area, &box](const QCPItemText& T) {
        return box(T).top() >= area.top() && box(T).bottom() <= area.bottom() + 1.0;
    };
    for (auto& [id, s] : series_) {
        for (QCPItemText* t : s.Labels) {
            placeLabel(*t, s.LabelDistance, false);
            if (!inside(*t)) {
                placeLabel(*t, s.LabelDistance, true);
                if (!inside(*t)) {
                    placeLabel(*t, s.LabelDistance, false);
                }
            }
            // A label of a point near the plot's left or right edge (a handle's read-out at 20 Hz) moves
            // along, off its centre, until it stands whole on the plot.
            const QRectF drawn = box(*t);
            double along = 0.0;
            if (drawn.left() < area.left()) {
                along = area.left() - drawn.left();
            } else if (drawn.right() > area.right()) {
                along = std::max(area.left() - drawn.left(), area.right() - drawn.right());
            }
            if (along != 0.0) {
                t->position->setCoords(along, t->position->coords().y());
            }
        }
    }
}

void TChartView::SetMarker(TSeriesId Id, TMarker Marker, double Size) {
    auto* g = static_cast<QCPGraph*>(series(Id).Plottable);
    QCPScatterStyle style = g->scatterStyle();
    if (Marker == TMarker::Circle) {
        style.setShape(QCPScatterStyle::ssCircle);
    } else {
        // QCustomPlot draws a custom path scaled by Size / 6: a path 6 units across is Size pixels.
        const double d = Marker == TMarker::TriangleLeft ? -3.0 : 3.0;
        QPainterPath path;
        path.moveTo(d, 0.0);
        path.lineTo(-d, -3.0);
        path.lineTo(-d, 3.0);
        path.closeSubpath();
        style.setCustomPath(path);
    }
    style.setSize(Size);
    g->setScatterStyle(style);
    queueReplot();
}

void TChartView::SetColor(TSeriesId Id, QColor Color) {
    Series& s = const_cast<Series&>(series(Id));
    if (s.Color == Color) {
        return;
    }
    s.Color = Color;
    applyColor(s);
    queueReplot();
}

void TChartView::SetFill(TSeriesId Id, QColor Fill) {
    static_cast<QCPGraph*>(series(Id).Plottable)->setBrush(Fill);
    queueReplot();
}

void TChartView::SetVisible(TSeriesId Id, bool Visible) {
    const Series& s = series(Id);
    s.Plottable->setVisible(Visible);
    for (QCPItemText* t : s.Labels) {
        t->setVisible(Visible);
    }
    queueReplot();
}

bool TChartView::IsVisible(TSeriesId Id) const {
    return series(Id).Plottable->visible();
}

int32_t TChartView::PointCount(TSeriesId Id) const {
    return static_cast<QCPGraph*>(series(Id).Plottable)->dataCount();
}

std::vector<std::pair<double, double>> TChartView::Points(TSeriesId Id) const {
    const auto* g = static_cast<QCPGraph*>(series(Id).Plottable);
    std::vector<std::pair<double, double>> out;
    out.reserve(static_cast<size_t>(g->dataCount()));
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
        out.emplace_back(it->key, it->value);
    }
    return out;
}

QColor TChartView::Color(TSeriesId Id) const {
    return series(Id).Color;
}

void TChartView::RemoveSeries(TSeriesId Id) {
    const auto found = series_.find(Id);
    if (found == series_.end()) {
        return;
    }
    clearLabels(found->second);
    plot_->removePlottable(found->second.Plottable);
    series_.erase(found);
    queueReplot();
}

bool TChartView::HasSeries(TSeriesId Id) const {
    return series_.count(Id) != 0;
}

bool TChartView::ValueExtent(TChartAxis Axis, TChartRange& Out) const {
    bool any = false;
    for (const auto& [id, s] : series_) {
        if (s.Axis != Axis || !s.Plottable->visible()) {
            continue;
        }
        bool found = false;
        const QCPRange r = static_cast<QCPGraph*>(s.Plottable)->getValueRange(found);
        if (!found) {
            continue;
        }
        if (!any) {
            Out = {r.lower, r.upper};
            any = true;
        } else {
            Out.Min = std::min(Out.Min, r.lower);
            Out.Max = std::max(Out.Max, r.upper);
        }
    }
    return any;
}

// ---- Bars ----

void TChartView::SetBars(std::span<const double> X, std::span<const double> Heights,
                         const std::vector<QColor>& Colors, const std::vector<QString>& Labels,
                         double Width) {
    if (X.size() != Heights.size() || Colors.size() != X.size() || Labels.size() != X.size()) {
        throw std::invalid_argument("A bar takes one position, height, colour and label");
    }
    ClearBars();
    QFont bold = font();
    bold.setBold(true);
    for (size_t i = 0; i < X.size(); ++i) {
        // One bar plottable per bar: each bar has its own colour.
        auto* bar = new QCPBars(plot_->xAxis, plot_->yAxis);
        bar->setWidth(Width);
        bar->setBrush(Colors[i]);
        bar->setPen(Qt::NoPen);
        bar->setData(QVector<double>{X[i]}, QVector<double>{Heights[i]}, true);
        // Placed in pixels by placeBarLabels once the plot is laid out.
        auto* label = new QCPItemText(plot_);
        label->position->setType(QCPItemPosition::ptAbsolute);
        label->setPositionAlignment(Qt::AlignCenter);
        label->setText(Labels[i]);
        label->setFont(bold);
        label->setColor(readable(Qt::white, Colors[i]));
        Bar b;
        b.Plottable = bar;
        b.Label = label;
        b.X = X[i];
        b.Height = Heights[i];
        b.Width = Width;
        b.TextSize = QFontMetrics(bold)
                         .boundingRect(0, 0, 0, 0, Qt::TextDontClip | label->textAlignment(), Labels[i])
                         .size();
        bars_.push_back(b);
    }
    updateBarLabels();
    queueReplot();
}

void TChartView::SetBarLabelStep(int32_t Step) {
    barLabelStep_ = std::max(Step, 1);
    updateBarLabels();
    queueReplot();
}

void TChartView::updateBarLabels() {
    for (size_t i = 0; i < bars_.size(); ++i) {
        bars_[i].Stepped = i % static_cast<size_t>(barLabelStep_) == 0;
        bars_[i].Label->setVisible(bars_[i].Stepped);
    }
    placeBarLabels();
}

void TChartView::placeBarLabels() {
    const QRect area = plot_->axisRect()->rect();
    if (area.isEmpty()) {
        return;
    }
    const QCPAxis& x = *plot_->xAxis;
    const QCPAxis& y = *plot_->yAxis;
    const auto column = [&x](const Bar& B) {
        return std::abs(x.coordToPixel(B.X + B.Width / 2) - x.coordToPixel(B.X - B.Width / 2));
    };
    // One way for every label: lying only where each label shown lies within its column.
    const bool lying = std::all_of(bars_.begin(), bars_.end(), [&](const Bar& b) {
        return !b.Stepped || b.TextSize.width() + 2 * kLyingBarLabelSide <= column(b);
    });
    const int side = lying ? kLyingBarLabelSide : kBarLabelSide;
    for (Bar& b : bars_) {
        QCPItemText& label = *b.Label;
        const double left = x.coordToPixel(b.X - b.Width / 2);
        const double right = x.coordToPixel(b.X + b.Width / 2);
        const double base = std::clamp(y.coordToPixel(0.0), double(area.top()), double(area.bottom()));
        const double top = std::clamp(y.coordToPixel(b.Height), double(area.top()), base);
        // Its box on the screen, lying or standing.
        const QSize box = lying ? b.TextSize : b.TextSize.transposed();
        const bool fits = box.width() + 2 * side <= column(b);
        b.OnBar = box.height() + 2 * kBarLabelGap <= base - top;
        const bool above = !b.OnBar && top - kBarLabelGap - box.height() >= area.top();
        const bool shown = b.Stepped && fits && (b.OnBar || above);
        label.setVisible(shown);
        if (!shown) {
            b.Box = QRect();
            continue;
        }
        const QPointF centre((left + right) / 2,
                             b.OnBar ? (top + base) / 2 : top - kBarLabelGap - box.height() / 2.0);
        label.position->setCoords(centre);
        label.setRotation(lying ? 0.0 : -90.0);
        label.setColor(readable(Qt::white, b.OnBar ? b.Plottable->brush().color() : background_));
        b.Box = QRect(QPoint(static_cast<int>(std::lround(centre.x() - box.width() / 2.0)),
                             static_cast<int>(std::lround(centre.y() - box.height() / 2.0))),
                      box);
    }
}

QString TChartView::BarLabel(int32_t Index) const {
    return bars_.at(static_cast<size_t>(Index)).Label->text();
}

QColor TChartView::BarColor(int32_t Index) const {
    return bars_.at(static_cast<size_t>(Index)).Plottable->brush().color();
}

bool TChartView::BarLabelVisible(int32_t Index) const {
    return bars_.at(static_cast<size_t>(Index)).Label->visible();
}

void TChartView::ClearBars() {
    for (const Bar& b : bars_) {
        plot_->removeItem(b.Label);
        plot_->removePlottable(b.Plottable);
    }
    bars_.clear();
    queueReplot();
}

// ---- Pixels and values ----

double TChartView::PixelToBottom(double X) const {
    return plot_->xAxis->pixelToCoord(X - plot_->x());
}

double TChartView::BottomToPixel(double Value) const {
    return plot_->xAxis->coordToPixel(Value) + plot_->x();
}

double TChartView::PixelToValue(TChartAxis Axis, double Y) const {
    return axis(Axis)->pixelToCoord(Y - plot_->y());
}

double TChartView::ValueToPixel(TChartAxis Axis, double Value) const {
    return axis(Axis)->coordToPixel(Value) + plot_->y();
}

QRect TChartView::PlotArea() const {
    return plot_->axisRect()->rect().translated(plot_->pos());
}

int32_t TChartView::HitTest(TSeriesId Id, QPointF Pos, double Radius) const {
    const Series& s = series(Id);
    if (!s.Plottable->visible()) {
        return -1;
    }
    const auto* g = static_cast<QCPGraph*>(s.Plottable);
    int32_t best = -1;
    double bestDistance = Radius;
    int32_t i = 0;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it, ++i) {
        const double dx = BottomToPixel(it->key) - Pos.x();
        const double dy = ValueToPixel(s.Axis, it->value) - Pos.y();
        const double d = std::hypot(dx, dy);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// ---- Interaction ----

void TChartView::SetRightButtonZoom(bool On) {
    rightZoom_ = On;
}

void TChartView::SetLeftButtonPan(Qt::Orientations Orientations) {
    pan_ = Orientations;
    plot_->axisRect()->setRangeDrag(Orientations);
    plot_->setInteraction(QCP::iRangeDrag, Orientations != Qt::Orientations());
}

void TChartView::SetWheelZoom(bool On) {
    wheelZoom_ = On;
    plot_->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    plot_->setInteraction(QCP::iRangeZoom, On);
}

bool TChartView::plotPress(QMouseEvent* Event) {
    emit MousePressed(Event);
    if (Event->button() == Qt::LeftButton) {
        leftPressed_ = true;
        leftStart_ = Event->pos();
        return false;
    }
    if (Event->button() != Qt::RightButton || !rightZoom_) {
        return false;
    }
    zooming_ = true;
    zoomStart_ = Event->pos();
    zoomBand_->setGeometry(QRect(zoomStart_, QSize()));
    zoomBand_->show();
    return true;
}

bool TChartView::plotMove(QMouseEvent* Event) {
    emit MouseMoved(QPointF(Event->pos()) + plot_->pos());
    if (!zooming_) {
        return false;
    }
    zoomBand_->setGeometry(QRect(zoomStart_, Event->pos()).normalized());
    return true;
}

bool TChartView::plotRelease(QMouseEvent* Event) {
    emit MouseReleased(Event);
    if (Event->button() == Qt::LeftButton && leftPressed_) {
        leftPressed_ = false;
        if (pan_ != Qt::Orientations() && Event->pos() != leftStart_) {
            emit RangesChangedByUser();
        }
        return false;
    }
    if (Event->button() != Qt::RightButton || !zooming_) {
        return false;
    }
    zooming_ = false;
    zoomBand_->hide();
    const QPoint end = Event->pos();
    const int dx = end.x() - zoomStart_.x();
    const int dy = end.y() - zoomStart_.y();
    if (std::abs(dx) < kMinZoomDrag && std::abs(dy) < kMinZoomDrag) {
        return true;
    }
    if (dx > 0 && dy > 0) {
        // Down and to the right: the rectangle becomes the bottom and left ranges.
        const double x1 = plot_->xAxis->pixelToCoord(zoomStart_.x());
        const double x2 = plot_->xAxis->pixelToCoord(end.x());
        const double y1 = plot_->yAxis->pixelToCoord(end.y());
        const double y2 = plot_->yAxis->pixelToCoord(zoomStart_.y());
        plot_->xAxis->setRange(x1, x2);
        plot_->yAxis->setRange(y1, y2);
    } else {
        plot_->xAxis->setRange(homeBottom_.Min, homeBottom_.Max);
        plot_->yAxis->setRange(homeLeft_.Min, homeLeft_.Max);
    }
    emit RangesChangedByUser();
    queueReplot();
    return true;
}

void TChartView::plotWheelDone() {
    if (wheelZoom_) {
        emit RangesChangedByUser();
    }
}

void TChartView::plotLeft() {
    emit MouseLeft();
}

void TChartView::queueReplot() {
    if (!plot_->size().isEmpty()) {
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
}

void TChartView::Replot() {
    if (!plot_->size().isEmpty()) {
        plot_->replot(QCustomPlot::rpImmediateRefresh);
    }
}

std::vector<TChartText> TChartView::axisTexts() const {
    std::vector<TChartText> out;
    for (const QCPAxis* a : {plot_->xAxis, plot_->yAxis, plot_->yAxis2}) {
        if (!a->visible()) {
            continue;
        }
        const QVector<double> ticks = a->tickVector();
        const QVector<QString> labels = a->tickVectorLabels();
        QRect all;
        for (int i = 0; a->tickLabels() && i < ticks.size() && i < labels.size(); ++i) {
            if (!labels[i].isEmpty()) {
                const QRect box = tickLabelBox(*a, a->coordToPixel(ticks[i]), labels[i]);
                out.push_back({box, a->tickLabelColor(), around_});
                all |= box;
            }
        }
        if (a->label().isEmpty()) {
            continue;
        }
        // The title beyond the labels, centred along the axis (turned on the value axes).
        const QFontMetrics fm(a->labelFont());
        const QSize size = fm.boundingRect(0, 0, 0, 0, Qt::TextDontClip, a->label()).size();
        const QRect area = a->axisRect()->rect();
        const int away = a->offset() + a->tickLabelPadding() + a->labelPadding();
        switch (a->axisType()) {
        case QCPAxis::atBottom:
            out.push_back({QRect(area.center().x() - size.width() / 2, area.bottom() + away + all.height(),
                                 size.width(), size.height()),
                           a->labelColor(), around_});
            break;
        case QCPAxis::atLeft:
            out.push_back({QRect(area.left() - away - all.width() - size.height(),
                                 area.center().y() - size.width() / 2, size.height(), size.width()),
                           a->labelColor(), around_});
            break;
        case QCPAxis::atRight:
            out.push_back({QRect(area.right() + away + all.width(), area.center().y() - size.width() / 2,
                                 size.height(), size.width()),
                           a->labelColor(), around_});
            break;
        case QCPAxis::atTop:
            break;
        }
    }
    for (TChartText& t : out) {
        t.Box.translate(plot_->pos());
    }
    return out;
}

std::vector<QRect> TChartView::TextBoxes() const {
    std::vector<QRect> out;
    for (const TChartText& t : axisTexts()) {
        out.push_back(t.Box);
    }
    return out;
}

std::vector<TChartText> TChartView::Texts() const {
    std::vector<TChartText> out = axisTexts();
    const auto itemBox = [this](const QCPItemText& T) {
        return QRectF(T.topLeft->pixelPosition(), T.bottomRight->pixelPosition())
            .toAlignedRect()
            .translated(plot_->pos());
    };
    for (const auto& [id, s] : series_) {
        for (const QCPItemText* t : s.Labels) {
            if (t->realVisibility() && !t->text().isEmpty()) {
                out.push_back({itemBox(*t), t->color(), background_});
            }
        }
    }
    for (const Bar& b : bars_) {
        if (b.Label->realVisibility() && !b.Label->text().isEmpty()) {
            out.push_back({b.Box.translated(plot_->pos()), b.Label->color(),
                           b.OnBar ? b.Plottable->brush().color() : background_});
        }
    }
    return out;
}

QColor TChartView::BackgroundAt(QPoint Pos) const {
    return plot_->axisRect()->rect().contains(Pos - plot_->pos()) ? background_ : around_;
}

QImage TChartView::ToImage(int Width, int Height) {
    return plot_->toPixmap(Width, Height).toImage();
}

} // namespace vendrel
