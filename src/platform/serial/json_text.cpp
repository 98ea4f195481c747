/*
 * Reads a file into a string and parses JSON without throwing on bad syntax. The ordinary parse
 * comes first; only if it fails is the text parsed again, by a handler that ignores the values and
 * keeps the error message, so a valid text costs a single pass.
 */
#include "platform/serial/json_text.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/serial/load_context.h"

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in) || in.eof();
}

namespace {

// Collects the parse error of a text the DOM parser refused (only run on that path).
struct ParseErrorSax : nlohmann::json_sax<Json> {
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        message = e.what();
        // "[json.exception.parse_error.101] parse error at line 2, column 3: ..." without the tag.
        if (size_t close = message.find("] "); message.rfind("[json.", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        // Returning false ends the parse at the first error, so the message kept is that of the
        // earliest fault.
        return false;
    }
};

}  // namespace

bool ParseJsonText(const std::string& text, const std::string& file, Json& out, std::string& error) {
    // With exceptions off, a syntax error gives a discarded value instead of a throw.
    out = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!out.is_discarded()) return true;
    ParseErrorSax sax;
    Json::sax_parse(text, &sax);
    // The parser's message can quote the text it read, so OneLine removes line breaks and limits
    // the length.
    error = OneLine(file + ": invalid JSON: " + (sax.message.empty() ? "parse error" : sax.message));
    return false;
}
