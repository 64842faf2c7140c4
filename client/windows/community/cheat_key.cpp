/*
 * Carries out the slash commands of game masters and helpers. ProcessGMLine finds the command's
 * code, keeps the line in m_strLine and checks the own nickname's rights; ExecuteLevel1 then reads
 * the arguments back from m_strLine and sends the matching request. Numbers are read as 64-bit
 * values and tested against the width of their field before they are narrowed. Succeeded reports a
 * failed request, while a successful one often adds a white system line to the chat box. Shutting
 * down takes two steps, with a question between the command and OnShutdownAnswer.
 */
#include "client/windows/community/cheat_key.h"

#include <array>
#include <limits>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/session/game_client.h"
#include "client/windows/community/chat_box.h"
#include "netlib/cstring.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// One spelling of a command. Upper and lower case forms need rows of their own, as "/give" and
// "/GIVE" have, because the comparison is exact.
struct GMWord {
    int32_t code;
    int32_t textID;  // 0: the literal word alone
    const char* word;
};

// Compared exactly, case included; no word belongs to two codes.
constexpr GMWord kGMWords[] = {
    {100, 442, nullptr},      {101, 443, "/AXISMOVE"}, {102, 444, "/RECALL"},   {103, 0, "/movep"},
    {104, 445, "/stop"},      {104, 0, "/STOP"},       {105, 446, "/INFO"},     {106, 447, "/CLOSE"},
    {107, 448, "/LEVEL"},     {108, 449, "/RECOVERY"}, {109, 450, "/skill"},    {109, 0, "/SKILL"},
    {110, 451, "/give"},      {110, 0, "/GIVE"},       {111, 0, "/steel"},      {111, 0, "/STEEL"},
    {112, 452, "/INVISIBLE"}, {114, 453, "/DIEN"},     {115, 700, "/shutdown"}, {115, 0, "/SHUTDOWN"},
    {116, 0, "/reqspawn"},    {116, 0, "/addspawn"},   {116, 0, "/savemap"},    {116, 0, "/delspawn"},
    {116, 0, "/reqaspawn"},   {116, 0, "/addaspawn"},  {116, 0, "/delaspawn"},  {116, 0, "/addnpc"},
    {116, 0, "/addportal"},   {117, 0, "/getnpcs"},    {118, 0, "/lune"},       {118, 0, "/LUNE"},
    {119, 0, "/test"},        {120, 0, "/sasay"},      {121, 0, "/gives"},      {122, 0, "/gm"},
};

// The helper's commands: chat stop and forced disconnect.
constexpr int32_t kHelperCodes[] = {104, 106};

// Both the lookup and the stored line are cut to this length, so the code and the arguments come
// from the same text.
constexpr size_t kLineBuffer = 1023;

// Splits at spaces and skips runs of them, so no word is empty and word[0] can be read.
std::vector<std::string> LineWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        size_t start = line.find_first_not_of(' ', i);
        if (start == std::string::npos) break;
        size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        i = end == std::string::npos ? line.size() : end;
    }
    return words;
}

// Must be asked before a cast to 16 bits: 32768 would come out as -32768, a different value and
// not an error.
bool FitsInt16(int64_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

bool FitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// "%s" texts take numbers formatted with "%d" first.
std::string Decimal(int64_t v) {
    return platform::FormatText("%d", v);
}

std::string GMText(int32_t id) {
    return LoadTextStringCopy(id);
}

}  // namespace

// Unlike the chat commands' lookup, a slash word that isn't in the table gives kNotCommand too.
// The line is then free to be tried as an ordinary chat command.
int32_t CCheatKey::GetGMCommandCode(const std::string& line) {
    std::vector<std::string> words = LineWords(line.substr(0, kLineBuffer));
    if (words.empty() || words[0][0] != '/' || (words[0].size() > 1 && words[0][1] == '/'))
        return kNotCommand;
    const std::string& word = words[0];
    for (const GMWord& entry : kGMWords) {
        if (entry.textID != 0 && word == LoadTextStringCopy(entry.textID)) return entry.code;
        if (entry.word && word == entry.word) return entry.code;
    }
    return kNotCommand;
}

// The level depends on the nickname alone and is asked again for each command, so there is no
// stored right that could go stale.
int32_t CCheatKey::GetGMLevel() {
    return m_Host.IsGMNickname(m_Host.OwnNickname()) ? 1 : -1;
}

// Returns 1 for a game master's command even if its arguments were bad or the server refused it,
// which keeps the mistyped line out of the chat.
int32_t CCheatKey::ProcessGMLine(const std::string& line) {
    int32_t code = GetGMCommandCode(line);
    if (code == kNotCommand) return kNotCommand;
    // Set before the rights are checked because both branches below read their arguments from it.
    m_strLine = line.substr(0, kLineBuffer);
    if (GetGMLevel() == 1) {
        ExecuteLevel1(code);
        return 1;
    }
    // A helper's command runs, but the line still goes on: the chat commands drop it as no word of theirs.
    if (m_Host.HelperType(m_Host.OwnNickname()) != 0) ExecuteHelper(code);
    return kNotCommand;
}

void CCheatKey::Line(const std::string& text) {
    m_Box.AddChatMessage(ChatType::kSystem, text, Rgba::kWhite, "");
}

// 0 is success; any other value is shown by the host. Callers that ignore the answer use it just
// to have a failure shown.
bool CCheatKey::Succeeded(int32_t result) {
    if (result == 0) return true;
    m_Host.ShowResult(result);
    return false;
}

// A second word shorter than four bytes counts as missing: "Bob" gives an empty string, "Anna" is
// accepted. GetNumberArguments has no such limit.
std::string CCheatKey::GetNameArgument() const {
    std::vector<std::string> words = LineWords(m_strLine);
    return words.size() >= 2 && words[1].size() >= 4 ? words[1] : std::string();
}

// Reads an optional sign and then digits up to the first other character: "-12abc" gives -12 and
// "abc" gives 0. Bad input is thus not told apart from a typed 0.
int64_t CCheatKey::ReadNumber(const std::string& word) {
    size_t i = word.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (word[i] == '+' || word[i] == '-') negative = word[i++] == '-';
    int64_t value = 0;
    // Past every field's range the value stops growing; the caller refuses it.
    constexpr int64_t kCap = int64_t{1} << 40;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        value = std::min(value * 10 + (word[i] - '0'), kCap);
    return negative ? -value : value;
}

// Takes the second word as the name and the following words as numbers, one for each pointer that
// isn't null. "/give Anna 12 3" gives Anna, 12 and 3. False means that a word is missing; numbers
// before it may already have been written. Extra words are ignored.
bool CCheatKey::GetNumberArguments(std::string& name, int64_t* a, int64_t* b, int64_t* c) const {
    std::vector<std::string> words = LineWords(m_strLine);
    if (words.size() < 2) return false;
    name = words[1];
    int64_t* wanted[] = {a, b, c};
    size_t next = 2;
    for (int64_t* out : wanted) {
        if (!out) continue;
        if (next >= words.size()) return false;
        *out = ReadNumber(words[next++]);
    }
    return true;
}

// Keeps the text after the first space as typed, including further spaces. On false the caller's
// string is unchanged.
bool CCheatKey::GetTextArgument(std::string& text) const {
    size_t blank = m_strLine.find(' ');
    if (blank == std::string::npos || blank + 1 >= m_strLine.size()) return false;
    text = m_strLine.substr(blank + 1);
    return true;
}

// Passes on only the codes listed in kHelperCodes; any other game-master command from a helper
// does nothing here.
void CCheatKey::ExecuteHelper(int32_t code) {
    for (int32_t allowed : kHelperCodes)
        if (code == allowed) ExecuteLevel1(code);
}

// Runs a command without checking rights; ProcessGMLine and ExecuteHelper do that beforehand. A
// missing argument or a number too large for its field ends the command before anything is sent.
void CCheatKey::ExecuteLevel1(int32_t code) {
    CGameClient& client = GetGameClient();
    std::string name;
    int64_t a = 0, b = 0, c = 0;
    switch (code) {
        case 100:
            OnMove();
            return;
        case 101:
            OnAxisMove();
            return;
        case 102:
            name = GetNameArgument();
            if (name.empty()) return;
            if (Succeeded(client.CS_GM_Call_Avatar(CString(name.c_str()))))
                Line(platform::FormatText(GMText(430), name));
            return;
        case 103: {
            if (!GetNumberArguments(name, &a, &b, &c) || !FitsInt16(a)) return;
            // Typed coordinates are scaled by 100 and the second one changes sign: "/movep Anna 3
            // 12 5" means world 3 at (1200, 0, -500). OnAxisMove uses the same scale.
            CNTVector position(static_cast<float>(b * 100), 0.0f, static_cast<float>(c * -100));
            int16_t world = static_cast<int16_t>(a);
            Succeeded(client.CS_GM_Move_Player_To_Position(CString(name.c_str()), world, position));
            return;
        }
        case 104:
            if (!GetNumberArguments(name, &a, nullptr, nullptr) || !FitsInt32(a)) return;
            if (Succeeded(
                    client.CS_GM_Prohibit_Avatar_Chatting(CString(name.c_str()), static_cast<int32_t>(a))))
                Line(platform::FormatText(GMText(432), name, Decimal(a)));
            return;
        case 105:
            OnInfo();
            return;
        case 106:
            if (!GetNumberArguments(name, nullptr, nullptr, nullptr)) return;
            if (Succeeded(client.CS_GM_Purge_Avatar(CString(name.c_str()))))
                Line(platform::FormatText(GMText(433), name));
            return;
        case 107:
            // The level travels in 16 bits: a larger one would arrive as another level.
            if (!GetNumberArguments(name, &a, nullptr, nullptr) || !FitsInt16(a)) return;
            if (Succeeded(client.CS_GM_Change_Level(CString(name.c_str()), static_cast<int16_t>(a))))
                Line(platform::FormatText(GMText(434), name, Decimal(a)));
            return;
        case 108:
            // No request undeletes an avatar: the command says so instead of claiming it did.
            name = GetNameArgument();
            if (name.empty()) return;
            Line(platform::FormatText("Cheat key - Avatar undelete is not available [ %s ]", name));
            return;
        case 109:
            // Both numbers travel in 32 bits here, while the amount in the give command below has
            // only 16 and is tested accordingly.
            if (!GetNumberArguments(name, &a, &b, nullptr) || !FitsInt32(a) || !FitsInt32(b)) return;
            if (Succeeded(client.CS_GM_Give_Skill(CString(name.c_str()), static_cast<int32_t>(a),
                                                  static_cast<int32_t>(b))))
                Line(platform::FormatText(GMText(436), a, b));
            return;
        case 110:
            if (!GetNumberArguments(name, &a, &b, nullptr) || !FitsInt32(a) || !FitsInt16(b)) return;
            if (Succeeded(client.CS_GM_Give_Item(CString(name.c_str()), static_cast<int32_t>(a),
                                                 static_cast<int16_t>(b))))
                Line(platform::FormatText(GMText(437), name, Decimal(a), Decimal(b)));
            return;
        case 111:
            OnSteal();
            return;
        case 112: {
            // This command has no name, so GetNumberArguments doesn't fit: it would take the
            // number for the name.
            std::vector<std::string> words = LineWords(m_strLine);
            if (words.size() < 2) return;
            a = ReadNumber(words[1]);
            if (!FitsInt32(a)) return;
            if (Succeeded(client.CS_GM_Transparent(a != 0))) {
                Line(platform::FormatText(GMText(440), a));
                // The own avatar changes only after the server has accepted the switch; otherwise
                // the player would look hidden to himself and not to others.
                m_Host.SetOwnTransparent(a != 0);
            }
            return;
        }
        case 114:
            if (!GetNumberArguments(name, &a, nullptr, nullptr) || !FitsInt32(a)) return;
            Succeeded(client.CS_GM_Add_Gold(CString(name.c_str()), static_cast<int32_t>(a)));
            return;
        case 115:
            // Nothing is sent yet. The box gets kAskShutdown as its id and the typed line as its
            // text, and the request waits for OnShutdownAnswer.
            m_Box.QuestionBox().SetMessage(GMText(702), 2);
            m_Box.QuestionBox().SetBoxID(kAskShutdown, 0.0f);
            m_Box.QuestionBox().SetUserText(m_strLine);
            return;
        case 116:
            OnSpawnEdit();
            return;
        case 117:
            OnGetNpcs();
            return;
        case 118:
            if (!GetNumberArguments(name, &a, nullptr, nullptr) || !FitsInt32(a)) return;
            Succeeded(client.CS_GM_Add_Lune(CString(name.c_str()), static_cast<int32_t>(a)));
            return;
        case 119:
            Succeeded(client.CS_GM_Test());
            return;
        case 120: {
            std::string text;
            GetTextArgument(text);
            CString said(text.c_str());
            Succeeded(client.CS_GM_Say(said));
            return;
        }
        case 121:
            if (!GetNumberArguments(name, &a, &b, nullptr) || !FitsInt32(a) || !FitsInt32(b)) return;
            // One request for each item, stopping at the first failure, so part of the items may
            // have been given by then. The closing line is printed only if none failed.
            for (int64_t i = 0; i < b; ++i)
                if (!Succeeded(client.CS_GM_Give_Item(CString(name.c_str()), static_cast<int32_t>(a), 0)))
                    return;
            Line(platform::FormatText("Cheat key - Item gives[%s, item %s, amount %s]", name, Decimal(a),
                                      Decimal(b)));
            return;
        case 122: {
            std::string text;
            GetTextArgument(text);
            // A cut command could be another command: a text longer than its field is not sent.
            if (text.size() >= kMaxCommandText) return;
            CQuvCharString<200> command(text.c_str());
            Succeeded(client.CS_GM_Command(command));
            return;
        }
        default:
            m_Host.UnhandledCommand(code, m_strLine);
            return;
    }
}

void CCheatKey::OnMove() {
    std::string name = GetNameArgument();
    if (name.empty()) return;
    int16_t world = 0;
    CNTVector position;
    uint32_t status = kNoReply;
    if (!Succeeded(GetGameClient().CS_GM_Move_To_Avatar(CString(name.c_str()), world, position, status)))
        return;
    // Two results have to be 0: that of the call itself, tested above, and the status that came
    // with the reply. Only then are world and position usable.
    if (!Succeeded(static_cast<int32_t>(status))) return;
    // As the axis move: the warp leaves the current world first, and a world the client does not know
    // would leave the player nowhere.
    if (!m_Host.IsKnownWorld(world)) return;
    m_Host.FreeWarp(world, position);
    Line(platform::FormatText(GMText(428), name));
}

void CCheatKey::OnAxisMove() {
    std::vector<std::string> words = LineWords(m_strLine);
    // Needs the command word and three numbers: world, x and z.
    if (words.size() < 4) return;
    int64_t world = ReadNumber(words[1]);
    int64_t x = ReadNumber(words[2]);
    int64_t z = ReadNumber(words[3]);
    // The move tears the current world down before the server is asked: a world the client does not
    // know would leave the player nowhere.
    if (!FitsInt16(world) || !FitsInt32(x * 100) || !FitsInt32(z * -100) ||
        !m_Host.IsKnownWorld(static_cast<int32_t>(world)))
        return;
    // The host does the move and its answer only decides whether the line is printed. The ranges
    // were tested after scaling: 21474836 gives 2147483600 and fits in 32 bits, 21474837 gives
    // 2147483700 and is refused.
    if (!m_Host.AxisMove(static_cast<int16_t>(world),
                         CNTVector(static_cast<float>(x * 100), 0.0f, static_cast<float>(z * -100))))
        return;
    Line(platform::FormatText(GMText(429), static_cast<int32_t>(world), static_cast<int32_t>(x * 100),
                              static_cast<int32_t>(z * -100)));
}

void CCheatKey::OnInfo() {
    std::string name = GetNameArgument();
    if (name.empty()) return;
    TAvatar avatar;
    TPrivData data;
    uint32_t status = kNoReply;
    if (!Succeeded(GetGameClient().CS_GM_Get_Avatar_Information(CString(name.c_str()), avatar, data, status)))
        return;
    // Without this the lines below could be built from records that the server never filled in.
    if (!Succeeded(static_cast<int32_t>(status))) return;
    for (const std::string& line : PrivDataLines(avatar, data)) Line(line);
    Line(platform::FormatText(GMText(431), name));
}

// Builds the listing from the two records alone, one value to a line, and leaves the output to
// OnInfo. The first line is the nickname, followed by one line for each entry of the appearance,
// numbered from 0.
std::vector<std::string> CCheatKey::PrivDataLines(TAvatar& avatar, TPrivData& data) {
    std::vector<std::string> lines;
    lines.emplace_back(static_cast<const char*>(avatar.GetNickname()));
    const std::vector<int32_t>& worn = avatar.GetAppearance();
    for (size_t i = 0; i < worn.size(); ++i)
        lines.push_back(
            platform::FormatText("\xC0\xE5\xC2\xF8 [%d] : Item %d", static_cast<int32_t>(i), worn[i]));
    // Drops the fraction for display, so 12.9 is shown as 12. The conversion is also needed
    // because "%d" can't take a float.
    auto cut = [](float v) { return static_cast<int32_t>(v); };
    lines.push_back(platform::FormatText("GetMaxInventorySlot : %d", data.GetMaxInventorySlot()));
    lines.push_back(platform::FormatText("GetParamPoint  : %d", data.GetParamPoint()));
    lines.push_back(platform::FormatText("GetPower  : %d", cut(data.GetPower())));
    lines.push_back(platform::FormatText("GetIntellect  : %d", cut(data.GetIntellect())));
    lines.push_back(platform::FormatText("GetStaminar  : %d", cut(data.GetStaminar())));
    lines.push_back(platform::FormatText("GetDexterity : %d", cut(data.GetDexterity())));
    lines.push_back(platform::FormatText("GetPlyometric  : %d", cut(data.GetPlyometric())));
    lines.push_back(platform::FormatText("GetKI  : %d", cut(data.GetKI())));
    lines.push_back(platform::FormatText("GetAtkReDivision  : %d", data.GetAtkReDivision()));
    lines.push_back(platform::FormatText("GetDefReDivision  : %d", data.GetDefReDivision()));
    lines.push_back(platform::FormatText("GetIntellectReDivision  : %d", data.GetIntellectReDivision()));
    lines.push_back(platform::FormatText("GetLevel  : %d", data.GetLevel()));
    // Experience and gold are printed as unsigned 64-bit values; "%d" would read only part of
    // them.
    lines.push_back(platform::FormatText("GetExp  : %I64u", data.GetExp()));
    lines.push_back(platform::FormatText("GetGold  : %I64u", data.GetGold()));
    lines.push_back(platform::FormatText("GetUseWeaponIndex  : %d", data.GetUseWeaponIndex()));
    lines.push_back(platform::FormatText("GetHP  : %d", cut(data.GetHP())));
    lines.push_back(platform::FormatText("GetMP  : %d", cut(data.GetMP())));
    lines.push_back(platform::FormatText("GetSP  : %d", cut(data.GetSP())));
    return lines;
}

// Takes the item at an index from a named avatar and hands it to the host.
void CCheatKey::OnSteal() {
    std::string name;
    int64_t index = 0;
    if (!GetNumberArguments(name, &index, nullptr, nullptr) || !FitsInt16(index)) return;
    TItem item;
    uint32_t status = kNoReply;
    if (!Succeeded(GetGameClient().CS_GM_Steal_Item(CString(name.c_str()), static_cast<int16_t>(index), item,
                                                    status)))
        return;
    // A status other than 0 ends the command without a message, unlike in OnMove and OnInfo, where
    // it is shown.
    if (status != 0) return;
    // The template name comes back only when the host could take the item; then the text appears
    // both in the chat box and in the error window. The line with name and index follows in either
    // case.
    if (std::optional<std::string> templateName = m_Host.TakeItem(item)) {
        std::string taken = platform::FormatText(GMText(438), *templateName);
        Line(taken);
        m_Host.ShowErrorText(taken);
    }
    Line(platform::FormatText(GMText(439), name, Decimal(index)));
}

void CCheatKey::OnSpawnEdit() {
    std::vector<std::string> words = LineWords(m_strLine);
    // The first word exists, since code 116 was found from it. It is compared with literals only,
    // which is enough because the rows of this code have no string-table word.
    const std::string& word = words[0];
    std::string line = m_strLine;
    if (word == "/reqspawn") {
        m_Host.ClearSpawnList();
    } else if (word == "/addspawn" || word == "/delspawn") {
        CNTVector p = m_Host.GoalTileCentre();
        // The server gets the typed line with the goal tile's centre added, x and z here and all
        // three coordinates for "/addnpc". The other words of this code are sent as typed.
        line += platform::FormatText(" %f %f", p.x, p.z);
    } else if (word == "/addnpc") {
        CNTVector p = m_Host.GoalTileCentre();
        line += platform::FormatText(" %f %f %f", p.x, p.y, p.z);
    }
    Succeeded(GetGameClient().CS_GM_Spawn_Edit(CString(line.c_str())));
}

// More than a listing: each NPC in scope is printed and also sent to the server as an "/addnpc"
// line, in the form OnSpawnEdit produces but with the NPC's own position. A failed request is
// shown and the loop goes on.
void CCheatKey::OnGetNpcs() {
    for (const NpcInScope& npc : m_Host.NpcsInScope()) {
        const CNTVector& p = npc.position;
        Line(platform::FormatText("[%s] {%f %f %f}", npc.name, p.x, p.y, p.z));
        Succeeded(GetGameClient().CS_GM_Spawn_Edit(
            CString(platform::FormatText("/addnpc %d %f %f %f", npc.templateID, p.x, p.y, p.z).c_str())));
    }
}

void CCheatKey::OnShutdownAnswer(int16_t answer) {
    if (answer != CInQuestBox::kFirst) return;
    // The input is cleared only after the request succeeded; after a failure or another answer it
    // stays as it was.
    if (Succeeded(GetGameClient().CS_GM_ShutDown())) m_Box.StartChatInput("");
}
