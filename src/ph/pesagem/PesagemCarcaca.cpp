/*
 * Turns scale strings and bar-code events into one decision: may the carcass now on the scale be
 * confirmed? abrir() opens the weighing, etiquetaAceita() lets strings through, and
 * processarString() then updates the display, Peso_Gravar and the confirmation flag. Nova_Pesagem
 * remembers that the scale was empty since the last reset, so one hanging carcass is not taken for
 * the next. iniciarConfirmacao() shuts strings out until terminarConfirmacao() is called.
 */
#include "ph/pesagem/PesagemCarcaca.h"

#include "db/FormatFloat.h"
#include "devices/TextoNumerico.h"
#include "devices/U_RotinaBalanca.h"

namespace {

// The display shows weights with a point and no grouping whatever the workstation's separators.
QString formatar(const QString& formato, double valor)
{
    zunda::db::FormatSettings fs;
    fs.decimalSeparator = QLatin1Char('.');
    fs.thousandSeparator = QLatin1Char(',');
    return zunda::db::formatFloat(formato, valor, fs);
}

} // namespace

bool PesagemCarcaca::stringLegivel(const TBalanca& balanca, const QString& texto)
{
    // Send mode 1 and capture protocol 2 are judged by the parser itself (StringProcessada).
    if (balanca.FormaEnvioPeso() == 1 || balanca.ProtocoloCapturaPeso() == 2)
        return true;
    QString s = texto;
    // A string shorter than the configured buffer is refused and a longer one is cut to it, so the
    // fixed positions below count within one frame. With size 0 the length is not checked.
    if (balanca.TamanhoBuffer() > 0) {
        if (s.size() < balanca.TamanhoBuffer())
            return false;
        s.truncate(balanca.TamanhoBuffer());
    }
    s = TextoNumerico::semQuebras(s);
    if (balanca.TamanhoPeso() <= 0)
        return false;
    QString w = TextoNumerico::copia(s, balanca.PosicaoInicioPeso(), balanca.TamanhoPeso());
    if (w.size() != balanca.TamanhoPeso())
        return false; // a frame cut short would read as a much lighter weight
    // Separators are dropped before the number test: "1.234,50" becomes "123450". The comparison
    // tolerates spaces and one further point; another character left in the field makes the two
    // sides differ and the string is refused.
    w = TextoNumerico::removePrimeiro(w, QLatin1Char(','));
    w = TextoNumerico::removePrimeiro(w, QLatin1Char('.'));
    QString c = TextoNumerico::removePrimeiro(w, QLatin1Char('.'));
    c.remove(QLatin1Char(' '));
    long double v = 0;
    return TextoNumerico::SomenteNumeros(w) == c && TextoNumerico::converteInteiro(w, v);
}

PesagemCarcaca::Resultado PesagemCarcaca::processarString(TBalanca& balanca, const QString& texto,
                                                          std::optional<double> tara)
{
    if (!Pesando || m_confirmando)
        return Resultado::Ignorada;
    if (!stringLegivel(balanca, texto))
        return Resultado::Ignorada;
    balanca.processarString(texto);
    // These two formats can be judged only after the parser has run. Leaving here keeps the
    // previous display, net weight and confirmation flag.
    if ((balanca.FormaEnvioPeso() == 1 || balanca.ProtocoloCapturaPeso() == 2) && !balanca.StringProcessada())
        return Resultado::Ignorada;

    const long double peso = balanca.Peso();
    const double taraValor = tara.value_or(0);
    // A gross weight of 120.5 with a tare of 2.5 gives 118 net. Without a readable tare the net
    // equals the gross and the display shows a tare of zero.
    const double liquido = tara ? double(peso) - taraValor : double(peso);
    Peso_Gravar = liquido;
    m_visor.pesoBruto = formatar(QStringLiteral("###0.000"), double(peso));
    m_visor.tara = QLatin1Char('-') + formatar(QStringLiteral("0.000"), taraValor);
    m_visor.pesoLiquido = formatar(QStringLiteral("###0.000"), liquido);

    const long double minimo = PesoMinimoNovaPesagem;
    // With the limit at 20 and Nova_Pesagem false, a stable 118 is only shown. A stable 15 then
    // sets Nova_Pesagem, and the next stable 118 enables the confirmation.
    if (balanca.PesoEstavel() && leuEtiqueta) {
        // A stable empty scale (at or below the limit) allows the next carcass.
        if (!Nova_Pesagem && (peso == 0 || peso <= minimo)) {
            Nova_Pesagem = true;
            desabilitarConfirma();
        }
        if (peso <= 0)
            return Resultado::Exibida;
        // Nova_Pesagem is not cleared here, so further stable strings of the same carcass give the
        // same answer until a confirmation starts or limpar() runs.
        if (Nova_Pesagem && peso >= minimo) {
            m_confirma = true;
            return pesagemAutomatica ? Resultado::Confirmar : Resultado::Exibida;
        }
        desabilitarConfirma();
        return Resultado::Exibida;
    }
    // Moving, or no bar code yet: only a scale below the limit counts as empty.
    if (!Nova_Pesagem && peso < minimo)
        Nova_Pesagem = true;
    desabilitarConfirma();
    return Resultado::Exibida;
}

// The order of the tests matters: a running confirmation hides a failure, and a failure hides the
// bar-code flags, which may still be set.
PesagemCarcaca::Estado PesagemCarcaca::estado() const
{
    if (!m_aberta)
        return Estado::Fechada;
    if (m_confirmando)
        return Estado::Confirmando;
    if (erroLeitura)
        return Estado::Falhou;
    return Pesando && leuEtiqueta ? Estado::AguardandoPesoEstavel : Estado::AguardandoCodigo;
}

bool PesagemCarcaca::iniciarConfirmacao()
{
    if (m_confirmando)
        return false;
    // limpar(), abrir() and fechar() leave this flag alone. Each successful start therefore needs
    // its terminarConfirmacao(), on failure paths too, or later strings stay ignored.
    m_confirmando = true;
    desabilitarConfirma();
    return true;
}

void PesagemCarcaca::estornada()
{
    if (m_aberta)
        Nova_Pesagem = true;
}

// Clearing Nova_Pesagem is what demands an empty scale before the next carcass; abrir() and
// estornada() set it to waive that. Peso_Gravar keeps its last value.
void PesagemCarcaca::limpar()
{
    erroLeitura = false;
    Nova_Pesagem = false;
    leuEtiqueta = false;
    desabilitarConfirma();
    m_visor = Visor();
}

void PesagemCarcaca::abrir()
{
    m_aberta = true;
    Nova_Pesagem = true;
    Pesando = false;
    m_visor = Visor();
}

void PesagemCarcaca::fechar()
{
    m_aberta = false;
    Nova_Pesagem = false;
    Pesando = false;
    desabilitarConfirma();
}

void PesagemCarcaca::etiquetaAceita()
{
    Pesando = true;
    leuEtiqueta = true;
}

// limpar() also forgets erroLeitura, so a caller that wants estado() to answer Falhou has to set
// it after this call.
void PesagemCarcaca::etiquetaRecusada()
{
    Pesando = false;
    limpar();
}

// The settings are copied one by one because copying the whole parser would bring its weight and
// stability count along. A setting added to TBalanca must be added here too, or it falls back to
// its default after a lost connection. Pesando and leuEtiqueta stay, so the carcass needs no
// second bar code.
void PesagemCarcaca::conexaoPerdida(TBalanca& balanca)
{
    // A fresh parser with the same settings: no stability count or weight survives the loss.
    TBalanca nova;
    nova.setPosicaoCaracterEstabilizacao(balanca.PosicaoCaracterEstabilizacao());
    nova.setCaracterPesoEstavel(balanca.CaracterPesoEstavel());
    nova.setPosicaoInicioPeso(balanca.PosicaoInicioPeso());
    nova.setTamanhoPeso(balanca.TamanhoPeso());
    nova.setCasasDecimaisPeso(balanca.CasasDecimaisPeso());
    nova.setUtilizaEstabilizacaoBalanca(balanca.UtilizaEstabilizacaoBalanca());
    nova.setQuantidadeVerificacoesPeso(balanca.QuantidadeVerificacoesPeso());
    nova.setUtilizaProtocoloPrt1(balanca.UtilizaProtocoloPrt1());
    nova.setProtocoloCapturaPeso(balanca.ProtocoloCapturaPeso());
    nova.setCaracterInicioString(balanca.CaracterInicioString());
    nova.setTamanhoBuffer(balanca.TamanhoBuffer());
    nova.setFormaEnvioPeso(balanca.FormaEnvioPeso());
    nova.setPosicaoInicioIndicadorPesagem(balanca.PosicaoInicioIndicadorPesagem());
    nova.setTamanhoIndicadorPesagem(balanca.TamanhoIndicadorPesagem());
    balanca = nova;
    Peso_Gravar = 0;
    desabilitarConfirma();
    m_visor = Visor();
}
