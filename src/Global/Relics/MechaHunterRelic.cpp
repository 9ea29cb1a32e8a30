#include "Global/Relics/MechaHunterRelic.h"

MechaHunterRelic::MechaHunterRelic() : Relic(Key) {}
