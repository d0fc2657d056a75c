/*
 * Keeps ordered lists of unowned object pointers and calls the list's handler after the vector has
 * changed, so it sees the new contents. The objects in the making are a plain vector in the editor
 * state, without notification, which TMaking fills when constructed and clears of its own entry in
 * Made.
 */
#include "editor/base/editor_state.h"

#include "platform/core/numeric.h"

#include <algorithm>

namespace vendrel {

TObject* TObjectList::Items(int i) const {
    if (i < 0 || i >= Count()) {
        throw ERangeError();
    }
    return FItems[static_cast<size_t>(i)];
}

int TObjectList::IndexOf(const TObject* Obj) const {
    const auto it = std::find(FItems.begin(), FItems.end(), Obj);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TObjectList::notify() const {
    if (OnNotify) {
        OnNotify();
    }
}

void TObjectList::Add(TObject* Obj) {
    FItems.push_back(Obj);
    notify();
}

bool TObjectList::Remove(const TObject* Obj) {
    const auto it = std::find(FItems.begin(), FItems.end(), Obj);
    if (it == FItems.end()) {
        return false;
    }
    FItems.erase(it);
    notify();
    return true;
}

void TObjectList::Clear() {
    if (FItems.empty()) {
        return;
    }
    // One notification per entry, as a list that removes its entries one by one reports them.
    while (!FItems.empty()) {
        // Three entries give three calls, at counts 2, 1 and 0.
        FItems.pop_back();
        notify();
    }
}

bool TEditorState::IsInTheMaking(const TObject* Obj) const {
    return std::find(InTheMaking.begin(), InTheMaking.end(), Obj) != InTheMaking.end();
}

TMaking::TMaking(TEditorState& State, const TObject* Obj) : state_(State), obj_(Obj) {
    if (obj_ != nullptr) {
        // Duplicates are kept, so an object marked by two scopes stays in the making until both
        // have ended.
        state_.InTheMaking.push_back(obj_);
    }
}

void TMaking::Made() {
    if (obj_ == nullptr) {
        return;
    }
    const auto it = std::find(state_.InTheMaking.begin(), state_.InTheMaking.end(), obj_);
    if (it != state_.InTheMaking.end()) {
        state_.InTheMaking.erase(it);
    }
    // Makes the destructor's later call do nothing; otherwise it could erase another scope's entry
    // for the same object.
    obj_ = nullptr;
}

} // namespace vendrel
