/*
 * Describes a carriage kind by combining its catalogue row with values read from a real unit.
 * FromKey copies the row first and then lets a temporary carriage's unit fill in the rest. The
 * later questions about opacity and custom fields build a temporary carriage again, while names
 * and texture paths come from the catalogue by Key alone.
 */
#include "GameObjects/Train/CarriageDetails.h"

#include <algorithm>

#include "Engine/Canvas/CanvasFormats.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"

namespace {

const Log& Logger() {
    static const Log logger{"CarriageDetails"};
    return logger;
}

// A carriage of the kind at the star level that never enters the world (its unit's world
// hooks never run); handed to the tree's free queue, so it goes at the end of the frame.
struct ThrowAwayCarriage {
    // Stays null when the catalogue cannot make the kind, so every user checks it first.
    TrainCarriage* carriage = nullptr;

    ThrowAwayCarriage(const std::string& key, std::int64_t star_level) {
        if (std::unique_ptr<TrainCarriage> made = TrainDb::CreateCarriage(key, star_level)) carriage = made.release();
    }
    // The constructor released ownership, so this is the one place that gives the carriage up.
    ~ThrowAwayCarriage() {
        if (carriage) carriage->QueueFree();
    }
    // A copy would queue the same carriage for freeing twice.
    ThrowAwayCarriage(const ThrowAwayCarriage&) = delete;
    ThrowAwayCarriage& operator=(const ThrowAwayCarriage&) = delete;
};

} // namespace

CarriageDetails CarriageDetails::FromKey(const std::string& key, std::int64_t star_level) {
    // Only logs the misuse; the call still goes on.
    if (!Engine::IsMainThread()) Logger().Error("FromKey('{}') called off the main thread", key);
    CarriageDetails details;
    details.Key = key;
    details.StarLevel = star_level;
    const TrainDb::CarriageRow* row = TrainDb::FindCarriage(key);
    if (!row) {
        Logger().Warn("No carriage kind '{}' in the catalogue", key);
        return details;
    }
    // Values absent from the row get a default here: no type means Defensive, and no quality means
    // Common.
    details.Type = row->Type.value_or(CarriageType::Defensive);
    details.Quality = row->Quality.value_or(CarriageQuality::Common);
    details.BaseAttackStats = row->Attack.value_or(AttackRecord{});
    details.IsMergeOnly = row->MergeOnly.value_or(false);

    const ThrowAwayCarriage made(key, star_level);
    // Comes after the row's values, so the unit receives a record that already holds them and has
    // the last word.
    if (made.carriage && made.carriage->TopNode()) made.carriage->TopNode()->FillDetails(details);
    return details;
}

std::string CarriageDetails::DisplayName() const { return Engine::Tr(TrainDb::NameKey(Key)); }
std::string CarriageDetails::Description() const { return Engine::Tr(TrainDb::DescriptionKey(Key)); }

bool CarriageDetails::GeneratesMoney() const {
    const auto& keys = TrainDb::GetGoldGeneratingCarriageKeys();
    return std::find(keys.begin(), keys.end(), Key) != keys.end();
}

std::string CarriageDetails::CarriageTopTextureResourcePath() const {
    const TrainDb::CarriageRow* row = TrainDb::FindCarriage(Key);
    // A key without a row still gets a path, built from the key itself.
    return row ? TrainDb::TopTexturePath(*row) : TrainDb::TopTexturePath(Key);
}

std::shared_ptr<Engine::Texture> CarriageDetails::CarriageTopTexture() const {
    Engine::CanvasFormats::Register();
    return Global::Resources().GetAs<Engine::Texture>(CarriageTopTextureResourcePath());
}

bool CarriageDetails::IsEffectOpacityConfigurable() const {
    // Level 1 will do, as the question concerns the kind and not the record's star level.
    const ThrowAwayCarriage made(Key, 1);
    return made.carriage && made.carriage->IsEffectOpacityConfigurable();
}

CustomDataFields CarriageDetails::GetCustomDataFields() const {
    const ThrowAwayCarriage made(Key, StarLevel);
    return made.carriage ? made.carriage->GetCustomDataFields() : CustomDataFields{};
}
