// The learner's specialist notes (with their printout), his events, the
// four lists of his dossier and the colours of his rewards and penalties.
#include "xpKadryEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "PoTranslator.h"
#include "personnel/xpPortfolioDataUnit.h"
#include "personnel/xpSpecNoteEditFormUnit.h"
#include "xpPortfolioEditFormUnit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QPainter>
#include <QSignalBlocker>

namespace {

// A null node or column drops the value silently, so the loaders can pass columns that may not
// exist without testing each one. Cells are addressed by the column's ItemIndex, not by its place
// on screen.
void notesCell(TcxTreeListNode *Node, TcxTreeListColumn *Column, const QVariant &Value)
{
    if (Node && Column)
        Node->setValue(Column->ItemIndex(), Value);
}

} // namespace

// Terms are read only while the combo is empty, so coming back to the page keeps the chosen term.
// The notes are reloaded on each show.
void TxpKadryEditForm::SpecPageShow()
{
    if (TrimestrEdit->count() == 0) {
        // Adding the first item or setting the index would otherwise signal a change while the
        // list is still being filled. The blocker ends with this block, and the LoadSpecNotes call
        // after it does the one load needed.
        const QSignalBlocker quiet(TrimestrEdit);
        // term_begin is text, so it has to be converted for sorting: as plain text 01.09.2024
        // would come before 15.01.2023.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "select trmid,title,term_begin,term_end from terms order by to_date(term_begin,'dd.mm.yyyy') "));
        for (q->First(); !q->Eof(); q->Next())
            TrimestrEdit->addItem(q->FieldByName(QStringLiteral("title"))->AsString() + QStringLiteral(" (") +
                                      q->FieldByName(QStringLiteral("term_begin"))->AsString() + u'-' +
                                      q->FieldByName(QStringLiteral("term_end"))->AsString() + u')',
                                  q->FieldByName(QStringLiteral("trmid"))->AsInteger());
        // With no terms the index stays at -1, the state that AdvGlowButton1Click and
        // PrintSpecialistNotes test before they read currentData.
        TrimestrEdit->setCurrentIndex(TrimestrEdit->count() > 0 ? 0 : -1);
    }
    LoadSpecNotes();
}

void TxpKadryEditForm::TrimestrEditPropertiesChange()
{
    LoadSpecNotes();
}

void TxpKadryEditForm::AdvGlowButton1Click()
{
    auto dialog = std::make_unique<TxpSpecNoteEditForm>(this);
    dialog->PersonId = PersonId;
    // The dialog starts from key 0. Once it is accepted, the same field is read back as the key of
    // the new row.
    dialog->ID = QVariant(qint32(0));
    if (TrimestrEdit->currentIndex() >= 0)
        dialog->GetParamManager()->SetParam(QStringLiteral("Триместр"), TrimestrEdit->currentData().toInt());
    dialog->ShowModal();
    if (!dialog->Accepted)
        return;
    TcxTreeListNode *node = SpecGrid->Add();
    // The key must be in the row before RefreshSpecNote runs, because that call receives nothing
    // but the node.
    notesCell(node, IDColumn, VarToIntDef(dialog->ID, 0));
    RefreshSpecNote(node);
    SpecGrid->SetFocusedNode(node);
}

void TxpKadryEditForm::AdvGlowButton2Click()
{
    TcxTreeListNode *node = SpecGrid->GetFocusedNode();
    if (!node || !IDColumn)
        return;
    const qint32 key = node->getValue(IDColumn->ItemIndex()).toInt();
    // The form is looked up by table and key field, so the class that comes back is not fixed here
    // and may be missing altogether.
    TxpEditFormRef form = CreateEditForm(QStringLiteral("personal_info"), QStringLiteral("piid"), this, QString(), key);
    // Without a form the missing module is reported, provided there is a shell to report to, and
    // the row stays as it was.
    if (!form) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("TxpSpecNoteEditForm"));
        return;
    }
    // The learner has to be set before ShowModal. The known note form takes him through its
    // member; the property below carries the same id for a form of another class.
    if (auto *note = qobject_cast<TxpSpecNoteEditForm *>(form.get()))
        note->PersonId = PersonId;
    form->setProperty("PersonId", PersonId);
    form->ShowModal();
    if (form->Accepted)
        RefreshSpecNote(node);
}

void TxpKadryEditForm::AdvGlowButton3Click()
{
    TcxTreeListNode *node = SpecGrid->GetFocusedNode();
    // The question comes last in the condition, so the user is asked only when there is a row with
    // a readable key.
    if (!node || !IDColumn || !ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    // The key is read from the node, so the record has to be deleted before the node is. Passing
    // it through toInt means that only a number can enter the statement.
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM personal_info WHERE piid  = ") +
                            QString::number(node->getValue(IDColumn->ItemIndex()).toInt()));
    node->Delete();
}

void TxpKadryEditForm::AdvGlowButton4Click()
{
    PrintSpecialistNotes();
}

// Both checks come before any work, and the procedure is called before the report is shown, so a
// refused request neither runs the procedure nor opens the report.
void TxpKadryEditForm::PrintSpecialistNotes()
{
    // Only the answer "Нет", in any letter case, bars the report; every other value, an empty one
    // included, lets it through.
    if (GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Записи специалистов"))
            .compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    if (TrimestrEdit->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Укажите ") + xpApp().EduPeriod.toLower() + u'.');
        return;
    }
    TxpMemParamManager params;
    // There may be no user info; the report then gets an empty name in both parameters.
    TxpUserInfo *user = xpApp().GetUserInfo();
    const QString name = user ? user->FullName : QString();
    params.SetParam(QStringLiteral("UserName"), name);
    params.SetParam(QStringLiteral("PrepodName"), name);
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    // The term goes first and the learner second: term 12 and learner 345 give (12,345, followed
    // by the text literal 0.
    dataModule().ExecuteSQL(QStringLiteral("CALL xp_fill_report_spec (") +
                            QString::number(TrimestrEdit->currentData().toInt()) + u',' + QString::number(PersonId) +
                            u',' + SqlStringLiteral(QStringLiteral("0")) + u')');
    xp::ShowReportWithParam(QStringLiteral("Записи специалистов"), params);
}

void TxpKadryEditForm::LoadEvents()
{
    NewsMember->Clear();
    // A null isfact fails the <> 0 test just as zero does, so such events are left out. concat
    // treats null as empty, so an event without a type still appears, with its title ending in a
    // slash. The nid settles the order of events on the same date.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT n.\"date\", concat(n.title, '/', a.name) AS title, coalesce(nm.comment, '') AS result "
                       "FROM newsmembers nm JOIN news2 n ON n.nid = nm.nid LEFT JOIN acttype a ON a.acid = n.acid WHERE "
                       "nm.mid = ") +
        QString::number(PersonId) + QStringLiteral(" AND nm.isfact <> 0 ORDER BY n.\"date\" DESC, n.nid DESC"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = NewsMember->Add();
        const TField *date = q->FieldByName(QStringLiteral("date"));
        // A null date leaves the cell without a value instead of an invalid date; otherwise the
        // time of day is cut off.
        notesCell(node, NewDate, date->IsNull() ? QVariant() : QVariant(date->AsDateTime().date()));
        notesCell(node, NameNew, q->FieldByName(QStringLiteral("title"))->AsString());
        notesCell(node, ResultNew, q->FieldByName(QStringLiteral("result"))->AsString());
    }
}

// Fields are matched to columns by position alone, so the SELECT must return at least as many
// fields as there are columns, in the same order.
void TxpKadryEditForm::loadDossierList(TcxTreeList *Grid, const QString &SQL,
                                       std::initializer_list<TcxTreeListColumn *> Columns)
{
    Grid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = Grid->Add();
        int i = 0;
        // The index advances even for a null column, because the argument is evaluated before
        // notesCell makes its test. A missing column therefore does not shift the values after it.
        for (TcxTreeListColumn *c : Columns)
            notesCell(node, c, q->Fields()[i++]->AsVariant());
    }
}

void TxpKadryEditForm::LoadPrevEducation()
{
    // This table has other fields than the three lists served by dossierSQL, hence its own SELECT.
    // Its field order must follow the column list below, key first.
    loadDossierList(PrevEducationGrid,
                    xp::format(QStringLiteral("SELECT pfpe.id, pfpe.periods, pfpe.instutution, pfpe.major \r\n FROM "
                                              "portfolio_preveducation as pfpe \r\n WHERE pfpe.mid in (%d) \r\n ORDER "
                                              "BY pfpe.periods asc"),
                               {PersonId}),
                    {IDPrevEducationColumn, PeriodsColumn, InstututionColumn, MajorColumn});
}

namespace {

// The table name is inserted into the statement as it stands, so it must be a fixed name from the
// code, as in the three callers. A table used here needs the fields id, name, participation and
// results.
QString dossierSQL(const char *Table, qint32 Person)
{
    return xp::format(QStringLiteral("SELECT id, name, participation, results FROM %s WHERE mid = %d ORDER BY id asc"),
                      {QString::fromLatin1(Table), Person});
}

} // namespace

void TxpKadryEditForm::LoadScientific()
{
    loadDossierList(ScientificGrid, dossierSQL("portfolio_scientific", PersonId),
                    {IDScientificColumn, NameColumn, ParticipationColumn, ResultsColumn});
}

void TxpKadryEditForm::LoadSportArt()
{
    loadDossierList(SportArtGrid, dossierSQL("portfolio_sport", PersonId),
                    {IDSportArtColumn, SportArtNameColumn, SportArtParticipationColumn, SportArtResultsColumn});
}

void TxpKadryEditForm::LoadSocialLife()
{
    loadDossierList(SocialLifeGrid, dossierSQL("portfolio_sociallife", PersonId),
                    {IDSocialLifeColumn, SocialLifeNameColumn, SocialLifeParticipationColumn, SocialLifeResultsColumn});
}

void TxpKadryEditForm::PenGridCustomDrawDataCell(TcxCustomTreeList *Sender, QPainter &Canvas,
                                                 TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    if (!ViewInfo || !ViewInfo->Node)
        return;
    // A missing type column or an empty cell counts as no penalty, which gives the white
    // background.
    const bool penalty = PenTypeColumn && ViewInfo->Node->getValue(PenTypeColumn->ItemIndex()).toBool();
    // TColor keeps blue in its high byte, so 0xCCCBFE means red FE, green CB and blue CC, a light
    // pink.
    Canvas.setBrush(xp::tcolorToQColor(penalty ? 0xCCCBFE : 0xFFFFFF));
    // A selected row keeps its pink or white brush, so the text takes the normal window colour to
    // stay readable on it. Only the focused cell replaces the brush, which is why this comes after
    // the brush is first set.
    if (ViewInfo->Selected) {
        Canvas.setPen(palette().color(QPalette::WindowText));
        if (Sender && ViewInfo->Node == Sender->GetFocusedNode() && ViewInfo->Column == Sender->GetFocusedColumn())
            Canvas.setBrush(xp::tcolorToQColor(0xEFCAAB));
    }
}

// --- the portfolio tab -----------------------------------------------------------

void TxpKadryEditForm::btnPortfolioAddClick()
{
    auto form = std::make_unique<TxpPortfolioEditForm>();
    form->ID = QVariant(qint32(0));
    form->Mid = PersonId;
    form->AllYears = false;
    form->ShowModal();
    if (!form->Accepted)
        return;
    // The new row is found by its key after the reload, since no node is at hand for it.
    const qint32 key = VarToIntDef(form->ID, 0);
    LoadPortfolio();
    for (TcxTreeListNode *n = GridPortfolio->GetFirstNode(); n; n = n->GetNextSibling())
        if (PortfolioIdColumn && n->getValue(PortfolioIdColumn->ItemIndex()).toInt() == key)
            GridPortfolio->SetFocusedNode(n);
}

void TxpKadryEditForm::btnPortfolioEditClick()
{
    TcxTreeListNode *node = GridPortfolio->GetFocusedNode();
    if (!node || !PortfolioIdColumn)
        return;
    auto form = std::make_unique<TxpPortfolioEditForm>();
    form->ID = QVariant(node->getValue(PortfolioIdColumn->ItemIndex()).toInt());
    form->Mid = PersonId;
    const bool left = GridPortfolioStatusColumn && node->getValue(GridPortfolioStatusColumn->ItemIndex()).toInt() == 0;
    // Editing needs both an enabled Add button and a status other than 0. With the button enabled,
    // status 0 opens the form for viewing and status 1 for editing; an empty status cell reads as
    // 0. With the button disabled the form is view-only whatever the status.
    form->ViewOnly = btnPortfolioAdd->isEnabled() ? left : true;
    form->AllYears = false;
    form->ShowModal();
    if (form->Accepted)
        GridPortfolio->UpdateView();
}

void TxpKadryEditForm::btnPortfolioDeleteClick()
{
    TcxTreeListNode *node = GridPortfolio->GetFocusedNode();
    if (!node || !PortfolioIdColumn)
        return;
    const qint32 key = node->getValue(PortfolioIdColumn->ItemIndex()).toInt();
    // This test precedes the question, so the user is not asked to confirm a deletion that would
    // then be refused.
    if (PortfolioHasData(key)) {
        ShowWarning(ApplyVocabulary(QStringLiteral("Нельзя удалить портфолио, в котором заполнены страницы администрации.")));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Удалить портфолио?")))
        return;
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM xp_portfolio WHERE xp_Key = ") + QString::number(key));
    node->Delete();
}

void TxpKadryEditForm::btnPortfolioPrintClick()
{
    if (GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Портфолио"))
            .compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    // The SELECT is run for what the function does; its result is not read. An ID that holds no
    // number is passed as 0.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_portfolio2(%0:d); "), {VarToIntDef(ID, 0)}));
    xp::ShowReportWithParam(QStringLiteral("Портфолио"), params);
}
