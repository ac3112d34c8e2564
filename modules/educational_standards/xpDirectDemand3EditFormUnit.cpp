/*
 * Edits one row of tmp_dd3: a discipline and its labour intensity, which may be fractional and may
 * be capped by MaxIntensity. The hook at the end of editing leaves its verdict in IntensityValid,
 * and ValidateData refuses to go on while that is false. EditorTextsFit prepares the text for the
 * bound field, StoreValues writes the number, and AfterPost then refreshes the row's competence
 * list in the database.
 */
#include "xpDirectDemand3EditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QFormLayout>
#include <QLineEdit>

TxpDirectDemand3EditForm::TxpDirectDemand3EditForm(QObject *Owner) : TxpDirectDemandEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpDirectDemand3EditForm"));
    setWindowTitle(QStringLiteral("Требование к дисциплине"));
    Table->SetTableName(QStringLiteral("tmp_dd3"));
    Table->KeyField = QStringLiteral("direct_demand3_id");
    auto *form = new QFormLayout(ClientPanel);
    qdmBtDiscipline = new TqdmButtonEdit(ClientPanel);
    qdmBtDiscipline->setObjectName(QStringLiteral("qdmBtDiscipline"));
    qdmBtDiscipline->setReadOnly(true);
    form->addRow(QStringLiteral("Дисциплина"), qdmBtDiscipline);
    cxDBTxtEdtLbIntens = xp::record_form::DBText(ClientPanel, DataSource, "cxDBTxtEdtLbIntens", "labour_intensity");
    form->addRow(QStringLiteral("Трудоёмкость\r\n(зач. ед.)"), cxDBTxtEdtLbIntens);
    // The text edit keeps the hook without calling it: the end of editing does.
    RunHookOnEditingDone(cxDBTxtEdtLbIntens, QStringLiteral("cxDBTxtEdtLbIntenscxEditPropertiesValidate"),
                         [this](QVariant &V, QString &E, bool &F) { cxDBTxtEdtLbIntenscxEditPropertiesValidate(V, E, F); });
    Table->AfterOpen = [this](TBufDataset &) { TableAfterOpen(); };
    setFixedSize(420, 170);
    FinishCreate();
}

void TxpDirectDemand3EditForm::FormCreate()
{
    TxpDirectDemandEditForm::FormCreate();
    qdmBtDiscipline->setConnection(dataModule().qdmConnection());
    qdmBtDiscipline->setDBTableName(QStringLiteral("courses"));
    qdmBtDiscipline->setDBKeyFieldName(QStringLiteral("cid"));
    qdmBtDiscipline->setDBLookUpCaption(QStringLiteral("Дисциплины"));
    qdmBtDiscipline->setDBFields(QStringLiteral("course_index \"Индекс\", title \"Дисциплина\""));
    // Uses the aliases defined in setDBFields: index and title joined by a blank, or the title
    // alone when the index is null or empty.
    qdmBtDiscipline->setDBLookFieldName(
        QStringLiteral("case when ifnull(\"Индекс\", '') <> '' then \"Индекс\" || ' ' || \"Дисциплина\" else \"Дисциплина\" end"));
    qdmBtDiscipline->ShowValueOf(0);
    IntensityValid = true;
}

qint32 TxpDirectDemand3EditForm::TargetId() const
{
    return qdmBtDiscipline->KeyValue();
}

QWidget *TxpDirectDemand3EditForm::TargetControl() const
{
    return qdmBtDiscipline;
}

void TxpDirectDemand3EditForm::TableAfterOpen()
{
    TxpEditForm::TableAfterOpen();
}

// Shows the discipline of the loaded record, and resets the button to key 0 when there is none, so
// the choice from a previously loaded record doesn't linger.
void TxpDirectDemand3EditForm::LoadData()
{
    TxpDirectDemandEditForm::LoadData();
    TField *cid = Table->FindField(QStringLiteral("cid"));
    if (cid && !cid->IsNull())
        qdmBtDiscipline->ShowValueOf(cid->AsInteger());
    else
        qdmBtDiscipline->ShowValueOf(0);
}

// A limit below 1 means no cap. With a limit of 10, "10" passes and "10.5" is refused; with a
// limit of 0 both pass. Empty text is accepted and leaves IntensityValid true.
void TxpDirectDemand3EditForm::cxDBTxtEdtLbIntenscxEditPropertiesValidate(QVariant &DisplayValue, QString &ErrorText, bool &Error)
{
    IntensityValid = true;
    const QString text = DisplayValue.toString().trimmed();
    if (text.isEmpty())
        return;
    double value = 0;
    const qint32 limit = MaxIntensity();
    if (!ParseNumber(text, value))
        ErrorText = QStringLiteral("Некорректно указана трудоёмкость.");
    else if (value <= 0)
        ErrorText = QStringLiteral("Трудоёмкость должна быть больше нуля.");
    else if (limit >= 1 && value > limit)
        ErrorText = xp::format(QStringLiteral("Трудоёмкость превосходит общее ограничение (%d)."), {limit});
    else
        return;
    Error = true;
    IntensityValid = false;
    cxDBTxtEdtLbIntens->setFocus();
}

bool TxpDirectDemand3EditForm::ValidateData()
{
    if (!TxpDirectDemandEditForm::ValidateData())
        return false;
    if (!IntensityValid)
        return false;
    // Uniqueness is tested only after a discipline is known to be chosen.
    return TargetChosen() && TargetUnique();
}

// Not a pure test: it may rewrite the editor's text, turning "2,5" into "2.5", and on failure it
// warns the user itself.
bool TxpDirectDemand3EditForm::EditorTextsFit()
{
    double value = 0;
    const QString text = cxDBTxtEdtLbIntens->text().trimmed();
    if (text.isEmpty() || ParseNumber(text, value)) {
        // The field takes the point only.
        if (text.contains(u','))
            cxDBTxtEdtLbIntens->setText(QString(text).replace(u',', u'.'));
        return true;
    }
    // What the end of editing would have found.
    QVariant v = text;
    QString error;
    bool failed = false;
    // Called by hand to get its message. The text is non-empty and has just failed to parse, so
    // the first error branch is taken; it also clears IntensityValid and moves the focus to the
    // editor.
    cxDBTxtEdtLbIntenscxEditPropertiesValidate(v, error, failed);
    ShowWarning(error);
    return false;
}

// Text that can't be parsed is stored as 0, so the field gets a number either way.
void TxpDirectDemand3EditForm::StoreValues()
{
    double value = 0;
    if (!ParseNumber(cxDBTxtEdtLbIntens->text(), value))
        value = 0;
    SetFieldValue(QStringLiteral("labour_intensity"), RoundOne(value));
}

// Runs after the post because the subquery takes cid from the stored row. It joins with commas the
// codes of type 1 that are tied to both this standard and the row's course: codes A1 and A2 give
// "A1,A2". When none match, string_agg yields null and the column becomes null. The key limits the
// update to the row just posted.
void TxpDirectDemand3EditForm::AfterPost(qint32 Key)
{
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("update tmp_dd3 set competence = (select string_agg(cc.compet_code, ',') from competence_codes cc \r\n"
                       "  join competence_codes_courses ccc on ccc.compet_code_id = cc.compet_code_id \r\n"
                       " where cc.codetype = 1 and %0:d = any (cc.link_fgos) and ccc.cid = tmp_dd3.cid) \r\n"
                       "where direct_demand3_id = %1:d"),
        {StandardKey(), Key}));
}
