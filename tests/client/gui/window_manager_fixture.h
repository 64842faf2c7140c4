#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "client/base/key_state.h"
#include "client/gui/gui_main_game.h"
#include "client/gui/mouse_message.h"
#include "gui_fixture.h"
#include "platform/string_table.h"

namespace guitest {

/// Item templates by id with their cell sizes; records what the held item plays and writes.
class FakeItemData : public IGUIItemData {
public:
    struct Template {
        std::string name;
        std::string icon;
        int32_t columns = 1;
        int32_t rows = 1;
    };
    bool HasItemTemplate(int32_t id) override { return items.count(id) != 0; }
    // An unknown id gives an empty name, since reading items[id] unchecked would insert a template
    // and make HasItemTemplate true from then on.
    std::string ItemName(int32_t id) override { return items.count(id) ? items[id].name : ""; }
    std::string ItemIcon(int32_t id) override { return items.count(id) ? items[id].icon : ""; }
    int32_t ItemDefaultCount(int32_t) override { return 1; }
    std::string SkillIcon(int32_t) override { return "skill.shd"; }
    // One fixed name plays the unregistered texture, so a test reaches that path by using it as an
    // icon.
    bool IsTextureRegistered(const std::string& name) override { return name != "missing.shd"; }
    // An unknown id yields 0 x 0, distinct from the 1 x 1 that a template has by default.
    void GetItemSize(int32_t id, int32_t& c, int32_t& r) override {
        c = items.count(id) ? items[id].columns : 0;
        r = items.count(id) ? items[id].rows : 0;
    }
    TItem* ActiveWeapon() override { return weapon; }
    bool IsStorePriceInputOpen() override { return priceInput; }
    void PlaySound(const std::string& name) override { out.push_back("sound " + name); }
    // Alpha is left out of the chat record, while AddInfoLine records all four channels; expected
    // strings must differ accordingly.
    void AddChatLine(const std::string& text, const std::array<uint8_t, 4>& rgba) override {
        out.push_back(text + " " + std::to_string(rgba[0]) + "," + std::to_string(rgba[1]) + "," +
                      std::to_string(rgba[2]));
    }

    // The three searches ignore their arguments and return the field the test set, so full and
    // free inventories need no real contents.
    int32_t FindEmptySkillCell(int32_t) override { return skillCell; }
    int32_t FindCarryBoxSpace(int32_t) override { return carrySpace; }
    int32_t CanStackItem(int32_t) override { return stack; }
    void SendPickupItem(int32_t uid) override { out.push_back("pickup item " + std::to_string(uid)); }
    void SendPickupSkill(int32_t uid) override { out.push_back("pickup skill " + std::to_string(uid)); }
    void ShowError(int32_t id) override { out.push_back("error " + std::to_string(id)); }
    void TraceLine(const std::string& line) override { out.push_back("trace " + line); }
    void AddInfoLine(int16_t type, const std::string& text, const std::array<uint8_t, 4>& rgba) override {
        out.push_back("info " + std::to_string(type) + " " + text + " " + std::to_string(rgba[0]) + "," +
                      std::to_string(rgba[1]) + "," + std::to_string(rgba[2]) + "," +
                      std::to_string(rgba[3]));
    }
    int32_t MyAvatarTemplate() override { return avatarTemplate; }
    // Just two slots hold a skill, 100 with 41 and 105 with 42; another slot answers -1.
    int32_t SkillTempUUIDAt(int32_t slot) override { return slot == 100 ? 41 : (slot == 105 ? 42 : -1); }
    void SendReLocateSkill(int32_t uuid, int32_t slot) override {
        out.push_back("relocate " + std::to_string(uuid) + " " + std::to_string(slot));
    }
    void SwapSkillSlots(int32_t a, int32_t b) override {
        out.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
    }

    std::map<int32_t, Template> items;
    int32_t skillCell = 0;
    int32_t carrySpace = 0;
    int32_t stack = -1;
    // Borrowed: the test keeps the item alive.
    TItem* weapon = nullptr;
    bool priceInput = false;
    int32_t avatarTemplate = 1;
    // Sounds, chat, errors and sent requests share one list, so their order relative to each other
    // can be checked.
    std::vector<std::string> out;
};

/// A window manager whose windows are all recording stand-ins, with its own mouse record, key-state
/// tables and the few string-table texts the manager formats.
class ManagerTest : public GuiTest {
public:
    ManagerTest() : m_pPrevious(GetMouseMessage()) {
        // The previous record was already saved by the initialiser list; installing first would
        // save this fixture's own record.
        SetMouseMessage(&record);
        main.SetKeyState(&keys);
        // Each row is an id, a tab and the text, ended by a newline.
        platform::InstallStringTable(
            "82\tnot now\n219\tlevel 5 for that\n303\t%d skills hidden\n304\t%d items hidden\n318\tinventory "
            "hidden\n359\tlevel 5 store\n369\tchieftain\n392\tThe remaining durability on %s is now "
            "%s.\n427\tYou "
            "already have %s equipped.\n464\tAll tribes \n465\tRian\n466\tKanhoa\n691\tOn-du Sham \n");
    }
    ~ManagerTest() override {
        platform::UninstallStringTable();
        // The global must stop pointing at record before the members are destroyed.
        SetMouseMessage(m_pPrevious);
    }

    CStandInWindow& W(int32_t id) { return *main.StandIn(id); }
    /// Opens a stand-in on a rectangle; later opens lie in front.
    void Open(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        // The rectangle is set before opening, so the window is in place when the manager first
        // handles it as open.
        W(id).SetRect(x, y, w, h);
        main.OpenWindow(id);
    }
    /// A left press and its release at the point: the click waits for the click pass.
    void Click(int32_t x, int32_t y) {
        record.OnLButtonDown(x, y);
        record.SetMessage(CMessage::kLeftRelease, x, y);
    }
    // Both messages go in back to back, without a manager pass between them.
    void RightClick(int32_t x, int32_t y) {
        record.SetMessage(CMessage::kRightPress, x, y);
        record.SetMessage(CMessage::kRightRelease, x, y);
    }
    /// The recorded calls that start with a prefix, in order.
    std::vector<std::string> Calls(const std::string& prefix = "") {
        std::vector<std::string> out;
        for (const std::string& c : main.Log())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // Compares the complete recorded text, arguments included; use Calls to match by prefix.
    bool Called(const std::string& call) {
        const auto& log = main.Log();
        return std::find(log.begin(), log.end(), call) != log.end();
    }
    // Clear after the setup so that later checks see only the calls of the step under test.
    void ClearLog() { main.Log().clear(); }
    std::vector<int32_t> Order() { return main.MenuProc().Order(); }

    CMessage record;
    CKeyState keys;
    // Declared after record and keys and so destroyed before them; it holds a pointer to keys.
    GUI_MainGame main;

private:
    CMessage* m_pPrevious;
};

}  // namespace guitest
