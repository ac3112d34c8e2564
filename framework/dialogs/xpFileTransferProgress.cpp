/*
 * Passes each progress call on unchanged to the indicator form's static handler.
 */
#include "xpFileTransferProgress.h"

#include "xpFindIndicatorFormUnit.h"

void FileTransferProgress(QObject *Sender, const QString &FileName, float Fraction, QObject *&Form)
{
    TxpFindIndicatorForm::IndicatorProgress(Sender, FileName, Fraction, Form);
}
