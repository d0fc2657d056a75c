#include "app/file_drops.h"

#include "platform/qt/qt_dispatcher.h"
#include "window_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace vendrel {
namespace {

// A drop is answered at once and its work runs from the event loop, but never inside a handler that
// processes pending messages: an open must not nest inside a render's result.
TEST(FileDrops, TheDropsWorkWaitsUntilNoHandlerProcessesPendingMessages) {
    testing::EnsureGuardedApplication();
    QtDispatcher dispatcher;
    std::vector<std::string> dropped;
    bool droppedWhileProcessing = false;
    QWidget widget;
    TFileDropFilter filter([](const std::vector<std::string>&) { return true; },
                           [&](const std::vector<std::string>& Files) {
                               droppedWhileProcessing = droppedWhileProcessing || QtDispatcher::Processing();
                               dropped = Files;
                           },
                           &widget);
    filter.Watch(&widget);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Hall.V3DPrj"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(&widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(dropped.empty());
    dispatcher.ProcessMessages(); // as a handler that runs before the drop's turn
    EXPECT_TRUE(dropped.empty());
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !dropped.empty(); }, 5000));
    EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/Hall.V3DPrj"});
    EXPECT_FALSE(droppedWhileProcessing);
}

} // namespace
} // namespace vendrel
