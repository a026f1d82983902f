# Sourced by the end-to-end scripts of /auto starts: the Wine prefix, a scratch folder and the
# cleanup, like lib/program.sh, but with no X display at all, so that any window, message box or
# dialog the program tried to create would fail the start instead of showing.
# Usage: source lib/auto.sh path/to/Zelvar.exe   (tests/FakeInstaller.exe beside it)
unset DISPLAY WAYLAND_DISPLAY
source "$(dirname "${BASH_SOURCE[0]}")/prefix.sh" "$1"
# A restart or a power cut: every process of the prefix ends, and the server is gone before the
# next start, which would otherwise meet it shutting down.
power_off() { "$WINESERVER" -k 2>/dev/null || true; "$WINESERVER" -w 2>/dev/null || true; }

# Every file and folder below a folder with its size and time: equal before and after a start
# that must write nothing there.
listing() { find "$1" -printf '%P %y %s %T@ %m\n' | sort; }
# A profile file from lines, UTF-16 with CR LF.
profile_file() { printf '%s\n' "$@" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; }; }
# Starts the medium's program through a .cmd file, as a start-up script would, and prints the
# %ERRORLEVEL% that the script saw. Usage: [AUTO_OUT=file] start_auto medium arguments...
start_auto() {
    local medium=$1
    shift
    local script="$work/start-$RANDOM.cmd"
    # With AUTO_OUT set, the program's output goes to that file, as an engine would capture it.
    local out=""
    [ -z "${AUTO_OUT:-}" ] || out=" > \"$(winpath "$AUTO_OUT")\" 2>&1"
    # The redirection comes first: "echo 4> file" would redirect handle 4.
    printf '@echo off\r\n"%s\\Zelvar.exe" %s%s\r\n> "%s" echo %%ERRORLEVEL%%\r\n' \
        "$(winpath "$medium")" "$*" "$out" "$(winpath "$script.rc")" > "$script"
    # cmd skips the program when it can't open the redirection's file and still reports 0: the
    # old output is removed first, and a start that left none is no start.
    [ -z "${AUTO_OUT:-}" ] || rm -f "$AUTO_OUT"
    "$WINE64" cmd /c "$(winpath "$script")" >/dev/null 2>&1 || true
    [ -z "${AUTO_OUT:-}" ] || [ -f "$AUTO_OUT" ] || fail "no output of: Zelvar.exe $*"
    tr -d '\r\n ' < "$script.rc"
}
