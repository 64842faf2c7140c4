// What an avatar shows around its body: the chat balloon, the name plate with its emblems and bars, the
// sounds that follow it, and the equipment bonuses of the own avatar.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "client/base/avatar_states.h"
#include "client/base/chat_type.h"
#include "client/base/single_object.h"
#include "client/engine/draw_text.h"
#include "client/engine/texture.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/map_tile_prop.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"

namespace {

/// The chat balloon's width in layout pixels; it stands centred over the head.
constexpr int32_t kBalloonWidth = 140;

// A CString can convert to a null pointer, from which a std::string must not be built; null
// becomes the empty string.
std::string PlateStr(const CString& s) {
    const char* text = s;
    return text ? std::string(text) : std::string();
}

// Rounds up, so a scaled length stays whole: 17 at scale 1.2 is 20.4 and becomes 21.
float PlateScale(float length, float scale) {
    return std::ceil(length * scale);
}

struct ChatColour {
    ChatType type;
    uint8_t r, g, b;
};
constexpr ChatColour kChatColours[] = {
    {ChatType::kNormal, 255, 255, 255},      {ChatType::kSystem, 255, 255, 255},
    {ChatType::kWhisper, 0, 255, 0},         {ChatType::kParty, 247, 227, 186},
    {ChatType::kPartyNotice, 247, 227, 186}, {ChatType::kGuild, 51, 255, 255},
    {ChatType::kShout, 193, 235, 216},       {ChatType::kBigShout, 246, 248, 116}};

}  // namespace

// Looks the type up in the table. For a type without an entry it returns false and leaves out
// untouched, so the caller must test the result before reading the colour.
bool ChatTypeColour(ChatType chatType, uint8_t out[3]) {
    for (const ChatColour& c : kChatColours)
        if (c.type == chatType) {
            out[0] = c.r, out[1] = c.g, out[2] = c.b;
            return true;
        }
    return false;
}

// Replaces any balloon already showing, while empty text leaves the current one alone. It reads
// the viewport and renders, so it must run where the OpenGL context is current.
void CAvatarEntity::SetChatBalloon(const std::string& text, ChatType chatType) {
    if (text.empty()) return;
    // Has to come first: it resets the text object, the type and the timer, all of which are
    // filled in again below.
    ClearChatBalloon();
    CAvatarPlateHost& host = GetAvatarPlateHost();
    // Line 1: the speaker's name in the colour of how they stand to the own avatar.
    uint8_t nr = 210, ng = 210, nb = 0;
    const std::string name = m_pTAvatar ? PlateStr(m_pTAvatar->GetNickname()) : std::string();
    // The first match decides, so a game master's name keeps its colour even on the own avatar or
    // a party member. Speakers that match none stay at 210, 210, 0.
    if (m_pTAvatar && host.IsGMNickname(name))
        nr = 100, ng = 255, nb = 0;
    else if (IsOwnAvatar())
        nr = 0, ng = 255, nb = 0;
    else if (m_pTAvatar && host.IsPartyMember(m_pTAvatar->GetID()))
        nr = 102, ng = 204, nb = 255;
    m_ChatText.SetLineText(1, name);
    m_ChatText.SetLineColor(1, nr, ng, nb, 255);
    m_ChatText.SetLineBkColor(1, 0, 0, 0, 100);
    m_strChat = text;
    m_nChatType = chatType;
    m_ChatTimer.SetTime(host.GetBalloonTime(chatType));
    m_ChatText.SetLineText(0, GetDrawText().InsertBreakSpaces(text, 100));
    m_ChatText.SetLineBkColor(0, 70, 70, 70, 100);
    m_ChatText.SetLineFormat(0, 3);
    uint8_t c[3];
    // A type without a table entry sets no colour, and the line keeps the one it has after the
    // reset.
    if (ChatTypeColour(chatType, c)) m_ChatText.SetLineColor(0, c[0], c[1], c[2], 255);
    // The balloon is rendered once into its own picture here; drawing only blits it.
    // As wide as the layout's 140 pixels on the screen in use.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The layout is made for a width of 1360 and never shrinks below it. A viewport 2040 wide
    // gives 1.5 and a balloon of 210 pixels.
    const float scaleX = std::max(1.0f, static_cast<float>(viewport[2]) / 1360.0f);
    m_ChatText.SetWidth(static_cast<int32_t>(PlateScale(static_cast<float>(kBalloonWidth), scaleX)));
    m_ChatText.Measure();
    // DrawNamePlate tests this flag before it draws. If rendering fails, m_strChat is still set,
    // so neither balloon nor name plate appears until the timer has passed.
    m_ChatText.SetReady(m_ChatText.Render());
}

// An empty m_strChat is what marks the avatar as having no balloon: LayoutNamePlate then lays out
// the name plate again, and DrawNamePlate stops asking the timer.
void CAvatarEntity::ClearChatBalloon() {
    m_strChat.clear();
    m_nChatType = ChatType::kNormal;
    m_ChatTimer.SetTime(20.0f);
    m_ChatText.Reset();
}

// The tests are ordered by priority and the first match wins. An own avatar with a game master's
// name is therefore GameMaster and not Own, which LayoutNamePlate has to allow for. None means
// that no plate or head text is drawn.
EAvatarRelation CAvatarEntity::GetRelation() const {
    if (!m_pTAvatar) return EAvatarRelation::None;
    CAvatarSessionHost& sessionHost = GetAvatarSessionHost();
    CAvatarPlateHost& plateHost = GetAvatarPlateHost();
    const uint32_t id = m_pTAvatar->GetID();
    if (plateHost.IsGMNickname(PlateStr(m_pTAvatar->GetNickname()))) return EAvatarRelation::GameMaster;
    if (IsOwnAvatar()) return EAvatarRelation::Own;
    if (plateHost.IsPartyMember(id)) return EAvatarRelation::PartyMember;
    if (plateHost.IsDuelOpponent(id)) return EAvatarRelation::DuelOpponent;
    // The own avatar's entity can be absent, in which case nobody counts as hovered.
    if (const CAvatarEntity* me = sessionHost.GetMyAvatarEntity();
        me && me->GetHoverAvatarID() == static_cast<int32_t>(id))
        return EAvatarRelation::Hovered;
    if (m_pTAvatar->GetShopState() && IsVending()) return EAvatarRelation::Vending;
    return EAvatarRelation::None;
}

// A guild member with an open shop reads "[Guild]Name : Shop". DrawNamePlate measures this same
// text with the guild, so the measured width fits what LayoutNamePlate centres; RenderHeadText
// leaves the guild out.
std::string CAvatarEntity::GetPlateText(bool withGuild) const {
    if (!m_pTAvatar) return {};
    std::string text = PlateStr(m_pTAvatar->GetNickname());
    if (IsVending() && m_pTAvatar->GetShopState()) text += " : " + PlateStr(m_pTAvatar->GetShopName());
    if (withGuild && m_pTAvatar->GetGuildID() != 0)
        text = "[" + PlateStr(m_pTAvatar->GetGuildName()) + "]" + text;
    return text;
}

CTexture* CAvatarEntity::GetGuildEmblem(int32_t guildID) {
    const auto it = m_GuildEmblems.find(guildID);
    if (it != m_GuildEmblems.end()) return it->second;
    CTexture* picture = GetAvatarPlateHost().LoadPicture("GUILD_EM_" + std::to_string(guildID));
    // A null result is stored as well, so a guild without a picture is not loaded again on each
    // frame.
    m_GuildEmblems.emplace(guildID, picture);
    return picture;
}

// Makes no OpenGL calls itself: it turns the projected head point and the text width into
// positions that DrawNamePlate then draws. The projected y counts upwards from the bottom of the
// window, the positions in the plate downwards from the top. Each early return hands back a plate
// with m_bShow unset.
CNamePlate CAvatarEntity::LayoutNamePlate(const CNamePlateView& view) {
    CNamePlate plate;
    if (!m_pTAvatar || !GetGameData().GetAvatarClientTemplate(m_pTAvatar->GetAvatarTemplateID()))
        return plate;
    CAvatarPlateHost& host = GetAvatarPlateHost();
    const float sx = view.m_fScaleX, sy = view.m_fScaleY;
    // Flips y and goes 30 pixels above the head point: with a view height of 768 and a projected y
    // of 500 this is 238.
    const float ytop = static_cast<float>(view.m_nViewHeight) - view.m_fProjY - 30.0f;
    // The balloon takes the place of the whole plate. It returns before the relation and screen
    // edge tests, so it is laid out for an avatar of any relation.
    if (!m_strChat.empty()) {
        plate.m_bBalloon = true;
        plate.m_fBalloonX = view.m_fProjX - 70.0f;
        plate.m_fBalloonY = ytop;
        return plate;
    }
    const EAvatarRelation relation = GetRelation();
    uint8_t r = 0, g = 0, b = 0;
    switch (relation) {
        case EAvatarRelation::GameMaster:
            r = 100, g = 255, b = 0;
            break;
        case EAvatarRelation::Own:
            r = 0, g = 255, b = 0;
            break;
        case EAvatarRelation::PartyMember:
            r = 102, g = 204, b = 255;
            break;
        case EAvatarRelation::DuelOpponent:
            r = 255, g = 204, b = 102;
            break;
        case EAvatarRelation::Hovered:
        case EAvatarRelation::Vending:
            r = 255, g = 220, b = 0;
            break;
        case EAvatarRelation::None:
            return plate;
    }
    const bool pvp = m_pTAvatar->GetPPKState();
    const int32_t pk = m_pTAvatar->GetPKIndex();
    // The PK colour replaces the relation's colour, with green when the index has no template. An
    // avatar without a relation has already returned, so PvP alone does not bring up a plate.
    if (pvp) {
        if (const CPKTemplate* t = GetGameData().GetPKTemplate(pk))
            r = t->m_byRed, g = t->m_byGreen, b = t->m_byBlue;
        else
            r = 0, g = 255, b = 0;
    }
    const float px = view.m_fProjX, py = view.m_fProjY;
    // Hides the plate when the head point is too near an edge. In a view 1024 by 768, x must lie
    // from 5 to 1004 and y from 5 to 733.
    if (px < 5.0f || px + 20.0f > static_cast<float>(view.m_nViewWidth) || py < 5.0f ||
        py + 35.0f > static_cast<float>(view.m_nViewHeight))
        return plate;
    plate.m_bShow = true;
    plate.m_strText = GetPlateText(true);
    plate.m_Colour[0] = r, plate.m_Colour[1] = g, plate.m_Colour[2] = b;
    // Centres the name on the head point: at x 400 a text 100 wide starts at 350.
    const float x0 = px - view.m_fTextWidth / 2.0f;
    const float y = ytop - 5.0f;
    plate.m_fX0 = x0;
    plate.m_fY = y;

    // Emblems are laid out leftwards from the name, one step each, and q counts the places taken.
    // They are drawn 16 wide, so at scale 1 a step of 17 leaves one pixel between them.
    const float step = PlateScale(17.0f, sx);
    int q = 0;
    auto add = [&](EAvatarEmblem kind, float ex, float ey, int32_t frame, CTexture* picture) {
        plate.m_Emblems.push_back({kind, frame, ex, ey, picture});
    };
    // Needs both the PvP state and an index beyond 5 either way; from -5 to 5 there is no emblem.
    // It takes the place next to the name.
    if (pvp && (pk < -5 || pk > 5)) {
        q = 1;
        add(pk < -5 ? EAvatarEmblem::PK01 : EAvatarEmblem::PK02, x0 - step, y - PlateScale(7.0f, sy), 0,
            m_pEmblem[pk < -5 ? 1 : 2]);
    }
    if (m_pTAvatar->GetPremium()) {
        // q is raised only for an emblem that is really shown, so the row has no gaps. Alone, this
        // one sits one step left of the name; after a PK emblem it sits two steps left, 34 pixels
        // at scale 1.
        ++q;
        add(EAvatarEmblem::Premium, x0 - step * static_cast<float>(q), y - PlateScale(8.0f, sy), 0,
            m_pEmblem[4]);
    }
    const bool gm = host.IsGMNickname(PlateStr(m_pTAvatar->GetNickname()));
    if (gm) {
        ++q;
        add(EAvatarEmblem::GameMaster, x0 - step * static_cast<float>(q), y - PlateScale(7.0f, sy), 0,
            m_pEmblem[0]);
    }
    if (const int level = host.GetHelperLevel(PlateStr(m_pTAvatar->GetNickname())); level > 0) {
        ++q;
        // Levels 1 and 2 both show frame 0, level 3 shows frame 1, and so on.
        int32_t frame = level > 1 ? level - 2 : 0;
        // A level beyond the picture's frames shows its last one.
        const int32_t frames = m_pEmblem[3] ? m_pEmblem[3]->GetFrameCount() : 0;
        // Without a picture the frame count is 0, and the inner max keeps the upper bound from
        // becoming -1, which std::clamp does not allow.
        frame = std::clamp(frame, 0, std::max(0, frames - 1));
        add(EAvatarEmblem::Helper, x0 - step * static_cast<float>(q) - 2.0f, y - PlateScale(7.0f, sy), frame,
            m_pEmblem[3]);
    }
    if (const int32_t guild = m_pTAvatar->GetGuildID(); guild > 0) {
        // A guild whose picture is missing takes no place in the row.
        if (CTexture* picture = GetGuildEmblem(guild)) {
            ++q;
            add(EAvatarEmblem::Guild, x0 - step * static_cast<float>(q), y - PlateScale(7.0f, sy), 0,
                picture);
        }
    }

    // An own avatar that counts as GameMaster does not get here, because its relation is not Own.
    if (relation == EAvatarRelation::Own && host.GetHPMPBarOption()) {
        int32_t hp = 0, maxHP = 0, mp = 0, maxMP = 0;
        host.GetOwnBars(hp, maxHP, mp, maxMP);
        const float w = PlateScale(80.0f, sx);
        const float left = x0 - step * static_cast<float>(q);
        const float right = x0 + view.m_fTextWidth;
        plate.m_bBars = true;
        plate.m_fBarWidth = w;
        // Centres the bars over emblems and name together. With x0 350, two emblems of step 17 and
        // a text of 100, the span runs from 316 to 450, so a bar of 80 starts at 343.
        plate.m_fBarX = (left + right) / 2.0f - w / 2.0f;
        plate.m_fBarHeight = PlateScale(8.0f, sy);
        // The bars are 8 high and their tops 8 apart, so the MP bar begins exactly where the HP
        // bar ends.
        plate.m_fHPY = y - PlateScale(16.0f, sy);
        plate.m_fMPY = y - PlateScale(8.0f, sy);
        // An empty maximum shows an empty bar rather than dividing by it.
        auto fill = [w](int32_t v, int32_t max) {
            // The clamp keeps a value above its maximum, or below zero, inside the frame. For a
            // bar of 80, 50 of 200 fills 20.
            if (max <= 0) return 0.0f;
            return std::clamp(w * static_cast<float>(v) / static_cast<float>(max), 0.0f, w);
        };
        plate.m_fHPWidth = fill(hp, maxHP);
        plate.m_fMPWidth = fill(mp, maxMP);
    }
    plate.m_bInvisible = m_pTAvatar->IsTransparent();
    // Both tests are needed: the own avatar of a game master has the relation GameMaster, so only
    // IsOwnAvatar keeps the mark off it.
    if (gm && relation != EAvatarRelation::Own && !IsOwnAvatar()) {
        plate.m_bGMMark = true;
        const float left = x0 - step * static_cast<float>(q);
        // This is the centre of the mark, not its left edge; DrawNamePlate takes off half the text
        // width once it has measured it.
        plate.m_fGMMarkX = (left + x0 + view.m_fTextWidth) / 2.0f;
        plate.m_fGMMarkY = y - PlateScale(15.0f, sy);
    }
    return plate;
}

namespace {

// Draws in the units of BeginPixelSpace, with y downwards, which is why texture row 0 goes to the
// upper edge. It leaves texturing enabled, and EndPixelSpace restores that state.
void DrawPicture(CTexture* picture, int32_t frame, float x, float y, float w, float h) {
    if (!picture || picture->GetFrameCount() <= 0) return;
    glEnable(GL_TEXTURE_2D);
    BindTexture(picture->GetTexID(std::clamp(frame, 0, picture->GetFrameCount() - 1)));
    // The current colour is multiplied into the texture, so it is set to white to keep a colour
    // left by earlier drawing from tinting the picture.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + h);
    glEnd();
}

/// Window pixels with the origin at the top left, over the world: the text and picture drawers place their
/// raster position and quads in these units, which the world's perspective would throw off the screen.
void BeginPixelSpace(const GLint viewport[4]) {
    // Saves the switches, the blend function and the texture binding changed from here on. The
    // matrices are not part of these attributes and need their own pushes below.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Passing the height as the bottom and 0 as the top is what makes y count downwards.
    glOrtho(0, viewport[2], viewport[3], 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Must follow each BeginPixelSpace exactly once, or the matrix and attribute stacks drift. The
// matrix mode is not among the saved attributes; it is left at GL_MODELVIEW.
void EndPixelSpace() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// Texturing is switched off first, because an emblem drawn just before leaves its texture on and
// the bar would take its colours.
void FillBar(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b) {
    glDisable(GL_TEXTURE_2D);
    glColor4ub(r, g, b, 255);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + w, y);
    glVertex2f(x + w, y + h);
    glVertex2f(x, y + h);
    glEnd();
}

}  // namespace

// Must be called while the world's camera matrices are loaded, since it projects the avatar's
// world position through them. It gathers the view, lets LayoutNamePlate decide what to show, and
// then draws that in pixel space.
void CAvatarEntity::DrawNamePlate() {
    if (!m_pTAvatar) return;
    const CAvtClientTemplate* t = GetGameData().GetAvatarClientTemplate(m_pTAvatar->GetAvatarTemplateID());
    if (!t) return;
    // The balloon expires here, before the layout, so the name plate can come back in the same
    // frame.
    if (!m_strChat.empty() && m_ChatTimer.IsPassed()) ClearChatBalloon();
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const CNTVector p = GetAvtPos();
    GLdouble wx = 0, wy = 0, wz = 0;
    // The anchor is 30 world units above the template's height. When the projection fails there is
    // no screen position, and nothing is drawn.
    if (gluProject(p.x, p.y + t->m_fHeight + 30.0f, p.z, model, proj, viewport, &wx, &wy, &wz) != GL_TRUE)
        return;
    CNamePlateView view;
    view.m_nViewWidth = viewport[2];
    view.m_nViewHeight = viewport[3];
    view.m_fProjX = static_cast<float>(wx);
    view.m_fProjY = static_cast<float>(wy);
    // Sizes are made for 1360 by 768 and only grow. At a width of 1920 the scale is about 1.41,
    // and an emblem of 16 becomes 23 pixels wide.
    view.m_fScaleX = std::max(1.0f, static_cast<float>(viewport[2]) / 1360.0f);
    view.m_fScaleY = std::max(1.0f, static_cast<float>(viewport[3]) / 768.0f);
    TextSize size{};
    GetDrawText().GetTextExtent(GetPlateText(true), size);
    view.m_fTextWidth = static_cast<float>(size.cx);
    const CNamePlate plate = LayoutNamePlate(view);
    if (plate.m_bBalloon) {
        if (!m_ChatText.IsReady()) return;
        BeginPixelSpace(viewport);
        // The balloon skips the screen edge test, so its position can lie far outside the window.
        // Converting a float that does not fit an int is undefined in C++, hence the saturating
        // cast.
        m_ChatText.Draw(SaturatingCast<int32_t>(plate.m_fBalloonX),
                        SaturatingCast<int32_t>(plate.m_fBalloonY));
        EndPixelSpace();
        return;
    }
    if (!plate.m_bShow) return;
    CAvatarPlateHost& host = GetAvatarPlateHost();
    const EAvatarRelation relation = GetRelation();

    // From here to the end there must be no early return, because EndPixelSpace has to undo this.
    BeginPixelSpace(viewport);
    if (relation == EAvatarRelation::PartyMember || relation == EAvatarRelation::DuelOpponent) {
        // The member's or the opponent's bar is drawn around the point over the head, between the name
        // and the head: the drawers place it from there in window pixels.
        glPushMatrix();
        // Moves the origin to the head point, turning the projected y, which counts upwards, into
        // the downward one of pixel space.
        glTranslatef(view.m_fProjX, static_cast<float>(view.m_nViewHeight) - view.m_fProjY, 0.0f);
        if (relation == EAvatarRelation::PartyMember)
            host.DrawPartyHPBar(m_pTAvatar->GetID());
        else
            host.DrawDuelHPBar(m_pTAvatar->GetID());
        glPopMatrix();
    }
    const float ew = std::ceil(16.0f * view.m_fScaleX), eh = std::ceil(16.0f * view.m_fScaleY);
    for (const CNamePlate::Emblem& e : plate.m_Emblems)
        DrawPicture(e.m_pPicture, e.m_nFrame, e.m_fX, e.m_fY, ew, eh);
    if (plate.m_bBars) {
        // Both frames are drawn before either fill. Each reaches 2 pixels beyond its bar and the
        // bars touch, so a frame for MP drawn after the HP fill would cover its lowest 2 pixels.
        for (const float by : {plate.m_fHPY, plate.m_fMPY}) {
            FillBar(plate.m_fBarX - 2, by - 2, plate.m_fBarWidth + 4, plate.m_fBarHeight + 4, 31, 32, 45);
        }
        FillBar(plate.m_fBarX, plate.m_fHPY, plate.m_fHPWidth, plate.m_fBarHeight, 209, 34, 0);
        FillBar(plate.m_fBarX, plate.m_fMPY, plate.m_fMPWidth, plate.m_fBarHeight, 0, 88, 208);
    }
    // The plain string drawer starts from the default colours: each text passes its own.
    gDrawText& draw = GetDrawText();
    draw.DrawStringWithColor(plate.m_strText, SaturatingCast<int32_t>(plate.m_fX0),
                             SaturatingCast<int32_t>(plate.m_fY), plate.m_Colour[0], plate.m_Colour[1],
                             plate.m_Colour[2], 255, 0);
    if (plate.m_bInvisible) {
        draw.DrawStringWithColor("INVISIBLE", SaturatingCast<int32_t>(plate.m_fX0),
                                 SaturatingCast<int32_t>(plate.m_fY - 25.0f), 255, 255, 0, 255, 0);
    }
    if (plate.m_bGMMark) {
        // The mark's width is known only after measuring, so its left edge is worked out here from
        // the centre in the plate.
        TextSize size{};
        draw.GetTextExtent("Game Master", size);
        draw.DrawStringWithColor(
            "Game Master", SaturatingCast<int32_t>(plate.m_fGMMarkX - static_cast<float>(size.cx) / 2.0f),
            SaturatingCast<int32_t>(plate.m_fGMMarkY), 255, 255, 255, 255, 0);
    }
    // Puts the text colours back, so that the last one used here does not carry over into later
    // text.
    draw.ResetColors();
    EndPixelSpace();
}

// Differs from DrawNamePlate in projecting a point relative to the current origin, so the caller
// must already have moved the modelview matrix to the avatar. It shows neither guild nor emblems,
// and an avatar without a relation gets no text.
void CAvatarEntity::RenderHeadText() {
    if (!m_pTAvatar) return;
    const CAvtClientTemplate* t = GetGameData().GetAvatarClientTemplate(m_pTAvatar->GetAvatarTemplateID());
    if (!t) return;
    CAvatarPlateHost& host = GetAvatarPlateHost();
    uint8_t r = 0, g = 0, b = 0;
    bool outlined = false;
    const EAvatarRelation relation = GetRelation();
    switch (relation) {
        case EAvatarRelation::GameMaster:
            r = 100, g = 255, b = 0, outlined = true;
            break;
        case EAvatarRelation::Own:
            r = 0, g = 255, b = 0, outlined = true;
            break;
        case EAvatarRelation::PartyMember:
            r = 102, g = 204, b = 255;
            host.DrawPartyHPBar(m_pTAvatar->GetID());
            break;
        case EAvatarRelation::DuelOpponent:
            r = 255, g = 204, b = 102;
            host.DrawDuelHPBar(m_pTAvatar->GetID());
            break;
        case EAvatarRelation::Hovered:
        case EAvatarRelation::Vending:
            r = 255, g = 220, b = 0;
            break;
        case EAvatarRelation::None:
            return;
    }
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    if (gluProject(0.0, t->m_fHeight + 30.0f, 0.0, model, proj, viewport, &wx, &wy, &wz) != GL_TRUE) return;
    const std::string text = host.GetChatName(GetPlateText(false));
    gDrawText& draw = GetDrawText();
    TextSize size{};
    draw.GetTextExtent(text, size);
    // Centres the text on the head. Both steps saturate, so a point projected far outside the
    // window cannot overflow the integer.
    const int32_t x = SaturatingSub<int32_t>(SaturatingCast<int32_t>(wx), size.cx / 2);
    // Game masters and the own avatar take this path, which draws at the projected y as it is; the
    // other relations go through pixel space and need it flipped.
    if (outlined) {
        // Overlay text in window coordinates, y up, where the head was projected; the scene keeps its own
        // lighting, which closing the overlay would switch on.
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_DEPTH_TEST);
        draw.DrawStringColored(text, x, SaturatingCast<int32_t>(wy), r, g, b, 255, 4, true);
        glPopAttrib();
        return;
    }
    // Pixel space counts from the top: with a viewport height of 768 a projected y of 500 becomes
    // 268.
    const int32_t y = SaturatingSub<int32_t>(viewport[3], SaturatingCast<int32_t>(wy));
    BeginPixelSpace(viewport);
    draw.SetTextColor(r, g, b, 255);
    draw.DrawString(text, x, y, 0);
    draw.ResetColors();
    EndPixelSpace();
}

// Keeps the avatar's looping sound in step with its distance from the listener. m_nSoundSource is
// -1 while nothing plays. UpdateMotion shares the field and stops the source when the motion
// changes, after which a loop can start again here.
void CAvatarEntity::UpdateSound() {
    CAvatarSoundHost& host = GetAvatarSoundHost();
    if (!m_pTAvatar || !host.GetEffectSoundOn()) return;
    const CNTVector p = GetAvtPos();
    const bool audible = host.IsAudible(p.x, p.z);
    if (m_nSoundSource < 0) {
        if (audible && m_nSoundLoop > 0 && m_nSoundIndex >= 0)
            m_nSoundSource = host.PlaySoundIndex(m_nSoundIndex, true, p.x, 0.0f, p.z);
    } else if (!audible) {
        host.StopSound(m_nSoundSource);
        // Back to -1, so the loop starts afresh once the avatar can be heard again.
        m_nSoundSource = -1;
    } else if (p.x != m_fSoundLastX && p.z != m_fSoundLastZ) {
        host.MoveSound(m_nSoundSource, p.x, 0.0f, p.z);
    }
    m_fSoundLastX = p.x;
    m_fSoundLastZ = p.z;
}

namespace {

/// An option template's six bonuses in the order of the avatar's statistics: strength, intelligence,
/// stamina, dexterity, sense, ki.
void OptionValues(const CItemOptionTemplate& t, float out[6]) {
    // The order must match the bonus pointers in UpdateItemOptionParam, which pair up by index:
    // entry 4, the sense value, goes to m_nPlyometricBonus.
    out[0] = t.m_fStr, out[1] = t.m_fInt, out[2] = t.m_fStamina;
    out[3] = t.m_fDex, out[4] = t.m_fSense, out[5] = t.m_fKi;
}

}  // namespace

// Works out the six bonuses from the worn items and the bonus cells, stores them, and then
// refreshes the values derived from them. It needs m_pTPrivData, and does nothing for an avatar
// without it.
void CAvatarEntity::UpdateItemOptionParam() {
    if (!m_pTAvatar || !m_pTPrivData) return;
    CAvatarEquipmentHost& host = GetAvatarEquipmentHost();
    const CItemProp& items = GetGameData().m_ItemProp;
    int32_t sum[6] = {};
    for (int slot = 0; slot < kWornSlots; ++slot) {
        const bool weapon = slot == kWeaponSlot;
        // The weapon comes from the host's active weapon; the other slots read the appearance,
        // whose elements are numbered one higher than the slots.
        const int32_t item = weapon ? host.GetActiveWeaponItem() : m_pTAvatar->GetAppearanceElement(slot + 1);
        const CItemTemplate* t = items.GetItemTemplate(item);
        if (!t) continue;
        int32_t option = t->m_nOptionID;
        // The template's option comes first. Only an item whose template has none falls back to
        // the option held by the equipment itself.
        if (option <= 0) option = host.GetEquipmentOptionID(weapon ? host.GetActiveWeaponKind() : slot + 1);
        const CItemOptionTemplate* o = items.GetItemOptionTemplate(option);
        if (!o) continue;
        float v[6];
        OptionValues(*o, v);
        // The sum is cut to a whole number after each item, so fractions do not add up: two items
        // of 1.5 give 1 and then 2, not 3.
        for (int i = 0; i < 6; ++i) sum[i] = static_cast<int32_t>(static_cast<float>(sum[i]) + v[i]);
    }
    int32_t six[6], two[2];
    host.GetBonusCellItems(six, two);
    float best[6] = {};
    for (const int32_t item : six) {
        const CItemTemplate* t = items.GetItemTemplate(item);
        const CItemOptionTemplate* o = t ? items.GetItemOptionTemplate(t->m_nOptionID) : nullptr;
        if (!o) continue;
        float v[6];
        OptionValues(*o, v);
        // The six cells do not add up: for each statistic only the highest value counts, so 5 and
        // 8 give 8. Starting from 0 means that a negative option here has no effect.
        for (int i = 0; i < 6; ++i) best[i] = std::max(best[i], v[i]);
    }
    for (const int32_t item : two) {
        const CItemTemplate* t = items.GetItemTemplate(item);
        const CItemOptionTemplate* o = t ? items.GetItemOptionTemplate(t->m_nOptionID) : nullptr;
        if (!o) continue;
        float v[6];
        OptionValues(*o, v);
        // The two remaining cells are added on top of that best value, and the fractions are kept
        // until the result is stored.
        for (int i = 0; i < 6; ++i) best[i] += v[i];
    }
    TPrivData& priv = *m_pTPrivData;
    int32_t* const bonus[6] = {&priv.m_nPowerBonus,     &priv.m_nIntellectBonus,  &priv.m_nStaminarBonus,
                               &priv.m_nDexterityBonus, &priv.m_nPlyometricBonus, &priv.m_nKIBonus};
    // Assigns rather than adds, so calling this again does not pile the bonuses up. With a worn
    // sum of 10, a best of 8 and two cells of 1.5 the bonus is 10 + 11 = 21.
    for (int i = 0; i < 6; ++i) *bonus[i] = sum[i] + static_cast<int32_t>(best[i]);
    const int16_t avatarClass = GetAvatarTemplateID();
    // These run after the bonuses are stored, so whatever they read from priv is already this
    // call's result.
    priv.UpdateHPRecovery();
    priv.UpdateMaxHP(avatarClass);
    priv.UpdateMaxMP(avatarClass);
    priv.UpdateMaxSP(avatarClass);
    priv.UpdateMPRecovery();
}

// Both timers are static and so shared by all avatars, not kept for each one.
float CAvatarEntity::s_fSplashTimer = 0.0f;
float CAvatarEntity::s_fStepSoundTimer = 0.0f;
// The text "NULL" is the region name for no sound, not a null pointer. Starting with it means that
// entering the first named region counts as a change.
std::string CAvatarEntity::s_strAreaSound = "NULL";

// Starts splashes and step sounds while the avatar walks or runs through water. The timers advance
// before the tests, so time spent on dry land counts and the first step into water can splash at
// once.
void CAvatarEntity::StepInWater(float frameTime, const engine::MapTile* tile, float heightScale) {
    s_fSplashTimer += frameTime;
    s_fStepSoundTimer += frameTime;
    // Only a tile with an m_nEtcTexID of 0 or more is treated as water.
    if (!tile || tile->m_nEtcTexID < 0 || !m_pTAvatar) return;
    const int32_t motion = m_MotionState.m_nState;
    const bool walking = motion == avatar_state::EnteredForm(avatar_state::kWalk) ||
                         motion == avatar_state::EnteredForm(avatar_state::kWalk2);
    const bool running = motion == avatar_state::EnteredForm(avatar_state::kRun) ||
                         motion == avatar_state::EnteredForm(avatar_state::kRun2);
    if (!walking && !running) return;
    CAvatarSceneHost& sceneHost = GetAvatarSceneHost();
    CAvatarSoundHost& soundHost = GetAvatarSoundHost();
    const CNTVector p = GetAvtPos();
    // A runner splashes far more often than a walker. With frames of 0.02 seconds the running
    // limit of 0.05 is passed on every third frame.
    if (s_fSplashTimer > (walking ? 0.3f : 0.05f)) {
        // The height comes from the tile's water level and not from the avatar, so the splash
        // appears on the surface.
        sceneHost.StartEmitterAt(1008, p.x, tile->m_fWaterHeight * heightScale, p.z);
        s_fSplashTimer = 0.0f;
    }
    // The sound keeps its own timer, more than a second apart for both gaits; only the file
    // differs.
    if (s_fStepSoundTimer > 1.0f) {
        s_fStepSoundTimer = 0.0f;
        soundHost.PlayEffectSound(walking ? "xn_water_walk_tail_01.wav" : "xn_water_run_tail_01.wav");
    }
}

// Plays the ambient sound of the region the own avatar stands in; other avatars return at once.
void CAvatarEntity::UpdateAreaSound() {
    CAvatarSoundHost& host = GetAvatarSoundHost();
    CMapTileProp* map = GetGameData().GetMapTileProp();
    if (!map || !m_pTAvatar || !IsOwnAvatar() || !host.GetNaturalSoundOn()) return;
    const CNTVector p = GetAvtPos();
    const std::string name = map->GetSoundRegionName(p.x, p.z);
    // The sound is changed only when the region name does. Starting it on each call would begin it
    // again on every frame.
    if (name != s_strAreaSound) {
        StopLoopSound();
        s_strAreaSound = name;
        if (name != "NULL") m_nAreaSoundSource = host.PlayNaturalSoundAt(name, p.x, p.y + 10.0f, p.z);
    }
    // The source moves along with the avatar, 10 units above it, so the ambient sound does not
    // fade as the avatar crosses the region.
    if (m_nAreaSoundSource >= 0) host.MoveSound(m_nAreaSoundSource, p.x, p.y + 10.0f, p.z);
}
