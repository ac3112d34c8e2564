/*
 * Edits one level name in xp_news_levels and guards it in ValidateData, which turns down blank
 * names, duplicates and changes to built-in levels, in that order.
 */
#include "xpNewsLevelEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

TxpNewsLevelEditForm::TxpNewsLevelEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// The "Отчет ZAV" box of the design is bound to nothing and is left out.
void TxpNewsLevelEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpNewsLevelEditForm"));
    Table->SetTableName(QStringLiteral("xp_news_levels"));
    Table->KeyField = QStringLiteral("news_level_id");
    xp::TRefBookEditors e(this);
    edtLevel = e.Text(QStringLiteral("edtLevel"), QStringLiteral("Уровень мероприятия"), QStringLiteral("news_level"), 255);
}

// Levels from 10001 on are built in and stay as they are.
bool TxpNewsLevelEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    constexpr auto info = xp::TRefBookBox::Information;
    const QString level = edtLevel->Text();
    if (xp::isBlank(level, true))
        return xp::refuseCheck(edtLevel, QStringLiteral("Укажите уровень."), info);
    // SqlStringLiteral makes the typed text a quoted literal, so an apostrophe in a name doesn't
    // break the statement.
    QString sql = QStringLiteral("SELECT count(*) FROM xp_news_levels WHERE news_level = ") + SqlStringLiteral(level);
    // A stored record leaves itself out of the count, or saving it under an unchanged name would
    // be refused as a duplicate. For ID 12 the query ends in "news_level_id <> 12".
    if (!IsNewRecord())
        sql += QStringLiteral(" AND news_level_id <> ") + QString::number(xp::varToInt64(ID));
    QVariant count;
    xpDataModule()->GetValueFromSQL(count, sql);
    if (!xp::varIsEmptyOrNull(count) && xp::varToInt64(count) > 0)
        return xp::refuseCheck(edtLevel, QStringLiteral("Такой уровень уже существует."), info);
    // The limit is inclusive: 10000 can still be changed, 10001 can't. A new record has no key to
    // compare yet and passes.
    if (!IsNewRecord() && xp::varToInt64(ID) >= 10001)
        return xp::refuseCheck(edtLevel, QStringLiteral("Невозможно изменить значение по умолчанию."), info);
    return true;
}

void TxpNewsLevelEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
