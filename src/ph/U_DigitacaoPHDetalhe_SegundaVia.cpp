// Second copy of the hock labels from the collection screen (F3): the ticked half carcasses, in the
// grid's order, through the label printing of the labels library.

#include "ph/U_DigitacaoPHDetalhe.h"

#include "db/Query.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/SpeedButton.h"
#include "labels/U_SegundaViaGarrao.h"

#include <vector>

using namespace zunda::db;

namespace {

// The ticked half carcasses of the item query, in its order.
std::vector<zunda::labels::ItemSegundaVia> itensMarcados(const Query& q)
{
    std::vector<zunda::labels::ItemSegundaVia> itens;
    if (!q.Active())
        return itens;
    const int sel = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int pesagem = q.fieldIndex(QStringLiteral("ID_CARCACA_PESAGEM"));
    const int abate = q.fieldIndex(QStringLiteral("DATA_ABATE"));
    const int cracha = q.fieldIndex(QStringLiteral("CRACHA"));
    const int empresa = q.fieldIndex(QStringLiteral("CODIGO_EMPRESA"));
    if (sel < 0)
        return itens;
    // The grid shows the rows in the query's order: that is the order the labels come out in.
    for (int rec = 0; rec < q.RecordCount(); ++rec) {
        const Variant v = q.valueAt(rec, sel);
        if (v.isNull() || v.toDouble() != 1)
            continue;
        itens.push_back({pesagem >= 0 ? q.valueAt(rec, pesagem) : Variant::null(),
                         abate >= 0 ? q.valueAt(rec, abate) : Variant::null(),
                         cracha >= 0 ? q.valueAt(rec, cracha) : Variant::null(),
                         empresa >= 0 ? q.valueAt(rec, empresa) : Variant::null()});
    }
    return itens;
}

} // namespace

void TF_DigitacaoPHDetalhe::btnSegundaViaClick()
{
    if (!botaoVisivel(ui.btnSegundaVia) || !ui.btnSegundaVia->isEnabled())
        return;
    Query& itens = *Q_Historico_Abertura_Camara_Item;
    if (!itens.Active() || itens.IsEmpty() || !ui.cxGrid1DBTableView1->currentIndex().isValid())
        return;
    if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
        DesconectarPorta(leitorCodigo->porta());
    pesagem.Pesando = false;
    auto fim = [this] {
        ativarLeitorCodigoBarras();
        limparPesagem();
    };
    try {
        if (!Q_ParametroGado->Active()) {
            Q_ParametroGado->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
                .SetAsFloat(m_linha.codigo_empresa.toDouble());
            Q_ParametroGado->Open();
        }
        zunda::labels::SegundaViaGarrao::Executar(this, *Q_ParametroGado, itensMarcados(itens), porta);
    } catch (...) {
        fim();
        throw;
    }
    fim();
}
