// Every picture the shots draw is there, and each sheet holds whole frames in one row, so no
// animation shows a sliver of its neighbour.
#include <gtest/gtest.h>

#include "Engine/Canvas/Texture.h"
#include "GameObjects/Projectiles/Types/ShotArt.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace {

TEST(ShotArt, EveryPictureLoadsAndEverySheetHoldsWholeSquareFrames) {
    struct Case {
        const char* path;
        int frames; // 0 for a single picture
    };
    for (const Case c : {Case{ShotArt::CannonBall, 0}, Case{ShotArt::BazookaRocket, 0}, Case{ShotArt::Missile, 0},
                         Case{ShotArt::FreezingShot, 0}, Case{ShotArt::LifeShot, 0}, Case{ShotArt::SlimeBall, 0},
                         Case{ShotArt::Grenade, 0}, Case{ShotArt::Boomerang, 0}, Case{ShotArt::SlimePit, 0},
                         Case{ShotArt::Shadow, 0}, Case{ShotArt::SmallExplosion, 8}, Case{ShotArt::IceBurst, 8},
                         Case{ShotArt::SlimeSplat, 6}, Case{ShotArt::Napalm, 8}}) {
        const Engine::TexturePtr picture = Global::Resources().GetAs<Engine::Texture>(c.path);
        ASSERT_TRUE(picture) << c.path;
        if (c.frames > 0) {
            EXPECT_EQ(picture->Width(), picture->Height() * c.frames) << c.path;
        }
    }
}

} // namespace
