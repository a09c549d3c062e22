// tidyshop-pack: packs folders into asset bundles (zip archives) plus the main bundle holding
// their manifest.
//
//   tidyshop-pack --out data/PackagedAssets --bundle ui=content/ui:uisprites --bundle uisprites=art/ui
//
// Each --bundle NAME=SRC_DIR[:dep1,dep2] stores every file below SRC_DIR under its relative
// path; the dependencies name other bundles of the same run. Every bundle file is replaced
// atomically, the main bundle last.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/BundlePacker.h"

int main(int argc, char** argv) {
    CLI::App cli{
        "Packs folders into the game's asset bundles and writes the main bundle with their manifest."};
    std::string outDir;
    std::vector<std::string> bundleArgs;
    std::string mainBundle = "Android";
    cli.add_option("--out", outDir, "Folder the bundles are written to")->required();
    cli.add_option("--bundle", bundleArgs, "NAME=SRC_DIR[:dep1,dep2], once per bundle")->required();
    cli.add_option("--main", mainBundle, "Name of the main bundle that holds the manifest")
        ->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    std::vector<engine::BundleInput> bundles;
    for (const auto& arg : bundleArgs) {
        std::string error;
        auto bundle = engine::ParseBundleArgument(arg, error);
        if (!bundle) {
            std::fprintf(stderr, "tidyshop-pack: %s\n", error.c_str());
            return 2;
        }
        bundles.push_back(std::move(*bundle));
    }
    std::string error;
    if (!engine::PackBundles(outDir, bundles, error, mainBundle)) {
        std::fprintf(stderr, "tidyshop-pack: %s\n", error.c_str());
        return 1;
    }
    std::printf("tidyshop-pack: wrote %zu bundles and %s to %s\n", bundles.size(), mainBundle.c_str(),
                outDir.c_str());
    return 0;
}
