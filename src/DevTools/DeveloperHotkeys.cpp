// The developer shortcuts; see DeveloperHotkeys.h.
#include "DevTools/DeveloperHotkeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "DevTools/CreateCarriagePrompt.h"
#include "DevTools/QuickTextPrompt.h"
#include "Engine/Canvas/Camera2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/UI/BaseButton.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/PowerUpDb.h"
#include "Global/Relics/RelicChest.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/InputHandler.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Global/SeenFile.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/ToastRunner.h"
#include "UI/Dialog/SelectCarriageDialog.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/LargeNumber.h"
#include "Util/NumberFormat.h"
#include "Util/ToText.h"

namespace {
// The log is created on first use, so it does not depend on the order in which static objects of
// other source files are built.
const Log& Logger() {
    static const Log log("DeveloperHotkeys");
    return log;
}

using Options = QuickTextPrompt::Options;
namespace Key = Engine::Key;

// Wraps the prompt call for the rows below. The answer is handed over as a callback that outlives
// this call, so the callbacks capture by value or capture nothing, and look up the scene again
// when they run.
void Ask(const std::string& label, const std::string& placeholder, std::function<void(const std::string&)> answer) {
    QuickTextPrompt::Prompt(DeveloperHotkeys::PromptParent(), label, std::move(answer), Options{{"placeholder", placeholder}});
}

GameScene* Scene() { return GameScene::Instance(); }
// An open scene is not enough: until its started flag is set, rows marked needs_run do nothing.
bool RunStarted() { return Scene() && Scene()->started; }

// Without an open match this returns silently. With one, a null creature is logged as a warning,
// because the caller gets no result to test.
void SpawnFromPool(const std::string& key) {
    GameScene* scene = Scene();
    if (!scene) return;
    Creature* creature = CreatureDb::Create(key, scene->creature_pool);
    if (creature) GameScene::SpawnCreature(creature);
    else Logger().Warn("Cannot spawn '{}': the pool refused or no such creature", key);
}

// Picks a point in a square, not a circle, around the objective. With a spread of 1000 each axis
// moves by up to 1000 on its own, so a corner lies about 1414 away. With no scene or no objective
// the square is centred on the world origin.
Engine::Vector2 NearObjective(double spread) {
    GameScene* scene = Scene();
    Engine::Vector2 at = scene && scene->objective ? scene->objective->GetGlobalPosition() : Engine::Vector2{};
    at.x += float(Rand::FloatRange(-spread, spread));
    at.y += float(Rand::FloatRange(-spread, spread));
    return at;
}

// Some rows call this after a reset, so that the cleared values are written out at once.
void SaveProfile() { Global::Meta().Save(); }

// The carriage is empty for relics that need none. A missing relic manager counts as a refusal, so
// the user sees the "Unable" toast either way.
void AddRelicToast(const std::string& key, const std::string& carriage) {
    RelicManager* relics = Global::Relics();
    const bool added = relics && relics->AddRelic(key, carriage);
    ToastRunner::Show(added ? fmt::format("Added relic '{}'.", key) : fmt::format("Unable to add relic '{}'.", key));
}

// The order of the rows is part of the behaviour, because Match stops at the first hit. For one
// letter, the Ctrl+Alt row stands before the Ctrl row and before any Alt row that lacks an
// exclusion; placed after them it could not be reached. Rows marked needs_run may use Scene()
// without a null test, since OnKeyPressed has checked it. Clearing that flag on such a row would
// let it dereference null.
std::vector<DeveloperHotkeys::Row> BuildTable() {
    using Row = DeveloperHotkeys::Row;
    const int L = Key::Letter('l'), T = Key::Letter('t'), B = Key::Letter('b'), R = Key::Letter('r'),
              S = Key::Letter('s'), F = Key::Letter('f'), C = Key::Letter('c'), G = Key::Letter('g'),
              Z = Key::Letter('z'), P = Key::Letter('p'), D = Key::Letter('d'), O = Key::Letter('o'),
              E = Key::Letter('e'), H = Key::Letter('h'), U = Key::Letter('u'), Q = Key::Letter('q'),
              W = Key::Letter('w');
    const int Ctrl = Key::Ctrl, Alt = Key::Alt;
    std::vector<Row> rows;
    // This row stands first among the L rows, so it must exclude Ctrl; otherwise it would also
    // take Ctrl+Alt+L, which belongs to the next row.
    rows.push_back({"Alt+L", L, Alt, -1, Ctrl, true, [] { SpawnFromPool("loot_fairy"); }});
    rows.push_back({"Ctrl+Alt+L", L, Ctrl, Alt, -1, false, [] {
                        Ask("Enter locale for formatting numbers:", "en_US", [](const std::string& answer) {
                            if (!answer.empty()) NumberFormat::SetLocale(answer);
                        });
                    }});
    rows.push_back({"Ctrl+L", L, Ctrl, -1, -1, false, [] { InputHandler::SwitchToNextLocale(); }});
    rows.push_back({"Ctrl+Alt+T", T, Ctrl, Alt, -1, false, [] {
                        const auto& tutorials = Global::Meta().Tutorials();
                        if (tutorials.empty()) return;
                        auto it = tutorials.begin();
                        // The empty case has returned above, because size - 1 would give the range
                        // 0 to -1. With one or more tutorials the upper bound keeps the iterator
                        // short of end(), so it can be dereferenced.
                        std::advance(it, Rand::IntRange(0, std::int64_t(tutorials.size()) - 1));
                        Global::Meta().ShowTutorial(it->first, false);
                    }});
    rows.push_back({"Ctrl+T", T, Ctrl, -1, -1, false, [] {
                        Ask("Set to how many tickets?", "1000", [](const std::string& answer) {
                            // Commas go first because ReadWhole wants digits only: "1,000" becomes
                            // "1000" and reads as 1000, while unstripped it would be refused. The
                            // toast then shows the count read back from the profile, not the typed
                            // one.
                            const auto tickets = DeveloperHotkeys::ReadWhole(DeveloperHotkeys::WithoutCommas(answer));
                            if (!tickets) return;
                            Global::Meta().SetTickets(*tickets);
                            ToastRunner::Show(fmt::format("Ticket count set to [color=green]{}[/color]",
                                                          NumberFormat::FormatNumberWithSeparators(double(Global::Meta().GetTickets()), false)));
                        });
                    }});
    rows.push_back({"Alt+T", T, Alt, -1, -1, false, [] {
                        Global::Meta().MarkAllTutorialsAsNotSeen();
                        ToastRunner::Show("Tutorials reset.");
                    }});
    rows.push_back({"Ctrl+Alt+B", B, Ctrl, Alt, -1, false, [] {
                        Ask("Spawn boss key:", "splitter", [](const std::string& answer) {
                            // An unknown key is dropped here without a message, so the warning in
                            // SpawnFromPool is left for a creature that exists in the table but
                            // could not be made.
                            if (CreatureDb::Find(answer)) SpawnFromPool(answer);
                        });
                    }});
    rows.push_back({"Ctrl+B", B, Ctrl, -1, -1, true, [] {
                        // Scene() is used without a test here, which holds only because the row is
                        // marked needs_run.
                        if (Scene()->_SpawnBoss()) ToastRunner::Show("Spawned a boss.");
                    }});
    rows.push_back({"Alt+B", B, Alt, -1, -1, false, [] {
                        MetaData& meta = Global::Meta();
                        meta.SetTickets(0);
                        meta.ResetBoons(false, false);
                        SaveProfile();
                        ToastRunner::Show("Boons/tickets reset to 0.");
                    }});
    rows.push_back({"Ctrl+Alt+R", R, Ctrl, Alt, -1, false, [] {
                        PlatformAPI* platform = PlatformAPI::Instance();
                        // With no platform layer the error becomes Unavailable and takes the
                        // failure branch. The local scores are reset only after the platform has
                        // reported success, so a failed call leaves them as they were.
                        const Engine::ErrorCode error = platform ? platform->ResetAchievements() : Engine::ErrorCode::Unavailable;
                        if (error == Engine::ErrorCode::Ok) {
                            Global::Meta().ResetScores(true);
                            ToastRunner::Show("All achievements reset.");
                        } else {
                            ToastRunner::Show(fmt::format("[color=red]Failed to reset achievements: {}[/color]",
                                                          Log::ErrorCodeToString(error)));
                        }
                    }});
    rows.push_back({"Ctrl+Alt+S", S, Ctrl, Alt, -1, false, [] {
                        Global::Meta().ResetScores(false);
                        SaveProfile();
                        ToastRunner::Show("Record scores reset.");
                    }});
    rows.push_back({"Ctrl+S", S, Ctrl, -1, -1, false, [] { GameSaveFile::SaveState(); }});
    rows.push_back({"Alt+S", S, Alt, -1, -1, true, [] {
                        Ask("Set shop level:", "", [](const std::string& answer) {
                            const auto level = DeveloperHotkeys::ReadWhole(answer);
                            if (!level) return;
                            // Out-of-range levels are pulled in, not refused: 0 becomes 1 and 500
                            // becomes 99. The level is stored before the price factor is worked
                            // out from it, and both are in place before the carriages are
                            // upgraded.
                            GameVars::ShopLevel = std::clamp<std::int64_t>(*level, 1, 99);
                            // Its own factor: the elite upgrade's would overflow above level 40.
                            GameVars::ChestPriceIncreaseFactor = DeveloperHotkeys::ShopLevelFactor(GameVars::ShopLevel);
                            if (Train* train = Global::Player()) train->UpgradeCarriagesBelowShopLevel(true);
                        });
                    }});
    // Alt is excluded and there is no other F row, so Ctrl+Alt+F matches nothing and the press is
    // left to others.
    rows.push_back({"Ctrl+F", F, Ctrl, -1, Alt, false, [] { Game::LoadGame(); }});
    rows.push_back({"Alt+C", C, Alt, -1, -1, true, [] {
                        static constexpr RelicRarity rarities[] = {RelicRarity::Common, RelicRarity::Uncommon, RelicRarity::Rare};
                        // The index range is tied to the three entries above; a rarity added to
                        // the array also needs a higher upper bound here.
                        const RelicRarity rarity = rarities[Rand::IntRange(0, 2)];
                        if (RelicChest* chest = Scene()->_SpawnRelicChest(nullptr, rarity)) chest->SetGlobalPosition(NearObjective(1000.0));
                    }});
    rows.push_back({"Ctrl+C", C, Ctrl, -1, -1, false, [] {
                        CreateCarriagePrompt* prompt = CreateCarriagePrompt::Show(DeveloperHotkeys::LastCarriageKey);
                        // The signal is a member of the prompt, so the captured pointer is used
                        // while that same prompt is emitting. Storing the key lets the next Ctrl+C
                        // open with it.
                        if (prompt) prompt->Added.Connect(prompt, [prompt](TrainCarriage*) { DeveloperHotkeys::LastCarriageKey = prompt->AddedKey; });
                    }});
    rows.push_back({"Ctrl+G", G, Ctrl, -1, -1, false, [] {
                        Ask("Set gold to:", "1000000", [](const std::string& answer) {
                            const std::string text = DeveloperHotkeys::WithoutCommas(answer);
                            // An answer made only of commas is empty by now and is ignored like a
                            // blank one. Text that the number parser rejects changes nothing
                            // either, because the flag is tested before the assignment.
                            if (text.empty()) return;
                            bool ok = false;
                            const LargeNumber gold = LargeNumber::from_string(text, &ok);
                            if (!ok) return;
                            GameVars::GoldCount = gold;
                            // GoldCount is assigned directly, so the side bar is told to redraw
                            // its figure. Outside a match the count is still set and the refresh
                            // is skipped.
                            if (GameScene* scene = Scene(); scene && scene->side_bar) scene->side_bar->RefreshGoldDisplay();
                            ToastRunner::Show(fmt::format("Gold set to [color=green]{}[/color]", NumberFormat::FormatLargeNumber(gold)));
                        });
                    }});
    rows.push_back({"Ctrl+Z", Z, Ctrl, -1, -1, false, [] {
                        Ask("Set zoom to: ", "1.0", [](const std::string& answer) {
                            const auto zoom = DeveloperHotkeys::ReadReal(answer);
                            // The scene is looked up when the answer arrives, since the match may
                            // have closed while the prompt was open. One number is used for both
                            // axes, so the picture keeps its proportions.
                            GameScene* scene = Scene();
                            if (zoom && scene && scene->camera) scene->camera->SetZoom({float(*zoom), float(*zoom)});
                        });
                    }});
    rows.push_back({"Alt+P", P, Alt, -1, -1, false, [] {
                        Ask("Spawn power-up: ", "air_support", [](const std::string& answer) {
                            if (PowerUpDb::Find(answer)) GameScene::SpawnPowerUp(answer);
                        });
                    }});
    rows.push_back({"Ctrl+P", P, Ctrl, -1, -1, false, [] {
                        GameScene* scene = Scene();
                        EndlessModeRunner* director = scene ? scene->GetDirector() : nullptr;
                        if (!director) return;
                        // One shortcut does both jobs: the director's present state decides which,
                        // so no flag has to be kept here.
                        if (director->IsPaused()) {
                            director->Resume();
                            ToastRunner::Show("Endless Mode resumed.");
                        } else {
                            director->Pause();
                            ToastRunner::Show("Endless Mode paused.");
                        }
                    }});
    rows.push_back({"Alt+D", D, Alt, -1, -1, true, [] {
                        Train* train = Global::Player();
                        if (!train) return;
                        for (const auto& row : TrainDb::Carriages()) {
                            // Carriage types the profile already records at level 4 or higher are
                            // skipped; the others are added at level 4 in table order. The first
                            // one that cannot be created, or that the train refuses, ends the
                            // loop, so later types are not tried.
                            if (Global::Meta().GetHighestLevelOfCarriage(row.Key) >= 4) continue;
                            auto carriage = TrainDb::CreateCarriage(row.Key, 4);
                            if (!carriage || !train->Add(std::move(carriage))) break;
                        }
                    }});
    rows.push_back({"Ctrl+O", O, Ctrl, -1, -1, false, [] {
                        GameScene* scene = Scene();
                        // Only the signal is raised. Listeners react as to a kill, while this row
                        // itself changes nothing on the objective.
                        if (scene && scene->objective) scene->objective->Killed.Emit();
                    }});
    rows.push_back({"Ctrl+Alt+E", E, Ctrl, Alt, -1, false, [] {
                        Ask("Set EXP to:", "1000", [](const std::string& answer) {
                            const auto exp = DeveloperHotkeys::ReadWhole(answer);
                            if (exp && *exp >= 0) Global::Meta().SetEXP(*exp);
                        });
                    }});
    rows.push_back({"Ctrl+E", E, Ctrl, -1, -1, false, [] {
                        Ask("Game Speed:", "1.0", [](const std::string& answer) {
                            const auto speed = DeveloperHotkeys::ReadReal(answer);
                            if (!speed) return;
                            // A speed of zero or less, or above 100, falls back to normal speed
                            // instead of being clamped: 250 gives 1.0, not 100. Text that is not a
                            // number has already returned and leaves the speed alone.
                            Global::SetGameSpeed(*speed <= 0.0 || *speed > 100.0 ? 1.0 : *speed);
                        });
                    }});
    rows.push_back({"Ctrl+H", H, Ctrl, -1, -1, false, [] {
                        GameScene* scene = Scene();
                        if (!scene) return;
                        // Each control flips its own visibility, so controls that start out
                        // different stay different. A null entry is skipped.
                        if (scene->timer_label) scene->timer_label->SetVisible(!scene->timer_label->IsVisible());
                        for (Engine::BaseButton* button : {scene->pause_button, scene->music_button, scene->sfx_button, scene->ui_button})
                            if (button) button->SetVisible(!button->IsVisible());
                    }});
    rows.push_back({"Ctrl+Alt+U", U, Ctrl, Alt, -1, false, [] {
                        Global::Meta().ResetLevels(false);
                        SaveProfile();
                        ToastRunner::Show("All unlocks/EXP reset.");
                    }});
    rows.push_back({"Ctrl+Alt+Q", Q, Ctrl, Alt, -1, false, [] {
                        Global::Meta().Reset(false);
                        Global::Seen().Reset(false);
                        SaveProfile();
                        ToastRunner::Show("Full reset completed.");
                    }});
    rows.push_back({"Ctrl+Q", Q, Ctrl, -1, -1, false, [] {
                        GameScene* scene = Scene();
                        if (!scene) return;
                        CreatureDb::CreateTargetDummy(scene->creature_pool, NearObjective(800.0));
                    }});
    rows.push_back({"Ctrl+Alt+W", W, Ctrl, Alt, -1, true, [] {
                        InfinitePowerSource* objective = Scene()->objective;
                        if (!objective) return;
                        // A toggle driven by the objective's own flag. Switching off clears the
                        // remaining time together with the flag; switching on passes a duration so
                        // large that it acts as a switch rather than a timer. The toast reads the
                        // flag afterwards and so reports the new state.
                        if (objective->IsImmune) {
                            objective->ImmunityTimeLeft = 0.0;
                            objective->IsImmune = false;
                        } else {
                            objective->MakeImmune(99999999999999.0);
                        }
                        ToastRunner::Show("Objective immunity: " + ToText(objective->IsImmune));
                    }});
    rows.push_back({"Ctrl+W", W, Ctrl, -1, -1, false, [] {
                        Ask("Relic key:", "sniper_boom", [](const std::string& key) {
                            const auto* row = RelicDb::FindRow(key);
                            if (!row) return;
                            // Relics that are not tied to a carriage are added at once; the others
                            // go on to the selection dialog, and the relic is added only from its
                            // answer.
                            if (!row->PromptForCarriage) {
                                AddRelicToast(key, {});
                                return;
                            }
                            // With no targeted carriages the filter list stays empty, so this row
                            // puts no limit on the choice. Otherwise the filter holds its own copy
                            // of the target list and does not depend on the relic row staying in
                            // place.
                            std::vector<SelectCarriageDialog::Filter> filters;
                            if (!row->CarriagesTargeted.empty())
                                filters.push_back([targets = row->CarriagesTargeted](const std::string& carriage) {
                                    return std::find(targets.begin(), targets.end(), carriage) != targets.end();
                                });
                            // The key is captured by value because the parameter is a reference
                            // that may be gone when the dialog answers. An empty carriage name
                            // adds nothing and shows no toast.
                            SelectCarriageDialog::Show(filters, [key](const std::string& carriage) {
                                if (!carriage.empty()) AddRelicToast(key, carriage);
                            });
                        });
                    }});
    rows.push_back({"Alt+W", W, Alt, -1, -1, false, [] {
                        RelicManager* relics = Global::Relics();
                        Relic* relic = relics ? relics->AddRandomRelic() : nullptr;
                        ToastRunner::Show(relic ? fmt::format("Added relic '{}'.", relic->Key) : "[color=red]Unable to create relic.[/color]");
                    }});
    return rows;
}
} // namespace

// The table is built once, on first use, and not changed afterwards, so the row pointers returned
// by Match stay valid for the rest of the program.
const std::vector<DeveloperHotkeys::Row>& DeveloperHotkeys::Table() {
    static const std::vector<Row> table = BuildTable();
    return table;
}

// An unused modifier is -1, and extra held keys do not rule a row out. With Ctrl+Alt+P held, the
// Alt+P row matches first and Ctrl+P is not reached; with Ctrl+Alt+L held, the Alt+L row is passed
// over by its exclusion and the next row wins.
const DeveloperHotkeys::Row* DeveloperHotkeys::Match() {
    for (const Row& row : Table()) {
        if (!InputHandler::IsKeyPressed(row.key, row.modifier1, row.modifier2)) continue;
        if (row.without > -1 && InputHandler::IsKeyPressed(row.without)) continue;
        return &row;
    }
    return nullptr;
}

// The event itself is not read; Match asks the input state instead. A matched row that needs a run
// takes the press even when no run has started: its action is skipped but the result is still
// true, so the press does not fall through to another handler.
bool DeveloperHotkeys::OnKeyPressed(const Engine::InputEventKey&) {
    const Row* row = Match();
    if (!row) return false;
    Logger().Debug("Developer hotkey {}", row->name);
    if (!row->needs_run || RunStarted()) row->action();
    return true;
}

std::optional<std::int64_t> DeveloperHotkeys::ReadWhole(std::string_view text) {
    // std::from_chars accepts a minus but no plus, so one leading plus is removed by hand. "+25"
    // reads as 25, while "++25" and a lone "+" are refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the error code catches text without digits and values beyond 64 bits,
    // the end pointer catches trailing text. "12a" parses 12 without an error but stops before the
    // "a", so it gives no value.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> DeveloperHotkeys::ReadReal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars also accepts "inf" and "nan", so the finite test is needed on top of the two
    // whole-text tests. "1e3" reads as 1000; "1e400" is out of range and gives no value.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string DeveloperHotkeys::WithoutCommas(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ',') out += c;
    return out;
}

std::int64_t DeveloperHotkeys::ShopLevelFactor(std::int64_t level) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    std::int64_t factor = 1;
    for (std::int64_t i = 1; i < level; ++i) {
        // The test comes before the multiplication because signed overflow is undefined. Level 5
        // multiplies four times and gives 81. At level 40 the last step starts from 3^38, still
        // below a third of the maximum; level 41 would start from 3^39, which is above it, so the
        // maximum is returned. Levels of 1 and below skip the loop and give 1.
        if (factor > max / 3) return max;
        factor *= 3;
    }
    return factor;
}

// The candidates are tried in order, and the result is null only when there is not even a scene
// tree.
Engine::Node* DeveloperHotkeys::PromptParent() {
    if (Game* game = Game::Instance()) return game;
    if (GameScene* scene = GameScene::Instance()) return scene;
    Engine::SceneTree* tree = Engine::SceneTree::Instance();
    return tree ? tree->GetRoot() : nullptr;
}
