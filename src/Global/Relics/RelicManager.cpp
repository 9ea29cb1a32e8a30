/*
 * Keeps the relics the player owns as child nodes of a bar, draws random offers from one bag of
 * records per rarity, and writes and reads the relic block of a run save. The node tree owns the
 * relics, while _Relics holds plain pointers in bar order, so both must change together; _Append
 * and _Detach do that. Adding and removing run the relic's own hook first and then emit the
 * signals. Removed relics stay alive for a while in _Departing or _Kept, so pointers already
 * handed out can still be used.
 */
#include "Global/Relics/RelicManager.h"

#include <algorithm>
#include <set>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicDb.h"
#include "Global/SeenFile.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Upgrades.h"
#include "Util/GameSave/GameSaveFileSerializer.h"

namespace {

// These two kinds have an extra condition in _Filter, which finds them by comparing keys, so the
// strings must match the catalogue rows.
constexpr const char* ContractWorkKey = "contract_work";
constexpr const char* PiggyBankKey = "piggy_bank";
// The smallest relic record: an empty-length key, the count and an empty-length carriage.
constexpr std::size_t MinRecordBytes = 4 + 2 + 4;

// Gives the place of a rarity's bag in _Bags. Any and Starting have none and give -1, which
// callers must test before they index.
int BagIndex(RelicRarity rarity) {
    switch (rarity) {
        case RelicRarity::Common: return 0;
        case RelicRarity::Uncommon: return 1;
        case RelicRarity::Rare: return 2;
        default: return -1;
    }
}

bool TrainGeneratesMoney() {
    const Train* train = Global::Player();
    // Without a train the answer is no, which keeps the piggy bank out of offers.
    if (!train) return false;
    return std::any_of(train->Carriages.begin(), train->Carriages.end(),
                       [](const TrainCarriage* carriage) { return carriage && carriage->GeneratesMoney(); });
}

// Fisher-Yates on the process generator: the bags are neither seeded per run nor saved.
void Shuffle(std::vector<RelicData>& list) {
    Engine::RandomGenerator& generator = Engine::RandomGenerator::Global();
    // For three records i takes the values 2 and 1, and index 0 needs no swap. Lists of zero or
    // one record skip the loop, since the test sees the size before the decrement. The draw
    // includes i itself, so a record can stay where it is.
    for (std::size_t i = list.size(); i-- > 1;) {
        const auto j = static_cast<std::size_t>(generator.RandiRange(0, static_cast<std::int64_t>(i)));
        if (j != i) std::swap(list[i], list[j]);
    }
}

} // namespace

RelicManager::RelicManager() : Engine::HBoxContainer("RelicManager") {
    // The block reads whichever bar the current world publishes, so one registration serves
    // every world; a test that puts its own block in the slot keeps it.
    static const bool registered = (RegisterSaveBlock(), true);
    (void)registered;
}

RelicManager::~RelicManager() {
    // The bar's children go with the node; the list must not outlive them.
    _Relics.clear();
}

void RelicManager::EnterTree() {
    Engine::HBoxContainer::EnterTree();
    // A bar that leaves the tree and enters it again keeps its bags, and with them what was
    // already drawn.
    if (_BagsBuilt) return;
    // The weak reference covers a bar destroyed before the deferred call runs. The flag is tested
    // again because GetRandomRelics may have built the bags meanwhile, and a second build would
    // put picked records back.
    Engine::CallDeferred([self = Engine::WeakRef<RelicManager>(this)] {
        if (RelicManager* manager = self.Get(); manager && !manager->_BagsBuilt) manager->BuildBags();
    });
}

// ---------------------------------------------------------------- adding

bool RelicManager::AddRelic(const std::string& key, const std::string& selected_carriage) { return _Add(key, selected_carriage); }

bool RelicManager::AddRelic(const Relic& relic, const std::string& selected_carriage) {
    // A carriage passed explicitly wins over the one the relic already carries.
    return _Add(relic.Key, selected_carriage.empty() ? relic.SelectedCarriage : selected_carriage);
}

bool RelicManager::AddRelic(const RelicData& relic, const std::string& selected_carriage) {
    return _Add(relic.Key, selected_carriage.empty() ? relic.SelectedCarriage : selected_carriage);
}

// An owned relic gains one stack; any other key becomes a new relic. False means nothing changed
// and no signal was sent.
bool RelicManager::_Add(const std::string& key, const std::string& selected_carriage) {
    if (Relic* owned = GetRelicByKey(key)) {
        if (owned->IsUnique) {
            _logger.Error("Cannot add relic '{}': already in Relics list and relic is unique!", key);
            return false;
        }
        // This bound is what a run save can hold. The kind's own MaxCount is kept by the offers,
        // through IsMaxed.
        if (owned->Count >= Relic::MaxStoredCount) {
            _logger.Error("Cannot add relic '{}': it already has {} stacks, the most a run save holds", key, owned->Count);
            return false;
        }
        // The count rises before the hook, so OnCountIncreased sees the new number. The selected
        // carriage is not looked at here: a further stack goes to the relic as it stands.
        ++owned->Count;
        owned->OnCountIncreased();
        owned->UpdateStackLabelIfNecessary();
        RelicsChanged.Emit();
        return true;
    }
    if (key.empty()) return false;
    if (!RelicDb::HasRelic(key)) {
        _logger.Error("Invalid relic key: {}", key);
        return false;
    }
    std::unique_ptr<Relic> relic = RelicDb::CreateRelicByKey(key);
    if (!relic) return false;
    // For a kind that does not prompt, a selected carriage is ignored. The test comes before
    // _Append, so a refusal leaves the bar untouched.
    if (relic->PromptForCarriage) {
        if (selected_carriage.empty()) {
            _logger.Error("Relic '{}' requires carriage selection, but none was selected!", key);
            return false;
        }
        relic->SelectedCarriage = selected_carriage;
    }
    // The plain pointer is taken before the move, which empties the unique_ptr.
    Relic* added = relic.get();
    _Append(std::move(relic));
    // Runs after _Append, so the hook already finds its relic on the bar, and before the signals,
    // so listeners see the effects of acquiring it.
    added->OnAcquired();
    RelicAdded.Emit(added);
    RelicsChanged.Emit();
    return true;
}

void RelicManager::_Append(std::unique_ptr<Relic> relic) {
    Global::Seen().MarkRelicAsSeen(relic->Key);
    Relic* added = relic.get();
    // Listed before it becomes a child, so code that runs while the relic enters the tree can
    // already find it by key.
    _Relics.push_back(added);
    AddChild(std::move(relic));
}

Relic* RelicManager::AddRandomRelic() {
    const std::vector<RelicData> offer = GetRandomRelics(1);
    if (offer.empty()) return nullptr;
    const RelicData& record = offer.front();
    std::string carriage = record.SelectedCarriage;
    if (record.PromptForCarriage && carriage.empty()) {
        // Nobody is asked for a carriage here, so the first kind in TrainDb's order that passes
        // every filter is taken. An empty filter function counts as passed, and with no filters
        // the first kind is taken.
        for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) {
            const bool passes = std::all_of(record.CarriageFilters.begin(), record.CarriageFilters.end(),
                                            [&row](const Relic::CarriageFilter& filter) { return !filter || filter(row.Key); });
            if (passes) {
                carriage = row.Key;
                break;
            }
        }
        if (carriage.empty()) {
            _logger.Error("AddRandomRelic: no carriage kind suits relic '{}'", record.Key);
            return nullptr;
        }
    }
    // The record has already left its bag, and a refused add does not put it back.
    return AddRelic(record.Key, carriage) ? GetRelicByKey(record.Key) : nullptr;
}

// ---------------------------------------------------------------- removing

std::unique_ptr<Relic> RelicManager::_Detach(Relic* relic) {
    // Leaves the list before the tree, so no lookup by key can find a relic that is on its way
    // out.
    _Relics.erase(std::remove(_Relics.begin(), _Relics.end(), relic), _Relics.end());
    std::unique_ptr<Engine::Node> node = RemoveChild(relic);
    // The cast is valid because the pointers in _Relics come from _Append, which adds only Relic
    // nodes.
    return std::unique_ptr<Relic>(static_cast<Relic*>(node.release()));
}

void RelicManager::_FreeLater(std::unique_ptr<Relic> relic) {
    // Destruction waits for the deferred call so that a relic can cause its own removal from one
    // of its methods, and listeners of RelicRemoved can still read it. The first call to run
    // empties the whole list; later ones find nothing.
    _Departing.push_back(std::move(relic));
    Engine::CallDeferred([self = Engine::WeakRef<RelicManager>(this)] {
        if (RelicManager* manager = self.Get()) manager->_Departing.clear();
    });
}

Relic* RelicManager::RemoveRelic(std::string_view key, std::int64_t count, bool free) {
    Relic* relic = GetRelicByKey(key);
    if (!relic) return nullptr;
    // A count of 0 or less takes the whole relic. With five stacks, removing 2 leaves 3, while
    // removing 5 or 7 takes it off the bar.
    if (count <= 0 || relic->IsUnique || relic->Count - count <= 0) {
        // Detached before OnLost, so the hook no longer finds the relic on the bar.
        std::unique_ptr<Relic> removed = _Detach(relic);
        relic->OnLost();
        // With free set, the returned pointer is good only until the deferred call. Otherwise the
        // relic waits in _Kept until TakeRemovedRelic hands over its ownership.
        if (free) _FreeLater(std::move(removed));
        else _Kept.push_back(std::move(removed));
        RelicRemoved.Emit(relic);
        RelicsChanged.Emit();
        return relic;
    }
    relic->Count -= count;
    relic->OnCountDecreased();
    relic->UpdateStackLabelIfNecessary();
    RelicsChanged.Emit();
    // This relic is still on the bar, so a non-null result alone does not tell the caller that it
    // was lost.
    return relic;
}

// Keys that are not owned are skipped, so the result can be shorter than the list.
std::vector<Relic*> RelicManager::RemoveAll(const std::vector<std::string>& keys) {
    std::vector<Relic*> removed;
    for (const std::string& key : keys)
        if (Relic* relic = RemoveRelic(key)) removed.push_back(relic);
    return removed;
}

std::unique_ptr<Relic> RelicManager::TakeRemovedRelic(Relic* relic) {
    const auto it = std::find_if(_Kept.begin(), _Kept.end(), [relic](const std::unique_ptr<Relic>& kept) { return kept.get() == relic; });
    // Covers a relic removed with free set, one still on the bar and one already taken.
    if (it == _Kept.end()) return nullptr;
    std::unique_ptr<Relic> taken = std::move(*it);
    _Kept.erase(it);
    return taken;
}

// Empties the bar without OnLost and without signals, so loading a run does not play out the loss
// of the old relics. The bags are left as they are.
void RelicManager::Clear() {
    while (!_Relics.empty()) _FreeLater(_Detach(_Relics.back()));
}

// ---------------------------------------------------------------- questions

Relic* RelicManager::GetRelicByKey(std::string_view key) const {
    // There is at most one relic per key, because _Add stacks onto an owned one and LoadState
    // refuses repeated keys.
    const auto it = std::find_if(_Relics.begin(), _Relics.end(), [key](const Relic* relic) { return relic->Key == key; });
    return it != _Relics.end() ? *it : nullptr;
}

std::int64_t RelicManager::CountRelic(std::string_view key) const {
    const Relic* relic = GetRelicByKey(key);
    return relic ? relic->Count : 0;
}

bool RelicManager::HasAll(const std::vector<std::string>& keys) const {
    return std::all_of(keys.begin(), keys.end(), [this](const std::string& key) { return Has(key); });
}

bool RelicManager::IsMaxed(std::string_view key) const {
    const Relic* relic = GetRelicByKey(key);
    // A relic that is not owned is never maxed; a unique one is as soon as it is owned.
    return relic && (relic->IsUnique || relic->Count >= relic->MaxCount);
}

// ---------------------------------------------------------------- offers

std::vector<RelicData> RelicManager::_BuildBag(RelicRarity rarity, bool shuffle) const {
    std::vector<RelicData> bag = RelicDb::GetAvailableRelicsData(rarity, this);
    if (shuffle) Shuffle(bag);
    return bag;
}

void RelicManager::BuildBags() {
    for (RelicRarity rarity : {RelicRarity::Common, RelicRarity::Uncommon, RelicRarity::Rare})
        _Bags[static_cast<std::size_t>(BagIndex(rarity))] = _BuildBag(rarity, true);
    _BagsBuilt = true;
}

const std::vector<RelicData>& RelicManager::Bag(RelicRarity rarity) const {
    // Gives a lasting empty list to refer to for Any and Starting, which have no bag.
    static const std::vector<RelicData> none;
    const int index = BagIndex(rarity);
    return index >= 0 ? _Bags[static_cast<std::size_t>(index)] : none;
}

void RelicManager::_Filter(std::vector<RelicData>& bag, const std::vector<std::string>& exclude) const {
    // Both answers are worked out at most once per call, and only when the record that needs them
    // gets past the earlier tests.
    std::optional<bool> all_upgrades_maxed;
    std::optional<bool> money_on_train;
    const auto drops = [&](const RelicData& record) {
        if (!record.AppearsInShop) return true;
        if (record.IsUnique && Has(record.Key)) return true;
        // Meant for kinds with targets only; a record that targets nothing answers false and
        // stays.
        if (record.AreAllTargetedCarriagesBanished()) return true;
        if (std::find(exclude.begin(), exclude.end(), record.Key) != exclude.end()) return true;
        if (record.Key == ContractWorkKey) {
            if (!all_upgrades_maxed) all_upgrades_maxed = Upgrades::AreAllUpgradesMaxedOut() && EliteUpgrades::AreAllUpgradesMaxedOut();
            if (*all_upgrades_maxed) return true;
        }
        // The earlier uniqueness test does not cover stacking kinds; this one drops them at their
        // maximum, such as spinning_beams at two stacks.
        if (IsMaxed(record.Key)) return true;
        if (!record.MergeKey.empty() && Has(record.MergeKey)) return true;
        if (record.Key == PiggyBankKey) {
            if (!money_on_train) money_on_train = TrainGeneratesMoney();
            if (!*money_on_train) return true;
        }
        return false;
    };
    // Goes from the back because erasing shifts only the records behind, which were already
    // judged. Erasing index 3 of five moves index 4 down and leaves 0 to 2 in place.
    for (std::size_t i = bag.size(); i-- > 0;)
        if (drops(bag[i])) bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(i));
}

// 1. Any draws the rarity from the odds with Rand.
// 2. The rarity's bag is filtered in place with the exclusions; when fewer records than wanted
//    remain, a fresh unshuffled bag of the rarity, filtered without exclusions, replaces it.
// 3. An empty candidate list tries again without the exclusions, then one rarity lower, and
//    below Common gives "No relics available!" and nothing.
// 4. Picks take one record each, evenly among those left (process generator), with the
//    player's current count, out of the bag.
std::vector<RelicData> RelicManager::GetRandomRelics(int number, RelicRarity rarity, const std::vector<std::string>& exclude) {
    // An offer may be asked for before the deferred build has run.
    if (!_BagsBuilt) BuildBags();
    if (rarity == RelicRarity::Any) rarity = Rand::PickProbabilityTableKey(RelicDb::RelicProbabilityTable()).value_or(RelicRarity::Common);
    // Any was replaced by a drawn rarity above, so a request for Starting is what ends here.
    if (BagIndex(rarity) < 0) {
        _logger.Error("GetRandomRelics: relics of rarity {} are never offered", static_cast<int>(rarity));
        return {};
    }
    // Zero or a negative number becomes 0, so the result is empty; a plain cast would turn -1 into
    // a huge count.
    const std::size_t wanted = number > 0 ? static_cast<std::size_t>(number) : 0;
    // A copy, since the fallback below may clear it.
    std::vector<std::string> exclusions = exclude;
    while (true) {
        std::vector<RelicData>& bag = _Bags[static_cast<std::size_t>(BagIndex(rarity))];
        // Dropped records leave the bag for good: a kind excluded in this call is also absent from
        // later ones until the bag is refilled.
        _Filter(bag, exclusions);
        // With three wanted and two left, the two are thrown away and all available kinds of the
        // rarity come back, including ones offered earlier. The shuffle is left out, as each pick
        // is drawn at random anyway.
        if (bag.size() < wanted) {
            bag = _BuildBag(rarity, false);
            _Filter(bag, {});
        }
        if (!bag.empty()) break;
        // Each further turn either clears the exclusions or lowers the rarity, so the loop ends.
        // Starting from Rare with exclusions it takes at most four turns.
        if (!exclusions.empty()) {
            exclusions.clear();
        } else if (rarity != RelicRarity::Common) {
            // Relies on the enum values Common 0, Uncommon 1 and Rare 2 following one another.
            rarity = static_cast<RelicRarity>(static_cast<int>(rarity) - 1);
        } else {
            _logger.Warn("No relics available!");
            return {};
        }
    }
    std::vector<RelicData>& bag = _Bags[static_cast<std::size_t>(BagIndex(rarity))];
    std::vector<RelicData> picked;
    Engine::RandomGenerator& generator = Engine::RandomGenerator::Global();
    // The refilled bag can still hold fewer than wanted, so callers may get a shorter list.
    while (picked.size() < wanted && !bag.empty()) {
        const auto index = static_cast<std::size_t>(generator.RandiRange(0, static_cast<std::int64_t>(bag.size()) - 1));
        RelicData record = std::move(bag[index]);
        bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(index));
        // The record's Count dates from when its bag was built; stacks gained or lost since then
        // would otherwise show wrongly in the offer.
        record.Count = CountRelic(record.Key);
        picked.push_back(std::move(record));
    }
    return picked;
}

// ---------------------------------------------------------------- the run save

Engine::ErrorCode RelicManager::SaveState(Engine::BinaryWriter& file) const {
    // The block is this int64, then for each relic its key and the record the relic writes itself.
    // LoadState reads in the same order, so both have to change together.
    file.WriteI64(Count());
    for (const Relic* relic : _Relics) {
        file.WriteString(relic->Key);
        if (const Engine::ErrorCode code = relic->SaveState(file); code != Engine::ErrorCode::Ok) return code;
    }
    return file.HasFailed() ? Engine::ErrorCode::Failed : Engine::ErrorCode::Ok;
}

// The common way out of every failed load: the bar ends up empty and the reader is marked failed,
// so the caller can notice the damage from either one.
Engine::ErrorCode RelicManager::_RefuseLoad(Engine::BinaryReader& file, const std::string& why) {
    _logger.Error("LoadState: {}; no relic is loaded", why);
    Clear();
    file.MarkFailed();
    return Engine::ErrorCode::InvalidData;
}

Engine::ErrorCode RelicManager::LoadState(Engine::BinaryReader& file) {
    Clear();
    const std::int64_t count = file.ReadI64();
    if (file.HasFailed()) return _RefuseLoad(file, "the relic count is cut short");
    const auto catalogue = static_cast<std::int64_t>(RelicDb::Rows().size());
    // A kind appears at most once, so a valid count cannot exceed the number of catalogue rows.
    // The limit also keeps the multiplication below from overflowing.
    if (count < 0 || count > catalogue) return _RefuseLoad(file, fmt::format("a relic count of {} (at most {})", count, catalogue));
    // Taking the smaller value keeps the unsigned subtraction from wrapping when the position lies
    // past the end.
    const std::size_t left = file.GetLength() - std::min(file.GetPosition(), file.GetLength());
    // A record takes at least 4 + 2 + 4 = 10 bytes, so five relics with 49 bytes left are refused
    // before any is read.
    if (static_cast<std::size_t>(count) * MinRecordBytes > left)
        return _RefuseLoad(file, fmt::format("{} relics cannot fit in the {} bytes left", count, left));

    // Everything is read before the bar changes, so a damaged block leaves it empty.
    std::vector<std::unique_ptr<Relic>> loaded;
    std::set<std::string, std::less<>> keys;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string key = file.ReadString();
        if (file.HasFailed()) return _RefuseLoad(file, fmt::format("relic {} is cut short", i));
        if (key.empty()) {
            _logger.Error("Relic data corrupted!");
            return _RefuseLoad(file, fmt::format("relic {} has an empty key", i));
        }
        // Must come before CreateRelicByKey, which asserts on unknown keys in developer builds; a
        // damaged save should end in an error code instead.
        if (!RelicDb::HasRelic(key)) return _RefuseLoad(file, fmt::format("relic {} has the unknown key '{}'", i, key));
        if (!keys.insert(key).second) return _RefuseLoad(file, fmt::format("relic '{}' comes twice", key));
        std::unique_ptr<Relic> relic = RelicDb::CreateRelicByKey(key);
        if (!relic) return _RefuseLoad(file, fmt::format("relic '{}' cannot be made", key));
        // The relic's own answer and the reader's state are both checked, so a record cut short is
        // caught even if the relic reports Ok.
        if (relic->LoadState(file) != Engine::ErrorCode::Ok || file.HasFailed())
            return _RefuseLoad(file, fmt::format("the record of relic '{}' is damaged", key));
        loaded.push_back(std::move(relic));
    }
    // OnAcquired is not called, unlike in _Add, so loading does not repeat what happens when a
    // relic is gained. Each RelicAdded comes when only the relics up to that one are on the bar;
    // RelicsChanged follows once, after the last.
    for (std::unique_ptr<Relic>& relic : loaded) {
        Relic* added = relic.get();
        _Append(std::move(relic));
        RelicAdded.Emit(added);
    }
    RelicsChanged.Emit();
    return Engine::ErrorCode::Ok;
}

void RelicManager::RegisterSaveBlock() {
    GameSaveFileSerializer::SetBlock(
        GameSaveFileSerializer::Block::Relics,
        [](Engine::BinaryWriter& w) {
            const RelicManager* relics = Global::Relics();
            if (!relics) {
                // A world without a bar owns no relics.
                w.WriteI64(0);
                return Engine::ErrorCode::Ok;
            }
            return relics->SaveState(w);
        },
        [](Engine::BinaryReader& r, std::uint16_t /*version*/) {
            RelicManager* relics = Global::Relics();
            // Without a bar even a block of zero relics is refused, although the writer above
            // produces one in that case.
            if (!relics) {
                Log("RelicManager").Error("LoadState: there is no relic bar to load into");
                r.MarkFailed();
                return Engine::ErrorCode::InvalidData;
            }
            return relics->LoadState(r);
        });
}

// ---------------------------------------------------------------- the damage meter

Engine::Control* RelicManager::_Frame() {
    // The parent control is moved when there is one, so the bar shifts together with whatever
    // frames it.
    Engine::Control* parent = GetParentControl();
    return parent ? parent : this;
}

void RelicManager::OnDpsMeterExpanded(float new_x, float meter_width) {
    Engine::Control* frame = _Frame();
    const float x = new_x + meter_width;
    // Stops a repeated call from taking the meter's width off the minimum size a second time.
    if (frame->GetPosition().x == x) return;
    frame->SetPosition({x, frame->GetPosition().y});
    const Engine::Vector2 min = frame->GetCustomMinimumSize();
    // With new_x 0, a meter 200 wide and a minimum width of 800, the frame moves to 200 and
    // shrinks to 600, so its right edge stays at 800.
    frame->SetCustomMinimumSize({min.x - meter_width, min.y});
}

void RelicManager::OnDpsMeterCollapsed(float meter_width) {
    Engine::Control* frame = _Frame();
    // At 0 the frame is not displaced, and adding the width again would make it too wide.
    if (frame->GetPosition().x == 0.0f) return;
    frame->SetPosition({0.0f, frame->GetPosition().y});
    const Engine::Vector2 min = frame->GetCustomMinimumSize();
    // Undoes the shrinking, 600 back to 800 for a meter of 200, provided the width passed is the
    // one used when expanding.
    frame->SetCustomMinimumSize({min.x + meter_width, min.y});
}
