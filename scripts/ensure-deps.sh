# Sourced by scripts/demo and scripts/test: makes sure the Debian packages that the
# build, the tests and the benchmarks in bench/ need are installed. As root it installs what is missing with
# apt-get; otherwise it prints the one command to run first and stops.
TELVARA_PACKAGES=(g++ cmake make pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux faketime python3 clang libclang-rt-dev
    libcairo2-dev libfontconfig-dev libfreetype-dev libpng-dev fonts-liberation2 poppler-utils python3-vobject
    # the CardDAV server, the sync tool and the address book that the sync tests run against
    radicale vdirsyncer khard curl
    # the programs the benchmarks measure telvara against, and their tools
    abook enscript ghostscript python3-pyte valgrind eatmydata
    # the Debian package (scripts/package, scripts/test-package) and the completion tests
    dpkg-dev lintian man-db bash-completion zsh
    # the file flushes that the import tests watch
    strace
    # infocmp, the tmux-256color entry and script(1) of the terminal tests (part of
    # every Debian system, named so that no other system leaves them out)
    ncurses-bin ncurses-base bsdutils)

ensure_deps() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "note: not a Debian system; make sure these are installed: ${TELVARA_PACKAGES[*]}" >&2
        return 0
    fi
    local missing=() package
    for package in "${TELVARA_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" = "0" ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
        return
    fi
    echo "Some packages are missing. Run this first, then try again:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
}
