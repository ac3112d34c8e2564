#pragma once

#include "xpLookFormUnit.h"

// The list of equipment and inventory items, with the label print of the
// marked rows. Others than room administrators see only the items in rooms
// of their own units or in no room.
class TxpEquipmentForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpEquipmentForm(QObject *Owner = nullptr);

    TAdvGlowButton *PrintButton = nullptr;
    bool RoomAdminMode = false;
    // The form's name tag ("xpEquipmentFormUnit"); nothing reads it yet.
    QString NameTag;

    QString GetAccessGroup() const override { return QStringLiteral("Справочники"); }
    void FormCreate() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;
    void UpdateButtons() override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void PrintButtonClick();

    // The keys of the marked rows; the current row alone does not count.
    QList<qint32> MarkedIDs() const;

private:
    // Opens the record form on the key (0 new) and refreshes onto the saved one.
    void openRecord(qint32 Id);
};
