// An achievement award kept back to be applied later (with the level-up animation, or once the
// platform's achievements are ready): a key to set achieved, or a group to increment. The
// profile keeps a list of them under "DelayShowAchievement" as objects
// {"Key": text, "IsGroup": boolean, "Increment": number}, oldest first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class DelayedAchievementDisplay {
public:
    std::string Key;
    bool IsGroup = false;
    std::int64_t Increment = 1;

    // Null, with an error line, for a name that is not one of the groups.
    static std::shared_ptr<DelayedAchievementDisplay> FromAchievementGroup(const std::string& group_key,
                                                                           std::int64_t increment_by = 1);
    // Applies the award through the installed platform layer.
    void Set() const;

    nlohmann::ordered_json ToJSON() const;
    // Missing or mistyped members give an empty key, false and 1.
    void LoadJSON(const nlohmann::ordered_json& json);
    static std::shared_ptr<DelayedAchievementDisplay> FromJSON(const nlohmann::ordered_json& json);
    // The records of an array of objects, in array order; anything else gives none.
    static std::vector<std::shared_ptr<DelayedAchievementDisplay>> FromJSONArray(const nlohmann::ordered_json& json);

    // The profile's queue, oldest first. ApplyAll applies every award in that order and empties
    // the queue (once the platform's achievements are ready, and after the level-up animation).
    using Queue = std::vector<std::shared_ptr<DelayedAchievementDisplay>>;
    static void ApplyAll(Queue& queue);
    // Applies and removes the newest group award of the group (one animated level); false when
    // the queue holds none.
    static bool ApplyNewestOfGroup(Queue& queue, const std::string& group_key);
};
