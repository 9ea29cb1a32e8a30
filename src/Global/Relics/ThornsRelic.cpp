#include "Global/Relics/ThornsRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

ThornsRelic::ThornsRelic() : Relic(Key) {
    IsUnique = false;
    MaxCount = MaxCountUnlimited;
}

std::string ThornsRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(
        DescriptionKey(Key),
        {{"damage", CountedValue(count, preview,
                                 [](std::int64_t n) { return NumberFormat::FormatPercent(ScaledValue(DamageReturn, AdditionalDamageReturnPerLevel, n)); })},
         {"armor", CountedValue(count, preview, [](std::int64_t n) {
              return NumberFormat::FormatNumberWithSeparators(static_cast<double>(ArmorPerLevel * n), false);
          })}});
}
