-- The box-number format of a company is a number display format of the plant's system ('0' a digit
-- always shown, '#' a digit shown when significant, ',' thousands grouping, '.' the decimal point),
-- as the label generator applies it. A format written as a database TO_CHAR format ('FM' prefix, '9',
-- 'G', 'D') is turned into the display format that prints the same digits.
COMMENT ON COLUMN zunda_pcp.parametro_numero_etiqueta.formato_numero_caixa IS
    'number display format of the box number (''0'' digit, ''#'' optional digit, '','' grouping); empty = ''00000000''';
UPDATE zunda_pcp.parametro_numero_etiqueta
   SET formato_numero_caixa = translate(substr(formato_numero_caixa, 3), '9GD', '#,.')
 WHERE formato_numero_caixa LIKE 'FM%';
