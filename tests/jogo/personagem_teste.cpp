// The character base: its start state, how it draws its frame, and the plain
// four-way movement that the players override.
#include <gtest/gtest.h>

#include "apoio.h"
#include "figuras.h"

namespace {

using apoio::Figura;

// A sheet whose every pixel is distinct, so each drawn pixel tells where in
// the sheet it came from; the back buffer is a window into a larger bitmap so
// that a write outside it shows.
class Desenho : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        set_color_depth(GetParam());
        folha = create_bitmap(703, 359);
        for (int y = 0; y < folha->h; ++y)
            for (int x = 0; x < folha->w; ++x) putpixel(folha, x, y, makecol(x & 0xff, y & 0xff, (x >> 8) * 64 + (y >> 8) * 16 + 8));
        // Mask a block inside the down frame: the sea must show through there.
        rectfill(folha, 40, 100, 59, 119, bitmap_mask_color(folha));
        moldura = create_bitmap(1000, 800);
        borda = makecol(10, 20, 30);
        clear_to_color(moldura, borda);
        buffer = create_sub_bitmap(moldura, 100, 100, 800, 600);
        fundo = makecol(0, 0, 0);
        clear_to_color(buffer, fundo);
        f.setimg(folha);
        f.setbuffer(buffer);
    }
    void TearDown() override {
        destroy_bitmap(buffer);
        destroy_bitmap(moldura);
        destroy_bitmap(folha);
    }
    // Every buffer pixel is either the sheet pixel the half-size rule says, or
    // untouched; returns how many were drawn.
    int confere(int x, int y, int sx, int sy, int l, int h) {
        int desenhados = 0;
        for (int j = 0; j < 600; ++j)
            for (int i = 0; i < 800; ++i) {
                const int lido = getpixel(buffer, i, j);
                const int fi = i - x, fj = j - y;
                const bool dentro = fi >= 0 && fi < l && fj >= 0 && fj < h;
                int esperado = fundo;
                if (dentro) {
                    const int fonte = getpixel(folha, sx + 2 * fi, sy + 2 * fj);
                    if (fonte != bitmap_mask_color(folha)) esperado = fonte;
                }
                if (lido != esperado) {
                    ADD_FAILURE() << "pixel (" << i << ", " << j << ") reads " << lido << ", expected " << esperado;
                    return -1;
                }
                desenhados += lido != fundo;
            }
        for (int j = 0; j < 800; ++j)
            for (int i = 0; i < 1000; ++i)
                if ((i < 100 || i >= 900 || j < 100 || j >= 700) && getpixel(moldura, i, j) != borda) {
                    ADD_FAILURE() << "drew outside the back buffer at (" << i - 100 << ", " << j - 100 << ")";
                    return -1;
                }
        return desenhados;
    }

    BITMAP* folha = nullptr;
    BITMAP* moldura = nullptr;
    BITMAP* buffer = nullptr;
    int borda = 0, fundo = 0;
    Figura f;
};

TEST_P(Desenho, TallFrameAtHalfSizeWithMaskLeftOut) {
    f.poe(250, 250, 65, 177);
    f.setsx(11);
    f.setsy(5);
    f.Desenha();
    EXPECT_EQ(confere(250, 250, 11, 5, 65, 177), 65 * 177 - 10 * 10);
}

TEST_P(Desenho, WideFrameFromAnOddColumn) {
    f.poe(100, 400, 177, 65);
    f.setsx(349);
    f.setsy(3);
    f.Desenha();
    EXPECT_EQ(confere(100, 400, 349, 3, 177, 65), 177 * 65);
}

TEST_P(Desenho, ClippedAtEachBorder) {
    struct Caso {
        int x, y, l, h, visiveis;
    };
    const Caso casos[] = {
        {-30, 100, 65, 177, 35 * 177},   // left
        {780, 100, 65, 177, 20 * 177},   // right
        {300, -100, 65, 177, 65 * 77},   // top
        {300, 480, 177, 65, 177 * 65},   // fully in
        {680, 560, 177, 65, 120 * 40},   // bottom right corner
        {800, 100, 65, 177, 0},          // just past the right edge
        {-300, -300, 177, 65, 0},        // far away
    };
    for (const Caso& c : casos) {
        clear_to_color(buffer, fundo);
        f.poe(c.x, c.y, c.l, c.h);
        f.setsx(c.l == 65 ? 173 : 348);
        f.setsy(c.l == 65 ? 5 : 154);
        f.Desenha();
        EXPECT_EQ(confere(c.x, c.y, f.getsx(), f.getsy(), c.l, c.h), c.visiveis) << "at (" << c.x << ", " << c.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Profundidades, Desenho, ::testing::Values(32, 24, 16, 15),
                         [](const auto& i) { return std::to_string(i.param) + "bpp"; });

// The base movement: every held key that is free acts, in one call.
TEST(PersonagemMovimento, KeysBoundsAndFlags) {
    struct Caso {
        const char* nome;
        std::vector<int> teclas;
        int x, y, l, h;
        const char* bloqueios;
        int x_final, y_final;
    };
    const Caso casos[] = {
        {"no key", {}, 100, 100, 65, 177, "----", 100, 100},
        {"up at the top", {KEY_UP}, 100, 0, 65, 177, "----", 100, 0},
        {"down with room", {KEY_DOWN}, 100, 422, 65, 177, "----", 100, 423},
        {"down at the bottom", {KEY_DOWN}, 100, 423, 65, 177, "----", 100, 423},
        {"up and down", {KEY_UP, KEY_DOWN}, 100, 100, 65, 177, "----", 100, 100},
        {"up and right: diagonal", {KEY_UP, KEY_RIGHT}, 100, 100, 65, 177, "----", 101, 99},
        {"right at the border", {KEY_RIGHT}, 623, 100, 177, 65, "----", 623, 100},
        {"left at the border", {KEY_LEFT}, 0, 100, 177, 65, "----", 0, 100},
        {"all four, right barred", {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT}, 100, 100, 65, 177, "--d-", 99, 100},
        {"up barred", {KEY_UP, KEY_LEFT}, 100, 100, 65, 177, "c---", 99, 100},
        {"down barred", {KEY_DOWN}, 100, 100, 65, 177, "-b--", 100, 100},
        {"left barred", {KEY_LEFT, KEY_DOWN}, 100, 100, 65, 177, "---e", 100, 101},
    };
    for (const Caso& c : casos) {
        apoio::solta_teclas();
        for (int k : c.teclas) key[k] = 1;
        Figura f;
        f.poe(c.x, c.y, c.l, c.h);
        f.setvx(1);
        f.setvy(1);
        f.setsx(7);
        f.setsy(9);
        f.bloqueia(c.bloqueios);
        f.Movimento();
        EXPECT_EQ(f.getx(), c.x_final) << c.nome;
        EXPECT_EQ(f.gety(), c.y_final) << c.nome;
        EXPECT_EQ(f.getl(), c.l) << c.nome << ": the frame never changes";
        EXPECT_EQ(f.getsx(), 7) << c.nome;
        EXPECT_EQ(f.orientacao, c.l > c.h ? 2 : 1) << c.nome;
        EXPECT_EQ(f.bloqueios(), c.bloqueios) << c.nome;
    }
    apoio::solta_teclas();
}

}  // namespace
