#include "client/windows/character/ui_watch.h"

#include <cmath>
#include <cstdlib>

#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "platform/clock.h"
#include "platform/text_format.h"

namespace {

/// The moment the system's clock reads in UTC, as a date.
COLEDateTime UtcNow() {
    const platform::SystemTime t = platform::GetSystemTime();
    return COLEDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

}  // namespace

void CUIWatch::Create() {
    m_Frame.SetTexID("watch.shd");
    m_Frame.EnableAlpha();
    m_Frame.SetAlpha(0.5f);
    m_Time.SetColor(255, 255, 255);
    m_Zone.SetColor(255, 255, 255);
    m_strZone = "GMT + 1";
    m_Zone.SetText(m_strZone);
    m_bReady = 1;
}

void CUIWatch::SetPosition(int32_t x, int32_t y) {
    PlaceAt(m_Frame, x, y, ScaleX(128), ScaleY(32));
    // A text is placed by its rectangle alone: its size is its right and bottom edges.
    m_Time.SetRect(static_cast<float>(x + ScaleX(30)), static_cast<float>(y + ScaleY(3)),
                   static_cast<float>(ScaleX(100)), static_cast<float>(ScaleY(14)));
    m_Zone.SetRect(static_cast<float>(x + ScaleX(30)), static_cast<float>(y + ScaleY(17)),
                   static_cast<float>(ScaleX(100)), static_cast<float>(ScaleY(14)));
}

std::string CUIWatch::FormatTime(const COLEDateTime& date) {
    // A date that is not valid has no month name: the clock shows nothing rather than format a null.
    const char* month = GetMonthName(date.GetMonth());
    if (!month || date.GetDay() < 0 || date.GetHour() < 0 || date.GetMinute() < 0) return {};
    return platform::FormatText("%02d,%s,%02d:%02d", date.GetDay(), month, date.GetHour(), date.GetMinute());
}

std::string CUIWatch::ZoneText(const COLEDateTime& shown, const COLEDateTime& utc) {
    if (shown.GetStatus() != COLEDateTime::valid || utc.GetStatus() != COLEDateTime::valid) return {};
    const long quarters = std::lround((shown.m_dt - utc.m_dt) * 24.0 * 4.0);
    if (quarters == 0) return "GMT";
    const long minutes = std::labs(quarters) * 15;
    const char sign = quarters > 0 ? '+' : '-';
    if (minutes % 60 == 0) return platform::FormatText("GMT %c %ld", sign, minutes / 60);
    return platform::FormatText("GMT %c %ld:%02ld", sign, minutes / 60, minutes % 60);
}

void CUIWatch::Draw(const COLEDateTime& date) {
    if (!m_bReady) return;
    m_strTime = FormatTime(date);
    m_Time.SetText(m_strTime);
    // The label tells the zone of the time shown: the local time moved by the server's offset is not always
    // an hour ahead of Greenwich.
    m_strZone = ZoneText(date, UtcNow());
    m_Zone.SetText(m_strZone);
    m_Frame.DrawAlpha();
    m_Time.DrawText(1);
    m_Zone.DrawText(1);
}
