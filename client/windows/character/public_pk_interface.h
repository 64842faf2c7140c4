#pragma once

#include <cstdint>
#include <string>

#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/help_msg.h"
#include "client/gui/static_text.h"
#include "netlib/small_records.h"

class GUI_MainGame;
/// One participant of a duel as the duel window keeps it.
struct CPkMemberSlot {
    int16_t used = 0;
    CPKMember member;
    CPKMemberData data;
    /// The last member-state value the server sent for this avatar.
    int16_t value = 0;
    std::string recordText = "NULL";
    std::string levelText = "NULL";

    /// Free, id 0, the name and both texts "NULL", every number 0.
    void Clear();
};

/// What the player sees of a running duel outside the duel window: the participants' rows under the
/// hourglass and the banners at the start and at the end of a duel. It has no window id and takes no clicks;
/// the window manager steps the banner once a frame.
class CPublicPkInterface : public IFrameHook {
public:
    static constexpr int32_t kWidth = 173;
    static constexpr int32_t kBarWidth = 169;
    static constexpr float kStartSeconds = 0.8f;
    static constexpr float kEndSeconds = 5.2f;
    static constexpr float kFirstScale = 0.1f;
    static constexpr float kScaleStep = 0.5f;
    static constexpr float kStepSeconds = 0.001f;

    /// A banner's cut of its picture and how long it stays.
    struct Banner {
        std::string texture;
        int32_t x, y, w, h;
        float seconds;
    };
    static const Banner kStart, kWin, kLoss, kTie;

    explicit CPublicPkInterface(GUI_MainGame& main);
    ~CPublicPkInterface() override;

    void Init();
    void SetLayout();
    void DrawOpponentRow(CPkMemberSlot& slot, int32_t y);
    void DrawOwnMemberRow(CPkMemberSlot& slot, int32_t y);
    void ShowStartBanner() { StartBanner(kStart); }
    void ShowWinBanner() { StartBanner(kWin); }
    void ShowLossBanner() { StartBanner(kLoss); }
    void ShowTieBanner() { StartBanner(kTie); }
    /// The banner step: with start set a banner begins; without it the current one goes on.
    void DrawBanner(bool start);
    // IFrameHook: the frame's banner step.
    void RunFrameHook() override { DrawBanner(false); }

    /// The HP gauge's width for a row: empty for values that are not positive or not numbers.
    static int32_t GaugeWidth(float hp, float maxHP);
    /// The position text of an opponent's row: the map's name and the block position.
    static std::string PositionText(const CPkMemberSlot& slot);

    bool IsBannerActive() const { return m_bBannerActive; }
    float BannerScale() const { return m_fScale; }
    const Banner& CurrentBanner() const { return m_Banner; }
    /// The size and corner the banner was last drawn at.
    int32_t BannerWidth() const { return m_nBannerW; }
    int32_t BannerHeight() const { return m_nBannerH; }
    int32_t X() const { return m_nX; }
    CGUIWindow& TitleImage() { return m_Title; }

private:
    void StartBanner(const Banner& banner);
    void DrawRow(CPkMemberSlot& slot, int32_t y, bool opponent);

    GUI_MainGame& m_Main;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Title;
    CGUIWindow m_Line;
    CGUIWindow m_Line2;
    CGUIWindow m_Flag;
    CGUIWindow m_HPGauge;
    CGUIWindow m_HPLight;
    CStaticText m_Text;
    HelpMsg m_Tooltip;
    CGUIWindow m_BannerImage;
    Banner m_Banner = kStart;
    float m_fScale = kFirstScale;
    bool m_bBannerActive = false;
    float m_fShowTimer = 0.0f;
    float m_fStepTimer = 0.0f;
    int32_t m_nBannerW = 0;
    int32_t m_nBannerH = 0;
};

/// What the hourglass reads of the running duel: its duration, its participants' rows and the panel that
/// draws them. The duel window plays it; the hourglass knows the window only through it.
class IDuelRoster {
public:
    static constexpr int32_t kSlots = 6;

    virtual CPublicPkInterface& Public() = 0;
    /// The chosen duration in minutes.
    virtual int16_t GetDuration() const = 0;
    virtual CPkMemberSlot& OpponentSlot(int32_t i) = 0;
    virtual CPkMemberSlot& OwnSlot(int32_t i) = 0;

protected:
    ~IDuelRoster() = default;
};
