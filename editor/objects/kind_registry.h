#pragma once
// The table of object kinds the editor knows (see object_kind.h for how a kind plugs in). The editor
// registers the built-in kinds when it is created (editor/builtin_kinds.cpp); a test may register
// a kind of its own. Kinds are keyed by the exact class of their objects: a kind registered for a
// class that has one already replaces it.

#include "editor/base/events.h"
#include "editor/objects/object_kind.h"
#include "editor/views/hit_tests.h"

#include <memory>
#include <vector>

namespace vendrel {

class TKindRegistry : public IObjectHitTests {
public:
    // Events: an object about to be freed is no longer a kind's object in edition; a kind registered is
    // announced (KindRegistered).
    explicit TKindRegistry(TEditorEvents& Events);
    ~TKindRegistry();
    TKindRegistry(const TKindRegistry&) = delete;
    TKindRegistry& operator=(const TKindRegistry&) = delete;

    TObjectKind& Register(std::unique_ptr<TObjectKind> Kind);

    // The kind of an object (its exact class), or null.
    TObjectKind* KindOf(const TObject* Obj) const;
    // The kind whose class bears the name ("TCabinet"), or null: for tests and diagnostics; the program
    // itself finds a kind by its object or by its type.
    TObjectKind* Find(const std::string& ClassName) const;
    // The kind of a given type, or null.
    template <typename K> K* Get() const {
        for (const auto& k : kinds_) {
            if (auto* kind = dynamic_cast<K*>(k.get())) {
                return kind;
            }
        }
        return nullptr;
    }

    // The object becomes its kind's object in edition (the array, cluster or column whose commands the
    // page and the menus act on); nothing for an object of no kind.
    void SetInEdition(TQzControl3D* Obj);

    // Every kind in the order of registration.
    std::vector<TObjectKind*> All() const;
    // Every kind in the order an operation visits them (equal ranks keep the order of registration).
    std::vector<TObjectKind*> InOrder(TKindOrder Order) const;

    // Every kind's drawn objects take part in mouse picking, or keep the mouse after a press (see
    // TObjectKind::SetObjectsHitTest and SetObjectsAutoCapture).
    void SetObjectsHitTest(bool Value) override;
    void SetObjectsAutoCapture(bool Value) override;

private:
    std::vector<std::unique_ptr<TObjectKind>> kinds_;
    TEditorEvents& events_;
    TSubscription removing_;
};

} // namespace vendrel
