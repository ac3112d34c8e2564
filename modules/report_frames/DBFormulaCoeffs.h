#pragma once

#include <QString>

class QLabel;
class TcxCustomCalcEdit;

// The changeable coefficients of computed reports, kept in calc_rates by
// group, formula and name. A coefficient without a row has its default; an
// edit that shows one keeps the row's id in its "Tag" property (0 without a
// row) so that a save updates the row it read. Statement failures reach the
// caller.
class TDBCoeffHolder
{
public:
    static double GetCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default);
    // Hint may be nullptr; it takes the row's hint when the row has one.
    static void ReadCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default, QLabel *Hint,
                          qint32 &Id, double &Value);
    static void LoadCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default, QLabel *Hint,
                          TcxCustomCalcEdit *Edit);
    static void SaveCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default, QLabel *Hint,
                          TcxCustomCalcEdit *Edit);
    // The row's id: the same id for an update, the new row's for an insert,
    // 0 when a default without a row is not written.
    static qint32 WriteCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default, QLabel *Hint,
                             qint32 Id, double Value);

    // The name as a standard SQL string: single quotes, inner quotes doubled.
    static QString QuotedName(const QString &Name);
    // The key kept by an edit.
    static qint32 EditTag(const TcxCustomCalcEdit *Edit);
};
