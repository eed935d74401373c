#pragma once

#include <QString>

#include <optional>

class TBalanca;

// The weighing of one chilled half carcass at a time on a rail scale, without widgets. The collection
// screen feeds it the scale strings and the bar-code events and shows what it decides:
//  - a carcass counts as hung from PesoMinimoNovaPesagem (kg) and the scale as empty at or below it;
//  - after a confirmation the scale must come back to empty (Nova_Pesagem) and a new bar code must be
//    accepted (leuEtiqueta) before a stable weight can be confirmed again;
//  - with automatic weighing the confirmation runs as soon as it is possible.
// Strings the scale parser cannot read (garbage, a frame cut short) change nothing, and a weight read
// before the scale connection was lost is never confirmed.
class PesagemCarcaca
{
public:
    // The three values of the black display, formatted as the screen shows them.
    struct Visor
    {
        QString pesoBruto = QStringLiteral("0.000");
        QString tara = QStringLiteral("0.000");
        QString pesoLiquido = QStringLiteral("0.000");
    };

    // Where the weighing stands.
    enum class Estado {
        Fechada,               // F1 not pressed: bar codes are refused
        AguardandoCodigo,      // open, no half carcass identified
        AguardandoPesoEstavel, // a half carcass identified: scale strings handled
        Confirmando,           // its confirmation runs (a box it shows included)
        Falhou,                // the reading or confirmation of this carcass failed: its code is read again
    };

    enum class Resultado {
        Ignorada,  // not weighing, or a string that is no reading: nothing changed
        Exibida,   // the display and the confirmation lamp changed
        Confirmar, // exhibited, and the automatic confirmation must run now
    };

    bool Pesando = false;     // a half carcass was identified: scale strings are handled
    bool leuEtiqueta = false; // a bar code was accepted since the last reset
    bool Nova_Pesagem = false;
    double Peso_Gravar = 0; // net weight of the last reading (kg)
    double PesoMinimoNovaPesagem = 20;
    bool pesagemAutomatica = false;
    // The reading or confirmation of the carcass under way failed (a refused code, no rail order, a
    // weight refused): nothing is confirmed until the display is reset by limpar().
    bool erroLeitura = false;

    // btnConfirma enabled and LedConfirma on.
    bool confirmaHabilitada() const { return m_confirma; }
    const Visor& visor() const { return m_visor; }

    // One scale string through the scale parser; tara is the tare edit's value, nullopt when it cannot
    // be read (the net weight is then the gross weight).
    Resultado processarString(TBalanca& balanca, const QString& texto, std::optional<double> tara);

    // The weighing display and flags back to their rest, a failure forgotten (Pesando stays as it is).
    void limpar();
    // Weighing opened (F1): the first carcass needs no empty scale first.
    void abrir();
    // Weighing closed.
    void fechar();
    // Between abrir and fechar (the screen starts closed).
    bool aberta() const { return m_aberta; }
    Estado estado() const;

    // A confirmation starts: false when one runs already (a scale string or key handled while its box is
    // open). Until terminarConfirmacao no scale string is handled, so a carcass gets one attempt.
    bool iniciarConfirmacao();
    void terminarConfirmacao() { m_confirmando = false; }
    // The weighing of a side was reversed: the side, still hanging, can be weighed again once its code is
    // read (no empty scale needed first, as for the first carcass after F1).
    void estornada();
    // A bar code was accepted / refused.
    void etiquetaAceita();
    void etiquetaRecusada();
    // The scale's port or socket failed: nothing read before it may be confirmed, and the parser starts
    // over (its stability count included) once the scale is back.
    void conexaoPerdida(TBalanca& balanca);

    // True when the parser would read a weight from this string (the fixed-position weight field is
    // whole and holds a number). The other capture formats say so themselves after processing.
    static bool stringLegivel(const TBalanca& balanca, const QString& texto);

private:
    void desabilitarConfirma() { m_confirma = false; }

    bool m_confirma = false;
    bool m_aberta = false;
    bool m_confirmando = false;
    Visor m_visor;
};
