/*
 * Gives a run two further relics and decides when the relic itself becomes available in the
 * profile. Both static functions walk RelicsToAdd, so a change to that list alters the reward and
 * the unlock condition together.
 */
#include "Global/Relics/QuickRunRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/RelicManager.h"
#include "Global/SeenFile.h"
#include "Global/UnlockableNotification.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

} // namespace

QuickRunRelic::QuickRunRelic() : Relic(Key) { Rarity = RelicRarity::Starting; }

bool QuickRunRelic::AddRelics() {
    RelicManager* relics = GetRelicManager();
    if (!relics) return false;
    for (const char* key : RelicsToAdd) {
        if (!relics->AddRelic(key)) {
            Logger().Error("QuickRunRelic: could not add relic '{}'", key);
            return false;
        }
    }
    return true;
}

bool QuickRunRelic::Unlock() {
    MetaData& meta = Global::Meta();
    // Checked first, so that calling this again after a later super boss does not unlock the relic
    // a second time.
    if (meta.IsRelicUnlocked(Key, true)) return false;
    const SeenFile& seen = Global::Seen();
    for (const char* key : RelicsToAdd)
        if (!meta.IsRelicUnlocked(key) || !seen.IsRelicSeen(key)) return false;
    return meta.Unlock(UnlockableNotification::FromRelic(Key, 0), true);
}

std::string QuickRunRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    // The names are looked up at each call, so the text follows the relics' own display names.
    return Engine::TrFormat(DescriptionKey(Key), {{"farming_run", RelicDb::GetRelicDisplayName(FarmingRunKey)},
                                                  {"ticket_goblin", RelicDb::GetRelicDisplayName(TicketGoblinKey)}});
}
