// Preloaded into the game (LD_PRELOAD): the signal numbered
// $JOGO_SINAL_NO_FIM is sent to the game, as a terminal or another program
// of the player's could send it, at one moment of its end that a test could
// otherwise only hope to meet. $JOGO_SINAL_MOMENTO names it: `volta`, in the
// instant after the library's exit puts that signal back to its default
// action; `atexit`, once the library's exit, run at exit, has ended (this
// handler is registered before the game's main, so it runs after the
// library's). A line on standard error says it was sent.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

int sinal() {
    const char* n = std::getenv("JOGO_SINAL_NO_FIM");
    return n ? std::atoi(n) : 0;
}

bool momento(const char* nome) {
    const char* m = std::getenv("JOGO_SINAL_MOMENTO");
    return m && std::strcmp(m, nome) == 0;
}

// Once, to the whole process, as kill(1) sends it.
void envia() {
    static bool enviado = false;
    if (enviado) return;
    enviado = true;
    const int n = sinal();
    const std::string linha = std::string("sinal_no_fim: ") + sigabbrev_np(n) + "\n";
    (void)!write(STDERR_FILENO, linha.data(), linha.size());
    kill(getpid(), n);
}

__attribute__((constructor)) void registra() {
    if (sinal() > 0 && momento("atexit")) std::atexit(envia);
}

}  // namespace

extern "C" {

sighandler_t signal(int n, sighandler_t acao) {
    static const auto proximo = reinterpret_cast<sighandler_t (*)(int, sighandler_t)>(dlsym(RTLD_NEXT, "signal"));
    const sighandler_t antes = proximo(n, acao);
    if (n == sinal() && acao == SIG_DFL && momento("volta")) envia();
    return antes;
}

}
