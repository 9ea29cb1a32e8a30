// Test helper: English texts put in place for the duration of a test, the game's own texts (or
// the bare key, for a text the table lacked) put back when it ends.
#pragma once

#include <map>
#include <string>

#include "Engine/Translation/TranslationServer.h"

class TestTexts {
public:
    TestTexts() = default;
    TestTexts(const TestTexts&) = delete;
    TestTexts& operator=(const TestTexts&) = delete;

    void Set(const std::string& key, const std::string& text) {
        Engine::TranslationServer& server = Engine::TranslationServer::Get();
        if (!_Saved.count(key)) _Saved[key] = server.HasTextIn("en_US", key) ? server.Translate(key) : std::string();
        server.AddText("en_US", key, text);
    }
    ~TestTexts() {
        for (const auto& [key, text] : _Saved) Engine::TranslationServer::Get().AddText("en_US", key, text.empty() ? key : text);
    }

private:
    std::map<std::string, std::string> _Saved;
};
