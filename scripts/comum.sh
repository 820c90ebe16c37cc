# shellcheck shell=sh
# Shared by the scripts in this folder: sourced, not run. What it sets, they
# use, which shellcheck cannot see from here:
# shellcheck disable=SC2034

# An exported CDPATH would make cd print the folder, and a folder read
# from cd's output two lines.
unset CDPATH
# Whether this process holds the lock of the checkout $1 on descriptor 9.
# shellcheck disable=SC3013 # dash's test has -ef, as bash's does
tem_trava() { [ /proc/self/fd/9 -ef "$1/.trava" ]; }
# The sources this script came with: the folder above its own file, every
# link resolved, so that a script started through a link to it or to
# scripts/ finds its own. They are the checkout, but for the release, which
# runs the scripts of its export for the checkout it was started in and
# hands them that checkout (JOGO_RAIZ) with its lock.
fontes=$(dirname -- "$(dirname -- "$(readlink -f -- "$0")")")
raiz=$fontes
if [ -n "${JOGO_RAIZ:-}" ] && tem_trava "$JOGO_RAIZ"; then raiz=$JOGO_RAIZ; fi

# One short line on what comes next, on standard error, so that a script
# whose last line of output is its result can still say it.
passo() { printf '%s\n' "$*" >&2; }

# One run at a time in a checkout: the scripts share build/ and the other
# build folders, and two at once break each other's builds. A script holds
# the lock on .trava through descriptor 9 until it ends, and one it calls
# shares it; what may outlive the script (the tests, the game) is started
# with 9 closed, so that a process left running keeps no one waiting.
trava="$raiz/.trava"
tem_trava "$raiz" || exec 9>> "$trava"
if ! flock -n 9; then
  passo "Another script is running in $raiz: waiting for it to end"
  flock 9
fi

# Whether this script can run a command as root: it is root, or there is
# sudo. With neither, it says in one line why ($1) and what to run as root
# (the rest), and fails.
pode_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  command -v sudo >/dev/null 2>&1 && return 0
  motivo=$1
  shift
  printf '%s: %s; as root, run: %s\n' "$0" "$motivo" "$*" >&2
  return 1
}
# Runs a command as root, once pode_root has said it can.
como_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs whichever of the named Debian packages (NAME, or NAME:ARCH) are
# missing. dpkg-query gives a status for each architecture a package is
# installed for; a name alone asks for this machine's own (or all). apt's
# own output goes to a log, shown if it fails; apt waits for another's lock.
instala() {
  nativa=$(dpkg --print-architecture)
  faltam=""
  for p in "$@"; do
    case $p in
      *:*) quer=${p##*:} ;;
      *) quer=$nativa ;;
    esac
    dpkg-query -W -f='${Status} ${Architecture}\n' "$p" 2>/dev/null |
      grep -qxE "[a-z]+ ok installed ($quer|all)" || faltam="$faltam $p"
  done
  [ -z "$faltam" ] && return 0
  # shellcheck disable=SC2086 # a list of package names, split on purpose
  pode_root "missing Debian packages" apt-get install $faltam || return 1
  passo "Installing Debian packages (a minute or so on a new machine):$faltam"
  registro=$(mktemp)
  # sudo resets the environment: env passes the variable through.
  # shellcheck disable=SC2086
  if ! { como_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq &&
      como_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
        install -y -qq --no-install-recommends --no-remove $faltam; } > "$registro" 2>&1; then
    cat "$registro" >&2
    rm -f "$registro"
    echo "installing the packages failed" >&2
    return 1
  fi
  rm -f "$registro"
}

# What building the game needs (libpng for the art tool); x11-utils and the
# fonts give the library's message box (xmessage) something to show with.
pacotes_do_jogo="g++ make cmake pkg-config liballegro4-dev libpng-dev $(grep -v "^#" "$raiz/pacote/recomendados")"

# Runs a command with none of the builder's environment but PATH, and the
# NAME=VALUE words before it: no CFLAGS, CXXFLAGS, CPPFLAGS, LDFLAGS,
# MAKEFLAGS, CMAKE_*, CC, CXX, PKG_CONFIG_*, DESTDIR nor anything else a
# compiler, make, CMake or a packer reads reaches what it builds.
sem_ambiente() { env -i PATH="$PATH" "$@"; }

constroi() {
  passo "Building in build/"
  cmake -S "$raiz" -B "$raiz/build" "$@" >/dev/null
  cmake --build "$raiz/build" -j "$(nproc)"
}

# The sources a script builds and the folder it builds them in: SOURCES
# BUILD as given, or with none the checkout and $2. Sets fonte_jogo and
# construcao.
pastas() {  # USAGE DEFAULT_BUILD [SOURCES BUILD]
  uso=$1 padrao=$2
  shift 2
  case $# in
    0) fonte_jogo=$raiz; construcao=$padrao ;;
    2) fonte_jogo=$(cd -P -- "$1" && pwd -P); mkdir -p -- "$2"; construcao=$(cd -P -- "$2" && pwd -P) ;;
    *) printf 'usage: %s\n' "$uso" >&2; exit 2 ;;
  esac
}

# The project's version, from the CMakeLists.txt in the folder $1.
versao_de() {
  v=$(sed -n 's/^project(jogo VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt")
  [ -n "$v" ] || { echo "no version in $1/CMakeLists.txt" >&2; return 1; }
  printf '%s\n' "$v"
}

# Every time stamp in what the scripts pack is SOURCE_DATE_EPOCH: when it is
# not set, the date of the newest changelog entry of the sources in $1, which
# they carry themselves (so a build from the tarball, where there is no git,
# gets it too) and which changes only when a release is made. A zip holds
# dates from 1980 to 2107 only.
data_dos_pacotes() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    data=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p;T;q' "$1/pacote/changelog")
    [ -n "$data" ] || { echo "no dated entry in $1/pacote/changelog" >&2; return 1; }
    SOURCE_DATE_EPOCH=$(date -u -d "$data" +%s)
  fi
  case $SOURCE_DATE_EPOCH in
    '' | *[!0-9]*) ok=0 ;;
    *) ok=1 ;;
  esac
  if [ "$ok" = 0 ] || [ "${#SOURCE_DATE_EPOCH}" -gt 10 ] ||
     [ "$SOURCE_DATE_EPOCH" -lt 315532800 ] || [ "$SOURCE_DATE_EPOCH" -gt 4354819199 ]; then
    printf 'SOURCE_DATE_EPOCH must be seconds since 1970 from 1980 to 2107, not "%s"\n' "$SOURCE_DATE_EPOCH" >&2
    return 1
  fi
  export SOURCE_DATE_EPOCH
}

# Allegro's source, from Debian's source package, unpacked under $1;
# prints the source folder. Goes through a private apt set-up whose one entry
# is the machine's own Debian entry turned into deb-src, so the machine's apt
# is left as it is. Kept once fetched.
fonte_allegro() {
  destino=$1
  for pronto in "$destino"/allegro-4.4.*/; do
    if [ -f "$pronto/src/bmp.c" ]; then printf '%s\n' "${pronto%/}"; return 0; fi
  done
  passo "Fetching Allegro's source from Debian's source package"
  apt_dir="$destino/apt"
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/partes" "$apt_dir/listas/partial" "$apt_dir/cache/archives/partial" "$destino/baixado"
  # The first entry of the machine's that is not the security archive.
  entrada=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    entrada=$(awk 'BEGIN { RS = ""; FS = "\n" }
      /(^|\n)Types:[^\n]*deb/ && !/Suites:[^\n]*-security/ {
        for (i = 1; i <= NF; i++) if ($i !~ /^#/) { sub(/^Types:.*/, "Types: deb-src", $i); print $i }
        exit
      }' "$f")
    [ -n "$entrada" ] && { printf '%s\n' "$entrada" > "$apt_dir/partes/fonte.sources"; break; }
  done
  if [ -z "$entrada" ]; then
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      entrada=$(awk '/^deb[ \t]/ && !/-security/ { sub(/^deb/, "deb-src"); print; exit }' "$f")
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
  tarball=""
  for t in "$destino"/baixado/allegro4.4_*.orig.tar.gz; do
    [ -f "$t" ] && { tarball=$t; break; }
  done
  [ -n "$tarball" ] || { echo "could not fetch Allegro's source" >&2; return 1; }
  # Its SHA-256 as the archive's signed Sources index gives it.
  apt-cache "$@" showsrc allegro4.4 > "$apt_dir/showsrc" 2>&1 ||
    { cat "$apt_dir/showsrc" >&2; echo "apt-cache could not show Allegro's source package" >&2; return 1; }
  esperado=$(awk -v nome="${tarball##*/}" '
    /^Checksums-Sha256:/ { em = 1; next } /^[^ ]/ { em = 0 }
    em && $3 == nome { print $1; exit }' "$apt_dir/showsrc")
  obtido=$(sha256sum < "$tarball")
  obtido=${obtido%% *}
  if [ -z "$esperado" ] || [ "$esperado" != "$obtido" ]; then
    echo "Allegro's source does not match its checksum" >&2
    return 1
  fi
  tar -xzf "$tarball" -C "$destino"
  for pronto in "$destino"/allegro-4.4.*/; do
    if [ -f "$pronto/src/bmp.c" ]; then printf '%s\n' "${pronto%/}"; return 0; fi
  done
  echo "Allegro's source tarball holds no allegro-4.4.*/src/bmp.c" >&2
  return 1
}
