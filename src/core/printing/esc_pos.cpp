#include "core/printing/esc_pos.h"

#include <QStringView>
#include <algorithm>

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;
// Text sits this many dots short of a column's end, so neighbouring columns never touch.
constexpr int kMargenDeColumna = 5;
constexpr int kPuntosPorCaracter = 12;

char32_t sustituto(char32_t c) {
    switch (c) {
    case U'\u2019': // ’
    case U'\u00B4': // ´
        return U'\'';
    case U'\u00BB': // »
        return U'"';
    case U'\u00A0': // no-break space
        return U' ';
    case U'\u2022': // •
        return U'.';
    default:
        return c;
    }
}

bool esDeControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

int acotar(int valor, int minimo, int maximo) {
    return std::clamp(valor, minimo, maximo);
}

} // namespace

QByteArray textoParaImpresora(const QString &texto) {
    // Composed form first: "e" + combining acute is one Latin-1 "é", not "e?".
    const QList<uint> puntos = texto.normalized(QString::NormalizationForm_C).toUcs4();
    QByteArray out;
    out.reserve(puntos.size());
    for (const uint p : puntos) {
        const char32_t c = sustituto(char32_t(p));
        if (esDeControl(c)) continue;
        out.append(c > 0xFF ? '?' : char(c));
    }
    return out;
}

ComandosEscPos::ComandosEscPos(int puntos) : m_puntos(puntos) {}

int ComandosEscPos::lineaDeRejilla(int g) const {
    g = acotar(g, 0, 12);
    return g == 0 ? 0 : g * m_puntos / 12 - 1;
}

int ComandosEscPos::capacidad(int desde, int hasta, int ancho) const {
    const int espacio = lineaDeRejilla(hasta) - kMargenDeColumna - lineaDeRejilla(desde);
    const int porCaracter = kPuntosPorCaracter * acotar(ancho, 1, 8);
    return std::max(1, espacio >= 0 ? espacio / porCaracter : 0);
}

void ComandosEscPos::posicion(int puntos) {
    puntos = std::max(0, puntos);
    m_bytes.append(ESC).append('$').append(char(puntos & 0xFF)).append(char((puntos >> 8) & 0xFF));
}

void ComandosEscPos::estilo(const EstiloDeTexto &pedido) {
    EstiloDeTexto e = pedido;
    e.ancho = acotar(e.ancho, 1, 8);
    e.alto = acotar(e.alto, 1, 8);
    if (e.alineacion != m_recordado.alineacion) {
        const char digito = e.alineacion == Alineacion::izquierda ? '0'
                            : e.alineacion == Alineacion::centro  ? '1'
                                                                  : '2';
        m_bytes.append(ESC).append('a').append(digito);
    }
    if (e.negrita != m_recordado.negrita) m_bytes.append(ESC).append('E').append(char(e.negrita ? 1 : 0));
    if (e.ancho != m_recordado.ancho || e.alto != m_recordado.alto)
        m_bytes.append(GS).append('!').append(char((e.alto - 1) + 16 * (e.ancho - 1)));
    m_recordado = e;
    // Kanji mode off, always: some printers start in it and would pair up the bytes above 127.
    m_bytes.append(FS).append('.');
}

void ComandosEscPos::lineaDeTexto(const QString &texto, const EstiloDeTexto &e) {
    posicion(0);
    estilo(e);
    m_bytes.append(textoParaImpresora(texto)).append(LF);
}

void ComandosEscPos::fila(const QList<ColumnaDeFila> &columnas) {
    struct Columna {
        int desde;
        int hasta;
        EstiloDeTexto estilo;
        QByteArray resto;
    };
    QList<Columna> cols;
    int inicio = 0;
    for (const ColumnaDeFila &c : columnas) {
        const int fin = acotar(inicio + std::max(0, c.doceavos), 0, 12);
        cols.push_back({inicio, fin, c.estilo, textoParaImpresora(c.texto)});
        inicio = fin;
    }
    if (cols.isEmpty()) return;

    bool quedaTexto = true;
    while (quedaTexto) {
        quedaTexto = false;
        for (Columna &c : cols) {
            const int ancho = acotar(c.estilo.ancho, 1, 8);
            const int cabe = capacidad(c.desde, c.hasta, ancho);
            const QByteArray trozo = c.resto.left(cabe);
            c.resto.remove(0, trozo.size());
            quedaTexto = quedaTexto || !c.resto.isEmpty();

            const int b = lineaDeRejilla(c.desde);
            const int e = lineaDeRejilla(c.hasta);
            posicion(c.estilo.alineacion == Alineacion::derecha
                         ? e - kMargenDeColumna - kPuntosPorCaracter * ancho * int(trozo.size())
                         : b);
            estilo(c.estilo);
            m_bytes.append(trozo);
        }
        m_bytes.append(LF);
    }
}

void ComandosEscPos::regla() {
    lineaDeTexto(QString(m_puntos / kPuntosPorCaracter, QLatin1Char('-')), EstiloDeTexto{});
}

void ComandosEscPos::avanzar(int lineas) {
    m_bytes.append(ESC).append('d').append(char(acotar(lineas, 0, 255)));
}

void ComandosEscPos::cortar() {
    m_bytes.append(QByteArray(5, LF));
    m_bytes.append(GS).append('V').append(char(48));
}
