#pragma once

#include <cstdint>

/// Mouse message types of the record.
inline constexpr int32_t SEL_LEFTMOUSEUP = 0;
inline constexpr int32_t SEL_RIGHTMOUSEUP = 1;
inline constexpr int32_t SEL_RIGHTMOUSEDOWN = 4;
inline constexpr int32_t SEL_MOUSEMOVE = 7;
inline constexpr int32_t SEL_LEFTDBLCLK = 8;

/// What the record needs of the layers above: the scene engine's world press flags, the own avatar's state
/// and the chat box's input focus.
class IMouseMessageHost {
public:
    virtual ~IMouseMessageHost() = default;
    virtual int32_t AvatarState() = 0;
    /// The scene engine's world left or right press flag becomes 1.
    virtual void SetWorldPress(bool right) = 0;
    virtual bool IsMouseOverChatBox() = 0;
    virtual void SetChatInputOff() = 0;
};

/// The mouse message record: every button event the window procedure saw, and whether a click still waits
/// to be handled. One record for the client, reached through GetMouseMessage.
class CMessage {
public:
    static constexpr int32_t kLeftRelease = 0;
    static constexpr int32_t kRightRelease = 1;
    static constexpr int32_t kLeftPress = 3;
    static constexpr int32_t kRightPress = 4;
    static constexpr int32_t kDrag = 6;
    static constexpr int32_t kNone = 7;
    static constexpr int32_t kDoubleClick = 8;
    static constexpr int32_t kConsoleInput = 9;

    virtual ~CMessage() = default;

    /// Stores the type and applies its effect: releases clear their button, presses record where they were
    /// (a negative coordinate is not stored) and raise their click-pending flag, type 7 clears the pending
    /// clicks its flags name.
    void SetMessage(int32_t type, int32_t x = -1, int32_t y = -1, bool clearLeft = false,
                    bool clearRight = false);
    /// No message and no pending left click: what a window that took the click leaves.
    void Clear() { SetMessage(kNone, -1, -1, true, false); }
    void OnLButtonDown(int32_t x, int32_t y);
    void OnRButtonDown(int32_t x, int32_t y);
    /// A press that is not on the chat box ends its text input (not on the server list).
    void CheckChatFocus(int32_t appState);

    bool IsLClick() const { return m_bLClick != 0; }
    bool IsRClick() const { return m_bRClick != 0; }
    void SetLClick(bool b) { m_bLClick = b ? 1 : 0; }
    void SetRClick(bool b) { m_bRClick = b ? 1 : 0; }
    int32_t GetLClickX() const { return m_bLClick ? m_LDownX : -1; }
    int32_t GetLClickY() const { return m_bLClick ? m_LDownY : -1; }

    void SetHost(IMouseMessageHost* host) { m_pHost = host; }
    void Reset();

    int32_t m_nType = kNone;
    uint8_t m_bLDown = 0;
    uint8_t m_bRDown = 0;
    uint8_t m_bLClick = 0;
    uint8_t m_bRClick = 0;
    uint8_t m_bLHeld = 0;
    uint8_t m_bRHeld = 0;
    int32_t m_LDownX = 0;
    int32_t m_LDownY = 0;
    int32_t m_RDownX = 0;
    int32_t m_RDownY = 0;
    int32_t m_nHoverWindow = -1;

private:
    IMouseMessageHost* m_pHost = nullptr;
};

/// The record the client's globals built, or a test's own (installed with CScopedInstall<CMessage>).
CMessage& GetMouseMessage();
