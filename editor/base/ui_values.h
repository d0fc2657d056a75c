#pragma once
// What the window's controls show, kept by the editor: a number with range and step (spin box, scroll
// bar, track bar), a command or switch (menu item, action, stay-pressed button) and a text (label,
// read-only field). The widgets of editor/qt only mirror these and forward the user's changes, so the
// editor runs and is tested without a window.
//
// A value set by the editor runs its change event just as a user change does, because the editor's
// chains rely on it (the zoom box drives the camera). A range change only clamps the value, without
// the event: code that depends on the clamped value sets it again deliberately.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendrel {

class TObject;

class TUIRange {
public:
    TUIRange(double Min, double Max, double Value, double Step = 1.0);

    double Value() const { return FValue; }
    double Min() const { return FMin; }
    double Max() const { return FMax; }
    double Step() const { return FStep; }
    // The thumb size of a scroll bar (0 for other controls).
    double PageSize() const { return FPageSize; }
    bool Enabled() const { return FEnabled; }

    // Clamps to the range; a changed value refreshes the widget, then runs OnChange.
    void SetValue(double Value);
    // Clamps the value to the new range without running OnChange; the widget is refreshed.
    void SetMin(double Value);
    void SetMax(double Value);
    void SetRange(double Min, double Max);
    void SetStep(double Value);
    void SetPageSize(double Value);
    void SetEnabled(bool Value);

    std::function<void()> OnChange; // the control's change event
    std::function<void()> OnMirror; // the widget refreshes itself from the value

private:
    void mirror() const;

    double FMin;
    double FMax;
    double FValue;
    double FStep;
    double FPageSize = 0.0;
    bool FEnabled = true;
};

// What a command does while a gesture places objects with the mouse: a paste whose copies follow the
// pointer, an Alt-drag whose copies follow it while the button is held, an insertion waiting for its
// click. The copies of a paste or an Alt-drag are drawn under the pointer but stay at their sources'
// places in the model until they are dropped: nothing may act on them, write them or compute with them
// before. The gesture's own place (objects/gesture.h) applies the rule before the command runs.
enum class TDuringGesture : uint8_t {
    // Ends the gesture first as Esc ends it (a paste's copies taken back, an insertion ended), then runs.
    // An Alt-drag, which only its release ends, is waited for as Waits does.
    EndsIt,
    // Waits while copies are being placed: nothing runs, and the status line says why and what ends
    // them. Beside an insertion it runs (its own handler decides whether it ends the insertion).
    Waits,
    // Goes on beside the gesture: it changes what the view or the window shows (views, zoom, what is
    // drawn, the panels shown), not the objects, the calculations or the files.
    GoesOn,
};

class TUIAction {
public:
    explicit TUIAction(std::string Caption = {}, std::string ShortCut = {},
                       TDuringGesture During = TDuringGesture::Waits);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // The check mark of a menu item, the pressed state of a stay-pressed button.
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // Runs the command; a disabled action does nothing. A checkable item the user clicks has its mark
    // flipped first (SetChecked) when AutoCheck is set.
    void Execute();
    // A click by the user: flips the mark of an AutoCheck item, then Execute.
    void Click();

    std::string ShortCut; // as the menu shows it ("F1", "Ctrl+L")
    std::string Hint;
    // What the command does while a gesture is under way, and the words the status line begins with
    // when it waits ("Not saved: click drops the pasted objects, Esc takes them back.").
    TDuringGesture DuringGesture;
    std::string NotDone = "Not done";
    bool Checkable = false;
    bool AutoCheck = false;
    std::function<void()> OnExecute;
    std::function<void()> OnMirror;

private:
    void mirror() const;

    std::string FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
};

class TUIText {
public:
    explicit TUIText(std::string Text = {}) : FText(std::move(Text)) {}

    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // A field the user types a number into says why it refused or limited the text typed (nothing when
    // Words is empty).
    void Note(const std::string& Words) const;

    std::function<void()> OnMirror;
    std::function<void(const std::string& Words)> OnNote; // the widget says Words

private:
    std::string FText;
    bool FVisible = true;
};

// A list of texts with one chosen (combo box). The editor sets the list and the choice without the
// change event (a deliberate call follows where the design chains one); a user's choice in the widget
// comes through UserSelect, which runs OnChange.
class TUIChoice {
public:
    explicit TUIChoice(std::vector<std::string> Items = {}, int ItemIndex = -1);

    const std::vector<std::string>& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // The chosen entry, -1 for none.
    int ItemIndex() const { return FItemIndex; }
    // The chosen text, empty for none.
    std::string Selected() const;
    // The index of a text, -1 when absent.
    int IndexOf(const std::string& Text) const;
    bool Visible() const { return FVisible; }
    bool Enabled() const { return FEnabled; }

    // A new list; the choice is kept when it still lies within it, else it becomes -1.
    void SetItems(std::vector<std::string> Items);
    // Indexes outside the list choose none.
    void SetItemIndex(int Value);
    void SetVisible(bool Value);
    void SetEnabled(bool Value);
    // The user chose an entry: stored, then OnChange.
    void UserSelect(int Value);

    std::string Hint;
    std::function<void()> OnChange;
    std::function<void()> OnMirror;

private:
    void mirror() const;

    std::vector<std::string> FItems;
    int FItemIndex = -1;
    bool FVisible = true;
    bool FEnabled = true;
};

// A tab control whose strip may be hidden: its tabs in order, each with a caption, the object it
// carries (not owned) and a visibility, and the active tab (-1: none). The window keeps one page per
// tab: OnAdded and OnDeleted tell it where a page comes or goes, OnMirror that captions, visibility or
// the active tab changed.
// Holds the mirrors of the tab controls and list boxes while a command changes them item by item: a
// control changed under the hold mirrors once, when the outermost hold ends, so that what the window
// shows of it is rebuilt once, not once per item.
class TUIMirrorHold {
public:
    TUIMirrorHold();
    ~TUIMirrorHold();
    TUIMirrorHold(const TUIMirrorHold&) = delete;
    TUIMirrorHold& operator=(const TUIMirrorHold&) = delete;
    // Mirrors through Mirror now, or once at the hold's end while a hold is open.
    static void Mirror(const std::function<void()>& Mirror);
    // A control going takes its mirror out of those waiting.
    static void Forget(const std::function<void()>& Mirror);
};

class TUITabs {
public:
    TUITabs() = default;
    ~TUITabs() { TUIMirrorHold::Forget(OnMirror); }
    TUITabs(const TUITabs&) = delete;
    TUITabs& operator=(const TUITabs&) = delete;

    struct TItem {
        std::string Text;
        TObject* TagObject = nullptr;
        bool Visible = true;
    };

    int Count() const { return static_cast<int>(FItems.size()); }
    // The tab at index i; an index outside the control raises ERangeError.
    const TItem& Items(int i) const;
    int IndexOfObject(const TObject* Obj) const;
    // Appends a tab; returns its index.
    int Add(const std::string& Text, TObject* TagObject);
    // Removes a tab; the active tab stays on the same tab, or becomes none when it was this one.
    void Delete(int Index);
    void SetText(int Index, const std::string& Text);
    void SetVisible(int Index, bool Visible);
    int TabIndex() const { return FTabIndex; }
    // -1 or an index of the control; anything else raises ERangeError.
    void SetTabIndex(int Value);
    // The object of the active tab; null for none.
    TObject* ActiveObject() const;
    // The user clicked the tab at Index of the shown strip: it becomes the active tab, then OnClick.
    void Click(int Index);

    std::function<void()> OnClick;
    std::function<void(int Index)> OnAdded;
    std::function<void(int Index)> OnDeleted;
    std::function<void()> OnMirror;

private:
    void mirror() const;
    TItem& item(int i);

    std::vector<TItem> FItems;
    int FTabIndex = -1;
};

// A list of texts, each with a whole-number tag, and the selected item (-1: none).
class TUIListBox {
public:
    TUIListBox() = default;
    ~TUIListBox() { TUIMirrorHold::Forget(OnMirror); }
    TUIListBox(const TUIListBox&) = delete;
    TUIListBox& operator=(const TUIListBox&) = delete;

    struct TItem {
        std::string Text;
        int64_t Tag = 0;
    };

    int Count() const { return static_cast<int>(FItems.size()); }
    const TItem& Items(int i) const;
    void Clear();
    // Appends an item; returns its index.
    int Add(const std::string& Text, int64_t Tag);
    // Removes an item; the selected item stays on the same item, or becomes none when it was this one.
    void Delete(int Index);
    void SetText(int Index, const std::string& Text);
    void SetTag(int Index, int64_t Tag);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);

    std::function<void()> OnMirror;

private:
    void mirror() const;

    std::vector<TItem> FItems;
    int FItemIndex = -1;
};

} // namespace vendrel
