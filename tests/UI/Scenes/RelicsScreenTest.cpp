// The relics screen: its order on the real catalogue, the cell's name and description rules on
// fixture profiles (unseen, untranslated hint, the right-hand progress, no gain text, a key
// outside the catalogue), and focus, cancel and drag scrolling through the screen harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/Material.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/FlowContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Relics/RelicDb.h"
#include "Global/SeenFile.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/RelicViewerButton.h"
#include "UI/Scenes/RelicsScreen.h"
#include "Util/TextUtil.h"

namespace {

// Hands over the keys in whatever order RelicDb::Relics() iterates, so the order the tests check
// comes from SortedKeys alone.
std::vector<std::string> CatalogueKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, relic] : RelicDb::Relics()) keys.push_back(key);
    return keys;
}

// Screens and cells made here are moved into MainCanvas, which then owns them; the helpers hand
// back plain pointers that must not be used once a node is freed.
class RelicsScreenTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use
        // Game::Instance() without checking it again.
        ASSERT_NE(Boot(), nullptr);
    }
    void TearDown() override {
        // Touch mode sits in a singleton that outlives the test. The drag test switches it on, and
        // without this reset the next test in the same process would start in touch mode.
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        ScreenHarness::TearDown();
    }
    // Returns null on failure because the ASSERT macros cannot be used in a function with a return
    // value; the callers stop on ASSERT_NE(Open(), nullptr) instead. Two frames pass before the
    // caller reads focus or scroll range.
    RelicsScreen* Open() {
        std::unique_ptr<RelicsScreen> made = RelicsScreen::CreateScreen();
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        screen = static_cast<RelicsScreen*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
        Frames(2);
        return screen;
    }
    // A cell in the tree, as the screen shows one.
    RelicViewerButton* Cell(const std::string& key) {
        std::unique_ptr<RelicViewerButton> made = RelicViewerButton::Create();
        EXPECT_NE(made, nullptr);
        // The key is given before the cell enters the tree. The test with an invalid key shows the
        // difference: outside the tree the cell still holds such a key, and after AddChild and a
        // frame it has been cleared.
        made->SetKey(key);
        auto* cell = static_cast<RelicViewerButton*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
        Frame();
        return cell;
    }
    // The checks run left to right, so a cell with no icon or no material counts as not a
    // silhouette instead of being dereferenced.
    static bool IsSilhouette(const RelicViewerButton* cell) {
        return cell->Icon && cell->Icon->GetMaterial() && cell->Icon->GetMaterial()->Kind() == Engine::EffectKind::Silhouette;
    }
    // A relic that no unlock table gates and whose hint has no text.
    static std::string FreeRelicWithoutHint() {
        // The first row that passes all three filters wins: unlocked on the profile as it stands,
        // no text for its hint key, and a rarity other than Starting. The test thus depends on
        // these properties and not on one fixed relic.
        for (const RelicDb::RelicRow& row : RelicDb::Rows())
            if (Global::Meta().IsRelicUnlocked(row.Key) && !Engine::TranslationServer::Get().HasText(Relic::HintKey(row.Key)) &&
                RelicDb::GetRelicRarity(row.Key) != RelicRarity::Starting)
                return row.Key;
        // ADD_FAILURE marks the test as failed but does not leave the function, so a value must
        // still be returned.
        ADD_FAILURE() << "no such relic";
        return "";
    }

    // Not owned: the canvas holds the screen. It is null until Open succeeds and dangles once the
    // screen has closed and been freed.
    RelicsScreen* screen = nullptr;
};

} // namespace

// A plain TEST without the harness: sorting needs the relic catalogue but no booted game and no
// profile.
TEST(RelicsScreenOrder, StartingRelicsFirstThenCommonUncommonRareEachByKeyAndUnknownKeysLast) {
    const std::vector<std::string> keys = RelicsScreen::SortedKeys(CatalogueKeys());
    // Fatal on a mismatch, because the next check slices off the first four keys and would run
    // past the end of a shorter list.
    ASSERT_EQ(keys.size(), 61u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
              (std::vector<std::string>{"cog_wheel", "lucky_charm", "quick_run", "right_hand"}));
    // Starts below the rarity values, so at i = 4 the rarity differs and keys[4] is not compared
    // by name with keys[3], which belongs to the starting group. The loop relies on the enum's
    // numeric order being the display order.
    int rarity = -1;
    for (std::size_t i = 4; i < keys.size(); ++i) {
        const int r = static_cast<int>(RelicDb::GetRelicRarity(keys[i]));
        ASSERT_GE(r, rarity) << keys[i];
        // Names are compared between neighbours of equal rarity, since the alphabet starts again
        // with each group. The strict comparison also catches a key listed twice.
        if (r == rarity) {
            EXPECT_LT(keys[i - 1], keys[i]);
        }
        rarity = r;
    }
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return RelicDb::GetRelicRarity(k) == RelicRarity::Rare; }), 18);
    // keys without a relic go last, by key; the comparison is a strict weak order (no crash,
    // no dependence on the input order)
    const std::vector<std::string> mixed{"zz_none", "cog_wheel", "aa_none", "right_hand", "cannon_napalm"};
    // The same five keys back to front. cannon_napalm precedes cog_wheel in the alphabet but
    // follows both starting relics, and aa_none, first by name, still lands behind every real
    // relic.
    std::vector<std::string> reversed(mixed.rbegin(), mixed.rend());
    const std::vector<std::string> expected{"cog_wheel", "right_hand", "cannon_napalm", "aa_none", "zz_none"};
    EXPECT_EQ(RelicsScreen::SortedKeys(mixed), expected);
    EXPECT_EQ(RelicsScreen::SortedKeys(reversed), expected);
}

TEST_F(RelicsScreenTest, UnlockedButUnseenIsASilhouetteNamedUnknownWithItsHint) {
    const std::string key = "cannon_napalm";
    // Reaching level 4 unlocks the relic but does not mark it as seen, which is the in-between
    // state this test needs.
    Global::Meta().UnlockThingsForCurrentLevel(4);
    ASSERT_TRUE(Global::Meta().IsRelicUnlocked(key));
    RelicViewerButton* cell = Cell(key);
    EXPECT_FALSE(cell->IsUnlockedAndSeen());
    EXPECT_TRUE(IsSilhouette(cell));
    // A silhouette still carries its texture and is darkened by the material; a key outside the
    // catalogue has neither.
    EXPECT_NE(cell->Icon->GetTexture(), nullptr);
    EXPECT_EQ(cell->GetDisplayName(), "???");
    EXPECT_EQ(cell->GetFormattedDescription(), Engine::Tr("RELIC_HINT_CANNON_NAPALM"));
    const std::string color = TextUtil::ColorToHex(RelicDb::GetRelicRarityColor(key));
    // The rarity colour is shown even while the name is hidden. The hint takes the place of the
    // description after a blank line.
    EXPECT_EQ(RelicsScreen::DescribeCell(*cell), "[color=" + color + "]???[/color]\n\n" + Engine::Tr("RELIC_HINT_CANNON_NAPALM"));

    // seen: the picture itself, the name, the description and its gain text (the star-2 cannon)
    Global::Seen().MarkRelicAsSeen(key);
    // The seen mark is stored outside the cell, so Update is called to make the cell read it again
    // before its picture is checked.
    cell->Update();
    EXPECT_TRUE(cell->IsUnlockedAndSeen());
    EXPECT_FALSE(IsSilhouette(cell));
    const Relic* relic = RelicDb::GetTemplate(key);
    EXPECT_EQ(cell->GetDisplayName(), relic->DisplayName());
    // Makes sure the gain text really names the cannon; with an empty gain text the next
    // comparison would say little about how the two parts are joined.
    ASSERT_NE(relic->GetGainText().find(Relic::GetCarriageDisplayNameWithRarityColor("cannon")), std::string::npos);
    EXPECT_EQ(cell->GetFormattedDescription(), relic->GetFormattedDescription() + "\n\n" + relic->GetGainText());
    // Passing false leaves out the gain text together with the blank line before it.
    EXPECT_EQ(cell->GetFormattedDescription(false), relic->GetFormattedDescription());
}

TEST_F(RelicsScreenTest, AnUntranslatedHintLeavesAnEmptyDescriptionUnderTheColouredName) {
    const std::string key = FreeRelicWithoutHint();
    RelicViewerButton* cell = Cell(key);
    ASSERT_FALSE(cell->IsUnlockedAndSeen());
    const std::string color = TextUtil::ColorToHex(RelicDb::GetRelicRarityColor(key));
    // White is what a key outside the catalogue gets, so another colour shows that the rarity of a
    // real relic was looked up.
    EXPECT_NE(color, "ffffff");
    // The two line breaks stay even when nothing follows them.
    EXPECT_EQ(RelicsScreen::DescribeCell(*cell), "[color=" + color + "]???[/color]\n\n");
}

TEST_F(RelicsScreenTest, UnknownRightHandEndsWithTheProgressOverTheRollableKinds) {
    const std::vector<std::string> rollable = TrainDb::GetAllNonMergeOnlyCarriageKeys();
    // Indices 0 to 3 are used below, and a fifth kind leaves at least one that was never raised.
    ASSERT_GT(rollable.size(), 4u);
    // Levels 4, 7, 4 and 3 give a progress of 3: a kind counts once from level 4 on, going beyond
    // it adds nothing, and level 3 is still short.
    Global::Meta().SetHighestLevelOfCarriage(rollable[0], 4);
    Global::Meta().SetHighestLevelOfCarriage(rollable[1], 7);
    Global::Meta().SetHighestLevelOfCarriage(rollable[2], 4);
    Global::Meta().SetHighestLevelOfCarriage(rollable[3], 3); // not yet
    RelicViewerButton* cell = Cell("right_hand");
    ASSERT_FALSE(cell->IsUnlockedAndSeen());
    const std::string expected = Engine::Tr("RELIC_HINT_RIGHT_HAND") + "\n\n" + Engine::Tr("PROGRESS") + ": 3 / " + std::to_string(rollable.size());
    EXPECT_EQ(cell->GetFormattedDescription(), expected);
}

TEST_F(RelicsScreenTest, AKeyOutsideTheCatalogueLogsBothWarningsAndTakesWhite) {
    std::unique_ptr<RelicViewerButton> made = RelicViewerButton::Create();
    made->SetKey("no_such_relic");
    EXPECT_EQ(made->GetDisplayName(), "???");
    // The cell is not in the tree yet and still holds the bad key, so this covers describing it
    // before the key is cleared. White stands in for the missing rarity colour.
    EXPECT_EQ(RelicsScreen::DescribeCell(*made), "[color=ffffff]???[/color]\n\n");
    // At least one, because the name and the description lookups may both report the key. The
    // warning checked after the frame must appear exactly once.
    EXPECT_GE(log->Count("Invalid relic key specified: no_such_relic"), 1);
    auto* cell = static_cast<RelicViewerButton*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
    Frame();
    EXPECT_EQ(log->Count("Invalid relic key given: no_such_relic"), 1);
    EXPECT_EQ(cell->GetKey(), "") << "cleared";
    EXPECT_EQ(cell->Icon->GetTexture(), nullptr);
    EXPECT_EQ(cell->Icon->GetMaterial(), nullptr);
}

TEST_F(RelicsScreenTest, OpensOnCloseSilentlyFocusDescribesCellsAndCloseEmptiesAndCancelCloses) {
    ASSERT_NE(Open(), nullptr);
    const std::vector<RelicViewerButton*> cells = screen->GetCells();
    ASSERT_EQ(cells.size(), 61u);
    EXPECT_EQ(cells[0]->GetKey(), "cog_wheel");
    EXPECT_EQ(cells[3]->GetKey(), "right_hand");
    // The first focus falls on the close button without the sound that later focus moves make, and
    // no cell is described yet.
    EXPECT_EQ(Focus(), screen->CloseButton);
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 0);
    EXPECT_EQ(screen->Description->GetText(), "");

    // keyboard and controller over the cells: each move replaces the text at once, with a sound
    cells[0]->GrabFocus();
    // Read without running a frame, so the text has to change within the focus change itself.
    EXPECT_EQ(screen->Description->GetText(), RelicsScreen::DescribeCell(*cells[0]));
    Action("ui_right");
    EXPECT_EQ(Focus(), cells[1]);
    EXPECT_EQ(screen->Description->GetText(), RelicsScreen::DescribeCell(*cells[1]));
    PadButton(Engine::JoyButton::DpadRight);
    EXPECT_EQ(Focus(), cells[2]);
    EXPECT_EQ(screen->Description->GetText(), RelicsScreen::DescribeCell(*cells[2]));
    Frame();
    // Three moves make three sounds: GrabFocus on the first cell, ui_right and the D-pad. Focusing
    // the close button below adds the fourth.
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 3);
    screen->CloseButton->GrabFocus();
    EXPECT_EQ(screen->Description->GetText(), "");
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 4);

    int closed = 0;
    screen->Closed.Connect([&] { ++closed; });
    // The screen is freed after closing, so the raw pointer can no longer answer whether it
    // exists; the weak reference can.
    Engine::WeakRef<RelicsScreen> ref(screen);
    EXPECT_TRUE(Action("ui_cancel")) << "handled";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1);
    Frames(2);
    EXPECT_FALSE(ref.IsValid()) << "freed";
}

TEST_F(RelicsScreenTest, DraggingScrollsTheGridByTheDistanceFromOverACellAndFromOutside) {
    ASSERT_NE(Open(), nullptr);
    // Leaves room for the 100 pixel drag below; with a shorter range the offset would be clamped
    // and the distance could not be checked.
    ASSERT_GT(screen->ScrollArea->GetMaxScroll().y, 150.0f);
    const Engine::Vector2 onCell = Centre(screen->GetCells()[20]);
    // Dragging up by 100 scrolls down by 100. Starting on a cell proves that the cell does not
    // keep the drag to itself.
    MouseDrag(onCell, onCell - Engine::Vector2(0, 100));
    EXPECT_FLOAT_EQ(screen->ScrollArea->GetVScroll(), 100.0f);
    // a finger, starting beside the panel
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    // The glyphs and the GUI hold separate touch flags, and this test sets both before sending
    // finger events.
    GetGui().SetTouchMode(true);
    const Engine::Vector2 start{60.0f, 800.0f};
    Engine::InputEventScreenTouch down(0, true, start);
    Push(down);
    // All three events carry finger index 0, which makes them one gesture. The finger moves down
    // by 60, so the offset goes from 100 back to 40.
    Engine::InputEventScreenDrag drag(0, start + Engine::Vector2(0, 60), {0, 60});
    Push(drag);
    Engine::InputEventScreenTouch up(0, false, start + Engine::Vector2(0, 60));
    Push(up);
    EXPECT_FLOAT_EQ(screen->ScrollArea->GetVScroll(), 40.0f);
}
