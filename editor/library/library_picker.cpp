/*
 * Fills and runs the list from which a texture, ornament, beam-steering model or sound system is
 * chosen. Opening it sets Mode and calls FormShow, which empties the former list and refills it,
 * either here or through the first object kind that accepts the mode. A click records the index
 * and is offered to the kinds, OkButtonClick copies the chosen text to Name, and FormClose
 * releases the pictures and ends a pending insertion. The caller reads the result from the
 * picker's fields.
 */
#include "editor/library/library_picker.h"

#include "editor/base/editor_links.h"
#include "editor/library/zone_pictures.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/views/views_cameras.h"
#include "files/library_scan.h"
#include "platform/core/edit_helpers.h"

namespace vendrel {

std::string SizesDetail(double Width, double Height, double Depth, const TFormatSettings& Formats) {
    return "Width: " + FormatFloatPattern("0.00", Width, Formats) + " meters" + "\r\n" +
           "Height: " + FormatFloatPattern("0.00", Height, Formats) + " meters" + "\r\n" +
           "Depth: " + FormatFloatPattern("0.00", Depth, Formats) + " meters";
}

TLibraryPicker::TLibraryPicker(const TLibraryPickerDeps& Deps) : deps_(Deps) {
    OpenLibOrnamentAction.Hint = "Insert an Ornamental Object";
    OpenLibOrnamentAction.SetEnabled(false);
    OpenLibOrnamentAction.OnExecute = [this] { OpenLibOrnamentActionExecute(); };
}

void TLibraryPicker::OpenLibOrnamentActionExecute() {
    if (deps_.Insertion.IsInsertigInViewPort3D()) {
        deps_.Insertion.EndInsertionInViewPort3D();
    }
    // Mode has to be set before FormShow, which picks the list by it.
    Mode = TLibraryPickerMode::Ornament;
    FormShow();
    View->ShowWindow();
    // The default tool: its button pressed, the camera and ruler tools released, the ruler's bar gone.
    deps_.Views.DefaultMouseActionExecute();
}

bool TLibraryPicker::ShowModal(TLibraryPickerMode ShowMode) {
    if (ShowMode != TLibraryPickerMode::Texture && deps_.Insertion.IsInsertigInViewPort3D()) {
        deps_.Insertion.EndInsertionInViewPort3D();
    }
    Mode = ShowMode;
    FormShow();
    return View->ShowModal();
}

void TLibraryPicker::FormShow() {
    OkButtonEnabled = false;
    Items.clear();
    ItemIndex = -1;
    Name.clear();
    // Cleared before a kind fills the list, because that kind may set it again; a value left from
    // an earlier use would keep pictures from being released.
    PicturesBorrowed = false;
    if (Mode == TLibraryPickerMode::Texture) {
        fillTextures();
        return;
    }
    if (Mode == TLibraryPickerMode::SoundSystem) {
        fillSoundSystems();
        return;
    }
    // The other modes list the models of one kind's objects: that kind fills the list.
    for (TObjectKind* kind : deps_.Kinds.All()) {
        // The first kind that answers true has filled the list, and the rest are not asked. If
        // none does, the list stays empty.
        if (kind->FillPicker(*this)) {
            return;
        }
    }
}

void TLibraryPicker::fillTextures() {
    Caption = "Select Texture from Library";
    ButtonText = "OK";
    if (deps_.Links.Library == nullptr) {
        return;
    }
    const auto& names = deps_.Links.Library->TexturesList;
    for (size_t i = 0; i < names.size(); ++i) {
        TLibraryPickerItem item;
        item.Text = names[i];
        item.Tag = static_cast<int32_t>(i);
        item.Height = 220;
        // A texture that no longer decodes is listed without its picture.
        item.Picture = ReadPicture(deps_.Links.Library->LibraryFolder("Textures") / names[i]);
        if (item.Picture) {
            item.Detail = "Width: " + std::to_string(item.Picture->Width()) + " px" + "\r\n" +
                          "Height: " + std::to_string(item.Picture->Height()) + " px";
        }
        Items.push_back(std::move(item));
    }
}

void TLibraryPicker::fillSoundSystems() {
    Caption = "Select Sound System from Library";
    ButtonText = "Insert";
    // The button works before any click here, so OK can arrive with ItemIndex still -1 and Name
    // empty.
    OkButtonEnabled = true;
    if (deps_.Links.Library == nullptr) {
        return;
    }
    const TModelLibrary& lib = *deps_.Links.Library;
    for (size_t i = 0; i < lib.SoundSystemsList.size(); ++i) {
        TLibraryPickerItem item;
        // The imported names, pictures and descriptions match the systems by index but may be
        // shorter. With five systems and three imported names, items 0 to 2 show those names and
        // items 3 and 4 the entries of SoundSystemsList.
        item.Text = i < lib.FSystemNameImported.size() ? lib.FSystemNameImported[i] : lib.SoundSystemsList[i];
        item.Tag = static_cast<int32_t>(i);
        item.Height = 220;
        if (i < lib.FSystemImgImported.size()) {
            item.Picture = lib.FSystemImgImported[i];
        }
        item.Detail = "Description: " +
                      (i < lib.FSystemDescripImported.size() ? lib.FSystemDescripImported[i] : std::string());
        Items.push_back(std::move(item));
    }
}

void TLibraryPicker::LibListViewItemClick(int32_t Index) {
    if (Index < 0 || Index >= static_cast<int32_t>(Items.size())) {
        return;
    }
    ItemIndex = Index;
    OkButtonEnabled = true;
    // Reset before the kinds see the click, so a model chosen by an earlier click does not survive
    // a click that chooses none.
    SelectedBeamStModelID = -1;
    const TLibraryPickerItem& item = Items[static_cast<size_t>(Index)];
    // The kind whose objects the item makes takes the click (an ornament model arms its insertion, a
    // beam-steering model is chosen).
    for (TObjectKind* kind : deps_.Kinds.All()) {
        if (kind->PickerItemClicked(*this, item)) {
            break;
        }
    }
}

bool TLibraryPicker::OkButtonClick() {
    // Without a valid choice Name keeps the empty text that FormShow gave it.
    if (ItemIndex >= 0 && ItemIndex < static_cast<int32_t>(Items.size())) {
        Name = Items[static_cast<size_t>(ItemIndex)].Text;
    }
    return true;
}

void TLibraryPicker::FormClose() {
    // Only the pictures are dropped. Items, ItemIndex and Name remain, so the caller can still
    // read the choice after closing.
    if (!PicturesBorrowed) {
        for (TLibraryPickerItem& item : Items) {
            item.Picture.reset();
        }
    }
    if (deps_.Insertion.IsInsertigInViewPort3D()) {
        deps_.Insertion.EndInsertionInViewPort3D();
    }
}

} // namespace vendrel
