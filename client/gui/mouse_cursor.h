#pragma once

#include <array>
#include <cstdint>

class CTexture;

/// The client's own mouse cursor: a 32 x 32 textured quad at the mouse point whose picture tells what a
/// click would do. The system cursor stays hidden while the game window has the mouse.
class CMouse {
public:
    enum Type : int32_t {
        kNone = -1,
        kBase = 0,
        kBaseAnimated = 1,
        kAttack = 2,
        kAttackAvatar = 3,
        kAttackAvatar2 = 4,
        kNoMove = 5,
        kCatch = 6,
    };
    static constexpr float kTimeout = 0.5f;
    static constexpr int32_t kSize = 32;

    virtual ~CMouse() = default;

    /// Looks the five cursor textures up in the game data's texture bank.
    virtual void LoadIcons();
    virtual void SetCursorType(int32_t type);
    /// Advances the clocks by the frame step and draws the cursor at the point, clamped to the viewport.
    virtual void Draw(int32_t x, int32_t y);

    int32_t GetCursorType() const { return m_nCursorType; }
    /// The texture name the type draws, the frame index it draws now and its GL name; -1 frame for none.
    struct Picture {
        int32_t icon = -1;
        int32_t frame = -1;
        uint32_t texID = 0;
    };
    Picture CurrentPicture() const;

    int32_t m_nCursorType = kBase;
    float m_fAnimClock = 0.0f;
    float m_fTypeTime = 0.0f;
    /// BaseIcon, CatchIcon, AttackIcon, AttackAvataIcon, NoMoveIcon.
    std::array<CTexture*, 5> m_pIcons{};

    static constexpr std::array<const char*, 5> kIconNames{"BaseIcon.shd", "CatchIcon.shd", "AttackIcon.shd",
                                                           "AttackAvataIcon.shd", "NoMoveIcon.shd"};
};
