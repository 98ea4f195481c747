/*
 * Matches the words of argv against a list of registered flags and writes the values straight into
 * the caller's variables. The typed Add methods wrap a conversion in a lambda and end in
 * AddCheckedValue, so Parse knows just two kinds of option: one with a bool pointer and one with a
 * parse function. Options must be added before Parse or Help runs, and their target pointers must
 * still be valid during Parse.
 */
#include "platform/app/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

void CommandLine::AddFlag(const std::string& name, const std::string& help, bool* out) {
    options_.push_back({name, "", help, out, nullptr});
}

void CommandLine::AddValue(const std::string& name, const std::string& valueName, const std::string& help,
                           std::function<bool(const std::string&)> parse) {
    // The reason string is left empty, so Parse reports the bad value without an explanation.
    AddCheckedValue(name, valueName, help,
                    [parse = std::move(parse)](const std::string& v, std::string&) { return parse(v); });
}

void CommandLine::AddCheckedValue(const std::string& name, const std::string& valueName,
                                  const std::string& help,
                                  std::function<bool(const std::string&, std::string&)> parse) {
    options_.push_back({name, valueName, help, nullptr, std::move(parse)});
}

void CommandLine::AddString(const std::string& name, const std::string& valueName, const std::string& help,
                            std::string* out) {
    AddValue(name, valueName, help, [out](const std::string& v) {
        if (v.empty()) return false;
        *out = v;
        return true;
    });
}

void CommandLine::AddInt(const std::string& name, const std::string& valueName, const std::string& help,
                         long* out, long min, long max) {
    AddValue(name, valueName, help, [out, min, max](const std::string& v) {
        char* end = nullptr;
        errno = 0;
        long n = std::strtol(v.c_str(), &end, 10);
        // strtol stops at the first character it can't use, so "12x" fails on *end. Empty text
        // needs its own test because there *end is the terminator too. A number too large for a
        // long shows only in errno, hence the reset before the call.
        if (v.empty() || *end || errno || n < min || n > max) return false;
        *out = n;
        return true;
    });
}

void CommandLine::AddDouble(const std::string& name, const std::string& valueName, const std::string& help,
                            double* out, double min, double max) {
    AddValue(name, valueName, help, [out, min, max](const std::string& v) {
        char* end = nullptr;
        errno = 0;
        double d = std::strtod(v.c_str(), &end);
        // The range test is negated so that "nan", which strtod accepts, is refused: both
        // comparisons with it are false.
        if (v.empty() || *end || errno || !(d >= min && d <= max)) return false;
        *out = d;
        return true;
    });
}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
    const std::string hint = " (try " + program_ + " --help)";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Result::Help;
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=', so "--seconds=90" gives the name --seconds and the value 90,
        // and later '=' signs stay in the value.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto it =
            std::find_if(options_.begin(), options_.end(), [&](const Option& o) { return o.name == arg; });
        if (it == options_.end()) {
            error = program_ + ": unknown flag " + arg + hint;
            return Result::Error;
        }
        // Recorded after the split, so Given finds the flag by its bare name in either spelling.
        given_.push_back(arg);
        if (it->flag) {
            if (inlineValue) {
                error = program_ + ": " + arg + " takes no value" + hint;
                return Result::Error;
            }
            *it->flag = true;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = program_ + ": " + arg + " needs a value " + it->valueName + hint;
                return Result::Error;
            }
            // The next word is taken as it is, even one that starts with dashes: "--scene --help"
            // asks for a scene called --help.
            value = argv[++i];
        }
        std::string why;
        if (!it->parse(value, why)) {
            error = program_ + ": bad value '" + value + "' for " + arg + " " + it->valueName +
                    (why.empty() ? "" : ": " + why) + hint;
            return Result::Error;
        }
    }
    return Result::Run;
}

bool CommandLine::Given(const std::string& name) const {
    return std::find(given_.begin(), given_.end(), name) != given_.end();
}

std::string CommandLine::Help() const {
    std::string out = "usage: " + program_ + " [flags]\n\nflags:\n";
    size_t width = 0;
    for (const Option& o : options_) width = std::max(width, o.name.size() + 1 + o.valueName.size());
    for (const Option& o : options_) {
        std::string left = o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        // left is at most width long, so the padding can't wrap below zero. If the widest entry
        // were "--report FILE.json" (18), "--headless" (10) would get 10 spaces and both help
        // texts would start in the same column.
        out += "  " + left + std::string(width - left.size() + 2, ' ') + o.help + "\n";
    }
    out += "  --help" + std::string(width > 6 ? width - 6 + 2 : 2, ' ') + "show this help\n";
    return out;
}
