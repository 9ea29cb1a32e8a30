#include "Global/Relics/FlameturretRelic.h"

FlameturretRelic::FlameturretRelic() : Relic(Key) {}
