/*
 * Reads the command line, checks it, prepares the process-wide settings and registrations, then
 * opens the game and runs it. Values that can be checked on their own are refused first with exit
 * code 2, while a failed window start gives 1. Scenes are registered before a scene name is looked
 * up, and the data folder is settled before it is locked. The outcome of the lock can still change
 * the options and the start scene, so the App is built only after it. From there one of three ways
 * runs the game: the driver on stdin, the browser build's RunApp, or App::Run.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/AlreadyOpenNotice.h"
#include "app/BoardScene.h"
#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "app/PlayDriverState.h"
#include "core/AudioDriverState.h"
#include "core/MusicMgr.h"
#include "engine/app/App.h"
#include "engine/app/QuickEnd.h"
#include "engine/app/StartMark.h"
#include "engine/driver/Driver.h"
#include "engine/io/InstanceLock.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "progress/LevelManager.h"
#include "progress/LevelMusicSettings.h"
#include "progress/ProgressDriverState.h"
#include "screens/GameManager.h"
#include "screens/MainPanel.h"
#include "screens/MenuDriverState.h"
#include "services/ServicesDriver.h"

int main(int argc, char** argv) {
    engine::MarkStart("main-entered");
    CLI::App cli{
        "杂货店整理 Tidy Shop: slide the rows and columns of the shelf until it matches the picture."};
    cli.set_version_flag("--version", std::string("tidyshop ") + TIDY_VERSION);

    engine::AppOptions options;
    std::string dataDir;
    std::string scene;
    uint64_t seed = 0;
    cli.add_flag("--headless", options.headless,
                 "Run without a window or audio device, at a fixed frame time");
    cli.add_option("--data-dir", dataDir, "Folder for saved progress, preferences and the log");
    cli.add_option("--frames", options.frames, "Run this many frames, then quit normally")
        ->check(CLI::NonNegativeNumber);
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random source, for repeatable runs");
    cli.add_option("--scene", scene, "Start in this scene instead of the first one");
    bool unlockAll = false;
    cli.add_flag("--unlock-all", unlockAll, "Test mode: mark every level passed shortly after start");
    bool designer = false;
    cli.add_flag("--editor", designer, "For level designers: the main menu shows the level editor's button");
    bool driverMode = false;
    std::string screen;
    cli.add_flag("--driver", driverMode,
                 "Take automation commands, one JSON object a line, on stdin; reply on stdout");
    cli.add_option("--screen", screen, "Size of the headless screen, WxH (default 1080x1920)");
    BoardSceneOptions boardOptions;
    cli.add_option("--level", boardOptions.level,
                   "Game and board scenes: go straight to level C-L (chapter-level)");
    cli.add_option("--level-file", boardOptions.levelFile, "Board scene: a level file to show instead");
    cli.add_option("--target-file", boardOptions.targetFile, "Board scene: the target file of --level-file");
    // The options above are bound by reference and hold their values only after this line. The
    // macro returns from main itself on a parse error, and also after --help or --version.
    CLI11_PARSE(cli, argc, argv);
    if (auto problem = CheckBoardSceneOptions(boardOptions)) {
        std::cerr << "tidyshop: " << *problem << '\n';
        return 2;
    }
    // Runs after the check of the options themselves, so a bad combination is reported before the
    // files it names.
    if (auto problem = CheckBoardSceneFiles(boardOptions)) {
        std::cerr << "tidyshop: " << *problem << '\n';
        return 2;
    }
    ConfigureBoardScene(boardOptions);
    // Sets a start level only when the key parses: "2-5" gives chapter 2 and level 5. Without
    // --level the game manager keeps its own start.
    if (std::int32_t chapter = 0, level = 0; ParseLevelKey(boardOptions.level, chapter, level))
        GameManager::SetStartLevel(chapter, level);

    if (!screen.empty()) {
        const auto size = engine::ParseScreenSize(screen);
        if (!size) {
            std::cerr << "tidyshop: --screen wants WxH, for example 1080x1920, not '" << screen << "'\n";
            return 2;
        }
        options.headlessScreen = *size;
    }
    // Tested here because both flags are known only after parsing, in whichever order they were
    // given.
    if (driverMode && !options.headless) {
        std::cerr << "tidyshop: --driver runs headless only; add --headless\n";
        return 2;
    }

    if (!dataDir.empty()) {
        // Without a folder to save in, every bit of progress of the run would be lost.
        if (auto problem = engine::Paths::ProblemWithWritableFolder(dataDir)) {
            std::cerr << "tidyshop: --data-dir " << dataDir << " cannot be used: " << *problem << '\n';
            return 2;
        }
        // Left unset when --data-dir is absent; the lock step below then falls back to
        // PersistentData().
        options.dataDir = dataDir;
    }
    // Asks whether the option was given, not whether the value is nonzero, so --seed 0 counts as a
    // chosen seed.
    if (seedOption->count() > 0) options.seed = seed;
    // By now the screen, data folder and seed are in the options. The two fields that the lock
    // step may change still have their defaults here.
    engine::App::WarmUpFor(options);

    RegisterGameComponents();
    // This static and the next are set on every run, before any scene is loaded, so that the first
    // scene already sees them.
    LevelManager::SetDefaultTestCheatMode(unlockAll);
    MainPanel::showEditorButton = designer;
    RegisterGameScenes();
    RegisterAudioDriverState();
    RegisterProgressDriverState();
    RegisterPlayDriverState();
    RegisterMenuDriverState();
    RegisterServicesDriver();
    int startScene = 0;
    if (!scene.empty()) {
        // Needs RegisterGameScenes to have run. A negative index means that the name is not
        // registered.
        startScene = engine::SceneManager::BuildIndexOf(scene);
        if (startScene < 0) {
            std::cerr << "tidyshop: unknown scene '" << scene << "'. Known scenes:";
            for (const auto& name : GameSceneNames()) std::cerr << ' ' << name;
            std::cerr << '\n';
            return 2;
        }
    }

    // One game on one save: a second game on the same data folder says so and writes nothing.
    const std::filesystem::path folder =
        options.dataDir ? std::filesystem::path(*options.dataDir) : engine::Paths::PersistentData();
    // Declared before app, so on an ordinary return it is destroyed after app and the lock object
    // outlives the game.
    std::unique_ptr<engine::InstanceLock> lock;
    std::string lockError;
    const auto outcome = engine::InstanceLock::TryAcquire(folder, lock, lockError);
    // This outcome only warns: the game goes on without a lock. HeldByAnother below is the one
    // that changes the run.
    if (outcome == engine::InstanceLock::Outcome::Unavailable)
        std::cerr << "tidyshop: the data folder cannot be locked (" << lockError << ")\n";
    if (outcome == engine::InstanceLock::Outcome::HeldByAnother) {
        std::cerr << "tidyshop: the game is already open on " << folder.string()
                  << "; this one shows so and closes without saving\n";
        options.keepWindowPlace = false;
        options.logToFile = false;
        AlreadyOpenNotice::folder = folder.string();
        // Replaces whatever --scene asked for.
        startScene = engine::SceneManager::BuildIndexOf(kAlreadyOpenScene);
    }

    auto app = std::make_unique<engine::App>(options);
    engine::MarkStart("main");
    std::string error;
    if (!app->Init(error)) {
        std::cerr << "tidyshop: cannot open a window (" << error
                  << "). Run it on a desktop, under a virtual display with `xvfb-run make run`, or with "
                     "--headless.\n";
        return 1;
    }
    // Comes after Init has succeeded and before the first scene is loaded, so the scene's music
    // finds its settings source in place.
    MusicMgr::Instance()->SetSettingsSource(std::make_shared<LevelMusicSettings>());
    engine::MarkStart("window");
    engine::SceneManager::LoadScene(startScene);
    engine::MarkStart("scene-loaded");
    // Returns the driver's own exit code; app is destroyed on the way out of main.
    if (driverMode) return engine::RunDriverOnStdio(*app);
#ifdef __EMSCRIPTEN__
    // Ownership goes to RunApp, so app is empty in main from here on.
    return engine::RunApp(std::move(app));
#else
    const int code = app->Run();
    // Nothing a headless run leaves needs the game torn down: its saves are on the disk.
    if (options.headless && engine::EndsWithoutTeardown()) {
        engine::MarkStart("app-gone");
        engine::EndWithoutTeardown(code);
    }
    // Reset by hand rather than left to the end of main, so that the mark below is made after the
    // teardown.
    app.reset();
    engine::MarkStart("app-gone");
    return code;
#endif
}
