// What the processor the game runs on can do beyond the build's baseline.
#pragma once

namespace Engine::Cpu {

// Whether 256-bit integer and float vectors (AVX2) run here, the operating system saving their
// registers. Asked of the processor once; always false off x86.
bool HasAvx2();

} // namespace Engine::Cpu
