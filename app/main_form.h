#pragma once
// The main window: a thin QMainWindow that owns the physical medium, the project, the editor, the
// settings and the 3D view, and lays out the menus, the view tools, the 3D view, the level colour bar,
// the configuration panel with its tabs and the status bar. The editing logic lives in the editor
// (editor/); this window creates, activates and closes, reads and writes the settings, switches units
// and panels, and shows the status figures.
//
// Every way of closing the window (the title bar, the Exit command, the system) runs FormCloseQuery,
// which may keep it open, and then FormClose, which writes the settings back.

#include "app/crash_log.h"
#include "app/main_menus.h"
#include "app/settings.h"
#include "app/units_status.h"
#include "editor/editor_view.h"
#include "editor/layers.h"
#include "report/report_pictures.h"

#include <QMainWindow>
#include <QSize>

#include <map>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QImage;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QWidget;

namespace vendrel {

class TAboutForm;
class TAcousticProject;
class TPhysicalSpace;
class TMemIniFile;
class TEditor;
class TViewportPanel;
class TMapBarPanel;
class TMechanicalForm;
class IDispatcher;
class TModelLibrary;
class TObjectPages;
class TLayerList;
class TDistributionPanel;
class TDetachedWindow;
class TActionTable;
class TDeveloperTab;
class TViewTools;
class TOffsetsWindow;
class TDocuments;
class IProgressBar;
class IStatusLabel;
class TPreferences;
class TDeveloperTools;
class TUpdateClient;
class TLibraryUpdates;
class TOptionsForm;
class TQZInputQueryForm;
class TColorPickForm;
class TLibraryPickerWindow;
class TSessionEnd;
enum class TOptionsTab : uint8_t;
struct TMemoryFigures;

class TMainForm : public QMainWindow, private IEditorView, private IReportPictures {
    Q_OBJECT
public:
    // About: the start window (not owned), whose application information the window reads. MainLogo:
    // the decoded picture of LgMn.dat. UpdateCAFile: the certificates the update service's answers are
    // checked against (empty: the system's).
    TMainForm(TAboutForm& About, const std::vector<uint8_t>& MainLogo, IDispatcher* Dispatcher,
              std::string UpdateCAFile = {});
    ~TMainForm() override;

    // ---- Model and editor ----
    std::unique_ptr<TPhysicalSpace> PhysicalSpace;
    std::unique_ptr<TAcousticProject> AcousticProject;
    std::unique_ptr<TEditor> Editor;

    // ---- Paths ----
    std::string AppDataPath;
    std::string MyDocsPath;
    std::string ProjectFolder;
    std::string SettingsFilePath;
    std::string PreCaption;
    std::string DefaultProjectFileName;

    // ---- Settings ----
    std::unique_ptr<TMemIniFile> SettingsIni;
    TAppSettings Prefs; // the values read; those no control shows yet are kept here

    // ---- The model library of the application data folder ----
    std::unique_ptr<TModelLibrary> Library;

    // ---- The project as a document: open, save, new, recent files, the file name and folder ----
    std::unique_ptr<TDocuments> Documents;

    // ---- Preferences, developer tools and model updates ----
    std::unique_ptr<TPreferences> Preferences;
    std::unique_ptr<TDeveloperTools> DeveloperTools;
    std::unique_ptr<TUpdateClient> UpdateClient;
    std::unique_ptr<TLibraryUpdates> Updates;

    // ---- Colour tables ----
    TColorArray DefaultMicColors{};
    TColorArray DefaultOverlaysColors{};

    // ---- The window's own commands (the editor's and the documents' are theirs) ----
    TWindowCommands Commands;

    // ---- Flags ----
    bool ClosingApplication = false;
    bool ShowPhase = true;

    // ---- Creation, activation, closing ----
    void FormActivate();
    // False keeps the window open (the user cancelled the save question).
    bool FormCloseQuery();
    void FormClose();
    void DrawCaption();
    void ProjectModifiedChanged();
    bool IsModalWindowActive() const;
    // Runs the pending queued calls and other non-input events (user input waits).
    void ProcessMessages();

    // ---- Settings ----
    void CreateSettingsIni();
    void ReadSettingsIni();
    static std::string GetOSLangID();

    // ---- Library ----
    void ReadLibraryFiles();
    void OrganizeCabinetModels();
    // Copies files into the library folders, reads the library again and shows the library tab.
    void ImportFilesToLibrary(const std::vector<std::string>& Files);
    // The preferences' "Check for Updates": the update check, the library read again and organised.
    void CheckForUpdates();

    // ---- The preferences dialog ----
    void PreferMenuItemClick();
    void ProjectInfoItemClick();
    void EnvironmentItemClick();
    void OptionsButtonClick();
    void LibraryReportItemClick();
    TOptionsForm* OptionsForm() const { return optionsForm_.get(); }
    TColorPickForm* ColorPickForm() const { return colorPickForm_; }
    TLibraryPickerWindow* LibraryPickerForm() const { return libraryPickerForm_; }

    // ---- Layout, navigation, status ----
    void UpdateSystemUnits();
    void UpdatePosStepsUnits();
    void ShowMemoryInfo() override;
    void LeftToolPanelItemClick();
    void SPLBarPanelItemClick();
    void ConfigPanelItemClick();
    void ShowHideControlsCBClick();
    void MainTabItemClick(int Index);
    void ShortCutsItemClick();
    void CloseSCPathClick();
    void DumpLogMenuItemClick();
    // The recent-files menu from the document's list.
    void CreateMRUItems();
    // The assign menu's items: the bypass process, then every user process.
    void RebuildAssignMenu();
    // The layer rows and heading, and the menus that move objects into a layer, follow the layers.
    void LayersChanged();
    TLayerList* LayerListWidget() const { return layerList_; }
    void AboutItemClick();
    void ExitActionExecute();
    // File > Save Report: the project's PDF report, with the window's pictures.
    void SaveReportActionExecute();
    // The picture of the current view: the scene drawn off screen at a fixed size (whatever the
    // window's size), the colour bar beside it, the logos, the frame and the caption band. A null
    // image when the scene cannot be drawn.
    QImage GetSceneBMP();
    // The size GetSceneBMP draws the scene at, whatever the window's size (tests choose one the card
    // cannot draw).
    QSize SceneBMPSize{1600, 1000};
    // The screenshot button of the 3D view: the picture of the view as it is on screen (its own size),
    // with the colour bar and the caption band, saved as a JPEG file under a name the user confirms.
    // A name without ".jpeg" or ".jpg" gets ".jpeg" appended; a failed write is reported.
    void ImageScreenShotClick();
    // The screenshot's picture: as GetSceneBMP, the view drawn at the size of its framebuffer.
    QImage ScreenShotPicture();
    // Tests: runs right before each report picture is drawn, its window set up for it, with the
    // picture's kind ("view", "model", "array", "dsp", "chart"); may throw.
    std::function<void(const std::string& Kind)> ReportPictureHook;

    // The crash handler's view of the window.
    void InstallExceptionHandler(TCrashHandler& Handler);
    // The session end's view of the window: the project and its backup, and the settings that keep the
    // backup for the next start.
    void InstallSessionEnd(TSessionEnd& End);
    TCrashHandler::TContext CrashContext() const;
    // The description of the object an exception came from: "Parent.Name - Class.Name".
    static std::string SenderDescription(QObject* Sender);

    // ---- Widgets (read by tests and other windows) ----
    TViewportPanel* ViewportPanel() const { return viewportPanel_; }
    TMapBarPanel* MapBar() const { return mapBar_; }
    QTabWidget* MainTabControl() const { return mainTabs_; }
    QWidget* PanelViewTools() const { return panelViewTools_; }
    QWidget* PanelMapBar() const { return panelMapBar_; }
    QWidget* PanelControls() const { return panelControls_; }
    QAction* LeftToolPanelItem() const;
    QAction* SPLBarPanelItem() const;
    QAction* ConfigPanelItem() const;
    QAction* ShortCutsItem() const;
    QAction* DumpLogMenuItem() const;
    // The QAction of a command (every menu item and button of it shares it).
    QAction* ActionOf(TUIAction& Action) const;
    QMenu* ReOpenItem() const { return reOpenItem_; }
    QLabel* StatusLabel() const { return statusLabel_; }
    QCheckBox* ShowHideControlsCB() const { return showHideControlsCB_; }
    QLabel* MemoryStatusLabel() const { return memoryLabel_; }
    QWidget* DeveloperTabItem() const { return developerTab_; }
    QWidget* OptionsButton() const { return optionsButton_; }
    TObjectPages* ObjectPages() const { return objectPages_; }
    TDistributionPanel* DistributionPanel() const { return distribution_; }
    TDetachedWindow* ResponseWindow() const { return responseWindow_; }
    TDetachedWindow* DistributionWindow() const { return distributionWindow_; }
    TMechanicalForm* MechanicalForm() const { return mechanicalForm_; }
    QMenu* PopupGlobalMenuWidget() const { return popupGlobalMenu_; }
    QLabel* RectModified() const { return rectModified_; }
    // The offsets dialog ("Move / Rotate", duplication), created with the window.
    TOffsetsWindow* OffsetsWindow() const { return offsetsWindow_; }

    // Index of the developer tab in the main tab control.
    int DeveloperTabIndex() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // IEditorView
    void ViewCursorChanged(TCursor Cursor) override;
    void PopupGlobalMenu(TObject* TagObject) override;
    void RefreshMousePosition() override;
    void PopupModels() override;
    void FocusViewport() override;
    void ShowOffsetsDialog(TOffsetsMode Mode) override;
    void ObjectRemoved(TObject* Obj) override;
    void ShowMappingConfig() override;
    void PopupChangeLayer(TObject* Target) override;

    // IReportPictures: the pictures drawn off screen at fixed sizes (views 1600 x 1000 with their colour
    // bar and caption band, arrays 742 x 1110, charts 1200 x 500).
    TBitmap SceneView(TViewType View) override;
    TBitmap ModelPicture(const TCabModel& Model) override;
    TBitmap ArrayPicture(TCabArray& Array) override;
    TBitmap DspProcessChart(TGenericDSPProcess& Process) override;
    TBitmap ResponseChart() override;

    void FormCreate(const std::vector<uint8_t>& MainLogo);
    void createFolders();
    void createDocuments();
    void buildMenus();
    void buildCentralArea();
    void buildStatusBar();
    void buildShortCutsMemo();
    // The distribution tab's panel, and the windows the response and distribution panels detach into.
    void buildResultPanels();
    // The mechanical data dialog, made once, and its openers.
    void buildMechanicalForm();
    void createPreferences();
    // A backup that the end of the last session saved is named in the status line, once.
    void announceSessionEndBackup();
    void showOptions(TOptionsTab Tab);
    // The library's rows and counts in the preferences after a reading.
    void libraryRead();
    // The memory figures as they are now (the project's refreshed, the process's own, the maps').
    TMemoryFigures memoryFigures() const;
    // The choices of the map bar and the render menus as the settings file holds them.
    void applyRenderSettings();
    void applyAppearance();
    void FormResize();
    // The scene picture with the view drawn off screen at ViewSize (device pixels).
    QImage sceneBMP(QSize ViewSize);
    // The small logo of the scene's picture: the window's logo fitted into a 44 x 44 square.
    QImage smallLogo() const;
    void setPanelVisible(QWidget* Panel, const TUIAction& Item, const char* Key);
    bool isShortcutOfAnAction(const QKeySequence& Keys) const;
    // A key pressed in one of the program's other windows (the detached pages, the library picker):
    // the main window's commands' shortcuts run them, other keys are the main window's.
    void keyOfOtherWindow(QKeyEvent* Event);

    TAboutForm& about_;
    IDispatcher* dispatcher_;
    bool firstActivation_ = true;
    bool settingsRead_ = false;
    bool closed_ = false;

    TViewportPanel* viewportPanel_ = nullptr;
    TMapBarPanel* mapBar_ = nullptr;
    QTabWidget* mainTabs_ = nullptr;
    QWidget* panelViewTools_ = nullptr;
    QWidget* panelMapBar_ = nullptr;
    QWidget* panelControls_ = nullptr;
    QWidget* developerTab_ = nullptr;
    TDeveloperTab* developerTabWidget_ = nullptr;
    TViewTools* viewTools_ = nullptr;
    TOffsetsWindow* offsetsWindow_ = nullptr;
    std::unique_ptr<TActionTable> actions_; // one QAction per command
    QPlainTextEdit* shortCutsMemo_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* rectModified_ = nullptr;
    QLabel* memoryLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QCheckBox* showHideControlsCB_ = nullptr;
    QMenu* reOpenItem_ = nullptr;
    QMenu* popupGlobalMenu_ = nullptr;
    QMenu* assignMenu_ = nullptr;
    TLayerList* layerList_ = nullptr;
    QMenu* moveToLayerMain_ = nullptr;     // "Change Selection to Layer" of the "Layers" menu
    QMenu* moveToLayerScene_ = nullptr;    // "Change selection to Layer" of the scene menu
    TObject* changeLayerTarget_ = nullptr; // the object "Change to Layer" moves; not owned
    TObject* popupGlobalTarget_ = nullptr; // the object the scene menu acts on; not owned
    TObjectPages* objectPages_ = nullptr;
    TDistributionPanel* distribution_ = nullptr;
    TDetachedWindow* responseWindow_ = nullptr;
    TDetachedWindow* distributionWindow_ = nullptr;
    TMechanicalForm* mechanicalForm_ = nullptr;
    std::unique_ptr<TOptionsForm> optionsForm_;
    TQZInputQueryForm* inputQueryForm_ = nullptr;
    TColorPickForm* colorPickForm_ = nullptr;
    TLibraryPickerWindow* libraryPickerForm_ = nullptr;
    QWidget* optionsButton_ = nullptr;
    bool readingLibrary_ = false;
    std::string updateCAFile_;
    // The progress bar and status label as the project's queued progress reports use them.
    std::unique_ptr<IProgressBar> projectProgress_;
    std::unique_ptr<IStatusLabel> projectStatus_;
};

} // namespace vendrel
