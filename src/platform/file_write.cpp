#include "platform/file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
bool Fail(const std::string& path, int err, std::string& error) {
    error = "cannot write " + path + ": " + (err ? std::strerror(err) : "the write failed");
    return false;
}
}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return Fail(path, errno, error);
    // A small file sits in the stream's buffer until the flush: that is where a full disk shows.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written) return Fail(path, writeError, error);
    if (!closed) return Fail(path, errno, error);
    return true;
}
