// The achievements file at start-up, as the game shell loads it after the platform has
// initialised: a damaged file is restored from its backup with an alert.
#include "Global/Platform/PlatformTestSupport.h"

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Game.h"
#include "Global/Loader.h"

using namespace Engine;

namespace {

// Each test writes its files first and then calls Boot, because the achievements are loaded while
// the shell starts.
class AchievementStartUpTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        OSTestAccess::SetName("Linux");
    }
    // Brings up the real main layout under the tree's root and steps three frames, so that
    // start-up has run before a test looks at the platform. It returns void because gtest's ASSERT
    // macros need that.
    void Boot() {
        auto layout = Global::Resources().GetAs<Layout>(Game::MainLayoutPath);
        ASSERT_TRUE(layout);
        tree->GetRoot()->AddChild(layout->Instantiate());
        for (int i = 0; i < 3; ++i) tree->Step(1.0 / 60);
        ASSERT_NE(PlatformAPI::Instance(), nullptr);
    }
    // Stores the text inside the compressed container, so a text without content still makes a
    // well-formed container and not a file of zero bytes.
    static void WriteFile(const char* path, const std::string& text) {
        ASSERT_EQ(FileSystem::WriteBytes(path, CompressedFile::Encode(std::vector<std::uint8_t>(text.begin(), text.end()))),
                  ErrorCode::Ok);
    }
};

TEST_F(AchievementStartUpTest, AnEmptyFileIsRestoredFromTheBackupWithItsAlert) {
    WriteFile(PlatformAPI::AchievementsFile, "");
    WriteFile(PlatformAPI::AchievementsBackupFile, R"({"allrelics":{"Key":"allrelics","Progress":17}})");
    Boot();
    EXPECT_EQ(PlatformAPI::Instance()->GetAchievement("allrelics")->Progress(), 17);
    ASSERT_EQ(os->alerts.size(), 1u);
    EXPECT_EQ(os->alerts[0].text, Tr("ERROR_ACH_RESTORE"));
    EXPECT_EQ(os->alerts[0].title, Tr("CORRUPTION"));
}

// An object without records counts as damage even though it parses. With no backup beside it, the
// player gets a different alert and progress starts from 0.
TEST_F(AchievementStartUpTest, WithoutAUsableBackupTheGameStartsFreshAfterItsAlert) {
    WriteFile(PlatformAPI::AchievementsFile, "{}");
    Boot();
    ASSERT_EQ(os->alerts.size(), 1u);
    EXPECT_EQ(os->alerts[0].text, Tr("ERROR_ACH_NO_RESTORE"));
    EXPECT_EQ(PlatformAPI::Instance()->GetAchievement("allrelics")->Progress(), 0);
}

// A missing file is not damage, so it is only logged. The store may still save after such a load,
// which is why the shutdown creates the file.
TEST_F(AchievementStartUpTest, AFirstStartHasNoFileAndNoAlert) {
    Boot();
    EXPECT_TRUE(os->alerts.empty());
    EXPECT_EQ(log.Count("Achievement file not found. Should be created later."), 1);
    PlatformAPI::Instance()->Shutdown();
    EXPECT_TRUE(FileSystem::Exists(PlatformAPI::AchievementsFile));
}

} // namespace
