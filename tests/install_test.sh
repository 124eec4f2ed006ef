#!/usr/bin/env bash
# Installs the build into a staging prefix and checks what a packager and a user meet there: the
# desktop entry and the metainfo validate, every installed file is in place, and the installed
# program, read-only and started as an ordinary user, fills its board from the sample and writes
# its files under that user's home, nothing under the prefix and nothing in the user's cache
# (the decoded pictures an earlier version left there go). A copy of the program in a folder the
# user can write keeps its files beside itself instead.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR APP_ID BINDIR MODULE_DIR
set -euo pipefail
build=$1 source=$2 id=$3 bindir=$4 moduledir=$5

work=$(mktemp -d)
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
chmod 755 "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null
for file in "$bindir/calvora" "$bindir/calvora-publish" share/man/man1/calvora-publish.1 \
            "$moduledir/libcalvora_http.so" "share/applications/$id.desktop" \
            "share/metainfo/$id.metainfo.xml" share/man/man1/calvora.1 share/doc/calvora/copyright \
            share/calvora/sample/calvora/calvoramatches.xml share/calvora/sample/calvora/calvorateams.xml; do
  [[ -f $stage/$file ]] || fail "not installed: $file"
done
for size in 16 32 48 64 128 256; do
  icon=$stage/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ -f $icon ]] || fail "no ${size} px icon"
  file "$icon" | grep -q "$size x $size" || fail "the ${size} px icon is $(file -b "$icon")"
done
desktop-file-validate "$stage/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$stage/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log" >&2; fail "metainfo"; }
for option in 'feed\\-server' 'help' 'version' 'remind' kelinterface.jpg out.html CALVORA_FEED_SERVER; do
  grep -q -- "$option" "$stage/share/man/man1/calvora.1" || fail "the man page does not name $option"
done

"$stage/bin/calvora-publish" --version | grep -q "^calvora-publish " \
  || fail "the installed calvora-publish does not run"

cp -r "$source/sample" "$work/sample"
chmod -R a+rX,a-w "$work/sample" "$stage"

# Root writes into read-only folders, so as root the program runs as nobody.
as_user=()
owner=$(id -u):$(id -g)
if [[ $(id -u) -eq 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  owner=65534:65534
fi
run() {  # HOME PROGRAM MOMENT: prints what the program says on standard error
  local home=$1 program=$2 moment=$3
  mkdir -p "$home/runtime"
  chown -R "$owner" "$home"
  chmod 700 "$home/runtime"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen \
    TZ=UTC timeout 60 "${as_user[@]}" "$program" --feed-server "$work/sample" --exit-after "$moment" \
    2>&1 >/dev/null
}

find "$stage" -printf '%p %s %T@\n' | sort >"$work/stage.before"
home=$work/home
# What an earlier version kept in the cache.
mkdir -p "$home/.cache/Calvora"
echo old >"$home/.cache/Calvora/artwork.pixels"
echo old >"$home/.cache/Calvora/artwork@2x.pixels"
# Read whole before looking: a grep that stops at the line would cut the program off mid-write.
said=$(run "$home" "$stage/$bindir/calvora" synced)
grep -q "feed_loaded=1" <<<"$said" || fail "the installed program did not synchronise"
said=$(run "$home" "$stage/$bindir/calvora" points)
grep -q "points_built=1" <<<"$said" || fail "the installed program built no points table"
data=$home/.local/share/Calvora
[[ -s $data/kelinterface.jpg ]] || fail "no board picture in $data"
[[ -s $data/out.html ]] || fail "no out.html in $data"
[[ ! -e $home/.cache/Calvora ]] || fail "$home/.cache/Calvora is still there: $(ls -A "$home/.cache/Calvora")"
find "$stage" -printf '%p %s %T@\n' | sort >"$work/stage.after"
cmp -s "$work/stage.before" "$work/stage.after" || fail "something was written under the prefix"

portable=$work/portable
mkdir -p "$portable"
cp "$stage/$bindir/calvora" "$portable/"
chown -R "$owner" "$portable"
chmod 755 "$portable"
home2=$work/home2
said=$(run "$home2" "$portable/calvora" points)
grep -q "points_built=1" <<<"$said" || fail "the portable copy built no points table"
[[ -s $portable/kelinterface.jpg && -s $portable/out.html ]] || fail "the portable copy's files are not beside it"
[[ ! -e $home2/.local/share/Calvora ]] || fail "the portable copy wrote into the home folder"
echo "installed, validated, and ran read-only from $stage: 1 passed, 0 failed"
