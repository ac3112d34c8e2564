#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class QTabWidget;
class QWidget;
class TcxComboBox;
class TcxDBMemo;
class TxpFilesFrame;

// One portfolio of a person for one school year (xp_portfolio). The opener
// sets the record id, the person, the staff flag and the view-only flag (the
// staff file hands the last three as the properties "PersonId", "IsStaff"
// and the parameter text "readonly").
class TxpPortfolioEditForm : public TxpEditForm
{
    Q_OBJECT
    Q_PROPERTY(int PersonId MEMBER Mid)
    Q_PROPERTY(bool IsStaff MEMBER IsStaff)
public:
    explicit TxpPortfolioEditForm(QObject *Owner = nullptr);
    ~TxpPortfolioEditForm() override;

    qint32 Mid = 0;
    bool IsStaff = false;
    bool ViewOnly = false;
    // Off: the year list offers only the years of the learner's groups without another portfolio.
    bool AllYears = false;

    QTabWidget *Pages = nullptr;
    QWidget *MainPage = nullptr, *FilesPage = nullptr;
    QLabel *lbBossWishes = nullptr, *InfoLabel = nullptr;
    TcxDBMemo *TeachersMemo = nullptr, *InCurYearMemo = nullptr;
    TcxComboBox *YearEdit = nullptr;
    TxpFilesFrame *Files = nullptr;

    static int MatchRecordPath(const QString &Path);
    // The query of the year list.
    QString YearsSQL() const;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void FormShow() override;
    void YearEditPropertiesChange() {}

private:
    void buildUi();
};
