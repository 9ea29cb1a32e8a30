// The relic choice window with five options, and a relic chest waiting on the field, as the
// player sees them in a run, at the desktop size and at a phone's (the phone layout on).
// Compared with stored references inside the window and around the chest. Set
// CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/GameVars.h"
#include "Global/Relics/RelicChest.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/ScreenCase.h"
#include "UI/Components/RelicSelectorButton.h"
#include "UI/Dialog/RelicSelectionDialog.h"

namespace {

const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class RelicChestScreenshot : public MatchScreenCaseTest {
public:
    RelicChestScreenshot() : MatchScreenCaseTest(46) {}
    void ExpectMatching(Engine::Rect2 area, const std::string& name) {
        EXPECT_GE(area.position.x, 0);
        EXPECT_GE(area.position.y, 0);
        EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
        EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
        const Engine::Image shot = Shot();
        ASSERT_FALSE(shot.IsEmpty());
        const std::string file = name + "-" + GetParam().name;
        ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", {area}, file + "-actual.png");
    }
};


} // namespace

TEST_P(RelicChestScreenshot, TheChoiceWindowWithFiveOptions) {
    GameVars::RelicsOffered = 5;
    GameVars::RelicRerolls = 2;
    GameVars::AutoOpenRelicChests = true;
    RelicSelectionDialog* dialog = RelicSelectionDialog::Show(RelicRarity::Uncommon);
    ASSERT_NE(dialog, nullptr);
    Frames(40); // the slide-in
    int shown = 0;
    // The same five relics whatever the bags drew, the third one focused.
    const char* keys[] = {"elementalist_fire", "contract_work", "divine_intervention", "deal_devil", "midas_touch"};
    for (std::size_t i = 0; i < dialog->RelicButtons.size(); ++i) dialog->RelicButtons[i]->SetStoredRelic(RelicData::FromKey(keys[i]));
    dialog->RelicButtons[1]->GrabFocus();
    dialog->RelicButtons[2]->GrabFocus();
    for (const RelicSelectorButton* button : dialog->RelicButtons) {
        shown += button->IsVisible();
        // Every name fits its button.
        if (button->IsVisible()) {
            EXPECT_LE(button->NameLabel()->GetMinimumSize().x, button->GetSize().x) << button->GetRelicName();
        }
    }
    EXPECT_EQ(shown, 5);
    Frames(2);
    EXPECT_FALSE(dialog->Description->GetText().empty());
    const auto* window = dialog->GetNode<Engine::Control>("SlidingPanel/Center/Window");
    ASSERT_NE(window, nullptr);
    ExpectMatching(window->GetGlobalRect(), "relic_choice_window");
    GameVars::AutoOpenRelicChests = false;
}

TEST_P(RelicChestScreenshot, AChestWaitingOnTheField) {
    Frames(240); // the title fades away
    RelicChest* chest = RelicChest::Create({1000, 640}, RelicRarity::Rare);
    ASSERT_NE(chest, nullptr);
    Frames(30); // faded in, the open prompt showing
    ASSERT_NE(chest->OpenButton, nullptr);
    const Engine::Vector2 at = Game::WorldToScreen(chest->GetGlobalPosition());
    const float half = GetParam().phone ? 150.0f : 100.0f;
    ExpectMatching({at.x - half, at.y - half, 2 * half, 2 * half + (GetParam().phone ? 40.0f : 10.0f)}, "relic_chest_field");
}

INSTANTIATE_TEST_SUITE_P(Windows, RelicChestScreenshot,
                         DesktopAndPhoneCases(), ScreenCaseName);
