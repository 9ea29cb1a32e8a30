/*
 * Runs a Loader node through streaming, caching, failed loads and unloading. Each test adds a new
 * Loader under the root of the fixture's scene tree, so no cached entry carries over from another
 * test. Paths come from two places: layouts registered in code, and files in a temporary folder
 * that the fixture names as the data directory. A request that can be answered at once runs its
 * callback inside Stream, while one that stays pending is answered by a step of the tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"

namespace fs = std::filesystem;
using Engine::ResourcePtr;

namespace {
std::unique_ptr<Engine::Node> BuildLoaderSample() { return std::make_unique<Engine::Node>("LoaderSample"); }
// Makes the path loadable without a file on disk.
CLATTERMOOR_REGISTER_LAYOUT("Tests/LoaderSample", BuildLoaderSample);

class LoaderTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes that run side by side out of each
    // other's files.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("clattermoor-loader-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "broken.bad") << "x";
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned.
        previous = std::getenv("CLATTERMOOR_DATA_DIR") ? std::getenv("CLATTERMOOR_DATA_DIR") : "";
        setenv("CLATTERMOOR_DATA_DIR", dir.c_str(), 1);
        // A format whose loader always fails: the file exists but does not load.
        Engine::ResourceLoader::Get().RegisterFormat({"bad"}, [](const std::string&, ErrorCode& e) -> ResourcePtr {
            // Callers of Stream don't see this code: the pending stream test receives InvalidData
            // for the same file.
            e = ErrorCode::FileCorrupt;
            return nullptr;
        });
    }
    // The tree is a member, so it is destroyed only after this has removed the folder.
    void TearDown() override {
        setenv("CLATTERMOOR_DATA_DIR", previous.c_str(), 1);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string previous;
    Engine::SceneTree tree;
};
} // namespace

TEST_F(LoaderTest, CallbacksReceiveAsManyValuesAsTheyTake) {
    auto* loader = tree.GetRoot()->AddNew<Loader>();
    int calls = 0;
    ResourcePtr got1, got2, got3;
    // Both start as Failed, so the later checks for Ok can pass only if the callbacks wrote to
    // them.
    ErrorCode e2 = ErrorCode::Failed, e3 = ErrorCode::Failed;
    std::string p3;
    EXPECT_EQ(loader->Stream("Tests/LoaderSample", [&] { ++calls; }), ErrorCode::Ok);
    EXPECT_EQ(loader->Stream("Tests/LoaderSample", [&](const ResourcePtr& r) { got1 = r; }), ErrorCode::Ok);
    EXPECT_EQ(loader->Stream("Tests/LoaderSample", [&](const ResourcePtr& r, ErrorCode e) { got2 = r, e2 = e; }), ErrorCode::Ok);
    EXPECT_EQ(loader->Stream("Tests/LoaderSample",
                             [&](const ResourcePtr& r, ErrorCode e, const std::string& p) { got3 = r, e3 = e, p3 = p; }),
              ErrorCode::Ok);
    // A loadable path is served before Stream returns and is then cached.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got1 && got2 && got3);
    EXPECT_EQ(e2, ErrorCode::Ok);
    EXPECT_EQ(e3, ErrorCode::Ok);
    EXPECT_EQ(p3, "Tests/LoaderSample");
    EXPECT_TRUE(loader->IsCached("Tests/LoaderSample"));
    // The path is cached by now, yet a null callback is still refused, as is an empty path with a
    // good callback.
    EXPECT_EQ(loader->Stream("Tests/LoaderSample", nullptr), ErrorCode::InvalidParameter);
    EXPECT_EQ(loader->Stream("", [] {}), ErrorCode::InvalidParameter);
}

TEST_F(LoaderTest, FailedLoadsStayCachedAsEmpty) {
    auto* loader = tree.GetRoot()->AddNew<Loader>();
    LogCapture log;
    int loadedSignals = 0;
    loader->Loaded.Connect([&](const ResourcePtr&, ErrorCode, const std::string&) { ++loadedSignals; });
    EXPECT_EQ(loader->Get("Nothing/Here"), nullptr);
    EXPECT_EQ(loader->Get("Nothing/Here"), nullptr);
    // Both calls to Get return null, but only the first raises the signal; the second is answered
    // from the cached empty entry.
    EXPECT_EQ(loadedSignals, 1); // tried once only
    EXPECT_EQ(loader->BackgroundLoad("Nothing/Here"), ErrorCode::FileNotFound);
    // The failure is said once, naming the path; the cached empty entry answers silently.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[WRN][Loader]: Failed to get resource: Nothing/Here"});
    // An empty list is an error, not a success with nothing to do.
    EXPECT_EQ(loader->BackgroundLoad(std::vector<std::string>{}), ErrorCode::FileBadPath);
    EXPECT_EQ(loader->BackgroundLoad(std::vector<std::string>{"Tests/LoaderSample", "Missing/One", "Tests/Sample"}),
              ErrorCode::FileNotFound);
    EXPECT_TRUE(loader->IsCached("Tests/Sample")); // the entry after the failure still loaded
    loader->UnloadResource("Tests/LoaderSample");
    EXPECT_FALSE(loader->IsCached("Tests/LoaderSample"));
}

TEST_F(LoaderTest, PendingStreamsAreServedInRequestOrder) {
    auto* loader = tree.GetRoot()->AddNew<Loader>();
    std::vector<std::pair<int, ErrorCode>> served;
    EXPECT_EQ(loader->Stream("broken.bad", [&](const ResourcePtr&, ErrorCode e) { served.push_back({1, e}); }), ErrorCode::Ok);
    EXPECT_EQ(loader->Stream("broken.bad", [&](const ResourcePtr&, ErrorCode e) { served.push_back({2, e}); }), ErrorCode::Ok);
    // The file exists but its format fails, so neither callback has run when Stream returns; one
    // step then serves both.
    EXPECT_TRUE(served.empty());
    tree.Step(1.0 / 60);
    ASSERT_EQ(served.size(), 2u);
    EXPECT_EQ(served[0], std::make_pair(1, ErrorCode::InvalidData));
    EXPECT_EQ(served[1], std::make_pair(2, ErrorCode::InvalidData));
    EXPECT_FALSE(loader->IsStreaming("broken.bad"));
    // A path the platform refuses is answered at once with the refusal.
    ErrorCode refused = ErrorCode::Ok;
    // The refusal arrives twice, as the return value and through the callback, with no step in
    // between.
    EXPECT_EQ(loader->Stream("no/such/file", [&](const ResourcePtr&, ErrorCode e) { refused = e; }), ErrorCode::FileNotFound);
    EXPECT_EQ(refused, ErrorCode::FileNotFound);
}

// A stream of a file resource still held hands over that same resource: the platform shares
// what is held, so a stream per debuff or shot reads no file.
TEST_F(LoaderTest, AStreamOfAHeldFileResourceHandsOverTheSameResource) {
    int reads = 0;
    Engine::ResourceLoader::Get().RegisterFormat({"held"}, [&reads](const std::string&, ErrorCode&) -> ResourcePtr {
        ++reads;
        // Each read makes a new object, so equal pointers below prove sharing and not just equal
        // content.
        return std::make_shared<Engine::Resource>();
    });
    std::ofstream(dir / "icon.held") << "x";
    auto* loader = tree.GetRoot()->AddNew<Loader>();
    const ResourcePtr held = loader->Get("icon.held");
    ASSERT_TRUE(held);
    ResourcePtr streamed;
    ErrorCode error = ErrorCode::Failed;
    EXPECT_EQ(loader->Stream("icon.held", [&](const ResourcePtr& r, ErrorCode e) { streamed = r, error = e; }), ErrorCode::Ok);
    EXPECT_EQ(streamed, held);
    EXPECT_EQ(error, ErrorCode::Ok);
    EXPECT_EQ(reads, 1);
}
