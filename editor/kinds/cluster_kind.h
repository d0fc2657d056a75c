#pragma once
// Clusters (a grid of cabinets of one model) and what steered columns share with them. A group is drawn
// by a container that stands where the group stands and turns as it turns, holding one drawn model
// per cabinet; each model draws its cabinet where the group places it against the group, so a change of
// spacing, angle or count shows at once and a drag that moves the container carries the whole group.
// A press on any cabinet is a press on its group. A cluster's panel fills a tab of the line-array page
// ("Cluster n"), with one row per cabinet.
//
// "Add Cabinet Cluster" opens the model menu; the model chosen there makes a cluster of two. A cluster's
// model can be chosen again, and "Explode Cluster" turns the selected clusters into loose cabinets.

#include "acoustics/map_sums.h"
#include "editor/base/ui_values.h"
#include "editor/kinds/element_containers.h"
#include "editor/objects/object_kind.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace vendrel {

enum class TCabPlacement : uint8_t;
class TCabModel;
class TCluster;
class TLocking;
class TCabinet;
class TGridAxes;
class TQzLayer;
class TUITabs;
struct rPRJCluster;

// The record of a cluster, or of the cluster part of a steered column (WithBrand false: no brand
// name), with one item per cabinet.
void GroupToRecord(const TCluster& Group, rPRJCluster& Record, bool WithBrand);
void ClusterToRecord(const TCluster& Cluster, rPRJCluster& Record);

// What the panels of clusters and steered columns, and their cabinet rows, start besides the generic
// follow-ups of IPanelHost.
class IGroupCommands {
public:
    virtual ~IGroupCommands() = default;
    // The group and every cabinet switched on or off.
    virtual void SetClusterActive(TCluster& Group, bool Active) = 0;
    // One cabinet switched on or off; switching one on in a switched-off group switches the group on
    // (its other cabinets keep their state).
    virtual void SetClusterCabinetActive(TCluster& Group, TCabinet& Cabinet, bool Active) = 0;
    // The cabinets' orientation follows the group's (their placement and maps with it).
    virtual void SetClusterOrientation(TCluster& Group, TCabPlacement Orientation) = 0;
    // The cabinets changed place within the group (spacing, angle, direction): the drawing follows.
    virtual void GroupLayoutChanged(TCluster& Group) = 0;
    // The name of a new cabinet row: "CabClusterFrame" and the window's running number, which grows.
    virtual std::string NextRowName() = 0;
};

// What a cluster's panel starts besides the group's commands.
class IClusterCommands : public virtual IGroupCommands {
public:
    // The typed angle spacings searched up to the first that leaves the cabinets apart, and stored.
    virtual void CheckAngle(TCluster& Cluster, float H, float V) = 0;
    // New counts of columns and rows (the panel is filled again).
    virtual void SetClusterQuantity(TCluster& Cluster, int32_t H, int32_t V) = 0;
    // The remove button: asks, then removes the cluster (the panel with it).
    virtual void RemoveClusterAsked(TCluster& Cluster) = 0;
};

// The hooks clusters and steered columns share; a kind of its own for each exact class.
class TGroupKind : public TObjectKind, public virtual IGroupCommands {
public:
    // Locking: the locks a group and its copies enter with a locked layer. Grid: the menu checks of the
    // cabinets' throw and coverage lines.
    TGroupKind(const TKindServices& Services, TLocking& Locking, const TGridAxes& Grid,
               const std::type_info& Class, std::string ClassName, std::string StatusWord);

    // Where a new cluster or steered column goes: beside the last selected object, else beside the
    // last cluster but one, else the origin.
    TPoint3D DefaultClusterInsertPosition() const;
    // The group's cabinets drawn again from its cabinet list, taking presses (after a change of model
    // or of the counts); FreeObj3D drops them first, before the cabinets they follow go.
    void BuildObj3D(TCluster& Group);
    void FreeObj3D(TCluster& Group);
    // The container follows the group's placement (the cabinets follow theirs by themselves).
    void DrawClusterObjects(TCluster& Group);

    // IGroupCommands
    void SetClusterActive(TCluster& Group, bool Active) override;
    void SetClusterCabinetActive(TCluster& Group, TCabinet& Cabinet, bool Active) override;
    void SetClusterOrientation(TCluster& Group, TCabPlacement Orientation) override;
    void GroupLayoutChanged(TCluster& Group) override { DrawClusterObjects(Group); }
    std::string NextRowName() override;

    // TObjectKind
    TQzControl3D* ObjectOf3D(const TObject* Drawn) const override;
    TBoundingBox Bounds(const TQzControl3D& Obj) const override;
    void SetSelected(TQzControl3D& Obj, bool Selected) const override;
    void ApplyLayer(TQzControl3D& Obj) override;
    bool SwitchSource(TQzControl3D& Obj, bool On) override;
    void ForEachCabinet(const TQzControl3D& Obj, const std::function<void(TCabinet&)>& Visit) const override;
    TCabinet* CabinetOf3D(const TObject* Drawn) const override;
    void Place(TQzControl3D& Obj) override;
    void Appearance(TQzControl3D& Obj) override;
    bool IsMoving(const TQzControl3D& Obj) const override;
    void SetMoving(TQzControl3D& Obj, bool Moving) override;
    void Render(TControl3D* Sender, TContext3D& Context) override;
    void WriteBack(TQzControl3D& Obj) override;
    std::optional<TPoint3D> DropPlace(const TQzControl3D& Obj) const override;
    void MoveBy(TQzControl3D& Obj, const TPoint3D& D) override;
    void MoveAndRotate(TQzControl3D& Obj, const TMoveAndRotate& M) override;
    // A copy of the group by the project's copy of its class (placed, or mirrored across the plane of
    // the view's axis), entered as a new one of the kind in the active layer, free and unselected
    // (locked when that layer is).
    TQzControl3D* Duplicate(TQzControl3D& Obj, const TCopyPlacement& How) override;

    // ---- What the group's model implies, applied when the group gets its panel (its rows only read) ----
    // Every cabinet follows the preset rule of a cabinet (ApplyCabinetPresetRule).
    void ApplyModelRules(TQzControl3D& Obj) override;

protected:
    // The drawing of the groups: one container of cabinet models each.
    TElementContainers containers_{*this, svc_};
    // The tabs of the group's page.
    virtual TUITabs& Tabs() const = 0;
    // The project's copy of the group and the kind's entry of it (Duplicate's two steps).
    virtual TCluster* copyGroup(const TCluster& Source, const TPoint3D& Offset, const TPoint3D& Turn,
                                TDuplicationType Type) = 0;
    virtual void insertCopy(TCluster& Copy, TQzLayer* Layer) = 0;
    // Enters the group the project has just appended in its layer, gives it its tab (made active) and
    // panel, switches its cabinets on (EnableCalc, unless a project is being opened) and draws it.
    void insertGroup(TCluster& Group, TQzLayer* Layer, bool EnableCalc, const std::string& PanelName);
    // Out of the selection and every editor reference, its drawing, tab and panel freed, then the
    // project's removal (Remover); the tabs are captioned again and the maps cleared, unless they are
    // Kept (a copy that never took part in them is taken back).
    void removeGroup(TCluster& Group, const std::function<void(TCluster&)>& Remover,
                     TMapSums Sums = TMapSums::Resummed);
    TCluster* groupOf(TQzControl3D* Obj) const;

    TLocking& locking_;
    const TGridAxes& grid_;
    // ---- Records (group_records.cpp) ----
    // The library model a group's record names (its message when missing), or null.
    TCabModel* recordModel(const rPRJCluster& Record) const;
    // A group the project has just appended takes its record's values, moved by Offset, and is put in
    // edition; its cabinets take their items' states, presets and processes.
    void readGroup(TCluster& Group, const rPRJCluster& Record, const TPoint3D& Offset);
    // A group read from a project: listed when selected, its X turn dropped.
    void groupOpened(TCluster& Group, const TPoint3D& StoredRotation);
};

// The smallest angle spacing (degrees), from Angle on, at which two neighbouring cabinets of Size
// (metres) on a circle of Radius stop overlapping: the spacing's magnitude grows by 0.01 degree until
// the chord between the two reaches Size, or stops at the first step above 89 degrees; its sign stays.
// The result is rounded to two decimals, as the panel shows it. A spacing wide enough stays.
float NonOverlappingAngle(float Angle, float Radius, double Size);

class TClusterKind : public TGroupKind, public IClusterCommands {
public:
    TClusterKind(const TKindServices& Services, TLocking& Locking, const TGridAxes& Grid);

    // The design's names of the kind's state.
    bool IsClusterClicked() const { return State.Clicked; }
    int32_t NClustersSelected() const { return State.NSelected; }
    TCluster* ClusterInEdition() const;

    // The page's button and the scene menu's item: the model menu, whose choice makes a new cluster.
    TUIAction NewClusterAction{"Add Cabinet Cluster"};
    // The same command as the Project menu names it.
    TUIAction MenuItemCluster{"Add New Cluster"};
    // The selected clusters become loose cabinets (enabled while a cluster is selected).
    TUIAction ExplodeClusterAction{"Explode Cluster"};
    // The model menu's target that asks for a new cluster.
    TObject NewClusterTarget;

    void NewClusterBClick();
    // A new cluster of two cabinets of the model (its index in the detected models), beside the last
    // selected object, selected alone and in edition; raises ObjectsAdded.
    TCluster* AddNewCluster(int32_t ModelTag);
    void InsertNewCluster(TCluster* theCluster, TQzLayer* theLayer, bool EnableCalc);
    // Every cabinet takes the model (its default preset, the cluster's orientation, the library sizes,
    // no horn rotation); counts, distribution, spacings and placement stay.
    void ChangeClusterModel(TCluster& theCluster, int32_t ModelTag);
    // The model menu: a cluster's panel changes the cluster's model, NewClusterTarget makes a new one.
    bool ModelChosen(TObject* Target, int32_t ModelTag) override;
    void ExplodeClusterActionExecute();
    // Each cabinet becomes a loose cabinet where it stands and as it is turned, selected; the cluster
    // goes.
    void ExplodeClusterToCabinets(TCluster* theCluster);
    void RemoveCluster(TCluster* theCluster, TMapSums Sums = TMapSums::Resummed);
    // A cluster from its record, moved by Offset, entered in Layer; null when its model is missing.
    TCluster* LoadCluster(const rPRJCluster& Record, const TPoint3D& Offset, TQzLayer* Layer);

    // ---- The panel's edits ----
    // The typed angle spacings searched up to the first that leaves the cabinets apart (the smaller of
    // the cabinet's two sizes less a tolerance of 0.04 - 0.005 R metres) and stored, for the directions
    // the distribution spreads angularly; the sizes follow the cabinets' orientation.
    void CheckAngle(TCluster& Cluster, float H, float V) override;
    // New counts of columns and rows: the memory budget is checked for the cabinets added first (its
    // message, and a coarser pixel size where it falls short), then the cabinets are made and drawn
    // again. Unchanged counts rebuild nothing.
    void SetClusterQuantity(TCluster& Cluster, int32_t H, int32_t V) override;
    // Asks "Remove Cluster n?"; on Yes the cluster goes, with no panel committing meanwhile.
    void RemoveClusterAsked(TCluster& Cluster) override;

    // TObjectKind
    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override;
    std::string TabText(const TQzControl3D& Obj) const override;
    void BeforeButtonStep(TQzControl3D& Obj) override;
    // The cabinets of every cluster not selected (a steered column is never snapped onto).
    void ForEachSnapCandidate(const std::function<bool(TControl3D*, TControl3D*)>& Visit) const override;
    void SelectionCounted() override;
    void Remove(TQzControl3D& Obj) override;
    void TakeBack(TQzControl3D& Obj) override;
    // Documents (group_records.cpp)
    void SaveToProject(TProjectOut& Out) const override;
    void OpenFromProject(TProjectIn& In) override;
    void SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const override;
    void FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const override;
    void InsertFromSystem(TSystemIn& In) override;

protected:
    TUITabs& Tabs() const override;
    TCluster* copyGroup(const TCluster& Source, const TPoint3D& Offset, const TPoint3D& Turn,
                        TDuplicationType Type) override;
    void insertCopy(TCluster& Copy, TQzLayer* Layer) override;
};

} // namespace vendrel
