#pragma once
// BMP files put together field by field, well-formed or not, for the tests of
// what the game accepts and refuses, and for the fuzzer's seeds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace apoio {

// The eight corners of the colour cube: they survive every conversion the
// library makes (6-bit palettes, 5-bit channels) unchanged.
struct Rgb {
    int r, g, b;
};
Rgb canto(int i);

struct Bmp {
    std::uint32_t cabecalho = 40;  // 40 (Windows) or 12 (OS/2)
    std::int32_t largura = 1, altura = 1;
    std::uint16_t planos = 1, bits = 24;
    std::uint32_t compressao = 0;
    std::string paleta;    // as stored: 4 bytes an entry (3 for OS/2)
    std::string mascaras;  // bit fields, after the header
    std::string dados;     // pixel data, as stored
    std::optional<std::uint32_t> inicio;  // bfOffBits, when not where the data is

    std::string bytes() const;
};

// A palette of the eight corners, `n` entries (repeating), as the header kind stores it.
std::string paleta_de_cantos(int n, bool os2 = false);

// A well-formed file of w x h whose pixel (x, y) is corner cor(x, y), in the
// given kind; `bits` 1, 4, 8 use the corner palette.
enum class Tipo { rgb, campos565, campos555, campos888, rle8, rle4, os2 };
Bmp bmp_de(Tipo tipo, int bits, int largura, int altura, const std::function<int(int, int)>& cor);

// RLE opcodes.
std::string corrida(int n, int valor);
std::string absoluto(const std::vector<int>& bytes);  // padded to a 16-bit word
std::string desvio(int dx, int dy);
extern const std::string fim_de_linha, fim_de_imagem;

// Two files that once overflowed the library's heap when the check was one
// rule weaker: an RLE8 file 4096 x 1048576 (the height unchecked, w * h wraps
// an int), and an RLE4 file whose odd absolute run the check read without its
// padding byte, so the library saw a run of 255 where the check saw a run of
// one.
std::string estouro_de_altura();
std::string estouro_rle4();

}  // namespace apoio
