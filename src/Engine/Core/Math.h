// Small value types of 2D maths shared by the whole engine: vectors, rectangles, 2D affine
// transforms and colours. Plain structs, no allocation, constexpr where it helps.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Tau = 2.0f * Pi;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    constexpr float Dot(Vector2 o) const { return x * o.x + y * o.y; }
    constexpr float Cross(Vector2 o) const { return x * o.y - y * o.x; }
    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }
    float DistanceTo(Vector2 o) const { return (o - *this).Length(); }
    constexpr float DistanceSquaredTo(Vector2 o) const { return (o - *this).LengthSquared(); }
    float Angle() const { return std::atan2(y, x); }
    float AngleTo(Vector2 o) const { return std::atan2(Cross(o), Dot(o)); }
    float AngleToPoint(Vector2 p) const { return (p - *this).Angle(); }
    Vector2 Normalized() const {
        const float l = Length();
        return l > 0.0f ? Vector2{x / l, y / l} : Vector2{};
    }
    Vector2 Rotated(float angle) const {
        const float c = std::cos(angle), s = std::sin(angle);
        return {x * c - y * s, x * s + y * c};
    }
    constexpr Vector2 Orthogonal() const { return {y, -x}; }
    constexpr Vector2 Lerp(Vector2 to, float t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
    Vector2 MoveToward(Vector2 to, float delta) const {
        const Vector2 d = to - *this;
        const float l = d.Length();
        return (l <= delta || l < 1e-6f) ? to : *this + d / l * delta;
    }
    Vector2 LimitLength(float maxLength) const {
        const float l = Length();
        return (l > maxLength && l > 0.0f) ? *this * (maxLength / l) : *this;
    }
    constexpr Vector2 Abs() const { return {x < 0 ? -x : x, y < 0 ? -y : y}; }
    static Vector2 FromAngle(float angle) { return {std::cos(angle), std::sin(angle)}; }
    bool IsEqualApprox(Vector2 o, float eps = 1e-5f) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector2i {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vector2i&) const = default;
};

struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vector2 End() const { return position + size; }
    constexpr Vector2 Center() const { return position + size * 0.5f; }
    constexpr float Area() const { return size.x * size.y; }
    constexpr bool HasPoint(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool Intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr bool Encloses(const Rect2& o) const {
        return o.position.x >= position.x && o.position.y >= position.y &&
               o.position.x + o.size.x <= position.x + size.x && o.position.y + o.size.y <= position.y + size.y;
    }
    Rect2 Merge(const Rect2& o) const {
        const Vector2 b{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        const Vector2 e{std::max(End().x, o.End().x), std::max(End().y, o.End().y)};
        return {b, e - b};
    }
    Rect2 Expand(Vector2 p) const {
        const Vector2 b{std::min(position.x, p.x), std::min(position.y, p.y)};
        const Vector2 e{std::max(End().x, p.x), std::max(End().y, p.y)};
        return {b, e - b};
    }
    constexpr Rect2 Grow(float by) const { return {position - Vector2{by, by}, size + Vector2{by * 2, by * 2}}; }
    constexpr bool operator==(const Rect2&) const = default;
};

// 2D affine transform: columns x and y are the basis, origin the translation.
struct Transform2D {
    Vector2 x{1.0f, 0.0f};
    Vector2 y{0.0f, 1.0f};
    Vector2 origin{};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_, Vector2 y_, Vector2 o) : x(x_), y(y_), origin(o) {}
    static Transform2D FromParts(Vector2 position, float rotation, Vector2 scale) {
        const float c = std::cos(rotation), s = std::sin(rotation);
        return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
    }

    constexpr Vector2 Xform(Vector2 v) const { return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y}; }
    constexpr Vector2 BasisXform(Vector2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    constexpr float Determinant() const { return x.x * y.y - x.y * y.x; }
    Transform2D AffineInverse() const {
        const float det = Determinant();
        const float idet = det != 0.0f ? 1.0f / det : 0.0f;
        Transform2D inv{{y.y * idet, -x.y * idet}, {-y.x * idet, x.x * idet}, {}};
        inv.origin = -inv.BasisXform(origin);
        return inv;
    }
    Vector2 XformInv(Vector2 v) const { return AffineInverse().Xform(v); }
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {BasisXform(o.x), BasisXform(o.y), Xform(o.origin)};
    }
    float Rotation() const { return std::atan2(x.y, x.x); }
    Vector2 Scale() const {
        const float sign = Determinant() < 0.0f ? -1.0f : 1.0f;
        return {x.Length(), sign * y.Length()};
    }
    constexpr Vector2 Origin() const { return origin; }
    bool IsEqualApprox(const Transform2D& o, float eps = 1e-4f) const {
        return x.IsEqualApprox(o.x, eps) && y.IsEqualApprox(o.y, eps) && origin.IsEqualApprox(o.origin, eps);
    }
};

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color FromRgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // 0xRRGGBB, opaque.
    static constexpr Color FromRgb(std::uint32_t rgb) {
        return FromRgba8(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color Lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static std::uint8_t To8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
    std::uint32_t ToRgba32() const {
        return (std::uint32_t(To8(r)) << 24) | (std::uint32_t(To8(g)) << 16) | (std::uint32_t(To8(b)) << 8) | To8(a);
    }
    static Color FromHsv(float h, float s, float v, float alpha = 1.0f);
    bool IsEqualApprox(const Color& o, float eps = 1e-4f) const {
        return std::fabs(r - o.r) <= eps && std::fabs(g - o.g) <= eps && std::fabs(b - o.b) <= eps && std::fabs(a - o.a) <= eps;
    }
};

inline Color Color::FromHsv(float h, float s, float v, float alpha) {
    h = h - std::floor(h);
    const float c = v * s;
    const float hp = h * 6.0f;
    const float xc = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp) % 6) {
        case 0: r = c; g = xc; break;
        case 1: r = xc; g = c; break;
        case 2: g = c; b = xc; break;
        case 3: g = xc; b = c; break;
        case 4: r = xc; b = c; break;
        default: r = c; b = xc; break;
    }
    const float m = v - c;
    return {r + m, g + m, b + m, alpha};
}

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Transparent{1, 1, 1, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
inline constexpr Color Yellow{1, 1, 0, 1};
inline constexpr Color Magenta{1, 0, 1, 1};
} // namespace Colors

inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveToward(float from, float to, float delta) {
    return std::fabs(to - from) <= delta ? to : from + (to > from ? delta : -delta);
}
inline float LerpAngle(float from, float to, float t) {
    const float diff = std::fmod(to - from, Tau);
    const float dist = std::fmod(2.0f * diff, Tau) - diff;
    return from + dist * t;
}
inline float WrapAngle(float a) {
    a = std::fmod(a + Pi, Tau);
    if (a < 0) a += Tau;
    return a - Pi;
}
inline constexpr float DegToRad(float d) { return d * (Pi / 180.0f); }
inline constexpr float RadToDeg(float r) { return r * (180.0f / Pi); }

} // namespace Engine
