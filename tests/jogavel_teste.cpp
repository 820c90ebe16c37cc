// Play-through in a real window: the shipped program under its own X server,
// steered with real key events, judged by what the window shows. Nothing
// here counts frames or assumes a frame rate: the checks wait for a figure to
// come to rest (at a border, against the other) and read where it stopped.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "apoio.h"
#include "janela.h"

namespace {

using janela::Cor;
using janela::milliseconds;
using namespace std::chrono_literals;

constexpr int nenhum = -1;

// One flat colour per frame and per player, all with a strong blue that no row
// of the fixture sea has; in the order down, up, right, left.
const Cor cores[2][4] = {
    {{255, 255, 255}, {255, 255, 128}, {255, 128, 255}, {255, 128, 128}},
    {{0, 255, 255}, {0, 255, 128}, {128, 255, 255}, {0, 128, 255}},
};
const char* const nomes_quadro[] = {"down", "up", "right", "left"};

// What the window shows of one figure: the frame and the visible rectangle.
struct Figura {
    int quadro = nenhum;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive, clipped to the window
    int largura() const { return x1 - x0 + 1; }
    int altura() const { return y1 - y0 + 1; }
    bool operator==(const Figura& o) const {
        return quadro == o.quadro && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

std::string texto(int jogador, const Figura& f) {
    std::ostringstream os;
    os << "player " << jogador + 1;
    if (f.quadro == nenhum) return os.str() + " not in the window";
    os << " shows its " << nomes_quadro[f.quadro] << " frame at (" << f.x0 << ", " << f.y0 << "), " << f.largura()
       << " x " << f.altura() << " visible";
    return os.str();
}

struct Cena {
    Figura jogador[2];
    int mascara = 0;         // pixels in the mask colour
    int estranhos = 0;       // pixels that are neither sea nor figure
    int linha_do_topo = -1;  // the sea row at the window's top left
};

// The fixture sea's row r, as the in-process helper colours it.
int linha(const Cor& c) {
    auto v = [](int canal) { return (canal * 31 + 127) / 255; };
    if (c.b > 40) return -1;
    return v(c.r) | v(c.g) << 5 | v(c.b) << 10;
}

Cena le(const janela::Imagem& img) {
    Cena c;
    for (int y = 0; y < img.altura; ++y)
        for (int x = 0; x < img.largura; ++x) {
            const Cor& p = img.em(x, y);
            if (p.perto({255, 0, 255})) ++c.mascara;
            bool figura = false;
            for (int j = 0; j < 2; ++j)
                for (int q = 0; q < 4; ++q)
                    if (p.perto(cores[j][q])) {
                        Figura& f = c.jogador[j];
                        if (f.quadro == nenhum) f = {q, x, y, x, y};
                        else if (f.quadro != q) f.quadro = 4;  // two frames at once: torn capture
                        f.x0 = std::min(f.x0, x), f.x1 = std::max(f.x1, x);
                        f.y0 = std::min(f.y0, y), f.y1 = std::max(f.y1, y);
                        figura = true;
                    }
            if (!figura && linha(p) < 0) ++c.estranhos;
        }
    c.linha_do_topo = linha(img.em(0, 0));
    return c;
}

class Partida : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        set_color_depth(24);
        pasta.grava("mar.bmp", apoio::mar_numerado());
        for (int j = 0; j < 2; ++j) {
            auto cor = [&](int q) { return makecol(cores[j][q].r, cores[j][q].g, cores[j][q].b); };
            BITMAP* folha = apoio::folha_plana(cor(0), cor(1), cor(2), cor(3));
            // A hole in the mask colour inside each frame: the sea must show
            // through it at every depth.
            for (const apoio::Regiao& r : {apoio::baixo, apoio::cima, apoio::direita, apoio::esquerda})
                rectfill(folha, r.sx + r.l - 10, r.sy + r.h - 10, r.sx + r.l + 9, r.sy + r.h + 9,
                         makecol(255, 0, 255));
            pasta.grava(j == 0 ? "Objeto1b.bmp" : "Objeto2b.bmp", folha);
        }
        x = std::make_unique<janela::Servidor>(GetParam());
        jogo = std::make_unique<janela::Processo>(
            JOGO_BIN, pasta.raiz(), std::vector<std::string>{"HOME=" + home.caminho(), "DISPLAY=" + x->nome()});
        w = janela::janela_do_jogo(x->d(), 10s);
        ASSERT_NE(w, 0u) << "no game window; stderr: " << jogo->erro();
        ASSERT_TRUE(espera([](const Cena& c) { return c.jogador[0].quadro != nenhum && c.jogador[1].quadro != nenhum; }))
            << "the figures never showed";
    }

    void TearDown() override {
        if (HasFailure() && w) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string nome = std::string(info->test_suite_name()) + "." + info->name();
            for (char& ch : nome)
                if (ch == '/') ch = '_';
            std::filesystem::create_directories(CAPTURAS_DIR);
            const std::string caminho = std::string(CAPTURAS_DIR) + "/" + nome + ".ppm";
            ultima.grava(caminho);
            std::cerr << "what the window showed: " << caminho << "\n";
        }
        for (const char* t : {"Up", "Down", "Right", "Left", "w", "s", "d", "a", "Escape"}) janela::solta(x->d(), t);
    }

    Cena olha() {
        ultima = janela::captura(x->d(), w);
        return le(ultima);
    }

    // Looks until two captures in a row agree and satisfy `condicao`.
    bool espera(const std::function<bool(const Cena&)>& condicao, milliseconds prazo = 20s) {
        const auto fim = std::chrono::steady_clock::now() + prazo;
        Cena antes = olha();
        while (std::chrono::steady_clock::now() < fim) {
            std::this_thread::sleep_for(30ms);
            const Cena agora = olha();
            if (agora.jogador[0] == antes.jogador[0] && agora.jogador[1] == antes.jogador[1] && condicao(agora))
                return true;
            antes = agora;
        }
        return false;
    }

    // Holds the keys until the figures stop changing on screen (two looks
    // 300 ms apart agree), then lets go; returns what the window shows.
    Cena segura_ate_parar(std::initializer_list<const char*> teclas, milliseconds prazo = 60s) {
        for (const char* t : teclas) janela::aperta(x->d(), t);
        const auto fim = std::chrono::steady_clock::now() + prazo;
        Cena antes = olha();
        while (std::chrono::steady_clock::now() < fim) {
            std::this_thread::sleep_for(300ms);
            const Cena agora = olha();
            if (agora.jogador[0] == antes.jogador[0] && agora.jogador[1] == antes.jogador[1]) break;
            antes = agora;
        }
        for (const char* t : teclas) janela::solta(x->d(), t);
        std::this_thread::sleep_for(100ms);
        return parada();
    }

    // Holds the keys briefly, then returns the window once it is still.
    Cena toca(std::initializer_list<const char*> teclas) {
        janela::segura(x->d(), teclas, 200ms);
        return parada();
    }

    Cena parada() {
        espera([](const Cena&) { return true; }, 5s);
        return le(ultima);
    }

    apoio::PastaDeJogo pasta;
    janela::Pasta home;
    std::unique_ptr<janela::Servidor> x;
    std::unique_ptr<janela::Processo> jogo;
    Window w = 0;
    janela::Imagem ultima;
};

// The figure's frame and visible rectangle, as expected.
::testing::AssertionResult esta(const Cena& c, int j, int quadro, int x0, int y0, int x1, int y1) {
    const Figura esperado{quadro, x0, y0, x1, y1};
    if (c.jogador[j] == esperado) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << texto(j, c.jogador[j]) << "; expected " << texto(j, esperado);
}

// Visible rectangle of a figure at (x, y), l x h, clipped to the window.
::testing::AssertionResult em(const Cena& c, int j, int quadro, int x, int y, int l, int h) {
    return esta(c, j, quadro, std::max(x, 0), std::max(y, 0), std::min(x + l, 800) - 1, std::min(y + h, 600) - 1);
}

enum { baixo, cima, direita, esquerda };

TEST_P(Partida, StartsTallFacingDownOnTheSea) {
    const Cena c = parada();
    EXPECT_TRUE(em(c, 0, baixo, 250, 250, 65, 177));
    EXPECT_TRUE(em(c, 1, baixo, 450, 250, 65, 177));
    EXPECT_EQ(c.mascara, 0) << "the mask colour shows on screen";
    EXPECT_EQ(c.estranhos, 0) << "pixels that are neither sea nor figure";
    EXPECT_GE(c.linha_do_topo, 616);
    EXPECT_LE(c.linha_do_topo, 1200);
}

TEST_P(Partida, EscapeHeldEndsWithStatusZero) {
    janela::aperta(x->d(), "Escape");
    const auto status = jogo->espera(10s);
    ASSERT_TRUE(status) << "still running with Escape held";
    EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(Profundidades, Partida, ::testing::Values(24, 16, 15),
                         [](const auto& i) { return std::to_string(i.param) + "bits"; });

// Steering and blocking read the same at any depth: one depth serves.
using Jogada = Partida;

TEST_P(Jogada, EachKeyMovesOnlyItsOwnFigureOneWayAtATime) {
    // Up and right together: up wins while there is room above.
    Cena c = toca({"Up", "Right"});
    EXPECT_EQ(c.jogador[0].quadro, cima) << texto(0, c.jogador[0]);
    EXPECT_EQ(c.jogador[0].x0, 250) << texto(0, c.jogador[0]);
    EXPECT_LT(c.jogador[0].y0, 250) << texto(0, c.jogador[0]);
    EXPECT_TRUE(em(c, 1, baixo, 450, 250, 65, 177)) << "player 2 moved on player 1's keys";

    // W alone: only player 2 goes, up, and keeps its column.
    const Figura p1 = c.jogador[0];
    c = toca({"w"});
    EXPECT_TRUE(c.jogador[0] == p1) << texto(0, c.jogador[0]);
    EXPECT_EQ(c.jogador[1].quadro, cima) << texto(1, c.jogador[1]);
    EXPECT_EQ(c.jogador[1].x0, 450) << texto(1, c.jogador[1]);
    EXPECT_LT(c.jogador[1].y0, 250) << texto(1, c.jogador[1]);

    // A turns player 2 wide: 56 pixels down, one step (or more) left.
    const Figura p2 = c.jogador[1];
    c = toca({"a"});
    EXPECT_EQ(c.jogador[1].quadro, esquerda) << texto(1, c.jogador[1]);
    EXPECT_EQ(c.jogador[1].y0, p2.y0 + 56) << texto(1, c.jogador[1]);
    EXPECT_LT(c.jogador[1].x0, 450) << texto(1, c.jogador[1]);
    EXPECT_EQ(c.jogador[1].altura(), 65);
    EXPECT_TRUE(c.jogador[0] == p1) << texto(0, c.jogador[0]);
}

TEST_P(Jogada, BordersStopTheFiguresAndTurnsSwingPastThem) {
    // Player 2 to the top right corner and back down: y 0, then x + l = 800.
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
