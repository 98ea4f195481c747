// Moving a damaged file out of the way without destroying it: FILE becomes FILE.corrupt-<time>[-<n>].
// Cost: a few stat calls and one rename per file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

/// True when something (a file, a folder, a dangling link) is at `path`.
bool PathExists(const std::string& path);

/// Renames `path` to the first free `path`.corrupt-<now>[-<n>] name, and each existing `path` +
/// companion (e.g. "-wal") to that name + companion; a name is taken when any of them exists.
/// Returns the new name, or empty with *error set when `path` cannot be moved.
std::string SetFileAside(const std::string& path, std::span<const char* const> companions, int64_t now,
                         std::string* error);
