// The response page: the commands that add points and size their markers, the list of point rows
// under the column titles with the header's colour, tick and remove buttons, the list of overlay rows
// with their import, save and remove buttons, and the response chart.

#include "acoustics/mic_point.h"
#include "acoustics/overlay.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "editor/kinds/mic_kind.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/ui_bindings.h"
#include "panels/mic_panel.h"
#include "panels/object_panel.h"
#include "panels/row_list.h"
#include "platform/core/message_box.h"
#include "platform/qt/decimal_spin_box.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace vendrel {

namespace {

QToolButton* headerButton(const QString& Name, const QString& Text, const QString& Hint, QWidget* Parent) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setText(Text);
    b->setToolTip(Hint);
    return b;
}

bool confirmed(const std::string& Question) {
    return MessageBoxService().MessageDlg(Question, TMsgDlgType::mtConfirmation,
                                          {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrYes;
}

// The response page's rows as the responses' view: the overlay rows and every row's tick. A child of
// the overlay list, so its connection ends with the rows it reaches.
class TResponseRows : public QObject, public IResponsesView {
public:
    TResponseRows(TEditor& Editor, TRowList& OverlayRows, QObject* Parent)
        : QObject(Parent), ed_(Editor), overlayRows_(OverlayRows),
          connection_(Editor.Points.Responses.View, *this) {}

    void OverlayAdded(TOverlay& Overlay) override {
        auto* row = new TOverlayFr(ed_.PanelHost, ed_.Points.Responses, overlayRows_.Rows());
        row->setObjectName(QStringLiteral("OverlayFrame%1").arg(ed_.Project.UniqueID()));
        row->AsignedOverlay = &Overlay;
        AttachPanel(Overlay, row);
        row->UpdateValues();
        overlayRows_.AddRow(row, {});
    }
    void OverlaysAddedByUser() override {
        // The rows stand in the overlays' order, and the list shows the last of them: laid out once
        // for all the overlays added.
        std::vector<QWidget*> order;
        for (const auto& overlay : ed_.Project.Overlays()) {
            if (auto* shown = PanelOf<TOverlayFr>(*overlay)) {
                order.push_back(shown);
            }
        }
        overlayRows_.SortRows(order);
        if (!order.empty()) {
            overlayRows_.ScrollTo(order.back());
        }
    }
    void OverlayRowRemoving(TOverlay& Overlay) override {
        if (auto* row = dynamic_cast<TOverlayFr*>(DetachPanel(Overlay))) {
            overlayRows_.RemoveRow(row);
        }
    }
    void OverlayChanged(TOverlay& Overlay) override {
        if (auto* row = PanelOf<TOverlayFr>(Overlay)) {
            row->UpdateValues();
        }
    }
    void TicksChanged() override {
        for (const auto& mic : ed_.Project.Mics()) {
            if (auto* row = PanelOf<TSingleMicFr>(*mic)) {
                row->ShowTick();
            }
        }
        for (const auto& overlay : ed_.Project.Overlays()) {
            if (auto* row = PanelOf<TOverlayFr>(*overlay)) {
                row->ShowTick();
            }
        }
    }

private:
    TEditor& ed_;
    TRowList& overlayRows_;
    TViewConnection<IResponsesView> connection_;
};

// The room between the page's columns.
constexpr int kGap = 2;

// The overlay list beside the point list where the page's view holds every column side by side (the
// commands, both lists, the chart at its least width); in a narrower view it goes under the commands, or,
// where the commands' column would then grow too wide (a long overlay's name), under the points, so that
// every control of the lists and of the chart is in view without a sideways scroll. A child of the page's
// frame, whose columns it arranges.
class TOverlaysPlace : public QObject {
public:
    TOverlaysPlace(QWidget& View, QBoxLayout& Line, QBoxLayout& Left, QBoxLayout& Points, QWidget& Overlays,
                   QWidget& CommandsColumn, QWidget& PointList, QWidget& Chart, QWidget* Frame)
        : QObject(Frame), view_(View), line_(Line), left_(Left), points_(Points), overlays_(Overlays),
          commands_(CommandsColumn), pointList_(PointList), chart_(Chart) {
        View.installEventFilter(this);
        Frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The view resized, or a column wider or narrower (a new row, another length unit).
        if ((Watched == &view_ && Event->type() == QEvent::Resize) ||
            (Watched != &view_ && Event->type() == QEvent::LayoutRequest)) {
            arrange();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    void arrange() {
        const int overlays = overlays_.minimumSizeHint().width();
        const int commands = commands_.minimumSizeHint().width();
        const int points = pointList_.minimumSizeHint().width();
        const int chart = chart_.minimumSizeHint().width();
        QBoxLayout* to = &points_;
        if (overlays + commands + points + chart + 3 * kGap <= view_.width()) {
            to = &line_;
        } else if (std::max(overlays, commands) + points + chart + 2 * kGap <= view_.width()) {
            to = &left_;
        }
        if (to->indexOf(&overlays_) >= 0) {
            return;
        }
        for (QBoxLayout* from : {&line_, &left_, &points_}) {
            from->removeWidget(&overlays_);
        }
        if (to == &line_) {
            line_.insertWidget(2, &overlays_); // after the commands and the points
        } else {
            to->addWidget(&overlays_, 1);
        }
    }

    QWidget& view_;
    QBoxLayout& line_;
    QBoxLayout& left_;
    QBoxLayout& points_;
    QWidget& overlays_;
    QWidget& commands_;
    QWidget& pointList_;
    QWidget& chart_;
};

class TMicPage : public TKindPage {
public:
    TMicPage(TObjectPages& Pages, TMicKind& Kind) : pages_(Pages), kind_(Kind) {}

    TMainPage Page() const override { return TMainPage::FreqRespTabItem; }

    void Build(TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        QWidget* frame = buildScrolledFrame(Parts);
        auto* line = new QHBoxLayout(frame);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(kGap);
        // The commands, with the overlays under them in a narrow view.
        auto* left = new QWidget(frame);
        auto* leftColumn = new QVBoxLayout(left);
        leftColumn->setContentsMargins(0, 0, 0, 0);
        leftColumn->setSpacing(kGap);
        QWidget* commands = buildCommands(*left);
        leftColumn->addWidget(commands);
        line->addWidget(left);
        QWidget* points = buildPointList(*frame, Parts);
        line->addWidget(points);
        QWidget* overlays = buildOverlayList(*frame);
        line->addWidget(overlays);
        auto* chart = new TResponseChartWidget(ed.Points.Chart, ed.Points.Responses, ed.Project, frame);
        chart->setObjectName(QStringLiteral("ResponseChart"));
        line->addWidget(chart, 1);
        new TOverlaysPlace(*scroll_->viewport(), *line, *leftColumn,
                           *static_cast<QBoxLayout*>(points->layout()), *overlays, *commands, *points, *chart,
                           frame);
        followResponses();
    }

    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        auto* row = new TSingleMicFr(ed.PanelHost, ed.Points.Responses, Parts.Rows->Rows());
        row->setObjectName(QString::fromStdString(Request.Name));
        row->AsignedMic = &static_cast<TMicPoint&>(Obj);
        Parts.Rows->AddRow(row, row->TitledFields());
        return row;
    }

private:
    // The page's frame inside a scroll area: a page or window narrower than the lists and the chart's
    // controls scrolls them sideways instead of cutting the chart's choices.
    QWidget* buildScrolledFrame(TPageParts& Parts) {
        auto* panel = new QWidget(Parts.Widget);
        panel->setObjectName(QStringLiteral("MicResponseFrame"));
        Parts.Widget->layout()->addWidget(panel);
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(panel);
        scroll_ = scroll;
        scroll->setObjectName(QStringLiteral("MicResponseScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        panelLayout->addWidget(scroll);
        auto* frame = new QWidget();
        scroll->setWidget(frame);
        return frame;
    }

    // The command column: add a point, the markers' size.
    QWidget* buildCommands(QWidget& Frame) {
        TEditor& ed = pages_.Editor();
        auto* commands = NewCommandColumn(90, &Frame);
        auto* column = new QVBoxLayout(commands);
        column->setContentsMargins(2, 2, 2, 2);
        auto* add = new QToolButton(commands);
        add->setObjectName(QStringLiteral("AddMicButton"));
        add->setDefaultAction(pages_.Actions().Of(kind_.AddMeasurePointAction));
        // The button's caption on two lines, so the column leaves the chart its room.
        add->defaultAction()->setIconText(QStringLiteral("Add Measure\nPoint"));
        add->setToolButtonStyle(Qt::ToolButtonTextOnly);
        add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(add);
        column->addWidget(new QLabel(QStringLiteral("Mic Size"), commands));
        auto* size = new TDecimalSpinBox(commands);
        size->setObjectName(QStringLiteral("MicSizeNB"));
        size->setToolTip(QStringLiteral("Mic Size"));
        BindRange(size, ed.Points.MicSizeNB, 1);
        column->addWidget(size);
        column->addStretch(1);
        return commands;
    }

    // The point list under its header: colours, tick all, remove the ticked points.
    QWidget* buildPointList(QWidget& Frame, TPageParts& Parts) {
        TMeasurePoints& points = pages_.Editor().Points;
        // At least 380 wide, and as wide as its rows.
        auto* list = NewCommandColumn(380, &Frame);
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(0);
        auto* top = new QWidget(list);
        top->setObjectName(QStringLiteral("TopListPanel"));
        auto* topLine = new QHBoxLayout(top);
        topLine->setContentsMargins(2, 0, 2, 0);
        auto* colors = headerButton(QStringLiteral("DistributeColorsB"), QStringLiteral("Colors"),
                                    QStringLiteral("Assign Colors in the Vendrel Spectrum"), top);
        QObject::connect(colors, &QToolButton::clicked, colors,
                         [&points] { points.Responses.AssignVendrelColorsInMics(0.7f); });
        topLine->addWidget(colors);
        topLine->addStretch(1);
        auto* tickAll = new QCheckBox(top);
        tickAll->setObjectName(QStringLiteral("SelCheckBox"));
        QObject::connect(tickAll, &QCheckBox::clicked, tickAll,
                         [&points](bool on) { points.Responses.TickAllMics(on); });
        topLine->addWidget(tickAll);
        auto* remove = headerButton(QStringLiteral("RemoveB"), QStringLiteral("Remove"),
                                    QStringLiteral("Remove Selected Mics"), top);
        QObject::connect(remove, &QToolButton::clicked, remove, [&points] {
            if (confirmed("Remove selected meassurement points?")) {
                points.RemoveTickedMics();
            }
        });
        topLine->addWidget(remove);
        listColumn->addWidget(top);
        Parts.Rows = new TRowList(
            {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("msec")}, list);
        Parts.Rows->Header()->setObjectName(QStringLiteral("MicListHeader"));
        for (int axis = 0; axis < 3; ++axis) {
            Parts.Rows->SetTitleColor(static_cast<size_t>(axis), ShownAxisColor(axis));
        }
        Parts.Rows->SetTitleHint(3, QStringLiteral("Compensation Delay (msec)"));
        Parts.Rows->Scroll()->setObjectName(QStringLiteral("MicScroll"));
        Parts.Rows->Rows()->setObjectName(QStringLiteral("MicScrollBox"));
        listColumn->addWidget(Parts.Rows, 1);
        return list;
    }

    // The overlay list under its header: import, save, remove the ticked overlays.
    QWidget* buildOverlayList(QWidget& Frame) {
        TMeasurePoints& points = pages_.Editor().Points;
        auto* overlays = NewCommandColumn(160, &Frame);
        auto* ovColumn = new QVBoxLayout(overlays);
        ovColumn->setContentsMargins(0, 0, 0, 0);
        ovColumn->setSpacing(0);
        auto* ovTop = new QWidget(overlays);
        auto* ovLine = new QHBoxLayout(ovTop);
        ovLine->setContentsMargins(2, 0, 2, 0);
        ovLine->addWidget(new QLabel(QStringLiteral("Overlays"), ovTop));
        auto* import = new QToolButton(ovTop);
        import->setObjectName(QStringLiteral("ImportOVL"));
        import->setDefaultAction(pages_.Actions().Of(points.ImportOverlayAction));
        import->setText(QStringLiteral("In"));
        ovLine->addWidget(import);
        auto* exportB = new QToolButton(ovTop);
        exportB->setObjectName(QStringLiteral("ExportOVL"));
        exportB->setDefaultAction(pages_.Actions().Of(points.SaveOverlayAction));
        exportB->setText(QStringLiteral("Out"));
        ovLine->addWidget(exportB);
        auto* removeOv = headerButton(QStringLiteral("RemoveOvB"), QStringLiteral("X"),
                                      QStringLiteral("Remove Selected Overlays"), ovTop);
        QObject::connect(removeOv, &QToolButton::clicked, removeOv, [&points] {
            if (confirmed("Remove selected Overlays?")) {
                points.RemoveTickedOverlays();
            }
        });
        ovLine->addWidget(removeOv);
        ovColumn->addWidget(ovTop);
        overlayRows_ = new TRowList({}, overlays);
        overlayRows_->Scroll()->setObjectName(QStringLiteral("OverlayScroll"));
        overlayRows_->Rows()->setObjectName(QStringLiteral("OverlayScrollBox"));
        ovColumn->addWidget(overlayRows_, 1);
        return overlays;
    }

    // The overlay rows and every row's tick follow the responses.
    void followResponses() { new TResponseRows(pages_.Editor(), *overlayRows_, overlayRows_); }

    TObjectPages& pages_;
    TMicKind& kind_;
    QScrollArea* scroll_ = nullptr;
    TRowList* overlayRows_ = nullptr;
};

} // namespace

void RegisterMicPage(TObjectPages& Pages) {
    Pages.Register<TMicPage, TMicKind>();
}

} // namespace vendrel
