// The relics the player owns in the running game, and at the same time the relic bar: a row
// whose children are the owned relics' buttons, in the order they were acquired. Each world
// has one, published as Global::Relics(). It adds relics and stacks with their hooks and
// signals, removes them, answers ownership questions, draws the offers of relic chests from
// one shuffled bag per rarity, and writes and reads the relic block of the run save. Main
// thread only; signals are delivered synchronously before an operation returns.
//
// Relic block of the run save (the last block; no version of its own), little-endian:
//   int64  relic count (0 .. 61)
//   then per relic, in bar order:
//     key                uint32 byte length + UTF-8 bytes (a catalogue key)
//     count              uint16 (1 .. 65535)
//     selected carriage  uint32 byte length + UTF-8 bytes (empty for none)
//     own fields         only for kinds that have them, in the kind's own layout (see the
//                        kind's header); they carry no length, so a reader must know the kind
// An unknown, empty or repeated key, a count above 61 or a stack count of 0 make the whole
// block invalid: the bar is left empty and the load stops (InvalidData); a bar is never
// half loaded.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/BoxContainer.h"
#include "Global/Log.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicData.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class RelicManager : public Engine::HBoxContainer {
public:
    RelicManager();
    ~RelicManager() override;

    // ---- the owned relics ----
    // In bar order; at most one per key. The bar owns them as its children.
    const std::vector<Relic*>& Relics() const { return _Relics; }
    // Owned relics, stacks not counted.
    std::int64_t Count() const { return static_cast<std::int64_t>(_Relics.size()); }

    // Adds a relic or one stack of it (see the failure lines below); a Relic or RelicData
    // stands for its key and gives its SelectedCarriage when no carriage key is passed.
    // A new relic: marked seen, put at the end of the bar, OnAcquired, RelicAdded,
    // RelicsChanged. An owned stackable one: Count + 1 (MaxCount not consulted, 65,535 at
    // most), OnCountIncreased, RelicsChanged; a carriage key is then ignored.
    bool AddRelic(const std::string& key, const std::string& selected_carriage = {});
    bool AddRelic(const Relic& relic, const std::string& selected_carriage = {});
    bool AddRelic(const RelicData& relic, const std::string& selected_carriage = {});
    // The developer hotkey: one record of GetRandomRelics(1), added; a relic that asks for a
    // carriage takes the first kind of the catalogue its filters pass. The relic or none.
    Relic* AddRandomRelic();

    // Whole (count 0 or less, a unique relic, or a count reaching 0): off the list and the bar,
    // OnLost, freed at the end of the frame unless asked not to (it then stays with the
    // manager until TakeRemovedRelic), RelicRemoved, RelicsChanged. Partial: Count lowered,
    // OnCountDecreased, RelicsChanged. The relic, or none when it is not owned.
    Relic* RemoveRelic(std::string_view key, std::int64_t count = -1, bool free = true);
    // Each owned key removed whole, in order; the relics removed.
    std::vector<Relic*> RemoveAll(const std::vector<std::string>& keys);
    // Ownership of a relic removed with free = false.
    std::unique_ptr<Relic> TakeRemovedRelic(Relic* relic);

    bool ContainsRelic(std::string_view key) const { return CountRelic(key) > 0; }
    std::int64_t CountRelic(std::string_view key) const;
    Relic* GetRelicByKey(std::string_view key) const;
    bool Has(std::string_view key) const { return GetRelicByKey(key) != nullptr; }
    bool HasAll(const std::vector<std::string>& keys) const;
    // Owned and unique, or its Count reached MaxCount.
    bool IsMaxed(std::string_view key) const;
    // Frees every owned relic and empties the bar; no hook, no signal.
    void Clear();

    // ---- offers ----
    // Up to `number` records of one rarity (Any draws it from the rarity odds with Rand),
    // picked from that rarity's bag with the process generator; see the .cpp for the steps.
    std::vector<RelicData> GetRandomRelics(int number, RelicRarity rarity = RelicRarity::Any,
                                           const std::vector<std::string>& exclude = {});
    // The records still waiting in a rarity's bag (Common, Uncommon, Rare), for the dialogs'
    // tests and the developer viewers.
    const std::vector<RelicData>& Bag(RelicRarity rarity) const;
    // The three bags, shuffled; once, at set-up or at the first offer, whichever is first.
    void BuildBags();
    bool AreBagsBuilt() const { return _BagsBuilt; }

    // ---- the run save ----
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);
    // Puts the block into the run save's last slot (reading Global::Relics()).
    static void RegisterSaveBlock();

    // ---- the damage meter beside the bar ----
    // Keep the bar's frame (its parent control, or the bar itself without one) clear of the
    // meter: moved right and narrowed while it is out, back when it slides in.
    void OnDpsMeterExpanded(float new_x, float meter_width);
    void OnDpsMeterCollapsed(float meter_width);

    // ---- signals ----
    Engine::Signal<Relic*> RelicAdded;
    Engine::Signal<Relic*> RelicRemoved;
    Engine::Signal<> RelicsChanged;

protected:
    void EnterTree() override;

private:
    bool _Add(const std::string& key, const std::string& selected_carriage);
    void _Append(std::unique_ptr<Relic> relic);
    std::unique_ptr<Relic> _Detach(Relic* relic);
    void _FreeLater(std::unique_ptr<Relic> relic);
    std::vector<RelicData> _BuildBag(RelicRarity rarity, bool shuffle) const;
    void _Filter(std::vector<RelicData>& bag, const std::vector<std::string>& exclude) const;
    Engine::Control* _Frame();
    Engine::ErrorCode _RefuseLoad(Engine::BinaryReader& file, const std::string& why);

    std::vector<Relic*> _Relics;
    std::array<std::vector<RelicData>, 3> _Bags;
    bool _BagsBuilt = false;
    // Removed relics waiting for the end of the frame, and those kept for their caller.
    std::vector<std::unique_ptr<Relic>> _Departing;
    std::vector<std::unique_ptr<Relic>> _Kept;
    Log _logger{"RelicManager"};
};
