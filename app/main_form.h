#pragma once
// The main window: a thin QMainWindow that owns the physical medium, the project, the editor, the
// documents, the settings and the 3D view. The editing logic lives in the editor (editor/); the window
// hands its parts to classes of their own: the widgets' layout (TWindowLayout), the menus (TWindowMenus)
// and keys (TWindowKeys), the settings file (TWindowSettings) and the report with the view's pictures
// (TWindowReport). Each part is built with the collaborators it uses and never reaches back into the
// window, which keeps its own state private and hands out its parts through accessors. The window itself
// creates, activates and closes, switches units and panels, and shows the status figures. Its teardown
// is its members' own: they are declared in the order of their lives.
//
// Every way of closing the window (the title bar, the Exit command, the system) runs FormCloseQuery,
// which may keep it open, and then FormClose, which writes the settings back.

#include "app/about_form.h"
#include "app/crash_log.h"
#include "app/main_menus.h"
#include "app/screen_fit.h"
#include "app/settings.h"
#include "app/units_status.h"
#include "app/update_client.h"
#include "app/window_layout.h"
#include "app/window_menus.h"
#include "app/window_settings.h"
#include "editor/base/view_connection.h"
#include "editor/objects/adding.h"
#include "editor/objects/layers.h"
#include "editor/objects/object_mouse.h"
#include "editor/prediction/render_view.h"

#include <QMainWindow>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QImage;
class QCheckBox;
class QLabel;
class QMenu;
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
class TPictureReferenceWindow;
class TPictureFlowWindows;
class TSessionEnd;
class TWindowKeys;
class TWindowReport;
class TFieldNotes;
class TGestureBoundary;
class TModifiedWatch;
enum class TOptionsTab : uint8_t;
struct TMemoryFigures;

class TMainForm : public QMainWindow,
                  private IRenderView,
                  private IScenePopupView,
                  private IInsertionView,
                  private ISettingsWindow,
                  private IStartingWindow {
    Q_OBJECT
public:
    // About: the start window (not owned), whose application information the window reads. MainLogo:
    // the decoded picture of LgMn.dat. UpdateHttps: the update service's connection (its
    // certificates, empty: the system's; its time-outs).
    TMainForm(TAboutForm& About, const std::vector<uint8_t>& MainLogo, IDispatcher* Dispatcher,
              THttpsSettings UpdateHttps = {});
    ~TMainForm() override;

    // ---- The window's parts (read by tests and by the program) ----
    TPhysicalSpace* PhysicalSpace() const { return space_.get(); }
    TAcousticProject* AcousticProject() const { return project_.get(); }
    TEditor* Editor() const { return editor_.get(); }
    // The project as a document: open, save, new, recent files, the file name and folder.
    TDocuments* Documents() const { return documents_.get(); }
    // The model library of the application data folder.
    TModelLibrary* Library() const { return library_.get(); }
    TPreferences* Preferences() const { return preferences_.get(); }
    TUpdateClient* UpdateClient() const { return updateClient_.get(); }
    TLibraryUpdates* Updates() const { return updates_.get(); }
    // The Save Report command and the view's pictures.
    TWindowReport& Report() const { return *report_; }
    const std::string& AppDataPath() const { return appDataPath_; }
    // True from a close request on, unless the user kept the window open.
    bool ClosingApplication() const { return closingApplication_; }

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
    TLibraryPickerWindow* LibraryPickerForm() const { return libraryPickerForm_.get(); }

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
    TLayerList* LayerListWidget() const { return layout_ ? layout_->LayerList() : nullptr; }
    void AboutItemClick();
    void ExitActionExecute();
    // File > Save Report: the project's PDF report, with the window's pictures.
    void SaveReportActionExecute();
    // The picture of the current view: the scene drawn off screen at the 3D view's size, the level
    // scale beside it, the logos, the frame and the caption band. A null image when the scene cannot be
    // drawn.
    QImage GetSceneBMP();
    // The screenshot button of the 3D view: the picture of the view as it is on screen (its own size),
    // with the colour bar and the caption band, saved as a JPEG file under a name the user confirms.
    // A name without ".jpeg" or ".jpg" gets ".jpeg" appended, and a file that name lands on is replaced
    // only when the user says so, as every save asks; a failed write is reported.
    void ImageScreenShotClick();
    // The screenshot's picture: as GetSceneBMP, the view drawn at the size of its framebuffer.
    QImage ScreenShotPicture();

    // The crash handler's view of the window.
    void InstallExceptionHandler(TCrashHandler& Handler);
    // The session end's view of the window: the project and its backup, and the settings that keep the
    // backup for the next start.
    void InstallSessionEnd(TSessionEnd& End);
    TCrashHandler::TContext CrashContext() const;
    // The description of the object an exception came from: "Parent.Name - Class.Name".
    static std::string SenderDescription(QObject* Sender);

    // ---- Widgets (read by tests and other windows) ----
    TViewportPanel* ViewportPanel() const { return viewport(); }
    TMapBarPanel* MapBar() const { return layout_->MapBar(); }
    QTabWidget* MainTabControl() const { return layout_->MainTabControl(); }
    QWidget* PanelViewTools() const { return layout_->PanelViewTools(); }
    QWidget* PanelMapBar() const { return layout_->PanelMapBar(); }
    QWidget* PanelControls() const { return layout_->PanelControls(); }
    QAction* LeftToolPanelItem() const;
    QAction* SPLBarPanelItem() const;
    QAction* ConfigPanelItem() const;
    QAction* ShortCutsItem() const;
    QAction* DumpLogMenuItem() const;
    // The QAction of a command (every menu item and button of it shares it).
    QAction* ActionOf(TUIAction& Action) const;
    QMenu* ReOpenItem() const { return menus_ ? menus_->ReOpenItem() : nullptr; }
    QLabel* StatusLabel() const { return layout_->StatusLabel(); }
    QCheckBox* ShowHideControlsCB() const { return layout_->ShowHideControlsCB(); }
    QLabel* MemoryStatusLabel() const { return layout_->MemoryLabel(); }
    QWidget* DeveloperTabItem() const { return layout_->DeveloperTab(); }
    QWidget* OptionsButton() const { return layout_->OptionsButton(); }
    TObjectPages* ObjectPages() const { return layout_ ? layout_->ObjectPages() : nullptr; }
    TDistributionPanel* DistributionPanel() const { return layout_->Distribution(); }
    TDetachedWindow* ResponseWindow() const { return layout_->ResponseWindow(); }
    TDetachedWindow* DistributionWindow() const { return layout_->DistributionWindow(); }
    TMechanicalForm* MechanicalForm() const { return layout_->MechanicalForm(); }
    QMenu* PopupGlobalMenuWidget() const { return menus_ ? menus_->PopupGlobalMenuWidget() : nullptr; }
    QLabel* RectModified() const { return layout_->RectModified(); }
    // The offsets dialog ("Move / Rotate", duplication), created with the window.
    TOffsetsWindow* OffsetsWindow() const { return offsetsWindow_; }

    // Index of the developer tab in the main tab control.
    int DeveloperTabIndex() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // IRenderView
    void ShowMappingConfig() override;
    // IScenePopupView
    void PopupGlobalMenu(TObject* TagObject) override;
    // IInsertionView
    void PopupModels() override;

    // ISettingsWindow
    int32_t TabCount() const override;
    void ShowWindowState(const TAppSettings& Settings) override;
    void ShowDeveloperTab(bool Shown) override;
    void ShowRecentFiles() override;
    void RefreshResponseChart() override;

    // IStartingWindow
    void ReadStartSettings() override;
    void ApplyStartUnits() override { UpdateSystemUnits(); }
    bool StartUpdateCheck() override;
    void ReadLibrary() override;
    void ShowMainWindow() override;
    bool MainWindowShown() const override { return isVisible(); }

    // The window's own commands bound to its handlers.
    void bindCommands();
    void FormCreate(const std::vector<uint8_t>& MainLogo);
    // The model, the project and the editor on them.
    void createModel();
    void createFolders();
    void createDocuments();
    void createPreferences();
    // The library picker, the colour picker and the picture reference dialog the editor opens.
    void createPickers();
    // The files dropped on the 3D view or the library grid.
    void watchFileDrops();
    // The editor's hooks into the window, one function per room: the documents (with the dropped
    // files), the library updates, the pickers (library picker and the zones' pictures), the preferences.
    void wireDocuments();
    void wireUpdates();
    // The library updates' view: the status line and progress bar, the start window's bars, the
    // library's import and the window's close.
    class TUpdatesView;
    void wirePickers();
    void wirePreferences();
    // A backup that the end of the last session saved is named in the status line, once.
    void announceSessionEndBackup();
    void showMemoryInfoNow();
    // The closing's write of the settings (also at the end of the session); the file is written and the
    // settings object let go.
    void writeClosingSettings();
    void showOptions(TOptionsTab Tab);
    // The library's rows and counts in the preferences after a reading.
    void libraryRead();
    // The memory figures as they are now (the project's refreshed, the process's own, the maps').
    void FormResize();
    TViewportPanel* viewport() const { return layout_ ? layout_->ViewportPanel() : nullptr; }
    void setPanelVisible(QWidget* Panel, const TUIAction& Item, const char* Key);
    // A key pressed in one of the program's other windows (the detached pages, the library picker):
    // the main window's commands' shortcuts run them, other keys are the main window's.
    void keyOfOtherWindow(QKeyEvent* Event);

    // The members are declared in the order of their lives: each goes before what it reaches (the
    // widgets before the editor they show, the editor before the project and the medium), so the
    // teardown is the members' own, in reverse order.
    TAboutForm& about_;
    IDispatcher* dispatcher_;
    bool firstActivation_ = true;
    bool memoryInfoPosted_ = false;
    bool settingsRead_ = false;
    TScreenFit screenFit_{*this};
    bool closed_ = false;
    bool closingApplication_ = false;
    bool readingLibrary_ = false;
    THttpsSettings updateHttps_;

    // ---- Paths ----
    std::string appDataPath_;
    std::string myDocsPath_;
    std::string projectFolder_;
    std::string settingsFilePath_;
    std::string preCaption_;
    std::string defaultProjectFileName_;

    // ---- Settings: the values read (those no control shows yet are kept here) and the file ----
    TAppSettings prefs_;
    std::unique_ptr<TMemIniFile> settingsIni_;
    // ---- The window's own commands (the editor's and the documents' are theirs) ----
    TWindowCommands commands_;

    // The progress bar and status label as the project's queued progress reports use them; they
    // outlive the project that holds them.
    std::unique_ptr<IProgressBar> projectProgress_;
    std::unique_ptr<IStatusLabel> projectStatus_;

    // ---- Model and editor ----
    std::unique_ptr<TPhysicalSpace> space_;
    std::unique_ptr<TAcousticProject> project_;
    std::unique_ptr<TEditor> editor_;
    // The library's 3D objects hang in the editor's viewport: the library goes before the editor.
    std::unique_ptr<TModelLibrary> library_;
    std::unique_ptr<TDocuments> documents_;
    // ---- Preferences, developer tools and model updates (the update check reports into the library) ----
    std::unique_ptr<TPreferences> preferences_;
    std::unique_ptr<TDeveloperTools> developerTools_;
    std::unique_ptr<TUpdateClient> updateClient_;
    std::unique_ptr<TLibraryUpdates> updates_;

    // ---- The window's parts; the layout deletes the widgets it made (they hold pointers into the
    // editor, the preferences and the developer tools) ----
    std::unique_ptr<TActionTable> actions_; // one QAction per command
    // Every input of the program's windows while copies are being placed; made before the keys, whose
    // letter commands come first.
    std::unique_ptr<TGestureBoundary> boundary_;
    // The caption's "*" on every edit, judged once a turn of the event loop.
    std::unique_ptr<TModifiedWatch> modifiedWatch_;
    // Where the fields of the program's windows say why they refused or limited a typed number: the
    // status line (and a note over a window of their own); it goes before the editor it speaks through.
    std::unique_ptr<TFieldNotes> fieldNotes_;
    std::unique_ptr<TWindowLayout> layout_;
    std::unique_ptr<TWindowKeys> keys_;
    std::unique_ptr<TWindowMenus> menus_;
    std::unique_ptr<TWindowReport> report_;
    std::unique_ptr<TWindowSettings> settings_;
    // The dialogs, children of the window; the preferences dialog mirrors the preferences, the library
    // picker's window holds the editor's picker.
    TOffsetsWindow* offsetsWindow_ = nullptr;
    TQZInputQueryForm* inputQueryForm_ = nullptr;
    TColorPickForm* colorPickForm_ = nullptr;
    TPictureReferenceWindow* referenceWindow_ = nullptr;
    std::unique_ptr<TOptionsForm> optionsForm_;
    std::unique_ptr<TLibraryPickerWindow> libraryPickerForm_;
    // The zones' picture flow's dialogs (its connection ends with it).
    std::unique_ptr<TPictureFlowWindows> pictureFlowWindows_;
    // After the parts it reaches, so that it goes first.
    std::unique_ptr<TUpdatesView> updatesView_;
    // The scene menu the object mouse opens (the menus outlive the editor).
    TViewConnection<IScenePopupView> scenePopup_;
    // The model menu the insertion tool opens.
    TViewConnection<IInsertionView> modelMenu_;
    // The status bar's memory figures and the mapping preferences, as the render control reaches them.
    TViewConnection<IRenderView> renderView_;
    // The window as the start window drives it.
    TViewConnection<IStartingWindow> startingWindow_;
    // The window as the editor, the documents (with the dropped files) and the preferences reach it,
    // connected while the window lives; last, so its connections end first.
    struct TEditorViews;
    std::unique_ptr<TEditorViews> editorViews_;
};

} // namespace vendrel
