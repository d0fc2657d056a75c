// The beam-steering page: the command that adds a steered column of a model chosen in the library
// picker, and each column's panel on its tab.

#include "acoustics/beam_steering.h"
#include "editor/editor.h"
#include "editor/kinds/beam_steering_kind.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/ui_bindings.h"
#include "panels/beam_steering_panel.h"

#include <memory>

namespace vendrel {

namespace {

class TBeamSteeringPage : public TKindPage {
public:
    explicit TBeamSteeringPage(TObjectPages& Pages) : pages_(Pages) {}

    std::string KindName() const override { return "TBeamContainer"; }
    TMainPage Page() const override { return TMainPage::BeamSteeringTabItem; }

    void Build(TPageParts& Parts) override {
        TBeamSteeringKind& kind = *pages_.Editor().Kinds.Get<TBeamSteeringKind>();
        Parts.AddActionCommand(pages_.Actions().Of(kind.AddBeamSteeringAction),
                               QStringLiteral("AddBeamSteeringB"));
    }

    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        auto* panel =
            new TBeamSteeringFr(ed.PanelHost, *ed.Kinds.Get<TBeamSteeringKind>(), Parts.TabPage(Request));
        panel->setObjectName(QString::fromStdString(Request.Name));
        TPageParts::PlaceOnTab(*panel);
        panel->Assign(static_cast<TBeamContainer&>(Obj));
        return panel;
    }

private:
    TObjectPages& pages_;
};

} // namespace

std::unique_ptr<TKindPage> MakeBeamSteeringPage(TObjectPages& Pages) {
    return std::make_unique<TBeamSteeringPage>(Pages);
}

} // namespace vendrel
