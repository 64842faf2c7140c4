#pragma once

#include <string>

#include "launcher/gui_object.h"
#include "launcher/news_text.h"

namespace tellwyn {

/// Opens a page of the operator's web site in the user's browser. False when it could not be handed to
/// one; the window tells the player of every page that could not be opened (the URL opener keeps them).
bool OpenWebPage(const std::string& url);

/// Opens the article page of a news item: the prefix (ending in "news/article/") and the slug,
/// percent-encoded, through the URL opener. Nothing is opened for an item without a slug.
bool OpenNewsArticle(const std::string& articlePrefix, const std::string& slug);

/// One news card, 310 x 180: title, up to seven lines of content and the date. A click inside its inner
/// rectangle opens the item's article.
class CNewsWidget : public GuiObject {
public:
    static constexpr int kWidth = 310;
    static constexpr int kHeight = 180;

    CNewsWidget(SDLClass* ctx, int x, int y, const char* name, std::string articlePrefix);

    void Draw() override;
    bool HitTest(int x, int y) override;
    bool OnMouseButton(int button, bool pressed, int x, int y, bool outside) override;
    void ResetPressed() override;

    /// Shows the item (kept by the caller for as long as it is shown); null keeps what is shown.
    void SetNewsItem(const NewsItem* item);
    bool InClickTarget(int x, int y) const;

    const NewsItem* Item() const { return m_pItem; }
    const NewsCardText& Text() const { return m_text; }
    int TitleX() const { return m_nTitleX; }

private:
    SDL_Texture* m_pBackground = nullptr;
    const NewsItem* m_pItem = nullptr;
    NewsCardText m_text;
    int m_nTitleX = 0;
    std::string m_strArticlePrefix;
};

}  // namespace tellwyn
