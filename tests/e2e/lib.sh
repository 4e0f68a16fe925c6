# Helpers for the end-to-end tests: the built programs run in a private tmux server
# at exactly 80 x 25, in a temporary folder, with LANG=C.UTF-8. Checks wait for what
# they expect on screen (polling capture-pane up to a timeout), never for a fixed time.
#
# Use:  source "$(dirname "$0")/lib.sh"; e2e_init "$1"
#       e2e_make_demo                  # ADDRESS.FIL from tools/demo-records.txt
#       e2e_start                      # build/telvara in the temporary folder
#       e2e_wait_for "TELVARA"; e2e_send Enter; e2e_row 13; e2e_wait_exit
#       e2e_open_file BOOK             # the file prompt answered
#       e2e_expect_eq "$(e2e_leave y)" 0 "exit status"   # leave, saving the tags
#       e2e_pass
# Every helper that fails prints the screen and ends the test with status 1.

E2E_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
E2E_TIMEOUT=${E2E_TIMEOUT:-10}

# e2e_init BUILD_DIR: checks the tools, makes the folder and the private tmux socket.
e2e_init() {
    E2E_BUILD="$(cd "${1:?build directory}" && pwd)"
    TELVARA="$E2E_BUILD/telvara"
    TELVSET="$E2E_BUILD/telvset"
    MKDEMO="$E2E_BUILD/telvara_mkdemo"
    if ! command -v tmux >/dev/null 2>&1; then
        if [ -n "${CI:-}" ]; then
            echo "FAIL: tmux is missing (it is installed by scripts/test)"
            exit 1
        fi
        echo "SKIP: tmux is not installed"
        exit 77
    fi
    for program in "$TELVARA" "$MKDEMO"; do
        [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
    done
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/telvara-e2e.XXXXXX")"
    E2E_SOCKET="telvara-e2e-$$"
    E2E_SESSION="t"
    printf 'set -g status off\nset -g default-terminal "tmux-256color"\nset -g escape-time 0\n' >"$E2E_DIR/.tmux.conf"
    trap e2e_cleanup EXIT
}

e2e_cleanup() {
    tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1
    [ -n "${E2E_DIR:-}" ] && rm -rf "$E2E_DIR"
}

e2e_tmux() { tmux -u -L "$E2E_SOCKET" -f "$E2E_DIR/.tmux.conf" "$@"; }

# e2e_make_demo [NAME] [COUNT]: a data file in the test folder made from the demo list.
e2e_make_demo() {
    "$MKDEMO" "$E2E_SOURCE_DIR/tools/demo-records.txt" "$E2E_DIR/${1:-ADDRESS.FIL}" ${2:+"$2"} ||
        e2e_fail "telvara_mkdemo failed"
}

# e2e_make_import_books: in the test folder A31.FIL (the demo records), A1000.FIL (1000
# records made from the same list) and v1000.vcf (A1000.FIL exported as vCard 4.0), the
# books and cards of the save and import tests.
e2e_make_import_books() {
    e2e_make_demo A31.FIL
    e2e_make_demo A1000.FIL 1000
    (cd "$E2E_DIR" && "$TELVARA" export -f A1000.FIL --format vcard4 -o v1000.vcf) || e2e_fail "export failed"
}

# e2e_start [VAR=VALUE ...] [-- PROGRAM ARGS...]: runs telvara (or PROGRAM) in the
# tmux pane. When the program ends the pane stays, so that what it printed after
# restoring the terminal can still be read; its exit status goes to .exit_status.
e2e_start() {
    local env=(LANG=C.UTF-8 LC_ALL=C.UTF-8)
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do env+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    local command=("$@")
    [ ${#command[@]} -eq 0 ] && command=("$TELVARA")
    rm -f "$E2E_DIR/.exit_status"
    local quoted
    quoted="$(printf '%q ' env "${env[@]}" "${command[@]}")"
    e2e_tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR" \
        "cd $(printf '%q' "$E2E_DIR"); $quoted; echo \$? >.exit_status; exec sleep 100000" ||
        e2e_fail "tmux could not start"
}

# The pane as plain text, 25 lines.
e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }
# One row of the pane (1-based).
e2e_row() { e2e_screen | sed -n "${1}p"; }
# Columns FROM to TO (1-based, characters) of a row.
e2e_cells() { e2e_row "$1" | cut -c "$2-$3"; }

# e2e_chars ROW FROM TO: columns FROM to TO of a row counted in characters (frame
# characters are several bytes, which cut -c would count apart); needs a UTF-8
# LC_ALL.
e2e_chars() {
    local line
    line=$(e2e_row "$1")
    line="$line$(printf '%80s' '')"
    printf '%s' "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}

# e2e_program_pid [NAME]: the pid of the program (default telvara) among the pane's
# descendants.
e2e_program_pid() {
    local pids child name=${1:-telvara}
    pids=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
    while [ -n "$pids" ]; do
        local next=""
        for child in $pids; do
            if [ "$(cat "/proc/$child/comm" 2>/dev/null)" = "$name" ]; then
                echo "$child"
                return
            fi
            next="$next $(pgrep -P "$child")"
        done
        pids=$(echo $next)
    done
}
# e2e_program_ticks PID: CPU time (user + system, in clock ticks) of that process.
e2e_program_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# e2e_send KEY...: tmux key names (Enter, Escape, Down, End, Home, F1, M-s, ...).
e2e_send() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }
# e2e_type TEXT: the characters of TEXT as typed.
e2e_type() { e2e_tmux send-keys -t "$E2E_SESSION" -l "$1"; }

# e2e_wait_for TEXT [TIMEOUT_S]: until TEXT shows anywhere on screen.
e2e_wait_for() {
    local deadline=$((SECONDS + ${2:-$E2E_TIMEOUT}))
    while ! e2e_screen | grep -qF -- "$1"; do
        [ $SECONDS -ge $deadline ] && e2e_fail "timed out waiting for '$1'"
        sleep 0.05
    done
}

# e2e_wait_row ROW TEXT [TIMEOUT_S]: until row ROW holds TEXT.
e2e_wait_row() {
    local deadline=$((SECONDS + ${3:-$E2E_TIMEOUT}))
    while ! e2e_row "$1" | grep -qF -- "$2"; do
        [ $SECONDS -ge $deadline ] && e2e_fail "timed out waiting for '$2' on row $1"
        sleep 0.05
    done
}

# e2e_wait_gone TEXT [TIMEOUT_S]: until TEXT is no longer on screen.
e2e_wait_gone() {
    local deadline=$((SECONDS + ${2:-$E2E_TIMEOUT}))
    while e2e_screen | grep -qF -- "$1"; do
        [ $SECONDS -ge $deadline ] && e2e_fail "timed out waiting for '$1' to go"
        sleep 0.05
    done
}

# e2e_wait_exit [TIMEOUT_S]: until the program has ended; prints its exit status.
e2e_wait_exit() {
    local deadline=$((SECONDS + ${1:-$E2E_TIMEOUT}))
    while [ ! -s "$E2E_DIR/.exit_status" ]; do
        [ $SECONDS -ge $deadline ] && e2e_fail "timed out waiting for the program to end"
        sleep 0.05
    done
    cat "$E2E_DIR/.exit_status"
}

# e2e_wait_file FILE [WHAT]: until FILE exists and is not empty.
e2e_wait_file() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ ! -s "$1" ]; do
        [ $SECONDS -ge $deadline ] && e2e_fail "${2:-$1 was not written}"
        sleep 0.05
    done
}

# e2e_open_file [NAME]: at the file prompt, types NAME and presses Enter (Enter alone
# without a NAME: ADDRESS.FIL).
e2e_open_file() {
    e2e_wait_row 13 "File Name or <ENTER>"
    [ -n "${1:-}" ] && e2e_type "$1"
    e2e_send Enter
}

# e2e_leave [ANSWER]: Esc opens the leaving dialog and Esc leaves; with an ANSWER (y or
# n) the tagged-records question is waited for and answered. Prints the exit status,
# as e2e_wait_exit does.
# e2e_print_envelope ANSWER: from main mode, an envelope of the record on the front
# card through the print menu (Dsplayd, then Envlope: Up from Card); ANSWER (y or Y)
# to "Return Address Required", and Enter for the return address file's name.
e2e_print_envelope() {
    e2e_send F7
    e2e_wait_row 11 " Dsplayd"
    e2e_send Enter
    e2e_wait_row 16 " Card"
    e2e_send Up Enter
    e2e_wait_for "Return Address Required"
    e2e_send "$1"
    e2e_wait_for "File Name or <ENTER>"
    e2e_send Enter
}

e2e_leave() {
    e2e_send Escape
    e2e_wait_for "You are leaving"
    e2e_send Escape
    if [ -n "${1:-}" ]; then
        e2e_wait_for "Save Tagged Records"
        e2e_type "$1"
    fi
    e2e_wait_exit
}

# e2e_print_front_card: F7 in main mode, then Enter at "Dsplayd" and at "Card":
# the card in front goes to the printer as one job.
e2e_print_front_card() {
    e2e_send F7
    e2e_wait_row 11 " Dsplayd"
    e2e_send Enter
    e2e_wait_row 16 " Card"
    e2e_send Enter
}

# e2e_expect_row ROW TEXT: row ROW holds TEXT now.
e2e_expect_row() {
    e2e_row "$1" | grep -qF -- "$2" || e2e_fail "row $1 does not hold '$2'"
}

e2e_expect_eq() {
    [ "$1" = "$2" ] || e2e_fail "${3:-value}: expected '$2', got '$1'"
}

e2e_fail() {
    echo "FAIL: $*"
    if [ -n "${E2E_SOCKET:-}" ] && e2e_tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
        echo "---- screen ----"
        e2e_screen
        echo "----------------"
    fi
    exit 1
}

e2e_pass() {
    echo "PASS: $(basename "$0")"
    exit 0
}
