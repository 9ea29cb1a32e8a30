// The developer viewers' file chooser; see CompressedFileChooser.h.
#include "DevTools/CompressedFileChooser.h"

#include <algorithm>

#include "Engine/Files/FileSystem.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"

namespace {
constexpr const char* Folders[] = {"user://", "user://save/"};
}

CompressedFileChooser::CompressedFileChooser() : Engine::PopupWindow("BrowseDialog", "Open a file") { SetExclusive(true); }

std::vector<std::string> CompressedFileChooser::ListFiles() {
    std::vector<std::string> files;
    for (const char* folder : Folders) {
        std::vector<Engine::DirEntry> entries;
        // A folder that cannot be listed is passed over, so the files of the other still appear.
        if (Engine::FileSystem::List(folder, entries) != Engine::ErrorCode::Ok) continue;
        std::vector<std::string> names;
        for (const Engine::DirEntry& entry : entries)
            if (!entry.isDirectory) names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) files.push_back(folder + name);
    }
    return files;
}

// The window is reused, so the old column is removed before a new one is built; otherwise each
// opening would add another list.
void CompressedFileChooser::Open(const Engine::Control* over) {
    Engine::Control* content = GetContent();
    if (!content) return;
    while (content->GetChildCount() > 0) content->RemoveChild(content->GetChild(0));
    auto* column = content->AddNew<Engine::VBoxContainer>("Files");
    column->AddThemeConstantOverride("separation", 6);
    const std::vector<std::string> files = ListFiles();
    if (files.empty()) column->AddNew<Engine::Label>("None", "No files in the user folder.")->SetAutoTranslate(false);
    for (const std::string& path : files) {
        auto* button = column->AddNew<Engine::Button>("File", path);
        button->SetAutoTranslate(false);
        button->SetFocusMode(Engine::FocusMode::All);
        // The path is captured by value, because the list it comes from is gone by the time the
        // button is pressed.
        button->Pressed.Connect(this, [this, path] { Choose(path); });
    }
    PopupCentered(over, {640, 0});
}

void CompressedFileChooser::Choose(const std::string& path) {
    Hide();
    FileSelected.Emit(path);
}
