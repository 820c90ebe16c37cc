// Draws the game's three images: the sea and the two boats' sprite sheets.
//
//   desenha_arte DIR   writes DIR/mar.bmp, DIR/Objeto1b.bmp, DIR/Objeto2b.bmp
//
// Everything is computed from fixed numbers, so the same build writes the same
// bytes every time; the committed images are checked against this program.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <allegro.h>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Cor {
    double r, g, b;
};

Cor mistura(Cor a, Cor b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Cor escala(Cor a, double k) { return {a.r * k, a.g * k, a.b * k}; }

int canal(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

int cor_allegro(Cor c) { return makecol24(canal(c.r), canal(c.g), canal(c.b)); }

// Small deterministic generator, so the pictures never depend on the C library.
std::uint32_t mistura_bits(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

double acaso(int i, int j, int semente) {
    const auto k = static_cast<std::uint32_t>(i) * 73856093U ^ static_cast<std::uint32_t>(j) * 19349663U ^
                   static_cast<std::uint32_t>(semente) * 83492791U;
    return (mistura_bits(k) & 0xffffff) / double(0x1000000);
}

// ---------------------------------------------------------------- the sea ---

// The game shows rows 616 to 1799 and jumps back 585 rows, so the whole
// picture repeats every 585 rows: everything below is periodic in y.
constexpr int periodo = 585;
constexpr int largura_mar = 800;
constexpr int altura_mar = 1800;

double suave(double t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of `celula` pixels that wraps every `periodo` rows.
double ruido(double x, double y, int celula, int semente) {
    const int linhas = periodo / celula;
    const double cx = x / celula, cy = y / celula;
    const int i = static_cast<int>(std::floor(cx)), j = static_cast<int>(std::floor(cy));
    const double fx = suave(cx - i), fy = suave(cy - j);
    auto no = [&](int a, int b) { return acaso(a, ((b % linhas) + linhas) % linhas, semente); };
    const double topo = no(i, j) + (no(i + 1, j) - no(i, j)) * fx;
    const double base = no(i, j + 1) + (no(i + 1, j + 1) - no(i, j + 1)) * fx;
    return topo + (base - topo) * fy;
}

// Rolling swell, with crests where it peaks; its phase runs a whole number of
// cycles down one period.
double onda(double x, double y, int ciclos, double inclinacao, double dobra, int semente) {
    const double curva = dobra * (ruido(x, y, 65, semente) - 0.5);
    return std::sin(2 * pi * (ciclos * y / periodo + x * inclinacao / periodo) + curva);
}

Cor pixel_mar(int x, int yy) {
    const double y = yy % periodo;
    const Cor fundo{8, 42, 86}, meio{18, 84, 132}, claro{52, 140, 182}, espuma{214, 236, 246};

    const double profundidade = 0.55 * ruido(x, y, 117, 1) + 0.3 * ruido(x, y, 45, 2) + 0.15 * ruido(x, y, 15, 3);
    Cor c = mistura(fundo, meio, profundidade * 1.3 - 0.15);

    const double ondulacao = 0.6 * onda(x, y, 13, 1.3, 5.0, 4) + 0.4 * onda(x, y, 9, -2.1, 4.0, 5);
    c = mistura(c, claro, (ondulacao - 0.35) * 1.6 * (0.5 + profundidade));

    // Crests break into foam here and there.
    const double crista = onda(x, y, 13, 1.3, 5.0, 4);
    const double quebra = ruido(x, y, 39, 6);
    if (crista > 0.93 && quebra > 0.62) c = mistura(c, espuma, (crista - 0.93) * 14 * (quebra - 0.62) * 3);

    // Glints of sunlight, a pixel or two each.
    const double brilho = acaso(x, static_cast<int>(y), 7);
    if (brilho > 0.9985 && ondulacao > 0.2) c = mistura(c, espuma, 0.8);
    return c;
}

BITMAP* desenha_mar() {
    BITMAP* mar = create_bitmap_ex(24, largura_mar, altura_mar);
    for (int y = 0; y < periodo; ++y)
        for (int x = 0; x < largura_mar; ++x) putpixel(mar, x, y, cor_allegro(pixel_mar(x, y)));
    for (int y = periodo; y < altura_mar; y += periodo)
        blit(mar, mar, 0, 0, 0, y, largura_mar, std::min(periodo, altura_mar - y));
    return mar;
}

// -------------------------------------------------------------- the boats ---

// A boat seen from above, in its own frame: u runs from the bow (0) to the
// stern (176), v across the beam from port (-32) to starboard (32).
constexpr int comprimento = 177;
constexpr int boca = 32;  // half the beam

double meia_largura(double u) {
    if (u < 1) return -1;
    if (u < 70) return boca - 0.5 - (boca - 0.5) * std::pow(1 - u / 70, 1.8);  // the bow
    if (u <= 175) return boca - 0.5 - std::max(0.0, u - 168) * 0.4;             // the transom
    return -1;
}

struct Tinta {
    Cor casco, cabine;
};

// Colour of the boat at (u, v), or nothing (the mask) outside the hull.
// `luz` is how much the starboard side faces the light.
bool pixel_barco(double u, double v, const Tinta& t, double luz, Cor& c) {
    const double w = meia_largura(u);
    const double av = std::abs(v);
    if (w < 0 || av > w) return false;

    const Cor madeira{176, 128, 78}, junta{120, 82, 48}, vidro{34, 58, 84}, metal{60, 64, 70};
    const Cor branco{236, 236, 228};
    const double borda = w - av;  // distance to the gunwale
    const double lado = (v >= 0 ? luz : -luz);

    if (borda < 6) {
        c = escala(t.casco, 0.8 + 0.25 * lado + 0.06 * borda);
    } else {
        c = (static_cast<int>(std::lround(v + 40)) % 6 == 0) ? junta : madeira;
        c = escala(c, 0.92 + 0.1 * lado);
        if (u > 162 && u < 174 && av < 6) c = metal;               // outboard motor
        if (std::hypot(u - 38, v) < 5) c = escala(branco, 0.85);    // bow hatch
        if (std::hypot(u - 38, v) < 3.5) c = junta;
    }
    if (u >= 74 && u < 128 && av < 18) {  // the cabin
        const bool janela = u < 82 && av < 15;
        c = janela ? vidro : escala(t.cabine, 0.95 + 0.12 * lado - 0.004 * av);
        if (u >= 74 && u < 76) c = escala(t.cabine, 0.7);
        if (av > 16) c = escala(t.cabine, 0.7);
    }
    if (u >= 136 && u < 150 && av < 20 && av > 14) c = branco;  // a stripe near the stern
    return true;
}

enum class Rumo { cima, baixo, direita, esquerda };

struct Regiao {
    Rumo rumo;
    int sx, sy, l, h;
};

// Where the game reads each heading's frame, drawn at twice the size.
constexpr Regiao regioes[] = {
    {Rumo::baixo, 11, 5, 65, 177},
    {Rumo::cima, 173, 5, 65, 177},
    {Rumo::esquerda, 349, 3, 177, 65},
    {Rumo::direita, 348, 154, 177, 65},
};

BITMAP* desenha_folha(const Tinta& tinta) {
    BITMAP* folha = create_bitmap_ex(24, 703, 359);
    clear_to_color(folha, makecol24(255, 0, 255));
    for (const Regiao& r : regioes) {
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.l; ++i) {
                double u = 0, v = 0, luz = 0;  // luz: light from the top left
                switch (r.rumo) {
                case Rumo::cima: u = j, v = i - boca, luz = -0.7; break;
                case Rumo::baixo: u = comprimento - 1 - j, v = boca - i, luz = 0.7; break;
                case Rumo::esquerda: u = i, v = boca - j, luz = 0.7; break;
                case Rumo::direita: u = comprimento - 1 - i, v = j - boca, luz = -0.7; break;
                }
                Cor c{};
                if (!pixel_barco(u, v, tinta, luz, c)) continue;
                // Each pixel as a 2 x 2 block from the frame's own corner, so
                // halving it shows exactly this picture.
                rectfill(folha, r.sx + 2 * i, r.sy + 2 * j, r.sx + 2 * i + 1, r.sy + 2 * j + 1, cor_allegro(c));
            }
    }
    return folha;
}

bool grava(const std::string& pasta, const char* nome, BITMAP* bmp) {
    const std::string caminho = pasta + "/" + nome;
    const bool ok = save_bmp(caminho.c_str(), bmp, nullptr) == 0;
    if (!ok) std::fprintf(stderr, "desenha_arte: cannot write %s\n", caminho.c_str());
    destroy_bitmap(bmp);
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: desenha_arte DIR\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(24);
    const std::string pasta = argv[1];
    const Tinta vermelho{{196, 44, 40}, {236, 232, 222}};
    const Tinta amarelo{{236, 190, 28}, {40, 96, 60}};
    bool ok = grava(pasta, "mar.bmp", desenha_mar());
    ok = grava(pasta, "Objeto1b.bmp", desenha_folha(vermelho)) && ok;
    ok = grava(pasta, "Objeto2b.bmp", desenha_folha(amarelo)) && ok;
    return ok ? 0 : 1;
}
END_OF_MAIN()
