// Model updates in the real program against a local HTTPS service named by app.dat: the start and the
// window never wait for the service, a newer program is announced, models are offered, downloaded with
// the main window's progress and installed into the library, and failures are silent at start and
// explained after "Check for Updates".

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "../files/library_fixture.h"
#include "acoustics/cab_model.h"
#include "acoustics/cabinet.h"
#include "app/options_form.h"
#include "app/update_client.h"
#include "editor/editor.h"
#include "editor/kinds/cabinet_kind.h"
#include "editor/library/library_updates.h"
#include "editor/qt/viewport_panel.h"
#include "files/library_header.h"
#include "https_fixture.h"
#include "platform/core/base64.h"
#include "window_fixture.h"

namespace vendrel {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::FileOptions;
using testing::SampleLibraryDir;
using testing::TestCertificates;

class UpdatesWindow : public testing::ProgramWindow {
protected:
    void SetUp() override {
        ProgramWindow::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!TestCertificates::Get().Made) {
            GTEST_SKIP() << "openssl could not make a certificate";
        }
        ASSERT_TRUE(server.Running());
        fs::create_directories(appData() / "Cabinets");
        for (const char* model : {"SB18", "LA10"}) {
            const std::string file = std::string(model) + ".cabinet";
            fs::copy_file(SampleLibraryDir() / "Cabinets" / file, appData() / "Cabinets" / file);
        }
        EXPECT_TRUE(IsWendrixCabinetFile(appData() / "Cabinets" / "SB18.cabinet", a));
        EXPECT_TRUE(IsWendrixCabinetFile(SampleLibraryDir() / "Cabinets" / "CL8.cabinet", b));
        EXPECT_TRUE(IsWendrixCabinetFile(appData() / "Cabinets" / "LA10.cabinet", d));
        aV1 = FileBytes(appData() / "Cabinets" / "SB18.cabinet");
        aV2 = aV1;
        aV2[392] = static_cast<uint8_t>(a.ModelUpdateVersion + 1); // the header's model version
    }

    // Starts the program from a folder whose app.dat names the local service and its list.
    bool startWithService() {
        const fs::path folder = root / "program";
        fs::create_directories(folder);
        for (const char* name : {"LgSplsh.dat", "Splsh.dat", "LgMn.dat"}) {
            fs::copy_file(fs::path(VENDREL_PROGRAM_DIR) / name, folder / name);
        }
        const std::vector<uint8_t> info =
            DecodeDataFile((fs::path(VENDREL_PROGRAM_DIR) / "app.dat").string());
        const std::string text = std::string(info.begin(), info.end()) + "URL_DESCARGA=" + server.Url() +
                                 "\nNAME_FILEVERSION=versions.txt\n";
        std::ofstream(folder / "app.dat")
            << EncodeBase64(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        updateHttps.CAFile = TestCertificates::Get().Cert.string();
        // A transfer the service holds stays open until the test releases it, however long a loaded
        // machine takes to get there: no time-out of the connection ends it first.
        updateHttps.ConnectTimeoutSeconds = 3600;
        updateHttps.ReadTimeoutSeconds = 3600;
        updateHttps.ListTimeoutSeconds = 3600;
        updateHttps.FileTimeoutSeconds = 3600;
        return start(folder.string());
    }

    static std::string group(const std::string& name, int version, const std::string& link,
                             const std::string& since = "3.0.0") {
        return name + "\n" + std::to_string(version) + "\n" + link + "\n" + since + "\n";
    }
    // A newer SB18, CL8 new, C only for a later program, LA10 as the library holds it.
    std::string offer() const {
        return "3.1.0\nVendrelSetup.exe\n; models\n" +
               group(a.ModelName, a.ModelUpdateVersion + 1, "m/SB18.cabinet") +
               group(b.ModelName, 1, "m/CL8.cabinet") + group("C", 1, "m/C.cabinet", "9.0.0") +
               group(d.ModelName, d.ModelUpdateVersion, "m/LA10.cabinet");
    }

    // Runs the program's events until Done holds (false after a minute).
    template <typename F> static bool await(F Done) { return testing::ProcessEventsUntil(Done, 60000); }
    bool checkEnded() {
        return await([&] { return !main()->Updates()->Checking(); });
    }
    QProgressBar* progressBar() const {
        return main()->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& e : boxes.shown) {
            t.push_back(e.text);
        }
        return t;
    }
    void clickCheckForUpdates() {
        main()->LibraryReportItemClick();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main()->OptionsForm(), testing::WaitMs(5000)));
        auto* button = main()->OptionsForm()->findChild<QPushButton*>(QStringLiteral("CheckLibButton"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    testing::HttpsServer server;
    rWDXHeaderFile a, b, d;
    std::vector<uint8_t> aV1, aV2;
};

TEST_F(UpdatesWindow, TheWindowNeverWaitsForTheServiceAndANewerProgramDeclinedChangesNothing) {
    FileOptions held;
    held.Hold = true;
    server.Put("versions.txt", "3.2.0\nVendrelSetup.run\n", held);
    ASSERT_TRUE(startWithService());

    // The main window is up and takes clicks while the service holds its answer.
    EXPECT_TRUE(main()->isVisible());
    EXPECT_TRUE(main()->Updates()->Checking());
    QCheckBox* controls = main()->ShowHideControlsCB();
    const bool shown = controls->isChecked();
    QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(6, controls->height() / 2));
    EXPECT_NE(controls->isChecked(), shown);
    EXPECT_TRUE(boxes.shown.empty());

    // The answer: the offer, declined; nothing fetched or run, the library untouched.
    boxes.answers = {TModalResult::mrNo};
    server.Release("versions.txt");
    ASSERT_TRUE(checkEnded());
    ASSERT_EQ(texts(),
              std::vector<std::string>{
                  "There is a newer version of the software, do you want to download it and update it?"});
    EXPECT_EQ(boxes.shown[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(FileBytes(appData() / "Cabinets" / "SB18.cabinet"), aV1);
    EXPECT_TRUE(main()->isVisible());

    // Closing during a check held by the service ends the transfer instead of awaiting its time-out. The
    // time-outs are an hour long (startWithService), so a close that awaited one would never return by
    // itself: should it still wait after a minute, the service answers at last, and the test fails.
    server.Put("versions.txt", "3.2.0\nVendrelSetup.exe\n", held);
    clickCheckForUpdates();
    ASSERT_TRUE(main()->Updates()->Checking());
    ASSERT_TRUE(await([&] { return main()->UpdateClient()->Busy(); }));
    std::mutex m;
    std::condition_variable closed;
    bool returned = false, answered = false;
    std::thread service([&] {
        std::unique_lock lock(m);
        if (!closed.wait_for(lock, std::chrono::milliseconds(testing::WaitMs(60000)),
                             [&] { return returned; })) {
            answered = true;
            server.Release("versions.txt");
        }
    });
    stop();
    {
        const std::lock_guard lock(m);
        returned = true;
    }
    closed.notify_all();
    service.join();
    EXPECT_FALSE(answered) << "the close waited for the held transfer";
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(UpdatesWindow, ModelsAreOfferedDownloadedWithProgressAndInstalledBesideAPlacedOne) {
    FileOptions held;
    held.Hold = true;
    server.Put("versions.txt", offer(), held);
    server.Put("m/SB18.cabinet", std::string(aV2.begin(), aV2.end()));
    const std::vector<uint8_t> cl8 = FileBytes(SampleLibraryDir() / "Cabinets" / "CL8.cabinet");
    server.Put("m/CL8.cabinet", std::string(cl8.begin(), cl8.end()), held);
    ASSERT_TRUE(startWithService());
    TEditor& ed = *main()->Editor();
    TCabinet* placed = ed.Kinds.Get<TCabinetKind>()->AddNewCabinet(
        {.ModelName = a.ModelName, .Position = {0, 0, 0}, .Layer = ed.Layers.SelectedLayer});
    ASSERT_NE(placed, nullptr);

    boxes.answers = {TModalResult::mrYes, TModalResult::mrYes};
    server.Release("versions.txt");
    // The first model is in, the second is held: the main window shows how far the download is.
    ASSERT_TRUE(await([&] {
        return main()->StatusLabel()->text() == QStringLiteral("Downloading Models...") &&
               progressBar()->maximum() == 2000 && progressBar()->value() >= 1000;
    }));
    EXPECT_EQ(texts(), (std::vector<std::string>{"There are updates of your models:\r\n\r\n" + a.ModelName +
                                                     ", \r\n\r\nDo you want to download and install them?",
                                                 "There are new models available:\r\n\r\n " + b.ModelName +
                                                     ", \r\n\r\nDo you want to download and install them?"}));
    const fs::path folder = main()->Updates()->DownloadFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);                                    // nobody else's
    EXPECT_EQ(FileBytes(appData() / "Cabinets" / "SB18.cabinet"), aV1); // nothing installed yet

    server.Release("m/CL8.cabinet");
    ASSERT_TRUE(checkEnded());
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(FileBytes(appData() / "Cabinets" / "SB18.cabinet"), aV2);
    EXPECT_EQ(FileBytes(appData() / "Cabinets" / "CL8.cabinet"), cl8);
    EXPECT_FALSE(fs::exists(appData() / "Cabinets" / "C.cabinet"));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(progressBar()->value(), 0);
    EXPECT_EQ(main()->StatusLabel()->text(), QStringLiteral(" "));

    // The library tab shows the installed models; the placed cabinet keeps its model and is drawn.
    TOptionsForm* form = main()->OptionsForm();
    EXPECT_TRUE(form->isVisible());
    QTableWidget* grid = form->LibraryStringGrid();
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row) {
        names << grid->item(row, 0)->text();
    }
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains(QString::fromStdString(a.ModelName)));
    EXPECT_TRUE(names.contains(QString::fromStdString(b.ModelName)));
    ASSERT_NE(placed->Model(), nullptr);
    EXPECT_EQ(placed->Model()->ModelName(), a.ModelName);
    main()->ViewportPanel()->repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main()->isVisible());
}

TEST_F(UpdatesWindow, FailuresAreSilentAtStartAndExplainedAfterCheckForUpdates) {
    FileOptions missing;
    missing.Status = 404;
    server.Put("versions.txt", "", missing);
    ASSERT_TRUE(startWithService());
    ASSERT_TRUE(checkEnded());
    EXPECT_TRUE(boxes.shown.empty());

    clickCheckForUpdates();
    ASSERT_TRUE(checkEnded());
    ASSERT_EQ(texts(), std::vector<std::string>{"The update list could not be read:\r\n\r\nHTTP 404"});
    boxes.shown.clear();

    // Both models chosen: an error page in place of one, the other cut short. Neither replaces or adds
    // a file; one message names both.
    server.Put("versions.txt", offer());
    FileOptions page;
    page.Type = "text/html";
    server.Put("m/SB18.cabinet", "<html><body>Not here</body></html>", page);
    FileOptions cut;
    cut.Length = "100000";
    server.Put("m/CL8.cabinet", std::string(500, 'c'), cut);
    boxes.answers = {TModalResult::mrYes, TModalResult::mrYes};
    clickCheckForUpdates();
    ASSERT_TRUE(checkEnded());
    ASSERT_EQ(boxes.shown.size(), 3u);
    const std::string& failures = boxes.shown[2].text;
    EXPECT_EQ(failures.rfind("These models were not installed:\r\n\r\n" + a.ModelName + ": ", 0), 0u)
        << failures;
    EXPECT_NE(failures.find("\r\n" + b.ModelName + ": transfer closed with"), std::string::npos) << failures;
    EXPECT_EQ(boxes.shown[2].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(FileBytes(appData() / "Cabinets" / "SB18.cabinet"), aV1);
    EXPECT_FALSE(fs::exists(appData() / "Cabinets" / "CL8.cabinet"));
    EXPECT_TRUE(main()->Updates()->DownloadFolder().empty());
    EXPECT_TRUE(main()->isVisible());
}

// Yes to a newer program: the installer downloads with its progress in the start window's bar, starts
// in its own private folder (the script tells where it ran) and the program ends. An installer the
// service cannot give is told, and the program goes on with its window.
TEST_F(UpdatesWindow, ANewerProgramsInstallerIsDownloadedStartedAndTheProgramEnds) {
    const fs::path marker = root / "installed.txt";
    server.Put("versions.txt", "3.2.0\nmissing.run\n");
    boxes.answers = {TModalResult::mrYes, TModalResult::mrYes};
    ASSERT_TRUE(startWithService());
    ASSERT_TRUE(checkEnded());
    EXPECT_EQ(texts(),
              (std::vector<std::string>{
                  "There is a newer version of the software, do you want to download it and update it?",
                  "It cannot be possible to download the file"}));
    EXPECT_TRUE(main()->isVisible());
    EXPECT_FALSE(program->About()->isVisible());

    FileOptions held;
    held.Hold = true;
    server.Put("versions.txt", "3.2.0\nsetup.run\n");
    server.Put("setup.run",
               "#!/bin/sh\nset -- *\npwd > marker.tmp\necho \"$*\" >> marker.tmp\nmv marker.tmp '" +
                   marker.string() + "'\n",
               held);
    boxes.shown.clear();
    boxes.answers = {TModalResult::mrYes};
    clickCheckForUpdates();
    // The start window is back with the bytes' bar while the service holds the installer.
    QWidget* splash = program->About();
    ASSERT_TRUE(await([&] { return splash->isVisible(); }));
    EXPECT_TRUE(program->About()->UpdateProgress()->isVisible());
    EXPECT_FALSE(program->About()->UpdateProgress2()->isVisible());
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("UpdateLabel"))->text(),
              QStringLiteral("Downloading..."));
    EXPECT_FALSE(fs::exists(marker));
    server.Release("setup.run");

    ASSERT_TRUE(await([&] { return fs::exists(marker) && !main()->isVisible(); }));
    EXPECT_FALSE(splash->isVisible());
    std::ifstream in(marker);
    std::string ranIn, listed;
    ASSERT_TRUE(std::getline(in, ranIn));
    ASSERT_TRUE(std::getline(in, listed));
    EXPECT_EQ(fs::path(ranIn).filename().string().rfind("vendrel_installer_", 0), 0u) << ranIn;
    EXPECT_EQ(listed, "setup.run");
    EXPECT_EQ(texts(),
              std::vector<std::string>{
                  "There is a newer version of the software, do you want to download it and update it?"});
    fs::remove_all(ranIn);
}

// Without an update service "Check for Updates" is not offered.
TEST_F(UpdatesWindow, WithoutAServiceThereIsNoCheckForUpdates) {
    ASSERT_TRUE(start());
    EXPECT_FALSE(main()->Updates()->Configured());
    main()->LibraryReportItemClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main()->OptionsForm(), testing::WaitMs(5000)));
    auto* button = main()->OptionsForm()->findChild<QPushButton*>(QStringLiteral("CheckLibButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(main()->OptionsForm()->LibraryStringGrid()->isVisible());
}

} // namespace
} // namespace vendrel
