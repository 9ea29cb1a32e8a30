/*
 * Checks that the resource loader hands out layouts and files by path. The fixture builds a small
 * data folder in the temp directory, points CLATTERMOOR_DATA_DIR at it and registers a txt format
 * that reads one line into a TextResource, so file tests depend on SetUp having run. The sample
 * layout is registered once for the process and goes through the same Load call as files. The
 * loader and the layout registry are shared by the tests, while the folder is made and removed
 * around each fixture test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DevTools/DevTools.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Resources/ResourceLoader.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {
std::unique_ptr<Node> BuildSample() {
    auto root = std::make_unique<Node>("Sample");
    root->AddNew<Node>("Panel")->AddNew<Node>("Label");
    return root;
}
CLATTERMOOR_REGISTER_LAYOUT("Tests/Sample", BuildSample);

struct TextResource : Resource {
    std::string text;
};

class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("clattermoor-data-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Resources");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(dir / "Resources" / "hello.txt") << "hi";
        // Copied before setenv runs, because the pointer from getenv may not survive a change of
        // the variable. The null check comes first since a string cannot be built from null.
        previous = std::getenv("CLATTERMOOR_DATA_DIR") ? std::getenv("CLATTERMOOR_DATA_DIR") : "";
        setenv("CLATTERMOOR_DATA_DIR", dir.c_str(), 1);
        // The lambda captures nothing, so the loader may keep it after this fixture object is
        // gone.
        ResourceLoader::Get().RegisterFormat({"txt"}, [](const std::string& file, ErrorCode&) -> ResourcePtr {
            auto r = std::make_shared<TextResource>();
            std::ifstream in(file);
            std::getline(in, r->text);
            return r;
        });
    }
    void TearDown() override {
        setenv("CLATTERMOOR_DATA_DIR", previous.c_str(), 1);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string previous;
};
} // namespace

TEST_F(ResourceLoaderTest, LayoutsInstanceFreshSubtrees) {
    // Starts as the opposite of the expected result, so a load that never writes the code is
    // caught.
    ErrorCode code = ErrorCode::Failed;
    auto res = ResourceLoader::Get().Load("Tests/Sample", &code);
    ASSERT_EQ(code, ErrorCode::Ok);
    auto layout = std::dynamic_pointer_cast<Layout>(res);
    ASSERT_TRUE(layout);
    auto a = layout->Instantiate();
    auto b = layout->Instantiate();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->GetNode("Panel/Label", true), nullptr);
}

TEST_F(ResourceLoaderTest, FilesResolveWithOrWithoutExtension) {
    for (const char* path : {"Resources/hello.txt", "res://Resources/hello.txt", "Resources/hello"}) {
        ErrorCode code = ErrorCode::Failed;
        auto res = std::dynamic_pointer_cast<TextResource>(ResourceLoader::Get().Load(path, &code));
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->text, "hi");
    }
    ErrorCode code = ErrorCode::Ok;
    EXPECT_EQ(ResourceLoader::Get().Load("Resources/missing.txt", &code), nullptr);
    EXPECT_EQ(code, ErrorCode::FileNotFound);
    // Each path climbs above the data folder: the second goes down one level and up two.
    for (const char* escape : {"../etc/passwd", "Resources/../../x.txt", "res://../../hello.txt"})
        EXPECT_EQ(ResourceLoader::Get().ResolveFile(escape), "") << escape;
}

TEST_F(ResourceLoaderTest, BackgroundRequestCompletesAtStatusQuery) {
    auto& loader = ResourceLoader::Get();
    EXPECT_EQ(loader.LoadThreadedRequest("Resources/nothing"), ErrorCode::FileNotFound);
    ASSERT_EQ(loader.LoadThreadedRequest("Resources/hello.txt"), ErrorCode::Ok);
    // Asked once without waiting, so the query itself has to see the load finished.
    EXPECT_EQ(loader.LoadThreadedGetStatus("Resources/hello.txt"), ResourceLoader::ThreadedStatus::Loaded);
    EXPECT_TRUE(loader.LoadThreadedGet("Resources/hello.txt"));
    // LoadThreadedGet has handed the result over, and the request is then no longer known.
    EXPECT_EQ(loader.LoadThreadedGetStatus("Resources/hello.txt"), ResourceLoader::ThreadedStatus::InvalidResource);
}

// Every layout the game registers builds without error, headless; the developer tools' too.
TEST(LayoutRegistryTest, EveryRegisteredLayoutBuilds) {
    DevTools::Install();
    const auto paths = LayoutRegistry::Get().GetPaths();
    // Without this an empty registry would pass, as the loop would have nothing to check.
    EXPECT_FALSE(paths.empty());
    for (const auto& path : paths) {
        auto layout = LayoutRegistry::Get().Make(path);
        ASSERT_TRUE(layout) << path;
        EXPECT_NE(layout->Instantiate(), nullptr) << path;
    }
}

// A file's resource is shared while it is held: a second load neither reads the file nor makes a
// second object; once nobody holds it, the file is read again.
TEST_F(ResourceLoaderTest, AHeldResourceIsSharedAndALetGoOneIsReadAgain) {
    auto& loader = ResourceLoader::Get();
    auto first = std::dynamic_pointer_cast<TextResource>(loader.Load("Resources/hello.txt"));
    ASSERT_TRUE(first);
    std::ofstream(dir / "Resources" / "hello.txt") << "changed";
    // Spelled differently from the first load, so sharing has to go by the file and not by the
    // path text.
    auto again = std::dynamic_pointer_cast<TextResource>(loader.Load("res://Resources/hello.txt"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->text, "hi");
    // Both pointers own the same object, so both must go before the file is read again.
    first.reset();
    again.reset();
    auto fresh = std::dynamic_pointer_cast<TextResource>(loader.Load("Resources/hello.txt"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text, "changed");
    // Layouts still build afresh every time.
    EXPECT_NE(loader.Load("Tests/Sample"), loader.Load("Tests/Sample"));
}
