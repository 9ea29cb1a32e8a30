// Test-only access to the profile's lists: a test can hold more pending notifications than a
// load would ever keep. Only test code includes this.
#pragma once

#include <utility>
#include <vector>

#include "Global/MetaData.h"

class MetaDataTestAccess {
public:
    static void SetPending(MetaData& meta, std::vector<UnlockableNotification> pending) {
        meta._PendingUnlockableNotifications = std::move(pending);
    }
    static void SetUnlocked(MetaData& meta, std::vector<UnlockableNotification> unlocked) {
        meta._UnlockedItems = std::move(unlocked);
    }
};
