/*
 * Builds a gem's node tree and carries the gem through one lease, from parked to paid out.
 * Assigning the value leads to Update, which waits until the parts are there too and then starts
 * the bounce and the fixed-rate step through a deferred call. From then on Advance decides each
 * step whether to call PickUp, fly towards the engine, or Collect. The end of the pick-up
 * particles hands the gem to its pool or frees it. The state flags hold each stage to one run per
 * lease, so OnAcquire has to clear them before the next value is assigned.
 */
#include "GameObjects/Items/Gem.h"

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Core/Variant.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Items/PhysicsHelper.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Pools/GemPool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameTimer.h"
#include "Util/TrainMath.h"

namespace {
constexpr const char* GemSpriteName = "GemSprite";
constexpr const char* ShadowSpriteName = "ShadowSprite";
constexpr const char* SparklesName = "SparkleParticleEmitter";
constexpr const char* PickUpEmitterName = "PickUpEmitter";
constexpr const char* AutoPickUpTimerName = "AutoPickUpGameTimer";

// The bounce: four steps, the gem up 48, down, up 12, down; the shadow the opposite way (so it
// stays on the ground) and growing as the gem rises.
constexpr double BounceSteps[4] = {0.2, 0.2, 0.2, 0.15};
constexpr float BounceHeights[4] = {48.0f, 0.0f, 12.0f, 0.0f};
constexpr float ShadowScales[4] = {1.3f, 1.0f, 1.1f, 1.0f};
constexpr Engine::TransitionType BounceTrans[4] = {Engine::TransitionType::Linear, Engine::TransitionType::Spring,
                                                    Engine::TransitionType::Sine, Engine::TransitionType::Spring};
constexpr Engine::EaseType BounceEase[4] = {Engine::EaseType::Out, Engine::EaseType::In, Engine::EaseType::Out,
                                             Engine::EaseType::In};

// The child names here are the ones BindParts looks up, and BindParts runs last because it can
// only find children already added.
std::unique_ptr<Engine::Node> BuildGem() {
    auto gem = std::make_unique<Gem>();
    auto* sprite = gem->AddNew<Engine::Sprite2D>(GemSpriteName);
    sprite->SetTexture(Global::Resources().GetAs<Engine::Texture>(Gem::SheetPath));
    sprite->SetRegion(true, {0.0f, 0.0f, GemTypes::CellSize, GemTypes::CellSize});
    auto* shadow = gem->AddNew<Engine::Sprite2D>(ShadowSpriteName);
    // The seven tier cells take up x = 0 to 223, so this region starts at 7 * 32 = 224.
    shadow->SetTexture(Global::Resources().GetAs<Engine::Texture>(Gem::SheetPath));
    // The shadow is the sheet's last cell, a dark oval under the gem.
    shadow->SetRegion(true, {GemTypes::CellSize * static_cast<float>(GemTypes::InOrder.size()), 0.0f,
                             GemTypes::CellSize, GemTypes::CellSize});
    shadow->SetZIndex(Global::Z_OnFloor);
    shadow->SetShowBehindParent(true);
    auto* sparkles = gem->AddNew<Engine::CpuParticles2D>(SparklesName);
    sparkles->SetAmount(4);
    sparkles->SetLifetime(0.8f);
    auto* burst = gem->AddNew<Engine::CpuParticles2D>(PickUpEmitterName);
    burst->SetAmount(12);
    burst->SetLifetime(Gem::PickUpParticleSeconds);
    burst->SetOneShot(true);
    burst->SetExplosiveness(1.0f);
    // Stays silent until Collect restarts it.
    burst->SetEmitting(false);
    // PickUp starts this timer, so the 4 seconds count the flight and not the time spent lying on
    // the ground.
    auto* timer = gem->AddNew<GameTimer>(AutoPickUpTimerName);
    timer->one_shot = true;
    timer->wait_time = Gem::LongestFlightSeconds;
    timer->timeout.Connect(gem.get(), &Gem::_OnAutoPickUpTimeout);
    gem->BindParts();
    return gem;
}
CLATTERMOOR_REGISTER_LAYOUT(Gem::LayoutPath, BuildGem);
} // namespace

// The number is stored before Update runs, because Update derives the tier and size from it. A
// second assignment in the same lease changes what Collect pays but not the gem's look, since
// Update returns once _SetUp is true.
Gem::ValueField& Gem::ValueField::operator=(const LargeNumber& value) {
    _Value = value;
    _Gem->_HasValue = true;
    _Gem->Update();
    return *this;
}

Gem::Gem() : Engine::Node2D("Gem") { SetZIndex(Global::Z_Gems); }

// The tweens' callbacks capture a bare this and the tweens are shared, so those still held are
// killed here and not merely released.
Gem::~Gem() {
    for (auto* tween : {&_BounceTween, &_ShadowPositionTween, &_ShadowScaleTween})
        if (*tween) (*tween)->Kill();
}

// The square is stored beside the radius so that Advance can compare squared distances without a
// root; 300 gives 90000. Both have to change together.
void Gem::SetRadius(double radius) {
    _Radius = radius;
    _RadiusSquared = radius * radius;
}

// May run more than once, from the layout's builder and again from EnterTree, which is why the
// connection is checked first: a double one would call the handler twice. A child that is absent
// or of another type leaves its pointer null, so HasParts is false and Update keeps waiting.
void Gem::BindParts() {
    _GemSprite = dynamic_cast<Engine::Sprite2D*>(GetNodeOrNull(GemSpriteName));
    _Shadow = dynamic_cast<Engine::Sprite2D*>(GetNodeOrNull(ShadowSpriteName));
    _Sparkles = dynamic_cast<Engine::CpuParticles2D*>(GetNodeOrNull(SparklesName));
    _PickUpEmitter = dynamic_cast<Engine::CpuParticles2D*>(GetNodeOrNull(PickUpEmitterName));
    _AutoPickUpTimer = dynamic_cast<GameTimer*>(GetNodeOrNull(AutoPickUpTimerName));
    if (_PickUpEmitter && !_PickUpEmitter->Finished.IsConnected(this, &Gem::OnPickUpParticlesFinished))
        _PickUpEmitter->Finished.Connect(this, &Gem::OnPickUpParticlesFinished);
}

void Gem::OnAcquire() {
    // From here on, work that the previous lease deferred no longer matches and drops out.
    ++_Lease;
    CancelBounceTween(true);
    if (_GemSprite) _GemSprite->Show();
    if (_Shadow) _Shadow->Show();
    if (_Sparkles) _Sparkles->SetEmitting(true);
    if (_PickUpEmitter) _PickUpEmitter->SetEmitting(false);
    if (_AutoPickUpTimer) _AutoPickUpTimer->stop();
    _HasPickUpSquare = false;
    _PickedUp = false;
    _Collected = false;
    _AwaitingParticles = false;
    _AwaitedSeconds = 0.0;
    SetProcess(false);
    // With _SetUp and _HasValue both false, the next assignment to Value sets the gem up afresh.
    _SetUp = false;
    _HasValue = false;
    // Writes the inner number directly; going through the ValueField assignment would raise
    // _HasValue and run Update on a parked gem.
    Value._Value.mutable_set_zero();
    Type = GemType::Blue;
    // Undoes the doubling that an earlier lease at high game speed may have left.
    _CollectionDistanceSquared = CollectionDistanceSquared;
    SetPhysicsProcess(false);
    SetPosition(ParkingPosition);
    _Velocity = {};
}

void Gem::EnterTree() {
    if (!HasParts()) BindParts();
    // A gem given its value before its parts were there is set up now.
    if (_HasValue && !_SetUp) Update();
}

void Gem::ExitTree() {
    SetPhysicsProcess(false);
    CancelBounceTween();
}

// Called from both the value assignment and EnterTree; whichever supplies the last missing piece
// gets past this check, and _SetUp stops later calls.
void Gem::Update() {
    if (_SetUp || !_HasValue || !HasParts()) return;
    _SetUp = true;
    // A value of 60, for example, falls in Red: its cell starts at x = 32 and its size is scaled
    // between the bounds 50 and 99.
    const GemTier tier = GemTypes::ForValue(Value._Value);
    Type = tier.Type;
    _GemSprite->SetRegion(true, {tier.CellX, 0.0f, GemTypes::CellSize, GemTypes::CellSize});
    // Purple has no highest value: its gems take the largest size.
    if (Value._Value.is_less_or_equal_zero() || !tier.HasHighest()) {
        // Zero or less lies below Blue's lowest value of 1, so it skips the scaling as well.
        SetScale({LargestSize, LargestSize});
    } else {
        // Through the saturating conversion, so a huge value never wraps to a negative size.
        SetScale(TrainMath::scale_by_value(static_cast<double>(Value._Value.to_int()),
                                           static_cast<double>(tier.Lowest->to_int()),
                                           static_cast<double>(tier.Highest->to_int()), SmallestSize, LargestSize));
    }
    SetZIndex(Global::Z_Gems);
    _GemSprite->SetZIndex(Global::Z_OnFloor);
    _Sparkles->SetZIndex(Global::Z_Gems);
    // The speed is read once at set-up, so a later change leaves this gem's reach alone. Without a
    // tree the normal 5140 stays.
    if (const Engine::SceneTree* tree = GetTree(); tree && tree->GetTimeScale() >= 3.0)
        _CollectionDistanceSquared = CollectionDistanceSquared * 2.0;
    // The bounce and the fixed-rate step begin at the end of the frame, for this lease only.
    Engine::CallDeferred([self = Engine::WeakRef<Gem>(this), lease = _Lease] {
        Gem* gem = self.Get();
        // By the end of the frame the gem may have been freed, leased again, collected or taken
        // out of the tree; in each case there is nothing left to start.
        if (!gem || gem->_Lease != lease || gem->_Collected || !gem->IsInsideTree()) return;
        // StartBounce reads the rest height at this moment, so a position given after the value in
        // the same frame still counts.
        gem->StartBounce();
        gem->SetPhysicsProcess(true);
    });
}

// Three tweens run side by side with the same four step lengths, 0.75 s in all, which keeps the
// shadow in time with the gem.
void Gem::StartBounce() {
    CancelBounceTween(true);
    // Read once before the loop, so that every step is measured from the same ground.
    const float rest = GetPosition().y;
    _BounceTween = CreateTween();
    _ShadowPositionTween = CreateTween();
    _ShadowScaleTween = CreateTween();
    for (int i = 0; i < 4; ++i) {
        // With y growing downwards, a rest of 100 sends the gem to 52, 100, 88 and 100 while the
        // shadow's offset goes to 48, 0, 12 and 0. At scale 1 the first step puts the shadow at 52
        // + 48 = 100, still on the ground.
        const float height = BounceHeights[i];
        _BounceTween
            ->TweenValue([this] { return Engine::Variant(static_cast<double>(GetPosition().y)); },
                         [this](const Engine::Variant& v) {
                             // Only y is driven; x is taken from the current position, so the
                             // bounce keeps any sideways move made meanwhile.
                             SetPosition({GetPosition().x, static_cast<float>(Engine::VariantToDouble(v))});
                         },
                         Engine::Variant(static_cast<double>(rest - height)), BounceSteps[i], this)
            .SetTrans(BounceTrans[i])
            .SetEase(BounceEase[i]);
        _ShadowPositionTween
            ->TweenValue([this] { return Engine::Variant(static_cast<double>(_Shadow->GetPosition().y)); },
                         [this](const Engine::Variant& v) {
                             _Shadow->SetPosition({0.0f, static_cast<float>(Engine::VariantToDouble(v))});
                         },
                         Engine::Variant(static_cast<double>(height)), BounceSteps[i], this)
            .SetTrans(BounceTrans[i])
            .SetEase(BounceEase[i]);
        _ShadowScaleTween
            ->TweenValue([this] { return Engine::Variant(static_cast<double>(_Shadow->GetScale().x)); },
                         [this](const Engine::Variant& v) {
                             const float s = static_cast<float>(Engine::VariantToDouble(v));
                             _Shadow->SetScale({s, s});
                         },
                         Engine::Variant(static_cast<double>(ShadowScales[i])), BounceSteps[i], this)
            .SetTrans(BounceTrans[i])
            .SetEase(BounceEase[i]);
    }
}

bool Gem::IsBouncing() const { return _BounceTween && _BounceTween->IsValid(); }

void Gem::CancelBounceTween(bool reset_shadows) {
    if (IsBouncing()) {
        _BounceTween->Kill();
        if (_ShadowPositionTween) _ShadowPositionTween->Kill();
        if (_ShadowScaleTween) _ShadowScaleTween->Kill();
    }
    _BounceTween.reset();
    _ShadowPositionTween.reset();
    _ShadowScaleTween.reset();
    if (reset_shadows && _Shadow) {
        _Shadow->SetPosition({0.0f, 0.0f});
        _Shadow->SetScale({1.0f, 1.0f});
    }
}

void Gem::PhysicsProcess(double delta) { Advance(delta); }

// The distance is measured before the gem moves, so collection is judged by where the gem stood at
// the start of the step. A gem picked up in this step first flies in the next one.
void Gem::Advance(double delta) {
    if (_Collected) return;
    const PhysicsHelper::TrainView& train = PhysicsHelper::View();
    // Without an engine the gem neither moves nor gets its pick-up square; a running flight timer
    // can still collect it.
    if (!train.has_engine) return;
    // The parent's place is read once: where the gem is and where it goes both come from it.
    const Engine::CanvasItem* parent_item = IsTopLevel() ? nullptr : GetParentItem();
    // With no parent, or for a top-level gem, the identity stands in and the local position is
    // already the world position.
    const Engine::Transform2D parent = parent_item ? parent_item->GetGlobalTransform() : Engine::Transform2D{};
    const Engine::Vector2 here = parent_item ? parent.Xform(GetPosition()) : GetPosition();
    // The nearest track point is looked up once per lease, at the first step with an engine, when
    // the gem has its place. A point at (500, 300) gives a square from (484, 284) to (516, 316).
    if (!_HasPickUpSquare) {
        _HasPickUpSquare = true;
        const Engine::Vector2 nearest = GameScene::GetClosestTrackPointTo(here);
        _PickUpSquare = {nearest - Engine::Vector2{PickUpSquareOffset, PickUpSquareOffset},
                         {PickUpSquareSize, PickUpSquareSize}};
    }
    const Engine::Rect2 engine_square = train.engine_square;
    const Engine::Vector2 target = train.engine_position;
    const double dx = double(target.x) - here.x, dy = double(target.y) - here.y;
    const double distance_squared = dx * dx + dy * dy;
    if (!_PickedUp) {
        // Touching edges count as an overlap.
        const bool overlaps = engine_square.position.x <= _PickUpSquare.position.x + _PickUpSquare.size.x &&
                              _PickUpSquare.position.x <= engine_square.position.x + engine_square.size.x &&
                              engine_square.position.y <= _PickUpSquare.position.y + _PickUpSquare.size.y &&
                              _PickUpSquare.position.y <= engine_square.position.y + engine_square.size.y;
        // The radius counts its own edge: at 300, an engine 180 across and 240 down gives 32400 +
        // 57600 = 90000 and picks the gem up.
        if (overlaps || distance_squared <= _RadiusSquared) PickUp();
    } else {
        // Homing from where it was read above (nothing has moved it since).
        _Velocity = PhysicsHelper::VelocityTowardsTrain(train, here, _Velocity, Acceleration, delta);
        // The sum is a world position, but SetPosition takes the parent's space, so it is
        // converted back.
        SetPosition(parent.XformInv(here + _Velocity * static_cast<float>(delta)));
    }
    // Also before any flight: a gem that lands next to the engine is collected at once.
    if (distance_squared < _CollectionDistanceSquared) Collect();
}

// The bounce has to stop first, because its callback writes y and would pull against the flight.
// The shadow is not reset, so the new tweens carry it smoothly from wherever the bounce left it to
// offset 12 and scale 1.2.
void Gem::PickUp() {
    CancelBounceTween();
    _PickedUp = true;
    if (_Shadow) {
        _ShadowPositionTween = CreateTween();
        _ShadowPositionTween
            ->TweenValue([this] { return Engine::Variant(static_cast<double>(_Shadow->GetPosition().y)); },
                         [this](const Engine::Variant& v) {
                             _Shadow->SetPosition({0.0f, static_cast<float>(Engine::VariantToDouble(v))});
                         },
                         Engine::Variant(12.0), 0.2, this)
            .SetTrans(Engine::TransitionType::Linear)
            .SetEase(Engine::EaseType::Out);
        _ShadowScaleTween = CreateTween();
        _ShadowScaleTween
            ->TweenValue([this] { return Engine::Variant(static_cast<double>(_Shadow->GetScale().x)); },
                         [this](const Engine::Variant& v) {
                             const float s = static_cast<float>(Engine::VariantToDouble(v));
                             _Shadow->SetScale({s, s});
                         },
                         Engine::Variant(1.2), 0.2, this)
            .SetTrans(Engine::TransitionType::Linear)
            .SetEase(Engine::EaseType::Out);
    }
    // Puts an end to a flight that never comes within collection distance.
    if (_AutoPickUpTimer) _AutoPickUpTimer->start(LongestFlightSeconds);
}

void Gem::_OnAutoPickUpTimeout() { Collect(); }

void Gem::Collect() {
    if (_Collected) return;
    // Set before the signal goes out, so a receiver that calls Collect again cannot make the gem
    // pay twice.
    _Collected = true;
    Collected.Emit(Value._Value);
    GameScene::PlayGameSfx(PickupSoundPath);
    if (_GemSprite) _GemSprite->Hide();
    if (_Shadow) _Shadow->Hide();
    if (_Sparkles) _Sparkles->SetEmitting(false);
    if (_AutoPickUpTimer) _AutoPickUpTimer->stop();
    SetPhysicsProcess(false);
    // Has to be true before the burst starts, since OnPickUpParticlesFinished ignores calls while
    // it is false.
    _AwaitingParticles = true;
    _AwaitedSeconds = 0.0;
    if (_PickUpEmitter && IsInsideTree()) {
        _PickUpEmitter->Restart();
        SetProcess(true);
        return;
    }
    // Without an emitter, or outside the tree, there is no burst to wait for, so the gem leaves at
    // once.
    OnPickUpParticlesFinished();
}

// Runs only as a fallback for the emitter's Finished signal and ends the wait after 0.35 + 0.05 =
// 0.40 s. The first check switches it off again if the wait is already over.
void Gem::Process(double delta) {
    if (!_AwaitingParticles) {
        SetProcess(false);
        return;
    }
    _AwaitedSeconds += delta;
    if (_AwaitedSeconds >= PickUpParticleSeconds + 0.05) OnPickUpParticlesFinished();
}

// Both the emitter's signal and Process can end up here. The first to arrive clears the flag and
// the other returns, so the gem is released or freed once per lease.
void Gem::OnPickUpParticlesFinished() {
    if (!_Collected || !_AwaitingParticles) return;
    _AwaitingParticles = false;
    SetProcess(false);
    // Nothing may touch the gem after Release, as it then belongs to the pool and can be leased
    // again.
    if (_Pool) {
        _Pool->Release(this);
        return;
    }
    QueueFree();
}
