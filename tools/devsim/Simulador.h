#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>

class ImpressoraSimulada;
class QSerialPort;
class QTcpServer;
class QTcpSocket;
class QTimer;

// The devices of one workstation, played on pseudo-terminals (or the scale on TCP):
//  - bar-code reader: carcass codes "R" + 13-digit slaughter record id + side + origin, then CR LF;
//  - pH meter: the pH in 4 characters with 2 implied decimals ("0587" = pH 5.87), then CR LF;
//  - scale: a string every intervalo ms in one of three formats:
//      plain  STX, "E" stable / "O" in motion, 6 digits with 3 implied decimals (kg), CR
//             ("\x02E245300\r" = 245.300 kg stable)
//      p2     "[0245.300]" stable, "[U0245.300]" in motion, CR LF
//      m1     STX, 4-digit weighing number, blank, 7 digits with 3 implied decimals, CR; the number
//             goes up each time a carcass is hung.
//  - label printer: raw jobs on TCP (like port 9100) and on a pseudo-terminal, each filed whole in
//    its folder (see ImpressoraSimulada).
class Simulador : public QObject
{
    Q_OBJECT

public:
    enum Formato { Plano, Protocolo2, Modo1 };

    struct Opcoes
    {
        QString pasta = QStringLiteral("/tmp/zunda-devsim");
        int portaTcpBalanca = 0; // 0: the scale is a pseudo-terminal too
        Formato formato = Plano;
        int intervaloMs = 200;
        QString terminadorPH = QStringLiteral("\r\n");
        QString portaLeitor = QStringLiteral("COM2");
        QString portaPH = QStringLiteral("COM3");
        QString portaBalanca = QStringLiteral("COM1");
        int portaTcpImpressora = 9100;                    // -1: no label printer; 0: any free port
        QString pastaImpressora;                          // empty: <pasta>/printer-jobs
        QString portaImpressora = QStringLiteral("LPT1"); // the printer's terminal in the port map
        qint64 descartarApos = -1; // printer resets each TCP job after this many bytes (-1 never)
        // Chilled weights per side for the "chilled" command: lines "R<record id, 13 digits><side> KG",
        // the gross weight (kg, tare included) the side weighs after chilling. Read when the command runs.
        QString pesosResfriados;
    };

    explicit Simulador(const Opcoes& opcoes, QObject* parent = nullptr);
    ~Simulador() override;

    // Creates the terminals (and the TCP listener); false with a message on stderr when it cannot.
    bool iniciar();
    QString caminhoLeitor() const;
    QString caminhoPH() const;
    QString caminhoBalanca() const;
    QString caminhoImpressora() const;  // the printer's terminal
    QString enderecoImpressora() const; // tcp://127.0.0.1:PORT, empty without a printer
    QString pastaTrabalhos() const;     // where the printer files its jobs
    // "COM2=/tmp/zunda-devsim/ttyReader COM3=... COM1=..." (the scale only when it is a terminal).
    QStringList entradasMapa() const;

    // One command: "reader CODE", "reader ID SIDE ORIGIN", "ph 5.87" or "ph 0587", "scale 245.300
    // stable|motion", "hang 245.300" (or "carcass": a carcass is hung, swings, then settles), "swing [N]"
    // (bumped: swings N strings again), "settle" (at once), "off" (or "leave": taken off, back to zero),
    // "silent on|off" (connected, sending nothing), "raw TEXT" (one string as given, C escapes), "flood KB"
    // (a burst without frame ends), "format plain|p2|m1". Returns an error text, empty when done.
    // "printer drop N" (reset each following TCP job after N bytes), "printer ok".
    QString executar(const QString& comando);

    static QByteArray stringBalanca(Formato formato, double kg, bool estavel, int numeroPesagem);
    static QByteArray codigoLeitor(const QStringList& argumentos);
    static QByteArray medicaoPH(const QString& valor, const QString& terminador);
    // C escapes of a command's text: \x02 (two hex digits), \r, \n, \\.
    static QByteArray bytesEscapados(const QString& texto);

signals:
    void terminado();

private:
    QSerialPort* abrirLadoDispositivo(const QString& link);
    bool criarPar(const QString& link);
    // The scale's terminal (pseudo-terminal mode): made and opened, or taken away as by a pulled cable.
    bool ligarBalanca();
    void desligarBalanca();
    void enviar(QSerialPort* porta, const QByteArray& dados);
    void pulsoBalanca();
    void enviarBalanca(const QByteArray& dados, bool semLimite = false);

    Opcoes m_opcoes;
    QList<QProcess*> m_socat;
    QSerialPort* m_leitor = nullptr;
    QSerialPort* m_ph = nullptr;
    QSerialPort* m_balanca = nullptr;
    QProcess* m_socatBalanca = nullptr;
    QTcpServer* m_servidor = nullptr;
    QList<QTcpSocket*> m_clientes;
    QTimer* m_relogio = nullptr;
    ImpressoraSimulada* m_impressora = nullptr;

    double m_peso = 0;
    double m_alvo = 0;
    bool m_estavel = true;
    int m_passosMovimento = 0;
    int m_numeroPesagem = 1;
    bool m_silenciosa = false;
    QByteArray m_ultimoCodigo; // the bar code the reader sent last, without its terminator
};
