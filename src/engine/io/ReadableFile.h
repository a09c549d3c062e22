#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A file from outside the game (a save, a level, a bundle, a setting) opened for reading and
// checked before a byte of it is read: opening never waits (a FIFO with no writer, a device), and
// only a regular file no larger than the reader's limit is let through. Reading takes at most the
// limit plus one byte, so a file that grows after the check is still refused.
class ReadableFile {
  public:
    // The file, or nothing with `error` saying why ("… is not a regular file", "… has N bytes,
    // more than the L …", or the system's reason it cannot be opened).
    static std::optional<ReadableFile> Open(const std::filesystem::path& path, std::uint64_t limit,
                                            std::string& error);

    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile();

    // Every byte (at most the limit); nothing, with `error`, on a read error or past the limit.
    std::optional<std::string> ReadAll(std::string& error);

    int descriptor() const { return fd_; }
    // The size when it was checked.
    std::uint64_t size() const { return size_; }
    // Hands the descriptor over (to a library that closes it); this object no longer owns it.
    int Release();

  private:
    ReadableFile(int fd, std::uint64_t size, std::uint64_t limit, std::filesystem::path path)
        : fd_(fd), size_(size), limit_(limit), path_(std::move(path)) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t limit_ = 0;
    std::filesystem::path path_;
};

}  // namespace engine
