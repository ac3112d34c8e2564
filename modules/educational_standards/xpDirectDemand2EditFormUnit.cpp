/*
 * Edits one row of tmp_dd2: a discipline picked through a lookup button and its total hours. The
 * hours are checked twice, by a hook when editing ends, which leaves its verdict in HoursValid,
 * and again in ValidateData before saving. The inherited form does the shared work and reaches the
 * chosen discipline through TargetId, TargetControl and TargetColumn.
 */
#include "xpDirectDemand2EditFormUnit.h"

#include "Field.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"

#include <QFormLayout>
#include <QLineEdit>

TxpDirectDemand2EditForm::TxpDirectDemand2EditForm(QObject *Owner) : TxpDirectDemandEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpDirectDemand2EditForm"));
    setWindowTitle(QStringLiteral("Требование к дисциплине"));
    Table->SetTableName(QStringLiteral("tmp_dd2"));
    Table->KeyField = QStringLiteral("direct_demand2_id");
    auto *form = new QFormLayout(ClientPanel);
    qdmBtDiscipline = new TqdmButtonEdit(ClientPanel);
    qdmBtDiscipline->setObjectName(QStringLiteral("qdmBtDiscipline"));
    qdmBtDiscipline->setReadOnly(true);
    form->addRow(QStringLiteral("Дисциплина"), qdmBtDiscipline);
    cxDBEdtHoursTotal = xp::record_form::DBText(ClientPanel, DataSource, "cxDBEdtHoursTotal", "hours_total");
    form->addRow(QStringLiteral("Всего часов"), cxDBEdtHoursTotal);
    // The text edit keeps the hook without calling it: the end of editing does.
    RunHookOnEditingDone(cxDBEdtHoursTotal, QStringLiteral("cxDBEdtHoursTotalcxEditPropertiesValidate"),
                         [this](QVariant &V, QString &E, bool &F) { cxDBEdtHoursTotalcxEditPropertiesValidate(V, E, F); });
    Table->AfterOpen = [this](TBufDataset &) { TableAfterOpen(); };
    setFixedSize(420, 160);
    FinishCreate();
}

void TxpDirectDemand2EditForm::FormCreate()
{
    TxpDirectDemandEditForm::FormCreate();
    qdmBtDiscipline->setConnection(dataModule().qdmConnection());
    qdmBtDiscipline->setDBTableName(QStringLiteral("courses"));
    qdmBtDiscipline->setDBKeyFieldName(QStringLiteral("cid"));
    qdmBtDiscipline->setDBLookUpCaption(QStringLiteral("Дисциплины"));
    qdmBtDiscipline->setDBFields(QStringLiteral("title \"Дисциплина\", course_index \"Индекс\""));
    // Built on the column aliases given to setDBFields, so the two must change together. Index
    // "B1" with title "Physics" shows as "B1 Physics"; a null or empty index leaves the title
    // alone.
    qdmBtDiscipline->setDBLookFieldName(
        QStringLiteral("case when ifnull(\"Индекс\", '') <> '' then \"Индекс\" || ' ' || \"Дисциплина\" else \"Дисциплина\" end"));
    qdmBtDiscipline->ShowValueOf(0);
    HoursValid = true;
}

qint32 TxpDirectDemand2EditForm::TargetId() const
{
    return qdmBtDiscipline->KeyValue();
}

QWidget *TxpDirectDemand2EditForm::TargetControl() const
{
    return qdmBtDiscipline;
}

// Shows the stored discipline once the table is open. With a null or absent cid the button keeps
// what it showed before, which FormCreate set to key 0.
void TxpDirectDemand2EditForm::TableAfterOpen()
{
    TxpEditForm::TableAfterOpen();
    TField *cid = Table->FindField(QStringLiteral("cid"));
    if (cid && !cid->IsNull())
        qdmBtDiscipline->ShowValueOf(cid->AsInteger());
}

// Clears the old verdict first, so a corrected value isn't held back by an earlier error. Empty
// text passes here and is caught in ValidateData. "12" passes, "0" is refused as not positive, and
// "1.5" as not a whole number.
void TxpDirectDemand2EditForm::cxDBEdtHoursTotalcxEditPropertiesValidate(QVariant &DisplayValue, QString &ErrorText, bool &Error)
{
    HoursValid = true;
    const QString text = DisplayValue.toString().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const qint64 hours = text.toLongLong(&ok);
    if (!ok)
        ErrorText = QStringLiteral("Некорректно указаны часы.");
    else if (hours <= 0)
        ErrorText = QStringLiteral("Часы должны быть больше нуля.");
    else
        return;
    Error = true;
    HoursValid = false;
    cxDBEdtHoursTotal->setFocus();
}

bool TxpDirectDemand2EditForm::ValidateData()
{
    if (!TxpDirectDemandEditForm::ValidateData())
        return false;
    // The parse below checks only that the text is a whole number; zero and negative hours are
    // stopped by this flag.
    if (!HoursValid)
        return false;
    if (!TargetChosen())
        return false;
    bool ok = false;
    cxDBEdtHoursTotal->text().trimmed().toLongLong(&ok);
    if (!ok)
        return Refuse(cxDBEdtHoursTotal, QStringLiteral("Некорректно указаны часы."), false);
    return TargetUnique();
}

// Stricter on size than the hook: 3000000000 parses as a 64-bit number there but doesn't fit the
// 32-bit int tried here. Empty text is let through, since ValidateData has its own message for it.
bool TxpDirectDemand2EditForm::EditorTextsFit()
{
    const QString text = cxDBEdtHoursTotal->text().trimmed();
    bool ok = false;
    text.toInt(&ok);
    return ok || text.isEmpty();
}
