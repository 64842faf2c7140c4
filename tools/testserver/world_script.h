#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "netlib/item_records.h"
#include "netlib/ole_date_time.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/test_server.h"

namespace testserver {

struct WorldSettings {
    std::string account = "demo";
    /// The demo account's password: a setting of the script, never built into a client.
    std::string password = "demo";
    /// The world's clock: monsters and the other avatar move once a step; 0 leaves stepping to the caller.
    std::chrono::milliseconds step{1000};
};

/// How the world meets one client request: the messages it answers with (a refusal is one of them), or,
/// where a real server sends the requester nothing back, why.
struct RequestAnswer {
    std::uint16_t type = 0;
    std::array<std::uint16_t, 5> answers{};
    const char* why = "";
    bool Answered() const { return answers[0] != 0; }
};

/// One entry for every client request row, in type order.
std::span<const RequestAnswer> WorldAnswers();

/// The demo account as a logon lists it: its two avatars and their private data.
struct DemoAccount {
    std::vector<TAvatar> avatars;
    std::vector<TPrivData> privData;
};

/// A small world on the test server: the demo account logs on to its avatars (two of its own, and those the
/// creation screen makes) and enters the village (world 11) with one of them, where monsters come into
/// scope and walk, NPCs stand, an item lies on the ground and another avatar walks and says a line; the
/// tool bar's portal takes the avatar to world 200, an empty market ground, and back. The avatar that
/// entered plays as itself: its own level, gauges, purse, things, skills, guild and quests. Every request of
/// ordinary play is answered as a real server answers it (WorldAnswers), a request that fails a check with
/// a refusal and no change; leaving the session stops the world until the next entry.
class WorldScript {
public:
    static constexpr std::uint16_t kOwnMachineID = 1;
    /// The account's avatars carry the connection's machine id as their object id: the client knows its
    /// own avatar by that (it sends its blows only for the avatar so known, and draws it so).
    static constexpr std::uint32_t kOwnAvatarID = kOwnMachineID;
    /// In the world an avatar is known by its machine id: the client takes none past 1,000 from a scope list
    /// and finds the speaker of a line or the target of a blow by it.
    static constexpr std::uint32_t kOtherAvatarID = 2;
    /// The other avatar's moves and lines name it by its id as 16 bits.
    static constexpr std::uint16_t kOtherAvatarKey = static_cast<std::uint16_t>(kOtherAvatarID);
    static constexpr std::uint32_t kWolfID = 5001;
    /// A boar that grazes where it is, at the left edge of the view from the start, in view of the wisp's
    /// and the slime's ground too.
    static constexpr std::uint32_t kBoarID = 5002;
    /// A slime that comes into scope on its step and walks from the next.
    static constexpr std::uint32_t kSlimeID = 5003;
    static constexpr int kSlimeStep = 3;
    /// A marsh wisp that hovers where it is, in view of the start.
    static constexpr std::uint32_t kWispID = 5004;
    static constexpr std::uint32_t kPotionOnGroundID = 9001;
    /// The own items the bag starts with: the sword in page 0 cell 0, a stack of potions in cell 1; what the
    /// avatar wears besides comes below.
    static constexpr std::int16_t kBagSwordUUID = 1;
    static constexpr std::int16_t kBagPotionUUID = 2;
    static constexpr std::int32_t kBagPotionCount = 5;
    /// The buff scroll of the bag, in page 0 cell 5, for the quick slots.
    static constexpr std::int16_t kBagScrollUUID = 3;
    static constexpr std::int16_t kBagScrollIndex = 1005;
    /// The repair scroll of the bag, in page 0 cell 9: used, it switches the client's repair tool on.
    static constexpr std::int16_t kRepairScrollUUID = 4;
    static constexpr std::int16_t kRepairScrollIndex = 1009;
    /// A stack of MP potions in page 0 cell 10, for X, beside what the first page holds.
    static constexpr std::int16_t kBagMPPotionUUID = 10;
    static constexpr std::int16_t kBagMPPotionIndex = 1010;
    static constexpr std::int32_t kBagMPPotionCount = 5;
    /// The own avatar enters hurt, its HP and MP a third of whole: a draught of either kind restores some.
    static constexpr float kEntryHP = 101.0f;
    static constexpr float kEntryMP = 101.0f;
    /// Every blow takes this much; the wolf falls to the fourth.
    static constexpr std::int16_t kDamage = 35;
    /// What a monster deals back to the attacker.
    static constexpr std::int16_t kCounterDamage = 4;
    /// The own avatar's free stat points at the entry.
    static constexpr std::int16_t kFreeStatPoints = 2;
    static constexpr const char* kOtherName = "Tamsin";
    static constexpr std::int16_t kOtherLevel = 12;
    /// What the other avatar puts on the table in a barter: a stack of draughts of its own.
    static constexpr std::int32_t kOtherOfferCount = 3;
    /// Steps from an accepted duel challenge to the duel's start.
    static constexpr int kDuelStartSteps = 5;
    /// In a running duel the other avatar walks up to the own one and strikes it every second step once
    /// within reach; it enters the duel with this much HP, the own avatar with the HP it has.
    static constexpr int kDuelBlowSteps = 2;
    static constexpr std::int16_t kOtherDuelDamage = 5;
    /// The other avatar's whole HP (a duel starts it so), what a party shows of it, and its MP.
    static constexpr float kDuelMaxHP = 100.0f;
    static constexpr float kOtherPartyHP = 60.0f;
    static constexpr float kOtherMP = 50.0f;
    /// The duel's end as the client reads it.
    static constexpr std::int16_t kDuelWon = 0;
    static constexpr std::int16_t kDuelLost = 1;
    static constexpr std::int16_t kDuelTied = 2;
    static constexpr const char* kOtherLine = "Well met, traveller!";
    /// The step on which the other avatar says its line, counted from the entry.
    static constexpr int kLineStep = 2;
    /// Logon status codes of the protocol.
    static constexpr std::uint32_t kNoUserAccount = 4;
    static constexpr std::uint32_t kNoMatchPassword = 5;
    /// What the own avatar carries: the sword worn in the weapon cell and a ring worn in the second ring
    /// cell, by these TempUUIDs.
    static constexpr std::int16_t kSwordUUID = 301;
    static constexpr std::int16_t kRingUUID = 302;
    static constexpr std::int16_t kRingCell = 22;
    /// What the NPCs' services take, in the bag's page 0 from cell 12: the iron ore the merchant refines
    /// the sword with, the festival sack and the lucky clover of the chieftain's lottery, the old key of
    /// his treasure door and the scroll of renaming.
    static constexpr std::int16_t kOreUUID = 5;
    static constexpr std::int16_t kSackUUID = 6;
    static constexpr std::int16_t kCloverUUID = 7;
    static constexpr std::int16_t kKeyUUID = 8;
    static constexpr std::int16_t kRenameScrollUUID = 9;
    static constexpr std::int16_t kOreIndex = 1012;
    /// The first avatar: level and Dien enough to found a guild and pay for every service. The second,
    /// Sefa, plays with a level and a purse of her own; each carries the same things at the start.
    static constexpr std::int16_t kOwnLevel = 50;
    static constexpr std::uint64_t kOwnGold = 320000;
    static constexpr const char* kOwnName = "Aldric";
    /// The other avatar's stand: its name, and the one goods it sells, a traveller's coat.
    static constexpr const char* kOtherShopName = "Wayside Wares";
    static constexpr std::int16_t kStandGoodsUUID = 701;
    static constexpr std::int32_t kStandGoodsPrice = 150;
    /// The guild a creation founds, and the refine's roll (the recipe's chance is 800).
    static constexpr std::int32_t kNewGuildID = demo::kDemoGuildID;
    static constexpr std::int32_t kRefineRoll = 412;
    /// The Dien a lottery's Dien prize brings.
    static constexpr std::uint64_t kLotteryDien = 500;

    /// The own avatar's skills the entry sends: the slash and the thrust, in cells 1 and 2 of the sword's
    /// page of the skill book.
    static constexpr std::int16_t kSlashSkillUUID = 301;
    static constexpr std::int16_t kThrustSkillUUID = 302;
    static constexpr std::int16_t kSlashSkillIndex = 101;
    static constexpr std::int16_t kThrustSkillIndex = 102;
    /// A skill moved in the skill book: its TempUUID and the index it went to.
    struct SkillRelocation {
        std::int16_t tempUUID = 0;
        std::int16_t destination = 0;
    };

    /// The portal's world, and what a draught of the bag restores.
    static constexpr std::int16_t kPortalWorldID = static_cast<std::int16_t>(demo::kPortalWorldID);
    static constexpr std::int32_t kDraughtHeal = 30;
    /// The own avatar's whole HP and MP: the maxima its private data gives its class, the ones the client
    /// shows.
    static float OwnMaxHP();
    static float OwnMaxMP();
    /// What the own avatar regains of each a second while it stands idle outside the portal's world, as
    /// the client counts it from the recovery values of its private data.
    static float OwnHPRecovery();
    static float OwnMPRecovery();
    /// The first item dropped to the ground takes this id, each later one the next.
    static constexpr std::uint32_t kFirstDroppedID = 9101;

    /// The account with the own avatar named and holding gold as given.
    static DemoAccount Account(const std::string& ownName, std::uint64_t ownGold);

    WorldScript(TestServer& server, WorldSettings settings);
    ~WorldScript();
    WorldScript(const WorldScript&) = delete;
    WorldScript& operator=(const WorldScript&) = delete;

    /// Reacts to one received request; call it from the server's message callback.
    void OnRequest(const ClientMessage& message);
    /// One step of the world's clock (the own thread calls it when the settings give a step): monsters pace,
    /// and they and the idle own avatar heal as much as the client counts in the step's length (a second
    /// when the caller steps the world).
    void Step();
    /// The world's own clock stops (its thread's steps do nothing) until let go; the caller's Step still
    /// moves the world. A look at what the clock would soon take away waits for nothing but the client.
    void HoldClock(bool held);
    bool InWorld();
    /// A monster's health; -1 when it is not in the world.
    float MonsterHP(std::uint32_t id);
    /// The bag's relocations the client asked for (CS_ReLocateItemInInventory).
    int BagRelocations();
    /// An own item's bag index as the script keeps it; -1 for an unknown TempUUID.
    std::int16_t BagIndexOf(std::int16_t tempUUID);
    /// A monster's blow (the wolf's while it lives) that kills the own avatar, then its death; nothing out of
    /// the world or when it is dead already. The revival answers with the start point, and entering again
    /// sends the scope anew.
    void StrikeOwnAvatar();
    /// The wolf falls as if the own avatar's last blow had struck it (its HP 0, its death, the wolf quest's
    /// count); nothing out of the world or when it has fallen already.
    void FellWolf();
    /// How many skill relocations arrived, and the last one.
    int SkillRelocations();
    SkillRelocation LastSkillRelocation();
    /// The party chat lines that reached the world.
    int PartyChatCount();
    /// How many stat raises arrived.
    int StatRaises();
    /// The other avatar asks the own avatar for a barter; a yes makes it offer its draughts.
    void AskForBarter();
    /// The other avatar challenges the own avatar to a duel; a yes runs the duel as an accepted challenge.
    void ChallengeOwnAvatar();
    /// Whether a duel runs, and the other avatar's HP in it.
    bool DuelRunning();
    float OtherDuelHP();
    /// The other avatar falls in a running duel as if the own avatar's last blow had struck it; nothing
    /// when no duel runs.
    void FellOtherInDuel();
    /// The other avatar stops where it is and stands (the client is told so; a player's click must find
    /// it there), or paces on.
    void HoldOtherAvatar(bool held);
    /// The other avatar stands at this place, facing the own avatar, and the client is told so.
    void PlaceOtherAvatar(float x, float z);
    /// A monster stops where it is and stands, told so as the avatar is (a click aimed at a picture of it
    /// must find it there however slowly the client draws), or paces on; a monster not in the world is
    /// left alone.
    void HoldMonster(std::uint32_t id, bool held);
    /// The purchases (CS_BuyItem) and sales (CS_SellItem) of the NPC store that arrived.
    int StorePurchases();
    int StoreSales();
    /// How many repairs of an own item were answered.
    int Repairs();
    /// How many party invitations arrived, and how many party leaves.
    int PartyInvites();
    int PartyLeaves();
    /// How many friend-list inserts arrived.
    int FriendInserts();
    /// The wolves counted for the wolf quest.
    int WolfKills();
    /// The quiz answers that reached the server.
    int QuizAnswers();
    /// What a quiz answer earns.
    static constexpr std::uint64_t kQuizExperience = 50;
    /// The quick-slot moves (CS_Move_QuickSlot) and uses (CS_Use_QuickSlot) that arrived.
    int QuickSlotMoves();
    int QuickSlotUses();
    /// The own stand's requests that arrived: items put up and taken back, and the last shop name.
    int StandSales();
    int StandReturns();
    std::string StandShopName();
    /// The buff of the last scroll used ends: its expiry goes out as the server sends it when the time is
    /// up. Nothing when no buff is on.
    void ExpireScrollBuff();
    /// The worn sword loses durability down to its worn value again and the client is told its new count,
    /// as a fight wears it.
    void WearSword();
    /// The other avatar sits down at its stand and opens it under its shop name (a walker when its walk
    /// next reaches its near end, nearest the own avatar's start), or closes it, stands up and paces on. The
    /// stand stays open across the own avatar's entries: out of the world the next scope shows it so.
    void OpenOtherStand();
    void CloseOtherStand();
    /// The purchases from the other avatar's stand that were answered.
    int OtherStandPurchases();
    /// The answered refines, lottery claims, treasure trades, renames, guild foundings and NPC buffs.
    int Refines();
    int LotteryClaims();
    int TreasureTrades();
    int Renames();
    int GuildsFounded();
    int NpcBuffs();
    /// The name and gold of the avatar the last entry took in, as the world keeps them.
    std::string OwnName();
    std::uint64_t OwnGold();
    /// An own item's id; 0 for an unknown TempUUID.
    std::int32_t ItemIDOf(std::int16_t tempUUID);
    /// An own item's count; -1 for an unknown TempUUID.
    std::int32_t ItemCountOf(std::int16_t tempUUID);
    /// The world the own avatar is in; -1 while it warps.
    std::int16_t OwnWorld();
    /// The own avatar's HP and MP as the world counts them.
    float OwnHP();
    float OwnMP();
    /// A monster's bite (the wolf's while it lives) leaves the own avatar this much HP (at least 1) and the
    /// client is told so; nothing out of the first world or when it is that low already.
    void WoundOwnAvatar(float hp);
    /// The answered pick-ups from the ground, drops onto it and uses of an own item.
    int Pickups();
    int Drops();
    int ItemUses();
    /// Whether an item lies on the first world's ground under that id.
    bool OnGround(std::uint32_t worldItemID);
    /// The TempUUID of the own item at a bag index; 0 when none lies there.
    std::int16_t ItemAt(std::int16_t index);
    /// The avatars the account made on the creation screen (slot and name), and the slot of the avatar the
    /// last entry took into the world (the first avatar's until an entry names another).
    std::vector<std::pair<std::int16_t, std::string>> CreatedAvatars();
    std::int16_t EnteredSlot();

private:
    /// The synchronous requests whose answers the world sends itself, after its own checks (the logon, the
    /// services that change what the avatar owns, the warehouse's balance, the warps, services and
    /// game-master commands it refuses); every other one is answered by the server's scripted reply.
    static constexpr std::array<std::uint16_t, 21> kAnsweredHere = {1002, 1003, 1006, 1012, 1016, 1017, 1019,
                                                                    2021, 2024, 2038, 2039, 3012, 3014, 3016,
                                                                    5201, 5202, 5208, 9001, 9002, 9007, 9012};

    struct Walker {
        float x = 0, z = 0;
        float fromX = 0, toX = 0;
        float hp = 0;
        bool alive = true;
        /// A walker that stays put sends no moves.
        bool walks = true;
        /// A walker held still sends none until it is let go.
        bool held = false;
        /// A monster that was struck stands and fights where it is, as a real server's does, instead of
        /// pacing away from its attacker, until that attacker falls.
        bool fighting = false;
        /// Its kind's whole HP, which it heals back to a step at a time.
        float whole = 0;
        /// The heading of its next step along x: east or west.
        float Heading() const { return toX > x ? 90.0f : 270.0f; }
    };

    using Handler = bool (WorldScript::*)(const ClientMessage&);
    /// Every family of requests, each false for a request not of its family.
    static const Handler kHandlers[];

    static TMonster Monster(std::uint32_t id, std::int32_t templateID, const Walker& w);
    /// In the world, and in the first one, where everything but the market ground is.
    bool InFirstWorld() const { return m_bInWorld && m_nOwnWorld == demo::kWorldID; }
    /// A refusal of an asynchronous request: the result code, which the client reports.
    void PushError(std::uint32_t code);
    bool OnSessionRequest(const ClientMessage& message);
    bool OnChat(const ClientMessage& message);
    bool OnAttackRequest(const ClientMessage& message);
    bool OnSkillAttackRequest(const ClientMessage& message);
    /// The tool bar's portal and the warps the demo has none of (world_script_warps.cpp).
    bool OnWarpRequest(const ClientMessage& message);
    /// The market ground has nothing in it: its scope lists are empty.
    void SendEmptyScope();
    /// The own avatar's items: picked up, dropped, used, worn, moved (world_script_items.cpp).
    bool OnPickupRequest(const ClientMessage& message);
    bool OnDropRequest(const ClientMessage& message);
    bool OnUseItem(const ClientMessage& message);
    bool OnOwnItemMove(const ClientMessage& message);
    bool OnSkillBookRequest(const ClientMessage& message);
    bool OnUnstack(const ClientMessage& message);
    /// The warehouse's balance, items and gold.
    bool OnBankRequest(const ClientMessage& message);
    /// The merchant's price of goods she sells; -1 for any other id.
    static std::int32_t MerchantPrice(std::int32_t itemID);
    /// Whether an own item's index names a bag cell of the usable pages that no own item holds.
    bool IsFreeBagIndex(std::int16_t index) const;
    /// The social requests (world_script_social.cpp): whispers, shouts, party and guild lines and affairs,
    /// the duel's steps, the friend list and the quest list.
    bool OnSocialChat(const ClientMessage& message);
    bool OnGuildAffairs(const ClientMessage& message);
    bool OnDuelSteps(const ClientMessage& message);
    bool OnQuestRequest(const ClientMessage& message);
    bool OnFriendRequest(const ClientMessage& message);
    /// The entered avatar's friend list, whole, as an entry sends it.
    void SendFriendList();
    /// The entered avatar's listed names.
    std::vector<std::string>& OwnFriends() { return m_Friends[m_nEnteredSlot]; }
    bool OnStatRequest(const ClientMessage& message);
    /// The NPC services the demo's NPCs do not offer, and the game-master commands of an avatar that is
    /// none: refused.
    bool OnRefusedService(const ClientMessage& message);
    bool OnGameMasterRequest(const ClientMessage& message);
    void OnLogon(const ClientMessage& message);
    /// CS_CreateAvatar: the account gains the avatar in the free slot it names, under a name no one bears.
    void OnCreateAvatar(const ClientMessage& message);
    /// CS_TryOnSession: the avatar of the slot enters the world named, one the server has (the first or the
    /// portal's); another world, or a slot without an avatar, is refused and nothing changes.
    void OnTryOnSession(const ClientMessage& message);
    /// The account's avatars as a logon lists them: the first two come back to their logon's HP, MP and
    /// experience, those made on the creation screen keep theirs.
    DemoAccount ListAccount();
    /// The own HP and MP go to the keeping of the avatar that entered last, and the slot's avatar's come.
    void SwitchOwnAvatar(std::int16_t slot);
    /// The own HP and MP to the keeping of the avatar that entered last.
    void KeepOwnHPMP();
    struct AccountAvatar;
    /// The avatar the last entry took in: every answer about the own avatar is about it.
    AccountAvatar& Own();
    const AccountAvatar& Own() const;
    std::int16_t OwnLevel() const;
    /// The whole HP and MP of the avatar that entered last, and what it regains of each a second while it
    /// stands idle, as the client counts them from its private data.
    float EnteredMaxHP() const;
    float EnteredMaxMP() const;
    float EnteredHPRecovery() const;
    float EnteredMPRecovery() const;
    void EnterWorld();
    /// The other avatar, the item on the ground and the monsters, as they stand now.
    void SendScope();
    void Attack(std::uint32_t target);
    /// The premium status that opens the warehouse away from an NPC.
    void SendPremiumStatus();
    void ResetWorld();
    /// The monster that bites the own avatar: the wolf while it lives, else one in scope that does (the
    /// client shows a bite only from a monster in view).
    std::uint32_t Biter() const;
    /// The items on the first world's ground, as a scope list.
    std::vector<TWorldItem> GroundItems() const;
    /// The own avatar's skill list: the sword's two skills, or none for an avatar that has learnt none.
    void SendSkills();
    /// False when the message is no skill relocation.
    bool OnReLocateSkill(const ClientMessage& message);
    /// The other avatar as a barter partner: it says yes to a request, or hears yes to its own, and offers
    /// a stack of its own draughts; the own offer is kept as it comes, and the signature completes the
    /// exchange: what the own avatar offered leaves it, the draughts come into the bag's first free cell
    /// under a new TempUUID, and the gold offered goes. An offer of what the own avatar does not carry in
    /// its bag, of skills (the sword's own) or of more gold than it has, or a bag with no room, cancels
    /// the barter and changes nothing. A barter with anybody else is cancelled for want of the partner, and
    /// a cancel ends it. False for other requests.
    bool OnBarterRequest(const ClientMessage& message);
    /// Completes the open barter on the own avatar's signature, or cancels it.
    void SignBarter();
    /// The other avatar's draughts as it offers them, under its own TempUUID and bag index.
    static TItem OtherOffer();
    /// SC_CancelBarter's reasons: the barter ended, the partner is not to be found, an offered item or
    /// skill is wrong, the gold is short, the bag has no room.
    static constexpr std::int16_t kBarterEnded = 0;
    static constexpr std::int16_t kBarterNotFound = 1;
    static constexpr std::int16_t kBarterWrongItem = 4;
    static constexpr std::int16_t kBarterWrongSkill = 5;
    static constexpr std::int16_t kBarterShortOfGold = 6;
    static constexpr std::int16_t kBarterNoRoom = 8;
    /// The other avatar takes a duel challenge (or the own avatar's yes to its own): it accepts, and the
    /// duel starts some steps later, so the stakes can be shown. It runs until a fighter falls or its time
    /// is up. A challenge of anybody else, or during a duel, is refused; a no goes to the challenger.
    bool OnDuelRequest(const ClientMessage& message);
    /// The duel's start, the other avatar's turn while it runs, its end when the time is up.
    void StepDuel();
    void StartDuel();
    void OtherDuelTurn();
    /// A blow of the own avatar at the other in a running duel; false when no duel runs.
    bool StrikeOtherInDuel(float damage);
    /// The duel ends with this result, the other avatar paces on.
    void EndDuel(std::int16_t result);
    /// The things each of the demo's own two avatars carries at the start: the bag's items and the worn
    /// ones, the scrolls, and what the NPCs' services take.
    static void StartOwnItems(std::map<std::int16_t, TItem>& items);
    /// The own items, as SC_Load_Items on entry.
    void SendOwnItems();
    /// False when the message is no stat raise; a raise spends at most the free points left.
    bool OnIncParameter(const ClientMessage& message);
    /// The NPC store: a purchase of goods the merchant sells is answered with a new item at the index asked
    /// for and the gold less its price; a sale of an own item with the gold and its share. Anything else is
    /// refused. False for other requests.
    bool OnStoreRequest(const ClientMessage& message);
    /// A repair of an own item brings it to full durability and is answered with the gold, which a demo
    /// repair leaves as it was; an item not carried is refused. False for other requests.
    bool OnRepairItem(const ClientMessage& message);
    /// An invitation the other avatar accepts at once (both join a party of two); a leave breaks the
    /// party; an invitation of anybody else, and an answer to one nobody made, are refused. False for other
    /// requests.
    bool OnPartyRequest(const ClientMessage& message);
    /// The names of the world's avatars are listed (answer 0), any other is not found; false for other
    /// requests.
    bool OnFriendInsert(const ClientMessage& message);
    /// The bag's buff scroll and repair scroll among the items.
    static void AddBagScroll(std::map<std::int16_t, TItem>& items);
    /// A move into or inside the quick slots takes the item to the index asked for; a use of an own scroll
    /// spends it and is answered (the buff scroll's buff can expire later); a use of anything else is
    /// refused. False for other requests.
    bool OnQuickSlotRequest(const ClientMessage& message);
    /// The quest list with one kill quest on the wolf and the wolves killed so far.
    void SendWolfQuest();
    /// A wolf fell: the kill quest's count rises and goes out as its kill-count record.
    void CountWolfKill();
    /// A quiz answer is rewarded with experience: the new total, counted from the logon's 0. False for
    /// other requests.
    bool OnQuizQuest(const ClientMessage& message);
    /// The own stand: an own item put up leaves the carried items for the stand, less the listing fee;
    /// goods taken back come back as the same item at the bag index asked for; a shop name is kept; what
    /// fails a check is refused, and skills go on no stand. False for other requests.
    bool OnOwnStandRequest(const ClientMessage& message);
    /// The NPCs' services and the items they take (world_script_services.cpp).
    static void AddServiceItems(std::map<std::int16_t, TItem>& items);
    /// The first bag index no own item holds, over the usable pages; -1 when the bag is full.
    std::int16_t FirstFreeBagIndex() const;
    /// A new own item at a bag index, under a new TempUUID.
    TItem& AddOwnItem(std::int32_t itemID, std::int16_t index, std::int32_t count);
    /// Whether the TempUUIDs are exactly the own items of these ids, in order.
    bool AreOwnItems(const std::vector<std::int16_t>& tempUUIDs,
                     const std::vector<std::int32_t>& itemIDs) const;
    /// The other avatar as it stands in a scope list.
    TAvatar OtherAvatar() const;
    /// Seats the other avatar at its open stand where it is, and tells a client in the world.
    void SitDownAtStand();
    /// The other avatar's stand: its catalogue, and a purchase of its goods onto a free bag index. False
    /// for other requests.
    bool OnOtherStandRequest(const ClientMessage& message);
    /// The merchant's refine of the practice sword: it always takes, the sword becoming the tempered one
    /// at full durability and the ore spent. False for other requests.
    bool OnRefineRequest(const ClientMessage& message);
    /// The chieftain's lottery: the sack and the clover for a copper ring at the first free bag index, or
    /// for Dien. False for other requests.
    bool OnLotteryRequest(const ClientMessage& message);
    /// The chieftain's treasure door: the old key for a round shield at the first free bag index. False for
    /// other requests.
    bool OnTreasureRequest(const ClientMessage& message);
    /// The scroll of renaming: a free name of four to twenty letters and digits is taken and the scroll
    /// spent. False for other requests.
    bool OnRenameRequest(const ClientMessage& message);
    /// A guild founded at level 50 for 250000 Dien, then its information. False for other requests.
    bool OnGuildRequest(const ClientMessage& message);
    /// The chieftain's buff of the own level's band, for its price, then the buff itself. False for other
    /// requests.
    bool OnNpcBuffRequest(const ClientMessage& message);

    TestServer& m_server;
    WorldSettings m_settings;
    std::mutex m_mutex;  // guards everything below
    bool m_bInWorld = false;
    int m_nStep = 0;
    int m_nDuelStartStep = 0;
    /// The step on which the running duel's time is up; 0 while none runs.
    int m_nDuelEndStep = 0;
    /// The steps the running duel has gone on, and its length in minutes as the challenger chose it.
    int m_nDuelSteps = 0;
    std::int16_t m_nDuelMinutes = 3;
    /// Whether the other avatar was held still before the duel took it.
    bool m_bOtherHeldBeforeDuel = false;
    /// The HP and MP of the avatar that plays, as the world counts them; its own keeping has them while
    /// another plays.
    float m_fOwnHP = 0;
    float m_fOwnMP = 0;
    /// A blow was given or taken since the last step: the client recovers nothing while it fights.
    bool m_bOwnFought = false;
    std::map<std::uint32_t, Walker> m_Monsters;
    Walker m_Other;
    bool m_bOtherHeld = false;
    int m_nSkillRelocations = 0;
    SkillRelocation m_LastSkillRelocation;
    int m_nPartyChats = 0;
    int m_nBagRelocations = 0;
    int m_nStatRaises = 0;
    int m_nRepairs = 0;
    int m_nPartyInvites = 0;
    int m_nPartyLeaves = 0;
    int m_nFriendInserts = 0;
    int m_nQuizAnswers = 0;
    /// The repair scroll was used: the next repair is its free one.
    bool m_bScrollMending = false;
    std::int16_t m_nNextBoughtUUID = 401;
    int m_nStorePurchases = 0;
    int m_nStoreSales = 0;
    int m_nQuickSlotMoves = 0;
    int m_nQuickSlotUses = 0;
    /// The next goods' TempUUID.
    std::int16_t m_nNextGoodsUUID = 601;
    int m_nStandSales = 0;
    int m_nStandReturns = 0;
    /// A guild an avatar founded: its id (0 for none), name, notice, founding day, and the password its
    /// disbanding must give again.
    struct Guild {
        std::int32_t id = 0;
        std::string name;
        std::string notice;
        COLEDateTime founded;
        std::string password;
    };
    /// One avatar of the account as the world keeps it, also while another plays, across entries and
    /// logons: its record and private data as a logon lists them (tribe, garb, level, maxima, and its HP
    /// and MP while it rests), and its own name, purse, things, skills, stand, guild and quests.
    struct AccountAvatar {
        TAvatar avatar;
        TPrivData data;
        std::string name;
        std::uint64_t gold = 0;
        /// Made on the creation screen: it keeps its HP, MP and experience across logons, where the demo's
        /// own two come back to those of their logon.
        bool made = false;
        /// Its items by TempUUID, so a moved item stays where it was put.
        std::map<std::int16_t, TItem> items;
        std::int16_t freeStatPoints = 0;
        /// It knows the demo's skills (the sword's slash and thrust, one on each other page of the book).
        bool knowsSkills = false;
        std::uint64_t experience = 0;
        /// Its stand's goods by their TempUUID, each the item it was, and the stand's name.
        std::map<std::int16_t, TItem> standGoods;
        std::string shopName;
        /// The TempUUID of the scroll whose buff is on; 0 for none.
        std::int16_t scrollBuffUUID = 0;
        /// Wolves killed for the wolf quest, and whether its reward was claimed.
        std::int32_t wolfKills = 0;
        bool wolfQuestClaimed = false;
        Guild guild;
        /// Its private data's maxima and recovery values for its tribe, as the client derives them (a copy
        /// of private data leaves them at 0).
        void Derive();
    };
    /// The account's avatars by slot.
    std::map<std::int16_t, AccountAvatar> m_Avatars;
    /// The slot the last CS_TryOnSession that was let in named.
    std::int16_t m_nEnteredSlot = 1;
    std::int16_t m_nNextOwnUUID = 801;
    bool m_bOtherVending = false;
    /// The other avatar walks on to its stand's place.
    bool m_bOtherOpening = false;
    bool m_bStandGoodsSold = false;
    int m_nOtherStandPurchases = 0;
    int m_nRefines = 0;
    int m_nLotteryClaims = 0;
    int m_nTreasureTrades = 0;
    int m_nRenames = 0;
    int m_nGuildsFounded = 0;
    int m_nNpcBuffs = 0;
    /// Each avatar's friend list (by its slot), kept across entries and log-ons.
    std::map<std::int16_t, std::vector<std::string>> m_Friends;
    bool m_bInParty = false;
    /// Where the own avatar is: its world (-1 while it warps), the world a warp under way takes it to, and
    /// its last reported place there.
    std::int16_t m_nOwnWorld = static_cast<std::int16_t>(demo::kWorldID);
    std::int16_t m_nWarpTarget = -1;
    float m_fOwnX = demo::kStartX, m_fOwnZ = demo::kStartZ;
    /// Where the portal brings the avatar back to; none remembered while the world is 0.
    std::int16_t m_nReturnWorld = 0;
    float m_fReturnX = 0, m_fReturnZ = 0;
    /// The items on the first world's ground by their world item id; the potion comes back at each entry.
    std::map<std::uint32_t, TWorldItem> m_GroundItems;
    std::uint32_t m_nNextGroundID = kFirstDroppedID;
    /// The warehouse: its items by TempUUID, kept across entries and logons, and its gold.
    std::map<std::int16_t, TItem> m_BankItems;
    std::uint64_t m_nBankGold = 0;
    /// The other avatar's HP in a running duel.
    float m_fOtherDuelHP = kDuelMaxHP;
    /// The barter open with the other avatar, and what the own avatar offers in it.
    bool m_bBarterOpen = false;
    std::vector<TItem> m_BarterItems;
    std::vector<TSkill> m_BarterSkills;
    std::uint64_t m_nBarterGold = 0;
    int m_nPickups = 0;
    int m_nDrops = 0;
    int m_nItemUses = 0;

    std::atomic<bool> m_bClockHeld{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopCv;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace testserver
