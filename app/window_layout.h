#pragma once
// The main window's widgets, made and arranged: the view tools beside the 3D view (with its short-cuts
// note), the level colour bar, the configuration panel with the page tabs, the layer list over the
// tabs, the result panels and the windows they detach into, the mechanical data dialog, the status bar,
// the band and frequency lists in the menu bar's corner, and the program's colours. The widgets are
// the window's children; this object only makes them and keeps them at hand.

#include "panels/layer_list.h"

#include <QPointer>
#include <QtGlobal>

#include <functional>

class QCheckBox;
class QMainWindow;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QString;
class QTabWidget;
class QToolButton;
class QWidget;

namespace vendrel {

class TActionTable;
class TDetachedWindow;
class TDeveloperTab;
class TDistributionPanel;
class TEditor;
class TMapBarPanel;
class TMechanicalForm;
class TObjectPages;
class TViewTools;
class TViewportPanel;

class TWindowLayout {
public:
    // What the widgets' clicks run in the window.
    struct THandlers {
        std::function<void()> ScreenShot;          // the 3D view's screenshot button
        std::function<void(int Index)> TabClicked; // a page tab
        std::function<void()> CloseShortCuts;      // the short-cuts note's close mark
        std::function<void()> ShowHideControls;    // the status bar's "hide the panels" box
        std::function<void()> Options;             // the status bar's options button
        TLayerList::TColorPicker PickColor;        // a layer's colour box
    };
    // What the layout builds on: Window, the window the widgets are made in; the editor the widgets
    // show; the commands' QActions. None of the references is owned; all of them outlive this object.
    struct TParts {
        QMainWindow& Window;
        TEditor& Editor;
        TActionTable& Actions;
        THandlers Handlers;
    };
    explicit TWindowLayout(TParts Parts);
    // The widgets made here go with it: every placed object forgets its panel first, then the central
    // area and the mechanical data dialog are deleted (they hold pointers into the editor).
    ~TWindowLayout();
    TWindowLayout(const TWindowLayout&) = delete;
    TWindowLayout& operator=(const TWindowLayout&) = delete;

    // The central area (the view, the level bar and the configuration panel in a splitter) and the
    // status bar.
    void Build();
    // The band and centre-frequency lists and the logo in the menu bar's corner.
    void BuildMenuCorner();
    // The program's colours (for every window and dialog) and the look of the view tools.
    void ApplyAppearance();
    // Each page's panel area as wide as the window's Width allows.
    void FitPanels(int Width);

    TViewportPanel* ViewportPanel() const { return viewportPanel_; }
    TMapBarPanel* MapBar() const { return mapBar_; }
    TViewTools* ViewTools() const { return viewTools_; }
    QTabWidget* MainTabControl() const { return mainTabs_; }
    QWidget* PanelViewTools() const { return panelViewTools_; }
    QWidget* PanelMapBar() const { return panelMapBar_; }
    QWidget* PanelControls() const { return panelControls_; }
    QWidget* DeveloperTab() const { return developerTab_; }
    TDeveloperTab* DeveloperTabWidget() const { return developerTabWidget_; }
    QPlainTextEdit* ShortCutsMemo() const { return shortCutsMemo_; }
    QLabel* Logo() const { return logo_; }
    QLabel* StatusLabel() const { return statusLabel_; }
    // A tooltip for the text the status line shows now; the next text goes without it.
    void SetStatusTip(const QString& Tip);
    QLabel* RectModified() const { return rectModified_; }
    QLabel* MemoryLabel() const { return memoryLabel_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    QCheckBox* ShowHideControlsCB() const { return showHideControlsCB_; }
    QWidget* OptionsButton() const { return optionsButton_; }
    TLayerList* LayerList() const { return layerList_; }
    TObjectPages* ObjectPages() const { return objectPages_; }
    TDistributionPanel* Distribution() const { return distribution_; }
    TDetachedWindow* ResponseWindow() const { return responseWindow_; }
    TDetachedWindow* DistributionWindow() const { return distributionWindow_; }
    TMechanicalForm* MechanicalForm() const { return mechanicalForm_; }

private:
    // The view tools, the 3D view and the level bar side by side.
    QWidget* buildViewRow(QWidget* Parent);
    // The configuration panel: the page tabs with the placed objects' pages and the developer tab.
    void buildControls(QWidget* Parent);
    void buildShortCutsMemo();
    void buildStatusBar();
    // The distribution tab's panel, and the windows the response and distribution panels detach into.
    void buildResultPanels();
    // The mechanical data dialog, made once, and its openers.
    void buildMechanicalForm();

    QMainWindow& window_;
    TEditor& ed_;
    TActionTable& actions_;
    THandlers handlers_;

    TViewportPanel* viewportPanel_ = nullptr;
    TMapBarPanel* mapBar_ = nullptr;
    TViewTools* viewTools_ = nullptr;
    QTabWidget* mainTabs_ = nullptr;
    QWidget* panelViewTools_ = nullptr;
    QWidget* panelMapBar_ = nullptr;
    QWidget* panelControls_ = nullptr;
    QWidget* developerTab_ = nullptr;
    TDeveloperTab* developerTabWidget_ = nullptr;
    QPlainTextEdit* shortCutsMemo_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* rectModified_ = nullptr;
    QLabel* memoryLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QCheckBox* showHideControlsCB_ = nullptr;
    QWidget* optionsButton_ = nullptr;
    QPointer<TLayerList> layerList_; // goes with the central widget
    TObjectPages* objectPages_ = nullptr;
    TDistributionPanel* distribution_ = nullptr;
    TDetachedWindow* responseWindow_ = nullptr;
    TDetachedWindow* distributionWindow_ = nullptr;
    TMechanicalForm* mechanicalForm_ = nullptr;
};

} // namespace vendrel
