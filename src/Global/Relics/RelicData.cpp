/*
 * Fills the light relic record from a catalogue template and answers its text, picture and
 * banishment questions. FromKey copies the template's flags once; the description and gain texts
 * look the template up again by Key at each call, so the record stores no rendered text and
 * follows a template that was replaced meanwhile.
 */
#include "Global/Relics/RelicData.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "Engine/Canvas/Texture.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Relics/RelicDb.h"

std::optional<RelicData> RelicData::FromKey(const std::string& key) {
    const Relic* relic = RelicDb::GetTemplate(key);
    if (!relic) return std::nullopt;
    RelicData data;
    data.Key = key;
    data.IsUnique = relic->IsUnique;
    data.Rarity = relic->Rarity;
    data.AppearsInShop = relic->AppearsInShop;
    data.HeroRelic = relic->HeroRelic;
    data.CarriagesTargeted = relic->CarriagesTargeted;
    data.PromptForCarriage = relic->PromptForCarriage;
    data.SelectedCarriage = relic->SelectedCarriage;
    data.MergeKey = relic->MergeKey;
    data.CarriageFilters = relic->GetPromptForCarriageFilters();
    return data;
}

std::string RelicData::DisplayName() const {
    return Engine::TranslationServer::Get().Translate(Relic::NameKey(Key));
}

std::string RelicData::Description() const {
    return Engine::TranslationServer::Get().Translate(Relic::DescriptionKey(Key));
}

std::string RelicData::IconResourcePath() const {
    // The key "sniper_boom" gives IconFolder followed by "sniper_boom.png".
    std::string lower = Key;
    // The byte goes in as unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Relic::IconFolder + lower + ".png";
}

std::shared_ptr<Engine::Texture> RelicData::Icon() const {
    if (auto texture = Global::Resources().GetAs<Engine::Texture>(IconResourcePath())) return texture;
    return Global::Resources().GetAs<Engine::Texture>(Relic::PlaceholderPath);
}

std::string RelicData::GetFormattedDescription(bool preview, std::int64_t stack_count) const {
    const Relic* relic = RelicDb::GetTemplate(Key);
    // Only a negative count falls back to the record's Count; 0 is rendered as 0 stacks.
    return relic ? relic->DescribeAt(stack_count < 0 ? Count : stack_count, preview) : std::string();
}

std::string RelicData::GetGainText(std::int64_t current_count) const {
    const Relic* relic = RelicDb::GetTemplate(Key);
    return relic ? relic->GainTextAt(current_count < 0 ? Count : current_count) : std::string();
}

bool RelicData::AreAllTargetedCarriagesBanished() const {
    // std::all_of is true for an empty list, so without this line a relic that targets no carriage
    // would count as banished and RelicManager::_Filter would drop it from every offer.
    if (CarriagesTargeted.empty()) return false;
    return std::all_of(CarriagesTargeted.begin(), CarriagesTargeted.end(),
                       [](const std::string& key) { return TrainDb::IsBanished(key); });
}

std::string RelicData::to_string() const {
    return fmt::format("{} ({}): unique={}, rarity={}", Key, Count, IsUnique ? "true" : "false",
                       Relic::RarityToString(Rarity, false));
}
