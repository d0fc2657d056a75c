#include "editor/base/view_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace vendrel {
namespace {

// A view interface as facets declare them: each method's body is what a window without the widget does.
struct ITestView {
    virtual ~ITestView() = default;
    virtual int Shown() { return -1; }
    virtual void Changed() {}
};

struct TTestWidget : ITestView {
    int Shown() override { return 5; }
    void Changed() override { ++changes; }
    int changes = 0;
};

struct TTestFacet {
    void Change() { View->Changed(); }
    TViewSlot<ITestView> View;
};

TEST(ViewConnection, AFacetReachesItsWidgetWhileConnectedAndTheDefaultsOtherwise) {
    TTestFacet facet;
    TTestWidget widget;
    EXPECT_FALSE(facet.View.Connected());
    EXPECT_EQ(facet.View->Shown(), -1);
    facet.Change(); // reaches nothing

    {
        const TViewConnection<ITestView> connection(facet.View, widget);
        EXPECT_EQ(facet.View.Get(), &widget);
        EXPECT_EQ(facet.View->Shown(), 5);
        facet.Change();
    }
    // The widget's connection went with it.
    EXPECT_EQ(facet.View.Get(), nullptr);
    EXPECT_EQ(facet.View->Shown(), -1);
    facet.Change();
    EXPECT_EQ(widget.changes, 1);
}

TEST(ViewConnection, ASlotTakesOneViewAtATimeAndAMovedConnectionKeepsIt) {
    TTestFacet facet;
    TTestWidget first;
    TTestWidget second;
    TViewConnection<ITestView> connection(facet.View, first);
    EXPECT_THROW(TViewConnection<ITestView>(facet.View, second), std::logic_error);
    EXPECT_EQ(facet.View.Get(), &first);

    TViewConnection<ITestView> moved(std::move(connection));
    EXPECT_FALSE(connection.Connected());
    connection.End(); // the moved-from connection no longer owns the slot
    EXPECT_EQ(facet.View.Get(), &first);

    moved.End();
    EXPECT_FALSE(facet.View.Connected());
    const TViewConnection<ITestView> next(facet.View, second);
    facet.Change();
    EXPECT_EQ(second.changes, 1);
}

TEST(ViewConnection, TheFacetMayGoBeforeTheWidget) {
    TTestWidget widget;
    TViewConnection<ITestView> connection;
    {
        auto facet = std::make_unique<TTestFacet>();
        connection = TViewConnection<ITestView>(facet->View, widget);
        EXPECT_TRUE(connection.Connected());
    }
    EXPECT_FALSE(connection.Connected());
    connection.End(); // the slot is gone: nothing to empty
}

} // namespace
} // namespace vendrel
