// The players' steering: one step per frame, turning between the tall and
// the wide frame, each player on its own keys.
#include <array>
#include <gtest/gtest.h>

#include "apoio.h"
#include "figuras.h"

namespace {

// Where a figure stands and which frame it shows.
struct Estado {
    // x and y are the top left corner on screen, sx and sy select the frame, l and h are width and
    // height. orientacao is 1 for the tall 65 x 177 frames and 2 for the wide 177 x 65 ones.
    int x, y, sx, sy, l, h, orientacao;
    bool operator==(const Estado& o) const {
        return x == o.x && y == o.y && sx == o.sx && sy == o.sy && l == o.l && h == o.h &&
               orientacao == o.orientacao;
    }
    bool operator!=(const Estado& o) const { return !(*this == o); }
};

// gtest prints failures through this operator; without it a mismatch would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const Estado& e) {
    return os << "(x " << e.x << ", y " << e.y << ", frame " << e.sx << "," << e.sy << " " << e.l << "x" << e.h
              << ", orientation " << e.orientacao << ")";
}

// The values index the arrays returned by teclas(), so this order and theirs must change together.
enum Tecla { cima, baixo, direita, esquerda };

// Runs the same checks on both players, each on its own keys.
template <class J>
struct Jogador : ::testing::Test {
    J j;
    void SetUp() override {
        apoio::solta_teclas();
        j.inicia(250, 250);
    }
    void TearDown() override { apoio::solta_teclas(); }

    static constexpr std::array<int, 4> teclas() {
        if constexpr (std::is_same_v<J, apoio::J1>) return {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT};
        else return {KEY_W, KEY_S, KEY_D, KEY_A};
    }
    static constexpr std::array<int, 4> teclas_do_outro() {
        if constexpr (std::is_same_v<J, apoio::J1>) return {KEY_W, KEY_S, KEY_D, KEY_A};
        else return {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT};
    }
    // Replaces the held set instead of adding to it; an empty list releases everything.
    void segura(std::initializer_list<Tecla> ts) {
        apoio::solta_teclas();
        for (Tecla t : ts) key[teclas()[t]] = 1;
    }
    // Sets frame and orientation as well as place, so a case does not depend on how the previous
    // one left the player.
    void poe(Estado e) {
        j.poe(e.x, e.y, e.l, e.h);
        j.setsx(e.sx);
        j.setsy(e.sy);
        j.orientacao = e.orientacao;
    }
    Estado estado() const { return {j.getx(), j.gety(), j.getsx(), j.getsy(), j.getl(), j.geth(), j.orientacao}; }
    // Holds the keys for n frames.
    Estado move(std::initializer_list<Tecla> ts, int n = 1) {
        // The keys stay held after the return. No collision test runs here, so the flags remain as
        // the caller set them.
        segura(ts);
        for (int i = 0; i < n; ++i) j.Movimento();
        return estado();
    }
};

using Jogadores = ::testing::Types<apoio::J1, apoio::J2>;
struct Nomes {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, apoio::J1> ? "Player1" : "Player2";
    }
};
TYPED_TEST_SUITE(Jogador, Jogadores, Nomes);

constexpr Estado alto_baixo(int x, int y) { return {x, y, 11, 5, 65, 177, 1}; }
constexpr Estado alto_cima(int x, int y) { return {x, y, 173, 5, 65, 177, 1}; }
constexpr Estado largo_direita(int x, int y) { return {x, y, 348, 154, 177, 65, 2}; }
constexpr Estado largo_esquerda(int x, int y) { return {x, y, 349, 3, 177, 65, 2}; }

// A fresh player is given only the start values; what its constructor leaves
// must make it upright (its first sideways step turns it) and free to move.
TYPED_TEST(Jogador, WorkedExampleTurnsAndSteps) {
    EXPECT_EQ(this->estado(), alto_baixo(250, 250)) << "start: the down frame";
    EXPECT_EQ(this->move({}), alto_baixo(250, 250)) << "no key, no change";
    // Turning wide adds 56 to y and turning tall adds 56 to x, half of 177 - 65, on top of the
    // one-pixel step: (250, 250) becomes (251, 306), then up gives (307, 305). Neither turn
    // subtracts, so repeated turns drift right and down.
    EXPECT_EQ(this->move({direita}), largo_direita(251, 306));
    EXPECT_EQ(this->move({cima}), alto_cima(307, 305));
    EXPECT_EQ(this->move({esquerda}), largo_esquerda(306, 361));
    EXPECT_EQ(this->move({baixo}), alto_baixo(362, 362));
}

TYPED_TEST(Jogador, OneDirectionAFrameInAFixedOrder) {
    struct Caso {
        const char* nome;
        Estado antes;
        std::initializer_list<Tecla> teclas;
        const char* bloqueios;
        Estado depois;
    };
    // Keys are tried in the order up, down, right, left, and the first one not barred acts alone.
    // A set flag bars its direction, and so does a border: up needs y above 0, down y + h below
    // 600, right x + l below 800, left x above 0. A barred key is passed over without turning the
    // figure, so the next held key gets its chance.
    const Caso casos[] = {
        {"up and right: up only", alto_baixo(250, 250), {cima, direita}, "----", alto_cima(250, 249)},
        {"up and right at the top: right", alto_baixo(250, 0), {cima, direita}, "----", largo_direita(251, 56)},
        {"up and down: up", alto_baixo(250, 250), {cima, baixo}, "----", alto_cima(250, 249)},
        {"up and down at the top: down", alto_cima(250, 0), {cima, baixo}, "----", alto_baixo(250, 1)},
        {"up and left: up", alto_baixo(250, 250), {cima, esquerda}, "----", alto_cima(250, 249)},
        {"down and right: down", alto_cima(250, 250), {baixo, direita}, "----", alto_baixo(250, 251)},
        {"down and left: down", alto_cima(250, 250), {baixo, esquerda}, "----", alto_baixo(250, 251)},
        {"all four: up", alto_baixo(250, 250), {cima, baixo, direita, esquerda}, "----", alto_cima(250, 249)},
        {"all four, up barred: down", alto_cima(250, 250), {cima, baixo, direita, esquerda}, "c---", alto_baixo(250, 251)},
        {"all four, up and down barred: right", alto_baixo(250, 250), {cima, baixo, direita, esquerda}, "cb--",
         largo_direita(251, 306)},
        {"up barred: down", alto_baixo(250, 250), {cima, baixo}, "c---", alto_baixo(250, 251)},
        {"right and left: right", largo_esquerda(250, 250), {direita, esquerda}, "----", largo_direita(251, 250)},
        {"right barred: left", largo_direita(250, 250), {direita, esquerda}, "--d-", largo_esquerda(249, 250)},
        {"up barred, left held: left", alto_baixo(250, 250), {cima, esquerda}, "c---", largo_esquerda(249, 306)},
        {"a barred key does not turn", alto_baixo(250, 250), {direita}, "--d-", alto_baixo(250, 250)},
        {"all barred", alto_baixo(250, 250), {cima, baixo, direita, esquerda}, "cbde", alto_baixo(250, 250)},
        {"at the left border", largo_esquerda(0, 250), {esquerda}, "----", largo_esquerda(0, 250)},
        {"tall at the bottom", alto_baixo(250, 423), {baixo}, "----", alto_baixo(250, 423)},
        {"tall one above the bottom", alto_baixo(250, 422), {baixo}, "----", alto_baixo(250, 423)},
        {"wide at the right", largo_direita(623, 250), {direita}, "----", largo_direita(623, 250)},
        {"wide turning up at the right", largo_direita(623, 250), {cima}, "----", alto_cima(679, 249)},
        {"far right, negative x wrapped", alto_baixo(-32768, 0), {esquerda}, "----", alto_baixo(-32768, 0)},
    };
    for (const Caso& c : casos) {
        this->poe(c.antes);
        this->j.bloqueia(c.bloqueios);
        EXPECT_EQ(this->move(c.teclas), c.depois) << c.nome;
        EXPECT_EQ(this->j.bloqueios(), c.bloqueios) << c.nome << ": steering never writes the flags";
    }
}

TYPED_TEST(Jogador, StopsAtEachBorder) {
    // Each line goes on from where the last one ended, so their order matters. Down stops at 423;
    // the turn to the right adds 56, giving y 479; the turn up takes x from 623 to 679; the turn
    // left takes y from 0 to 56.
    EXPECT_EQ(this->move({baixo}, 400), alto_baixo(250, 423)) << "y + h = 600";
    EXPECT_EQ(this->move({direita}, 800), largo_direita(623, 479)) << "x + l = 800";
    EXPECT_EQ(this->move({cima}, 800), alto_cima(679, 0)) << "y = 0";
    EXPECT_EQ(this->move({esquerda}, 800), largo_esquerda(0, 56)) << "x = 0";
}

TYPED_TEST(Jogador, TurnsSwingPastTheRightAndBottomBorders) {
    this->poe(largo_direita(623, 250));
    // The border is checked with the size before the turn. Tall at x 679 the right edge is 744, so
    // right is still allowed, and the wide frame then reaches 680 + 177 = 857.
    this->move({cima});
    EXPECT_EQ(this->move({direita}), largo_direita(680, 305)) << "right edge at 857";
    EXPECT_EQ(this->move({direita}), largo_direita(680, 305)) << "680 + 177 is not below 800";
    EXPECT_EQ(this->move({esquerda}), largo_esquerda(679, 305));

    this->poe(alto_baixo(250, 423));
    EXPECT_EQ(this->move({direita}), largo_direita(251, 479));
    // Same at the bottom: wide at y 479 ends at 544, so down is allowed and the tall frame ends at
    // 480 + 177 = 657.
    EXPECT_EQ(this->move({baixo}), alto_baixo(307, 480)) << "bottom edge at 657";
    EXPECT_EQ(this->move({baixo}), alto_baixo(307, 480));
}

TYPED_TEST(Jogador, UpAndRightOnTheTopBorderCrabRightToTheRightBorder) {
    this->poe(alto_cima(250, 0));
    EXPECT_EQ(this->move({cima, direita}), largo_direita(251, 56));
    EXPECT_EQ(this->move({cima, direita}), alto_cima(307, 55));
    EXPECT_EQ(this->move({cima, direita}, 55), alto_cima(307, 0)) << "57 pixels right every 57 frames";
    // A cycle is one step right, one turn up and 55 steps up: 57 frames for 1 + 56 pixels. From
    // 307 eight cycles reach 763; the other twelve cycles' worth of frames change nothing.
    EXPECT_EQ(this->move({cima, direita}, 57 * 20), alto_cima(763, 0)) << "763 + 65 is past 800: right is barred";
}

TYPED_TEST(Jogador, UpAndLeftOnTheTopBorderDriftsRightAndWraps) {
    this->poe(alto_cima(100, 0));
    this->segura({cima, esquerda});
    EXPECT_EQ(this->move({cima, esquerda}), largo_esquerda(99, 56));
    EXPECT_EQ(this->move({cima, esquerda}), alto_cima(155, 55));
    // Here the sideways step goes left, so a cycle gains 56 - 1 = 55 pixels. Left has no check
    // against the right border, so the drift does not end at 800.
    EXPECT_EQ(this->move({cima, esquerda}, 55), alto_cima(155, 0)) << "55 pixels right every 57 frames";
    EXPECT_EQ(this->move({cima, esquerda}, 57 * 10), alto_cima(155 + 550, 0));

    // Past 32767 x wraps negative; then left is barred and it stays put.
    this->poe(alto_cima(32767 - 50, 0));
    int frames = 0;
    // From 32717 the left step gives 32716 and the turn up 32772, which wraps to -32764. The frame
    // limit keeps the loop from hanging should x never turn negative.
    while (this->j.getx() > 0 && frames < 1000) {
        this->move({cima, esquerda});
        ++frames;
    }
    ASSERT_LT(this->j.getx(), 0) << "x wrapped past 32767";
    // At the wrap y is 55, so 100 frames are enough to climb to 0, where up is barred too.
    const Estado preso = this->move({cima, esquerda}, 100);
    EXPECT_LT(preso.x, 0);
    EXPECT_EQ(preso.y, 0);
    EXPECT_EQ(this->move({cima, esquerda}), preso);
    this->move({direita});
    EXPECT_EQ(this->estado().x, preso.x + 1) << "the right key still moves it";
}

TYPED_TEST(Jogador, IgnoresTheOtherPlayersKeys) {
    for (int k : TestFixture::teclas_do_outro()) {
        apoio::solta_teclas();
        key[k] = 1;
        this->j.Movimento();
        EXPECT_EQ(this->estado(), alto_baixo(250, 250)) << "key " << k;
    }
    for (int k : TestFixture::teclas()) {
        // Every own key changes the state, so each starts again from 250, 250. This half also
        // shows that the first loop did not pass merely because the player ignores all keys.
        this->j.inicia(250, 250);
        apoio::solta_teclas();
        key[k] = 1;
        this->j.Movimento();
        EXPECT_NE(this->estado(), alto_baixo(250, 250)) << "key " << k;
    }
}

}  // namespace
