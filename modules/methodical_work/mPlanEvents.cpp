/*
 * Holds the rules for opening, deleting and copying method_plan records, and the code that carries
 * a plan's texts and events over to another plan. A copy runs in steps joined by TargetSchoolYear:
 * CanCopy asks for the year and keeps it, CopySelectList puts it into the new row, and AfterCopy
 * uses it to move the event dates. CopyPlanEvents only builds the insert statements and leaves
 * running them to its caller, while CopyPlanTexts writes straight into the dataset it is given.
 */
#include "mPlanEvents.h"

#include "MethodPlanMonthTree.h"
#include "ProgramMessages.h"
#include "xpLookupFormUnit.h"

#include "BufDataset.h"
#include "Field.h"
#include "FormatSettings.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFormUnit.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

// Shared by HasPlanContent and CopyPlanTexts. A name added here must also be added to the select
// in CopyPlanTexts, which looks up each of them in its result.
const char *const PlanTextFields[] = {"description", "shorts",     "goal1_name", "goal1_desc", "goal2_name", "goal2_desc",
                                      "goal3_name",  "goal3_desc", "goal4_name", "goal4_desc", "goal5_name", "goal5_desc",
                                      "goal6_name",  "goal6_desc", "ukaz",       "complement"};

} // namespace

// Tells whether at least one text field is filled. Fields the dataset lacks are passed over, and
// the resp_pid and resp_mid that CopyPlanTexts also copies do not count as content.
bool TxpTableEvents_method_plan::HasPlanContent(TBufDataset &Plan)
{
    for (const char *name : PlanTextFields)
        if (TField *f = Plan.FindField(QString::fromLatin1(name)); f && !f->IsNull() && !f->AsString().isEmpty())
            return true;
    return false;
}

void TxpTableEvents_method_plan::CopyPlanTexts(TBufDataset &Plan, qint32 SourceID)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select description, shorts, \r\ngoal1_name, goal1_desc, goal2_name, goal2_desc, goal3_name, "
                       "goal3_desc, goal4_name, goal4_desc, goal5_name, goal5_desc, goal6_name, goal6_desc, "
                       "ukaz,complement, \r\nresp_pid, resp_mid \r\nfrom method_plan where id=")
        + QString::number(SourceID));
    // With no such source plan the target stays as it was.
    if (q->Eof())
        return;
    QStringList names;
    for (const char *name : PlanTextFields)
        names << QString::fromLatin1(name);
    names << QStringLiteral("resp_pid") << QStringLiteral("resp_mid");
    for (const QString &name : names) {
        TField *source = q->FieldByName(name);
        // An empty or blank source field is skipped, so it does not wipe out what the target
        // already holds.
        if (source->IsNull() || source->AsString().trimmed().isEmpty())
            continue;
        if (TField *target = Plan.FindField(name))
            target->SetAsVariant(source->AsVariant());
    }
}

// Builds one insert per event of the source plan, with its dates moved by the distance between the
// two school years. SchoolYear 0 means the year stored in the target plan, so the target row must
// already exist. SQL comes back empty when the source has no events.
void TxpTableEvents_method_plan::CopyPlanEvents(QString &SQL, qint32 SourceID, qint32 TargetID, qint32 SchoolYear)
{
    SQL.clear();
    QVariant shiftValue;
    dataModule().GetValueFromSQL(
        shiftValue,
        xp::format(QStringLiteral("select EXTRACT(YEAR FROM y1.begdate)-EXTRACT(YEAR FROM y2.begdate) as shift \r\nfrom  "
                                  "method_plan p1 \r\n join school_year y1 on y1.xp_key=case %2:d when 0 then "
                                  "p1.school_year else %2:d end \r\n join method_plan p2 on p2.id=%0:d \r\n join "
                                  "school_year y2 on y2.xp_key=p2.school_year \r\nwhere p1.id=%1:d "),
                   {qint64(SourceID), qint64(TargetID), qint64(SchoolYear)}));
    // The shift is the target's starting year minus the source's: from a year begun in 2022 to one
    // begun in 2024 it is 2, and backwards it is negative. If the query gives no value, the dates
    // keep their years.
    const int shift = xp::varIsEmptyOrNull(shiftValue) ? 0 : shiftValue.toInt();
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select * from method_plan_events where mpid=") + QString::number(SourceID));
    // These columns are not taken over as they are: mpeid is the source event's own key, and the
    // others get new values in the insert. Every other column is copied by name, so one added to
    // method_plan_events later is carried along without a change here.
    static const QStringList skipped{QStringLiteral("mpeid"),    QStringLiteral("mpid"),     QStringLiteral("from_year"),
                                     QStringLiteral("from_month"), QStringLiteral("from_day"), QStringLiteral("from_date"),
                                     QStringLiteral("to_year"),  QStringLiteral("to_month"), QStringLiteral("to_day"),
                                     QStringLiteral("to_date")};
    QString columns;
    for (int i = 0; i < q->FieldCount(); ++i) {
        const QString name = q->Fields()[i]->FieldName();
        // Each name brings its own leading comma, so the list can follow the fixed columns
        // directly and may also be empty.
        if (!skipped.contains(name, Qt::CaseInsensitive))
            columns += u',' + name;
    }
    // Reads one end of the period, "from" or "to", and moves it by shift years. Null numbers
    // become 0.
    auto moved = [shift](TqdmQuery &Q, const char *Prefix, qint32 &Day, qint32 &Month, qint32 &Year, QString &Text) {
        const QString p = QString::fromLatin1(Prefix);
        auto value = [&Q](const QString &Name) {
            TField *f = Q.FieldByName(Name);
            return f->IsNull() ? 0 : f->AsInteger();
        };
        Day = value(p + QStringLiteral("_day"));
        Month = value(p + QStringLiteral("_month"));
        Year = value(p + QStringLiteral("_year"));
        TField *text = Q.FieldByName(p + QStringLiteral("_date"));
        Text = text->IsNull() ? QString() : text->AsString();
        // Without a year there is nothing to move, so the numbers and the stored text are kept.
        if (Year <= 0)
            return;
        Year += shift;
        // 29 February may not exist in the new year: 29.02.2024 moved by 1 becomes 28.02.2025.
        if (Day == 29 && Month == 2 && !QDate::isLeapYear(Year))
            Day = 28;
        // The text is rebuilt from the moved numbers, otherwise it would still show the old year.
        Text = PeriodTextFromNumbers(Day, Month, Year);
    };
    for (q->First(); !q->Eof(); q->Next()) {
        qint32 fd = 0, fm = 0, fy = 0, td = 0, tm = 0, ty = 0;
        QString from, to;
        moved(*q, "from", fd, fm, fy, from);
        moved(*q, "to", td, tm, ty, to);
        // The column list stands both in the insert and in the select, which keeps the two sides
        // in the same order. The unchanged values are thus copied inside the database from the
        // source event's row, and only the dates are passed as literals.
        SQL += xp::format(QStringLiteral("insert into method_plan_events \r\n(mpid,from_year,from_month,from_day,from_date,"
                                         "to_year,to_month,to_day,to_date %2:s) \r\nselect %1:d, %3:d,%4:d,%5:d,%6:s, "
                                         "%7:d,%8:d,%9:d,%10:s %2:s \r\nfrom method_plan_events where mpeid=%0:d; \r\n"),
                          {qint64(q->FieldByName(u"mpeid")->AsInteger()), qint64(TargetID), columns, qint64(fy), qint64(fm),
                           qint64(fd), SqlStringLiteral(from), qint64(ty), qint64(tm), qint64(td), SqlStringLiteral(to)})
               + QStringLiteral("\r\n");
    }
}

QString TxpTableEvents_method_plan::GetKeyField() const
{
    return QStringLiteral("id");
}

// Refuses a plan with status 4, the archive. An id that is not found passes.
bool TxpTableEvents_method_plan::CanDelete(int Id)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT id FROM method_plan \r\nWHERE id = %0:d AND status = 4; "), {Id}));
    if (!q->Eof()) {
        program_messages::Information(QStringLiteral("План со статусом «Архив» удалить нельзя"));
        return false;
    }
    return true;
}

bool TxpTableEvents_method_plan::CanCopy(int)
{
    QString chosen;
    // Leaving the selection without a choice stops the copy.
    if (!SelectValues(QStringLiteral("SELECT xp_key, name AS \"Учебный год\" FROM school_year ORDER BY begdate DESC"),
                      QStringLiteral("school_year"), QStringLiteral("xp_key"), Owner, QVariant(), chosen, QString(),
                      QStringLiteral("Выберите учебный год"), false, false, 0, QString(), QString(), QString(), false,
                      false))
        return false;
    // Kept in the member because CopySelectList and AfterCopy need it later. A result that is not
    // a positive number also stops the copy.
    TargetSchoolYear = chosen.toInt();
    return TargetSchoolYear > 0;
}

QString TxpTableEvents_method_plan::CopySelectList(int, const TCopyFields &Fields)
{
    QStringList names;
    for (const TCopyField &f : Fields)
        names << f.Name;
    // The new row takes the chosen year and status 1 in place of the source's values, so a copy of
    // an archived plan is not itself archived.
    return FieldListWithOverrides(names, {QStringLiteral("school_year"), QStringLiteral("status")},
                                  {QString::number(TargetSchoolYear), QStringLiteral("1")});
}

void TxpTableEvents_method_plan::AfterCopy(int NewId, int OldId)
{
    QString sql;
    // The year is passed on explicitly, so the shift is counted from the user's choice and not
    // read back from the new row.
    CopyPlanEvents(sql, OldId, NewId, TargetSchoolYear);
    if (!sql.isEmpty())
        dataModule().ExecuteSQL(sql);
}

bool TxpTableEvents_method_plan::CanOpenEditForm(const QString &)
{
    QVariant count;
    dataModule().GetValueFromSQL(count, QStringLiteral("SELECT COUNT(*) FROM school_year"));
    // A null count also reads as 0 and keeps the form closed.
    if (count.toInt() == 0) {
        program_messages::Warning(
            QStringLiteral("Перед началом ввода данных необходимо создать учебный год в справочнике \"Учебные года\"."));
        return false;
    }
    return true;
}
