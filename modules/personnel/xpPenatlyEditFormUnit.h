#pragma once

#include "xpEditFormUnit.h"

#include <QDate>

class QLabel;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBDateEdit;
class TcxDBMemo;
class TqdmButtonEdit;

// One reward or disciplinary penalty of a person, or the removal of an
// earlier penalty, with the officers who imposed and removed it. Not
// registered: the opener sets ID, PersonId and BirthDate and shows it modally.
class TxpPenatlyEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpPenatlyEditForm(QObject *Owner = nullptr);
    ~TxpPenatlyEditForm() override;

    // Set by the opener; the birth date is the file's, typed or stored.
    qint32 PersonId = 0;
    QDate BirthDate;

    TcxDBCheckBox *IsPenaltyEdit = nullptr;
    TcxDBCheckBox *PenSetEdit = nullptr;
    TcxDBDateEdit *DatePenatlyEdit = nullptr, *DateRemoveEdit = nullptr;
    QLabel *lblDateRemove = nullptr, *lblOfficerRemove = nullptr;
    TcxDBCombobox *ReasonVidEdit = nullptr;
    TcxDBMemo *ReasonEdit = nullptr;
    TqdmButtonEdit *officersetedit = nullptr, *officerremoveedit = nullptr;

    // The kinds in the order the server gives them.
    static QString KindsSQL();
    // The officers' picker: its condition and columns.
    static const QString &OfficerCondition();
    static const QString &OfficerColumns();

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void officerseteditButtonClick();
    void officerremoveeditButtonClick();
    void officerseteditChange();
    void officerremoveeditChange();
    void PenSetEditPropertiesChange();

private:
    void buildUi();
    // Picks an officer into the box and the key column; false when cancelled.
    bool pickOfficer(TqdmButtonEdit *Box, const char *KeyField);
    bool m_loading = false;
};
