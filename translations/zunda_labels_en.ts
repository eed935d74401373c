<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>EtiquetaZPL</name>
    <message>
        <source>Layout Etiqueta (%1) não localizado. Por favor verifique.</source>
        <translation>Label layout (%1) not found. Please check.</translation>
    </message>
    <message>
        <source>O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.</source>
        <translation>The SQL Command field of label layout (%1) is empty. Please check.</translation>
    </message>
    <message>
        <source>O campo Código ZPL %1 dpi do Layout Etiqueta (%2) está vazio. Por favor verifique.</source>
        <translation>The ZPL Code %1 dpi field of label layout (%2) is empty. Please check.</translation>
    </message>
    <message>
        <source>Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não previsto na Rotina de Impressão</source>
        <translation>Parameter (%1) given in the SQL of label layout (%2) is not provided for by the printing routine</translation>
    </message>
    <message>
        <source>Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3</source>
        <translation>Attention: problems with parameter %1 with value %2 and data type %3</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>Problems opening the connection to printer port %1!</translation>
    </message>
</context>
<context>
    <name>SegundaViaGarrao</name>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>Problems opening the connection to printer port %1!</translation>
    </message>
    <message>
        <source>Usuário sem permissão para emitir segunda via de etiqueta! Verifique as permissões no cadastro de funcionário!</source>
        <translation>User not allowed to print a second copy of a label! Check the permissions in the employee record!</translation>
    </message>
    <message>
        <source>Selecione a porta da Impressora                 </source>
        <translation>Select the printer port                 </translation>
    </message>
    <message>
        <source>É necessário informar o layout e quantidade de etiquetas a ser impressa no programa &quot;Parâmetros Compra de Gado&quot; !</source>
        <translation>The layout and number of labels to print must be set in the &quot;Cattle Purchase Parameters&quot; program!</translation>
    </message>
    <message>
        <source>Erro na Impressão da Etiqueta!</source>
        <translation>Error printing the label!</translation>
    </message>
    <message>
        <source>Etiqueta Gerada com Sucesso!</source>
        <translation>Label generated successfully!</translation>
    </message>
    <message>
        <source>É Necessário Selecionar uma etiqueta para a Impressão da Segunda Via!</source>
        <translation>A label must be selected to print the second copy!</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetasMensagem</name>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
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
        <translation>Message</translation>
    </message>
    <message>
        <source>Peça:</source>
        <translation>Piece:</translation>
    </message>
    <message>
        <source>Traseiro</source>
        <translation>Hindquarter</translation>
    </message>
    <message>
        <source>Ponta De Agulha</source>
        <translation>Short Plate</translation>
    </message>
    <message>
        <source>Dianteiro</source>
        <translation>Forequarter</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Half carcass:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>..::Informação::..</source>
        <translation>..::Information::..</translation>
    </message>
    <message>
        <source>É necessário informar uma das peças para realizar a impressão!</source>
        <translation>One of the pieces must be chosen to print!</translation>
    </message>
    <message>
        <source>É necessário informar uma das bandas para realizar a impressão!</source>
        <translation>One of the half carcasses must be chosen to print!</translation>
    </message>
</context>
<context>
    <name>zunda::labels::TGeraEtiquetaTesteira</name>
    <message>
        <source>É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código =&gt; %1</source>
        <translation>The Plant Code must be set in the Production Lines record! Line code =&gt; %1</translation>
    </message>
    <message>
        <source>Ordem de Produção não informada!<byte value="xd"/>É necessário Informar!</source>
        <translation>Production Order not given!<byte value="xd"/>It must be given!</translation>
    </message>
    <message>
        <source>Informe o Lote!</source>
        <translation>Enter the Lot!</translation>
    </message>
    <message>
        <source>Informe o Produto!</source>
        <translation>Enter the Product!</translation>
    </message>
    <message>
        <source>Informe a Quantidade de Peças!</source>
        <translation>Enter the Number of Pieces!</translation>
    </message>
    <message>
        <source>Tara inválida, não pode ser negativa!</source>
        <translation>Invalid tare, it cannot be negative!</translation>
    </message>
    <message>
        <source>Peso inválido!<byte value="xd"/>Peso 0(zerado)!</source>
        <translation>Invalid weight!<byte value="xd"/>Weight 0 (zero)!</translation>
    </message>
    <message>
        <source>Quantidade inferior à quantidade mínima exigida para cada caixa!<byte value="xd"/>( Mínimo: %1 )</source>
        <translation>Quantity below the minimum required for each box!<byte value="xd"/>( Minimum: %1 )</translation>
    </message>
    <message>
        <source>Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )</source>
        <translation>Quantity above the maximum allowed for each box! ( Maximum: %1 )</translation>
    </message>
    <message>
        <source>Item em Pausa!</source>
        <translation>Item paused!</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>Item already completed!</translation>
    </message>
    <message>
        <source>Operação não permitida! Já existe lançamento de produção manual para este produto %1 e OP %2 !</source>
        <translation>Operation not allowed! A manual production entry already exists for product %1 and PO %2!</translation>
    </message>
    <message>
        <source>Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!</source>
        <translation>The raw material return weight exceeded the item scheduled in the PO!</translation>
    </message>
    <message>
        <source>Idioma não cadastrado para o produto selecionado!</source>
        <translation>Language not registered for the selected product!</translation>
    </message>
    <message>
        <source>Peso inválido!<byte value="xd"/>Deve estar entre %1 Kg e %2 Kg</source>
        <translation>Invalid weight!<byte value="xd"/>It must be between %1 Kg and %2 Kg</translation>
    </message>
    <message>
        <source>Data de Produção(%1) inválida!!<byte value="xd"/>A maior data possível setada nos parâmetros de Materiais (parâmetro &quot;Dias Futuro Estoque&quot;) é %2.<byte value="xd"/>Altere o parâmetro ou modifique a data de produção na Ordem de Produção.</source>
        <translation>Invalid Production Date (%1)!!<byte value="xd"/>The latest date allowed by the Materials parameters (&quot;Days Future Stock&quot; parameter) is %2.<byte value="xd"/>Change the parameter or the production date in the Production Order.</translation>
    </message>
    <message>
        <source>Data de Validade(%1) inválida!!</source>
        <translation>Invalid Expiry Date (%1)!!</translation>
    </message>
    <message>
        <source>Ordem de Produção não Iniciada pelo Controle de Produção!</source>
        <translation>Production Order not started by Production Control!</translation>
    </message>
    <message>
        <source>Rendimento ativado!!!<byte value="xd"/>Produto %1 não possui &quot;parâmetro de rendimento&quot; cadastrado.<byte value="xd"/>Processo abortado!</source>
        <translation>Yield enabled!!!<byte value="xd"/>Product %1 has no &quot;yield parameter&quot; registered.<byte value="xd"/>Process aborted!</translation>
    </message>
    <message>
        <source>Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5</source>
        <translation>Attention! Not enough left to produce! Quantity received: %1 Kg, Quantity Produced %2 Kg. Receiving Order %3 of %4 Trace ID: %5</translation>
    </message>
    <message>
        <source>Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que exista ao menos %1Kg lançados na Entrada da Produção !</source>
        <translation>Attention! There is no balance for the Stock Return. This operation needs at least %1Kg entered in the Production Input!</translation>
    </message>
    <message>
        <source>Problemas ao gerar Etiqueta Testeira! <byte value="xd"/></source>
        <translation>Problems generating the production label! <byte value="xd"/></translation>
    </message>
    <message>
        <source>Problemas com a impressão da Etiqueta Pallet!</source>
        <translation>Problems printing the pallet label!</translation>
    </message>
    <message>
        <source>Verifique a existência do Layout Informado(%1)!</source>
        <translation>Check that the given layout (%1) exists!</translation>
    </message>
    <message>
        <source>O Layout Informado(%1) encontra-se inativo! Por favor, verifique!</source>
        <translation>The given layout (%1) is inactive! Please check!</translation>
    </message>
    <message>
        <source>Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! Parametros: </source>
        <translation>Label not printed, weigh again. Layout (%1)! Parameters: </translation>
    </message>
    <message>
        <source>Total parametros: %1</source>
        <translation>Parameter count: %1</translation>
    </message>
    <message>
        <source>Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !<byte value="xd"/></source>
        <translation>Error printing the label. Check the print layout!<byte value="xd"/></translation>
    </message>
    <message>
        <source>Problemas ao acessar o arquivo de impressão &quot;%1&quot;!</source>
        <translation>Problems accessing the print file &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>Problems reading the print file &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>Problems opening the printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>Problems sending data to the printer!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>Problems closing the connection to the printer!</translation>
    </message>
    <message>
        <source>Não há posição livre na prateleira para a caixa %1!</source>
        <translation>There is no free shelf position for box %1!</translation>
    </message>
    <message>
        <source>Rastreabilidade Ativada para esta OP!<byte value="xd"/><byte value="xd"/>Quantidade de Peças informada (%1) ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!</source>
        <translation>Traceability is active for this PO!<byte value="xd"/><byte value="xd"/>The number of pieces given (%1) exceeded the possible remainder(%2) of the raw material that entered production!</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>Problems opening the connection to printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!<byte value="xd"/><byte value="xd"/>Código Técnico do Erro =&gt; %1</source>
        <translation>Problems adding the job to the print queue!<byte value="xd"/><byte value="xd"/>Technical Error Code =&gt; %1</translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !<byte value="xd"/>Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>Default printer not found!<byte value="xd"/>If there is no default printer, install one or print straight to the printer port, choosing for example the port &quot;LPT1&quot;!</translation>
    </message>
    <message>
        <source>Etiquetas : 1 de %1</source>
        <translation>Labels : 1 of %1</translation>
    </message>
    <message>
        <source>Etiquetas Impressas: %1 de %2</source>
        <translation>Labels Printed: %1 of %2</translation>
    </message>
</context>
</TS>
