#pragma once
// A game in a real window, for the play-through tests: the program under its
// own X server, fixture images that make each figure and frame one flat
// colour, and readers of what the window shows. Nothing here counts frames or
// assumes a frame rate: checks wait for the figures to come to rest.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "apoio.h"
#include "janela.h"
#include "mundo/mundo.h"
#include "processo.h"

namespace partida {

using namespace std::chrono_literals;
using janela::Cor;
using janela::milliseconds;

inline constexpr int nenhum = -1;
inline constexpr int rasgada = 4;  // two frames of one figure at once: a capture torn mid-copy

// One flat colour per frame and per player, all with a strong blue that no row
// of the fixture sea has; in the order down, up, right, left.
inline const Cor cores[2][4] = {
    {{255, 255, 255}, {255, 255, 128}, {255, 128, 255}, {255, 128, 128}},
    {{0, 255, 255}, {0, 255, 128}, {128, 255, 255}, {0, 128, 255}},
};
inline const char* const nomes_quadro[] = {"down", "up", "right", "left"};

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

inline std::string texto(int jogador, const Figura& f) {
    std::ostringstream os;
    os << "player " << jogador + 1;
    if (f.quadro == nenhum) return os.str() + " not in the window";
    if (f.quadro == rasgada) return os.str() + " shows two frames at once (a capture torn mid-frame)";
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

// The fixture sea's row r, as the in-process helper colours it (code r + 1,
// so black, which an unpainted or cleared area shows, is no row).
inline int linha(const Cor& c) {
    auto v = [](int canal) { return (canal * 31 + 127) / 255; };
    if (c.b > 40) return -1;
    const int codigo = v(c.r) | v(c.g) << 5 | v(c.b) << 10;
    return codigo == 0 ? -1 : codigo - 1;
}

inline Cena le(const janela::Imagem& img) {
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
                        else if (f.quadro != q) f.quadro = rasgada;
                        f.x0 = std::min(f.x0, x), f.x1 = std::max(f.x1, x);
                        f.y0 = std::min(f.y0, y), f.y1 = std::max(f.y1, y);
                        figura = true;
                    }
            if (!figura && linha(p) < 0) ++c.estranhos;
        }
    c.linha_do_topo = linha(img.em(0, 0));
    return c;
}

// The sea's row at the window's top, read at its corners, of which the two
// figures hide two at most; `w`'s image of the window at (ox, oy). -1 if no
// corner shows the sea.
inline int topo_do_mar(Display* d, Window w, int ox = 0, int oy = 0) {
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}}) {
        const int r = linha(janela::captura(d, w, ox + x, oy + y));
        if (r >= 0) return r - y;
    }
    return -1;
}

// The rows the fixture sea has scrolled by, counted off looks at it: the game
// drew a frame or more for each. The looks come far more often than half a
// pass (585 rows, a quarter of a second at full speed); a look that seems
// to go further is one that read a corner the last frame had not reached
// yet, a frame behind, and counts nothing.
class Rolagem {
public:
    Rolagem(Display* d, Window w, int ox = 0, int oy = 0) : d_(d), w_(w), ox_(ox), oy_(oy) { olha(); }
    int olha() {
        constexpr int passe = mundo::periodo_mar;
        const int agora = topo_do_mar(d_, w_, ox_, oy_);
        if (agora < 0) return linhas_;
        const int passo = ((antes_ - agora) % passe + passe) % passe;
        if (antes_ < 0 || passo < passe / 2) {
            if (antes_ >= 0) linhas_ += passo;
            antes_ = agora;
        }
        return linhas_;
    }
    // Looks until the sea has scrolled `n` rows more, up to `fim` or for
    // `prazo`; whether it has.
    bool rola(int n, std::chrono::steady_clock::time_point fim) {
        const int alvo = linhas_ + n;
        while (olha() < alvo) {
            if (std::chrono::steady_clock::now() >= fim) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    bool rola(int n, milliseconds prazo = processo::paciencia) { return rola(n, std::chrono::steady_clock::now() + prazo); }

private:
    Display* d_;
    Window w_;
    int ox_, oy_;
    int antes_ = -1, linhas_ = 0;
};

// The sea's rows in which a key pressed or let go surely reaches the game,
// whose library takes its key events every 10 ms: some 850 frames, about
// 200 ms on an idle machine, and longer on a loaded one, as it draws fewer.
inline constexpr int linhas_para_uma_tecla = 400;

// The three fixture images, written into `pasta`: the colour-coded sea and
// the flat-coloured sheets.
inline void grava_imagens(const std::string& pasta) {
    set_color_depth(24);
    apoio::grava_bmp24(pasta + "/mar.bmp", apoio::mar_numerado());
    for (int j = 0; j < 2; ++j) {
        auto cor = [&](int q) { return makecol(cores[j][q].r, cores[j][q].g, cores[j][q].b); };
        BITMAP* folha = apoio::folha_plana(cor(0), cor(1), cor(2), cor(3));
        // A hole in the mask colour inside each frame: the sea must show
        // through it at every depth.
        for (const apoio::Regiao& r : {apoio::baixo, apoio::cima, apoio::direita, apoio::esquerda})
            rectfill(folha, r.sx + r.l - 10, r.sy + r.h - 10, r.sx + r.l + 9, r.sy + r.h + 9, makecol(255, 0, 255));
        apoio::grava_bmp24(pasta + (j == 0 ? "/Objeto1b.bmp" : "/Objeto2b.bmp"), folha);
    }
}

class Partida : public ::testing::TestWithParam<int> {
protected:
    virtual std::string programa() const { return JOGO_BIN; }
    virtual std::vector<std::string> ambiente() const { return {}; }

    void SetUp() override {
        grava_imagens(pasta.raiz() + "/Arquivos/Imagens");
        x = std::make_unique<janela::Servidor>(GetParam());
        std::vector<std::string> env{"HOME=" + home.caminho(), "DISPLAY=" + x->nome()};
        const std::vector<std::string> extra = ambiente();
        env.insert(env.end(), extra.begin(), extra.end());
        jogo = std::make_unique<processo::Processo>(programa(), pasta.raiz(), env);
        w = janela::janela_do_jogo(x->d(), processo::paciencia);
        ASSERT_NE(w, 0u) << "no game window; stderr: " << jogo->erro();
        ASSERT_TRUE(espera([](const Cena& c) { return c.jogador[0].quadro != nenhum && c.jogador[1].quadro != nenhum; }))
            << "the figures never showed";
    }

    void TearDown() override {
        if (!x) return;  // no server came up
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
        try {
            ultima = janela::captura(x->d(), w);
        } catch (const std::runtime_error& e) {
            const auto fim = jogo->espera(1s);
            throw std::runtime_error(std::string(e.what()) + " (exit " + (fim ? std::to_string(*fim) : "none yet") +
                                     "); its standard error: " + jogo->erro());
        }
        return le(ultima);
    }

    // Looks until two captures in a row agree and satisfy `condicao`, with
    // frames of the game between them (a figure held to a key moves a pixel
    // in each).
    bool espera(const std::function<bool(const Cena&)>& condicao, milliseconds prazo = processo::paciencia) {
        const auto fim = std::chrono::steady_clock::now() + prazo;
        Rolagem mar(x->d(), w);
        Cena antes = olha();
        while (std::chrono::steady_clock::now() < fim) {
            if (!mar.rola(3, fim)) break;
            const Cena agora = olha();
            if (agora.jogador[0] == antes.jogador[0] && agora.jogador[1] == antes.jogador[1] && condicao(agora))
                return true;
            antes = agora;
        }
        return false;
    }

    // Holds the keys until the figures stop changing on screen (three looks
    // agree, each at least 300 ms and 300 sea rows after the last, so that
    // a game starved of the processor for a moment is not taken for one at
    // rest), then lets go; returns what the window shows once the game has
    // seen them go.
    Cena segura_ate_parar(std::initializer_list<const char*> teclas, milliseconds prazo = processo::paciencia) {
        for (const char* t : teclas) janela::aperta(x->d(), t);
        const auto fim = std::chrono::steady_clock::now() + prazo;
        Rolagem mar(x->d(), w);
        Cena antes = olha();
        for (int iguais = 0; iguais < 2 && std::chrono::steady_clock::now() < fim;) {
            const auto proximo = std::chrono::steady_clock::now() + 300ms;
            if (!mar.rola(300, fim)) break;
            std::this_thread::sleep_until(proximo);
            const Cena agora = olha();
            const bool igual = agora.jogador[0] == antes.jogador[0] && agora.jogador[1] == antes.jogador[1];
            iguais = igual ? iguais + 1 : 0;
            antes = agora;
        }
        for (auto t = std::rbegin(teclas); t != std::rend(teclas); ++t) janela::solta(x->d(), *t);
        return parada();
    }

    // Holds the keys while the game draws the frames it needs to see them,
    // then returns the window once still.
    Cena toca(std::initializer_list<const char*> teclas) {
        for (const char* t : teclas) janela::aperta(x->d(), t);
        Rolagem(x->d(), w).rola(linhas_para_uma_tecla);
        for (auto t = std::rbegin(teclas); t != std::rend(teclas); ++t) janela::solta(x->d(), *t);
        return parada();
    }

    // The window once the game has seen the keys go (the frames for it) and
    // the figures stand still.
    Cena parada() {
        Rolagem(x->d(), w).rola(linhas_para_uma_tecla);
        espera([](const Cena&) { return true; });
        return le(ultima);
    }

    apoio::PastaDeJogo pasta;
    processo::Pasta home;
    std::unique_ptr<janela::Servidor> x;
    std::unique_ptr<processo::Processo> jogo;
    Window w = 0;
    janela::Imagem ultima;
};

// The figure's frame and visible rectangle, as expected.
inline ::testing::AssertionResult esta(const Cena& c, int j, int quadro, int x0, int y0, int x1, int y1) {
    const Figura esperado{quadro, x0, y0, x1, y1};
    if (c.jogador[j] == esperado) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << texto(j, c.jogador[j]) << "; expected " << texto(j, esperado);
}

// Visible rectangle of a figure at (x, y), l x h, clipped to the window.
inline ::testing::AssertionResult em(const Cena& c, int j, int quadro, int x, int y, int l, int h) {
    return esta(c, j, quadro, std::max(x, 0), std::max(y, 0), std::min(x + l, 800) - 1, std::min(y + h, 600) - 1);
}

enum { baixo, cima, direita, esquerda };

}  // namespace partida
