// The update service's HTTPS transport against a local server: what is read, what is refused and why,
// and the update check on it, silent at start and explained after the user's request.

#include "app/update_client.h"

#include <gtest/gtest.h>

#include "../acoustics/model_fixture.h"
#include "editor/library_updates.h"
#include "files/library_scan.h"
#include "https_fixture.h"
#include "platform/core/dispatcher.h"
#include "platform/core/message_box.h"
#include "tests/platform/core/wait_until.h"

namespace vendrel {
namespace {

using testing::FileOptions;
using testing::HttpsServer;
using testing::TestCertificates;

// The list request gives up after 20 s at the latest, well inside the 60 s the tests wait, so a
// stalled server ends in a reported reason and not in a test that ran out of time.
THttpsSettings trusting(const std::filesystem::path& ca) {
    THttpsSettings s;
    s.CAFile = ca.string();
    s.ConnectTimeoutSeconds = 10;
    s.ReadTimeoutSeconds = 10;
    s.ListTimeoutSeconds = 20;
    return s;
}

// The server's answers that the list request must refuse, or take.
struct ListCase {
    // Not only a label: the list test looks for "redirect" in it, and compares it with "list", to
    // decide what the server is given. Renaming a case can change what it tests.
    const char* name;
    std::string body;
    FileOptions options;
    bool tls13 = false;
    // The client is told to trust the other certificate, while the server stays the same as in the
    // rest of the cases.
    bool wrongAuthority = false;
    std::string error; // the start of the reason; empty: read
};

// The redirect cases have empty bodies because the list is to come from the address they point to.
// {port} stays a placeholder here, since each case starts its own server after this table is
// built.
std::vector<ListCase> listCases() {
    FileOptions html;
    html.Type = "text/html; charset=utf-8";
    FileOptions missing;
    missing.Status = 404;
    FileOptions plainRedirect;
    plainRedirect.Status = 302;
    plainRedirect.Location = "http://127.0.0.1:{port}/list.txt";
    FileOptions secureRedirect;
    secureRedirect.Status = 302;
    secureRedirect.Location = "https://127.0.0.1:{port}/list.txt";
    FileOptions cut;
    // The body sent with this is "3.1.0\nSetup", 11 bytes, so the connection ends long before the
    // 5000 announced.
    cut.Length = "5000";
    // The oversized body is 2u << 20 = 2097152 bytes, twice the bound of 1048576 that its expected
    // reason names.
    return {
        {"list", "3.1.0\nSetup.exe\n", {}, false, false, ""},
        {"https redirect", "", secureRedirect, false, false, ""},
        {"404", "gone", missing, false, false, "HTTP 404"},
        {"web page", "3.1.0\nSetup.exe\n", html, false, false, "the service answered with a web page"},
        {"http redirect", "", plainRedirect, false, false, "Protocol \"http\" not supported"},
        {"2 MiB", std::string(2u << 20, 'x'), {}, false, false, "larger than 1048576 bytes"},
        {"cut short", "3.1.0\nSetup", cut, false, false, "transfer closed with"},
        {"wrong authority", "3.1.0\nSetup.exe\n", {}, false, true, "SSL certificate problem"},
        {"TLS 1.3 only", "3.1.0\nSetup.exe\n", {}, true, false, "OpenSSL/"},
    };
}

TEST(UpdateClient, AListIsReadOnlyFromAVerifiedServerWithinItsBounds) {
    if (!TestCertificates::Get().Made) {
        GTEST_SKIP() << "openssl could not make a certificate";
    }
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.name);
        HttpsServer server(c.tls13);
        ASSERT_TRUE(server.Running());
        // A good list is in place first, as the target of both redirects. The refused http
        // redirect therefore fails for its protocol and not for want of a list. The other cases,
        // except "list", put their own answer over it below.
        server.Put("list.txt", "3.1.0\nSetup.exe\n");
        if (std::string(c.name).find("redirect") != std::string::npos) {
            server.Put("moved.txt", c.body, c.options);
        } else if (std::string(c.name) != "list") {
            server.Put("list.txt", c.body, c.options);
        }
        const bool moved = std::string(c.name).find("redirect") != std::string::npos;
        ManualDispatcher ui;
        TUpdateClient client(
            ui, trusting(c.wrongAuthority ? TestCertificates::Get().Other : TestCertificates::Get().Cert));
        bool done = false;
        std::string text, error;
        client.FetchList(server.Url(moved ? "moved.txt" : "list.txt"), [&](std::string t, std::string e) {
            done = true;
            text = t;
            error = e;
        });
        // No event loop runs here, so the wait itself pumps the dispatcher the client was given.
        testing::WaitUntil([&] { return done; }, 60000, [&] { ui.Pump(); });
        // Without this, a request that never answered would leave error empty and look like a
        // success.
        ASSERT_TRUE(done);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(text, "3.1.0\nSetup.exe\n");
        } else {
            // Compared as a prefix, since the transport's messages may go on with details such as
            // byte counts. A shorter error simply differs, as substr(0, n) cuts nothing from it.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
            // A refused answer hands over no text, not even the 11 bytes that arrived in the cut
            // case.
            EXPECT_EQ(text, "");
        }
    }
}

TEST(UpdateClient, AModelFileIsWrittenWithinItsCapOrNotAtAll) {
    if (!TestCertificates::Get().Made) {
        GTEST_SKIP() << "openssl could not make a certificate";
    }
    HttpsServer server;
    ASSERT_TRUE(server.Running());
    server.Put("m/A.cabinet", std::string(3000, 'a'));
    server.Put("m/Big.cabinet", std::string(5000, 'b'));
    FileOptions cut;
    // 9000 is itself above the cap of 4000 set below, yet the expected reason is the cut: the cap
    // is held against the bytes that arrive (100), not against the announced length.
    cut.Length = "9000";
    server.Put("m/Cut.cabinet", std::string(100, 'c'), cut);
    testing::HttpsTempDir into("into");
    ManualDispatcher ui;
    THttpsSettings settings = trusting(TestCertificates::Get().Cert);
    // Lies between A's 3000 bytes, which must pass, and Big's 5000, which must not.
    settings.MaxFileBytes = 4000;
    TUpdateClient client(ui, settings);
    std::vector<IUpdateTransport::TFetched> results;
    bool done = false;
    size_t progressReports = 0;
    client.FetchFiles(
        {{server.Url("m/A.cabinet"), into.path / "A.cabinet"},
         {server.Url("m/Big.cabinet"), into.path / "Big.cabinet"},
         {server.Url("m/Cut.cabinet"), into.path / "Cut.cabinet"},
         {server.Url("m/None.cabinet"), into.path / "None.cabinet"}},
        [&](size_t, uint64_t, uint64_t) { ++progressReports; },
        [&](std::vector<IUpdateTransport::TFetched> r) {
            results = std::move(r);
            done = true;
        });
    testing::WaitUntil([&] { return done; }, 60000, [&] { ui.Pump(); });
    ASSERT_TRUE(done);
    // One result for each requested file, in the order of the request. A failure does not stop the
    // files after it: None still gets its own 404 after Big and Cut have failed.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].Error, "");
    EXPECT_EQ(std::filesystem::file_size(into.path / "A.cabinet"), 3000u);
    EXPECT_EQ(results[1].Error, "larger than 4000 bytes");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(results[2].Error.rfind("transfer closed with", 0), 0u) << results[2].Error;
    EXPECT_EQ(results[3].Error, "HTTP 404");
    // Big and Cut fail after bytes have come in, so this also checks that no partial file is left
    // behind.
    for (const char* gone : {"Big.cabinet", "Cut.cabinet", "None.cabinet"}) {
        EXPECT_FALSE(std::filesystem::exists(into.path / gone)) << gone;
    }
    // How many reports come depends on how the data arrives, so only a lower bound can be checked.
    EXPECT_GE(progressReports, 1u);
}

// The update check on the real transport: each list the service may answer with, at start (nothing
// is said unless a newer program is offered, here declined) and after the user's request (the reason
// is said).
TEST(UpdateClient, TheCheckIsSilentAtStartAndExplainsAfterTheButton) {
    if (!TestCertificates::Get().Made) {
        GTEST_SKIP() << "openssl could not make a certificate";
    }
    struct Case {
        const char* name;
        std::string body;
        std::string answer; // the box after the button; empty: none
        bool announced;     // shown at start too
    };
    const std::string unread = "The update list could not be read:\r\n\r\n";
    const std::string newer =
        "There is a newer version of the software, do you want to download it and update it?";
    // A version with two numbers counts as ending in zero: 3.1 equals 3.1.0, so nothing is
    // offered. A model takes four lines (name, version, link, oldest program version), and the
    // last case stops after three.
    const std::vector<Case> cases = {
        {"3.2.0 against 3.1.9", "3.2.0\nSetup.exe\n", newer, true},
        {"3.1 against 3.1.0", "3.1\nSetup.exe\n", "", false},
        {"error page", "<HTML>\n<body>x</body>\n", unread + "It is not a valid update list.", false},
        {"x.1.0", "x.1.0\nSetup.exe\n", unread + "It is not a valid update list.", false},
        {"model version 300", "3.1.0\nSetup.exe\nA\n300\nA.cabinet\n3.0.0\n",
         unread + "It is not a valid update list.", false},
        {"group cut short", "3.1.0\nSetup.exe\nA\n2\nA.cabinet\n", unread + "It is not a valid update list.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpsServer server;
        ASSERT_TRUE(server.Running());
        server.Put("versions.txt", c.body);
        testing::ModelFixture f;
        testing::HttpsTempDir libraryDir("library");
        TModelLibrary library(*f.project, libraryDir.path, "Vendrel");
        library.ReadLibraryFiles();
        TUpdateClient client(f.ui, trusting(TestCertificates::Get().Cert));
        // The name picks the running version: 3.1.9 for the first case, 3.1.0 for the others.
        // 3.2.0 is newer than 3.1.9 because the second number decides (2 over 1) before the third
        // (0 against 9) is looked at.
        const bool running319 = std::string(c.name).find("3.1.9") != std::string::npos;
        TLibraryUpdates updates(
            library, client,
            {server.Url(), "versions.txt", running319 ? TProgramVersion{3, 1, 9} : TProgramVersion{3, 1, 0}});
        RecordingMessageBox boxes;
        const TScopedMessageBoxService service(&boxes);
        const auto await = [&] {
            testing::WaitUntil([&] { return !updates.Checking(); }, 60000, [&] { f.ui.Pump(); });
            ASSERT_FALSE(updates.Checking());
        };
        boxes.answers = {TModalResult::mrNo};
        // True asks for the silent check made at start, false further down for the one the user
        // requests. Both run against the same served list, so only this argument can account for a
        // different outcome.
        ASSERT_TRUE(updates.ActualizaSoftware(true));
        await();
        EXPECT_EQ(boxes.shown.size(), c.announced ? 1u : 0u);
        // Emptied so that the checks below count only the second run's boxes, and the No is set
        // again for an offer made there.
        boxes.shown.clear();
        boxes.answers = {TModalResult::mrNo};
        ASSERT_TRUE(updates.ActualizaSoftware(false));
        await();
        if (c.answer.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text.substr(0, c.answer.size()), c.answer);
        }
    }
}

} // namespace
} // namespace vendrel
