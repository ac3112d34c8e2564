/*
 * Builds the server names of a question's pictures and carries out the delete and copy rules of
 * the question bank. A delete is first checked against question sets and work programmes, then
 * extended by SQL that removes answers and child tasks. A copy takes files through the data
 * service and rows through SQL. A task is a row of the same table whose id_parent points at its
 * question.
 */
#include "EnrollQuestionsTableEvents.h"

#include "ModuleSql.h"
#include "StringList.h"
#include "Streams.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "DataSource.h"

#include <algorithm>

namespace xp::questionbank {

QString PictureFolder(int QuestionId)
{
    // The closing backslash lets callers append a stored name directly, as DownloadPicture and
    // AfterCopy do.
    return xp::format(QStringLiteral("Questions\\%d\\"), {QuestionId});
}

QString StoredPictureName(int Position, const QString &OwnName)
{
    return xp::format(QStringLiteral("%d_%s"), {Position, OwnName});
}

QString PicturePath(int QuestionId, int Position, const QString &OwnName)
{
    return xp::format(QStringLiteral("Questions\\%d\\%d_%s"), {QuestionId, Position, OwnName});
}

QString OwnPictureName(const QString &StoredName)
{
    // Only the first underscore splits, so an own name may hold more of them: "3_my_map.png" gives
    // "my_map.png".
    const qsizetype at = StoredName.indexOf(QLatin1Char('_'));
    return at < 0 ? StoredName : StoredName.mid(at + 1);
}

QStringList SortedPictureNames(int QuestionId)
{
    TStringList listing;
    dataModule().qdmConnection()->GetDirectoryListing(PictureFolder(QuestionId), listing);
    QStringList names;
    for (int i = 0; i < listing.Count(); ++i)
        names << listing.Strings(i);
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray DownloadPicture(int QuestionId, const QString &StoredName)
{
    TMemoryStream stream;
    dataModule().qdmConnection()->DownloadFileDB(PictureFolder(QuestionId) + StoredName, stream);
    return stream.Bytes();
}

QString PictureMarker(const QString &OwnName)
{
    return QStringLiteral("[*") + OwnName + QStringLiteral("*]");
}

void MakeLookup(QObject *Owner, std::unique_ptr<TqdmQuery> &Query, TDataSource *&Source, const QString &SQL)
{
    Query = std::make_unique<TqdmQuery>();
    Query->ReadOnly = true;
    if (!SQL.isEmpty())
        Query->SetSQL(SQL);
    // The caller's unique_ptr owns the query and the source is handed only a bare pointer, so the
    // query has to live as long as the source is in use.
    Source = new TDataSource(Owner);
    Source->SetDataSet(Query.get());
}

void DigitsOnlyKeyPress(QChar &Key)
{
    if (Key.unicode() >= 32 && !(Key >= u'0' && Key <= u'9'))
        Key = QChar();
}

} // namespace xp::questionbank

namespace {

// %0 is the question that receives the answers and %1 the one they come from. The closing
// semicolon lets AfterCopy join several of these into one batch.
const char *const kCopyAnswers =
    "insert into enroll_answers(question, answer_text,answer_group,answer_length,answer_pos,answer_html,sel_start,"
    "sel_len,correct,value_num) \r\nselect %0:d, answer_text, answer_group,answer_length,answer_pos,answer_html,"
    "sel_start,sel_len,correct,value_num from enroll_answers a where question=%1:d; ";

} // namespace

QString TxpTableEvents_enroll_questions::GetKeyField() const
{
    return QStringLiteral("id");
}

QString TxpTableEvents_enroll_questions::WhereUsed(int Id)
{
    const QString sets = xp::sqlText(xp::format(
        QStringLiteral("select string_agg(s.name,', ') from questionset s  join questionset_content c on "
                       "c.id_set=s.id where c.id_question=%d "),
        {Id}));
    // Several courses can carry the same title, hence the distinct.
    const QString programmes = xp::sqlText(xp::format(
        QStringLiteral("select string_agg(distinct cc.title,', ') from curriculum_course_enroll_questions q join "
                       "curriculum_course cc on cc.id_curriculum_course=q.id_curriculum_course where "
                       "q.id_question=%d "),
        {Id}));
    QString message;
    if (!sets.isEmpty())
        message += QStringLiteral("Вопрос используется в тестовых заданиях: ") + sets + QStringLiteral("\r\n");
    if (!programmes.isEmpty())
        message += QStringLiteral("Вопрос используется в рабочих программах: ") + programmes;
    return message;
}

bool TxpTableEvents_enroll_questions::CanDelete(int Id)
{
    const QString message = WhereUsed(Id);
    if (message.isEmpty())
        return true;
    ShowInformationForm(message);
    return false;
}

// The order matters: the tasks' answers are found through the tasks' id_parent, so they go before
// the task rows themselves.
QString TxpTableEvents_enroll_questions::DeleteSQLAfter(int Id)
{
    return xp::format(QStringLiteral("delete  from  enroll_answers a where a.question in (select id from "
                                     "enroll_questions where id_parent=%0:d); \r\ndelete from  enroll_answers  where "
                                     "question=%0:d; delete from  enroll_questions  where id_parent=%0:d; "),
                      {Id});
}

void TxpTableEvents_enroll_questions::AfterCopy(int NewId, int OldId)
{
    // Runs inside the copy's transaction: no transaction of its own here.
    TqdmConnection *connection = dataModule().qdmConnection();
    // The files keep their stored names, so each picture holds its position in the copy.
    for (const QString &name : xp::questionbank::SortedPictureNames(OldId))
        connection->CopyServerFile(xp::questionbank::PictureFolder(OldId) + name,
                                   xp::questionbank::PictureFolder(NewId) + name);
    dataModule().ExecuteSQL(xp::format(QString::fromUtf8(kCopyAnswers), {NewId, OldId}));
    std::unique_ptr<TqdmQuery> tasks = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select id from enroll_questions where id_parent=%d "), {OldId}));
    QString batch;
    for (; !tasks->Eof(); tasks->Next()) {
        const int oldTask = xp::fieldInt(*tasks, "id");
        // The new task's key is needed at once to copy its answers, so each task is inserted on
        // its own while the answer copies are gathered. With question 5 copied to 9, task 6
        // becomes a row under 9, say 10, and the batch gains a copy of answers from 6 to 10.
        const int newTask = xp::sqlInt(xp::format(
            QStringLiteral("insert into enroll_questions(id_parent,q_pos,q_name,answer,q_num) select %0:d, "
                           "q_pos,q_name,answer,q_num from enroll_questions where id=%1:d returning id; "),
            {NewId, oldTask}));
        batch += xp::format(QString::fromUtf8(kCopyAnswers), {newTask, oldTask});
    }
    if (!batch.isEmpty())
        dataModule().ExecuteSQL(batch);
}
