#pragma once
// The game's images are files players may replace, and the library's BMP
// reader trusts every header field. This reads a BMP the way the library
// will, without decoding it, and says what is wrong with it before the
// library ever sees it.
#include <string>
#include <vector>

#include "imagens/receitas.h"

struct BITMAP;

namespace bmp {

// The largest side the game loads: room to spare over the 800 x 1800 sea,
// and small enough that nothing the library sizes from the header overflows.
constexpr int lado_maximo = 4096;

// What is wrong with a picture, for the player: the fact ("the file is
// empty") and what to do about it ("copy or save the picture there again"),
// which is empty where the way out depends on more than the file (where it
// is, who may read it: mensagem.h says those).
struct Defeito {
    std::string fato;  // empty when nothing is wrong
    std::string conselho;
    explicit operator bool() const { return !fato.empty(); }
    bool operator==(const Defeito& o) const { return fato == o.fato && conselho == o.conselho; }
};

// A fault whose way out is the usual one: save it as a BMP the game reads.
Defeito salve_de_novo(std::string fato);

struct Exame {
    Defeito defeito;  // none when the library can read the file safely
    bool ausente = false;  // there is no file by that name
    bool ilegivel = false;  // there is, but the game may not read it
    bool nao_bmp = false;  // it is no BMP at all
    bool cabecalho_novo = false;  // a BMP with a newer header (V4, V5), as ImageMagick writes by default
    std::string formato;  // the kind of picture its first bytes show, if any ("PNG")
    receita::Tipo tipo;  // what that kind holds, for the recipe that makes it one the game reads
    bool grande = false;  // a side longer than lado_maximo
    bool pequena = false;  // smaller than the picture's place in the game needs (set by its loader)
    int largura = 0;
    int altura = 0;
    // What was checked, from the file's first byte to the last one the
    // library will read: carrega below reads these, never the
    // file again.
    std::vector<unsigned char> bytes;
};

// Never blocks on a FIFO or a device, opens the file once, holds no more of
// it than the library will read, and never trusts a field before checking it.
Exame examina(const char* caminho);

// The picture a clean check held, read by the library's BMP reader with
// load_bitmap's conversion to the current colour depth; null otherwise.
BITMAP* carrega(const Exame& exame);

}  // namespace bmp
