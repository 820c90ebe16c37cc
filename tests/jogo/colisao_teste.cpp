// Blocking between the two players: which flags a test sets by where the other
// figure lies, the sticky flags, and what the players feel frame by frame.
#include <gtest/gtest.h>

#include "apoio.h"
#include "figuras.h"

namespace {

using apoio::J1;
using apoio::J2;

// Player 1 stands at x 250 and player 2 at 450, so their 65-wide frames start 135 pixels apart.
// The key array is global: a key left held by one test would steer the next, hence the release on
// both sides.
struct Figuras : ::testing::Test {
    J1 a;
    J2 b;
    void SetUp() override {
        apoio::solta_teclas();
        a.inicia(250, 250);
        b.inicia(450, 250);
    }
    void TearDown() override { apoio::solta_teclas(); }
    // Both calls come before any move, so the two answers describe the same positions.
    void testes() {
        a.testecolisao(&b);
        b.testecolisao(&a);
    }
    // One frame of the game's order: both tests, then both moves.
    void quadro() {
        testes();
        a.Movimento();
        b.Movimento();
    }
};

TEST_F(Figuras, FlagsByWhereTheOtherLies) {
    // Flag strings read c up, b down, d right, e left, with a dash for a clear flag.
    struct Caso {
        const char* nome;
        int ax, ay, al, ah, bx, by, bl, bh;
        const char *a_espera, *b_espera;
    };
    // Meeting edges count as touching, on both axes at once: 100 + 65 reaches 165 but not 166. A
    // touch sets one vertical and one horizontal flag from the top left corners: down if the
    // other's y is greater, else up; left if its x is smaller, else right. In the full-width row
    // 32767 + 65 must stay 32832; cut to 16 bits it would be -32704 and read as apart.
    const Caso casos[] = {
        {"start positions", 250, 250, 65, 177, 450, 250, 65, 177, "----", "----"},
        {"side by side, no gap", 100, 100, 65, 177, 165, 100, 65, 177, "c-d-", "c--e"},
        {"one pixel apart", 100, 100, 65, 177, 166, 100, 65, 177, "----", "----"},
        {"corner", 100, 100, 65, 177, 165, 277, 65, 177, "-bd-", "c--e"},
        {"corner, one row apart", 100, 100, 65, 177, 165, 278, 65, 177, "----", "----"},
        {"equal x, touching below", 100, 100, 65, 177, 100, 277, 65, 177, "-bd-", "c-d-"},
        {"coincident", 300, 300, 177, 65, 300, 300, 177, 65, "c-d-", "c-d-"},
        {"deep overlap", 334, 306, 177, 65, 400, 255, 65, 177, "c-d-", "-b-e"},
        {"above, touching", 100, 300, 65, 177, 100, 123, 65, 177, "c-d-", "-bd-"},
        {"left, touching", 300, 100, 177, 65, 123, 100, 177, 65, "c--e", "c-d-"},
        {"full-width sums", 32767, 100, 65, 177, 32767, 100, 65, 177, "c-d-", "c-d-"},
        {"wrapped right edge is not near 0", 32767, 100, 65, 177, -32768, 100, 65, 177, "----", "----"},
    };
    for (const Caso& c : casos) {
        a.poe(c.ax, c.ay, c.al, c.ah);
        b.poe(c.bx, c.by, c.bl, c.bh);
        // Touching adds flags without clearing old ones, so without this reset a case would
        // inherit the previous one's.
        a.bloqueia("----");
        b.bloqueia("----");
        testes();
        EXPECT_EQ(a.bloqueios(), c.a_espera) << c.nome << ", player 1";
        EXPECT_EQ(b.bloqueios(), c.b_espera) << c.nome << ", player 2";
        EXPECT_EQ(a.getx(), c.ax) << "the test moves no figure";
        EXPECT_EQ(b.gety(), c.by) << "the test moves no figure";
    }
}

TEST_F(Figuras, FlagsStickWhileTouchingAndClearTogether) {
    a.poe(300, 300, 177, 65);
    b.poe(300, 300, 177, 65);
    a.bloqueia("cbde");
    testes();
    EXPECT_EQ(a.bloqueios(), "cbde") << "touching: all four stay";
    b.poe(600, 300, 177, 65);
    testes();
    EXPECT_EQ(a.bloqueios(), "----") << "apart: one call clears all four";
}

TEST_F(Figuras, StickyFlagsLeaveOnlyTheWayOut) {
    a.inicia(335, 250);
    b.inicia(400, 250);
    testes();
    ASSERT_EQ(a.bloqueios(), "c-d-");
    key[KEY_S] = 1;
    // Player 2 now lies at y 251, below 250, so the next test adds b to the c already standing.
    b.Movimento();  // player 2 steps down
    key[KEY_S] = 0;
    testes();
    EXPECT_EQ(a.bloqueios(), "cbd-");
    for (int k : {KEY_UP, KEY_DOWN, KEY_RIGHT}) {
        key[k] = 1;
        a.Movimento();
        key[k] = 0;
        EXPECT_EQ(a.getx(), 335);
        EXPECT_EQ(a.gety(), 250);
    }
    key[KEY_LEFT] = 1;
    a.Movimento();
    EXPECT_EQ(a.getx(), 334) << "left is the one key that moves it";
}

TEST_F(Figuras, StickyFlagsToAStandstill) {
    a.poe(300, 300, 177, 65);
    b.poe(300, 300, 177, 65);
    testes();
    key[KEY_A] = 1;
    b.Movimento();
    key[KEY_A] = 0;
    EXPECT_EQ(b.getx(), 299);
    testes();
    EXPECT_EQ(a.bloqueios(), "c-de");
    key[KEY_S] = 1;
    // Player 2 is wide, so stepping down also turns it tall: x 299 + 56 = 355, y 301. It now lies
    // right of and below player 1, which adds the last missing flag.
    b.Movimento();
    key[KEY_S] = 0;
    EXPECT_EQ(b.getx(), 355);
    EXPECT_EQ(b.gety(), 301);
    testes();
    EXPECT_EQ(a.bloqueios(), "cbde");
    for (int k : {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT}) {
        key[k] = 1;
        a.Movimento();
        key[k] = 0;
    }
    EXPECT_EQ(a.getx(), 300);
    EXPECT_EQ(a.gety(), 300);
}

TEST_F(Figuras, SingleMoverStopsAdjacent) {
    a.poe(100, 250, 177, 65);
    b.poe(400, 250, 177, 65);
    a.setsx(348);
    a.setsy(154);
    key[KEY_RIGHT] = 1;
    // The gap closes after 123 frames. At x 222 the edge is 399, still apart, so one more step is
    // allowed; at 223 the test bars right before the move.
    for (int i = 0; i < 300; ++i) quadro();
    EXPECT_EQ(a.getx(), 223) << "223 + 177 = 400";
    EXPECT_EQ(a.bloqueios(), "c-d-");
    EXPECT_EQ(b.bloqueios(), "c--e");
    // Down frees it: the flags stay, but down is not barred.
    key[KEY_RIGHT] = 0;
    key[KEY_UP] = 1;
    quadro();
    EXPECT_EQ(a.gety(), 250) << "up barred";
    key[KEY_UP] = 0;
    key[KEY_DOWN] = 1;
    quadro();
    EXPECT_EQ(a.gety(), 251);
}

TEST_F(Figuras, HeadOnBothStopOnePixelIn) {
    a.poe(251, 306, 177, 65);
    b.poe(449, 306, 177, 65);
    key[KEY_RIGHT] = 1;
    key[KEY_A] = 1;
    // The gap of 21 shrinks by two a frame. After ten frames the edges are 438 and 439, not
    // touching, so both step once more and overlap by one.
    for (int i = 0; i < 100; ++i) quadro();
    EXPECT_EQ(a.getx(), 262);
    EXPECT_EQ(b.getx(), 438);
    EXPECT_EQ(a.bloqueios(), "c-d-");
    EXPECT_EQ(b.bloqueios(), "c--e");
}

TEST_F(Figuras, ATurnCanSwingIntoTheOtherAndIsNeverUndone) {
    // Tall player 1 just left of player 2, turning wide swings it 112 pixels
    // across; nothing pushes them apart afterwards.
    a.inicia(300, 250);
    b.inicia(380, 250);
    key[KEY_RIGHT] = 1;
    quadro();
    key[KEY_RIGHT] = 0;
    EXPECT_EQ(a.getx(), 301);
    EXPECT_EQ(a.getl(), 177);
    // The right edge is 301 + 177 = 478, 98 pixels past player 2's left edge; the test sets flags
    // but moves nobody.
    for (int i = 0; i < 10; ++i) quadro();
    EXPECT_EQ(a.getx(), 301);
    EXPECT_EQ(b.getx(), 380);
    EXPECT_EQ(a.bloqueios(), "c-d-");
}

}  // namespace
