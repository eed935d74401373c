#pragma once

#include <QStringList>

// Statements of the chilled weighing on the pH collection screen, one line a list entry, built apart
// from the screen. Each statement carries the tag of the screen ("/*PRG# 8011*/") or of its own check.
namespace SqlPesagem {

// Active rail production lines of a company (:CODIGO_EMPRESA) that the company permission allows and
// the database user is bound to; ORDEM 1 when the line has an active rail order, else 2.
QStringList linha();
// The company's rail lines with company permission (any user, active or not), the default line first
// (:codigo_empresa).
QStringList linhaPadrao();
// The active rail production order of a line (:id_linha_producao).
QStringList opTendalAtiva();
// The workstation's scales (:codigo_empresa, :ESTACAO), the default scale first.
QStringList parametroBalanca();
// The workstation's RFID antennas (:NOME_ESTACAO), the default first.
QStringList antena();
// Quartering of a weighed half carcass.
QStringList gravaPesagem();
// Slaughter weight of one side of a slaughter record (:banda, :id_registro_abate).
QStringList pesoAbate();
// Whether an employee's login may write carcasses off by hand (:USUARIO).
QStringList permiteBaixaManual();

} // namespace SqlPesagem
