#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>

// What QML sees of every list of rows: one role per property of the row's value (named like the
// property), the role "modelData" holding the whole value, the number of rows and one row by position.
class ModeloDeListaBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The whole value; the value's properties follow it, in declaration order.
    static constexpr int kRolValor = Qt::UserRole + 1;

    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override { return m_roles; }
    // The row's whole value; undefined outside the list.
    Q_INVOKABLE virtual QVariant get(int fila) const = 0;

signals:
    void countChanged();

protected:
    ModeloDeListaBase(const QMetaObject &tipoDeValor, QObject *parent);

    // For the rows a reordering keeps, given their old positions in their new order: true for the
    // longest run of increasing old positions, which stay put while every other row moves once.
    [[nodiscard]] static QList<bool> quietas(const QList<qsizetype> &posicionesViejas);
    static void avisarClavesRepetidas(qsizetype omitidas);

private:
    QHash<int, QByteArray> m_roles;
};

// A list of values of the gadget T, each known by its key (`claveDe`: a member function or a function
// of the value), that a view follows row by row: a change touches only its row, and a whole new list
// (`reemplazar`) keeps the rows whose key survives (updated in place and moved, never rebuilt), so
// the view's scroll position and a row's open state live on. Keys are unique within the list.
template <class T, auto claveDe> class ModeloDeLista final : public ModeloDeListaBase {
public:
    using Clave = std::remove_cvref_t<std::invoke_result_t<decltype(claveDe), const T &>>;

    explicit ModeloDeLista(QObject *parent = nullptr) : ModeloDeListaBase(T::staticMetaObject, parent) {}

    [[nodiscard]] int rowCount(const QModelIndex &padre = {}) const override {
        return padre.isValid() ? 0 : int(m_valores.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex &indice, int rol) const override {
        if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const T &valor = m_valores.at(indice.row());
        if (rol == kRolValor) return QVariant::fromValue(valor);
        const int propiedad = rol - kRolValor - 1;
        if (propiedad < 0 || propiedad >= T::staticMetaObject.propertyCount()) return {};
        return T::staticMetaObject.property(propiedad).readOnGadget(&valor);
    }
    [[nodiscard]] QVariant get(int fila) const override {
        return fila >= 0 && fila < m_valores.size() ? QVariant::fromValue(m_valores.at(fila)) : QVariant();
    }

    [[nodiscard]] const QList<T> &valores() const { return m_valores; }
    [[nodiscard]] qsizetype size() const { return m_valores.size(); }
    [[nodiscard]] bool isEmpty() const { return m_valores.isEmpty(); }
    [[nodiscard]] const T &at(qsizetype fila) const { return m_valores.at(fila); }
    // -1 when no row has the key.
    [[nodiscard]] qsizetype filaDe(const Clave &clave) const { return m_filas.value(clave, -1); }
    [[nodiscard]] bool contiene(const Clave &clave) const { return m_filas.contains(clave); }
    [[nodiscard]] std::optional<T> valor(const Clave &clave) const {
        const qsizetype fila = filaDe(clave);
        if (fila < 0) return std::nullopt;
        return m_valores.at(fila);
    }

    // The row with the value's key takes the value in place; without one, the value joins at the end.
    // Returns the value's row.
    qsizetype poner(T valor) {
        if (const qsizetype fila = filaDe(claveDeValor(valor)); fila >= 0) {
            cambiar(fila, std::move(valor));
            return fila;
        }
        const qsizetype fila = m_valores.size();
        insertarEn(fila, std::move(valor));
        return fila;
    }

    // Inserts at `fila` (clamped to the list); refused, changing nothing, when the key is already in it.
    bool insertar(qsizetype fila, T valor) {
        if (contiene(claveDeValor(valor))) return false;
        insertarEn(std::clamp<qsizetype>(fila, 0, m_valores.size()), std::move(valor));
        return true;
    }

    // Removes the row with the key; false when there is none.
    bool quitar(const Clave &clave) {
        const qsizetype fila = filaDe(clave);
        if (fila < 0) return false;
        beginRemoveRows({}, int(fila), int(fila));
        m_filas.remove(clave);
        correrFilas(fila + 1, -1);
        m_valores.removeAt(fila);
        endRemoveRows();
        return true;
    }

    // The list becomes `nuevos`, in its order, through the fewest changes of rows: rows whose key is
    // gone are removed, new keys inserted, and the rows that stay are moved where their order changed
    // and changed in place where their value did. Of a key repeated in `nuevos` the first row stays.
    void reemplazar(QList<T> nuevos) {
        nuevos = sinRepetidas(std::move(nuevos));
        // A first fill (a screen opening on a long list) is one insertion, with nothing to merge.
        if (m_valores.isEmpty()) {
            if (nuevos.isEmpty()) return;
            beginInsertRows({}, 0, int(nuevos.size() - 1));
            m_valores = std::move(nuevos);
            reindexar();
            endInsertRows();
            return;
        }
        QHash<Clave, qsizetype> enNuevos;
        for (qsizetype i = 0; i < nuevos.size(); ++i)
            enNuevos.insert(claveDeValor(nuevos.at(i)), i);

        // Rows whose key is gone, from the end, one run of neighbours at a time.
        for (qsizetype fin = m_valores.size() - 1; fin >= 0;) {
            if (enNuevos.contains(claveDeValor(m_valores.at(fin)))) {
                --fin;
                continue;
            }
            qsizetype inicio = fin;
            while (inicio > 0 && !enNuevos.contains(claveDeValor(m_valores.at(inicio - 1))))
                --inicio;
            beginRemoveRows({}, int(inicio), int(fin));
            m_valores.remove(inicio, fin - inicio + 1);
            reindexar();
            endRemoveRows();
            fin = inicio - 1;
        }

        // The rows that stay, into their new order: each row outside the longest run already in
        // order moves once, to just after the row that precedes it in the new list.
        QList<Clave> quedan;
        QList<qsizetype> posiciones;
        for (const T &valor : std::as_const(nuevos)) {
            const Clave clave = claveDeValor(valor);
            if (const qsizetype fila = filaDe(clave); fila >= 0) {
                quedan.push_back(clave);
                posiciones.push_back(fila);
            }
        }
        const QList<bool> quieta = quietas(posiciones);
        for (qsizetype i = 0; i < quedan.size(); ++i) {
            if (quieta.at(i)) continue;
            const qsizetype desde = filaDe(quedan.at(i));
            const qsizetype antes = i == 0 ? -1 : filaDe(quedan.at(i - 1));
            if (desde == antes + 1) continue;
            beginMoveRows({}, int(desde), int(desde), {}, int(antes + 1));
            m_valores.move(desde, desde > antes ? antes + 1 : antes);
            reindexar();
            endMoveRows();
        }

        // New keys at their places, one run of neighbours at a time.
        QList<bool> nueva(nuevos.size(), false);
        for (qsizetype i = 0; i < nuevos.size();) {
            if (contiene(claveDeValor(nuevos.at(i)))) {
                ++i;
                continue;
            }
            qsizetype fin = i;
            while (fin + 1 < nuevos.size() && !contiene(claveDeValor(nuevos.at(fin + 1))))
                ++fin;
            beginInsertRows({}, int(i), int(fin));
            for (qsizetype k = i; k <= fin; ++k) {
                m_valores.insert(k, std::move(nuevos[k]));
                nueva[k] = true;
            }
            reindexar();
            endInsertRows();
            i = fin + 1;
        }

        // Now row i holds the key of nuevos[i]; the rows that stayed take their new values in place.
        for (qsizetype i = 0; i < nuevos.size(); ++i)
            if (!nueva.at(i)) cambiar(i, std::move(nuevos[i]));
    }

private:
    static Clave claveDeValor(const T &valor) { return std::invoke(claveDe, valor); }

    static bool iguales(const T &a, const T &b) {
        if constexpr (std::equality_comparable<T>)
            return a == b;
        else
            return false; // without a comparison every row that stays counts as changed
    }

    QList<T> sinRepetidas(QList<T> valores) const {
        QList<T> unicos;
        unicos.reserve(valores.size());
        QHash<Clave, bool> vistas;
        for (T &valor : valores) {
            bool &vista = vistas[claveDeValor(valor)];
            if (vista) continue;
            vista = true;
            unicos.push_back(std::move(valor));
        }
        if (unicos.size() != valores.size()) avisarClavesRepetidas(valores.size() - unicos.size());
        return unicos;
    }

    void insertarEn(qsizetype fila, T valor) {
        beginInsertRows({}, int(fila), int(fila));
        correrFilas(fila, +1);
        m_filas.insert(claveDeValor(valor), fila);
        m_valores.insert(fila, std::move(valor));
        endInsertRows();
    }

    void cambiar(qsizetype fila, T valor) {
        if (iguales(m_valores.at(fila), valor)) return;
        m_valores[fila] = std::move(valor);
        const QModelIndex indice = index(int(fila));
        emit dataChanged(indice, indice);
    }

    // One row in or out: the rows from `desde` on move by `paso`. The positions are adjusted where
    // they are kept, without hashing a key again, and a row added at the end moves none.
    void correrFilas(qsizetype desde, qsizetype paso) {
        if (desde >= m_valores.size()) return;
        for (auto it = m_filas.begin(); it != m_filas.end(); ++it)
            if (*it >= desde) *it += paso;
    }

    // Before each end...Rows(), so that whoever reacts to the change reads the new positions.
    void reindexar() {
        m_filas.clear();
        m_filas.reserve(m_valores.size());
        for (qsizetype i = 0; i < m_valores.size(); ++i)
            m_filas.insert(claveDeValor(m_valores.at(i)), i);
    }

    QList<T> m_valores;
    QHash<Clave, qsizetype> m_filas;
};

// A list of values of the gadget T that is only ever replaced whole: rows without a key of their
// own (report lines, ledger entries), read by the same roles as ModeloDeLista. A replacement is one
// model reset, so a view of twenty thousand rows rebuilds only the rows it shows.
template <class T> class ModeloDeFilas final : public ModeloDeListaBase {
public:
    explicit ModeloDeFilas(QObject *parent = nullptr) : ModeloDeListaBase(T::staticMetaObject, parent) {}

    [[nodiscard]] int rowCount(const QModelIndex &padre = {}) const override {
        return padre.isValid() ? 0 : int(m_valores.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex &indice, int rol) const override {
        if (!checkIndex(indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const T &valor = m_valores.at(indice.row());
        if (rol == kRolValor) return QVariant::fromValue(valor);
        const int propiedad = rol - kRolValor - 1;
        if (propiedad < 0 || propiedad >= T::staticMetaObject.propertyCount()) return {};
        return T::staticMetaObject.property(propiedad).readOnGadget(&valor);
    }
    [[nodiscard]] QVariant get(int fila) const override {
        return fila >= 0 && fila < m_valores.size() ? QVariant::fromValue(m_valores.at(fila)) : QVariant();
    }

    [[nodiscard]] const QList<T> &valores() const { return m_valores; }
    [[nodiscard]] qsizetype size() const { return m_valores.size(); }
    [[nodiscard]] bool isEmpty() const { return m_valores.isEmpty(); }
    [[nodiscard]] const T &at(qsizetype fila) const { return m_valores.at(fila); }

    // The list becomes `nuevos` through one reset (which the base announces as countChanged too);
    // from empty to empty nothing is announced.
    void reemplazar(QList<T> nuevos) {
        if (m_valores.isEmpty() && nuevos.isEmpty()) return;
        beginResetModel();
        m_valores = std::move(nuevos);
        endResetModel();
    }

private:
    QList<T> m_valores;
};
