#pragma once

// The subgroups of a study group, per discipline: four filters (school year,
// course, group, discipline) choose the group and the discipline whose
// subgroups are listed and to which a new subgroup is added.

#include "xpGroupLevelSource.h"
#include "xpLookFormUnit.h"

class QLabel;
class TAdvGlowButton;
class TcxComboBox;

class TxpSubGroupsLookForm : public TxpLookForm, public IxpGroupLevelSource
{
    Q_OBJECT
    // Read by the group record form this list owns.
    Q_PROPERTY(int EducationLevel MEMBER EducationLevel)
public:
    explicit TxpSubGroupsLookForm(QObject *Owner = nullptr);

    QLabel *Label1 = nullptr;
    TcxComboBox *cbYear = nullptr;
    QLabel *Label2 = nullptr;
    TcxComboBox *cbKurs = nullptr;
    QLabel *Label3 = nullptr;
    TcxComboBox *ClassEdit = nullptr;
    QLabel *Label4 = nullptr;
    TcxComboBox *CourseEdit = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;

    // The education level the list is limited to; 0 for all.
    int EducationLevel = 0;
    qint32 GroupEducationLevel() const override { return EducationLevel; }

    void FormShow() override;
    void OnDoShow() override;
    void UpdateButtons() override;
    void GetSQL(QString &SQL) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;

    void cbYearPropertiesChange();
    void cbKursPropertiesChange();
    void ClassEditPropertiesChange();
    void CourseEditPropertiesChange();
    void RefreshButtonClick();
    void UpdateAddButton();

    // The key of the item whose text is the list's text (the first of
    // several); 0 when none.
    static qint64 FilterKey(const TcxComboBox *Filter);

private:
    void buildUi();
};
