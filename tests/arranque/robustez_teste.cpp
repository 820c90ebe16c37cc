// The moments at which the game once crashed, hung or left a core, each met
// again and again: a signal at any moment of its start (also with INT and
// QUIT ignored by its parent), Escape while the keymap keeps changing, keys
// held as it starts, a signal while the failure box is up, a signal once the
// game has decided how it ends, and the X server gone during the start and
// during play. Every run must end as its case says (by the signal, with 0
// after Escape, with 255 and a line when the display is lost), never with a
// crash, a hang or a core. JOGO_VEZES sets how many runs each test makes;
// each prints what it counted (docs/testes.md).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "apoio.h"
#include "janela.h"
#include "partida.h"
#include "processo.h"
#include "rastreio.h"

namespace {

using janela::milliseconds;
using relogio = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs of each test: JOGO_VEZES, or the default (a fifth of it under the
// emulator, where a run takes ten times as long).
int vezes(int padrao) {
    const char* v = std::getenv("JOGO_VEZES");
    if (v && std::atoi(v) > 0) return std::atoi(v);
#ifdef JOGO_EMULADO
    return padrao / 5;
#else
    return padrao;
#endif
}

constexpr int de_fim[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Standard error as the game wrote it: under the emulator, a program that
// ends by a signal whose default dumps core gets a line of the emulator's
// own there.
std::string do_jogo(std::string erro) {
    const std::string emulador = "qemu: uncaught target signal";
    for (auto i = erro.find(emulador); i != std::string::npos; i = erro.find(emulador)) {
        const auto fim = erro.find('\n', i);
        erro.erase(i, fim == std::string::npos ? std::string::npos : fim - i + 1);
    }
    return erro;
}

// How a run ended, as the count names it.
std::string desfecho(const std::optional<int>& status, bool nucleo) {
    if (!status) return "hung";
    if (*status < 1000) return "status " + std::to_string(*status);
    const int s = *status - 1000;
    const bool caiu = s == SIGSEGV || s == SIGABRT || s == SIGBUS || s == SIGILL || s == SIGFPE || s == SIGTRAP;
    return std::string(caiu ? "crashed, " : "") + "signal " + std::to_string(s) + " (" + sigabbrev_np(s) + ")" +
           (nucleo ? " with a core" : "");
}

// What the runs of one test came to, printed at the end; the first few
// wrong runs are kept in full for the failure.
class Contagem {
public:
    explicit Contagem(std::string momento) : momento_(std::move(momento)) {}
    ~Contagem() {
        std::cout << momento_ << ": " << runs << " runs";
        for (const auto& [como, n] : desfechos) std::cout << "; " << como << " " << n;
        std::cout << "\n";
    }
    Contagem(const Contagem&) = delete;
    Contagem& operator=(const Contagem&) = delete;

    void anota(const std::string& como, bool bom, const std::string& detalhe = "") {
        ++runs;
        ++desfechos[como + (bom ? "" : " (wrong)")];
        if (!bom && ++ruins_ <= 5)
            exemplos_ += "\n  run " + std::to_string(runs) + ": " + como + "; " + detalhe.substr(0, 600);
    }
    int ruins() const { return ruins_; }
    // The wrong runs, as the failure tells them.
    std::string exemplos() const { return std::to_string(ruins_) + " of " + std::to_string(runs) + " wrong:" + exemplos_; }

private:
    std::string momento_;
    int runs = 0, ruins_ = 0;
    std::map<std::string, int> desfechos;
    std::string exemplos_;
};

// Until `pronto` holds, the game ends or `limite` is up; whether it holds.
// A window that goes as it is read (the game ended meanwhile) is none.
template <class Pronto>
bool ate(processo::Processo& jogo, Pronto pronto, milliseconds limite = processo::paciencia) {
    const auto fim = relogio::now() + limite;
    do {
        try {
            if (pronto()) return true;
        } catch (const std::runtime_error&) {
        }
        std::this_thread::sleep_for(2ms);
    } while (jogo.vivo() && relogio::now() < fim);
    return false;
}

// The game's window, as soon as it shows, given the keyboard if `foca`; 0
// if the game ends first.
Window janela_de(processo::Processo& jogo, Display* d, bool foca = true) {
    Window w = 0;
    ate(jogo, [&] { return (w = janela::janela_do_jogo(d, 0ms, foca)) != 0; });
    return w;
}

// Whether the game came to its first frame.
bool primeiro_quadro(processo::Processo& jogo, Display* d) {
    const Window w = janela_de(jogo, d);
    return w && ate(jogo, [&] { return janela::espera_quadro(d, w, 0ms); });
}

// What the traced game logs when it has started in full and then ended as
// usual, with the pictures of apoio::imagens_boas.
const std::vector<std::string> rastreio_completo = {
    "install_allegro",        "load_bmp_pf 800x1800",   "load_bmp_pf 703x359",
    "load_bmp_pf 703x359",    "clear_keybuf",           "destroy_bitmap 703x359",
    "destroy_bitmap 703x359", "destroy_bitmap 800x600", "destroy_bitmap 800x1800",
};

class Momentos : public ::testing::Test {
protected:
    void SetUp() override {
        set_color_depth(24);
        apoio::imagens_boas(pasta);
    }
    std::vector<std::string> env(const janela::Servidor& s) const {
        return {"HOME=" + home.caminho(), "DISPLAY=" + s.nome()};
    }
    std::vector<std::string> env() const { return env(x); }

    // From the game's start to its first frame, here and now, in one run
    // ended by Escape: the span in which the start's moments are drawn.
    std::chrono::microseconds arranque() {
        const auto t0 = relogio::now();
        processo::Processo jogo(JOGO_BIN, pasta.raiz(), env());
        const bool quadro = primeiro_quadro(jogo, x.d());
        const auto t = std::chrono::duration_cast<std::chrono::microseconds>(relogio::now() - t0);
        janela::aperta(x.d(), "Escape");
        const auto status = jogo.espera(processo::paciencia);
        janela::solta(x.d(), "Escape");
        EXPECT_TRUE(quadro) << "no first frame; stderr: " << jogo.erro();
        EXPECT_EQ(status, 0) << jogo.erro();
        std::cout << "the start took " << t.count() / 1000 << " ms\n";
        return t;
    }

    // A player's settings file with a long section the library's keyboard
    // reads (its keymap's overrides, here none of them for a real key): the
    // library walks it for every key on every keymap change, and frees it
    // in its exit. A race between the two, 1 run in 100 with no settings,
    // then shows in 1 run in 7.
    void configuracao_longa() const {
        std::ofstream cfg(home.caminho() + "/.allegrorc");
        cfg << "[xkeymap]\n";
#ifdef JOGO_EMULADO
        const int linhas = 200;
#else
        const int linhas = 2000;
#endif
        for (int k = 0; k < linhas; ++k) cfg << "nenhuma" << k << " = 0\n";
    }

    // A moment drawn at random in [0, t).
    std::chrono::microseconds ao_acaso(std::chrono::microseconds t) {
        return std::chrono::microseconds(std::uniform_int_distribution<long>(0, t.count() - 1)(sorte));
    }

    // Once the keymap changes keep the library's event thread busy (ten of
    // them have come), a moment at random in the next 80 ms.
    void nas_mudancas(const janela::MudancasDeMapa& mapas) {
        const auto fim = relogio::now() + processo::paciencia;
        while (mapas.quantas() < 10 && relogio::now() < fim) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(ao_acaso(80ms));
    }

    apoio::PastaDeJogo pasta;
    processo::Pasta home;
    janela::Servidor x;
    std::mt19937 sorte{std::random_device{}()};
};

// A signal at any moment of the start, before the game's handlers stand,
// while the library loads its modules or makes the window: the game ends by
// it, as in play, with everything released; INT and QUIT ignored by the
// parent stay ignored, even one that came while the game could not yet
// say so.
class SinalNoArranque : public Momentos, public ::testing::WithParamInterface<bool> {};

TEST_P(SinalNoArranque, EndsTheGameByItWithEverythingReleasedAndNoCore) {
    const bool ignora = GetParam();
    const auto t = arranque();
    processo::Inicio inicio;
    inicio.nucleo = true;
    if (ignora) inicio.ignorados = {SIGINT, SIGQUIT};
    Contagem c(ignora ? "a signal in the start, INT and QUIT ignored" : "a signal in the start");
    for (int i = 0; i < vezes(200); ++i) {
        processo::Processo jogo(RASTREIO_BIN, pasta.raiz(), env(), {}, inicio);
        // Every other time in the start's first quarter, where the library
        // starts and its own handlers once ran.
        std::this_thread::sleep_for(ao_acaso(i % 2 ? t / 4 : t + t / 4));
        int sinal = de_fim[i % 4];
        std::string enviados;
        if (ignora) {
            // One it ignores, and later one that ends it.
            const int ignorado = i % 2 ? SIGQUIT : SIGINT;
            jogo.sinaliza(ignorado);
            std::this_thread::sleep_for(ao_acaso(t / 4));
            sinal = i / 2 % 2 ? SIGTERM : SIGHUP;
            enviados = std::string(sigabbrev_np(ignorado)) + " then ";
        }
        jogo.sinaliza(sinal);
        enviados += sigabbrev_np(sinal);
        const auto status = jogo.espera(processo::paciencia);
        const std::string erro = do_jogo(jogo.erro());
        const bool nucleo = jogo.despejou_nucleo();
        // Sent before the game's first instruction (while the system loads
        // it and its libraries), a signal takes its default action: the game
        // ends by it before it starts the library, and QUIT's leaves a core.
        const bool antes_do_jogo = erro.empty();
        const bool bom = status == 1000 + sinal &&
                         (antes_do_jogo ? !nucleo || sinal == SIGQUIT
                                        : !nucleo && rastreio::sem_rastreio(erro).empty() &&
                                              rastreio::linhas(erro) == rastreio_completo);
        c.anota(desfecho(status, nucleo) + (antes_do_jogo && status && *status >= 1000 ? ", before it started the library" : ""),
                bom, "sent " + enviados + "; stderr: " + erro);
    }
    EXPECT_EQ(c.ruins(), 0) << c.exemplos();
}

INSTANTIATE_TEST_SUITE_P(Pai, SinalNoArranque, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "IgnoringIntAndQuit" : "WithTheDefaults"; });

// Escape ends the game with 0 while the keymap keeps changing, as the
// library's event thread reads its settings again on every change: the game
// ends without the library's exit racing that thread. The server's keyboard
// and pointer settings are as they were before.
TEST_F(Momentos, EscapeWhileTheKeymapChangesEndsWithZeroAndLeavesTheServerAsItWas) {
    // A player's own acceleration rather than the server's default, one
    // that the library, while the pointer is over its window, can only
    // approach in its own numbers (166/100).
    XChangePointerControl(x.d(), True, True, 5, 3, 7);
    const std::string antes = janela::ajustes(x.d());
    configuracao_longa();
    Contagem c("Escape with keymap changes");
    for (int i = 0; i < vezes(40); ++i) {
        processo::Processo jogo(JOGO_BIN, pasta.raiz(), env(), {}, processo::Inicio{true});
        if (!primeiro_quadro(jogo, x.d())) {
            c.anota("no first frame, " + desfecho(jogo.espera(0ms), jogo.despejou_nucleo()), false, jogo.erro());
            continue;
        }
        janela::MudancasDeMapa mapas(x.nome());
        nas_mudancas(mapas);
        janela::aperta(x.d(), "Escape");
        const auto status = jogo.espera(processo::paciencia);
        janela::solta(x.d(), "Escape");
        XSync(x.d(), False);
        const std::string depois = janela::ajustes(x.d());
        c.anota(desfecho(status, jogo.despejou_nucleo()) + (depois == antes ? "" : ", settings changed"),
                status == 0 && depois == antes,
                std::to_string(mapas.quantas()) + " keymap changes; settings before: " + antes + "; after: " + depois +
                    "; stderr: " + jogo.erro());
    }
    EXPECT_EQ(c.ruins(), 0) << c.exemplos();
}

// An Escape held as the game starts, pressed the moment its window shows
// (which the harness then gives the keyboard) or before the game even runs
// (the keyboard going by the pointer, which is over where the window
// opens), with the keymap changing: the key that makes the changes stops
// the server's auto-repeat, so Escape's press comes only once. It is seen:
// the game ends with 0.
TEST_F(Momentos, EscapeHeldAsTheGameStartsIsSeenThoughTheKeymapChanges) {
    Contagem c("Escape held as the game starts, with keymap changes");
    for (int i = 0; i < vezes(40); ++i) {
        const bool antes = i % 2 != 0;
        janela::MudancasDeMapa mapas(x.nome());
        if (antes) {
            XSetInputFocus(x.d(), PointerRoot, RevertToPointerRoot, CurrentTime);
            XWarpPointer(x.d(), None, DefaultRootWindow(x.d()), 0, 0, 0, 0, 400, 300);
            janela::aperta(x.d(), "Escape");
        }
        processo::Processo jogo(JOGO_BIN, pasta.raiz(), env(), {}, processo::Inicio{true});
        if (!antes) {
            if (!janela_de(jogo, x.d())) {
                c.anota("no window, " + desfecho(jogo.espera(0ms), jogo.despejou_nucleo()), false, jogo.erro());
                continue;
            }
            janela::aperta(x.d(), "Escape");
        }
        const auto status = jogo.espera(processo::paciencia);
        janela::solta(x.d(), "Escape");
        c.anota(desfecho(status, jogo.despejou_nucleo()), status == 0,
                std::string(antes ? "held before the start; " : "pressed as the window showed; ") +
                    std::to_string(mapas.quantas()) + " keymap changes; stderr: " + jogo.erro());
    }
    EXPECT_EQ(c.ruins(), 0) << c.exemplos();
}

// Each steering key held as the game starts, as Escape above: pressed the
// moment the window shows or before the game runs, with the keymap
// changing until the first frame, so that its press comes once. It is
// seen: each player's figure goes the way its key steers it. Their key
// codes sit at a byte and a bit of the server's key map that differ, where
// Escape's (9) are 1 and 1.
TEST_F(Momentos, SteeringKeysHeldAsTheGameStartsAreSeenThoughTheKeymapChanges) {
    partida::grava_imagens(pasta.raiz() + "/Arquivos/Imagens");
    struct Rumo {
        const char* teclas[2];  // player 1's key, player 2's
        int quadro, dx, dy;
    };
    const Rumo rumos[] = {{{"Up", "w"}, partida::cima, 0, -1},
                          {{"Down", "s"}, partida::baixo, 0, 1},
                          {{"Right", "d"}, partida::direita, 1, 0},
                          {{"Left", "a"}, partida::esquerda, -1, 0}};
    for (const Rumo& r : rumos)
        for (const char* t : r.teclas) {
            const int k = XKeysymToKeycode(x.d(), XStringToKeysym(t));
            ASSERT_NE(k / 8, k % 8) << t << "'s key code " << k << " reads alike with byte and bit swapped";
        }
    // The figure off its start (250 or 450, 250) the way its key steers.
    auto foi = [](const Rumo& r, const partida::Figura& f, int j) {
        return f.quadro == r.quadro && (f.x0 - 250 - 200 * j) * r.dx + (f.y0 - 250) * r.dy > 0;
    };
    Contagem c("steering keys held as the game starts, with keymap changes");
    // Each key both ways at least.
    const int todas = 2 * static_cast<int>(std::size(rumos));
    for (int i = 0; i < std::max(vezes(40), todas); ++i) {
        const Rumo& r = rumos[i / 2 % std::size(rumos)];
        const bool antes = i % 2 != 0;
        const std::string teclas = std::string(r.teclas[0]) + " and " + r.teclas[1];
        std::optional<janela::MudancasDeMapa> mapas(std::in_place, x.nome());
        long mudancas = 0;
        // Once the changes have pressed their key after these, the server
        // repeats none of them.
        auto aperta = [&] {
            for (const char* t : r.teclas) janela::aperta(x.d(), t);
            mudancas = mapas->quantas();
        };
        if (antes) {
            XSetInputFocus(x.d(), PointerRoot, RevertToPointerRoot, CurrentTime);
            XWarpPointer(x.d(), None, DefaultRootWindow(x.d()), 0, 0, 0, 0, 400, 300);
            aperta();
        }
        processo::Processo jogo(JOGO_BIN, pasta.raiz(), env(), {}, processo::Inicio{true});
        // Held before, the keys stay with the window the pointer is over.
        const Window w = janela_de(jogo, x.d(), !antes);
        if (!antes && w) aperta();
        // The keys held are read with the keyboard, before the first frame;
        // from then on the changes only keep the game's event thread busy
        // (under the emulator, for seconds after an Escape).
        const bool quadro = w && ate(jogo, [&] { return janela::espera_quadro(x.d(), w, 0ms); });
        ate(jogo, [&] { return mapas->quantas() > mudancas + 1; });
        mudancas = mapas->quantas();
        mapas.reset();
        partida::Cena cena;
        auto foram = [&] {
            cena = partida::le(janela::captura(x.d(), w));
            return foi(r, cena.jogador[0], 0) && foi(r, cena.jogador[1], 1);
        };
        const bool visto = quadro && ate(jogo, foram);
        for (const char* t : r.teclas) janela::solta(x.d(), t);
        janela::aperta(x.d(), "Escape");
        const auto status = jogo.espera(processo::paciencia);
        janela::solta(x.d(), "Escape");
        c.anota(teclas + (visto ? " seen, " : " not seen, ") + desfecho(status, jogo.despejou_nucleo()),
                visto && status == 0,
                std::string(antes ? "held before the start; " : "pressed as the window showed; ") +
                    partida::texto(0, cena.jogador[0]) + "; " + partida::texto(1, cena.jogador[1]) + "; " +
                    std::to_string(mudancas) + " keymap changes; stderr: " + jogo.erro());
    }
    EXPECT_EQ(c.ruins(), 0) << c.exemplos();
}

// The kernel's cores land in the working folder, as `core` or `core.PID`,
// where a test can see them.
bool nucleos_na_pasta() {
    std::ifstream f("/proc/sys/kernel/core_pattern");
    std::string padrao;
    std::getline(f, padrao);
    return padrao.rfind("core", 0) == 0 && padrao.find('/') == std::string::npos;
}

// The cores in the folder (the kernel's, or the emulator's for the program
// it runs), removed once counted.
int nucleos(const std::string& pasta) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        if (const std::string nome = e.path().filename().string();
            nome.rfind("core", 0) == 0 || e.path().extension() == ".core") {
            ++n;
            std::filesystem::remove(e.path());
        }
    return n;
}

// A signal while the failure box is up, sent as a terminal sends it to the
// game's whole group (Ctrl-C, Ctrl-\, a hangup), or OK pressed, with the
// keymap changing: the box closes, the game ends by that signal (with 255
// after OK), and nothing, not the box either, leaves a core.
TEST_F(Momentos, ASignalToTheGroupOrOkWhileTheBoxIsUpEndsTheGameAndLeavesNoCore) {
    std::remove(pasta.caminho("mar.bmp").c_str());
    if (!nucleos_na_pasta()) std::cout << "the kernel's cores go elsewhere: only the game's own are seen\n";
    processo::Inicio inicio;
    inicio.nucleo = true;
    inicio.grupo = true;
    configuracao_longa();
    Contagem c("a signal or OK with the box up, with keymap changes");
    for (int i = 0; i < vezes(40); ++i) {
        processo::Processo jogo(JOGO_BIN, pasta.raiz(), env(), {}, inicio);
        if (!ate(jogo, [&] { return janela::mensagem(jogo.pid(), 0ms).has_value(); })) {
            c.anota("no box, " + desfecho(jogo.espera(0ms), jogo.despejou_nucleo()), false, jogo.erro());
            continue;
        }
        janela::MudancasDeMapa mapas(x.nome());
        nas_mudancas(mapas);
        // The four signals, and OK every fifth time.
        const int sinal = i % 5 < 4 ? de_fim[i % 5] : 0;
        if (sinal) jogo.sinaliza_grupo(sinal);
        else janela::fecha_mensagem(x.d(), processo::paciencia);
        const auto status = jogo.espera(processo::paciencia);
        const bool sem_caixa = janela::sem_mensagem(x.d(), processo::paciencia);
        const int deixados = nucleos(pasta.raiz());
        c.anota(desfecho(status, jogo.despejou_nucleo()) + (deixados ? ", a core left in its folder" : "") +
                    (sem_caixa ? "" : ", the box left up"),
                status == (sinal ? 1000 + sinal : 255) && !jogo.despejou_nucleo() && !deixados && sem_caixa,
                std::string(sinal ? "sent " + std::string(sigabbrev_np(sinal)) : "pressed OK") + "; stderr: " +
                    jogo.erro());
    }
    EXPECT_EQ(c.ruins(), 0) << c.exemplos();
}

// A signal that comes once the game has decided how it ends, at a moment of
// its end that a preloaded shim (tests/arranque/sinal_no_fim.cpp) makes certain: in
// the instant after the library's exit puts that signal back to its default
// action, and once that exit, run at exit, is over. INT, TERM and QUIT, the
// ones the library puts back, after Escape (0), a refusal with no box to
// show (255) and HUP in play (which ends the game by it): the game ends as
// it had decided, and leaves no core.
TEST_F(Momentos, ASignalOnceTheGameEndsChangesNothingAndLeavesNoCore) {
    if (!nucleos_na_pasta()) std::cout << "the kernel's cores go elsewhere: only the game's own are seen\n";
    const processo::Precarga shim({SINAL_NO_FIM});
    enum class Como { escape, recusa, sinal };
    struct Caso {
        Como como;
        const char* momento;
    };
    // A game that ends by a signal never comes back to run what is
    // registered at exit.
    const Caso casos[] = {{Como::escape, "volta"}, {Como::escape, "atexit"}, {Como::recusa, "volta"},
                          {Como::recusa, "atexit"}, {Como::sinal, "volta"}};
    Contagem c("a signal once the game ends");
    for (const Caso& caso : casos)
        for (const int tarde : {SIGINT, SIGTERM, SIGQUIT}) {
            apoio::imagens_boas(pasta);
            if (caso.como == Como::recusa) std::remove(pasta.caminho("mar.bmp").c_str());
            std::vector<std::string> ambiente = env();
            // The emulator hands the program what it is told to, and loads
            // no library of the program's architecture itself.
            ambiente.push_back(processo::emulado() ? "QEMU_SET_ENV=" + shim.variavel : shim.variavel);
            ambiente.push_back("JOGO_SINAL_NO_FIM=" + std::to_string(tarde));
            ambiente.push_back(std::string("JOGO_SINAL_MOMENTO=") + caso.momento);
            // No xmessage to show the refusal's box with.
            ambiente.push_back("PATH=" + home.caminho());
            processo::Processo jogo(JOGO_BIN, pasta.raiz(), ambiente, {}, processo::Inicio{true});
            std::string como = caso.como == Como::recusa ? "refused" : "";
            int esperado = 255;
            if (caso.como != Como::recusa) {
                if (!primeiro_quadro(jogo, x.d())) {
                    c.anota("no first frame, " + desfecho(jogo.espera(0ms), jogo.despejou_nucleo()), false,
                            jogo.erro());
                    continue;
                }
                if (caso.como == Como::escape) {
                    janela::aperta(x.d(), "Escape");
                    como = "Escape";
                    esperado = 0;
                } else {
                    jogo.sinaliza(SIGHUP);
                    como = "HUP";
                    esperado = 1000 + SIGHUP;
                }
            }
            const auto status = jogo.espera(processo::paciencia);
            if (caso.como == Como::escape) janela::solta(x.d(), "Escape");
            const std::string erro = do_jogo(jogo.erro());
            const std::string enviado = std::string("sinal_no_fim: ") + sigabbrev_np(tarde) + "\n";
            const bool chegou = erro.find(enviado) != std::string::npos;
            const int deixados = nucleos(pasta.raiz());
            c.anota(desfecho(status, jogo.despejou_nucleo()) + (deixados ? ", a core left in its folder" : "") +
                        (chegou ? "" : ", the moment never came"),
                    chegou && status == esperado && !jogo.despejou_nucleo() && !deixados,
                    como + ", then " + sigabbrev_np(tarde) + " at " + caso.momento + "; stderr: " + erro);
        }
    EXPECT_EQ(c.ruins(), 0) << c.exemplos();
}

// The X server gone (a logout, a crashed desktop) at any moment of the start:
// the game ends at once with 255, saying why on standard error.
TEST_F(Momentos, TheXServerGoneDuringTheStartEndsTheGameWith255) {
    const auto t = arranque();
    Contagem c("the X server killed in the start");
    for (int i = 0; i < vezes(40); ++i) {
        janela::Servidor outro;
        processo::Processo jogo(JOGO_BIN, pasta.raiz(), env(outro), {}, processo::Inicio{true});
        std::this_thread::sleep_for(ao_acaso(t));
        outro.mata();
        const auto status = jogo.espera(processo::paciencia);
        const std::string erro = jogo.erro();
        c.anota(desfecho(status, jogo.despejou_nucleo()),
                status == 255 && !erro.empty() && erro.back() == '\n' && erro.find("XIO") == std::string::npos,
                "stderr: " + erro);
    }
    EXPECT_EQ(c.ruins(), 0) << c.exemplos();
}

// The same in play: the game ends at once with 255 and one line.
TEST_F(Momentos, TheXServerGoneInPlayEndsTheGameWith255AndALine) {
    Contagem c("the X server killed in play");
    for (int i = 0; i < vezes(20); ++i) {
        janela::Servidor outro;
        processo::Processo jogo(JOGO_BIN, pasta.raiz(), env(outro), {}, processo::Inicio{true});
        if (!primeiro_quadro(jogo, outro.d())) {
            c.anota("no first frame, " + desfecho(jogo.espera(0ms), jogo.despejou_nucleo()), false, jogo.erro());
            continue;
        }
        std::this_thread::sleep_for(ao_acaso(100ms));
        outro.mata();
        const auto status = jogo.espera(processo::paciencia);
        c.anota(desfecho(status, jogo.despejou_nucleo()),
                status == 255 && jogo.erro() == "jogo: the connection to the X display was lost.\n",
                "stderr: " + jogo.erro());
    }
    EXPECT_EQ(c.ruins(), 0) << c.exemplos();
}

}  // namespace
