// Draws the game's pictures: the sea, the two boats' sprite sheets and the
// desktop icons from the same boat; and the Windows program icon from the
// library's own standard icon.
//
//   desenha_arte imagens DIR   the sea and the two sheets in DIR, by the names
//                              the game opens them by
//   desenha_arte icones DIR    DIR/jogo-N.png for each size the package installs
//   desenha_arte ico FILE      FILE: the Windows icon, the library's own icon at
//                              32 x 32 and 256 colours, made by icotool
//   desenha_arte modelo FILE   FILE: the sheet template a player paints over,
//                              as a PNG
//
// It exits 0 when every file is written whole, 1 when one is not, 2 on a
// usage error; what it wrote of a file it could not finish is removed.
//
// Everything is computed from fixed numbers with the four basic operations
// and square roots, which IEEE arithmetic rounds the same everywhere; no
// result that decides a pixel goes through the maths library, so the same
// source writes the same bytes on any machine. The committed pictures are
// checked against this program.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <allegro.h>
#include <png.h>

#include "mundo/folha.h"
#include "icones.h"
#include "mundo/mundo.h"

// The library's standard icon, the XPM its X11 port puts on every window.
extern "C" void* allegro_icon;

namespace {

// Where pixel (x, y) of a w-wide picture is kept; (0, h) is the size of a
// w x h one.
std::size_t indice(int x, int y, int w) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
}

constexpr double pi = 3.14159265358979323846;

// The sine by its series, on the argument brought into [-pi, pi]: only the
// basic operations, so every machine gets the same bits.
double seno(double x) {
    x -= 2 * pi * static_cast<double>(static_cast<long long>(x / (2 * pi) + (x < 0 ? -0.5 : 0.5)));
    double termo = x, soma = x;
    for (int n = 1; n < 12; ++n) {
        termo *= -x * x / ((2 * n) * (2 * n + 1));
        soma += termo;
    }
    return soma;
}

double distancia(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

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

// The game shows the rows down to the last of altura_mar and jumps back a
// period, so the whole picture repeats: everything below is periodic in y.
constexpr int periodo = mundo::periodo_mar;
constexpr int largura_mar = mundo::largura_tela;
constexpr int altura_mar = mundo::altura_mar;

double suave(double t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of `celula` pixels that wraps every `periodo` rows.
double ruido(double x, double y, int celula, int semente) {
    const int linhas = periodo / celula;
    const double cx = x / celula, cy = y / celula;
    const int i = static_cast<int>(std::floor(cx)), j = static_cast<int>(std::floor(cy));  // exact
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
    return seno(2 * pi * (ciclos * y / periodo + x * inclinacao / periodo) + curva);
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

// A 24-bit picture, or nullptr, said, when there is no memory for it.
BITMAP* cria(int w, int h) {
    BITMAP* b = create_bitmap_ex(24, w, h);
    if (!b) std::fprintf(stderr, "desenha_arte: no memory for a %d x %d picture\n", w, h);
    return b;
}

BITMAP* desenha_mar() {
    BITMAP* mar = cria(largura_mar, altura_mar);
    if (!mar) return nullptr;
    for (int y = 0; y < periodo; ++y)
        for (int x = 0; x < largura_mar; ++x) putpixel(mar, x, y, cor_allegro(pixel_mar(x, y)));
    for (int y = periodo; y < altura_mar; y += periodo)
        blit(mar, mar, 0, 0, 0, y, largura_mar, std::min(periodo, altura_mar - y));
    return mar;
}

// -------------------------------------------------------------- the boats ---

// A boat seen from above, in its own frame: u runs from the bow (0) to the
// stern (176), v across the beam from port (-32) to starboard (32). It is
// as long as a frame heading up or down is tall.
constexpr int comprimento = folha::quadro(folha::Direcao::baixo).h;
constexpr int boca = 32;  // half the beam

double meia_largura(double u) {
    if (u < 1) return -1;
    if (u < 70) {  // the bow: a curve close to t to the power 1.8
        const double t = 1 - u / 70;
        return boca - 0.5 - (boca - 0.5) * t * t * (1.2 - 0.2 * t);
    }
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
        if (distancia(u - 38, v) < 5) c = escala(branco, 0.85);    // bow hatch
        if (distancia(u - 38, v) < 3.5) c = junta;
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

using folha::Direcao;

BITMAP* desenha_folha(const Tinta& tinta) {
    BITMAP* b = cria(folha::largura, folha::altura);
    if (!b) return nullptr;
    clear_to_color(b, makecol24(255, 0, 255));
    for (Direcao d : {Direcao::baixo, Direcao::cima, Direcao::esquerda, Direcao::direita}) {
        const folha::Quadro& r = folha::quadro(d);
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.l; ++i) {
                double u = 0, v = 0, luz = 0;  // luz: light from the top left
                switch (d) {
                case Direcao::cima: u = j, v = i - boca, luz = -0.7; break;
                case Direcao::baixo: u = comprimento - 1 - j, v = boca - i, luz = 0.7; break;
                case Direcao::esquerda: u = i, v = boca - j, luz = 0.7; break;
                case Direcao::direita: u = comprimento - 1 - i, v = j - boca, luz = -0.7; break;
                }
                Cor c{};
                if (!pixel_barco(u, v, tinta, luz, c)) continue;
                // Each pixel as a 2 x 2 block from the frame's own corner, so
                // halving it shows exactly this picture.
                rectfill(b, r.sx + 2 * i, r.sy + 2 * j, r.sx + 2 * i + 1, r.sy + 2 * j + 1, cor_allegro(c));
            }
    }
    return b;
}

// -------------------------------------------------------------- the icons ---

// An icon: player 1's boat heading up and to the right, on a rounded tile of
// sea, with transparent corners. Each pixel averages 4 x 4 samples.
struct Rgba {
    int r, g, b, a;
};

std::vector<Rgba> desenha_icone(int n) {
    const Cor mar_escuro{10, 52, 100}, mar_claro{36, 120, 170};
    std::vector<Rgba> px(indice(0, n, n));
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
            if (a > 0) px[indice(x, y, n)] = {canal(r / a), canal(g / a), canal(b / a), canal(a / 16 * 255)};
        }
    return px;
}

// Says so when a file could not be written whole and, when this program
// had opened it, removes what was written of it: only a plain file, never a
// device given as the destination.
bool escrito(const std::string& caminho, bool ok, bool aberto) {
    if (ok) return true;
    std::fprintf(stderr, "desenha_arte: cannot write %s\n", caminho.c_str());
    struct stat st {};
    if (aberto && stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(caminho.c_str());
    return false;
}

// An RGBA PNG through libpng, at its best compression and with no time
// stamp, so the bytes depend on the pixels alone.
bool grava_png(const std::string& caminho, const std::vector<Rgba>& px, int w, int h) {
    std::FILE* f = std::fopen(caminho.c_str(), "wb");
    png_structp png = f ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    // Made before setjmp: libpng's error path longjmps, which would skip the
    // destructor of anything constructed after it.
    std::vector<png_byte> linha(indice(0, 4, w));
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgba& p = px[indice(x, y, w)];
                const std::size_t i = static_cast<std::size_t>(x) * 4;
                linha[i] = static_cast<png_byte>(p.r), linha[i + 1] = static_cast<png_byte>(p.g);
                linha[i + 2] = static_cast<png_byte>(p.b), linha[i + 3] = static_cast<png_byte>(p.a);
            }
            png_write_row(png, linha.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (f) ok = std::fclose(f) == 0 && ok;
    return escrito(caminho, ok, f != nullptr);
}

bool grava_png(const std::string& caminho, const std::vector<Rgba>& px, int n) { return grava_png(caminho, px, n, n); }

// ------------------------------------------------ the library's icon ---

// The XPM as the library holds it: "w h colours 1", one line per colour
// ("c #RRGGBB" or "c None"), then the rows.
bool le_icone_da_biblioteca(std::vector<Rgba>& px, int& w, int& h) {
    const char* const* xpm = static_cast<const char* const*>(allegro_icon);
    int cores = 0, por_pixel = 0;
    if (!xpm || std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &cores, &por_pixel) != 4 || por_pixel != 1) return false;
    Rgba tabela[256] = {};
    for (int i = 0; i < cores; ++i) {
        const auto ch = static_cast<unsigned char>(xpm[1 + i][0]);
        unsigned rgb = 0;
        if (std::sscanf(xpm[1 + i] + 1, " c #%6x", &rgb) == 1)
            tabela[ch] = {static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 255), static_cast<int>(rgb & 255), 255};
    }
    px.assign(indice(0, h, w), Rgba{});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[indice(x, y, w)] = tabela[static_cast<unsigned char>(xpm[1 + cores + y][x])];
    return true;
}

// Scaled by area to n x n in whole numbers: each target pixel averages the
// opaque parts of the source pixels under it and is opaque where more than
// half of it is.
std::vector<Rgba> reduz(const std::vector<Rgba>& fonte, int w, int h, int n) {
    std::vector<Rgba> px(indice(0, n, n));
    auto sobrepoe = [](int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); };
    for (int ty = 0; ty < n; ++ty)
        for (int tx = 0; tx < n; ++tx) {
            // In units of 1/(w n): target pixel tx spans [tx w, (tx + 1) w), source sx [sx n, (sx + 1) n).
            long r = 0, g = 0, b = 0, opaco = 0;
            for (int sy = ty * h / n; sy < h && sy * n < (ty + 1) * h; ++sy)
                for (int sx = tx * w / n; sx < w && sx * n < (tx + 1) * w; ++sx) {
                    const Rgba& p = fonte[indice(sx, sy, w)];
                    const long peso = static_cast<long>(sobrepoe(tx * w, (tx + 1) * w, sx * n, (sx + 1) * n)) *
                                      sobrepoe(ty * h, (ty + 1) * h, sy * n, (sy + 1) * n);
                    if (p.a == 0 || peso == 0) continue;
                    r += peso * p.r, g += peso * p.g, b += peso * p.b, opaco += peso;
                }
            if (2 * opaco > static_cast<long>(w) * h) {
                auto media = [&](long soma) { return static_cast<int>((2 * soma + opaco) / (2 * opaco)); };
                px[indice(tx, ty, n)] = {media(r), media(g), media(b), 255};
            }
        }
    return px;
}

// save_bmp does not look at the closing of its file, where the last of the
// data is written; this does.
bool grava(const std::string& pasta, const char* nome, BITMAP* bmp) {
    if (!bmp) return false;
    const std::string caminho = pasta + "/" + nome;
    PACKFILE* f = pack_fopen(caminho.c_str(), F_WRITE);
    bool ok = f && save_bmp_pf(f, bmp, nullptr) == 0;
    if (f) ok = pack_fclose(f) == 0 && ok;
    destroy_bitmap(bmp);
    return escrito(caminho, ok, f != nullptr);
}

// ------------------------------------------------ the sheet template ---

// Text in the library's own 8 x 8 font, `escala` times its size, centred on
// (cx, cy).
bool escreve(BITMAP* b, const char* texto, int cx, int cy, int escala, int cor) {
    const int w = text_length(font, texto), h = text_height(font);
    BITMAP* t = create_bitmap(w, h);
    if (!t) return false;
    clear_to_color(t, bitmap_mask_color(t));
    textout_ex(t, font, texto, 0, 0, cor, -1);
    masked_stretch_blit(t, b, 0, 0, w, h, cx - w * escala / 2, cy - h * escala / 2, w * escala, h * escala);
    destroy_bitmap(t);
    return true;
}

// An arrow `tamanho` long centred on (cx, cy), pointing along (dx, dy).
void seta(BITMAP* b, int cx, int cy, int dx, int dy, int tamanho, int cor) {
    const int meio = tamanho / 2, cabeca = 10, ponta_x = cx + dx * meio, ponta_y = cy + dy * meio;
    const int base_x = ponta_x - dx * cabeca, base_y = ponta_y - dy * cabeca;
    for (int e = -1; e <= 1; ++e) line(b, cx - dx * meio + dy * e, cy - dy * meio + dx * e, base_x + dy * e, base_y + dx * e, cor);
    triangle(b, ponta_x, ponta_y, base_x + dy * 7, base_y + dx * 7, base_x - dy * 7, base_y - dx * 7, cor);
}

// The template's margins, right of and below the frames, where its labels
// go: the frames reach the sheet's least size on both sides.
constexpr int borda = 2;  // the outline's width
constexpr int largura_modelo = folha::largura + borda + 190;
constexpr int altura_modelo = folha::altura + borda + 39;

// A sheet for a player to paint over: the transparent colour in every
// frame, so that whatever is left unpainted never shows in the game. The
// guides lie outside the frames: an outline round each, and its heading, an
// arrow towards the bow and its place in the margins, beside it.
BITMAP* desenha_modelo() {
    BITMAP* b = cria(largura_modelo, altura_modelo);
    if (!b) return nullptr;
    const int magenta = makecol24(255, 0, 255), tinta = makecol24(24, 24, 24);
    clear_to_color(b, magenta);
    using folha::Direcao;
    const struct {
        Direcao d;
        const char* nome;
        int dx, dy;  // towards the bow
    } quadros[] = {{Direcao::cima, "up", 0, -1},
                   {Direcao::baixo, "down", 0, 1},
                   {Direcao::direita, "right", 1, 0},
                   {Direcao::esquerda, "left", -1, 0}};
    bool ok = true;
    for (const auto& q : quadros) {
        const folha::Quadro& f = folha::quadro(q.d);
        // Stored at twice the size it is drawn; the outline just outside.
        const int x0 = f.sx, y0 = f.sy, x1 = f.sx + 2 * f.l - 1, y1 = f.sy + 2 * f.h - 1;
        for (int k = 1; k <= borda; ++k) rect(b, x0 - k, y0 - k, x1 + k, y1 + k, tinta);
        char lugar[40];
        std::snprintf(lugar, sizeof lugar, "%d x %d at %d, %d", 2 * f.l, 2 * f.h, f.sx, f.sy);
        const int w = text_length(font, q.nome) * 2;
        if (q.dy != 0) {
            // The tall frames: below them.
            const int cx = (x0 + x1) / 2 - 14, cy = y1 + borda + 13;
            ok = escreve(b, q.nome, cx, cy, 2, tinta) && ok;
            seta(b, cx + w / 2 + 16, cy, q.dx, q.dy, 22, tinta);
            ok = escreve(b, lugar, (x0 + x1) / 2, cy + 18, 1, tinta) && ok;
        } else {
            // The wide frames: right of them.
            const int cx = (folha::largura + borda + largura_modelo) / 2, cy = (y0 + y1) / 2;
            ok = escreve(b, q.nome, cx, cy - 24, 2, tinta) && ok;
            seta(b, cx, cy, q.dx, q.dy, 70, tinta);
            ok = escreve(b, lugar, cx, cy + 22, 1, tinta) && ok;
        }
    }
    // What a player must know, below the right frame, where no frame lies.
    const char* const notas[] = {"magenta #FF00FF is transparent", "frames are drawn at half size",
                                 "no antialiasing at the edges", "the arrows point to the bow"};
    int ly = 300;
    for (const char* linha : notas) {
        ok = escreve(b, linha, 525, ly, 1, tinta) && ok;
        ly += 14;
    }
    if (!ok) {
        std::fprintf(stderr, "desenha_arte: no memory for the template's text\n");
        destroy_bitmap(b);
        return nullptr;
    }
    return b;
}

std::vector<Rgba> como_rgba(BITMAP* b) {
    std::vector<Rgba> px(indice(0, b->h, b->w));
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x) {
            const int c = getpixel(b, x, y);
            px[indice(x, y, b->w)] = {getr24(c), getg24(c), getb24(c), 255};
        }
    return px;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string modo = argc == 3 ? argv[1] : "";
    if (modo != "imagens" && modo != "icones" && modo != "ico" && modo != "modelo") {
        std::fprintf(stderr, "usage: desenha_arte imagens DIR | icones DIR | ico FILE | modelo FILE\n");
        return 2;
    }
    const std::string destino = argv[2];
    if (modo == "ico") {
        std::vector<Rgba> px;
        int w = 0, h = 0;
        if (!le_icone_da_biblioteca(px, w, h)) {
            std::fprintf(stderr, "desenha_arte: the library's icon cannot be read\n");
            return 1;
        }
        // icotool (icoutils) writes the 8-bit palette image and its mask,
        // from a PNG in a folder of our own, so none is left beside the icon.
        const char* tmp = std::getenv("TMPDIR");
        std::string pasta = std::string(tmp && *tmp ? tmp : "/tmp") + "/desenha_arte-XXXXXX";
        if (!mkdtemp(pasta.data())) {
            std::fprintf(stderr, "desenha_arte: cannot make a folder %s: %s\n", pasta.c_str(), std::strerror(errno));
            return 1;
        }
        const std::string png = pasta + "/jogo.png";
        bool ok = grava_png(png, reduz(px, w, h, 32), 32);
        if (ok) {
            const char* args[] = {"icotool", "-c", "-b", "8", "-o", destino.c_str(), png.c_str(), nullptr};
            pid_t pid = 0;
            int status = -1;
            if (posix_spawnp(&pid, "icotool", nullptr, nullptr, const_cast<char* const*>(args), environ) != 0) {
                std::fprintf(stderr, "desenha_arte: icotool (icoutils) cannot be started\n");
                ok = false;
            } else {
                ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                if (!ok) std::fprintf(stderr, "desenha_arte: icotool could not write %s\n", destino.c_str());
            }
        }
        std::remove(png.c_str());
        rmdir(pasta.c_str());
        return ok ? 0 : 1;
    }
    if (modo == "icones") {
        bool ok = true;
        for (int n : tamanhos_icone)
            ok = grava_png(destino + "/jogo-" + std::to_string(n) + ".png", desenha_icone(n), n) && ok;
        return ok ? 0 : 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(24);
    if (modo == "modelo") {
        BITMAP* b = desenha_modelo();
        if (!b) return 1;
        const bool ok = grava_png(destino, como_rgba(b), b->w, b->h);
        destroy_bitmap(b);
        return ok ? 0 : 1;
    }
    using mundo::nome_do_arquivo;
    bool ok = grava(destino, nome_do_arquivo(mundo::imagem_mar), desenha_mar());
    ok = grava(destino, nome_do_arquivo(mundo::imagem_jogador1), desenha_folha(vermelho)) && ok;
    ok = grava(destino, nome_do_arquivo(mundo::imagem_jogador2), desenha_folha(amarelo)) && ok;
    return ok ? 0 : 1;
}
END_OF_MAIN()
