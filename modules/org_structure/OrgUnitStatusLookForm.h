#pragma once

#include "xpLookFormUnit.h"

#include <QString>
#include <QStringList>

class QLabel;
class TAdvGlowButton;
class TcxComboBox;

// A list of one kind of organisation unit with a status filter that takes
// effect on "Обновить"; the table, key field and status items come from the
// concrete list.
class TxpOrgUnitStatusLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    QLabel *lblStatus = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;

    void RefreshButtonClick();

protected:
    // Items "Все" and the two states; the second item is chosen.
    TxpOrgUnitStatusLookForm(QObject *Owner, const QString &TableName, const QString &KeyField,
                             const QStringList &StatusItems);
    // "WHERE  state = '<text>'" for a state item, empty for "Все".
    QString StateCondition() const;

private:
    QString m_table;
    QString m_key;
};
