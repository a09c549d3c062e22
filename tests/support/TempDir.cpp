/*
 * Makes throwaway folders and points the engine's paths at them while a test runs. SetUp redirects
 * the paths before resetting the prefs, and TearDown clears the paths before the TempDir members
 * are destroyed and delete their folders.
 */
#include "support/TempDir.h"

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/log/Log.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("tidyshop-test-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
        // create_directory returns false if the folder already exists, so a leftover from an
        // earlier process with the same id only moves the counter on. Other failures throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            break;
        }
    }
}

TempDir::~TempDir() {
    // The error_code overloads keep a failed removal from throwing out of the destructor.
    std::error_code ec;
    // A test may have taken permissions away; give them back so removal works.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

void IsolatedDataTest::SetUp() {
    engine::Paths::SetPersistentData(persistent.path());
    engine::Paths::SetDataRoot(dataRoot.path());
    engine::Paths::SetAppData(appData.path());
    engine::Prefs::ResetForTests();
    engine::Log::ClearCapture();
}

void IsolatedDataTest::TearDown() {
    engine::File::ClearReadFailuresForTests();
    engine::Prefs::ResetForTests();
    engine::Paths::SetPersistentData({});
    engine::Paths::SetDataRoot({});
    engine::Paths::SetAppData({});
}

}  // namespace testsupport
