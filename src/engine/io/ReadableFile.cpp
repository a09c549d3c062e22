#include "engine/io/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {
namespace {

std::string Quote(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string TooLarge(const std::filesystem::path& path, std::uint64_t size, std::uint64_t limit,
                     bool atLeast) {
    return "cannot read " + Quote(path) + ": the file has " + (atLeast ? "more than " : "") +
           std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " it may have";
}

}  // namespace

std::optional<ReadableFile> ReadableFile::Open(const std::filesystem::path& path, std::uint64_t limit,
                                               std::string& error) {
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open " + Quote(path) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = "cannot read " + Quote(path) + ": " + std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "cannot read " + Quote(path) + ": " + std::strerror(EISDIR);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot read " + Quote(path) + ": it is " + KindOf(info.st_mode) + ", not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > limit) {
        error = TooLarge(path, size, limit, false);
        ::close(fd);
        return std::nullopt;
    }
    // Reads of a regular file never wait anyway; a library given the descriptor expects the usual
    // blocking one.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ReadableFile(fd, size, limit, path);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      limit_(other.limit_),
      path_(std::move(other.path_)) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        limit_ = other.limit_;
        path_ = std::move(other.path_);
    }
    return *this;
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

int ReadableFile::Release() {
    return std::exchange(fd_, -1);
}

std::optional<std::string> ReadableFile::ReadAll(std::string& error) {
    std::string text;
    text.resize(static_cast<std::size_t>(size_));
    std::size_t got = 0;
    // One byte past the limit tells a file that grew after the check from one that did not.
    const std::uint64_t most = limit_ + 1;
    auto readInto = [this](char* into, std::size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd_, into, room);
            if (n >= 0 || errno != EINTR) return n;
        }
    };
    char more[4096];
    for (;;) {
        ssize_t n = 0;
        if (got < text.size()) {
            n = readInto(text.data() + got, text.size() - got);
            if (n > 0) got += static_cast<std::size_t>(n);
        } else {
            // All the file held when it was opened is read: a small read tells whether it grew
            // since, without clearing room for more first (a level file is a few KB; cleared room
            // of 64 KB for each was most of reading the levels folder).
            if (got >= most) break;
            n = readInto(more, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof more, most - got)));
            if (n > 0) {
                text.append(more, static_cast<std::size_t>(n));
                got += static_cast<std::size_t>(n);
            }
        }
        if (n < 0) {
            error = "cannot read " + Quote(path_) + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
    }
    if (got > limit_) {
        error = TooLarge(path_, limit_, limit_, true);
        return std::nullopt;
    }
    text.resize(got);
    return text;
}

}  // namespace engine
