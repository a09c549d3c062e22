// tidyshop-emoji: draws the item pictures of the picture list from the colour emoji font.
//
//   tidyshop-emoji --pictures content/items/pictures.json --out-dir build/.../pictures --chapter 1 --chapter
//   2
//
// Writes one PNG per picture id ("1-11-1.png"); a 1x1 picture is --cell pixels square.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/PngFile.h"
#include "emoji/EmojiFont.h"
#include "emoji/PictureComposer.h"
#include "emoji/PictureList.h"

// The first picture that throws ends the run with exit code 1 and one message on stderr; PNGs
// written before it stay in the folder.
int main(int argc, char** argv) {
    CLI::App app{"Draws item pictures from the colour emoji font"};
    std::string listPath;
    std::string outDir;
    std::string fontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    // An empty list means no filter. With both lists given, a picture must pass both: its chapter
    // in chapters and its id in only.
    std::vector<int> chapters;
    std::vector<std::string> only;
    int cell = 256;
    app.add_option("--pictures", listPath, "picture list (JSON)")->required()->check(CLI::ExistingFile);
    app.add_option("--out-dir", outDir, "folder for the PNGs")->required();
    app.add_option("--font", fontPath, "colour emoji font")->check(CLI::ExistingFile);
    // A vector option would otherwise go on taking the values that follow it. With one value per
    // flag, two chapters need --chapter twice.
    app.add_option("--chapter", chapters, "draw only these chapters")->allow_extra_args(false);
    app.add_option("--only", only, "draw only these picture ids")->allow_extra_args(false);
    app.add_option("--cell", cell, "pixels per cell")->check(CLI::Range(16, 1024));
    // The macro returns from main itself on a parse error or --help, so the code below runs only
    // with options that passed their checks.
    CLI11_PARSE(app, argc, argv);

    try {
        const emoji::PictureList list = emoji::LoadPictureList(listPath);
        const emoji::EmojiFont font(fontPath);
        emoji::PictureComposer composer(font, cell);
        for (const auto& chapter : list.chapters) {
            if (!chapters.empty() &&
                std::find(chapters.begin(), chapters.end(), chapter.number) == chapters.end())
                continue;
            for (const auto& picture : chapter.pictures) {
                if (!only.empty() && std::find(only.begin(), only.end(), picture.id) == only.end()) continue;
                try {
                    art::Surface image = composer.Compose(picture);
                    art::WritePng(image.get(), std::filesystem::path(outDir) / (picture.id + ".png"));
                } catch (const std::exception& error) {
                    // Rethrown with the id in front, because the outer handler cannot see which
                    // picture was being drawn.
                    throw std::runtime_error(picture.id + ": " + error.what());
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tidyshop-emoji: %s\n", error.what());
        return 1;
    }
    return 0;
}
