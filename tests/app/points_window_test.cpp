#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../editor/every_kind_project.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/mic_point.h"
#include "acoustics/overlay.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/mic_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/prediction/response_curves.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/viewport_panel.h"
#include "files/project_file.h"
#include "panels/layer_list.h"
#include "panels/mic_panel.h"
#include "platform/core/camera.h"
#include "platform/core/file_dialog.h"
#include "platform/core/mem_ini_file.h"
#include "platform/qt/chart_view.h"
#include "platform/qt/color_pick_form.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

using testing::ProgramWindow;

// The real window in its top view, a few metres a hundred pixels.
class PointsWindow : public ProgramWindow {
protected:
    bool startInTopView() {
        if (!start()) {
            return false;
        }
        QTest::keyClick(main(), Qt::Key_F3);
        editor().Views.ZoomSpinBox.SetValue(-20);
        QCoreApplication::processEvents();
        // The clicks below are measured in the top view's scale.
        EXPECT_EQ(project().ViewType(), TViewType::qzaTopView);
        return project().ViewType() == TViewType::qzaTopView;
    }
    TEditor& editor() const { return *main()->Editor(); }
    // A measurement point at `at` in the given layer (the active one when none is named).
    TMicPoint* addPoint(const TPoint3D& at, TQzLayer* layer = nullptr) const {
        return editor().Points.AddNewMeasurePoint({.Position = at,
                                                   .Color = 0,
                                                   .NextColor = true,
                                                   .Layer = layer ? layer : editor().Layers.SelectedLayer});
    }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    QPoint screenOf(const TPoint3D& p) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::lround(s.X)), static_cast<int>(std::lround(s.Y))};
    }
    void moveTo(const QPoint& p, Qt::MouseButtons buttons = Qt::NoButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, buttons, mods);
        QCoreApplication::sendEvent(gl(), &move);
        QCoreApplication::processEvents();
    }
    void click(const TPoint3D& at) {
        const QPoint p = screenOf(at);
        moveTo(p);
        QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    }
    template <typename T> T* child(const char* name) const {
        T* w = main()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    TSingleMicFr* rowOf(const TMicPoint& m) const {
        return dynamic_cast<TSingleMicFr*>(PanelOf<IObjectPanel>(m));
    }
    // The sample library's point-source cabinet in the library of the next start.
    void withSampleCabinet() {
        namespace fs = std::filesystem;
        const fs::path sample =
            fs::path(TEST_DATA_DIR) / ".." / ".." / "tools" / "sample_library" / "library";
        fs::create_directories(appData() / "Cabinets");
        fs::copy_file(sample / "Cabinets" / "SP12.cabinet", appData() / "Cabinets" / "SP12.cabinet");
    }
    // A zone on the floor from At, Width along X and Depth along Z, added as the window adds it.
    void addZone(const TPoint3D& At, float Width, float Depth) {
        TEditor& ed = editor();
        EXPECT_NE(ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Zone",
                                                                .Position = At,
                                                                .Width = Width,
                                                                .Depth = Depth,
                                                                .Height = 0.1f,
                                                                .Type = TSurfaceType::qzaRectangle,
                                                                .Layer = ed.Layers.SelectedLayer}),
                  nullptr);
    }
    // A 20 x 10 m zone on the floor and a cabinet at At, added as the window adds them.
    TCabinet* addZoneAndCabinet(const TPoint3D& At) {
        addZone(TPoint3D(-10, 0, 0), 20, 10);
        TEditor& ed = editor();
        return ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
            {.ModelName = "SP12", .Position = At, .Layer = ed.Layers.SelectedLayer});
    }
    // The response plot's pixels in Mic's colour, as the chart last drew them.
    int curvePixels(const TMicPoint& Mic) const {
        auto* widget = child<TResponseChartWidget>("ResponseChart");
        const QColor colour = QColor::fromRgba(Mic.Color());
        const QImage shown = widget->Chart()->Plot()->grab().toImage();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                n += std::abs(c.red() - colour.red()) <= 6 && std::abs(c.green() - colour.green()) <= 6 &&
                             std::abs(c.blue() - colour.blue()) <= 6
                         ? 1
                         : 0;
            }
        }
        return n;
    }
    // Shows the response page and waits until Mic's curve is drawn on it; the pixels it drew (0: none).
    int drawnCurve(TMicPoint& Mic) {
        main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
        if (!testing::ProcessEventsUntil([&] { return Mic.ResponseReceived() && !Mic.MicThreadActive(); },
                                         30000) ||
            !testing::ProcessEventsUntil([&] { return curvePixels(Mic) > 100; }, 10000)) {
            return 0;
        }
        return curvePixels(Mic);
    }
    // The box around the text a widget draws: its pixels, inside the frame, that stand apart from the
    // ground at its left edge.
    static QRect inkBox(QWidget& W) {
        const QImage shown = W.grab().toImage();
        const QRect inside = QRect(QPoint(0, 0), shown.size()).adjusted(3, 3, -3, -3);
        const QColor ground = shown.pixelColor(inside.left(), shown.height() / 2);
        QRect box;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                const int apart =
                    std::max({std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                              std::abs(c.blue() - ground.blue())});
                box |= apart > 48 ? QRect(x, y, 1, 1) : QRect();
            }
        }
        return box;
    }
    // Places points by clicking on the floor after "Add Measure Point".
    void placePoints(const std::vector<TPoint3D>& At) {
        QTest::mouseClick(child<QToolButton>("AddMicButton"), Qt::LeftButton);
        ASSERT_TRUE(editor().Adding.IsPlacing<TMicKind>());
        for (const TPoint3D& p : At) {
            click(p);
        }
        QTest::keyClick(gl(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
};

TEST_F(PointsWindow, ClicksPlaceConesOnThePointsWithNumberedRowsAndRemovalRenumbers) {
    ASSERT_TRUE(startInTopView());
    placePoints({{0, 0, 0}, {3, 0, 1}, {-2, 0, 4}});
    EXPECT_FALSE(editor().Adding.IsPlacing<TMicKind>());
    ASSERT_EQ(project().NMics(), 3);
    const TAlphaColor first = editor().Points.DefaultMicColors[0];
    EXPECT_EQ(project().Mics()[0]->Color(), first);
    for (int i = 0; i < 3; ++i) {
        const TMicPoint& m = *project().Mics()[static_cast<size_t>(i)];
        EXPECT_NEAR(m.Position().Y, 0.0, 1e-4);
        // The cone stands on the point: 0.4 x 0.6 x 0.4 for the marker size 0.5, its centre half its
        // height above the point (the scene's Y points down).
        const TControl3D* cone = m.GraphicalObject;
        ASSERT_NE(cone, nullptr);
        EXPECT_FLOAT_EQ(cone->Width(), 0.4f);
        EXPECT_FLOAT_EQ(cone->Height(), 0.6f);
        EXPECT_FLOAT_EQ(cone->Depth(), 0.4f);
        EXPECT_NEAR(cone->Position().Y, m.Position().Y - 0.3f, 1e-5);
        EXPECT_NEAR(cone->Position().X, m.Position().X, 1e-5);
        TSingleMicFr* row = rowOf(m);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ColorRect->text(), QString::number(i + 1));
        EXPECT_NE(m.MagSerie(), nullptr);
    }
    EXPECT_NEAR(project().Mics()[1]->Position().X, 3.0, 0.02);
    EXPECT_NEAR(project().Mics()[1]->Position().Z, 1.0, 0.02);
    EXPECT_EQ(rowOf(*project().Mics()[1])->MicXBox->text(),
              QString::number(project().Mics()[1]->Position().X, 'f', 3));

    main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
    QCoreApplication::processEvents();
    // Over the rows, the axes' headings name the length unit in the axes' colours.
    QWidget* header = child<QWidget>("MicListHeader");
    ASSERT_NE(header, nullptr);
    const QList<QLabel*> headings = header->findChildren<QLabel*>();
    for (const auto& [title, colour] :
         {std::pair{"X [m]", 0xFF6060}, {"Y [m]", 0x50BB50}, {"Z [m]", 0x6999FF}}) {
        const char* heading = title; // a name of its own: the lambda below takes it
        const auto it = std::find_if(headings.begin(), headings.end(), [&](const QLabel* l) {
            return l->isVisible() && l->text() == QLatin1String(heading);
        });
        ASSERT_NE(it, headings.end()) << heading;
        EXPECT_TRUE(testing::ShowsColour(**it, QColor(QRgb(colour)))) << heading;
    }
    // The number on the swatch is written at 11 points; the row's selection box is in view whole, with
    // no need to scroll the list sideways.
    TSingleMicFr* row = rowOf(*project().Mics()[2]);
    EXPECT_EQ(row->SelCheckBox->visibleRegion().boundingRect(), row->SelCheckBox->rect());
    for (const auto& [widget, text, points] :
         {std::tuple<QWidget*, QString, int>{row->ColorRect, row->ColorRect->text(), 11}}) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        const QRect expected = QFontMetrics(font).tightBoundingRect(text);
        const QRect drawn = inkBox(*widget);
        EXPECT_LE(std::abs(drawn.height() - expected.height()), 1)
            << text.toStdString() << " " << drawn.height() << " " << expected.height();
        EXPECT_LE(std::abs(drawn.width() - expected.width()), 1)
            << text.toStdString() << " " << drawn.width() << " " << expected.width();
    }
    // The delay's heading names what it is in its hint.
    const auto heading = [header](const QString& Text) -> QLabel* {
        for (QLabel* l : header->findChildren<QLabel*>()) {
            if (l->isVisible() && l->text() == Text) {
                return l;
            }
        }
        return nullptr;
    };
    QTRY_VERIFY(heading(QStringLiteral("msec")) != nullptr);
    EXPECT_EQ(heading(QStringLiteral("msec"))->toolTip().toStdString(), "Compensation Delay (msec)");

    // The second row ticked and removed after the question: the third is now number 2.
    TMicPoint* second = project().Mics()[1].get();
    const TObject* removedSeries = second->MagSerie();
    TMicPoint* third = project().Mics()[2].get();
    QTest::mouseClick(rowOf(*second)->SelCheckBox, Qt::LeftButton);
    boxes.answers = {TModalResult::mrYes};
    QTest::mouseClick(child<QToolButton>("RemoveB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(project().NMics(), 2);
    EXPECT_EQ(project().Mics()[1].get(), third);
    EXPECT_EQ(third->IDnumber(), 1);
    EXPECT_EQ(rowOf(*third)->ColorRect->text(), QStringLiteral("2"));
    EXPECT_FALSE(editor().Points.Chart.Holds(removedSeries));
    EXPECT_EQ(editor().Points.Chart.Series().size(), 4u);

    // The list emptied, feet chosen and a point added: the axes' headings name feet.
    QTest::mouseClick(child<QWidget>("TopListPanel")->findChild<QCheckBox*>(QStringLiteral("SelCheckBox")),
                      Qt::LeftButton);
    boxes.answers = {TModalResult::mrYes};
    QTest::mouseClick(child<QToolButton>("RemoveB"), Qt::LeftButton);
    QTRY_COMPARE(project().NMics(), 0);
    main()->Preferences()->ImperialRadioButton.Click();
    placePoints({{1, 0, 1}});
    ASSERT_EQ(project().NMics(), 1);
    for (const char* axis : {"X [ft]", "Y [ft]", "Z [ft]"}) {
        QTRY_VERIFY2(heading(QLatin1String(axis)) != nullptr, axis);
    }
    main()->Preferences()->MetricRadioButton.Click();
    for (const char* axis : {"X [m]", "Y [m]", "Z [m]"}) {
        QTRY_VERIFY2(heading(QLatin1String(axis)) != nullptr, axis);
    }
}

// "Add Measure Point" stays armed from click to click and says so on the status line, as placing
// cabinets does: how to place and how to finish, then which point each click placed; Esc ends it and the
// status line tells the selection again.
// Every point keeps its row in the point list whatever is selected: a click on a cabinet, on empty space
// and on one point, Select All, and a project saved and opened again through Open Recent. A press on a
// point brings the response page to the front, a cabinet the cabinets' page; a point selected by any
// other way changes neither the rows nor the page.
TEST_F(PointsWindow, EveryPointKeepsItsRowWhateverIsSelectedAndAfterTheProjectIsOpenedAgain) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    RecordingFileDialog dialogs;
    const TScopedFileDialogService dialogService(&dialogs);
    TCabinet* cabinet = editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = {-4, 0, -2}, .Layer = editor().Layers.SelectedLayer});
    ASSERT_NE(cabinet, nullptr);
    placePoints({{0, 0, 0}, {3, 0, 1}, {-2, 0, 4}});
    ASSERT_EQ(project().NMics(), 3);
    QTabWidget* pages = main()->MainTabControl();
    const auto front = [pages] { return static_cast<TMainPage>(pages->currentIndex()); };
    const auto clickTab = [pages](TMainPage Page) {
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          pages->tabBar()->tabRect(static_cast<int>(Page)).center());
        QCoreApplication::processEvents();
    };
    // The rows the point list shows, read on the response page brought to the front by its tab.
    const auto shownRows = [&] {
        clickTab(TMainPage::FreqRespTabItem);
        EXPECT_EQ(front(), TMainPage::FreqRespTabItem);
        EXPECT_TRUE(child<QWidget>("MicListHeader")->isVisible());
        int shown = 0;
        for (const auto& m : project().Mics()) {
            shown += rowOf(*m) != nullptr && rowOf(*m)->isVisible() ? 1 : 0;
        }
        return shown;
    };
    EXPECT_EQ(shownRows(), 3);

    click(cabinet->Position());
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{cabinet});
    EXPECT_EQ(front(), TMainPage::CabinetsTabItem);
    EXPECT_EQ(shownRows(), 3);

    click({6, 0, -5});
    ASSERT_TRUE(editor().Selection.Selected().IsEmpty());
    EXPECT_EQ(front(), TMainPage::FreqRespTabItem);
    EXPECT_EQ(shownRows(), 3);

    clickTab(TMainPage::CabinetsTabItem);
    TMicPoint* second = project().Mics()[1].get();
    click(second->Position());
    ASSERT_EQ(editor().Selection.Selected().Raw(), std::vector<TObject*>{second});
    EXPECT_EQ(front(), TMainPage::FreqRespTabItem);
    EXPECT_EQ(shownRows(), 3);

    // Select All, the points last: the page in front is the cabinet's.
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(editor().Selection.Selected().Count(), 4);
    EXPECT_EQ(front(), TMainPage::CabinetsTabItem);
    EXPECT_EQ(shownRows(), 3);

    // Saved and opened again from the recent files, on the cabinets' page.
    dialogs.answers = {(root / "Points").string()};
    clickMainMenu(QStringLiteral("&File"),
                  {main()->findChild<QAction*>(QStringLiteral("SaveAsAction"))->text()});
    ASSERT_TRUE(std::filesystem::exists(root / "Points.V3DPrj"));
    clickTab(TMainPage::CabinetsTabItem);
    clickMainMenu(QStringLiteral("&File"),
                  {QStringLiteral("Open Recent"), main()->ReOpenItem()->actions().front()->text()});
    ASSERT_EQ(project().NMics(), 3);
    EXPECT_EQ(front(), TMainPage::CabinetsTabItem);
    EXPECT_EQ(shownRows(), 3);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PointsWindow, AddingPointsStaysArmedAndTheStatusLineSaysHowToFinish) {
    ASSERT_TRUE(startInTopView());
    auto* status = child<QLabel>("StatusLabel");
    QTest::mouseClick(child<QToolButton>("AddMicButton"), Qt::LeftButton);
    EXPECT_EQ(
        status->text(),
        QStringLiteral("Click in the view to place a measurement point; every click places another. Esc to "
                       "finish."));
    for (int placed = 1; placed <= 2; ++placed) {
        click({static_cast<float>(2 * placed), 0, 1});
        ASSERT_EQ(project().NMics(), placed);
        EXPECT_TRUE(editor().Adding.IsPlacing<TMicKind>());
        EXPECT_EQ(status->text(),
                  QStringLiteral("Point %1 placed. Click to place another measurement point, Esc "
                                 "to finish.")
                      .arg(placed));
    }
    // With the focus in a point's field, a letter is typed into the field (M, the magnetic switch's
    // key, leaves the switch alone) and Esc still ends the placing: a click then places nothing.
    QLineEdit* field = rowOf(*project().Mics()[0])->MicXBox;
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_End);
    const QString shown = field->text();
    QTest::keyClick(field, 'm');
    EXPECT_EQ(field->text(), shown + QStringLiteral("m"));
    EXPECT_TRUE(editor().Moving.MagneticMenuItem.Checked());
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor().Adding.IsPlacing<TMicKind>());
    EXPECT_FALSE(status->text().contains(QStringLiteral("Esc to finish")));
    click({6, 0, 1});
    EXPECT_EQ(project().NMics(), 2);
}

TEST_F(PointsWindow, AShiftDragInTheTopViewMovesALockedPointAndItsRowFollows) {
    ASSERT_TRUE(startInTopView());
    placePoints({{1, 0, 1}});
    ASSERT_EQ(project().NMics(), 1);
    TMicPoint& mic = *project().Mics()[0];
    mic.SetIsLocked(true);
    const TPoint3D start = mic.Position();
    // Press on the cone's middle, drag with Shift, release.
    const QPoint from = screenOf(mic.GraphicalObject->Position());
    moveTo(from);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mic.IsObjectSelected());
    // The press centred the camera on the point: the target is taken in the view as it is now.
    const QPoint to = screenOf(start + TPoint3D(2, 0, 1.5f));
    for (int k = 1; k <= 4; ++k) {
        moveTo(from + (to - from) * k / 4, Qt::LeftButton, Qt::ShiftModifier);
    }
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, to);
    QCoreApplication::processEvents();
    EXPECT_NEAR(mic.Position().X, start.X + 2, 0.05);
    EXPECT_NEAR(mic.Position().Z, start.Z + 1.5, 0.05);
    EXPECT_NEAR(mic.Position().Y, start.Y, 1e-4);
    TSingleMicFr* row = rowOf(mic);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->MicXBox->text(), QString::number(mic.Position().X, 'f', 3));
    EXPECT_EQ(row->MicZBox->text(), QString::number(mic.Position().Z, 'f', 3));
    // The cone still stands on the point (the point rounded to the row's millimetres).
    EXPECT_NEAR(mic.GraphicalObject->Position().X, mic.Position().X, 1e-3);
    EXPECT_NEAR(mic.GraphicalObject->Position().Y, mic.Position().Y - 0.3f, 1e-4);
}

TEST_F(PointsWindow, ABadHeightRestoresItsValueAndTheDetachedPanelReturnsToItsTab) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    placePoints({{0, 0, 0}});
    TMicPoint& mic = *project().Mics()[0];
    mic.SetPosition({0, -3, 0});
    editor().Objects.RefreshPanel(mic);
    TSingleMicFr* row = rowOf(mic);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->MicYBox->text(), QStringLiteral("3.000"));
    ASSERT_TRUE(testing::GiveFocus(row->MicYBox));
    row->MicYBox->selectAll();
    QTest::keyClicks(row->MicYBox, QStringLiteral("abc"));
    QTest::keyClick(row->MicYBox, Qt::Key_Return);
    EXPECT_EQ(row->MicYBox->text(), QStringLiteral("3.000"));
    EXPECT_FLOAT_EQ(mic.Position().Y, -3.0f);

    QTabWidget* tabs = main()->MainTabControl();
    const int tab = static_cast<int>(TMainPage::FreqRespTabItem);
    QToolButton* expand = main()
                              ->findChild<QWidget*>(QStringLiteral("MicResponseFrame"))
                              ->findChild<QToolButton*>(QStringLiteral("ExpandPath"));
    ASSERT_NE(expand, nullptr);
    QTest::mouseClick(expand, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tabs->isTabVisible(tab));
    EXPECT_TRUE(editor().Points.ResponseDetached);
    QWidget* window = main()->ResponseWindow();
    ASSERT_TRUE(window->isVisible());
    // The main window's keys work in the detached window: R renders.
    project().SetContinuousRender(false);
    ASSERT_NE(addZoneAndCabinet({0, -2, 0}), nullptr);
    QCoreApplication::processEvents();
    project().SetForceCalculation(false);
    QTest::keyClick(window, Qt::Key_R);
    EXPECT_TRUE(project().ForceCalculation());
    EXPECT_TRUE(testing::ProcessEventsUntil(
        [&] { return project().AllMapsState() == TCalcState::qzaCalculated; }, 30000));
    window->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabs->isTabVisible(tab));
    EXPECT_EQ(tabs->currentIndex(), tab);
    EXPECT_FALSE(editor().Points.ResponseDetached);
    EXPECT_TRUE(main()->findChild<QWidget*>(QStringLiteral("MicResponseFrame"))->isVisibleTo(tabs));
}

// Up and Down in a point's fields step by one unit as shown, whatever step the objects move by: each
// step moves the point at once.
TEST_F(PointsWindow, UpAndDownStepAPointsFieldsByOne) {
    ASSERT_TRUE(startInTopView());
    placePoints({{0, 0, 0}});
    TMicPoint& mic = *project().Mics()[0];
    mic.SetPosition({2, -3, 1});
    editor().Objects.RefreshPanel(mic);
    editor().Moving.SetPosStep(0.25f);
    TSingleMicFr* row = rowOf(mic);
    ASSERT_NE(row, nullptr);
    const auto key = [](QLineEdit* field, Qt::Key k) {
        ASSERT_TRUE(testing::GiveFocus(field));
        QTest::keyClick(field, k);
        QCoreApplication::processEvents();
    };
    key(row->MicXBox, Qt::Key_Up);
    EXPECT_EQ(row->MicXBox->text(), QStringLiteral("3.000"));
    EXPECT_FLOAT_EQ(mic.Position().X, 3.0f);
    key(row->MicYBox, Qt::Key_Down);
    EXPECT_EQ(row->MicYBox->text(), QStringLiteral("2.000"));
    EXPECT_FLOAT_EQ(mic.Position().Y, -2.0f);
    key(row->MicZBox, Qt::Key_Down);
    key(row->MicZBox, Qt::Key_Down);
    EXPECT_EQ(row->MicZBox->text(), QStringLiteral("-1.000"));
    EXPECT_FLOAT_EQ(mic.Position().Z, -1.0f);
    key(row->MicDistanceBox, Qt::Key_Up);
    EXPECT_FLOAT_EQ(mic.MicDelay_ms(), 1.0f);
}

// File > Exit first ends a pending insertion and closes the floating windows (the detached response
// panel goes back to its tab), then asks about the project: a cancel keeps the window, a No closes it.
TEST_F(PointsWindow, ExitEndsTheInsertionAndClosesTheFloatingWindowsBeforeAsking) {
    ASSERT_TRUE(startInTopView());
    QToolButton* expand = main()
                              ->findChild<QWidget*>(QStringLiteral("MicResponseFrame"))
                              ->findChild<QToolButton*>(QStringLiteral("ExpandPath"));
    ASSERT_NE(expand, nullptr);
    QTest::mouseClick(expand, Qt::LeftButton);
    QWidget* window = main()->ResponseWindow();
    QTRY_VERIFY(window->isVisible());
    QTest::mouseClick(child<QToolButton>("AddMicButton"), Qt::LeftButton);
    ASSERT_TRUE(editor().Adding.IsPlacing<TMicKind>());
    editProject();

    const auto exitFromTheMenu = [&] {
        QMenuBar* bar = main()->menuBar();
        QAction* file = nullptr;
        for (QAction* a : bar->actions()) {
            if (a->text() == QStringLiteral("&File")) {
                file = a;
            }
        }
        ASSERT_NE(file, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        QMenu* menu = file->menu();
        QTRY_VERIFY(menu->isVisible());
        QAction* exit = main()->findChild<QAction*>(QStringLiteral("ExitAction"));
        ASSERT_NE(exit, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
        QCoreApplication::processEvents();
    };
    boxes.answers = {TModalResult::mrCancel};
    exitFromTheMenu();
    ASSERT_EQ(boxes.shown.size(), 1u); // the question about the project came after
    EXPECT_FALSE(editor().Adding.IsPlacing<TMicKind>());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(editor().Points.ResponseDetached);
    EXPECT_TRUE(main()->isVisible());

    boxes.answers = {TModalResult::mrNo};
    exitFromTheMenu();
    EXPECT_FALSE(main()->isVisible());
}

// A new colour picked with OK for a point is a change of the project: the caption marks it and File >
// Exit asks about saving it. The colour an overlay has, picked again, changes nothing and marks nothing.
// Only a left click on a swatch opens the picker.
TEST_F(PointsWindow, AColourPickedForAPointOrAnOverlayIsAskedAboutAtExitWhenItChangesOne) {
    ASSERT_TRUE(startInTopView());
    placePoints({{0, 0, 0}});
    ASSERT_EQ(project().NMics(), 1);
    TMicPoint& mic = *project().Mics()[0];
    QTRY_VERIFY(mic.ResponseReceived());
    main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
    QCoreApplication::processEvents();
    QTest::mouseClick(rowOf(mic)->CaptureCurveB, Qt::LeftButton);
    ASSERT_EQ(project().NOverlays(), 1);
    TOverlay& overlay = *project().Overlays()[0];
    auto* overlayRow = dynamic_cast<TOverlayFr*>(PanelOf<IObjectPanel>(overlay));
    ASSERT_NE(overlayRow, nullptr);
    // The overlay's name is written on the row itself: the row's colour shows above it.
    QTRY_VERIFY(overlayRow->isVisible() && overlayRow->NameEdit->x() > overlayRow->ColorRect->x());
    const QRect name = overlayRow->NameEdit->geometry();
    EXPECT_EQ(overlayRow->grab().toImage().pixelColor(name.center().x(), name.top() + 1).name().toStdString(),
              "#454b55");

    const struct {
        const char* what;
        QLabel* swatch;
        std::function<TAlphaColor()> colour;
        TAlphaColor picked;
        bool marks;
    } cases[] = {
        {"point, a new colour", rowOf(mic)->ColorRect, [&] { return mic.Color(); }, mic.Color() ^ 0x00FFFFFFu,
         true},
        {"overlay, its own colour", overlayRow->ColorRect, [&] { return overlay.Color(); }, overlay.Color(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main()->Documents()->KeepAsSaved();
        QTRY_VERIFY(!main()->windowTitle().endsWith(QLatin1Char('*')));
        bool opened = false;
        bool chosen = false;
        Qt::MouseButton clicked = Qt::RightButton;
        whenShownModally<TColorPickForm>([&](TColorPickForm& Form) {
            opened = true;
            if (clicked != Qt::LeftButton) {
                return; // left open: cancelled
            }
            Form.SetColorPicked(c.picked);
            QTest::mouseClick(Form.SetColorButton(), Qt::LeftButton);
            chosen = true;
        });
        // Only the left button opens the picker. It is modal: a click that opened it returns once the
        // picker has closed.
        for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
            clicked = other;
            QTest::mouseClick(c.swatch, other);
            ASSERT_FALSE(opened) << "opened by button " << other;
        }
        clicked = Qt::LeftButton;
        QTest::mouseClick(c.swatch, Qt::LeftButton);
        QTRY_VERIFY(chosen);
        EXPECT_EQ(c.colour(), c.picked);
        if (!c.marks) {
            ASSERT_TRUE(
                testing::ProcessEventsUntil([this] { return !project().ModifiedCheckPending(); }, 10000));
            EXPECT_FALSE(main()->windowTitle().endsWith(QLatin1Char('*')));
            continue;
        }
        QTRY_VERIFY(main()->windowTitle().endsWith(QLatin1Char('*')));
        boxes.shown.clear();
        boxes.answers = {TModalResult::mrCancel};
        clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Exit")});
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Do you want to Save the current project?");
        EXPECT_TRUE(main()->isVisible());
    }
}

// Each curve captured from a point adds its overlay's row under the rows before it, in the overlays'
// order, and the overlay list scrolls to show the new row whole.
TEST_F(PointsWindow, ACapturedCurvesRowStandsLastInTheOverlayListAndIsScrolledIntoView) {
    ASSERT_TRUE(startInTopView());
    placePoints({{0, 0, 0}});
    ASSERT_EQ(project().NMics(), 1);
    TMicPoint& mic = *project().Mics()[0];
    // A curve is captured once the point has its response (before, the program says it has none yet).
    QTRY_VERIFY(mic.ResponseReceived());
    main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
    QCoreApplication::processEvents();
    auto* scroll = child<QScrollArea>("OverlayScroll");
    ASSERT_NE(scroll, nullptr);
    QWidget* shown = scroll->viewport();
    const auto rowOfOverlay = [this](size_t i) {
        return dynamic_cast<TOverlayFr*>(PanelOf<IObjectPanel>(*project().Overlays().at(i)));
    };
    const auto wholeInView = [shown](const QWidget* row) {
        return row->isVisible() &&
               shown->rect().contains(QRect(row->mapTo(shown, QPoint(0, 0)), row->size()));
    };
    bool scrolled = false;
    for (size_t n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        QTest::mouseClick(rowOf(mic)->CaptureCurveB, Qt::LeftButton);
        ASSERT_EQ(project().NOverlays(), static_cast<int32_t>(n));
        TOverlayFr* last = rowOfOverlay(n - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(testing::ProcessEventsUntil([&] { return wholeInView(last); }, 5000));
        for (size_t i = 1; i < n; ++i) {
            EXPECT_LT(rowOfOverlay(i - 1)->y(), rowOfOverlay(i)->y());
        }
        scrolled = scrolled || !wholeInView(rowOfOverlay(0));
    }
    // The list was too short for every row: the first went out of view as the last came in.
    EXPECT_TRUE(scrolled);
}

// The value of a read-out line (" Dist:  12.34 m  " gives 12.34) and its unit.
std::pair<double, std::string> readOutValue(const QString& Line) {
    std::istringstream in(Line.section(QLatin1Char(':'), 1).toStdString());
    double v = NAN;
    std::string unit;
    in >> v >> unit;
    return {v, unit};
}

TEST_F(PointsWindow, TheRulerMeasuresFromAPressOnAZoneToTheObjectUnderTheMouse) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    TEditor& ed = editor();
    ASSERT_NE(addZoneAndCabinet({3, -2, 2}), nullptr);
    TMicPoint* mic = addPoint({-4, -1.5f, -3});
    ASSERT_NE(mic, nullptr);
    QCoreApplication::processEvents();
    TRulerReadOutWidget* readOut = gl()->RulerReadOut();
    const TCube& bar = *ed.Scene.RulerCube;

    QToolButton* rulerB = child<QToolButton>("RulerB");
    QTest::mouseClick(rulerB, Qt::LeftButton);
    EXPECT_TRUE(rulerB->isChecked());
    EXPECT_EQ(ed.Views.LeftMouseMode(), TLeftMouseMode::lmmRuler);

    // The press fixes the first point on the zone; nothing is shown until the mouse moves on.
    const QPoint first = screenOf({-2, 0, 1});
    moveTo(first);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::NoModifier, first);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ed.Grid.RulerBar().IsRulerPoint1Set);
    const TPoint3D p1 = ed.Grid.RulerBar().RulerPoint1_3D;
    EXPECT_NEAR(p1.X, -2, 0.05);
    EXPECT_NEAR(p1.Z, 1, 0.05);
    EXPECT_TRUE(readOut->Texts().isEmpty());
    EXPECT_FALSE(bar.Visible());

    // Over the cabinet: 5 m along X, 1 m along the user's Y (the scene's Z), the height difference as dZ.
    const QPoint overCabinet = screenOf({3, -2, 2});
    moveTo(overCabinet, Qt::LeftButton);
    QStringList texts = readOut->Texts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral(" Dist:  ")));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("   dX:  ")));
    EXPECT_NEAR(readOutValue(texts[1]).first, 5.0, 0.06);
    EXPECT_NEAR(readOutValue(texts[2]).first, 1.0, 0.06);
    const double dz = readOutValue(texts[3]).first;
    EXPECT_NEAR(dz, std::fabs(ed.Grid.RulerBar().RulerPointMove_3D.Y - p1.Y), 0.006);
    EXPECT_GT(dz, 1.0); // the cabinet's top is hit, above the floor
    const double dist = readOutValue(texts[0]).first;
    EXPECT_NEAR(dist, std::sqrt(25.0 + 1.0 + dz * dz), 0.03);
    EXPECT_EQ(readOutValue(texts[0]).second, "m");
    EXPECT_TRUE(bar.Visible());
    EXPECT_NEAR(bar.Width(), dist, 0.01);

    // In feet.
    main()->Preferences()->ImperialRadioButton.Click();
    texts = readOut->Texts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(readOutValue(texts[0]).second, "ft");
    EXPECT_NEAR(readOutValue(texts[0]).first, dist * 3.2808398950131235, 0.04);
    main()->Preferences()->MetricRadioButton.Click();

    // Onto the measurement point's marker: its own position, not the spot hit on the cone.
    moveTo(screenOf(mic->GraphicalObject->Position()), Qt::LeftButton);
    EXPECT_EQ(ed.Grid.RulerBar().RulerPointMove_3D, mic->Position());

    // Back over the first point: zeros, no NaN and no bar.
    moveTo(first, Qt::LeftButton);
    texts = readOut->Texts();
    ASSERT_EQ(texts.size(), 4);
    for (const QString& t : texts) {
        EXPECT_FALSE(t.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << t.toStdString();
        EXPECT_NEAR(readOutValue(t).first, 0.0, 0.06) << t.toStdString();
    }
    EXPECT_FALSE(bar.Visible());

    // The release hides the bar; later moves measure from the same first point again.
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::NoModifier, first);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.Visible());
    moveTo(overCabinet);
    EXPECT_EQ(ed.Grid.RulerBar().RulerPoint1_3D, p1);
    EXPECT_NEAR(readOutValue(readOut->Texts().value(1)).first, 5.0, 0.06);
    EXPECT_TRUE(bar.Visible());

    // Esc leaves the ruler: default mouse, no read-out, no bar.
    QTest::keyClick(gl(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(ed.Views.LeftMouseMode(), TLeftMouseMode::lmmDefault);
    EXPECT_FALSE(rulerB->isChecked());
    EXPECT_TRUE(readOut->Texts().isEmpty());
    EXPECT_FALSE(bar.Visible());
}

TEST_F(PointsWindow, AScreenshotIsTheViewWithTheBarAndCaptionSavedUnderTheConfirmedName) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main(), testing::WaitMs(5000)));
    TEditor& ed = editor();
    // The name is the preferences' project name as the user typed it.
    main()->Preferences()->InstallNameEdit.SetText("Hall");
    ed.Render.FreqBandsCombo.SetItemIndex(ed.Render.FreqBandsCombo.IndexOf("1/3 Octave"));
    ed.Render.FreqBandsComboChange();
    ed.Render.FreqsCombo.SetItemIndex(ed.Render.FreqsCombo.IndexOf("1000 Hz"));
    QCoreApplication::processEvents();
    ASSERT_EQ(ed.Render.FreqsCombo.Selected(), "1000 Hz");

    const fs::path folder = root / "shots";
    fs::create_directories(folder);
    // A file the dotted name must not replace.
    const fs::path existing = folder / "Hall 2.jpeg";
    { std::ofstream(existing, std::ios::binary) << "keep me"; }

    RecordingFileDialog dialogs;
    dialogs.answers = {(folder / "Hall 2.0 @ 1000 Hz 1-3 Octave 3D").string()};
    {
        const TScopedFileDialogService dialogService(&dialogs);
        QTest::mouseClick(gl()->ScreenShotButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].FileName, "Hall @ 1000 Hz 1-3 Octave 3D");
    EXPECT_EQ(dialogs.requests[0].Kind, TFileDialogKind::fdSave);
    EXPECT_TRUE(boxes.shown.empty());

    const fs::path written = folder / "Hall 2.0 @ 1000 Hz 1-3 Octave 3D.jpeg";
    ASSERT_TRUE(fs::exists(written));
    std::ifstream kept(existing, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");

    // The picture: the view's framebuffer, the bar beside it, a 20-pixel grey band under both.
    const QImage frame = gl()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QImage shot(QString::fromStdString(written.string()));
    ASSERT_FALSE(shot.isNull());
    const int barWidth = main()->PanelMapBar()->width();
    EXPECT_EQ(shot.width(), frame.width() + barWidth);
    EXPECT_EQ(shot.height(), frame.height() + 20);
    const QColor band = shot.pixelColor(shot.width() / 2, frame.height() + 10);
    EXPECT_NEAR(band.red(), 0x80, 24);
    // The view's part away from the logos and the frame equals the framebuffer (within JPEG's error).
    double error = 0;
    int n = 0;
    for (int y = 10; y < frame.height() / 2; y += 3) {
        for (int x = frame.width() / 2; x < frame.width() - 10; x += 3) {
            const QColor a = frame.pixelColor(x, y);
            const QColor b = shot.pixelColor(x, y);
            error +=
                std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            ++n;
        }
    }
    EXPECT_LT(error / (3.0 * n), 6.0);
    // The small logo stands in the upper left corner, 33 pixels square at (20, 20): the view is not
    // seen through all of it.
    int covered = 0;
    for (int y = 20; y < 53; ++y) {
        for (int x = 20; x < 53; ++x) {
            const QColor a = frame.pixelColor(x, y);
            const QColor b = shot.pixelColor(x, y);
            covered += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                   std::abs(a.blue() - b.blue()) >
                               60
                           ? 1
                           : 0;
        }
    }
    EXPECT_GT(covered, 33 * 33 / 20);

    // A new project proposes its own name, not the last one's.
    boxes.answers.push_back(TModalResult::mrNo);
    QTest::keyClick(main(), Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    dialogs.requests.clear();
    dialogs.answers.clear();
    {
        const TScopedFileDialogService dialogService(&dialogs);
        QTest::mouseClick(gl()->ScreenShotButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].FileName.rfind("New Project @ ", 0), 0u) << dialogs.requests[0].FileName;
    boxes.shown.clear();

    // A folder that cannot be written: the user is told, nothing is left behind.
    const fs::path locked = root / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    dialogs.requests.clear();
    dialogs.answers = {(locked / "shot.jpg").string()};
    {
        const TScopedFileDialogService dialogService(&dialogs);
        QTest::mouseClick(gl()->ScreenShotButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    fs::permissions(locked, fs::perms::owner_all);
    if (::geteuid() != 0) {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find("not saved"), std::string::npos) << boxes.shown[0].text;
        EXPECT_FALSE(fs::exists(locked / "shot.jpg"));
    }
}

// A name chosen without ".jpeg" is saved with it; a file that name lands on, which the dialog never asked
// about, is replaced only when the user says so in the question every save asks.
TEST_F(PointsWindow, AScreenshotReplacesTheFileItsNameLandsOnOnlyWhenTheUserSaysSo) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(start());
    const fs::path folder = root / "shots";
    fs::create_directories(folder);
    const fs::path existing = folder / "Stage.jpeg";
    { std::ofstream(existing, std::ios::binary) << "keep me"; }
    const auto shown = [&existing] {
        std::ifstream in(existing, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    RecordingFileDialog dialogs;
    const TScopedFileDialogService dialogService(&dialogs);
    for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
        boxes.shown.clear();
        boxes.answers = {answer};
        dialogs.answers = {(folder / "Stage").string()};
        QTest::mouseClick(gl()->ScreenShotButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Stage.jpeg already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(shown() == "keep me", answer == TModalResult::mrNo);
    }
    EXPECT_FALSE(QImage(QString::fromStdString(existing.string())).isNull());
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        files.push_back(e.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"Stage.jpeg"});
}

TEST_F(PointsWindow, TheMarkerSizeAndTheSmoothingAreKeptForTheNextStart) {
    ASSERT_TRUE(startInTopView());
    placePoints({{0, 0, 0}});
    main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
    QCoreApplication::processEvents();
    auto* size = child<QDoubleSpinBox>("MicSizeNB");
    size->setValue(0.8);
    EXPECT_DOUBLE_EQ(editor().Points.MicSize(), 0.8);
    EXPECT_FLOAT_EQ(project().Mics()[0]->GraphicalObject->Width(), 0.64f);
    auto* smoothing = child<QComboBox>("SmoothMagComboBox");
    smoothing->setCurrentIndex(4);
    emit smoothing->activated(4);
    EXPECT_EQ(project().MicSmoothing(), TFreqBands::fbOneThirdOctave);
    main()->Documents()->KeepAsSaved();
    stop();
    {
        TMemIniFile ini((appData() / "Pref.ini").string());
        EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "MicSize", 0), 0.8);
        EXPECT_EQ(ini.ReadInteger("Options", "SmoothMag", -1), 4);
    }
    ASSERT_TRUE(start());
    EXPECT_DOUBLE_EQ(editor().Points.MicSize(), 0.8);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("MicSizeNB")->value(), 0.8);
    EXPECT_EQ(child<QComboBox>("SmoothMagComboBox")->currentIndex(), 4);
    EXPECT_EQ(project().MicSmoothing(), TFreqBands::fbOneThirdOctave);
}

TEST_F(PointsWindow, TheResponsePageZoomsAndPansTheLevelsAndReadsOutWithinTheAxes) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    TEditor& ed = editor();
    ASSERT_NE(addZoneAndCabinet({0, -3, 2}), nullptr);
    TMicPoint* mic = addPoint({2, -1.2f, 3});
    ASSERT_NE(mic, nullptr);
    QTabWidget* tabs = main()->MainTabControl();
    tabs->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
    auto* widget = child<TResponseChartWidget>("ResponseChart");
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] { return mic->ResponseReceived() && !mic->MicThreadActive(); }, 30000));
    QCoreApplication::processEvents();
    // The level axis 80 dB deep, its top 10 dB above the curve.
    double highest = 0;
    ASSERT_TRUE(ed.Points.Chart.HighestLevel(highest));
    TChartView& view = *widget->Chart();
    EXPECT_DOUBLE_EQ(view.AxisRange(TChartAxis::Left).Max, LevelAxisAfterResponse(highest).Max);
    EXPECT_DOUBLE_EQ(view.AxisRange(TChartAxis::Left).Max - view.AxisRange(TChartAxis::Left).Min, 80.0);
    view.Replot();
    QWidget* plot = view.Plot();
    const auto pixel = [&](double Hz, double dB) {
        // The nearest pixel: a pixel of this plot spans some 16 Hz at 1 kHz.
        return QPoint(static_cast<int>(std::lround(view.BottomToPixel(Hz))),
                      static_cast<int>(std::lround(view.ValueToPixel(TChartAxis::Left, dB))));
    };
    const auto phaseAxisKept = [&] {
        return view.AxisRange(TChartAxis::Right).Min == -181 && view.AxisRange(TChartAxis::Right).Max == 181;
    };

    // The read-out names the frequency and level under the mouse, and nothing beyond 20 kHz. A move
    // without a button moves the pointer of the X server, whose motion comes back when it comes: the
    // read-out is awaited.
    const double top = view.AxisRange(TChartAxis::Left).Max;
    QTest::mouseMove(plot, pixel(1000, top - 30));
    QTRY_VERIFY(widget->CoordLabel()->text().split("  |  ").size() == 2);
    const QStringList parts = widget->CoordLabel()->text().split("  |  ");
    ASSERT_EQ(parts.size(), 2) << widget->CoordLabel()->text().toStdString();
    EXPECT_TRUE(parts[0].endsWith(" Hz"));
    EXPECT_NEAR(parts[0].chopped(3).toDouble(), 1000, 15);
    EXPECT_NEAR(parts[1].chopped(3).toDouble(), top - 30, 0.5);
    QTest::mouseMove(plot, pixel(20000, top - 30) + QPoint(12, 0));
    QTRY_VERIFY(widget->CoordLabel()->text().isEmpty());

    // A right-button drag down and right zooms frequency and level; the phase axis stays.
    QTest::mousePress(plot, Qt::RightButton, {}, pixel(200, top - 20));
    QTest::mouseMove(plot, pixel(5000, top - 50));
    QTest::mouseRelease(plot, Qt::RightButton, {}, pixel(5000, top - 50));
    EXPECT_NEAR(view.BottomRange().Min, 200, 5);
    EXPECT_NEAR(view.BottomRange().Max, 5000, 100);
    EXPECT_NEAR(view.AxisRange(TChartAxis::Left).Max, top - 20, 0.5);
    EXPECT_NEAR(view.AxisRange(TChartAxis::Left).Min, top - 50, 0.5);
    EXPECT_TRUE(phaseAxisKept());

    // A left drag pans and the wheel zooms the levels; the phase axis is where it was after each.
    const double zoomedTop = view.AxisRange(TChartAxis::Left).Max;
    const QPoint from = pixel(1000, top - 35);
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    QTest::mouseMove(plot, from + QPoint(0, 40));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, from + QPoint(0, 40));
    EXPECT_GT(view.AxisRange(TChartAxis::Left).Max, zoomedTop + 1);
    EXPECT_TRUE(phaseAxisKept());
    QWheelEvent wheel(QPointF(from), plot->mapToGlobal(QPointF(from)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(plot, &wheel);
    EXPECT_TRUE(phaseAxisKept());

    // Up and to the left: the ranges the program set.
    QTest::mousePress(plot, Qt::RightButton, {}, from);
    QTest::mouseMove(plot, from - QPoint(60, 60));
    QTest::mouseRelease(plot, Qt::RightButton, {}, from - QPoint(60, 60));
    EXPECT_DOUBLE_EQ(view.BottomRange().Min, 20);
    EXPECT_DOUBLE_EQ(view.BottomRange().Max, 20000);
    EXPECT_DOUBLE_EQ(view.AxisRange(TChartAxis::Left).Max, top);
}

// The mean of the zones' computed levels, as the distribution prints it.
QString pointsWindowAverage(const std::vector<const TMappingZone*>& Zones) {
    double sum = 0;
    int64_t n = 0;
    for (const TMappingZone* z : Zones) {
        const TMapLayers& m = z->MapSum()->MapRealFreq();
        for (size_t i = 0; i < m.size(); ++i) {
            if (std::isfinite(m.data()[i])) {
                sum += m.data()[i];
                ++n;
            }
        }
    }
    return n == 0 ? QString() : QStringLiteral("Average: %1 dB").arg(sum / double(n), 0, 'f', 1);
}

TEST_F(PointsWindow, TheDistributionTabCountsTheSelectedZoneOrElseEveryZone) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    TEditor& ed = editor();
    project().SetContinuousRender(false);
    ASSERT_NE(addZoneAndCabinet({0, -3, 2}), nullptr);
    TMappingZone* far = ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Far",
                                                                      .Position = TPoint3D(14, 0, 0),
                                                                      .Width = 6,
                                                                      .Depth = 4,
                                                                      .Height = 0.1f,
                                                                      .Type = TSurfaceType::qzaRectangle,
                                                                      .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(far, nullptr);
    const TMappingZone* near = project().MappingZones()[0].get();
    QTabWidget* tabs = main()->MainTabControl();
    tabs->setCurrentIndex(static_cast<int>(TMainPage::DistributionTabItem));
    TDistributionPanel* panel = main()->DistributionPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->NoDataLabel()->isVisible());

    QTest::keyClick(gl(), Qt::Key_R);
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] { return project().AllMapsState() == TCalcState::qzaCalculated; }, 30000));
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !panel->NoDataLabel()->isVisible(); }, 10000));
    EXPECT_TRUE(panel->Chart()->isVisible());
    EXPECT_EQ(panel->AvLabel()->text(), pointsWindowAverage({near, far}));
    const int bars = panel->Chart()->BarCount();
    EXPECT_GT(bars, 0);

    // A click on the far zone counts it alone; a click beside the zones counts every zone again.
    const QPoint onFar = screenOf({17, 0, 0.5f});
    moveTo(onFar);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, onFar);
    QCoreApplication::processEvents();
    ASSERT_TRUE(far->IsObjectSelected());
    EXPECT_EQ(panel->AvLabel()->text(), pointsWindowAverage({far}));
    EXPECT_NE(pointsWindowAverage({far}), pointsWindowAverage({near, far}));
    const QPoint offZones = screenOf({0, 0, -8});
    moveTo(offZones);
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, offZones);
    QCoreApplication::processEvents();
    ASSERT_FALSE(far->IsObjectSelected());
    EXPECT_EQ(panel->AvLabel()->text(), pointsWindowAverage({near, far}));

    // Wider bands, fewer bars.
    QComboBox* steps = panel->DistributionComboBox();
    ASSERT_TRUE(testing::GiveFocus(steps));
    QTest::keyClick(steps, Qt::Key_End);
    EXPECT_EQ(steps->currentText(), QStringLiteral("6 dB"));
    EXPECT_LT(panel->Chart()->BarCount(), bars);
}

// With the distribution page in front, the band width of each project opened picks its item of the
// page's list at once; a width the list does not hold leaves the list at the item it showed, and a
// stored 0 is read as 3 dB. An item picked by the user changes the project only when its width is not
// the one in force.
TEST_F(PointsWindow, AnOpenedProjectsBandWidthPicksItsItemAndAnyOtherLeavesTheList) {
    installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    ASSERT_TRUE(start());
    TDistributionPanel* panel = main()->DistributionPanel();
    ASSERT_NE(panel, nullptr);
    QTabBar* tabs = main()->MainTabControl()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                      tabs->tabRect(static_cast<int>(TMainPage::DistributionTabItem)).center());
    ASSERT_TRUE(panel->DistributionComboBox()->isVisible());
    const struct {
        uint8_t Stored;
        const char* Shown;
        const char* Picked;
        bool Changes;
    } opens[] = {{6, "6 dB", "6 dB", false},
                 {2, "6 dB", "6 dB", true},
                 {0, "3 dB", "3 dB", false},
                 {1, "1 dB", "3 dB", true},
                 {5, "3 dB", "3 dB", true}};
    for (const auto& o : opens) {
        // A changed project is not saved when the next one opens.
        boxes.answers = {TModalResult::mrNo};
        rProjectFile r = testing::EveryKind();
        r.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
        r.GlobalStaticData.DistributionStepsdB = o.Stored;
        const std::filesystem::path file = root / ("Steps " + std::to_string(o.Stored) + ".V3DPrj");
        SaveProjectRecord(file, r);
        RecordingFileDialog dialogs;
        dialogs.answers = {file.string()};
        {
            const TScopedFileDialogService dialogService(&dialogs);
            clickMainMenu(QStringLiteral("&File"),
                          {main()->findChild<QAction*>(QStringLiteral("OpenAction"))->text()});
        }
        ASSERT_EQ(main()->Documents()->ActiveProjectFileName, file.string());
        EXPECT_EQ(panel->DistributionComboBox()->currentText().toStdString(), o.Shown)
            << "stored " << int(o.Stored);
        ASSERT_FALSE(project().IsProjectModified());
        testing::ChooseComboItem(panel->DistributionComboBox(), QString::fromLatin1(o.Picked));
        EXPECT_EQ(panel->DistributionComboBox()->currentText().toStdString(), o.Picked);
        EXPECT_EQ(project().IsProjectModified(), o.Changes) << "stored " << int(o.Stored);
        EXPECT_EQ(main()->windowTitle().endsWith(QLatin1Char('*')), o.Changes) << "stored " << int(o.Stored);
    }
}

// Hiding a point's layer takes its curve off the response chart and unticks its row's box; showing
// the layer brings both back.
TEST_F(PointsWindow, HidingALayerTakesItsPointsCurveOffTheChartAndShowingItBringsItBack) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    TEditor& ed = editor();
    ASSERT_NE(addZoneAndCabinet({0, -3, 2}), nullptr);
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(ed.Layers.LayerList.size(), size_t{2});
    TQzLayer* layer = ed.Layers.LayerList[1];
    TMicPoint* mic = addPoint({2, -1.2f, 3}, layer);
    ASSERT_NE(mic, nullptr);
    const int drawn = drawnCurve(*mic);
    ASSERT_GT(drawn, 100);
    QCheckBox* shownBox = rowOf(*mic)->ActiveCheckBox;
    ASSERT_TRUE(shownBox->isChecked());

    QCheckBox* view = main()->LayerListWidget()->TopFrame()->ViewCheckBox;
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_FALSE(layer->Visible());
    QTRY_VERIFY(curvePixels(*mic) * 20 < drawn);
    EXPECT_FALSE(shownBox->isChecked());
    EXPECT_FALSE(mic->GraphicalObject->Visible());

    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(layer->Visible());
    QTRY_VERIFY(curvePixels(*mic) * 2 > drawn);
    EXPECT_TRUE(shownBox->isChecked());
    EXPECT_TRUE(mic->GraphicalObject->Visible());
}

// A point follows its layer on every way it changes layer: moved into a hidden layer it leaves the
// response chart with its marker and its row's box; moved back into a visible one, or kept (locked) by the
// deletion of its hidden layer and so sent to the base layer, it comes back.
TEST_F(PointsWindow, APointMovedIntoAHiddenLayerLeavesTheChartAndComesBackInAVisibleOne) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    TEditor& ed = editor();
    ASSERT_NE(addZoneAndCabinet({0, -3, 2}), nullptr);
    // Off the zone: a click on the point finds its marker alone.
    placePoints({{3, 0, -6}});
    ASSERT_EQ(project().NMics(), 1);
    TMicPoint* mic = project().Mics()[0].get();
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(ed.Layers.LayerList.size(), size_t{2});
    TQzLayer* layer = ed.Layers.LayerList[1];
    QCheckBox* view = main()->LayerListWidget()->TopFrame()->ViewCheckBox;
    QTRY_COMPARE(main()->LayerListWidget()->TopFrame()->AsignedLayer, layer);
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_FALSE(layer->Visible());
    const int drawn = drawnCurve(*mic);
    ASSERT_GT(drawn, 100);
    QCheckBox* shownBox = rowOf(*mic)->ActiveCheckBox;
    const auto expectShown = [&](bool shown) {
        if (shown) {
            QTRY_VERIFY(curvePixels(*mic) * 2 > drawn);
        } else {
            QTRY_VERIFY(curvePixels(*mic) * 20 < drawn);
        }
        EXPECT_EQ(shownBox->isChecked(), shown);
        EXPECT_EQ(mic->GraphicalObject->Visible(), shown);
    };
    const QString base = QStringLiteral("0: Layer 0 (Global)");
    const QString hidden = QStringLiteral("1: Layer 1");

    click(mic->Position());
    ASSERT_EQ(ed.Selection.Selected().Raw(), std::vector<TObject*>{mic});
    clickMainMenu(QStringLiteral("&Layers"), {QStringLiteral("Change Selection to Layer"), hidden});
    ASSERT_EQ(mic->MyLayer(), layer);
    expectShown(false);

    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select Hidden Objects")});
    ASSERT_EQ(ed.Selection.Selected().Raw(), std::vector<TObject*>{mic});
    clickMainMenu(QStringLiteral("&Layers"), {QStringLiteral("Change Selection to Layer"), base});
    ASSERT_EQ(mic->MyLayer(), ed.Layers.GlobalLayer);
    expectShown(true);

    // Locked in a visible layer that is then hidden and deleted: the point lands in the base layer.
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(layer->Visible());
    click(mic->Position());
    ASSERT_EQ(ed.Selection.Selected().Raw(), std::vector<TObject*>{mic});
    clickMainMenu(QStringLiteral("&Layers"), {QStringLiteral("Change Selection to Layer"), hidden});
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Lock")});
    ASSERT_TRUE(mic->IsLocked());
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_FALSE(layer->Visible());
    expectShown(false);
    boxes.answers = {TModalResult::mrYes};
    clickMainMenu(QStringLiteral("&Layers"), {QStringLiteral("Delete Active Layer")});
    ASSERT_EQ(ed.Layers.LayerList.size(), size_t{1});
    ASSERT_EQ(mic->MyLayer(), ed.Layers.GlobalLayer);
    expectShown(true);
}

// A project whose hidden layer holds a point stored as shown opens with that point hidden, its curve off
// the chart as its marker is; showing the layer brings both back.
TEST_F(PointsWindow, AnOpenedProjectsHiddenLayerKeepsItsPointsCurveOffTheChart) {
    installSamples({"Cabinets", "Riggings", "Ornaments", "Textures"});
    rProjectFile r = testing::EveryKind();
    r.MappingZones[0].ImageTextureType = testing::Ord<TTextureType>(2);
    r.Layers.push_back({"Hidden", 3, 0xFF808080, false, false, true});
    r.GlobalStaticData.NLayers = static_cast<int32_t>(r.Layers.size());
    r.GlobalStaticData.ActiveLayer = 3;
    ASSERT_TRUE(r.Measures[0].Visible);
    r.Measures[0].LayerID = 3;
    const std::filesystem::path file = root / "Hidden.V3DPrj";
    SaveProjectRecord(file, r);
    ASSERT_TRUE(start());
    RecordingFileDialog dialogs;
    dialogs.answers = {file.string()};
    {
        const TScopedFileDialogService dialogService(&dialogs);
        clickMainMenu(QStringLiteral("&File"),
                      {main()->findChild<QAction*>(QStringLiteral("OpenAction"))->text()});
    }
    ASSERT_EQ(project().NMics(), 2);
    TMicPoint* mic = project().Mics()[0].get();
    TQzLayer* layer = editor().Layers.LayerList.at(3);
    ASSERT_EQ(mic->MyLayer(), layer);
    ASSERT_FALSE(layer->Visible());
    main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] { return mic->ResponseReceived() && !mic->MicThreadActive(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_LT(curvePixels(*mic), 20);
    EXPECT_FALSE(rowOf(*mic)->ActiveCheckBox->isChecked());
    EXPECT_FALSE(mic->GraphicalObject->Visible());

    QTRY_COMPARE(main()->LayerListWidget()->TopFrame()->AsignedLayer, layer);
    QTest::mouseClick(main()->LayerListWidget()->TopFrame()->ViewCheckBox, Qt::LeftButton);
    ASSERT_TRUE(layer->Visible());
    EXPECT_GT(drawnCurve(*mic), 100);
    EXPECT_TRUE(rowOf(*mic)->ActiveCheckBox->isChecked());
    EXPECT_TRUE(mic->GraphicalObject->Visible());
}

TEST_F(PointsWindow, SelectHiddenTakesAHiddenLayersObjectsAndAPointsRowBoxShowsWhatRemoveTakes) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    TEditor& ed = editor();
    placePoints({{0, 0, -6}, {3, 0, -6}});
    // A second layer, active at once, takes a point, a zone and a cabinet, and is hidden.
    QTest::keyClick(main(), Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE(ed.Layers.LayerList.size(), size_t{2});
    TQzLayer* layer = ed.Layers.LayerList[1];
    placePoints({{-3, 0, -6}});
    TCabinet* cabinet = addZoneAndCabinet({0, -3, 2});
    ASSERT_NE(cabinet, nullptr);
    ASSERT_EQ(project().NMics(), 3);
    TMicPoint* a = project().Mics()[0].get();
    TMicPoint* b = project().Mics()[1].get();
    TMicPoint* hidden = project().Mics()[2].get();
    TMappingZone* zone = project().MappingZones()[0].get();
    ASSERT_EQ(hidden->MyLayer(), layer);
    ed.Layers.ToggleLayerVisible(*layer);
    ASSERT_FALSE(hidden->GraphicalObject->Visible());
    main()->MainTabControl()->setCurrentIndex(static_cast<int>(TMainPage::FreqRespTabItem));
    QCoreApplication::processEvents();
    QCheckBox* tickAll = child<QToolButton>("RemoveB")->parentWidget()->findChild<QCheckBox*>(
        QStringLiteral("SelCheckBox"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tickAll, nullptr);
    // Each point's row box, and whether Remove takes the point.
    const auto rows = [&] {
        std::vector<std::pair<bool, bool>> out;
        for (const auto& m : project().Mics()) {
            out.emplace_back(rowOf(*m)->SelCheckBox->isChecked(), ed.Points.Responses.IsTicked(m.get()));
        }
        return out;
    };
    using Rows = std::vector<std::pair<bool, bool>>;

    // The venue page's button: the hidden layer's objects kind by kind, the point selected with its row
    // left unticked.
    QTabBar* pages = main()->MainTabControl()->tabBar();
    const auto showPage = [pages](TMainPage Page) {
        QTest::mouseClick(pages, Qt::LeftButton, Qt::NoModifier,
                          pages->tabRect(static_cast<int>(Page)).center());
        QCoreApplication::processEvents();
    };
    showPage(TMainPage::VenueAndZonesTabItem);
    auto* selectHidden = child<QToolButton>("SelectHiddenButton");
    ASSERT_NE(selectHidden, nullptr);
    ASSERT_TRUE(selectHidden->isVisible());
    EXPECT_EQ(selectHidden->text(), QStringLiteral("Select Hidden Objects"));
    QTest::mouseClick(selectHidden, Qt::LeftButton);
    EXPECT_EQ(ed.Selection.Selected().Raw(), (std::vector<TObject*>{cabinet, zone, hidden}));
    showPage(TMainPage::FreqRespTabItem);
    for (const TQzControl3D* o : std::vector<const TQzControl3D*>{cabinet, zone, hidden}) {
        EXPECT_TRUE(o->IsObjectSelected());
    }
    EXPECT_FALSE(a->IsObjectSelected());
    EXPECT_EQ(rows(), (Rows{{false, false}, {false, false}, {false, false}}));

    // Ticking a row, then every row and none from the header, refills every row: a box shows exactly
    // what Remove takes, although the hidden point and the first stay selected.
    QTest::mouseClick(rowOf(*a)->SelCheckBox, Qt::LeftButton);
    EXPECT_EQ(rows(), (Rows{{true, true}, {false, false}, {false, false}}));
    QTest::mouseClick(tickAll, Qt::LeftButton);
    EXPECT_EQ(rows(), (Rows{{true, true}, {true, true}, {true, true}}));
    QTest::mouseClick(tickAll, Qt::LeftButton);
    EXPECT_EQ(rows(), (Rows{{false, false}, {false, false}, {false, false}}));
    EXPECT_TRUE(a->IsObjectSelected());
    EXPECT_TRUE(hidden->IsObjectSelected());

    // Remove takes the one ticked row.
    QTest::mouseClick(rowOf(*b)->SelCheckBox, Qt::LeftButton);
    boxes.answers = {TModalResult::mrYes};
    QTest::mouseClick(child<QToolButton>("RemoveB"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(project().NMics(), 2);
    EXPECT_EQ(project().Mics()[0].get(), a);
    EXPECT_EQ(project().Mics()[1].get(), hidden);
    EXPECT_EQ(rows(), (Rows{{false, false}, {false, false}}));

    // With every layer shown, Select Hidden selects nothing.
    ed.Layers.ToggleLayerVisible(*layer);
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select Hidden Objects")});
    EXPECT_TRUE(ed.Selection.Selected().IsEmpty());
    EXPECT_FALSE(hidden->IsObjectSelected());
}

// The pixels of Image in Area that show Colour drawn translucently over the background (the colour most
// pixels there show): a phase curve is drawn so, its level curve opaque.
int pointsWindowTranslucentPixels(const QImage& Image, QRgb Colour, const QRect& Area) {
    std::map<QRgb, int> counts;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        for (int x = Area.left(); x <= Area.right(); ++x) {
            ++counts[Image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (const auto& [c, n] : counts) {
        if (n > most) {
            most = n;
            background = c;
        }
    }
    const int k[] = {qRed(Colour), qGreen(Colour), qBlue(Colour)};
    const int b[] = {qRed(background), qGreen(background), qBlue(background)};
    // The share of the colour is read on the channel where it differs most from the background.
    int strongest = 0;
    for (int ch = 1; ch < 3; ++ch) {
        strongest = std::abs(k[ch] - b[ch]) > std::abs(k[strongest] - b[strongest]) ? ch : strongest;
    }
    int found = 0;
    for (const auto& [c, n] : counts) {
        const int p[] = {qRed(c), qGreen(c), qBlue(c)};
        const double t = double(p[strongest] - b[strongest]) / double(k[strongest] - b[strongest]);
        bool fits = t >= 0.08 && t <= 0.95;
        for (int ch = 0; ch < 3 && fits; ++ch) {
            fits = std::abs(p[ch] - (b[ch] + t * (k[ch] - b[ch]))) <= 14;
        }
        found += fits ? n : 0;
    }
    return found;
}

// "Hide Phase if magnitude downs:" and its threshold act at once on the points' and the overlays' phase
// curves; with "Recalculate Mic On Mouse Move" ticked, a dragged point's curve follows before the release.
TEST_F(PointsWindow, ThePhaseHidingAndTheRecalculationWhileDraggingActAsTheyAreChanged) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    // A window of 1280 x 800, whose chart is as wide as the pixel counts below expect (at the first
    // start's size the chart is narrower and stands its controls on two lines).
    main()->resize(1280, 800);
    QCoreApplication::processEvents();
    TEditor& ed = editor();
    ASSERT_NE(addZoneAndCabinet({0, -3, 2}), nullptr);
    TMicPoint* mic = addPoint({2, -1.2f, 3});
    ASSERT_NE(mic, nullptr);
    // An overlay of another point's curve (its phase lies elsewhere than the point's).
    TMicPoint* other = addPoint({2, -1.2f, 4});
    ASSERT_NE(other, nullptr);
    ASSERT_GT(drawnCurve(*other), 0);
    TOverlay* overlay = ed.Points.Responses.CaptureCurve(*other);
    ASSERT_NE(overlay, nullptr);
    ed.Points.RemoveMic(other);
    ASSERT_GT(drawnCurve(*mic), 0);
    // The point's level lies some 30 dB below the reference level above 12.5 kHz (110 dB, the
    // manual maximum) and well above it below 1 kHz.
    ASSERT_DOUBLE_EQ(CurveReferenceLevel(project()), 110.0);
    TChartView& chart = *child<TResponseChartWidget>("ResponseChart")->Chart();
    const auto phaseInBand = [&](QRgb Colour) {
        chart.Replot();
        // Above 12.5 kHz, within the axes.
        const QRect plotted = chart.Plot()->axisRect()->rect();
        const int x0 = static_cast<int>(chart.BottomToPixel(12500));
        const int x1 = static_cast<int>(chart.BottomToPixel(19000));
        return pointsWindowTranslucentPixels(chart.Plot()->grab().toImage(), Colour,
                                             QRect(x0, plotted.top() + 1, x1 - x0, plotted.height() - 2));
    };
    const auto micPhase = [&] { return phaseInBand(mic->Color()); };
    const auto overlayPhase = [&] { return phaseInBand(overlay->Color()); };
    // Both phase curves show there with the threshold read at start (50 dB).
    ASSERT_GT(micPhase(), 200);
    ASSERT_GT(overlayPhase(), 200);

    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Preferences")});
    TOptionsForm* form = main()->OptionsForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form, testing::WaitMs(5000)));
    auto* threshold = form->findChild<QDoubleSpinBox*>(QStringLiteral("PhaseThresholdNB"));
    auto* hide = form->findChild<QCheckBox*>(QStringLiteral("HidePhaseCheckBox"));
    auto* mouseMove = form->findChild<QCheckBox*>(QStringLiteral("CalcMicOnMouseMoveCB"));
    ASSERT_TRUE(threshold && hide && mouseMove);
    ASSERT_TRUE(hide->isChecked());
    const auto typeThreshold = [&](int dB) {
        ASSERT_TRUE(testing::GiveFocus(threshold));
        QTest::keyClick(threshold, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(threshold, QString::number(dB));
        QTest::keyClick(threshold, Qt::Key_Return);
    };
    const auto bothPhases = [&](bool Shown) {
        return testing::ProcessEventsUntil(
            [&] {
                return Shown ? micPhase() > 200 && overlayPhase() > 200
                             : micPhase() < 80 && overlayPhase() < 80;
            },
            30000);
    };
    typeThreshold(20);
    EXPECT_TRUE(bothPhases(false)) << micPhase() << " " << overlayPhase();
    typeThreshold(40);
    EXPECT_TRUE(bothPhases(true)) << micPhase() << " " << overlayPhase();
    typeThreshold(20);
    EXPECT_TRUE(bothPhases(false)) << micPhase() << " " << overlayPhase();
    QTest::mouseClick(hide, Qt::LeftButton, {}, QPoint(6, hide->height() / 2));
    EXPECT_TRUE(bothPhases(true)) << micPhase() << " " << overlayPhase();

    // The point dragged with the box ticked: its level curve moves before the button is released.
    QTest::mouseClick(mouseMove, Qt::LeftButton, {}, QPoint(6, mouseMove->height() / 2));
    ASSERT_TRUE(mouseMove->isChecked());
    const auto levelCurve = [&] {
        chart.Replot();
        const QImage shown = chart.Plot()->grab().toImage();
        std::vector<bool> drawn(static_cast<size_t>(shown.width() * shown.height()));
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                drawn[static_cast<size_t>(y * shown.width() + x)] = shown.pixel(x, y) == mic->Color();
            }
        }
        return drawn;
    };
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !mic->MicThreadActive(); }, 30000));
    const std::vector<bool> before = levelCurve();
    const QPoint from = screenOf(mic->GraphicalObject->Position());
    moveTo(from);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, from);
    QCoreApplication::processEvents();
    const QPoint to = screenOf(mic->Position() + TPoint3D(8, 0, 6));
    for (int k = 1; k <= 4; ++k) {
        moveTo(from + (to - from) * k / 4, Qt::LeftButton, Qt::ShiftModifier);
    }
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return levelCurve() != before; }, 10000));
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, to);
    QCoreApplication::processEvents();
}

// The read-out beside the pointer stands whole on the plot wherever the pointer is on it: near the
// plot's left edge clear of the level axis's numbers and title, near its right edge clear of the phase
// axis's, near its top and its bottom, and in its corners.
TEST_F(PointsWindow, TheResponseReadOutStandsWholeOnThePlotWhereverThePointerIs) {
    withSampleCabinet();
    ASSERT_TRUE(startInTopView());
    ASSERT_NE(addZoneAndCabinet({0, -3, 2}), nullptr);
    TMicPoint* mic = addPoint({2, -1.2f, 3});
    ASSERT_NE(mic, nullptr);
    ASSERT_GT(drawnCurve(*mic), 0);
    auto* widget = child<TResponseChartWidget>("ResponseChart");
    TChartView& view = *widget->Chart();
    view.Replot();
    const QRect plot = view.PlotArea();
    QLabel* readOut = widget->CoordLabel();
    const struct {
        const char* where;
        QPoint at;
    } cases[] = {
        {"at the left edge", {plot.left() + 3, plot.center().y()}},
        {"at the right edge", {plot.right() - 3, plot.center().y()}},
        {"at the top", {plot.center().x(), plot.top() + 3}},
        {"at the bottom", {plot.center().x(), plot.bottom() - 3}},
        {"in the top left corner", plot.topLeft() + QPoint(3, 3)},
        {"in the bottom right corner", plot.bottomRight() - QPoint(3, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const QString before = readOut->text();
        QWidget* plotWidget = view.Plot();
        const QPointF at = c.at - plotWidget->pos();
        QMouseEvent move(QEvent::MouseMove, at, plotWidget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(plotWidget, &move);
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [&] { return !readOut->text().isEmpty() && readOut->text() != before; }, 5000));
        const QRect shown = readOut->geometry();
        EXPECT_TRUE(plot.contains(shown)) << readOut->text().toStdString() << " at " << shown.x() << ", "
                                          << shown.y() << " on a plot from " << plot.x() << ", " << plot.y();
        for (const QRect& text : view.TextBoxes()) {
            EXPECT_FALSE(text.intersects(shown)) << "over an axis's text at " << text.x() << ", " << text.y();
        }
    }
}

// On the first start's screen, the ruler's read-out in the top view stands whole in the view wherever
// the pointer measures, in metres and in feet: beside the view's right edge and its top it turns to the
// side of the pointer where it has room, as the X server shows it.
class FirstStartScreenPointsWindow : public PointsWindow {};

TEST_F(FirstStartScreenPointsWindow, TheRulersReadOutStandsWholeInTheViewBesideItsEdges) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1000, 700))
        << "run on a screen of 1000 x 700: VENDREL_XVFB_SCREEN=1000x700 tools/with_xvfb.sh ...";
    ASSERT_TRUE(startInTopView());
    // A floor wider than the view, which the ruler measures on wherever the pointer is.
    addZone(TPoint3D(-20, 0, -20), 1000, 1000);
    TEditor& ed = editor();
    QCoreApplication::processEvents();
    // The shortcut overlay closed: it lies over the view's top left corner.
    QTest::mouseClick(child<QToolButton>("CloseSCPath"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("RulerB"), Qt::LeftButton);
    const QRect view = gl()->rect();
    moveTo(view.center());
    QTest::mousePress(gl(), Qt::LeftButton, Qt::NoModifier, view.center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(ed.Grid.RulerBar().IsRulerPoint1Set);
    TRulerReadOutWidget* readOut = gl()->RulerReadOut();
    const struct {
        const char* where;
        QPoint at;
    } cases[] = {
        {"by the right edge", {view.right() - 2, view.center().y()}},
        {"by the top", {view.center().x(), 2}},
        {"in the top left corner", {2, 2}},
        {"in the top right corner", {view.right() - 2, 2}},
        {"in the bottom left corner", {2, view.bottom() - 2}},
        {"in the bottom right corner", {view.right() - 2, view.bottom() - 2}},
    };
    for (const bool feet : {false, true}) {
        if (feet) {
            main()->Preferences()->ImperialRadioButton.Click();
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(feet ? "in feet, " : "in metres, ") + c.where);
            moveTo(c.at);
            const std::vector<QRectF> boxes = readOut->Boxes();
            ASSERT_EQ(boxes.size(), 4u);
            for (const QRectF& box : boxes) {
                EXPECT_TRUE(QRectF(view).contains(box)) << "a box at " << box.x() << ", " << box.y() << ", "
                                                        << box.width() << " x " << box.height();
            }
            // The dX box, red, where the read-out says it is.
            const QPoint red = boxes.front().topLeft().toPoint() + QPoint(4, 4);
            const auto shownRed = [&] {
                const QImage shown =
                    testing::ShownInWindow(*main(), QRect(gl()->mapTo(main(), red), QSize(1, 1)));
                return !shown.isNull() && qRed(shown.pixel(0, 0)) > 180 && qGreen(shown.pixel(0, 0)) < 90 &&
                       qBlue(shown.pixel(0, 0)) < 90;
            };
            EXPECT_TRUE(testing::ProcessEventsUntil(shownRed, 5000));
        }
    }
    main()->Preferences()->MetricRadioButton.Click();
}

} // namespace
} // namespace vendrel
