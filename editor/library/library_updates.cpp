/*
 * Runs one update check from the list's download to the import of models or the start of an
 * installer. ActualizaSoftware fetches the list, listArrived parks it while the library is busy,
 * and takeList parses it and either offers a newer program or goes on to compare models.
 * ShowFilesToUpdate and filesArrived then download, check and import what the user accepted. The
 * steps share checking_, folder_ and installer_: checking_ holds off a second check, and the two
 * paths tell Cancel what is running. A path that ends the check has to call finish, and
 * removeFolder too once a folder was made.
 */
#include "editor/library/library_updates.h"

#include <stdlib.h>

#include <algorithm>
#include <set>

#include "files/library_scan.h"
#include "platform/core/ascii_case.h"
#include "platform/core/message_box.h"
#include "platform/core/system_helpers.h"

namespace vendrel {

namespace fs = std::filesystem;

namespace {

// A name ending in End after at least one character of its own, in any letter case.
bool endsWith(const std::string& s, std::string_view end) {
    // The strict comparison refuses a bare ending: ".cabinet" has 8 characters, so a name needs at
    // least 9 to pass.
    return s.size() > end.size() && EndsIgnoringAsciiCase(s, end);
}

// The separator follows the last name too: {"A", "B"} with an empty Before gives "A, B, ".
std::string namesFollowedByComma(const std::vector<std::string>& Names, const std::string& Before) {
    std::string text;
    for (const std::string& name : Names) {
        text += Before + name + ", ";
    }
    return text;
}

// Only mrYes counts as consent; any other way of closing the dialog is a refusal.
bool askToInstall(const std::string& Intro, const std::string& Names) {
    return MessageBoxService().MessageDlg(
               Intro + "\r\n\r\n" + Names + "\r\n\r\n" + "Do you want to download and install them?",
               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrYes;
}

} // namespace

bool IsPlainModelFileName(const std::string& FileName) {
    // A std::string can hold a NUL, but a C file call stops at it: "a", NUL, ".cabinet" would pass
    // the ending test and yet be opened as "a".
    if (FileName.find_first_of("/\\") != std::string::npos || FileName.find('\0') != std::string::npos) {
        return false;
    }
    return endsWith(FileName, ".cabinet") || endsWith(FileName, ".rigging") ||
           endsWith(FileName, ".ornament");
}

bool IsPlainInstallerName(const std::string& FileName) {
    // ".." is refused anywhere in the name, so "setup..bin" fails as well.
    if (FileName.empty() || FileName.find("..") != std::string::npos ||
        FileName.find_first_of("/\\") != std::string::npos) {
        return false;
    }
    // Without the cast, bytes from 0x80 up are negative where char is signed. They would count as
    // below 0x20, and names with UTF-8 letters would be refused.
    return std::none_of(FileName.begin(), FileName.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

TLibraryUpdates::TLibraryUpdates(TModelLibrary& Library, IUpdateTransport& Transport, TService Service)
    : library_(Library), transport_(Transport), service_(std::move(Service)) {}

// The transport is cancelled first because its callbacks capture this. The library's pointer is
// cleared only if it still points at this object's list, so a list set by someone else stays.
TLibraryUpdates::~TLibraryUpdates() {
    transport_.Cancel();
    removeFolder();
    if (library_.UpdateList == list_.get()) {
        library_.UpdateList = nullptr;
    }
}

bool TLibraryUpdates::Configured() const {
    return !service_.BaseAddress.empty() && !service_.ListName.empty();
}

bool TLibraryUpdates::ActualizaSoftware(bool AtStart) {
    if (!Configured()) {
        return false;
    }
    // A second request starts no new fetch. A check begun at start (true) and then asked for by
    // the user (false) leaves atStart_ false, and a later true cannot set it back.
    if (checking_) {
        // The user asked for the check under way: its failures are his to hear about now.
        atStart_ = atStart_ && AtStart;
        return true;
    }
    checking_ = true;
    atStart_ = AtStart;
    // The address is a plain concatenation, so BaseAddress has to end with its own separator.
    transport_.FetchList(service_.BaseAddress + service_.ListName,
                         [this](std::string Text, std::string Error) { listArrived(Text, Error); });
    return true;
}

bool IUpdatesView::StartInstaller(const fs::path& Installer, const fs::path& Folder, int& ErrorCode) {
    return RunProcessAndWait(Installer.string(), "", Folder.string(), false, false, false, ErrorCode);
}

void TLibraryUpdates::listArrived(const std::string& Text, const std::string& Error) {
    if (View->LibraryBusy()) {
        listWaiting_ = true;
        waitingText_ = Text;
        waitingError_ = Error;
        return;
    }
    waitingText_ = Text;
    waitingError_ = Error;
    takeList();
}

// Does nothing unless listArrived parked a result. The flag is cleared before takeList, so one
// parked list is taken only once.
void TLibraryUpdates::LibraryRead() {
    if (listWaiting_) {
        listWaiting_ = false;
        takeList();
    }
}

void TLibraryUpdates::takeList() {
    // The parked result is moved into locals and the members emptied before dialogs or downloads
    // start, so nothing stale remains for the next check.
    const std::string text = waitingText_.value_or(std::string());
    const std::string error = waitingError_;
    waitingText_.reset();
    waitingError_.clear();
    std::optional<TUpdateList> parsed;
    // A transport error skips the parser, so parsed stays empty for both kinds of failure and one
    // branch handles them. Whether error is empty then decides which reason is shown.
    if (error.empty()) {
        parsed = ParseUpdateList(text, service_.BaseAddress, service_.Running);
    }
    if (!parsed) {
        finish();
        if (!atStart_) {
            MessageBoxService().MessageDlg(
                "The update list could not be read:\r\n\r\n" +
                    (error.empty() ? std::string("It is not a valid update list.") : error),
                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        }
        return;
    }
    if (parsed->OffersNewerProgram(service_.Running)) {
        // The models are not compared whatever the answer: a newer program may read them differently.
        offerNewerProgram(*parsed);
        return;
    }
    // Assigning list_ destroys the previous list. The library is detached from it first, so it
    // never holds a pointer to a freed list, and gets the new one before comparing.
    if (library_.UpdateList == list_.get()) {
        library_.UpdateList = nullptr;
    }
    list_ = std::make_unique<TUpdateList>(std::move(*parsed));
    library_.UpdateList = list_.get();
    library_.CompareWithUpdateList();
    // Fills newInternetModels_, which ShowFilesToUpdate reads through chooseDownloads, so the
    // order of these two calls matters.
    CheckNewModelsOnInternet();
    ShowFilesToUpdate();
}

void TLibraryUpdates::offerNewerProgram(const TUpdateList& List) {
    if (MessageBoxService().MessageDlg(
            "There is a newer version of the software, do you want to download it and update it?",
            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes) {
        finish();
        return;
    }
    // The scheme tested below comes from BaseAddress, as the installer's name is only appended.
    // The checks run left to right, so no folder is made for a refused name or address.
    const std::string url = service_.BaseAddress + List.Installer;
    // Only a plain name lands in the private folder, and only over HTTPS.
    if (!IsPlainInstallerName(List.Installer) || !StartsIgnoringAsciiCase(url, "https://") ||
        !makeFolder("vendrel_installer_XXXXXX")) {
        installerFailed();
        return;
    }
    // From here a non-empty installer_ means that an installer download is running; Cancel and
    // installerFailed rely on it to know whether its progress is showing.
    installer_ = folder_ / List.Installer;
    View->ShowInstallerProgress(0, 0);
    // The explicit limit is needed because a MaxBytes of 0 would apply the cap meant for model
    // files. The limit is 1 << 30, or 1,073,741,824 bytes.
    transport_.FetchFiles(
        {{url, installer_, kMaxInstallerBytes}},
        [this](size_t, uint64_t Bytes, uint64_t Total) { View->ShowInstallerProgress(Bytes, Total); },
        [this](std::vector<IUpdateTransport::TFetched> Results) { installerArrived(Results); });
}

// One file was requested, so only the first result counts; an empty result list is treated as a
// failure.
void TLibraryUpdates::installerArrived(const std::vector<IUpdateTransport::TFetched>& Results) {
    if (Results.empty() || !Results.front().Error.empty()) {
        installerFailed();
        return;
    }
    View->HideInstallerProgress();
    // A downloaded file is no program until it may be run; by its owner only.
    std::error_code ec;
    fs::permissions(installer_, fs::perms::owner_all, fs::perm_options::replace, ec);
    int code = 0;
    const bool started = View->StartInstaller(installer_, folder_, code);
    if (started) {
        // Forgetting the path without deleting the folder keeps removeFolder, which the destructor
        // also calls, from removing files under the running installer.
        folder_.clear(); // the installer's own from now on
    } else {
        MessageBoxService().MessageDlg("Error: " + std::to_string(code), TMsgDlgType::mtError,
                                       {TMsgDlgBtn::mbOK});
        removeFolder();
    }
    installer_.clear();
    finish();
    View->EndProgram();
}

// Also reached before any download began, when the name, the address or the folder was refused.
// Then installer_ is still empty and there is no progress to hide.
void TLibraryUpdates::installerFailed() {
    if (!installer_.empty()) {
        View->HideInstallerProgress();
    }
    installer_.clear();
    removeFolder();
    finish();
    // The program goes on as it is.
    MessageBoxService().MessageDlg("It cannot be possible to download the file", TMsgDlgType::mtInformation,
                                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
}

bool TLibraryUpdates::makeFolder(const char* Pattern) {
    std::string pattern = (fs::temp_directory_path() / Pattern).string();
    // mkdtemp creates the directory for the owner alone and writes the real name over the six X
    // characters, so it needs a writable buffer and pattern holds the final path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    folder_ = pattern;
    return true;
}

void TLibraryUpdates::CheckNewModelsOnInternet() {
    newInternetModels_ = library_.CheckNewModelsOnInternet();
}

// Asks up to two questions, one for updates and one for new models, and skips a question whose
// list is empty. One pass over the update list then collects the entries covered by a Yes, so an
// entry that is both updated and new is taken once.
std::vector<TLibraryUpdates::TChosen> TLibraryUpdates::chooseDownloads(std::vector<std::string>& Failures) {
    const bool updates = !library_.NewUpdateInModels.empty() &&
                         askToInstall("There are updates of your models:",
                                      namesFollowedByComma(library_.NewUpdateInModels, ""));
    const bool newModels =
        !newInternetModels_.empty() &&
        askToInstall("There are new models available:", namesFollowedByComma(newInternetModels_, " "));
    std::vector<TChosen> chosen;
    std::set<std::string> taken;
    for (const rInternetLibFile& entry : list_->InternetLibFiles()) {
        if (!((updates && entry.IsNewVersion) || (newModels && entry.IsNewModel))) {
            continue;
        }
        const std::string file = ExtractFileNameURL(entry.UpdateLink);
        if (!IsPlainModelFileName(file)) {
            Failures.push_back(entry.ModelName + ": its link names no cabinet, rigging or ornament file");
        } else if (!taken.insert(file).second) {
            Failures.push_back(entry.ModelName + ": its file name is that of another model of the list");
        } else {
            chosen.push_back({entry.ModelName, file, entry.UpdateLink});
        }
    }
    return chosen;
}

void TLibraryUpdates::ShowFilesToUpdate() {
    std::vector<std::string> failures;
    const std::vector<TChosen> chosen = chooseDownloads(failures);
    // Reached when the user declined everything, when nothing was on offer, or when each chosen
    // entry was refused; only the last leaves failures to show.
    if (chosen.empty()) {
        finish();
        reportFailures(failures);
        return;
    }
    if (!makeFolder("vendrel_models_XXXXXX")) {
        finish();
        for (const TChosen& c : chosen) {
            failures.push_back(c.Name + ": no folder for the download could be made");
        }
        reportFailures(failures);
        return;
    }
    std::vector<IUpdateTransport::TFile> files;
    for (const TChosen& c : chosen) {
        files.push_back({c.Url, folder_ / c.FileName});
    }
    // Taken before files is moved into FetchFiles, after which its size can no longer be relied
    // on.
    const double count = static_cast<double>(files.size());
    View->ShowProgress("Downloading Models...", 0.0, count);
    // Progress counts whole files plus the fraction of the current one: with four files, the third
    // (Index 2) half loaded shows 2.5 of 4. Done runs after this method has returned, so it holds
    // its own copies of chosen and failures.
    transport_.FetchFiles(
        std::move(files),
        [this, count](size_t Index, uint64_t Bytes, uint64_t Total) {
            const double part = Total > 0 ? static_cast<double>(Bytes) / static_cast<double>(Total) : 0.0;
            View->ShowProgress("Downloading Models...", static_cast<double>(Index) + part, count);
        },
        [this, chosen, failures](std::vector<IUpdateTransport::TFetched> Results) {
            filesArrived(chosen, Results, failures);
        });
}

void TLibraryUpdates::filesArrived(const std::vector<TChosen>& Chosen,
                                   const std::vector<IUpdateTransport::TFetched>& Results,
                                   std::vector<std::string> Failures) {
    std::vector<fs::path> accepted;
    for (size_t i = 0; i < Chosen.size(); ++i) {
        const fs::path file = folder_ / Chosen[i].FileName;
        // Results are matched to Chosen by position, as the files were requested in that order. A
        // missing result counts as a failure instead of being read past the end.
        const std::string error = i < Results.size() ? Results[i].Error : std::string("not downloaded");
        std::string why;
        if (!error.empty()) {
            Failures.push_back(Chosen[i].Name + ": " + error);
        } else if (!library_.CheckDownloadedModel(file, why)) {
            Failures.push_back(Chosen[i].Name + ": " + why);
        } else {
            accepted.push_back(file);
        }
    }
    View->HideProgress();
    // The import reads from the private folder, so it has to come before removeFolder.
    if (!accepted.empty()) {
        View->ImportFiles(accepted);
    }
    removeFolder();
    finish();
    reportFailures(Failures);
}

void TLibraryUpdates::reportFailures(const std::vector<std::string>& Failures) const {
    if (Failures.empty()) {
        return;
    }
    std::string text = "These models were not installed:\r\n";
    for (const std::string& line : Failures) {
        text += "\r\n" + line;
    }
    MessageBoxService().MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

void TLibraryUpdates::Cancel() {
    // The transport drops its Done callback, so the clean-up and finish that the callback would
    // have done happen here.
    transport_.Cancel();
    if (!installer_.empty()) {
        installer_.clear();
        View->HideInstallerProgress();
        removeFolder();
    }
    // The installer branch has already emptied folder_, so a path still set here means a model
    // download, and only then is the model progress hidden.
    const bool downloading = !folder_.empty();
    removeFolder();
    if (downloading) {
        View->HideProgress();
    }
    listWaiting_ = false;
    waitingText_.reset();
    finish();
}

// Clearing the path makes repeated calls harmless, and the error_code form keeps a failed removal
// from throwing, which matters in the destructor.
void TLibraryUpdates::removeFolder() {
    if (!folder_.empty()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        folder_.clear();
    }
}

// If a path ended without this call, checking_ would stay true and later requests would join a
// check that no longer runs.
void TLibraryUpdates::finish() {
    checking_ = false;
}

} // namespace vendrel
