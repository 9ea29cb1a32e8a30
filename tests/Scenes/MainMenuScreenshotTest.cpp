// The main menu, the new-run dialog, the collections hub and the records screen as the player
// sees them, under a real window (a virtual display in CI) at the desktop size and at a
// phone's, compared with stored reference pictures inside the menu's own parts (the world
// behind it moves and is left out) and inside each screen's panel. Every text must lie inside
// its box and on the screen. Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again
// (only on purpose).
#include <gtest/gtest.h>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/MetaData.h"
#include "Global/SeenFile.h"
#include "Global/UnlockableNotification.h"
#include "Scenes/MainMenu.h"
#include "Support/OldRunSaveWriter.h"
#include "Support/ScreenCase.h"
#include "UI/Dialog/ModeSelectDialog.h"
#include "UI/Scenes/CollectionsScreen.h"
#include "UI/Scenes/RecordsScreen.h"

namespace {
const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class MainMenuScreenshot : public ScreenCaseTest {
public:
    void SetUp() override {
        ScreenCaseTest::SetUp();
        if (!OpenCaseWindow()) GTEST_SKIP() << "no display to open a window on";
    }
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenCaseTest::TearDown();
    }
    MainMenu* BootMenu() {
        EXPECT_NE(Boot(), nullptr);
        RunFor(1.0); // past the start-up fade from black
        return Game::Instance()->MainMenuScene;
    }
    // A profile of some standing: level 12, the first relic earned, Insane open, some records.
    static void Seasoned(MetaData& meta) {
        meta.SetEXP(6000);
        meta.Unlock(UnlockableNotification::FromRelic("cog_wheel"), true);
        meta.Seen.MarkRelicAsSeen("cog_wheel");
        meta.Unlock(UnlockableNotification::FromFeature(MetaData::Feature_Insane), true);
        meta.Unlock(UnlockableNotification::FromFeature(MetaData::Feature_Impossible), true);
        meta.Unlock(UnlockableNotification::FromBoonsMenu(1), true);
        meta.SetBestTimeImpossibleMode(1834.0);
        meta.RecordsOf(Global::Difficulty::Normal).HighestKills = 48210;
        meta.RecordsOf(Global::Difficulty::Normal).BestTime = 2712.0;
        meta.RecordsOf(Global::Difficulty::Hard).HighestScore = LargeNumber::from_string("987654321987654321");
        meta.RecordsOf(Global::Difficulty::Hard).HighestGoldCollected = LargeNumber::from_string("12345678901234");
        meta.SetHighestEXPEarned(912);
        meta.SetHighestTicketsEarned(37);
        meta.SetTotalCreaturesKilled(LargeNumber::from_int(1520433));
        meta.SetTotalGoldCollected(LargeNumber::from_string("55512345678901234"));
        // The level's unlocks granted and seen, so no unlock card comes up over the pictures.
        meta.UnlockThingsForCurrentLevel();
        meta.ClearPendingUnlockableNotifications();
    }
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
    void Compare(const char* what, const std::vector<Engine::Rect2>& rects) {
        const Engine::Image shot = Shot();
        ASSERT_FALSE(shot.IsEmpty());
        const std::string name = std::string(what) + "-" + GetParam().name;
        ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + name + ".png", rects, name + "-actual.png");
    }
    // The menu's own parts: its button column and its bottom row.
    std::vector<Engine::Rect2> MenuRects(MainMenu* menu) {
        Engine::Control* column = menu->IsPhoneLayout() ? static_cast<Engine::Control*>(menu->PhoneColumn) : menu->DesktopColumn;
        auto* row = menu->GetNode<Engine::Control>("BottomRow");
        EXPECT_TRUE(column && row);
        if (!column || !row) return {};
        for (Engine::Control* part : {column, row}) ExpectTextsInside(part, part->GetGlobalRect());
        return {column->GetGlobalRect(), row->GetGlobalRect()};
    }
    static Engine::Control* Panel(Engine::Node* screen) { return screen->GetNode<Engine::Control>("Center/Panel"); }
    void ComparePanel(const char* what, Engine::Node* screen) {
        Engine::Control* panel = Panel(screen);
        ASSERT_NE(panel, nullptr);
        ExpectTextsInside(panel, panel->GetGlobalRect());
        Compare(what, {panel->GetGlobalRect()});
    }
};

} // namespace

TEST_P(MainMenuScreenshot, MenuWithoutARunSave) {
    MainMenu* menu = BootMenu();
    Compare("main-menu", MenuRects(menu));
}

TEST_P(MainMenuScreenshot, MenuWithARunSave) {
    StoredStats stats;
    stats.TimeElapsed = 300.0f;
    ASSERT_EQ(OldRunSaveWriter(8).Statistics(stats).Variables(StoredVars{}).Save(), Engine::ErrorCode::Ok);
    MainMenu* menu = BootMenu();
    ASSERT_FALSE(menu->GetButton(MainMenu::Continue)->IsDisabled());
    Compare("main-menu-continue", MenuRects(menu));
}

TEST_P(MainMenuScreenshot, NewRunDialogWithInsaneChosen) {
    UseProfile(Seasoned);
    MainMenu* menu = BootMenu();
    ModeSelectDialog* dialog = menu->OpenModeSelect();
    ASSERT_NE(dialog, nullptr);
    Frames(4);
    dialog->DifficultyButtons[3]->SetPressed(true);
    Frames(3);
    ASSERT_EQ(dialog->SelectedDifficulty, Global::Difficulty::Insane);
    ComparePanel("new-run-dialog-insane", dialog);
}

TEST_P(MainMenuScreenshot, CollectionsHub) {
    UseProfile(Seasoned);
    MainMenu* menu = BootMenu();
    CollectionsScreen* hub = menu->OpenCollections();
    ASSERT_NE(hub, nullptr);
    Frames(3);
    ComparePanel("collections-hub", hub);
}

TEST_P(MainMenuScreenshot, RecordsScreen) {
    UseProfile(Seasoned);
    MainMenu* menu = BootMenu();
    CollectionsScreen* hub = menu->OpenCollections();
    ASSERT_NE(hub, nullptr);
    Frames(2);
    hub->ShowRecords();
    Frames(3);
    auto* records = dynamic_cast<RecordsScreen*>(hub->GetChild());
    ASSERT_NE(records, nullptr);
    ComparePanel("records-screen", records);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainMenuScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
