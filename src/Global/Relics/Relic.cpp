/*
 * Provides what the relic kinds share: the icon button with its stack label, the common save
 * record, carriage filters and operations, and text helpers. A kind passes its key to the
 * constructor, and from that key come the translation keys, the icon path and the node name. Kinds
 * with their own state call the base LoadState first, since their cached values depend on the
 * Count it restores. Work that may outlive the relic, such as texture streaming and deferred
 * calls, goes through weak handles. The lookups return null or a neutral value when there is no
 * scene, train or relic bar.
 */
#include "Global/Relics/Relic.h"

#include <fmt/format.h>

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextUtf.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/RollResultButton.h"
#include "Util/GoldTracker.h"
#include "Util/NumberFormat.h"
#include "Util/TextUtil.h"

namespace {

const Log& Logger() {
    // A local static is built at the first call, so logging does not depend on the order in which
    // globals are initialised.
    static const Log log("Relic");
    return log;
}

constexpr const char* ValueColor = "green";

std::string Upper(std::string_view key) { return Engine::TextUtf::ToUpper(key); }

std::shared_ptr<Engine::Texture> CachedTexture(const std::string& path) {
    return Global::Resources().GetAs<Engine::Texture>(path);
}

} // namespace

Relic::Relic(std::string key) : Engine::Button("Relic"), Key(std::move(key)) {
    SetFlat(true);
    SetExpandIcon(true);
    SetCustomMinimumSize({ButtonSize, ButtonSize});
    SetFocusMode(Engine::FocusMode::None);
    SetThemeTypeVariation(ThemeVariation);
    // Timers of the kinds count game time and stop while the game is paused.
    SetProcessMode(Engine::ProcessMode::Pausable);
    if (!Key.empty()) SetName(Key);
}

// The base runs first, then the new hover state picks the signal; the relic draws no tooltip
// itself but leaves that to whoever listens.
void Relic::OnMouseHoverChanged() {
    Engine::Button::OnMouseHoverChanged();
    if (IsHovered()) ShowTooltip.Emit();
    else HideTooltip.Emit();
}

Relic::~Relic() = default;

// The key is upper-cased behind a fixed prefix: "piggy_bank" gives "RELIC_NAME_PIGGY_BANK".
// Renaming a relic's key therefore also orphans its translations and its icon file.
std::string Relic::NameKey(std::string_view key) { return "RELIC_NAME_" + Upper(key); }
std::string Relic::DescriptionKey(std::string_view key) { return "RELIC_DESC_" + Upper(key); }
std::string Relic::HintKey(std::string_view key) { return "RELIC_HINT_" + Upper(key); }

std::string Relic::DisplayName() const { return Engine::TranslationServer::Get().Translate(NameKey(Key)); }
std::string Relic::Description() const { return Engine::TranslationServer::Get().Translate(DescriptionKey(Key)); }

// The default ignores the count; kinds whose text contains values override it and fill in the
// placeholders.
std::string Relic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const { return Description(); }
std::string Relic::GainTextAt(std::int64_t /*count*/) const { return {}; }
std::string Relic::GetTooltipText() const { return GetFormattedDescription(false); }

// ---- carriage choice ----

std::vector<Relic::CarriageFilter> Relic::GetPromptForCarriageFilters() const { return {&Relic::IsCarriageAvailable}; }

// This is the sole default filter. An override replaces the list instead of extending it, so kinds
// that add conditions have to name this one again.
bool Relic::IsCarriageAvailable(const std::string& carriage_key) {
    return !TrainDb::IsBanished(carriage_key) && TrainDb::IsCarriageUnlocked(carriage_key);
}

bool Relic::IsCarriageOwnedByPlayer(const std::string& carriage_key) {
    const Train* train = Global::Player();
    return train && train->ContainsCarriageKey(carriage_key);
}

// Judged from the details of the kind alone, so the answer does not depend on what is on the
// train.
bool Relic::IsCarriageDamageDealing(const std::string& carriage_key) {
    return CarriageDetails::FromKey(carriage_key, 1).Damage > 0.0;
}

bool Relic::IsCarriageMoneyGenerating(const std::string& carriage_key) {
    return CarriageDetails::FromKey(carriage_key, 1).GeneratesMoney();
}

// ---- save and load ----

Engine::ErrorCode Relic::SaveState(Engine::BinaryWriter& file) const {
    // Checked before the first write, so a count that does not fit leaves no half-written record
    // behind.
    if (Count < 0 || Count > MaxStoredCount) {
        Logger().Error("SaveState: the count {} of relic '{}' does not fit the save", Count, Key);
        return Engine::ErrorCode::InvalidData;
    }
    // LoadState reads the fields in this same order; kinds append their own after them.
    file.WriteU16(static_cast<std::uint16_t>(Count));
    file.WriteString(SelectedCarriage);
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode Relic::LoadState(Engine::BinaryReader& file) {
    // Both fields go into locals and reach the relic only after all checks, so a bad record leaves
    // Count and SelectedCarriage untouched.
    const std::uint16_t count = file.ReadU16();
    std::string carriage = file.ReadString();
    if (file.HasFailed()) {
        Logger().Error("LoadState: the record of relic '{}' is cut short", Key);
        return Engine::ErrorCode::InvalidData;
    }
    if (count == 0) {
        Logger().Error("LoadState: relic '{}' has a stack count of 0", Key);
        // The bytes were readable, so the reader has not failed by itself; marking it lets code
        // that checks only the reader notice the bad record too.
        file.MarkFailed();
        return Engine::ErrorCode::InvalidData;
    }
    Count = count;
    SelectedCarriage = std::move(carriage);
    // Count was set directly, so the label has to be brought in line by hand.
    UpdateStackLabelIfNecessary();
    return Engine::ErrorCode::Ok;
}

// ---- carriage operations ----

bool Relic::AddCarriageToTrain(const std::string& carriage_key, std::int64_t star_level) {
    Train* train = Global::Player();
    if (!train) return false;
    // The carriage is raised one version at a time. For star_level 3, one that starts at star 1 is
    // replaced twice, and each assignment frees the version before it.
    std::unique_ptr<TrainCarriage> carriage = TrainDb::CreateCarriage(carriage_key, 1);
    if (!carriage) {
        Logger().Error("AddCarriageToTrain: no carriage kind '{}'", carriage_key);
        return false;
    }
    // Each next-star version carries nothing over from other carriages.
    while (carriage && carriage->StarLevel < star_level) carriage = carriage->CreateStarLevelUpVersion({});
    // The loop also ends when no next-star version exists; a level out of reach thus adds nothing
    // rather than a weaker carriage.
    if (!carriage) return false;
    // Ownership passes to the train here.
    return train->Add(std::move(carriage));
}

bool Relic::UpgradeCarriage(const std::string& carriage_key) {
    Train* train = Global::Player();
    if (!train) return false;
    TrainCarriage* strongest = GetStrongestCarriageOfType(carriage_key);
    // A missing carriage and an upgrade refused by the train both give false, which
    // UpgradeOrAddCarriage relies on.
    return strongest && train->UpgradeCarriage(strongest) != nullptr;
}

bool Relic::UpgradeOrAddCarriage(const std::string& carriage_key) {
    // The addition is tried after any failed upgrade, not only when the kind is absent.
    return UpgradeCarriage(carriage_key) || AddCarriageToTrain(carriage_key, 1);
}

TrainCarriage* Relic::GetStrongestCarriageOfType(const std::string& carriage_key) {
    const Train* train = Global::Player();
    if (!train || !train->ContainsCarriageKey(carriage_key)) return nullptr;
    const std::int64_t level = train->GetHighestStarLevelByKey(carriage_key);
    // The search starts at index 1, so the first entry of the train is never returned. Among
    // several carriages of the highest star level, the one nearest the front wins.
    for (std::size_t i = 1; i < train->Carriages.size(); ++i) {
        TrainCarriage* carriage = train->Carriages[i];
        if (carriage && carriage->Key == carriage_key && carriage->StarLevel == level) return carriage;
    }
    return nullptr;
}

// ---- lookups ----

GameScene* Relic::GetGameScene() { return GameScene::Instance(); }

InfinitePowerSource* Relic::GetObjective() {
    GameScene* scene = GetGameScene();
    return scene ? scene->objective : nullptr;
}

Engine::Vector2 Relic::GetObjectivePosition() {
    const InfinitePowerSource* objective = GetObjective();
    // Without an objective the result is the origin, which a caller cannot tell from a real
    // position; where that matters, test GetObjective for null.
    return objective ? objective->GetGlobalPosition() : Engine::Vector2{};
}

RelicManager* Relic::GetRelicManager() { return Global::Relics(); }

// ---- carriage names and colours ----

CarriageQuality Relic::GetCarriageQuality(const std::string& carriage_key) { return TrainDb::GetCarriageRarity(carriage_key); }

Engine::Color Relic::GetCarriageQualityColor(CarriageQuality quality) {
    const auto& colors = RollResultButton::RarityNameColors();
    const auto it = colors.find(quality);
    // A quality missing from the table gets the default colour instead of failing.
    return it != colors.end() ? it->second : Engine::Color{};
}

Engine::Color Relic::GetCarriageQualityColorByCarriageKey(const std::string& carriage_key) {
    return GetCarriageQualityColor(GetCarriageQuality(carriage_key));
}

std::string Relic::GetCarriageDisplayName(const std::string& carriage_key) {
    return Engine::TranslationServer::Get().Translate(TrainDb::NameKey(carriage_key));
}

std::string Relic::GetCarriageDisplayNameWithRarityColor(const std::string& carriage_key) {
    return fmt::format("[color={}]{}[/color]", TextUtil::ColorToHex(GetCarriageQualityColorByCarriageKey(carriage_key)),
                       GetCarriageDisplayName(carriage_key));
}

// ---- gain texts ----

std::string Relic::CreateGainOneText(const std::string& carriage_key, std::int64_t star_level, std::int64_t how_many) {
    return Engine::TrFormat("RELIC_GAIN_ONE", {{"how_many", std::to_string(how_many)},
                                               {"level", std::to_string(star_level)},
                                               {"color", TextUtil::ColorToHex(GetCarriageQualityColorByCarriageKey(carriage_key))},
                                               {"what", GetCarriageDisplayNameWithRarityColor(carriage_key)}});
}

std::string Relic::CreateUpgradeStrongestOneText(const std::string& carriage_key) {
    return Engine::TrFormat("RELIC_UPGRADE_ONE", {{"color", TextUtil::ColorToHex(GetCarriageQualityColorByCarriageKey(carriage_key))},
                                                  {"what", GetCarriageDisplayNameWithRarityColor(carriage_key)}});
}

std::string Relic::CreateUpgradeOrGainOneText(const std::string& carriage_key, std::int64_t how_many) {
    return Engine::TrFormat("RELIC_UPGRADE_OR_GAIN",
                            {{"color", TextUtil::ColorToHex(GetCarriageQualityColorByCarriageKey(carriage_key))},
                             {"what", GetCarriageDisplayNameWithRarityColor(carriage_key)},
                             {"how_many", std::to_string(how_many)}});
}

// ---- values ----

std::string Relic::WrapValueColor(std::string_view value) { return fmt::format("[color={}]{}[/color]", ValueColor, value); }
std::string Relic::WrapValueColorPreview(std::string_view value) { return fmt::format("[color={}]{}[/color]", ValueColor, value); }
// Both values share one colour tag: "7%" and "12%" become "7% >> 12%" in green.
std::string Relic::PreviewValue(std::string_view current, std::string_view next) {
    return WrapValueColorPreview(fmt::format("{} >> {}", current, next));
}

std::string Relic::GoldPerMinuteLine(const GoldTracker& meter) {
    // The leading blank line lets a tooltip append this directly to its description.
    return fmt::format("\n\n{}: {}", Engine::Tr("UI_GOLD_PER_MINUTE_LABEL"), NumberFormat::FormatLargeNumber(meter.GetGoldPerMinute()));
}

std::string Relic::RarityToString(RelicRarity rarity, bool translated) {
    // Rarities other than Uncommon and Rare, Starting among them, keep this common key.
    const char* key = TRKEY("RELIC_RARITY_COMMON");
    if (rarity == RelicRarity::Uncommon) key = TRKEY("RELIC_RARITY_UNCOMMON");
    else if (rarity == RelicRarity::Rare) key = TRKEY("RELIC_RARITY_RARE");
    return translated ? Engine::TranslationServer::Get().Translate(key) : std::string(key);
}

Relic* Relic::FindOwned(std::string_view key) {
    const RelicManager* relics = Global::Relics();
    // Null covers both a missing relic bar and a relic that is not held, so callers need just one
    // test.
    return relics ? relics->GetRelicByKey(key) : nullptr;
}

// ---- icon ----

std::string Relic::IconPath(bool disabled) const { return IconFolder + Key + (disabled ? "_disabled.png" : ".png"); }

void Relic::StreamLoadTexture(const std::string& path) {
    const std::string wanted = path.empty() ? IconPath() : path;
    // Whether the icon is a disabled one is read from the file name, so that the matching
    // placeholder can be chosen for any path passed in.
    const bool disabled = wanted.find("_disabled.png") != std::string::npos;
    // The relic may be gone by the time the texture arrives; the weak handle then turns the
    // callback into a no-op.
    Global::Resources().Stream(wanted, [self = Engine::WeakRef<Relic>(this), disabled](const Loader::ResourcePtr& resource) {
        Relic* relic = self.Get();
        if (!relic) return;
        std::shared_ptr<Engine::Texture> texture = std::dynamic_pointer_cast<Engine::Texture>(resource);
        // The cast gives null for a failed load and for a resource that is not a texture; both end
        // in the placeholder.
        if (!texture) texture = CachedTexture(disabled ? DisabledPlaceholderPath : PlaceholderPath);
        relic->SetIcon(std::move(texture));
    });
}

std::shared_ptr<Engine::Texture> Relic::GetIcon(bool disabled) const {
    if (auto texture = CachedTexture(IconPath(disabled))) return texture;
    return CachedTexture(disabled ? DisabledPlaceholderPath : PlaceholderPath);
}

// ---- stack label ----

void Relic::UpdateStackLabelIfNecessary() {
    Engine::Label* label = _StackLabel.Get();
    // The label exists only for a count above 1. Going from 1 to 2 creates it, from 2 to 3 changes
    // its text, and from 2 to 1 removes it.
    if (label && Count <= 1) {
        RemoveChild(label); // freed here: the unique_ptr goes out of scope
        _StackLabel.Reset();
        return;
    }
    if (IsUnique || Count <= 1) return;
    if (label) {
        label->SetText(std::to_string(Count));
        return;
    }
    auto* made = AddNew<Engine::Label>("StackLabel", std::to_string(Count));
    made->SetOutline(4, Engine::Color{0, 0, 0, 1});
    // The label lies on top of the button and would otherwise take the mouse from it.
    made->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Anchored to the bottom-right corner and moved up and left by its own size.
    made->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::BottomRight);
    // Only a handle is kept, because the label belongs to the relic as its child.
    _StackLabel = made;
}

void Relic::Defer(std::function<void(Relic&)> call) {
    // The call is dropped without a trace if the relic is destroyed before it runs, so nothing
    // that must happen regardless belongs in it.
    Engine::CallDeferred([self = Engine::WeakRef<Relic>(this), call = std::move(call)] {
        if (Relic* relic = self.Get()) call(*relic);
    });
}

std::string Relic::ToString() const { return fmt::format("Relic[key={}, count={}]", Key, Count); }

void Relic::EnterTree() {
    Engine::Button::EnterTree();
    // A relic can enter the tree more than once, for instance when it is moved to another parent;
    // the icon is requested only the first time.
    if (_IconRequested) return;
    _IconRequested = true;
    Defer([](Relic& relic) { relic.StreamLoadTexture(); });
}
