<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>BaixaManualCarcacas</name>
    <message>
        <source>É Necessário Informar uma Justificativa!</source>
        <translation>¡Es Necesario Informar una Justificación!</translation>
    </message>
    <message>
        <source>A Justificativa deve ter no máximo %1 caracteres!</source>
        <translation>¡La justificación debe tener como máximo %1 caracteres!</translation>
    </message>
    <message>
        <source>É Necessário Informar a Quebra entre os percentuais de 0 a 90!</source>
        <translation>¡Es Necesario Informar la Merma entre los porcentajes de 0 a 90!</translation>
    </message>
    <message>
        <source>Operação não permitida! Existem registros já baixados selecionados!</source>
        <translation>¡Operación no permitida! ¡Hay registros ya dados de baja seleccionados!</translation>
    </message>
    <message>
        <source>Erro: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>É Necessário Selecionar os Registros para a Baixa!</source>
        <translation>¡Es Necesario Seleccionar los Registros para la Baja!</translation>
    </message>
    <message>
        <source>Meias carcaças baixadas: %1.</source>
        <translation>Medias canales dadas de baja: %1.</translation>
    </message>
    <message>
        <source>Não baixadas: %1.</source>
        <translation>No dadas de baja: %1.</translation>
    </message>
    <message>
        <source>... e mais %1.</source>
        <translation>... y %1 más.</translation>
    </message>
</context>
<context>
    <name>EstornoPesagem</name>
    <message>
        <source>Etiqueta gerada pela Expedição. Efetue o estorno pela Expedição!!</source>
        <translation>Etiqueta generada por Expedición. ¡¡Efectúe la anulación por Expedición!!</translation>
    </message>
    <message>
        <source>Etiqueta gerada pela Recepção Produto. Efetue o estorno pela Recepção!!</source>
        <translation>Etiqueta generada por Recepción Producto. ¡¡Efectúe la anulación por Recepción!!</translation>
    </message>
    <message>
        <source>Etiqueta gerada na Gancheira. Efetue o estorno na Tela de Pesagem Gancheira!</source>
        <translation>Etiqueta generada en la Ganchera. ¡Efectúe la anulación en la Pantalla de Pesaje Ganchera!</translation>
    </message>
    <message>
        <source>Não é possível fazer o estorno, pois a etiqueta já foi lida na Desossa!</source>
        <translation>¡No es posible hacer la anulación, pues la etiqueta ya fue leída en el Deshuese!</translation>
    </message>
    <message>
        <source>Esta etiqueta está cancelada no sistema!</source>
        <translation>¡Esta etiqueta está cancelada en el sistema!</translation>
    </message>
    <message>
        <source>Não é possível estornar! Etiqueta não foi produzida na OP </source>
        <translation>¡No es posible anular! La etiqueta no fue producida en la OP </translation>
    </message>
    <message>
        <source>, pertence a OP </source>
        <translation>, pertenece a la OP </translation>
    </message>
    <message>
        <source> do dia </source>
        <translation> del día </translation>
    </message>
</context>
<context>
    <name>PainelQualidade</name>
    <message>
        <source>Qualidade da Câmara</source>
        <translation>Calidad de la Cámara</translation>
    </message>
    <message>
        <source>Exportar PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>Lidas: %1 / %2</source>
        <translation>Leídas: %1 / %2</translation>
    </message>
    <message>
        <source>Pesadas: %1 / %2</source>
        <translation>Pesadas: %1 / %2</translation>
    </message>
    <message>
        <source>Média pH: %1</source>
        <translation>Promedio pH: %1</translation>
    </message>
    <message>
        <source>Fora do limite: %1</source>
        <translation>Fuera del límite: %1</translation>
    </message>
    <message>
        <source>Limites (linhas vermelhas): %1 a %2%3</source>
        <translation>Límites (líneas rojas): %1 a %2%3</translation>
    </message>
    <message>
        <source> (maturada)</source>
        <translation> (madurada)</translation>
    </message>
    <message>
        <source> (não maturada)</source>
        <translation> (no madurada)</translation>
    </message>
    <message>
        <source>Limite do destino (linha tracejada): %1</source>
        <translation>Límite del destino (línea discontinua): %1</translation>
    </message>
    <message>
        <source>Desde a primeira leitura: %1</source>
        <translation>Desde la primera lectura: %1</translation>
    </message>
    <message>
        <source>Nenhuma leitura ainda</source>
        <translation>Ninguna lectura todavía</translation>
    </message>
    <message>
        <source>Abate desta meia carcaça: há %1</source>
        <translation>Faena de esta media canal: hace %1</translation>
    </message>
    <message>
        <source>Meias carcaças lidas</source>
        <translation>Medias canales leídas</translation>
    </message>
    <message>
        <source>Média pH</source>
        <translation>Promedio pH</translation>
    </message>
    <message>
        <source>Fora do limite</source>
        <translation>Fuera del límite</translation>
    </message>
    <message>
        <source>Limites pH</source>
        <translation>Límites pH</translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation>Clasificación</translation>
    </message>
    <message>
        <source>Desde a primeira leitura</source>
        <translation>Desde la primera lectura</translation>
    </message>
    <message>
        <source>Limite do destino</source>
        <translation>Límite del destino</translation>
    </message>
    <message>
        <source>Pesadas</source>
        <translation>Pesadas</translation>
    </message>
    <message>
        <source>Quebra % (média / desvio / fora da faixa)</source>
        <translation>Merma % (promedio / desvío / fuera del rango)</translation>
    </message>
    <message>
        <source>Arquivos PDF (*.pdf)</source>
        <translation>Archivos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Não foi possível gravar o PDF: %1</source>
        <translation>No fue posible grabar el PDF: %1</translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPH</name>
    <message>
        <source>Não é possível alterar o indicativo de Maturação da Câmara, pois já existem carcaças expedidas!</source>
        <translation>No es posible cambiar el indicativo de Maduración de la Cámara, pues ya existen canales expedidas!</translation>
    </message>
    <message>
        <source>Não é possível alterar o indicativo de Maturação da Câmara, pois já existem carcaças desossadas!</source>
        <translation>No es posible cambiar el indicativo de Maduración de la Cámara, pues ya existen canales deshuesadas!</translation>
    </message>
    <message>
        <source>Atenção não foi possivel desfazer a liberação da Câmara, pois já existe carcaças endereçadas com data posterior!</source>
        <translation>¡Atención: no fue posible deshacer la liberación de la Cámara, pues ya existen canales ubicadas con fecha posterior!</translation>
    </message>
    <message>
        <source>Esta câmara foi alterada em outra estação. Nada foi gravado: reabra a câmara para ver o que está no banco.</source>
        <translation>Esta cámara fue modificada en otra estación. No se grabó nada: vuelva a abrir la cámara para ver lo que está en la base de datos.</translation>
    </message>
    <message>
        <source>Advertência</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Digitação de PH</source>
        <translation>Digitación de PH</translation>
    </message>
    <message>
        <source>&amp;Preencher Planilha</source>
        <translation>&amp;Llenar Planilla</translation>
    </message>
    <message>
        <source>Preencher Planilha</source>
        <translation>Llenar Planilla</translation>
    </message>
    <message>
        <source>Imprimir Planilha &amp;Coleta</source>
        <translation>Imprimir Planilla &amp;Colecta</translation>
    </message>
    <message>
        <source>Imprime Planilha Coleta</source>
        <translation>Imprime Planilla Colecta</translation>
    </message>
    <message>
        <source>&amp;Imprimir Planilha Preenchida</source>
        <translation>&amp;Imprimir Planilla Llenada</translation>
    </message>
    <message>
        <source>Imprime Planilha Preenchida</source>
        <translation>Imprime Planilla Llenada</translation>
    </message>
    <message>
        <source>Pesqui&amp;sa</source>
        <translation>Bú&amp;squeda</translation>
    </message>
    <message>
        <source>Linha Produção</source>
        <translation>Línea Producción</translation>
    </message>
    <message>
        <source>Data do Abate</source>
        <translation>Fecha de Faena</translation>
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
        <source>Fechamento</source>
        <translation>Cierre</translation>
    </message>
    <message>
        <source>Abertura</source>
        <translation>Apertura</translation>
    </message>
    <message>
        <source>Qualidade pH</source>
        <translation>Calidad pH</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Data/Hora</source>
        <translation>Fecha/Hora</translation>
    </message>
    <message>
        <source>Sequência</source>
        <translation>Secuencia</translation>
    </message>
    <message>
        <source>Lidas</source>
        <translation>Leídas</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Fora Limite %</source>
        <translation>Fuera Límite %</translation>
    </message>
    <message>
        <source>Média pH</source>
        <translation>Promedio pH</translation>
    </message>
    <message>
        <source>Completa</source>
        <translation>Completa</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Liberada</source>
        <translation>Liberada</translation>
    </message>
    <message>
        <source>A tela de coleta de pH não faz parte desta versão da biblioteca. Os itens da câmara foram gerados, mas a planilha não pode ser preenchida.</source>
        <translation>La pantalla de colecta de pH no forma parte de esta versión de la biblioteca. Los ítems de la cámara fueron generados, pero la planilla no puede ser llenada.</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>É necessário selecionar o(s) histórico(s) que deseja Imprimir.</source>
        <translation>Es necesario seleccionar el/los histórico(s) que desea Imprimir.</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
    <message numerus="yes">
        <source>%n histórico(s) marcado(s) para impressão. O diálogo de impressão das planilhas ainda não faz parte desta versão da biblioteca.</source>
        <translation>
            <numerusform>%n histórico marcado para impresión. El diálogo de impresión de las planillas todavía no forma parte de esta versión de la biblioteca.</numerusform>
            <numerusform>%n históricos marcados para impresión. El diálogo de impresión de las planillas todavía no forma parte de esta versión de la biblioteca.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalhe</name>
    <message>
        <source>F9-Histórico</source>
        <translation>F9-Historial</translation>
    </message>
    <message>
        <source>Histórico de alterações da banda</source>
        <translation>Historial de cambios de la media canal</translation>
    </message>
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
    <message>
        <source>É Necessário Informar o Peso!</source>
        <translation>¡Es Necesario Informar el Peso!</translation>
    </message>
    <message>
        <source>Carcaça já Pesada, É necessário Fazer o estorno da Mesma!</source>
        <translation>Canal ya Pesada, ¡Es necesario Hacer la anulación de la Misma!</translation>
    </message>
    <message>
        <source>Erro ao Executar a pesagem : </source>
        <translation>Error al Ejecutar el pesaje : </translation>
    </message>
    <message>
        <source>pH %1 fora da faixa permitida (0,00 a 14,00)! Nada foi gravado.</source>
        <translation>¡pH %1 fuera del rango permitido (0,00 a 14,00)! No se grabó nada.</translation>
    </message>
    <message>
        <source>Esta meia carcaça foi alterada em outra estação enquanto era lida. Nada foi gravado: a linha mostra agora o que está no banco.</source>
        <translation>Esta media canal fue modificada en otra estación mientras era leída. No se grabó nada: la línea muestra ahora lo que está en la base de datos.</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados caiu e foi refeita. A leitura foi gravada.</source>
        <translation>La conexión con la base de datos se cayó y fue restablecida. La lectura fue grabada.</translation>
    </message>
    <message>
        <source>Não é possível iniciar/estornar a pesagem! <byte value="xd"/>Não existe Ordem de Produção Tendal ativa  para a empresa </source>
        <translation>¡No es posible iniciar/anular el pesaje! <byte value="xd"/>No existe Orden de Producción Tendal activa  para la empresa </translation>
    </message>
    <message>
        <source>pH gravado %1 após o abate: o pH final pede pelo menos %2 h!</source>
        <translation>¡pH grabado %1 después de la faena: el pH final requiere al menos %2 h!</translation>
    </message>
    <message>
        <source>Quebra %1 % fora da faixa (%2 % a %3 %)!</source>
        <translation>¡Merma %1 % fuera del rango (%2 % a %3 %)!</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados voltou: as leituras pendentes foram gravadas.</source>
        <translation>La conexión con la base de datos volvió: las lecturas pendientes fueron grabadas.</translation>
    </message>
    <message>
        <source>Há leituras de pH que ainda não foram gravadas no banco de dados. Deseja gravá-las?</source>
        <translation>Hay lecturas de pH que todavía no fueron grabadas en la base de datos. ¿Desea grabarlas?</translation>
    </message>
    <message>
        <source>Sem conexão com o banco de dados: as leituras não foram gravadas.</source>
        <translation>Sin conexión con la base de datos: las lecturas no fueron grabadas.</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>Deseja inserir esta Anomalia para todos os resgistros selecionados ?</source>
        <translation>¿Desea insertar esta Anomalía para todos los registros seleccionados ?</translation>
    </message>
    <message>
        <source>Erro </source>
        <translation>Error </translation>
    </message>
    <message>
        <source>Deseja Excluir esta Anomalia para todos os resgistros selecionados ?</source>
        <translation>¿Desea Excluir esta Anomalía para todos los registros seleccionados ?</translation>
    </message>
    <message>
        <source>Erro: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Operação não permitida! Carcaça já foi quarteada ou conferida a pesagem!</source>
        <translation>¡Operación no permitida! ¡La canal ya fue cuarteada o el pesaje ya fue verificado!</translation>
    </message>
    <message>
        <source>Leia o código de barras da carcaça antes do pH! Leitura %1 não gravada.</source>
        <translation>¡Lea el código de barras de la canal antes del pH! Lectura %1 no grabada.</translation>
    </message>
    <message>
        <source>É Necessário configurar a balança nos parâmetros do Terminal!</source>
        <translation>¡Es Necesario configurar la balanza en los parámetros del Terminal!</translation>
    </message>
    <message>
        <source>F1-E&amp;ncerrar Pesagem</source>
        <translation>F1-Fi&amp;nalizar Pesaje</translation>
    </message>
    <message>
        <source>Pesagem Desativada</source>
        <translation>Pesaje Desactivado</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation>Error en la Rutina de Pesaje Genérico. Error:</translation>
    </message>
    <message>
        <source>Aguardando Leitura da Carcaça...</source>
        <translation>Esperando Lectura de la Canal...</translation>
    </message>
    <message>
        <source>Usuário sem permissão para esta operação!</source>
        <translation>¡Usuario sin permiso para esta operación!</translation>
    </message>
    <message>
        <source>É Necessário Abrir a Pesagem!</source>
        <translation>¡Es Necesario Abrir el Pesaje!</translation>
    </message>
    <message>
        <source>Quebra %: nenhuma meia carcaça pesada</source>
        <translation>Merma %: ninguna media canal pesada</translation>
    </message>
    <message>
        <source>Quebra %: média %1  menor %2  maior %3  fora da faixa (%4 a %5): %6</source>
        <translation>Merma %: promedio %1  menor %2  mayor %3  fuera del rango (%4 a %5): %6</translation>
    </message>
    <message>
        <source>Qualidade</source>
        <translation>Calidad</translation>
    </message>
    <message>
        <source>Mostra ou esconde o painel de qualidade da câmara</source>
        <translation>Muestra u oculta el panel de calidad de la cámara</translation>
    </message>
    <message>
        <source>Quebra %: média %1  desvio %2  fora da faixa: %3</source>
        <translation>Merma %: promedio %1  desvío %2  fuera del rango: %3</translation>
    </message>
    <message>
        <source>Quebra %</source>
        <translation>Merma %</translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalheBaixaManual</name>
    <message>
        <source>Baixa de Carcaça Manual</source>
        <translation>Baja de Canal Manual</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Ok</translation>
    </message>
    <message>
        <source>Confirmar</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>% Quebra</source>
        <translation>% Merma</translation>
    </message>
    <message>
        <source>Justificativa</source>
        <translation>Justificación</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>Confirma a atualização dos Pesos Resfriados das carcaças selecionadas?</source>
        <translation>¿Confirma la actualización de los Pesos Enfriados de las canales seleccionadas?</translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalheBalanca</name>
    <message>
        <source>Configuração Balança</source>
        <translation>Configuración Balanza</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Balanza</translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHDetalheEstorno</name>
    <message>
        <source>Estorno Pesagem</source>
        <translation>Anulación Pesaje</translation>
    </message>
    <message>
        <source>&lt;F5&gt; &amp;OK</source>
        <translation>&lt;F5&gt; &amp;OK</translation>
    </message>
    <message>
        <source>&lt;F4&gt; &amp;Cancel</source>
        <translation>&lt;F4&gt; &amp;Cancelar</translation>
    </message>
    <message>
        <source>&lt;F8&gt; Con&amp;figurar</source>
        <translation>&lt;F8&gt; Con&amp;figurar</translation>
    </message>
    <message>
        <source>Forma de Entrada</source>
        <translation>Forma de Entrada</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Lector</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>&lt;F2&gt; Última Pesagem</source>
        <translation>&lt;F2&gt; Último Pesaje</translation>
    </message>
    <message>
        <source>&lt;F3&gt; Etiqueta</source>
        <translation>&lt;F3&gt; Etiqueta</translation>
    </message>
    <message>
        <source>Detalhes da Etiqueta</source>
        <translation>Detalles de la Etiqueta</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Lote</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de Producción</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Número de Série</source>
        <translation>Número de Serie</translation>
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
        <source>Peso Líquido</source>
        <translation>Peso Neto</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um número de etiqueta válido.</source>
        <translation>&apos;%1&apos; no es un número de etiqueta válido.</translation>
    </message>
    <message>
        <source>Número de Etiqueta inexistente!</source>
        <translation>¡Número de Etiqueta inexistente!</translation>
    </message>
    <message>
        <source>Última Pesagem</source>
        <translation>Último Pesaje</translation>
    </message>
    <message>
        <source>Etiqueta Informada</source>
        <translation>Etiqueta Informada</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>Confirma o estorno da </source>
        <translation>Confirma la anulación de la </translation>
    </message>
    <message>
        <source>Estorno de Etiqueta realizado com sucesso!</source>
        <translation>¡Anulación de Etiqueta realizada con éxito!</translation>
    </message>
</context>
<context>
    <name>TF_DigitacaoPHPlanilhaPreenchida</name>
    <message>
        <source>Imprimir Planilha Coleta/Preenchida</source>
        <translation>Imprimir Planilla Recolección/Llenada</translation>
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
</context>
<context>
    <name>TF_HistoricoBanda</name>
    <message>
        <source>Histórico de Alterações da Banda %1</source>
        <translation>Historial de Cambios de la Media Canal %1</translation>
    </message>
    <message>
        <source>Histórico da Banda</source>
        <translation>Historial de la Media Canal</translation>
    </message>
    <message>
        <source>&amp;Imprimir</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Visualizar e imprimir o histórico</source>
        <translation>Visualizar e imprimir el historial</translation>
    </message>
    <message>
        <source>Data/Hora</source>
        <translation>Fecha/Hora</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Estação</source>
        <translation>Estación</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>Campo</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Valor Anterior</source>
        <translation>Valor Anterior</translation>
    </message>
    <message>
        <source>Valor Novo</source>
        <translation>Valor Nuevo</translation>
    </message>
    <message>
        <source>Anomalia incluída</source>
        <translation>Anomalía incluida</translation>
    </message>
    <message>
        <source>Anomalia excluída</source>
        <translation>Anomalía excluida</translation>
    </message>
    <message>
        <source>Ponto de controle da anomalia</source>
        <translation>Punto de control de la anomalía</translation>
    </message>
    <message>
        <source>Estorno da pesagem</source>
        <translation>Reversión del pesaje</translation>
    </message>
    <message>
        <source>Classificação da carcaça</source>
        <translation>Clasificación de la canal</translation>
    </message>
    <message>
        <source>Etiqueta impressa</source>
        <translation>Etiqueta impresa</translation>
    </message>
    <message>
        <source>2ª via da etiqueta</source>
        <translation>2ª vía de la etiqueta</translation>
    </message>
    <message>
        <source>Usuário da 2ª via</source>
        <translation>Usuario de la 2ª vía</translation>
    </message>
    <message>
        <source>pH</source>
        <translation>pH</translation>
    </message>
    <message>
        <source>Classificação</source>
        <translation>Clasificación</translation>
    </message>
    <message>
        <source>Desclassificado pelo pH</source>
        <translation>Descalificado por el pH</translation>
    </message>
    <message>
        <source>Peso bruto</source>
        <translation>Peso bruto</translation>
    </message>
    <message>
        <source>Peso resfriado</source>
        <translation>Peso enfriado</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>O.P. do tendal</source>
        <translation>O.P. del riel</translation>
    </message>
    <message>
        <source>Usuário da pesagem</source>
        <translation>Usuario del pesaje</translation>
    </message>
    <message>
        <source>Tipo de pesagem</source>
        <translation>Tipo de pesaje</translation>
    </message>
    <message>
        <source>% Quebra da baixa</source>
        <translation>% Merma de la baja</translation>
    </message>
    <message>
        <source>Usuário da baixa</source>
        <translation>Usuario de la baja</translation>
    </message>
    <message>
        <source>Data da baixa</source>
        <translation>Fecha de la baja</translation>
    </message>
    <message>
        <source>Justificativa da baixa</source>
        <translation>Justificación de la baja</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Conferir pesagem</source>
        <translation>Verificar pesaje</translation>
    </message>
</context>
</TS>
