#pragma once

// The lessons of a cathedra's groups in a term with a chosen study state:
// the replaced teacher for replacements, the reason for cancellations. A
// read-only list of the head-of-cathedra cabinet.

#include "xpLookFormUnit.h"

#include <QPointer>

class QFileDialog;
class QPushButton;
class TcxComboBox;
#include "CathedraListsUnit.h"
#include "CathedraViewLoading.h"

class TxpScheduleReplacedLessons : public TxpLookForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpScheduleReplacedLessons(QObject *Owner = nullptr);
    ~TxpScheduleReplacedLessons() override;

    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbSchoolYears = nullptr;
    TcxComboBox *cbTerm = nullptr;
    TcxComboBox *cbStatus = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExport = nullptr;
    QFileDialog *SaveDialog = nullptr;


    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;

    void ApplyPresets();
    void cbSchoolYearscxComboBoxPropertiesChange();
    void btnRefreshClick();
    void btnExportClick();

    // The list of the cathedra, the status and the term; the status's text
    // decides the extra column.
    static QString ListSql(qint64 Cathedra, qint64 Status, qint64 Term, const QString &StatusText);
    // The person's cathedras: staff membership or the cabinet's full right.
    static QString CathedrasSql(qint64 Mid);

private:
    TCathedraPresetSource m_presets;
    bool m_shown = false;
};
