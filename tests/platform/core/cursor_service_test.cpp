/*
 * Checks which cursor numbers reach which service when cursors are set through TSmartCursor or
 * through the program's own service, and where the mouse position comes from. A recording service
 * stands in for the platform and is registered by a scoped guard, so the previous registration
 * returns when the guard ends.
 */
#include "platform/core/cursor_service.h"

#include <gtest/gtest.h>

#include <vector>

namespace vendrel {
namespace {

// Keeps each cursor set, in order, so a test can see repeated or unwanted calls and not just the
// final state.
class RecordingCursorService : public ICursorService {
public:
    void SetCursor(TCursor c) override { set.push_back(c); }
    TCursor GetCursor() const override { return set.empty() ? crDefault : set.back(); }
    std::vector<TCursor> set;
};

class Cursors : public ::testing::Test {
protected:
    // Each test starts without a service; the ones it installs give way to the one registered before.
    TScopedCursorService none{nullptr};
};

TEST_F(Cursors, ClassFunctionsSetTheirCursorOnce) {
    auto platform = std::make_shared<RecordingCursorService>();
    const TScopedCursorService registered(platform);
    {
        // The reference is held until the end of the block so that its release can be told apart
        // from the setting of the cursor.
        const ISmartCursorRef busy = TSmartCursor::HourGlass();
        EXPECT_EQ(platform->set, std::vector<TCursor>{-11});
    }
    EXPECT_EQ(platform->set, std::vector<TCursor>{-11}); // releasing changes nothing
    TSmartCursor::Move();
    TSmartCursor::MultiDrag();
    TSmartCursor::Forbidden();
    TSmartCursor::Cross();
    TSmartCursor::Default();
    EXPECT_EQ(platform->set, (std::vector<TCursor>{-11, -22, -16, -18, -3, 0}));
}

TEST_F(Cursors, WithoutAServiceNothingChanges) {
    // Callers get a usable object even without a service, so they need no null check of their own.
    const ISmartCursorRef c = TSmartCursor::HourGlass();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(static_cast<TSmartCursor*>(c.get())->CursorService, nullptr);
}

TEST_F(Cursors, ProgramServiceShowsOwnCursorsAndPassesOthersOn) {
    auto platform = std::make_shared<RecordingCursorService>();
    const TScopedCursorService registered(platform);
    std::vector<int> own;
    auto mine = InstallProgramCursorService([&](int id) { own.push_back(id); });
    EXPECT_EQ(CursorService(), mine);

    TSmartCursor::HourGlass(); // goes through the program's service
    mine->SetCursor(2);
    EXPECT_EQ(mine->GetCursor(), 2);
    mine->SetCursor(1);
    mine->SetCursor(5);
    mine->SetCursor(0);
    mine->SetCursor(6);
    EXPECT_EQ(mine->GetCursor(), 6);
    // Cursors 2, 1 and 5 went to the callback as 32801, 32800 and 32804, each its number plus
    // 32799. The others, -11, 0 and 6, went on to the platform service. GetCursor reports the last
    // cursor set in both cases.
    EXPECT_EQ(own, (std::vector<int>{32801, 32800, 32804}));
    EXPECT_EQ(platform->set, (std::vector<TCursor>{-11, 0, 6}));
}

TEST(MousePos, ComesFromTheMouseService) {
    struct FixedMouse : IMouseService {
        TPointF GetMousePos() const override { return {120, 45}; }
    };
    // With no mouse service registered the position is the origin, and it is so again once the
    // guard is gone.
    EXPECT_EQ(GetMousePos(), (TPointF{0, 0}));
    {
        const TScopedMouseService mouse(std::make_shared<FixedMouse>());
        EXPECT_EQ(GetMousePos(), (TPointF{120, 45}));
    }
    EXPECT_EQ(GetMousePos(), (TPointF{0, 0}));
}

} // namespace
} // namespace vendrel
