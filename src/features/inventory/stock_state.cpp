#include "features/inventory/stock_state.h"

#include "core/app_exceptions.h"
#include "core/tareas.h"

#include <QLocale>
#include <QSet>
#include <cmath>
#include <utility>

namespace {
// The banner lists this many lots; the rest are counted in its last line.
constexpr int kLotesDelBanner = 6;

} // namespace

StockState::StockState(QObject *parent)
    : QObject(parent), m_carga(QStringLiteral("el stock de la sucursal")) {
    m_carga.alCargar([this] { iniciar(); });
    m_carga.esperarLaPrimera();
    connect(&m_carga, &EstadoDeCarga::changed, this, &StockState::changed);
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
    QList<GrupoDeStock> grupos;
    QList<LoteDelBanner> lotesDelBanner;
    BannerDeVencimientos banner;
    std::map<QString, std::unique_ptr<FilasDeStock>> filas;
    // Each group's rows go into the model it had, so a column follows its rows one by one.
    const auto agrupar = [&](const QString &clave, const QString &titulo,
                             const QList<const IngredientStockModel *> &grupo) {
        QList<FilaDeStock> enElGrupo;
        for (const IngredientStockModel *s : grupo) {
            const QString alerta =
                s->minStockAlert() ? dosDecimales(*s->minStockAlert()) : QStringLiteral("-");
            enElGrupo.push_back({s->ingredientId(), s->name(), s->unit(),
                                 QStringLiteral("Alerta mínima: ") + alerta + QLatin1Char(' ') + s->unit(),
                                 dosDecimales(s->currentStock()) + QLatin1Char(' ') + s->unit(),
                                 estaBajo(s->currentStock(), s->minStockAlert())});
        }
        auto modelo = m_filas.extract(clave);
        std::unique_ptr<FilasDeStock> propio =
            modelo.empty() ? std::make_unique<FilasDeStock>() : std::move(modelo.mapped());
        propio->reemplazar(std::move(enElGrupo));
        grupos.push_back({clave, titulo, QStringLiteral("Sin insumos"), propio.get()});
        filas.emplace(clave, std::move(propio));
    };
    if (m_inventory) {
        const QString buscado = m_busqueda.toLower();
        QList<const IngredientStockModel *> visibles;
        for (const IngredientStockModel &s : m_inventory->stock())
            if (s.name().toLower().contains(buscado)) visibles.push_back(&s);
        QSet<QString> conocidas;
        for (const IngredientCategoryModel &c : m_inventory->categories()) {
            conocidas.insert(c.id());
            QList<const IngredientStockModel *> grupo;
            for (const IngredientStockModel *s : std::as_const(visibles))
                if (s->categoryId() == c.id()) grupo.push_back(s);
            // Every category gets its column, an empty one too.
            agrupar(c.id(), c.name(), grupo);
        }
        QList<const IngredientStockModel *> sinCategoria;
        for (const IngredientStockModel *s : std::as_const(visibles))
            if (!s->categoryId() || !conocidas.contains(*s->categoryId())) sinCategoria.push_back(s);
        if (!sinCategoria.isEmpty()) agrupar(QString(), QStringLiteral("Sin categoría"), sinCategoria);

        const QList<LoteQueVence> &lotes = m_inventory->vencimientos();
        qsizetype vencidos = 0;
        for (const LoteQueVence &l : lotes)
            if (l.diasParaVencer < 0) ++vencidos;
        for (qsizetype i = 0; i < lotes.size() && i < kLotesDelBanner; ++i) {
            const LoteQueVence &l = lotes.at(i);
            lotesDelBanner.push_back({l.ingredientName + QStringLiteral(" — ") +
                                          cantidadDelBanner(l.cantidadRestante) + QLatin1Char(' ') + l.unit,
                                      cuandoVence(l.diasParaVencer), l.diasParaVencer < 0});
        }
        banner.visible = !lotes.isEmpty();
        banner.vencido = vencidos > 0;
        banner.titulo = vencidos > 0 ? QStringLiteral("Hay ") + QString::number(vencidos) +
                                           QStringLiteral(" tanda(s) vencida(s)")
                                     : QStringLiteral("Se vence pronto");
        banner.resto = lotes.size() > kLotesDelBanner
                           ? QStringLiteral("y ") + QString::number(lotes.size() - kLotesDelBanner) +
                                 QStringLiteral(" más")
                           : QString();
    }
    m_grupos.reemplazar(std::move(grupos));
    // The rows of groups that are gone go once the view has let them go.
    m_filas.swap(filas);
    for (auto &[clave, modelo] : filas)
        modelo.release()->deleteLater();
    m_lotes.reemplazar(std::move(lotesDelBanner));
    m_banner = std::move(banner);
    emit changed();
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
    if (!m_inventory) return;
    if (m_branchId.isEmpty()) {
        // No branch, nothing to ask for: the view waits for no load and shows what it has.
        m_carga.limpiar();
        return;
    }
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
    // The holder keeps the rows; this screen's piece says whether its own load failed.
    auto carga = m_carga.correr(m_inventory->loadStock(branchId, lowStockOnly));
    const Respuesta<void> r = co_await std::move(carga);
    Q_UNUSED(r);
}

// ---- The minimum alert ----

bool StockState::guardarAlerta(const QString &ingredientId, const QString &texto) {
    if (!m_inventory || !m_puedeEditarAlerta || m_branchId.isEmpty()) return false;
    const std::optional<double> valor = leerAlerta(texto);
    if (!valor) return false;
    soltar(enviarAlerta(ingredientId, m_branchId, *valor));
    return true;
}

QCoro::Task<void> StockState::enviarAlerta(QString ingredientId, QString branchId, double valor) {
    auto envio = m_alerta.correr(m_inventory->updateMinStockAlert(ingredientId, branchId, valor));
    const Respuesta<void> r = co_await std::move(envio);
    if (!r.vigente()) co_return;
    if (r.fallo()) {
        // Refused or unanswered: the alert stays as it was, and the person is told why.
        emit aviso(r.error());
        co_return;
    }
    // The holder reloaded every row; this load follows the switch again and refreshes the banner.
    cargar();
}
