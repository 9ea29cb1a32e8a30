// One owned relic of the running game, and at the same time its icon button on the relic bar
// (RelicManager). Every relic kind derives from it; a plain Relic stands for a kind whose
// behaviour is not written yet. The catalogue (RelicDb) keeps one template per kind, which
// never enters the tree: templates render descriptions for any stack count and nothing else.
//
// Rules every kind keeps:
// - The constructor touches nothing outside the object. Wiring to the game (signals of the
//   train, the match, the side bar) happens in OnAcquired, in LoadState or on entering the
//   tree, each connection made once. Deferred work goes through Defer, which drops the call
//   once the relic has been freed.
// - Carriages are held by Engine::WeakRef<TrainCarriage>, creatures by CreatureRef; a stale
//   handle is skipped, never followed.
// - Values that grow with stacks use ScaledValue (base + step x (n - 1), n = max(Count, 1));
//   previews of the next stack use PreviewValue ("current >> next" in the preview colour).
// - Descriptions and gain texts are const functions of (count, preview): DescribeAt and
//   GainTextAt. Nothing changes the template to render them.
// - A kind's statics (IsOwned, value getters) answer through OwnedValue, one key lookup in the
//   relic bar of the current world (Global::Relics()): the neutral value without a bar or
//   without the relic, and no side effect.
// - Draws use Engine::RandomGenerator::Global() (seeded by tests and --seed) or Rand for draws
//   that follow the run's seed; no generator is injected.
//
// Save record of the base (the relic block around it is described in RelicManager.h),
// little-endian: Count as uint16, then SelectedCarriage as uint32 byte length + UTF-8 bytes.
// A kind with state of its own writes it after these two fields.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Button.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/CarriageEnums.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
class Label;
class Texture;
} // namespace Engine
class GameScene;
class InfinitePowerSource;
class GoldTracker;
class RelicManager;
class TrainCarriage;

// Values as the catalogue and the run save know them. Any only asks for a rarity to be drawn.
enum class RelicRarity : int { Any = -1, Common = 0, Uncommon = 1, Rare = 2, Starting = 3 };

class Relic : public Engine::Button {
public:
    using CarriageFilter = std::function<bool(const std::string& carriage_key)>;

    static constexpr std::int64_t MaxCountUnlimited = 999;
    // Count is saved in 16 bits.
    static constexpr std::int64_t MaxStoredCount = 65535;
    static constexpr const char* IconFolder = "Resources/Sprites/Relics/";
    static constexpr const char* PlaceholderPath = "Resources/Sprites/Relics/Placeholder.png";
    static constexpr const char* DisabledPlaceholderPath = "Resources/Sprites/Relics/Placeholder_disabled.png";
    static constexpr const char* ThemeVariation = "RelicHotBarButton";
    static constexpr float ButtonSize = 48.0f;

    explicit Relic(std::string key = {});
    ~Relic() override;

    // ---- fields ----
    std::string Key;
    std::int64_t Count = 1;
    std::int64_t MaxCount = MaxCountUnlimited;
    bool IsUnique = true;
    RelicRarity Rarity = RelicRarity::Common;
    bool AppearsInShop = true;
    bool PromptForCarriage = false;
    std::string SelectedCarriage;
    bool HeroRelic = false;
    std::vector<std::string> CarriagesTargeted;
    std::string MergeKey;

    // "RELIC_NAME_", "RELIC_DESC_" and "RELIC_HINT_" followed by the upper-case key.
    static std::string NameKey(std::string_view key);
    static std::string DescriptionKey(std::string_view key);
    static std::string HintKey(std::string_view key);
    // The translations of the name and description keys.
    std::string DisplayName() const;
    std::string Description() const;
    // The stack-count label, only while one is shown.
    Engine::Label* StackLabel() const { return _StackLabel.Get(); }

    // The pointer entered or left the button (the match shows the relic tooltip).
    Engine::Signal<> ShowTooltip;
    Engine::Signal<> HideTooltip;

    // ---- hooks (the base versions do nothing) ----
    // Once, when a new relic of the kind has joined the run and stands on the bar; never on load.
    virtual void OnAcquired() {}
    // After the relic left the list and the bar, before it is freed.
    virtual void OnLost() {}
    virtual void OnCountIncreased() {}
    virtual void OnCountDecreased() {}

    // ---- texts ----
    // The description at the relic's own count.
    std::string GetFormattedDescription(bool preview = false) const { return DescribeAt(Count, preview); }
    // The description for a stack count (kinds compute with max(count, 1)); with preview each
    // value that changes with one more stack shows as "current >> next". Base: Description().
    virtual std::string DescribeAt(std::int64_t count, bool preview) const;
    std::string GetGainText() const { return GainTextAt(Count); }
    // The text of a carriage the relic hands out or raises, for a stack count. Base: empty.
    virtual std::string GainTextAt(std::int64_t count) const;
    // Base: the description without preview. Kinds append run state.
    virtual std::string GetTooltipText() const;

    // ---- carriage choice ----
    // Base: IsCarriageAvailable alone.
    virtual std::vector<CarriageFilter> GetPromptForCarriageFilters() const;
    // Not banished this run and unlocked in the profile.
    static bool IsCarriageAvailable(const std::string& carriage_key);
    // The train holds a carriage of the kind (the engine not counted).
    static bool IsCarriageOwnedByPlayer(const std::string& carriage_key);
    // The kind's star-1 damage is above 0.
    static bool IsCarriageDamageDealing(const std::string& carriage_key);
    static bool IsCarriageMoneyGenerating(const std::string& carriage_key);

    // ---- save and load ----
    virtual Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const;
    // Reads the base record and refreshes the stack label. InvalidData for a count of 0 or a
    // damaged record. A kind calls the base first, reads its own fields, then re-makes what its
    // OnAcquired would have set up.
    virtual Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    // ---- carriage operations (false, or none, without a train) ----
    // A star-1 carriage of the kind raised star by star to the level, handed to the train.
    static bool AddCarriageToTrain(const std::string& carriage_key, std::int64_t star_level = 1);
    // Raises the strongest carriage of the kind (the first in train order on a tie) one star.
    static bool UpgradeCarriage(const std::string& carriage_key);
    static bool UpgradeOrAddCarriage(const std::string& carriage_key);
    static TrainCarriage* GetStrongestCarriageOfType(const std::string& carriage_key);

    // ---- lookups ----
    static GameScene* GetGameScene();
    static InfinitePowerSource* GetObjective();
    // The objective's global position, or (0, 0) without one.
    static Engine::Vector2 GetObjectivePosition();
    static RelicManager* GetRelicManager();

    // ---- carriage names and colours ----
    static CarriageQuality GetCarriageQuality(const std::string& carriage_key);
    // The card's name tint of the quality (white when it has none).
    static Engine::Color GetCarriageQualityColor(CarriageQuality quality);
    static Engine::Color GetCarriageQualityColorByCarriageKey(const std::string& carriage_key);
    static std::string GetCarriageDisplayName(const std::string& carriage_key);
    // "[color=rrggbb]name[/color]" with the quality colour.
    static std::string GetCarriageDisplayNameWithRarityColor(const std::string& carriage_key);

    // ---- gain texts ----
    static std::string CreateGainOneText(const std::string& carriage_key, std::int64_t star_level, std::int64_t how_many);
    static std::string CreateUpgradeStrongestOneText(const std::string& carriage_key);
    static std::string CreateUpgradeOrGainOneText(const std::string& carriage_key, std::int64_t how_many = 1);

    // ---- values ----
    static std::string WrapValueColor(std::string_view value);
    static std::string WrapValueColorPreview(std::string_view value);
    // "current >> next", wrapped by WrapValueColorPreview.
    static std::string PreviewValue(std::string_view current, std::string_view next);
    // A count-scaled placeholder: text(n) wrapped, n = EffectiveCount(count); with preview
    // PreviewValue(text(n), text(n + 1)).
    template <class F>
    static std::string CountedValue(std::int64_t count, bool preview, F&& text) {
        const std::int64_t n = EffectiveCount(count);
        return preview ? PreviewValue(text(n), text(n + 1)) : WrapValueColor(text(n));
    }
    // "\n\n<gold per minute label>: <the meter's gold per minute>", the line that kinds with
    // a gold meter put under their description.
    static std::string GoldPerMinuteLine(const GoldTracker& meter);
    // max(count, 1): a count of 0 (an unowned relic in an offer) reads as one stack.
    static std::int64_t EffectiveCount(std::int64_t count) { return count > 1 ? count : 1; }
    // base + step x (n - 1) with n = EffectiveCount(count).
    static double ScaledValue(double base, double step, std::int64_t count) {
        return base + step * static_cast<double>(EffectiveCount(count) - 1);
    }
    double ScaledValue(double base, double step) const { return ScaledValue(base, step, Count); }

    // "RELIC_RARITY_COMMON", "RELIC_RARITY_UNCOMMON" or "RELIC_RARITY_RARE" (Starting and Any
    // read as Common), translated unless asked for the key.
    static std::string RarityToString(RelicRarity rarity, bool translated = true);

    // ---- the one lookup of the kinds' statics ----
    // The relic of the key in the current world's relic bar, or none.
    static Relic* FindOwned(std::string_view key);
    static bool IsKeyOwned(std::string_view key) { return FindOwned(key) != nullptr; }
    // value(relic) for the owned relic of the key, else the neutral value.
    template <class T, class F>
    static T OwnedValue(std::string_view key, T neutral, F&& value) {
        if (const Relic* relic = FindOwned(key)) return static_cast<T>(value(*relic));
        return neutral;
    }

    // ---- icon ----
    // "Resources/Sprites/Relics/<key>.png", or "<key>_disabled.png".
    std::string IconPath(bool disabled = false) const;
    // Streams the image (empty: the relic's own) into the button; a failed load shows the
    // placeholder (the disabled one for a "_disabled.png" path).
    void StreamLoadTexture(const std::string& path = {});
    // The image at once from the resource cache, with the same fallback (the collection screen
    // reads it). The icon the button shows now is Button::GetIcon().
    std::shared_ptr<Engine::Texture> GetIcon(bool disabled = false) const;

    // Label 1, 1 -> nothing; 2, 3 ... -> the count in the bottom-right corner; a unique relic
    // never shows one.
    void UpdateStackLabelIfNecessary();

    // Calls fn with each object still behind the handles (Engine::WeakRef<TrainCarriage>,
    // CreatureRef) and drops the stale handles from the list.
    template <class Handle, class F>
    static void ForEachLive(std::vector<Handle>& handles, F&& fn) {
        std::erase_if(handles, [](const Handle& handle) { return handle.Get() == nullptr; });
        for (const Handle& handle : std::vector<Handle>(handles))
            if (auto* object = handle.Get()) fn(*object);
    }

    // Runs the call at the end of the frame, unless the relic has been freed by then.
    void Defer(std::function<void(Relic&)> call);

    // "Relic[key=%s, count=%d]"
    std::string ToString() const;

protected:
    void EnterTree() override;
    void OnMouseHoverChanged() override;

private:
    Engine::WeakRef<Engine::Label> _StackLabel;
    bool _IconRequested = false;
};
