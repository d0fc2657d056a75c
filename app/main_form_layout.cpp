// The main window's layout, navigation, units and status figures.

#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/about_form.h"
#include "app/crash_log.h"
#include "app/main_form.h"
#include "app/main_menus.h"
#include "editor/developer_tools.h"
#include "editor/documents.h"
#include "editor/editor.h"
#include "editor/preferences.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/developer_tab.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/kind_pages.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/tool_controls.h"
#include "editor/qt/ui_bindings.h"
#include "editor/qt/view_tools.h"
#include "editor/qt/viewport_panel.h"
#include "editor/sound_systems.h"
#include "panels/layer_list.h"
#include "panels/mechanical_form.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/system_helpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// buildShortCutsMemo measures this text to size the memo, so a row can be added or removed here
// alone. The text is read as Latin-1 and split at each line break; the last row has no break,
// which would count as one more, empty row.
constexpr const char* kShortCutsText = "F1    3D View\n"
                                       "F2    Side View\n"
                                       "F3    Top View (again: turn half a turn)\n"
                                       "F4    Front View (again: turn half a turn)\n"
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
                                       "Ctrl+Shift+Left drag    Select by area (2D views)\n"
                                       "F6 / F7    Throw / Coverage Lines\n"
                                       "F8 / F9    Grid Venue / Zone Edges";

// The status line: one line of the width the status bar gives it; a longer text ends in "..." and its
// tooltip shows it whole.
class TStatusLine : public QLabel {
public:
    explicit TStatusLine(QWidget* Parent) : QLabel(Parent) { setProperty("elidesText", true); }
    // A QLabel asks for the width of its text, so a long message would push the window wider. A
    // minimum width of 0 lets the status bar decide the width, while the height stays that of a
    // normal label.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    // QLabel's own painting is not called, so the text is drawn as plain text and without a
    // pixmap. The text is shortened anew at each painting; text() keeps the whole message, and a
    // wider window shows more of it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(room, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
    bool event(QEvent* Event) override {
        if (Event->type() == QEvent::ToolTip) {
            // The tooltip appears only when the text does not fit: a text of 300 pixels in a room
            // of 200 is shown, one of exactly 200 is not, and a tooltip still open is hidden.
            if (fontMetrics().horizontalAdvance(text()) > contentsRect().width()) {
                QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), text(), this);
            } else {
                QToolTip::hideText();
            }
            // The event counts as handled in both cases, so QLabel does not go on to show a
            // tooltip of its own.
            return true;
        }
        return QLabel::event(Event);
    }
};

} // namespace

// Binds the window's commands, fills the menu bar and the scene menu from their tables and keeps
// the submenus whose contents change at run time. The action table, the documents and the object
// pages must exist already: the line-array page gets a button here, and buildCentralArea makes
// that page.
void TMainForm::buildMenus() {
    TEditor& ed = *Editor;
    TWindowCommands& w = Commands;
    w.SaveReportAction.OnExecute = [this] { SaveReportActionExecute(); };
    w.ExitAction.OnExecute = [this] { ExitActionExecute(); };
    w.LeftToolPanelItem.OnExecute = [this] { LeftToolPanelItemClick(); };
    w.SPLBarPanelItem.OnExecute = [this] { SPLBarPanelItemClick(); };
    w.ConfigPanelItem.OnExecute = [this] { ConfigPanelItemClick(); };
    w.ShortCutsItem.OnExecute = [this] { ShortCutsItemClick(); };
    w.DumpLogMenuItem.OnExecute = [this] { DumpLogMenuItemClick(); };
    w.AboutItem.OnExecute = [this] { AboutItemClick(); };
    // Makes one handler per page: the page is copied into the inner function, while the captured
    // reference is bound to the editor itself and not to a local, so it stays valid after this
    // function returns, as long as the editor lives.
    const auto page = [&ed](TMainPage Page) { return [&ed, Page] { ed.PanelSwitching.ShowPage(Page); }; };
    w.ShowVenuePage.OnExecute = page(TMainPage::VenueAndZonesTabItem);
    w.ShowArraysPage.OnExecute = page(TMainPage::LineArrayTabItem);
    w.ShowCabinetsPage.OnExecute = page(TMainPage::CabinetsTabItem);
    w.ShowResponsePage.OnExecute = page(TMainPage::FreqRespTabItem);
    w.PreferMenuItem.OnExecute = [this] { PreferMenuItemClick(); };
    w.ProjectInfoItem.OnExecute = [this] { ProjectInfoItemClick(); };
    w.EnvironmentItem.OnExecute = [this] { EnvironmentItemClick(); };
    w.LibraryReportItem.OnExecute = [this] { LibraryReportItemClick(); };

    std::vector<std::pair<std::string, QMenu*>> named;
    // BuildMenus also hands back the menus that have a name in the table. Two of them are kept as
    // members, because CreateMRUItems and LayersChanged fill them again later; a name missing from
    // the table leaves its member as it was, and the users of these members check for null.
    BuildMenus(menuBar(), nullptr, MainMenuTable(ed, *Documents, w), *actions_, &named);
    for (const auto& [name, menu] : named) {
        if (name == "ReOpenItem") {
            reOpenItem_ = menu;
        } else if (name == "MoveToLayerMenuMain") {
            moveToLayerMain_ = menu;
        }
    }
    // The menu is found by its title, ampersand included, so a changed title in the table would
    // leave it without this object name and give no error.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        if (menu->title() == QStringLiteral("&Options")) {
            menu->setObjectName(QStringLiteral("OptionsMenu"));
        }
    }

    // The band and centre-frequency lists sit in the menu bar, before the logo.
    auto* corner = new QWidget(menuBar());
    auto* cornerRow = new QHBoxLayout(corner);
    cornerRow->setContentsMargins(0, 0, 4, 0);
    auto* bands = new QComboBox(corner);
    bands->setObjectName(QStringLiteral("FreqBandsCombo"));
    BindChoice(bands, ed.Render.FreqBandsCombo);
    cornerRow->addWidget(bands);
    auto* freqs = new QComboBox(corner);
    freqs->setObjectName(QStringLiteral("FreqsCombo"));
    freqs->setMaxVisibleItems(20);
    BindChoice(freqs, ed.Render.FreqsCombo);
    cornerRow->addWidget(freqs);
    logo_ = new QLabel(corner);
    logo_->setObjectName(QStringLiteral("LogoImage"));
    cornerRow->addWidget(logo_);
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);

    popupGlobalMenu_ = new QMenu(this);
    popupGlobalMenu_->setObjectName(QStringLiteral("PopupGlobalMenu"));
    std::vector<std::pair<std::string, QMenu*>> popupNamed;
    BuildMenus(nullptr, popupGlobalMenu_, SceneMenuTable(ed, *Documents), *actions_, &popupNamed);
    for (const auto& [name, menu] : popupNamed) {
        if (name == "AssignDSPProcessMenuItem") {
            assignMenu_ = menu;
        } else if (name == "MoveToLayerMenuItem") {
            moveToLayerScene_ = menu;
        }
    }
    // The hook only serves later changes, so the menu is filled once by hand right after. Both
    // come after the search above, since RebuildAssignMenu does nothing while assignMenu_ is null.
    ed.Processes.OnAssignMenuChanged = [this] { RebuildAssignMenu(); };
    RebuildAssignMenu();
    {
        // Sound systems come from the library through the scene menu (its table) and from the
        // line-array page too.
        QAction* addSystem = actions_->Of(Documents->Systems->OpenLibSoundSystemAction);
        auto* b = new QToolButton(objectPages_->Parts(TMainPage::LineArrayTabItem).Commands);
        b->setObjectName(QStringLiteral("InsertSoundSystemB"));
        b->setDefaultAction(addSystem);
        // Set after the default action, because setDefaultAction puts the action's own text and
        // tooltip on the button and would replace a hint set earlier.
        b->setToolTip(QString::fromStdString(Documents->Systems->OpenLibSoundSystemAction.Hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        objectPages_->Parts(TMainPage::LineArrayTabItem).AddCommand(b);
    }
    // Whether the two submenus can be used is asked each time the scene menu is about to open. The
    // signal is the parent menu's, so it also arrives while a submenu is disabled, and can enable
    // it again.
    connect(popupGlobalMenu_, &QMenu::aboutToShow, this, [this, &ed] {
        if (assignMenu_ != nullptr) {
            assignMenu_->setEnabled(ed.Processes.AssignDSPProcessAction.Enabled());
        }
        if (moveToLayerScene_ != nullptr) {
            moveToLayerScene_->setEnabled(ed.Layers.MoveToLayerMenuItem.Enabled());
        }
    });
    if (moveToLayerMain_ != nullptr) {
        connect(moveToLayerMain_, &QMenu::aboutToShow, this,
                [this, &ed] { moveToLayerMain_->setEnabled(ed.Layers.MoveToLayerMenuMain.Enabled()); });
        // The submenu's own aboutToShow is not enough here: once disabled, the submenu cannot be
        // opened, so the signal that would enable it never comes. This hook sets the state on the
        // entry in the parent menu without the submenu having to open.
        ed.Layers.MoveToLayerMenuMain.OnMirror = [this, &ed] {
            moveToLayerMain_->menuAction()->setEnabled(ed.Layers.MoveToLayerMenuMain.Enabled());
        };
    }
    // First filling of both move menus; it has to come after the tables are built, when the two
    // pointers are known.
    LayersChanged();
    // The box opens empty. On Cancel the text comes back empty and is still written to Name, so
    // the caller must go by the returned value and not by the name.
    ed.Layers.AskLayerName = [this](std::string& Name) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, QStringLiteral("Change Layer Name"), QStringLiteral("New Name:"),
                                  QLineEdit::Normal, QString(), &ok);
        Name = text.toStdString();
        return ok;
    };
}

// Brings the layer list and both move menus in line with the layers. It can run while the window
// is still being built, since buildCentralArea installs it as the layers' hook before buildMenus
// has found the menus, hence the null checks for the list and for each menu.
void TMainForm::LayersChanged() {
    TLayers& layers = Editor->Layers;
    if (layerList_ != nullptr) {
        layerList_->Refresh();
    }
    const auto fill = [this, &layers](QMenu* menu) {
        if (menu == nullptr) {
            return;
        }
        // Clearing deletes the actions the menu owns, and their connections go with them, so
        // repeated filling leaves no old handlers behind.
        menu->clear();
        for (size_t i = 0; i < layers.LayerItems.size(); ++i) {
            const auto& item = layers.LayerItems[i];
            QPixmap swatch(15, 10);
            swatch.fill(QColor::fromRgba(item.Color));
            QAction* a = menu->addAction(QIcon(swatch), QString::fromStdString(item.Text));
            // The action remembers the layer's position at the time of filling and not the layer
            // itself. After layers are added, removed or moved the menus must be filled again, or
            // an entry would point at another layer.
            const int index = static_cast<int>(i);
            connect(a, &QAction::triggered, this,
                    [this, index] { Editor->Layers.MoveToLayerActionExecute(index); });
        }
    };
    fill(moveToLayerMain_);
    fill(moveToLayerScene_);
}

// Offers the layers for one object in a menu at the mouse. The object is kept in
// changeLayerTarget_ and read only when an entry is chosen, since popup() returns at once, before
// the user has picked anything.
void TMainForm::PopupChangeLayer(TObject* Target) {
    changeLayerTarget_ = Target;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupChangeLayer"));
    // The menu must outlive this function, so it is made on the heap and deletes itself when
    // closed; without this each call would leave one more menu behind as a child of the window.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* items = menu->addMenu(QStringLiteral("Change to Layer"));
    items->setObjectName(QStringLiteral("ChangeLayerMenuItem"));
    const auto& list = Editor->Layers.LayerItems;
    for (size_t i = 0; i < list.size(); ++i) {
        QPixmap swatch(15, 10);
        swatch.fill(QColor::fromRgba(list[i].Color));
        QAction* a = items->addAction(QIcon(swatch), QString::fromStdString(list[i].Text));
        // Object names count from 1 and the index handed to the editor from 0: the first layer's
        // entry is ChangeLayersPopUp1 and calls ChangeToLayer with 0.
        a->setObjectName(QStringLiteral("ChangeLayersPopUp%1").arg(i + 1));
        const int index = static_cast<int>(i);
        connect(a, &QAction::triggered, this, [this, index] {
            Editor->Layers.ChangeToLayer(dynamic_cast<TQzControl3D*>(changeLayerTarget_), index);
        });
    }
    menu->popup(QCursor::pos());
}

void TMainForm::RebuildAssignMenu() {
    if (assignMenu_ == nullptr) {
        return;
    }
    assignMenu_->clear();
    for (const TProcessMenuItem& item : Editor->Processes.AssignMenuItems()) {
        QAction* a = assignMenu_->addAction(QString::fromStdString(item.Text));
        if (item.Tag == 0) {
            a->setObjectName(QStringLiteral("ProcessPopUp0"));
        }
        // The handler gets a copy of the tag, because the item belongs to the list being walked,
        // and a reference to it could not be relied on when the user clicks later.
        const int32_t tag = item.Tag;
        connect(a, &QAction::triggered, this, [this, tag] { Editor->Processes.AssignDSPProcessItem(tag); });
    }
}

// Stacks two areas in a splitter: the tools, the view and the level bar on top, the page tabs
// below. It sets the members that the menus, the panel commands and the resizing use, so it runs
// before them. Within it, the view comes before the shortcuts memo laid over it, and the object
// pages before the result panels put into them.
void TMainForm::buildCentralArea() {
    TEditor& ed = *Editor;
    auto* central = new QWidget(this);
    auto* splitter = new QSplitter(Qt::Vertical, central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(splitter);

    auto* top = new QWidget(splitter);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    viewTools_ = new TViewTools(ed, *actions_, top);
    panelViewTools_ = viewTools_;
    row->addWidget(panelViewTools_);
    viewportPanel_ = new TViewportPanel(ed, top);
    // The stretch of 1 belongs to the view alone, so a wider window widens the view and not the
    // tool strip or the level bar.
    row->addWidget(viewportPanel_, 1);
    connect(viewportPanel_->GLView()->ScreenShotButton(), &QToolButton::clicked, this,
            [this] { ImageScreenShotClick(); });
    buildShortCutsMemo();

    // The level bar scrolls, too, in a window too low for it.
    auto* mapBarScroll = new QScrollArea(top);
    mapBarScroll->setFrameShape(QFrame::NoFrame);
    mapBarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mapBarScroll->setWidgetResizable(true);
    mapBar_ = new TMapBarPanel(ed, mapBarScroll);
    mapBarScroll->setWidget(mapBar_);
    panelMapBar_ = mapBarScroll;
    panelMapBar_->setObjectName(QStringLiteral("PanelMapBar"));
    // Room for the bar and, in a window too low for it, for the scroll bar beside it.
    panelMapBar_->setFixedWidth(112 + mapBarScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    row->addWidget(panelMapBar_);

    panelControls_ = new QWidget(splitter);
    panelControls_->setObjectName(QStringLiteral("PanelControls"));
    auto* controls = new QVBoxLayout(panelControls_);
    controls->setContentsMargins(0, 0, 0, 0);
    mainTabs_ = new QTabWidget(panelControls_);
    mainTabs_->setObjectName(QStringLiteral("MainTabControl"));
    controls->addWidget(mainTabs_);
    // The pages of the placed objects, each kind's panels in its page.
    objectPages_ = new TObjectPages(ed, *actions_, mainTabs_);
    // The pages are registered before the Developer tab is added, which puts that tab behind them.
    // The code uses TMainPage values directly as tab indexes, so the order of the tabs has to
    // match the order of the enumerators.
    RegisterBuiltInPages(*objectPages_);
    ed.Panels = objectPages_;
    auto* developerScroll = new QScrollArea(mainTabs_);
    developerScroll->setObjectName(QStringLiteral("DeveloperTabItem"));
    developerTabWidget_ = new TDeveloperTab(ed, developerScroll);
    developerScroll->setWidget(developerTabWidget_);
    developerScroll->setWidgetResizable(true);
    developerTab_ = developerScroll;
    mainTabs_->addTab(developerTab_, QStringLiteral("Developer"));
    mainTabs_->setTabVisible(static_cast<int>(TMainPage::BeamSteeringTabItem), false);
    mainTabs_->setTabVisible(static_cast<int>(TMainPage::SoundSystemTabItem), false);
    mainTabs_->setTabVisible(DeveloperTabIndex(), false);
    // tabBarClicked comes from the user's clicks, also on the tab already open, but not from
    // setCurrentIndex. Pages switched by the program therefore do not change the tab index stored
    // by MainTabItemClick.
    connect(mainTabs_->tabBar(), &QTabBar::tabBarClicked, this,
            [this](int index) { MainTabItemClick(index); });
    BindPages(mainTabs_, ed.PanelSwitching.MainTabControl);
    // The layer list stands over the right end of the page tabs and drops down over the pages.
    layerList_ = new TLayerList(ed.Layers, panelControls_, panelControls_);
    // The heading stands in the row of the page tabs and no lower, clear of the top of the pages.
    layerList_->FitHeadingTo(mainTabs_->tabBar()->sizeHint().height());
    ed.Layers.OnLayersChanged = [this] { LayersChanged(); };
    buildResultPanels();
    buildMechanicalForm();

    // The order of these two calls gives the indexes used for the stretch factors: 0 is the upper
    // area, which takes the larger share of added height, and 1 the pages.
    splitter->addWidget(top);
    splitter->addWidget(panelControls_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(central);
    setMinimumSize(550, 400);
}

// Lays the list of shortcuts over the 3D view as a child of its panel, at a fixed size worked out
// from the text. Both scroll bars and line wrapping are off, so the computed size has to hold
// every row in full.
void TMainForm::buildShortCutsMemo() {
    shortCutsMemo_ = new QPlainTextEdit(viewportPanel_);
    shortCutsMemo_->setObjectName(QStringLiteral("ShortCutsMemo"));
    shortCutsMemo_->setReadOnly(true);
    shortCutsMemo_->setPlainText(QString::fromLatin1(kShortCutsText));
    shortCutsMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    shortCutsMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shortCutsMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without focus the memo takes no key presses away from the window when it is clicked.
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
    // The extra 24 pixels hold the close mark. With a text 300 wide, a margin of 4 and a frame of
    // 1, the border takes 2 * (4 + 1) = 10 and the memo is 334 wide.
    const int memoWidth = textWidth + chrome + 24;
    // The 19 rows at a line spacing of 16 give 304, and with a border of 10 and 4 to spare the
    // memo is 318 high.
    const int memoHeight = static_cast<int>(lines.size()) * metrics.lineSpacing() + chrome + 4;
    shortCutsMemo_->setGeometry(8, 8, memoWidth, memoHeight);
    auto* closeMark = new QToolButton(shortCutsMemo_);
    closeMark->setText(QStringLiteral("x"));
    closeMark->setObjectName(QStringLiteral("CloseSCPath"));
    // The mark is 18 wide and starts 22 before the right edge, which leaves 4 pixels beside it: in
    // a memo 334 wide it covers 312 to 330. It is a child of the memo and is hidden along with it.
    closeMark->setGeometry(memoWidth - 22, 2, 18, 18);
    connect(closeMark, &QToolButton::clicked, this, [this] { CloseSCPathClick(); });
}

// The message and the Hide Panels box stand on the left and share the free width equally; the
// widgets added as permanent gather at the right end in the order of the calls.
void TMainForm::buildStatusBar() {
    QStatusBar* bar = statusBar();
    statusLabel_ = new TStatusLine(bar);
    statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
    BindText(statusLabel_, Editor->PanelSwitching.StatusLabel);
    bar->addWidget(statusLabel_, 1);
    showHideControlsCB_ = new QCheckBox(QStringLiteral("Hide Panels"), bar);
    showHideControlsCB_->setObjectName(QStringLiteral("ShowHideControlsCB"));
    bar->addWidget(showHideControlsCB_, 1);
    // The signal is clicked and not toggled: ConfigPanelItemClick sets the box from code, which
    // emits toggled but not clicked, so the two handlers do not call each other.
    connect(showHideControlsCB_, &QCheckBox::clicked, this, [this] { ShowHideControlsCBClick(); });
    auto* options = new QToolButton(bar);
    options->setObjectName(QStringLiteral("OptionsButton"));
    options->setText(QStringLiteral("Options"));
    options->setAutoRaise(true);
    connect(options, &QToolButton::clicked, this, [this] { OptionsButtonClick(); });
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
}

// ---------------------------------------------------------------------------------------------------
// Panels and tabs

void TMainForm::setPanelVisible(QWidget* Panel, const TUIAction& Item, const char* Key) {
    // The command's check state decides, so it must have its new value before this runs. The
    // choice is stored under the given key only while a settings file is open; the panel follows
    // in any case.
    Panel->setVisible(Item.Checked());
    if (SettingsIni) {
        SettingsIni->WriteBool("Panels", Key, Item.Checked());
    }
}

void TMainForm::LeftToolPanelItemClick() {
    setPanelVisible(panelViewTools_, Commands.LeftToolPanelItem, "ViewTools");
}

void TMainForm::SPLBarPanelItemClick() {
    setPanelVisible(panelMapBar_, Commands.SPLBarPanelItem, "ViewSPLBar");
}

void TMainForm::ConfigPanelItemClick() {
    setPanelVisible(panelControls_, Commands.ConfigPanelItem, "ViewConfig");
    // The box says the opposite of the menu item: it is ticked when the item is not, that is, when
    // the panel is hidden.
    showHideControlsCB_->setChecked(!Commands.ConfigPanelItem.Checked());
}

// Counterpart of ConfigPanelItemClick, for the box in the status bar. With the panel shown the box
// is clear; a click ticks it, the item becomes unchecked and the panel is hidden. The next click
// reverses all three.
void TMainForm::ShowHideControlsCBClick() {
    // The item takes the box's state from before the click, so a click toggles the panel.
    Commands.ConfigPanelItem.SetChecked(!showHideControlsCB_->isChecked());
    setPanelVisible(panelControls_, Commands.ConfigPanelItem, "ViewConfig");
}

// Puts the distribution panel into its page and gives it and the response chart a window each to
// move into. The pages must be registered first, since their parts are looked up here.
void TMainForm::buildResultPanels() {
    TEditor& ed = *Editor;
    TPageParts& dist = objectPages_->Parts(TMainPage::DistributionTabItem);
    distribution_ = new TDistributionPanel(
        ed.Points.Distribution, [&ed] { return static_cast<int32_t>(ed.Points.DistributionStepsdB); },
        [&ed](int32_t steps) {
            // The steps are kept in one byte, so only values from 0 to 255 come through unchanged.
            // A change counts as a change of the project and marks it modified.
            ed.Points.DistributionStepsdB = static_cast<uint8_t>(steps);
            ed.Project.SetIsProjectModified(true);
        },
        dist.Widget);
    distribution_->setObjectName(QStringLiteral("DistributionFrame"));
    dist.Widget->layout()->addWidget(distribution_);
    ed.Points.Distribution.OnChanged = [this] { distribution_->Mirror(); };

    // Either panel moves into a window of its own and back into its tab when that window closes.
    const auto detachable = [this](QWidget* ExpandIcon, TMainPage Page, const QString& Caption, QSize Size,
                                   QSize Minimum, std::function<void(bool)> Detached) {
        auto* window = new TDetachedWindow(Caption, Size, Minimum, this);
        const int tab = static_cast<int>(Page);
        QWidget* home = objectPages_->Parts(Page).Widget;
        // While the panel is in its own window its tab is hidden, as the page would be empty, and
        // so is the icon that detached it. Returning undoes both and opens the tab, so the user
        // sees where the panel went.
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
        // A detached window receives its own key presses; passing them on keeps the main window's
        // shortcuts working there.
        window->OnKey = [this](QKeyEvent* Event) { keyOfOtherWindow(Event); };
        return std::make_pair(window, home);
    };
    // The frame is looked up by its object name inside the page. If the frame or the chart in it
    // is not found, no response window is made, so users of responseWindow_ have to reckon with
    // null, as buildMechanicalForm does.
    auto* response = objectPages_->Parts(TMainPage::FreqRespTabItem)
                         .Widget->findChild<QWidget*>(QStringLiteral("MicResponseFrame"));
    auto* chart = response != nullptr ? response->findChild<TResponseChartWidget*>() : nullptr;
    if (chart != nullptr) {
        auto [window, home] = detachable(
            chart->ExpandPath(), TMainPage::FreqRespTabItem, QStringLiteral("Frequency Meassurements"),
            QSize(1124, 250), QSize(800, 250), [&ed](bool on) { ed.Points.ResponseDetached = on; });
        window->setObjectName(QStringLiteral("FreqMeasForm"));
        // These captures name structured bindings, which a lambda may do from C++20 on.
        connect(chart, &TResponseChartWidget::ExpandClicked, this,
                [window, response, home] { window->Detach(response, home); });
        responseWindow_ = window;
    }
    // The same steps as for the response chart, but the editor keeps no flag for a detached
    // distribution, so the callback is empty.
    auto [window, home] =
        detachable(distribution_->ExpandPath(), TMainPage::DistributionTabItem,
                   QStringLiteral("% Distribution"), QSize(800, 250), QSize(800, 250), [](bool) {});
    window->setObjectName(QStringLiteral("DistributionForm"));
    connect(distribution_, &TDistributionPanel::ExpandClicked, this,
            [window, this, home] { window->Detach(distribution_, home); });
    distributionWindow_ = window;
}

void TMainForm::buildMechanicalForm() {
    TMechanicalDialog& dialog = Editor->Mechanical;
    mechanicalForm_ = new TMechanicalForm(dialog, this);
    // The windows that stay on top give way to the modal dialog and stay on top again afterwards.
    mechanicalForm_->OnModal = [this](bool Modal) {
        // Searched by name at each call and not stored, so the form may be created or deleted in
        // between; when it is absent the loop skips it.
        QWidget* dspForm = findChild<QWidget*>(QStringLiteral("DSPProcessForm"));
        for (QWidget* w : {static_cast<QWidget*>(responseWindow_), dspForm}) {
            if (w == nullptr) {
                continue;
            }
            // Changing a window flag hides a window that is showing. Its visibility is noted
            // first, so that it is shown again afterwards while one that was closed stays closed.
            const bool shown = w->isVisible();
            w->setWindowFlag(Qt::WindowStaysOnTopHint, !Modal);
            if (shown) {
                w->show();
            }
        }
    };
    dialog.ShowModal = [this](TCabArray& Array) { mechanicalForm_->ShowModalOn(Array); };
}

// Runs on a click on a page tab. It stores the index for the settings, asks for the distribution
// when its page is the one clicked, and refreshes the developer page's hit test whichever tab was
// chosen.
void TMainForm::MainTabItemClick(int Index) {
    if (SettingsIni) {
        SettingsIni->WriteInteger("MainForm", "TabIndex", Index);
    }
    if (Index == static_cast<int>(TMainPage::DistributionTabItem)) {
        Editor->Points.ShowDistribution();
    }
    developerTabWidget_->ShowInputHitTest();
}

void TMainForm::ShortCutsItemClick() {
    shortCutsMemo_->setVisible(Commands.ShortCutsItem.Checked());
}

void TMainForm::CloseSCPathClick() {
    shortCutsMemo_->hide();
    // Closing by the mark bypasses the menu, so the item is unchecked here; otherwise the next use
    // of the command would start from the wrong state.
    Commands.ShortCutsItem.SetChecked(false);
}

void TMainForm::DumpLogMenuItemClick() {
    const fs::path log = fs::path(AppDataPath) / kDumpLogName;
    // With no log file yet the command does nothing, and the desktop is not asked to open a path
    // that is not there.
    if (fs::exists(log)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(log.string())));
    }
}

// The start window serves as the About box; it is not owned here, so it is shown again and not
// created.
void TMainForm::AboutItemClick() {
    about_.show();
    about_.raise();
    about_.FormActivate();
}

// Fits the page panels to the width left beside their menus: with a central area 1000 wide and a
// menuWidth of 200, PanelWidthFor gets 800 and the area's limit. A property that is not set reads
// as 0. Before there is a central widget the window's own width is used.
void TMainForm::FormResize() {
    const int w = centralWidget() != nullptr ? centralWidget()->width() : width();
    for (QWidget* area : objectPages_->LayoutAreas()) {
        const int menuWidth = area->property("menuWidth").toInt();
        // A panel wider than the page is cut at the page's edge, not widening the window.
        const TPanelWidth pw = PanelWidthFor(w - menuWidth, area->property("widthLimit").toInt());
        // QWIDGETSIZE_MAX is Qt's value for no limit, so a filling panel also loses a narrower
        // limit set by an earlier resize.
        area->setMaximumWidth(pw.Fill ? QWIDGETSIZE_MAX : pw.Width);
    }
    // Resizes that come before the settings are read are not written, as they would replace the
    // stored size with that of a window still being set up.
    if (settingsRead_ && SettingsIni) {
        SettingsIni->WriteInteger("MainForm", "Width", width());
        SettingsIni->WriteInteger("MainForm", "Height", height());
    }
}

// ---------------------------------------------------------------------------------------------------
// Units and status

void TMainForm::UpdateSystemUnits() {
    Prefs.MetricSystem = Preferences->IsMetric();
    // Compared before the next line overwrites the editor's units; afterwards the two would agree
    // and the offsets dialog would not be converted.
    const bool changed = Editor->State.Units.Metric != Prefs.MetricSystem;
    Editor->State.Units = UnitSystemOf(Prefs.MetricSystem);
    // The offsets dialog is converted and refilled only on a real switch, so calling this again
    // with the same units leaves its fields alone.
    if (changed && offsetsWindow_ != nullptr) {
        Editor->OffsetsDialog.UnitsChanged();
        offsetsWindow_->Refill();
    }
    // The preferences' temperature, venue fields, unit label and grid title.
    Preferences->ShowUnits();
    UpdatePosStepsUnits();
    // Every panel shows its values in the units now in force.
    for (TObjectKind* kind : Editor->Kinds.All()) {
        kind->ForEachObject([](TQzControl3D& Obj) {
            // Objects without a panel give null here and are passed over.
            if (IObjectPanel* panel = PanelOf<IObjectPanel>(Obj)) {
                panel->UpdateValues();
            }
        });
    }
    Editor->Grid.DrawVenueLength();
}

void TMainForm::UpdatePosStepsUnits() {
    if (viewTools_ != nullptr) {
        viewTools_->ShowPosStepTexts(Prefs.MetricSystem);
    }
}

TMemoryFigures TMainForm::memoryFigures() const {
    TAcousticProject& p = *AcousticProject;
    // Refreshed first, because the figures read below come from what this call stores in the
    // project.
    p.RefreshMemoryFigures();
    TMemoryFigures f;
    // 1048576 is 1024 * 1024, so a working set of 268435456 bytes gives 256.0 MB.
    f.ProcessMB = static_cast<double>(GetProcessWorkingSet(static_cast<uint32_t>(getpid()))) / 1048576.0;
    f.MemInitialMB = p.MemInitial();
    f.InstalledMB = p.MemInstalled();
    f.MaxMemoryToUseMB = p.MaxMemoryToUse();
    f.UsedMB = p.MemUsed();
    f.MapsMB = p.CalcMemoryInAllMaps(PhysicalSpace->PixelToMeters());
    return f;
}

void TMainForm::ShowMemoryInfo() {
    TAcousticProject& p = *AcousticProject;
    // While the project is checking memory itself the figures are left alone, and the label keeps
    // its last text.
    if (p.IsCheckingMemory()) {
        return;
    }
    // Has to come before the label's text too: it refreshes the project, and the text below reads
    // the used and installed memory straight from there.
    const TMemoryFigures figures = memoryFigures();
    if (Preferences) {
        Preferences->ShowMemoryInfo(figures);
    }
    // The label needs a single Latin-1 character. A German comma comes through as it is; a decimal
    // sign outside Latin-1 becomes 0, and the next statement then uses a point.
    const char separator = QLocale().decimalPoint().at(0).toLatin1();
    memoryLabel_->setText(QString::fromStdString(MemoryStatusText(
        p.MemUsed(), p.MemInstalled(), PhysicalSpace->PixelToMeters(), separator ? separator : '.')));
}

// Fills the recent-files menu anew from the documents' list. Called before the menu or the
// documents exist, it does nothing.
void TMainForm::CreateMRUItems() {
    if (reOpenItem_ == nullptr || !Documents) {
        return;
    }
    reOpenItem_->clear();
    for (size_t i = 0; i < Documents->MRU.size(); ++i) {
        const std::string& path = Documents->MRU[i];
        if (path.empty()) {
            continue;
        }
        QAction* item = reOpenItem_->addAction(QString::fromStdString(path));
        // The name carries the position in the list and not in the menu: with an empty second
        // entry the items are MRU0 and MRU2.
        item->setObjectName(QStringLiteral("MRU%1").arg(i));
        item->setToolTip(QString::fromStdString(path));
        // The path is copied into the handler, so it stays valid when the list changes after the
        // menu was filled.
        connect(item, &QAction::triggered, this, [this, path] { Documents->ReOpenItemClick(path); });
    }
}

} // namespace vendrel
