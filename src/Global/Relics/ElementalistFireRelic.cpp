#include "Global/Relics/ElementalistFireRelic.h"

ElementalistFireRelic::ElementalistFireRelic() : Relic(Key) {}

ElementalistFireRelic* ElementalistFireRelic::Held() { return dynamic_cast<ElementalistFireRelic*>(FindOwned(Key)); }
