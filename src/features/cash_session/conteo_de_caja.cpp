/*
 * Holds a cash count in two forms, a typed text and a list of counts by denomination, and works
 * out the totals from them on demand, so no stored sum can go stale. The editing methods change
 * one input, emit changed() so bindings reread, and then report the fresh value through emitir().
 * Replacing the denominations only changes the rows to display and reports no value.
 */
#include "features/cash_session/conteo_de_caja.h"

#include "core/money.h"

const MontoDeCaja &MontoDeCaja::vacio() {
    static const MontoDeCaja kVacio;
    return kVacio;
}

ConteoDeCajaState::ConteoDeCajaState(QObject *parent) : QObject(parent) {}

void ConteoDeCajaState::setDenominations(const QList<double> &denominations) {
    if (denominations == m_denominations) return;
    m_denominations = denominations;
    emit changed();
}

QStringList ConteoDeCajaState::lineas() const {
    QStringList out;
    out.reserve(m_denominations.size());
    for (double d : m_denominations) {
        QString linea;
        for (const ConteoDeDenominacion &c : m_conteos) {
            // Doubles are compared exactly, so contar() must receive the very value held in
            // m_denominations for its line to appear.
            if (c.denomination == d) {
                linea = Money::format(
                    Money::deUnidadesMenores(Money::productoDeUnidades(Money::aUnidadesMenores(d), c.count)));
                break;
            }
        }
        out << linea;
    }
    return out;
}

qint64 ConteoDeCajaState::unidadesContadas() const {
    qint64 total = 0;
    for (const ConteoDeDenominacion &c : m_conteos)
        total = Money::sumaDeUnidades(
            total, Money::productoDeUnidades(Money::aUnidadesMenores(c.denomination), c.count));
    return total;
}

double ConteoDeCajaState::totalContado() const {
    return Money::deUnidadesMenores(unidadesContadas());
}

QString ConteoDeCajaState::textoDelTotalContado() const {
    return Money::format(totalContado());
}

MontoDeCaja ConteoDeCajaState::monto() const {
    if (m_modo == ModoDeConteo::Escribir) return MontoDeCaja(Money::parse(m_texto), std::nullopt);
    // No counts means no total at all, which callers can tell apart from a total of 0.
    if (m_conteos.isEmpty()) return MontoDeCaja::vacio();
    return MontoDeCaja(totalContado(), m_conteos);
}

void ConteoDeCajaState::escribir(const QString &texto) {
    m_texto = texto;
    emit changed();
    emitir();
}

void ConteoDeCajaState::contar(const QString &texto, double denomination) {
    bool ok = false;
    int n = texto.trimmed().toInt(&ok);
    if (!ok) n = 0;
    qsizetype donde = -1;
    for (qsizetype i = 0; i < m_conteos.size(); ++i)
        if (m_conteos[i].denomination == denomination) donde = i;
    // Stored counts are at least 1: "3" for 20 stores {20, 3}, and then "", "0", "-1" or "x"
    // removes it.
    if (n > 0) {
        if (donde >= 0)
            m_conteos[donde].count = n;
        else
            m_conteos.push_back({denomination, n});
    } else if (donde >= 0) {
        m_conteos.removeAt(donde);
    }
    emit changed();
    emitir();
}

void ConteoDeCajaState::cambiarModo(ModoDeConteoNs::ModoDeConteo modo) {
    m_modo = modo;
    emit changed();
    emitir();
}

QString ConteoDeCajaState::textoDeConteo(double denomination) const {
    for (const ConteoDeDenominacion &c : m_conteos)
        if (c.denomination == denomination) return QString::number(c.count);
    return {};
}

void ConteoDeCajaState::emitir() {
    emit montoCambiado(monto());
}
