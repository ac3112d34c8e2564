#pragma once

#include "xpLookFormUnit.h"

#include <QComboBox>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class TAdvGlowButton;
class TColumnEh;

// One item of the divisions box: the division's id (0 for "Все"), its
// level (-1 for a top division, one more per step down; 1 for "Все") and
// whether the user's roles grant it.
class TDivision
{
public:
    TDivision(int AId, int ALevel, bool AAllowed) : Id(AId), Level(ALevel), Allowed(AAllowed) {}
    int Id = 0;
    int Level = 0;
    bool Allowed = false;
};

// The divisions box: a read-only combo that tells its form when its list
// drops down and closes up.
class TxpDivisionsBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    std::function<void()> OnCloseUp;
    void showPopup() override;
    void hidePopup() override;
};

// The institution's permanent staff, one row per personal file, filtered
// by work status and division; a user without the administrator right sees
// working staff of the divisions his roles grant. Deleting archives the
// staff member unless the table rules allow the delete.
class TxpAllTeachersForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpAllTeachersForm(QObject *Owner = nullptr);
    ~TxpAllTeachersForm() override;

    // --- components
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *btnPrintT2 = nullptr;
    TAdvGlowButton *btnExportAD = nullptr;
    TAdvGlowButton *PEKButton = nullptr;
    TAdvGlowButton *ImportButton = nullptr;
    TAdvGlowButton *PhotoImport = nullptr;
    TAdvGlowButton *Flds83t645View = nullptr;
    TAdvGlowButton *NextButton = nullptr;
    QCheckBox *cbCopy = nullptr;
    QCheckBox *cbWithChildren = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *lblWorkStatus = nullptr;
    QComboBox *cxWorkStatus = nullptr;
    TxpDivisionsBox *cxDivisions = nullptr;

    // --- state, fixed at creation
    bool IsAdministrator() const { return m_administrator; }
    const QString &AllowedDivisionIds() const { return m_allowedIds; }
    const QString &PhotoJoin() const { return m_photoJoin; }
    const QString &PhotoFilter() const { return m_photoFilter; }
    // The picker of a former learner to copy from; tests replace it.
    std::function<int()> PickFormerStudent;

    // --- own operations
    void LoadDivisions();
    void FreeDivisions();
    TDivision *DivisionAt(int Index) const;
    bool SubtreeAllowed(int Index) const;
    QString DivisionIdList(bool WithChildren) const;
    void OpenPersonalFile();
    bool ArchiveStaffMember(int PersonalFileId);
    void PrintStaffReport();
    void SetPhotoJoin(const QString &Text);
    QString PhotoPersonFilter() const;
    // The hint of a cell: the division's place in the structure for the
    // column "Подразделение", else empty.
    QString DataGridDataHintShow(TColumnEh *Column, int Record) const;

    // The batch that archives a staff member.
    static QString ArchiveBatchSQL(int PersonalFileId);

    // --- overrides
    QString GetAccessGroup() const override;
    void OnDoShow() override;
    void SetAccess() override;
    void UpdateButtons() override;
    void Refresh() override;
    void GetSQL(QString &SQL) override;
    void BeforeEdit(QObject *Sender, bool &Allow) override;
    void BeforeAdd(QObject *Sender, bool &Allow) override;
    void FormShow() override;

    // --- handlers
    void NextButtonClick();
    void cxWorkStatusChange();
    void cxDivisionsDropDown();
    void cxDivisionsCloseUp();
    void DepartmentSelectorPropertiesInitPopup();
    void DeleteButtonClick();
    void PrintButtonClick();
    void btnPrintT2Click();
    void btnExportADClick();
    void PEKButtonClick();
    void ImportButtonClick();
    void Flds83t645ViewClick();
    void PhotoImportClick();
    // Every file under the folder, recursively.
    static void ListFiles(const QString &Folder, QStringList &Files);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildControls();
    TAdvGlowButton *addButton(const char *Name, const QString &Caption, void (TxpAllTeachersForm::*Handler)());
    // The person ids of the marked rows (the current row when none), in
    // name order; empty when none.
    QString selectedPersonIds();
    void openModuleForm(const QString &Name, QChar Mode);
    int recordColumn(const QString &Title) const;

    std::vector<std::unique_ptr<TDivision>> m_divisions;
    bool m_administrator = false;
    QString m_allowedIds = QStringLiteral("0");
    QString m_photoJoin;
    QString m_photoFilter;
    bool m_shown = false;
};
