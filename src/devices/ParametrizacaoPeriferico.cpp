/*
 * Loads one workstation's device settings from a single joined row into a
 * TParametrizacaoPeriferico, and writes a scale port back through a stored routine. The SQL
 * builder settles which table wins for each column, the loader binds the parameters and opens the
 * query, and Linha turns NULL columns into plain defaults while the struct is filled. Parity and
 * flow-control texts pass through their own converters. The scale item id read here is the key the
 * write-back uses later, so loading comes before storing.
 */
#include "devices/ParametrizacaoPeriferico.h"

#include "db/Query.h"

#include <memory>

using namespace zunda::db;

// The comparison is exact after upper-casing: "par" gives ppPar, while "PAR " with a trailing
// blank matches nothing and ends as ppEspaco. Unlike the flow-control conversion there is no
// current value to fall back on, so NULL replaces whatever the field held before.
TParidadePeriferico ParidadeDoTexto(const QVariant& texto)
{
    const QString t = texto.isNull() ? QString() : texto.toString().toUpper();
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    // QStringLiteral is needed for the accented letter: QLatin1String would take each UTF-8 byte
    // of the literal as a character of its own and the comparison would fail.
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

// Unknown or NULL text returns atual, so the caller chooses the fallback. The loader passes the
// field's own value, which is still cfNenhum from the struct's initializer at that point.
TControleFluxo ControleFluxoDoTexto(const QVariant& texto, TControleFluxo atual)
{
    const QString t = texto.isNull() ? QString() : texto.toString().toUpper();
    if (t == QLatin1String("NENHUM"))
        return cfNenhum;
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return atual;
}

// Builds the statement in two parts: a fixed SELECT and a last condition that depends on
// itemBalanca. The LEFT JOINs keep a terminal that has no scale item, or an item that has no
// model; the columns of the absent table are then NULL and COALESCE falls through to the next
// source. For example, BITS_DADOS of 7 in the item and 8 in the terminal gives 7, and with no item
// row it gives 8.
QStringList SqlParametrizacaoPeriferico(int itemBalanca)
{
    QStringList s;
    // The loader finds columns by name, so each COALESCE carries an alias. Renaming or dropping
    // one here requires the same change in CarregarParametrizacaoPeriferico.
    s << QStringLiteral("SELECT /*ROTINASBALANCA*/")
      // scale item value over terminal value
      << QStringLiteral("       COALESCE(PBI.ARMAZENA_BUFFER, P.ARMAZENA_BUFFER) ARMAZENA_BUFFER,")
      << QStringLiteral("       COALESCE(PBI.BITS_DADOS, P.BITS_DADOS) BITS_DADOS,")
      << QStringLiteral("       COALESCE(PBI.BITS_PARADA, P.BITS_PARADA) BITS_PARADA,")
      << QStringLiteral("       COALESCE(PBI.BITS_SEGUNDOS, P.BITS_SEGUNDOS) BITS_SEGUNDOS,")
      << QStringLiteral("       COALESCE(PBI.CARACTER_ESTAB, P.CARACTER_ESTAB) CARACTER_ESTAB,")
      << QStringLiteral("       COALESCE(PBI.CARACTER_ZERADA, P.CARACTER_ZERADA) CARACTER_ZERADA,")
      << QStringLiteral("       COALESCE(PBI.CASAS_DECIMAIS_ARREDONDA_PESO, P.CASAS_DECIMAIS_ARREDONDA_PESO) "
                        "CASAS_DECIMAIS_ARREDONDA_PESO,")
      << QStringLiteral("       COALESCE(PBI.CONTROLE_FLUXO, P.CONTROLE_FLUXO) CONTROLE_FLUXO,")
      << QStringLiteral("       COALESCE(PBI.FIM_STRING, P.FIM_STRING) FIM_STRING,")
      << QStringLiteral("       COALESCE(PBI.INICIO_STRING, P.INICIO_STRING) INICIO_STRING,")
      << QStringLiteral("       COALESCE(PBI.INTERVALO_PESO, P.INTERVALO_PESO) INTERVALO_PESO,")
      << QStringLiteral(
             "       COALESCE(PBI.MASCARA_STRING_PESO, P.MASCARA_STRING_PESO) MASCARA_STRING_PESO,")
      << QStringLiteral("       COALESCE(PBI.NUMERO_DECIMAIS, P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,")
      << QStringLiteral("       COALESCE(PBI.PARIDADE, P.PARIDADE) PARIDADE,")
      << QStringLiteral("       COALESCE(PBI.PORTA, P.PORTA) PORTA,")
      << QStringLiteral("       COALESCE(PBI.POSICOES_ESTAB, P.POSICOES_ESTAB) POSICOES_ESTAB,")
      << QStringLiteral("       COALESCE(PBI.POSICOES_PESO, P.POSICOES_PESO) POSICOES_PESO,")
      << QStringLiteral("       COALESCE(PBI.QUANTIDADE_VERIFICACAO_PESO, P.QUANTIDADE_VERIFICACAO_PESO) "
                        "QUANTIDADE_VERIFICACAO_PESO,")
      << QStringLiteral("       COALESCE(PBI.SLEEP, P.SLEEP) SLEEP,")
      << QStringLiteral("       COALESCE(PBI.TAMANHO_STRING, P.TAMANHO_STRING) TAMANHO_STRING,")
      << QStringLiteral("       COALESCE(PBI.UTILIZA_ESTABILIZACAO_BALANCA, P.UTILIZA_ESTABILIZACAO_BALANCA) "
                        "UTILIZA_ESTABILIZACAO_BALANCA,")
      << QStringLiteral("       COALESCE(PBI.VARIACAO_VERIFICACAO_PESO, P.VARIACAO_VERIFICACAO_PESO) "
                        "VARIACAO_VERIFICACAO_PESO,")
      // scale model
      << QStringLiteral("       COALESCE(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,")
      << QStringLiteral("       COALESCE(B.ROTINA, 'G') ROTINA,")
      // scale item value over model value
      << QStringLiteral("       COALESCE(PBI.FORMA_ENVIO_PESO, B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO,")
      << QStringLiteral("       COALESCE(PBI.POSICAO_INICIO_SEQ_PESAGEM, B.POSICAO_INICIO_SEQ_PESAGEM) "
                        "POSICAO_INICIO_SEQ_PESAGEM,")
      << QStringLiteral(
             "       COALESCE(PBI.TAMANHO_SEQ_PESAGEM, B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM,")
      << QStringLiteral("       COALESCE(PBI.TAMANHO_BUFFER, 0) TAMANHO_BUFFER,")
      // scale item only
      << QStringLiteral("       PBI.COMANDO_LEITURA_BALANCA, PBI.PROTOCOLO_CAPTURA_PESO, PBI.COMUNICACAO,")
      << QStringLiteral("       PBI.id_parametro_balanca_item, PBI.id_parametro_balanca_item,")
      << QStringLiteral("       PBI.detectar_porta_serial, PBI.IP, PBI.IP_PORTA,")
      // terminal only
      << QStringLiteral("       P.UTILIZA_ESTABILIZACAO_BALANCAO,")
      << QStringLiteral("       P.PORTA_LEITOR, P.TIPO_LEITOR, P.STRING_INICIO_LEITOR, P.STRING_FIM_LEITOR,")
      << QStringLiteral(
             "       P.BITS_SEGUNDOS_LEITOR, P.BITS_DADOS_LEITOR, P.BITS_PARADA_LEITOR, P.PARIDADE_LEITOR,")
      << QStringLiteral("       P.CONTROLE_FLUXO_LEITOR, P.ENVIAR_FEEDBACK_LEITOR_SERIAL,")
      << QStringLiteral("       P.USA_SPOOL_IMPRESSAO_ETIQUETA, P.TERMINAL_SEM_PORTA_SERIAL,")
      << QStringLiteral(
             "       P.TAMANHO_STRING_LEITOR_PH, P.NUMERO_DECIMAIS_MEDICAO_PH, P.POSICAO_INICIO_MEDICAO_PH,")
      << QStringLiteral("       P.TAMANHO_MEDICAO_PH, P.STRING_FIM_LEITOR_PH, P.STRING_INICIO_LEITOR_PH,")
      << QStringLiteral("       P.CONTROLE_FLUXO_LEITOR_PH, P.BITS_PARADA_LEITOR_PH, P.PARIDADE_LEITOR_PH,")
      << QStringLiteral(
             "       P.BITS_DADOS_LEITOR_PH, P.BITS_SEGUNDOS_LEITOR_PH, P.PORTA_LEITOR_PH, P.TIPO_LEITOR_PH,")
      << QStringLiteral("       P.UTILIZA_LEITOR_PH,") << QStringLiteral("       P.UTILIZA_RFID,")
      << QStringLiteral(
             "       P.EQUIP_CLAS_CONFIRMACAO_AUTO, P.EQUIP_CLAS_CARC_INI_STR, P.EQUIP_CLAS_CARC_FIM_STR,")
      << QStringLiteral("       P.EQUIP_CLAS_UTILIZA, P.EQUIP_CLAS_PORTA, P.EQUIP_CLAS_BITS_SEGUNDOS, "
                        "P.EQUIP_CLAS_BITS_DADOS,")
      << QStringLiteral(
             "       P.EQUIP_CLAS_PARIDADE, P.EQUIP_CLAS_BITS_PARADA, P.EQUIP_CLAS_CONTROLE_FLUXO,")
      << QStringLiteral(
             "       P.EQUIP_CLAS_INICIO_TOUCINHO, P.EQUIP_CLAS_TAMANHO_TOUCINHO, P.EQUIP_CLAS_INICIO_LOMBO,")
      << QStringLiteral(
             "       P.EQUIP_CLAS_TAMANHO_LOMBO, P.EQUIP_CLAS_INICIO_PCM, P.EQUIP_CLAS_TAMANHO_PCM,")
      << QStringLiteral("       P.TROCAR_PROD_BALANCA_ZERADA, P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2, "
                        "P.TERMINAL_DIF,")
      << QStringLiteral(
             "       P.TIPO_LEITOR_2, P.PORTA_LEITOR_2, P.BITS_SEGUNDOS_LEITOR_2, P.BITS_DADOS_LEITOR_2,")
      << QStringLiteral("       P.PARIDADE_LEITOR_2, P.BITS_PARADA_LEITOR_2, P.CONTROLE_FLUXO_LEITOR_2,")
      << QStringLiteral("       P.TAMANHO_STRING_LEITOR_2, P.STRING_INICIO_LEITOR_2, P.STRING_FIM_LEITOR_2,")
      << QStringLiteral("       P.ENV_FEEDBACK_LEITOR_SERIAL_2, P.ATIVA_LEITOR_2,")
      << QStringLiteral("       P.ID_PARAMETRO_BALANCA")
      << QStringLiteral("  FROM ZUNDA_PCP.PARAMETRO_BALANCA P")
      << QStringLiteral("  LEFT JOIN ZUNDA_PCP.PARAMETRO_BALANCA_ITEM PBI ON P.ID_PARAMETRO_BALANCA = "
                        "PBI.ID_PARAMETRO_BALANCA")
      << QStringLiteral("  LEFT JOIN ZUNDA_PCP.BALANCA B ON PBI.ID_BALANCA = B.ID_BALANCA")
      << QStringLiteral(" WHERE P.ESTACAO = :NOME_ESTACAO")
      << QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // With an item number the condition tests a PBI column, so a terminal without that item gives
    // no row in spite of the LEFT JOIN. With 0 the COALESCE lets through an item with PADRAO 1, an
    // item with PADRAO NULL and a terminal without items; an item with PADRAO 0 is left out.
    if (itemBalanca != 0) {
        s << QStringLiteral("   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
    } else {
        // The tautology keeps :ITEM_BALANCA in the statement whichever branch was built.
        s << QStringLiteral("   AND COALESCE(PBI.PADRAO, 1) = 1")
          << QStringLiteral("   AND :ITEM_BALANCA = :ITEM_BALANCA");
    }
    return s;
}

namespace {

// Reads columns of the query's current row by name and replaces NULL with a neutral value, so the
// loader needs no NULL test of its own.
struct Linha
{
    // A reference, not an owner: the Query must outlive this object and stay open on the row being
    // read.
    Query& q;
    // NULL and a stored 0 both come back as 0, so callers cannot tell them apart.
    qint32 inteiro(const char* campo) const
    {
        Field& f = q.FieldByName(QLatin1String(campo));
        return f.IsNull() ? 0 : qint32(f.AsInteger());
    }
    // For columns that may hold a fraction, such as 1.5 stop bits, and for the ids that are kept
    // as doubles.
    double real(const char* campo) const
    {
        Field& f = q.FieldByName(QLatin1String(campo));
        return f.IsNull() ? 0.0 : f.AsFloat();
    }
    // NULL becomes a null QString, which isEmpty also reports as empty.
    QString texto(const char* campo) const
    {
        Field& f = q.FieldByName(QLatin1String(campo));
        return f.IsNull() ? QString() : f.AsString();
    }
    // Keeps NULL visible as an invalid QVariant, the form that the parity and flow-control
    // converters test for with isNull.
    QVariant valor(const char* campo) const
    {
        Field& f = q.FieldByName(QLatin1String(campo));
        return f.IsNull() ? QVariant() : QVariant(f.AsString());
    }
};

} // namespace

// Runs the statement and copies its first row into the struct. Parametrizado is the caller's sign
// that a row was found; without one the struct comes back with its initial values. Those differ
// from what a row full of NULLs gives: with no row UtilizaEstabilizacaoBalanca is 1 and Paridade
// is ppNenhum, with a NULL row they are 0 and ppEspaco.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString& nomeEstacao,
                                                           int itemBalanca)
{
    TParametrizacaoPeriferico p;
    // The unique_ptr frees the query on each way out, an exception from Open included.
    auto q = std::make_unique<Query>(QStringLiteral("Data_Base"));
    q->SQL().Add(SqlParametrizacaoPeriferico(itemBalanca));
    q->ParamByName(QStringLiteral("NOME_ESTACAO")).SetDataType(FieldType::String);
    q->ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(nomeEstacao);
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetDataType(FieldType::Integer);
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(codigoEmpresa);
    // Bound for item 0 too, because both forms of the statement name this parameter.
    q->ParamByName(QStringLiteral("ITEM_BALANCA")).SetDataType(FieldType::Integer);
    q->ParamByName(QStringLiteral("ITEM_BALANCA")).SetAsInteger(itemBalanca);
    q->Open();
    if (q->IsEmpty())
        return p;

    // The aggregate holds a reference to the query, which lives until the function returns; the
    // values copied into p do not depend on it.
    const Linha r{*q};
    p.Parametrizado = true;
    // Just the value 1 counts as true: NULL, 0 and 2 all give false. The other flags compared with
    // 1 below follow the same rule.
    p.ArmazenaBuffer = r.inteiro("ARMAZENA_BUFFER") == 1;
    // The model's name when the item has a model, otherwise the text in the terminal's own BALANCA
    // column.
    p.Balanca = r.texto("NOME_MODELO_BALANCA").toUpper();
    // The statement supplies "G" when there is no model or the model has no ROTINA.
    p.TipoRotinaBalanca = r.texto("ROTINA").toUpper();
    p.PortaComunicacao = r.texto("PORTA").toUpper();
    p.TempoEspera = r.inteiro("SLEEP");
    // One character is kept from each column, so "EST" is stored as "E". An empty column stays
    // empty.
    p.CaracterEstab = r.texto("CARACTER_ESTAB").left(1);
    p.CaracterOsc = r.texto("CARACTER_ZERADA").left(1);
    p.MascaraStringPeso = r.texto("MASCARA_STRING_PESO");
    // NULL gives 0 here and replaces the 1 that the struct starts with.
    p.UtilizaEstabilizacaoBalanca = r.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = r.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    // Comes from the scale item alone: the statement has no terminal value for it and gives 0
    // without an item.
    p.TamanhoBuffer = r.inteiro("TAMANHO_BUFFER");
    p.TamanhoString = r.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = r.inteiro("NUMERO_DECIMAIS");
    // The scale's start and stop are read as numbers, whereas the bar-code readers and the pH
    // meter below have theirs as text.
    p.CaracterInicio = r.inteiro("INICIO_STRING");
    p.CaracterFim = r.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = r.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = r.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = r.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = r.inteiro("VARIACAO_VERIFICACAO_PESO");
    p.BitsSegundos = r.inteiro("BITS_SEGUNDOS");
    p.BitsDados = r.inteiro("BITS_DADOS");
    // Read as a real so that 1.5 is not cut to 1.
    p.BitsParada = r.real("BITS_PARADA");
    // A NULL parity reaches the converter as an invalid QVariant and becomes ppEspaco, so a row
    // with no parity filled in does not keep the ppNenhum default.
    p.Paridade = ParidadeDoTexto(r.valor("PARIDADE"));
    // Passing the field itself makes unknown text keep the value already there.
    p.ControleFluxo = ControleFluxoDoTexto(r.valor("CONTROLE_FLUXO"), p.ControleFluxo);
    p.IntervaloPeso = r.inteiro("INTERVALO_PESO");

    // The reader columns come from the terminal row, so they are the same whichever scale item was
    // asked for. The port name is upper-cased like the scale's, while type and strings keep their
    // stored case.
    p.PortaComunicacaoLeitor = r.texto("PORTA_LEITOR").toUpper();
    p.TipoLeitor = r.texto("TIPO_LEITOR");
    p.StringInicioLeitor = r.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = r.texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = r.inteiro("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = r.inteiro("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = r.real("BITS_PARADA_LEITOR");
    p.ParidadeLeitor = ParidadeDoTexto(r.valor("PARIDADE_LEITOR"));
    p.ControleFluxoLeitor = ControleFluxoDoTexto(r.valor("CONTROLE_FLUXO_LEITOR"), p.ControleFluxoLeitor);
    p.EnviarFeedBackLeitorSerial = r.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    // These three take the item's value first and then the scale model's. The terminal row has no
    // say, so without an item they are 0.
    p.FormaEnvioPeso = r.inteiro("FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = r.inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = r.inteiro("TAMANHO_SEQ_PESAGEM");

    // The flag is copied and not acted on: the second reader's settings are loaded even when it is
    // 0, and the user of the struct has to test it.
    p.AtivaLeitor2 = r.inteiro("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = r.texto("PORTA_LEITOR_2").toUpper();
    p.TipoLeitor2 = r.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = r.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = r.texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = r.inteiro("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = r.inteiro("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = r.real("BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = ParidadeDoTexto(r.valor("PARIDADE_LEITOR_2"));
    p.ControleFluxoLeitor2 = ControleFluxoDoTexto(r.valor("CONTROLE_FLUXO_LEITOR_2"), p.ControleFluxoLeitor2);
    p.EnviarFeedBackLeitorSerial2 = r.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    // Loaded whether or not UTILIZA_LEITOR_PH is set; TerminalPossuiLeitorPH carries that flag to
    // the caller.
    p.PortaComunicacaoLeitorPH = r.texto("PORTA_LEITOR_PH").toUpper();
    p.TipoLeitorPH = r.texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = r.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = r.inteiro("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = r.real("BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = ParidadeDoTexto(r.valor("PARIDADE_LEITOR_PH"));
    p.ControleFluxoLeitorPH =
        ControleFluxoDoTexto(r.valor("CONTROLE_FLUXO_LEITOR_PH"), p.ControleFluxoLeitorPH);
    p.TerminalPossuiLeitorPH = r.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = r.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = r.texto("STRING_FIM_LEITOR_PH");
    // ConverterMedicaoPH works from these three. If the characters cut out are "7,02" and the
    // decimals are 2, the separator is dropped and 702 / 100 gives 7.02. NULL decimals become 0,
    // which divides by 1 and gives 702.
    p.TamanhoMedicaoPH = r.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = r.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = r.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");

    p.UsaSpoolImpressaoEtiqueta = r.inteiro("USA_SPOOL_IMPRESSAO_ETIQUETA") == 1;
    p.TerminalSemPortaSerial = r.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = r.inteiro("UTILIZA_RFID");

    // From here on come the classifier's settings, all from the terminal row. As with the scale,
    // NULL parity means ppEspaco and unknown flow control keeps cfNenhum.
    p.EquipClasConfirmacaoAuto = r.inteiro("EQUIP_CLAS_CONFIRMACAO_AUTO") == 1;
    p.EquipClasCarcIniStr = r.texto("EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = r.texto("EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = r.texto("EQUIP_CLAS_PORTA").toUpper();
    p.EquipClasBitsSegundos = r.inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = r.inteiro("EQUIP_CLAS_BITS_DADOS");
    p.EquipClasBitsParada = r.inteiro("EQUIP_CLAS_BITS_PARADA");
    p.EquipClasParidade = ParidadeDoTexto(r.valor("EQUIP_CLAS_PARIDADE"));
    p.EquipClasControleFluxo =
        ControleFluxoDoTexto(r.valor("EQUIP_CLAS_CONTROLE_FLUXO"), p.EquipClasControleFluxo);
    // Three pairs of start and length, where the PCM columns fill the CarneMagra pair. NULL in
    // either half gives 0.
    p.PosicaoInicialToucinho = qint16(r.inteiro("EQUIP_CLAS_INICIO_TOUCINHO"));
    p.TamanhoToucinho = qint16(r.inteiro("EQUIP_CLAS_TAMANHO_TOUCINHO"));
    p.PosicaoInicialLombo = qint16(r.inteiro("EQUIP_CLAS_INICIO_LOMBO"));
    p.TamanhoLombo = qint16(r.inteiro("EQUIP_CLAS_TAMANHO_LOMBO"));
    p.PosicaoCarneMagra = qint16(r.inteiro("EQUIP_CLAS_INICIO_PCM"));
    p.TamanhoCarneMagra = qint16(r.inteiro("EQUIP_CLAS_TAMANHO_PCM"));

    p.ComandoLeituraPrix = qint16(r.inteiro("COMANDO_LEITURA_BALANCA"));
    // The same column also fills protocoloCapturaPeso two lines down, so a change to how it is
    // read has to be made in both places.
    p.protocoloBalancaPrix = qint16(r.inteiro("PROTOCOLO_CAPTURA_PESO"));
    p.trocarProdBalancaZerada = qint16(r.inteiro("TROCAR_PROD_BALANCA_ZERADA"));
    p.protocoloCapturaPeso = qint16(r.inteiro("PROTOCOLO_CAPTURA_PESO"));
    // Printer ports keep their stored case, unlike the serial port names above.
    p.portaImpressora1 = r.texto("PORTA_IMPRESSORA_1");
    p.portaImpressora2 = r.texto("PORTA_IMPRESSORA_2");
    // The connection kind and the address belong to the scale item; for a terminal without items
    // the texts are empty and the port number is 0.
    p.balancaComunicacao = r.texto("COMUNICACAO");
    p.balancaIP = r.texto("IP");
    p.balancaIpPorta = qint16(r.inteiro("IP_PORTA"));
    p.terminalDIF = qint16(r.inteiro("TERMINAL_DIF"));
    p.detectar_porta_serial = qint16(r.inteiro("detectar_porta_serial"));
    // Held as a double inside the QVariant, which is how GravarPortaSerialBalanca takes it out
    // again. Without a scale item it is 0.
    p.id_parametro_balanca_item = r.real("id_parametro_balanca_item");
    p.id_parametro_balanca = r.real("ID_PARAMETRO_BALANCA");
    return p;
}

// The row to change is chosen by the id inside parametros, so the struct has to come from a load
// that found a scale item. The struct is not modified: its PortaComunicacao keeps the old name
// until the parameters are loaded again.
void GravarPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, const QString& nomePorta)
{
    // Blanks alone count as empty, but a name that passes is stored as given, with its blanks.
    if (nomePorta.trimmed().isEmpty())
        return;
    auto q = std::make_unique<Query>(QStringLiteral("data_base"));
    // Arguments are matched by name, so the routine's own parameter order does not matter here.
    q->SQL().Add(
        QStringLiteral("CALL pkg_parametro_balanca_item.setar_porta_serial_balanca("
                       "p_id_parametro_balanca_item => :p_id_parametro_balanca_item, p_porta => :p_porta)"));
    q->ParamByName(QStringLiteral("p_id_parametro_balanca_item")).SetDataType(FieldType::Float);
    q->ParamByName(QStringLiteral("p_id_parametro_balanca_item"))
        .SetAsFloat(parametros.id_parametro_balanca_item.toDouble());
    q->ParamByName(QStringLiteral("p_porta")).SetDataType(FieldType::String);
    q->ParamByName(QStringLiteral("p_porta")).SetAsString(nomePorta);
    // The call returns no rows, hence ExecSQL and not Open.
    q->ExecSQL();
}

// Item 0 is the request for the default scale item, not the id of one.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigoEmpresa, const QString& nomeEstacao)
{
    return CarregarParametrizacaoPeriferico(codigoEmpresa, nomeEstacao, 0);
}
