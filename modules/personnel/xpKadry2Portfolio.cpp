// The staff file's portfolio tab: the person's portfolios per school year,
// opened with the learners' portfolio form through the edit-form registry,
// deleted while the administration pages are empty, and printed.
#include "xpKadry2EditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "PoTranslator.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpPortfolioDataUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <memory>

namespace {

// Gives 0 for a missing column, a null node or a cell that holds no whole number, so callers need
// no checks of their own. The result depends on the column: as a key, 0 matches no saved
// portfolio, and in the status column 0 stands for a finished year.
qint32 kadryPortfolioKey(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column)
{
    TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column));
    return c && Node ? VarToIntDef(Node->getValue(c->ItemIndex()), 0) : 0;
}

// Skips a column the grid does not have, but unlike the reader above it needs a non-null Node.
void kadryPortfolioSet(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column, const QVariant &Value)
{
    if (TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column)))
        Node->setValue(c->ItemIndex(), Value);
}

} // namespace

void TxpKadry2EditForm::BindPortfolioHandlers()
{
    // Every button goes through Guard with its handler's name as the label. Label is kept as a
    // bare pointer inside the connection, so pass only string literals here.
    const auto bindButton = [this](TAdvGlowButton *Button, const char *Label, void (TxpKadry2EditForm::*Handler)()) {
        connect(Button, &QPushButton::clicked, this,
                [this, Label, Handler] { Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    bindButton(btnPortfolioAdd, "btnPortfolioAddClick", &TxpKadry2EditForm::btnPortfolioAddClick);
    bindButton(btnPortfolioEdit, "btnPortfolioEditClick", &TxpKadry2EditForm::btnPortfolioEditClick);
    bindButton(btnPortfolioDelete, "btnPortfolioDeleteClick", &TxpKadry2EditForm::btnPortfolioDeleteClick);
    bindButton(btnPortfolioPrint, "btnPortfolioPrintClick", &TxpKadry2EditForm::btnPortfolioPrintClick);
    // The grid reaches the same three handlers without going through the buttons. A disabled
    // button therefore does not stop a call from the grid, which is why adding and deleting test
    // Table->ReadOnly again themselves.
    GridPortfolio->setOnCallAddForm([this](QObject *) { btnPortfolioAddClick(); });
    GridPortfolio->setOnCallEditForm([this](QObject *) { btnPortfolioEditClick(); });
    GridPortfolio->setOnCallDeleteForm([this](QObject *) { btnPortfolioDeleteClick(); });
}

// Rebuilds the whole grid from the database, also after an add. The buttons are only ever switched
// off here, so a later call does not give them back.
void TxpKadry2EditForm::LoadPortfolio()
{
    // Adding and deleting write at once: not from a read-only file.
    if (Table->ReadOnly) {
        btnPortfolioAdd->setEnabled(false);
        btnPortfolioDelete->setEnabled(false);
    }
    GridPortfolio->Clear();
    // PortStatus comes from the person's latest transfer row with cid -1 dated inside the school
    // year, the higher xp_key winning on equal dates. If that row's type is one of the three
    // leaving types, the status is 0. With no such row, or no school year, the IN test is not true
    // and ELSE gives 1, so the portfolio stays open.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral(
            "SELECT\r\n\tPortKey AS xp_Key, YearName, PortStatus\r\n"
            "FROM (SELECT P.xp_Key AS PortKey, P.mid AS PortMid, sy.name AS YearName, sy.begdate AS YearBegin,\r\n"
            "  CASE WHEN (SELECT st.\"Type\" FROM groupuser_transfer gut\r\n"
            "              LEFT JOIN xp_status st ON st.xp_key = gut.xp_status\r\n"
            "             WHERE gut.mid = P.mid AND gut.cid = -1 AND gut.xp_date BETWEEN sy.begdate AND sy.enddate\r\n"
            "             ORDER BY gut.xp_date DESC, gut.xp_key DESC LIMIT 1)\r\n"
            "       IN ('Отчисление', 'Выпуск', 'Архивная запись') THEN 0 ELSE 1 END AS PortStatus\r\n"
            "  FROM xp_portfolio P LEFT JOIN school_year sy ON sy.xp_key = P.year\r\n"
            "  ORDER BY sy.begdate, P.xp_Key) portfolios\r\n"
            "WHERE PortMid = ")
        + QString::number(TabPersonKey()) + QStringLiteral(";"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = GridPortfolio->Add();
        kadryPortfolioSet(GridPortfolio, node, "PortfolioIdColumn", q->FieldByName(u"xp_Key")->AsVariant());
        kadryPortfolioSet(GridPortfolio, node, "PortfolioYearColumn", q->FieldByName(u"YearName")->AsVariant());
        kadryPortfolioSet(GridPortfolio, node, "GridPortfolioStatusColumn", q->FieldByName(u"PortStatus")->AsVariant());
    }
    // Edit, delete and print act on the focused node and do nothing without one, so a filled grid
    // starts with its first row focused.
    if (TcxTreeListNode *first = GridPortfolio->GetFirstNode())
        first->SetFocused();
}

// Key 0 asks for a new portfolio. The result is true only when the form was accepted. SavedKey
// then holds the record's key, and it keeps the caller's value if no form could be made.
bool TxpKadry2EditForm::EditPortfolio(qint32 Key, bool ReadOnlyView, qint32 &SavedKey)
{
    // The form belongs to the learners' module, which builds on this one:
    // it is made by its table name, and told the person and that it serves
    // a member of staff.
    TxpEditFormRef form = CreateEditForm(QStringLiteral("xp_portfolio"), QStringLiteral("xp_Key"), this,
                                         ReadOnlyView ? QStringLiteral("readonly") : QString(), Key);
    if (!form)
        return false;
    // Set by property name because the form's class is not known here. Both must be in place
    // before ShowModal, as that call returns only once the form is closed.
    form->setProperty("PersonId", personKey());
    form->setProperty("IsStaff", true);
    if (ReadOnlyView)
        form->Table->ReadOnly = true;
    form->ShowModal();
    // Read after the form closes, since an added record has no key until then. If ID holds no
    // number, the key passed in is returned.
    SavedKey = VarToIntDef(form->ID, Key);
    return form->Accepted;
}

void TxpKadry2EditForm::btnPortfolioAddClick()
{
    // Repeats the read-only test of LoadPortfolio for calls that come from the grid.
    if (Table->ReadOnly)
        return;
    qint32 saved = 0;
    if (!EditPortfolio(0, false, saved))
        return;
    // Reloading replaces all nodes, so the new row has to be found again by its key. If it is not
    // among them, the focus stays on the first row set by LoadPortfolio.
    LoadPortfolio();
    for (TcxTreeListNode *n = GridPortfolio->GetFirstNode(); n; n = n->GetNextSibling())
        if (kadryPortfolioKey(GridPortfolio, n, "PortfolioIdColumn") == saved)
            n->SetFocused();
}

void TxpKadry2EditForm::btnPortfolioEditClick()
{
    TcxTreeListNode *node = GridPortfolio->GetFocusedNode();
    if (!node)
        return;
    const qint32 key = kadryPortfolioKey(GridPortfolio, node, "PortfolioIdColumn");
    // A finished year, or a user who may not add, only looks.
    const bool view = !btnPortfolioAdd->isEnabled()
                      || kadryPortfolioKey(GridPortfolio, node, "GridPortfolioStatusColumn") == 0;
    qint32 saved = key;
    // Neither the result nor the saved key is used: the row keeps its key and year, so a repaint
    // is enough and the focus stays put.
    EditPortfolio(key, view, saved);
    GridPortfolio->viewport()->update();
}

void TxpKadry2EditForm::btnPortfolioDeleteClick()
{
    if (Table->ReadOnly)
        return;
    TcxTreeListNode *node = GridPortfolio->GetFocusedNode();
    if (!node)
        return;
    const qint32 key = kadryPortfolioKey(GridPortfolio, node, "PortfolioIdColumn");
    // Tested before the question is asked, so nobody confirms a deletion that is then refused.
    if (PortfolioHasData(key)) {
        ShowWarning(ApplyVocabulary(QStringLiteral("Нельзя удалить портфолио, в котором заполнены страницы администрации.")));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Удалить портфолио?")))
        return;
    // The row leaves the grid only after the statement has run. If it throws, the node stays and
    // the grid still matches the database.
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM xp_portfolio WHERE xp_Key = ") + QString::number(key));
    node->Delete();
}

void TxpKadry2EditForm::btnPortfolioPrintClick()
{
    // Comes before the row check, so a user without the right gets the warning even when no
    // portfolio is selected.
    if (AccessLevelIndex(GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Портфолио"))) == 0) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    TcxTreeListNode *node = GridPortfolio->GetFocusedNode();
    if (!node)
        return;
    const QString key = QString::number(kadryPortfolioKey(GridPortfolio, node, "PortfolioIdColumn"));
    TxpDataModule &dm = dataModule();
    TxpApp &app = xpApp();
    QString terms;
    // Counts the terms of the portfolio's school year and takes the number as text, ready to be
    // the TrimCnt parameter.
    dm.GetStringFromSQL(terms, QStringLiteral("SELECT Count(*) AS F FROM terms t INNER JOIN xp_portfolio p ON t.year = "
                                              "p.year AND p.xp_Key = ")
                                   + key + QStringLiteral(";"));
    // User info may be absent, and the report then gets an empty name. The same name goes out
    // under both UserName and PrepodName.
    const QString fullName = app.GetUserInfo() ? app.GetUserInfo()->FullName : QString();
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("TrimCnt"), terms);
    params.SetParam(QStringLiteral("edu_period"), app.EduPeriod);
    params.SetParam(QStringLiteral("UserName"), fullName);
    params.SetParam(QStringLiteral("PrepodName"), fullName);
    params.SetParam(QStringLiteral("GOU_Name"), app.GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), app.DepName);
    params.SetParam(QStringLiteral("Position"), EmployerNameEdit->text() + u' ' + ePosition->text());
    params.SetParam(QStringLiteral("IsTeacher"), QStringLiteral("1"));
    // Both filling functions run on the server before the report is shown. This one takes the key
    // of the selected portfolio.
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_portfolio(%s); "), {key}));
    // The pages' filler serves the learner's file too and takes a personal
    // file (all portfolios of its person), not a portfolio: this file's key.
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_portfolio2(%s); "),
                             {QString::number(VarToIntDef(ID, 0))}));
    xp::ShowReportWithParam(QStringLiteral("Портфолио"), params);
}
