#pragma once
// The distribution tab's panel: the band width list ("Distribution Steps"), the three statistics lines,
// the bar chart of the level bands (each bar in the palette's colour of its top level, labelled with its
// share) and its detach icon; "No mapping data in selected zones" shows whenever the chart is hidden. The
// panel mirrors the editor's TDistributionChart.

#include "editor/base/view_connection.h"
#include "editor/prediction/level_distribution.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QToolButton;

namespace vendrel {

class TChartView;
class TDistributionChart;

// The distribution chart's view for the panel's whole life.
class TDistributionPanel : public QWidget, public IDistributionView {
    Q_OBJECT
public:
    // The chart is not owned and outlives the panel. StepsdB is the band width the window keeps
    // (DistributionStepsdB), read and written here.
    TDistributionPanel(TDistributionChart& Chart, std::function<int32_t()> StepsdB,
                       std::function<void(int32_t)> SetStepsdB, QWidget* Parent = nullptr);
    ~TDistributionPanel() override;

    TChartView* Chart() const { return view_; }
    QComboBox* DistributionComboBox() const { return steps_; }
    QLabel* AvLabel() const { return av_; }
    QLabel* AvpluSTD() const { return plus_; }
    QLabel* AvminusSTD() const { return minus_; }
    QLabel* NoDataLabel() const { return noData_; }
    QToolButton* ExpandPath() const { return expand_; }

    // Draws what the editor's chart holds now.
    void Mirror();
    void Changed() override { Mirror(); }

signals:
    void ExpandClicked();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Keeps room beside the plot for the number of its top edge (TopEdge).
    void keepRoom(const QString& TopEdge);

    TDistributionChart& chart_;
    std::function<int32_t()> stepsdB_;
    std::function<void(int32_t)> setStepsdB_;
    TChartView* view_ = nullptr;
    QComboBox* steps_ = nullptr;
    QLabel* av_ = nullptr;
    QLabel* plus_ = nullptr;
    QLabel* minus_ = nullptr;
    QLabel* noData_ = nullptr;
    QToolButton* expand_ = nullptr;
    // Holds the chart, the label shown without data and the detach icon in its top right corner.
    QWidget* chartArea_ = nullptr;
    TViewConnection<IDistributionView> connection_;
};

} // namespace vendrel
