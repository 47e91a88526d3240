// The command line of sm9: argument parsing and the option readers with their hexadecimal parsing, and the
// commands behind them. Layout: the arguments after the program name, each ended by a NUL byte (at most
// 32; the last may lack its NUL).
// Checks: a refused command line comes with a message; --help gives text; a command that runs (every one
// but selftest and speed, and without --msg-file, which reads files) exits 0, 1 or 2; on 2 it writes
// nothing to standard output and "sm9: error: " first to standard error; on 0 nothing to standard error
// and only name=HEX lines (upper-case, whole bytes) or "valid" to standard output.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "api_support.h"
#include "command_line.h"
#include "fuzz_check.h"

namespace {

constexpr std::size_t kMaxArguments = 32;

bool IsResultLine(const std::string& line) {
    if (line == "valid") {
        return true;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    for (std::size_t i = 0; i < equals; ++i) {
        const char c = line[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    const std::string hex = line.substr(equals + 1);
    for (const char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return hex.size() % 2 == 0;
}

// Redirects a standard stream into a string for the lifetime of the object.
class Capture {
public:
    explicit Capture(std::ostream& stream) : m_stream(stream), m_previous(stream.rdbuf(m_text.rdbuf())) {}
    ~Capture() { m_stream.rdbuf(m_previous); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::string Text() const { return m_text.str(); }

private:
    std::ostream& m_stream;
    std::ostringstream m_text;
    std::streambuf* m_previous;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStandardParams(); // silences the trace
    std::vector<std::string> arguments{"sm9"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() <= kMaxArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty() && arguments.size() <= kMaxArguments) {
        arguments.push_back(current);
    }
    std::vector<const char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);

    Invocation invocation;
    std::string error;
    if (!ParseCommandLine(static_cast<int>(arguments.size()), argv.data(), invocation, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    if (invocation.help) {
        const std::string text = invocation.command != nullptr ? CommandHelp(*invocation.command) : std::string(kUsage);
        FUZZ_CHECK(text.rfind("usage: sm9", 0) == 0);
        return 0;
    }
    if (invocation.command == nullptr || invocation.command->name == "selftest" ||
        invocation.command->name == "speed" || invocation.values.count("msg-file") != 0) {
        return 0;
    }

    int code = 0;
    std::string out, err;
    {
        const Capture capturedOut(std::cout);
        const Capture capturedErr(std::cerr);
        try {
            code = invocation.command->run(invocation);
        } catch (const std::exception& e) { // as main does
            std::cerr << "sm9: error: " << e.what() << '\n';
            code = kExitRefused;
        }
        out = capturedOut.Text();
        err = capturedErr.Text();
    }
    FUZZ_CHECK(code == kExitOk || code == kExitRefused || code == kExitUsage);
    if (code == kExitUsage) {
        FUZZ_CHECK(out.empty());
        FUZZ_CHECK(err.rfind("sm9: error: ", 0) == 0);
    }
    if (code == kExitOk) {
        FUZZ_CHECK(err.empty());
        std::istringstream lines(out);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            FUZZ_CHECK(IsResultLine(line));
            ++count;
        }
        FUZZ_CHECK(count > 0);
    }
    return 0;
}
