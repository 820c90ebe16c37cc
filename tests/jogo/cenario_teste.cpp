// The sea: its rhythm of moving and still frames, its jump back, its counter,
// all read off what it draws.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Cenario.h"
#include "apoio.h"

namespace {

// A sea set up as the game sets it up, drawn into a one-pixel buffer: the
// image row that lands on the top row gives the sea's y.
class Mar : public ::testing::Test {
protected:
    void SetUp() override {
        // The depth is set before any bitmap is made, because Allegro creates bitmaps in the
        // current colour depth.
        set_color_depth(32);
        buffer = create_bitmap(1, 1);
        cenario.setbuffer(buffer);
        // At y -1200 the top row shows image row 1200, and rows 1200 to 1799 are just enough for a
        // 600-row window.
        cenario.setimg(apoio::mar_numerado(1, 1800));
        cenario.setx(0);
        cenario.sety(-1200);
        cenario.setv(1);
        cenario.setRV(0);
    }
    void TearDown() override { destroy_bitmap(buffer); }

    // Drawing at y puts image row -y on the buffer's only pixel; the row number is read back from
    // its colour and negated. Looking does not advance the sea, so extra calls between steps
    // change nothing.
    int y() {
        cenario.Desenha();
        return -apoio::linha_do_mar(getpixel(buffer, 0, 0));
    }
    // y after each of n further calls of Movimento.
    std::vector<int> passos(int n) {
        std::vector<int> ys;
        for (int i = 0; i < n; ++i) {
            cenario.Movimento();
            ys.push_back(y());
        }
        return ys;
    }

    BITMAP* buffer = nullptr;
    Cenario cenario;
};

TEST_F(Mar, MovesInSevenOfEveryFifteenFrames) {
    EXPECT_EQ(y(), -1200);
    const std::vector<int> ys = passos(16);
    // Seven steps, eight still frames, then the first step of the next group of fifteen.
    const std::vector<int> esperado{-1199, -1198, -1197, -1196, -1195, -1194, -1193, -1193,
                                    -1193, -1193, -1193, -1193, -1193, -1193, -1193, -1192};
    EXPECT_EQ(ys, esperado);
}

TEST_F(Mar, CounterRestartsAfter999WithAShortStillRun) {
    // 990 is 66 whole groups of fifteen, so the next call starts a fresh run of seven moves.
    passos(990);
    // Counter values 990..996 move, 997..999 stand, then 0 moves again.
    const int antes = y();
    const std::vector<int> ys = passos(11);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ys[i], antes + i + 1) << "call with counter " << 990 + i;
    for (int i = 7; i < 10; ++i) EXPECT_EQ(ys[i], antes + 7) << "call with counter " << 990 + i;
    EXPECT_EQ(ys[10], antes + 8) << "the counter is back at 0";
    // 66 groups of 7 steps plus the last 7 make 469, and -1200 + 469 = -731.
    EXPECT_EQ(ys[9], -731) << "1,000 calls make 469 steps";
}

TEST_F(Mar, FirstPassJumpsBackOnTheFrameThatWouldShowMinus615) {
    // ys[i] is the position after i + 1 calls. The first 1,000 calls give 469 steps and the next
    // 243 give 115, so 584 steps reach -616.
    const std::vector<int> ys = passos(1244);
    EXPECT_EQ(ys[1242], -616) << "after 1,243 calls";
    EXPECT_EQ(ys[1243], -1200) << "the 1,244th call wraps within itself";
}

// A lap takes 585 steps, and 1,000 calls make 469. The two numbers share no factor, so position
// and counter first return together after 585 rounds of 1,000 calls.
TEST_F(Mar, StaysInRangeAndRepeatsAfter585000Frames) {
    const std::vector<int> inicio = passos(30);
    // Both start outside the sea's range, so the first reading replaces them.
    int menor = 0, maior = -2000;
    for (int i = 30; i < 585000; ++i) {
        cenario.Movimento();
        const int v = y();
        menor = std::min(menor, v);
        maior = std::max(maior, v);
    }
    EXPECT_EQ(menor, -1200);
    EXPECT_EQ(maior, -616);
    EXPECT_EQ(y(), -1200);
    EXPECT_EQ(passos(30), inicio) << "(y, counter) is back at its start";
}

TEST(MarDesenho, LeavesMaskPixelsAndUncoveredRowsAlone) {
    set_color_depth(32);
    BITMAP* buffer = create_bitmap(800, 600);
    const int fundo = makecol(1, 2, 3);
    clear_to_color(buffer, fundo);
    BITMAP* img = create_bitmap(800, 700);
    clear_to_color(img, makecol(0, 0, 255));
    rectfill(img, 10, 10, 19, 19, bitmap_mask_color(img));
    Cenario c;
    c.setbuffer(buffer);
    c.setimg(img);
    c.setx(0);
    // Image row 300 lands on the top row, so the last one, 699, lands on row 399.
    c.sety(-300);
    c.Desenha();
    EXPECT_EQ(getpixel(buffer, 0, 0), makecol(0, 0, 255));
    EXPECT_EQ(getpixel(buffer, 799, 399), makecol(0, 0, 255)) << "the image's last row";
    EXPECT_EQ(getpixel(buffer, 0, 400), fundo) << "below the image";
    EXPECT_EQ(getpixel(buffer, 799, 599), fundo) << "below the image";
    c.sety(0);
    // Without this, blue from the first drawing would remain under the mask square and hide
    // whether it was skipped.
    clear_to_color(buffer, fundo);
    c.Desenha();
    EXPECT_EQ(getpixel(buffer, 15, 15), fundo) << "mask pixel drawn";
    EXPECT_EQ(getpixel(buffer, 20, 15), makecol(0, 0, 255));
    destroy_bitmap(buffer);
}

}  // namespace
