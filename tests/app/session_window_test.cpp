// A short session as a new user has it, every command by clicks on the real menus. `make memcheck`
// runs it under valgrind's memcheck, which sees reads and writes of freed memory inside Qt too.

#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/qt/viewport_panel.h"
#include "platform/core/file_dialog.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;

class SessionWindow : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        installSample("Cabinets/SP12.cabinet");
    }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    // Cabinets > Add New Cabinet > Sample Acoustics > Category > Single Cabinet > SP12, then a click in
    // the view at At places it.
    void addCabinetAt(const QPoint& At) {
        main()->MainTabControl()->setCurrentWidget(
            main()->findChild<QWidget*>(QStringLiteral("CabinetsTabItem")));
        QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddCabinetB")), Qt::LeftButton);
        clickMenuPath(main()->findChild<QMenu*>(QStringLiteral("PopupModels")),
                      {QStringLiteral("Sample Acoustics"), QStringLiteral("Category"),
                       QStringLiteral("Single Cabinet"), QStringLiteral("SP12")});
        QMouseEvent move(QEvent::MouseMove, At, gl()->mapToGlobal(At), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, At);
        QTest::keyClick(gl(), Qt::Key_Escape);
    }

    RecordingFileDialog dialogs;
    TScopedFileDialogService dialogService{&dialogs};
};

// A zone and a cabinet, Render, a second cabinet chosen with the maps calculated, Save As, New, the
// project reopened from Open Recent as it was saved, and its report written.
TEST_F(SessionWindow, RenderAddACabinetFromTheMenusSaveReopenAndReport) {
    ASSERT_TRUE(start());
    TAcousticProject& p = *main()->AcousticProject();
    TEditor& ed = *main()->Editor();
    QTest::keyClick(main(), Qt::Key_F3);
    ed.Views.ZoomSpinBox.SetValue(-20);
    clickMainMenu(QStringLiteral("&Options"),
                  {QStringLiteral("Render Resolution"), QStringLiteral("Lowest")});
    renderOnDemand();
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")), Qt::LeftButton);
    ASSERT_EQ(p.NMappingZones(), 1);
    const QPoint centre(gl()->width() / 2, gl()->height() / 2);
    addCabinetAt(centre + QPoint(37, -21));
    ASSERT_EQ(p.NCabinets(), 1);
    ASSERT_TRUE(renderAndWait());
    addCabinetAt(centre + QPoint(-60, 40));
    ASSERT_EQ(p.NCabinets(), 2);
    ASSERT_TRUE(renderAndWait());
    const TPoint3D first = p.Cabinets()[0]->Position();
    const TPoint3D second = p.Cabinets()[1]->Position();

    const fs::path folder = root / "home" / "Documents" / "Vendrel Projects";
    fs::create_directories(folder);
    dialogs.answers = {(folder / "Session").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save as")});
    const fs::path saved = folder / "Session.V3DPrj";
    ASSERT_TRUE(fs::exists(saved));
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    ASSERT_EQ(p.NCabinets() + p.NMappingZones(), 0);
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), QString::fromStdString(saved.string())});
    ASSERT_EQ(p.NMappingZones(), 1);
    ASSERT_EQ(p.NCabinets(), 2);
    EXPECT_EQ(p.Cabinets()[0]->Position(), first);
    EXPECT_EQ(p.Cabinets()[1]->Position(), second);
    ASSERT_TRUE(renderAndWait());

    dialogs.answers = {(folder / "Session report").string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Save Report")});
    const fs::path report = folder / "Session report.pdf";
    ASSERT_TRUE(fs::exists(report));
    const std::vector<uint8_t> bytes = testing::BytesOf(report);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
}

} // namespace
} // namespace vendrel
