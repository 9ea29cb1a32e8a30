/*
 * Runs the shell around one carriage: its child parts, its pictures, its unit, and the pointer
 * marks used while the game is paused. BuildParts has to come first, because the later steps work
 * through the child pointers it stores; LoadData then creates the unit and requests the pictures,
 * and EnterTree applies what arrived while the shell was off the tree. Star level matters to
 * LoadData, which picks the plate from it, so it is set before loading. The shells share one
 * process-wide list, which focusing and clicking walk to find the shell that held the mark before.
 */
#include "GameObjects/Train/TrainCarriage.h"

#include <algorithm>

#include "Engine/Canvas/CanvasFormats.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/RemoteTransform2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Control.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Platform/PlatformAPI.h"

namespace {

// Every shell made and not yet freed, in the order they were made: focus and swap marks are
// exclusive among them, on the train or not.
std::vector<TrainCarriage*>& LiveShells() {
    // Built on first use, so a shell made during the static initialisation of another file still
    // finds a ready list. AllCarriages hands out this same vector, so making or freeing a shell
    // while looping over it with iterators invalidates them.
    static std::vector<TrainCarriage*> shells;
    return shells;
}

// Counts shells made, not shells alive: names run TrainCarriage#0, TrainCarriage#1 and so on, and
// the number of a freed shell is not given out again.
std::uint64_t g_ShellCounter = 0;
// Set by the first shell made and not cleared afterwards, so the plate pictures are requested once
// per process.
bool g_PlatesRequested = false;

// Clamps while the value is still signed; a negative one cast first would become a huge index.
// With seven plates, index 8 becomes 6 and -1 becomes 0.
std::size_t PlateIndex(std::int64_t index) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, TrainCarriage::PlateCount - 1));
}


} // namespace

TrainCarriage::TrainCarriage() : Engine::Area2D("TrainCarriage#" + std::to_string(g_ShellCounter++)) {
    AddToGroup(GroupName);
    LiveShells().push_back(this);
    // The pointer is taken while the game is paused; the unit keeps its own pausable mode.
    SetProcessMode(Engine::ProcessMode::Always);
    SetCollisionLayer(Collision::Bit(Collision::Train));
    SetCollisionMask(Collision::Bit(Collision::Creatures));
    SetInputPickable(true);
    SetZIndex(Global::Z_Units);
    if (!g_PlatesRequested) {
        g_PlatesRequested = true;
        // Pictures load through the resource cache only once their format is known to it.
        Engine::CanvasFormats::Register();
        Global::Resources().BackgroundLoad(PlateTexturePaths());
    }
}

TrainCarriage::~TrainCarriage() {
    auto& shells = LiveShells();
    // remove keeps the order of the remaining shells, on which the making order promised by
    // AllCarriages rests.
    shells.erase(std::remove(shells.begin(), shells.end(), this), shells.end());
}

// The members set here are plain pointers to children of this node and are not freed by this
// class. A second call would add a second set of parts and point the members at it.
void TrainCarriage::BuildParts() {
    auto* bottom = AddNew<Engine::Sprite2D>("Bottom");
    auto* top = AddNew<Engine::Sprite2D>("Top");
    auto* emitter = AddNew<Engine::CpuParticles2D>("LevelUpEmitter");
    // One burst of 24 particles living 0.6 seconds, with high explosiveness so that they leave
    // almost together. It stays off until _PlayLevelUpBurst switches it on.
    emitter->SetOneShot(true);
    emitter->SetAmount(24);
    emitter->SetLifetime(0.6f);
    emitter->SetExplosiveness(0.9f);
    emitter->SetEmitting(false);
    AddNew<Engine::RemoteTransform2D>("RemoteTransform")->SetUpdateScale(false);
    AddChild(new Engine::CollisionShape2D(Engine::Shape2D::Rectangle({Width, Height})));
    auto* control = AddNew<Engine::Control>("MouseControl");
    control->SetSize({Width, Height});
    // The collision rectangle is centred on the shell, while a control is placed by its top-left
    // corner; (-16, -12) makes the two cover the same 32 x 24 box.
    control->SetPosition({-Width / 2, -Height / 2});
    control->SetFocusMode(Engine::FocusMode::All);
    // The control is there for keyboard focus. Ignoring the mouse lets pointer events through to
    // the shell's own picking, which feeds _OnInputEvent.
    control->SetMouseFilter(Engine::MouseFilter::Ignore);
    control->Hide();

    _Bottom = bottom;
    _Top = top;
    _LevelUpEmitter = emitter;
    _RemoteTransform = GetNode<Engine::RemoteTransform2D>("RemoteTransform");
    _MouseControl = control;

    BodyEntered.Connect(this, &TrainCarriage::_on_body_entered);
    MouseEntered.Connect(this, &TrainCarriage::_OnMouseEntered);
    MouseExited.Connect(this, &TrainCarriage::_OnMouseExited);
    InputEventReceived.Connect(this, &TrainCarriage::_OnInputEvent);
}

// ---------------------------------------------------------------------------------------
// Derived values

std::string TrainCarriage::DisplayName() const { return Engine::Tr(TrainDb::NameKey(Key)); }
std::string TrainCarriage::Description() const { return Engine::Tr(TrainDb::DescriptionKey(Key)); }

Engine::Rect2 TrainCarriage::Rect() const { return {GetGlobalPosition(), {32.0f, 32.0f}}; }

void TrainCarriage::SetKills(std::int64_t kills) {
    // Without a unit the number is dropped and Kills() goes on giving 0, so counters are set after
    // LoadData has made the unit. The two setters below follow the same rule.
    if (_TopNode) _TopNode->SetKills(kills);
}
void TrainCarriage::SetBossKills(std::int64_t kills) {
    if (_TopNode) _TopNode->SetBossKills(kills);
}
void TrainCarriage::SetMoneyGenerated(const LargeNumber& money) {
    if (_TopNode) _TopNode->SetMoneyGenerated(money);
}

std::string TrainCarriage::ToString() const {
    return "TrainCarriage[Key=" + Key + ", Lvl=" + std::to_string(StarLevel) + ", TopNode=" + (_TopNode ? _TopNode->GetName() : "<null>") + "]";
}

// ---------------------------------------------------------------------------------------
// The world

void TrainCarriage::EnterTree() {
    Engine::Area2D::EnterTree();
    // Connected on each entry and dropped in ExitTree, so a shell that leaves the train and
    // returns still has a single connection.
    if (Game* game = Game::Instance()) _PauseConnection = game->PauseToggled.Connect(this, [this] { _OnPauseToggled(); });
    // A shell off the tree hears no pause signal, so the state is read afresh here.
    _IsPaused = Game::IsPaused();
    // Pictures that arrived while the shell was off the tree were only stored; here they reach the
    // sprites.
    if (_Top && _TopTexture) _Top->SetTexture(_TopTexture);
    if (_Bottom && _BottomTexture) _Bottom->SetTexture(_BottomTexture);
    if (_PendingBurst) {
        // Cleared before playing, so leaving and entering again does not repeat the burst.
        _PendingBurst = false;
        _PlayLevelUpBurst();
    }
    // The material is made on the first entry and kept for later ones. Until then
    // SetOutlineVisible has nothing to work on and returns at once.
    if (_Bottom && !_Outline) {
        _Outline = Engine::Material::Create(Engine::Material::OutlinePath);
        _Bottom->SetMaterial(_Outline);
        SetOutlineVisible(false);
    }
    if (_RemoteTransform && _TopNode) _RemoteTransform->SetRemotePath("../" + _TopNode->GetName());
    // Picking is off on phones; the public Click() still leads to the same swap logic.
    if (PlatformAPI::IsUsingPhone()) SetInputPickable(false);
    SetProcess(true);
}

void TrainCarriage::ExitTree() {
    _PauseConnection.Disconnect();
    Engine::Area2D::ExitTree();
}

void TrainCarriage::Process(double) {
    // The mark is painted again each frame, because other paths reset the outline: when the
    // pointer leaves a marked shell, SetIsFocused(false) sets its thickness to 0 and the next
    // frame brings the yellow back.
    if (!_IsSwapping) return;
    _SetTint(Chartreuse);
    SetOutlineVisible(true, Yellow, 10.0f);
}

void TrainCarriage::SetOutlineVisible(bool visible, Engine::Color color, float thickness) {
    if (!_Outline) return;
    _Outline->SetShaderParameter("line_color", color);
    // Hiding means a thickness of 0; the material stays on the plate sprite.
    _Outline->SetShaderParameter("line_thickness", visible ? thickness : 0.0f);
}

// The top picture, the plate and the unit (a child, though placed in world space) take the
// shell's tint through the tree; tinting them too would square the colour.
void TrainCarriage::_SetTint(Engine::Color color) { SetModulate(color); }

// ---------------------------------------------------------------------------------------
// Loading

void TrainCarriage::LoadData(const TrainDb::CarriageRow& row) {
    // The message does not stop the call; loading goes on.
    if (!Engine::IsMainThread()) _logger.Error("LoadData of {} called off the main thread", ToString());
    BaseData = row;
    Key = row.Key;
    const std::string plate_path = row.BottomTexture;
    const std::string top_path = TrainDb::TopTexturePath(row);
    const std::string unit_path = TrainDb::LayoutPath(row);
    Type = row.Type.value_or(CarriageType::Defensive);
    Quality = row.Quality.value_or(CarriageQuality::Common);
    _AttackStats = row.Attack.value_or(AttackRecord{});

    // A unit that already exists is kept, so a second LoadData renews identity and pictures but
    // neither replaces the unit nor hands it the attack record again.
    const bool load_unit = _TopNode == nullptr;
    // The whole count is added before any load starts, so a load that completes at once cannot
    // bring it to zero early. A first load without a plate path adds 2 (unit and top picture), a
    // reload adds 1. It adds to the old value because earlier streams may still be pending.
    _ItemsToLoad += (load_unit ? 1 : 0) + (plate_path.empty() ? 0 : 1) + 1;

    if (load_unit) {
        const auto layout = Global::Resources().GetAs<Engine::Layout>(unit_path);
        std::unique_ptr<CarriageUnit> unit = layout ? layout->InstantiateAs<CarriageUnit>() : nullptr;
        if (unit) {
            // The unit lives in world space; the remote transform carries the shell's place to it.
            unit->SetTopLevel(true);
            unit->SetProcessMode(Engine::ProcessMode::Pausable);
            unit->SetZIndex(Global::Z_Units + 1);
            // Absolute depth: a relative one would have the shell's own Z_Units added on top.
            unit->SetZAsRelative(false);
            // The tree owns the unit from here on; _TopNode is a borrowed pointer.
            _TopNode = static_cast<CarriageUnit*>(AddChild(std::move(unit)));
            // The transform node and the unit are both children of the shell, so the path climbs
            // one step and comes down by the unit's name.
            if (_RemoteTransform && _TopNode) _RemoteTransform->SetRemotePath("../" + _TopNode->GetName());
            if (_TopNode) _TopNode->SetAttackStats(Key, _AttackStats);
        } else {
            _logger.Error("The unit layout '{}' of carriage '{}' gives no carriage unit", unit_path, Key);
        }
        // Also reached when the layout gave no unit, so a failure does not hold FinishedLoading
        // back.
        _OnFinishedLoad();
    }

    if (!plate_path.empty()) {
        // The shell may be freed before the picture arrives, hence the weak reference. A resource
        // that is no texture leaves the picture as it was but still counts as a finished item.
        Global::Resources().Stream(plate_path, [self = Engine::WeakRef<TrainCarriage>(this)](const Engine::ResourcePtr& resource) {
            if (!self.IsValid()) return;
            if (auto texture = std::dynamic_pointer_cast<Engine::Texture>(resource)) self.Get()->SetBottomTexture(texture);
            self.Get()->_OnFinishedLoad();
        });
    } else {
        // Fetched directly rather than streamed, so it is not part of _ItemsToLoad. StarLevel has
        // to hold its final value by now, or the plate shows the wrong level.
        SetBottomTexture(GetBottomCarriageTexture(StarLevel));
    }

    Global::Resources().Stream(top_path, [self = Engine::WeakRef<TrainCarriage>(this)](const Engine::ResourcePtr& resource) {
        if (!self.IsValid()) return;
        if (auto texture = std::dynamic_pointer_cast<Engine::Texture>(resource)) self.Get()->SetTopTexture(texture);
        self.Get()->_OnFinishedLoad();
    });
}

void TrainCarriage::SetBottomTexture(std::shared_ptr<Engine::Texture> texture) {
    // A null picture keeps the one already shown.
    if (!texture) return;
    _BottomTexture = std::move(texture);
    if (IsInsideTree() && _Bottom) _Bottom->SetTexture(_BottomTexture);
}

void TrainCarriage::SetTopTexture(std::shared_ptr<Engine::Texture> texture) {
    if (!texture) return;
    _TopTexture = std::move(texture);
    if (IsInsideTree() && _Top) _Top->SetTexture(_TopTexture);
}

void TrainCarriage::_OnFinishedLoad() {
    // Keeps a surplus call from taking the count below zero, where IsFinishedLoading, which
    // compares with exactly 0, would stay false.
    if (_ItemsToLoad <= 0) return;
    if (--_ItemsToLoad == 0) FinishedLoading.Emit();
}

// ---------------------------------------------------------------------------------------
// Star levels

void TrainCarriage::ApplyStarLevelScaling(bool fire_emitter) {
    // Level 1 is the unscaled state, so it gets neither scaling nor a burst.
    if (StarLevel <= 1) return;
    if (_TopNode) _TopNode->ApplyStarLevelScaling(StarLevel);
    if (!fire_emitter) return;
    // Off the tree the burst is remembered and EnterTree plays it.
    if (IsInsideTree()) _PlayLevelUpBurst();
    else _PendingBurst = true;
}

void TrainCarriage::_PlayLevelUpBurst() {
    if (!_LevelUpEmitter) return;
    // Takes the plate colour of the current star level, so a shell that has just become level 2
    // bursts in the second plate's colour.
    _LevelUpEmitter->SetModulate(GetBottomCarriageColor(*this));
    _LevelUpEmitter->SetEmitting(true);
}

std::unique_ptr<TrainCarriage> TrainCarriage::CreateStarLevelUpVersion(const std::vector<const TrainCarriage*>& sources,
                                                                       bool fire_emitter) const {
    const auto scene = TrainDb::TrainCarriageScene();
    std::unique_ptr<TrainCarriage> next = scene ? scene->InstantiateAs<TrainCarriage>() : nullptr;
    if (!next) {
        _logger.Error("The carriage layout '{}' gives no carriage", TrainDb::TrainCarriageResourcePath);
        return nullptr;
    }
    // Raised before LoadData, which picks the plate from it; scaling and counters come after,
    // since both need the unit that LoadData makes.
    next->StarLevel = StarLevel + 1;
    next->LoadData(BaseData);
    next->ApplyStarLevelScaling(fire_emitter);

    if (next->Type == CarriageType::Defensive) {
        WeaponMergeState chosen; // Smart, never set
        std::int64_t assassin_kills = 0;
        double assassin_pct = 0.0;
        bool assassin_enabled = false;
        std::int64_t kills = next->Kills();
        std::int64_t boss_kills = next->BossKills();
        LargeNumber money = next->MoneyGenerated();
        for (const TrainCarriage* source : sources) {
            if (!source) continue;
            kills += source->Kills();
            boss_kills += source->BossKills();
            money.mutable_add(source->MoneyGenerated());
            // The counters above are already added, so a source without a merge state still hands
            // on its kills and money.
            const auto state = source->_TopNode ? source->_TopNode->GetWeaponMergeState() : std::nullopt;
            if (!state) continue;
            assassin_kills += state->AssassinRelicBossKills;
            assassin_pct += state->AssassinRelicPctIncrease;
            assassin_enabled = assassin_enabled || state->AssassinRelicEnabled;
            // Ties keep the earlier source.
            if (state->TimeTargetingTypeSet > chosen.TimeTargetingTypeSet) {
                chosen.Targeting = state->Targeting;
                chosen.TimeTargetingTypeSet = state->TimeTargetingTypeSet;
            }
        }
        next->SetKills(kills);
        next->SetBossKills(boss_kills);
        next->SetMoneyGenerated(money);
        // The relic values are totals over the sources, unlike the targeting, which comes from a
        // single source.
        chosen.AssassinRelicBossKills = assassin_kills;
        chosen.AssassinRelicPctIncrease = assassin_pct;
        chosen.AssassinRelicEnabled = assassin_enabled;
        if (next->_TopNode) next->_TopNode->SetWeaponMergeState(chosen);
    } else if (next->Type == CarriageType::Economic) {
        LargeNumber money = next->MoneyGenerated();
        for (const TrainCarriage* source : sources)
            if (source) money.mutable_add(source->MoneyGenerated());
        next->SetMoneyGenerated(money);
    }
    return next;
}

// ---------------------------------------------------------------------------------------
// Saving

Engine::ErrorCode TrainCarriage::SaveState(Engine::BinaryWriter& file) const {
    // Returns before anything is written, so a refused save adds no bytes to the file.
    if (!_TopNode) {
        _logger.Error("{} has no unit: nothing to save", ToString());
        return Engine::ErrorCode::DoesNotExist;
    }
    return _TopNode->SaveState(file);
}

Engine::ErrorCode TrainCarriage::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    // Nothing is read here, so the reader still stands where the unit's block would begin.
    if (!_TopNode) {
        _logger.Error("{} has no unit: nothing to load", ToString());
        return Engine::ErrorCode::DoesNotExist;
    }
    return _TopNode->LoadState(file, version);
}

// ---------------------------------------------------------------------------------------
// Focus and swap marks

void TrainCarriage::SetIsFocused(bool focused) {
    if (focused) {
        if (_IsFocused) return;
        // Set before any signal goes out, so a handler that focuses this shell again returns at
        // the guard above instead of recursing.
        _IsFocused = true;
        SetOutlineVisible(true, LightYellow, 3.0f);
        // By index: a receiver of FocusExited may free a shell, which leaves the list.
        for (std::size_t i = 0; i < LiveShells().size(); ++i)
            if (TrainCarriage* other = LiveShells()[i]; other != this) other->SetIsFocused(false);
        if (_MouseControl && _MouseControl->IsInsideTree()) _MouseControl->GrabFocus();
        // Comes last: the shell that lost focus has already sent FocusExited, so listeners hear
        // the old one leave before the new one arrives.
        FocusEntered.Emit();
        return;
    }
    // The outline is cleared in any case, but the signal goes out only on a real change; the loop
    // above relies on that when it unfocuses shells that had no focus.
    const bool had = _IsFocused;
    _IsFocused = false;
    SetOutlineVisible(false);
    if (had) FocusExited.Emit();
}

void TrainCarriage::CancelSwap() {
    if (!_IsSwapping) return;
    _IsSwapping = false;
    _SetTint(Engine::Color(1, 1, 1, 1));
    // A shell that is still focused falls back to the light yellow focus outline instead of losing
    // its outline.
    SetOutlineVisible(_IsFocused);
    // This signal is the one difference from _ClearMark.
    SwappingCanceled.Emit();
}

void TrainCarriage::_ClearMark() {
    if (!_IsSwapping) return;
    _IsSwapping = false;
    _SetTint(Engine::Color(1, 1, 1, 1));
    SetOutlineVisible(_IsFocused);
}

void TrainCarriage::_OnPauseToggled() {
    _SetTint(Engine::Color(1, 1, 1, 1));
    _IsPaused = Game::IsPaused();
    // Dropped without SwappingCanceled whichever way the pause changes, so a mark is not carried
    // from a pause into play.
    _IsSwapping = false;
    SetOutlineVisible(false);
    if (!_IsPaused) {
        if (_MouseControl) _MouseControl->Hide();
        // Goes through the setter so that listeners get FocusExited when play resumes.
        SetIsFocused(false);
    }
}

void TrainCarriage::_OnMouseEntered() {
    if (!Game::IsPaused() || Game::IsDialogOpen || PlatformAPI::IsUsingPhone()) return;
    SetIsFocused(true);
    if (_MouseControl) _MouseControl->Show();
}

void TrainCarriage::_OnMouseExited() {
    // An open dialog is not tested here, so a shell focused before the dialog opened still lets go
    // when the pointer leaves.
    if (!Game::IsPaused()) return;
    SetIsFocused(false);
    if (_MouseControl) _MouseControl->Hide();
}

void TrainCarriage::_OnInputEvent(const Engine::InputEvent& event, int) {
    // Index 0 is the engine, which keeps its place and takes no part in swaps.
    if (!Game::IsPaused() || Index == 0 || Game::IsDialogOpen) return;
    if (const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) {
        if (!button->Pressed) return;
        // A press of another button clears this shell's own mark without telling listeners.
        if (button->ButtonIndex == Engine::MouseButton::Left) _Click();
        else _ClearMark();
    } else if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) {
        // Just the first finger counts, so a second one cannot undo the mark the first has made.
        if (touch->Pressed && touch->Index == 0) _Click();
    }
}

void TrainCarriage::_Click() {
    if (_IsSwapping) {
        CancelSwap();
        return;
    }
    for (TrainCarriage* other : LiveShells()) {
        if (other == this || !other->_IsSwapping) continue;
        // The mark goes before Swap is sent, so a receiver finds no shell marked. With carriage 2
        // marked and 5 clicked, the signal carries (5, 2).
        other->_ClearMark();
        other->SetOutlineVisible(false);
        Swap.Emit(Index, other->Index);
        // Leaving right after the signal matters: a receiver may make or free shells, which would
        // break this loop over the live list.
        return;
    }
    _IsSwapping = true;
    Swapping.Emit();
}

// ---------------------------------------------------------------------------------------
// Contact

void TrainCarriage::_on_body_entered(Engine::CollisionObject2D* body) {
    if (!body) return;
    const auto* creature = dynamic_cast<const Creature*>(body);
    if (!creature || !creature->IsAlive()) return;
    // A contact can be reported for a body that has meanwhile left the tree or waits to be freed;
    // receivers of Hit do not get those.
    if (!body->IsInsideTree() || body->IsQueuedForDeletion()) return;
    Hit.Emit(body);
}

// ---------------------------------------------------------------------------------------
// Statics

const std::vector<TrainCarriage*>& TrainCarriage::AllCarriages() { return LiveShells(); }

const std::vector<std::string>& TrainCarriage::PlateTexturePaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        // File names count from 1 and the list from 0, so star level 1 finds CarriageBase1.png at
        // index 0.
        for (int i = 1; i <= PlateCount; ++i) out.push_back("Resources/Sprites/Carriages/CarriageBase" + std::to_string(i) + ".png");
        return out;
    }();
    return paths;
}

const std::vector<Engine::Color>& TrainCarriage::PlateColors() {
    // Needs PlateCount entries, as PlateIndex lets indices up to PlateCount - 1 through.
    static const std::vector<Engine::Color> colors = {Engine::Color::FromRgb(0xA07636), Engine::Color::FromRgb(0xAFAFAF), Engine::Color::FromRgb(0xF2CD2B), Engine::Color::FromRgb(0x00AD79),
                                                      Engine::Color::FromRgb(0xA92BBC), Engine::Color::FromRgb(0xE25600), Engine::Color::FromRgb(0xB7A97B)};
    return colors;
}

Engine::Color TrainCarriage::GetBottomCarriageColor(const TrainCarriage& carriage, int offset) {
    // A level 3 carriage with offset 1 gives index 3, the fourth colour; from level 7 on the last
    // colour stays.
    return PlateColors()[PlateIndex(carriage.StarLevel - 1 + offset)];
}

std::shared_ptr<Engine::Texture> TrainCarriage::GetTopCarriageTexture(const std::string& key) {
    // May be called before any shell exists, so it does not rely on the constructor having
    // registered the formats.
    Engine::CanvasFormats::Register();
    return Global::Resources().GetAs<Engine::Texture>(TrainDb::TopTexturePath(key));
}

const std::string& TrainCarriage::GetBottomCarriageTexturePath(std::int64_t star_level) {
    // Level 0 or below gives the first plate, anything above 7 the last. The reference points into
    // a static list and stays valid.
    return PlateTexturePaths()[PlateIndex(star_level - 1)];
}

std::shared_ptr<Engine::Texture> TrainCarriage::GetBottomCarriageTexture(std::int64_t star_level) {
    Engine::CanvasFormats::Register();
    return Global::Resources().GetAs<Engine::Texture>(GetBottomCarriageTexturePath(star_level));
}

// ---------------------------------------------------------------------------------------
// Layout

namespace {
std::unique_ptr<Engine::Node> BuildTrainCarriage() {
    auto carriage = std::make_unique<TrainCarriage>();
    // The constructor adds no parts, so a shell made without this layout has no sprites, control
    // or signal connections.
    carriage->BuildParts();
    return carriage;
}
} // namespace

// TrainCarriageScene looks the layout up under this same path, for new carriages and star
// level-ups alike.
CLATTERMOOR_REGISTER_LAYOUT(TrainDb::TrainCarriageResourcePath, BuildTrainCarriage);
