#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// The keyboard as the client reads it: per-frame polls of the asynchronous key state (held keys and their
/// edges) and the key messages the window procedure collected, all indexed by virtual-key code.
class CKeyState {
public:
    using Table = std::array<uint8_t, 256>;

    void Reset();
    void ClearMessages();

    bool IsDown(int key) const { return At(m_bKeyDown, key); }
    bool IsPressed(int key) const { return At(m_bKeyPush, key); }
    bool IsReleased(int key) const { return At(m_bKeyUp, key); }
    bool IsKeyMessage(int key) const { return At(m_bKeyMsg, key); }
    bool GetFlag(int key) const { return At(m_bKeyFlag, key); }

    /// A key went up after a key-down message: the key and every key held now join this frame's messages.
    void OnKeyDown(int key);
    void SetFlag(int key) { Set(m_bKeyFlag, key, 1); }
    void ClearFlag(int key) { Set(m_bKeyFlag, key, 0); }
    void ClearReleased(int key) { Set(m_bKeyUp, key, 0); }
    void ClearKeyMessage(int key) {
        Set(m_bKeyMsg, key, 0);
        Set(m_bKeyMsgNext, key, 0);
    }

    /// Sets a key's held state as a poll would have found it; for input not read from the device.
    void SetDown(int key, bool down) { Set(m_bKeyDown, key, down ? 1 : 0); }
    void SetReleased(int key) { Set(m_bKeyUp, key, 1); }
    void Poll();
    /// The messages collected become the ones readers see, and collecting starts afresh.
    void NextFrame();

    const Table& KeyMsgNext() const { return m_bKeyMsgNext; }

private:
    static bool At(const Table& t, int key) {
        return key >= 0 && key < 256 && t[static_cast<std::size_t>(key)];
    }
    static void Set(Table& t, int key, uint8_t v) {
        if (key >= 0 && key < 256) t[static_cast<std::size_t>(key)] = v;
    }

    Table m_bKeyDown{};
    Table m_bKeyPrev{};
    Table m_bKeyUp{};
    Table m_bKeyPush{};
    Table m_bKeyMsg{};
    Table m_bKeyMsgNext{};
    Table m_bKeyFlag{};
};

bool IsAltDown();
bool IsAsyncKeyDown(int key);
bool IsLCtrlDown();
