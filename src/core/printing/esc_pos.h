#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The few ESC/POS commands our tickets use: positioned text with a style, two-column rows on a grid
// of twelfths, a rule, feeds and the cut. The printer is never reset and its code table never
// chosen, so it renders bytes above 127 with its own table (Latin-1 on the ones we sell with).

enum class Alineacion { izquierda, centro, derecha };

struct EstiloDeTexto {
    Alineacion alineacion = Alineacion::izquierda;
    bool negrita = false;
    // Multiples of the normal character size, 1 to 8 (the printer's own limits).
    int ancho = 1;
    int alto = 1;

    friend bool operator==(const EstiloDeTexto &, const EstiloDeTexto &) = default;
};

// One column of a row: its width in twelfths of the printable width, its style and its text.
struct ColumnaDeFila {
    int doceavos = 12;
    EstiloDeTexto estilo;
    QString texto;
};

// The bytes of `texto` for the printer: typographic quotes, the no-break space and the bullet become
// their plain forms, control characters are dropped (a name or a note must not carry printer
// commands) and every character outside Latin-1 becomes "?", one byte per character.
[[nodiscard]] QByteArray textoParaImpresora(const QString &texto);

// Builds one ticket's bytes. Remembers the last style sent so a line only sends what changed.
class ComandosEscPos {
public:
    // `puntos`: the paper's printable width in dots (384 on 58 mm paper, 576 on 80 mm).
    explicit ComandosEscPos(int puntos);

    // One line: position 0, the style changes, Kanji mode off, the text and a line feed.
    void lineaDeTexto(const QString &texto, const EstiloDeTexto &estilo);
    // One row of columns laid side by side from the left edge. A text longer than its column goes on
    // in further rows below, the other columns empty there, until all of it is printed.
    void fila(const QList<ColumnaDeFila> &columnas);
    // A line of "-" across the paper in the normal style.
    void regla();
    void avanzar(int lineas);
    // Room for the tear bar, then a full cut.
    void cortar();

    [[nodiscard]] const QByteArray &bytes() const { return m_bytes; }
    // Grid line `g` (0 to 12) in dots from the left edge.
    [[nodiscard]] int lineaDeRejilla(int g) const;
    // How many characters of width factor `ancho` fit between grid lines `desde` and `hasta`; at
    // least 1, so that a column too narrow for its text still prints it and a row always ends.
    [[nodiscard]] int capacidad(int desde, int hasta, int ancho) const;

private:
    void posicion(int puntos);
    void estilo(const EstiloDeTexto &estilo);

    QByteArray m_bytes;
    EstiloDeTexto m_recordado;
    int m_puntos;
};
