#include "arranque/caixa.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <allegro.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include "arranque/sinais.h"

namespace caixa {

namespace {

bool ha_caixa() { return system_driver && system_driver->id == SYSTEM_XWINDOWS; }

// Short enough that the box closes at once for the player.
constexpr long pausa_ns = 20'000'000;
void pausa() {
    const timespec p{0, pausa_ns};
    nanosleep(&p, nullptr);
}

// Long enough to read a note; it closes by itself then.
constexpr int segundos_da_nota = 30;

// The one command line of the game's xmessage, for a failure and for a
// note alike: titled with the game's name, the text as UTF-8 (the library's
// own box turned it into ASCII, garbling a path such as /home/joão), OK its
// default button; `mais`, the note's options.
std::vector<std::string> argumentos(const std::string& texto, const std::vector<std::string>& mais) {
    std::vector<std::string> args{"xmessage", "-title", titulo, "-xrm", "*international: true"};
    args.insert(args.end(), mais.begin(), mais.end());
    for (const char* a : {"-buttons", "OK", "-default", "OK"}) args.emplace_back(a);
    // Ending in a newline, no text is taken for one of xmessage's options.
    args.push_back(texto.empty() || texto.back() != '\n' ? texto + '\n' : texto);
    return args;
}

// The one way it starts: the game's child, in a process group of its own,
// so that Ctrl-C or Ctrl-\ typed on the game's terminal reach the game
// alone, and killed as the game ends, however it ends; in a UTF-8 locale,
// holding no descriptor of the game's, its own words (X's loss) going
// nowhere, and SIGPIPE at its default, which the game ignores (saida.h).
pid_t lanca(std::vector<std::string> args) {
    // All of it made before the fork, which copies this thread alone.
    std::vector<char*> argv, ambiente;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    static char utf8[] = "LC_ALL=C.UTF-8";
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) ambiente.push_back(*e);
    ambiente.push_back(utf8);
    ambiente.push_back(nullptr);
    const int ultimo = static_cast<int>(std::min(sysconf(_SC_OPEN_MAX), 65536L));
    const pid_t jogo = getpid();
    const pid_t filho = fork();
    if (filho != 0) return filho;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != jogo) _exit(0);
    setpgid(0, 0);
    std::signal(SIGPIPE, SIG_DFL);
    const int nulo = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < ultimo; ++fd)
        if (fd < 3) dup2(nulo, fd);
        else close(fd);
    execvpe(argv[0], argv.data(), ambiente.data());
    _exit(127);
}

// Until the box ends, or a signal comes (the library's box waited through
// any), which closes it.
void espera(pid_t caixa) {
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(caixa, &status, WNOHANG);
        if (r == caixa || (r < 0 && errno != EINTR)) return;
        if (sinais::recebido != 0) {
            kill(caixa, SIGKILL);
            while (waitpid(caixa, &status, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        pausa();
    }
}

// A connection of the notes' own to the display, null when there is none.
struct Xlib {
    Display* d = XOpenDisplay(nullptr);
    Xlib() = default;
    ~Xlib() {
        if (d) XCloseDisplay(d);
    }
    Xlib(const Xlib&) = delete;
    Xlib& operator=(const Xlib&) = delete;

    // A window's property `nome`, as bytes (32-bit items as longs), if it has one.
    std::optional<std::string> le(Window w, const char* nome) const {
        Atom tipo = 0;
        int formato = 0;
        unsigned long k = 0, resto = 0;
        unsigned char* v = nullptr;
        if (XGetWindowProperty(d, w, XInternAtom(d, nome, False), 0, 1 << 20, False, AnyPropertyType, &tipo, &formato,
                               &k, &resto, &v) != Success || !v)
            return std::nullopt;
        std::string s(reinterpret_cast<char*>(v), k * (formato == 32 ? sizeof(long) : formato / 8));
        XFree(v);
        return s;
    }
    // The shown window for which `e` holds: a child of the root, or within
    // the frame a window manager put it in.
    Window procura(const std::function<bool(Window)>& e, Window pai = 0, int fundo = 2) const {
        Window r = 0, *filhos = nullptr, achada = 0;
        unsigned n = 0;
        if (!XQueryTree(d, pai ? pai : DefaultRootWindow(d), &r, &r, &filhos, &n)) return 0;
        for (unsigned i = 0; i < n && !achada; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(d, filhos[i], &a) || a.map_state != IsViewable) continue;
            if (e(filhos[i])) achada = filhos[i];
            else if (fundo > 0) achada = procura(e, filhos[i], fundo - 1);
        }
        if (filhos) XFree(filhos);
        return achada;
    }
};

// Once the note shows (Xt puts the command that started it on its window),
// it goes beside the game's window `jogo` wherever the screen has room for
// it, no larger than the screen; else in the screen's corner that covers
// least of the game, where it takes no pointer and so no key from the game
// (a bare X server sends keys to the window under the pointer).
void poe_ao_lado(const Xlib& x, const std::vector<std::string>& args, pid_t nota, Window jogo) {
    Display* d = x.d;
    std::string comando;
    for (const std::string& a : args) comando += a + '\0';
    // Looked for while it starts, as long as a loaded machine may take, up
    // to the note's whole life.
    Window w = 0, r = 0;
    for (long vez = 0; vez < segundos_da_nota * (1'000'000'000 / pausa_ns) && !(w = x.procura([&](Window f) { return x.le(f, "WM_COMMAND") == comando; })) &&
                      !sinais::recebido && waitpid(nota, nullptr, WNOHANG) == 0;
         ++vez)
        pausa();
    XWindowAttributes j{}, a{};
    int jx = 0, jy = 0;
    if (!w || !XGetWindowAttributes(d, jogo, &j) || !XGetWindowAttributes(d, w, &a) ||
        !XTranslateCoordinates(d, jogo, DefaultRootWindow(d), 0, 0, &jx, &jy, &r))
        return;
    const int tw = DisplayWidth(d, DefaultScreen(d)), th = DisplayHeight(d, DefaultScreen(d));
    const int borda = 2 * a.border_width;
    const int nw = std::min(a.width + borda, tw), nh = std::min(a.height + borda, th);
    const int jw = j.width + 2 * j.border_width, jh = j.height + 2 * j.border_width;
    // Against the game's edge, else within the screen.
    const int px0 = std::max(0, std::min(jx, tw - nw)), py0 = std::max(0, std::min(jy, th - nh));
    std::pair<int, int> onde{-1, -1};
    for (const auto& [px, py] : {std::pair{jx + jw, py0}, {px0, jy + jh}, {jx - nw, py0}, {px0, jy - nh}})
        if (onde.first < 0 && px >= 0 && py >= 0 && px + nw <= tw && py + nh <= th) onde = {px, py};
    if (onde.first < 0) {
        long menor = -1;
        for (const int cx : {0, tw - nw})
            for (const int cy : {0, th - nh}) {
                const long sobre = static_cast<long>(std::max(0, std::min(cx + nw, jx + jw) - std::max(cx, jx))) *
                                   std::max(0, std::min(cy + nh, jy + jh) - std::max(cy, jy));
                if (menor < 0 || sobre < menor) menor = sobre, onde = {cx, cy};
            }
        XShapeCombineRectangles(d, w, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
    XMoveResizeWindow(d, w, onde.first, onde.second, static_cast<unsigned>(nw - borda), static_cast<unsigned>(nh - borda));
    XFlush(d);
}

// With input false a window manager gives it no focus; it closes by itself,
// or with its parent. Shown in a corner, it is put in its place once its
// size is known.
pid_t nota_junto(const Xlib& x, const std::string& texto, Window jogo) {
    const std::vector<std::string> args = argumentos(
        texto, {"-xrm", "*input: false", "-timeout", std::to_string(segundos_da_nota), "-geometry", "-0-0"});
    const pid_t nota = lanca(args);
    if (nota > 0 && x.d) poe_ao_lado(x, args, nota, jogo);
    return nota;
}

}  // namespace

void mostra(const std::string& texto) {
    // A signal already come ends the game at once.
    if (ha_caixa() && sinais::recebido == 0) x::falha(texto);
}

void nota(const std::string& texto) {
    std::fprintf(stderr, "%s\n", texto.c_str());
    if (!ha_caixa()) return;
    const Xlib x;
    nota_junto(x, texto, _xwin.wm_window);
}

void marca_janela() {
    if (!ha_caixa() || !_xwin.wm_window) return;
    const long pid = getpid();
    char maquina[256] = {};
    gethostname(maquina, sizeof maquina - 1);
    XLOCK();
    XChangeProperty(_xwin.display, _xwin.wm_window, XInternAtom(_xwin.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(_xwin.display, _xwin.wm_window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(maquina), static_cast<int>(std::strlen(maquina)));
    XFlush(_xwin.display);
    XUNLOCK();
}

namespace x {

void falha(const std::string& texto) {
    const pid_t caixa = lanca(argumentos(texto, {"-center"}));
    if (caixa > 0) espera(caixa);
}

void nota(const std::string& texto, pid_t jogo) {
    const Xlib x;
    if (!x.d) return;
    const auto do_jogo = [&](Window w) {
        const auto pid = x.le(w, "_NET_WM_PID");
        return pid && pid->size() == sizeof(long) && *reinterpret_cast<const long*>(pid->data()) == jogo;
    };
    Window w = 0;
    while (!(w = x.procura(do_jogo))) pausa();
    const pid_t nota = nota_junto(x, texto, w);
    if (nota > 0) espera(nota);
}

}  // namespace x

}  // namespace caixa
