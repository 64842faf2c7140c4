/*
 * Plays positional effect sounds through OpenAL: wave files become buffers found by sound index,
 * and each started sound takes one of a fixed number of source slots. A loop of an avatar or
 * monster is tied from both sides, the slot keeping the owner's address and the owner the slot
 * number, and the two have to be cleared together. Source and listener positions go through the
 * same conversion, so they can be compared. Loading and starting need a current context, and
 * sources are released before the buffers they play.
 */
#include "client/fx/cal_sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "client/base/client_log.h"
#include "client/fx/sound_host.h"
#include "netlib/saturating.h"
#include "platform/bounded_reader.h"
#include "platform/clock.h"
#include "platform/text_format.h"

namespace fx {
namespace {

// Effect sounds are short; a file larger than this is not one.
constexpr size_t kMaxWaveBytes = size_t{64} << 20;

}  // namespace

cal_sound::cal_sound(CSoundHost& host) : m_Host(host) {}

cal_sound::~cal_sound() = default;

void cal_sound::Init() {
    for (SourceSlot& slot : m_Slots) slot = SourceSlot{};
    for (uint32_t& b : m_nBufferOfSound) b = 0;
    m_nBufferCount = 0;
    for (float& v : m_fListenerVel) v = 0.0f;
    // The first three values look along negative z, the last three point up along positive y.
    const float orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 6; ++i) m_fListenerOri[i] = orientation[i];
    OpenDevice();
}

bool cal_sound::OpenDevice() {
    if (!alcGetCurrentContext()) return false;
    alGetError();
    return true;
}

// Walks the chunk list without decoding anything and accepts the file at the first data chunk that
// follows a format chunk; what comes after it is not looked at. On a refusal, why holds the reason
// for the log.
bool cal_sound::CheckWaveChunks(std::span<const uint8_t> bytes, std::string& why) {
    platform::BoundedReader r(bytes);
    std::string_view riff, wave;
    uint32_t riffSize = 0;
    if (!r.ReadView(riff, 4) || !r.ReadU32(riffSize) || !r.ReadView(wave, 4) || riff != "RIFF" ||
        wave != "WAVE") {
        why = "not a RIFF WAVE file";
        return false;
    }
    bool format = false;
    while (r.Left() > 0) {
        std::string_view id;
        uint32_t size = 0;
        if (!r.ReadView(id, 4) || !r.ReadU32(size)) {
            why = "chunk header cut short at byte " + std::to_string(r.Position());
            return false;
        }
        // A chunk must lie wholly within the file: one that claims 100 bytes with 40 left is
        // refused, even when it is of a kind that would be skipped.
        if (size > r.Left()) {
            why = platform::FormatText("chunk \"%s\" of %u bytes, %d left in the file", std::string(id), size,
                                       static_cast<int>(std::min<size_t>(r.Left(), INT32_MAX)));
            return false;
        }
        if (id == "fmt ") {
            // The plain PCM fields take 16 bytes; longer format chunks carry extensions and pass.
            if (size < 16) {
                why = platform::FormatText("format chunk of %u bytes", size);
                return false;
            }
            format = true;
        } else if (id == "data") {
            if (!format) {
                why = "data before the format chunk";
                return false;
            }
            return true;
        }
        // Chunks start on even offsets; a last odd chunk may come without its pad byte.
        r.Skip(std::min<size_t>(size + (size & 1u), r.Left()));
    }
    why = format ? "no data chunk" : "no format chunk";
    return false;
}

// The chunks are checked first because alut opens the file by path and parses it on its own. The
// buffer table fills in load order, while m_nBufferOfSound is addressed by sound index. Nothing is
// recorded until all steps have succeeded; on an earlier return the local handle deletes the new
// buffer.
bool cal_sound::LoadWave(int index, const std::string& path) {
    if (m_nBufferCount >= kMaxBuffers || index < 0 || index >= kMaxBuffers || !alcGetCurrentContext())
        return false;
    {
        // The block ends the life of these bytes before alut reads the file a second time.
        platform::FileBytes file;
        if (!file.Load(path, kMaxWaveBytes)) {
            m_Host.Trace("ALSOUND:LoadWave failed: " + path);
            return false;
        }
        std::string why;
        if (!CheckWaveChunks(file.Bytes(), why)) {
            m_Host.Trace(LogFileRefusal(path, why));
            return false;
        }
    }
    CALBuffer buffer = GenALBuffer();
    if (!buffer) return false;
    ALenum format = 0;
    void* data = nullptr;
    ALsizei size = 0, frequency = 0;
    ALboolean loop = AL_FALSE;
    // alut takes a path it could write to, so it gets a copy.
    std::string name = path;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    alutLoadWAVFile(reinterpret_cast<ALbyte*>(name.data()), &format, &data, &size, &frequency, &loop);
    if (!data) {
        m_Host.Trace("ALSOUND:LoadWave failed: " + path);
        return false;
    }
    // OpenAL copies the samples, so alut's memory can be released right after.
    alBufferData(buffer.Name(), format, data, size, frequency);
    alutUnloadWAV(format, data, size, frequency);
#pragma GCC diagnostic pop
    if (alGetError() != AL_NO_ERROR) return false;
    // The name is read before the move, which leaves the local handle at 0.
    m_nBufferOfSound[index] = buffer.Name();
    m_Buffers[m_nBufferCount++] = std::move(buffer);
    return true;
}

// Changes both coordinates in place. The division drops the fraction toward zero, so 1250 becomes
// 12 and -50 becomes 0; in the game the host's tile lookup then works on the result.
void cal_sound::ToSoundPos(int& x, int& z) const {
    x /= 100;
    z /= 100;
    if (m_Host.IsInGame()) m_Host.LookupTileGrid(x, z);
}

// Without loop or owner the slot lives until CheckSlot finds its source stopped.
int cal_sound::Add(int index, int x, int y, int z) {
    return Start(index, false, -1, nullptr, x, y, z);
}

int cal_sound::Add(int index, int loop, int x, int y, int z) {
    return Start(index, loop != 0, -1, nullptr, x, y, z);
}

// A loop does not stop by itself. The returned slot has to be stored in the avatar's m_nSoundSlot,
// or CheckSlot frees it during a session as held by nobody.
int cal_sound::Add_AVATAR(CSoundOwner* avatar, int index, int x, int y, int z) {
    return Start(index, true, kOwnerAvatar, avatar, x, y, z);
}

int cal_sound::Add_MONSTER(CSoundOwner* monster, int index, int x, int y, int z) {
    return Start(index, true, kOwnerMonster, monster, x, y, z);
}

int cal_sound::Start(int index, bool loop, int ownerKind, const CSoundOwner* owner, int x, int y, int z) {
    if (index < 0 || index >= kMaxBuffers) return -1;
    const int slot = FindFreeSlot();
    if (slot < 0) return -1;
    CALSource made = GenALSource();
    if (!made || !alcGetCurrentContext()) {
        m_Host.Trace("ALSOUND:Error generating audio source ");
        // The update may free sources for later calls; this request is still given up.
        UpdateAlSoundData();
        return -1;
    }
    const ALuint source = made.Name();
    m_Sources[slot] = std::move(made);
    // Set before MoveSource, which ignores a slot that is not in use.
    m_Slots[slot].m_bInUse = true;
    // An index with nothing loaded gives buffer 0, which OpenAL takes as no buffer at all.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(m_nBufferOfSound[index]));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, m_fGain);
    MoveSource(slot, x, y, z);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    m_Slots[slot].m_nOwnerKind = ownerKind;
    m_Slots[slot].m_pOwner = owner;
    m_Slots[slot].m_nSoundIndex = index;
    return slot;
}

// The height is ignored: sources and listener both lie at y = 0, so only x and z shape the
// distance.
void cal_sound::MoveSource(int slot, int x, int, int z) {
    if (slot < 0 || slot >= NUM_SOURCES || !m_Slots[slot].m_bInUse) return;
    ToSoundPos(x, z);
    const float position[3] = {static_cast<float>(x), 0.0f, static_cast<float>(z)};
    const float velocity[3] = {0.0f, 0.0f, 0.0f};
    alSourcefv(m_Sources[slot].Name(), AL_POSITION, position);
    alSourcefv(m_Sources[slot].Name(), AL_VELOCITY, velocity);
}

// Leaves the owner's m_nSoundSlot alone. A caller that knows the owner sets it to -1, since a
// stale number could later stop another sound that has taken the slot.
void cal_sound::Del(int slot) {
    // -1 is what an entity without a loop holds: it must not reach the table.
    if (slot < 0 || slot >= NUM_SOURCES || !m_Slots[slot].m_bInUse) return;
    m_Slots[slot] = SourceSlot{};
    alSourceStop(m_Sources[slot].Name());
    m_Sources[slot].Reset();
}

// Each axis is compared by itself, so the hearing range is a rectangle around the stored listener
// position, edges included.
bool cal_sound::IsAudible(int x, int, int z) const {
    const int lx = static_cast<int>(m_fListenerPos[0]);
    const int lz = static_cast<int>(m_fListenerPos[2]);
    ToSoundPos(x, z);
    return std::abs(x - lx) <= kHearX && std::abs(z - lz) <= kHearZ;
}

// Only stores the position: IsAudible uses it at once, OpenAL gets it with ApplyListener.
void cal_sound::SetListenerPos(int x, int, int z) {
    ToSoundPos(x, z);
    m_fListenerPos[0] = static_cast<float>(x);
    m_fListenerPos[1] = 0.0f;
    m_fListenerPos[2] = static_cast<float>(z);
}

void cal_sound::ApplyListener() {
    alListenerfv(AL_POSITION, m_fListenerPos);
    alListenerfv(AL_VELOCITY, m_fListenerVel);
    alListenerfv(AL_ORIENTATION, m_fListenerOri);
}

void cal_sound::ForEachOwner(int kind, const std::function<void(CSoundOwner&, float, float)>& visit) {
    // The own avatar counts among the avatars of the session: its loop lives as long as it holds it.
    if (kind == kOwnerAvatar) {
        if (CSoundOwner* me = m_Host.GetMyAvatarOwner()) {
            float x = 0, z = 0;
            m_Host.GetMyAvatarPos(x, z);
            visit(*me, x, z);
        }
    }
    m_Host.ForEachSoundOwner(kind, visit);
}

bool cal_sound::IsHeldByOwner(int slot, int kind) {
    bool held = false;
    ForEachOwner(kind, [&](CSoundOwner& owner, float, float) {
        if (owner.m_nSoundSlot == slot) held = true;
    });
    return held;
}

// Compares addresses only. The pointer kept in a slot may outlast its entity, so it must not be
// followed until the walk has met the same address among the present owners.
bool cal_sound::OwnerInScope(int kind, const CSoundOwner* owner, CSoundOwner** found) {
    *found = nullptr;
    ForEachOwner(kind, [&](CSoundOwner& candidate, float, float) {
        if (&candidate == owner) *found = &candidate;
    });
    return *found != nullptr;
}

void cal_sound::CheckSlot() {
    const uint32_t now = platform::GetTickCount();
    // Limits only this check; the distance checks run on every update that finds a slot in use.
    if (now - m_nLastCheck <= kCheckIntervalMs) return;
    m_nLastCheck = now;
    const bool session = m_Host.HasClientSession();
    for (int slot = 0; slot < NUM_SOURCES; ++slot) {
        if (!m_Slots[slot].m_bInUse) continue;
        const int kind = m_Slots[slot].m_nOwnerKind;
        // Without a session the owners are not asked, and their loops stay.
        if (session && (kind == kOwnerAvatar || kind == kOwnerMonster) && !IsHeldByOwner(slot, kind))
            Del(slot);
        // The slot may just have been freed, and then has no source left to query.
        if (!m_Slots[slot].m_bInUse) continue;
        ALint state = 0;
        alGetSourcei(m_Sources[slot].Name(), AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) Del(slot);
    }
}

// An owner out of hearing loses both the source and its slot number; nothing here starts the loop
// again when it comes back.
void cal_sound::CheckOwnerPos(int kind) {
    ForEachOwner(kind, [&](CSoundOwner& owner, float x, float z) {
        if (owner.m_nSoundSlot == -1) return;
        if (!IsAudible(SaturatingCast<int>(x), 0, SaturatingCast<int>(z))) {
            Del(owner.m_nSoundSlot);
            owner.m_nSoundSlot = -1;
        }
    });
}

void cal_sound::CheckAvatarPos() {
    CheckOwnerPos(kOwnerAvatar);
}

void cal_sound::CheckMonsterPos() {
    CheckOwnerPos(kOwnerMonster);
}

void cal_sound::UpdateAlSoundData() {
    bool any = false;
    for (const SourceSlot& slot : m_Slots) any = any || slot.m_bInUse;
    if (!any) return;
    CheckSlot();
    CheckMonsterPos();
    CheckAvatarPos();
    for (int slot = 0; slot < NUM_SOURCES; ++slot) {
        const SourceSlot& s = m_Slots[slot];
        if (!s.m_bInUse || (s.m_nOwnerKind != kOwnerAvatar && s.m_nOwnerKind != kOwnerMonster)) continue;
        CSoundOwner* owner = nullptr;
        if (!OwnerInScope(s.m_nOwnerKind, s.m_pOwner, &owner)) continue;
        Del(slot);
        owner->m_nSoundSlot = -1;
    }
}

// The power curve makes the lower settings much quieter: 100 gives a gain of 1, 50 about 0.13 and
// 0 silence. The gain is kept for sounds started later and given to those already playing.
void cal_sound::SetVolume(int volume) {
    m_fGain = std::pow(static_cast<float>(volume) / 100.0f, 2.9f);
    for (int slot = 0; slot < NUM_SOURCES; ++slot)
        if (m_Slots[slot].m_bInUse) alSourcef(m_Sources[slot].Name(), AL_GAIN, m_fGain);
}

// Switching on starts nothing by itself.
void cal_sound::ChangeSetting(bool on) {
    if (!on) AllStopKeepMine();
}

void cal_sound::StopOwners(int kind, const CSoundOwner* keep) {
    ForEachOwner(kind, [&](CSoundOwner& owner, float, float) {
        if (&owner == keep || owner.m_nSoundSlot == -1) return;
        Del(owner.m_nSoundSlot);
        owner.m_nSoundSlot = -1;
    });
}

void cal_sound::StopAvatar() {
    StopOwners(kOwnerAvatar, nullptr);
}

void cal_sound::StopMonster() {
    StopOwners(kOwnerMonster, nullptr);
}

// Owners go first so that they forget their slots; the loop then takes the sounds that have no
// owner.
void cal_sound::AllStop() {
    StopAvatar();
    StopMonster();
    for (int slot = 0; slot < NUM_SOURCES; ++slot) Del(slot);
}

void cal_sound::AllStopKeepMine() {
    const CSoundOwner* me = m_Host.HasClientSession() ? m_Host.GetMyAvatarOwner() : nullptr;
    // -1 matches no slot, so without an own avatar, or when it has no loop, the last pass stops
    // everything.
    const int mine = me ? me->m_nSoundSlot : -1;
    StopOwners(kOwnerAvatar, me);
    StopOwners(kOwnerMonster, nullptr);
    for (int slot = 0; slot < NUM_SOURCES; ++slot)
        if (slot != mine) Del(slot);
}

// Sources go first, because OpenAL refuses to delete a buffer that is still attached to one.
// Owners keep their slot numbers here, unlike in AllStop.
void cal_sound::KillALData() {
    for (int slot = 0; slot < NUM_SOURCES; ++slot) Del(slot);
    for (int i = 0; i < m_nBufferCount; ++i) m_Buffers[i].Reset();
    for (uint32_t& b : m_nBufferOfSound) b = 0;
    m_nBufferCount = 0;
    alGetError();
}

bool cal_sound::IsSlotFree(int slot) const {
    return slot >= 0 && slot < NUM_SOURCES && !m_Slots[slot].m_bInUse;
}

// Gives the lowest free slot. When all are taken, Start drops the new sound instead of cutting off
// a playing one.
int cal_sound::FindFreeSlot() const {
    for (int slot = 0; slot < NUM_SOURCES; ++slot)
        if (!m_Slots[slot].m_bInUse) return slot;
    return -1;
}

}  // namespace fx
