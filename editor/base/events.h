#pragma once
// The events the editor's facets raise and subscribe to. A facet that changed something others follow
// raises an event; the facets that follow subscribe in their own constructors. So a facet knows the
// rooms below it and none of those that react to it.
//
// Delivery is synchronous, on the user-interface thread, inside the raiser's call: an event takes the
// place of a direct call and keeps its place in the raiser's sequence. Handlers run in rank order,
// equal ranks in the order they subscribed. A handler may raise any event, this one included: the
// nested raise runs at once, depth-first, as the direct call it replaced did. A handler subscribed
// during a raise first runs at the next raise (a nested one included); one whose subscription ends
// during a raise is not called again, not even later in the same raise. Raising from a worker thread
// is a programming error: results reach the user-interface thread through the dispatcher first.
//
// Rules:
// 1. One owner raises each event; the comment beside it names that owner.
// 2. Handlers never free the raiser.
// 3. TEditor declares its events first, so every facet can take them. The subscriptions hold the
//    events weakly, so the order in which the two go does not matter.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vendrel {

class TObject;
class TObjectKind;
class TQzControl3D;
class TQzLayer;
enum class TLeftMouseMode : uint8_t; // views/views_cameras.h
enum class TOffsetsMode : uint8_t;   // objects/offsets_dialog.h
enum class TViewType : uint8_t;      // acoustics/project.h

namespace detail {
// The subscribers of one event, shared by the event and, weakly, by its subscriptions.
class TEventSlotsBase {
public:
    virtual ~TEventSlotsBase() = default;
    virtual void End(uint64_t Order) = 0;
};
} // namespace detail

// Ends its subscription when it goes; movable, not copyable. A facet holds one per event it follows,
// declared after the collaborators its handler uses, so the subscription ends before they go.
class TSubscription {
public:
    TSubscription() = default;
    TSubscription(TSubscription&& Other) noexcept;
    TSubscription& operator=(TSubscription&& Other) noexcept;
    TSubscription(const TSubscription&) = delete;
    TSubscription& operator=(const TSubscription&) = delete;
    ~TSubscription();

    // The handler is not called again; nothing happens when the event is already gone.
    void End();
    bool Active() const { return !slots_.expired(); }

private:
    template <typename...> friend class TEvent;
    TSubscription(std::weak_ptr<detail::TEventSlotsBase> Slots, uint64_t Order)
        : slots_(std::move(Slots)), order_(Order) {}

    std::weak_ptr<detail::TEventSlotsBase> slots_;
    uint64_t order_ = 0;
};

// A rank is an enumeration value (one enumeration per event whose subscribers' order matters, its
// values the order the direct calls had) or a plain number.
template <typename T>
concept TEventRank = std::is_enum_v<T> || std::integral<T>;

template <typename... Args> class TEvent {
public:
    using THandler = std::function<void(Args...)>;

    TEvent() = default;
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    template <TEventRank Rank> [[nodiscard]] TSubscription Subscribe(Rank R, THandler Handler) {
        return slots_->Add(static_cast<int>(R), std::move(Handler), slots_);
    }
    // For an event with one subscriber, or subscribers whose order does not matter (rank 0).
    [[nodiscard]] TSubscription Subscribe(THandler Handler) { return Subscribe(0, std::move(Handler)); }

    void Raise(Args... Values) const {
        // The handlers of this raise are those subscribed now; each is held until the raise ends, so a
        // handler may end its own subscription.
        const std::vector<std::shared_ptr<TSlot>> now = slots_->List;
        for (const std::shared_ptr<TSlot>& slot : now) {
            if (slot->Alive) {
                slot->Handler(Values...);
            }
        }
    }

    // The number of live subscriptions.
    int Subscribers() const { return static_cast<int>(slots_->List.size()); }

private:
    struct TSlot {
        int Rank;
        uint64_t Order;
        THandler Handler;
        bool Alive = true;
    };
    class TSlots : public detail::TEventSlotsBase {
    public:
        TSubscription Add(int Rank, THandler Handler, const std::shared_ptr<TSlots>& Self) {
            auto slot = std::make_shared<TSlot>(TSlot{Rank, next_++, std::move(Handler)});
            const auto at =
                std::upper_bound(List.begin(), List.end(), Rank,
                                 [](int R, const std::shared_ptr<TSlot>& S) { return R < S->Rank; });
            const uint64_t order = slot->Order;
            List.insert(at, std::move(slot));
            return TSubscription(std::weak_ptr<detail::TEventSlotsBase>(Self), order);
        }
        void End(uint64_t Order) override {
            const auto it = std::find_if(List.begin(), List.end(), [Order](const std::shared_ptr<TSlot>& S) {
                return S->Order == Order;
            });
            if (it != List.end()) {
                (*it)->Alive = false;
                List.erase(it);
            }
        }
        std::vector<std::shared_ptr<TSlot>> List; // by rank, equal ranks in subscription order

    private:
        uint64_t next_ = 0;
    };

    std::shared_ptr<TSlots> slots_ = std::make_shared<TSlots>();
};

// ---- Payloads and ranks ----

// A selection update: the list changed from StartIndex on. Full: an update that also recomputes the
// bounds and shows the panels; a recount (Full false) refreshes the counts and the status line only.
struct TSelectionChange {
    int StartIndex = 0;
    bool Full = true;
};
// The order in which the selection's followers ran as direct calls.
enum class TSelectionOrder : int {
    Copy = 10,
    Layers = 12,
    Locking = 13,
    Processes = 14,
    Status = 20,
    Bounds = 30,
    Panels = 40,
    // After the panels: the commands on ticked rows take the rows the list then shows.
    DeleteCabs = 50,
};
// The order in which the facets let go of an object about to be freed.
enum class TRemovingOrder : int {
    Clicked = 10,
    Selection = 20,
    InEdition = 30,
    DragOffsets = 40,
    Copies = 50,
    Locks = 60,
    ModelMenu = 70,
};
// The locked list's followers: the locking commands first, then "Delete Cabinets".
enum class TLockedListOrder : int {
    Locking = 10,
    DeleteCabs = 20,
};
// What the render control's state became.
enum class TRenderState : uint8_t {
    NeedsCalc,    // an edit made the maps on screen out of date
    Calculating,  // a calculation runs
    Calculated,   // the maps on screen are those of the project
    MapsReceived, // every map of a calculation arrived
};

// ---- The editor's events ----

struct TEditorEvents {
    // The selection list changed (an update) or was counted again (a recount). Raised by TSelection.
    TEvent<const TSelectionChange&> SelectionChanged;
    // The selection was emptied by UnSelectAllObjects. Raised by TSelection.
    TEvent<> SelectionCleared;
    // An object is about to be freed (the kind is null for an object of no kind): drop every pointer to
    // it. Raised by TRemoval::ForgetObject.
    TEvent<const TObjectKind*, TObject&> ObjectRemoving;
    // Objects of one kind were added by one operation (once per kind). Raised by the one that added
    // them: the insertion tool, duplication and paste, a sound system's insert, the project's open and
    // the venue import, the kinds' own add commands.
    TEvent<const TObjectKind&, const std::vector<TQzControl3D*>&> ObjectsAdded;
    // A kind was registered, its rows filled: the facets that run its commands bind them. Raised by
    // TKindRegistry.
    TEvent<TObjectKind&> KindRegistered;
    // Objects were moved or turned by a drag, the arrow keys, the offsets dialog or a panel. Raised by
    // TMoving, TDuplication and the panels' host.
    TEvent<const std::vector<TQzControl3D*>&> PlacementChanged;
    // The locked list changed. Raised by TLocking.
    TEvent<> LockedListChanged;
    // A layer was locked (true) or unlocked. Raised by TLayers.
    TEvent<TQzLayer&, bool> LayerLockChanged;
    // The project was cleared for a new one / a project file was opened. Raised by TDocuments.
    TEvent<> ProjectCleared;
    TEvent<> ProjectOpened;
    // An edit made the maps on screen out of date. Raised by whoever edits; TRenderControl follows.
    TEvent<> MapsOutOfDate;
    // Sources were taken away and the project sums the maps the others have computed, computing none
    // anew ("Delete Cabinets"): the maps on screen stay current once the new sum is painted. Raised by
    // TRemoval; TRenderControl follows.
    TEvent<> CalculatedMapsResummed;
    // The memory the project needs changed (objects added or removed, resolution, quality). Raised by
    // whoever changed it; TRenderControl follows.
    TEvent<> MemoryChanged;
    // The render control's state changed. Raised by TRenderControl.
    TEvent<TRenderState> RenderStateChanged;
    // "Show Air Absorption" was switched from the Options menu. Raised by TRenderControl.
    TEvent<> AirAbsorptionSwitched;
    // The map bar's maximum, range, normalisation, colour steps or palette changed, by the user or by
    // the program (a normalised result, an opened project): the copies of them elsewhere follow.
    // Raised by TColorMapping.
    TEvent<> MapBarChanged;
    // Every zone was coloured again from its levels (a calculation's result, or a change of the
    // maximum, the range, the colour steps or the palette). Raised by TColorMapping.
    TEvent<> ZonesColored;
    // Another view (side, top, front, 3D) is shown. Raised by TViewsCameras.
    TEvent<TViewType> ViewChanged;
    // The camera moved by its zoom. Raised by TViewsCameras.
    TEvent<> CameraMoved;
    // The left mouse button's tool changed. Raised by TViewsCameras.
    TEvent<TLeftMouseMode> MouseToolChanged;
    // The offsets dialog's OK, for the command it was opened for. Raised by TOffsetsDialog.
    TEvent<TOffsetsMode> OffsetsAccepted;
    // A paste or an Alt-drag ended: its copies were dropped or taken back. Raised by TDuplication, once
    // the calculations it held are released.
    TEvent<> GestureEnded;
    // The reason said for an input that waited for the copies being placed no longer stands: an input
    // went on since. Raised by TGesture; the notes laid over other windows follow.
    TEvent<> GestureWordsWithdrawn;
};

} // namespace vendrel
