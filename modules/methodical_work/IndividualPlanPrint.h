#pragma once

// The print of the chosen individual plans into one prepared report: per
// plan the temporary tables the template reads and its head variables.

#include <QString>

class QObject;

// Keys is a comma list of plan keys, printed in that order. A plan whose
// teacher or personal file is gone is skipped and named after the preview.
void PrintIndividualPlans(QObject *Owner, const QString &Keys);
