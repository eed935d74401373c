#pragma once

#include "devices/TiposSerial.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

class QTimer;

// A serial port of a device (scale, bar-code reader, pH meter) addressed by its workstation name
// ("COM3", or a path; see MapaPortas).
//
// Every setting is applied before the device is opened (a pseudo-terminal refuses some of them once
// open); settings a pseudo-terminal cannot take are logged and ignored. A port is opened exclusively:
// a device held by another port of this process or by another process counts as unavailable.
//
// A device that disappears (unplugged, its simulator killed) makes the driver report read errors in a
// storm while the port stays open. The first such error closes the port at once, turns the lamp red,
// warns the operator once and starts a timer that reopens the port when the device is back; the
// operator may also reopen it with abrir().
class PortaSerial : public QObject
{
    Q_OBJECT

public:
    enum BitsParada { UmBit, UmEMeioBits, DoisBits };
    Q_ENUM(BitsParada)

    explicit PortaSerial(QObject* parent = nullptr);
    ~PortaSerial() override;

    QString nome() const { return m_nome; }
    void setNome(const QString& nome) { m_nome = nome; }
    qint32 baudRate() const { return m_baud; }
    void setBaudRate(qint32 baud) { m_baud = baud; }
    int bitsDados() const { return m_bitsDados; }
    void setBitsDados(int bits) { m_bitsDados = bits; }
    BitsParada bitsParada() const { return m_bitsParada; }
    void setBitsParada(BitsParada b) { m_bitsParada = b; }
    TParidadePeriferico paridade() const { return m_paridade; }
    void setParidade(TParidadePeriferico p) { m_paridade = p; }
    TControleFluxo controleFluxo() const { return m_fluxo; }
    void setControleFluxo(TControleFluxo f) { m_fluxo = f; }
    // NUL bytes are dropped from the received data while set.
    bool descartarNulos() const { return m_descartarNulos; }
    void setDescartarNulos(bool d) { m_descartarNulos = d; }

    // Reopening after a device failure: every intervalo ms while the port is down (0 = never).
    int intervaloReabertura() const { return m_intervaloReabertura; }
    void setIntervaloReabertura(int ms) { m_intervaloReabertura = ms; }

    // The device path the name maps to (empty when it maps to none).
    QString caminho() const;
    bool abrir();
    void fechar();
    bool conectada() const;
    // Lamp: green while open, red otherwise.
    bool ativa() const { return conectada(); }
    QString ultimoErro() const { return m_ultimoErro; }
    // Settings the device did not take when it was last opened (pseudo-terminal artefacts).
    QStringList ajustesIgnorados() const { return m_ignorados; }

    // Drops what is waiting in the input and output buffers (and any partial packet of a bound packet).
    void limparBuffers();
    qint64 escrever(const QByteArray& dados);

    // Settings in an INI file, in the section named after this object ("ComPort" when it has no name).
    bool gravarConfiguracao(const QString& arquivoIni) const;
    bool carregarConfiguracao(const QString& arquivoIni);

    // True when the device path is held open by some PortaSerial of this process.
    static bool caminhoEmUso(const QString& caminho);

signals:
    void dadosRecebidos(const QByteArray& dados);
    void lampadaMudou(bool ativa);
    void aberta();
    void fechada();
    // The device failed while open (read error, device gone); emitted once per failure.
    void falhaDispositivo(const QString& mensagem);
    void buffersLimpos();

private:
    void aoLer();
    void aoErro(QSerialPort::SerialPortError erro);
    void tentarReabrir();
    bool abrirComAjustes(bool soBasicos);

    QSerialPort* m_porta;
    QTimer* m_reabrir;
    QString m_nome;
    QString m_caminhoAberto; // canonical path while open
    qint32 m_baud = 9600;
    int m_bitsDados = 8;
    BitsParada m_bitsParada = UmBit;
    TParidadePeriferico m_paridade = ppNenhum;
    TControleFluxo m_fluxo = cfNenhum;
    bool m_descartarNulos = false;
    bool m_avisado = false;
    int m_intervaloReabertura = 2000;
    QString m_ultimoErro;
    QStringList m_ignorados;
};
