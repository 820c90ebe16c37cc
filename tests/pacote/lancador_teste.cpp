// The installed `jogo` command: what it tells the player of their pictures,
// on standard error and on screen; the folder of links it keeps for the game
// in the player's cache; its options; and that it hands over to the game,
// so that signals, the terminal's keys and the status are the game's own.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>

#include "bmp_feito.h"
#include "conselhos.h"
#include "imagens/mensagem.h"
#include "janela.h"
#include "pasta_da_suite.h"
#include "processo.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using janela::Cor;
using processo::aspas;
using processo::paciencia;
using processo::roda;
using processo::Saida;

const std::string imagens = "/.local/share/jogo/Arquivos/Imagens";
const std::string ligacoes = "/.cache/jogo/Arquivos/Imagens";
const char* const nomes[] = {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"};

void grava(const std::string& caminho, const std::string& bytes) {
    fs::create_directories(fs::path(caminho).parent_path());
    std::ofstream(caminho, std::ios::binary) << bytes;
}

// Every entry under `pasta`, relative to it, with what a link points to,
// sorted; links are not followed.
std::vector<std::string> entradas(const std::string& pasta) {
    std::vector<std::string> v;
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
        std::string s = e.path().lexically_relative(pasta).string();
        if (e.is_symlink()) s += " -> " + fs::read_symlink(e.path()).string();
        v.push_back(s);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// A 24-bit BMP of one colour of the cube's corners (apoio::canto).
std::string plana(int largura, int altura, int canto) {
    return apoio::bmp_de(apoio::Tipo::rgb, 24, largura, altura, [=](int, int) { return canto; }).bytes();
}
constexpr int azul = 4, verde = 2;
const Cor cor_azul{0, 0, 255}, cor_verde{0, 255, 0};

std::string programa_de(pid_t p) {
    std::error_code e;
    return fs::read_symlink("/proc/" + std::to_string(p) + "/exe", e).string();
}

// Whether process `p` has ended (gone, or a zombie nobody reaps), and the
// window it showed, if any, with it, within `prazo`.
bool acabou(pid_t p, std::chrono::milliseconds prazo, Display* d = nullptr, Window w = 0) {
    return processo::ate(
        [&] {
            const char s = processo::estado(p);
            XWindowAttributes a;
            return (s == 0 || s == 'Z' || s == 'X') && (w == 0 || !XGetWindowAttributes(d, w, &a));
        },
        prazo);
}

// The top-level windows shown, bottom to top.
std::vector<Window> janelas(Display* d) {
    Window raiz = 0, pai = 0, *filhos = nullptr;
    unsigned n = 0;
    std::vector<Window> v;
    XSync(d, False);
    if (!XQueryTree(d, DefaultRootWindow(d), &raiz, &pai, &filhos, &n)) return v;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, filhos[i], &a) && a.map_state == IsViewable) v.push_back(filhos[i]);
    }
    if (filhos) XFree(filhos);
    return v;
}

// The launcher's notes: the shown windows of class Xmessage, bottom to top.
std::vector<Window> notas(Display* d) {
    std::vector<Window> v;
    for (Window w : janelas(d)) {
        XClassHint dica;
        if (!XGetClassHint(d, w, &dica)) continue;
        if (std::strcmp(dica.res_class, "Xmessage") == 0) v.push_back(w);
        XFree(dica.res_name);
        XFree(dica.res_class);
    }
    return v;
}

std::vector<Window> espera_notas(Display* d, std::chrono::milliseconds prazo) {
    std::vector<Window> v;
    processo::ate([&] { return !(v = notas(d)).empty(); }, prazo);
    return v;
}

// The notes shown for the game `jogo` once it has drawn its first frame.
// Whatever shows one is the game's child by then: the launcher starts its
// companion just before the game takes its place, and the game starts its
// own as it reads its pictures. So with no child no note ever comes, and
// with one, its note is waited for.
std::vector<Window> notas_do_jogo(Display* d, pid_t jogo) {
    return processo::filhos(jogo).empty() ? notas(d) : espera_notas(d, paciencia);
}

// What a note says: xmessage's text is the last word of its command line,
// which it gives its window (WM_COMMAND) for the window manager.
std::string texto_da_nota(Display* d, Window w) {
    char** args = nullptr;
    int n = 0;
    if (!XGetCommand(d, w, &args, &n) || n == 0) return "";
    std::string t = args[n - 1];
    XFreeStringList(args);
    return t;
}

std::string titulo(Display* d, Window w) {
    char* nome = nullptr;
    if (!XFetchName(d, w, &nome) || !nome) return "";
    std::string t = nome;
    XFree(nome);
    return t;
}

// The dark pixels of a note's text, right of its scroll bar and inside its
// frame: none when its font could not draw the text.
int tinta(const janela::Imagem& img) {
    int n = 0;
    for (int y = 10; y < img.altura - 40; ++y)
        for (int x = 40; x < img.largura - 10; ++x)
            if (const Cor& c = img.em(x, y); c.r + c.g + c.b < 200) ++n;
    return n;
}

// The box around every pixel of colour `c` in the window: where the boat
// drawn from a sheet of that one colour is.
struct Caixa {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Caixa onde(const janela::Imagem& img, const Cor& c) {
    Caixa k;
    for (int y = 0; y < img.altura; ++y)
        for (int x = 0; x < img.largura; ++x)
            if (img.em(x, y).perto(c)) {
                k.x0 = std::min(k.x0, x);
                k.y0 = std::min(k.y0, y);
                k.x1 = std::max(k.x1, x);
                k.y1 = std::max(k.y1, y);
            }
    return k;
}
std::string texto(const Caixa& k) {
    return "(" + std::to_string(k.x0) + ", " + std::to_string(k.y0) + ")-(" + std::to_string(k.x1) + ", " +
           std::to_string(k.y1) + ")";
}

// A window manager as small as these tests need (Xvfb has none): it maps
// each top-level window that asks to be mapped, on top of the others, and,
// as managers do, gives it the keyboard unless its hints say it takes no
// input. It may be slow to map the game's window, as on a loaded machine.
class Gerente {
public:
    explicit Gerente(const std::string& tela, std::chrono::milliseconds atraso_do_jogo = 0ms)
        : d_(XOpenDisplay(tela.c_str())), atraso_(atraso_do_jogo) {
        if (!d_) throw std::runtime_error("cannot open display " + tela);
        XSelectInput(d_, DefaultRootWindow(d_), SubstructureRedirectMask);
        XSync(d_, False);
        fio_ = std::thread([this] { atende(); });
    }
    ~Gerente() {
        fim_ = true;
        fio_.join();
        XCloseDisplay(d_);
    }
    Gerente(const Gerente&) = delete;
    Gerente& operator=(const Gerente&) = delete;
    // How many times it has mapped `w`.
    int mapeou(Window w) const {
        std::lock_guard<std::mutex> l(trava_);
        return static_cast<int>(std::count(mapeadas_.begin(), mapeadas_.end(), w));
    }

private:
    void mapeia(Window w) {
        XMapRaised(d_, w);
        XWMHints* dicas = XGetWMHints(d_, w);
        const bool aceita = !dicas || !(dicas->flags & InputHint) || dicas->input;
        if (dicas) XFree(dicas);
        if (aceita) XSetInputFocus(d_, w, RevertToPointerRoot, CurrentTime);
        XSync(d_, False);
        std::lock_guard<std::mutex> l(trava_);
        mapeadas_.push_back(w);
    }
    bool e_do_jogo(Window w) {
        XClassHint dica;
        if (!XGetClassHint(d_, w, &dica)) return false;
        const bool e = std::strcmp(dica.res_class, "Allegro") == 0;
        XFree(dica.res_name);
        XFree(dica.res_class);
        return e;
    }
    void atende() {
        pollfd p{ConnectionNumber(d_), POLLIN, 0};
        std::vector<std::pair<Window, std::chrono::steady_clock::time_point>> adiadas;
        while (!fim_) {
            for (auto i = adiadas.begin(); i != adiadas.end();)
                if (std::chrono::steady_clock::now() >= i->second) {
                    mapeia(i->first);
                    i = adiadas.erase(i);
                } else {
                    ++i;
                }
            if (XPending(d_) == 0) {
                poll(&p, 1, 20);
                continue;
            }
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type == MapRequest) {
                const Window w = e.xmaprequest.window;
                if (atraso_ > 0ms && e_do_jogo(w)) adiadas.emplace_back(w, std::chrono::steady_clock::now() + atraso_);
                else mapeia(w);
            } else if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent& c = e.xconfigurerequest;
                XWindowChanges m{c.x, c.y, c.width, c.height, c.border_width, c.above, c.detail};
                XConfigureWindow(d_, c.window, static_cast<unsigned>(c.value_mask), &m);
                XSync(d_, False);
            }
        }
    }

    Display* d_;
    std::chrono::milliseconds atraso_;
    std::atomic<bool> fim_{false};
    mutable std::mutex trava_;
    std::vector<Window> mapeadas_;
    std::thread fio_;
};

// Escape held until the game ends; its status.
std::optional<int> sai(Display* d, processo::Processo& jogo) {
    janela::aperta(d, "Escape");
    const auto status = jogo.espera(paciencia);
    janela::solta(d, "Escape");
    return status;
}

// One staged install for the whole file.
class Lancador : public PastaDaSuite<Lancador> {
public:
    static std::string enche(const std::string& palco) {
        const Saida s = roda("DESTDIR=" + aspas(palco) + " " + aspas(CMAKE_BIN) + " --install " + aspas(BUILD_DIR) +
                             " --prefix /usr");
        return s.status != 0 ? "the install failed: " + s.texto : "";
    }

protected:
    static std::string lancador() { return pasta() + "/usr/games/jogo"; }
    static std::string programa() { return pasta() + "/usr/lib/games/jogo/jogo"; }
    static std::string instalada(const std::string& nome) {
        return pasta() + "/usr/share/games/jogo/Arquivos/Imagens/" + nome;
    }

    processo::Pasta home;
    std::string propria(const std::string& nome) const { return home.caminho() + imagens + "/" + nome; }
    std::string pasta_propria() const { return home.caminho() + imagens; }
    // The launcher with this test's HOME, no XDG folders of the machine's,
    // and the plain C locale, whose messages are the same everywhere.
    std::vector<std::string> ambiente(const std::string& tela) const {
        return {"HOME=" + home.caminho(), "XDG_DATA_HOME", "XDG_CACHE_HOME", "LC_ALL=C", tela};
    }
};

// The game is running under the launcher, in its window.
struct EmJogo {
    janela::Servidor x;
    std::optional<processo::Processo> jogo;
    Window w = 0;
    EmJogo(const std::string& lancador, std::vector<std::string> env) {
        env.push_back("DISPLAY=" + x.nome());
        jogo.emplace(lancador, "/", env);
        w = janela::janela_do_jogo(x.d(), paciencia);
    }
};

class Sinal : public Lancador, public ::testing::WithParamInterface<int> {};

// The launcher has become the game, so a signal to it reaches the game
// itself, which ends by it: a shell reports 128 + the signal.
TEST_P(Sinal, ReachesTheGameItselfWhichEndsByIt) {
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    EmJogo e(lancador(), ambiente("DISPLAY"));
    ASSERT_NE(e.w, 0u) << "no window; stderr: " << e.jogo->erro();
    ASSERT_TRUE(janela::espera_quadro(e.x.d(), e.w, paciencia)) << "nothing drawn";
    EXPECT_EQ(programa_de(e.jogo->pid()), programa()) << "the launcher did not hand over to the game";

    ASSERT_EQ(kill(e.jogo->pid(), GetParam()), 0);
    const auto status = e.jogo->espera(paciencia);
    ASSERT_TRUE(status) << "the game is still running";
    EXPECT_EQ(*status, 1000 + GetParam());
    EXPECT_TRUE(acabou(e.jogo->pid(), paciencia, e.x.d(), e.w)) << "its window is still up";
}

// The same while the game's box is up, over a player's broken picture: the
// game waits for the box, so the box must go too, and at once.
TEST_P(Sinal, EndsTheGameAndItsMessageBoxToo) {
    grava(propria("Objeto1b.bmp"), "not a picture\n");
    janela::Servidor x;
    processo::Processo jogo(lancador(), "/", ambiente("DISPLAY=" + x.nome()));
    ASSERT_TRUE(janela::mensagem(jogo.pid(), paciencia)) << "no message box of the game's; stderr: " << jogo.erro();
    const std::vector<pid_t> filhos = processo::filhos(jogo.pid());
    ASSERT_FALSE(filhos.empty());
    const pid_t caixa = filhos.front();

    ASSERT_EQ(kill(jogo.pid(), GetParam()), 0);
    const auto status = jogo.espera(paciencia);
    ASSERT_TRUE(status) << "the game is still running";
    EXPECT_EQ(*status, 1000 + GetParam());
    EXPECT_TRUE(acabou(caixa, paciencia)) << "the box outlived its game";
}

// Before it hands over, the signal ends the launcher itself with 128 + the
// signal, as the terminal's key reaches it: sent to its whole process
// group, while a command it runs is under way (held there by a readlink on
// PATH that waits at its first call). Nothing dumps core in the folder it
// was started in, though cores are allowed.
TEST_P(Sinal, EndsTheLauncherByItWithNoCoreBeforeItHandsOver) {
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    processo::Pasta onde, bin;
    const std::string marca = bin.caminho() + "/chegou";
    grava(bin.caminho() + "/readlink",
          "#!/bin/sh\nmkdir \"$MARCA\" 2>/dev/null && exec sleep 60\nexec /usr/bin/readlink \"$@\"\n");
    fs::permissions(bin.caminho() + "/readlink", fs::perms(0755));
    auto env = ambiente("DISPLAY");
    env.insert(env.end(), {"PATH=" + bin.caminho() + ":/usr/bin:/bin", "MARCA=" + marca});
    processo::Inicio inicio;
    inicio.nucleo = inicio.grupo = true;
    processo::Processo l(lancador(), onde.caminho(), env, {}, inicio);
    ASSERT_TRUE(processo::ate([&] { return fs::exists(marca); })) << "the launcher ran no readlink; stderr: " << l.erro();

    l.sinaliza_grupo(GetParam());
    const auto status = l.espera(paciencia);
    ASSERT_TRUE(status) << "the launcher is still running";
    EXPECT_EQ(*status, 128 + GetParam()) << l.erro();
    EXPECT_FALSE(l.despejou_nucleo());
    EXPECT_TRUE(fs::is_empty(onde.caminho())) << "a core: " << entradas(onde.caminho()).front();
}

INSTANTIATE_TEST_SUITE_P(HupIntQuitTerm, Sinal, ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM),
                         [](const auto& i) { return std::string(sigabbrev_np(i.param)); });

// Started ignoring INT or QUIT, as a script's background job is, the game
// keeps that one ignored; the other still ends it.
class Ignorado : public Lancador, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Ignorado, StartedIgnoringOneTheGameIgnoresItToo) {
    const auto [ignorado, outro] = GetParam();
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    janela::Servidor x;
    processo::Processo jogo("/usr/bin/env", "/", ambiente("DISPLAY=" + x.nome()),
                            {std::string("--ignore-signal=") + sigabbrev_np(ignorado), lancador()});
    const Window w = janela::janela_do_jogo(x.d(), paciencia);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, paciencia));
    ASSERT_EQ(kill(jogo.pid(), ignorado), 0);
    // Frames drawn after it: the signal has come, and a game it ends stops
    // drawing at once and closes its window.
    janela::espera_quadros(x.d(), w, 3, paciencia);
    EXPECT_FALSE(acabou(jogo.pid(), 1s, x.d(), w)) << sigabbrev_np(ignorado) << " ended the game";
    ASSERT_EQ(kill(jogo.pid(), outro), 0);
    const auto status = jogo.espera(paciencia);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1000 + outro);
}

INSTANTIATE_TEST_SUITE_P(IntQuit, Ignorado,
                         ::testing::Values(std::pair{SIGINT, SIGQUIT}, std::pair{SIGQUIT, SIGINT}),
                         [](const auto& i) { return std::string(sigabbrev_np(i.param.first)); });

// An interactive shell on a terminal of its own, as a player has one: each
// command it runs is a job of its own, in the terminal's foreground. It may
// dump core, into the folder it starts in, so that a test sees whether
// anything does.
class Concha {
public:
    Concha(const std::string& pasta, const std::vector<std::string>& env) {
        // Built before the fork: the shell's environment is only this.
        std::vector<std::string> linha{"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "PS1=$ ", "TERM=dumb"};
        linha.insert(linha.end(), env.begin(), env.end());
        linha.insert(linha.end(), {"/bin/sh", "-i"});
        std::vector<char*> argv;
        for (std::string& a : linha) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            processo::sinais_de_jogador();
            rlimit nucleo{RLIM_INFINITY, RLIM_INFINITY};
            if (setrlimit(RLIMIT_CORE, &nucleo) != 0 && getrlimit(RLIMIT_CORE, &nucleo) == 0) {
                nucleo.rlim_cur = nucleo.rlim_max;
                setrlimit(RLIMIT_CORE, &nucleo);
            }
            if (chdir(pasta.c_str()) != 0) _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid_ < 0) throw std::runtime_error("forkpty failed");
    }
    ~Concha() {
        // Closing the terminal hangs up its jobs, as closing a terminal
        // window does.
        close(terminal_);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Concha(const Concha&) = delete;
    Concha& operator=(const Concha&) = delete;

    pid_t pid() const { return pid_; }
    void digita(const std::string& s) const { ASSERT_EQ(write(terminal_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // Whether the terminal shows `s` within `prazo`.
    bool mostra(const std::string& s, std::chrono::milliseconds prazo) {
        const auto fim = std::chrono::steady_clock::now() + prazo;
        while (tela_.find(s) == std::string::npos) {
            pollfd p{terminal_, POLLIN, 0};
            if (std::chrono::steady_clock::now() >= fim) return false;
            if (poll(&p, 1, 20) > 0) {
                char b[512];
                const ssize_t n = read(terminal_, b, sizeof b);
                if (n <= 0) return false;
                tela_.append(b, static_cast<std::size_t>(n));
            }
        }
        return true;
    }
    const std::string& tela() const { return tela_; }

private:
    int terminal_ = -1;
    pid_t pid_ = -1;
    std::string tela_;
};

// A process's limits on a core's size, soft and hard, as /proc gives them.
std::string tamanho_de_nucleo(pid_t p) {
    std::istringstream limites(processo::conteudo("/proc/" + std::to_string(p) + "/limits"));
    for (std::string linha; std::getline(limites, linha);)
        if (linha.rfind("Max core file size", 0) == 0) return linha;
    return "";
}

// The shell's one child, the launcher that became the game, once it is there.
pid_t jogo_da_concha(pid_t concha) {
    pid_t p = -1;
    processo::ate([&] {
        const std::vector<pid_t> filhos = processo::filhos(concha);
        if (!filhos.empty()) p = filhos.front();
        return p > 0;
    });
    return p;
}

// The launcher typed in an interactive shell, once its game is drawing in
// its window.
struct NaConcha {
    janela::Servidor x;
    processo::Pasta pasta;
    Concha c;
    Window w = 0;
    pid_t jogo = -1;
    NaConcha(const std::string& lancador, const std::string& home)
        : c(pasta.caminho(), {"HOME=" + home, "DISPLAY=" + x.nome()}) {
        c.digita(aspas(lancador) + "\n");
        w = janela::janela_do_jogo(x.d(), paciencia);
        if (w != 0 && janela::espera_quadro(x.d(), w, paciencia)) jogo = jogo_da_concha(c.pid());
    }
};

class Terminal : public Lancador, public ::testing::WithParamInterface<std::pair<char, int>> {};

// Ctrl-C and Ctrl-\ typed in the shell's terminal end the game, and the
// shell tells the signal; the note shown on screen beside the game dumps no
// core either.
TEST_P(Terminal, TheKeyInTheShellsTerminalEndsTheGame) {
    const auto [tecla, sinal] = GetParam();
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    grava(propria("Objeto1b.png"), "not a picture\n");
    NaConcha n(lancador(), home.caminho());
    auto& [x, pasta, c, w, jogo] = n;
    ASSERT_EQ(programa_de(jogo), programa()) << "no game drawing; the terminal: " << c.tela();
    ASSERT_FALSE(espera_notas(x.d(), paciencia).empty()) << "no note";
    // The game may dump core as the shell lets it: the launcher, which
    // lets nothing of its own, gave the game the shell's size back.
    EXPECT_EQ(tamanho_de_nucleo(jogo), tamanho_de_nucleo(c.pid()));

    c.digita(std::string(1, tecla));
    EXPECT_TRUE(acabou(jogo, paciencia, x.d(), w)) << "the game is still running";
    c.digita("echo \"status $?\"\n");
    EXPECT_TRUE(c.mostra("status " + std::to_string(128 + sinal), paciencia)) << c.tela();
    EXPECT_TRUE(fs::is_empty(pasta.caminho())) << "a core: " << entradas(pasta.caminho()).front();
    EXPECT_EQ(std::count_if(fs::directory_iterator(home.caminho() + "/.cache/jogo"), fs::directory_iterator(),
                            [](const auto& e) { return e.path().filename().string().rfind("core", 0) == 0; }),
              0)
        << "the game dumped core";
}

INSTANTIATE_TEST_SUITE_P(CtrlCCtrlBarra, Terminal,
                         ::testing::Values(std::pair{'\x03', SIGINT}, std::pair{'\x1c', SIGQUIT}),
                         [](const auto& i) { return std::string(sigabbrev_np(i.param.second)); });

// Ctrl-Z stops the game itself, and fg brings it back, playing.
TEST_F(Lancador, CtrlZInTheShellsTerminalStopsTheGameAndFgResumesIt) {
    grava(propria("Objeto2b.bmp"), processo::conteudo(instalada("Objeto2b.bmp")));
    NaConcha n(lancador(), home.caminho());
    auto& [x, pasta, c, w, jogo] = n;
    ASSERT_EQ(programa_de(jogo), programa()) << "no game drawing; the terminal: " << c.tela();

    c.digita("\x1a");
    processo::ate([&n] { return processo::estado(n.jogo) == 'T'; });
    ASSERT_EQ(processo::estado(jogo), 'T') << "the game was not stopped; the terminal: " << c.tela();
    c.digita("fg\n");
    processo::ate([&n] { return processo::estado(n.jogo) != 'T'; });
    ASSERT_NE(processo::estado(jogo), 'T') << "fg did not resume the game; the terminal: " << c.tela();
    // The sea scrolls again.
    const janela::Imagem antes = janela::captura(x.d(), w);
    const bool mudou = processo::ate([&] { return !(janela::captura(n.x.d(), n.w) == antes); });
    EXPECT_TRUE(mudou) << "the game shows the same picture";
    janela::aperta(x.d(), "Escape");
    const bool fim = acabou(jogo, paciencia, x.d(), w);
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(fim) << "Escape did not end the game";
    c.digita("echo \"status $?\"\n");
    EXPECT_TRUE(c.mostra("status 0", paciencia)) << c.tela();
}

// Near misses of the game's names (the case, the extension) and pictures
// a folder too high are put before the player on screen, above the game's
// window, once, while the game plays on with the player's own pictures and
// its keys: the note never takes the keyboard, even from a window manager
// that gives it to every window it maps. Its text is drawn whatever the
// player's locale, with a path in UTF-8.
TEST_F(Lancador, ShowsNearMissesOnScreenWhileTheGamePlaysWithThePlayersPictures) {
    const std::string casa = home.caminho() + "/joão";
    const std::string p = casa + imagens, j = casa + "/.local/share/jogo";
    grava(p + "/mar.bmp", plana(800, 1800, azul));
    grava(p + "/Objeto1b.bmp", plana(703, 359, verde));
    grava(p + "/objeto2b.bmp", processo::conteudo(instalada("Objeto2b.bmp")));
    grava(p + "/Objeto2b.png", "not a picture\n");
    grava(j + "/Objeto2b.bmp", processo::conteudo(instalada("Objeto2b.bmp")));
    grava(j + "/Arquivos/OBJETO2B.jpg", "not a picture\n");
    janela::Servidor x;
    // Slow to map the game's window: the note must wait for it all the same.
    Gerente g(x.nome(), 1s);
    auto env = ambiente("DISPLAY=" + x.nome());
    env.front() = "HOME=" + casa;
    processo::Processo jogo(lancador(), "/", env);
    const Window w = janela::janela_do_jogo(x.d(), paciencia);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, paciencia));
    const auto vistas = espera_notas(x.d(), paciencia);
    ASSERT_EQ(vistas.size(), 1u) << "stderr: " << jogo.erro();
    const Window nota = vistas.front();

    // Each file, what the game reads instead, and for a picture of another
    // kind the recipe that makes it, in lines the screen holds (a path
    // alone may be longer).
    const std::string dito = texto_da_nota(x.d(), nota);
    for (const std::string& parte :
         {p + "/Objeto2b.png\nis not used:\nthe game reads only BMP files named Objeto2b.bmp.\n",
          mensagem::em_linhas(conselho::com_imagemagick(conselho::salve_folha)) +
              "\nconvert Objeto2b.png -background magenta -flatten -type TrueColor \\\n  BMP3:Objeto2b.bmp\n",
          p + "/objeto2b.bmp\nis not used:\nthe game reads only the name Objeto2b.bmp, spelt exactly so: rename it\n"
              "to that.\n\n",
          j + "/Objeto2b.bmp is not used:\nthe game reads your pictures only in\n" + p + "/: move it\nthere.\n\n",
          j + "/Arquivos/OBJETO2B.jpg is\nnot used:\nthe game reads your pictures only in\n" + p +
              "/, as BMP\nfiles named Objeto2b.bmp.\n",
          "convert OBJETO2B.jpg -background magenta -flatten -type TrueColor \\\n  BMP3:" + aspas(p + "/Objeto2b.bmp") +
              "\n"})
        EXPECT_NE(dito.find(parte), std::string::npos) << parte << "\nnot in:\n" << dito;
    std::istringstream linhas(dito);
    for (std::string l; std::getline(linhas, l);)
        EXPECT_TRUE(std::count_if(l.begin(), l.end(), [](char c) { return (c & 0xC0) != 0x80; }) <= 72 ||
                    l.find(' ', 2) == std::string::npos)
            << "a line too long: " << l;
    EXPECT_EQ(titulo(x.d(), nota), "Jogo");
    const auto pilha = janelas(x.d());
    const auto acima = std::find(pilha.begin(), pilha.end(), nota);
    const auto abaixo = std::find(pilha.begin(), pilha.end(), janela::topo(x.d(), w));
    EXPECT_TRUE(abaixo < acima) << "the game's window covers the note";
    // Mapped is not yet drawn: xmessage paints on its first expose.
    int tinta_da_nota = 0;
    processo::ate([&] { return (tinta_da_nota = tinta(janela::captura(x.d(), nota))) > 1000; });
    EXPECT_GT(tinta_da_nota, 1000) << "the note's text is not drawn";
    XWMHints* dicas = XGetWMHints(x.d(), nota);
    ASSERT_NE(dicas, nullptr);
    EXPECT_TRUE((dicas->flags & InputHint) && !dicas->input) << "the note asks for the keyboard";
    XFree(dicas);

    // Shown again, as after a switch of desktops, the note is mapped by
    // the manager again, which would give it the keyboard if it asked.
    const int vezes = g.mapeou(nota);
    XUnmapWindow(x.d(), nota);
    XMapWindow(x.d(), nota);
    XSync(x.d(), False);
    processo::ate([&] { return g.mapeou(nota) > vezes; });
    ASSERT_GT(g.mapeou(nota), vezes);

    // The player's sea and boat, and the boat goes left at the arrow key.
    const janela::Imagem antes = janela::captura(x.d(), w);
    for (const auto& [px, py] : {std::pair{100, 100}, {700, 50}, {20, 450}})
        EXPECT_TRUE(antes.em(px, py).perto(cor_azul)) << "not the player's sea at " << px << ", " << py;
    const Caixa barco = onde(antes, cor_verde);
    EXPECT_EQ(barco.x1 - barco.x0 + 1, 65) << texto(barco);
    EXPECT_EQ(barco.y1 - barco.y0 + 1, 177) << texto(barco);
    janela::aperta(x.d(), "Left");
    Caixa depois = barco;
    processo::ate([&] { return (depois = onde(janela::captura(x.d(), w), cor_verde)).x0 < barco.x0; });
    janela::solta(x.d(), "Left");
    EXPECT_LT(depois.x0, barco.x0) << "the boat did not go left: " << texto(barco) << " then " << texto(depois);
    // Long after the note came, and after frames that followed the game's
    // keys: a second would have come with it.
    EXPECT_EQ(notas(x.d()).size(), 1u) << "the note went away, or came again";

    const auto status = sai(x.d(), jogo);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_NE(jogo.erro().find("jogo: your own pictures from " + p + ": mar.bmp Objeto1b.bmp\n"), std::string::npos)
        << jogo.erro();
}

// The launcher's note, in the game's own box: it goes with its game.
bool sem_notas(Display* d, std::chrono::milliseconds prazo) {
    return processo::ate([&] { return notas(d).empty(); }, prazo);
}

class FimDoJogo : public Lancador, public ::testing::WithParamInterface<int> {};

// However the game ends, its note goes with it, so that a new start, the
// mistake mended, shows none.
TEST_P(FimDoJogo, TheNoteGoesWithItsGameAndANewStartShowsNone) {
    const int sinal = GetParam();
    grava(propria("mar.png"), "not a picture\n");
    janela::Servidor x;
    const auto env = ambiente("DISPLAY=" + x.nome());
    {
        processo::Processo jogo(lancador(), "/", env);
        ASSERT_NE(janela::janela_do_jogo(x.d(), paciencia), 0u) << "no window; stderr: " << jogo.erro();
        ASSERT_FALSE(espera_notas(x.d(), paciencia).empty()) << "no note; stderr: " << jogo.erro();
        if (sinal == 0) {
            EXPECT_EQ(sai(x.d(), jogo), std::optional<int>(0));
        } else {
            jogo.sinaliza(sinal);
            EXPECT_EQ(jogo.espera(paciencia), std::optional<int>(1000 + sinal));
        }
        // Well before the note would close by itself, 30 s after it showed.
        EXPECT_TRUE(sem_notas(x.d(), 10s)) << "the note outlives its game";
    }
    fs::remove(propria("mar.png"));
    processo::Processo jogo(lancador(), "/", env);
    const Window w = janela::janela_do_jogo(x.d(), paciencia);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, paciencia));
    const auto vistas = notas_do_jogo(x.d(), jogo.pid());
    EXPECT_TRUE(vistas.empty()) << "the last start's note: " << texto_da_nota(x.d(), vistas.front());
    EXPECT_EQ(sai(x.d(), jogo), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(EscapeTermKill, FimDoJogo, ::testing::Values(0, SIGTERM, SIGKILL),
                         [](const auto& i) { return std::string(i.param ? sigabbrev_np(i.param) : "Escape"); });

// A game killed before its window shows leaves no note behind.
TEST_F(Lancador, AGameKilledBeforeItsWindowShowsLeavesNoNote) {
    grava(propria("mar.png"), "not a picture\n");
    janela::Servidor x;
    // The game's window mapped only once the test is over.
    Gerente g(x.nome(), std::chrono::hours(1));
    processo::Processo jogo(lancador(), "/", ambiente("DISPLAY=" + x.nome()));
    processo::ate([&] { return programa_de(jogo.pid()) == programa(); });
    ASSERT_EQ(programa_de(jogo.pid()), programa()) << "the launcher did not become the game";
    // The companion, started just before the game took the launcher's place.
    const std::vector<pid_t> filhos = processo::filhos(jogo.pid());
    jogo.sinaliza(SIGKILL);
    ASSERT_EQ(jogo.espera(paciencia), std::optional<int>(1000 + SIGKILL));
    // Looked for until what could show a note has gone, and a while after:
    // longer than the launcher ever waited for a window.
    std::vector<Window> vistas;
    processo::ate([&] {
        return !(vistas = notas(x.d())).empty() ||
               std::all_of(filhos.begin(), filhos.end(), [](pid_t f) { return acabou(f, 0ms); });
    });
    if (vistas.empty()) vistas = espera_notas(x.d(), 15s);
    EXPECT_TRUE(vistas.empty()) << "a note with no game: " << texto_da_nota(x.d(), vistas.front());
}

using janela::Retangulo;
using janela::lugar;

// Many near misses make a note taller than a small screen. On a bare X
// server (the keyboard goes to the window under the pointer), a key
// pressed with the pointer anywhere over the game's window reaches the
// game while the note is up; the note lies within the screen, and beside
// the game where the screen has room.
TEST_F(Lancador, AKeyWithThePointerAnywhereOverTheGameReachesItWhileTheNoteIsUp) {
    // In a home deep enough that a path and its words make a line wider
    // than the small screen.
    const std::string casa = home.caminho() + "/" + std::string(90, 'c'), p = casa + imagens;
    grava(p + "/Objeto1b.bmp", plana(703, 359, verde));
    for (const char* n : {"mar.png", "Mar.PNG", "mar.jpg", "mar.gif", "mar.bmp.png", "Objeto2b.png", "objeto2b.jpg",
                          "OBJETO2B.gif", "Objeto2b.bmp.png"})
        grava(p + "/" + n, "not a picture\n");
    auto env = ambiente("DISPLAY");
    env.front() = "HOME=" + casa;
    for (const std::string tamanho : {"1024x768", "1600x1200"}) {
        SCOPED_TRACE(tamanho);
        janela::Servidor x(24, tamanho);
        Display* d = x.d();
        env.back() = "DISPLAY=" + x.nome();
        processo::Processo jogo(lancador(), "/", env);
        const Window w = janela::janela_do_jogo(d, paciencia);
        ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
        ASSERT_TRUE(janela::espera_quadro(d, w, paciencia));
        ASSERT_FALSE(espera_notas(d, paciencia).empty()) << "no note";
        // Once it holds still in its place.
        Retangulo nota = lugar(d, notas(d).front());
        processo::ate([&] {
            const Retangulo antes = nota;
            std::this_thread::sleep_for(500ms);
            nota = lugar(d, notas(d).front());
            return nota.x == antes.x && nota.y == antes.y;
        });
        const Retangulo jogo_ = lugar(d, janela::topo(d, w));
        const int tw = DisplayWidth(d, DefaultScreen(d)), th = DisplayHeight(d, DefaultScreen(d));
        EXPECT_TRUE(nota.x >= 0 && nota.y >= 0 && nota.x + nota.largura <= tw && nota.y + nota.altura <= th)
            << "the note at " << nota.x << ", " << nota.y << ", " << nota.largura << " x " << nota.altura
            << " runs off the screen";
        if (tw - jogo_.largura >= nota.largura || th - jogo_.altura >= nota.altura)
            EXPECT_FALSE(nota.cruza(jogo_)) << "the note over the game, with room beside it";
        const std::vector<std::pair<int, int>> pontos = janela::pontos_sobre(jogo_);
        XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
        const Caixa inicio = onde(janela::captura(d, w), cor_verde);
        for (const auto& [px, py] : pontos) {
            SCOPED_TRACE("the pointer at " + std::to_string(px) + ", " + std::to_string(py));
            XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, px, py);
            XSync(d, False);
            const Caixa barco = onde(janela::captura(d, w), cor_verde);
            // Back towards where it started, however far the last key took
            // it: player 2, just right of there, would block it.
            const char* tecla = barco.x0 + barco.x1 > inicio.x0 + inicio.x1 ? "Left" : "Right";
            janela::aperta(d, tecla);
            Caixa agora = barco;
            processo::ate([&] {
                agora = onde(janela::captura(d, w), cor_verde);
                return agora.x0 != barco.x0 || agora.y1 - agora.y0 != barco.y1 - barco.y0;
            });
            janela::solta(d, tecla);
            EXPECT_FALSE(agora.x0 == barco.x0 && agora.y1 - agora.y0 == barco.y1 - barco.y0)
                << tecla << " did not reach the game: player 1 at " << texto(agora);
        }
        EXPECT_EQ(sai(d, jogo), std::optional<int>(0)) << "Escape did not reach the game";
    }
}

// The note holds none of the game's descriptors: a pipe the game writes to
// closes as the game ends.
TEST_F(Lancador, APipeFromTheGameEndsWithTheGame) {
    grava(propria("mar.png"), "not a picture\n");
    janela::Servidor x;
    processo::Processo sh("/bin/sh", "/", ambiente("DISPLAY=" + x.nome()), {"-c", aspas(lancador()) + " 3>&1 | cat"});
    const Window w = janela::janela_do_jogo(x.d(), paciencia);
    ASSERT_NE(w, 0u) << "no window; stderr: " << sh.erro();
    ASSERT_FALSE(espera_notas(x.d(), paciencia).empty()) << "no note";
    EXPECT_EQ(sai(x.d(), sh), std::optional<int>(0)) << "the pipe outlives the game";
}

// A near miss's note gives the table's command for its kind and place;
// followed as written, in the folder the note says, it makes the picture
// the game then shows: the boat, with no black where the PNG was
// transparent, and no note.
TEST_F(Lancador, ANearMissNotesTheRecipeThatFollowedMakesThePicture) {
    fs::create_directories(pasta_propria());
    const Saida feito = roda("convert -size 703x359 xc:none -fill '#00FF00' -draw 'rectangle 11,5 75,181' "
                             "-draw 'rectangle 173,5 237,181' -draw 'rectangle 348,154 524,218' "
                             "-draw 'rectangle 349,3 525,67' " + aspas(propria("Objeto1b.png")));
    ASSERT_EQ(feito.status, 0) << feito.texto;
    janela::Servidor x;
    std::string dito;
    {
        processo::Processo jogo(lancador(), "/", ambiente("DISPLAY=" + x.nome()));
        const auto vistas = espera_notas(x.d(), paciencia);
        ASSERT_EQ(vistas.size(), 1u) << "stderr: " << jogo.erro();
        dito = texto_da_nota(x.d(), vistas.front());
        EXPECT_EQ(sai(x.d(), jogo), std::optional<int>(0));
    }
    // Each line that starts a command, and those it goes on to.
    std::string script;
    bool continua = false;
    std::istringstream linhas(dito);
    for (std::string l; std::getline(linhas, l);) {
        if (continua || l.rfind("convert ", 0) == 0) script += l + "\n";
        continua = (continua || l.rfind("convert ", 0) == 0) && !l.empty() && l.back() == '\\';
    }
    ASSERT_NE(script, "") << "no command in the note:\n" << dito;
    EXPECT_NE(dito.find("in its folder:\n" + script), std::string::npos) << dito;
    const Saida seguido = roda("cd " + aspas(pasta_propria()) + " && PATH=/usr/bin:/bin sh -e -c " + aspas(script));
    ASSERT_EQ(seguido.status, 0) << script << seguido.texto;

    processo::Processo jogo(lancador(), "/", ambiente("DISPLAY=" + x.nome()));
    const Window w = janela::janela_do_jogo(x.d(), paciencia);
    ASSERT_NE(w, 0u) << "no window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, paciencia));
    const janela::Imagem img = janela::captura(x.d(), w);
    EXPECT_GE(onde(img, cor_verde).x1, 0) << "not the player's boat";
    int pretos = 0;
    for (const Cor& c : img.px) pretos += c.r + c.g + c.b < 24;
    EXPECT_EQ(pretos, 0) << "black where the PNG was transparent";
    const auto vistas = notas_do_jogo(x.d(), jogo.pid());
    EXPECT_TRUE(vistas.empty()) << texto_da_nota(x.d(), vistas.front());
    EXPECT_EQ(sai(x.d(), jogo), std::optional<int>(0));
    EXPECT_EQ(jogo.erro().find("is not used"), std::string::npos) << jogo.erro();
}

// Files that are clearly something else, or near misses of a picture the
// player has, get no note: only standard error names them.
TEST_F(Lancador, PutsNothingOnScreenForFilesThatAreSomethingElse) {
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    grava(propria("mar.png"), "the picture mar.bmp was made from\n");
    grava(propria("notas.txt"), "mine\n");
    grava(home.caminho() + "/.local/share/jogo/mar.bmp", processo::conteudo(instalada("mar.bmp")));
    EmJogo e(lancador(), ambiente("DISPLAY"));
    ASSERT_NE(e.w, 0u) << "no window; stderr: " << e.jogo->erro();
    ASSERT_TRUE(janela::espera_quadro(e.x.d(), e.w, paciencia));
    const auto vistas = notas_do_jogo(e.x.d(), e.jogo->pid());
    EXPECT_TRUE(vistas.empty()) << texto_da_nota(e.x.d(), vistas.front());
    const auto status = sai(e.x.d(), *e.jogo);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    const std::string p = pasta_propria();
    EXPECT_EQ(e.jogo->erro(),
              "jogo: ignored " + p + "/mar.png: the game reads only these names, spelt exactly so: mar.bmp Objeto1b.bmp Objeto2b.bmp\n"
              "jogo: ignored " + p + "/notas.txt: the game reads only these names, spelt exactly so: mar.bmp Objeto1b.bmp Objeto2b.bmp\n"
              "jogo: ignored " + home.caminho() + "/.local/share/jogo/mar.bmp: the game reads your pictures only in " + p + "/\n"
              "jogo: your own pictures from " + p + ": mar.bmp\n");
}

// What the launcher says of the player's folders, on standard error.
TEST_F(Lancador, NamesEveryFileOfThePlayersThatTheGameDoesNotTake) {
    const std::string p = pasta_propria(), j = home.caminho() + "/.local/share/jogo";
    const std::string usa = ": the game reads only these names, spelt exactly so: mar.bmp Objeto1b.bmp Objeto2b.bmp\n";
    const std::string bmp = processo::conteudo(instalada("Objeto1b.bmp"));
    const std::string nenhuma = "jogo: none of your pictures is used: " + p +
                                " holds none of mar.bmp Objeto1b.bmp Objeto2b.bmp, so the game shows its own\n";
    // XDG_DATA_HOME relative to the folder the launcher starts in (/): such
    // a value is to be ignored.
    const std::string relativa = "XDG_DATA_HOME=" + home.caminho().substr(1) + "/.local/share";
    const struct {
        std::vector<std::pair<std::string, std::string>> arquivos;  // under j, and what they hold
        std::vector<std::string> linhas;                            // in any order
        std::string xdg = "XDG_DATA_HOME";
    } casos[] = {
        {{{"Arquivos/Imagens/Objeto2b.bmp", bmp}, {"Arquivos/Imagens/objeto1b.bmp", bmp},
          {"Arquivos/Imagens/mar.png", "x"}, {"Arquivos/Imagens/Mar.BMP", "x"}},
         {"jogo: " + p + "/objeto1b.bmp is not used: the game reads only the name Objeto1b.bmp, spelt exactly so: "
          "rename it to that.\n",
          "jogo: " + p + "/mar.png is not used: the game reads only BMP files named mar.bmp.\n",
          "jogo: " + p + "/Mar.BMP is not used: the game reads only BMP files named mar.bmp.\n",
          "jogo: your own pictures from " + p + ": Objeto2b.bmp\n"}},
        {{{"Arquivos/Imagens/Objeto2b.bmp", bmp}, {"Arquivos/Imagens/mar.bmp.png", "x"}},
         {"jogo: " + p + "/mar.bmp.png is not used: the game reads only BMP files named mar.bmp.\n",
          "jogo: your own pictures from " + p + ": Objeto2b.bmp\n"},
         relativa},
        {{{"Arquivos/Imagens/Objeto1b-novo.bmp", bmp}, {"Arquivos/Imagens/.mar.bmp", bmp},
          {"Arquivos/Imagens/notas.txt", "x"}},
         {"jogo: ignored " + p + "/Objeto1b-novo.bmp" + usa, "jogo: ignored " + p + "/.mar.bmp" + usa,
          "jogo: ignored " + p + "/notas.txt" + usa, nenhuma}},
        {{{"Arquivos/Imagens/Objeto1b.bmp", bmp}, {"Arquivos/Imagens/objeto1b.bmp", bmp}, {"Objeto1b.bmp", bmp},
          {"mar.bmp", bmp}, {"Arquivos/objeto2b.bmp", bmp}, {"Arquivos/notas.txt", "x"}},
         {"jogo: ignored " + p + "/objeto1b.bmp" + usa,
          "jogo: ignored " + j + "/Objeto1b.bmp: the game reads your pictures only in " + p + "/\n",
          "jogo: " + j + "/mar.bmp is not used: the game reads your pictures only in " + p + "/: move it there.\n",
          "jogo: " + j + "/Arquivos/objeto2b.bmp is not used: the game reads your pictures only in " + p +
              "/, by the name Objeto2b.bmp: move it there under that name.\n",
          "jogo: your own pictures from " + p + ": Objeto1b.bmp\n"}},
        {{{"Arquivos/Imagens", bmp}},
         {"jogo: " + p + " is not a folder, so none of your pictures is used: they go in a folder of that name; "
          "move this file away and make the folder.\n"}},
        {{{"Arquivos/Imagens/.vazia", ""}}, {"jogo: ignored " + p + "/.vazia" + usa, nenhuma}},
        // Beyond the first five, only counted, however many there are.
        {{{"Arquivos/Imagens/nota1.txt", ""}, {"Arquivos/Imagens/nota2.txt", ""}, {"Arquivos/Imagens/nota3.txt", ""},
          {"Arquivos/Imagens/nota4.txt", ""}, {"Arquivos/Imagens/nota5.txt", ""}, {"Arquivos/Imagens/nota6.txt", ""},
          {"Arquivos/Imagens/nota7.txt", ""}, {"Arquivos/Imagens/nota8.txt", ""}},
         {"jogo: ignored " + p + "/nota1.txt" + usa, "jogo: ignored " + p + "/nota2.txt" + usa,
          "jogo: ignored " + p + "/nota3.txt" + usa, "jogo: ignored " + p + "/nota4.txt" + usa,
          "jogo: ignored " + p + "/nota5.txt" + usa,
          "jogo: ignored 3 more files, as the game does not read them either\n", nenhuma}},
        {{}, {}},
    };
    for (const auto& c : casos) {
        fs::remove_all(home.caminho() + "/.local");
        for (const auto& [nome, bytes] : c.arquivos) grava(j + "/" + nome, bytes);
        SCOPED_TRACE(c.linhas.empty() ? "no folder" : c.linhas.back());
        // No display: the game ends at once, after the launcher has spoken.
        auto env = ambiente("DISPLAY");
        env.push_back(c.xdg);
        processo::Processo l(lancador(), "/", env);
        ASSERT_TRUE(l.espera(paciencia));
        std::istringstream erro(l.erro());
        std::vector<std::string> ditas;
        // The launcher's lines (a near miss's recipe follows its own); the
        // game's own follows them.
        for (std::string linha; std::getline(erro, linha);)
            if (linha.rfind("jogo: ", 0) == 0 && linha.rfind("jogo: the game could not start", 0) != 0)
                ditas.push_back(linha + "\n");
        auto esperadas = c.linhas;
        std::sort(ditas.begin(), ditas.end());
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(ditas, esperadas) << l.erro();
    }
}

// Root enters any folder: as root, the cases run as nobody, in a home of
// nobody's.
std::optional<processo::Processo> como_jogador(const std::string& programa, const std::vector<std::string>& env) {
    if (geteuid() != 0) return std::optional<processo::Processo>(std::in_place, programa, "/", env);
    return std::optional<processo::Processo>(
        std::in_place, "/usr/bin/setpriv", "/", env,
        std::vector<std::string>{"--reuid=65534", "--regid=65534", "--clear-groups", programa});
}
void muda_dono(const std::string& caminho, uid_t dono) {
    if (lchown(caminho.c_str(), dono, dono) != 0) throw std::runtime_error("lchown failed on " + caminho);
}
void da_ao_jogador(const std::string& pasta) {
    if (geteuid() != 0) return;
    for (const auto& e : fs::recursive_directory_iterator(pasta)) muda_dono(e.path(), 65534);
    muda_dono(pasta, 65534);
}

// A folder of the player's that cannot be entered is said to be so, with
// the command that mends it, which then works; a folder that can be entered
// but not listed still gives its pictures.
TEST_F(Lancador, SaysWhichFolderCannotBeEnteredAndHowToMendIt) {
    for (const std::string& p : {pasta(), home.caminho()}) fs::permissions(p, fs::perms(0755));
    const std::string j = home.caminho() + "/.local/share/jogo", p = pasta_propria();
    const std::string usada = "jogo: your own pictures from " + p + ": mar.bmp\n";
    const struct {
        std::string pasta;
        fs::perms modo;
        bool fechada;
    } casos[] = {{p, fs::perms(0), true}, {p, fs::perms(0644), true}, {j, fs::perms(0), true}, {p, fs::perms(0311), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pasta + " " + std::to_string(static_cast<int>(c.modo)));
        fs::remove_all(home.caminho() + "/.local");
        fs::remove_all(home.caminho() + "/.cache");
        grava(p + "/mar.bmp", processo::conteudo(instalada("mar.bmp")));
        da_ao_jogador(home.caminho());
        fs::permissions(c.pasta, c.modo);
        auto l = como_jogador(lancador(), ambiente("DISPLAY"));
        ASSERT_TRUE(l->espera(paciencia));
        if (!c.fechada) {
            EXPECT_EQ(l->erro().substr(0, usada.size()), usada);
            continue;
        }
        const std::string conserto = "chmod u+rwx " + c.pasta;
        EXPECT_EQ(l->erro().substr(0, l->erro().find("jogo: the game could not start")),
                  "jogo: your folder " + c.pasta + " cannot be entered, so none of your pictures is used: let "
                  "yourself in, in a terminal: " + conserto + "\n");
        // Followed as written, by the player.
        const Saida s = roda((geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") + conserto);
        ASSERT_EQ(s.status, 0) << s.texto;
        auto de_novo = como_jogador(lancador(), ambiente("DISPLAY"));
        ASSERT_TRUE(de_novo->espera(paciencia));
        EXPECT_EQ(de_novo->erro().substr(0, usada.size()), usada);
    }
    if (geteuid() == 0) {
        // Another's folder, which chmod would not mend.
        fs::remove_all(home.caminho() + "/.local");
        grava(p + "/mar.bmp", processo::conteudo(instalada("mar.bmp")));
        da_ao_jogador(home.caminho());
        muda_dono(p, 0);
        fs::permissions(p, fs::perms(0700));
        auto l = como_jogador(lancador(), ambiente("DISPLAY"));
        ASSERT_TRUE(l->espera(paciencia));
        EXPECT_EQ(l->erro().substr(0, l->erro().find("jogo: the game could not start")),
                  "jogo: the folder " + p + " is root's and cannot be entered, so none of your pictures is used: "
                  "make it yours, in a terminal: sudo chown -R nobody " + p + "\n");
        const Saida s = roda("chown -R nobody " + aspas(p));  // what sudo runs
        ASSERT_EQ(s.status, 0) << s.texto;
        auto de_novo = como_jogador(lancador(), ambiente("DISPLAY"));
        ASSERT_TRUE(de_novo->espera(paciencia));
        EXPECT_EQ(de_novo->erro().substr(0, usada.size()), usada);
    }
}

// The folder of links lasts in the player's cache (XDG_CACHE_HOME when it
// is absolute), each name a link to the player's picture or to the
// installed one, brought up to date at every start.
TEST_F(Lancador, KeepsTheGamesFolderOfLinksInThePlayersCache) {
    processo::Pasta cache;
    const std::string c = cache.caminho() + "/jogo/Arquivos/Imagens";
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    auto env = ambiente("DISPLAY");
    env.push_back("XDG_CACHE_HOME=" + cache.caminho());
    {
        processo::Processo l(lancador(), "/", env);
        ASSERT_TRUE(l.espera(paciencia));
    }
    const std::vector<std::string> primeira{"jogo", "jogo/Arquivos", "jogo/Arquivos/Imagens",
                                            "jogo/Arquivos/Imagens/Objeto1b.bmp -> " + instalada("Objeto1b.bmp"),
                                            "jogo/Arquivos/Imagens/Objeto2b.bmp -> " + instalada("Objeto2b.bmp"),
                                            "jogo/Arquivos/Imagens/mar.bmp -> " + propria("mar.bmp")};
    EXPECT_EQ(entradas(cache.caminho()), primeira);
    struct stat s {};
    ASSERT_EQ(lstat(cache.caminho().c_str(), &s), 0);
    EXPECT_EQ(s.st_uid, geteuid());

    // The player's sea gone and a sheet of theirs come: the next start
    // follows.
    fs::remove(propria("mar.bmp"));
    grava(propria("Objeto2b.bmp"), processo::conteudo(instalada("Objeto2b.bmp")));
    {
        processo::Processo l(lancador(), "/", env);
        ASSERT_TRUE(l.espera(paciencia));
    }
    EXPECT_EQ(entradas(cache.caminho()),
              (std::vector<std::string>{"jogo", "jogo/Arquivos", "jogo/Arquivos/Imagens",
                                        "jogo/Arquivos/Imagens/Objeto1b.bmp -> " + instalada("Objeto1b.bmp"),
                                        "jogo/Arquivos/Imagens/Objeto2b.bmp -> " + propria("Objeto2b.bmp"),
                                        "jogo/Arquivos/Imagens/mar.bmp -> " + instalada("mar.bmp")}));

    // A relative XDG_CACHE_HOME is ignored, as the XDG rules say.
    env.back() = "XDG_CACHE_HOME=" + cache.caminho().substr(1);
    processo::Processo l(lancador(), "/", env);
    ASSERT_TRUE(l.espera(paciencia));
    EXPECT_TRUE(fs::is_symlink(home.caminho() + ligacoes + "/Objeto2b.bmp")) << l.erro();
}

// Where the folder cannot be made, the launcher says so plainly, with what
// to do, and no game starts: a file in the way, a folder it cannot write.
TEST_F(Lancador, SaysPlainlyWhenItCannotMakeTheFolder) {
    for (const std::string& p : {pasta(), home.caminho()}) fs::permissions(p, fs::perms(0755));
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    grava(home.caminho() + "/arquivo", "x");
    fs::create_directory(home.caminho() + "/so-leitura");
    da_ao_jogador(home.caminho());
    fs::permissions(home.caminho() + "/so-leitura", fs::perms(0555));
    const struct {
        std::string cache, erro;
    } casos[] = {{home.caminho() + "/arquivo/cache",
                  "jogo: cannot use " + home.caminho() + "/arquivo for your own pictures: it is not a folder. Move it "
                  "away, or set XDG_CACHE_HOME to another folder of yours.\n"},
                 {home.caminho() + "/so-leitura/cache",
                  "jogo: cannot make a folder for your own pictures: mkdir: cannot create directory '" + home.caminho() +
                      "/so-leitura/cache': Permission denied. Set XDG_CACHE_HOME to a folder you can write to.\n"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cache);
        auto env = ambiente("DISPLAY=:9999");
        env.push_back("XDG_CACHE_HOME=" + c.cache);
        auto l = como_jogador(lancador(), env);
        const auto status = l->espera(paciencia);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 255);
        EXPECT_EQ(l->erro(), c.erro);
    }
    EXPECT_TRUE(fs::is_empty(home.caminho() + "/so-leitura"));
}

// A cache folder left by someone, or made to trap the launcher: nothing of
// the user's is followed, replaced or removed. A link or file where the
// folders or the links go stops the game, naming it; a link at one of the
// names, or beside them, is only ever replaced or left.
TEST_F(Lancador, NeverFollowsOrRemovesAnythingPlantedInTheCacheFolder) {
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    const std::string c = home.caminho() + "/.cache/jogo";
    processo::Pasta alheia;
    const std::string a = alheia.caminho();
    const std::string mude = ". Move it away, or set XDG_CACHE_HOME to another folder of yours.\n";
    const struct {
        std::function<void()> planta;
        std::string recusa;  // empty: the game starts
    } casos[] = {
        {[&] { fs::create_directory_symlink(a, c); }, "jogo: cannot use " + c + " for your own pictures: it is a link" + mude},
        {[&] {
             fs::create_directories(c + "/Arquivos");
             fs::create_directory_symlink(a + "/Arquivos/Imagens", c + "/Arquivos/Imagens");
         },
         "jogo: cannot use " + c + "/Arquivos/Imagens for your own pictures: it is a link" + mude},
        {[&] { grava(c, "mine\n"); }, "jogo: cannot use " + c + " for your own pictures: it is not a folder" + mude},
        {[&] { grava(c + "/Arquivos/Imagens/mar.bmp", "mine\n"); },
         "jogo: cannot use " + c + "/Arquivos/Imagens/mar.bmp for your own pictures: it is not a link" + mude},
        {[&] { grava(c + "/Arquivos/Imagens/Objeto1b.bmp/notas.txt", "mine\n"); },
         "jogo: cannot use " + c + "/Arquivos/Imagens/Objeto1b.bmp for your own pictures: it is not a link" + mude},
        {[&] {
             fs::create_directories(c + "/Arquivos/Imagens");
             fs::create_symlink(a + "/Arquivos/Imagens/mar.bmp", c + "/Arquivos/Imagens/mar.bmp");
             fs::create_directory_symlink(a + "/Arquivos/Imagens", c + "/Arquivos/Imagens/Objeto1b.bmp");
             fs::create_directory_symlink(a, c + "/Arquivos/Imagens/notas");
         },
         ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.recusa);
        fs::remove_all(c);
        fs::create_directories(home.caminho() + "/.cache");
        fs::remove_all(a + "/Arquivos");
        grava(a + "/Arquivos/Imagens/mar.bmp", "mine\n");
        grava(a + "/Arquivos/Imagens/Objeto2b.bmp", "mine too\n");
        k.planta();
        const auto antes = entradas(a);
        const auto no_cache = entradas(home.caminho() + "/.cache");
        processo::Processo l(lancador(), "/", ambiente("DISPLAY"));
        const auto status = l.espera(paciencia);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 255);
        EXPECT_EQ(entradas(a), antes);
        EXPECT_EQ(processo::conteudo(a + "/Arquivos/Imagens/mar.bmp"), "mine\n");
        EXPECT_EQ(processo::conteudo(a + "/Arquivos/Imagens/Objeto2b.bmp"), "mine too\n");
        if (!k.recusa.empty()) {
            EXPECT_EQ(l.erro(), k.recusa);
            // What was there is there still, as it was.
            const auto depois = entradas(home.caminho() + "/.cache");
            for (const auto& e : no_cache) EXPECT_NE(std::find(depois.begin(), depois.end(), e), depois.end()) << e;
            if (fs::is_regular_file(c)) EXPECT_EQ(processo::conteudo(c), "mine\n");
            continue;
        }
        EXPECT_NE(l.erro().find("jogo: the game could not start"), std::string::npos) << l.erro();
        EXPECT_EQ(fs::read_symlink(c + "/Arquivos/Imagens/mar.bmp"), propria("mar.bmp"));
        EXPECT_EQ(fs::read_symlink(c + "/Arquivos/Imagens/Objeto1b.bmp"), instalada("Objeto1b.bmp"));
        EXPECT_EQ(fs::read_symlink(c + "/Arquivos/Imagens/notas"), a) << "a link beside them was touched";
    }
    if (geteuid() == 0) {
        // A folder of another user's, such as one made where XDG_CACHE_HOME
        // is shared.
        fs::remove_all(c);
        fs::create_directories(c + "/Arquivos/Imagens");
        muda_dono(c, 65534);
        processo::Processo l(lancador(), "/", ambiente("DISPLAY"));
        ASSERT_TRUE(l.espera(paciencia));
        EXPECT_EQ(l.erro(), "jogo: cannot use " + c + " for your own pictures: it is not yours" + mude);
        EXPECT_TRUE(fs::is_empty(c + "/Arquivos/Imagens"));
    }
}

// Two launchers started at once, each on its own screen, with the same
// player's pictures: each game plays with them.
TEST_F(Lancador, TwoLaunchersAtOnceEachShowThePlayersSea) {
    grava(propria("mar.bmp"), plana(800, 1800, azul));
    janela::Servidor x1, x2;
    processo::Processo j1(lancador(), "/", ambiente("DISPLAY=" + x1.nome()));
    processo::Processo j2(lancador(), "/", ambiente("DISPLAY=" + x2.nome()));
    for (auto [x, j] : {std::pair{&x1, &j1}, {&x2, &j2}}) {
        const Window w = janela::janela_do_jogo(x->d(), paciencia);
        ASSERT_NE(w, 0u) << "no window; stderr: " << j->erro();
        ASSERT_TRUE(janela::espera_quadro(x->d(), w, paciencia));
        // A first frame may be drawn in part: once drawn where it is looked at.
        const std::pair<int, int> pontos[] = {{100, 100}, {700, 500}};
        Display* d = x->d();
        processo::ate([&] {
            return std::none_of(std::begin(pontos), std::end(pontos),
                                [&](const auto& p) { return janela::captura(d, w, p.first, p.second) == Cor{}; });
        });
        for (const auto& [px, py] : pontos)
            EXPECT_TRUE(janela::captura(d, w, px, py).perto(cor_azul)) << "not the player's sea";
        const auto status = sai(x->d(), *j);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0) << j->erro();
    }
}

// A folder of the cache that another launcher makes between this one's
// look and its mkdir (here mkdir itself, on PATH, makes it first) is looked
// at again and used.
TEST_F(Lancador, TakesAFolderThatAnotherLauncherMadeMeanwhile) {
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    processo::Pasta bin;
    grava(bin.caminho() + "/mkdir", "#!/bin/sh\n/bin/mkdir \"$@\"\nexec /bin/mkdir \"$@\"\n");
    fs::permissions(bin.caminho() + "/mkdir", fs::perms(0755));
    auto env = ambiente("DISPLAY");
    env.push_back("PATH=" + bin.caminho() + ":/usr/bin:/bin");
    processo::Processo l(lancador(), "/", env);
    ASSERT_TRUE(l.espera(paciencia));
    EXPECT_NE(l.erro().find("jogo: the game could not start"), std::string::npos) << l.erro();
    EXPECT_EQ(fs::read_symlink(home.caminho() + ligacoes + "/mar.bmp"), propria("mar.bmp"));
}

// Many launchers at once: at every moment each of the game's names is there
// to be opened, since a link is only ever replaced, never removed first.
TEST_F(Lancador, LaunchersAtOnceNeverLeaveANameMissing) {
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    {
        processo::Processo l(lancador(), "/", ambiente("DISPLAY"));
        ASSERT_TRUE(l.espera(paciencia));
    }
    const std::string c = home.caminho() + ligacoes + "/";
    std::atomic<bool> fim{false};
    std::atomic<long> vistas{0}, faltas{0};
    std::thread olha([&] {
        struct stat s {};
        while (!fim)
            for (const char* n : nomes) {
                ++vistas;
                if (lstat((c + n).c_str(), &s) != 0) ++faltas;
            }
    });
    std::vector<std::thread> levas;
    for (int i = 0; i < 4; ++i)
        levas.emplace_back([&] {
            for (int k = 0; k < 25; ++k) {
                processo::Processo l(lancador(), "/", ambiente("DISPLAY"));
                l.espera(paciencia);
            }
        });
    for (auto& t : levas) t.join();
    fim = true;
    olha.join();
    EXPECT_GT(vistas, 1000);
    EXPECT_EQ(faltas, 0) << "of " << vistas << " looks";
    EXPECT_EQ(fs::read_symlink(c + "mar.bmp"), propria("mar.bmp"));
}

// --help and --version, answered as a command does; anything else on the
// command line is refused as coreutils refuse it, and no game starts.
TEST_F(Lancador, AnswersHelpAndVersionAndRefusesAnyOtherArgument) {
    const std::string tente = "Try 'jogo --help' for more information.\n";
    // The version's copyright and licence, as GNU commands give them: the
    // holders of the whole work in pacote/copyright, the licence's name on
    // LICENSE's first line.
    const std::string copyright = processo::conteudo(RAIZ "/pacote/copyright");
    const std::string apos = "\nFiles: *\nCopyright: ";
    const auto donos = copyright.find(apos);
    ASSERT_NE(donos, std::string::npos);
    const std::string licenca = processo::conteudo(RAIZ "/LICENSE");
    const std::string versao = "jogo " JOGO_VERSAO "\nCopyright (C) " +
                               copyright.substr(donos + apos.size(), copyright.find('\n', donos + apos.size()) + 1 -
                                                                         donos - apos.size()) +
                               "License: " + licenca.substr(0, licenca.find('\n') + 1) +
                               "This is free software: you are free to change and redistribute it.\n"
                               "There is NO WARRANTY, to the extent permitted by law.\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string saida, erro;  // saida: how stdout starts
    } casos[] = {
        {{"--help"}, 0, "Usage: jogo [OPTION]\n", ""},
        {{"--help", "--nada"}, 0, "Usage: jogo [OPTION]\n", ""},
        {{"--version"}, 0, versao, ""},
        {{"--nada"}, 2, "", "jogo: unrecognized option '--nada'\n" + tente},
        {{"--versao", "--help"}, 2, "", "jogo: unrecognized option '--versao'\n" + tente},
        {{"-h"}, 2, "", "jogo: invalid option -- 'h'\n" + tente},
        {{"-vx"}, 2, "", "jogo: invalid option -- 'v'\n" + tente},
        {{"mar.bmp"}, 2, "", "jogo: extra operand 'mar.bmp'\n" + tente},
        {{"--", "--help"}, 2, "", "jogo: extra operand '--help'\n" + tente},
        {{"-"}, 2, "", "jogo: extra operand '-'\n" + tente},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.front());
        processo::Processo l(lancador(), "/", ambiente("DISPLAY"), c.args);
        const auto status = l.espera(paciencia);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, c.status);
        EXPECT_EQ(l.saida().substr(0, c.saida.size()), c.saida);
        if (c.saida.empty() || c.saida == versao) EXPECT_EQ(l.saida(), c.saida);
        EXPECT_EQ(l.erro(), c.erro);
    }
    // An answer that cannot be written, as on a full disk: status 1 and one
    // line that says so.
    for (const std::string opcao : {"--help", "--version"}) {
        SCOPED_TRACE(opcao);
        processo::Processo l("/bin/sh", "/", ambiente("DISPLAY"),
                             {"-c", "exec \"$0\" " + opcao + " >/dev/full", lancador()});
        const auto status = l.espera(paciencia);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 1);
        const std::string erro = l.erro();
        EXPECT_EQ(erro.rfind("jogo: ", 0), 0u) << erro;
        EXPECT_EQ(std::count(erro.begin(), erro.end(), '\n'), 1) << erro;
    }
    // The help names both options and the player's folder.
    processo::Processo l(lancador(), "/", ambiente("DISPLAY"), {"--help"});
    ASSERT_TRUE(l.espera(paciencia));
    for (const std::string& parte : {std::string("\n      --help "), std::string("\n      --version "), pasta_propria() + "/"})
        EXPECT_NE(l.saida().find(parte), std::string::npos) << parte << " not in:\n" << l.saida();
    // "--" ends the options: the game starts (and, with no display, says so).
    processo::Processo jogo(lancador(), "/", ambiente("DISPLAY"), {"--"});
    const auto status = jogo.espera(paciencia);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 255);
    EXPECT_NE(jogo.erro().find("jogo: the game could not start"), std::string::npos) << jogo.erro();
}

// Started through a link to it from a folder of the player's, as
// ~/bin/jogo -> /usr/games/jogo, the launcher finds the install the link
// leads to: the game starts (and, with no display, says so).
TEST_F(Lancador, StartsTheGameThroughALinkToIt) {
    processo::Pasta bin;
    fs::create_symlink(lancador(), bin.caminho() + "/jogo");
    processo::Processo l(bin.caminho() + "/jogo", "/", ambiente("DISPLAY"));
    const auto status = l.espera(paciencia);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 255);
    EXPECT_EQ(l.erro().rfind("jogo: the game could not start", 0), 0u) << l.erro();
}

// A FIFO named like a picture the player has none of is a near miss like
// any other, and never opened, which would hang the launcher.
TEST_F(Lancador, NeverOpensAFifoNamedLikeAPicture) {
    fs::create_directories(pasta_propria());
    ASSERT_EQ(mkfifo(propria("mar.png").c_str(), 0644), 0);
    processo::Processo l(lancador(), "/", ambiente("DISPLAY"));
    const auto status = l.espera(paciencia);
    ASSERT_TRUE(status) << "the launcher hangs on the FIFO";
    EXPECT_EQ(l.erro().substr(0, l.erro().find('\n') + 1),
              "jogo: " + propria("mar.png") + " is not used: the game reads only BMP files named mar.bmp.\n");
}

// A near miss that cannot be read is said to be so, with the command that
// mends it: chmod for the player's own file, chown for another's. Followed,
// the next start tells what is left to do.
TEST_F(Lancador, SaysWhichNearMissCannotBeReadAndHowToMendIt) {
    for (const std::string& p : {pasta(), home.caminho()}) fs::permissions(p, fs::perms(0755));
    const std::string f = pasta_propria() + "/objeto1b.bmp";
    const std::string renomeie =
        "jogo: " + f + " is not used: the game reads only the name Objeto1b.bmp, spelt exactly so: rename it to that.\n";
    const std::string jogador = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    struct Caso {
        bool alheio;
        std::string linha, conserto;  // the command is run as the player, or as root for sudo's
    };
    std::vector<Caso> casos{{false,
                             "jogo: your file " + f + " cannot be read, so it is not used: let yourself in, in a "
                                                      "terminal: chmod u+r " + f + "\n",
                             jogador + "chmod u+r " + f}};
    if (geteuid() == 0)
        casos.push_back({true,
                         "jogo: the file " + f + " is root's and cannot be read, so it is not used: make it yours, in "
                                                 "a terminal: sudo chown -R nobody " + f + "\n",
                         "chown -R nobody " + f});
    const auto primeira = [](const std::string& erro) { return erro.substr(0, erro.find('\n') + 1); };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        fs::remove_all(home.caminho() + "/.local");
        grava(f, processo::conteudo(instalada("Objeto1b.bmp")));
        da_ao_jogador(home.caminho());
        if (c.alheio) muda_dono(f, 0);
        fs::permissions(f, c.alheio ? fs::perms(0600) : fs::perms(0));
        auto l = como_jogador(lancador(), ambiente("DISPLAY"));
        ASSERT_TRUE(l->espera(paciencia));
        EXPECT_EQ(primeira(l->erro()), c.linha);
        const Saida s = roda(c.conserto);
        ASSERT_EQ(s.status, 0) << s.texto;
        auto de_novo = como_jogador(lancador(), ambiente("DISPLAY"));
        ASSERT_TRUE(de_novo->espera(paciencia));
        EXPECT_EQ(primeira(de_novo->erro()), renomeie);
    }
}

// A picture of the player's that is a link into the folder of links, by an
// absolute path or a relative one, is no picture: said so, and the game's
// own takes its place, where the link would have pointed to itself.
TEST_F(Lancador, TakesNoPictureOfThePlayersThatIsALinkIntoTheFolderOfLinks) {
    const std::string c = home.caminho() + ligacoes;
    for (const std::string& destino : {c + "/mar.bmp", std::string("../../../../../.cache/jogo/Arquivos/Imagens/mar.bmp")}) {
        SCOPED_TRACE(destino);
        fs::remove_all(home.caminho() + "/.local");
        grava(propria("Objeto2b.bmp"), processo::conteudo(instalada("Objeto2b.bmp")));
        fs::create_symlink(destino, propria("mar.bmp"));
        for (int vez = 0; vez < 2; ++vez) {
            processo::Processo l(lancador(), "/", ambiente("DISPLAY"));
            ASSERT_TRUE(l.espera(paciencia));
            EXPECT_EQ(l.erro().substr(0, l.erro().find("jogo: the game could not start")),
                      "jogo: " + propria("mar.bmp") + " is not used: it is a link into " + home.caminho() +
                          "/.cache/jogo, where the game's links are made, so it shows no picture of yours: put the "
                          "picture itself in its place.\njogo: your own pictures from " + pasta_propria() +
                          ": Objeto2b.bmp\n");
            EXPECT_EQ(fs::read_symlink(c + "/mar.bmp"), instalada("mar.bmp"));
        }
    }
}

// A relative HOME, and a cache folder that is, holds or lies in the
// player's folder of pictures, are refused, naming what is wrong; nothing
// of the player's is touched.
TEST_F(Lancador, RefusesARelativeHomeAndACacheThatOverlapsThePictures) {
    processo::Pasta d;
    const std::string D = d.caminho(), P = D + "/jogo/Arquivos/Imagens", Q = D + "/jogo/dados/jogo/Arquivos/Imagens";
    const std::string sobre =
        ", where your pictures are. Set XDG_CACHE_HOME to a folder of yours that neither holds nor lies in that one.\n";
    const std::string relativa = home.caminho().substr(1);
    const struct {
        std::vector<std::string> env;
        std::string fotos, erro;
    } casos[] = {
        {{"XDG_DATA_HOME=" + D, "XDG_CACHE_HOME=" + D}, P,
         "jogo: cannot use " + D + "/jogo for your own pictures: it overlaps " + P + sobre},
        {{"XDG_DATA_HOME=" + D, "XDG_CACHE_HOME=" + P + "/cache"}, P,
         "jogo: cannot use " + P + "/cache/jogo for your own pictures: it overlaps " + P + sobre},
        {{"XDG_DATA_HOME=" + D + "/jogo/dados", "XDG_CACHE_HOME=" + D}, Q,
         "jogo: cannot use " + D + "/jogo for your own pictures: it overlaps " + Q + sobre},
        {{"HOME=" + relativa}, home.caminho() + imagens,
         "jogo: HOME is not an absolute path (" + relativa +
             "), so your own pictures cannot be found: set it to your home folder.\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.erro);
        for (const std::string& p : {D + "/jogo", home.caminho() + "/.local", home.caminho() + "/.cache"}) fs::remove_all(p);
        grava(c.fotos + "/mar.bmp", plana(800, 1800, azul));
        const auto antes = entradas(D), em_casa = entradas(home.caminho());
        auto env = ambiente("DISPLAY");
        env.insert(env.end(), c.env.begin(), c.env.end());
        processo::Processo l(lancador(), "/", env);
        const auto status = l.espera(paciencia);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 255);
        EXPECT_EQ(l.erro(), c.erro);
        EXPECT_EQ(entradas(D), antes);
        EXPECT_EQ(entradas(home.caminho()), em_casa);
        EXPECT_EQ(processo::conteudo(c.fotos + "/mar.bmp"), plana(800, 1800, azul));
    }
}

// A folder on the way to the links that someone else can write to is
// refused, naming it: there they could swap what lies below for a link
// between the launcher's look and its use. For a folder of the player's,
// the command that keeps them out, which then works. A sticky one above the
// launcher's own folders, as /tmp is, is used, and those folders are made
// private to the player.
TEST_F(Lancador, RefusesAFolderOnTheWayThatSomeoneElseCanWrite) {
    for (const std::string& p : {pasta(), home.caminho()}) fs::permissions(p, fs::perms(0755));
    grava(propria("mar.bmp"), processo::conteudo(instalada("mar.bmp")));
    da_ao_jogador(home.caminho());
    processo::Pasta base;
    fs::permissions(base.caminho(), fs::perms(0755));
    const std::string s = base.caminho() + "/comum", c = s + "/jogo", a = c + "/Arquivos", i = a + "/Imagens";
    const std::string jogador = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const auto aberta = [&](const std::string& p) {
        return "jogo: cannot use " + p + " for your own pictures: others can write to it. Keep them out, in a "
                                         "terminal: chmod go-w " + p + "\n";
    };
    // Each folder the player's, unless it is given another's.
    const auto faz = [](std::initializer_list<std::pair<std::string, int>> pastas, uid_t dono = 65534) {
        for (const auto& [p, modo] : pastas) {
            fs::create_directory(p);
            fs::permissions(p, fs::perms(modo));
            if (geteuid() == 0) muda_dono(p, dono);
        }
    };
    struct Caso {
        std::function<void()> planta;
        std::string erro, conserto;  // no erro: the game starts; the command run as the player
    };
    std::vector<Caso> casos{
        {[&] { faz({{s, 0777}}); }, aberta(s), "chmod go-w " + s},
        {[&] { faz({{s, 0775}}); }, aberta(s), "chmod go-w " + s},
        {[&] { faz({{s, 0703}}); }, aberta(s), "chmod go-w " + s},
        {[&] { faz({{s, 01777}}); }, "", ""},
        {[&] { faz({{s, 01777}, {c, 0700}, {a, 0770}}); }, aberta(a), "chmod go-w " + a},
        {[&] { faz({{s, 0700}, {c, 0700}, {a, 0700}, {i, 01777}}); }, aberta(i), "chmod go-w " + i},
    };
    const std::string mude = ". Move it away, or set XDG_CACHE_HOME to another folder of yours.\n";
    if (geteuid() == 0) {
        casos.push_back({[&] { faz({{s, 0777}}, 0); },
                         "jogo: cannot use " + s + " for your own pictures: others can write to it" + mude, ""});
        casos.push_back({[&] { faz({{s, 0755}}, 65533); },
                         "jogo: cannot use " + s + " for your own pictures: it is not yours" + mude, ""});
    }
    auto env = ambiente("DISPLAY");
    env.push_back("XDG_CACHE_HOME=" + s);
    for (const auto& k : casos) {
        SCOPED_TRACE(k.erro);
        fs::remove_all(s);
        k.planta();
        auto l = como_jogador(lancador(), env);
        const auto status = l->espera(paciencia);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 255);
        std::string erro = l->erro();
        if (!k.erro.empty()) {
            EXPECT_EQ(erro, k.erro);
            EXPECT_FALSE(fs::exists(fs::symlink_status(i + "/mar.bmp")));
            if (k.conserto.empty()) continue;
            const Saida feito = roda(jogador + k.conserto);
            ASSERT_EQ(feito.status, 0) << feito.texto;
            auto de_novo = como_jogador(lancador(), env);
            ASSERT_TRUE(de_novo->espera(paciencia));
            erro = de_novo->erro();
        }
        EXPECT_NE(erro.find("jogo: the game could not start"), std::string::npos) << erro;
        EXPECT_EQ(fs::read_symlink(i + "/mar.bmp"), propria("mar.bmp"));
        if (k.erro.empty())
            for (const std::string& p : {c, a, i}) EXPECT_EQ(fs::symlink_status(p).permissions(), fs::perms(0700)) << p;
    }
}

// A cache whose links are already right is not written to: read-only, it
// plays, with the player's sea.
TEST_F(Lancador, PlaysFromAReadOnlyCacheWhoseLinksAreRight) {
    for (const std::string& p : {pasta(), home.caminho()}) fs::permissions(p, fs::perms(0755));
    grava(propria("mar.bmp"), plana(800, 1800, azul));
    da_ao_jogador(home.caminho());
    {
        auto l = como_jogador(lancador(), ambiente("DISPLAY"));
        ASSERT_TRUE(l->espera(paciencia));
    }
    const std::string c = home.caminho() + "/.cache";
    const auto antes = entradas(c);
    const std::string pastas[] = {c + "/jogo/Arquivos/Imagens", c + "/jogo/Arquivos", c + "/jogo", c};
    for (const std::string& p : pastas) fs::permissions(p, fs::perms(0500));
    janela::Servidor x;
    auto jogo = como_jogador(lancador(), ambiente("DISPLAY=" + x.nome()));
    const Window w = janela::janela_do_jogo(x.d(), paciencia);
    EXPECT_NE(w, 0u) << "no window; stderr: " << jogo->erro();
    if (w != 0 && janela::espera_quadro(x.d(), w, paciencia)) {
        EXPECT_TRUE(janela::captura(x.d(), w, 100, 100).perto(cor_azul)) << "not the player's sea";
        const auto status = sai(x.d(), *jogo);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 0) << jogo->erro();
    }
    EXPECT_EQ(entradas(c), antes);
    for (const std::string& p : pastas) fs::permissions(p, fs::perms(0700));
}

// Another user swaps each folder on the way to the links for a link of
// theirs into the player's own folders, over and over, while the player
// starts the game 3,000 times, four at a time: nothing of the player's
// changes. In a folder anyone can write to, the player's umask 000; and in
// a sticky one, as /tmp is, with a group the two share, umask 002.
class Vizinho : public Lancador, public ::testing::WithParamInterface<bool> {};

TEST_P(Vizinho, CannotTurnThePlayersFilesIntoLinks) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can be two other users";
    const bool grupo = GetParam();
    constexpr uid_t jogador = 65534, vizinho = 65533;
    constexpr gid_t comum = 65530;
    for (const std::string& p : {pasta(), home.caminho()}) fs::permissions(p, fs::perms(0755));
    const std::string dados = home.caminho() + "/.local/share/jogo";
    for (const char* n : {"mar.bmp", "Objeto1b.bmp"}) grava(propria(n), processo::conteudo(instalada(n)));
    da_ao_jogador(home.caminho());
    processo::Pasta base;
    fs::permissions(base.caminho(), fs::perms(0755));
    const std::string s = base.caminho() + "/comum";
    fs::create_directory(s);
    fs::permissions(s, fs::perms(grupo ? 01777 : 0777));
    const auto antes = entradas(home.caminho());

    // The neighbour, a child that is another user from its first step: each
    // folder moved aside, a link put in its place, then put back.
    const std::pair<std::string, std::string> trocas[] = {
        {s + "/jogo/Arquivos/Imagens", dados + "/Arquivos/Imagens"},
        {s + "/jogo/Arquivos", dados + "/Arquivos"},
        {s + "/jogo", dados}};
    std::vector<std::pair<std::string, std::string>> fora;
    for (const auto& [p, alvo] : trocas) fora.emplace_back(p + ".fora", alvo);
    const pid_t teste = getpid();
    const pid_t v = fork();
    ASSERT_GE(v, 0);
    if (v == 0) {
        // It dies with the test, however that ends (set once it is the
        // neighbour: a change of user clears it).
        const gid_t grupos[] = {comum};
        if (setgroups(grupo ? 1 : 0, grupos) != 0 || setresgid(vizinho, vizinho, vizinho) != 0 ||
            setresuid(vizinho, vizinho, vizinho) != 0 || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != teste)
            _exit(1);
        for (;;)
            for (std::size_t k = 0; k < std::size(trocas); ++k) {
                const char* p = trocas[k].first.c_str();
                if (rename(p, fora[k].first.c_str()) != 0) continue;
                if (symlink(trocas[k].second.c_str(), p) == 0) {
                    for (volatile int espera = 0; espera < 20000; ++espera) {
                    }
                    unlink(p);
                }
                rename(fora[k].first.c_str(), p);
            }
    }
    const std::vector<std::string> como = {"--reuid=" + std::to_string(jogador),
                                           "--regid=" + std::to_string(grupo ? comum : jogador), "--clear-groups",
                                           "/bin/sh", "-c", std::string("umask ") + (grupo ? "002" : "000") +
                                                                " && exec \"$0\"", lancador()};
    std::atomic<int> sem_fim{0};
    std::vector<std::thread> levas;
    for (int t = 0; t < 4; ++t)
        levas.emplace_back([&] {
            for (int k = 0; k < 750; ++k) {
                processo::Processo l("/usr/bin/setpriv", "/", {"HOME=" + home.caminho(), "XDG_DATA_HOME",
                                                               "XDG_CACHE_HOME=" + s, "LC_ALL=C", "DISPLAY"}, como);
                if (!l.espera(paciencia)) ++sem_fim;
            }
        });
    for (auto& t : levas) t.join();
    EXPECT_EQ(waitpid(v, nullptr, WNOHANG), 0) << "the neighbour gave up";
    kill(v, SIGKILL);
    waitpid(v, nullptr, 0);
    EXPECT_EQ(sem_fim, 0) << "starts that did not end";
    EXPECT_EQ(entradas(home.caminho()), antes);
    for (const char* n : {"mar.bmp", "Objeto1b.bmp"})
        EXPECT_TRUE(processo::conteudo(propria(n)) == processo::conteudo(instalada(n))) << n << " is not as it was";
}

INSTANTIATE_TEST_SUITE_P(Partilhada, Vizinho, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "StickyWithAGroup" : "WritableByAll"); });

}  // namespace
