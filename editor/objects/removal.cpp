#include "editor/objects/removal.h"

#include "acoustics/events_held_back.h"
#include "acoustics/project.h"
#include "editor/base/scopes.h"
#include "editor/objects/duplication.h"
#include "editor/objects/kind_registry.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "platform/core/cursor_service.h"
#include "platform/core/message_box.h"
#include "scene/scene_object.h"

#include <string>

namespace vendrel {

TRemoval::TRemoval(const TRemovalDeps& Deps) : ed_(Deps) {
    lockedList_ = ed_.Events.LockedListChanged.Subscribe(TLockedListOrder::DeleteCabs,
                                                         [this] { UpdateRemoveTicked(); });
    selection_ = ed_.Events.SelectionChanged.Subscribe(
        TSelectionOrder::DeleteCabs, [this](const TSelectionChange&) { UpdateRemoveTicked(); });
}

bool TRemoval::IsProtected(const TQzControl3D& Obj) {
    return Obj.IsLocked() || (Obj.MyLayer() != nullptr && Obj.MyLayer()->IsLocked());
}

void TRemoval::ForgetObject(TObject* Obj) {
    if (Obj == nullptr) {
        return;
    }
    ed_.Events.ObjectRemoving.Raise(ed_.Kinds.KindOf(Obj), *Obj);
    View->ObjectRemoved(Obj);
}

// ---------------------------------------------------------------------------------------------------
// Delete

void TRemoval::DeleteActionExecute() {
    if (ed_.Selection.Selected().IsEmpty()) {
        return;
    }
    const TModalResult answer =
        MessageBoxService().MessageDlg("Delete all selected (and not locked) objects? (" +
                                           std::to_string(ed_.Selection.Selected().Count()) + ")",
                                       TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    if (answer != TModalResult::mrYes) {
        return;
    }
    TAcousticProject& project = ed_.Project;
    {
        const EventsHeldBack events(project);
        RemoveSelectedObjects();
    }
    project.ReCalculateAllMics();
    project.SumAllCalculatedMaps();
    // The zones left are summed again from the maps the cabinets hold: a zone or a piece of scenery
    // taken away leaves the other zones' levels as they are, and they stay on screen. A source taken
    // away has cleared the maps and marked them out of date already.
    ed_.Events.CalculatedMapsResummed.Raise();
}

void TRemoval::RemoveSelectedObjects() {
    TEditorState& st = ed_.State;
    {
        // Panels are freed on the way: none commits while the objects go.
        const TFlagScope removing(st.DisableOnChange);
        ed_.Project.SetIsProjectModified(true);
        const std::vector<TObject*> objects = ed_.Selection.Selected().Raw();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            TObject* o = *it;
            ed_.Selection.Deselect(o);
            ed_.Duplication.Copied().Remove(o);
            // A spared object leaves the selection with its selected flag, so the two stay one.
            auto* object = dynamic_cast<TQzControl3D*>(o);
            if (object != nullptr && IsProtected(*object)) {
                if (TObjectKind* kind = ed_.Kinds.KindOf(o)) {
                    kind->SetSelected(*object, false);
                } else {
                    object->SetIsObjectSelected(false);
                }
            }
        }
        RemoveObjectByClass(objects);
    }
    ed_.Selection.UpdateAllSelection();
    ed_.Events.MemoryChanged.Raise();
}

void TRemoval::RemoveObjectByClass(const std::vector<TObject*>& Objects) {
    // One pause for every object: each removal would otherwise stop every worker and start them
    // again, and the user-interface thread would wait for every worker once per object. The rows left
    // are stacked and numbered once, and the wait shown once.
    const auto cursor = TSmartCursor::HourGlass();
    const TWorkersPause pause(ed_.Project);
    const TSceneObjects::THold rows(ed_.Objects, &ed_.Project, Objects.size());
    for (auto it = Objects.rbegin(); it != Objects.rend(); ++it) {
        auto* object = dynamic_cast<TQzControl3D*>(*it);
        TObjectKind* kind = ed_.Kinds.KindOf(*it);
        if (object == nullptr || kind == nullptr || IsProtected(*object)) {
            continue;
        }
        kind->Remove(*object);
    }
}

// ---------------------------------------------------------------------------------------------------
// Delete Cabinets, Clear Venue

void TRemoval::RemoveTicked(const TUIAction& Command) {
    TEditorState& st = ed_.State;
    TAcousticProject& project = ed_.Project;
    bool removed = false;
    {
        const auto cursor = TSmartCursor::HourGlass();
        const TFlagScope removing(st.DisableOnChange);
        const EventsHeldBack events(project);
        const TWorkersPause pause(project);
        const TSceneObjects::THold rows(ed_.Objects);
        for (TObjectKind* kind : kindsOf(&TKindCommands::RemoveTicked, &Command)) {
            std::vector<TQzControl3D*> ticked;
            kind->ForEachObject([&](TQzControl3D& obj) {
                if (kind->RowTicked(obj) && !IsProtected(obj)) {
                    ticked.push_back(&obj);
                }
            });
            for (auto it = ticked.rbegin(); it != ticked.rend(); ++it) {
                kind->RemoveTickedRow(**it);
            }
            removed = removed || !ticked.empty();
        }
    }
    if (!removed) {
        return; // nothing went: the maps and the points stay as they are
    }
    project.ReCalculateAllMics();
    project.SumAllCalculatedMaps();
    ed_.Events.CalculatedMapsResummed.Raise();
    ed_.Selection.UpdateAllSelection();
    ed_.Events.MemoryChanged.Raise();
}

void TRemoval::UpdateRemoveTicked() {
    for (const TObjectKind* owner : ed_.Kinds.All()) {
        TUIAction* command = owner->Commands.RemoveTicked;
        if (command == nullptr) {
            continue;
        }
        bool any = false;
        for (const TObjectKind* kind : kindsOf(&TKindCommands::RemoveTicked, command)) {
            kind->ForEachObject(
                [&](TQzControl3D& obj) { any = any || (!IsProtected(obj) && kind->RowTicked(obj)); });
        }
        command->SetEnabled(any);
    }
}

void TRemoval::RemoveAllOfKinds(const TUIAction& Command) {
    TEditorState& st = ed_.State;
    {
        const TFlagScope removing(st.DisableOnChange);
        const TWorkersPause pause(ed_.Project);
        for (TObjectKind* kind : kindsOf(&TKindCommands::RemoveAll, &Command)) {
            kind->RemoveAll();
        }
    }
    ed_.Selection.UpdateAllSelection();
    ed_.Events.MemoryChanged.Raise();
}

std::vector<TObjectKind*> TRemoval::kindsOf(TUIAction* TKindCommands::*Command,
                                            const TUIAction* Action) const {
    std::vector<TObjectKind*> kinds;
    for (TObjectKind* kind : ed_.Kinds.All()) {
        if (kind->Commands.*Command == Action) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

} // namespace vendrel
