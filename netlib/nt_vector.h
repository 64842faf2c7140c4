#pragma once

#include <cstdint>

#include "netlib/nt_packet.h"

/// A position or direction: x–z is the ground plane, y is height.
class CNTVector {
public:
    CNTVector() = default;
    explicit CNTVector(float v) : x(v), y(v), z(v) {}
    CNTVector(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    /// 0 = x, 1 = y, anything else = z.
    const float& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    CNTVector& operator+=(const CNTVector& o);
    CNTVector& operator-=(const CNTVector& o);
    CNTVector& operator*=(const CNTVector& o);
    CNTVector& operator*=(float s);
    CNTVector& operator/=(const CNTVector& o);
    CNTVector& operator/=(float s);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

/// Movement mode of a CDRVector, as Move treats it.
enum DR_STATE : std::int32_t {
    DR_STATE_REPORTED = 0,       ///< moved by this client, last movement reported
    DR_STATE_REPORT_DUE = 1,     ///< moved by this client, a new report is due
    DR_STATE_CHASE = 2,          ///< moved by the server, chasing its target
    DR_STATE_NEW_TARGET = 3,     ///< the caller has just set a new target
    DR_STATE_TARGET_STOPPED = 4  ///< moved by the server toward a target that has stopped
};

/// Dead-reckoning movement state of a world object. The follower block is the movement last reported
/// (own objects) or the shown movement sliding toward the target block (server-moved objects).
class CDRVector {
public:
    CDRVector() = default;
    CDRVector(const CDRVector&) = default;
    CDRVector& operator=(const CDRVector&) = default;
    virtual ~CDRVector() = default;

    CNTVector GetPos() const { return m_vPos; }
    void SetPos(const CNTVector& v) { m_vPos = v; }
    CNTVector GetVel() const { return m_vVel; }
    void SetVel(const CNTVector& v) { m_vVel = v; }
    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float s) { m_fSpeed = s; }
    float GetAY() const { return m_fAY; }
    void SetAY(float ay) { m_fAY = ay; }
    DR_STATE GetDRState() const { return m_eState; }
    void SetDRState(DR_STATE s) { m_eState = s; }

    CNTVector GetTargetPos() const { return m_vTargetPos; }
    void SetTarget(const CNTVector& pos, const CNTVector& dir, float speed, float ay);
    void GetTarget(CNTVector& pos, CNTVector& dir, float& speed, float& ay) const;
    void SetFollower(const CNTVector& pos, const CNTVector& dir, const float& speed, const float& ay);
    void GetFollower(CNTVector& pos, CNTVector& dir, float& speed, float& ay) const;
    CNTVector GetLimitPos() const { return m_vLimitPos; }
    void SetLimitPos(const CNTVector& v) { m_vLimitPos = v; }

    /// Advances the movement by dt. True when an own object's real movement has drifted far enough from
    /// the last report that a new report is due (the state is then 1).
    bool Move(float dt, float unused = 0.0f);

private:
    void Follow(float dt, bool& report);
    void Chase(float dt);
    void Resynchronise();

    friend CNTPacket& operator<<(CNTPacket& p, const CDRVector& v);
    friend CNTPacket& operator>>(CNTPacket& p, CDRVector& v);

    DR_STATE m_eState = DR_STATE_REPORTED;
    CNTVector m_vPos;
    CNTVector m_vVel{1.0f, 0.0f, 0.0f};
    float m_fSpeed = 0.0f;
    float m_fAY = 0.0f;
    CNTVector m_vTargetPos;
    CNTVector m_vTargetVel{1.0f, 0.0f, 0.0f};
    float m_fTargetSpeed = 0.0f;
    float m_fTargetAY = 0.0f;
    CNTVector m_vFollowerPos;
    CNTVector m_vFollowerVel{1.0f, 0.0f, 0.0f};
    float m_fFollowerSpeed = 0.0f;
    float m_fFollowerAY = 0.0f;
    CNTVector m_vLimitPos;
};

/// x, then z; y stays local.
CNTPacket& operator<<(CNTPacket& p, const CNTVector& v);
CNTPacket& operator>>(CNTPacket& p, CNTVector& v);
/// Position x, position z, heading, speed; the rest stays local.
CNTPacket& operator<<(CNTPacket& p, const CDRVector& v);
CNTPacket& operator>>(CNTPacket& p, CDRVector& v);

template <>
struct NTWireTraits<CNTVector> {
    static constexpr std::size_t kMinSize = 8;
};
template <>
struct NTWireTraits<CDRVector> {
    static constexpr std::size_t kMinSize = 16;
};

inline std::size_t NTWireSize(const CNTVector&) {
    return 8;
}
inline std::size_t NTWireSize(const CDRVector&) {
    return 16;
}
