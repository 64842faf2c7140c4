#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/base/record_arena.h"

/// MonsterTemplateDB.MTT: one kind of monster. Fields without a fixed meaning are kept as read, in file
/// order, for the windows and entities that give them their use.
class CMonsterTemplate {
public:
    CMonsterTemplate() = default;
    virtual ~CMonsterTemplate() = default;
    CMonsterTemplate(const CMonsterTemplate&) = default;
    CMonsterTemplate& operator=(const CMonsterTemplate&) = default;

    /// How far the footprint reaches to either side of the monster's tile, across the columns (x) and
    /// along the rows (z); a heading of exactly 90 or 270 degrees swaps the two sizes.
    void GetFootprintReach(float heading, int& reachX, int& reachZ) const;
    bool IsBlocking() const { return m_nBlocking == 1; }

    int32_t m_nTemplateID = 0;
    std::string m_strName;
    int32_t m_nValues3[4] = {};
    /// 0 to 4: the colour of the name plate.
    int32_t m_nNameColor = 0;
    int32_t m_nValues8[7] = {};
    float m_fMaxHP = 0;
    float m_fHPRecovery = 0;
    /// The moving animations advance by their frame count divided by this per second.
    float m_fMoveCycle = 0;
    int32_t m_nValues18[4] = {};
    int16_t m_nShorts22[2] = {};
    int32_t m_nValues24[5] = {};
    int16_t m_nValue29 = 0;
    int32_t m_nValues30[3] = {};
    int16_t m_nMonStateID = 0;
    int32_t m_nValues34[2] = {};
    int16_t m_nBlocking = 0;
    int16_t m_nSizeX = 0;
    int16_t m_nSizeZ = 0;
};

/// MonStateTemplate.MTF: the further monsters whose models are made ready with a monster's.
class CMonStateTemplate {
public:
    CMonStateTemplate() = default;
    virtual ~CMonStateTemplate() = default;
    CMonStateTemplate(const CMonStateTemplate&) = default;
    CMonStateTemplate& operator=(const CMonStateTemplate&) = default;
    /// Appends unless the list holds the id already.
    void AddMonsterID(int32_t monsterID);

    int32_t m_nID = 0;
    std::string m_strText;
    std::vector<int32_t> m_MonsterIDs;
};

/// The monster templates and state records of the game data. Templates are keyed by the low 16 bits of
/// their id; state records by the full id of the first template (in ascending key order) that names them,
/// -1 when none does. The first record of a key is kept.
class CMonsterTemplateStore {
public:
    CMonsterTemplateStore() = default;
    virtual ~CMonsterTemplateStore() = default;
    CMonsterTemplateStore(const CMonsterTemplateStore&) = delete;
    CMonsterTemplateStore& operator=(const CMonsterTemplateStore&) = delete;

    static int16_t KeyOf(int32_t templateID) { return static_cast<int16_t>(templateID); }

    const CMonsterTemplate* GetMonsterTemplate(int32_t templateID) const;
    const CMonStateTemplate* GetMonStateTemplate(int32_t monsterTemplateID) const;
    /// Store a copy of the record; false when its key is there.
    bool AddMonsterTemplate(std::unique_ptr<CMonsterTemplate> record);
    bool AddMonStateTemplate(int32_t key, std::unique_ptr<CMonStateTemplate> record);
    /// Loading: a record built in the store to read into; the one handed out before and not kept is
    /// started afresh.
    CMonsterTemplate& NextMonsterTemplate() { return m_TemplateRecords.Next(); }
    CMonStateTemplate& NextMonStateTemplate() { return m_StateRecords.Next(); }
    /// Keeps the record the matching Next...() handed out last; false (the record left to the next call)
    /// when its key is there.
    bool KeepMonsterTemplate();
    bool KeepMonStateTemplate(int32_t key);
    /// The full template id of the first template (ascending key) whose state template id is stateID; -1.
    int32_t FindMonStateKey(int32_t stateID) const;

    /// The number of records of the monster template file (those read whole when it stops early).
    int32_t m_nMonsterCount = 0;
    size_t GetTemplateCount() const { return m_Templates.size(); }
    size_t GetMonStateCount() const { return m_States.size(); }
    /// The templates in ascending key order.
    const std::map<int16_t, const CMonsterTemplate*>& Templates() const { return m_Templates; }

private:
    CRecordArena<CMonsterTemplate> m_TemplateRecords;
    CRecordArena<CMonStateTemplate> m_StateRecords;
    std::map<int16_t, const CMonsterTemplate*> m_Templates;
    CFlatIndex<int32_t, const CMonStateTemplate> m_States;
};
