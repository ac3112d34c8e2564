#pragma once

#include <QtGlobal>

// The pass of a learner: rebuilds the temporary table tmp_pass_rpt for the
// person, then prints the report "Пропуск" with the report variable Color
// (an RGB integer).
void PrintPass(qint32 PersonId, int Color);
