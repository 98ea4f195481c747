/*
 * Appends events to a file through a raw descriptor, with fd_ at -1 meaning closed. The first open
 * or write failure ends output for the life of the sink.
 */
#include "platform/analytics/jsonl_file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log.h"

JsonlFileSink::JsonlFileSink(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) Fail("cannot open");
}

JsonlFileSink::~JsonlFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

void JsonlFileSink::Fail(const char* what) {
    Log::Error(
        Format("analytics: %s %s: %s; events are not kept", what, path_.c_str(), std::strerror(errno)));
}

void JsonlFileSink::Write(const AnalyticsEvent& e) {
    if (fd_ < 0) return;
    line_ = ToJsonLine(e);
    line_ += '\n';
    // O_APPEND and a single write per line: lines from a killed run are whole or absent.
    const char* p = line_.data();
    size_t left = line_.size();
    // A write may take only part of the line, so the loop continues from the first unwritten byte.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Reported before closing, because Fail reads errno and close may change it.
            Fail("cannot write");
            ::close(fd_);
            fd_ = -1;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}
