#pragma once

// The list of learners: one row per learner personal file, filtered by
// status, school year, faculty, cathedra, course and study group, with the
// commands on the marked learners (delete with archiving, card blocking,
// photos, accounts, record books, distribution, recall, report, exports and
// imports).

#include "xpLookFormUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QFileDialog;
class QLabel;
class TAdvGlowButton;
class TcxComboBox;

class TxpAllStudentsForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpAllStudentsForm(QObject *Owner = nullptr);
    ~TxpAllStudentsForm() override;

    // --- filters
    TcxComboBox *cbStatus = nullptr, *cbYear = nullptr, *edtFaculty = nullptr, *edtCathedra = nullptr, *cbKurs = nullptr,
                *ClassNameEdit = nullptr;
    QLabel *lblStatus = nullptr, *lblYear = nullptr, *lblFaculty = nullptr, *lblCathedra = nullptr, *lblKurs = nullptr,
           *lblGroup = nullptr;
    QLabel *Teacher1Label = nullptr, *Teacher2Label = nullptr, *Label22 = nullptr, *lCatName = nullptr;
    TAdvGlowButton *NextButton = nullptr;

    // --- commands
    QCheckBox *cbCopy = nullptr;
    TAdvGlowButton *PEKButton = nullptr, *PhotoImport = nullptr, *btnExportAD = nullptr, *AddButton1 = nullptr,
                   *DistributeStudents = nullptr, *ReturnButton = nullptr, *PrintButton = nullptr,
                   *ExportIndicator = nullptr, *Flds83t645View = nullptr, *ImportButton = nullptr,
                   *ImportGroupButton = nullptr;

    // --- state
    QString Category;
    bool IsAdministrator = false;
    QList<qint32> NotDeletedMids;
    // The picker of an existing person to copy from; tests replace it.
    std::function<int()> PickPersonToCopy;
    // The save dialog of the indicator export: the chosen file, empty when
    // cancelled; tests replace it.
    std::function<QString(QFileDialog &Dialog)> IndicatorSaveDialog;

    // --- overrides
    QString GetAccessGroup() const override;
    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void UpdateButtons() override;
    void Refresh() override;
    void GetSQL(QString &SQL) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void BeforeDelete(QObject *Sender, bool &Allow) override;
    void BeforeDeleteRecord(QObject *Sender, qint32 Id, bool &Allow) override;
    bool CanDeleteRecord(QObject *Sender, qint32 Id) override;

    // --- filters
    // The keys the list query takes: the chosen group, or every item of the
    // group combo for "Все"; "0" when none.
    QString GroupKeys() const;
    qint32 ChosenYear() const;
    void FillGroupCombo();
    void UpdateStatusButtons();
    void cbStatusPropertiesChange();
    void cbYearcxComboBoxPropertiesEditValueChanged();
    void edtFacultyPropertiesEditValueChanged();
    void edtCathedraPropertiesEditValueChanged();
    void cbKursPropertiesEditValueChanged();
    void ClassNameEditPropertiesEditValueChanged();
    void NextButtonClick();

    // --- commands
    void AddButtonClick();
    void DeleteButtonClick();
    void ArchiveNotDeleted();
    void PEKButtonClick();
    void PhotoImportClick();
    void btnExportADClick();
    void AddButton1Click();
    void DistributeStudentsClick();
    void ReturnButtonClick();
    void PrintButtonClick();
    void ExportIndicatorClick();
    void Flds83t645ViewClick();
    void ImportButtonClick();
    // Every file of the folder and its sub-folders, as folder + "/" + name.
    static void CollectFiles(const QString &Folder, QStringList &Files);

    // The statements of one distribution: per key one update of only the
    // chosen columns (an empty value is not chosen).
    static QStringList DistributionStatements(const QList<qint32> &Keys, const QString &BranchValue,
                                              const QString &RegionValue);
    // Writes the distribution in one transaction; any failure undoes it all.
    static void ApplyDistribution(const QList<qint32> &Keys, const QString &BranchValue, const QString &RegionValue);
    // The batch that prepares the record-book numbering of the keys.
    static QString GradebookNumerationSQL(const QList<qint32> &Keys);
    // The review indicators of the learners of a comma list of file keys.
    static QString IndicatorsSQL(const QString &Keys);
    // The statement that deletes the person's remaining rows.
    static QString RemainingRowsSQL(qint32 Mid);

private:
    void buildControls();
    TAdvGlowButton *addCommand(const char *Name, const QString &Caption, void (TxpAllStudentsForm::*Handler)());
    // The person ids of the marked rows (the current row when none), in
    // name order; empty when none.
    QString markedPersonIds();
    // The keys of the marked rows (the current row when none).
    QList<qint32> markedKeys();
    int userMid() const;
    bool deleteChecks(qint32 Mid);
};
