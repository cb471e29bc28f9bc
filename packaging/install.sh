#!/bin/sh
# Installs the Ferro Wind plug-ins of this folder where the hosts look for them:
#
#   ./install.sh                 for you: ~/.vst/ferrowind.so, ~/.lv2/ferrowind.lv2
#                                and the VST presets in ~/.local/share/ferrowind/vst-presets
#   ./install.sh --system        for everyone, under /usr/local (lib/vst, lib/lv2,
#                                share/ferrowind); run it as root (sudo)
#   ./install.sh --uninstall     removes what this folder installs (add --system
#                                for the installation for everyone)
#
# Run again, it updates. It refuses a machine of another architecture than the
# one the plug-ins were built for (@DEBIAN_ARCH@) unless --force is given.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
arch=@DEBIAN_ARCH@
system=0
uninstall=0
force=0
for arg in "$@"; do
    case $arg in
        --system) system=1 ;;
        --uninstall) uninstall=1 ;;
        --force) force=1 ;;
        *) echo "usage: ./install.sh [--system] [--uninstall] [--force]" >&2; exit 2 ;;
    esac
done

if [ $system -eq 1 ]; then
    vst=${DESTDIR:-}/usr/local/lib/vst
    lv2=${DESTDIR:-}/usr/local/lib/lv2
    presets=${DESTDIR:-}/usr/local/share/ferrowind/vst-presets
else
    vst=$HOME/.vst
    lv2=$HOME/.lv2
    presets=$HOME/.local/share/ferrowind/vst-presets
fi

# The payload's files, each with where it goes, a tab apart (the presets'
# names have blanks).
tab=$(printf '\t')
each_file() {
    printf '%s\t%s\n' ferrowind.so "$vst/ferrowind.so"
    (cd "$here" && find ferrowind.lv2 -type f) | while read -r f; do printf '%s\t%s\n' "$f" "$lv2/$f"; done
    if [ -d "$here/vst-presets" ]; then
        (cd "$here/vst-presets" && find . -type f) | while read -r f; do
            printf '%s\t%s\n' "vst-presets/${f#./}" "$presets/${f#./}"
        done
    fi
}

# prune DIR STOP: removes DIR and then its parents while they are empty, up to STOP.
prune() {
    dir=$1
    while [ "$dir" != "$2" ] && [ "$dir" != / ]; do
        if [ -d "$dir" ]; then rmdir "$dir" 2>/dev/null || break; fi
        dir=$(dirname "$dir")
    done
}

if [ $uninstall -eq 1 ]; then
    each_file | while IFS=$tab read -r from to; do rm -f "$to"; done
    # The folders, once empty: in your home up to it; for everyone only ours.
    prune "$lv2/ferrowind.lv2/modgui" "$lv2"
    if [ $system -eq 1 ]; then
        prune "$lv2/ferrowind.lv2" "$lv2"
        prune "$presets" "$(dirname "$(dirname "$presets")")"
    else
        prune "$lv2/ferrowind.lv2" "$HOME"
        prune "$vst" "$HOME"
        prune "$presets" "$HOME"
    fi
    echo "Ferro Wind removed from $vst, $lv2 and $presets"
    exit 0
fi

if [ $force -eq 0 ] && command -v dpkg >/dev/null 2>&1; then
    machine=$(dpkg --print-architecture)
    if [ "$machine" != "$arch" ]; then
        case $machine in
            amd64) want=x86_64 ;;
            arm64) want=aarch64 ;;
            *) want=$machine ;;
        esac
        echo "install.sh: these plug-ins are built for $arch, and this machine is $machine:" >&2
        echo "take the archive ferrowind-<version>-linux-$want.tar.gz (or give --force)" >&2
        exit 1
    fi
fi

# The bundle is wholly ours: an update leaves none of the old one's files.
rm -rf "$lv2/ferrowind.lv2"
each_file | while IFS=$tab read -r from to; do
    mkdir -p "$(dirname "$to")"
    # A new file beside the old, renamed over it: a host holding the old
    # library open keeps it whole.
    cp "$here/$from" "$to.new"
    mv -f "$to.new" "$to"
done

echo "Ferro Wind is installed:"
echo "  VST 2.4 plug-in   $vst/ferrowind.so"
echo "  LV2 bundle        $lv2/ferrowind.lv2"
[ ! -d "$here/vst-presets" ] || echo "  VST presets       $presets"
echo "Let your host rescan its plug-ins. ./install.sh --uninstall removes them again."
