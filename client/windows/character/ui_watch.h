#pragma once

#include <cstdint>
#include <string>

#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "netlib/ole_date_time.h"

/// The clock under the tool bar's gauges: day, month and time of the client's shown date, and the zone.
class CUIWatch {
public:
    virtual ~CUIWatch() = default;

    void Create();
    void SetPosition(int32_t x, int32_t y);
    /// The shown date as "%02d,%s,%02d:%02d"; empty for a date that is not valid.
    static std::string FormatTime(const COLEDateTime& date);
    /// Draws the frame and both texts for the date; nothing before Create.
    void Draw(const COLEDateTime& date);

    bool IsReady() const { return m_bReady != 0; }
    const std::string& TimeText() const { return m_strTime; }

private:
    CGUIWindow m_Frame;
    CStaticText m_Time;
    CStaticText m_Zone;
    std::string m_strTime;
    uint8_t m_bReady = 0;
};
