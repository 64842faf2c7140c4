#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "client/gui/quest_dlg_box.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_list.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/client/windows/stand_in_window.h"

/// A window manager as the windows' tests use it: the windows of a list (the game windows by default) and a
/// recording stand-in in the place of everything the application would register or install: every window
/// of the list without a maker (the application's own windows, or any a test's list leaves to its
/// stand-in), the error box, the tool bar, the hot-key and chat services, the frame hooks no window runs,
/// the skill report no skill book gives, the question box, and every family no window fills. All of them
/// write into one log.
class StandInMainGame : public GUI_MainGame {
public:
    StandInMainGame() : StandInMainGame(BuiltWindowList()) {}
    explicit StandInMainGame(std::span<const BuiltWindow> built);
    ~StandInMainGame() override;

    StandInLog& Log() { return m_Log; }
    CStandInServices& Services() { return m_Services; }
    CStandInFamilies& StandInFamilies() { return m_Families; }
    CStandInErrorBox& ErrorBoxStandIn() { return m_ErrorBox; }
    CStandInToolBar& ToolBarStandIn() { return m_ToolBar; }
    /// The stand-in of an id or window part, whether it answers now or not; null when the id has none.
    CStandInWindow* StandIn(int32_t id);
    CStandInWindow& CarryBoxStandIn() { return *StandIn(WINDOW_PART_CARRYBOX); }
    CStandInWindow& UnstackBoxStandIn() { return *StandIn(WINDOW_PART_UNSTACKBOX); }
    /// Takes the window registered under the id out of every role and puts the id's stand-in (when it has
    /// one) and the stand-ins of the families no window fills back.
    void Unregister(int32_t id);

private:
    StandInLog m_Log;
    CStandInFamilies m_Families{m_Log};
    CStandInErrorBox m_ErrorBox{m_Log};
    CStandInToolBar m_ToolBar{m_Log};
    CStandInServices m_Services{m_Log};
    CQuestDlgBox m_QuestDlgBox;
    CStandInHook m_SkillReport{"skill report", m_Log};
    std::array<std::unique_ptr<CStandInHook>, static_cast<std::size_t>(FrameHook::Count)> m_Hooks;
    std::array<std::unique_ptr<CStandInWindow>, kMaxWindowSlot + 1> m_StandIns;
    std::array<const WindowRecord*, kMaxWindowSlot + 1> m_StandInRecords{};
};
