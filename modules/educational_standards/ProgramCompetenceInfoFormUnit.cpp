/*
 * Shows two lists of competence codes, one linked to a standard and one to a qualification demand,
 * and the descriptive texts of the competence chosen in the first. The constructor builds the
 * widgets and the connection, while the lists are filled on show, so EduDirectId and QDemandId
 * must be set before that. Both lists go through one query helper that differs only in code type
 * and owner. Each row carries its competence id, which the selection handler uses to load the
 * texts.
 */
#include "ProgramCompetenceInfoFormUnit.h"

#include "Format.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <memory>

namespace {

// The placeholders are numbered: %1 is Kind and %0 is Owner, so the argument order matters and not
// the order in the text. A competence whose link_fgos is null matches no owner.
void programCompetenceFill(QListWidget *List, qint32 Kind, qint32 Owner)
{
    List->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT cc.compet_code_id,cc.compet_code FROM competence_codes cc WHERE cc.codetype = %1:d AND %0:d = "
                       "any(link_fgos);"),
        {Owner, Kind}));
    for (; !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->FieldByName(QStringLiteral("compet_code"))->AsString(), List);
        // FGOSCompClick reads this id back from the same role to find the full record.
        item->setData(Qt::UserRole, q->FieldByName(QStringLiteral("compet_code_id"))->AsInteger());
    }
}

} // namespace

TProgramCompetenceInfoForm::TProgramCompetenceInfoForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("ProgramCompetenceInfoForm"));
    setWindowTitle(QStringLiteral("Компетенции"));
    resize(820, 560);
    auto *g = new QGridLayout(ClientArea());
    g->addWidget(new QLabel(QStringLiteral("ФГОС"), ClientArea()), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("РУП (КТ)"), ClientArea()), 2, 0);
    FGOSComp = new QListWidget(ClientArea());
    FGOSComp->setObjectName(QStringLiteral("FGOSComp"));
    RUPComp = new QListWidget(ClientArea());
    RUPComp->setObjectName(QStringLiteral("RUPComp"));
    g->addWidget(FGOSComp, 1, 0);
    // The list spans rows 3 to 7, level with the memos on the right, whose last one stands in row
    // 7.
    g->addWidget(RUPComp, 3, 0, 5, 1);
    auto memo = [this, g](QPlainTextEdit *&M, const char *Name, const QString &Caption, int Row) {
        g->addWidget(new QLabel(Caption, ClientArea()), Row, 1);
        M = new QPlainTextEdit(ClientArea());
        M->setObjectName(QString::fromLatin1(Name));
        M->setReadOnly(true);
        g->addWidget(M, Row + 1, 1);
    };
    memo(StudyResultMemo, "StudyResultMemo", QStringLiteral("Результат освоения"), 0);
    memo(KnowMemo, "KnowMemo", QStringLiteral("Обучающийся должен знать"), 2);
    memo(BeAbleMemo, "BeAbleMemo", QStringLiteral("Обучающийся должен уметь"), 4);
    memo(HaveMemo, "HaveMemo", QStringLiteral("Обучающийся должен владеть"), 6);
    // The signal follows the current row, so moving with the keyboard loads the texts as a click
    // does.
    connect(FGOSComp, &QListWidget::currentItemChanged, this,
            [this] { Guard(QStringLiteral("FGOSCompClick"), [this] { FGOSCompClick(); }); });
    FinishCreate();
}

void TProgramCompetenceInfoForm::FormShow()
{
    TxpForm::FormShow();
    FillStandardCompetences();
    FillCurriculumCompetences();
}

void TProgramCompetenceInfoForm::FillStandardCompetences()
{
    programCompetenceFill(FGOSComp, 1, EduDirectId);
}

void TProgramCompetenceInfoForm::FillCurriculumCompetences()
{
    programCompetenceFill(RUPComp, 2, QDemandId);
}

void TProgramCompetenceInfoForm::FGOSCompClick()
{
    // There is no current item once the list has been cleared, for instance when it is filled
    // again.
    QListWidgetItem *item = FGOSComp->currentItem();
    if (!item)
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM competence_codes WHERE compet_code_id=%d"), {item->data(Qt::UserRole).toInt()}));
    if (q->Eof())
        return;
    StudyResultMemo->setPlainText(q->FieldByName(QStringLiteral("study_result"))->AsString());
    KnowMemo->setPlainText(q->FieldByName(QStringLiteral("know"))->AsString());
    BeAbleMemo->setPlainText(q->FieldByName(QStringLiteral("be_able"))->AsString());
    HaveMemo->setPlainText(q->FieldByName(QStringLiteral("have"))->AsString());
}
