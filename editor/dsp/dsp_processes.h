#pragma once
// The user DSP processes as the main window handles them: the process list of the DSP tab (a row per
// process, the header spacer), its commands (new, duplicate, delete, assign, create and assign, one
// process per cabinet or group of an array), the assign menu's items, every cabinet's process choice,
// the processes read from a file and the process editor (dsp_process_editor.h).
//
// Numbers: process n is item n of every choice and of the assign menu, item 0 the bypass process. A
// deletion numbers the remaining processes 1..N again and renews every choice; refilling a choice
// never changes a cabinet's process.
//
// Lifetime: a process's row and the editor hold it without owning it. Whatever frees a process takes
// it out of the ticked list and detaches its row and the editor first, whether the editor is shown
// or not.

#include "editor/base/events.h"
#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "editor/dsp/dsp_process_editor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendrel {

class TAcousticProject;
class TAddObjects;
class TCabinet;
class TGenericDSPProcess;
class TKindRegistry;
class TObject;
class TSelection;
struct TEditorEvents;

// The process choices, "0 : Bypass" then "n : name" for every user process, written into List.
void AllProcessNames(const TAcousticProject& Project, std::vector<std::string>& List);

// What the processes use: the project's processes, the events they raise, the selection they assign
// to with its objects' kinds, and the insertion tool a command ends.
struct TDSPProcessesDeps {
    TAcousticProject& Project;
    TEditorEvents& Events;
    TKindRegistry& Kinds;
    TSelection& Selection;
    TAddObjects& Insertion;
};

// The DSP tab's process list as the window shows it. Without one nothing is shown.
class IProcessListView {
public:
    virtual ~IProcessListView() = default;
    // A row for the process is made and attached to it.
    virtual void AddRow(TGenericDSPProcess&) {}
    // The process's row goes (the process is detached from it first).
    virtual void RemoveRow(TGenericDSPProcess&) {}
    // The rows are stacked again in list order; the spacer follows LayoutScrollDSPVisible.
    virtual void RowsChanged() {}
    // A process row shows its process again.
    virtual void RowChanged(TGenericDSPProcess&) {}
    // The DSP tab comes to the front.
    virtual void ShowDSPTab() {}
};

// The window's assign menu. Without one there is none to rebuild.
class IAssignMenuView {
public:
    virtual ~IAssignMenuView() = default;
    // The assign menu's items changed.
    virtual void AssignMenuChanged() {}
};

// An item of the assign menu: its text and the process number it assigns.
struct TProcessMenuItem {
    std::string Text;
    int32_t Tag = 0;
};

class TDSPProcesses : private IProcessEditorOwner {
public:
    explicit TDSPProcesses(const TDSPProcessesDeps& Deps);
    ~TDSPProcesses();
    TDSPProcesses(const TDSPProcesses&) = delete;
    TDSPProcesses& operator=(const TDSPProcesses&) = delete;

    TDSPProcessEditor Editor{*this};

    TUIAction NewDSPProcessAction{"Add New DSP Process"};
    TUIAction DupDSPProcessAction{"Duplicate DSP Process"};
    TUIAction AssignDSPProcessAction{"Assign DSP Process"};
    TUIAction DeleteDSPProcessAction{"Delete Process"};
    TUIAction CreateAndAssigNewDSPProcessAction{"Add New DSP Process and Assign to Selection"};
    TUIAction ShowExtDSPItem{"DSP Process"};
    // "Array Processing : Create DSP Process" and its items (group sizes 1 to 4), run and enabled by
    // the line arrays' kind.
    TUIAction ArrayProcessingMenuItem{"Array Processing : Create DSP Process"};
    TUIAction ArrayPerCabinetItem{"Per Cabinet"};
    TUIAction ArrayGroup2Item{"Group of 2 Cabinet"};
    TUIAction ArrayGroup3Item{"Group of 3 Cabinet"};
    TUIAction ArrayGroup4Item{"Group of 4 Cabinet"};

    // The external-process choices every cabinet's and group's panel offers, "0 : Bypass" then "n : name"
    // for every user process; renewed with the assign menu (UpdateProcessItems) or by RefreshProcessNames.
    const std::vector<std::string>& ProcessNames() const { return names_; }
    void RefreshProcessNames() { AllProcessNames(deps_.Project, names_); }
    // The assign menu's items, rebuilt by UpdateProcessItems.
    const std::vector<TProcessMenuItem>& AssignMenuItems() const { return assignItems_; }
    // The processes whose row is ticked, in the order they were ticked.
    const std::vector<TGenericDSPProcess*>& SelectedProcessList() const { return selected_; }
    // The header spacer stands while nine or more processes make the list scroll.
    bool LayoutScrollDSPVisible() const;

    // ---- Operations ----
    void UpdateProcessItems();
    // A cabinet's process choice shown again from the names UpdateProcessItems gave (a cabinet that came
    // after them, or whose process changed).
    void RefreshCabinetChoice(TCabinet& Cabinet);
    void AddInterfaceToDSPProcess(TGenericDSPProcess* Process);
    void UpdateDSPLayoutScroll();
    // A row's tick: the process joins or leaves SelectedProcessList; Delete follows the list.
    void SetProcessTicked(TGenericDSPProcess& Process, bool Ticked);
    void RemoveSelectedProcess();
    void DuplicateSelectedProcess();
    void AssignDSPProcessToSelection(TGenericDSPProcess* Process);
    // A new process for each group of GroupSize cabinets of the list, named Prefix + " Cab" and the
    // cabinets' numbers ("A3 Cab1-2"), assigned to them.
    void CreateGroupProcesses(const std::string& Prefix, const std::vector<TCabinet*>& Cabinets,
                              int32_t GroupSize);
    // The assign menu's item Tag (0: bypass).
    void AssignDSPProcessItem(int32_t Tag);
    // A process read from a file: its row, its responses and the editor holding it (hidden).
    void ProcessLoaded(TGenericDSPProcess& Process);
    // Clearing the project: every row and the editor let go, the ticked list emptied, every process
    // removed, the spacer and every choice renewed.
    void RemoveAllProcesses();
    // Removes the given processes (with their rows) and numbers the others again.
    void RemoveProcesses(const std::vector<TGenericDSPProcess*>& Processes);
    // The selection changed: assigning follows it (the sources' kinds).
    void SelectionChanged();

    // The editor takes a row's process (the row's number or picture, or one of its fields entered).
    void CreateProcessForm(TGenericDSPProcess& Process);
    // The row's number or picture: the editor on that process, shown on top.
    void ShowProcessEditor(TGenericDSPProcess& Process);

    // ---- A process row's commits ----
    void SetProcessActive(TGenericDSPProcess& Process, bool Active);
    void SetProcessPolarity(TGenericDSPProcess& Process, bool Inverted);
    void SetProcessGain(TGenericDSPProcess& Process, double dB);
    void SetProcessDelayMs(TGenericDSPProcess& Process, double Ms);
    void SetProcessName(TGenericDSPProcess& Process, const std::string& Name);

    // ---- The window's views ----
    TViewSlot<IProcessListView> ListView;
    TViewSlot<IAssignMenuView> AssignMenuView;

private:
    void releaseProcess(TGenericDSPProcess& Process);
    void renumber();
    void refreshRow(TGenericDSPProcess& Process);
    // The editor's edit: the row of the process it holds.
    void RowChanged() override;
    void processEdited(TGenericDSPProcess& Process, bool Picture);
    TGenericDSPProcess* newProcess();
    void markModified();

    TDSPProcessesDeps deps_;
    std::vector<std::string> names_;
    std::vector<TProcessMenuItem> assignItems_;
    std::vector<TGenericDSPProcess*> selected_;
    TSubscription selection_;
};

} // namespace vendrel
