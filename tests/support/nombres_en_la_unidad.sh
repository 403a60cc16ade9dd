#!/bin/sh
# The test files of one executable are compiled a few to a unit, so a file-local helper of one file is
# seen by the files after it: a second helper of the same name would either stop the build or, with
# other parameters, take some of its calls. Fails when two of the files given declare a name of the
# same spelling at the top of their anonymous namespaces, or when one of them opens a namespace to the
# whole file or imports the QML plugin. Such a file is compiled alone instead (FOGONARO_PRUEBAS_APARTE in
# tests/CMakeLists.txt).
set -eu
[ $# -gt 0 ] || { echo "uso: nombres_en_la_unidad.sh ARCHIVO..." >&2; exit 2; }
awk '
    FNR == 1 { dentro = 0; crudo = 0 }
    # The text of a raw string literal (a QML document, a JSON reply) is no declaration.
    crudo { if (index($0, ")\"")) crudo = 0; next }
    /R"[A-Za-z_]*\(/ { resto = $0; sub(/^.*R"[A-Za-z_]*\(/, "", resto); if (!index(resto, ")\"")) crudo = 1 }
    /^namespace \{/ { dentro = 1; next }
    # Names brought in for the whole file, and a second import of the QML plugin, reach the next files too.
    /^using namespace / && !/^using namespace std::chrono_literals;/ { print "(" $0 ")\t" FILENAME "\t" FILENAME; fallo = 1 }
    /^Q_IMPORT_QML_PLUGIN/ { print "(" $0 ")\t" FILENAME "\t" FILENAME; fallo = 1 }
    /^\} \/\/ namespace/ { dentro = 0; next }
    dentro && /^[A-Za-z]/ && !/^(using|template|namespace|struct|class|enum|typedef|public|private|protected)[ :]/ {
        linea = $0
        sub(/[({=;].*$/, "", linea)
        sub(/[ \t]+$/, "", linea)
        n = split(linea, partes, /[ *&>]+/)
        nombre = partes[n]
        if (nombre == "") next
        if ((nombre in de) && de[nombre] != FILENAME) {
            print nombre "\t" de[nombre] "\t" FILENAME
            fallo = 1
        } else de[nombre] = FILENAME
    }
    dentro && /^(struct|class|enum) [A-Za-z_]/ {
        linea = $0; sub(/^(struct|class|enum( class)?) /, "", linea); sub(/[ :{;].*$/, "", linea)
        if ((linea in de) && de[linea] != FILENAME) { print linea "\t" de[linea] "\t" FILENAME; fallo = 1 }
        else de[linea] = FILENAME
    }
    END { exit fallo }' "$@" >"${TMPDIR:-/tmp}/nombres_en_la_unidad.$$" || {
    echo "nombres propios de un archivo repetidos en otro de la misma unidad:" >&2
    while IFS="$(printf '\t')" read -r nombre uno otro; do
        printf '  %s\n    en %s\n    y en %s\n' "$nombre" "$uno" "$otro" >&2
    done <"${TMPDIR:-/tmp}/nombres_en_la_unidad.$$"
    rm -f "${TMPDIR:-/tmp}/nombres_en_la_unidad.$$"
    exit 1
}
rm -f "${TMPDIR:-/tmp}/nombres_en_la_unidad.$$"
