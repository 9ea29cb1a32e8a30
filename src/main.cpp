// Clattermoor's entry point: reads the command line, opens the window (or none, headless),
// starts the platform services, builds the main layout and runs the game's loop.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/FramePacer.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Gui.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/PlatformServices.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Rand.h"
#include "Global/SettingsEnvironment.h"
#ifdef CLATTERMOOR_DEVELOPER_BUILD
#include "DevTools/DevTools.h"
#include "Global/Log.h"
#endif

int main(int argc, char** argv) {
    if (Engine::OS::ShowCrashAlertIfAsked(argc, argv)) return 0; // started by a crash to show its alert
    CLI::App cli{"Clattermoor: a train of carriages defends the power source against endless creatures."};
    Engine::ApplicationOptions options;
    std::int64_t quitAfter = -1;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", options.headless, "Run with no window and no audio device");
    cli.add_option("--quit-after-frames", quitAfter, "Close the game after N frames, as the window's close button does")
        ->check(CLI::NonNegativeNumber);
    auto* seedOption = cli.add_option("--seed", seed, "Seed the random generators (reproducible runs)");
#ifdef CLATTERMOOR_DEVELOPER_BUILD
    std::string devScene;
    cli.add_option("--dev-scene", devScene, "Developer builds: open this developer layout instead of the game");
#endif
    CLI11_PARSE(cli, argc, argv);
#ifdef CLATTERMOOR_DEVELOPER_BUILD
    DevTools::Install();
    if (!devScene.empty() && !DevTools::IsDeveloperLayout(devScene)) {
        Log("DevScene").Error("Not a developer layout: '{}'", devScene);
        return 2;
    }
#endif
    options.quitAfterFrames = quitAfter;
    if (*seedOption) {
        options.seed = seed;
        // Every new run reseeds the run's generator; with --seed it takes this seed again.
        Rand::SetFixedSeed(seed);
        Rand::Init(seed);
    }

    // A first start has no user folder yet; every lasting file lives under it.
    Engine::FileSystem::MakePath("user://");
    Engine::EngineLog::OpenLogFile();

    Engine::Application app(options);
    Engine::PlatformServices::Start(app);
    Engine::TranslationServer::Get().LoadFolder((Engine::FilePaths::DataDir() / "translations").string());

    Engine::Window window;
    Engine::WindowOptions windowOptions;
    windowOptions.title = "Clattermoor";
    windowOptions.headless = options.headless;
    windowOptions.size = {1260, 675};
    if (window.Open(windowOptions) != Engine::ErrorCode::Ok) {
        windowOptions.headless = true; // no display: the game still runs, headless
        window.Open(windowOptions);
    }
    Engine::CanvasRenderer renderer(window);
    renderer.SetClearColor(Engine::Color(0.09f, 0.1f, 0.13f, 1.0f));
    Engine::FramePacer pacer;
    // Applying the settings reaches the window and the frame cap through these.
    SettingsEnvironment::Get().SetWindow(&window);
    SettingsEnvironment::Get().SetFramePacer(&pacer);
    if (!window.IsHeadless()) {
        app.Render = [&] {
            // The interface maps mouse positions through the window and shapes the cursor.
            if (Engine::Gui* gui = Engine::Gui::Find(&app.GetTree())) {
                gui->SetWindow(&window);
                const auto shape = gui->GetCursorShape();
                if (shape != Engine::Input::Get().GetDefaultCursorShape()) Engine::Input::Get().SetDefaultCursorShape(shape);
            }
            // Low-processor mode sleeps only through frames that did not change.
            renderer.SetTrackChanges(pacer.IsLowProcessorMode());
            renderer.Draw(app.GetTree().GetRoot());
            window.Present();
            pacer.EndFrame(renderer.FrameChanged());
        };
    }

    std::unique_ptr<Engine::Node> root;
#ifdef CLATTERMOOR_DEVELOPER_BUILD
    // A developer scene is the tree's only scene: no game, world or menu, and none of the
    // settings, profile or run files is read or written.
    if (!devScene.empty()) {
        if (auto layout = Engine::LayoutRegistry::Get().Make(devScene)) root = layout->Instantiate();
    } else
#endif
    {
        auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath);
        root = layout ? layout->Instantiate() : nullptr;
    }
    if (!root) return 1;
    app.GetTree().GetRoot()->AddChild(std::move(root));
    const int code = app.Run();
    Engine::PlatformServices::Stop();
    Engine::EngineLog::CloseLogFile();
    return code;
}
