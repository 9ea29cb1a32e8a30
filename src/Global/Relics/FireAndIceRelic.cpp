#include "Global/Relics/FireAndIceRelic.h"

FireAndIceRelic::FireAndIceRelic() : Relic(Key) {}

FireAndIceRelic* FireAndIceRelic::Held() { return dynamic_cast<FireAndIceRelic*>(FindOwned(Key)); }
