#pragma once
// Ornaments: library models that dress the venue (trusses, stage blocks ...). An ornament stands in a
// holder at its position holding a copy of its model's library 3D model, turned by the ornament's
// angles as (X, -Y, -Z) about its rotation centre, in its model's material. Its panel fills a tab of
// the venue page and it is listed in the venue object list; it is pressed, dragged (by its model's
// origin centre), snapped onto and removed like the other kinds.

#include "editor/base/ui_values.h"
#include "editor/kinds/ornament_placer.h"
#include "editor/objects/object_kind.h"

#include <string>
#include <vector>

namespace vendrel {

class TOrnament;
class TLibraryPicker;
class TLocking;
struct TEditorLinks;
class TOrnaModel;
class TDummy;
class TModel3D;
class TQzLayer;
struct rPRJOrnament;

void OrnamentToRecord(rPRJOrnament& Record, const TOrnament& Ornament);

// A new ornament: its name and model by name, where it stands (its turns in degrees), its size
// (metres), whether it is shown and whether it carries its own lock.
struct TNewOrnament {
    std::string Name{};
    std::string ModelName{};
    TPoint3D Position{};
    TPoint3D Rotation{};
    bool Selected = false;
    TQzLayer* Layer = nullptr; // not owned; null: no layer
    float Width = 0;
    float Depth = 0;
    float Height = 0;
    bool Visible = true;
    bool Locked = false;
};

// The library's 3D model of an ornament model; null when the model has none (its ornaments are drawn
// as boxes) or there is no library.
TModel3D* OrnamentLibraryModel(const TEditorLinks& Links, const TOrnaModel* Model);

class TOrnamentKind : public TKindOf<TOrnament> {
public:
    // The facets the kind reaches besides its services: the locks (copies into a locked layer) and the
    // library picker its placer brings to the front.
    struct TExtras {
        TLocking& Locking;
        TLibraryPicker& Picker;
    };
    TOrnamentKind(const TKindServices& Services, const TExtras& Extras);
    const TExtras& Extras() const { return x_; }

    // The selection becomes the ornaments.
    TUIAction SelectOrnasAction{"Select Ornaments"};

    // The drawn holder of each ornament, in the order of the project's list (not owned).
    std::vector<TDummy*> Obj3DOrnaContainer;

    // A new ornament: the project adds it, it enters its layer, is drawn (shown as its layer and its own
    // switch say) and gets its tab and panel. Locked by its own lock or a locked layer, it joins the
    // locked list. Null when the model is
    // not in the library (its message is shown).
    TOrnament* AddNewOrnament(const TNewOrnament& New);
    // The ornament the project has just appended: its tab (made current), a holder at its position and
    // a copy of LibraryModel (its model's library 3D model) sized to the ornament in its model's
    // material; without a library model it is drawn as a box of its size. Then its panel.
    void AddInterfaceAndObjectsToOrna(TOrnament* TheOrna, const TModel3D* LibraryModel);
    // Its drawing, panel and tab go, then the project frees it; the venue tabs are numbered again.
    void RemoveOrnament(TOrnament* Ornament);
    // The ornament's drawn model (first child of its holder), or null.
    static TModel3D* OrnamentModel3D(const TOrnament& Ornament);
    // An ornament from its record, moved by Offset, in Layer; null (with the library's message) when
    // its model is missing.
    TOrnament* LoadOrnament(const rPRJOrnament& Record, const TPoint3D& Offset, TQzLayer* Layer);

    // TObjectKind
    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override;
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override;
    TBoundingBox Bounds(const TQzControl3D& Obj) const override;
    // "Orna " + its place in the project's list (from 1) + ": " + its name.
    std::string TabText(const TQzControl3D& Obj) const override;
    void Place(TQzControl3D& Obj) override;
    void BeforeButtonStep(TQzControl3D& Obj) override;
    bool SelectionStepBlocked() const override;
    void Reselected(TQzControl3D& Obj) override;
    TPoint3D DragAnchor(const TQzControl3D& Obj) const override;
    bool IsMoving(const TQzControl3D& Obj) const override;
    void SetMoving(TQzControl3D& Obj, bool Moving) override;
    void Render(TControl3D* Sender, TContext3D& Context) override;
    void WriteBack(TQzControl3D& Obj) override;
    std::optional<TPoint3D> DropPlace(const TQzControl3D& Obj) const override;
    void MoveBy(TQzControl3D& Obj, const TPoint3D& D) override;
    void MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) override;
    void ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const override;
    TQzControl3D* Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) override;
    void Remove(TQzControl3D& Obj) override;
    // Documents (ornament_records.cpp)
    void SaveToProject(TProjectOut& Out) const override;
    void OpenFromProject(TProjectIn& In) override;
    void SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const override;
    void FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const override;
    void InsertFromSystem(TSystemIn& In) override;
    void SaveToVenue(TVenueOut& Out) const override;
    void ImportFromVenue(TVenueIn& In) override;

    // ---- Placing by mouse (ornament_placer.cpp) ----
    TOrnamentPlacer Placing{svc_, *this};
    // Arms the insertion of ornaments of the model by mouse (a click in the library picker).
    void ArmOrnamentInsertion(const std::string& ModelName) { Placing.Start(ModelName); }
    // The picker's ornament mode lists the ornament models, with a picture of each drawn by the
    // picker's window and their sizes; a click on one arms its insertion.
    bool FillPicker(TLibraryPicker& Picker) override;
    bool PickerItemClicked(TLibraryPicker& Picker, const TLibraryPickerItem& Item) override;
    TPlacer* Placer() override { return &Placing; }

private:
    TExtras x_;
};

} // namespace vendrel
