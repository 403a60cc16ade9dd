#!/bin/sh
# Several test files share one executable, so a class, inline function or template instance that two
# of them define apart, under one name, would silently become one of the two at link time. Fails when
# two of the objects given define such a weak symbol with different sizes, and names it. What the
# libraries after --ajenos define too comes from the project's own headers, not from a test file, and is
# left out: its code may differ by what else a file includes (UBSan checks a call on a class it sees whole).
set -eu
ajenos=""
if [ "${1:-}" = --ajenos ]; then
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do ajenos="$ajenos $1"; shift; done
    [ $# -gt 0 ] && shift
fi
[ $# -gt 0 ] || { echo "uso: definiciones_repetidas.sh [--ajenos BIBLIOTECA... --] OBJETO..." >&2; exit 2; }
tmp="${TMPDIR:-/tmp}"
lista="$tmp/definiciones_ajenas.$$" hallazgos="$tmp/definiciones_repetidas.$$"
trap 'rm -f "$lista" "$hallazgos"' EXIT
: >"$lista"
# shellcheck disable=SC2086
[ -z "$ajenos" ] || nm --defined-only $ajenos 2>/dev/null | awk 'NF >= 3 { print $NF }' >"$lista"
nm -A -S --defined-only "$@" | awk -v ajenos="$lista" '
    BEGIN { while ((getline s < ajenos) > 0) ajeno[s] = 1 }
    NF == 4 && ($3 == "W" || $3 == "V" || $3 == "u") && !($4 in ajeno) {
        split($1, ruta, ":"); archivo = ruta[1]
        if (!($4 in tam)) { tam[$4] = $2; de[$4] = archivo }
        else if (tam[$4] != $2 && !($4 in visto)) {
            visto[$4] = 1
            print $4 "\t" de[$4] "\t" archivo
        }
    }' >"$hallazgos"
if [ -s "$hallazgos" ]; then
    echo "definiciones distintas con un mismo nombre en un ejecutable de pruebas:" >&2
    while IFS="$(printf '\t')" read -r simbolo uno otro; do
        printf '  %s\n    en %s\n    y en %s\n' "$(echo "$simbolo" | c++filt)" "$uno" "$otro" >&2
    done <"$hallazgos"
    exit 1
fi
