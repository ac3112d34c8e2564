#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QTreeWidget;
class QWidget;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxPageControl;
class TcxTextEdit;

namespace xp {
class TRefBookLookup;
}

// An intake of learners tied to a school year, with the number of
// candidates per group for each level of educational programme.
class TxpStudyYearsEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpStudyYearsEditForm(QObject *Owner = nullptr);
    ~TxpStudyYearsEditForm() override;

    // The grid's columns.
    enum { eduprogramcolumn = 0, MaxColumn = 1, psidColumn = 2 };

    TcxPageControl *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsPrograms = nullptr;
    TcxDBTextEdit *edtNumber = nullptr;
    TcxTextEdit *edtName = nullptr;
    TcxDBLookupComboBox *lcbSchoolYear = nullptr;
    QTreeWidget *Grid = nullptr;

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void FormShow() override;

private:
    void buildUi();
    void LoadPrograms();
    void SavePrograms(qint64 Key);

    std::unique_ptr<xp::TRefBookLookup> m_years;
};
