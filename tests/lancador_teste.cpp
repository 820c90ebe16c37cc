// The installed `jogo` command with a player's own pictures: what it tells
// of the player's folder, and that no signal leaves a game or a folder
// behind.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "janela.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using janela::aspas;
using janela::roda;
using janela::Saida;

const std::string pasta_propria = "/.local/share/jogo/Arquivos/Imagens";

void grava(const std::string& caminho, const std::string& bytes) {
    fs::create_directories(fs::path(caminho).parent_path());
    std::ofstream(caminho, std::ios::binary) << bytes;
}

std::string conteudo_de(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every entry under `pasta`, relative to it, sorted.
std::vector<std::string> entradas(const std::string& pasta) {
    std::vector<std::string> v;
    for (const auto& e : fs::recursive_directory_iterator(pasta))
        v.push_back(fs::relative(e.path(), pasta).string());
    std::sort(v.begin(), v.end());
    return v;
}

// The one child of `pai` (the launcher runs the game as its child), once
// there is one; -1 if none comes in time.
pid_t filho_de(pid_t pai, std::chrono::milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    const std::string lista = "/proc/" + std::to_string(pai) + "/task/" + std::to_string(pai) + "/children";
    do {
        std::istringstream filhos(conteudo_de(lista));
        pid_t p = -1;
        if (filhos >> p) return p;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < fim);
    return -1;
}

// The child of the launcher `pai` that is the game's program, once it is
// (the launcher runs other commands before it); -1 if none comes in time.
pid_t programa_de(pid_t pai, const std::string& programa, std::chrono::milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    const std::string lista = "/proc/" + std::to_string(pai) + "/task/" + std::to_string(pai) + "/children";
    do {
        std::istringstream filhos(conteudo_de(lista));
        for (pid_t p; filhos >> p;) {
            std::error_code e;
            if (fs::read_symlink("/proc/" + std::to_string(p) + "/exe", e) == programa) return p;
        }
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < fim);
    return -1;
}

// Whether process `p` has ended (gone, or a zombie nobody reaps), and the
// window it showed, if any, with it, within `prazo`.
bool acabou(pid_t p, std::chrono::milliseconds prazo, Display* d = nullptr, Window w = 0) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    do {
        const std::string stat = conteudo_de("/proc/" + std::to_string(p) + "/stat");
        const auto fecha = stat.rfind(')');
        const bool morto = stat.empty() || (fecha != std::string::npos && fecha + 2 < stat.size() &&
                                            (stat[fecha + 2] == 'Z' || stat[fecha + 2] == 'X'));
        XWindowAttributes a;
        if (morto && (w == 0 || !XGetWindowAttributes(d, w, &a))) return true;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < fim);
    return false;
}

// A pid that no process has: a child of ours, already reaped.
pid_t pid_morto() {
    const pid_t p = fork();
    if (p == 0) _exit(0);
    waitpid(p, nullptr, 0);
    return p;
}

// One staged install for the whole file.
class Lancador : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        palco = new janela::Pasta;
        const Saida s = roda("DESTDIR=" + aspas(palco->caminho()) + " " + aspas(CMAKE_BIN) + " --install " +
                             aspas(BUILD_DIR) + " --prefix /usr");
        ASSERT_EQ(s.status, 0) << s.texto;
    }
    static void TearDownTestSuite() {
        delete palco;
        palco = nullptr;
    }
    static std::string lancador() { return palco->caminho() + "/usr/games/jogo"; }
    static std::string programa() { return palco->caminho() + "/usr/lib/games/jogo/jogo"; }
    static std::string sea() { return conteudo_de(palco->caminho() + "/usr/share/games/jogo/Arquivos/Imagens/mar.bmp"); }
    static inline janela::Pasta* palco = nullptr;

    janela::Pasta home, tmp;
    std::string propria(const std::string& nome) const { return home.caminho() + pasta_propria + "/" + nome; }
    // The launcher with the player's folder and TMPDIR of this test.
    std::vector<std::string> ambiente(const std::string& tela) const {
        return {"HOME=" + home.caminho(), "XDG_DATA_HOME", "TMPDIR=" + tmp.caminho(), tela};
    }
};

// The player's own sea is running under the launcher, in its window.
struct EmJogo {
    janela::Servidor x;
    std::optional<janela::Processo> jogo;
    Window w = 0;
    pid_t programa = -1;
    EmJogo(const std::string& lancador, std::vector<std::string> env) {
        env.push_back("DISPLAY=" + x.nome());
        jogo.emplace(lancador, "/", env);
        w = janela::janela_do_jogo(x.d(), 15s);
        programa = filho_de(jogo->pid(), 5s);
    }
};

class Sinal : public Lancador, public ::testing::WithParamInterface<int> {};

// A signal to the launcher reaches the game: both end, the folder goes, and
// the status tells the signal, as a shell reports it.
TEST_P(Sinal, EndsTheGameRemovesItsFolderAndExitsWith128PlusTheSignal) {
    grava(propria("mar.bmp"), sea());
    EmJogo e(lancador(), ambiente("DISPLAY"));
    ASSERT_NE(e.w, 0u) << "no window; stderr: " << e.jogo->erro();
    ASSERT_TRUE(janela::espera_quadro(e.x.d(), e.w, 10s)) << "nothing drawn";
    ASSERT_GT(e.programa, 0) << "the game is not the launcher's child";
    ASSERT_EQ(entradas(tmp.caminho()).size(), 7u) << "the launcher's folder: it, its mark, two folders, three links";

    ASSERT_EQ(kill(e.jogo->pid(), GetParam()), 0);
    const auto status = e.jogo->espera(10s);
    ASSERT_TRUE(status) << "the launcher is still running";
    EXPECT_EQ(*status, 128 + GetParam());
    EXPECT_TRUE(acabou(e.programa, 5s, e.x.d(), e.w)) << "the game outlived its launcher";
    EXPECT_TRUE(fs::is_empty(tmp.caminho())) << "left behind: " << entradas(tmp.caminho()).front();
}

// The same while the game's box is up, over a player's broken picture: the
// game waits for the box, so the box must go too, and at once.
TEST_P(Sinal, EndsTheGameAndItsMessageBoxToo) {
    grava(propria("Objeto1b.bmp"), "not a picture\n");
    janela::Servidor x;
    janela::Processo jogo(lancador(), "/", ambiente("DISPLAY=" + x.nome()));
    const pid_t programa = programa_de(jogo.pid(), Lancador::programa(), 15s);
    ASSERT_GT(programa, 0) << "the game is not the launcher's child; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::mensagem(programa, 15s)) << "no message box; stderr: " << jogo.erro();
    const pid_t caixa = filho_de(programa, 5s);
    ASSERT_GT(caixa, 0);

    ASSERT_EQ(kill(jogo.pid(), GetParam()), 0);
    const auto status = jogo.espera(10s);
    ASSERT_TRUE(status) << "the launcher is still running";
    EXPECT_EQ(*status, 128 + GetParam());
    EXPECT_TRUE(acabou(programa, 5s)) << "the game outlived its launcher";
    EXPECT_TRUE(acabou(caixa, 5s)) << "the box outlived its game";
    EXPECT_TRUE(fs::is_empty(tmp.caminho())) << "left behind: " << entradas(tmp.caminho()).front();
}

INSTANTIATE_TEST_SUITE_P(HupIntQuitTerm, Sinal, ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM),
                         [](const auto& i) { return std::string(sigabbrev_np(i.param)); });

// The launcher on a terminal of its own, as from a shell: its session's
// leader, in the terminal's foreground group.
class EmTerminal {
public:
    EmTerminal(const std::string& programa, const std::vector<std::string>& env) {
        // Built before the fork, as the harness does.
        // env's options (-u NAME) come before its NAME=value words.
        std::vector<std::string> linha{"/usr/bin/env"}, valores;
        for (const std::string& e : env) {
            if (e.find('=') == std::string::npos) linha.insert(linha.end(), {"-u", e});
            else valores.push_back(e);
        }
        linha.insert(linha.end(), valores.begin(), valores.end());
        linha.push_back(programa);
        std::vector<char*> argv;
        for (std::string& a : linha) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            const rlimit sem_nucleo{0, 0};
            setrlimit(RLIMIT_CORE, &sem_nucleo);
            if (chdir("/") != 0) _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid_ < 0) throw std::runtime_error("forkpty failed");
    }
    ~EmTerminal() {
        if (pid_ > 0 && !status) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(terminal_);
    }
    EmTerminal(const EmTerminal&) = delete;
    EmTerminal& operator=(const EmTerminal&) = delete;

    pid_t pid() const { return pid_; }
    void tecla(char c) const { ASSERT_EQ(write(terminal_, &c, 1), 1); }
    // The launcher's exit code, or 1000 + the signal that ended it; nothing
    // if it still runs after `prazo`.
    std::optional<int> espera(std::chrono::milliseconds prazo) {
        const auto fim = std::chrono::steady_clock::now() + prazo;
        while (!status) {
            int s = 0;
            if (waitpid(pid_, &s, WNOHANG) == pid_) status = WIFEXITED(s) ? WEXITSTATUS(s) : 1000 + WTERMSIG(s);
            else if (std::chrono::steady_clock::now() >= fim) break;
            else std::this_thread::sleep_for(20ms);
        }
        return status;
    }

private:
    int terminal_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status;
};

class Terminal : public Lancador, public ::testing::WithParamInterface<std::pair<char, int>> {};

// Ctrl-C and Ctrl-\ typed in the launcher's terminal: the terminal signals
// the launcher, which passes it on; both end and the folder goes.
TEST_P(Terminal, TheKeyInItsTerminalEndsTheGameAndTheLauncher) {
    const auto [tecla, sinal] = GetParam();
    grava(propria("mar.bmp"), sea());
    janela::Servidor x;
    EmTerminal jogo(lancador(), ambiente("DISPLAY=" + x.nome()));
    const Window w = janela::janela_do_jogo(x.d(), 15s);
    ASSERT_NE(w, 0u) << "no window";
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, 10s));
    const pid_t programa = filho_de(jogo.pid(), 5s);
    ASSERT_GT(programa, 0);

    jogo.tecla(tecla);
    const auto status = jogo.espera(10s);
    ASSERT_TRUE(status) << "the launcher is still running";
    EXPECT_EQ(*status, 128 + sinal);
    EXPECT_TRUE(acabou(programa, 5s, x.d(), w)) << "the game outlived its launcher";
    EXPECT_TRUE(fs::is_empty(tmp.caminho())) << "left behind: " << entradas(tmp.caminho()).front();
}

INSTANTIATE_TEST_SUITE_P(CtrlCCtrlBarra, Terminal,
                         ::testing::Values(std::pair{'\x03', SIGINT}, std::pair{'\x1c', SIGQUIT}),
                         [](const auto& i) { return std::string(sigabbrev_np(i.param.second)); });

// Started ignoring INT or QUIT, as a script's background job is, the
// launcher keeps that one ignored for the game too; the other still ends
// both.
class Ignorado : public Lancador, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Ignorado, StartedIgnoringOneItLeavesTheGameIgnoringIt) {
    const auto [ignorado, outro] = GetParam();
    grava(propria("mar.bmp"), sea());
    janela::Servidor x;
    auto env = ambiente("DISPLAY=" + x.nome());
    janela::Processo jogo("/usr/bin/env", "/", env,
                          {std::string("--ignore-signal=") + sigabbrev_np(ignorado), lancador()});
    const Window w = janela::janela_do_jogo(x.d(), 15s);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, 10s));
    const pid_t programa = filho_de(jogo.pid(), 5s);
    ASSERT_GT(programa, 0);
    ASSERT_EQ(kill(jogo.pid(), ignorado), 0);
    ASSERT_EQ(kill(programa, ignorado), 0);
    EXPECT_FALSE(acabou(programa, 1s, x.d(), w)) << sigabbrev_np(ignorado) << " ended the game";
    EXPECT_TRUE(jogo.vivo());
    ASSERT_EQ(kill(jogo.pid(), outro), 0);
    const auto status = jogo.espera(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 128 + outro);
    EXPECT_TRUE(acabou(programa, 5s, x.d(), w));
    EXPECT_TRUE(fs::is_empty(tmp.caminho()));
}

INSTANTIATE_TEST_SUITE_P(IntQuit, Ignorado,
                         ::testing::Values(std::pair{SIGINT, SIGQUIT}, std::pair{SIGQUIT, SIGINT}),
                         [](const auto& i) { return std::string(sigabbrev_np(i.param.first)); });

// Killed outright, the launcher runs no trap: the game goes with it all the
// same, and the next start clears the folder left, but nothing that is not
// provably a dead launcher's own.
TEST_F(Lancador, AfterItIsKilledTheGameEndsAndTheNextStartClearsOnlyItsOwnFolder) {
    grava(propria("mar.bmp"), sea());
    // Folders that are not a dead launcher's: one with no mark, one whose
    // launcher lives (this test), one holding a file of someone's, and a
    // link to a dead launcher's folder.
    const std::string t = tmp.caminho(), morto = std::to_string(pid_morto());
    grava(t + "/jogo-semmar/Arquivos/Imagens/mar.bmp", "x");
    grava(t + "/jogo-vivoaa/lancador", std::to_string(getpid()) + "\n");
    fs::create_directories(t + "/jogo-vivoaa/Arquivos/Imagens");
    grava(t + "/jogo-commai/lancador", morto + "\n");
    grava(t + "/jogo-commai/Arquivos/Imagens/notas.txt", "mine\n");
    janela::Pasta alvo;
    grava(alvo.caminho() + "/lancador", morto + "\n");
    fs::create_directories(alvo.caminho() + "/Arquivos/Imagens");
    fs::create_directory_symlink(alvo.caminho(), t + "/jogo-ligada");
    const auto antes = entradas(t);

    {
        EmJogo e(lancador(), ambiente("DISPLAY"));
        ASSERT_NE(e.w, 0u) << "no window; stderr: " << e.jogo->erro();
        ASSERT_GT(e.programa, 0);
        ASSERT_EQ(kill(e.jogo->pid(), SIGKILL), 0);
        ASSERT_TRUE(e.jogo->espera(10s));
        EXPECT_TRUE(acabou(e.programa, 10s, e.x.d(), e.w)) << "the game outlived its launcher";
    }
    EXPECT_NE(entradas(t), antes) << "SIGKILL runs no trap, so its folder stays until the next start";

    // The next start fails at once (no display), after its clearing.
    janela::Processo outra(lancador(), "/", ambiente("DISPLAY"));
    const auto status = outra.espera(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 255) << outra.erro();
    EXPECT_EQ(entradas(t), antes);
    EXPECT_EQ(conteudo_de(t + "/jogo-commai/Arquivos/Imagens/notas.txt"), "mine\n");
    EXPECT_EQ(entradas(alvo.caminho()), (std::vector<std::string>{"Arquivos", "Arquivos/Imagens", "lancador"}));
}

// What the launcher says of the player's folder, on standard error: every
// file the game does not take, and the three names it does.
TEST_F(Lancador, NamesEveryFileInThePlayersFolderThatTheGameIgnores) {
    const std::string usa = "the game reads only these names, spelt exactly so: mar.bmp Objeto1b.bmp Objeto2b.bmp\n";
    const std::string pasta = home.caminho() + pasta_propria;
    // XDG_DATA_HOME relative to the folder the launcher starts in (/): such
    // a value is to be ignored.
    const std::string relativa = "XDG_DATA_HOME=" + home.caminho().substr(1) + "/.local/share";
    const struct {
        std::vector<std::string> arquivos;
        std::vector<std::string> linhas;  // what the launcher says, in any order
        std::string xdg = "XDG_DATA_HOME";
    } casos[] = {
        {{"Objeto2b.bmp", "objeto1b.bmp", "mar.png", "Mar.BMP"},
         {"jogo: ignored " + pasta + "/objeto1b.bmp: " + usa, "jogo: ignored " + pasta + "/mar.png: " + usa,
          "jogo: ignored " + pasta + "/Mar.BMP: " + usa,
          "jogo: your own pictures from " + pasta + ": Objeto2b.bmp\n"}},
        {{"Objeto2b.bmp", "mar.png"},
         {"jogo: ignored " + pasta + "/mar.png: " + usa, "jogo: your own pictures from " + pasta + ": Objeto2b.bmp\n"},
         relativa},
        {{"Objeto1b.bmp.bmp", ".mar.bmp"},
         {"jogo: ignored " + pasta + "/Objeto1b.bmp.bmp: " + usa, "jogo: ignored " + pasta + "/.mar.bmp: " + usa,
          "jogo: none of your pictures is used: " + pasta +
              " holds none of mar.bmp Objeto1b.bmp Objeto2b.bmp, so the game shows its own\n"}},
        {{},
         {"jogo: none of your pictures is used: " + pasta +
          " holds none of mar.bmp Objeto1b.bmp Objeto2b.bmp, so the game shows its own\n"}},
    };
    for (const auto& c : casos) {
        fs::remove_all(home.caminho() + "/.local");
        fs::create_directories(pasta);
        for (const std::string& a : c.arquivos) grava(pasta + "/" + a, "not a picture\n");
        SCOPED_TRACE(c.linhas.back());
        // No display: the game ends at once, after the launcher has spoken.
        auto env = ambiente("DISPLAY");
        env.push_back(c.xdg);
        janela::Processo p(lancador(), "/", env);
        ASSERT_TRUE(p.espera(10s));
        std::istringstream erro(p.erro());
        std::vector<std::string> ditas;
        // The launcher's lines; the game's own follow them.
        for (std::string l; std::getline(erro, l);)
            for (const char* inicio : {"jogo: ignored ", "jogo: none of ", "jogo: your own "})
                if (l.rfind(inicio, 0) == 0) ditas.push_back(l + "\n");
        auto esperadas = c.linhas;
        std::sort(ditas.begin(), ditas.end());
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(ditas, esperadas) << p.erro();
    }
}

// A TMPDIR the launcher cannot use is named, with what to do, in place of
// mktemp's own words, and no game starts. Root writes into any folder, so
// as root the read-only case runs as nobody.
TEST_F(Lancador, SaysPlainlyWhenItCannotMakeItsFolder) {
    grava(propria("mar.bmp"), sea());
    const std::string so_leitura = tmp.caminho() + "/so-leitura";
    fs::create_directory(so_leitura);
    for (const std::string& p : {palco->caminho(), home.caminho(), tmp.caminho()}) fs::permissions(p, fs::perms(0755));
    fs::permissions(so_leitura, fs::perms(0555));
    // Every folder on the way to the picture, whatever the umask.
    fs::path no_caminho = home.caminho();
    for (const auto& parte : fs::path(pasta_propria).relative_path()) fs::permissions(no_caminho /= parte, fs::perms(0755));
    const bool root = geteuid() == 0;
    const struct {
        std::string pasta, porque;
        bool como_outro;
    } casos[] = {{tmp.caminho() + "/nada", "there is no such folder", false},
                 {so_leitura, "it is not writable", root}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pasta);
        const std::vector<std::string> env{"HOME=" + home.caminho(), "XDG_DATA_HOME", "TMPDIR=" + c.pasta,
                                           "DISPLAY=:9999"};
        std::optional<janela::Processo> p;
        if (c.como_outro)
            p.emplace("/usr/bin/setpriv", "/", env,
                      std::vector<std::string>{"--reuid=65534", "--regid=65534", "--clear-groups", lancador()});
        else
            p.emplace(lancador(), "/", env);
        const auto status = p->espera(10s);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 255);
        EXPECT_EQ(p->erro(), "jogo: cannot make a private folder for your own pictures in " + c.pasta + ": " +
                                 c.porque + ".\njogo: set TMPDIR to a folder you can write to, or unset it to use /tmp.\n");
    }
    EXPECT_TRUE(fs::is_empty(so_leitura));
}

}  // namespace
