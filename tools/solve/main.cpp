// tidyshop-solve: the fewest moves that win each level given, with the moves.
//
// Exit codes: 0 every level is solved within its step limit (and --max-depth); 1 some level is not;
// 2 some file cannot be read or does not hold a usable level; 3 the search gave up on some level
// (--max-states) without an answer either way. The highest-ranked of 2, 1, 3 wins.

#include "board/LevelData.h"
#include "board/Solver.h"
#include "solve/LevelInputs.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The numeric order of these codes is not their order of severity, so they are compared through
// Rank and not directly.
constexpr int EXIT_NOT_SOLVED = 1;
constexpr int EXIT_BAD_FILE = 2;
constexpr int EXIT_GAVE_UP = 3;

// Maps an exit code to its severity, so that main can keep the worst one. Code 3 is the largest
// number but the mildest failure: after a level that gave up (rank 1), one that is not solved
// (rank 2) turns the result from 3 into 1.
int Rank(int code) {
    switch (code) {
        case EXIT_BAD_FILE:
            return 3;
        case EXIT_NOT_SOLVED:
            return 2;
        case EXIT_GAVE_UP:
            return 1;
        default:
            return 0;
    }
}

std::string Milliseconds(std::chrono::steady_clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", std::chrono::duration<double, std::milli>(elapsed).count());
    return text;
}

// Prints the level's line and returns its exit code.
int SolveOne(const LevelInput& input, std::optional<std::int32_t> maxDepth, const SolveOptions& baseOptions) {
    std::string error;
    std::optional<LevelData> level = LoadLevel(input, error);
    if (!level) {
        std::cerr << "tidyshop-solve: " << error << "\n";
        return EXIT_BAD_FILE;
    }

    // The step limit stays apart from the search depth. With --max-depth 50 and a limit of 30, a
    // 35-move answer is still printed, yet the level counts as not solved.
    const std::int32_t stepLimit = LevelStepLimit(*level);
    // Works on a copy, so one level's depth does not carry over to the next.
    SolveOptions options = baseOptions;
    options.maxDepth = maxDepth.value_or(stepLimit);
    // The clock starts after loading, so the time covers the search alone.
    const auto started = std::chrono::steady_clock::now();
    SolveResult result = SolveLevel(*level, options);
    const std::string elapsed = Milliseconds(std::chrono::steady_clock::now() - started);

    // Must come before the result line is begun: a bad board is reported on stderr and puts
    // nothing on stdout.
    if (result.status == SolveStatus::InvalidBoard) {
        std::cerr << "tidyshop-solve: level file '" << input.levelFile.string() << "': " << result.problem
                  << "\n";
        return EXIT_BAD_FILE;
    }

    std::ostringstream line;
    line << "level " << level->GetFullLevelID() << ": board " << level->Width << "x" << level->Height << ", "
         << level->Tiles.size() << " tiles, ";
    int code = 0;
    switch (result.status) {
        case SolveStatus::Solved:
            line << "optimal " << result.OptimalMoves() << " moves";
            // An answer of zero moves prints "optimal 0 moves" with no list after it.
            if (!result.moves.empty()) line << ": " << FormatBoardMoves(result.moves);
            if (result.OptimalMoves() > stepLimit) {
                line << " - more than its step limit";
                code = EXIT_NOT_SOLVED;
            }
            break;
        case SolveStatus::NotSolvable:
            // The order of these tests matters: a missing target explains the failure by itself,
            // an exhausted search rules out a solution at any depth, and what remains speaks only
            // for the depth searched.
            if (level->TargetTiles.empty()) {
                line << "no target layout to match";
            } else if (result.exhausted) {
                line << "no sequence of moves matches the target";
            } else {
                line << "not solvable within " << options.maxDepth << " moves";
            }
            code = EXIT_NOT_SOLVED;
            break;
        case SolveStatus::SearchLimitReached:
            line << "gave up after " << result.statesVisited << " layouts";
            code = EXIT_GAVE_UP;
            break;
        // InvalidBoard has already returned above; it is listed so that the switch names the
        // status.
        case SolveStatus::InvalidBoard:
        case SolveStatus::Cancelled:  // nothing raises the flag here
            break;
    }
    line << " (step limit " << stepLimit << ", " << elapsed << ", " << result.statesVisited << " layouts)";
    // Flushes after each level, so results show up while later levels are still being searched.
    std::cout << line.str() << std::endl;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "Finds the fewest moves that win each level. A file whose name begins with \"Target\" is the target "
        "of "
        "the level file before it; a level file alone uses \"Target{C}_{L}.json\" beside it when there is "
        "one.\n"
        "Exit codes: 0 all solved within their step limits, 1 some level is not, 2 a file cannot be read, "
        "3 the search gave up (--max-states)."};
    // Left empty unless the option is given, which keeps an explicit 0 distinct from "use each
    // level's step limit".
    std::optional<std::int32_t> maxDepth;
    std::string method = std::string(SolveMethodName(SolveMethod::Bidirectional));
    SolveOptions options;
    std::vector<std::string> files;
    cli.add_option("--max-depth", maxDepth, "Search this many moves deep instead of each level's step limit")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--method", method, "bidir (meet in the middle) or bfs (plain breadth-first baseline)")
        ->check(CLI::IsMember({"bidir", "bfs"}))
        ->capture_default_str();
    cli.add_option("--max-states", options.maxStates,
                   "Give up after keeping this many layouts (50 to 80 bytes each)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("files", files, "LEVEL_FILE [TARGET_FILE] ...")->required();
    // The macro returns from main by itself on --help or a bad argument, with an exit code chosen
    // by CLI11.
    CLI11_PARSE(cli, argc, argv);
    // Dereferenced without a test because IsMember limits what can be typed; a name added to that
    // list must also be one that ParseSolveMethod knows.
    options.method = *ParseSolveMethod(method);

    std::string error;
    std::optional<std::vector<LevelInput>> inputs = GroupLevelFiles(files, error);
    if (!inputs) {
        std::cerr << "tidyshop-solve: " << error << "\n";
        return EXIT_BAD_FILE;
    }
    int exitCode = 0;
    // A failing level does not stop the others. Codes 3, 0, 1 in turn leave exitCode at 3, 3 and
    // then 1.
    for (const LevelInput& input : *inputs) {
        int code = SolveOne(input, maxDepth, options);
        if (Rank(code) > Rank(exitCode)) exitCode = code;
    }
    return exitCode;
}
