#pragma once
// The library picker apart from its window: one list of library items, each with a picture and its
// details, in four modes told apart by what opened it. The picker lists the textures and the sound
// systems itself; the modes that list the models of one kind's objects are filled by that kind
// (TObjectKind::FillPicker), which also takes the clicks on their items (PickerItemClicked).
//
// - Texture mode (a zone's "Lib Texture"): the library textures with their pixel sizes; the chosen
//   texture's name is the result.
// - Ornament mode ("Insert Ornamental Object", shown without waiting): the ornament models with a
//   picture of each and their sizes; a click arms the insertion of that ornament by mouse, and closing
//   the picker ends it.
// - Beam-steering mode ("Add Beam Steering"): the cabinet models that allow beam steering, with their
//   own pictures; a click chooses the model (SelectedBeamStModelID).
// - Sound-system mode (anything else): the library sound systems with their pictures and
//   descriptions; the chosen item's index is the result.
//
// A picture that does not decode lists its item without a picture.

#include "editor/base/ui_values.h"
#include "editor/base/view_connection.h"
#include "platform/core/bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vendrel {

class TAddObjects;
class TKindRegistry;
class TMaterialSource;
class TViewsCameras;
class TModel3D;
struct TEditorLinks;
struct TFormatSettings;

// What the picker uses: the library, the mouse tool, the insertion tool it ends, and the kinds that
// fill their modes and take an item's click.
struct TLibraryPickerDeps {
    const TEditorLinks& Links;
    TAddObjects& Insertion;
    TKindRegistry& Kinds;
    TViewsCameras& Views; // the default mouse tool when the ornament picker opens
};

// The picker's window. Without one nothing is shown and the modal picker answers false.
class IPickerView {
public:
    virtual ~IPickerView() = default;
    // Shows the window; it returns at once.
    virtual void ShowWindow() {}
    // Shows the window modally: true when its button closed it (OK).
    virtual bool ShowModal() { return false; }
    // Brings the window to the front when it is shown: an ornament placed by a click in the view hands
    // the picker back its place over the view.
    virtual void BringToFront() {}
    // Draws the picture of an ornament model (its library 3D model, material and size) as the window's
    // small 3D view shows it; none leaves the item without a picture.
    virtual std::optional<TBitmap> RenderOrnamentPicture(const TModel3D& /*Model*/,
                                                         TMaterialSource* /*Material*/, float /*Width*/,
                                                         float /*Height*/, float /*Depth*/) {
        return std::nullopt;
    }
};

enum class TLibraryPickerMode : uint8_t { Texture, Ornament, BeamSteering, SoundSystem };

struct TLibraryPickerItem {
    std::string Text;
    int32_t Tag = 0;      // the index of the texture, ornament model or sound system; a model's ModelID
    int32_t Height = 120; // the item's height in the list, pixels
    std::optional<TBitmap> Picture;
    std::string Detail;
};

class TLibraryPicker {
public:
    explicit TLibraryPicker(const TLibraryPickerDeps& Deps);

    // "Insert Ornamental Object": a pending insertion ends and the picker lists the ornaments, shown
    // without waiting. Enabled while the library holds an ornament.
    TUIAction OpenLibOrnamentAction{"Insert Ornamental Object"};
    void OpenLibOrnamentActionExecute();
    // The picker's window.
    TViewSlot<IPickerView> View;

    // The picker in Mode, shown modally: a pending insertion ends (texture mode leaves it), the list is
    // filled and the window shown; true when its button closed it. The caller then reads Name,
    // ItemIndex or SelectedBeamStModelID. Without a window it shows nothing and answers false.
    bool ShowModal(TLibraryPickerMode Mode);

    // What opened the picker (its tag object).
    TLibraryPickerMode Mode = TLibraryPickerMode::SoundSystem;

    std::string Caption;
    std::string ButtonText;
    bool OkButtonEnabled = false;
    bool ViewportVisible = true; // the small 3D view that draws the ornament pictures
    std::vector<TLibraryPickerItem> Items;
    int32_t ItemIndex = -1;
    // The chosen item's text, after OK.
    std::string Name;
    // The cabinet model chosen for a new beam-steering array; -1 before a choice.
    int32_t SelectedBeamStModelID = -1;
    // The items' pictures belong to the models they show and stay with them when the picker closes
    // (set by the kind that filled the list).
    bool PicturesBorrowed = false;

    // The list filled for the mode; the button disabled until an item is clicked (ornament and
    // beam-steering modes enable it at once).
    void FormShow();
    void LibListViewItemClick(int32_t Index);
    // Stores the chosen item's text in Name; true (OK) in every case, as the button closes the picker.
    bool OkButtonClick();
    // The pictures go (beam-steering pictures are the models' own and stay with them); a pending
    // insertion ends.
    void FormClose();

private:
    void fillTextures();
    void fillSoundSystems();

    TLibraryPickerDeps deps_;
};

// An item's sizes in metres as the picker details them: "Width: 0.00 meters", then the height and the
// depth, one per line.
std::string SizesDetail(double Width, double Height, double Depth, const TFormatSettings& Formats);

} // namespace vendrel
