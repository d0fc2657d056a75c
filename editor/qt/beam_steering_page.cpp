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
    TBeamSteeringPage(TObjectPages& Pages, TBeamSteeringKind& Kind) : pages_(Pages), kind_(Kind) {}

    TMainPage Page() const override { return TMainPage::BeamSteeringTabItem; }

    void Build(TPageParts& Parts) override {
        TBeamSteeringKind& kind = kind_;
        Parts.AddActionCommand(pages_.Actions().Of(kind.AddBeamSteeringAction),
                               QStringLiteral("AddBeamSteeringB"));
    }

    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        auto* panel = new TBeamSteeringFr(ed.PanelHost, kind_, Parts.TabPage(Request));
        panel->setObjectName(QString::fromStdString(Request.Name));
        TPageParts::PlaceOnTab(*panel);
        panel->Assign(static_cast<TBeamContainer&>(Obj));
        return panel;
    }

private:
    TObjectPages& pages_;
    TBeamSteeringKind& kind_;
};

} // namespace

void RegisterBeamSteeringPage(TObjectPages& Pages) {
    Pages.Register<TBeamSteeringPage, TBeamSteeringKind>();
}

} // namespace vendrel
