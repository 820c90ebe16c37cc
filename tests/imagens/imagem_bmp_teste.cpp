// What the game lets through to the library's BMP reader: every well-formed
// kind loads pixel for pixel, and every file the reader would misread, crash
// on or stall over is refused first, with its reason.
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "apoio.h"
#include "bmp_feito.h"
#include "conselhos.h"
#include "imagens/imagem_bmp.h"

namespace bmp {
// gtest finds this overload by argument-dependent lookup, so it has to stand in the namespace of
// Defeito itself. A failed comparison then prints the fact and the advice as two quoted strings.
void PrintTo(const Defeito& d, std::ostream* os) { *os << '"' << d.fato << "\" / \"" << d.conselho << '"'; }
}  // namespace bmp

namespace {

using apoio::Bmp;
using apoio::Tipo;

// A row of 37 pixels takes 5 bytes at 1 bit, 19 at 4 bits, 37 at 8, 74 at 16 and 111 at 24. None
// is a multiple of four, so a reader that got the padding wrong would shift the rows after the
// first.
constexpr int largura = 37, altura = 5;  // odd, so every row kind pads
// Gives colours 0 to 7, which need a palette of at least eight. Row 0 starts 0, 3, 6, 1 and row 1
// starts 5, 0, 3, 6, so a picture shifted by a pixel or with its rows swapped does not match.
int padrao(int x, int y) { return (x * 3 + y * 5) % 8; }
// Keeps to colours 0 and 1, as one bit can hold no other.
int padrao_1bit(int x, int y) { return (x + y) % 2; }

// One kind of file that must load. The name becomes part of a test's name, so it has to be unique
// and made of letters and digits; the other two fields go to bmp_de as they are.
struct Bom {
    const char* nome;
    Tipo tipo;
    int bits;
};
// Tests refer to these rows by index and the range of indices is taken from the array's size, so a
// new row gets its tests at the four depths with no other change.
const Bom bons[] = {
    {"Bits1", Tipo::rgb, 1},       {"Bits4", Tipo::rgb, 4},         {"Bits8", Tipo::rgb, 8},
    {"Bits16", Tipo::rgb, 16},     {"Bits24", Tipo::rgb, 24},       {"Bits32", Tipo::rgb, 32},
    {"Fields565", Tipo::campos565, 16}, {"Fields555", Tipo::campos555, 16}, {"Fields888", Tipo::campos888, 32},
    {"Os2Bits8", Tipo::os2, 8},    {"Os2Bits24", Tipo::os2, 24},    {"Rle8", Tipo::rle8, 8},
    {"Rle4", Tipo::rle4, 4},
};

// The first parameter is an index into bons, the second the colour depth to load at.
class Aceita : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Counts the pixels of b that are not corner cor(x, y); the first few fail.
template <class Cor>
int erradas(BITMAP* b, Cor cor) {
    // Counts past the fifth mismatch too, so the caller's comparison with 0 shows how much of the
    // picture is wrong while the log stays short.
    int n = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x) {
            const apoio::Rgb c = apoio::canto(cor(x, y));
            // The && leaves n++ alone for a pixel that matches, so n grows on mismatches and only
            // the first five report. makecol packs for the current colour depth: the bitmap must
            // have that same depth, or equal colours would compare as different.
            if (getpixel(b, x, y) != makecol(c.r, c.g, c.b) && n++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    return n;
}

// Writes one kind of file, has it checked, loads it at one depth and compares it with the function
// that drew it.
TEST_P(Aceita, LoadsEveryPixel) {
    const auto [indice, profundidade] = GetParam();
    const Bom& k = bons[indice];
    // Has to come before the load, since Allegro converts a loaded picture to the depth in force,
    // and makecol in erradas goes by the same setting.
    set_color_depth(profundidade);
    apoio::PastaDeJogo pasta;
    // A 1-bit file cannot hold the eight colours of padrao, so it is drawn and compared with the
    // two-colour pattern.
    const auto cor = k.bits == 1 ? padrao_1bit : padrao;
    pasta.grava_bytes("x.bmp", apoio::bmp_de(k.tipo, k.bits, largura, altura, cor).bytes());
    ASSERT_EQ(bmp::examina(pasta.caminho("x.bmp").c_str()).defeito, bmp::Defeito{});
    // Checked a second time under a relative path with doubled slashes, which the system reads as
    // single ones. The path has to lead to the file written above, so it rests on the working
    // directory.
    BITMAP* b = bmp::carrega(bmp::examina("Arquivos//Imagens//x.bmp"));
    ASSERT_EQ(b->w, largura);
    ASSERT_EQ(b->h, altura);
    EXPECT_EQ(bitmap_color_depth(b), profundidade);
    // The RLE files skip the first two pixels of row 1, which stay colour 0.
    const bool rle = k.tipo == Tipo::rle8 || k.tipo == Tipo::rle4;
    // At (0, 1) padrao gives 5, but an RLE file leaves that pixel out of its stream and 0 is
    // expected there. At (1, 1) padrao is 8 % 8 = 0 anyway, so the first of the two is the one
    // that tells a skipped pixel from a drawn one.
    EXPECT_EQ(erradas(b, [&](int x, int y) { return rle && y == 1 && x < 2 ? 0 : cor(x, y); }), 0);
    destroy_bitmap(b);
}

// Thirteen kinds at four depths make 52 tests.
INSTANTIATE_TEST_SUITE_P(Tipos, Aceita,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(bons))),
                                            ::testing::Values(32, 24, 16, 15)),
                         [](const auto& i) {
                             // Builds names such as Bits1_32bpp. gtest takes letters, digits and
                             // underscores here and refuses two equal names.
                             return std::string(bons[std::get<0>(i.param)].nome) + "_" +
                                    std::to_string(std::get<1>(i.param)) + "bpp";
                         });

// Whatever becomes of the file once it is checked, the loader reads what was
// checked: neither the name again nor the file behind the descriptor.
TEST(Carrega, ReadsThePictureThatWasCheckedWhateverTheFileBecomes) {
    set_color_depth(32);
    // One column wider than the checked picture and drawn with another pattern, so a loader that
    // went back to the file would show it in both the width and the pixels.
    const std::string outro = apoio::bmp_de(Tipo::rgb, 24, largura + 1, altura, padrao_1bit).bytes();
    // Each entry changes the file in another way, given its path: same file with new bytes, same
    // name for a new file, and no name at all.
    const std::pair<const char*, std::function<void(const std::string&)>> depois[] = {
        {"rewritten in place", [&](const std::string& a) {
             // Opening with in and out together does not truncate or replace the file: the new
             // bytes go over the old ones in the same file, which even a descriptor opened earlier
             // would see.
             std::ofstream(a, std::ios::binary | std::ios::in | std::ios::out) << outro;
         }},
        {"another put in its place", [&](const std::string& a) {
             std::ofstream(a + ".novo", std::ios::binary) << outro;
             // The rename gives the name to a different file. A descriptor opened earlier would
             // still lead to the old one, so this case catches a loader that opens the name again.
             std::filesystem::rename(a + ".novo", a);
         }},
        {"removed", [](const std::string& a) { std::filesystem::remove(a); }},
    };
    for (const auto& [nome, muda] : depois) {
        SCOPED_TRACE(nome);
        apoio::PastaDeJogo pasta;
        pasta.grava_bytes("x.bmp", apoio::bmp_de(Tipo::rle8, 8, largura, altura, padrao).bytes());
        // The result is kept, not just its defect, because carrega gets nothing else to work from
        // once the file has changed.
        const bmp::Exame exame = bmp::examina(pasta.caminho("x.bmp").c_str());
        ASSERT_EQ(exame.defeito, bmp::Defeito{});
        // The change falls exactly between the check and the load, the gap this test is about.
        muda(pasta.caminho("x.bmp"));
        BITMAP* b = bmp::carrega(exame);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->w, largura);
        // Same rule as for the RLE files above: the first two pixels of row 1 are skipped in the
        // stream and stay colour 0.
        EXPECT_EQ(erradas(b, [](int x, int y) { return y == 1 && x < 2 ? 0 : padrao(x, y); }), 0);
        destroy_bitmap(b);
    }
}

// A small valid file of each kind, to break one field at a time.
Bmp de24(int w = 4, int h = 2) { return apoio::bmp_de(Tipo::rgb, 24, w, h, padrao); }
// Stored bottom row first, so its pixels begin with row 1: 5, 0, 3, 6. With the palette cut to
// five entries the very first one is already out of range, which is why the refusal names colour 5
// and not 6.
Bmp de8() { return apoio::bmp_de(Tipo::rgb, 8, 4, 2, padrao); }
// A 4 x 2 file with eight colours whose stream is replaced by the given one. Header and palette
// take 54 + 8 * 4 = 86 bytes, so a stream of 4 bytes gives a file of 90, the size the cut-short
// cases quote.
Bmp rle8(const std::string& dados) {
    Bmp b = apoio::bmp_de(Tipo::rle8, 8, 4, 2, padrao);
    b.dados = dados;
    return b;
}
// The same for 4 bits a pixel, where a byte of colour holds two pixels, the high nibble first. The
// size can be changed for streams that need an odd width.
Bmp rle4(const std::string& dados, int w = 4, int h = 2) {
    Bmp b = apoio::bmp_de(Tipo::rle4, 4, w, h, padrao);
    b.dados = dados;
    return b;
}
// An uncompressed palette file of w x h with `entradas` colours, its pixel
// data as given.
Bmp indexado(int bits, int w, int h, int entradas, const std::string& dados) {
    // Nothing is checked or padded here: the caller gives the rows bottom first, each already
    // filled up to a multiple of four bytes.
    Bmp b;
    b.largura = w;
    b.altura = h;
    b.bits = static_cast<std::uint16_t>(bits);
    b.paleta = apoio::paleta_de_cantos(entradas);
    b.dados = dados;
    return b;
}
// A bit-field file with the masks given, in the order red, green, blue. The pixels stay as bmp_de
// drew them, so the masks are what the check has to object to.
Bmp campos(Tipo tipo, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    Bmp f = apoio::bmp_de(tipo, tipo == Tipo::campos888 ? 32 : 16, 4, 2, padrao);
    f.mascaras.clear();
    // Appends each mask as four bytes, lowest first. The shift binds tighter than the &, so 0xF800
    // comes out as 00 F8 00 00.
    for (std::uint32_t m : {r, g, b})
        for (int i = 0; i < 4; ++i) f.mascaras += static_cast<char>(m >> 8 * i & 255);
    return f;
}
// Takes the file by value, so the change is made to a copy, and returns the bytes of the changed
// file. This lets a table row state just the field it breaks.
template <class F>
std::string com(Bmp b, F muda) {
    muda(b);
    return b.bytes();
}
// Four bytes of stream: a run of n pixels of colour 1 and the end-of-line mark, two bytes each.
// With n = 4 it fills a row of the small files.
std::string linha8(int n = 4) { return apoio::corrida(n, 1) + apoio::fim_de_linha; }
// The length is given because the data holds zero bytes, and a string built from the bare literal
// would stop at the first of them.
std::string bytes(const char* s, std::size_t n) { return {s, n}; }
// n moves that go nowhere, each four bytes of stream.
std::string paradas(int n) {
    // They add length to a stream and draw nothing, which is how the tests reach the limit on its
    // size without leaving the image.
    std::string s;
    for (int i = 0; i < n; ++i) s += apoio::desvio(0, 0);
    return s;
}
// Two rows of a 4 x 2 RLE8 file, the first with k runs of one pixel before
// its last run, so the last command starts 2k + 8 bytes in.
std::string duas_linhas8(int k = 0) {
    // The pieces take 2k + 2 + 2 + 2 + 2 bytes before the closing end-of-line mark, hence 2k + 8.
    // k has to stay below 4: at 4 the row's last run would have a count of zero, which RLE reads
    // as an escape and not as a run.
    std::string s;
    for (int i = 0; i < k; ++i) s += apoio::corrida(1, 1);
    return s + apoio::corrida(4 - k, 1) + apoio::fim_de_linha + apoio::corrida(2, 1) + apoio::corrida(2, 1) +
           apoio::fim_de_linha;
}

// The fact and the advice, apart: a test names both.
using bmp::Defeito;
using conselho::cortado;
using conselho::em_seu_lugar;
using conselho::sem_compressao;
// These shared expectations are compared with the check's answer word for word, so a change to a
// message there has to be made here too.
const Defeito fora{"its compressed pixel data reaches outside the image", sem_compressao};
const Defeito mascaras{"its colour masks are not ones the game reads", sem_compressao};
// Used for the 108-byte and 124-byte headers; other unknown sizes have a message of their own.
Defeito mais_nova(int bytes) {
    // Saved again as it may hold transparency, for its place: mensagem's advice.
    return {"its header is " + std::to_string(bytes) + " bytes long, a newer kind the game cannot read", ""};
}
// The test of refusals looks for "larger than the 4096" in this text to know when the check must
// also set grande, so the wording matters beyond the comparison.
Defeito maior(const std::string& tamanho) {
    // Cropped, for the place the picture is for: mensagem's advice.
    return {"it is " + tamanho + " pixels, larger than the 4096 x 4096 the game loads", ""};
}
const Defeito de_cima{"it is stored top down, which the game cannot read", conselho::de_baixo_para_cima};
const Defeito nao_bmp{"it is not a BMP image the game can read", ""};
// 1048576 bytes, the widest gap accepted between header and pixels. The tables below use exactly
// this many on the sound side and one more on the other.
constexpr int mebibyte = 1 << 20;

// A file to refuse and the whole answer expected for it. The name becomes the test's name.
struct Ruim {
    std::string nome;
    std::string bytes;
    Defeito motivo;
};

// Builds the files to refuse, most of them by breaking one thing in a sound file, so that the
// reason given can be pinned to that thing. Many have a twin in saos() that stops just short of
// the limit.
std::vector<Ruim> ruins() {
    const std::string bom = de24().bytes();  // 78 bytes: 54 of header, two rows of 12
    std::string magia = bom, magia0 = bom;
    // Spoils the second byte here and the first byte below, so a check that looked at just one of
    // them would let one of the two files through.
    magia[1] = 'A';
    magia0[0] = 'C';
    // The sizes quoted add up from parts: 18 is the 14-byte file header and the 4-byte size field,
    // 54 the same 14 and a 40-byte header, 66 that and three 4-byte masks. With pixels said to
    // start at 78, the 24 bytes of de24 would end at 102. Both 65536 x 65536 and 4096 x 1048576
    // come to 2^32, which wraps to 0 in 32 bits, so the sides must be judged before they are
    // multiplied. The two longest-stream files start their last end-of-line mark at 16 + 2k + 8:
    // 28 for k = 2 here, 26 for k = 1 in saos().
    std::vector<Ruim> v = {
        {"Empty", "", {"the file is empty", conselho::vazio}},
        {"NotABmp", "just some words", nao_bmp},
        {"WrongMagic", magia, nao_bmp},
        {"WrongFirstMagicByte", magia0, nao_bmp},
        {"ShortFileHeader", bom.substr(0, 12), {"the file is cut short (12 bytes of 18)", cortado}},
        {"ShortInfoHeader", bom.substr(0, 30), {"the file is cut short (30 bytes of 54)", cortado}},
        {"InfoHeaderOneByteShort", bom.substr(0, 53), {"the file is cut short (53 bytes of 54)", cortado}},
        {"HeaderAlone", bom.substr(0, 54), {"the file is cut short (54 bytes of 78)", cortado}},
        {"V4Header", com(de24(), [](Bmp& b) { b.cabecalho = 108; }), mais_nova(108)},
        {"V5Header", com(de24(), [](Bmp& b) { b.cabecalho = 124; }), mais_nova(124)},
        {"Os2V2Header", com(de24(), [](Bmp& b) { b.cabecalho = 64; }),
         {"its header is 64 bytes long, and the game reads only the 40-byte Windows and 12-byte OS/2 headers", sem_compressao}},
        {"ZeroPlanes", com(de24(), [](Bmp& b) { b.planos = 0; }),
         {"its header says it has 0 colour planes, where a BMP has 1", sem_compressao}},
        {"TwoPlanes", com(de24(), [](Bmp& b) { b.planos = 2; }),
         {"its header says it has 2 colour planes, where a BMP has 1", sem_compressao}},
        {"ZeroBits", com(de24(), [](Bmp& b) { b.bits = 0; }),
         {"its header says 0 bits a pixel, and the game reads 1, 4, 8, 16, 24 and 32", sem_compressao}},
        {"TwoBits", com(de8(), [](Bmp& b) { b.bits = 2; }),
         {"its header says 2 bits a pixel, and the game reads 1, 4, 8, 16, 24 and 32", sem_compressao}},
        {"SixtyFourBits", com(de24(), [](Bmp& b) { b.bits = 64; }),
         {"its header says 64 bits a pixel, and the game reads 1, 4, 8, 16, 24 and 32", sem_compressao}},
        {"Jpeg", com(de24(), [](Bmp& b) { b.compressao = 4; }),
         {"it is compressed in a way the game cannot read", sem_compressao}},
        {"Rle8At24Bits", com(de24(), [](Bmp& b) { b.compressao = 1; }),
         {"its header gives 24 bits a pixel with RLE8 compression, which do not go together", sem_compressao}},
        {"Rle8At4Bits", com(rle4(apoio::fim_de_imagem), [](Bmp& b) { b.compressao = 1; }),
         {"its header gives 4 bits a pixel with RLE8 compression, which do not go together", sem_compressao}},
        {"Rle4At8Bits", com(de8(), [](Bmp& b) { b.compressao = 2; }),
         {"its header gives 8 bits a pixel with RLE4 compression, which do not go together", sem_compressao}},
        {"FieldsAt8Bits", com(de8(), [](Bmp& b) { b.compressao = 3; }),
         {"its header gives 8 bits a pixel with bit-field compression, which do not go together", sem_compressao}},
        {"FieldsAt24Bits", com(de24(), [](Bmp& b) { b.compressao = 3; }),
         {"its header gives 24 bits a pixel with bit-field compression, which do not go together", sem_compressao}},
        {"TopDownOneRow", com(de24(), [](Bmp& b) { b.altura = -1; }),
         de_cima},
        {"HeightReadWrongOn64Bits", com(de24(), [](Bmp& b) { b.altura = static_cast<std::int32_t>(0x80000004u); }),
         de_cima},
        {"ZeroWidth", com(de24(), [](Bmp& b) { b.largura = 0; }),
         {"its header says it is 0 x 2 pixels, and an image needs at least one of each", sem_compressao}},
        {"NegativeWidth", com(de24(), [](Bmp& b) { b.largura = -4; }),
         {"its header says it is -4 x 2 pixels, and an image needs at least one of each", sem_compressao}},
        {"ZeroHeightRle", com(rle8(apoio::fim_de_imagem), [](Bmp& b) { b.altura = 0; }),
         {"its header says it is 4 x 0 pixels, and an image needs at least one of each", sem_compressao}},
        {"OneColumnTooWide", com(de24(), [](Bmp& b) { b.largura = 4097, b.altura = 1; }),
         maior("4097 x 1")},
        {"OneRowTooTall", com(de24(), [](Bmp& b) { b.largura = 1, b.altura = 4097; }),
         maior("1 x 4097")},
        {"OverflowsAnInt", com(de24(), [](Bmp& b) { b.largura = 65536, b.altura = 65536; }),
         maior("65536 x 65536")},
        {"HeightThatOverflowedTheLibrary", apoio::estouro_de_altura(),
         maior("4096 x 1048576")},
        {"DataPastTheEnd", com(de24(), [](Bmp& b) { b.inicio = 0x7FFFFFFF; }),
         {"its header puts the pixels at byte 2147483647, past the end of the 78-byte file", sem_compressao}},
        {"DataOneBytePastTheEnd", com(de24(), [](Bmp& b) { b.inicio = 79; }),
         {"its header puts the pixels at byte 79, past the end of the 78-byte file", sem_compressao}},
        {"DataAtTheEnd", com(de24(), [](Bmp& b) { b.inicio = 78; }), {"the file is cut short (78 bytes of 102)", cortado}},
        {"DataInsideTheHeader", com(de24(), [](Bmp& b) { b.inicio = 10; }),
         {"its header puts the pixels at byte 10, inside the header, which ends at byte 54", sem_compressao}},
        {"DataOneByteInsideTheHeader", com(de24(), [](Bmp& b) { b.inicio = 53; }),
         {"its header puts the pixels at byte 53, inside the header, which ends at byte 54", sem_compressao}},
        {"GapPastAMebibyte", com(de24(), [](Bmp& b) { b.paleta = std::string(mebibyte + 1, 'x'); }),
         {"it has 1048577 bytes between its header and its pixels, more than the 1048576 the game skips", sem_compressao}},
        {"NoPalette", com(de8(), [](Bmp& b) { b.paleta.clear(); }),
         {"it has 8 bits a pixel but no colour palette", sem_compressao}},
        {"ColourPastThePalette", com(de8(), [](Bmp& b) { b.paleta = apoio::paleta_de_cantos(5); }),
         {"its pixels use colour 5 of a palette of 5", sem_compressao}},
        // The low nibble and the last bit of a byte are the later pixels.
        {"Bits4SecondPixelPastThePalette", indexado(4, 2, 1, 8, bytes("\x19\0\0\0", 4)).bytes(),
         {"its pixels use colour 9 of a palette of 8", sem_compressao}},
        {"Bits1LastPixelPastThePalette", indexado(1, 8, 1, 1, bytes("\x01\0\0\0", 4)).bytes(),
         {"its pixels use colour 1 of a palette of 1", sem_compressao}},
        // The library reads no entry from the two bytes after the first.
        {"Bits1PaletteWithAPartEntry",
         com(indexado(1, 8, 1, 1, bytes("\x01\0\0\0", 4)), [](Bmp& b) { b.paleta += std::string(2, '\0'); }),
         {"its pixels use colour 1 of a palette of 1", sem_compressao}},
        {"FieldsMasksFromTwoKinds", campos(Tipo::campos565, 0x7C00, 0x07E0, 0x1F).bytes(), mascaras},
        {"FieldsMasksFromTwoKindsTheOtherWay", campos(Tipo::campos565, 0xF800, 0x03E0, 0x1F).bytes(), mascaras},
        {"FieldsAt16BitsWith32BitMasks", campos(Tipo::campos565, 0xFF0000, 0xFF00, 0xFF).bytes(), mascaras},
        {"FieldsDataElsewhere", com(apoio::bmp_de(Tipo::campos888, 32, 4, 2, padrao), [](Bmp& b) { b.inicio = 70; }),
         {"its header puts the pixels at byte 70, where the game reads them right after the colour masks, at byte 66", sem_compressao}},
        {"FieldsDataInsideTheMasks",
         com(apoio::bmp_de(Tipo::campos888, 32, 4, 2, padrao), [](Bmp& b) { b.inicio = 65; }),
         {"its header puts the pixels at byte 65, where the game reads them right after the colour masks, at byte 66", sem_compressao}},
        // Rows of 3 pixels are 9 bytes padded to 12.
        {"PixelsCutShort", [] { const std::string b = de24(3, 2).bytes(); return b.substr(0, b.size() - 1); }(),
         {"the file is cut short (77 bytes of 78)", cortado}},
        {"Rle8RunLeavesTheRow", rle8(apoio::corrida(5, 1) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8RunsAddUpPastTheRow", rle8(apoio::corrida(3, 1) + apoio::corrida(2, 1) + apoio::fim_de_imagem).bytes(),
         fora},
        {"Rle8AbsoluteLeavesTheRow", rle8(apoio::absoluto({1, 2, 3, 4, 5}) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8RunAfterAnAbsoluteRunLeavesTheRow",
         rle8(apoio::absoluto({1, 2, 3}) + apoio::corrida(2, 1) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8MovesPastTheTop", rle8(apoio::desvio(0, 2) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8MovesPastTheRight", rle8(apoio::desvio(5, 0) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle8ColourPastThePalette", rle8(apoio::corrida(1, 8) + apoio::fim_de_imagem).bytes(),
         {"its pixels use colour 8 of a palette of 8", sem_compressao}},
        {"Rle8AbsoluteLastPixelPastThePalette", rle8(apoio::absoluto({1, 2, 8}) + apoio::fim_de_imagem).bytes(),
         {"its pixels use colour 8 of a palette of 8", sem_compressao}},
        {"Rle8CutShort", rle8(linha8()).bytes(), {"the file is cut short (90 bytes of 91)", cortado}},
        {"Rle8CutInsideAnAbsoluteRun", rle8(bytes("\0\4\1\2", 4)).bytes(), {"the file is cut short (90 bytes of 91)", cortado}},
        {"Rle8CutInsideAMove", rle8(bytes("\0\2\1", 3)).bytes(), {"the file is cut short (89 bytes of 90)", cortado}},
        {"Rle8NoEndMark", rle8(linha8() + linha8() + linha8()).bytes(),
         {"its compressed pixel data does not end where the image does", sem_compressao}},
        {"Rle8EndMarkHalfRight", rle8(duas_linhas8() + apoio::fim_de_linha).bytes(),
         {"its compressed pixel data does not end where the image does", sem_compressao}},
        {"Rle8Stalls", rle8(paradas(100) + apoio::fim_de_imagem).bytes(),
         {"its compressed pixel data is longer than the image can need", sem_compressao}},
        // No stream of a 4 x 2 image needs a command at byte 28 or later.
        {"Rle8OneCommandPastTheLongestStream", rle8(paradas(4) + duas_linhas8(2) + apoio::fim_de_imagem).bytes(),
         {"its compressed pixel data is longer than the image can need", sem_compressao}},
        {"Rle4RunLeavesTheRow", rle4(apoio::corrida(5, 0x12) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle4AbsoluteLeavesTheRow", rle4(bytes("\0\5\x12\x34\x50\0", 6) + apoio::fim_de_imagem).bytes(), fora},
        {"Rle4SecondNibblePastThePalette", rle4(apoio::corrida(2, 0x19) + apoio::fim_de_imagem).bytes(),
         {"its pixels use colour 9 of a palette of 8", sem_compressao}},
        {"Rle4AbsoluteLastPixelPastThePalette", rle4(bytes("\0\3\x12\x80", 4) + apoio::fim_de_imagem).bytes(),
         {"its pixels use colour 8 of a palette of 8", sem_compressao}},
        {"Rle4FirstPixelIsTheHighNibble", rle4(apoio::corrida(1, 0x91) + apoio::fim_de_imagem).bytes(),
         {"its pixels use colour 9 of a palette of 8", sem_compressao}},
        {"Rle4OddRunThatOverflowedTheLibrary", apoio::estouro_rle4(), fora},
    };
    // Each channel of each mask set the game reads, one bit short or long.
    const struct {
        const char* nome;
        Tipo tipo;
        // Red, green, blue, the order campos writes them in and the order of the letters in the
        // test names.
        std::uint32_t m[3];
    } conjuntos[] = {{"565", Tipo::campos565, {0xF800, 0x07E0, 0x1F}},
                     {"555", Tipo::campos555, {0x7C00, 0x03E0, 0x1F}},
                     {"888", Tipo::campos888, {0xFF0000, 0xFF00, 0xFF}}};
    // Three sets, three channels and two changes add 18 files to the table.
    for (const auto& c : conjuntos)
        for (int i = 0; i < 3; ++i) {
            // Indexing the literal picks one letter, which gives names such as Fields565MaskR.
            const std::string nome = std::string("Fields") + c.nome + "Mask" + "RGB"[i];
            // A fresh copy for each channel, so the other two masks are sound and the altered one
            // alone can be the reason for the refusal.
            std::uint32_t m[3] = {c.m[0], c.m[1], c.m[2]};
            // m & (0 - m) leaves just the lowest set bit, and the xor clears it: for 0xF800 that
            // bit is 0x0800 and the mask becomes 0xF000.
            m[i] ^= m[i] & (0u - m[i]);  // drop the lowest bit of that mask
            v.push_back({nome + "OneBitShort", campos(c.tipo, m[0], m[1], m[2]).bytes(), mascaras});
            // Starts again from c.m[i], as m[i] has lost a bit by now. 0xF800 | 0x1F000 gives
            // 0x1F800; the green 0x07E0 gives 0x0FE0, which also runs into the red mask.
            m[i] = c.m[i] | c.m[i] << 1;  // one more bit on top
            v.push_back({nome + "OneBitLong", campos(c.tipo, m[0], m[1], m[2]).bytes(), mascaras});
        }
    return v;
}

// Without this, gtest would describe a failing parameter by the raw bytes of the object.
void PrintTo(const Ruim& r, std::ostream* os) { *os << r.nome; }

// The plain TEST(Recusa, ...) cases further down do not use this fixture. They do not clash with
// it, because the parameterised suite is registered under its prefix, as Defeitos/Recusa.
class Recusa : public ::testing::TestWithParam<Ruim> {};

TEST_P(Recusa, SaysWhy) {
    apoio::PastaDeJogo pasta;
    pasta.grava_bytes("x.bmp", GetParam().bytes);
    const bmp::Exame e = bmp::examina(pasta.caminho("x.bmp").c_str());
    // Compares the fact and the advice together: the right reason with the wrong advice fails as
    // well.
    EXPECT_EQ(e.defeito, GetParam().motivo);
    // Checked for the whole table in both directions: set for the files that are too large, and
    // clear for those refused for another reason.
    EXPECT_EQ(e.grande, GetParam().motivo.fato.find("larger than the 4096") != std::string::npos)
        << "told to crop it exactly when its size alone is at fault";
}

INSTANTIATE_TEST_SUITE_P(Defeitos, Recusa, ::testing::ValuesIn(ruins()),
                         [](const auto& i) { return i.param.nome; });

// Files at the edge of a rule, on its sound side: the library reads each
// correctly, so refusing one would be a fault of the check.
struct Sao {
    // The name serves the test's name; the size is what the loaded bitmap must have, which need
    // not be 4 x 2.
    const char* nome;
    std::string bytes;
    int largura, altura;
};

// Several files hold a value that would be refused if it were read as a pixel. With a palette of
// 8, the byte 0x19 in a run of one must give colour 1 and leave the 9 unread; 0x7F in a 1-pixel
// row must give bit 0 alone; and the 0xFF padding is no colour of a palette of 2. In the odd RLE8
// run the pad byte is 5: taken as a command with the 0 after it, it would be a run of five in a
// row of three.
std::vector<Sao> saos() {
    return {
        {"Rle8RunToTheRowsEnd",
         rle8(linha8() + apoio::corrida(4, 2) + apoio::fim_de_linha + apoio::fim_de_imagem).bytes(), 4, 2},
        {"Rle8MoveToTheRowsEnd", rle8(apoio::desvio(4, 1) + apoio::fim_de_imagem).bytes(), 4, 2},
        {"Rle8PictureEndsEarly", rle8(apoio::corrida(2, 1) + apoio::fim_de_imagem).bytes(), 4, 2},
        // Its last command starts at byte 26, the last a 4 x 2 image may need.
        {"Rle8LongestStream", rle8(paradas(4) + duas_linhas8(1) + apoio::fim_de_imagem).bytes(), 4, 2},
        // An odd absolute run is padded to a word: the pad byte is no command.
        {"Rle8OddAbsoluteRunIsPadded", com(rle8(bytes("\0\3\1\2\3\5", 6) + apoio::fim_de_imagem),
                                           [](Bmp& b) { b.largura = 3, b.altura = 1; }),
         3, 1},
        // Five pixels in absolute mode take two words; the last byte pads.
        {"Rle4OddAbsoluteRunIsPadded", rle4(bytes("\0\5\x12\x34\x50\x05", 6) + apoio::fim_de_imagem, 5, 1).bytes(),
         5, 1},
        {"Rle4RunOfOneUsesTheHighNibble", rle4(apoio::corrida(1, 0x19) + apoio::fim_de_imagem).bytes(), 4, 2},
        {"Rle4OddAbsoluteRunLeavesTheLastNibble", rle4(bytes("\0\3\x12\x39", 4) + apoio::fim_de_imagem, 3, 1).bytes(),
         3, 1},
        {"Bits4FirstPixelIsTheHighNibble", indexado(4, 1, 1, 8, bytes("\x19\0\0\0", 4)).bytes(), 1, 1},
        {"Bits1FirstPixelIsTheHighBit", indexado(1, 1, 1, 1, bytes("\x7F\0\0\0", 4)).bytes(), 1, 1},
        {"RowPaddingIsNoPixel", indexado(8, 1, 2, 2, bytes("\0\xFF\xFF\xFF\1\xFF\xFF\xFF", 8)).bytes(), 1, 2},
        {"AllOf256Colours", indexado(8, 1, 1, 256, bytes("\xFF\0\0\0", 4)).bytes(), 1, 1},
        {"GapOfAMebibyte", com(de24(), [](Bmp& b) { b.paleta = std::string(mebibyte, 'x'); }), 4, 2},
        {"WidestImage", de24(4096, 1).bytes(), 4096, 1},
        {"TallestImage", de24(1, 4096).bytes(), 1, 4096},
    };
}

// Prints the name in place of the object's raw bytes, as for Ruim.
void PrintTo(const Sao& s, std::ostream* os) { *os << s.nome; }

class Sa : public ::testing::TestWithParam<Sao> {};

// Compares the size and leaves the pixels aside; the tests with erradas look at those.
TEST_P(Sa, PassesAndLoads) {
    set_color_depth(32);
    apoio::PastaDeJogo pasta;
    pasta.grava_bytes("x.bmp", GetParam().bytes);
    const bmp::Exame exame = bmp::examina(pasta.caminho("x.bmp").c_str());
    // Stops here on a refusal, so the log shows the reason and the loader is not run on a file
    // that failed the check.
    ASSERT_EQ(exame.defeito, bmp::Defeito{});
    BITMAP* b = bmp::carrega(exame);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->w, GetParam().largura);
    EXPECT_EQ(b->h, GetParam().altura);
    destroy_bitmap(b);
}

// The prefix makes this suite Limites/Sa, apart from the plain Sa test below.
INSTANTIATE_TEST_SUITE_P(Limites, Sa, ::testing::ValuesIn(saos()), [](const auto& i) { return i.param.nome; });

TEST(Sa, LargerGapsLoadPixelForPixel) {
    // A palette stored with more entries than the library reads, and padding
    // between palette and pixels: the library skips what it does not use.
    set_color_depth(32);
    // 300 entries where 8 bits can name 256. The pattern uses the first eight, so the picture is
    // unchanged as long as the reader finds the pixels by the offset in the header and not by the
    // palette it reads.
    Bmp longa = apoio::bmp_de(Tipo::rgb, 8, largura, altura, padrao);
    longa.paleta = apoio::paleta_de_cantos(300);
    Bmp folgada = apoio::bmp_de(Tipo::rgb, 24, largura, altura, padrao);
    // 24-bit pixels need no palette, so these 1200 bytes, as many as the 300 entries above take,
    // are pure gap. A reader that did not skip them would take the filler for pixels.
    folgada.paleta = std::string(1200, '\x55');
    apoio::PastaDeJogo pasta;
    // Both files are written under the same name in turn, so the second replaces the first before
    // it is checked.
    for (const Bmp& f : {longa, folgada}) {
        pasta.grava_bytes("x.bmp", f.bytes());
        ASSERT_EQ(bmp::examina(pasta.caminho("x.bmp").c_str()).defeito, bmp::Defeito{}) << f.bits << " bits";
        BITMAP* b = bmp::carrega(bmp::examina("Arquivos//Imagens//x.bmp"));
        EXPECT_EQ(erradas(b, padrao), 0) << f.bits << " bits";
        destroy_bitmap(b);
    }
}

// A picture of another kind under a .bmp name, known by its first bytes.
TEST(Recusa, AnotherKindOfPictureIsNamedByItsFirstBytes) {
    // The rows hold just the first bytes of each kind, so the answer has to come from the
    // signature and not from a whole picture. The near misses show how much of it must match: RIFF
    // also needs WEBP after the size, and seven of the eight PNG bytes are not enough. The AVIF
    // literal is split in two because a hex escape runs on over any hex digit, and the f of ftyp
    // would become part of it.
    const struct {
        std::string bytes;
        const char* formato;  // "" when it is no picture the game knows of
        const char* motivo;
        // Whether it can hold transparency, and whether it is saved lossy
        // as a rule, keeping no colour exact: what its recipe needs.
        receita::Tipo tipo = {};
    } casos[] = {
        {bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "PNG", "it is a PNG picture, not a BMP", {true, false}},
        {bytes("\xFF\xD8\xFF\xDB\0\x43", 6), "JPEG", "it is a JPEG picture, not a BMP", {false, true}},
        {"GIF87a\x01\x00", "GIF", "it is a GIF picture, not a BMP", {true, false}},
        {bytes("RIFF\x1A\0\0\0WEBPVP8L", 16), "WebP", "it is a WebP picture, not a BMP", {true, true}},
        {bytes("II*\0\x08\0\0\0", 8), "TIFF", "it is a TIFF picture, not a BMP", {true, false}},
        {bytes("MM\0*\0\0\0\x08", 8), "TIFF", "it is a TIFF picture, not a BMP", {true, false}},
        {bytes("\0\0\1\0\1\0\x10\x10", 8), "ICO", "it is an ICO picture, not a BMP", {true, false}},
        {bytes("qoif\0\0\0\x10", 8), "QOI", "it is a QOI picture, not a BMP", {true, false}},
        {bytes("\0\0\0\x1C" "ftypavif", 12), "AVIF", "it is an AVIF picture, not a BMP", {true, true}},
        {bytes("\0\0\0\x0C" "JXL \r\n\x87\n", 12), "JPEG XL", "it is a JPEG XL picture, not a BMP", {true, true}},
        {"gimp xcf v011", "GIMP (XCF)", "it is a GIMP (XCF) picture, not a BMP", {true, false}},
        {"P6\n4 2\n255\n", "PPM", "it is a PPM picture, not a BMP"},
        // Near misses: a sound file, a lone byte, one byte of each signature.
        {bytes("RIFF\x1A\0\0\0WAVEfmt ", 16), "", "it is not a BMP image the game can read"},
        {"B", "", "it is not a BMP image the game can read"},
        {bytes("\x89PNG\r\n\x1a", 7), "", "it is not a BMP image the game can read"},
        {bytes("\0\0\2\0\1\0", 6), "", "it is not a BMP image the game can read"},
    };
    apoio::PastaDeJogo pasta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo + std::string(" / ") + c.formato);
        pasta.grava_bytes("x.bmp", c.bytes);
        const bmp::Exame e = bmp::examina(pasta.caminho("x.bmp").c_str());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The advice is empty in each of these cases, for the known kinds and the
        // unknown ones alike.
        EXPECT_EQ(e.defeito, (Defeito{c.motivo, ""}));
        // True for unknown bytes too; what sets a recognised picture apart is a formato that is
        // not empty.
        EXPECT_TRUE(e.nao_bmp);
        EXPECT_EQ(e.formato, c.formato);
        EXPECT_EQ(e.tipo.transparencia, c.tipo.transparencia);
        EXPECT_EQ(e.tipo.perdas, c.tipo.perdas);
        EXPECT_FALSE(e.cabecalho_novo);
    }
    // What ImageMagick writes by default, with the transparency it may hold.
    for (int tamanho : {108, 124}) {
        pasta.grava_bytes("x.bmp", com(de24(), [&](Bmp& b) { b.cabecalho = static_cast<std::uint32_t>(tamanho); }));
        const bmp::Exame novo = bmp::examina(pasta.caminho("x.bmp").c_str());
        EXPECT_EQ(novo.defeito, mais_nova(tamanho));
        // A newer header still counts as a BMP, so nao_bmp stays clear while cabecalho_novo is
        // set, with transparency possible and no loss of colour.
        EXPECT_TRUE(novo.cabecalho_novo && novo.tipo.transparencia && !novo.tipo.perdas && !novo.nao_bmp);
    }
    // A BMP cut after its first two bytes is still one.
    pasta.grava_bytes("x.bmp", "BM");
    const bmp::Exame e = bmp::examina(pasta.caminho("x.bmp").c_str());
    // Two bytes are enough to be taken for a BMP, while the single B in the table above is not.
    // The file is therefore reported as cut short, with the 18 bytes the check needs first.
    EXPECT_FALSE(e.nao_bmp);
    EXPECT_EQ(e.defeito, (Defeito{"the file is cut short (2 bytes of 18)", cortado}));
}

// Makes one of each special file under a .bmp name and expects the answer to say what it is.
TEST(Recusa, WhatIsNotARegularFileWithoutOpeningIt) {
    apoio::PastaDeJogo pasta;
    const std::string fifo = pasta.caminho("fifo.bmp"), tomada = pasta.caminho("socket.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A link and not a device of its own, as making one needs privileges. The answer expected is
    // "a device", so the check has to look through the link at what it points to.
    std::filesystem::create_symlink("/dev/null", pasta.caminho("null.bmp"));
    std::filesystem::create_directory(pasta.caminho("pasta.bmp"));
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    // string::copy adds no terminator. The address was zeroed above and the last byte is left
    // alone, so the path still ends in a zero.
    tomada.copy(endereco.sun_path, sizeof endereco.sun_path - 1);
    // It is bind that creates the socket's entry in the folder; nobody needs to listen on it for
    // the check to meet it.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    // A FIFO nobody writes to: opening it for reading the usual way would block.
    EXPECT_EQ(bmp::examina(fifo.c_str()).defeito, (Defeito{"it is a named pipe, not an image file", em_seu_lugar}));
    EXPECT_EQ(bmp::examina(pasta.caminho("null.bmp").c_str()).defeito,
              (Defeito{"it is a device, not an image file", em_seu_lugar}));
    EXPECT_EQ(bmp::examina(pasta.caminho("pasta.bmp").c_str()).defeito,
              (Defeito{"it is a directory, not an image file", em_seu_lugar}));
    EXPECT_EQ(bmp::examina(tomada.c_str()).defeito, (Defeito{"it is a socket, not an image file", em_seu_lugar}));
    // Gives back the descriptor. The entry bind made in the folder is not removed by this.
    close(s);
}

}  // namespace
