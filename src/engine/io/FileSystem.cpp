#include "engine/io/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

std::string Quote(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Unique within this process and across processes writing the same folder.
std::filesystem::path TempPathBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    return path.parent_path() / name;
}

bool WriteFully(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename is already visible to readers
    ::close(fd);
}

}  // namespace

std::optional<std::string> File::ReadAllText(const std::filesystem::path& path) {
    std::string ignored;
    return ReadAllText(path, ignored);
}

std::optional<std::string> File::ReadAllText(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read " + Quote(path) + ": " + ErrnoText(EISDIR);
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + Quote(path) + ": " + ErrnoText(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    int readError = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (readError != 0) {
        error = "cannot read " + Quote(path) + ": " + ErrnoText(readError);
        return std::nullopt;
    }
    return text;
}

void File::WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text) {
    const std::filesystem::path temp = TempPathBeside(path);
    auto fail = [&](const std::string& what, int error) {
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot write " + Quote(path) + ": " + what + ": " + ErrnoText(error));
    };

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        int error = errno;
        throw std::runtime_error("cannot write " + Quote(path) +
                                 ": cannot create temp file: " + ErrnoText(error));
    }
    if (!WriteFully(fd, text)) {
        int error = errno;
        ::close(fd);
        fail("write", error);
    }
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        fail("fsync", error);
    }
    if (::close(fd) != 0) fail("close", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("rename", errno);
    SyncFolder(path.parent_path());
}

bool File::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool File::CreateDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

void File::Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string error;
    auto bytes = ReadAllText(from, error);
    if (!bytes) throw std::runtime_error("cannot copy to " + Quote(to) + ": " + error);
    WriteAllTextAtomic(to, *bytes);
}

}  // namespace engine
