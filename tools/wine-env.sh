# Sourced by the scripts that run Windows programs: one Wine prefix per build tree, shared by
# every test of a run, with HOME in a scratch folder so that Wine's Desktop link lands there.
ZLV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$ZLV_ROOT/build/wine/prefix}"
export HOME="${ZLV_WINE_HOME:-$ZLV_ROOT/build/wine/home}"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko download dialogs in a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINE64=/usr/lib/wine/wine64
[ -x "$WINE64" ] || WINE64="$(command -v wine64 || command -v wine)"

zlv_wine_boot() {
    # Wine links the prefix's Desktop to $HOME/Desktop when that exists at creation.
    mkdir -p "$HOME/Desktop" "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            "$WINE64" wineboot -i >/dev/null 2>&1 || true
            /usr/lib/wine/wineserver64 -w 2>/dev/null || wineserver -w 2>/dev/null || true
        fi
    ) 9>"$(dirname "$WINEPREFIX")/.boot.lock"
}
