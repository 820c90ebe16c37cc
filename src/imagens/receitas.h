#pragma once
// How a picture becomes one the game reads, with ImageMagick: each way a
// picture can be wrong or be made is a few named steps, written out as the
// commands a player types on Linux (convert) or Windows (magick). The
// game's refusals and notes show these, tools/receitas.cpp prints them for
// the manual page and README.txt, and a test holds README.md to them.
#include <cstddef>
#include <string>
#include <vector>

namespace imagem {

// Where a picture goes in the game: a player's sprite sheet or the sea.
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
// Characters, not bytes: a line with an accented folder is as wide as its letters.
std::size_t colunas(const std::string& s);
std::string tamanho(int l, int a);  // "800 x 600"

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

// Its steps, and what the player is told before and after the commands.
struct Receita {
    std::vector<Passo> passos;
    std::string porque;
    std::string depois = {};
};

// A picture of that kind (named `formato`) saved as a BMP for that place.
Receita converte(Tipo tipo, imagem::Vaga vaga, const std::string& formato);
Receita recorta(imagem::Vaga vaga);  // too large: cropped, never scaled
Receita ladrilha();                  // a sea too short: tiled from its top

// The command that makes `origem` into the BMP `destino`: on Linux one
// convert, broken between its options into lines of at most `largura`, each
// but the last ending in the shell's continuation; on Windows one magick on
// one line, which neither cmd nor PowerShell continues alike.
std::vector<std::string> comandos(const Receita& r, imagem::Vaga vaga, const std::string& origem,
                                  const std::string& destino, Sistema s);
// The same conversion in GIMP, to the file `nome`, as a clause.
std::string gimp(const Receita& r, imagem::Vaga vaga, const std::string& nome);
std::string renomeia(const std::string& de, const std::string& para, Sistema s);
// A word as that system's shell takes it whole.
std::string aspas(const std::string& palavra, Sistema s);

}  // namespace receita
