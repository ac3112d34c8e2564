#pragma once

// The science works and events with their authors, divisions and
// supervisors, filtered by a period or a year, by an author (a staff member
// or a learner) and by a division (its staff now), and the print of the
// listed works with their authors.

#include "xpLookFormUnit.h"

class QDate;
class QLabel;
class QRadioButton;
class TAdvGlowButton;
class TcxComboBox;
class TcxDateEdit;
class TqdmButtonEdit;

class TPublicationLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TPublicationLookForm(QObject *Owner = nullptr);
    ~TPublicationLookForm() override;

    // --- components
    QLabel *lblStruct = nullptr;
    TqdmButtonEdit *beStruct = nullptr;
    QRadioButton *RadioEmployee = nullptr, *RadioStudent = nullptr;
    QLabel *lblPeople = nullptr;
    TcxComboBox *cbPeople = nullptr;
    QRadioButton *RadioButtonYear = nullptr, *RadioButtonPeriod = nullptr;
    TcxComboBox *cbYear = nullptr;
    TcxDateEdit *fDateFrom = nullptr, *fDateTo = nullptr;
    TAdvGlowButton *RefreshButton = nullptr, *PrintButton = nullptr;

    // The chosen division's key (the division edit's tag), 0 for all.
    qint32 DivisionKey = 0;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;

    void FillPeople(qint32 Division);
    void FillYears(qint64 Author);
    void UpdateAuthorMode();

    // --- handlers
    void RadioEmployeeChange();
    void beStructButtonClick();
    void cbPeoplePropertiesEditValueChanged();
    void cbYearPropertiesEditValueChanged() {}
    void RefreshButtonClick();
    void PrintButtonClick();

private:
    void buildUi();
    qint64 authorKey() const;
};
