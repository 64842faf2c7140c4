#include "client/windows/character/ui_watch.h"

#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "platform/text_format.h"

namespace {}  // namespace

void CUIWatch::Create() {
    m_Frame.SetTexID("watch.shd");
    m_Frame.EnableAlpha();
    m_Frame.SetAlpha(0.5f);
    m_Time.SetColor(255, 255, 255);
    m_Zone.SetColor(255, 255, 255);
    m_Zone.SetText("GMT + 1");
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

void CUIWatch::Draw(const COLEDateTime& date) {
    if (!m_bReady) return;
    m_strTime = FormatTime(date);
    m_Time.SetText(m_strTime);
    m_Frame.DrawAlpha();
    m_Time.DrawText(1);
    m_Zone.DrawText(1);
}
