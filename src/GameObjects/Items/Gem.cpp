#include "GameObjects/Items/Gem.h"

#include <cmath>

#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Pools/GemPool.h"

Gem::Gem() : Engine::Node2D("Gem") {
    SetZIndex(Global::Z_Gems);
    SetProcess(true);
}

void Gem::OnAcquire() {
    Value.mutable_set_zero();
    _Collected = false;
    SetPosition({0.0f, 0.0f});
}

void Gem::Collect() {
    if (_Collected) return;
    _Collected = true;
    Collected.Emit(Value);
    if (_Pool) _Pool->Release(this);
}

void Gem::Process(double delta) {
    if (_Collected) return;
    const Train* train = Global::Player();
    const TrainCarriage* head = train ? train->Head() : nullptr;
    if (!head) return;
    const Engine::Vector2 target = head->GetGlobalPosition();
    const Engine::Vector2 here = GetGlobalPosition();
    const double dx = double(target.x) - here.x, dy = double(target.y) - here.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double step = FlySpeed * delta;
    if (distance <= step || distance <= CollectReach) {
        SetGlobalPosition(target);
        Collect();
        return;
    }
    const double k = step / distance;
    SetGlobalPosition({static_cast<float>(here.x + dx * k), static_cast<float>(here.y + dy * k)});
}
