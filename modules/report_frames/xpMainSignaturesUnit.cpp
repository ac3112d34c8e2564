/*
 * Loads, edits and stores the signature blocks of a report and prepares the signer list for
 * printing. The blocks copy stored fields into their widgets on Load and back on Save, while the
 * signer table keeps its state in the grid rows and stores them under numbered names. Choosing a
 * post or a person goes through the lookup functions at the end, which narrow one list by the
 * other choice, and the counterpart is then filled from the personnel tables. For a report, the
 * saved signers are read back and written to the temporary table tmpSignatures.
 */
#include "xpMainSignaturesUnit.h"

#include "Format.h"
#include "cxTreeList.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"
#include "xpLookupFormUnit.h"

#include <QCheckBox>
#include <QVariant>

namespace {

QString mainSignaturesString(const QString &Sql)
{
    QString text;
    xpDataModule()->GetStringFromSQL(text, Sql);
    return text;
}

// The date of an edit; an empty edit stands for no date.
QDate mainSignaturesReadDate(const xp::DateEdit *Edit)
{
    // Blank text, an empty edit and an invalid date lead to the same NoDate value, so the stored
    // field has one form of "not set"; mainSignaturesShowDate turns it back into an empty edit.
    if (!Edit || Edit->text().trimmed().isEmpty() || Edit->IsEmpty() || !Edit->Date().isValid())
        return TSignature::NoDate();
    return Edit->Date();
}

void mainSignaturesShowDate(xp::DateEdit *Edit, const QDate &Date)
{
    if (!Edit)
        return;
    // Dates before 31 December 1899 also count as not set: 30 December 1899 empties the edit.
    if (Date.isValid() && Date != TSignature::NoDate() && Date >= QDate(1899, 12, 31))
        Edit->setDate(Date);
    else
        Edit->setDate(QDate());
}

// The post a person holds; false unless there is exactly one row.
bool mainSignaturesPostOf(qint32 PersonId, qint32 &PostId, QString &PostName)
{
    // LIMIT 1 caps the result, so the count is 0 or 1. With several matching rows one of them is
    // taken, and without ORDER BY the database decides which. A person without a personal file or
    // position gives false, and PostId and PostName keep their values.
    auto q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT pos.pid, pos.\"name\" \r\nFROM positions pos \r\nJOIN xp_personal_file pf ON pos.pid = "
                       "pf.\"Position\" \r\nJOIN people p ON pf.mid = p.mid \r\nWHERE p.mid = %d \r\nLIMIT 1 "),
        {PersonId}));
    if (q->RecordCount() != 1)
        return false;
    PostId = q->FieldByName(QStringLiteral("pid"))->AsInteger();
    PostName = q->FieldByName(QStringLiteral("name"))->AsString();
    return true;
}

} // namespace

void TBoss::Load(const QString &Name)
{
    // Runs first, since the lines below copy the loaded fields into the widgets. Any widget may be
    // missing and is then skipped.
    TSignature::Load(Name);
    if (PostEdit)
        PostEdit->setKeyValue(PostID);
    if (CheckBox)
        CheckBox->setChecked(Check);
    if (FIOEdit)
        FIOEdit->setKeyValue(PersonID);
    mainSignaturesShowDate(DateEdit, SignDate);
    // Comes last because it looks the names up by the ids just set. The edits therefore show the
    // current names from the database, not the stored PostText.
    UpdateTexts();
}

void TBoss::Save(const QString &Name)
{
    // The fields are taken from the widgets before the base class stores them. A missing widget
    // counts as id 0, empty text or an unticked box.
    PostID = PostEdit ? PostEdit->KeyValue() : 0;
    PostText = PostEdit ? PostEdit->Text() : QString();
    Check = CheckBox && CheckBox->isChecked();
    PersonID = FIOEdit ? FIOEdit->KeyValue() : 0;
    // ToTemporaryTable passes the same 21 to xp_f_get_mid_fio for the signers, while the names
    // shown on screen are fetched with 0.
    FIOFormat = 21;
    SignDate = mainSignaturesReadDate(DateEdit);
    TSignature::Save(Name);
}

void TBoss::UpdateTexts()
{
    if (PostEdit)
        PostEdit->setText(GetSignerPosition(PostEdit->KeyValue()));
    if (FIOEdit)
        FIOEdit->setText(GetSignerFIO(FIOEdit->KeyValue()));
}

void TBoss::SelectPost(bool ReadOnly)
{
    if (!PostEdit || !FIOEdit)
        return;
    // With no person chosen, any offered post may be picked and a holder of it is filled in. With
    // a person chosen, for example id 31, only posts of person 31 are offered and the person
    // stays. Just the ids change here; the texts follow with UpdateTexts.
    if (FIOEdit->KeyValue() < 1) {
        PostEdit->setKeyValue(SelectSignerPosition(ReadOnly, 0));
        if (PostEdit->KeyValue() > 0) {
            QVariant v;
            // The last argument is the default: a post nobody holds gives person 0. When there are
            // several holders, no ORDER BY fixes which one is taken.
            xpDataModule()->GetValueFromSQLDef(
                v, xp::format(QStringLiteral("SELECT pf.mid FROM xp_personal_file pf WHERE pf.\"Position\" = %d LIMIT 1"),
                              {PostEdit->KeyValue()}),
                0);
            FIOEdit->setKeyValue(v.toInt());
        }
    } else {
        PostEdit->setKeyValue(SelectSignerPosition(ReadOnly, FIOEdit->KeyValue()));
    }
}

void TBoss::SelectPerson()
{
    if (!PostEdit || !FIOEdit)
        return;
    // A post already chosen limits the list to its holders; post 0 leaves it open.
    FIOEdit->setKeyValue(SelectSignerPerson(false, PostEdit->KeyValue()));
    if (FIOEdit->KeyValue() <= 0)
        return;
    qint32 post = 0;
    QString name;
    // The post follows the person: choosing someone who holds post 7 sets post 7 and its name. If
    // no position is found, the post already in the edit is left alone.
    if (mainSignaturesPostOf(FIOEdit->KeyValue(), post, name)) {
        PostEdit->setKeyValue(post);
        PostEdit->setText(name);
    }
}

// The texts stay on screen until UpdateTexts is called.
void TBoss::Clear()
{
    if (PostEdit)
        PostEdit->setKeyValue(0);
    if (FIOEdit)
        FIOEdit->setKeyValue(0);
}

void TFooter::Load(const QString &Name)
{
    TSignature::Load(Name);
    mainSignaturesShowDate(DateEdit, SignDate);
}

void TFooter::Save(const QString &Name)
{
    SignDate = mainSignaturesReadDate(DateEdit);
    // This block has no tick box of its own, so it is stored as switched on.
    Check = true;
    TSignature::Save(Name);
}

void THideSignInf::Load(const QString &Name)
{
    TSignature::Load(Name);
    if (CheckBox)
        CheckBox->setChecked(Check);
}

void THideSignInf::Save(const QString &Name)
{
    Check = CheckBox && CheckBox->isChecked();
    TSignature::Save(Name);
}

namespace {

qint32 mainSignaturesFirstHolder(qint32 PostId)
{
    QVariant v;
    xpDataModule()->GetValueFromSQLDef(
        v, xp::format(QStringLiteral("SELECT pf.mid FROM xp_personal_file pf \r\nWHERE pf.\"Position\" = %d LIMIT 1"), {PostId}),
        0);
    return v.toInt();
}

// Blank or non-numeric text gives 0, the value used here for "no id": " 12 " gives 12, "abc" gives
// 0.
qint32 mainSignaturesInt(const QString &Text)
{
    return Text.trimmed().isEmpty() ? 0 : Text.trimmed().toInt();
}

} // namespace

void TSignTable::SetRow(TcxTreeListNode *Node, qint32 PostId, qint32 PersonId, const QString &Post, const QString &Fio,
                        bool ReadOnly)
{
    if (!Node)
        return;
    Node->setValue(PostIDColumn->GetItemIndex(), PostId);
    Node->setValue(FIOIDColumn->GetItemIndex(), PersonId);
    Node->setValue(PostColumn->GetItemIndex(), Post);
    Node->setValue(FIOColumn->GetItemIndex(), Fio);
    Node->setValue(ReadOnlyColumn->GetItemIndex(), ReadOnly);
}

void TSignTable::ResetRow(TcxTreeListNode *Node)
{
    // Both ids are 0, so the row counts as unfilled and SelectPost offers the unrestricted post
    // list for it.
    SetRow(Node, 0, 0, QStringLiteral("нет"), QStringLiteral("не выбран"), true);
}

void TSignTable::AddRow()
{
    ResetRow(Tree->Add());
    UpdateView();
}

void TSignTable::DeleteFocusedRow()
{
    if (TcxTreeListNode *node = Tree->GetFocusedNode())
        node->Delete();
}

void TSignTable::UpdateView()
{
    Tree->FullRefresh();
}

void TSignTable::Load(const QString &Name)
{
    // Rows are stored as FIO_int0, FIO_int1 and so on, and the first missing number ends the list:
    // with 0, 1 and 3 stored, two rows are loaded. The rows are added to those already in the
    // grid, so the grid should be empty before this call.
    for (int i = 0;; ++i) {
        const QString n = QString::number(i);
        if (!Connector()->ValueExists(Name, QStringLiteral("FIO_int") + n))
            break;
        const bool readOnly = mainSignaturesInt(Connector()->ReadValue(Name, QStringLiteral("ReadOnly") + n)) > 0;
        const QString fio = Connector()->ReadValue(Name, QStringLiteral("FIO") + n);
        const QString post = Connector()->ReadValue(Name, QStringLiteral("Position") + n);
        const qint32 person = mainSignaturesInt(Connector()->ReadValue(Name, QStringLiteral("FIO_int") + n));
        const qint32 postId = mainSignaturesInt(Connector()->ReadValue(Name, QStringLiteral("Position_int") + n));
        SetRow(Tree->Add(), postId, person, post, fio, readOnly);
    }
    UpdateView();
}

void TSignTable::Save(const QString &Name)
{
    // The old list goes only with the whole new one: a failed write keeps it.
    TxpTransaction transaction(dataModule());
    // Needed when the list got shorter: going from three rows to two would otherwise leave
    // FIO_int2 behind, and Load would bring the deleted signer back.
    Connector()->DeleteValues(Name);
    for (int i = 0; i < Tree->GetRowsCount(); ++i) {
        const TcxTreeListNode *node = Tree->getItem(i);
        const QString n = QString::number(i);
        QString post = node->getValue(PostColumn->GetItemIndex()).toString();
        // An empty post is stored as a single space, and Load does not trim it.
        if (post.isEmpty())
            post = QStringLiteral(" ");
        // Written for every row, even with person 0, because Load and ToTemporaryTable use this
        // value to find out whether the row exists.
        Connector()->WriteValue(Name, QStringLiteral("FIO_int") + n,
                                QString::number(node->getValue(FIOIDColumn->GetItemIndex()).toInt()));
        Connector()->WriteValue(Name, QStringLiteral("FIO") + n, node->getValue(FIOColumn->GetItemIndex()).toString());
        Connector()->WriteValue(Name, QStringLiteral("Position_int") + n,
                                QString::number(node->getValue(PostIDColumn->GetItemIndex()).toInt()));
        Connector()->WriteValue(Name, QStringLiteral("Position") + n, post);
        Connector()->WriteValue(Name, QStringLiteral("ReadOnly") + n,
                                node->getValue(ReadOnlyColumn->GetItemIndex()).toBool() ? QStringLiteral("1")
                                                                                        : QStringLiteral("0"));
    }
    transaction.Commit();
}

void TSignTable::SelectPost(bool ReadOnly)
{
    TcxTreeListNode *node = Tree->GetFocusedNode();
    if (!node)
        return;
    // For a read-only call the focused row is turned back into the placeholder, and no lookup
    // opens.
    if (ReadOnly) {
        ResetRow(node);
    } else if (node->getValue(PostIDColumn->GetItemIndex()).toInt() == 0) {
        const qint32 post = SelectSignerPosition(ReadOnly, 0);
        node->setValue(PostIDColumn->GetItemIndex(), post);
        node->setValue(PostColumn->GetItemIndex(), GetSignerPosition(post));
        // A new row with ids 0 and 0 where post 7 is picked gets a holder of post 7, say 31, and
        // becomes 7 and 31. With no post picked, the person in the row is kept.
        if (post != 0) {
            const qint32 person = mainSignaturesFirstHolder(post);
            node->setValue(FIOIDColumn->GetItemIndex(), person);
            node->setValue(FIOColumn->GetItemIndex(),
                           mainSignaturesString(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0) "), {person})));
        }
    } else {
        // The row already has a post, so the choice is limited to posts of its person, and the
        // person is not changed. If the person id is 0, the list is not limited.
        const qint32 post = SelectSignerPosition(ReadOnly, node->getValue(FIOIDColumn->GetItemIndex()).toInt());
        node->setValue(PostIDColumn->GetItemIndex(), post);
        node->setValue(PostColumn->GetItemIndex(), GetSignerPosition(post));
    }
    UpdateView();
}

void TSignTable::SelectPerson(bool ReadOnly)
{
    TcxTreeListNode *node = Tree->GetFocusedNode();
    if (!node)
        return;
    // The post in the row narrows the list. In a read-only call the result is 0, which clears the
    // person but leaves the post.
    const qint32 person = SelectSignerPerson(ReadOnly, node->getValue(PostIDColumn->GetItemIndex()).toInt());
    node->setValue(FIOIDColumn->GetItemIndex(), person);
    node->setValue(FIOColumn->GetItemIndex(), GetSignerFIO(person));
    if (person != 0) {
        qint32 post = 0;
        QString name;
        // The person's own post replaces the one in the row; without a known position the old post
        // remains.
        if (mainSignaturesPostOf(person, post, name)) {
            node->setValue(PostIDColumn->GetItemIndex(), post);
            node->setValue(PostColumn->GetItemIndex(), name);
        }
    }
    UpdateView();
}

void TSignTable::ToTemporaryTable(const QString &Name, TxpMemParamManager &Params)
{
    Params.SetParam(QStringLiteral("SignaturesDone"), QStringLiteral("1"));
    // Creating this object drops and recreates tmpSignatures, so signers of an earlier report are
    // gone and the table exists even when the list is empty.
    TTemporaryTable table;
    for (int i = 0;; ++i) {
        const QString n = QString::number(i);
        if (!Connector()->ValueExists(Name, QStringLiteral("FIO_int") + n))
            break;
        const qint32 person = mainSignaturesInt(Connector()->ReadValue(Name, QStringLiteral("FIO_int") + n));
        const QString post = Connector()->ReadValue(Name, QStringLiteral("Position") + n);
        // The name is built anew from the person id in the report's format; the name stored with
        // the row is not used.
        const QString fio = mainSignaturesString(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 21)"), {person}));
        table.AddSigner(post, fio, QString(), person);
    }
}

TTemporaryTable::TTemporaryTable()
{
    // A temporary table belongs to its database session, so a report has to read it over the same
    // connection. The drop allows several reports in one session.
    xpDataModule()->ExecuteSQL(QStringLiteral(
        " DROP TABLE IF EXISTS tmpSignatures;  CREATE TEMPORARY TABLE tmpSignatures  ( rank varchar(255),    post "
        "varchar(255),    FIO varchar(255),     sorting smallint,     signrole varchar(255),    mid int  ) "));
}

void TTemporaryTable::AddSigner(const QString &Post, const QString &Fio, const QString &Role, qint32 PersonId)
{
    // The INSERT names no columns, so the SELECT must keep the order of CREATE TABLE: rank, post,
    // FIO, sorting, signrole, mid. The row is drawn from the personal file, so a person without
    // one adds nothing. The rank is NULL both for 'без звания' and when no rank is found.
    // SqlStringLiteral supplies the quotes around the texts.
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral(" INSERT INTO tmpSignatures   SELECT NULLIF(mr.title, 'без звания') as title, %0:s as post, %1:s as "
                       "FIO, 0, %2:s as signrole, mid   FROM xp_personal_file pf   LEFT JOIN military_rank mr ON "
                       "mr.id_mil_rank = pf.\"MilitaryRank\"  WHERE pf.mid = %3:d "),
        {SqlStringLiteral(Post), SqlStringLiteral(Fio), SqlStringLiteral(Role), PersonId}));
}

qint32 SelectSignerPerson(bool ReadOnly, qint32 PostId)
{
    if (ReadOnly)
        return 0;
    // Offers people who are teachers, have a position and are marked as working. The EXISTS
    // bracket stays open here so that the post condition can still go inside it; PostId 7 adds "
    // AND p.pid = 7" before the closing bracket.
    QString condition = QStringLiteral(
        "EXISTS(SELECT 1 FROM teachers t  JOIN xp_personal_file pf ON pf.mid = people.mid   JOIN positions p ON p.pid = "
        "pf.\"Position\"  WHERE t.mid = people.mid AND pf.WorkStatus = 'Работает' ");
    if (PostId != 0)
        condition += QStringLiteral(" AND p.pid = ") + QString::number(PostId);
    condition += QStringLiteral(")");
    return SelectFromTable(QStringLiteral("people"), QStringLiteral("mid"), QStringLiteral("xp_f_get_mid_fio(mid,0) as \"ФИО\""),
                           QString(), condition, false, QVariant(), QString(), QString());
}

qint32 SelectSignerPosition(bool ReadOnly, qint32 PersonId)
{
    if (ReadOnly)
        return 0;
    // For a given person the posts come from vw_all_staff; for id 0 the list holds the posts of
    // teachers marked as working, so vacant posts are not offered.
    const QString condition =
        PersonId != 0
            ? xp::format(QStringLiteral("\r\nEXISTS ( \r\nSELECT 1 \r\nFROM teachers t \r\nJOIN  vw_all_staff vas ON vas.mid = "
                                        "t.mid \r\nWHERE vas.positionid = positions.pid AND vas.mid = %0:d \r\n) "),
                         {PersonId})
            : QStringLiteral(" EXISTS(SELECT 1 FROM teachers t  JOIN  xp_personal_file pf ON pf.mid = t.mid  WHERE "
                             "pf.\"Position\" = positions.pid AND pf.WorkStatus = 'Работает')");
    // A null razdel is shown like 0, while a civil_or_military other than 0 or 1 leaves its column
    // empty, as that CASE has no ELSE.
    const QString fields = QStringLiteral(
        "main_position_code as \"Код\", name as \"Полное название\", shortname as \"Сокр. название\", "
        "CASE civil_or_military WHEN 0 THEN 'Гражданский' WHEN 1 THEN 'Военный' END as \"Гражд./ военный\", "
        "CASE coalesce(razdel, 0) WHEN 0 THEN 'Польз.' WHEN 1 THEN '101600' WHEN 2 THEN '300330' WHEN 3 THEN '300500' END "
        "as \"Классификатор\"");
    return SelectFromTable(QStringLiteral("positions"), QStringLiteral("pid"), fields, QString(), condition, false, QVariant(),
                           QString(), QString());
}

QString GetSignerFIO(qint32 PersonId)
{
    return mainSignaturesString(xp::format(QStringLiteral("SELECT xp_f_get_mid_FIO(%d,0)"), {PersonId}));
}

QString GetSignerPosition(qint32 PostId)
{
    return mainSignaturesString(xp::format(QStringLiteral("SELECT name FROM positions WHERE pid = %d"), {PostId}));
}
