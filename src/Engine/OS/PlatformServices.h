// Starts the platform services around the run loop: the crash handler, SDL's events and
// controllers (polled by the loop each frame), and the audio output (silent when headless or
// when the machine has no sound). Nothing here is required: each service that cannot start
// logs why and the game runs without it.
#pragma once

namespace Engine {

class Application;

class PlatformServices {
public:
    static void Start(Application& app);
    static void Stop();
    // The file formats the resource loader reads: pictures and fonts, sounds. Start does it;
    // tests that load the game's resources call it too, so they load what the game loads.
    static void RegisterResourceFormats();
};

} // namespace Engine
