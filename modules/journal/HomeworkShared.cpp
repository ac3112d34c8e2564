/*
 * Holds the queries, SQL texts and dialogs that the homework editors share, with no state of its
 * own. Some functions run a query through the given data module, while the SQL builders only
 * return text for the caller to run. An id of 0 means "none" throughout: checks on it answer
 * without a query, and in the year and term filters it lifts the restriction. Statements use
 * either sequential or indexed placeholders, and the indexed ones depend on the order of the
 * argument list.
 */
#include "HomeworkShared.h"
#include "WindowRun.h"

#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ProgramMessages.h"
#include "genmessagesunit.h"
#include "StringList.h"
#include "Variants.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace homework {

// An absent or null result counts as 0, so callers can compare a count directly with 0.
int IntFromSQL(TxpDataModule &Dm, const QString &SQL)
{
    QVariant v;
    Dm.GetValueFromSQL(v, SQL);
    if (!v.isValid() || xp::varIsNull(v))
        return 0;
    return v.toInt();
}

// Shows the first name and how many more there are: three files a, b and c give "a +2", a single
// file gives just its name. Blank entries are neither shown nor counted, and a list with nothing
// else gives an empty caption.
QString FileListCaption(const TStringList &Listing)
{
    QStringList names;
    for (int i = 0; i < Listing.Count(); ++i) {
        const QString name = Listing.Strings(i);
        if (!name.trimmed().isEmpty())
            names << name;
    }
    if (names.isEmpty())
        return QString();
    if (names.size() == 1)
        return names.first();
    return names.first() + QStringLiteral(" +") + QString::number(names.size() - 1);
}

QString FolderCaption(TqdmConnection &Connection, const QString &Folder)
{
    TStringList list;
    Connection.GetDirectoryEntries(Folder, list);
    return FileListCaption(list);
}

// Lists several folders in one call and returns the entries as comma text, which quotes names with
// spaces or commas so that a TStringList can split them again.
QString FolderCommaText(TxpDataModule &Dm, const QStringList &Folders)
{
    TStringList list;
    Dm.ListServerFolders(Folders, list);
    return list.CommaText();
}

// Empty without a test or a learner; otherwise the "not started" text until the learner has at
// least one stored answer, and from then on the name of the question set.
QString TestStatusText(TxpDataModule &Dm, int QuestionSet, int Mid)
{
    if (QuestionSet == 0 || Mid == 0)
        return QString();
    if (!AnswersExist(Dm, QuestionSet, Mid))
        return QStringLiteral("Не приступал");
    return QuestionSetName(Dm, QuestionSet);
}

QString QuestionSetName(TxpDataModule &Dm, int QuestionSet)
{
    QVariant v;
    Dm.GetValueFromSQL(v, xp::format(QStringLiteral("SELECT name FROM questionset WHERE id=%d"), {QuestionSet}));
    // A set that no longer exists gives an empty name, the same as a null one.
    return v.isValid() && !xp::varIsNull(v) ? v.toString() : QString();
}

bool AnswersExist(TxpDataModule &Dm, int QuestionSet, int Mid)
{
    if (QuestionSet == 0 || Mid == 0)
        return false;
    return IntFromSQL(Dm, xp::format(QStringLiteral("SELECT COUNT(*) FROM question_answers WHERE questionset=%d AND mid=%d"),
                                      {QuestionSet, Mid}))
           > 0;
}

bool AnswersExistForGroup(TxpDataModule &Dm, int QuestionSet, const QList<int> &Mids)
{
    // An empty list must stop here, since "mid IN ()" is not valid SQL. Learners 5 and 7 give "mid
    // IN (5,7)".
    if (QuestionSet == 0 || Mids.isEmpty())
        return false;
    QStringList keys;
    for (int mid : Mids)
        keys << QString::number(mid);
    return IntFromSQL(Dm, xp::format(QStringLiteral("SELECT COUNT(*) FROM question_answers WHERE questionset=%d AND mid IN (%s)"),
                                      {QuestionSet, keys.join(QLatin1Char(','))}))
           > 0;
}

// True means the caller may go on. The user is asked only when one of the learners has stored
// answers, and nothing is deleted here.
bool ConfirmTestRemoval(TxpDataModule &Dm, int QuestionSet, const QList<int> &Mids)
{
    return !AnswersExistForGroup(Dm, QuestionSet, Mids) || program_messages::ConfirmYesNo(AnswersQuestion());
}

QString AnswersQuestion()
{
    return QStringLiteral("Внимание! По данному тесту имеются сохранённые результаты прохождения.\r\n"
                          "При выполнении данного действия результаты будут удалены.\r\n"
                          "Продолжить?");
}

// The doubled percent sign in the text comes out as the single SQL modulo operator. The inner case
// gives the remainder wanted: 0 picks an even term number if the group had a term of this school
// year that ended before the lesson's term began, otherwise 1 picks an odd one. A missing year or
// term becomes 0 while Found stays true; Found is false only when the lesson itself has no row.
TTestParams ReadTestParams(TxpDataModule &Dm, int Sheid, int WeekId)
{
    // The odd term of the group's course year, the even one when the group
    // already had a term of that school year before the lesson's term.
    const QString sql = xp::format(
        QStringLiteral(
            "select v.cid, coalesce(ey.eyid, 0) as eyid, coalesce((select tl.tlid from termslist tl "
            "where tl.eyid = ey.eyid and tl.number ~ '^[0-9]+$' and tl.number::integer %% 2 = "
            "case when exists (select 1 from vw_group_terms e join vw_group_terms c on c.gid = e.gid "
            "and c.school_year = e.school_year and v.lesson_date between c.term_begin and c.term_end "
            "where e.gid = v.main_gid and e.school_year = v.school_year and e.term_end < c.term_begin) "
            "then 0 else 1 end order by tl.sorting, tl.tlid limit 1), 0) as tlid "
            "from vw_schedule v "
            "left join group_history gh on gh.gid = v.main_gid and gh.school_year = v.school_year "
            "left join educationyears ey on ey.number = gh.year "
            "where v.sheid = %d and v.week_id = %d limit 1"),
        {Sheid, WeekId});
    TTestParams p;
    std::unique_ptr<TqdmQuery> q = Dm.CreateDataSetFromSQL(sql);
    if (q && !q->Eof()) {
        p.Found = true;
        p.cid = q->FieldByName(u"cid")->AsInteger();
        p.eyid = q->FieldByName(u"eyid")->AsInteger();
        p.tlid = q->FieldByName(u"tlid")->AsInteger();
    }
    return p;
}

// A 0 on either side matches: with Tlid 0 the questions of every term count, and a question stored
// with term 0 counts for any Tlid. The discipline has no such exception.
int QuestionsExist(TxpDataModule &Dm, int Cid, int Eyid, int Tlid)
{
    return IntFromSQL(Dm, xp::format(QStringLiteral("select count(*) from enroll_questions where cid=%0:d and "
                                                     "(eyid=%1:d or %1:d=0 or eyid=0) and (tlid=%2:d or %2:d=0 or tlid=0) "),
                                      {Cid, Eyid, Tlid}));
}

// Lists the sets of the lesson's discipline that contain at least one question, fit the year and
// term or have none set, and are either not private or written by UserMid. Sets of the lesson's
// own module come first, taken from the week's module row if there is one and otherwise from the
// lesson itself.
QString TestPickerSQL(int Sheid, int WeekId, int Eyid, int Tlid, int UserMid, int Excluded)
{
    QString sql = xp::format(
        QStringLiteral(
            "select s.id, s.name as \"Задание\", o.title as \"Тема\", "
            "(select count(*) from questionset_content c where c.id_set = s.id) as \"Кол-во вопросов\", "
            "(select sum(q.score) from questionset_content c join enroll_questions q on q.id = c.id_question "
            "where c.id_set = s.id) as \"Сложность\", "
            "(select sum(q.worktime) from questionset_content c join enroll_questions q on q.id = c.id_question "
            "where c.id_set = s.id) as \"Время\" "
            "from questionset s left join organizations o on o.oid = s.oid "
            "where s.cid = (select c.cid from qdm_schedule l join courses c on c.cid = l.cid where l.sheid = %0:d) "
            "and (s.eyid = %2:d or coalesce(s.eyid, 0) = 0) and (s.tlid = %3:d or coalesce(s.tlid, 0) = 0) "
            "and (not coalesce(s.private, false) or s.author = %4:d) "
            "and exists (select 1 from questionset_content c where c.id_set = s.id) "),
        {Sheid, WeekId, Eyid, Tlid, UserMid});
    // The text is built in pieces, each ending in a space; this condition has to come before the
    // ordering is appended.
    if (Excluded > 0)
        sql += xp::format(QStringLiteral("and s.id <> %d "), {Excluded});
    sql += xp::format(QStringLiteral("order by case when s.oid = coalesce((select m.module_id from qdm_schedule_modules m "
                                     "where m.sheid = %0:d and m.week_id = %1:d limit 1), "
                                     "(select l.f_organizations from qdm_schedule l where l.sheid = %0:d)) "
                                     "then 0 else 1 end, s.name, o.title"),
                      {Sheid, WeekId});
    return sql;
}

bool PickTest(QObject *Owner, const QString &SQL, int &Chosen)
{
    QString result;
    if (!SelectValues(SQL, QStringLiteral("questionset"), QStringLiteral("id"), Owner, QVariant(), result,
                      QStringLiteral("homework"), QString(), false, false, 0, QString(), QString(), QString(), false,
                      false))
        return false;
    // Only a single positive number is accepted: "15" is taken, while an empty result or "5,7"
    // fails the conversion. Chosen is left untouched whenever false is returned.
    bool ok = false;
    const int id = result.trimmed().toInt(&ok);
    if (!ok || id <= 0)
        return false;
    Chosen = id;
    return true;
}

// Both outputs are reset first, so a homework without a test, or with one whose set is gone,
// leaves 0 and an empty name.
void ReadCommonTest(TxpDataModule &Dm, const QString &HomeworkTable, int Hwid, int &Id, QString &Name)
{
    Id = 0;
    Name.clear();
    std::unique_ptr<TqdmQuery> q = Dm.CreateDataSetFromSQL(
        xp::format(QStringLiteral("select q.id, q.name from %0:s h join questionset q on q.id = h.questionset "
                                  "where h.hwid = %1:d"),
                   {HomeworkTable, Hwid}));
    if (q && !q->Eof()) {
        Id = q->FieldByName(u"id")->AsInteger();
        Name = q->FieldByName(u"name")->AsString();
    }
}

// questionset is the value stored in the learner's row, test_id the id of the set found for it.
// The left join keeps a row whose set is missing, with test_id and test_name null.
QString LearnerRowsSQL(const QString &HomeworkTable, const QString &LearnerTable, int RowType, int Sheid, int WeekId,
                       int Gid)
{
    return xp::format(QStringLiteral("select s.student_mid, s.text, s.questionset, q.id as test_id, q.name as test_name "
                                     "from %0:s s join %1:s h on h.hwid = s.hwid "
                                     "left join questionset q on q.id = s.questionset "
                                     "where s.type = %2:d and h.sheid = %3:d and h.week_id = %4:d and h.gid = %5:d "
                                     "order by s.student_mid"),
                      {LearnerTable, HomeworkTable, RowType, Sheid, WeekId, Gid});
}

QString LearnerDeleteSQL(const QString &LearnerTable, int Hwid, int RowType, int Mid)
{
    // The trailing semicolon lets the statement be joined with others in one batch.
    return xp::format(QStringLiteral("delete from %0:s where hwid=%1:d and type=%2:d and student_mid=%3:d; "),
                      {LearnerTable, Hwid, RowType, Mid});
}

// Inserts the row if the learner has none, then updates it in either case, so a repeated save
// changes the existing row and adds no second one. TextLiteral and TestLiteral are placed in the
// SQL as they are, so the caller must pass finished literals, with quotes already escaped, or
// null.
QString LearnerUpsertSQL(const QString &LearnerTable, int Hwid, int RowType, int Mid, const QString &TextLiteral,
                         const QString &TestLiteral)
{
    return xp::format(QStringLiteral("insert into %0:s (hwid, type, student_mid, text, questionset) "
                                     "select t.hwid, t.type, t.student_mid, %4:s, %5:s "
                                     "from (select %1:d as hwid, %2:d as type, %3:d as student_mid) t "
                                     "where not exists (select 1 from %0:s s where s.hwid = t.hwid and s.type = t.type "
                                     "and s.student_mid = t.student_mid); \r\n"
                                     "update %0:s set text=%4:s, questionset=%5:s "
                                     "where hwid=%1:d and type=%2:d and student_mid=%3:d; "),
                      {LearnerTable, Hwid, RowType, Mid, TextLiteral, TestLiteral});
}

int WarningYesNoCancel(const QString &Text)
{
    if (TUserDialogs *dialogs = program_messages::Dialogs())
        return dialogs->WarningYesNoCancel(Text);
    // The leading colons reach the global function; without them this function would call itself.
    return ::WarningYesNoCancel(Text);
}

void ShowTestResultForm(QWidget *Owner, int Mid, int QuestionSet, int Sheid, int WeekId, int Hwid)
{
    const QString name = QStringLiteral("TStudentTestResultForm");
    xp::TModuleShell *shell = xp::moduleShell();
    // The result form is made by name through the module shell. Without a shell the user gets a
    // plain warning, and with a shell that lacks the form the shell reports it.
    if (!shell || !shell->HasForm(name)) {
        if (shell)
            shell->ModuleMissing(name);
        else
            program_messages::Warning(xp::moduleNotAvailableText(name));
        return;
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = Owner;
    request.PersonId = Mid;
    request.QuestionSet = QuestionSet;
    request.LessonId = Sheid;
    request.WeekId = WeekId;
    request.HomeworkId = Hwid;
    // The registered maker sets the inputs and fills the form.
    std::unique_ptr<QWidget> form(shell->CreateForm(request));
    // A null or a widget of another type is not shown. ShowModal must finish before the pointer
    // goes out of scope, because that destroys the form.
    if (auto *dialog = qobject_cast<TxpForm *>(form.get()))
        dialog->ShowModal();
}

void WaitUntilHidden(QWidget *Window)
{
    xp::runWhileShown(Window);
}

} // namespace homework
