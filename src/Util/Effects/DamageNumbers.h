// The floating combat text over the field: damage, criticals, misses, immunity, damage over
// time, gold, level-ups, gem-value rises, collected power-ups and a few announcements. Each
// text is a pooled FlickeringLabel that rises (or, for damage over time, swings along a curve)
// and fades, counted in real time so it keeps its pace at any game speed and while paused.
// Above 5 labels a frame or 20 a second every other request is dropped (announcements never);
// the match's router decides before that which hits get here at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Util/DPSTracker.h"
#include "Util/LargeNumber.h"

class Creature;
class FlickeringLabel;
class TrainCarriage;

class DamageNumbers : public Engine::Node2D {
public:
    enum class DamageSource : int { Player = 0, Ally = 1, Enemy = 2 };
    // The entry point a request came through (the record of requests below).
    enum class Kind : int {
        EnemyDamageTaken,
        AllyDamageTaken,
        Immune,
        LevelUp,
        AddGold,
        PowerUpCollected,
        DeathPrevented,
        RelicsMerged,
        GemValueUp,
        ChestPriceHalved,
    };
    static constexpr int KindCount = 10;
    struct Shown {
        Kind kind;
        Engine::Vector2 position;
        double amount = 0.0;
    };
    // The last requests received, oldest first (at most MaxRemembered; reused storage).
    static constexpr std::size_t MaxRemembered = 256;

    static constexpr int MaxNumberOfDamageNumbersPerFrame = 5;
    static constexpr int MaxNumberOfDamageNumbersPerSecond = 20;
    // The unit centre lies this far above a victim's position; most texts start higher still.
    static constexpr float UnitCentreHeight = 10.0f;
    static constexpr float TextHeight = 20.0f;
    static constexpr int MaxIntensity = 30;
    static constexpr double TickSeconds = 0.5;
    static constexpr double FadeSeconds = 0.1;
    // Numbers up to this are shown as plain digits.
    static constexpr double LargestPlainNumber = 100000000000.0;

    // Named colours of the texts.
    static constexpr Engine::Color WhiteSmoke{0.961f, 0.961f, 0.961f, 1.0f};
    static constexpr Engine::Color DarkGray{0.663f, 0.663f, 0.663f, 1.0f};
    static constexpr Engine::Color Red{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr Engine::Color Aqua{0.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Engine::Color LightCoral{0.941f, 0.502f, 0.502f, 1.0f};
    static constexpr Engine::Color LightGoldenrod{0.98f, 0.98f, 0.824f, 1.0f};
    static constexpr Engine::Color Yellow{1.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Engine::Color Brown{0.647f, 0.165f, 0.165f, 1.0f};

    DamageNumbers();

    // How hard a hit was against the victim's maximum health: floor(damage / max_health x 4),
    // 0 to 30 (a hit of the whole maximum health is 4).
    static int GetIntensity(double damage, double max_health);
    // The growth of a text with its hit's intensity: 0 up to intensity 1, then a tenth per
    // step, at most 10.
    static double IntensityScaling(int intensity);
    // Whole digits, rounded down and without separators, up to 100000000000; above that the
    // number formatter's form.
    static std::string FormatDamageNumber(double damage);

    // ---- entry points ----
    // Damage to a creature (sources Player and Ally).
    void EnemyDamageTaken(Creature& creature, DamageSource source, double damage, bool critical = false,
                          bool tick = false, Engine::Color color = {0, 0, 0, 0});
    // Damage to the objective (the victim; a creature's position serves too).
    void AllyDamageTaken(Engine::Node2D& victim, double damage, bool critical = false, bool tick = false,
                         Engine::Color color = {0, 0, 0, 0});
    void Immune(Engine::Vector2 point);
    void LevelUp(const TrainCarriage& carriage);
    void ChestPriceHalved();
    void GemValueUp(const LargeNumber& rise);
    void GemValueUp(double rise);
    void AddGold(const LargeNumber& amount, Engine::Vector2 point);
    void AddGold(double amount, Engine::Vector2 point);
    void PowerUpCollected(const std::string& display_name);
    void DeathPrevented();
    void RelicsMerged(const std::string& first, const std::string& second, const std::string& third = {});

    // ---- counters ----
    int DamageNumbersCreatedThisFrame = 0;
    int DamageNumbersCreatedLastFrame = 0;
    // Labels made per second (rounded), over the last seconds of real time.
    int DamageNumbersCreatedPerSecond() const;
    // The drop toggle: on when the last request over the limits was dropped.
    bool DropToggle() const { return _DropToggle; }
    // Tick curves still moving.
    std::size_t ActiveTickCurves() const { return _Ticks.size(); }

    // Every request received since the match began, by entry point.
    const std::vector<Shown>& History() const { return _Shown; }
    std::int64_t Count(Kind kind) const { return _Counts[static_cast<int>(kind)]; }

    // The switches as last read from the settings.
    bool ShowDamageNumbers() const { return _ShowDamageNumbers; }

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    struct TickCurve {
        Engine::WeakRef<FlickeringLabel> label;
        std::uint64_t serial = 0;
        Engine::Vector2 start;
        float side = -1.0f;
        double time = 0.0;
    };

    void Record(Kind kind, Engine::Vector2 position, double amount);
    void ReadSettings();
    // A label of the pool for the animation key with its text, at the position (top left),
    // coloured and at scale 1, counted; none when the request is dropped or the pool lends none.
    FlickeringLabel* GetLabel(const char* animation, const std::string& text, Engine::Vector2 position,
                              Engine::Color color = {1, 1, 1, 1});
    // Over the limits every other request is dropped; true when this one is.
    bool DropThisRequest();
    // Damage text over a victim at `position` (its own position, not yet raised to the centre).
    void ShowDamage(Engine::Node2D* victim, Engine::Vector2 position, double max_health, double damage, bool critical,
                    bool tick, Engine::Color color);
    void ShowMiss(Engine::Vector2 centre);
    void ShowPlain(Engine::Node2D* victim, Engine::Vector2 centre, int intensity, double damage);
    void ShowCritical(Engine::Node2D* victim, Engine::Vector2 centre, int intensity, double damage);
    void ShowTick(Engine::Vector2 centre, double damage, Engine::Color color);
    // A text over a point that rises and fades (miss, immune, gold, level-up, gem value,
    // power-up, announcements); the caller has applied the drop rule and sets the look.
    FlickeringLabel* ShowRising(const char* animation, const std::string& text, Engine::Vector2 centre, float scale,
                                float rise, double seconds);
    void Announce(const std::string& text, Engine::Color color, double seconds);
    // The label rises by `rise` over `seconds` (expo, out), fades and goes back.
    static void StartRise(FlickeringLabel& label, float rise, double seconds);
    void AdvanceTicks(double real_delta);
    Engine::Vector2 ObjectiveCentre() const;
    static Engine::Vector2 UnitCentre(Engine::Vector2 position) { return position - Engine::Vector2{0.0f, UnitCentreHeight}; }

    bool _ShowDamageNumbers = true;
    bool _ShowAlly = true;
    bool _ShowEnemy = true;
    bool _ShowPlayer = true;
    bool _DropToggle = false;
    float _NextTickSide = -1.0f;
    DPSTracker _PerSecond;
    std::vector<TickCurve> _Ticks;
    Engine::Connection _ConfigConnection;

    std::vector<Shown> _Shown;
    std::int64_t _Counts[KindCount] = {};
};
