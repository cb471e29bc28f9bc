# scripts/emulated-arm: the README's routes inside a root, timed and counted.

demo_renders=(demo-consumer-cassette.wav demo-reference-cassette.wav
              demo-reel-to-reel.wav demo-power-off.wav)

# The project's build target for a Debian architecture.
target_for() {
    case $1 in
        arm64) echo aarch64 ;;
        armhf) echo armhf ;;
    esac
}

# What dpkg has installed in ROOT: "package:architecture installed-KiB" lines.
installed_packages() {
    dpkg-query --admindir="$1/var/lib/dpkg" -W \
        -f='${db:Status-Status} ${Package}:${Architecture} ${Installed-Size}\n' |
        awk '$1 == "installed" { print $2, $3 }' | LC_ALL=C sort
}

# The route's commands, as the owner types them in the clone.
route_script() {
    local arch=$1 route=$2
    case $route in
        demo) echo 'scripts/demo' ;;
        install)
            # The installed tool must find the installed plug-in; what it
            # renders is compared with this machine's render afterwards, so
            # the route stands without the demo route before it.
            echo 'scripts/install &&
                  ~/.local/bin/ferrowind-render --version &&
                  mkdir -p ~/installed-render &&
                  ~/.local/bin/ferrowind-render --demo --set tape=Reel-to-Reel ~/installed-render/demo-reel-to-reel.wav' ;;
        package) echo "scripts/package --deb $(target_for "$arch") && ls -l dist/*.deb" ;;
        archive)
            # As the README has it: unpack, install.sh, and the files are
            # the archive's; then --uninstall leaves the home as it was.
            local name
            name=$(basename "${release_archives[$arch]}" .tar.gz)
            echo "cd ~ && find ~ | grep -vxF \$HOME/$name.tar.gz | sort >/tmp/home-before &&
                  tar xzf $name.tar.gz && $name/install.sh &&
                  cmp $name/ferrowind.so ~/.vst/ferrowind.so &&
                  diff -r $name/ferrowind.lv2 ~/.lv2/ferrowind.lv2 &&
                  diff -r $name/vst-presets ~/.local/share/ferrowind/vst-presets &&
                  ls -l ~/.vst ~/.local/share/ferrowind/vst-presets &&
                  $name/install.sh --uninstall &&
                  rm -r $name $name.tar.gz && find ~ | sort | diff /tmp/home-before -" ;;
    esac
}

# run_route ARCH ROOT ROUTE: runs it, logs it, and adds its row to the summary.
run_route() {
    local arch=$1 root=$2 route=$3
    local log=$cache/logs/$arch-$route.log before after started seconds status note=""
    echo "emulated-arm: $arch: $route (log: $log)"
    before=$(installed_packages "$root")
    # The owner copied it to the board.
    [[ $route == archive ]] && cp "${release_archives[$arch]}" "$root$inside_home/"
    started=$(date +%s)
    if in_root "$arch" "$root" bash -c "cd ferrowind && set -x && $(route_script "$arch" "$route")" \
        >"$log" 2>&1; then
        status=ok
    else
        status=FAILED
        tail -n 15 "$log" | sed 's/^/    /'
    fi
    seconds=$(( $(date +%s) - started ))
    after=$(installed_packages "$root")
    local added size
    # New packages only: one upgraded on the way keeps its name.
    added=$(LC_ALL=C join -v 2 <(echo "$before") <(echo "$after"))
    echo "$added" >"$cache/logs/$arch-$route.packages"
    size=$(count_and_size "$added")
    if [[ $status == ok ]]; then
        case $route in
            demo) note=$(compare_with_x86_64 "$arch-demo" "$root$inside_home/ferrowind/out" "${demo_renders[@]}") ;;
            install) note=$(compare_with_x86_64 "$arch-install" "$root$inside_home/installed-render" demo-reel-to-reel.wav) ;;
        esac
    fi
    echo "emulated-arm: $arch: $route: $status after $(minutes "$seconds"), ${size%|*} packages (${size#*|} MB) installed${note:+; $note}"
    summary+=("$arch|$route|$status|$(minutes "$seconds")|$size|$note")
}

# "COUNT|MB" of the lines of installed_packages given.
count_and_size() {
    local count mb
    count=$(grep -c . <<<"$1" || true)
    mb=$(awk '{ s += $2 } END { printf "%.1f", s / 1024 }' <<<"$1")
    echo "$count|$mb"
}

minutes() {
    printf '%d:%02d' $(( $1 / 60 )) $(( $1 % 60 ))
}

# in_clone_with_cache DIR COMMAND...: runs the clone's COMMAND with the compiler
# cache, which CCACHE_BASEDIR lets the clone of another revision reuse.
in_clone_with_cache() {
    local dir=$1
    shift
    (cd "$dir" && CCACHE_BASEDIR=$dir \
        CMAKE_CXX_COMPILER_LAUNCHER=$(command -v ccache || true) \
        CMAKE_C_COMPILER_LAUNCHER=$(command -v ccache || true) "$@")
}

# The same revision's demo, built and rendered on this machine: once per revision.
make_x86_64_renders() {
    local dir=$cache/x86_64-$sha
    reference_renders=$dir/out
    # Runs for each architecture at once share it.
    local lock
    exec {lock}>"$dir.lock"
    flock "$lock"
    if [[ ! -f $dir.ready ]]; then
        echo "emulated-arm: rendering the demo on this machine (x86_64) to compare with"
        clone_project "$repo" "$sha" "$dir"
        in_clone_with_cache "$dir" scripts/demo >"$cache/logs/x86_64-demo.log" 2>&1 ||
            fail_with_log "$cache/logs/x86_64-demo.log" "the demo failed on this machine"
        touch "$dir.ready"
    fi
    exec {lock}>&-
}

# The release archives of the same revision, made on this machine as a release
# is (scripts/package --tar, cross-built): each once per revision.
declare -A release_archives
make_release_archives() {
    local dir=$cache/release-$sha arch target missing=() lock
    exec {lock}>"$dir.lock"
    flock "$lock"
    [[ $(git -C "$dir" rev-parse HEAD 2>/dev/null) == "$sha" ]] || clone_project "$repo" "$sha" "$dir"
    for arch in "${arches[@]}"; do
        target=$(target_for "$arch")
        compgen -G "$dir/dist/ferrowind-*-linux-$target.tar.gz" >/dev/null || missing+=("$target")
    done
    if [[ ${#missing[@]} -gt 0 ]]; then
        local log=$cache/logs/release-archives.log t0=$SECONDS
        echo "emulated-arm: making the release archives for ${missing[*]} on this machine (log: $log)"
        in_clone_with_cache "$dir" scripts/package --tar "${missing[@]}" >"$log" 2>&1 ||
            fail_with_log "$log" "scripts/package --tar failed on this machine"
        echo "emulated-arm: the archives took $(minutes $(( SECONDS - t0 )))"
    fi
    exec {lock}>&-
    for arch in "${arches[@]}"; do
        release_archives[$arch]=$(echo "$dir"/dist/ferrowind-*-linux-"$(target_for "$arch")".tar.gz)
    done
}

# compare_with_x86_64 NAME DIR RENDER...: the renders in DIR against this
# machine's of the same revision; the report goes to logs/NAME-compared.txt.
compare_with_x86_64() {
    local report=$cache/logs/$1-compared.txt dir=$2
    shift 2
    if python3 "$root_of_project/tools/emulated-root/compare-renders.py" \
        "$reference_renders" "$dir" "$@" >"$report"; then
        echo "renders = x86_64's"
    else
        sed 's/^/    /' "$report" >&2
        echo "renders DIFFER from x86_64's"
    fi
}

print_summary() {
    local row
    printf '%-6s %-8s %-7s %9s %9s %7s  %s\n' arch route result "wall time" packages MB notes
    for row in "${summary[@]}"; do
        IFS='|' read -r a r s t c m n <<<"$row"
        printf '%-6s %-8s %-7s %9s %9s %7s  %s\n' "$a" "$r" "$s" "$t" "$c" "$m" "$n"
    done
}
