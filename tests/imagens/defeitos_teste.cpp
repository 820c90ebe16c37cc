// Broken images, met by the real program in a real window: each one named in
// the game's message box, which the test reads and closes, then status -1.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include <csignal>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include "apoio.h"
#include "bmp_feito.h"
#include "conselhos.h"
#include "imagens/mensagem.h"
#include "janela.h"
#include "partida.h"
#include "processo.h"

namespace {

using janela::milliseconds;
using mensagem::em_linhas;
using namespace std::chrono_literals;

// Which of the game's pictures a fault is tried on.
enum class Para { todas, folhas, mar };

struct Defeito {
    const char* nome;
    std::function<void(const apoio::PastaDeJogo&, const std::string& arquivo)> faz;
    // The lines after the file's name; {nome} stands for the name, and
    // {converte} and {da_sua} for the lines that make the picture there, or
    // the player's own from elsewhere, into a BMP for its place.
    std::string motivo;
    Para para = Para::todas;
};

std::string corta_metade(const std::string& b) { return b.substr(0, b.size() / 2); }

int cor(int x, int y) { return (x + y) % 8; }
std::string rle_fora() {
    apoio::Bmp b = apoio::bmp_de(apoio::Tipo::rle8, 8, 4, 2, cor);
    b.dados = apoio::corrida(200, 1) + apoio::fim_de_imagem;
    return b.bytes();
}
std::string de_tamanho(int largura, int altura) {
    apoio::Bmp b = apoio::bmp_de(apoio::Tipo::rgb, 24, 4, 2, cor);
    b.largura = largura;
    b.altura = altura;
    return b.bytes();
}
std::string dados_longe() {
    apoio::Bmp b = apoio::bmp_de(apoio::Tipo::rgb, 24, 4, 2, cor);
    b.inicio = 0x7FFFFFFF;
    return b.bytes();
}

// GIMP's way, flattening onto magenta or a colour of the sea, to the file
// `nome`, in the box's lines.
std::string gimp(bool mar, const std::string& nome) {
    return em_linhas(conselho::gimp(mar ? conselho::Fundo::mar : conselho::Fundo::magenta, nome));
}
// Why and where, before the commands, in the box's lines.
std::string porque(const std::string& razao) { return em_linhas(conselho::com_imagemagick(razao)) + "\n"; }

const std::string em_seu_lugar = conselho::frase(conselho::em_seu_lugar);
const std::string png = "It is a PNG picture, not a BMP.\n{converte}";

std::string em_lugar_de(std::string s, const std::string& de, const std::string& por) {
    for (std::size_t i; (i = s.find(de)) != std::string::npos;) s.replace(i, de.size(), por);
    return s;
}

// What makes a picture that may hold transparency, `de`, into the BMP
// `para` for a sheet or for the sea, as the box says it.
std::string converte(const std::string& de, const std::string& para, bool mar) {
    if (mar)
        return porque(conselho::salve_mar) + "convert " + de + " -background '#0D3F6D' -flatten -type TrueColor \\\n"
               "  BMP3:" + para + "\n" + gimp(true, std::filesystem::path(para).filename().string());
    return porque(conselho::salve_folha) + "convert " + de + " -background magenta -flatten -type TrueColor \\\n"
           "  BMP3:" + para + "\n" + gimp(false, std::filesystem::path(para).filename().string());
}

// The player's own picture, wherever it is, saved as the file `arquivo`.
std::string da_sua(const std::string& arquivo, bool mar) {
    const std::string de = mar ? "sea.png" : "boat.png";
    const std::string t = converte(de, arquivo, mar);
    return em_linhas(conselho::da_sua(de)) + "\n" + t.substr(t.find("convert "));
}

const Defeito defeitos[] = {
    {"Empty", [](auto& p, auto& a) { p.grava_bytes(a, ""); },
     "The file is empty.\n" + conselho::frase(conselho::vazio)},
    {"PlainText", [](auto& p, auto& a) { p.grava_bytes(a, "just some words\n"); },
     "It is not a BMP image the game can read.\n" + conselho::salve_a_sua + "\n{da_sua}"},
    {"Png", [](auto& p, auto& a) { p.grava_bytes(a, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }, png},
    {"NewerHeader", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp_v5(800, 1800)); },
     "Its header is 124 bytes long, a newer kind the game cannot read.\n{converte}"},
    {"Truncated", [](auto& p, auto& a) { p.grava_bytes(a, corta_metade(apoio::bytes_bmp(800, 1800))); },
     "The file is cut short (2160027 bytes of 4320054).\n" + conselho::frase(conselho::cortado)},
    {"Directory", [](auto& p, auto& a) { std::filesystem::create_directory(p.caminho(a)); },
     "It is a directory, not an image file.\n" + em_seu_lugar},
    // Each of these once crashed, froze or ate gigabytes in the library.
    {"Fifo", [](auto& p, auto& a) { mkfifo(p.caminho(a).c_str(), 0600); },
     "It is a named pipe, not an image file.\n" + em_seu_lugar},
    {"RleRunPastTheRow", [](auto& p, auto& a) { p.grava_bytes(a, rle_fora()); },
     "Its compressed pixel data reaches outside the image.\n" + conselho::frase(conselho::sem_compressao)},
    {"Huge", [](auto& p, auto& a) { p.grava_bytes(a, de_tamanho(65536, 65536)); },
     "It is 65536 x 65536 pixels, larger than the 4096 x 4096 the game loads.\n{recorte}"},
    {"DataPastTheEnd", [](auto& p, auto& a) { p.grava_bytes(a, dados_longe()); },
     "Its header puts the pixels at byte 2147483647, past the end of the\n78-byte file.\n" +
         conselho::frase(conselho::sem_compressao)},
    {"SheetOneColumnShort", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp(702, 359)); },
     "The image is 702 x 359 pixels, it must be at least 703 x 359.\n{modelo}", Para::folhas},
    {"SheetOneRowShort", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp(703, 358)); },
     "The image is 703 x 358 pixels, it must be at least 703 x 359.\n{modelo}", Para::folhas},
    // Drawn from row 1200 up to row 616 at most, a sea of 616 rows never
    // reaches the window; one of 617 does, and is played.
    {"SeaNeverSeen", [](auto& p, auto& a) { p.grava_bytes(a, apoio::bytes_bmp(800, 616)); },
     "The image is 800 x 616 pixels, and a sea must be at least 617 rows tall\nto be seen at all.\n" +
         porque(conselho::ladrilho) +
         "convert mar.bmp -crop 800x585+0+0 +repage -resize '800x585!' \\\n"
     "  -duplicate 3 -append -crop 800x1800+0+0 +repage -type TrueColor \\\n"
     "  BMP3:mar.bmp",
     Para::mar},
};

// What the box says of a fault in that picture, at `completo`.
std::string motivo(const Defeito& d, const std::string& arquivo, const std::string& completo) {
    const bool mar = arquivo == "mar.bmp";
    const std::string recorte =
        mar ? porque(conselho::recorte_mar) + "convert mar.bmp -crop 800x1800+0+0 +repage -type TrueColor BMP3:mar.bmp"
            : porque(conselho::recorte_folha) + "convert " + arquivo + " -crop 703x359+0+0 +repage -type TrueColor \\\n"
              "  BMP3:" + arquivo;
    const std::string modelo = em_linhas(conselho::modelo) + "\n" MODELO_ARQUIVO "\n" + conselho::salve_como_png +
                               "\n" + da_sua(completo, false);
    std::string m = em_lugar_de(d.motivo, "{converte}", converte(arquivo, arquivo, mar));
    // Nothing to convert from: the player's own picture.
    m = em_lugar_de(m, "{da_sua}", da_sua(completo, mar));
    m = em_lugar_de(em_lugar_de(m, "{recorte}", recorte), "{modelo}", modelo);
    return em_lugar_de(m, "{nome}", arquivo);
}

class ImagemRuim : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(ImagemRuim, ClosesTheWindowNamesItInTheMessageBoxInShortLinesAndEndsWithMinusOne) {
    const auto [arquivo, indice] = GetParam();
    const Defeito& d = defeitos[indice];
    set_color_depth(24);
    apoio::PastaDeJogo pasta;
    apoio::imagens_boas(pasta);
    std::filesystem::remove(pasta.caminho(arquivo));
    d.faz(pasta, arquivo);

    processo::Pasta home;
    janela::Servidor x;
    processo::Processo jogo(JOGO_BIN, pasta.raiz(), {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()});
    const auto texto = janela::mensagem(jogo.pid(), processo::paciencia);
    ASSERT_TRUE(texto) << "no message box; status " << jogo.espera(0ms).value_or(-1) << ", stderr: " << jogo.erro();
    const std::string completo = std::filesystem::canonical(pasta.caminho(arquivo)).string();
    EXPECT_EQ(*texto, "Cannot load " + completo + ":\n" + motivo(d, arquivo, completo) + "\n");
    std::istringstream linhas(*texto);
    for (std::string l; std::getline(linhas, l);)
        EXPECT_TRUE(l.size() <= 72 || l == MODELO_ARQUIVO || l == "  BMP3:" + completo) << l;
    ASSERT_TRUE(jogo.vivo()) << "the box is up, so the game waits for OK";
    ASSERT_NE(janela::janela_por_classe(x.d(), "xmessage", processo::paciencia), 0u) << "the box never showed";
    EXPECT_EQ(janela::janela_do_jogo(x.d(), 0ms), 0u) << "the game's window is still up under the box";
    EXPECT_LT(processo::memoria(jogo.pid(), "VmHWM"), 200 * 1024) << "KiB, refusing must not cost memory";
    EXPECT_TRUE(janela::fecha_mensagem(x.d(), processo::paciencia));
    const auto status = jogo.espera(processo::paciencia);
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, 255) << "1000 and more is a signal; stderr: " << jogo.erro();
}

// Every fault for every image it can be made in. Under the emulator player
// 1's sheet alone, where each start is long: the game reads all three
// through the same check.
std::vector<std::tuple<const char*, int>> casos() {
    std::vector<const char*> imagens{"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"};
    if (processo::emulado()) imagens = {"Objeto1b.bmp"};
    std::vector<std::tuple<const char*, int>> v;
    for (const char* a : imagens)
        for (int i = 0; i < static_cast<int>(std::size(defeitos)); ++i)
            if (defeitos[i].para == Para::todas || (defeitos[i].para == Para::mar) == (std::string(a) == "mar.bmp"))
                v.emplace_back(a, i);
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
     longo + "It is a PNG picture, not a BMP.\n" + converte("Objeto1b.bmp", "Objeto1b.bmp", false)},
    // Root reads any file, so the game then runs as nobody.
    {"Unreadable",
     [](auto& a) {
         std::ofstream(a, std::ios::binary) << apoio::bytes_bmp(703, 359);
         std::filesystem::permissions(a, std::filesystem::perms::none);
         return a;
     },
     // As nobody, the game may not change root's file in root's folder.
     longo + "Permission denied.\n" +
         (geteuid() == 0 ? em_linhas(conselho::deixe_ler_sudo("root")) + "\nsudo chmod a+r \\\n"
                         : conselho::deixe_ler + "\nchmod a+r \\\n") + "{arquivo}"},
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
     "Cannot load {arquivo}:\nPermission denied.\n" +
         (geteuid() == 0 ? em_linhas(conselho::deixe_entrar_sudo("root")) + "\nsudo chmod a+rx "
                         : conselho::deixe_entrar + "\nchmod a+rx ") + "{pasta}"},
    {"Gone", [](auto& a) { return a; }, longo + "No such file or directory.\n" + conselho::ponha_de_volta},
};

class ImagemDoJogador : public ::testing::TestWithParam<int> {};

TEST_P(ImagemDoJogador, TheBoxNamesThePlayersFileAndWhatToDo) {
    const DoJogador& d = do_jogador[GetParam()];
    set_color_depth(24);
    processo::Pasta home, links;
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
        for (const std::string& a : processo::comando(programa)) args.push_back(a);
        programa = "/usr/bin/setpriv";
    }
    janela::Servidor x;
    processo::Processo jogo(programa, links.caminho(), {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()}, args);
    const auto texto = janela::mensagem(jogo.pid(), processo::paciencia);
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
    EXPECT_TRUE(janela::fecha_mensagem(x.d(), processo::paciencia));
    const auto status = jogo.espera(processo::paciencia);
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, 255);
}

INSTANTIATE_TEST_SUITE_P(Proprias, ImagemDoJogador, ::testing::Range(0, static_cast<int>(std::size(do_jogador))),
                         [](const auto& i) { return std::string(do_jogador[i.param].nome); });

// An xmessage on the test's own X server, found by the display in its
// environment (a note is nobody's child): its pid, its parent's and its
// command line.
struct Xmessage {
    pid_t pid = 0, pai = 0;
    std::vector<std::string> args;
    bool tem(const std::string& a, const std::string& b) const {
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == a && args[i + 1] == b) return true;
        return false;
    }
};
std::optional<Xmessage> xmessage_em(const std::string& tela, janela::milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    do {
        std::error_code erro;
        for (std::filesystem::directory_iterator i("/proc", erro), f; !erro && i != f; i.increment(erro)) {
            const std::string nome = i->path().filename();
            if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
            if (processo::conteudo(i->path() / "comm") != "xmessage\n") continue;
            std::vector<std::string> env, args;
            std::istringstream e(processo::conteudo(i->path() / "environ")), a(processo::conteudo(i->path() / "cmdline"));
            for (std::string v; std::getline(e, v, '\0');) env.push_back(v);
            if (std::find(env.begin(), env.end(), "DISPLAY=" + tela) == env.end()) continue;
            for (std::string v; std::getline(a, v, '\0');) args.push_back(v);
            // stat: pid (comm) state ppid ...
            const std::string st = processo::conteudo(i->path() / "stat");
            std::istringstream depois(st.substr(st.rfind(')') + 2));
            std::string estado;
            pid_t pai = 0;
            depois >> estado >> pai;
            if (!args.empty()) return Xmessage{std::stoi(nome), pai, args};
        }
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < fim);
    return std::nullopt;
}

// The advice followed as written: the commands the box gives, run where it
// says (in the picture's folder) as the player runs them, with the system's
// own programs (Debian's convert), then the game started again and what its
// window shows looked at.

// The box's commands as a script: each line that starts one, and the lines
// it goes on to.
std::string comandos(const std::string& texto) {
    std::string script;
    bool continua = false;
    std::istringstream linhas(texto);
    for (std::string l; std::getline(linhas, l);) {
        bool comeca = false;
        for (const char* c : {"convert ", "mv ", "rm -f ", "chmod ", "sudo "}) comeca = comeca || l.rfind(c, 0) == 0;
        if (continua || comeca) script += l + "\n";
        continua = (continua || comeca) && !l.empty() && l.back() == '\\';
    }
    return script;
}

// Runs it in `pasta`: as nobody when `como_ninguem` (and the test is root),
// but for sudo's lines, as root, which is who sudo makes the player.
processo::Saida segue(const std::string& script, const std::string& pasta, bool como_ninguem = false) {
    processo::Pasta aqui;
    const std::string arquivo = aqui.caminho() + "/conselho.sh";
    std::ofstream(arquivo) << em_lugar_de(script, "sudo ", "");
    std::filesystem::permissions(aqui.caminho(), static_cast<std::filesystem::perms>(0755));
    std::filesystem::permissions(arquivo, static_cast<std::filesystem::perms>(0644));
    const bool sudo = script.find("sudo ") != std::string::npos;
    const std::string quem = como_ninguem && !sudo ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    return processo::roda("cd " + processo::aspas(pasta) + " && PATH=/usr/bin:/bin " + quem + "sh -e " +
                          processo::aspas(arquivo));
}

// The game in `pasta`, as the player (nobody, with a copy of the program it
// may run, when `como_ninguem`).
struct Jogo {
    Jogo(janela::Servidor& x, const std::string& pasta, bool como_ninguem = false) {
        std::string programa = JOGO_BIN;
        std::vector<std::string> args;
        if (como_ninguem) {
            programa = pasta + "/jogo";
            std::filesystem::copy_file(JOGO_BIN, programa, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::permissions(programa, static_cast<std::filesystem::perms>(0755));
            args = {"--reuid=65534", "--regid=65534", "--clear-groups"};
            for (const std::string& a : processo::comando(programa)) args.push_back(a);
            programa = "/usr/bin/setpriv";
        }
        processo = std::make_unique<processo::Processo>(
            programa, pasta, std::vector<std::string>{"HOME=" + home.caminho(), "DISPLAY=" + x.nome()}, args);
    }
    processo::Pasta home;
    std::unique_ptr<processo::Processo> processo;
};

// What the window shows once the game plays: its first frame may be drawn
// in part, the rest still black, so a few frames on.
std::optional<janela::Imagem> janela_ao_jogar(janela::Servidor& x, processo::Processo& jogo) {
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    if (!w || !janela::espera_quadro(x.d(), w, processo::paciencia) ||
        !janela::espera_quadros(x.d(), w, 3, processo::paciencia))
        return std::nullopt;
    // The game draws as fast as it can and the server copies its frames
    // without waiting for them: a capture may hold a row that is part one
    // frame, part the next (seen once, 76 pixels of one row). Its two ends
    // then differ, since no boat is near them at the start and the fixture
    // seas' rows are each one colour; take another.
    auto rasgada = [](const janela::Imagem& img) {
        for (int y = 0; y < img.altura; ++y)
            if (!(img.em(0, y) == img.em(img.largura - 1, y))) return true;
        return false;
    };
    janela::Imagem img = janela::captura(x.d(), w);
    for (int vez = 0; vez < 10 && rasgada(img); ++vez) img = janela::captura(x.d(), w);
    return img;
}

// A row of the window's sea is all one colour, as the fixture sea's rows
// are: the colour at its left edge, where no boat is.
bool mar_na(const janela::Imagem& img, int x, int y) {
    const janela::Cor &a = img.em(x, y), &b = img.em(0, y);
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The boat drawn from the game's own sheet at (x, 250), as the game draws
// it, and the window showing the sea wherever that leaves it out, but for
// `margem` pixels round the boat (a JPEG's edge); `comidos`, the boat's
// pixels that show the sea instead.
struct Barco {
    int borroes = 0, comidos = 0, pixels = 0, magenta = 0;
};
Barco olha_barco(const janela::Imagem& img, const std::string& folha, int x0, int margem) {
    set_color_depth(32);
    BITMAP* original = load_bitmap(folha.c_str(), nullptr);
    BITMAP* alvo = create_bitmap(800, 600);
    const int fundo = makecol(1, 2, 3);
    clear_to_color(alvo, fundo);
    masked_stretch_blit(original, alvo, 11, 5, 130, 354, x0, 250, 65, 177);
    auto barco = [&](int x, int y) { return getpixel(alvo, x, y) != fundo; };
    Barco b;
    for (int y = 240; y < 440; ++y)
        for (int x = x0 - 10; x < x0 + 75; ++x) {
            b.magenta += img.em(x, y).perto({255, 0, 255});
            if (barco(x, y)) {
                ++b.pixels;
                b.comidos += mar_na(img, x, y);
                continue;
            }
            bool perto = false;
            for (int dy = -margem; dy <= margem; ++dy)
                for (int dx = -margem; dx <= margem; ++dx) perto = perto || barco(x + dx, y + dy);
            b.borroes += !perto && !mar_na(img, x, y);
        }
    destroy_bitmap(alvo);
    destroy_bitmap(original);
    return b;
}

int pretos(const janela::Imagem& img) {
    int n = 0;
    for (const janela::Cor& c : img.px) n += c.r < 8 && c.g < 8 && c.b < 8;
    return n;
}

// The shipped sheets over the fixture sea, whose rows are each one colour.
void arte_sobre_o_mar(const apoio::PastaDeJogo& pasta) {
    set_color_depth(24);
    pasta.grava("mar.bmp", apoio::mar_numerado());
    for (const char* n : {"Objeto1b.bmp", "Objeto2b.bmp"})
        std::filesystem::copy_file(std::string(ARTE_DIR) + "/" + n, pasta.caminho(n),
                                   std::filesystem::copy_options::overwrite_existing);
}

std::string imagemagick(const std::string& pasta, const std::string& comando) {
    const processo::Saida s = processo::roda("cd " + processo::aspas(pasta) + " && PATH=/usr/bin:/bin " + comando);
    return s.status == 0 ? "" : comando + ": " + s.texto;
}

// Where the advice to follow is read: the game's box, or a document that
// shows a recipe, as the player reads it.
enum class Fonte { caixa, manual, readme };

struct Caso {
    const char* nome;
    // Makes the mistake in the game's folder of pictures; an error, if any.
    std::function<std::string(const std::string& imagens)> erra;
    // What the window must show once the advice is followed.
    std::function<void(const janela::Imagem&)> confere;
    bool como_ninguem = false;
    // After the box's commands, the rest of its advice ("copy your picture
    // there again"), as the player does it.
    std::function<std::string(const std::string& imagens)> depois = {};
    Fonte fonte = Fonte::caixa;
    // In a document, the recipe for the player's file of this name.
    const char* origem = nullptr;
    // The player's own picture lies in a folder of its own, fora(imagens),
    // and the commands run there.
    bool de_fora = false;
};

// The player's folder beside the game's: Arquivos/../fora.
std::string fora(const std::string& imagens) {
    return std::filesystem::path(imagens).parent_path().parent_path().string() + "/fora";
}

std::string folha_do_jogo(const char* n) { return std::string(ARTE_DIR) + "/" + n; }

// The boat clean over the sea: no magenta, no blotch, next to nothing lost.
void limpo(const janela::Imagem& img, const char* folha, int x, int margem) {
    const Barco b = olha_barco(img, folha_do_jogo(folha), x, margem);
    EXPECT_EQ(b.magenta, 0) << "magenta pixels round the boat";
    EXPECT_EQ(b.borroes, 0) << "pixels neither sea nor boat, more than " << margem << " from the boat";
    EXPECT_LE(b.comidos * 100, b.pixels) << "of " << b.pixels << " pixels of the boat show the sea";
}

// The sea drawn whole: no black; `azul` pixels of the sea's blue, at least.
void sem_preto(const janela::Imagem& img, int azul = 0) {
    EXPECT_EQ(pretos(img), 0) << "black pixels in the window";
    int n = 0;
    for (const janela::Cor& c : img.px) n += c.perto({13, 63, 109});
    EXPECT_GE(n, azul) << "pixels of the sea's blue, where the picture was transparent";
}

// The player's picture as a player makes one from the game's own, `de`
// (ImageMagick's `-transparent` where it is magenta, or a JPEG): the file
// `para`, of the kind `como` (PNG:), the picture it stands for gone.
std::string faz(const std::string& imagens, const std::string& de, const std::string& opcoes, const std::string& como,
                const std::string& para) {
    return imagemagick(imagens, "convert " + de + " " + opcoes + " " + como + processo::aspas(para) + " && rm " + de);
}
// One step of the player's, then the next, once the first has done.
std::string e_entao(const std::string& erro, const std::function<std::string()>& proximo) {
    return erro.empty() ? proximo() : erro;
}
std::string transparente(const std::string& imagens, const std::string& de, const std::string& para) {
    return faz(imagens, de, "-transparent magenta", "PNG:", para);
}
// Rows 1000 to 1400 of the sea transparent: wherever the sea stands, the
// window shows 200 of them at least. A transparent block copied in:
// ImageMagick 7 ignores -region for -alpha.
std::string mar_transparente(const std::string& imagens, const std::string& para) {
    return faz(imagens, "mar.bmp",
               "-alpha set \\( -size 800x401 xc:none \\) -geometry +0+1000 -compose Copy -composite", "PNG:", para);
}

const Caso casos_de_conselho[] = {
    // As ImageMagick saves it by default, and as many programs do.
    {"JpegSheet92", [](auto& i) { return imagemagick(i, "convert Objeto2b.bmp -quality 92 JPEG:Objeto2b.bmp"); },
     [](auto& img) { limpo(img, "Objeto2b.bmp", 450, 0); }},
    {"JpegSheet75", [](auto& i) { return imagemagick(i, "convert Objeto2b.bmp -quality 75 JPEG:Objeto2b.bmp"); },
     [](auto& img) { limpo(img, "Objeto2b.bmp", 450, 1); }},
    {"TransparentPngSheet",
     [](auto& i) { return imagemagick(i, "convert Objeto1b.bmp -transparent magenta PNG:Objeto1b.bmp"); },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }},
    {"TransparentPngSea", [](auto& i) { return e_entao(mar_transparente(i, "mar.png"), [&] { return imagemagick(i, "mv mar.png mar.bmp"); }); },
     [](auto& img) { sem_preto(img, 800 * 150); }},
    // What a plain `convert boat.png Objeto1b.bmp` writes: the newer header,
    // with the transparency kept.
    {"NewerHeaderSheet",
     [](auto& i) {
         return e_entao(transparente(i, "Objeto1b.bmp", "boat.png"), [&] { return faz(i, "boat.png", "", "", "Objeto1b.bmp"); });
     },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }},
    {"NewerHeaderSea", [](auto& i) { return e_entao(mar_transparente(i, "sea.png"), [&] { return faz(i, "sea.png", "", "", "mar.bmp"); }); },
     [](auto& img) { sem_preto(img, 800 * 150); }},
    // The shipped sea: a JPEG of the fixture's takes some of its dark rows to black.
    {"JpegSea",
     [](auto& i) {
         return imagemagick(i, "convert " + processo::aspas(folha_do_jogo("mar.bmp")) + " -quality 92 JPEG:mar.bmp");
     },
     [](auto& img) { sem_preto(img); }},
    {"SeaTooLarge",
     [](auto& i) { return imagemagick(i, "convert mar.bmp -extent 800x5265 -type TrueColor BMP3:mar.bmp"); },
     [](auto& img) { sem_preto(img); }},
    {"SeaNeverSeen",
     [](auto& i) { return imagemagick(i, "convert mar.bmp -crop 640x480+0+0 -type TrueColor BMP3:mar.bmp"); },
     [](auto& img) { sem_preto(img); }},
    // The template, painted: a block of green in the down frame, (31, 25)
    // to (120, 338) in the sheet, half that from (250, 250) in the window.
    // Saved as boat.png in the player's own folder.
    {"SheetTooSmall",
     [](auto& i) {
         const std::string e = imagemagick(i, "convert Objeto1b.bmp -crop 600x300+0+0 -type TrueColor BMP3:Objeto1b.bmp");
         std::filesystem::create_directory(fora(i));
         return e.empty() ? imagemagick(fora(i), "convert " + processo::aspas(MODELO_ARQUIVO) +
                                                     " -fill '#00FF80' -draw 'rectangle 31,25 120,338' boat.png")
                          : e;
     },
     [](auto& img) {
         int verdes = 0, outros = 0;
         for (int y = 250; y < 427; ++y)
             for (int x = 250; x < 315; ++x) {
                 const bool dentro = x >= 260 && x <= 304 && y >= 260 && y <= 416;
                 if (dentro) verdes += img.em(x, y).perto({0, 255, 128});
                 else outros += !mar_na(img, x, y);
             }
         EXPECT_EQ(verdes, 45 * 157) << "pixels of the painted block";
         EXPECT_EQ(outros, 0) << "pixels of the frame round it that are not sea (the template's own)";
     },
     false, {}, Fonte::caixa, nullptr, true},
    // One picture gone from the folder that holds the others, and the
    // player's PNG elsewhere; or a file that is no picture in its place.
    {"OneSheetMissing",
     [](auto& i) {
         std::filesystem::create_directory(fora(i));
         return transparente(i, "Objeto2b.bmp", fora(i) + "/boat.png");
     },
     [](auto& img) { limpo(img, "Objeto2b.bmp", 450, 0); }, false, {}, Fonte::caixa, nullptr, true},
    {"NotAPictureSea",
     [](auto& i) {
         std::filesystem::create_directory(fora(i));
         return e_entao(mar_transparente(i, fora(i) + "/sea.png"), [&] { return imagemagick(i, "echo notes > mar.bmp"); });
     },
     [](auto& img) { sem_preto(img, 800 * 150); }, false, {}, Fonte::caixa, nullptr, true},
    {"CaseNearMiss", [](auto& i) { return imagemagick(i, "mv Objeto1b.bmp objeto1b.bmp"); },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }},
    {"PngNearMiss",
     [](auto& i) { return imagemagick(i, "convert Objeto2b.bmp -transparent magenta Objeto2b.png && rm Objeto2b.bmp"); },
     [](auto& img) { limpo(img, "Objeto2b.bmp", 450, 0); }},
    // What `sudo cp` leaves: root's file, unreadable to the player, in the
    // player's folder; put back as the player's own.
    {"SomeoneElsesFile",
     [](auto& i) {
         chmod((i + "/Objeto1b.bmp").c_str(), 0600);
         return std::string();
     },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }, true,
     [](auto& i) {
         // From a file of the player's: what it was copied from, fed
         // through standard input, since a checkout under /root is not
         // nobody's to read.
         const processo::Saida s = processo::roda(
             "cd " + processo::aspas(i) +
             " && setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'cat > Objeto1b.bmp' < " +
             processo::aspas(folha_do_jogo("Objeto1b.bmp")));
         return s.status == 0 ? "" : s.texto;
     }},
    // And in root's folder too: sudo.
    {"SomeoneElsesFolder",
     [](auto& i) {
         chmod((i + "/Objeto1b.bmp").c_str(), 0600);
         return chown(i.c_str(), 0, 0) == 0 ? "" : std::string("chown failed");
     },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }, true},
    // The recipes the manual page and the README show, for the player's
    // own pictures in their folder: a sea and a sheet drawn on
    // transparency, and a sheet saved as a JPEG.
    {"ManualPagePngSea", [](auto& i) { return mar_transparente(i, "sea.png"); },
     [](auto& img) { sem_preto(img, 800 * 150); }, false, {}, Fonte::manual, "sea.png"},
    {"ManualPagePngSheet", [](auto& i) { return transparente(i, "Objeto1b.bmp", "boat.png"); },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }, false, {}, Fonte::manual, "boat.png"},
    {"ManualPageJpegSheet", [](auto& i) { return faz(i, "Objeto1b.bmp", "-quality 75", "JPEG:", "boat.jpg"); },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 1); }, false, {}, Fonte::manual, "boat.jpg"},
    {"ReadmePngSea", [](auto& i) { return mar_transparente(i, "sea.png"); },
     [](auto& img) { sem_preto(img, 800 * 150); }, false, {}, Fonte::readme, "sea.png"},
    {"ReadmePngSheet", [](auto& i) { return transparente(i, "Objeto1b.bmp", "boat.png"); },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }, false, {}, Fonte::readme, "boat.png"},
    {"ReadmeJpegSheet", [](auto& i) { return faz(i, "Objeto1b.bmp", "-quality 75", "JPEG:", "boat.jpg"); },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 1); }, false, {}, Fonte::readme, "boat.jpg"},
    // A sticky folder (as /tmp is) lets no one remove another's file: root's
    // there is made readable, by sudo.
    {"SomeoneElsesFileInAStickyFolder",
     [](auto& i) {
         chmod((i + "/Objeto1b.bmp").c_str(), 0600);
         return chown(i.c_str(), 0, 0) == 0 && chmod(i.c_str(), 01777) == 0 ? "" : std::string("chown failed");
     },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }, true},
    // A folder of pictures the game may not enter, the player's own, then
    // root's: read alone, a folder is still closed.
    {"FolderItMayNotEnter", [](auto& i) { return chmod(i.c_str(), 0) == 0 ? "" : std::string("chmod failed"); },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }, true},
    {"SomeoneElsesFolderItMayNotEnter",
     [](auto& i) {
         return chown(i.c_str(), 0, 0) == 0 && chmod(i.c_str(), 0700) == 0 ? "" : std::string("chown failed");
     },
     [](auto& img) { limpo(img, "Objeto1b.bmp", 250, 0); }, true},
};

// A document as the player reads it: the manual page as an install writes
// it, laid out by groff as man shows it, or the README as it is.
std::string documento(Fonte f) {
    if (f == Fonte::readme) return processo::conteudo(FONTE_DIR "/README.md");
    processo::Pasta palco;
    const processo::Saida s =
        processo::roda("DESTDIR=" + processo::aspas(palco.caminho()) + " " + processo::aspas(CMAKE_BIN) +
                       " -DCMAKE_INSTALL_PREFIX=/usr -P " + processo::aspas(BUILD_DIR "/pacote/gerados.cmake") +
                       " >/dev/null && gzip -dc " + processo::aspas(palco.caminho() + "/usr/share/man/man6/jogo.6.gz") +
                       " | LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou");
    return s.status == 0 ? s.texto : "";
}

// The recipe a document gives for the file `origem`: the command that
// starts with it and the lines it goes on to, as they read.
std::string receita_em(const std::string& texto, const std::string& origem) {
    std::string script;
    bool continua = false;
    std::istringstream linhas(texto);
    for (std::string l; std::getline(linhas, l);) {
        l.erase(0, l.find_first_not_of(' '));
        const bool comeca = script.empty() && l.rfind("convert " + origem + " ", 0) == 0;
        if (continua || comeca) script += l + "\n";
        continua = (continua || comeca) && !l.empty() && l.back() == '\\';
    }
    return script;
}

class Conselho : public ::testing::TestWithParam<int> {};

TEST_P(Conselho, FollowedAsWrittenGivesAPictureTheGameShowsAsMeant) {
    const Caso& c = casos_de_conselho[GetParam()];
    if (c.como_ninguem && geteuid() != 0) GTEST_SKIP() << "only root makes a file someone else's";
    apoio::PastaDeJogo pasta;
    arte_sobre_o_mar(pasta);
    const std::string imagens = std::filesystem::canonical(pasta.caminho("")).string();
    if (c.como_ninguem) {
        // The player's own game folder, where nobody may write.
        for (const std::string& p : {pasta.raiz(), pasta.raiz() + "/Arquivos", imagens, imagens + "/mar.bmp",
                                     imagens + "/Objeto2b.bmp"})
            ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
    }
    ASSERT_EQ(c.erra(imagens), "");
    janela::Servidor x;
    std::string texto;
    if (c.fonte != Fonte::caixa) {
        texto = documento(c.fonte);
        ASSERT_FALSE(texto.empty());
    } else {
        Jogo jogo(x, pasta.raiz(), c.como_ninguem);
        const auto caixa = janela::mensagem(jogo.processo->pid(), processo::paciencia);
        ASSERT_TRUE(caixa) << "no box; stderr: " << jogo.processo->erro();
        texto = *caixa;
        const auto xm = xmessage_em(x.nome(), processo::paciencia);
        ASSERT_TRUE(xm);
        EXPECT_TRUE(xm->tem("-title", "Jogo")) << "the box is titled with the game's name";
        EXPECT_TRUE(janela::fecha_mensagem(x.d(), processo::paciencia));
        EXPECT_EQ(jogo.processo->espera(processo::paciencia), std::optional<int>(255));
    }
    const std::string script = c.origem ? receita_em(texto, c.origem) : comandos(texto);
    ASSERT_FALSE(script.empty()) << "no command in the advice:\n" << texto;
    const processo::Saida feito = segue(script, c.de_fora ? fora(imagens) : imagens, c.como_ninguem);
    ASSERT_EQ(feito.status, 0) << "the box's commands failed:\n" << script << feito.texto;
    if (c.depois) ASSERT_EQ(c.depois(imagens), "");

    Jogo jogo(x, pasta.raiz(), c.como_ninguem);
    const auto img = janela_ao_jogar(x, *jogo.processo);
    ASSERT_TRUE(img) << "no game after the advice:\n" << texto << "\nits stderr: " << jogo.processo->erro();
    c.confere(*img);
    EXPECT_EQ(jogo.processo->erro(), "") << "a refusal or a note after the advice";
    if (HasFailure()) {
        std::filesystem::create_directories(CAPTURAS_DIR);
        img->grava(std::string(CAPTURAS_DIR) + "/conselho-" + c.nome + ".ppm");
        std::cerr << "the box said:\n" << texto << "\n";
    }
}

// Under the emulator, where each start is long, the template's case alone:
// the others follow ImageMagick's commands and check nothing of the
// architecture.
std::vector<int> conselhos() {
    std::vector<int> v;
    for (int i = 0; i < static_cast<int>(std::size(casos_de_conselho)); ++i)
        if (!processo::emulado() || std::string(casos_de_conselho[i].nome) == "SheetTooSmall") v.push_back(i);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Seguido, Conselho, ::testing::ValuesIn(conselhos()),
                         [](const auto& i) { return std::string(casos_de_conselho[i.param].nome); });

// The window of class xmessage: what a window manager reads of it, whether
// it takes the keyboard when given the focus.
std::optional<bool> aceita_teclado(Display* d, Window w) {
    XClassHint dica;
    if (XGetClassHint(d, w, &dica)) {
        const bool e = std::string(dica.res_name) == "xmessage";
        XFree(dica.res_name);
        XFree(dica.res_class);
        if (e) {
            XWMHints* h = XGetWMHints(d, w);
            const bool entra = !h || !(h->flags & InputHint) || h->input;
            if (h) XFree(h);
            return entra;
        }
    }
    Window raiz, pai, *filhos = nullptr;
    unsigned n = 0;
    std::optional<bool> achou;
    if (XQueryTree(d, w, &raiz, &pai, &filhos, &n))
        for (unsigned i = 0; i < n && !achou; ++i) achou = aceita_teclado(d, filhos[i]);
    if (filhos) XFree(filhos);
    return achou;
}

// A sea shorter than the window needs is played, and a note shown beside it
// says so and how to mend it: in a box of its own, titled with the game's
// name, that the game does not wait for, that never takes the keyboard and
// closes by itself; the game goes on taking keys, and ends as ever.
TEST(Nota, ASeaThatLeavesBlackIsPlayedAndNotedBesideTheGameWithoutStoppingIt) {
    apoio::PastaDeJogo pasta;
    partida::grava_imagens(pasta.raiz() + "/Arquivos/Imagens");
    set_color_depth(24);
    pasta.grava("mar.bmp", apoio::mar_numerado(800, 1200));
    const std::string imagens = std::filesystem::canonical(pasta.caminho("")).string();
    janela::Servidor x;
    // The note as it showed: it closes by itself, maybe before the game ends.
    std::optional<Xmessage> nota;
    {
        Jogo jogo(x, pasta.raiz());
        const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
        ASSERT_NE(w, 0u) << "no game window; stderr: " << jogo.processo->erro();
        nota = xmessage_em(x.nome(), processo::paciencia);
        ASSERT_TRUE(nota) << "no note; stderr: " << jogo.processo->erro();
        const std::string texto =
            "The sea is 800 x 1200 pixels, less than the 800 x 1800 that covers the\n"
            "window, so part of each pass is black:\n" + imagens + "/mar.bmp\n" + porque(conselho::ladrilho) +
            "convert mar.bmp -crop 800x585+0+0 +repage -resize '800x585!' \\\n"
            "  -duplicate 3 -append -crop 800x1800+0+0 +repage -type TrueColor \\\n"
            "  BMP3:mar.bmp\n";
        EXPECT_EQ(nota->args.back(), texto);
        EXPECT_TRUE(nota->tem("-title", "Jogo"));
        EXPECT_TRUE(nota->tem("-timeout", "30")) << "it closes by itself";
        EXPECT_EQ(nota->pai, jogo.processo->pid()) << "the game's child, which goes with it";
        // Once its window shows.
        std::optional<bool> teclado;
        for (const auto fim = std::chrono::steady_clock::now() + processo::paciencia;
             !(teclado = aceita_teclado(x.d(), DefaultRootWindow(x.d()))) && std::chrono::steady_clock::now() < fim;)
            std::this_thread::sleep_for(20ms);
        EXPECT_EQ(teclado, std::optional<bool>(false)) << "a window manager would give the note the keyboard";
        EXPECT_EQ(jogo.processo->erro(), texto) << "on standard error, once";

        // The game plays on: player 1, Right held, turns right and moves.
        XSetInputFocus(x.d(), w, RevertToPointerRoot, CurrentTime);
        janela::aperta(x.d(), "Right");
        std::optional<partida::Cena> cena;
        for (const auto fim = std::chrono::steady_clock::now() + processo::paciencia;
             std::chrono::steady_clock::now() < fim; std::this_thread::sleep_for(50ms)) {
            cena = partida::le(janela::captura(x.d(), w));
            if (cena->jogador[0].quadro == partida::direita && cena->jogador[0].x0 > 250) break;
        }
        janela::solta(x.d(), "Right");
        EXPECT_EQ(cena->jogador[0].quadro, partida::direita) << partida::texto(0, cena->jogador[0]);
        EXPECT_GT(cena->jogador[0].x0, 250) << "player 1 moved while the note is up";
        janela::aperta(x.d(), "Escape");
        EXPECT_EQ(jogo.processo->espera(processo::paciencia), std::optional<int>(0));
        janela::solta(x.d(), "Escape");
    }
    // Its command followed: the sea covers the window, and nothing is noted.
    const processo::Saida feito = segue(comandos(nota->args.back()), imagens);
    ASSERT_EQ(feito.status, 0) << feito.texto;
    Jogo jogo(x, pasta.raiz());
    const auto img = janela_ao_jogar(x, *jogo.processo);
    ASSERT_TRUE(img) << jogo.processo->erro();
    sem_preto(*img);
    EXPECT_EQ(jogo.processo->erro(), "");
}

// A short sea's note, as the game is started with it in a folder of its
// own: the fixture's pictures, their sea 800 x 1200.
std::string pasta_com_nota(const apoio::PastaDeJogo& pasta) {
    partida::grava_imagens(pasta.raiz() + "/Arquivos/Imagens");
    set_color_depth(24);
    pasta.grava("mar.bmp", apoio::mar_numerado(800, 1200));
    return std::filesystem::canonical(pasta.caminho("")).string();
}

using janela::Retangulo;

// The note's window once it holds still, put in its place: the same in two
// looks half a second apart.
std::optional<Retangulo> nota_parada(Display* d) {
    const Window w = janela::janela_por_classe(d, "xmessage", processo::paciencia);
    if (!w) return std::nullopt;
    Retangulo antes = janela::lugar(d, janela::topo(d, w));
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(500ms);
        const Retangulo agora = janela::lugar(d, janela::topo(d, w));
        if (agora.x == antes.x && agora.y == antes.y && agora.largura > 0) return agora;
        antes = agora;
    }
    return std::nullopt;
}

// Without a window manager the server sends a key to the window under the
// pointer. Wherever the pointer is over the game's window, the game's keys
// reach the game while its note is up: beside the window where the screen
// has room for the note, or, where it has none (1024 x 768 has none for an
// 800 x 600 window and this note), in the corner that covers least of it,
// letting the pointer through. Either way the note lies on the screen whole.
TEST(Nota, AKeyWithThePointerAnywhereOverTheGameReachesItAndTheNoteLiesBesideItOnTheScreen) {
    for (const std::string& tamanho : {"1024x768", "1600x1000"}) {
        SCOPED_TRACE(tamanho);
        apoio::PastaDeJogo pasta;
        pasta_com_nota(pasta);
        janela::Servidor x(24, tamanho);
        Display* d = x.d();
        Jogo jogo(x, pasta.raiz());
        const Window w = janela::janela_do_jogo(d, processo::paciencia);
        ASSERT_NE(w, 0u) << "no game window; stderr: " << jogo.processo->erro();
        ASSERT_TRUE(janela::espera_quadro(d, w, processo::paciencia));
        const auto nota = nota_parada(d);
        ASSERT_TRUE(nota) << "no note; stderr: " << jogo.processo->erro();
        const Retangulo janela = janela::lugar(d, janela::topo(d, w));
        const int tw = DisplayWidth(d, DefaultScreen(d)), th = DisplayHeight(d, DefaultScreen(d));
        EXPECT_TRUE(nota->x >= 0 && nota->y >= 0 && nota->x + nota->largura <= tw && nota->y + nota->altura <= th)
            << "the note at " << nota->x << ", " << nota->y << ", " << nota->largura << " x " << nota->altura
            << " runs off the screen";
        const bool ha_lugar = tw - janela.largura >= nota->largura || th - janela.altura >= nota->altura;
        EXPECT_EQ(nota->cruza(janela), !ha_lugar) << "the note at " << nota->x << ", " << nota->y;
        // Corners, edges and middle of the game's window, and the middle of
        // the part the note covers, if any.
        std::vector<std::pair<int, int>> pontos = janela::pontos_sobre(janela);
        if (nota->cruza(janela))
            pontos.emplace_back((std::max(nota->x, janela.x) + std::min(nota->x + nota->largura, 800)) / 2,
                                (std::max(nota->y, janela.y) + std::min(nota->y + nota->altura, 600)) / 2);
        // As a bare server starts: the keyboard goes where the pointer is
        // (finding the windows above gave it to them).
        XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
        const partida::Figura inicio = partida::le(janela::captura(d, w)).jogador[0];
        for (const auto& [px, py] : pontos) {
            SCOPED_TRACE("the pointer at " + std::to_string(px) + ", " + std::to_string(py));
            XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, px, py);
            XSync(d, False);
            const partida::Figura antes = partida::le(janela::captura(d, w)).jogador[0];
            // Back towards where it started, however far the last key took
            // it: player 2, just right of there, would block it.
            const char* tecla = antes.x0 + antes.x1 > inicio.x0 + inicio.x1 ? "Left" : "Right";
            janela::aperta(d, tecla);
            partida::Figura agora = antes;
            processo::ate([&] { return !((agora = partida::le(janela::captura(d, w)).jogador[0]) == antes); });
            janela::solta(d, tecla);
            EXPECT_FALSE(agora == antes) << tecla << " did not move player 1: " << partida::texto(0, agora);
        }
        janela::aperta(d, "Escape");
        EXPECT_EQ(jogo.processo->espera(processo::paciencia), std::optional<int>(0)) << "Escape, the pointer where the note is";
        janela::solta(d, "Escape");
    }
}

// A note slow to show, as on a loaded machine, still goes beside the game,
// not left over it in the corner where it first shows.
TEST(Nota, SlowToShowStillGoesBesideTheGame) {
    apoio::PastaDeJogo pasta;
    pasta_com_nota(pasta);
    processo::Pasta lenta;
    {
        std::ofstream f(lenta.caminho() + "/xmessage");
        f << "#!/bin/bash\nsleep 8\nexec -a xmessage '" << janela::xmessage() << "' \"$@\"\n";
    }
    std::filesystem::permissions(lenta.caminho() + "/xmessage", static_cast<std::filesystem::perms>(0755));
    janela::Servidor x(24, "1600x1000");
    processo::Pasta home;
    processo::Processo jogo(JOGO_BIN, pasta.raiz(),
                            {"HOME=" + home.caminho(), "DISPLAY=" + x.nome(),
                             "PATH=" + lenta.caminho() + ":" + std::getenv("PATH")});
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    ASSERT_NE(w, 0u) << "no game window; stderr: " << jogo.erro();
    const auto nota = nota_parada(x.d());
    ASSERT_TRUE(nota) << "no note; stderr: " << jogo.erro();
    const Retangulo j = janela::lugar(x.d(), janela::topo(x.d(), w));
    EXPECT_TRUE(nota->x == j.x + j.largura || nota->y == j.y + j.altura || nota->x + nota->largura == j.x ||
                nota->y + nota->altura == j.y)
        << "the note at " << nota->x << ", " << nota->y << " is not beside the game at " << j.x << ", " << j.y;
}

// The note goes with its game, however the game ends, so that a new start
// never shows the last one's.
TEST(Nota, GoesWithItsGameHoweverItEnds) {
    apoio::PastaDeJogo pasta;
    pasta_com_nota(pasta);
    janela::Servidor x;
    for (const int sinal : {0, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sinal ? strsignal(sinal) : "Escape");
        Jogo jogo(x, pasta.raiz());
        const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
        ASSERT_NE(w, 0u) << "no game window; stderr: " << jogo.processo->erro();
        ASSERT_TRUE(janela::janela_por_classe(x.d(), "xmessage", processo::paciencia)) << "no note";
        // Escape held until the game ends: its loop may not have started
        // yet (under emulation it takes a while to put the note beside it).
        if (sinal) {
            jogo.processo->sinaliza(sinal);
        } else {
            XSetInputFocus(x.d(), w, RevertToPointerRoot, CurrentTime);
            janela::aperta(x.d(), "Escape");
        }
        const bool acabou = jogo.processo->espera(processo::paciencia).has_value();
        if (!sinal) janela::solta(x.d(), "Escape");
        ASSERT_TRUE(acabou) << "the game did not end";
        EXPECT_TRUE(janela::sem_mensagem(x.d(), processo::paciencia)) << "the note outlived its game";
    }
}

// The note holds no descriptor of the game's (`jogo 3>&1 | cat` waited for
// it), and neither box says anything of its own on the game's standard
// error: with the X server gone, xmessage's words on the broken connection
// go nowhere.
TEST(Nota, HoldsNoDescriptorOfTheGamesAndNoBoxWritesOnTheGamesStandardError) {
    apoio::PastaDeJogo pasta;
    pasta_com_nota(pasta);
    processo::Pasta aqui;
    const std::string outro = aqui.caminho() + "/descritor";
    {
        janela::Servidor x;
        processo::Pasta home;
        std::vector<std::string> args{"-c", "exec 3>\"$0\"; exec \"$@\"", outro};
        for (const std::string& a : processo::comando(JOGO_BIN)) args.push_back(a);
        processo::Processo jogo("/bin/sh", pasta.raiz(), {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()}, args);
        const auto nota = xmessage_em(x.nome(), processo::paciencia);
        ASSERT_TRUE(nota) << "no note; stderr: " << jogo.erro();
        // What each holds open, but /dev/null and the X connection: the
        // note's own files (its locale's, as it starts) are no business of
        // this test's; the game's pipes and its descriptor 3 are.
        auto abertos = [](pid_t pid) {
            std::set<std::string> alvos;
            std::error_code erro;
            for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", erro)) {
                const std::string alvo = std::filesystem::read_symlink(e.path(), erro).string();
                if (!erro && alvo != "/dev/null" && alvo.rfind("socket:", 0) != 0) alvos.insert(alvo);
            }
            return alvos;
        };
        const std::set<std::string> do_jogo = abertos(jogo.pid()), da_nota = abertos(nota->pid);
        ASSERT_EQ(do_jogo.count(std::filesystem::canonical(outro).string()), 1u) << "the game holds no descriptor 3";
        std::vector<std::string> seus;
        std::set_intersection(do_jogo.begin(), do_jogo.end(), da_nota.begin(), da_nota.end(), std::back_inserter(seus));
        EXPECT_EQ(seus, std::vector<std::string>{}) << "descriptors of the game's the note holds";
        x.mata();
        ASSERT_TRUE(jogo.espera(processo::paciencia)) << "the game outlived its display";
        EXPECT_EQ(jogo.erro().find("X connection"), std::string::npos) << jogo.erro();
    }
    std::filesystem::remove(pasta.caminho("Objeto2b.bmp"));
    janela::Servidor x;
    processo::Pasta home;
    processo::Processo jogo(JOGO_BIN, pasta.raiz(), {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()});
    const auto texto = janela::mensagem(jogo.pid(), processo::paciencia);
    ASSERT_TRUE(texto) << "no box; stderr: " << jogo.erro();
    x.mata();
    ASSERT_TRUE(jogo.espera(processo::paciencia)) << "the game outlived its display";
    EXPECT_EQ(jogo.erro().find("X connection"), std::string::npos) << jogo.erro();
    EXPECT_EQ(jogo.erro().rfind(*texto, 0), 0u) << "the refusal first: " << jogo.erro();
}

// The note draws a player's folder in its own letters: it is the same, pixel
// for pixel, as xmessage draws its text told to as UTF-8, which differs
// from what it draws told otherwise.
TEST(Nota, DrawsAFolderInItsOwnLetters) {
    apoio::PastaDeJogo pasta;
    const std::string joao = pasta.raiz() + "/jo\u00e3o";
    std::filesystem::create_directories(joao + "/Arquivos");
    pasta_com_nota(pasta);
    std::filesystem::rename(pasta.raiz() + "/Arquivos/Imagens", joao + "/Arquivos/Imagens");
    janela::Servidor x;
    std::vector<std::string> linha;
    janela::Imagem nota;
    {
        Jogo jogo(x, joao);
        ASSERT_TRUE(nota_parada(x.d())) << "no note; stderr: " << jogo.processo->erro();
        const auto l = janela::linha_da_mensagem(jogo.processo->pid(), processo::paciencia);
        ASSERT_TRUE(l);
        linha = *l;
        ASSERT_NE(linha.back().find("/jo\u00e3o/"), std::string::npos) << linha.back();
        nota = janela::desenho(x.d(), janela::janela_por_classe(x.d(), "xmessage", processo::paciencia));
        jogo.processo->sinaliza(SIGTERM);
        ASSERT_TRUE(jogo.processo->espera(processo::paciencia));
    }
    ASSERT_TRUE(janela::sem_mensagem(x.d(), processo::paciencia));
    auto desenho = [&](const char* international) {
        std::vector<std::string> args(linha.begin() + 1, linha.end() - 1);
        for (const char* a : {"-xrm", international}) args.push_back(a);
        args.push_back(linha.back());
        return janela::desenho_do_xmessage(x, args, "C.UTF-8");
    };
    const janela::Imagem utf8 = desenho("*international: true"), bytes = desenho("*international: false");
    ASSERT_FALSE(utf8 == bytes) << "xmessage draws the folder the same either way here";
    if (!(nota == utf8)) {
        std::filesystem::create_directories(CAPTURAS_DIR);
        nota.grava(std::string(CAPTURAS_DIR) + "/nota_do_jogo.ppm");
        utf8.grava(std::string(CAPTURAS_DIR) + "/nota_esperada.ppm");
        ADD_FAILURE() << "the note does not draw the folder's letters: see " << CAPTURAS_DIR
                      << "/nota_do_jogo.ppm and nota_esperada.ppm";
    }
}

}  // namespace
