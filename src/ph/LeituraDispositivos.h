#pragma once

#include <QElapsedTimer>
#include <QString>

#include <optional>

struct TParametrizacaoPeriferico;

// What the collection screen's reading devices (the bar-code reader and the pH meter) may do now, without
// widgets: where a meter reading goes, whether a packet is handled, whether an error sounds, whether the
// pH may be typed. The screen shows what this decides.
class LeituraDispositivos
{
public:
    // Where a meter string goes.
    enum class Medicao {
        Gravar,     // a pH for the current half carcass
        Invalida,   // no number in the pH field: never stored (not as a pH of 0 either)
        SemCarcaca, // no half carcass identified since the last refused or unknown code
    };

    // A code was read: until it is accepted (or the operator picks a row), a meter reading has no half
    // carcass to go to, as the probe is in a carcass the screen does not know.
    void codigoLido() { m_medidorArmado = false; }
    void carcacaIdentificada() { m_medidorArmado = true; }
    // The meter string's pH and where it goes.
    Medicao medicao(const TParametrizacaoPeriferico& parametros, const QString& texto,
                    std::optional<double>* valor) const;

    // Device messages. While one is open the packets that arrive are not handled (a device that sends
    // noise would otherwise nest one message in another without end). abrirMensagem tells whether this
    // one sounds: the error sound at most once a second (agoraMs: a monotonic clock), however fast the
    // refusals come.
    bool abrirMensagem(qint64 agoraMs);
    bool abrirMensagem() { return abrirMensagem(m_relogio.elapsed()); }
    void fecharMensagem();
    bool mensagemAberta() const { return m_mensagens > 0; }

    // Typing the pH in the grid: allowed unless the meter is on a serial port that is open.
    void permitirDigitacao(bool permitir) { m_digitacao = permitir; }
    bool digitacaoPermitida() const { return m_digitacao; }

private:
    bool m_medidorArmado = true;
    bool m_digitacao = true;
    int m_mensagens = 0;
    std::optional<qint64> m_ultimoSom;
    QElapsedTimer m_relogio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};
