// The run loop with the platform services: SDL's events reach the input state each frame,
// and a quit event ends the loop; no sound card, controller or network is needed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "Engine/App/Application.h"
#include "Engine/Audio/AudioServer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/OS/PlatformServices.h"

using namespace Engine;

TEST(PlatformServices, HeadlessLoopPollsSdlEventsAndQuitsOnAQuitEvent) {
    Deferred::Restart();
    Input::Get().Reset();
    ApplicationOptions options;
    options.headless = true;
    options.quitAfterFrames = 100;
    int frames = 0;
    int exitCode = -1;
    {
        Application app(options);
        PlatformServices::Start(app);
        EXPECT_EQ(AudioServer::Get().GetMode(), AudioMode::Silent);
        app.GetTree().ProcessFrame.Connect([&](double) {
            if (++frames == 2) {
                SDL_Event key{};
                key.type = SDL_KEYDOWN;
                key.key.keysym.sym = SDLK_F5;
                key.key.keysym.scancode = SDL_SCANCODE_F5;
                SDL_PushEvent(&key);
            }
            if (frames == 4) {
                EXPECT_TRUE(Input::Get().IsKeyPressed(Key::F5));
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
        exitCode = app.Run();
        PlatformServices::Stop();
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(frames, 5); // the quit event arrives before the fifth frame and ends it
    Input::Get().Reset();
    Deferred::Restart();
}
