/*
 * Runs a program under test on an X server of its own and watches it from outside, as a player
 * would. An Xvfb child is started first and gives the display; the program is then launched as a
 * second child with its output sent to files, its window is found by walking the window tree,
 * XTest keys go in and pixels are read back. The searches for windows and messages look at least
 * once and then poll until a steady-clock deadline, so a timeout is an empty, zero or false
 * result, while a lost window or a failed system call is an exception. Each child is reaped by the
 * object that started it, by its own pid.
 */
#include "janela.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace janela {

namespace {

using relogio = std::chrono::steady_clock;

#ifdef JANELA_EMULADOR
// The two raw bytes at offset 18 of the ELF header name the machine. They are only compared with
// each other, so their byte order does not matter. A file that is shorter than 20 bytes or is not
// ELF gives an empty string.
std::string maquina_elf(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    char cabecalho[20] = {};
    // The literal is split because E is a hexadecimal digit: in one piece, the escape would
    // swallow it.
    if (!f.read(cabecalho, sizeof cabecalho) || std::memcmp(cabecalho, "\x7f" "ELF", 4) != 0) return "";
    return std::string(cabecalho + 18, 2);
}
#endif

// What can be read of a file; empty or short when it goes away meanwhile, as
// the files of a process under /proc do when the process ends.
std::string le_arquivo(const std::string& caminho) {
    // Read in pieces until nothing comes, not by the file's size: files under /proc report a size
    // of zero.
    std::string s;
    std::FILE* f = std::fopen(caminho.c_str(), "rb");
    if (!f) return s;
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;) s.append(b, n);
    std::fclose(f);
    return s;
}

// mkdtemp writes the real name over the Xs in place, so the string returned is the folder that
// exists. Whoever calls this has to remove it.
std::string pasta_temporaria(const char* prefixo) {
    std::string modelo = std::string("/tmp/") + prefixo + "-XXXXXX";
    if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp failed");
    return modelo;
}

// Xlib's default handler ends the process at the first error. With this one a request on a
// vanished window just fails, and the callers see it in the return value. The handler holds for
// the whole process, not for one connection.
int ignora_erros_x(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Xvfb picks a free display number itself and writes it with a newline to the descriptor after
// -displayfd, once it is ready for clients. Reading that line is thus both the wait for the start
// and the way to the name: "99\n" becomes ":99".
Servidor::Servidor(int profundidade) {
    // A plain pipe, without close-on-exec: Xvfb has to inherit the writing end.
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
    // Built before the fork: the child only calls what is safe there.
    const std::string fd = std::to_string(canal[1]);
    const std::string tela = "1024x768x" + std::to_string(profundidade);
    const pid_t pai = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server dies with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal will ever come. The child then
        // already has another parent, which this comparison shows.
        if (getppid() != pai) _exit(127);
        close(canal[0]);
        const int nulo = open("/dev/null", O_RDWR);
        dup2(nulo, 0);
        dup2(nulo, 1);
        dup2(nulo, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", tela.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this copy of the writing end still open, the read below would never see the end of the
    // pipe when Xvfb fails to start, and would wait forever.
    close(canal[1]);
    if (pid_ < 0) {
        const int e = errno;
        close(canal[0]);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(e));
    }
    std::string numero;
    char c;
    while (read(canal[0], &c, 1) == 1 && c != '\n') numero += c;
    close(canal[0]);
    // The pipe closed without a number: the exec failed or the server gave up. A constructor that
    // throws gets no destructor call, so the child is stopped and reaped here, and likewise below.
    if (numero.empty()) {
        para();
        throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    nome_ = ":" + numero;
    d_ = XOpenDisplay(nome_.c_str());
    if (!d_) {
        para();
        throw std::runtime_error("cannot open display " + nome_);
    }
    XSetErrorHandler(ignora_erros_x);  // windows come and go under our feet
}

// Asks with TERM, which lets the server clean up after itself, and waits for its end without a
// deadline. Setting pid_ to -1 makes a second call do nothing, so the pid is never signalled once
// it may belong to another process.
void Servidor::para() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

// The connection is closed while the server still lives: Xlib ends the whole process when it uses
// a connection that has broken.
Servidor::~Servidor() {
    if (d_) XCloseDisplay(d_);
    para();
}

// The sudden end, with KILL, for which the server can do no cleaning up. Our own connection goes
// first, for the same reason as in the destructor, and d_ is left null, so the destructor finds
// nothing more to do. Any other connection to this server breaks here.
void Servidor::mata() {
    if (d_) XCloseDisplay(d_);
    d_ = nullptr;
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

std::string texto(const Cor& c) {
    std::ostringstream os;
    os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return os.str();
}

// Pixels lie row by row from the top: in a capture 800 wide, (5, 2) is at 2 * 800 + 5 = 1605. The
// check is on x and y apart, since an x past the edge would otherwise land unnoticed in the next
// row.
const Cor& Imagem::em(int x, int y) const {
    if (x < 0 || y < 0 || x >= largura || y >= altura)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                                std::to_string(largura) + " x " + std::to_string(altura) + " capture");
    return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(largura) + static_cast<std::size_t>(x)];
}

// A binary PPM: a short text header, then three bytes for each pixel in the order of px. The casts
// keep one byte per channel, so channels have to be within 0..255.
void Imagem::grava(const std::string& caminho) const {
    std::ofstream f(caminho, std::ios::binary);
    f << "P6\n" << largura << " " << altura << "\n255\n";
    for (const Cor& c : px) f << static_cast<char>(c.r) << static_cast<char>(c.g) << static_cast<char>(c.b);
}

// The emulator goes in front only when the program is for the same machine as this test itself.
// Anything else, a script for one, whose machine reads as empty, is run directly.
std::vector<std::string> comando(const std::string& programa) {
#ifdef JANELA_EMULADOR
    if (maquina_elf(programa) == maquina_elf("/proc/self/exe")) {
        // The emulator's command line, its words one space apart.
        std::istringstream palavras(JANELA_EMULADOR);
        std::vector<std::string> linha{std::istream_iterator<std::string>(palavras),
                                       std::istream_iterator<std::string>()};
        linha.push_back(programa);
        return linha;
    }
#endif
    return {programa};
}

// Returns only when the child has become the program or has ended trying, so a caller may signal
// it at once. A failed start does not throw here: it shows later as exit status 126 (folder) or
// 127 (program).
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
    // "A=1" replaces every A of the inherited environment, and "A" alone just removes it. The '='
    // is part of the comparison, so that HOME does not also take out HOMEPAGE. Of two entries for
    // the same name the later one wins.
    for (const std::string& e : env) {
        const std::string nome = e.substr(0, e.find('='));
        ambiente.erase(std::remove_if(ambiente.begin(), ambiente.end(),
                                      [&](const std::string& a) { return a.compare(0, nome.size() + 1, nome + "=") == 0; }),
                       ambiente.end());
        if (e.find('=') != std::string::npos) ambiente.push_back(e);
    }
    std::vector<char*> envp;
    // These pointers, like those of argv, lead into the strings themselves: ambiente and linha
    // must not change from here to the exec.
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
    // Kept at once, as the calls between here and the throw may overwrite errno.
    const int erro_fork = errno;
    if (pid_ == 0) {
        close(exec[0]);
        if (inicio.grupo) setpgid(0, 0);
        // As a player's shell starts a program, whatever started the tests
        // (nohup ignores HUP, a shell's background job INT and QUIT): every
        // signal let through and left to its default, but those asked for.
        sigset_t nenhum;
        sigemptyset(&nenhum);
        sigprocmask(SIG_SETMASK, &nenhum, nullptr);
        // Ignored signals stay ignored across an exec, and so does the blocked mask, hence both
        // are set here. For KILL and STOP the call merely fails, which does no harm.
        for (int s = 1; s < NSIG; ++s)
            signal(s, std::find(inicio.ignorados.begin(), inicio.ignorados.end(), s) == inicio.ignorados.end()
                          ? SIG_DFL
                          : SIG_IGN);
        // Without nucleo both limits become 0, the hard one too, so that an ordinary user's
        // program cannot raise it again. With it, a refused setrlimit is followed by getrlimit,
        // which overwrites core with the limits in force, and the soft one is raised to the hard
        // one.
        rlimit core{0, 0};
        if (inicio.nucleo) {
            // Root may raise the hard limit; anyone the soft one up to it.
            core = {RLIM_INFINITY, RLIM_INFINITY};
            if (setrlimit(RLIMIT_CORE, &core) != 0 && getrlimit(RLIMIT_CORE, &core) == 0) core.rlim_cur = core.rlim_max;
        }
        setrlimit(RLIMIT_CORE, &core);
        const int nulo = open("/dev/null", O_RDONLY);
        dup2(nulo, 0);
        const int out = open(arquivo_saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(arquivo_erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(pasta.c_str()) != 0) _exit(126);
        // execve does not search PATH, and the folder has already changed: a relative program path
        // counts from pasta.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // Has to come before the read below, which ends only when no writing end is left.
    close(exec[1]);
    // In the parent too, so that the group is there before either goes on.
    if (pid_ > 0 && inicio.grupo) setpgid(pid_, pid_);
    char c;
    // Nothing is ever written to this pipe. The read gives 0 when the child's end closes, by the
    // exec or by _exit, and is repeated only when a signal interrupts it.
    while (pid_ > 0 && read(exec[0], &c, 1) < 0 && errno == EINTR) {
    }
    close(exec[0]);
    if (pid_ < 0) {
        const int e = erro_fork;
        // No destructor runs after this throw, so the output folder is removed by hand.
        std::error_code ignorado;
        std::filesystem::remove_all(modelo, ignorado);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(e));
    }
}

// Leaves neither the process nor its output behind: what saida() and erro() read is gone after
// this, so they have to be called before. The wait after KILL has a limit, lest a stuck process
// hang the tests.
Processo::~Processo() {
    try {
        if (vivo()) {
            kill(pid_, SIGKILL);
            espera(milliseconds(5000));
        }
    } catch (const std::runtime_error&) {
        // Reaped by someone else: nothing of ours is left to stop.
    }
    std::error_code e;
    std::filesystem::remove_all(std::filesystem::path(arquivo_saida).parent_path(), e);
}

// A deadline of zero makes one waitpid that does not block. If the program has ended, this call
// also reaps it and records its status.
bool Processo::vivo() { return !espera(milliseconds(0)); }

// Empty when the deadline passes first. Once status is set, waitpid is not called again, and later
// calls return the same value, even with a deadline of zero.
std::optional<int> Processo::espera(milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    // Only ever this child: waitpid(-1) or kill(-1) would reach others.
    while (!status && pid_ > 0) {
        int s = 0;
        const pid_t r = waitpid(pid_, &s, WNOHANG);
        if (r == pid_) {
            // Exit codes end at 255, so 1000 and up is free for signals: exit(3) gives 3, a death
            // by SIGSEGV (11) gives 1011.
            status = WIFEXITED(s) ? WEXITSTATUS(s) : 1000 + WTERMSIG(s);
            despejou = WIFSIGNALED(s) && WCOREDUMP(s);
        }
        else if (r < 0 && errno != EINTR) throw std::runtime_error(std::string("waitpid failed: ") + std::strerror(errno));
        else if (relogio::now() >= fim) break;
        else std::this_thread::sleep_for(milliseconds(5));
    }
    return status;
}

// Until it is reaped, an ended child keeps its pid, and a signal to it is simply lost. After that
// the number may be another process's, hence the check on status. The check on pid_ matters as
// well: kill with 0 or -1 would reach far more than one process.
void Processo::sinaliza(int sinal) {
    if (status || pid_ <= 0) throw std::logic_error("signalling a process that has ended");
    if (kill(pid_, sinal) != 0) throw std::runtime_error(std::string("kill failed: ") + std::strerror(errno));
}

// The minus sign addresses the whole group whose number is the child's pid. That group exists only
// if the process was started with grupo, or else kill would look for one that is not ours.
void Processo::sinaliza_grupo(int sinal) {
    if (!grupo) throw std::logic_error("signalling the group of a process that leads none");
    if (status || pid_ <= 0) throw std::logic_error("signalling the group of a process that has ended");
    if (kill(-pid_, sinal) != 0) throw std::runtime_error(std::string("kill failed: ") + std::strerror(errno));
}

std::string Processo::saida() const { return le_arquivo(arquivo_saida); }
std::string Processo::erro() const { return le_arquivo(arquivo_erro); }

namespace {

// Depth first, the window itself before its children. XQueryTree lists children from the bottom
// up, so going backwards finds the topmost shown window of exactly this size. A window that
// vanishes during the walk counts as not found.
Window procura(Display* d, Window w, int largura, int altura) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width == largura && a.height == altura)
        return w;
    Window raiz, pai, *filhos = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &raiz, &pai, &filhos, &n)) return 0;
    Window achou = 0;
    for (unsigned i = n; i-- > 0 && !achou;) achou = procura(d, filhos[i], largura, altura);
    if (filhos) XFree(filhos);
    return achou;
}

// The first shown window of that class: a program may also have hidden ones
// (Wine's input method window, say).
Window procura_por_nome(Display* d, Window w, const char* classe) {
    // What is compared is res_name, the instance part of WM_CLASS, and not res_class. Both strings
    // are ours to free, whether they match or not.
    XClassHint dica;
    if (XGetClassHint(d, w, &dica)) {
        const bool e = std::strcmp(dica.res_name, classe) == 0;
        XFree(dica.res_name);
        XFree(dica.res_class);
        XWindowAttributes a;
        if (e && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window raiz, pai, *filhos = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &raiz, &pai, &filhos, &n)) return 0;
    Window achou = 0;
    for (unsigned i = 0; i < n && !achou; ++i) achou = procura_por_nome(d, filhos[i], classe);
    if (filhos) XFree(filhos);
    return achou;
}

// XTest wants key codes, so the key's name goes through the keysym and the server's current map.
// The flush sends the event now, but does not wait until the server has handled it.
void tecla(Display* d, const char* nome, bool desce) {
    const KeyCode k = XKeysymToKeycode(d, XStringToKeysym(nome));
    if (k == 0) throw std::runtime_error(std::string("no key code for ") + nome);
    XTestFakeKeyEvent(d, k, desce, CurrentTime);
    XFlush(d);
}

}  // namespace

namespace {

// Polls for the window `acha` finds, then gives it the keyboard as a window
// manager would (there is none here).
template <class Acha>
Window foca_quando_aparece(Display* d, milliseconds prazo, Acha acha) {
    const auto fim = relogio::now() + prazo;
    do {
        if (Window w = acha()) {
            XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
            // Waits until the server has processed the focus change, so that keys sent next go to
            // this window.
            XSync(d, False);
            return w;
        }
        std::this_thread::sleep_for(milliseconds(20));
    } while (relogio::now() < fim);
    return 0;
}

}  // namespace

// The window is recognised by its size alone: a program that shows it at any other size is not
// found, and the result is 0.
Window janela_do_jogo(Display* d, milliseconds prazo) {
    return foca_quando_aparece(d, prazo, [&] { return procura(d, DefaultRootWindow(d), 800, 600); });
}

Window janela_por_classe(Display* d, const char* classe, milliseconds prazo) {
    return foca_quando_aparece(d, prazo, [&] { return procura_por_nome(d, DefaultRootWindow(d), classe); });
}

namespace {

// Channels of a pixel as 0..255: by the visual's masks where it has them
// (true colour), else through the window's colour map.
class Cores {
public:
    Cores(Display* d, const XWindowAttributes& a) : d_(d), a_(a) {}
    Cor de(unsigned long p) {
        const Visual* v = a_.visual;
        if (v->red_mask && v->green_mask && v->blue_mask)
            return {canal(p, v->red_mask), canal(p, v->green_mask), canal(p, v->blue_mask)};
        // Each XQueryColor is a round trip to the server, so a pixel value is asked for once and
        // then remembered, for as long as this object lives.
        auto [i, novo] = mapa_.try_emplace(p);
        if (novo) {
            XColor c{};
            c.pixel = p;
            XQueryColor(d_, a_.colormap ? a_.colormap : DefaultColormap(d_, DefaultScreen(d_)), &c);
            // XColor has 16 bits a channel; the high byte is kept, so 0xffff becomes 255.
            i->second = {c.red >> 8, c.green >> 8, c.blue >> 8};
        }
        return i->second;
    }

private:
    // Shifts the field down and stretches it to 0..255. With a mask of 0xf800 the shift is 11 and
    // the maximum 31, so a field of 16 gives 16 * 255 / 31 = 131 and 31 gives 255. The mask must
    // not be zero, or the loop would not end; de() checks that first.
    static int canal(unsigned long p, unsigned long mascara) {
        int desvio = 0;
        while (!((mascara >> desvio) & 1)) ++desvio;
        const unsigned long maximo = mascara >> desvio;
        return static_cast<int>(((p & mascara) >> desvio) * 255 / maximo);
    }
    Display* d_;
    XWindowAttributes a_;
    std::map<unsigned long, Cor> mapa_;
};

XWindowAttributes atributos(Display* d, Window w) {
    XWindowAttributes a{};
    // A window of 0, which the searches return when their time is up, ends here as well.
    if (!w || !XGetWindowAttributes(d, w, &a))
        throw std::runtime_error("the window is gone: the program that showed it has ended or crashed");
    return a;
}

// The window's pixels in that rectangle.
XImage* pixels(Display* d, Window w, int x, int y, int largura, int altura) {
    // The server refuses a rectangle that reaches outside the window, or a window that is not
    // shown, and that too ends in the exception. The caller has to free the image with
    // XDestroyImage.
    XImage* i = XGetImage(d, w, x, y, static_cast<unsigned>(largura), static_cast<unsigned>(altura), AllPlanes, ZPixmap);
    if (!i) throw std::runtime_error("the window cannot be read: the program that showed it has ended or crashed");
    return i;
}

}  // namespace

// Size and pixels come from two separate requests: a window that shrinks in between makes the
// second one fail, and this throws instead of returning part of a picture.
Imagem captura(Display* d, Window w) {
    const XWindowAttributes a = atributos(d, w);
    XImage* x = pixels(d, w, 0, 0, a.width, a.height);
    Cores cores(d, a);
    Imagem img;
    img.largura = a.width;
    img.altura = a.height;
    img.px.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int i = 0; i < a.width; ++i)
            img.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(i)] =
                cores.de(XGetPixel(x, i, y));
    XDestroyImage(x);
    return img;
}

// One pixel that is not pure black counts as a drawn frame. A window that disappears throws out of
// captura; false means only that it stayed black.
bool espera_quadro(Display* d, Window w, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    do {
        const Imagem img = captura(d, w);
        for (const Cor& c : img.px)
            if (c.r || c.g || c.b) return true;
        std::this_thread::sleep_for(milliseconds(20));
    } while (relogio::now() < fim);
    return false;
}

// The first capture that equals the one 100 ms before it. It gives up after 50 comparisons, five
// seconds plus the time the captures take. A picture that moves at longer intervals can pass for a
// still one, and one that never rests ends in the exception.
Imagem desenho(Display* d, Window w) {
    std::this_thread::sleep_for(milliseconds(200));
    Imagem antes = captura(d, w);
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(milliseconds(100));
        Imagem agora = captura(d, w);
        if (agora == antes) return agora;
        antes = std::move(agora);
    }
    throw std::runtime_error("the window never stopped changing");
}

// Fetches a single pixel from the server, far cheaper than a whole capture. There is no range
// check here: a point outside the window is refused by the server and throws.
Cor captura(Display* d, Window w, int x, int y) {
    const XWindowAttributes a = atributos(d, w);
    XImage* i = pixels(d, w, x, y, 1, 1);
    const Cor c = Cores(d, a).de(XGetPixel(i, 0, 0));
    XDestroyImage(i);
    return c;
}

void aperta(Display* d, const char* t) { tecla(d, t, true); }
void solta(Display* d, const char* t) { tecla(d, t, false); }

void segura(Display* d, std::initializer_list<const char*> teclas, milliseconds quanto) {
    // Let go in the reverse order, so that no key is ever held alone that
    // was not held alone at the start.
    for (const char* t : teclas) aperta(d, t);
    std::this_thread::sleep_for(quanto);
    for (auto t = std::rbegin(teclas); t != std::rend(teclas); ++t) solta(d, *t);
    // On return the server has taken in the releases, though the program may not yet have read
    // them.
    XSync(d, False);
}

// Opens a connection of its own for the thread, so that it shares none with the caller. The first
// keyboard that is not XTest's is kept by id; 0 stands for none found.
MudancasDeMapa::MudancasDeMapa(const std::string& tela) : d_(XOpenDisplay(tela.c_str())) {
    if (!d_) throw std::runtime_error("cannot open display " + tela);
    int n = 0;
    XDeviceInfo* dispositivos = XListInputDevices(d_, &n);
    for (int i = 0; i < n && !teclado; ++i)
        if (dispositivos[i].use == IsXExtensionKeyboard && !std::strstr(dispositivos[i].name, "XTEST"))
            teclado = dispositivos[i].id;
    if (dispositivos) XFreeDeviceList(dispositivos);
    if (!teclado) {
        XCloseDisplay(d_);
        throw std::runtime_error("the server on " + tela + " has no keyboard of its own besides XTest's");
    }
    // Started last, as the thread uses d_ and teclado from its first step.
    fio = std::thread([this] { troca(); });
}

// The order matters: the thread uses d_ until it has seen the flag and finished, so the connection
// may only be closed after the join.
MudancasDeMapa::~MudancasDeMapa() {
    para = true;
    fio.join();
    XCloseDisplay(d_);
}

// Turns alternate by the parity of vezes: even ones press and release through the server's own
// keyboard, odd ones through XTest's. If the device cannot be opened, all go through XTest's.
void MudancasDeMapa::troca() {
    XDevice* proprio = XOpenDevice(d_, teclado);
    // F12: no key of the game's, and none that any window here answers.
    const KeyCode k = XKeysymToKeycode(d_, XStringToKeysym("F12"));
    while (!para) {
        const bool xtest = vezes % 2 != 0;
        for (const bool desce : {true, false}) {
            if (xtest || !proprio) XTestFakeKeyEvent(d_, k, desce, CurrentTime);
            else XTestFakeDeviceKeyEvent(d_, proprio, k, desce, nullptr, 0, CurrentTime);
        }
        // vezes goes up only when the server has handled the turn, so it counts events delivered
        // and not merely sent.
        XSync(d_, False);
        ++vezes;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (proprio) XCloseDevice(d_, proprio);
    XSync(d_, False);
}

// Keyboard and pointer settings as one line of text, so that two readings can be compared and a
// difference read at a glance.
std::string ajustes(Display* d) {
    XKeyboardState t{};
    XGetKeyboardControl(d, &t);
    int acelera = 0, divide = 0, limiar = 0;
    XGetPointerControl(d, &acelera, &divide, &limiar);
    std::ostringstream os;
    os << "LEDs " << std::hex << t.led_mask << std::dec << ", auto-repeat " << (t.global_auto_repeat ? "on" : "off")
       << " for keys";
    // The 32 bytes hold one bit for each key code. Without the cast to unsigned char, a byte of
    // 0xff could be widened as negative and print as ffffffff.
    for (int i = 0; i < 32; ++i) os << " " << std::hex << static_cast<int>(static_cast<unsigned char>(t.auto_repeats[i]));
    os << std::dec << ", click " << t.key_click_percent << "%, bell " << t.bell_percent << "% " << t.bell_pitch << " Hz "
       << t.bell_duration << " ms, pointer acceleration " << acelera << "/" << divide << " past " << limiar;
    return os.str();
}

std::optional<std::string> mensagem(pid_t jogo, milliseconds prazo) {
    const auto linha = linha_da_mensagem(jogo, prazo);
    if (!linha || linha->empty()) return std::nullopt;
    // xmessage [options] text: the text is its last argument.
    return linha->back();
}

// Only a direct child of jogo is found: an xmessage started through a shell that stays in between
// has that shell as its parent.
std::optional<std::vector<std::string>> linha_da_mensagem(pid_t jogo, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    do {
        std::error_code erro;
        // An error while listing /proc ends just this pass, and the next one starts afresh.
        for (std::filesystem::directory_iterator i("/proc", erro), fim_dir; !erro && i != fim_dir; i.increment(erro)) {
            const auto& p = *i;
            const std::string nome = p.path().filename();
            if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string estado = le_arquivo(p.path() / "stat");
            // The line reads like "123 (xmessage) S 45 ...". The name may itself hold spaces or
            // brackets, so the last ')' marks its end; two characters on, "S 45" gives the state
            // and the parent's pid.
            const auto fecha = estado.rfind(')');
            if (fecha == std::string::npos || estado.find("(xmessage)") == std::string::npos) continue;
            std::istringstream campos(estado.substr(fecha + 2));
            char st;
            pid_t pai = 0;
            campos >> st >> pai;
            if (pai != jogo) continue;
            std::vector<std::string> args;
            std::istringstream linha(le_arquivo(p.path() / "cmdline"));
            for (std::string a; std::getline(linha, a, '\0');) args.push_back(a);
            // The command line of a process that has ended but is not yet reaped is empty, and the
            // search goes on.
            if (!args.empty()) return args;
        }
        std::this_thread::sleep_for(milliseconds(20));
    } while (relogio::now() < fim);
    return std::nullopt;
}

// True means that the key was pressed, not that the window has gone; sem_mensagem waits for that.
bool fecha_mensagem(Display* d, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    do {
        if (Window w = procura_por_nome(d, DefaultRootWindow(d), "xmessage")) {
            // Its OK is the default button: Return presses it.
            XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
            XSync(d, False);
            segura(d, {"Return"}, milliseconds(100));
            return true;
        }
        std::this_thread::sleep_for(milliseconds(20));
    } while (relogio::now() < fim);
    return false;
}

// Looks before it checks the time, so even a deadline of zero gets a true answer when no message
// is shown.
bool sem_mensagem(Display* d, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    for (;;) {
        XSync(d, False);
        if (!procura_por_nome(d, DefaultRootWindow(d), "xmessage")) return true;
        if (relogio::now() >= fim) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

// The redirection is added at the end and covers only the last command of a list: in "a; b" the
// errors of a are not caught. All output is read before pclose, so a long one cannot block the
// command on a full pipe. A shell killed by a signal gives -1.
Saida roda(const std::string& comando) {
    Saida s;
    std::FILE* p = popen((comando + " 2>&1").c_str(), "r");
    if (!p) return s;
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, p)) > 0;) s.texto.append(b, n);
    const int w = pclose(p);
    s.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return s;
}

// Nothing is special to the shell inside single quotes but the quote itself, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string aspas(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

// Complaints are errors, warnings and any line about hardening, whatever its level; --display-info
// brings out the lower level. The one warning let through must match in full, so another wording
// of it counts again. The exit status is not looked at, and texto keeps the whole output.
Lintian lintian(const std::string& deb) {
    Lintian l{roda("lintian --display-info " + aspas(deb)).texto, {}};
    std::istringstream linhas(l.texto);
    for (std::string linha; std::getline(linhas, linha);) {
        if (linha == "W: jogo: appstream-metadata-validation-failed Problems reported by \"appstreamcli validate-tree\".")
            continue;
        if (linha.rfind("E: ", 0) == 0 || linha.rfind("W: ", 0) == 0 || linha.find("hardening-") != std::string::npos)
            l.queixas.push_back(linha);
    }
    return l;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string conteudo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

Pasta::Pasta() : caminho_(pasta_temporaria("jogo-pasta")) {}

Pasta::~Pasta() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code e;
    std::filesystem::remove_all(caminho_, e);
}

}  // namespace janela
