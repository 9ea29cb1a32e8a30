// The maps a run can be played on, as layout paths. The match picks one with Random; the shell
// preloads First.
#pragma once

#include <string>
#include <vector>

class Levels {
public:
    // The maps' layouts (Scenes/Maps).
    static constexpr const char* Plains = "Resources/Maps/Plains";

    static const std::vector<std::string>& All();
    // One map drawn with the run's generator; the only map without a draw, "" with none.
    static std::string Random();
    // The first map, "" with none.
    static std::string First();
};
