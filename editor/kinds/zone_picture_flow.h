#pragma once
// The zone panel's texture buttons that ask the user something: a picture file ("Load"), the
// reference dialog (the options button), a library texture ("Lib Texture"), a colour ("Set Color"), and
// the flow that asks a new picture zone for its picture and sizes it to scale.
//
// The reference dialog shows the zone's picture as its file holds it (unturned, without its transparent
// colour); the zone itself changes only after OK. Two reference points give the picture's scale once
// they differ; a scale that would make the zone larger than 250 m is refused with its message.

#include "editor/base/view_connection.h"
#include "editor/kinds/picture_reference.h"
#include "platform/core/bitmap.h"

#include <functional>
#include <optional>

namespace vendrel {

class TZoneKind;
class TMappingZone;
class TZoneAppearance;
class TLibraryPicker;
class TPanelSwitching;
class TSceneObjects;
struct TEditorEvents;
struct TEditorState;

// The window's dialogs the flow runs; unconnected, there are none: no colour is picked and the
// reference dialog is never accepted.
class IPictureFlowView {
public:
    virtual ~IPictureFlowView() = default;
    // The colour picker, shown modally on Current: the colour on OK.
    virtual std::optional<TAlphaColor> PickColor(TAlphaColor /*Current*/) { return std::nullopt; }
    // The reference dialog, run modally on Reference: true for OK.
    virtual bool RunReferenceDialog(TPictureReference& /*Reference*/) { return false; }
};

struct TZonePictureFlowDeps {
    TEditorEvents& Events;
    const TEditorState& State; // units and number formats
    TZoneAppearance& Appearance;
    TLibraryPicker& Picker;          // the library textures
    TPanelSwitching& PanelSwitching; // the venue list
    TSceneObjects& Objects;          // the zone's panel
};

class TZonePictureFlow {
public:
    explicit TZonePictureFlow(const TZonePictureFlowDeps& Deps);

    // The zones' kind, which binds itself when it is registered (null: none).
    TZoneKind* ZoneKind = nullptr;

    // The window's colour picker and reference dialog.
    TViewSlot<IPictureFlowView> View;
    // The reference dialog's state, kept from one use to the next.
    TPictureReference Reference;

    // The buttons of the zone's panel act on what it shows: the selection holding the zone, or the zone
    // alone (TZoneAppearance).
    // "Load": a picture file on every selected zone; this zone's reference points start at its top
    // edge with the zone's length, and the dialog asks for two new points.
    void LoadClick(TMappingZone& Zone);
    // The options button: the reference points and transparent colour of the zone's picture.
    void OptionsClick(TMappingZone& Zone);
    // "Lib Texture": the texture chosen in the library picker on every selected zone (Shown's panel).
    void LibTextureClick(TMappingZone* Shown = nullptr);
    // "Set Color": the colour picked from the zone's colour on every selected zone.
    void SetColorClick(TMappingZone& Zone);

    // Runs the reference dialog on the zone's picture and applies its result on OK: the reference
    // points and length, the size (SetDimensionsInZone), the transparent colour of the selection (of the
    // zone alone when it is not selected). False
    // when the zone has no picture, its file cannot be read (said) or the dialog was cancelled.
    bool ScalePictureToZone(TMappingZone& Zone, bool NewPoints);
    // A new picture zone asks for its picture. Cancelled, or a file that cannot be read (said): the zone
    // is removed and the answer is false. PictureLoaded runs once the zone holds its picture, before the
    // reference dialog.
    bool AddPictureDialog(TMappingZone& Zone, const std::function<void()>& PictureLoaded = nullptr);
    // The zone's length and width from its picture at MetersPerPixel; false (nothing changed) for a
    // scale that is not a positive finite number, or a size above the limit (said).
    bool SetDimensionsInZone(TMappingZone& Zone, double MetersPerPixel, int32_t PictureWidth,
                             int32_t PictureHeight);

private:
    // The open dialog of picture files; nothing when cancelled.
    std::optional<std::string> askPictureFile() const;
    // Reference points at the top edge of a picture Width pixels wide, of real length Length.
    static void resetReference(TMappingZone& Zone, int32_t Width, double Length);

    TZonePictureFlowDeps deps_;
};

} // namespace vendrel
