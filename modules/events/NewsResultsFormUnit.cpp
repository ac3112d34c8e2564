/*
 * Lists the participants of one event and lets the user type a result note for each, for one class
 * or for all. FormShow finds the school year, then FillGroups fills the class list, and a class
 * change goes through ClassesListPropertiesChange to FillGrid, which rebuilds the rows. Modified
 * ties the steps together: an edit sets it, a refill or a completed save clears it, and AskToSave
 * asks only while it is set. NewsID has to be set before the form is shown, since the queries
 * depend on it.
 */
#include "NewsResultsFormUnit.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

TNewsResultsForm::TNewsResultsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("NewsResultsForm"));
    UnitName = QStringLiteral("NewsResultsFormUnit");
    setWindowTitle(QStringLiteral("Результаты мероприятий"));
    resize(900, 600);
    auto *root = new QVBoxLayout(ClientArea());
    TopPanel = new QFrame(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    ClassesList = RowCombo(TopPanel, top, QStringLiteral("Класс"), "ClassesList", 320);
    ClassesList->setStyle(TComboBoxStyle::csDropDownList);
    top->addStretch(1);
    root->addWidget(TopPanel);

    NewResults = new TxpTreeList(this);
    NewResults->setObjectName(QStringLiteral("NewResults"));
    Number = xp::addTreeListColumn(NewResults, "Number", QStringLiteral("№"), "Integer", 40);
    MemberColumn = xp::addTreeListColumn(NewResults, "MemberColumn", QStringLiteral("Список участников"), "String", 280);
    MarkColumn = xp::addTreeListColumn(NewResults, "MarkColumn", QStringLiteral("Отметка об участии/неучастии"), "Boolean", 200);
    MarkColumn->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    // Carries the person id of the row, which SaveResults reads back to address the update.
    pMid = xp::addTreeListColumn(NewResults, "pMid", QString(), "Integer", 40, false);
    ActionColumn = xp::addTreeListColumn(NewResults, "ActionColumn", QStringLiteral("Результат (примечание)"), "String", 320);
    // The result is the only thing written here.
    ActionColumn->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    NewResults->loaded();
    root->addWidget(NewResults, 1);

    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    SaveButton = new TAdvGlowButton(BottomPanel);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setCaption(QStringLiteral("Сохранить"));
    CloseButton = new TAdvGlowButton(BottomPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setCaption(QStringLiteral("Закрыть"));
    for (TAdvGlowButton *b : {SaveButton, CloseButton}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        bottom->addWidget(b);
    }
    root->addWidget(BottomPanel);

    // Wraps a handler in a lambda without parameters that runs it through Guard under the
    // handler's name. The class list needs one more lambda below to drop the index that its signal
    // passes.
    const auto guard = [this](const char *Name, void (TNewsResultsForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    connect(ClassesList, &QComboBox::currentIndexChanged, this,
            [call = guard("ClassesListPropertiesChange", &TNewsResultsForm::ClassesListPropertiesChange)](int) { call(); });
    NewResults->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) { NewResultsEdited(); });
    connect(SaveButton, &QAbstractButton::clicked, this, guard("SaveButtonClick", &TNewsResultsForm::SaveButtonClick));
    connect(CloseButton, &QAbstractButton::clicked, this, guard("CloseButtonClick", &TNewsResultsForm::CloseButtonClick));
    // Ends the creation deferred in the base constructor. It stands last because FormCreate and
    // SetAccess use the controls built above.
    FinishCreate();
}

TNewsResultsForm::~TNewsResultsForm() = default;

QString TNewsResultsForm::GetAccessGroup() const
{
    return QStringLiteral("Справочники");
}

QString TNewsResultsForm::GetAccessSection() const
{
    return QStringLiteral("Мероприятия");
}

// CloseButtonClick tests the same ReadOnly flag, so a read-only form neither shows the save button
// nor asks to save on closing.
void TNewsResultsForm::SetAccess()
{
    TxpForm::SetAccess();
    SaveButton->setVisible(!ReadOnly);
}

void TNewsResultsForm::FormCreate()
{
    TxpForm::FormCreate();
    Modified = false;
    NewResultsLoaded();
}

// These pointers replace the ones set in the constructor, so the names must stay equal to those
// given there. FillGrid and SaveResults use the columns without a check.
void TNewsResultsForm::NewResultsLoaded()
{
    // The columns by their names, as the grid's design gives them.
    Number = NewResults->ColumnByName(QStringLiteral("Number"));
    MemberColumn = NewResults->ColumnByName(QStringLiteral("MemberColumn"));
    MarkColumn = NewResults->ColumnByName(QStringLiteral("MarkColumn"));
    pMid = NewResults->ColumnByName(QStringLiteral("pMid"));
    ActionColumn = NewResults->ColumnByName(QStringLiteral("ActionColumn"));
}

void TNewsResultsForm::FormShow()
{
    TxpForm::FormShow();
    QVariant year;
    // Picks the school year whose begdate to enddate range holds the event's date, among rows
    // where main is null. An event on 15 October falls in the year running from September to the
    // next summer; with no match the result is 0.
    dataModule().GetValueFromSQL(
        year, QStringLiteral("select coalesce((select xp_key from school_year where main is null and (select date from news2 where nid = ")
                  + QString::number(NewsID) + QStringLiteral(") between begdate and enddate limit 1), 0) as F;"));
    SchoolYear = qint32(xp::varToInt64(year));
    // Comes after SchoolYear is set, because the class names and their order are computed for that
    // year.
    FillGroups();
}

// Offers only classes that have a non-empty full name in SchoolYear and at least one participant
// of this event. The stored procedure is called before the query that reads groupuser_period.
void TNewsResultsForm::FillGroups()
{
    TxpDataModule &dm = dataModule();
    const std::unique_ptr<TqdmQuery> span =
        dm.CreateDataSetFromSQL(xp::format(QStringLiteral("SELECT date,dend FROM news2 WHERE nid=%d"), {NewsID}));
    span->First();
    // An event that is not found leaves both dates invalid, which the fallbacks below handle.
    const QDate from = span->Eof() ? QDate() : xp::fieldDate(*span, "date");
    const QDate to = span->Eof() ? QDate() : xp::fieldDate(*span, "dend");
    // A missing end falls back to the start, and a missing start to 1 January 1900. An event with
    // only the date 10 May is passed as 10 May to 10 May; with neither date, both bounds are 1
    // January 1900.
    dm.ExecuteSQL(xp::format(QStringLiteral("call xp_fill_groupuser_period_all(%0:s::date,%1:s::date); "),
                             {SqlDateLiteral(from.isValid() ? from : QDate(1900, 1, 1)),
                              SqlDateLiteral(to.isValid() ? to : (from.isValid() ? from : QDate(1900, 1, 1)))}));
    const std::unique_ptr<TqdmQuery> groups = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select g.gid, xp_fget_group_fullname(g.gid, %1:d) as F \r\n"
                       "from groupname g \r\n"
                       "left join school_year sy on sy.xp_key = g.YearGraduation \r\n"
                       "where g.cid = -1 and xp_fget_group_fullname(g.gid, %1:d) <> '' \r\n"
                       "  and exists (select 1 from groupuser_period gp \r\n"
                       "    join newsmembers nm on nm.mid = gp.mid and nm.nid = %0:d \r\n"
                       "    where gp.gid = g.gid and gp.cid = -1) \r\n"
                       "order by sy.begdate, xp_fget_group_year(g.gid, %1:d), g.liter"),
        {NewsID, SchoolYear}));
    {
        // Clearing the list and adding the first item change the current index, which would run
        // the change handler on a half-filled list. With signals blocked, the handler runs once,
        // by the explicit call after this block.
        const QSignalBlocker quiet(ClassesList);
        ClassesList->clear();
        // The key -1 means no class filter: FillGrid adds a group condition only for keys above 0.
        ClassesList->addItem(QStringLiteral("Все"), QVariant(qint64(-1)));
        for (groups->First(); !groups->Eof(); groups->Next())
            ClassesList->addItem(xp::fieldText(*groups, "F"), QVariant(qint64(xp::fieldInt(*groups, "gid"))));
        ClassesList->setCurrentIndex(0);
    }
    ClassesListPropertiesChange();
}

// Answering no leaves Modified set; the unsaved notes are then dropped by the caller, which
// refills the grid or closes the form.
void TNewsResultsForm::AskToSave()
{
    if (Modified && program_messages::ConfirmYesNo(QStringLiteral("Есть несохраненные данные. Сохранить изменения?")))
        SaveResults();
}

// The question must come before the refill, which throws the edited rows away. The combo already
// shows the new class by then, but SaveResults works from the rows still in the grid, so the notes
// go to the right people.
void TNewsResultsForm::ClassesListPropertiesChange()
{
    AskToSave();
    FillGrid();
}

void TNewsResultsForm::FillGrid()
{
    // Key 12 gives the extra condition "and gp.gid = 12"; key -1 gives an empty string, and
    // membership in any group with cid -1 is enough. A participant without such a membership is
    // not listed even under "Все".
    const qint32 group = qint32(GetSelectedKey(ClassesList, -1));
    // A learner in two groups during the event is one row under "Все": two
    // rows of one person would save over each other.
    const QString inGroup = group > 0 ? xp::format(QStringLiteral(" and gp.gid = %d"), {group}) : QString();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select nm.mid, concat_ws(' ', p.lastname, p.firstname, p.patronymic) as Memb, \r\n"
                       "  case when coalesce(nm.IsFact, 0) <> 0 then 1 else 0 end as pcu, coalesce(nm.comment, '') as Penalty \r\n"
                       "from newsmembers nm \r\n"
                       "join people p on p.mid = nm.mid \r\n"
                       "where nm.nid = %0:d \r\n"
                       "  and exists (select 1 from groupuser_period gp where gp.mid = nm.mid and gp.cid = -1%1:s) \r\n"
                       "order by Memb"),
        {NewsID, inGroup}));
    // The rows are rebuilt between BeginUpdate and EndUpdate; numbering starts at 1 on each
    // refill.
    NewResults->BeginUpdate();
    NewResults->Clear();
    int row = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = NewResults->Add();
        n->setValue(Number->GetItemIndex(), ++row);
        n->setValue(MemberColumn->GetItemIndex(), xp::fieldText(*q, "Memb"));
        n->setValue(MarkColumn->GetItemIndex(), xp::fieldInt(*q, "pcu") > 0);
        n->setValue(ActionColumn->GetItemIndex(), xp::fieldText(*q, "Penalty"));
        n->setValue(pMid->GetItemIndex(), xp::fieldInt(*q, "mid"));
    }
    NewResults->EndUpdate();
    // The grid now equals what was read, so there is nothing to ask about.
    Modified = false;
}

// Writes the note of each row in the grid, changed or not, and leaves people outside the chosen
// class untouched. The participation mark is shown but not written.
void TNewsResultsForm::SaveResults()
{
    // One statement per row: the rows before a failing one stay saved.
    for (int i = 0; i < NewResults->GetRowsCount(); ++i) {
        TcxTreeListNode *n = NewResults->getItem(i);
        dataModule().ExecuteSQL(xp::format(QStringLiteral("update newsmembers set comment=%2:s where nid=%0:d and mid=%1:d; "),
                                           {NewsID, qint32(xp::varToInt64(n->getValue(pMid->GetItemIndex()))),
                                            SqlStringLiteral(n->getValue(ActionColumn->GetItemIndex()).toString())}));
    }
    // Reached only after the whole loop, so an exception from a statement leaves Modified set and
    // the question will come again.
    Modified = false;
}

void TNewsResultsForm::NewResultsEdited()
{
    Modified = true;
}

void TNewsResultsForm::SaveButtonClick()
{
    // Takes the focus away from an open cell editor before the rows are read.
    SaveButton->setFocus();
    SaveResults();
    close();
}

void TNewsResultsForm::CloseButtonClick()
{
    // The focus moves before Modified is tested, for the same reason as in SaveButtonClick. The
    // form then closes whether the answer is yes or no.
    CloseButton->setFocus();
    if (!ReadOnly)
        AskToSave();
    close();
}
