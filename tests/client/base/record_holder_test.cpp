/*
 * Frees item and skill records while references and holders to them still stand, and checks what
 * is left behind. One owning pointer holds a record, while CItemRef, CSkillRef and their const
 * forms watch it; resetting or replacing the owner must turn them null. NotingHolder derives from
 * both holder bases and writes down what it is told, which shows the order of the calls and that
 * items and skills reach their own overload.
 */
#include "client/base/record_holder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "netlib/item_records.h"

namespace {

/// A holder of both kinds that notes the TempUUIDs of the records it was told of, read as it is told.
class NotingHolder : public CItemHolder, public CSkillHolder {
public:
    std::vector<int16_t> told;
    std::vector<int16_t> toldSkills;

private:
    // The number is read through the reference during the call, so a record may not be destroyed
    // before its holders have been told.
    void Forget(const TItem& item) override { told.push_back(item.GetTempUUID()); }
    void Forget(const TSkill& skill) override { toldSkills.push_back(skill.GetTempUUID()); }
};

ItemRecordPtr Record(int16_t tempUUID) {
    TItem item;
    item.SetTempUUID(tempUUID);
    return NewItemRecord(item);
}

SkillRecordPtr Skill(int16_t tempUUID) {
    TSkill skill;
    skill.SetTempUUID(tempUUID);
    return NewSkillRecord(skill);
}

TEST(RecordHolderTest, FreeingARecordEmptiesEveryReferenceToItAndNoOther) {
    ItemRecordPtr sword = Record(1);
    ItemRecordPtr shield = Record(2);
    CItemRef kept = sword.get();
    CItemRef copy = kept;
    CItemRef other = shield.get();
    // The list's temporaries are copied into the vector and then destroyed, so these entries also
    // show that a copy stays registered after its original is gone.
    std::vector<CItemRef> list{sword.get(), shield.get(), sword.get()};
    CConstItemRef shown = sword.get();
    {
        // A holder that went before the record is not reached.
        CItemRef gone = sword.get();
    }

    sword.reset();
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr) << "a copy is a holder of its own";
    EXPECT_EQ(shown.get(), nullptr);
    EXPECT_EQ(list[0].get(), nullptr);
    EXPECT_EQ(list[2].get(), nullptr);
    EXPECT_EQ(list[1].get(), shield.get());
    EXPECT_EQ(other.get(), shield.get());
}

TEST(RecordHolderTest, EveryHolderIsToldWhileTheRecordIsStillWhole) {
    auto first = std::make_unique<NotingHolder>();
    NotingHolder second;
    ItemRecordPtr record = Record(7);
    // Replacing the record frees the one before.
    record = Record(8);
    // This holder leaves between the two frees: 7 was told on the assignment above, and the free
    // of 8 below must pass it by.
    first.reset();
    record.reset();
    EXPECT_EQ(second.told, (std::vector<int16_t>{7, 8}));
}

TEST(RecordHolderTest, ASkillIsForgottenByTheHoldersOfSkillsAloneAndAnItemByThoseOfItems) {
    NotingHolder both;
    ItemRecordPtr sword = Record(1);
    // Item and skill both carry 1, so matching by number instead of by record would clear the item
    // reference as well.
    SkillRecordPtr slash = Skill(1);
    CSkillRef kept = slash.get();
    CConstSkillRef shown = slash.get();
    CItemRef item = sword.get();
    // The null entry sits between two live ones, so the free has to cope with a reference that
    // points at nothing.
    std::vector<CSkillRef> list{slash.get(), nullptr, slash.get()};

    slash.reset();
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(shown.get(), nullptr);
    EXPECT_EQ(list[0].get(), nullptr);
    EXPECT_EQ(list[2].get(), nullptr);
    EXPECT_EQ(item.get(), sword.get()) << "an item of the same TempUUID stays";
    EXPECT_EQ(both.toldSkills, (std::vector<int16_t>{1}));
    EXPECT_TRUE(both.told.empty());

    sword.reset();
    EXPECT_EQ(item.get(), nullptr);
    EXPECT_EQ(both.told, (std::vector<int16_t>{1}));
    EXPECT_EQ(both.toldSkills, (std::vector<int16_t>{1}));
}

}  // namespace
