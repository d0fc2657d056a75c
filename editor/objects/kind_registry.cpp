/*
 * Owns the editor's object kinds in one list, in registration order, and finds the kind of an
 * object by asking each in turn. Ordered visits and the two mouse switches walk the same list. A
 * kind's object in edition is set through the registry and cleared by its event subscription when
 * that object is about to be freed, so no kind keeps a pointer to it.
 */
#include "editor/objects/kind_registry.h"

#include "scene/scene_object.h"

#include <algorithm>

namespace vendrel {

TKindRegistry::TKindRegistry(TEditorEvents& Events) : events_(Events) {
    removing_ =
        Events.ObjectRemoving.Subscribe(TRemovingOrder::InEdition, [this](const TObjectKind*, TObject& Obj) {
            for (const auto& kind : kinds_) {
                if (kind->State.Current != nullptr && static_cast<TObject*>(kind->State.Current) == &Obj) {
                    kind->State.Current = nullptr;
                }
            }
        });
}
TKindRegistry::~TKindRegistry() = default;

TObjectKind& TKindRegistry::Register(std::unique_ptr<TObjectKind> Kind) {
    TObjectKind* registered = nullptr;
    for (auto& k : kinds_) {
        if (k->Class() == Kind->Class()) {
            // The new kind takes the old one's slot, so the order of registration stays as it was.
            // The old kind is destroyed here, and pointers to it obtained earlier from KindOf,
            // Find or All dangle.
            k = std::move(Kind);
            registered = k.get();
            break;
        }
    }
    if (registered == nullptr) {
        registered = kinds_.emplace_back(std::move(Kind)).get();
    }
    events_.KindRegistered.Raise(*registered);
    return *registered;
}

TObjectKind* TKindRegistry::KindOf(const TObject* Obj) const {
    if (Obj == nullptr) {
        return nullptr;
    }
    for (const auto& k : kinds_) {
        if (k->IsKindOf(Obj)) {
            return k.get();
        }
    }
    return nullptr;
}

TObjectKind* TKindRegistry::Find(const std::string& ClassName) const {
    for (const auto& k : kinds_) {
        if (k->ClassName() == ClassName) {
            return k.get();
        }
    }
    return nullptr;
}

void TKindRegistry::SetInEdition(TQzControl3D* Obj) {
    if (TObjectKind* kind = KindOf(Obj)) {
        kind->State.Current = Obj;
    }
}

std::vector<TObjectKind*> TKindRegistry::All() const {
    std::vector<TObjectKind*> all;
    all.reserve(kinds_.size());
    for (const auto& k : kinds_) {
        all.push_back(k.get());
    }
    return all;
}

std::vector<TObjectKind*> TKindRegistry::InOrder(TKindOrder Order) const {
    // All() builds a fresh list, so sorting it leaves kinds_ in registration order for the other
    // lookups.
    std::vector<TObjectKind*> all = All();
    std::stable_sort(all.begin(), all.end(), [Order](const TObjectKind* a, const TObjectKind* b) {
        return a->Rank(Order) < b->Rank(Order);
    });
    return all;
}

void TKindRegistry::SetObjectsHitTest(bool Value) {
    for (const auto& kind : kinds_) {
        kind->SetObjectsHitTest(Value);
    }
}

void TKindRegistry::SetObjectsAutoCapture(bool Value) {
    for (const auto& kind : kinds_) {
        kind->SetObjectsAutoCapture(Value);
    }
}

} // namespace vendrel
