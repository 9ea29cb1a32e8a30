// Test helper: a started run in a fresh world, as the run save expects one, with the run
// variables reset, the save folder emptied and every block slot back to its default; the
// world and slots are cleared again afterwards.
#pragma once

#include <memory>

#include "Engine/Files/FileSystem.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/GameSave/GameSaveFileSerializer.h"

class RunSaveWorld {
public:
    RunSaveWorld() {
        RemoveSaves();
        ResetSlots();
        NewWorld();
    }
    ~RunSaveWorld() {
        Global::SetGameState(nullptr);
        GameScene::IsGameOver = false;
        ResetSlots();
        RemoveSaves();
    }
    RunSaveWorld(const RunSaveWorld&) = delete;
    RunSaveWorld& operator=(const RunSaveWorld&) = delete;

    // Throws the current world away and starts a fresh, started one (as the shell does before
    // it loads a backup).
    GameScene& NewWorld() {
        Global::SetGameState(nullptr);
        _Scene = std::make_unique<GameScene>();
        _Scene->started = true;
        GameScene::IsGameOver = false;
        Global::SetGameState(_Scene.get());
        GameVars::NewGame();
        return *_Scene;
    }
    GameScene& Scene() { return *_Scene; }

    static void ResetSlots() {
        for (std::size_t i = 0; i < GameSaveFileSerializer::BlockCount; ++i)
            GameSaveFileSerializer::ResetBlock(static_cast<GameSaveFileSerializer::Block>(i));
    }
    static void RemoveSaves() {
        Engine::FileSystem::Remove(GameSaveFile::Path);
        Engine::FileSystem::Remove(GameSaveFile::BackupPath);
        Engine::FileSystem::Remove(GameSaveFile::Directory); // only when nothing else is left in it
    }

private:
    std::unique_ptr<GameScene> _Scene;
};
