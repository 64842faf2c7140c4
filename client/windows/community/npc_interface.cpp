/*
 * Runs the dialog for talking to an NPC: a picture, a line of talk and a button for each service
 * on offer. Open picks the NPC through SetActiveNpc, which loads its template and has FillServices
 * build m_Services and m_Labels. A click becomes a row index that RunService turns into another
 * window, a server request or a question. Attribute reset and atonement ask through their own
 * boxes, which replace the dialog until LButtonUp passes the answer on. The services read m_nNpcID
 * and m_pTemplate, which Close clears, so closing comes last.
 */
#include "client/windows/community/npc_interface.h"

#include <algorithm>

#include "client/base/config_settings.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/game_random.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kButtonTopNi = 170;
// The buff skills are numbered by level band: bands 1 to 9 use ids 9300021 to 9300029 for attack
// and 9300031 to 9300039 for defence.
constexpr int32_t kBuffFirstSkillNi = 9300021;
constexpr int32_t kGuildLevelNi = 50;

void ClearMouseMessageNi() {
    GetMouseMessage().Clear();
}

// Null while there is no own avatar, so callers test the result before they read level or gold.
TPrivData* OwnPrivDataNi() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
}

TAvatar* OwnRecordNi() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetTAvatar() : nullptr;
}

/// A price the server charges against the gold: above it refuses, equal passes.
bool AffordsNi(int64_t price, uint64_t gold) {
    // Zero and below pass before the cast, because a negative price turned unsigned would become
    // huge and be refused.
    return price <= 0 || static_cast<uint64_t>(price) <= gold;
}

}  // namespace

// Window.

void CNpcInterface::Create() {
    m_Picture.SetTexID("npc1000.shd");
    m_Back1.SetTexID("npc_back1.shd");
    m_Back1.EnableAlpha();
    m_Back1.SetAlpha(m_fAlpha);
    m_Back2.SetTexID("npc_back2.shd");
    // The backs are the window at four times its size in the top-left of their sheets; the second sheet's
    // lower part holds the buttons' looks, which the window must not show.
    for (CGUIWindow* back : {&m_Back1, &m_Back2}) back->SetUVRect(0, 0, 4 * kWidth, 4 * kHeight);
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_NPCINTERFACE);
    m_CloseButton.SetNormal();
    CAnswerButtons::Style(m_EventButton, "npc_back2.shd", WINDOW_NPCINTERFACE);
    m_Buttons.Create("npc_back2.shd", WINDOW_NPCINTERFACE);
    m_EventButton.m_Label.SetText("[EVENT] Trade");
    m_Name.SetText("NPC");
    m_ResetBox.Create();
    m_AtonementBox.Create();
    Layout(true);
}

// Scales and places the parts around the current origin; recentre first moves that origin to the
// middle of the screen. OnDraw calls this each frame without recentring, which also shifts the
// service rows when the event trade appears or goes away.
void CNpcInterface::Layout(bool recentre) {
    const GUIState& screen = GetGUIHost().State();
    ScaleFrame(kWidth, kHeight);
    if (recentre) {
        m_nX = (screen.width - m_nWidth) / 2;
        m_nY = (screen.height - m_nHeight) / 2;
    }
    PlaceAt(m_Back1, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_Back2, m_nX, m_nY, m_nWidth, m_nHeight);
    const int32_t closeX = m_nX + m_nWidth - FloorScaleX(42);
    m_CloseButton.SetRect(static_cast<float>(closeX), static_cast<float>(m_nY + 2),
                          static_cast<float>(ScaleX(42)), static_cast<float>(ScaleY(18)));
    // The drag strip ends where the close button begins. Both use the same floored 42, so rounding
    // leaves neither a gap nor an overlap.
    SetDragArea(m_nWidth - FloorScaleX(42), ScaleY(22));
    PlaceAt(m_Picture, m_nX + ScaleX(19), m_nY + ScaleY(66), ScaleX(69), ScaleY(72));
    PlaceAt(m_Talk, m_nX + ScaleX(94), m_nY + ScaleY(62), ScaleX(136), ScaleY(72));
    PlaceAt(m_Name, m_nX + ScaleX(12), m_nY + ScaleY(30), ScaleX(230), ScaleY(20));
    // The event trade takes the first row and moves the services one row down.
    CAnswerButtons::PlaceRow(m_EventButton, m_nX, m_nY, kButtonTopNi);
    m_Buttons.Place(m_nX, m_nY, EventTradeShown() ? kButtonTopNi + CAnswerButtons::kPitch : kButtonTopNi);
}

void CNpcInterface::Open(int32_t npcTemplateID) {
    ClearMouseMessageNi();
    // An open dialog keeps its NPC; talking to another one has no effect until it is closed.
    if (m_bShow) return;
    if (!IsServedNpc(npcTemplateID)) return;
    // The NPC is set before the window shows, so the first frame already has its template,
    // services and talk line.
    if (SetActiveNpc(static_cast<int16_t>(npcTemplateID))) Show();
}

void CNpcInterface::Show() {
    if (!CItemWindowProc(m_Main).CanOpenNpcWindow()) return;
    m_Main.MenuProc().PushMenu(WINDOW_NPCINTERFACE);
    m_bShow = true;
    // A question left from an earlier visit would otherwise take over drawing and clicks as soon
    // as the window shows.
    m_ResetBox.Close();
    m_AtonementBox.Close();
    ClearMouseMessageNi();
}

void CNpcInterface::StartFromAvatar() {
    Close(false);
}

bool CNpcInterface::Close(bool /*keep*/) {
    m_bShow = false;
    m_Main.MenuProc().RemoveMenu(WINDOW_NPCINTERFACE);
    // From here the window serves no NPC. Code that sends the NPC's id or reads its template must
    // do so before calling Close.
    m_pTemplate = nullptr;
    m_nNpcID = -1;
    m_strDescription.clear();
    m_ResetBox.Close();
    m_AtonementBox.Close();
    ClearMouseMessageNi();
    return true;
}

bool CNpcInterface::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // While a question is up, only its box counts as the window, as it is the only part drawn.
    if (m_ResetBox.IsShow()) return m_ResetBox.HitTest(x, y);
    if (m_AtonementBox.IsShow()) return m_AtonementBox.HitTest(x, y);
    return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
}

void CNpcInterface::SetEventTradeList(uint8_t value, std::vector<int32_t>& list) {
    // The list is copied, so the caller's vector may change afterwards. An open window picks up
    // the change on its next frame, because EventTradeShown is asked again each time.
    m_bEvent = value;
    m_EventNpcs = list;
}

bool CNpcInterface::EventTradeShown() const {
    return m_bEvent != 0 && std::find(m_EventNpcs.begin(), m_EventNpcs.end(), m_nNpcID) != m_EventNpcs.end();
}

// Maps a level to one of nine bands of 20 levels. Levels up to 20 give 1, 21 to 40 give 2, and 160
// gives 159 / 20 + 1 = 8; from 161 on it stays at 9. A level of 0, used when there is no own
// record, also falls in band 1.
int32_t CNpcInterface::BuffBand(int32_t level) {
    if (level >= 161) return 9;
    if (level <= 20) return 1;
    return (level - 1) / 20 + 1;
}

bool CNpcInterface::SetActiveNpc(int16_t npcID) {
    m_nNpcID = npcID;
    m_pTemplate = GetGameData().m_NPCProp.GetNpcTemplate(npcID);
    if (!m_pTemplate) {
        // Close also puts m_nNpcID back to -1, so an unknown id does not stay behind as the active
        // NPC.
        Close(false);
        return false;
    }
    // The template's texts carry the picture's name only where one names a picture file.
    std::string picture = "npc1000.shd";
    // The last of the three texts that ends in ".shd" wins. The length test asks for more than
    // four characters, so a bare ".shd" does not count as a picture.
    for (std::string_view text : {m_pTemplate->m_strText1, m_pTemplate->m_strText3, m_pTemplate->m_strText4})
        if (text.size() > 4 && text.substr(text.size() - 4) == ".shd") picture = std::string(text);
    m_Picture.SetTexID(picture);
    m_Name.SetText(m_pTemplate->m_strName);
    Layout(false);
    // Needs m_nNpcID and m_pTemplate set above: it reads the template without a test and compares
    // the id for the extra offers.
    FillServices();
    return true;
}

// Builds the rows for the current NPC. m_Services and m_Labels grow together through add, so row i
// of the buttons is service i in RunService. The order of the tests below is the order on screen,
// with Cancel last.
void CNpcInterface::FillServices() {
    m_Services.clear();
    m_Labels.clear();
    m_strDescription.clear();
    const CNpcTemplate& t = *m_pTemplate;
    const auto has = [&](int bit) { return t.m_bServices[bit]; };
    const auto add = [&](NpcService s, const std::string& label) {
        m_Services.push_back(s);
        m_Labels.push_back(label);
    };
    // Either of two flags offers the store, but it takes only one row.
    if (has(0) || has(6)) add(NpcService::Store, LoadTextStringCopy(259));
    if (has(1)) add(NpcService::Refine, LoadTextStringCopy(260));
    if (has(2)) add(NpcService::Repair, LoadTextStringCopy(261));
    if (has(3))
        add(NpcService::Warp,
            t.m_Warps.size() == 1 ? std::string(t.m_Warps[0].m_strText) : LoadTextStringCopy(262));
    if (has(4)) add(NpcService::WareHouse, LoadTextStringCopy(291));
    if (has(5)) add(NpcService::Treasure, LoadTextStringCopy(292));
    if (has(7)) add(NpcService::QuizTalk, LoadTextStringCopy(345));
    if (has(8)) add(NpcService::QuickQuiz, LoadTextStringCopy(368));
    if (has(9)) add(NpcService::EventGift, m_nNpcID == kPackNpc ? "Good luck!" : LoadTextStringCopy(612));
    if (has(10)) add(NpcService::SkillHarmony, LoadTextStringCopy(674));
    if (has(11)) add(NpcService::AttributeReset, LoadTextStringCopy(749));
    if (has(12)) add(NpcService::Atonement, LoadTextStringCopy(772));
    // The guild's master gets a different label for the same service; OpenGuild makes the same
    // distinction when the row is clicked.
    if (has(13)) add(NpcService::Guild, LoadTextStringCopy(m_Main.Families().Guild().IsMaster() ? 798 : 796));
    if (has(14)) {
        TPrivData* p = OwnPrivDataNi();
        // At level 45 the band is 44 / 20 + 1 = 3, so the attack skill is 9300023 and the defence
        // skill 9300033. A missing template shows zeros instead of stopping the list.
        const int32_t band = BuffBand(p ? p->GetLevel() : 0);
        const CSkillProp& skills = GetGameData().m_SkillProp;
        const CSkillTemplate* s = skills.GetSkillTemplate(kBuffFirstSkillNi + band - 1);
        const CSkillTemplate* defence = skills.GetSkillTemplate(kBuffFirstSkillNi + band - 1 + 10);
        add(NpcService::Buff, platform::FormatText("NPC Buff Lvl %i %i dien", band, s ? s->m_nPrice : 0));
        // The description tells what the buff gives: the attack and time of the band's template, the
        // defence of its twin ten ids higher.
        m_strDescription = platform::FormatText(
            "%i Attack %i Defense for %i minutes.", s ? static_cast<int32_t>(s->m_fAttack) : 0,
            defence ? static_cast<int32_t>(defence->m_fDefence) : 0, s ? s->m_nBuffDuration : 0);
    }
    // This row depends on the NPC's id alone, not on a service flag of its template.
    if (m_nNpcID == kPackNpc) add(NpcService::ItemPack, "Claim item pack.");
    add(NpcService::Cancel, LoadTextStringCopy(263));
    // Buttons past the last service get an empty label, so no text of the previous NPC stays on
    // them.
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        m_Buttons[i].m_Label.SetText(i < m_Labels.size() ? m_Labels[i] : std::string());
    // A buff NPC keeps the description built above. Others say one of their template's lines at
    // random; the empty case is split off because the remainder by a size of zero is undefined.
    if (!has(14)) {
        if (t.m_Pairs.empty())
            m_strDescription = "...";
        else
            m_strDescription = std::string(
                t.m_Pairs[static_cast<size_t>(platform::GetGameRandom().Next()) % t.m_Pairs.size()].first);
    }
    m_Talk.SetText(m_strDescription);
}

bool CNpcInterface::IsNpcOutOfRange(int16_t npcID) {
    return IsServedNpcOutOfReach(npcID);
}

void CNpcInterface::OnDraw() {
    if (!m_bShow) return;
    const GUIState& state = GetGUIHost().State();
    // A question box replaces the whole dialog, so dragging, layout and the distance check below
    // wait until it is gone.
    if (m_ResetBox.IsShow()) {
        m_ResetBox.OnDraw();
        return;
    }
    if (m_AtonementBox.IsShow()) {
        m_AtonementBox.OnDraw();
        return;
    }
    FollowDrag();
    Layout(false);
    // Walking away closes the dialog. The return matters, as Close has just cleared the NPC that
    // the rest of the frame would draw.
    if (IsNpcOutOfRange(m_nNpcID)) {
        Close(false);
        return;
    }
    const bool blend = GetConfigSettings().m_bInterfaceBlend;
    if (blend) {
        m_Back1.DrawAlpha();
        m_Back2.Draw();
    } else {
        m_Back1.Draw();
    }
    m_CloseButton.Update(state.mouseX, state.mouseY);
    if (EventTradeShown()) {
        m_EventButton.Update(state.mouseX, state.mouseY);
        m_EventButton.m_Label.DrawText(1);
    }
    m_Buttons.Draw(m_Labels.size(), 155, state.mouseX, state.mouseY);
    m_Name.SetColor(255, 255, 16);
    m_Name.DrawText(1);
    m_Talk.SetColor(255, 255, 255);
    // The talk line wraps inside its box, its lines centred, as a text box writes its text.
    m_Talk.DrawText(7);
    m_Picture.Draw();
}

// Returns whether the click was used. While a question is up, the click goes to its box alone, and
// a click that answers nothing returns false without reaching the rows behind it.
bool CNpcInterface::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_ResetBox.IsShow()) {
        const int16_t answer = m_ResetBox.OnLButtonUp(x, y);
        // The box has already closed itself when it returns an answer, so the handler is free to
        // close the whole dialog.
        if (answer != CInQuestBox::kNoAnswer) AnswerRestatus(answer);
        return answer != CInQuestBox::kNoAnswer;
    }
    if (m_AtonementBox.IsShow()) {
        const int16_t answer = m_AtonementBox.OnLButtonUp(x, y);
        if (answer != CInQuestBox::kNoAnswer) AnswerAtonement(answer);
        return answer != CInQuestBox::kNoAnswer;
    }
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    if (EventTradeShown() && m_EventButton.HitTest(x, y)) {
        uint32_t unused = 0;
        // Sent before Close, which would replace the id with -1.
        GetGameClient().CS_NPC_Trade_Event(m_nNpcID, unused);
        Close(false);
        return true;
    }
    // Every row takes a click, also those beyond the services: they close.
    const int32_t row = m_Buttons.HitAt(m_Buttons.size(), x, y);
    if (row < 0) return false;
    RunService(static_cast<size_t>(row));
    return true;
}

// Services.

void CNpcInterface::Refuse(int32_t textID) {
    // Also shows the success texts 761 and 788, so a call does not by itself mean that something
    // was refused.
    GetErrorMsgWnd().Show(textID, 1);
}

void CNpcInterface::RefuseText(const std::string& text) {
    GetErrorMsgWnd().ShowText(text, 1);
}

void CNpcInterface::OpenOther(int32_t windowID) {
    // These windows show the recipes of the NPC this window serves, and close when the player leaves it.
    if (windowID == WINDOW_TREASURE || windowID == WINDOW_GAMBLE || windowID == WINDOW_GAMBLEGIFT) {
        m_Main.RoleOf<INpcBoundWindow>(windowID).SetActiveNpcID(m_nNpcID);
    } else if (windowID == WINDOW_SKILLUPGRADE) {
        // The skill window may turn this NPC down, and then it is not opened. RunService closes
        // the dialog in either case.
        if (!m_Main.RoleOf<ISkillHarmony>(windowID).SetActiveStore(m_nNpcID)) return;
    }
    m_Main.OpenWindow(windowID);
}

// Runs the service of a clicked row. Cases that end in break fall through to the Close at the
// bottom; cases that return either leave the dialog open or let the called method decide. A row
// past the last service just closes.
void CNpcInterface::RunService(size_t index) {
    if (index >= m_Services.size()) {
        Close(false);
        return;
    }
    const NpcService service = m_Services[index];
    // Services outside this list do nothing while the player is holding an item. The exceptions
    // are those that may run with an item in hand.
    const bool gated = service != NpcService::Warp && service != NpcService::AttributeReset &&
                       service != NpcService::Atonement && service != NpcService::Buff &&
                       service != NpcService::ItemPack && service != NpcService::Cancel &&
                       service != NpcService::QuickQuiz;
    if (gated && m_Main.Item().IsHolding()) return;
    const bool storeCheck =
        service == NpcService::Refine || service == NpcService::Treasure || service == NpcService::EventGift;
    // Refining, treasure and the event gift need this further check. The plain store is not among
    // them and goes straight to OpenStore.
    if (storeCheck && !CItemWindowProc(m_Main).CanOpenStore()) return;
    switch (service) {
        case NpcService::Store:
            OpenStore();
            break;
        case NpcService::Refine: {
            IRefineWindow& refine = m_Main.RoleOf<IRefineWindow>(WINDOW_ITEMUPGRADE);
            refine.SetActiveNpcID(m_nNpcID);
            // The event NPC refines without the ring slot.
            refine.Show(m_nNpcID == kPackNpc ? 0 : 1);
            break;
        }
        case NpcService::Repair:
            // Repair does not start beside an open warehouse. The error sound plays and the dialog
            // stays, so the player can close the warehouse and click again.
            if (m_Main.IsShown(WINDOW_WAREHOUSE)) {
                GetSessionHost().PlayEffectSound("error.wav");
                return;
            }
            m_Main.RepairTool().SetRepairMode(true);
            // The tool switches itself off when the player walks away from this NPC.
            m_Main.RepairTool().SetActiveNpcID(m_nNpcID);
            m_Main.OpenWindow(WINDOW_INVENTORY);
            break;
        case NpcService::Warp:
            Warp();
            return;
        case NpcService::WareHouse:
            OpenWareHouse();
            break;
        case NpcService::Treasure:
            OpenOther(WINDOW_TREASURE);
            break;
        case NpcService::QuizTalk:
            if (m_Main.IsShown(WINDOW_QUIZ)) return;
            if (!m_pTemplate->m_QuizList.empty()) {
                const TPrivData* own = OwnPrivDataNi();
                const int16_t set = IQuiz::SetForNpc(m_nNpcID, own ? own->GetQuizQuest() : 0);
                // A negative set means there is no quiz for this player at this NPC. No talk
                // starts then, but the dialog still closes.
                if (set >= 0) m_Main.Families().Quiz().StartTalk(m_nNpcID, set);
            }
            break;
        case NpcService::QuickQuiz:
            return;
        case NpcService::EventGift:
            OpenOther(m_nNpcID == kPackNpc ? WINDOW_GAMBLEGIFT : WINDOW_GAMBLE);
            break;
        case NpcService::SkillHarmony:
            OpenOther(WINDOW_SKILLUPGRADE);
            break;
        case NpcService::AttributeReset:
            AskRestatus();
            return;
        case NpcService::Atonement:
            AskAtonement();
            return;
        case NpcService::Guild:
            OpenGuild();
            return;
        case NpcService::Buff:
            Buff();
            break;
        case NpcService::ItemPack:
            GetGameClient().CS_NPC_Request_Redeem_Item_Pack();
            break;
        case NpcService::Cancel:
            break;
    }
    Close(false);
}

void CNpcInterface::OpenStore() {
    m_Main.Families().Trade().OpenStoreOf(m_nNpcID);
    // Tested after the store was asked to open, so the warehouse gives way only if the store is
    // really shown.
    if (m_Main.IsShown(WINDOW_STORE) && m_Main.IsShown(WINDOW_WAREHOUSE)) {
        m_Main.Window(WINDOW_WAREHOUSE).Close(true);
        GetSessionHost().PlayEffectSound("wh-close.wav");
    }
}

void CNpcInterface::OpenWareHouse() {
    IWareHouse& wareHouse = m_Main.Families().WareHouse();
    // The warehouse gets its NPC before it is shown.
    wareHouse.SetNpcID(m_nNpcID);
    wareHouse.Show();
}

void CNpcInterface::OpenGuild() {
    if (m_Main.IsShown(WINDOW_GUILDCREATE)) return;
    // Only these two NPCs handle guilds, even if another template carries the guild flag.
    if (m_nNpcID != 1004 && m_nNpcID != 1006) {
        Close(false);
        return;
    }
    TPrivData* p = OwnPrivDataNi();
    if (!p || p->GetLevel() < kGuildLevelNi) {
        RefuseText(platform::FormatText(LoadTextStringCopy(800), kGuildLevelNi));
        // Returns without closing, so a player below level 50 keeps the dialog and its other rows.
        return;
    }
    TAvatar* own = OwnRecordNi();
    const bool master = m_Main.Families().Guild().IsMaster();
    // A master and a player without a guild may go on; the first argument of OpenMode is true for
    // the latter. An ordinary member is told the name of the guild they are in.
    if (master || (own && own->GetGuildID() == 0)) {
        // The chieftain's id lets the creation window close when the player walks away.
        m_Main.RoleOf<IGuildCreator>(WINDOW_GUILDCREATE).OpenMode(!master, m_nNpcID);
    } else {
        RefuseText(platform::FormatText(LoadTextStringCopy(802), GuildName()));
    }
    Close(false);
}

std::string CNpcInterface::GuildName() {
    // The guild's information names it; before that arrives the own record carries the name.
    if (IGuild& guild = m_Main.Families().Guild(); guild.IsKnown())
        return static_cast<const char*>(guild.Info().m_strGuildName);
    const TAvatar* own = OwnRecordNi();
    return own ? std::string(static_cast<const char*>(own->GetGuildName())) : std::string();
}

// The template only has to list a warp for the request to go out; the destination itself comes
// from the server's reply. A refusal leaves the dialog open.
void CNpcInterface::Warp() {
    if (!m_pTemplate || m_pTemplate->m_Warps.empty()) return;
    int32_t world = 0;
    CNTVector position;
    // Preset so that a request without an answer reads as a refusal; 0 would count as a granted
    // warp.
    uint32_t status = kNoReply;
    GetGameClient().CS_Warp_NPC_Request(m_nNpcID, world, position, status);
    // Only a granted warp reads the world and position the reply wrote.
    if (status != 0) {
        RefuseText("I'm Sorry, I can't do that right now.");
        return;
    }
    m_Main.Families().CashPortal().ResetReturnPoint();
    GetGameClient().RequestWarp(static_cast<int16_t>(world), position.x, position.y, position.z, 0);
}

// Asks the server for the buff without checking the gold here. The template's price serves only
// the message for a player who is short.
void CNpcInterface::Buff() {
    TPrivData* p = OwnPrivDataNi();
    if (!p) return;
    const int32_t band = BuffBand(p->GetLevel());
    const CSkillTemplate* s = GetGameData().m_SkillProp.GetSkillTemplate(kBuffFirstSkillNi + band - 1);
    const int32_t price = s ? s->m_nPrice : 0;
    uint64_t gold = 0;
    uint32_t status = kNoReply;
    GetGameClient().CS_NPC_Buff(m_nNpcID, gold, status);
    if (status == 0) {
        // The reply carries the new balance, so it replaces the old one; subtracting the price as
        // well would charge twice on screen.
        p->SetGold(gold);
    } else if (status == kShortOfGold) {
        RefuseText(platform::FormatText(LoadTextStringCopy(755), price));
    } else {
        RefuseText("Something went wrong...");
    }
}

// Works out whether the attribute reset is possible and what it costs. A level with records in the
// game data takes price, limit and NPC from them; other levels use a formula. AskRestatus and
// AnswerRestatus share it, so the question and the request follow the same rules.
RestatusCheck CNpcInterface::CheckRestatus() {
    RestatusCheck check;
    TPrivData* p = OwnPrivDataNi();
    TAvatar* own = OwnRecordNi();
    if (!p || !own) return check;
    const int32_t level = p->GetLevel();
    const int32_t count = p->GetStatCount();
    if (level <= 70 || count < 0) return check;
    // Gives the text id of a refusal, or 0 when the player is at the right NPC.
    const auto npcCheck = [&](int32_t chieftain) {
        if (!m_pTemplate) return 752;
        return chieftain == m_nNpcID ? 0 : 753;
    };
    const CGameData& data = GetGameData();
    const uint64_t gold = p->GetGold();
    if (data.HasRestatusTemplate(level)) {
        const CRestatusTemplate* r = data.FindRestatusTemplate(level, own->GetAvatarTemplateID());
        if (!r) {
            check.refusal = 750;
            return check;
        }
        // Filled before the tests below, so that refusals 754 and 755 can quote the limit and the
        // price.
        check.recordID = r->m_nValue0;
        check.price = r->m_nGold;
        check.limit = r->m_nStatLimit;
        if ((check.refusal = npcCheck(r->m_nNpcID)) != 0) return check;
        // The count is of resets already made, so with a limit of 3 the counts 0, 1 and 2 pass and
        // 3 is refused.
        if (count >= r->m_nStatLimit) {
            check.refusal = 754;
            return check;
        }
        if (!AffordsNi(check.price, gold)) check.refusal = 755;
        return check;
    }
    const int32_t tribe = own->GetAvatarTemplateID();
    if ((check.refusal = npcCheck(tribe == 1 || tribe == 2 ? 1004 : 1006)) != 0) return check;
    // At level 85 with a count of 2 this is (2 + 1) * (8 - 3) * 250000 = 3750000. Levels up to 70
    // were turned away above, so the middle factor is at least 4. The cast comes first to keep the
    // product in 64 bits.
    check.price = (static_cast<int64_t>(count) + 1) * (level / 10 - 3) * 250000;
    if (!AffordsNi(check.price, gold)) check.refusal = 755;
    return check;
}

void CNpcInterface::AskRestatus() {
    const RestatusCheck check = CheckRestatus();
    // These two texts have a number to fill in; the other refusals are shown as they stand.
    if (check.refusal == 754 || check.refusal == 755) {
        RefuseText(check.refusal == 754
                       ? platform::FormatText(LoadTextStringCopy(754), check.limit, 0)
                       : platform::FormatText(LoadTextStringCopy(755), static_cast<int64_t>(check.price)));
        Close(false);
        return;
    }
    if (check.refusal != 0) {
        Refuse(check.refusal);
        Close(false);
        return;
    }
    m_ResetBox.SetMessage(platform::FormatText(LoadTextStringCopy(760), static_cast<int64_t>(check.price)),
                          2);
    m_ResetBox.SetBoxID(kAskConfirm, 0.0f);
}

void CNpcInterface::AnswerRestatus(int16_t answer) {
    if (answer != CInQuestBox::kFirst) {
        Close(false);
        return;
    }
    // Checked again, because level, gold or count may have changed while the question was open.
    // This also supplies the record id for the request.
    const RestatusCheck check = CheckRestatus();
    if (check.refusal != 0) {
        if (check.refusal == 754 || check.refusal == 755)
            RefuseText(platform::FormatText(LoadTextStringCopy(check.refusal),
                                            check.refusal == 754 ? int64_t{check.limit} : check.price));
        else
            Refuse(check.refusal);
        Close(false);
        return;
    }
    TPrivData* p = OwnPrivDataNi();
    TPrivData data;
    uint64_t gold = 0;
    uint32_t status = kNoReply;
    GetGameClient().CS_Request_Restatus(static_cast<int16_t>(check.recordID), data, gold, status);
    if (status == 0 && p) {
        *p = data;
        // Must follow the copy of the whole record, which would otherwise overwrite the gold from
        // the reply.
        p->SetGold(gold);
        Refuse(761);
    } else if (status == kShortOfGold) {
        RefuseText(platform::FormatText(LoadTextStringCopy(755), check.price));
    } else {
        RefuseText(platform::FormatText("Network error no : %d", static_cast<int32_t>(status)));
    }
    Close(false);
}

// Checks the player before asking: level 20 or higher, a PK index of -6 or lower (-5 is refused),
// and a reset record for the avatar's template that names this NPC. Only the first failed test is
// reported. The gold is left for AnswerAtonement.
void CNpcInterface::AskAtonement() {
    TPrivData* p = OwnPrivDataNi();
    TAvatar* own = OwnRecordNi();
    const CPKResetTemplate* record =
        own ? GetGameData().GetPKResetTemplate(own->GetAvatarTemplateID()) : nullptr;
    int32_t refusal = 0;
    if (!p || p->GetLevel() < 20)
        refusal = 781;
    else if (own->GetPKIndex() > -6)
        refusal = 789;
    else if (!record)
        refusal = 782;
    else if (record->m_nNpcID != m_nNpcID)
        refusal = 783;
    if (refusal != 0) {
        Refuse(refusal);
        Close(false);
        return;
    }
    m_AtonementBox.SetMessage(platform::FormatText(LoadTextStringCopy(786), record->m_nGold), 2);
    m_AtonementBox.SetBoxID(kAskConfirm, 0.0f);
}

void CNpcInterface::AnswerAtonement(int16_t answer) {
    if (answer != CInQuestBox::kFirst) {
        Close(false);
        return;
    }
    TPrivData* p = OwnPrivDataNi();
    TAvatar* own = OwnRecordNi();
    // Looked up again rather than kept from the question, so the price and ids come from the
    // current avatar.
    const CPKResetTemplate* record =
        own ? GetGameData().GetPKResetTemplate(own->GetAvatarTemplateID()) : nullptr;
    if (!p || p->GetLevel() < 20) {
        Refuse(781);
    } else if (!record) {
        Refuse(782);
    } else if (record->m_nNpcID != m_nNpcID) {
        Refuse(783);
    } else if (!AffordsNi(record->m_nGold, p->GetGold())) {
        RefuseText(platform::FormatText(LoadTextStringCopy(787), record->m_nGold));
    } else {
        uint64_t gold = 0;
        uint32_t status = kNoReply;
        GetGameClient().CS_PPK_Reset(static_cast<int16_t>(record->m_nNpcID),
                                     static_cast<int16_t>(record->m_nValue0), gold, status);
        if (status == 0) {
            // Both records are brought in line with the server only after it agreed. A record
            // found above means own is not null, so it can be written here.
            p->SetGold(gold);
            own->SetPKIndex(0);
            Refuse(788);
        } else if (status == kShortOfGold) {
            RefuseText(platform::FormatText(LoadTextStringCopy(755), record->m_nGold));
        } else {
            RefuseText(platform::FormatText("Network error no : %d", static_cast<int32_t>(status)));
        }
    }
    Close(false);
}
