#include "editor/kinds/beam_steering_kind.h"

#include "acoustics/beam_steering.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "platform/core/context3d.h"

#include <cmath>
#include <numbers>

namespace vendrel {

namespace {

constexpr TAlphaColor kYellow = 0xFFFFFF00;
constexpr TAlphaColor kLightGreen = 0xFF55FF55;

} // namespace

TBeamSteeringKind::TBeamSteeringKind(TEditor& Editor)
    : TGroupKind(Editor, typeid(TBeamContainer), "TBeamContainer", " Beam Steerings") {
    Placement.Page = TMainPage::BeamSteeringTabItem;
    Ranks = {5, 5, 5, 5, 5};
}

TUITabs& TBeamSteeringKind::Tabs() const {
    return ed_.PanelSwitching.BeamStTabControl;
}

TBeamContainer* TBeamSteeringKind::BeamInEdition() const {
    return IsKindOf(State.Current) ? static_cast<TBeamContainer*>(State.Current) : nullptr;
}

void TBeamSteeringKind::ForEachObject(const std::function<void(TQzControl3D&)>& Visit) const {
    for (const auto& b : ed_.Project.Beams()) {
        Visit(*b);
    }
}

std::string TBeamSteeringKind::TabText(const TQzControl3D& Obj) const {
    return "Beam Steering " + std::to_string(static_cast<const TBeamContainer&>(Obj).NumberID());
}

void TBeamSteeringKind::BeforeButtonStep(TQzControl3D& Obj) {
    ed_.SetInEdition(&Obj);
    if (ed_.View != nullptr) {
        ed_.View->FocusViewport();
    }
}

void TBeamSteeringKind::InsertNewBeamSteeringInterface(TBeamContainer* theBeamSteering, TQzLayer* theLayer,
                                                       bool EnableCalc) {
    if (theBeamSteering == nullptr) {
        return;
    }
    insertGroup(*theBeamSteering, theLayer, EnableCalc,
                "BeamSteeringFrame" + std::to_string(theBeamSteering->NumberID()));
}

void TBeamSteeringKind::RemoveBeamSteering(TBeamContainer* theBeamSteering) {
    if (theBeamSteering == nullptr) {
        return;
    }
    removeGroup(*theBeamSteering, [this](TCluster& c) {
        TAcousticProject& p = ed_.Project;
        p.RemoveBeamSteering(static_cast<TBeamContainer*>(&c));
        for (size_t i = 0; i < p.Beams().size(); ++i) {
            p.Beams()[i]->SetNumberID(static_cast<int32_t>(i) + 1);
        }
    });
}

void TBeamSteeringKind::Remove(TQzControl3D& Obj) {
    RemoveBeamSteering(static_cast<TBeamContainer*>(groupOf(&Obj)));
}

void TBeamSteeringKind::Render(TControl3D* Sender, TContext3D& Context) {
    auto* column = Sender != nullptr ? dynamic_cast<TBeamContainer*>(Sender->TagObject) : nullptr;
    if (column == nullptr || Sender != column->GraphicalObject) {
        // A drawn cabinet: the selection box of the group.
        TGroupKind::Render(Sender, Context);
        return;
    }
    if (!ed_.Grid.ShowThrowItem.Checked()) {
        return;
    }
    // The container draws in the column's frame: each active beam from the centre of its sources.
    for (const auto& beam : column->SingleBeams()) {
        if (!beam->Active()) {
            continue;
        }
        const TPoint3D e = beam->EmisionPoint();
        const TPoint3D from(e.X, -e.Y, e.Z);
        const double a = beam->Angle() * std::numbers::pi / 180.0;
        const TPoint3D to =
            beam->HitPointZoneThrow() != nullptr
                ? beam->HitPointLocalThrow().ToPoint3D()
                : TPoint3D(static_cast<float>(200 * std::cos(a)), static_cast<float>(-200 * std::sin(a)), 0);
        Context.DrawLine(from, to, 0.9f, kYellow);
        const TCabinet* first = beam->CabinetList().empty() ? nullptr : beam->CabinetList().front();
        const TCabModel* m = first != nullptr ? first->Model() : nullptr;
        if (m == nullptr) {
            continue;
        }
        // The coverage of the beam: the model's vertical coverage widened by the spread, turned by the
        // steering.
        const float c = static_cast<float>(m->AcousticCenterXm());
        const float half = 0.5f * beam->SourceSeparation();
        const TPoint3D A(c, half - e.Y, 0);
        const TPoint3D B(c, -half - e.Y, 0);
        const double ev = (m->CoverageV() + beam->CurvatureAngle()) * std::numbers::pi / 360.0;
        const double g = -a;
        const double z = m->AcousticRotationRadZ();
        const double y = m->AcousticRotationRadY();
        const double l = 5.0 / std::cos(ev);
        const auto dir = [&](double t) {
            return TPoint3D(static_cast<float>(l * std::cos(t) * std::cos(y)),
                            static_cast<float>(l * std::sin(t)),
                            static_cast<float>(l * std::cos(t) * std::sin(y)));
        };
        Context.DrawLine(A, A + dir(ev - z + g), 0.5f, kLightGreen);
        Context.DrawLine(B, B + dir(-z - ev + g), 0.5f, kLightGreen);
    }
}

} // namespace vendrel
