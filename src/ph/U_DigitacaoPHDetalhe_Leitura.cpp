#include "ph/U_DigitacaoPHDetalhe.h"

#include <QAbstractItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"
#include "forms/ExceptionGuard.h"
#include "forms/NumEdit.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/Sound.h"
#include "forms/controls/SpeedButton.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/LeituraCarcaca.h"
#include "ph/LeituraDispositivos.h"

// How the collection screen identifies a half carcass by its bar code and takes its pH from the meter.

using zunda::db::DataSetState;
using zunda::db::Query;
using zunda::db::Variant;

namespace {

bool editando(const Query& q)
{
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}

} // namespace

// ---- reading (bar codes and pH) ---------------------------------------------------------------------

void TF_DigitacaoPHDetalhe::ativarLeitorCodigoBarras()
{
    if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
        leitorCodigo->conectar(ConectarPortaLeitor, parametroPeriferico);
        ui.pnlCodigoBarra->hide();
    } else {
        ui.pnlCodigoBarra->show();
    }
}

void TF_DigitacaoPHDetalhe::ativarLeitorPH()
{
    if (parametroPeriferico.TipoLeitorPH == QLatin1String("S")) {
        leitorPH->conectar(ConectarPortaLeitorPH, parametroPeriferico);
        // While the meter's port is down the operator types the pH (the port's warning told why).
        permitirDigitacaoPH(!leitorPH->conectada());
    } else {
        permitirDigitacaoPH(true);
    }
}

void TF_DigitacaoPHDetalhe::exibirStatusLeitor(bool exibir)
{
    leitorCodigo->exibirStatus(exibir);
}

void TF_DigitacaoPHDetalhe::exibirStatusLeitorPH(bool exibir)
{
    leitorPH->exibirStatus(exibir);
}

void TF_DigitacaoPHDetalhe::tocarSomConfirmacao()
{
    leitorPH->tocarSom();
}

void TF_DigitacaoPHDetalhe::tocarSomLeitura()
{
    leitorCodigo->tocarSom();
}

void TF_DigitacaoPHDetalhe::liberarLeitor()
{
    if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
        leitorCodigo->liberar();
    else if (ui.pnlCodigoBarra->isVisible())
        ui.edtCodBar->clear();
}

void TF_DigitacaoPHDetalhe::liberarLeitorPH()
{
    if (parametroPeriferico.TipoLeitorPH != QLatin1String("S"))
        return;
    leitorPH->liberar();
    if (parametroPeriferico.TipoLeitor != QLatin1String("S") && podeFocar(ui.edtCodBar))
        ui.edtCodBar->setFocus(Qt::OtherFocusReason);
}

void TF_DigitacaoPHDetalhe::mensagemDeDispositivo(const QString& texto)
{
    const bool som = m_leitura.abrirMensagem();
    const auto fechar = qScopeGuard([this] { m_leitura.fecharMensagem(); });
    MostrarMensagem(texto, 27, som);
}

void TF_DigitacaoPHDetalhe::DataPacketLeitorPacket(const QString& texto)
{
    if (m_leitura.mensagemAberta())
        return;
    tratarCodigoBarras(texto.trimmed());
}

void TF_DigitacaoPHDetalhe::DataPacketLeitorPHPacket(const QString& texto)
{
    if (m_leitura.mensagemAberta())
        return;
    try {
        gravarMedicaoPH(texto.trimmed());
    } catch (...) {
        liberarLeitorPH();
        throw;
    }
    liberarLeitorPH();
}

void TF_DigitacaoPHDetalhe::tratarCodigoBarras(const QString& codigo)
{
    int banda = 0;
    std::int32_t id = 0;
    bool aceito = false;
    try {
        aceito = processarCodigoBarras(codigo.trimmed(), banda, id);
    } catch (...) {
        liberarLeitor();
        throw;
    }
    liberarLeitor();
    // Slaughter-weight mode: the side is confirmed with its slaughter weight, no scale involved.
    if (aceito && v_utiliza_peso_abate_quarteio == 1)
        pesarComPesoAbate(banda, id);
}

// An editor open in the grid writes its value now, to the row it was opened on, and closes: the row the
// grid shows and the row the query stands on stay the same half carcass.
void TF_DigitacaoPHDetalhe::fecharEditorDaGrade()
{
    zunda::DataGrid* g = ui.cxGrid1DBTableView1;
    for (QWidget* ed : g->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!ed->isVisible())
            continue;
        QMetaObject::invokeMethod(g, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, ed));
        QMetaObject::invokeMethod(g, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, ed),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

bool TF_DigitacaoPHDetalhe::processarCodigoBarras(const QString& codigo, int& banda,
                                                  std::int32_t& idRegistroAbate)
{
    auto fim = [this] {
        if (pesagem.erroLeitura)
            limparPesagem();
        ui.lblMensagem->setText(pesagem.Pesando ? tr("Aguardando Pesagem Carcaça...") : QString());
    };
    // Until a code is accepted again, a meter reading has no half carcass to go to.
    m_leitura.codigoLido();
    // Weighing mode needs the weighing opened.
    if (botaoVisivel(ui.btnAbrirPesagem) && !pesagemAberta()) {
        pesagem.erroLeitura = true;
        try {
            mensagemDeDispositivo(tr("É Necessário Abrir a Pesagem! "));
        } catch (...) {
            fim();
            throw;
        }
        fim();
        return false;
    }
    pesagem.erroLeitura = false;
    pesagem.Pesando = true;
    bool aceito = false;
    auto recusar = [&](const QString& texto) {
        pesagem.erroLeitura = true;
        pesagem.Pesando = false;
        mensagemDeDispositivo(texto);
    };
    try {
        const LeituraCarcaca::CodigoBarras c = LeituraCarcaca::analisar(codigo);
        switch (c.recusa) {
        case LeituraCarcaca::Recusa::CodigoInvalido:
            recusar(tr("Código de Barras inválido! "));
            break;
        case LeituraCarcaca::Recusa::Tamanho:
            recusar(tr("O Código de Barras deve ter 16 posições! "));
            break;
        case LeituraCarcaca::Recusa::Origem:
            recusar(tr("Código de Barras com Origem (") + c.caracter16 + tr(") Inválida!"));
            break;
        case LeituraCarcaca::Recusa::Banda:
            recusar(tr("Código de Barras com Banda (") + c.caracter15 + tr(") Inválida!"));
            break;
        case LeituraCarcaca::Recusa::Nenhuma:
            break;
        }
        if (c.aceito()) {
            banda = c.banda;
            try {
                idRegistroAbate = LeituraCarcaca::idRegistroAbate(codigo);
            } catch (...) {
                pesagem.erroLeitura = true;
                pesagem.Pesando = false;
                throw;
            }
            // Tare of the species group, else the company's default.
            const double padrao =
                Q_ParametroGado->Active() && !Q_ParametroGado->IsEmpty()
                    ? Q_ParametroGado->FieldByName(QStringLiteral("TARA_PESAGEM_CARCACA")).AsFloat()
                    : ui.edtTara->Value();
            ui.edtTara->setValue(ItensHistoricoCamara::tara(idRegistroAbate, padrao));
            Query& q = *Q_Historico_Abertura_Camara_Item;
            // What the operator typed belongs to the row it was typed on.
            fecharEditorDaGrade();
            if (editando(q))
                q.Post();
            if (q.Locate(QStringLiteral("ID_REGISTRO_ABATE;BANDA"),
                         std::vector<Variant>{Variant::fromInt(idRegistroAbate), Variant::fromInt(banda)})) {
                if (v_gerar_estoque_abate == QLatin1String("A") &&
                    q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat() != 0) {
                    recusar(tr("Carcaça já Pesada!"));
                } else {
                    sincronizarGrade(q.RecNo() - 1);
                    if (podeFocar(ui.cxGrid1DBTableView1))
                        ui.cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);
                    tocarSomLeitura();
                    pesagem.leuEtiqueta = true;
                    m_leitura.carcacaIdentificada();
                    if (vFuncionamentoColetorPH == 1) {
                        q.Edit();
                        focarColunaPH(true);
                    }
                    aceito = true;
                }
            } else if (idRegistroAbate == 0) {
                pesagem.Pesando = false;
            } else {
                recusar(tr("Registro Abate não localizado para Câmara e Data Abate selecionado!!!"));
            }
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
    return aceito;
}

void TF_DigitacaoPHDetalhe::focarColunaPH(bool abrirEditor)
{
    zunda::DataGrid* g = ui.cxGrid1DBTableView1;
    const int rec = Q_Historico_Abertura_Camara_Item->RecNo() - 1;
    if (rec < 0)
        return;
    const QModelIndex i = g->model()->index(rec, g->columnIndex(ui.cxGrid1DBTableView1VALOR_PH));
    m_sincronizando = true;
    g->setCurrentIndex(i);
    m_sincronizando = false;
    g->scrollTo(i);
    if (abrirEditor && !ui.cxGrid1DBTableView1VALOR_PH->readOnly && g->isVisible())
        g->edit(i);
}

void TF_DigitacaoPHDetalhe::gravarMedicaoPH(const QString& medicao)
{
    std::optional<double> valor;
    switch (m_leitura.medicao(parametroPeriferico, medicao, &valor)) {
    case LeituraDispositivos::Medicao::Invalida:
        mensagemDeDispositivo(tr("Leitura do pH inválida! (") + medicao + QLatin1Char(')'));
        return;
    case LeituraDispositivos::Medicao::SemCarcaca:
        mensagemDeDispositivo(tr("Leia o código de barras da carcaça antes do pH! Leitura %1 não gravada.")
                                  .arg(QString::number(*valor, 'f', 2)));
        return;
    case LeituraDispositivos::Medicao::Gravar:
        break;
    }
    Query& q = *Q_Historico_Abertura_Camara_Item;
    if (!q.Active() || q.IsEmpty())
        return;
    fecharEditorDaGrade();
    if (!editando(q))
        q.Edit();
    q.FieldByName(QStringLiteral("VALOR_PH")).SetAsFloat(*valor);
    try {
        q.Post();
    } catch (const zunda::Abort&) {
        throw; // a refusal sounded with its message
    } catch (...) {
        // Stored nothing: the error sound, never the confirmation.
        zunda::beep();
        throw;
    }
    // Only a stored reading sounds as one.
    tocarSomConfirmacao();
}
