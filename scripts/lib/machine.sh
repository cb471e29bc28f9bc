# The build targets named for the machines they build for, and which of them
# is this machine's own. Sourced by the scripts.
#
# A target is named for the processor its binaries run on (x86_64, aarch64,
# armhf); Debian names the same architectures amd64, arm64 and armhf. The
# machine's own is read from dpkg, not from uname: a 32-bit Raspberry Pi OS
# runs on a 64-bit kernel, whose uname says aarch64 for armhf programs.

debian_arch_of() {
    case $1 in
        x86_64) echo amd64 ;;
        aarch64) echo arm64 ;;
        armhf) echo armhf ;;
        *) echo "unknown target '$1' (x86_64, aarch64 or armhf)" >&2; return 2 ;;
    esac
}

target_of_debian_arch() {
    case $1 in
        amd64) echo x86_64 ;;
        arm64) echo aarch64 ;;
        armhf) echo armhf ;;
        *) echo "no build target for the Debian architecture '$1'" >&2; return 2 ;;
    esac
}

native_debian_arch() {
    if command -v dpkg >/dev/null; then
        dpkg --print-architecture
    else
        case $(uname -m) in
            x86_64) echo amd64 ;;
            aarch64 | arm64) echo arm64 ;;
            arm*) echo armhf ;;
            *) uname -m ;;
        esac
    fi
}

native_target() {
    target_of_debian_arch "$(native_debian_arch)"
}

# The targets Debian's cross compilers reach from a machine of the Debian
# architecture $1 (none from armhf).
cross_targets_from() {
    case $1 in
        amd64) echo aarch64 armhf ;;
        arm64) echo armhf x86_64 ;;
        *) ;;
    esac
}
