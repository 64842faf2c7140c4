#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "netlib/nt_vector.h"

class CChatBox;
class TAvatar;
class TItem;
class TPrivData;

/// An NPC of the client session as "/getnpcs" reports it.
struct NpcInScope {
    int32_t templateID = 0;
    /// The name of its template; empty without one.
    std::string name;
    CNTVector position;
};

/// What the game-master command parser asks of the game: the own nickname and its rights, the error
/// window, the worlds, the own avatar and the moves and items that change the world around it.
class ICheatKeyHost {
public:
    virtual ~ICheatKeyHost() = default;
    virtual std::string OwnNickname() = 0;
    virtual bool IsGMNickname(const std::string& nickname) = 0;
    /// The type listed for the nickname as a helper; 0 for none.
    virtual int32_t HelperType(const std::string& nickname) = 0;
    /// A failed request's code in the error window.
    virtual void ShowResult(int32_t code) = 0;
    /// A text in the error window.
    virtual void ShowErrorText(const std::string& text) = 0;
    virtual bool IsKnownWorld(int32_t worldID) = 0;
    virtual void SetOwnTransparent(bool on) = 0;
    /// The centre of the own avatar's last path-finding goal tile.
    virtual CNTVector GoalTileCentre() = 0;
    virtual void ClearSpawnList() = 0;
    /// The NPCs of the client session, in its order; none without a session.
    virtual std::vector<NpcInScope> NpcsInScope() = 0;
    /// The move of "/move": the own avatar into the world at the position, outside the portals' road.
    virtual void FreeWarp(int16_t worldID, const CNTVector& position) = 0;
    /// The move of "/axismove" to a known world: the map loaded and the server asked to place the avatar;
    /// false when the server refused, which ends the game.
    virtual bool AxisMove(int16_t worldID, const CNTVector& position) = 0;
    /// A taken item into the own inventory; the name of its template when it has one.
    virtual std::optional<std::string> TakeItem(TItem& item) = 0;
    /// A command code the game does not handle; the line is only traced.
    virtual void UnhandledCommand(int32_t code, const std::string& line) = 0;
};

/// The application's side of the game-master moves: the own avatar carried into another world outside
/// the portals' road, while the chat line is being handled.
class IGMWarp {
public:
    virtual ~IGMWarp() = default;
    /// The move of "/move" to where the server found the avatar.
    virtual void FreeWarp(int16_t worldID, const CNTVector& position) = 0;
    /// The move of "/axismove": the current world left and the target loaded, then the server asked to place
    /// the avatar; false when it refused or did not answer (the game then ends, its world being gone).
    virtual bool AxisMove(int16_t worldID, const CNTVector& position) = 0;
};

/// The game-master commands typed into the chat line: recognised by their exact word, run only for the
/// rights of the own nickname, their requests sent and what they did reported as system lines.
class CCheatKey {
public:
    static constexpr int32_t kNotCommand = -1;
    /// The chat box's question that confirms a server shutdown.
    static constexpr int16_t kAskShutdown = 105;
    /// What a synchronous request's status reads when no reply came.
    static constexpr uint32_t kNoReply = 3;
    /// The longest text of the "/gm" command.
    static constexpr size_t kMaxCommandText = 200;

    CCheatKey(CChatBox& box, ICheatKeyHost& host) : m_Box(box), m_Host(host) {}

    /// 1 when the line was taken as a game-master command, -1 otherwise.
    int32_t ProcessGMLine(const std::string& line);
    static int32_t GetGMCommandCode(const std::string& line);
    /// 1 for a game master, -1 otherwise.
    int32_t GetGMLevel();
    /// The chat box's shutdown question answered.
    void OnShutdownAnswer(int16_t answer);

    // The argument parsers read the stored command line.
    /// The second word when it has at least 4 characters.
    std::string GetNameArgument() const;
    /// The second word and the numbers after it; false when a wanted word is missing.
    bool GetNumberArguments(std::string& name, int64_t* a, int64_t* b, int64_t* c) const;
    /// Everything after the first blank, as typed.
    bool GetTextArgument(std::string& text) const;
    /// The leading decimal number of a word, 0 when it does not begin with one; far out of range keeps
    /// the sign with a size no field takes.
    static int64_t ReadNumber(const std::string& word);

    /// The value dump of "/info": the nickname, the worn items and the private data.
    std::vector<std::string> PrivDataLines(TAvatar& avatar, TPrivData& data);

private:
    void ExecuteLevel1(int32_t code);
    void ExecuteHelper(int32_t code);
    void Line(const std::string& text);
    /// A request's result: 0 goes on, anything else is shown and ends the command.
    bool Succeeded(int32_t result);

    void OnMove();
    void OnAxisMove();
    void OnInfo();
    void OnSteal();
    void OnSpawnEdit();
    void OnGetNpcs();

    CChatBox& m_Box;
    ICheatKeyHost& m_Host;
    std::string m_strLine;
};
