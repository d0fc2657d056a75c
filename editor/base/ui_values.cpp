/*
 * Holds the state of ranges, actions, texts, choices, tabs and list boxes apart from any widget,
 * and reports changes through callbacks. A setter stores the new state first and then calls
 * OnMirror, so the callback reads current values. The handlers that act on input (OnChange,
 * OnExecute, OnClick) are separate from mirroring. Tabs and list boxes send their mirrors through
 * TUIMirrorHold, which gathers them while a hold is open; the other types mirror at once. The
 * hold's state is shared by the whole program without a lock, so all of this belongs on one
 * thread.
 */
#include "editor/base/ui_values.h"

#include "platform/core/numeric.h"

#include <algorithm>

namespace vendrel {

// A maximum below Min is raised to Min, because std::clamp needs ordered bounds: Min 5, Max 3,
// Value 9 gives the range 5 to 5 and the value 5.
TUIRange::TUIRange(double Min, double Max, double Value, double Step)
    : FMin(Min), FMax(std::max(Min, Max)), FValue(std::clamp(Value, Min, std::max(Min, Max))), FStep(Step) {}

void TUIRange::mirror() const {
    if (OnMirror) {
        OnMirror();
    }
}

void TUIRange::SetValue(double Value) {
    Value = std::clamp(Value, FMin, FMax);
    // Compared after clamping: in a range 0 to 10 standing at 10, setting 15 does nothing. This
    // also stops a handler that sets the same value again from recursing.
    if (Value == FValue) {
        return;
    }
    FValue = Value;
    mirror();
    if (OnChange) {
        OnChange();
    }
}

void TUIRange::SetMin(double Value) {
    // The other bound gives way: SetMin(12) on 0 to 10 makes the range 12 to 12 and moves the
    // value to 12.
    SetRange(Value, std::max(Value, FMax));
}

void TUIRange::SetMax(double Value) {
    SetRange(std::min(FMin, Value), Value);
}

void TUIRange::SetRange(double Min, double Max) {
    FMin = Min;
    FMax = std::max(Min, Max);
    // The value may move here with the bounds, yet only the mirror is called; OnChange stays with
    // SetValue.
    FValue = std::clamp(FValue, FMin, FMax);
    mirror();
}

void TUIRange::SetStep(double Value) {
    if (Value == FStep) {
        return;
    }
    FStep = Value;
    mirror();
}

void TUIRange::SetPageSize(double Value) {
    if (Value == FPageSize) {
        return;
    }
    FPageSize = Value;
    mirror();
}

void TUIRange::SetEnabled(bool Value) {
    if (Value == FEnabled) {
        return;
    }
    FEnabled = Value;
    mirror();
}

TUIAction::TUIAction(std::string Caption, std::string ShortCut, TDuringGesture During)
    : ShortCut(std::move(ShortCut)), DuringGesture(During), FCaption(std::move(Caption)) {}

void TUIAction::mirror() const {
    if (OnMirror) {
        OnMirror();
    }
}

void TUIAction::SetCaption(const std::string& Value) {
    if (Value != FCaption) {
        FCaption = Value;
        mirror();
    }
}

void TUIAction::SetEnabled(bool Value) {
    if (Value != FEnabled) {
        FEnabled = Value;
        mirror();
    }
}

void TUIAction::SetChecked(bool Value) {
    if (Value != FChecked) {
        FChecked = Value;
        mirror();
    }
}

void TUIAction::SetVisible(bool Value) {
    if (Value != FVisible) {
        FVisible = Value;
        mirror();
    }
}

void TUIAction::Execute() {
    if (FEnabled && OnExecute) {
        OnExecute();
    }
}

void TUIAction::Click() {
    if (!FEnabled) {
        return;
    }
    // The check flips before the command runs, so OnExecute reads the new state. Execute by itself
    // never flips it.
    if (AutoCheck) {
        SetChecked(!FChecked);
    }
    Execute();
}

void TUIText::SetText(const std::string& Value) {
    if (Value != FText) {
        FText = Value;
        if (OnMirror) {
            OnMirror();
        }
    }
}

// Passes the words on without storing them: the text stays as it is, and empty words are dropped.
void TUIText::Note(const std::string& Words) const {
    if (!Words.empty() && OnNote) {
        OnNote(Words);
    }
}

void TUIText::SetVisible(bool Value) {
    if (Value != FVisible) {
        FVisible = Value;
        if (OnMirror) {
            OnMirror();
        }
    }
}

TUIChoice::TUIChoice(std::vector<std::string> Items, int ItemIndex) : FItems(std::move(Items)) {
    // Set in the body, once the items are in place to be counted. An index outside them becomes
    // -1, no choice.
    FItemIndex = ItemIndex >= 0 && ItemIndex < Count() ? ItemIndex : -1;
}

void TUIChoice::mirror() const {
    if (OnMirror) {
        OnMirror();
    }
}

std::string TUIChoice::Selected() const {
    return FItemIndex >= 0 ? FItems[static_cast<size_t>(FItemIndex)] : std::string();
}

int TUIChoice::IndexOf(const std::string& Text) const {
    const auto it = std::find(FItems.begin(), FItems.end(), Text);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TUIChoice::SetItems(std::vector<std::string> Items) {
    FItems = std::move(Items);
    // The choice is kept by position, not by text: index 1 of A, B becomes D when the items turn
    // into C, D, E. Index 4 would become -1.
    if (FItemIndex >= Count()) {
        FItemIndex = -1;
    }
    mirror();
}

void TUIChoice::SetItemIndex(int Value) {
    Value = Value >= 0 && Value < Count() ? Value : -1;
    if (Value != FItemIndex) {
        FItemIndex = Value;
        mirror();
    }
}

void TUIChoice::SetVisible(bool Value) {
    if (Value != FVisible) {
        FVisible = Value;
        mirror();
    }
}

void TUIChoice::SetEnabled(bool Value) {
    if (Value != FEnabled) {
        FEnabled = Value;
        mirror();
    }
}

void TUIChoice::UserSelect(int Value) {
    SetItemIndex(Value);
    // Called even when the same item is picked again. SetItemIndex never calls it, so a choice set
    // by the program does not run the user's handler.
    if (OnChange) {
        OnChange();
    }
}

// ---------------------------------------------------------------------------------------------------
// Mirrors held

namespace {
int mirrorHolds = 0;
// Addresses of the controls' own OnMirror functions, in the order of their first change during the
// hold.
std::vector<const std::function<void()>*> mirrorsWaiting;
} // namespace

TUIMirrorHold::TUIMirrorHold() {
    ++mirrorHolds;
}

TUIMirrorHold::~TUIMirrorHold() {
    // Holds nest: only the end of the outermost one runs the waiting mirrors.
    if (--mirrorHolds > 0) {
        return;
    }
    // (A mirror may change another control, which then mirrors at once.)
    const std::vector<const std::function<void()>*> waiting = std::move(mirrorsWaiting);
    // Emptied before the loop, so a hold opened inside a mirror gathers a list of its own.
    mirrorsWaiting.clear();
    for (const std::function<void()>* mirror : waiting) {
        // Functions are queued without looking whether they are set, so that is checked here, as
        // they stand when the hold ends.
        if (*mirror) {
            (*mirror)();
        }
    }
}

void TUIMirrorHold::Mirror(const std::function<void()>& Mirror) {
    if (mirrorHolds == 0) {
        if (Mirror) {
            Mirror();
        }
        return;
    }
    // A function is recognised by its address, so fifty changes to one control under a hold cost
    // one mirror call. The function must stay at that address while it waits.
    if (std::find(mirrorsWaiting.begin(), mirrorsWaiting.end(), &Mirror) == mirrorsWaiting.end()) {
        mirrorsWaiting.push_back(&Mirror);
    }
}

// For a function that goes while a hold is open: the list would otherwise keep an address that the
// hold's end reads.
void TUIMirrorHold::Forget(const std::function<void()>& Mirror) {
    std::erase(mirrorsWaiting, &Mirror);
}

// ---------------------------------------------------------------------------------------------------
// Tabs

void TUITabs::mirror() const {
    TUIMirrorHold::Mirror(OnMirror);
}

const TUITabs::TItem& TUITabs::Items(int i) const {
    if (i < 0 || i >= Count()) {
        throw ERangeError();
    }
    return FItems[static_cast<size_t>(i)];
}

TUITabs::TItem& TUITabs::item(int i) {
    if (i < 0 || i >= Count()) {
        throw ERangeError();
    }
    return FItems[static_cast<size_t>(i)];
}

// Gives the first match; a null Obj finds the first tab that carries no object.
int TUITabs::IndexOfObject(const TObject* Obj) const {
    for (int i = 0; i < Count(); ++i) {
        if (FItems[static_cast<size_t>(i)].TagObject == Obj) {
            return i;
        }
    }
    return -1;
}

int TUITabs::Add(const std::string& Text, TObject* TagObject) {
    FItems.push_back({Text, TagObject, true});
    const int index = Count() - 1;
    // Called at once even under a hold, so each new tab is announced with its own index before the
    // mirror.
    if (OnAdded) {
        OnAdded(index);
    }
    mirror();
    return index;
}

void TUITabs::Delete(int Index) {
    // Called for its range check alone, which must throw before anything is erased.
    item(Index);
    FItems.erase(FItems.begin() + Index);
    // The active tab stays the same tab: with 3 active, deleting 1 makes it 2. Deleting the active
    // tab leaves none active, and no neighbour takes over.
    if (FTabIndex == Index) {
        FTabIndex = -1;
    } else if (FTabIndex > Index) {
        --FTabIndex;
    }
    if (OnDeleted) {
        OnDeleted(Index);
    }
    mirror();
}

void TUITabs::SetText(int Index, const std::string& Text) {
    TItem& t = item(Index);
    if (t.Text != Text) {
        t.Text = Text;
        mirror();
    }
}

void TUITabs::SetVisible(int Index, bool Visible) {
    TItem& t = item(Index);
    if (t.Visible != Visible) {
        t.Visible = Visible;
        mirror();
    }
}

void TUITabs::SetTabIndex(int Value) {
    // -1 means no active tab and is accepted; any other index outside the tabs throws.
    if (Value != -1) {
        item(Value);
    }
    if (Value != FTabIndex) {
        FTabIndex = Value;
        mirror();
    }
}

TObject* TUITabs::ActiveObject() const {
    return FTabIndex < 0 || FTabIndex >= Count() ? nullptr : FItems[static_cast<size_t>(FTabIndex)].TagObject;
}

void TUITabs::Click(int Index) {
    SetTabIndex(Index);
    // Runs also for the tab already active; an index out of range has thrown before this.
    if (OnClick) {
        OnClick();
    }
}

// ---------------------------------------------------------------------------------------------------
// List box

void TUIListBox::mirror() const {
    TUIMirrorHold::Mirror(OnMirror);
}

const TUIListBox::TItem& TUIListBox::Items(int i) const {
    if (i < 0 || i >= Count()) {
        throw ERangeError();
    }
    return FItems[static_cast<size_t>(i)];
}

void TUIListBox::Clear() {
    FItems.clear();
    FItemIndex = -1;
    mirror();
}

int TUIListBox::Add(const std::string& Text, int64_t Tag) {
    FItems.push_back({Text, Tag});
    mirror();
    return Count() - 1;
}

void TUIListBox::Delete(int Index) {
    if (Index < 0 || Index >= Count()) {
        throw ERangeError();
    }
    FItems.erase(FItems.begin() + Index);
    // As with tabs, the selection follows its item down by one, or is dropped with it.
    if (FItemIndex == Index) {
        FItemIndex = -1;
    } else if (FItemIndex > Index) {
        --FItemIndex;
    }
    mirror();
}

void TUIListBox::SetTag(int Index, int64_t Tag) {
    if (Index < 0 || Index >= Count()) {
        throw ERangeError();
    }
    // The tag is not shown: nothing to mirror.
    FItems[static_cast<size_t>(Index)].Tag = Tag;
}

void TUIListBox::SetText(int Index, const std::string& Text) {
    if (Index < 0 || Index >= Count()) {
        throw ERangeError();
    }
    FItems[static_cast<size_t>(Index)].Text = Text;
    mirror();
}

void TUIListBox::SetItemIndex(int Value) {
    // Unlike TUIChoice, which turns a bad index into -1, the list box throws.
    if (Value < -1 || Value >= Count()) {
        throw ERangeError();
    }
    if (Value != FItemIndex) {
        FItemIndex = Value;
        mirror();
    }
}

} // namespace vendrel
