// A sink for tests: remembers every alert, address, path and quit instead of acting on them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Engine/OS/OSSink.h"

namespace Engine {

class RecordingOSSink : public OSSink {
public:
    struct AlertRecord {
        std::string text;
        std::string title;
    };
    std::vector<AlertRecord> alerts;
    std::vector<std::string> openedUrls;
    std::vector<std::string> shownPaths;
    std::optional<int> quitCode;
    ErrorCode result = ErrorCode::Ok; // what OpenUrl and ShowInFileManager answer

    void Alert(const std::string& text, const std::string& title) override { alerts.push_back({text, title}); }
    ErrorCode OpenUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return result;
    }
    ErrorCode ShowInFileManager(const std::string& path) override {
        shownPaths.push_back(path);
        return result;
    }
    void Quit(int exitCode) override { quitCode = exitCode; }
};

} // namespace Engine
