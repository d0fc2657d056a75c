/*
 * Keeps the project's DSP processes, their list rows, the assignment names and the one process
 * editor in step. A process made here comes from newProcess, gets its row from
 * AddInterfaceToDSPProcess, and then UpdateProcessItems renews the names that the menu and the
 * cabinets offer. The project's list holds the processes, while ticks, rows and the editor only
 * refer to them, so each removal runs releaseProcess before the project drops them. Edits of gain,
 * delay, polarity and activity write the value first and then go through processEdited, which
 * computes the response, the maps and the row.
 */
#include "editor/dsp/dsp_processes.h"

#include "acoustics/cabinet.h"
#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "dsp/biquad.h"
#include "dsp/gain_delay.h"
#include "dsp/peqs.h"
#include "editor/base/events.h"
#include "editor/base/object_panels.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/selection.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"

#include <algorithm>

namespace vendrel {

namespace {

// The list scrolls from this many rows on; the header's spacer then keeps its titles over the fields.
constexpr int32_t kRowsBeforeScrolling = 9;

} // namespace

// The bypass is put first even when the project has none (the entry is then "0 : Bypass"), so
// process i of the project's list sits at position i + 1. A process numbered 2 and named Sub reads
// "2 : Sub".
void AllProcessNames(const TAcousticProject& Project, std::vector<std::string>& List) {
    List.clear();
    const TGenericDSPProcess* bypass = Project.BypassProcess();
    List.push_back(std::to_string(bypass != nullptr ? bypass->NumberID() : 0) + " : " +
                   (bypass != nullptr ? bypass->Name() : std::string("Bypass")));
    for (const auto& process : Project.DSPProcessList()) {
        List.push_back(std::to_string(process->NumberID()) + " : " + process->Name());
    }
}

// The actions' handlers capture this, so the object has to stay where it was constructed for as
// long as they can run.
TDSPProcesses::TDSPProcesses(const TDSPProcessesDeps& Deps) : deps_(Deps) {
    NewDSPProcessAction.Hint = "Create New DSP Process";
    DupDSPProcessAction.Hint = "Duplicate DSP Process";
    AssignDSPProcessAction.Hint = "Assign DSP Process";
    DeleteDSPProcessAction.Hint = "Delete selected process";
    CreateAndAssigNewDSPProcessAction.Hint = "Create New DSP Process and Assign it on selection";
    // Nothing is ticked and no source is known to be selected yet. SelectionChanged enables the
    // two assigning actions, and SetProcessTicked the deleting one.
    AssignDSPProcessAction.SetEnabled(false);
    DeleteDSPProcessAction.SetEnabled(false);
    CreateAndAssigNewDSPProcessAction.SetEnabled(false);
    ArrayProcessingMenuItem.SetEnabled(false);

    NewDSPProcessAction.OnExecute = [this] {
        // An insertion under way in the 3D view is ended before the process list changes.
        if (deps_.Insertion.IsInsertigInViewPort3D()) {
            deps_.Insertion.EndInsertionInViewPort3D();
        }
        AddInterfaceToDSPProcess(newProcess());
        UpdateProcessItems();
        deps_.Events.MemoryChanged.Raise();
    };
    DupDSPProcessAction.OnExecute = [this] {
        if (deps_.Insertion.IsInsertigInViewPort3D()) {
            deps_.Insertion.EndInsertionInViewPort3D();
        }
        DuplicateSelectedProcess();
        deps_.Events.MemoryChanged.Raise();
    };
    DeleteDSPProcessAction.OnExecute = [this] {
        // Any answer but Yes, closing the dialog included, leaves the processes as they are.
        if (MessageBoxService().MessageDlg("Delete selected DSP Process?", TMsgDlgType::mtConfirmation,
                                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes) {
            return;
        }
        RemoveSelectedProcess();
        markModified();
        // The removal has renumbered the remaining processes, so the menu and the cabinets'
        // choices would show old numbers without this.
        UpdateProcessItems();
        deps_.Events.MemoryChanged.Raise();
    };
    CreateAndAssigNewDSPProcessAction.OnExecute = [this] {
        TGenericDSPProcess* process = newProcess();
        AddInterfaceToDSPProcess(process);
        // Comes before the assignment, because each cabinet assigned fills its choice from the
        // names and the new process must be among them.
        UpdateProcessItems();
        AssignDSPProcessToSelection(process);
        ListView->ShowDSPTab();
    };
    ShowExtDSPItem.OnExecute = [this] { ListView->ShowDSPTab(); };
    selection_ = deps_.Events.SelectionChanged.Subscribe(
        TSelectionOrder::Processes, [this](const TSelectionChange&) { SelectionChanged(); });
}

TDSPProcesses::~TDSPProcesses() = default;

void TDSPProcesses::markModified() {
    deps_.Project.SetIsProjectModified(true);
}

TGenericDSPProcess* TDSPProcesses::newProcess() {
    TGenericDSPProcess* process = deps_.Project.AddDSPProcess();
    // A process the user made is part of the document: closing must not drop it unasked.
    markModified();
    return process;
}

bool TDSPProcesses::LayoutScrollDSPVisible() const {
    // The bypass is not counted: 8 processes give false, 9 give true.
    return deps_.Project.NDSPProcess() >= kRowsBeforeScrolling;
}

void TDSPProcesses::UpdateDSPLayoutScroll() {
    ListView->RowsChanged();
}

void TDSPProcesses::RowChanged() {
    // The editor may hold no process, and then there is no row to refresh.
    if (TGenericDSPProcess* p = Editor.AsignedProcess()) {
        refreshRow(*p);
    }
}

// The process's own row may not exist, so its values are updated only when there is one; the list
// is told in either case.
void TDSPProcesses::refreshRow(TGenericDSPProcess& Process) {
    if (auto* row = Process.GraphicalInterface().ViewAs<IObjectPanel>()) {
        row->UpdateValues();
    }
    ListView->RowChanged(Process);
}

void TDSPProcesses::RefreshCabinetChoice(TCabinet& Cabinet) {
    // The panel or row fills its choice from the names; a fill commits nothing.
    if (auto* panel = PanelOf<IObjectPanel>(Cabinet)) {
        panel->ShowListChoices();
    }
}

void TDSPProcesses::UpdateProcessItems() {
    RefreshProcessNames();
    assignItems_.clear();
    // The front name belongs to the bypass, which is why the loop below pairs process i with name
    // i + 1. Names and numbers must come from the same state of the list, hence the refresh of the
    // names first.
    assignItems_.push_back({names_.front(), deps_.Project.BypassProcess()->NumberID()});
    const auto& list = deps_.Project.DSPProcessList();
    for (size_t i = 0; i < list.size(); ++i) {
        assignItems_.push_back({names_[i + 1], list[i]->NumberID()});
    }
    AssignMenuView->AssignMenuChanged();
    deps_.Project.ForEachCabinet([this](TCabinet& cab) { RefreshCabinetChoice(cab); });
}

void TDSPProcesses::AddInterfaceToDSPProcess(TGenericDSPProcess* Process) {
    if (Process == nullptr) {
        return;
    }
    // The row is added before the refresh, which finds it through the process's graphical
    // interface. The scroll state follows last, as it depends on the number of rows.
    ListView->AddRow(*Process);
    refreshRow(*Process);
    UpdateDSPLayoutScroll();
}

void TDSPProcesses::SetProcessTicked(TGenericDSPProcess& Process, bool Ticked) {
    Process.SetIsSelected(Ticked);
    // The search keeps a process from entering the ticked list twice. Ticking one already ticked,
    // or unticking one that is not, leaves the list alone and only refreshes the row.
    const auto it = std::find(selected_.begin(), selected_.end(), &Process);
    if (Ticked && it == selected_.end()) {
        selected_.push_back(&Process);
    } else if (!Ticked && it != selected_.end()) {
        selected_.erase(it);
    }
    DeleteDSPProcessAction.SetEnabled(!selected_.empty());
    refreshRow(Process);
}

// Drops every reference this class keeps to a process that is about to go: the editor, the ticked
// list, the row and the views of the process and its sections. It does not remove the process from
// the project, so it has to run while the process still exists, before RemoveDSPProcess.
void TDSPProcesses::releaseProcess(TGenericDSPProcess& Process) {
    if (Editor.AsignedProcess() == &Process) {
        Editor.Detach();
    }
    selected_.erase(std::remove(selected_.begin(), selected_.end(), &Process), selected_.end());
    ListView->RemoveRow(Process);
    Process.GraphicalInterface().Detach();
    for (const auto& section : Process.PEQS()->Peqs) {
        section->GraphicalInterface.Detach();
    }
    DeleteDSPProcessAction.SetEnabled(!selected_.empty());
}

// Numbers follow the list's order from 1 without gaps. When process 2 of 1, 2, 3 is removed, the
// former 3 becomes 2. The names offered elsewhere carry these numbers, so UpdateProcessItems has
// to run afterwards.
void TDSPProcesses::renumber() {
    const auto& list = deps_.Project.DSPProcessList();
    for (size_t k = 0; k < list.size(); ++k) {
        list[k]->SetNumberID(static_cast<int32_t>(k + 1));
        refreshRow(*list[k]);
    }
}

void TDSPProcesses::RemoveSelectedProcess() {
    if (selected_.empty()) {
        return;
    }
    deps_.Events.MapsOutOfDate.Raise();
    const auto cursor = TSmartCursor::HourGlass();
    // Hiding the window captures the picture of the process's row, so it is closed while the
    // process and the row still exist.
    Editor.Close();
    // A copy is needed because releaseProcess erases from selected_, which would upset a loop
    // running over it.
    const std::vector<TGenericDSPProcess*> going = selected_;
    for (TGenericDSPProcess* process : going) {
        releaseProcess(*process);
    }
    deps_.Project.RemoveDSPProcess(going, static_cast<int32_t>(going.size()));
    UpdateDSPLayoutScroll();
    renumber();
}

void TDSPProcesses::DuplicateSelectedProcess() {
    const auto& list = deps_.Project.DSPProcessList();
    const size_t n = list.size();
    // The sources are gathered before any copy is made, since newProcess adds to the very list
    // being read. They come in the list's order, not in the order they were ticked.
    std::vector<TGenericDSPProcess*> ticked;
    for (size_t i = 0; i < n; ++i) {
        if (list[i]->IsSelected()) {
            ticked.push_back(list[i].get());
        }
    }
    for (TGenericDSPProcess* source : ticked) {
        TGenericDSPProcess* copy = newProcess();
        // Settings are copied one by one into the new process; the name and the tick are not among
        // them.
        copy->SetActive(source->Active());
        copy->Delay()->SetSamples(source->Delay()->Samples());
        copy->Gain()->SetdB(source->Gain()->dB());
        copy->Gain()->Polarity = source->Gain()->Polarity;
        const TPeqs& from = *source->PEQS();
        TPeqs& to = *copy->PEQS();
        // The bank takes the source's size first, so that there is a section to receive each one
        // copied. The loop stops at the shorter of the two banks.
        to.SetNPeqs(from.NPeqs());
        for (size_t i = 0; i < from.Peqs.size() && i < to.Peqs.size(); ++i) {
            const TSOS& a = *from.Peqs[i];
            TSOS& b = *to.Peqs[i];
            b.MaxGain = a.MaxGain;
            b.MinGain = a.MinGain;
            b.Active = a.Active;
            b.FilterType = a.FilterType;
            b.SetFrequency(a.Frequency());
            b.SetGain(a.Gain());
            b.SetQ(a.Q());
        }
        AddInterfaceToDSPProcess(copy);
        // The picture is drawn from the editor's chart, so the editor takes each copy in turn and
        // computes its sections before the capture. Afterwards it holds the last copy, not the
        // process it showed before.
        Editor.Take(*copy);
        Editor.RecalAllPEQS();
        Editor.TakePicture();
    }
    UpdateProcessItems();
}

void TDSPProcesses::AssignDSPProcessToSelection(TGenericDSPProcess* Process) {
    if (Process == nullptr) {
        return;
    }
    // The workers stop once for the whole selection, not once per cabinet.
    const TWorkersPause pause(deps_.Project);
    for (TObject* obj : deps_.Selection.Selected()) {
        // Objects without a registered kind are passed over; the cast below relies on this check.
        if (const TObjectKind* kind = deps_.Kinds.KindOf(obj)) {
            kind->ForEachCabinet(*static_cast<TQzControl3D*>(obj), [&](TCabinet& cab) {
                cab.SetExternalDSPProcess(Process);
                RefreshCabinetChoice(cab);
            });
        }
    }
    // Runs once after all cabinets have their process, still within the pause, which lasts to the
    // end of the function.
    deps_.Project.ReCalculateZones(-1);
    deps_.Project.ReCalculateAllMics();
}

void TDSPProcesses::AssignDSPProcessItem(int32_t Tag) {
    TAcousticProject& p = deps_.Project;
    // Tag 0 is the bypass and Tag n the n-th process of the list. With 3 processes, Tag 3 takes
    // index 2 and Tag 4 is ignored.
    if (Tag < 0 || Tag > p.NDSPProcess()) {
        return;
    }
    AssignDSPProcessToSelection(Tag == 0 ? p.BypassProcess()
                                         : p.DSPProcessList()[static_cast<size_t>(Tag - 1)].get());
}

void TDSPProcesses::CreateGroupProcesses(const std::string& Prefix, const std::vector<TCabinet*>& Cabinets,
                                         int32_t GroupSize) {
    // A step of 0 would keep the loop below from ever advancing.
    if (GroupSize < 1) {
        return;
    }
    const std::vector<TCabinet*> cabinets = Cabinets;
    const auto count = static_cast<int32_t>(cabinets.size());
    const TWorkersPause pause(deps_.Project);
    // Each pass makes one process for the next GroupSize cabinets. With 5 cabinets in groups of 2,
    // k runs 0, 2, 4 and three processes are made, the last one assigned to the fifth cabinet
    // alone.
    for (int32_t k = 0; k < count; k += GroupSize) {
        TGenericDSPProcess* p = newProcess();
        std::string label;
        for (int32_t i = 0; i < GroupSize; ++i) {
            // Cabinets are counted from 1 in the name: k = 2 with groups of 2 gives "3-4", so the
            // process is called Prefix followed by " Cab3-4".
            label += (i > 0 ? "-" : "") + std::to_string(k + i + 1);
        }
        p->SetName(Prefix + " Cab" + label);
        AddInterfaceToDSPProcess(p);
        for (int32_t i = 0; i < GroupSize && k + i < count; ++i) {
            cabinets[static_cast<size_t>(k + i)]->SetExternalDSPProcess(p);
        }
    }
    UpdateProcessItems();
    deps_.Project.ReCalculateZones(-1);
}

// Gives a process already in existence its row, response and picture. Unlike newProcess it does
// not mark the project modified, and it leaves the assignment names to a later UpdateProcessItems.
void TDSPProcesses::ProcessLoaded(TGenericDSPProcess& Process) {
    AddInterfaceToDSPProcess(&Process);
    Process.CalculatePEQSResponse();
    Process.CalculateProcess();
    Editor.Take(Process);
    Editor.RecalAllPEQS();
    Editor.TakePicture();
}

void TDSPProcesses::RemoveAllProcesses() {
    Editor.Close();
    // Plain pointers are collected first, as both the release and the project's removal work from
    // this list.
    std::vector<TGenericDSPProcess*> processes;
    for (const auto& process : deps_.Project.DSPProcessList()) {
        processes.push_back(process.get());
    }
    for (TGenericDSPProcess* process : processes) {
        releaseProcess(*process);
    }
    selected_.clear();
    DeleteDSPProcessAction.SetEnabled(false);
    deps_.Project.RemoveDSPProcess(processes, static_cast<int32_t>(processes.size()));
    UpdateDSPLayoutScroll();
    UpdateProcessItems();
}

void TDSPProcesses::RemoveProcesses(const std::vector<TGenericDSPProcess*>& Processes) {
    if (Processes.empty()) {
        return;
    }
    // The same order as for the ticked processes: close, release, remove, and only then renumber
    // what is left.
    Editor.Close();
    for (TGenericDSPProcess* process : Processes) {
        releaseProcess(*process);
    }
    deps_.Project.RemoveDSPProcess(Processes, static_cast<int32_t>(Processes.size()));
    UpdateDSPLayoutScroll();
    renumber();
    UpdateProcessItems();
}

void TDSPProcesses::SelectionChanged() {
    // One source among the selected objects is enough to enable assigning; an empty selection
    // disables it.
    bool sources = false;
    for (TObject* obj : deps_.Selection.Selected()) {
        const TObjectKind* kind = deps_.Kinds.KindOf(obj);
        sources = sources || (kind != nullptr && kind->Family == TKindFamily::Source);
    }
    AssignDSPProcessAction.SetEnabled(sources);
    CreateAndAssigNewDSPProcessAction.SetEnabled(sources);
}

// ---------------------------------------------------------------------------------------------------
// The editor and the rows

void TDSPProcesses::CreateProcessForm(TGenericDSPProcess& Process) {
    // Taking a process rebuilds the series and resets its current section to the middle of the
    // bank, so one already held is left alone.
    if (Editor.AsignedProcess() != &Process) {
        Editor.Take(Process);
    }
}

void TDSPProcesses::ShowProcessEditor(TGenericDSPProcess& Process) {
    CreateProcessForm(Process);
    Editor.View->Controls();
    Editor.Show();
}

// Picture has an effect only when the editor holds the process. Callers that want the row's
// picture renewed therefore call CreateProcessForm first, while polarity and delay leave the
// editor with whatever it holds.
void TDSPProcesses::processEdited(TGenericDSPProcess& Process, bool Picture) {
    Process.CalculateProcess();
    if (Editor.AsignedProcess() == &Process) {
        Editor.RecalAllPEQS();
        if (Picture) {
            Editor.TakePicture();
        }
    }
    Process.CalculateMaps();
    if (Editor.OnMapsRequested && Editor.AsignedProcess() == &Process) {
        Editor.OnMapsRequested();
    }
    refreshRow(Process);
}

void TDSPProcesses::SetProcessActive(TGenericDSPProcess& Process, bool Active) {
    if (Process.Active() == Active) {
        return;
    }
    Process.SetActive(Active);
    deps_.Events.MapsOutOfDate.Raise();
    CreateProcessForm(Process);
    processEdited(Process, true);
}

void TDSPProcesses::SetProcessPolarity(TGenericDSPProcess& Process, bool Inverted) {
    // While the project's events are off, the call changes nothing.
    if (!deps_.Project.EventsEnabled()) {
        return;
    }
    const TGainPolarity p = Inverted ? TGainPolarity::qzgmtInverted : TGainPolarity::qzgmtNormal;
    if (Process.Gain()->Polarity == p) {
        return;
    }
    Process.Gain()->Polarity = p;
    deps_.Events.MapsOutOfDate.Raise();
    processEdited(Process, false);
}

void TDSPProcesses::SetProcessGain(TGenericDSPProcess& Process, double dB) {
    Process.Gain()->SetdB(dB);
    CreateProcessForm(Process);
    processEdited(Process, true);
}

void TDSPProcesses::SetProcessDelayMs(TGenericDSPProcess& Process, double Ms) {
    Process.Delay()->Setms(Ms);
    processEdited(Process, false);
}

void TDSPProcesses::SetProcessName(TGenericDSPProcess& Process, const std::string& Name) {
    Process.SetName(Name);
    if (Editor.AsignedProcess() == &Process) {
        Editor.View->Controls();
    }
    // The name is part of the menu's and the cabinets' entries, so these are built again; the
    // response does not depend on it and is not computed.
    UpdateProcessItems();
    refreshRow(Process);
}

} // namespace vendrel
