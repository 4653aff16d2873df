#pragma once
#include <cmath>

namespace platform {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color a, Color b) = default;
};

// An axis-aligned rectangle in canvas units, by centre and size.
struct Rect {
    float cx = 0, cy = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return std::fabs(p.x - cx) <= w / 2 && std::fabs(p.y - cy) <= h / 2; }
};

// A 2D affine transform: canvas = m * local.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx ; y' = b x + d y + ty

    static Affine trs(Vec3 pos, double degrees, Vec3 scale) {
        const double r = degrees * M_PI / 180.0;
        const double cs = std::cos(r), sn = std::sin(r);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
    }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const {
        return {static_cast<float>(a * p.x + c * p.y + tx), static_cast<float>(b * p.x + d * p.y + ty)};
    }
    // Inverse mapping; false when the transform is degenerate (a scale of 0 hides the object).
    bool invert(Vec2 p, Vec2& out) const {
        const double det = a * d - b * c;
        if (std::fabs(det) < 1e-12) return false;
        const double x = p.x - tx, y = p.y - ty;
        out = {static_cast<float>((d * x - c * y) / det), static_cast<float>((-b * x + a * y) / det)};
        return true;
    }
};

}  // namespace platform
