#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/frame_pair.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "client/windows/character/point_dist_box.h"
#include "client/windows/window_roles.h"

class CAvatarEntity;
class GUI_MainGame;
class TPrivData;

/// The character page: the own avatar's values and the "+" buttons that spend free stat points. It also
/// runs the own HP, MP and run-energy recovery every interface frame, shown or not, and answers the own
/// values the gauges and the handlers read. The own avatar is looked up at each use: without one every
/// value is 0 and recovery does nothing.
class CAvatarInfoWnd : public CGameWindowBase,
                       public IAvatarInfoWnd,
                       public IEnterConsumer,
                       public IFrameHook,
                       public ITextFieldOwner,
                       public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_AVATARINFO,
                                                .passes = gui_passes::All,
                                                .family = WindowFamily::AvatarInfo,
                                                .enter = EnterStep::PointDistribution,
                                                .avatarStart = true};
    static constexpr int32_t kStats = 6;
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 389;
    static constexpr int32_t kWorldWithoutRecovery = 200;
    static constexpr float kRunDrainPerSecond = 1.5f;

    explicit CAvatarInfoWnd(GUI_MainGame& main);
    ~CAvatarInfoWnd() override;

    // IAvatarStart: the points the previous avatar was about to spend are forgotten.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IEnterConsumer: Enter confirms the point box while it is shown.
    bool WaitsForLine() override { return m_PointBox.IsShow(); }
    bool TakeLine(const std::string& line) override;

    // ITextFieldOwner: the point box.
    bool HasKeyboard() override { return IsShow() && m_PointBox.IsShow() && m_PointBox.Field().HasFocus(); }
    GUIEditBox* KeyboardBox() override { return &m_PointBox.Field(); }

    // IFrameHook: the recovery at the end of every interface frame, on the frame's step.
    void RunFrameHook() override;

    // IAvatarInfoWnd and the other own values.
    float GetHP() override;
    float GetMP() override;
    float GetSP() override;
    float GetMaxHP() override;
    float GetMaxMP() override;
    float GetMaxSP() override;
    uint64_t GetExp() override;
    int16_t GetLevel() override;
    int16_t GetParamPoint();
    int32_t GetPower();
    int32_t GetIntellect();
    int32_t GetStaminar();
    int32_t GetDexterity();
    int32_t GetPlyometric();
    int32_t GetKI();
    int16_t GetAtkReDivision();
    int16_t GetDefReDivision();
    int16_t GetIntellectReDivision();
    uint16_t GetHPRecoveryIndex();
    uint16_t GetMPRecoveryIndex();

    void Show();
    /// True when the click was taken.
    bool LButtonUp(int32_t x, int32_t y);
    /// The pending raise goes out, cut to the free points; nothing goes out for fewer than 1 point.
    void SendIncParameter();
    void ProcessRecovery(float seconds);
    bool CanRecoverHPMP();
    int32_t CalcAttack();
    int32_t CalcDefence();
    int32_t CalcCritical();
    /// Experience in percent of the level's requirement, capped at 100.
    float ExpPercent();

    int16_t PendingStat() const { return m_nPendingStat; }
    int16_t PendingPoints() const { return m_nPendingPoints; }
    CPointDistBox& PointBox() { return m_PointBox; }
    CLogInButton& StatButton(int32_t stat) { return m_StatButtons[static_cast<size_t>(stat)]; }
    CLogInButton& CloseButton() { return m_CloseButton; }
    /// The page's frames as the last draw drew them.
    FramePairDraw DrawnFrames() const { return m_DrawnFrames; }

private:
    CAvatarEntity* Me();
    TPrivData* OwnPrivData();
    void Layout(bool reset);
    void ClickStatButton(int32_t x, int32_t y);
    void DrawInfo();
    void DrawValue(int32_t x, int32_t y, int32_t w, const std::string& text, uint8_t r, uint8_t g, uint8_t b);

    GUI_MainGame& m_Main;
    CPointDistBox m_PointBox;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Frame;
    CGUIWindow m_Frame2;
    FramePairDraw m_DrawnFrames;
    std::array<CLogInButton, kStats> m_StatButtons;
    CLogInButton m_CloseButton;
    CStaticText m_Text;
    int16_t m_nPendingStat = -1;
    int16_t m_nPendingPoints = 0;
};
