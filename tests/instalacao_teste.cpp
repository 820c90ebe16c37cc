// The game as installed: a staged `cmake --install`, started from anywhere
// through its launcher; the .deb's contents and dependencies; the desktop
// entry, the manual page and the Windows icon resource.
#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <thread>
#include <sstream>

#include <gtest/gtest.h>

#include "bmp_feito.h"
#include "janela.h"

#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using janela::aspas;
using janela::conteudo;
using janela::roda;
using janela::Saida;

// The build's record of its installs, which the uninstall reads.
std::string registro() { return std::string(BUILD_DIR) + "/instalacoes.txt"; }

// `cmake --install` of the build, under a root umask of 077 as a careless
// root would have it; "" is no DESTDIR. Bounded, so that a loop fails.
Saida instala(const std::string& destdir, const std::string& prefixo, const std::string& pasta = "/") {
    const std::string d = destdir.empty() ? "env -u DESTDIR " : "env DESTDIR=" + aspas(destdir) + " ";
    return roda("cd " + aspas(pasta) + " && umask 077 && " + d + "timeout 120 " + aspas(CMAKE_BIN) + " --install " +
                aspas(BUILD_DIR) + " --prefix " + aspas(prefixo));
}

// The uninstall target, as a user runs it. The tests name the prefix,
// unless they test the choice, so that no install recorded in the build by
// its developer can be chosen.
Saida desinstala(const std::string& destdir, const std::string& prefixo) {
    std::string e = "env -u DESTDIR -u JOGO_PREFIXO ";
    if (!destdir.empty()) e += "DESTDIR=" + aspas(destdir) + " ";
    if (!prefixo.empty()) e += "JOGO_PREFIXO=" + aspas(prefixo) + " ";
    return roda(e + "timeout 120 " + aspas(CMAKE_BIN) + " --build " + aspas(BUILD_DIR) + " --target uninstall");
}

// Everything under `raiz`, relative, a folder with a trailing slash and a
// link with its target; links are not followed.
std::vector<std::string> arvore(const std::string& raiz) {
    std::vector<std::string> v;
    for (const auto& e : fs::recursive_directory_iterator(raiz)) {
        std::string n = e.path().lexically_relative(raiz).string();
        if (e.is_symlink()) n += " -> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) n += "/";
        v.push_back(n);
    }
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<std::string> mais(std::vector<std::string> v, const std::vector<std::string>& extra) {
    v.insert(v.end(), extra.begin(), extra.end());
    std::sort(v.begin(), v.end());
    return v;
}

// One staged install for the whole suite, under umask 077.
class Instalado : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        palco = new janela::Pasta;
        const Saida s = instala(palco->caminho(), "/usr");
        ASSERT_EQ(s.status, 0) << s.texto;
    }
    static void TearDownTestSuite() {
        const Saida s = desinstala(palco->caminho(), "/usr");
        EXPECT_EQ(s.status, 0) << s.texto;
        delete palco;
        palco = nullptr;
    }
    static std::string em(const std::string& p) { return palco->caminho() + "/usr/" + p; }
    static janela::Pasta* palco;
};
janela::Pasta* Instalado::palco = nullptr;

TEST_F(Instalado, LaysTheGameOutAsTheGamesPolicyDoes) {
    for (const char* p : {"games/jogo", "lib/games/jogo/jogo", "share/games/jogo/Arquivos/Imagens/mar.bmp",
                          "share/games/jogo/Arquivos/Imagens/Objeto1b.bmp",
                          "share/games/jogo/Arquivos/Imagens/Objeto2b.bmp", "share/applications/jogo.desktop",
                          "share/icons/hicolor/32x32/apps/jogo.png", "share/man/man6/jogo.6.gz"})
        EXPECT_TRUE(fs::is_regular_file(em(p))) << p;
    EXPECT_TRUE((fs::status(em("games/jogo")).permissions() & fs::perms::owner_exec) != fs::perms::none);
}

// Whatever the umask of the root who installs, every user can read the
// game and run it.
TEST_F(Instalado, EveryFolderAndProgramIs0755AndEveryOtherFile0644) {
    int vistos = 0;
    for (const auto& e : fs::recursive_directory_iterator(palco->caminho())) {
        const auto modo = e.symlink_status().permissions();
        const std::string n = e.path().lexically_relative(palco->caminho()).string();
        const bool programa = n == "usr/games/jogo" || n == "usr/lib/games/jogo/jogo";
        const auto esperado = e.is_directory() || programa ? fs::perms(0755) : fs::perms(0644);
        EXPECT_EQ(modo, esperado) << n << " is " << std::oct << static_cast<int>(modo);
        ++vistos;
    }
    EXPECT_GT(vistos, 20);
}

TEST_F(Instalado, LauncherStartsTheGameFromAnyFolderAndPassesItsStatus) {
    janela::Servidor x;
    janela::Pasta home;
    janela::Processo jogo(em("games/jogo"), "/", {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()});
    const Window w = janela::janela_do_jogo(x.d(), 10s);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, 10s)) << "nothing drawn";
    // Docks match the window to the desktop entry by the class of its
    // top-level window: the library draws in a child of the one it names,
    // and the window found first may be either.
    Window topo = w;
    for (;;) {
        Window raiz = 0, pai = 0, *filhos = nullptr;
        unsigned n = 0;
        ASSERT_TRUE(XQueryTree(x.d(), topo, &raiz, &pai, &filhos, &n));
        if (filhos) XFree(filhos);
        if (pai == raiz) break;
        topo = pai;
    }
    XClassHint dica;
    ASSERT_TRUE(XGetClassHint(x.d(), topo, &dica));
    const std::string classe = dica.res_class;
    XFree(dica.res_name);
    XFree(dica.res_class);
    EXPECT_NE(conteudo(em("share/applications/jogo.desktop")).find("\nStartupWMClass=" + classe + "\n"),
              std::string::npos)
        << "the window's class is " << classe;
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(10s);
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);

    // The game's own failure comes through the launcher unchanged.
    janela::Processo sem_tela(em("games/jogo"), "/", {"HOME=" + home.caminho(), "DISPLAY"});
    ASSERT_TRUE(sem_tela.espera(10s));
    EXPECT_EQ(*sem_tela.espera(0ms), 255);
    EXPECT_NE(sem_tela.erro().find("the game could not start"), std::string::npos) << sem_tela.erro();
}

TEST_F(Instalado, WithoutItsDataTheLauncherSaysSo) {
    // A copy of the install without the data folder.
    janela::Pasta outro;
    fs::copy(palco->caminho(), outro.caminho(), fs::copy_options::recursive);
    fs::remove_all(outro.caminho() + "/usr/share/games/jogo");
    janela::Pasta home;
    janela::Processo jogo(outro.caminho() + "/usr/games/jogo", "/", {"HOME=" + home.caminho(), "DISPLAY"});
    const auto status = jogo.espera(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 255);
    EXPECT_EQ(jogo.erro(), "jogo: the game's images are not installed (no folder " + outro.caminho() +
                               "/usr/share/games/jogo/Arquivos/Imagens)\n");
}

// A sea of one colour, 800 x 1800, as a player might paint one.
std::string mar_de_uma_cor(int r, int g, int b) {
    apoio::Bmp m;
    m.largura = 800;
    m.altura = 1800;
    for (int i = 0; i < 800 * 1800; ++i) m.dados += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    return m.bytes();
}

void grava(const std::string& caminho, const std::string& bytes) {
    fs::create_directories(fs::path(caminho).parent_path());
    std::ofstream(caminho, std::ios::binary) << bytes;
}

// A player's own sea, in their own folder, under the shipped boats; nothing
// of the game's own pictures changed.
TEST_F(Instalado, LauncherShowsAPlayersOwnSeaUnderTheShippedBoats) {
    janela::Servidor x;
    janela::Pasta home;
    grava(home.caminho() + "/.local/share/jogo/Arquivos/Imagens/mar.bmp", mar_de_uma_cor(20, 90, 200));
    const std::string antes = conteudo(em("share/games/jogo/Arquivos/Imagens/mar.bmp"));
    janela::Processo jogo(em("games/jogo"), "/",
                          {"HOME=" + home.caminho(), "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY=" + x.nome()});
    const Window w = janela::janela_do_jogo(x.d(), 10s);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, 10s)) << "nothing drawn";
    std::this_thread::sleep_for(300ms);
    for (const auto& [px, py] : {std::pair{100, 100}, {700, 500}, {400, 20}})
        EXPECT_TRUE(janela::captura(x.d(), w, px, py).perto({20, 90, 200}))
            << "not the player's sea at " << px << ", " << py << ": " << janela::texto(janela::captura(x.d(), w, px, py));
    // The middle of each boat is the shipped boat's, not the sea.
    for (const auto& [px, py] : {std::pair{282, 338}, {482, 338}})
        EXPECT_FALSE(janela::captura(x.d(), w, px, py).perto({20, 90, 200})) << "no boat at " << px << ", " << py;
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(10s);
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(jogo.erro(), "jogo: your own pictures from " + home.caminho() + "/.local/share/jogo/Arquivos/Imagens: mar.bmp\n");
    EXPECT_TRUE(conteudo(em("share/games/jogo/Arquivos/Imagens/mar.bmp")) == antes);
}

// A player's broken sheet, from XDG_DATA_HOME, is refused as the game
// refuses any, and its status comes through.
TEST_F(Instalado, LauncherPassesOnTheRefusalOfAPlayersBrokenSheet) {
    janela::Servidor x;
    janela::Pasta home, dados;
    grava(dados.caminho() + "/jogo/Arquivos/Imagens/Objeto1b.bmp", "not a picture\n");
    janela::Processo jogo(em("games/jogo"), "/",
                          {"HOME=" + home.caminho(), "XDG_DATA_HOME=" + dados.caminho(), "XDG_CACHE_HOME",
                           "DISPLAY=" + x.nome()});
    EXPECT_TRUE(janela::fecha_mensagem(x.d(), 15s)) << "no message box; stderr: " << jogo.erro();
    const auto status = jogo.espera(10s);
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, 255);
    const std::string erro = jogo.erro();
    EXPECT_NE(erro.find("jogo: your own pictures from " + dados.caminho() + "/jogo/Arquivos/Imagens: Objeto1b.bmp\n"),
              std::string::npos)
        << erro;
    // Named as the player knows it: their own file, not the launcher's link.
    EXPECT_NE(erro.find("Cannot load " + dados.caminho() +
                        "/jogo/Arquivos/Imagens/Objeto1b.bmp:\nIt is not a BMP image the game can read.\n"),
              std::string::npos)
        << erro;
}

TEST_F(Instalado, TheProgramIsHardenedAsDebianBuildsAre) {
    const Saida s = roda("hardening-check " + aspas(em("lib/games/jogo/jogo")));
    for (const char* c : {"Position Independent Executable: yes", "Stack protected: yes",
                          "Fortify Source functions: yes", "Read-only relocations: yes", "Immediate binding: yes"})
        EXPECT_NE(s.texto.find(c), std::string::npos) << c << "\n" << s.texto;
}

TEST_F(Instalado, TheDesktopEntryValidatesAndStartsTheInstalledLauncher) {
    const std::string entrada = em("share/applications/jogo.desktop");
    const Saida s = roda("desktop-file-validate " + aspas(entrada));
    EXPECT_EQ(s.status, 0) << s.texto;
    EXPECT_EQ(s.texto, "");
    const std::string t = conteudo(entrada);
    EXPECT_NE(t.find("\nCategories=Game;"), std::string::npos);
    EXPECT_NE(t.find("\nIcon=jogo\n"), std::string::npos);
    // By its full path under the prefix the install was given, whatever the
    // user's PATH.
    EXPECT_NE(t.find("\nExec=/usr/games/jogo\n"), std::string::npos) << t;
}

// One install and one uninstall for each case, all in a temporary folder
// (written "$" below): the user's files are laid out first, the install
// made, then something changed as a user (or a fault) might, and the
// uninstall run. It either leaves exactly what was there before, with what
// the user added since, or refuses and removes nothing at all; put right,
// the same uninstall then undoes the install after all.
struct Caso {
    const char* nome;
    std::string destdir, prefixo;  // destdir "" is none
    std::function<void(const std::string& raiz)> antes, depois;
    std::optional<std::string> destdir_ao_desfazer;  // when not the install's
    std::vector<std::string> ficam;                  // left beyond what was there before
    std::string recusa;                              // the refusal's words, when it must refuse
};

// CMake's messages, which it wraps and indents, as one line.
std::string uma_linha(const std::string& s) {
    return std::regex_replace(s, std::regex("\\s+"), " ");
}

void muda_registro(const std::function<std::string(std::string)>& muda) {
    const std::string r = muda(conteudo(registro()));
    std::ofstream(registro(), std::ios::binary) << r;
}

// A path as the record writes it.
std::string percentual(const std::string& s) {
    std::string r;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '+' || c == '-') {
            r += static_cast<char>(c);
        } else {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            r += b;
        }
    }
    return r;
}

TEST(Desinstalacao, RemovesWhatItInstalledAndMadeAndNothingElseOrRefusesAndRemovesNothing) {
    const auto arquivo = [](const std::string& p) { grava(p, "mine\n"); };
    const auto nada = [](const std::string&) {};
    const std::vector<Caso> casos{
        {"a shared folder's file, folders there before, a user's file in an installed folder", "", "$/usr/local",
         [&](const std::string& r) {
             arquivo(r + "/usr/local/share/applications/outro.desktop");
             fs::create_directories(r + "/usr/local/games");
             fs::create_directories(r + "/usr/local/share/icons/hicolor/64x64/apps");
         },
         [&](const std::string& r) { arquivo(r + "/usr/local/share/doc/jogo/notas.txt"); },
         std::nullopt,
         {"usr/local/share/doc/", "usr/local/share/doc/jogo/", "usr/local/share/doc/jogo/notas.txt"},
         ""},
        {"brackets in the prefix, a user's file in an installed folder", "", "$/[j]o go",
         [&](const std::string& r) { arquivo(r + "/j"); },
         [&](const std::string& r) { arquivo(r + "/[j]o go/share/games/jogo/Arquivos/Imagens/meu.bmp"); },
         std::nullopt,
         {"[j]o go/", "[j]o go/share/", "[j]o go/share/games/", "[j]o go/share/games/jogo/",
          "[j]o go/share/games/jogo/Arquivos/", "[j]o go/share/games/jogo/Arquivos/Imagens/",
          "[j]o go/share/games/jogo/Arquivos/Imagens/meu.bmp"},
         ""},
        {"a ; in the prefix, beside a user's file named as its first half", "", "$/a;b",
         [&](const std::string& r) { arquivo(r + "/a"); }, nada, std::nullopt, {}, ""},
        {"a space, brackets and a ; in the DESTDIR", "$/st [1];2 x", "/usr/local", nada, nada, std::nullopt, {}, ""},
        {"the root as the prefix", "$/st", "/", nada, nada, std::nullopt, {}, ""},
        {"a newline, letters beyond ASCII, doubled and trailing slashes in the prefix", "", "$/ção\nnova//x/./", nada,
         nada, std::nullopt, {}, ""},
        {"an installed folder replaced by a link to a user's folder of the same names", "", "$/p",
         [&](const std::string& r) {
             for (const char* n : {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"}) arquivo(r + "/meu/Arquivos/Imagens/" + n);
         },
         [&](const std::string& r) {
             fs::remove_all(r + "/p/share/games/jogo");
             fs::create_directory_symlink(r + "/meu", r + "/p/share/games/jogo");
         },
         std::nullopt,
         {"p/", "p/share/", "p/share/games/", "p/share/games/jogo -> $/meu"},
         ""},
        {"another DESTDIR than the install's", "$/st", "/usr", [&](const std::string& r) { arquivo(r + "/outro/usr/games/jogo"); },
         nada, "$/outro", {}, "No install under DESTDIR="},
        {"no DESTDIR after a staged install", "$/st", "$/pp", [&](const std::string& r) { arquivo(r + "/pp/games/jogo"); },
         nada, "", {}, "No install with no DESTDIR"},
        {"a record naming a file outside the prefix", "", "$/q", [&](const std::string& r) { arquivo(r + "/fora.txt"); },
         [&](const std::string& r) {
             muda_registro([&](std::string t) {
                 return t.replace(t.rfind("fim\n"), 4, "arquivo " + percentual(r + "/fora.txt") + "\nfim\n");
             });
         },
         std::nullopt, {}, "a path outside the prefix"},
        {"a record with a line no install writes", "", "$/q", nada,
         [&](const std::string&) {
             muda_registro([](std::string t) { return t.replace(t.find("\narquivo "), 9, "\nRemoving /\narquivo "); });
         },
         std::nullopt, {}, "line 3: a line no install writes"},
        {"a record cut short", "", "$/q", nada,
         [&](const std::string&) { muda_registro([](std::string t) { return t.substr(0, t.rfind("\npasta ") + 1); }); },
         std::nullopt, {}, "cut short"},
        {"no record", "", "$/q", nada, [&](const std::string&) { fs::rename(registro(), registro() + ".guardado"); },
         std::nullopt, {}, "No install from this build is recorded"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        janela::Pasta pasta;
        const std::string r = pasta.caminho();
        const auto aqui = [&](std::string s) {
            if (const auto k = s.find('$'); k != std::string::npos) s.replace(k, 1, r);
            return s;
        };
        const std::string destdir = aqui(c.destdir), prefixo = aqui(c.prefixo);
        const std::string inicial = fs::exists(registro()) ? conteudo(registro()) : "";
        // The DESTDIR is the user's, there before and after.
        if (!destdir.empty()) fs::create_directories(destdir);
        c.antes(r);
        const auto antes = arvore(r);
        const Saida i = instala(destdir, prefixo);
        ASSERT_EQ(i.status, 0) << i.texto;
        ASSERT_TRUE(fs::is_regular_file(destdir + prefixo + "/lib/games/jogo/jogo")) << i.texto;
        const std::string bom = conteudo(registro());
        c.depois(r);
        const auto meio = arvore(r);
        const Saida u = desinstala(c.destdir_ao_desfazer ? aqui(*c.destdir_ao_desfazer) : destdir, prefixo);
        const std::string dito = uma_linha(u.texto);
        std::vector<std::string> ficam;
        for (const std::string& f : c.ficam) ficam.push_back(aqui(f));
        if (c.recusa.empty()) {
            EXPECT_EQ(u.status, 0) << u.texto;
            EXPECT_EQ(arvore(r), mais(antes, ficam)) << u.texto;
            // The folders kept for the user's files stay recorded: with
            // those gone, a second uninstall removes them.
            bool guardou = false;
            for (const std::string& f : ficam)
                if (f.back() != '/' && fs::remove(r + "/" + f.substr(0, f.find(" -> ")))) guardou = true;
            if (guardou) {
                const Saida de_novo = desinstala(destdir, prefixo);
                EXPECT_EQ(de_novo.status, 0) << de_novo.texto;
                EXPECT_EQ(arvore(r), antes) << de_novo.texto;
            }
        } else {
            EXPECT_NE(u.status, 0) << u.texto;
            EXPECT_NE(dito.find(c.recusa), std::string::npos) << u.texto;
            EXPECT_NE(dito.find("nothing was"), std::string::npos) << u.texto;
            EXPECT_EQ(arvore(r), meio) << "the refusal removed something:\n" << u.texto;
            fs::remove(registro() + ".guardado");
            std::ofstream(registro(), std::ios::binary) << bom;
            const Saida certo = desinstala(destdir, prefixo);
            EXPECT_EQ(certo.status, 0) << certo.texto;
            EXPECT_EQ(arvore(r), antes) << certo.texto;
        }
        EXPECT_EQ(fs::exists(registro()) ? conteudo(registro()) : "", inicial)
            << "the build's record keeps an install that was undone";
    }
}

// Two installs from one build, then an uninstall that does not say which:
// it refuses, naming both; told, it undoes that one alone.
TEST(Desinstalacao, OfTwoPrefixesAsksWhichAndUndoesOnlyThatOne) {
    janela::Pasta pasta;
    const std::string d = pasta.caminho() + "/st";
    for (const char* p : {"/um", "/dois"}) {
        const Saida i = instala(d, p);
        ASSERT_EQ(i.status, 0) << i.texto;
    }
    const Saida qual = desinstala(d, "");
    EXPECT_NE(qual.status, 0);
    EXPECT_NE(uma_linha(qual.texto).find("more than one prefix; nothing was removed. Say which to undo with "
                                         "JOGO_PREFIXO=<prefix>: /um /dois"),
              std::string::npos)
        << qual.texto;
    EXPECT_TRUE(fs::exists(d + "/um/games/jogo") && fs::exists(d + "/dois/games/jogo"));
    const Saida dois = desinstala(d, "/dois");
    EXPECT_EQ(dois.status, 0) << dois.texto;
    EXPECT_FALSE(fs::exists(d + "/dois"));
    EXPECT_TRUE(fs::is_regular_file(d + "/um/lib/games/jogo/jogo"));
    // The one left is now the only one, and needs no naming.
    const Saida um = desinstala(d, "");
    EXPECT_EQ(um.status, 0) << um.texto;
    EXPECT_TRUE(fs::is_empty(d));
}

// A relative DESTDIR or prefix is refused at once, before anything is
// written, rather than installed somewhere the uninstall cannot find again.
TEST(Desinstalacao, TheInstallRefusesARelativeDestdirOrPrefix) {
    for (const auto& [destdir, prefixo] : {std::pair<std::string, std::string>{"st", "/usr"}, {"", "usr/local"}}) {
        janela::Pasta pasta;
        const Saida i = instala(destdir, prefixo, pasta.caminho());
        EXPECT_NE(i.status, 0) << i.texto;
        EXPECT_NE(i.status, 124) << "still running after two minutes";
        EXPECT_NE(i.texto.find("must be an absolute path"), std::string::npos) << i.texto;
        EXPECT_TRUE(fs::is_empty(pasta.caminho())) << i.texto;
    }
}

// One .deb for the whole suite, made under a private umask.
class Deb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        saida = new janela::Pasta;
        const Saida s = roda("umask 077 && " + aspas(CPACK_BIN) + " -G DEB --config " +
                             aspas(std::string(BUILD_DIR) + "/CPackConfig.cmake") + " -B " + aspas(saida->caminho()));
        ASSERT_EQ(s.status, 0) << s.texto;
        for (const auto& e : fs::directory_iterator(saida->caminho()))
            if (e.path().extension() == ".deb") deb = e.path();
        ASSERT_FALSE(deb.empty()) << s.texto;
    }
    static void TearDownTestSuite() {
        delete saida;
        saida = nullptr;
    }
    static inline janela::Pasta* saida = nullptr;
    static inline std::string deb;
};

TEST_F(Deb, HoldsTheInstallAndDependsOnTheRuntimeLibrary) {
    const Saida arquivos = roda("dpkg-deb -c " + aspas(deb));
    ASSERT_EQ(arquivos.status, 0);
    for (const char* p : {" ./usr/games/jogo\n", " ./usr/lib/games/jogo/jogo\n",
                          " ./usr/share/games/jogo/Arquivos/Imagens/mar.bmp\n",
                          " ./usr/share/games/jogo/Arquivos/Imagens/Objeto1b.bmp\n",
                          " ./usr/share/games/jogo/Arquivos/Imagens/Objeto2b.bmp\n",
                          " ./usr/share/applications/jogo.desktop\n", " ./usr/share/man/man6/jogo.6.gz\n",
                          " ./usr/share/icons/hicolor/48x48/apps/jogo.png\n", " ./usr/share/doc/jogo/copyright\n",
                          " ./usr/share/doc/jogo/changelog.gz\n", " ./usr/share/metainfo/jogo.metainfo.xml\n"})
        EXPECT_NE(arquivos.texto.find(p), std::string::npos) << p << " missing from\n" << arquivos.texto;

    const Saida licenca = roda("dpkg-deb --fsys-tarfile " + aspas(deb) + " | tar -xO ./usr/share/doc/jogo/copyright");
    EXPECT_NE(licenca.texto.find("\nFiles: *\nCopyright: 2026 the Jogo developers\nLicense: Expat\n"), std::string::npos)
        << licenca.texto;
    EXPECT_NE(licenca.texto.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos);

    const Saida depende = roda("dpkg-deb -f " + aspas(deb) + " Depends");
    EXPECT_NE(depende.texto.find("liballegro4.4"), std::string::npos) << depende.texto;
    EXPECT_EQ(depende.texto.find("-dev"), std::string::npos) << depende.texto;
    const Saida campos = roda("dpkg-deb -f " + aspas(deb) + " Package Section Maintainer Description");
    EXPECT_NE(campos.texto.find("Package: jogo\n"), std::string::npos) << campos.texto;
    EXPECT_NE(campos.texto.find("Section: games\n"), std::string::npos) << campos.texto;
    EXPECT_NE(campos.texto.find("Maintainer: "), std::string::npos) << campos.texto;
}

// Made under umask 077 all the same: installed, every user can read the game
// and run it.
TEST_F(Deb, EveryFolderAndProgramIs0755AndEveryOtherFile0644) {
    const Saida arquivos = roda("dpkg-deb -c " + aspas(deb));
    ASSERT_EQ(arquivos.status, 0);
    std::istringstream linhas(arquivos.texto);
    int vistos = 0;
    for (std::string l; std::getline(linhas, l); ++vistos) {
        const std::string modo = l.substr(0, 10), nome = l.substr(l.rfind(' ') + 1);
        if (modo[0] == 'd') EXPECT_EQ(modo, "drwxr-xr-x") << nome;
        else if (nome == "./usr/games/jogo" || nome == "./usr/lib/games/jogo/jogo") EXPECT_EQ(modo, "-rwxr-xr-x") << nome;
        else EXPECT_EQ(modo, "-rw-r--r--") << nome;
    }
    EXPECT_GT(vistos, 20);
}

// Making the package runs the install's rules again, into a staging folder
// of its own: it leaves the build's record alone, so an uninstall after it
// still undoes exactly the cmake --install, beside the package's files.
TEST_F(Deb, AnUninstallAfterCpackStillUndoesExactlyTheInstall) {
    janela::Pasta raiz, outra_saida;
    const std::string r = raiz.caminho();
    const std::string inicial = fs::exists(registro()) ? conteudo(registro()) : "";
    ASSERT_EQ(roda("dpkg-deb -x " + aspas(deb) + " " + aspas(r)).status, 0);
    const auto pacote = arvore(r);
    const Saida i = instala(r, "/usr/local");
    ASSERT_EQ(i.status, 0) << i.texto;
    const Saida c = roda(aspas(CPACK_BIN) + " -G DEB --config " + aspas(std::string(BUILD_DIR) + "/CPackConfig.cmake") +
                         " -B " + aspas(outra_saida.caminho()));
    ASSERT_EQ(c.status, 0) << c.texto;
    const Saida u = desinstala(r, "/usr/local");
    EXPECT_EQ(u.status, 0) << u.texto;
    EXPECT_FALSE(fs::exists(r + "/usr/local"));
    EXPECT_EQ(arvore(r), pacote) << u.texto;
    EXPECT_EQ(fs::exists(registro()) ? conteudo(registro()) : "", inicial);
}

TEST_F(Deb, LintianFindsNoErrorNoWarningAndNoHardeningTag) {
    const janela::Lintian l = janela::lintian(deb);
    for (const auto& q : l.queixas) ADD_FAILURE() << q;
    EXPECT_NE(l.texto.find("jogo"), std::string::npos) << "lintian said nothing of the package: " << l.texto;
}

// Under another prefix, the files written at install time name that prefix:
// the manual page's paths and the desktop entry's command.
TEST(OutroPrefixo, TheManualPageAndTheDesktopEntryNameTheInstalledPaths) {
    janela::Pasta palco;
    const Saida i = instala(palco.caminho(), "/opt/jogo");
    ASSERT_EQ(i.status, 0) << i.texto;
    const std::string raiz = palco.caminho() + "/opt/jogo/";
    const Saida s = roda("gzip -dc " + aspas(raiz + "share/man/man6/jogo.6.gz") + " | groff -man -Tutf8 -ww -P-cbou");
    EXPECT_EQ(s.status, 0) << s.texto;
    for (const char* parte : {"NAME", "SYNOPSIS", "CONTROLS", "YOUR OWN PICTURES", "FILES", "EXIT STATUS", "SEE ALSO",
                              "Escape", "~/.local/share/jogo/Arquivos/Imagens/",
                              "/opt/jogo/share/games/jogo/Arquivos/Imagens/", "/opt/jogo/lib/games/jogo/jogo",
                              "/opt/jogo/share/doc/jogo/README.md", "/opt/jogo/share/doc/jogo/docs/modelo-folha.png"})
        EXPECT_NE(s.texto.find(parte), std::string::npos) << parte;
    EXPECT_EQ(s.texto.find("/usr/"), std::string::npos) << "a path not under the prefix";
    EXPECT_EQ(s.texto.find("warning"), std::string::npos) << s.texto;
    // What the manual page points to is there.
    for (const char* p : {"share/doc/jogo/README.md", "share/doc/jogo/docs/modelo-folha.png"})
        EXPECT_TRUE(fs::is_regular_file(raiz + p)) << p;
    EXPECT_NE(conteudo(raiz + "share/applications/jogo.desktop").find("\nExec=/opt/jogo/games/jogo\n"), std::string::npos);
    EXPECT_EQ(desinstala(palco.caminho(), "/opt/jogo").status, 0);
}

// Prefixes with characters the desktop entry format reserves: the entry
// validates, and gio, as a desktop starts it, runs the installed launcher
// (which, with no display, passes on the game's refusal). A `%` is written
// doubled, as the format asks, which gio's own check of the program does
// not undo: that row is only validated.
TEST(OutroPrefixo, TheDesktopEntryOfAPrefixWithReservedCharactersStartsTheLauncher) {
    janela::Pasta palco;
    const std::string r = palco.caminho();
    for (const auto& [pasta, exec, pelo_gio] :
         {std::tuple<std::string, std::string, bool>{"/My \"games\"; $HOME (x)", "/My \\\\\"games\\\\\"; \\\\$HOME (x)", true},
          {"/100% sure", "/100%% sure", false}}) {
        SCOPED_TRACE(pasta);
        const std::string prefixo = r + pasta;
        const Saida i = instala("", prefixo);
        ASSERT_EQ(i.status, 0) << i.texto;
        const std::string entrada = prefixo + "/share/applications/jogo.desktop";
        EXPECT_NE(conteudo(entrada).find("\nExec=\"" + r + exec + "/games/jogo\"\n"), std::string::npos)
            << conteudo(entrada);
        const Saida v = roda("desktop-file-validate " + aspas(entrada));
        EXPECT_EQ(v.status, 0) << v.texto;
        EXPECT_EQ(v.texto, "");
        if (pelo_gio) {
            janela::Pasta home;
            const Saida g = roda("env -u DISPLAY HOME=" + aspas(home.caminho()) + " gio launch " + aspas(entrada));
            EXPECT_EQ(g.status, 0) << g.texto;
            EXPECT_NE(g.texto.find("jogo: the game could not start"), std::string::npos) << g.texto;
        }
        EXPECT_EQ(desinstala("", prefixo).status, 0);
    }
}

// Every match of the first group of `padrao` in `texto`, in order.
std::vector<std::string> todos(const std::string& texto, const std::string& padrao) {
    std::vector<std::string> v;
    const std::regex r(padrao);
    for (auto i = std::sregex_iterator(texto.begin(), texto.end(), r); i != std::sregex_iterator(); ++i)
        v.push_back((*i)[1]);
    return v;
}

TEST(Pacote, TheChangelogsNewestEntryIsThisVersion) {
    const auto versoes = todos(conteudo(std::string(PACOTE_DIR) + "/changelog"), "(?:^|\n)jogo \\(([^)]*)\\)");
    ASSERT_FALSE(versoes.empty());
    EXPECT_EQ(versoes.front(), JOGO_VERSAO) << "pacote/changelog's newest entry against project(VERSION)";
}

TEST_F(Instalado, MetainfoValidatesAndListsEveryRelease) {
    const std::string arquivo = em("share/metainfo/jogo.metainfo.xml");
    const Saida s = roda("appstreamcli validate --no-net --no-color " + aspas(arquivo));
    // The project holds no domain, so its id cannot be reverse-DNS: the one
    // warning allowed.
    const auto problemas = todos(s.texto, "(?:^|\n)([EW]: [^\n]*)");
    ASSERT_EQ(problemas.size(), 1u) << s.texto;
    EXPECT_NE(problemas[0].find("cid-desktopapp-is-not-rdns"), std::string::npos) << s.texto;

    const std::string xml = conteudo(arquivo);
    const auto lancavel = todos(xml, "<launchable type=\"desktop-id\">([^<]*)<");
    ASSERT_EQ(lancavel.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(em("share/applications/" + lancavel[0]))) << lancavel[0];
    EXPECT_EQ(todos(xml, "<binary>([^<]*)<"), std::vector<std::string>{"jogo"});
    EXPECT_TRUE(fs::is_regular_file(em("games/jogo")));
    EXPECT_EQ(todos(xml, "<release version=\"([^\"]*)\""),
              todos(conteudo(std::string(PACOTE_DIR) + "/changelog"), "(?:^|\n)jogo \\(([^)]*)\\)"));
}

// ------------------------------------------------- the Windows resource ---

std::uint32_t le(const std::string& b, std::size_t i, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[i + k]);
    return v;
}

struct Recurso {
    std::uint32_t tipo = 0;  // numeric type, or 0 when named
    std::string nome;        // the name, or "#N" for a numeric one
    std::string dados;
};

// A compiled .res file: a run of entries, each a header (sizes, type, name,
// flags) and its data, both padded to four bytes.
std::vector<Recurso> le_res(const std::string& b) {
    std::vector<Recurso> rs;
    std::size_t i = 0;
    while (i + 8 <= b.size()) {
        const std::uint32_t tam_dados = le(b, i, 4), tam_cabecalho = le(b, i + 4, 4);
        // A header can be no shorter than its two sizes, type and name.
        if (tam_cabecalho < 16 || tam_cabecalho > b.size() - i) break;
        std::size_t j = i + 8;
        auto ident = [&](std::uint32_t& numero, std::string& texto) {
            if (le(b, j, 2) == 0xffff) {
                numero = le(b, j + 2, 2);
                texto = "#" + std::to_string(numero);
                j += 4;
            } else {
                for (; le(b, j, 2) != 0; j += 2) texto += static_cast<char>(le(b, j, 2));
                j += 2;
            }
        };
        Recurso r;
        std::uint32_t numero_nome = 0;
        std::string tipo;
        ident(r.tipo, tipo);
        ident(numero_nome, r.nome);
        r.dados = b.substr(i + tam_cabecalho, tam_dados);
        if (tam_dados > 0) rs.push_back(r);
        i += tam_cabecalho + ((tam_dados + 3) & ~3u);
    }
    return rs;
}

TEST(IconeWindows, OneGroupNamedAWithOne32x32ImageOf256Colours) {
    janela::Pasta saida;
    const std::string res = saida.caminho() + "/jogo.res";
    const Saida s = roda("x86_64-w64-mingw32-windres --preprocessor=cpp -O res -i " + aspas(std::string(SRC_DIR) + "/jogo.rc") + " -o " +
                         aspas(res));
    ASSERT_EQ(s.status, 0) << s.texto;
    const std::vector<Recurso> rs = le_res(conteudo(res));

    constexpr std::uint32_t rt_icon = 3, rt_group_icon = 14;
    std::vector<const Recurso*> grupos, icones;
    for (const Recurso& r : rs) (r.tipo == rt_group_icon ? grupos : r.tipo == rt_icon ? icones : grupos).push_back(&r);
    ASSERT_EQ(grupos.size(), 1u) << "one icon group and nothing else";
    ASSERT_EQ(icones.size(), 1u);
    EXPECT_EQ(grupos[0]->tipo, rt_group_icon);
    EXPECT_EQ(grupos[0]->nome, "A");

    // The group: reserved, type 1, count, then one 14-byte entry per image.
    const std::string& g = grupos[0]->dados;
    ASSERT_EQ(g.size(), 6u + 14u);
    EXPECT_EQ(le(g, 2, 2), 1u);
    EXPECT_EQ(le(g, 4, 2), 1u) << "one image";
    EXPECT_EQ(le(g, 6, 1), 32u) << "width";
    EXPECT_EQ(le(g, 7, 1), 32u) << "height";
    EXPECT_EQ(le(g, 8, 1), 0u) << "0 stands for 256 colours";
    EXPECT_EQ(le(g, 12, 2), 8u) << "bits per pixel";
    EXPECT_EQ(le(g, 18, 2), std::stoul(icones[0]->nome.substr(1))) << "points at the icon image";

    // The image itself: a 32 x 32 DIB at 8 bits with a full palette.
    const std::string& d = icones[0]->dados;
    ASSERT_GE(d.size(), 40u);
    EXPECT_EQ(le(d, 0, 4), 40u);
    EXPECT_EQ(le(d, 4, 4), 32u);
    EXPECT_EQ(le(d, 8, 4), 64u) << "image and mask";
    EXPECT_EQ(le(d, 14, 2), 8u);
    EXPECT_EQ(d.size(), 40u + 256 * 4 + 32 * 32 + 32 * 4);
}

}  // namespace
