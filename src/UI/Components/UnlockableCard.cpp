/*
 * Builds a row with an icon and three lines of text, and fills it from the unlock record the card
 * holds. The record can be set before the card is in the tree; entering the tree runs Fill, and a
 * later SetUnlockable runs it again. Fill finds the elements by the names BuildCard gave them, so
 * the two must change together. A locked record gets the hidden picture, the hidden background and
 * empty texts, so nothing of it shows.
 */
#include "UI/Components/UnlockableCard.h"

#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "UI/Components/AchievementCard.h"
#include "Util/TextUtil.h"

namespace {
// Automatic translation is off because Fill passes finished text; a name that happened to equal a
// translation key would otherwise be replaced.
Engine::Label* AddText(Engine::Node* parent, const char* name, int size, Engine::Color color) {
    auto* label = parent->AddNew<Engine::Label>(name);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    label->SetAutoTranslate(false);
    label->SetFontSize(size);
    label->AddThemeColorOverride("font_color", color);
    return label;
}

std::unique_ptr<Engine::Node> BuildCard() {
    auto card = std::make_unique<UnlockableCard>();
    auto style = std::make_shared<Engine::StyleBoxFlat>(AchievementCard::BGColor);
    style->SetBorderWidthAll(2);
    style->SetBorderColor(Engine::Color(0.4f, 0.42f, 0.48f));
    style->SetCornerRadiusAll(4);
    style->SetContentMarginAll(10);
    card->AddThemeStyleboxOverride("panel", style);
    // The width is left to the container. The icon's 72 plus two margins of 10 come to 92, so the
    // minimum height of 96 leaves the icon its full size.
    card->SetCustomMinimumSize({0, 96});
    auto* row = card->AddNew<Engine::HBoxContainer>("Row");
    row->SetMouseFilter(Engine::MouseFilter::Ignore);
    row->AddThemeConstantOverride("separation", 16);
    auto* icon = row->AddNew<Engine::TextureRect>("Icon");
    icon->SetCustomMinimumSize({72, 72});
    icon->SetIgnoreTextureSize(true);
    icon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    icon->SetVSizeFlags(Engine::SizeShrinkCenter);
    icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* texts = row->AddNew<Engine::VBoxContainer>("Texts");
    texts->SetHSizeFlags(Engine::SizeExpandFill);
    texts->SetVSizeFlags(Engine::SizeShrinkCenter);
    texts->SetMouseFilter(Engine::MouseFilter::Ignore);
    AddText(texts, "DisplayName", 28, Engine::Color(1, 1, 1));
    AddText(texts, "UnlockType", 22, Engine::Color(0.75f, 0.78f, 0.85f));
    AddText(texts, "UnlockTime", 22, Engine::Color(0.62f, 0.85f, 0.62f));
    return card;
}
CLATTERMOOR_REGISTER_LAYOUT(UnlockableCard::LayoutPath, BuildCard);

const Log& Logger() {
    static const Log log("UnlockableCard");
    return log;
}
} // namespace

UnlockableCard::UnlockableCard() : Engine::PanelContainer("UnlockableCard") {}

std::unique_ptr<UnlockableCard> UnlockableCard::FromUnlockable(const UnlockableNotification& unlockable) {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<UnlockableCard> card = layout ? layout->InstantiateAs<UnlockableCard>() : nullptr;
    if (!card) {
        Logger().Error("Failed to build an unlock card from '{}'", LayoutPath);
        return nullptr;
    }
    // Only stored here: the new card is not in the tree yet, and EnterTree shows the record later.
    card->Unlockable = unlockable;
    return card;
}

void UnlockableCard::SetUnlockable(const UnlockableNotification& unlockable) {
    Unlockable = unlockable;
    if (IsInsideTree()) Fill();
}

void UnlockableCard::EnterTree() { Fill(); }

void UnlockableCard::Fill() {
    // The elements are looked up on every fill, and each use below checks for null, so a layout
    // that lacks one still shows the others.
    Icon = GetNode<Engine::TextureRect>("Row/Icon", true);
    DisplayName = GetNode<Engine::Label>("Row/Texts/DisplayName", true);
    UnlockType = GetNode<Engine::Label>("Row/Texts/UnlockType", true);
    UnlockTime = GetNode<Engine::Label>("Row/Texts/UnlockTime", true);
    _PanelStyle = _Border.Adopt(*this, AchievementCard::BGColor);
    const bool unlocked = Unlockable.IsUnlocked();
    if (Icon) {
        // a record without a picture (or with a missing one) shows none
        Engine::ResourcePtr texture;
        if (!unlocked) texture = Global::Resources().Get(AchievementCard::HiddenAchievementTexture);
        else if (!Unlockable.ResourcePath.empty()) texture = Global::Resources().Get(Unlockable.ResourcePath);
        // The cast yields null both for no resource and for one that is not a texture. Setting
        // that null also clears the picture of an earlier record when the card is reused.
        Icon->SetTexture(std::dynamic_pointer_cast<Engine::Texture>(texture));
    }
    // Set on each fill in both directions, so a card that goes from a locked to an unlocked record
    // loses the hidden colour.
    _PanelStyle->SetBgColor(unlocked ? AchievementCard::BGColor : AchievementCard::HiddenBGColor);
    if (DisplayName) DisplayName->SetText(unlocked ? Unlockable.GetDisplayName() : std::string());
    if (UnlockType) UnlockType->SetText(unlocked ? UnlockableNotification::GetTypeDisplayString(Unlockable.Type) : std::string());
    if (UnlockTime)
        UnlockTime->SetText(unlocked ? Engine::Tr("UNLOCKED") + " " + TextUtil::DateTimeText(Unlockable.UnlockedDateTime)
                                     : std::string());
    QueueRedraw();
}

void UnlockableCard::OnFocusChanged() { _Border.FocusChanged(*this, HasFocus()); }
