#pragma once

#include "client/engine/math_lib.h"

struct FrustumPlane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

/// The view frustum of the current camera, with the pick ray under the cursor and the camera's axes.
class CFrustum {
public:
    enum Plane { kRight = 0, kLeft, kBottom, kTop, kFar, kNear, kPlaneCount };

    virtual ~CFrustum() = default;

    /// Reads the current GL projection, modelview and viewport; width and height are not used.
    void Update(int cursorX, int cursorY, int width, int height, float pickRange);
    /// The same from given matrices (column-major, as OpenGL keeps them) and viewport (x, y, width, height).
    void UpdateFromMatrices(const double* projection, const double* modelview, const int* viewport,
                            int cursorX, int cursorY, float pickRange);
    /// Unprojects the cursor at window depths 0 and 1 with the current GL matrices; the result of the second.
    int BuildPickRay(int cursorX, int cursorY);
    int BuildPickRay(const double* projection, const double* modelview, const int* viewport, int cursorX,
                     int cursorY);

    bool IsSphereVisible(const OPENGLVECTOR3& centre, float radius) const;
    /// 0 outside, 1 crossing, 2 inside, for the box origin + (a or b) on each axis.
    int TestBox(const OPENGLVECTOR3& origin, const OPENGLVECTOR3& a, const OPENGLVECTOR3& b) const;

    OPENGLVECTOR3 m_vPickDir;
    OPENGLVECTOR3 m_vPickNear;
    OPENGLVECTOR3 m_vPickFar;
    float m_fPickRange = 0.0f;
    FrustumPlane m_Planes[kPlaneCount];
    OPENGLVECTOR3 m_vUp;
    OPENGLVECTOR3 m_vRight;
    OPENGLVECTOR3 m_vBack;
};

/// gluUnProject in double precision: false when the combined matrix cannot be inverted.
bool UnProject(double winX, double winY, double winZ, const double* modelview, const double* projection,
               const int* viewport, double* objX, double* objY, double* objZ);
