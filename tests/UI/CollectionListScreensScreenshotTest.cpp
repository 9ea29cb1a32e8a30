// The unlock display and the achievements and unlocks screens as the player sees them, under a
// real window (a virtual display in CI) at the desktop size and at a phone's, compared with
// stored reference pictures inside the card and the screens' panels. Every text must lie inside
// its box and on the screen. Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again
// (only on purpose).
#include <gtest/gtest.h>

#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include "Global/MetaDataTestAccess.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/PlatformAPI.h"
#include "Support/ScreenHarness.h"
#include "UI/Scenes/AchievementsScreen.h"
#include "UI/Scenes/UnlockDisplay.h"
#include "UI/Scenes/UnlocksScreen.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";
using N = UnlockableNotification;

struct WindowCase {
    const char* name;
    Engine::Vector2i window;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
std::string CaseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

class ListScreensScreenshot : public ScreenHarness, public ::testing::WithParamInterface<WindowCase> {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        if (!OpenWindow(GetParam().window)) GTEST_SKIP() << "no display to open a window on";
        ASSERT_NE(Boot(), nullptr);
    }
    // Every label and rich-text label below `root` lies inside `box` and on the screen.
    static void ExpectTextsInside(Engine::Node* root, const Engine::Rect2& box) {
        const Engine::Rect2 screen = Game::ScreenRect();
        EXPECT_TRUE(screen.Encloses(box)) << root->GetName();
        std::vector<Engine::Node*> stack{root};
        while (!stack.empty()) {
            Engine::Node* n = stack.back();
            stack.pop_back();
            for (Engine::Node* child : n->GetChildren()) stack.push_back(child);
            auto* c = dynamic_cast<Engine::Control*>(n);
            if (!c || !c->IsVisibleInTree() || !(dynamic_cast<Engine::Label*>(c) || dynamic_cast<Engine::RichTextLabel*>(c))) continue;
            const Engine::Rect2 r = c->GetGlobalRect();
            if (r.size.x <= 0 || r.size.y <= 0) continue;
            // texts inside a scrolled list may lie beyond the visible part, never beside it
            EXPECT_GE(r.position.x, box.position.x - 0.5f) << c->GetName();
            EXPECT_LE(r.End().x, box.End().x + 0.5f) << c->GetName();
        }
    }
    void Compare(const char* what, const std::vector<Engine::Rect2>& rects) {
        const Engine::Image shot = Shot();
        ASSERT_FALSE(shot.IsEmpty());
        const std::string name = std::string(what) + "-" + GetParam().name;
        ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + name + ".png", rects, name + "-actual.png");
    }
    // Fixed dates, so the pictures do not change with the clock.
    static void FixedUnlocks() {
        MetaDataTestAccess::SetUnlocked(
            Global::Meta(), {[] {
                                 N n = N::FromBoonsMenu(1);
                                 n.UnlockedDateTime = 1704272707.0;
                                 return n;
                             }(),
                             [] {
                                 N n = N::FromCarriage("curse", 3);
                                 n.UnlockedDateTime = 1709208000.0;
                                 return n;
                             }(),
                             [] {
                                 N n = N::FromFeature("all_in", 6);
                                 n.UnlockedDateTime = 1709208123.0;
                                 return n;
                             }()});
    }
};
} // namespace

TEST_P(ListScreensScreenshot, UnlockCardAtRest) {
    MetaDataTestAccess::SetPending(Global::Meta(), {N::FromFeature("all_in", 6), N::FromCarriage("curse", 3)});
    UnlockDisplay* display = UnlockDisplay::ShowUnlockedItems();
    ASSERT_NE(display, nullptr);
    RunFor(0.6);
    ASSERT_TRUE(display->IsPendingItemVisible());
    const Engine::Rect2 card = display->Card->GetGlobalRect();
    EXPECT_EQ(card.position, UnlockDisplay::TargetPosition);
    ExpectTextsInside(display->Card, card);
    Compare("unlock-card", {card});
}

TEST_P(ListScreensScreenshot, AchievementsScreenWithAchievedLockedAndHiddenCards) {
    PlatformAPI* platform = PlatformAPI::Instance();
    ASSERT_NE(platform, nullptr);
    // achieved quietly (no toast over the screen), at a fixed time
    for (const char* key : {"1000enemies", "level10"}) {
        AchievementPtr a = platform->GetAchievement(key);
        ASSERT_NE(a, nullptr);
        a->SetStoredAchieved(true);
        a->DateTimeUnlocked = 1704272707.0;
    }
    std::unique_ptr<AchievementsScreen> made = AchievementsScreen::CreateScreen();
    ASSERT_NE(made, nullptr);
    auto* screen = static_cast<AchievementsScreen*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
    Frames(3);
    EXPECT_EQ(Focus(), screen->CardList->GetChildren().front()) << "the first card, with its yellow border; has " << (Focus() ? Focus()->GetName() : "none") << " at " << screen->GetFocusedCardIndex();
    auto* panel = screen->GetNode<Engine::Control>("Center/Panel");
    ASSERT_NE(panel, nullptr);
    ExpectTextsInside(panel, panel->GetGlobalRect());
    Compare("achievements-screen", {panel->GetGlobalRect()});
    // the hidden ones at the end of the list
    screen->ScrollArea->SetVScroll(screen->ScrollArea->GetMaxScroll().y);
    Frames(2);
    Compare("achievements-screen-end", {panel->GetGlobalRect()});
}

TEST_P(ListScreensScreenshot, UnlocksScreen) {
    FixedUnlocks();
    std::unique_ptr<UnlocksScreen> made = UnlocksScreen::CreateScreen();
    ASSERT_NE(made, nullptr);
    auto* screen = static_cast<UnlocksScreen*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
    Frames(3);
    auto* panel = screen->GetNode<Engine::Control>("Center/Panel");
    ASSERT_NE(panel, nullptr);
    ExpectTextsInside(panel, panel->GetGlobalRect());
    Compare("unlocks-screen", {panel->GetGlobalRect()});
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListScreensScreenshot,
                         ::testing::Values(WindowCase{"desktop", {1680, 900}}, WindowCase{"phone", {844, 390}}), CaseName);
