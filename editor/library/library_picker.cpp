#include "editor/library/library_picker.h"

#include "acoustics/cab_model.h"
#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/library/zone_pictures.h"
#include "editor/objects/adding.h"
#include "editor/objects/kind_registry.h"
#include "editor/views/hit_tests.h"
#include "editor/views/views_cameras.h"
#include "files/library_scan.h"
#include "platform/core/edit_helpers.h"
#include "platform/core/mesh.h"
#include "scene/cone_marker.h"

namespace vendrel {

namespace {

// Width, height and depth in metres, two decimals, one per line.
std::string sizesDetail(double w, double h, double d, const TFormatSettings& fs) {
    return "Width: " + FormatFloatPattern("0.00", w, fs) + " meters" + "\r\n" +
           "Height: " + FormatFloatPattern("0.00", h, fs) + " meters" + "\r\n" +
           "Depth: " + FormatFloatPattern("0.00", d, fs) + " meters";
}

} // namespace

TLibraryPicker::TLibraryPicker(const TLibraryPickerDeps& Deps) : deps_(Deps) {
    OpenLibOrnamentAction.Hint = "Insert an Ornamental Object";
    OpenLibOrnamentAction.SetEnabled(false);
    OpenLibOrnamentAction.OnExecute = [this] { OpenLibOrnamentActionExecute(); };
}

void TLibraryPicker::OpenLibOrnamentActionExecute() {
    if (deps_.Insertion.IsInsertigInViewPort3D()) {
        deps_.Insertion.EndInsertionInViewPort3D();
    }
    Mode = TLibraryPickerMode::Ornament;
    FormShow();
    View->ShowWindow();
    deps_.Views.SetLeftMouseMode(TLeftMouseMode::lmmDefault);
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
    switch (Mode) {
    case TLibraryPickerMode::Texture:
        fillTextures();
        break;
    case TLibraryPickerMode::Ornament:
        fillOrnaments();
        break;
    case TLibraryPickerMode::BeamSteering:
        fillBeamSteering();
        break;
    case TLibraryPickerMode::SoundSystem:
        fillSoundSystems();
        break;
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

void TLibraryPicker::fillOrnaments() {
    Caption = "Select Ornament from Library";
    ButtonText = "Close";
    OkButtonEnabled = true;
    ViewportVisible = false;
    const TOrnasDetected* models = deps_.Project.OrnasDetected();
    if (models == nullptr) {
        return;
    }
    for (int32_t i = 0; i < models->NOrnasDetected(); ++i) {
        const TOrnaModel& model = *models->OrnamentModel(i);
        TLibraryPickerItem item;
        item.Text = model.ModelName();
        item.Tag = i;
        item.Height = 120;
        item.Detail = sizesDetail(model.Width(), model.Height(), model.Depth(), deps_.State.FormatSettings);
        const auto id = static_cast<size_t>(model.ModelID());
        if (View.Connected() && deps_.Links.Library != nullptr &&
            id < deps_.Links.Library->FOrnaments3DImported.size() &&
            deps_.Links.Library->FOrnaments3DImported[id] != nullptr) {
            TMaterialSource* material = id < deps_.Links.Library->FOrnamentsMaterials.size()
                                            ? deps_.Links.Library->FOrnamentsMaterials[id].get()
                                            : nullptr;
            item.Picture = View->RenderOrnamentPicture(
                *deps_.Links.Library->FOrnaments3DImported[id], material, static_cast<float>(model.Width()),
                static_cast<float>(model.Height()), static_cast<float>(model.Depth()));
        }
        Items.push_back(std::move(item));
    }
}

void TLibraryPicker::fillBeamSteering() {
    Caption = "Select a Model to apply Beam Steering";
    ButtonText = "Insert";
    OkButtonEnabled = true;
    SelectedBeamStModelID = -1;
    ViewportVisible = false;
    const TModelsDetected* models = deps_.Project.ModelsDetected();
    if (models == nullptr) {
        return;
    }
    for (const auto& m : models->CabModel()) {
        if (m == nullptr || !m->AllowsBeamSteering()) {
            continue;
        }
        TLibraryPickerItem item;
        item.Text = m->ModelName();
        item.Tag = m->ModelID();
        item.Height = 120;
        item.Detail = sizesDetail(m->Width(), m->Height(), m->Depth(), deps_.State.FormatSettings);
        const auto id = static_cast<size_t>(m->ModelID());
        if (m->HasModelPicture() && deps_.Links.Library != nullptr &&
            id < deps_.Links.Library->FCabImagesImported.size()) {
            item.Picture = deps_.Links.Library->FCabImagesImported[id];
        }
        Items.push_back(std::move(item));
    }
}

void TLibraryPicker::fillSoundSystems() {
    Caption = "Select Sound System from Library";
    ButtonText = "Insert";
    OkButtonEnabled = true;
    if (deps_.Links.Library == nullptr) {
        return;
    }
    const TModelLibrary& lib = *deps_.Links.Library;
    for (size_t i = 0; i < lib.SoundSystemsList.size(); ++i) {
        TLibraryPickerItem item;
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
    SelectedBeamStModelID = -1;
    const TLibraryPickerItem& item = Items[static_cast<size_t>(Index)];
    if (Mode == TLibraryPickerMode::BeamSteering) {
        // A pending insertion ends, its preview with it.
        if (deps_.Insertion.IsInsertigInViewPort3D()) {
            deps_.Insertion.EndInsertionInViewPort3D();
        }
        if (deps_.Links.Library != nullptr) {
            for (const auto& preview : deps_.Links.Library->FModels3DImported) {
                if (preview != nullptr) {
                    preview->SetVisible(false);
                }
            }
        }
        deps_.HitTests.SetInputAxisAcordingViews();
        SelectedBeamStModelID = item.Tag;
        return;
    }
    // The kind whose objects the item makes takes the click (an ornament model arms its insertion).
    for (TObjectKind* kind : deps_.Kinds.All()) {
        if (kind->PickerItemClicked(Mode, item.Text)) {
            break;
        }
    }
}

bool TLibraryPicker::OkButtonClick() {
    if (ItemIndex >= 0 && ItemIndex < static_cast<int32_t>(Items.size())) {
        Name = Items[static_cast<size_t>(ItemIndex)].Text;
    }
    return true;
}

void TLibraryPicker::FormClose() {
    if (Mode != TLibraryPickerMode::BeamSteering) {
        for (TLibraryPickerItem& item : Items) {
            item.Picture.reset();
        }
    }
    if (deps_.Insertion.IsInsertigInViewPort3D()) {
        deps_.Insertion.EndInsertionInViewPort3D();
    }
}

} // namespace vendrel
