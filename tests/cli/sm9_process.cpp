#include "sm9_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace clitest {

namespace {

// A temporary file that is removed with the object.
class TempFile {
public:
    TempFile() {
        char name[] = "/tmp/sm9-cli-test-XXXXXX";
        m_fd = mkstemp(name);
        m_path = name;
    }
    ~TempFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return m_fd; }
    void Write(const std::string& text) const { std::ofstream(m_path, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
              const std::vector<std::string>& extraEnvironment) {
    TempFile in, out, err;
    in.Write(input);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        environment.emplace_back(*e);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The input was written through another open file, so this descriptor still reads from the start.
        dup2(in.fd(), 0);
        dup2(out.fd(), 1);
        dup2(err.fd(), 2);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    result.out = out.Read();
    result.err = err.Read();
    return result;
}

RunResult RunSm9(const std::vector<std::string>& args, const std::string& input) {
    return Run(SM9_BINARY, args, input);
}

std::vector<std::pair<std::string, std::string>> Assignments(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream text(out);
    std::string line;
    while (std::getline(text, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return lines;
}

std::string Value(const std::string& out, const std::string& name) {
    for (const auto& [key, value] : Assignments(out)) {
        if (key == name) {
            return value;
        }
    }
    return "";
}

} // namespace clitest
