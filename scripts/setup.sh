#!/usr/bin/env bash
# Set-up shared by run.sh and test.sh: packages, third-party libraries, the build, the private Wine prefix.
# Each step is skipped when its result is already there. Source this file; it defines qpe_* helpers.
#
# QPE_BUILD_DIR  build folder (default build); the Wine prefix lives in it as wine/
# QPE_PRESET     CMake preset (default: default)
# The checked build (preset checked, for the fault tests) lives in checked/ inside the build folder.

qpe_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qpe_preset=${QPE_PRESET:-default}
if [ -n "${QPE_BUILD_DIR:-}" ]; then
    qpe_build=$(mkdir -p "$QPE_BUILD_DIR" && cd "$QPE_BUILD_DIR" && pwd)
elif [ "$qpe_preset" = default ]; then
    qpe_build=$qpe_root/build
else
    qpe_build=$qpe_root/build/$qpe_preset
fi
if [ "$qpe_preset" = default ]; then
    qpe_checked_build=$qpe_build/checked
else
    qpe_checked_build=$qpe_build
fi
qpe_logs=$qpe_root/build/logs
# A build alone on the machine (CI) may use every core.
if [ "${CI:-}" = true ] && [ -z "${QPE_COMPILE_JOBS:-}" ]; then
    export QPE_COMPILE_JOBS=$(nproc)
fi
mkdir -p "$qpe_logs"

# A Wine prefix that the shell names is used as it is; otherwise the build's own.
qpe_shell_wineprefix=${WINEPREFIX:-}
export WINEPREFIX=${WINEPREFIX:-$qpe_build/wine}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# The fonts in which LibreOffice sets the reader check's documents (pdffonts lists them): Liberation Sans stands in
# for Arial, and only its version 2 has the Vietnamese letters; DejaVu sets the Hebrew and Arabic, Droid Sans Fallback
# the Chinese and Japanese, Nanum Gothic the Korean (LibreOffice draws Korean as empty boxes without it, although Droid
# Sans Fallback has the letters).
qpe_font_packages=(fonts-liberation fonts-liberation2 fonts-dejavu-core fonts-droid-fallback fonts-nanum)
qpe_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev nasm
              dpkg-dev googletest
              rapidjson-dev wine wine64 xvfb xauth clang-format
              python3 libreoffice-writer poppler-utils fontconfig "${qpe_font_packages[@]}")

# qpe_step NAME COMMAND...: run a step with its output in a log, saying on stderr when it starts and when it ends; on
# failure say which step and where the log is.
qpe_step() {
    local name=$1; shift
    local log=$qpe_logs/$name.log start=$SECONDS
    echo "set-up: $name (log: $log)" >&2
    if ! "$@" >"$log" 2>&1; then
        echo "set-up step '$name' failed; its log is $log" >&2
        tail -n 20 "$log" >&2
        return 1
    fi
    echo "set-up: $name done in $((SECONDS - start)) s" >&2
}

qpe_install_packages() {
    local missing=()
    for p in "${qpe_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "set-up: installing ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    qpe_step apt-update "${sudo[@]}" apt-get update -q || return 1
    qpe_step apt-install env DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
}

qpe_build_all() {
    if [ ! -f "$qpe_build/build.ninja" ]; then
        qpe_step configure cmake --preset "$qpe_preset" -B "$qpe_build" -DQPE_WINE_PREFIX="$WINEPREFIX" || return 1
    fi
    qpe_step build cmake --build "$qpe_build" || return 1
}

# qpe_build_checked TARGET...: the checked build of these targets, configured once.
qpe_build_checked() {
    if [ ! -f "$qpe_checked_build/build.ninja" ]; then
        qpe_step configure-checked cmake --preset checked -B "$qpe_checked_build" -DQPE_WINE_PREFIX="$WINEPREFIX" || return 1
    fi
    qpe_step build-checked cmake --build "$qpe_checked_build" --target "$@" || return 1
}

# The private prefix, with the page modellers registered in it.
qpe_wine_prefix() {
    if [ -n "$qpe_shell_wineprefix" ] && [ -z "${qpe_prefix_told:-}" ]; then
        echo "set-up: the Wine prefix is the shell's WINEPREFIX, $WINEPREFIX (unset it for the build's own)" >&2
        qpe_prefix_told=1
    fi
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        qpe_step wine-prefix wineboot -i || return 1
        wineserver -w
    fi
    local dll=$qpe_build/bin/pagemodellers.dll stamp=$WINEPREFIX/.pagemodellers-registered
    if [ -f "$dll" ] && { [ ! -f "$stamp" ] || [ "$dll" -nt "$stamp" ]; }; then
        qpe_step register wine regsvr32 /s "$(winepath -w "$dll")" || return 1
        wineserver -w
        touch "$stamp"
    fi
}

qpe_setup() {
    qpe_install_packages || return 1
    if [ ! -f "$qpe_root/build/deps/prefix/.built" ]; then
        qpe_step deps "$qpe_root/scripts/build-deps.sh" || return 1
    fi
    qpe_build_all || return 1
    qpe_wine_prefix || return 1
}
