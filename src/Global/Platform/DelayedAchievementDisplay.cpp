/*
 * Turns kept-back awards into calls on the installed platform layer, and to and from JSON. An
 * award is made from a group name or read from a stored object, waits in a queue owned by the
 * caller, and takes effect in Set. ApplyAll and ApplyNewestOfGroup both take an award out of the
 * queue before they call Set, so code reached from there may change the queue.
 */
#include "Global/Platform/DelayedAchievementDisplay.h"

#include "Global/Log.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"

namespace {
const Log& Logger() {
    static const Log log("DelayedAchievementDisplay");
    return log;
}
} // namespace

std::shared_ptr<DelayedAchievementDisplay> DelayedAchievementDisplay::FromAchievementGroup(const std::string& group_key,
                                                                                           std::int64_t increment_by) {
    if (!AchievementDb::IsGroup(group_key)) {
        Logger().Error("Bad achievement group key: {}", group_key);
        return nullptr;
    }
    auto award = std::make_shared<DelayedAchievementDisplay>();
    award->Key = group_key;
    award->IsGroup = true;
    award->Increment = increment_by;
    return award;
}

void DelayedAchievementDisplay::Set() const {
    PlatformAPI* platform = PlatformAPI::Instance();
    // The award is not put back here, and the queue functions have already removed it, so a
    // platform must be installed before they are called.
    if (!platform) {
        Logger().Warn("Set: no platform installed, '{}' not applied", Key);
        return;
    }
    if (IsGroup) {
        platform->IncrementAchievementGroup(Key, Increment);
        Logger().Debug("Set: increment '{}' by {}", Key, Increment);
    } else {
        platform->SetAchieved(Key);
        Logger().Debug("Set: set '{}' to achieved", Key);
    }
}

nlohmann::ordered_json DelayedAchievementDisplay::ToJSON() const {
    nlohmann::ordered_json j;
    j["Key"] = Key;
    j["IsGroup"] = IsGroup;
    j["Increment"] = Increment;
    return j;
}

void DelayedAchievementDisplay::LoadJSON(const nlohmann::ordered_json& json) {
    // Reset first, so that loading into a used object leaves no old value where a member is
    // missing or mistyped.
    Key.clear();
    IsGroup = false;
    Increment = 1;
    if (!json.is_object()) return;
    if (auto it = json.find("Key"); it != json.end() && it->is_string()) Key = it->get<std::string>();
    if (auto it = json.find("IsGroup"); it != json.end() && it->is_boolean()) IsGroup = it->get<bool>();
    // Any JSON number is accepted and its fraction dropped, so 2.9 gives 2.
    if (auto it = json.find("Increment"); it != json.end() && it->is_number())
        Increment = static_cast<std::int64_t>(it->get<double>());
}

std::shared_ptr<DelayedAchievementDisplay> DelayedAchievementDisplay::FromJSON(const nlohmann::ordered_json& json) {
    auto award = std::make_shared<DelayedAchievementDisplay>();
    award->LoadJSON(json);
    return award;
}

std::vector<std::shared_ptr<DelayedAchievementDisplay>> DelayedAchievementDisplay::FromJSONArray(const nlohmann::ordered_json& json) {
    std::vector<std::shared_ptr<DelayedAchievementDisplay>> awards;
    if (!json.is_array()) return awards;
    // Each element gives one award; one that is not an object becomes an award with an empty key.
    for (const auto& item : json) awards.push_back(FromJSON(item));
    return awards;
}

void DelayedAchievementDisplay::ApplyAll(Queue& queue) {
    // Taken out first: an award may lead to code that queues another.
    const Queue awards = std::move(queue);
    queue.clear();
    for (const auto& award : awards)
        if (award) award->Set();
}

bool DelayedAchievementDisplay::ApplyNewestOfGroup(Queue& queue, const std::string& group_key) {
    // Walks from the back because the newest award is last; null entries and single-achievement
    // awards are passed over.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        if (!*it || !(*it)->IsGroup || (*it)->Key != group_key) continue;
        // This copy keeps the award alive once its queue entry is erased.
        const std::shared_ptr<DelayedAchievementDisplay> award = *it;
        // A reverse iterator's base lies one element further on, so the next one's base is the
        // match itself: for a match at index 1, it.base() is index 2 and std::next(it).base() is
        // index 1.
        queue.erase(std::next(it).base());
        award->Set();
        return true;
    }
    return false;
}
