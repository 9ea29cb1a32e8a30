// The match as the player sees it a minute into a run: the track and the objective, a train of
// weapon and money carriages, creatures walking in, the side bar with its gold and chest button,
// at the desktop size and at a phone's (the phone layout on). Stored whole, compared in the
// parts that stay put. Set CLATTERMOOR_UPDATE_REFERENCES=1 to write the references again (only
// on purpose).
#include <gtest/gtest.h>

#include <vector>

#include "GameObjects/Train/Train.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/ReferencePicture.h"
#include "Support/ScreenCase.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {

const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/";

class GameSceneScreenshot : public MatchScreenCaseTest {
public:
    GameSceneScreenshot() : MatchScreenCaseTest(52) {}
};

} // namespace

TEST_P(GameSceneScreenshot, AMinuteIntoARun) {
    Train* train = scene->GetTrain();
    ASSERT_NE(train, nullptr);
    for (const char* key : {"machine_gun", "shotgun", "income", "sniper", "machine_gun", "midas"})
        EXPECT_TRUE(train->AddBatch(key, 1)) << key;
    ASSERT_NE(scene->side_bar, nullptr);
    scene->side_bar->_on_roll_button_pressed();
    Frames(40);
    ASSERT_TRUE(scene->started);
    // The first chest opens its dialog; the player skips it and plays on.
    Key(SDLK_ESCAPE);
    Frames(40);
    EXPECT_FALSE(Game::IsDialogOpen);
    RunFor(60.0);
    const Engine::Image shot = Shot();
    ASSERT_FALSE(shot.IsEmpty());
    // Compared where the picture does not follow the fight itself: the row of buttons, the
    // train on the track, and the chest and upgrade buttons (the creatures, the gold and the
    // clock change with every change to the fight).
    const std::vector<Engine::Rect2> steady = {{0, 0, 300, 64}, {330, 590, 250, 130}, {1440, 720, 240, 180}};
    const std::string file = std::string("match-") + GetParam().name;
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", steady, file + "-actual.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, GameSceneScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
