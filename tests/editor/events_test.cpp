/*
 * Checks how TEvent calls its handlers and how TSubscription keeps a handler connected. Handlers
 * are subscribed with or without a rank, Raise passes its arguments to them, and each test
 * compares a list of calls or a counter with what should have run. The tests share no state:
 * events, subscriptions and counters are locals of each test. Handlers capture those locals by
 * reference, so the locals must exist for as long as a raise can reach the handler.
 */
#include "editor/base/events.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vendrel {
namespace {

enum class TTestOrder : int { First = 1, Second = 2, Third = 3 };

TEST(EditorEvents, HandlersRunByRankAndEqualRanksInTheOrderTheySubscribed) {
    TEvent<int> event;
    std::vector<std::string> calls;
    const auto record = [&calls](std::string Name) {
        return [&calls, Name](int Value) { calls.push_back(Name + std::to_string(Value)); };
    };
    // Subscribed as c, a, b, A, u, so the subscribing order alone cannot give the expected list.
    // The ranks put a and A before b and b before c, a precedes A because it came first, and u,
    // which has no rank, runs ahead of First.
    const TSubscription c = event.Subscribe(TTestOrder::Third, record("c"));
    const TSubscription a1 = event.Subscribe(TTestOrder::First, record("a"));
    const TSubscription b = event.Subscribe(TTestOrder::Second, record("b"));
    const TSubscription a2 = event.Subscribe(TTestOrder::First, record("A"));
    const TSubscription unranked = event.Subscribe(record("u"));

    event.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"u7", "a7", "A7", "b7", "c7"}));
}

TEST(EditorEvents, ASubscriptionEndsByEndByItsDestructionOrByAnotherMovedOntoIt) {
    TEvent<> event;
    int kept = 0;
    int ended = 0;
    int destroyed = 0;
    int replaced = 0;
    TSubscription keep = event.Subscribe([&] { ++kept; });
    TSubscription end = event.Subscribe([&] { ++ended; });
    // Held by pointer so that reset() below can destroy the subscription at a chosen moment, with
    // the event still alive.
    auto scoped = std::make_unique<TSubscription>(event.Subscribe([&] { ++destroyed; }));
    TSubscription target = event.Subscribe([&] { ++replaced; });
    event.Raise();
    ASSERT_EQ(event.Subscribers(), 4);

    end.End();
    end.End(); // a second end does nothing
    scoped.reset();
    target = std::move(keep); // the old subscription of target ends; keep's goes on in target
    EXPECT_FALSE(keep.Active());
    EXPECT_TRUE(target.Active());
    event.Raise();

    // kept counts both raises. The other three handlers ran in the first raise and were gone
    // before the second.
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(event.Subscribers(), 1);

    // Move construction hands the running subscription on, so the same handler is called once more
    // and kept goes from 2 to 3.
    TSubscription moved(std::move(target));
    event.Raise();
    EXPECT_EQ(kept, 3);
}

// What a handler does to the subscriptions while the event is raised.
TEST(EditorEvents, SubscriptionsEndedOrMadeDuringARaiseFollowTheNextRaise) {
    TEvent<> event;
    std::vector<std::string> calls;
    TSubscription late;
    TSubscription added;
    TSubscription self;
    // self is declared before it is assigned because the handler refers to it by reference and
    // ends it from inside.
    self = event.Subscribe(TTestOrder::First, [&] {
        calls.push_back("self");
        self.End(); // a handler may end its own subscription while it runs
    });
    const TSubscription ender = event.Subscribe(TTestOrder::First, [&] {
        calls.push_back("ender");
        late.End();
        // Without this test the second raise would subscribe again and replace the handler that it
        // is meant to call.
        if (!added.Active()) {
            added = event.Subscribe(TTestOrder::First, [&] { calls.push_back("added"); });
        }
    });
    late = event.Subscribe(TTestOrder::Third, [&] { calls.push_back("late"); });

    event.Raise();
    // late was subscribed when the raise began, but ender ended it before its turn. added has the
    // rank First and still waits for the next raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "ender"}));
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"ender", "added"}));
}

TEST(EditorEvents, ANestedRaiseRunsAtOnceDepthFirst) {
    TEvent<int> event;
    std::vector<std::string> calls;
    const TSubscription first = event.Subscribe(TTestOrder::First, [&](int Depth) {
        calls.push_back("first" + std::to_string(Depth));
        // Raises again at depth 1 alone, otherwise the recursion would not end.
        if (Depth == 1) {
            event.Raise(2);
        }
    });
    const TSubscription second = event.Subscribe(
        TTestOrder::Second, [&](int Depth) { calls.push_back("second" + std::to_string(Depth)); });

    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "second2", "second1"}));
}

// Either side may go first: a facet's subscription and the editor's events are freed in any order.
TEST(EditorEvents, AnEventAndItsSubscriptionsGoInEitherOrder) {
    int calls = 0;
    // Declared outside the block so that it outlives the event it is subscribed to.
    TSubscription outliving;
    {
        TEvent<> event;
        outliving = event.Subscribe([&] { ++calls; });
        event.Raise();
    }
    EXPECT_FALSE(outliving.Active());
    outliving.End(); // the event is gone: nothing to end

    TEvent<> event;
    {
        const TSubscription shortLived = event.Subscribe([&] { ++calls; });
    }
    event.Raise();
    // The one call comes from the first event. The second event has lost its handler before it is
    // raised.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Subscribers(), 0);
}

} // namespace
} // namespace vendrel
