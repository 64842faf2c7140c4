// A full bag page of 60 potion stacks drawn a frame through the item grid (CItemBox::DrawItemList with the
// GL drawer: icon, count in the small font, low-count check), against the same 60 icons and counts drawn
// straight through the widget and text tools with the rectangles worked out beforehand, in one run, under the
// software renderer. Needs a display (Xvfb); each frame ends with glFinish. Prints whether both sides drew
// the same pixels and the median ratio of the two sides timed in turns; the limit is 1.3.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/gl_quads.h"
#include "bench/gl_window.h"
#include "client/engine/draw_text.h"
#include "client/engine/engine_host.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/windows/items/item_box.h"
#include "client/world/item_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "platform/builtins.h"
#include "tests/support/neutral_gui_host.h"

namespace {

constexpr int kW = 1360, kH = 768;
constexpr int32_t kPotion = 310101;
constexpr int kCells = 60;

/// A 4 x 4 texture of one colour, made in the benchmark's context and released through its render context.
std::unique_ptr<CTexture> MakeSolidTexture() {
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto texture = std::make_unique<CTexture>();
    texture->m_Frames.resize(1);
    texture->m_Frames[0].m_Texture = GetEngineHost().GetRenderContext().AdoptTexture(id);
    texture->m_nFrameCount = 1;
    texture->m_nWidth = 4;
    texture->m_nHeight = 4;
    return texture;
}

/// The potion's template and nothing else.
class BenchWorld : public IItemBoxWorld {
public:
    BenchWorld() {
        potion.m_nItemID = kPotion;
        potion.m_nSize = 1;
        potion.m_strIcon = "potion.shd";
        potion.m_nMaxDurability = 100;
        potion.m_nDurabilityFlag = 1;
    }
    const CItemTemplate* FindItemTemplate(int32_t id) override { return id == kPotion ? &potion : nullptr; }
    const CSkillTemplate* FindSkillTemplate(int32_t) override { return nullptr; }
    CItemEntity* FindItemEntity(int16_t) override { return nullptr; }
    CSkillEntity* FindSkillEntity(int16_t) override { return nullptr; }
    void ShowMessage(const std::string&) override {}
    void ProfileLine(const std::string&) override {}
    void ProfileTimeLine(const std::string&) override {}
    int32_t OwnTribe() override { return 1; }

    CItemTemplate potion;
};

class BenchHost : public testsupport::NeutralGUIHost {
public:
    CTextureBank* GameTextureBank() override { return &bank; }
    CTextureBank bank;
};

struct Context {
    std::unique_ptr<bench::GLWindow> window;
    std::unique_ptr<gDrawText> text;
    std::unique_ptr<CScopedInstall<gDrawText>> textScope;
    BenchHost host;
    std::unique_ptr<ScopedGUIHost> hostScope;
    BenchWorld world;
    GUIItem cursor;
    std::unique_ptr<CItemBox> grid;
    std::vector<TItem> records = std::vector<TItem>(kCells);
    CGLItemBoxDrawer drawer;
    /// The straight side: one widget per cell, placed and bound beforehand, and the count text boxes.
    std::vector<CGUIWindow> icons = std::vector<CGUIWindow>(kCells);
    std::vector<std::string> counts;
    int32_t digitHeight = 0;
};

Context* GetContext() {
    static Context* context = [] {
        auto* c = new Context;
        c->window = bench::MakeGLWindow("item grid bench", kW, kH);
        if (!c->window) return c;
        glViewport(0, 0, kW, kH);
        c->text = std::make_unique<gDrawText>();
        c->textScope = std::make_unique<CScopedInstall<gDrawText>>(*c->text);
        c->text->Init(TextScale{});
        c->hostScope = std::make_unique<ScopedGUIHost>(c->host);
        c->host.bank.m_Textures["potion.shd"] = MakeSolidTexture();
        c->grid = std::make_unique<CItemBox>(c->world, c->cursor);
        c->grid->Create(33, 6, 10, 33.0f, 33.0f, 100, 50, 1000, 1);
        c->digitHeight = c->drawer.DigitHeight();
        for (int n = 0; n < kCells; ++n) {
            // Counts from 20 up: two digits each, none low enough for a warning.
            c->records[static_cast<size_t>(n)].SetItemCount(20 + n);
            c->grid->PushItem(static_cast<int16_t>(n), kPotion, &c->records[static_cast<size_t>(n)], nullptr);
            const GUIPoint at = c->grid->GetCellPos(n);
            CGUIWindow& icon = c->icons[static_cast<size_t>(n)];
            icon.SetTexID("potion.shd");
            icon.SetPos(at.x, at.y);
            icon.SetSize(33, 33);
            c->counts.push_back(std::to_string(20 + n));
        }
        return c;
    }();
    return context;
}

void GridFrame(Context* c) {
    glClear(GL_COLOR_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    c->grid->DrawItemList(c->drawer, false);
    c->grid->DrawLowCountWarnings(c->drawer);
    GetOverlay2D().EndOrtho2D();
    glFinish();
}

void StraightFrame(Context* c) {
    glClear(GL_COLOR_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    const int32_t down = c->digitHeight + 2;
    for (int n = 0; n < kCells; ++n) {
        CGUIWindow& icon = c->icons[static_cast<size_t>(n)];
        icon.Draw();
        c->drawer.DrawSmallText(c->counts[static_cast<size_t>(n)], icon.m_nX, icon.m_nY + down,
                                icon.m_nX + 33, icon.m_nY + 33 + down, {255, 255, 255, 255});
    }
    GetOverlay2D().EndOrtho2D();
    glFinish();
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_item_box_draw needs an X display\n");
        return 1;
    }
    Context* c = GetContext();
    if (!c->grid) return 1;
    benchratio::Options options;
    options.what = "bag page of 60 stacks";
    options.limit = 1.3;
    // Each side's picture is read back after its own frame; a single differing pixel fails the run.
    const auto r = benchratio::InTurns<std::vector<uint8_t>>(
        options,
        {"grid page", [&] { GridFrame(c); }, [] { return bench::ReadBackFrame(kW, kH); }, bench::PoisonFrame,
         [](const std::vector<uint8_t>& p) { return bench::Blank(p); }},
        {"straight icons", [&] { StraightFrame(c); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame});
    benchratio::PrintLoad();
    c->grid.reset();
    c->host.bank.m_Textures.clear();
    return benchratio::ExitCode();
}
