#!/usr/bin/env bash
# Installs the build into a temporary prefix and packs it as a Debian package, then checks
# that both hold every file the desktop needs, in their standard places, that the desktop
# entry passes desktop-file-validate and the MIME package compiles, and that the package
# declares its dependencies.
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(
  usr/bin/quillmark
  usr/bin/quillmark-cli
  usr/share/applications/quillmark.desktop
  usr/share/mime/packages/quillmark.xml
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/quillmark.png")
  expected+=("usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-quillmark.png")
done

# cmake --install into a temporary prefix.
cmake --install "$build" --prefix "$work/root/usr" >"$work/install.log"
for f in "${expected[@]}"; do
  [ -f "$work/root/$f" ] || fail "cmake --install did not install $f"
done
[ -x "$work/root/usr/bin/quillmark" ] || fail "quillmark is not executable"
desktop-file-validate "$work/root/usr/share/applications/quillmark.desktop" | grep -v ': hint:' && \
  fail "desktop-file-validate complains about the installed entry"
desktop-file-validate "$work/root/usr/share/applications/quillmark.desktop" >/dev/null || \
  fail "desktop-file-validate rejects the installed entry"
cp -r "$work/root/usr/share/mime" "$work/mime"
update-mime-database "$work/mime" 2>"$work/mime.log" || fail "update-mime-database: $(cat "$work/mime.log")"
grep -q 'Quillmark Collection' "$work/mime/application/x-quillmark.xml" || fail "the MIME type does not compile"
# Everything cmake --install wrote.
installed=$(sed "s|^$work/root/||" "$build/install_manifest.txt" | sort)

# cpack -G DEB: the same files, and the dependencies declared.
(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' | grep -v '/$' | sort >"$work/deb.list"
for f in "${expected[@]}"; do
  grep -qx "$f" "$work/deb.list" || fail "the package lacks $f"
done
while read -r f; do
  grep -qx "$f" "$work/deb.list" || fail "the package lacks the installed file $f"
done <<<"$installed"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libxcb1 qt6-qpa-plugins shared-mime-info desktop-file-utils; do
  echo "$depends" | grep -q "$d" || fail "the package does not depend on $d (Depends: $depends)"
done
[ "$(dpkg-deb -f "$deb" Package)" = quillmark ] || fail "package name"
echo "install and package hold $(wc -l <"$work/deb.list") files; Depends: $depends"
