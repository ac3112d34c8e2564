#pragma once

#include <QString>

class QObject;

// The progress callback of file transfers (the connection's TOnProgress):
// the first call shows a busy window titled with the file name (maximum
// 100), each call moves it to 100 x Fraction, a fraction of 1 closes it.
// Form holds the window between the calls of one transfer.
void FileTransferProgress(QObject *Sender, const QString &FileName, float Fraction, QObject *&Form);
