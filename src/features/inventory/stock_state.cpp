#include "features/inventory/stock_state.h"

#include "core/app_exceptions.h"
#include "core/tareas.h"

#include <QLocale>
#include <QSet>
#include <cmath>
#include <exception>
#include <utility>

namespace {
// The banner lists this many lots; the rest are counted in its last line.
constexpr int kLotesDelBanner = 6;

void soltar(QCoro::Task<void> tarea) {
    // comoResultado logs a failure instead of letting it escape a task nobody awaits.
    auto enCurso = comoResultado(std::move(tarea));
    Q_UNUSED(enCurso);
}
} // namespace

StockState::StockState(QObject *parent) : QObject(parent) {
    reconstruir();
}

StockState::~StockState() = default;

void StockState::setInventory(InventoryProvider *valor) {
    if (m_inventory == valor) return;
    disconnect(m_conexion);
    m_inventory = valor;
    if (valor) m_conexion = connect(valor, &InventoryProvider::changed, this, &StockState::reconstruir);
    emit serviciosCambiaron();
    reconstruir();
}

void StockState::setBranchId(const QString &valor) {
    if (m_branchId == valor) return;
    m_branchId = valor;
    emit changed();
}

void StockState::setBusqueda(const QString &valor) {
    if (m_busqueda == valor) return;
    m_busqueda = valor;
    reconstruir();
}

void StockState::setPuedeEditarAlerta(bool valor) {
    if (m_puedeEditarAlerta == valor) return;
    m_puedeEditarAlerta = valor;
    emit changed();
}

// ---- Readings and writings ----

std::optional<double> StockState::leerAlerta(const QString &texto) {
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty()) return std::nullopt;
    bool ok = false;
    // QString reads with the C locale: a point is the separator and a comma makes it no number.
    const double v = limpio.toDouble(&ok);
    // "inf" and "nan" read as numbers; no alert is either.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString StockState::dosDecimales(double valor) {
    if (!std::isfinite(valor)) return QStringLiteral("—");
    // + 0.0 turns a negative zero (a rounded -0.001 too) into the zero a person means.
    QString texto = QString::number(valor + 0.0, 'f', 2);
    if (texto == QLatin1String("-0.00")) texto = QStringLiteral("0.00");
    return texto;
}

QString StockState::cantidadDelBanner(double valor) {
    if (!std::isfinite(valor)) return QStringLiteral("—");
    if (std::round(valor) == valor) return QString::number(valor + 0.0, 'f', 0);
    return dosDecimales(valor);
}

QString StockState::cuandoVence(int diasParaVencer) {
    if (diasParaVencer < 0) return QStringLiteral("vencido");
    if (diasParaVencer == 0) return QStringLiteral("vence hoy");
    return QStringLiteral("en ") + QString::number(diasParaVencer) + QStringLiteral(" día(s)");
}

bool StockState::estaBajo(double currentStock, const std::optional<double> &minStockAlert) {
    return minStockAlert && currentStock <= *minStockAlert;
}

QString StockState::textoDeAlerta(const QString &ingredientId) const {
    if (!m_inventory) return {};
    const std::optional<IngredientStockModel> fila = m_inventory->stockModel().valor(ingredientId);
    if (!fila || !fila->minStockAlert() || !std::isfinite(*fila->minStockAlert())) return {};
    QString texto = QString::number(*fila->minStockAlert() + 0.0, 'f', QLocale::FloatingPointShortest);
    // A whole alert keeps one decimal zero, so the field reads as the decimal it is.
    if (!texto.contains(QLatin1Char('.'))) texto += QStringLiteral(".0");
    return texto;
}

// ---- What is shown ----

void StockState::reconstruir() {
    QVariantList grupos;
    QVariantMap banner;
    if (m_inventory) {
        const QString buscado = m_busqueda.toLower();
        QList<const IngredientStockModel *> visibles;
        for (const IngredientStockModel &s : m_inventory->stock())
            if (s.name().toLower().contains(buscado)) visibles.push_back(&s);
        const auto filasDe = [](const QList<const IngredientStockModel *> &grupo) {
            QVariantList filas;
            for (const IngredientStockModel *s : grupo) {
                const QString alerta =
                    s->minStockAlert() ? dosDecimales(*s->minStockAlert()) : QStringLiteral("-");
                filas.push_back(QVariantMap{
                    {"ingredientId", s->ingredientId()},
                    {"name", s->name()},
                    {"unit", s->unit()},
                    {"subtitulo", QStringLiteral("Alerta mínima: ") + alerta + QLatin1Char(' ') + s->unit()},
                    {"cantidad", dosDecimales(s->currentStock()) + QLatin1Char(' ') + s->unit()},
                    {"bajo", estaBajo(s->currentStock(), s->minStockAlert())}});
            }
            return filas;
        };
        QSet<QString> conocidas;
        for (const IngredientCategoryModel &c : m_inventory->categories()) {
            conocidas.insert(c.id());
            QList<const IngredientStockModel *> grupo;
            for (const IngredientStockModel *s : std::as_const(visibles))
                if (s->categoryId() == c.id()) grupo.push_back(s);
            // Every category gets its column, an empty one too.
            grupos.push_back(QVariantMap{{"titulo", c.name()},
                                         {"textoVacio", QStringLiteral("Sin insumos")},
                                         {"filas", filasDe(grupo)}});
        }
        QList<const IngredientStockModel *> sinCategoria;
        for (const IngredientStockModel *s : std::as_const(visibles))
            if (!s->categoryId() || !conocidas.contains(*s->categoryId())) sinCategoria.push_back(s);
        if (!sinCategoria.isEmpty())
            grupos.push_back(QVariantMap{{"titulo", QStringLiteral("Sin categoría")},
                                         {"textoVacio", QStringLiteral("Sin insumos")},
                                         {"filas", filasDe(sinCategoria)}});

        const QList<LoteQueVence> &lotes = m_inventory->vencimientos();
        qsizetype vencidos = 0;
        for (const LoteQueVence &l : lotes)
            if (l.diasParaVencer < 0) ++vencidos;
        QVariantList filas;
        for (qsizetype i = 0; i < lotes.size() && i < kLotesDelBanner; ++i) {
            const LoteQueVence &l = lotes.at(i);
            filas.push_back(
                QVariantMap{{"texto", l.ingredientName + QStringLiteral(" — ") +
                                          cantidadDelBanner(l.cantidadRestante) + QLatin1Char(' ') + l.unit},
                            {"cuando", cuandoVence(l.diasParaVencer)},
                            {"vencido", l.diasParaVencer < 0}});
        }
        banner.insert("visible", !lotes.isEmpty());
        banner.insert("vencido", vencidos > 0);
        banner.insert("titulo", vencidos > 0 ? QStringLiteral("Hay ") + QString::number(vencidos) +
                                                   QStringLiteral(" tanda(s) vencida(s)")
                                             : QStringLiteral("Se vence pronto"));
        banner.insert("filas", filas);
        banner.insert("resto", lotes.size() > kLotesDelBanner
                                   ? QStringLiteral("y ") + QString::number(lotes.size() - kLotesDelBanner) +
                                         QStringLiteral(" más")
                                   : QString());
    } else {
        banner.insert("visible", false);
        banner.insert("vencido", false);
        banner.insert("titulo", QString());
        banner.insert("filas", QVariantList());
        banner.insert("resto", QString());
    }
    m_grupos = std::move(grupos);
    m_banner = std::move(banner);
    emit changed();
}

QString StockState::errorDeCarga() const {
    if (!m_inventory || m_cargado || m_inventory->loading() || !m_inventory->stock().isEmpty()) return {};
    return m_errorDeCarga;
}

QString StockState::errorDeRecarga() const {
    return m_inventory ? m_inventory->errorDeRecarga() : QString();
}

// ---- Loads ----

void StockState::iniciar() {
    if (!m_inventory) return;
    cargar();
    if (m_inventory->categories().isEmpty()) soltar(m_inventory->loadIngredientCategories());
}

void StockState::cargar() {
    if (!m_inventory || m_branchId.isEmpty()) return;
    soltar(cargarStock(m_branchId, m_lowStockOnly));
    soltar(m_inventory->loadVencimientos(m_branchId));
}

void StockState::fijarSoloStockBajo(bool valor) {
    if (m_lowStockOnly != valor) {
        m_lowStockOnly = valor;
        emit changed();
    }
    cargar();
}

QCoro::Task<void> StockState::cargarStock(QString branchId, bool lowStockOnly) {
    QPointer<StockState> self(this);
    QPointer<InventoryProvider> inventario = m_inventory;
    const quint64 carga = ++m_carga;
    std::exception_ptr fallo;
    try {
        QCoro::Task<void> pedido = inventario->loadStock(branchId, lowStockOnly);
        co_await std::move(pedido);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!self || carga != self->m_carga) co_return;
    if (fallo) {
        self->m_errorDeCarga = mensajeDeError(fallo);
    } else {
        self->m_cargado = true;
        self->m_errorDeCarga.clear();
    }
    emit self->changed();
}

// ---- The minimum alert ----

bool StockState::guardarAlerta(const QString &ingredientId, const QString &texto) {
    if (!m_inventory || !m_puedeEditarAlerta || m_branchId.isEmpty()) return false;
    const std::optional<double> valor = leerAlerta(texto);
    if (!valor) return false;
    auto enCurso = enviarAlerta(ingredientId, m_branchId, *valor);
    Q_UNUSED(enCurso);
    return true;
}

QCoro::Task<void> StockState::enviarAlerta(QString ingredientId, QString branchId, double valor) {
    QPointer<StockState> self(this);
    QPointer<InventoryProvider> inventario = m_inventory;
    std::exception_ptr fallo;
    try {
        QCoro::Task<void> cambio = inventario->updateMinStockAlert(ingredientId, branchId, valor);
        co_await std::move(cambio);
    } catch (...) {
        fallo = std::current_exception();
    }
    if (!self) co_return;
    if (fallo) {
        // Refused or unanswered: the alert stays as it was, and the person is told why.
        emit self->aviso(mensajeDeError(fallo));
        co_return;
    }
    // The holder reloaded every row; this load follows the switch again and refreshes the banner.
    self->cargar();
}
