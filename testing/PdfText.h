#pragma once
// The text of a printed PDF as pdftotext reads it, for the print tests.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace xp::testing {

inline QString pdfText(const QString &Path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), Path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Blanks and line breaks as one blank, so that a text wrapped in a cell
// still reads as one.
inline QString flat(const QString &Text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(Text).replace(blanks, QStringLiteral(" ")).trimmed();
}

} // namespace xp::testing
