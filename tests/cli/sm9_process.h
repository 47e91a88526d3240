#pragma once
// Runs the built sm9 binary as a child process with given arguments and standard input, capturing its exit
// code, standard output and standard error.
#include <string>
#include <utility>
#include <vector>

namespace clitest {

struct RunResult {
    int exitCode = -1; // -1 when the process did not exit normally (a crash)
    std::string out;
    std::string err;
};

// Runs `program` with `args` (argv[1..]) and `input` on standard input. Extra environment entries
// ("NAME=value") are added to the caller's environment.
RunResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
              const std::vector<std::string>& extraEnvironment = {});

// The built sm9.
RunResult RunSm9(const std::vector<std::string>& args, const std::string& input = "");

// The name=value lines of an output, in order.
std::vector<std::pair<std::string, std::string>> Assignments(const std::string& out);

// The value of `name` in name=value output; empty when absent.
std::string Value(const std::string& out, const std::string& name);

} // namespace clitest
