#include "app/window_layout.h"

#include "acoustics/project.h"
#include "app/status_links.h"
#include "app/units_status.h"
#include "editor/editor.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/developer_tab.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/kind_pages.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/tool_controls.h"
#include "editor/qt/ui_bindings.h"
#include "editor/qt/view_tools.h"
#include "editor/qt/viewport_panel.h"
#include "panels/layer_list.h"
#include "panels/mechanical_form.h"
#include "platform/qt/input_rules.h"
#include "platform/qt/page_focus.h"
#include "platform/qt/shown_tabs.h"
#include "platform/qt/wheel_scrolls.h"
#include "scene/color_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace vendrel {

namespace {

constexpr const char* kShortCutsText = "F1    3D View\n"
                                       "F2    Side View (again: from the other side)\n"
                                       "F3    Top View (again: from below)\n"
                                       "F4    Front View (again: from behind)\n"
                                       "I / O    Zoom In / Zoom Out\n"
                                       "F    Zoom to Fit Selection\n"
                                       "R    Render (Esc stops it)\n"
                                       "C    Clear Mapping Colors\n"
                                       "L    Objects intersect with Listening surfaces\n"
                                       "S    Select Objects in current Layer\n"
                                       "E / D    Switch ON / OFF Selected Cabinets\n"
                                       "Ctrl+L / Ctrl+K    New Layer / New Layer with the Selection\n"
                                       "Wheel    Zoom towards the mouse\n"
                                       "Ctrl+Wheel / Shift+Wheel    Scroll\n"
                                       "Middle drag    Turn the 3D view\n"
                                       "Shift+Middle drag    Pan\n"
                                       "Shift+Left drag    Move the selection\n"
                                       "Ctrl+Shift+Left drag    Select by area (2D views)\n"
                                       "F6 / F7    Throw / Coverage Lines\n"
                                       "F8 / F9    Grid Venue / Zone Edges";

// The status line: one line of the width the status bar gives it; a longer text ends in "..." and its
// tooltip shows it whole. A text may bring a tooltip of its own (a file's whole path beside its name),
// which goes with it when the next text comes.
class TStatusLine : public QLabel {
public:
    explicit TStatusLine(QWidget* Parent) : QLabel(Parent) { setProperty("elidesText", true); }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return minimumSizeHint(); }
    void SetTip(const QString& Tip) {
        tip_ = Tip;
        tipOf_ = text();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(room, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
    bool event(QEvent* Event) override {
        if (Event->type() == QEvent::ToolTip) {
            const QPoint at = static_cast<QHelpEvent*>(Event)->globalPos();
            if (!tip_.isEmpty() && text() == tipOf_) {
                QToolTip::showText(at, tip_, this);
            } else if (fontMetrics().horizontalAdvance(text()) > contentsRect().width()) {
                QToolTip::showText(at, text(), this);
            } else {
                QToolTip::hideText();
            }
            return true;
        }
        return QLabel::event(Event);
    }

private:
    QString tip_;
    QString tipOf_; // the text the tip belongs to
};

// The page tabs, whose hidden tabs no input shows (TShownTabBar). A page without a tab of its own (the
// steered columns') may be the current one; Qt still draws the current tab, raised, at the strip's left
// end under the first tab, where the tops of its letters would show. The strip then draws its shown
// tabs only.
class TPageTabStrip : public TShownTabBar {
public:
    explicit TPageTabStrip(QWidget* Parent) : TShownTabBar(Parent) {}

protected:
    void paintEvent(QPaintEvent* Event) override {
        if (currentIndex() < 0 || isTabVisible(currentIndex())) {
            QTabBar::paintEvent(Event);
            return;
        }
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i)) {
                continue;
            }
            QStyleOptionTab tab;
            initStyleOption(&tab, i);
            painter.drawControl(QStyle::CE_TabBarTab, tab);
        }
    }
};

class TPageTabs : public TShownTabWidget {
public:
    explicit TPageTabs(QWidget* Parent) : TShownTabWidget(Parent, stripOf(this)) {}

private:
    static TShownTabBar* stripOf(TPageTabs* Tabs) {
        auto* strip = new TPageTabStrip(nullptr);
        // Every change of page passes the strip, whoever asks for it (a command, a click, the wheel, a
        // tab hidden). Heard before the tab control hears it, while the page that goes is still in front:
        // a focus held there is given up rather than passed to a field of the page that comes.
        connect(strip, &QTabBar::currentChanged, strip, [Tabs] { GiveUpFocusOfPage(Tabs->currentWidget()); });
        return strip;
    }
};

// Runs a call whenever the widget it watches changes its size.
class TOnResize : public QObject {
public:
    TOnResize(std::function<void()> Call, QObject* Parent) : QObject(Parent), call_(std::move(Call)) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Resize) {
            call_();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> call_;
};

} // namespace

TWindowLayout::TWindowLayout(TParts Parts)
    : window_(Parts.Window), ed_(Parts.Editor), actions_(Parts.Actions),
      handlers_(std::move(Parts.Handlers)) {}

TWindowLayout::~TWindowLayout() {
    if (objectPages_ != nullptr) {
        objectPages_->DetachAll();
    }
    delete window_.centralWidget();
    delete mechanicalForm_;
}

void TWindowLayout::Build() {
    auto* central = new QWidget(&window_);
    auto* splitter = new QSplitter(Qt::Vertical, central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(splitter);

    QWidget* top = buildViewRow(splitter);
    buildControls(splitter);
    buildResultPanels();
    buildMechanicalForm();

    splitter->addWidget(top);
    splitter->addWidget(panelControls_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    window_.setCentralWidget(central);
    window_.setMinimumSize(550, 400);
    buildStatusBar();
}

QWidget* TWindowLayout::buildViewRow(QWidget* Parent) {
    auto* top = new QWidget(Parent);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    viewTools_ = new TViewTools({.Views = ed_.Views,
                                 .Selection = ed_.Selection,
                                 .Render = ed_.Render,
                                 .Moving = ed_.Moving,
                                 .Insertion = ed_.Adding,
                                 .Keys = ed_.Keys},
                                actions_, top);
    panelViewTools_ = viewTools_;
    WheelScrollsOver(viewTools_);
    row->addWidget(panelViewTools_);
    viewportPanel_ = new TViewportPanel(
        {.Views = ed_.Views, .Ruler = ed_.Ruler, .Scene = ed_.Scene, .Cursor = ed_.Cursor}, top);
    row->addWidget(viewportPanel_, 1);
    QObject::connect(viewportPanel_->GLView()->ScreenShotButton(), &QToolButton::clicked, &window_,
                     [this] { handlers_.ScreenShot(); });
    buildShortCutsMemo();

    // The level bar scrolls, too, in a window too low for it.
    auto* mapBarScroll = new QScrollArea(top);
    mapBarScroll->setFrameShape(QFrame::NoFrame);
    mapBarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mapBarScroll->setWidgetResizable(true);
    mapBar_ = new TMapBarPanel(ed_.Colors, ed_.Render, &ed_.Gesture, mapBarScroll);
    mapBarScroll->setWidget(mapBar_);
    panelMapBar_ = mapBarScroll;
    panelMapBar_->setObjectName(QStringLiteral("PanelMapBar"));
    // Room for the bar and, in a window too low for it, for the scroll bar beside it.
    panelMapBar_->setFixedWidth(112 + mapBarScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    row->addWidget(panelMapBar_);
    return top;
}

void TWindowLayout::buildControls(QWidget* Parent) {
    panelControls_ = new QWidget(Parent);
    panelControls_->setObjectName(QStringLiteral("PanelControls"));
    auto* controls = new QVBoxLayout(panelControls_);
    controls->setContentsMargins(0, 0, 0, 0);
    mainTabs_ = new TPageTabs(panelControls_);
    mainTabs_->setObjectName(QStringLiteral("MainTabControl"));
    controls->addWidget(mainTabs_);
    // The pages of the placed objects, each kind's panels in its page.
    objectPages_ = new TObjectPages(ed_, actions_, mainTabs_);
    RegisterBuiltInPages(*objectPages_);
    auto* developerScroll = new QScrollArea(mainTabs_);
    developerScroll->setObjectName(QStringLiteral("DeveloperTabItem"));
    developerTabWidget_ =
        new TDeveloperTab({ed_.Grid, ed_.Colors, ed_.Views, ed_.Scene, ed_.Render}, developerScroll);
    developerScroll->setWidget(developerTabWidget_);
    developerScroll->setWidgetResizable(true);
    developerTab_ = developerScroll;
    mainTabs_->addTab(developerTab_, QStringLiteral("Developer"));
    mainTabs_->setTabVisible(static_cast<int>(TMainPage::BeamSteeringTabItem), false);
    mainTabs_->setTabVisible(static_cast<int>(TMainPage::SoundSystemTabItem), false);
    mainTabs_->setTabVisible(mainTabs_->indexOf(developerTab_), false);
    // A page tab only shows its page.
    SetInputRule(mainTabs_->tabBar(), TInputRule::OnlyShows);
    QObject::connect(mainTabs_->tabBar(), &QTabBar::tabBarClicked, &window_,
                     [this](int index) { handlers_.TabClicked(index); });
    BindPages(mainTabs_, ed_.PanelSwitching.MainTabControl);
    // The layer list stands over the right end of the page tabs and drops down over the pages.
    layerList_ = new TLayerList(ed_.Layers, panelControls_, panelControls_);
    // The heading stands in the row of the page tabs and no lower, clear of the top of the pages.
    layerList_->FitHeadingTo(mainTabs_->tabBar()->sizeHint().height());
    // The tabs keep clear of it: on a narrow window they scroll rather than run under it.
    auto* headingRoom = new QWidget(mainTabs_);
    headingRoom->setObjectName(QStringLiteral("LayerHeadingRoom"));
    mainTabs_->setCornerWidget(headingRoom, Qt::TopRightCorner);
    layerList_->KeepRoomFor(headingRoom);
    layerList_->SetColorPicker(handlers_.PickColor);
    WheelScrollsOver(panelControls_);
}

void TWindowLayout::buildShortCutsMemo() {
    shortCutsMemo_ = new QPlainTextEdit(viewportPanel_);
    shortCutsMemo_->setObjectName(QStringLiteral("ShortCutsMemo"));
    shortCutsMemo_->setReadOnly(true);
    shortCutsMemo_->setPlainText(QString::fromLatin1(kShortCutsText));
    shortCutsMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    shortCutsMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shortCutsMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shortCutsMemo_->setFocusPolicy(Qt::NoFocus);
    // As large as its text, each line on one line, with room for the close mark on the first.
    const QFontMetrics metrics(shortCutsMemo_->font());
    int textWidth = 0;
    const QStringList lines = QString::fromLatin1(kShortCutsText).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    }
    const int chrome =
        2 * (static_cast<int>(shortCutsMemo_->document()->documentMargin()) + shortCutsMemo_->frameWidth());
    const int memoWidth = textWidth + chrome + 24;
    const int memoHeight = static_cast<int>(lines.size()) * metrics.lineSpacing() + chrome + 4;
    shortCutsMemo_->setGeometry(8, 8, memoWidth, memoHeight);
    auto* closeMark = new QToolButton(shortCutsMemo_);
    closeMark->setText(QStringLiteral("x"));
    closeMark->setObjectName(QStringLiteral("CloseSCPath"));
    closeMark->setGeometry(memoWidth - 22, 2, 18, 18);
    SetInputRule(closeMark, TInputRule::OnlyShows);
    QObject::connect(closeMark, &QToolButton::clicked, &window_, [this] { handlers_.CloseShortCuts(); });
}

void TWindowLayout::SetStatusTip(const QString& Tip) {
    static_cast<TStatusLine*>(statusLabel_)->SetTip(Tip);
}

void TWindowLayout::buildStatusBar() {
    QStatusBar* bar = window_.statusBar();
    auto* pacer = new TStatusPacer(bar);
    // Long work paints its progress without drawing the 3D view's scene at each report.
    pacer->HoldDuringLongWork(viewportPanel_->GLView());
    statusLabel_ = new TStatusLine(bar);
    statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
    BindText(statusLabel_, ed_.PanelSwitching.StatusLabel);
    bar->addWidget(statusLabel_, 1);
    showHideControlsCB_ = new QCheckBox(QStringLiteral("Hide Panels"), bar);
    showHideControlsCB_->setObjectName(QStringLiteral("ShowHideControlsCB"));
    bar->addWidget(showHideControlsCB_);
    // Hiding the panels, opening the preferences: what the window shows.
    SetInputRule(showHideControlsCB_, TInputRule::OnlyShows);
    QObject::connect(showHideControlsCB_, &QCheckBox::clicked, &window_,
                     [this] { handlers_.ShowHideControls(); });
    auto* options = new QToolButton(bar);
    options->setObjectName(QStringLiteral("OptionsButton"));
    options->setText(QStringLiteral("Options"));
    options->setAutoRaise(true);
    SetInputRule(options, TInputRule::OnlyShows);
    QObject::connect(options, &QToolButton::clicked, &window_, [this] { handlers_.Options(); });
    optionsButton_ = options;
    bar->addPermanentWidget(options);
    rectModified_ = new QLabel(QStringLiteral("\u25CF"), bar);
    rectModified_->setObjectName(QStringLiteral("RectModified"));
    rectModified_->setToolTip(QStringLiteral("The project has changes that are not saved"));
    rectModified_->setStyleSheet(QStringLiteral("color: #FF6060"));
    rectModified_->hide();
    bar->addPermanentWidget(rectModified_);
    progressBar_ = new QProgressBar(bar);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setMaximumWidth(160);
    bar->addPermanentWidget(progressBar_);
    memoryLabel_ = new QLabel(bar);
    memoryLabel_->setObjectName(QStringLiteral("MemoryLabel"));
    bar->addPermanentWidget(memoryLabel_);
    // The "Hide Panels" box at the middle of the bar, whatever its width: the status line takes the half
    // before it, the box and the permanent figures the other half.
    const QPointer<QLabel> line(statusLabel_);
    bar->installEventFilter(new TOnResize(
        [bar, line] {
            if (line) {
                const int spacing =
                    std::max(bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing), 0);
                line->setMaximumWidth(std::max(0, bar->width() / 2 - line->x() - spacing));
            }
        },
        bar));
}

void TWindowLayout::buildResultPanels() {
    TEditor& ed = ed_;
    TPageParts& dist = objectPages_->Parts(TMainPage::DistributionTabItem);
    distribution_ = new TDistributionPanel(
        ed.Points.Distribution, [&ed] { return static_cast<int32_t>(ed.Points.DistributionStepsdB); },
        [&ed](int32_t steps) {
            ed.Points.DistributionStepsdB = static_cast<uint8_t>(steps);
            ed.Project.SetIsProjectModified(true);
        },
        dist.Widget);
    distribution_->setObjectName(QStringLiteral("DistributionFrame"));
    dist.Widget->layout()->addWidget(distribution_);

    // Either panel moves into a window of its own and back into its tab when that window closes. The
    // window gives the keys typed in it to the main window (TMainForm sets OnKey).
    const auto detachable = [this](QWidget* ExpandIcon, TMainPage Page, const QString& Caption, QSize Size,
                                   QSize Minimum, std::function<void(bool)> Detached) {
        auto* window = new TDetachedWindow(Caption, Size, Minimum, &window_);
        const int tab = static_cast<int>(Page);
        QWidget* home = objectPages_->Parts(Page).Widget;
        window->OnDetached = [this, tab, ExpandIcon, Detached] {
            ExpandIcon->hide();
            mainTabs_->setTabVisible(tab, false);
            Detached(true);
        };
        window->OnReturned = [this, tab, ExpandIcon, Detached] {
            mainTabs_->setTabVisible(tab, true);
            ExpandIcon->show();
            mainTabs_->setCurrentIndex(tab);
            Detached(false);
        };
        return std::make_pair(window, home);
    };
    auto* response = objectPages_->Parts(TMainPage::FreqRespTabItem)
                         .Widget->findChild<QWidget*>(QStringLiteral("MicResponseFrame"));
    auto* chart = response != nullptr ? response->findChild<TResponseChartWidget*>() : nullptr;
    if (chart != nullptr) {
        // Named, not bound: a lambda takes no structured binding in every compiler the trees use.
        const auto made = detachable(chart->ExpandPath(), TMainPage::FreqRespTabItem,
                                     QStringLiteral("Frequency Meassurements"), QSize(1124, 250),
                                     QSize(800, 250), [&ed](bool on) { ed.Points.ResponseDetached = on; });
        TDetachedWindow* window = made.first;
        QWidget* home = made.second;
        window->setObjectName(QStringLiteral("FreqMeasForm"));
        QObject::connect(chart, &TResponseChartWidget::ExpandClicked, &window_,
                         [window, response, home] { window->Detach(response, home); });
        responseWindow_ = window;
    }
    const auto made =
        detachable(distribution_->ExpandPath(), TMainPage::DistributionTabItem,
                   QStringLiteral("% Distribution"), QSize(800, 250), QSize(800, 250), [](bool) {});
    TDetachedWindow* window = made.first;
    QWidget* home = made.second;
    window->setObjectName(QStringLiteral("DistributionForm"));
    QObject::connect(distribution_, &TDistributionPanel::ExpandClicked, &window_,
                     [window, this, home] { window->Detach(distribution_, home); });
    distributionWindow_ = window;
}

void TWindowLayout::buildMechanicalForm() {
    TMechanicalDialog& dialog = ed_.Mechanical;
    mechanicalForm_ = new TMechanicalForm(dialog, &window_);
}

void TWindowLayout::BuildMenuCorner() {
    QMenuBar* menuBar = window_.menuBar();
    auto* corner = new QWidget(menuBar);
    auto* cornerRow = new QHBoxLayout(corner);
    cornerRow->setContentsMargins(0, 0, 4, 0);
    auto* bands = new QComboBox(corner);
    bands->setObjectName(QStringLiteral("FreqBandsCombo"));
    BindChoice(bands, ed_.Render.FreqBandsCombo);
    cornerRow->addWidget(bands);
    auto* freqs = new QComboBox(corner);
    freqs->setObjectName(QStringLiteral("FreqsCombo"));
    freqs->setMaxVisibleItems(20);
    BindChoice(freqs, ed_.Render.FreqsCombo);
    // After a band is chosen the keys go on with its centre frequencies: Up and Down step through them.
    QObject::connect(bands, &QComboBox::activated, freqs, [freqs] { freqs->setFocus(); });
    cornerRow->addWidget(freqs);
    logo_ = new QLabel(corner);
    logo_->setObjectName(QStringLiteral("LogoImage"));
    cornerRow->addWidget(logo_);
    menuBar->setCornerWidget(corner, Qt::TopRightCorner);
}

void TWindowLayout::ApplyAppearance() {
    ed_.Scene.Viewport3D1->Color = 0xFF161819;
    // The program's colours: a dark panel colour, the windows a little darker. They are the
    // application's, so that every window and dialog (the wizard, the offsets, the preferences, message
    // boxes) shows the main window's colours.
    const TAlphaColor panelColor = 0xFF3A3D42;
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(DarkenColor(panelColor, 10)));
    pal.setColor(QPalette::Base, QColor::fromRgba(0xFF26282C));
    pal.setColor(QPalette::AlternateBase, QColor::fromRgba(panelColor));
    pal.setColor(QPalette::Button, QColor::fromRgba(panelColor));
    pal.setColor(QPalette::Text, QColor(230, 232, 236));
    pal.setColor(QPalette::WindowText, QColor(230, 232, 236));
    pal.setColor(QPalette::ButtonText, QColor(230, 232, 236));
    pal.setColor(QPalette::Highlight, QColor(60, 130, 200));
    // A control that is off reads as off.
    const QColor off(0x7A, 0x7F, 0x87);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        pal.setColor(QPalette::Disabled, role, off);
    }
    QApplication::setPalette(pal);
    progressBar_->setTextVisible(false);
    // The render's look of the bar has a border the plain look has not, and asks for two pixels more:
    // the bar keeps the plain height in both, so that the status line, and the whole window above it,
    // stays where it is while a render shows its progress.
    progressBar_->setFixedHeight(progressBar_->sizeHint().height());
    // A stay-pressed tool button that is down shows the highlight colour; the mouse over a button
    // only outlines it, so that a hovered button never looks like the pressed one beside it.
    panelViewTools_->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 2px; padding: 2px; }"
                       "QToolButton:hover { border-color: #8A9099; }"
                       "QToolButton:checked { background: palette(highlight); "
                       "border-color: palette(highlight); color: white; }"
                       "QToolButton:disabled { color: #7A7F87; }"));
}

void TWindowLayout::FitPanels(int Width) {
    for (QWidget* area : objectPages_->LayoutAreas()) {
        const int menuWidth = area->property("menuWidth").toInt();
        // A panel wider than the page is cut at the page's edge, not widening the window.
        const TPanelWidth pw = PanelWidthFor(Width - menuWidth, area->property("widthLimit").toInt());
        area->setMaximumWidth(pw.Fill ? QWIDGETSIZE_MAX : pw.Width);
    }
}

} // namespace vendrel
