#pragma once
// What the advice does otherwise on each platform: how a name and a colour
// are quoted, how ImageMagick is run and a file renamed, how to let the
// game read a file, where the template lies, where to start the game from,
// and whether links are followed to name a file. mensagem_posix.cpp and
// mensagem_windows.cpp each define these; only mensagem.cpp calls them.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace mensagem::detalhe {

// Characters, not bytes: a line with a player's accented folder in it is as
// wide as its letters.
std::size_t colunas(const std::string& s);

// The template a sheet is painted on, as a checkout, the installed game
// and the Windows zip each hold it.
constexpr const char* nome_do_modelo = "modelo-folha.png";

// ImageMagick's work on a picture, as groups of options run in this order.
using Passos = std::vector<std::string>;

// Prose is broken into short lines, but on Windows, whose box wraps it
// itself; paths and commands go as they are.
class Texto {
public:
    void prosa(const std::string& s);
    void linha(const std::string& s) { texto += s + "\n"; }
    std::string fim() const { return texto.substr(0, texto.size() - 1); }

private:
    std::string texto;
};

std::string aspas(const std::string& s);
std::string cor(const std::string& hex);
// A word the shell must not take for anything else (bash's history '!').
std::string sem_historia(const std::string& s);
void magick(Texto& t, const std::string& origem, const Passos& passos, const std::string& nome);
void renomeia(Texto& t, const std::string& de, const std::string& para);
void deixa_ler(Texto& t, const std::string& completo);
std::filesystem::path modelo();
void onde_iniciar(Texto& t, const std::string& caminho);
// The file the player knows: on Linux the launcher's folder of links is not
// where the player's picture is.
std::filesystem::path segue_links(std::filesystem::path p);

}  // namespace mensagem::detalhe
