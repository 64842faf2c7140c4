/*
 * Holds what the client keeps for one avatar: its TAvatar and private data, five state records,
 * the animation being played, its target and its sounds. Position, speed and heading live in the
 * TAvatar's DR vector, so the accessors pass through to it and give neutral values while none is
 * attached. The weapon and the avatar template together form a key base, and a state code added to
 * that finds the animation set and its template. SetTAvatar comes before anything that depends on
 * appearance, since costume and weapon are read from there.
 */
#include "client/world/avatar_entity.h"

#include <cmath>

#include "client/engine/ani.h"
#include "client/engine/bone.h"
#include "client/engine/msh_mesh.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/state_machine.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"

using namespace avatar_state;

namespace {

constexpr int kAvtParticles = 32;
constexpr int kAvtTextParticles = 2;

bool AvtCodeInRange(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

}  // namespace

CAvatarEntity::CAvatarEntity() : CEntityBase(ENTITY_KIND_AVATAR) {
    m_Particle.Init(kAvtParticles);
    m_Particle.InitText(kAvtTextParticles);
    StartRecords(kIdle);
    m_ConceptState.m_nLastState = kIdle;
    CAvatarPlateHost& host = GetAvatarPlateHost();
    static const char* const kEmblems[] = {"EmGm.shd", "EmPk01.shd", "EmPk02.shd", "EM_KIJA.shd", "EmPr.shd"};
    for (size_t i = 0; i < std::size(kEmblems); ++i) m_pEmblem[i] = host.LoadPicture(kEmblems[i]);
    // Only the last emblem has a substitute picture for when its own does not load.
    if (!m_pEmblem[4]) m_pEmblem[4] = host.LoadPicture("quest_item.shd");
}

CAvatarEntity::~CAvatarEntity() {
    Release();
    m_pTPrivData.reset();
    ClearChatBalloon();
}

// Stops both sounds and drops the TAvatar. The handles go back to -1, so a second call, such as
// the destructor's, stops nothing twice. The private data and the chat balloon stay until
// destruction.
void CAvatarEntity::Release() {
    StopLoopSound();
    if (m_nSoundSource >= 0) GetAvatarSoundHost().StopSound(m_nSoundSource);
    m_nSoundSource = -1;
    m_pTAvatar.reset();
}

// Only the concept record takes the caller's code; the other four restart at fixed ones, with the
// move record at kRun and the rest at kStand.
void CAvatarEntity::StartRecords(int32_t conceptCode) {
    m_ConceptState.Start(conceptCode);
    m_ConceptState.m_nLastState = conceptCode;
    m_ActionState.Start(kStand);
    m_MotionState.Start(kStand);
    m_MoveState.Start(kRun);
    m_IdleState.Start(kStand);
}

// Takes over the avatar and lets go of the previous one; null just detaches. The box is centred on
// x and z with its base at y 0, so a width of 60 spans -30 to 30. Without a client template the
// old box stays.
void CAvatarEntity::SetTAvatar(TAvatar* avatar) {
    m_pTAvatar.reset(avatar);
    if (!m_pTAvatar) return;
    if (const CAvtClientTemplate* t =
            GetGameData().GetAvatarClientTemplate(m_pTAvatar->GetAvatarTemplateID())) {
        const float half = t->m_fWidth / 2.0f;
        SetBoundingBox(-half, 0.0f, -half, half, t->m_fHeight, half);
    }
    UpdateCostume();
}

void CAvatarEntity::SetTPrivData(TPrivData* privData) {
    m_pTPrivData.reset(privData);
    if (m_pTPrivData) m_pTPrivData->UpdateParamByRing(0, 0, 0, 0, 0);
}

int32_t CAvatarEntity::GetAvatarID() const {
    return m_pTAvatar ? static_cast<int32_t>(m_pTAvatar->GetID()) : -1;
}

bool CAvatarEntity::IsOwnAvatar() const {
    return m_pTAvatar && m_pTAvatar->GetID() == GetAvatarSessionHost().GetMachineID();
}

// Appearance element 5 selects the costume. Without a template for it the display flag goes off,
// and GetDrawElement falls back to the plain appearance.
void CAvatarEntity::UpdateCostume() {
    if (!m_pTAvatar) return;
    const CCostumeTemplate* costume =
        GetGameData().m_ItemProp.GetCostumeTemplate(m_pTAvatar->GetAppearanceElement(5));
    if (!costume) {
        m_pTAvatar->SetCostumeDisplay(false);
        return;
    }
    m_pTAvatar->SetCostumeDisplay(true);
    // The costume starts as a copy of the appearance, which also wipes the looks of an earlier
    // costume. Only positive looks then replace an element, so a 0 leaves what is worn visible.
    // Look index 2 sets element 3.
    m_pTAvatar->SetCostume(m_pTAvatar->GetAppearance());
    for (int n = 1; n <= 12; ++n)
        if (costume->m_nLook[n - 1] > 0) m_pTAvatar->SetCostumeElement(n, costume->m_nLook[n - 1]);
}

int32_t CAvatarEntity::GetDrawElement(int n) const {
    if (!m_pTAvatar) return 0;
    const std::vector<int32_t>& v =
        m_pTAvatar->GetCostumeDisplay() ? m_pTAvatar->GetCostume() : m_pTAvatar->GetAppearance();
    return n >= 0 && static_cast<size_t>(n) < v.size() ? v[static_cast<size_t>(n)] : 0;
}

// Full start: the records begin again at kAppear and the speeds, blend and animation codes return
// to their defaults. ResetState is the lighter variant.
void CAvatarEntity::InitEntityState() {
    m_dwStateFlags = 0xE;
    m_nVariant = m_bDeathDone = m_bSendMove = 0;
    m_bAniEnd = m_bEventFired = m_bHitFlag = 0;
    m_fBlend = 0.0f;
    m_nTargetID = m_nTargetKind = m_nHoverItemID = m_nNpcID = -1;
    m_fWalkSpeed = 200.0f;
    m_fRunSpeed = 350.0f;
    m_nAniState = m_nLastAni = m_nBlendAni = kStand;
    m_nLastWeapon = m_nBlendWeapon = 1;
    StartRecords(kAppear);
    m_fTrailIntensity = m_fAlpha = m_fHeading = m_fHeadingTarget = 0.0f;
    m_pSoundOwner = nullptr;
    m_nSoundIndex = m_nSoundSource = -1;
    m_fSoundLastX = m_fSoundLastZ = 0.0f;
    ClearChatBalloon();
    StopLoopSound();
    GetAvatarSceneHost().ResetKeyboard();
}

// Clears targets, timers, trail and sound fields but leaves the speeds, the animation code and the
// chat balloon as they are.
void CAvatarEntity::ResetState() {
    m_dwStateFlags = 0xE;
    m_nVariant = m_bDeathDone = m_bSendMove = 0;
    m_bAniEnd = m_bEventFired = 0;
    m_nTargetID = m_nTargetKind = m_nHoverItemID = m_nNpcID = m_nHoverMonsterID = -1;
    m_fAniTime = 0.0f;
    for (CSMState* rec : {&m_ConceptState, &m_ActionState, &m_MotionState, &m_MoveState, &m_IdleState}) {
        // Start is not called here, so each record keeps its state and loses only its pending flag
        // and count.
        rec->m_bPending = 0;
        rec->m_nCount = 0;
    }
    m_ActionState.m_nStep = 0;
    m_fTexClock = m_fEmitTimer = 0.0f;
    m_nTriCount = 0;
    m_bTrailFound = 0;
    m_TrailRing = {};
    m_fTrailIntensity = m_fAlpha = m_fHeading = m_fHeadingTarget = 0.0f;
    m_nSoundLoop = 0;
    m_pSoundOwner = nullptr;
    m_nSoundIndex = m_nSoundSource = -1;
    m_fSoundLastX = m_fSoundLastZ = 0.0f;
    StopLoopSound();
}

CNTVector CAvatarEntity::GetAvtPos() const {
    return m_pTAvatar ? m_pTAvatar->GetDRVector()->GetPos() : CNTVector();
}

void CAvatarEntity::SetAvtPos(float x, float y, float z) {
    if (m_pTAvatar) m_pTAvatar->GetDRVector()->SetPos(CNTVector(x, y, z));
}

float CAvatarEntity::GetAvtSpeed() const {
    return m_pTAvatar ? m_pTAvatar->GetDRVector()->GetSpeed() : 0.0f;
}

void CAvatarEntity::SetAvtSpeed(float speed) {
    if (m_pTAvatar) m_pTAvatar->GetDRVector()->SetSpeed(speed);
}

void CAvatarEntity::SetAvtAY(float ay) {
    if (m_pTAvatar) m_pTAvatar->GetDRVector()->SetAY(ay);
}

int32_t CAvatarEntity::GetAniFrame() const {
    // Floor rounds down below zero as well: 12.9 gives 12 and -0.5 gives -1, where a plain cast
    // would give 0.
    return SaturatingCast<int32_t>(std::floor(m_fAniTime));
}

void CAvatarEntity::SetAniState(int32_t code) {
    // Must compare before the new code is stored. Setting the same code again raises no flag, but
    // neither does it clear one already raised.
    if (code != m_nAniState) m_bSendMove = 1;
    m_nAniState = code;
}

// The own avatar's weapon comes from its private data once that is attached. For others it is the
// kind of the item in appearance element 11, or the TAvatar's own weapon kind when that item has
// no template.
int32_t CAvatarEntity::GetWeaponPart() const {
    if (!m_pTAvatar) return 0;
    if (IsOwnAvatar() && m_pTPrivData) return m_pTPrivData->GetUseWeaponIndex();
    if (const CItemTemplate* weapon =
            GetGameData().m_ItemProp.GetItemTemplate(m_pTAvatar->GetAppearanceElement(11)))
        return weapon->m_nKind;
    return m_pTAvatar->GetWeaponItemKind();
}

int32_t CAvatarEntity::GetAniKeyBase() const {
    // Weapon 3 with template 2 gives (3 + 20 - 10) * 100000 = 1300000. Without a TAvatar both
    // parts are 0 and the base is -1000000, which is still an ordinary key and not kNoAniKey.
    return MakeAniKey(GetWeaponPart(), GetAvatarTemplateID(), 0);
}

CAni* CAvatarEntity::FindAniSet(int32_t keyBase, int32_t code) const {
    const int32_t key = AniKeyAt(keyBase, code);
    // Leaving here also keeps a base of kNoAniKey out of the plain addition below.
    if (key == kNoAniKey) return nullptr;
    CAvatarResource& res = GetGameData().GetAvatarResource();
    if (CAni* set = res.FindAnimation(key)) return set;
    // An attack code with no set of its own plays the general weapon attack of the same base;
    // other codes have no fallback.
    return AvtCodeInRange(code, kAttack, LastOfGroup(kAttack)) ? res.FindAnimation(keyBase + kWeaponAttack)
                                                               : nullptr;
}

// Follows the same fallback as FindAniSet. It needs no early return, because AniKeyAt passes
// kNoAniKey on and the store finds nothing under it.
const CAniTemplate* CAvatarEntity::FindAniTemplate(int32_t keyBase, int32_t code) const {
    const CAniTemplateStore& store = GetGameData().m_AniTemplates;
    if (const CAniTemplate* t = store.FindAniTemplate(AniKeyAt(keyBase, code))) return t;
    return AvtCodeInRange(code, kAttack, LastOfGroup(kAttack))
               ? store.FindAniTemplate(AniKeyAt(keyBase, kWeaponAttack))
               : nullptr;
}

int16_t CAvatarEntity::GetAvatarTemplateID() const {
    return m_pTAvatar ? m_pTAvatar->GetAvatarTemplateID() : 0;
}

// Swaps the pointer and frees nothing; the previous bone goes back to the caller.
CBone* CAvatarEntity::SetBone(CBone* bone) {
    CBone* old = m_pBone;
    m_pBone = bone;
    return old;
}

void CAvatarEntity::UpdateBoneAngle() {
    // The result is not wrapped: a heading of 90 gives -90.
    if (m_pBone && m_pTAvatar) m_fModelAngle = m_pTAvatar->GetDRVector()->GetAY() - 180.0f;
}

// The kind follows from the id alone: 0 to 1000 is kind 2, anything above is kind 1, and
// 0xFFFFFFFF clears the target, leaving both fields at -1.
void CAvatarEntity::SetTargetID(uint32_t id) {
    m_nTargetID = static_cast<int32_t>(id);
    if (id == 0xFFFFFFFFu)
        m_nTargetKind = -1;
    else
        m_nTargetKind = id <= 1000u ? 2 : 1;
}

CAvatarEntity* CAvatarEntity::GetTargetAvatar() const {
    CAvatarSessionHost& host = GetAvatarSessionHost();
    if (m_nTargetID == -1 || !host.HasClientSession()) return nullptr;
    return host.FindAvatarEntity(static_cast<uint32_t>(m_nTargetID));
}

bool CAvatarEntity::IsVending() const {
    // The qualifier is needed, as the bare name would find this member function instead of the
    // namespace's.
    return avatar_state::IsVending(m_ActionState.m_nState);
}

void CAvatarEntity::StopLoopSound() {
    if (m_nAreaSoundSource >= 0) GetAvatarSoundHost().StopSound(m_nAreaSoundSource);
    m_nAreaSoundSource = -1;
}
