/*
 * Puts up a banner with a header and a line below it, which drops in from above the screen, stays
 * for a fixed real time and then frees itself. Show builds it from the layout registered here and
 * parks it out of sight; on the next frame SlideIn measures the texts, lays them out and starts
 * the clock. Process adds up real time and calls Leave when it is over, which slides the banner
 * out and queues it for deletion.
 */
#include "UI/Game/EnemyLevelUpText.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/TextUtil.h"

namespace {
const Log& Logger() {
    static const Log log("EnemyLevelUpText");
    return log;
}

// Both the size the banner is built with and the least size GetTargetPosition allows for it.
constexpr Engine::Vector2 OwnSize{560.0f, 150.0f};

std::unique_ptr<Engine::Node> BuildBanner() {
    auto banner = std::make_unique<EnemyLevelUpText>();
    banner->SetSize(OwnSize);
    auto* header = banner->AddNew<Engine::RichTextLabel>("Header");
    // The header's text is translated here and wrapped in colour markup, so it must not be taken
    // for a translation key. The line below it is given its key instead.
    header->SetAutoTranslate(false);
    header->SetText("[color=#ff6a4d]" + Engine::Tr("ENEMY_LEVEL_UP") + "[/color]");
    header->AddThemeFontSizeOverride("normal_font_size", EnemyLevelUpText::HeaderFontSize);
    header->SetMouseFilter(Engine::MouseFilter::Ignore);
    banner->Header = header;
    auto* sub = banner->AddNew<Engine::Label>("SubHeader", "ENEMY_LEVEL_UP_DESC");
    sub->SetFontSize(EnemyLevelUpText::SubHeaderFontSize);
    sub->SetOutline(6, {0, 0, 0, 1});
    sub->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    sub->SetMouseFilter(Engine::MouseFilter::Ignore);
    banner->SubHeader = sub;
    return banner;
}
// Ties the builder to the path under which Show asks for the layout.
CLATTERMOOR_REGISTER_LAYOUT(EnemyLevelUpText::LayoutPath, BuildBanner);
} // namespace

EnemyLevelUpText::EnemyLevelUpText() : Engine::Control("EnemyLevelUpText") {
    // Its six seconds are real time and run through a pause.
    SetProcessMode(Engine::ProcessMode::Always);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    AddToGroup(Group);
}

EnemyLevelUpText* EnemyLevelUpText::Show() {
    GameScene* scene = GameScene::Instance();
    Engine::Node* parent = scene ? static_cast<Engine::Node*>(scene->ui_canvas_layer) : nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<EnemyLevelUpText> banner = layout ? layout->InstantiateAs<EnemyLevelUpText>() : nullptr;
    // When only the match is missing, the banner just made is freed on return by its unique_ptr.
    if (!parent || !banner) {
        Logger().Error("Show: no banner or no match to show it in");
        return nullptr;
    }
    // Taken before the move, which leaves banner empty; from AddChild on the parent owns the
    // object.
    EnemyLevelUpText* raw = banner.get();
    // Out of sight until its texts are measured on the next frame.
    raw->SetPosition({0, -10000});
    parent->AddChild(std::move(banner));
    Engine::CallNextFrame([self = Engine::WeakRef<EnemyLevelUpText>(raw)] {
        if (EnemyLevelUpText* b = self.Get()) b->SlideIn();
    });
    return raw;
}

// The x centres the banner and the y is its height plus 10. With a playable width of 1000 and
// texts that fit into 560 by 150, this gives x = 500 - 280 = 220 and y = 160.
Engine::Vector2 EnemyLevelUpText::GetTargetPosition() const {
    const Engine::Vector2 header = TextUtil::MeasureRichTextLabelText(Header, HeaderFontSize);
    const Engine::Vector2 sub = TextUtil::MeasureLabelText(SubHeader, SubHeaderFontSize);
    const Engine::Vector2 total{std::max({header.x, sub.x, OwnSize.x}), std::max(header.y + sub.y, OwnSize.y)};
    const float playable = Game::PlayableScreenRect().size.x;
    return {playable / 2 - total.x / 2, total.y + 10};
}

void EnemyLevelUpText::SlideIn() {
    const Engine::Vector2 header = TextUtil::MeasureRichTextLabelText(Header, HeaderFontSize);
    const Engine::Vector2 sub = TextUtil::MeasureLabelText(SubHeader, SubHeaderFontSize);
    const Engine::Vector2 target = GetTargetPosition();
    // Recovers the banner's size from the target by undoing the sums in GetTargetPosition: 1000 -
    // 2 * 220 = 560 and 160 - 10 = 150. The 10 has to stay the same in both places.
    const Engine::Vector2 size{std::ceil(Game::PlayableScreenRect().size.x - 2 * target.x), std::ceil(target.y - 10)};
    SetSize(size);
    // The two texts centred over each other, in the middle of the banner's height.
    const float top = std::floor((size.y - header.y - sub.y) / 2);
    Header->SetPosition({std::floor((size.x - header.x) / 2), top});
    Header->SetSize({std::ceil(header.x) + 2, std::ceil(header.y)});
    SubHeader->SetPosition({0, top + header.y});
    SubHeader->SetSize({size.x, std::ceil(sub.y)});
    // Starts 1.5 times the target's y above the top: for y = 160 that is -240, where a banner 150
    // high ends at -90, out of view.
    SetPosition({target.x, target.y - 2.5f * target.y});
    // The clock starts only now, so the frame spent parked is not counted, while the slide in is.
    _Counting = true;
    SetProcess(true);
    _Slide = CreateTween();
    _Slide->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Slide->TweenProperty(this, "position", target, SlideSeconds).SetTrans(Engine::TransitionType::Cubic).SetEase(Engine::EaseType::Out);
    _Slide->TweenCallback([] { Sounds::PlayUISoundEffect(Sounds::LevelUp); });
}

void EnemyLevelUpText::Process(double) {
    if (!_Counting || _Leaving) return;
    const Engine::SceneTree* tree = GetTree();
    _Shown += tree ? tree->GetRealDelta() : 0.0;
    // The tolerance lets a sum of frame times that falls just short of the limit still count as
    // reached.
    if (_Shown >= TimeToShowSeconds - Engine::TimerTolerance) Leave();
}

void EnemyLevelUpText::Leave() {
    // Keeps Process from calling Leave again, which would start the way out anew.
    _Leaving = true;
    SetProcess(false);
    if (_Slide) _Slide->Kill();
    // The way out runs in game time: quicker at higher speeds, held while paused.
    _Slide = CreateTween();
    _Slide->SetPauseMode(Engine::Tween::PauseMode::Stop);
    // Measured from where the banner is now: at y = 160 and 150 high it ends at 160 - 375 = -215,
    // wholly above the screen.
    const Engine::Vector2 out = GetPosition() - Engine::Vector2{0, 2.5f * GetSize().y};
    _Slide->TweenProperty(this, "position", out, SlideSeconds);
    _Slide->TweenCallback([self = Engine::WeakRef<EnemyLevelUpText>(this)] {
        if (EnemyLevelUpText* b = self.Get()) b->QueueFree();
    });
}
