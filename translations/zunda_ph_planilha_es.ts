<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>TF_DigitacaoPHPlanilhaPreenchida</name>
    <message>
        <source>Imprimir Planilha Coleta/Preenchida</source>
        <translation>Imprimir Planilla Recolección/Llenada</translation>
    </message>
    <message>
        <source>E&amp;xportar PDF</source>
        <translation>E&amp;xportar PDF</translation>
    </message>
    <message>
        <source>Ordenar por </source>
        <translation>Ordenar por </translation>
    </message>
    <message>
        <source>Lote/Seq./Banda</source>
        <translation>Lote/Sec./Banda</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Checagem do PH das Carcaças PSO/PHS</source>
        <translation>Verificación del PH de las Canales PSO/PHS</translation>
    </message>
    <message>
        <source>Imprime Frequência e Padrão</source>
        <translation>Imprime Frecuencia y Estándar</translation>
    </message>
    <message>
        <source>Destino</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>Arquivos PDF (*.pdf)</source>
        <translation>Archivos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>No fue posible grabar el archivo %1: %2</translation>
    </message>
</context>
</TS>
