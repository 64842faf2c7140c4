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
    /// The zone of a shown date against the UTC date of the same moment: "GMT" and the difference in whole
    /// hours ("GMT + 1", "GMT - 5"), with the minutes when it has some ("GMT + 5:30"), to the nearest quarter
    /// hour; just "GMT" for none. Empty when either date is not valid.
    static std::string ZoneText(const COLEDateTime& shown, const COLEDateTime& utc);
    /// Draws the frame and both texts for the date, the zone told from the system's UTC time; nothing before
    /// Create.
    void Draw(const COLEDateTime& date);

    bool IsReady() const { return m_bReady != 0; }
    const std::string& TimeText() const { return m_strTime; }
    const std::string& ZoneLabel() const { return m_strZone; }

private:
    CGUIWindow m_Frame;
    CStaticText m_Time;
    CStaticText m_Zone;
    std::string m_strTime;
    std::string m_strZone;
    uint8_t m_bReady = 0;
};
