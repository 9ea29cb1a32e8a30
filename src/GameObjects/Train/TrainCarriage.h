// The shell of every part of the train: a small area on the train's collision layer carrying
// the identity of one carriage (key, type, rarity, star level), a plate whose picture and
// colour tell the star level, the kind's top picture, and the carriage's unit (the part that
// fights or earns, built from the kind's layout). The shell reports creatures that touch it,
// takes the pointer for focusing and swapping carriages while the game is paused, and builds
// the next-star version of itself when carriages merge. Shells are made by the catalogue
// (TrainDb) from the layout "GameObjects/Train/TrainCarriage"; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"
#include "GameObjects/Train/AttackRecord.h"
#include "GameObjects/Train/CarriageEnums.h"
#include "GameObjects/Train/CarriageUnit.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Log.h"
#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
class Control;
class CpuParticles2D;
class Material;
class RemoteTransform2D;
class Sprite2D;
class Texture;
} // namespace Engine
class DefensiveCarriage;
class EconomicCarriage;

class TrainCarriage : public Engine::Area2D {
public:
    static constexpr const char* GroupName = "Carriages";
    static constexpr int PlateCount = 7;
    static constexpr float Width = 32.0f;
    static constexpr float Height = 24.0f;

    TrainCarriage();
    ~TrainCarriage() override;

    // ---- identity ----
    // Catalogue key ("sniper"); empty for the engine.
    std::string Key;
    CarriageType Type = CarriageType::None;
    CarriageQuality Quality = CarriageQuality::Common;
    // Counts from 1.
    std::int64_t StarLevel = 1;
    // The catalogue row the shell was loaded from, kept to build the next-star version.
    TrainDb::CarriageRow BaseData;
    // Place on the train (0 = engine); -1 until the train sets it.
    int Index = -1;

    std::string DisplayName() const;
    std::string Description() const;
    const std::shared_ptr<Engine::Texture>& TopTexture() const { return _TopTexture; }
    const std::shared_ptr<Engine::Texture>& BottomTexture() const { return _BottomTexture; }
    CarriageUnit* TopNode() const { return _TopNode; }
    DefensiveCarriage* DefCarriage() const { return _TopNode ? _TopNode->AsDefensive() : nullptr; }
    EconomicCarriage* EcoCarriage() const { return _TopNode ? _TopNode->AsEconomic() : nullptr; }
    // 32 x 32 with its top-left corner at the shell's world position.
    Engine::Rect2 Rect() const;

    // ---- the unit's values (zero, false or empty without a unit) ----
    std::int64_t Kills() const { return _TopNode ? _TopNode->Kills() : 0; }
    void SetKills(std::int64_t kills);
    std::int64_t BossKills() const { return _TopNode ? _TopNode->BossKills() : 0; }
    void SetBossKills(std::int64_t kills);
    double DamagePercentIncrease() const { return _TopNode ? _TopNode->DamagePercentIncrease() : 0.0; }
    LargeNumber MoneyGenerated() const { return _TopNode ? _TopNode->MoneyGenerated() : LargeNumber(); }
    void SetMoneyGenerated(const LargeNumber& money);
    bool GeneratesMoney() const { return _TopNode && _TopNode->GeneratesMoney(); }
    double DamagePerSecond() const { return _TopNode ? _TopNode->DamagePerSecond() : 0.0; }
    std::string DamagePerSecondFormatted() const { return _TopNode ? _TopNode->DamagePerSecondFormatted() : "0.0"; }
    bool IsFinishedLoading() const { return _ItemsToLoad == 0; }
    bool IsEffectOpacityConfigurable() const { return _TopNode && _TopNode->IsEffectOpacityConfigurable(); }
    CustomDataFields GetCustomDataFields() const { return _TopNode ? _TopNode->GetCustomDataFields() : CustomDataFields{}; }

    // ---- focus and swap marks ----
    bool IsFocused() const { return _IsFocused; }
    void SetIsFocused(bool focused);
    bool IsSwapping() const { return _IsSwapping; }
    bool IsPausedSeen() const { return _IsPaused; }
    void CancelSwap();
    // What a click on the carriage does: marks it for swapping, swaps it with the carriage
    // already marked, or cancels its own mark.
    void Click() { _Click(); }
    void SetOutlineVisible(bool visible, Engine::Color color = LightYellow, float thickness = 3.0f);

    // ---- loading and star levels ----
    // Sets identity, pictures and unit from a catalogue row; again after raising StarLevel
    // (the unit stays, the pictures follow the star level).
    void LoadData(const TrainDb::CarriageRow& row);
    // Applies the star level to the unit (from level 2) and plays the level-up burst.
    void ApplyStarLevelScaling(bool fire_emitter = true);
    // A new shell of the same kind one star level higher, not on the train, carrying the
    // sources' counters (this shell's own only when it is among them).
    std::unique_ptr<TrainCarriage> CreateStarLevelUpVersion(const std::vector<const TrainCarriage*>& sources,
                                                            bool fire_emitter = true) const;

    // The unit's block of the run save; a shell without a unit has none and refuses.
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);

    // "TrainCarriage[Key=%s, Lvl=%d, TopNode=%s]"
    std::string ToString() const;

    // ---- statics ----
    // The process-wide group "Carriages": every shell made and not yet freed, in making order.
    static const std::vector<TrainCarriage*>& AllCarriages();
    static const std::vector<std::string>& PlateTexturePaths();
    static const std::vector<Engine::Color>& PlateColors();
    // The plate colour at star level - 1 + offset, clamped to the seven plates.
    static Engine::Color GetBottomCarriageColor(const TrainCarriage& carriage, int offset = 0);
    static std::shared_ptr<Engine::Texture> GetTopCarriageTexture(const std::string& key);
    static std::shared_ptr<Engine::Texture> GetBottomCarriageTexture(std::int64_t star_level);
    static const std::string& GetBottomCarriageTexturePath(std::int64_t star_level);

    static constexpr Engine::Color LightYellow{1.0f, 1.0f, 224.0f / 255.0f, 1.0f};
    static constexpr Engine::Color Yellow{1.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Engine::Color Chartreuse{127.0f / 255.0f, 1.0f, 0.0f, 1.0f};

    // ---- signals ----
    Engine::Signal<> FocusEntered;
    Engine::Signal<> FocusExited;
    Engine::Signal<> Swapping;
    Engine::Signal<> SwappingCanceled;
    // (this shell's index, the index of the shell that was already marked)
    Engine::Signal<int, int> Swap;
    Engine::Signal<Engine::CollisionObject2D*> Hit;
    Engine::Signal<> FinishedLoading;

    // The parts and connections every shell layout holds: "Top", "Bottom", "LevelUpEmitter",
    // "RemoteTransform", "CollisionShape2D", "MouseControl". Layout builders call it once.
    void BuildParts();

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

    // Handlers connected by BuildParts.
    virtual void _on_body_entered(Engine::CollisionObject2D* body);
    void _OnMouseEntered();
    void _OnMouseExited();
    void _OnInputEvent(const Engine::InputEvent& event, int shape);

    // Puts a picture on the plate (at once in the world, else when the shell enters it).
    void SetBottomTexture(std::shared_ptr<Engine::Texture> texture);
    void SetTopTexture(std::shared_ptr<Engine::Texture> texture);
    // One pending load done; FinishedLoading exactly when none are left.
    void _OnFinishedLoad();
    void _PlayLevelUpBurst();
    void _SetTint(Engine::Color color);

    std::int64_t _ItemsToLoad = 0;
    Log _logger{"TrainCarriage"};

private:
    void _OnPauseToggled();
    void _Click();
    // Clears the swap mark without a signal.
    void _ClearMark();

    CarriageUnit* _TopNode = nullptr;
    AttackRecord _AttackStats;
    bool _IsPaused = false;
    bool _IsFocused = false;
    bool _IsSwapping = false;
    bool _PendingBurst = false;

    std::shared_ptr<Engine::Texture> _TopTexture;
    std::shared_ptr<Engine::Texture> _BottomTexture;
    std::shared_ptr<Engine::Material> _Outline;
    Engine::Sprite2D* _Top = nullptr;
    Engine::Sprite2D* _Bottom = nullptr;
    Engine::CpuParticles2D* _LevelUpEmitter = nullptr;
    Engine::RemoteTransform2D* _RemoteTransform = nullptr;
    Engine::Control* _MouseControl = nullptr;
    Engine::Connection _PauseConnection;
};
