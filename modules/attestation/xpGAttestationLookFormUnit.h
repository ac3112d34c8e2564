#pragma once

// The timetable of the state final attestation: the lessons of a term whose
// discipline lies in the attestation block of the group's curriculum, for
// all faculties or one. Read only.

#include "xpLookFormUnit.h"

class QPushButton;
class TcxComboBox;

class TxpGAttestationLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpGAttestationLookForm(QObject *Owner = nullptr);
    ~TxpGAttestationLookForm() override;

    TcxComboBox *cxYear = nullptr;
    TcxComboBox *cxTerm = nullptr;
    TcxComboBox *cxFaculty = nullptr;
    QPushButton *ReloadButton = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Расписание итоговой аттестации"); }
    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void cxYearcxComboBoxPropertiesChange();
    void ReloadButtonClick();

private:
    void buildUi();
    void FillYears();
    void FillTerms();
    void FillFaculties();
};
