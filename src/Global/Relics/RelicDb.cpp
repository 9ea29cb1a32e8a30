/*
 * Holds the relic catalogue as a table of rows and turns rows into relics. Small helpers nest
 * around one another to set a row's flags, and Build makes the object and stamps those flags onto
 * it. The same Build serves the shared templates, which screens and offers read, and the new
 * relics that CreateRelicByKey hands to the bar. Rows and templates are function-local statics
 * made on first use, and SetKindFactory is the one place that changes them afterwards. Lookups go
 * by key and have a neutral answer for an unknown one.
 */
#include "Global/Relics/RelicDb.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Relics/AssassinRelic.h"
#include "Global/Relics/BrokenSignalRelic.h"
#include "Global/Relics/CogWheelRelic.h"
#include "Global/Relics/ContractWorkRelic.h"
#include "Global/Relics/DealDevilRelic.h"
#include "Global/Relics/DiamondWrenchRelic.h"
#include "Global/Relics/DoubleDiceRelic.h"
#include "Global/Relics/EagerPassengersRelic.h"
#include "Global/Relics/ElementalistFireRelic.h"
#include "Global/Relics/ElementalistIceRelic.h"
#include "Global/Relics/FireAndIceRelic.h"
#include "Global/Relics/FarmingRunRelic.h"
#include "Global/Relics/GemSupportRelic.h"
#include "Global/Relics/HalfwayInRelic.h"
#include "Global/Relics/LaserSightRelic.h"
#include "Global/Relics/LuckyCharmRelic.h"
#include "Global/Relics/MiningEfficiencyRelic.h"
#include "Global/Relics/MoonlightingRelic.h"
#include "Global/Relics/OnTheHouseRelic.h"
#include "Global/Relics/OverkillerRelic.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/Relics/ExplosiveOverkill.h"
#include "Global/Relics/FrenzyRelic.h"
#include "Global/Relics/PromotionRelic.h"
#include "Global/Relics/RelicStackingRelic.h"
#include "Global/Relics/SniperBoomRelic.h"
#include "Global/Relics/DivineInterventionRelic.h"
#include "Global/Relics/FortificationRelic.h"
#include "Global/Relics/LivingWallsRelic.h"
#include "Global/Relics/PhoenixFeatherRelic.h"
#include "Global/Relics/SlowHitRelic.h"
#include "Global/Relics/TemporalBufferRelic.h"
#include "Global/Relics/ThornsRelic.h"
#include "Global/Relics/PiggyBankRelic.h"
#include "Global/Relics/PillageRelic.h"
#include "Global/Relics/ProspectorCallRelic.h"
#include "Global/Relics/QuickRunRelic.h"
#include "Global/Relics/RightHandRelic.h"
#include "Global/Relics/RiskManagementRelic.h"
#include "Global/Relics/SweetenedDealRelic.h"
#include "Global/Relics/TicketExchangeRelic.h"
#include "Global/Relics/TicketGoblinRelic.h"
#include "Global/Relics/TreasureTroveRelic.h"
#include "Global/Relics/TriumphantCallRelic.h"
#include "Global/Relics/CannonNapalmRelic.h"
#include "Global/Relics/MidasTouchRelic.h"
#include "Global/Relics/MineMasterRelic.h"
#include "Global/Relics/RustyBladesRelic.h"
#include "Global/Relics/ShrapnelRelic.h"
#include "Global/Relics/SpinningBeamsRelic.h"
#include "Global/Relics/ChargedDiscsRelic.h"
#include "Global/Relics/CombustionRelic.h"
#include "Global/Relics/DualWieldRelic.h"
#include "Global/Relics/ElectricCoilRelic.h"
#include "Global/Relics/FlamerRelic.h"
#include "Global/Relics/FlameturretRelic.h"
#include "Global/Relics/MechaHunterRelic.h"
#include "Global/Relics/PenetratingBulletsRelic.h"
#include "Global/Relics/SerratedRoundsRelic.h"
#include "Global/Relics/StaticDischargeRelic.h"
#include "Global/Relics/TurretOffenseRelic.h"
#include "Global/Relics/RelicManager.h"
#include "UI/Components/RelicSelectorButton.h"
#include "Util/TextUtil.h"

#ifdef CLATTERMOOR_DEVELOPER_BUILD
#include <cassert>
#endif

namespace {

const Log& Logger() {
    static const Log log("RelicDb");
    return log;
}

using R = RelicRarity;
using Row = RelicDb::RelicRow;

// A row with the base defaults and the class named after the key.
Row Kind(const char* key, R rarity) {
    Row row;
    row.Key = key;
    // For "laser_sight" this is "LaserSightRelic". It is only text: the object that gets built
    // comes from Own or Make, so the name and the type given to Is have to be kept in step by
    // hand.
    row.Class = TrainDb::ToPascalCase(key) + "Relic";
    row.Rarity = rarity;
    return row;
}

// The helpers take the row by value and return it, which lets them nest in one expression. Without
// a maximum the kind stacks without its own limit; with 5, as for temporal_buffer,
// RelicManager::IsMaxed becomes true at the fifth stack and offers leave the kind out.
Row Stacks(Row row, std::int64_t max_count = Relic::MaxCountUnlimited) {
    row.IsUnique = false;
    row.MaxCount = max_count;
    return row;
}

// Sets both fields at every call, so a second Targets around the same row would replace the list
// and put the hero flag back to false unless it is passed again.
Row Targets(Row row, std::vector<std::string> carriages, bool hero = false) {
    row.CarriagesTargeted = std::move(carriages);
    row.HeroRelic = hero;
    return row;
}

// Once the relic named here is on the bar, RelicManager::_Filter stops offering this kind: with
// flameturret owned, flamer, combustion and turret_offense no longer come up.
Row MergesInto(Row row, const char* merge_key) {
    row.MergeKey = merge_key;
    return row;
}

// The random offers of RelicManager drop such a kind too, whatever its rarity.
// GetAvailableRelicsData still lists it, and adding it by key still works.
Row NotInShop(Row row) {
    row.AppearsInShop = false;
    return row;
}

// RelicManager::_Add refuses a new relic of such a kind when no carriage was selected.
Row Prompts(Row row) {
    row.PromptForCarriage = true;
    return row;
}

// The row built by the kind's own class.
template <class Kind>
Row Is(Row row) {
    // Captures nothing and makes a new object at each call, so templates and owned relics never
    // share an instance.
    row.Own = [] { return std::make_unique<Kind>(); };
    return row;
}

// Needed where the class does not follow the key: sharpened_blades is built by RustyBladesRelic,
// and explosive_overkill by ExplosiveOverkill, without the suffix. It must wrap Kind, which would
// otherwise overwrite the name.
Row Named(Row row, const char* class_name) {
    row.Class = class_name;
    return row;
}

std::vector<Row> BuildRows() {
    // The order here is the order of Rows and of the records in GetAvailableRelicsData. Keys must
    // be unique, since FindRow and the template map both keep the first row of a key and a second
    // one could not be reached. The number of rows is also the largest relic count
    // RelicManager::LoadState accepts, and a key that leaves the table makes run saves holding it
    // unreadable.
    return {
        // Common
        Is<SniperBoomRelic>(Stacks(Targets(Kind("sniper_boom", R::Common), {"sniper"}, true))),
        Is<CannonNapalmRelic>(Stacks(Targets(Kind("cannon_napalm", R::Common), {"cannon"}, true))),
        Is<MiningEfficiencyRelic>(Kind("mining_efficiency", R::Common)),
        Is<BrokenSignalRelic>(Kind("broken_signal", R::Common)),
        Is<SerratedRoundsRelic>(MergesInto(Targets(Kind("serrated_rounds", R::Common), {"machine_gun"}, true), "mecha_hunter")),
        Is<PenetratingBulletsRelic>(MergesInto(Targets(Kind("penetrating_bullets", R::Common), {"machine_gun", "shotgun", "bounty_hunter"}), "mecha_hunter")),
        Is<AssassinRelic>(Kind("assassin", R::Common)),
        Is<LaserSightRelic>(Stacks(Kind("laser_sight", R::Common))),
        Is<TreasureTroveRelic>(Stacks(Kind("treasure_trove", R::Common))),
        Is<GemSupportRelic>(Targets(Kind("gem_support", R::Common), {"income"}, true)),
        Is<TurretOffenseRelic>(Stacks(MergesInto(Targets(Kind("turret_offense", R::Common), {"turret"}, true), "flameturret"))),
        Is<RelicStackingRelic>(Stacks(Kind("relic_stacking", R::Common))),
        Is<TemporalBufferRelic>(Stacks(Kind("temporal_buffer", R::Common), 5)),
        Is<SlowHitRelic>(Kind("slow_hit", R::Common)),
        Is<LivingWallsRelic>(Stacks(Kind("living_walls", R::Common), 10)),
        Is<ProspectorCallRelic>(Stacks(Kind("prospector_call", R::Common))),
        Is<PiggyBankRelic>(Prompts(Stacks(Kind("piggy_bank", R::Common)))),
        Is<OverkillerRelic>(Stacks(Kind("overkiller", R::Common))),
        Is<FortificationRelic>(Stacks(Kind("fortification", R::Common))),
        Is<EagerPassengersRelic>(Kind("eager_passengers", R::Common)),
        Is<ThornsRelic>(Stacks(Kind("thorns", R::Common))),
        Is<MoonlightingRelic>(Stacks(Kind("moonlighting", R::Common), 10)),
        Is<TicketGoblinRelic>(Kind("ticket_goblin", R::Common)),
        Is<ChargedDiscsRelic>(MergesInto(Targets(Kind("charged_discs", R::Common), {"disc"}, true), "electric_coil")),
        Is<CombustionRelic>(MergesInto(Targets(Kind("combustion", R::Common), {"turret", "flamethrower"}, true), "flameturret")),
        // Uncommon
        Is<ElementalistFireRelic>(MergesInto(Targets(Kind("elementalist_fire", R::Uncommon), {"elementalist"}), "fire_and_ice")),
        Is<ElementalistIceRelic>(MergesInto(Targets(Kind("elementalist_ice", R::Uncommon), {"elementalist"}), "fire_and_ice")),
        Is<ContractWorkRelic>(Kind("contract_work", R::Uncommon)),
        Is<DivineInterventionRelic>(Stacks(Kind("divine_intervention", R::Uncommon), 4)),
        Is<FrenzyRelic>(Prompts(Kind("frenzy", R::Uncommon))),
        Is<DealDevilRelic>(Kind("deal_devil", R::Uncommon)),
        Is<PromotionRelic>(Prompts(Kind("promotion", R::Uncommon))),
        Is<RustyBladesRelic>(Named(Stacks(Targets(Kind("sharpened_blades", R::Uncommon), {"saw"}), 5), "RustyBladesRelic")),
        Is<MineMasterRelic>(Stacks(Targets(Kind("mine_master", R::Uncommon), {"mine_layer"}))),
        Is<FlamerRelic>(MergesInto(Targets(Kind("flamer", R::Uncommon), {"flamethrower"}), "flameturret")),
        Is<ShrapnelRelic>(Targets(Kind("shrapnel", R::Uncommon), {"grenade"})),
        Is<TicketExchangeRelic>(Stacks(Kind("ticket_exchange", R::Uncommon))),
        Is<MidasTouchRelic>(Targets(Kind("midas_touch", R::Uncommon), {"midas"})),
        Is<FarmingRunRelic>(Kind("farming_run", R::Uncommon)),
        // Rare
        Is<DiamondWrenchRelic>(Kind("diamond_wrench", R::Rare)),
        Is<FireAndIceRelic>(NotInShop(Targets(Kind("fire_and_ice", R::Rare), {"elementalist"}, true))),
        Is<PhoenixFeatherRelic>(Kind("phoenix_feather", R::Rare)),
        Is<PillageRelic>(Stacks(Kind("pillage", R::Rare))),
        Is<PatienceRelic>(Kind("patience", R::Rare)),
        Is<DoubleDiceRelic>(Kind("double_dice", R::Rare)),
        Is<OnTheHouseRelic>(Kind("on_the_house", R::Rare)),
        Is<ExplosiveOverkill>(Named(Kind("explosive_overkill", R::Rare), "ExplosiveOverkill")),
        Is<RiskManagementRelic>(Kind("risk_management", R::Rare)),
        Is<SweetenedDealRelic>(Kind("sweetened_deal", R::Rare)),
        Is<TriumphantCallRelic>(Kind("triumphant_call", R::Rare)),
        Is<HalfwayInRelic>(Kind("halfway_in", R::Rare)),
        Is<SpinningBeamsRelic>(Stacks(Targets(Kind("spinning_beams", R::Rare), {"beam"}), 2)),
        Is<FlameturretRelic>(NotInShop(Targets(Kind("flameturret", R::Rare), {"flameturret"}))),
        Is<DualWieldRelic>(MergesInto(Targets(Kind("dual_wield", R::Rare), {"bounty_hunter"}), "mecha_hunter")),
        Is<MechaHunterRelic>(NotInShop(Targets(Kind("mecha_hunter", R::Rare), {"mecha_hunter"}))),
        Is<StaticDischargeRelic>(MergesInto(Targets(Kind("static_discharge", R::Rare), {"chainlit"}, true), "electric_coil")),
        Is<ElectricCoilRelic>(NotInShop(Targets(Kind("electric_coil", R::Rare), {"electric_coil"}))),
        // Starting
        Is<CogWheelRelic>(NotInShop(Kind("cog_wheel", R::Starting))),
        Is<LuckyCharmRelic>(NotInShop(Kind("lucky_charm", R::Starting))),
        Is<RightHandRelic>(Kind("right_hand", R::Starting)),
        Is<QuickRunRelic>(Kind("quick_run", R::Starting)),
    };
}

// A relic of the row's kind with the row's flags.
std::unique_ptr<Relic> Build(const Row& row) {
    // Make wins over Own, and a row with neither gets a plain Relic that knows its key.
    std::unique_ptr<Relic> relic = row.Make ? row.Make() : row.Own ? row.Own() : std::make_unique<Relic>(row.Key);
    // A factory may return nothing. The template is then a null entry, GetTemplate answers as for
    // an unknown key, and RelicManager::_Add returns false.
    if (!relic) return nullptr;
    // The flags are written after construction, so the row wins over whatever the class's
    // constructor set. A flag changed only in the relic class therefore has no effect here; it has
    // to change in the row.
    relic->Key = row.Key;
    relic->Rarity = row.Rarity;
    relic->IsUnique = row.IsUnique;
    relic->MaxCount = row.MaxCount;
    relic->AppearsInShop = row.AppearsInShop;
    relic->PromptForCarriage = row.PromptForCarriage;
    relic->CarriagesTargeted = row.CarriagesTargeted;
    relic->MergeKey = row.MergeKey;
    relic->HeroRelic = row.HeroRelic;
    return relic;
}

} // namespace

std::vector<RelicDb::RelicRow>& RelicDb::MutableRows() {
    // Built on first use and never grown or shrunk afterwards, so a pointer from FindRow stays
    // valid while the process runs.
    static std::vector<RelicRow> rows = BuildRows();
    return rows;
}

const std::vector<RelicDb::RelicRow>& RelicDb::Rows() { return MutableRows(); }

const RelicDb::RelicRow* RelicDb::FindRow(std::string_view key) {
    const auto& rows = Rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [key](const RelicRow& row) { return row.Key == key; });
    return it != rows.end() ? &*it : nullptr;
}

std::map<std::string, std::unique_ptr<Relic>, std::less<>>& RelicDb::Templates() {
    // The map's transparent comparison (std::less<>) lets GetTemplate search with a string_view
    // without making a std::string.
    static auto templates = [] {
        std::map<std::string, std::unique_ptr<Relic>, std::less<>> map;
        // A row whose factory gave nothing still gets an entry, holding null, so the map has one
        // entry per distinct key in any case.
        for (const RelicRow& row : Rows()) map.emplace(row.Key, Build(row));
        return map;
    }();
    return templates;
}

const std::map<std::string, std::unique_ptr<Relic>, std::less<>>& RelicDb::Relics() { return Templates(); }

bool RelicDb::SetKindFactory(std::string_view key, Factory make) {
    auto& rows = MutableRows();
    const auto it = std::find_if(rows.begin(), rows.end(), [key](const RelicRow& row) { return row.Key == key; });
    // Only existing rows can be given a factory; a new kind needs a row in BuildRows.
    if (it == rows.end()) {
        Logger().Error("SetKindFactory: no relic '{}' in the catalogue", key);
        return false;
    }
    // Stored before the template is rebuilt, because Build reads it from the row. An empty
    // function is allowed and makes Build fall back to Own.
    it->Make = std::move(make);
    // The old template is destroyed here, so a pointer from an earlier GetTemplate must not be
    // used after this call. If the templates did not exist yet, the Templates call builds them all
    // with the new factory already in the row, and the factory then runs twice. Relics already on
    // a bar are separate objects and stay as they are.
    Templates()[it->Key] = Build(*it);
    return true;
}

const Relic* RelicDb::GetTemplate(std::string_view key) {
    const auto& templates = Templates();
    const auto it = templates.find(key);
    // Null covers both an unknown key and a row whose factory gave nothing, so callers need one
    // check.
    return it != templates.end() ? it->second.get() : nullptr;
}

const std::vector<std::string>& RelicDb::FutureRelics() {
    static const std::vector<std::string> keys = {"speed_stacking", "damage_stacking", "gem_goblin",    "tower_defense", "pitiful_pity",
                                                  "power_pain",     "all_in_chance",   "asdf",          "airdrop",       "customer_loyalty"};
    return keys;
}

const RelicDb::ProbabilityTable& RelicDb::RelicProbabilityTable() {
    // The odds add up to 1 (0.7 + 0.22 + 0.08). Starting is absent, so a chest of undecided rarity
    // never draws it.
    static const ProbabilityTable table = {{R::Common, 0.7}, {R::Uncommon, 0.22}, {R::Rare, 0.08}};
    return table;
}

bool RelicDb::IsUnlocked(std::string_view key) { return Global::Meta().IsRelicUnlocked(std::string(key)); }

std::vector<RelicData> RelicDb::GetAvailableRelicsData(RelicRarity rarity, const RelicManager* manager) {
    std::vector<RelicData> list;
    for (const RelicRow& row : Rows()) {
        // Skipped before the rarity is compared, so asking for Starting itself gives an empty
        // list.
        if (row.Rarity == R::Starting) continue;
        if (rarity != R::Any && row.Rarity != rarity) continue;
        if (!IsUnlocked(row.Key)) continue;
        std::optional<RelicData> data = RelicData::FromKey(row.Key);
        // The key comes from a row, so this is reached only when the kind's template is null.
        if (!data) continue;
        // Without a manager, or for a kind not owned, the record keeps the Count 0 and the
        // carriage that FromKey gave it. With three stacks of thorns on the bar the record says 3.
        if (const Relic* owned = manager ? manager->GetRelicByKey(row.Key) : nullptr) {
            data->Count = owned->Count;
            data->SelectedCarriage = owned->SelectedCarriage;
        }
        list.push_back(std::move(*data));
    }
    return list;
}

std::unique_ptr<Relic> RelicDb::CreateRelicByKey(std::string_view key) {
    const RelicRow* row = FindRow(key);
    if (!row) {
        Logger().Error("CreateRelicByKey: no relic '{}' in the catalogue", key);
#ifdef CLATTERMOOR_DEVELOPER_BUILD
        // The manager checks keys from saves and offers before it asks, so only a programming
        // error comes here.
        assert(false && "CreateRelicByKey: key outside the catalogue");
#endif
        return nullptr;
    }
    // Built anew from the row instead of copied from the template, so nothing is shared between
    // the relic and its template.
    return Build(*row);
}

RelicRarity RelicDb::GetRelicRarity(std::string_view key) {
    const RelicRow* row = FindRow(key);
    return row ? row->Rarity : R::Any;
}

Engine::Color RelicDb::GetRelicRarityColor(std::string_view key) {
    // Checked first because GetRelicRarity answers Any for an unknown key, and a colour listed for
    // Any would otherwise be taken for it.
    if (!FindRow(key)) return Engine::Color{1, 1, 1, 1};
    const auto& colors = RelicSelectorButton::RelicRarityColors();
    const auto it = colors.find(GetRelicRarity(key));
    return it != colors.end() ? it->second : Engine::Color{1, 1, 1, 1};
}

std::string RelicDb::GetRelicDisplayName(std::string_view key, bool with_color_tag, const std::string& default_text) {
    const Relic* relic = GetTemplate(key);
    // The default text goes back without a colour tag, even when a tag was asked for.
    if (!relic) return default_text;
    if (!with_color_tag) return relic->DisplayName();
    return fmt::format("[color={}]{}[/color]", TextUtil::ColorToHex(GetRelicRarityColor(key)), relic->DisplayName());
}

std::string RelicDb::GetRelicHint(std::string_view key) {
    const std::string hint_key = Relic::HintKey(key);
    Engine::TranslationServer& server = Engine::TranslationServer::Get();
    // HasText is asked first so that a missing hint gives empty text, whatever Translate returns
    // for a key it does not have.
    return server.HasText(hint_key) ? server.Translate(hint_key) : std::string();
}
