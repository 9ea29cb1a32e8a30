// Runs the creature grid's distance loops four or eight lanes a step for one scope, and puts back
// what was set before: a test asks the same questions both ways and holds them to one answer.
#pragma once

#include "Util/UnitGrid.h"

class ScopedWideVectors {
public:
    explicit ScopedWideVectors(bool on) : _Was(UnitGrid::WideVectors()) { UnitGrid::UseWideVectors(on); }
    ~ScopedWideVectors() { UnitGrid::UseWideVectors(_Was); }
    ScopedWideVectors(const ScopedWideVectors&) = delete;
    ScopedWideVectors& operator=(const ScopedWideVectors&) = delete;

private:
    bool _Was;
};
