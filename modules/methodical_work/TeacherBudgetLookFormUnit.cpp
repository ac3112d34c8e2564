/*
 * Lists the cathedras' yearly working time budgets and prints their consolidated report. The print
 * button is added while the base form's creation is still deferred, and its state is settled by
 * the user's right each time the form is shown. A print takes the ids from the loaded list,
 * rereads each budget's cathedra and school year from the database and puts them into the
 * temporary table tmp_budget_cathedra. After that the signing dialog fills the report parameters,
 * and the report is shown unless the dialog declines.
 */
#include "TeacherBudgetLookFormUnit.h"

#include "AdvGlowButton.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "report_frames/xpSignFormOpener.h"

#include <QBoxLayout>

#include <memory>

TxpTeacherBudgetLookForm::TxpTeacherBudgetLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("TeacherBudgetLookForm"));
    UnitName = QStringLiteral("TeacherBudgetLookFormUnit");
    btnPrint = AddCommandButton("btnPrint", QStringLiteral("Печать"), [this] { btnPrintClick(); }, TCommandPlace::AfterClone);
    // The print button takes the vocabulary with the rest.
    FinishLookCreate();
}

void TxpTeacherBudgetLookForm::FormShow()
{
    TxpLookForm::FormShow();
    // Any level other than "Нет", in whatever letter case, enables printing, so a read-only right
    // is enough.
    btnPrint->setEnabled(GetAccess(QStringLiteral("Режимы"),
                                   QStringLiteral("Распределение бюджета времени преподавательского состава. Администратор"))
                             .compare(QStringLiteral("Нет"), Qt::CaseInsensitive)
                         != 0);
}

void TxpTeacherBudgetLookForm::btnPrintClick()
{
    const xp::MemTable *list = DataSource() ? DataSource()->MemTable() : nullptr;
    if (!list || list->recordCount() == 0)
        return;
    // The drop comes first because a temporary table lives as long as its session: a second print
    // in the same session would otherwise meet the table of the first.
    dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_budget_cathedra; \r\ncreate temporary table "
                                           "tmp_budget_cathedra (idBudget integer, idcathedra integer, idyear integer);"));
    // The rows are read from the list's own table: the grid's current row stays.
    const int key = list->indexOfField(KeyField());
    for (int r = 0; r < list->recordCount(); ++r) {
        const qint32 id = list->value(r, key).toInt();
        const std::unique_ptr<TqdmQuery> b = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select cathedra, school_year from budget_cathedra where id = %d"), {id}));
        // A budget deleted since the list was loaded gives no row and is left out of the report.
        if (b->Eof())
            continue;
        dataModule().ExecuteSQL(xp::format(QStringLiteral("insert into tmp_budget_cathedra \r\nvalues(%d, %d, %d);"),
                                           {id, xp::fieldInt(*b, "cathedra"), xp::fieldInt(*b, "school_year")}));
    }
    const QString report =
        QStringLiteral("Распределение бюджета рабочего (служебного) времени преподавательского состава. Сводный.");
    TxpMemParamManager params;
    // The signing dialog leaves its variables in the list; what the user chose there is not asked.
    if (!xp::openSignForm(report, params))
        return;
    params.SetParam(QStringLiteral("UserName"), xpApp().GetUserInfo()->FullName);
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    xp::ShowReportWithParam(report, params);
}
