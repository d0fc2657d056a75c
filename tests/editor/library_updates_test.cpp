// Model updates: the offer of newer and new models from an update list, their download into a private
// folder, the check of each downloaded file and its installation, with a transport that answers from
// memory on the hand-pumped user-interface queue.

#include "editor/library/library_updates.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

#include "../acoustics/model_fixture.h"
#include "../files/library_fixture.h"
#include "acoustics/cab_model.h"
#include "acoustics/model_registry.h"
#include "fake_views.h"
#include "files/library_header.h"
#include "files/library_scan.h"
#include "platform/core/message_box.h"
#include "tests/platform/core/wait_until.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::SampleLibraryDir;

// Serves a list and files from memory; every answer comes through the queue, none after Cancel.
struct MemoryTransport : IUpdateTransport {
    explicit MemoryTransport(ManualDispatcher& Ui) : ui(Ui) {}

    // The address is noted at once, while the answer waits in the queue until a test pumps it, so
    // a test can look at the state between request and answer.
    void FetchList(const std::string& Url, TListDone Done) override {
        listUrls.push_back(Url);
        // The capture keeps the number current at the request, so inside the lambda the bare name
        // is the old value and this->generation the present one. A request made at 0 and cancelled
        // finds 1 here and drops its answer.
        ui.Queue([this, generation = generation, Done] {
            if (generation == this->generation) {
                // Text and error are read when the job runs, not when the list is asked for.
                Done(listText, listError);
            }
        });
    }
    // One queued job answers the whole batch. The results stand in the order of Files, one per
    // file, because the receiver matches them by position; a default result means success and a
    // text is the reason for failure.
    void FetchFiles(std::vector<TFile> Files, TFilesProgress Progress, TFilesDone Done) override {
        ui.Queue([this, generation = generation, Files, Progress, Done] {
            if (generation != this->generation) {
                return;
            }
            std::vector<TFetched> results;
            for (size_t i = 0; i < Files.size(); ++i) {
                // Noted before the lookup, so an address that is not served still counts as asked
                // for. The missing.sh case below depends on that.
                fetched.push_back(Files[i].Url);
                const auto served = files.find(Files[i].Url);
                if (served == files.end()) {
                    results.push_back({"HTTP 404"});
                } else if (!served->second.second.empty()) {
                    // An error text takes precedence over the bytes stored beside it, and no
                    // target file is written.
                    results.push_back({served->second.second});
                } else {
                    // The file has to be on disk before Progress and Done are called, since the
                    // receiver goes on to check or start it from there.
                    testing::WriteBytes(Files[i].Target, served->second.first);
                    // A single report per file, with received equal to total. A report of zero
                    // bytes therefore comes from the code under test, unless the served file is
                    // empty.
                    Progress(i, served->second.first.size(), served->second.first.size());
                    results.push_back({});
                }
            }
            Done(results);
        });
    }
    // Jobs already queued stay there and find their number outdated when they run. Requests made
    // afterwards capture the new number and are answered as usual.
    void Cancel() override { ++generation; }

    ManualDispatcher& ui;
    int generation = 0;
    std::string listText, listError;
    // Address -> bytes, or the transport's error.
    std::map<std::string, std::pair<std::vector<uint8_t>, std::string>> files;
    // listUrls grows when the list is requested, fetched only when the queued job runs; a
    // cancelled file request leaves no trace in fetched.
    std::vector<std::string> listUrls, fetched;
};

// Ends in a slash because list name, model links and installer name are appended to it as they
// stand. The HTTPS scheme matters too: installers are refused from a plain HTTP base.
constexpr const char* kBase = "https://updates.example/";

// TMPDIR pointed at a folder for the scope, the earlier value restored after.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const fs::path& Dir) {
        // The value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TMPDIR")) {
            old_ = old;
        }
        ::setenv("TMPDIR", Dir.c_str(), 1);
    }
    ~ScopedTmpDir() {
        if (old_) {
            ::setenv("TMPDIR", old_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // A copy would restore the variable a second time, possibly in the middle of another scope.
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

private:
    // Without a value the variable was not set before, and the destructor removes it instead of
    // leaving it set to an empty text.
    std::optional<std::string> old_;
};

// The member order is part of the set-up: library needs the project and the folder, updates needs
// library and transport, and window needs updates. Destruction runs in reverse, so none of them
// outlives what it refers to.
struct UpdatesFixture : ::testing::Test {
    testing::ModelFixture f;
    testing::TempDir dir;
    TModelLibrary library{*f.project, dir.path, "Vendrel"};
    MemoryTransport transport{f.ui};
    // The last argument is the running program's version, 3.1.0. A list headed 3.1.0 goes on to
    // the models, while one headed 3.2.0 brings up the offer of a newer program first.
    TLibraryUpdates updates{library, transport, {kBase, "versions.txt", {3, 1, 0}}};
    testing::FakeUpdatesView window{updates};
    RecordingMessageBox boxes;
    // Message boxes go to the recorder while this object lives, so no test waits for a user. It is
    // declared after boxes and thus destroyed before it.
    TScopedMessageBoxService boxService{&boxes};
    // What the window reports as library busy; a test sets it to hold back the comparison.
    bool reading = false;
    // The download folder as it was during the import. It has to be kept here because updates has
    // already given it up when the test gets to look.
    fs::path folderAtImport;
    std::vector<fs::path> imported;

    rWDXHeaderFile a, b, d; // A in the library, B offered as new, D in the library at the listed version
    std::vector<uint8_t> aV2;

    // Files come first, then the headers taken from them, then the served downloads and the
    // window's hooks. The library is read last so that it finds both copied cabinets.
    UpdatesFixture() {
        for (const char* kind : {"Cabinets", "Riggings", "Ornaments", "SoundSystems", "Textures"}) {
            fs::create_directories(dir.path / kind);
        }
        fs::copy_file(SampleLibraryDir() / "Cabinets" / "SB18.cabinet",
                      dir.path / "Cabinets" / "SB18.cabinet");
        fs::copy_file(SampleLibraryDir() / "Cabinets" / "LA10.cabinet",
                      dir.path / "Cabinets" / "LA10.cabinet");
        EXPECT_TRUE(IsWendrixCabinetFile(dir.path / "Cabinets" / "SB18.cabinet", a));
        // B's header is read from the samples and the file is not copied into the library folder,
        // which is what makes B a new model.
        EXPECT_TRUE(IsWendrixCabinetFile(SampleLibraryDir() / "Cabinets" / "CL8.cabinet", b));
        EXPECT_TRUE(IsWendrixCabinetFile(dir.path / "Cabinets" / "LA10.cabinet", d));
        aV2 = FileBytes(dir.path / "Cabinets" / "SB18.cabinet");
        // Only this byte differs from the library's file, so a byte comparison can tell whether
        // the update was installed. The sum must fit a byte: a sample at version 255 would wrap to
        // 0.
        aV2[392] = static_cast<uint8_t>(a.ModelUpdateVersion + 1); // the header's model version
        transport.files[std::string(kBase) + "m/SB18.cabinet"] = {aV2, ""};
        transport.files[std::string(kBase) + "m/CL8.cabinet"] = {
            FileBytes(SampleLibraryDir() / "Cabinets" / "CL8.cabinet"), ""};
        window.libraryBusy = [this] { return reading; };
        // Plays the window's part in an installation: it records what it is handed and imports it
        // into the library before returning. The files must exist during this call, as the private
        // folder is removed only afterwards.
        window.importFiles = [this](const std::vector<fs::path>& files) {
            folderAtImport = updates.DownloadFolder();
            imported = files;
            for (const fs::path& file : files) {
                EXPECT_TRUE(fs::exists(file));
            }
            library.ImportFilesToLibrary(files);
        };
        library.ReadLibraryFiles();
    }

    // One model's entry in the list, four lines: name, version, link relative to the base address,
    // and the lowest program version that may use it. The default 3.0.0 is below the fixture's
    // 3.1.0 and so lets the model through.
    std::string group(const std::string& name, int version, const std::string& link,
                      const std::string& since = "3.0.0") const {
        return name + "\n" + std::to_string(version) + "\n" + link + "\n" + since + "\n";
    }
    // A v2, B, C (for a program 9.0.0), D as the library holds it.
    std::string offer(const std::string& extra = "") const {
        // The head names the program's own version, so no installer is offered. Of the four models
        // two remain: A is one version ahead and B is absent from the library, whereas C asks for
        // a later program and D is no newer than the file held.
        return "3.1.0\nVendrelSetup.exe\n; models\n" +
               group(a.ModelName, a.ModelUpdateVersion + 1, "m/SB18.cabinet") +
               group(b.ModelName, 1, "m/CL8.cabinet") + group("C", 1, "m/C.cabinet", "9.0.0") +
               group(d.ModelName, d.ModelUpdateVersion, "m/LA10.cabinet") + extra;
    }
    // Each name is followed by a comma and a space, even the last, hence the odd ending after a
    // single model.
    std::string updateQuestion() const {
        return "There are updates of your models:\r\n\r\n" + a.ModelName +
               ", \r\n\r\nDo you want to download and install them?";
    }
    // The caller supplies names with their separators; for B alone that is a space, the name, then
    // a comma and a space.
    std::string newQuestion(const std::string& names) const {
        return "There are new models available:\r\n\r\n" + names +
               "\r\n\r\nDo you want to download and install them?";
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& e : boxes.shown) {
            t.push_back(e.text);
        }
        return t;
    }
};

TEST_F(UpdatesFixture, NewerAndNewModelsAreOfferedDownloadedCheckedAndInstalled) {
    transport.listText = offer();
    // The first answer is for the updates, the second for the new models; the two are asked
    // separately.
    boxes.answers = {TModalResult::mrYes, TModalResult::mrYes};
    ASSERT_TRUE(updates.ActualizaSoftware(true));
    EXPECT_EQ(transport.listUrls, std::vector<std::string>{std::string(kBase) + "versions.txt"});
    EXPECT_TRUE(boxes.shown.empty()); // nothing before the list arrives
    // One Pump carries the check to its end, although the file request is queued only while the
    // list's answer is being handled.
    f.ui.Pump();

    EXPECT_EQ(texts(), (std::vector<std::string>{updateQuestion(), newQuestion(" " + b.ModelName + ", ")}));
    EXPECT_EQ(boxes.shown[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(transport.fetched, (std::vector<std::string>{std::string(kBase) + "m/SB18.cabinet",
                                                           std::string(kBase) + "m/CL8.cabinet"}));
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_FALSE(folderAtImport.empty());
    EXPECT_FALSE(fs::exists(folderAtImport)); // the private folder is gone
    EXPECT_TRUE(updates.DownloadFolder().empty());
    // The update replaced the old file under the same name, byte for byte as served.
    EXPECT_EQ(FileBytes(dir.path / "Cabinets" / "SB18.cabinet"), aV2);
    EXPECT_TRUE(fs::exists(dir.path / "Cabinets" / "CL8.cabinet"));
    // SB18 and LA10 were there before and CL8 joins them. The update of SB18 replaces a model and
    // does not add to the count.
    EXPECT_EQ(f.project->ModelsDetected()->NModelsDetected(), 3);
    EXPECT_FALSE(updates.Checking());
}

TEST_F(UpdatesFixture, AListArrivingWhileTheLibraryIsReadIsComparedAfterTheReading) {
    transport.listText = offer();
    boxes.answers = {TModalResult::mrNo, TModalResult::mrNo};
    updates.ActualizaSoftware(true);
    // Set after the request but before the Pump, so the list arrives while the library is busy and
    // must be held without a question.
    reading = true;
    f.ui.Pump();
    EXPECT_TRUE(boxes.shown.empty());
    library.ReadLibraryFiles();
    reading = false;
    // The flag has to be down before this call, which resumes the held comparison directly; no
    // further Pump is needed for the questions.
    updates.LibraryRead();
    EXPECT_EQ(texts(), (std::vector<std::string>{updateQuestion(), newQuestion(" " + b.ModelName + ", ")}));
    EXPECT_TRUE(transport.fetched.empty()); // No twice: nothing downloaded
    // Declining the download does not clear the names of the new models found.
    EXPECT_EQ(updates.NewInternetModels(), std::vector<std::string>{b.ModelName});
}

// Links and downloads that must not reach the library: each is skipped, A stays byte-identical, and one
// message names every model not installed and why.
TEST_F(UpdatesFixture, BadLinksAndBadDownloadsAreSkippedAndNamedInOneMessage) {
    const std::vector<uint8_t> before = FileBytes(dir.path / "Cabinets" / "SB18.cabinet");
    std::vector<uint8_t> cut = aV2;
    cut.resize(aV2.size() / 3);
    const std::string page = "<html><body>Gone</body></html>";
    // Replaces the good update served by the fixture with its first third, under the same address.
    transport.files[std::string(kBase) + "m/SB18.cabinet"] = {cut, ""};
    transport.files[std::string(kBase) + "m/page.cabinet"] = {std::vector<uint8_t>(page.begin(), page.end()),
                                                              ""};
    // Transport errors like this one and the next must reach the user's message word for word.
    transport.files[std::string(kBase) + "m/big.cabinet"] = {{}, "larger than 67108864 bytes"};
    transport.files[std::string(kBase) + "m/partial.cabinet"] = {{}, "Transferred a partial file"};
    // Empty, Up and Program fail on their links alone: had they been fetched, the transport would
    // have answered HTTP 404 and the message would give that reason. The other four are downloaded
    // and fail there or in the check of the file.
    transport.listText = "3.1.0\nSetup.exe\n" +
                         group(a.ModelName, a.ModelUpdateVersion + 1, "m/SB18.cabinet") +
                         group("Empty", 1, "") + group("Up", 1, "..") + group("Program", 1, "x.exe") +
                         group("Page", 1, "m/page.cabinet") + group("Big", 1, "m/big.cabinet") +
                         group("Partial", 1, "m/partial.cabinet");
    boxes.answers = {TModalResult::mrYes, TModalResult::mrYes};
    updates.ActualizaSoftware(true);
    f.ui.Pump();

    // Two questions, then a single message for the seven models.
    ASSERT_EQ(boxes.shown.size(), 3u);
    const std::string& message = boxes.shown[2].text;
    // rfind from position 0 matches only at the start, so this checks the message's opening words.
    EXPECT_EQ(message.rfind("These models were not installed:\r\n", 0), 0u) << message;
    for (const std::string& line : std::vector<std::string>{
             "Empty: its link names no cabinet, rigging or ornament file", "Up: its link names no cabinet",
             "Program: its link names no cabinet", a.ModelName + ": damaged file", "Page: damaged file",
             "Big: larger than 67108864 bytes", "Partial: Transferred a partial file"}) {
        EXPECT_NE(message.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(imported.empty());
    EXPECT_EQ(FileBytes(dir.path / "Cabinets" / "SB18.cabinet"), before);
    EXPECT_TRUE(updates.DownloadFolder().empty());
}

// The argument true stands for the check at program start and false for one the user asked for.
// The same bad list goes through both, and only the second may show a box.
TEST_F(UpdatesFixture, ListsThatCannotBeReadAreSilentAtStartAndExplainedOnRequest) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
        std::string reason;
    };
    const Case cases[] = {
        {"transport", "", "HTTP 404", "HTTP 404"},
        {"error page", "<HTML>\n", "", "It is not a valid update list."},
        {"bad version", "x.1.0\nSetup.exe\n", "", "It is not a valid update list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport.listText = c.text;
        transport.listError = c.error;
        boxes.shown.clear();
        updates.ActualizaSoftware(true);
        f.ui.Pump();
        EXPECT_TRUE(boxes.shown.empty());
        updates.ActualizaSoftware(false);
        f.ui.Pump();
        // A transport error is passed on as the reason, while a text that arrived but cannot be
        // parsed gets the general one.
        EXPECT_EQ(texts(), std::vector<std::string>{"The update list could not be read:\r\n\r\n" + c.reason});
        // A failed check must end, or the next call would merely join it and send no new request.
        EXPECT_FALSE(updates.Checking());
    }
}

// A newer program is offered. No: nothing is fetched and the models are not compared. Yes: the
// installer comes over the transport into a private folder with its progress shown, starts there as a
// program of its own (a real script here, which tells where it ran) and the program is ended; the
// models are not compared either.
TEST_F(UpdatesFixture, ANewerProgramIsDownloadedAndStartedInAFolderOfItsOwnAndTheProgramEnds) {
    const fs::path marker = dir.path / "marker.txt";
    // The script takes the folder's listing into its arguments before it creates marker.tmp, so
    // its own output is not listed. The marker is moved into place after both lines are written,
    // so the waiting test does not find it half filled.
    const std::string script =
        "#!/bin/sh\nset -- *\npwd > marker.tmp\necho \"$*\" >> marker.tmp\nmv marker.tmp '" +
        marker.string() + "'\n";
    transport.files[std::string(kBase) + "setup.sh"] = {std::vector<uint8_t>(script.begin(), script.end()),
                                                        ""};
    // The newer A is listed on purpose: it would raise a second question if the models were
    // compared.
    transport.listText = "3.2.0\nsetup.sh\n" + group(a.ModelName, a.ModelUpdateVersion + 1, "m/SB18.cabinet");
    int ended = 0, hidden = 0;
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    window.endProgram = [&] { ++ended; };
    window.showInstallerProgress = [&](uint64_t Bytes, uint64_t Total) {
        progress.push_back({Bytes, Total});
    };
    window.hideInstallerProgress = [&] { ++hidden; };
    const std::vector<std::string> question{
        "There is a newer version of the software, do you want to download it and update it?"};

    boxes.answers = {TModalResult::mrNo};
    updates.ActualizaSoftware(true);
    f.ui.Pump();
    EXPECT_EQ(texts(), question);
    EXPECT_EQ(boxes.shown[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes.shown[0].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_TRUE(transport.fetched.empty());
    EXPECT_EQ(updates.UpdateList(), nullptr);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(updates.Checking());

    boxes.shown.clear();
    boxes.answers = {TModalResult::mrYes};
    // The earlier No is not remembered; a new check asks the same question again.
    updates.ActualizaSoftware(true);
    f.ui.Pump();
    EXPECT_EQ(texts(), question);
    EXPECT_EQ(transport.fetched, std::vector<std::string>{std::string(kBase) + "setup.sh"});
    // At least the opening report of 0 of 0 and the transport's final one, with the script's size
    // as both received and total.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), (std::pair<uint64_t, uint64_t>{0, 0}));
    EXPECT_EQ(progress.back(), (std::pair<uint64_t, uint64_t>{script.size(), script.size()}));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(updates.UpdateList(), nullptr);
    EXPECT_FALSE(updates.Checking());
    EXPECT_TRUE(updates.DownloadFolder().empty()); // the folder is the installer's now

    // The installer is a separate process, so it may still be running, or not yet have begun, when
    // Pump returns.
    testing::WaitUntil([&] { return fs::exists(marker); }, 30000);
    std::ifstream in(marker);
    std::string ranIn, listed;
    ASSERT_TRUE(std::getline(in, ranIn));
    ASSERT_TRUE(std::getline(in, listed));
    const fs::path folder(ranIn);
    // The temporary directory may be reached through a symbolic link, so its resolved path is
    // compared with the one the script printed.
    EXPECT_EQ(folder.parent_path(), fs::canonical(fs::temp_directory_path()));
    EXPECT_EQ(folder.filename().string().rfind("vendrel_installer_", 0), 0u) << ranIn;
    EXPECT_EQ(listed, "setup.sh");
    // owner_all is mode 0700; the mask limits the comparison to the nine permission bits.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all); // private
    // updates has given the folder up, so the test has to remove it.
    fs::remove_all(folder);
}

// What keeps an installer from running: a name that is no plain file name or an address that is not
// HTTPS is refused before anything is fetched; a download that fails is told; either way the program
// goes on, no folder left. A downloaded file that cannot start is told with the system's code and the
// program still ends.
TEST_F(UpdatesFixture, AnInstallerThatCannotBeHadIsToldAndTheProgramGoesOn) {
    int ended = 0, shown = 0, hidden = 0;
    window.endProgram = [&] { ++ended; };
    window.showInstallerProgress = [&](uint64_t, uint64_t) { ++shown; };
    window.hideInstallerProgress = [&] { ++hidden; };
    const std::string question =
        "There is a newer version of the software, do you want to download it and update it?";
    const std::string failed = "It cannot be possible to download the file";
    // Installers go to a temporary folder of this test's own: other tests download theirs into the
    // shared one at the same time, and their folders would come and go under the count.
    testing::TempDir tmp;
    // temp_directory_path follows TMPDIR on POSIX systems, so both the downloads and leftOver use
    // this folder. Declared after tmp, it restores the variable before the folder is deleted.
    const ScopedTmpDir privateTmp(tmp.path);
    const auto leftOver = [] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path())) {
            n += e.path().filename().string().rfind("vendrel_installer_", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    // Must come after TMPDIR is redirected, or it would count in a different folder from the check
    // at the end.
    const int before = leftOver();
    struct Case {
        std::string installer;
        bool fetched; // the address is asked for (and not served)
    };
    // The first four break the rule for plain names by a slash, a backslash or two dots in a row,
    // and the fifth is a plain HTTP address. missing.sh passes both tests, is requested and gets
    // HTTP 404.
    for (const Case& c :
         {Case{"../setup.sh", false}, Case{"sub/setup.sh", false}, Case{"a\\setup.sh", false},
          Case{"setup..sh", false}, Case{"http://127.0.0.1/setup.sh", false}, Case{"missing.sh", true}}) {
        boxes.shown.clear();
        transport.fetched.clear();
        shown = hidden = 0;
        transport.listText = "3.2.0\n" + c.installer + "\n";
        boxes.answers = {TModalResult::mrYes, TModalResult::mrYes};
        updates.ActualizaSoftware(false);
        f.ui.Pump();
        EXPECT_EQ(texts(), (std::vector<std::string>{question, failed})) << c.installer;
        EXPECT_EQ(boxes.shown.back().type, TMsgDlgType::mtInformation);
        EXPECT_EQ(transport.fetched.size(), c.fetched ? 1u : 0u) << c.installer;
        // How often progress is reported is left open; it matters only that the display appears
        // when a download begins and stays away otherwise.
        EXPECT_EQ(shown > 0, c.fetched) << c.installer;
        // A failed download must take its progress display down again, exactly once.
        EXPECT_EQ(hidden, c.fetched ? 1 : 0) << c.installer;
        EXPECT_EQ(ended, 0) << c.installer;
        EXPECT_FALSE(updates.Checking());
    }
    // An address of the service that is not HTTPS gets no installer either.
    MemoryTransport plain(f.ui);
    TLibraryUpdates http(library, plain, {"http://updates.example/", "versions.txt", {3, 1, 0}});
    plain.listText = "3.2.0\nsetup.sh\n";
    // The installer is served here, so an empty fetched list proves a refusal, not a failed
    // download.
    plain.files["http://updates.example/setup.sh"] = {{'#', '!'}, ""};
    boxes.shown.clear();
    boxes.answers = {TModalResult::mrYes, TModalResult::mrYes};
    http.ActualizaSoftware(false);
    f.ui.Pump();
    EXPECT_EQ(texts(), (std::vector<std::string>{question, failed}));
    EXPECT_TRUE(plain.fetched.empty());
    // A scheme in capitals is HTTPS all the same: the installer is asked for (and not served).
    MemoryTransport capitals(f.ui);
    TLibraryUpdates upper(library, capitals, {"HTTPS://UPDATES.EXAMPLE/", "versions.txt", {3, 1, 0}});
    capitals.listText = "3.2.0\nsetup.sh\n";
    boxes.shown.clear();
    boxes.answers = {TModalResult::mrYes, TModalResult::mrYes};
    upper.ActualizaSoftware(false);
    f.ui.Pump();
    EXPECT_EQ(texts(), (std::vector<std::string>{question, failed}));
    // The base address is used with its capitals unchanged; only the test of the scheme ignores
    // case.
    EXPECT_EQ(capitals.fetched, std::vector<std::string>{"HTTPS://UPDATES.EXAMPLE/setup.sh"});

    // A file the system cannot run.
    const std::string junk = "no program";
    // The download itself succeeds, but the content is neither a script with an interpreter line
    // nor an executable, so the failure comes from starting it.
    transport.files[std::string(kBase) + "setup.bin"] = {std::vector<uint8_t>(junk.begin(), junk.end()), ""};
    transport.listText = "3.2.0\nsetup.bin\n";
    boxes.shown.clear();
    boxes.answers = {TModalResult::mrYes};
    updates.ActualizaSoftware(false);
    f.ui.Pump();
    EXPECT_EQ(texts(), (std::vector<std::string>{question, "Error: " + std::to_string(ENOEXEC)}));
    // The cases above left the count at 0, so this one comes from the failed start.
    EXPECT_EQ(ended, 1);
    // Covers the refused names, the failed downloads and the file that would not start: none may
    // leave an installer folder behind.
    EXPECT_EQ(leftOver(), before);
}

TEST_F(UpdatesFixture, OneCheckAtATimeAndNoneWithoutAService) {
    transport.listText = offer();
    boxes.answers = {TModalResult::mrNo, TModalResult::mrNo};
    EXPECT_TRUE(updates.ActualizaSoftware(true));
    // Also true, because a check is running, yet it sends no second request; the next line counts
    // one address.
    EXPECT_TRUE(updates.ActualizaSoftware(false));
    EXPECT_EQ(transport.listUrls.size(), 1u);
    // The list's answer is already queued at this point, and the Pump that follows runs it without
    // effect.
    updates.Cancel();
    f.ui.Pump();
    EXPECT_TRUE(boxes.shown.empty()); // a cancelled check answers nothing
    EXPECT_FALSE(updates.Checking());

    MemoryTransport other(f.ui);
    // Shares the library and the queue but has its own transport, so requests from the fixture's
    // updates cannot blur the count.
    TLibraryUpdates none(library, other, {"", "versions.txt", {3, 1, 0}});
    EXPECT_FALSE(none.ActualizaSoftware(false));
    EXPECT_TRUE(other.listUrls.empty());
}

// Two separate rules: installer names may have various extensions, model names only the three
// model ones.
TEST(LibraryUpdates, OnlyPlainModelFileNamesAreDownloaded) {
    for (const char* ok : {"setup.sh", "Vendrel Setup 3.2.0.run"}) {
        EXPECT_TRUE(IsPlainInstallerName(ok)) << ok;
    }
    // Two dots in a row are refused even inside a name, as in set..up, and so is a control
    // character such as the line break.
    for (const char* bad : {"", "..", "../setup.sh", "a/setup.sh", "a\\setup.sh", "set..up", "setup\n.sh"}) {
        EXPECT_FALSE(IsPlainInstallerName(bad)) << bad;
    }
    // The extension is compared without regard to case, and spaces in the name are allowed.
    for (const char* ok : {"A.cabinet", "Frame 2.rigging", "Truss.ornament", "A.CABINET", "TRUSS.ORNAMENT"}) {
        EXPECT_TRUE(IsPlainModelFileName(ok)) << ok;
    }
    // An extension with nothing before it is no name, and the last extension decides:
    // A.cabinet.exe counts as an exe.
    for (const char* bad :
         {"", ".", "..", "x.exe", ".cabinet", ".CABINET", "a/b.cabinet", "a\\b.cabinet", "A.cabinet.exe"}) {
        EXPECT_FALSE(IsPlainModelFileName(bad)) << bad;
    }
}

} // namespace
} // namespace vendrel
