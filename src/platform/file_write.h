// Writing a whole file and knowing it arrived: the write, the flush and the close are each checked, so a
// full disk or a read-only place is an error with its reason, never a silent success.
// Cost: one buffered write of the bytes; no copy.
#pragma once

#include <string>
#include <string_view>

/// Creates or truncates `path` and writes `bytes` to it. False with `error` set to one line naming the
/// file and the reason ("cannot write out.json: No space left on device").
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);
