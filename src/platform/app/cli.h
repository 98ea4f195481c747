// The command line: the engine's flags plus any the game adds, one parser and one --help.
// Parsing is CLI11's (it finds each flag, its value, `--name=value` and stray words); the values are read by
// our own converters, so every number is checked in base 10 against its range. Cost: microseconds, once.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace CLI {
class App;
}

class CommandLine {
public:
    explicit CommandLine(std::string program);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    /// A flag without a value ("--headless").
    void AddFlag(const std::string& name, const std::string& help, bool* out);
    /// A flag with a value ("--seconds 90"); `parse` turns the text into the value and returns false
    /// when it is malformed. Given twice, each value is parsed in turn, so the last one wins.
    void AddValue(const std::string& name, const std::string& valueName, const std::string& help,
                  std::function<bool(const std::string&)> parse);
    /// As AddValue, with a reason for a malformed value that the error line quotes.
    void AddCheckedValue(const std::string& name, const std::string& valueName, const std::string& help,
                         std::function<bool(const std::string&, std::string& why)> parse);
    /// Any text but the empty one.
    void AddString(const std::string& name, const std::string& valueName, const std::string& help,
                   std::string* out);
    /// A whole number in base 10 within [min, max].
    void AddInt(const std::string& name, const std::string& valueName, const std::string& help, long* out,
                long min, long max);
    /// A finite number within [min, max].
    void AddDouble(const std::string& name, const std::string& valueName, const std::string& help,
                   double* out, double min, double max);

    enum class Result { Run, Help, Error };
    /// On Error, `error` is one line naming the flag, with a hint to --help.
    Result Parse(int argc, const char* const* argv, std::string& error);
    std::string Help() const;
    /// True when the flag was on the command line.
    bool Given(const std::string& name) const;

private:
    std::string program_;
    std::unique_ptr<CLI::App> app_;
};
