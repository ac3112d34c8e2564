#pragma once

#include "xpApplicantEditFormUnit.h"
#include "xpLookFormUnit.h"

#include <QStringList>

#include <functional>

namespace xp {
class TModuleRegistry;
}
class QCheckBox;
class QFileDialog;
class QLabel;
class TAdvGlowButton;
class TcxComboBox;
class TcxRxDateEdit;

// The filter clause of the list: the registration period from 00:00:00 of
// the first day to 23:59:59 of the last, then only the filters set.
struct TApplicantListFilter
{
    QDate From, To;
    // -1 all, 0 not enrolled, 1 enrolled.
    int Status = -1;
    int StudyYear = 0, Programme = 0, Faculty = 0, Direction = 0;
    // Empty for all.
    QString Category;
};
QString ApplicantListWhereClause(const TApplicantListFilter &Filter);
// The list query with its filter clause.
QString ApplicantListSQL(const QString &Where);
// The export query of the applicants whose keys are in the comma list.
QString ApplicantExportSQL(const QString &Ids);

// One part of a parent's data on the applicant card as text: the subject,
// district and rank are keys there and give their names (as the learner's
// family form stores them); the other parts their own text. Column is the
// column with its alias ("a.Mother_Subject"), Part the column without the
// parent's prefix ("Subject").
QString ApplicantParentPartSQL(const QString &Column, const QString &Part);
// The sheet of an export: the file's name with its extension, 31 characters at most.
QString ApplicantExportSheetName(const QString &FileName);
// The four satellite deletes of an applicant, in order.
QString ApplicantSatelliteDeleteSQL(int Id);

// The fields of one line of a state-exam result file (empty when the line is
// skipped): trailing ";" and one pair of enclosing quotes removed, split at
// TAB; fewer than Width fields skip the line, extra fields are dropped.
QStringList StateExamLineFields(const QString &Line, int Width);
// 14 (format A), 8 (format B) or 0: the width of the first line that splits
// into exactly 14 or 8 fields.
int StateExamFileFormat(const QStringList &Lines);
// The lines of a result file's bytes in their encoding (1 UTF-8, 0 Windows-1251).
QStringList StateExamFileLines(const QByteArray &Bytes, int Encoding);
// The whole number a field reads as, strictly; Null otherwise.
QVariant StateExamNumber(const QString &Field);
// The statement that inserts the line's fields with every matching applicant.
QString StateExamInsertSQL(const QStringList &Fields, int Width);
// The 1-based column of a line's date that does not read, when the line
// names an applicant; 0 otherwise.
int StateExamUnreadableDateColumn(const QStringList &Fields, int Width);

// The list of applicants with its commands on several applicants at once.
class TxpApplicantForm : public TxpLookForm, public IxpApplicantListFilters
{
    Q_OBJECT
public:
    explicit TxpApplicantForm(QObject *Owner = nullptr);
    ~TxpApplicantForm() override;

    QWidget *pnlApplicantFilter = nullptr;
    TcxRxDateEdit *cxDateEditFrom = nullptr, *cxDateEditTo = nullptr;
    TcxComboBox *edtStatus = nullptr, *edtStudyYear = nullptr, *categoryapplicantedit = nullptr,
                *edu_program_edit = nullptr, *cxCbxFacult = nullptr, *cxCbxTrainingDirections = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *AdvGlowButton4 = nullptr, *AssignMilitaryProfessionButton = nullptr, *Scan = nullptr,
                   *AdvGlowButton1 = nullptr, *AdvGlowButton3 = nullptr, *Flds83t645View = nullptr,
                   *ImportButton = nullptr;
    TcxComboBox *edtScanner = nullptr;
    QCheckBox *cbCopy = nullptr;
    QFileDialog *SaveDialog = nullptr, *OpenDialog = nullptr;

    // The person picker of a copied applicant; tests replace it.
    std::function<int()> PickPersonToCopy;
    // The profession picker of "Распределить по ВС" (the direction's key in,
    // the chosen mpid out, 0 cancelled); tests replace it.
    std::function<int(int Direction)> PickMilitaryProfession;

    void FormCreate() override;
    void FormShow() override;
    QString BuildWhereClause() const;
    void GetSQL(QString &SQL) override;
    void UpdateButtons() override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    bool CanDeleteRecord(QObject *Sender, qint32 Id) override;

    void RefreshButtonClick();
    void AdvGlowButton4Click();
    void AssignMilitaryProfessionButtonClick();
    void ScanClick();
    void ImportButtonClick();
    void Flds83t645ViewClick();
    void AdvGlowButton1Click() { WriteStateExamRequest(); }
    void AdvGlowButton3Click() { ImportStateExamResults(); }
    void WriteStateExamRequest();
    void ImportStateExamResults();
    // The import of a chosen file (steps after the open dialog).
    void ImportStateExamFile(const QString &FileName);
    // The request lines of the marked applicants; false after a warning.
    bool StateExamRequestLines(QStringList &Lines);

    int ApplicantFilterYear() const override;
    int ApplicantFilterProgramme() const override;
    int ApplicantFilterFaculty() const override;
    QString ApplicantFilterCategory() const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildUi();
    QString markedIds();
};

void registerApplicantTableRules(xp::TModuleRegistry &Registry);
