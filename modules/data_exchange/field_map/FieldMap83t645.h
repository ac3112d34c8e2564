#pragma once

#include <QString>
#include <QStringList>

// The field map of the 83т645 personal-data exchange: per person kind (0
// staff, 1 learners, 2 applicants) the ordered data items with their
// caption, the protocol and contract tags, the SQL source and value
// expression of this system's value and the interface mark; the repeating
// sections with their sources; and the classifier maps that turn this
// system's ids into the outside system's codes. The field viewer holds one.
class T83t645FieldMap
{
public:
    // Entry i of the seven per-field lists belongs to field i.
    QStringList FSections;
    QStringList FCaptions;
    QStringList FProtocolTags;
    QStringList FContractTags;
    // Empty for the fields of a repeating section (its source serves).
    QStringList FSources;
    QStringList FExpressions;
    QStringList FInterfaceMarks;
    QStringList FRepeatingNames;
    QStringList FRepeatingSources;
    // "directory_code=template" with "%0:s" for the column expression.
    QStringList FClassifierMaps;
    qint32 FPersonKind = 0;
    qint32 FPersonId = 0;

    // One line per 83т645 directory, in directory_code order; database errors
    // reach the caller.
    void LoadClassifierMaps();
    // The first map line of the directory code (case ignored) applied to the
    // column expression; "null::" and the SQL type without one.
    QString ClassifierExpr(const QString &DirectoryCode, const QString &ColumnExpr, const QString &SqlType) const;
    // Appends the fields and repeating sections of the kind; another kind
    // than 0, 1 or 2 appends nothing.
    void RegisterFields(qint32 PersonKind);
};
