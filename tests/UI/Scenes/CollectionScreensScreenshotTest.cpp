// The boons, relics and carriages screens and the carriage popup as the player sees them on a
// mixed profile, under a real window (a virtual display in CI) at the desktop size and at a
// phone's, compared with stored reference pictures inside each screen's panel. Every text must
// lie inside its panel and on the screen. Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the
// references again (only on purpose).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/Boons/BoonDb.h"
#include "Global/SeenFile.h"
#include "Support/ScreenCase.h"
#include "UI/Components/BoonButton.h"
#include "UI/Components/CarriageSelectorButton.h"
#include "UI/Components/CarriageViewPopup.h"
#include "UI/Components/RelicViewerButton.h"
#include "UI/Scenes/BoonsScreen.h"
#include "UI/Scenes/CarriagesScreen.h"
#include "UI/Scenes/PreviewCarriageUnit.h"
#include "UI/Scenes/RelicsScreen.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class CollectionScreensScreenshot : public ScreenCaseTest {
public:
    void SetUp() override {
        ScreenCaseTest::SetUp();
        if (!OpenCaseWindow()) GTEST_SKIP() << "no display to open a window on";
        ASSERT_NE(Boot(), nullptr);
        MixedProfile();
    }
    // Level 12: some boons bought, a few relics seen, a handful of carriages owned.
    static void MixedProfile() {
        MetaData& meta = Global::Meta();
        meta.UnlockThingsForCurrentLevel(12);
        meta.SetTickets(1234);
        BoonDb::ResetAll();
        BoonDb::GetBoon("life_regen")->Level = 5;
        BoonDb::GetBoon("chest_reroll")->Level = 2;
        BoonDb::GetBoon("crit_chance")->Level = 1;
        for (const char* relic : {"cannon_napalm", "cog_wheel", "farming_run"}) Global::Seen().MarkRelicAsSeen(relic);
        for (const char* kind : {"sniper", "machine_gun", "cannon", "turret", "boomerang", "grenade", "freezing", "beam"})
            meta.SetHighestLevelOfCarriage(kind, 2);
    }
    // Every label and rich-text label below `root` lies inside `box`, and `box` on the screen.
    static void ExpectTextsInside(Engine::Node* root, const Engine::Rect2& box) {
        EXPECT_TRUE(Game::ScreenRect().Encloses(box)) << root->GetName();
        std::vector<Engine::Node*> stack{root};
        while (!stack.empty()) {
            Engine::Node* n = stack.back();
            stack.pop_back();
            for (Engine::Node* child : n->GetChildren()) stack.push_back(child);
            auto* c = dynamic_cast<Engine::Control*>(n);
            if (!c || !c->IsVisibleInTree() || !(dynamic_cast<Engine::Label*>(c) || dynamic_cast<Engine::RichTextLabel*>(c))) continue;
            const Engine::Rect2 r = c->GetGlobalRect();
            if (r.size.x <= 0 || r.size.y <= 0) continue;
            EXPECT_GE(r.position.x, box.position.x - 0.5f) << c->GetName();
            EXPECT_LE(r.End().x, box.End().x + 0.5f) << c->GetName();
            EXPECT_GE(r.position.y, box.position.y - 0.5f) << c->GetName();
            EXPECT_LE(r.End().y, box.End().y + 0.5f) << c->GetName();
        }
    }
    void Compare(const char* what, Engine::Control* panel) {
        ASSERT_NE(panel, nullptr);
        ExpectTextsInside(panel, panel->GetGlobalRect());
        const Engine::Image shot = Shot();
        ASSERT_FALSE(shot.IsEmpty());
        const std::string name = std::string(what) + "-" + GetParam().name;
        ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + name + ".png", {panel->GetGlobalRect()}, name + "-actual.png");
    }
};
} // namespace

TEST_P(CollectionScreensScreenshot, BoonsScreen) {
    std::unique_ptr<BoonsScreen> made = BoonsScreen::CreateScreen();
    ASSERT_NE(made, nullptr);
    auto* screen = static_cast<BoonsScreen*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
    Frames(3);
    screen->GetBoonButtons()[1]->GrabFocus();
    Frames(2);
    Compare("boons-screen", screen->GetNode<Engine::Control>("Center/Panel"));
}

TEST_P(CollectionScreensScreenshot, RelicsScreen) {
    std::unique_ptr<RelicsScreen> made = RelicsScreen::CreateScreen();
    ASSERT_NE(made, nullptr);
    auto* screen = static_cast<RelicsScreen*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
    Frames(3);
    screen->GetCells()[3]->GrabFocus(); // the right-hand relic with its progress
    Frames(2);
    Compare("relics-screen", screen->GetNode<Engine::Control>("Center/Panel"));
}

TEST_P(CollectionScreensScreenshot, CarriagesScreenAndPopup) {
    ScopedPreviewUnit unit("sniper"); // statistics and an opacity slider in the popup
    CarriagesScreen* screen = CarriagesScreen::Show();
    ASSERT_NE(screen, nullptr);
    Frames(3);
    screen->GetCarriageSelectorButtonByKey("machine_gun")->GrabFocus();
    Frames(2);
    EXPECT_EQ(Focus(), screen->GetCarriageSelectorButtonByKey("machine_gun")) << (Focus() ? Focus()->GetName() : "none");
    EXPECT_EQ(screen->NameLabel->GetText(), "[color=ffffff]" + Engine::Tr("CARRIAGE_NAME_MACHINE_GUN") + "[/color]");
    Compare("carriages-screen", screen->GetNode<Engine::Control>("Center/Panel"));
    screen->ShowCarriage("sniper");
    Frames(3);
    CarriageViewPopup* popup = screen->GetPopup();
    ASSERT_NE(popup, nullptr);
    popup->SetLevel(3);
    Frames(2);
    Compare("carriage-popup", popup->GetNode<Engine::Control>("Center/Panel"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CollectionScreensScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
