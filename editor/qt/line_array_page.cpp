// The line-array page: the commands that add a line array through the setup wizard and aim the array
// in edition at the zones, and each array's panel on its tab.

#include "acoustics/line_array.h"
#include "editor/editor.h"
#include "editor/kinds/line_array_kind.h"
#include "editor/mechanics/array_wizard.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/ui_bindings.h"
#include "panels/array_wizard_dialog.h"
#include "panels/line_array_panel.h"

#include <memory>

namespace vendrel {

namespace {

// The page is the kind's view: the mechanical dialog and the wizard, made at its first use, for as long
// as the page lives.
class TLineArrayPage : public TKindPage, private ILineArrayView {
public:
    TLineArrayPage(TObjectPages& Pages, TLineArrayKind& Kind) : pages_(Pages), kind_(Kind) {}

    TMainPage Page() const override { return TMainPage::LineArrayTabItem; }

    void Build(TPageParts& Parts) override {
        TLineArrayKind& kind = kind_;
        const auto command = [&](TUIAction& action, const char* name) {
            Parts.AddActionCommand(pages_.Actions().Of(action), QString::fromLatin1(name));
        };
        command(kind.AddLineArrayAction, "NewArrayB");
        command(kind.ArrayAutoSplayAction, "ArrayAutoSplayB");
        command(kind.DuplicateArraySymYB, "DuplicateArraySymYB");
        window_ = Parts.Widget;
        connection_ = TViewConnection<ILineArrayView>(kind.View, *this);
    }

    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        auto* panel = new TLineArrayConfigFr(ed.PanelHost, kind_, Parts.TabPage(Request));
        TPageParts::PlaceOnTab(*panel);
        panel->Assign(static_cast<TCabArray&>(Obj));
        return panel;
    }

private:
    // The panels' "Show Mechanical Data" button opens the window's mechanical dialog.
    void ShowMechanicalData(TCabArray& Array) override {
        pages_.Editor().Mechanical.Window->ShowModal(Array);
    }
    bool RunWizard(TCabArray& Array) override {
        TEditor& ed = pages_.Editor();
        // One wizard and its window for the program's life, made at the first use.
        if (!wizard_) {
            wizard_ = std::make_unique<TArrayWizard>(ed.Project, ed.Links.Library, ed.Events);
            dialog_ = std::make_unique<TArrayWizardDialog>(*wizard_, ed.Links.Library, window_->window());
            dialog_->setObjectName(QStringLiteral("WizardArrayForm"));
        }
        wizard_->FormatSettings = ed.PanelHost.FormatSettings();
        return dialog_->Run(&Array);
    }

    TObjectPages& pages_;
    TLineArrayKind& kind_;
    QWidget* window_ = nullptr; // the page's widget, whose window the wizard's dialog belongs to
    std::unique_ptr<TArrayWizard> wizard_;
    std::unique_ptr<TArrayWizardDialog> dialog_;
    TViewConnection<ILineArrayView> connection_;
};

} // namespace

void RegisterLineArrayPage(TObjectPages& Pages) {
    Pages.Register<TLineArrayPage, TLineArrayKind>();
}

} // namespace vendrel
