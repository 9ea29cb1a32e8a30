// The developer statistics viewer; see StatsFileViewer.h.
#include "DevTools/StatsFileViewer.h"

#include <vector>

#include "DevTools/CompressedFileChooser.h"
#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/Console.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/Json.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Global/GameStats.h"
#include "Global/Log.h"
#include "Util/ToText.h"

namespace {
const Log& Logger() {
    static const Log log("StatsFileViewer");
    return log;
}

// Ready finds these nodes as "Center/Button" and "BrowseDialog", so the names here and the
// chooser's own name have to agree with it.
std::unique_ptr<Engine::Node> BuildStatsFileViewer() {
    auto viewer = std::make_unique<StatsFileViewer>();
    auto* center = viewer->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* button = center->AddNew<Engine::Button>("Button", "Open a statistics file");
    // The caption is plain text rather than a translation key.
    button->SetAutoTranslate(false);
    button->SetCustomMinimumSize({360, 64});
    button->AddThemeFontSizeOverride("font_size", 26);
    viewer->AddNew<CompressedFileChooser>();
    return viewer;
}
} // namespace

StatsFileViewer::StatsFileViewer() : Engine::CanvasLayer("StatsFileViewer") {
    SetLayer(100);
    Engine::Console::Print("9223372036854775806");
}

void StatsFileViewer::RegisterLayout() { Engine::LayoutRegistry::Get().Register(LayoutPath, BuildStatsFileViewer); }

void StatsFileViewer::Ready() {
    // A set pointer means the signals are connected already; a repeated call must not connect them
    // again.
    if (OpenButton) return;
    OpenButton = GetNode<Engine::Button>("Center/Button");
    file_dialog = GetNode<CompressedFileChooser>("BrowseDialog");
    if (OpenButton) OpenButton->Pressed.Connect(this, &StatsFileViewer::_on_button_pressed);
    if (file_dialog) file_dialog->FileSelected.Connect(this, &StatsFileViewer::_on_file_dialog_file_selected);
}

void StatsFileViewer::_on_button_pressed() {
    if (file_dialog) file_dialog->Open();
}

void StatsFileViewer::_on_file_dialog_file_selected(const std::string& path) {
    if (path.empty()) return;
    std::vector<std::uint8_t> bytes, content;
    Engine::ErrorCode err = Engine::FileSystem::ReadBytes(path, bytes);
    // Decoding runs only after a successful read, so `err` keeps the first failure and one branch
    // below reports either.
    if (err == Engine::ErrorCode::Ok) err = Engine::CompressedFile::Decode(bytes, content);
    if (err != Engine::ErrorCode::Ok) {
        Logger().Error("Cannot open '{}': {}", path, Log::ErrorCodeToString(err));
        return;
    }
    const std::string text(content.begin(), content.end());
    // The ordered type keeps the keys in file order, so the printed text follows the file; the
    // plain json type would sort them.
    nlohmann::ordered_json object;
    Engine::Json::ParseFailure failure;
    if (Engine::Json::Parse(text, object, &failure) != Engine::ErrorCode::Ok) {
        Logger().Error("Cannot read '{}': error parsing file on line {} ({})", path, failure.line, failure.message);
        return;
    }
    // Valid JSON can still be an array or a number: "[1, 2]" parses and is turned away here.
    if (!object.is_object()) {
        Logger().Error("Cannot read '{}': the file holds no JSON object", path);
        return;
    }
    Engine::Console::Print("----------");
    Engine::Console::Print(ToText(object));
    // Compares the end of the path only, so "run1/stats.bak" and "old_stats.bak" both count.
    if (path.ends_with("stats.bak")) {
        // Parsed a second time because the ordered object is a different type from the plain json
        // built here. The last argument turns exceptions off: a failure would give a discarded
        // value instead of a throw.
        const GameStats stats = GameStats::FromJSON(nlohmann::json::parse(text, nullptr, false));
        Engine::Console::Print("Score: " + stats.Score.to_string());
        Engine::Console::Print("Gold: " + stats.GoldCollected.to_string());
    }
}
