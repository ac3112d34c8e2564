#pragma once

#include "xpEditFormUnit.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidgetItem;
using PVirtualNode = QTreeWidgetItem *;
using TColumnIndex = qint32;
class TAdvGlowButton;
class TcxDBDateEdit;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TDataSource;
class TqdmQuery;
class TVirtualStringTree;

// Switching a week from timetable variant Old to New: the week's grades,
// homework and lesson topics must follow the lessons of New. Mode "Main" is
// the main timetable, "DO" additional education; the individual timetable
// has routines of its own. True: the caller may set the week's variant.
bool CheckWeekVariantChange(qint32 WeekId, qint32 OldVariant, qint32 NewVariant, const QString &Mode);
bool CheckIndWeekVariantChange(qint32 WeekId, qint32 OldVariant, qint32 NewVariant);

// The two halves of those routines, so that a record form can ask its
// questions first and move the records only inside its own save:
// the checks, lists and questions (nothing written; false refuses, Graded
// tells whether graded lessons without twin refused it) ...
bool PrepareWeekVariantChange(qint32 WeekId, qint32 OldVariant, qint32 NewVariant, const QString &Mode,
                              bool *Graded = nullptr);
bool PrepareIndWeekVariantChange(qint32 WeekId, qint32 OldVariant, qint32 NewVariant);
// ... and the server's carry-over ("Main", "DO" or "Ind"): the lines it left
// in ErrMsg, empty when everything moved. Grades whose lesson has no twin
// refuse it; homework and topics without twin stay on the old lesson.
QStringList RunWeekVariantCarryOver(qint32 WeekId, qint32 OldVariant, qint32 NewVariant, const QString &Mode);
// The carry-over and Apply (the caller's write of the week's variant column,
// may be empty) in one transaction: the carry-over's lines, and then nothing
// is changed; empty when both went through.
QStringList ChangeWeekVariant(qint32 WeekId, qint32 OldVariant, qint32 NewVariant, const QString &Mode,
                              const QString &Apply);
// The error box of a failed carry-over.
void ShowWeekVariantCarryOverErrors(const QStringList &Lines);

// One node of the period tree: a school year (kind 0), a term (1) or a
// term-limit period (2).
struct TWeekPeriodNode
{
    int Kind = 0;
    qint32 Id = 0;
    QString Caption;
    QDate Begin;
    QDate End;
    qint32 VariantId = 0;
    QString VariantName;
    qint32 Num = 0;
};

// "Недели": the record form of one study week with its binding to the terms
// and term-limit periods of the school years it falls into.
class TxpWeeksEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpWeeksEditForm(QObject *Owner = nullptr);
    ~TxpWeeksEditForm() override;

    TcxDBTextEdit *cxdbedtWeekName = nullptr;
    TcxDBDateEdit *cxdbdateStart = nullptr;
    TcxDBDateEdit *cxdbdateEnd = nullptr;
    TcxDBTextEdit *edtNum = nullptr;
    TcxDBTextEdit *cxdbedtWeekComment = nullptr;
    TcxDBLookupComboBox *cxdblookupShVar = nullptr;
    TVirtualStringTree *Periods = nullptr;
    TAdvGlowButton *Button1 = nullptr;
    std::unique_ptr<TqdmQuery> qdmqryShVar;
    TDataSource *dsShVar = nullptr;

    qint32 ParamYear() const { return FParamYear; }
    qint32 WeekYear() const { return FWeekYear; }
    // The lookup's SQL lines; the fifth is the year filter.
    const QStringList &ShVarLines() const { return m_shVarLines; }

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetReadOnly() override;

    // --- handlers
    void cxdbdateStartPropertiesChange();
    void cxdblookupShVarChange();
    void PeriodsEditing(PVirtualNode Node, TColumnIndex Column, bool &Allowed);
    void PeriodsNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text);
    void PeriodsGetText(PVirtualNode Node, TColumnIndex Column, QString &Text);
    void Button1Click();

    // The clean-up script, statement by statement.
    static QStringList CleanUpStatements();

private:
    struct TCarryOver
    {
        QString Mode;
        qint32 Old = 0;
        qint32 New = 0;
    };

    void buildUi();
    void FillVariants();
    // Both dates set; keep mode keeps the year nodes with what was typed.
    void BuildTree(bool Keep, const QDate &Start, const QDate &End, bool NewWeek);
    QString ConstraintMessage();
    QString BindingBatch(qint32 WeekId, const QString &WeekName, const QVariant &MainVariant);
    qint32 weekKey() const;
    qint32 yearParam() const;
    QVariant fieldValue(const char *Name) const;
    QDate fieldDate(const char *Name) const;

    qint32 FParamYear = 0;
    qint32 FWeekYear = 0;
    QStringList m_shVarLines;
    std::vector<TCarryOver> m_carryOvers;
};
