// The printout of a practice programme: the session's temporary tables the
// stored report reads (the programme key and the content tree as shown) and
// its variables, then the report.
#include "xpcurriculumpracticeeditformunit.h"

#include "DateFormat.h"
#include "DateUtils.h"
#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include <functional>

// Walks PlanGrid depth first, parents before children, and turns what the tree holds now into
// tuples for one INSERT. A term row gives no tuple; its key and title are put on the rows that
// follow, up to the next term row.
void TxpCurriculumPracticeEditForm::BuildPrintContent()
{
    TxpDataModule &dm = dataModule();
    // Temporary tables outlast a printout within the database session, so the one from an earlier
    // printout has to go first.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_practice_content; "));
    dm.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmp_practice_content (tlid integer, termname character varying, sort_order integer, "
                                 "node_level integer, node_type integer, id integer, oid integer, num integer, title character varying, "
                                 "hours integer, control_type character varying, work_desc character varying); "));
    QStringList tuples;
    int counter = 0;
    qint32 termKey = 0;
    QString termName;
    const std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *Row, int Depth) {
        const TPracticeContentNodeData *d = ContentData(Row);
        // Term rows are counted too. A term with two children uses 1 for itself, and the children
        // get sort_order 2 and 3 at node_level 2.
        ++counter;
        if (d->Kind == ckTermRow) {
            termKey = d->Id;
            termName = d->Title;
        } else {
            // The INSERT names no columns, so these values must keep the column order of the
            // CREATE above. Only a practice row has an id and a number; for other kinds id is 0
            // and num becomes null through nullif.
            tuples << xp::format(QStringLiteral("(%d,%s, %d,%d,%d, %d,%d, nullif(%d,0),%s, %d, %s,%s)"),
                                 {termKey, SqlStringLiteral(termName), counter, Depth, int(d->Kind), d->Kind == ckPracticeRow ? d->Id : 0,
                                  d->Oid, d->Kind == ckPracticeRow ? d->Number : 0, SqlStringLiteral(d->Title), d->Hours,
                                  SqlStringLiteral(d->ControlForm), SqlStringLiteral(d->WorkType)});
        }
        for (int i = 0; i < Row->childCount(); ++i)
            walk(Row->child(i), Depth + 1);
    };
    for (int i = 0; i < PlanGrid->topLevelItemCount(); ++i)
        walk(PlanGrid->topLevelItem(i), 1);
    // An INSERT without tuples is invalid SQL, so an empty tree leaves the table created but
    // without rows.
    if (!tuples.isEmpty())
        dm.ExecuteSQL(QStringLiteral("INSERT INTO tmp_practice_content VALUES \r\n") + tuples.join(QStringLiteral(",\r\n")));
}

void TxpCurriculumPracticeEditForm::PreparePrint(TxpMemParamManager &Params, TxpMemParamManager &TextParams)
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(
        xp::format(QStringLiteral("drop table if exists tmp_practice; create temporary table tmp_practice as select %d as id; "), {key()}));
    BuildPrintContent();
    // Gives 0 when the table is closed, the field is absent or its value is null.
    const auto person = [this](const char *Name) -> qint32 {
        TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    TField *confirmDate = Table->Active() ? Table->FindField(QStringLiteral("confirm_date")) : nullptr;
    // The keys and the date come from the table's fields, but the names are the text shown in the
    // lookup boxes. A date that is not set goes in as 0.
    xp::work_programmes::SetProgrammeSignatureVariables(
        dm, Params,
        {cbConfirm->isChecked(), person("confirm_mid"),
         confirmDate && !confirmDate->IsNull() ? xp::dateToDays(confirmDate->AsDateTime().date()) : TDateTime(0),
         cxDBLookupComboBox2->DisplayText(), cbSign->isChecked(), person("sign_mid"), cxDBLookupComboBox3->DisplayText()});
    Params.SetParam(QStringLiteral("RepeatHeaderTableIII2"), 0);
    // Uses the same test as Label7 on the form, so screen and paper show the same unit.
    Params.SetParam(QStringLiteral("time_measuring_unit"), LabourInHours() ? QStringLiteral("часов") : QStringLiteral("зачетных единиц"));
    TextParams.SetParam(QStringLiteral("practice_control"), roControlForm->toPlainText() + QStringLiteral("\r\n"));
}

void TxpCurriculumPracticeEditForm::PrintButtonClick()
{
    TxpMemParamManager params;
    TxpMemParamManager texts;
    // Has to come before the report, which reads the temporary tables filled here.
    PreparePrint(params, texts);
    xp::ShowReportWithParam(QStringLiteral("6625 Рабочая программа практики"), params, &texts, 0);
}
