#pragma once

#include "xpEditFormUnit.h"

#include <QDate>

#include <memory>

class QLabel;
class QTreeWidget;
class QWidget;
class TcxCheckListBox;
class TcxComboBox;
class TcxDBTextEdit;
class TcxPageControl;
class TcxRxDBDateEdit;
class TcxSpinEdit;

namespace xp::calendar {
class TGradeKindList;
}

// A school year: its name, its dates (the server proposes them for a new
// year, a sub-year takes those of its main year), the numbers of its
// streams and groups, and the groups that study in it.
class TxpSchoolYearEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpSchoolYearEditForm(QObject *Owner = nullptr);
    ~TxpSchoolYearEditForm() override;

    TcxPageControl *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsGroups = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxRxDBDateEdit *edtBegDate = nullptr;
    TcxRxDBDateEdit *edtEndDate = nullptr;
    QWidget *pnlNumbers = nullptr;
    TcxSpinEdit *edtZet1 = nullptr;
    TcxSpinEdit *edtStreamSize = nullptr;
    TcxSpinEdit *edtGroupSize = nullptr;
    TcxSpinEdit *edtSmallSize = nullptr;
    TcxComboBox *MainSchoolYear = nullptr;
    QLabel *MainSchoolYearLabel = nullptr;
    TcxCheckListBox *clbGradeTypes = nullptr;
    QTreeWidget *GroupsGrid = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void FormCreate() override;
    void FormShow() override;

    // The year a new school year begins in, one server query: the year the
    // latest one ends, else the year of the day up to its 1 September and the
    // next one after it. The day is the server's date unless Today is valid.
    static QString FirstYearSQL(const QDate &Today = QDate());

    void MainSchoolYearCloseUp();
    void TableAfterOpen();
    void TableBeforePost();

private:
    void buildUi();
    void LoadGroups();
    // The numbers of the panel from the row, and back.
    void showNumbers();
    void writeNumbers();
    qint64 chosenMainYear() const;

    std::unique_ptr<xp::calendar::TGradeKindList> m_gradeKinds;
};
