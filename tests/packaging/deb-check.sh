#!/usr/bin/env bash
# Builds the Debian package from a Release build folder with scripts/package and checks it as an
# installer would see it: the control fields, the file list, an unpacked tree that plays a short
# script (with --assets and through the program's own lookup), and lintian's verdict.
#   deb-check.sh SOURCE_DIR BUILD_DIR VERSION SOUND_NAME...
set -euo pipefail
src="$1"; build="$2"; version="$3"; shift 3
sounds=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# --- building ---------------------------------------------------------------------------------------
"$src/scripts/package" --build-dir "$build" --output "$work"
arch="$(dpkg --print-architecture)"
deb="$work/siren-city_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  echo "FAIL: scripts/package made no $(basename "$deb"); $work holds: $(ls "$work")" >&2
  exit 1
fi

# --- control fields ---------------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = siren-city ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's version is $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends="$(field Depends)"
for lib in libsdl2-2.0-0 libbullet3.24 libgl1-mesa-dri libgl1; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$depends" != *-dev* ]] || fail "Depends names a -dev package: $depends"

# --- file list --------------------------------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$work/files"
expect_file() { grep -qxF "$1" "$work/files" || fail "the package lacks $1"; }
expect_file /usr/games/siren-city
expect_file /usr/share/applications/siren-city.desktop
expect_file /usr/share/metainfo/org.sirencity.SirenCity.metainfo.xml
for size in 48 128 256; do expect_file "/usr/share/icons/hicolor/${size}x${size}/apps/siren-city.png"; done
expect_file /usr/share/man/man6/siren-city.6.gz
expect_file /usr/share/doc/siren-city/copyright
expect_file /usr/share/doc/siren-city/changelog.gz
for name in "${sounds[@]}"; do expect_file "/usr/share/siren-city/sounds/$name.wav"; done
# Every asset of the source tree, and nothing hidden.
while IFS= read -r rel; do
  expect_file "/usr/share/siren-city/$rel"
done < <(cd "$src/assets" && find . -type f ! -name '.*' ! -path './sounds/*' | sed 's|^\./||' | sort)
if grep -q '/\.[^/]*$' "$work/files"; then fail "hidden files in the package: $(grep '/\.[^/]*$' "$work/files" | tr '\n' ' ')"; fi

# --- the unpacked program ---------------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/games/siren-city"
seen="$("$program" --version)"
[ "$seen" = "siren-city $version" ] || fail "--version printed '$seen'"

script="$(dirname "$0")/installed-run.script"
play() { # play LABEL [OPTIONS...]: the short script on a fresh data folder
  local label="$1"; shift
  local data; data="$(mktemp -d "$work/data.XXXXXX")"
  if ! "$@" --headless --script "$script" --data-dir "$data" >"$work/run.log" 2>&1; then
    tail -n 20 "$work/run.log" >&2
    fail "the unpacked program did not play the script ($label)"
  fi
}
play "--assets into the unpacked tree" "$program" --assets "$root/usr/share/siren-city"
play "no --assets: the assets installed beside the program" "$program"
# The run without --assets must have read the unpacked tree, not the source tree it was built from:
# with a scene taken out of a copy, the copy's program names the copy's missing file.
cp -a "$root" "$work/copy"
rm "$work/copy/usr/share/siren-city/scenes/MainMenu.json"
if "$work/copy/usr/games/siren-city" --headless --script "$script" --data-dir "$(mktemp -d "$work/data.XXXXXX")" \
     >"$work/copy.log" 2>&1; then
  fail "a copy without MainMenu.json played anyway: it did not read its own assets"
elif ! grep -qF "$work/copy/usr/share/siren-city/scenes/MainMenu.json" "$work/copy.log"; then
  tail -n 5 "$work/copy.log" >&2
  fail "a copy without MainMenu.json failed without naming its own file"
fi

# --- documents that carry the version ---------------------------------------------------------------
changelog_top="$(zcat "$root/usr/share/doc/siren-city/changelog.gz" | head -n1)"
[[ "$changelog_top" == "siren-city ($version) "* ]] ||
  fail "the changelog's newest entry is '$changelog_top': add one for $version to packaging/changelog"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.sirencity.SirenCity.metainfo.xml" ||
  fail "the metainfo has no <release version=\"$version\">: add it to packaging/org.sirencity.SirenCity.metainfo.xml"
# Every option of --help is in the manual page.
manual="$(zcat "$root/usr/share/man/man6/siren-city.6.gz" | sed 's/\\-/-/g')"
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$manual" || fail "the manual page (packaging/siren-city.6) does not mention $option"
done

# --- lintian ----------------------------------------------------------------------------------------
if command -v lintian >/dev/null 2>&1; then
  # Errors fail the test; warnings and notes are shown for the maintainer.
  set +e
  lintian_out="$(lintian --fail-on error "$deb" 2>&1)"
  lintian_rc=$?
  set -e
  grep -v 'root privileges is not recommended' <<<"$lintian_out" >&2 || true
  [ "$lintian_rc" -eq 0 ] || fail "lintian reports errors (above), exit status $lintian_rc"
else
  echo "deb-check: lintian is not installed, so its check is skipped (scripts/setup installs it)"
fi

if [ "$failures" -gt 0 ]; then
  echo "deb-check: $failures check(s) failed for $(basename "$deb")" >&2
  exit 1
fi
echo "deb-check: $(basename "$deb") ($(du -k "$deb" | cut -f1) KB, $(grep -c -v '/$' "$work/files") files) installs and plays"
