#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// One game on one save: an advisory lock (flock) on "tidyshop.lock" in the data folder, held for
// the life of the process (the system lets it go when the process ends, however it ends).
class InstanceLock {
  public:
    enum class Outcome {
        Acquired,
        HeldByAnother,  // another game has the folder: this one must not write in it
        Unavailable     // no lock file can be made there (a read-only folder): nothing to guard
    };

    // Tries once, without waiting; `lock` holds it on success.
    static Outcome TryAcquire(const std::filesystem::path& folder, std::unique_ptr<InstanceLock>& lock,
                              std::string& error);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    static constexpr const char* kFileName = "tidyshop.lock";

  private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
