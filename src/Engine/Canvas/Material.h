// A drawing effect with its parameters, named by the game's resource path of the effect.
// The canvas has no shader programs: each effect is made of cached texture variants, blend
// modes and extra geometry (Painter and TextureVariants). The set is small and fixed:
//   "Resources/Shaders/outline2D_outer"  "line_color" (colour), "line_thickness" (pixels)
//   "Resources/Shaders/silhouette"       "silhouette_color" (colour, default black)
//   "Resources/Shaders/greyscale"        no parameters
//   "Resources/Shaders/modulate"         "modulate_color" (colour multiplied into the picture)
//   "Resources/Shaders/shockwave"        "global_position", "screen_size", "opacity",
//                                        "radius" (ring radius, pixels), "width" (ring width)
// A name outside the set logs one error and the item draws without an effect.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "Engine/Core/Math.h"

namespace Engine {

enum class EffectKind { None, Outline, Silhouette, Greyscale, Modulate, Shockwave };

using MaterialValue = std::variant<float, Vector2, Color, bool>;

class Material {
public:
    static inline const char* OutlinePath = "Resources/Shaders/outline2D_outer";
    static inline const char* SilhouettePath = "Resources/Shaders/silhouette";
    static inline const char* GreyscalePath = "Resources/Shaders/greyscale";
    static inline const char* ModulatePath = "Resources/Shaders/modulate";
    static inline const char* ShockwavePath = "Resources/Shaders/shockwave";

    // Unknown names give a material of kind None (one error per name).
    static std::shared_ptr<Material> Create(const std::string& shaderPath);
    // The kind a name stands for; a file extension on the name is ignored.
    static EffectKind KindOf(const std::string& shaderPath);

    explicit Material(std::string shaderPath);
    std::shared_ptr<Material> Duplicate() const { return std::make_shared<Material>(*this); }

    const std::string& ShaderPath() const { return _ShaderPath; }
    EffectKind Kind() const { return _Kind; }

    void SetShaderParameter(const std::string& name, MaterialValue value) { _Parameters[name] = value; }
    bool HasShaderParameter(const std::string& name) const { return _Parameters.count(name) != 0; }
    MaterialValue GetShaderParameter(const std::string& name) const;
    // Typed reads with a fallback when the parameter is missing or of another type.
    float GetFloat(const std::string& name, float fallback) const;
    Color GetColor(const std::string& name, Color fallback) const;
    Vector2 GetVector(const std::string& name, Vector2 fallback) const;

private:
    std::string _ShaderPath;
    EffectKind _Kind = EffectKind::None;
    std::map<std::string, MaterialValue> _Parameters;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace Engine
