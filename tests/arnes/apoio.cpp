/*
 * Makes test images as bitmaps, as files and as raw bytes, and the temporary folder they are read
 * from. Drawn bitmaps go through grava to grava_bmp24, which converts, saves and frees them;
 * ready-made bytes, such as those of bytes_bmp, go through grava_bytes unchanged. The sea ties
 * drawing to checking: mar_numerado paints with cor_da_linha, and linha_do_mar looks a pixel up
 * among those same colours, so both must run at the same colour depth.
 */
#include "apoio.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include <unistd.h>

namespace apoio {

BITMAP* folha_plana(int cor_baixo, int cor_cima, int cor_direita, int cor_esquerda, int largura, int altura) {
    BITMAP* b = create_bitmap(largura, altura);
    clear_to_color(b, bitmap_mask_color(b));
    const std::pair<Regiao, int> quadros[] = {
        {baixo, cor_baixo}, {cima, cor_cima}, {direita, cor_direita}, {esquerda, cor_esquerda}};
    // l and h are half the size painted, and rectfill includes both corners, hence the - 1: baixo
    // covers x 11 to 140 and y 5 to 358, the last row of a sheet of the default height.
    for (const auto& [r, cor] : quadros)
        rectfill(b, r.sx, r.sy, r.sx + 2 * r.l - 1, r.sy + 2 * r.h - 1, cor);
    return b;
}

// Row r as r + 1 in base 32 over the three channels: exact at 15 bits and
// more, and never black, which is what an unpainted or cleared area shows.
int cor_da_linha(int r) {
    // Spreads 0..31 over 0..255 so that the top five bits give v back: 9 becomes 74, and 74 >> 3
    // is 9. Row 1000 has c = 1001, digits 9, 31 and 0, so red 74, green 255, blue 0.
    auto canal = [](int v) { return v * 255 / 31; };
    const int c = r + 1;
    return makecol(canal(c & 31), canal(c >> 5 & 31), canal(c >> 10 & 31));
}

int linha_do_mar(int cor) {
    static std::map<std::pair<int, int>, int> linhas;  // (depth, colour) -> row
    const int profundidade = get_color_depth();
    // A packed colour depends on the depth, so the table is filled once for each depth met, with
    // row 0's colour as the sign that it is there. Rows from 2047 on are not in it and read as -1.
    if (linhas.find({profundidade, cor_da_linha(0)}) == linhas.end())
        for (int r = 0; r < 2047; ++r) linhas[{profundidade, cor_da_linha(r)}] = r;
    const auto i = linhas.find({profundidade, cor});
    return i == linhas.end() ? -1 : i->second;
}

BITMAP* mar_numerado(int largura, int altura) {
    BITMAP* b = create_bitmap(largura, altura);
    for (int r = 0; r < altura; ++r) hline(b, 0, r, largura - 1, cor_da_linha(r));
    return b;
}

std::string bytes_bmp(int largura, int altura) {
    BITMAP* b = create_bitmap_ex(24, largura, altura);
    clear_to_color(b, makecol24(0, 0, 255));
    char nome[] = "/tmp/jogo-bmp-XXXXXX";
    // Only the unique name is wanted: mkstemp leaves an open descriptor, closed here, and save_bmp
    // then writes over the empty file.
    close(mkstemp(nome));
    save_bmp(nome, b, nullptr);
    destroy_bitmap(b);
    std::ifstream f(nome, std::ios::binary);
    std::string s{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    std::remove(nome);
    return s;
}

std::string bytes_bmp_v5(int largura, int altura) {
    std::string s = bytes_bmp(largura, altura);
    // The info header begins after the 14-byte file header with its own size, here 124. The
    // explicit length keeps the zero bytes, and the 84 bytes added at 54 go right after the 40
    // already there.
    s.replace(14, 4, std::string("\x7c\0\0\0", 4));
    s.insert(54, std::string(124 - 40, '\0'));
    return s;
}

void solta_teclas() {
    for (int i = 0; i < KEY_MAX; ++i) key[i] = 0;
}

std::string literal(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
        r += c;
    }
    return r;
}

PastaDeJogo::PastaDeJogo() {
    char modelo[] = "/tmp/jogo-teste-XXXXXX";
    if (!mkdtemp(modelo)) throw std::runtime_error("mkdtemp failed");
    pasta = modelo;
    std::filesystem::create_directories(pasta + "/Arquivos/Imagens");
    antes = std::filesystem::current_path();
    std::filesystem::current_path(pasta);
}

PastaDeJogo::~PastaDeJogo() {
    std::error_code e;
    std::filesystem::current_path(antes, e);
    std::filesystem::remove_all(pasta, e);
}

std::string PastaDeJogo::caminho(const std::string& nome) const { return pasta + "/Arquivos/Imagens/" + nome; }

void grava_bmp24(const std::string& caminho, BITMAP* bmp) {
    BITMAP* b24 = create_bitmap_ex(24, bmp->w, bmp->h);
    blit(bmp, b24, 0, 0, 0, 0, bmp->w, bmp->h);
    // The result is kept so that both bitmaps are freed before a failure is thrown.
    const bool ok = save_bmp(caminho.c_str(), b24, nullptr) == 0;
    destroy_bitmap(b24);
    destroy_bitmap(bmp);
    if (!ok) throw std::runtime_error("save_bmp failed: " + caminho);
}

void PastaDeJogo::grava(const std::string& nome, BITMAP* bmp) const { grava_bmp24(caminho(nome), bmp); }

void PastaDeJogo::grava_bytes(const std::string& nome, const std::string& bytes) const {
    std::ofstream(caminho(nome), std::ios::binary) << bytes;
}

void imagens_boas(const PastaDeJogo& p) {
    p.grava("mar.bmp", mar_numerado());
    p.grava("Objeto1b.bmp", folha_plana(makecol(255, 0, 0), makecol(200, 0, 0), makecol(150, 0, 0),
                                        makecol(100, 0, 0)));
    p.grava("Objeto2b.bmp", folha_plana(makecol(0, 255, 0), makecol(0, 200, 0), makecol(0, 150, 0),
                                        makecol(0, 100, 0)));
}

}  // namespace apoio
