// tidyshop-synth: renders the game's sound recipes (content/sounds/*.json) to WAV, and describes
// WAV files in numbers (length, levels, seams, a note trace) for checking a sound without ears.
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "synth/Analysis.h"
#include "synth/Recipe.h"
#include "synth/Renderer.h"
#include "synth/Wav.h"

namespace {

// Used for both a fresh render and a WAV read back, so the two print in the same layout and can be
// compared line by line.
void PrintStats(const std::string& label, const synth::AudioBuffer& buffer) {
    const synth::SoundStats stats = synth::MeasureSound(buffer);
    fmt::print(
        "{}: {:.3f} s, {} ch, peak {:.2f} dBFS, rms {:.2f} dBFS, first {:.5f}, last {:.5f}, "
        "seam jump {:.5f} (typical {:.5f}), quietest 0.5 s {:.1f} dBFS\n",
        label, stats.seconds, buffer.channels.size(), stats.peakDb, stats.rmsDb, stats.firstSample,
        stats.lastSample, stats.loopSeamJump, stats.typicalJump, stats.quietestHalfSecondDb);
}

// Prints a line per traced window: its time, its level, then each note name with its own level in
// brackets. A window without notes still gets its line.
void PrintNotes(const synth::AudioBuffer& buffer, double window, int count) {
    for (const synth::NoteFrame& frame : synth::TraceNotes(buffer, window, count)) {
        std::string notes;
        for (const auto& [name, level] : frame.notes) notes += fmt::format(" {}({:.0f})", name, level);
        fmt::print("{:7.2f}s {:6.1f} dB |{}\n", frame.time, frame.rmsDb, notes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders Tidy Shop sound recipes to WAV and measures WAV files"};
    // Exactly one subcommand must be given, which is why the code after parsing can treat anything
    // but render as info.
    app.require_subcommand(1);

    // The options below are bound to these variables by reference and filled in during parsing, so
    // they must stay alive until then. An option left out keeps its initial value.
    std::string recipePath, outPath, solo, kind;
    bool report = false;
    auto* render = app.add_subcommand("render", "render a recipe to a 16-bit WAV file");
    render->add_option("recipe", recipePath, "recipe file (JSON)")->required()->check(CLI::ExistingFile);
    render->add_option("-o,--out", outPath, "WAV file to write")->required();
    render->add_option("--solo", solo, "render only the named track");
    render->add_option("--kind", kind, "fail unless the recipe is of this kind")
        ->check(CLI::IsMember({"effect", "music"}));
    render->add_flag("--report", report, "print length, levels and render time");

    std::string wavPath;
    double window = 0.25;
    int notes = 0;
    auto* info = app.add_subcommand("info", "print length, levels and seams of a WAV file");
    info->add_option("wav", wavPath, "WAV file")->required()->check(CLI::ExistingFile);
    info->add_option("--notes", notes, "also trace the N strongest notes per window");
    info->add_option("--window", window, "seconds per window of the note trace")->check(CLI::PositiveNumber);

    // This macro returns from main by itself on a parse error or a help request, so nothing below
    // runs with half-filled options.
    CLI11_PARSE(app, argc, argv);
    try {
        if (render->parsed()) {
            // Started before loading, so the reported time covers reading the recipe, rendering
            // and writing the WAV.
            const auto started = std::chrono::steady_clock::now();
            const synth::Recipe recipe = synth::LoadRecipe(recipePath);
            // The recipe holds only a flag, which is turned into the option's words for the
            // comparison. The check comes before rendering, so a mismatch costs no render and
            // leaves the output file untouched.
            if (!kind.empty() && kind != (recipe.music ? "music" : "effect")) {
                throw std::runtime_error(fmt::format("{} is not a recipe of kind {}", recipePath, kind));
            }
            synth::RenderReport renderReport;
            const synth::AudioBuffer buffer = synth::Render(recipe, {solo}, &renderReport);
            // Written before the report, so the file is already in place when the numbers appear.
            synth::WriteWav(outPath, buffer);
            if (report) {
                // Taken before PrintStats, so measuring the sound doesn't count towards the time.
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                        .count();
                PrintStats(recipe.name, buffer);
                // Samples are shown in millions: 2,500,000 prints as 2.5 M.
                fmt::print("  {} voices ({:.1f} M samples), normalise gain {:.3f}, {:.0f} ms\n",
                           renderReport.voices, static_cast<double>(renderReport.voiceSamples) / 1e6,
                           renderReport.gainApplied, ms);
                // The seam level is printed only for a looping recipe.
                if (recipe.loop)
                    fmt::print("  loop cut where the level is {:.1f} dBFS\n", renderReport.seamDb);
            }
        } else {
            const synth::AudioBuffer buffer = synth::ReadWav(wavPath);
            PrintStats(wavPath, buffer);
            // The trace is off by default, as notes starts at 0; the window length matters only
            // when it is on.
            if (notes > 0) PrintNotes(buffer, window, notes);
        }
    } catch (const std::exception& error) {
        // Failures thrown while loading, rendering, reading or writing end up here as one line on
        // stderr and exit code 1, which keeps stdout for results and lets a calling script notice.
        std::fprintf(stderr, "tidyshop-synth: %s\n", error.what());
        return 1;
    }
    return 0;
}
