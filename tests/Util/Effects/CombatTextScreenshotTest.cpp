// Combat text as the player sees it, under a real window (a virtual display in CI): plain hits of
// rising intensity, a critical, a miss, damage over time, gold and a power-up announcement
// over a dark field, with the pop-up word over a card, at the desktop size and at a phone's
// (the game's design area scaled into the window), compared with stored reference pictures.
// Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Control.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "Pools/Pools.h"
#include "Support/ReferencePicture.h"
#include "Support/ScreenCase.h"
#include "UI/Components/FlickeringLabel.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/Effects/PopUpText.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/Util/Effects/reference/";

class CombatTextScreenshot : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CombatTextScreenshot, TheTextsMatchTheReference) {
    const ScreenCase c = GetParam();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Engine::Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "Clattermoor", c.window, {1680, 900}) != Engine::ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";
    Engine::Deferred::Restart();
    Engine::LayoutRegistry::Get().Register(FlickeringLabel::LayoutPath, &FlickeringLabel::BuildLayout);
    FlickeringLabelNodePool::FlickeringLabelScene.reset();
    Global::Resources().UnloadResource(std::string(FlickeringLabel::LayoutPath));
    Global::Config().SetValue("show_damage_numbers", true, "Gameplay");

    Engine::Image shot;
    {
        Engine::SceneTree tree;
        auto* field = tree.GetRoot()->AddNew<Engine::ColorRect>("Field");
        field->SetColor(Engine::Color(0.2f, 0.27f, 0.18f, 1.0f));
        field->SetSize({1680.0f, 900.0f});
        auto* pool = tree.GetRoot()->AddNew<FlickeringLabelNodePool>();
        Pools::SetFlickeringLabelPool(pool);
        auto* numbers = tree.GetRoot()->AddNew<DamageNumbers>();
        auto* card = tree.GetRoot()->AddNew<Engine::ColorRect>("Card");
        card->SetColor(Engine::Color(0.25f, 0.3f, 0.45f, 1.0f));
        card->SetPosition({1300.0f, 600.0f});
        card->SetSize({160.0f, 220.0f});
        Engine::CanvasRenderer renderer(window);
        renderer.SetClearColor(ReferencePicture::GameClearColor);
        tree.Step(1.0 / 60.0);

        Creature victim;
        victim.MaxHealth = 100.0;
        victim.Health = 100.0;
        const auto hit = [&](float x, float y, double damage, bool critical = false, bool tick = false) {
            victim.SetPosition({x, y});
            numbers->EnemyDamageTaken(victim, DamageNumbers::DamageSource::Player, damage, critical, tick,
                                      tick ? Engine::Color(0.6f, 1.0f, 0.3f, 1.0f) : Engine::Color(0, 0, 0, 0));
        };
        hit(200, 300, 12);
        hit(400, 300, 150);
        hit(650, 300, 2500);
        tree.Step(1.0 / 60.0);
        hit(950, 320, 80, true);
        hit(200, 600, 0);
        hit(450, 600, 33, false, true);
        tree.Step(1.0 / 60.0);
        numbers->AddGold(LargeNumber::from_int(1250), {700, 620});
        numbers->PowerUpCollected("Frenzy");
        PopUpText::Show(*card, "GET", tree.GetRoot());
        // Mid-motion: the rises half done, the criticals grown, the tick on its way.
        for (int frame = 0; frame < 10; ++frame) {
            tree.Step(1.0 / 60.0);
            renderer.Draw(tree.GetRoot());
        }
        EXPECT_TRUE(window.Device().ReadPixels(shot));
        Pools::SetFlickeringLabelPool(nullptr);
    }
    ASSERT_GT(shot.Width(), 0);
    ReferencePicture::ExpectMatches(shot, ReferenceDir + "combat-text-" + c.name + ".png",
                                    std::string("combat-text-") + c.name + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CombatTextScreenshot, DesktopAndPhoneCases(), ScreenCaseName);

} // namespace
