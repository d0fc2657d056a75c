/*
 * Keeps three things in step for each ornament: the project's object, its drawing in the viewport,
 * and its tab and panel. New ornaments and copies are first appended to the project and then drawn
 * by the same method, which builds an unturned holder with the turned model inside. After that the
 * object leads and Place carries its size, place and angles to the drawing; only a drag runs the
 * other way, through DropPlace and WriteBack. Holder and model both point back to their ornament
 * through TagObject, which is how mouse and render calls find it.
 */
#include "editor/kinds/ornament_kind.h"

#include "acoustics/model_registry.h"
#include "acoustics/ornament.h"
#include "acoustics/project.h"
#include "editor/base/editor_links.h"
#include "editor/base/editor_state.h"
#include "editor/base/units.h"
#include "editor/library/library_picker.h"
#include "editor/objects/adding.h"
#include "editor/objects/duplication.h"
#include "editor/objects/locking.h"
#include "editor/objects/object_mouse.h"
#include "editor/objects/panel_switching.h"
#include "editor/objects/removal.h"
#include "editor/objects/scene_objects.h"
#include "editor/objects/selection.h"
#include "editor/views/editor_scene.h"
#include "editor/views/view_cursor.h"
#include "files/library_scan.h"
#include "platform/core/context3d.h"
#include "platform/core/mesh.h"

#include <algorithm>

namespace vendrel {

TOrnamentKind::TOrnamentKind(const TKindServices& Services, const TExtras& Extras)
    : TKindOf<TOrnament>(Services, "TOrnament", " Ornaments"), x_(Extras) {
    Placement.Page = TMainPage::VenueAndZonesTabItem;
    Placement.Tabs = &Services.PanelSwitching.ZonesTabControl;
    Placement.InVenueList = true;
    Ranks = {3, 3, 2, 3, 3};
    Family = TKindFamily::Venue;
    ChangesMaps = false;
    // These single ranks must follow the braced assignment above, which sets the whole of Ranks
    // and would overwrite them.
    Ranks.Open = 70;
    Ranks.Insert = 40;
    Ranks.Clear = 70;
    Travels.SoundSystem = true;
    Travels.Venue = true;
    Commands.Select = &SelectOrnasAction;
    Mouse.Popup = TPopupStep::BeforeInsertion;
    Mouse.Insertion = TInsertionStep::AfterPopup;
    Mouse.MovingFlagBeforeMove = true;
}

// False means the picker is in another mode and nothing in it was touched. With no detected models
// the caption and buttons are still set and the answer is true, with no items added.
bool TOrnamentKind::FillPicker(TLibraryPicker& Picker) {
    if (Picker.Mode != TLibraryPickerMode::Ornament) {
        return false;
    }
    Picker.Caption = "Select Ornament from Library";
    Picker.ButtonText = "Close";
    Picker.OkButtonEnabled = true;
    Picker.ViewportVisible = false;
    const TOrnasDetected* models = svc_.Project.OrnasDetected();
    if (models == nullptr) {
        return true;
    }
    const TModelLibrary* library = svc_.Links.Library;
    for (int32_t i = 0; i < models->NOrnasDetected(); ++i) {
        const TOrnaModel& model = *models->OrnamentModel(i);
        TLibraryPickerItem item;
        item.Text = model.ModelName();
        item.Tag = i;
        item.Height = 120;
        item.Detail = SizesDetail(model.Width(), model.Height(), model.Depth(), svc_.State.FormatSettings);
        // A negative id turns into a huge unsigned number here, so the size test below rejects it
        // as well.
        const auto id = static_cast<size_t>(model.ModelID());
        if (Picker.View.Connected() && library != nullptr && id < library->FOrnaments3DImported.size() &&
            library->FOrnaments3DImported[id] != nullptr) {
            // The material list may be shorter than the model list or hold empty entries; the
            // picture is then drawn with a null material.
            TMaterialSource* material =
                id < library->FOrnamentsMaterials.size() ? library->FOrnamentsMaterials[id].get() : nullptr;
            item.Picture = Picker.View->RenderOrnamentPicture(
                *library->FOrnaments3DImported[id], material, static_cast<float>(model.Width()),
                static_cast<float>(model.Height()), static_cast<float>(model.Depth()));
        }
        Picker.Items.push_back(std::move(item));
    }
    return true;
}

bool TOrnamentKind::PickerItemClicked(TLibraryPicker& Picker, const TLibraryPickerItem& Item) {
    if (Picker.Mode != TLibraryPickerMode::Ornament) {
        return false;
    }
    // The model is passed on by name: FillPicker put the model's name in Text, and the placer
    // looks it up again by that name.
    ArmOrnamentInsertion(Item.Text);
    return true;
}

void TOrnamentKind::ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const {
    for (const auto& ornament : svc_.Project.Ornaments()) {
        Visit(*ornament);
    }
}

// Works for the holder as well as for the model in it, since both carry the ornament in TagObject.
// A null Drawn gives null, because dynamic_cast passes null through.
TQzControl3D* TOrnamentKind::ObjectOf3D(const TObject* Drawn) const {
    const auto* component = dynamic_cast<const TComponent*>(Drawn);
    return component != nullptr ? Cast(component->TagObject) : nullptr;
}

// Relies on the model being the holder's first child, as AddInterfaceAndObjectsToOrna builds it.
// Another child put before it would make this return null or the wrong model.
TModel3D* TOrnamentKind::OrnamentModel3D(const TOrnament& Ornament) {
    return dynamic_cast<TModel3D*>(FirstChild(Ornament.GraphicalObject));
}

TBoundingBox TOrnamentKind::Bounds(const TQzControl3D& Obj) const {
    if (const TModel3D* model = OrnamentModel3D(Of(Obj))) {
        return model->GlobalBounds();
    }
    return {};
}

std::string TOrnamentKind::TabText(const TQzControl3D& Obj) const {
    const auto& list = svc_.Project.Ornaments();
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &Obj; });
    // The distance from the start of the list counts from 0, hence the 1 added: the third ornament
    // reads "Orna 3: " and its name. The number depends on the list order, so it changes for later
    // ornaments when an earlier one is removed.
    return "Orna " + std::to_string(at - list.begin() + 1) + ": " + Of(Obj).Name();
}

// ---------------------------------------------------------------------------------------------------
// Building, following, removing

TModel3D* OrnamentLibraryModel(const TEditorLinks& Links, const TOrnaModel* Model) {
    // The null and sign tests come before the cast to size_t and the indexing. An id within range
    // can still give null when its entry is empty. The model returned stays owned by the library.
    if (Links.Library == nullptr || Model == nullptr || Model->ModelID() < 0 ||
        static_cast<size_t>(Model->ModelID()) >= Links.Library->FOrnaments3DImported.size()) {
        return nullptr;
    }
    return Links.Library->FOrnaments3DImported[static_cast<size_t>(Model->ModelID())].get();
}

// The order matters: name, size, angles and rotation centre are set before the drawing is built,
// because the tab text and Place read them. Visibility and locking come after it, since the first
// needs the holder. Without a library or a known model nothing has been added to the project when
// null is returned.
TOrnament* TOrnamentKind::AddNewOrnament(const TNewOrnament& New) {
    if (svc_.Links.Library == nullptr) {
        return nullptr;
    }
    TOrnaModel* model = svc_.Links.Library->GetOrnaModelByName(New.ModelName, true);
    if (model == nullptr) {
        return nullptr;
    }
    TOrnament* ornament = svc_.Project.AddOrnament(model, New.Position, New.Rotation, New.Selected);
    ornament->SetName(New.Name);
    ornament->SetWidth(New.Width);
    ornament->SetDepth(New.Depth);
    ornament->SetHeight(New.Height);
    ornament->SetVisible(New.Visible);
    ornament->SetIsObjectSelected(New.Selected);
    ornament->SetMyLayer(New.Layer);
    ornament->SetIsLocked(New.Locked);
    ornament->SetRotationCenter(model->OriginCenter());
    if (New.Layer != nullptr) {
        New.Layer->ObjListInLayer.push_back(ornament);
    }
    AddInterfaceAndObjectsToOrna(ornament, OrnamentLibraryModel(svc_.Links, model));
    svc_.ObjectMouse.SetClicked(ornament);
    if (ornament->GraphicalObject != nullptr) {
        // Shown like its layer; an ornament stored hidden stays hidden.
        ornament->GraphicalObject->SetVisible((New.Layer == nullptr || New.Layer->Visible()) && New.Visible);
    }
    // A locked layer locks the ornament even if New.Locked is false; an unlocked layer does not
    // lift the ornament's own lock.
    if (New.Layer != nullptr && New.Layer->IsLocked()) {
        ornament->SetIsLocked(true);
    }
    if (ornament->IsLocked()) {
        x_.Locking.Lock(ornament);
    }
    if (New.Selected) {
        svc_.Selection.Select(ornament);
        svc_.Selection.UpdateLastSelection();
    }
    return ornament;
}

// Expects the ornament to be the last in the project's list already, since both the tab number and
// the holder's slot are taken from that list.
void TOrnamentKind::AddInterfaceAndObjectsToOrna(TOrnament* TheOrna, const TModel3D* LibraryModel) {
    if (TheOrna == nullptr) {
        return;
    }
    TOrnament& ornament = *TheOrna;

    TUITabs& tabs = svc_.PanelSwitching.ZonesTabControl;
    const int tab = tabs.Add(TabText(ornament), &ornament);
    tabs.SetTabIndex(tab);
    ornament.Tag = tab;

    TViewport3D& viewport = *svc_.Scene.Viewport3D1;
    // The slot is the index of the ornament just appended: with 3 ornaments k is 2 and the
    // container is resized to 3, so it stays parallel to the project's list.
    const auto k = static_cast<size_t>(svc_.Project.NOrnaments() - 1);
    Obj3DOrnaContainer.resize(k + 1, nullptr);
    auto* holder = new TDummy(&viewport);
    Obj3DOrnaContainer[k] = holder;
    holder->SetParent(&viewport);
    holder->TagObject = &ornament;
    // The holder takes no mouse hits, so presses land on the model, which gets HitTest and the
    // mouse binding below.
    holder->HitTest = false;
    auto* model = new TModel3D(holder); // freed with the holder
    model->SetParent(holder);
    model->ZWrite = true;
    model->CanFocus = true;
    model->TagObject = &ornament;
    // Must be set before Place, which finds the holder and, through it, the model here and returns
    // without doing anything if either is missing.
    ornament.GraphicalObject = holder;

    if (LibraryModel != nullptr && LibraryModel->MeshCount() > 0) {
        model->SetScale(LibraryModel->Scale());
        model->SetWrapMode(LibraryModel->WrapMode());
        // The meshes are copied because the library's own model also serves as the preview while
        // placing. The material below is not copied: it stays the library's and is shared by the
        // ornaments of that model.
        TSceneObjects::CopyMeshCollection(*LibraryModel, *model);
        const TOrnaModel* m = ornament.Model();
        if (svc_.Links.Library != nullptr && m != nullptr && m->ModelID() >= 0 &&
            static_cast<size_t>(m->ModelID()) < svc_.Links.Library->FOrnamentsMaterials.size()) {
            if (TLightMaterialSource* material =
                    svc_.Links.Library->FOrnamentsMaterials[static_cast<size_t>(m->ModelID())].get()) {
                model->SetAllMaterials(material);
            }
        }
    } else {
        // No mesh to show: a box of the ornament's size stands for it.
        model->SetWrapMode(TMeshWrapMode::wmStretch);
        model->AddMesh(UnitCubeMesh());
        model->SetAllMaterials(svc_.Objects.BoxMaterial.get());
    }
    model->SetVisible(true);
    model->HitTest = true;
    model->AutoCapture = true;
    svc_.ObjectMouse.Bind(*model, *this);
    Place(ornament);
    svc_.Objects.AttachPanel(*this, ornament, "OrnamentFrame" + std::to_string(svc_.Project.UniqueID()), tab);
}

// Brings the drawing in line with the object and can be repeated freely, as it sets absolute
// values. The holder carries the position and keeps zero angles, so the turn is applied only once,
// on the model. Ornament angles (10, 20, 30) are drawn as (10, -20, -30).
void TOrnamentKind::Place(TQzControl3D& Obj) {
    TOrnament& ornament = Of(Obj);
    TControl3D* holder = ornament.GraphicalObject;
    TModel3D* model = OrnamentModel3D(ornament);
    if (holder == nullptr || model == nullptr) {
        return;
    }
    model->SetWidth(ornament.Width());
    model->SetHeight(ornament.Height());
    model->SetDepth(ornament.Depth());
    const TPoint3D r = ornament.RotationAngle();
    holder->SetRotationAngle({0, 0, 0});
    model->SetRotationAngle({0, 0, 0});
    model->SetRotationAngle({r.X, -r.Y, -r.Z});
    holder->SetPosition(ornament.Position());
    holder->SetRotationCenter(ornament.RotationCenter());
    model->SetRotationCenter(ornament.RotationCenter());
}

// References to the ornament are dropped while it still exists, and the project frees it near the
// end; Ornament must not be used after that. The venue tabs are sorted last, when the list has its
// final order.
void TOrnamentKind::RemoveOrnament(TOrnament* Ornament) {
    if (Ornament == nullptr) {
        return;
    }
    svc_.Removal.ForgetObject(Ornament);
    if (TControl3D* holder = Ornament->GraphicalObject) {
        // The render callbacks are cleared before the delete, so no painting can call back into an
        // ornament that is being taken apart.
        holder->OnRender = nullptr;
        if (TControl3D* model = FirstChild(holder)) {
            model->OnRender = nullptr;
        }
        // Taken out of the container before the delete, so no dangling pointer stays behind and
        // the later holders move up as the project's list will.
        std::erase(Obj3DOrnaContainer, holder);
        Ornament->GraphicalObject = nullptr;
        delete holder; // with the model it holds
    }
    svc_.Objects.FreePanel(*Ornament);
    svc_.PanelSwitching.DeleteVenueTab(Ornament);
    svc_.Project.RemoveOrnament(Ornament);
    svc_.PanelSwitching.SortVenueTabs();
    svc_.Scene.Repaint();
}

void TOrnamentKind::Remove(TQzControl3D& Obj) {
    RemoveOrnament(&Of(Obj));
}

// ---------------------------------------------------------------------------------------------------
// Press, drag, overlays

void TOrnamentKind::BeforeButtonStep(TQzControl3D&) {
    svc_.Cursor.View->FocusViewport();
}

// Only a pending insertion of another kind blocks the selection; with no insertion pending, or
// with this kind's own, the press may select.
bool TOrnamentKind::SelectionStepBlocked() const {
    // A press on an ornament while ornaments are placed selects it and places one more.
    return svc_.Adding.IsInsertigInViewPort3D() && svc_.Adding.Pending() != this;
}

void TOrnamentKind::Reselected(TQzControl3D&) {
    svc_.PanelSwitching.ListSelectedVenueObjects();
}

// An ornament without a model is dragged by its own origin, as the default point is returned.
TPoint3D TOrnamentKind::DragAnchor(const TQzControl3D& Obj) const {
    const TOrnaModel* model = Of(Obj).Model();
    return model != nullptr ? model->OriginCenter() : TPoint3D();
}

bool TOrnamentKind::IsMoving(const TQzControl3D& Obj) const {
    return Of(Obj).IsMovingOBJ3D();
}

void TOrnamentKind::SetMoving(TQzControl3D& Obj, bool Moving) {
    Of(Obj).SetIsMovingOBJ3D(Moving);
}

void TOrnamentKind::Render(TControl3D* Sender, TContext3D& Context) {
    const TOrnament* ornament = Cast(ObjectOf3D(Sender));
    if (ornament == nullptr) {
        return;
    }
    const TPoint3D size(Sender->Width(), Sender->Height(), Sender->Depth());
    if (ornament->IsObjectSelected() && ornament->MyLayer() != nullptr) {
        // The outline is 1% larger than the model, so its lines do not coincide with the model's
        // faces: a width of 2 is drawn as 2.02. The white cube marks the rotation centre.
        Context.DrawCube({0, 0, 0}, size * 1.01f, 1.0f, LayerColor(*ornament));
        Context.FillCube(Sender->RotationCenter(), svc_.ObjectMouse.RotationPointSize, 0.8f,
                         TAlphaColors::White);
    }
    if (ornament->IsHighLight()) {
        // A fixed margin here instead of a share of the size: 0.1 in total, so 0.05 on each side,
        // which stays the same for small and large ornaments.
        Context.FillCube({0, 0, 0}, size + TPoint3D(0.1f, 0.1f, 0.1f), 0.5f, LayerColor(*ornament));
    }
}

void TOrnamentKind::ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const {
    for (const auto& ornament : svc_.Project.Ornaments()) {
        // Selected ornaments are passed over, so a dragged selection is not offered itself to snap
        // to. Visit runs only for the others, and its false answer ends the whole walk.
        if (!ornament->IsObjectSelected() && !Visit(ornament->GraphicalObject, OrnamentModel3D(*ornament))) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Moves

std::optional<TPoint3D> TOrnamentKind::DropPlace(const TQzControl3D& Obj) const {
    const TControl3D* holder = Obj.GraphicalObject;
    if (holder == nullptr) {
        return std::nullopt;
    }
    // A dropped ornament's position passes through two decimals in the unit shown: the model keeps the
    // place to the centimetre (or hundredth of a foot).
    return PositionShownAndReadBack(holder->Position(), svc_.State.Units.LengthUnits, "0.00");
}

void TOrnamentKind::WriteBack(TQzControl3D& Obj) {
    const std::optional<TPoint3D> place = DropPlace(Obj);
    if (!place) {
        return;
    }
    Obj.SetPosition(*place);
    // Its fields show that place as they show any ornament's, in their own decimals: a copy's read as its
    // source's, and all three alike after a commit of one of them.
    svc_.Objects.RefreshPanel(Obj);
}

// Only the position changes, so moving the holder is enough and the model keeps its size and
// angles.
void TOrnamentKind::MoveBy(TQzControl3D& Obj, const TPoint3D& D) {
    Obj.SetPosition(Obj.Position() + D);
    if (Obj.GraphicalObject != nullptr) {
        Obj.GraphicalObject->SetPosition(Obj.Position());
    }
    svc_.Objects.RefreshPanel(Obj);
}

void TOrnamentKind::MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) {
    // About its rotation centre; the Y angle falls as the scene's Y turn rises.
    const TPoint3D r = Obj.RotationAngle();
    const TPoint3D rc = Obj.RotationCenter();
    // Position plus rotation centre is the point that turns about M.Centre. With position 4,
    // rotation centre 0.5 and M.Centre 2 along X, the arm is 2.5; a half turn about Y makes it
    // -2.5, and without offset the new position is -2.5 + 2 - 0.5 = -1.
    const TPoint3D a = M.Turned(Obj.Position() - M.Centre + rc);
    Obj.SetPosition(a + M.Offset + M.Centre - rc);
    // Place draws Y negated, so subtracting here makes the drawn angle rise: 30 turned by 10 is
    // stored as 20, and the drawing goes from -30 to -20.
    Obj.SetRotationAngle({r.X + M.Rotation.X, r.Y - M.Rotation.Y, r.Z + M.Rotation.Z});
    Place(Obj);
    svc_.Objects.RefreshPanel(Obj);
}

// ---------------------------------------------------------------------------------------------------
// Copies

TQzControl3D* TOrnamentKind::Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) {
    TOrnament& source = Of(Obj);
    const TPoint3D c = source.RotationCenter();
    const TPoint3D r = source.RotationAngle();
    // The project moves ornaments down the scene's Y axis: a height offset raises them.
    const TPoint3D offset = How.Move(source.Position(), c, {How.Offset.X, -How.Offset.Y, How.Offset.Z});
    TOrnament* copy = svc_.Project.DuplicateOrnament(source, offset, {0, 0, 0});
    if (!How.InPlace) {
        if (How.Type == TDuplicationType::qzaDupXsym) {
            // Mirrored copies need mirrored angles: a source at (10, 20, 30) gives (-10, -20, 30)
            // for qzaDupXsym and (10, 160, 30) for qzaDupYsym. Other types, and copies in place,
            // skip this step.
            copy->SetRotationAngle({-r.X, -r.Y, r.Z});
        } else if (How.Type == TDuplicationType::qzaDupYsym) {
            copy->SetRotationAngle({r.X, 180 - r.Y, r.Z});
        }
    }
    copy->SetRotationCenter(c);
    // The copy must not point to a drawing that belongs to its source; the call below builds a
    // holder of its own and sets this again.
    copy->GraphicalObject = nullptr;
    AddInterfaceAndObjectsToOrna(copy, OrnamentLibraryModel(svc_.Links, source.Model()));
    EnterActiveLayer(svc_.Layers, x_.Locking, svc_.Objects, *copy);
    // A copy made in place leaves the clicked object as it was.
    if (!How.InPlace) {
        svc_.ObjectMouse.SetClicked(copy);
    }
    return copy;
}

} // namespace vendrel
