#include "GerenciadorGrafico.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include <allegro.h>
#ifndef _WIN32
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "carrega_bmp.h"
#include "imagem_bmp.h"
#include "mensagem.h"
#include "mundo.h"

namespace {

#ifndef _WIN32
// What a desktop's logout, a closed terminal, Ctrl-C and Ctrl-\ send.
constexpr int sinais_de_fim[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Those the parent ignores (nohup, a background job) stay ignored.
bool ignorados[std::size(sinais_de_fim)] = {};

void anota_sinal(int n) {
    if (GerenciadorGrafico::sinal == 0) GerenciadorGrafico::sinal = n;
}

void anota_ignorados() {
    for (std::size_t i = 0; i < std::size(sinais_de_fim); ++i) {
        struct sigaction antes {};
        ignorados[i] = sigaction(sinais_de_fim[i], nullptr, &antes) == 0 && antes.sa_handler == SIG_IGN;
    }
}

// The library's X port shuts itself down from inside its own handlers for
// INT, TERM and QUIT, while the loop may still be drawing: ours only take
// note, and the loop ends at the top of the next frame.
void instala_sinais() {
    for (std::size_t i = 0; i < std::size(sinais_de_fim); ++i) {
        struct sigaction a {};
        a.sa_handler = ignorados[i] ? SIG_IGN : anota_sinal;
        sigemptyset(&a.sa_mask);
        a.sa_flags = SA_RESTART;
        sigaction(sinais_de_fim[i], &a, nullptr);
    }
}

// The X port's box, xmessage with OK:101 as its default button, but shown
// by us: the library's turns the text into ASCII, garbling a path such as
// /home/joão, and waits for the box through any signal. Here the UTF-8 text
// goes as it is, with a UTF-8 locale for the box alone, and a signal closes
// the box. As with the library, the text goes to standard output when no box
// could be shown or it was not closed by OK.
void mostra_caixa(std::string texto) {
    // Ending in a newline, no text is taken for one of xmessage's options.
    if (texto.empty() || texto.back() != '\n') texto += '\n';
    bool ok = false;
    if (GerenciadorGrafico::sinal == 0) {
        std::vector<char*> ambiente;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "LC_ALL=", 7) != 0) ambiente.push_back(*e);
        char utf8[] = "LC_ALL=C.UTF-8";
        ambiente.push_back(utf8);
        ambiente.push_back(nullptr);
        const char* const args[] = {"xmessage", "-xrm", "*international: true", "-buttons", "OK:101",
                                    "-default", "OK", "-center", texto.c_str(), nullptr};
        pid_t caixa = -1;
        if (posix_spawnp(&caixa, "xmessage", nullptr, nullptr, const_cast<char* const*>(args), ambiente.data()) == 0) {
            int status = 0;
            for (;;) {
                const pid_t r = waitpid(caixa, &status, WNOHANG);
                if (r == caixa) {
                    ok = WIFEXITED(status) && WEXITSTATUS(status) == 101;
                    break;
                }
                if (r < 0 && errno != EINTR) break;
                if (GerenciadorGrafico::sinal != 0) {
                    kill(caixa, SIGKILL);
                    while (waitpid(caixa, &status, 0) < 0 && errno == EINTR) {
                    }
                    break;
                }
                // Short enough that the box closes at once for the player.
                const timespec pausa{0, 20'000'000};
                nanosleep(&pausa, nullptr);
            }
        }
    }
    if (!ok) std::fputs(texto.c_str(), stdout);
}
#endif

void caixa(const std::string& texto) {
#ifndef _WIN32
    // Any other system driver (one chosen in allegro.cfg) has its own way.
    if (system_driver && system_driver->id == SYSTEM_XWINDOWS) {
        mostra_caixa(texto);
        return;
    }
#endif
    allegro_message("%s", texto.c_str());
}

// After a failure's box. On X the library's exit frees its settings while
// its event thread may still be reading them: a keymap change just then
// (X sends one when a key comes from another keyboard than the last) crashed
// the game now and then. Nothing of the library needs undoing once its window
// is closed; the process's end releases the rest.
[[noreturn]] void sai_apos_falha() {
#ifndef _WIN32
    std::fflush(nullptr);
    std::_Exit(-1);
#else
    std::exit(-1);
#endif
}

}  // namespace

void GerenciadorGrafico::init() {
#ifndef _WIN32
    anota_ignorados();
#endif
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        // No system driver is left, so no library call may follow, not even
        // the message box.
        std::fprintf(stderr, "jogo: the game could not start: %s\n",
                     allegro_error[0] ? allegro_error : "the library found no display to open");
        std::exit(-1);
    }
#ifndef _WIN32
    // Once the library has put in its handlers, so that ours replace them.
    instala_sinais();
#endif
    int profundidade = desktop_color_depth();
    if (profundidade == 0) profundidade = 32;
    set_color_depth(profundidade);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, mundo::largura_tela, mundo::altura_tela, 0, 0) != 0) {
        caixa(allegro_error);
        encerra_pelo_sinal();
        sai_apos_falha();
    }
    install_timer();
    // Without the keyboard Escape could never end the game.
    if (install_keyboard() != 0)
        falha(mensagem::em_linhas(std::string("The keyboard could not be installed: ") + allegro_error + "."));
    install_mouse();
}

void GerenciadorGrafico::deinit() { clear_keybuf(); }

void GerenciadorGrafico::encerra_pelo_sinal() {
#ifndef _WIN32
    const int n = sinal;
    if (n == 0) return;
    // The library first, from here rather than from a handler: its threads
    // stop and its window closes while nothing else runs.
    allegro_exit();
    std::fflush(nullptr);
    if (n == SIGQUIT) {
        // Quitting is no crash: no core. The limit alone does not stop a
        // core piped to a crash handler; a process that is not dumpable
        // dumps none at all.
        rlimit core{};
        if (getrlimit(RLIMIT_CORE, &core) == 0) {
            core.rlim_cur = 0;
            setrlimit(RLIMIT_CORE, &core);
        }
        prctl(PR_SET_DUMPABLE, 0);
    }
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    sigaction(n, &padrao, nullptr);
    sigset_t so_ele;
    sigemptyset(&so_ele);
    sigaddset(&so_ele, n);
    sigprocmask(SIG_UNBLOCK, &so_ele, nullptr);
    std::raise(n);
    // Only if the signal is held back some other way.
    std::_Exit(128 + n);
#endif
}

void GerenciadorGrafico::falha(const std::string& texto) {
    // The library's box may only be shown outside a graphics mode: over a
    // live window it can be painted over, and the player sees a frozen game.
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
#ifndef _WIN32
    // For a player who started the game from a terminal, or a log.
    std::fprintf(stderr, "%s\n", texto.c_str());
#endif
    caixa(texto);
    encerra_pelo_sinal();
    sai_apos_falha();
}

BITMAP* GerenciadorGrafico::carregaimagem(const char* caminho, int largura, int altura) {
    // The library's reader trusts the file, so it sees only files that pass.
    const bmp::Exame exame = bmp::examina(caminho);
    std::string motivo = exame.defeito;
    if (motivo.empty() && (exame.largura < largura || exame.altura < altura)) {
        motivo = "the image is " + std::to_string(exame.largura) + " x " + std::to_string(exame.altura) +
                 " pixels, it must be at least " + std::to_string(largura) + " x " + std::to_string(altura);
    }
    BITMAP* imagem = motivo.empty() ? bmp::carrega(exame) : nullptr;
    if (motivo.empty() && !imagem) motivo = "the library could not load it; save it as an uncompressed 24-bit BMP";
    if (!motivo.empty()) falha(mensagem::imagem_recusada(caminho, motivo, exame));
    return imagem;
}
