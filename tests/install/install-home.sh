#!/usr/bin/env bash
# scripts/install into a scratch home, as a user runs it: what lands where, that
# the installed tool renders the demo through the installed plug-in, that a
# second run updates (a file the last installation had and this one has not is
# removed), and that --uninstall leaves the home as it was before, another
# plug-in's files included. Then the same for --system into a staging root
# (DESTDIR). Installs from BUILD (a package build, scripts/build deb-<target>),
# so nothing is built and nothing is fetched.
#
#   tests/install/install-home.sh BUILD SCRATCH
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: install-home.sh BUILD SCRATCH}
scratch=${2:?usage: install-home.sh BUILD SCRATCH}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
listing() { (cd "$1" && find . | sort); }

rm -rf "$scratch"
home=$scratch/home
mkdir -p "$home/.vst" "$home/.lv2/other.lv2" "$home/.local/bin"
# Another plug-in's files, which nothing of ours may touch.
echo other >"$home/.vst/other.so"
echo other >"$home/.lv2/other.lv2/manifest.ttl"
echo other >"$home/.local/bin/other-tool"
before=$(listing "$home")

install() { HOME=$home PATH=/usr/bin:/bin "$root/scripts/install" --from "$build" "$@"; }

out=$(install) || fail "scripts/install failed: $out"
for f in .vst/ferrowind.so .lv2/ferrowind.lv2/manifest.ttl .lv2/ferrowind.lv2/ferrowind.ttl \
    .lv2/ferrowind.lv2/ferrowind.so .lv2/ferrowind.lv2/ferrowind_ui.so .lv2/ferrowind.lv2/presets.ttl \
    .lv2/ferrowind.lv2/modgui/icon.html .local/bin/ferrowind-render .local/bin/ferrowind-measure \
    .local/share/man/man1/ferrowind-render.1.gz .local/share/man/man1/ferrowind-measure.1.gz; do
    [[ -s $home/$f ]] || fail "~/$f is missing after scripts/install"
done
if [[ -d $build/vst-presets ]]; then
    ls "$home"/.local/share/ferrowind/vst-presets/*.fxp >/dev/null 2>&1 || fail "the VST presets are not in ~/.local/share/ferrowind/vst-presets"
fi
grep -q "NOT on your PATH" <<<"$out" || fail "it does not say that ~/.local/bin is not on the PATH: $out"
grep -q "$home/.vst/ferrowind.so" <<<"$out" || fail "it does not say where the VST plug-in went"
cmp -s "$build/ferrowind.so" "$home/.vst/ferrowind.so" && fail "the installed plug-in is not stripped"

# The installed tool finds the installed plug-in, and renders as the build does.
if HOME=$home "$home/.local/bin/ferrowind-render" --quiet --demo "$scratch/installed.wav" &&
    "$build/ferrowind-render" --quiet --demo "$scratch/built.wav"; then
    cmp -s "$scratch/installed.wav" "$scratch/built.wav" || fail "the installed tool renders other bits than the build's"
else
    fail "the installed ferrowind-render does not render the demo"
fi

# A second run updates: what only the last installation had goes.
manifest=$home/.local/share/ferrowind/installed-files
first=$(sort "$manifest")
echo stale >"$home/.lv2/ferrowind.lv2/stale.ttl"
echo "f $home/.lv2/ferrowind.lv2/stale.ttl" >>"$manifest"
install >/dev/null || fail "the second scripts/install failed"
[[ -e $home/.lv2/ferrowind.lv2/stale.ttl ]] && fail "the update kept a file the new build does not hold"
[[ $(sort "$manifest") == "$first" ]] || fail "the second run lists other files than the first"

HOME=$home "$root/scripts/install" --uninstall >/dev/null || fail "scripts/install --uninstall failed"
after=$(listing "$home")
[[ $after == "$before" ]] || fail "the home after --uninstall differs from before: $(diff <(echo "$before") <(echo "$after"))"
out=$(HOME=$home "$root/scripts/install" --uninstall) || fail "a second --uninstall failed"

# For everyone, staged.
stage=$scratch/stage
mkdir -p "$stage/usr/local/lib/vst"
echo other >"$stage/usr/local/lib/vst/other.so"
before=$(listing "$stage")
DESTDIR=$stage "$root/scripts/install" --system --from "$build" >/dev/null || fail "scripts/install --system failed"
for f in usr/local/lib/vst/ferrowind.so usr/local/lib/lv2/ferrowind.lv2/manifest.ttl usr/local/bin/ferrowind-render \
    usr/local/share/man/man1/ferrowind-render.1.gz; do
    [[ -s $stage/$f ]] || fail "/$f is missing after scripts/install --system"
done
[[ -e $stage/usr/local/lib/vst/other.so ]] || fail "scripts/install --system removed another plug-in"
DESTDIR=$stage "$root/scripts/install" --system --uninstall >/dev/null || fail "scripts/install --system --uninstall failed"
after=$(listing "$stage")
[[ $after == "$before" ]] || fail "the root after --system --uninstall differs from before: $(diff <(echo "$before") <(echo "$after"))"

[[ $failures -eq 0 ]] && echo "scripts/install: installed, updated and removed as expected"
[[ $failures -eq 0 ]]
