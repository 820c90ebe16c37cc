// Broken images, met by the real program in a real window: each one named in
// the library's message box, which the test reads and closes, then status -1.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "apoio.h"
#include "bmp_feito.h"
#include "janela.h"

namespace {

using janela::milliseconds;
using namespace std::chrono_literals;

struct Defeito {
    const char* nome;
    std::function<void(const apoio::PastaDeJogo&, const std::string& arquivo)> faz;
    const char* motivo;  // the lines after the file's name, before the working directory
    bool so_folhas = false;
};

std::string corta_metade(const std::string& b) { return b.substr(0, b.size() / 2); }

int cor(int x, int y) { return (x + y) % 8; }
std::string rle_fora() {
    apoio::Bmp b = apoio::bmp_de(apoio::Tipo::rle8, 8, 4, 2, cor);
    b.dados = apoio::corrida(200, 1) + apoio::fim_de_imagem;
    return b.bytes();
}
std::string enorme() {
    apoio::Bmp b = apoio::bmp_de(apoio::Tipo::rgb, 24, 4, 2, cor);
    b.largura = b.altura = 65536;
    return b.bytes();
}
std::string dados_longe() {
    apoio::Bmp b = apoio::bmp_de(apoio::Tipo::rgb, 24, 4, 2, cor);
    b.inicio = 0x7FFFFFFF;
    return b.bytes();
}

// The most memory the process has held, in KiB.
long pico_de_memoria(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string l; std::getline(f, l);)
        if (l.rfind("VmHWM:", 0) == 0) return std::stol(l.substr(6));
    return -1;
}

const Defeito defeitos[] = {
    {"Empty", [](auto& p, auto& a) { p.grava_bytes(a, ""); }, "The file is empty."},
    {"PlainText", [](auto& p, auto& a) { p.grava_bytes(a, "just some words\n"); },
     "It is not a BMP image the game can read."},
    {"NewerHeader", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp_v5(800, 1800)); },
     "Its header is 124 bytes long, a newer kind the game cannot read.\n"
     "Save it with the older 40-byte header: in ImageMagick as BMP3:name.bmp,\n"
     "in GIMP with \"Do not write color space information\"."},
    {"Truncated", [](auto& p, auto& a) { p.grava_bytes(a, corta_metade(apoio::bytes_bmp(800, 1800))); },
     "The file is cut short (2160027 bytes of 4320054)."},
    {"Directory", [](auto& p, auto& a) { std::filesystem::create_directory(p.caminho(a)); },
     "It is a directory, not an image file."},
    // Each of these once crashed, froze or ate gigabytes in the library.
    {"Fifo", [](auto& p, auto& a) { mkfifo(p.caminho(a).c_str(), 0600); }, "It is a named pipe, not an image file."},
    {"RleRunPastTheRow", [](auto& p, auto& a) { p.grava_bytes(a, rle_fora()); },
     "Its compressed pixel data reaches outside the image.\nSave it as an uncompressed 24-bit BMP."},
    {"Huge", [](auto& p, auto& a) { p.grava_bytes(a, enorme()); },
     "It is 65536 x 65536 pixels, larger than the 4096 x 4096 the game loads."},
    {"DataPastTheEnd", [](auto& p, auto& a) { p.grava_bytes(a, dados_longe()); },
     "Its header puts the pixels at byte 2147483647, past the end of the\n78-byte file."},
    {"SheetOneColumnShort", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp(702, 359)); },
     "The image is 702 x 359 pixels, it must be at least 703 x 359.", true},
    {"SheetOneRowShort", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp(703, 358)); },
     "The image is 703 x 358 pixels, it must be at least 703 x 359.", true},
};

class ImagemRuim : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(ImagemRuim, ClosesTheWindowNamesItInTheMessageBoxInShortLinesAndEndsWithMinusOne) {
    const auto [arquivo, indice] = GetParam();
    const Defeito& d = defeitos[indice];
    set_color_depth(24);
    apoio::PastaDeJogo pasta;
    apoio::imagens_boas(pasta);
    std::filesystem::remove(pasta.caminho(arquivo));
    d.faz(pasta, arquivo);

    janela::Pasta home;
    janela::Servidor x;
    janela::Processo jogo(JOGO_BIN, pasta.raiz(), {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()});
    const auto texto = janela::mensagem(jogo.pid(), 15s);
    ASSERT_TRUE(texto) << "no message box; status " << jogo.espera(0ms).value_or(-1) << ", stderr: " << jogo.erro();
    EXPECT_EQ(*texto, std::string("Cannot load Arquivos//Imagens//") + arquivo + ":\n" + d.motivo +
                          "\nIn the working directory:\n" + pasta.raiz() + "\n");
    std::istringstream linhas(*texto);
    for (std::string l; std::getline(linhas, l);)
        EXPECT_TRUE(l.size() <= 72 || l == pasta.raiz()) << l.size() << " characters: " << l;
    ASSERT_TRUE(jogo.vivo()) << "the box is up, so the game waits for OK";
    EXPECT_EQ(janela::janela_do_jogo(x.d(), 0ms), 0u) << "the game's window is still up under the box";
    EXPECT_LT(pico_de_memoria(jogo.pid()), 200 * 1024) << "KiB, refusing must not cost memory";
    EXPECT_TRUE(janela::fecha_mensagem(x.d(), 5s));
    const auto status = jogo.espera(10s);
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, 255) << "1000 and more is a signal";
}

// Every fault for every image, but for the size limits: a sea of any size is
// accepted.
std::vector<std::tuple<const char*, int>> casos() {
    std::vector<std::tuple<const char*, int>> v;
    for (const char* a : {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"})
        for (int i = 0; i < static_cast<int>(std::size(defeitos)); ++i)
            if (!defeitos[i].so_folhas || std::string(a) != "mar.bmp") v.emplace_back(a, i);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Imagens, ImagemRuim, ::testing::ValuesIn(casos()),
    [](const auto& i) {
        std::string a = std::get<0>(i.param);
        a = a.substr(0, a.find('.'));
        return a + "_" + defeitos[std::get<1>(i.param)].nome;
    });

}  // namespace
