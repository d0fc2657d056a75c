#include "editor/qt/distribution_panel.h"

#include "editor/prediction/level_distribution.h"
#include "platform/qt/chart_view.h"
#include "platform/qt/input_rules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPen>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace vendrel {

namespace {

// The distribution chart's colours: one dark grey for the plot and around it, the axes and their texts
// light grey.
const QColor kAxisText(0xDD, 0xDD, 0xDD);
const QColor kPlotBackground(0x33, 0x33, 0x33);
const QColor kAroundPlot(0x33, 0x33, 0x33);

} // namespace

TDistributionPanel::TDistributionPanel(TDistributionChart& Chart, std::function<int32_t()> StepsdB,
                                       std::function<void(int32_t)> SetStepsdB, QWidget* Parent)
    : QWidget(Parent), chart_(Chart), stepsdB_(std::move(StepsdB)), setStepsdB_(std::move(SetStepsdB)) {
    setObjectName(QStringLiteral("PanelDistribution"));
    auto* column = new QVBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Distribution Steps"), this);
    steps_ = new QComboBox(this);
    steps_->setObjectName(QStringLiteral("DistributionComboBox"));
    steps_->setToolTip(QStringLiteral("Distribution by Steps"));
    steps_->addItems({"1 dB", "3 dB", "6 dB"});
    steps_->setCurrentIndex(1);
    column->addWidget(caption);
    column->addWidget(steps_);
    for (QLabel** line : {&av_, &plus_, &minus_}) {
        *line = new QLabel(this);
        (*line)->setAlignment(Qt::AlignRight);
        column->addWidget(*line);
    }
    av_->setObjectName(QStringLiteral("AvLabel"));
    plus_->setObjectName(QStringLiteral("AvpluSTD"));
    minus_->setObjectName(QStringLiteral("AvminusSTD"));
    column->addStretch(1);

    auto* chartArea = new QWidget(this);
    chartArea_ = chartArea;
    auto* stack = new QStackedLayout(chartArea);
    stack->setStackingMode(QStackedLayout::StackAll);
    view_ = new TChartView(chartArea);
    view_->setObjectName(QStringLiteral("DistributionChart"));
    view_->SetBottomTitle(QStringLiteral("dB SPL"));
    view_->SetAxisTitle(TChartAxis::Left, QStringLiteral("Data Points"));
    view_->SetAxisVisible(TChartAxis::Right, false);
    view_->SetPlotBackground(kPlotBackground, kAroundPlot);
    QCustomPlot* plot = view_->Plot();
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
        axis->setTickLabelColor(kAxisText);
        axis->setLabelColor(kAxisText);
        axis->setBasePen(QPen(kAxisText, 1));
        axis->setTickPen(QPen(kAxisText, 1));
    }
    noData_ = new QLabel(QStringLiteral("No mapping data in selected zones"), chartArea);
    noData_->setAlignment(Qt::AlignCenter);
    stack->addWidget(view_);
    stack->addWidget(noData_);
    expand_ = new QToolButton(chartArea);
    expand_->setObjectName(QStringLiteral("ExpandPath"));
    // Detaching the page into a window of its own only shows it elsewhere.
    SetInputRule(expand_, TInputRule::OnlyShows);
    expand_->setText(QStringLiteral("\u2197"));
    expand_->setCursor(Qt::PointingHandCursor);
    // The icon, of its own size, sits in the top right corner above the plot: a margin of its height
    // keeps the bars and the axis numbers out from under it.
    expand_->resize(expand_->sizeHint());
    keepRoom(QString());
    // The icon and the bars' labels follow the chart's own size, which changes without the panel's
    // (the statistics' column widens with their first numbers, or the panel was resized while hidden).
    chartArea->installEventFilter(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addLayout(column);
    row->addWidget(chartArea, 1);

    connect(steps_, &QComboBox::activated, this, [this](int index) {
        // The item already in force, picked again, changes nothing: the project stays unmodified.
        const int32_t w = TDistributionChart::StepsOfItem(index);
        if (w > 0 && w != stepsdB_()) {
            setStepsdB_(w);
            chart_.ShowDistribution(w);
        }
    });
    connect(expand_, &QToolButton::clicked, this, &TDistributionPanel::ExpandClicked);
    connection_ = TViewConnection<IDistributionView>(chart_.View, *this);
    Mirror();
}

TDistributionPanel::~TDistributionPanel() = default;

void TDistributionPanel::Mirror() {
    const TLevelDistribution& d = chart_.Current();
    {
        // A width the list does not hold (a file's own) is charted as it is and leaves the list at the
        // item it shows.
        const QSignalBlocker quiet(steps_);
        const int32_t w = stepsdB_();
        for (int i = 0; i < steps_->count(); ++i) {
            if (TDistributionChart::StepsOfItem(i) == w) {
                steps_->setCurrentIndex(i);
            }
        }
    }
    av_->setText(QString::fromStdString(d.AverageText));
    plus_->setText(QString::fromStdString(d.PlusDeviation));
    minus_->setText(QString::fromStdString(d.MinusDeviation));
    view_->setVisible(d.Visible);
    noData_->setVisible(!d.Visible);
    if (!d.Visible) {
        view_->ClearBars();
        return;
    }
    std::vector<TChartMark> marks;
    std::vector<double> x, heights;
    std::vector<QColor> colors;
    std::vector<QString> labels;
    double tallest = 0.0;
    for (int32_t k = 0; k < d.NBands(); ++k) {
        marks.push_back({static_cast<double>(d.Edges[static_cast<size_t>(k)]),
                         QString::number(d.Edges[static_cast<size_t>(k)])});
        x.push_back(d.BarX(k));
        heights.push_back(d.Counts[static_cast<size_t>(k)]);
        tallest = std::max(tallest, heights.back());
        colors.push_back(QColor::fromRgba(d.Colors[static_cast<size_t>(k)]));
        labels.push_back(QString::fromStdString(d.BarLabel(k)));
    }
    view_->SetBottomMarks(marks);
    keepRoom(marks.empty() ? QString() : marks.front().Label);
    view_->SetBottomRange(d.AxisMin(), d.AxisMax());
    view_->SetAxisRange(TChartAxis::Left, 0, tallest > 0 ? tallest * 1.05 : 1.0);
    view_->SetBars(x, heights, colors, labels, d.StepdB * 0.99);
    view_->SetBarLabelStep(BarLabelStep(d.StepdB, view_->width()));
}

void TDistributionPanel::keepRoom(const QString& TopEdge) {
    // The top edge's number stands centred under the plot's right end, at the last bar's right side:
    // the plot keeps half that number's width (and a little) free on its right, where no value axis
    // stands.
    const QCPAxis& bottom = *view_->Plot()->xAxis;
    const int half = (QFontMetrics(bottom.tickLabelFont())
                          .boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignHCenter, TopEdge)
                          .width() +
                      1) /
                     2;
    view_->Plot()->axisRect()->setMinimumMargins(
        QMargins(0, expand_->height() + 2, TopEdge.isEmpty() ? 0 : half + 4, 0));
}

bool TDistributionPanel::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == chartArea_ && Event->type() == QEvent::Resize) {
        const int width = static_cast<QResizeEvent*>(Event)->size().width();
        view_->SetBarLabelStep(BarLabelStep(chart_.Current().StepdB, width));
        expand_->move(std::max(0, width - expand_->width()), 0);
        expand_->raise();
    }
    return QWidget::eventFilter(Watched, Event);
}

} // namespace vendrel
