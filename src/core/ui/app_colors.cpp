/*
 * Hashes a category id into a fixed palette: "ab" gives 3105, entry 1.
 */
#include "core/ui/app_colors.h"

QColor AppColors::colorDeCategoria(const QString &id) {
    quint32 h = 0;
    for (const QChar c : id)
        h = (h * 31u + c.unicode()) & 0x7FFFFFFFu;
    return QColor::fromRgba(kPaletaDeCategorias[h % kPaletaDeCategorias.size()]);
}
