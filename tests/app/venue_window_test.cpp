// Dressing the venue in the real window: the library picker's modes, the zone panel's corners and
// texture, picture zones drawn to scale and ornaments.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "acoustics/cab_model.h"
#include "acoustics/mapping_zone.h"
#include "acoustics/model_registry.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/map_bar.h"
#include "editor/qt/picture_reference_window.h"
#include "editor/qt/viewport_panel.h"
#include "panels/zone_panel.h"
#include "platform/core/camera.h"
#include "platform/core/file_dialog.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

using testing::ProgramWindow;

class VenueWindow : public ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        SetFileDialogService(&files);
    }
    void TearDown() override {
        program.reset();
        SetFileDialogService(nullptr);
        ProgramWindow::TearDown();
    }
    RecordingFileDialog files;

    TZoneFr* panelOf(const TMappingZone& z) const { return dynamic_cast<TZoneFr*>(PanelOf<IObjectPanel>(z)); }
    static void type(QLineEdit* Edit, const QString& Text) {
        // The field commits when the focus leaves it, so it must hold the focus first: a modal window
        // closed just before gives the activation back to the main window only later.
        Edit->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Edit->window()));
        Edit->setFocus();
        QTRY_VERIFY(Edit->hasFocus());
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Tab);
    }
    TMappingZone* addZone(float X, float Length, float Width) {
        TEditor& ed = editor();
        return ed.Adding.AddNewMappingZone("Zone", TPoint3D(X, 0, 0), TPoint3D(), Length, Width, 0.1f, false,
                                           TSurfaceType::qzaRectangle, true, ed.Layers.SelectedLayer, {});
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
        auto* timer = new QTimer(main());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, Act] {
            auto* window = qobject_cast<TPictureReferenceWindow*>(QApplication::activeModalWidget());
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
    TEditor& editor() const { return *main()->Editor; }
    TAcousticProject& project() const { return *main()->AcousticProject; }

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
    ed.Adding.AddNewMappingZone("Zone", TPoint3D(-5, 0, 0), TPoint3D(), 10, 10, 0.1f, false,
                                TSurfaceType::qzaRectangle, true, ed.Layers.SelectedLayer, {});
    ed.Adding.AddNewCabinet("SP12", "", "", TPoint3D(0, 2, -3), {}, false, TCabPlacement::qzaVertical, 0,
                            true, false, ed.Layers.SelectedLayer, 0, 0);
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
    EXPECT_TRUE(QTest::qWaitFor(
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
    ASSERT_TRUE(start());
    TMappingZone& zone = *addZone(0, 10, 6);
    QCoreApplication::processEvents();
    TZoneFr* panel = panelOf(zone);
    ASSERT_NE(panel, nullptr);
    QTRY_VERIFY(panel->LayoutCorners->isVisible());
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
    topLeft.Type->setFocus();
    QTest::keyClick(topLeft.Type, Qt::Key_Home);
    EXPECT_EQ(zone.TLCornerType(), TCornerType::Round);
    EXPECT_DOUBLE_EQ(zone.TLXRadius(), 5.0);
}

TEST_F(VenueWindow, TheTextureGroupDressesTheUnlockedSelectedZones) {
    ASSERT_TRUE(start());
    TEditor& ed = editor();
    // The locked zone first: the panel on show is the last zone's.
    std::vector<TMappingZone*> zones{addZone(20, 10, 10), addZone(-20, 10, 10), addZone(0, 10, 10)};
    for (TMappingZone* z : zones) {
        z->SetIsObjectSelected(true);
        ed.State.SelectedObjList.Add(z);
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
    panel->RotTextureCB->setFocus();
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
        // (QTest takes a null point for the widget's centre: the top row is y = 1.)
        QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(0, 1));
        QTest::mouseMove(w.Image1, QPoint(right, 1));
        QTest::mouseClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(right, 1));
        type(w.ABLengthNB, QStringLiteral("10"));
        metersPerPixel = ed.PictureFlow.Reference.MetersPerPixel;
        // The picture fills the view, stretched.
        const QImage frame = w.Image1->Grab();
        EXPECT_EQ(frame.pixelColor(right / 4, frame.height() / 2), QColor(Qt::red));
        QTest::mouseClick(w.OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(project().NMappingZones(), 1u);
    TMappingZone& zone = *project().MappingZones().at(0);
    EXPECT_EQ(zone.SurfaceType(), TSurfaceType::qzaPicture);
    ASSERT_GT(metersPerPixel, 0.0);
    // The points span the picture's width within a display pixel.
    EXPECT_NEAR(zone.Width(), 10.0, 0.1);
    EXPECT_FLOAT_EQ(zone.Width(), static_cast<float>(metersPerPixel * 1000));
    EXPECT_FLOAT_EQ(zone.Depth(), static_cast<float>(metersPerPixel * 500));
    EXPECT_TRUE(boxes.shown.empty());
}

// A picture loaded on a zone lying at the floor shows in the view, its two halves where they lie, up to
// the zone's corners.
TEST_F(VenueWindow, ThePictureShowsOnTheZoneUpToItsCorners) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    TEditor& ed = editor();
    // X from -10 to 10, Z from -5 to 5.
    TMappingZone& zone = *addZone(-10, 20, 10);
    zone.SetIsObjectSelected(true);
    ed.State.SelectedObjList.Add(&zone);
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
    EXPECT_TRUE(editor().State.InsertInMousePos_Ornament);
    w->close();
    EXPECT_FALSE(editor().State.InsertInMousePos_Ornament);
}

} // namespace
} // namespace vendrel
