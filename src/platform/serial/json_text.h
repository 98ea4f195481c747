// Reading a data file's text and parsing it as JSON with a one-line error that names the file and the
// place of a syntax fault.
// Cost: load time only; linear in the file's size.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

/// The whole file; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);
/// Parses `text`; on failure false with "<file>: invalid JSON: parse error at line L, column C: ...".
bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error);
