// The map list: the one map is picked without a random draw, and it is a layout that builds.
#include <gtest/gtest.h>

#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Levels.h"
#include "Global/Loader.h"
#include "Global/Rand.h"

TEST(LevelsTest, TheOnlyMapIsPickedWithoutADrawAndItsLayoutBuilds) {
    ASSERT_EQ(Levels::All(), std::vector<std::string>{"Resources/Maps/Plains"});
    Rand::Init(12345);
    const std::uint64_t state = Rand::GetState();
    EXPECT_EQ(Levels::Random(), "Resources/Maps/Plains");
    EXPECT_EQ(Rand::GetState(), state);
    EXPECT_EQ(Levels::First(), "Resources/Maps/Plains");
    auto layout = Global::Resources().GetAs<Engine::Layout>(Levels::First());
    ASSERT_NE(layout, nullptr);
    EXPECT_NE(layout->Instantiate(), nullptr);
}
