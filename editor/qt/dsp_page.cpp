// The DSP page: "Add" and "Duplicate" in the page's command column; in its panel area the list of
// process rows under the column titles, with the delete button and the spacer that keeps the titles
// over the fields once the list scrolls. The page also makes the process editor window, hidden until a row
// opens it.

#include "acoustics/dsp_process.h"
#include "acoustics/project.h"
#include "editor/editor.h"
#include "editor/qt/dsp_process_form.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/ui_bindings.h"
#include "panels/dsp_process_panel.h"
#include "panels/row_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>
#include <memory>

namespace vendrel {

namespace {

QToolButton* commandButton(const QString& Name, QAction* Action, QWidget* Parent) {
    auto* b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setDefaultAction(Action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Opens the cabinet menu at a right press on the widgets it watches (a press on a row's field stays
// the field's).
class TRightPressMenu : public QObject {
public:
    TRightPressMenu(TObjectPages& Pages, QObject* Parent) : QObject(Parent), pages_(Pages) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(Event);
            if (press->button() == Qt::RightButton) {
                pages_.PopupPageMenu(TMainPage::CabinetsTabItem, press->globalPosition().toPoint());
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TObjectPages& pages_;
};

// The process list as the page shows it: a row per process in the list's rows, the spacer, the DSP tab
// brought to the front. A child of the list, so its connection ends with the list; the rows and the
// spacer may go first among the list's children, and then nothing is shown.
class TProcessRows : public QObject, public IProcessListView {
public:
    TProcessRows(TEditor& Editor, TRowList& Rows, QWidget& Spacer, QObject* Parent)
        : QObject(Parent), ed_(Editor), rows_(&Rows), spacer_(&Spacer),
          connection_(Editor.Processes.ListView, *this) {}

    void AddRow(TGenericDSPProcess& Process) override {
        if (rows_ == nullptr) {
            return;
        }
        auto* row = new TDSPFr(ed_.PanelHost, ed_.Processes, rows_->Rows());
        row->setObjectName(QStringLiteral("DSPFrame%1").arg(ed_.Project.UniqueID()));
        row->AsignedProcess = &Process;
        Process.GraphicalInterface().Attach(row);
        rows_->AddRow(row, row->TitledFields());
    }
    void RemoveRow(TGenericDSPProcess& Process) override {
        if (auto* row = Process.GraphicalInterface().ViewAs<TDSPFr>()) {
            Process.GraphicalInterface().Detach();
            if (rows_ != nullptr) {
                rows_->RemoveRow(row);
            }
        }
    }
    void RowsChanged() override {
        if (rows_ == nullptr || spacer_ == nullptr) {
            return;
        }
        spacer_->setVisible(ed_.Processes.LayoutScrollDSPVisible());
        std::vector<QWidget*> order;
        for (const auto& p : ed_.Project.DSPProcessList()) {
            if (auto* row = p->GraphicalInterface().ViewAs<TDSPFr>()) {
                order.push_back(row);
            }
        }
        rows_->SortRows(order);
        // The list shows its last row, where a new or duplicated process stands: scrolled once the rows
        // are laid out around it, or the row would stay below the visible part.
        if (!order.empty()) {
            rows_->ScrollTo(order.back());
        }
    }
    void ShowDSPTab() override { ed_.PanelSwitching.ShowPage(TMainPage::DSPTabItem); }

private:
    TEditor& ed_;
    QPointer<TRowList> rows_;
    QPointer<QWidget> spacer_;
    TViewConnection<IProcessListView> connection_;
};

class TDSPPage : public TKindPage {
public:
    explicit TDSPPage(TObjectPages& Pages) : pages_(Pages) {}

    TMainPage Page() const override { return TMainPage::DSPTabItem; }

    void Build(TPageParts& Parts) override {
        TEditor& ed = pages_.Editor();
        TDSPProcesses& procs = ed.Processes;
        // The commands stand in the page's command column; the list takes the page's panel area.
        Parts.AddActionCommand(pages_.Actions().Of(procs.NewDSPProcessAction, "NewDSPProcessAction"),
                               QStringLiteral("AddProcessB"));
        Parts.AddActionCommand(pages_.Actions().Of(procs.DupDSPProcessAction, "DupDSPProcessAction"),
                               QStringLiteral("DupProcessB"));
        Parts.Commands->setObjectName(QStringLiteral("LayoutDSPMenu"));
        auto* list = new QWidget(Parts.Area);
        list->setObjectName(QStringLiteral("DSPLayout"));
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(0);
        auto* header = new QWidget(list);
        header->setObjectName(QStringLiteral("DSPHeader"));
        auto* headerLine = new QHBoxLayout(header);
        headerLine->setContentsMargins(2, 0, 2, 0);
        headerLine->addStretch(1);
        headerLine->addWidget(commandButton(
            QStringLiteral("RemoveProcessB"),
            pages_.Actions().Of(procs.DeleteDSPProcessAction, "DeleteDSPProcessAction"), header));
        spacer_ = new QWidget(header);
        spacer_->setObjectName(QStringLiteral("LayoutScrollDSP"));
        spacer_->setFixedWidth(16);
        spacer_->hide();
        headerLine->addWidget(spacer_);
        listColumn->addWidget(header);
        Parts.Rows =
            new TRowList({QStringLiteral("N."), QStringLiteral("Process Name"), QStringLiteral("Gain"),
                          QStringLiteral("Delay"), QStringLiteral("Frequency Response")},
                         list);
        const QString hints[] = {QStringLiteral("Process number"), QStringLiteral("Process Name"),
                                 QStringLiteral("Gain"), QStringLiteral("Delay"),
                                 QStringLiteral("Frequency Response")};
        for (size_t i = 0; i < std::size(hints); ++i) {
            Parts.Rows->SetTitleHint(i, hints[i]);
        }
        Parts.Rows->Scroll()->setObjectName(QStringLiteral("ListDSPScroll"));
        Parts.Rows->Rows()->setObjectName(QStringLiteral("ListDSPScrollBox"));
        // A right press on the list, its rows or the space under them opens the window's cabinet menu.
        auto* menu = new TRightPressMenu(pages_, Parts.Rows);
        Parts.Rows->Rows()->installEventFilter(menu);
        Parts.Rows->Scroll()->viewport()->installEventFilter(menu);
        listColumn->addWidget(Parts.Rows, 1);
        Parts.AreaLayout->addWidget(list, 1);
        rows_ = Parts.Rows;

        // The editor window: one for the whole run, hidden until a row opens it.
        form_ = new TDSPProcessForm(ed.Processes, ed.PanelHost, Parts.Widget);
        form_->hide();

        // The list's view: a child of the list, it goes with the rows it reaches.
        new TProcessRows(ed, *rows_, *spacer_, list);
    }

    IObjectPanel* NewPanel(TQzControl3D&, const TPanelRequest&, TPageParts&) override { return nullptr; }

private:
    TObjectPages& pages_;
    TRowList* rows_ = nullptr;
    QWidget* spacer_ = nullptr;
    TDSPProcessForm* form_ = nullptr;
};

} // namespace

void RegisterDSPPage(TObjectPages& Pages) {
    Pages.AddPage(std::make_unique<TDSPPage>(Pages));
}

} // namespace vendrel
