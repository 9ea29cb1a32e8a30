/*
 * Turns hits, gold, level-ups and announcements into floating labels borrowed from a pool. An
 * entry point first records its event, then checks the settings and the rate limit that apply to
 * it, and has a label placed and set moving. Labels that rise are driven by a tween, while damage
 * ticks follow a curve that Process advances each frame. Both ways hand the label back at the end,
 * and both compare its serial first, because a pooled label may already be showing something else.
 * Every label handed out feeds the counters that the rate limit reads.
 */
#include "Util/Effects/DamageNumbers.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/TextUtf.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "Pools/Pools.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/FlickeringLabel.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {
using Engine::Color;
using Engine::Vector2;

// Damage within this of zero is a miss.
constexpr double MissTolerance = 1e-5;
// Texts of announcements and power-ups.
constexpr float AnnouncementScale = 1.5f;
constexpr float AnnouncementRise = 55.0f;
constexpr double AnnouncementSeconds = 2.0;

bool IsTransparent(Color color) { return color.a <= 0.0f; }

// The point of the quadratic Bezier from `from` through `control` to `to` at t.
Vector2 Bezier(Vector2 from, Vector2 control, Vector2 to, float t) {
    // The three weights add up to 1 for every t, so the curve starts exactly at `from` and ends
    // exactly at `to`; `control` only pulls it and is not touched.
    const float u = 1.0f - t;
    return from * (u * u) + control * (2.0f * u * t) + to * (t * t);
}

std::string Upper(const std::string& text) {
    return Engine::TextUtf::ToUpper(text, Engine::TranslationServer::Get().GetLocale());
}

bool SettingOn(const GameConfig& config, std::string_view key) {
    // A switch the settings do not define counts as on.
    if (!config.GetItem(key, "Gameplay")) return true;
    return config.GetValue(key, "Gameplay", Engine::ConfigValue(true)).AsBool(true);
}
} // namespace

DamageNumbers::DamageNumbers() : Engine::Node2D("damage_numbers") {
    SetZIndex(Global::Z_DamageNumbers);
    // Combat text goes on while the run is paused (a death prevented, a relic merge).
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcess(true);
    _Shown.reserve(MaxRemembered);
    _Ticks.reserve(FlickeringLabelNodePool::MaxCapacity);
}

// Counts whole quarters of the maximum health: 30 damage to a victim with 100 gives floor(1.2) =
// 1, and a hit for the full 100 gives 4. Healing and zero give 0, and an unknown maximum of 0
// counts as the strongest hit. The limit is compared as a double, so a huge ratio is never cast to
// int.
int DamageNumbers::GetIntensity(double damage, double max_health) {
    if (!(damage > 0.0)) return 0;
    if (!(max_health > 0.0)) return MaxIntensity;
    const double steps = std::floor(damage / max_health * 4.0);
    return steps >= MaxIntensity ? MaxIntensity : static_cast<int>(steps);
}

// Extra size on top of a scale of 1: intensities 0 and 1 add nothing, 5 adds 0.4, and the result
// is capped at 10.
double DamageNumbers::IntensityScaling(int intensity) {
    return std::min(10.0, std::max(intensity / 10.0 - 0.1, 0.0));
}

std::string DamageNumbers::FormatDamageNumber(double damage) {
    // The range check comes before the cast because a double that is infinite, NaN or too large
    // has no valid integer value. Within the range the fraction is cut downward, so 12.9 shows as
    // 12.
    if (std::isfinite(damage) && damage <= LargestPlainNumber && damage > -LargestPlainNumber)
        return fmt::format("{}", static_cast<std::int64_t>(std::floor(damage)));
    return FastNumberFormat::format_float(damage);
}

// ---------------------------------------------------------------------------------------
// Life in the match

void DamageNumbers::EnterTree() {
    ReadSettings();
    // Dropping the old connection first keeps a node that enters the tree again from listening
    // twice. The settings are read once by hand above, as the signal only tells of later changes.
    _ConfigConnection.Disconnect();
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, [this] { ReadSettings(); });
}

void DamageNumbers::ExitTree() { _ConfigConnection.Disconnect(); }

void DamageNumbers::ReadSettings() {
    const GameConfig& config = Global::Config();
    _ShowDamageNumbers = config.GetValue("show_damage_numbers", "Gameplay", Engine::ConfigValue(true)).AsBool(true);
    _ShowAlly = SettingOn(config, "show_ally_damage_numbers");
    _ShowEnemy = SettingOn(config, "show_enemy_damage_numbers");
    _ShowPlayer = SettingOn(config, "show_player_damage_numbers");
}

void DamageNumbers::Process(double) {
    const Engine::SceneTree* tree = GetTree();
    // Uses the tree's real time, not the delta passed in, so the rate and the ticks keep their
    // pace when game time is slowed or stopped.
    const double real = tree ? tree->GetRealDelta() : 0.0;
    // The finished frame's count is saved before it is cleared; the per-frame limit in
    // DropThisRequest starts from zero again after this.
    DamageNumbersCreatedLastFrame = DamageNumbersCreatedThisFrame;
    DamageNumbersCreatedThisFrame = 0;
    _PerSecond.UpdateGameTime(real);
    AdvanceTicks(real);
}

int DamageNumbers::DamageNumbersCreatedPerSecond() const {
    return static_cast<int>(std::lround(_PerSecond.GetDamagePerSecond()));
}

// Entry points call this before looking at settings or limits, so the counts and the remembered
// list include events that never got a label. When the list is full its oldest entry makes room.
void DamageNumbers::Record(Kind kind, Vector2 position, double amount) {
    ++_Counts[static_cast<int>(kind)];
    if (_Shown.size() >= MaxRemembered) _Shown.erase(_Shown.begin());
    _Shown.push_back({kind, position, amount});
}

// ---------------------------------------------------------------------------------------
// Labels

bool DamageNumbers::DropThisRequest() {
    if (DamageNumbersCreatedPerSecond() <= MaxNumberOfDamageNumbersPerSecond &&
        DamageNumbersCreatedThisFrame <= MaxNumberOfDamageNumbersPerFrame)
        return false;
    // Over a limit every second request is dropped, which thins the labels out without silencing
    // them. Asking changes the toggle, so each request may ask only once. Dropped requests are not
    // counted, which lets the rate fall back below the limit.
    _DropToggle = !_DropToggle;
    return _DropToggle;
}

// Takes a label from the pool named by `animation` and sets text, place, colours and scale anew,
// since a reused label may still carry those of its last use. The zero size lets callers lay it
// out from its minimum size. Null when there is no pool or no label, in which case nothing is
// counted.
FlickeringLabel* DamageNumbers::GetLabel(const char* animation, const std::string& text, Vector2 position, Color color) {
    FlickeringLabelNodePool* pool = Pools::FlickeringLabelPool();
    if (!pool) return nullptr;
    auto* label = pool->AcquireAs<FlickeringLabel>(animation);
    if (!label) return nullptr;
    label->SetText(text);
    label->SetSize({0.0f, 0.0f});
    label->SetPosition(position);
    label->SetSelfModulate(color);
    label->SetModulate({1.0f, 1.0f, 1.0f, 1.0f});
    label->SetScale({1.0f, 1.0f});
    label->Show();
    ++DamageNumbersCreatedThisFrame;
    _PerSecond.AddDamage(1.0);
    return label;
}

// Moves the label up by `rise`, then fades it, then hands it back, one step after the other. The
// label must already be in its final place, because the end point is worked out from its current
// position.
void DamageNumbers::StartRise(FlickeringLabel& label, float rise, double seconds) {
    std::shared_ptr<Engine::Tween> tween = label.CreateTween();
    tween->SetIgnoreTimeScale();
    const Vector2 end = label.GetPosition() - Vector2{0.0f, rise};
    tween->TweenProperty(&label, "position", end, seconds)
        .SetTrans(Engine::TransitionType::Expo)
        .SetEase(Engine::EaseType::Out);
    tween->TweenProperty(&label, "modulate", Color{1.0f, 1.0f, 1.0f, 0.0f}, FadeSeconds);
    // The label may be freed, or handed back and lent out again, before this runs. The weak
    // reference covers the first case and the serial the second; without the serial an old tween
    // could remove a newer text.
    tween->TweenCallback([ref = Engine::WeakRef<FlickeringLabel>(&label), serial = label.Serial()] {
        if (FlickeringLabel* done = ref.Get(); done && done->Serial() == serial) done->Remove();
    });
    label.SetMotion(std::move(tween));
}

FlickeringLabel* DamageNumbers::ShowRising(const char* animation, const std::string& text, Vector2 centre, float scale,
                                           float rise, double seconds) {
    FlickeringLabel* label = GetLabel(animation, text, centre);
    if (!label) return nullptr;
    // Measured before wrapping is switched on below, so it is the width of the widest unwrapped
    // line.
    const Vector2 size = label->GetMinimumSize();
    if (text.find('\n') != std::string::npos) {
        // Lines centred on each other: a wrapping label as wide as its widest line.
        label->SetAutowrap(true);
        label->SetSize({size.x + 2.0f, size.y});
    }
    // Half the scaled width is taken off the centre: a text 40 wide at scale 1.5 starts 30 to the
    // left. Very narrow texts count as 2.5 wide.
    label->SetPosition({centre.x - std::max(size.x, 2.5f) * scale / 2.0f, centre.y - TextHeight});
    label->SetScale({scale, scale});
    StartRise(*label, rise, seconds);
    return label;
}

// ---------------------------------------------------------------------------------------
// Damage kinds

void DamageNumbers::ShowDamage(Engine::Node2D* victim, Vector2 position, double max_health, double damage,
                               bool critical, bool tick, Color color) {
    const Vector2 centre = UnitCentre(position);
    // The order decides overlaps: near-zero damage is a miss even when critical, and a critical
    // tick is shown as a critical hit. Only plain ticks use the colour.
    if (std::fabs(damage) <= MissTolerance) ShowMiss(centre);
    else if (critical) ShowCritical(victim, centre, GetIntensity(damage, max_health), damage);
    else if (tick) ShowTick(centre, damage, color);
    else ShowPlain(victim, centre, GetIntensity(damage, max_health), damage);
}

// Uses no victim, so a miss never causes a hit flash.
void DamageNumbers::ShowMiss(Vector2 centre) {
    if (DropThisRequest()) return;
    if (FlickeringLabel* label = ShowRising("", Engine::Tr("DMG_POPUP_MISS"), centre, 1.0f, 25.0f, 0.33))
        label->SetSelfModulate(DarkGray);
}

namespace {
// The hit flash of a living victim: creatures and the objective flash their own way.
void FlashVictim(Engine::Node2D* victim, int intensity, bool critical) {
    if (auto* creature = dynamic_cast<Creature*>(victim)) {
        if (creature->IsAlive()) creature->PlayDamageFlash(intensity, critical);
    } else if (auto* objective = dynamic_cast<InfinitePowerSource*>(victim)) {
        if (objective->IsAlive()) objective->PlayDamageFlash(intensity, critical);
    }
}
} // namespace

void DamageNumbers::ShowPlain(Engine::Node2D* victim, Vector2 centre, int intensity, double damage) {
    if (DropThisRequest()) return;
    const float scale = static_cast<float>(1.0 + IntensityScaling(intensity));
    FlickeringLabel* label = GetLabel("", FormatDamageNumber(damage), centre, WhiteSmoke);
    if (!label) return;
    const Vector2 size = label->GetMinimumSize();
    label->SetPosition({centre.x - std::max(size.x, 2.5f) * scale / 2.0f, centre.y - TextHeight});
    label->SetScale({scale, scale});
    // Below a quarter of the maximum health the rise takes 0.33 s, from there 0.5 s, and from a
    // full health bar's worth 0.75 s. The height grows with the scale: at intensity 4 the scale is
    // 1.3 and the rise 32.5.
    const double seconds = intensity < 1 ? 0.33 : intensity >= 4 ? 0.75 : 0.5;
    StartRise(*label, 25.0f * scale, seconds);
    // The flash hangs on the label: a request that was dropped or got no label has returned by
    // now, and the victim does not flash. Negative amounts do not flash either.
    if (damage > 0.0) FlashVictim(victim, intensity, false);
}

void DamageNumbers::ShowCritical(Engine::Node2D* victim, Vector2 centre, int intensity, double damage) {
    if (DropThisRequest()) return;
    // Intensities 0 and 1 take the first flicker level, 2 and 3 the second, higher ones the third.
    // The level picks both the pool name and the flicker itself, so the two must stay matched.
    const int flicker = intensity <= 1 ? 1 : intensity <= 3 ? 2 : 3;
    const char* pools[] = {"flicker_red_1", "flicker_red_2", "flicker_red_3"};
    const float scale = static_cast<float>(1.0 + IntensityScaling(intensity));
    // A critical number grows to at least three times its normal size; only a starting scale above
    // 2.4 takes it further.
    const float grown = std::max(scale * 1.25f, 3.0f);
    FlickeringLabel* label = GetLabel(pools[flicker - 1], FormatDamageNumber(damage), centre, Red);
    if (!label) return;
    if (damage > 0.0) label->FlickerRed(flicker);
    // Centred on the size it grows to.
    const Vector2 size = label->GetMinimumSize();
    label->SetPosition({centre.x - std::max(size.x * grown, 3.0f) / 2.0f, centre.y - 2.0f * TextHeight});
    label->SetScale({scale, scale});
    std::shared_ptr<Engine::Tween> tween = label->CreateTween();
    tween->SetIgnoreTimeScale();
    tween->TweenProperty(label, "scale", Vector2{grown, grown}, intensity >= 4 ? 0.75 : 0.5)
        .SetTrans(Engine::TransitionType::Expo)
        .SetEase(Engine::EaseType::Out);
    // Rises while it grows. The rise is over after 0.25 s, but the fade waits for the longer
    // growth to end as well.
    tween->Parallel()
        .TweenProperty(label, "position", label->GetPosition() - Vector2{0.0f, 20.0f}, 0.25)
        .SetTrans(Engine::TransitionType::Expo)
        .SetEase(Engine::EaseType::Out);
    tween->TweenProperty(label, "modulate", Color{1.0f, 1.0f, 1.0f, 0.0f}, FadeSeconds);
    tween->TweenCallback([ref = Engine::WeakRef<FlickeringLabel>(label), serial = label->Serial()] {
        if (FlickeringLabel* done = ref.Get(); done && done->Serial() == serial) done->Remove();
    });
    label->SetMotion(std::move(tween));
    if (damage > 0.0) FlashVictim(victim, intensity, true);
}

void DamageNumbers::ShowTick(Vector2 centre, double damage, Color color) {
    if (DropThisRequest()) return;
    FlickeringLabel* label = GetLabel("", fmt::format("{}", static_cast<std::int64_t>(std::floor(damage))), centre);
    if (!label) return;
    // A fully transparent colour stands for "none given" and falls back to the usual off-white.
    label->SetColor(IsTransparent(color) ? WhiteSmoke : color);
    const Vector2 size = label->GetMinimumSize();
    const Vector2 start{centre.x - size.x / 2.0f, centre.y};
    label->SetPosition(start);
    // No tween here: AdvanceTicks moves the label from this record. The serial is noted now so
    // that a later loan of the same label can be told apart.
    _Ticks.push_back({Engine::WeakRef<FlickeringLabel>(label), label->Serial(), start, _NextTickSide, 0.0});
    // Successive ticks fly off to opposite sides, which keeps a fast series from piling up.
    _NextTickSide = -_NextTickSide;
}

// Moves each tick along its curve and closes the gaps in the same pass. `kept` never runs ahead of
// `i`, so a surviving entry is only written over one already dealt with, and the order stays the
// same.
void DamageNumbers::AdvanceTicks(double real_delta) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _Ticks.size(); ++i) {
        TickCurve& curve = _Ticks[i];
        FlickeringLabel* label = curve.label.Get();
        if (!label || label->Serial() != curve.serial) continue; // gone back already
        curve.time += real_delta;
        const float t = static_cast<float>(std::clamp(curve.time / TickSeconds, 0.0, 1.0));
        // The arc goes up and outward, then falls to just below its start. Halfway through, with
        // side 1, the label is 30 to the right and 37.5 above the start.
        const Vector2 control = curve.start + Vector2{20.0f * curve.side, -80.0f};
        const Vector2 end = curve.start + Vector2{80.0f * curve.side, 10.0f};
        label->SetPosition(Bezier(curve.start, control, end, t));
        // Opaque for the first half, then fading evenly: at t = 0.75 the alpha is 0.5, at the end
        // 0.
        if (t > 0.5f) label->SetModulate({1.0f, 1.0f, 1.0f, std::clamp((1.0f - t) / 0.5f, 0.0f, 1.0f)});
        // Leaving the loop body here without copying the entry is what drops it from the list.
        if (curve.time >= TickSeconds - Engine::TimerTolerance) {
            label->Remove();
            continue;
        }
        _Ticks[kept++] = curve;
    }
    _Ticks.resize(kept);
}

// ---------------------------------------------------------------------------------------
// Entry points

void DamageNumbers::EnemyDamageTaken(Creature& creature, DamageSource source, double damage, bool critical, bool tick,
                                     Color color) {
    Record(Kind::EnemyDamageTaken, creature.GetGlobalPosition(), damage);
    if (!_ShowDamageNumbers) return;
    // The three switches go by who dealt the damage, not by who took it. A source that is none of
    // the three is held back only by the main switch.
    if (source == DamageSource::Ally && !_ShowAlly) return;
    if (source == DamageSource::Player && !_ShowPlayer) return;
    if (source == DamageSource::Enemy && !_ShowEnemy) return;
    ShowDamage(&creature, creature.GetGlobalPosition(), creature.MaxHealth, damage, critical, tick, color);
}

void DamageNumbers::AllyDamageTaken(Engine::Node2D& victim, double damage, bool critical, bool tick, Color color) {
    Record(Kind::AllyDamageTaken, victim.GetGlobalPosition(), damage);
    // Damage to the player's side follows the enemy switch.
    if (!_ShowDamageNumbers || !_ShowEnemy) return;
    // A victim that is neither the objective nor a creature keeps 0, which GetIntensity turns into
    // the highest intensity for any positive damage.
    double max_health = 0.0;
    if (const auto* objective = dynamic_cast<const InfinitePowerSource*>(&victim)) max_health = objective->MaxHealth;
    else if (const auto* creature = dynamic_cast<const Creature*>(&victim)) max_health = creature->MaxHealth;
    ShowDamage(&victim, victim.GetGlobalPosition(), max_health, damage, critical, tick, color);
}

void DamageNumbers::Immune(Vector2 point) {
    Record(Kind::Immune, point, 0.0);
    // The setting is tested first, so with numbers switched off the drop toggle is left alone.
    if (!_ShowDamageNumbers || DropThisRequest()) return;
    if (FlickeringLabel* label = ShowRising("", Engine::Tr("DMG_POPUP_IMMUNE"), UnitCentre(point), 1.0f, 25.0f, 0.5))
        label->PlayDarkGray();
}

void DamageNumbers::AddGold(const LargeNumber& amount, Vector2 point) {
    // The record holds the amount as a double, which may round it; the text is made from the
    // LargeNumber itself.
    Record(Kind::AddGold, point, amount.to_double());
    if (!_ShowDamageNumbers || DropThisRequest()) return;
    if (FlickeringLabel* label = ShowRising("", "+" + NumberFormat::FormatLargeNumber(amount), UnitCentre(point), 1.0f, 25.0f, 0.5))
        label->PlayGold();
}

void DamageNumbers::AddGold(double amount, Vector2 point) {
    Record(Kind::AddGold, point, amount);
    if (!_ShowDamageNumbers || DropThisRequest()) return;
    if (FlickeringLabel* label = ShowRising("", "+" + NumberFormat::Format(amount), UnitCentre(point), 1.0f, 25.0f, 0.5))
        label->PlayGold();
}

void DamageNumbers::LevelUp(const TrainCarriage& carriage) {
    Record(Kind::LevelUp, carriage.GetGlobalPosition(), 0.0);
    if (!_ShowDamageNumbers || DropThisRequest()) return;
    if (FlickeringLabel* label = ShowRising("flicker", Engine::Tr("TEXT_LEVEL_UP"), UnitCentre(carriage.GetGlobalPosition()),
                                            AnnouncementScale, 35.0f, 0.75))
        label->Flicker(TrainCarriage::GetBottomCarriageColor(carriage), 4);
}

void DamageNumbers::GemValueUp(const LargeNumber& rise) {
    Record(Kind::GemValueUp, ObjectiveCentre(), rise.to_double());
    if (!_ShowDamageNumbers || DropThisRequest()) return;
    const std::string text = Engine::TrFormat("GEM_VALUE_UP", {{"value", NumberFormat::FormatLargeNumber(rise)}});
    if (FlickeringLabel* label = ShowRising("flicker", text, UnitCentre(ObjectiveCentre()), AnnouncementScale, 55.0f, 1.25))
        label->Flicker(Aqua, 5);
}

void DamageNumbers::GemValueUp(double rise) {
    Record(Kind::GemValueUp, ObjectiveCentre(), rise);
    if (!_ShowDamageNumbers || DropThisRequest()) return;
    const std::string text = Engine::TrFormat("GEM_VALUE_UP", {{"value", NumberFormat::Format(rise)}});
    if (FlickeringLabel* label = ShowRising("flicker", text, UnitCentre(ObjectiveCentre()), AnnouncementScale, 55.0f, 1.25))
        label->Flicker(Aqua, 5);
}

void DamageNumbers::PowerUpCollected(const std::string& display_name) {
    Record(Kind::PowerUpCollected, ObjectiveCentre(), 0.0);
    // Does not ask the main switch, so the text appears with damage numbers off, but it can still
    // be dropped under load.
    if (DropThisRequest()) return;
    // The line break makes ShowRising centre the two lines on each other.
    const std::string text = Engine::Tr("DMG_POPUP_POWERUP") + "\n" + Upper(display_name);
    if (FlickeringLabel* label = ShowRising("flicker", text, UnitCentre(ObjectiveCentre()), AnnouncementScale,
                                            AnnouncementRise, AnnouncementSeconds))
        label->Flicker(LightCoral, 3);
}

// Checks neither settings nor limits, so an announcement cannot be thinned out; callers that
// should obey the switch test it themselves. Its label still counts toward the limits for others.
void DamageNumbers::Announce(const std::string& text, Color color, double seconds) {
    if (FlickeringLabel* label =
            ShowRising("flicker", Upper(text), UnitCentre(ObjectiveCentre()), AnnouncementScale, AnnouncementRise, seconds))
        label->Flicker(color, 3);
}

void DamageNumbers::ChestPriceHalved() {
    Record(Kind::ChestPriceHalved, ObjectiveCentre(), 0.0);
    if (!_ShowDamageNumbers) return;
    Announce(Engine::Tr("HALF_CHEST_PRICE"), Yellow, 3.0);
}

void DamageNumbers::DeathPrevented() {
    Record(Kind::DeathPrevented, ObjectiveCentre(), 0.0);
    // Shown whatever the damage number setting says, unlike the halved chest price.
    Announce(Engine::Tr("DEATH_PREVENTED"), Brown, 3.0);
}

void DamageNumbers::RelicsMerged(const std::string& first, const std::string& second, const std::string& third) {
    Record(Kind::RelicsMerged, ObjectiveCentre(), 0.0);
    // Relic names are translated before they are put in upper case, as the arguments are
    // translation keys.
    Engine::TranslationValues values{{"relic_a", Upper(Engine::Tr(first))}, {"relic_b", Upper(Engine::Tr(second))}};
    // An empty third name means a merge of two, with its own sentence and 3.5 s; three names get a
    // longer text and 5 s.
    if (third.empty()) {
        Announce(Engine::TrFormat("RELICS_MERGED", values), LightGoldenrod, 3.5);
        return;
    }
    values["relic_c"] = Upper(Engine::Tr(third));
    Announce(Engine::TrFormat("RELICS_THREE_MERGED", values), LightGoldenrod, 5.0);
}

// Also used for records, so it must give a point even when there is no match or no objective.
Vector2 DamageNumbers::ObjectiveCentre() const {
    if (const GameScene* scene = Global::GameState())
        if (scene->objective) return scene->objective->GetGlobalPosition();
    // Outside a match: the middle of the screen.
    const Engine::Rect2 screen = Game::ScreenRect();
    return screen.position + screen.size / 2.0f;
}
