// The per-frame animation step of an avatar: the motion and its blend, the skeleton pose, and the worn
// equipment skinned into the arrays that drawing uses.
#include <algorithm>
#include <cmath>

#include "client/base/client_log.h"
#include "client/engine/ani.h"
#include "client/engine/bone.h"
#include "client/engine/engine_host.h"
#include "client/engine/msh_mesh.h"
#include "client/engine/terrain.h"
#include "client/fx/effect_template.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/map_tile_prop.h"
#include "netlib/world_records.h"
#include "platform/text_format.h"

using namespace avatar_state;

namespace {

constexpr float kAvtDegToRad = 3.1415927f / 180.0f;

// Sitting down, being seated and standing up count as one group. UpdateMotion uses it to hold back
// the flinch for as long as the concept state is one of the three.
bool AvtIsSitting(int32_t conceptCode) {
    return conceptCode == kSitDown || conceptCode == kSeated || conceptCode == kStandUp;
}

// Fills m with a rotation about the vertical axis. Only the four entries that mix x and z differ
// from the identity; at 90 degrees m[0] and m[10] become 0, m[2] becomes 1 and m[8] becomes -1.
void AvtYaw(float degrees, float* m) {
    const float c = std::cos(degrees * kAvtDegToRad), s = std::sin(degrees * kAvtDegToRad);
    Mat4Identity(m);
    m[0] = c;
    m[2] = s;
    m[8] = -s;
    m[10] = c;
}

/// The key of a track in a frame: position and rotation in the avatar's frame.
void AvtTrackKey(const CAni& set, size_t track, int32_t frame, OPENGLVECTOR3& pos, OPENGLQUATERNION& rot) {
    const AniTrack& t = set.m_Tracks[track];
    // Frames outside the set are pulled to its ends, so in a set of 30 frames both 30 and 100000
    // read key 29. The set needs at least one frame, because std::clamp requires its lower bound
    // not to exceed its upper one.
    const size_t f = static_cast<size_t>(std::clamp(frame, 0, set.m_nFrameCount - 1));
    pos = t.m_Positions[f];
    rot = t.m_Rotations[f];
}

}  // namespace

// The colours -2 to -9 override the item's own glow effect. The id cannot be computed from the
// colour: -2 to -8 give 400001 to 400007 in step, but -9 jumps to 400009.
int32_t GlowScriptID(const CItemTemplate& item) {
    switch (item.m_nColor) {
        case -2:
            return 400001;
        case -3:
            return 400002;
        case -4:
            return 400003;
        case -5:
            return 400004;
        case -6:
            return 400005;
        case -7:
            return 400006;
        case -8:
            return 400007;
        case -9:
            return 400009;
        default:
            return item.m_nGlowEffectID;
    }
}

// A value without a case yields black, that is, no emission. The channels start at zero, so -3 and
// -2 set just the one they need; -7 and -5 share a colour.
void ColourValueEmission(int32_t colourValue, float out[3]) {
    float r = 0, g = 0, b = 0;
    switch (colourValue) {
        case -9:
            r = 1.0f, g = 0.75f, b = 0.23f;
            break;
        case -8:
            r = g = b = 1.0f;
            break;
        case -6:
            r = 1.0f, g = 0.1f, b = 1.0f;
            break;
        case -4:
            r = 0.0f, g = 0.3f, b = 1.0f;
            break;
        case -3:
            g = 1.0f;
            break;
        case -2:
            r = 0.5f;
            break;
        case -7:
        case -5:
            r = 1.0f, g = 0.5f, b = 0.1f;
            break;
        default:
            break;
    }
    out[0] = r, out[1] = g, out[2] = b;
}

// One frame runs in a fixed order: choose the set, fire its events, fade the blend, restart the
// clock on a change or wrap, apply a pending flinch, then pose and skin. Returning before
// PoseSkeleton leaves the previous poses and triangles in place.
void CAvatarEntity::UpdateMotion() {
    if (!m_pTAvatar) return;
    const float dt = GetAvatarSceneHost().GetFrameTime();
    const int32_t w = GetWeaponPart();
    const int32_t keyBase = GetAniKeyBase();
    if (keyBase == kNoAniKey) {
        // A weapon kind or template outside the tables has no motions: the avatar goes on showing the last
        // one it had, and the log says why once until a usable key comes back.
        if (!(m_dwStateFlags & kAniKeyRefused)) {
            m_dwStateFlags |= kAniKeyRefused;
            WriteRingLog(platform::FormatText("avatar %u: no animation for weapon kind %d, template %d",
                                              m_pTAvatar->GetID(), w, int32_t{GetAvatarTemplateID()}));
        }
        return;
    }
    // Clearing the flag re-arms the log, so a later refusal is reported once again.
    m_dwStateFlags &= ~kAniKeyRefused;
    const int32_t code = m_nAniState;
    // An idle avatar that is pushed plays the walk without changing its code.
    const int32_t setCode = (GetAvtSpeed() > 0.0f && code >= kStand && code <= kLastIdle) ? kWalk : code;
    // setCode only selects the data. Everything below compares and stores code, so an idle avatar
    // that starts to slide changes to the walk set without a blend or a clock reset.
    CAni* set = FindAniSet(keyBase, setCode);
    m_pAniSet = set;
    if (!set) return;
    const CAniTemplate* aniTemplate = FindAniTemplate(keyBase, setCode);
    const int32_t frames = set->m_nFrameCount;

    // Events run only when this code was already playing on the previous frame. On the first frame
    // of a new code the clock still belongs to the old motion, and its position would fire the
    // wrong events.
    if (code == m_nLastAni) {
        RunFrameEvents(*set, aniTemplate);
        RunStateEvent(*set, w, code);
        // When the hit step returns false the frame ends here: the blend does not fade and the
        // avatar is neither posed nor skinned again.
        if (!RunHitStep(*set, aniTemplate)) return;
    }

    if (m_fBlend > 0.0f) {
        // The fade lasts frames / 120 seconds, so longer motions blend more slowly. With 30 frames
        // and dt 0.05 each step takes off 0.05 * 120 / 30 = 0.2, and the blend is gone after five
        // steps.
        m_fBlend -= frames > 0 ? dt * 120.0f / static_cast<float>(frames) : 0.0f;
        if (m_fBlend < 0.0f) m_fBlend = 0.0f;
    }

    if (aniTemplate) {
        if (aniTemplate->m_nPlayOnce == 1) {
            // A motion that plays once is held on its last frame and marked as ended. Moving the
            // time back to frames - 1 keeps it from reaching the wrap test below, which would
            // start it over.
            if (GetAniFrame() > frames - 1) {
                m_bAniEnd = 1;
                m_fAniTime = static_cast<float>(frames - 1);
            }
        } else if (aniTemplate->m_nPlayOnce == 0) {
            m_bAniEnd = 0;
        }
    }

    const int32_t conceptCode = m_ConceptState.m_nState;
    const bool codeChanged = code != m_nLastAni;
    // A weapon change restarts the motion too, except while sitting down or standing up.
    // m_nLastWeapon is then normally left alone, so the difference is still there to be noticed
    // once that state is over.
    const bool changed =
        codeChanged || (w != m_nLastWeapon && conceptCode != kSitDown && conceptCode != kStandUp);
    if (changed) {
        // The outgoing motion, weapon and frame are recorded before m_nLastAni, m_nLastWeapon and
        // m_fAniTime are overwritten below; PoseSkeleton fades from them.
        m_nBlendAni = m_nLastAni;
        m_nBlendWeapon = m_nLastWeapon;
        m_nBlendFrame = GetAniFrame();
        m_fBlend = 1.0f;
        if (m_nSoundSource >= 0) GetAvatarSoundHost().StopSound(m_nSoundSource);
        m_nSoundSource = -1;
    }
    const bool wrapped = GetAniFrame() > frames - 1;
    if (wrapped || changed) {
        // A change of weapon alone restarts the clock but does not re-arm the events, so switching
        // weapons in the middle of a swing does not make the same swing hit twice.
        if (wrapped || codeChanged) {
            m_bEventFired = 0;
            m_dwStateFlags |= kHitPending | kEventsPending;
            // Codes outside the attack range need no validation and are marked at once. For an
            // attack code the flag is left as it stands.
            if (code < kWeaponAttack || code > kLastAttackMotion) m_dwStateFlags |= kSwingValidated;
        }
        m_nLastAni = code;
        m_nLastWeapon = w;
        m_bAniEnd = 0;
        GetAvatarCombatHost().ClearAttackStarted();
        m_fAniTime = 0.0f;
    }

    // The flinch replaces any blend source set above, so the avatar jumps to the flinch pose and
    // eases back into its current motion. While it is sitting the flag stays set and the flinch
    // waits.
    if (m_bHitFlag && !AvtIsSitting(conceptCode)) {
        m_nBlendAni = kFlinch;
        m_nBlendWeapon = w;
        // Far past the end on purpose: PoseSkeleton takes the smaller of this and the last frame,
        // so the fade starts from the flinch's final key.
        m_nBlendFrame = 100000;
        m_fBlend = 1.0f;
        m_bHitFlag = 0;
        m_bAniEnd = 0;
    }

    PoseSkeleton(*set);
    SkinEquipment();
}

// Relies on UpdateMotion having checked m_pTAvatar. It turns the avatar towards its heading and
// writes one pose per bone into m_Poses, which SkinEquipment reads next.
void CAvatarEntity::PoseSkeleton(const CAni& set) {
    if (!m_pBone) return;
    const size_t bones = m_pBone->m_Bones.size();
    if (static_cast<size_t>(set.m_nTrackCount) != bones || set.m_Tracks.size() != bones) {
        // The data must keep the counts equal; a model that does not is left unskinned, never fatal.
        if (!m_bBoneMismatchLogged) {
            m_bBoneMismatchLogged = true;
            GetAvatarSessionHost().NetTrace(
                "The number of bones differs from the number of bones in the animation.");
        }
        // Empty poses are the signal on which SkinEquipment returns at once.
        m_Poses.clear();
        return;
    }
    const float dt = GetAvatarSceneHost().GetFrameTime();
    const float target = m_pTAvatar->GetDRVector()->GetAY() - 180.0f;
    m_fHeadingTarget = target;
    while (m_fHeading - target > 180.0f) m_fHeading -= 360.0f;
    while (target - m_fHeading > 180.0f) m_fHeading += 360.0f;
    // The loops above bring the gap within half a turn, so the avatar turns the short way. From
    // 170 to a target of -170 the heading becomes -190, and with dt 0.05 and factor 6 it moves 20
    // * 0.3 = 6 degrees to -184.
    m_fHeading += (target - m_fHeading) * dt * (m_fBlend > 0.0f ? 7.0f : 6.0f);

    const CAni* source = nullptr;
    int32_t sourceFrame = 0;
    if (m_fBlend > 0.0f) {
        source = FindAniSet(MakeAniKey(m_nBlendWeapon, GetAvatarTemplateID(), 0), m_nBlendAni);
        // Without a usable source the set blends with itself, which keeps the bone indices valid.
        if (!source || static_cast<size_t>(source->m_nTrackCount) != bones) source = &set;
        // The outgoing motion runs on beside the new one and stops at its end. Left at frame 12
        // with the new motion at 5, a source of 15 frames gives min(14, 17) = 14.
        sourceFrame = std::min(source->m_nFrameCount - 1, m_nBlendFrame + GetAniFrame());
    }

    float turn[16], headTurn[16];
    AvtYaw(m_fHeading, turn);
    AvtYaw(target, headTurn);
    m_Poses.resize(bones);
    for (size_t b = 0; b < bones; ++b) {
        OPENGLVECTOR3 pos;
        OPENGLQUATERNION rot;
        AvtTrackKey(set, b, GetAniFrame(), pos, rot);
        if (source) {
            OPENGLVECTOR3 spos;
            OPENGLQUATERNION srot;
            AvtTrackKey(*source, b, sourceFrame, spos, srot);
            OPENGLQUATERNION mixed;
            // m_fBlend is the share of the outgoing pose: 1 right after a change, falling towards
            // 0.
            QuatSlerp(rot, srot, m_fBlend, mixed);
            rot = mixed;
            OPENGLVECTOR3 p;
            Vec3Lerp(pos, spos, m_fBlend, p);
            pos = p;
        }
        float local[16];
        QuatToMatrix(rot, local);
        // The whole body turns with the root; the head leads it to the heading itself.
        const bool head = std::string_view(m_pBone->m_Bones[b].m_szName) == "Bip01 Head";
        const float* yaw = head ? headTurn : turn;
        BonePose& pose = m_Poses[b];
        // Track keys are already in the avatar's frame, so each bone is posed alone, with no walk
        // through its parents.
        Mat4Multiply(yaw, local, pose.m_Matrix);
        Vec3Transform(pos, yaw, pose.m_vPos);
    }
}

// Binds each corner to a single bone and appends the faces to m_Tris. The caller must have sized
// m_Tris to kMaxTriangles and reset m_nTriCount.
void CAvatarEntity::SkinMesh(const CMshMesh& mesh, int32_t slot, uint32_t tex1, uint32_t tex2,
                             const float basis[3]) {
    const size_t poses = m_Poses.size();
    for (const MshFace& face : mesh.m_Faces) {
        if (m_nTriCount >= kMaxTriangles) {
            // Counted but not stored: an avatar that needs more is not drawn.
            ++m_nTriCount;
            continue;
        }
        SkinTri& t = m_Tris[static_cast<size_t>(m_nTriCount)];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            const int32_t b = face.m_nBone[k];
            if (b < 0 || static_cast<size_t>(b) >= poses) {
                ok = false;
                break;
            }
            const BonePose& pose = m_Poses[static_cast<size_t>(b)];
            OPENGLVECTOR3 p;
            Vec3Transform(face.m_vPos[k], pose.m_Matrix, p);
            Vec3Add(p, pose.m_vPos, t.m_vPos[k]);
            Vec3Transform(face.m_vNormal[k], pose.m_Matrix, t.m_vNormal[k]);
            // Maps light from 0 to 1 onto 0.5 to 0.9, so an avatar on a black tile still shows at
            // half brightness.
            t.m_Colour[k][0] = 0.5f + 0.4f * basis[0];
            t.m_Colour[k][1] = 0.5f + 0.4f * basis[1];
            t.m_Colour[k][2] = 0.5f + 0.4f * basis[2];
            t.m_Colour[k][3] = 1.0f;
            t.m_pUV[k] = face.m_UV[k];
        }
        // The entry was filled in place, but the count has not moved, so the next face overwrites
        // a rejected one.
        if (!ok) continue;
        t.m_nTexID = face.m_nMaterial == 1 ? tex2 : tex1;
        t.m_nSlot = slot;
        ++m_nTriCount;
        if (slot != kWeaponSlot) continue;
        for (int k = 0; k < 3; ++k) {
            const OPENGLVECTOR3& c = face.m_vColour[k];
            // Red and blue vertex colours in the weapon mesh mark the two ends of the blade. The
            // posed position is taken, so the trail follows the swing.
            if (c.x > 0.5f && c.y < 0.5f && c.z < 0.5f) {
                m_vBlade[0] = t.m_vPos[k];
                m_bTrailFound = 1;
            } else if (c.z > 0.5f && c.x < 0.5f && c.y < 0.5f) {
                m_vBlade[1] = t.m_vPos[k];
                m_bTrailFound = 1;
            }
        }
    }
}

// Rebuilds the triangle array from nothing on each call, from the poses of this frame and the
// items now worn.
void CAvatarEntity::SkinEquipment() {
    if (m_Poses.empty()) return;
    if (m_Tris.size() < static_cast<size_t>(kMaxTriangles)) m_Tris.resize(static_cast<size_t>(kMaxTriangles));
    m_nTriCount = 0;
    m_bTrailFound = 0;
    float basis[3] = {1.0f, 1.0f, 1.0f};
    CGameData& data = GetGameData();
    // In the game the light of the tile the avatar stands on tints it.
    if (const CMapTileProp* map = data.GetMapTileProp(); map && GetAvatarSceneHost().IsInGame()) {
        const CNTVector p = GetAvtPos();
        if (const engine::MapTile* tile = map->GetTile(engine::GetTileIndexAt(p.x, p.z)))
            basis[0] = tile->m_fRed, basis[1] = tile->m_fGreen, basis[2] = tile->m_fBlue;
    }
    // This is also the order in the triangle array. When it fills up, the slots late in the list
    // are the ones whose faces are no longer stored.
    static constexpr int kOrder[kWornSlots] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
    for (const int slot : kOrder) {
        const int32_t item = GetDrawElement(slot);
        // Cleared first so that a slot whose item was taken off loses its glow. The glow is set
        // before the mesh test, so an item without a mesh can still have one.
        m_pGlow[static_cast<size_t>(slot)] = nullptr;
        const CItemTemplate* itemTemplate = data.m_ItemProp.GetItemTemplate(item);
        if (itemTemplate && slot != 4)
            m_pGlow[static_cast<size_t>(slot)] =
                data.m_Eff3DScriptProp.GetScript(GlowScriptID(*itemTemplate));
        const CMshMesh* mesh = data.m_ItemProp.GetItemMesh(item);
        if (!mesh) continue;
        // A negative material id becomes 0 before the cast; cast directly, -1 would turn into
        // 4294967295.
        SkinMesh(*mesh, slot, static_cast<uint32_t>(std::max(0, data.m_ItemProp.GetMatID1(item))),
                 static_cast<uint32_t>(std::max(0, data.m_ItemProp.GetMatID2(item))), basis);
    }
    if (m_bTrailFound) {
        // Index 0 is the oldest pair and drops out, and the newest goes in at the end. The ring
        // moves only on frames where a marked blade vertex was found.
        for (int n = 0; n + 1 < kTrailRing; ++n)
            m_TrailRing[static_cast<size_t>(n)] = m_TrailRing[static_cast<size_t>(n + 1)];
        TrailPair& last = m_TrailRing[kTrailRing - 1];
        last.m_v[0] = m_vBlade[0];
        last.m_v[1] = m_vBlade[1];
        last.m_bSet = true;
    }
}
