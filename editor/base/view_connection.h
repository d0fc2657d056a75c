#pragma once
// A facet's one widget, connected for the widget's lifetime.
//
// The facet holds a TViewSlot of its view interface; the widget implements the interface and holds a
// TViewConnection, declared as its last member, so the connection ends before the widget's parts go
// and nobody clears anything by hand. Either side may go first: the slot's link is shared, the
// connection's weak. A view interface's methods have bodies that do what a window without that widget
// does (nothing, false, no value), so a facet calls through the slot whether or not a widget is
// connected.

#include <memory>
#include <stdexcept>
#include <utility>

namespace vendrel {

template <typename IView> class TViewConnection;

template <typename IView> class TViewSlot {
public:
    TViewSlot() = default;
    TViewSlot(const TViewSlot&) = delete;
    TViewSlot& operator=(const TViewSlot&) = delete;

    // The connected view, or null.
    IView* Get() const { return *view_; }
    // The connected view, or an unconnected one whose methods do what their bodies say.
    IView* operator->() const { return *view_ != nullptr ? *view_ : &unconnected(); }
    bool Connected() const { return *view_ != nullptr; }

private:
    friend class TViewConnection<IView>;
    static IView& unconnected() {
        static IView none;
        return none;
    }
    std::shared_ptr<IView*> view_ = std::make_shared<IView*>(nullptr);
};

template <typename IView> class TViewConnection {
public:
    TViewConnection() = default;
    // Connects View to the slot; a slot takes one view at a time (std::logic_error otherwise).
    TViewConnection(TViewSlot<IView>& Slot, IView& View) {
        if (*Slot.view_ != nullptr) {
            throw std::logic_error("a view is already connected to this slot");
        }
        *Slot.view_ = &View;
        slot_ = Slot.view_;
        mine_ = &View;
    }
    TViewConnection(TViewConnection&& Other) noexcept
        : slot_(std::move(Other.slot_)), mine_(std::exchange(Other.mine_, nullptr)) {
        Other.slot_.reset();
    }
    TViewConnection& operator=(TViewConnection&& Other) noexcept {
        if (this != &Other) {
            End();
            slot_ = std::move(Other.slot_);
            mine_ = std::exchange(Other.mine_, nullptr);
            Other.slot_.reset();
        }
        return *this;
    }
    TViewConnection(const TViewConnection&) = delete;
    TViewConnection& operator=(const TViewConnection&) = delete;
    // The slot is empty again, unless the facet went first.
    ~TViewConnection() { End(); }

    void End() {
        if (const std::shared_ptr<IView*> slot = slot_.lock(); slot && *slot == mine_) {
            *slot = nullptr;
        }
        slot_.reset();
        mine_ = nullptr;
    }
    bool Connected() const { return mine_ != nullptr && !slot_.expired(); }

private:
    std::weak_ptr<IView*> slot_;
    IView* mine_ = nullptr;
};

} // namespace vendrel
