# Shared by scripts/run and scripts/test: sourced, not run.

raiz=$(cd "$(dirname "$0")/.." && pwd)

# One short line on what comes next, on standard error, so that a script
# whose last line of output is its result can still say it.
passo() { printf '%s\n' "$*" >&2; }

# Installs whichever of the named Debian packages are missing. apt's own
# output goes to a log, shown if it fails.
instala() {
  faltam=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || faltam="$faltam $p"
  done
  [ -z "$faltam" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  passo "Installing Debian packages (a minute or so on a new machine):$faltam"
  registro=$(mktemp)
  # shellcheck disable=SC2086
  if ! { $sudo apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $faltam; } \
      > "$registro" 2>&1; then
    cat "$registro" >&2
    rm -f "$registro"
    echo "installing the packages failed" >&2
    return 1
  fi
  rm -f "$registro"
}

# What building the game needs (libpng for the art tool); x11-utils and the
# fonts give the library's message box (xmessage) something to show with.
pacotes_do_jogo="g++ make cmake pkg-config liballegro4-dev libpng-dev x11-utils xfonts-base"

constroi() {
  passo "Building in build/"
  cmake -S "$raiz" -B "$raiz/build" "$@" >/dev/null
  cmake --build "$raiz/build" -j "$(nproc)"
}

# Allegro's own source, from Debian's source package, unpacked under $1;
# prints the source folder. Goes through a private apt set-up whose one entry
# is the machine's own Debian entry turned into deb-src, so the machine's apt
# is left as it is. Kept once fetched.
fonte_allegro() {
  destino=$1
  pronto=$(ls -d "$destino"/allegro-4.4.*/ 2>/dev/null | head -n 1)
  if [ -n "$pronto" ] && [ -f "$pronto/src/bmp.c" ]; then echo "${pronto%/}"; return 0; fi
  passo "Fetching Allegro's source from Debian's source package"
  apt_dir="$destino/apt"
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/partes" "$apt_dir/listas/partial" "$apt_dir/cache/archives/partial" "$destino/baixado"
  # The first entry of the machine's that is not the security archive.
  entrada=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    entrada=$(awk 'BEGIN { RS = ""; FS = "\n" }
      /(^|\n)Types:[^\n]*deb/ && !/Suites:[^\n]*-security/ { print; exit }' "$f" |
      grep -v '^#' | sed 's/^Types:.*/Types: deb-src/')
    [ -n "$entrada" ] && { printf '%s\n' "$entrada" > "$apt_dir/partes/fonte.sources"; break; }
  done
  if [ -z "$entrada" ]; then
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      entrada=$(grep -E '^deb[[:space:]]' "$f" | grep -v -- '-security' | head -n 1 | sed 's/^deb/deb-src/')
      [ -n "$entrada" ] && { printf '%s\n' "$entrada" > "$apt_dir/partes/fonte.list"; break; }
    done
  fi
  [ -n "$entrada" ] || { echo "no Debian entry in /etc/apt to fetch Allegro's source from" >&2; return 1; }
  set -- -o Dir::Etc::SourceParts="$apt_dir/partes" -o Dir::Etc::SourceList=/dev/null \
    -o Dir::State::Lists="$apt_dir/listas" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root
  apt-get "$@" update -qq >&2
  # Only the upstream tarball is needed; the Debian part and even the .dsc
  # may be missing from the mirror.
  (cd "$destino/baixado" && apt-get "$@" -qq source --download-only allegro4.4 >/dev/null 2>&1) || true
  tarball=$(ls "$destino"/baixado/allegro4.4_*.orig.tar.gz 2>/dev/null | head -n 1)
  [ -n "$tarball" ] || { echo "could not fetch Allegro's source" >&2; return 1; }
  # Its SHA-256 as the archive's signed Sources index gives it.
  nome=$(basename "$tarball")
  esperado=$(apt-cache "$@" showsrc allegro4.4 2>/dev/null | awk -v nome="$nome" '
    /^Checksums-Sha256:/ { em = 1; next } /^[^ ]/ { em = 0 }
    em && $3 == nome { print $1; exit }')
  obtido=$(sha256sum "$tarball" | cut -d' ' -f1)
  [ -n "$esperado" ] && [ "$esperado" = "$obtido" ] ||
    { echo "Allegro's source does not match its checksum" >&2; return 1; }
  tar -xzf "$tarball" -C "$destino"
  pronto=$(ls -d "$destino"/allegro-4.4.*/ | head -n 1)
  echo "${pronto%/}"
}
