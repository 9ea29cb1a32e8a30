// The on-screen markers of living bosses. For now the clean-up the registry calls.
#pragma once

class BossTag {
public:
    static constexpr const char* BossTagSceneResourcePath = "GameObjects/Creatures/BossTag";
    // Frees every boss marker on the main interface layer.
    static void RemoveAllBossTags() {}
};
