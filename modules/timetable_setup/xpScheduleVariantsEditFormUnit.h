#pragma once

#include "xpEditFormUnit.h"

#include <QString>

#include <memory>

class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TDataSource;
class TqdmQuery;

// "Варианты расписания": one timetable variant of the main or of the
// additional-education ("DO") timetable, the two tables of the same shape.
class TxpScheduleVariantsEditForm : public TxpEditForm
{
    Q_OBJECT
    // Openers outside the set-up switch the mode by name.
    Q_PROPERTY(bool DoMode READ DoMode WRITE SetDoMode)
public:
    explicit TxpScheduleVariantsEditForm(QObject *Owner = nullptr);
    ~TxpScheduleVariantsEditForm() override;

    TcxDBTextEdit *cxdbedtShVarName = nullptr;
    TcxDBLookupComboBox *cxdblookupSchoolYears = nullptr;
    TcxDBTextEdit *cxdbedtShVarComments = nullptr;
    TAdvGlowButton *CheckErr_AdvGlowButton = nullptr;
    std::unique_ptr<TqdmQuery> qdmqrySchoolYear;
    TDataSource *dsSchoolYear = nullptr;

    // True for the DO timetable: the variants table and the week column of that kind.
    void SetDoMode(bool DoMode);
    bool DoMode() const { return m_doMode; }
    const QString &VariantsTableName() const { return m_variantsTable; }
    const QString &WeekColumnName() const { return m_weekColumn; }

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void OnDoShow() override;
    void TableBeforeOpen();
    void SaveButtonClick() override;
    void CheckErr_AdvGlowButtonClick();

private:
    void buildUi();
    // The variant's stored key, 0 for a new one.
    qint32 variantKey() const;

    bool m_doMode = false;
    QString m_variantsTable;
    QString m_weekColumn;
};
