#pragma once

// The record form of a KT template (xp_kt_maket, parameter "maket") or of a
// project made from one (xp_kt_proekt, parameter "project"): the row, the
// document's tabs as pages, the tab list in design mode, the approvals and
// the print; and the table rules of both tables.

#include "TableEvents.h"
#include "xpEditFormUnit.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class KTMaket;
class TKTDisciplinesPage;
namespace xp {
class DateEdit;
}

class TKTEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TKTEditForm(QObject *Owner = nullptr);
    ~TKTEditForm() override;

    QTabWidget *PageControl1 = nullptr;
    QWidget *tsMain = nullptr, *tsDisciplines = nullptr, *tsTabs = nullptr, *tsTabEdit = nullptr;
    // Template panel.
    QWidget *MaketPanel = nullptr;
    QLineEdit *edtMaketName = nullptr;
    QComboBox *cbLevel = nullptr;
    QTableWidget *ProjectList = nullptr;
    // Project panel.
    QWidget *ProjectPanel = nullptr;
    QLineEdit *edtName = nullptr, *edtDate = nullptr, *edtSpecialization = nullptr;
    QComboBox *cbMaket = nullptr, *cbMilProf = nullptr, *cbStatus = nullptr;
    QLineEdit *edtYears = nullptr, *edtMonths = nullptr, *edtWeeks = nullptr;
    QLineEdit *edtFgosSpec = nullptr, *edtOksoGroup = nullptr, *edtTrainDir = nullptr;
    QLineEdit *edtOOP = nullptr, *roOOPHrs = nullptr, *edtFixed = nullptr, *roFixedHrs = nullptr, *edtMaxYear = nullptr,
              *roMaxYearHrs = nullptr, *edtProf = nullptr, *roProfHrs = nullptr;
    QLineEdit *edtWinter = nullptr, *edtSummer = nullptr;
    QCheckBox *cbRange = nullptr;
    QLineEdit *edtSogl = nullptr, *edtUtverd = nullptr;
    QToolButton *bSogl = nullptr, *bSoglClear = nullptr, *bUtverd = nullptr, *bUtverdClear = nullptr;
    xp::DateEdit *edtSoglDate = nullptr, *edtUtverdDate = nullptr;
    QToolButton *bSoglDateClear = nullptr, *bUtverdDateClear = nullptr;
    // The project's disciplines.
    TKTDisciplinesPage *Disciplines = nullptr;
    // Bottom of the main page.
    QCheckBox *cbDesign = nullptr, *cbNewMaket = nullptr;
    QPushButton *PrintButton = nullptr, *btnAddCompetences = nullptr;
    QComboBox *cbYear = nullptr;
    // The tab list.
    QLineEdit *edtPageName = nullptr;
    QListWidget *lbPages = nullptr;
    QPushButton *AddPageBtn = nullptr, *RenamePageBtn = nullptr, *DeletePageBtn = nullptr, *EditPageBtn = nullptr;
    QToolButton *PageUp = nullptr, *PageDown = nullptr;

    std::unique_ptr<KTMaket> model;
    // 0 none, 1 the credit units are edited, 2 and above the hours.
    int hoursMode = 0;
    // The layout the print found or the designer made (the engine's text).
    QByteArray lastLayout;

    bool IsMaket() const;
    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void SaveButtonClick() override;
    void FormShow() override;

    void ShowModel();
    void LoadSpecialties();
    void ShowSpecialtyInfo(qint32 Mpid, bool CopyDefaults);
    void SetHoursMode(int Mode);
    void CreditsToHours(QLineEdit *Credits, QLineEdit *Hours);
    void HoursToCredits(QLineEdit *Hours, QLineEdit *Credits);
    void cbMaketChange();
    void cbMilProfChange();
    void cbDesignChange();
    void PickPerson(QLineEdit *Edit);
    void AddPageBtnClick();
    void RenamePageBtnClick();
    void DeletePageBtnClick();
    void MovePage(int Step);
    void EditPageBtnClick();
    Q_INVOKABLE void PrintButtonClick();
    void PageControl1Change();

private:
    void buildUi();
    // The record's fields, the record, then its disciplines and approvals.
    void SaveRecordAndLists();
    void setField(const QString &Name, const QVariant &Value);
    QString fieldText(const QString &Name) const;
    qint32 personKey(const QLineEdit *Edit) const;
    bool m_shown = false;
};

class TxpTableEvents_xp_kt_maket : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    QString DeleteSQLAfter(int Id) override;
    bool CanCopy(int Id) override;
    QString CopySelectList(int Id, const TCopyFields &Fields) override;
    void AfterCopy(int NewId, int OldId) override;
};

class TxpTableEvents_xp_kt_proekt : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override;
    QString DeleteSQLBefore(int Id) override;
};
