#pragma once
// Steered columns (a column of cabinets whose sources are driven through filters of their own, holding
// one or more steered beams). A column is drawn and pressed as a cluster is (cluster_kind.h); its tab
// ("Beam Steering n") stands on the beam-steering page, and its container draws each active beam's
// throw line and coverage lines while "Show Throw Lines" is checked.

#include "editor/kinds/cluster_kind.h"

namespace vendrel {

class TBeamContainer;

class TBeamSteeringKind : public TGroupKind {
public:
    explicit TBeamSteeringKind(TEditor& Editor);

    // The design's names of the kind's state.
    bool IsBeamClicked() const { return State.Clicked; }
    int32_t NBeamsSelected() const { return State.NSelected; }
    TBeamContainer* BeamInEdition() const;

    // Enters the column the project has just appended in its layer and draws it, with its tab (made
    // active) and panel; EnableCalc switches its cabinets on unless a project is being opened.
    void InsertNewBeamSteeringInterface(TBeamContainer* theBeamSteering, TQzLayer* theLayer, bool EnableCalc);
    void RemoveBeamSteering(TBeamContainer* theBeamSteering);

    // TObjectKind
    void ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const override;
    std::string TabText(const TQzControl3D& Obj) const override;
    void BeforeButtonStep(TQzControl3D& Obj) override;
    void Render(TControl3D* Sender, TContext3D& Context) override;
    void Remove(TQzControl3D& Obj) override;

protected:
    TUITabs& Tabs() const override;
};

} // namespace vendrel
