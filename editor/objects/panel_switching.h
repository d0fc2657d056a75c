#pragma once
// Property panel switching and object lists.
//
// When the selection changes, the window shows the panels of the selected objects (a tab of the
// object's page, or its row in the page's row list), brings the page of the last one to the front,
// writes a summary of the selection into the status line and lists the selected zones and ornaments
// in the venue object list ("Objects:"), whose items carry the index of their object's tab. Where a
// kind's panel stands is its kind's placement row (object_kind.h).

#include "editor/base/events.h"
#include "editor/base/main_pages.h"
#include "editor/base/ui_values.h"

#include <vector>

namespace vendrel {

class TKindRegistry;
class TObject;
class TObjectMouse;
class TSceneObjects;
class TSelection;
struct TEditorState;

struct TPanelSwitchingDeps {
    TEditorEvents& Events;     // follows SelectionChanged
    const TEditorState& State; // a paste that follows the mouse keeps its selection
    TKindRegistry& Kinds;
    TSelection& Selection;
    TSceneObjects& Objects;    // the rows' order
    TObjectMouse& ObjectMouse; // a tab's object becomes the one clicked last
};

class TPanelSwitching {
public:
    explicit TPanelSwitching(const TPanelSwitchingDeps& Deps);

    // The tab controls that two kinds share, on pages whose objects have one tab each (their strips
    // are not shown); a kind names the one its panels stand in (TPanelPlacement::Tabs), its own or one
    // of these.
    TUITabs ZonesTabControl;     // the venue page: zones and ornaments
    TUITabs LineArrayTabControl; // line arrays and clusters
    // The tab controls the kinds' panels stand in, each once, in the kinds' order.
    std::vector<TUITabs*> KindTabs() const;
    // The tab control of the kinds placed on a page; null for a page whose kinds have rows, or none.
    TUITabs* TabsOf(TMainPage Page) const;

    TUIListBox ZonesListBox;                              // "Objects:"
    TUIRange MainTabControl{0, kMainPageCount - 1, 1, 1}; // the page in front (TMainPage)
    TUIText StatusLabel;                                  // the status line
    // What the list shows changes, not the objects: it goes on beside a gesture.
    TUIAction ListAllZonesAction{"List All Venue Objects", {}, TDuringGesture::GoesOn};

    // Shows the panels of the selection from StartID on (-1, 0 or the index of the object just
    // appended) and clears IsSelectionChanged; follows every update of the selection.
    void ShowSelectionForEdition(int StartID);
    // Recounts the selection (TSelection::ShowSelectionOptionsMenu): the commands that need one
    // and the status line follow.
    void ShowSelectionOptionsMenu(int StartID);
    // The status line summarises the selection; clears IsSelectionChanged. Follows every change.
    void ShowSelectionStatus();
    // Lists every zone and ornament, keeping the tab shown (and its list item) as it was: the panel of
    // the venue object selected stays in front.
    void ListAllZonesActionExecute();
    // A click on the list's label "Objects:" lists every venue object, as the command does.
    void Label8Click();
    // The same, where the project changes (an open, a removal).
    void ListAllVenueObjectsKeepingShown();
    // A zone or ornament removed outside Delete (its panel's remove button, a new picture zone given no
    // picture): the selection's followers show it as it now is, then every zone and ornament is listed
    // with the selection's tab still in front.
    void FollowVenueRemoval();
    void ListSelectedVenueObjects();
    // The venue list's selected item shows and highlights the object of its tab (none: no highlight).
    // The object becomes the selection alone, also one of a larger selection (Select All, a band): what
    // the panel shows is what the commands act on. Every pick while a paste follows the mouse leaves the
    // copies the selection. The list keeps its items. A key that moves to another item in the list does
    // the same, so moving through it picks each object in turn.
    void ZonesListBoxClick();
    void ZonesListBoxKeyUp();
    // "2 Objects Selected, 1 Cabinets, 1 Zones", or empty with nothing selected (counted beforehand).
    std::string SelectionSummary() const;
    // An object of the venue page goes: its tab is deleted with the list items that name it, and the
    // items of the tabs after it follow their tabs. Nothing for an object without a tab there.
    void DeleteVenueTab(const TObject* Obj);
    // The venue list's items that name the tab Tab show Text: a renamed object's item reads as its tab.
    void ShowVenueItemText(int Tab, const std::string& Text);
    // The tabs' captions after a removal or a rename, as each kind writes them; each object's Tag
    // becomes its tab's index.
    void SortVenueTabs();
    // The same for the tabs of the line-array page alone ("Array 2", "Cluster 1").
    void SortArrayTabs();
    // A click on a tab of the line-array page: the object of the active tab is put in edition and
    // becomes the object clicked last, whatever kind keeps its tab there; nothing for a tab without one.
    void ArrayTabClick();
    void ShowPage(TMainPage Page);
    TMainPage CurrentPage() const { return static_cast<TMainPage>(static_cast<int>(MainTabControl.Value())); }

private:
    // Every zone and ornament in the list, no tab in front and no item chosen.
    void listAllVenueObjects();
    void sortTabs(TUITabs& Tabs);

    TPanelSwitchingDeps ed_;
    TSubscription status_;
    TSubscription panels_;
};

} // namespace vendrel
