/*
 * Maps an effect's path to one of a few built-in kinds and hands out its parameters by name and
 * type. The kind is fixed at construction; parameters are looked up at each read.
 */
#include "Engine/Canvas/Material.h"

#include <set>

#include "Engine/Core/EngineLog.h"

namespace Engine {

EffectKind Material::KindOf(const std::string& shaderPath) {
    std::string name = shaderPath;
    const auto slash = name.find_last_of('/');
    // Only a dot after the last slash starts an extension, so a dot in a folder name does not cut
    // the path. The rest must match a known path exactly, folders and case included.
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    if (name == OutlinePath) return EffectKind::Outline;
    if (name == SilhouettePath) return EffectKind::Silhouette;
    if (name == GreyscalePath) return EffectKind::Greyscale;
    if (name == ModulatePath) return EffectKind::Modulate;
    if (name == ShockwavePath) return EffectKind::Shockwave;
    return EffectKind::None;
}

// KindOf reads the member, not the argument, which has been moved from by then. This relies on
// _ShaderPath being declared before _Kind.
Material::Material(std::string shaderPath) : _ShaderPath(std::move(shaderPath)), _Kind(KindOf(_ShaderPath)) {
    if (_Kind == EffectKind::None && !_ShaderPath.empty()) {
        // Shared by all materials, so a bad path used by many items is logged once.
        static std::set<std::string> reported;
        if (reported.insert(_ShaderPath).second) EngineLog::Error("Canvas", "Unknown effect '" + _ShaderPath + "'");
    }
}

std::shared_ptr<Material> Material::Create(const std::string& shaderPath) { return std::make_shared<Material>(shaderPath); }

// A missing name reads as 0.0f, the same as a stored zero; HasShaderParameter tells them apart.
MaterialValue Material::GetShaderParameter(const std::string& name) const {
    const auto it = _Parameters.find(name);
    return it == _Parameters.end() ? MaterialValue{0.0f} : it->second;
}

float Material::GetFloat(const std::string& name, float fallback) const {
    const auto it = _Parameters.find(name);
    if (it == _Parameters.end()) return fallback;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b ? 1.0f : 0.0f;
    return fallback;
}

Color Material::GetColor(const std::string& name, Color fallback) const {
    const auto it = _Parameters.find(name);
    if (it == _Parameters.end()) return fallback;
    const Color* c = std::get_if<Color>(&it->second);
    return c ? *c : fallback;
}

Vector2 Material::GetVector(const std::string& name, Vector2 fallback) const {
    const auto it = _Parameters.find(name);
    if (it == _Parameters.end()) return fallback;
    const Vector2* v = std::get_if<Vector2>(&it->second);
    return v ? *v : fallback;
}

} // namespace Engine
