/*
 * Runs real shell scripts through RunProcessAndWait and reads back the files they write, then
 * checks the version text and memory figures. The fixture gives each test a fresh folder holding a
 * probe script, and removes it afterwards.
 */
#include "platform/core/system_helpers.h"

#include "platform/core/dispatcher.h"
#include "tests/platform/core/wait_until.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vendrel {
namespace {

namespace fs = std::filesystem;

class RunProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("vendrel_run_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "sub dir");
        script_ = dir_ / "sub dir" / "probe.sh";
        // The temporary stream closes the file at the end of this statement; a script still open
        // for writing could fail to start. The probe records its working folder, then each
        // argument in brackets, so wrong splitting shows.
        std::ofstream(script_)
            << "#!/bin/sh\npwd > out.txt\nfor a in \"$@\"; do echo \"[$a]\" >> out.txt; done\n";
        fs::permissions(script_, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_, script_;
};

TEST_F(RunProcess, RunsInTheProgramsFolderWithSplitParameters) {
    int err = -1;
    ManualDispatcher ui;
    bool pumped = false;
    ui.Queue([&] { pumped = true; });
    ASSERT_TRUE(
        RunProcessAndWait(script_.string(), "one \"two words\" three", "", true, false, false, err, &ui));
    // The queued call ran although this test never pumps the dispatcher itself: the wait did it.
    EXPECT_TRUE(pumped);
    EXPECT_EQ(Read(script_.parent_path() / "out.txt"),
              fs::canonical(script_.parent_path()).string() + "\n[one]\n[two words]\n[three]\n");
}

TEST_F(RunProcess, RelativeProgramPathWithAnotherFolder) {
    const fs::path old = fs::current_path();
    fs::current_path(dir_);
    int err = -1;
    const bool ok = RunProcessAndWait("sub dir/probe.sh", "", dir_.string(), true, false, false, err);
    // Restored before the assertion, which returns on failure and would leave the process in a
    // folder TearDown deletes.
    fs::current_path(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Read(dir_ / "out.txt"), fs::canonical(dir_).string() + "\n");
}

TEST_F(RunProcess, ReportsAProgramThatCannotStart) {
    int err = 0;
    EXPECT_FALSE(RunProcessAndWait((dir_ / "missing").string(), "", "", true, false, false, err));
    EXPECT_EQ(err, ENOENT);
}

// The updater's installer outlives the program that started it: a program nobody waits for leads a
// session of its own, away from this one's terminal.
TEST_F(RunProcess, AProgramNobodyWaitsForRunsInASessionOfItsOwn) {
    const fs::path probe = dir_ / "session.sh";
    // Field 6 of the stat file is the session id. The rename makes session.txt appear complete, so
    // the poll below can't read half of it.
    std::ofstream(probe) << "#!/bin/sh\ncut -d' ' -f6 /proc/$$/stat > session.tmp\necho $$ >> session.tmp\n"
                            "mv session.tmp session.txt\n";
    fs::permissions(probe, fs::perms::owner_all);
    int err = -1;
    ASSERT_TRUE(RunProcessAndWait(probe.string(), "", dir_.string(), false, false, false, err));
    testing::WaitUntil([&] { return fs::exists(dir_ / "session.txt"); }, 30000);
    std::istringstream lines(Read(dir_ / "session.txt"));
    pid_t session = 0, pid = -1;
    ASSERT_TRUE(lines >> session >> pid);
    // A session's id is the process id of its leader, so equality means the script leads its own.
    EXPECT_EQ(session, pid);
    EXPECT_NE(session, getsid(0));
}

TEST(FileVersion, UnknownUntilRegistered) {
    // Holds only while nothing earlier in this process has registered a version.
    EXPECT_EQ(GetFileVersionText(), "?");
    SetProgramFileVersion(2, 10, 0, 345);
    EXPECT_EQ(GetFileVersionText(), "2.10.0.345");
}

TEST(MemoryFigures, AreConsistent) {
    double installed = -1, available = -1, used = -1;
    GetPhysicalMemoryMB(installed, available, used);
    EXPECT_GT(installed, 0);
    EXPECT_GT(available, 0);
    EXPECT_LE(available, installed);
    EXPECT_DOUBLE_EQ(used, installed - available);

    const int64_t mine = GetProcessWorkingSet(static_cast<uint32_t>(getpid()));
    EXPECT_GT(mine, 0);
    EXPECT_EQ(mine % 1024, 0);
    // This id lies above the highest Linux allows, so no process can have it.
    EXPECT_EQ(GetProcessWorkingSet(0x7ffffff0u), 0);
    TrimWorkingSet();
}

} // namespace
} // namespace vendrel
