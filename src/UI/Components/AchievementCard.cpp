/*
 * Builds the achievement card's node layout, fills it from an achievement and runs a toast's short
 * life. FromAchievement sets the mode and the data on a card outside the tree; EnterTree then
 * calls Fill and takes the toast or the list path, so the mode has to be chosen before the card is
 * added. A toast leaves through FadeOut, reached from the display timer or a press, and the end of
 * that fade queues the card for deletion.
 */
#include "UI/Components/AchievementCard.h"

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Util/GameTimer.h"
#include "Util/TextUtil.h"
#include "Util/UtcCalendar.h"

namespace {
constexpr double DisplayTimeSeconds = 5.0;

// The node names are a contract: Fill looks up Row/IconBox/Icon, Row/Texts/Name and
// Row/Texts/Description, and EnterTree looks up DisplayTimer. The children ignore the mouse so
// that a press over them is left to the card's GuiInput.
std::unique_ptr<Engine::Node> BuildCard() {
    auto card = std::make_unique<AchievementCard>();
    card->SetHSizeFlags(Engine::SizeShrinkCenter);
    auto style = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.12f, 0.12f, 0.14f, 0.95f));
    style->SetBorderWidthAll(2);
    style->SetBorderColor(Engine::Color(0.3f, 0.3f, 0.34f));
    style->SetCornerRadiusAll(4);
    style->SetContentMarginAll(8);
    card->AddThemeStyleboxOverride("panel", style);
    card->SetCustomMinimumSize({480, 0});
    auto* row = card->AddNew<Engine::HBoxContainer>("Row");
    row->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* iconBox = row->AddNew<Engine::PanelContainer>("IconBox");
    iconBox->SetMouseFilter(Engine::MouseFilter::Ignore);
    iconBox->SetVSizeFlags(Engine::SizeShrinkCenter);
    auto* icon = iconBox->AddNew<Engine::TextureRect>("Icon");
    icon->SetCustomMinimumSize({64, 64});
    icon->SetIgnoreTextureSize(true);
    icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* texts = row->AddNew<Engine::VBoxContainer>("Texts");
    texts->SetHSizeFlags(Engine::SizeExpandFill);
    texts->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* name = texts->AddNew<Engine::Label>("Name");
    name->SetFontSize(24);
    name->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* desc = texts->AddNew<Engine::Label>("Description");
    desc->SetFontSize(16);
    desc->SetAutowrap(true);
    desc->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* timer = card->AddNew<GameTimer>("DisplayTimer");
    timer->wait_time = DisplayTimeSeconds;
    timer->one_shot = true;
    return card;
}
CLATTERMOOR_REGISTER_LAYOUT(AchievementCard::LayoutPath, BuildCard);

const Log& Logger() {
    static const Log log("AchievementCard");
    return log;
}
} // namespace

AchievementCard::AchievementCard() : Engine::PanelContainer("AchievementCard") {}

// The tier comes as an int because the header only declares Achievement, and a nested enum cannot
// be named there. A number that is neither Silver nor Gold gives Bronze.
Engine::Color AchievementCard::BorderColor(int tier) {
    switch (static_cast<Achievement::AchievementTier>(tier)) {
    case Achievement::AchievementTier::Silver: return Silver;
    case Achievement::AchievementTier::Gold: return Gold;
    default: return Bronze;
    }
}

std::unique_ptr<AchievementCard> AchievementCard::FromAchievement(const std::shared_ptr<Achievement>& achievement, bool display_mode) {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<AchievementCard> card = layout ? layout->InstantiateAs<AchievementCard>() : nullptr;
    if (!card) {
        Logger().Error("Failed to build an achievement card from '{}'", LayoutPath);
        return nullptr;
    }
    card->_DisplayMode = display_mode;
    card->_Achievement = achievement;
    return card;
}

void AchievementCard::SetData(const std::shared_ptr<Achievement>& achievement) {
    _Achievement = achievement;
    if (IsInsideTree()) Fill();
}

void AchievementCard::SetAchievementKey(const std::string& key) {
    std::shared_ptr<Achievement> found;
    for (const AchievementDb::Row& row : AchievementDb::Achievements()) {
        // An empty key matches no row, so it ends in SetData with null.
        if (key.empty() || row.Key != key) continue;
        if (PlatformAPI* platform = PlatformAPI::Instance()) found = platform->GetAchievement(key);
        // The table row is used only when there is no platform or it returns nothing.
        if (!found) found = Achievement::FromJSON(AchievementDb::RowToJSON(row), key);
        break;
    }
    SetData(found);
}

std::string AchievementCard::GetAchievementKey() const { return _Achievement ? _Achievement->Key : std::string(); }

void AchievementCard::Fill() {
    // Adopt comes before the null check, so a card without an achievement goes through it too.
    _PanelStyle = _Border.Adopt(*this, BGColor);
    if (!_Achievement) return;
    const Achievement& a = *_Achievement;
    const bool hiddenLocked = a.IsHiddenAndLocked();

    if (auto* icon = GetNode<Engine::TextureRect>("Row/IconBox/Icon", true)) {
        Engine::ResourcePtr texture = hiddenLocked ? Global::Resources().Get(HiddenAchievementTexture) : a.GetIconTexture();
        icon->SetTexture(std::dynamic_pointer_cast<Engine::Texture>(texture));
    }
    if (auto* name = GetNode<Engine::Label>("Row/Texts/Name", true)) name->SetText(hiddenLocked ? "" : Engine::Tr(a.DisplayName()));
    if (auto* desc = GetNode<Engine::Label>("Row/Texts/Description", true))
        desc->SetText(hiddenLocked ? "" : Engine::Tr(a.Description()));

    // a stored time the calendar cannot read counts as unknown, like one never recorded
    UtcCalendar::Date date;
    // FromStoredSeconds comes last because it fills date, which is read only when every test has
    // passed.
    if (_DisplayMode && a.Achieved() && a.DateTimeUnlocked > 0 && UtcCalendar::FromStoredSeconds(a.DateTimeUnlocked, date)) {
        SetTooltipText(Engine::Tr("UNLOCKED") + " " + TextUtil::DateText(date));
    } else {
        SetTooltipText({});
    }

    // A new style for each fill, so a locked background or a gold border from the last achievement
    // does not carry over.
    _IconBoxStyle = std::make_shared<Engine::StyleBoxFlat>(BGColor);
    _IconBoxStyle->SetBorderWidthAll(a.Tier == Achievement::AchievementTier::Gold ? 2.0f : 1.0f);
    _IconBoxStyle->SetBorderColor(BorderColor(static_cast<int>(a.Tier)));
    if (!a.Achieved()) {
        // A locked card gets one background on both the icon box and the panel: the darker one if
        // the achievement is hidden.
        const Engine::Color bg = a.IsHidden ? HiddenBGColor : LockedBGColor;
        _IconBoxStyle->SetBgColor(bg);
        _PanelStyle->SetBgColor(bg);
    }
    if (auto* iconBox = GetNode<Engine::Control>("Row/IconBox", true)) iconBox->AddThemeStyleboxOverride("panel", _IconBoxStyle);
    SetSize({0, 0});
}

void AchievementCard::EnterTree() {
    Fill();
    SetSize({0, 0});
    if (_DisplayMode) {
        SetDefaultCursorShape(Engine::CursorShape::Arrow);
        SetFocusMode(Engine::FocusMode::All);
    } else {
        Fade(true);
        Sounds::PlayUISoundEffect(std::string(Sounds::Unlock));
    }
    if (auto* timer = GetNode<GameTimer>("DisplayTimer", true)) {
        // Entering the tree again must not connect a second handler; the count covers connections
        // made by anyone.
        if (!timer->timeout.GetConnectionCount())
            timer->timeout.Connect(this, [this] {
                // The timer runs on list cards too, so the mode is checked when it fires.
                if (!_DisplayMode) FadeOut();
            });
        // The wait grows with the time scale: 5 seconds at scale 2 becomes 10, which passes in 5
        // real seconds on a timer that counts scaled time.
        const double scale = GetTree() ? GetTree()->GetTimeScale() : 1.0;
        timer->start(timer->wait_time * scale);
    }
}

void AchievementCard::Fade(bool in) {
    // The old tween has to go first, or two would write modulate at once. A fade-out starts from
    // the current alpha: a press 0.1 s into the 0.25 s fade-in finds about 0.4 and takes the full
    // 0.25 s down to 0.
    if (_Fade) _Fade->Kill();
    Engine::Color c = GetModulate();
    if (in) {
        c.a = 0.0f;
        SetModulate(c);
    }
    c.a = in ? 1.0f : 0.0f;
    _Fade = CreateTween();
    _Fade->SetIgnoreTimeScale(true);
    _Fade->TweenProperty(this, "modulate", c, FadeTime).SetTrans(Engine::TransitionType::Linear).SetEase(Engine::EaseType::In);
    if (!in)
        _Fade->TweenCallback([self = Engine::WeakRef<AchievementCard>(this)] {
            if (AchievementCard* card = self.Get()) card->QueueFree();
        });
}

void AchievementCard::FadeOut() {
    // The timer and a press can both ask, and the second must not restart the fade. The flag stays
    // set for the rest of the card's life.
    if (_FadingOut) return;
    _FadingOut = true;
    SetDefaultCursorShape(Engine::CursorShape::Arrow);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    Fade(false);
}

void AchievementCard::GuiInput(Engine::InputEvent& event) {
    if (_DisplayMode || _FadingOut) return;
    const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(&event);
    const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event);
    // Only the press counts, so the release that follows does nothing.
    if ((button && button->Pressed) || (touch && touch->Pressed)) {
        AcceptEvent();
        FadeOut();
    }
}

void AchievementCard::OnFocusChanged() {
    if (_DisplayMode) _Border.FocusChanged(*this, HasFocus());
}
