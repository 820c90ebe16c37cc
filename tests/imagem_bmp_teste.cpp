// What the game lets through to the library's BMP reader: every well-formed
// kind loads pixel for pixel, and every file the reader would misread, crash
// on or stall over is refused first, with its reason.
#include <filesystem>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GerenciadorGrafico.h"
#include "apoio.h"
#include "bmp_feito.h"
#include "imagem_bmp.h"

namespace {

using apoio::Bmp;
using apoio::Tipo;

// At 24 bits a row takes 37 * 3 = 111 bytes and is padded to 112; at 4 bits it takes 19 bytes, the
// last one half used, and is padded to 20. A reader that gets the padding wrong slants the
// picture, and the pixel comparison shows it.
constexpr int largura = 37, altura = 5;  // odd, so every row kind pads
// Gives colours 0 to 7, so a palette of eight is enough: (2, 1) gives 11 % 8 = 3. Neighbours
// differ by 3 along a row and by 5 down a column, so a picture shifted by a pixel or stored upside
// down does not match.
int padrao(int x, int y) { return (x * 3 + y * 5) % 8; }
// A checkerboard of colours 0 and 1, the two that one bit can hold.
int padrao_1bit(int x, int y) { return (x + y) % 2; }

// `nome` becomes part of a test's name, so it must be unique and made of letters, digits and
// underscores.
struct Bom {
    const char* nome;
    Tipo tipo;
    int bits;
};
// Tests refer to a row by its index here. A row added to the table is picked up by the
// instantiation below, at all four depths: 13 rows make 52 tests.
const Bom bons[] = {
    {"Bits1", Tipo::rgb, 1},       {"Bits4", Tipo::rgb, 4},         {"Bits8", Tipo::rgb, 8},
    {"Bits16", Tipo::rgb, 16},     {"Bits24", Tipo::rgb, 24},       {"Bits32", Tipo::rgb, 32},
    {"Fields565", Tipo::campos565, 16}, {"Fields555", Tipo::campos555, 16}, {"Fields888", Tipo::campos888, 32},
    {"Os2Bits8", Tipo::os2, 8},    {"Os2Bits24", Tipo::os2, 24},    {"Rle8", Tipo::rle8, 8},
    {"Rle4", Tipo::rle4, 4},
};

// The parameters are an index into `bons` and the colour depth to load at.
class Aceita : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Aceita, LoadsEveryPixel) {
    const auto [indice, profundidade] = GetParam();
    const Bom& k = bons[indice];
    // Must come before the load and the comparisons: Allegro converts a loaded picture to the
    // current depth, and makecol packs its colours for that same depth.
    set_color_depth(profundidade);
    apoio::PastaDeJogo pasta;
    const auto cor = k.bits == 1 ? padrao_1bit : padrao;
    pasta.grava_bytes("x.bmp", apoio::bmp_de(k.tipo, k.bits, largura, altura, cor).bytes());
    BITMAP* b = GerenciadorGrafico::carregaimagem("Arquivos//Imagens//x.bmp", 0, 0);
    // A wrong size ends the test here. getpixel gives -1 outside a bitmap, so going on would only
    // bury the cause under pixel errors.
    ASSERT_EQ(b->w, largura);
    ASSERT_EQ(b->h, altura);
    EXPECT_EQ(bitmap_color_depth(b), profundidade);
    int erradas = 0;
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x) {
            // The RLE files skip the first two pixels of row 1, which stay colour 0.
            const bool pulado = (k.tipo == Tipo::rle8 || k.tipo == Tipo::rle4) && y == 1 && x < 2;
            // The expected colour goes from pattern to palette index to RGB, and makecol then
            // rounds it to the depth under test. In an RLE file pixel (0, 1) is expected as colour
            // 0, though the pattern gives 5 there.
            const apoio::Rgb c = apoio::canto(pulado ? 0 : cor(x, y));
            // The count goes up only on a mismatch, since && skips its right side otherwise. The
            // first five wrong pixels are named; the rest are only counted, for the check after
            // the loop.
            if (getpixel(b, x, y) != makecol(c.r, c.g, c.b) && erradas++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(erradas, 0);
    destroy_bitmap(b);
}

// Range leaves out its end, so the indices run from 0 to the last row of `bons`.
INSTANTIATE_TEST_SUITE_P(Tipos, Aceita,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(bons))),
                                            ::testing::Values(32, 24, 16, 15)),
                         [](const auto& i) {
                             // Gives names such as Rle8_15bpp, by which a single case can be
                             // picked with a filter.
                             return std::string(bons[std::get<0>(i.param)].nome) + "_" +
                                    std::to_string(std::get<1>(i.param)) + "bpp";
                         });

// A small valid file of each kind, to break one field at a time.
Bmp de24() { return apoio::bmp_de(Tipo::rgb, 24, 4, 2, padrao); }
// The pattern's top row is 0, 3, 6, 1 and its bottom row 5, 0, 3, 6. A BMP stores the bottom row
// first, so with a palette cut to five colours the first bad one met is 5, which is the one
// ColourPastThePalette expects.
Bmp de8() { return apoio::bmp_de(Tipo::rgb, 8, 4, 2, padrao); }
// Replaces only the compressed data: the header still says 4 x 2 and the palette still has eight
// colours. Data therefore starts at byte 54 + 8 * 4 = 86, and four bytes of it make the 90-byte
// files below.
Bmp rle8(const std::string& dados) {
    Bmp b = apoio::bmp_de(Tipo::rle8, 8, 4, 2, padrao);
    b.dados = dados;
    return b;
}
// As rle8, but each colour byte holds two pixels, one a nibble: 0x19 is colour 1, then colour 9.
Bmp rle4(const std::string& dados) {
    Bmp b = apoio::bmp_de(Tipo::rle4, 4, 4, 2, padrao);
    b.dados = dados;
    return b;
}
// Takes the image by value, changes it and only then turns it into bytes, so each case starts from
// a fresh valid file.
template <class F>
std::string com(Bmp b, F muda) {
    muda(b);
    return b.bytes();
}
// One run of `n` pixels of colour 1 and an end of line; the default fills the 4-pixel row exactly.
std::string linha8(int n = 4) { return apoio::corrida(n, 1) + apoio::fim_de_linha; }

// Must stay above `fora`, which is built from it: within a file, globals are initialised in order.
const std::string conselho = "; save it as an uncompressed 24-bit BMP";
const std::string fora = "its compressed pixel data reaches outside the image" + conselho;

// `motivo` is compared whole, so any change to the wording of a reason must be made here too.
struct Ruim {
    const char* nome;
    std::string bytes;
    std::string motivo;
};

// Each case has one thing wrong, so the reason given can only come from that. The sound 24-bit
// file is 54 bytes of header and 2 rows of 12 bytes, 78 in all, the size several reasons quote.
// The 18 bytes wanted first are the 14-byte file header and the 4-byte length of the next one;
// bit-field files add three 4-byte masks, hence byte 66.
std::vector<Ruim> ruins() {
    const std::string bom = de24().bytes();
    // Long enough to give the info header's length, too short to hold all of it: 30 of 14 + 40 =
    // 54 bytes.
    std::string cabecalho_cortado = bom.substr(0, 30);
    std::string magia = bom;
    // The first letter stays right, so the check has to look at both.
    magia[1] = 'A';
    return {
        {"NotABmp", "GIF89a and so on", "it is not a BMP image the game can read"},
        {"WrongMagic", magia, "it is not a BMP image the game can read"},
        {"ShortFileHeader", bom.substr(0, 12), "the file is cut short (12 bytes of 18)"},
        {"ShortInfoHeader", cabecalho_cortado, "the file is cut short (30 bytes of 54)"},
        {"V5Header", com(de24(), [](Bmp& b) { b.cabecalho = 124; }),
         "its header is 124 bytes long, and the game reads only the 40-byte Windows and 12-byte OS/2 headers" +
             conselho},
        {"ZeroPlanes", com(de24(), [](Bmp& b) { b.planos = 0; }),
         "its header says it has 0 colour planes, where a BMP has 1"},
        {"ZeroBits", com(de24(), [](Bmp& b) { b.bits = 0; }),
         "its header says 0 bits a pixel, and the game reads 1, 4, 8, 16, 24 and 32"},
        {"SixtyFourBits", com(de24(), [](Bmp& b) { b.bits = 64; }),
         "its header says 64 bits a pixel, and the game reads 1, 4, 8, 16, 24 and 32"},
        {"Jpeg", com(de24(), [](Bmp& b) { b.compressao = 4; }),
         "it is compressed in a way the game cannot read" + conselho},
        {"Rle8At24Bits", com(de24(), [](Bmp& b) { b.compressao = 1; }),
         "its header gives 24 bits a pixel with RLE8 compression, which do not go together" + conselho},
        {"Rle4At8Bits", com(de8(), [](Bmp& b) { b.compressao = 2; }),
         "its header gives 8 bits a pixel with RLE4 compression, which do not go together" + conselho},
        {"FieldsAt24Bits", com(de24(), [](Bmp& b) { b.compressao = 3; }),
         "its header gives 24 bits a pixel with bit-field compression, which do not go together" + conselho},
        {"TopDown", com(de24(), [](Bmp& b) { b.altura = -2; }),
         "it is stored top down, which the game cannot read; save it bottom up, as most programs do unless "
         "told otherwise"},
        {"HeightReadWrongOn64Bits", com(de24(), [](Bmp& b) { b.altura = static_cast<std::int32_t>(0x80000004u); }),
         "it is stored top down, which the game cannot read; save it bottom up, as most programs do unless "
         "told otherwise"},
        {"ZeroWidth", com(de24(), [](Bmp& b) { b.largura = 0; }),
         "its header says it is 0 x 2 pixels, and an image needs at least one of each"},
        {"ZeroHeightRle", com(rle8(apoio::fim_de_imagem), [](Bmp& b) { b.altura = 0; }),
         "its header says it is 4 x 0 pixels, and an image needs at least one of each"},
        {"TooWide", com(de24(), [](Bmp& b) { b.largura = 4097; }),
         "it is 4097 x 2 pixels, larger than the 4096 x 4096 the game loads"},
        {"OverflowsAnInt", com(de24(), [](Bmp& b) { b.largura = 65536, b.altura = 65536; }),
         "it is 65536 x 65536 pixels, larger than the 4096 x 4096 the game loads"},
        {"DataPastTheEnd", com(de24(), [](Bmp& b) { b.inicio = 0x7FFFFFFF; }),
         "its header puts the pixels at byte 2147483647, past the end of the 78-byte file"},
        {"DataInsideTheHeader", com(de24(), [](Bmp& b) { b.inicio = 10; }),
         "its header puts the pixels at byte 10, inside the header, which ends at byte 54"},
        {"LongGap", com(de24(), [](Bmp& b) { b.paleta = std::string(1025, 'x'); }),
         "it has 1025 bytes between its header and its pixels, more than the 1024 a palette takes" + conselho},
        {"NoPalette", com(de8(), [](Bmp& b) { b.paleta.clear(); }),
         "it has 8 bits a pixel but no colour palette" + conselho},
        {"ColourPastThePalette", com(de8(), [](Bmp& b) { b.paleta = apoio::paleta_de_cantos(5); }),
         "its pixels use colour 5 of a palette of 5" + conselho},
        {"UnknownMasks", com(apoio::bmp_de(Tipo::campos565, 16, 4, 2, padrao), [](Bmp& b) { b.mascaras[0] = 1; }),
         "its colour masks are not ones the game reads" + conselho},
        {"FieldsDataElsewhere", com(apoio::bmp_de(Tipo::campos888, 32, 4, 2, padrao), [](Bmp& b) { b.inicio = 70; }),
         "its header puts the pixels at byte 70, where the game reads them right after the colour masks, at byte 66" +
             conselho},
        {"PixelsCutShort", bom.substr(0, bom.size() - 1), "the file is cut short (77 bytes of 78)"},
        {"Rle8RunLeavesTheRow", rle8(apoio::corrida(5, 1) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8RunsAddUpPastTheRow", rle8(apoio::corrida(3, 1) + apoio::corrida(2, 1) + apoio::fim_de_imagem).bytes(),
         fora},
        {"Rle8AbsoluteLeavesTheRow", rle8(apoio::absoluto({1, 2, 3, 4, 5}) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8MovesPastTheTop", rle8(apoio::desvio(0, 2) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8MovesPastTheRight", rle8(apoio::desvio(5, 0) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8ColourPastThePalette", rle8(apoio::corrida(1, 9) + apoio::fim_de_imagem).bytes(),
         "its pixels use colour 9 of a palette of 8" + conselho},
        {"Rle8CutShort", rle8(linha8()).bytes(), "the file is cut short (90 bytes of 91)"},
        {"Rle8CutInsideAnAbsoluteRun", rle8(std::string("\0\4\1\2", 4)).bytes(),
         "the file is cut short (90 bytes of 91)"},
        {"Rle8NoEndMark", rle8(linha8() + linha8() + linha8()).bytes(),
         "its compressed pixel data does not end where the image does" + conselho},
        {"Rle8Stalls", rle8([] {
             std::string s;
             // A move by 0, 0 never leaves the image, so no bounds check stops it. A hundred of
             // them are far more data than eight pixels can need, and that length is what must be
             // refused.
             for (int i = 0; i < 100; ++i) s += apoio::desvio(0, 0);
             return s + apoio::fim_de_imagem;
         }()).bytes(),
         "its compressed pixel data is longer than the image can need" + conselho},
        {"Rle4RunLeavesTheRow", rle4(apoio::corrida(5, 0x12) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle4AbsoluteLeavesTheRow", rle4(std::string("\0\5\x12\x34\x50\0", 6) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle4SecondNibblePastThePalette", rle4(apoio::corrida(2, 0x19) + apoio::fim_de_imagem).bytes(),
         "its pixels use colour 9 of a palette of 8" + conselho},
    };
}

// GoogleTest finds this by argument type, so it must stay in the namespace of Ruim. It prints the
// case's name in place of the whole file's bytes.
void PrintTo(const Ruim& r, std::ostream* os) { *os << r.nome; }

// The plain TESTs below share this name but not this class; the parameterised cases run as
// Defeitos/Recusa.
class Recusa : public ::testing::TestWithParam<Ruim> {};

TEST_P(Recusa, SaysWhy) {
    apoio::PastaDeJogo pasta;
    pasta.grava_bytes("x.bmp", GetParam().bytes);
    // Asks the check directly and never loads the file, so a fault it misses fails as a wrong
    // string rather than as a crash in the library.
    EXPECT_EQ(bmp::examina(pasta.caminho("x.bmp").c_str()).defeito, GetParam().motivo);
}

INSTANTIATE_TEST_SUITE_P(Defeitos, Recusa, ::testing::ValuesIn(ruins()),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST(Recusa, RleEdgesThatAreSound) {
    // A run that ends exactly at the row's end, a move to the row's end, and
    // a picture that ends early: all within the image, all fine.
    apoio::PastaDeJogo pasta;
    // The second picture moves to x = 4, one past the last column, which is fine as long as
    // nothing is drawn there; a move to x = 5 or to row 2 is refused in the cases above.
    for (const std::string& dados :
         {apoio::corrida(4, 1) + apoio::fim_de_linha + apoio::corrida(4, 2) + apoio::fim_de_linha + apoio::fim_de_imagem,
          apoio::desvio(4, 1) + apoio::fim_de_imagem, apoio::corrida(2, 1) + apoio::fim_de_imagem}) {
        pasta.grava_bytes("x.bmp", rle8(dados).bytes());
        EXPECT_EQ(bmp::examina(pasta.caminho("x.bmp").c_str()).defeito, "");
    }
}

TEST(Recusa, WhatIsNotARegularFileWithoutOpeningIt) {
    apoio::PastaDeJogo pasta;
    const std::string fifo = pasta.caminho("fifo.bmp"), tomada = pasta.caminho("socket.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A link to an existing device, since making a device node takes root. The answer must
    // describe what the link leads to, not the link.
    std::filesystem::create_symlink("/dev/null", pasta.caminho("null.bmp"));
    std::filesystem::create_directory(pasta.caminho("pasta.bmp"));
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    // sun_path is a short fixed array. The copy leaves its last byte alone, and that byte is zero
    // from the initialiser, so the path stays terminated.
    tomada.copy(endereco.sun_path, sizeof endereco.sun_path - 1);
    // Binding is what creates the socket's file; nothing needs to listen on it.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    // A FIFO nobody writes to: opening it for reading the usual way would block.
    EXPECT_EQ(bmp::examina(fifo.c_str()).defeito, "it is a named pipe, not an image file");
    EXPECT_EQ(bmp::examina(pasta.caminho("null.bmp").c_str()).defeito, "it is a device, not an image file");
    EXPECT_EQ(bmp::examina(pasta.caminho("pasta.bmp").c_str()).defeito, "it is a directory, not an image file");
    EXPECT_EQ(bmp::examina(tomada.c_str()).defeito, "it is a socket, not an image file");
    close(s);
}

// The accepted side of the size limit, whose refused side is TooWide with 4097 columns. At three
// bytes a pixel the file is about 50 MB.
TEST(Recusa, TheLargestImageLoads) {
    set_color_depth(32);
    apoio::PastaDeJogo pasta;
    pasta.grava_bytes("x.bmp", apoio::bytes_bmp(4096, 4096));
    BITMAP* b = GerenciadorGrafico::carregaimagem("Arquivos//Imagens//x.bmp", 0, 0);
    // The far corner, so the picture must have loaded at its full size: outside a bitmap getpixel
    // gives -1, which is not this blue.
    EXPECT_EQ(getpixel(b, 4095, 4095), makecol(0, 0, 255));
    destroy_bitmap(b);
}

}  // namespace
