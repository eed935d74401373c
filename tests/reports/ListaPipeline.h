/*
 * Feeds a report from rows held in memory, so the tests need no database: a row index moves
 * forward through first, next and eof, and value and peek share one lookup that turns numeric text
 * into numbers.
 */
#pragma once

#include <QStringList>

#include "reports/DataPipeline.h"

// Rows of a report made in the test: each row a list of field values by position of the field names.
class ListaPipeline : public zunda::reports::DataPipeline
{
public:
    ListaPipeline(QStringList fields, QList<QStringList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows))
    {
    }
    explicit ListaPipeline(const QStringList& column) : m_fields{QStringLiteral("X")}
    {
        for (const QString& v : column)
            m_rows << QStringList{v};
    }
    void first() override { m_i = 0; }
    void next() override { ++m_i; }
    bool eof() const override { return m_i >= m_rows.size(); }
    zunda::db::Variant value(const QString& field) const override { return at(m_i, field); }
    std::optional<zunda::db::Variant> peek(const QString& field) const override
    {
        // No next row gives nullopt, which a caller can tell from the null of an unknown field.
        if (m_i + 1 >= m_rows.size())
            return std::nullopt;
        return at(m_i + 1, field);
    }

private:
    zunda::db::Variant at(qsizetype row, const QString& field) const
    {
        const qsizetype col = m_fields.indexOf(field);
        if (row >= m_rows.size() || col < 0)
            return zunda::db::Variant::null();
        const QString v = m_rows.at(row).value(col);
        bool numero = false;
        const double d = v.toDouble(&numero);
        return numero ? zunda::db::Variant::fromDouble(d) : zunda::db::Variant::fromWideString(v);
    }

    QStringList m_fields;
    QList<QStringList> m_rows;
    qsizetype m_i = 0;
};
