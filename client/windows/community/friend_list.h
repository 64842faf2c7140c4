#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/community_windows.h"

class GUI_MainGame;

/// An entry with the two buttons of its row.
struct FriendRow {
    CFriendEntry entry;
    CLogInButton deleteButton;
    CLogInButton whisperButton;
};

/// The friend list (2): the player's friends (list 0) and blocked names (list 1) as the server keeps them,
/// ten to a page. Names are added by the chat commands and removed here, each through a request that waits
/// for the server's answer; a request without an answer changes nothing.
class CFriendlist : public CGameWindowBase, public IFriendList, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_FRIENDLIST,
                                                .passes = gui_passes::All,
                                                .family = WindowFamily::FriendList,
                                                .avatarStart = true};
    static constexpr size_t kMaxEntries = 70;
    static constexpr int32_t kRowsPerPage = 10;
    static constexpr int32_t kWidth = 223;
    static constexpr int32_t kHeight = 434;
    static constexpr int16_t kAskDelete = 2004;
    static constexpr uint32_t kNoReply = 3;
    /// The request's answer for a name the list holds already.
    static constexpr uint32_t kAlreadyListed = 130;

    explicit CFriendlist(GUI_MainGame& main)
        : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main) {}

    // IAvatarStart: the lists, their pages and the selection were the previous avatar's.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override;
    void Open() override;
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    /// True when the click was taken.
    bool LButtonUp(int32_t x, int32_t y);

    // IFriendList.
    void ClearList() override;
    bool IsBlocked(const CString& name) override { return FindFriend(name, 1) != nullptr; }
    bool AddFriend(const struct_Friend_List& record, int16_t list) override;
    CFriendEntry* FindFriend(const CString& name, int16_t list) override;
    void RenameFriend(int32_t key1, int32_t key2, const CString& name) override;
    void RequestDelete() override;
    bool RequestInsert(const CString& name, int16_t list) override;
    bool IsFull(int16_t list) override;

    void AddName(const CString& name, int32_t id, int16_t list);
    bool RemoveEntry(const CString& name, int16_t list);
    bool IsInList(const CString& name, int16_t list) { return FindFriend(name, list) != nullptr; }
    /// Selects the entry and has the delete question asked (purpose 2004); the answer deletes it.
    void AskDelete(int16_t list, size_t index);
    /// The entry a delete question asks about.
    const CString& SelectedName() const override { return m_strSelectedName; }
    void WhisperTo(const CFriendEntry& entry);

    void SetTab(int16_t tab);
    int16_t GetTab() const { return m_nTab; }
    int32_t GetPage() const { return m_Pages[static_cast<size_t>(m_nTab)]; }
    int32_t GetPageCount() const;
    /// The page label: "[page/pages]".
    std::string PageLabel() const;
    const std::vector<FriendRow>& List(int16_t list) const { return m_Lists[static_cast<size_t>(list & 1)]; }
    /// The index in the shown list of each row of the shown page.
    std::vector<size_t> PageRows() const;
    /// The rectangle of a row of the shown page, for its buttons.
    int32_t RowY(int32_t row) const;
    /// A friend's state beside the name: "(Off line)", or the name of the world the friend is in.
    static std::string StatusText(const CFriendEntry& entry);
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }

    CLogInButton m_CloseButton;
    std::array<CLogInButton, 2> m_TabButtons;
    CLogInButton m_NextButton;
    CLogInButton m_PrevButton;

private:
    void Layout();
    void InfoLine(const std::string& text);
    void NextPage();
    void PrevPage();

    GUI_MainGame& m_Main;
    std::array<std::vector<FriendRow>, 2> m_Lists;
    std::array<int32_t, 2> m_Pages{1, 1};
    int16_t m_nTab = 0;
    int16_t m_nSelectedList = -1;
    size_t m_nSelected = 0;
    CString m_strSelectedName;
    int32_t m_nSelectedID = 0;
    float m_fAlpha = 0.7f;
    /// The title strip left of the close button drags the list.
    CGUIWindow m_TitleImage;
    CStaticText m_Title;
    CGUIWindow m_Background;
    CGUIWindow m_Background2;
    CStaticText m_PageText;
    CStaticText m_RowText;
    CStaticText m_TabText;
};
