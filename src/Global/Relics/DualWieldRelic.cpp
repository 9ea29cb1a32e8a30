#include "Global/Relics/DualWieldRelic.h"

DualWieldRelic::DualWieldRelic() : Relic(Key) {}
