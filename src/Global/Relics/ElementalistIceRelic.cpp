#include "Global/Relics/ElementalistIceRelic.h"

ElementalistIceRelic::ElementalistIceRelic() : Relic(Key) {}

ElementalistIceRelic* ElementalistIceRelic::Held() { return dynamic_cast<ElementalistIceRelic*>(FindOwned(Key)); }
