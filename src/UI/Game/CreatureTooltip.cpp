/*
 * Shows one creature's name and description in two stacked labels that slide up, hold and slide
 * down again. Attach drives a run on the current match's tooltip: it stores the creature, lets
 * UpdateText choose the texts, then has DoFade measure them and start the animation. That order
 * matters, because DoFade sizes and centres the box from whatever the labels hold at that moment.
 * The last step of the animation empties both labels.
 */
#include "UI/Game/CreatureTooltip.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Tween.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/TextUtil.h"

namespace {
Engine::RichTextLabel* AddText(Engine::Control& parent, const char* name, int size) {
    auto* label = parent.AddNew<Engine::RichTextLabel>(name);
    label->SetAutoTranslate(false);
    label->AddThemeFontSizeOverride("normal_font_size", size);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    label->SetHSizeFlags(Engine::SizeShrinkCenter);
    return label;
}
} // namespace

CreatureTooltip::CreatureTooltip() : Engine::VBoxContainer("CreatureTooltip") {
    // Real time, also while the match is paused.
    SetProcessMode(Engine::ProcessMode::Always);
    SetZIndex(Global::Z_Tooltip);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    DisplayName = AddText(*this, "DisplayName", NameFontSize);
    Description = AddText(*this, "Description", DescriptionFontSize);
    SetPosition({0, StartY});
}

CreatureTooltip* CreatureTooltip::Attach(Creature* creature) {
    GameScene* scene = GameScene::Instance();
    auto* tooltip = scene ? dynamic_cast<CreatureTooltip*>(scene->creature_tooltip) : nullptr;
    if (!tooltip) return nullptr;
    tooltip->SetCreature(creature);
    tooltip->UpdateText();
    tooltip->DoFade();
    return tooltip;
}

void CreatureTooltip::SetCreature(Creature* creature) { _Creature = CreatureRef(creature); }

void CreatureTooltip::SetTexts(const std::string& name, const std::string& description) {
    DisplayName->SetText(name);
    Description->SetText(description);
}

void CreatureTooltip::UpdateText() {
    Creature* creature = _Creature.Get();
    if (!creature) {
        SetTexts("", "");
        return;
    }
    if (creature->IsSuperBoss) {
        SetTexts("[u][color=#cc4233]" + Engine::Tr("SUPERBOSS") + "[/color][/u]", Engine::Tr("SUPERBOSS_DESC"));
        return;
    }
    // insert reports false for a key already in the set, so a repeat leaves the labels as they
    // are, which is empty once the previous run has ended. The super-boss branch returns earlier
    // and so never records a key.
    if (!AlreadyShown.insert(creature->Key).second) return;
    SetTexts("[u]" + creature->DisplayName() + "[/u]", creature->Description());
}

void CreatureTooltip::DoFade() {
    const Engine::Vector2 name = TextUtil::MeasureRichTextLabelText(DisplayName);
    const Engine::Vector2 description = TextUtil::MeasureRichTextLabelText(Description);
    for (auto [label, size] : {std::pair{DisplayName, name}, std::pair{Description, description}})
        label->SetCustomMinimumSize({std::ceil(size.x), std::ceil(size.y)});
    const Engine::Vector2 box{std::ceil(std::max(name.x, description.x)), std::ceil(name.y + description.y)};
    SetSize(box);
    const Engine::Rect2 playable = Game::PlayableScreenRect();
    const float x = playable.position.x + (playable.size.x - box.x) / 2;
    const Engine::Vector2 target{x, StartY};
    // Padding.y is negative, so subtracting it lowers the start point: texts 50 and 30 high give
    // 735 + 80 + 64 = 879, from where the box rises to 735.
    const Engine::Vector2 hidden{x, StartY + name.y + description.y - Padding.y};
    SetPosition(hidden);
    // An earlier run has to end first, or its tween would pull at the same position and its last
    // step would empty the new texts.
    if (_Animation) _Animation->Kill();
    _Animation = CreateTween();
    _Animation->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Animation->TweenProperty(this, "position", target, SlideSeconds);
    _Animation->TweenInterval(HoldSeconds);
    _Animation->TweenProperty(this, "position", hidden, SlideSeconds);
    _Animation->TweenCallback([self = Engine::WeakRef<CreatureTooltip>(this), target] {
        CreatureTooltip* t = self.Get();
        if (!t) return;
        t->SetTexts("", "");
        t->SetPosition(target);
    });
}

Engine::Vector2 CreatureTooltip::GetBottomMiddlePointOfPlayableScreen() {
    const Engine::Rect2 playable = Game::PlayableScreenRect();
    return {playable.position.x + playable.size.x / 2, playable.position.y + playable.size.y};
}

Engine::Vector2 CreatureTooltip::FixPositionToScreen(Engine::Vector2 in_pos, Engine::Vector2 in_size) {
    const Engine::Rect2 playable = Game::PlayableScreenRect();
    const Engine::Vector2 end = playable.position + playable.size - in_size;
    // std::clamp needs a low bound that is not above the high one, which a box larger than the
    // screen would break. The max pins such a box to the left or top edge: a screen 1000 wide from
    // x 0 and a box of 1200 give end.x = -200 and a result of 0.
    return {std::clamp(in_pos.x, playable.position.x, std::max(playable.position.x, end.x)),
            std::clamp(in_pos.y, playable.position.y, std::max(playable.position.y, end.y))};
}
