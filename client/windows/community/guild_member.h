#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/session/community_windows.h"

class IGuildPageOwner;
class GUI_MainGame;

/// Page 1 of the guild window: the client's list of guild members (at most 70, the master first) shown ten
/// to a page, with a whisper button per row and, in the master's view, a remove button.
class CGuildMember {
public:
    static constexpr size_t kMaxMembers = 70;
    static constexpr size_t kRowsPerPage = 10;
    static constexpr int32_t kWidth = 223;
    static constexpr int32_t kHeight = 412;
    static constexpr int32_t kMasterRank = 1000;

    CGuildMember(IGuildPageOwner& guild, GUI_MainGame& main) : m_Guild(guild), m_Main(main) {}
    virtual ~CGuildMember() = default;

    void Create();
    void ResetLayout(int32_t x, int32_t y);
    /// The guild window opened: back to page 1, and the server is asked for the members' states.
    void Open();
    void Hide() { m_bShow = false; }
    void OnDraw();
    void OnLButtonUp(int32_t x, int32_t y);
    bool HitTest(int32_t /*x*/, int32_t /*y*/) const { return false; }

    /// Nothing when the list is full; rank 1000 goes first, any other at the end.
    bool AddMember(const CString& name, bool online, int32_t rank);
    bool RemoveMember(const CString& name);
    /// Empties the list; the own rank goes back to a member's.
    void ClearMembers();
    CGuildMemberEntry* FindMember(const CString& name);
    bool IsFull() const { return m_Members.size() >= kMaxMembers; }
    void SetMemberState(int16_t flag, const CString& name);
    void RenameMember(const CString& oldName, const CString& newName);
    void SetOwnRank(int32_t rank) { m_nOwnRank = rank; }
    int32_t GetOwnRank() const { return m_nOwnRank; }

    int32_t GetPage() const { return m_nPage; }
    int32_t PageCount() const;
    std::string PageCounterText() const;
    /// "(Off line)" or the map the member is on.
    std::string StateText(const CGuildMemberEntry& member);
    /// The list position shown in a row of the current page; false past the list's end.
    bool RowMember(size_t row, size_t& index) const;
    /// The row's member becomes the guild window's selected member, and the removal is asked.
    void AskRemove(size_t index);
    /// Only the recipient and the chat mode change: a line being typed stays in the input.
    void StartWhisper(size_t index);
    const std::vector<CGuildMemberEntry>& Members() const { return m_Members; }

    CLogInButton m_NextButton;
    CLogInButton m_PrevButton;
    std::array<CLogInButton, kRowsPerPage> m_RemoveButtons;
    std::array<CLogInButton, kRowsPerPage> m_WhisperButtons;

private:
    void Layout();
    bool IsOwn(const CGuildMemberEntry& member);

    IGuildPageOwner& m_Guild;
    GUI_MainGame& m_Main;
    CGUIWindow m_Back;
    CGUIWindow m_BackNoBlend;
    bool m_bShow = false;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = kWidth;
    int32_t m_nHeight = kHeight;
    float m_fAlpha = 0.7f;
    CStaticText m_Number;
    CStaticText m_Name;
    CStaticText m_State;
    CStaticText m_Counter;
    std::vector<CGuildMemberEntry> m_Members;
    int32_t m_nOwnRank = 1;
    int32_t m_nPage = 1;
};
