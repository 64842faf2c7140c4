#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "client/base/record_arena.h"
#include "client/world/template_reader.h"

class CTemplateLinks;
struct CMshMesh;
namespace engine {
class CFixObj;
}

/// The fields an item record of ItemTemplateDB.ITT carries, in the file's order
/// (client/base/formats/item_template.def); CItemTemplate adds what the store works out from them.
struct CItemTemplateFields {
    int32_t m_nKind;
    int32_t m_nItemID;
    int32_t m_nValue3;
    int32_t m_nTribe;
    int32_t m_nValue5;
    std::string_view m_strName;
    std::string_view m_strName2;
    int32_t m_nSize;
    int32_t m_nAttackMin;
    int32_t m_nAttackMax;
    int32_t m_nDefence;
    int32_t m_nReqLevel;
    float m_fReqDex, m_fReqStr, m_fReqInt, m_fReqSense, m_fReqStamina, m_fReqKi;
    int32_t m_nValue19;
    int32_t m_nCritical;
    int32_t m_nOverpower;
    std::string_view m_strDesc;
    int32_t m_nPrice;
    int32_t m_nValue24;
    float m_fAttackSpeed;
    int32_t m_nMaxDurability;
    int32_t m_nDurabilityFlag;
    float m_fRange;
    int32_t m_nValue29;
    int32_t m_nAttribute;
    int32_t m_nOptionID;
    int32_t m_nScrollID;
    int32_t m_nGlowEffectID;
    std::string_view m_strMesh;
    std::string_view m_strMat1;
    std::string_view m_strMat2;
    int16_t m_nValue37;
    std::string_view m_strIcon;
    std::string_view m_strIcon2;
    float m_fTrailWidth;
    float m_fTrailLength;
    std::string_view m_strColor;
    std::string_view m_strEffectMesh;
    int32_t m_nValue44;
    int32_t m_nLunePrice;
    /// Entries 0, 2 and 4 are the barter, duel-stake and private-store permissions.
    int16_t m_nTrade[6];
    int32_t m_nUsageTime;
    /// Attack, defence, HP, MP and critical, in percent.
    float m_fBonus[5];
};

/// An item of ItemTemplateDB.ITT. Fields without a fixed meaning are kept as read (m_nValueN, N the field
/// number of the record). The texts, the name too, view the bytes of the file the store kept when it read
/// the record (CTemplateReader::KeepBytes), valid while the store lives; a record handed in whole views
/// texts that outlive the store.
class CItemTemplate : public CItemTemplateFields {
public:
    /// Every field of the file zero or empty.
    CItemTemplate() : CItemTemplateFields{} {}
    /// A record the loader reads whole before anything looks at it: the file's fields are left for the
    /// read to write (clearing thousands of records first doubled the memory traffic of a load); the fields
    /// the file does not carry start as in a default record.
    struct FromFile {};
    explicit CItemTemplate(FromFile) {}
    virtual ~CItemTemplate() = default;

    /// -2 to -9 for the colour keywords, -1 for "NULL" or a texture that is not loaded, else its GL name.
    int32_t m_nColor = -1;
    int32_t m_nIconTexID = -1;
    int32_t m_nIcon2TexID = -1;
    engine::CFixObj* m_pEffectMesh = nullptr;
    /// Inventory cells from the size code; a code outside 1..6 covers one cell.
    int32_t m_nCellWidth = 1;
    int32_t m_nCellHeight = 1;
};

/// ItemOptionTemplateDB.IOT: the stat bonuses of an option.
class CItemOptionTemplate {
public:
    virtual ~CItemOptionTemplate() = default;
    int32_t m_nOptionID = 0;
    float m_fStr = 0, m_fInt = 0, m_fDex = 0, m_fSense = 0, m_fStamina = 0, m_fKi = 0;
    int32_t m_nValue[3] = {};
};

/// CT.CTF: the twelve appearance values a costume puts on (0 or less leaves the element as it is).
class CCostumeTemplate {
public:
    virtual ~CCostumeTemplate() = default;
    int32_t m_nItemID = 0;
    int32_t m_nLook[12] = {};
};

/// ScrollItemTemplate.SIT.
class CScrollItemTemplate {
public:
    virtual ~CScrollItemTemplate() = default;
    int16_t m_nScrollID = -1;
    /// The equipment slot of the effect; above 22 a buff slot.
    int16_t m_nSlot = -1;
    int16_t m_nValue3 = -1;
    int32_t m_nValue4 = 0;
    int32_t m_nValue5 = 0;
    int16_t m_nStrength[4] = {};
    int16_t m_nValue10 = 0;
};

/// The cells an item of a size code covers; 1 x 1 for a code outside 1..6.
inline void ItemCellsOfSize(int32_t sizeCode, int32_t& width, int32_t& height) {
    static constexpr int32_t kWidth[6] = {1, 1, 2, 1, 2, 2}, kHeight[6] = {1, 2, 1, 3, 2, 3};
    if (sizeCode < 1 || sizeCode > 6) {
        width = height = 1;
        return;
    }
    width = kWidth[sizeCode - 1];
    height = kHeight[sizeCode - 1];
}

/// The colour value of an item's colour text: a keyword's code, -1 for "NULL", else the texture's GL name.
int32_t ItemColorValue(std::string_view text, CTemplateLinks& links);

/// The item template store: templates, options, costumes and scrolls owned for the whole run, and the
/// item meshes and material textures registered while the templates are read (owned by their stores).
/// Each adder keeps the first record of a key; a refused record is freed.
class CItemProp {
public:
    CItemProp() = default;
    virtual ~CItemProp() = default;
    CItemProp(const CItemProp&) = delete;
    CItemProp& operator=(const CItemProp&) = delete;

    const CItemTemplate* GetItemTemplate(int32_t itemID) const {
        const ItemEntry* entry = m_Items.Find(itemID);
        return entry ? entry->record : nullptr;
    }
    const CItemOptionTemplate* GetItemOptionTemplate(int32_t optionID) const {
        return m_Options.Find(optionID);
    }
    const CCostumeTemplate* GetCostumeTemplate(int32_t itemID) const { return m_Costumes.Find(itemID); }
    const CScrollItemTemplate* GetScrollItemTemplate(int16_t scrollID) const {
        return m_Scrolls.Find(scrollID);
    }
    CMshMesh* GetItemMesh(int32_t itemID) const;
    int32_t GetMatID1(int32_t itemID) const;
    int32_t GetMatID2(int32_t itemID) const;

    /// True when stored.
    bool AddItemTemplate(int32_t itemID, std::unique_ptr<CItemTemplate> record);
    /// A record to read an item into, built in the store's own blocks; KeepItemTemplate() then stores it
    /// under its m_nItemID as AddItemTemplate would (false, and the record is dropped, for a repeated key).
    /// The record's fields of the file hold no values until the loader writes them.
    CItemTemplate& NextItemTemplate() { return m_ItemRecords.Next(CItemTemplate::FromFile{}); }
    bool KeepItemTemplate() {
        CItemTemplate* record = m_ItemRecords.Pending();
        if (!record) return false;
        ItemEntry& entry = m_Items[record->m_nItemID];
        if (entry.record) return false;
        entry.record = record;
        ++m_nItemCount;
        m_ItemRecords.Keep();
        return true;
    }
    /// Starts fetching the index slot of an item soon to be kept (see CFlatTable::Prefetch).
    void PrefetchItem(int32_t itemID) const { m_Items.Prefetch(itemID); }
    /// Makes room in the index for this many more items.
    void ReserveItems(size_t more) { m_Items.Reserve(m_Items.Size() + more); }
    /// Keeps the bytes of an item file for as long as the store lives: the texts of the items read from it
    /// view them.
    void KeepItemFile(CTemplateBytes bytes) { m_ItemFiles.push_back(std::move(bytes)); }
    bool AddItemOptionTemplate(int32_t optionID, std::unique_ptr<CItemOptionTemplate> record) {
        return m_Options.Add(optionID, std::move(record));
    }
    bool AddCostumeTemplate(int32_t itemID, std::unique_ptr<CCostumeTemplate> record) {
        return m_Costumes.Add(itemID, std::move(record));
    }
    bool AddScrollItemTemplate(int16_t scrollID, std::unique_ptr<CScrollItemTemplate> record) {
        return m_Scrolls.Add(scrollID, std::move(record));
    }
    /// Records to read an option, costume or scroll into, built in the store's own blocks; the Keep call
    /// then stores it under its id as the adder would (false, and the record is dropped, for a repeated id).
    CItemOptionTemplate& NextItemOptionTemplate() { return m_Options.Next(); }
    bool KeepItemOptionTemplate() { return m_Options.Keep(&CItemOptionTemplate::m_nOptionID); }
    CCostumeTemplate& NextCostumeTemplate() { return m_Costumes.Next(); }
    bool KeepCostumeTemplate() { return m_Costumes.Keep(&CCostumeTemplate::m_nItemID); }
    CScrollItemTemplate& NextScrollItemTemplate() { return m_Scrolls.Next(); }
    bool KeepScrollItemTemplate() { return m_Scrolls.Keep(&CScrollItemTemplate::m_nScrollID); }

    /// Tribe 0 or 1 takes the mesh from the first avatar mesh table, 2 the second, 3 the third; other
    /// tribes and names not found register nothing; an item that has a mesh keeps it.
    void RegisterItemMesh(int32_t itemID, std::string_view meshName, int32_t tribe, CTemplateLinks& links);
    /// Registers a loaded texture as the item's first (second) material; "NULL", empty, a texture that is
    /// not loaded and an item that has one already change nothing.
    void SetMatID1(int32_t itemID, std::string_view textureName, CTemplateLinks& links);
    void SetMatID2(int32_t itemID, std::string_view textureName, CTemplateLinks& links);

    size_t GetItemCount() const { return m_nItemCount; }
    size_t GetOptionCount() const { return m_Options.Count(); }
    size_t GetCostumeCount() const { return m_Costumes.Count(); }
    size_t GetScrollCount() const { return m_Scrolls.Count(); }

private:
    // Records of one small side file under their ids, the first of an id kept: those read by the loader in
    // the store's blocks, those handed in whole owned one by one; one flat index for both.
    template <class T>
    class CKeyedRecords {
    public:
        const T* Find(int32_t id) const {
            T* const* slot = m_Index.Find(id);
            return slot ? *slot : nullptr;
        }
        size_t Count() const { return m_nCount; }
        T& Next() { return m_Records.Next(); }
        template <class Key>
        bool Keep(Key T::*idField) {
            T* record = m_Records.Pending();
            if (!record) return false;
            T*& slot = m_Index[static_cast<int32_t>(record->*idField)];
            if (slot) return false;
            slot = m_Records.Keep();
            ++m_nCount;
            return true;
        }
        bool Add(int32_t id, std::unique_ptr<T> record) {
            if (!record) return false;
            T*& slot = m_Index[id];
            if (slot) return false;
            slot = record.get();
            ++m_nCount;
            m_Handed.push_back(std::move(record));
            return true;
        }

    private:
        CRecordArena<T> m_Records;
        std::vector<std::unique_ptr<T>> m_Handed;
        CFlatTable<int32_t, T*> m_Index;
        size_t m_nCount = 0;
    };
    // What the store knows of an item id: its template, and the mesh and materials registered for it
    // (an id may have links without a template). One slot per id instead of a node in four maps.
    struct ItemEntry {
        CItemTemplate* record = nullptr;
        CMshMesh* mesh = nullptr;
        int32_t mat1 = -1;
        int32_t mat2 = -1;
    };
    static void SetMaterial(CFlatTable<int32_t, ItemEntry>& table, int32_t ItemEntry::*field, int32_t itemID,
                            std::string_view textureName, CTemplateLinks& links);

    // Items read by the loader live in these blocks, their texts in the files kept; items handed in whole
    // are owned one by one.
    CRecordArena<CItemTemplate> m_ItemRecords;
    std::vector<CTemplateBytes> m_ItemFiles;
    std::vector<std::unique_ptr<CItemTemplate>> m_HandedItems;
    // Looked up by id only, never walked in order.
    CFlatTable<int32_t, ItemEntry> m_Items;
    size_t m_nItemCount = 0;
    CKeyedRecords<CItemOptionTemplate> m_Options;
    CKeyedRecords<CCostumeTemplate> m_Costumes;
    CKeyedRecords<CScrollItemTemplate> m_Scrolls;
};
