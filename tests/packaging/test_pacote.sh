#!/usr/bin/env bash
# Makes the package with cpack and checks what dpkg would read: control data, file list, the menu
# entry, the service unit, and the demo workspace the menu entry makes in a user's home.
# With TESOREL_PACOTE_CHROOT=1 (root, Debian's mirror; scripts/deps --test then adds mmdebstrap) it
# is also installed by apt in a clean Debian 12 and started there by a user.
set -euo pipefail
build=$1
versao=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falhas=0
falha() { echo "FALHA: $*" >&2; falhas=$((falhas + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/saida" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; exit 1; }
deb=$(ls "$tmp"/saida/tesorel_*.deb)
echo "pacote: $(basename "$deb")"

# Control data.
campo() { dpkg-deb -f "$deb" "$1"; }
[[ $(campo Package) == tesorel ]] || falha "Package: $(campo Package)"
[[ $(campo Version) == "$versao" ]] || falha "Version: $(campo Version)"
[[ $(campo Architecture) == "$(dpkg --print-architecture)" ]] || falha "Architecture"
[[ -n $(campo Maintainer) ]] || falha "sem Maintainer"
# A summary and a long text of several lines (a CMake list there would show as ";" lines).
[[ $(campo Description | wc -l) -gt 1 ]] && ! campo Description | grep -q '^ *;' ||
  falha "Description: $(campo Description)"
depende=$(campo Depends)
for p in libqt6core6 libqt6widgets6 libqt6sql6 libcups2 libzint2.11 libofx7 libqt6sql6-sqlite libqt6sql6-psql; do
  [[ $depende == *"$p"* ]] || falha "Depends sem $p: $depende"
done

# File list.
dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/lista"
for f in ./usr/bin/tesorel ./usr/bin/tesorel-setup ./usr/bin/tesorel-arquivos ./usr/bin/tesorel-demo \
         ./usr/share/applications/tesorel.desktop \
         ./usr/share/icons/hicolor/scalable/apps/tesorel.svg \
         ./lib/systemd/system/tesorel-arquivos.service ./usr/share/doc/tesorel/README.md; do
  grep -qx -- "$f" "$tmp/lista" || falha "falta $f"
done
# Nothing of the build or of the tests goes along.
grep -E 'test_|bench|\.a$|/include/' "$tmp/lista" && falha "arquivos que não são do programa"

raiz="$tmp/raiz"
dpkg-deb -x "$deb" "$raiz"
for f in tesorel tesorel-setup tesorel-arquivos tesorel-demo; do
  [[ -x $raiz/usr/bin/$f ]] || falha "$f não é executável"
done

# The menu entry is valid, starts a program of the package and names an icon it brings.
desktop-file-validate "$raiz/usr/share/applications/tesorel.desktop" || falha "entrada de menu inválida"
exec_=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$raiz/usr/share/applications/tesorel.desktop")
[[ -x $raiz/usr/bin/$exec_ ]] || falha "Exec=$exec_ não está no pacote"
icone=$(sed -n 's/^Icon=//p' "$raiz/usr/share/applications/tesorel.desktop")
[[ -f $raiz/usr/share/icons/hicolor/scalable/apps/$icone.svg ]] || falha "Icon=$icone não está no pacote"

# The unit starts the packaged file server on a folder that exists.
unit="$raiz/lib/systemd/system/tesorel-arquivos.service"
grep -q '^ExecStart=/usr/bin/tesorel-arquivos --raiz ' "$unit" || falha "ExecStart"
grep -q '^StateDirectory=.*tesorel/dados' "$unit" || falha "a pasta servida não é criada"
if command -v systemd-analyze >/dev/null; then
  # Verified against the extracted program: the host has none installed.
  mkdir -p "$tmp/unidade"
  sed "s|/usr/bin/|$raiz/usr/bin/|" "$unit" >"$tmp/unidade/tesorel-arquivos.service"
  systemd-analyze verify "$tmp/unidade/tesorel-arquivos.service" >"$tmp/verify.log" 2>&1 ||
    { cat "$tmp/verify.log" >&2; falha "systemd-analyze verify"; }
fi
"$raiz/usr/bin/tesorel-arquivos" --help >/dev/null || falha "tesorel-arquivos --help"

# The menu entry's launcher makes the demo workspace in the user's home, once.
casa="$tmp/casa"
mkdir -p "$casa"
HOME=$casa XDG_DATA_HOME= "$raiz/usr/bin/tesorel-demo" --prepara >"$tmp/demo.log" 2>&1 ||
  { cat "$tmp/demo.log" >&2; falha "tesorel-demo --prepara"; }
demo="$casa/.local/share/tesorel/demo"
[[ -f $demo/.pronto ]] || falha "área de demonstração não ficou pronta"
grep -q 'ADMIN' "$tmp/demo.log" || falha "usuários de demonstração não informados"
[[ -s $demo/estacao.sqlite && -s $demo/dados/dados.sqlite ]] || falha "sem os bancos da demonstração"
touch "$demo/marca"
HOME=$casa XDG_DATA_HOME= "$raiz/usr/bin/tesorel-demo" --prepara >/dev/null 2>&1 || falha "segunda vez"
[[ -f $demo/marca ]] || falha "a área pronta foi refeita"

# dpkg itself installs it, into an empty root of its own (no chroot here: the libraries it depends
# on are not in that root, so only the dependencies are forced).
inst="$tmp/instalado"
mkdir -p "$inst/var/lib/dpkg/info" "$inst/var/lib/dpkg/updates"
touch "$inst/var/lib/dpkg/status"
dpkg --root="$inst" --force-not-root --force-depends --log=/dev/null -i "$deb" >"$tmp/dpkg.log" 2>&1 ||
  { cat "$tmp/dpkg.log" >&2; falha "dpkg -i"; }
[[ $(dpkg --root="$inst" -s tesorel 2>/dev/null | sed -n 's/^Status: //p') == "install ok installed" ]] ||
  falha "dpkg não deu o pacote por instalado"
[[ -x $inst/usr/bin/tesorel && -f $inst/lib/systemd/system/tesorel-arquivos.service ]] ||
  falha "dpkg -i não pôs os arquivos no lugar"

# On request (it downloads Debian 12 and needs root): apt installs it in a clean Debian 12 root with
# its real dependencies, and a user starts it through the menu entry's launcher.
if [[ ${TESOREL_PACOTE_CHROOT:-} == 1 ]]; then
  command -v mmdebstrap >/dev/null && [[ $(id -u) == 0 ]] ||
    { falha "TESOREL_PACOTE_CHROOT=1 pede mmdebstrap e root"; exit 1; }
  chroot_="$tmp/debian12"
  mmdebstrap --variant=apt --customize-hook="copy-in $deb /tmp" \
    --customize-hook="chroot \"\$1\" apt-get install -y -q /tmp/$(basename "$deb")" \
    --customize-hook='chroot "$1" useradd -m loja' \
    --customize-hook='chroot "$1" su - loja -c "tesorel-demo --prepara"' \
    --customize-hook='chroot "$1" su - loja -c "cd .local/share/tesorel/demo && QT_QPA_PLATFORM=offscreen timeout 10 tesorel; test \$? = 124"' \
    bookworm "$chroot_" >"$tmp/chroot.log" 2>&1 ||
    { tail -30 "$tmp/chroot.log" >&2; falha "instalação e partida num Debian 12 limpo"; }
  grep -q "Setting up tesorel" "$tmp/chroot.log" || falha "apt não instalou o pacote no Debian 12 limpo"
fi

[[ $falhas -eq 0 ]] || { echo "$falhas falhas" >&2; exit 1; }
echo "pacote conferido"
