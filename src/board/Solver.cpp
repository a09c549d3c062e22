#include "board/Solver.h"

#include "board/BoardSearchSpace.h"
#include "board/BoardStateSet.h"
#include "board/LevelData.h"
#include "board/LevelValidation.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using MoveCode = BoardSearchSpace::MoveCode;
using Cells = BoardSearchSpace::Cells;

constexpr std::uint32_t NO_PARENT = std::numeric_limits<std::uint32_t>::max();
// More winning layouts than this and the backward half of the search would cost more than it saves.
constexpr std::size_t MAX_GOAL_LAYOUTS = 65536;

// The layouts one side of a search has reached, level by level, each with the move that reached it.
struct SearchTree {
    explicit SearchTree(std::size_t words) : states(words) {}

    BoardStateSet states;
    std::vector<std::uint32_t> parent;
    std::vector<MoveCode> move;
    std::size_t levelBegin = 0;  // the layouts reached at `depth` are levelBegin .. end
    std::int32_t depth = 0;

    std::size_t FrontierSize() const { return states.Size() - levelBegin; }

    bool AddRoot(const std::uint64_t* packed) {
        if (!states.Insert(packed).second) return false;
        parent.push_back(NO_PARENT);
        move.push_back(BoardSearchSpace::NO_MOVE);
        return true;
    }

    // The moves from the root down to the layout.
    std::vector<MoveCode> PathFromRoot(std::size_t index) const {
        std::vector<MoveCode> path;
        for (std::size_t at = index; parent[at] != NO_PARENT; at = parent[at]) path.push_back(move[at]);
        std::reverse(path.begin(), path.end());
        return path;
    }
};

// Reaches the next level of the tree. Calls onNew(index, packed, hash, cells) for each layout not seen
// before; stops early when it returns false, and returns false then. The children of one layout are made
// first and their slots fetched ahead, in the tree and in `lookedUpIn` (the set onNew searches, if any):
// the lookups, not the moves, are what the search waits for.
template <typename OnNew>
bool ExpandLevel(const BoardSearchSpace& space, SearchTree& tree, const BoardStateSet* lookedUpIn,
                 OnNew&& onNew) {
    struct Child {
        MoveCode code;
        std::uint32_t hash;
        Cells cells;
    };
    const std::size_t words = space.Words();
    const std::size_t levelEnd = tree.states.Size();
    std::vector<Child> children;
    std::vector<std::uint64_t> packed;
    Cells cells{};
    for (std::size_t index = tree.levelBegin; index < levelEnd; ++index) {
        space.Unpack(tree.states.State(index), cells);
        children.clear();
        packed.clear();
        space.ForEachMove(cells, tree.move[index], [&](MoveCode code, const Cells& next) {
            packed.resize(packed.size() + words);
            std::uint64_t* state = packed.data() + packed.size() - words;
            space.Pack(next, state);
            const std::uint32_t hash = tree.states.Hash(state);
            tree.states.Prefetch(hash);
            if (lookedUpIn != nullptr) lookedUpIn->Prefetch(hash);
            children.push_back({code, hash, next});
            return true;
        });
        for (std::size_t k = 0; k < children.size(); ++k) {
            const std::uint64_t* state = packed.data() + k * words;
            auto [added, isNew] = tree.states.Insert(state, children[k].hash);
            if (!isNew) continue;
            tree.parent.push_back(static_cast<std::uint32_t>(index));
            tree.move.push_back(children[k].code);
            if (!onNew(added, state, children[k].hash, children[k].cells)) return false;
        }
    }
    tree.levelBegin = levelEnd;
    ++tree.depth;
    return true;
}

class SearchProblem {
  public:
    SearchProblem(const BoardModel& start, const std::vector<TileData>& target, const SolveOptions& options)
        : start_(start),
          target_(target),
          maxDepth_(std::max(options.maxDepth, 0)),
          maxStates_(std::min<std::size_t>(options.maxStates, NO_PARENT - 1)),
          cancel_(options.cancel),
          space_(start.Width(), start.Height(), start.Tiles()) {
        BuildWinningCells();
    }

    SolveResult BreadthFirst() const {
        SearchTree tree(space_.Words());
        tree.AddRoot(Packed(space_.Encode(start_.Tiles())).data());
        SolveResult result;
        bool overLimit = false;
        std::size_t goal = BoardStateSet::NOT_FOUND;
        while (true) {
            if (tree.FrontierSize() == 0) return NotSolvable(tree.states.Size(), true);
            if (tree.depth >= maxDepth_) return NotSolvable(tree.states.Size(), false);
            ExpandLevel(space_, tree, nullptr,
                        [&](std::size_t index, const std::uint64_t*, std::uint32_t, const Cells& cells) {
                            if (Wins(cells)) {
                                goal = index;
                                return false;
                            }
                            overLimit = tree.states.Size() > maxStates_ || Cancelled();
                            return !overLimit;
                        });
            if (goal != BoardStateSet::NOT_FOUND) {
                result.status = SolveStatus::Solved;
                for (MoveCode code : tree.PathFromRoot(goal))
                    result.moves.push_back(space_.ToBoardMove(code));
                result.statesVisited = tree.states.Size();
                return result;
            }
            if (overLimit) return LimitReached(tree.states.Size());
        }
    }

    SolveResult Bidirectional() const {
        std::vector<Cells> goals;
        if (!WinningLayouts(goals)) return BreadthFirst();
        SearchTree forward(space_.Words());
        SearchTree backward(space_.Words());
        forward.AddRoot(Packed(space_.Encode(start_.Tiles())).data());
        for (const Cells& goal : goals) backward.AddRoot(Packed(goal).data());

        bool overLimit = false;
        std::size_t meetForward = BoardStateSet::NOT_FOUND;
        std::size_t meetBackward = BoardStateSet::NOT_FOUND;
        while (true) {
            const std::size_t kept = forward.states.Size() + backward.states.Size();
            if (forward.FrontierSize() == 0 || backward.FrontierSize() == 0) return NotSolvable(kept, true);
            // The two sides never share a layout, so every answer is longer than both depths together.
            if (forward.depth + backward.depth >= maxDepth_) return NotSolvable(kept, false);

            const bool growForward = forward.FrontierSize() <= backward.FrontierSize();
            SearchTree& grow = growForward ? forward : backward;
            const SearchTree& other = growForward ? backward : forward;
            ExpandLevel(
                space_, grow, &other.states,
                [&](std::size_t index, const std::uint64_t* packed, std::uint32_t hash, const Cells&) {
                    std::size_t found = other.states.Find(packed, hash);
                    if (found != BoardStateSet::NOT_FOUND) {
                        meetForward = growForward ? index : found;
                        meetBackward = growForward ? found : index;
                        return false;
                    }
                    overLimit = forward.states.Size() + backward.states.Size() > maxStates_ || Cancelled();
                    return !overLimit;
                });
            if (meetForward != BoardStateSet::NOT_FOUND) {
                // Any meeting found while one level grows is a shortest one: a layout reached earlier by
                // either side would already have met the other.
                SolveResult result;
                result.status = SolveStatus::Solved;
                for (MoveCode code : forward.PathFromRoot(meetForward))
                    result.moves.push_back(space_.ToBoardMove(code));
                std::vector<MoveCode> back = backward.PathFromRoot(meetBackward);
                for (auto it = back.rbegin(); it != back.rend(); ++it)
                    result.moves.push_back(space_.ToBoardMove(space_.Inverse(*it)));
                result.statesVisited = forward.states.Size() + backward.states.Size();
                return result;
            }
            if (overLimit) return LimitReached(forward.states.Size() + backward.states.Size());
        }
    }

    // False when no layout of these tiles can ever match the target: moves never change the tile count.
    bool CanEverMatch() const { return !target_.empty() && target_.size() == start_.Tiles().size(); }

  private:
    std::vector<std::uint64_t> Packed(const Cells& cells) const {
        std::vector<std::uint64_t> packed(space_.Words());
        space_.Pack(cells, packed.data());
        return packed;
    }

    static SolveResult NotSolvable(std::size_t kept, bool exhausted) {
        SolveResult result;
        result.status = SolveStatus::NotSolvable;
        result.exhausted = exhausted;
        result.statesVisited = kept;
        return result;
    }

    bool Cancelled() const { return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed); }

    SolveResult LimitReached(std::size_t kept) const {
        SolveResult result;
        result.status = Cancelled() ? SolveStatus::Cancelled : SolveStatus::SearchLimitReached;
        result.statesVisited = kept;
        return result;
    }

    // winningClass_[cell * stride + class]: a tile of that class anchored there matches a target record.
    void BuildWinningCells() {
        stride_ = space_.ClassCount() + 1;
        winningClass_.assign(space_.CellCount() * stride_, false);
        for (const TileData& target : target_) {
            if (target.X < 0 || target.Y < 0 || target.X >= space_.Width() || target.Y >= space_.Height())
                continue;
            const std::size_t cell = static_cast<std::size_t>(target.Y * space_.Width() + target.X);
            for (const TileData& tile : start_.Tiles()) {
                TileData placed = tile;
                placed.X = target.X;
                placed.Y = target.Y;
                if (TileMatchesTargetRecord(placed, target))
                    winningClass_[cell * stride_ + space_.ClassOf(tile)] = true;
            }
        }
    }

    // The win rule on the search's form. The tile count never changes, so CanEverMatch covers it.
    bool Wins(const Cells& cells) const {
        for (std::size_t cell = 0; cell < space_.CellCount(); ++cell)
            if (cells[cell] != 0 && !winningClass_[cell * stride_ + cells[cell]]) return false;
        return true;
    }

    // Every layout that matches the target, when there are few enough to start a search from. A board
    // with as many tiles as target records matches only with one tile on each record's cell, so the
    // winning layouts are the ways to deal the tile classes out to the records.
    bool WinningLayouts(std::vector<Cells>& layouts) const {
        std::vector<std::vector<std::uint8_t>> choices;
        std::vector<std::size_t> cells;
        std::vector<bool> covered(space_.CellCount(), false);
        for (const TileData& target : target_) {
            // In 64 bits: a record anchored near the end of the 32-bit range lies off the board too.
            const std::int64_t right = static_cast<std::int64_t>(target.X) + target.Width();
            const std::int64_t top = static_cast<std::int64_t>(target.Y) + target.Height();
            if (target.X < 0 || target.Y < 0 || right > space_.Width() || top > space_.Height()) return true;
            for (std::int32_t y = target.Y; y < top; ++y) {
                for (std::int32_t x = target.X; x < right; ++x) {
                    const std::size_t cell = static_cast<std::size_t>(y * space_.Width() + x);
                    if (covered[cell]) return true;  // records on top of each other: no board matches
                    covered[cell] = true;
                }
            }
            const std::size_t cell = static_cast<std::size_t>(target.Y * space_.Width() + target.X);
            std::vector<std::uint8_t> fits;
            for (std::size_t id = 1; id <= space_.ClassCount(); ++id)
                if (winningClass_[cell * stride_ + id]) fits.push_back(static_cast<std::uint8_t>(id));
            choices.push_back(std::move(fits));
            cells.push_back(cell);
        }

        std::vector<std::size_t> left(space_.ClassCount() + 1, 0);
        for (const TileData& tile : start_.Tiles()) ++left[space_.ClassOf(tile)];
        Cells layout{};
        bool fewEnough = true;
        auto deal = [&](auto& self, std::size_t record) -> void {
            if (!fewEnough) return;
            if (record == choices.size()) {
                if (layouts.size() == MAX_GOAL_LAYOUTS) {
                    fewEnough = false;
                    return;
                }
                layouts.push_back(layout);
                return;
            }
            for (std::uint8_t id : choices[record]) {
                if (left[id] == 0) continue;
                --left[id];
                layout[cells[record]] = id;
                self(self, record + 1);
                layout[cells[record]] = 0;
                ++left[id];
            }
        };
        deal(deal, 0);
        return fewEnough;
    }

    const BoardModel& start_;
    const std::vector<TileData>& target_;
    std::int32_t maxDepth_;
    std::size_t maxStates_;
    const std::atomic<bool>* cancel_;
    BoardSearchSpace space_;
    std::size_t stride_ = 1;
    std::vector<bool> winningClass_;
};

}  // namespace

SolveResult Solve(const BoardModel& start, const std::vector<TileData>& targetTiles,
                  const SolveOptions& options) {
    static_assert(MAX_BOARD_SIDE <= BoardSearchSpace::MAX_SIDE, "every playable board must fit the search");
    SolveResult result;
    result.problem = FindBoardSizeProblem(start.Width(), start.Height());
    if (result.problem.empty())
        result.problem = FindLayoutProblem(start.Width(), start.Height(), start.Tiles());
    if (!result.problem.empty()) {
        result.status = SolveStatus::InvalidBoard;
        return result;
    }
    result.statesVisited = 1;
    if (start.Matches(targetTiles)) {
        result.status = SolveStatus::Solved;
        return result;
    }

    SearchProblem problem(start, targetTiles, options);
    if (!problem.CanEverMatch()) {
        result.status = SolveStatus::NotSolvable;
        result.exhausted = true;
        return result;
    }
    return options.method == SolveMethod::BreadthFirst ? problem.BreadthFirst() : problem.Bidirectional();
}

SolveResult SolveLevel(const LevelData& level, const SolveOptions& options) {
    if (std::string problem = FindLevelProblem(level); !problem.empty()) {
        SolveResult result;
        result.status = SolveStatus::InvalidBoard;
        result.problem = std::move(problem);
        return result;
    }
    return Solve(BoardModel::FromLevel(level), TargetAsShown(level.TargetTiles), options);
}

std::int32_t LevelStepLimit(const LevelData& level) {
    return level.StepLimit <= 0 ? 15 : level.StepLimit;
}

std::string_view SolveMethodName(SolveMethod method) {
    return method == SolveMethod::BreadthFirst ? "bfs" : "bidir";
}

std::optional<SolveMethod> ParseSolveMethod(std::string_view name) {
    if (name == "bidir") return SolveMethod::Bidirectional;
    if (name == "bfs") return SolveMethod::BreadthFirst;
    return std::nullopt;
}
