// tidyshop-atlas: packs PNGs into one atlas texture with a JSON index, and draws contact sheets.
//
//   tidyshop-atlas pack --name Item1 --out-dir data/Generated/Atlases pictures/1-11-1.png ...
//   tidyshop-atlas sheet --out data/Generated/Preview/skins.png --title 皮肤 skins/skin1_1x1.png ...
//
// Sprites are named after their file's stem. See AtlasIndex.h for the index format.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/PngFile.h"
#include "atlas/AtlasIndex.h"
#include "atlas/AtlasPacker.h"
#include "atlas/ContactSheet.h"
#include "engine/io/FileSystem.h"

namespace {

// Serves --border and --group-label. Only the first '=' divides, so a label may contain further
// ones.
std::pair<std::string, std::string> SplitAssignment(const std::string& text, const char* option) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        throw std::runtime_error(std::string(option) + " wants name=value, got '" + text + "'");
    return {text.substr(0, eq), text.substr(eq + 1)};
}

atlas::Border ParseBorder(const std::string& text) {
    atlas::Border border{};
    char tail = 0;
    // Exactly four numbers, in the order of atlas::Border. "8,8,8" converts three and "8,8,8,8px"
    // converts five, the fifth being the stray character in tail, so both are refused.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &border[0], &border[1], &border[2], &border[3], &tail) !=
        4)
        throw std::runtime_error("a border is left,bottom,right,top, got '" + text + "'");
    return border;
}

// Pictures of one group share a shelf on the sheet: "1-11-1" is in group "1", "skin3_1x2" in "skin3".
std::string GroupOf(const std::string& name) {
    // A name with neither sign makes find_first_of return npos, and the whole name becomes the
    // group.
    return name.substr(0, name.find_first_of("-_"));
}

// One picture with the name it goes by in the atlas. It owns its surface, so it can be moved but
// not copied.
struct Input {
    std::string name;
    art::Surface picture;
};

// Reads the pictures in the order given, which RunPack relies on. The stem alone is the name, so
// a/x.png and b/x.png clash; they are refused because the name is both the sprite's key in the
// index and its file name in the atlas folder.
std::vector<Input> ReadInputs(const std::vector<std::string>& files) {
    std::vector<Input> inputs;
    std::set<std::string> names;
    for (const auto& file : files) {
        std::string name = std::filesystem::path(file).stem().string();
        // The set takes a copy, which leaves the name free to be moved into the list below.
        if (!names.insert(name).second) throw std::runtime_error("two pictures are named " + name);
        inputs.push_back({std::move(name), art::ReadPng(file)});
    }
    return inputs;
}

std::map<std::string, std::string> ParseLabels(const std::vector<std::string>& labels) {
    std::map<std::string, std::string> out;
    // insert keeps the entry that is already there, so of two labels for one group the first wins.
    for (const auto& text : labels) out.insert(SplitAssignment(text, "--group-label"));
    return out;
}

void WriteSheet(const std::vector<Input>& inputs, const std::string& out, const atlas::SheetStyle& style) {
    std::vector<atlas::SheetEntry> entries;
    // The entry gets its own reference to the same surface, with no pixels copied. Input and entry
    // each release one reference, so the inputs remain usable after the sheet is drawn.
    for (const auto& input : inputs)
        entries.push_back(
            {input.name, GroupOf(input.name), art::Surface{cairo_surface_reference(input.picture.get())}});
    art::Surface sheet = atlas::DrawContactSheet(entries, style);
    art::WritePng(sheet.get(), out);
}

// Reads the pictures, checks the borders, packs, and only then writes: the atlas texture, each
// picture alone, the index and, if asked for, a contact sheet. Bad borders or pictures that do not
// fit therefore stop the run before any file has changed.
void RunPack(const std::string& name, const std::filesystem::path& outDir, int padding, int maxSide,
             const std::vector<std::string>& borderTexts, const std::vector<std::string>& files,
             const std::string& sheet, const atlas::SheetStyle& style) {
    const std::vector<Input> inputs = ReadInputs(files);
    // Built in the order of inputs, and Pack returns its placements in the order of the items, so
    // one index serves all three lists in the drawing loop.
    std::vector<atlas::PackItem> items;
    for (const auto& input : inputs)
        items.push_back({input.name, cairo_image_surface_get_width(input.picture.get()),
                         cairo_image_surface_get_height(input.picture.get())});
    std::map<std::string, atlas::Border> borders;
    for (const auto& text : borderTexts) {
        const auto [sprite, value] = SplitAssignment(text, "--border");
        // A plain reference for the lambda to capture, since not every compiler lets a lambda
        // capture a structured binding. Within this loop it hides the atlas name of the parameter.
        const std::string& name = sprite;
        if (std::none_of(items.begin(), items.end(), [&](const auto& item) { return item.name == name; }))
            throw std::runtime_error("--border names " + sprite + ", which is not among the pictures");
        // A second border for the same sprite replaces the first.
        borders[sprite] = ParseBorder(value);
    }
    const auto packed = atlas::Pack(items, padding, maxSide);
    if (!packed)
        throw std::runtime_error("the pictures do not fit into " + std::to_string(maxSide) + "x" +
                                 std::to_string(maxSide));

    art::Surface texture = art::NewSurface(packed->width, packed->height);
    {
        // The inner block releases the context before the texture is encoded.
        art::Context cr = art::NewContext(texture.get());
        // SOURCE copies colour and alpha as they are instead of blending them. The rectangle
        // limits each copy to its sprite, so the padding stays transparent.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        for (size_t i = 0; i < inputs.size(); ++i) {
            const auto& p = packed->placements[i];
            // The offset puts the picture's top-left corner on its placement: with p.x = 258,
            // column 0 of the picture lands in column 258 of the texture.
            cairo_set_source_surface(cr.get(), inputs[i].picture.get(), p.x, p.y);
            cairo_rectangle(cr.get(), p.x, p.y, p.width, p.height);
            cairo_fill(cr.get());
        }
    }
    const std::string textureFile = name + ".png";
    // The whole atlas is written as a PNG only; the single pictures below also get the stored
    // form. This call also creates outDir when it is missing, before the index is written there.
    art::WritePng(texture.get(), outDir / textureFile);
    // Each picture on its own too, so that a level decodes only the pictures it shows.
    for (const auto& input : inputs)
        art::WriteGamePicture(input.picture.get(), outDir / name / (input.name + ".png"));
    // Written after the pictures it refers to. The last argument must match the folder used above:
    // with the name Item1 the files are Item1.png, Item1/<sprite>.png and Item1.json.
    engine::File::WriteAllTextAtomic(outDir / (name + ".json"),
                                     atlas::WriteIndexJson(textureFile, *packed, borders, name));
    if (!sheet.empty()) WriteSheet(inputs, sheet, style);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs sprite atlases and draws contact sheets"};
    // Exactly one subcommand must be given, so further down "not pack" can only mean "sheet".
    app.require_subcommand(1);

    // Both subcommands fill these same variables, which works because only one of them runs.
    // "pack" has no options for scale or width, so its sheet keeps the defaults of SheetStyle.
    atlas::SheetStyle style;
    std::vector<std::string> groupLabels;
    std::vector<std::string> files;

    CLI::App* pack = app.add_subcommand("pack", "pack PNGs into NAME.png and NAME.json");
    std::string name;
    std::string outDir;
    std::string sheet;
    int padding = 2;
    int maxSide = 4096;
    std::vector<std::string> borders;
    pack->add_option("--name", name, "atlas name")->required();
    pack->add_option("--out-dir", outDir, "folder for the texture and its index")->required();
    pack->add_option("--padding", padding, "transparent pixels between sprites")->check(CLI::Range(0, 64));
    pack->add_option("--max-side", maxSide, "largest texture side")->check(CLI::Range(256, 16384));
    // One value per --border; otherwise the option would also take the picture paths that follow
    // it. The same holds for --group-label.
    pack->add_option("--border", borders, "NAME=left,bottom,right,top nine-slice border")
        ->allow_extra_args(false);
    pack->add_option("--sheet", sheet, "also write a contact sheet of the sprites here");
    pack->add_option("--sheet-title", style.title, "title of the contact sheet");
    pack->add_option("--group-label", groupLabels, "GROUP=label for a shelf of the contact sheet")
        ->allow_extra_args(false);
    pack->add_option("pictures", files, "PNG files")->required()->check(CLI::ExistingFile);

    CLI::App* sheetCommand = app.add_subcommand("sheet", "draw a contact sheet of PNGs");
    std::string sheetOut;
    bool noCards = false;
    sheetCommand->add_option("--out", sheetOut, "PNG to write")->required();
    sheetCommand->add_option("--title", style.title, "title of the sheet");
    sheetCommand->add_option("--scale", style.scale, "sheet pixels per picture pixel")
        ->check(CLI::Range(0.05, 4.0));
    sheetCommand->add_option("--max-width", style.maxWidth, "widest shelf in pixels")
        ->check(CLI::Range(400, 16384));
    sheetCommand->add_flag("--no-cards", noCards, "draw the pictures without a card behind them");
    sheetCommand->add_option("--group-label", groupLabels, "GROUP=label for a shelf")
        ->allow_extra_args(false);
    sheetCommand->add_option("pictures", files, "PNG files")->required()->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);

    try {
        // Inside the try because a label without '=' throws.
        style.groupLabels = ParseLabels(groupLabels);
        // "pack" has no --no-cards flag, so its contact sheet is drawn with cards.
        style.cards = !noCards;
        if (pack->parsed())
            RunPack(name, outDir, padding, maxSide, borders, files, sheet, style);
        else
            WriteSheet(ReadInputs(files), sheetOut, style);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tidyshop-atlas: %s\n", error.what());
        return 1;
    }
    return 0;
}
