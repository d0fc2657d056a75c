/*
 * Moves and ends event subscriptions, so that only one object at a time can end a given handler.
 */
#include "editor/base/events.h"

namespace vendrel {

TSubscription::TSubscription(TSubscription&& Other) noexcept
    : slots_(std::move(Other.slots_)), order_(Other.order_) {
    Other.slots_.reset();
}

TSubscription& TSubscription::operator=(TSubscription&& Other) noexcept {
    if (this != &Other) {
        // The handler followed so far must end before its order number is overwritten.
        End();
        slots_ = std::move(Other.slots_);
        order_ = Other.order_;
        Other.slots_.reset();
    }
    return *this;
}

TSubscription::~TSubscription() {
    End();
}

void TSubscription::End() {
    if (const std::shared_ptr<detail::TEventSlotsBase> slots = slots_.lock()) {
        slots->End(order_);
    }
    slots_.reset();
}

} // namespace vendrel
