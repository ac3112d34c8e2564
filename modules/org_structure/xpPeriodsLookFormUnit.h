#pragma once

#include "xpLookFormUnit.h"

#include <QString>

class QLabel;
class TAdvGlowButton;
class TcxComboBox;

// The daily routine of a school year: its lesson periods, the copy of one
// year's routine into another year, and their record form opened with the
// chosen year.
class TxpPeriodsLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpPeriodsLookForm(QObject *Owner = nullptr);

    QLabel *cxLabel1 = nullptr;
    TcxComboBox *cxComboBox1 = nullptr;
    TAdvGlowButton *btCopyPeriods = nullptr;

    // What the factory stores; the list takes them when it is shown.
    QString FTableName;
    QString FKeyField;
    // Set by the factory, cleared at the end of the first show.
    bool FInitializing = false;

    void OnDoShow() override;
    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;

    void cxComboBox1cxComboBoxPropertiesChange();
    void btCopyPeriodsClick();

    // The chosen school year, 0 when none.
    qint64 SchoolYear() const;

private:
    void buildUi();
    void openPeriod(qint32 Id);
    // The timetable variants (names run together) that use the year's periods.
    QString UsedInTimetables(qint64 Year);
    void CopyRoutine(qint64 Target, qint64 Source);

    bool m_showing = false;
};

// The routine's list over the table and key field, owned by Owner; not shown.
TxpPeriodsLookForm *CreatePeriodsLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);
