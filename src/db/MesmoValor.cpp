/*
 * Compares two values in three steps, Null, number, then text, each reached only when the one
 * before could not decide.
 */
#include "db/MesmoValor.h"

namespace zunda::db {

bool mesmoValor(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() == b.toDouble();
    return a.toSqlText() == b.toSqlText();
}

bool mesmoValor(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    bool na = false, nb = false;
    // Both sides must parse in full: "10" and "10.0" are alike, while "10" and "10a" compare as
    // text.
    const double da = a.toString().trimmed().toDouble(&na);
    const double db = b.toString().trimmed().toDouble(&nb);
    if (na && nb)
        return da == db;
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace zunda::db
