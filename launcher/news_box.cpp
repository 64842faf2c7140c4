/*
 * Shows a scrolling list of news as two neighbouring cards and turns mouse input into scrolling
 * and card clicks. OnFrame polls the background request until the feed arrives, and ApplyFeed then
 * stores the items, sets up the scroll bar and fills the cards through ShowFrom. The cards are
 * given pointers into m_items, so a change of that list has to be followed by ShowFrom.
 */
#include "launcher/news_box.h"

#include "launcher/art.h"
#include "launcher/scroll_bar.h"
#include "launcher/sdl_class.h"

namespace tellwyn {

// m_source is declared before the cards, so it is already filled when they read the article prefix
// from it.
CNewsBox::CNewsBox(SDLClass* ctx, CScrollBar* scrollBar, NewsSource source)
    : GuiObject(ctx, 411, 191, 303, 394, "NewsBox", kActionNewsBox),
      m_pScrollBar(scrollBar),
      m_source(std::move(source)),
      m_card1(ctx, 411 - 6, 191 + 50, "News1", m_source.articlePrefix),
      m_card2(ctx, 411 - 6, 191 + 200, "News2", m_source.articlePrefix) {
    if (ctx) {
        m_pHeader = ctx->Art(kArtNewsHeader);
        m_pSeparator = ctx->Art(kArtNewsSeparator);
    }
    if (!m_source.feedUrl.empty())
        m_request = std::make_unique<CNewsFeedRequest>(m_source.feedUrl, m_source.limits);
}

CNewsBox::~CNewsBox() {
    if (m_pHandCursor) {
        // The default cursor goes back before the hand on show is freed.
        if (m_bHandShown) SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(m_pHandCursor);
    }
}

void CNewsBox::OnFrame() {
    NewsFeed feed;
    if (m_request && m_request->Poll(feed)) ApplyFeed(std::move(feed));
}

void CNewsBox::ApplyFeed(NewsFeed feed) {
    m_items = std::move(feed.items);
    // One good item becomes two with the failure card, enough for both cards; a failed feed
    // without items leaves the failure card alone.
    if (!feed.ok || m_items.size() < 2) m_items.push_back(FailureNewsItem());
    m_bFeedLoaded = true;
    if (m_pScrollBar) {
        // The steps are the positions beyond the first: 5 items give 3, so the last position shows
        // items 3 and 4.
        m_pScrollBar->SetSteps(static_cast<int>(m_items.size()) - 2);
        m_pScrollBar->SetPosition(0);
    }
    ShowFrom(0);
}

void CNewsBox::ShowFrom(size_t first) {
    if (m_items.empty()) return;
    m_nFirstShown = first;
    m_card1.SetNewsItem(&m_items[first]);
    // With no item after the first, both cards show the same one.
    m_card2.SetNewsItem(&m_items[first + 1 < m_items.size() ? first + 1 : first]);
}

void CNewsBox::Draw() {
    DrawTexture(m_pHeader, m_nX - 6, m_nY - 5, 140, 80);
    if (m_pSeparator) {
        int width = 0, height = 0;
        SDL_QueryTexture(m_pSeparator, nullptr, nullptr, &width, &height);
        DrawTexture(m_pSeparator, m_nX + 15, m_nY + 49, width - 555, height - 3);
    }
    m_card1.Draw();
    m_card2.Draw();
    if (m_pScrollBar) m_pScrollBar->Draw();
}

bool CNewsBox::HitTest(int x, int y) {
    m_bHover = Contains(x, y);
    // Both cards are asked each time, so that the one the mouse has left can drop its hover.
    m_card1.HitTest(x, y);
    m_card2.HitTest(x, y);
    UpdateCursor();
    return m_bHover;
}

void CNewsBox::UpdateCursor() {
    // Only an item with an article behind it shows the hand.
    const bool hand = (m_card1.IsHovered() && m_card1.Item()) || (m_card2.IsHovered() && m_card2.Item());
    // Cursors need the video subsystem; a box drawn off screen has none.
    if (hand == m_bHandShown || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (hand && !m_pHandCursor) m_pHandCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // Without a hand cursor m_bHandShown stays false, and the next hit test tries again.
    if (hand && !m_pHandCursor) return;
    SDL_SetCursor(hand ? m_pHandCursor : SDL_GetDefaultCursor());
    m_bHandShown = hand;
}

bool CNewsBox::OnMouseButton(int button, bool pressed, int x, int y, bool outside) {
    CNewsWidget* target = m_card1.InClickTarget(x, y)   ? &m_card1
                          : m_card2.InClickTarget(x, y) ? &m_card2
                                                        : nullptr;
    if (pressed) {
        if (!target) return PressRelease(true);
        // Armed here too, so that a release away from the box still reaches the card and disarms it.
        m_bArmed = true;
        return target->OnMouseButton(button, true, x, y, outside);
    }
    bool click;
    if (target) {
        // On a release over a card, that card decides whether it was a click; the box only clears
        // its own state.
        click = target->OnMouseButton(button, false, x, y, outside);
        m_bPressed = false;
        m_bArmed = false;
    } else {
        click = PressRelease(false);
    }
    // A card pressed and released elsewhere must not open its article on a later bare release.
    if (target != &m_card1) m_card1.ResetPressed();
    if (target != &m_card2) m_card2.ResetPressed();
    return click;
}

bool CNewsBox::OnMouseMove(int a, int, int, int, bool wheel) {
    if (!wheel || m_items.size() < 2) return false;
    if (a > 0) {
        if (m_nFirstShown == 0) return false;
        ShowFrom(m_nFirstShown - 1);
        if (m_pScrollBar) m_pScrollBar->StepUp();
        return true;
    }
    if (a < 0) {
        // With 4 items the last first item is 2, as 2 + 2 reaches the size.
        if (m_nFirstShown + 2 >= m_items.size()) return false;
        ShowFrom(m_nFirstShown + 1);
        // The bar moves one step with the list, which keeps it at m_nFirstShown.
        if (m_pScrollBar) m_pScrollBar->StepDown();
        return true;
    }
    return false;
}

void CNewsBox::ResetPressed() {
    m_bPressed = false;
    m_bArmed = false;
    m_card1.ResetPressed();
    m_card2.ResetPressed();
}

}  // namespace tellwyn
