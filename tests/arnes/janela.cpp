/*
 * Runs a private X server and works the programs on it from outside: windows are found by walking
 * the server's tree, looked at through XGetImage and driven by XTest keys or sent events. A
 * Servidor has to exist first, since its constructor also installs the error handler that lets
 * calls on a vanished window fail instead of ending the test. Most waits poll against a
 * steady_clock deadline. The searches answer 0 or false when nothing turns up, while the captures
 * throw once the window is gone. A message box is reached in two ways: its text through /proc, by
 * parent process, and its window through the tree.
 */
#include "janela.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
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
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XTest.h>

#include "processo.h"

namespace janela {

namespace {

using relogio = std::chrono::steady_clock;

// Xlib's default handler ends the process on a protocol error. With this one the failed call just
// returns zero or null, which the functions below test for.
int ignora_erros_x(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The server is given the write end of a pipe through -displayfd: it picks a free display itself
// and writes the number and a newline there once it is ready. The read below blocks until then, so
// XOpenDisplay cannot come too early.
Servidor::Servidor(int profundidade, const std::string& tamanho) {
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
    // Built before the fork: the child only calls what is safe there.
    const std::string fd = std::to_string(canal[1]);
    // Xvfb takes the screen as width x height x depth: "1024x768" and 24 make "1024x768x24".
    const std::string tela = tamanho + "x" + std::to_string(profundidade);
    // Taken before the fork, so that the child can tell whether its parent is still the same.
    const pid_t pai = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server dies with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died between the fork and the prctl sends no signal any more. The child
        // then has another parent, and ends here instead of staying behind.
        if (getppid() != pai) _exit(127);
        close(canal[0]);
        // Silences the server. The pipe's write end stays open through the exec, as pipe() sets no
        // close-on-exec flag, and Xvfb writes to it by its number.
        const int nulo = open("/dev/null", O_RDWR);
        dup2(nulo, 0);
        dup2(nulo, 1);
        dup2(nulo, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", tela.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when the exec fails. The exit closes the child's write end, so the parent
        // reads end of file; _exit also skips the exit handlers and stream buffers copied from the
        // parent.
        _exit(127);
    }
    // The parent's own copy must go: while it is open, the read below would never see end of file
    // if Xvfb failed, and would hang.
    close(canal[1]);
    if (pid_ < 0) {
        // Saved first, because close may change errno.
        const int e = errno;
        close(canal[0]);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(e));
    }
    std::string numero;
    char c;
    while (read(canal[0], &c, 1) == 1 && c != '\n') numero += c;
    close(canal[0]);
    // End of file with no digit: the exec failed or the server ended early. para() reaps the child
    // here, since a constructor that throws gets no destructor call.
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

// The wait leaves no zombie, and pid_ back at -1 makes a second call do nothing, so a pid the
// system has since given to another process is never signalled.
void Servidor::para() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

Servidor::~Servidor() {
    if (d_) XCloseDisplay(d_);
    para();
}

void Servidor::mata() {
    if (d_) XCloseDisplay(d_);
    d_ = nullptr;
    // SIGKILL leaves the server no chance to tidy up. With d_ null and pid_ at -1, the destructor
    // later finds nothing left to do.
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

const Cor& Imagem::em(int x, int y) const {
    if (x < 0 || y < 0 || x >= largura || y >= altura)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                                std::to_string(largura) + " x " + std::to_string(altura) + " capture");
    // Pixels lie row by row: in an 800 wide image, (3, 2) is at 2 * 800 + 3 = 1603.
    return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(largura) + static_cast<std::size_t>(x)];
}

void Imagem::grava(const std::string& caminho) const {
    std::ofstream f(caminho, std::ios::binary);
    f << "P6\n" << largura << " " << altura << "\n255\n";
    for (const Cor& c : px) f << static_cast<char>(c.r) << static_cast<char>(c.g) << static_cast<char>(c.b);
}

namespace {

// Looks at the window itself before its children, so when a frame and its drawing child have the
// same size the outer one is returned. A window destroyed during the walk makes XQueryTree fail
// and counts as not found.
Window procura(Display* d, Window w, int largura, int altura) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width == largura && a.height == altura)
        return w;
    Window raiz, pai, *filhos = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &raiz, &pai, &filhos, &n)) return 0;
    Window achou = 0;
    // XQueryTree lists children from the bottom of the stack up, so counting down tries the
    // topmost first. The test comes before the decrement takes effect: n = 3 visits 2, 1, 0, and n
    // = 0 visits none.
    for (unsigned i = n; i-- > 0 && !achou;) achou = procura(d, filhos[i], largura, altura);
    if (filhos) XFree(filhos);
    return achou;
}

// The first shown window of that class: a program may also have hidden ones
// (Wine's input method window, say).
Window procura_por_nome(Display* d, Window w, const char* classe) {
    XClassHint dica;
    if (XGetClassHint(d, w, &dica)) {
        // The match is on res_name, the instance part of WM_CLASS; res_class is not compared. Xlib
        // allocates both strings, and each has to be freed by the caller.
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

void tecla(Display* d, const char* nome, bool desce) {
    // An unknown key name becomes NoSymbol, which has no key code, so it ends in the same throw as
    // a key missing from the server's keymap.
    const KeyCode k = XKeysymToKeycode(d, XStringToKeysym(nome));
    if (k == 0) throw std::runtime_error(std::string("no key code for ") + nome);
    XTestFakeKeyEvent(d, k, desce, CurrentTime);
    XFlush(d);
}

}  // namespace

namespace {

// Polls for the window `acha` finds, then gives it the keyboard as a window
// manager would (there is none here), if `foca`.
template <class Acha>
Window foca_quando_aparece(Display* d, milliseconds prazo, Acha acha, bool foca = true) {
    const auto fim = relogio::now() + prazo;
    // Looks once before checking the time, so even a deadline of zero gets one try.
    do {
        if (Window w = acha()) {
            if (foca) XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
            // Waits until the server has handled the focus request: keys faked after the return go
            // to this window.
            XSync(d, False);
            return w;
        }
        std::this_thread::sleep_for(milliseconds(20));
    } while (relogio::now() < fim);
    return 0;
}

}  // namespace

Window janela_do_jogo(Display* d, milliseconds prazo, bool foca) {
    // The search begins at the root, so the screen must not itself be 800 x 600, or the root would
    // match first.
    return foca_quando_aparece(d, prazo, [&] { return procura(d, DefaultRootWindow(d), 800, 600); }, foca);
}

Window janela_por_classe(Display* d, const char* classe, milliseconds prazo) {
    return foca_quando_aparece(d, prazo, [&] { return procura_por_nome(d, DefaultRootWindow(d), classe); });
}

Window topo(Display* d, Window w) {
    for (;;) {
        Window raiz = 0, pai = 0, *filhos = nullptr;
        unsigned n = 0;
        // Given the root, the climb goes on to its parent, None, on which this query fails: the
        // answer is 0.
        if (!XQueryTree(d, w, &raiz, &pai, &filhos, &n)) return 0;
        if (filhos) XFree(filhos);
        if (pai == raiz) return w;
        w = pai;
    }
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
        // The map keeps each pixel value already asked for, so a capture costs one XQueryColor
        // round trip per distinct value, not per pixel.
        auto [i, novo] = mapa_.try_emplace(p);
        if (novo) {
            XColor c{};
            c.pixel = p;
            XQueryColor(d_, a_.colormap ? a_.colormap : DefaultColormap(d_, DefaultScreen(d_)), &c);
            // XColor channels are 16 bits wide; the high byte is kept, so 65535 becomes 255.
            i->second = {c.red >> 8, c.green >> 8, c.blue >> 8};
        }
        return i->second;
    }

private:
    // Scales a channel to 0..255. The mask must not be 0, or the loop would find no bit to stop
    // at; de() checks that. With mask 0xF800 the shift is 11 and the maximum 31, so a channel of
    // 16 gives 16 * 255 / 31 = 131.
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
    // A `w` of 0, what the searches return for nothing found, is refused here too.
    if (!w || !XGetWindowAttributes(d, w, &a))
        throw std::runtime_error("the window is gone: the program that showed it has ended or crashed");
    return a;
}

// The window's pixels in that rectangle.
XImage* pixels(Display* d, Window w, int x, int y, int largura, int altura) {
    // The rectangle must lie within the window and on the screen; otherwise the server refuses the
    // request and the result is null.
    XImage* i = XGetImage(d, w, x, y, static_cast<unsigned>(largura), static_cast<unsigned>(altura), AllPlanes, ZPixmap);
    if (!i) throw std::runtime_error("the window cannot be read: the program that showed it has ended or crashed");
    return i;
}

}  // namespace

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

bool espera_quadro(Display* d, Window w, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    do {
        // A window that goes away during the wait makes captura throw, and that passes through to
        // the caller.
        const Imagem img = captura(d, w);
        for (const Cor& c : img.px)
            if (c.r || c.g || c.b) return true;
        std::this_thread::sleep_for(milliseconds(20));
    } while (relogio::now() < fim);
    return false;
}

Imagem desenho(Display* d, Window w) {
    const auto fim = relogio::now() + processo::paciencia;
    // More than one colour. On an empty image front() is never evaluated, as any_of has no element
    // to call the test with.
    auto desenhada = [](const Imagem& i) {
        return std::any_of(i.px.begin(), i.px.end(), [&](const Cor& c) { return !(c == i.px.front()); });
    };
    Imagem antes = captura(d, w);
    for (;;) {
        std::this_thread::sleep_for(milliseconds(100));
        Imagem agora = captura(d, w);
        // Tested before the deadline, so a drawing that settles on the last pass still counts. Two
        // equal captures of a single colour are not enough: the window may not have begun to draw.
        if (desenhada(agora) && agora == antes) return agora;
        if (relogio::now() >= fim)
            throw std::runtime_error(desenhada(agora) ? "the window never stopped changing" : "the window drew nothing");
        antes = std::move(agora);
    }
}

bool espera_quadros(Display* d, Window w, int n, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    try {
        Cor antes = captura(d, w, 0, 0);
        // Counts changes between successive looks, so colours A, A, B, C make 2. Frames that come
        // and go between two looks are missed, which can only make the wait longer, never end it
        // early.
        for (int vistos = 0; vistos < n;) {
            if (relogio::now() >= fim) return false;
            std::this_thread::sleep_for(milliseconds(1));
            const Cor agora = captura(d, w, 0, 0);
            if (!(agora == antes)) ++vistos;
            antes = agora;
        }
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

Cor captura(Display* d, Window w, int x, int y) {
    const XWindowAttributes a = atributos(d, w);
    XImage* i = pixels(d, w, x, y, 1, 1);
    // XGetPixel counts from the corner of the fetched image, here a single pixel, hence 0, 0 and
    // not x, y.
    const Cor c = Cores(d, a).de(XGetPixel(i, 0, 0));
    XDestroyImage(i);
    return c;
}

Retangulo lugar(Display* d, Window w) {
    XWindowAttributes a{};
    Window filho = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &filho))
        return {};
    // The translated point is inside the border, so the border is taken off the position and added
    // twice to the size: an 800 x 600 window with a border of 2 and its inside at (102, 52) gives
    // 100, 50, 804, 604.
    return {x - a.border_width, y - a.border_width, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

std::vector<std::pair<int, int>> pontos_sobre(const Retangulo& jogo) {
    std::vector<std::pair<int, int>> pontos;
    // Kept 2 pixels in from the edges (797 of 0..799, 597 of 0..599), so that every point is on
    // the window. With `jogo` at (100, 50) they run from (102, 52) to (897, 647).
    for (const int px : {2, 400, 797})
        for (const int py : {2, 300, 597}) pontos.emplace_back(jogo.x + px, jogo.y + py);
    return pontos;
}

bool pede_fechar(Display* d, Window w) {
    for (;;) {
        Window raiz, pai, *filhos = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &raiz, &pai, &filhos, &n)) return false;
        if (filhos) XFree(filhos);
        if (pai == raiz) break;
        w = pai;
    }
    const Atom protocolos = XInternAtom(d, "WM_PROTOCOLS", False), fechar = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Atom* aceitos = nullptr;
    int n = 0;
    bool aceita = false;
    // WM_PROTOCOLS lists the requests the window's program understands; one that does not name
    // WM_DELETE_WINDOW is sent nothing.
    if (XGetWMProtocols(d, w, &aceitos, &n)) {
        aceita = std::find(aceitos, aceitos + n, fechar) != aceitos + n;
        XFree(aceitos);
    }
    if (!aceita) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocolos;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(fechar);
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected. True from here means the request was sent, not that the program has
    // closed.
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    return true;
}

void aperta(Display* d, const char* t) { tecla(d, t, true); }
void solta(Display* d, const char* t) { tecla(d, t, false); }

void segura(Display* d, std::initializer_list<const char*> teclas, milliseconds quanto) {
    // Let go in the reverse order, so that no key is ever held alone that
    // was not held alone at the start.
    for (const char* t : teclas) aperta(d, t);
    std::this_thread::sleep_for(quanto);
    for (auto t = std::rbegin(teclas); t != std::rend(teclas); ++t) solta(d, *t);
    // Returns only once the server has handled the releases.
    XSync(d, False);
}

MudancasDeMapa::MudancasDeMapa(const std::string& tela) : d_(XOpenDisplay(tela.c_str())) {
    if (!d_) throw std::runtime_error("cannot open display " + tela);
    int n = 0;
    XDeviceInfo* dispositivos = XListInputDevices(d_, &n);
    // Takes the first extension keyboard that is not XTest's own, as presses must alternate
    // between two devices for the keymap to change.
    for (int i = 0; i < n && !teclado; ++i)
        if (dispositivos[i].use == IsXExtensionKeyboard && !std::strstr(dispositivos[i].name, "XTEST"))
            teclado = dispositivos[i].id;
    if (dispositivos) XFreeDeviceList(dispositivos);
    if (!teclado) {
        // The destructor does not run after a throw here, so the connection is closed by hand.
        XCloseDisplay(d_);
        throw std::runtime_error("the server on " + tela + " has no keyboard of its own besides XTest's");
    }
    // Started last: the thread uses d_ and teclado from its first step.
    fio = std::thread([this] { troca(); });
}

MudancasDeMapa::~MudancasDeMapa() {
    para = true;
    // The thread must be over before the connection it uses is closed.
    fio.join();
    XCloseDisplay(d_);
}

void MudancasDeMapa::troca() {
    XDevice* proprio = XOpenDevice(d_, teclado);
    // F12: no key of the game's, and none that any window here answers.
    const KeyCode k = XKeysymToKeycode(d_, XStringToKeysym("F12"));
    while (!para) {
        // Even passes use the server's keyboard, odd ones XTest's. If the device could not be
        // opened, all go through XTest. The stop flag is read only between passes, so the key is
        // never left down.
        const bool xtest = vezes % 2 != 0;
        for (const bool desce : {true, false}) {
            if (xtest || !proprio) XTestFakeKeyEvent(d_, k, desce, CurrentTime);
            else XTestFakeDeviceKeyEvent(d_, proprio, k, desce, nullptr, 0, CurrentTime);
        }
        XSync(d_, False);
        ++vezes;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (proprio) XCloseDevice(d_, proprio);
    XSync(d_, False);
}

std::string ajustes(Display* d) {
    XKeyboardState t{};
    XGetKeyboardControl(d, &t);
    int acelera = 0, divide = 0, limiar = 0;
    XGetPointerControl(d, &acelera, &divide, &limiar);
    std::ostringstream os;
    os << "LEDs " << std::hex << t.led_mask << std::dec << ", auto-repeat " << (t.global_auto_repeat ? "on" : "off")
       << " for keys";
    // One bit per key code, 256 in 32 bytes. Going through unsigned char keeps a byte of 0xFF as
    // "ff"; a negative char would print as "ffffffff".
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

std::optional<std::vector<std::string>> linha_da_mensagem(pid_t jogo, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    do {
        std::error_code erro;
        // Processes come and go during the scan, so errors are taken as a code instead of an
        // exception; one ends this pass, and the next starts afresh.
        for (std::filesystem::directory_iterator i("/proc", erro), fim_dir; !erro && i != fim_dir; i.increment(erro)) {
            const auto& p = *i;
            const std::string nome = p.path().filename();
            if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string estado = processo::conteudo(p.path() / "stat");
            // The line reads like "812 (xmessage) S 640 ...". The name may itself hold spaces or
            // parentheses, so the last ')' is the one that ends it; two characters on come the
            // state, S, and the parent, 640.
            const auto fecha = estado.rfind(')');
            if (fecha == std::string::npos || estado.find("(xmessage)") == std::string::npos) continue;
            std::istringstream campos(estado.substr(fecha + 2));
            char st;
            pid_t pai = 0;
            campos >> st >> pai;
            if (pai != jogo) continue;
            std::vector<std::string> args;
            std::istringstream linha(processo::conteudo(p.path() / "cmdline"));
            // Arguments are separated by NUL bytes, so a message with line breaks stays one
            // argument.
            for (std::string a; std::getline(linha, a, '\0');) args.push_back(a);
            // A process that is ending has an empty command line; the search goes on past it.
            if (!args.empty()) return args;
        }
        std::this_thread::sleep_for(milliseconds(20));
    } while (relogio::now() < fim);
    return std::nullopt;
}

bool fecha_mensagem(Display* d, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    do {
        if (Window w = procura_por_nome(d, DefaultRootWindow(d), "xmessage")) {
            // Its OK is the default button: Return presses it.
            XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
            XSync(d, False);
            segura(d, {"Return"}, milliseconds(100));
            // The key has been pressed and let go; whether the box has gone is for sem_mensagem to
            // tell.
            return true;
        }
        std::this_thread::sleep_for(milliseconds(20));
    } while (relogio::now() < fim);
    return false;
}

bool sem_mensagem(Display* d, milliseconds prazo) {
    const auto fim = relogio::now() + prazo;
    for (;;) {
        XSync(d, False);
        // Looks before checking the time, so a deadline of zero asks whether a box is up right
        // now.
        if (!procura_por_nome(d, DefaultRootWindow(d), "xmessage")) return true;
        if (relogio::now() >= fim) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

std::string xmessage() {
    const std::string onde = processo::roda("command -v xmessage").texto;
    // Drops the newline the command prints after the path. Without one, find gives npos and substr
    // keeps the whole text.
    return onde.substr(0, onde.find('\n'));
}

Imagem desenho_do_xmessage(const Servidor& x, const std::vector<std::string>& args, const std::string& local) {
    processo::Processo caixa(xmessage(), "/", {"DISPLAY=" + x.nome(), "LC_ALL=" + local}, args);
    const Window w = janela_por_classe(x.d(), "xmessage", processo::paciencia);
    if (!w) throw std::runtime_error("xmessage showed no box: " + caixa.erro());
    const Imagem img = desenho(x.d(), w);
    caixa.sinaliza(SIGTERM);
    caixa.espera(processo::paciencia);
    // The process has ended, but the server may take a moment more to drop its window; waiting
    // keeps the next search by that name from finding this box.
    sem_mensagem(x.d(), processo::paciencia);
    return img;
}

}  // namespace janela
