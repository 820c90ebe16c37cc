#pragma once
// Programs run as children of the test, and the shell: a process that is
// waited for and signalled only while it is ours, a shell command's output,
// and temporary folders.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace processo {

using std::chrono::milliseconds;

// How long a test waits for what should come (a window, a box, a frame, an
// end): long enough for a loaded two-core machine, under the emulator or
// Wine too. Only a test that fails waits it out.
inline constexpr milliseconds paciencia{120000};

// Looks every 20 ms until `feito` holds or `prazo` is up, the last look
// once it is; whether it held.
bool ate(const std::function<bool()>& feito, milliseconds prazo = paciencia);

// The command line that starts a program. A cross build's own programs
// cannot be run by the kernel (no binfmt is registered for them), so they
// start through the emulator, as the harness itself runs; the build
// machine's programs (the shell, Xvfb) start as they are. For a program
// started through another, such as a shell's exec.
std::vector<std::string> comando(const std::string& programa);
// Whether the tests run under the emulator, as a cross build's do: there a
// case that is long and checks nothing of the architecture leaves itself
// out, its table dropping it or the test skipping itself.
bool emulado();

// How a process starts, beyond its command line and environment.
struct Inicio {
    // It may dump core (into its folder), to see whether it does.
    bool nucleo = false;
    // It leads a process group of its own, as a terminal's foreground job
    // does, so that sinaliza_grupo() reaches it and what it starts, as a key
    // typed on the terminal would.
    bool grupo = false;
    // Signals it starts with ignored, as nohup or a shell's background job
    // starts a program; all others it starts with their default action.
    std::vector<int> ignorados;
};

// In a child just forked, before its exec: every signal let through and at
// its default but `ignorados`, as a player's shell starts a program,
// whatever started the tests (nohup ignores HUP, a shell's background job
// INT and QUIT).
void sinais_de_jogador(const std::vector<int>& ignorados = {});

// One run of a program, started through comando(), standard output and
// error kept in files; it throws if the program cannot be started, and never
// waits for or signals any process but its own (or its own group).
class Processo {
public:
    // env: variables to set ("NAME=value") or to remove ("NAME"); args: what
    // follows the program's name on its command line.
    Processo(const std::string& programa, const std::string& pasta, const std::vector<std::string>& env,
             const std::vector<std::string>& args = {}, const Inicio& inicio = {});
    ~Processo();
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;

    pid_t pid() const { return pid_; }
    bool vivo();
    // The exit code (0 to 255), or 1000 + the signal that ended it; nothing
    // if it is still running after `prazo`.
    std::optional<int> espera(milliseconds prazo);
    // Whether it dumped core as it ended (once espera has seen it end).
    bool despejou_nucleo() const { return despejou; }
    // Sends it a signal, while it is ours: once reaped, its pid may be another's.
    void sinaliza(int sinal);
    // The same to its whole process group (Inicio::grupo), as Ctrl-C or
    // Ctrl-\ typed on its terminal.
    void sinaliza_grupo(int sinal);
    std::string saida() const;
    std::string erro() const;

private:
    pid_t pid_ = -1;
    bool grupo = false;
    std::optional<int> status;
    bool despejou = false;
    std::string arquivo_saida, arquivo_erro;
};

// A shell command's status and its standard output and error together.
struct Saida {
    int status = -1;
    std::string texto;
};
Saida roda(const std::string& comando);
std::string aspas(const std::string& s);  // single-quoted for the shell
// A file's bytes, what can be read of them: empty or short when it goes away
// meanwhile, as the files of a process under /proc do when the process ends.
std::string conteudo(const std::string& caminho);
// A process's state letter (R, S, T, Z...), or 0 once it is gone.
char estado(pid_t pid);
// The children of a process, those of each of its threads.
std::vector<pid_t> filhos(pid_t pid);
// A size in KiB from a process's /proc status ("VmRSS", "VmHWM"), or -1.
long memoria(pid_t pid, const std::string& campo);

// A fresh directory under /tmp, removed when done.
class Pasta {
public:
    Pasta();
    ~Pasta();
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;
    const std::string& caminho() const { return caminho_; }

private:
    std::string caminho_;
};

// LD_PRELOAD naming these libraries in their order (an empty name is left
// out), for a program's environment. The loader splits the variable at
// spaces and colons, so each library is named through a link of its own
// name in a private folder, there while this is.
class Precarga {
public:
    explicit Precarga(const std::vector<std::string>& bibliotecas);
    std::string variavel;

private:
    Pasta pasta;
};

}  // namespace processo
