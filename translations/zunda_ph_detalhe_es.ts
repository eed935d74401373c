<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>HistoricoCamaraMestre</name>
    <message>
        <source>Não é possível alterar o indicativo de Maturação da Câmara, pois já existem carcaças expedidas!</source>
        <translation>No es posible cambiar el indicativo de Maduración de la Cámara, pues ya existen canales expedidas!</translation>
    </message>
    <message>
        <source>Não é possível alterar o indicativo de Maturação da Câmara, pois já existem carcaças desossadas!</source>
        <translation>No es posible cambiar el indicativo de Maduración de la Cámara, pues ya existen canales deshuesadas!</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalhe</name>
    <message>
        <source>Ativo</source>
        <translation>Activo</translation>
    </message>
    <message>
        <source>Inativo</source>
        <translation>Inactivo</translation>
    </message>
    <message>
        <source>Detalhes da Digitação de PH</source>
        <translation>Detalles de la Digitación de PH</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Línea de Producción</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Fecha Faena</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Data/Hora Fechamento</source>
        <translation>Fecha/Hora Cierre</translation>
    </message>
    <message>
        <source>Sequência Fechamento</source>
        <translation>Secuencia Cierre</translation>
    </message>
    <message>
        <source>Data/Hora Abertura</source>
        <translation>Fecha/Hora Apertura</translation>
    </message>
    <message>
        <source>Sequência Abertura</source>
        <translation>Secuencia Apertura</translation>
    </message>
    <message>
        <source>Data Início Coleta</source>
        <translation>Fecha Inicio Colecta</translation>
    </message>
    <message>
        <source>Data Final Coleta</source>
        <translation>Fecha Final Colecta</translation>
    </message>
    <message>
        <source>Inspetor de Qualidade</source>
        <translation>Inspector de Calidad</translation>
    </message>
    <message>
        <source>Maturação</source>
        <translation>Maduración</translation>
    </message>
    <message>
        <source>F1-&amp;Abrir Pesagem</source>
        <translation>F1-&amp;Abrir Pesaje</translation>
    </message>
    <message>
        <source>Inicia Leitura de Pesos da Balança</source>
        <translation>Inicia Lectura de Pesos de la Balanza</translation>
    </message>
    <message>
        <source>F2-&amp;E&amp;storno</source>
        <translation>F2-&amp;E&amp;storno</translation>
    </message>
    <message>
        <source>Estorna última Pesagem</source>
        <translation>Anula último Pesaje</translation>
    </message>
    <message>
        <source>F3-2a &amp;Via Etq. Garrão</source>
        <translation>F3-2a &amp;Vía Etq. Garrón</translation>
    </message>
    <message>
        <source>Imprime Segunda Via Etiqueta Garrão</source>
        <translation>Imprime Segunda Vía Etiqueta Garrón</translation>
    </message>
    <message>
        <source>F4-Baixar &amp;Carcaça</source>
        <translation>F4-Dar de baja &amp;Canal</translation>
    </message>
    <message>
        <source>Baixar Carcaças</source>
        <translation>Dar de baja Canales</translation>
    </message>
    <message>
        <source>F6-Balança</source>
        <translation>F6-Balanza</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Balanza</translation>
    </message>
    <message>
        <source>Código Barras</source>
        <translation>Código Barras</translation>
    </message>
    <message>
        <source>Status Conexão Leitor Código Barra</source>
        <translation>Estado Conexión Lector Código Barras</translation>
    </message>
    <message>
        <source>Status Conexão Leitor PH</source>
        <translation>Estado Conexión Lector PH</translation>
    </message>
    <message>
        <source>Pesagem</source>
        <translation>Pesaje</translation>
    </message>
    <message>
        <source>Linha Produção Tendal:</source>
        <translation>Línea Producción Tendal:</translation>
    </message>
    <message>
        <source>O.P.</source>
        <translation>O.P.</translation>
    </message>
    <message>
        <source>Tara &lt;F8&gt;:</source>
        <translation>Tara &lt;F8&gt;:</translation>
    </message>
    <message>
        <source>&lt;F5&gt; - &amp;Confirma</source>
        <translation>&lt;F5&gt; - &amp;Confirma</translation>
    </message>
    <message>
        <source>Pesagem Automática</source>
        <translation>Pesaje Automático</translation>
    </message>
    <message>
        <source>Lote/Sequência/Banda</source>
        <translation>Lote/Secuencia/Media</translation>
    </message>
    <message>
        <source>Nº D.I.A.</source>
        <translation>Nº D.I.A.</translation>
    </message>
    <message>
        <source>pH</source>
        <translation>pH</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Procedência</source>
        <translation>Procedencia</translation>
    </message>
    <message>
        <source>Peso Resfriado</source>
        <translation>Peso Enfriado</translation>
    </message>
    <message>
        <source>Conferir</source>
        <translation>Verificar</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar Todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar Todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir Selección</translation>
    </message>
    <message>
        <source>Desclassificação</source>
        <translation>Descalificación</translation>
    </message>
    <message>
        <source>PH</source>
        <translation>PH</translation>
    </message>
    <message>
        <source>Ponto </source>
        <translation>Punto </translation>
    </message>
    <message>
        <source>Motivo Desclassificação</source>
        <translation>Motivo Descalificación</translation>
    </message>
    <message>
        <source>Resultado Desclassificação</source>
        <translation>Resultado Descalificación</translation>
    </message>
    <message>
        <source>Incluir Anomalia</source>
        <translation>Incluir Anomalía</translation>
    </message>
    <message>
        <source>Excluir Anomalia</source>
        <translation>Excluir Anomalía</translation>
    </message>
    <message>
        <source>Mensagem de Leitura</source>
        <translation>Mensaje de Lectura</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Líquido</source>
        <translation>Neto</translation>
    </message>
    <message>
        <source>Operação não permitida! Carcaça já foi Expedida!</source>
        <translation>Operación no permitida! La canal ya fue Expedida!</translation>
    </message>
    <message>
        <source>Operação não permitida! Carcaça já foi Desossada ou Cancelada no Sistema!</source>
        <translation>Operación no permitida! La canal ya fue Deshuesada o Cancelada en el Sistema!</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Aguardando Pesagem Carcaça...</source>
        <translation>Esperando Pesaje Canal...</translation>
    </message>
    <message>
        <source>É Necessário Abrir a Pesagem! </source>
        <translation>Es Necesario Abrir el Pesaje! </translation>
    </message>
    <message>
        <source>Código de Barras inválido! </source>
        <translation>Código de Barras inválido! </translation>
    </message>
    <message>
        <source>O Código de Barras deve ter 16 posições! </source>
        <translation>El Código de Barras debe tener 16 posiciones! </translation>
    </message>
    <message>
        <source>Código de Barras com Origem (</source>
        <translation>Código de Barras con Origen (</translation>
    </message>
    <message>
        <source>) Inválida!</source>
        <translation>) Inválido!</translation>
    </message>
    <message>
        <source>Código de Barras com Banda (</source>
        <translation>Código de Barras con Media (</translation>
    </message>
    <message>
        <source>Carcaça já Pesada!</source>
        <translation>Canal ya Pesada!</translation>
    </message>
    <message>
        <source>Registro Abate não localizado para Câmara e Data Abate selecionado!!!</source>
        <translation>Registro Faena no localizado para Cámara y Fecha Faena seleccionadas!!!</translation>
    </message>
    <message>
        <source>Leitura do pH inválida! (</source>
        <translation>Lectura de pH inválida! (</translation>
    </message>
</context>
<context>
    <name>PesquisaPH::TF_PesquisaPH</name>
    <message>
        <source>Pesquisa</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
</TS>
