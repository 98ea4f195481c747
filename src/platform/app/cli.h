// The command line: the engine's flags plus any the game adds, one parser and one --help.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CommandLine {
public:
    explicit CommandLine(std::string program) : program_(std::move(program)) {}

    /// A flag without a value ("--headless").
    void AddFlag(const std::string& name, const std::string& help, bool* out);
    /// A flag with a value ("--seconds 90"); `parse` turns the text into the value and returns false
    /// when it is malformed.
    void AddValue(const std::string& name, const std::string& valueName, const std::string& help,
                  std::function<bool(const std::string&)> parse);
    /// As AddValue, with a reason for a malformed value that the error line quotes.
    void AddCheckedValue(const std::string& name, const std::string& valueName, const std::string& help,
                         std::function<bool(const std::string&, std::string& why)> parse);
    void AddString(const std::string& name, const std::string& valueName, const std::string& help,
                   std::string* out);
    void AddInt(const std::string& name, const std::string& valueName, const std::string& help, long* out,
                long min, long max);
    void AddDouble(const std::string& name, const std::string& valueName, const std::string& help,
                   double* out, double min, double max);

    enum class Result { Run, Help, Error };
    /// On Error, `error` is one line naming the flag, with a hint to --help.
    Result Parse(int argc, const char* const* argv, std::string& error);
    std::string Help() const;
    /// True when the flag was on the command line.
    bool Given(const std::string& name) const;

private:
    struct Option {
        std::string name, valueName, help;
        bool* flag = nullptr;
        std::function<bool(const std::string&, std::string&)> parse;
    };
    std::string program_;
    std::vector<Option> options_;
    std::vector<std::string> given_;
};
