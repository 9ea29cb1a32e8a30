// The player's last choices in the new-run dialog: game mode, difficulty and starting relic.
// The profile keeps one as LastSelectedGameSettings and stores it in "save/meta.sav" as
// {"SelectedGameMode": integer, "SelectedDifficulty": integer, "StartingRelic": text}.
// Every assignment emits Changed, also when the value stays the same, so any choice made in
// the dialog makes the next profile save write.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "Engine/Core/Signal.h"
#include "Global/Global.h"

class GameModeSettings {
public:
    Global::GameMode GetSelectedGameMode() const { return _SelectedGameMode; }
    void SetSelectedGameMode(Global::GameMode mode);
    Global::Difficulty GetSelectedDifficulty() const { return _SelectedDifficulty; }
    void SetSelectedDifficulty(Global::Difficulty difficulty);
    const std::string& GetStartingRelic() const { return _StartingRelic; }
    void SetStartingRelic(const std::string& relic_key);

    static bool IsValidDifficulty(long long value) { return value >= 0 && value <= 4; }

    nlohmann::ordered_json ToJSON() const;
    // Every field is assigned (missing or unusable members take the defaults), so Changed is
    // emitted three times.
    void LoadJSON(const nlohmann::ordered_json& json);

    Engine::Signal<> Changed;

private:
    Global::GameMode _SelectedGameMode = Global::GameMode::Endless;
    Global::Difficulty _SelectedDifficulty = Global::Difficulty::Easy;
    std::string _StartingRelic;
};
