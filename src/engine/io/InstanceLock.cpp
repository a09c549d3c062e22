/*
 * Takes an exclusive flock on a lock file in the given folder and ties it to an object's lifetime.
 * TryAcquire hands the open descriptor to a new InstanceLock, whose destructor unlocks and closes
 * it.
 */
#include "engine/io/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

InstanceLock::Outcome InstanceLock::TryAcquire(const std::filesystem::path& folder,
                                               std::unique_ptr<InstanceLock>& lock, std::string& error) {
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = file.string() + ": " + std::strerror(errno);
        return Outcome::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        // EWOULDBLOCK means that another open descriptor holds the lock; `error` is left untouched
        // then.
        if (why == EWOULDBLOCK) return Outcome::HeldByAnother;
        error = file.string() + ": " + std::strerror(why);
        return Outcome::Unavailable;
    }
    lock.reset(new InstanceLock(fd));
    return Outcome::Acquired;
}

InstanceLock::~InstanceLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

}  // namespace engine
