#pragma once

#include <QVariant>

#include "db/Variant.h"

namespace zunda::db {

// Two values of one field alike, as the database would store them: Null only equals Null, numbers
// compare by value whatever their kind (1, 1.0 and a currency 1 are alike), anything else by the text
// the server reads back.
bool mesmoValor(const Variant& a, const Variant& b);

// The same for the values a grid holds: numbers by value, text with the blanks around it ignored
// (a check box's "1" and a stored 1 are alike).
bool mesmoValor(const QVariant& a, const QVariant& b);

} // namespace zunda::db
