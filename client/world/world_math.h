#pragma once

#include <cstdint>

class CDRVector;

/// The small ground-plane geometry that turns avatars toward points and walks them there. Headings are in
/// degrees: 0 faces +z, 90 faces +x, -90 faces -x. One instance for the run, reached through GetMath.
class CMath {
public:
    virtual ~CMath() = default;

    /// sqrt((z2 - z1)^2 + (x2 - x1)^2) in double precision.
    float GetDistance(float x1, float z1, float x2, float z2) const;
    /// Sets the heading toward (px, pz); toward the own position that is 0.
    void TurnToPoint(CDRVector& v, float px, float pz) const;
    /// One step of speed x frameTime toward (px, pz), on the ground. The velocity direction turns toward
    /// the point even when no step is taken. False (nothing moved) when the point is at the position or
    /// within one step; the caller takes that as arrival.
    bool StepToward(CDRVector& v, float px, float pz, float speed, float frameTime) const;

    /// The avatar forms: the avatar's own movement state; a step also sets its animation code.
    template <class Avatar>
    void TurnToPoint(Avatar& avatar, float px, float pz) const {
        TurnToPoint(*avatar.GetTAvatar()->GetDRVector(), px, pz);
    }
    template <class Avatar>
    bool StepToward(Avatar& avatar, float px, float pz, float speed, float frameTime, int aniCode) const {
        const bool moved = StepToward(*avatar.GetTAvatar()->GetDRVector(), px, pz, speed, frameTime);
        if (moved) avatar.SetAniState(aniCode);
        return moved;
    }
};

CMath& GetMath();
