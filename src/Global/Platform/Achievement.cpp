/*
 * Keeps one achievement's progress and unlocked state, announces changes through signals, and
 * converts the record to and from JSON. Progress changes go through SetProgressF, which hands over
 * to SetAchieved when the value crosses the maximum. Loading and SetAchievedQuiet write the fields
 * directly, so restoring a record emits no signals. Texts and icon paths are derived from the
 * record's key on each call.
 */
#include "Global/Platform/Achievement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "Engine/Core/Clock.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace {
std::string UpperKey(const std::string& key) {
    std::string upper = key;
    // The unsigned char parameter matters: std::toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}
} // namespace

bool AchievementValuesApproxEqual(double a, double b) {
    // Also covers equal infinities, whose difference below would be NaN and compare as unequal.
    if (a == b) return true;
    const double scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance is relative, with a floor of 1e-12 near zero: 1000000 and 1000001 count as
    // equal, 1 and 1.001 do not.
    return std::fabs(a - b) <= 1e-6 * std::max(scale, 1e-6);
}

// Keys built from the record's key; every table key has its texts in the English table.
std::string Achievement::DisplayName() const {
    const std::string key = "ACHIEVEMENT_NAME_" + UpperKey(Key);
    return Engine::Tr(key);
}
std::string Achievement::Description() const {
    const std::string key = "ACHIEVEMENT_DESC_" + UpperKey(Key);
    return Engine::Tr(key);
}

std::int64_t Achievement::TruncateProgress(double value) {
    if (std::isnan(value)) return 0;
    // Casting an out-of-range double to an integer is undefined, so both ends are clamped first.
    // 2^63 itself does not fit, hence >=, while -2^63 does, hence < below.
    if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max(); // 2^63
    if (value < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

void Achievement::SetProgressF(double value) {
    const double old = _Progress;
    _Progress = value;
    if (!AchievementValuesApproxEqual(old, value)) Progressed.Emit();
    // Only the crossing unlocks: with a maximum of 10, going from 9 to 10 does, going from 10 to
    // 11 does not.
    if (!_Achieved && value >= MaximumValue && old < MaximumValue) SetAchieved(true);
}

void Achievement::SetAchieved(bool value) {
    if (value == _Achieved) return;
    _Achieved = value;
    if (!value) return;
    // Set directly, so an unlock that skips SetProgressF emits Unlocked but not Progressed.
    if (_Progress < MaximumValue) _Progress = MaximumValue;
    DateTimeUnlocked = Engine::Clock::UnixTime();
    Unlocked.Emit();
}

double Achievement::IncrementProgress(double by) {
    SetProgressF(_Progress + by);
    return _Progress;
}

// Leaves DateTimeUnlocked as it was.
void Achievement::SetAchievedQuiet() {
    _Achieved = true;
    _Progress = MaximumValue;
}

std::string Achievement::GetIconTextureResourcePath(bool locked) const {
    return "Resources/Sprites/Achievements/" + Key + (locked ? "_locked.png" : ".png");
}

Engine::ResourcePtr Achievement::GetIconTexture() const { return Global::Resources().Get(GetIconTextureResourcePath(!_Achieved)); }

nlohmann::ordered_json Achievement::ToJSON() const {
    nlohmann::ordered_json j;
    j["Key"] = Key;
    j["Tier"] = static_cast<int>(Tier);
    j["ValueType"] = static_cast<int>(ValueType);
    j["Group"] = Group;
    // The translation key is written, not the translated text, so the output does not depend on
    // the language; LoadData skips both text members.
    j["DisplayName"] = "ACHIEVEMENT_NAME_" + UpperKey(Key);
    j["Description"] = "ACHIEVEMENT_DESC_" + UpperKey(Key);
    j["Progress"] = _Progress;
    j["MaximumValue"] = MaximumValue;
    j["Achieved"] = _Achieved;
    j["DateTimeUnlocked"] = DateTimeUnlocked;
    j["IsHidden"] = IsHidden;
    return j;
}

void Achievement::LoadData(const nlohmann::ordered_json& json) {
    if (!json.is_object()) return;
    // A member of the wrong type keeps the field as it was: one odd value must not cost the
    // player the rest of the record.
    for (const auto& [name, value] : json.items()) {
        if (name == "DisplayName" || name == "Description" || name == "Points") continue;
        if (name == "Tier") {
            if (value.is_number()) {
                const int tier = static_cast<int>(value.get<double>());
                // Fractions are cut first, so 1.9 gives tier 1; a tier outside 0 to 2 keeps the
                // current one.
                if (tier >= 0 && tier <= 2) Tier = static_cast<AchievementTier>(tier);
            }
        } else if (name == "ValueType") {
            if (value.is_number()) {
                const int type = static_cast<int>(value.get<double>());
                if (type == 2 || type == 3) ValueType = static_cast<AchievementValueType>(type);
            }
        } else if (name == "Progress") {
            if (value.is_number()) _Progress = value.get<double>();
        } else if (name == "Achieved") {
            if (value.is_boolean()) _Achieved = value.get<bool>();
        } else if (name == "Key") {
            if (value.is_string()) Key = value.get<std::string>();
        } else if (name == "Group") {
            if (value.is_string()) Group = value.get<std::string>();
        } else if (name == "MaximumValue") {
            if (value.is_number()) MaximumValue = value.get<double>();
        } else if (name == "DateTimeUnlocked") {
            if (value.is_number()) DateTimeUnlocked = value.get<double>();
        } else if (name == "IsHidden") {
            if (value.is_boolean()) IsHidden = value.get<bool>();
        }
    }
}

AchievementPtr Achievement::FromJSON(const nlohmann::ordered_json& json, const std::string& achievement_key) {
    auto record = std::make_shared<Achievement>();
    record->LoadData(json);
    // Applied after loading, so a given key wins over the one in the JSON.
    if (!achievement_key.empty()) record->Key = achievement_key;
    return record;
}
