// The window tests' shared window and reference picture handling; see ReferencePicture.h.
#include "Support/ReferencePicture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "Engine/Core/EngineLog.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"

#include <cstdlib>
#include <filesystem>

namespace ReferencePicture {

Engine::ErrorCode OpenHiddenWindow(Engine::Window& window, const std::string& title, Engine::Vector2i size,
                                   Engine::Vector2i designSize) {
    if (std::getenv("DISPLAY") && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Engine::ErrorCode::CantCreate;
    Engine::WindowOptions options;
    options.title = title;
    options.size = size;
    if (designSize.x > 0 && designSize.y > 0) options.designSize = designSize;
    options.hidden = true;
    Engine::EngineLog::SetConsoleEnabled(false);
    const Engine::ErrorCode err = window.Open(options);
    Engine::EngineLog::SetConsoleEnabled(true);
    return err;
}

Engine::ErrorCode OpenHiddenGameWindow(Engine::Window& window) { return OpenHiddenWindow(window, "Clattermoor", {840, 450}); }

Engine::Node* AddGameShell(Engine::SceneTree& tree) {
    auto layout = Global::Resources().GetAs<Engine::Layout>(Game::MainLayoutPath);
    EXPECT_TRUE(layout) << Game::MainLayoutPath;
    return layout ? tree.GetRoot()->AddChild(layout->Instantiate()) : nullptr;
}

bool UpdateRequested() {
    const char* update = std::getenv("CLATTERMOOR_UPDATE_REFERENCES");
    return update && std::string(update) == "1";
}

void ExpectMatches(const Engine::Image& shot, const std::string& reference, const std::string& actual_name) {
    if (UpdateRequested()) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_EQ(shot.SavePng(reference), Engine::ErrorCode::Ok);
        GTEST_SKIP() << "reference rewritten: " << reference;
    }
    Engine::Image expected;
    ASSERT_EQ(expected.LoadFromFile(reference), Engine::ErrorCode::Ok)
        << "no reference picture; run with CLATTERMOOR_UPDATE_REFERENCES=1 to make it";
    const Engine::Image::Difference d = shot.Compare(expected, 24);
    const int allowed = shot.Width() * shot.Height() / 200; // 0.5 %
    if (d.differingPixels > allowed) {
        const std::string actual = (std::filesystem::temp_directory_path() / actual_name).string();
        shot.SavePng(actual);
        FAIL() << d.differingPixels << " pixels differ (max channel delta " << d.maxChannelDelta
               << "); this frame is in " << actual;
    }
}

} // namespace ReferencePicture
