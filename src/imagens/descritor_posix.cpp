#include "imagens/descritor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bmp {

// Non-blocking, in case a FIFO took the file's place since the look.
Descritor::Descritor(const char* caminho) : fd(open(caminho, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}

Descritor::~Descritor() {
    if (fd >= 0) close(fd);
}

bool Descritor::regular(std::uint64_t& tamanho) const {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    tamanho = static_cast<std::uint64_t>(st.st_size);
    return true;
}

long long Descritor::le(unsigned char* b, std::size_t n, std::uint64_t pos) const {
    return pread(fd, b, n, static_cast<off_t>(pos));
}

}  // namespace bmp
