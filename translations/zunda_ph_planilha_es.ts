<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>BaixaManualCarcacas</name>
    <message>
        <source>É Necessário Informar uma Justificativa!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>É Necessário Informar a Quebra entre os percentuais de 0 a 90!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operação não permitida! Existem registros já baixados selecionados!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recusada pelas regras da tela.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erro: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>É Necessário Selecionar os Registros para a Baixa!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Meias carcaças baixadas: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não baixadas: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... e mais %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EstornoPesagem</name>
    <message>
        <source>Etiqueta gerada pela Expedição. Efetue o estorno pela Expedição!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Etiqueta gerada pela Recepção Produto. Efetue o estorno pela Recepção!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Etiqueta gerada na Gancheira. Efetue o estorno na Tela de Pesagem Gancheira!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não é possível fazer o estorno, pois a etiqueta já foi lida na Desossa!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esta etiqueta está cancelada no sistema!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não é possível estornar! Etiqueta não foi produzida na OP </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, pertence a OP </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> do dia </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPH</name>
    <message>
        <source>Não é possível alterar o indicativo de Maturação da Câmara, pois já existem carcaças expedidas!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não é possível alterar o indicativo de Maturação da Câmara, pois já existem carcaças desossadas!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atenção não foi possivel desfazer a liberação da Câmara, pois já existe carcaças endereçadas com data posterior!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esta câmara foi alterada em outra estação. Nada foi gravado: reabra a câmara para ver o que está no banco.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advertência</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digitação de PH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preencher Planilha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preencher Planilha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprimir Planilha &amp;Coleta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprime Planilha Coleta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Imprimir Planilha Preenchida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprime Planilha Preenchida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesqui&amp;sa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linha Produção</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data do Abate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fechamento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abertura</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qualidade pH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data/Hora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequência</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lidas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fora Limite %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Média pH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Liberada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A tela de coleta de pH não faz parte desta versão da biblioteca. Os itens da câmara foram gerados, mas a planilha não pode ser preenchida.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>É necessário selecionar o(s) histórico(s) que deseja Imprimir.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Informação</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n histórico(s) marcado(s) para impressão. O diálogo de impressão das planilhas ainda não faz parte desta versão da biblioteca.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalhe</name>
    <message>
        <source>Operação não permitida! Carcaça já foi Expedida!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operação não permitida! Carcaça já foi Desossada ou Cancelada no Sistema!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>É Necessário Informar o Peso!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Carcaça já Pesada, É necessário Fazer o estorno da Mesma!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erro ao Executar a pesagem : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pH %1 fora da faixa permitida (0,00 a 14,00)! Nada foi gravado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esta meia carcaça foi alterada em outra estação enquanto era lida. Nada foi gravado: a linha mostra agora o que está no banco.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A conexão com o banco de dados caiu e foi refeita. A leitura foi gravada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ativo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inativo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não é possível iniciar/estornar a pesagem! <byte value="xd"/>Não existe Ordem de Produção Tendal ativa  para a empresa </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pH gravado %1 após o abate: o pH final pede pelo menos %2 h!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quebra %1 % fora da faixa (%2 % a %3 %)!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Líquido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A conexão com o banco de dados voltou: as leituras pendentes foram gravadas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Há leituras de pH que ainda não foram gravadas no banco de dados. Deseja gravá-las?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sem conexão com o banco de dados: as leituras não foram gravadas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deseja inserir esta Anomalia para todos os resgistros selecionados ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erro </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deseja Excluir esta Anomalia para todos os resgistros selecionados ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erro: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operação não permitida! Carcaça já foi quarteada ou conferida a pesagem!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aguardando Pesagem Carcaça...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F1-&amp;Abrir Pesagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>É Necessário Abrir a Pesagem! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Código de Barras inválido! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O Código de Barras deve ter 16 posições! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Código de Barras com Origem (</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>) Inválida!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Código de Barras com Banda (</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Carcaça já Pesada!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registro Abate não localizado para Câmara e Data Abate selecionado!!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leitura do pH inválida! (</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leia o código de barras da carcaça antes do pH! Leitura %1 não gravada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>É Necessário configurar a balança nos parâmetros do Terminal!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F1-E&amp;ncerrar Pesagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Código Barras</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesagem Desativada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aguardando Leitura da Carcaça...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usuário sem permissão para esta operação!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>É Necessário Abrir a Pesagem!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quebra %: nenhuma meia carcaça pesada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quebra %: média %1  menor %2  maior %3  fora da faixa (%4 a %5): %6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qualidade da Câmara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation type="unfinished">Exportar PDF</translation>
    </message>
    <message>
        <source>Qualidade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mostra ou esconde o painel de qualidade da câmara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lidas: %1 / %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesadas: %1 / %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Média pH: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fora do limite: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limites (linhas vermelhas): %1 a %2%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (maturada)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (não maturada)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quebra %: média %1  desvio %2  fora da faixa: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desde a primeira leitura: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhuma leitura ainda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abate desta meia carcaça: há %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Meias carcaças lidas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Média pH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fora do limite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limites pH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desde a primeira leitura</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesadas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quebra % (média / desvio / fora da faixa)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arquivos PDF (*.pdf)</source>
        <translation type="unfinished">Archivos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível gravar o PDF: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detalhes da Digitação de PH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data/Hora Fechamento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequência Fechamento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data/Hora Abertura</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequência Abertura</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Início Coleta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Final Coleta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inspetor de Qualidade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maturação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inicia Leitura de Pesos da Balança</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F2-&amp;E&amp;storno</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estorna última Pesagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F3-2a &amp;Via Etq. Garrão</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imprime Segunda Via Etiqueta Garrão</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F4-Baixar &amp;Carcaça</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baixar Carcaças</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F6-Balança</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balança</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status Conexão Leitor Código Barra</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status Conexão Leitor PH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linha Produção Tendal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O.P.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tara &lt;F8&gt;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;F5&gt; - &amp;Confirma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pesagem Automática</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lote/Sequência/Banda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nº D.I.A.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished">Estado</translation>
    </message>
    <message>
        <source>Procedência</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peso Resfriado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quebra %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conferir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desclassificação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ponto </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motivo Desclassificação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resultado Desclassificação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incluir Anomalia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excluir Anomalia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mensagem de Leitura</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalheBaixaManual</name>
    <message>
        <source>Baixa de Carcaça Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>% Quebra</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Justificativa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirma a atualização dos Pesos Resfriados das carcaças selecionadas?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalheBalanca</name>
    <message>
        <source>Configuração Balança</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balança</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalheEstorno</name>
    <message>
        <source>Estorno Pesagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;F5&gt; &amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;F4&gt; &amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;F8&gt; Con&amp;figurar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forma de Entrada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;F2&gt; Última Pesagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;F3&gt; Etiqueta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detalhes da Etiqueta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Produto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número de Série</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tara</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peso Líquido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um número de etiqueta válido.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Número de Etiqueta inexistente!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Última Pesagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Etiqueta Informada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirma o estorno da </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estorno de Etiqueta realizado com sucesso!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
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
