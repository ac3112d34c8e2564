#pragma once

// The picker of rooms instead of busy ones: every room but the excluded,
// with a check box that keeps only the types of the excluded rooms.

#include "xpLookupFormUnit.h"

#include <QString>

class QCheckBox;

class TxpLookupFormRooms : public TxpLookupForm
{
    Q_OBJECT
public:
    explicit TxpLookupFormRooms(QObject *Owner = nullptr);

    QCheckBox *CheckBoxTypeRooms = nullptr;
    // A comma list of room ids.
    QString ExcludedRooms;

    void GetSQL(QString &SQL) override;
    void TranslateColumnTitle(QObject *Sender, TColumnEh *Column) override;
    void CheckBoxTypeRoomsClick();
};
