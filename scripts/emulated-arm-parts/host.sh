# scripts/emulated-arm: what this machine needs to make and enter the roots.

host_packages=(debootstrap proot qemu-user gcc libc6-dev git python3)

install_host_packages() {
    local missing=() p
    for p in "${host_packages[@]}"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -qx 'install ok installed' ||
            missing+=("$p")
    done
    [[ ${#missing[@]} -eq 0 ]] && return
    echo "emulated-arm: installing on this machine: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The seccomp launcher, compiled once per change of its source.
build_launcher() {
    local source=$root_of_project/tools/emulated-root/no-new-stat-calls.c
    local binary=$cache/no-new-stat-calls
    if [[ ! -x $binary || $source -nt $binary ]]; then
        cc -O2 -Wall -Wextra -o "$binary" "$source" >&2
    fi
    echo "$binary"
}

# This machine's apt sources, one-line and deb822 forms, without comments.
apt_source_lines() {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v '^[[:space:]]*#' || true
}

# The Debian archive those sources name.
debian_mirror() {
    local uri
    uri=$(apt_source_lines |
          grep -oE '^(deb|URIs:)[[:space:]]+(\[[^]]*\][[:space:]]+)?[a-z]+://[^[:space:]]+/debian/?([[:space:]]|$)' |
          grep -oE '[a-z]+://[^[:space:]]+' | head -n 1 || true)
    echo "${uri:-http://deb.debian.org/debian}"
}

# The security archive, if they name one.
debian_security_mirror() {
    apt_source_lines | grep -oE '[a-z]+://[^[:space:]]+/debian-security/?' | head -n 1 || true
}
