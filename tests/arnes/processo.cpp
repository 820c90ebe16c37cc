/*
 * Starts programs as children of the test and reads back what became of them, from their output
 * files, their wait status and /proc. A Processo does its forking and exec in the constructor,
 * with output and error sent to two files in a temporary folder that the destructor removes.
 * espera is where the child is reaped, and it stores the status; vivo, both signalling methods and
 * the destructor go by that stored status, so a pid already given back to the system is not
 * signalled. The free functions keep no state and mostly answer with an empty or negative value
 * where a process or file is gone.
 */
#include "processo.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace processo {

namespace {

using relogio = std::chrono::steady_clock;

#ifdef PROCESSO_EMULADOR
// The two raw bytes of the ELF header's machine field, at offset 18, or "" for a short file or one
// that is not ELF, such as a script. They are only compared for equality, so their byte order is
// not decoded.
std::string maquina_elf(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    char cabecalho[20] = {};
    // The literal is split because E is a hex digit and would otherwise be read as part of the \x
    // escape.
    if (!f.read(cabecalho, sizeof cabecalho) || std::memcmp(cabecalho, "\x7f" "ELF", 4) != 0) return "";
    return std::string(cabecalho + 18, 2);
}
#endif

std::string pasta_temporaria(const char* prefixo) {
    std::string modelo = std::string("/tmp/") + prefixo + "-XXXXXX";
    if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp failed");
    return modelo;
}

}  // namespace

std::vector<std::string> comando(const std::string& programa) {
#ifdef PROCESSO_EMULADOR
    if (maquina_elf(programa) == maquina_elf("/proc/self/exe")) {
        // The emulator's command line, its words one space apart.
        std::istringstream palavras(PROCESSO_EMULADOR);
        std::vector<std::string> linha{std::istream_iterator<std::string>(palavras),
                                       std::istream_iterator<std::string>()};
        linha.push_back(programa);
        return linha;
    }
#endif
    return {programa};
}

bool ate(const std::function<bool()>& feito, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    for (;;) {
        // The time first, so that the last look comes once `prazo` is up.
        const bool tarde = relogio::now() >= fim;
        // With a prazo of 0, tarde is already true in the first pass, so feito is still called
        // once.
        if (feito()) return true;
        if (tarde) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

// The signal mask and ignored signals both survive an exec, so they have to be reset here. The
// signal() calls for KILL and STOP fail, which changes nothing.
void sinais_de_jogador(const std::vector<int>& ignorados) {
    sigset_t nenhum;
    sigemptyset(&nenhum);
    sigprocmask(SIG_SETMASK, &nenhum, nullptr);
    for (int s = 1; s < NSIG; ++s)
        signal(s, std::find(ignorados.begin(), ignorados.end(), s) == ignorados.end() ? SIG_DFL : SIG_IGN);
}

bool emulado() {
#ifdef PROCESSO_EMULADOR
    return true;
#else
    return false;
#endif
}

Processo::Processo(const std::string& programa, const std::string& pasta, const std::vector<std::string>& env,
                   const std::vector<std::string>& args, const Inicio& inicio)
    : grupo(inicio.grupo) {
    char modelo[] = "/tmp/jogo-saida-XXXXXX";
    if (!mkdtemp(modelo)) throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
    arquivo_saida = std::string(modelo) + "/out";
    arquivo_erro = std::string(modelo) + "/err";
    // The command line and the environment are built before the fork, since
    // the child of a program with threads may only call what is safe there.
    std::vector<std::string> ambiente;
    for (char** e = environ; *e; ++e) ambiente.emplace_back(*e);
    // "HOME=/x" first drops the inherited HOME and then adds the new one; plain "HOME" only drops
    // it. Matching up to the "=" keeps a longer name such as HOMEDIR, and of two entries for one
    // name the last wins.
    for (const std::string& e : env) {
        const std::string nome = e.substr(0, e.find('='));
        ambiente.erase(std::remove_if(ambiente.begin(), ambiente.end(),
                                      [&](const std::string& a) { return a.compare(0, nome.size() + 1, nome + "=") == 0; }),
                       ambiente.end());
        if (e.find('=') != std::string::npos) ambiente.push_back(e);
    }
    std::vector<char*> envp;
    // These pointers lead into the strings of ambiente, as argv's do into linha, so neither vector
    // may change from here to the exec.
    for (std::string& e : ambiente) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> linha = comando(programa);
    linha.insert(linha.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : linha) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Closed by the exec: the child is the program from then on, and only
    // then may it be signalled (a signal that came sooner would reach this
    // copy of the test).
    int exec[2];
    if (pipe2(exec, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
    pid_ = fork();
    // Saved at once, since the calls that follow in the parent may overwrite errno before the
    // failure is reported.
    const int erro_fork = errno;
    if (pid_ == 0) {
        close(exec[0]);
        if (inicio.grupo) setpgid(0, 0);
        sinais_de_jogador(inicio.ignorados);
        rlimit core{0, 0};
        if (inicio.nucleo) {
            // Root may raise the hard limit; anyone the soft one up to it.
            core = {RLIM_INFINITY, RLIM_INFINITY};
            // Without the right to raise the hard limit, the first call fails; the current limits
            // are then read back and the soft one lifted to the hard one.
            if (setrlimit(RLIMIT_CORE, &core) != 0 && getrlimit(RLIMIT_CORE, &core) == 0) core.rlim_cur = core.rlim_max;
        }
        setrlimit(RLIMIT_CORE, &core);
        const int nulo = open("/dev/null", O_RDONLY);
        dup2(nulo, 0);
        const int out = open(arquivo_saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(arquivo_erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        // The folder changes before the exec, so a relative program path is resolved from `pasta`;
        // execve does not search PATH. _exit skips the atexit handlers and stdio buffers copied
        // from the test.
        if (chdir(pasta.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent's own write end must go first, or the read below would never see the end of the
    // pipe.
    close(exec[1]);
    // In the parent too, so that the group is there before either goes on.
    if (pid_ > 0 && inicio.grupo) setpgid(pid_, pid_);
    char c;
    // Nothing is ever written: read returns 0 once the child's end closes, by the exec or by its
    // _exit. Only an interrupted read is repeated.
    while (pid_ > 0 && read(exec[0], &c, 1) < 0 && errno == EINTR) {
    }
    close(exec[0]);
    // A constructor that throws gets no destructor call, so the folder is removed here.
    if (pid_ < 0) {
        const int e = erro_fork;
        std::error_code ignorado;
        std::filesystem::remove_all(modelo, ignorado);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(e));
    }
}

Processo::~Processo() {
    try {
        if (vivo()) {
            kill(pid_, SIGKILL);
            // Waits after the kill so that the child is reaped and leaves no zombie.
            espera(milliseconds(5000));
        }
    } catch (const std::runtime_error&) {
        // Reaped by someone else: nothing of ours is left to stop.
    }
    std::error_code e;
    std::filesystem::remove_all(std::filesystem::path(arquivo_saida).parent_path(), e);
}

bool Processo::vivo() { return !espera(milliseconds(0)); }

std::optional<int> Processo::espera(milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    // Only ever this child: waitpid(-1) or kill(-1) would reach others.
    while (!status && pid_ > 0) {
        int s = 0;
        const pid_t r = waitpid(pid_, &s, WNOHANG);
        if (r == pid_) {
            // An exit code of 3 gives 3; an end by SIGSEGV (11) gives 1011, out of the range of
            // exit codes.
            status = WIFEXITED(s) ? WEXITSTATUS(s) : 1000 + WTERMSIG(s);
            despejou = WIFSIGNALED(s) && WCOREDUMP(s);
        }
        else if (r < 0 && errno != EINTR) throw std::runtime_error(std::string("waitpid failed: ") + std::strerror(errno));
        else if (relogio::now() >= fim) break;
        else std::this_thread::sleep_for(milliseconds(5));
    }
    return status;
}

void Processo::sinaliza(int sinal) {
    // A child that has ended but is not yet reaped still holds its pid, so the kill cannot land on
    // a stranger.
    if (status || pid_ <= 0) throw std::logic_error("signalling a process that has ended");
    if (kill(pid_, sinal) != 0) throw std::runtime_error(std::string("kill failed: ") + std::strerror(errno));
}

void Processo::sinaliza_grupo(int sinal) {
    if (!grupo) throw std::logic_error("signalling the group of a process that leads none");
    if (status || pid_ <= 0) throw std::logic_error("signalling the group of a process that has ended");
    // A negative pid addresses the whole group, whose id is the child's pid.
    if (kill(-pid_, sinal) != 0) throw std::runtime_error(std::string("kill failed: ") + std::strerror(errno));
}

std::string Processo::saida() const { return conteudo(arquivo_saida); }
std::string Processo::erro() const { return conteudo(arquivo_erro); }

Saida roda(const std::string& comando) {
    Saida s;
    std::FILE* p = popen((comando + " 2>&1").c_str(), "r");
    if (!p) return s;
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, p)) > 0;) s.texto.append(b, n);
    const int w = pclose(p);
    // Stays -1 when the shell itself was ended by a signal.
    s.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return s;
}

std::string aspas(const std::string& s) {
    std::string r = "'";
    // A quote cannot be escaped inside single quotes, so each one closes them, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string conteudo(const std::string& caminho) {
    // What could be read: a /proc file of a process that ends meanwhile
    // fails part way (ESRCH), where a stream would throw.
    std::string s;
    std::FILE* f = std::fopen(caminho.c_str(), "rb");
    if (!f) return s;
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;) s.append(b, n);
    std::fclose(f);
    return s;
}

char estado(pid_t pid) {
    // The name in brackets may hold anything, spaces and brackets included.
    const std::string s = conteudo("/proc/" + std::to_string(pid) + "/stat");
    // For "12 (a) b) S 1" the last bracket is the one that ends the name, and the state stands two
    // characters after it: S.
    const auto fecha = s.rfind(')');
    return fecha == std::string::npos || fecha + 2 >= s.size() ? 0 : s[fecha + 2];
}

std::vector<pid_t> filhos(pid_t pid) {
    std::vector<pid_t> v;
    std::error_code erro;
    // The error_code forms end the loop quietly when the process or a thread goes away during the
    // walk.
    for (std::filesystem::directory_iterator i("/proc/" + std::to_string(pid) + "/task", erro), fim;
         !erro && i != fim; i.increment(erro)) {
        std::istringstream lista(conteudo(i->path() / "children"));
        for (pid_t f = 0; lista >> f;) v.push_back(f);
    }
    return v;
}

long memoria(pid_t pid, const std::string& campo) {
    std::istringstream linhas(conteudo("/proc/" + std::to_string(pid) + "/status"));
    for (std::string l; std::getline(linhas, l);)
        if (l.rfind(campo + ":", 0) == 0) return std::stol(l.substr(campo.size() + 1));
    return -1;
}

Pasta::Pasta() : caminho_(pasta_temporaria("jogo-pasta")) {}

Pasta::~Pasta() {
    std::error_code e;
    std::filesystem::remove_all(caminho_, e);
}

Precarga::Precarga(const std::vector<std::string>& bibliotecas) : variavel("LD_PRELOAD=") {
    for (const std::filesystem::path biblioteca : bibliotecas) {
        if (biblioteca.empty()) continue;
        const std::string elo = pasta.caminho() + "/" + biblioteca.filename().string();
        // The link keeps the target as written, so a relative one would be looked up from the
        // private folder. Two libraries with the same file name make this throw, as the link
        // already exists.
        std::filesystem::create_symlink(biblioteca, elo);
        // Only the first name follows the "=" directly; each later one gets a space before it.
        variavel += (variavel.back() == '=' ? "" : " ") + elo;
    }
}

}  // namespace processo
