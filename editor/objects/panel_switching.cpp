/*
 * Keeps the property panels, the venue list and the status line in step with the selection. A
 * selection change arrives through two subscriptions: one rewrites the status line on every
 * change, the other rebuilds tabs, rows and list only on a full change. The list and the venue
 * tabs are joined by tab index alone, which each list item carries in its Tag, so code that
 * deletes a tab must renumber the items as well. Picks travel the other way, from list item to tab
 * to object, and from there into the selection.
 */
#include "editor/objects/panel_switching.h"

#include "acoustics/project.h"
#include "editor/base/editor_state.h"
#include "editor/base/object_panels.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vendrel {

// The callbacks capture this, so the object must stay at the same address for as long as they are
// connected.
TPanelSwitching::TPanelSwitching(const TPanelSwitchingDeps& Deps) : ed_(Deps) {
    ListAllZonesAction.Hint = "List All Venue Objects";
    ListAllZonesAction.OnExecute = [this] { ListAllZonesActionExecute(); };
    LineArrayTabControl.OnClick = [this] { ArrayTabClick(); };
    status_ = ed_.Events.SelectionChanged.Subscribe(
        TSelectionOrder::Status, [this](const TSelectionChange&) { ShowSelectionStatus(); });
    panels_ = ed_.Events.SelectionChanged.Subscribe(TSelectionOrder::Panels,
                                                    [this](const TSelectionChange& Change) {
                                                        // A change that is not full leaves tabs, rows and
                                                        // list alone; only the status line follows it.
                                                        if (Change.Full) {
                                                            ShowSelectionForEdition(Change.StartIndex);
                                                        }
                                                    });
}

// Kinds may share a tab control, so a pointer already collected is skipped; otherwise a caller
// looping over the result would treat the shared tabs twice.
std::vector<TUITabs*> TPanelSwitching::KindTabs() const {
    std::vector<TUITabs*> all;
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        TUITabs* tabs = kind->Placement.Tabs;
        if (tabs != nullptr && std::find(all.begin(), all.end(), tabs) == all.end()) {
            all.push_back(tabs);
        }
    }
    return all;
}

// The first kind on the page that has tabs decides, which suffices as long as the kinds of one
// page share one control.
TUITabs* TPanelSwitching::TabsOf(TMainPage Page) const {
    for (const TObjectKind* kind : ed_.Kinds.All()) {
        if (kind->Placement.Tabs != nullptr && kind->Placement.Page == Page) {
            return kind->Placement.Tabs;
        }
    }
    return nullptr;
}

void TPanelSwitching::ShowPage(TMainPage Page) {
    MainTabControl.SetValue(static_cast<double>(Page));
}

// StartID picks between rebuilding and adding. Below 1 everything is hidden first, then -1 stops
// there while 0 shows the whole selection again. From 1 on nothing is hidden: with three objects
// shown and a fourth appended, StartID 3 runs the loop for index 3 alone and the earlier panels
// stay.
void TPanelSwitching::ShowSelectionForEdition(int StartID) {
    // The tabs and the venue list change object by object: the window shows them once, at the end.
    const TUIMirrorHold mirrors;
    if (StartID < 1) {
        for (TUITabs* tabs : KindTabs()) {
            for (int i = 0; i < tabs->Count(); ++i) {
                tabs->SetVisible(i, false);
            }
        }
        for (TObjectKind* kind : ed_.Kinds.All()) {
            // A kind the selection does not show keeps its rows as they are (the point list).
            if (!kind->Placement.Tabbed() && kind->Placement.ShownOnSelection) {
                kind->ForEachObject([](TQzControl3D& obj) {
                    if (auto* panel = PanelOf<IObjectPanel>(obj)) {
                        panel->SetRowVisible(false);
                    }
                });
            }
        }
        ZonesListBox.Clear();
        ZonesTabControl.SetTabIndex(-1);
    }
    // Nothing is to be shown, but the change still counts as handled, hence MarkShown before
    // leaving.
    if (StartID == -1) {
        ed_.Selection.MarkShown();
        return;
    }
    // The page of the last object shown comes to the front, once: a page switched to and from for each
    // kind of a selection of every kind shows and hides whole pages of panels.
    std::optional<TMainPage> page;
    for (int i = std::max(StartID, 0); i < ed_.Selection.Selected().Count(); ++i) {
        TObject* o = ed_.Selection.Selected().Items(i);
        TObjectKind* kind = ed_.Kinds.KindOf(o);
        if (kind == nullptr || !kind->Placement.ShownOnSelection) {
            continue;
        }
        const TPanelPlacement& place = kind->Placement;
        TUITabs* tabs = place.Tabs;
        if (tabs != nullptr) {
            const int tab = tabs->IndexOfObject(o);
            if (tab < 0) {
                continue;
            }
            tabs->SetVisible(tab, true);
            // The item is given the tab's index as its Tag; -1 here means the kind is not listed,
            // so no item gets chosen below.
            const int item = place.InVenueList ? ZonesListBox.Add(tabs->Items(tab).Text, tab) : -1;
            // Each pass overrides the one before, so the last selected object with a tab in this
            // control ends up in front.
            tabs->SetTabIndex(tab);
            if (place.Page) {
                page = place.Page;
            }
            if (item >= 0) {
                ZonesListBox.SetItemIndex(item);
            }
        } else {
            // The cast is unchecked: it relies on KindOf finding a kind only for objects that are
            // TQzControl3D.
            if (auto* panel = PanelOf<IObjectPanel>(*static_cast<TQzControl3D*>(o))) {
                panel->SetRowVisible(true);
            }
            if (place.Page) {
                page = place.Page;
            }
        }
    }
    if (page) {
        ShowPage(*page);
    }
    // Rows are ordered once per kind, after the loop has settled which of them are visible.
    for (TObjectKind* kind : ed_.Kinds.All()) {
        if (!kind->Placement.Tabbed() && kind->Placement.ShownOnSelection) {
            ed_.Objects.SortRows(*kind);
        }
    }
    ed_.Selection.MarkShown();
}

void TPanelSwitching::ShowSelectionOptionsMenu(int StartID) {
    ed_.Selection.ShowSelectionOptionsMenu(StartID);
}

void TPanelSwitching::ShowSelectionStatus() {
    StatusLabel.SetText(SelectionSummary());
    ed_.Selection.MarkShown();
}

// The total comes from the selection itself, the parts from each kind's NSelected, so those
// counters must be current before the call. StatusWord brings its own leading space, as none is
// added here.
std::string TPanelSwitching::SelectionSummary() const {
    const int count = ed_.Selection.Selected().Count();
    if (count == 0) {
        return {};
    }
    std::string status = std::to_string(count) + " Objects Selected";
    for (const TObjectKind* kind : ed_.Kinds.InOrder(TKindOrder::Status)) {
        if (kind->State.NSelected > 0) {
            status += ", " + std::to_string(kind->State.NSelected) + kind->StatusWord();
        }
    }
    return status;
}

void TPanelSwitching::ListAllVenueObjectsKeepingShown() {
    const TUIMirrorHold mirrors;
    // Read before the rebuild, because listAllVenueObjects leaves no tab in front.
    const int shown = ZonesTabControl.TabIndex();
    listAllVenueObjects();
    if (shown < 0 || shown >= ZonesTabControl.Count()) {
        return;
    }
    ZonesTabControl.SetTabIndex(shown);
    for (int i = 0; i < ZonesListBox.Count(); ++i) {
        if (ZonesListBox.Items(i).Tag == shown) {
            ZonesListBox.SetItemIndex(i);
        }
    }
}

void TPanelSwitching::FollowVenueRemoval() {
    // The selection's followers go first: they settle which tab is in front, and the listing then
    // reads and keeps that tab.
    ed_.Selection.FollowRemoval();
    ListAllVenueObjectsKeepingShown();
}

void TPanelSwitching::ListAllZonesActionExecute() {
    // The panel in front stays there, its object's item chosen: the list grows, the selection and
    // the panel that shows it stay as they were.
    ListAllVenueObjectsKeepingShown();
}

// Besides filling the list, this makes the tab of each listed object visible, so that any item can
// be picked. Objects without a venue tab are left out.
void TPanelSwitching::listAllVenueObjects() {
    ZonesListBox.Clear();
    for (TObjectKind* kind : ed_.Kinds.InOrder(TKindOrder::Status)) {
        if (!kind->Placement.InVenueList) {
            continue;
        }
        kind->ForEachObject([this](TQzControl3D& obj) {
            const int tab = ZonesTabControl.IndexOfObject(&obj);
            if (tab >= 0) {
                ZonesTabControl.SetVisible(tab, true);
                ZonesListBox.Add(ZonesTabControl.Items(tab).Text, tab);
            }
        });
    }
    ZonesTabControl.SetTabIndex(-1);
    ZonesListBox.SetItemIndex(-1);
}

void TPanelSwitching::Label8Click() {
    ListAllZonesActionExecute();
}

// Refills the list only; tab visibility, the tab in front and the chosen item are not set here.
void TPanelSwitching::ListSelectedVenueObjects() {
    const TUIMirrorHold mirrors;
    ZonesListBox.Clear();
    for (TObject* o : ed_.Selection.Selected()) {
        const TObjectKind* kind = ed_.Kinds.KindOf(o);
        if (kind == nullptr || !kind->Placement.InVenueList) {
            continue;
        }
        const int tab = ZonesTabControl.IndexOfObject(o);
        if (tab >= 0) {
            ZonesListBox.Add(ZonesTabControl.Items(tab).Text, tab);
        }
    }
}

void TPanelSwitching::ZonesListBoxClick() {
    const int item = ZonesListBox.ItemIndex();
    if (item < 0) {
        ed_.Selection.HighLightOFF();
        return;
    }
    const auto tab = static_cast<int>(ZonesListBox.Items(item).Tag);
    if (tab < 0 || tab >= ZonesTabControl.Count()) {
        return;
    }
    auto* object = dynamic_cast<TQzControl3D*>(ZonesTabControl.Items(tab).TagObject);
    const TObjectList& selected = ed_.Selection.Selected();
    // An object that is already the whole selection is not selected again, which also spares the
    // list its rebuild.
    const bool alone = selected.Count() == 1 && selected.Contains(object);
    if (object != nullptr && !ed_.State.IsPasting && !alone) {
        // The object picked becomes the selection, also when it was one of several selected: the
        // commands, the status line and the panel act on the object the list shows. The list keeps
        // its items, so that the next pick (or the arrow keys) can reach the others.
        std::vector<TUIListBox::TItem> items;
        // Copied beforehand because a full selection change clears the list in
        // ShowSelectionForEdition. Refilled in the same order, the index item still names the same
        // entry.
        for (int i = 0; i < ZonesListBox.Count(); ++i) {
            items.push_back(ZonesListBox.Items(i));
        }
        ed_.Selection.SelectAlone(object);
        ZonesListBox.Clear();
        for (const TUIListBox::TItem& listed : items) {
            ZonesListBox.Add(listed.Text, listed.Tag);
        }
        ZonesListBox.SetItemIndex(item);
    }
    // Needed also when the selection was left alone, as during a paste: the tab may still be
    // hidden then.
    ZonesTabControl.SetVisible(tab, true);
    ZonesTabControl.SetTabIndex(tab);
    if (object != nullptr) {
        ed_.Selection.SetHighLight(object);
    }
}

void TPanelSwitching::ZonesListBoxKeyUp() {
    ZonesListBoxClick();
}

// The objects' own Tag values are not renumbered here; SortVenueTabs does that.
void TPanelSwitching::DeleteVenueTab(const TObject* Obj) {
    const int tab = ZonesTabControl.IndexOfObject(Obj);
    if (tab < 0) {
        return;
    }
    const TUIMirrorHold mirrors;
    ZonesTabControl.Delete(tab);
    // The items name their tabs by index.
    for (int i = ZonesListBox.Count() - 1; i >= 0; --i) {
        // Going backwards keeps the indices still to be visited valid after a Delete. With tab 2
        // deleted, items naming tabs 1, 2 and 4 become items naming 1 and 3.
        const int64_t named = ZonesListBox.Items(i).Tag;
        if (named == tab) {
            ZonesListBox.Delete(i);
        } else if (named > tab) {
            ZonesListBox.SetTag(i, named - 1);
        }
    }
}

void TPanelSwitching::ShowVenueItemText(int Tab, const std::string& Text) {
    for (int i = 0; i < ZonesListBox.Count(); ++i) {
        if (ZonesListBox.Items(i).Tag == Tab) {
            ZonesListBox.SetText(i, Text);
        }
    }
}

// Nothing is reordered: captions and Tags are rewritten in place from the present tab order. List
// items keep their old text; ShowVenueItemText changes those.
void TPanelSwitching::sortTabs(TUITabs& Tabs) {
    const TUIMirrorHold mirrors;
    for (int i = 0; i < Tabs.Count(); ++i) {
        auto* obj = dynamic_cast<TQzControl3D*>(Tabs.Items(i).TagObject);
        // A tab whose object has no kind keeps its caption. The object is dereferenced only after
        // this test, so KindOf has to return null for a null pointer.
        if (const TObjectKind* kind = ed_.Kinds.KindOf(obj)) {
            Tabs.SetText(i, kind->TabText(*obj));
            obj->Tag = i;
        }
    }
}

// Covers every tab control a kind stands in, not just the venue page's.
void TPanelSwitching::SortVenueTabs() {
    for (TUITabs* tabs : KindTabs()) {
        sortTabs(*tabs);
    }
}

void TPanelSwitching::SortArrayTabs() {
    sortTabs(LineArrayTabControl);
}

void TPanelSwitching::ArrayTabClick() {
    auto* obj = dynamic_cast<TQzControl3D*>(LineArrayTabControl.ActiveObject());
    TObjectKind* kind = ed_.Kinds.KindOf(obj);
    // Only a kind whose panels stand in this control may have its current object changed by the
    // click.
    if (kind == nullptr || kind->Placement.Tabs != &LineArrayTabControl) {
        return;
    }
    kind->State.Current = obj;
    ed_.ObjectMouse.SetClicked(obj);
}

} // namespace vendrel
