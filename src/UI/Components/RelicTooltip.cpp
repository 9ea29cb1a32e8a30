/*
 * Fills, sizes and places one reusable panel under a relic, then empties it again on closing. Show
 * does the work twice: at once, and again in a deferred call that also checks the right screen
 * edge. Close may come from the relic's signal or from the pointer leaving the panel, and may run
 * before that deferred call; the empty text and zero size it leaves make the deferred steps do
 * nothing.
 */
#include "UI/Components/RelicTooltip.h"

#include <algorithm>

#include "Engine/Core/Deferred.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Relics/Relic.h"
#include "UI/Components/RelicSelectorButton.h"
#include "Util/TextUtil.h"

RelicTooltip::RelicTooltip(std::string name) : Engine::Panel(std::move(name)) {
    SetZIndex(Global::Z_Tooltip);
    SetMouseFilter(Engine::MouseFilter::Pass);
    _Label = AddNew<Engine::RichTextLabel>("Text");
    // Half the margin lies left and above; _Resize leaves about the same on the other two sides.
    _Label->SetPosition({InnerMargin / 2, InnerMargin / 2});
    _Label->SetAutowrap(true);
    _Label->SetFitContent(true);
    _Label->SetMouseFilter(Engine::MouseFilter::Ignore);
    _Label->AddThemeFontSizeOverride("normal_font_size", 20);
    MouseExited.Connect(this, &RelicTooltip::Close);
    // The panel starts in the state that Close leaves: no text, no size, hidden.
    Hide();
    SetSize({0, 0});
}

std::string RelicTooltip::TextFor(const Relic& relic) {
    // The lookup throws for a rarity missing from the colour table.
    const Engine::Color color = RelicSelectorButton::RelicRarityColors().at(relic.Rarity);
    return "[u][color=" + TextUtil::ColorToHex(color) + "]" + relic.DisplayName() + "[/color][/u]\n[i][color=8c8c8c](" +
           Engine::Tr(relic.IsUnique ? "UNIQUE" : "NONUNIQUE") + ")[/color][/i]\n\n" + relic.GetTooltipText();
}

void RelicTooltip::Show(Relic* relic) {
    if (!relic || !_Label) return;
    const Engine::Rect2 button = relic->GetGlobalRect();
    SetPosition({button.position.x, button.position.y + button.size.y + GapBelowRelic});
    _Label->SetText(TextFor(*relic));
    // One close per showing: a relic shown again before it hid keeps a single connection.
    _HideConnection.Disconnect();
    _HideConnection = relic->HideTooltip.Connect(this, &RelicTooltip::Close, Engine::ConnectOneShot);
    Engine::Panel::Show();
    _Resize();
    // The tooltip may be freed before the deferred call runs, hence the weak reference.
    Engine::WeakRef<RelicTooltip> self(this);
    Engine::CallDeferred([self] {
        if (RelicTooltip* tooltip = self.Get()) {
            tooltip->_Resize();
            tooltip->_HoldInsideScreen();
        }
    });
}

void RelicTooltip::_Resize() {
    if (!_Label || _Label->GetText().empty()) return;
    const float measured = TextUtil::MeasureRichTextLabelText(_Label).x;
    // A text measuring 300 gives a panel 316 wide and a label of 301; one measuring 600 is capped
    // at 450 with a label of 435.
    const float width = std::min(MaxWidth, measured + InnerMargin);
    // The text gets the width less the margin (and a pixel of slack, so a short line that
    // measured exactly does not wrap); its height follows the wrapped text.
    _Label->SetCustomMinimumSize({width, 0});
    _Label->SetSize({width - InnerMargin + 1.0f, 0});
    // Read after the label has its width, since the wrapping decides the height.
    const float height = _Label->GetContentHeight();
    _Label->SetSize({width - InnerMargin + 1.0f, height});
    SetSize({width, height + InnerMargin});
}

void RelicTooltip::_HoldInsideScreen() {
    const Engine::Vector2 size = GetSize();
    if (size.x <= 0 || size.y <= 0) return;
    const Engine::Rect2 screen = Game::ScreenRect();
    const float right = screen.position.x + screen.size.x;
    const Engine::Vector2 at = GetGlobalPosition();
    // With the edge at 1920, a panel 316 wide at x 1700 moves to 1604. The vertical position is
    // kept.
    if (at.x + size.x > right) SetGlobalPosition({right - size.x, at.y});
}

void RelicTooltip::Close() {
    // Dropped here as well because a close by the pointer leaves the relic's one-shot connection
    // unused.
    _HideConnection.Disconnect();
    if (_Label) _Label->SetText({});
    SetSize({0, 0});
    Hide();
}
