#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/base/avatar_states.h"
#include "client/base/chat_type.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/draw_multi_text.h"
#include "client/engine/frame.h"
#include "client/engine/math_lib.h"
#include "client/fx/particle.h"
#include "client/fx/sound_host.h"
#include "client/world/avatar_host.h"
#include "client/world/entity_base.h"
#include "client/world/state_machine.h"
#include "netlib/nt_vector.h"
#include "netlib/small_records.h"

class CAni;
namespace engine {
struct MapTile;
}  // namespace engine
class CAniTemplate;
class CBone;
class CEff3DScript;
class CItemTemplate;
class CTexture;
class TAvatar;
class TPrivData;

/// Where the head point of an avatar falls in the window, and the scale of the interface.
struct CNamePlateView {
    int32_t m_nViewWidth = 0;
    int32_t m_nViewHeight = 0;
    float m_fProjX = 0.0f;
    float m_fProjY = 0.0f;
    float m_fTextWidth = 0.0f;
    /// Above 1 when the screen is wider (taller) than the layout's 1360 x 768.
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
};

enum class EAvatarEmblem : int32_t { PK01, PK02, Premium, GameMaster, Helper, Guild };

/// What the name plate of an avatar shows this frame, in window pixels from the top left.
struct CNamePlate {
    struct Emblem {
        EAvatarEmblem m_eKind;
        int32_t m_nFrame = 0;
        float m_fX = 0.0f, m_fY = 0.0f;
        CTexture* m_pPicture = nullptr;
    };
    bool m_bShow = false;
    /// The chat balloon instead of the plate, at (m_fBalloonX, m_fBalloonY).
    bool m_bBalloon = false;
    float m_fBalloonX = 0.0f, m_fBalloonY = 0.0f;
    std::string m_strText;
    uint8_t m_Colour[3] = {};
    float m_fX0 = 0.0f, m_fY = 0.0f;
    std::vector<Emblem> m_Emblems;
    bool m_bBars = false;
    float m_fBarX = 0.0f, m_fBarWidth = 0.0f, m_fBarHeight = 0.0f;
    float m_fHPWidth = 0.0f, m_fMPWidth = 0.0f, m_fHPY = 0.0f, m_fMPY = 0.0f;
    bool m_bInvisible = false;
    bool m_bGMMark = false;
    float m_fGMMarkX = 0.0f, m_fGMMarkY = 0.0f;
};

/// The client-side object of one avatar, the player's own or another player's: its server record, the
/// five state records its machines drive, the skeletal animation with blending, the worn equipment skinned
/// once per frame, and what is drawn on and around it.
class CAvatarEntity : public CEntityBase, public CAvatarBoneTarget, public fx::CSoundOwner {
public:
    static constexpr int32_t kMaxTriangles = 4096;
    static constexpr int kSlots = 12;
    static constexpr int kWornSlots = 11;
    static constexpr int kWeaponSlot = 10;
    /// The vending stall's board and its shine, from the game data's effect meshes.
    static constexpr const char* kVendingSignMesh = "per_market_001.fix";
    static constexpr const char* kVendingShineMesh = "effect_marketshine_001.fix";
    static constexpr int kTrailRing = 10;
    static constexpr uint32_t kSwingValidated = 0x2;
    static constexpr uint32_t kHitPending = 0x4;
    static constexpr uint32_t kEventsPending = 0x8;
    /// Its weapon kind or template made no animation key, and the ring log has said so.
    static constexpr uint32_t kAniKeyRefused = 0x10;

    /// One skinned triangle as drawn: corners in the avatar's frame, with the slot that supplied it (-1 the
    /// body, 0..10 a worn slot).
    struct SkinTri {
        OPENGLVECTOR3 m_vPos[3];
        OPENGLVECTOR3 m_vNormal[3];
        float m_Colour[3][4] = {};
        const float* m_pUV[3] = {};
        uint32_t m_nTexID = 0;
        int32_t m_nSlot = -1;
    };
    /// A bone's pose in the avatar's frame: rotation and joint position.
    struct BonePose {
        float m_Matrix[16] = {};
        OPENGLVECTOR3 m_vPos;
    };
    struct TrailPair {
        OPENGLVECTOR3 m_v[2];
        bool m_bSet = false;
    };

    CAvatarEntity();
    ~CAvatarEntity() override;
    CAvatarEntity(const CAvatarEntity&) = delete;
    CAvatarEntity& operator=(const CAvatarEntity&) = delete;

    // Records.
    /// Takes the record; sets the bounding box from the client avatar template and the costume.
    void SetTAvatar(TAvatar* avatar);
    void SetTPrivData(TPrivData* privData);
    TAvatar* GetTAvatar() const { return m_pTAvatar.get(); }
    TPrivData* GetTPrivData() const { return m_pTPrivData.get(); }
    /// The guild the server last described to the own avatar (empty for every other avatar).
    const struct_Guild_Info& GetGuildInfo() const { return m_GuildInfo; }
    void SetGuildInfo(const struct_Guild_Info& info) { m_GuildInfo = info; }
    /// The record's object id, -1 without a record.
    int32_t GetAvatarID() const;
    /// Frees the record and stops the avatar's sounds.
    void Release();
    void UpdateCostume();
    /// The appearance or costume vector drawing uses.
    int32_t GetDrawElement(int n) const;
    bool IsOwnAvatar() const;

    // State.
    void InitEntityState();
    void ResetState();
    CSMState& GetConceptState() { return m_ConceptState; }
    CSMState& GetActionState() { return m_ActionState; }
    CSMState& GetMotionState() { return m_MotionState; }
    CSMState& GetMoveState() { return m_MoveState; }
    CSMState& GetIdleState() { return m_IdleState; }

    // Position and movement over the record's dead-reckoning vector.
    CNTVector GetAvtPos() const;
    void SetAvtPos(float x, float y, float z);
    float GetAvtSpeed() const;
    void SetAvtSpeed(float speed);
    void SetAvtAY(float ay);

    // Animation.
    void UpdateMotion();
    void AddAniTime(float frames) { m_fAniTime += frames; }
    void SetAniTime(float frames) { m_fAniTime = frames; }
    int32_t GetAniFrame() const;
    void SetAniState(int32_t code);
    int32_t GetAniState() const { return m_nAniState; }
    /// The weapon part of the animation key: the own avatar's weapon index, else the worn weapon's kind.
    int32_t GetWeaponPart() const;
    /// (w + (t - 1) x 10) x 100000.
    int32_t GetAniKeyBase() const;
    /// The animation set and template of a code (an attack group code falls back to the weapon attack's);
    /// null when missing.
    CAni* FindAniSet(int32_t keyBase, int32_t code) const;
    const CAniTemplate* FindAniTemplate(int32_t keyBase, int32_t code) const;

    // CAvatarBoneTarget.
    int16_t GetAvatarTemplateID() const override;
    CBone* SetBone(CBone* bone) override;
    void UpdateBoneAngle() override;
    /// Nothing to bind: the numbers rising from avatars are the game data's marks, which load their pictures
    /// once a world is in.
    void LoadNumberTexture() override {}
    CBone* GetBone() const { return m_pBone; }

    // Targets and hovering.
    void SetTargetID(uint32_t id);
    int32_t GetTargetID() const { return m_nTargetID; }
    int32_t GetTargetKind() const { return m_nTargetKind; }
    CAvatarEntity* GetTargetAvatar() const;
    void SetDamageFlag() { m_bHitFlag = 1; }
    int32_t GetPickItemID() const { return m_nPickItemID; }
    void SetPickItemID(int32_t id) { m_nPickItemID = id; }
    int32_t GetHoverMonsterID() const { return m_nHoverMonsterID; }
    void SetHoverMonsterID(int32_t id) { m_nHoverMonsterID = id; }
    int32_t GetNpcID() const { return m_nNpcID; }
    void SetNpcID(int32_t id) { m_nNpcID = id; }
    int32_t GetHoverItemID() const { return m_nHoverItemID; }
    void SetHoverItemID(int32_t id) { m_nHoverItemID = id; }
    int32_t GetHoverAvatarID() const { return m_nHoverAvatarID; }
    void SetHoverAvatarID(int32_t id) { m_nHoverAvatarID = id; }

    // Attacks and frame events.
    void ProcessAniEvents();
    void PlayAniEffects(const CAniTemplate& aniTemplate);
    void PlayAniSound(bool force, int16_t loop, int32_t soundIndex);

    // Drawing.
    void RenderBody();
    void RenderEquipmentEffects();
    void RenderVendingSign();
    void Render();
    void RenderEffects();
    void RenderShadow();
    /// The race's shadow mesh (option middle), null for other templates.
    const CMshMesh* RaceShadowMesh() const;
    void DrawNamePlate();
    EAvatarRelation GetRelation() const;
    /// The nickname with the shop's name while vending; the guild's name before it when asked.
    std::string GetPlateText(bool withGuild) const;
    CNamePlate LayoutNamePlate(const CNamePlateView& view);
    /// The guild's emblem picture, loaded once per guild (a failed load is remembered too).
    CTexture* GetGuildEmblem(int32_t guildID);
    void RenderHeadText();
    void SetChatBalloon(const std::string& text, ChatType chatType);
    void ClearChatBalloon();
    void StopLoopSound();
    /// The splash and step sound of a step in water: the shared timers advance by the frame time; a tile
    /// with a water index of 0 or more splashes while walking or running.
    void StepInWater(float frameTime, const engine::MapTile* tile, float heightScale);
    /// The own avatar's area sound follows the map's sound regions.
    void UpdateAreaSound();
    /// The step timers all avatars share on purpose (seconds since the last splash and step sound), and the
    /// area sound's name: one splash rhythm and one area sound for the whole scene.
    static float s_fSplashTimer;
    static float s_fStepSoundTimer;
    static std::string s_strAreaSound;
    void UpdateSound();
    void UpdateItemOptionParam();

    int32_t GetTriangleCount() const { return m_nTriCount; }
    const std::vector<SkinTri>& GetTriangles() const { return m_Tris; }
    const std::vector<BonePose>& GetPoses() const { return m_Poses; }
    const CEff3DScript* GetGlowRecord(int slot) const { return m_pGlow[static_cast<size_t>(slot)]; }
    float GetFadeAlpha() const { return m_fAlpha; }
    /// The action record holds an entered vending state (avatar_state::IsVending).
    bool IsVending() const;

    // Chat balloon.
    CPassTimer m_ChatTimer;
    std::string m_strChat;
    ChatType m_nChatType = ChatType::kNormal;
    CDrawMultiText m_ChatText;

    uint32_t m_dwStateFlags = 0xE;
    int32_t m_nVariant = 0;
    float m_fRunSpeed = 350.0f;
    float m_fWalkSpeed = 200.0f;
    int32_t m_bDeathDone = 0;
    uint8_t m_bAniEnd = 0;
    int32_t m_bSendMove = 0;

    fx::CParticle m_Particle;
    OPENGLVECTOR3 m_vEffectOffset;

    // Weapon trail: the ring oldest first; the two blade end points of this frame.
    std::array<TrailPair, kTrailRing> m_TrailRing;
    OPENGLVECTOR3 m_vBlade[2];
    uint8_t m_bTrailFound = 0;
    float m_vTrailColour[3] = {1.0f, 1.0f, 1.0f};
    float m_fTrailIntensity = 0.0f;

    // Sounds.
    int32_t m_nAreaSoundSource = -1;
    const CAvatarEntity* m_pSoundOwner = nullptr;
    int32_t m_nSoundIndex = -1;
    int16_t m_nSoundLoop = 0;
    int32_t m_nSoundSource = -1;
    float m_fSoundLastX = 0.0f;
    float m_fSoundLastZ = 0.0f;

    // Animation.
    float m_fBlend = 0.0f;
    int32_t m_nAniState = avatar_state::kStand;
    CAni* m_pAniSet = nullptr;
    int32_t m_nLastAni = avatar_state::kStand;
    int32_t m_nBlendAni = avatar_state::kStand;
    int32_t m_nBlendFrame = 0;
    int32_t m_nLastWeapon = 1;
    int32_t m_nBlendWeapon = 1;
    uint8_t m_bHitFlag = 0;
    float m_fAniTime = 0.0f;

    int32_t m_nPickItemID = -1;
    int32_t m_nHoverMonsterID = -1;
    int32_t m_nNpcID = -1;
    int32_t m_nTargetID = -1;
    int32_t m_nTargetKind = -1;
    int32_t m_nHoverItemID = -1;
    int32_t m_nHoverAvatarID = -1;

    CSMState m_ConceptState;
    CSMState m_ActionState;
    CSMState m_MotionState;
    CSMState m_MoveState;
    CSMState m_IdleState;

    std::unique_ptr<TAvatar> m_pTAvatar;
    std::unique_ptr<TPrivData> m_pTPrivData;
    struct_Guild_Info m_GuildInfo;

    CBone* m_pBone = nullptr;
    std::vector<BonePose> m_Poses;
    std::vector<SkinTri> m_Tris;
    int32_t m_nTriCount = 0;

    /// Emblems: game master, PK (two kinds), helper, premium; guild pictures cached per guild id.
    CTexture* m_pEmblem[5] = {};
    std::map<int32_t, CTexture*> m_GuildEmblems;

    std::array<const CEff3DScript*, kSlots> m_pGlow{};

    float m_fAlpha = 0.0f;
    float m_fHeadingTarget = 0.0f;
    float m_fHeading = 0.0f;
    float m_fTexClock = 0.0f;
    float m_fEmitTimer = 0.0f;
    uint8_t m_bEventFired = 0;
    float m_fModelAngle = 0.0f;
    CTexture* m_pShadowTexture = nullptr;

private:
    /// Unit 1 takes the slot's glow frame (glow kinds 2 and 4), or is switched off; -1 switches it off.
    void BindBodyGlow(int32_t slot) const;
    void StartRecords(int32_t conceptCode);
    /// False when the frame's update must end here (no client session at the hit point).
    bool RunHitStep(const CAni& set, const CAniTemplate* aniTemplate);
    void SendHit(int32_t code);
    void StartScriptToTarget(int32_t scriptID);
    bool GetTargetPos(OPENGLVECTOR3& pos) const;
    fx::CParticle* GetTargetParticle() const;
    void RunFrameEvents(const CAni& set, const CAniTemplate* aniTemplate);
    /// Starts the state event of the current motion once, when its event point is reached.
    void RunStateEvent(const CAni& set, int32_t weapon, int32_t code);
    void PoseSkeleton(const CAni& set);
    void SkinEquipment();
    void SkinMesh(const CMshMesh& mesh, int32_t slot, uint32_t tex1, uint32_t tex2, const float basis[3]);
    bool m_bBoneMismatchLogged = false;
};

/// The glow script of an item template by its colour value (-2..-9) or its field 33.
int32_t GlowScriptID(const CItemTemplate& item);
/// The balloon text colour of a chat type; false for a type that keeps the line's default colour.
bool ChatTypeColour(ChatType chatType, uint8_t out[3]);
/// The emission colour of a colour value.
void ColourValueEmission(int32_t colourValue, float out[3]);
