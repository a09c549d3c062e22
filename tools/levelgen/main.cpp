// tidyshop-levelgen: makes the shipped levels and proves them with the solver.
//
//   generate  designs, scrambles and proves the levels the config describes and writes the level and
//             target files, the gold table and the solutions file. Seeded: the same config and seed
//             give the same files.
//   prove     solves every level file of a folder within its step limit (levels made or changed by
//             hand) and writes the solutions file.
//
// Both print a Markdown report of every level and of each chapter on stdout. Exit codes: 0 done;
// 1 a level could not be made, or is not solvable within its step limit; 2 an input does not read;
// 3 the solver gave up on a level (prove, --max-states).

#include "board/Solver.h"
#include "engine/io/FileSystem.h"
#include "levelgen/GeneratorConfig.h"
#include "levelgen/LevelFiles.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/PictureCatalogue.h"
#include "levelgen/ProofReport.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Returned from main as the process exit code; scripts that call the tool can tell the cases apart
// by these values.
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_BAD_INPUT = 2;
constexpr int EXIT_GAVE_UP = 3;

// Options of the generate command. The initial values are the command line defaults, and the paths
// are relative to the working folder.
struct GenerateArgs {
    std::string config = "content/levels/levelgen.json";
    std::string pictures = "content/items/pictures.json";
    std::string outDir = "content/Resources/Levels";
    std::string solutions = "content/levels/solutions.json";
    // Optional so that a seed of 0 given on the command line differs from no seed at all.
    std::optional<std::uint64_t> seed;
    // Empty means every chapter of the config.
    std::vector<std::int32_t> chapters;
    bool dryRun = false;
};

struct ProveArgs {
    std::string levelsDir = "content/Resources/Levels";
    std::string solutions = "content/levels/solutions.json";
    // Taken from the solver's own options, so the default follows when that one changes.
    std::size_t maxStates = SolveOptions{}.maxStates;
};

// Filled by position, so the order has to match the fields of LevelProof; the solver's
// statesVisited becomes layouts.
LevelProof ProofOf(const LevelData& level, const SolveResult& result) {
    return {level.ChapterID, level.LevelID, result.OptimalMoves(), result.statesVisited, result.moves};
}

// Reads all inputs, makes the requested levels in memory, prints the report and writes files last.
// A level that cannot be made therefore ends the run before any output file is touched.
int Generate(const GenerateArgs& args) {
    std::string error;
    std::optional<GeneratorConfig> config = ReadGeneratorConfig(args.config, error);
    std::optional<PictureCatalogue> pictures;
    // Each input is read only when the one before it succeeded, so `error` still holds the first
    // failure and the single test of `proofs` covers all three.
    if (config) pictures = PictureCatalogue::Read(args.pictures, error);
    std::optional<ProofTable> proofs;
    // The existing proofs are the starting point because a run with --chapter replaces just the
    // levels it makes and has to keep the entries of the other chapters.
    if (pictures) proofs = ReadProofs(args.solutions, error);
    if (!proofs) {
        std::cerr << "tidyshop-levelgen: " << error << "\n";
        return EXIT_BAD_INPUT;
    }
    if (args.seed) config->seed = *args.seed;
    // A set, so that a chapter given twice is checked once.
    const std::set<std::int32_t> only(args.chapters.begin(), args.chapters.end());
    // An unknown chapter is refused before the slow work begins; otherwise a mistyped number would
    // quietly make nothing.
    for (std::int32_t chapter : only)
        if (std::none_of(config->chapters.begin(), config->chapters.end(),
                         [&](const ChapterSpec& c) { return c.chapter == chapter; })) {
            std::cerr << "tidyshop-levelgen: the config has no chapter " << chapter << "\n";
            return EXIT_BAD_INPUT;
        }

    std::vector<GeneratedLevel> made;
    bool failed = false;
    for (const ChapterSpec& chapter : config->chapters) {
        if (!only.empty() && !only.contains(chapter.chapter)) continue;
        // Level IDs count from 1: a chapter with 20 entries in `levels` makes levels 1 to 20.
        for (std::int32_t level = 1; level <= static_cast<std::int32_t>(chapter.levels.size()); ++level) {
            std::optional<GeneratedLevel> one = GenerateLevel(*config, chapter, level, *pictures, error);
            if (!one) {
                std::cerr << "tidyshop-levelgen: " << error << "\n";
                // The loop goes on after a failure, so one run names every level that could not be
                // made.
                failed = true;
                continue;
            }
            // Progress goes to stderr to keep stdout for the Markdown report, which can then be
            // redirected to a file.
            std::fprintf(stderr, "level %s: optimal %d of %zu scrambled, %d attempts, %.1f ms\n",
                         one->level.GetFullLevelID().c_str(), one->proof.OptimalMoves(), one->scramble.size(),
                         one->attempts, one->solveMilliseconds);
            made.push_back(std::move(*one));
        }
    }
    if (failed) return EXIT_FAILED;

    std::vector<ReportRow> rows;
    for (const GeneratedLevel& one : made) {
        // Also filled by position, in the field order of ReportRow. The scramble size is the
        // number of moves really played, which can be below the number asked for.
        rows.push_back({one.level, static_cast<std::int32_t>(one.scramble.size()), one.proof.OptimalMoves(),
                        one.proof.statesVisited, one.solveMilliseconds});
        (*proofs)[{one.level.ChapterID, one.level.LevelID}] = ProofOf(one.level, one.proof);
    }
    // Names the seed in use, whether from the config or the command line, so that the run can be
    // repeated.
    std::cout << "Seed " << config->seed << ".\n\n" << FormatReport(rows);
    // A dry run has done all the designing and solving by now; it skips just the writing.
    if (args.dryRun) return 0;

    try {
        if (!engine::File::CreateDirectory(args.outDir))
            throw std::runtime_error("cannot create " + args.outDir);
        for (const GeneratedLevel& one : made) WriteLevelFiles(args.outDir, one.level);
        // Gets the whole config, even when --chapter limited the levels made.
        WriteGoldTable(std::filesystem::path(args.outDir) / "LevelGoldRewards.json", *config);
        // Comes last, so a failed level or gold file leaves the solutions file untouched. Level
        // files written before the failure stay in place.
        WriteProofs(args.solutions, *proofs);
    } catch (const std::exception& e) {
        std::cerr << "tidyshop-levelgen: " << e.what() << "\n";
        return EXIT_BAD_INPUT;
    }
    return 0;
}

// Solves each level of the folder, goes on past failures and keeps the weightiest exit code: 2 for
// an invalid board outranks 1 for a failed level, which outranks 3 for a search given up. Levels
// ending in 3, 1, 3 thus exit with 1.
int Prove(const ProveArgs& args) {
    std::string error;
    std::optional<std::vector<LevelData>> levels = ReadLevelFolder(args.levelsDir, error);
    if (!levels) {
        std::cerr << "tidyshop-levelgen: " << error << "\n";
        return EXIT_BAD_INPUT;
    }
    // Starts empty, unlike in Generate, so the file written at the end holds just the levels
    // proven in this run.
    ProofTable proofs;
    std::vector<ReportRow> rows;
    int exitCode = 0;
    for (const LevelData& level : *levels) {
        SolveOptions options;
        // Limits the search to the moves the player has: with a limit of 12, a level whose
        // shortest solution takes 13 counts as not solvable.
        options.maxDepth = LevelStepLimit(level);
        options.maxStates = args.maxStates;
        // A steady clock, because a change of the system time during a long search must not
        // distort the measurement.
        const auto started = std::chrono::steady_clock::now();
        const SolveResult result = SolveLevel(level, options);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        const std::string name = level.GetFullLevelID();
        if (result.status == SolveStatus::InvalidBoard) {
            std::cerr << "tidyshop-levelgen: level " << name << ": " << result.problem << "\n";
            exitCode = EXIT_BAD_INPUT;
        } else if (result.status == SolveStatus::SearchLimitReached) {
            std::cerr << "tidyshop-levelgen: level " << name << ": gave up after " << result.statesVisited
                      << " layouts\n";
            // Set only when nothing else went wrong, since giving up says nothing about whether
            // the level can be solved.
            if (exitCode == 0) exitCode = EXIT_GAVE_UP;
        } else if (!result.Solved() || result.OptimalMoves() == 0) {
            // A solution of 0 moves is refused too: the solver succeeds on such a level, but it
            // leaves the player nothing to do.
            std::cerr << "tidyshop-levelgen: level " << name
                      << (result.Solved() ? ": already solved at the start\n"
                                          : ": not solvable within its step limit\n");
            if (exitCode != EXIT_BAD_INPUT) exitCode = EXIT_FAILED;
        } else {
            std::fprintf(stderr, "level %s: optimal %d, %.1f ms\n", name.c_str(), result.OptimalMoves(), ms);
            proofs[{level.ChapterID, level.LevelID}] = ProofOf(level, result);
            // The 0 stands for the scramble, which is unknown for levels read from files.
            rows.push_back({level, 0, result.OptimalMoves(), result.statesVisited, ms});
        }
    }
    // The report and the solutions file are produced even when some levels failed; those levels
    // are missing from both.
    std::cout << FormatReport(rows);
    try {
        WriteProofs(args.solutions, proofs);
    } catch (const std::exception& e) {
        std::cerr << "tidyshop-levelgen: " << e.what() << "\n";
        return EXIT_BAD_INPUT;
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "Makes the game's levels and proves them with the solver. Paths default to the repository's, "
        "relative to the folder it is run from."};
    // Exactly one command has to be given, which is why the end of main can take prove for granted
    // when generate was not parsed.
    cli.require_subcommand(1);

    // The options are bound to these fields by reference and filled during parsing, so the object
    // has to live until then.
    GenerateArgs generate;
    CLI::App* generateCommand =
        cli.add_subcommand("generate", "design, scramble, prove and write the levels");
    generateCommand->add_option("--config", generate.config, "generator config (JSON)")
        ->capture_default_str();
    generateCommand->add_option("--pictures", generate.pictures, "the item picture list")
        ->capture_default_str();
    generateCommand->add_option("--out-dir", generate.outDir, "where the level files go")
        ->capture_default_str();
    generateCommand->add_option("--solutions", generate.solutions, "the solutions file to update")
        ->capture_default_str();
    generateCommand->add_option("--seed", generate.seed, "instead of the config's seed");
    generateCommand->add_option("--chapter", generate.chapters, "only this chapter (repeatable)");
    generateCommand->add_flag("--dry-run", generate.dryRun, "print the report, write nothing");

    ProveArgs prove;
    CLI::App* proveCommand =
        cli.add_subcommand("prove", "solve every level of a folder, write the solutions");
    proveCommand->add_option("--levels-dir", prove.levelsDir, "the level files")->capture_default_str();
    proveCommand->add_option("--solutions", prove.solutions, "the solutions file to write")
        ->capture_default_str();
    // The check refuses 0 and negative numbers during parsing, before any level is read.
    proveCommand
        ->add_option("--max-states", prove.maxStates, "give up on a level after keeping this many layouts")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();

    // This macro returns from main by itself on a bad command line, and also after printing
    // --help.
    CLI11_PARSE(cli, argc, argv);
    if (generateCommand->parsed()) return Generate(generate);
    return Prove(prove);
}
