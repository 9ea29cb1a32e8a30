#include "Global/Relics/ElectricCoilRelic.h"

ElectricCoilRelic::ElectricCoilRelic() : Relic(Key) {}
