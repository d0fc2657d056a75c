// Rendering in the real window: level maps painted on a zone, checked in the grabbed framebuffer at
// the projected centres of map texels against the palette colour of the level computed there.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>

#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/options_form.h"
#include "editor/base/object_panels.h"
#include "editor/documents/documents.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/objects/adding.h"
#include "editor/objects/scene_objects.h"
#include "editor/prediction/palettes.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/distribution_panel.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/viewport_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/camera.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/message_box.h"
#include "platform/core/worker_thread.h"
#include "platform/qt/chart_view.h"
#include "scene/extruded_shape.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

using testing::ProgramWindow;

// Scene point of the centre of map texel (x, y) on a zone's drawn SPL surface.
TPoint3D texelCentre(const TMappingZone& zone, int x, int y) {
    const TQzExtrudedShape3D& solid = *TZoneKind::ZoneSolid(zone);
    const float pixel = static_cast<float>(zone.PhysicalSpace()->PixelToMeters());
    const auto& v = solid.Data.VertexBuffer;
    float left = v.at(0).Position.X, top = v.at(0).Position.Y;
    for (const auto& p : v) {
        left = std::min(left, p.Position.X);
        top = std::min(top, p.Position.Y);
    }
    return solid.LocalToAbsolute3D({left + (x + 0.5f) * pixel, top + (y + 0.5f) * pixel, v[0].Position.Z});
}

int channelDistance(QColor a, TAlphaColor b) {
    return std::max(
        {std::abs(a.red() - RedOf(b)), std::abs(a.green() - GreenOf(b)), std::abs(a.blue() - BlueOf(b))});
}

class RenderWindow : public ProgramWindow {
protected:
    void TearDown() override {
        program.reset(); // the project and its cabinets go before the model they use
        model.reset();
        ProgramWindow::TearDown();
    }

    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    TMapBarPanel& bar() const { return *main()->MapBar(); }
    // A control of the preferences dialog.
    template <typename T> T* preference(const char* Name) const {
        T* w = main()->OptionsForm()->findChild<T*>(QString::fromLatin1(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }

    // A zone rendered with one cabinet, and the distribution page shown by a click on its tab.
    void showTheDistributionOfARenderedZone() {
        startWithModel();
        ASSERT_FALSE(HasFatalFailure());
        addZone();
        addCabinet({0, -6, 0});
        ASSERT_TRUE(clickRenderAndWait());
        QTabWidget* pages = main()->MainTabControl();
        QTabBar* tabs = pages->tabBar();
        const int page = pages->indexOf(main()->findChild<QWidget*>(QStringLiteral("DistributionTabItem")));
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
    }
    // The distribution's chart once it shows the rendered zone's bars (null when a step failed).
    TChartView* shownDistributionChart() {
        showTheDistributionOfARenderedZone();
        if (HasFatalFailure()) {
            return nullptr;
        }
        TChartView* chart = main()->DistributionPanel()->Chart();
        const bool shown =
            testing::ProcessEventsUntil([&] { return chart->isVisible() && chart->BarCount() > 0; }, 10000);
        EXPECT_TRUE(shown) << "the distribution's page shows no bars";
        return shown ? chart : nullptr;
    }

    // Starts the program with 1 m map pixels and an omnidirectional model of about 120 dB at 1 m.
    void startWithModel() {
        ASSERT_TRUE(start());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main(), testing::WaitMs(5000)));
        editor().Render.VeryLowItem.Click();
        ASSERT_EQ(main()->PhysicalSpace()->PixelToMeters(), 1.0);
        model = std::make_unique<TCabModel>(main()->PhysicalSpace(), &project());
        model->SetPolarResolutionDegrees(30);
        for (size_t e = 0; e < model->PolarData()[0].size(); ++e) {
            for (size_t a = 0; a < model->PolarData()[0][e].size(); ++a) {
                rPolarData direction = model->PolarData()[0][e][a];
                std::fill(direction.MagnitudePerFreq.begin(), direction.MagnitudePerFreq.end(), 1e6f);
                model->SetPolarPoint(0, e, a, std::move(direction));
            }
        }
    }
    // A 20 x 10 m zone on the floor, X from -10 to 10, Z from -5 to 5, added as the window adds it.
    TMappingZone& addZone() {
        return *editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Zone",
                                                                    .Position = TPoint3D(-10, 0, 0),
                                                                    .Width = 20,
                                                                    .Depth = 10,
                                                                    .Height = 0.1f,
                                                                    .Type = TSurfaceType::qzaRectangle,
                                                                    .Layer = editor().Layers.SelectedLayer});
    }
    TCabinet& addCabinet(TPoint3D at) {
        return *project().AddCabinet(model.get(), at, TPoint3D(), false, TCabPlacement::qzaVertical, 0, true);
    }
    // The top view, zoomed so that the zone fills most of the view.
    void topView() {
        QTest::keyClick(main(), Qt::Key_F3);
        editor().Views.ZoomSpinBox.SetValue(-30);
        QCoreApplication::processEvents();
    }
    bool clickRenderAndWait() {
        QTest::mouseClick(bar().RenderB(), Qt::LeftButton);
        return waitCalculated();
    }
    bool waitCalculated() {
        return testing::ProcessEventsUntil(
            [&] {
                return bar().RenderB()->property("imageIndex").toInt() == 41 &&
                       !bar().RenderingIndicator()->isVisible();
            },
            30000);
    }
    QImage frame() {
        gl()->update();
        QCoreApplication::processEvents();
        EXPECT_TRUE(gl()->IsReady());
        return gl()->grabFramebuffer();
    }
    QPoint screenOf(TPoint3D p) const {
        TPoint3D s;
        EXPECT_TRUE(editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s));
        return {static_cast<int>(std::floor(s.X)), static_cast<int>(std::floor(s.Y))};
    }
    // The palette entry of a level as the colouring computes it.
    int entryOf(const TMappingZone& zone, int x, int y) const {
        const double k = 300.0 / editor().Colors.SPLRangeBox.Value();
        return PaletteIndexOf(zone.MapSum()->MapRealFreq().At(0, x, y), project().MaxdBSPL(), k, 300);
    }
    // The palette entry nearest to a framebuffer colour.
    int nearestEntry(QColor c) const {
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < 300; ++i) {
            const TAlphaColor p = project().MappingColors()[static_cast<size_t>(i)];
            const int d = channelDistance(c, p);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }
    void typeInto(QDoubleSpinBox* box, const QString& text) {
        ASSERT_TRUE(testing::GiveFocus(box));
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    TScopedIdlePriority normalPriority{false}; // the machine runs other work at normal priority
    std::unique_ptr<TCabModel> model;
};

TEST_F(RenderWindow, RenderPaintsThePaletteColourOfEachTexelsLevel) {
    startWithModel();
    TMappingZone& zone = addZone();
    addCabinet({-3, -6, 1});
    topView();
    // A fixed scale: maximum 110 dB over 36 dB.
    bar().AutoScaleCheckBox()->click();
    ASSERT_FALSE(project().SPLNormalized());
    typeInto(bar().MaxdBuEdit(), "110");
    ASSERT_EQ(project().MaxdBSPL(), 110);
    ASSERT_EQ(bar().SPLRangeBox()->value(), 36);

    ASSERT_TRUE(clickRenderAndWait());
    EXPECT_EQ(bar().RenderB()->property("styleLookup").toString(),
              QStringLiteral("CornerButtonRenderGreenStyle"));
    ASSERT_EQ(zone.WidthPixels(), 20);
    ASSERT_EQ(zone.DepthPixels(), 10);
    const QImage image = frame();
    image.save("/tmp/vendrel_render_top.png");
    main()->grab().save("/tmp/vendrel_render_window.png");
    int distinct = 0, previous = -1;
    for (const auto& [x, y] : {std::pair{2, 2}, {7, 5}, {12, 3}, {17, 8}, {4, 7}}) {
        const int entry = entryOf(zone, x, y);
        distinct += entry != previous ? 1 : 0;
        previous = entry;
        const TAlphaColor expected = project().MappingColors()[static_cast<size_t>(entry)];
        const QPoint at = screenOf(texelCentre(zone, x, y));
        ASSERT_TRUE(image.rect().contains(at));
        EXPECT_LE(channelDistance(image.pixelColor(at), expected), 2)
            << "texel " << x << ", " << y << " entry " << entry << " at " << at.x() << ", " << at.y();
    }
    EXPECT_GE(distinct, 3) << "the texels checked must differ in colour";
}

TEST_F(RenderWindow, TheCornerUnderTheCabinetIsTheLoudOneInTopAnd3DViews) {
    startWithModel();
    TMappingZone& zone = addZone();
    // Over the corner of texel (0, 0): the kernel's first width and depth pixels.
    addCabinet({-9.5f, -4, 4.5f});
    topView();
    ASSERT_TRUE(clickRenderAndWait());
    const int w = zone.WidthPixels(), d = zone.DepthPixels();
    ASSERT_GT(zone.MapSum()->MapRealFreq().At(0, 0, 0), zone.MapSum()->MapRealFreq().At(0, w - 1, d - 1) + 6);
    // Texel (0, 0) is drawn right under the cabinet: the drawn map is not mirrored against the venue.
    const TPoint3D corner = texelCentre(zone, 0, 0);
    EXPECT_NEAR(corner.X, -9.5, 1e-3);
    EXPECT_NEAR(corner.Z, 4.5, 1e-3);
    for (const bool threeD : {false, true}) {
        SCOPED_TRACE(threeD ? "3D view" : "top view");
        if (threeD) {
            QTest::keyClick(main(), Qt::Key_F1);
            editor().Views.ZoomSpinBox.SetValue(-40);
        }
        const QImage image = frame();
        const QPoint near = screenOf(texelCentre(zone, 0, 0));
        const QPoint far = screenOf(texelCentre(zone, w - 1, d - 1));
        ASSERT_TRUE(image.rect().contains(near));
        ASSERT_TRUE(image.rect().contains(far));
        EXPECT_LT(nearestEntry(image.pixelColor(near)) + 20, nearestEntry(image.pixelColor(far)));
        // Seen at a slant in the 3D view, a texel is filtered with its neighbours: one level apart at most.
        EXPECT_NEAR(nearestEntry(image.pixelColor(near)), entryOf(zone, 0, 0), threeD ? 1 : 0);
    }
}

TEST_F(RenderWindow, RenderWithoutAZoneDoesNothingAndEscAbortsARunningRender) {
    startWithModel();
    addCabinet({0, -6, 0});
    const int image = bar().RenderB()->property("imageIndex").toInt();
    QTest::mouseClick(bar().RenderB(), Qt::LeftButton);
    EXPECT_EQ(bar().RenderB()->property("imageIndex").toInt(), image);
    EXPECT_FALSE(bar().RenderingIndicator()->isVisible());
    EXPECT_FALSE(project().AllMapsThread().Active());
    EXPECT_FALSE(project().ForceCalculation());

    TMappingZone& zone = addZone();
    const std::shared_ptr<const TBitmap> texture = zone.MapMaterial()->Material().Texture;
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::mouseClick(bar().RenderB(), Qt::LeftButton);
    EXPECT_TRUE(bar().RenderingIndicator()->isVisible());
    EXPECT_EQ(bar().RenderBLabel()->text(), QStringLiteral("Rendering..."));
    // The results are delivered through the event loop, which has not run since the click.
    QTest::keyClick(gl(), Qt::Key_Escape);
    EXPECT_TRUE(project().AbortCalculation());
    EXPECT_FALSE(bar().RenderingIndicator()->isVisible());
    EXPECT_EQ(bar().RenderB()->property("imageIndex").toInt(), 42);
    // Once every worker has stopped, whatever they queued has been posted: deliver it.
    const auto stopped = [&] {
        bool done = project().AllMapsThread().Stopped();
        project().ForEachCabinet([&](TCabinet& c) { done = done && !c.MapThreadActive(); });
        return done;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stopped(), 30000);
    QCoreApplication::processEvents();
    EXPECT_EQ(zone.MapMaterial()->Material().Texture, texture) << "an aborted run paints nothing";

    ASSERT_TRUE(clickRenderAndWait());
    EXPECT_FALSE(project().AbortCalculation());
    EXPECT_NE(zone.MapMaterial()->Material().Texture, texture);
}

// Esc stops a running render wherever the keyboard focus is in the main window: a panel's field being
// typed in, a list, the view, the page tabs, or where a click on Render leaves it (the Render button
// takes no focus itself). In the preferences, a dialog left open beside the window, Esc only closes the
// dialog and the render goes on to its maps. The keys come through the window system, as the X server
// sends them, each handled before the event loop runs again.
TEST_F(RenderWindow, EscStopsARunningRenderWhereverTheFocusIsInTheMainWindow) {
    startWithModel();
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    addCabinet({0, -6, 0});
    // What the map bar shows of a running render: "Rendering..." under the button and the indicator.
    const auto rendering = [&] {
        return bar().RenderingIndicator()->isVisible() && bar().RenderBLabel()->isVisible() &&
               bar().RenderBLabel()->text() == QStringLiteral("Rendering...");
    };
    const auto stopped = [&] {
        bool done = project().AllMapsThread().Stopped();
        project().ForEachCabinet([&](TCabinet& c) { done = done && !c.MapThreadActive(); });
        return done;
    };
    // The new zone's panel, shown on its page.
    QLineEdit* name = nullptr;
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] {
            name = main()->findChild<QLineEdit*>(QStringLiteral("ZoneNameEdit"));
            return name != nullptr && name->isVisible();
        },
        10000));
    struct Case {
        const char* name;
        QWidget* focus; // null: where the click on Render put it
    };
    const Case cases[] = {
        {"a panel's field being typed in", name},
        {"the zones' list", main()->findChild<QWidget*>(QStringLiteral("ZonesListBox"))},
        {"the view", gl()},
        {"the page tabs", main()->MainTabControl()->tabBar()},
        {"the Render button clicked", nullptr},
    };
    // The results are delivered through the event loop, which does not run from the click on Render
    // until the key has been handled: the render is running when the key comes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(bar().RenderB(), Qt::LeftButton);
        ASSERT_TRUE(rendering());
        if (c.focus != nullptr) {
            // The focus given inside the main window is the application's only while that window is active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(main(), testing::WaitMs(5000)));
            c.focus->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), c.focus);
            if (c.focus == name) {
                QTest::keyClicks(name, QStringLiteral("x"));
            }
        }
        QTest::keyClick(main()->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(bar().RenderingIndicator()->isVisible());
        EXPECT_FALSE(bar().RenderBLabel()->isVisible());
        EXPECT_EQ(bar().RenderB()->property("imageIndex").toInt(), 42); // a render is needed
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 30000);
    }

    QTest::mouseClick(main()->OptionsButton(), Qt::LeftButton);
    TOptionsForm* options = main()->OptionsForm();
    ASSERT_TRUE(testing::ProcessEventsUntil([options] { return options->isVisible(); }, 10000));
    QTest::mouseClick(bar().RenderB(), Qt::LeftButton);
    ASSERT_TRUE(rendering());
    QTest::keyClick(options->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(options->isVisible());
    // The key reached the dialog while the render ran; the render ends with its maps (green).
    EXPECT_TRUE(waitCalculated()) << "Esc in the preferences stopped the render";
}

// An empty project's progress is an empty bar, never Qt's endless busy bar; a value stays within the
// maximum and a finished render fills the bar.
TEST_F(RenderWindow, TheProgressBarIsNeverBusyAndAFinishedRenderFillsIt) {
    startWithModel();
    auto* shown = main()->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    ASSERT_NE(shown, nullptr);
    IProgressBar& progress = *project().ProgressBar();
    const struct {
        double max, value, expected;
    } cases[] = {{0, 0, 0},
                 {0, 5, 0},
                 {4, 9, 4},
                 {4, -1, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 2, 0},
                 {4, std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        progress.SetMax(c.max);
        progress.SetValue(c.value);
        EXPECT_EQ(progress.Value(), c.expected) << c.max << " " << c.value;
        EXPECT_LT(shown->minimum(), shown->maximum()) << c.max << " " << c.value;
        EXPECT_EQ(shown->value(), static_cast<int>(c.expected)) << c.max << " " << c.value;
    }

    addCabinet({0, -6, 0});
    addZone();
    ASSERT_TRUE(clickRenderAndWait());
    EXPECT_GT(shown->maximum(), 0);
    EXPECT_EQ(shown->value(), shown->maximum());
}

// Whether the screen shows Widget as it now draws itself (a gradient drawn apart may differ by a level).
bool screenShows(QWidget* Widget) {
    const QImage own = Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect at(Widget->mapToGlobal(QPoint(0, 0)), Widget->size());
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    if (screen.size() != own.size()) {
        return false;
    }
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y), b = screen.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                std::abs(qBlue(a) - qBlue(b)) > 2) {
                return false;
            }
        }
    }
    return true;
}

// A render's reports come faster than the status line is painted: the line and the bar hold each report
// at once and the screen shows the last one a moment later.
TEST_F(RenderWindow, TheStatusLineShowsTheLastOfReportsThatComeFasterThanItIsPainted) {
    startWithModel();
    auto* bar = main()->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    auto* line = main()->findChild<QLabel*>(QStringLiteral("StatusLabel"));
    ASSERT_TRUE(bar != nullptr && line != nullptr);
    IProgressBar& progress = *project().ProgressBar();
    progress.SetMax(40);
    progress.SetValue(0);
    for (int k = 1; k <= 40; ++k) {
        progress.SetValue(k);
        project().StatusLabel()->SetText("Processed Cabinet : " + std::to_string(k));
        EXPECT_EQ(bar->value(), k);
        EXPECT_EQ(line->text(), QString::fromStdString("Processed Cabinet : " + std::to_string(k)));
        QCoreApplication::processEvents(); // the reports delivered and painted as they come
    }
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return screenShows(bar) && screenShows(line); }, 5000));
    // And a text of its own afterwards shows too.
    project().StatusLabel()->SetText("Rendering stopped");
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return screenShows(line); }, 5000));
}

TEST_F(RenderWindow, StepsAndRangeRecolourAndReachTheSettings) {
    startWithModel();
    addZone();
    addCabinet({0, -6, 0});
    ASSERT_TRUE(clickRenderAndWait());
    QComboBox* steps = bar().ColorStepsComboBox();
    ASSERT_TRUE(testing::GiveFocus(steps));
    QTest::keyClick(steps, Qt::Key_Down);
    QTest::keyClick(steps, Qt::Key_Down);
    ASSERT_EQ(steps->currentText(), QStringLiteral("3 dB"));
    EXPECT_EQ(editor().Colors.ColorMapStepsdB, 3);
    TBitmap raw;
    LoadPaletteBitmap(raw, "MapVendrel");
    for (int i : {0, 24, 25, 49, 299}) {
        EXPECT_EQ(project().MappingColors()[static_cast<size_t>(i)], raw.Pixel(0, i / 25 * 25)) << i;
    }
    for (const auto& [typed, kept] : {std::pair{"20", 18}, {"15", 12}, {"21", 24}}) {
        typeInto(bar().SPLRangeBox(), QString::fromLatin1(typed));
        EXPECT_EQ(bar().SPLRangeBox()->value(), kept);
        EXPECT_EQ(project().RangedBSPL(), kept);
    }
    editor().Colors.FireItem.Click();
    stop();
    TMemIniFile ini((appData() / "Pref.ini").string());
    EXPECT_EQ(ini.ReadInteger("Options", "ColorSteps", -1), 2);
    EXPECT_EQ(ini.ReadInteger("Options", "MappingColors", -1), 1);
}

// The distribution chart follows every change of the map bar's scale and of the palette, as the zones
// do: the range sets its number of bands, the maximum its top, the palette and the colour steps its
// bars' colours. The preferences, open on their mapping page beside the bar, show each change at once,
// the maximum of a normalised render and "Show Air Absorption" too.
TEST_F(RenderWindow, TheDistributionChartAndThePreferencesFollowTheMapBarsScaleAndPalette) {
    showTheDistributionOfARenderedZone();
    if (HasFatalFailure()) {
        return;
    }
    TDistributionPanel* panel = main()->DistributionPanel();
    ASSERT_NE(panel, nullptr);
    TChartView& chart = *panel->Chart();
    ASSERT_TRUE(chart.isVisible());
    ASSERT_EQ(chart.BarCount(), 12); // 36 dB in 3 dB bands

    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Mapping Config")});
    TOptionsForm* form = main()->OptionsForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, testing::WaitMs(5000)));
    QDoubleSpinBox* maximumCopy = preference<QDoubleSpinBox>("MaxdBuEdit");
    ASSERT_NE(maximumCopy, nullptr);
    const double firstMaximum = bar().MaxdBuEdit()->value();
    ASSERT_EQ(maximumCopy->value(), firstMaximum);
    // A louder cabinet rendered with the normalised scale: the maximum found is shown in both boxes.
    addCabinet({0, -2, 0});
    ASSERT_TRUE(clickRenderAndWait());
    ASSERT_GT(bar().MaxdBuEdit()->value(), firstMaximum);
    EXPECT_EQ(maximumCopy->value(), bar().MaxdBuEdit()->value());
    // The colour of band k: the palette's entry at its top level.
    const auto bandColour = [&](int k) {
        const double range = project().RangedBSPL();
        return QColor::fromRgba(project().MappingColors()[static_cast<size_t>(k * 300 / (range / 3))]);
    };

    // The widest range the map bar takes: the preferences' box shows it as the project holds it.
    typeInto(bar().SPLRangeBox(), "54");
    ASSERT_EQ(project().RangedBSPL(), 54);
    EXPECT_EQ(chart.BarCount(), 18);
    EXPECT_EQ(preference<QDoubleSpinBox>("SPLRangeBox")->cleanText(), QStringLiteral("54"));
    typeInto(bar().SPLRangeBox(), "24");
    EXPECT_EQ(chart.BarCount(), 8);
    EXPECT_EQ(preference<QDoubleSpinBox>("SPLRangeBox")->value(), 24);

    bar().AutoScaleCheckBox()->click();
    EXPECT_FALSE(preference<QCheckBox>("AutoScaleCheckBox")->isChecked());
    typeInto(bar().MaxdBuEdit(), "150");
    ASSERT_EQ(project().MaxdBSPL(), 150);
    EXPECT_EQ(chart.BottomRange().Max, 150);
    EXPECT_EQ(maximumCopy->value(), 150);

    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Mapping Colors"), QStringLiteral("Fire")});
    EXPECT_EQ(preference<QComboBox>("ColorMapComboBox")->currentText(), QStringLiteral("Fire"));
    TBitmap fire;
    LoadPaletteBitmap(fire, "MapFire");
    EXPECT_EQ(chart.BarColor(0), QColor::fromRgba(fire.Pixel(0, 0)));
    // (Band 3 starts at entry 112.5: its first entry wholly inside is 113.)
    EXPECT_EQ(chart.BarColor(3), QColor::fromRgba(fire.Pixel(0, 113)));

    // Steps of 6 dB: the two 3 dB bands of each step share its colour.
    QComboBox* steps = bar().ColorStepsComboBox();
    ASSERT_TRUE(testing::GiveFocus(steps));
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(steps, Qt::Key_Down);
    }
    ASSERT_EQ(steps->currentText(), QStringLiteral("6 dB"));
    EXPECT_EQ(preference<QComboBox>("ColorStepsComboBox")->currentText(), QStringLiteral("6 dB"));
    EXPECT_EQ(chart.BarColor(3), bandColour(2));
    EXPECT_EQ(chart.BarColor(3), chart.BarColor(2));
    EXPECT_NE(chart.BarColor(3), chart.BarColor(4));

    // Air absorption switched off from the menu (the maps need a render again).
    QCheckBox* airCopy = preference<QCheckBox>("AirCompBox");
    ASSERT_TRUE(airCopy->isChecked());
    clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Show Air Absorption")});
    ASSERT_FALSE(main()->PhysicalSpace()->AirLoss());
    EXPECT_FALSE(airCopy->isChecked());
}

// The colour a distribution bar is drawn in, read from the grabbed chart: the commonest colour of the
// bar's foot (a few rows over the axis, clear of every label), other than the plot's; invalid for a band
// without a bar.
QColor drawnBarColour(TChartView& Chart, const QImage& Shown, double Top, double Width) {
    const QRect plot = Chart.PlotArea();
    const std::vector<TChartText> labels = Chart.Texts();
    std::map<QRgb, int> count;
    const int left = static_cast<int>(std::ceil(Chart.BottomToPixel(Top - 0.9 * Width)));
    const int right = static_cast<int>(std::floor(Chart.BottomToPixel(Top - 0.1 * Width)));
    for (int y = plot.bottom() - 4; y <= plot.bottom() - 2; ++y) {
        for (int x = left; x <= right; ++x) {
            const bool labelled = std::any_of(labels.begin(), labels.end(), [x, y](const TChartText& t) {
                return t.Box.adjusted(-1, -1, 1, 1).contains(x, y);
            });
            const QColor c = Shown.pixelColor(x, y);
            if (!labelled && c != Chart.BackgroundAt({x, y})) {
                ++count[c.rgb()];
            }
        }
    }
    const auto most = std::max_element(count.begin(), count.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most != count.end() && most->second >= 20 ? QColor::fromRgb(most->first) : QColor();
}

// Each bar of the distribution is drawn in the colour the map bar's scale shows for its band: the bars
// grabbed from the chart against the scale grabbed beside it, where it shows the band's first colour
// step, in ranges whose steps start between two palette entries (24, 42, 48, 54 dB) and one where they
// do not, in steps of 1, 3 and 6 dB, in two palettes, in 3 dB bands and then in 1 dB bands.
TEST_F(RenderWindow, EachDistributionBarHasTheColourTheScaleShowsForItsBand) {
    TChartView* shown = shownDistributionChart();
    ASSERT_NE(shown, nullptr);
    TChartView& chart = *shown;
    TDistributionPanel& panel = *main()->DistributionPanel();
    TPaletteScale& scale = *bar().PaletteScale();
    const auto compareBars = [&](const std::string& Where, int Width) {
        const double range = project().RangedBSPL();
        const int steps = editor().Colors.ColorMapStepsdB;
        chart.Replot();
        const QImage bars = chart.grab().toImage();
        const QImage legend = scale.grab().toImage();
        const QRect strip = scale.BarRect();
        ASSERT_GE(strip.height(), 2 * range) << Where << ": the scale's steps are too thin to read";
        const double top = chart.BottomRange().Max;
        int compared = 0, odd = 0;
        for (int k = 0; k < chart.BarCount(); ++k) {
            const QColor drawn = drawnBarColour(chart, bars, top - k * Width, Width);
            if (!drawn.isValid()) {
                continue;
            }
            // The middle of the band's first colour step in the scale.
            const double below = k * Width + std::min(steps, Width) / 2.0;
            const QColor shown = legend.pixelColor(
                strip.center().x(), strip.top() + static_cast<int>(below / range * strip.height()));
            EXPECT_LE(testing::ColourDistance(drawn, shown), 2)
                << Where << ": bar " << k << " (" << top - k * Width << " dB down to "
                << top - (k + 1) * Width << ") drawn " << drawn.name().toStdString() << ", the scale shows "
                << shown.name().toStdString();
            ++compared;
            odd += k % 2;
        }
        EXPECT_GE(compared, 2) << Where;
        EXPECT_GE(odd, 1) << Where;
    };
    for (const QString& palette : {QStringLiteral("Vendrel"), QStringLiteral("Vendrel Compress")}) {
        clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Mapping Colors"), palette});
        for (const int range : {24, 42, 48, 54, 36}) {
            typeInto(bar().SPLRangeBox(), QString::number(range));
            ASSERT_EQ(project().RangedBSPL(), range);
            for (const QString& steps :
                 {QStringLiteral("3 dB"), QStringLiteral("1 dB"), QStringLiteral("6 dB")}) {
                testing::ChooseComboItem(bar().ColorStepsComboBox(), steps);
                compareBars(palette.toStdString() + ", range " + std::to_string(range) +
                                " dB, colour steps " + steps.toStdString(),
                            3);
            }
        }
    }
    testing::ChooseComboItem(panel.DistributionComboBox(), QStringLiteral("1 dB"));
    for (const QString& steps : {QStringLiteral("1 dB"), QStringLiteral("3 dB")}) {
        testing::ChooseComboItem(bar().ColorStepsComboBox(), steps);
        compareBars("1 dB bands, colour steps " + steps.toStdString(), 1);
    }
}

// The bar labels of a distribution in 1 dB bands read one way, each within its bar; lying ones read
// along one line and stand clearly apart (more than two blanks), standing ones only do not touch.
void checkOneDbLabels(TChartView& chart, const std::string& where) {
    SCOPED_TRACE(where);
    chart.Replot();
    std::vector<QRect> labels;
    for (const TChartText& t : chart.Texts()) {
        if (chart.PlotArea().contains(t.Box.center())) {
            labels.push_back(t.Box);
        }
    }
    ASSERT_FALSE(labels.empty());
    std::sort(labels.begin(), labels.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    QFont bold = chart.font();
    bold.setBold(true);
    const int blank = QFontMetrics(bold).horizontalAdvance(QLatin1Char(' '));
    const bool lying = labels[0].width() > labels[0].height();
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].width() > labels[i].height(), lying) << i;
        const double bar = std::floor(chart.PixelToBottom(labels[i].center().x())) + 0.5;
        EXPECT_GE(chart.PixelToBottom(labels[i].left()), bar - 0.495) << i;
        EXPECT_LE(chart.PixelToBottom(labels[i].right() + 1), bar + 0.495) << i;
        if (i > 0) {
            EXPECT_GT(labels[i].left() - (labels[i - 1].right() + 1), lying ? 2 * blank : 1) << i;
        }
    }
}

// The distribution chart is drawn dark: the plot and the panel around it in #333333, its axis numbers
// and titles in #DDDDDD beside it; its detach icon sits above the plot, over no bar and no number.
TEST_F(RenderWindow, TheDistributionChartIsDarkWithLightLabelsAndItsIconAboveThePlot) {
    TChartView* shown = shownDistributionChart();
    ASSERT_NE(shown, nullptr);
    TChartView& chart = *shown;
    TDistributionPanel& panel = *main()->DistributionPanel();
    chart.Replot();
    const QImage image = chart.grab().toImage();
    const QRect plot = chart.PlotArea();
    ASSERT_FALSE(plot.isEmpty());
    // The plot's top rows hold no bar (the tallest reaches 95 per cent of the height): #333333 but for
    // the grid's dots.
    const QColor back(0x33, 0x33, 0x33);
    int dark = 0;
    for (int x = plot.left(); x <= plot.right(); ++x) {
        dark += image.pixelColor(x, plot.top() + 2) == back ? 1 : 0;
    }
    EXPECT_GT(dark, plot.width() * 9 / 10);
    // Label pixels: #DDDDDD (within antialiasing) left of the plot (left axis) and below it (bottom axis).
    const auto labelPixels = [&](const QRect& area) {
        int n = 0;
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y) {
            for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - 0xDD) <= 8 && std::abs(c.green() - 0xDD) <= 8 &&
                             std::abs(c.blue() - 0xDD) <= 8
                         ? 1
                         : 0;
            }
        }
        return n;
    };
    EXPECT_GT(labelPixels(QRect(0, plot.top(), plot.left(), plot.height())), 20) << "left axis";
    EXPECT_GT(
        labelPixels(QRect(plot.left(), plot.bottom() + 1, plot.width(), image.height() - plot.bottom())), 20)
        << "bottom axis";
    const QColor around = image.pixelColor(plot.left() / 2, 1);
    EXPECT_EQ(around.name().toStdString(), back.name().toStdString());
    // The icon clear of the plot.
    QToolButton* expand = panel.ExpandPath();
    ASSERT_TRUE(expand->isVisible());
    const QRect icon(expand->mapTo(main(), QPoint(0, 0)), expand->size());
    const QRect plotShown(chart.mapTo(main(), plot.topLeft()), plot.size());
    EXPECT_FALSE(icon.intersects(plotShown))
        << "icon at " << icon.y() << ".." << icon.bottom() << ", plot from " << plotShown.top();

    // In 1 dB bands the bars' shares, "0 %" over the empty ones among them, all read one way and stand
    // apart, each within its bar: on the page, and in the distribution's own window made wide, where
    // every bar is labelled.
    testing::ChooseComboItem(panel.DistributionComboBox(), QStringLiteral("1 dB"));
    ASSERT_EQ(chart.BarCount(), 36);
    checkOneDbLabels(chart, "on the page");
    QTest::mouseClick(expand, Qt::LeftButton);
    QWidget* window = main()->DistributionWindow();
    ASSERT_TRUE(testing::ProcessEventsUntil([window] { return window->isVisible(); }, 5000));
    ASSERT_TRUE(testing::ResizeByTheWindowSystem(window, QSize(1250, 300)));
    ASSERT_TRUE(testing::ProcessEventsUntil([&chart] { return chart.width() >= 1000; }, 5000));
    checkOneDbLabels(chart, "in its window");
    window->close();
}

TEST_F(RenderWindow, AMaximumOf30dBOrANaNLevelPaintsTheLastEntry) {
    startWithModel();
    TMappingZone& zone = addZone();
    addCabinet({0, -6, 0});
    topView();
    ASSERT_TRUE(clickRenderAndWait());
    const TAlphaColor last = project().MappingColors().back();
    // A NaN among quiet neighbours: the view's blending at the texel's centre mixes in only their
    // colour, which is the last entry too.
    for (int y = 4; y <= 6; ++y) {
        for (int x = 4; x <= 6; ++x) {
            zone.MapSum()->MapRealFreq().At(0, x, y) = 0.0f;
        }
    }
    zone.MapSum()->MapRealFreq().At(0, 5, 5) = std::numeric_limits<float>::quiet_NaN();
    typeInto(bar().SPLRangeBox(), "30");
    QImage image = frame();
    EXPECT_LE(channelDistance(image.pixelColor(screenOf(texelCentre(zone, 5, 5))), last), 2);
    EXPECT_GT(channelDistance(image.pixelColor(screenOf(texelCentre(zone, 10, 5))), last), 20);

    bar().AutoScaleCheckBox()->click();
    typeInto(bar().MaxdBuEdit(), "30");
    ASSERT_EQ(project().MaxdBSPL(), 30);
    image = frame();
    for (int y = 0; y < zone.DepthPixels(); y += 3) {
        for (int x = 0; x < zone.WidthPixels(); x += 3) {
            EXPECT_LE(channelDistance(image.pixelColor(screenOf(texelCentre(zone, x, y))), last), 2)
                << x << ", " << y;
        }
    }
}

TEST_F(RenderWindow, AVenueBuiltInTheWindowWithALibraryCabinetRenders) {
    installSample("Cabinets/SP12.cabinet");
    ASSERT_TRUE(start());
    QToolButton* add = main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1);
    TMappingZone& zone = *project().MappingZones()[0];
    const TPoint3D centre = zone.Position();
    ASSERT_NE(editor().Kinds.Get<TCabinetKind>()->AddNewCabinet({.ModelName = "SP12",
                                                                 .Position = {centre.X - 2, -6, centre.Z},
                                                                 .Layer = editor().Layers.SelectedLayer}),
              nullptr);
    ASSERT_TRUE(clickRenderAndWait());
    const std::vector<TAlphaColor>& pixels = zone.MapBMP().Pixels();
    ASSERT_FALSE(pixels.empty());
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), pixels.front()),
              static_cast<std::ptrdiff_t>(pixels.size()));
    EXPECT_EQ(*zone.MapMaterial()->Material().Texture, zone.MapBMP());
}

// Whether a framebuffer colour is one of the level palette's (saturated), not the view's greys.
bool mapColoured(QColor c) {
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
}

// The top view draws a map at listening height on its zone's outline, also 40 m from the view's
// centre; pressed again it shows the venue from below: the zone's underside where the map lies, the
// floor's axes seen the other way round. The front view pressed again shows the venue from behind, the side
// view from the other wall.
TEST_F(RenderWindow, ThePlanViewsDrawTheMapOnItsOutlineAndShowTheVenueFromTheOtherSideWhenPressedAgain) {
    startWithModel();
    // X from 30 to 50, Z from -5 to 5, the map 1.7 m above the floor.
    TMappingZone& zone =
        *editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Far",
                                                             .Position = TPoint3D(30, 0, 0),
                                                             .Width = 20,
                                                             .Depth = 10,
                                                             .Height = 0.1f,
                                                             .Type = TSurfaceType::qzaRectangle,
                                                             .Layer = editor().Layers.SelectedLayer});
    addCabinet({40, -6, 0});
    QTest::keyClick(main(), Qt::Key_F3);
    ASSERT_TRUE(clickRenderAndWait());
    // The default zoom, then one closer as a user zooms in.
    for (const double zoom : {editor().Views.ZoomOut(), 100.0}) {
        SCOPED_TRACE(zoom);
        editor().Views.ZoomSpinBox.SetValue(-zoom);
        const QImage image = frame();
        const int row = screenOf({40, 0, 2.5f}).y();
        // Between 25 and 55 m: clear of the axis lines.
        const int from = std::max(screenOf({25, 0, 2.5f}).x(), 0);
        const int to = std::min(screenOf({55, 0, 2.5f}).x(), image.width() - 1);
        ASSERT_LT(screenOf({50, 0, 2.5f}).x(), to) << "the zone is off the picture";
        int left = image.width(), right = -1;
        for (int x = from; x <= to; ++x) {
            if (mapColoured(image.pixelColor(x, row))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_GE(right, 0) << "no map drawn";
        EXPECT_NEAR(left, screenOf({30, 0, 2.5f}).x(), 2);
        EXPECT_NEAR(right, screenOf({50, 0, 2.5f}).x(), 2);
    }

    // The sign of the cross product of two scene axes on the screen tells from which side they are
    // seen.
    const auto seenFrom = [&](TPoint3D u, TPoint3D v) {
        const QPoint o = screenOf({40, 0, 0}), a = screenOf(TPoint3D(40, 0, 0) + u * 5.0f),
                     b = screenOf(TPoint3D(40, 0, 0) + v * 5.0f);
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    const int above = seenFrom({1, 0, 0}, {0, 0, 1});
    QTest::keyClick(main(), Qt::Key_F3);
    QToolButton* topButton = nullptr;
    for (QToolButton* b : main()->findChildren<QToolButton*>()) {
        if (b->defaultAction() != nullptr && b->defaultAction()->text() == QStringLiteral("Top View")) {
            topButton = b;
        }
    }
    ASSERT_NE(topButton, nullptr);
    EXPECT_TRUE(topButton->isChecked());
    EXPECT_GT(editor().Scene.CameraTop->AbsolutePosition().Y, 0) << "seen from below";
    EXPECT_LT(above * seenFrom({1, 0, 0}, {0, 0, 1}), 0) << "not seen from the other side";
    // From below the zone shows its underside where its map lies; pressed once more the view is seen
    // from above again, with the map.
    const QColor background = QColor::fromRgba(editor().Scene.Viewport3D1->Color);
    const auto drawnAtTexels = [&](const QImage& image, const std::function<bool(QColor)>& drawn) {
        for (const auto& [x, y] : {std::pair{3, 3}, {10, 5}, {16, 7}}) {
            const QPoint at = screenOf(texelCentre(zone, x, y));
            ASSERT_TRUE(image.rect().contains(at));
            EXPECT_TRUE(drawn(image.pixelColor(at))) << x << ", " << y;
        }
    };
    drawnAtTexels(frame(), [&](QColor c) {
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue()) >
               60;
    });
    QTest::keyClick(main(), Qt::Key_F3);
    EXPECT_LT(editor().Scene.CameraTop->AbsolutePosition().Y, 0);
    EXPECT_GT(above * seenFrom({1, 0, 0}, {0, 0, 1}), 0);
    drawnAtTexels(frame(), mapColoured);

    // The front and side views pressed twice: their cameras go round to the other side of the venue.
    for (const auto& [key, camera, across] : {std::tuple{Qt::Key_F4, editor().Scene.CameraFront, 0},
                                              {Qt::Key_F2, editor().Scene.CameraSide, 2}}) {
        QTest::keyClick(main(), key);
        const auto standsAt = [&, camera = camera, across = across] {
            const TPoint3D p = camera->AbsolutePosition();
            return across == 0 ? p.X : p.Z;
        };
        const float before = standsAt();
        const int seen = seenFrom({0, -1, 0}, across == 0 ? TPoint3D(0, 0, 1) : TPoint3D(1, 0, 0));
        QTest::keyClick(main(), key);
        EXPECT_LT(before * standsAt(), 0) << "not on the other side";
        EXPECT_LT(seen * seenFrom({0, -1, 0}, across == 0 ? TPoint3D(0, 0, 1) : TPoint3D(1, 0, 0)), 0);
    }
}

// The level maps of every zone (layer 0), in zone order.
std::vector<std::vector<float>> levelMaps(const TAcousticProject& p) {
    std::vector<std::vector<float>> maps;
    for (const auto& zone : p.MappingZones()) {
        const auto& levels = zone->MapSum()->MapRealFreq();
        std::vector<float>& m = maps.emplace_back();
        for (int y = 0; y < zone->DepthPixels(); ++y) {
            for (int x = 0; x < zone->WidthPixels(); ++x) {
                m.push_back(levels.At(0, x, y));
            }
        }
    }
    return maps;
}

// A project opened while continuous rendering is off holds cabinets whose maps were never computed:
// switching continuous rendering on paints what Render paints, never the sum of empty maps.
TEST_F(RenderWindow, SwitchingContinuousRenderOnAfterAnOpenPaintsWhatRenderPaints) {
    namespace fs = std::filesystem;
    installSample("Cabinets/SP12.cabinet");
    ASSERT_TRUE(start());
    editor().Render.VeryLowItem.Click();
    QToolButton* add = main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 2);
    for (const auto& zone : project().MappingZones()) {
        const TPoint3D centre = zone->Position();
        ASSERT_NE(editor().Kinds.Get<TCabinetKind>()->AddNewCabinet(
                      {.ModelName = "SP12",
                       .Position = {centre.X - 5, centre.Y - 6, centre.Z},
                       .Layer = editor().Layers.SelectedLayer}),
                  nullptr);
    }
    const fs::path file = root / "Two zones.V3DPrj";
    ASSERT_TRUE(main()->Documents()->SaveProjectFile(file.string()));
    QAction* continuous = main()->findChild<QAction*>(QStringLiteral("ContinuousRenderItem"));
    ASSERT_NE(continuous, nullptr);
    ASSERT_FALSE(continuous->isChecked());
    ASSERT_FALSE(project().ContinuousRender());

    // Opened with continuous rendering off, then switched on from the menu.
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
    continuous->trigger();
    ASSERT_TRUE(project().ContinuousRender());
    ASSERT_TRUE(waitCalculated());
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] { return project().AllMapsState() == TCalcState::qzaCalculated; }, 30000));
    QCoreApplication::processEvents();
    const auto continuousMaps = levelMaps(project());
    const double continuousMax = project().MaxdBSPL();
    const double continuousBox = bar().MaxdBuEdit()->value();

    // The same file opened again, rendered with Render.
    continuous->trigger();
    ASSERT_FALSE(project().ContinuousRender());
    ASSERT_TRUE(main()->Documents()->LoadProjectFile(file.string()));
    ASSERT_TRUE(clickRenderAndWait());
    const auto renderMaps = levelMaps(project());
    ASSERT_EQ(continuousMaps.size(), renderMaps.size());
    float loudest = -1e30f;
    for (size_t z = 0; z < renderMaps.size(); ++z) {
        ASSERT_EQ(continuousMaps[z].size(), renderMaps[z].size()) << "zone " << z;
        ASSERT_GT(renderMaps[z].size(), 100u);
        for (size_t i = 0; i < renderMaps[z].size(); ++i) {
            ASSERT_NEAR(continuousMaps[z][i], renderMaps[z][i], 0.01) << "zone " << z << " pixel " << i;
            loudest = std::max(loudest, renderMaps[z][i]);
        }
    }
    EXPECT_GT(loudest, 80.0f);
    // The colour bar's maximum is the loudest level of the maps (the box shows whole decibels).
    EXPECT_NEAR(continuousMax, loudest, 0.01);
    EXPECT_NEAR(project().MaxdBSPL(), loudest, 0.01);
    EXPECT_NEAR(continuousBox, loudest, 0.5);
}

// A panel's commit marks the maps out of date; refilling the panels in another unit does not. A value
// still being typed when Render is clicked is committed before the maps are computed.
TEST_F(RenderWindow, APanelCommitMarksTheRenderNeededAndAUnitsRefreshOfThePanelsDoesNot) {
    startWithModel();
    TMappingZone& zone = addZone();
    addCabinet({0, -6, 0});
    ASSERT_TRUE(clickRenderAndWait());
    TZoneFr* panel = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(zone));
    ASSERT_NE(panel, nullptr);

    // Every panel filled again in feet, and back in metres: no commit, the maps stay current.
    for (const double units : {3.2808398950131235, 1.0}) {
        editor().State.Units.LengthUnits = units;
        editor().State.Units.LengthUnitText = units == 1.0 ? "m" : "ft";
        for (const auto& z : project().MappingZones()) {
            PanelOf<IObjectPanel>(*z)->UpdateValues();
        }
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->LengthEdit->text(), QStringLiteral("20.00"));
    EXPECT_EQ(bar().RenderB()->property("imageIndex").toInt(), 41);
    EXPECT_FLOAT_EQ(zone.Width(), 20.0f);

    // A typed length commits: the render is needed.
    ASSERT_TRUE(testing::GiveFocus(panel->LengthEdit));
    panel->LengthEdit->selectAll();
    QTest::keyClicks(panel->LengthEdit, QStringLiteral("18"));
    QTest::keyClick(panel->LengthEdit, Qt::Key_Tab);
    EXPECT_FLOAT_EQ(zone.Width(), 18.0f);
    EXPECT_EQ(bar().RenderB()->property("imageIndex").toInt(), 42);
    EXPECT_EQ(bar().RenderB()->property("styleLookup").toString(),
              QStringLiteral("CornerButtonRenderRedStyle"));

    // A length typed without Enter and Render clicked: the maps are computed for the length the field
    // shows, and the button stays green when the focus moves on.
    main()->MainTabControl()->setCurrentWidget(
        main()->findChild<QWidget*>(QStringLiteral("VenueAndZonesTabItem")));
    ASSERT_TRUE(testing::GiveFocus(panel->LengthEdit));
    panel->LengthEdit->selectAll();
    QTest::keyClicks(panel->LengthEdit, QStringLiteral("16"));
    ASSERT_TRUE(clickRenderAndWait());
    EXPECT_FLOAT_EQ(zone.Width(), 16.0f);
    EXPECT_EQ(panel->LengthEdit->text(), QStringLiteral("16.00"));
    ASSERT_TRUE(testing::GiveFocus(gl()));
    EXPECT_EQ(bar().RenderB()->property("imageIndex").toInt(), 41);
    EXPECT_FLOAT_EQ(zone.Width(), 16.0f);
}

// With continuous rendering the render a commit starts writes its progress over the status line: once
// it ends, the words the field said about the number typed come back, and a number taken as typed
// since leaves the line empty.
TEST_F(RenderWindow, TheWordsAFieldSaidStandAfterTheRenderItsCommitStarted) {
    startWithModel();
    TMappingZone& zone = addZone();
    addCabinet({0, -6, 0});
    ASSERT_TRUE(clickRenderAndWait());
    QAction* continuous = main()->findChild<QAction*>(QStringLiteral("ContinuousRenderItem"));
    ASSERT_NE(continuous, nullptr);
    continuous->trigger();
    ASSERT_TRUE(project().ContinuousRender());
    ASSERT_TRUE(waitCalculated());
    TZoneFr* panel = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(zone));
    ASSERT_NE(panel, nullptr);
    const auto status = [this] { return main()->StatusLabel()->text().toStdString(); };
    const auto typeLength = [&](const QString& Typed) {
        ASSERT_TRUE(testing::GiveFocus(panel->LengthEdit));
        panel->LengthEdit->selectAll();
        QTest::keyClicks(panel->LengthEdit, Typed);
        QTest::keyClick(panel->LengthEdit, Qt::Key_Tab);
        ASSERT_TRUE(testing::ProcessEventsUntil(
            [&] { return project().AllMapsState() == TCalcState::qzaCalculated; }, 30000));
        ASSERT_TRUE(waitCalculated());
        QCoreApplication::processEvents();
    };

    typeLength(QStringLiteral("18.123"));
    EXPECT_FLOAT_EQ(zone.Width(), 18.12f);
    const std::string words = "\"18.123\" has more decimals than the field keeps: 18.12 was taken.";
    EXPECT_EQ(status(), words);

    typeLength(QStringLiteral("17"));
    EXPECT_FLOAT_EQ(zone.Width(), 17.0f);
    EXPECT_EQ(QString::fromStdString(status()).trimmed().toStdString(), "");
}

// Every size a trapezium's panel accepts renders: a side below one map pixel gets one pixel, the
// other zone's map is not touched, and no message reaches the user.
TEST_F(RenderWindow, EverySizeAZonePanelAcceptsRendersAndLeavesTheOtherZones) {
    startWithModel();
    TMappingZone& rectangle = addZone();
    addCabinet({0, -6, 0});
    TMappingZone& trapezium =
        *editor().Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Trapezium);
    ASSERT_EQ(trapezium.SurfaceType(), TSurfaceType::qzaTrapezium);
    ASSERT_TRUE(clickRenderAndWait());
    const auto before = levelMaps(project());
    TZoneFr* panel = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(trapezium));
    ASSERT_NE(panel, nullptr);
    const struct {
        QLineEdit* field;
        const char* typed;
    } cases[] = {
        {panel->LengthTrapezEdit, "0"},   {panel->TrapezWidth1Edit, "-5"},  {panel->TrapezWidth2Edit, "1e9"},
        {panel->LengthTrapezEdit, "0.3"}, {panel->TrapezWidth1Edit, "0.2"}, {panel->TrapezWidth2Edit, "0.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field->objectName().toStdString()) + " = " + c.typed);
        ASSERT_TRUE(testing::GiveFocus(c.field));
        c.field->selectAll();
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(c.field, Qt::Key_Tab);
        ASSERT_TRUE(clickRenderAndWait());
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        EXPECT_FALSE(project().AbortCalculation());
        EXPECT_GE(trapezium.WidthPixels(), 1);
        EXPECT_GE(trapezium.DepthPixels(), 1);
        EXPECT_EQ(levelMaps(project())[0], before[0]) << "the rectangle's map changed";
        const float level = trapezium.MapSum()->MapRealFreq().At(0, 0, 0);
        EXPECT_TRUE(std::isfinite(level) && level > 40) << level;
    }
    EXPECT_EQ(&rectangle, project().MappingZones()[0].get());
}

TEST_F(RenderWindow, RTypedIntoAZonesNameIsTextAndRWithTheViewFocusedRenders) {
    startWithModel();
    TMappingZone& named = addZone();
    addCabinet({0, -6, 0});
    TZoneFr* panel = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(named));
    ASSERT_NE(panel, nullptr);
    QLineEdit* field = panel->ZoneNameEdit;
    ASSERT_TRUE(testing::GiveFocus(field));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("r"));
    EXPECT_EQ(field->text(), QStringLiteral("r"));
    EXPECT_FALSE(bar().RenderingIndicator()->isVisible());
    EXPECT_FALSE(project().ForceCalculation());
    // The letters of the render menus are text there too, also in the map bar's number boxes.
    QTest::keyClicks(field, QStringLiteral("cl"));
    EXPECT_EQ(field->text(), QStringLiteral("rcl"));
    ASSERT_TRUE(testing::GiveFocus(bar().SPLRangeBox()));
    QTest::keyClicks(bar().SPLRangeBox(), QStringLiteral("rcl"));
    EXPECT_FALSE(project().UseSPLMeshforRaycast());
    EXPECT_FALSE(editor().Render.UseListeningPlaneFoRaysMenuItem.Checked());
    EXPECT_FALSE(project().ForceCalculation());

    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_R);
    EXPECT_TRUE(bar().RenderingIndicator()->isVisible());
    ASSERT_TRUE(waitCalculated());
    TMappingZone& zone = *project().MappingZones().front();
    EXPECT_FALSE(zone.IsMapCleared());
    // With the view focused, C clears the colours (once) and L switches the rays (once).
    QTest::keyClick(gl(), Qt::Key_C);
    EXPECT_TRUE(zone.IsMapCleared());
    QTest::keyClick(gl(), Qt::Key_L);
    EXPECT_TRUE(project().UseSPLMeshforRaycast());
    EXPECT_TRUE(editor().Render.IntersectListeningCB.Checked());
}

// A band chosen in the menu bar's list, by a click on it or by keys in the open list, hands the keys on
// to its centre frequencies: Down, as the window delivers it, then steps the frequency, not the band.
TEST_F(RenderWindow, AfterABandIsChosenDownStepsTheCentreFrequency) {
    ASSERT_TRUE(start());
    // The lists in the menu bar's corner (the preferences have a list of frequencies of their own).
    QWidget* corner = main()->menuBar()->cornerWidget();
    ASSERT_NE(corner, nullptr);
    auto* bands = corner->findChild<QComboBox*>(QStringLiteral("FreqBandsCombo"));
    auto* freqs = corner->findChild<QComboBox*>(QStringLiteral("FreqsCombo"));
    ASSERT_NE(bands, nullptr);
    ASSERT_NE(freqs, nullptr);
    const struct {
        const char* how;
        QString band;
        std::function<void()> choose;
    } ways[] = {
        {"a click", QStringLiteral("1/3 Octave"),
         [bands] { testing::ChooseComboItem(bands, QStringLiteral("1/3 Octave")); }},
        {"keys in the open list", QStringLiteral("1 Octave"),
         [bands] {
             QTest::mouseClick(bands, Qt::LeftButton);
             ASSERT_TRUE(testing::ProcessEventsUntil([bands] { return bands->view()->isVisible(); }, 5000));
             QTest::keyClick(bands->view(), Qt::Key_Up);
             QTest::keyClick(bands->view(), Qt::Key_Up);
             QTest::keyClick(bands->view(), Qt::Key_Return);
             ASSERT_TRUE(testing::ProcessEventsUntil([bands] { return !bands->view()->isVisible(); }, 5000));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.choose();
        QCoreApplication::processEvents();
        ASSERT_EQ(bands->currentText(), way.band);
        ASSERT_EQ(freqs->currentText(), QStringLiteral("1000 Hz"));
        const QString next = freqs->itemText(freqs->currentIndex() + 1);
        QTest::keyClick(main()->windowHandle(), Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_EQ(bands->currentText(), way.band);
        EXPECT_EQ(freqs->currentText(), next);
        EXPECT_EQ(std::to_string(project().FreqToEvaluate()) + " Hz", next.toStdString());
        // Back to 1000 Hz for the next way.
        QTest::keyClick(main()->windowHandle(), Qt::Key_Up);
        QCoreApplication::processEvents();
    }
}

// The letter keys are the window's whatever has the focus, but a field that takes typed text: a band
// chosen by clicks hands the focus to the frequency list, which would take a letter for a search of its
// items, and there D and E switch the selected cabinet off and on and R starts the render, the lists'
// choices untouched; so too in the distribution's own window with its list focused.
TEST_F(RenderWindow, LetterKeysActWhileTheFrequencyListHasTheFocus) {
    startWithModel();
    renderOnDemand();
    addZone();
    TCabinet& cabinet = addCabinet({0, -6, 0});
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(cabinet.IsObjectSelected());
    ASSERT_TRUE(cabinet.Active());
    QWidget* corner = main()->menuBar()->cornerWidget();
    auto* bands = corner->findChild<QComboBox*>(QStringLiteral("FreqBandsCombo"));
    auto* freqs = corner->findChild<QComboBox*>(QStringLiteral("FreqsCombo"));
    ASSERT_NE(bands, nullptr);
    ASSERT_NE(freqs, nullptr);
    testing::ChooseComboItem(bands, QStringLiteral("1/3 Octave"));
    QTRY_VERIFY(freqs->hasFocus());
    const QString frequency = freqs->currentText();
    ASSERT_FALSE(bar().RenderingIndicator()->isVisible());

    const auto press = [this](Qt::Key Key) {
        QTest::keyClick(main()->windowHandle(), Key);
        QCoreApplication::processEvents();
    };
    press(Qt::Key_D);
    EXPECT_FALSE(cabinet.Active());
    press(Qt::Key_E);
    EXPECT_TRUE(cabinet.Active());
    // The maps are out of date until R has computed them.
    ASSERT_EQ(bar().RenderB()->property("imageIndex").toInt(), 42);
    press(Qt::Key_R);
    ASSERT_TRUE(waitCalculated());
    EXPECT_FALSE(project().MappingZones().front()->IsMapCleared());
    EXPECT_TRUE(freqs->hasFocus());
    EXPECT_EQ(freqs->currentText(), frequency);
    EXPECT_EQ(bands->currentText(), QStringLiteral("1/3 Octave"));

    // The same in the distribution's own window, whose keys are the main window's, with its band-width
    // list focused (opened by a click and closed with Esc).
    QTabWidget* pages = main()->MainTabControl();
    QTest::mouseClick(
        pages->tabBar(), Qt::LeftButton, Qt::NoModifier,
        pages->tabBar()
            ->tabRect(pages->indexOf(main()->findChild<QWidget*>(QStringLiteral("DistributionTabItem"))))
            .center());
    TDistributionPanel* distribution = main()->DistributionPanel();
    QTRY_VERIFY(distribution->ExpandPath()->isVisible());
    QTest::mouseClick(distribution->ExpandPath(), Qt::LeftButton);
    QWidget* window = main()->DistributionWindow();
    QTRY_VERIFY(window->isVisible());
    ASSERT_TRUE(testing::ActivateAsAClickDoes(window));
    QComboBox* steps = distribution->DistributionComboBox();
    QTest::mouseClick(steps, Qt::LeftButton);
    QTRY_VERIFY(steps->view()->isVisible());
    QTest::keyClick(steps->view(), Qt::Key_Escape);
    QTRY_VERIFY(!steps->view()->isVisible());
    QTRY_VERIFY(steps->hasFocus());
    const QString width = steps->currentText();
    const auto pressThere = [window](Qt::Key Key) {
        QTest::keyClick(window->windowHandle(), Key);
        QCoreApplication::processEvents();
    };
    pressThere(Qt::Key_D);
    EXPECT_FALSE(cabinet.Active());
    pressThere(Qt::Key_E);
    EXPECT_TRUE(cabinet.Active());
    ASSERT_EQ(bar().RenderB()->property("imageIndex").toInt(), 42);
    pressThere(Qt::Key_R);
    ASSERT_TRUE(waitCalculated());
    EXPECT_EQ(steps->currentText(), width);
    window->close();
}

// The distribution never shows the levels of maps that are gone. A band chosen, a preference that clears
// the maps and C (the colours cleared) each leave it without levels until the next render brings them
// back; a zone removed takes its levels out of it (what it shows is what it shows drawn afresh, its tab
// clicked again), and a new project leaves it without levels.
TEST_F(RenderWindow, TheDistributionDropsTheLevelsOfMapsThatAreGone) {
    startWithModel();
    renderOnDemand();
    addZone();
    addCabinet({0, -6, 0});
    TDistributionPanel* panel = main()->DistributionPanel();
    ASSERT_NE(panel, nullptr);
    QTabWidget* pages = main()->MainTabControl();
    QTabBar* tabs = pages->tabBar();
    const auto clickPage = [&](const char* Name) {
        const int page = pages->indexOf(main()->findChild<QWidget*>(QString::fromLatin1(Name)));
        ASSERT_GE(page, 0) << Name;
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
        QCoreApplication::processEvents();
    };
    // What the distribution's page shows when it is in front.
    const auto showsLevels = [panel] {
        return !panel->NoDataLabel()->isVisibleTo(panel) && !panel->AvLabel()->text().isEmpty();
    };
    const auto showsNone = [panel] {
        return panel->NoDataLabel()->isVisibleTo(panel) && panel->AvLabel()->text().isEmpty() &&
               panel->Chart()->BarCount() == 0;
    };
    QWidget* corner = main()->menuBar()->cornerWidget();
    auto* bands = corner->findChild<QComboBox*>(QStringLiteral("FreqBandsCombo"));
    ASSERT_NE(bands, nullptr);
    const struct {
        const char* how;
        std::function<void()> clear;
    } ways[] = {
        {"a band chosen", [&] { testing::ChooseComboItem(bands, QStringLiteral("1/3 Octave")); }},
        {"a preference that clears the maps",
         [&] {
             clickMainMenu(QStringLiteral("&Options"), {QStringLiteral("Mapping Config")});
             QWidget* form = main()->OptionsForm();
             QTRY_VERIFY(form->isVisible());
             auto* alias = form->findChild<QCheckBox*>(QStringLiteral("AvoidAliasCheckBox"));
             ASSERT_NE(alias, nullptr);
             QTRY_VERIFY(alias->isVisible());
             const bool aliasing = project().AvoidPhaseAliasing();
             QTest::mouseClick(alias, Qt::LeftButton, Qt::NoModifier, QPoint(6, alias->height() / 2));
             ASSERT_NE(project().AvoidPhaseAliasing(), aliasing);
             form->close();
         }},
        {"C with the view focused",
         [&] {
             ASSERT_TRUE(testing::GiveFocus(gl()));
             QTest::keyClick(gl(), Qt::Key_C);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(clickRenderAndWait());
        clickPage("DistributionTabItem");
        QTRY_VERIFY(showsLevels());
        way.clear();
        ASSERT_TRUE(project().MappingZones().front()->IsMapCleared());
        EXPECT_TRUE(showsNone()) << panel->AvLabel()->text().toStdString();
        ASSERT_TRUE(clickRenderAndWait());
        EXPECT_TRUE(showsLevels());
    }

    // A second zone rendered, then removed by its panel's button: the distribution is that of the first.
    TMappingZone& second =
        *editor().Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Second",
                                                             .Position = TPoint3D(14, 0, 0),
                                                             .Width = 6,
                                                             .Depth = 4,
                                                             .Height = 0.1f,
                                                             .Type = TSurfaceType::qzaRectangle,
                                                             .Layer = editor().Layers.SelectedLayer});
    ASSERT_TRUE(clickRenderAndWait());
    clickPage("DistributionTabItem");
    QTRY_VERIFY(showsLevels());
    const QString bothZones = panel->AvLabel()->text();
    clickPage("VenueAndZonesTabItem");
    QPointer<TZoneFr> removed = dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(second));
    ASSERT_FALSE(removed.isNull());
    QTRY_VERIFY(removed->isVisible());
    QTest::mouseClick(removed->RemoveButton, Qt::LeftButton);
    QTRY_VERIFY(removed.isNull());
    ASSERT_EQ(project().NMappingZones(), 1);
    const QString shown = panel->AvLabel()->text();
    clickPage("DistributionTabItem");
    EXPECT_EQ(shown.toStdString(), panel->AvLabel()->text().toStdString());
    EXPECT_NE(shown.toStdString(), bothZones.toStdString());

    // A new project: no zone, no levels.
    boxes.answers.push_back(TModalResult::mrNo);
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("New Project")});
    ASSERT_EQ(project().NMappingZones(), 0);
    EXPECT_TRUE(showsNone()) << panel->AvLabel()->text().toStdString();
}

} // namespace
} // namespace vendrel
