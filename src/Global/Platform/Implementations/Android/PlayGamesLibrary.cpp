/*
 * Keeps one registered factory, which a later Register replaces; each Open calls it for a new
 * library.
 */
#include "Global/Platform/Implementations/Android/PlayGamesLibrary.h"

namespace {
PlayGamesLibrary::Factory& Registered() {
    static PlayGamesLibrary::Factory factory;
    return factory;
}
} // namespace

void PlayGamesLibrary::Register(Factory factory) { Registered() = std::move(factory); }

std::unique_ptr<PlayGamesLibrary> PlayGamesLibrary::Open() { return Registered() ? Registered()() : nullptr; }
