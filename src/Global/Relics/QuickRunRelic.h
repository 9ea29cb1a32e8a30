// The quick-run relic ("quick_run"), reduced for now to its ownership query and its unlock: a
// super boss felled while the run holds the farming relic grants it once the farming and the
// ticket-goblin relics are both unlocked and seen.
#pragma once

#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Relics/Relic.h"
#include "Global/SeenFile.h"
#include "Global/UnlockableNotification.h"

class QuickRunRelic {
public:
    static constexpr const char* Key = "quick_run";
    static constexpr const char* FarmingRunKey = "farming_run";
    static constexpr const char* TicketGoblinKey = "ticket_goblin";
    static bool IsOwned() { return Relic::IsKeyOwned(Key); }
    // False (nothing changed) when already unlocked or a requirement is missing.
    static bool Unlock() {
        MetaData& meta = Global::Meta();
        if (meta.IsRelicUnlocked(Key, true)) return false;
        const SeenFile& seen = Global::Seen();
        for (const char* key : {FarmingRunKey, TicketGoblinKey})
            if (!meta.IsRelicUnlocked(key) || !seen.IsRelicSeen(key)) return false;
        return meta.Unlock(UnlockableNotification::FromRelic(Key, 0), true);
    }
};
