#pragma once
// How a picture becomes one the game reads, with ImageMagick: each way a
// picture can be wrong or be made is a few named steps, written out as the
// commands a player types on Linux (convert) or Windows (magick). The
// game's refusals and notes show these, and tools/receitas.cpp prints them
// for the manual page and README.txt (and a test holds README.md to them),
// so every place that shows a recipe shows one of these.
#include <cstddef>
#include <string>
#include <vector>

namespace imagem {

// Where a picture goes in the game: a player's sprite sheet or the sea. The
// sizes it needs, and the way to mend it, follow from it.
enum class Vaga { folha, mar };

}  // namespace imagem

namespace receita {

enum class Sistema { posix, windows };
#ifdef _WIN32
constexpr Sistema este = Sistema::windows;
#else
constexpr Sistema este = Sistema::posix;
#endif

// The longest line of a command, but for a path, which is never broken.
constexpr std::size_t largura = 72;

// Characters, not bytes: a line with a player's accented folder in it is as
// wide as its letters.
std::size_t colunas(const std::string& s);

// What a picture's kind says of its recipe.
struct Tipo {
    bool transparencia = false;  // it can hold transparency (PNG, GIF, a newer BMP, ...)
    bool perdas = false;         // it keeps no colour exact (JPEG, and WebP as a phone saves it)
};

enum class Passo {
    quase_magenta,  // what is within 20% of magenta made transparent
    sobre_magenta,  // flattened onto magenta, through which the sea shows
    sobre_o_mar,    // flattened onto the sea's blue: magenta in a sea shows black
    recorte,        // cut from the top left corner to the size its place needs
    ladrilho,       // copies of its top rows, one under the other, as tall as the sea
};

// A recipe: its steps, and what the player is told before and after the
// commands.
struct Receita {
    std::vector<Passo> passos;
    std::string porque;
    std::string depois = {};
};

// A picture of that kind saved as a BMP for that place; `formato` names the
// kind in the why ("JPEG").
Receita converte(Tipo tipo, imagem::Vaga vaga, const std::string& formato);
// Too large: cropped, never scaled.
Receita recorta(imagem::Vaga vaga);
// A sea too short for the window: made whole by tiling its top.
Receita ladrilha();

// The commands that make `origem` into the BMP `destino`, a line each, as
// typed on that system. On Linux one convert, broken between its options
// into lines of at most `largura`, each but the last ending in the shell's
// continuation. On Windows, whose box breaks a long line, one short magick
// a step through a file t, unless `numa_linha` (a text file's).
std::vector<std::string> comandos(const Receita& r, imagem::Vaga vaga, const std::string& origem,
                                  const std::string& destino, Sistema s, bool numa_linha = false);
// The same in GIMP, for a conversion: how to flatten it, and how to export.
std::string gimp(const Receita& r, imagem::Vaga vaga);
std::string renomeia(const std::string& de, const std::string& para, Sistema s);

// A word as that system's shell takes it whole.
std::string aspas(const std::string& palavra, Sistema s);

}  // namespace receita
