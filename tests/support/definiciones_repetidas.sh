#!/bin/sh
# Several test files share one executable, so a class, inline function or template instance that two
# of them define apart, under one name, would silently become one of the two at link time. Fails when
# two of the objects given define such a weak symbol with different sizes, and names it.
set -eu
[ $# -gt 0 ] || { echo "uso: definiciones_repetidas.sh OBJETO..." >&2; exit 2; }
nm -A -S --defined-only "$@" | awk '
    NF == 4 && ($3 == "W" || $3 == "V" || $3 == "u") {
        split($1, ruta, ":"); archivo = ruta[1]
        if (!($4 in tam)) { tam[$4] = $2; de[$4] = archivo }
        else if (tam[$4] != $2 && !($4 in visto)) {
            visto[$4] = 1
            print $4 "\t" de[$4] "\t" archivo
        }
    }' >"${TMPDIR:-/tmp}/definiciones_repetidas.$$"
if [ -s "${TMPDIR:-/tmp}/definiciones_repetidas.$$" ]; then
    echo "definiciones distintas con un mismo nombre en un ejecutable de pruebas:" >&2
    while IFS="$(printf '\t')" read -r simbolo uno otro; do
        printf '  %s\n    en %s\n    y en %s\n' "$(echo "$simbolo" | c++filt)" "$uno" "$otro" >&2
    done <"${TMPDIR:-/tmp}/definiciones_repetidas.$$"
    rm -f "${TMPDIR:-/tmp}/definiciones_repetidas.$$"
    exit 1
fi
rm -f "${TMPDIR:-/tmp}/definiciones_repetidas.$$"
