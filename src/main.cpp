// Clattermoor's entry point: reads the command line and runs the game's loop.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "Engine/App/Application.h"

int main(int argc, char** argv) {
    CLI::App cli{"Clattermoor: a train of carriages defends the power source against endless creatures."};
    Engine::ApplicationOptions options;
    std::int64_t quitAfter = -1;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", options.headless, "Run with no window and no audio device");
    cli.add_option("--quit-after-frames", quitAfter, "Close the game after N frames (exit code 0)")->check(CLI::NonNegativeNumber);
    auto* seedOption = cli.add_option("--seed", seed, "Seed the random generators (reproducible runs)");
#ifdef CLATTERMOOR_DEVELOPER_BUILD
    std::string devScene;
    cli.add_option("--dev-scene", devScene, "Developer builds: open this layout instead of the main menu");
#endif
    CLI11_PARSE(cli, argc, argv);
    options.quitAfterFrames = quitAfter;
    if (*seedOption) options.seed = seed;

    Engine::Application app(options);
    return app.Run();
}
