<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>EtiquetaZPL</name>
    <message>
        <source>Layout Etiqueta (%1) não localizado. Por favor verifique.</source>
        <translation>Diseño de etiqueta (%1) no encontrado. Por favor verifique.</translation>
    </message>
    <message>
        <source>O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.</source>
        <translation>El campo Comando SQL del diseño de etiqueta (%1) está vacío. Por favor verifique.</translation>
    </message>
    <message>
        <source>O campo Código ZPL %1 dpi do Layout Etiqueta (%2) está vazio. Por favor verifique.</source>
        <translation>El campo Código ZPL %1 dpi del diseño de etiqueta (%2) está vacío. Por favor verifique.</translation>
    </message>
    <message>
        <source>Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de Impressão</source>
        <translation>Parámetro (%1) informado en el SQL del diseño de etiqueta (%2) no previsto en la rutina de impresión</translation>
    </message>
    <message>
        <source>Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3</source>
        <translation>Atención: problemas en el parámetro %1 con valor %2 y tipo de datos %3</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir la conexión con el puerto %1 de la impresora!</translation>
    </message>
</context>
<context>
    <name>SegundaViaGarrao</name>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir la conexión con el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Usuário sem permissão para emitir segunda via de etiqueta! Verifique as permissões no cadastro de funcionário!</source>
        <translation>¡Usuario sin permiso para emitir segunda vía de etiqueta! ¡Verifique los permisos en el registro de empleados!</translation>
    </message>
    <message>
        <source>Selecione a porta da Impressora                 </source>
        <translation>Seleccione el puerto de la impresora                 </translation>
    </message>
    <message>
        <source>É necessário informar o layout e quantidade de etiquetas a ser impressa no programa &quot;Parâmetros Compra de Gado&quot; !</source>
        <translation>¡Es necesario informar el diseño y la cantidad de etiquetas a imprimir en el programa &quot;Parámetros Compra de Ganado&quot;!</translation>
    </message>
    <message>
        <source>Erro na Impressão da Etiqueta!</source>
        <translation>¡Error en la impresión de la etiqueta!</translation>
    </message>
    <message>
        <source>Etiqueta Gerada com Sucesso!</source>
        <translation>¡Etiqueta generada con éxito!</translation>
    </message>
    <message>
        <source>É Necessário Selecionar uma etiqueta para a Impressão da Segunda Via!</source>
        <translation>¡Es necesario seleccionar una etiqueta para imprimir la segunda vía!</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetasMensagem</name>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>zunda::labels::TF_MensagemEtiqueta</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Peça:</source>
        <translation>Pieza:</translation>
    </message>
    <message>
        <source>Traseiro</source>
        <translation>Cuarto trasero</translation>
    </message>
    <message>
        <source>Ponta De Agulha</source>
        <translation>Punta de aguja</translation>
    </message>
    <message>
        <source>Dianteiro</source>
        <translation>Cuarto delantero</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Media canal:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>..::Informação::..</source>
        <translation>..::Información::..</translation>
    </message>
    <message>
        <source>É necessário informar uma das peças para realizar a impressão!</source>
        <translation>¡Es necesario informar una de las piezas para realizar la impresión!</translation>
    </message>
    <message>
        <source>É necessário informar uma das bandas para realizar a impressão!</source>
        <translation>¡Es necesario informar una de las medias canales para realizar la impresión!</translation>
    </message>
</context>
<context>
    <name>zunda::labels::TGeraEtiquetaTesteira</name>
    <message>
        <source>É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código =&gt; %1</source>
        <translation>¡Es necesario parametrizar el Código de Fábrica en el Registro de Líneas de Producción! Línea código =&gt; %1</translation>
    </message>
    <message>
        <source>Ordem de Produção não informada!<byte value="xd"/>É necessário Informar!</source>
        <translation>¡Orden de Producción no informada!<byte value="xd"/>¡Es necesario informarla!</translation>
    </message>
    <message>
        <source>Informe o Lote!</source>
        <translation>¡Informe el Lote!</translation>
    </message>
    <message>
        <source>Informe o Produto!</source>
        <translation>¡Informe el Producto!</translation>
    </message>
    <message>
        <source>Informe a Quantidade de Peças!</source>
        <translation>¡Informe la Cantidad de Piezas!</translation>
    </message>
    <message>
        <source>Tara inválida, não pode ser negativa!</source>
        <translation>¡Tara inválida, no puede ser negativa!</translation>
    </message>
    <message>
        <source>Peso inválido!<byte value="xd"/>Peso 0(zerado)!</source>
        <translation>¡Peso inválido!<byte value="xd"/>¡Peso 0 (en cero)!</translation>
    </message>
    <message>
        <source>Quantidade inferior à quantidade mínima exigida para cada caixa!<byte value="xd"/>( Mínimo: %1 )</source>
        <translation>¡Cantidad inferior a la cantidad mínima exigida para cada caja!<byte value="xd"/>( Mínimo: %1 )</translation>
    </message>
    <message>
        <source>Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )</source>
        <translation>¡Cantidad superior a la cantidad máxima permitida para cada caja! ( Máximo: %1 )</translation>
    </message>
    <message>
        <source>Item em Pausa!</source>
        <translation>¡Ítem en pausa!</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>¡Ítem ya concluido!</translation>
    </message>
    <message>
        <source>Operação não permitida! Já existe lançamento de produção manual para este produto %1 e OP %2 !</source>
        <translation>¡Operación no permitida! Ya existe un registro de producción manual para este producto %1 y OP %2!</translation>
    </message>
    <message>
        <source>Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!</source>
        <translation>¡El peso del retorno de Materia Prima superó el ítem programado en la OP!</translation>
    </message>
    <message>
        <source>Idioma não cadastrado para o produto selecionado!</source>
        <translation>¡Idioma no registrado para el producto seleccionado!</translation>
    </message>
    <message>
        <source>Peso inválido!<byte value="xd"/>Deve estar entre %1 Kg e %2 Kg</source>
        <translation>¡Peso inválido!<byte value="xd"/>Debe estar entre %1 Kg y %2 Kg</translation>
    </message>
    <message>
        <source>Data de Produção(%1) inválida!!<byte value="xd"/>A maior data possível setada nos parâmetros de Materiais (parâmetro &quot;Dias Futuro Estoque&quot;) é %2.<byte value="xd"/>Altere o parâmetro ou modifique a data de produção na Ordem de Produção.</source>
        <translation>¡¡Fecha de Producción (%1) inválida!!<byte value="xd"/>La mayor fecha posible definida en los parámetros de Materiales (parámetro &quot;Días Futuro Stock&quot;) es %2.<byte value="xd"/>Cambie el parámetro o modifique la fecha de producción en la Orden de Producción.</translation>
    </message>
    <message>
        <source>Data de Validade(%1) inválida!!</source>
        <translation>¡¡Fecha de Vencimiento (%1) inválida!!</translation>
    </message>
    <message>
        <source>Ordem de Produção não Iniciada pelo Controle de Produção!</source>
        <translation>¡Orden de Producción no iniciada por el Control de Producción!</translation>
    </message>
    <message>
        <source>Rendimento ativado!!!<byte value="xd"/>Produto %1 não possui &quot;parâmetro de rendimento&quot; cadastrado.<byte value="xd"/>Processo abortado!</source>
        <translation>¡¡¡Rendimiento activado!!!<byte value="xd"/>El producto %1 no tiene &quot;parámetro de rendimiento&quot; registrado.<byte value="xd"/>¡Proceso abortado!</translation>
    </message>
    <message>
        <source>Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5</source>
        <translation>¡Atención! ¡Saldo a producir insuficiente! Cantidad recibida: %1 Kg, Cantidad Producida %2 Kg. Orden de Recepción %3 del %4 ID. Rastreo: %5</translation>
    </message>
    <message>
        <source>Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que exista ao menos %1Kg lançados na Entrada da Produção !</source>
        <translation>¡Atención! No hay saldo para realizar el Retorno de Stock. Para esta operación es necesario que existan al menos %1Kg registrados en la Entrada de Producción!</translation>
    </message>
    <message>
        <source>Problemas ao gerar Etiqueta Testeira! <byte value="xd"/></source>
        <translation>¡Problemas al generar la etiqueta de producción! <byte value="xd"/></translation>
    </message>
    <message>
        <source>Problemas com a impressão da Etiqueta Pallet!</source>
        <translation>¡Problemas con la impresión de la etiqueta de pallet!</translation>
    </message>
    <message>
        <source>Verifique a existência do Layout Informado(%1)!</source>
        <translation>¡Verifique que exista el diseño informado (%1)!</translation>
    </message>
    <message>
        <source>O Layout Informado(%1) encontra-se inativo! Por favor, verifique!</source>
        <translation>¡El diseño informado (%1) está inactivo! ¡Por favor, verifique!</translation>
    </message>
    <message>
        <source>Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: </source>
        <translation>Etiqueta no impresa, haga el pesaje nuevamente. Diseño (%1)! Parámetros: </translation>
    </message>
    <message>
        <source>Total parametros: %1</source>
        <translation>Total de parámetros: %1</translation>
    </message>
    <message>
        <source>Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !<byte value="xd"/></source>
        <translation>Error al imprimir la etiqueta. ¡Verifique el diseño de impresión!<byte value="xd"/></translation>
    </message>
    <message>
        <source>Problemas ao acessar o arquivo de impressão &quot;%1&quot;!</source>
        <translation>¡Problemas al acceder al archivo de impresión &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>¡Problemas al leer el archivo de impresión &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>¡Problemas al enviar datos a la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>¡Problemas al cerrar la conexión con la impresora!</translation>
    </message>
    <message>
        <source>Não há posição livre na prateleira para a caixa %1!</source>
        <translation>¡No hay posición libre en el estante para la caja %1!</translation>
    </message>
    <message>
        <source>Rastreabilidade Ativada para esta OP!<byte value="xd"/><byte value="xd"/>Quantidade de Peças informada (%1) ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!</source>
        <translation>¡Trazabilidad activada para esta OP!<byte value="xd"/><byte value="xd"/>¡La cantidad de piezas informada (%1) superó la cantidad restante posible(%2) en relación a la materia prima que entró en la producción!</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir la conexión con el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!<byte value="xd"/><byte value="xd"/>Código Técnico do Erro =&gt; %1</source>
        <translation>¡Problemas al agregar la impresión a la cola de impresión!<byte value="xd"/><byte value="xd"/>Código Técnico del Error =&gt; %1</translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !<byte value="xd"/>Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>¡Impresora predeterminada no encontrada!<byte value="xd"/>Si no existe una impresora predeterminada, instale una o imprima directamente en el puerto de la impresora seleccionando, por ejemplo, el puerto &quot;LPT1&quot;!</translation>
    </message>
    <message>
        <source>Etiquetas : 1 de %1</source>
        <translation>Etiquetas : 1 de %1</translation>
    </message>
    <message>
        <source>Etiquetas Impressas: %1 de %2</source>
        <translation>Etiquetas Impresas: %1 de %2</translation>
    </message>
</context>
</TS>
