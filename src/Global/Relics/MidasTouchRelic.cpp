#include "Global/Relics/MidasTouchRelic.h"

MidasTouchRelic::MidasTouchRelic() : Relic(Key) {}
