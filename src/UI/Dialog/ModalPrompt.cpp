// The common part of the one-call prompts; see ModalPrompt.h.
#include "UI/Dialog/ModalPrompt.h"


#include "Engine/UI/TextUtf.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/StyleBox.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/ScrollContainer.h"
#include "Global/Global.h"

// Builds the widget tree shared by the full-screen prompts and offers helpers that fill it.
// BuildFrame creates the backdrop and the centred column. SetPanelMargin and SetTitle find their
// nodes again by the names it gave them, so they need a root or column it has filled and change
// nothing when the lookup comes back empty. The other helpers only append children to the node
// they are handed, so the order of calls is the order of the widgets.
ModalPrompt::ModalPrompt(std::string name) : Engine::Control(std::move(name)) {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
}

Engine::VBoxContainer* ModalPrompt::BuildFrame(Engine::Control& root) {
    auto* background = root.AddNew<Engine::ColorRect>("Background", Engine::Color(0, 0, 0, 0.35f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = root.AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // This container spans the whole screen, so it must ignore the pointer or it would stand
    // between the pointer and the backdrop.
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* panel = center->AddNew<Engine::PanelContainer>("Panel");
    auto* column = panel->AddNew<Engine::VBoxContainer>("Column");
    auto* text = column->AddNew<Engine::Label>("Text");
    text->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    text->SetAutowrap(true);
    // Fixes the width at which the message wraps; the height of 0 leaves the height to the text.
    text->SetCustomMinimumSize({560, 0});
    text->SetFontSize(28);
    return column;
}

void ModalPrompt::SetPanelMargin(Engine::Control& root, float margin) {
    auto* panel = root.GetNode<Engine::Control>("Center/Panel");
    if (!panel) return;
    if (Engine::StyleBoxPtr style = panel->GetThemeStylebox("panel", "PanelContainer")) {
        // The margin goes on a copy, so the style box that was looked up, and whatever else uses
        // it, stays unchanged.
        Engine::StyleBoxPtr padded = style->Duplicate();
        padded->SetContentMarginAll(margin);
        panel->AddThemeStyleboxOverride("panel", padded);
    }
}

void ModalPrompt::SetTitle(Engine::VBoxContainer& column, const char* text, int font_size) {
    if (auto* title = column.GetNode<Engine::Label>("Text")) {
        title->SetText(text);
        title->SetFontSize(font_size);
    }
}

Engine::Button* ModalPrompt::AddDialogButton(Engine::Node& parent, const char* name, const char* text, bool phone) {
    auto* button = parent.AddNew<Engine::Button>(name, text);
    button->SetFocusMode(Engine::FocusMode::All);
    button->SetCustomMinimumSize(phone ? Engine::Vector2{300, 96} : Engine::Vector2{220, 64});
    button->AddThemeFontSizeOverride("font_size", phone ? 40 : 28);
    return button;
}

Engine::VBoxContainer* ModalPrompt::AddScrollPage(Engine::Node& tabs, const char* name, int separation) {
    auto* page = tabs.AddNew<Engine::ScrollContainer>(name);
    page->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    // Scrolls to the control that takes the focus, so rows outside the visible part can be reached
    // without a pointer.
    page->SetFollowFocus(true);
    auto* rows = page->AddNew<Engine::VBoxContainer>("Rows");
    rows->SetHSizeFlags(Engine::SizeExpandFill);
    rows->AddThemeConstantOverride("separation", separation);
    return rows;
}

Engine::HBoxContainer* ModalPrompt::AddSettingRow(Engine::VBoxContainer& rows, const std::string& key, int font_size) {
    auto* row = rows.AddNew<Engine::HBoxContainer>(key);
    row->SetMouseFilter(Engine::MouseFilter::Pass);
    // The label holds a translation key built from the settings key: "volume" would give
    // "CONFIG_ITEM_NAME_VOLUME".
    auto* label = row->AddNew<Engine::Label>("Name", "CONFIG_ITEM_NAME_" + Engine::TextUtf::ToUpper(key));
    label->SetFontSize(font_size);
    label->SetHSizeFlags(Engine::SizeExpandFill);
    label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    label->SetMouseFilter(Engine::MouseFilter::Pass);
    return row;
}
