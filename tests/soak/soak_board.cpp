// make soak: random allowed moves made by dragging across the shipped levels, headless, with every
// board invariant checked after each release and the memory watched. Prints the figures; exits 1
// on the first broken invariant (after printing it).
//
//   soak_board [--moves N] [--levels FOLDER] [--seed S]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/BoardComponents.h"
#include "board/LevelData.h"
#include "board/LevelValidation.h"
#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "core/EventCenter.h"
#include "engine/io/FileSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "support/BoardOnCanvas.h"

namespace {

// Side of a one-cell tile template in canvas units. The drags measure with GetScaledCellSize()
// instead, which is the size a cell has once the level is on the board.
constexpr float kCell = 100;

// Resident memory in kilobytes.
long ResidentKilobytes() {
    // The first two numbers in statm are total and resident size, both in pages. If the file can't
    // be read both stay 0, and main then skips its memory check.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    // With 4096-byte pages each page counts as 4 kB, so 5000 resident pages give 20000.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::vector<LevelData> ReadLevels(const std::filesystem::path& folder) {
    std::vector<LevelData> levels;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Other files in the folder are passed over. An unreadable level, or one that
        // FindLevelProblem objects to, is dropped without a message, so main notices only when no
        // level is left.
        if (!name.starts_with("Level") || entry.path().extension() != ".json") continue;
        auto text = engine::File::ReadAllText(entry.path());
        if (!text) continue;
        LevelData level = LevelData::FromLevelFileText(*text);
        if (FindLevelProblem(level).empty()) levels.push_back(std::move(level));
    }
    // directory_iterator gives no fixed order. Sorting by chapter, then level, lets a seed meet
    // the same levels in the same order on each run.
    std::sort(levels.begin(), levels.end(), [](const LevelData& a, const LevelData& b) {
        return a.ChapterID != b.ChapterID ? a.ChapterID < b.ChapterID : a.LevelID < b.LevelID;
    });
    return levels;
}

class Soak {
  public:
    // runtime_ is initialised before this body runs, so it exists when the canvas and board are
    // created. The listeners capture this, so the object must stay at one address while events can
    // arrive.
    Soak() : runtime_(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        const testsupport::BoardOnCanvas board = testsupport::MakeBoardOnCanvas(kCell);
        container_ = board.container;
        map_ = board.map;
        drag_ = map_->dragManager.get();
        EventCenter::Instance()->AddEventListener(E_EventType::E_MapMove, [this] { ++mapMoves_; });
        EventCenter::Instance()->AddEventListener(E_EventType::E_DragEnd, [this] { ++dragEnds_; });
    }

    // Builds the level, runs one frame and checks the board before any drag, so a fault in loading
    // is not blamed on the first move.
    bool Load(const LevelData& level) {
        if (!map_->CreateMap(level)) return Fail("level " + level.GetFullLevelID() + " is not built");
        runtime_.Frame();
        return CheckResting("after loading " + level.GetFullLevelID());
    }

    // One drag of a random tile's band by an allowed distance, give or take less than half a cell
    // and a whole board length, made through the pointer handlers; then every invariant.
    bool RandomMove(std::mt19937& random) {
        // A copy, not a reference: the release changes the live model, and the expected result is
        // worked out from this snapshot.
        const BoardModel before = map_->Model();
        // An empty board counts as success but not as a drag, so drags() can be lower than the
        // number of moves asked for.
        if (before.Tiles().empty()) return true;
        const TileData tile =
            before.Tiles()[std::uniform_int_distribution<std::size_t>(0, before.Tiles().size() - 1)(random)];
        const bool isRow = std::uniform_int_distribution<int>(0, 1)(random) == 0;
        const BoardAxis axis = isRow ? BoardAxis::Row : BoardAxis::Column;
        // A row is named by its Y and slides along x; a column is named by its X and slides along
        // y.
        const std::int32_t line = isRow ? tile.Y : tile.X;
        // The pick below subtracts 1 from the size of this list, so it needs at least one entry.
        const std::vector<std::int32_t> allowed = before.AllowedDistances(axis, line);
        const std::int32_t size = before.AxisSize(axis);
        const float scaled = map_->GetScaledCellSize().x;
        // Mostly an allowed distance, give or take less than half a cell, some of them a whole length
        // further round; now and then a drag past the clamp of one board length, which moves nothing.
        std::int32_t distance = 0;
        float cells = 0;
        // One drag in ten goes past a whole board length. On a board 6 long with past = 1.3, cells
        // is 7.3 or -7.3, and distance stays 0 because the band is expected to stay where it was.
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
            const float past = std::uniform_real_distribution<float>(0.0f, 2.0f)(random);
            cells = (std::uniform_int_distribution<int>(0, 1)(random) == 0 ? 1.0f : -1.0f) *
                    (static_cast<float>(size) + past);
        } else {
            // The noise stays under half a cell, so rounding cells still gives the chosen
            // distance.
            distance = allowed[std::uniform_int_distribution<std::size_t>(0, allowed.size() - 1)(random)];
            cells =
                static_cast<float>(distance) + std::uniform_real_distribution<float>(-0.45f, 0.45f)(random);
            // A whole turn changes the path but not the landing cell, and is added only if the
            // total stays within one board length. With size 6 and cells 2.3, a turn back gives
            // -3.7, which rounds to -4, the same cell as 2; a turn forward gives 8.3 and is
            // refused.
            const float round = static_cast<float>(std::uniform_int_distribution<int>(-1, 1)(random) * size);
            if (std::fabs(cells + round) <= static_cast<float>(size)) cells += round;
        }

        const engine::Vector2 unit = isRow ? engine::Vector2{1, 0} : engine::Vector2{0, 1};
        // The press lands in the middle of the tile's anchor cell, half a cell in from the corner
        // on both axes.
        const engine::Vector2 start =
            map_->GridToPixel({tile.X, tile.Y}) + engine::Vector2{scaled, scaled} * 0.5f;
        drag_->HandleDragStart(start);
        // The first motion is 15.5 units along the axis, towards the side the drag will end on.
        drag_->HandleDragging(start + unit * (std::copysign(15.5f, cells)));
        // The rest of the way is split into equal parts. For 3 cells in 3 steps the pointer stops
        // at 1, 2 and 3 cells, and the last step is always the full distance.
        const int steps = std::uniform_int_distribution<int>(1, 6)(random);
        for (int i = 1; i <= steps; ++i)
            drag_->HandleDragging(
                start + unit * (cells * scaled * static_cast<float>(i) / static_cast<float>(steps)));
        // A finish nearer than 15.5 units gets its final position once more before the release.
        // With cells of 100 units that means drags under 0.155 of a cell.
        if (std::fabs(cells * scaled) < 15.5f) drag_->HandleDragging(start + unit * (cells * scaled));

        // Where the band's tiles are shown just before the release, in whole cells round the board.
        std::map<std::int32_t, std::int32_t> shown;
        // This must be read before the release, which settles the tiles. On a board 6 long, a tile
        // from column 4 dragged 2.3 cells is shown at 6.3, rounds to 6 and wraps to column 0.
        for (std::size_t i : before.GetBandTileIndices(axis, line)) {
            const std::int32_t id = before.Tiles()[i].ID;
            const engine::Vector2 at = map_->tileDict.at(id)->rectTransform().anchoredPosition;
            const auto cell = static_cast<std::int32_t>(std::lround((isRow ? at.x : at.y) / scaled));
            shown[id] = BoardModel::WrapAnchor(cell, 0, size);
        }
        // Taken after the dragging calls, so the difference covers only the release and its frame.
        // An E_MapMove sent during the drag itself would show up in main's comparison of the
        // totals.
        const long mapMovesBefore = mapMoves_;
        drag_->HandleDragEnd();
        runtime_.Frame();
        ++drags_;

        BoardModel expected = before;
        // What is left of the distance after whole turns. On a board 6 long, -6 and 6 both give 0,
        // so neither counts as a move.
        const std::int32_t residue = BoardModel::WrapAnchor(0, distance, size);
        expected.ApplyMove(axis, line, distance);
        const bool moved = residue != 0;
        moved_ += moved ? 1 : 0;
        // Compares the complete tile lists, so a tile outside the band that shifted is caught as
        // well.
        if (map_->Model().Tiles() != expected.Tiles())
            return Fail("drag " + std::to_string(drags_) + ": the " + (isRow ? "row" : "column") +
                        " band through " + std::to_string(line) + " did not land " +
                        std::to_string(distance) + " cells on (released at " + std::to_string(cells) +
                        " cells, board " + std::to_string(before.Width()) + "x" +
                        std::to_string(before.Height()) + ")");
        // Checks the model against what was on screen, which ApplyMove can't vouch for. After a
        // drag past the clamp, the shown cell must therefore be the one the tile started from.
        for (const auto& [id, column] : shown) {
            const TileData* record = map_->Model().FindTile(id);
            if ((isRow ? record->X : record->Y) != column)
                return Fail("drag " + std::to_string(drags_) + ": tile " + std::to_string(id) +
                            " landed elsewhere than it was shown");
        }
        // A release that moves the band must send exactly one E_MapMove, and one that leaves it in
        // place must send none.
        if (mapMoves_ - mapMovesBefore != (moved ? 1 : 0))
            return Fail("drag " + std::to_string(drags_) + ": the step count is off");
        return CheckResting("after drag " + std::to_string(drags_));
    }

    // Checks the board at rest: first the model alone, then leftover drag state, then each
    // record's view and copies. It changes nothing, so it can run after any load or release.
    bool CheckResting(const std::string& when) {
        const BoardModel& model = map_->Model();
        if (const std::string problem = FindLayoutProblem(model.Width(), model.Height(), model.Tiles());
            !problem.empty())
            return Fail(when + ": " + problem);
        if (drag_->isDragging || !drag_->currentSlidingGroup.empty() || !drag_->originalTileColors.empty())
            return Fail(when + ": drag state left behind");
        // With distinct ids, equal counts here and the lookup for each record below leave no room
        // for a stray view.
        if (map_->tileDict.size() != model.Tiles().size()) return Fail(when + ": views and records differ");
        const float width = map_->GetScaledCellSize().x * static_cast<float>(model.Width());
        const float height = map_->GetScaledCellSize().y * static_cast<float>(model.Height());
        std::size_t copies = 0;
        for (const TileData& record : model.Tiles()) {
            const std::string tile = when + ": tile " + std::to_string(record.ID);
            auto view = map_->tileDict.find(record.ID);
            if (view == map_->tileDict.end() || !view->second) return Fail(tile + " has no view");
            const engine::Vector2 home = view->second->rectTransform().anchoredPosition;
            if (home != map_->GridToPixel({record.X, record.Y})) return Fail(tile + " is not on its cell");
            if (view->second->uiImage->color.a != 1.0f) return Fail(tile + " is not opaque");
            // The copies fill the 3 x 3 block of boards around the tile, less the middle one,
            // which is the tile itself.
            auto ring = drag_->cycleTileDict.find(record.ID);
            if (ring == drag_->cycleTileDict.end() || ring->second.size() != 8)
                return Fail(tile + " has not 8 copies");
            // k advances only for real copies, so the ring must be stored row by row from the
            // lower left: index 0 is (-1, -1), 3 is (-1, 0), 4 is (1, 0) and 7 is (1, 1).
            std::size_t k = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    const Tile* copy = ring->second[k++].get();
                    const engine::Vector2 offset{static_cast<float>(dx) * width,
                                                 static_cast<float>(dy) * height};
                    if (!copy) return Fail(tile + ": a copy is gone");
                    // Within float rounding: cells of 3/5 or 3/7 of a unit do not add up exactly.
                    const engine::Vector2 gap = copy->rectTransform().anchoredPosition - (home + offset);
                    if (std::fabs(gap.x) > 0.01f || std::fabs(gap.y) > 0.01f)
                        return Fail(tile + ": a copy is " + std::to_string(gap.x) + ", " +
                                    std::to_string(gap.y) + " off one board length away");
                    if (copy->uiImage->color.a != 1.0f) return Fail(tile + ": a copy is not opaque");
                }
            }
            // Ten tiles make 80 copies, so the container must then hold 90 children.
            copies += 8;
        }
        // Nothing piles up under the board: every object there is a view or a copy of the board.
        if (container_->children().size() != model.Tiles().size() + copies)
            return Fail(when + ": " + std::to_string(container_->children().size()) +
                        " objects under the board, " + std::to_string(model.Tiles().size() + copies) +
                        " expected");
        return true;
    }

    long drags() const { return drags_; }
    long moved() const { return moved_; }
    long mapMoves() const { return mapMoves_; }
    long dragEnds() const { return dragEnds_; }

  private:
    // Returns false so that a check can report and leave in one statement. Messages go to stderr,
    // apart from the figures on stdout.
    bool Fail(const std::string& what) {
        std::cerr << "soak: " << what << "\n";
        return false;
    }

    engine::Runtime runtime_;
    // These three pointers are borrowed from the scene built in the constructor; nothing here
    // deletes them.
    engine::SceneObject* container_ = nullptr;
    TileMap* map_ = nullptr;
    TileDragManager* drag_ = nullptr;
    long drags_ = 0;
    // Counts the moves the test expects, while mapMoves_ counts the events received; main requires
    // the two to agree.
    long moved_ = 0;
    long mapMoves_ = 0;
    long dragEnds_ = 0;
};

}  // namespace

// Exits with 2 when there are no levels to play, 1 when a check fails or memory grows, and 0
// otherwise.
int main(int argc, char** argv) {
    long moves = 100000;
    unsigned seed = 1;
    std::filesystem::path folder = std::filesystem::path(TIDY_DEFAULT_DATA_DIR) / "Resources" / "Levels";
    // Options are read as name and value pairs. A last name without a value is ignored, and so is
    // an unknown name together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--moves")
            moves = std::atol(argv[i + 1]);
        else if (option == "--seed")
            seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (option == "--levels")
            folder = argv[i + 1];
    }
    const std::vector<LevelData> levels = ReadLevels(folder);
    if (levels.empty()) {
        std::cerr << "soak: no levels in " << folder << "\n";
        return 2;
    }

    // One board serves the whole run, so anything left behind by reloading levels adds up and can
    // be seen.
    Soak soak;
    std::mt19937 random(seed);
    const auto started = std::chrono::steady_clock::now();
    // Each level is played for a stretch of moves, the shipped levels in turn.
    const long perLevel = 40;
    long residentAfterWarmUp = 0;
    long peakResident = 0;
    for (long move = 0; move < moves; ++move) {
        // With 30 levels, move 0 loads the first, move 40 the second, and move 1200 comes back to
        // the first.
        if (move % perLevel == 0 &&
            !soak.Load(levels[static_cast<std::size_t>(move / perLevel) % levels.size()]))
            return 1;
        if (!soak.RandomMove(random)) return 1;
        // With 30 levels the reading is taken after move 1200. A shorter run takes it after its
        // last move instead.
        if (move + 1 == std::min(moves, static_cast<long>(levels.size()) * perLevel))
            residentAfterWarmUp = ResidentKilobytes();
        if ((move + 1) % 1000 == 0) peakResident = std::max(peakResident, ResidentKilobytes());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long residentAtEnd = ResidentKilobytes();
    // Runs under 1000 moves take no sample in the loop, so the final reading is their peak.
    peakResident = std::max(peakResident, residentAtEnd);

    std::printf("soak: %ld drags over %zu levels (seed %u), %ld moved the band, %ld left it in place\n",
                soak.drags(), levels.size(), seed, soak.moved(), soak.drags() - soak.moved());
    std::printf("soak: events E_MapMove %ld, E_DragEnd %ld; every invariant held after every release\n",
                soak.mapMoves(), soak.dragEnds());
    std::printf("soak: %.1f s, %.3f ms a drag\n", seconds,
                1000.0 * seconds / static_cast<double>(soak.drags()));
    std::printf(
        "soak: resident memory %ld kB after one round of the levels, %ld kB at the end, peak %ld kB\n",
        residentAfterWarmUp, residentAtEnd, peakResident);
    // Flat: after every level has been played once, the rest of the run adds no more than 1 MB.
    if (residentAfterWarmUp > 0 && peakResident > residentAfterWarmUp + 1024) {
        std::printf("soak: memory grew by %ld kB after the first round\n",
                    peakResident - residentAfterWarmUp);
        return 1;
    }
    // Each drag must have sent one E_DragEnd and each expected move one E_MapMove over the whole
    // run, so events sent while loading a level would also fail here.
    return soak.drags() == soak.dragEnds() && soak.moved() == soak.mapMoves() ? 0 : 1;
}
