#!/usr/bin/env bash
# Installs the build as a system would and uses it from there: the installed program must run
# with its folder left untouched (its data goes to $XDG_DATA_HOME/lumora4), its desktop files must
# validate and claim the file kinds the program opens, and the Debian package must be clean.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest="$work/dest"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
fail() { echo "FAILED: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" || fail "cmake --install: $(tail -3 "$work/install.log")"
program="$dest/usr/lib/lumora4"
[ -x "$program/lumora" ] && [ -L "$dest/usr/bin/lumora" ] && [ -L "$dest/usr/bin/lumora-img" ] || fail "launchers or program missing"
for shipped in Installed.Txt a.jpg Bmps/BulbOn.Bmp; do
  [ -e "$program/$shipped" ] || fail "$shipped not installed"
done

# The installed program runs from its read-only place and writes nothing there.
listing() { (cd "$dest" && find . -printf '%p %s %T@\n' | sort); }
listing >"$work/before"
timeout 90 xvfb-run -a -s "-screen 0 1280x800x24" "$dest/usr/bin/lumora" --screenshot "$work/shot.png" "$program/Samples/Sunrise.jpg" \
  >"$work/run.log" 2>&1 || fail "installed lumora did not run: $(tail -5 "$work/run.log")"
[ -s "$work/shot.png" ] || fail "no screenshot"
listing >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "the installed tree changed"
[ -f "$XDG_DATA_HOME/lumora4/Options.INI" ] || fail "no settings in the data folder"
[ -f "$XDG_DATA_HOME/lumora4/a.jpg" ] || fail "the data folder was not seeded"
"$dest/usr/bin/lumora-img" info "$program/a.jpg" | grep -q "Format:" || fail "installed lumora-img info"

# Desktop files.
entry="$dest/usr/share/applications/lumora4.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$dest/usr/share/metainfo/org.lumora.Lumora4.metainfo.xml" || fail "appstreamcli validate"
[ -f "$dest/usr/share/icons/hicolor/256x256/apps/lumora4.png" ] && [ -f "$dest/usr/share/icons/hicolor/scalable/apps/lumora4.svg" ] || fail "icons"
mime=$(grep '^MimeType=' "$entry" | cut -d= -f2 | tr ';' '\n' | sed '/^$/d' | sort)
tables=$("$build/src/tools/lumora-desktop/lumora-desktop" mime 2>/dev/null | sort)
[ "$mime" = "$tables" ] || fail "MimeType differs from the file-kind tables"
for wanted in image/jpeg image/png image/gif image/heif audio/mpeg video/x-msvideo application/pdf text/html; do
  grep -qx "$wanted" <<<"$mime" || fail "$wanted not claimed"
done
for unwanted in application/x-trash application/x-raw-disk-image application/x-php; do
  ! grep -qx "$unwanted" <<<"$mime" || fail "$unwanted claimed"
done

# The Debian package.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/pkg/lumora4_*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q './usr/share/applications/lumora4.desktop' <<<"$contents" || fail "package lacks the desktop entry"
grep -q './usr/lib/lumora4/lumora$' <<<"$contents" || fail "package lacks the program"
grep -q libqt6widgets6 <<<"$(dpkg-deb -f "$deb" Depends)" || fail "package dependencies not computed"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then cat "$work/lintian.log" >&2; fail "lintian errors"; fi
echo "Package $(basename "$deb"): $(du -k "$deb" | cut -f1) KB; lintian warnings: $(grep -c '^W:' "$work/lintian.log" || true)"

# Installing the package for real changes the machine: only as root in CI.
if [ "$(id -u)" -eq 0 ] && [ -n "${LUMORA_CI:-}" ] && ! dpkg -s lumora4 >/dev/null 2>&1; then
  start=$(date +%s%N)
  DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { apt-get install -y -f -q >>"$work/dpkg.log" 2>&1 && dpkg -i "$deb" >>"$work/dpkg.log" 2>&1; } || fail "dpkg -i: $(tail -5 "$work/dpkg.log")"
  echo "Installed in $((($(date +%s%N) - start) / 1000000)) ms"
  rm -rf "$XDG_DATA_HOME/lumora4"
  timeout 90 xvfb-run -a -s "-screen 0 1280x800x24" lumora --screenshot "$work/shot2.png" >"$work/run2.log" 2>&1 || fail "packaged lumora did not run"
  [ -s "$work/shot2.png" ] || fail "no screenshot from the packaged program"
  dpkg -r lumora4 >>"$work/dpkg.log" 2>&1 || fail "dpkg -r"
  [ ! -e /usr/lib/lumora4 ] && [ ! -e /usr/bin/lumora ] && [ ! -e /usr/share/applications/lumora4.desktop ] || fail "dpkg -r left files behind"
else
  echo "Skipped dpkg -i: only as root in CI (LUMORA_CI set) with no lumora4 package installed."
fi
echo "Install test passed."
