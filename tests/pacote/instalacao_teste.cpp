// The game as installed: a staged `cmake --install`, started from anywhere
// through its launcher; the install under awkward paths, several at once, and
// what it refuses; the .deb's contents and dependencies; the desktop entry,
// the manual page, the configure's hold on the pictures' names and the
// Windows icon resource.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <sstream>

#include <gtest/gtest.h>

#include "bmp_feito.h"
#include "janela.h"
#include "pacote.h"
#include "pasta_da_suite.h"
#include "processo.h"

#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using processo::aspas;
using processo::conteudo;
using processo::roda;
using processo::Saida;

// `cmake --install` of the build, under a root umask of 077 as a careless
// root would have it; "" is no DESTDIR. Bounded, so that a loop fails.
Saida instala(const std::string& destdir, const std::string& prefixo, const std::string& pasta = "/") {
    const std::string d = destdir.empty() ? "env -u DESTDIR " : "env DESTDIR=" + aspas(destdir) + " ";
    return roda("cd " + aspas(pasta) + " && umask 077 && " + d + "timeout 120 " + aspas(CMAKE_BIN) + " --install " +
                aspas(BUILD_DIR) + " --prefix " + aspas(prefixo));
}

// One staged install for the whole suite, under umask 077.
class Instalado : public PastaDaSuite<Instalado> {
public:
    static std::string enche(const std::string& palco) {
        const Saida s = instala(palco, "/usr");
        return s.status != 0 ? "the install failed: " + s.texto : "";
    }

protected:
    static std::string em(const std::string& p) { return pasta() + "/usr/" + p; }
};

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
    for (const auto& e : fs::recursive_directory_iterator(pasta())) {
        const auto modo = e.symlink_status().permissions();
        const std::string n = e.path().lexically_relative(pasta()).string();
        const bool programa = n == "usr/games/jogo" || n == "usr/lib/games/jogo/jogo" || n == "usr/lib/games/jogo/nota";
        const auto esperado = e.is_directory() || programa ? fs::perms(0755) : fs::perms(0644);
        EXPECT_EQ(modo, esperado) << n << " is " << std::oct << static_cast<int>(modo);
        ++vistos;
    }
    EXPECT_GT(vistos, 20);
}

TEST_F(Instalado, LauncherStartsTheGameFromAnyFolderAndPassesItsStatus) {
    janela::Servidor x;
    processo::Pasta home;
    processo::Processo jogo(em("games/jogo"), "/", {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()});
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, processo::paciencia)) << "nothing drawn";
    // Docks match the window to the desktop entry by the class of its
    // top-level window: the library draws in a child of the one it names.
    const Window topo = janela::topo(x.d(), w);
    ASSERT_NE(topo, 0u) << "the window is gone";
    XClassHint dica;
    ASSERT_TRUE(XGetClassHint(x.d(), topo, &dica));
    const std::string classe = dica.res_class;
    XFree(dica.res_name);
    XFree(dica.res_class);
    EXPECT_NE(conteudo(em("share/applications/jogo.desktop")).find("\nStartupWMClass=" + classe + "\n"),
              std::string::npos)
        << "the window's class is " << classe;
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(processo::paciencia);
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);

    // The game's own failure comes through the launcher unchanged.
    processo::Processo sem_tela(em("games/jogo"), "/", {"HOME=" + home.caminho(), "DISPLAY"});
    ASSERT_TRUE(sem_tela.espera(processo::paciencia));
    EXPECT_EQ(*sem_tela.espera(0ms), 255);
    EXPECT_NE(sem_tela.erro().find("the game could not start"), std::string::npos) << sem_tela.erro();
}

TEST_F(Instalado, WithoutItsDataTheLauncherSaysSo) {
    // A copy of the install without the data folder.
    processo::Pasta outro;
    fs::copy(pasta(), outro.caminho(), fs::copy_options::recursive);
    fs::remove_all(outro.caminho() + "/usr/share/games/jogo");
    processo::Pasta home;
    processo::Processo jogo(outro.caminho() + "/usr/games/jogo", "/", {"HOME=" + home.caminho(), "DISPLAY"});
    const auto status = jogo.espera(processo::paciencia);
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
    processo::Pasta home;
    grava(home.caminho() + "/.local/share/jogo/Arquivos/Imagens/mar.bmp", mar_de_uma_cor(20, 90, 200));
    const std::string antes = conteudo(em("share/games/jogo/Arquivos/Imagens/mar.bmp"));
    processo::Processo jogo(em("games/jogo"), "/",
                            {"HOME=" + home.caminho(), "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY=" + x.nome()});
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, processo::paciencia)) << "nothing drawn";
    // A first frame may be drawn in part, the rest black: once all is drawn
    // where it is looked at.
    const std::pair<int, int> pontos[] = {{100, 100}, {700, 500}, {400, 20}, {282, 338}, {482, 338}};
    for (const auto fim = std::chrono::steady_clock::now() + processo::paciencia;
         std::any_of(std::begin(pontos), std::end(pontos),
                     [&](const auto& p) { return janela::captura(x.d(), w, p.first, p.second) == janela::Cor{}; }) &&
         std::chrono::steady_clock::now() < fim;)
        std::this_thread::sleep_for(20ms);
    for (const auto& [px, py] : {std::pair{100, 100}, {700, 500}, {400, 20}})
        EXPECT_TRUE(janela::captura(x.d(), w, px, py).perto({20, 90, 200}))
            << "not the player's sea at " << px << ", " << py << ": " << janela::texto(janela::captura(x.d(), w, px, py));
    // The middle of each boat is the shipped boat's, not the sea.
    for (const auto& [px, py] : {std::pair{282, 338}, {482, 338}})
        EXPECT_FALSE(janela::captura(x.d(), w, px, py).perto({20, 90, 200})) << "no boat at " << px << ", " << py;
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(processo::paciencia);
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
    processo::Pasta home, dados;
    grava(dados.caminho() + "/jogo/Arquivos/Imagens/Objeto1b.bmp", "not a picture\n");
    processo::Processo jogo(em("games/jogo"), "/",
                            {"HOME=" + home.caminho(), "XDG_DATA_HOME=" + dados.caminho(), "XDG_CACHE_HOME",
                             "DISPLAY=" + x.nome()});
    EXPECT_TRUE(janela::fecha_mensagem(x.d(), processo::paciencia)) << "no message box; stderr: " << jogo.erro();
    const auto status = jogo.espera(processo::paciencia);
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

// CMake's messages, which it wraps and indents, as one line.
std::string uma_linha(const std::string& s) {
    return std::regex_replace(s, std::regex("\\s+"), " ");
}

// `s` with a leading "$" made the folder `r`.
std::string em_pasta(const std::string& r, std::string s) {
    if (!s.empty() && s[0] == '$') s.replace(0, 1, r);
    return s;
}

// A relative DESTDIR or prefix would put the game under whatever folder the
// install was started from, and a backslash CMake's install takes for a
// slash: each is refused at once, before anything is written.
TEST(Instalacao, RefusesARelativeOrBackslashedDestdirOrPrefixBeforeWritingAnything) {
    const struct {
        std::string destdir, prefixo, recusa;
    } casos[] = {{"st", "/usr", "DESTDIR must be an absolute path: \"st\" is not"},
                 {"", "usr/local", "The install prefix must be an absolute path: \"usr/local\" is not"},
                 {"", "$/a\\b", "The install prefix must not hold a backslash"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destdir + " " + c.prefixo);
        processo::Pasta pasta;
        const Saida i = instala(c.destdir, em_pasta(pasta.caminho(), c.prefixo), pasta.caminho());
        EXPECT_NE(i.status, 0) << i.texto;
        EXPECT_NE(i.status, 124) << "still running after two minutes";
        EXPECT_NE(uma_linha(i.texto).find(c.recusa), std::string::npos) << i.texto;
        EXPECT_NE(uma_linha(i.texto).find("nothing was installed"), std::string::npos) << i.texto;
        EXPECT_TRUE(fs::is_empty(pasta.caminho())) << i.texto;
    }
}

// Paths that CMake could split (a `;`) or read as a pattern (brackets), a
// shell could take for several words, with a newline, letters beyond ASCII,
// doubled slashes and `.`, or the root itself: the game is laid out whole
// where the kernel finds the prefix, nothing is written beside it, every
// folder the install made is 0755 under umask 077, and a folder that was
// there keeps its mode.
TEST(Instalacao, UnderAwkwardPathsLaysTheGameOutWholeAndLeavesTheFoldersThatWereThere) {
    const std::pair<std::string, std::string> casos[] = {
        {"", "$/[j]o go"}, {"", "$/a;b"}, {"$/st [1];2 x", "/usr/local"}, {"$/st", "/"}, {"", "$/ção\nnova//x/./"}};
    for (const auto& [d, p] : casos) {
        SCOPED_TRACE(d + " " + p);
        processo::Pasta pasta;
        const fs::path base = fs::canonical(pasta.caminho());
        const std::string destdir = em_pasta(base, d), prefixo = em_pasta(base, p);
        // As Debian's /usr/local/games is: the group may write, and its
        // files are the group's.
        fs::create_directories(destdir + prefixo + "/games");
        const fs::path antes = fs::canonical(destdir + prefixo + "/games");
        fs::permissions(antes, fs::perms(02775));
        const Saida i = instala(destdir, prefixo);
        ASSERT_EQ(i.status, 0) << i.texto;
        const fs::path raiz = fs::canonical(destdir + prefixo);
        for (const char* f : {"games/jogo", "lib/games/jogo/jogo", "share/games/jogo/Arquivos/Imagens/mar.bmp",
                              "share/applications/jogo.desktop", "share/man/man6/jogo.6.gz", "share/doc/jogo/README.md"})
            EXPECT_TRUE(fs::is_regular_file(raiz / f)) << f;
        EXPECT_EQ(fs::status(antes).permissions(), fs::perms(02775));
        int pastas = 0;
        for (const auto& e : fs::recursive_directory_iterator(base)) {
            const fs::path& c = e.path();
            const bool dentro = c.lexically_relative(raiz).begin()->string() != "..";
            const bool acima = raiz.lexically_relative(c).begin()->string() != "..";
            EXPECT_TRUE(dentro || acima) << c << " is beside the prefix " << raiz;
            if (dentro && e.is_directory() && !e.is_symlink() && c != raiz && c != antes) {
                EXPECT_EQ(e.symlink_status().permissions(), fs::perms(0755)) << c;
                ++pastas;
            }
        }
        EXPECT_GT(pastas, 20);
    }
}

// Installs from one build at once each write the desktop entry and the
// manual page of their own prefix: what an install writes as it runs is
// made in a folder of its own.
TEST(Instalacao, SeveralAtOnceFromOneBuildEachNameTheirOwnPrefix) {
    processo::Pasta palco;
    constexpr int n = 6;
    std::vector<Saida> saidas(n);
    std::vector<std::thread> fios;
    for (int k = 0; k < n; ++k)
        fios.emplace_back([&, k] { saidas[k] = instala(palco.caminho(), "/p" + std::to_string(k)); });
    for (auto& f : fios) f.join();
    for (int k = 0; k < n; ++k) {
        const std::string p = "/p" + std::to_string(k);
        SCOPED_TRACE(p);
        ASSERT_EQ(saidas[k].status, 0) << saidas[k].texto;
        const std::string entrada = conteudo(palco.caminho() + p + "/share/applications/jogo.desktop");
        EXPECT_NE(entrada.find("\nExec=" + p + "/games/jogo\n"), std::string::npos) << entrada;
        const Saida m = roda("gzip -dc " + aspas(palco.caminho() + p + "/share/man/man6/jogo.6.gz"));
        EXPECT_NE(m.texto.find("\n.I " + p + "/lib/games/jogo/jogo\n"), std::string::npos) << m.texto;
    }
}

// CMake lists what an install wrote, the files written as it runs among
// them. Installed as one component, whose list is a file of its own: the
// whole install's, build/install_manifest.txt, is rewritten by every
// install and cpack from the build, which other tests make meanwhile.
TEST(Instalacao, CMakesListOfWhatItWroteHoldsEveryFile) {
    processo::Pasta palco;
    const Saida i = roda("env DESTDIR=" + aspas(palco.caminho()) + " " + aspas(CMAKE_BIN) + " --install " +
                         aspas(BUILD_DIR) + " --prefix /usr --component Unspecified");
    ASSERT_EQ(i.status, 0) << i.texto;
    std::vector<std::string> listados, escritos;
    std::istringstream linhas(conteudo(std::string(BUILD_DIR) + "/install_manifest_Unspecified.txt"));
    for (std::string l; std::getline(linhas, l);) listados.push_back(l);
    for (const auto& e : fs::recursive_directory_iterator(palco.caminho()))
        if (!e.is_directory()) escritos.push_back("/" + e.path().lexically_relative(palco.caminho()).string());
    std::sort(listados.begin(), listados.end());
    std::sort(escritos.begin(), escritos.end());
    EXPECT_EQ(listados, escritos);
    // The whole install, not some of it.
    for (const char* f : {"/usr/games/jogo", "/usr/lib/games/jogo/jogo", "/usr/share/man/man6/jogo.6.gz"})
        EXPECT_NE(std::find(escritos.begin(), escritos.end(), f), escritos.end()) << f;
}

// The pictures' names are held once, in CMakeLists.txt, which writes them
// into the game's header and installs them: one the game cannot open as
// written, or that is not in the checkout, stops the configure, naming it,
// rather than a build and an install with no sea. So does an icon size with
// no icon. Each configures a copy of the sources with one line changed.
TEST(Configuracao, APictureOrIconTheInstallCannotShipStopsItNamingTheLine) {
    const fs::path fonte = fs::path(SRC_DIR).parent_path();
    const struct {
        std::string de, para, recusa;
    } casos[] = {
        {"", "", ""},
        {"set(JOGO_IMAGEM_MAR mar.bmp)", "set(JOGO_IMAGEM_MAR Arquivos/Imagens/mar.bmp)",
         "CMakeLists.txt: JOGO_IMAGEM_MAR \"Arquivos/Imagens/mar.bmp\" is not a plain file name"},
        {"set(JOGO_IMAGEM_JOGADOR2 Objeto2b.bmp)", "set(JOGO_IMAGEM_JOGADOR2 objeto2b.bmp)",
         "CMakeLists.txt: JOGO_IMAGEM_JOGADOR2 names Arquivos/Imagens/objeto2b.bmp, which is not in"},
        {"set(JOGO_TAMANHOS_ICONE 16 32 48 64 128)", "set(JOGO_TAMANHOS_ICONE 16 24 32 48 64 128)",
         "CMakeLists.txt: JOGO_TAMANHOS_ICONE names 24, and there is no pacote/icones/jogo-24.png"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.para);
        processo::Pasta copia;
        const fs::path r = copia.caminho();
        for (const char* parte : {"CMakeLists.txt", "LICENSE", "src", "tools", "pacote", "Arquivos"})
            fs::copy(fonte / parte, r / parte, fs::copy_options::recursive);
        if (!c.de.empty()) {
            std::string t = conteudo(r / "CMakeLists.txt");
            const auto k = t.find(c.de);
            ASSERT_NE(k, std::string::npos) << c.de;
            std::ofstream(r / "CMakeLists.txt", std::ios::binary) << t.replace(k, c.de.size(), c.para);
        }
        const Saida s = roda(aspas(CMAKE_BIN) + " -S " + aspas(r) + " -B " + aspas(r / "build"));
        if (c.recusa.empty()) {
            EXPECT_EQ(s.status, 0) << s.texto;
        } else {
            EXPECT_NE(s.status, 0) << s.texto;
            EXPECT_NE(uma_linha(s.texto).find(c.recusa), std::string::npos) << s.texto;
            EXPECT_FALSE(fs::exists(r / "build/Makefile")) << "generated all the same";
        }
    }
}

// The pictures' names and folder are set in CMakeLists.txt alone: renamed
// there (and in the copy's folder), the manual page and the Windows players'
// README.txt name the new ones, and never the old.
TEST(Configuracao, APictureOrFolderRenamedInCMakeListsIsWhatTheManualPageAndReadmeTxtName) {
    const fs::path fonte = fs::path(SRC_DIR).parent_path();
    processo::Pasta copia;
    const fs::path r = copia.caminho();
    for (const char* parte : {"CMakeLists.txt", "LICENSE", "src", "tools", "pacote", "Arquivos"})
        fs::copy(fonte / parte, r / parte, fs::copy_options::recursive);
    fs::create_directories(r / "Dados");
    fs::rename(r / "Arquivos/Imagens", r / "Dados/Figuras");
    fs::rename(r / "Dados/Figuras/mar.bmp", r / "Dados/Figuras/oceano.bmp");
    std::string t = conteudo(r / "CMakeLists.txt");
    for (const auto& [de, para] : {std::pair<std::string, std::string>{"set(JOGO_IMAGEM_MAR mar.bmp)",
                                                                        "set(JOGO_IMAGEM_MAR oceano.bmp)"},
                                   {"set(JOGO_PASTA_IMAGENS Arquivos/Imagens)", "set(JOGO_PASTA_IMAGENS Dados/Figuras)"}}) {
        const auto k = t.find(de);
        ASSERT_NE(k, std::string::npos) << de;
        t.replace(k, de.size(), para);
    }
    std::ofstream(r / "CMakeLists.txt", std::ios::binary) << t;
    const Saida s = roda(aspas(CMAKE_BIN) + " -S " + aspas(r) + " -B " + aspas(r / "build"));
    ASSERT_EQ(s.status, 0) << s.texto;
    // The manual page as an install writes it, the prefix put in.
    const Saida m = roda("DESTDIR=" + aspas(r / "palco") + " " + aspas(CMAKE_BIN) + " -DCMAKE_INSTALL_PREFIX=/usr -P " +
                         aspas(r / "build/pacote/gerados.cmake") + " >/dev/null && gzip -dc " +
                         aspas(r / "palco/usr/share/man/man6/jogo.6.gz"));
    ASSERT_EQ(m.status, 0) << m.texto;
    const std::string leia = conteudo(r / "build/lf/README.txt");
    for (const auto& [nome, texto, pasta] : {std::tuple<const char*, std::string, const char*>{"jogo(6)", m.texto, "Dados/Figuras"},
                                             {"README.txt", leia, "Dados\\Figuras"}}) {
        SCOPED_TRACE(nome);
        EXPECT_NE(texto.find("oceano.bmp"), std::string::npos);
        EXPECT_NE(texto.find(pasta), std::string::npos);
        for (const char* velho : {"mar.bmp", "Arquivos", "mar.png"}) EXPECT_EQ(texto.find(velho), std::string::npos) << velho;
    }
}

// One .deb for the whole suite, made under a private umask.
class Deb : public PastaDaSuite<Deb> {
public:
    static std::string enche(const std::string& saida) {
        const pacote::Empacotado d =
            pacote::empacota(CPACK_BIN, BUILD_DIR, std::string(BUILD_DIR) + "/CPackConfig.cmake", saida);
        deb = d.deb;
        return d.cpack.status != 0 || deb.empty() ? "CPack made no .deb: " + d.cpack.texto : "";
    }

protected:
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
    // The player's documents, not the developers'.
    const Saida docs = roda("dpkg-deb --fsys-tarfile " + aspas(deb) + " | tar -t | grep '^./usr/share/doc/jogo/.*[^/]$' | LC_ALL=C sort");
    EXPECT_EQ(docs.texto, "./usr/share/doc/jogo/README.md\n"
                          "./usr/share/doc/jogo/changelog.gz\n"
                          "./usr/share/doc/jogo/copyright\n"
                          "./usr/share/doc/jogo/docs/modelo-folha.png\n"
                          "./usr/share/doc/jogo/docs/screenshot.png\n");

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
        else if (nome == "./usr/games/jogo" || nome == "./usr/lib/games/jogo/jogo" || nome == "./usr/lib/games/jogo/nota")
            EXPECT_EQ(modo, "-rwxr-xr-x") << nome;
        else EXPECT_EQ(modo, "-rw-r--r--") << nome;
    }
    EXPECT_GT(vistos, 20);
}

TEST_F(Deb, LintianFindsNoErrorNoWarningAndNoHardeningTag) {
    const pacote::Lintian l = pacote::lintian(deb);
    for (const auto& q : l.queixas) ADD_FAILURE() << q;
    EXPECT_NE(l.texto.find("jogo"), std::string::npos) << "lintian said nothing of the package: " << l.texto;
}

// Under another prefix, the files written at install time name that prefix:
// the manual page's paths and the desktop entry's command.
TEST(OutroPrefixo, TheManualPageAndTheDesktopEntryNameTheInstalledPaths) {
    processo::Pasta palco;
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
}

// Prefixes with characters the desktop entry format reserves: the entry
// validates, and gio, as a desktop starts it, runs the installed launcher
// (which, with no display, passes on the game's refusal). A `%` is written
// doubled, as the format asks, which gio's own check of the program does
// not undo: that row is only validated.
TEST(OutroPrefixo, TheDesktopEntryOfAPrefixWithReservedCharactersStartsTheLauncher) {
    processo::Pasta palco;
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
            processo::Pasta home;
            const Saida g = roda("env -u DISPLAY HOME=" + aspas(home.caminho()) + " gio launch " + aspas(entrada));
            EXPECT_EQ(g.status, 0) << g.texto;
            EXPECT_NE(g.texto.find("jogo: the game could not start"), std::string::npos) << g.texto;
        }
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
    processo::Pasta saida;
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
