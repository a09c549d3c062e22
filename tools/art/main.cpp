// tidyshop-art: renders one SVG picture template to a PNG.
//
//   tidyshop-art --svg tile.svg --out skin1_1x1.png --size 256x256
//                --set face=#f3d9a4 --include skin=skin1.svg --embed item=1-11-1.png
//
// The template's {{...}} placeholders are expanded first (see TemplateExpander.h); W and H are
// the output size.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/PngFile.h"
#include "art/SvgRenderer.h"
#include "art/TemplateExpander.h"
#include "engine/io/FileSystem.h"

namespace {

// Splits at the first '=', so the value may hold more of them: "a=b=c" gives "a" and "b=c". An
// empty value is accepted, an empty name is not.
std::pair<std::string, std::string> SplitAssignment(const std::string& text, const char* option) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        throw std::runtime_error(std::string(option) + " wants name=value, got '" + text + "'");
    return {text.substr(0, eq), text.substr(eq + 1)};
}

std::pair<int, int> ParseSize(const std::string& text) {
    int width = 0;
    int height = 0;
    char tail = 0;
    // The extra %c catches trailing text: "256x128" converts two fields and passes, "256x128px"
    // converts three and is refused. Each side must lie between 1 and 8192.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0 ||
        width > 8192 || height > 8192)
        throw std::runtime_error("--size wants WIDTHxHEIGHT in pixels, got '" + text + "'");
    return {width, height};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders an SVG picture template to a PNG"};
    std::string svgPath;
    std::string outPath;
    std::string size;
    std::vector<std::string> sets;
    std::vector<std::string> includes;
    std::vector<std::string> embeds;
    app.add_option("--svg", svgPath, "SVG template")->required()->check(CLI::ExistingFile);
    app.add_option("--out", outPath, "PNG to write")->required();
    app.add_option("--size", size, "output size WIDTHxHEIGHT")->required();
    // The option takes one value each time and is repeated for more. A vector option would
    // otherwise go on taking the arguments after it.
    app.add_option("--set", sets, "name=value for {{name}} and arithmetic")->allow_extra_args(false);
    app.add_option("--include", includes, "name=file for {{include:name}}")->allow_extra_args(false);
    app.add_option("--embed", embeds, "name=file.png for {{embed:name}}")->allow_extra_args(false);
    // The macro returns from main by itself on bad arguments and on --help.
    CLI11_PARSE(app, argc, argv);

    try {
        const auto [width, height] = ParseSize(size);
        art::TemplateInputs inputs;
        // Set before the --set values, which may then replace them. That changes only what the
        // template sees; the picture keeps the size from --size.
        inputs.values["W"] = std::to_string(width);
        inputs.values["H"] = std::to_string(height);
        for (const auto& text : sets) {
            auto [name, value] = SplitAssignment(text, "--set");
            // A name given twice keeps its last value, and the two loops below do the same.
            inputs.values.insert_or_assign(name, value);
        }
        for (const auto& text : includes) {
            auto [name, path] = SplitAssignment(text, "--include");
            inputs.includes[name] = path;
        }
        for (const auto& text : embeds) {
            auto [name, path] = SplitAssignment(text, "--embed");
            inputs.embeds[name] = path;
        }
        std::string error;
        const auto source = engine::File::ReadAllText(svgPath, error);
        if (!source) throw std::runtime_error("cannot read " + svgPath + ": " + error);
        // Expansion works on plain text and comes before the SVG is parsed. With --size 256x128,
        // {{W / 2}} stands for 128 by the time the renderer sees it.
        const std::string svg = art::ExpandTemplate(*source, inputs);
        art::Surface picture = art::RenderSvg(svg, width, height);
        // This writes two files: the PNG at --out and the game's stored form beside it.
        art::WriteGamePicture(picture.get(), outPath);
    } catch (const std::exception& error) {
        // Every failure inside the try ends here, with the template's path in front, so a build
        // that renders many pictures shows which one failed.
        std::fprintf(stderr, "tidyshop-art: %s: %s\n", svgPath.c_str(), error.what());
        return 1;
    }
    return 0;
}
