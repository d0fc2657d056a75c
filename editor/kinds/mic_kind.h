#pragma once
// Measurement points: each drawn as an upside-down cone standing on the point, with a row of the
// response page. A point is dragged even when locked; the drag moves its cone, and the point follows
// as "Recalculate Mic On Mouse Move" says (TMeasurePoints::MicDragged). Adding and removing points
// belong to TMeasurePoints, which builds and frees the cone, the row and the chart's series together.

#include "editor/base/ui_values.h"
#include "editor/kinds/mic_placer.h"
#include "editor/objects/object_kind.h"

namespace vendrel {

class TMeasurePoints;
class TMicPoint;
struct rPRJMeasure;

// A measurement point's record; a layer numbered above 255 does not fit it (ERangeError).
void MicToRecord(rPRJMeasure& Record, const TMicPoint& Mic);

class TMicKind : public TKindOf<TMicPoint> {
public:
    // The facet the kind reaches besides its services: the measurement points, which own the points'
    // markers, responses and distribution.
    struct TExtras {
        TMeasurePoints& Points;
    };
    TMicKind(const TKindServices& Services, const TExtras& Extras);

    // The design's names of the kind's state.
    bool IsMicClicked() const { return State.Clicked; }
    int32_t NMicsSelected() const { return State.NSelected; }
    // The point pressed or released last (null: none).
    TMicPoint* ClickedMic = nullptr;

    // The point a drawn object stands for (its cone), or null.
    TMicPoint* GetMicOfObject3D(const TObject* Drawn) const;

    // TObjectKind
    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override;
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override;
    void SetSelected(TQzControl3D& Obj, bool Selected) const override;
    // A hidden or locked point is selected without ticking its row (the row's Remove does not take it).
    void SelectFound(TQzControl3D& Obj) const override;
    TBoundingBox Bounds(const TQzControl3D& Obj) const override;
    // A point of a hidden layer leaves the response chart with its marker, and its row's box follows:
    // when the layer is hidden or shown, and when the point moves into another layer.
    void LayerShown(TQzControl3D& Obj, bool Visible) override;
    void ApplyLayer(TQzControl3D& Obj) override;
    void Place(TQzControl3D& Obj) override;
    void Appearance(TQzControl3D& Obj) override;
    void BeforeButtonStep(TQzControl3D& Obj) override;
    TPoint3D DragAnchor(const TQzControl3D& Obj) const override;
    bool MasksAnchor() const override { return false; }
    TPoint3D DragDisplacement(const TQzControl3D& Obj, const TPoint3D& Target,
                              const TPoint3D& Anchor) const override;
    bool IsMoving(const TQzControl3D& Obj) const override;
    void SetMoving(TQzControl3D& Obj, bool Moving) override;
    void AfterDragMove(TQzControl3D& Obj) override;
    void Released(TQzControl3D* Obj) override;
    void Render(TControl3D* Sender, TContext3D& Context) override;
    void WriteBack(TQzControl3D& Obj) override;
    std::optional<TPoint3D> DropPlace(const TQzControl3D& Obj) const override;
    void MoveBy(TQzControl3D& Obj, const TPoint3D& D) override;
    void MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) override;
    TQzControl3D* Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) override;
    void Remove(TQzControl3D& Obj) override;
    // A copy taken back gives back the preset colour it took: the project file keeps the next one.
    void TakeBack(TQzControl3D& Obj) override;
    // Documents (mic_records.cpp)
    void SaveToProject(TProjectOut& Out) const override;
    void OpenFromProject(TProjectIn& In) override;

    // ---- Placing by mouse (mic_placer.cpp) ----
    TUIAction AddMeasurePointAction{"Add Measure Point"}; // "Insert Microphone"
    // Arms the two-point mode of in-line points (its controls stay hidden).
    TUIAction AddLineMicsAction{"Add Line Mics"};
    // Arms the insertion of measurement points: every click on a surface places one.
    void AddMeasurePointActionExecute();
    TMicPlacer Placing;
    TPlacer* Placer() override { return &Placing; }

private:
    TExtras x_;
};

} // namespace vendrel
