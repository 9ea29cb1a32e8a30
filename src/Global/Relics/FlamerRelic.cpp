#include "Global/Relics/FlamerRelic.h"

FlamerRelic::FlamerRelic() : Relic(Key) {}
