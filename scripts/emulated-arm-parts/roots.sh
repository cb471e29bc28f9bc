# scripts/emulated-arm: making the minimal roots and running programs in them.

# Where the board's owner works inside a root: a user's home (proot fakes root,
# as an owner with sudo has it).
inside_home=/home/pi

qemu_for() {
    case $1 in
        arm64) echo qemu-aarch64 ;;
        armhf) echo qemu-arm ;;
    esac
}

# in_root ARCH ROOT COMMAND...: runs COMMAND inside ROOT with a clean
# environment. Downloaded packages go to a cache shared by every run for ARCH.
in_root() {
    local arch=$1 root=$2
    shift 2
    local archives=$cache/apt-archives-$arch
    mkdir -p "$archives/partial"
    "$launcher" proot -q "$(qemu_for "$arch")" -0 -r "$root" \
        -b /dev -b /proc -b /sys -b /etc/resolv.conf -b /etc/hosts \
        -b "$archives:/var/cache/apt/archives" -w "$inside_home" \
        /usr/bin/env -i HOME="$inside_home" USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
        DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

fail_with_log() {
    local log=$1
    shift
    echo "emulated-arm: $*; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
}

# make_minimal_root ARCH DIR: Debian 12 minbase, with apt's sources, no service
# starts, systemd (a board's system has it, and its set-up script would stop
# proot) and git (the owner cloned the project with it).
make_minimal_root() {
    local arch=$1 base=$2 mirror security log
    mirror=$(debian_mirror)
    security=$(debian_security_mirror)
    log=$cache/logs/$arch-root.log
    echo "emulated-arm: $arch: making a minimal Debian 12 root from $mirror in $base (log: $log)"
    local t0=$SECONDS
    rm -rf "$base" "$base.ready"
    debootstrap --foreign --arch="$arch" --variant=minbase bookworm "$base" "$mirror" >"$log" 2>&1 ||
        fail_with_log "$log" "$arch: debootstrap's first stage failed"
    # proot cannot bind /proc over a symbolic link.
    if [[ -L $base/proc ]]; then
        rm "$base/proc"
        mkdir "$base/proc"
    fi
    mkdir -p "$base$inside_home"
    # The second stage installs the packages the first one left in the root's
    # own archive folder: enter without the shared one.
    "$launcher" proot -q "$(qemu_for "$arch")" -0 -r "$base" -b /dev -b /proc -b /sys -w / \
        /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin /debootstrap/debootstrap --second-stage \
        >>"$log" 2>&1 || fail_with_log "$log" "$arch: debootstrap's second stage failed"
    echo "emulated-arm: $arch: second stage done after $(( SECONDS - t0 )) s"

    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    rm -f "$base/etc/apt/sources.list"
    {
        printf 'Types: deb\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: %s\n' \
            "$mirror" "$keyring"
        [[ -n $security ]] &&
            printf '\nTypes: deb\nURIs: %s\nSuites: bookworm-security\nComponents: main\nSigned-By: %s\n' \
                "$security" "$keyring"
    } >"$base/etc/apt/sources.list.d/debian.sources"
    printf '#!/bin/sh\nexit 101\n' >"$base/usr/sbin/policy-rc.d"
    chmod 755 "$base/usr/sbin/policy-rc.d"

    # Up to date, as a board's owner keeps it: a route's count is then only what it added.
    in_root "$arch" "$base" sh -c 'apt-get update -qq && apt-get upgrade -y -qq' >>"$log" 2>&1 ||
        fail_with_log "$log" "$arch: apt-get update or upgrade failed in the root"
    install_quiet_systemd "$arch" "$base" >>"$log" 2>&1 ||
        fail_with_log "$log" "$arch: installing systemd failed in the root"
    in_root "$arch" "$base" apt-get install -y -qq --no-install-recommends git >>"$log" 2>&1 ||
        fail_with_log "$log" "$arch: installing git failed in the root"
    in_root "$arch" "$base" apt-get clean
    date -u >"$base.ready"
    local seconds=$(( SECONDS - t0 )) packages
    packages=$(installed_packages "$base")
    echo "emulated-arm: $arch: minimal root ready after $(minutes "$seconds")"
    summary+=("$arch|root|ok|$(minutes "$seconds")|$(count_and_size "$packages")|minimal, from $mirror")
}

# systemd's post-install script aborts proot: install it repacked with one that
# does nothing. Nothing in the root boots, so its users and machine id are not
# missed.
install_quiet_systemd() {
    local arch=$1 base=$2 deb unpacked
    rm -rf "$base/tmp/systemd"
    mkdir -p "$base/tmp/systemd"
    in_root "$arch" "$base" sh -c 'cd /tmp/systemd && apt-get download systemd'
    deb=$(echo "$base"/tmp/systemd/systemd_*.deb)
    unpacked=$base/tmp/systemd/unpacked
    dpkg-deb -R "$deb" "$unpacked"
    printf '#!/bin/sh\nexit 0\n' >"$unpacked/DEBIAN/postinst"
    dpkg-deb -b "$unpacked" "$base/tmp/systemd/quiet.deb" >/dev/null
    in_root "$arch" "$base" apt-get install -y -qq --no-install-recommends /tmp/systemd/quiet.deb
    rm -rf "$base/tmp/systemd"
}

# clone_project REPOSITORY COMMIT DIR: a clean checkout, as the owner would clone it.
clone_project() {
    local repository=$1 commit=$2 dir=$3
    rm -rf "$dir"
    git clone -q --no-hardlinks --no-checkout "$repository" "$dir"
    git -C "$dir" checkout -q --detach "$commit"
}
