// Zones on the venue page: the commands that add and draw zones, and each zone's panel on its tab.

#include "acoustics/mapping_zone.h"
#include "editor/editor.h"
#include "editor/kinds/zone_kind.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/ui_bindings.h"
#include "panels/zone_panel.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vendrel {

namespace {

class TZonePage : public TKindPage {
public:
    TZonePage(TObjectPages& Pages, TZoneKind& Kind) : pages_(Pages), kind_(Kind) {}

    TMainPage Page() const override { return TMainPage::VenueAndZonesTabItem; }

    void Build(TPageParts& Parts) override {
        const auto button = [&](TUIAction& action, const char* name, QWidget* parent) {
            auto* b = new QToolButton(parent);
            b->setObjectName(QString::fromLatin1(name));
            b->setDefaultAction(pages_.Actions().Of(action));
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            return b;
        };
        Parts.AddCommand(button(kind_.AddSurfaceButton, "AddSurfaceButton", Parts.Commands));
        // Trapezium and picture surfaces share a line, so the column keeps its height.
        auto* shapes = new QWidget(Parts.Commands);
        auto* line = new QHBoxLayout(shapes);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        line->addWidget(button(kind_.AddTrapeziumButton, "AddTrapeziumButton", shapes));
        line->addWidget(button(kind_.AddPictureButton, "AddPictureSurfaceButton", shapes));
        Parts.AddCommand(shapes);
        // Drawing a surface and clearing the venue share the last line for the same reason.
        auto* ends = new QWidget(Parts.Commands);
        auto* last = new QHBoxLayout(ends);
        last->setContentsMargins(0, 0, 0, 0);
        last->setSpacing(2);
        last->addWidget(button(kind_.DrawSurfaceAction, "DrawSurfaceButton", ends));
        last->addWidget(button(kind_.DeleteVenueAction, "ClearVenueB", ends));
        Parts.AddCommand(ends);
    }

    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        QWidget* page = Parts.TabPages.at(static_cast<size_t>(Request.TabIndex));
        auto* panel = new TZoneFr(ed.PanelHost, kind_, page);
        auto* layout = static_cast<QVBoxLayout*>(page->layout());
        layout->addWidget(panel);
        layout->addStretch(1);
        panel->Assign(static_cast<TMappingZone&>(Obj));
        return panel;
    }

private:
    TObjectPages& pages_;
    TZoneKind& kind_;
};

} // namespace

void RegisterZonePage(TObjectPages& Pages) {
    Pages.Register<TZonePage, TZoneKind>();
}

} // namespace vendrel
