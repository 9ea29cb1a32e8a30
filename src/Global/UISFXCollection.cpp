// The interface sound players; see UISFXCollection.h.
#include "Global/UISFXCollection.h"

#include "Global/GameConfig.h"
#include "Global/Global.h"

UISFXCollection::UISFXCollection() : Engine::Node("UISFXCollection") {
    SetProcessMode(Engine::ProcessMode::Always);
}

void UISFXCollection::EnterTree() {
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &UISFXCollection::OnConfigUpdated);
    // The signal reports later changes only, so the current volume is read once here.
    OnConfigUpdated();
}

void UISFXCollection::ExitTree() { _ConfigConnection.Disconnect(); }

// The negated comparison makes a NaN volume count as muted too.
void UISFXCollection::OnConfigUpdated() { _IsMuted = !(Global::Config().GetSFXVolume() > 0.0); }

UISFXPlayer* UISFXCollection::GetPlayer(const std::shared_ptr<Engine::AudioStream>& sfx) const {
    const auto it = Streams.find(sfx);
    return it == Streams.end() ? nullptr : it->second;
}

UISFXPlayer* UISFXCollection::Play(const std::shared_ptr<Engine::AudioStream>& sfx) {
    // Checked before the lookup, so a muted collection creates no players.
    if (!sfx || _IsMuted) return nullptr;
    UISFXPlayer* player = GetPlayer(sfx);
    if (!player) {
        player = AddNew<UISFXPlayer>();
        player->SetStream(sfx);
        // The key shares ownership of the stream, so its address cannot pass to another sound
        // while the entry exists.
        Streams.emplace(sfx, player);
    }
    player->Play();
    return player;
}
