#!/bin/sh
# The scripts' own logic, in a copy of scripts/ under a path with a space,
# with cmake, ctest and dpkg-query replaced by stand-ins that log their
# arguments, a planted scripts/windows and scripts/arm64, and an exported
# CDPATH that leads to a decoy: a failed Windows or arm64 build fails
# scripts/test, and JOGO_SEM_ARM64=1 leaves the arm64 tests out; a second
# run in the checkout waits for the first, a process left running holds no
# lock, a user without root or sudo is told in one line what to install, and
# the release refuses a bad SOURCE_DATE_EPOCH and a dist/ that holds files
# no release made, before it builds or removes anything; then a whole
# release with cpack stood in for too. Run: roteiros.sh CHECKOUT
set -eu
# The cases below set these themselves; the caller's would change them.
unset JOGO_SEM_WINDOWS JOGO_SEM_ARM64
fonte=$1
base=$(mktemp -d /tmp/jogo-roteiros-XXXXXX)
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

copia="$base/uma pasta/jogo"
mkdir -p "$copia/scripts" "$copia/pacote" "$copia/build-windows/fontes/allegro-4.4.9/src" "$base/engodo/scripts"
cp "$fonte/scripts/comum.sh" "$fonte/scripts/test" "$fonte/scripts/run" "$fonte/scripts/release" "$copia/scripts/"
cp "$fonte/CMakeLists.txt" "$copia/"
cp "$fonte/pacote/changelog" "$fonte/pacote/recomendados" "$copia/pacote/"
# Allegro's source as if fetched, so that nothing is fetched.
: > "$copia/build-windows/fontes/allegro-4.4.9/src/bmp.c"

bin="$base/bin"
mkdir "$bin"
chamadas="$base/chamadas"
cat > "$bin/dpkg-query" <<'EOF'
#!/bin/sh
[ -n "${FALTA:-}" ] && exit 1
printf 'install ok installed'
EOF
# Logs each argument on a line; the first time, waits on the fifo $BLOQUEIA.
cat > "$bin/cmake" <<'EOF'
#!/bin/sh
printf 'cmake\n' >> "$CHAMADAS"
printf '%s\n' "$@" >> "$CHAMADAS"
anterior=""
for a in "$@"; do [ "$anterior" = -B ] && mkdir -p "$a"; anterior=$a; done
if [ -n "${BLOQUEIA:-}" ] && [ ! -e "$BLOQUEIA.passou" ]; then
  cat "$BLOQUEIA" > /dev/null
  : > "$BLOQUEIA.passou"
fi
exit 0
EOF
# Leaves a process running, as a test may.
cat > "$bin/ctest" <<'EOF'
#!/bin/sh
printf 'ctest\n' >> "$CHAMADAS"
sleep 600 > /dev/null 2>&1 &
printf '%s\n' "$!" >> "$RESTOS"
exit 0
EOF
chmod +x "$bin"/*
: > "$restos"
export CHAMADAS="$chamadas" RESTOS="$restos" PATH="$bin:$PATH" CDPATH="$base/engodo"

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
chamou "-S" && chamou "$copia" || falha "CMake was not given the checkout's own folder: $(cat "$chamadas")"
chamou ctest || falha "the tests did not run"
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
unset JOGO_SEM_WINDOWS

# Missing packages, no root, no sudo: one line on what to install and how.
mkdir "$base/sem-sudo"
for p in dirname flock grep; do ln -s "$(command -v "$p")" "$base/sem-sudo/$p"; done
printf '#!/bin/sh\necho 1000\n' > "$base/sem-sudo/id"
cp "$bin/dpkg-query" "$base/sem-sudo/"
chmod +x "$base/sem-sudo/id"
(export FALTA=1 PATH="$base/sem-sudo" && roda "$base/o" "$base/e" run && echo "$status" > "$base/s")
status=$(cat "$base/s")
[ "$status" -ne 0 ] || falha "scripts/run with packages missing and no way to install them: status 0"
if [ "$(wc -l < "$base/e")" -ne 1 ] || ! grep -q 'as root, run: apt-get install g++ make cmake' "$base/e"; then
  falha "without root or sudo, not one line on what to install: $(cat "$base/e")"
fi

# Through a sudo that resets the environment, as sudo's env_reset does, apt
# still runs non-interactive.
mkdir "$base/com-sudo"
cp "$base/sem-sudo/id" "$base/com-sudo/"
printf '#!/bin/sh\nexec env -i PATH="$PATH" "$@"\n' > "$base/com-sudo/sudo"
printf '#!/bin/sh\nprintf "%%s\\n" "${DEBIAN_FRONTEND:-unset}" >> "%s"\n' "$base/apt" > "$base/com-sudo/apt-get"
chmod +x "$base/com-sudo"/*
(export FALTA=1 PATH="$base/com-sudo:$PATH" && roda "$base/o" "$base/e" run)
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
grep -q "stamped" "$base/e" || falha "a dist/ holding a previous release was refused: $(cat "$base/e")"
[ -f "$dist/jogo-1.1.0.tar.gz" ] || falha "the previous release went before the new one was made"
printf 'edited\n' >> "$dist/jogo-1.1.0.tar.gz"
roda "$base/o" "$base/e" release
[ "$status" -ne 0 ] && ! grep -q "stamped" "$base/e" || falha "a changed file of a previous release was taken as the release's own"

# A whole release, with the builds stood in for, in a checkout whose commit
# holds names tar could mistake: a failed artefact fails it and leaves no
# dist/; a good one gives the five files, the tarball the commit's files;
# and from that tarball unpacked, with a stray file, the same tarball.
repo="$base/um repo"
mkdir -p "$repo/pacote" "$repo/--directory="
cp -R "$copia/scripts" "$repo/"
cp "$fonte/CMakeLists.txt" "$repo/"
cp "$fonte/pacote/changelog" "$fonte/pacote/recomendados" "$repo/pacote/"
printf 'the committed one\n' > "$repo/--directory=/etc"
printf 'the committed one\n' > "$repo/hostname"
printf 'x\n' > "$repo/$(printf 'linha\nnova')"
printf 'x\n' > "$repo/ação.txt"
cat > "$bin/cpack" <<'EOF2'
#!/bin/sh
while [ "$#" -gt 0 ]; do [ "$1" = -B ] && { mkdir -p "$2"; printf 'deb\n' > "$2/jogo_1.2.0_amd64.deb"; }; shift; done
EOF2
chmod +x "$bin/cpack"
# It fails after it has made a file, which a hidden failure would ship.
printf '#!/bin/sh\nmkdir -p "$2"\nprintf zip > "$2/j.zip"\necho "$2/j.zip"\nexit 1\n' > "$repo/scripts/windows"
chmod +x "$repo/scripts/windows"
printf '#!/bin/sh\nmkdir -p "$2"\nprintf deb > "$2/a.deb"\necho "$2/a.deb"\n' > "$repo/scripts/arm64"
chmod +x "$repo/scripts/arm64"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=t -c user.email=t@example.org commit -qm um
roda_em() {  # DIR OUT ERR: scripts/release in DIR; sets $status
  status=0
  (cd "$1" && /bin/sh scripts/release) > "$2" 2> "$3" || status=$?
}
roda_em "$repo" "$base/o" "$base/e"
[ "$status" -ne 0 ] || falha "a failed Windows build left the release with status 0"
[ -e "$repo/dist" ] && falha "a failed release left a dist/"
printf '#!/bin/sh\nmkdir -p "$2"\nprintf zip > "$2/j.zip"\necho "$2/j.zip"\n' > "$repo/scripts/windows"
git -C "$repo" -c user.name=t -c user.email=t@example.org commit -qam dois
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
  mkdir "$base/lido" "$base/commit"
  tar -xzf "$repo/dist/jogo-1.2.0.tar.gz" -C "$base/lido"
  git -C "$repo" archive -o "$base/commit.tar" HEAD
  tar -xf "$base/commit.tar" -C "$base/commit"
  rm -f "$base/lido/jogo-1.2.0/.arquivos"
  diff -r "$base/commit" "$base/lido/jogo-1.2.0" > "$base/diferencas" ||
    falha "the tarball's files are not the commit's: $(cat "$base/diferencas")"
  desembalado="$base/desembalado"
  mkdir "$desembalado"
  tar -xzf "$repo/dist/jogo-1.2.0.tar.gz" -C "$desembalado"
  printf 'mine\n' > "$desembalado/jogo-1.2.0/notas-privadas.txt"
  roda_em "$desembalado/jogo-1.2.0" "$base/o" "$base/e"
  [ "$status" -eq 0 ] || falha "the release from its tarball: status $status: $(cat "$base/e")"
  cmp -s "$repo/dist/jogo-1.2.0.tar.gz" "$desembalado/jogo-1.2.0/dist/jogo-1.2.0.tar.gz" ||
    falha "the tarball made from the tarball is another"
fi

[ "$falhas" -eq 0 ] || { echo "$falhas failed"; exit 1; }
echo "all passed"
