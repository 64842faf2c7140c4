// orvik-sequence-corpus: writes the seed corpus of the message-sequence fuzz target into the given folder
// (fuzz/corpus/message_sequence in the tree): the test server's sample of every dispatched message as a
// sequence of one step ("type_<n>"), and scenarios on the own avatar every sequence starts with
// (tools/testserver/message_sequence.h): items given, lost and given twice under one TempUUID, the avatar
// reloaded, others coming into and leaving the scope, a barter, a stand and the warehouse; and the player's
// own steps between the server's messages: an item and a skill lent to a barter and to a duel's stake, put on
// the own stand with their price, a scroll moved to the quick slots, the skill bar's choice and tooltips.
//
//   orvik-sequence-corpus FOLDER
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/builtins.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/message_sequence.h"
#include "tools/testserver/server_message_samples.h"
#include "tools/testserver/server_messages.h"

namespace {

namespace start = testserver::sequence_start;
using testserver::BuildServerMessage;

constexpr std::uint32_t kOtherID = testserver::kSequenceOtherID;
constexpr std::uint32_t kWolfID = 5001;
constexpr std::uint32_t kMerchantID = 6001;
constexpr std::uint32_t kDropID = 7001;
constexpr float kNearX = demo::kStartX + 150.0f;
constexpr float kNearZ = demo::kStartZ - 150.0f;

TAvatar Other() {
    TAvatar a;
    a.SetID(kOtherID);
    a.SetJoinedSessionID(static_cast<std::int16_t>(kOtherID));
    a.SetAvatarTemplateID(demo::kAericanTemplate);
    a.SetNickname("Mira");
    a.SetAniID(1001);
    a.SetCurZoneID(demo::kWorldID);
    std::vector<std::int32_t> look(13, 0);
    look[demo::kBodyElement] = demo::kAericanBodyItem;
    look[11] = demo::kSwordItem;
    a.SetAppearance(look);
    a.GetDRVector()->SetPos(CNTVector(kNearX, 0.0f, kNearZ));
    return a;
}

TMonster Wolf() {
    TMonster m;
    m.SetID(kWolfID);
    m.SetMonsterTemplateID(static_cast<std::int16_t>(demo::kWolfTemplate));
    m.SetAniID(11);
    m.SetCurZoneID(demo::kWorldID);
    m.SetMonHP(demo::kWolfMaxHP);
    m.GetDRVector()->SetPos(CNTVector(kNearX + 100.0f, 0.0f, kNearZ));
    return m;
}

TNPC Merchant() {
    TNPC n;
    n.SetID(kMerchantID);
    n.SetNpcTemplateID(demo::kMerchantNpc);
    n.SetCurZoneID(demo::kWorldID);
    n.GetDRVector()->SetPos(CNTVector(kNearX, 0.0f, kNearZ + 100.0f));
    return n;
}

TWorldItem Dropped(std::int32_t itemID, std::int32_t count) {
    TWorldItem w;
    w.SetID(kDropID);
    w.SetWorldItemID(itemID);
    w.SetWorldItemCount(count);
    w.SetCurZoneID(demo::kWorldID);
    w.GetDRVector()->SetPos(CNTVector(demo::kStartX + 20.0f, 0.0f, demo::kStartZ));
    return w;
}

/// The own avatar's whole record again, as the server reloads it: what it wore and carried at the start.
CNTPacket Reload() {
    TAvatar avatar;
    avatar.SetID(start::kOwnID);
    std::vector<std::int32_t> look(13, 0);
    look[2] = demo::kShieldItem;
    look[demo::kBodyElement] = demo::kXenaBodyItem;
    look[11] = demo::kSwordItem;
    avatar.SetAppearance(look);
    TPrivData own;
    own.SetLevel(start::kLevel);
    own.SetHP(100.0f);
    own.SetMP(100.0f);
    own.SetSP(100.0f);
    own.SetGold(start::kGold);
    own.SetMaxInventorySlot(start::kBagPages);
    own.SetUseWeaponIndex(demo::kSwordKind);
    return BuildServerMessage<16021>({avatar, own, start::Items(), start::Skills()});
}

CNTPacket Give(std::vector<TItem> items, std::uint64_t gold, const char* text = "") {
    return BuildServerMessage<11121>({std::move(items), gold, CString(text)});
}

CNTPacket Lose(std::vector<std::int16_t> tempUUIDs, std::int32_t gold) {
    return BuildServerMessage<11120>({std::move(tempUUIDs), gold});
}

CNTPacket AddOther() {
    return BuildServerMessage<14007>({Other()});
}

using Scenario = std::pair<const char*, std::vector<CNTPacket>>;

std::vector<Scenario> Scenarios() {
    const std::int16_t fresh = start::kFreeTempUUID;
    const TItem draught = start::Item(fresh, demo::kHPPotionItem, 0, 3);
    TItem traded = start::Item(fresh + 1, demo::kRingItem, 0, 1);
    CDRVector walk;
    walk.SetPos(CNTVector(kNearX + 200.0f, 0.0f, kNearZ));
    walk.SetSpeed(200.0f);
    TGoods onSale;
    onSale = start::Item(fresh + 2, demo::kShieldItem, 1, 100);
    onSale.SetPrice(40);

    std::vector<Scenario> s;
    // Straight to an item the bag would show twice: a draught given twice under one TempUUID, then lost.
    s.push_back({"give_twice_then_lose",
                 {Give({draught}, start::kGold), Give({draught}, start::kGold), Lose({fresh}, -1)}});
    // Straight to the worn items of a reload: the whole avatar reloaded twice.
    s.push_back({"reload_twice", {Reload(), Reload()}});
    // The same handlers on their everyday roads.
    s.push_back({"give_then_lose",
                 {Give({draught}, start::kGold + 100, "A gift."), Lose({fresh, start::kScrolls}, 4000)}});
    s.push_back({"reload", {Reload()}});
    s.push_back({"lose_worn", {Lose({start::kSword, start::kRing}, -1)}});
    // Others in scope: an avatar walking, a wolf, the merchant and a draught on the ground that the own
    // avatar picks up, then the scope left.
    s.push_back(
        {"scope",
         {BuildServerMessage<14003>({{Dropped(demo::kHPPotionItem, 1)}, {Wolf()}, {Merchant()}}), AddOther(),
          BuildServerMessage<12003>({static_cast<std::uint16_t>(kOtherID), walk, 2001, 0}),
          BuildServerMessage<16009>({static_cast<std::int32_t>(kDropID), draught}),
          BuildServerMessage<14011>({static_cast<std::int32_t>(kWolfID)}),
          BuildServerMessage<14012>({{static_cast<std::int16_t>(kOtherID)}})}});
    // A barter with the other avatar: asked, answered, offers on both sides, and its end.
    s.push_back({"trade",
                 {AddOther(), BuildServerMessage<50003>({static_cast<std::int32_t>(kOtherID)}),
                  BuildServerMessage<50004>({static_cast<std::int32_t>(kOtherID), 1}),
                  BuildServerMessage<50005>({static_cast<std::int32_t>(kOtherID), {traded}, {}, 300, 0}),
                  BuildServerMessage<50001>({0, {traded}, {}, start::kGold + 300, 0})}});
    // The other avatar's stand: its name and state, its goods, one bought; the own draughts put on sale.
    s.push_back(
        {"stand",
         {AddOther(), BuildServerMessage<16039>({static_cast<std::int32_t>(kOtherID), CString("Mira's")}),
          BuildServerMessage<16040>({struct_OtherAvatar_ShopState{static_cast<std::int32_t>(kOtherID), 1}}),
          BuildServerMessage<16036>({static_cast<std::int32_t>(kOtherID), {onSale}}),
          BuildServerMessage<16037>({struct_SC_Buy_GoodsItem{
              static_cast<std::int32_t>(kOtherID), fresh + 2,
              start::Item(fresh + 2, demo::kShieldItem, 0, 100), start::kGold - 40, 40}}),
          BuildServerMessage<16032>({struct_SC_Goods{TGoods{}, start::kDraughts, start::kGold, 0}})}});
    // The warehouse: draughts stored and drawn back.
    s.push_back({"warehouse",
                 {BuildServerMessage<17004>(
                      {struct_SC_DepositItemParam{start::Item(start::kDraughts, demo::kHPPotionItem, 0, 5),
                                                  start::kDraughts, start::kGold - 10, 10}}),
                  BuildServerMessage<17007>({struct_SC_BankItemParam{
                      start::Item(start::kDraughts, demo::kHPPotionItem, 1004, 5), start::kDraughts}})}});
    return s;
}

// The player's steps, written as the fuzz target reads them.
using testserver::PlayerBox;
using testserver::PlayerButton;
using testserver::PlayerStep;
using testserver::PlayerWindow;
using Steps = std::vector<std::vector<std::uint8_t>>;

std::vector<std::uint8_t> Server(const CNTPacket& message) {
    std::vector<std::uint8_t> bytes;
    testserver::AppendSequenceStep(bytes, message);
    return bytes;
}

std::vector<std::uint8_t> Player(PlayerStep kind, std::vector<std::uint8_t> arguments = {}) {
    std::vector<std::uint8_t> bytes;
    testserver::AppendPlayerStep(bytes, kind, arguments);
    return bytes;
}

std::vector<std::uint8_t> Click(PlayerBox box, std::uint8_t cell) {
    return Player(PlayerStep::kClickCell, {static_cast<std::uint8_t>(box), cell});
}

std::vector<std::uint8_t> Hover(PlayerBox box, std::uint8_t cell) {
    return Player(PlayerStep::kHover, {static_cast<std::uint8_t>(box), cell});
}

std::vector<std::uint8_t> Press(PlayerButton button) {
    return Player(PlayerStep::kButton, {static_cast<std::uint8_t>(button)});
}

std::vector<std::uint8_t> Open(PlayerWindow window) {
    return Player(PlayerStep::kOpen, {static_cast<std::uint8_t>(window)});
}

/// The price typed into the stand's box, then OK.
std::vector<std::uint8_t> Price(std::uint32_t amount) {
    return Player(PlayerStep::kPrice,
                  {0, static_cast<std::uint8_t>(amount), static_cast<std::uint8_t>(amount >> 8),
                   static_cast<std::uint8_t>(amount >> 16), static_cast<std::uint8_t>(amount >> 24)});
}

// The own skills' cells in the book and the own items' cells on the bag's first page.
constexpr std::int16_t kSlashUUID = 1;
constexpr std::int16_t kThrustUUID = 2;
constexpr std::uint8_t kSlashCell = 0;
constexpr std::uint8_t kThrustCell = 1;
constexpr std::uint8_t kDraughtsCell = 0;
constexpr std::uint8_t kScrollsCell = 1;

std::vector<std::pair<const char*, Steps>> PlayerScenarios() {
    const TItem received = start::Item(start::kFreeTempUUID, demo::kRingItem, 0, 1);
    TSkill theirs = start::Skills()[0];
    theirs.SetTempUUID(start::kFreeTempUUID);
    TGoods slashOnSale;
    slashOnSale.SetTempUUID(start::kFreeTempUUID + 1);
    slashOnSale.SetGoodsID(demo::kSlashSkill);
    slashOnSale.SetGoodsIndex(5000);
    slashOnSale.SetPrice(300);
    TGoods draughtsOnSale;
    draughtsOnSale.SetTempUUID(start::kFreeTempUUID + 2);
    draughtsOnSale.SetGoodsID(demo::kHPPotionItem);
    draughtsOnSale.SetGoodsIndex(5002);
    draughtsOnSale.SetItemCount(5);
    draughtsOnSale.SetPrice(40);
    const auto other = static_cast<std::int32_t>(kOtherID);
    struct_PK_Betting stake;
    stake.m_vecItem = {received};
    stake.m_vecSkill = {theirs};
    stake.m_nGold = 100;

    std::vector<std::pair<const char*, Steps>> s;
    // A barter the other avatar accepts: a skill and draughts lent to the offer, looked at, Ready, the
    // partner's offer, Agree, and the server's end of the barter, which takes what was offered.
    s.push_back({"player_barter",
                 {Server(AddOther()), Server(BuildServerMessage<50004>({other, std::int16_t{1}})),
                  Click(PlayerBox::kSkillBook, kSlashCell), Click(PlayerBox::kBarterOffer, 0),
                  Click(PlayerBox::kBag, kDraughtsCell), Click(PlayerBox::kBarterOffer, 6),
                  Hover(PlayerBox::kBarterOffer, 0), Press(PlayerButton::kBarterReady),
                  Server(BuildServerMessage<50005>({other, {received}, {theirs}, 300, 0})),
                  Hover(PlayerBox::kBarterPartner, 0), Press(PlayerButton::kBarterAgree),
                  Server(BuildServerMessage<50001>({other, {received}, {theirs}, start::kGold + 300, 0}))}});
    // The other avatar asks for a barter and the player accepts; an offered skill taken back and put down
    // again; the barter closed, which gives the offer back; then the server drops that skill.
    s.push_back(
        {"player_barter_request",
         {Server(AddOther()), Server(BuildServerMessage<50003>({other})), Player(PlayerStep::kAnswer, {0, 0}),
          Click(PlayerBox::kSkillBook, kThrustCell), Click(PlayerBox::kBarterOffer, 2),
          Click(PlayerBox::kBarterOffer, 2), Click(PlayerBox::kBarterOffer, 4),
          Press(PlayerButton::kBarterClose), Server(BuildServerMessage<16018>({kThrustUUID}))}});
    // A duel the player challenges the other avatar to: a skill and draughts at stake, the skill left in the
    // book dropped, Ready, the opponent's stake, Agree, and a loss, which takes the stake.
    s.push_back({"player_duel",
                 {Server(AddOther()), Open(PlayerWindow::kChallenge), Player(PlayerStep::kAnswer, {1, 0}),
                  Server(BuildServerMessage<11102>({other, std::uint8_t{1}})), Open(PlayerWindow::kSkillBook),
                  Click(PlayerBox::kSkillBook, kThrustCell), Click(PlayerBox::kDuelStake, 0),
                  Click(PlayerBox::kBag, kDraughtsCell), Click(PlayerBox::kDuelStake, 3),
                  Hover(PlayerBox::kDuelStake, 0), Server(BuildServerMessage<16018>({kSlashUUID})),
                  Press(PlayerButton::kDuelReady), Server(BuildServerMessage<11106>({stake})),
                  Hover(PlayerBox::kDuelOpponent, 0), Press(PlayerButton::kDuelAgree),
                  Server(BuildServerMessage<11110>({std::int16_t{1}}))}});
    // The player challenges the other avatar to a duel and stakes a skill, then cancels the duel, which gives
    // the stake back; the server sells the skill; Ready finds no duel open.
    s.push_back(
        {"player_duel_cancel",
         {Server(AddOther()), Open(PlayerWindow::kChallenge), Player(PlayerStep::kAnswer, {1, 0}),
          Server(BuildServerMessage<11102>({other, std::uint8_t{1}})), Open(PlayerWindow::kSkillBook),
          Click(PlayerBox::kSkillBook, kThrustCell), Click(PlayerBox::kDuelStake, 0),
          Press(PlayerButton::kDuelClose), Server(BuildServerMessage<16023>({kThrustUUID, start::kGold})),
          Press(PlayerButton::kDuelReady)}});
    // The own stand: a skill and draughts put up with their prices, which the server takes on sale; the
    // other skill's price asked while the server sells the one on sale already, and cancelled; the goods
    // looked at.
    s.push_back({"player_stand",
                 {Open(PlayerWindow::kStand), Click(PlayerBox::kSkillBook, kSlashCell),
                  Click(PlayerBox::kStand, 0), Price(300),
                  Server(BuildServerMessage<16033>({struct_SC_Goods{slashOnSale, 1, start::kGold - 12, 12}})),
                  Click(PlayerBox::kBag, kDraughtsCell), Click(PlayerBox::kStand, 2), Price(40),
                  Server(BuildServerMessage<16032>(
                      {struct_SC_Goods{draughtsOnSale, start::kDraughts, start::kGold - 13, 1}})),
                  Click(PlayerBox::kSkillBook, kThrustCell), Click(PlayerBox::kStand, 4),
                  Server(BuildServerMessage<16023>({kSlashUUID, start::kGold})),
                  Player(PlayerStep::kPrice, {1, 0, 0, 0, 0}), Hover(PlayerBox::kStand, 0),
                  Press(PlayerButton::kStandClose)}});
    // Scrolls moved to a quick slot and within the bar, a lift cancelled with Escape, the tooltips of the
    // bar, the bag and the skill book, and the skill bar's choice.
    s.push_back(
        {"player_slots",
         {Open(PlayerWindow::kInventory), Click(PlayerBox::kBag, kScrollsCell),
          Click(PlayerBox::kQuickSlots, 2), Hover(PlayerBox::kQuickSlots, 2),
          Click(PlayerBox::kQuickSlots, 2), Click(PlayerBox::kQuickSlots, 4),
          Click(PlayerBox::kBag, kDraughtsCell), Player(PlayerStep::kCancel), Hover(PlayerBox::kBag, 0),
          Open(PlayerWindow::kSkillBook), Hover(PlayerBox::kSkillBook, kSlashCell),
          Open(PlayerWindow::kSkillBar), Hover(PlayerBox::kSkillBar, 1), Click(PlayerBox::kSkillBar, 1)}});
    return s;
}

bool WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out.flush()) return true;
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // The dispatch corpus's seed, so rewriting the corpus changes no file.
    for (const CNTPacket& m : testserver::SampleServerMessages(7)) {
        std::vector<std::uint8_t> bytes;
        if (!testserver::AppendSequenceStep(bytes, m)) continue;
        if (!WriteFile(dir / ("type_" + std::to_string(m.GetType())), bytes)) return 1;
    }
    for (const auto& [name, messages] : Scenarios()) {
        std::vector<std::uint8_t> bytes;
        for (const CNTPacket& m : messages)
            if (!testserver::AppendSequenceStep(bytes, m)) {
                std::fprintf(stderr, "%s: message %u is not dispatched\n", name, m.GetType());
                return 1;
            }
        if (!WriteFile(dir / name, bytes)) return 1;
    }
    for (const auto& [name, steps] : PlayerScenarios()) {
        std::vector<std::uint8_t> bytes;
        for (const std::vector<std::uint8_t>& step : steps) {
            if (step.empty()) {
                std::fprintf(stderr, "%s: a message is not dispatched\n", name);
                return 1;
            }
            bytes.insert(bytes.end(), step.begin(), step.end());
        }
        if (!WriteFile(dir / name, bytes)) return 1;
    }
    return 0;
}
