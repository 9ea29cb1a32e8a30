// The income carriage ("income"): drops a gem next to the train at a fixed interval (5 s at star
// 1, 2 s at 2, every second from 3 on), worth the run's gem value times its star factor, more
// on a fast train and with the piggy bank. The count of gems dropped shows on the carriage.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Train/EconomicCarriage.h"

namespace Engine {
class Label2D;
}

class Income : public EconomicCarriage {
public:
    static constexpr double BaseNewGemEverySeconds = 5.0;
    static constexpr double ReductionPerStarLevel = 3.0;
    static constexpr double ShortestGemInterval = 1.0;
    static constexpr Engine::Vector2 SpawnAreaPadding{32.0f, 32.0f};
    static constexpr double BaseTrainSpeed = 100.0;
    static constexpr std::int64_t IncomePerStarLevel = 3;
    static constexpr const char* CountLabelNode = "GemCount";

    Income();

    std::int64_t NumGemsGenerated = 0;
    double _NextGem = 0.0;
    double _GemValueFactor = 1.0;
    double _TrainSpeedBonus = 0.0;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    void OnTrainSpeedChanged(double speed);

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    Engine::Label2D* _CountLabel = nullptr;
    std::vector<Engine::Connection> _IncomeConnections;
};
