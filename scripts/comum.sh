# Shared by scripts/run and scripts/test: sourced, not run.

raiz=$(cd "$(dirname "$0")/.." && pwd)

# Installs whichever of the named Debian packages are missing.
instala() {
  faltam=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || faltam="$faltam $p"
  done
  [ -z "$faltam" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  echo "Installing:$faltam"
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $faltam >/dev/null
}

# What building the game needs; x11-utils and the fonts give the library's
# message box (xmessage) something to show with.
pacotes_do_jogo="g++ make cmake pkg-config liballegro4-dev x11-utils xfonts-base"

constroi() {
  cmake -S "$raiz" -B "$raiz/build" "$@" >/dev/null
  cmake --build "$raiz/build" -j "$(nproc)"
}
