// The upgrade dialogs' tests share this: a started run on a quiet field (the whole game in a
// headless tree), the sounds recorded, a fresh process-wide basic dialog, and helpers that
// press, click and tap as a player would, hold Shift or the left shoulder, set the gold and
// raise upgrade levels the way the registry does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/Gui.h"
#include "Game.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/UpgradeDialog.h"

class UpgradeDialogFixture : public ::testing::Test {
public:
    void SetUp() override {
        UpgradeDialog::ResetForTests();
        Engine::ControllerGlyphs::Get().Reset();
        Engine::Input::Get().Reset();
        game = std::make_unique<MatchHarness>();
        game->StartQuietField();
        Gold(0);
    }
    void TearDown() override {
        Engine::Gui::Of(game->Tree()).SetTouchMode(false);
        game.reset();
        UpgradeDialog::ResetForTests();
        Engine::ControllerGlyphs::Get().Reset();
        Engine::Input::Get().Reset();
        Global::Config().SetValue("mobile_upgrade_click", static_cast<int>(MobileUpgradeClickBehavior::DoubleClickUpgrade), "Gameplay");
    }

    // ---- state ----
    static void Gold(std::int64_t amount) { GameVars::GoldCount = LargeNumber::from_int(amount); }
    static std::int64_t GoldLeft() { return GameVars::GoldCount.to_int(); }
    // Levels raised as a free level is (IncreaseLevel and ApplyUpgrade, no gold).
    static void Raise(Upgrade& upgrade, int levels) {
        for (int i = 0; i < levels; ++i)
            if (upgrade.IncreaseLevel()) upgrade.ApplyUpgrade();
    }
    // Every basic upgrade at its maximum but `except`, one level short of it.
    static void MaxAllBut(Upgrade& except) {
        for (Upgrade* upgrade : Upgrades::All()) Raise(*upgrade, upgrade->MaxLevel - upgrade->Level() - (upgrade == &except ? 1 : 0));
    }
    // The gold for base damage's levels from+1 .. from+levels, from its price table.
    static std::int64_t BaseDamagePrice(int from, int levels) {
        std::int64_t total = 0;
        for (int i = 1; i <= levels; ++i) total += BaseDamageUpgrade::Prices[from + i];
        return total;
    }
    void Step(int frames = 1) { game->Step(frames); }
    // Back to the menu and a new run in a fresh world (NewGameStarted).
    void NewRun() {
        Game::SwitchToMainMenu();
        Step(3);
        game->StartQuietField();
        Gold(0);
    }
    int Count(const char* sound) const { return static_cast<int>(std::count(game->Sounds().begin(), game->Sounds().end(), sound)); }
    void ClearSounds() { const_cast<std::vector<std::string>&>(game->Sounds()).clear(); }

    // ---- input ----
    void Push(Engine::InputEvent& event) { Engine::Input::Get().ParseInputEvent(event); }
    static Engine::Vector2 Centre(const Engine::Control* c) {
        const Engine::Rect2 r = c->GetGlobalRect();
        return r.position + r.size * 0.5f;
    }
    void Click(const Engine::Control* c) {
        const Engine::Vector2 at = Centre(c);
        Engine::InputEventMouseMotion move(at, {});
        Push(move);
        Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, at);
        Push(press);
        Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, at);
        Push(release);
    }
    void Tap(const Engine::Control* c) {
        const Engine::Vector2 at = Centre(c);
        Engine::InputEventScreenTouch press(0, true, at);
        Push(press);
        Engine::InputEventScreenTouch release(0, false, at);
        Push(release);
    }
    void HoldKey(int key, bool held) {
        Engine::InputEventKey event(key, held, 0);
        Push(event);
    }
    void HoldPadButton(int button, bool held) {
        Engine::Input::Get().JoyConnected(0, "Xbox Controller");
        Engine::InputEventJoypadButton event(button, held, 0);
        Push(event);
    }
    // The action's first key, pressed and released, with extra modifiers.
    bool PressAction(const std::string& action, int modifiers = 0) { return game->PressAction(action, modifiers); }
    void UseTouch() {
        Engine::ControllerGlyphs::Get().SetTouchMode(true);
        Engine::Gui::Of(game->Tree()).SetTouchMode(true);
    }
    static void SetClick(MobileUpgradeClickBehavior behaviour) {
        ASSERT_TRUE(Global::Config().SetValue("mobile_upgrade_click", static_cast<int>(behaviour), "Gameplay"));
    }
    Engine::Control* Focus() { return Engine::Gui::Of(game->Tree()).GetFocusOwner(); }

    std::unique_ptr<MatchHarness> game;
};
