#pragma once

// The base of the row editor of a demand's disciplines: the row names a
// discipline, a group or a cycle of disciplines, chosen with the picker.
// Not registered: the row editor derives from it, binds the picker's change
// event to qdmBtDisciplinePropertiesChange and names the table.

#include "xpEditFormUnit.h"

class QLabel;
class TqdmButtonEdit;

class TxpQDemandDisciplinesEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpQDemandDisciplinesEditForm(QObject *Owner = nullptr);

    QLabel *cxLbDiscipline = nullptr;
    TqdmButtonEdit *qdmBtDiscipline = nullptr;
    QLabel *cxLbIndex = nullptr;
    QLabel *cxLbIndexName = nullptr;

    // "D" discipline, "G" group of disciplines, "C" cycle; set before the show.
    QString ItemKind;
    // The item a new row takes, 0 for none.
    qint32 PresetKey = 0;

    void FormCreate() override;
    void OnDoShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void qdmBtDisciplinePropertiesChange();
    void TableAfterPost();

    // The row's column of the kind: cid, dis_group_id or dis_cycle_id.
    QString KindColumn() const;

protected:
    TxpQDemandDisciplinesEditForm(QObject *Owner, TDeferredCreate);

private:
    void buildUi();
};
