#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Turns the text strings a scale sends into a weight and a "stable" flag.
//
// Three string formats are understood, chosen by the properties:
//  - the plain fixed-position string (default): weight field at PosicaoInicioPeso, TamanhoPeso characters,
//    CasasDecimaisPeso implied decimals; stability from one character or from repeated equal readings;
//  - the bracketed string of capture protocol 2 ("[0245.300]", "[U0245.300]" while in motion): a value is
//    published only after three equal readings in a row;
//  - send mode 1: the scale numbers its weighings; the first string of a new number reads as a stable zero.
//
// Weights are kept in long double and compared exactly: the same text always converts to the same value.
// Never throws: a string that cannot be read keeps the previous reading.
class TBalanca
{
public:
    TBalanca();

    // One scale string (a serial packet cut by the start and end characters, or socket text).
    void processarString(const QVariant& stringBalanca);
    // Appends raw characters and returns the next complete fixed-length frame, or an empty string.
    QString geraStringLeitura(const QString& str);

    long double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }
    bool StringProcessada() const { return FStringProcessada; }
    void setStringProcessada(bool v) { FStringProcessada = v; }

    qint16 PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void setPosicaoCaracterEstabilizacao(qint16 v) { FPosicaoCaracterEstabilizacao = v; }
    QString CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void setCaracterPesoEstavel(const QString& v) { FCaracterPesoEstavel = v; }
    qint16 PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void setPosicaoInicioPeso(qint16 v) { FPosicaoInicioPeso = v; }
    qint16 TamanhoPeso() const { return FTamanhoPeso; }
    void setTamanhoPeso(qint16 v) { FTamanhoPeso = v; }
    qint16 CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void setCasasDecimaisPeso(qint16 v) { FCasasDecimaisPeso = v; }
    qint16 UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void setUtilizaEstabilizacaoBalanca(qint16 v) { FUtilizaEstabilizacaoBalanca = v; }
    qint16 QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void setQuantidadeVerificacoesPeso(qint16 v) { FQuantidadeVerificacoesPeso = v; }
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void setUtilizaProtocoloPrt1(bool v) { FUtilizaProtocoloPrt1 = v; }
    qint16 ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void setProtocoloCapturaPeso(qint16 v) { FProtocoloCapturaPeso = v; }
    qint32 CaracterInicioString() const { return FCaracterInicioString; }
    void setCaracterInicioString(qint32 v) { FCaracterInicioString = v; }
    // Days since 1899-12-30; kept for the owner, not used by the parser.
    double UltimaLeituraBalanca() const { return FUltimaLeituraBalanca; }
    void setUltimaLeituraBalanca(double v) { FUltimaLeituraBalanca = v; }
    qint16 TamanhoBuffer() const { return FTamanhoBuffer; }
    void setTamanhoBuffer(qint16 v) { FTamanhoBuffer = v; }
    qint16 FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void setFormaEnvioPeso(qint16 v) { FFormaEnvioPeso = v; }
    qint16 PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void setPosicaoInicioIndicadorPesagem(qint16 v) { FPosicaoInicioIndicadorPesagem = v; }
    qint16 TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void setTamanhoIndicadorPesagem(qint16 v) { FTamanhoIndicadorPesagem = v; }

    // Counters, readable for diagnostics and tests.
    qint32 quantidadeVezesPesoVerificado() const { return QuantidadeVezesPesoVerificado; }
    qint32 quantidadeChecagemPeso() const { return QuantidadeChecagemPeso; }
    long double seqPesagemAnterior() const { return vSeqPesagemAnterior; }
    int tamanhoAcumulador() const { return int(FStringSerial.size()); }

private:
    void manterLeituraAnterior();
    QString CaracterEstabilizacao(const QString& s) const;
    long double FatorDecimais() const;
    long double LerPeso(QString s) const;
    long double LerSequenciaPesagem(QString s);
    // nullopt: no number in the string (empty or garbled); the caller keeps the previous reading.
    std::optional<long double> LerPesoProtocolo2(QString s);

    qint16 FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0;
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;
    qint16 FUtilizaEstabilizacaoBalanca = 0;
    qint16 FQuantidadeVerificacoesPeso = 0;
    long double FPesoAnterior = 0;
    long double FPesoAnteriorChecagem = 0;
    long double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoEstavelAnterior = false;
    bool FUtilizaProtocoloPrt1 = false;
    qint16 FProtocoloCapturaPeso = 0;
    QString FStringSerial;
    qint32 FCaracterInicioString = 0;
    double FUltimaLeituraBalanca = 0;
    qint16 FTamanhoBuffer = 0;
    qint16 FFormaEnvioPeso = 0;
    qint16 FPosicaoInicioIndicadorPesagem = 0;
    qint16 FTamanhoIndicadorPesagem = 0;
    qint32 QuantidadeVezesPesoVerificado = 0;
    qint32 QuantidadeChecagemPeso = 0;
    long double vSeqPesagemAnterior = 0;
};
