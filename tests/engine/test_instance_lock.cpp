/*
 * Checks that a data folder has one lock holder at a time and that failing to create a lock is
 * told apart from finding it taken.
 */
#include <gtest/gtest.h>

#include "engine/io/InstanceLock.h"
#include "support/TempDir.h"

using engine::InstanceLock;
using Outcome = engine::InstanceLock::Outcome;

TEST(InstanceLock, OneHolderPerDataFolderUntilItLetsGo) {
    testsupport::TempDir a, b;
    std::string error;
    std::unique_ptr<InstanceLock> first, second, other;
    ASSERT_EQ(InstanceLock::TryAcquire(a.path(), first, error), Outcome::Acquired) << error;
    EXPECT_EQ(InstanceLock::TryAcquire(a.path(), second, error), Outcome::HeldByAnother);
    EXPECT_FALSE(second);
    EXPECT_EQ(InstanceLock::TryAcquire(b.path(), other, error), Outcome::Acquired) << "another folder";
    // Destroying the holder releases the lock, so the same folder can be acquired again.
    first.reset();
    EXPECT_EQ(InstanceLock::TryAcquire(a.path(), second, error), Outcome::Acquired) << "let go";
}

TEST(InstanceLock, AFolderThatCannotHoldTheLockFileIsNoHolder) {
    testsupport::TempDir a;
    std::string error;
    std::unique_ptr<InstanceLock> lock;
    // The folder was never created, so the result is Unavailable, not HeldByAnother, and the error
    // names the path.
    EXPECT_EQ(InstanceLock::TryAcquire(a.path() / "gone", lock, error), Outcome::Unavailable);
    EXPECT_NE(error.find("gone"), std::string::npos) << error;
}
