// Checks every level the game ships, as the build copies them into the data folder: the files are
// complete and well formed, the layouts fit their boards, every picture exists in its chapter's atlas,
// no level starts solved, and each one is winnable within its step limit. The proof of that is the
// move list the level generator stored in content/levels/solutions.json, replayed here through the
// board rules; the solver confirms the stored optimal count for every level it proves quickly.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/BoardModel.h"
#include "board/BoardMove.h"
#include "board/LevelData.h"
#include "board/LevelValidation.h"
#include "board/Solver.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int CHAPTERS = 7;
constexpr int LEVELS_PER_CHAPTER = 12;
// A tile with ID 3 in a level file appears as 10003 in the target file, which keeps the two sets
// of IDs apart.
constexpr int TARGET_ID_OFFSET = 10000;
// Levels whose stored proof kept at most this many layouts are solved again (about a second each in
// the sanitizer build); the harder ones rely on their replayed move list alone.
constexpr std::size_t REPROVE_MAX_LAYOUTS = 250'000;

using LevelKey = std::pair<int, int>;

// Gives the form used in solutions.json, such as 4-2 for chapter 4, level 2.
std::string Name(const LevelKey& key) {
    return std::to_string(key.first) + "-" + std::to_string(key.second);
}

// Holds the result of one pass over the level folder, with levels and targets still unpaired. The
// maps sort by chapter and then by level, and the test of the first level relies on that order.
struct ShippedFiles {
    std::map<LevelKey, LevelData> levels;   // the level files as written
    std::map<LevelKey, LevelData> targets;  // the target files as written
    std::vector<std::string> problems;      // files that do not read or do not belong
};

fs::path LevelsFolder() {
    return engine::Paths::DataRoot() / "Resources" / "Levels";
}

// Reads the folder once per process and hands the same constant result to every caller. Faults are
// collected as text instead of being reported here, because this may run inside whichever test
// comes first; the test of the file set turns them into failures.
const ShippedFiles& Shipped() {
    static const ShippedFiles files = [] {
        ShippedFiles loaded;
        // The whole name has to match: Level4_2.json yields Level, 4 and 2, while a name with
        // anything added ends up among the problems.
        static const std::regex levelOrTarget("(Level|Target)([0-9]+)_([0-9]+)\\.json");
        std::error_code error;
        // With an error code the iterator does not throw for a missing folder. The loop then has
        // no entries, and the error is recorded after it.
        for (const auto& entry : fs::directory_iterator(LevelsFolder(), error)) {
            const std::string name = entry.path().filename().string();
            std::smatch match;
            // The gold table shares the folder and has a test of its own.
            if (name == "LevelGoldRewards.json") continue;
            if (!std::regex_match(name, match, levelOrTarget)) {
                loaded.problems.push_back(name + " is neither a level nor a target file");
                continue;
            }
            const LevelKey key{std::stoi(match[2]), std::stoi(match[3])};
            try {
                // value() throws when the file cannot be read, so unreadable and malformed files
                // both land in the handler below and the remaining files are still loaded.
                LevelData data =
                    LevelData::FromLevelFileText(engine::File::ReadAllText(entry.path()).value());
                (match[1] == "Level" ? loaded.levels : loaded.targets).emplace(key, std::move(data));
            } catch (const std::exception& e) {
                loaded.problems.push_back(name + ": " + e.what());
            }
        }
        if (error)
            loaded.problems.push_back("cannot list " + LevelsFolder().string() + ": " + error.message());
        return loaded;
    }();
    return files;
}

// Each level with its target layout, as the game's catalogue reads them.
std::vector<std::pair<LevelKey, LevelData>> PlayableLevels() {
    // Works on copies, so the shared files stay as written and the first test can still check that
    // level files carry no target. A level without a usable target file is kept as it is and not
    // dropped, so the later tests still look at it. The result has the order of the map, with 1-1
    // at the front.
    std::vector<std::pair<LevelKey, LevelData>> levels;
    for (const auto& [key, file] : Shipped().levels) {
        LevelData level = file;
        const auto target = Shipped().targets.find(key);
        if (target != Shipped().targets.end() && !target->second.TargetTiles.empty())
            level.TargetTiles = target->second.TargetTiles;
        levels.emplace_back(key, std::move(level));
    }
    return levels;
}

// One entry of solutions.json: the smallest number of moves, the number of layouts the proof kept,
// and the moves as text for ParseBoardMoves. The layout count serves as the measure of how costly
// a new proof would be.
struct StoredProof {
    int optimal = 0;
    std::size_t layouts = 0;
    std::string moves;
};

// Reads the source tree, not the data folder the levels come from. A missing file is reported as a
// failure and gives an empty map, so callers have to cope with absent keys; a malformed one throws
// and fails the calling test.
std::map<LevelKey, StoredProof> StoredProofs() {
    const fs::path file = fs::path(TIDY_SOURCE_DIR) / "content" / "levels" / "solutions.json";
    std::map<LevelKey, StoredProof> proofs;
    const std::optional<std::string> text = engine::File::ReadAllText(file);
    if (!text) {
        ADD_FAILURE() << "missing " << file;
        return proofs;
    }
    const json root = json::parse(*text);
    for (const json& entry : root.at("levels")) {
        const auto name = entry.at("level").get<std::string>();
        // For 4-12 the dash is at position 1, which gives the key {4, 12}.
        const auto dash = name.find('-');
        proofs[{std::stoi(name.substr(0, dash)), std::stoi(name.substr(dash + 1))}] = {
            entry.at("optimal").get<int>(), entry.at("layouts").get<std::size_t>(),
            entry.at("moves").get<std::string>()};
    }
    return proofs;
}

// Reduces a layout to what must be equal at start and target. Positions and IDs are left out, and
// the multiset keeps counts, so two equal tiles do not match a single one. A tile without an item
// gets an empty picture name, whatever its image field holds.
std::multiset<std::tuple<TileType, bool, std::string>> TileKinds(const std::vector<TileData>& tiles) {
    std::multiset<std::tuple<TileType, bool, std::string>> kinds;
    for (const TileData& tile : tiles)
        kinds.emplace(tile.Type, tile.HasItem, tile.HasItem ? tile.ItemImageID : "");
    return kinds;
}

// A type whose code is empty counts as 11 here, because picture names spell out a size for every
// tile.
std::string SizeCode(TileType type) {
    const std::string_view code = TileTypeCode(type);
    return code.empty() ? "11" : std::string(code);
}

// Sprite names of the atlas that holds a chapter's pictures.
const std::set<std::string>& AtlasSprites(int chapter) {
    // The three indexes are read once and kept. If one is missing, the failure goes to the test
    // that made the first call, and its chapters then find no sprites at all.
    static const std::map<std::string, std::set<std::string>> atlases = [] {
        std::map<std::string, std::set<std::string>> byName;
        for (const char* name : {"Item1", "Item2", "Item3"}) {
            const fs::path index =
                engine::Paths::DataRoot() / "Generated" / "Atlases" / (std::string(name) + ".json");
            const std::optional<std::string> text = engine::File::ReadAllText(index);
            if (!text) {
                ADD_FAILURE() << "missing atlas index " << index;
                continue;
            }
            const json sprites = json::parse(*text).at("sprites");
            for (const auto& [sprite, rect] : sprites.items()) byName[name].insert(sprite);
        }
        return byName;
    }();
    // Static, so that the returned reference stays valid after the call.
    static const std::set<std::string> none;
    // Chapters 1 to 3 use the first atlas, 4 to 6 the second and later ones the third.
    const char* name = chapter <= 3 ? "Item1" : chapter <= 6 ? "Item2" : "Item3";
    const auto it = atlases.find(name);
    return it == atlases.end() ? none : it->second;
}

TEST(ShippedLevels, EveryChapterHasTwelveLevelsWithTheirTargetFiles) {
    const ShippedFiles& files = Shipped();
    for (const std::string& problem : files.problems) ADD_FAILURE() << problem;

    // The full set is 7 times 12, or 84 keys. Comparing sets reports missing files as well as
    // surplus ones, such as a level 8-1.
    std::set<LevelKey> expected;
    for (int chapter = 1; chapter <= CHAPTERS; ++chapter)
        for (int level = 1; level <= LEVELS_PER_CHAPTER; ++level) expected.insert({chapter, level});
    std::set<LevelKey> levelKeys, targetKeys;
    for (const auto& [key, level] : files.levels) levelKeys.insert(key);
    for (const auto& [key, target] : files.targets) targetKeys.insert(key);
    EXPECT_EQ(levelKeys, expected);
    EXPECT_EQ(targetKeys, expected);

    for (const auto& [key, level] : files.levels) {
        SCOPED_TRACE("level " + Name(key));
        EXPECT_EQ(LevelKey(level.ChapterID, level.LevelID), key) << "the file's name and contents disagree";
        EXPECT_GT(level.StepLimit, 0);
        EXPECT_FALSE(level.Tiles.empty());
        EXPECT_TRUE(level.TargetTiles.empty()) << "the target layout belongs in the target file";
        const auto found = files.targets.find(key);
        // A missing target has already failed the comparison of the key sets, so it is not
        // reported twice.
        if (found == files.targets.end()) continue;
        const LevelData& target = found->second;
        EXPECT_EQ(LevelKey(target.ChapterID, target.LevelID), key);
        EXPECT_EQ(target.Width, level.Width);
        EXPECT_EQ(target.Height, level.Height);
        // A target file carries the layout alone; the step limit and the starting tiles belong to
        // the level file.
        EXPECT_EQ(target.StepLimit, 0);
        EXPECT_TRUE(target.Tiles.empty());
        // Multisets keep duplicates, so an ID used twice on one side does not pass for one used
        // once. Level IDs 1 and 2 require exactly 10001 and 10002.
        std::multiset<int> raisedIds, targetIds;
        for (const TileData& tile : level.Tiles) raisedIds.insert(tile.ID + TARGET_ID_OFFSET);
        for (const TileData& tile : target.TargetTiles) targetIds.insert(tile.ID);
        EXPECT_EQ(targetIds, raisedIds) << "target IDs are the level's tile IDs + " << TARGET_ID_OFFSET;
    }
}

TEST(ShippedLevels, LayoutsFitTheirBoardsAndHoldTheSameTiles) {
    for (const auto& [key, level] : PlayableLevels()) {
        SCOPED_TRACE("level " + Name(key));
        // The returned text is empty when nothing is wrong; otherwise the failure message shows
        // what was found.
        EXPECT_EQ(FindLevelProblem(level), "");
        EXPECT_EQ(TileKinds(level.Tiles), TileKinds(level.TargetTiles))
            << "the layouts must hold the same tiles by size and picture";
    }
}

TEST(ShippedLevels, EveryPictureIsOneOfItsChaptersInTheAtlas) {
    for (const auto& [key, level] : PlayableLevels()) {
        SCOPED_TRACE("level " + Name(key));
        for (const std::vector<TileData>* layout : {&level.Tiles, &level.TargetTiles})
            for (const TileData& tile : *layout) {
                if (!tile.HasItem) continue;
                // Chapter 2 with size code 11 gives the prefix 2-11-, so a picture from another
                // chapter or for another footprint fails even if the atlas has it.
                const std::string prefix = std::to_string(level.ChapterID) + "-" + SizeCode(tile.Type) + "-";
                EXPECT_TRUE(tile.ItemImageID.starts_with(prefix))
                    << "tile " << tile.ID << ": \"" << tile.ItemImageID << "\" is not a " << prefix
                    << "N picture";
                EXPECT_TRUE(AtlasSprites(level.ChapterID).contains(tile.ItemImageID))
                    << "tile " << tile.ID << ": no sprite \"" << tile.ItemImageID
                    << "\" in the chapter's atlas";
            }
    }
}

TEST(ShippedLevels, NoLevelStartsSolved) {
    for (const auto& [key, level] : PlayableLevels())
        EXPECT_FALSE(MatchesTarget(level.Tiles, TargetAsShown(level.TargetTiles))) << "level " << Name(key);
}

// Replays each stored move list from the starting layout. Together the checks show that the moves
// are allowed, that they reach the target, and that their number equals the stored optimum and
// fits the step limit.
TEST(ShippedLevels, StoredSolutionsWinWithinTheStepLimit) {
    const std::map<LevelKey, StoredProof> proofs = StoredProofs();
    for (const auto& [key, level] : PlayableLevels()) {
        SCOPED_TRACE("level " + Name(key));
        const auto proof = proofs.find(key);
        if (proof == proofs.end()) {
            // Does not stop the test, so a single run names every level that lacks a proof.
            ADD_FAILURE() << "no stored solution: run tidyshop-levelgen prove";
            continue;
        }
        const std::optional<std::vector<BoardMove>> moves = ParseBoardMoves(proof->second.moves);
        // Stops the test, because the lines below dereference the parsed list.
        ASSERT_TRUE(moves) << proof->second.moves;
        BoardModel board = BoardModel::FromLevel(level);
        // ApplyMoves returns how many moves it carried out, so a smaller number than the list's
        // length means that one was refused.
        EXPECT_EQ(board.ApplyMoves(*moves), moves->size()) << "a stored move is not allowed";
        EXPECT_TRUE(board.Matches(TargetAsShown(level.TargetTiles)))
            << "the stored solution does not win: the level changed, run tidyshop-levelgen prove";
        EXPECT_EQ(static_cast<int>(moves->size()), proof->second.optimal);
        EXPECT_LE(proof->second.optimal, level.StepLimit);
    }
}

TEST(ShippedLevels, SolverConfirmsTheStoredOptimalCounts) {
    const std::map<LevelKey, StoredProof> proofs = StoredProofs();
    int reproved = 0;
    for (const auto& [key, level] : PlayableLevels()) {
        const auto proof = proofs.find(key);
        if (proof == proofs.end() || proof->second.layouts > REPROVE_MAX_LAYOUTS) continue;
        SCOPED_TRACE("level " + Name(key));
        SolveOptions options;
        // The step limit bounds the search, so a level that needs more moves than it grants comes
        // back as unsolved.
        options.maxDepth = level.StepLimit;
        const SolveResult result = SolveLevel(level, options);
        ASSERT_TRUE(result.Solved()) << "not solvable within its step limit of " << level.StepLimit;
        EXPECT_EQ(result.OptimalMoves(), proof->second.optimal) << "the stored optimal count is wrong";
        ++reproved;
    }
    // The easy levels of every chapter are re-proved; only the hardest rely on their stored moves.
    EXPECT_GE(reproved, CHAPTERS * LEVELS_PER_CHAPTER * 3 / 4);
}

TEST(ShippedLevels, FirstLevelIsEasyAndSlackShrinksByChapter) {
    const std::map<LevelKey, StoredProof> proofs = StoredProofs();
    const std::vector<std::pair<LevelKey, LevelData>> levels = PlayableLevels();
    ASSERT_FALSE(levels.empty());

    // The first level teaches the game: a 3x3 board of single-cell tiles, won in one or two moves.
    const LevelData& first = levels.front().second;
    // Confirms that the sorted list really starts at 1-1 before its contents are judged.
    ASSERT_EQ(levels.front().first, LevelKey(1, 1));
    EXPECT_EQ(first.Width, 3);
    EXPECT_EQ(first.Height, 3);
    for (const TileData& tile : first.Tiles) EXPECT_EQ(tile.Type, TileType::Size_1x1);
    ASSERT_TRUE(proofs.contains({1, 1}));
    EXPECT_GE(proofs.at({1, 1}).optimal, 1);
    EXPECT_LE(proofs.at({1, 1}).optimal, 2);

    // The moves a level grants beyond its optimal count never grow from one chapter to the next.
    std::map<int, int> largestSlack;
    for (const auto& [key, level] : levels) {
        EXPECT_LE(level.Width, 6) << "level " << Name(key);
        EXPECT_LE(level.Height, 6) << "level " << Name(key);
        if (!proofs.contains(key)) continue;
        // A new entry starts at 0, so a level whose limit lies below its optimum does not show
        // here; the replay test catches that case.
        int& slack = largestSlack[key.first];
        slack = std::max(slack, level.StepLimit - proofs.at(key).optimal);
    }
    // Starting from the second entry needs a map that is not empty, which the assertion on the
    // proof of 1-1 ensures.
    for (auto it = std::next(largestSlack.begin()); it != largestSlack.end(); ++it)
        EXPECT_LE(it->second, std::prev(it)->second) << "chapter " << it->first;
    // Neighbouring chapters may be equal, so this asks for a real drop between the first and the
    // last.
    EXPECT_LT(largestSlack.rbegin()->second, largestSlack.begin()->second);
}

TEST(ShippedLevels, GoldTableCoversEveryLevelAndGrowsWithTheChapter) {
    const fs::path file = LevelsFolder() / "LevelGoldRewards.json";
    const std::optional<std::string> text = engine::File::ReadAllText(file);
    ASSERT_TRUE(text) << "missing " << file;
    // The ordered variant keeps the keys as the file has them. Plain json would sort them and put
    // goldAmount before levelID, and the comparison of key order below would fail.
    const nlohmann::ordered_json table = nlohmann::ordered_json::parse(*text);
    ASSERT_TRUE(table.at("levelRewards").is_array());

    std::map<LevelKey, int> gold;
    for (const auto& row : table.at("levelRewards")) {
        std::vector<std::string> keys;
        for (const auto& [name, value] : row.items()) keys.push_back(name);
        EXPECT_EQ(keys, (std::vector<std::string>{"chapterID", "levelID", "goldAmount"}));
        const LevelKey key{row.at("chapterID").get<int>(), row.at("levelID").get<int>()};
        // emplace refuses a key that is already there and leaves the first row's amount in place.
        EXPECT_TRUE(gold.emplace(key, row.at("goldAmount").get<int>()).second)
            << "two rows for " << Name(key);
        EXPECT_GT(gold[key], 0) << Name(key);
    }
    for (const auto& [key, level] : Shipped().levels)
        EXPECT_TRUE(gold.contains(key)) << "no row for " << Name(key);

    for (int chapter = 2; chapter <= CHAPTERS; ++chapter) {
        // Zero stands for no amount seen yet, which works because amounts are required to be
        // positive. If one chapter pays at most 95, the next must pay at least 95 for each of its
        // levels; a chapter without rows keeps 0 and fails.
        int previousMost = 0, least = 0;
        for (const auto& [key, amount] : gold) {
            if (key.first == chapter - 1) previousMost = std::max(previousMost, amount);
            if (key.first == chapter) least = least == 0 ? amount : std::min(least, amount);
        }
        EXPECT_GE(least, previousMost) << "chapter " << chapter << " pays less than the one before";
    }
}

}  // namespace
