#include <QRect>

#include <gtest/gtest.h>

#include "platform/qt/dialog_windows.h"

namespace vendrel {
namespace {

// Where a window goes to lie on a 1280 x 800 area that starts at (0, 24) (a panel above it).
TEST(DialogWindowsFit, AWindowMovesTheLeastOntoTheAreaAndShrinksOnlyToItsSmallest) {
    const QRect area(0, 24, 1280, 800);
    struct Case {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect fitted;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 400, 300}, {0, 0}, {100, 100, 400, 300}},
        {"past the right and bottom", {1100, 700, 400, 300}, {0, 0}, {880, 524, 400, 300}},
        {"past the left and top", {-300, -50, 400, 300}, {0, 0}, {0, 24, 400, 300}},
        {"larger than the area", {-10, 0, 1600, 1000}, {1000, 600}, {0, 24, 1280, 800}},
        {"smallest still larger", {500, 500, 1600, 1000}, {1400, 900}, {0, 24, 1400, 900}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TDialogWindows::FitInto(c.frame, area, c.minimum), c.fitted) << c.what;
    }
}

} // namespace
} // namespace vendrel
