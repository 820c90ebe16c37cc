#pragma once
// What the advice does otherwise on each platform: how prose is laid out,
// how to let the game read a file, where the template lies, where to start
// the game from, and whether links are followed to name a file.
// mensagem_posix.cpp and mensagem_windows.cpp each define these; only
// mensagem.cpp calls them.
#include <filesystem>
#include <string>

namespace mensagem::detalhe {

// The template a sheet is painted on, as a checkout, the installed game
// and the Windows zip each hold it.
constexpr const char* nome_do_modelo = "modelo-folha.png";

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

void deixa_ler(Texto& t, const std::string& completo);
std::filesystem::path modelo();
void onde_iniciar(Texto& t, const std::string& caminho);
// The file the player knows: on Linux the launcher's folder of links is not
// where the player's picture is.
std::filesystem::path segue_links(std::filesystem::path p);

}  // namespace mensagem::detalhe
