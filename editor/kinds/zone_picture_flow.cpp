/*
 * Puts pictures, library textures and colours on mapping zones and sizes a zone from its picture.
 * Picture work runs from a chosen file through the appearance facet to a reference dialog, where
 * two points and the length between them give metres per pixel, and from there to the zone kind's
 * size commands. The dialog state in Reference is a member shared by the loading, options and
 * new-zone paths, so it is filled from the zone before each run and read back only once the dialog
 * is accepted. View and ZoneKind are used without a null check and must be set before a command
 * runs.
 */
#include "editor/kinds/zone_picture_flow.h"

#include "acoustics/mapping_zone.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/units.h"
#include "editor/kinds/zone_appearance.h"
#include "editor/kinds/zone_editing.h"
#include "editor/kinds/zone_kind.h"
#include "editor/library/library_picker.h"
#include "editor/library/zone_pictures.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/scene_objects.h"
#include "platform/core/file_dialog.h"
#include "platform/core/message_box.h"
#include "scene/color_helpers.h"

#include <algorithm>
#include <cmath>

namespace vendrel {

namespace fs = std::filesystem;

TZonePictureFlow::TZonePictureFlow(const TZonePictureFlowDeps& Deps) : deps_(Deps) {}

std::optional<std::string> TZonePictureFlow::askPictureFile() const {
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::fdOpen;
    request.Filter = "Images |*.png;*.jpg;*.jpeg;*.bmp";
    return FileDialogService().Execute(request);
}

// Makes the reference line run along the top edge of the pixel grid, from (0, 0) to (Width, 0),
// standing for Length metres. An 800 pixel wide picture on a 4 m zone thus starts at 4 / 800 =
// 0.005 m per pixel.
void TZonePictureFlow::resetReference(TMappingZone& Zone, int32_t Width, double Length) {
    Zone.SetRefBeginX(0.0);
    Zone.SetRefBeginY(0.0);
    Zone.SetRefEndX(Width);
    Zone.SetRefEndY(0.0);
    Zone.SetRefLength(static_cast<float>(Length));
}

void TZonePictureFlow::LoadClick(TMappingZone& Zone) {
    const std::optional<std::string> file = askPictureFile();
    if (!file || !deps_.Appearance.SetZonePictureOnSelection(*file, &Zone)) {
        return;
    }
    if (Zone.ImageTexture() == nullptr) {
        return; // the zone is locked
    }
    resetReference(Zone, Zone.ImageTexture()->Width(), Zone.Width());
    Reference.SetABPointsBClick();
    ScalePictureToZone(Zone, true);
}

void TZonePictureFlow::OptionsClick(TMappingZone& Zone) {
    // Coinciding points or a zero length cannot give a scale, so the whole-width reference
    // replaces them; a usable stored reference is kept and shown again.
    if (Zone.ImageTexture() != nullptr &&
        ((Zone.RefBeginX() == Zone.RefEndX() && Zone.RefBeginY() == Zone.RefEndY()) ||
         Zone.RefLength() == 0.0f)) {
        resetReference(Zone, Zone.ImageTexture()->Width(), Zone.Width());
    }
    ScalePictureToZone(Zone, false);
}

void TZonePictureFlow::LibTextureClick(TMappingZone* Shown) {
    if (!deps_.Picker.ShowModal(TLibraryPickerMode::Texture) || deps_.Picker.Name.empty()) {
        return;
    }
    deps_.Appearance.SetZoneTextureOnSelection(
        LibraryTextureFile(deps_.Appearance.AppDataPath, deps_.Picker.Name).string(), deps_.Picker.Name,
        Shown);
}

void TZonePictureFlow::SetColorClick(TMappingZone& Zone) {
    if (const std::optional<TAlphaColor> color = View->PickColor(Zone.ImgTextureColor())) {
        deps_.Appearance.SetZoneColorOnSelection(*color, &Zone);
    }
}

// True means the dialog was accepted, not that the zone was resized. False covers a zone without a
// picture, a picture without a source, an unreadable file and a cancelled dialog; the zone is
// unchanged in each case.
bool TZonePictureFlow::ScalePictureToZone(TMappingZone& Zone, bool NewPoints) {
    if (Zone.ImageTexture() == nullptr) {
        return false;
    }
    // Reference outlives the dialog, so a request left from an earlier run would otherwise resize
    // this zone.
    Reference.NeedUpdateSize = false;
    // The dialog shows the picture as its file holds it; the zone keeps its own until OK.
    const std::optional<fs::path> source = deps_.Appearance.PictureSource(Zone);
    if (!source) {
        return false;
    }
    std::optional<TBitmap> picture = ReadPicture(*source);
    if (!picture) {
        MessageBoxService().ShowMessage(TZoneAppearance::PictureErrorText(*source));
        return false;
    }
    // The pixel size is taken before the bitmap is moved into Reference, because the resizing
    // after the dialog still needs it.
    const int32_t width = picture->Width();
    const int32_t height = picture->Height();
    Reference.SetPicture(std::move(*picture));
    Reference.Tolerance = Zone.ImgTranspTolerance();
    Reference.ColorPicked = Zone.ImgTransparentColor();
    Reference.NeedSetNewPoints = NewPoints;
    Reference.Beginpoint = {static_cast<float>(Zone.RefBeginX()), static_cast<float>(Zone.RefBeginY())};
    Reference.Endpoint = {static_cast<float>(Zone.RefEndX()), static_cast<float>(Zone.RefEndY())};
    const TUnits& units = deps_.State.Units;
    Reference.LengthUnits = units.LengthUnits;
    Reference.LengthUnitText = units.LengthUnitText;
    Reference.FormatSettings = deps_.State.FormatSettings;
    Reference.Length = Zone.RefLength();
    // Only the text is converted to the unit shown; Reference.Length stays in metres.
    Reference.ABLengthText =
        FormatFloatPattern("0.00", Zone.RefLength() * units.LengthUnits, deps_.State.FormatSettings);
    // Points (0, 0) and (300, 400) lie 500 pixels apart, so a length of 10 m gives 0.02 m per
    // pixel.
    Reference.Distpx = std::hypot(Zone.RefEndX() - Zone.RefBeginX(), Zone.RefEndY() - Zone.RefBeginY());
    // A stored length or point distance of 0 gives no scale (not 0 / 0).
    Reference.MetersPerPixel =
        Reference.Distpx > 0.0 && Zone.RefLength() > 0.0f ? Zone.RefLength() / Reference.Distpx : 0.0;
    Reference.ColorBoxVisible = Zone.ImageTextureHasTransparecy();
    if (!View->RunReferenceDialog(Reference)) {
        return false;
    }
    // Points, length and size change only when the dialog asked for it; the transparency below is
    // applied after every accepted dialog.
    if (Reference.NeedUpdateSize) {
        Zone.SetRefBeginX(Reference.Beginpoint.X);
        Zone.SetRefBeginY(Reference.Beginpoint.Y);
        Zone.SetRefEndX(Reference.Endpoint.X);
        Zone.SetRefEndY(Reference.Endpoint.Y);
        // The length as the dialog kept it: its field's two decimals in the unit shown do not cut it.
        Zone.SetRefLength(static_cast<float>(Reference.Length));
        SetDimensionsInZone(Zone, Reference.MetersPerPixel, width, height);
    }
    deps_.Appearance.SetZoneTransparentOnSelection(Reference.ColorPicked, Reference.Tolerance,
                                                   Reference.ClearTransparency, &Zone);
    return true;
}

// Returns false once the new zone has been removed again, after a cancelled file choice or an
// unreadable picture, so the caller must not go on using it then.
bool TZonePictureFlow::AddPictureDialog(TMappingZone& Zone, const std::function<void()>& PictureLoaded) {
    TZoneKind* kind = ZoneKind;
    const auto removeZone = [&] {
        kind->RemoveSurface(&Zone);
        // The zone was the selection: the status line, the commands and the panels follow it out.
        deps_.PanelSwitching.FollowVenueRemoval();
        return false;
    };
    const std::optional<std::string> file = askPictureFile();
    if (!file) {
        return removeZone();
    }
    if (!TZoneAppearance::LoadPicture(Zone, fs::path(*file), TTextureType::qzaLoadedImage)) {
        MessageBoxService().ShowMessage(TZoneAppearance::PictureErrorText(fs::path(*file)));
        return removeZone();
    }
    // With its picture the zone is made: a Cancel of the reference dialog keeps it.
    if (PictureLoaded) {
        // Runs before the reference dialog opens, so the zone is already complete while the user
        // is still choosing points.
        PictureLoaded();
    }
    // Cleared before the dialog, which takes its colour box visibility from this flag; the flag is
    // read again afterwards to decide whether a colour is made transparent.
    Zone.SetImageTextureHasTransparecy(false);
    // A new picture zone starts with its picture 10 m wide: 1000 pixels give 0.01 m per pixel.
    resetReference(Zone, Zone.ImageTexture()->Width(), 10.0);
    Reference.SetABPointsBClick();
    Reference.ClearTransparency = true;
    ScalePictureToZone(Zone, true);
    Reference.ColorBoxVisible = false;
    Zone.SetTextureSize();
    if (Zone.ImageTexture() != nullptr) {
        // The zone's texture is held as const, so the changes are made on a copy that then
        // replaces it.
        TBitmap picture = *Zone.ImageTexture();
        if (Zone.ImageTextureHasTransparecy()) {
            MakeColorTransparent(picture, Zone.ImgTransparentColor(), Zone.ImgTranspTolerance());
        }
        RotatePicture(picture, Zone.ImgTextureRot());
        Zone.SetImageTexture(std::make_shared<const TBitmap>(std::move(picture)));
    }
    Zone.ApplyTexture();
    deps_.Events.MemoryChanged.Raise();
    kind->UpdateTextureSidesFloor(Zone);
    return true;
}

// False leaves the zone's size untouched: silently when there is no scale, with a message when the
// result is too large.
bool TZonePictureFlow::SetDimensionsInZone(TMappingZone& Zone, double MetersPerPixel, int32_t PictureWidth,
                                           int32_t PictureHeight) {
    const TPictureZoneSize size = PictureZoneSize(MetersPerPixel, PictureWidth, PictureHeight);
    if (size.Check == TPictureZoneSize::TCheck::NoScale) {
        return false;
    }
    if (size.Check == TPictureZoneSize::TCheck::TooLarge) {
        MessageBoxService().ShowMessage(MaxZoneSizeMessage());
        return false;
    }
    // Each size goes in as its panel field would take it: within the fields' limits, with two decimals
    // in the unit shown; a size the zone shows already is left alone.
    const double units = deps_.State.Units.LengthUnits;
    // The stored size is rounded the same way before comparing. With a unit factor of 1, a
    // computed 3.1416 becomes 3.14; a zone storing 3.142 also shows 3.14, so its setter is not
    // called and its further digits survive.
    const auto commit = [units](double Metres, double Stored, const auto& Set) {
        const double value = ShownAndReadBack(std::clamp(Metres, kMinZoneSize, kMaxZoneSize), units, "0.00");
        if (value != ShownAndReadBack(Stored, units, "0.00")) {
            Set(value);
        }
    };
    TZoneKind* kind = ZoneKind;
    if (Zone.SurfaceType() == TSurfaceType::qzaTrapezium) {
        commit(size.Length, Zone.Width(), [&](double v) { kind->SetTrapeziumLength(Zone, v); });
        // The wider end takes the picture's width: with widths 3 and 2 the front is set, with 2
        // and 3 or equal widths the back.
        const bool front = Zone.TrapezWidth2() < Zone.TrapezWidth1();
        commit(size.Width, front ? Zone.TrapezWidth1() : Zone.TrapezWidth2(),
               [&](double v) { kind->SetTrapeziumWidth(Zone, front, v); });
    } else {
        commit(size.Length, Zone.Width(), [&](double v) { kind->SetZoneLength(Zone, v); });
    }
    // Depth is read here, after the trapezium's width was set, so a depth that already followed
    // that change is not set twice.
    commit(size.Width, Zone.Depth(), [&](double v) { kind->SetZoneDepth(Zone, v); });
    deps_.Objects.RefreshPanel(Zone);
    return true;
}

} // namespace vendrel
