#include "app/main_form.h"

#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/about_form.h"
#include "app/crash_log.h"
#include "app/fatal_signal_log.h"
#include "app/file_drops.h"
#include "app/input_query_form.h"
#include "app/modified_watch.h"
#include "app/options_form.h"
#include "app/session_end.h"
#include "app/status_links.h"
#include "app/update_client.h"
#include "app/window_keys.h"
#include "app/window_report.h"
#include "editor/base/view_connection.h"
#include "editor/base/window_view.h"
#include "editor/documents/documents.h"
#include "editor/documents/dropped_files.h"
#include "editor/documents/sound_systems.h"
#include "editor/editor.h"
#include "editor/kinds/zone_appearance.h"
#include "editor/kinds/zone_kind.h"
#include "editor/kinds/zone_picture_flow.h"
#include "editor/library/library_updates.h"
#include "editor/preferences/developer_tools.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/developer_tab.h"
#include "editor/qt/gesture_boundary.h"
#include "editor/qt/library_picker_window.h"
#include "editor/qt/object_pages.h"
#include "editor/qt/offsets_window.h"
#include "editor/qt/picture_reference_window.h"
#include "editor/qt/response_chart_widget.h"
#include "editor/qt/ui_bindings.h"
#include "editor/qt/view_tools.h"
#include "editor/qt/viewport_panel.h"
#include "files/library_scan.h"
#include "panels/layer_list.h"
#include "panels/mechanical_form.h"
#include "platform/core/dispatcher.h"
#include "platform/core/mem_ini_file.h"
#include "platform/core/message_box.h"
#include "platform/core/system_helpers.h"
#include "platform/qt/color_pick_form.h"
#include "platform/qt/edit_helpers.h"
#include "platform/qt/field_notes.h"
#include "platform/qt/typed_field.h"
#include "platform/qt/unhandled_exception.h"
#include "scene/color_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace vendrel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMainSection = "MainForm";
// The backup the end of a session saved, and what ended it, until the next start has named them.
constexpr const char* kSessionEndBackup = "SessionEndBackup";
constexpr const char* kSessionEndCause = "SessionEndCause";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The class name without a namespace ("vendrel::TMainForm" is "TMainForm").
std::string classNameOf(const QObject* o) {
    std::string name = o->metaObject()->className();
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace

// The zones' picture flow reaches the window's colour picker and reference dialog, children of the
// window that outlive the editor; connected while both exist.
class TPictureFlowWindows final : public IPictureFlowView {
public:
    TPictureFlowWindows(TZonePictureFlow& Flow, TColorPickForm& Colors, TPictureReferenceWindow& Reference)
        : colors_(Colors), reference_(Reference), connection_(Flow.View, *this) {}

    std::optional<TAlphaColor> PickColor(TAlphaColor Current) override { return colors_.Pick(Current); }
    bool RunReferenceDialog(TPictureReference& Reference) override { return reference_.Run(Reference); }

private:
    TColorPickForm& colors_;
    TPictureReferenceWindow& reference_;
    TViewConnection<IPictureFlowView> connection_;
};

TMainForm::TMainForm(TAboutForm& About, const std::vector<uint8_t>& MainLogo, IDispatcher* Dispatcher,
                     THttpsSettings UpdateHttps)
    : about_(About), dispatcher_(Dispatcher), updateHttps_(std::move(UpdateHttps)) {
    setObjectName(QStringLiteral("MainForm"));
    startingWindow_ = TViewConnection<IStartingWindow>(about_.MainWindow, *this);
    FormCreate(MainLogo);
}

// The window as the editor's facets of the window's own rooms reach it.
struct TMainForm::TEditorViews : IWindowView, IDocumentsView, IDropsView, IPreferencesView {
    explicit TEditorViews(TMainForm& Window) : w(Window) {}

    // IWindowView
    bool InitiatingSystem() const override { return w.about_.InitiatingSystem; }
    bool IsActive() const override { return w.isActiveWindow(); }

    // IDocumentsView
    void DrawCaption() override { w.DrawCaption(); }
    void SetStatusText(const std::string& Text) override {
        w.editor_->PanelSwitching.StatusLabel.SetText(Text);
    }
    void CreateMRUItems() override { w.CreateMRUItems(); }
    // The detached response window goes back into its tab and the process editor closes: what they show
    // belongs to the project being left.
    void CloseSecondaryWindows() override {
        if (TDetachedWindow* responses = w.ResponseWindow();
            responses != nullptr && responses->IsDetached()) {
            responses->close();
        }
        w.editor_->Processes.Editor.Close();
    }
    void ProcessMessages() override { w.ProcessMessages(); }
    void TakeTypedField() override { TakeTypedText(); }
    std::optional<TSystemInfo> AskSystemInfo(const TSystemInfo& Initial) override {
        return w.inputQueryForm_->Ask(QStringLiteral("Set Sound System Info"), Initial);
    }

    // IDropsView
    void ImportFilesToLibrary(const std::vector<std::string>& Files) override {
        w.ImportFilesToLibrary(Files);
    }
    void ClosePreferences() override { w.optionsForm_->hide(); }

    // IPreferencesView
    std::optional<TAlphaColor> PickColor(TAlphaColor Current) override {
        return w.colorPickForm_->Pick(Current);
    }
    void UpdateSystemUnits() override { w.UpdateSystemUnits(); }
    void CheckForUpdates() override { w.CheckForUpdates(); }
    void LibraryChanged() override { w.libraryRead(); }

    TMainForm& w;
    TViewConnection<IWindowView> window;
    TViewConnection<IDocumentsView> documents;
    TViewConnection<IDropsView> drops;
    TViewConnection<IPreferencesView> preferences;
};

// The members go in the reverse order of their declaration: the window's parts and widgets, the
// updates and preferences, the documents, the library, the editor, the project, the medium.
TMainForm::~TMainForm() = default;

// ---------------------------------------------------------------------------------------------------
// Creation

void TMainForm::FormCreate(const std::vector<uint8_t>& MainLogo) {
    const TApplicationInfo& info = about_.AppInfo;
    createModel();
    defaultProjectFileName_ = info.DefaultProjectFileName();

    editor_->Initialize();
    developerTools_ = std::make_unique<TDeveloperTools>(editor_->DeveloperToolsDeps());
    actions_ = std::make_unique<TActionTable>(this, &editor_->Gesture);
    boundary_ = std::make_unique<TGestureBoundary>(*this, editor_->Gesture, editor_->Events);
    // Words taken back leave the status line as it stands when nothing else speaks: the selection's
    // summary.
    fieldNotes_ = std::make_unique<TFieldNotes>(
        this,
        [this](const std::string& Words) {
            TPanelSwitching& panels = editor_->PanelSwitching;
            panels.StatusLabel.SetText(Words.empty() ? panels.SelectionSummary() : Words);
        },
        [this] { return editor_->PanelSwitching.StatusLabel.Text(); });
    layout_ = std::make_unique<TWindowLayout>(TWindowLayout::TParts{
        .Window = *this,
        .Editor = *editor_,
        .Actions = *actions_,
        .Handlers = {.ScreenShot = [this] { ImageScreenShotClick(); },
                     .TabClicked = [this](int Index) { MainTabItemClick(Index); },
                     .CloseShortCuts = [this] { CloseSCPathClick(); },
                     .ShowHideControls = [this] { ShowHideControlsCBClick(); },
                     .Options = [this] { OptionsButtonClick(); },
                     // The program's colour picker, made with the other pickers.
                     .PickColor = [this](TAlphaColor Current) -> std::optional<TAlphaColor> {
                         if (colorPickForm_ == nullptr) {
                             return std::nullopt;
                         }
                         return colorPickForm_->Pick(Current);
                     }}});
    layout_->Build();
    keys_ = std::make_unique<TWindowKeys>(*this, *editor_);
    for (TDetachedWindow* window : {ResponseWindow(), DistributionWindow()}) {
        if (window != nullptr) {
            window->OnKey = [this](QKeyEvent* Event) { keyOfOtherWindow(Event); };
            keys_->TakeLettersOf(*window);
        }
    }
    offsetsWindow_ = new TOffsetsWindow(editor_->OffsetsDialog, this);

    projectProgress_ = std::make_unique<TProgressBarLink>(layout_->ProgressBar());
    projectStatus_ = std::make_unique<TStatusLabelLink>(
        editor_->PanelSwitching.StatusLabel,
        [this] { return fieldNotes_ ? fieldNotes_->Standing() : std::string(); },
        [this] { return editor_->PanelSwitching.SelectionSummary(); });
    project_->SetProgressBar(projectProgress_.get());
    project_->SetStatusLabel(projectStatus_.get());

    createFolders();
    library_ = std::make_unique<TModelLibrary>(
        *project_, appDataPath_, info.SoftwareName,
        TLibraryMinVersion{info.MinVerMajor, info.MinVerMinor, info.MinVerRelease});
    library_->ModelParent = editor_->Scene.Viewport3D1.get();
    editor_->Links.Library = library_.get();
    editor_->Kinds.Get<TZoneKind>()->ZoneAppearance->AppDataPath = appDataPath_;
    library_->OnStatus = [this](const std::string& text) {
        QLabel* status = about_.StatusLabel();
        status->setText(QString::fromStdString(text));
        status->repaint();
    };
    createDocuments();
    createPreferences();
    settings_ = std::make_unique<TWindowSettings>(TWindowSettings::TTargets{
        prefs_, *editor_, *space_, *documents_, *preferences_, *developerTools_, commands_, *this});
    bindCommands();
    menus_ = std::make_unique<TWindowMenus>(TWindowMenus::TParts{.Window = *this,
                                                                 .Editor = *editor_,
                                                                 .Documents = *documents_,
                                                                 .Actions = *actions_,
                                                                 .Layout = *layout_,
                                                                 .Commands = commands_});
    menus_->Build();

    preCaption_ =
        info.AppCaption + " v" + about_.Version.AppMajorVersion + "." + about_.Version.AppMinorVersion;
    setWindowTitle(qs(preCaption_));
    report_ = std::make_unique<TWindowReport>(TWindowReport::TParts{.Window = *this,
                                                                    .Layout = *layout_,
                                                                    .About = about_,
                                                                    .Editor = *editor_,
                                                                    .Project = *project_,
                                                                    .Space = *space_,
                                                                    .Documents = *documents_,
                                                                    .Preferences = *preferences_,
                                                                    .Library = *library_,
                                                                    .Progress = *projectProgress_,
                                                                    .Status = *projectStatus_,
                                                                    .Dispatcher = dispatcher_,
                                                                    .PreCaption = preCaption_});

    project_->SetOnProjectModified([this](TAcousticProject&) { ProjectModifiedChanged(); });
    modifiedWatch_ = std::make_unique<TModifiedWatch>(*project_);

    layout_->ApplyAppearance();

    settingsIni_ = std::make_unique<TMemIniFile>(settingsFilePath_);
    settingsIni_->AutoSave = true;
    // Floats are written as the user's numbers are shown; the file reads back in any notation.
    settingsIni_->FormatSettings = editor_->State.FormatSettings;
    editor_->Links.SettingsIni = settingsIni_.get();
    documents_->SettingsIni = settingsIni_.get();

    editor_->Views.SetCanvasOld(viewport()->GLView()->width(), viewport()->GLView()->height());

    QImage logo;
    if (!MainLogo.empty() && logo.loadFromData(MainLogo.data(), static_cast<int>(MainLogo.size()))) {
        layout_->Logo()->setPixmap(QPixmap::fromImage(logo));
    }

    editor_->PanelSwitching.ShowPage(TMainPage::VenueAndZonesTabItem);
    commands_.DumpLogMenuItem.SetEnabled(fs::exists(fs::path(appDataPath_) / kDumpLogName));
    documents_->KeepAsSaved();
}

void TMainForm::createModel() {
    space_ = std::make_unique<TPhysicalSpace>();
    project_ = std::make_unique<TAcousticProject>(space_.get(), dispatcher_);
    project_->SetUniqueID(0);
    project_->SetFreqToEvaluate(1000);
    project_->SetLastLogString(about_.InitialLogString);

    editor_ = std::make_unique<TEditor>(*project_, *space_);
    renderView_ = TViewConnection<IRenderView>(editor_->Render.View, *this);
    scenePopup_ = TViewConnection<IScenePopupView>(editor_->ObjectMouse.Popup, *this);
    modelMenu_ = TViewConnection<IInsertionView>(editor_->Adding.View, *this);
    editorViews_ = std::make_unique<TEditorViews>(*this);
    editorViews_->window = TViewConnection<IWindowView>(editor_->Window, *editorViews_);
    editor_->State.DisableOnChange = true;
    editor_->State.FormatSettings = FormatSettingsOf(QLocale());

    editor_->State.Units = UnitSystemOf(true);
}

void TMainForm::createFolders() {
    const TApplicationInfo& info = about_.AppInfo;
    appDataPath_ = ApplicationDataPath(info.AppFolder);
    myDocsPath_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (myDocsPath_.empty()) {
        myDocsPath_ = QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
    }
    projectFolder_ =
        info.AppPrjFolder.empty() ? myDocsPath_ : (fs::path(myDocsPath_) / info.AppPrjFolder).string();
    settingsFilePath_ = (fs::path(appDataPath_) / "Pref.ini").string();

    // Every folder is created with its missing parents; the first failure is reported once, as
    // neither the settings nor the library could be written there.
    std::vector<std::string> folders = {appDataPath_, projectFolder_};
    for (const char* sub : kLibraryFolders) {
        folders.push_back((fs::path(appDataPath_) / sub).string());
    }
    for (const std::string& folder : folders) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            MessageBoxService().MessageDlg("Cannot create the folder \"" + folder +
                                               "\": " + (ec ? ec.message() : std::string("not a folder")) +
                                               ".\r\n\r\nSettings and library files cannot be written there.",
                                           TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
            break;
        }
    }
}

void TMainForm::createDocuments() {
    const TApplicationInfo& info = about_.AppInfo;
    TDocumentInfo d;
    d.SoftwareName = info.SoftwareName;
    d.ProjectFileExt = info.ProjectFileExt;
    d.AppDataPath = appDataPath_;
    d.ImportVenueOtherVersions = info.ImportVenueOtherVersions;
    d.ProjectFolder = projectFolder_;
    d.Version = {about_.Version.AppMajorVersion, about_.Version.AppMinorVersion,
                 about_.Version.AppReleaseVersion, about_.Version.AppBuildVersion};
    documents_ = std::make_unique<TDocuments>(editor_->DocumentsContext(), std::move(d));
    inputQueryForm_ = new TQZInputQueryForm(this);
    wireDocuments();
}

void TMainForm::createPreferences() {
    const TApplicationInfo& info = about_.AppInfo;
    preferences_ = std::make_unique<TPreferences>(editor_->PreferencesDeps());
    updateClient_ = std::make_unique<TUpdateClient>(*dispatcher_, updateHttps_);
    updates_ = std::make_unique<TLibraryUpdates>(
        *library_, *updateClient_,
        TLibraryUpdates::TService{
            info.UrlDescarga,
            info.NameFileVersion,
            {about_.Version.Major_Version, about_.Version.Minor_Version, about_.Version.Release_Version}});
    wireUpdates();
    createPickers();
    wirePreferences();
    optionsForm_ = std::make_unique<TOptionsForm>(*preferences_, this);
    watchFileDrops();
    layout_->DeveloperTabWidget()->AddTools(*developerTools_, [this] {
        developerTools_->CalcMemUsedButtonClick(MemoryFiguresOf(*project_, space_->PixelToMeters()));
    });
}

void TMainForm::createPickers() {
    colorPickForm_ = new TColorPickForm(this);
    // The library picker's window (textures, ornaments, sound systems, beam-steering models).
    libraryPickerForm_ = std::make_unique<TLibraryPickerWindow>(editor_->Picker, this);
    libraryPickerForm_->OnKey = [this](QKeyEvent* Event) { keyOfOtherWindow(Event); };
    // The reference dialog of the zones' pictures.
    referenceWindow_ = new TPictureReferenceWindow(this);
    wirePickers();
}

void TMainForm::watchFileDrops() {
    // Files dropped on the 3D view or the library grid.
    auto* dropFilter = new TFileDropFilter(
        [this](const std::vector<std::string>& Files) { return documents_->Drops->FilesDragOver(Files); },
        [this](const std::vector<std::string>& Files) { documents_->Drops->FilesDragDrop(Files); }, this);
    dropFilter->Watch(viewport()->GLView());
    dropFilter->Watch(optionsForm_->LibraryStringGrid());
}

// ---------------------------------------------------------------------------------------------------
// The editor's hooks into the window, one function per room

void TMainForm::wireDocuments() {
    editorViews_->documents = TViewConnection<IDocumentsView>(documents_->View, *editorViews_);
    editorViews_->drops = TViewConnection<IDropsView>(documents_->Drops->View, *editorViews_);
}

class TMainForm::TUpdatesView : public IUpdatesView {
public:
    TUpdatesView(TMainForm& Window, TLibraryUpdates& Updates)
        : w_(Window), connection_(Updates.View, *this) {}

    bool LibraryBusy() override { return w_.readingLibrary_; }
    void ImportFiles(const std::vector<fs::path>& Files) override {
        std::vector<std::string> paths;
        for (const fs::path& file : Files) {
            paths.push_back(file.string());
        }
        w_.ImportFilesToLibrary(paths);
    }
    // The start window is gone by the time models download: their progress is the main window's.
    // Value counts files with the part of the current one: the bar's steps are thousandths of a file.
    void ShowProgress(const std::string& Text, double Value, double Max) override {
        w_.StatusLabel()->setText(qs(Text));
        w_.projectProgress_->SetMax(Max * 1000.0);
        w_.projectProgress_->SetValue(Value * 1000.0);
    }
    void HideProgress() override {
        w_.projectProgress_->SetMax(0);
        w_.StatusLabel()->setText(QStringLiteral(" "));
    }
    // A newer program's installer downloads in the start window's bars; once it was started the
    // window closes as its close box does (a modified project is asked for first).
    void ShowInstallerProgress(uint64_t Bytes, uint64_t Total) override {
        w_.about_.ShowDownload(Bytes, Total);
    }
    void HideInstallerProgress() override { w_.about_.HideDownload(); }
    void EndProgram() override { w_.close(); }

private:
    TMainForm& w_;
    TViewConnection<IUpdatesView> connection_;
};

void TMainForm::wireUpdates() {
    updatesView_ = std::make_unique<TUpdatesView>(*this, *updates_);
}

void TMainForm::wirePickers() {
    // The zone panels' colour and the reference dialog of their pictures.
    pictureFlowWindows_ = std::make_unique<TPictureFlowWindows>(*editor_->Kinds.Get<TZoneKind>()->PictureFlow,
                                                                *colorPickForm_, *referenceWindow_);
}

void TMainForm::wirePreferences() {
    editorViews_->preferences = TViewConnection<IPreferencesView>(preferences_->View, *editorViews_);
}

int TMainForm::DeveloperTabIndex() const {
    return MainTabControl()->indexOf(layout_->DeveloperTab());
}

void TMainForm::bindCommands() {
    TWindowCommands& w = commands_;
    w.SaveReportAction.OnExecute = [this] { SaveReportActionExecute(); };
    w.ExitAction.OnExecute = [this] { ExitActionExecute(); };
    w.LeftToolPanelItem.OnExecute = [this] { LeftToolPanelItemClick(); };
    w.SPLBarPanelItem.OnExecute = [this] { SPLBarPanelItemClick(); };
    w.ConfigPanelItem.OnExecute = [this] { ConfigPanelItemClick(); };
    w.ShortCutsItem.OnExecute = [this] { ShortCutsItemClick(); };
    w.DumpLogMenuItem.OnExecute = [this] { DumpLogMenuItemClick(); };
    w.AboutItem.OnExecute = [this] { AboutItemClick(); };
    TEditor& ed = *editor_;
    const auto page = [&ed](TMainPage Page) { return [&ed, Page] { ed.PanelSwitching.ShowPage(Page); }; };
    w.ShowVenuePage.OnExecute = page(TMainPage::VenueAndZonesTabItem);
    w.ShowArraysPage.OnExecute = page(TMainPage::LineArrayTabItem);
    w.ShowCabinetsPage.OnExecute = page(TMainPage::CabinetsTabItem);
    w.ShowResponsePage.OnExecute = [this, page] {
        // Moved into a window of its own, the panel shows there: its page, whose tab is hidden, holds
        // nothing.
        if (TDetachedWindow* window = layout_->ResponseWindow(); window != nullptr && window->IsDetached()) {
            window->raise();
            window->activateWindow();
            return;
        }
        page(TMainPage::FreqRespTabItem)();
    };
    w.PreferMenuItem.OnExecute = [this] { PreferMenuItemClick(); };
    w.ProjectInfoItem.OnExecute = [this] { ProjectInfoItemClick(); };
    w.EnvironmentItem.OnExecute = [this] { EnvironmentItemClick(); };
    w.LibraryReportItem.OnExecute = [this] { LibraryReportItemClick(); };
}

// ---------------------------------------------------------------------------------------------------
// The start

void TMainForm::ReadStartSettings() {
    if (!fs::exists(settingsFilePath_)) {
        CreateSettingsIni();
    }
    ReadSettingsIni();
    ProcessMessages();
}

bool TMainForm::StartUpdateCheck() {
    const bool started = updates_->ActualizaSoftware(true);
    if (!started) {
        preferences_->CheckLibButton.SetVisible(false);
    }
    return started;
}

void TMainForm::ReadLibrary() {
    ReadLibraryFiles();
    OrganizeCabinetModels();
}

void TMainForm::ShowMainWindow() {
    show();
    // The frame is known once the window shows.
    screenFit_.Fit();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------------------
// Activation and caption

void TMainForm::FormActivate() {
    if (firstActivation_) {
        firstActivation_ = false;
        about_.InitiatingSystem = false;
        editor_->State.DisableOnChange = false;
        editor_->Colors.DrawPaletteAxis(3, 22);
        viewport()->GLView()->setFocus();
        project_->SetMemInitial(OwnWorkingSetMB() - 33.0);
        showMemoryInfoNow();
        // The project the program starts with is a new project: what it holds now is no edit.
        documents_->KeepAsSaved();
        // The project named on the command line.
        if (!about_.ArchivoAsociado.empty() && fs::is_regular_file(about_.ArchivoAsociado)) {
            documents_->LoadProjectFile(about_.ArchivoAsociado);
        }
        announceSessionEndBackup();
        return;
    }
    showMemoryInfoNow();
    RectModified()->setVisible(project_->IsProjectModified());
    DrawCaption();
    commands_.DumpLogMenuItem.SetEnabled(fs::exists(fs::path(appDataPath_) / kDumpLogName));
}

void TMainForm::DrawCaption() {
    // The caption follows every change of the open project's file: so does a fatal signal's log entry.
    SetFatalSignalProject(TCrashHandler::ProjectBaseName(CrashContext()));
    std::string caption = preCaption_ + "   -  " +
                          fs::path(documents_->ActiveProjectFileName).filename().string() +
                          documents_->CurrentFileVersionStr;
    if (project_->IsProjectModified()) {
        caption += "*";
    }
    if (!closingApplication_) {
        setWindowTitle(qs(caption));
    }
}

void TMainForm::ProjectModifiedChanged() {
    if (IsModalWindowActive()) {
        return;
    }
    RectModified()->setVisible(project_->IsProjectModified());
    DrawCaption();
}

void TMainForm::ProcessMessages() {
    if (dispatcher_ != nullptr) {
        dispatcher_->ProcessMessages();
    }
}

bool TMainForm::IsModalWindowActive() const {
    return QApplication::activeModalWidget() != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Closing

void TMainForm::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TMainForm::FormCloseQuery() {
    // The title bar's close is the Exit command: a paste under way is taken back first, an Alt-drag is
    // waited for.
    if (!editor_->Gesture.Admit(commands_.ExitAction)) {
        return false;
    }
    // The text being typed is taken while the fields still commit: a closing window's fields do not.
    TakeTypedText();
    closingApplication_ = true;
    editor_->State.ClosingApplication = true;
    const TModalResult answer = documents_->AskSaveCurrentProject();
    // Cancel, or a save that did not complete, keeps the window and the project open.
    if (answer == TModalResult::mrCancel || answer == TModalResult::mrNone ||
        (answer == TModalResult::mrYes && !documents_->SaveActionExecute())) {
        closingApplication_ = false;
        editor_->State.ClosingApplication = false;
        // The caption was held while the window closed: it shows the project as the question judged it
        // (modified by the text the field took).
        DrawCaption();
        return false;
    }
    return true;
}

void TMainForm::FormClose() {
    closed_ = true;
    closingApplication_ = true;
    project_->SetCalcHitPointEnabled(false);
    project_->SetEventsEnabled(false);
    editor_->State.DisableOnChange = true;
    ProcessMessages();
    project_->SetContinuousRender(false);
    writeClosingSettings();
}

void TMainForm::writeClosingSettings() {
    if (!settingsIni_) {
        return;
    }
    settings_->Write(*settingsIni_, isMaximized() ? 2 : isMinimized() ? 1 : 0);
    // Freeing the settings object writes the file; nothing writes into it afterwards.
    editor_->Links.SettingsIni = nullptr;
    documents_->SettingsIni = nullptr;
    settingsIni_.reset();
}

void TMainForm::ExitActionExecute() {
    // A pending insertion ends and the floating windows close (a detached panel goes back to its tab)
    // before the close asks about the project.
    editor_->Adding.EndInsertionInViewPort3D();
    if (ResponseWindow() != nullptr) {
        ResponseWindow()->close();
    }
    if (auto* dsp = findChild<QWidget*>(QStringLiteral("DSPProcessForm"));
        dsp != nullptr && dsp->isVisible()) {
        dsp->close();
    }
    close();
}

// ---------------------------------------------------------------------------------------------------
// Settings

std::string TMainForm::GetOSLangID() {
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return "en";
    }
    const QString code = QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
    return code.isEmpty() ? std::string("en") : code.toStdString();
}

void TMainForm::CreateSettingsIni() {
    if (settingsIni_) {
        settings_->CreateFile(*settingsIni_, isMaximized() ? 2 : 0, projectFolder_, GetOSLangID());
    }
}

void TMainForm::ReadSettingsIni() {
    if (!settingsIni_) {
        return;
    }
    settings_->Read(*settingsIni_, projectFolder_, GetOSLangID());
    settingsRead_ = true;
}

int32_t TMainForm::TabCount() const {
    return MainTabControl()->count();
}

void TMainForm::ShowWindowState(const TAppSettings& Settings) {
    // A maximised window gets the stored size too, as the size it returns to when the user restores it:
    // without one it would fall back to its minimum, where the panels crowd each other.
    resize(Settings.Width, Settings.Height);
    screenFit_.Fit();
    if (Settings.WindowState == 2) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (MainTabControl()->isTabVisible(Settings.TabIndex)) {
        MainTabControl()->setCurrentIndex(Settings.TabIndex);
    }
}

void TMainForm::ShowDeveloperTab(bool Shown) {
    MainTabControl()->setTabVisible(DeveloperTabIndex(), Shown);
}

void TMainForm::ShowRecentFiles() {
    CreateMRUItems();
}

void TMainForm::RefreshResponseChart() {
    if (auto* chart = findChild<TResponseChartWidget*>(QStringLiteral("ResponseChart"))) {
        chart->Refresh();
    }
}

// ---------------------------------------------------------------------------------------------------
// Library

void TMainForm::ReadLibraryFiles() {
    library_->SelectedLayerColor = editor_->Layers.SelectedLayer->Color;
    readingLibrary_ = true;
    library_->ReadLibraryFiles();
    readingLibrary_ = false;
    libraryRead();
}

void TMainForm::libraryRead() {
    editor_->Picker.OpenLibOrnamentAction.SetEnabled(library_->OpenLibOrnamentEnabled);
    documents_->Systems->OpenLibSoundSystemAction.SetEnabled(library_->OpenLibSoundSystemEnabled);
    preferences_->ShowLibrary(*library_);
    optionsForm_->ShowLibrary(library_.get());
    // A list that arrived during the reading is compared with it now.
    updates_->LibraryRead();
}

void TMainForm::ImportFilesToLibrary(const std::vector<std::string>& Files) {
    std::vector<fs::path> paths(Files.begin(), Files.end());
    StatusLabel()->setText(QStringLiteral("Importing Files..."));
    library_->SelectedLayerColor = editor_->Layers.SelectedLayer->Color;
    readingLibrary_ = true;
    library_->ImportFilesToLibrary(paths);
    readingLibrary_ = false;
    StatusLabel()->setText(QStringLiteral(" "));
    libraryRead();
    showOptions(TOptionsTab::Library);
}

void TMainForm::CheckForUpdates() {
    updates_->ActualizaSoftware(false);
    ReadLibraryFiles();
    OrganizeCabinetModels();
}

void TMainForm::showOptions(TOptionsTab Tab) {
    optionsForm_->ShowOnTab(Tab);
}

void TMainForm::PreferMenuItemClick() {
    showOptions(TOptionsTab::Preferences);
}

void TMainForm::ProjectInfoItemClick() {
    showOptions(TOptionsTab::ProjectInfo);
}

void TMainForm::EnvironmentItemClick() {
    showOptions(TOptionsTab::Preferences);
}

void TMainForm::OptionsButtonClick() {
    optionsForm_->show();
    optionsForm_->raise();
    optionsForm_->activateWindow();
}

void TMainForm::LibraryReportItemClick() {
    showOptions(TOptionsTab::Library);
}

void TMainForm::ShowMappingConfig() {
    showOptions(TOptionsTab::MapConfig);
}

void TMainForm::OrganizeCabinetModels() {
    library_->OrganizeCabinetModels();
}

// ---------------------------------------------------------------------------------------------------
// Exceptions

std::string TMainForm::SenderDescription(QObject* Sender) {
    if (Sender == nullptr) {
        return {};
    }
    const std::string self = classNameOf(Sender) + "." + Sender->objectName().toStdString();
    if (const QObject* parent = Sender->parent()) {
        return classNameOf(parent) + "." + parent->objectName().toStdString() + " - " + self;
    }
    return self;
}

TCrashHandler::TContext TMainForm::CrashContext() const {
    TCrashHandler::TContext c;
    c.AppDataPath = appDataPath_;
    c.ActiveProjectFileName = documents_->ActiveProjectFileName;
    c.DefaultProjectFileName = defaultProjectFileName_;
    c.ProjectFolder = projectFolder_;
    c.ProjectFileExt = about_.AppInfo.ProjectFileExt;
    c.LastLogString = project_->LastLogString();
    return c;
}

void TMainForm::InstallSessionEnd(TSessionEnd& End) {
    End.Context = [this] { return CrashContext(); };
    // Copies being placed are no edit: taken back, as the backup would take them, before the judgement.
    // The text being typed is: the field takes it first. Nobody is there to answer a box that taking
    // it may show, which takes its default button.
    End.IsModified = [this] {
        editor_->Gesture.TakeBack();
        {
            const TScopedMessageBoxService unanswered(nullptr);
            TakeTypedText();
        }
        project_->RequestModifiedCheck();
        return project_->IsProjectModified();
    };
    End.SaveBackup = [this](const std::string& BackupPath, IFileSystem& Files) {
        documents_->SaveBackup(BackupPath, &Files);
    };
    End.RememberBackup = [this](const std::string& BackupPath, const std::string& Cause) {
        if (settingsIni_) {
            settingsIni_->WriteString(kMainSection, kSessionEndBackup, BackupPath);
            settingsIni_->WriteString(kMainSection, kSessionEndCause, Cause);
        }
    };
    // The end of the session keeps the user's settings as a closing of the window does: the file in
    // memory still holds what the start rewrote.
    End.KeepSettings = [this] { writeClosingSettings(); };
}

void TMainForm::announceSessionEndBackup() {
    if (!settingsIni_ || !settingsIni_->ValueExists(kMainSection, kSessionEndBackup)) {
        return;
    }
    const std::string backup = settingsIni_->ReadString(kMainSection, kSessionEndBackup, "");
    const std::string cause = settingsIni_->ReadString(kMainSection, kSessionEndCause, "");
    settingsIni_->DeleteKey(kMainSection, kSessionEndBackup);
    settingsIni_->DeleteKey(kMainSection, kSessionEndCause);
    settingsIni_->UpdateFile();
    std::error_code ec;
    if (!backup.empty() && fs::is_regular_file(backup, ec)) {
        // The backup's name reads whole in the status line also of a narrow window; what ended the
        // session and the backup's folder are in the line's tooltip.
        editor_->PanelSwitching.StatusLabel.SetText("Modified project saved as " +
                                                    fs::path(backup).filename().string());
        layout_->SetStatusTip(
            QString::fromStdString("Ended by " + cause + ": the modified project was saved as " + backup));
    }
}

void TMainForm::InstallExceptionHandler(TCrashHandler& Handler) {
    Handler.Context = [this] { return CrashContext(); };
    Handler.SaveBackup = [this](const std::string& BackupPath) { documents_->SaveBackup(BackupPath); };
    SetUnhandledExceptionHandler([&Handler](QObject* sender, std::exception_ptr error) {
        Handler.ManejadorGlobalExcepciones(SenderDescription(sender), error);
    });
}

// ---------------------------------------------------------------------------------------------------
// Editor view

void TMainForm::PopupGlobalMenu(TObject* TagObject) {
    if (menus_) {
        menus_->PopupGlobalMenu(TagObject);
    }
}

void TMainForm::PopupModels() {
    menus_->PopupModels(*library_);
}

// ---------------------------------------------------------------------------------------------------
// Keys

void TMainForm::keyOfOtherWindow(QKeyEvent* Event) {
    if (!keys_->RunShortcut(Event)) {
        keyPressEvent(Event);
    }
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    if (!keys_->KeyPress(event)) {
        QMainWindow::keyPressEvent(event);
    }
}

void TMainForm::keyReleaseEvent(QKeyEvent* event) {
    keys_->KeyRelease(event);
    QMainWindow::keyReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Panels, pages and status

void TMainForm::setPanelVisible(QWidget* Panel, const TUIAction& Item, const char* Key) {
    Panel->setVisible(Item.Checked());
    if (settingsIni_) {
        settingsIni_->WriteBool("Panels", Key, Item.Checked());
    }
}

void TMainForm::LeftToolPanelItemClick() {
    setPanelVisible(PanelViewTools(), commands_.LeftToolPanelItem, "ViewTools");
}

void TMainForm::SPLBarPanelItemClick() {
    setPanelVisible(PanelMapBar(), commands_.SPLBarPanelItem, "ViewSPLBar");
}

void TMainForm::ConfigPanelItemClick() {
    setPanelVisible(PanelControls(), commands_.ConfigPanelItem, "ViewConfig");
    ShowHideControlsCB()->setChecked(!commands_.ConfigPanelItem.Checked());
}

void TMainForm::ShowHideControlsCBClick() {
    // The item takes the box's state from before the click, so a click toggles the panel.
    commands_.ConfigPanelItem.SetChecked(!ShowHideControlsCB()->isChecked());
    setPanelVisible(PanelControls(), commands_.ConfigPanelItem, "ViewConfig");
}

void TMainForm::MainTabItemClick(int Index) {
    if (settingsIni_) {
        settingsIni_->WriteInteger(kMainSection, "TabIndex", Index);
    }
    if (Index == static_cast<int>(TMainPage::DistributionTabItem)) {
        editor_->Points.ShowDistribution();
    }
    layout_->DeveloperTabWidget()->ShowInputHitTest();
}

void TMainForm::ShortCutsItemClick() {
    layout_->ShortCutsMemo()->setVisible(commands_.ShortCutsItem.Checked());
}

void TMainForm::CloseSCPathClick() {
    layout_->ShortCutsMemo()->hide();
    commands_.ShortCutsItem.SetChecked(false);
}

void TMainForm::DumpLogMenuItemClick() {
    const fs::path log = fs::path(appDataPath_) / kDumpLogName;
    if (fs::exists(log)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(log.string())));
    }
}

void TMainForm::AboutItemClick() {
    about_.ShowAbout(screen());
}

void TMainForm::FormResize() {
    layout_->FitPanels(centralWidget() != nullptr ? centralWidget()->width() : width());
    // The sizes the window takes while it starts (the stored one, a maximised window's first size, the
    // fit to the screen) are the program's, not the user's: they never replace the stored size. Nor
    // does the size of a maximised, full-screen or minimised window: the stored size is the one the
    // window returns to when it is restored (the window system tells the state before the new size).
    const bool normal =
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) == 0;
    if (settingsRead_ && !firstActivation_ && !screenFit_.Fitting() && normal && settingsIni_) {
        settingsIni_->WriteInteger(kMainSection, "Width", width());
        settingsIni_->WriteInteger(kMainSection, "Height", height());
    }
}

void TMainForm::UpdateSystemUnits() {
    prefs_.MetricSystem = preferences_->IsMetric();
    editor_->State.Units = UnitSystemOf(prefs_.MetricSystem);
    // At every start too, metric or not: the offsets' positions read 0 and their group names the unit.
    if (offsetsWindow_ != nullptr) {
        editor_->OffsetsDialog.UnitsChanged();
        offsetsWindow_->Refill();
    }
    // The preferences' temperature, venue fields, unit label and grid title.
    preferences_->ShowUnits();
    UpdatePosStepsUnits();
    // Every panel shows its values in the units now in force.
    for (TObjectKind* kind : editor_->Kinds.All()) {
        kind->ForEachObject([](TQzControl3D& Obj) {
            if (IObjectPanel* panel = PanelOf<IObjectPanel>(Obj)) {
                panel->UpdateValues();
            }
        });
    }
    editor_->Grid.DrawVenueLength();
}

void TMainForm::UpdatePosStepsUnits() {
    if (layout_ && layout_->ViewTools() != nullptr) {
        layout_->ViewTools()->ShowPosStepTexts(prefs_.MetricSystem);
    }
}

void TMainForm::ShowMemoryInfo() {
    // A command that adds or removes objects by the hundred asks at each one; the figures walk every
    // map's pages, so they are read once, when the command has given the window back.
    if (memoryInfoPosted_) {
        return;
    }
    memoryInfoPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            memoryInfoPosted_ = false;
            showMemoryInfoNow();
        },
        Qt::QueuedConnection);
}

void TMainForm::showMemoryInfoNow() {
    TAcousticProject& p = *project_;
    if (p.IsCheckingMemory()) {
        return;
    }
    const TMemoryFigures figures = MemoryFiguresOf(p, space_->PixelToMeters());
    if (preferences_) {
        preferences_->ShowMemoryInfo(figures);
    }
    const char separator = QLocale().decimalPoint().at(0).toLatin1();
    MemoryStatusLabel()->setText(QString::fromStdString(MemoryStatusText(
        p.MemUsed(), p.MemInstalled(), space_->PixelToMeters(), separator ? separator : '.')));
}

// ---------------------------------------------------------------------------------------------------
// Menus and the report

void TMainForm::CreateMRUItems() {
    if (menus_ && documents_) {
        menus_->CreateMRUItems();
    }
}

void TMainForm::RebuildAssignMenu() {
    if (menus_) {
        menus_->RebuildAssignMenu();
    }
}

void TMainForm::LayersChanged() {
    if (menus_) {
        menus_->LayersChanged();
    }
}

void TMainForm::SaveReportActionExecute() {
    report_->SaveReport();
}

QImage TMainForm::GetSceneBMP() {
    const QSize size = report_->SceneSize();
    return size.isEmpty() ? report_->ScreenShotPicture() : report_->ScenePicture(size);
}

QImage TMainForm::ScreenShotPicture() {
    return report_->ScreenShotPicture();
}

void TMainForm::ImageScreenShotClick() {
    report_->SaveScreenShot();
}

// ---------------------------------------------------------------------------------------------------
// Widgets

QAction* TMainForm::ActionOf(TUIAction& Action) const {
    return actions_->Of(Action);
}
QAction* TMainForm::LeftToolPanelItem() const {
    return actions_->Of(const_cast<TUIAction&>(commands_.LeftToolPanelItem));
}
QAction* TMainForm::SPLBarPanelItem() const {
    return actions_->Of(const_cast<TUIAction&>(commands_.SPLBarPanelItem));
}
QAction* TMainForm::ConfigPanelItem() const {
    return actions_->Of(const_cast<TUIAction&>(commands_.ConfigPanelItem));
}
QAction* TMainForm::ShortCutsItem() const {
    return actions_->Of(const_cast<TUIAction&>(commands_.ShortCutsItem));
}
QAction* TMainForm::DumpLogMenuItem() const {
    return actions_->Of(const_cast<TUIAction&>(commands_.DumpLogMenuItem));
}

// ---------------------------------------------------------------------------------------------------
// Window events

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) {
        FormActivate();
    }
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
    screenFit_.FitWhenTheFrameChanged();
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    screenFit_.FitWhenTheFrameChanged();
}

} // namespace vendrel
