// Ornaments on the venue page: the command that opens the library picker of ornaments (its window is
// the main window's), and each ornament's panel on its tab.

#include "acoustics/ornament.h"
#include "editor/editor.h"
#include "editor/kinds/ornament_kind.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/ui_bindings.h"
#include "panels/ornament_panel.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vendrel {

namespace {

// Holds only the registry it was made by. Ornaments, the panel host and the actions are reached
// through it at each call.
class TOrnamentPage : public TKindPage {
public:
    // The kind goes unused, but Register makes a page as TPage(Pages, Kind), so the constructor
    // has to accept it.
    TOrnamentPage(TObjectPages& Pages, TOrnamentKind&) : pages_(Pages) {}

    TMainPage Page() const override { return TMainPage::VenueAndZonesTabItem; }

    // The button takes its text and enabled state from the action, so nothing here has to follow
    // them.
    void Build(TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        auto* add = new QToolButton(Parts.Commands);
        add->setObjectName(QStringLiteral("AddOrnamentButton"));
        add->setDefaultAction(pages_.Actions().Of(ed.Picker.OpenLibOrnamentAction));
        add->setToolButtonStyle(Qt::ToolButtonTextOnly);
        add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Parts.AddCommand(add);
    }

    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        // A tab index outside the stack, a negative one included, throws here, before a panel
        // exists.
        QWidget* page = Parts.TabPages.at(static_cast<size_t>(Request.TabIndex));
        auto* panel = new TOrnamentFr(pages_.Editor().PanelHost, page);
        auto* layout = static_cast<QVBoxLayout*>(page->layout());
        layout->addWidget(panel);
        // The stretch takes the spare height, which keeps the panel at the top of its tab.
        layout->addStretch(1);
        // The panel points at the ornament itself. The cast is unchecked and relies on Obj being
        // of this page's kind.
        panel->AsignedOrna = &static_cast<TOrnament&>(Obj);
        return panel;
    }

private:
    TObjectPages& pages_;
};

} // namespace

void RegisterOrnamentPage(TObjectPages& Pages) {
    Pages.Register<TOrnamentPage, TOrnamentKind>();
}

} // namespace vendrel
