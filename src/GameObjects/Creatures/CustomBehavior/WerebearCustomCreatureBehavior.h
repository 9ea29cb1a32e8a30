// The werebear: a fast boss; as a super boss on Hard or harder it slows to a crawl, gives up a
// fifth of its health and calls eight clones in from the screen's edges. No state of its own, no
// save block.
#pragma once

#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

class WerebearCustomCreatureBehavior : public CustomCreatureBehavior {
public:
    static constexpr double MaxMovementSpeed = 125.0;
    static constexpr double SuperBossMovementSpeed = 15.0;
    static constexpr double SuperBossHealthFactor = 0.8;
    static constexpr int CloneCount = 8;
    static constexpr const char* CloneKey = "werebear_clone";

    std::unique_ptr<CustomCreatureBehavior> Clone() const override {
        return std::make_unique<WerebearCustomCreatureBehavior>();
    }
    void ApplyScaling(double difficultyScaling) override;
};
