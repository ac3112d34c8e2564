/*
 * Reads and writes report coefficients in the calc_rates table, falling back to the caller's
 * default when there is no row or its value is null. Loading puts the value into an edit and the
 * row's id into the edit's "Tag" property; saving uses that id to choose between an update and an
 * insert. An edit should therefore be loaded before it is saved, with the same group, formula and
 * name.
 */
#include "DBFormulaCoeffs.h"

#include "Field.h"
#include "SqlText.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QLabel>

#include <cmath>
#include <memory>

namespace {

// Starts with the bare group number, because the callers' SQL ends in "calc_group = ". Group 2,
// formula 5 and name k give "2 AND formula = 5 AND name = 'k'".
QString coeffConditions(qint32 Group, qint32 Formula, const QString &Name)
{
    return QString::number(Group) + QStringLiteral(" AND") + QStringLiteral(" formula = ") + QString::number(Formula) +
           QStringLiteral(" AND") + QStringLiteral(" name = ") + TDBCoeffHolder::QuotedName(Name);
}

} // namespace

// Doubling keeps an inner quote from ending the SQL literal: a'b becomes 'a''b'.
QString TDBCoeffHolder::QuotedName(const QString &Name)
{
    QString s = Name;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

qint32 TDBCoeffHolder::EditTag(const TcxCustomCalcEdit *Edit)
{
    // A null edit or one without the property gives 0, which WriteCoeff takes as no row yet.
    return Edit ? Edit->property("Tag").toInt() : 0;
}

double TDBCoeffHolder::GetCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT calc_group, formula, name,  value  FROM calc_rates WHERE  calc_group = ") +
        coeffConditions(Group, Formula, Name));
    q->First();
    if (!q->Eof()) {
        TField *value = q->FieldByName(u"value");
        if (!value->IsNull())
            return value->AsFloat();
    }
    return Default;
}

void TDBCoeffHolder::ReadCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default, QLabel *Hint,
                               qint32 &Id, double &Value)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT calc_group, formula, name, hint, value, id  FROM calc_rates WHERE  calc_group = ") +
        coeffConditions(Group, Formula, Name));
    q->First();
    // Without a row the hint label keeps its text, and id 0 tells a later save to insert.
    if (q->Eof()) {
        Value = Default;
        Id = 0;
        return;
    }
    TField *hint = q->FieldByName(u"hint");
    if (Hint && !hint->IsNull())
        Hint->setText(hint->AsString());
    TField *value = q->FieldByName(u"value");
    // A row with a null value shows the default but still returns its id, so saving updates that
    // row.
    Value = value->IsNull() ? Default : value->AsFloat();
    Id = q->FieldByName(u"id")->AsInteger();
}

void TDBCoeffHolder::LoadCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default, QLabel *Hint,
                               TcxCustomCalcEdit *Edit)
{
    qint32 id = 0;
    double value = Default;
    ReadCoeff(Group, Formula, Name, Default, Hint, id, value);
    Edit->setProperty("Tag", id);
    Edit->setValue(value);
}

void TDBCoeffHolder::SaveCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default, QLabel *Hint,
                               TcxCustomCalcEdit *Edit)
{
    const qint32 id = WriteCoeff(Group, Formula, Name, Default, Hint, EditTag(Edit), Edit->Value());
    // Keeps the id of a newly inserted row, so the next save of this edit updates it instead of
    // inserting a second one.
    Edit->setProperty("Tag", id);
}

qint32 TDBCoeffHolder::WriteCoeff(qint32 Group, qint32 Formula, const QString &Name, double Default, QLabel *Hint,
                                  qint32 Id, double Value)
{
    TxpDataModule &dm = dataModule();
    // An existing row is updated even when the value is back at the default; the row is not
    // removed.
    if (Id > 0) {
        dm.ExecuteSQL(QStringLiteral("UPDATE calc_rates  SET value=") + qdmDataSet::FloatToSqlStr(Value) +
                      QStringLiteral(" WHERE id=") + QString::number(Id));
        return Id;
    }
    // Only changed coefficients get a row.
    if (std::fabs(Value - Default) <= 1e-10)
        return 0;
    dm.ExecuteSQL(QStringLiteral("INSERT INTO calc_rates (calc_group, formula, name, hint, value) VALUES (") +
                  QString::number(Group) + u',' + QString::number(Formula) + u',' + QuotedName(Name) + u',' +
                  QuotedName(Hint ? Hint->text() : QString()) + u',' + qdmDataSet::FloatToSqlStr(Value) + QStringLiteral(" )"));
    qint32 id = 0;
    double value = Value;
    // The insert does not return the new key, so the row is read back by group, formula and name
    // to get its id. The value read with it is not used.
    ReadCoeff(Group, Formula, Name, Default, Hint, id, value);
    return id;
}
