#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace zunda {

// The grid localiser (cxLocalizer): texts of the data grid replaced from the workstation's
// "traducaodevexpress.ini". The file holds one section per language, in the file's order, each with
// lines "text=replacement"; the text is the grid's own (Portuguese) text or its resource name. Once
// active, the localiser answers for the grid's translation contexts only, ahead of the language files.
class GridLocalizer : public QTranslator
{
    Q_OBJECT
public:
    explicit GridLocalizer(const QString& objectName, QObject* parent = nullptr);
    ~GridLocalizer() override;

    // Reads the file; false (and nothing changed) when it cannot be read.
    bool LoadFromFile(const QString& fileName);
    QStringList Languages() const { return m_languages; } // section names, in file order
    int LanguageIndex() const { return m_index; }
    void SetLanguageIndex(int index); // counts from 0
    bool Active() const { return m_active; }
    void SetActive(bool on); // installs or removes itself as a translator of the application

    // The translation contexts that count as the grid's.
    static QStringList gridContexts();

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    QStringList m_languages;
    QList<QHash<QString, QString>> m_sections;
    int m_index = 0;
    bool m_active = false;
};

} // namespace zunda
