#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zunda::db {

// SQL text as editable lines. Any change tells the owner (a query closes and re-reads its parameters).
class SqlLines
{
public:
    void Clear();
    void Add(const QString& line);
    void Add(const QStringList& lines); // appended in order, told to the owner once
    void SetText(const QString& text);  // split at line breaks
    QString Text() const;               // lines joined with "\n"
    int Count() const { return static_cast<int>(m_lines.size()); }
    QString operator[](int i) const { return m_lines.at(i); }
    void Set(int i, const QString& line);
    const QStringList& Lines() const { return m_lines; }
    std::function<void()> OnChange;

private:
    void changed();
    QStringList m_lines;
};

} // namespace zunda::db
