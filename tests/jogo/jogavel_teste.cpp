// Play-through in a real window: start, keys, borders, blocking, depths.
#include "partida.h"

namespace {

using namespace partida;
using janela::Cor;

TEST_P(Partida, StartsTallFacingDownOnTheSea) {
    const Cena c = parada();
    EXPECT_TRUE(em(c, 0, baixo, 250, 250, 65, 177));
    EXPECT_TRUE(em(c, 1, baixo, 450, 250, 65, 177));
    EXPECT_EQ(c.mascara, 0) << "the mask colour shows on screen";
    EXPECT_EQ(c.estranhos, 0) << "pixels that are neither sea nor figure";
    EXPECT_GE(c.linha_do_topo, 616);
    EXPECT_LE(c.linha_do_topo, 1200);
    // Through the mask hole in each figure's middle shows the sea's own row
    // (give or take the frame the capture may straddle).
    for (const auto& [x, y] : {std::pair{282, 338}, std::pair{482, 338}}) {
        const int r = linha(ultima.em(x, y));
        EXPECT_NEAR(r, c.linha_do_topo + y, 1) << "through the hole at " << x << ", " << y << ": "
                                               << janela::texto(ultima.em(x, y));
    }
}

TEST_P(Partida, EscapeHeldEndsWithStatusZero) {
    janela::aperta(x->d(), "Escape");
    const auto status = jogo->espera(processo::paciencia);
    ASSERT_TRUE(status) << "still running with Escape held";
    EXPECT_EQ(*status, 0);
}

// Under the emulator 24 bits alone: the other depths draw through the same
// library code there as here, and each play is long.
std::vector<int> profundidades() {
    if (processo::emulado()) return {24};
    return {24, 16, 15};
}

INSTANTIATE_TEST_SUITE_P(Profundidades, Partida, ::testing::ValuesIn(profundidades()),
                         [](const auto& i) { return std::to_string(i.param) + "bits"; });

// Steering and blocking read the same at any depth: one depth serves.
using Jogada = Partida;

TEST_P(Jogada, EachKeyMovesOnlyItsOwnFigureOneWayAtATime) {
    // Down and right held together: down acts until the bottom bars it, then
    // right turns the figure wide (y + 56); down acts again, turning it tall
    // (x + 56) and past the border, and from there only right acts, until the
    // right border: wide at (623, 536).
    Cena c = segura_ate_parar({"Down", "Right"});
    EXPECT_TRUE(em(c, 0, direita, 623, 536, 177, 65));
    EXPECT_TRUE(em(c, 1, baixo, 450, 250, 65, 177)) << "player 2 moved on player 1's keys";

    // W alone: only player 2 goes, up, keeping its column; then A turns it
    // wide, 56 pixels down, and takes it to the left border.
    const Figura p1 = c.jogador[0];
    c = segura_ate_parar({"w"});
    EXPECT_TRUE(em(c, 1, cima, 450, 0, 65, 177));
    c = segura_ate_parar({"a"});
    EXPECT_TRUE(em(c, 1, esquerda, 0, 56, 177, 65));
    EXPECT_TRUE(c.jogador[0] == p1) << texto(0, c.jogador[0]) << ": player 1 moved on player 2's keys";

    // A short press of one key: one direction only.
    const Figura p2 = c.jogador[1];
    c = toca({"s"});
    EXPECT_EQ(c.jogador[1].quadro, baixo) << texto(1, c.jogador[1]);
    EXPECT_EQ(c.jogador[1].x0, p2.x0 + 56) << texto(1, c.jogador[1]);
    EXPECT_GT(c.jogador[1].y0, p2.y0) << texto(1, c.jogador[1]);
    EXPECT_TRUE(c.jogador[0] == p1) << texto(0, c.jogador[0]);
}

TEST_P(Jogada, BordersStopTheFiguresAndTurnsSwingPastThem) {
    if (processo::emulado()) GTEST_SKIP() << "long under the emulator; the other plays steer there";
    // Player 2 to the top border (y 0), then the right one (x + l = 800).
    Cena c = segura_ate_parar({"w"});
    EXPECT_TRUE(em(c, 1, cima, 450, 0, 65, 177));
    c = segura_ate_parar({"d"});
    EXPECT_TRUE(em(c, 1, direita, 623, 56, 177, 65));
    // Up turns it tall at x 679; right then turns it wide one step further,
    // its right edge at 857: 57 columns outside, and right does no more.
    c = segura_ate_parar({"w"});
    EXPECT_TRUE(em(c, 1, cima, 679, 0, 65, 177));
    c = segura_ate_parar({"d"});
    EXPECT_TRUE(em(c, 1, direita, 680, 56, 177, 65));

    // Player 1 to the bottom left: y + h = 600 and x 0.
    c = segura_ate_parar({"Down"});
    EXPECT_TRUE(em(c, 0, baixo, 250, 423, 65, 177));
    c = segura_ate_parar({"Left"});
    EXPECT_TRUE(em(c, 0, esquerda, 0, 479, 177, 65));
    // Down turns it tall one row lower: its bottom edge at 657.
    c = segura_ate_parar({"Down"});
    EXPECT_TRUE(em(c, 0, baixo, 56, 480, 65, 177));
}

TEST_P(Jogada, UpAndRightCrabAlongTheTopBorderToTheRightOne) {
    if (processo::emulado()) GTEST_SKIP() << "long under the emulator; the other plays steer there";
    // Up wins until the top bars it; then right turns the figure wide and
    // steps, up turns it tall 56 pixels on and climbs back, and so on, until
    // right is barred: tall at x 763, its right edge 28 columns outside.
    const Cena c = segura_ate_parar({"Up", "Right"});
    EXPECT_TRUE(em(c, 0, cima, 763, 0, 65, 177));
    EXPECT_TRUE(em(c, 1, baixo, 450, 250, 65, 177));
}

TEST_P(Jogada, PressedIntoACornerByTheOtherNoKeyMovesAFigureUntilTheOtherLeaves) {
    if (processo::emulado()) GTEST_SKIP() << "long under the emulator; the other plays steer there";
    // Down wins over left: player 1 ends wide in the bottom left corner,
    // its bottom row one past the window's.
    Cena c = segura_ate_parar({"Down", "Left"});
    EXPECT_TRUE(em(c, 0, esquerda, 0, 536, 177, 65));
    // Player 2 comes the same way and stops against it, side by side: it
    // bars player 1's up and right, the borders its down and left.
    c = segura_ate_parar({"s", "a"});
    EXPECT_TRUE(em(c, 1, esquerda, 177, 536, 177, 65));
    const Figura preso = c.jogador[0];
    for (const char* t : {"Up", "Down", "Right", "Left"}) {
        c = toca({t});
        EXPECT_TRUE(c.jogador[0] == preso) << t << ": " << texto(0, c.jogador[0]);
    }
    // Player 2 leaves; player 1 moves again.
    c = segura_ate_parar({"d"});
    EXPECT_TRUE(em(c, 1, direita, 623, 536, 177, 65));
    c = segura_ate_parar({"Up"});
    EXPECT_TRUE(em(c, 0, cima, 56, 0, 65, 177));
}

TEST_P(Jogada, AMoverStopsAgainstAStandingFigureAndDownFreesIt) {
    Cena c = segura_ate_parar({"Right"});
    EXPECT_TRUE(em(c, 0, direita, 273, 306, 177, 65)) << "273 + 177 = 450, player 2's left edge";
    EXPECT_TRUE(em(c, 1, baixo, 450, 250, 65, 177));
    c = toca({"Up"});
    EXPECT_TRUE(em(c, 0, direita, 273, 306, 177, 65)) << "up is barred while they touch";
    c = toca({"Down"});
    EXPECT_EQ(c.jogador[0].quadro, baixo) << texto(0, c.jogador[0]);
    EXPECT_GT(c.jogador[0].y0, 306) << texto(0, c.jogador[0]);
}

TEST_P(Jogada, HeadOnTheyStopTouchingAtMostOnePixelIn) {
    const Cena c = segura_ate_parar({"Right", "a"});
    const Figura& a = c.jogador[0];
    const Figura& b = c.jogador[1];
    ASSERT_EQ(a.quadro, direita) << texto(0, a);
    ASSERT_EQ(b.quadro, esquerda) << texto(1, b);
    EXPECT_EQ(a.y0, 306);
    EXPECT_EQ(b.y0, 306);
    // The drawn figure ends at x + l - 1: touching means x1 + 1 = other's x0.
    const int dentro = a.x1 + 1 - b.x0;
    EXPECT_GE(dentro, 0) << texto(0, a) << "; " << texto(1, b);
    EXPECT_LE(dentro, 1) << texto(0, a) << "; " << texto(1, b);
}

INSTANTIATE_TEST_SUITE_P(Profundidade, Jogada, ::testing::Values(24),
                         [](const auto& i) { return std::to_string(i.param) + "bits"; });

}  // namespace
