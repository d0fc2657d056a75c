// Clusters on the line-array page: the command that adds one through the model menu, and each
// cluster's panel on its tab.

#include "acoustics/cluster.h"
#include "editor/editor.h"
#include "editor/kinds/cluster_kind.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/ui_bindings.h"
#include "panels/cluster_panel.h"

#include <QToolButton>

#include <memory>

namespace vendrel {

namespace {

// Holds references to the pages and the kind without owning them, so both must outlive this page.
class TClusterPage : public TKindPage {
public:
    TClusterPage(TObjectPages& Pages, TClusterKind& Kind) : pages_(Pages), kind_(Kind) {}

    TMainPage Page() const override { return TMainPage::LineArrayTabItem; }

    void Build(TPageParts& Parts) override {
        TClusterKind& kind = kind_;
        QToolButton* b =
            Parts.AddActionCommand(pages_.Actions().Of(kind.NewClusterAction), QStringLiteral("NewClusterB"));
        // The hint is copied once, while the page is built; a later change to the action's Hint
        // would not reach this tooltip.
        b->setToolTip(QString::fromStdString(kind.NewClusterAction.Hint));
    }

    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        auto* panel = new TClusterFr(ed.PanelHost, kind_, Parts.TabPage(Request));
        panel->setObjectName(QString::fromStdString(Request.Name));
        TPageParts::PlaceOnTab(*panel);
        // The cast is unchecked, so Obj must really be a TCluster. The panel is already named and
        // placed on its tab when it takes the cluster.
        panel->Assign(static_cast<TCluster&>(Obj));
        return panel;
    }

private:
    TObjectPages& pages_;
    TClusterKind& kind_;
};

} // namespace

// The page class is local to this file, so other code brings it in through this function.
void RegisterClusterPage(TObjectPages& Pages) {
    Pages.Register<TClusterPage, TClusterKind>();
}

} // namespace vendrel
