/*
 * Shows one news item as a card and opens its article in the browser on a click. SetNewsItem
 * measures and lays out the title and lines once, keeping the result beside a pointer to the item.
 * Draw paints that stored layout but reads the date from the item, as a click reads the slug, so
 * an item changed in place needs another SetNewsItem call for its title and lines to follow.
 */
#include "launcher/news_widget.h"

#include "launcher/art.h"
#include "launcher/sdl_class.h"
#include "platform/url_opener.h"

namespace tellwyn {
namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

}  // namespace

bool OpenWebPage(const std::string& url) {
    return platform::OpenUrl(url);
}

bool OpenNewsArticle(const std::string& articlePrefix, const std::string& slug) {
    if (slug.empty()) return false;
    return OpenWebPage(articlePrefix + PercentEncode(slug));
}

CNewsWidget::CNewsWidget(SDLClass* ctx, int x, int y, const char* name, std::string articlePrefix)
    : GuiObject(ctx, x, y, kWidth, kHeight, name, -1), m_strArticlePrefix(std::move(articlePrefix)) {
    if (ctx) m_pBackground = ctx->Art(kArtNewsCard);
}

void CNewsWidget::SetNewsItem(const NewsItem* item) {
    if (!item) return;
    m_pItem = item;
    const auto measure = [this](int font) {
        return [this, font](std::string_view text) {
            return m_pContext ? m_pContext->TextWidth(font, text) : 0;
        };
    };
    m_text = FormatNewsText(*item, measure(kFontArialBlack15), measure(kFontArial10), m_nWidth);
    // Centres the title on the card: with a width of 310 and a title of 200, (310 - 200) / 2 - 1
    // puts it 54 pixels right of m_nX.
    m_nTitleX = (m_nWidth - m_text.titleWidth) / 2 + m_nX - 1;
}

bool CNewsWidget::InClickTarget(int x, int y) const {
    // Both edges count: a card at 0, 0 takes x from 20 to 290 and y from 25 to 155.
    return x >= m_nX + 20 && x <= m_nX + m_nWidth - 20 && y >= m_nY + 25 && y <= m_nY + m_nHeight - 25;
}

bool CNewsWidget::HitTest(int x, int y) {
    m_bHover = InClickTarget(x, y);
    return m_bHover;
}

bool CNewsWidget::OnMouseButton(int, bool pressed, int x, int y, bool) {
    if (pressed) {
        m_bPressed = true;
        // A press arms the card wherever it lands; the position at release decides, and a release
        // with no press before it opens nothing.
        m_bArmed = true;
        return false;
    }
    const bool click = m_bArmed && InClickTarget(x, y);
    m_bPressed = false;
    m_bArmed = false;
    if (click && m_pItem) OpenNewsArticle(m_strArticlePrefix, m_pItem->slug);
    return click;
}

void CNewsWidget::ResetPressed() {
    m_bPressed = false;
    m_bArmed = false;
}

void CNewsWidget::Draw() {
    DrawTexture(m_pBackground, m_nX, m_nY, m_nWidth, m_nHeight);
    if (!m_pItem || !m_pContext) return;
    SDLClass::text(m_pContext, m_nTitleX, m_nY + 25, kWhite, kFontArialBlack15, "%s", m_text.title.c_str());
    if (SDL_Renderer* renderer = m_pContext->renderer) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderDrawLine(renderer, m_nTitleX - 5, m_nY + 47, m_nTitleX + m_text.titleWidth + 5, m_nY + 47);
        // The renderer keeps its blend mode and colour between calls, so the line's settings are
        // replaced before anything else draws.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    }
    for (size_t n = 0; n < m_text.lines.size() && n < kNewsShownLines; ++n)
        SDLClass::text(m_pContext, m_nX + 30, m_nY + 60 + 10 * static_cast<int>(n), kWhite, kFontArial10,
                       "%s", m_text.lines[n].c_str());
    SDLClass::text(m_pContext, m_nX + 230, m_nY + 140, kWhite, kFontArial10, "%s", m_pItem->date.c_str());
}

}  // namespace tellwyn
