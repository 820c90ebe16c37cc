// Broken images, met by the real program in a real window: each one named in
// the game's message box, which the test reads and closes, then status -1.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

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
    std::string motivo;  // the lines after the file's name; {nome} stands for the name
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

const std::string gimp = "In GIMP: File > Export As, under this name; in the BMP options, tick\n"
                         "\"Do not write color space information\" and, under Advanced Options,\n"
                         "choose 24 bits (R8 G8 B8).";
const std::string em_seu_lugar = "Remove it and put the BMP picture itself there, under the same name.";
const std::string png = "It is a PNG picture, not a BMP.\n"
                        "Save it as a BMP the game reads. With ImageMagick, in its folder:\n"
                        "convert {nome} -background '#FF00FF' -flatten \\\n"
                        "  -type TrueColor BMP3:{nome}\n" + gimp;

std::string em_lugar_de(std::string s, const std::string& de, const std::string& por) {
    for (std::size_t i; (i = s.find(de)) != std::string::npos;) s.replace(i, de.size(), por);
    return s;
}

const Defeito defeitos[] = {
    {"Empty", [](auto& p, auto& a) { p.grava_bytes(a, ""); },
     "The file is empty.\nCopy or save the picture there again."},
    {"PlainText", [](auto& p, auto& a) { p.grava_bytes(a, "just some words\n"); },
     "It is not a BMP image the game can read.\n"
     "Save your picture as a BMP the game reads, under this name. With\nImageMagick:\n"
     "convert picture.png -background '#FF00FF' -flatten \\\n"
     "  -type TrueColor BMP3:{nome}\n" + gimp},
    {"Png", [](auto& p, auto& a) { p.grava_bytes(a, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }, png},
    {"NewerHeader", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp_v5(800, 1800)); },
     "Its header is 124 bytes long, a newer kind the game cannot read.\n"
     "Save it with the older 40-byte header: in ImageMagick as BMP3:name.bmp,\n"
     "in GIMP with \"Do not write color space information\"."},
    {"Truncated", [](auto& p, auto& a) { p.grava_bytes(a, corta_metade(apoio::bytes_bmp(800, 1800))); },
     "The file is cut short (2160027 bytes of 4320054).\n"
     "It was not copied or saved whole: copy or save it again."},
    {"Directory", [](auto& p, auto& a) { std::filesystem::create_directory(p.caminho(a)); },
     "It is a directory, not an image file.\n" + em_seu_lugar},
    // Each of these once crashed, froze or ate gigabytes in the library.
    {"Fifo", [](auto& p, auto& a) { mkfifo(p.caminho(a).c_str(), 0600); },
     "It is a named pipe, not an image file.\n" + em_seu_lugar},
    {"RleRunPastTheRow", [](auto& p, auto& a) { p.grava_bytes(a, rle_fora()); },
     "Its compressed pixel data reaches outside the image.\nSave it as an uncompressed 24-bit BMP."},
    {"Huge", [](auto& p, auto& a) { p.grava_bytes(a, enorme()); },
     "It is 65536 x 65536 pixels, larger than the 4096 x 4096 the game loads.\nScale it down to fit."},
    {"DataPastTheEnd", [](auto& p, auto& a) { p.grava_bytes(a, dados_longe()); },
     "Its header puts the pixels at byte 2147483647, past the end of the\n78-byte file.\n"
     "Save it as an uncompressed 24-bit BMP."},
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
    EXPECT_EQ(*texto, "Cannot load " + std::filesystem::canonical(pasta.caminho(arquivo)).string() + ":\n" +
                          em_lugar_de(d.motivo, "{nome}", arquivo) + "\n");
    std::istringstream linhas(*texto);
    for (std::string l; std::getline(linhas, l);) EXPECT_LE(l.size(), 72u) << l;
    ASSERT_TRUE(jogo.vivo()) << "the box is up, so the game waits for OK";
    EXPECT_EQ(janela::janela_do_jogo(x.d(), 0ms), 0u) << "the game's window is still up under the box";
    EXPECT_LT(pico_de_memoria(jogo.pid()), 200 * 1024) << "KiB, refusing must not cost memory";
    EXPECT_TRUE(janela::fecha_mensagem(x.d(), 5s));
    const auto status = jogo.espera(10s);
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, 255) << "1000 and more is a signal; stderr: " << jogo.erro();
}

// Every fault for every image, but for the size limits: a sea of any size is
// accepted. Under the emulator player 1's sheet alone, where each start is
// long: the game reads all three through the same check.
std::vector<std::tuple<const char*, int>> casos() {
    std::vector<const char*> imagens{"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"};
    if (janela::emulado()) imagens = {"Objeto1b.bmp"};
    std::vector<std::tuple<const char*, int>> v;
    for (const char* a : imagens)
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

// Each folder from `base` down to `base/resto` made and opened to all, and
// a file opened to all: as root the game runs as nobody, whatever the umask.
void abre_pastas(const std::filesystem::path& base, const std::filesystem::path& resto) {
    std::filesystem::path p = base;
    for (const auto& parte : resto) {
        p /= parte;
        std::filesystem::create_directory(p);
        std::filesystem::permissions(p, static_cast<std::filesystem::perms>(0755));
    }
}
void abre(const std::string& arquivo) {
    std::filesystem::permissions(arquivo, static_cast<std::filesystem::perms>(0644));
}

// The player's own picture, reached as the launcher reaches it: the game
// runs in a folder of links to the player's data folder, and the box names
// the player's file, never the folder of links.
struct DoJogador {
    const char* nome;
    // Makes the player's picture at `arquivo`; the file the box is to name.
    std::function<std::string(const std::string& arquivo)> faz;
    // The box's text: {arquivo} stands for that file, {pasta} for its
    // folder, {nome} for its name.
    std::string texto;
};

// The player's file's path is 71 characters: it goes on a line of its own.
const std::string longo = "Cannot load this picture:\n{arquivo}\n";

const DoJogador do_jogador[] = {
    {"Png",
     [](auto& a) {
         std::ofstream(a, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
         abre(a);
         return a;
     },
     longo + png},
    // Root reads any file, so the game then runs as nobody.
    {"Unreadable",
     [](auto& a) {
         std::ofstream(a, std::ios::binary) << apoio::bytes_bmp(703, 359);
         std::filesystem::permissions(a, std::filesystem::perms::none);
         return a;
     },
     longo + "Permission denied.\nLet the game read it, in a terminal:\nchmod a+r \\\n{arquivo}"},
    // The player's own link to a folder the game may not enter.
    {"InAFolderItMayNotEnter",
     [](auto& a) {
         const auto fechada = std::filesystem::path(a).parent_path().parent_path().parent_path().parent_path() /
                              "fechada";
         std::filesystem::create_directory(fechada);
         std::ofstream(fechada / "Objeto1b.bmp", std::ios::binary) << apoio::bytes_bmp(703, 359);
         std::filesystem::create_symlink(fechada / "Objeto1b.bmp", a);
         std::filesystem::permissions(fechada, std::filesystem::perms::none);
         return (fechada / "Objeto1b.bmp").string();
     },
     "Cannot load {arquivo}:\nPermission denied.\nLet the game into its folder, in a terminal:\nchmod a+rx {pasta}"},
    {"Gone", [](auto& a) { return a; }, longo + "No such file or directory.\nPut the picture back there."},
};

class ImagemDoJogador : public ::testing::TestWithParam<int> {};

TEST_P(ImagemDoJogador, TheBoxNamesThePlayersFileAndWhatToDo) {
    const DoJogador& d = do_jogador[GetParam()];
    set_color_depth(24);
    janela::Pasta home, links;
    const std::string proprias = home.caminho() + "/.local/share/jogo/Arquivos/Imagens";
    abre_pastas(home.caminho(), ".local/share/jogo/Arquivos/Imagens");
    abre_pastas(links.caminho(), "Arquivos/Imagens");
    {
        apoio::PastaDeJogo instaladas;
        apoio::imagens_boas(instaladas);
        for (const char* n : {"mar.bmp", "Objeto2b.bmp"}) {
            std::filesystem::copy_file(instaladas.caminho(n), proprias + "/" + n);
            abre(proprias + "/" + n);
        }
    }
    const std::string arquivo = d.faz(proprias + "/Objeto1b.bmp");
    for (const char* n : {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"})
        std::filesystem::create_symlink(proprias + "/" + n, links.caminho() + "/Arquivos/Imagens/" + n);

    std::string programa = JOGO_BIN;
    std::vector<std::string> args;
    if (geteuid() == 0) {
        // Nobody must be able to reach the program and the folders.
        programa = links.caminho() + "/jogo";
        std::filesystem::copy_file(JOGO_BIN, programa);
        std::filesystem::permissions(programa, static_cast<std::filesystem::perms>(0755));
        for (const std::string& p : {home.caminho(), links.caminho()})
            std::filesystem::permissions(p, static_cast<std::filesystem::perms>(0755));
        args = {"--reuid=65534", "--regid=65534", "--clear-groups"};
        for (const std::string& a : janela::comando(programa)) args.push_back(a);
        programa = "/usr/bin/setpriv";
    }
    janela::Servidor x;
    janela::Processo jogo(programa, links.caminho(), {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()}, args);
    const auto texto = janela::mensagem(jogo.pid(), 15s);
    // Its folder open again, for the folders to be removed.
    const std::string pasta = std::filesystem::path(arquivo).parent_path().string();
    std::error_code e;
    std::filesystem::permissions(pasta, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, e);
    ASSERT_TRUE(texto) << "no message box; status " << jogo.espera(0ms).value_or(-1) << ", stderr: " << jogo.erro();
    std::string esperado = em_lugar_de(d.texto, "{nome}", "Objeto1b.bmp");
    esperado = em_lugar_de(em_lugar_de(esperado, "{arquivo}", arquivo), "{pasta}", pasta);
    EXPECT_EQ(*texto, esperado + "\n");
    std::istringstream linhas(*texto);
    for (std::string l; std::getline(linhas, l);) EXPECT_TRUE(l.size() <= 72 || l == arquivo) << l;
    EXPECT_TRUE(janela::fecha_mensagem(x.d(), 5s));
    const auto status = jogo.espera(10s);
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, 255);
}

INSTANTIATE_TEST_SUITE_P(Proprias, ImagemDoJogador, ::testing::Range(0, static_cast<int>(std::size(do_jogador))),
                         [](const auto& i) { return std::string(do_jogador[i.param].nome); });

}  // namespace
