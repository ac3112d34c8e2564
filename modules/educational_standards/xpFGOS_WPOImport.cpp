/*
 * Finds reference rows for cycles, groups, courses and competence codes by index or name, creates
 * the missing ones, and keeps the error list of an import. The searches for the first three try
 * the index, then the name, and insert a row when both fail. Created names carry a mark that later
 * searches ignore, so a second import finds the rows of the first. Exceptions in these searches
 * become rows of tmp_Exce_Import, which has to be created before the import and can be shown until
 * it is dropped.
 */
#include "xpFGOS_WPOImport.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpLookFormUnit.h"
#include "xpUtilUnit.h"

#include <QLocale>
#include <QRegularExpression>

#include <exception>
#include <memory>

namespace {

// Begins with a space, which belongs to the mark: importUnmarked removes exactly this text, so
// adding and removing must go on using the same constant.
const char *const ImportMark = " (импорт)";

// The id a query gives, 0 when it gives null.
qint32 importId(const QString &Sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, Sql);
    // The searches select max(...), which gives one row even without a match, holding null. So 0
    // stands for "not found" here, and of several matches the highest id wins.
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

// Gives text ready for the statement: the bare word null for an empty index, a quoted literal
// otherwise.
QString importIndexOrNull(const QString &Index)
{
    return Index.isEmpty() ? QStringLiteral("null") : SqlStringLiteral(Index);
}

// The name as the server compares it: every mark removed, upper-cased.
QString importUnmarked(const char *Column)
{
    // Builds an SQL expression, not a value. The text compared with it must be upper-cased by the
    // caller and carry no mark.
    return QStringLiteral("upper(replace(%1, %2, ''))").arg(QString::fromLatin1(Column),
                                                          SqlStringLiteral(QString::fromUtf8(ImportMark)));
}

void importFailed(const QString &Prefix, const QString &Data, const std::exception &E)
{
    try {
        // The prefix comes first, so the cut at 255 characters costs the end of the exception text
        // and not the name of the failed step.
        AddImportError(Data, (Prefix + QString::fromUtf8(E.what())).left(255));
    } catch (const std::exception &) {
        // The function never raises; without its table the error is lost.
    }
}

} // namespace

void CreateImportErrorTable()
{
    // Dropping first gives each import an empty list, and the serial id keeps the order in which
    // the errors came.
    dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_Exce_Import;\ncreate temporary table "
                                           "tmp_Exce_Import(id serial, excel_data character varying(255), error_text  "
                                           "character varying(255));"));
}

void DropImportErrorTable()
{
    dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_Exce_Import;"));
}

void AddImportError(const QString &ExcelData, const QString &ErrorText)
{
    // The texts are cut before they become literals, so the cut cannot split a literal. Both go in
    // through one arg call, which does not expand a "%1" that happens to stand in the cell text.
    dataModule().ExecuteSQL(QStringLiteral("insert into tmp_Exce_Import(excel_data, error_text) values (%1, %2)")
                                .arg(SqlStringLiteral(ExcelData.left(255)), SqlStringLiteral(ErrorText.left(255))));
}

qint32 FindOrCreateDisciplineCycle(const QString &Index, const QString &Name)
{
    try {
        // "1. Общие дисциплины" and "ОБЩИЕ ДИСЦИПЛИНЫ" are one cycle.
        QString key = QLocale().toUpper(Name);
        const qsizetype dot = Name.indexOf(u'.');
        // For "1. Общие дисциплины" the dot is at 1 and "1" is a number, so the key is the
        // upper-cased rest. For "Б1. Общие" the part before the dot is no number and the whole
        // name stays the key.
        if (dot > 0) {
            bool numbered = false;
            Name.left(dot).trimmed().toInt(&numbered);
            if (numbered)
                key = QLocale().toUpper(Name.mid(dot + 1).trimmed());
        }
        qint32 id = 0;
        if (!Index.isEmpty())
            id = importId(QStringLiteral("select max(dis_cycle_id) from discipline_cycles where dis_cycle_index = %1")
                              .arg(SqlStringLiteral(Index)));
        if (id == 0)
            id = importId(QStringLiteral("select max(dis_cycle_id) from discipline_cycles where %1 = %2")
                              .arg(importUnmarked("dis_cycle"), SqlStringLiteral(key)));
        if (id == 0) {
            // The upper-cased key is stored with the mark, for example "ОБЩИЕ ДИСЦИПЛИНЫ
            // (импорт)"; with the mark removed it equals the key of the next import.
            dataModule().ExecuteSQL(QStringLiteral("insert into discipline_cycles (dis_cycle, dis_cycle_index) values (%1, %2)")
                                        .arg(SqlStringLiteral(key + QString::fromUtf8(ImportMark)), importIndexOrNull(Index)));
            // currval gives the last value drawn from the sequence in this session, so it must
            // follow the insert on the same connection; inserts by other sessions do not disturb
            // it.
            id = importId(QStringLiteral("select currval('discipline_cycles_dis_cycle_id_seq') as f;"));
        }
        return id;
    } catch (const std::exception &e) {
        importFailed(QStringLiteral("Добавление цикла. Ошибка: "), Index + QStringLiteral(", ") + Name, e);
        return -1;
    }
}

// CycleId goes into a new group; a group found by index or name is returned with the cycle it
// already has.
qint32 FindOrCreateDisciplineGroup(const QString &Index, const QString &Name, qint32 CycleId)
{
    try {
        qint32 id = 0;
        if (!Index.isEmpty())
            id = importId(QStringLiteral("select max(dis_group_id) from discipline_groups where discipline_index = %1")
                              .arg(SqlStringLiteral(Index)));
        if (id == 0)
            id = importId(QStringLiteral("select max(dis_group_id) from discipline_groups where %1 = %2")
                              .arg(importUnmarked("discipline_group"), SqlStringLiteral(QLocale().toUpper(Name.trimmed()))));
        if (id == 0) {
            dataModule().ExecuteSQL(QStringLiteral("insert into discipline_groups (discipline_group, dis_cycle_id, "
                                                   "discipline_index) values (%1, %2, %3)")
                                        .arg(SqlStringLiteral(Name + QString::fromUtf8(ImportMark)),
                                             QString::number(CycleId), importIndexOrNull(Index)));
            id = importId(QStringLiteral("select currval('discipline_groups_dis_group_id_seq') as f;"));
        }
        return id;
    } catch (const std::exception &e) {
        importFailed(QStringLiteral("Добавление группы. Ошибка: "), Index + QStringLiteral(", ") + Name, e);
        return -1;
    }
}

// As with groups, GroupId matters for a new course alone. A value below 1 is written as null,
// which lets a discipline without a group be created.
qint32 FindOrCreateCourse(const QString &Index, const QString &Name, qint32 GroupId)
{
    try {
        qint32 id = 0;
        if (!Index.isEmpty())
            id = importId(QStringLiteral("select max(cid) from courses where course_index = %1").arg(SqlStringLiteral(Index)));
        if (id == 0)
            id = importId(QStringLiteral("select max(cid) from courses where %1 = %2")
                              .arg(importUnmarked("title"), SqlStringLiteral(QLocale().toUpper(Name.trimmed()))));
        if (id == 0) {
            dataModule().ExecuteSQL(
                QStringLiteral("insert into courses (title, createby, createdate, alias, xp_split, dis_group_id, "
                               "course_index) values (%1, '', now(), '', '', %2, %3)")
                    .arg(SqlStringLiteral(Name + QString::fromUtf8(ImportMark)),
                         GroupId > 0 ? QString::number(GroupId) : QStringLiteral("null"), importIndexOrNull(Index)));
            id = importId(QStringLiteral("select currval('courses_cid_seq') as f;"));
        }
        return id;
    } catch (const std::exception &e) {
        importFailed(QStringLiteral("Добавление дисциплины. Ошибка: "), Index + QStringLiteral(", ") + Name, e);
        return -1;
    }
}

// Codes are compared exactly as given, with neither case folding nor a mark; the import is noted
// in study_result instead. CourseId is used when the code is new.
qint32 FindOrCreateCompetenceCode(const QString &Code, qint32 CourseId)
{
    try {
        qint32 id = importId(QStringLiteral("select max(compet_code_id) from competence_codes where compet_code = %1")
                                 .arg(SqlStringLiteral(Code)));
        if (id == 0) {
            dataModule().ExecuteSQL(QStringLiteral("insert into competence_codes (compet_code, cid, study_result) values "
                                                   "(%1, %2, '(импорт)')")
                                        .arg(SqlStringLiteral(Code), QString::number(CourseId)));
            id = importId(QStringLiteral("select currval('competence_codes_compet_code_id_seq') as f;"));
        }
        return id;
    } catch (const std::exception &e) {
        importFailed(QStringLiteral("Добавление кода компетенции. Ошибка: "), Code, e);
        return -1;
    }
}

void ShowImportErrors()
{
    // importId serves here to read a count. Call this before DropImportErrorTable, since the query
    // needs the table to exist.
    if (importId(QStringLiteral("select count(*) f from tmp_Exce_Import;")) == 0)
        return;
    std::unique_ptr<TxpLookForm> list(CreateLookForm(QStringLiteral("tmp_Exce_Import"), QStringLiteral("id"), nullptr, QString()));
    list->setWindowTitle(QStringLiteral("Ошибки импорта"));
    list->SetKeyField(QStringLiteral("id"));
    list->SetSQL(QStringLiteral("select id, excel_data as \"Данные\", error_text as \"Ошибки\" from tmp_Exce_Import order by id"));
    list->AutoRefresh = true;
    list->SetReferenceMode();
    list->ShowModal();
}
