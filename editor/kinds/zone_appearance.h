#pragma once
// The look of the selected zones, set from a zone panel: the faces that carry the texture, the plain
// colour, a picture file, a library texture, the texture's rotation and opacity, its transparent
// colour, and clearing it. Every command walks the selection in order and acts on each zone that is
// not locked by its own lock; most leave a zone that already has the value alone. A command given the
// zone whose panel it comes from (Shown) acts on what that panel shows: the selection when the zone is
// one of it, the zone alone when it is not (a panel left in front of a zone the selection does not hold).
//
// A picture is read and decoded once, before any zone is touched; zones that show it the same way
// (turned and made transparent alike) share one image, and so one texture.
// A file that cannot be read or does not decode is reported and no zone changes: neither its picture
// nor its names. The commands that take a zone's picture back to its unturned form (rotation,
// transparent colour) read every file they need first, with the same rule.

#include "platform/core/bitmap.h"
#include "scene/extruded_shape.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vendrel {

struct TEditorEvents;
struct TEditorState;
class TAcousticProject;
class TMappingZone;
class TSelection;
class TZoneKind;
enum class TTextureType : uint8_t;

class TZoneAppearance {
public:
    // Events: a change of the zones' pictures changes the memory they take (MemoryChanged).
    TZoneAppearance(TEditorEvents& Events, TEditorState& State, const TSelection& Selection);

    // The zones' kind, which binds itself when it is registered (null: none).
    const TZoneKind* ZoneKind = nullptr;

    // The application data folder, where the library textures lie.
    std::filesystem::path AppDataPath;

    // The zones a command acts on: the unlocked zones of the selection, in order, when Shown is none or
    // one of them; else Shown alone, when it is not locked.
    std::vector<TMappingZone*> ZonesActedOn(TMappingZone* Shown) const;

    // The faces that carry the texture (front, the side walls, back).
    void SetTextureSideOnSelection(const TExtrudedShapeSides& Sides, TMappingZone* Shown = nullptr);
    void SetZoneColorOnSelection(TAlphaColor Color, TMappingZone* Shown = nullptr);
    // A picture file on every selected zone that does not show it yet; false when it was refused.
    bool SetZonePictureOnSelection(const std::string& FileName, TMappingZone* Shown = nullptr);
    // A library texture (its file and its name) on every selected zone; false when it was refused.
    bool SetZoneTextureOnSelection(const std::string& FileName, const std::string& Name,
                                   TMappingZone* Shown = nullptr);
    // The texture rotation as the rotation list shows it ("0", "90", "-90", "180").
    bool SetZoneRotateTextureOnSelection(const std::string& Text, TMappingZone* Shown = nullptr);
    // The opacity in percent, as the opacity field shows it.
    void SetOpacityTextureOnSelection(const std::string& Text, TMappingZone* Shown = nullptr);
    // The transparent colour and its tolerance; Clear: no colour is transparent.
    bool SetZoneTransparentOnSelection(TAlphaColor Color, int32_t Tolerance, bool Clear,
                                       TMappingZone* Shown = nullptr);
    void SetZoneClearTextureOnSelection(TMappingZone* Shown = nullptr);

    // The file a zone's picture is read from again: its picture file, or its library texture; none
    // for a plain colour.
    std::optional<std::filesystem::path> PictureSource(const TMappingZone& Zone) const;
    // Reads Zone's picture again from Source (LoadPicture): the new picture replaces the old one and
    // Source becomes its picture path. False, and the zone unchanged, when the file does not decode.
    static bool LoadPicture(TMappingZone& Zone, const std::filesystem::path& Source, TTextureType Type);

    // The message for a picture file that cannot be read or decoded.
    static std::string PictureErrorText(const std::filesystem::path& File);

private:
    // Pictures as read, by file.
    using TPictures = std::map<std::filesystem::path, std::shared_ptr<const TBitmap>>;
    // Reads each distinct file once; false (after telling the user) when one fails.
    bool readAll(const std::vector<std::filesystem::path>& Files, TPictures& Pictures) const;
    // The pictures that those of Zones that show one read from, each read once; false, with a message
    // shown, when one cannot be read.
    bool readShown(const std::vector<TMappingZone*>& Zones, TPictures& Pictures) const;
    void refreshPanel(TMappingZone& Zone, bool Values) const;
    void showMemoryInfo() const;

    TEditorEvents& events_;
    TEditorState& st_;
    const TSelection& selection_;
};

} // namespace vendrel
