#pragma once

// The intermediate attestation (exams, credits) of one cathedra's
// disciplines in one term: a read-only list with its own cathedra, school
// year and term lists, loaded under the cathedra views' indicator.

#include "xpLookFormUnit.h"

#include <QPointer>

class QPushButton;
class TcxComboBox;
#include "CathedraViewLoading.h"

class TxpCathedrasAttScheduleForm : public TxpLookForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpCathedrasAttScheduleForm(QObject *Owner = nullptr);

    TcxComboBox *cxCathedra = nullptr;
    TcxComboBox *cxSchoolyear = nullptr;
    TcxComboBox *cxSemester = nullptr;
    QPushButton *ReloadButton = nullptr;
    QPushButton *ExportButton = nullptr;

    bool FirstShow = false;

    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;
    void PrepareExport(QObject *Sender) override;
    // The export's proposed file name from the chosen term.
    void BeforeExport();

    void FillCathedras();
    void cxSchoolyearcxComboBoxPropertiesChange();
    void ReloadButtonClick();
    void ExportButtonClick();

    // The list query of a term and a cathedra (0 when not chosen).
    static QString ListSql(qint64 Term, qint64 Cathedra);
    // The cathedras of the person: the permission groups' ones and the staff's.
    static QString CathedrasSql(qint64 Mid);
};
