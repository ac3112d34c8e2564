/*
 * Edits one review of a student project: its text, date, author and attached files. A new record
 * is stamped with the project, the current user and today's date, while an existing one can be
 * changed by its own author only. ProjectID and the record's ID together determine the file
 * folder, so files are uploaded only after the base has saved the record.
 */
#include "xpStudentProjectReviewEditFormUnit.h"

#include "Clock.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Returns 0 when there is no user information, so callers get a plain number and need no null
// check.
qint32 currentUser()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

} // namespace

TxpStudentProjectReviewEditForm::TxpStudentProjectReviewEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpStudentProjectReviewEditForm::~TxpStudentProjectReviewEditForm() = default;

// The author box is plain text not bound to a field, so NewData and LoadData must fill it. The
// date is bound but disabled: its value comes from code, never from typing here.
void TxpStudentProjectReviewEditForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpStudentProjectReviewEditForm"));
    UnitName = QStringLiteral("xpStudentProjectReviewEditFormUnit");
    setWindowTitle(QStringLiteral("Карточка рецензии"));
    Table->SetTableName(QStringLiteral("xp_student_project_review"));
    Table->KeyField = QStringLiteral("xp_key");
    resize(640, 520);
    auto *g = new QGridLayout(ClientPanel);
    int row = 0;
    edAuthor = ReadOnlyText(ClientPanel, "edAuthor");
    AddRow(g, row, ClientPanel, QStringLiteral("Автор"), edAuthor);
    edDate = DBDate(ClientPanel, DataSource, "edDate", "reviewdate");
    edDate->setEnabled(false);
    AddRow(g, row, ClientPanel, QStringLiteral("Дата"), edDate);
    mmReview = DBMemo(ClientPanel, DataSource, "mmReview", "review");
    AddRow(g, row, ClientPanel, QStringLiteral("Текст рецензии"), mmReview);
    Files = new TxpFilesFrame(ClientPanel);
    Files->setObjectName(QStringLiteral("Files"));
    Files->setMinimumHeight(140);
    AddRow(g, row, ClientPanel, QStringLiteral("Файлы"), Files);
}

void TxpStudentProjectReviewEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    // The base names a new record "Новая запись".
    setWindowTitle(QStringLiteral("Карточка рецензии"));
}

void TxpStudentProjectReviewEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TableName = QStringLiteral("xp_student_project_review");
}

// Project 12 with review 5 gives "projects\12\reviews\5\". Both numbers must be known before the
// call, or the path points at folder 0.
QString TxpStudentProjectReviewEditForm::folder() const
{
    return xp::format(QStringLiteral("projects\\%d\\reviews\\%d\\"), {ProjectID, ID.toInt()});
}

void TxpStudentProjectReviewEditForm::NewData()
{
    TxpEditForm::NewData();
    Table->FieldByName(QStringLiteral("project"))->SetAsInteger(ProjectID);
    Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(currentUser());
    // An invalid QTime beside a valid date makes QDateTime use midnight, so the field holds the
    // day alone.
    Table->FieldByName(QStringLiteral("reviewdate"))->SetAsDateTime(QDateTime(xp::today(), QTime()));
    edAuthor->setText(xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {currentUser()})));
    // The file frame is prepared without a folder, because the path contains the review's ID;
    // SaveData adds it once the record is stored.
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->SetEditable(true);
}

void TxpStudentProjectReviewEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // A project number set by the opener wins; otherwise it is taken from the record. This has to
    // happen before folder() is called below, since the path starts with it.
    if (ProjectID == 0)
        ProjectID = Table->FieldByName(QStringLiteral("project"))->AsInteger();
    TField *mid = Table->FieldByName(QStringLiteral("mid"));
    edAuthor->setText(mid->IsNull() ? QString()
                                    : xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {mid->AsInteger()})));
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(folder(), true, TColor(0x80000005), 7);
    Files->LoadData();
    Files->SetEditable(true);
}

// Someone else's review, or one without an author, becomes read-only; new records are exempt. An
// edit already begun is cancelled first, so the table does not stay in edit state behind a locked
// form. The file frame and the memo are then set from ReadOnly explicitly, which also covers the
// case where the base had set it.
void TxpStudentProjectReviewEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    TField *mid = Table->FieldByName(QStringLiteral("mid"));
    if (!IsNewRecord() && (mid->IsNull() || mid->AsInteger() != currentUser())) {
        if (Table->State() == dsEdit)
            Table->Cancel();
        ReadOnly = true;
        TxpEditForm::SetReadOnly();
    }
    Files->SetReadOnly(ReadOnly);
    mmReview->setReadOnly(ReadOnly);
}

bool TxpStudentProjectReviewEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Text of spaces or line breaks alone counts as empty. Focus moves to the memo before the
    // warning, so the user returns to the field to fill in.
    if (mmReview->toPlainText().trimmed().isEmpty()) {
        mmReview->setFocus();
        ShowWarning(QStringLiteral("Укажите текст рецензии"));
        return false;
    }
    return true;
}

void TxpStudentProjectReviewEditForm::SaveData()
{
    // Field values can be assigned only while the table is in edit or insert state, so a table
    // that is merely browsing is switched to edit first.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(QStringLiteral("project"))->SetAsInteger(ProjectID);
    TField *mid = Table->FieldByName(QStringLiteral("mid"));
    // Author and date are filled only if missing, so saving an existing review again keeps who
    // wrote it and when.
    if (mid->IsNull() || mid->AsInteger() == 0)
        mid->SetAsInteger(currentUser());
    TField *date = Table->FieldByName(QStringLiteral("reviewdate"));
    if (date->IsNull())
        date->SetAsDateTime(QDateTime(xp::today(), QTime()));
    Accepted = true;
    TxpEditForm::SaveData();
    // These two steps must follow the base save: the folder is built from ID, and pending files
    // need that folder as their destination.
    Files->AddFolder(folder(), true, TColor(0x80000005), 7);
    Files->UploadPending();
}
