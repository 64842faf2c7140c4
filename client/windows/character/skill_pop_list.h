#pragma once

#include <array>
#include <cstdint>

#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;

/// The skill bar: a column of the current weapon page's skills above the main toolbar, chosen with the
/// mouse or with Q to Y. It lists what the skill book's page shows and rests in the book, without gaps.
class SkillPopList : public CGameWindowBase, public ISkillPopList {
public:
    // A right click into the world closes the bar.
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_SKILLPOPLIST,
                                                .passes = gui_passes::All,
                                                .family = WindowFamily::SkillPopList,
                                                .worldClick = {.rightClick = WorldRightClick::Close}};
    static constexpr int32_t kRows = 17;
    static constexpr int32_t kMaxEntries = 6;
    /// A close within this many drawn frames after opening is ignored.
    static constexpr float kOpenFrames = 10.0f;
    static constexpr int32_t kKeys[kMaxEntries] = {'Q', 'W', 'E', 'R', 'T', 'Y'};

    explicit SkillPopList(GUI_MainGame& main);
    ~SkillPopList() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool) override { Create(); }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;

    // ISkillPopList.
    void SetViewList() override;
    bool ProcessKey() override;

    void Show();
    /// Chooses the listed skill of an entry as the skill in use.
    void SelectSkill(int32_t entry) override;

    int32_t EntryCount() const override { return m_nCount; }
    int32_t CurrentPage() const { return m_nPage; }
    float FrameCount() const { return m_fFrames; }
    /// The skill of an entry, null past the list.
    TSkill* Entry(int32_t entry) override;
    CItemBox& Grid() { return m_Grid; }
    /// The drawer the bar draws its grid with; tests hand a recording one.
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    void ChatRefusal();
    /// An entry whose record was freed makes the list rebuild.
    void DropStaleEntries();

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    float m_fFrames = 0.0f;
    int32_t m_nLeft = 0;
    int32_t m_nPage = 0;
    int32_t m_nCount = 0;
    std::array<CGUIWindow, kRows> m_Backs;
    CItemBox m_Grid;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
