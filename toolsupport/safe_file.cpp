// SPDX-License-Identifier: Apache-2.0
#include "toolsupport/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace quorvane {

namespace {

// The temporary files alive, for the signal handler: fixed slots of fixed size, so that the handler only reads
// memory and calls unlink (both async-signal-safe).
constexpr std::size_t kSlots = 16;
constexpr std::size_t kSlotPath = 4096;
struct Slot {
    std::atomic<bool> used{false};
    char path[kSlotPath];
};
std::array<Slot, kSlots> g_slots;

int Register(const std::string& path) {
    if (path.size() >= kSlotPath) {
        return -1;
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (!g_slots[i].used.load() && g_slots[i].used.compare_exchange_strong(expected, true)) {
            std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Unregister(const std::string& path) {
    for (Slot& slot : g_slots) {
        if (slot.used.load() && path == slot.path) {
            slot.used.store(false);
            return;
        }
    }
}

extern "C" void RemoveOnSignal(int signal) {
    for (Slot& slot : g_slots) {
        if (slot.used.load()) {
            (void)unlink(slot.path);
        }
    }
    std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Errno(int error) {
    return std::strerror(error);
}

// Writes all `size` bytes with put(data, n, done), where done counts what is already written (write, or pwrite
// at an offset plus done), again after an interruption. False with the reason when a write fails.
template <class Put>
bool WriteAll(const std::string& target, const std::uint8_t* data, std::size_t size, std::string& error, Put put) {
    std::uint64_t done = 0;
    while (size > 0) {
        const ssize_t n = put(data, size, done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "cannot write " + target + ": " + Errno(errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

// The target may be written: not a symbolic link, not present unless it may be replaced, not a directory.
bool TargetAllowed(const std::string& target, bool replace, std::string& error) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = "cannot check " + target + ": " + Errno(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        error = target + " is a symbolic link: give the path of the file itself";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = target + " is a directory";
        return false;
    }
    if (!replace) {
        error = target + " exists (give --force to replace it)";
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<SM9SafeFile> SM9SafeFile::Create(const std::string& target, SM9FileAccess access, bool replace,
                                                 std::string& error, SM9FileRefusal& refusal) {
    refusal = SM9FileRefusal::Target;
    if (target.empty() || target.back() == '/') {
        error = "'" + target + "' names no file";
        return nullptr;
    }
    if (!TargetAllowed(target, replace, error)) {
        return nullptr;
    }
    const std::string directory = DirectoryOf(target);
    const mode_t mode = access == SM9FileAccess::Private ? 0600 : 0666;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        const std::string temporary = directory + "/." + BaseName(target) + "." + suffix + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            refusal = errno == ENOENT || errno == ENOTDIR || errno == EACCES ? SM9FileRefusal::Target
                                                                             : SM9FileRefusal::System;
            error = "cannot create a file in " + directory + ": " + Errno(errno);
            return nullptr;
        }
        // A private file is 0600 whatever the umask took away (the owner must read it back).
        if (access == SM9FileAccess::Private && fchmod(fd, 0600) != 0) {
            error = "cannot set the mode of " + temporary + ": " + Errno(errno);
            close(fd);
            unlink(temporary.c_str());
            refusal = SM9FileRefusal::System;
            return nullptr;
        }
        (void)Register(temporary);
        refusal = SM9FileRefusal::None;
        return std::unique_ptr<SM9SafeFile>(new SM9SafeFile(target, temporary, fd, replace));
    }
    refusal = SM9FileRefusal::System;
    error = "cannot create a temporary file in " + directory;
    return nullptr;
}

std::unique_ptr<SM9SafeFile> SM9SafeFile::CreateUnnamed(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string directory = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    int fd = open(directory.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a named one, removed at once.
        std::string path = directory + "/.sm9-spool-XXXXXX";
        fd = mkostemp(path.data(), O_CLOEXEC);
        if (fd >= 0) {
            unlink(path.c_str());
        }
    }
    if (fd < 0) {
        error = "cannot create a temporary file in " + directory + ": " + Errno(errno);
        return nullptr;
    }
    return std::unique_ptr<SM9SafeFile>(new SM9SafeFile("a temporary file", "", fd, false));
}

SM9SafeFile::~SM9SafeFile() {
    Discard();
}

void SM9SafeFile::Discard() {
    if (m_done) {
        return;
    }
    m_done = true;
    close(m_fd);
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
        Unregister(m_temporary);
    }
}

bool SM9SafeFile::Write(const std::uint8_t* data, std::size_t size, std::string& error) {
    return WriteAll(m_target, data, size, error,
                    [this](const std::uint8_t* d, std::size_t n, std::uint64_t) { return write(m_fd, d, n); });
}

bool SM9SafeFile::WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size, std::string& error) {
    return WriteAll(m_target, data, size, error,
                    [this, offset](const std::uint8_t* d, std::size_t n, std::uint64_t done) {
                        return pwrite(m_fd, d, n, static_cast<off_t>(offset + done));
                    });
}

bool SM9SafeFile::Commit(std::string& error, SM9FileRefusal& refusal) {
    refusal = SM9FileRefusal::System;
    if (m_done || m_temporary.empty()) {
        error = "internal error: " + m_target + " cannot be committed";
        return false;
    }
    // The data reaches the disk before the name does: a full disk or an input/output error shows here, not
    // after the rename.
    if (fsync(m_fd) != 0 || close(m_fd) != 0) {
        error = "cannot write " + m_target + ": " + Errno(errno);
        m_fd = -1;
        Discard();
        return false;
    }
    m_fd = -1;
    // The target again: it may have appeared, or become a link, since the temporary file was made.
    if (!TargetAllowed(m_target, m_replace, error)) {
        refusal = SM9FileRefusal::Target;
        Discard();
        return false;
    }
    int renamed = 0;
    if (m_replace) {
        renamed = rename(m_temporary.c_str(), m_target.c_str());
    } else {
        // Without replacing: link fails when the target exists, where rename would replace it.
        renamed = link(m_temporary.c_str(), m_target.c_str());
        if (renamed != 0 && (errno == EPERM || errno == EOPNOTSUPP)) {
            // A file system without hard links: the target was checked just above.
            renamed = rename(m_temporary.c_str(), m_target.c_str());
        } else if (renamed == 0) {
            unlink(m_temporary.c_str());
        } else if (errno == EEXIST) {
            refusal = SM9FileRefusal::Target;
        }
    }
    if (renamed != 0) {
        error = (refusal == SM9FileRefusal::Target ? m_target + " exists (give --force to replace it)"
                                                   : "cannot rename into " + m_target + ": " + Errno(errno));
        Discard();
        return false;
    }
    m_done = true;
    Unregister(m_temporary);
    refusal = SM9FileRefusal::None;
    return true;
}

bool SM9WriteFileSafely(const std::string& target, const std::uint8_t* data, std::size_t size, SM9FileAccess access,
                        bool replace, std::string& error, SM9FileRefusal& refusal) {
    auto file = SM9SafeFile::Create(target, access, replace, error, refusal);
    if (!file) {
        return false;
    }
    if (!file->Write(data, size, error)) {
        refusal = SM9FileRefusal::System;
        return false;
    }
    return file->Commit(error, refusal);
}

void SM9RemoveTemporaryFilesOnSignal() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = RemoveOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

} // namespace quorvane
