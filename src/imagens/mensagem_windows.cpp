#include "imagens/mensagem_plataforma.h"

#include <windows.h>

namespace fs = std::filesystem;

namespace mensagem::detalhe {

namespace {

fs::path programa() {
    std::wstring b(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, b.data(), static_cast<DWORD>(b.size()));
        if (n == 0) return {};
        if (n < b.size()) return fs::path(b.substr(0, n));
        b.resize(b.size() * 2);
    }
}

}  // namespace

void Texto::prosa(const std::string& s) { texto += s + "\n"; }

// The same in cmd and in PowerShell.
std::string aspas(const std::string& s) {
    return s.find_first_of(" &'()#,;`$@{}") == std::string::npos ? s : "\"" + s + "\"";
}
std::string cor(const std::string& hex) { return "\"" + hex + "\""; }
std::string sem_historia(const std::string& s) { return s; }

// The box lays its text out in a column about 48 characters wide under
// Wine, and breaks a longer line at a space or a hyphen: so one short whole
// command a step, through a file t.
void magick(Texto& t, const std::string& origem, const Passos& passos, const std::string& nome) {
    t.linha("magick " + aspas(origem) + " PNG:t");
    for (const std::string& p : passos) t.linha("magick t " + p + " t");
    t.linha("magick t BMP3:" + aspas(nome));
    t.linha("del t");
}

void renomeia(Texto& t, const std::string& de, const std::string& para) {
    t.linha("ren " + aspas(de) + " " + aspas(para));
}

void deixa_ler(Texto& t, const std::string&) {
    t.prosa("Close any program that keeps it open, or let your user read it: in the file's Properties, on "
            "the Security tab.");
}

fs::path modelo() {
    std::error_code erro;
    const fs::path exe = programa();
    const fs::path ao_lado = exe.parent_path() / nome_do_modelo;
    return !exe.empty() && fs::is_regular_file(ao_lado, erro) ? ao_lado : fs::path();
}

// Explorer runs an exe opened inside a zip alone, from a temporary folder;
// a shortcut without "Start in" runs it from another folder.
void onde_iniciar(Texto& t, const std::string& caminho) {
    std::error_code erro;
    const fs::path exe = programa();
    const std::string nome_do_exe = exe.empty() ? "jogo.exe" : exe.filename().u8string();
    if (!exe.empty() && fs::exists(exe.parent_path() / fs::u8path(caminho), erro)) {
        t.prosa("The pictures are beside " + nome_do_exe + ", in its own folder:");
        t.linha(exe.parent_path().u8string());
        t.prosa("but the game was started in another. Start " + nome_do_exe +
                " from its own folder; in a shortcut, set \"Start in\" to that folder.");
    } else {
        t.prosa("If you started " + nome_do_exe + " from inside the zip, extract the whole folder first "
                "(Extract All), then start " + nome_do_exe + " there.");
    }
}

fs::path segue_links(fs::path p) { return p; }

}  // namespace mensagem::detalhe
