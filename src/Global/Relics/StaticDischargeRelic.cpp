#include "Global/Relics/StaticDischargeRelic.h"

StaticDischargeRelic::StaticDischargeRelic() : Relic(Key) {}
