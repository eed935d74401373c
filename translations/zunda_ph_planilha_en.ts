<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>TF_DigitacaoPHPlanilhaPreenchida</name>
    <message>
        <source>Imprimir Planilha Coleta/Preenchida</source>
        <translation>Print Collection/Filled Sheet</translation>
    </message>
    <message>
        <source>E&amp;xportar PDF</source>
        <translation>E&amp;xport PDF</translation>
    </message>
    <message>
        <source>Ordenar por </source>
        <translation>Sort by </translation>
    </message>
    <message>
        <source>Lote/Seq./Banda</source>
        <translation>Lot/Seq./Side</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Checagem do PH das Carcaças PSO/PHS</source>
        <translation>Carcass pH Check PSO/PHS</translation>
    </message>
    <message>
        <source>Imprime Frequência e Padrão</source>
        <translation>Print Frequency and Standard</translation>
    </message>
    <message>
        <source>Destino</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Arquivos PDF (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>The file %1 could not be written: %2</translation>
    </message>
</context>
</TS>
