#include "Util/RichTextCycleFade.h"

#include <cmath>
#include <memory>

namespace {
// Installed for every rich-text label of the game as the program starts.
const bool registered = [] {
    Engine::RichTextEffect::Register(RichTextCycleFade::Tag, std::make_shared<RichTextCycleFade>());
    return true;
}();
} // namespace

float RichTextCycleFade::Alpha(double elapsed, int index, float frequency, float length) {
    // A zero length would put every character at once at an infinite phase.
    const double spread = length != 0.0f ? index / static_cast<double>(length) : 0.0;
    return static_cast<float>(std::sin(elapsed * frequency - spread) * 0.5 + 0.5);
}

void RichTextCycleFade::Process(Engine::CharFx& fx) const {
    fx.color.a = Alpha(fx.elapsed, fx.absoluteIndex, fx.Param("freq", DefaultFrequency), fx.Param("length", DefaultLength));
}
