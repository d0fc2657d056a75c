// Dressing the venue in the real window: the library picker's modes, the zone panel's corners and
// texture, picture zones drawn to scale and ornaments.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <tuple>

#include "acoustics/cab_model.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/kinds/zone_kind.h"
#include "editor/kinds/zone_picture_flow.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/picture_reference_window.h"
#include "editor/qt/viewport_panel.h"
#include "files/venue_file.h"
#include "panels/ornament_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/camera.h"
#include "platform/core/file_dialog.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

using testing::ProgramWindow;

class VenueWindow : public ProgramWindow {
protected:
    RecordingFileDialog files;
    TScopedFileDialogService fileService{&files};

    TZoneFr* panelOf(const TMappingZone& z) const { return dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(z)); }
    static void type(QLineEdit* Edit, const QString& Text) {
        // The field commits when the focus leaves it, so it must hold the focus first: a modal window
        // closed just before gives the activation back to the main window only later.
        ASSERT_TRUE(testing::GiveFocus(Edit));
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Tab);
    }
    TMappingZone* addZone(float X, float Length, float Width) {
        TEditor& ed = editor();
        return ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Zone",
                                                             .Position = TPoint3D(X, 0, 0),
                                                             .Width = Length,
                                                             .Depth = Width,
                                                             .Height = 0.1f,
                                                             .Type = TSurfaceType::qzaRectangle,
                                                             .Layer = ed.Layers.SelectedLayer});
    }
    // Starts the program on a rectangle zone 10 m long and 6 m wide, its panel showing the corners.
    void startWithCorners(TMappingZone*& Zone, TZoneFr*& Panel) {
        ASSERT_TRUE(start());
        Zone = addZone(0, 10, 6);
        QCoreApplication::processEvents();
        Panel = panelOf(*Zone);
        ASSERT_NE(Panel, nullptr);
        QTRY_VERIFY(Panel->LayoutCorners->isVisible());
    }
    // A PNG written by Qt of Width x Height pixels, the left half red and the right half blue.
    std::string png(const std::string& Name, int Width, int Height) {
        QImage image(Width, Height, QImage::Format_ARGB32);
        image.fill(Qt::red);
        for (int y = 0; y < Height; ++y) {
            for (int x = Width / 2; x < Width; ++x) {
                image.setPixel(x, y, qRgb(0, 0, 255));
            }
        }
        const std::string file = (root / Name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(file)));
        return file;
    }
    // Runs Act on the reference dialog once it shows modally, as whenPickerModal.
    void whenReferenceModal(std::function<void(TPictureReferenceWindow&)> Act) {
        whenShownModally<TPictureReferenceWindow>(std::move(Act));
    }
    TEditor& editor() const { return *main()->Editor(); }
    TAcousticProject& project() const { return *main()->AcousticProject(); }

    // Runs Act on the library picker once it is shown modally (awaited, not timed). A picker that Act
    // leaves open is cancelled, so a failed step ends the test instead of holding it.
    void whenPickerModal(std::function<void(TLibraryPickerWindow&)> Act) {
        auto* timer = new QTimer(main());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, Act] {
            auto* window = qobject_cast<TLibraryPickerWindow*>(QApplication::activeModalWidget());
            if (window == nullptr || !window->isVisible()) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            Act(*window);
            if (window->isVisible()) {
                window->reject();
            }
        });
        timer->start();
    }
    TEditorGLView* gl() const { return main()->ViewportPanel()->GLView(); }
    // The top view, zoomed to Zoom.
    void topView(int Zoom) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(main(), testing::WaitMs(5000)));
        QTest::keyClick(main(), Qt::Key_F3);
        editor().Views.ZoomSpinBox.SetValue(Zoom);
        QCoreApplication::processEvents();
        ASSERT_EQ(project().ViewType(), TViewType::qzaTopView);
    }
    QPoint screenOf(const TPoint3D& p) const {
        TPoint3D s;
        editor().Scene.Viewport3D1->Camera()->WorldToScreen(p, gl()->width(), gl()->height(), s);
        return {static_cast<int>(std::floor(s.X)), static_cast<int>(std::floor(s.Y))};
    }
    // The view drawn again and grabbed.
    QImage frame() const {
        gl()->update();
        QCoreApplication::processEvents();
        return gl()->grabFramebuffer();
    }
    QColor pixelAt(const QImage& Image, const TPoint3D& p) const {
        return Image.pixelColor(screenOf(p) * Image.devicePixelRatio());
    }
    static bool near(QColor c, QColor want, int Tolerance = 12) {
        return std::max({std::abs(c.red() - want.red()), std::abs(c.green() - want.green()),
                         std::abs(c.blue() - want.blue())}) <= Tolerance;
    }
    void viewClick(const TPoint3D& At, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        const QPoint p = screenOf(At);
        QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Mods);
        QCoreApplication::sendEvent(gl(), &move);
        QTest::mouseClick(gl(), Qt::LeftButton, Mods, p);
        QCoreApplication::processEvents();
    }
    static QStringList itemNames(const QListWidget& List) {
        QStringList names;
        for (int i = 0; i < List.count(); ++i) {
            names << List.item(i)->text().section(QLatin1Char('\n'), 0, 0);
        }
        return names;
    }
};

TEST_F(VenueWindow, TheBeamSteeringPickerListsOnlyCapableModelsAndItsKeysAreTheMainWindows) {
    installSamples({"Cabinets"});
    ASSERT_TRUE(start());
    TEditor& ed = editor();
    ed.Render.VeryLowItem.Click();
    ed.Kinds.Get<TZoneKind>()->AddNewMappingZone({.Name = "Zone",
                                                  .Position = TPoint3D(-5, 0, 0),
                                                  .Width = 10,
                                                  .Depth = 10,
                                                  .Height = 0.1f,
                                                  .Type = TSurfaceType::qzaRectangle,
                                                  .Layer = ed.Layers.SelectedLayer});
    ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = "SP12", .Position = TPoint3D(0, 2, -3), .Layer = ed.Layers.SelectedLayer});
    QStringList capable;
    for (const auto& m : project().ModelsDetected()->CabModel()) {
        if (m->AllowsBeamSteering()) {
            capable << QString::fromStdString(m->ModelName());
        }
    }
    ASSERT_FALSE(capable.isEmpty());
    ASSERT_LT(capable.size(), static_cast<int>(project().ModelsDetected()->CabModel().size()));
    TMapBarPanel& bar = *main()->MapBar();
    ASSERT_NE(bar.RenderB()->property("imageIndex").toInt(), 41); // the maps need a calculation

    QStringList listed;
    int chosenTag = -1;
    whenPickerModal([&](TLibraryPickerWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Select a Model to apply Beam Steering"));
        listed = itemNames(*w.LibListView);
        ASSERT_GT(w.LibListView->count(), 0);
        // R typed in the list renders, as in the main window.
        QTest::keyClick(w.LibListView, Qt::Key_R);
        QListWidgetItem* item = w.LibListView->item(0);
        QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.LibListView->visualItemRect(item).center());
        chosenTag = ed.Picker.Items[0].Tag;
        EXPECT_EQ(w.OkButton->text(), QStringLiteral("Insert"));
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ed.Picker.ShowModal(TLibraryPickerMode::BeamSteering));
    EXPECT_EQ(listed, capable);
    EXPECT_EQ(ed.Picker.SelectedBeamStModelID, chosenTag);
    EXPECT_TRUE(testing::ProcessEventsUntil(
        [&] {
            return bar.RenderB()->property("imageIndex").toInt() == 41 &&
                   !bar.RenderingIndicator()->isVisible();
        },
        30000));

    // Closed by its title bar: no choice.
    whenPickerModal([](TLibraryPickerWindow& w) { w.close(); });
    EXPECT_FALSE(ed.Picker.ShowModal(TLibraryPickerMode::SoundSystem));
}

TEST_F(VenueWindow, CornerRadiiFitTheirSidesAndASideCutBelowARadiusShowsInItsBox) {
    TMappingZone* rectangle = nullptr;
    TZoneFr* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithCorners(rectangle, panel));
    TMappingZone& zone = *rectangle;
    TZoneFr::TCornerControls& topLeft = panel->Corners[0];
    TZoneFr::TCornerControls& topRight = panel->Corners[3];
    EXPECT_EQ(topLeft.Group->title(), QStringLiteral("Corner 1 [ m ]"));
    QTest::mouseClick(topLeft.Enabled, Qt::LeftButton);
    EXPECT_TRUE(zone.CornerTopLeft());

    // Radii ask for no calculation: the Render button stays as it was.
    editor().Render.RenderB.SetImageIndex(41);
    type(topRight.XRadius, QStringLiteral("4"));
    type(topLeft.XRadius, QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(zone.TLXRadius(), 8.0);
    EXPECT_NEAR(zone.TRXRadius(), 2.0, 1e-6);
    EXPECT_EQ(topRight.XRadius->text(), QStringLiteral("2.00"));
    EXPECT_EQ(editor().Render.RenderB.ImageIndex(), 41);
    // A radius above its side is the side; Y radii lie along the width.
    type(topLeft.YRadius, QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(zone.TLYRadius(), 6.0);
    EXPECT_EQ(topLeft.YRadius->text(), QStringLiteral("6.00"));
    // The length cut below the top-left radius shows in its box; the type reaches the drawn corner.
    type(panel->LengthEdit, QStringLiteral("5"));
    EXPECT_EQ(topLeft.XRadius->text(), QStringLiteral("5.00"));
    ASSERT_EQ(topLeft.Type->currentIndex(), static_cast<int>(zone.TLCornerType()));
    ASSERT_TRUE(testing::GiveFocus(topLeft.Type));
    QTest::keyClick(topLeft.Type, Qt::Key_Home);
    EXPECT_EQ(zone.TLCornerType(), TCornerType::Round);
    EXPECT_DOUBLE_EQ(zone.TLXRadius(), 5.0);
}

// A corner radius is the zone's own value: a switch of units and another corner's change (a tick, a type
// chosen, a radius typed, the same type chosen again) leave it as the zone keeps it, never as its box
// rounds it in the other unit.
TEST_F(VenueWindow, ACornerRadiusKeepsItsValueThroughUnitSwitchesAndOtherCornersChanges) {
    TMappingZone* rectangle = nullptr;
    TZoneFr* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithCorners(rectangle, panel));
    TMappingZone& zone = *rectangle;
    const QChar separator = QLatin1Char(editor().State.FormatSettings.DecimalSeparator);
    const auto shown = [separator](QString Text) { return Text.replace(QLatin1Char('.'), separator); };
    TZoneFr::TCornerControls& topLeft = panel->Corners[0];
    chooseLengthUnit(true);
    QTest::mouseClick(topLeft.Enabled, Qt::LeftButton);
    // 4.05 ft is 1.23444 m, shown "1.23" in metres, which is 4.04 ft; 3.33 ft shows "1.01" m, 3.31 ft.
    type(topLeft.XRadius, QStringLiteral("4.05"));
    type(topLeft.YRadius, QStringLiteral("3.33"));
    const double x = zone.TLXRadius(), y = zone.TLYRadius();
    ASSERT_NEAR(x, 4.05 * 0.3048, 1e-9);
    ASSERT_NEAR(y, 3.33 * 0.3048, 1e-9);

    const struct {
        const char* Name;
        std::function<void()> Act;
    } changes[] = {
        {"another corner ticked", [&] { QTest::mouseClick(panel->Corners[3].Enabled, Qt::LeftButton); }},
        {"another corner's type chosen",
         [&] { testing::ChooseComboItem(panel->Corners[2].Type, QStringLiteral("Inner Round")); }},
        {"another corner's radius typed", [&] { type(panel->Corners[1].XRadius, QStringLiteral("1.5")); }},
        {"the corner's own type chosen again",
         [&] { testing::ChooseComboItem(topLeft.Type, topLeft.Type->currentText()); }},
    };
    for (const auto& c : changes) {
        chooseLengthUnit(false);
        EXPECT_EQ(topLeft.XRadius->text(), shown(QStringLiteral("1.23"))) << c.Name;
        c.Act();
        chooseLengthUnit(true);
        EXPECT_EQ(topLeft.XRadius->text(), shown(QStringLiteral("4.05"))) << c.Name;
        EXPECT_EQ(topLeft.YRadius->text(), shown(QStringLiteral("3.33"))) << c.Name;
        EXPECT_EQ(zone.TLXRadius(), x) << c.Name;
        EXPECT_EQ(zone.TLYRadius(), y) << c.Name;
    }
    EXPECT_TRUE(zone.CornerTopRight());
    EXPECT_EQ(zone.BRCornerType(), TCornerType::InnerRound);
    EXPECT_DOUBLE_EQ(zone.BLXRadius(), 1.5); // typed while metres were shown
}

// A radius typed beyond its side is limited to the side where it was typed, and the status line names
// the value the corner keeps, not the field's largest.
TEST_F(VenueWindow, ARadiusBeyondItsSideIsLimitedToTheSideAndSaysSo) {
    TMappingZone* rectangle = nullptr;
    TZoneFr* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithCorners(rectangle, panel));
    TZoneFr::TCornerControls& topLeft = panel->Corners[0];
    QTest::mouseClick(topLeft.Enabled, Qt::LeftButton);
    type(topLeft.XRadius, QStringLiteral("1 000,5"));
    EXPECT_DOUBLE_EQ(rectangle->TLXRadius(), rectangle->Width());
    const QString side = topLeft.XRadius->text();
    EXPECT_EQ(side,
              QString::number(rectangle->Width(), 'f', 2)
                  .replace(QLatin1Char('.'), QLatin1Char(editor().State.FormatSettings.DecimalSeparator)));
    EXPECT_TRUE(main()->StatusLabel()->text().endsWith(side + QStringLiteral(" was taken.")))
        << main()->StatusLabel()->text().toStdString();
}

TEST_F(VenueWindow, TheTextureGroupDressesTheUnlockedSelectedZones) {
    ASSERT_TRUE(start());
    TEditor& ed = editor();
    // The locked zone first: the panel on show is the last zone's.
    std::vector<TMappingZone*> zones{addZone(20, 10, 10), addZone(-20, 10, 10), addZone(0, 10, 10)};
    for (TMappingZone* z : zones) {
        z->SetIsObjectSelected(true);
        ed.Selection.Select(z);
    }
    ed.Selection.UpdateAllSelection();
    zones[0]->SetIsLocked(true);
    TZoneFr* panel = panelOf(*zones[2]);
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY(panel->AddPictureButton->isVisible());

    // "Load": the picture on the two unlocked zones; the reference dialog asks for its points.
    files.answers = {png("floor.png", 64, 32)};
    whenReferenceModal([](TPictureReferenceWindow& w) { QTest::mouseClick(w.CancelButton, Qt::LeftButton); });
    QTest::mouseClick(panel->AddPictureButton, Qt::LeftButton);
    EXPECT_EQ(zones[0]->ImageTexture(), nullptr);
    ASSERT_NE(zones[1]->ImageTexture(), nullptr);
    ASSERT_NE(zones[2]->ImageTexture(), nullptr);
    EXPECT_EQ(zones[2]->ImageTexture()->Width(), 64);
    // A file that does not decode: one message, no zone changes.
    const std::string bad = (root / "bad.png").string();
    { std::ofstream(bad) << "not a picture"; }
    boxes.shown.clear();
    files.answers = {bad};
    QTest::mouseClick(panel->AddPictureButton, Qt::LeftButton);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(zones[2]->ImageTexturePath(), (root / "floor.png").string());

    // Rotation: "90" is stored and selected; a stored 45 selects nothing.
    ASSERT_TRUE(testing::GiveFocus(panel->RotTextureCB));
    QTest::keyClick(panel->RotTextureCB, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(zones[1]->ImgTextureRot(), 90.0);
    EXPECT_EQ(panel->RotTextureCB->currentText(), QStringLiteral("90"));
    zones[2]->SetImgTextureRot(45);
    panel->UpdateValues();
    EXPECT_EQ(panel->RotTextureCB->currentIndex(), -1);
    // Opacity: an unreadable text is 100.
    type(panel->OpacityImageNumberBox, QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(zones[1]->ImgTextureOpacity(), 0.4);
    type(panel->OpacityImageNumberBox, QStringLiteral("abc"));
    EXPECT_EQ(panel->OpacityImageNumberBox->text(), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(zones[1]->ImgTextureOpacity(), 1.0);
    // Faces: the clicked box in its new state.
    QTest::mouseClick(panel->TexBotCB, Qt::LeftButton);
    EXPECT_TRUE(zones[1]->TextureSides().Back);
    EXPECT_TRUE(zones[1]->TextureSides().Front);
    EXPECT_FALSE(zones[0]->TextureSides().Back);
    // "Clear".
    QTest::mouseClick(panel->CleartextureButton, Qt::LeftButton);
    EXPECT_EQ(zones[1]->ImageTexture(), nullptr);
    EXPECT_EQ(zones[1]->ImageTextureType(), TTextureType::qzaColor);
}

// A zone's panel hands what is typed or chosen in it to the zones it stands for: the selection when the
// zone is one of it, the zone alone when it is not. A venue brought in by File > Import Venue leaves
// the panel of its last zone in front with nothing selected: the listening height, the opacity and the
// mapping typed or chosen there change that zone, and no other.
TEST_F(VenueWindow, AZonePanelActsOnItsZoneAloneWhenTheSelectionDoesNotHoldIt) {
    ASSERT_TRUE(start());
    rVenueFile venue;
    venue.Header.SoftType = "Vendrel";
    venue.Header.FileMajorVer = kVenueFileMajorVer;
    venue.Header.MajorVersion = 3;
    venue.Header.MinorVersion = 1;
    venue.GlobalStaticData.VenueLength = 60;
    venue.GlobalStaticData.VenueHeightVer = 20;
    venue.GlobalStaticData.VenueWidthHor = 40;
    for (const char* name : {"Floor", "Stage"}) {
        rPRJMappingZone zone;
        zone.ZoneName = name;
        zone.Width = 10;
        zone.Depth = 6;
        zone.Height = 0.1;
        zone.Position = {name[0] == 'F' ? -10.0f : 10.0f, 0, 0};
        zone.ZoneType = TSurfaceType::qzaRectangle;
        zone.MappingSides = TMappingSides::qzaSPLOneSide;
        zone.ListenLevel = 1.2f;
        zone.ImgTextureOpacity = 1.0;
        zone.Active = true;
        venue.MappingZones.push_back(zone);
    }
    venue.GlobalStaticData.NMappingZones = 2;
    const std::filesystem::path file = root / "Two.venue";
    SaveVenueRecord(file, venue);
    files.answers = {file.string()};
    clickMainMenu(QStringLiteral("&File"), {QStringLiteral("Import Venue")});
    ASSERT_EQ(project().NMappingZones(), 2);
    TMappingZone& floor = *project().MappingZones()[0];
    TMappingZone& stage = *project().MappingZones()[1];
    TZoneFr* panel = panelOf(stage);
    QTRY_VERIFY(panel->AudienceLevelNB->isVisible());
    ASSERT_TRUE(editor().Selection.Selected().IsEmpty());

    type(panel->AudienceLevelNB, QStringLiteral("2,5"));
    EXPECT_FLOAT_EQ(stage.ListenLevel(), 2.5f);
    type(panel->OpacityImageNumberBox, QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(stage.ImgTextureOpacity(), 0.4);
    testing::ChooseComboItem(panel->MappingSidesCB, QStringLiteral("Disabled"));
    EXPECT_EQ(stage.MappingSides(), TMappingSides::qzaNoSPLMap);
    EXPECT_FLOAT_EQ(floor.ListenLevel(), 1.2f);
    EXPECT_DOUBLE_EQ(floor.ImgTextureOpacity(), 1.0);
    EXPECT_EQ(floor.MappingSides(), TMappingSides::qzaSPLOneSide);
    EXPECT_TRUE(editor().Selection.Selected().IsEmpty());

    // Both zones selected: what the panel in front hands on reaches both.
    clickMainMenu(QStringLiteral("&Edit"), {QStringLiteral("Select All")});
    ASSERT_TRUE(editor().Selection.Selected().Contains(&floor));
    ASSERT_TRUE(editor().Selection.Selected().Contains(&stage));
    QTRY_VERIFY(panelOf(floor)->isVisible() || panel->isVisible());
    TZoneFr* front = panel->isVisible() ? panel : panelOf(floor);
    testing::ChooseComboItem(front->MappingSidesCB, QStringLiteral("Enabled"));
    EXPECT_EQ(stage.MappingSides(), TMappingSides::qzaSPLOneSide);
    QTRY_VERIFY(front->AudienceLevelNB->isEnabled());
    type(front->AudienceLevelNB, QStringLiteral("3"));
    EXPECT_FLOAT_EQ(stage.ListenLevel(), 3.0f);
    EXPECT_FLOAT_EQ(floor.ListenLevel(), 3.0f);
}

TEST_F(VenueWindow, APictureZoneIsDrawnToTheScaleOfTwoClickedPointsOrGoesOnCancel) {
    ASSERT_TRUE(start());
    TEditor& ed = editor();
    auto* add = main()->findChild<QToolButton*>(QStringLiteral("AddPictureSurfaceButton"));
    ASSERT_NE(add, nullptr);

    // Cancel in the file dialog: no zone.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(project().NMappingZones(), 0u);

    // Two points clicked across the top edge of a 1000 x 500 picture, 10 m between them.
    files.answers = {png("plan.png", 1000, 500)};
    double metersPerPixel = 0;
    whenReferenceModal([&](TPictureReferenceWindow& w) {
        QTRY_VERIFY(w.Image1->isVisible());
        const int right = w.Image1->width() - 1;
        EXPECT_EQ(w.Label1->text(), QStringLiteral("Tolerance"));
        // (QTest takes a null point for the widget's centre: the top row is y = 1.) The second point,
        // placed 5 pixels lower with Shift, snaps level with the first and the caption shows the angle.
        QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(0, 1));
        QTest::mouseMove(w.Image1, QPoint(right, 6));
        QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::ShiftModifier, QPoint(right, 6));
        EXPECT_EQ(w.Label1->text(),
                  QString::number(std::atan(5.0 / right) * 180.0 / std::numbers::pi, 'f', 1) +
                      QStringLiteral(" deg"));
        type(w.ABLengthNB, QStringLiteral("5"));
        // Enter commits the length and presses no button: the points, their segment and the length's
        // label stay.
        ASSERT_TRUE(testing::GiveFocus(w.ABLengthNB));
        w.ABLengthNB->selectAll();
        QTest::keyClicks(w.ABLengthNB, QStringLiteral("10"));
        QTest::keyClick(w.ABLengthNB, Qt::Key_Return);
        EXPECT_EQ(w.ABLengthNB->text(), QStringLiteral("10.00"));
        metersPerPixel = ed.Kinds.Get<TZoneKind>()->PictureFlow->Reference.MetersPerPixel;
        // The picture fills the view, stretched.
        const QImage frame = w.Image1->Grab();
        EXPECT_EQ(frame.pixelColor(right / 4, frame.height() / 2), QColor(Qt::red));
        const QColor springGreen(0x00, 0xFF, 0x7F);
        EXPECT_EQ(frame.pixelColor(right / 4, 1), springGreen);
        int labelGreen = 0; // the label's green letters below the segment, about the middle
        for (int y = 6; y < 40; ++y) {
            for (int x = right / 2 - 60; x < right / 2 + 60; ++x) {
                labelGreen += frame.pixelColor(x, y) == springGreen ? 1 : 0;
            }
        }
        EXPECT_GT(labelGreen, 20);
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1u);
    TMappingZone& zone = *project().MappingZones().at(0);
    EXPECT_EQ(zone.SurfaceType(), TSurfaceType::qzaPicture);
    ASSERT_GT(metersPerPixel, 0.0);
    // The points span the picture's width within a display pixel; the zone takes its size as its
    // fields show it.
    EXPECT_NEAR(zone.Width(), 10.0, 0.1);
    TZoneFr* panel = panelOf(zone);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(zone.Width(), panel->LengthEdit->text().toFloat());
    EXPECT_FLOAT_EQ(zone.Depth(), panel->DepthEdit->text().toFloat());
    EXPECT_NEAR(zone.Depth(), metersPerPixel * 500, 0.005);
    EXPECT_TRUE(boxes.shown.empty());

    // 5 cm across the picture: the zone is as small as its fields allow.
    files.answers = {png("detail.png", 1000, 500)};
    whenReferenceModal([&](TPictureReferenceWindow& w) {
        QTRY_VERIFY(w.Image1->isVisible());
        const int right = w.Image1->width() - 1;
        QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(0, 1));
        QTest::mouseMove(w.Image1, QPoint(right, 1));
        QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(right, 1));
        type(w.ABLengthNB, QStringLiteral("0.05"));
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 2u);
    TMappingZone& small = *project().MappingZones().at(1);
    TZoneFr* smallPanel = panelOf(small);
    ASSERT_NE(smallPanel, nullptr);
    EXPECT_EQ(smallPanel->LengthEdit->text().toStdString(), "0.10");
    EXPECT_EQ(smallPanel->DepthEdit->text().toStdString(), "0.10");
    EXPECT_FLOAT_EQ(small.Width(), 0.1f);
    EXPECT_FLOAT_EQ(small.Depth(), 0.1f);
    EXPECT_TRUE(boxes.shown.empty());
}

// While the reference points are set a magnifier shows the picture around the mouse four times larger,
// silver past the picture's edge, coral lines crossing at the mouse, in the top corner away from the
// mouse; it goes once the second point is placed and "Set Two Ref Points" shows it again. Cancelled, the
// dialog scales nothing and leaves no words about its length.
TEST_F(VenueWindow, TheMagnifierFollowsTheMouseWhileTheReferencePointsAreSet) {
    ASSERT_TRUE(start());
    auto* add = main()->findChild<QToolButton*>(QStringLiteral("AddPictureSurfaceButton"));
    ASSERT_NE(add, nullptr);
    files.answers = {png("plan.png", 1000, 500)}; // red left half, blue right half
    bool seen = false;
    whenReferenceModal([&](TPictureReferenceWindow& w) {
        seen = true;
        QTRY_VERIFY(w.Image1->isVisible());
        QWidget* loupe = w.Image1->findChild<QWidget*>(QStringLiteral("Lupa"));
        ASSERT_NE(loupe, nullptr);
        const int half = w.Image1->width() / 2;
        const int middle = w.Image1->height() / 2;
        // The dialog opens setting the points; once both are placed the magnifier goes, and "Set Two
        // Ref Points" brings it back.
        EXPECT_TRUE(loupe->isVisible());
        QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(half - 100, middle));
        EXPECT_TRUE(loupe->isVisible());
        QTest::mouseMove(w.Image1, QPoint(half + 100, middle));
        QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(half + 100, middle));
        EXPECT_FALSE(loupe->isVisible());
        QTest::mouseClick(w.SetABPointsB, Qt::LeftButton);
        const QColor red(Qt::red), blue(0, 0, 255), silver(0xC0, 0xC0, 0xC0), coral(0xFF, 0x7F, 0x50);
        // Loupe pixels, from its centre, for a mouse 10 pixels from the colours' border (40 magnified)
        // and 3 pixels under the picture's top edge (12 magnified).
        struct Case {
            QPoint mouse;
            bool loupeOnRight;
            std::vector<std::pair<QPoint, QColor>> pixels;
        };
        const Case cases[] = {
            {{half - 10, middle},
             true,
             {{{-50, -50}, red}, {{65, -50}, blue}, {{60, 0}, coral}, {{0, 60}, coral}}},
            {{half + 10, middle}, false, {{{-65, -50}, red}, {{50, -50}, blue}, {{-60, 0}, coral}}},
            {{half - 10, 3},
             true,
             {{{-50, -50}, silver}, {{50, -50}, silver}, {{-50, 50}, red}, {{65, 50}, blue}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "mouse at " << c.mouse.x() << "," << c.mouse.y());
            QTest::mouseMove(w.Image1, c.mouse);
            QTRY_VERIFY(loupe->isVisible() && (loupe->x() > half) == c.loupeOnRight);
            const QImage frame = w.grab().toImage();
            const QPoint centre = loupe->mapTo(&w, loupe->rect().center() + QPoint(1, 1));
            for (const auto& [offset, colour] : c.pixels) {
                EXPECT_EQ(frame.pixelColor(centre + offset).rgb(), colour.rgb())
                    << offset.x() << "," << offset.y();
            }
        }
        // A length with more decimals than the field keeps is rounded and said; Cancel takes nothing,
        // and the words go with the dialog.
        type(w.ABLengthNB, QStringLiteral("12.345"));
        EXPECT_EQ(w.ABLengthNB->text().toStdString(), "12.35");
        EXPECT_EQ(main()->StatusLabel()->text().toStdString(),
                  "\"12.345\" has more decimals than the field keeps: 12.35 was taken.");
        QTest::mouseClick(w.CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(seen);
    // The words gone, the status line shows the selection again: the zone added.
    EXPECT_EQ(main()->StatusLabel()->text().toStdString(), "1 Objects Selected, 1 Zones");
}

// "Lib Texture" through the library picker dresses the unlocked selected zones: the view shows the
// library's checker on both, the locked one keeps the colour of an unpainted map.
TEST_F(VenueWindow, ALibraryTextureFromThePickerShowsOnTheUnlockedSelectedZones) {
    installSamples({"Textures"});
    ASSERT_TRUE(start());
    TEditor& ed = editor();
    // X from -10 to -4, 4 to 10 and -3 to 3 (the locked one); Z from -3 to 3.
    std::vector<TMappingZone*> zones{addZone(-10, 6, 6), addZone(4, 6, 6), addZone(-3, 6, 6)};
    for (TMappingZone* z : zones) {
        z->SetIsObjectSelected(true);
        ed.Selection.Select(z);
    }
    ed.Selection.UpdateAllSelection();
    TZoneFr* panel = panelOf(*zones[2]);
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY(panel->SetTextureButton->isVisible());
    type(panel->AudienceLevelNB, QStringLiteral("0")); // the texture lies over the map
    ASSERT_EQ(zones[0]->ListenLevel(), 0.0f);
    zones[2]->SetIsLocked(true);

    QString listed;
    whenPickerModal([&](TLibraryPickerWindow& w) {
        ASSERT_EQ(w.LibListView->count(), 1);
        QListWidgetItem* item = w.LibListView->item(0);
        listed = item->text();
        QTest::mouseClick(w.LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w.LibListView->visualItemRect(item).center());
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(panel->SetTextureButton, Qt::LeftButton);
    EXPECT_TRUE(listed.startsWith(QStringLiteral("Checker"))) << listed.toStdString();
    for (TMappingZone* z : {zones[0], zones[1]}) {
        EXPECT_EQ(z->ImageTextureType(), TTextureType::qzaLibTexture);
        EXPECT_EQ(z->ImageTextureLibName(), "Checker.png");
    }
    EXPECT_EQ(zones[2]->ImageTextureType(), TTextureType::qzaColor);

    ed.Selection.UnSelectAllObjects();
    topView(-30);
    QTRY_VERIFY(gl()->IsReady());
    const QColor unpainted = QColor::fromRgba(zones[2]->NoMapColor());
    const QImage image = frame();
    EXPECT_TRUE(near(pixelAt(image, {0.1f, 0, 0.1f}), unpainted));
    for (const float x0 : {-10.0f, 4.0f}) {
        std::vector<QRgb> seen;
        for (int i = 1; i < 8; ++i) {
            for (int k = 1; k < 8; ++k) {
                const QColor c = pixelAt(image, {x0 + 0.75f * static_cast<float>(i), 0, -3 + 0.75f * k});
                EXPECT_FALSE(near(c, unpainted, 4)) << x0 << " " << c.name().toStdString();
                if (std::find(seen.begin(), seen.end(), c.rgb()) == seen.end()) {
                    seen.push_back(c.rgb());
                }
            }
        }
        EXPECT_GE(seen.size(), 2u) << x0; // the checker's squares, not one colour
    }
}

// A picture loaded on a zone lying at the floor shows in the view, its two halves where they lie, up to
// the zone's corners.
TEST_F(VenueWindow, ThePictureShowsOnTheZoneUpToItsCorners) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main(), testing::WaitMs(5000)));
    TEditor& ed = editor();
    // X from -10 to 10, Z from -5 to 5.
    TMappingZone& zone = *addZone(-10, 20, 10);
    zone.SetIsObjectSelected(true);
    ed.Selection.Select(&zone);
    ed.Selection.UpdateAllSelection();
    TZoneFr* panel = panelOf(zone);
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY(panel->AudienceLevelNB->isVisible());
    type(panel->AudienceLevelNB, QStringLiteral("0")); // the picture lies over the map
    ASSERT_EQ(zone.ListenLevel(), 0.0f);
    files.answers = {png("floor.png", 64, 32)};
    whenReferenceModal([](TPictureReferenceWindow& w) { QTest::mouseClick(w.CancelButton, Qt::LeftButton); });
    QTest::mouseClick(panel->AddPictureButton, Qt::LeftButton);
    ASSERT_NE(zone.ImageTexture(), nullptr);
    ed.Selection.UnSelectAllObjects();
    QTest::keyClick(main(), Qt::Key_F3);
    ed.Views.ZoomSpinBox.SetValue(-30);

    TEditorGLView* gl = main()->ViewportPanel()->GLView();
    const auto frame = [gl] {
        gl->update();
        QCoreApplication::processEvents();
        return gl->grabFramebuffer();
    };
    const auto at = [&](const QImage& image, TPoint3D p) {
        TPoint3D s;
        EXPECT_TRUE(ed.Scene.Viewport3D1->Camera()->WorldToScreen(p, gl->width(), gl->height(), s));
        return image.pixelColor(static_cast<int>(std::floor(s.X)), static_cast<int>(std::floor(s.Y)));
    };
    const auto near = [](QColor c, QColor want) {
        return std::max({std::abs(c.red() - want.red()), std::abs(c.green() - want.green()),
                         std::abs(c.blue() - want.blue())}) < 40;
    };
    const auto isPicture = [&](QColor c) { return near(c, Qt::red) || near(c, Qt::blue); };
    const TPoint3D corners[4] = {{-9.6f, 0, -4.6f}, {9.6f, 0, -4.6f}, {-9.6f, 0, 4.6f}, {9.6f, 0, 4.6f}};
    QTRY_VERIFY(gl->IsReady());
    QImage image = frame();
    const QColor left = at(image, {-5, 0, 0});
    const QColor right = at(image, {5, 0, 0});
    EXPECT_TRUE((near(left, Qt::red) && near(right, Qt::blue)) ||
                (near(left, Qt::blue) && near(right, Qt::red)))
        << left.name().toStdString() << " " << right.name().toStdString();
    for (const TPoint3D& c : corners) {
        EXPECT_TRUE(isPicture(at(image, c))) << c.X << ", " << c.Z;
    }
}

TEST_F(VenueWindow, TheOrnamentPickerShowsEachOrnamentWithItsPictureAndSizesWithoutWaiting) {
    installSamples({"Ornaments", "Textures"});
    ASSERT_TRUE(start());
    auto* insert = main()->findChild<QToolButton*>(QStringLiteral("AddOrnamentButton"));
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    TLibraryPickerWindow* w = main()->LibraryPickerForm();
    QTRY_VERIFY(w->isVisible());
    EXPECT_FALSE(w->isModal());
    ASSERT_EQ(w->LibListView->count(), 1);
    const QListWidgetItem* item = w->LibListView->item(0);
    EXPECT_TRUE(item->text().startsWith(QStringLiteral("Truss Block\nWidth: ")));
    EXPECT_TRUE(item->text().contains(QStringLiteral(" meters\nHeight: ")));
    // The thumbnail shows the model: not one colour all over.
    ASSERT_FALSE(item->icon().isNull());
    const QImage picture = item->icon().pixmap(150, 150).toImage();
    ASSERT_FALSE(picture.isNull());
    const QRgb corner = picture.pixel(0, 0);
    int other = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            other += picture.pixel(x, y) != corner ? 1 : 0;
        }
    }
    EXPECT_GT(other, picture.width() * picture.height() / 50);
    // Closing the picker ends the insertion its click armed.
    QTest::mouseClick(w->LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w->LibListView->visualItemRect(item).center());
    EXPECT_TRUE(editor().Adding.IsPlacing<TOrnamentKind>());
    w->close();
    EXPECT_FALSE(editor().Adding.IsPlacing<TOrnamentKind>());
}

// Rounded and bevelled corners of a zone on the floor, seen from above: behind the cut the floor shows,
// just beyond it the zone's own colour.
TEST_F(VenueWindow, RoundedAndBevelledCornersShowTheFloorBehindTheirCut) {
    ASSERT_TRUE(start());
    TEditor& ed = editor();
    // X from -10 to 10, Z from -5 to 5; the first corner (top left) at (-10, 5), the others following.
    TMappingZone& zone = *addZone(-10, 20, 10);
    QCoreApplication::processEvents();
    TZoneFr* panel = panelOf(zone);
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY(panel->LayoutCorners->isVisible());
    // Radii 3 m; the first and third corners round, the others keep the bevel.
    for (int i = 0; i < 4; ++i) {
        TZoneFr::TCornerControls& c = panel->Corners[i];
        QTest::mouseClick(c.Enabled, Qt::LeftButton);
        type(c.XRadius, QStringLiteral("3"));
        type(c.YRadius, QStringLiteral("3"));
        if (i % 2 == 0) {
            ASSERT_TRUE(testing::GiveFocus(c.Type));
            QTest::keyClick(c.Type, Qt::Key_Home);
        }
    }
    ASSERT_EQ(zone.TLCornerType(), TCornerType::Round);
    ASSERT_EQ(zone.BRCornerType(), TCornerType::Round);
    ASSERT_EQ(zone.BLCornerType(), TCornerType::Bevel);
    ed.Selection.UnSelectAllObjects();
    topView(-30);
    QTRY_VERIFY(gl()->IsReady());

    // A point A metres in from the corner along both sides: an arc of radius 3 passes 0.88 m in, the
    // bevel's straight cut 1.5 m.
    struct Corner {
        float x, z;
        bool round;
    };
    const Corner corners[4] = {{-10, 5, true}, {-10, -5, false}, {10, -5, true}, {10, 5, false}};
    const QColor zoneColour = QColor::fromRgba(zone.NoMapColor());
    QImage image = frame();
    const QColor floor = pixelAt(image, {0.37f, 0, -6.37f});
    ASSERT_FALSE(near(floor, zoneColour)) << floor.name().toStdString();
    EXPECT_TRUE(near(pixelAt(image, {0.37f, 0, 0.37f}), zoneColour));
    for (const Corner& c : corners) {
        const auto in = [&](float A) {
            return pixelAt(image, {c.x - std::copysign(A, c.x), 0, c.z - std::copysign(A, c.z)});
        };
        const float cut = c.round ? 0.3f : 1.2f;
        const float kept = c.round ? 1.2f : 2.0f;
        EXPECT_TRUE(near(in(cut), floor)) << c.x << ", " << c.z << ": " << in(cut).name().toStdString();
        EXPECT_TRUE(near(in(kept), zoneColour))
            << c.x << ", " << c.z << ": " << in(kept).name().toStdString();
    }
}

// Ornaments from the picker, selected by a click, Shift-dragged unless locked, edited in their tab and
// removed from it or by Delete.
TEST_F(VenueWindow, OrnamentsArePlacedFromThePickerDraggedEditedInTheirTabAndRemoved) {
    installSamples({"Ornaments", "Textures"});
    ASSERT_TRUE(start());
    TEditor& ed = editor();
    topView(-20);
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddOrnamentButton")), Qt::LeftButton);
    TLibraryPickerWindow* picker = main()->LibraryPickerForm();
    QTRY_VERIFY(picker->isVisible());
    ASSERT_EQ(picker->LibListView->count(), 1);
    QTest::mouseClick(picker->LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      picker->LibListView->visualItemRect(picker->LibListView->item(0)).center());
    ASSERT_TRUE(ed.Adding.IsPlacing<TOrnamentKind>());
    viewClick({2, 0, 3});
    viewClick({-4, 0, -2});
    picker->close();
    EXPECT_FALSE(ed.Adding.IsPlacing<TOrnamentKind>());
    viewClick({0, 0, 6});
    ASSERT_EQ(project().NOrnaments(), 2);
    TOrnament& first = *project().Ornaments()[0];
    TOrnament& second = *project().Ornaments()[1];
    // Each at the floor's hit point less the model's origin centre (within a pixel of the view).
    const TPoint3D origin = first.Model()->OriginCenter();
    EXPECT_NEAR(first.Position().X, 2 - origin.X, 0.05);
    EXPECT_NEAR(first.Position().Z, 3 - origin.Z, 0.05);
    EXPECT_NEAR(first.Position().Y, -origin.Y, 1e-4);
    EXPECT_NEAR(second.Position().X, -4 - origin.X, 0.05);
    EXPECT_NEAR(second.Position().Z, -2 - origin.Z, 0.05);
    const TUITabs& tabs = ed.PanelSwitching.ZonesTabControl;
    const auto tabTexts = [&tabs] {
        std::vector<std::string> texts;
        for (int i = 0; i < tabs.Count(); ++i) {
            texts.push_back(tabs.Items(i).Text);
        }
        return texts;
    };
    EXPECT_EQ(tabTexts(), (std::vector<std::string>{"Orna 1: Truss Block", "Orna 2: Truss Block"}));

    // A click selects the first and brings its tab; a Shift-drag moves it in the floor's plane.
    viewClick(first.Position() + origin);
    ASSERT_EQ(ed.Selection.Selected().Raw(), std::vector<TObject*>{&first});
    auto* panel = dynamic_cast<TOrnamentFr*>(PanelOf<IObjectPanel>(first));
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY(panel->isVisible());
    const auto shiftDrag = [this](const TPoint3D& From, const TPoint3D& To) {
        const QPoint a = screenOf(From);
        const QPoint b = screenOf(To);
        QTest::mousePress(gl(), Qt::LeftButton, Qt::ShiftModifier, a);
        for (int k = 1; k <= 3; ++k) {
            const QPoint p = a + (b - a) * k / 3;
            QMouseEvent move(QEvent::MouseMove, p, gl()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::ShiftModifier);
            QCoreApplication::sendEvent(gl(), &move);
        }
        QTest::mouseRelease(gl(), Qt::LeftButton, Qt::ShiftModifier, b);
        QCoreApplication::processEvents();
    };
    const TPoint3D before = first.Position();
    shiftDrag(before + origin, before + origin + TPoint3D(3, 0, 1));
    EXPECT_NEAR(first.Position().X, before.X + 3, 0.05);
    EXPECT_NEAR(first.Position().Z, before.Z + 1, 0.05);
    EXPECT_FLOAT_EQ(first.Position().Y, before.Y);
    // The release keeps the drawn place to two decimals, and the fields show what the ornament keeps in
    // their own three, as they show any ornament's.
    const TPoint3D drawnAt = first.GraphicalObject->Position();
    for (const auto& [field, drawnValue, kept] : {std::tuple{panel->PosX, drawnAt.X, first.Position().X},
                                                  std::tuple{panel->PosZ, drawnAt.Z, first.Position().Z}}) {
        EXPECT_EQ(field->text(), QString::number(QString::number(drawnValue, 'f', 2).toDouble(), 'f', 3))
            << drawnValue;
        EXPECT_FLOAT_EQ(kept, field->text().toFloat());
    }
    // Locked, the same drag leaves it where it is.
    const TPoint3D moved = first.Position();
    main()->findChild<QAction*>(QStringLiteral("LockSelAction"))->trigger();
    ASSERT_TRUE(first.IsLocked());
    shiftDrag(moved + origin, moved + origin + TPoint3D(-3, 0, 2));
    EXPECT_EQ(first.Position(), moved);
    main()->findChild<QAction*>(QStringLiteral("UnlockSelAction"))->trigger();
    ASSERT_FALSE(first.IsLocked());

    // Edited in its tab: the name (the tab and the venue list name it as an open does), X, the height in the
    // "Z" row, the turn about the vertical axis ("Y axis"), which the drawing takes negated, and the width of
    // this model, which may be resized.
    type(panel->ZoneNameEdit, QStringLiteral("Stage left"));
    EXPECT_EQ(first.Name(), "Stage left");
    EXPECT_EQ(tabs.Items(0).Text, "Orna 1: Stage left");
    // The venue list names it as its tab, as listing every venue object does.
    auto* list = main()->findChild<QListWidget*>(QStringLiteral("ZonesListBox"));
    ASSERT_NE(list, nullptr);
    const auto listed = [list] {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i) {
            items.push_back(list->item(i)->text().toStdString());
        }
        return items;
    };
    EXPECT_EQ(listed(), std::vector<std::string>{"Orna 1: Stage left"});
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("ListAllZonesButton")), Qt::LeftButton);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Orna 1: Stage left", "Orna 2: Truss Block"}));
    type(panel->PosX, QStringLiteral("4"));
    type(panel->PosY, QStringLiteral("3"));
    type(panel->RotAngleZEdit, QStringLiteral("30"));
    EXPECT_FLOAT_EQ(first.Position().X, 4);
    EXPECT_FLOAT_EQ(first.Position().Y, -3);
    EXPECT_FLOAT_EQ(first.RotationAngle().Z, 30);
    EXPECT_EQ(panel->PosY->text(), QStringLiteral("3.000"));
    EXPECT_FLOAT_EQ(first.GraphicalObject->Position().X, 4);
    EXPECT_FLOAT_EQ(first.GraphicalObject->Position().Y, -3);
    const TModel3D* drawn = TOrnamentKind::OrnamentModel3D(first);
    ASSERT_NE(drawn, nullptr);
    EXPECT_FLOAT_EQ(drawn->RotationAngle().Z, -30);
    ASSERT_TRUE(first.Model()->IsSizeable());
    ASSERT_TRUE(panel->DimmenGroupBox->isEnabled());
    type(panel->LengthEdit, QStringLiteral("2"));
    EXPECT_FLOAT_EQ(first.Width(), 2);
    EXPECT_FLOAT_EQ(drawn->Width(), 2);

    // Remove in the tab: no question, the other is "Orna 1" now.
    QTest::mouseClick(panel->RemoveButton, Qt::LeftButton);
    ASSERT_EQ(project().NOrnaments(), 1);
    EXPECT_EQ(project().Ornaments()[0].get(), &second);
    EXPECT_EQ(tabTexts(), std::vector<std::string>{"Orna 1: Truss Block"});
    EXPECT_TRUE(boxes.shown.empty());

    // Delete takes the other; later clicks and drags where they were meet empty floor.
    const TPoint3D last = second.Position() + origin;
    viewClick(last);
    ASSERT_EQ(ed.Selection.Selected().Raw(), std::vector<TObject*>{&second});
    boxes.answers.push_back(TModalResult::mrYes);
    ASSERT_TRUE(testing::GiveFocus(gl()));
    QTest::keyClick(gl(), Qt::Key_Delete);
    ASSERT_EQ(project().NOrnaments(), 0);
    EXPECT_EQ(tabs.Count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    viewClick(last);
    shiftDrag(last, last + TPoint3D(1, 0, 1));
    viewClick(moved + origin);
    EXPECT_TRUE(ed.Selection.Selected().IsEmpty());
    EXPECT_EQ(ed.Kinds.Get<TOrnamentKind>()->Obj3DOrnaContainer.size(), 0u);
}

// In the first start's window, a zone named with as many capitals as a name holds and an ornament with as
// many of the widest capital: the Objects list shows each name whole on further lines instead of widening
// over the panels, and each object's panel, picked from the list, shows its name field whole and every
// control in view without a sideways scroll. In a wide window the list is as wide as the names again.
TEST_F(VenueWindow, TheLongestNamesLeaveTheVenuePanelsInViewAtTheFirstStartsSize) {
    installSamples({"Ornaments"});
    ASSERT_TRUE(start());
    const QString longest(40, QLatin1Char('W'));
    const QString capitals = QStringLiteral("MAIN DANCE FLOOR WITH MEZZANINE WEST WIN");
    topView(-20);
    const auto typeName = [&](QLineEdit* Name, const QString& Text) {
        QTest::mouseClick(Name, Qt::LeftButton);
        QTest::keyClick(Name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Name, Text);
        QTest::keyClick(Name, Qt::Key_Return);
    };
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddSurfaceButton")), Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1u);
    TZoneFr* zone = panelOf(*project().MappingZones()[0]);
    QTRY_VERIFY(zone != nullptr && zone->ZoneNameEdit->isVisible());
    typeName(zone->ZoneNameEdit, capitals);
    ASSERT_EQ(project().MappingZones()[0]->Name(), capitals.toStdString());
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("AddOrnamentButton")), Qt::LeftButton);
    TLibraryPickerWindow* picker = main()->LibraryPickerForm();
    QTRY_VERIFY(picker->isVisible());
    QTest::mouseClick(picker->LibListView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      picker->LibListView->visualItemRect(picker->LibListView->item(0)).center());
    viewClick({2, 0, 3});
    picker->close();
    ASSERT_TRUE(testing::ActivateAsAClickDoes(main()));
    ASSERT_EQ(project().NOrnaments(), 1);
    auto* ornament = dynamic_cast<TOrnamentFr*>(PanelOf<IObjectPanel>(*project().Ornaments()[0]));
    QTRY_VERIFY(ornament != nullptr && ornament->ZoneNameEdit->isVisible());
    typeName(ornament->ZoneNameEdit, longest);
    ASSERT_EQ(project().Ornaments()[0]->Name(), longest.toStdString());
    QTest::mouseClick(main()->findChild<QToolButton*>(QStringLiteral("ListAllZonesButton")), Qt::LeftButton);

    auto* list = main()->findChild<QListWidget*>(QStringLiteral("ZonesListBox"));
    auto* panels = main()->findChild<QScrollArea*>(QStringLiteral("ZonesScroll"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(list->count(), 2);
    // Each name stands inside the list's view, in as many lines as it needs at the least.
    const auto namesWhole = [list] {
        const int room = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            const QRect item = list->visualItemRect(list->item(i));
            const QRect lines = list->fontMetrics().boundingRect(QRect(0, 0, room, 10000),
                                                                 Qt::TextWrapAnywhere, list->item(i)->text());
            if (item.left() < 0 || item.right() >= room || item.height() < lines.height()) {
                return false;
            }
        }
        return list->horizontalScrollBar()->maximum() == 0;
    };
    QTRY_VERIFY(namesWhole());
    // The panel picked from the list: its name whole in its field, every control inside the panels' view.
    const auto panelInView = [panels](QLineEdit* Name) {
        QWidget* view = panels->viewport();
        if (panels->horizontalScrollBar()->isVisible() && panels->horizontalScrollBar()->maximum() > 0) {
            return false;
        }
        for (QWidget* w : panels->widget()->findChildren<QWidget*>()) {
            const bool control =
                qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
                qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QGroupBox*>(w) != nullptr;
            if (control && w->isVisible()) {
                const int left = w->mapTo(view, QPoint(0, 0)).x();
                if (left < 0 || left + w->width() > view->width()) {
                    return false;
                }
            }
        }
        QStyleOptionFrame frame;
        frame.initFrom(Name);
        const QRect text = Name->style()->subElementRect(QStyle::SE_LineEditContents, &frame, Name);
        return Name->fontMetrics().horizontalAdvance(Name->text()) <= text.width() - 4;
    };
    for (const auto& [row, field] :
         {std::pair{0, zone->ZoneNameEdit}, std::pair{1, ornament->ZoneNameEdit}}) {
        QLineEdit* name = field; // a name of its own: the waits below take it in lambdas
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        QTRY_VERIFY(name->isVisible());
        QTRY_VERIFY2(panelInView(name), list->item(row)->text().toLatin1().constData());
        EXPECT_TRUE(namesWhole());
    }
    // The zone's widest name: its field and the captions of the rows under it still fit beside the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    QTRY_VERIFY(zone->ZoneNameEdit->isVisible());
    typeName(zone->ZoneNameEdit, longest);
    ASSERT_EQ(project().MappingZones()[0]->Name(), longest.toStdString());
    QTRY_VERIFY2(panelInView(zone->ZoneNameEdit), "a zone named with 40 W");
    EXPECT_TRUE(namesWhole());

    // Wide, each name on one line again.
    main()->resize(1600, 1000);
    QTRY_VERIFY(namesWhole());
    for (int i = 0; i < list->count(); ++i) {
        QTRY_VERIFY(list->visualItemRect(list->item(i)).height() < 2 * list->fontMetrics().height());
    }
    EXPECT_TRUE(panelInView(ornament->ZoneNameEdit));
}

// A DXF outline read in the window: its three lines drawn in red on the floor, its circle not; a file
// that cannot be read is reported and the outline stays.
TEST_F(VenueWindow, ADxfOutlineDrawsItsLinesInRedAndAnUnreadableFileKeepsIt) {
    ASSERT_TRUE(start());
    TEditor& ed = editor();
    topView(-20);
    // Metres; the drawing's y is the scene's Z: a square's three sides from (-6, -3) to (6, 3), and a circle.
    const std::string file = (root / "hall.dxf").string();
    {
        std::ofstream d(file);
        d << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
        const float lines[3][4] = {{-6, -3, 6, -3}, {6, -3, 6, 3}, {6, 3, -6, 3}};
        for (const auto& l : lines) {
            d << "0\nLINE\n8\n0\n10\n"
              << l[0] << "\n20\n"
              << l[1] << "\n30\n0\n11\n"
              << l[2] << "\n21\n"
              << l[3] << "\n31\n0\n";
        }
        d << "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2\n0\nENDSEC\n0\nEOF\n";
    }
    const std::vector<TPoint3D> midpoints = {{0, 0, -3}, {6, 0, 0}, {0, 0, 3}};
    const std::vector<TPoint3D> blank = {{-6, 0, 0}, {2, 0, 0}, {0, 0, 2}}; // the open side, the circle
    const auto redAround = [&](const QImage& Image, const TPoint3D& p) {
        const QPoint c = screenOf(p) * Image.devicePixelRatio();
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (near(Image.pixelColor(c + QPoint(dx, dy)), Qt::red, 40)) {
                    return true;
                }
            }
        }
        return false;
    };
    const auto outlineShown = [&] {
        const QImage image = frame();
        bool all = true;
        for (const TPoint3D& p : midpoints) {
            all = all && redAround(image, p);
        }
        for (const TPoint3D& p : blank) {
            all = all && !redAround(image, p);
        }
        return all;
    };
    QTRY_VERIFY(gl()->IsReady());
    EXPECT_FALSE(redAround(frame(), midpoints[0]));
    files.answers = {file};
    ed.DxfOutline.dxfButtonClick();
    ASSERT_EQ(ed.DxfOutline.Lines3DList.size(), 3u);
    QTRY_VERIFY(outlineShown());

    // A folder in place of the file: one message, the outline drawn as before.
    std::filesystem::create_directories(root / "folder.dxf");
    files.answers = {(root / "folder.dxf").string()};
    ed.DxfOutline.dxfButtonClick();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(ed.DxfOutline.Lines3DList.size(), 3u);
    QTRY_VERIFY(outlineShown());
}

// A decimal number typed into the reference dialog's colour tolerance, with either separator, is taken as
// the whole number nearest to it, never as its digits run together (12.5 as 125).
TEST_F(VenueWindow, ADecimalTypedIntoThePictureToleranceIsTakenAsTheNearestWholeNumber) {
    ASSERT_TRUE(start());
    auto* add = main()->findChild<QToolButton*>(QStringLiteral("AddPictureSurfaceButton"));
    ASSERT_NE(add, nullptr);
    files.answers = {png("tolerance.png", 200, 100)};
    std::vector<std::string> shown;
    whenReferenceModal([&](TPictureReferenceWindow& w) {
        QSpinBox* box = w.ToleranceNB;
        for (const char* typed : {"12.5", "7,4", "40,5"}) {
            QTest::mouseClick(box, Qt::LeftButton);
            ASSERT_TRUE(testing::ProcessEventsUntil([box] { return box->hasFocus(); }, 10000));
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromLatin1(typed));
            QTest::keyClick(box, Qt::Key_Return);
            QCoreApplication::processEvents();
            shown.push_back(box->text().toStdString());
        }
        QTest::mouseClick(w.CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(shown, (std::vector<std::string>{"13", "7", "41"}));
}

} // namespace
} // namespace vendrel
