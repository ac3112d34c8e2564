/*
 * Guards the deletion of a test and carries its copying through three steps. Deletion is refused
 * when WhereUsed finds the test in planned or given homework; DeleteSQLAfter supplies the
 * statement for its content rows. For a copy, CanCopy fills Old from the record and New and
 * NewName from the dialog, CopySelectList puts the new values in place of the old ones, and
 * AfterCopy attaches the questions. The steps share those members, so they must run in that order
 * on the same object.
 */
#include "QuestionSetTableEvents.h"

#include "EnrollQuestionsTableEvents.h"
#include "ModuleSql.h"
#include "QSetCloneDialogUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QLineEdit>

#include <map>

namespace {

// One use of a test: the homework, with the learner for individual work.
QString questionSetUses(const char *Homework, int Type, int Id)
{
    const QString lesson = QStringLiteral(
        "concat_ws(' ', to_char(v.lesson_date,'dd.mm.yyyy'), 'группа', coalesce(gh.name, v.groupname))");
    // The spaces at both ends matter: the text is pasted straight between the alias h and the next
    // keyword. The left join keeps a lesson whose group has no name for that school year, and the
    // lesson text then falls back to v.groupname.
    const QString schedule = QStringLiteral(
        " join vw_schedule v on v.sheid=h.sheid and v.week_id=h.week_id left join group_history gh on gh.gid=v.main_gid "
        "and gh.school_year=v.school_year ");
    // Type 0 reads the test from the homework row itself. Any other type looks in
    // qdm_homework_student, where the row's type tells which homework table its hwid belongs to.
    // string_agg gives null when no row matches, which WhereUsed takes as no use.
    if (Type == 0)
        return xp::sqlText(xp::format(QStringLiteral("select string_agg(%s, ', ') from %s h%swhere h.questionset=%d"),
                                      {lesson, QString::fromLatin1(Homework), schedule, Id}));
    return xp::sqlText(xp::format(
        QStringLiteral("select string_agg(%s || ',' || xp_format_fio(p.lastname,p.firstname,p.patronymic,1), ', ') from "
                       "qdm_homework_student st join %s h on h.hwid=st.hwid%sjoin people p on p.mid=st.student_mid where "
                       "st.type=%d and st.questionset=%d"),
        {lesson, QString::fromLatin1(Homework), schedule, Type, Id}));
}

int questionSetInt(TqdmQuery &Q, const char *Field)
{
    return xp::fieldInt(Q, Field);
}

} // namespace

QString TxpTableEvents_questionset::GetKeyField() const
{
    return QStringLiteral("id");
}

QString TxpTableEvents_questionset::WhereUsed(int Id)
{
    const QString planned = QStringLiteral("Тест запланирован для прохождения: ");
    const QString given = QStringLiteral("Тест был проведен: ");
    const struct
    {
        const char *homework;
        int type;
        const QString &message;
    } checks[] = {{"qdm_homework", 0, planned}, {"qdm_homework", 2, planned}, {"qdm_homework_fact", 0, given},
                  {"qdm_homework_fact", 4, given}};
    // The first use found ends the search, so a test both planned and given is reported as
    // planned, with that one list.
    for (const auto &c : checks) {
        const QString uses = questionSetUses(c.homework, c.type, Id);
        if (!uses.isEmpty())
            return c.message + uses;
    }
    return QString();
}

// Tells the user where the test is used before refusing; an unused test passes silently.
bool TxpTableEvents_questionset::CanDelete(int Id)
{
    const QString message = WhereUsed(Id);
    if (message.isEmpty())
        return true;
    ShowWarning(message);
    return false;
}

QString TxpTableEvents_questionset::DeleteSQLAfter(int Id)
{
    return xp::format(QStringLiteral("delete from questionset_content where id_set=%d; "), {Id});
}

// Returns false when the record is not found or the dialog is cancelled; New and NewName change
// only after it is accepted.
bool TxpTableEvents_questionset::CanCopy(int Id)
{
    std::unique_ptr<TqdmQuery> s = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select s.*, c.meta_course from questionset s join courses c on c.cid=s.cid where id=") +
        QString::number(Id));
    if (s->Eof())
        return false;
    // The braces fill TPlace by position: Cid, Oid, Eyid, Tlid. The assignment to New below keeps
    // the same order, because AfterCopy compares the two member by member.
    Old = {questionSetInt(*s, "cid"), questionSetInt(*s, "oid"), questionSetInt(*s, "eyid"), questionSetInt(*s, "tlid")};
    TQSetCloneDialog dialog(Owner);
    dialog.edtName->setText(QStringLiteral("Копия ") + xp::fieldText(*s, "name"));
    dialog.FillEducationYears(Old.Eyid);
    dialog.FillTerms(Old.Eyid, Old.Tlid);
    dialog.FillMetaCourses(questionSetInt(*s, "meta_course"));
    dialog.FillCourses(questionSetInt(*s, "meta_course"), Old.Cid);
    dialog.FillTopics(Old.Cid, Old.Eyid, Old.Tlid, Old.Oid);
    // A test without a year offers neither year nor term for the copy; one with a year but no term
    // locks the term alone.
    if (Old.Eyid <= 0) {
        dialog.cbYear->setEnabled(false);
        dialog.cbTerm->setEnabled(false);
    } else if (Old.Tlid <= 0) {
        dialog.cbTerm->setEnabled(false);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    NewName = dialog.edtName->text().trimmed();
    New = {TQSetCloneDialog::Key(dialog.cbCourse), TQSetCloneDialog::Key(dialog.cbTema), TQSetCloneDialog::Key(dialog.cbYear),
           TQSetCloneDialog::Key(dialog.cbTerm)};
    return true;
}

// The list of names and the list of values pair up by position, so a new override needs an entry
// at the same place in both.
QString TxpTableEvents_questionset::CopySelectList(int, const TCopyFields &Fields)
{
    return FieldListWithOverrides(FieldNames(Fields),
                                  {QStringLiteral("name"), QStringLiteral("cid"), QStringLiteral("eyid"), QStringLiteral("tlid"),
                                   QStringLiteral("oid")},
                                  {SqlStringLiteral(NewName), QString::number(New.Cid), QString::number(New.Eyid),
                                   QString::number(New.Tlid), QString::number(New.Oid)});
}

// Zero or less means "not set" and fits anything, as does a value the copy did not change. With
// Old 5 and New 7, a question with 7 or 0 fits, while one with 5 does not and has to be copied.
bool TxpTableEvents_questionset::Fits(int NewValue, int OldValue, int OwnValue)
{
    return NewValue == OldValue || NewValue < 1 || OwnValue < 1 || OwnValue == NewValue;
}

void TxpTableEvents_questionset::AfterCopy(int NewId, int OldId)
{
    TxpDataModule &dm = dataModule();
    // With the place unchanged the copy shares the original's questions, so one statement
    // duplicates the links with their order.
    if (New.Cid == Old.Cid && New.Oid == Old.Oid && New.Eyid == Old.Eyid && New.Tlid == Old.Tlid) {
        dm.ExecuteSQL(xp::format(QStringLiteral("insert into questionset_content(id_set,id_question,sortnum) select "
                                                "%d,id_question,sortnum from questionset_content where id_set=%d; "),
                                 {NewId, OldId}));
        return;
    }
    // Order numbers by original question id, looked up when the links of the new set are written.
    std::map<int, int> sortnum;
    {
        std::unique_ptr<TqdmQuery> c = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("select id_question, sortnum from questionset_content where id_set=%d"), {OldId}));
        for (; !c->Eof(); c->Next())
            sortnum[xp::fieldInt(*c, "id_question")] = xp::fieldInt(*c, "sortnum");
    }
    // Runs inside the set copy's transaction: the question copies go with it.
    TxpTableEvents_enroll_questions questions(Owner, QStringLiteral("enroll_questions"), QStringLiteral("id"),
                                              QStringLiteral("q_name"), QString());
    // A change of programme overrules Fits: every question of the set is then copied.
    const bool programmeChanged = New.Cid != Old.Cid;
    QString batch;
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        xp::format(QStringLiteral("select q.id, q.tlid, q.eyid, q.oid from enroll_questions q  join questionset_content s on "
                                  "s.id_question=q.id where s.id_set=%0:d "),
                   {OldId}));
    for (; !q->Eof(); q->Next()) {
        const int id = xp::fieldInt(*q, "id");
        const bool fits = !programmeChanged && Fits(New.Oid, Old.Oid, xp::fieldInt(*q, "oid")) &&
                          Fits(New.Tlid, Old.Tlid, xp::fieldInt(*q, "tlid")) &&
                          Fits(New.Eyid, Old.Eyid, xp::fieldInt(*q, "eyid"));
        int question = id;
        if (!fits) {
            question = questions.InsertCopy(id, true);
            // A term or year of 0 leaves the copied question's own value. The topic is also
            // written as 0 when the programme changed, so that no topic of the old programme
            // stays. Moving to Cid 4 with Eyid 12 and no term or topic gives cid=4, tlid=tlid,
            // eyid=12, oid=0.
            batch += xp::format(QStringLiteral("update enroll_questions set cid=%0:d, tlid=case when %1:d<>0 then %1:d else "
                                               "tlid end, eyid=case when %2:d<>0 then %2:d else eyid end%3:s where id=%4:d; "),
                                {New.Cid, New.Tlid, New.Eyid,
                                 programmeChanged || New.Oid > 0 ? xp::format(QStringLiteral(", oid=%d"), {New.Oid}) : QString(),
                                 question});
        }
        // The order number is taken by the original id, even when the link points to a fresh copy;
        // the copy's id is not in the map.
        batch += xp::format(QStringLiteral("insert into questionset_content(id_set,id_question,sortnum) values (%d,%d,%d); "),
                            {NewId, question, sortnum[id]});
    }
    if (!batch.isEmpty())
        dm.ExecuteSQL(batch);
}
