#include "editor/kinds/zone_appearance.h"
#include "editor/kinds/zone_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "../files/library_fixture.h"
#include "editor/base/units.h"
#include "editor/editor.h"
#include "editor/kinds/zone_kind.h"
#include "editor/kinds/zone_picture_flow.h"
#include "editor/library/zone_pictures.h"
#include "objects_fixture.h"
#include "platform/core/file_dialog.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::FakePictureFlowView;
using testing::ObjectsFixture;
using testing::TempDir;

// Pictures of these tests are text files "GRID <width> <height>" followed by each pixel's ARGB in hex,
// row by row; anything else does not decode.
struct GridPictureDecoder : IImageDecoder {
    bool DecodeImage(std::span<const uint8_t> b, TBitmap& image) override {
        std::istringstream in(std::string(b.begin(), b.end()));
        std::string tag;
        int w = 0, h = 0;
        if (!(in >> tag >> w >> h) || tag != "GRID" || w <= 0 || h <= 0) {
            return false;
        }
        TBitmap read(w, h);
        for (TAlphaColor& px : read.Pixels()) {
            if (!(in >> std::hex >> px)) {
                return false;
            }
        }
        image = std::move(read);
        return true;
    }
};

void writeGrid(const fs::path& file, const TBitmap& picture) {
    fs::create_directories(file.parent_path());
    std::ostringstream text;
    text << "GRID " << picture.Width() << " " << picture.Height();
    for (TAlphaColor px : picture.Pixels()) {
        text << " " << std::hex << px;
    }
    const std::string s = text.str();
    testing::WriteBytes(file, std::vector<uint8_t>(s.begin(), s.end()));
}

// A 3 x 2 picture whose pixels all differ; its first pixel is the key colour of the tests.
constexpr TAlphaColor kKey = 0xFF102030;
TBitmap sample() {
    TBitmap p(3, 2);
    p.Pixels() = {kKey, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
    return p;
}
TBitmap turned(TBitmap p, double degrees) {
    RotatePicture(p, degrees);
    return p;
}

struct ZoneAppearance : ::testing::Test {
    ObjectsFixture f;
    TempDir dir;
    GridPictureDecoder decoder;
    ImageDecoderGuard decoderGuard{decoder};
    TZoneAppearance& looks = *f.editor->Kinds.Get<TZoneKind>()->ZoneAppearance;
    std::vector<TMappingZone*> zones;

    ZoneAppearance() {
        looks.AppDataPath = dir.path;
        for (int i = 0; i < 3; ++i) {
            zones.push_back(f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone(
                {.Name = "Z", .Width = 10, .Depth = 10, .Height = 0.1f, .Type = TSurfaceType::qzaRectangle}));
        }
        for (TMappingZone* z : zones) {
            z->SetIsObjectSelected(true);
            f.editor->Selection.Select(z);
        }
        f.editor->Selection.UpdateAllSelection();
        zones[2]->SetIsLocked(true);
    }
    fs::path picture(const std::string& name, const TBitmap& p = sample()) {
        writeGrid(dir.path / name, p);
        return dir.path / name;
    }
    fs::path broken(const std::string& name) {
        testing::WriteBytes(dir.path / name, {'n', 'o', 'p', 'e'});
        return dir.path / name;
    }
};

TEST(ZonePictures, TurnsByWholeQuarterTurnsOnly) {
    const TBitmap p = sample();
    TBitmap quarter(2, 3);
    // Clockwise: the left column, read upwards, becomes the top row.
    quarter.Pixels() = {0xFF000004, kKey, 0xFF000005, 0xFF000002, 0xFF000006, 0xFF000003};
    TBitmap half(3, 2);
    half.Pixels() = {0xFF000006, 0xFF000005, 0xFF000004, 0xFF000003, 0xFF000002, kKey};
    EXPECT_EQ(turned(p, 90), quarter);
    EXPECT_EQ(turned(p, -270), quarter);
    EXPECT_EQ(turned(p, 180), half);
    EXPECT_EQ(turned(p, -90), turned(quarter, 180));
    EXPECT_EQ(turned(p, 360), p);
    EXPECT_EQ(turned(p, 45), p);
    EXPECT_EQ(turned(p, std::nan("")), p);
}

TEST_F(ZoneAppearance, APictureGoesOnEveryUnlockedZoneMadeTransparentThenTurned) {
    zones[1]->SetImgTextureRot(90);
    zones[1]->SetImageTextureHasTransparecy(true);
    zones[1]->SetImgTransparentColor(kKey);
    zones[1]->SetImgTranspTolerance(1);
    const fs::path file = picture("floor.png");

    EXPECT_TRUE(looks.SetZonePictureOnSelection(file.string()));
    EXPECT_TRUE(f.boxes.shown.empty());
    ASSERT_NE(zones[0]->ImageTexture(), nullptr);
    EXPECT_EQ(*zones[0]->ImageTexture(), sample());
    EXPECT_EQ(zones[0]->ImageTexturePath(), file.string());
    EXPECT_EQ(zones[0]->ImageTextureType(), TTextureType::qzaLoadedImage);
    // Each zone has its own copy: made transparent at its key colour, then turned by its rotation.
    TBitmap expected = sample();
    expected.Pixels()[0] = TAlphaColors::Null;
    ASSERT_NE(zones[1]->ImageTexture(), nullptr);
    EXPECT_EQ(*zones[1]->ImageTexture(), turned(expected, 90));
    EXPECT_EQ(zones[2]->ImageTexture(), nullptr); // locked by its own lock
    EXPECT_EQ(zones[2]->ImageTextureType(), TTextureType::qzaColor);
}

// Zones that show a picture alike share one image and the texture made of it (one upload); a zone
// turned its own way has its own, and a later change of one zone leaves the others' pictures alone.
TEST_F(ZoneAppearance, ZonesShowingAPictureAlikeShareItAndAChangeOfOneLeavesTheOthers) {
    zones[2]->SetIsLocked(false);
    zones[2]->SetImgTextureRot(90);
    ASSERT_TRUE(looks.SetZonePictureOnSelection(picture("floor.png").string()));
    ASSERT_NE(zones[0]->ImageTexture(), nullptr);
    EXPECT_EQ(zones[0]->SharedImageTexture(), zones[1]->SharedImageTexture());
    EXPECT_EQ(zones[0]->TopFloorMaterial()->Material().Texture,
              zones[1]->TopFloorMaterial()->Material().Texture);
    EXPECT_NE(zones[2]->SharedImageTexture(), zones[0]->SharedImageTexture());
    EXPECT_EQ(*zones[2]->ImageTexture(), turned(sample(), 90));

    const TBitmap floor0 = zones[0]->TopFloorMaterial()->Texture();
    zones[0]->SetIsLocked(true);
    zones[2]->SetIsLocked(true);
    ASSERT_TRUE(looks.SetZoneRotateTextureOnSelection("180"));
    EXPECT_EQ(*zones[1]->ImageTexture(), turned(sample(), 180));
    EXPECT_EQ(*zones[0]->ImageTexture(), sample());
    EXPECT_EQ(zones[0]->TopFloorMaterial()->Texture(), floor0);
    ASSERT_TRUE(looks.SetZoneTransparentOnSelection(kKey, 1, false));
    EXPECT_EQ(*zones[0]->ImageTexture(), sample());
    EXPECT_EQ(*zones[2]->ImageTexture(), turned(sample(), 90));
}

TEST_F(ZoneAppearance, AFileThatDoesNotDecodeIsReportedOnceAndChangesNoZone) {
    const fs::path good = picture("good.png");
    ASSERT_TRUE(looks.SetZonePictureOnSelection(good.string()));
    const TBitmap* before = zones[0]->ImageTexture();
    const fs::path bad = broken("bad.png");

    EXPECT_FALSE(looks.SetZonePictureOnSelection(bad.string()));
    EXPECT_FALSE(looks.SetZonePictureOnSelection((dir.path / "missing.png").string()));
    ASSERT_EQ(f.boxes.shown.size(), 2u);
    EXPECT_EQ(f.boxes.shown[0].text, TZoneAppearance::PictureErrorText(bad));
    EXPECT_EQ(zones[0]->ImageTexture(), before);
    EXPECT_EQ(zones[1]->ImageTexturePath(), good.string());

    // A library texture that does not decode leaves the zones' texture names and types alone too.
    EXPECT_FALSE(looks.SetZoneTextureOnSelection(bad.string(), "bad.png"));
    EXPECT_EQ(zones[0]->ImageTextureLibName(), "");
    EXPECT_EQ(zones[0]->ImageTextureType(), TTextureType::qzaLoadedImage);
    EXPECT_EQ(zones[0]->ImageTexture(), before);
}

TEST_F(ZoneAppearance, ALibraryTextureTheZoneCarriesOnlyTakesItsType) {
    const fs::path wood = picture("Textures/wood.png");
    zones[1]->SetImageTextureLibName("wood.png"); // carries it already, shown as a colour
    zones[0]->SetImgTextureRot(180);

    EXPECT_TRUE(looks.SetZoneTextureOnSelection(wood.string(), "wood.png"));
    EXPECT_EQ(zones[0]->ImageTextureType(), TTextureType::qzaLibTexture);
    EXPECT_EQ(zones[0]->ImageTextureLibName(), "wood.png");
    ASSERT_NE(zones[0]->ImageTexture(), nullptr);
    EXPECT_EQ(*zones[0]->ImageTexture(), turned(sample(), 180));
    EXPECT_EQ(zones[1]->ImageTextureType(), TTextureType::qzaLibTexture);
    EXPECT_EQ(zones[1]->ImageTexture(), nullptr);
}

TEST_F(ZoneAppearance, RotationReloadsThePictureTurnsItThenMakesItTransparent) {
    const int fills0 = f.panels.zones[0]->fills;
    const int fills1 = f.panels.zones[1]->fills;
    const fs::path file = picture("floor.png");
    ASSERT_TRUE(looks.SetZonePictureOnSelection(file.string()));
    zones[0]->SetImageTextureHasTransparecy(true);
    zones[0]->SetImgTransparentColor(kKey);
    zones[0]->SetImgTranspTolerance(1);
    zones[1]->SetImgTextureRot(90);

    EXPECT_TRUE(looks.SetZoneRotateTextureOnSelection("-90"));
    TBitmap expected = turned(sample(), -90);
    std::replace(expected.Pixels().begin(), expected.Pixels().end(), kKey, TAlphaColors::Null);
    EXPECT_EQ(zones[0]->ImgTextureRot(), -90);
    EXPECT_EQ(*zones[0]->ImageTexture(), expected);
    EXPECT_EQ(*zones[1]->ImageTexture(), turned(sample(), -90)); // from the file, not turned twice
    EXPECT_EQ(f.panels.zones[0]->fills - fills0, 1);             // the panel shows the new rotation

    // A zone that shows the rotation already is left alone; a colour zone only stores it.
    zones[1]->SetImageTexture(nullptr);
    zones[1]->SetImageTextureType(TTextureType::qzaColor);
    EXPECT_TRUE(looks.SetZoneRotateTextureOnSelection("180"));
    EXPECT_EQ(zones[1]->ImgTextureRot(), 180);
    EXPECT_EQ(zones[1]->ImageTexture(), nullptr);
    EXPECT_TRUE(looks.SetZoneRotateTextureOnSelection("180"));
    EXPECT_EQ(f.panels.zones[1]->fills - fills1, 2); // "-90", "180", not the "180" again

    // A picture file gone since: said once, no zone turns.
    fs::remove(file);
    EXPECT_FALSE(looks.SetZoneRotateTextureOnSelection("90"));
    EXPECT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(zones[0]->ImgTextureRot(), 180);
    EXPECT_EQ(zones[1]->ImgTextureRot(), 180);
}

TEST_F(ZoneAppearance, TransparencyIsAppliedToTheReloadedPictureBeforeItIsTurned) {
    zones[0]->SetImgTextureRot(90);
    ASSERT_TRUE(looks.SetZonePictureOnSelection(picture("floor.png").string()));
    EXPECT_TRUE(looks.SetZoneTransparentOnSelection(kKey, 1, false));
    TBitmap expected = sample();
    expected.Pixels()[0] = TAlphaColors::Null;
    EXPECT_TRUE(zones[0]->ImageTextureHasTransparecy());
    EXPECT_EQ(zones[0]->ImgTransparentColor(), kKey);
    EXPECT_EQ(*zones[0]->ImageTexture(), turned(expected, 90));
    // Clearing the colour brings the whole picture back.
    EXPECT_TRUE(looks.SetZoneTransparentOnSelection(kKey, 1, true));
    EXPECT_FALSE(zones[0]->ImageTextureHasTransparecy());
    EXPECT_EQ(*zones[0]->ImageTexture(), turned(sample(), 90));
}

TEST_F(ZoneAppearance, OpacityColourSidesAndClearing) {
    const int fills0 = f.panels.zones[0]->fills;
    ASSERT_TRUE(looks.SetZonePictureOnSelection(picture("floor.png").string()));
    looks.SetOpacityTextureOnSelection("50");
    EXPECT_DOUBLE_EQ(zones[0]->ImgTextureOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(zones[2]->ImgTextureOpacity(), 1.0);
    looks.SetOpacityTextureOnSelection("50");
    EXPECT_EQ(f.panels.zones[0]->fills - fills0, 1); // the same value again is left alone

    looks.SetZoneColorOnSelection(0xFF336699);
    EXPECT_EQ(zones[1]->ImgTextureColor(), 0xFF336699u);
    EXPECT_EQ(zones[1]->ImageTextureType(), TTextureType::qzaLoadedImage);
    EXPECT_NE(zones[2]->ImgTextureColor(), 0xFF336699u);

    looks.SetTextureSideOnSelection({.Front = false, .Back = true, .Shaft = true});
    EXPECT_EQ(zones[0]->TextureSides(), (TExtrudedShapeSides{false, true, true}));
    EXPECT_EQ(TZoneKind::ZoneSolid(*zones[0])->MaterialFloorSource(),
              f.editor->Kinds.Get<TZoneKind>()->NoMapMaterial.get());

    looks.SetZoneClearTextureOnSelection();
    EXPECT_EQ(zones[0]->ImageTexture(), nullptr);
    EXPECT_EQ(zones[0]->ImageTexturePath(), "");
    EXPECT_EQ(zones[0]->ImageTextureType(), TTextureType::qzaColor);
}

// With the back texture side on, a picture lying over the map shows on the back face from a thickness of
// 0.11 m (as the float stores it) and the map below that; the face follows a later thickness change.
TEST_F(ZoneAppearance, TheBackFaceShowsThePictureFromElevenCentimetresAndTheMapBelow) {
    TZoneKind& kinds = *f.editor->Kinds.Get<TZoneKind>();
    for (TMappingZone* z : zones) {
        z->SetListenLevel(0);
    }
    ASSERT_TRUE(looks.SetZonePictureOnSelection(picture("floor.png").string()));
    TMappingZone& zone = *zones[0];
    ASSERT_TRUE(zone.isTextureOverSPL());
    const auto back = [&] { return TZoneKind::ZoneSolid(zone)->MaterialBackSource(); };
    kinds.SetZoneThickness(zone, 0.10);
    looks.SetTextureSideOnSelection({.Front = true, .Back = true, .Shaft = false});
    EXPECT_EQ(back(), zone.MapMaterial());
    kinds.SetZoneThickness(zone, 0.11);
    EXPECT_EQ(back(), zone.TopFloorMaterial());
    kinds.SetZoneThickness(zone, 0.10);
    EXPECT_EQ(back(), zone.MapMaterial());
    // Without the back side: the zone floor's material whatever the thickness.
    looks.SetTextureSideOnSelection({.Front = true, .Back = false, .Shaft = false});
    EXPECT_EQ(back(), kinds.ZoneFloorMaterial.get());
}

// A new picture zone and the reference dialog, with the dialog driven as a user drives it: the picture
// shown at twice its size, two points clicked, a length typed.
struct PictureZones : ZoneAppearance {
    RecordingFileDialog files;
    TScopedFileDialogService fileService{&files};
    TZonePictureFlow& flow = *f.editor->Kinds.Get<TZoneKind>()->PictureFlow;
    std::function<void(TPictureReference&)> user;
    int dialogs = 0;
    FakePictureFlowView window;
    TViewConnection<IPictureFlowView> windowConnection{flow.View, window};

    PictureZones() {
        window.reference = [this](TPictureReference& r) {
            ++dialogs;
            r.FormActivate(2.0 * r.Picture().Width(), 2.0 * r.Picture().Height());
            if (user) {
                user(r);
            }
            return true;
        };
    }
    // Clicks the two points (picture pixels) and types the length.
    static void points(TPictureReference& r, TPointF a, TPointF b, const std::string& length) {
        r.MouseDown(2 * a.X, 2 * a.Y, false);
        r.MouseUp(2 * a.X, 2 * a.Y, false);
        r.MouseMove(2 * b.X, 2 * b.Y, false);
        r.MouseDown(2 * b.X, 2 * b.Y, false);
        r.MouseUp(2 * b.X, 2 * b.Y, false);
        r.LengthExit(length);
    }
    TMappingZone* addPictureZone() {
        return f.editor->Kinds.Get<TZoneKind>()->AddNewZoneButtonClick(TNewZoneKind::Picture);
    }
};

TEST_F(PictureZones, TwoPointsAndTheirLengthSizeANewZone) {
    files.answers = {picture("plan.png", TBitmap(100, 50, 0xFF808080)).string()};
    user = [](TPictureReference& r) {
        // The new picture starts at 0.1 m a pixel: 10 m over its width.
        EXPECT_DOUBLE_EQ(r.MetersPerPixel, 0.1);
        EXPECT_TRUE(r.IsSettingBeginpoint);
        points(r, {0, 0}, {100, 0}, "20");
    };
    const size_t before = f.project->NMappingZones();
    TMappingZone* zone = addPictureZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(f.project->NMappingZones(), before + 1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FLOAT_EQ(zone->Width(), 20.0f);
    EXPECT_FLOAT_EQ(zone->Depth(), 10.0f);
    EXPECT_FLOAT_EQ(zone->RefLength(), 20.0f);
    EXPECT_DOUBLE_EQ(zone->RefEndX(), 100.0);
    EXPECT_EQ(zone->ImageTexture()->Width(), 100);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].Filter, "Images |*.png;*.jpg;*.jpeg;*.bmp");
    EXPECT_TRUE(f.boxes.shown.empty());

    // The options button: the stored points come back; a length alone rescales.
    user = [](TPictureReference& r) {
        EXPECT_FALSE(r.NeedSetNewPoints);
        EXPECT_FLOAT_EQ(r.Endpoint.X, 100.0f);
        EXPECT_DOUBLE_EQ(r.MetersPerPixel, 0.2);
        r.LengthExit("5");
    };
    flow.OptionsClick(*zone);
    EXPECT_FLOAT_EQ(zone->Width(), 5.0f);
    EXPECT_FLOAT_EQ(zone->Depth(), 2.5f);
}

// A reference length is the zone's own: typed as 4.05 ft, the dialog opened in metres shows it as 1.23
// m, and a moved point with the field left as it shows keeps it whole; the scale follows the kept length.
TEST_F(PictureZones, AReferenceLengthStaysWholeThroughItsFieldInAnotherUnit) {
    files.answers = {picture("plan.png", TBitmap(100, 50, 0xFF808080)).string()};
    f.editor->State.Units = UnitSystemOf(false);
    user = [](TPictureReference& r) { points(r, {0, 0}, {100, 0}, "4.05"); };
    TMappingZone* zone = addPictureZone();
    ASSERT_NE(zone, nullptr);
    const float kept = zone->RefLength();
    ASSERT_NEAR(kept, 4.05 * 0.3048, 1e-6);
    f.editor->State.Units = UnitSystemOf(true);
    user = [](TPictureReference& r) {
        EXPECT_EQ(r.ABLengthText, "1.23");
        // The end point dragged from the picture's right edge to its middle.
        r.MouseDown(200, 0, false);
        r.MouseMove(100, 0, false);
        r.MouseUp(100, 0, false);
        r.LengthExit(r.ABLengthText);
    };
    flow.OptionsClick(*zone);
    EXPECT_EQ(zone->RefLength(), kept);
    EXPECT_DOUBLE_EQ(zone->RefEndX(), 50.0);
    // 2.469 m over the whole picture, as the length field commits it: 2.47, not 2 x 1.23 = 2.46.
    EXPECT_FLOAT_EQ(zone->Width(), 2.47f);
}

// A picture's scale sizes the zone as its length and width fields commit it: two decimals in the unit
// shown, within the fields' 0.1 to 250 m; a trapezium's larger width takes the width.
TEST_F(PictureZones, AScaleSizesTheZoneAsItsFieldsCommitIt) {
    constexpr double kFeet = 3.2808398950131235;
    struct Case {
        const char* what;
        bool metric;
        TSurfaceType type;
        double metersPerPixel; // over a picture 100 x 30 pixels
        float length, width;   // metres: the zone's length and its width (a trapezium's back width)
    };
    const Case cases[] = {
        {"two decimals", true, TSurfaceType::qzaRectangle, 0.0333, 3.33f, 1.0f},   // 3.33 x 0.999
        {"up to the limit", true, TSurfaceType::qzaRectangle, 0.0005, 0.1f, 0.1f}, // 0.05 x 0.015
        {"feet", false, TSurfaceType::qzaRectangle, 0.01 / kFeet, float(1 / kFeet),
         float(0.33 / kFeet)}, // 1 x 0.3 ft: 0.33 ft, the limit as the field shows it
        {"trapezium", true, TSurfaceType::qzaTrapezium, 0.0333, 3.33f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.editor->State.Units = UnitSystemOf(c.metric);
        TMappingZone* zone = f.editor->Kinds.Get<TZoneKind>()->AddNewMappingZone(
            {.Name = "P", .Width = 10, .Depth = 10, .Height = 0.1f, .Type = c.type});
        ASSERT_NE(zone, nullptr);
        if (c.type == TSurfaceType::qzaTrapezium) {
            zone->SetTrapezWidth1(4);
            zone->SetTrapezWidth2(8);
        }
        ASSERT_TRUE(flow.SetDimensionsInZone(*zone, c.metersPerPixel, 100, 30));
        EXPECT_FLOAT_EQ(zone->Width(), c.length);
        if (c.type == TSurfaceType::qzaTrapezium) {
            EXPECT_FLOAT_EQ(static_cast<float>(zone->TrapezWidth2()), c.width);
            EXPECT_FLOAT_EQ(static_cast<float>(zone->TrapezWidth1()), 4.0f);
        } else {
            EXPECT_FLOAT_EQ(zone->Depth(), c.width);
        }
    }
    EXPECT_TRUE(f.boxes.shown.empty());
}

TEST_F(PictureZones, WhatGivesNoSizeChangesNothing) {
    struct Case {
        const char* what;
        bool cancel;     // the file dialog is cancelled
        bool unreadable; // the file does not decode
        TPointF a, b;    // the points the user clicks
        const char* length;
        bool zoneStays;
        size_t messages;
    };
    const Case cases[] = {
        {"cancelled", true, false, {}, {}, "", false, 0},
        {"unreadable", false, true, {}, {}, "", false, 1},
        {"coincident points", false, false, {40, 20}, {40, 20}, "10", true, 0},
        {"above 250 m", false, false, {0, 0}, {1, 0}, "3", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.boxes.shown.clear();
        files.answers.clear();
        if (!c.cancel) {
            files.answers.push_back(c.unreadable
                                        ? broken("bad.png").string()
                                        : picture("plan.png", TBitmap(100, 50, 0xFF808080)).string());
        }
        user = [&](TPictureReference& r) { points(r, c.a, c.b, c.length); };
        const size_t before = f.project->NMappingZones();
        TMappingZone* zone = addPictureZone();
        EXPECT_EQ(zone != nullptr, c.zoneStays);
        EXPECT_EQ(f.project->NMappingZones(), before + (c.zoneStays ? 1 : 0));
        EXPECT_EQ(f.boxes.shown.size(), c.messages);
        if (zone != nullptr) {
            EXPECT_FLOAT_EQ(zone->Width(), 10.0f); // the new zone's own size
            EXPECT_FLOAT_EQ(zone->Depth(), 10.0f);
            EXPECT_TRUE(std::isfinite(zone->RefLength()));
        }
        if (c.messages == 1 && c.zoneStays) {
            EXPECT_EQ(f.boxes.shown[0].text, MaxZoneSizeMessage());
        }
    }
}

TEST_F(PictureZones, LibTextureTakesThePickersChoiceOnOk) {
    picture("Textures/Wood.png");
    int shown = 0;
    testing::FakePickerView picker(f.editor->Picker);
    picker.modal = [&] {
        ++shown;
        EXPECT_EQ(f.editor->Picker.Mode, TLibraryPickerMode::Texture);
        f.editor->Picker.Name = "Wood.png";
        return true;
    };
    flow.LibTextureClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(zones[0]->ImageTextureLibName(), "Wood.png");
    EXPECT_EQ(zones[0]->ImageTextureType(), TTextureType::qzaLibTexture);
    EXPECT_EQ(zones[2]->ImageTextureLibName(), ""); // locked
    // Cancelled: nothing.
    picker.modal = [] { return false; };
    looks.SetZoneClearTextureOnSelection();
    flow.LibTextureClick();
    EXPECT_EQ(zones[0]->ImageTextureLibName(), "");
}

} // namespace
} // namespace vendrel
