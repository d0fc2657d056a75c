#include "app/main_form.h"

#include "acoustics/memory_budget.h"
#include "acoustics/physical_space.h"
#include "acoustics/project.h"
#include "app/about_form.h"
#include "app/crash_log.h"
#include "app/fatal_signal_log.h"
#include "app/file_drops.h"
#include "app/input_query_form.h"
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
#include "editor/library/library_updates.h"
#include "editor/preferences/developer_tools.h"
#include "editor/preferences/preferences.h"
#include "editor/qt/detached_window.h"
#include "editor/qt/developer_tab.h"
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
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

#include <unistd.h>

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
                     std::string UpdateCAFile)
    : about_(About), dispatcher_(Dispatcher), updateCAFile_(std::move(UpdateCAFile)) {
    setObjectName(QStringLiteral("MainForm"));
    about_.MainForm = this;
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
        w.Editor->PanelSwitching.StatusLabel.SetText(Text);
    }
    void CreateMRUItems() override { w.CreateMRUItems(); }
    // The detached response window goes back into its tab and the process editor closes: what they show
    // belongs to the project being left.
    void CloseSecondaryWindows() override {
        if (TDetachedWindow* responses = w.ResponseWindow();
            responses != nullptr && responses->IsDetached()) {
            responses->close();
        }
        w.Editor->Processes.Editor.Close();
    }
    void ProcessMessages() override { w.ProcessMessages(); }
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

TMainForm::~TMainForm() {
    if (!closed_) {
        // The program ends without the window having been closed (a crash handler's ending): nothing is
        // written, but the editor's widgets stop mirroring before the editor goes.
        closed_ = true;
    }
    if (about_.MainForm == this) {
        about_.MainForm = nullptr;
    }
    // The widgets go first (they hold pointers into the editor), then the editor, project and medium.
    if (ObjectPages() != nullptr) {
        ObjectPages()->DetachAll();
    }
    // The picker's window holds the editor's picker.
    delete libraryPickerForm_;
    libraryPickerForm_ = nullptr;
    delete centralWidget();
    layout_->ForgetViewport();
    delete layout_->MechanicalForm();
    layout_->ForgetMechanicalForm();
    // The dialog mirrors the preferences, the update check reports into the library.
    optionsForm_.reset();
    Updates.reset();
    UpdateClient.reset();
    DeveloperTools.reset();
    Preferences.reset();
    // The library's 3D objects hang in the editor's viewport: they go with it, before the library.
    Documents.reset();
    Library.reset();
    Editor.reset();
    AcousticProject->SetProgressBar(nullptr);
    AcousticProject->SetStatusLabel(nullptr);
    AcousticProject.reset();
    PhysicalSpace.reset();
}

// ---------------------------------------------------------------------------------------------------
// Creation

void TMainForm::FormCreate(const std::vector<uint8_t>& MainLogo) {
    const TApplicationInfo& info = about_.AppInfo;
    createModel();
    DefaultProjectFileName = info.DefaultProjectFileName();

    Editor->Initialize();
    DeveloperTools = std::make_unique<TDeveloperTools>(Editor->DeveloperToolsDeps());
    actions_ = std::make_unique<TActionTable>(this);
    layout_ = std::make_unique<TWindowLayout>(*this, *Editor, *actions_);
    layout_->Build();
    keys_ = std::make_unique<TWindowKeys>(*this, *Editor);
    for (TDetachedWindow* window : {ResponseWindow(), DistributionWindow()}) {
        if (window != nullptr) {
            window->OnKey = [this](QKeyEvent* Event) { keyOfOtherWindow(Event); };
        }
    }
    offsetsWindow_ = new TOffsetsWindow(Editor->OffsetsDialog, this);

    projectProgress_ = std::make_unique<TProgressBarLink>(layout_->ProgressBar());
    projectStatus_ = std::make_unique<TStatusLabelLink>(Editor->PanelSwitching.StatusLabel);
    AcousticProject->SetProgressBar(projectProgress_.get());
    AcousticProject->SetStatusLabel(projectStatus_.get());
    report_ = std::make_unique<TWindowReport>(*this, *layout_, about_, *projectProgress_, *projectStatus_);

    createFolders();
    Library = std::make_unique<TModelLibrary>(
        *AcousticProject, AppDataPath, info.SoftwareName,
        TLibraryMinVersion{info.MinVerMajor, info.MinVerMinor, info.MinVerRelease});
    Library->ModelParent = Editor->Scene.Viewport3D1.get();
    Editor->Links.Library = Library.get();
    Editor->Appearance.AppDataPath = AppDataPath;
    Library->OnStatus = [this](const std::string& text) {
        QLabel* status = about_.StatusLabel();
        status->setText(QString::fromStdString(text));
        status->repaint();
    };
    createDocuments();
    createPreferences();
    settings_ = std::make_unique<TWindowSettings>(TWindowSettings::TTargets{
        Prefs, *Editor, *PhysicalSpace, *Documents, *Preferences, *DeveloperTools, Commands, *this});
    menus_ = std::make_unique<TWindowMenus>(*this, *Editor, *Documents, *actions_, *layout_);
    menus_->Build();

    PreCaption =
        info.AppCaption + " v" + about_.Version.AppMajorVersion + "." + about_.Version.AppMinorVersion;
    setWindowTitle(qs(PreCaption));

    AcousticProject->SetOnProjectModified([this](TAcousticProject&) { ProjectModifiedChanged(); });

    layout_->ApplyAppearance();

    SettingsIni = std::make_unique<TMemIniFile>(SettingsFilePath);
    SettingsIni->AutoSave = true;
    Editor->Links.SettingsIni = SettingsIni.get();
    Documents->SettingsIni = SettingsIni.get();

    Editor->Views.SetCanvasOld(viewport()->GLView()->width(), viewport()->GLView()->height());

    QImage logo;
    if (!MainLogo.empty() && logo.loadFromData(MainLogo.data(), static_cast<int>(MainLogo.size()))) {
        layout_->Logo()->setPixmap(QPixmap::fromImage(logo));
    }

    Editor->PanelSwitching.ShowPage(TMainPage::VenueAndZonesTabItem);
    Commands.DumpLogMenuItem.SetEnabled(fs::exists(fs::path(AppDataPath) / kDumpLogName));
    AcousticProject->SetIsProjectModified(false);
}

void TMainForm::createModel() {
    PhysicalSpace = std::make_unique<TPhysicalSpace>();
    AcousticProject = std::make_unique<TAcousticProject>(PhysicalSpace.get(), dispatcher_);
    AcousticProject->SetUniqueID(0);
    AcousticProject->SetFreqToEvaluate(1000);
    AcousticProject->SetLastLogString(about_.InitialLogString);

    Editor = std::make_unique<TEditor>(*AcousticProject, *PhysicalSpace);
    renderView_ = TViewConnection<IRenderView>(Editor->Render.View, *this);
    scenePopup_ = TViewConnection<IScenePopupView>(Editor->ObjectMouse.Popup, *this);
    modelMenu_ = TViewConnection<IInsertionView>(Editor->Adding.View, *this);
    editorViews_ = std::make_unique<TEditorViews>(*this);
    editorViews_->window = TViewConnection<IWindowView>(Editor->Window, *editorViews_);
    Editor->State.DisableOnChange = true;
    Editor->State.FormatSettings.DecimalSeparator = QLocale().decimalPoint().at(0).toLatin1();
    if (Editor->State.FormatSettings.DecimalSeparator == 0) {
        Editor->State.FormatSettings.DecimalSeparator = '.';
    }

    CreateColors(10, 0.7f, DefaultMicColors);
    CreateColors(10, 0.4f, DefaultOverlaysColors);

    Editor->State.Units = UnitSystemOf(true);
}

void TMainForm::createFolders() {
    const TApplicationInfo& info = about_.AppInfo;
    AppDataPath = ApplicationDataPath(info.AppFolder);
    MyDocsPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (MyDocsPath.empty()) {
        MyDocsPath = QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
    }
    ProjectFolder =
        info.AppPrjFolder.empty() ? MyDocsPath : (fs::path(MyDocsPath) / info.AppPrjFolder).string();
    SettingsFilePath = (fs::path(AppDataPath) / "Pref.ini").string();

    // Every folder is created with its missing parents; the first failure is reported once, as
    // neither the settings nor the library could be written there.
    std::vector<std::string> folders = {AppDataPath, ProjectFolder};
    for (const char* sub : kLibraryFolders) {
        folders.push_back((fs::path(AppDataPath) / sub).string());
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
    d.AppDataPath = AppDataPath;
    d.ImportVenueOtherVersions = info.ImportVenueOtherVersions;
    d.ProjectFolder = ProjectFolder;
    d.Version = {about_.Version.AppMajorVersion, about_.Version.AppMinorVersion,
                 about_.Version.AppReleaseVersion, about_.Version.AppBuildVersion};
    Documents = std::make_unique<TDocuments>(Editor->DocumentsContext(), std::move(d));
    inputQueryForm_ = new TQZInputQueryForm(this);
    wireDocuments();
}

void TMainForm::createPreferences() {
    const TApplicationInfo& info = about_.AppInfo;
    Preferences = std::make_unique<TPreferences>(Editor->PreferencesDeps());
    THttpsSettings https;
    https.CAFile = updateCAFile_;
    UpdateClient = std::make_unique<TUpdateClient>(*dispatcher_, https);
    Updates = std::make_unique<TLibraryUpdates>(
        *Library, *UpdateClient,
        TLibraryUpdates::TService{
            info.UrlDescarga,
            info.NameFileVersion,
            {about_.Version.Major_Version, about_.Version.Minor_Version, about_.Version.Release_Version}});
    wireUpdates();
    createPickers();
    wirePreferences();
    optionsForm_ = std::make_unique<TOptionsForm>(*Preferences, this);
    watchFileDrops();
    layout_->DeveloperTabWidget()->AddTools(
        *DeveloperTools, [this] { DeveloperTools->CalcMemUsedButtonClick(memoryFigures()); });
}

void TMainForm::createPickers() {
    colorPickForm_ = new TColorPickForm(this);
    // The library picker's window (textures, ornaments, sound systems, beam-steering models).
    libraryPickerForm_ = new TLibraryPickerWindow(Editor->Picker, this);
    libraryPickerForm_->OnKey = [this](QKeyEvent* Event) { keyOfOtherWindow(Event); };
    // The reference dialog of the zones' pictures.
    referenceWindow_ = new TPictureReferenceWindow(this);
    wirePickers();
}

void TMainForm::watchFileDrops() {
    // Files dropped on the 3D view or the library grid.
    auto* dropFilter = new TFileDropFilter(
        [this](const std::vector<std::string>& Files) { return Documents->Drops->FilesDragOver(Files); },
        [this](const std::vector<std::string>& Files) { Documents->Drops->FilesDragDrop(Files); }, this);
    dropFilter->Watch(viewport()->GLView());
    dropFilter->Watch(optionsForm_->LibraryStringGrid());
}

// ---------------------------------------------------------------------------------------------------
// The editor's hooks into the window, one function per room

void TMainForm::wireDocuments() {
    editorViews_->documents = TViewConnection<IDocumentsView>(Documents->View, *editorViews_);
    editorViews_->drops = TViewConnection<IDropsView>(Documents->Drops->View, *editorViews_);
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
    updatesView_ = std::make_unique<TUpdatesView>(*this, *Updates);
}

void TMainForm::wirePickers() {
    // The zone panels' colour and the reference dialog of their pictures.
    pictureFlowWindows_ =
        std::make_unique<TPictureFlowWindows>(Editor->PictureFlow, *colorPickForm_, *referenceWindow_);
}

void TMainForm::wirePreferences() {
    editorViews_->preferences = TViewConnection<IPreferencesView>(Preferences->View, *editorViews_);
}

int TMainForm::DeveloperTabIndex() const {
    return MainTabControl()->indexOf(layout_->DeveloperTab());
}

// ---------------------------------------------------------------------------------------------------
// Activation and caption

void TMainForm::FormActivate() {
    if (firstActivation_) {
        firstActivation_ = false;
        AcousticProject->SetIsProjectModified(false);
        about_.InitiatingSystem = false;
        Editor->State.DisableOnChange = false;
        Editor->Colors.DrawPaletteAxis(3, 22);
        viewport()->GLView()->setFocus();
        AcousticProject->SetMemInitial(
            static_cast<double>(GetProcessWorkingSet(static_cast<uint32_t>(getpid()))) / 1048576.0 - 33.0);
        ShowMemoryInfo();
        // The project named on the command line.
        if (!about_.ArchivoAsociado.empty() && fs::is_regular_file(about_.ArchivoAsociado)) {
            Documents->LoadProjectFile(about_.ArchivoAsociado);
        }
        announceSessionEndBackup();
        return;
    }
    ShowMemoryInfo();
    RectModified()->setVisible(AcousticProject->IsProjectModified());
    DrawCaption();
    Commands.DumpLogMenuItem.SetEnabled(fs::exists(fs::path(AppDataPath) / kDumpLogName));
}

void TMainForm::DrawCaption() {
    // The caption follows every change of the open project's file: so does a fatal signal's log entry.
    SetFatalSignalProject(TCrashHandler::ProjectBaseName(CrashContext()));
    std::string caption = PreCaption + "   -  " +
                          fs::path(Documents->ActiveProjectFileName).filename().string() +
                          Documents->CurrentFileVersionStr;
    if (AcousticProject->IsProjectModified()) {
        caption += "*";
    }
    if (!ClosingApplication) {
        setWindowTitle(qs(caption));
    }
}

void TMainForm::ProjectModifiedChanged() {
    if (IsModalWindowActive()) {
        return;
    }
    RectModified()->setVisible(AcousticProject->IsProjectModified());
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
    ClosingApplication = true;
    Editor->State.ClosingApplication = true;
    const TModalResult answer = Documents->AskSaveCurrentProject();
    // Cancel, or a save that did not complete, keeps the window and the project open.
    if (answer == TModalResult::mrCancel || answer == TModalResult::mrNone ||
        (answer == TModalResult::mrYes && !Documents->SaveActionExecute())) {
        ClosingApplication = false;
        Editor->State.ClosingApplication = false;
        return false;
    }
    return true;
}

void TMainForm::FormClose() {
    closed_ = true;
    ClosingApplication = true;
    AcousticProject->SetCalcHitPointEnabled(false);
    AcousticProject->SetEventsEnabled(false);
    Editor->State.DisableOnChange = true;
    ProcessMessages();
    AcousticProject->SetContinuousRender(false);
    if (SettingsIni) {
        settings_->Write(*SettingsIni, isMaximized() ? 2 : isMinimized() ? 1 : 0);
        // Freeing the settings object writes the file.
        Editor->Links.SettingsIni = nullptr;
        Documents->SettingsIni = nullptr;
        SettingsIni.reset();
    }
}

void TMainForm::ExitActionExecute() {
    // A pending insertion ends and the floating windows close (a detached panel goes back to its tab)
    // before the close asks about the project.
    Editor->Adding.EndInsertionInViewPort3D();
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
    if (SettingsIni) {
        settings_->CreateFile(*SettingsIni, isMaximized() ? 2 : 0, ProjectFolder, GetOSLangID());
    }
}

void TMainForm::ReadSettingsIni() {
    if (!SettingsIni) {
        return;
    }
    settings_->Read(*SettingsIni, ProjectFolder, GetOSLangID());
    settingsRead_ = true;
}

int32_t TMainForm::TabCount() const {
    return MainTabControl()->count();
}

void TMainForm::ShowWindowState(const TAppSettings& Settings) {
    if (Settings.WindowState == 2) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        resize(Settings.Width, Settings.Height);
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
    Library->SelectedLayerColor = Editor->Layers.SelectedLayer->Color;
    readingLibrary_ = true;
    Library->ReadLibraryFiles();
    readingLibrary_ = false;
    libraryRead();
}

void TMainForm::libraryRead() {
    Editor->Picker.OpenLibOrnamentAction.SetEnabled(Library->OpenLibOrnamentEnabled);
    Documents->Systems->OpenLibSoundSystemAction.SetEnabled(Library->OpenLibSoundSystemEnabled);
    Preferences->ShowLibrary(*Library);
    optionsForm_->ShowLibrary(Library.get());
    // A list that arrived during the reading is compared with it now.
    Updates->LibraryRead();
}

void TMainForm::ImportFilesToLibrary(const std::vector<std::string>& Files) {
    std::vector<fs::path> paths(Files.begin(), Files.end());
    StatusLabel()->setText(QStringLiteral("Importing Files..."));
    Library->SelectedLayerColor = Editor->Layers.SelectedLayer->Color;
    readingLibrary_ = true;
    Library->ImportFilesToLibrary(paths);
    readingLibrary_ = false;
    StatusLabel()->setText(QStringLiteral(" "));
    libraryRead();
    showOptions(TOptionsTab::Library);
}

void TMainForm::CheckForUpdates() {
    Updates->ActualizaSoftware(false);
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
    Library->OrganizeCabinetModels();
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
    c.AppDataPath = AppDataPath;
    c.ActiveProjectFileName = Documents->ActiveProjectFileName;
    c.DefaultProjectFileName = DefaultProjectFileName;
    c.ProjectFolder = ProjectFolder;
    c.ProjectFileExt = about_.AppInfo.ProjectFileExt;
    c.LastLogString = AcousticProject->LastLogString();
    return c;
}

void TMainForm::InstallSessionEnd(TSessionEnd& End) {
    End.Context = [this] { return CrashContext(); };
    End.IsModified = [this] { return AcousticProject->IsProjectModified(); };
    End.SaveBackup = [this](const std::string& BackupPath, IFileSystem& Files) {
        Documents->SaveBackup(BackupPath, &Files);
    };
    End.RememberBackup = [this](const std::string& BackupPath, const std::string& Cause) {
        if (SettingsIni) {
            SettingsIni->WriteString(kMainSection, kSessionEndBackup, BackupPath);
            SettingsIni->WriteString(kMainSection, kSessionEndCause, Cause);
            SettingsIni->UpdateFile();
        }
    };
}

void TMainForm::announceSessionEndBackup() {
    if (!SettingsIni || !SettingsIni->ValueExists(kMainSection, kSessionEndBackup)) {
        return;
    }
    const std::string backup = SettingsIni->ReadString(kMainSection, kSessionEndBackup, "");
    const std::string cause = SettingsIni->ReadString(kMainSection, kSessionEndCause, "");
    SettingsIni->DeleteKey(kMainSection, kSessionEndBackup);
    SettingsIni->DeleteKey(kMainSection, kSessionEndCause);
    SettingsIni->UpdateFile();
    std::error_code ec;
    if (!backup.empty() && fs::is_regular_file(backup, ec)) {
        Editor->PanelSwitching.StatusLabel.SetText("The program was ended by " + cause +
                                                   "; the modified project was saved as " + backup);
    }
}

void TMainForm::InstallExceptionHandler(TCrashHandler& Handler) {
    Handler.Context = [this] { return CrashContext(); };
    Handler.SaveBackup = [this](const std::string& BackupPath) { Documents->SaveBackup(BackupPath); };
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
    menus_->PopupModels(*Library);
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
    if (SettingsIni) {
        SettingsIni->WriteBool("Panels", Key, Item.Checked());
    }
}

void TMainForm::LeftToolPanelItemClick() {
    setPanelVisible(PanelViewTools(), Commands.LeftToolPanelItem, "ViewTools");
}

void TMainForm::SPLBarPanelItemClick() {
    setPanelVisible(PanelMapBar(), Commands.SPLBarPanelItem, "ViewSPLBar");
}

void TMainForm::ConfigPanelItemClick() {
    setPanelVisible(PanelControls(), Commands.ConfigPanelItem, "ViewConfig");
    ShowHideControlsCB()->setChecked(!Commands.ConfigPanelItem.Checked());
}

void TMainForm::ShowHideControlsCBClick() {
    // The item takes the box's state from before the click, so a click toggles the panel.
    Commands.ConfigPanelItem.SetChecked(!ShowHideControlsCB()->isChecked());
    setPanelVisible(PanelControls(), Commands.ConfigPanelItem, "ViewConfig");
}

void TMainForm::MainTabItemClick(int Index) {
    if (SettingsIni) {
        SettingsIni->WriteInteger(kMainSection, "TabIndex", Index);
    }
    if (Index == static_cast<int>(TMainPage::DistributionTabItem)) {
        Editor->Points.ShowDistribution();
    }
    layout_->DeveloperTabWidget()->ShowInputHitTest();
}

void TMainForm::ShortCutsItemClick() {
    layout_->ShortCutsMemo()->setVisible(Commands.ShortCutsItem.Checked());
}

void TMainForm::CloseSCPathClick() {
    layout_->ShortCutsMemo()->hide();
    Commands.ShortCutsItem.SetChecked(false);
}

void TMainForm::DumpLogMenuItemClick() {
    const fs::path log = fs::path(AppDataPath) / kDumpLogName;
    if (fs::exists(log)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(log.string())));
    }
}

void TMainForm::AboutItemClick() {
    about_.show();
    about_.raise();
    about_.FormActivate();
}

void TMainForm::FormResize() {
    layout_->FitPanels(centralWidget() != nullptr ? centralWidget()->width() : width());
    if (settingsRead_ && SettingsIni) {
        SettingsIni->WriteInteger(kMainSection, "Width", width());
        SettingsIni->WriteInteger(kMainSection, "Height", height());
    }
}

void TMainForm::UpdateSystemUnits() {
    Prefs.MetricSystem = Preferences->IsMetric();
    const bool changed = Editor->State.Units.Metric != Prefs.MetricSystem;
    Editor->State.Units = UnitSystemOf(Prefs.MetricSystem);
    if (changed && offsetsWindow_ != nullptr) {
        Editor->OffsetsDialog.UnitsChanged();
        offsetsWindow_->Refill();
    }
    // The preferences' temperature, venue fields, unit label and grid title.
    Preferences->ShowUnits();
    UpdatePosStepsUnits();
    // Every panel shows its values in the units now in force.
    for (TObjectKind* kind : Editor->Kinds.All()) {
        kind->ForEachObject([](TQzControl3D& Obj) {
            if (IObjectPanel* panel = PanelOf<IObjectPanel>(Obj)) {
                panel->UpdateValues();
            }
        });
    }
    Editor->Grid.DrawVenueLength();
}

void TMainForm::UpdatePosStepsUnits() {
    if (layout_ && layout_->ViewTools() != nullptr) {
        layout_->ViewTools()->ShowPosStepTexts(Prefs.MetricSystem);
    }
}

TMemoryFigures TMainForm::memoryFigures() const {
    TAcousticProject& p = *AcousticProject;
    p.RefreshMemoryFigures();
    TMemoryFigures f;
    f.ProcessMB = static_cast<double>(GetProcessWorkingSet(static_cast<uint32_t>(getpid()))) / 1048576.0;
    f.MemInitialMB = p.MemInitial();
    f.InstalledMB = p.MemInstalled();
    f.MaxMemoryToUseMB = p.MaxMemoryToUse();
    f.UsedMB = p.MemUsed();
    f.MapsMB = p.CalcMemoryInAllMaps(PhysicalSpace->PixelToMeters());
    return f;
}

void TMainForm::ShowMemoryInfo() {
    TAcousticProject& p = *AcousticProject;
    if (p.IsCheckingMemory()) {
        return;
    }
    const TMemoryFigures figures = memoryFigures();
    if (Preferences) {
        Preferences->ShowMemoryInfo(figures);
    }
    const char separator = QLocale().decimalPoint().at(0).toLatin1();
    MemoryStatusLabel()->setText(QString::fromStdString(MemoryStatusText(
        p.MemUsed(), p.MemInstalled(), PhysicalSpace->PixelToMeters(), separator ? separator : '.')));
}

// ---------------------------------------------------------------------------------------------------
// Menus and the report

void TMainForm::CreateMRUItems() {
    if (menus_ && Documents) {
        menus_->CreateMRUItems();
    }
}

void TMainForm::RebuildAssignMenu() {
    if (menus_) {
        menus_->RebuildAssignMenu();
    }
}

void TMainForm::LayersChanged() {
    if (LayerListWidget() != nullptr) {
        LayerListWidget()->Refresh();
    }
    if (menus_) {
        menus_->FillLayerMenus();
    }
}

void TMainForm::SaveReportActionExecute() {
    report_->SaveReport();
}

QImage TMainForm::GetSceneBMP() {
    return SceneBMPSize.isEmpty() ? report_->ScreenShotPicture() : report_->ScenePicture(SceneBMPSize);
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
    return actions_->Of(const_cast<TUIAction&>(Commands.LeftToolPanelItem));
}
QAction* TMainForm::SPLBarPanelItem() const {
    return actions_->Of(const_cast<TUIAction&>(Commands.SPLBarPanelItem));
}
QAction* TMainForm::ConfigPanelItem() const {
    return actions_->Of(const_cast<TUIAction&>(Commands.ConfigPanelItem));
}
QAction* TMainForm::ShortCutsItem() const {
    return actions_->Of(const_cast<TUIAction&>(Commands.ShortCutsItem));
}
QAction* TMainForm::DumpLogMenuItem() const {
    return actions_->Of(const_cast<TUIAction&>(Commands.DumpLogMenuItem));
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
}

} // namespace vendrel
