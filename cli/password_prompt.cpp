// SPDX-License-Identifier: Apache-2.0
#include "password_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "quorvane/sm9_tools.h"

namespace quorvane {

namespace {

constexpr std::size_t kLongestTypedPassword = 1024;

// One line from the terminal with echo off (restored however the read ends).
bool ReadHidden(int tty, const std::string& prompt, std::string& out, std::string& error) {
    (void)!write(tty, prompt.data(), prompt.size());
    termios saved{};
    const bool isTerminal = tcgetattr(tty, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        (void)tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    out.clear();
    bool ok = true;
    for (;;) {
        char c = 0;
        const ssize_t n = read(tty, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || c == '\n') {
            ok = n > 0 || !out.empty();
            break;
        }
        if (out.size() == kLongestTypedPassword) {
            error = "the password is longer than " + std::to_string(kLongestTypedPassword) + " bytes";
            ok = false;
            break;
        }
        out.push_back(c);
    }
    if (isTerminal) {
        (void)tcsetattr(tty, TCSAFLUSH, &saved);
    }
    if (!out.empty() && out.back() == '\r') {
        out.pop_back();
    }
    if (ok && out.empty()) {
        error = "no password";
        ok = false;
    }
    if (!ok && error.empty()) {
        error = "cannot read the terminal";
    }
    return ok;
}

} // namespace

bool TerminalAvailable() {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        return false;
    }
    close(tty);
    return true;
}

bool PromptPassword(const std::string& prompt, bool twice, std::string& out, std::string& error) {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        error = "no terminal to ask for the password on";
        return false;
    }
    bool ok = ReadHidden(tty, prompt, out, error);
    if (ok && twice) {
        std::string again;
        ok = ReadHidden(tty, "Again: ", again, error);
        if (ok && again != out) {
            error = "the passwords differ";
            ok = false;
        }
        SecureWipe(again.data(), again.size());
    }
    close(tty);
    if (!ok) {
        SecureWipe(out.data(), out.size());
        out.clear();
    }
    return ok;
}

} // namespace quorvane
