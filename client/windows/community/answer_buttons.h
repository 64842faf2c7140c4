#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "client/gui/button.h"

/// The column of answer buttons of an NPC conversation (the services of the NPC window, the answers of the
/// quiz): up to sixteen full-width rows under the NPC's picture, one step apart, each with its label; the
/// row under the mouse shows lit with a white label.
class CAnswerButtons {
public:
    static constexpr int32_t kCount = 16;
    static constexpr int32_t kPitch = 26;

    /// A row's picture on the window's frame texture; ownerID is the window the button belongs to.
    static void Style(CLogInButton& button, const char* texture, int32_t ownerID);
    /// A row at this authored height below the window's corner (x, y).
    static void PlaceRow(CLogInButton& button, int32_t x, int32_t y, int32_t top);

    void Create(const char* texture, int32_t ownerID);
    /// The rows from firstTop down below the window's corner.
    void Place(int32_t x, int32_t y, int32_t firstTop);
    /// The first `shown` rows; the labels of those not under the mouse in this grey.
    void Draw(size_t shown, uint8_t grey, int32_t mouseX, int32_t mouseY);
    /// The first of the first `count` rows under the point, or -1.
    int32_t HitAt(size_t count, int32_t x, int32_t y);

    CLogInButton& operator[](size_t i) { return m_Rows[i]; }
    static constexpr size_t size() { return kCount; }
    CLogInButton* begin() { return m_Rows.data(); }
    CLogInButton* end() { return m_Rows.data() + kCount; }

private:
    std::array<CLogInButton, kCount> m_Rows;
};
