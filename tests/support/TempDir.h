#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

  private:
    std::filesystem::path path_;
};

// Gives each test its own persistent folder, data root and app data folder, empty prefs and an
// empty log capture; puts the defaults back afterwards.
class IsolatedDataTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    TempDir persistent;
    TempDir dataRoot;
    TempDir appData;
};

}  // namespace testsupport
