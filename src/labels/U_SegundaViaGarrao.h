#pragma once

#include "db/Query.h"
#include "db/Variant.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace zunda::labels {

// One half carcass whose hock label is printed again (values of the collection screen's item row).
struct ItemSegundaVia
{
    db::Variant idCarcacaPesagem;
    db::Variant dataAbate;
    db::Variant cracha;
    db::Variant codigoEmpresa;
};

// The company's cattle parameters the second copy reads (the collection screen's Q_ParametroGado).
struct ParametrosSegundaVia
{
    double layout = 0;      // LAYOUT_ETIQUETA_CLASSIFICACAO, 0 = none
    int copias = 1;         // QUANTIDADE_ETIQUETAS
    bool porPesagem = true; // local_imp_etq_rastreabilidade not 0: found by the carcass weighing
    bool novoLayout = false;
    static ParametrosSegundaVia de(db::Query& parametroGado);
};

// Second copy of hock labels. The widget-free parts are static members; Executar is the whole
// operation of the collection screen's F3 between closing and reopening its reader.
class SegundaViaGarrao
{
    Q_DECLARE_TR_FUNCTIONS(SegundaViaGarrao)

public:
    // The typed user may print second copies (ZUNDA_RH.FUNCIONARIO.PERMITE_IMPRESSAO_2_VIA = 1).
    static bool permiteSegundaVia(const QString& usuario);

    // Binds the layout statement's parameters from the item.
    static void VincularItem(db::Query& q, const ParametrosSegundaVia& p, const ItemSegundaVia& item);

    // The layout statement with the side and origin filters of ZUNDA.CLAUSULA_IN (keys 1 to 3), as the
    // first row of its result asks; unchanged when the result has no BANDA.
    static QString ComandoFiltrado(const QString& sql, const ParametrosSegundaVia& p,
                                   const ItemSegundaVia& item);

    // The text lines of an old (field-based) layout for one item: copies × rows.
    static QStringList LinhasLayoutAntigo(const QString& comando, const ParametrosSegundaVia& p,
                                          const ItemSegundaVia& item);

    // Prints the labels of one item to the port: a new layout through the label generator (which
    // runs by itself), an old one as text lines. Throws on failure.
    static void imprimirEtiquetaGarrao(const ParametrosSegundaVia& p, const ItemSegundaVia& item,
                                       const QString& porta);

    // The operator's side: password proof, permission, the label message window, then every ticked item
    // in display order, with the closing messages. porta receives the chosen port.
    static void Executar(QWidget* owner, db::Query& parametroGado,
                         const std::vector<ItemSegundaVia>& marcados, QString& porta);
};

} // namespace zunda::labels
