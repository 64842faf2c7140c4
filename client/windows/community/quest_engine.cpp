/*
 * Turns the server's quest data into the texts of the quest list and the tracker. Load reads the
 * objects from the blob, pairs them by name with the quest descriptions, stores one text per quest
 * and then runs every held object through Update. A single object built by CreateQuestObject can
 * be given to Update as well, which swaps it in for the held one of the same name and redraws its
 * entry. The stored texts keep their kill tags; the numbers are filled into a copy at each
 * display, so the texts must be stored before Update can show any lines.
 */
#include "client/windows/community/quest_engine.h"

#include <algorithm>
#include <cstdlib>

#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_roles.h"
#include "platform/text_format.h"

namespace {

constexpr const char kKillTagQe[] = "<kill_";
// Must equal the number of characters in the tag above, since the digits are cut out starting at
// this offset.
constexpr size_t kKillTagLengthQe = 6;

std::string TextQe(const CString& s) {
    return static_cast<const char*>(s);
}

/// The last object of the name counts.
std::shared_ptr<CQuestObject> LastNamedQe(const std::vector<std::shared_ptr<CQuestObject>>& objects,
                                          const std::string& name) {
    // Load appends without clearing, so searching from the back finds the most recently loaded
    // object when a name occurs twice.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if ((*it)->GetName() == name) return *it;
    return nullptr;
}

/// The number between the tag's start and its end; a non-number reads as 0.
int32_t TagNumberQe(const std::string& digits) {
    return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}

}  // namespace

// The bytes start directly at the record's type id, without the header a quest data blob has. The
// result is null when no object can be made of them, and Update ignores a null.
std::shared_ptr<CQuestObject> CQuestEngine::CreateQuestObject(int32_t kind,
                                                              const std::vector<uint8_t>& bytes) {
    return MakeQuestObject(kind, bytes.data(), bytes.size());
}

// A quest without an object still gets an entry with title and name, only without lines.
void CQuestEngine::StoreText(const stQuestData& quest, const std::shared_ptr<CQuestObject>& object) {
    QuestTextEntry entry;
    if (object) FormatQuestText(quest, object, *m_pNames, entry.lines, entry.colours);
    entry.title = TextQe(quest.m_strTitle);
    entry.firstInteger = quest.m_nValue;
    entry.name = TextQe(quest.m_strName);
    // The map copies the name as its key before the move assignment runs, so the key isn't taken
    // from an emptied entry.
    m_TextEntries[entry.name] = std::move(entry);
}

void CQuestEngine::Load(int32_t kind, std::vector<stQuestData> quests, std::vector<uint8_t> blob) {
    if (kind != CQuestObject::kKillCounts && kind != CQuestObject::kKillTally) return;
    std::vector<std::shared_ptr<CQuestObject>> loaded = ReadQuestBlob(kind, blob);
    // The objects have to be in the list before the loop below, because the lookup by name
    // searches the whole list and not just this load.
    m_Objects.insert(m_Objects.end(), loaded.begin(), loaded.end());
    for (const stQuestData& quest : quests) {
        const std::string name = TextQe(quest.m_strName);
        // rfind with position 0 can match only at the very start, so this is a prefix test: a
        // score load stores texts only for names beginning with SC.
        if (kind == CQuestObject::kKillTally && name.rfind("SC", 0) != 0) continue;
        std::shared_ptr<CQuestObject> object = LastNamedQe(m_Objects, name);
        StoreText(quest, object);
        // ReportCompletion needs the monster ids and required counts later. The link owns a copy
        // because quests ends with this call.
        if (object && kind == CQuestObject::kKillCounts)
            object->SetLink(std::make_shared<const stQuestData>(quest));
    }
    // The list as it stands now, so the score load also refreshes the kill quests loaded before it.
    const std::vector<std::shared_ptr<CQuestObject>> all = m_Objects;
    // Update may replace elements of m_Objects, so the loop runs over its own copy of the list.
    for (const std::shared_ptr<CQuestObject>& object : all) Update(object);
}

// Compares the held object with its successor and writes a line for each objective that has just
// reached its required count. The kind and type checks come first because the casts below rely on
// them.
void CQuestEngine::ReportCompletion(const CQuestObject& old, const CQuestObject& object) {
    if (object.IsDone() && old.IsDone()) return;
    if (old.GetKind() != CQuestObject::kKillCounts || old.GetTypeID() != CQuestObject::kKillMonsters) return;
    if (object.GetKind() != CQuestObject::kKillCounts) return;
    const std::shared_ptr<const stQuestData> quest = old.GetLink();
    if (!quest) return;
    const auto& before = static_cast<const DQuest_KillMonsters&>(old).m_vecKillCount;
    const auto& now = static_cast<const DQuest_KillMonsters&>(object).m_vecKillCount;
    // The four lists come from different messages and may differ in length. With 3 monster ids, 3
    // required counts, 2 old counts and 3 new ones, only the first 2 objectives are compared.
    const size_t n =
        std::min({quest->m_vecMonsterID.size(), quest->m_vecKillCount.size(), before.size(), now.size()});
    for (size_t i = 0; i < n; ++i) {
        const int32_t required = quest->m_vecKillCount[i];
        // With 10 required, going from 9 to 10 reports the objective; a repeated update from 10 to
        // 10 doesn't.
        if (now[i] != required || before[i] >= now[i]) continue;
        const std::string text = platform::FormatText("Completed quest objective <Kill %d %s>", required,
                                                      m_pNames->MonsterName(quest->m_vecMonsterID[i]));
        GetSessionHost().AddInfoLine(0, text, kCompletedColour);
    }
}

// An object whose name isn't held is shown but not added to the list; only Load adds objects.
void CQuestEngine::Update(std::shared_ptr<CQuestObject> object) {
    if (!object) return;
    const std::string name = object->GetName();
    auto held = std::find_if(m_Objects.begin(), m_Objects.end(),
                             [&](const std::shared_ptr<CQuestObject>& o) { return o->GetName() == name; });
    if (held != m_Objects.end()) {
        // When called from Load the object is usually the held one itself, so there is no earlier
        // state to compare.
        if (*held != object) {
            // Must run before the replacement, as it needs the old counts and the old object's
            // link.
            ReportCompletion(**held, *object);
            // An object fresh from a message has no link. Without this handover the next
            // completion check would find no quest and stay silent.
            object->SetLink((*held)->GetLink());
            *held = object;
        }
    }
    if (object->GetTypeID() != CQuestObject::kKillMonsters) return;
    if (object->GetKind() == CQuestObject::kKillCounts)
        ShowKillCounts(static_cast<const DQuest_KillMonsters&>(*object));
    else if (object->GetKind() == CQuestObject::kKillTally)
        ShowScore(static_cast<const SCQuest_KilledMonsters&>(*object));
}

void CQuestEngine::ShowKillCounts(const DQuest_KillMonsters& object) {
    // A copy, so that the stored lines keep their tags for the next update.
    QuestTextEntry entry = m_TextEntries[object.GetName()];
    std::vector<std::string> tracked;
    // Only lines with a complete kill tag reach the tracker, while the quest list gets them all.
    // With a first count of 4, "Wolves <kill_0>/10" becomes "Wolves 4/10" in both.
    for (std::string& line : entry.lines) {
        const size_t start = line.find(kKillTagQe);
        if (start == std::string::npos) continue;
        const size_t end = line.find('>', start + kKillTagLengthQe);
        if (end == std::string::npos) continue;
        const std::string tag = line.substr(start, end + 1 - start);
        // For a line starting with "<kill_12>", start is 0 and end is 8, so 8 - 0 - 6 = 2
        // characters are taken: "12".
        const int32_t n = TagNumberQe(line.substr(start + kKillTagLengthQe, end - start - kKillTagLengthQe));
        // A tag beyond the kill counts the server sent has no number to show.
        const std::string count =
            n >= 0 && static_cast<size_t>(n) < object.m_vecKillCount.size()
                ? platform::FormatText("%d", object.m_vecKillCount[static_cast<size_t>(n)])
                : std::string("?");
        // Replaces every repeat of this same tag and resumes behind the inserted count, so
        // inserted text isn't searched again.
        for (size_t at = line.find(tag); at != std::string::npos; at = line.find(tag, at + count.size()))
            line.replace(at, tag.size(), count);
        tracked.push_back(line);
    }
    entry.done = object.IsDone();
    entry.claimed = object.IsClaimed();
    m_Main.RoleOf<IQuestList>(WINDOW_QUEST).SetQuests(0, {entry});
    QuestTrackerEntry track{.name = object.GetName(),
                            .typeID = object.GetTypeID(),
                            .group = 0,
                            .title = entry.title,
                            .lines = std::move(tracked),
                            .done = object.IsDone(),
                            .claimed = object.IsClaimed()};
    m_Main.RoleOf<IQuestTracker>(WINDOW_QUESTTRACKER).UpdateEntry(std::move(track));
}

// The lines are rebuilt from the tally each time, in ascending order of monster id, in place of
// the stored ones.
void CQuestEngine::ShowScore(const SCQuest_KilledMonsters& object) {
    QuestTextEntry entry = m_TextEntries[object.GetName()];
    entry.lines.clear();
    entry.colours.clear();
    for (const auto& [id, kills] : object.m_mapKills) {
        const std::string monster = m_pNames->MonsterName(id);
        const size_t bracket = monster.find(')');
        // Drops everything up to the first closing bracket: "(A)Wolf" is shown as "Wolf", a name
        // without a bracket in full.
        const std::string shown = bracket == std::string::npos ? monster : monster.substr(bracket + 1);
        entry.lines.push_back(platform::FormatText(" %02d | %s |", kills, shown));
        // One colour is added per line to keep both lists the same length.
        entry.colours.push_back(ColourFromHex("FFFFFF"));
    }
    entry.done = false;
    entry.claimed = false;
    m_Main.RoleOf<IQuestList>(WINDOW_QUEST).SetQuests(3, {entry});
}
