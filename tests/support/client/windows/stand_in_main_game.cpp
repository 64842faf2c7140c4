#include "tests/support/client/windows/stand_in_main_game.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The id a stand-in writes in its log lines: a part answers for the window it belongs to.
int32_t LoggedID(int32_t id) {
    if (id == WINDOW_PART_CARRYBOX) return WINDOW_INVENTORY;
    if (id > kMaxWindowID) return 0;
    return id;
}

constexpr const char* kHookLogNames[] = {"chat fading list", "duel banner", "marquee notice", "recovery"};

}  // namespace

StandInMainGame::StandInMainGame(std::span<const BuiltWindow> built) : GUI_MainGame(built) {
    for (const BuiltWindow& window : built) {
        if (window.make) continue;
        const WindowRecord& record = *window.record;
        auto& standIn = m_StandIns[static_cast<std::size_t>(record.id)];
        standIn = std::make_unique<CStandInWindow>(LoggedID(record.id), MenuProc(), Item(), m_Log,
                                                   record.heldItemSource);
        // The chat line takes Enter and lets the routing go on.
        standIn->m_bLineEndsRouting = record.enter != EnterStep::ChatBox;
        m_StandInRecords[static_cast<std::size_t>(record.id)] = &record;
        Register(StandInRegistration(record, *standIn));
    }
    SetErrorBox(&m_ErrorBox);
    SetToolBar(&m_ToolBar);
    SetHotKeyActions(&m_Services);
    SetQuestDlgBox(&m_QuestDlgBox);
    // The chat box and the windows that run a frame hook installed themselves when they were made.
    const std::vector<std::string> missing = Missing();
    const auto isMissing = [&missing](const std::string& part) {
        return std::find(missing.begin(), missing.end(), part) != missing.end();
    };
    if (isMissing("the chat actions")) SetChatActions(&m_Services);
    static const char* const kHookParts[] = {"the chat's fading list", "the duel banner",
                                             "the marquee notice", "the recovery"};
    for (std::size_t i = 0; i < m_Hooks.size(); ++i) {
        if (!isMissing(kHookParts[i])) continue;
        m_Hooks[i] = std::make_unique<CStandInHook>(kHookLogNames[i], m_Log);
        SetHook(static_cast<FrameHook>(i), m_Hooks[i].get());
    }
    // The skill book hands the held item its report when it is made.
    if (!Item().SkillReport()) Item().SetSkillReport(&m_SkillReport);
    m_Families.InstallMissing(Families());
}

StandInMainGame::~StandInMainGame() {
    // The windows the base made go after the stand-ins: none of them may reach one on its way out.
    SetErrorBox(nullptr);
    SetToolBar(nullptr);
    SetHotKeyActions(nullptr);
    SetQuestDlgBox(nullptr);
    if (Item().SkillReport() == &m_SkillReport) Item().SetSkillReport(nullptr);
    for (std::size_t i = 0; i < m_Hooks.size(); ++i)
        if (m_Hooks[i]) SetHook(static_cast<FrameHook>(i), nullptr);
    for (int32_t id = 1; id <= kMaxWindowSlot; ++id)
        if (m_StandIns[static_cast<std::size_t>(id)]) GUI_MainGame::Unregister(id);
    m_Families.RemoveFrom(Families());
}

CStandInWindow* StandInMainGame::StandIn(int32_t id) {
    if (id < 1 || id > kMaxWindowSlot) return nullptr;
    return m_StandIns[static_cast<std::size_t>(id)].get();
}

void StandInMainGame::Unregister(int32_t id) {
    GUI_MainGame::Unregister(id);
    if (CStandInWindow* standIn = StandIn(id))
        Register(StandInRegistration(*m_StandInRecords[static_cast<std::size_t>(id)], *standIn));
    m_Families.InstallMissing(Families());
}
