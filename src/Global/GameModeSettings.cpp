/*
 * Holds the setters and the JSON form of the new-run choices. LoadJSON assigns through the same
 * setters as the dialog, so listeners of Changed hear of a load as well as of a choice. ToJSON
 * writes both enums as plain integers, and StoredEnum checks the type and range of those integers
 * before they are cast back.
 */
#include "Global/GameModeSettings.h"

#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("GameModeSettings");
    return log;
}
} // namespace

void GameModeSettings::SetSelectedGameMode(Global::GameMode mode) {
    _SelectedGameMode = mode;
    Changed.Emit();
}

void GameModeSettings::SetSelectedDifficulty(Global::Difficulty difficulty) {
    _SelectedDifficulty = difficulty;
    Changed.Emit();
}

void GameModeSettings::SetStartingRelic(const std::string& relic_key) {
    _StartingRelic = relic_key;
    Changed.Emit();
}

nlohmann::ordered_json GameModeSettings::ToJSON() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["SelectedGameMode"] = static_cast<int>(_SelectedGameMode);
    json["SelectedDifficulty"] = static_cast<int>(_SelectedDifficulty);
    json["StartingRelic"] = _StartingRelic;
    return json;
}

namespace {
// The stored integer, or the default when the member is missing, no integer or out of range.
long long StoredEnum(const nlohmann::ordered_json& json, const char* key, long long low, long long high, long long fallback) {
    const auto it = json.find(key);
    if (it == json.end()) return fallback;
    // A missing member falls back silently, a bad one is logged: a difficulty of 5, or 2.0 stored
    // as a real, gives an error line and 0.
    if (it->is_number_integer()) {
        const long long value = it->get<long long>();
        if (value >= low && value <= high) return value;
    }
    Logger().Error("Bad value of '{}' in the mode settings: {}; using {}", key, it->dump(), fallback);
    return fallback;
}
} // namespace

void GameModeSettings::LoadJSON(const nlohmann::ordered_json& json) {
    // Anything but an object is read as an empty one, so the three assignments below still run and
    // put the defaults in place.
    const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    const nlohmann::ordered_json& j = json.is_object() ? json : empty;
    SetSelectedGameMode(static_cast<Global::GameMode>(StoredEnum(j, "SelectedGameMode", 0, 0, 0)));
    SetSelectedDifficulty(static_cast<Global::Difficulty>(StoredEnum(j, "SelectedDifficulty", 0, 4, 0)));
    std::string relic;
    if (const auto it = j.find("StartingRelic"); it != j.end()) {
        if (it->is_string()) relic = it->get<std::string>();
        else Logger().Error("Bad value of 'StartingRelic' in the mode settings: {}; using none", it->dump());
    }
    SetStartingRelic(relic);
}
