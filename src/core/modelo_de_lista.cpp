/*
 * Builds the role table by which both list templates expose their rows, and works out which
 * surviving rows can stay still in a reordering. The constructor derives the roles from the value
 * type's meta-object and ties the count to the row signals. ModeloDeLista::reemplazar() hands its
 * old positions to quietas() and moves only rows not marked there.
 */
#include "core/modelo_de_lista.h"

#include "core/logging.h"

#include <QMetaProperty>

ModeloDeListaBase::ModeloDeListaBase(const QMetaObject &tipoDeValor, QObject *parent)
    : QAbstractListModel(parent) {
    m_roles.insert(kRolValor, QByteArrayLiteral("modelData"));
    // Property i gets role kRolValor + 1 + i; data() subtracts the same offset to find the
    // property again, so the two must change together.
    for (int i = 0; i < tipoDeValor.propertyCount(); ++i)
        m_roles.insert(kRolValor + 1 + i, tipoDeValor.property(i).name());
    connect(this, &QAbstractItemModel::rowsInserted, this, &ModeloDeListaBase::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ModeloDeListaBase::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ModeloDeListaBase::countChanged);
}

QList<bool> ModeloDeListaBase::quietas(const QList<qsizetype> &posicionesViejas) {
    // Longest increasing subsequence: `finDeLargo[l]` is the index of the smallest old position
    // that ends an increasing run of length l + 1; `previa` links each element to the one before it.
    const qsizetype n = posicionesViejas.size();
    QList<qsizetype> finDeLargo;
    QList<qsizetype> previa(n, -1);
    // For old positions 2, 0, 1 finDeLargo goes [0], [1], [1, 2] and previa[2] becomes 1, so the
    // walk back marks the last two rows and only the first one has to move.
    for (qsizetype i = 0; i < n; ++i) {
        const auto donde = std::lower_bound(finDeLargo.begin(), finDeLargo.end(), posicionesViejas.at(i),
                                            [&posicionesViejas](qsizetype indice, qsizetype valor) {
                                                return posicionesViejas.at(indice) < valor;
                                            });
        const qsizetype largo = donde - finDeLargo.begin();
        if (largo > 0) previa[i] = finDeLargo.at(largo - 1);
        if (donde == finDeLargo.end())
            finDeLargo.push_back(i);
        else
            *donde = i;
    }
    QList<bool> quieta(n, false);
    for (qsizetype i = finDeLargo.isEmpty() ? -1 : finDeLargo.last(); i >= 0; i = previa.at(i))
        quieta[i] = true;
    return quieta;
}

void ModeloDeListaBase::avisarClavesRepetidas(qsizetype omitidas) {
    qCWarning(lcUi) << "lista con claves repetidas: quedan las primeras filas y se omiten" << omitidas;
}
