#pragma once

#include <QString>
#include <QTranslator>

namespace zunda {

// The texts of the standard message boxes in the three languages: the buttons ("&Sim", "&Não",
// "Cancela", "OK") and the captions ("Confirmação", "Erro", "Informação", "Advertência"). Installed as
// the application's last translator, it answers before Qt's own catalogue, whose Portuguese reads
// "Cancelar" where the system says "Cancela".
class MessageBoxTexts : public QTranslator
{
    Q_OBJECT
public:
    explicit MessageBoxTexts(int language, QObject* parent = nullptr);

    int language() const { return m_language; }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

private:
    int m_language;
};

// Captions of the standard boxes, in the active language.
QString tituloConfirmacao();
QString tituloErro();
QString tituloInformacao();
QString tituloAdvertencia();

} // namespace zunda
