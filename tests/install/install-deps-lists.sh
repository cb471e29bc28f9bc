#!/usr/bin/env bash
# The package lists of scripts/install-deps as a machine of each architecture
# would compute them (--list, --native-arch: no root, no apt): never a cross
# compiler or a multiarch library for the machine's own architecture, a foreign
# architecture only for cross builds, and each job's list within the next's.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deps=$root/scripts/install-deps
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

declare -A gnu=([amd64]=x86-64-linux-gnu [arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf)
declare -A target=([amd64]=x86_64 [arm64]=aarch64 [armhf]=armhf)
# The cross builds Debian 12 has compilers for, from each architecture.
declare -A crosses=([amd64]="aarch64 armhf" [arm64]="armhf x86_64" [armhf]="")

for native in amd64 arm64 armhf; do
    jobs=(demo install deb test)
    for t in ${crosses[$native]}; do jobs+=("cross $t"); done
    previous=""
    for job in "${jobs[@]}"; do
        # shellcheck disable=SC2086  # the job may be two words
        list=$("$deps" --list --native-arch "$native" $job) || { fail "$native $job: --list failed"; continue; }
        # shellcheck disable=SC2086
        foreign=$("$deps" --list-architectures --native-arch "$native" $job)
        for own in "g++-${gnu[$native]}" "binutils-${gnu[$native]}" "libc6-dev-$native-cross"; do
            grep -qx "$own" <<<"$list" && fail "$native $job: asks for $own, the machine's own compiler under another name"
        done
        grep -q ":$native\$" <<<"$list" && fail "$native $job: names a package of its own architecture as foreign: $(grep ":$native\$" <<<"$list" | head -1)"
        grep -qx "$native" <<<"$foreign" && fail "$native $job: adds its own architecture to dpkg"
        case $job in
            demo | install | deb)
                [[ -z $foreign ]] || fail "$native $job: a native job adds architectures: $foreign"
                grep -q : <<<"$list" && fail "$native $job: a native job asks for another architecture's packages"
                ;;
            cross*)
                want=$(for a in "${!target[@]}"; do [[ ${target[$a]} == "${job#cross }" ]] && echo "$a"; done)
                [[ $foreign == "$want" ]] || fail "$native $job: adds '$foreign', not '$want'"
                grep -qx "g++-${gnu[$want]}" <<<"$list" || fail "$native $job: no cross compiler g++-${gnu[$want]}"
                ;;
            test)
                for t in ${crosses[$native]}; do
                    for a in "${!target[@]}"; do
                        [[ ${target[$a]} == "$t" ]] && ! grep -qx "$a" <<<"$foreign" && fail "$native test: does not add $a for the $t cross build"
                    done
                done
                ;;
        esac
        # demo within install within deb within test
        if [[ -n $previous && $job != cross* ]]; then
            extra=$(comm -23 <(sort <<<"$previous") <(sort <<<"$list"))
            [[ -z $extra ]] || fail "$native $job: lacks what the job before it needs: $extra"
        fi
        [[ $job == cross* ]] || previous=$list
    done
    # A cross build for the machine's own architecture is refused.
    "$deps" --list --native-arch "$native" cross "${target[$native]}" >/dev/null 2>&1 &&
        fail "$native: a cross build for its own architecture is accepted"
done
# Debian 12 has no cross compiler to aarch64 on armhf.
"$deps" --list --native-arch armhf cross aarch64 >/dev/null 2>&1 && fail "armhf: a cross build to aarch64 is offered"

[[ $failures -eq 0 ]] && echo "install-deps lists: all as expected"
[[ $failures -eq 0 ]]
