/*
 * Changes how zones look by rewriting their texture settings and having their textures composed
 * again. A command takes its zones from ZonesActedOn; one that needs picture files then reads them
 * all into a map through readAll or readShown before it changes a zone, so a failed read leaves
 * the zones as they were. A TShownPictures over that map makes the turned or transparent images,
 * and the zones share them. Panels are brought up to date through refreshPanel, and commands that
 * change the memory in use raise MemoryChanged.
 */
#include "editor/kinds/zone_appearance.h"

#include "acoustics/mapping_zone.h"
#include "editor/base/editor_state.h"
#include "editor/base/events.h"
#include "editor/base/object_panels.h"
#include "editor/kinds/zone_kind.h"
#include "editor/library/zone_pictures.h"
#include "editor/objects/selection.h"
#include "platform/core/cursor_service.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/message_box.h"
#include "scene/color_helpers.h"

#include <memory>
#include <tuple>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// The pictures of one command as the zones show them, each made once: zones that show a picture the
// same way share the image.
class TShownPictures {
public:
    // Made transparent (when Transparent) then turned, or turned first when TurnFirst.
    struct TWay {
        double Rotation = 0.0;
        bool Transparent = false;
        TAlphaColor Color = 0;
        int32_t Tolerance = 0;
        bool TurnFirst = false;
        // Every field of TWay takes part in the key. A field added to TWay must be added here and
        // to the key type of made_, or zones that differ in it would be handed the same image.
        auto Key() const { return std::tuple(Rotation, Transparent, Color, Tolerance, TurnFirst); }
    };

    // Keeps a reference to Sources, not a copy: the map must outlive this object.
    explicit TShownPictures(const std::map<fs::path, std::shared_ptr<const TBitmap>>& Sources)
        : sources_(Sources) {}

    // Returns the image for one file shown one way, made on first demand. Two zones turned by 90
    // with the same colour settings get one image; a third turned by 180 causes a second to be
    // made from the same source.
    std::shared_ptr<const TBitmap> Get(const fs::path& Source, const TWay& Way) {
        // The file must have been read beforehand: at() throws for a path that is not in the map.
        const std::shared_ptr<const TBitmap>& source = sources_.at(Source);
        if (Way.Rotation == 0.0 && !Way.Transparent) {
            return source; // the picture as read
        }
        // The first request for a key inserts a null pointer, which the test below takes as "not
        // made yet". Filling it through the reference stores the image in the map.
        std::shared_ptr<const TBitmap>& shown = made_[std::tuple_cat(std::tuple(Source), Way.Key())];
        if (shown == nullptr) {
            // Works on a copy, because the source is shared with zones that show it as read and is
            // the start for the other ways.
            TBitmap picture = *source;
            if (Way.TurnFirst) {
                RotatePicture(picture, Way.Rotation);
            }
            if (Way.Transparent) {
                MakeColorTransparent(picture, Way.Color, Way.Tolerance);
            }
            if (!Way.TurnFirst) {
                RotatePicture(picture, Way.Rotation);
            }
            shown = std::make_shared<const TBitmap>(std::move(picture));
        }
        return shown;
    }

    // The zone shows its picture, read from Source, the given way.
    void Show(TMappingZone& Zone, const fs::path& Source, const TWay& Way) {
        // The path is set to the file the image came from, and the texture is composed last, when
        // image and path agree.
        Zone.SetImageTexture(Get(Source, Way));
        Zone.SetImageTexturePath(Source.string());
        Zone.ApplyTexture();
    }

private:
    const std::map<fs::path, std::shared_ptr<const TBitmap>>& sources_;
    std::map<std::tuple<fs::path, double, bool, TAlphaColor, int32_t, bool>, std::shared_ptr<const TBitmap>>
        made_;
};

} // namespace

TZoneAppearance::TZoneAppearance(TEditorEvents& Events, TEditorState& State, const TSelection& Selection)
    : events_(Events), st_(State), selection_(Selection) {}

std::vector<TMappingZone*> TZoneAppearance::ZonesActedOn(TMappingZone* Shown) const {
    std::vector<TMappingZone*> zones;
    // A panel's zone outside the selection is decided on alone: when it is locked the list is
    // empty, and the selection is not used in its place.
    if (Shown != nullptr && !selection_.Selected().Contains(Shown)) {
        if (!Shown->IsLocked()) {
            zones.push_back(Shown);
        }
        return zones;
    }
    for (TObject* o : selection_.Selected()) {
        // The selection can hold objects of other kinds; the cast drops them, so a mixed selection
        // still works.
        auto* zone = dynamic_cast<TMappingZone*>(o);
        if (zone != nullptr && !zone->IsLocked()) {
            zones.push_back(zone);
        }
    }
    return zones;
}

std::string TZoneAppearance::PictureErrorText(const fs::path& File) {
    return "The picture \"" + File.filename().string() +
           "\" cannot be used: the file cannot be read or is not a picture.";
}

// Stops at the first file that fails, so the user sees one message however many files are bad.
// Pictures then still holds those read before it, and the callers drop the map.
bool TZoneAppearance::readAll(const std::vector<fs::path>& Files, TPictures& Pictures) const {
    for (const fs::path& file : Files) {
        // Skips repeats within Files as well as files that an earlier call put in the map, so ten
        // zones with one picture decode it once.
        if (Pictures.contains(file)) {
            continue;
        }
        std::optional<TBitmap> picture = ReadPicture(file);
        if (!picture) {
            MessageBoxService().ShowMessage(PictureErrorText(file));
            return false;
        }
        Pictures.emplace(file, std::make_shared<const TBitmap>(std::move(*picture)));
    }
    return true;
}

// Zones without an image, and plain coloured ones, add no file. With no file to read the result is
// true, and the command goes on.
bool TZoneAppearance::readShown(const std::vector<TMappingZone*>& Zones, TPictures& Pictures) const {
    std::vector<fs::path> sources;
    for (TMappingZone* zone : Zones) {
        if (zone->ImageTexture() != nullptr) {
            if (std::optional<fs::path> source = PictureSource(*zone)) {
                sources.push_back(*source);
            }
        }
    }
    return readAll(sources, Pictures);
}

std::optional<fs::path> TZoneAppearance::PictureSource(const TMappingZone& Zone) const {
    switch (Zone.ImageTextureType()) {
    case TTextureType::qzaLoadedImage:
        return fs::path(Zone.ImageTexturePath());
    case TTextureType::qzaLibTexture:
        return LibraryTextureFile(AppDataPath, Zone.ImageTextureLibName());
    case TTextureType::qzaColor:
        break;
    }
    return std::nullopt;
}

// Decodes before it touches the zone, so a failure changes nothing. The picture is stored as read:
// turning it, making it transparent and composing the texture are left to the caller.
bool TZoneAppearance::LoadPicture(TMappingZone& Zone, const fs::path& Source, TTextureType Type) {
    std::optional<TBitmap> picture = ReadPicture(Source);
    if (!picture) {
        return false;
    }
    Zone.SetImageTexture(std::make_unique<TBitmap>(std::move(*picture)));
    Zone.SetImageTexturePath(Source.string());
    Zone.SetImageTextureType(Type);
    return true;
}

// Updates the materials of the zone's faces; Values also makes an open panel read its fields
// again. Without a bound kind or a panel that part is skipped.
void TZoneAppearance::refreshPanel(TMappingZone& Zone, bool Values) const {
    if (ZoneKind != nullptr) {
        ZoneKind->UpdateTextureSidesFloor(Zone);
    }
    if (auto* panel = PanelOf<IObjectPanel>(Zone); panel != nullptr && Values) {
        panel->UpdateValues();
    }
}

void TZoneAppearance::showMemoryInfo() const {
    events_.MemoryChanged.Raise();
}

void TZoneAppearance::SetTextureSideOnSelection(const TExtrudedShapeSides& Sides, TMappingZone* Shown) {
    auto cursor = TSmartCursor::HourGlass();
    for (TMappingZone* zone : ZonesActedOn(Shown)) {
        zone->SetTextureSides(Sides);
        zone->ApplyTexture();
        refreshPanel(*zone, false);
    }
    TSmartCursor::Default();
    showMemoryInfo();
}

void TZoneAppearance::SetZoneColorOnSelection(TAlphaColor Color, TMappingZone* Shown) {
    auto cursor = TSmartCursor::HourGlass();
    for (TMappingZone* zone : ZonesActedOn(Shown)) {
        // A zone that has the colour already is passed over, which saves composing its texture
        // again.
        if (zone->ImgTextureColor() == Color) {
            continue;
        }
        zone->SetImgTextureColor(Color);
        zone->ApplyTexture();
    }
    TSmartCursor::Default();
}

bool TZoneAppearance::SetZonePictureOnSelection(const std::string& FileName, TMappingZone* Shown) {
    const std::vector<TMappingZone*> actedOn = ZonesActedOn(Shown);
    // Having no zone to act on is not a refusal, so the answer is true and no file is read.
    if (actedOn.empty()) {
        showMemoryInfo();
        return true;
    }
    auto cursor = TSmartCursor::HourGlass();
    std::vector<TMappingZone*> zones;
    for (TMappingZone* zone : actedOn) {
        // The paths are compared as text: another spelling of the same file counts as a different
        // picture.
        if (zone->ImageTexturePath() != FileName) {
            zones.push_back(zone);
        }
    }
    TPictures pictures;
    if (!zones.empty() && !readAll({fs::path(FileName)}, pictures)) {
        return false;
    }
    TShownPictures shown(pictures);
    for (TMappingZone* zone : zones) {
        // The texture is sized for the picture as read, then the picture is made transparent and
        // turned, and the texture composed once.
        zone->SetImageTexture(shown.Get(FileName, {}));
        zone->SetImageTexturePath(FileName);
        zone->SetImageTextureType(TTextureType::qzaLoadedImage);
        zone->FitTextureSize();
        zone->SetImageTexture(shown.Get(FileName, {zone->ImgTextureRot(), zone->ImageTextureHasTransparecy(),
                                                   zone->ImgTransparentColor(), zone->ImgTranspTolerance()}));
        zone->ApplyTexture();
        refreshPanel(*zone, false);
    }
    TSmartCursor::Default();
    showMemoryInfo();
    return true;
}

bool TZoneAppearance::SetZoneTextureOnSelection(const std::string& FileName, const std::string& Name,
                                                TMappingZone* Shown) {
    auto cursor = TSmartCursor::HourGlass();
    const std::vector<TMappingZone*> zones = ZonesActedOn(Shown);
    TPictures pictures;
    // The file is read at most once, at the first zone that needs it. When every zone carries the
    // name already, nothing is read and an unreadable file goes unnoticed.
    for (TMappingZone* zone : zones) {
        if (zone->ImageTextureLibName() != Name) {
            if (!readAll({fs::path(FileName)}, pictures)) {
                return false;
            }
            break;
        }
    }
    TShownPictures shown(pictures);
    for (TMappingZone* zone : zones) {
        zone->SetImageTextureType(TTextureType::qzaLibTexture);
        if (zone->ImageTextureLibName() == Name) {
            continue;
        }
        zone->SetImageTexture(shown.Get(FileName, {}));
        zone->SetImageTextureLibName(Name);
        // The size is fitted while the zone holds the unturned picture; the turned one replaces it
        // afterwards.
        zone->FitTextureSize();
        zone->SetImageTexture(shown.Get(FileName, {.Rotation = zone->ImgTextureRot()}));
        zone->ApplyTexture();
        refreshPanel(*zone, false);
    }
    TSmartCursor::Default();
    return true;
}

// False stands for two cases: text that is not a number, which shows no message here, and a
// picture that cannot be read, which readAll has reported.
bool TZoneAppearance::SetZoneRotateTextureOnSelection(const std::string& Text, TMappingZone* Shown) {
    double rotation = 0.0;
    if (!TryTextToFloat(Text, rotation, st_.FormatSettings)) {
        return false;
    }
    auto cursor = TSmartCursor::HourGlass();
    std::vector<TMappingZone*> zones;
    for (TMappingZone* zone : ZonesActedOn(Shown)) {
        // Compared as text against the number as the panel writes it: "90" leaves a zone at 90
        // alone, while "90.0" would turn it to 90 once more.
        if (Text != PlainNumberText(zone->ImgTextureRot(), st_.FormatSettings)) {
            zones.push_back(zone);
        }
    }
    TPictures pictures;
    if (!readShown(zones, pictures)) {
        return false;
    }
    TShownPictures shown(pictures);
    for (TMappingZone* zone : zones) {
        // Stored also when the zone shows no picture, since SetZonePictureOnSelection turns a
        // later picture by it.
        zone->SetImgTextureRot(rotation);
        if (zone->ImageTexture() != nullptr) {
            if (const std::optional<fs::path> source = PictureSource(*zone)) {
                // Turned first, then made transparent again.
                shown.Show(*zone, *source,
                           {zone->ImgTextureRot(), zone->ImageTextureHasTransparecy(),
                            zone->ImgTransparentColor(), zone->ImgTranspTolerance(), true});
            }
        }
        refreshPanel(*zone, true);
    }
    TSmartCursor::Default();
    return true;
}

void TZoneAppearance::SetOpacityTextureOnSelection(const std::string& Text, TMappingZone* Shown) {
    double percent = 0.0;
    if (!TryTextToFloat(Text, percent, st_.FormatSettings)) {
        return;
    }
    auto cursor = TSmartCursor::HourGlass();
    // The opacity as every zone's row shows it: a zone that shows it already is left alone.
    const std::string shown = FormatFloatPattern(kTextureOpacityPattern, percent, st_.FormatSettings);
    for (TMappingZone* zone : ZonesActedOn(Shown)) {
        if (FormatFloatPattern(kTextureOpacityPattern, zone->ImgTextureOpacity() * 100, st_.FormatSettings) ==
            shown) {
            continue;
        }
        // Percent in the field, a fraction in the zone: 35 is stored as 0.35 and shown again times
        // 100.
        zone->SetImgTextureOpacity(percent * 0.01);
        refreshPanel(*zone, true);
        zone->ApplyTexture();
    }
    TSmartCursor::Default();
}

bool TZoneAppearance::SetZoneTransparentOnSelection(TAlphaColor Color, int32_t Tolerance, bool Clear,
                                                    TMappingZone* Shown) {
    auto cursor = TSmartCursor::HourGlass();
    std::vector<TMappingZone*> zones;
    for (TMappingZone* zone : ZonesActedOn(Shown)) {
        if (zone->ImageTexture() != nullptr) {
            zones.push_back(zone);
        }
    }
    TPictures pictures;
    // The files are read before the loop below stores colour and tolerance, so a refusal keeps the
    // old settings too.
    if (!readShown(zones, pictures)) {
        return false;
    }
    TShownPictures shown(pictures);
    for (TMappingZone* zone : zones) {
        zone->SetImgTransparentColor(Color);
        zone->SetImgTranspTolerance(Tolerance);
        zone->SetImageTextureHasTransparecy(!Clear);
        const std::optional<fs::path> source = PictureSource(*zone);
        if (!source) {
            continue; // nothing to read the unturned picture from
        }
        // Made transparent first, then turned.
        shown.Show(*zone, *source, {zone->ImgTextureRot(), true, Color, Clear ? 0 : Tolerance});
    }
    TSmartCursor::Default();
    return true;
}

void TZoneAppearance::SetZoneClearTextureOnSelection(TMappingZone* Shown) {
    auto cursor = TSmartCursor::HourGlass();
    for (TMappingZone* zone : ZonesActedOn(Shown)) {
        // Path and name go with the image: left behind, they would make the picture commands take
        // the same file or library texture for one already shown and skip the zone. Rotation,
        // opacity and transparent colour stay and apply to the next picture.
        if (zone->ImageTexture() != nullptr) {
            zone->SetImageTexture(nullptr);
            zone->SetImageTexturePath("");
            zone->SetImageTextureLibName("");
        }
        zone->SetImageTextureType(TTextureType::qzaColor);
        zone->SetTextureSize();
        refreshPanel(*zone, false);
    }
    TSmartCursor::Default();
    showMemoryInfo();
}

} // namespace vendrel
