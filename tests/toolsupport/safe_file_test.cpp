// SPDX-License-Identifier: Apache-2.0
// Writing files safely: the modes under several umasks, an existing target kept without leave to replace it
// (also one that appears while the file is written), a symbolic link refused, and a write that fails (a file
// size limit standing in for a full disk) leaving neither the target nor a temporary file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/scratch_directory.h"
#include "toolsupport/safe_file.h"

using namespace quorvane;

namespace {

using testsupport::FileContents;
using testsupport::ScratchDirectory;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

bool Write(const std::string& path, const std::string& text, SM9FileAccess access, bool replace, std::string& error,
           SM9FileRefusal& refusal) {
    return SM9WriteFileSafely(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), access, replace,
                              error, refusal);
}

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }

private:
    mode_t m_old;
};

TEST(SafeFile, ModesFollowTheKindOfFileAndTheUmask) {
    struct Case {
        mode_t umask;
        SM9FileAccess access;
        mode_t expected;
    };
    const Case cases[] = {{022, SM9FileAccess::Private, 0600},  {077, SM9FileAccess::Private, 0600},
                          {0277, SM9FileAccess::Private, 0600}, {0, SM9FileAccess::Private, 0600},
                          {022, SM9FileAccess::Public, 0644},   {027, SM9FileAccess::Public, 0640},
                          {0, SM9FileAccess::Public, 0666}};
    for (const Case& c : cases) {
        ScratchDirectory dir("quorvane-safe-file");
        const ScopedUmask mask(c.umask);
        std::string error;
        SM9FileRefusal refusal{};
        ASSERT_TRUE(Write(dir / "out", "data", c.access, false, error, refusal)) << error;
        EXPECT_EQ(ModeOf(dir / "out"), c.expected) << "umask " << std::oct << c.umask;
        EXPECT_EQ(FileContents(dir / "out"), "data");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
    }
}

TEST(SafeFile, AnExistingTargetIsReplacedOnlyWhenAllowed) {
    ScratchDirectory dir("quorvane-safe-file");
    std::string error;
    SM9FileRefusal refusal{};
    ASSERT_TRUE(Write(dir / "out", "old", SM9FileAccess::Public, false, error, refusal));
    EXPECT_FALSE(Write(dir / "out", "new", SM9FileAccess::Private, false, error, refusal));
    EXPECT_EQ(refusal, SM9FileRefusal::Target);
    EXPECT_NE(error.find("exists (give --force to replace it)"), std::string::npos) << error;
    EXPECT_EQ(FileContents(dir / "out"), "old");
    ASSERT_TRUE(Write(dir / "out", "new", SM9FileAccess::Private, true, error, refusal)) << error;
    EXPECT_EQ(FileContents(dir / "out"), "new");
    EXPECT_EQ(ModeOf(dir / "out"), 0600u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
}

TEST(SafeFile, ATargetThatAppearsWhileWritingIsKept) {
    ScratchDirectory dir("quorvane-safe-file");
    std::string error;
    SM9FileRefusal refusal{};
    auto file = SM9SafeFile::Create(dir / "out", SM9FileAccess::Public, false, error, refusal);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->Write(reinterpret_cast<const std::uint8_t*>("new"), 3, error));
    std::ofstream(dir / "out") << "theirs";
    EXPECT_FALSE(file->Commit(error, refusal));
    EXPECT_EQ(refusal, SM9FileRefusal::Target);
    EXPECT_EQ(FileContents(dir / "out"), "theirs");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
}

TEST(SafeFile, ASymbolicLinkIsRefusedAndWhatItNamesIsUntouched) {
    ScratchDirectory dir("quorvane-safe-file");
    std::ofstream(dir / "real") << "kept";
    ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
    for (const bool replace : {false, true}) {
        for (const char* name : {"link", "dangling"}) {
            std::string error;
            SM9FileRefusal refusal{};
            EXPECT_FALSE(Write(dir / name, "new", SM9FileAccess::Private, replace, error, refusal));
            EXPECT_EQ(refusal, SM9FileRefusal::Target);
            EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        }
    }
    EXPECT_EQ(FileContents(dir / "real"), "kept");
    EXPECT_EQ(dir.Entries().size(), 3u);
}

TEST(SafeFile, AFailedWriteLeavesNoFile) {
    ScratchDirectory dir("quorvane-safe-file");
    // A file size limit fails the write as a full disk would (EFBIG instead of ENOSPC).
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(10000, 'x');
    std::string error;
    SM9FileRefusal refusal{};
    const bool written = Write(dir / "out", big, SM9FileAccess::Private, false, error, refusal);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(refusal, SM9FileRefusal::System);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(SafeFile, AMissingDirectoryAndADirectoryTarget) {
    ScratchDirectory dir("quorvane-safe-file");
    std::string error;
    SM9FileRefusal refusal{};
    EXPECT_FALSE(Write(dir / "missing/out", "x", SM9FileAccess::Public, false, error, refusal));
    EXPECT_EQ(refusal, SM9FileRefusal::Target);
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);
    EXPECT_FALSE(Write(dir / "sub", "x", SM9FileAccess::Public, true, error, refusal));
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
    rmdir((dir / "sub").c_str());
    // Discarded before its commit: nothing stays.
    auto file = SM9SafeFile::Create(dir / "out", SM9FileAccess::Public, false, error, refusal);
    ASSERT_TRUE(file);
    file->Discard();
    EXPECT_TRUE(dir.Entries().empty());
}

} // namespace
