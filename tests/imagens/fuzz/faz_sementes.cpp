// Writes the fuzzer's seeds, a small well-formed file of every kind the game
// reads, into sementes/; into ruim/ one file the library's reader writes out
// of bounds on; and into regressoes/ the files the fuzzer once found to get
// past a weaker check and overflow the library. Run: faz_sementes tests/imagens/fuzz
#include <fstream>
#include <string>

#include "bmp_feito.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    using apoio::Tipo;
    const struct {
        const char* nome;
        Tipo tipo;
        int bits;
    } tipos[] = {
        {"bits1", Tipo::rgb, 1},        {"bits4", Tipo::rgb, 4},        {"bits8", Tipo::rgb, 8},
        {"bits16", Tipo::rgb, 16},      {"bits24", Tipo::rgb, 24},      {"bits32", Tipo::rgb, 32},
        {"campos565", Tipo::campos565, 16}, {"campos555", Tipo::campos555, 16}, {"campos888", Tipo::campos888, 32},
        {"os2_bits8", Tipo::os2, 8},    {"os2_bits24", Tipo::os2, 24},  {"rle8", Tipo::rle8, 8},
        {"rle4", Tipo::rle4, 4},
    };
    for (const auto& t : tipos) {
        const auto cor = [&](int x, int y) { return (x * 3 + y * 5) % (t.bits == 1 ? 2 : 8); };
        std::ofstream(std::string(argv[1]) + "/sementes/" + t.nome + ".bmp", std::ios::binary)
            << apoio::bmp_de(t.tipo, t.bits, 9, 4, cor).bytes();
    }
    // A run of 200 pixels in a row of 4.
    apoio::Bmp b = apoio::bmp_de(Tipo::rle8, 8, 4, 2, [](int, int) { return 1; });
    b.dados = apoio::corrida(200, 1) + apoio::fim_de_imagem;
    std::ofstream(std::string(argv[1]) + "/ruim/rle_fora.bmp", std::ios::binary) << b.bytes();
    std::ofstream(std::string(argv[1]) + "/regressoes/altura_enorme.bmp", std::ios::binary)
        << apoio::estouro_de_altura();
    std::ofstream(std::string(argv[1]) + "/regressoes/rle4_sem_alinhar.bmp", std::ios::binary)
        << apoio::estouro_rle4();
}
