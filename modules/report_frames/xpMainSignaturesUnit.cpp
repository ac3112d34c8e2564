#include "xpMainSignaturesUnit.h"

#include "Format.h"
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
    if (!Edit || Edit->text().trimmed().isEmpty() || Edit->IsEmpty() || !Edit->Date().isValid())
        return TSignature::NoDate();
    return Edit->Date();
}

void mainSignaturesShowDate(xp::DateEdit *Edit, const QDate &Date)
{
    if (!Edit)
        return;
    if (Date.isValid() && Date != TSignature::NoDate() && Date >= QDate(1899, 12, 31))
        Edit->setDate(Date);
    else
        Edit->setDate(QDate());
}

} // namespace

void TBoss::Load(const QString &Name)
{
    TSignature::Load(Name);
    if (PostEdit)
        PostEdit->setKeyValue(PostID);
    if (CheckBox)
        CheckBox->setChecked(Check);
    if (FIOEdit)
        FIOEdit->setKeyValue(PersonID);
    mainSignaturesShowDate(DateEdit, SignDate);
    UpdateTexts();
}

void TBoss::Save(const QString &Name)
{
    PostID = PostEdit ? PostEdit->KeyValue() : 0;
    PostText = PostEdit ? PostEdit->Text() : QString();
    Check = CheckBox && CheckBox->isChecked();
    PersonID = FIOEdit ? FIOEdit->KeyValue() : 0;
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
    if (FIOEdit->KeyValue() < 1) {
        PostEdit->setKeyValue(SelectSignerPosition(ReadOnly, 0));
        if (PostEdit->KeyValue() > 0) {
            QVariant v;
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
    FIOEdit->setKeyValue(SelectSignerPerson(false, PostEdit->KeyValue()));
    if (FIOEdit->KeyValue() <= 0)
        return;
    auto q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT pos.pid, pos.\"name\" \r\nFROM positions pos \r\nJOIN xp_personal_file pf ON pos.pid = "
                       "pf.\"Position\" \r\nJOIN people p ON pf.mid = p.mid \r\nWHERE p.mid = %d \r\nLIMIT 1 "),
        {FIOEdit->KeyValue()}));
    if (q->RecordCount() == 1) {
        PostEdit->setKeyValue(q->FieldByName(QStringLiteral("pid"))->AsInteger());
        PostEdit->setText(q->FieldByName(QStringLiteral("name"))->AsString());
    }
}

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

qint32 SelectSignerPerson(bool ReadOnly, qint32 PostId)
{
    if (ReadOnly)
        return 0;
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
    const QString condition =
        PersonId != 0
            ? xp::format(QStringLiteral("\r\nEXISTS ( \r\nSELECT 1 \r\nFROM teachers t \r\nJOIN  vw_all_staff vas ON vas.mid = "
                                        "t.mid \r\nWHERE vas.positionid = positions.pid AND vas.mid = %0:d \r\n) "),
                         {PersonId})
            : QStringLiteral(" EXISTS(SELECT 1 FROM teachers t  JOIN  xp_personal_file pf ON pf.mid = t.mid  WHERE "
                             "pf.\"Position\" = positions.pid AND pf.WorkStatus = 'Работает')");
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
