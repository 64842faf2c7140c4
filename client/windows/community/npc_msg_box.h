#pragma once

#include <cstdint>
#include <string>

#include "client/gui/gui_window.h"
#include "client/gui/msg_box.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/windows/community/box_answer.h"

class CNpcTemplate;

/// The NPC's picture: the template's text that names a picture file, else the default picture.
std::string NpcPictureOf(const CNpcTemplate& npc);
/// The NPC's template from the game data; none outside a game.
const CNpcTemplate* FindNpcTemplate(int16_t npcID);

/// A message or question box with an NPC's picture beside the text, sized to the text. Answers as the
/// in-quest box does: 100 the first button, 200 the second (or a two-button question whose time ran out),
/// 300 a time-out without buttons, 0 none yet; question id -1 is closed.
class CNpcMsgBox : public CBoxAnswer, public CWindowBase {
public:
    static constexpr const char* kDefaultPicture = "npc1000.shd";

    void Create();
    void ResetLayout();
    /// False without a template for the id: the picture stays as it was.
    bool SetNpc(int16_t npcID);
    /// Type 1 OK, 2 OK/Cancel, 3 Cancel, others no buttons; clears the time limit and shows the box.
    void SetMessage(const std::string& text, int32_t type);
    /// Closes the box when the click answers.
    int16_t OnLButtonUp(int32_t x, int32_t y);
    void Close();
    void OnDraw();
    bool HitTest(int32_t x, int32_t y) const;

    bool IsOneLine() const { return m_bOneLine; }
    int32_t Type() const { return m_nMode; }
    const std::string& Text() const { return m_strText; }
    int16_t NpcID() const { return m_nNpcID; }

    CMsgBox m_Frame;
    CStaticText m_Text;
    CGUIWindow m_Picture;

private:
    void FitText();
    void PlacePicture();

    bool m_bPictureBound = false;
    bool m_bOneLine = false;
    std::string m_strText;
    int16_t m_nNpcID = 0;
    const CNpcTemplate* m_pTemplate = nullptr;
};
