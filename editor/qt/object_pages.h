#pragma once
// The window's pages of placed objects, as a registry by kind. TObjectPages builds the pages of the
// main tab control (TMainPage), each with a command column and a panel area, a tab stack mirroring the
// editor's tab control where the page has one (venue, line arrays, steered columns) and, on the venue
// page, the venue object list. Each kind registers a page (TKindPage, in editor/qt/<kind>_page.cpp, whose
// Register<Kind>Page has its line in kind_pages.cpp) that adds its commands to its page and builds its
// panels there: in the tab of the object, or as a row of the page's row list. A kind's page is
// registered by the kind's type and receives the kind.

#include "editor/base/main_pages.h"
#include "editor/base/object_panels.h"
#include "editor/base/view_connection.h"
#include "editor/objects/object_kind.h"
#include "editor/qt/ui_bindings.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QPoint;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace vendrel {

class TEditor;
class TActionTable;
class TRowList;
class TUITabs;

// A column of a page (commands, a short list) at least UsualWidth wide and as wide as its widest
// widget, so that every command's text shows whole; give it a layout.
QWidget* NewCommandColumn(int UsualWidth, QWidget* Parent);

// The parts of one page that kinds build into.
struct TPageParts {
    TMainPage Page = TMainPage::CabinetsTabItem;
    QWidget* Widget = nullptr;   // the page itself
    QWidget* Commands = nullptr; // the command column (null: the page has none)
    QVBoxLayout* CommandLayout = nullptr;
    int CommandCount = 0;    // commands added by kinds stand first, in order
    QWidget* Area = nullptr; // the panel area, whose width follows the window
    QVBoxLayout* AreaLayout = nullptr;
    QStackedWidget* Tabs = nullptr; // one page per tab of the editor's tab control of the page
    std::vector<QWidget*> TabPages;
    TRowList* Rows = nullptr; // the row list, made by the kind whose panels are rows

    // Appends a command button of the column (before the page's own widgets).
    void AddCommand(QWidget* Command);
    // Appends a button of Action to the column: its text only, as wide as the column.
    QToolButton* AddActionCommand(QAction* Action, const QString& Name);
    // The page of the tab the panel of a tabbed kind's object stands in; the panel, made with it as
    // parent, then takes the page's whole height (PlaceOnTab).
    QWidget* TabPage(const TPanelRequest& Request) const;
    static void PlaceOnTab(QWidget& Panel);
};

// A kind's page factory (or the factory of a page of no kind's objects).
class TKindPage {
public:
    virtual ~TKindPage() = default;
    virtual TMainPage Page() const = 0;
    // Adds the kind's commands and containers to its page (once, at registration).
    virtual void Build(TPageParts&) {}
    // The panel of Obj in its place on the page.
    virtual IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) = 0;
    // The page's own pop-up menu at GlobalPos, shown until it closes, when the page has one: opened from
    // elsewhere (FromRow false) or from one of its rows. False when the page has none.
    virtual bool PopupMenu(bool /*FromRow*/, const QPoint& /*GlobalPos*/) { return false; }
    // The list of layers of the page's own menu, whose items move the selection into their layer (the
    // window fills it with the other layer lists), or null.
    virtual QMenu* LayerMenu() const { return nullptr; }
};

class TObjectPages : public QObject, public IObjectPanels {
    Q_OBJECT
public:
    // Adds the pages of the placed objects to the main tab control.
    TObjectPages(TEditor& Editor, TActionTable& Actions, QTabWidget* MainTabs);
    ~TObjectPages() override;

    // The page factory of the kind of type K, made by Make with the editor's kind of that type; it
    // builds its commands into its page at once. Nothing when the editor has no kind of type K.
    template <typename K> void Register(std::unique_ptr<TKindPage> (*Make)(TObjectPages&, K&)) {
        if (TObjectKind* kind = kindOfType(typeid(K))) {
            add(typeid(K), Make(*this, static_cast<K&>(*kind)));
        }
    }
    // The page TPage, made as TPage(Pages, Kind), of the kind of type K.
    template <typename TPage, typename K> void Register() {
        Register<K>([](TObjectPages& Pages, K& Kind) -> std::unique_ptr<TKindPage> {
            return std::make_unique<TPage>(Pages, Kind);
        });
    }
    // A page that shows no kind's objects (the DSP processes): its commands only.
    void AddPage(std::unique_ptr<TKindPage> Page);

    // IObjectPanels
    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request) override;
    void FreePanel(IObjectPanel* Panel) override;
    void SortRows(const TObjectKind& Kind, const std::vector<IObjectPanel*>& Rows) override;

    // Every object forgets its panel (the window is going).
    void DetachAll();

    TPageParts& Parts(TMainPage Page) { return parts_[static_cast<size_t>(Page)]; }
    // The panel areas whose widths follow the window.
    const std::vector<QWidget*>& LayoutAreas() const { return layoutAreas_; }
    TEditor& Editor() const { return ed_; }
    TActionTable& Actions() const { return actions_; }

    // The pop-up menu of a page of the main tab control, opened from another page (the process list
    // opens the cabinets page's menu): the first of the page's kinds' menus.
    void PopupPageMenu(TMainPage Page, const QPoint& GlobalPos);
    // The pages' own lists of layers (TKindPage::LayerMenu).
    std::vector<QMenu*> LayerMenus() const;

    QStackedWidget* ZonesTabControl() { return Parts(TMainPage::VenueAndZonesTabItem).Tabs; }
    QListWidget* ZonesListBox() const { return zonesList_; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TObjectKind* kindOfType(const std::type_info& Type) const;
    void add(const std::type_info& Type, std::unique_ptr<TKindPage> Page);
    TKindPage* pageOf(const TObjectKind* Kind) const;
    void buildTabStack(TPageParts& Parts, TUITabs& Tabs);
    void buildVenueList(TPageParts& Parts);
    void mirrorList();

    TEditor& ed_;
    TActionTable& actions_;
    std::array<TPageParts, kMainPageCount> parts_;
    std::map<std::type_index, std::unique_ptr<TKindPage>> pages_; // by the type of their kind
    std::vector<std::unique_ptr<TKindPage>> otherPages_;
    std::vector<QWidget*> layoutAreas_;
    std::map<const QObject*, QWidget*> areaOf_; // each command column's panel area
    QListWidget* zonesList_ = nullptr;
    QWidget* venueColumn_ = nullptr; // the venue objects' column beside the commands
    QWidget* label8_ = nullptr;
    // Panels freed wait here, hidden, for the event loop to delete them: out of their pages at once, and
    // still in their window (taken out of it, each would walk the focus chain of every widget of the
    // window: a stadium's arrays removed at once walked it hundreds of times).
    QPointer<QWidget> freed_;
    // The editor's objects get their panels here while the pages live.
    TViewConnection<IObjectPanels> panelsView_;
    // The tab stacks' and the zone list's mirrors, emptied first when the pages go.
    THookRelease hooks_;
};

} // namespace vendrel
