// Boon buttons as the boons screen shows them, in the game's window at the desktop size and at
// a phone's (the phone layout on): an affordable price, unaffordable ones in red, a maxed boon
// with its one pip, a locked boon with the lock and no price, and a locked boon that has a level
// (its own icon and price). Compared with stored references inside the buttons' panel. Set
// CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only on purpose).
#include <gtest/gtest.h>

#include "Engine/OS/OSTestAccess.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Global/Boons/BoonDb.h"
#include "Global/MetaData.h"
#include "Support/ScreenCase.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/BoonButton.h"

namespace {

const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/Components/reference/";

class BoonButtonScreenshot : public ScreenCaseTest {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        if (!OpenCaseWindow()) GTEST_SKIP() << "no display to open a window on";
        ASSERT_NE(Boot(), nullptr);
        Frames(5);
    }
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
};


TEST_P(BoonButtonScreenshot, PricesPipsMaximumAndLocks) {
    struct Shown {
        const char* key;
        int level;
    };
    const Shown shown[] = {{"life_regen", 2}, {"boss_damage", 4}, {"extra_life", 1},
                           {"ticket_dump", 0}, {"relic_slots", 1}, {"long_game", 1}};
    for (const Shown& s : shown) BoonDb::GetBoon(s.key)->Level = s.level;
    Global::Meta().SetTickets(1000);

    Game* game = Game::Instance();
    ASSERT_TRUE(game && game->MainCanvas);
    auto* panel = game->MainCanvas->AddNew<Engine::PanelContainer>("BoonPanel");
    auto* grid = panel->AddNew<Engine::GridContainer>("Grid");
    grid->SetColumns(3);
    grid->AddThemeConstantOverride("h_separation", 12);
    grid->AddThemeConstantOverride("v_separation", 12);
    auto layout = Global::Resources().GetAs<Engine::Layout>(BoonButton::LayoutPath);
    ASSERT_NE(layout, nullptr);
    std::vector<BoonButton*> buttons;
    for (const Shown& s : shown) {
        auto* button = static_cast<BoonButton*>(grid->AddChild(layout->Instantiate()));
        button->SetBoonKey(s.key);
        buttons.push_back(button);
    }
    Frames(3);
    const Engine::Vector2 size = panel->GetCombinedMinimumSize();
    panel->SetSize(size);
    panel->SetPosition((Engine::Gui::DesignSize - size) * 0.5f);
    Frames(3);

    EXPECT_EQ(buttons[0]->CostLabel->GetText(), "125");
    EXPECT_EQ(buttons[3]->CostLabel->GetText(), "") << "locked at level 0";
    EXPECT_EQ(buttons[5]->CostLabel->GetText(), "250,000") << "locked with a level";
    const Engine::Rect2 area = panel->GetGlobalRect();
    EXPECT_GE(area.position.x, 0);
    EXPECT_GE(area.position.y, 0);
    EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
    EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
    const Engine::Image shot = Shot();
    ASSERT_FALSE(shot.IsEmpty());
    const std::string file = std::string("boon_buttons-") + GetParam().name;
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", {area}, file + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, BoonButtonScreenshot,
                         DesktopAndPhoneCases(), ScreenCaseName);

} // namespace
