#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

class CTexture;
class CTexManager;

/// Damage and similar numbers that rise from a point in the world and fade, drawn from digit textures.
class CDrawMarks {
public:
    static constexpr float kLife = 1.0f;
    static constexpr float kPop = 0.3f;

    struct Mark {
        float age = 0;
        float x = 0, y = 0, z = 0;
        float screenX = 0, screenY = 0;
        std::string digits;
        bool noPrefix = false;
        int32_t type = 0;
    };
    /// Where and how a mark is drawn this frame.
    struct Pose {
        float alpha = 1;
        float scale = 1;
        float x = 0, y = 0;
        int32_t halfWidth = 0;
    };
    /// World point to window x, y (origin bottom left); false when it cannot be projected.
    using Projector = std::function<bool(float, float, float, float&, float&)>;

    virtual ~CDrawMarks() = default;

    void LoadTextures(CTexManager& textures);
    void SetTextures(const CTexture* digitsP, const CTexture* digitsM, const CTexture* prefix);
    void AddMark(float x, float y, float z, int32_t amount, int32_t type);
    /// Once a frame with the world's matrices current.
    void Update();
    void Update(float dt, const Projector& project, float viewportHeight);
    void Draw();

    const std::list<std::unique_ptr<Mark>>& Marks() const { return m_marks; }
    static Pose PoseOf(const Mark& mark);
    static int32_t PrefixFrame(int32_t type) { return type == 2 || type == 3 ? 0 : 1; }
    /// True for the P digits, false for the M digits.
    static bool UsesDigitsP(int32_t type) { return type == 2 || type == 3; }

private:
    std::list<std::unique_ptr<Mark>> m_marks;
    const CTexture* m_digitsP = nullptr;
    const CTexture* m_digitsM = nullptr;
    const CTexture* m_prefix = nullptr;
};
