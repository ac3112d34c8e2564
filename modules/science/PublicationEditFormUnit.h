#pragma once

// A science work or event (a paper, a report, a patent): its form, kind,
// level, date, name, bibliographic data, the citation counts of three
// databases, its authors with their divisions, supervisors and labour hours,
// and its files in the file store ("Publication\<id>\"), which act on the
// server at once.

#include "xpEditFormUnit.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class TAdvGlowButton;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmQuery;
class TxpFilesFrame;

class TPublicationEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TPublicationEditForm(QObject *Owner = nullptr);
    ~TPublicationEditForm() override;

    // "Publication\<id>\".
    static int MatchRecordPath(const QString &Path);
    // The level names, level 1 first.
    static QStringList LevelNames();
    static constexpr int MaxCitationCount = 3000000;

    // --- components
    TcxDBLookupComboBox *cbWorkType = nullptr, *cbPubType = nullptr;
    TcxRxDBDateEdit *edtDate = nullptr;
    QComboBox *cbLevel = nullptr;
    TcxDBTextEdit *edtName = nullptr, *edtResNum = nullptr, *edtVAC = nullptr, *edtCitationIndex = nullptr,
                  *edtWosIndex = nullptr, *edtScopusIndex = nullptr, *edtInternational = nullptr, *edtVolume = nullptr,
                  *edtUrl = nullptr;
    QLineEdit *edtCitationCount = nullptr, *edtWosCount = nullptr, *edtScopusCount = nullptr;
    TcxDBCheckBox *cbCitationPublication = nullptr, *cbWosPublication = nullptr, *cbScopusPublication = nullptr,
                  *cbHasCopy = nullptr;
    TcxTreeList *StaffGrid = nullptr;
    TcxTreeListColumn *StaffIDCol = nullptr, *StaffFIOCol = nullptr, *StaffDepIDCol = nullptr, *StaffDivisionCol = nullptr,
                      *StaffSupervisorCol = nullptr, *StaffHoursCol = nullptr;
    TAdvGlowButton *AuthorAddButton = nullptr, *AuthorEditButton = nullptr, *AuthorDeleteButton = nullptr;
    QGroupBox *pnlFiles = nullptr;
    TxpFilesFrame *Files = nullptr;

    void FormCreate() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadAuthors();
    void SaveAuthors();
    void LoadFiles();
    // The authors-changed mark (the grid's tag).
    bool AuthorsChanged() const { return m_authorsChanged; }

    // --- handlers
    void StaffGridLoaded();
    void AuthorAddButtonClick();
    void AuthorEditButtonClick();
    void AuthorDeleteButtonClick();
    bool edtCountKeyPress(const QString &Typed) const;
    void edtCountChange(QLineEdit *Edit);
    void edtCountEditingDone(QLineEdit *Edit);
    void btnAddFileClick();
    void btnDeleteFileClick();
    void btnGetFileClick();
    void btnViewFileClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void setAuthorsChanged(bool Value) { m_authorsChanged = Value; }

    std::unique_ptr<TqdmQuery> m_workTypes, m_pubTypes;
    bool m_authorsChanged = false;
};
