/*
 * Edits one discipline row with a volume in hours, held in labour_intensity. The protected
 * constructor builds the controls for a given table and key field, so a derived form can reuse
 * them for another table. LoadData and SaveData move the volume between the control and the row,
 * and ValidateItem insists on a discipline.
 */
#include "xpQDemandTSUEditFormUnit.h"

#include "qdmButtonEdit.h"

#include <QDoubleSpinBox>
#include <QLabel>

// The delegated constructor has built the controls by the time this body runs. FinishCreate is
// called here and not there, so a derived form can name itself and add its own parts before
// finishing.
TxpQDemandTSUEditForm::TxpQDemandTSUEditForm(QObject *Owner)
    : TxpQDemandTSUEditForm(Owner, QStringLiteral("tmp_q_tsu"), QStringLiteral("q_tsu_id"))
{
    setObjectName(QStringLiteral("xpQDemandTSUEditForm"));
    FinishCreate();
}

TxpQDemandTSUEditForm::TxpQDemandTSUEditForm(QObject *Owner, const QString &TableName, const QString &KeyField)
    : TxpQDemandItemEditForm(Owner, TableName, KeyField)
{
    setWindowTitle(QStringLiteral("Дисциплина"));
    addRow(label("cxLabel2", QStringLiteral("Дисциплина")), qdmBtDiscipline);
    RxDBlaborcontentEdit = volumeEdit("RxDBlaborcontentEdit", 9999.99);
    addRow(label("cxLabel1", QStringLiteral("Трудоемкость, всего часов")), RxDBlaborcontentEdit);
    connect(RxDBlaborcontentEdit, &QDoubleSpinBox::editingFinished, this, [this] {
        Guard(QStringLiteral("RxDBlaborcontentEditEditingDone"), [this] { RxDBlaborcontentEditEditingDone(); });
    });
    resize(520, 150);
}

void TxpQDemandTSUEditForm::LoadData()
{
    TxpQDemandItemEditForm::LoadData();
    RxDBlaborcontentEdit->setValue(fieldValue(QStringLiteral("labour_intensity")).toDouble());
}

QString TxpQDemandTSUEditForm::DisciplineFilter()
{
    // Without an allowed list the filter is an empty string, which adds no condition.
    const QString allowed = IntegerList(textParam(QStringLiteral("AllowedCIDs")));
    return allowed.isEmpty() ? QString() : QStringLiteral("cid in (") + allowed + QStringLiteral(")");
}

void TxpQDemandTSUEditForm::RxDBlaborcontentEditEditingDone()
{
    // A warning only: the save is not blocked by it.
    if (RxDBlaborcontentEdit->value() <= 0)
        refuse(RxDBlaborcontentEdit, QStringLiteral("Трудоемкость (всего часов) должна быть больше нуля."));
}

bool TxpQDemandTSUEditForm::ValidateItem()
{
    // A key of 0 means that no discipline has been chosen.
    if (qdmBtDiscipline->KeyValue() == 0)
        return refuse(qdmBtDiscipline, QStringLiteral("Укажите дисциплину."));
    return true;
}

void TxpQDemandTSUEditForm::SaveData()
{
    writeKeyAndCourse();
    setField(QStringLiteral("labour_intensity"), RxDBlaborcontentEdit->value());
    Accepted = true;
    TxpQDemandItemEditForm::SaveData();
}
