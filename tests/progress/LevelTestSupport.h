#pragma once

// What the level catalogue and saved-progress tests share: a test with its own folders and
// frame loop, level files written into the packaged resources, and the saved files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/LevelData.h"
#include "board/TileMap.h"
#include "engine/io/FileSystem.h"
#include "engine/scene/SceneObject.h"
#include "progress/LevelManager.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

namespace progress_test {

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(TIDY_SOURCE_DIR) / "tests" / "progress" / "fixtures" / name;
}

inline std::string ReadText(const std::filesystem::path& path) {
    return engine::File::ReadAllText(path).value_or("<missing " + path.string() + ">");
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A level without tiles: the boards in these tests have no tile templates.
inline LevelData MakeLevel(std::int32_t chapterID, std::int32_t levelID) {
    LevelData level;
    level.ChapterID = chapterID;
    level.LevelID = levelID;
    level.Width = 3;
    level.Height = 3 + levelID % 3;  // tells boards of neighbouring levels apart
    return level;
}

class LevelManagerTest : public testsupport::IsolatedDataTest {
  protected:
    std::filesystem::path PackagedLevels() const { return dataRoot / "Resources" / "Levels"; }
    std::filesystem::path EditorLevels() const { return appData / "Resources" / "Levels"; }
    std::filesystem::path SaveFile(const std::string& name) const { return persistent / (name + ".json"); }
    std::string Saved(const std::string& name) const { return ReadText(SaveFile(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(SaveFile(name)); }

    void WriteLevel(const LevelData& level) const {
        WriteText(PackagedLevels() / ("Level" + std::to_string(level.ChapterID) + "_" +
                                      std::to_string(level.LevelID) + ".json"),
                  level.ToLevelFileText());
    }
    // Levels 1..count of each chapter given as (chapter, count).
    void WriteLevels(std::initializer_list<std::pair<int, int>> chapters) const {
        for (const auto& [chapter, count] : chapters)
            for (int level = 1; level <= count; ++level) WriteLevel(MakeLevel(chapter, level));
    }
    void CopyFixtureLevels(const std::string& folder) const {
        std::filesystem::create_directories(PackagedLevels());
        for (const auto& entry : std::filesystem::directory_iterator(Fixture(folder)))
            std::filesystem::copy_file(entry.path(), PackagedLevels() / entry.path().filename());
    }
    void CopyFixtureSave(const std::string& fixture, const std::string& name) const {
        std::filesystem::copy_file(Fixture(fixture), SaveFile(name));
    }
    // Forgets both saved files, so that a test can tell whether something writes them.
    void RemoveSaves() const {
        std::filesystem::remove(SaveFile("PlayerData"));
        std::filesystem::remove(SaveFile("LevelStates"));
    }

    // Made (and its saved records loaded) on first use.
    LevelManager& Manager() { return *LevelManager::Instance(); }

    // A board for LoadLevel, given to the level manager.
    TileMap& Board() {
        if (!board_) {
            board_ = engine::SceneObject::Create("Board")->AddComponent<TileMap>();
            Manager().SetTileMap(board_.get());
        }
        return *board_;
    }

    // "1-1=1 1-2=0 ..." in table order.
    std::string States() {
        std::ostringstream out;
        for (const auto& [key, state] : Manager().LevelStateTable())
            out << (out.tellp() > 0 ? " " : "") << key << "=" << static_cast<int>(state);
        return out.str();
    }

    void TearDown() override {
        LevelManager::gameBoardProvider = nullptr;
        LevelManager::SetDefaultTestCheatMode(false);
        IsolatedDataTest::TearDown();
    }

    testing_support::TestRuntime runtime;

  private:
    engine::Ref<TileMap> board_;
};

}  // namespace progress_test
