<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>HistoricoCamaraMestre</name>
    <message>
        <source>Não é possível alterar o indicativo de Maturação da Câmara, pois já existem carcaças expedidas!</source>
        <translation>The chamber's Maturation flag cannot be changed: carcasses were already shipped!</translation>
    </message>
    <message>
        <source>Não é possível alterar o indicativo de Maturação da Câmara, pois já existem carcaças desossadas!</source>
        <translation>The chamber's Maturation flag cannot be changed: carcasses were already boned!</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalhe</name>
    <message>
        <source>Ativo</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativo</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Detalhes da Digitação de PH</source>
        <translation>pH Entry Details</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter Date</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Data/Hora Fechamento</source>
        <translation>Closing Date/Time</translation>
    </message>
    <message>
        <source>Sequência Fechamento</source>
        <translation>Closing Sequence</translation>
    </message>
    <message>
        <source>Data/Hora Abertura</source>
        <translation>Opening Date/Time</translation>
    </message>
    <message>
        <source>Sequência Abertura</source>
        <translation>Opening Sequence</translation>
    </message>
    <message>
        <source>Data Início Coleta</source>
        <translation>Collection Start</translation>
    </message>
    <message>
        <source>Data Final Coleta</source>
        <translation>Collection End</translation>
    </message>
    <message>
        <source>Inspetor de Qualidade</source>
        <translation>Quality Inspector</translation>
    </message>
    <message>
        <source>Maturação</source>
        <translation>Maturation</translation>
    </message>
    <message>
        <source>F1-&amp;Abrir Pesagem</source>
        <translation>F1-&amp;Open Weighing</translation>
    </message>
    <message>
        <source>Inicia Leitura de Pesos da Balança</source>
        <translation>Starts reading weights from the scale</translation>
    </message>
    <message>
        <source>F2-&amp;E&amp;storno</source>
        <translation>F2-&amp;Reversal</translation>
    </message>
    <message>
        <source>Estorna última Pesagem</source>
        <translation>Reverses the last weighing</translation>
    </message>
    <message>
        <source>F3-2a &amp;Via Etq. Garrão</source>
        <translation>F3-Hock Label &amp;Copy</translation>
    </message>
    <message>
        <source>Imprime Segunda Via Etiqueta Garrão</source>
        <translation>Prints a second copy of the hock label</translation>
    </message>
    <message>
        <source>F4-Baixar &amp;Carcaça</source>
        <translation>F4-Write off &amp;Carcass</translation>
    </message>
    <message>
        <source>Baixar Carcaças</source>
        <translation>Write off carcasses</translation>
    </message>
    <message>
        <source>F6-Balança</source>
        <translation>F6-Scale</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Código Barras</source>
        <translation>Bar Code</translation>
    </message>
    <message>
        <source>Status Conexão Leitor Código Barra</source>
        <translation>Bar-Code Reader Connection</translation>
    </message>
    <message>
        <source>Status Conexão Leitor PH</source>
        <translation>pH Reader Connection</translation>
    </message>
    <message>
        <source>Pesagem</source>
        <translation>Weighing</translation>
    </message>
    <message>
        <source>Linha Produção Tendal:</source>
        <translation>Rail Production Line:</translation>
    </message>
    <message>
        <source>O.P.</source>
        <translation>P.O.</translation>
    </message>
    <message>
        <source>Tara &lt;F8&gt;:</source>
        <translation>Tare &lt;F8&gt;:</translation>
    </message>
    <message>
        <source>&lt;F5&gt; - &amp;Confirma</source>
        <translation>&lt;F5&gt; - &amp;Confirm</translation>
    </message>
    <message>
        <source>Pesagem Automática</source>
        <translation>Automatic Weighing</translation>
    </message>
    <message>
        <source>Lote/Sequência/Banda</source>
        <translation>Lot/Sequence/Side</translation>
    </message>
    <message>
        <source>Nº D.I.A.</source>
        <translation>D.I.A. No.</translation>
    </message>
    <message>
        <source>pH</source>
        <translation>pH</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Procedência</source>
        <translation>Provenance</translation>
    </message>
    <message>
        <source>Peso Resfriado</source>
        <translation>Chilled Weight</translation>
    </message>
    <message>
        <source>Conferir</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Unselect All</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>Desclassificação</source>
        <translation>Disqualification</translation>
    </message>
    <message>
        <source>PH</source>
        <translation>PH</translation>
    </message>
    <message>
        <source>Ponto </source>
        <translation>Point </translation>
    </message>
    <message>
        <source>Motivo Desclassificação</source>
        <translation>Disqualification Reason</translation>
    </message>
    <message>
        <source>Resultado Desclassificação</source>
        <translation>Disqualification Result</translation>
    </message>
    <message>
        <source>Incluir Anomalia</source>
        <translation>Add Anomaly</translation>
    </message>
    <message>
        <source>Excluir Anomalia</source>
        <translation>Remove Anomaly</translation>
    </message>
    <message>
        <source>Mensagem de Leitura</source>
        <translation>Reading Message</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Líquido</source>
        <translation>Net</translation>
    </message>
    <message>
        <source>Operação não permitida! Carcaça já foi Expedida!</source>
        <translation>Operation not allowed! The carcass was already shipped!</translation>
    </message>
    <message>
        <source>Operação não permitida! Carcaça já foi Desossada ou Cancelada no Sistema!</source>
        <translation>Operation not allowed! The carcass was already boned or cancelled in the system!</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Aguardando Pesagem Carcaça...</source>
        <translation>Waiting for the carcass weighing...</translation>
    </message>
    <message>
        <source>É Necessário Abrir a Pesagem! </source>
        <translation>The weighing must be opened! </translation>
    </message>
    <message>
        <source>Código de Barras inválido! </source>
        <translation>Invalid bar code! </translation>
    </message>
    <message>
        <source>O Código de Barras deve ter 16 posições! </source>
        <translation>The bar code must have 16 characters! </translation>
    </message>
    <message>
        <source>Código de Barras com Origem (</source>
        <translation>Bar code with origin (</translation>
    </message>
    <message>
        <source>) Inválida!</source>
        <translation>) is invalid!</translation>
    </message>
    <message>
        <source>Código de Barras com Banda (</source>
        <translation>Bar code with side (</translation>
    </message>
    <message>
        <source>Carcaça já Pesada!</source>
        <translation>Carcass already weighed!</translation>
    </message>
    <message>
        <source>Registro Abate não localizado para Câmara e Data Abate selecionado!!!</source>
        <translation>Slaughter record not found for the chosen chamber and slaughter date!!!</translation>
    </message>
    <message>
        <source>Leitura do pH inválida! (</source>
        <translation>Invalid pH reading! (</translation>
    </message>
</context>
<context>
    <name>PesquisaPH::TF_PesquisaPH</name>
    <message>
        <source>Pesquisa</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
</TS>
