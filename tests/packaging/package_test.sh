#!/usr/bin/env bash
# Makes the Debian package from the built tree, unpacks it into a temporary root, checks its
# desktop entry, metainfo and lintian's verdict, and runs the unpacked programs.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
deb=$(ls "$work"/out/tessaro_*_amd64.deb)
echo "made $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"

root=$work/root/usr
for path in bin/tessaro bin/tessaro-cli share/applications/com.tessaro.Tessaro.desktop \
  share/metainfo/com.tessaro.Tessaro.metainfo.xml share/icons/hicolor/scalable/apps/com.tessaro.Tessaro.svg \
  share/icons/hicolor/48x48/apps/com.tessaro.Tessaro.png share/doc/tessaro/copyright; do
  [ -e "$root/$path" ] || { echo "missing from the package: /usr/$path"; exit 1; }
done
desktop-file-validate "$root/share/applications/com.tessaro.Tessaro.desktop"
appstreamcli validate --no-net "$root/share/metainfo/com.tessaro.Tessaro.metainfo.xml"

# lintian's errors and warnings fail the package.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^(E|W): ' "$work/lintian.log"; then
  exit 1
fi
# The manual pages read without a complaint from man itself.
for page in tessaro tessaro-cli; do
  [ -e "$root/share/man/man1/$page.1.gz" ] || { echo "missing from the package: the manual of $page"; exit 1; }
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page.1: $warnings"; exit 1; }
done

# The one version of the project, from both programs (no screen needed).
version=$(dpkg-deb -f "$deb" Version)
[ "$("$root/bin/tessaro" --version)" = "Tessaro $version" ] || { echo "tessaro --version is wrong"; exit 1; }
[ "$("$root/bin/tessaro-cli" --version)" = "tessaro-cli $version" ] || { echo "tessaro-cli --version is wrong"; exit 1; }
"$root/bin/tessaro" --help | grep -q -- '--version'
echo "package $version: contents, desktop entry, metainfo, lintian and --version checked"
