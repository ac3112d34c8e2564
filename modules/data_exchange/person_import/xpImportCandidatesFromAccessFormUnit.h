#pragma once

// Copies applicants from the desktop database file of the admission office,
// reached through the fixed ODBC data source, into the applicants' table. A
// plain dialog: the main window's command gate is its only guard.

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;
class QShowEvent;
class TAdvGlowButton;
class TcxComboBox;
class TcxCustomTreeList;
class TcxDateEdit;
class TcxTreeListColumn;
class TcxTreeListEditCellViewInfo;
class TxpTreeList;

namespace xp {
class TModuleRegistry;
namespace odbc {
class TOdbcConnection;
class TOdbcQuery;
} // namespace odbc
} // namespace xp

// Passport text to series and number: longer than 10 bytes gives characters
// 1 to 4 and 5 to 11, anything else two empty texts.
struct TCandidatePassport
{
    QString Seria;
    QString Number;
};
TCandidatePassport CandidatePassport(const QString &Text);
// The education level stored for the desktop text; empty for an unknown one.
QString CandidateEducationLevel(const QString &Text);
// The family category stored for the desktop text.
QString CandidateFamilyCategory(const QString &Text);

class TxpImportCandidatesFromAccessForm : public QDialog
{
    Q_OBJECT
public:
    explicit TxpImportCandidatesFromAccessForm(QWidget *Owner = nullptr);
    ~TxpImportCandidatesFromAccessForm() override;

    TAdvGlowButton *FileButton = nullptr;
    TxpTreeList *Grid = nullptr;
    QCheckBox *CheckBoxAll = nullptr;
    QLabel *cxLabel1 = nullptr;
    TcxDateEdit *edtDate = nullptr;
    QLabel *cxLabel2 = nullptr;
    TcxComboBox *edtStudyYear = nullptr;
    QPushButton *ButtonImport = nullptr;
    std::unique_ptr<xp::odbc::TOdbcConnection> ODBCConnection1;
    std::unique_ptr<xp::odbc::TOdbcQuery> ADOQuery1;

    TcxTreeListColumn *GridColumnLastName = nullptr;
    TcxTreeListColumn *GridColumnFirstName = nullptr;
    TcxTreeListColumn *GridColumnMiddleName = nullptr;
    TcxTreeListColumn *GridColumnBirthday = nullptr;
    TcxTreeListColumn *GridColumnPasport = nullptr;
    TcxTreeListColumn *GridColumnEducation = nullptr;
    TcxTreeListColumn *GridColumnMilitaryProfession = nullptr;
    TcxTreeListColumn *GridColumnSex = nullptr;
    TcxTreeListColumn *GridColumnExistSameCandidate = nullptr;
    TcxTreeListColumn *GridColumnNumberOwn = nullptr;
    TcxTreeListColumn *GridColumnNeedImport = nullptr;
    TcxTreeListColumn *GridColumnConsistFamily = nullptr;

    void FormShow();
    void FileButtonClick();
    void ButtonImportClick();
    void CheckBoxAllClick();
    void GridLoaded();
    void GridCustomDrawDataCell(TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo,
                                bool &Done);

    void ReadAccessCandidates();
    bool ApplicantExists(const QString &LastName, const QString &FirstName, const QString &MidName,
                         const QString &Birthday);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void buildUi();
    bool m_shown = false;
};

void registerImportCandidatesFromAccessForm(xp::TModuleRegistry &Registry);
