/*
 * Wraps a CLI11 parser so that a caller ties each flag to a variable or a converter, then calls
 * Parse once to fill them all. String, integer and number flags are thin converters over
 * AddCheckedValue, which turns a refused value into a CLI11 exception; Parse catches it and hands
 * back a result and one line of text. The variables behind the out pointers are written during
 * Parse, so they must outlive it.
 */
#include "platform/app/cli.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include "platform/number_text.h"

namespace {
// CLI11 stores a flag's text after '=' as its value; a flag takes none ("--headless=yes" is a mistake).
CLI::Validator NoValue() {
    // A bare flag arrives here as "true". An empty return accepts the value; other text is the
    // reason for refusing it.
    return CLI::Validator(
        [](std::string& value) { return value == "true" ? std::string() : std::string("takes no value"); },
        "");
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}
}  // namespace

// The option defaults apply to options added after them, so they are set before the help flag to
// list it under "flags" too.
CommandLine::CommandLine(std::string program)
    : program_(std::move(program)), app_(std::make_unique<CLI::App>("", program_)) {
    app_->option_defaults()->group("flags");
    app_->set_help_flag("-h,--help", "show this help");
    app_->get_formatter()->label("OPTIONS", "flags");
    app_->get_formatter()->label("Usage", "usage");
}

// Defined here because the header only forward-declares CLI::App, and unique_ptr needs the full
// type to delete it.
CommandLine::~CommandLine() = default;

void CommandLine::AddFlag(const std::string& name, const std::string& help, bool* out) {
    app_->add_flag_callback(
            name, [out] { *out = true; }, help)
        ->check(NoValue());
}

void CommandLine::AddValue(const std::string& name, const std::string& valueName, const std::string& help,
                           std::function<bool(const std::string&)> parse) {
    AddCheckedValue(name, valueName, help,
                    [parse = std::move(parse)](const std::string& v, std::string&) { return parse(v); });
}

void CommandLine::AddCheckedValue(const std::string& name, const std::string& valueName,
                                  const std::string& help,
                                  std::function<bool(const std::string&, std::string&)> parse) {
    // Values are applied in order: with "5" then "x", 5 is already stored when "x" throws.
    // ValidationError is a ParseError, so Parse catches it.
    auto apply = [name, valueName, parse = std::move(parse)](const std::vector<std::string>& values) {
        for (const std::string& v : values) {
            std::string why;
            if (!parse(v, why))
                throw CLI::ValidationError(name + " " + valueName,
                                           "bad value '" + v + "'" + (why.empty() ? "" : ": " + why));
        }
        return true;
    };
    // One value per occurrence; TakeAll lets the flag be repeated, which CLI11 refuses by default.
    app_->add_option(name, std::move(apply), help)
        ->type_name(valueName)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void CommandLine::AddString(const std::string& name, const std::string& valueName, const std::string& help,
                            std::string* out) {
    AddCheckedValue(name, valueName, help, [out](const std::string& v, std::string& why) {
        if (v.empty()) {
            why = "want some text";
            return false;
        }
        *out = v;
        return true;
    });
}

void CommandLine::AddInt(const std::string& name, const std::string& valueName, const std::string& help,
                         long* out, long min, long max) {
    AddCheckedValue(name, valueName, help, [out, min, max](const std::string& v, std::string& why) {
        return ParseWholeNumber(v, min, max, *out, why);
    });
}

void CommandLine::AddDouble(const std::string& name, const std::string& valueName, const std::string& help,
                            double* out, double min, double max) {
    AddCheckedValue(name, valueName, help, [out, min, max](const std::string& v, std::string& why) {
        return ParseNumber(v, min, max, *out, why);
    });
}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
    try {
        app_->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first or --help would be
        // reported as an error.
        return Result::Help;
    } catch (const CLI::ParseError& e) {
        error = program_ + ": " + OneLine(e.what()) + " (try " + program_ + " --help)";
        return Result::Error;
    }
    return Result::Run;
}

bool CommandLine::Given(const std::string& name) const {
    try {
        return app_->count(name) > 0;
    } catch (const CLI::OptionNotFound&) {
        // A name that was never added counts as not given.
        return false;
    }
}

std::string CommandLine::Help() const { return app_->help(); }
