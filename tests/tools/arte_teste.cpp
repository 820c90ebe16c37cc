// The shipped images: the sheets' layout and mask, the sea's size and period,
// loadable at every depth the game meets, and made by the art tool alone.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <png.h>

#include "apoio.h"
#include "figuras.h"
#include "processo.h"

namespace {

// The build has to define these four macros as string literals. The tests read the committed files
// through them, while what the tool draws for comparison goes to a separate folder.
const std::string arte = ARTE_DIR;
const std::string icones = ICONES_DIR;
const std::string ico = ICO_ARQUIVO;
const std::string modelo = MODELO_ARQUIVO;

// A player who put their own pictures in Arquivos/Imagens/ and runs the
// tests is told why these fail, and how to get the shipped ones back.
class Lembrete : public ::testing::EmptyTestEventListener {
    // Runs as each test ends, so a picture that fails at three depths prints the note three times.
    void OnTestEnd(const ::testing::TestInfo& t) override {
        if (t.result()->Failed())
            std::fprintf(stderr,
                         "note: these tests check the pictures the game ships, as tools/desenha_arte draws them. "
                         "If you put your own in Arquivos/Imagens/, that is why: `git checkout -- Arquivos/Imagens` "
                         "puts the shipped ones back, `build/desenha_arte imagens Arquivos/Imagens` draws them "
                         "again.\n");
    }
};
// The lambda runs while this constant is initialised, before main, so the listener is in place
// when the first test starts. The bool exists to trigger that call; the listener list takes
// ownership of the new object.
const bool lembrete = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Lembrete);
    return true;
}();

// Little-endian: bytes 28 00 00 00 in hex give 40. The casts to unsigned char stop bytes from 0x80
// up being sign-extended over the others, and the top byte is widened first because shifting it by
// 24 as an int could reach the sign bit. The caller must know that i + 3 is inside the string.
std::uint32_t le32(const std::string& b, std::size_t i) {
    return static_cast<unsigned char>(b[i]) | static_cast<unsigned char>(b[i + 1]) << 8 |
           static_cast<unsigned char>(b[i + 2]) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 3])) << 24;
}

TEST(Arte, TheToolRedrawsTheCommittedPicturesByteForByte) {
    apoio::PastaDeJogo pasta;
    for (const std::string o : {"imagens " + processo::aspas(pasta.raiz()), "icones " + processo::aspas(pasta.raiz()),
                                "ico " + processo::aspas(pasta.raiz() + "/jogo.ico"),
                                "modelo " + processo::aspas(pasta.raiz() + "/modelo-folha.png")}) {
        // One run per mode. The assertion below stops the test at the first failure, since the
        // comparisons further down need the output of all four runs.
        const processo::Saida r = processo::roda(processo::aspas(DESENHA_ARTE_BIN) + " " + o);
        ASSERT_EQ(r.status, 0) << o << ": " << r.texto;
    }
    const std::pair<std::string, std::string> arquivos[] = {
        {"mar.bmp", arte + "/mar.bmp"},
        {"Objeto1b.bmp", arte + "/Objeto1b.bmp"},
        {"Objeto2b.bmp", arte + "/Objeto2b.bmp"},
        {"jogo-16.png", icones + "/jogo-16.png"},
        {"jogo-32.png", icones + "/jogo-32.png"},
        {"jogo-48.png", icones + "/jogo-48.png"},
        {"jogo-64.png", icones + "/jogo-64.png"},
        {"jogo-128.png", icones + "/jogo-128.png"},
        {"jogo.ico", ico},
        {"modelo-folha.png", modelo},
    };
    for (const auto& [novo, guardado] : arquivos) {
        const std::string a = processo::conteudo(pasta.raiz() + "/" + novo), b = processo::conteudo(guardado);
        // Two empty files would compare equal and prove nothing, so an empty drawing stops the
        // test here.
        ASSERT_FALSE(a.empty()) << novo;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not two binary
        // files.
        EXPECT_TRUE(a == b) << guardado << " differs from what tools/desenha_arte draws: run it again";
    }
}

TEST(Arte, IconsArePngsOfTheSizeTheirNameSays) {
    for (int n : {16, 32, 48, 64, 128}) {
        const std::string b = processo::conteudo(icones + "/jogo-" + std::to_string(n) + ".png");
        // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 of length, 4 of type, 13
        // of data and 4 of checksum. The reads below end at byte 23, so they stay inside.
        ASSERT_GT(b.size(), 33u) << n;
        EXPECT_EQ(b.substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(b.substr(12, 4), "IHDR");
        // PNG stores its numbers big-endian, the reverse of le32: 00 00 00 30 in hex is 48.
        auto be32 = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << 24 |
                   static_cast<unsigned char>(b[i + 1]) << 16 | static_cast<unsigned char>(b[i + 2]) << 8 |
                   static_cast<unsigned char>(b[i + 3]);
        };
        // The width follows the signature, the chunk length and the chunk type, at 8 + 4 + 4 = 16,
        // and the height comes 4 bytes later.
        EXPECT_EQ(be32(16), static_cast<std::uint32_t>(n));
        EXPECT_EQ(be32(20), static_cast<std::uint32_t>(n));
    }
}

TEST(Arte, ClassicBmpHeaderAt24Bits) {
    for (const char* nome : {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"}) {
        const std::string b = processo::conteudo(arte + "/" + nome);
        // 54 is the 14-byte file header plus the 40-byte info header, so the fixed offsets read
        // below are all in range.
        ASSERT_GE(b.size(), 54u) << nome;
        EXPECT_EQ(b.substr(0, 2), "BM") << nome;
        EXPECT_EQ(le32(b, 14), 40u) << nome << ": the library reads only the 40-byte header";
        EXPECT_EQ(static_cast<unsigned char>(b[28]), 24) << nome;
        EXPECT_EQ(le32(b, 30), 0u) << nome << ": uncompressed";
        // The size the header declares must match the bytes on disk, which a file cut short or
        // with bytes added would fail.
        EXPECT_EQ(le32(b, 2), b.size()) << nome;
    }
}

class Imagens : public ::testing::TestWithParam<int> {
protected:
    // The depth is global to the library and load_bitmap converts to it while loading, so it has
    // to be set before a test calls carrega.
    void SetUp() override { set_color_depth(GetParam()); }
    // The caller owns the bitmap. ASSERT needs a function returning void, so a failed load is
    // recorded here with EXPECT and null is returned; the caller must check for it before use.
    BITMAP* carrega(const char* nome) {
        BITMAP* b = load_bitmap((arte + "/" + nome).c_str(), nullptr);
        EXPECT_NE(b, nullptr) << nome;
        if (b) {
            EXPECT_EQ(bitmap_color_depth(b), GetParam());
        }
        return b;
    }
};

// Inside which frame region (drawn size l x h, at twice that in the sheet) a
// sheet pixel lies; nullptr outside all four.
const apoio::Regiao* regiao_de(int x, int y) {
    // Both ranges are half-open: a frame's last column is sx + 2 * l - 1. The result points at the
    // shared region, not at a copy.
    for (const apoio::Regiao* r : {&apoio::baixo, &apoio::cima, &apoio::direita, &apoio::esquerda})
        if (x >= r->sx && x < r->sx + 2 * r->l && y >= r->sy && y < r->sy + 2 * r->h) return r;
    return nullptr;
}

TEST_P(Imagens, SheetsHoldFourFramesOnTheMaskAndNothingElse) {
    for (const char* nome : {"Objeto1b.bmp", "Objeto2b.bmp"}) {
        SCOPED_TRACE(nome);
        BITMAP* f = carrega(nome);
        ASSERT_NE(f, nullptr);
        EXPECT_GE(f->w, 703);
        EXPECT_GE(f->h, 359);
        // The mask's pixel value depends on the depth, so it is asked of the loaded bitmap.
        const int mascara = bitmap_mask_color(f);
        for (int y = 0; y < f->h; ++y)
            for (int x = 0; x < f->w; ++x)
                if (!regiao_de(x, y)) ASSERT_EQ(getpixel(f, x, y), mascara) << "outside the frames at " << x << ", " << y;

        for (const apoio::Regiao* r : {&apoio::baixo, &apoio::cima, &apoio::direita, &apoio::esquerda}) {
            SCOPED_TRACE("frame at " + std::to_string(r->sx) + ", " + std::to_string(r->sy));
            // The limits start inverted, so the first figure pixel sets all four. A frame with no
            // figure keeps 9999 and -1 and fails the checks after the loops.
            int figura = 0, x0 = 9999, x1 = -1, y0 = 9999, y1 = -1;
            for (int j = 0; j < 2 * r->h; ++j)
                for (int i = 0; i < 2 * r->l; ++i) {
                    // Clearing the low bit with & ~1 finds the block's top-left corner: pixel 7, 4
                    // is compared with 6, 4. Mask pixels go through this check too, before they
                    // are skipped, so the figure's outline must also follow the blocks.
                    const int p = getpixel(f, r->sx + i, r->sy + j);
                    // Halving takes the top-left pixel of each 2 x 2 block: a
                    // block of one colour loses nothing to it.
                    ASSERT_EQ(p, getpixel(f, r->sx + (i & ~1), r->sy + (j & ~1))) << "block at " << i << ", " << j;
                    if (p == mascara) continue;
                    ++figura;
                    x0 = std::min(x0, i), x1 = std::max(x1, i), y0 = std::min(y0, j), y1 = std::max(y1, j);
                }
            // The figure fills its blocking rectangle closely, with the mask
            // around it so the sea shows at its rounded ends.
            EXPECT_LE(x0, 4);
            // The last column is 2 * l - 1, so this allows up to 4 empty columns on the right, the
            // same as x0 <= 4 does on the left.
            EXPECT_GE(x1, 2 * r->l - 5);
            EXPECT_LE(y0, 4);
            EXPECT_GE(y1, 2 * r->h - 5);
            // For a frame of 100 x 200 sheet pixels, 20000 in all, the figure must have more than
            // 14000 and fewer than 19000. A solid rectangle fails the upper limit.
            EXPECT_GT(figura, 2 * r->l * 2 * r->h * 70 / 100);
            EXPECT_LT(figura, 2 * r->l * 2 * r->h * 95 / 100);
        }
        destroy_bitmap(f);
    }
}

TEST_P(Imagens, NoFigurePixelTurnsIntoTheMaskAtThisDepth) {
    // Counted against the file's own 24-bit pixels: a colour near the mask
    // would fold into it at 16 or 15 bits and punch a hole in the figure.
    for (const char* nome : {"Objeto1b.bmp", "Objeto2b.bmp"}) {
        BITMAP* f = carrega(nome);
        ASSERT_NE(f, nullptr);
        // The reference is loaded at 24 bits, then the depth goes back at once so that the next
        // sheet in the loop loads at the tested depth.
        set_color_depth(24);
        BITMAP* original = load_bitmap((arte + "/" + nome).c_str(), nullptr);
        set_color_depth(GetParam());
        int diferentes = 0;
        // Counts pixels that are mask in one copy and not in the other, in either direction. The
        // mask is 255, 0, 255: at 16 bits 250, 2, 250 becomes 31, 0, 31, the same as the mask. At
        // 15 bits green loses one more bit, so 248, 7, 248 folds there though not at 16.
        for (int y = 0; y < f->h; ++y)
            for (int x = 0; x < f->w; ++x)
                diferentes += (getpixel(f, x, y) == bitmap_mask_color(f)) !=
                              (getpixel(original, x, y) == bitmap_mask_color(original));
        EXPECT_EQ(diferentes, 0) << nome;
        destroy_bitmap(original);
        destroy_bitmap(f);
    }
}

TEST_P(Imagens, SeaCoversTheWindowWithNoMaskAndRepeatsEvery585Rows) {
    BITMAP* m = carrega("mar.bmp");
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->w, 800);
    EXPECT_GE(m->h, 1800);
    for (int y = 0; y < m->h; ++y)
        for (int x = 0; x < m->w; ++x) ASSERT_NE(getpixel(m, x, y), bitmap_mask_color(m)) << x << ", " << y;
    // These are 600 rows, a window's height, compared with rows 1200 to 1799: row 615 must equal
    // row 1200. That is why the sheet needs at least 1800 rows.
    for (int r = 615; r <= 1214; ++r)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(getpixel(m, x, r), getpixel(m, x, r + 585)) << "row " << r << ", column " << x;
    // It is not flat: the band the window shows has some variety in it.
    int distintos = 0;
    // Takes 40 pairs of pixels, 10 columns apart, along row 1000; at least 21 pairs must differ.
    for (int x = 0; x < 800; x += 20) distintos += getpixel(m, x, 1000) != getpixel(m, x + 10, 1000);
    EXPECT_GT(distintos, 20);
    destroy_bitmap(m);
}

// The template as a player's sheet left unpainted: saved as a BMP and
// loaded as the game loads a sheet, it draws nothing of itself on the sea,
// whichever way the boat heads.
TEST_P(Imagens, TheUnpaintedTemplateDrawsNothingOnTheSeaInAnyHeading) {
    // libpng's simplified reader needs the structure zeroed and the version set before the read
    // begins.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, modelo.c_str())) << png.message;
    // The format is chosen between the two read calls and makes libpng deliver 3 bytes per pixel.
    // PNG_IMAGE_SIZE depends on it, so the buffer is sized afterwards.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) << png.message;
    const int w = static_cast<int>(png.width), h = static_cast<int>(png.height);
    ASSERT_GE(w, 703);
    ASSERT_GE(h, 359);
    // Always 24 bits, whatever depth is being tested, so makecol24 is used to fill it. The
    // conversion to the tested depth happens when the saved file is loaded.
    BITMAP* convertida = create_bitmap_ex(24, w, h);
    ASSERT_NE(convertida, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows follow one another without padding: with a width of 703, pixel 2, 1 starts at
            // byte (703 + 2) * 3 = 2115.
            const png_byte* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
            putpixel(convertida, x, y, makecol24(p[0], p[1], p[2]));
        }
    apoio::PastaDeJogo pasta;
    pasta.grava("Objeto1b.bmp", convertida);
    BITMAP* folha = load_bitmap(pasta.caminho("Objeto1b.bmp").c_str(), nullptr);
    ASSERT_NE(folha, nullptr);

    BITMAP* buffer = create_bitmap(800, 600);
    // Made after SetUp has set the depth, so they match the buffer's pixels. The two must differ,
    // or painted pixels would not be counted.
    const int mar = makecol(20, 90, 200), tinta = makecol(250, 250, 0);
    apoio::J1 barco;  // frees the sheet
    barco.inicia(250, 250);
    barco.setimg(folha);
    barco.setbuffer(buffer);
    // Repaints the whole buffer before drawing, so nothing from an earlier call is counted, then
    // returns how many pixels the boat changed.
    auto desenhados = [&] {
        clear_to_color(buffer, mar);
        barco.Desenha();
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) n += getpixel(buffer, x, y) != mar;
        return n;
    };
    const struct {
        int tecla;
        const char* nome;
        apoio::Regiao quadro;
    } rumos[] = {{KEY_DOWN, "down", apoio::baixo},
                 {KEY_UP, "up", apoio::cima},
                 {KEY_RIGHT, "right", apoio::direita},
                 {KEY_LEFT, "left", apoio::esquerda}};
    for (const auto& r : rumos) {
        SCOPED_TRACE(r.nome);
        // The library's key array is global, so keys are released before and after: one key alone
        // decides the heading, and none stays down for later tests.
        apoio::solta_teclas();
        key[r.tecla] = 1;
        barco.Movimento();
        apoio::solta_teclas();
        // Confirms that the move chose this heading's frame; otherwise a count of zero could come
        // from another frame.
        ASSERT_EQ(barco.getsx(), r.quadro.sx);
        ASSERT_EQ(barco.getsy(), r.quadro.sy);
        EXPECT_EQ(desenhados(), 0) << "the template's guides show on the sea";
        // The same sheet with that frame painted does show, all of it.
        rectfill(folha, r.quadro.sx, r.quadro.sy, r.quadro.sx + 2 * r.quadro.l - 1, r.quadro.sy + 2 * r.quadro.h - 1, tinta);
        // The frame is 2l x 2h in the sheet but is drawn halved, so l * h pixels change: a frame
        // of 40 x 80 sheet pixels shows 800. Paint put on folha reaches the boat because it draws
        // from that same bitmap.
        EXPECT_EQ(desenhados(), r.quadro.l * r.quadro.h);
        // Back to the mask, so this heading's paint cannot count in a later one. rectfill includes
        // both corners, hence the - 1.
        rectfill(folha, r.quadro.sx, r.quadro.sy, r.quadro.sx + 2 * r.quadro.l - 1, r.quadro.sy + 2 * r.quadro.h - 1,
                 bitmap_mask_color(folha));
    }
    // Only the buffer is destroyed here: the boat frees the sheet, and a second destroy would free
    // it twice.
    destroy_bitmap(buffer);
}

// Runs the whole fixture at each depth; the suffix, such as 16bpp, shows in the test's name which
// depth failed.
INSTANTIATE_TEST_SUITE_P(Profundidades, Imagens, ::testing::Values(32, 16, 15),
                         [](const auto& i) { return std::to_string(i.param) + "bpp"; });

TEST(Ferramenta, AUsageErrorExitsWith2AndListsEveryMode) {
    // The mode is given without its file. The text is compared whole, so a new mode in the tool's
    // usage line must be added here too.
    const processo::Saida r = processo::roda(processo::aspas(DESENHA_ARTE_BIN) + " modelo");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.texto, "usage: desenha_arte imagens DIR | icones DIR | ico FILE | modelo FILE\n");
}

// A write that fails (here at a file size limit, as on a full disk) fails
// the tool, which leaves no part of a file, nor its own temporary one.
TEST(Ferramenta, AFailedWriteFailsTheToolAndLeavesNoPartOfAFile) {
    for (const char* modo : {"imagens", "icones", "ico", "modelo"}) {
        SCOPED_TRACE(modo);
        // Separate folders for the output and for temporary files, so that a leftover shows which
        // of the two was not cleaned up.
        processo::Pasta saida, tmp;
        // The modes imagens and icones take the folder itself, while ico and modelo take a file
        // inside it.
        const std::string destino =
            saida.caminho() + (modo == std::string("ico") ? "/jogo.ico" : modo == std::string("modelo") ? "/modelo.png" : "");
        // Ignoring XFSZ makes a write past the limit return an error instead of killing the
        // process, and an ignored signal stays ignored across exec. Through exec, the status that
        // comes back is the tool's own.
        const processo::Saida r =
            processo::roda("trap '' XFSZ; ulimit -f 1; TMPDIR=" + processo::aspas(tmp.caminho()) + " exec " +
                           processo::aspas(DESENHA_ARTE_BIN) + " " + modo + " " + processo::aspas(destino));
        EXPECT_EQ(r.status, 1) << r.texto;
        EXPECT_NE(r.texto.find("desenha_arte: cannot write "), std::string::npos) << r.texto;
        // The streamed path is evaluated only when the check fails. With an empty folder the
        // iterator would be at its end and must not be dereferenced.
        EXPECT_TRUE(std::filesystem::is_empty(saida.caminho()))
            << std::filesystem::directory_iterator(saida.caminho())->path();
        EXPECT_TRUE(std::filesystem::is_empty(tmp.caminho())) << std::filesystem::directory_iterator(tmp.caminho())->path();
    }
}

// The two boats differ clearly in colour, and each stands out on the sea.
TEST(Arte, TwoDistinctBoatsThatStandOutOnTheSea) {
    // Set explicitly because the depth is global and other tests change it. getr, getg and getb
    // decode at the current depth, so it must match the loaded bitmaps.
    set_color_depth(32);
    auto media = [](BITMAP* b, int x0, int y0, int w, int h) {
        double r = 0, g = 0, bl = 0;
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const int p = getpixel(b, x, y);
                // Mask pixels would pull the average towards magenta. If an area is all mask, n
                // stays 0 and the result is NaN, which fails the EXPECT_GT checks below.
                if (p == bitmap_mask_color(b)) continue;
                r += getr(p), g += getg(p), bl += getb(p), ++n;
            }
        return std::array<double, 3>{r / n, g / n, bl / n};
    };
    // Sums the three channel differences, from 0 to 765: 200, 40, 30 against 20, 90, 200 gives 180
    // + 50 + 170 = 400.
    auto distancia = [](std::array<double, 3> a, std::array<double, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    BITMAP* mar = load_bitmap((arte + "/mar.bmp").c_str(), nullptr);
    // Covers rows 615 to 1799, the two ranges that the repetition test compares.
    const auto cor_mar = media(mar, 0, 615, 800, 1185);
    std::array<double, 3> borda[2];
    int k = 0;
    for (const char* nome : {"Objeto1b.bmp", "Objeto2b.bmp"}) {
        BITMAP* f = load_bitmap((arte + "/" + nome).c_str(), nullptr);
        // The hull's edge: a band along the down frame's left side.
        borda[k] = media(f, 11, 100, 8, 200);
        EXPECT_GT(distancia(borda[k], cor_mar), 150) << nome << " against the sea";
        // The average over the down frame is checked as well as the edge, since either alone could
        // be close to the sea's colour.
        EXPECT_GT(distancia(media(f, 11, 5, 130, 354), cor_mar), 150) << nome << " against the sea";
        destroy_bitmap(f);
        ++k;
    }
    // Needs both edges, so it waits until the loop has filled the two entries of borda.
    EXPECT_GT(distancia(borda[0], borda[1]), 150) << "the two players' hulls";
    destroy_bitmap(mar);
}

}  // namespace
