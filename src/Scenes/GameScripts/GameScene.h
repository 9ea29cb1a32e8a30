// The match: the map with its track, the player's train, the objective the creatures attack,
// the in-run interface and the statistics of one run. One match object lives in the game
// canvas at a time; the menu shows one that is never started, a new run starts on that same
// object, and continuing a saved run builds a fresh one, so an object serves at most one run.
// Relies on the shell (Game) for pause and the world swap, on the director for the run's pace,
// on the train and the map layout for the field, and on the side bar for the first chest.
//
// The match's block of the run save (the third block of "save/game.sav"; little-endian; real =
// float32 unless a nested block says otherwise; string = u32 byte length + UTF-8). No marker or
// length of its own, so the writer and the reader take exactly these parts in this order:
//    1 the run's generator: seed u64, state u64                         (Global/Rand.h)
//    2 banished carriage kinds, then merge carriages to display          (GameObjects/Train/TrainDb.h)
//    3 the per-level boss queues                                         (GameObjects/Creatures/CreatureDb.h)
//    4 the side bar: no bytes                                            (UI/Game/InGameSideBarUI.h)
//    5 the hour timer's state record, 20 bytes                           (Util/GameTimer.h)
//    6 n u64, the living creatures                                       (match)
//    7 n creature blocks in the registry's order, 69 bytes or more each  (GameObjects/Creatures/Creature.h)
//    8 m u64, the relic chests on the field                              (match)
//    9 m chest blocks, oldest first, 17 bytes each                       (Global/Relics/RelicChest.h)
//   10 k u64, the power-ups lying on the field                           (match)
//   11 k records: key string, x real, y real (12 bytes or more each)     (match)
//   12 the power-up spawner, 49 bytes                                    (GameObjects/Items/PowerUpSpawner.h)
//   13 the power-up bar                                                  (UI/Game/PowerUpBar.h)
//   14 the ticket generator, 33 bytes                                    (Util/TicketGenerator.h)
//   15 the objective, 31 bytes (29 before file version 5)               (GameObjects/InfinitePowerSource.h)
//   16 the director, 471 bytes                                           (Global/Scripts/EndlessModeRunner.h)
//   17 the loot-fairy spawner, 12 bytes; files before version 4 end before it
//                                                                        (GameObjects/Creatures/LootFairySpawner.h)
// Not saved: the performance mode, the income and recruitment intervals, the time of the last
// save, corpses, damage numbers, gems lying on the field (their value is lost), the camera and
// the interface, and the chests' appearance times (a restored chest is as old as the load).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Creatures/CreatureRegistry.h"
#include "Global/Relics/Relic.h"
#include "Global/GameRecords.h"
#include "Global/GameStats.h"
#include "UI/Dialog/GameOverDialog.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"
#include "Util/UnitGrid.h"

namespace Engine {
class InputEvent;
class Area2D;
class BinaryReader;
class BinaryWriter;
class AudioStream;
class AudioStreamPlayer;
class BaseButton;
class Camera2D;
class CanvasItem;
class CanvasLayer;
class Control;
class Label;
class Path2D;
class PathFollow2D;
class TextureRect;
class Tween;
} // namespace Engine
class CarriageInfo;
class CreaturePool;
class DPSMeter;
enum class InputDeviceType;
class DefensiveCarriage;
class DeleteAfter;
class EndlessModeRunner;
class DamageNumbers;
class FlickeringLabelNodePool;
class GameTimer;
class Gem;
class GemPool;
class MineManager;
class PowerUp;
class PowerUpBar;
class PowerUpSpawner;
class RelicChest;
class LootFairySpawner;
class TicketGenerator;
class Relic;
class InGameSFXCollection;
class InGameSFXPlayer;
class InGameSideBarUI;
class InfinitePowerSource;
class RelicManager;
class RelicTooltip;
class Train;
class TrainCarriage;

class GameScene : public Engine::Node2D {
public:
    static constexpr const char* LayoutPath = "Scenes/GameScene";
    static constexpr const char* TrainChuggingSoundPath = "Resources/SoundEffects/TrainChugging.wav";

    // ---- constants ----
    // The camera's offset during a run: half the side bar, so the playable area left of the bar
    // is centred on the objective.
    static constexpr Engine::Vector2 c_CameraOffset{120.0f, 0.0f};
    static constexpr float MenuCameraZoom = 0.3f;
    static constexpr double c_PerformanceModeRecoveryDelay = 3.0;
    static constexpr double c_MaxTimeAllowedWithoutSavingSeconds = 900.0;
    static constexpr double MinFloat = -1.79769e308;
    static constexpr double MaxFloat = 1.79769e308;
    static constexpr int TooltipSpeed3xIndex = 5;
    // The interface-button row: its buttons' size and spacing, the pictures of their states,
    // and the row position of each button (its tooltips' row in UIButtonsTooltips).
    static constexpr float InterfaceButtonSize = 48.0f, InterfaceButtonStep = 56.0f;
    static constexpr const char* PlayPicture = "Resources/Sprites/UI/Buttons/Play.png";
    static constexpr const char* PausePicture = "Resources/Sprites/UI/Buttons/Pause.png";
    static constexpr const char* Speed2xPicture = "Resources/Sprites/UI/Buttons/Speed2x.png";
    static constexpr const char* Speed3xPicture = "Resources/Sprites/UI/Buttons/Speed3x.png";
    static constexpr const char* Speed4xPicture = "Resources/Sprites/UI/Buttons/Speed4x.png";
    static constexpr const char* Speed5xPicture = "Resources/Sprites/UI/Buttons/Speed5x.png";
    static constexpr const char* UiSoundOnPicture = "Resources/Sprites/UI/Buttons/UiSoundOn.png";
    static constexpr const char* UiSoundOffPicture = "Resources/Sprites/UI/Buttons/UiSoundOff.png";
    static constexpr const char* SfxOnPicture = "Resources/Sprites/UI/Buttons/SfxOn.png";
    static constexpr const char* SfxOffPicture = "Resources/Sprites/UI/Buttons/SfxOff.png";
    static constexpr const char* MusicOnPicture = "Resources/Sprites/UI/Buttons/MusicOn.png";
    static constexpr const char* MusicOffPicture = "Resources/Sprites/UI/Buttons/MusicOff.png";
    enum InterfaceButton : int { UiSoundButton = 0, SfxButton, MusicButton, PauseButton, Speed2xButton, Speed3xButton };
    // The glow of a row button: the outline effect in this colour and width.
    static constexpr Engine::Color GlowColor{1.0f, 0.9f, 0.35f, 1.0f};
    static constexpr float GlowThickness = 2.0f;
    // Speeds closer than this count as equal for the speed toggle.
    static constexpr double SpeedTolerance = 0.01;
    // The out-of-focus alert at most once per this many run seconds.
    static constexpr double OutOfFocusAlertSeconds = 30.0;
    // The touch-mode tooltip: shown this long, then faded out over the fade time (real time).
    static constexpr double TooltipFadeWaitSeconds = 1.25, TooltipFadeSeconds = 0.25;
    // The train sound's volume for a volume that gives no finite level: muted.
    static constexpr double MutedDb = -80.0;
    // The start animation and the map clean-up.
    static constexpr double StartAnimationSeconds = 3.5;
    static constexpr double DeleteAfterSeconds = 10.0;
    // The hour check (survival rewards) and the miner tutorial, in game seconds.
    static constexpr double HourCheckSeconds = 60.0;
    static constexpr double MinerTutorialSeconds = 120.0;
    static constexpr int LongTrainTutorialCount = 10;

    enum class PerformanceMode : int { Off = 0, Light = 1, Heavy = 2 };
    // Creature counts per row: below [0] back to Off, from [1] Light on recovery, from [2] Heavy.
    using Limits = std::array<int, 3>;
    static constexpr Limits DesktopLimits{133, 175, 200};
    static constexpr Limits DesktopLimits3xSpeed{88, 116, 132};
    static constexpr Limits HandheldLimits{75, 100, 150};
    static constexpr Limits HandheldLimits3xSpeed{50, 66, 99};
    // The row for a device and a game speed (the speed rows from 3x on).
    static Limits LimitsFor(bool handheld, double game_speed);
    static constexpr double FrameRateCeiling = 60.0;
    static constexpr double AutoOpenChestAgeSeconds = 60.0;
    static constexpr int MaxAutoOpenedChestsPerFrame = 10;
    static constexpr int MaxDamageNumbersPerFrame = 4;
    // Corpse fading: the default, under load, and under heavy load (wait, fade).
    static constexpr double CorpseWaitSeconds = 4.0, CorpseFadeSeconds = 4.0;
    // The room the corpse lists keep; what a mass kill grows above it is given back afterwards.
    static constexpr std::size_t KeptCorpseRoom = 1024;

    GameScene();
    ~GameScene() override;

    // ---- statics (they outlive a match object) ----
    // The match in the scene tree, or none.
    static GameScene* Instance();
    // True from the first step of every end of a run; run saves are refused meanwhile.
    static inline bool IsGameOver = false;
    // The director's enemy scaling and the score multiplier of a long train.
    static inline double Scaling = 1.0;
    static inline double CarriageCountHarshnessMultiplier = 1.0;
    static bool IsBossOnMap();
    // The game speed at the end of the last run; the first chest press of the next restores it.
    static inline double LastGameSpeed = 1.0;
    static inline bool TryShowImmuneTutorialFlag = false;
    // The map of the next worlds instead of a random one ("": random). Tests and the developer
    // tools choose a map with it.
    static inline std::string MapOverride;
    // The run's difficulty: GameDifficulty of the running match's statistics, or the profile's
    // last selected difficulty when there is no match. Every reader during a run asks here.
    static Global::Difficulty GetDifficulty();

    // Row of the interface buttons -> its tooltip keys (enabled state, other state).
    std::array<std::array<std::string, 2>, 6> UIButtonsTooltips{{
        {"UI_UIBUTTONS_MUTEUI", "UI_UIBUTTONS_UNMUTEUI"},
        {"UI_UIBUTTONS_MUTESFX", "UI_UIBUTTONS_UNMUTESFX"},
        {"UI_UIBUTTONS_MUTEMUSIC", "UI_UIBUTTONS_UNMUTEMUSIC"},
        {"UI_UIBUTTONS_PAUSE", "UI_UIBUTTONS_UNPAUSE"},
        {"UI_UIBUTTONS_2XSPEED", "UI_UIBUTTONS_2XSPEED"},
        {"UI_UIBUTTONS_3XSPEED", "UI_UIBUTTONS_3XSPEED"},
    }};

    // ---- combat text and in-game sounds (each does nothing without a match) ----
    enum class DamageSource : int { Player = 0, Ally = 1, Enemy = 2 };
    // Whether a number asked for now would show, its creature still there: a match with numbers,
    // Off mode and the frame's four not used up. Within a hit it can only turn false (the mode
    // and the frame's count change between frames), so a hit that reads false here shows none.
    static bool DamageNumbersCanShow();
    // At most four a frame, none in Light or Heavy mode, none for a creature no longer there.
    static void ShowDamageNumbers(const CreatureRef& victim, DamageSource source, double damage, bool critical = false,
                                  bool tick = false, Engine::Color color = {0, 0, 0, 0});
    // A creature's blow on the objective as enemy damage over it (the same budget and switches).
    // A tick (the channeler's beam) is shown as tick damage, in the colour given.
    static void ShowObjectiveDamageNumber(double damage, bool critical = false, bool tick = false,
                                          Engine::Color color = {0, 0, 0, 0});
    static void ShowImmune(Engine::Vector2 position);
    // The floating level-up text over a carriage that merged or was upgraded.
    static void ShowLevelUp(TrainCarriage* carriage);
    static void ShowPowerUp(const std::string& display_name);
    static void ShowDeathPrevented();
    static void ShowRelicsMerged(const std::string& first, const std::string& second, const std::string& third = {});
    // Plays through the match's in-game sounds: pitch 1.8 for a critical hit, else 0.8..1.2 with
    // random_pitch (the process-wide source), else 1. Returns the player or none.
    static InGameSFXPlayer* PlayGameSfx(const std::shared_ptr<Engine::AudioStream>& sfx, Engine::Vector2 source = {},
                                        bool random_pitch = false, bool critical = false);
    static InGameSFXPlayer* PlayGameSfx(const std::string& path, Engine::Vector2 source = {}, bool random_pitch = false,
                                        bool critical = false);
    static void StopGameSfx(const std::shared_ptr<Engine::AudioStream>& sfx);
    static void StopGameSfx(const std::string& path);

    // ---- gold, gems and power-ups (static forms do nothing without a match) ----
    // Into the side bar's buffer (counted at its next frame); a gold popup at the position when
    // asked and the mode is below Heavy.
    static void AddGoldLargeNumber(const LargeNumber& amount, bool popup = false, Engine::Vector2 popup_position = {});
    // Out of the gold at once (without a match, straight from the run's gold).
    static void RemoveGoldLargeNumber(const LargeNumber& amount);
    // A gem of that value on the map (the zero position: a random point of the screen); none
    // when the pool refuses, and the value is then paid as gold.
    Gem* CreateGemOnMap(const LargeNumber& value, Engine::Vector2 position = {});
    static Gem* SpawnGem(const LargeNumber& value, Engine::Vector2 position = {});
    // A power-up of the key (empty: a random unlocked kind) on the map (the zero position: a
    // random point of the play area); none for a key the table lacks.
    PowerUp* CreatePowerUpOnMap(const std::string& key = {}, Engine::Vector2 position = {});
    static PowerUp* SpawnPowerUp(const std::string& key = {}, Engine::Vector2 position = {});
    void _OnGemCollected(const LargeNumber& amount);
    void _OnGoldAdded(const LargeNumber& amount);
    void _OnPowerUpActivated(PowerUp* power_up);
    void _OnMinerTimeout();
    void _OnRecruitmentUpgraded();
    void _CheckRecruitmentStatus();
    // The hour timer: the survival achievements and the time-survived group.
    void _OnSurviveTimerTimeout();
    void _OnMinerCheckTimerTimeout();

    // ---- frame loop and performance mode ----
    void UpdatePerformanceMode(double delta);
    void _ProcessAutoOpenRelicChests();

    // The shell's input switch: the menu world takes no input, and its interface layer (the
    // still transparent side bar among it) neither draws nor catches the pointer over the menu.
    void SetTakesInput(bool takes_input);

    // ---- set-up, start, load ----
    // Turns the menu world into a run; with load_game the saved run continues instead when
    // there is one.
    void StartGame(bool play_animation = true, bool load_game = false);
    // Continues the saved run; false (nothing changed) without a run save.
    bool LoadGame();
    // The match's block of the run save (its layout is at the top of this file): the run's generator and tables, everything on the field and the state of the
    // match's parts. Written between the run variables and the upgrades.
    void SaveState(Engine::BinaryWriter& file);
    // Reads the block into this world (started, with its director). InvalidData when any nested
    // block fails or a count is more than the remaining bytes can hold; the world is then half
    // read and must not be kept.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);
    // Puts the match's block into its slot of the run save (each world that sets itself up
    // does it; the block reads and writes the current world).
    static void RegisterSaveBlock();
    // The least bytes a saved creature, chest and field power-up take; a count beyond what the
    // rest of the block can hold is damage.
    static constexpr std::size_t MinCreatureBlockBytes = 69, MinChestBlockBytes = 17, MinPowerUpRecordBytes = 12;
    // The first file version whose match block holds the loot-fairy spawner.
    static constexpr std::uint16_t LootFairyBlockVersion = 4;
    // A resource path of a map layout or a ready map object (taken over).
    void SetMap(const std::string& map_path);
    void SetMap(std::unique_ptr<Engine::Node> map);
    void SetTrain(std::unique_ptr<Train> train);
    // A point on the spawner line, uniform along its length; one draw of the run's generator.
    Engine::Vector2 GenerateSpawnPoint();
    // Makes the match ready when map and train are in place; false (nothing changed) otherwise.
    bool _CheckReady();
    void _UpdateTicketContainerVisibility();
    // The deferred set-up of this world has run.
    bool IsSetUp() const { return _SetUp; }

    // ---- match controls: input, speed, pause, the interface-button row ----
    // Every input event of the match (it reaches here through the engine's input map, also
    // while the world is paused), and in developer builds the key releases nothing else took.
    void _HandleInput(Engine::InputEvent& event);
    void _HandleUnhandledKeyRelease(Engine::InputEvent& event);
    // Speeds of 0 or less give 1; the speed buttons' pressed state and glow follow the speed.
    void _SetGameSpeed(double speed);
    // 1x -> 2x -> the top speed (when its button shows) or 1x; any other speed -> 1x.
    void _ToggleGameSpeed();
    // The top-speed button shows by the setting or the unlocked feature.
    bool IsTopSpeedOffered() const;
    // Opens the oldest relic chest on the map; false when none is left (stale entries dropped).
    bool _OpenOldestRelicChest();
    void _OnConfigUpdated();
    void _ShowInterfaceButtons(bool visible = true);
    void _UpdateSoundButtonStates();
    void _OnSpeed2xButtonToggled(bool on);
    void _OnSpeed3xButtonToggled(bool on);
    void _OnPauseButtonPressed();
    void _OnMusicButtonPressed();
    void _OnSfxButtonPressed();
    void _OnUiButtonPressed();
    void _OnInterfaceButtonMouseEnter(Engine::BaseButton* button);
    void _OnInterfaceButtonMouseExit(Engine::BaseButton* button);
    void _OnInterfaceButtonFocusEnter(Engine::BaseButton* button);
    void _OnInterfaceButtonFocusExit(Engine::BaseButton* button);
    void _on_dps_meter_stay_open_toggled(bool on);
    // The focus mode lets a joypad reach the row; switching it on and leaving it.
    void _HandleFocusInterfaceButtonsMode();
    void _CancelFocusInterfaceButtonsMode();
    void _OnPauseToggled();
    void _OnInputDeviceChanged(InputDeviceType type, int device);
    void _OnObjectiveAttacked(Creature* creature);
    void _OnAllInStarted();
    // The row's buttons in row order, and a button's place in it (-1: not in the row).
    std::array<Engine::BaseButton*, 6> InterfaceButtons() const;
    int InterfaceButtonIndex(const Engine::BaseButton* button) const;
    // A row button's "enabled" mark (picks its tooltip) and its glow (the outline effect).
    bool IsInterfaceButtonEnabled(int index) const { return _InterfaceButtonEnabled.at(static_cast<std::size_t>(index)); }
    static void SetGlow(Engine::BaseButton* button, bool on);
    static bool IsGlowing(const Engine::BaseButton* button);
    void _OnSideBarChestPurchasedFirstTime();
    void _DeleteUnnecessaryTiles();
    // The open-carriage-view button and the accept action while paused.
    void ShowOpenCarriageViewButton(bool visible);
    void _OnOpenCarriageViewPressed();
    // The level-up celebration of the train's carriages (shown by the in-run interface).

    // Frees the director (a quiet field for tests); the run goes on without spawns.
    void FreeDirector();
    EndlessModeRunner* GetDirector() const;
    Train* GetTrain() const;

    // ---- objects of the match ----
    Engine::Node2D* tile_map = nullptr;
    Engine::Path2D* path = nullptr;
    Engine::Path2D* spawner = nullptr;
    Engine::PathFollow2D* spawner_obj = nullptr;
    InfinitePowerSource* objective = nullptr;
    Engine::Area2D* objective_area = nullptr;
    // Every creature registered and not yet seen die, by id, in registration order.
    CreatureRegistry creatures;
    // Killed creatures whose bodies still fade on the field.
    std::vector<Creature*> dead_creatures;
    std::vector<Creature*> near_objective;
    // Relic chests on the map, oldest first.
    std::vector<Engine::WeakRef<RelicChest>> relic_chests;
    std::vector<PowerUp*> power_ups;
    UnitGrid unit_grid;
    Engine::Node2D* listener = nullptr;
    Engine::Camera2D* camera = nullptr;
    GameStats stats;
    GameRecords Records;
    GoldTracker basic_income_gpm;

    // ---- state ----
    bool started = false;
    bool waiting_for_first_buy = false;
    bool is_paused = false;
    bool in_game_over_animation = false;
    PerformanceMode performance_mode = PerformanceMode::Off;
    Limits limits = DesktopLimits;
    int num_weak = 0, num_strong = 0, num_boss = 0;
    double start_sfx_sound = 0.0, end_sfx_sound = 0.0;
    bool show_first_tutorial = true, show_more_tutorial = true;
    bool show_carriage_length_tutorial_flag = false;
    double max_speed = 3.0;
    bool enable_3x_speed = false;
    bool all_in_unlocked = false;
    TrainCarriage* GetHovering() const;
    TrainCarriage* GetSwapLeftCarriage() const;
    bool tabbed_out = false;
    double last_alert = 0.0;
    bool sticky_dps = false, dialog_before_open_was_paused = false, focus_interface_buttons_mode = false;
    Engine::Control* focused_interface_button = nullptr;
    std::int64_t hour_counter = 0;
    bool _lucky_charm_used = false;
    double _time_since_performance_increase_seconds = 0.0;
    double _basic_income_timer = 0.0, _recruitment_timer = 0.0;
    bool _recruitment_active = false;
    bool _force_save_next_frame = false;
    double _last_save = 0.0;
    std::string _default_creature_key, _alt_creature_key, _strong_creature_key;
    int _damage_numbers_this_frame = 0, _gem_performance_mode_flag = 0;

    // ---- parts of the layout, bound when the object enters the tree ----
    CreaturePool* creature_pool = nullptr;
    GemPool* gem_pool = nullptr;
    DamageNumbers* damage_numbers = nullptr;
    Engine::AudioStreamPlayer* train_chugging_sfx = nullptr;
    Engine::CanvasLayer* ui_canvas_layer = nullptr;
    InGameSideBarUI* side_bar = nullptr;
    Engine::Label* timer_label = nullptr;
    Engine::Control* start_here = nullptr;
    CarriageInfo* carriage_info = nullptr;
    Engine::Control* trans_buttons_container = nullptr;
    Engine::BaseButton* pause_button = nullptr;
    Engine::BaseButton* music_button = nullptr;
    Engine::BaseButton* sfx_button = nullptr;
    Engine::BaseButton* ui_button = nullptr;
    Engine::BaseButton* speed_2x_button = nullptr;
    Engine::BaseButton* speed_3x_button = nullptr;
    GameTimer* check_hour_timer = nullptr;
    GameTimer* miner_check_timer = nullptr;
    InGameSFXCollection* in_game_sfx = nullptr;
    Engine::Label* mode_label = nullptr;
    Engine::Control* pause_controls_container = nullptr;
    Engine::Control* help_pause = nullptr;
    Engine::Control* help_toggle_dps = nullptr;
    Engine::Control* help_access_interface = nullptr;
    Engine::Control* swap_preview_container = nullptr;
    Engine::TextureRect* swap_preview_left = nullptr;
    Engine::TextureRect* swap_preview_right = nullptr;
    FlickeringLabelNodePool* flicker_label_pool = nullptr;
    Engine::Label* ui_tooltip = nullptr;
    PowerUpBar* power_up_bar = nullptr;
    DPSMeter* dps_meter = nullptr;
    PowerUpSpawner* power_up_spawner = nullptr;
    Engine::Node* creature_tooltip = nullptr;
    RelicManager* relic_manager = nullptr;
    TicketGenerator* tickets = nullptr;
    Engine::Control* ticket_container = nullptr;
    Engine::Label* ticket_label = nullptr;
    RelicTooltip* relic_tooltip = nullptr;
    LootFairySpawner* loot_fairy_spawner = nullptr;
    Engine::BaseButton* open_carriage_view = nullptr;
    Engine::Control* game_screen_container = nullptr;
    MineManager* mine_manager = nullptr;

    // ---- signals, in declaration order ----
    Engine::Signal<Creature*> CreatureEnteredObjectiveArea;
    Engine::Signal<Creature*> CreatureAttackedObjective;
    Engine::Signal<> ObjectiveKilled;
    Engine::Signal<> GameStarted;
    Engine::Signal<> StartRequested;
    Engine::Signal<Creature*> CreatureKilled;
    Engine::Signal<Creature*> BossKilled;
    Engine::Signal<> AllInStarted;

    // ---- kills ----
    // The match's handling of a creature's death: statistics and score, counters, out of the
    // grid and the registry, the gem or its gold, a power-up, CreatureKilled, then the corpse
    // fades (fade_out) or is released at once.
    void _OnCreatureKilled(Creature* creature, bool fade_out = true);
    // A boss left the field (killed, or taken off at once): lowers num_boss, then the rewards:
    // the lifetime count, a super boss's count (with the farming relic: the cash-out instead of
    // any reward), its relic chest, free rolls, the gem-value rise, BossKilled, a save once no
    // boss lives, and a super boss's achievements and difficulty unlocks.
    void _OnBossKilled(Creature* boss);
    // The gem-value rise of one gem-dropping boss at the present gem value, before the relic
    // and boon factors: 5, or from 50 on a tenth (at least 5) rounded to a tidy value.
    static LargeNumber BossGemValueIncrease(const LargeNumber& gem_value);
    // Adds the gem value times the factor (truncating) to the bonus gem value; with the toast
    // flag the rise shows over the objective with its sound.
    void MultiplyGemValue(double factor, bool toast = true);
    // A relic chest at the boss (none: a random point of the play area). The first gem-dropping
    // boss's chest of rarity Any draws its rarity from the first-chest odds (the lucky charm's
    // once per match). None once the game is over.
    RelicChest* _SpawnRelicChest(Creature* boss = nullptr, RelicRarity rarity = RelicRarity::Any);
    // Opens a chest lying on the map: out of the list (freed entries dropped with an error),
    // the game paused until the chest's relic choice closes, then a deferred save.
    void _OnRelicChestPressed(RelicChest* chest);
    void _OnRelicAdded(Relic* relic);
    void _OnRelicsChanged();
    void _OnBasicUpgradeUpgraded();
    void _OnEliteUpgradeUpgraded();
    // A dialog over the match: remembers whether the game was paused and hides the pause
    // overlays; closing pauses it again when it had been, and lets the meter show again.
    void _OnDialogOpened();
    void _OnDialogClosed();
    // ---- the end of a run ----
    // The camera's look after the result screen closes.
    static constexpr Engine::Vector2 c_GameOverCameraOffset{180.0f, 0.0f};
    // The objective's fall: the zoom on it, then the wait before the result screen.
    static constexpr double GameOverZoomSeconds = 0.75;
    static constexpr double GameOverWaitSeconds = 5.0;
    static constexpr float GameOverZoomIncrease = 0.3f;
    // The cash-out: the run ends, is recorded and erased; the result dialog when it earned a
    // whole point of EXP or a ticket, else the main menu at once.
    void ShowScoreAndExitToMainMenu();
    // The objective fell (a developer hotkey calls it too): the field stops at once, the run is
    // recorded and its save erased, the camera closes in on the objective and the result screen
    // comes 5.75 s later.
    void _OnObjectiveKilled();
    // Leaves for the main menu with the run saved (unless a boss lives or the run has not
    // started: then the file keeps its last save) and not recorded.
    void SaveAndExitToMainMenu();
    // Pauses the game under the result screen; with auto_return_to_main_menu the screen goes
    // back to the menu after its Continue.
    void _ShowGameOverScreen(bool auto_return_to_main_menu = false);
    // The result screen's choice: a new run, the main menu, the boons screen or quitting.
    void _OnGameOverScreenClosed(GameOverDialog::GameOverOption result);
    // Every end of a run: the speed it ended at is kept for the next run's first chest press,
    // and the end plays at 1x.
    void _KeepLastGameSpeed();
    // Tickets won from a creature: counted in the statistics, shown on the ticket counter and,
    // unless the tickets cheat is on, as a popup at the creature.
    void _OnTicketsGained(std::int64_t amount, Creature* from);
    // The corpse waits, fades to nothing over the fade time (game time) and is released. One
    // fade per corpse: a second call replaces the first. A creature not yet among the corpses
    // becomes one.
    void FadeOutCreature(Creature* creature, double wait = CorpseWaitSeconds, double fade = CorpseFadeSeconds);
    // The corpse leaves: moved away, out of dead_creatures, out of the world at the end of the
    // frame (back to its pool), opaque again. Nothing for a creature that is no corpse (any
    // more) or whose lease has changed since it died.
    void _ReleaseCreatureBody(Creature* creature);
    void _ReleaseCreatureBody(const CreatureRef& corpse);
    // Corpses fading now (tests read it).
    std::size_t FadingCount() const { return _Fades.size(); }

    // ---- spawning ----
    // Creatures that a search leaves out: handles, looked at in place and never copied.
    using Exclusions = std::span<const CreatureRef>;

    // Draws the kinds of ordinary, alternative and strong spawns for the current enemy level.
    void _UpdateCreatureKeys();
    // The director's events.
    void _OnSpawnTimerTimeout();
    void _OnStrongSpawnTimerTimeout();
    void _OnBossSpawnTimerTimeout();
    void _OnEnemyLevelIncreased(std::int64_t level);
    void _SpawnStrongCreature();
    // The next boss, leased past the pool's cap, registered and numbered; none for no key.
    Creature* _SpawnBoss();
    // Numbers a gem-dropping boss and decides whether it leaves a relic chest.
    void _CheckForRelicSpawn(Creature* boss);
    // Registers a leased creature: placed (the zero position means a random spawn point),
    // entered into the world, counted, scaled, sent at the objective, put in the grid and the
    // registry; ready to fight from the next frame. Returns it.
    Creature* _AddCreature(Creature* creature, Engine::Vector2 position = {}, double scaling = 0.0,
                           CreatureState initial_state = CreatureState::Moving, bool apply_scaling = true);
    // The same for the rest of the game, always scaled; none without a match.
    static Creature* SpawnCreature(Creature* creature, Engine::Vector2 position = {}, double scaling = 0.0,
                                   CreatureState initial_state = CreatureState::Moving);
    // A living registered creature has that key.
    bool IsSpecificCreatureOnMap(const std::string& key) const;
    // Takes a creature off the field at once (out of the world first), with no reward.
    void EmergencyCreatureRemove(Creature* creature);
    // The director's signals, connected once per director.
    void ConnectDirector(EndlessModeRunner* director);

    // ---- target searches (distances squared) ----
    static constexpr Exclusions NoExclusions{};
    Creature* SmartTargetCreature(const DefensiveCarriage* carriage, double min_sq, double max_sq,
                                  Exclusions exclude = NoExclusions);
    Creature* GetNearestCreature(Engine::Vector2 point, double min_sq, double max_sq, Exclusions exclude = NoExclusions,
                                 const DefensiveCarriage* carriage = nullptr) const;
    Creature* GetCreatureClosestToObjective(const DefensiveCarriage* carriage, Exclusions exclude = NoExclusions) const;
    Creature* GetCreatureWithHighestMaxHealth(Engine::Vector2 point, double min_sq, double max_sq) const;
    Creature* GetCreatureWithLowestMaxHealth(Engine::Vector2 point, double min_sq, double max_sq) const;
    Creature* GetStrongestCreature(const DefensiveCarriage* carriage, Exclusions exclude = NoExclusions) const;
    Creature* GetStrongestCreatureFromPoint(Engine::Vector2 point, double min_sq = 0.0, double max_sq = MaxFloat,
                                            Exclusions exclude = NoExclusions) const;
    Creature* GetBossInRange(const DefensiveCarriage* carriage) const;
    // Living creatures within the radius (plain units), in the grid's order; drops stale grid
    // ids and detached or dead registry entries on the way.
    std::vector<Creature*> GetCreaturesInRadius(Engine::Vector2 centre, double radius, Exclusions exclude = NoExclusions);
    Creature* FindLargestClump(const DefensiveCarriage* carriage);
    Creature* GetRandomCreature();
    std::vector<Creature*> GetRandomCreatures(std::int64_t count, Exclusions exclude = NoExclusions) const;
    // Recounts the living bosses into num_boss; whether there is one.
    bool HasBoss();

    // ---- statics of the match's geometry and state ----
    static double GetCurrentMaxHealthOfEnemyType(CreatureType type, CreatureSpawnType spawn_type = CreatureSpawnType::Default);
    static Engine::Vector2 GetClosestTrackPointTo(Engine::Vector2 position);
    static Engine::Vector2 GetObjectivePosition();
    static bool IsPerformanceModeLight(bool or_heavier = false);
    using ObjectiveDeathHandler = std::function<bool()>;
    // A token for the unregistration (callables cannot be compared); 0 without a match.
    static int RegisterOnObjectiveDeathHandler(ObjectiveDeathHandler handler, int priority = 0);
    static void UnregisterOnObjectiveDeathHandler(int token);

protected:
    void EnterTree() override;
    void ExitTree() override;
    // The per-frame step: the run clock and the match's timed mechanics.
    void Process(double delta) override;
    void PhysicsProcess(double delta) override;

private:
    void BindLayout();
    void SetUp();
    void AttachMap(std::unique_ptr<Engine::Node> map, const std::string& name_for_log);
    void StartDirector(Global::Difficulty difficulty);
    void ScheduleDeleteAfter();
    void StartTrainSound();
    void ApplyStartView(bool animate);
    void StartCarriageFromRightHand(const std::string& key);
    void _OnCreatureKilledSignal(Creature* creature) { _OnCreatureKilled(creature, true); }
    static bool IsExcluded(const Creature* creature, Exclusions exclude);
    // The greatest (highest) or least maximum health in the band, first of equals.
    Creature* MaxHealthPick(Engine::Vector2 point, double min_sq, double max_sq, bool highest) const;
    // Strongest walk shared by the carriage and point forms.
    Creature* StrongestWalk(Engine::Vector2 from, const DefensiveCarriage* carriage, double min_sq, double max_sq,
                            Exclusions exclude) const;
    // Advances the corpses' fades (game time).
    void AdvanceFades(double delta);
    // Gems and corpse releases of this frame, put on or taken off the field at its end.
    void FlushEndOfFrame();
    void ScheduleEndOfFrame();
    // The kill's gem: leased and placed for the end of the frame, or paid as gold.
    void DropGemOrGold(const LargeNumber& value, Engine::Vector2 position, bool random_in_playable = false);
    void _OnFocusChanged(bool focused);
    // Hands gold to the side bar's buffer.
    void PayGold(const LargeNumber& amount);
    static const std::string& EnemiesKilledGroup();
    // The kill's gem value: the cached total gem value times the creature's scale, truncating.
    static void GemValueOf(const Creature& creature, LargeNumber& into);
    bool IsCorpse(const Creature* creature) const;
    void AddCorpse(Creature* creature);
    void RemoveCorpseAt(std::size_t index);
    // Out of the world at the end of the frame (back to its pool), moved away, opaque again.
    void ReleaseNow(Creature* creature);

    // Train and carriage interface.
    void _OnCarriageFocused(TrainCarriage* carriage);
    void _OnCarriageSelected(TrainCarriage* carriage);
    void _OnCarriageDeselected(TrainCarriage* carriage);
    void _OnCarriageRemoved(TrainCarriage* carriage);
    void _OnCarriageSwapped(TrainCarriage* a, TrainCarriage* b);
    void _OnCarriageSwapCanceled();
    void _OnCarriageUpgraded(TrainCarriage* carriage);
    void _OnCarriageAddedCheckLength(TrainCarriage* carriage);
    void _UpdateModeLabel();
    void _HideCardInformation();
    void _CancelSwapPreview();

    Engine::WeakRef<Engine::Node> _Train;
    Engine::WeakRef<Engine::Node> _Director;
    Engine::WeakRef<Engine::Node> _DeleteAfter;
    Engine::WeakRef<Engine::Object> _Hovering;
    Engine::WeakRef<Engine::Object> _SwapLeftCarriage;
    Engine::Connection _LengthCheck;
    Engine::Connection _FirstChest;
    std::shared_ptr<Engine::Tween> _StartTween;
    std::shared_ptr<Engine::Tween> _FadeInTween;
    std::shared_ptr<Engine::Tween> _ArrowTween;
    std::shared_ptr<Engine::Tween> _ArrowBounce;
    bool _SetUp = false;
    bool _FirstChestHandled = false;
    // The camera's zoom on the fallen objective, which ends with the result screen.
    std::shared_ptr<Engine::Tween> _GameOverTween;
    // Registered this frame; ready to fight at its end.
    std::vector<CreatureRef> _BecomingReady;
    // A corpse's fade, kept at the corpse's index in dead_creatures.
    struct CorpseFade {
        CreatureRef corpse;
        double wait = 0.0, fade = 0.0, elapsed = 0.0;
    };
    std::vector<CorpseFade> _Fades;
    // Gems leased this frame, attached with their values at its end.
    struct PendingGem {
        Gem* gem = nullptr;
        LargeNumber value;
    };
    std::vector<PendingGem> _PendingGems;
    std::size_t _PendingGemCount = 0;
    // Corpses released this frame, out of the world at its end.
    std::vector<CreatureRef> _PendingReleases;
    std::vector<std::unique_ptr<PowerUp>> _PendingPowerUps;
    bool _EndOfFrameScheduled = false;
    // Scratch value of the kill path (its storage is reused).
    LargeNumber _KillValue;
    Engine::Connection _FocusConnection;
    // The row's "enabled" marks, in row order.
    std::array<bool, 6> _InterfaceButtonEnabled{true, true, true, true, true, true};
    std::shared_ptr<Engine::Tween> _ui_tooltip_tween;
    void _ShowInterfaceButtonTooltip(Engine::BaseButton* button);
    void _StartTooltipFade();
    void _SetMuteButton(Engine::BaseButton* button, int index, bool unmuted);
    void _ToggleMuteSetting(const char* key, Engine::BaseButton* button, int index);
    void _SetTopSpeedPicture();
    void _ShowHelpAccessInterface(InputDeviceType type);
    // The frame-rate cap of the settings (0: none).
    int _fps_cap = 60;
    std::int64_t _ShownClockSecond = -1;
};
