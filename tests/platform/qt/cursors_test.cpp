/*
 * Checks that cursor numbers set through the cursor service end up as the application's override
 * cursor, either a standard shape or a bitmap. The first two tests install the Qt services and
 * then read the result back from QGuiApplication. The last one installs nothing and asks the
 * picture functions directly, so it needs only the application that the fixture's SetUp ensures.
 */
#include "platform/qt/cursors.h"

#include "tests/platform/qt/qt_app.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace vendrel {
namespace {

class QtCursors : public ::testing::Test {
protected:
    void SetUp() override { testing::EnsureQApplication(); }
    // Override cursors form a stack shared by the whole process, so one restore could leave an
    // older entry for the next test. This runs before the fixture's members are destroyed, while
    // the services a test installed are still in place.
    void TearDown() override {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
    }

    // Each test starts without services; the ones it installs give way to those registered before.
    TScopedCursorService cursorService{nullptr};
    TScopedMouseService mouseService{nullptr};
};

TEST_F(QtCursors, StandardNumbersBecomeTheOverrideCursor) {
    InstallQtCursorServices();
    {
        const auto busy = TSmartCursor::HourGlass();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor); // released: unchanged
    TSmartCursor::Forbidden();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    TSmartCursor::Default();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtCursors, OwnNumbersShowTheProgramsPictures) {
    InstallQtCursorServices();
    CursorService()->SetCursor(2);
    EXPECT_EQ(CursorService()->GetCursor(), 2);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    CursorService()->SetCursor(6); // passed on to the platform service: not a picture
    // An arrow is still an override cursor here, whereas Default() in the test above leaves none.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
}

TEST_F(QtCursors, PicturesHaveEverySizeAlphaAndTheirHotSpots) {
    const QPoint hot[5] = {{0, 0}, {0, 0}, {17, 16}, {16, 16}, {0, 0}};
    for (int n = 1; n <= 5; ++n) {
        // Ids run from 32800 for n = 1 to 32804 for n = 5.
        const int id = 32799 + n;
        EXPECT_EQ(OwnCursorHotSpot(id), hot[n - 1]) << n;
        for (const int size : {128, 96, 64, 48, 32}) {
            const QPixmap pix = OwnCursorPicture(id, size);
            ASSERT_FALSE(pix.isNull()) << n << " at " << size;
            EXPECT_EQ(pix.size(), QSize(size, size));
            const QImage img = pix.toImage();
            EXPECT_TRUE(img.hasAlphaChannel());
            EXPECT_EQ(qAlpha(img.pixel(size - 1, 0)), 0) << "top-right corner is transparent";
        }
        const QCursor c = OwnCursor(id);
        EXPECT_EQ(c.hotSpot(), hot[n - 1]);
    }
    // An id one past the last picture, or a size not among the five, gives a null pixmap rather
    // than a scaled or substitute one.
    EXPECT_TRUE(OwnCursorPicture(32805, 32).isNull());
    EXPECT_TRUE(OwnCursorPicture(32800, 40).isNull());
}

} // namespace
} // namespace vendrel
