#include "editor/qt/object_pages.h"

#include "editor/editor.h"
#include "editor/qt/ui_bindings.h"
#include "panels/object_panel.h"
#include "panels/row_list.h"
#include "platform/qt/input_rules.h"
#include "platform/qt/page_focus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vendrel {

namespace {

// The pages of the main tab control: caption, object name, width of the command column (0: none) and
// the widest its panel area grows (the zones' panels take more room than the rows of the other pages).
struct TPageRow {
    TMainPage Page;
    const char* Caption;
    const char* Name;
    int MenuWidth;
    int WidthLimit;
};
constexpr TPageRow kPages[] = {
    {TMainPage::LineArrayTabItem, "Line Arrays", "LineArrayTabItem", 150, 1400},
    {TMainPage::VenueAndZonesTabItem, "Venue and Zones", "VenueAndZonesTabItem", 150, 1600},
    {TMainPage::CabinetsTabItem, "Cabinets", "CabinetsTabItem", 150, 1400},
    {TMainPage::BeamSteeringTabItem, "Beam Steering", "BeamSteeringTabItem", 150, 1400},
    {TMainPage::SoundSystemTabItem, "Sound Systems", "SoundSystemTabItem", 0, 1400},
    {TMainPage::DSPTabItem, "DSP", "DSPTabItem", 150, 1400},
    {TMainPage::FreqRespTabItem, "Frequency Response", "FreqRespTabItem", 0, 1400},
    {TMainPage::DistributionTabItem, "Distribution", "DistributionTabItem", 0, 1400},
};

// The margin the style leaves between an item's edge and its text.
int itemTextMargin(const QWidget& View) {
    return View.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &View) + 1;
}

// Lays out Layout's text in lines no wider than Width: broken between words where they fit, inside a word
// longer than a line. Returns the lines' height.
qreal layOutLines(QTextLayout& Layout, qreal Width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Layout.setTextOption(option);
    Layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = Layout.createLine(); line.isValid(); line = Layout.createLine()) {
        line.setLineWidth(Width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    Layout.endLayout();
    return height;
}

// The venue list's items: a name longer than the list is wide goes on in further lines of its item, so
// the list never scrolls sideways and every name reads whole.
class TWrappedNames : public QStyledItemDelegate {
public:
    explicit TWrappedNames(QListWidget* List) : QStyledItemDelegate(List), list_(*List) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QStyleOptionViewItem o(Option);
        initStyleOption(&o, Index);
        const QSize line = QStyledItemDelegate::sizeHint(o, Index);
        QTextLayout text(o.text, o.font);
        const int height = static_cast<int>(std::ceil(layOutLines(text, textWidth())));
        return {list_.viewport()->width(), line.height() + std::max(0, height - o.fontMetrics.height())};
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        QStyleOptionViewItem o(Option);
        initStyleOption(&o, Index);
        const QString name = o.text;
        o.text.clear();
        const QWidget* view = o.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        // The item's background, selection and focus as the style draws them; the name over them.
        style->drawControl(QStyle::CE_ItemViewItem, &o, Painter, view);
        QTextLayout text(name, o.font);
        const qreal height = layOutLines(text, textWidth());
        const QPalette::ColorGroup group = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (o.state & QStyle::State_Active) ? QPalette::Normal
                                                                              : QPalette::Inactive;
        Painter->save();
        Painter->setPen(o.palette.color(group, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                  : QPalette::Text));
        text.draw(Painter, QPointF(o.rect.left() + itemTextMargin(list_),
                                   o.rect.top() + (o.rect.height() - height) / 2));
        Painter->restore();
    }

private:
    int textWidth() const { return std::max(1, list_.viewport()->width() - 2 * itemTextMargin(list_)); }
    const QListWidget& list_;
};

// The venue list takes the editor's item on a click on an item, and on a key released in it that moved
// to another item (an arrow, Home, End, a name's first letter): a key that runs a command there (Ctrl+A,
// Delete, Ctrl+D) leaves the selection to the command, and a click beside the items picks nothing.
class ZonesList : public QListWidget {
public:
    ZonesList(TEditor& ed, QWidget* parent) : QListWidget(parent), ed_(ed) {
        setItemDelegate(new TWrappedNames(this));
        setWordWrap(true);
        setResizeMode(QListView::Adjust);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    void keyReleaseEvent(QKeyEvent* e) override {
        QListWidget::keyReleaseEvent(e);
        const int row = currentRow();
        if (row >= 0 && row == ed_.PanelSwitching.ZonesListBox.ItemIndex()) {
            return;
        }
        take();
        ed_.PanelSwitching.ZonesListBoxKeyUp();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListWidget::mouseReleaseEvent(e);
        if (currentRow() >= 0 && !indexAt(e->position().toPoint()).isValid()) {
            return;
        }
        take();
        ed_.PanelSwitching.ZonesListBoxClick();
    }

private:
    void take() {
        TUIListBox& list = ed_.PanelSwitching.ZonesListBox;
        const int row = currentRow();
        list.SetItemIndex(row >= 0 && row < list.Count() ? row : -1);
    }
    TEditor& ed_;
};

// A column at least its usual width and as wide as its widest content, never narrower.
class TCommandColumn : public QWidget {
public:
    TCommandColumn(int UsualWidth, QWidget* Parent) : QWidget(Parent), usualWidth_(UsualWidth) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo({usualWidth_, 0}); }
    QSize minimumSizeHint() const override {
        return {sizeHint().width(), QWidget::minimumSizeHint().height()};
    }

private:
    int usualWidth_;
};

// The venue objects' column is at least as wide as the commands' column.
constexpr int kVenueListWidth = 150;

// The venue objects' column beside the commands. It asks for the heights the commands and the list asked
// for when the list stood under the commands (yielding the height of one command): the venue page, the
// tallest of the pages, sets the window's split between the 3D view and the pages, which stays as it
// was, and the list is as tall as the page.
// It is as wide as the longest name of the list on one line where the page leaves that room beside the
// commands and the panels, whose widest asks for its whole width; where it does not, the names take more
// lines, and the panels keep their fields and groups in view without a sideways scroll.
class TObjectsColumn : public TCommandColumn {
public:
    TObjectsColumn(const QWidget& Commands, QWidget* Parent)
        : TCommandColumn(kVenueListWidth, Parent), commands_(Commands) {}
    void SetYield(int Height) { yield_ = Height; }
    void SetPanels(const QScrollArea* Panels) { panels_ = Panels; }
    // The column's width that shows every name of the list on one line.
    void SetNamesWidth(int Width) {
        if (Width != namesWidth_) {
            namesWidth_ = Width;
            updateGeometry();
        }
    }
    QSize sizeHint() const override {
        const QSize own = TCommandColumn::sizeHint();
        return {widthBeside(own.width()), own.height() + commands_.sizeHint().height()};
    }
    QSize minimumSizeHint() const override {
        const QSize own = TCommandColumn::minimumSizeHint();
        return {own.width(), own.height() + commands_.minimumSizeHint().height() - yield_};
    }

private:
    int widthBeside(int Own) const {
        int width = namesWidth_;
        const QWidget* page = parentWidget();
        if (panels_ != nullptr && panels_->widget() != nullptr && page != nullptr &&
            page->layout() != nullptr) {
            const QWidget& stack = *panels_->widget();
            const int panels = stack.minimumSizeHint().expandedTo(stack.minimumSize()).width() +
                               2 * panels_->frameWidth() + panels_->verticalScrollBar()->sizeHint().width();
            const QMargins margins = page->layout()->contentsMargins();
            const int room = page->width() - margins.left() - margins.right() - commands_.sizeHint().width() -
                             2 * page->layout()->spacing() - panels;
            width = std::min(width, room);
        }
        return std::max(Own, width);
    }

    const QWidget& commands_;
    const QScrollArea* panels_ = nullptr;
    int namesWidth_ = 0;
    int yield_ = 0;
};

} // namespace

QWidget* NewCommandColumn(int UsualWidth, QWidget* Parent) {
    return new TCommandColumn(UsualWidth, Parent);
}

void TPageParts::AddCommand(QWidget* Command) {
    if (CommandLayout != nullptr) {
        CommandLayout->insertWidget(CommandCount++, Command);
    }
}

QToolButton* TPageParts::AddActionCommand(QAction* Action, const QString& Name) {
    auto* b = new QToolButton(Commands);
    b->setObjectName(Name);
    b->setDefaultAction(Action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AddCommand(b);
    return b;
}

QWidget* TPageParts::TabPage(const TPanelRequest& Request) const {
    return TabPages.at(static_cast<size_t>(Request.TabIndex));
}

void TPageParts::PlaceOnTab(QWidget& Panel) {
    static_cast<QVBoxLayout*>(Panel.parentWidget()->layout())->addWidget(&Panel, 1);
}

TObjectPages::TObjectPages(TEditor& Editor, TActionTable& Actions, QTabWidget* MainTabs)
    : QObject(MainTabs), ed_(Editor), actions_(Actions), panelsView_(Editor.Objects.Panels, *this) {
    for (const TPageRow& row : kPages) {
        TPageParts& parts = Parts(row.Page);
        parts.Page = row.Page;
        auto* page = new QWidget(MainTabs);
        page->setObjectName(QString::fromLatin1(row.Name));
        parts.Widget = page;
        auto* line = new QHBoxLayout(page);
        line->setContentsMargins(0, 0, 0, 0);
        if (row.MenuWidth > 0) {
            // The column is at least its usual width and as wide as its widest command, whose text it
            // shows whole.
            parts.Commands = NewCommandColumn(row.MenuWidth, page);
            parts.Commands->installEventFilter(this);
            parts.CommandLayout = new QVBoxLayout(parts.Commands);
            parts.CommandLayout->setContentsMargins(2, 2, 2, 2);
            parts.CommandLayout->addStretch(1);
            line->addWidget(parts.Commands);
            parts.Area = new QWidget(page);
            parts.AreaLayout = new QVBoxLayout(parts.Area);
            parts.AreaLayout->setContentsMargins(0, 0, 0, 0);
            parts.AreaLayout->setSpacing(0);
            line->addWidget(parts.Area, 1);
            parts.Area->setProperty("menuWidth", row.MenuWidth);
            areaOf_[parts.Commands] = parts.Area;
            parts.Area->setProperty("widthLimit", row.WidthLimit);
            layoutAreas_.push_back(parts.Area);
        }
        MainTabs->addTab(page, QString::fromLatin1(row.Caption));
        if (TUITabs* tabs = ed_.PanelSwitching.TabsOf(row.Page); tabs != nullptr && parts.Area != nullptr) {
            buildTabStack(parts, *tabs);
        }
    }
    buildVenueList(Parts(TMainPage::VenueAndZonesTabItem));
}

TObjectPages::~TObjectPages() = default;

void TObjectPages::buildTabStack(TPageParts& Parts, TUITabs& Tabs) {
    // A page narrower or lower than a panel scrolls it instead of squeezing its fields.
    auto* scroll = new QScrollArea(Parts.Area);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* stack = new QStackedWidget();
    auto* blank = new QWidget(stack);
    stack->addWidget(blank);
    scroll->setWidget(stack);
    Parts.AreaLayout->addWidget(scroll);
    Parts.Tabs = stack;
    // The page's scroll bars serve every panel of the page: a panel brought to the front shows from its
    // top and its left, not where another one was scrolled to.
    connect(stack, &QStackedWidget::currentChanged, scroll, [scroll] {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->minimum());
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->minimum());
    });
    if (Parts.Page == TMainPage::VenueAndZonesTabItem) {
        scroll->setObjectName(QStringLiteral("ZonesScroll"));
        stack->setObjectName(QStringLiteral("ZonesTabControl"));
    }
    TPageParts* parts = &Parts;
    TUITabs* tabs = &Tabs;
    // The venue page lists its objects instead; the other pages show a strip of their shown tabs, each
    // carrying the index of its tab.
    QTabBar* strip = nullptr;
    if (Parts.Page != TMainPage::VenueAndZonesTabItem) {
        strip = new QTabBar(Parts.Area);
        strip->setObjectName(Parts.Page == TMainPage::LineArrayTabItem ? QStringLiteral("LineArrayTabControl")
                                                                       : QStringLiteral("BeamStTabControl"));
        strip->setExpanding(false);
        strip->setDrawBase(false);
        strip->setUsesScrollButtons(true);
        strip->hide();
        Parts.AreaLayout->insertWidget(Parts.AreaLayout->indexOf(scroll), strip);
        connect(strip, &QTabBar::tabBarClicked, this, [strip, tabs](int shown) {
            if (shown >= 0) {
                tabs->Click(strip->tabData(shown).toInt());
            }
        });
        // The strip also moves on its own (the wheel turned over it, the arrow keys): the tab it marks
        // is chosen as by a click, so that the page under it shows that tab's object. The mirror
        // below blocks this signal; a click has made its tab the active one before the strip moves.
        connect(strip, &QTabBar::currentChanged, this, [strip, tabs](int shown) {
            if (shown >= 0 && strip->tabData(shown).toInt() != tabs->TabIndex()) {
                tabs->Click(strip->tabData(shown).toInt());
            }
        });
    }
    Tabs.OnAdded = [parts](int index) {
        auto* page = new QWidget(parts->Tabs);
        // A page out of sight is kept from updates of its own: the stack's switch to another page turns
        // its updates off and on again, which walks every widget of every page that does not keep them
        // off itself (a stadium's arrays: every page walked at each array added).
        page->setUpdatesEnabled(false);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        parts->TabPages.insert(parts->TabPages.begin() + index, page);
        parts->Tabs->insertWidget(index + 1, page);
    };
    Tabs.OnDeleted = [parts](int index) {
        QWidget* page = parts->TabPages.at(static_cast<size_t>(index));
        parts->TabPages.erase(parts->TabPages.begin() + index);
        parts->Tabs->removeWidget(page);
        page->deleteLater();
    };
    Tabs.OnMirror = [parts, tabs, blank, strip] {
        const int index = tabs->TabIndex();
        if (strip != nullptr) {
            const QSignalBlocker block(strip);
            int shown = 0;
            int current = -1;
            for (int i = 0; i < tabs->Count(); ++i) {
                if (!tabs->Items(i).Visible) {
                    continue;
                }
                const QString text = QString::fromStdString(tabs->Items(i).Text);
                // Each change of a tab lays the strip out again: only what changed is changed.
                if (shown >= strip->count()) {
                    strip->addTab(text);
                } else if (strip->tabText(shown) != text) {
                    strip->setTabText(shown, text);
                }
                if (strip->tabData(shown) != QVariant(i)) {
                    strip->setTabData(shown, i);
                }
                current = i == index ? shown : current;
                ++shown;
            }
            if (strip->count() > shown) {
                // A removal of the tab the strip marks lays the strip out again to mark the one before
                // (Ctrl+A's hundred tabs going one by one, each laid out again): the last tab that stays
                // is marked at once, as the removals would leave it.
                const int kept = std::max(shown - 1, 0);
                if (strip->currentIndex() > kept) {
                    strip->setCurrentIndex(kept);
                }
                if (shown == 0) {
                    strip->hide();
                }
                while (strip->count() > shown) {
                    strip->removeTab(strip->count() - 1);
                }
            }
            strip->setVisible(shown > 0);
            if (current >= 0) {
                strip->setCurrentIndex(current);
            }
        }
        QWidget* shown = blank;
        if (index >= 0 && index < static_cast<int>(parts->TabPages.size()) && tabs->Items(index).Visible) {
            shown = parts->TabPages[static_cast<size_t>(index)];
        }
        QWidget* before = parts->Tabs->currentWidget();
        if (shown != before) {
            GiveUpFocusOfPage(before);
            if (shown != blank) {
                shown->setUpdatesEnabled(true);
            }
            parts->Tabs->setCurrentWidget(shown);
            if (before != nullptr && before != blank) {
                before->setUpdatesEnabled(false);
            }
        }
    };
    hooks_.Add(Tabs.OnAdded);
    hooks_.Add(Tabs.OnDeleted);
    hooks_.Add(Tabs.OnMirror);
}

void TObjectPages::buildVenueList(TPageParts& Parts) {
    // A column of its own beside the kinds' commands, the page's whole height: "Objects:", the list, the
    // command that lists every venue object and the one that selects the objects the hidden layers hold.
    // It is at least as wide as the commands' column and as wide as the longest name of the venue's
    // objects.
    auto* column = new TObjectsColumn(*Parts.Commands, Parts.Widget);
    column->setObjectName(QStringLiteral("VenueObjectsColumn"));
    auto* line = static_cast<QBoxLayout*>(Parts.Widget->layout());
    line->insertWidget(line->indexOf(Parts.Commands) + 1, column);
    column->installEventFilter(this);
    areaOf_[column] = Parts.Area;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* objects = new QLabel(QStringLiteral("Objects:"), column);
    objects->setObjectName(QStringLiteral("Label8"));
    objects->setCursor(Qt::PointingHandCursor);
    // A click on it lists every venue object, as "List All Venue Objects" does: what the page shows.
    SetInputRule(objects, TInputRule::OnlyShows);
    objects->installEventFilter(this);
    label8_ = objects;
    layout->addWidget(objects);
    zonesList_ = new ZonesList(ed_, column);
    zonesList_->setObjectName(QStringLiteral("ZonesListBox"));
    // The list takes the column's width; its names set the least of it.
    zonesList_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    layout->addWidget(zonesList_, 1);
    QToolButton* last = nullptr;
    for (const auto& [action, name] :
         {std::pair{&ed_.PanelSwitching.ListAllZonesAction, "ListAllZonesButton"},
          std::pair{&ed_.Locking.SelectAllHiddenAction, "SelectHiddenButton"}}) {
        last = new QToolButton(column);
        last->setObjectName(QString::fromLatin1(name));
        last->setDefaultAction(actions_.Of(*action));
        last->setToolButtonStyle(Qt::ToolButtonTextOnly);
        last->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(last);
    }
    column->SetYield(last->sizeHint().height() + layout->spacing());
    // The column gives way to the panels beside it: it follows the page's width and the panels' needs.
    venueColumn_ = column;
    column->SetPanels(qobject_cast<QScrollArea*>(Parts.Tabs->parentWidget()->parentWidget()));
    Parts.Widget->installEventFilter(this);
    Parts.Tabs->installEventFilter(this);
    ed_.PanelSwitching.ZonesListBox.OnMirror = [this] { mirrorList(); };
    hooks_.Add(ed_.PanelSwitching.ZonesListBox.OnMirror);
}

void TObjectPages::mirrorList() {
    const TUIListBox& list = ed_.PanelSwitching.ZonesListBox;
    const QSignalBlocker block(zonesList_);
    zonesList_->clear();
    for (int i = 0; i < list.Count(); ++i) {
        zonesList_->addItem(QString::fromStdString(list.Items(i).Text));
    }
    zonesList_->setCurrentRow(list.ItemIndex());
    // Every name on one line beside a vertical scroll bar where the page has the room: the names listed,
    // and those of every venue object the list may show next (its width does not change with the
    // selection).
    const QFontMetrics fm(zonesList_->font());
    int widest = 0;
    for (int i = 0; i < list.Count(); ++i) {
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(list.Items(i).Text)));
    }
    if (const TUITabs* tabs = ed_.PanelSwitching.TabsOf(TMainPage::VenueAndZonesTabItem)) {
        for (int i = 0; i < tabs->Count(); ++i) {
            widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(tabs->Items(i).Text)));
        }
    }
    const QMargins margins = venueColumn_->layout()->contentsMargins();
    static_cast<TObjectsColumn*>(venueColumn_)
        ->SetNamesWidth(widest + 2 * itemTextMargin(*zonesList_) + 2 * zonesList_->frameWidth() +
                        zonesList_->verticalScrollBar()->sizeHint().width() + margins.left() +
                        margins.right());
}

bool TObjectPages::eventFilter(QObject* Watched, QEvent* Event) {
    // The venue page's width, or the needs of its panels, changed: its objects' column takes its width
    // again.
    const TPageParts& venue = Parts(TMainPage::VenueAndZonesTabItem);
    if (venueColumn_ != nullptr && ((Watched == venue.Widget && Event->type() == QEvent::Resize) ||
                                    (Watched == venue.Tabs && Event->type() == QEvent::LayoutRequest))) {
        venueColumn_->updateGeometry();
    }
    if (Event->type() == QEvent::Resize) {
        // The panel area's width rule leaves the page's columns beside it their room.
        if (const auto it = areaOf_.find(Watched); it != areaOf_.end()) {
            int columns = 0;
            for (const auto& [column, area] : areaOf_) {
                columns += area == it->second ? static_cast<const QWidget*>(column)->width() : 0;
            }
            it->second->setProperty("menuWidth", columns);
        }
    }
    if (Watched == label8_ && Event->type() == QEvent::MouseButtonRelease) {
        ed_.PanelSwitching.Label8Click();
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

void TObjectPages::PopupPageMenu(TMainPage Page, const QPoint& GlobalPos) {
    for (const auto& [type, page] : pages_) {
        if (page->Page() == Page && page->PopupMenu(false, GlobalPos)) {
            return;
        }
    }
}

std::vector<QMenu*> TObjectPages::LayerMenus() const {
    std::vector<QMenu*> menus;
    for (const auto& [type, page] : pages_) {
        if (QMenu* menu = page->LayerMenu()) {
            menus.push_back(menu);
        }
    }
    return menus;
}

TObjectKind* TObjectPages::kindOfType(const std::type_info& Type) const {
    for (TObjectKind* kind : ed_.Kinds.All()) {
        if (typeid(*kind) == Type) {
            return kind;
        }
    }
    return nullptr;
}

void TObjectPages::add(const std::type_info& Type, std::unique_ptr<TKindPage> Page) {
    TKindPage& page = *Page;
    pages_[std::type_index(Type)] = std::move(Page);
    page.Build(Parts(page.Page()));
}

void TObjectPages::AddPage(std::unique_ptr<TKindPage> Page) {
    TKindPage& page = *Page;
    otherPages_.push_back(std::move(Page));
    page.Build(Parts(page.Page()));
}

TKindPage* TObjectPages::pageOf(const TObjectKind* Kind) const {
    if (Kind == nullptr) {
        return nullptr;
    }
    const auto it = pages_.find(std::type_index(typeid(*Kind)));
    return it != pages_.end() ? it->second.get() : nullptr;
}

IObjectPanel* TObjectPages::NewPanel(TQzControl3D& Obj, const TPanelRequest& Request) {
    TKindPage* page = pageOf(Request.Kind);
    return page != nullptr ? page->NewPanel(Obj, Request, Parts(page->Page())) : nullptr;
}

void TObjectPages::FreePanel(IObjectPanel* Panel) {
    auto* widget = dynamic_cast<QWidget*>(Panel);
    if (widget == nullptr) {
        return;
    }
    for (TPageParts& parts : parts_) {
        if (parts.Rows != nullptr && widget->parentWidget() == parts.Rows->Rows()) {
            parts.Rows->RemoveRow(widget);
            return;
        }
    }
    // Out of its page at once, freed once the event loop runs: the panel may be freeing itself from one
    // of its own handlers.
    widget->hide();
    QWidget* window = widget->window();
    if (window != widget) {
        if (freed_ == nullptr || freed_->window() != window) {
            freed_ = new QWidget(window);
            freed_->setObjectName(QStringLiteral("FreedPanels"));
            freed_->hide();
        }
        widget->setParent(freed_);
    } else {
        widget->setParent(nullptr);
    }
    widget->deleteLater();
}

void TObjectPages::SortRows(const TObjectKind& Kind, const std::vector<IObjectPanel*>& Rows) {
    TKindPage* page = pageOf(&Kind);
    if (page == nullptr) {
        return;
    }
    TPageParts& parts = Parts(page->Page());
    if (parts.Rows == nullptr) {
        return;
    }
    std::vector<QWidget*> order;
    for (IObjectPanel* panel : Rows) {
        if (auto* w = dynamic_cast<QWidget*>(panel)) {
            order.push_back(w);
        }
    }
    parts.Rows->SortRows(order);
}

void TObjectPages::DetachAll() {
    for (TObjectKind* kind : ed_.Kinds.All()) {
        kind->ForEachObject([](TQzControl3D& obj) { DetachPanel(obj); });
    }
}

} // namespace vendrel
