#pragma once
// Steered columns (a column of cabinets whose sources are driven through filters of their own, holding
// one or more steered beams). A column is drawn and pressed as a cluster is (cluster_kind.h); its tab
// ("Beam Steering n") stands on the beam-steering page, and its container draws each active beam's
// throw line and coverage lines while "Show Throw Lines" is checked.

#include "acoustics/map_sums.h"
#include "editor/kinds/cluster_kind.h"

#include <string>
#include <vector>

namespace vendrel {

class TBeamContainer;
class TGridAxes;
class TLibraryPicker;
class THitTests;
class TSingleBeam;
struct rPRJBeamSteering;
struct rPRJSingleBeam;

// A steered column's record: its cluster part (without a brand name) and its beams.
void BeamSteeringToRecord(const TBeamContainer& Container, rPRJBeamSteering& Record);

// What a steered column's panel and its beam rows start besides the group's commands. A refused edit
// says why in a message and leaves the column as it was.
class IBeamSteeringCommands : public virtual IGroupCommands {
public:
    // A new count of cabinets: refused when it leaves fewer sources than one beam needs (four), so
    // that one beam always stays; beams beyond the new maximum go first, last first. The memory budget
    // is checked for the cabinets added, and the column is drawn again. False when refused.
    virtual bool SetColumnQuantity(TBeamContainer& Column, int32_t Count) = 0;
    // One more beam, while the column has fewer than its maximum.
    virtual void AddBeam(TBeamContainer& Column) = 0;
    // The beam goes (never the first); the beams after it are numbered again and the panel refilled.
    virtual void RemoveBeam(TSingleBeam& Beam) = 0;
    // Steering and spread (degrees); false, with the message, when the filters cannot give the delays.
    virtual bool SteerBeam(TSingleBeam& Beam, float Angle) = 0;
    virtual bool SpreadBeam(TSingleBeam& Beam, float Curvature) = 0;
    virtual void SetBeamLobesOptimize(TSingleBeam& Beam, bool Optimize) = 0;
    virtual void SetBeamActive(TSingleBeam& Beam, bool Active) = 0;
};

// The fewest cabinets of a model with Sources sources each that give one beam its four sources.
int32_t MinColumnCabinets(int32_t Sources);

class TBeamSteeringKind : public TGroupKind, public IBeamSteeringCommands {
public:
    // The facets the kind reaches besides its services and the locks: the library picker (the beam
    // steering models), the grid's menu checks (throw lines) and the input planes' axes (set again when
    // a model is chosen in the picker).
    struct TExtras {
        TLibraryPicker& Picker;
        TGridAxes& Grid;
        THitTests& HitTests;
    };
    TBeamSteeringKind(const TKindServices& Services, TLocking& Locking, const TExtras& Extras);

    // The design's names of the kind's state.
    bool IsBeamClicked() const { return State.Clicked; }
    int32_t NBeamsSelected() const { return State.NSelected; }
    TBeamContainer* BeamInEdition() const;

    // The beam-steering page's tab control: one tab per column (its strip shows the shown ones).
    mutable TUITabs BeamStTabControl;

    // The beam-steering page's button: the library picker lists the models that can be steered; the
    // one chosen makes a new column.
    TUIAction AddBeamSteeringAction{"Add Beam Steering"};
    void AddBeamSteeringActionExecute();
    // A new column of the model (its index in the detected models) with one beam, tall enough for the
    // beam's four sources, beside the last selected object, selected alone and in edition; raises
    // ObjectsAdded.
    TBeamContainer* AddNewBeamSteering(int32_t ModelTag);

    // Enters the column the project has just appended in its layer and draws it, with its tab (made
    // active) and panel; EnableCalc switches its cabinets on unless a project is being opened.
    void InsertNewBeamSteeringInterface(TBeamContainer* theBeamSteering, TQzLayer* theLayer, bool EnableCalc);
    void RemoveBeamSteering(TBeamContainer* theBeamSteering, TMapSums Sums = TMapSums::Resummed);
    // A column from its record, moved by Offset, entered in Layer; null when its model is missing. A
    // beam steered beyond what its filters give opens unsteered, with a message.
    TBeamContainer* LoadBeamSteering(const rPRJBeamSteering& Record, const TPoint3D& Offset, TQzLayer* Layer);

    // IBeamSteeringCommands
    bool SetColumnQuantity(TBeamContainer& Column, int32_t Count) override;
    void AddBeam(TBeamContainer& Column) override;
    void RemoveBeam(TSingleBeam& Beam) override;
    bool SteerBeam(TSingleBeam& Beam, float Angle) override;
    bool SpreadBeam(TSingleBeam& Beam, float Curvature) override;
    void SetBeamLobesOptimize(TSingleBeam& Beam, bool Optimize) override;
    void SetBeamActive(TSingleBeam& Beam, bool Active) override;

    // TObjectKind
    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override;
    // The picker's beam-steering mode lists the cabinet models that allow beam steering, with their
    // own pictures (kept when the picker closes) and sizes; a click chooses the model
    // (SelectedBeamStModelID) and ends a pending insertion, its preview with it.
    bool FillPicker(TLibraryPicker& Picker) override;
    bool PickerItemClicked(TLibraryPicker& Picker, const TLibraryPickerItem& Item) override;
    std::string TabText(const TQzControl3D& Obj) const override;
    void BeforeButtonStep(TQzControl3D& Obj) override;
    void Render(TControl3D* Sender, TContext3D& Context) override;
    void Remove(TQzControl3D& Obj) override;
    void TakeBack(TQzControl3D& Obj) override;
    // A beam whose delays would no longer fit its filters; the beams' delays follow the air.
    std::optional<TAirRefusal> SpeedOfSoundRefusal(double SpeedOfSound) const override;
    void SpeedOfSoundChanged() override;
    // Documents (group_records.cpp): a project file stores at most 255 columns.
    std::string ProjectSaveFault() const override;
    void SaveToProject(TProjectOut& Out) const override;
    void OpenFromProject(TProjectIn& In) override;
    void SaveToSystem(const TQzControl3D& Obj, TSystemOut& Out) const override;
    void FindSystemModels(const rSystemFile& File, TModelLibrary& Library) const override;
    void InsertFromSystem(TSystemIn& In) override;

    // ---- What a column implies, applied when it gets its panel (the panel only reads) ----
    // Besides the group's rules, the column stacks its cabinets without gaps: a spacing (one read from
    // a file) goes; a column already without one is left alone, so that no map is cleared.
    void ApplyModelRules(TQzControl3D& Obj) override;

protected:
    TUITabs& Tabs() const override;
    void readBeams(TBeamContainer& Column, const std::vector<rPRJSingleBeam>& Stored);
    TCluster* copyGroup(const TCluster& Source, const TPoint3D& Offset, const TPoint3D& Turn,
                        TDuplicationType Type) override;
    void insertCopy(TCluster& Copy, TQzLayer* Layer) override;

private:
    TExtras x_;
};

} // namespace vendrel
