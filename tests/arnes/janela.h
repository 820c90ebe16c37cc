#pragma once
// The game as a player meets it: its own X server, real key events through
// XTest, what the window shows and the message box it puts up.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <X11/Xlib.h>

namespace janela {

using std::chrono::milliseconds;

// Xvfb on a free display, at the given depth, 1024 x 768 unless told
// ("1600x1200"); it dies with the process that started it, even one that
// crashes.
class Servidor {
public:
    explicit Servidor(int profundidade = 24, const std::string& tamanho = "1024x768");
    ~Servidor();
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;

    const std::string& nome() const { return nome_; }
    Display* d() const { return d_; }
    pid_t pid() const { return pid_; }
    // Kills it at once, as a crashed desktop goes. The test's own connection
    // is closed first (Xlib ends a program whose server is lost), so d() is
    // null from here on.
    void mata();

private:
    void para();

    pid_t pid_ = -1;
    std::string nome_;
    Display* d_ = nullptr;
};

struct Cor {
    int r = 0, g = 0, b = 0;
    // Within what a 15-bit display keeps of a channel.
    bool perto(const Cor& o) const { return std::abs(r - o.r) <= 8 && std::abs(g - o.g) <= 8 && std::abs(b - o.b) <= 8; }
    bool operator==(const Cor& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::string texto(const Cor& c);

struct Imagem {
    int largura = 0, altura = 0;
    std::vector<Cor> px;
    const Cor& em(int x, int y) const;  // throws outside the image
    // Written as a binary PPM, for a person to look at after a failure.
    void grava(const std::string& caminho) const;
    bool operator==(const Imagem& o) const { return largura == o.largura && altura == o.altura && px == o.px; }
};

// The game's 800 x 600 window, once it shows, given the keyboard, unless
// `foca` is false (the library lets go of every key a window held when it
// loses the keyboard, as it does when given it from the pointer's
// keeping); 0 if none shows in time.
Window janela_do_jogo(Display* d, milliseconds prazo, bool foca = true);
// The first window whose class name is `classe`, focused, once it shows.
Window janela_por_classe(Display* d, const char* classe, milliseconds prazo);
// The top-level window holding `w` (the root's child), where a program's
// class and icon are set; `w` may be a drawing child of it, which is as
// large and found as easily. 0 if `w` is gone.
Window topo(Display* d, Window w);
// What the window shows; throws, saying so, when the window is gone (the
// game ended or crashed).
Imagem captura(Display* d, Window w);
// Waits for the game's first frame, anything but black in the window: the
// game installs its keyboard after opening the window and before it draws,
// so keys pressed from then on are seen as they come.
bool espera_quadro(Display* d, Window w, milliseconds prazo);
Cor captura(Display* d, Window w, int x, int y);  // one pixel
// What the window shows once it has drawn itself: more than one colour,
// and the same in captures a moment apart; throws if it has not within
// processo::paciencia.
Imagem desenho(Display* d, Window w);
// Where xmessage is, for a test that starts one itself.
std::string xmessage();
// What xmessage draws with `args` in the locale `local` on `x`, once it has
// drawn itself; gone again before this returns. Throws if it shows no box.
Imagem desenho_do_xmessage(const Servidor& x, const std::vector<std::string>& args, const std::string& local);
// Waits for `n` more frames of the game in `w`, seen as changes of its top
// left pixel: the tests' seas give each row a colour of its own, and no
// figure starts over that corner. False if they have not come within
// `prazo`, or the window is gone.
bool espera_quadros(Display* d, Window w, int n, milliseconds prazo);

// A top-level window's place on the screen, border and all; all 0 if it is
// gone.
struct Retangulo {
    int x = 0, y = 0, largura = 0, altura = 0;
    bool cruza(const Retangulo& o) const {
        return x < o.x + o.largura && o.x < x + largura && y < o.y + o.altura && o.y < y + altura;
    }
};
Retangulo lugar(Display* d, Window w);
// Points over the game's 800 x 600 window at `jogo`: its corners, the
// middle of each edge and its middle.
std::vector<std::pair<int, int>> pontos_sobre(const Retangulo& jogo);

// What a window manager sends when its close button or Alt+F4 is pressed:
// WM_DELETE_WINDOW to the top-level window holding `w`. False if that
// window does not take the request (names no WM_DELETE_WINDOW).
bool pede_fechar(Display* d, Window w);

void aperta(Display* d, const char* tecla);  // e.g. "Escape", "Up", "w"
void solta(Display* d, const char* tecla);
// Holds the keys for a while, long enough for the game to see them.
void segura(Display* d, std::initializer_list<const char*> teclas, milliseconds quanto);

// Keymap changes, as a second keyboard makes them: a key that the game does
// not read, pressed and let go in turn through the server's own keyboard
// and through XTest, over and over. Each press comes from another device
// than the last, and the server tells every client that the keymap changed
// (a MappingNotify, which the library answers by reading the keymap and its
// settings again). On a connection and a thread of their own, until
// destroyed; stop them before the server goes.
class MudancasDeMapa {
public:
    explicit MudancasDeMapa(const std::string& tela);
    ~MudancasDeMapa();
    MudancasDeMapa(const MudancasDeMapa&) = delete;
    MudancasDeMapa& operator=(const MudancasDeMapa&) = delete;
    // How many changes so far.
    long quantas() const { return vezes; }

private:
    void troca();
    Display* d_ = nullptr;
    unsigned long teclado = 0;  // the server's own keyboard, as XInput names it
    std::atomic<bool> para{false};
    std::atomic<long> vezes{0};
    std::thread fio;
};

// What a program may change of the server for every client, and should give
// back when it ends: the keyboard's LEDs, auto-repeat, click and bell, and
// the pointer's acceleration. As text, to compare and to show.
std::string ajustes(Display* d);

// The game's message box (xmessage): the text the game put in it, once it is up
// (read from the box's own command line), and a press of its OK button.
std::optional<std::string> mensagem(pid_t jogo, milliseconds prazo);
// The box's whole command line, its program's name first.
std::optional<std::vector<std::string>> linha_da_mensagem(pid_t jogo, milliseconds prazo);
bool fecha_mensagem(Display* d, milliseconds prazo);
// Whether no message box is on the screen, or none is left within `prazo`.
bool sem_mensagem(Display* d, milliseconds prazo);

}  // namespace janela
