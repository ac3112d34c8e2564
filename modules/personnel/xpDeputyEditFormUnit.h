#pragma once

// The older record form of a stored staff slot's substitution: it writes the
// slot's deputy columns and the history of substitutions directly. Opened
// with the form parameter "ModeDelete" 0 to appoint, 1 to end.

#include "xpEditFormUnit.h"

#include <QString>

class QLabel;
class QLineEdit;
class TcxComboBox;
class TcxRxDateEdit;
class TqdmButtonEdit;

class TxpDeputyEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpDeputyEditForm(QObject *Owner = nullptr);

    // --- components
    TcxComboBox *deputy_type = nullptr;
    TqdmButtonEdit *edPeople = nullptr;
    QLineEdit *edposition = nullptr;
    QLabel *lblDate = nullptr;
    TcxRxDateEdit *edDate = nullptr;
    QLabel *lblOrder = nullptr;
    TqdmButtonEdit *edOrder = nullptr;

    // The chosen deputy and order (0 none).
    qint32 PeopleId = 0;
    qint32 OrderId = 0;
    // The column the date edit shows: deputy_date_start, or deputy_date_end
    // when ending.
    const QString &DateField() const { return m_dateField; }

    void LoadData() override;
    void SaveData() override;
    void edPeoplePropertiesButtonClick();
    void edOrderPropertiesButtonClick();

    // The history row of the period, added when no row of the same kind and
    // slot overlaps it, and the overlapping rows brought to it.
    static QString HistorySQL(qint32 Slot, qint32 DepType, const QString &Type, qint32 Mid, qint32 Order,
                              const QString &Start, const QString &End);

private:
    void buildUi();
    QVariant field(const QString &Name) const;
    void setField(const QString &Name, const QVariant &Value);
    void showTexts();

    QString m_dateField = QStringLiteral("deputy_date_start");
};
