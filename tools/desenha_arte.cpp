// Draws the game's pictures: the sea, the two boats' sprite sheets, and the
// program's icons from the same boat.
//
//   desenha_arte imagens DIR   DIR/mar.bmp, DIR/Objeto1b.bmp, DIR/Objeto2b.bmp
//   desenha_arte icones DIR    DIR/jogo-N.png for N = 16, 32, 48, 64, 128
//   desenha_arte ico FILE      FILE: the Windows icon, 32 x 32 at 256 colours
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
#include <vector>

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

// The two players' boats; the icons show player 1's.
const Tinta vermelho{{196, 44, 40}, {236, 232, 222}};
const Tinta amarelo{{236, 190, 28}, {40, 96, 60}};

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
        if (u < 76) c = escala(t.cabine, 0.7);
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

// -------------------------------------------------------------- the icons ---

// An icon: player 1's boat heading up and to the right, on a rounded tile of
// sea, with transparent corners. Each pixel averages 4 x 4 samples.
struct Rgba {
    int r, g, b, a;
};

std::vector<Rgba> desenha_icone(int n) {
    const Cor mar_escuro{10, 52, 100}, mar_claro{36, 120, 170};
    std::vector<Rgba> px(static_cast<std::size_t>(n) * n);
    const double raio = n * 0.18, c = (n - 1) / 2.0;
    const double passo = comprimento * 0.78 / n;  // boat units per icon pixel
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double fx = x + (sx + 0.5) / 4, fy = y + (sy + 0.5) / 4;
                    // The rounded tile.
                    const double dx = std::max(std::abs(fx - n / 2.0) - (n / 2.0 - raio), 0.0);
                    const double dy = std::max(std::abs(fy - n / 2.0) - (n / 2.0 - raio), 0.0);
                    if (dx * dx + dy * dy > raio * raio) continue;
                    Cor cor = mistura(mar_claro, mar_escuro, (fx + fy) / (2.0 * n));
                    // The boat, its axis along the tile's rising diagonal.
                    const double px_ = (fx - 0.5 - c) * passo, py_ = (fy - 0.5 - c) * passo;
                    const double u = (px_ - py_) * -0.70710678 + comprimento / 2.0;
                    const double v = (px_ + py_) * 0.70710678;
                    Cor barco{};
                    if (pixel_barco(u, v, vermelho, -0.7, barco)) cor = barco;
                    r += cor.r, g += cor.g, b += cor.b, a += 1;
                }
            if (a > 0) px[static_cast<std::size_t>(y) * n + x] = {canal(r / a), canal(g / a), canal(b / a), canal(a / 16 * 255)};
        }
    return px;
}

std::uint32_t crc32(const std::string& dados) {
    std::uint32_t crc = 0xffffffffU;
    for (unsigned char ch : dados) {
        crc ^= ch;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

void poe32(std::string& s, std::uint32_t v) {
    for (int k = 3; k >= 0; --k) s += static_cast<char>(v >> (8 * k) & 0xff);
}

void poe_le(std::string& s, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) s += static_cast<char>(v >> (8 * k) & 0xff);
}

// A PNG with its pixels in stored (uncompressed) deflate blocks: icons are
// small, and this needs no library.
std::string png(const std::vector<Rgba>& px, int n) {
    std::string cru;
    for (int y = 0; y < n; ++y) {
        cru += '\0';
        for (int x = 0; x < n; ++x) {
            const Rgba& p = px[static_cast<std::size_t>(y) * n + x];
            cru += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b), static_cast<char>(p.a)};
        }
    }
    std::string z = "\x78\x01";
    for (std::size_t i = 0; i < cru.size(); i += 65535) {
        const std::size_t tam = std::min<std::size_t>(65535, cru.size() - i);
        z += static_cast<char>(i + tam == cru.size() ? 1 : 0);
        poe_le(z, static_cast<std::uint32_t>(tam), 2);
        poe_le(z, static_cast<std::uint32_t>(~tam & 0xffff), 2);
        z += cru.substr(i, tam);
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : cru) a = (a + ch) % 65521, b = (b + a) % 65521;
    poe32(z, b << 16 | a);

    auto pedaco = [](std::string& s, const char* tipo, const std::string& dados) {
        poe32(s, static_cast<std::uint32_t>(dados.size()));
        const std::string corpo = tipo + dados;
        s += corpo;
        poe32(s, crc32(corpo));
    };
    std::string ihdr;
    poe32(ihdr, static_cast<std::uint32_t>(n));
    poe32(ihdr, static_cast<std::uint32_t>(n));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    std::string s = "\x89PNG\r\n\x1a\n";
    pedaco(s, "IHDR", ihdr);
    pedaco(s, "IDAT", z);
    pedaco(s, "IEND", "");
    return s;
}

// The Windows icon file: one 32 x 32 image at 8 bits per pixel, its colours
// taken to a fixed 6 x 7 x 6 cube; transparency in the AND mask.
std::string ico() {
    constexpr int n = 32;
    const std::vector<Rgba> px = desenha_icone(n);
    auto nivel = [](int v, int niveis) { return (v * (niveis - 1) + 127) / 255; };
    std::string paleta;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                poe_le(paleta, static_cast<std::uint32_t>((b * 255 / 5) | (g * 255 / 6) << 8 | (r * 255 / 5) << 16), 4);
    paleta.resize(256 * 4, '\0');
    std::string indices, mascara;
    for (int y = n - 1; y >= 0; --y) {  // bottom-up
        std::uint32_t bits = 0;
        for (int x = 0; x < n; ++x) {
            const Rgba& p = px[static_cast<std::size_t>(y) * n + x];
            const bool opaco = p.a >= 128;
            indices += static_cast<char>(opaco ? nivel(p.r, 6) * 42 + nivel(p.g, 7) * 6 + nivel(p.b, 6) : 0);
            if (!opaco) bits |= 0x80000000U >> x;
        }
        poe32(mascara, bits);
    }
    std::string dib;
    poe_le(dib, 40, 4);
    poe_le(dib, n, 4);
    poe_le(dib, 2 * n, 4);  // image and mask
    poe_le(dib, 1, 2);
    poe_le(dib, 8, 2);
    poe_le(dib, 0, 4);
    poe_le(dib, static_cast<std::uint32_t>(indices.size() + mascara.size()), 4);
    poe_le(dib, 0, 4);
    poe_le(dib, 0, 4);
    poe_le(dib, 256, 4);
    poe_le(dib, 0, 4);
    dib += paleta + indices + mascara;

    std::string s;
    poe_le(s, 0, 2);
    poe_le(s, 1, 2);  // an icon
    poe_le(s, 1, 2);  // one image
    s += static_cast<char>(n);
    s += static_cast<char>(n);
    s += '\0';  // 256 colours
    s += '\0';
    poe_le(s, 1, 2);
    poe_le(s, 8, 2);
    poe_le(s, static_cast<std::uint32_t>(dib.size()), 4);
    poe_le(s, 6 + 16, 4);
    return s + dib;
}

bool grava_bytes(const std::string& caminho, const std::string& bytes) {
    std::FILE* f = std::fopen(caminho.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
    if (!ok) std::fprintf(stderr, "desenha_arte: cannot write %s\n", caminho.c_str());
    return ok;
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
    const std::string modo = argc == 3 ? argv[1] : "";
    if (modo != "imagens" && modo != "icones" && modo != "ico") {
        std::fprintf(stderr, "usage: desenha_arte imagens DIR | icones DIR | ico FILE\n");
        return 2;
    }
    const std::string destino = argv[2];
    if (modo == "ico") return grava_bytes(destino, ico()) ? 0 : 1;
    if (modo == "icones") {
        bool ok = true;
        for (int n : {16, 32, 48, 64, 128})
            ok = grava_bytes(destino + "/jogo-" + std::to_string(n) + ".png", png(desenha_icone(n), n)) && ok;
        return ok ? 0 : 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(24);
    bool ok = grava(destino, "mar.bmp", desenha_mar());
    ok = grava(destino, "Objeto1b.bmp", desenha_folha(vermelho)) && ok;
    ok = grava(destino, "Objeto2b.bmp", desenha_folha(amarelo)) && ok;
    return ok ? 0 : 1;
}
END_OF_MAIN()
