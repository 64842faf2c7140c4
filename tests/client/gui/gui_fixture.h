/*
 * Stands in for the item data and the host that GUI code calls, so a widget can run without the
 * windows above it. The fakes answer queries from public fields a test may set, and write the
 * actions asked of them as short strings into lists the test compares. GuiTest owns the host, the
 * frame clock, the tickers, the text drawer and the mouse record, and keeps them installed for the
 * length of one test. A test then changes the host's m_State or the frame step, calls the widget
 * and checks the state and the lists.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/gui/mouse_message.h"
#include "tests/support/client/base/scoped_settings.h"
#include "tests/support/neutral_gui_host.h"
#include "tests/support/recording_engine_host.h"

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
    // An unknown id gives an empty string. The count comes first because operator[] would insert
    // the id, and HasItemTemplate would then answer true for it.
    std::string ItemName(int32_t id) override { return items.count(id) ? items[id].name : ""; }
    std::string ItemIcon(int32_t id) override { return items.count(id) ? items[id].icon : ""; }
    int32_t ItemDefaultCount(int32_t) override { return 1; }
    std::string SkillIcon(int32_t) override { return "skill.shd"; }
    // Every name but "missing.shd" counts as registered, so a test takes the other path by using
    // that name.
    bool IsTextureRegistered(const std::string& name) override { return name != "missing.shd"; }
    // An unknown id measures 0 x 0, not the 1 x 1 that a Template starts with.
    void GetItemSize(int32_t id, int32_t& c, int32_t& r) override {
        c = items.count(id) ? items[id].columns : 0;
        r = items.count(id) ? items[id].rows : 0;
    }
    TItem* ActiveWeapon() override { return weapon; }
    bool IsStorePriceInputOpen() override { return priceInput; }
    void PlaySound(const std::string& name) override { out.push_back("sound " + name); }
    // Writes only the first three channels, while AddInfoLine below writes four: "hi" in {255, 0,
    // 0, 255} becomes "hi 255,0,0".
    void AddChatLine(const std::string& text, const Rgba& rgba) override {
        out.push_back(text + " " + std::to_string(rgba[0]) + "," + std::to_string(rgba[1]) + "," +
                      std::to_string(rgba[2]));
    }

    int32_t FindEmptySkillCell(int32_t) override { return skillCell; }
    int32_t FindCarryBoxSpace(int32_t) override { return carrySpace; }
    int32_t CanStackItem(int32_t) override { return stack; }
    void SendPickupItem(int32_t uid) override { out.push_back("pickup item " + std::to_string(uid)); }
    void SendPickupSkill(int32_t uid) override { out.push_back("pickup skill " + std::to_string(uid)); }
    void ShowError(int32_t id) override { out.push_back("error " + std::to_string(id)); }
    void TraceLine(const std::string& line) override { out.push_back("trace " + line); }
    void AddInfoLine(int16_t type, const std::string& text, const Rgba& rgba) override {
        out.push_back("info " + std::to_string(type) + " " + text + " " + std::to_string(rgba[0]) + "," +
                      std::to_string(rgba[1]) + "," + std::to_string(rgba[2]) + "," +
                      std::to_string(rgba[3]));
    }
    int32_t MyAvatarTemplate() override { return avatarTemplate; }
    // Two slots are filled, 100 with 41 and 105 with 42; any other slot answers -1.
    int32_t SkillTempUUIDAt(int32_t slot) override { return slot == 100 ? 41 : (slot == 105 ? 42 : -1); }
    void SendReLocateSkill(int32_t uuid, int32_t slot) override {
        out.push_back("relocate " + std::to_string(uuid) + " " + std::to_string(slot));
    }
    void SwapSkillSlots(int32_t a, int32_t b) override {
        out.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
    }

    std::map<int32_t, Template> items;
    // These three answers are the same whatever id is asked about.
    int32_t skillCell = 0;
    int32_t carrySpace = 0;
    int32_t stack = -1;
    TItem* weapon = nullptr;
    bool priceInput = false;
    int32_t avatarTemplate = 1;
    // One list for all recorded kinds, so a test can also check the order between, say, a sound
    // and a pickup.
    std::vector<std::string> out;
};

/// A host with a fixed-width text measurer (7 px a byte, 12 px high, "X" padding included in
/// MeasureText) that records every action the toolkit asks of the windows above it.
class FakeHost : public testsupport::NeutralGUIHost {
public:
    static constexpr int32_t kCharWidth = 7;
    static constexpr int32_t kTextHeight = 12;

    // "abc" measures (3 + 2) x 7 = 35 here but 21 in TextWidth, so a limit checked with one does
    // not hold for the other.
    TextSize MeasureText(std::string_view text) override {
        return {static_cast<int32_t>(text.size() + 2) * kCharWidth, kTextHeight};
    }
    int32_t TextWidth(std::string_view text) override {
        return static_cast<int32_t>(text.size()) * kCharWidth;
    }
    int32_t LineHeight() override { return 15; }
    void PushMenu(int32_t id) override { calls.push_back("push " + std::to_string(id)); }
    void PopMenu(int32_t id) override { calls.push_back("pop " + std::to_string(id)); }
    void ResponseBarter(bool accept) override { calls.push_back(accept ? "barter yes" : "barter no"); }
    void CancelBarter() override { calls.push_back("barter cancel"); }
    void LeaveWorldAfterDisconnect() override { calls.push_back("leave world"); }
    void AnswerGuildQuestion(int32_t purpose, bool accept) override {
        calls.push_back("guild " + std::to_string(purpose) + (accept ? " yes" : " no"));
    }
    // The line is recorded whether or not the host then claims to have taken it.
    bool RouteEnteredLine(const std::string& line) override {
        entered.push_back(line);
        return routeTakes;
    }
    CTextureBank* GameTextureBank() override { return gameBank; }
    CTextureBank* FrontEndTextureBank() override { return frontBank; }
    CConsoleInput* GetConsoleInput() override { return input; }
    bool IsWindowShown(int32_t id) override {
        for (int32_t s : shown)
            if (s == id) return true;
        return false;
    }

    /// Sets the screen as the application does on a resize.
    void SetScreen(int32_t w, int32_t h) {
        m_State.width = w;
        m_State.height = h;
        // Not held at 1 for small screens: a width of 1024 gives 0.753. Keeping the authored sizes
        // there is left to the scaling functions under test.
        m_State.scaleX = static_cast<float>(w) / 1360.0f;
        m_State.scaleY = static_cast<float>(h) / 768.0f;
    }

    std::vector<std::string> calls;
    std::vector<std::string> entered;
    bool routeTakes = false;
    // Borrowed pointers, null until a test sets them; the test keeps ownership.
    CTextureBank* gameBank = nullptr;
    CTextureBank* frontBank = nullptr;
    CConsoleInput* input = nullptr;
    /// The window ids IsWindowShown answers true for.
    std::vector<int32_t> shown;
};

/// The fake host and a mouse record installed, a frame clock whose step the test sets beside the tickers at
/// their start, and the settings of a new config.ini (frames drawn blended).
class GuiTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the objects exist before the scopes
    // install them, and a derived fixture's own members are built with the host already in place.
    GuiTest()
        : m_hostScope(host),
          m_frameScope(frame),
          m_tickersScope(tickers),
          m_textScope(text),
          m_mouseScope(mouseRecord) {}
    void Step(float seconds) { frame.m_fFrameStep = seconds; }

    testsupport::ScopedRecordingEngineHost engineHost;
    testsupport::ScopedSettings settings;
    FakeHost host;
    CFrame frame;
    CFrameSkipTable tickers;
    gDrawText text;
    CMessage mouseRecord;

private:
    // Keep the scopes below the objects they install: destruction runs in reverse, so each scope
    // ends while its object is still alive.
    ScopedGUIHost m_hostScope;
    CScopedInstall<CFrame> m_frameScope;
    CScopedInstall<CFrameSkipTable> m_tickersScope;
    CScopedInstall<gDrawText> m_textScope;
    CScopedInstall<CMessage> m_mouseScope;
};

}  // namespace guitest
