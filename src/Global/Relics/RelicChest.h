// A relic chest lying on the field (left by a boss, bought early, dropped by the loot fairy):
// a pressable chest that waits, pulsing and blinking its open prompt, with a reminder sound
// every 5 s of real time, until the player opens it. Opening plays a short sequence (the game
// at speed 1 and the music paused meanwhile) into the relic choice window; the picked relic
// goes to the relic bar. The chest keeps animating while the game is paused, since the match
// pauses the game while a chest is opened.
//
// Layout "Global/Relics/RelicChest": the sprite ("default", "bubbling", "opening") with an
// outline effect ("line_thickness"), sparkles, three interface sound players (shake, open,
// alert), the reminder timer, the blinking open button and an input interceptor that turns
// any press on the chest into a press of the chest.
//
// Run-save block (17 bytes, written by SaveState inside the match's block, little-endian):
//   x real32, y real32 (the chest's position; read back clamped into the play area as Create
//   places it), rerolls uint8 (a negative count, the run's pool, is written as RelicRerolls of
//   GameVars, at least 0 and at most 255; a loaded chest keeps it as its own count), rarity
//   int64 (Any -1, Common 0, Uncommon 1, Rare 2). A block cut short, a coordinate that is not
//   a finite number or a rarity outside Any..Rare gives InvalidData and leaves the chest as
//   it was.
#pragma once

#include <memory>
#include <optional>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicData.h"

namespace Engine {
class AnimatedSprite2D;
class BinaryReader;
class BinaryWriter;
class Button;
class CpuParticles2D;
class Material;
class Tween;
} // namespace Engine
class GameTimer;
class UISFXPlayer;

class RelicChest : public Engine::Node2D {
public:
    static constexpr const char* RelicChestSceneResourcePath = "Global/Relics/RelicChest";
    static constexpr const char* SpriteSheetPath = "Resources/Sprites/RelicChest/RelicChest.png";
    static constexpr const char* ShakeSoundPath = "Resources/SoundEffects/Relics/ChestShake.wav";
    static constexpr const char* OpenSoundPath = "Resources/SoundEffects/Relics/ChestOpen.wav";
    static constexpr const char* AlertSoundPath = "Resources/SoundEffects/Alert.wav";
    // Size of the chest on the field (52 x 52 drawn twice as large), kept clear of the play
    // area's edges.
    static constexpr float ChestWidth = 104.0f, ChestHeight = 104.0f;
    static constexpr float PhoneScale = 2.5f;
    static constexpr double RelicAlertWaitTime = 5.0;
    static constexpr double FadeSeconds = 0.33;
    static constexpr float OutlineThin = 0.05f, OutlineThick = 1.25f;

    RelicChest();
    ~RelicChest() override;

    // Nothing once the run is over; else a chest of that rarity and rerolls (-1: the run's
    // pool) clamped into the play area and attached to the match.
    static RelicChest* Create(Engine::Vector2 position, RelicRarity rarity = RelicRarity::Any, int rerolls = -1);
    // The point kept inside the play area (Game::PlayableScreenRect, or the area given): x in
    // x0 + 252 .. x0 + w - 202, y in y0 + 52 .. y0 + h - 217 (the lower bound wins when the
    // area is too small for the range).
    static Engine::Vector2 ClampToPlayArea(Engine::Vector2 position);
    static Engine::Vector2 ClampToPlayArea(Engine::Vector2 position, Engine::Rect2 area);

    RelicRarity Rarity = RelicRarity::Any;
    int Rerolls = -1;
    // The run time when the chest entered the field.
    double SpawnGameTimeSeconds = 0.0;

    // A press on the chest (its interceptor and its open button call it; tests press it):
    // starts the opening once, then tells the match.
    void Press();
    bool IsOpened() const { return _Opened; }
    // The reminder sounds played so far.
    int AlertsPlayed() const { return _AlertsPlayed; }

    static constexpr std::size_t SaveBlockBytes = 17;
    void SaveState(Engine::BinaryWriter& file) const;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    Engine::Signal<RelicChest*> pressed;
    // The choice window was shown.
    Engine::Signal<RelicChest*> Opened;
    // The choice is over, whatever its outcome.
    Engine::Signal<RelicChest*> Closed;
    // The picked relic was added; the owned relic of that key.
    Engine::Signal<Relic*> RelicSelected;

    // Parts of the layout.
    Engine::AnimatedSprite2D* Sprite = nullptr;
    Engine::CpuParticles2D* Sparkles = nullptr;
    UISFXPlayer* ShakeSound = nullptr;
    UISFXPlayer* OpenSound = nullptr;
    UISFXPlayer* AlertSound = nullptr;
    GameTimer* ReminderTimer = nullptr;
    Engine::Button* OpenButton = nullptr;
    Engine::Button* InputInterceptor = nullptr;

    // The outline's thickness now (0 once the pulse stopped).
    float OutlineThickness() const;

protected:
    void EnterTree() override;

private:
    void BindLayout();
    void _Appear();
    void _SetReminderPeriod();
    void _OnReminder();
    void _OnPressed();
    void _OnAnimationFinished();
    void _OnChoiceClosed(const std::optional<RelicData>& relic);
    void _SetOutline(float thickness);

    bool _Opened = false;
    bool _Appeared = false;
    bool _Closing = false;
    double _SpeedBeforeOpening = 1.0;
    int _AlertsPlayed = 0;
    std::shared_ptr<Engine::Material> _Outline;
    std::shared_ptr<Engine::Tween> _PulseTween;
    std::shared_ptr<Engine::Tween> _PromptTween;
    std::shared_ptr<Engine::Tween> _FadeTween;
    Engine::Connection _SpeedConnection;
};
