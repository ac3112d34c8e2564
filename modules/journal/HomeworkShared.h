#pragma once

// What the two homework editors share: the lesson's test parameters, the
// test pickers, the answer checks, the cell texts of files and tests, the
// learner-row statements and the opening of the learner's test result.

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;
class TStringList;
class TqdmConnection;
class TxpDataModule;

namespace homework {

// The first value of a query as an integer; 0 for no row or null.
int IntFromSQL(TxpDataModule &Dm, const QString &SQL);

// One cell text of a folder listing: blank names dropped; none gives "",
// one its name, more the first name, " +" and the number of the others.
QString FileListCaption(const TStringList &Listing);
// The caption of a store folder, listed largest age value first.
QString FolderCaption(TqdmConnection &Connection, const QString &Folder);
// The names of the folders' files in one comma text, folders in order.
QString FolderCommaText(TxpDataModule &Dm, const QStringList &Folders);

// "" when either key is 0; "Не приступал" without answers; else the set's name.
QString TestStatusText(TxpDataModule &Dm, int QuestionSet, int Mid);
bool AnswersExist(TxpDataModule &Dm, int QuestionSet, int Mid);
bool AnswersExistForGroup(TxpDataModule &Dm, int QuestionSet, const QList<int> &Mids);
// The three-line question before removing a test with stored answers.
QString AnswersQuestion();
// True when none of the learners has stored answers of the test, or the
// user agreed to the question above.
bool ConfirmTestRemoval(TxpDataModule &Dm, int QuestionSet, const QList<int> &Mids);
QString QuestionSetName(TxpDataModule &Dm, int QuestionSet);

// Discipline, education year and term of a lesson occurrence.
struct TTestParams
{
    bool Found = false;
    int cid = 0;
    int eyid = 0;
    int tlid = 0;
};
TTestParams ReadTestParams(TxpDataModule &Dm, int Sheid, int WeekId);
int QuestionsExist(TxpDataModule &Dm, int Cid, int Eyid, int Tlid);

// The list of the test pickers; Excluded (the common test) is left out
// when above 0.
QString TestPickerSQL(int Sheid, int WeekId, int Eyid, int Tlid, int UserMid, int Excluded);
// Shows the picker; true with the chosen key.
bool PickTest(QObject *Owner, const QString &SQL, int &Chosen);

// The common test of a homework row: id 0 and "" without one.
void ReadCommonTest(TxpDataModule &Dm, const QString &HomeworkTable, int Hwid, int &Id, QString &Name);

// The learner rows of a lesson's homework (student_mid, text, questionset,
// name of the individual test).
QString LearnerRowsSQL(const QString &HomeworkTable, const QString &LearnerTable, int RowType, int Sheid,
                       int WeekId, int Gid);
QString LearnerDeleteSQL(const QString &LearnerTable, int Hwid, int RowType, int Mid);
// The insert-if-missing, a line break and the update of one learner row;
// the two values are SQL literals already.
QString LearnerUpsertSQL(const QString &LearnerTable, int Hwid, int RowType, int Mid, const QString &TextLiteral,
                         const QString &TestLiteral);

// The unsaved-changes question through the program's dialogs: mrYes, mrNo
// or mrCancel.
int WarningYesNoCancel(const QString &Text);

// Opens the learner's test result through the registry, modally; the
// module's warning when the form is not in this build.
void ShowTestResultForm(QWidget *Owner, int Mid, int QuestionSet, int Sheid, int WeekId, int Hwid);

// Waits, processing messages, until the shown modeless window is hidden,
// finished or gone: the journals wait so for the plan homework editor.
void WaitUntilHidden(QWidget *Window);

} // namespace homework
