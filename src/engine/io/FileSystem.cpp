/*
 * Reads and writes whole files and keeps dated copies beside them. New content goes to a uniquely
 * named temp file in the target's folder, is synced, and is then renamed onto the target, or
 * linked to a free name for a kept copy. The temp name carries the writer's process id, so that a
 * later sweep can tell the leftovers of ended processes from files still being written.
 * ReadAllText and WriteAllTextAtomic look up injected test failures before they touch the real
 * file. Failed reads return nothing with an error text, while failed writes throw.
 */
#include "engine/io/FileSystem.h"

#include "engine/io/ReadableFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

std::atomic<File::WrittenHook> g_writtenHook{nullptr};

std::string Quote(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

constexpr std::string_view kTempMark = ".tmp-";

// Unique within this process and across processes writing the same folder:
// ".<name>.tmp-<pid>-<count>".
std::filesystem::path TempPathBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    // For "saves/a.json" written by process 4321 the first temp file is
    // "saves/.a.json.tmp-4321-0". Staying in the target's folder keeps it on the same file system,
    // which rename() and link() need.
    std::string name = "." + path.filename().string() + std::string(kTempMark) + std::to_string(::getpid()) +
                       "-" + std::to_string(counter.fetch_add(1));
    return path.parent_path() / name;
}

// The writer's process id when `name` is one of TempPathBeside's names.
std::optional<pid_t> TempFileWriter(std::string_view name) {
    const std::size_t mark = name.rfind(kTempMark);
    // The last mark counts, since the target's own name may contain one too. A mark before
    // position 2 leaves no file name between the leading dot and the mark.
    if (name.empty() || name.front() != '.' || mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    const std::string_view rest = name.substr(mark + kTempMark.size());
    const char* end = rest.data() + rest.size();
    pid_t pid = 0;
    auto [afterPid, pidError] = std::from_chars(rest.data(), end, pid);
    // For ".a.json.tmp-4321-0" the number ends at the dash and gives 4321. Zero and negative ids
    // are refused because kill() takes those for process groups.
    if (pidError != std::errc() || pid <= 0 || afterPid == end || *afterPid != '-') return std::nullopt;
    unsigned count = 0;
    auto [afterCount, countError] = std::from_chars(afterPid + 1, end, count);
    // The count must run to the end of the name, so ".a.json.tmp-4321-0x" is left alone as
    // somebody else's file.
    if (countError != std::errc() || afterCount != end) return std::nullopt;
    return pid;
}

bool ProcessIsRunning(pid_t pid) {
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it
    // exists but belongs to another user, so it counts as running.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

struct ReadFailures {
    std::mutex mutex;
    std::map<std::filesystem::path, std::string> byPath;
};

ReadFailures& InjectedReadFailures() {
    static ReadFailures failures;
    return failures;
}

// Returns a copy of the text, so that the caller can use it after the lock is released.
std::optional<std::string> InjectedReadFailure(const std::filesystem::path& path) {
    ReadFailures& failures = InjectedReadFailures();
    std::lock_guard lock(failures.mutex);
    if (failures.byPath.empty()) return std::nullopt;
    const auto it = failures.byPath.find(path.lexically_normal());
    if (it == failures.byPath.end()) return std::nullopt;
    return it->second;
}

std::map<std::filesystem::path, int>& InjectedWriteFailures() {
    static std::map<std::filesystem::path, int> failures;
    return failures;
}

// On false, errno still holds the error of write(); callers must take it before their next system
// call.
bool WriteFully(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take only a part: if 4 of 10 bytes went out, the next round starts at the
        // fifth byte with 6 left.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the current folder.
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

std::optional<std::string> File::ReadAllText(const std::filesystem::path& path, std::string& error,
                                             std::uint64_t limit) {
    if (auto injected = InjectedReadFailure(path)) {
        error = "cannot read " + Quote(path) + ": " + *injected;
        return std::nullopt;
    }
    auto file = ReadableFile::Open(path, limit, error);
    if (!file) return std::nullopt;
    return file->ReadAll(error);
}

void File::WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text) {
    const std::filesystem::path temp = TempPathBeside(path);
    // Removes the temp file and throws, so control never comes back from it. The error number is
    // passed by value because unlink() may change errno.
    auto fail = [&](const std::string& what, int error) {
        ::unlink(temp.c_str());
        throw FileWriteError("cannot write " + Quote(path) + ": " + what + ": " + ErrnoText(error), path,
                             error);
    };
    // Comes before the temp file is created, so an injected failure leaves nothing in the folder.
    if (const auto& injected = InjectedWriteFailures(); !injected.empty())
        if (auto it = injected.find(path.lexically_normal()); it != injected.end())
            throw FileWriteError("cannot write " + Quote(path) + ": " + ErrnoText(it->second), path,
                                 it->second);

    // O_EXCL makes the call fail if the name is already taken, so no other writer's temp file is
    // overwritten.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        int error = errno;
        throw FileWriteError("cannot write " + Quote(path) + ": cannot create temp file: " + ErrnoText(error),
                             path, error);
    }
    if (!WriteFully(fd, text)) {
        // Saved first, because close() may overwrite errno.
        int error = errno;
        ::close(fd);
        fail("write", error);
    }
    // The bytes must be on disk before the rename; otherwise a crash could leave the target's name
    // on an empty or partial file.
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        fail("fsync", error);
    }
    if (::close(fd) != 0) fail("close", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("rename", errno);
    // The rename is a change to the folder, so the folder is synced as well. The hook comes last
    // and so hears only of writes that succeeded.
    SyncFolder(path.parent_path());
    if (WrittenHook hook = g_writtenHook.load()) hook(path);
}

// There is one hook at a time: a later call replaces the earlier one, and null turns it off.
void File::SetWrittenHook(WrittenHook hook) {
    g_writtenHook.store(hook);
}

// An error during the check, such as a parent folder that may not be searched, gives false.
bool File::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool File::CreateDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories() returns false for a folder that was already there, so the answer comes
    // from looking at the path afterwards.
    return std::filesystem::is_directory(path, ec);
}

void File::Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string error;
    // The whole source is held in memory and read with the default limit, kTextLimit: a file above
    // 16 MiB is not copied.
    auto bytes = ReadAllText(from, error);
    if (!bytes) throw std::runtime_error("cannot copy to " + Quote(to) + ": " + error);
    WriteAllTextAtomic(to, *bytes);
}

namespace {

// "<stamp>" or "<stamp>-<n>" after "<file>.<tag>-": its place in time, oldest first.
std::optional<std::pair<std::string, unsigned>> CopyOrder(std::string_view rest) {
    constexpr std::size_t kStamp = 15;  // 20270103T041500
    if (rest.size() < kStamp) return std::nullopt;
    // A name without a number is the first of its second and counts as 1, while
    // "20270103T041500-12" gives 12. Stamps have a fixed width, so text order is time order; the
    // number is compared as a number, which puts 12 after 2.
    std::pair<std::string, unsigned> order{std::string(rest.substr(0, kStamp)), 1};
    rest.remove_prefix(kStamp);
    if (rest.empty()) return order;
    if (rest.front() != '-') return std::nullopt;
    rest.remove_prefix(1);
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), order.second);
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return order;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return text;
}

}  // namespace

std::vector<std::filesystem::path> File::KeptCopies(const std::filesystem::path& path, std::string_view tag) {
    const std::string prefix = path.filename().string() + "." + std::string(tag) + "-";
    std::vector<std::pair<std::pair<std::string, unsigned>, std::filesystem::path>> found;
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    // A folder that cannot be opened sets `ec` and ends the loop at once, so the result is then
    // empty.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        // The prefix alone could match unrelated names, so the rest must parse as a stamp too.
        if (auto order = CopyOrder(std::string_view(name).substr(prefix.size())))
            found.emplace_back(*order, it->path());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> copies;
    for (auto& [order, file] : found) copies.push_back(std::move(file));
    return copies;
}

std::filesystem::path File::KeepCopy(const std::filesystem::path& path, std::string_view tag,
                                     std::size_t keep) {
    std::string error;
    auto bytes = ReadAllText(path, error);
    if (!bytes) throw std::runtime_error("cannot keep a copy of " + Quote(path) + ": " + error);
    // A file read again as it was (each start reads a damaged save until a save replaces it) is
    // kept once.
    const auto earlier = KeptCopies(path, tag);
    if (!earlier.empty()) {
        std::string ignored;
        // An earlier copy that cannot be read yields nothing, which never equals `bytes`, so a new
        // copy is made in that case.
        if (ReadAllText(earlier.back(), ignored) == bytes) return earlier.back();
    }
    const std::filesystem::path temp = TempPathBeside(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot keep a copy of " + Quote(path) + ": " + ErrnoText(errno));
    const bool written = WriteFully(fd, *bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot keep a copy of " + Quote(path) + ": " + ErrnoText(writeError));
    }
    // link() gives the copy its name only when the name is free: a kept copy is never replaced.
    // Within one second the copies are numbered on from the newest, so that a name freed by
    // pruning is never taken again out of order.
    const std::string stamp = UtcStamp();
    const std::string prefix = path.filename().string() + "." + std::string(tag) + "-";
    unsigned first = 1;
    if (!earlier.empty()) {
        const auto newest = CopyOrder(earlier.back().filename().string().substr(prefix.size()));
        // If the newest copy of this second is number 3, the search starts at 4, even when 1 and 2
        // have been pruned. A new second starts at 1 again.
        if (newest && newest->first == stamp) first = newest->second + 1;
    }
    const std::string base = path.string() + "." + std::string(tag) + "-" + stamp;
    std::filesystem::path copy;
    for (unsigned n = first;; ++n) {
        copy = n == 1 ? base : base + "-" + std::to_string(n);
        // link() adds a second name to the synced file, so removing the temp name afterwards
        // leaves the copy whole.
        if (::link(temp.c_str(), copy.c_str()) == 0) break;
        // Only a taken name is worth another try with the next number. The bound keeps the loop
        // from running on without end.
        if (errno != EEXIST || n > first + 10000) {
            const int linkError = errno;
            ::unlink(temp.c_str());
            throw std::runtime_error("cannot keep a copy of " + Quote(path) + ": " + ErrnoText(linkError));
        }
    }
    ::unlink(temp.c_str());
    SyncFolder(path.parent_path());
    auto copies = KeptCopies(path, tag);
    // The list is oldest first: with 7 copies and `keep` 5, indexes 0 and 1 go. Adding `keep` to
    // `i` avoids the unsigned wrap that subtracting it from a smaller size would cause.
    for (std::size_t i = 0; i + keep < copies.size(); ++i) {
        std::error_code ignored;
        std::filesystem::remove(copies[i], ignored);
    }
    return copy;
}

int File::RemoveStaleTempFiles(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto pid = TempFileWriter(it->path().filename().string());
        // Names of another form are skipped, and so are files whose writer may still rename them.
        if (!pid || ProcessIsRunning(*pid)) continue;
        std::error_code removeError;
        // Uses its own error code, so that one file that cannot be removed does not end the walk
        // through `ec`.
        if (it->is_regular_file(removeError) && std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

void File::FailReadsForTests(const std::filesystem::path& path, std::string error) {
    ReadFailures& failures = InjectedReadFailures();
    std::lock_guard lock(failures.mutex);
    // Keys are normalized as text only: "a/./b" and "a/b" match, but a relative and an absolute
    // spelling of one file do not.
    failures.byPath[path.lexically_normal()] = std::move(error);
}

void File::ClearReadFailuresForTests() {
    ReadFailures& failures = InjectedReadFailures();
    std::lock_guard lock(failures.mutex);
    failures.byPath.clear();
}

void File::FailWritesForTests(const std::filesystem::path& path, int errorNumber) {
    // Setting the same path again replaces its error number.
    InjectedWriteFailures()[path.lexically_normal()] = errorNumber;
}

void File::ClearWriteFailuresForTests() {
    InjectedWriteFailures().clear();
}

}  // namespace engine
