#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A zip archive opened for reading, the one place the engine talks to libzip's reader. Opening
// checks the archive's structure and every entry name (a name that would leave the archive
// makes the whole archive refuse to open). Reads may come from any thread.
class ZipArchive {
  public:
    static std::shared_ptr<ZipArchive> OpenFile(const std::filesystem::path& path, std::string& error);
    static std::shared_ptr<ZipArchive> OpenMemory(std::string bytes, std::string& error);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The file entries in archive order; folder entries are left out.
    const std::vector<std::string>& names() const;
    bool Contains(std::string_view name) const;
    // The entry's bytes; null with the reason when it is missing, damaged or the archive closed.
    std::optional<std::string> Read(std::string_view name, std::string& error) const;
    void Close();
    bool closed() const;

    // Entries larger than this are refused rather than allocated.
    static constexpr std::uint64_t kMaxEntryBytes = 512ull << 20;

    struct Impl;

  private:
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Builds a zip archive in memory, the one place the engine talks to libzip's writer. Entries
// are stored with a fixed time so that the same input gives the same bytes.
class ZipWriter {
  public:
    // False, with the reason, when the name would leave the archive or is already taken.
    bool Add(std::string name, std::string bytes, std::string& error);
    // The archive's bytes; null with the reason when libzip fails.
    std::optional<std::string> Finish(std::string& error);

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace engine
