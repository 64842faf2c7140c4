#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// AvatarTemplateClient.ATF: the bounding box of an avatar class.
class CAvtClientTemplate {
public:
    virtual ~CAvtClientTemplate() = default;
    int32_t m_nTemplateID = 0;
    float m_fWidth = 0;
    float m_fHeight = 0;
    int32_t m_nValue = 0;
};

/// AvatarTemplateDB.TCT: an avatar class. Fields without a fixed meaning are kept as read.
class CAvtTemplate {
public:
    static constexpr size_t kLooks = 12;

    virtual ~CAvtTemplate() = default;
    int32_t m_nTemplateID = 0;
    /// The class's bone set is this name with ".bon" appended.
    std::string m_strBoneName;
    std::string m_strName2;
    int32_t m_nValue4 = 0;
    int32_t m_nValues[6] = {};
    /// The default appearance, one value per appearance element.
    std::vector<int32_t> m_Looks;
    int32_t m_nHomeWorld = 0;
    float m_fHomeX = 0;
    float m_fHomeZ = 0;
    float m_fAttackSpeed = 0;
};

/// The two avatar template maps of the game data. Avatar templates are keyed by the 16-bit id (narrowed
/// alike when stored and when looked up); the first record of a key is kept, a refused one is freed.
class CAvatarTemplateStore {
public:
    CAvatarTemplateStore() = default;
    virtual ~CAvatarTemplateStore() = default;
    CAvatarTemplateStore(const CAvatarTemplateStore&) = delete;
    CAvatarTemplateStore& operator=(const CAvatarTemplateStore&) = delete;

    const CAvtClientTemplate* GetAvatarClientTemplate(int32_t templateID) const {
        const auto it = m_ClientTemplates.find(templateID);
        return it == m_ClientTemplates.end() ? nullptr : it->second.get();
    }
    const CAvtTemplate* GetAvatarTemplate(int16_t templateID) const {
        const auto it = m_Templates.find(templateID);
        return it == m_Templates.end() ? nullptr : it->second.get();
    }
    bool AddAvatarClientTemplate(int32_t templateID, std::unique_ptr<CAvtClientTemplate> record) {
        return record && m_ClientTemplates.try_emplace(templateID, std::move(record)).second;
    }
    bool AddAvatarTemplate(int16_t templateID, std::unique_ptr<CAvtTemplate> record) {
        return record && m_Templates.try_emplace(templateID, std::move(record)).second;
    }
    size_t GetClientTemplateCount() const { return m_ClientTemplates.size(); }
    size_t GetTemplateCount() const { return m_Templates.size(); }

private:
    std::map<int32_t, std::unique_ptr<CAvtClientTemplate>> m_ClientTemplates;
    std::map<int16_t, std::unique_ptr<CAvtTemplate>> m_Templates;
};
