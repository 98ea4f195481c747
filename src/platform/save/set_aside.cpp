/*
 * Looks for a name under which neither the file nor its companions would overwrite anything, then
 * renames the file first and the companions after it.
 */
#include "platform/save/set_aside.h"

#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace fs = std::filesystem;

bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string SetFileAside(const std::string& path, std::span<const char* const> companions, int64_t now,
                         std::string* error) {
    const std::string base = Format("%s.corrupt-%lld", path.c_str(), static_cast<long long>(now));
    std::string aside = base;
    for (int n = 1;; ++n) {
        bool taken = PathExists(aside);
        for (const char* c : companions) taken = taken || PathExists(aside + c);
        if (!taken) break;
        // Built from base, not from aside: when "f.corrupt-5" is taken the next tries are
        // "f.corrupt-5-1" and "f.corrupt-5-2".
        aside = Format("%s-%d", base.c_str(), n);
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        *error = ec.message();
        // Nothing has moved yet, so the companions stay beside their file.
        return {};
    }
    for (const char* c : companions) {
        if (PathExists(path + c)) fs::rename(path + c, aside + c, ec);
    }
    return aside;
}
