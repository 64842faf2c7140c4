/*
 * Lists the skills of the current weapon's skill book page in one column of cells and turns a
 * click or a key press into the skill in use. SetViewList copies the entries from the book and
 * places the grid with its backs; it runs on creation, on opening and when drawing or choosing
 * finds a lost record. Mouse and keyboard both end in SelectSkill, which checks the entry, the
 * template and the level before it hands the skill on. m_nCount, the number of filled rows, bounds
 * both drawing and Entry, so it must change together with the grid.
 */
#include "client/windows/character/skill_pop_list.h"

#include <cmath>

#include "client/base/chat_type.h"
#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_index.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kBarCellPixels = 32;
constexpr int32_t kBarToolBarWidth = 727;

}  // namespace

// Members are built in the order of their declaration, so m_World, declared before m_Grid, is
// ready when the grid's constructor receives it.
SkillPopList::SkillPopList(GUI_MainGame& main) : m_Main(main), m_World(main), m_Grid(m_World, main.Item()) {}

SkillPopList::~SkillPopList() = default;

void SkillPopList::Create() {
    const GUIState& screen = GetGUIHost().State();
    m_nLeft = (screen.width - FloorScaleX(static_cast<float>(kBarToolBarWidth))) / 2;
    for (CGUIWindow& back : m_Backs) back.SetTexID("skill_slot_back.shd");
    SetViewList();
}

void SkillPopList::SetViewList() {
    const int32_t cellW = ScaleX(kBarCellPixels);
    const int32_t cellH = ScaleY(kBarCellPixels);
    m_Grid.Create(kBarCellPixels, 1, kRows, static_cast<float>(cellW), static_cast<float>(cellH), 0, 0, 0,
                  GUIItem::kFromSkillBook);
    m_nCount = 0;
    // The page is the weapon kind counted from the first weapon type. A kind outside the book's
    // pages leaves the list empty, but the grid is still positioned below.
    m_nPage = GetSessionHost().GetActiveWeaponKind() - skill_index::kFirstWeaponType;
    if (m_nPage >= 0 && m_nPage < skill_index::kWeaponPages) {
        ISkillBookPages& book = m_Main.RoleOf<ISkillBookPages>(WINDOW_SKILLINVENTORY);
        book.DropStaleCells();
        CItemBox& page = book.Page(m_nPage);
        for (int32_t cell = 0; cell < skill_index::kCellsPerPage && page.GetCellCount() > 0; ++cell) {
            const CItemCell* at = page.Cell(cell);
            if (!at || !at->m_bOccupied || at->m_nID <= 0 || !at->m_pSkill) continue;
            // A skill lent to a barter, a duel stake or the upgrade window is not listed.
            if (at->m_pSkillEntity && at->m_pSkillEntity->m_nKind != GUIItem::kFromSkillBook) continue;
            if (at->m_bLocked) continue;
            // The row is the count of skills placed so far, not the book's cell, which closes the
            // gaps: skills in book cells 0, 3 and 7 land in rows 0, 1 and 2. A skill that could
            // not be placed does not use up a row.
            const auto n = static_cast<int16_t>(m_nCount);
            // A skill without a template can still be listed, through MarkArea; SelectSkill then
            // refuses it with the error sound.
            const bool placed = m_World.FindSkillTemplate(at->m_nID)
                                    ? m_Grid.PushItem(n, at->m_nID, nullptr, at->m_pSkill)
                                    : m_Grid.MarkArea(n, at->m_nID, nullptr, at->m_pSkill, 0);
            if (!placed) continue;
            ++m_nCount;
        }
    }
    const GUIState& screen = GetGUIHost().State();
    // The column grows upwards from a fixed lower end. At a scale of 1, on a screen of 1024 by 768
    // with five skills, m_nLeft is (1024 - 727) / 2 = 148, x is 148 + 672 + 24 = 844 and top is
    // 768 - 40 - 160 = 568.
    const int32_t x = m_nLeft + 21 * cellW + ScaleX(24);
    const int32_t top = screen.height - ScaleY(40) - m_nCount * cellW;
    m_Grid.SetPos(x, top);
    for (int32_t i = 0; i < kRows; ++i) {
        CGUIWindow& back = m_Backs[static_cast<size_t>(i)];
        back.SetPos(x, top + i * cellW);
        back.SetSize(cellW, cellH);
    }
}

TSkill* SkillPopList::Entry(int32_t entry) {
    if (entry < 0 || entry >= m_nCount) return nullptr;
    const CItemCell* at = m_Grid.Cell(entry);
    return at && at->m_bOccupied ? at->m_pSkill : nullptr;
}

void SkillPopList::DropStaleEntries() {
    // A listed skill whose record was freed has left its entry empty: the list is made again.
    if (m_Grid.LostRecords()) SetViewList();
}

void SkillPopList::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_Main.IsShown(WINDOW_BARTER)) return;
    m_Main.MenuProc().PushMenu(WINDOW_SKILLPOPLIST);
    m_bShow = 1;
    SetViewList();
    m_fFrames = 0.0f;
    GetGUIHost().SetMouseMessage(7);
}

bool SkillPopList::Close(bool) {
    // OnDraw counts the frames: after nine draws a close is still refused, after the tenth it goes
    // through. The caller learns of the refusal from the false result.
    if (m_fFrames < kOpenFrames) return false;
    m_Main.MenuProc().RemoveMenu(WINDOW_SKILLPOPLIST);
    m_bShow = 0;
    GetGUIHost().SetMouseMessage(7);
    return true;
}

void SkillPopList::OnDraw() {
    if (!m_bShow) return;
    // This must come before the loop, since a rebuild changes m_nCount and moves the backs.
    DropStaleEntries();
    for (int32_t i = 0; i < m_nCount; ++i) m_Backs[static_cast<size_t>(i)].Draw();
    m_Grid.OnDraw(*m_pDrawer, false);
    if (m_fFrames < kOpenFrames) m_fFrames += 1.0f;
}

bool SkillPopList::HitTest(int32_t x, int32_t y) {
    if (!m_bShow || !m_Grid.SelectItemAt(x, y)) return false;
    // SelectItemAt marks the cell it finds; the mark is taken back so that a mere hit test leaves
    // no selection.
    m_Grid.UnSelect();
    return true;
}

void SkillPopList::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow || !m_Grid.SelectItemAt(x, y)) return;
    const int32_t entry = m_Grid.GetSelectIndex();
    m_Grid.UnSelect();
    SelectSkill(entry);
}

bool SkillPopList::ProcessKey() {
    CKeyState* keys = m_Main.Keyboard().KeyState();
    if (!keys) return false;
    for (int32_t entry = 0; entry < kMaxEntries; ++entry) {
        if (!keys->IsKeyMessage(kKeys[entry])) continue;
        // The key message is used up even when SelectSkill refuses the entry, so one press is not
        // handled twice.
        keys->ClearKeyMessage(kKeys[entry]);
        SelectSkill(entry);
        return true;
    }
    return false;
}

void SkillPopList::ChatRefusal() {
    GetSessionHost().AddChatLine(ChatType::kSystem, LoadTextStringCopy(kTextCannotConvertSkill), std::nullopt,
                                 "");
    GetSessionHost().PlayEffectSound("error.wav");
}

void SkillPopList::SelectSkill(int32_t entry) {
    if (m_Main.IsShown(WINDOW_BARTER) || m_Main.IsShown(WINDOW_PKINTERFACE)) {
        ChatRefusal();
        return;
    }
    // Rows past the sixth can be listed and clicked, but entries above 5 are not chosen, whether
    // they come from the mouse or from a key.
    if (m_Main.Keyboard().IsAttackState() || entry > kMaxEntries - 1) return;
    // The rebuild comes before the entry is read, because it can shift another skill into this row
    // or leave the row empty.
    DropStaleEntries();
    TSkill* skill = Entry(entry);
    if (!skill) return;
    const CSkillTemplate* t = m_World.FindSkillTemplate(skill->GetSkillID());
    // Without a template no required level is known: the skill is not chosen.
    if (!t) {
        GetSessionHost().PlayEffectSound("error.wav");
        return;
    }
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TPrivData* own = me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
    // The level is compared only when the own avatar's private data is at hand; without it the
    // choice goes on.
    if (own && own->GetLevel() < t->m_nReqLevel) {
        GetSessionHost().AddInfoLine(
            0,
            platform::FormatText("You must be at least level %d to use %s.",
                                 static_cast<int32_t>(t->m_nReqLevel), std::string(t->m_strName)),
            Rgba::kCoral);
        GetSessionHost().PlayEffectSound("error.wav");
        return;
    }
    GetGameClient().ChooseSkill(skill->GetSkillIndex());
    // Within the first ten drawn frames this close is refused: the skill is chosen all the same
    // and the bar stays open.
    Close(false);
}
