#pragma once
// Loose cabinets: a cabinet placed on its own. It is drawn as a dummy (position, Y and Z turns,
// rotation centre) holding a copy of its library model (the X turn, which the cabinet keeps on its
// source pivot); its panel is a row of the cabinets page. A cabinet whose model has no 3D mesh in the
// library is drawn as a box of the model's size, so that it is never lost from the scene (and with it
// from the saved project).

#include "acoustics/map_sums.h"
#include "editor/base/ui_values.h"
#include "editor/kinds/cabinet_placer.h"
#include "editor/objects/object_kind.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vendrel {

class IPanelHost;
class TCabinet;
class TGridAxes;
class TLocking;
class TMoving;
struct TEditorLinks;
class TCabModel;
class TDummy;
class TModel3D;
class TQzLayer;
struct rPRJCabinet;
enum class TCabPlacement : uint8_t;

// A new loose cabinet: its model by name, where it stands and how it is set.
struct TNewCabinet {
    std::string ModelName{};
    std::string VariantName{};
    std::string BrandName{};
    TPoint3D Position{};
    TPoint3D Rotation{}; // degrees
    bool Selected = false;
    TCabPlacement Placement{}; // vertical
    int32_t HornRotationIndex = 0;
    bool Active = true;
    bool Locked = false;
    TQzLayer* Layer = nullptr; // not owned; null: no layer
    // 1-based; 0 or out of range gives the model's default.
    int32_t Preset = 0;
    // 0 the bypass process, n the n-th process of the project.
    int32_t Process = 0;
};

// The library's 3D model of a cabinet model; null when the model has none (its cabinets are drawn as
// boxes) or there is no library.
TModel3D* CabinetLibraryModel(const TEditorLinks& Links, const TCabModel* Model);

// A loose cabinet's record (projects and sound-system files).
void CabinetToSystemRecord(const TCabinet& Cabinet, rPRJCabinet& Record);
class TUserPreset;

class TCabinetKind : public TKindOf<TCabinet> {
public:
    // The facets the kind reaches besides its services: the locks (copies into a locked layer), the
    // grid's menu checks (throw and coverage lines) and the magnetic rule the
    // placer stacks by.
    struct TExtras {
        TLocking& Locking;
        TGridAxes& Grid;
        TMoving& Moving;
    };
    TCabinetKind(const TKindServices& Services, const TExtras& Extras);
    const TExtras& Extras() const { return x_; }
    // The cabinet's drawn model (first child of its drawn object), or null.
    static TModel3D* CabinetModel3D(const TCabinet& Cabinet);

    // "Add Cabinets": the model menu, whose choice arms a cabinet placed by mouse.
    TUIAction AddCabinetAction{"Add New Cabinet"};
    // The same command as the Project menu names it.
    TUIAction AddCabinetItem{"Add Cabinet"};
    // The selection becomes the loose cabinets.
    TUIAction SelectSingleCabsAction{"Select Single Cabinets"};
    // "Delete Cabinets": asks "Delete selected Cabinets?" and removes the loose cabinets whose rows are
    // ticked (TRemoval::RemoveTicked). Enabled while it can take one (TRemoval::UpdateRemoveTicked).
    TUIAction DeleteCabsAction{"Delete Cabinets"};
    void DeleteCabsActionExecute();

    // The design's names of the kind's state.
    bool IsCabinetClicked() const { return State.Clicked; }
    int32_t NCabinetsSelected() const { return State.NSelected; }

    // The drawn object of each loose cabinet, in the order of the project's list (not owned; a removal
    // takes the entry out).
    std::vector<TDummy*> ObjCabContainer;

    // A new loose cabinet: the project adds it with its preset and process, it enters its layer (locked
    // with a locked layer; locked by either lock, it joins the locked list), is drawn (hidden with a
    // hidden layer), gets its panel and, when asked, is selected. Null when the model is not in the library
    // (its message is shown).
    TCabinet* AddNewCabinet(const TNewCabinet& New);
    // Builds the drawn objects and the panel of the loose cabinet the project has just appended (the
    // last of its list). LibraryModel is its model's library 3D model; null or without meshes, the
    // cabinet is drawn as a box of the model's size.
    void AddInterfaceAndObjectsToCabinet(TCabinet* TheCabinet, const TModel3D* LibraryModel);
    // The cabinet's turns and rotation centre on its dummy and model: the dummy carries the rotation
    // centre and the Y and Z turns, the model the X turn of the cabinet's source pivot.
    void SetObj3DRotation(TCabinet& Cabinet) const;
    // Every mesh of the cabinet's model gets the material of an active or of a switched-off cabinet.
    void SetMaterialInCabinet(TCabinet& Cabinet) const;
    // The drawn model takes a new library model (a change of model).
    void AssignLibraryModel(TCabinet& Cabinet, const TModel3D* LibraryModel);
    void RemoveCabinet(TCabinet* Cabinet);
    // The cabinet list's header box was clicked to Ticked: the selection box of every row the list
    // shows, from the last row to the first, is ticked or cleared with it; the rows the list hides keep
    // theirs, and no cabinet is selected or unselected.
    void SelCabCheckBoxClick(bool Ticked);
    // Whether the list shows the cabinet's row with its box ticked (Delete Cabinets removes those); a
    // cabinet without a row counts when it is selected.
    bool IsRowTicked(const TCabinet& Cabinet) const;
    // A loose cabinet from its record, moved by Offset, in Layer; null when its model is missing.
    TCabinet* LoadCabinet(const rPRJCabinet& Record, const TPoint3D& Offset, TQzLayer* Layer);

    // TObjectKind
    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override;
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override;
    void SetSelected(TQzControl3D& Obj, bool Selected) const override;
    bool SwitchSource(TQzControl3D& Obj, bool On) override;
    void ForEachCabinet(const TQzControl3D& Obj, const std::function<void(TCabinet&)>& Visit) const override;
    TCabinet* CabinetOf3D(const TObject* Drawn) const override;
    TBoundingBox Bounds(const TQzControl3D& Obj) const override;
    void AreaSelected(TQzControl3D& Obj) override;
    bool RowTicked(const TQzControl3D& Obj) const override;
    void ApplyModelRules(TQzControl3D& Obj) override;
    void Place(TQzControl3D& Obj) override;
    void Appearance(TQzControl3D& Obj) override;
    void BeforeButtonStep(TQzControl3D& Obj) override;
    TPoint3D DragAnchor(const TQzControl3D& Obj) const override;
    bool IsMoving(const TQzControl3D& Obj) const override;
    void SetMoving(TQzControl3D& Obj, bool Moving) override;
    void Render(TControl3D* Sender, TContext3D& Context) override;
    // The drawn model of each loose cabinet.
    void SetObjectsHitTest(bool Value) override;
    void SetObjectsAutoCapture(bool Value) override;
    void WriteBack(TQzControl3D& Obj) override;
    std::optional<TPoint3D> DropPlace(const TQzControl3D& Obj) const override;
    void MoveBy(TQzControl3D& Obj, const TPoint3D& D) override;
    void MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) override;
    void ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const override;
    TQzControl3D* Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) override;
    void Remove(TQzControl3D& Obj) override;
    void TakeBack(TQzControl3D& Obj) override;
    void RemoveTickedRow(TQzControl3D& Obj) override;
    // Documents (cabinet_records.cpp)
    void SaveToProject(TProjectOut& Out) const override;
    void OpenFromProject(TProjectIn& In) override;
    void SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const override;
    void FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const override;
    void InsertFromSystem(TSystemIn& In) override;

    // ---- Placing by mouse and the model menu (cabinet_placer.cpp) ----
    TCabinetPlacer Placing{svc_, *this};
    // The cabinet takes the model at ModelTag of the project's detected models: its default preset,
    // the library model's size (the model's own without a mesh), its default placement.
    void ChangeCabinetModel(TCabinet& Cabinet, int32_t ModelTag);
    TPlacer* Placer() override { return &Placing; }
    // "Add Cabinets" (a null target) places the model by mouse; a loose cabinet's panel changes the
    // model of that cabinet and of every selected loose cabinet.
    bool ModelChosen(TObject* Target, int32_t ModelTag) override;

private:
    // The removal of one cabinet, without marking the Render button; the zones summed again without it
    // or kept as they are.
    void takeOut(TCabinet& Cabinet, TMapSums Sums = TMapSums::Resummed);

    TExtras x_;
};

// ---- A cabinet's own rules and what its row's choices mean, for loose cabinets and the cabinets of
// arrays, clusters and columns alike: the rows commit through these and only read when they fill ----

// A model without presets leaves the cabinet without one.
void ApplyCabinetPresetRule(TCabinet& Cabinet);
// The external-process choice: index 0 is the bypass, then the project's processes in order; an index
// below 0 or past the list changes nothing.
void ChooseExternalProcess(TCabinet& Cabinet, int Index);
// The choice the cabinet's external process stands at: its number (0 for the bypass, or for none).
int ExternalProcessIndex(const TCabinet& Cabinet);
// The model's internal preset at Index becomes the cabinet's and is returned; an index the model has
// no preset at changes nothing (null).
const TUserPreset* ChooseInternalPreset(TCabinet& Cabinet, int Index);
// The choice the cabinet's internal preset stands at (its number less one); -1 for none.
int InternalPresetIndex(const TCabinet& Cabinet);
// A loose cabinet's turn about X (degrees) lives on its source pivot: the placement turns the pivot to
// it.
void SetCabinetTurnX(TCabinet& Cabinet, double Degrees);
// The On/Off of a loose cabinet's row: the cabinet takes the state, the window shows it (the cabinet's
// look, the Render button), then every zone's map is cleared, since the sum of the sources changed.
// Nothing when the cabinet is already so.
void SwitchLooseCabinet(TCabinet& Cabinet, bool On, IPanelHost& Host);

} // namespace vendrel
