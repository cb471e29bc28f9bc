#!/usr/bin/env bash
# The release set scripts/package --release leaves in DIST: SHA256SUMS verifies
# and names exactly the three packages and three archives of VERSION; each
# archive holds one folder named for it with the VST plug-in, the whole LV2
# bundle, install.sh and INSTALL, and the VST presets the package has; and
# install.sh puts them into a scratch home and takes exactly them away again.
#
#   tests/install/release-set.sh DIST VERSION SCRATCH
set -uo pipefail

dist=${1:?usage: release-set.sh DIST VERSION SCRATCH}
version=${2:?usage: release-set.sh DIST VERSION SCRATCH}
scratch=${3:?usage: release-set.sh DIST VERSION SCRATCH}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
listing() { (cd "$1" && find . | sort); }
native=$(dpkg --print-architecture)

expected=$(printf '%s\n' "ferrowind_${version}_amd64.deb" "ferrowind_${version}_arm64.deb" "ferrowind_${version}_armhf.deb" \
    "ferrowind-$version-linux-aarch64.tar.gz" "ferrowind-$version-linux-armhf.tar.gz" "ferrowind-$version-linux-x86_64.tar.gz" | sort)
if [[ -f $dist/SHA256SUMS ]]; then
    (cd "$dist" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not verify"
    named=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort)
    [[ $named == "$expected" ]] || fail "SHA256SUMS names $(tr '\n' ' ' <<<"$named"), not the six of $version"
else
    fail "$dist/SHA256SUMS is missing (scripts/package --release)"
fi

rm -rf "$scratch"
for entry in x86_64:amd64 aarch64:arm64 armhf:armhf; do
    target=${entry%%:*} arch=${entry#*:}
    name=ferrowind-$version-linux-$target
    archive=$dist/$name.tar.gz
    [[ -f $archive ]] || { fail "$archive is missing"; continue; }
    unpacked=$scratch/$target
    mkdir -p "$unpacked"
    tar -C "$unpacked" -xzf "$archive" || { fail "$archive does not unpack"; continue; }
    [[ $(ls "$unpacked") == "$name" ]] || fail "$archive holds $(ls "$unpacked"), not the one folder $name"
    folder=$unpacked/$name
    for f in ferrowind.so ferrowind.lv2/manifest.ttl ferrowind.lv2/ferrowind.ttl ferrowind.lv2/presets.ttl \
        ferrowind.lv2/ferrowind.so ferrowind.lv2/ferrowind_ui.so ferrowind.lv2/ferrowind_ui.ttl \
        ferrowind.lv2/modgui/icon.html INSTALL; do
        [[ -s $folder/$f ]] || fail "$name lacks $f"
    done
    [[ -x $folder/install.sh ]] || fail "$name lacks an executable install.sh"
    grep -q "^arch=$arch\$" "$folder/install.sh" || fail "$name/install.sh is not for $arch"
    # The presets the package brings are the archive's too.
    deb=$dist/ferrowind_${version}_$arch.deb
    if [[ -f $deb ]]; then
        presets=$(dpkg-deb -c "$deb" | sed -n 's|.*/usr/share/ferrowind/vst-presets/\(.*\.fxp\)$|\1|p' | sort)
        have=$(ls "$folder/vst-presets" 2>/dev/null | sort)
        [[ $presets == "$have" ]] || fail "$name holds the presets '$have', the package '$presets'"
    fi

    # install.sh into a scratch home: refused on a machine of another
    # architecture unless forced; placed and removed exactly.
    home=$scratch/home-$target
    mkdir -p "$home/.lv2/other.lv2"
    echo other >"$home/.lv2/other.lv2/manifest.ttl"
    before=$(listing "$home")
    force=()
    if [[ $arch != "$native" ]]; then
        HOME=$home "$folder/install.sh" >/dev/null 2>&1 && fail "$name/install.sh installs on a $native machine"
        force=(--force)
    fi
    HOME=$home "$folder/install.sh" "${force[@]}" >/dev/null || fail "$name/install.sh failed"
    cmp -s "$folder/ferrowind.so" "$home/.vst/ferrowind.so" || fail "$name/install.sh did not put ferrowind.so in ~/.vst"
    diff -r "$folder/ferrowind.lv2" "$home/.lv2/ferrowind.lv2" >/dev/null || fail "$name/install.sh did not copy the bundle whole into ~/.lv2"
    if [[ -d $folder/vst-presets ]]; then
        diff -r "$folder/vst-presets" "$home/.local/share/ferrowind/vst-presets" >/dev/null ||
            fail "$name/install.sh did not copy the presets into ~/.local/share/ferrowind/vst-presets"
    fi
    HOME=$home "$folder/install.sh" "${force[@]}" >/dev/null || fail "$name/install.sh fails when run again"
    HOME=$home "$folder/install.sh" --uninstall >/dev/null || fail "$name/install.sh --uninstall failed"
    after=$(listing "$home")
    [[ $after == "$before" ]] || fail "$name: the home after --uninstall differs from before: $(diff <(echo "$before") <(echo "$after"))"
done

[[ $failures -eq 0 ]] && echo "release set of $version: as expected"
[[ $failures -eq 0 ]]
