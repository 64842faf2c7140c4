#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/rgba.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "netlib/ole_date_time.h"

class GUI_MainGame;

/// One line of the damage meter: the span of its hits, stamped by the local clock to the second, and what
/// they added up to.
struct DPSLine {
    COLEDateTime firstHit;
    COLEDateTime lastHit;
    int64_t total = 0;
    bool active = false;
};

/// The damage-per-second meter (38) for the five training targets, templates 5102 to 5106, one line each. It
/// opens on the own avatar's first hit on one and closes itself off the duel map (world 103).
class CDPSMeterWnd : public CGameWindowBase, public IDPSMeterWnd, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_DPSMETER,
                                                .passes = gui_passes::All,
                                                .family = WindowFamily::DPSMeter,
                                                .avatarStart = true};
    static constexpr int32_t kLines = 5;
    static constexpr int32_t kFirstTemplate = 5102;
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 167;
    static constexpr int16_t kDuelWorld = 103;
    /// A line without a hit for more whole seconds than this stops counting; its next hit starts it again.
    static constexpr double kIdleSeconds = 2.0;

    explicit CDPSMeterWnd(GUI_MainGame& main);
    ~CDPSMeterWnd() override;

    // IAvatarStart: the damage counted was the previous avatar's.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool) override { Create(); }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IDPSMeterWnd.
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    void Show() override;
    void AddDamage(int32_t monsterTemplateID, float damage) override;

    bool LButtonUp(int32_t x, int32_t y);
    /// The lines' idle check and the close off the duel map, as each drawn frame makes them.
    void Update();

    const DPSLine& Line(int32_t k) const { return m_Lines[static_cast<size_t>(k)]; }
    /// Whole seconds between the line's first and last hit.
    int64_t LineSeconds(int32_t k) const;
    std::string LineText(int32_t k) const;
    Rgba LineColour(int32_t k) const;
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }

    CLogInButton m_CloseButton;

private:
    void Place();

    GUI_MainGame& m_Main;
    std::array<DPSLine, kLines> m_Lines{};
    float m_fAlpha = 0.7f;
    CGUIWindow m_Back1;
    CGUIWindow m_Back2;
};
