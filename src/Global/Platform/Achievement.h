// One achievement's state: progress toward its maximum, whether it is achieved and when it was
// unlocked. Records are shared (the platform layer, the back-ends and the interface hold the
// same one); progress that reaches the maximum unlocks the record by itself. The stored form
// is the object described in PlatformAPI.h under "ach.dat".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/Resources/Resource.h"

class Achievement;
using AchievementPtr = std::shared_ptr<Achievement>;

class Achievement : public Engine::Object {
public:
    enum class AchievementTier { Bronze = 0, Silver = 1, Gold = 2 };
    // The platform's type codes for integers and reals.
    enum class AchievementValueType { Int = 2, Float = 3 };

    std::string Key;
    AchievementTier Tier = AchievementTier::Bronze;
    // How a remote percentage turns back into progress.
    AchievementValueType ValueType = AchievementValueType::Int;
    std::string Group;
    // Shows neither name, description nor icon until achieved.
    bool IsHidden = false;
    // The remote service's identifier; filled by the back-ends, never stored.
    std::string PlatformId;
    double MaximumValue = 1.0;
    // Unix seconds; 0 = never.
    double DateTimeUnlocked = 0.0;

    std::string DisplayName() const;
    std::string Description() const;

    // The stored progress truncated toward zero; setting it sets ProgressF.
    std::int64_t Progress() const { return TruncateProgress(_Progress); }
    // A real progress as an integer: toward zero, saturating at the 64-bit ends (a file or a
    // remote service may hold any real); not-a-number counts as 0.
    static std::int64_t TruncateProgress(double value);
    void SetProgress(std::int64_t value) { SetProgressF(static_cast<double>(value)); }
    double ProgressF() const { return _Progress; }
    // Emits Progressed when the value really changes, then unlocks the record when this
    // change carried the progress from below the maximum to it or past it.
    void SetProgressF(double value);

    bool Achieved() const { return _Achieved; }
    // Becoming true raises the progress to the maximum, stamps the time and emits Unlocked.
    void SetAchieved(bool value);

    double IncrementProgress(double by = 1.0);
    // Achieved and at its maximum without a signal or a time stamp: a remote service already
    // knew it.
    void SetAchievedQuiet();
    bool IsHiddenAndLocked() const { return IsHidden && !_Achieved; }

    // Stored values set directly, without any signal (loading and remote take-over).
    void SetStoredProgress(double value) { _Progress = value; }
    void SetStoredAchieved(bool value) { _Achieved = value; }

    std::string GetIconTextureResourcePath(bool locked = false) const;
    Engine::ResourcePtr GetIconTexture() const;

    nlohmann::ordered_json ToJSON() const;
    void LoadData(const nlohmann::ordered_json& json);
    static AchievementPtr FromJSON(const nlohmann::ordered_json& json, const std::string& achievement_key = {});

    Engine::Signal<> Unlocked;
    Engine::Signal<> Progressed;

private:
    double _Progress = 0.0;
    bool _Achieved = false;
};

// Equal, or differing only by a tiny relative amount (progress values, remote percentages).
bool AchievementValuesApproxEqual(double a, double b);
