#pragma once

// The list of exam and credit sheets of a school year and term: main sheets
// as rows with their retake and early sheets under them, coloured by state;
// the term's sheets made from the timetable, deletion, prints and the check.

#include "xpLookFormUnit.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class TAdvGlowButton;
class TColumnEh;

class TxpqdmJournalCertLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpqdmJournalCertLookForm(QObject *Owner = nullptr);
    ~TxpqdmJournalCertLookForm() override;

    QComboBox *cxcbxSchoolYears = nullptr;
    QComboBox *cbTerm = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *Create_AdvGlowButton = nullptr;
    TAdvGlowButton *DeleteButton2 = nullptr;
    TAdvGlowButton *DeleteButton3 = nullptr;
    TAdvGlowButton *DeleteButton4 = nullptr;
    TAdvGlowButton *bCheck = nullptr;
    // The legend's shapes, in the order of the colour codes 0..5 and -1.
    QList<QLabel *> LegendShapes;
    QLabel *LegendLabel = nullptr;

    // "Нет", "Чтение" or "Полный", read when the form is made.
    QString FAdminLevel;
    QString FCathedraLevel;
    QString FSectionLevel;

    // The row colour of a state code; invalid for the plain row.
    static QColor StateColor(int Code);
    static QString StateHint(int Code);
    // The list's term keys: the chosen term, else every term of the year
    // ("0" when the year has none).
    QString TermList() const;
    // The statement the creation runs for a batch of new keys.
    static QString RetakeBatchSql(const QStringList &Keys);

    void FormCreate() override;
    void SetAccess() override;
    void UpdateButtons() override;
    void GetSQL(QString &SQL) override;

    void cxcbxSchoolYearsChange();
    void cbTermChange() {}
    void RefreshButtonClick();
    void DataGridGetCellParams(TColumnEh *Column, int Record, QColor &Background);
    // The state code of a row of the list; 0 outside it.
    int RowState(int Record) const;
    void Create_AdvGlowButtonClick();
    void DeleteButtonClick();
    void DeleteButton2Click();
    void DeleteButton3Click();
    void bCheckClick();

private:
    void buildUi();
    void FillTerms();
    // The field of the current row as text; empty without a row.
    QString CurrentText(const QString &Field) const;
};

// The list as the main window opens it: table and key set, tree mode, the
// year and term combos filled with "Все" chosen.
TxpqdmJournalCertLookForm *CreateJournalCertLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);
