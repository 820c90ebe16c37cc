#!/bin/sh
# The scripts' own logic, in a copy of scripts/ under a path with a space,
# with cmake, cpack and apt-get replaced by stand-ins that log their
# arguments, ctest and dpkg-query by wrappers round the real ones (ctest on
# one test; dpkg-query on a database where every package asked for is
# installed for two architectures), a planted scripts/windows and
# scripts/arm64, and an exported CDPATH that leads to a decoy: a failed
# Windows or arm64 build fails scripts/test, JOGO_SEM_ARM64=1 leaves the
# arm64 tests out, a filter that matches no test fails, a scripts/ reached
# through a link builds its own checkout, and so does a script started
# through a link to itself, not the comum.sh beside the link; a second run
# in the checkout waits for the first, a process left running holds no
# lock; packages installed for two architectures count as installed, a
# user without root or sudo is told in one line what to run as root
# (apt-get install, or dpkg --add-architecture for scripts/arm64); the
# release refuses a bad SOURCE_DATE_EPOCH and a dist/ that holds files no
# release made before it builds or removes anything; then whole releases
# with cpack stood in for too: a dist/ or SHA256SUMS beside a release that
# names what no release made (a dot file, a name with a newline, a file
# outside dist/, a link, a named pipe) is refused in one line with nothing
# opened or removed, the builder's git settings change no byte and a
# script edited under assume-unchanged does not run, and a release from the
# tarball refuses an edited file. The clone of the working tree that the
# release and space tests make holds the working tree as it is and leaves
# the checkout's index as it was. Last, shellcheck on the scripts.
# Run: roteiros.sh CHECKOUT
# The stand-ins' code is written in single quotes, to expand where it runs.
# shellcheck disable=SC2016
set -eu
# The cases below set these themselves; the caller's would change them.
unset JOGO_SEM_WINDOWS JOGO_SEM_ARM64 SOURCE_DATE_EPOCH
# The fixtures' own git commands, with none of the tester's settings.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
fonte=$1
base=$(cd -P "$(mktemp -d /tmp/jogo-roteiros-XXXXXX)" && pwd -P)
restos="$base/restos"
# Each once: a process id killed before may be another process's by now.
mata_restos() {
  if [ -f "$restos" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done < "$restos"
    : > "$restos"
  fi
}
limpa() {
  mata_restos
  rm -rf "$base"
}
trap limpa EXIT
trap 'exit 130' INT TERM HUP
falhas=0
falha() { printf 'FAILED: %s\n' "$*"; falhas=$((falhas + 1)); }
nl='
'

copia="$base/uma pasta/jogo"
mkdir -p "$copia/scripts" "$copia/pacote" "$copia/build-windows/fontes/allegro-4.4.9/src" "$base/engodo/scripts"
cp "$fonte/scripts/comum.sh" "$fonte/scripts/test" "$fonte/scripts/run" "$fonte/scripts/release" "$copia/scripts/"
cp "$fonte/CMakeLists.txt" "$copia/"
cp "$fonte/pacote/changelog" "$fonte/pacote/recomendados" "$copia/pacote/"
# Allegro's source as if fetched, so that nothing is fetched.
: > "$copia/build-windows/fontes/allegro-4.4.9/src/bmp.c"
# The game scripts/run starts.
mkdir -p "$copia/build"
printf '#!/bin/sh\necho "the game"\n' > "$copia/build/jogo"
chmod +x "$copia/build/jogo"

caminho=$PATH
bin="$base/bin"
mkdir "$bin"
chamadas="$base/chamadas"
nativa=$(dpkg --print-architecture)
outra=arm64
[ "$nativa" != arm64 ] || outra=amd64
# dpkg-query itself, on a database of its own where each package asked for
# is installed for this machine's architecture and another, as one that is
# Multi-Arch: same can be; with FALTA set, none is.
{
  printf '#!/bin/sh\nreal=%s\nnativa=%s\noutra=%s\n' "'$(command -v dpkg-query)'" "$nativa" "$outra"
  cat <<'EOF'
PATH=/usr/bin:/bin
banco=$(mktemp -d)
mkdir "$banco/info" "$banco/updates"
: > "$banco/status"
if [ -z "${FALTA:-}" ]; then
  for a in "$@"; do
    case $a in -*) continue ;; esac
    for arq in "$nativa" "$outra"; do
      printf 'Package: %s\nStatus: install ok installed\nArchitecture: %s\nMulti-Arch: same\nVersion: 1\nMaintainer: t <t@example.org>\nDescription: t\n\n' \
        "${a%%:*}" "$arq" >> "$banco/status"
    done
  done
fi
s=0
DPKG_ADMINDIR=$banco "$real" "$@" || s=$?
rm -rf "$banco"
exit "$s"
EOF
} > "$bin/dpkg-query"
# Logs each argument on a line, but where the release has cleared the
# environment; the first time, waits on the fifo $BLOQUEIA.
cat > "$bin/cmake" <<'EOF'
#!/bin/sh
printf 'cmake\n' >> "${CHAMADAS:-/dev/null}"
printf '%s\n' "$@" >> "${CHAMADAS:-/dev/null}"
anterior=""
for a in "$@"; do [ "$anterior" = -B ] && mkdir -p "$a"; anterior=$a; done
if [ -n "${BLOQUEIA:-}" ] && [ ! -e "$BLOQUEIA.passou" ]; then
  cat "$BLOQUEIA" > /dev/null
  : > "$BLOQUEIA.passou"
fi
exit 0
EOF
# Leaves a process running, as a test may, then runs CTest itself on one
# test, so that the arguments it is given mean what they mean.
{
  printf '#!/bin/sh\nreal=%s\n' "'$(command -v ctest)'"
  cat <<'EOF'
printf 'ctest\n' >> "$CHAMADAS"
sleep 600 > /dev/null 2>&1 &
printf '%s\n' "$!" >> "$RESTOS"
[ -f CTestTestfile.cmake ] || printf 'add_test(um /bin/true)\n' > CTestTestfile.cmake
exec "$real" "$@"
EOF
} > "$bin/ctest"
# apt is never to run here: that it was asked is logged, and it fails.
printf '#!/bin/sh\nprintf "apt-get\\n" >> "$CHAMADAS"\nexit 100\n' > "$bin/apt-get"
# Nor the real sudo, where the tester is not root.
printf '#!/bin/sh\nexec "$@"\n' > "$bin/sudo"
chmod +x "$bin"/*
: > "$restos"
export CHAMADAS="$chamadas" RESTOS="$restos" PATH="$bin:$PATH" CDPATH="$base/engodo"

# A user with neither root nor sudo: every program on the PATH but sudo,
# the stand-ins over them, and an id that says 1000.
sem_sudo="$base/sem-sudo"
mkdir "$sem_sudo"
(
  IFS=:
  for d in $caminho; do
    [ -d "$d" ] && { ln -s -- "$d"/* "$sem_sudo/" 2>/dev/null || true; }
  done
)
for p in sudo id dpkg-query cmake ctest apt-get; do rm -f "$sem_sudo/$p"; done
cp "$bin/dpkg-query" "$bin/cmake" "$bin/ctest" "$bin/apt-get" "$sem_sudo/"
printf '#!/bin/sh\necho 1000\n' > "$sem_sudo/id"
chmod +x "$sem_sudo/id"

windows_falha() {
  printf '#!/bin/sh\necho "%s"\nexit 1\n' "$copia/build-windows/jogo/jogo-1.2.0-win64.zip" > "$copia/scripts/windows"
  chmod +x "$copia/scripts/windows"
}
zip="$copia/build-windows/jogo/jogo-1.2.0-win64.zip"
windows_ok() {
  mkdir -p "${zip%/*}"
  : > "$zip"
  printf '#!/bin/sh\necho "Packing"\necho "%s"\n' "$zip" > "$copia/scripts/windows"
  chmod +x "$copia/scripts/windows"
}

# The arm64 build, planted: its last line is the package's path.
arm64() {  # STATUS
  printf '#!/bin/sh\necho "%s"\nexit %s\n' "$copia/build-arm64/jogo/jogo_1.2.0_arm64.deb" "$1" > "$copia/scripts/arm64"
  chmod +x "$copia/scripts/arm64"
}
arm64 0

roda() {  # OUT ERR SCRIPT [ARGS]: a script of the copy, run from the copy; sets $status
  saida=$1 erro=$2 script=$3
  shift 3
  status=0
  (cd "$copia" && /bin/sh "scripts/$script" "$@") > "$saida" 2> "$erro" || status=$?
}
chamou() { grep -qxF -- "$1" "$chamadas"; }
espera_por() {  # FILE TEXT: until FILE holds TEXT, for two minutes at most
  i=0
  until grep -qF -- "$2" "$1" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -le 1200 ] || return 1
    sleep 0.1
  done
}

# scripts/test: the Windows build's outcome, with and without it.
windows_falha
: > "$chamadas"
roda "$base/o" "$base/e" test
[ "$status" -ne 0 ] || falha "a failed Windows build left scripts/test with status 0"
chamou cmake && falha "scripts/test went on to configure after the Windows build failed"

windows_ok
: > "$chamadas"
roda "$base/o" "$base/e" test
[ "$status" -eq 0 ] || { cat "$base/e"; falha "scripts/test with a working Windows build: status $status"; }
chamou "-DJOGO_TESTES_WINDOWS=ON" || falha "the Windows tests were not asked for"
chamou "-DJOGO_ZIP_WINDOWS=$zip" || falha "the zip's path did not reach CMake whole: $(cat "$chamadas")"
if ! chamou "-S" || ! chamou "$copia"; then falha "CMake was not given the checkout's own folder: $(cat "$chamadas")"; fi
chamou ctest || falha "the tests did not run"
chamou apt-get && falha "packages installed for two architectures were taken as missing: apt ran"
chamou "-DJOGO_ARM64=$copia/build-arm64/jogo" || falha "the arm64 build did not reach CMake: $(cat "$chamadas")"
flock -n "$copia/.trava" true || falha "a process the tests left running holds the checkout's lock"
mata_restos

windows_falha
: > "$chamadas"
export JOGO_SEM_WINDOWS=1
roda "$base/o" "$base/e" test
[ "$status" -eq 0 ] || { cat "$base/e"; falha "JOGO_SEM_WINDOWS=1 scripts/test: status $status"; }
chamou "-DJOGO_TESTES_WINDOWS=OFF" || falha "JOGO_SEM_WINDOWS=1 still asked for the Windows tests"
chamou ctest || falha "JOGO_SEM_WINDOWS=1: the tests did not run"

# The arm64 build's outcome, and JOGO_SEM_ARM64=1.
arm64 1
: > "$chamadas"
roda "$base/o" "$base/e" test
[ "$status" -ne 0 ] || falha "a failed arm64 build left scripts/test with status 0"
chamou cmake && falha "scripts/test went on to configure after the arm64 build failed"
: > "$chamadas"
JOGO_SEM_ARM64=1 roda "$base/o" "$base/e" test
[ "$status" -eq 0 ] || { cat "$base/e"; falha "JOGO_SEM_ARM64=1 scripts/test: status $status"; }
chamou "-DJOGO_ARM64=" || falha "JOGO_SEM_ARM64=1 still asked for the arm64 tests: $(cat "$chamadas")"
arm64 0

# The arguments reach CTest, and a filter that matches no test fails.
for caso in "um 0" "nenhum 1"; do
  JOGO_SEM_ARM64=1 roda "$base/o" "$base/e" test -R "^${caso% *}\$"
  if [ "${caso#* }" = 0 ]; then
    [ "$status" -eq 0 ] || falha "scripts/test -R '^um\$' (a test that is there): status $status: $(cat "$base/o" "$base/e")"
  else
    [ "$status" -ne 0 ] || falha "scripts/test -R '^nenhum\$' matched no test, and its status is 0"
  fi
done
mata_restos

# Through a link to scripts/, from elsewhere: the checkout is the one the
# link leads into, not the link's folder.
mkdir "$base/atalho"
ln -s "$copia/scripts" "$base/atalho/scripts"
: > "$chamadas"
status=0
(cd "$base" && JOGO_SEM_ARM64=1 /bin/sh atalho/scripts/test) > "$base/o" 2> "$base/e" || status=$?
[ "$status" -eq 0 ] || falha "scripts/test through a link to scripts/: status $status: $(cat "$base/e")"
if ! chamou "$copia" || chamou "$base/atalho"; then
  falha "scripts/test through a link to scripts/ took another folder for the checkout: $(cat "$chamadas")"
fi
[ -e "$base/atalho/.trava" ] && falha "scripts/test through a link to scripts/ locked the link's folder"
mata_restos

# Through a link to the script itself, found on the PATH in a folder that
# holds a comum.sh of its own: the script's own comum.sh and checkout.
mkdir "$base/bin do jogador"
ln -s "$copia/scripts/run" "$base/bin do jogador/jrun"
printf ': > "%s"\n' "$base/plantado" > "$base/bin do jogador/comum.sh"
: > "$chamadas"
status=0
(cd "$base" && PATH="$base/bin do jogador:$PATH" jrun) > "$base/o" 2> "$base/e" || status=$?
if [ "$status" -ne 0 ] || ! grep -qx "the game" "$base/o"; then
  falha "scripts/run through a link to it: status $status: $(cat "$base/e")"
fi
chamou "$copia" || falha "scripts/run through a link to it did not build its own checkout: $(cat "$chamadas")"
[ -e "$base/plantado" ] && falha "scripts/run through a link to it ran the comum.sh beside the link"

# Two runs at once: the second waits until the first has ended.
: > "$chamadas"
mkfifo "$base/solta"
(cd "$copia" && BLOQUEIA="$base/solta" exec /bin/sh scripts/test) > "$base/o1" 2> "$base/e1" &
primeiro=$!
if espera_por "$chamadas" cmake; then
  (cd "$copia" && exec /bin/sh scripts/test) > "$base/o2" 2> "$base/e2" &
  segundo=$!
  if espera_por "$base/e2" "waiting for it to end"; then
    [ "$(grep -cx cmake "$chamadas")" -eq 1 ] || falha "the second run built while the first was building"
  else
    falha "the second run did not say it waits: $(cat "$base/e2")"
  fi
  printf 'go\n' > "$base/solta"
  wait "$primeiro" || falha "the first run failed: $(cat "$base/e1")"
  wait "$segundo" || falha "the second run failed: $(cat "$base/e2")"
  [ "$(grep -cx ctest "$chamadas")" -eq 2 ] || falha "not both runs tested: $(cat "$chamadas")"
else
  falha "the first run never reached CMake: $(cat "$base/e1")"
  kill "$primeiro" 2>/dev/null || true
fi
mata_restos
unset JOGO_SEM_WINDOWS

# No root, no sudo: with every package installed (for two architectures)
# scripts/run goes on to build and start the game; with some missing, one
# line says what to run as root.
: > "$chamadas"
status=0
(cd "$copia" && PATH="$sem_sudo" /bin/sh scripts/run) > "$base/o" 2> "$base/e" || status=$?
if [ "$status" -ne 0 ] || ! grep -qx "the game" "$base/o"; then
  falha "scripts/run without root, every package installed for two architectures: status $status: $(cat "$base/e")"
fi
chamou apt-get && falha "scripts/run without root, every package installed, ran apt"
status=0
(cd "$copia" && FALTA=1 PATH="$sem_sudo" /bin/sh scripts/run) > "$base/o" 2> "$base/e" || status=$?
[ "$status" -ne 0 ] || falha "scripts/run with packages missing and no way to install them: status 0"
if [ "$(wc -l < "$base/e")" -ne 1 ] || ! grep -q 'as root, run: apt-get install g++ make cmake' "$base/e"; then
  falha "without root or sudo, not one line on what to install: $(cat "$base/e")"
fi

# scripts/arm64 there, on a dpkg that has no arm64 architecture yet: one
# line on what to run as root, not sudo's own error.
a64="$base/com arm64/jogo"
mkdir -p "$a64/scripts" "$a64/pacote" "$base/dpkg-sem-arm64"
cp "$fonte/scripts/comum.sh" "$fonte/scripts/arm64" "$a64/scripts/"
cp "$fonte/CMakeLists.txt" "$a64/"
cp "$fonte/pacote/changelog" "$fonte/pacote/recomendados" "$a64/pacote/"
status=0
(cd "$a64" && PATH="$sem_sudo" DPKG_ADMINDIR="$base/dpkg-sem-arm64" /bin/sh scripts/arm64) \
  > "$base/o" 2> "$base/e" || status=$?
if [ "$status" -ne 1 ] || [ "$(wc -l < "$base/e")" -ne 1 ] ||
   ! grep -q 'as root, run: dpkg --add-architecture arm64$' "$base/e"; then
  falha "scripts/arm64 without root or sudo: status $status, not one line on what to run as root: $(cat "$base/e")"
fi

# Through a sudo that resets the environment, as sudo's env_reset does, apt
# still runs non-interactive.
mkdir "$base/com-sudo"
cp "$sem_sudo/id" "$base/com-sudo/"
printf '#!/bin/sh\nexec env -i PATH="$PATH" "$@"\n' > "$base/com-sudo/sudo"
printf '#!/bin/sh\nprintf "%%s\\n" "${DEBIAN_FRONTEND:-unset}" >> "%s"\n' "$base/apt" > "$base/com-sudo/apt-get"
chmod +x "$base/com-sudo"/*
status=0
(cd "$copia" && FALTA=1 PATH="$base/com-sudo:$PATH" /bin/sh scripts/run) > "$base/o" 2> "$base/e" || status=$?
[ "$(sort -u "$base/apt" 2>/dev/null)" = noninteractive ] ||
  falha "apt under sudo did not get DEBIAN_FRONTEND=noninteractive: $(cat "$base/apt" "$base/e")"

# The release's input, refused before anything is built or removed.
for data in ontem -1 12345678901234 1.5 315532799; do
  export SOURCE_DATE_EPOCH="$data"
  roda "$base/o" "$base/e" release
  unset SOURCE_DATE_EPOCH
  [ "$status" -ne 0 ] || falha "SOURCE_DATE_EPOCH=$data: status 0"
  grep -q "SOURCE_DATE_EPOCH" "$base/e" || falha "SOURCE_DATE_EPOCH=$data: no word on it: $(cat "$base/e")"
  grep -q "stamped" "$base/e" && falha "SOURCE_DATE_EPOCH=$data was taken"
done
dist="$copia/dist"
mkdir "$dist"
printf 'my notes\n' > "$dist/notas.txt"
roda "$base/o" "$base/e" release
[ "$status" -ne 0 ] || falha "a dist/ holding a user's file was taken"
grep -q "notas.txt" "$base/e" || falha "the refusal does not name the user's file: $(cat "$base/e")"
[ "$(cat "$dist/notas.txt")" = "my notes" ] || falha "the user's file in dist/ was touched"
# A previous release there is the release's own: it goes on past it (to
# stop at the copy, which is no checkout), and removes nothing on the way.
rm "$dist/notas.txt"
printf 'an old release\n' > "$dist/jogo-1.1.0.tar.gz"
(cd "$dist" && sha256sum jogo-1.1.0.tar.gz > SHA256SUMS)
roda "$base/o" "$base/e" release
grep -q "no sources to release" "$base/e" || falha "a dist/ holding a previous release was refused: $(cat "$base/e")"
[ -f "$dist/jogo-1.1.0.tar.gz" ] || falha "the previous release went before the new one was made"
printf 'edited\n' >> "$dist/jogo-1.1.0.tar.gz"
roda "$base/o" "$base/e" release
if [ "$status" -eq 0 ] || grep -q "no sources to release" "$base/e"; then
  falha "a changed file of a previous release was taken as the release's own"
fi

# Whole releases, with the builds stood in for, in a checkout whose commit
# holds names tar could mistake: a failed artefact fails it and leaves no
# dist/; a good one gives the five files, the tarball the commit's files.
repo="$base/um repo"
mkdir -p "$repo/pacote" "$repo/--directory="
cp -R "$copia/scripts" "$repo/"
cp "$fonte/CMakeLists.txt" "$repo/"
cp "$fonte/pacote/changelog" "$fonte/pacote/recomendados" "$repo/pacote/"
printf 'the committed one\n' > "$repo/--directory=/etc"
printf 'the committed one\n' > "$repo/hostname"
printf 'x\n' > "$repo/linha${nl}nova"
printf 'x\n' > "$repo/ação.txt"
cat > "$bin/cpack" <<'EOF'
#!/bin/sh
while [ "$#" -gt 0 ]; do [ "$1" = -B ] && { mkdir -p "$2"; printf 'deb\n' > "$2/jogo_1.2.0_amd64.deb"; }; shift; done
EOF
chmod +x "$bin/cpack"
artefato() {  # SCRIPT CONTENT STATUS: a stand-in for scripts/SCRIPT in the repository
  {
    printf '#!/bin/sh\nmkdir -p "$2"\n'
    printf 'printf "%%s" "%s" > "$2/feito"\n' "$2"
    printf 'echo "$2/feito"\nexit %s\n' "$3"
  } > "$repo/scripts/$1"
  chmod +x "$repo/scripts/$1"
}
# It fails after it has made a file, which a hidden failure would ship.
artefato windows zip 1
artefato arm64 deb 0
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=t -c user.email=t@example.org commit -qm um
roda_em() {  # DIR OUT ERR: scripts/release in DIR, ended after 5 minutes (status 124); sets $status
  status=0
  (cd "$1" && timeout 300 /bin/sh scripts/release) > "$2" 2> "$3" || status=$?
}
roda_em "$repo" "$base/o" "$base/e"
[ "$status" -ne 0 ] || falha "a failed Windows build left the release with status 0"
[ -e "$repo/dist" ] && falha "a failed release left a dist/"
artefato windows zip 0
git -C "$repo" -c user.name=t -c user.email=t@example.org commit -qam dois
# The commit's files, as a clone with no settings checks them out.
git clone -q "$repo" "$base/commit"
rm -rf "$base/commit/.git"
printf 'mine\n' > "$repo/notas-privadas.txt"
roda_em "$repo" "$base/o" "$base/e"
if [ "$status" -ne 0 ]; then
  falha "the release with its builds stood in for: status $status: $(cat "$base/e")"
else
  [ "$(tail -n 1 "$base/o")" = "$repo/dist" ] || falha "the release's last line is not dist/: $(tail -n 1 "$base/o")"
  (cd "$repo/dist" && ls -A) > "$base/feitos"
  printf '%s\n' SHA256SUMS jogo-1.2.0-win64.zip jogo-1.2.0.tar.gz jogo_1.2.0_amd64.deb jogo_1.2.0_arm64.deb |
    cmp -s - "$base/feitos" ||
    falha "dist/ holds: $(cat "$base/feitos")"
  (cd "$repo/dist" && sha256sum --check --strict --quiet SHA256SUMS) || falha "SHA256SUMS does not match"
  mkdir "$base/lido"
  tar -xzf "$repo/dist/jogo-1.2.0.tar.gz" -C "$base/lido"
  rm -f "$base/lido/jogo-1.2.0/.arquivos"
  diff -r "$base/commit" "$base/lido/jogo-1.2.0" > "$base/diferencas" ||
    falha "the tarball's files are not the commit's: $(cat "$base/diferencas")"
fi
cp "$repo/dist/SHA256SUMS" "$base/somas-limpas"

# dist/ holding a previous release and what no release made, beside it or
# in its SHA256SUMS: a dot file, a file whose name is a newline and the
# first line of SHA256SUMS, a line naming a file outside dist/ through ../
# or by its full path, a link there to a file outside, a named pipe there,
# and one outside named in a line of the tagged form sha256sum also reads.
# Each is refused in one line, before anything is opened (a pipe opened
# would hang the release) or removed, in dist/ or outside it.
primeira=$(head -n 1 "$repo/dist/SHA256SUMS")
printf 'the victim\n' > "$base/vitima.txt"
mkfifo "$base/fila"
soma() { s=$(sha256sum < "$1"); printf '%s\n' "${s%% *}"; }
zeros=0000000000000000000000000000000000000000000000000000000000000000
for caso in ponto nova-linha relativo absoluto ligacao fila fila-de-fora; do
  case $caso in
    ponto) printf 'mine\n' > "$repo/dist/.notas" ;;
    nova-linha) printf 'mine\n' > "$repo/dist/x${nl}${primeira}" ;;
    relativo) printf '%s  ../notas-privadas.txt\n' "$(soma "$repo/notas-privadas.txt")" >> "$repo/dist/SHA256SUMS" ;;
    absoluto) printf '%s  %s\n' "$(soma "$base/vitima.txt")" "$base/vitima.txt" >> "$repo/dist/SHA256SUMS" ;;
    ligacao)
      ln -s "$base/vitima.txt" "$repo/dist/jogo-1.1.0.tar.gz"
      printf '%s  jogo-1.1.0.tar.gz\n' "$(soma "$base/vitima.txt")" >> "$repo/dist/SHA256SUMS" ;;
    fila)
      mkfifo "$repo/dist/jogo-1.1.0.tar.gz"
      printf '%s  jogo-1.1.0.tar.gz\n' "$zeros" >> "$repo/dist/SHA256SUMS" ;;
    fila-de-fora) printf 'SHA256 (%s) = %s\n' "$base/fila" "$zeros" >> "$repo/dist/SHA256SUMS" ;;
  esac
  (cd "$repo/dist" && ls -Al --time-style=+ && cat SHA256SUMS) > "$base/antes"
  roda_em "$repo" "$base/o" "$base/e"
  (cd "$repo/dist" && ls -Al --time-style=+ && cat SHA256SUMS) > "$base/depois"
  if [ "$status" -eq 124 ]; then
    falha "dist/ holding the $caso case: the release hung"
  elif [ "$status" -eq 0 ]; then
    falha "dist/ holding the $caso case beside a release: status 0"
  elif [ "$(wc -l < "$base/e")" -ne 1 ] || ! grep -q "no release made" "$base/e"; then
    falha "the refusal of the $caso case is not one line on what no release made: $(cat "$base/e")"
  fi
  cmp -s "$base/antes" "$base/depois" || falha "dist/ holding the $caso case changed: $(cat "$base/depois")"
  if [ "$(cat "$repo/notas-privadas.txt" 2>&1)" != mine ] || [ "$(cat "$base/vitima.txt" 2>&1)" != "the victim" ] ||
     [ ! -p "$base/fila" ]; then
    falha "dist/ holding the $caso case: a file outside dist/ was removed or changed"
    printf 'mine\n' > "$repo/notas-privadas.txt"
    printf 'the victim\n' > "$base/vitima.txt"
  fi
  rm -f "$repo/dist/.notas" "$repo/dist/x${nl}${primeira}" "$repo/dist/jogo-1.1.0.tar.gz"
  cp "$base/somas-limpas" "$repo/dist/SHA256SUMS"
done

# The builder's own git settings: line ends turned to CRLF, attributes that
# leave files out of an export and convert the rest, and the working
# tree's scripts edited where git status does not look. The release is the
# same, and the edited scripts do not run.
git -C "$repo" config core.autocrlf true
git -C "$repo" config core.eol crlf
atributos=$(git -C "$repo" rev-parse --path-format=absolute --git-path info/attributes)
mkdir -p "${atributos%/*}"
printf '* text eol=crlf ident\nhostname export-ignore\n*.txt export-ignore\n' > "$atributos"
git -C "$repo" update-index --assume-unchanged scripts/windows
git -C "$repo" update-index --skip-worktree scripts/arm64
for s in windows arm64; do
  printf '#!/bin/sh\n: > "%s"\nmkdir -p "$2"\nprintf edited > "$2/feito"\necho "$2/feito"\n' "$base/editado-$s" > "$repo/scripts/$s"
done
roda_em "$repo" "$base/o" "$base/e"
if [ "$status" -ne 0 ]; then
  falha "the release under the builder's git settings: status $status: $(cat "$base/e")"
else
  cmp -s "$base/somas-limpas" "$repo/dist/SHA256SUMS" ||
    falha "the builder's git settings changed the release: $(diff "$base/somas-limpas" "$repo/dist/SHA256SUMS")"
fi
for s in windows arm64; do
  [ -e "$base/editado-$s" ] && falha "the release ran the working tree's scripts/$s, edited where git status does not look"
done
# What runs before the export is the checkout's: edited so, it refuses.
git -C "$repo" update-index --assume-unchanged scripts/comum.sh
printf '# edited\n' >> "$repo/scripts/comum.sh"
roda_em "$repo" "$base/o" "$base/e"
if [ "$status" -eq 0 ] || ! grep -q "scripts/comum.sh is not what the release exports" "$base/e"; then
  falha "the release ran with its own scripts/comum.sh edited under assume-unchanged: status $status: $(cat "$base/e")"
fi
git -C "$repo" show HEAD:scripts/comum.sh > "$repo/scripts/comum.sh"

# From that tarball unpacked, with a stray file, the same tarball; with a
# file edited, a refusal that names it.
desembalado="$base/desembalado"
mkdir "$desembalado"
tar -xzf "$repo/dist/jogo-1.2.0.tar.gz" -C "$desembalado"
printf 'mine\n' > "$desembalado/jogo-1.2.0/notas-privadas.txt"
roda_em "$desembalado/jogo-1.2.0" "$base/o" "$base/e"
[ "$status" -eq 0 ] || falha "the release from its tarball: status $status: $(cat "$base/e")"
cmp -s "$repo/dist/jogo-1.2.0.tar.gz" "$desembalado/jogo-1.2.0/dist/jogo-1.2.0.tar.gz" ||
  falha "the tarball made from the tarball is another"
rm -rf "$desembalado/jogo-1.2.0/dist"
printf 'edited\n' >> "$desembalado/jogo-1.2.0/hostname"
roda_em "$desembalado/jogo-1.2.0" "$base/o" "$base/e"
if [ "$status" -eq 0 ] || ! grep -q "hostname" "$base/e"; then
  falha "the release from a tarball with an edited file: status $status: $(cat "$base/e")"
fi
[ -e "$desembalado/jogo-1.2.0/dist" ] && falha "the release from a tarball with an edited file made a dist/"

# The working tree as the release and space tests clone it: with a tracked
# file edited and made executable, one deleted, one added, one ignored by
# .gitignore and one by info/exclude, the clone's one commit holds the edit,
# its mode and the added file, no more; the checkout's index and status are
# as they were.
# shellcheck source-path=SCRIPTDIR source=../arnes/arvore.sh
. "$fonte/tests/arnes/arvore.sh"
arvore="$base/arvore"
git init -q "$arvore"
printf 'one\n' > "$arvore/editado"
printf 'one\n' > "$arvore/apagado"
printf 'ignorado\n' > "$arvore/.gitignore"
git -C "$arvore" add -A
git -C "$arvore" -c user.name=t -c user.email=t@example.org commit -qm um
printf 'two\n' > "$arvore/editado"
chmod +x "$arvore/editado"
rm "$arvore/apagado"
printf 'new\n' > "$arvore/novo"
printf 'x\n' > "$arvore/ignorado"
printf 'excluido\n' >> "$arvore/.git/info/exclude"
printf 'x\n' > "$arvore/excluido"
estado() { git -C "$arvore" ls-files --stage; git -C "$arvore" status --porcelain --ignored; }
estado > "$base/estado-antes"
clona_arvore "$arvore" "$base/arvore clonada"
estado > "$base/estado-depois"
cmp -s "$base/estado-antes" "$base/estado-depois" ||
  falha "cloning the working tree changed the checkout's index or status: $(diff "$base/estado-antes" "$base/estado-depois")"
git -C "$base/arvore clonada" ls-files --stage | sed 's/ [0-9a-f]* / /' > "$base/clonados"
printf '100644 0\t.gitignore\n100755 0\teditado\n100644 0\tnovo\n' | cmp -s - "$base/clonados" ||
  falha "the clone of the working tree holds: $(cat "$base/clonados")"
[ "$(cat "$base/arvore clonada/editado")" = two ] || falha "the clone of the working tree has not the edit"
[ "$(git -C "$base/arvore clonada" rev-list --count HEAD)" = 1 ] || falha "the clone of the working tree is not one commit"

# The scripts as shellcheck reads them, comum.sh followed.
if ! command -v shellcheck >/dev/null; then
  falha "no shellcheck here (scripts/test installs it)"
elif ! shellcheck "$fonte"/scripts/* "$fonte/.ci/run" "$fonte/tests/scripts/roteiros.sh" "$fonte/tests/scripts/reproduz.sh" \
    "$fonte/tests/scripts/espaco.sh" "$fonte/tests/scripts/mapa.sh" "$fonte/tests/arnes/arvore.sh" > "$base/shellcheck" 2>&1; then
  falha "shellcheck on the scripts: $(cat "$base/shellcheck")"
fi

[ "$falhas" -eq 0 ] || { echo "$falhas failed"; exit 1; }
echo "all passed"
