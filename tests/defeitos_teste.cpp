// Broken images, met by the real program in a real window: each one named in
// the library's message box, which the test reads and closes, then status -1.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "apoio.h"
#include "janela.h"

namespace {

using janela::milliseconds;
using namespace std::chrono_literals;

struct Defeito {
    const char* nome;
    std::function<void(const apoio::PastaDeJogo&, const std::string& arquivo)> faz;
    const char* motivo;  // the end of the message, after the file's name
    bool so_folhas = false;
};

std::string corta_metade(const std::string& b) { return b.substr(0, b.size() / 2); }

const Defeito defeitos[] = {
    {"Empty", [](auto& p, auto& a) { p.grava_bytes(a, ""); }, "the file is empty."},
    {"PlainText", [](auto& p, auto& a) { p.grava_bytes(a, "just some words\n"); },
     "it is not a BMP image the game can read."},
    {"NewerHeader", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp_v5(800, 1800)); },
     "it is not a BMP image the game can read."},
    {"Truncated", [](auto& p, auto& a) { p.grava_bytes(a, corta_metade(apoio::bytes_bmp(800, 1800))); },
     "the file is cut short (2160027 bytes of 4320054)."},
    {"Directory", [](auto& p, auto& a) { std::filesystem::create_directory(p.caminho(a)); },
     "it is a directory, not an image file."},
    {"SheetOneColumnShort", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp(702, 359)); },
     "the image is 702 x 359 pixels, it must be at least 703 x 359.", true},
    {"SheetOneRowShort", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp(703, 358)); },
     "the image is 703 x 358 pixels, it must be at least 703 x 359.", true},
};

class ImagemRuim : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(ImagemRuim, IsNamedInTheMessageBoxAndEndsWithMinusOne) {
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
    EXPECT_EQ(*texto, std::string("Cannot load Arquivos//Imagens//") + arquivo + ": " + d.motivo + "\n");
    ASSERT_TRUE(jogo.vivo()) << "the box is up, so the game waits for OK";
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
