/*
 * Makes the images and the surroundings that in-process tests run the game's code against. Sheets
 * and a sea are drawn in colours a test can recognise, and PastaDeJogo saves them in a temporary
 * folder that is also the working directory while the object lives. imagens_boas joins the two.
 * The working directory and key[] belong to the whole process, so what one test leaves in them
 * reaches the next.
 */
#include "apoio.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace apoio {

BITMAP* folha_plana(int cor_baixo, int cor_cima, int cor_direita, int cor_esquerda, int largura, int altura) {
    BITMAP* b = create_bitmap(largura, altura);
    clear_to_color(b, bitmap_mask_color(b));
    const std::pair<Regiao, int> quadros[] = {
        {baixo, cor_baixo}, {cima, cor_cima}, {direita, cor_direita}, {esquerda, cor_esquerda}};
    for (const auto& [r, cor] : quadros)
        rectfill(b, r.sx, r.sy, r.sx + 2 * r.l - 1, r.sy + 2 * r.h - 1, cor);
    return b;
}

int cor_da_linha(int r) { return makecol(r & 0xff, 40 + (r >> 8), 200); }

// Undoes cor_da_linha: row 1000 is red 232, green 43, blue 200, and 232 | 3 << 8 gives 1000 again.
// This needs a colour depth that keeps all eight bits of each channel.
int linha_do_mar(int cor) {
    if (getb(cor) != 200 || getg(cor) < 40) return -1;
    return getr(cor) | (getg(cor) - 40) << 8;
}

BITMAP* mar_numerado(int largura, int altura) {
    BITMAP* b = create_bitmap(largura, altura);
    for (int r = 0; r < altura; ++r) hline(b, 0, r, largura - 1, cor_da_linha(r));
    return b;
}

void solta_teclas() {
    for (int i = 0; i < KEY_MAX; ++i) key[i] = 0;
}

PastaDeJogo::PastaDeJogo() {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char modelo[] = "/tmp/jogo-teste-XXXXXX";
    if (!mkdtemp(modelo)) throw std::runtime_error("mkdtemp failed");
    pasta = modelo;
    std::filesystem::create_directories(pasta + "/Arquivos/Imagens");
    antes = std::filesystem::current_path();
    std::filesystem::current_path(pasta);
}

PastaDeJogo::~PastaDeJogo() {
    // Errors land in e because a destructor must not throw. The folder is left before it is
    // removed, or the process would stand in a directory that is gone.
    std::error_code e;
    std::filesystem::current_path(antes, e);
    std::filesystem::remove_all(pasta, e);
}

std::string PastaDeJogo::caminho(const std::string& nome) const { return pasta + "/Arquivos/Imagens/" + nome; }

void PastaDeJogo::grava(const std::string& nome, BITMAP* bmp) const {
    // Saved at 24 bits whatever the current depth, as the real images are.
    BITMAP* b24 = create_bitmap_ex(24, bmp->w, bmp->h);
    blit(bmp, b24, 0, 0, 0, 0, bmp->w, bmp->h);
    if (save_bmp(caminho(nome).c_str(), b24, nullptr) != 0) throw std::runtime_error("save_bmp failed");
    destroy_bitmap(b24);
    destroy_bitmap(bmp);
}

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
