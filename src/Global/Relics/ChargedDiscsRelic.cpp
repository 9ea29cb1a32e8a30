#include "Global/Relics/ChargedDiscsRelic.h"

ChargedDiscsRelic::ChargedDiscsRelic() : Relic(Key) {}
