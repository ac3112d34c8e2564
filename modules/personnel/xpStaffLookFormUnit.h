#pragma once

#include "xpLookFormUnit.h"

class TcxComboBox;
class TAdvGlowButton;

namespace xp::staff {
// The statuses the staff lists use, by their sort order.
QString StatusesSQL();
// The lists of one status (0 for all), the approved list first.
QString ListSQL(qint64 Status);
// The temporary table the printed list reads: one row per post of each unit.
QString DivisionPositionSQL(qint32 Staff);
// Prints the staff list of that key; nothing for key 0 or a cancelled
// signature dialog.
void PrintStaff(qint32 Staff);
} // namespace xp::staff

// The staff lists of the institution.
class TxpStaffLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpStaffLookForm(QObject *Owner = nullptr);
    ~TxpStaffLookForm() override;

    TcxComboBox *cbStatus = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void RefreshButtonClick();
    void PrintButtonClick();

    // The status the list shows; it changes only on "Обновить".
    qint64 ShownStatus() const { return m_status; }

private:
    qint64 m_status = 0;
};
