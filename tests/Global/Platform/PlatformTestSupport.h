// Shared set-up of the platform tests: a fresh state for the platform's process-wide pieces
// (no instance installed, real system name and flags, a recording OS sink, no controllers,
// no achievement files, glyph component reset, a fake game shell) and a scene tree to run
// a platform object in.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Engine/OS/OSTestAccess.h"
#include "Global/LogCapture.h"
#include "Global/Platform/PlatformAPITestAccess.h"

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformAPITestAccess::Uninstall();
        Engine::OSTestAccess::Reset();
        auto sink = std::make_unique<Engine::RecordingOSSink>();
        os = sink.get();
        Engine::OS::Get().SetSink(std::move(sink));
        Engine::Input::Get().Reset();
        Engine::ControllerGlyphs::Get().Reset();
        Engine::FileSystem::Remove(PlatformAPI::AchievementsFile);
        Engine::FileSystem::Remove(PlatformAPI::AchievementsBackupFile);
        savedHooks = PlatformAPI::GetGameHooks();
        PlatformAPI::GetGameHooks() = {[this] { return running; }, [this] { return paused; }, [this] { ++pauses; }};
        savedLevel = Global::Meta().Level;
        // A live tree also keeps the deferred-call queue open.
        tree = std::make_unique<Engine::SceneTree>();
    }
    void TearDown() override {
        if (tree) {
            // The platform is pooled: the tree lets go of it without freeing it.
            tree->Shutdown();
            tree.reset();
        }
        PlatformAPITestAccess::Uninstall();
        PlatformAPI::GetGameHooks() = savedHooks;
        Global::Meta().Level = savedLevel;
        Engine::OS::Get().SetSink(nullptr);
        Engine::OSTestAccess::Reset();
        Engine::Input::Get().Reset();
        Engine::ControllerGlyphs::Get().Reset();
        Engine::FileSystem::Remove(PlatformAPI::AchievementsFile);
        Engine::FileSystem::Remove(PlatformAPI::AchievementsBackupFile);
    }

    // Installs the implementation (the test owns no other reference to it).
    template <class T>
    T* Install(std::unique_ptr<T> implementation) {
        return static_cast<T*>(PlatformAPI::SetPlatformAPI(std::move(implementation)));
    }
    PlatformAPI* InstallBase() { return Install(std::make_unique<PlatformAPI>()); }
    // Puts the platform object into a fresh tree (as the shell does after Initialize).
    void Attach(PlatformAPI& platform) {
        if (!tree) tree = std::make_unique<Engine::SceneTree>();
        tree->GetRoot()->AddChild(&platform);
    }
    void Step(double realSeconds) { tree->Step(realSeconds); }

    Engine::RecordingOSSink* os = nullptr;
    std::unique_ptr<Engine::SceneTree> tree;
    LogCapture log;
    bool running = false;
    bool paused = false;
    int pauses = 0;

private:
    PlatformAPI::GameHooks savedHooks;
    std::int64_t savedLevel = 0;
};
