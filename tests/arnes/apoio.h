#pragma once
// Shared by the in-process tests: the library runs with no system driver, so
// bitmaps are memory bitmaps, key[] is ours to set and `screen` is any bitmap.
#include <cstdint>
#include <string>

#include <allegro.h>

namespace apoio {

// Frame regions of a sprite sheet, as the game reads them.
struct Regiao {
    int sx, sy, l, h;
};
constexpr Regiao baixo{11, 5, 65, 177};
constexpr Regiao cima{173, 5, 65, 177};
constexpr Regiao direita{348, 154, 177, 65};
constexpr Regiao esquerda{349, 3, 177, 65};

// A sheet in the mask colour with each frame region filled flat.
BITMAP* folha_plana(int cor_baixo, int cor_cima, int cor_direita, int cor_esquerda, int largura = 703,
                    int altura = 359);

// A sea whose row r is coloured so that linha_do_mar() reads r back in the
// current colour depth, so a test can tell which image row a pixel shows.
BITMAP* mar_numerado(int largura = 800, int altura = 1800);
int cor_da_linha(int r);
int linha_do_mar(int cor);  // -1 when the colour is no sea row

void solta_teclas();

// The text as a regular expression that matches only itself.
std::string literal(const std::string& s);

// The bytes of a 24-bit BMP of that size in one flat colour, as save_bmp
// writes it (the classic 40-byte header).
std::string bytes_bmp(int largura, int altura);
// The same pixels behind the newer 124-byte header that the library rejects.
std::string bytes_bmp_v5(int largura, int altura);

// Writes bmp at 24 bits, whatever the current depth, as the real images
// are; frees it.
void grava_bmp24(const std::string& caminho, BITMAP* bmp);

// Makes a fresh working directory with Arquivos/Imagens/ in it, enters it, and
// goes back and removes it when done.
class PastaDeJogo {
public:
    PastaDeJogo();
    ~PastaDeJogo();
    PastaDeJogo(const PastaDeJogo&) = delete;
    PastaDeJogo& operator=(const PastaDeJogo&) = delete;

    // Writes bmp under Arquivos/Imagens/ (24-bit, classic header); frees it.
    void grava(const std::string& nome, BITMAP* bmp) const;
    // Writes raw bytes there instead.
    void grava_bytes(const std::string& nome, const std::string& bytes) const;
    std::string caminho(const std::string& nome) const;
    const std::string& raiz() const { return pasta; }

private:
    std::string pasta;
    std::string antes;
};

// The three images, good ones, in a PastaDeJogo.
void imagens_boas(const PastaDeJogo& p);

}  // namespace apoio
