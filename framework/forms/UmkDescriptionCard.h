#pragma once

// What the teaching-kit editor asks of a record form it opens as one of the
// kit's cards: the form takes the kit's key, reads the kit's description
// column of its own kind into its memo and writes it back. Record forms of
// standards, qualification demands, work and practice programmes and
// thematic plans implement it; the kit editor finds it on the form that
// CreateEditForm gives it.

#include <QtGlobal>

class TxpEditForm;

class UmkDescriptionCard
{
public:
    virtual ~UmkDescriptionCard();

    // The kit (umk.id) whose description the form shows; 0 for none.
    virtual void SetUmkKey(qint32 Kit) = 0;
    virtual qint32 UmkKey() const = 0;
    virtual void LoadUmkDescription() = 0;
    virtual void SaveUmkDescription() = 0;
    // A kit the user may only read: the description is shown, not edited.
    virtual void SetUmkDescriptionReadOnly(bool ReadOnly) = 0;
    // The form still holds changes it did not save.
    virtual bool UmkCardModified() const = 0;
    // Readies the form for the kit after the description is read: what the
    // card shows besides it, its description page in front. Nothing here.
    virtual void ShowUmkPage() {}

    // Opened by the kit editor for a kit the user may change: every save of
    // the form stores the description in the record's own transaction, so
    // it stands or falls with the card and a later "Отмена" keeps it.
    void SetUmkSavedWithCard(bool On) { m_umkSavedWithCard = On; }
    bool UmkSavedWithCard() const { return m_umkSavedWithCard; }

private:
    bool m_umkSavedWithCard = false;
};

namespace xp {
// The card interface of a record form; nullptr for a form without one.
UmkDescriptionCard *umkDescriptionCard(TxpEditForm *Form);
} // namespace xp
