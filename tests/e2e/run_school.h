// Runs the school executable as a child process and collects its exit code and output.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

/// Runs SCHOOL_EXE with `args`; the environment is inherited.
RunResult RunSchool(const std::vector<std::string>& args);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

/// Starts SCHOOL_EXE with `args` without waiting, its output thrown away; -1 when it cannot start.
pid_t StartSchool(const std::vector<std::string>& args);
