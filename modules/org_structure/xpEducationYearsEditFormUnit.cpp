/*
 * Edits one EducationYears row. The number is bound to the row, but the name and the archive flag
 * sit in plain editors that LoadData fills and SaveData writes back. ValidateData looks at blank
 * fields, then at a duplicate number, and only for a ticked archive box at the groups and
 * curricula that still use the year.
 */
#include "xpEducationYearsEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

namespace {

} // namespace

TxpEducationYearsEditForm::TxpEducationYearsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpEducationYearsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpEducationYearsEditForm"));
    Table->SetTableName(QStringLiteral("EducationYears"));
    Table->KeyField = QStringLiteral("eyid");
    xp::TRefBookEditors e(this);
    edtEducationYearsNumber =
        e.Text(QStringLiteral("edtEducationYearsNumber"), QStringLiteral("Номер"), QStringLiteral("number"), 2);
    xp::setDigitsOnly(edtEducationYearsNumber);
    edtName = e.PlainText(QStringLiteral("edtName"), QStringLiteral("Название"), 500);
    chkArchive = new TcxCheckBox(ClientPanel);
    chkArchive->setObjectName(QStringLiteral("chkArchive"));
    chkArchive->setText(QStringLiteral("Архив"));
    e.Row(QString(), chkArchive);
    // textEdited and clicked fire for the user's input only, so LoadData can set both editors
    // without marking the form modified.
    connect(edtName, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    connect(chkArchive, &QCheckBox::clicked, this, [this] { MarkModified(); });
}

void TxpEducationYearsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *name = xp::rowField(this, QStringLiteral("name"));
    edtName->setText(name ? name->AsString() : QString());
    TField *archive = xp::rowField(this, QStringLiteral("archive"));
    // A missing or null flag counts as not archived.
    chkArchive->setChecked(archive && !archive->IsNull() && archive->AsBoolean());
}

bool TxpEducationYearsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите Название."));
    const QString numberText = edtEducationYearsNumber->Text();
    if (xp::isBlank(numberText, false))
        return xp::refuseCheck(edtEducationYearsNumber, QStringLiteral("Укажите Номер."));
    // A new record has no key of its own to leave out of the search, so 0 is used for it.
    const qint64 key = IsNewRecord() ? 0 : xp::varToInt64(ID);
    const qint64 number = numberText.trimmed().toLongLong();
    QVariant same;
    // With key 7 and number 3 this counts the other rows numbered 3 but not row 7 itself, so an
    // unchanged record passes.
    xpDataModule()->GetValueFromSQL(
        same, xp::format(QStringLiteral("SELECT COALESCE((SELECT COUNT(*) FROM EducationYears WHERE eyid <> %s and number "
                                        "= %d), 0)"),
                         {QString::number(key), number}));
    if (!xp::varIsEmptyOrNull(same) && xp::varToInt64(same) > 0)
        return xp::refuseCheck(edtEducationYearsNumber, QStringLiteral("Запись с данным номером уже существует."));
    if (!chkArchive->isChecked())
        return true;
    // Groups are matched by the course number, not by the key. string_agg puts one name on each
    // line for the message and gives null when no group matches.
    const QString groups = xp::sqlText(xp::format(
        QStringLiteral("SELECT string_agg(name, E'\\r\\n' ORDER BY name) FROM groupname WHERE yeargraduation = 0 AND year = %d"),
        {number}));
    if (!groups.isEmpty())
        return xp::refuseCheck(chkArchive,
                               QStringLiteral("Нельзя добавить в архив. Существуют текущие группы: \r\n") + groups);
    // Curricula are matched by the key eyid. The inner GROUP BY leaves one row per curriculum;
    // without it a curriculum with several terms in this year would be listed once for each of
    // them.
    const QString curricula = xp::sqlText(xp::format(
        QStringLiteral("SELECT string_agg(cname, E'\\r\\n' ORDER BY cname) FROM (SELECT c.idcurriculum, c.cname FROM curriculum "
                       "c JOIN curriculum_detail cd ON cd.idcurriculum = c.idcurriculum JOIN study_by_terms sbt ON "
                       "sbt.id_curr_detail = cd.id_curr_detail WHERE sbt.eyid = %d AND c.confirm_date IS NOT NULL AND "
                       "c.close_date IS NULL GROUP BY c.idcurriculum) t"),
        {key}));
    if (!curricula.isEmpty())
        return xp::refuseCheck(chkArchive, QStringLiteral("Нельзя добавить в архив. Существуют утвержденных УП с "
                                                          "распределением на выбранном курсе: \r\n")
                                               + curricula);
    return true;
}

void TxpEducationYearsEditForm::SaveData()
{
    // The two plain editors reach the row only here, so this has to come before the base saves it.
    if (Table->Active() && !Table->ReadOnly) {
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"name")->SetAsString(edtName->text());
        Table->FieldByName(u"archive")->SetAsBoolean(chkArchive->isChecked());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
