// The cabinets page: the command that adds a cabinet and one row per loose cabinet under column titles,
// and the cabinet menu that the rows and the process list open. The title of the rows' external
// processes is a button to the page where the processes are edited.

#include "acoustics/cabinet.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/objects/layers.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/ui_bindings.h"
#include "panels/cabinet_panel.h"
#include "panels/object_panel.h"
#include "panels/row_list.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vendrel {

namespace {

// The least width of the rows' layer names.
constexpr int kLayerNameLeast = 105;
// The least width of the rows' model names (a short name keeps the field it always had).
constexpr int kModelNameLeast = 130;

class TCabinetPage : public TKindPage {
public:
    TCabinetPage(TObjectPages& Pages, TCabinetKind& Kind) : pages_(Pages), kind_(Kind) {}

    TMainPage Page() const override { return TMainPage::CabinetsTabItem; }

    void Build(TPageParts& Parts) override {
        page_ = Parts.Widget;
        auto* add = new QToolButton(Parts.Commands);
        add->setObjectName(QStringLiteral("AddCabinetB"));
        add->setDefaultAction(pages_.Actions().Of(kind_.AddCabinetAction));
        add->setToolButtonStyle(Qt::ToolButtonTextOnly);
        add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Parts.AddCommand(add);
        auto* remove = new QToolButton(Parts.Commands);
        remove->setObjectName(QStringLiteral("RemoveCabsB"));
        remove->setDefaultAction(pages_.Actions().Of(kind_.DeleteCabsAction));
        remove->setToolButtonStyle(Qt::ToolButtonTextOnly);
        remove->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Parts.AddCommand(remove);
        Parts.Rows = new TRowList({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"),
                                   QStringLiteral("Rot X"), QStringLiteral("Rot Y"), QStringLiteral("Rot Z"),
                                   QString(), QString()},
                                  Parts.Area);
        Parts.Rows->Header()->setObjectName(QStringLiteral("CabinetListHeader"));
        for (int axis = 0; axis < 3; ++axis) {
            Parts.Rows->SetTitleColor(static_cast<size_t>(axis), ShownAxisColor(axis));
        }
        // Over the rows' selection boxes: ticks or clears them all, selecting nothing.
        auto* tickAll = new QCheckBox(Parts.Rows->Header());
        tickAll->setObjectName(QStringLiteral("SelCabCheckBox"));
        TCabinetKind* kind = &kind_;
        QObject::connect(tickAll, &QCheckBox::clicked, tickAll,
                         [kind](bool Ticked) { kind->SelCabCheckBoxClick(Ticked); });
        Parts.Rows->SetColumnHeader(6, tickAll);
        // Over the rows' external processes: the page where the processes are edited.
        auto* dsp = new QToolButton(Parts.Rows->Header());
        dsp->setObjectName(QStringLiteral("CabinetsDSPB"));
        dsp->setText(QStringLiteral("DSP"));
        dsp->setToolTip(QStringLiteral("External DSP Process (User Process)"));
        TEditor* ed = &pages_.Editor();
        QObject::connect(dsp, &QToolButton::clicked, dsp,
                         [ed] { ed->PanelSwitching.ShowPage(TMainPage::DSPTabItem); });
        Parts.Rows->SetColumnHeader(7, dsp);
        Parts.Rows->Scroll()->setObjectName(QStringLiteral("CabinetScroll"));
        Parts.Rows->Rows()->setObjectName(QStringLiteral("CabinetScrollBox"));
        Parts.AreaLayout->addWidget(Parts.Rows);
        buildMenu();
    }

    IObjectPanel* NewPanel(TQzControl3D& Obj, const TPanelRequest& Request, TPageParts& Parts) override {
        auto* row = new TCabinetsFr(pages_.Editor().PanelHost, Parts.Rows->Rows(), true);
        row->setObjectName(QString::fromStdString(Request.Name));
        row->AsignedCabinet = &static_cast<TCabinet&>(Obj);
        row->OnCabinetMenu = [this](const QPoint& At) { PopupMenu(true, At); };
        // The row's controls are made when it comes near the list's window.
        TRowList* list = Parts.Rows;
        list->AddLazyRow(row, [row, list] {
            row->MakeControls();
            // The layer's name and the model's show whole in every row, the columns after them in line
            // from row to row.
            list->ShareWidth(row, row->LayerNameLabel(), kLayerNameLeast);
            list->ShareWidth(row, row->ModelCabEdit, kModelNameLeast);
            return row->TitledFields();
        });
        return row;
    }

    bool PopupMenu(bool FromRow, const QPoint& GlobalPos) override {
        addItem_->setVisible(!FromRow);
        addItem_->setEnabled(kind_.AddCabinetAction.Enabled());
        delCabsItem_->setEnabled(kind_.DeleteCabsAction.Enabled());
        layers_->menuAction()->setEnabled(pages_.Editor().Layers.MoveToLayerMenuItem.Enabled());
        menu_->exec(GlobalPos);
        return true;
    }

    QMenu* LayerMenu() const override { return layers_; }

private:
    // "PopupCabinetMenu": "Add New Cabinet" (AddCabinetMenuItem, left out when a cabinet's row opens
    // it), "Delete Cabinets" (DelCabsMenuItem, enabled as its action) and the list of layers that the
    // selection moves into (ChangeModelMenuItem, filled by the window), captioned and enabled as the
    // scene menu's list.
    void buildMenu() {
        menu_ = new QMenu(page_);
        menu_->setObjectName(QStringLiteral("PopupCabinetMenu"));
        // Items of their own: hiding "Add New Cabinet" here leaves the command everywhere else.
        addItem_ = menu_->addAction(QString::fromStdString(kind_.AddCabinetAction.Caption()));
        addItem_->setObjectName(QStringLiteral("AddCabinetMenuItem"));
        TCabinetKind* kind = &kind_;
        ICommandGate* gate = pages_.Actions().Gate();
        QObject::connect(addItem_, &QAction::triggered, menu_,
                         [kind, gate] { ClickThrough(gate, kind->AddCabinetAction); });
        if (gate != nullptr) {
            new TGatedCommand(addItem_, kind->AddCabinetAction, *gate);
        }
        delCabsItem_ = menu_->addAction(QString::fromStdString(kind_.DeleteCabsAction.Caption()));
        delCabsItem_->setObjectName(QStringLiteral("DelCabsMenuItem"));
        QObject::connect(delCabsItem_, &QAction::triggered, menu_,
                         [kind, gate] { ClickThrough(gate, kind->DeleteCabsAction); });
        if (gate != nullptr) {
            new TGatedCommand(delCabsItem_, kind->DeleteCabsAction, *gate);
        }
        layers_ =
            menu_->addMenu(QString::fromStdString(pages_.Editor().Layers.MoveToLayerMenuItem.Caption()));
        layers_->setObjectName(QStringLiteral("ChangeModelMenuItem"));
    }

    TObjectPages& pages_;
    TCabinetKind& kind_;
    QWidget* page_ = nullptr; // the page, the menu's parent
    QMenu* menu_ = nullptr;
    QAction* addItem_ = nullptr;
    QAction* delCabsItem_ = nullptr;
    QMenu* layers_ = nullptr;
};

} // namespace

void RegisterCabinetPage(TObjectPages& Pages) {
    Pages.Register<TCabinetPage, TCabinetKind>();
}

} // namespace vendrel
