/*
 * Declares the dialog that edits one relative's record: bound name, work, education, military and
 * contact editors, plus two queries for its nationality and marriage lists. The Create and Show
 * handlers prepare the form, NewData fills a new record, and ValidateData stands before SaveData.
 * The static item and SQL functions need no open form.
 */
#pragma once

#include "xpEditFormUnit.h"

#include <memory>

// The controls are held only by pointer here, so these declarations are enough and the header does
// not pull in the control headers.
class QLabel;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBDateEdit;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TqdmQuery;

// One family member of a person (Mid), stored at once on save.
class TxpFamilyEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpFamilyEditForm(QObject *Owner = nullptr);
    // Defined out of line because the unique_ptr members below need the complete TqdmQuery type
    // when they are destroyed, and here it is only declared.
    ~TxpFamilyEditForm() override;

    // --- controls
    TcxDBTextEdit *LastNameEdit = nullptr;
    TcxDBTextEdit *FirstNameEdit = nullptr;
    TcxDBTextEdit *PatronymicEdit = nullptr;
    TcxDBTextEdit *maidennameEdit = nullptr;
    TcxDBDateEdit *BirthdayEdit = nullptr;
    TcxDBCombobox *RelationshipEdit = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox1 = nullptr;
    TcxDBLookupComboBox *MarriageEdit = nullptr;
    QLabel *cxLabel1 = nullptr;
    TcxDBTextEdit *WorkPlaceEdit = nullptr;
    TcxDBTextEdit *EducationEdit = nullptr;
    TcxDBTextEdit *SpecialityEdit = nullptr;
    TcxDBTextEdit *SocialStatusFatherMother = nullptr;
    TcxDBCheckBox *cbDead = nullptr;
    TcxDBCheckBox *cbPerish = nullptr;
    TcxDBCheckBox *cxDBCheckBox2 = nullptr;
    QLabel *burialplaceLbl = nullptr;
    TcxDBTextEdit *burialplaceEdit = nullptr;
    QLabel *lbHealth = nullptr;
    TcxDBCombobox *edtHealth = nullptr;
    TcxDBCombobox *MilitaryDistrictEdit = nullptr;
    TcxDBCombobox *MilitaryDistrict2Edit = nullptr;
    TcxDBCombobox *MilitaryBranchEdit = nullptr;
    TcxDBTextEdit *MilitaryUnitNumberEdit = nullptr;
    TcxDBCombobox *MilitaryRankEdit = nullptr;
    TcxDBTextEdit *EnterExam1GradeEdit = nullptr;
    TcxDBCombobox *SubjectRFEdit = nullptr;
    TcxDBTextEdit *CellularFatherEdit = nullptr;
    TcxDBTextEdit *WorkFatherPhoneEdit = nullptr;
    TcxDBTextEdit *HomePhoneEdit = nullptr;
    TcxDBTextEdit *EmailForEventsEdit = nullptr;
    TcxDBTextEdit *cxDBTextEdit1 = nullptr;

    // Owned by the form and freed with it; both stay null until they are created, so code that may
    // run earlier has to test them.
    std::unique_ptr<TqdmQuery> qryNation, qryMarriage;

    // --- state
    qint32 Mid = 0;

    // The relationship items and whether each is said of a man.
    static const QStringList &RelationshipItems();
    // Index is a position in RelationshipItems, so a reordered or extended item list must keep
    // this answer in step.
    static bool RelationshipIsMasculine(int Index);
    static const QStringList &BranchItems();
    static const QStringList &RankItems();
    // The district list: districts, fleets, flotillas, the rest.
    static QString DistrictSQL();

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    bool ValidateData() override;
    void SaveData() override;
    void RelationshipEditPropertiesChange();
    void HavingManyChildrenFamilyEditPropertiesChange();

private:
    void buildUi();
};
