/*
 * Lets the user pick recipients by ticking people in a candidate list, which the combo boxes at
 * the bottom narrow, while a second list keeps everyone chosen so far. The two lists are tied by
 * the person id stored in Qt::UserRole, and a tick in one is mirrored in the other. The recipients
 * list is the authority: refilling the candidates restores their ticks from it, so choices survive
 * a change of group. Filling runs from Mode to kinds, groups and persons, since each step reads
 * the one before. Programmatic changes set m_filling so that the itemChanged handlers stay quiet.
 * Saving replaces the rows of tmp_announcement, the table from which the recipients are also
 * loaded.
 */
#include "AnnouncementRecptUnit.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSplitter>

namespace {

// The groups of the current school year that have members.
const QString kRecptCurrentGroups = QStringLiteral(
    "SELECT DISTINCT g.gid \r\n"
    "  FROM group_history gh \r\n"
    "  JOIN school_year sy ON sy.xp_key = gh.school_year AND now()::date BETWEEN sy.begdate AND sy.enddate \r\n"
    "  JOIN groupname g ON g.gid = gh.gid \r\n"
    " WHERE xp_is_main_group(g.owner_gid) \r\n"
    "   AND EXISTS (SELECT 1 FROM groupuser gu JOIN people p ON p.mid = gu.mid WHERE gu.gid = g.gid)");

// Gives 0 when there is no user info; the "<> 0" conditions built from it then leave out only a
// row with id 0.
qint32 recptUserMid()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

TAdvGlowButton *recptButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    // In a dialog an auto-default button can be pressed by Enter while another control has the
    // focus, so it is switched off for each button made here.
    b->setAutoDefault(false);
    return b;
}

// Both lists are matched by this id and not by the text, as two people may share a name. An item
// without data gives 0.
qint64 recptMid(const QListWidgetItem *Item)
{
    return Item->data(Qt::UserRole).toLongLong();
}

} // namespace

// The TDeferredCreate tag pairs with FinishCreate() on the last line, which runs once the widgets
// and connections exist. Keep new widgets above that call.
TAnnouncementRecpt::TAnnouncementRecpt(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("AnnouncementRecpt"));
    UnitName = QStringLiteral("AnnouncementRecptUnit");
    setWindowTitle(QStringLiteral("Выбор получателей"));
    resize(900, 560);
    auto *root = new QVBoxLayout(ClientArea());
    Splitter1 = new QSplitter(Qt::Horizontal, ClientArea());
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    root->addWidget(Splitter1, 1);

    // Creating a frame with the splitter as parent also inserts it there, so the order of creation
    // sets the positions: pnlSelect is 0 and pnlRecipients is 1. SetAccess() relies on this when
    // it takes handle 1.
    pnlSelect = new QFrame(Splitter1);
    pnlSelect->setObjectName(QStringLiteral("pnlSelect"));
    auto *select = new QVBoxLayout(pnlSelect);
    select->setContentsMargins(0, 0, 0, 0);
    auto *selectTop = new QHBoxLayout;
    selectTop->addWidget(new QLabel(QStringLiteral("Список получателей"), pnlSelect));
    selectTop->addStretch(1);
    bSelectAll = recptButton(pnlSelect, "bSelectAll", QStringLiteral("Выбрать всех"));
    selectTop->addWidget(bSelectAll);
    select->addLayout(selectTop);
    lbSelect = new TcxCheckListBox(pnlSelect);
    lbSelect->setObjectName(QStringLiteral("lbSelect"));
    select->addWidget(lbSelect, 1);

    pnlRecipients = new QFrame(Splitter1);
    pnlRecipients->setObjectName(QStringLiteral("pnlRecipients"));
    auto *recipients = new QVBoxLayout(pnlRecipients);
    recipients->setContentsMargins(0, 0, 0, 0);
    auto *recipientsTop = new QHBoxLayout;
    recipientsTop->addStretch(1);
    btnDeleteAll = recptButton(pnlRecipients, "btnDeleteAll", QStringLiteral("Убрать всех"));
    recipientsTop->addWidget(btnDeleteAll);
    recipients->addLayout(recipientsTop);
    lbRecipients = new TcxCheckListBox(pnlRecipients);
    lbRecipients->setObjectName(QStringLiteral("lbRecipients"));
    // Key releases in the list reach the form through eventFilter(), so the list needs no
    // subclass.
    lbRecipients->installEventFilter(this);
    recipients->addWidget(lbRecipients, 1);

    Panel1 = new QFrame(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(0, 0, 0, 0);
    cmbSostav = new TcxComboBox(Panel1);
    cmbSostav->setObjectName(QStringLiteral("cmbSostav"));
    cmbSostav->addItems({QStringLiteral("Постоянный состав"), QStringLiteral("Переменный состав")});
    cmbSostav->setCurrentIndex(1);
    bottom->addWidget(cmbSostav);
    bottom->addWidget(new QLabel(QStringLiteral("Выбрать"), Panel1));
    cmbFilter = new TcxComboBox(Panel1);
    cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    cmbFilter->setMinimumWidth(160);
    bottom->addWidget(cmbFilter);
    bottom->addWidget(new QLabel(QStringLiteral("Группа"), Panel1));
    cmbGroups = new TcxComboBox(Panel1);
    cmbGroups->setObjectName(QStringLiteral("cmbGroups"));
    cmbGroups->setMinimumWidth(200);
    bottom->addWidget(cmbGroups, 1);
    bRefresh = recptButton(Panel1, "bRefresh", QStringLiteral("Обновить"));
    bSave = recptButton(Panel1, "bSave", QStringLiteral("Сохранить"));
    bCancel = recptButton(Panel1, "bCancel", QStringLiteral("Отмена"));
    bCancel->setProperty("cancel", true);
    for (TAdvGlowButton *b : {bRefresh, bSave, bCancel})
        bottom->addWidget(b);
    root->addWidget(Panel1);

    // Wraps a member function so that it runs inside Guard() under its handler name. The closure
    // keeps the bare char pointer, so pass string literals only, which outlive the connection.
    const auto guard = [this](const char *Name, void (TAnnouncementRecpt::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    // activated is emitted only for a choice made by the user, unlike currentIndexChanged. The
    // fill methods can therefore call setCurrentIndex() without starting these handlers again.
    connect(cmbSostav, &QComboBox::activated, this, guard("cmbSostavChange", &TAnnouncementRecpt::cmbSostavChange));
    connect(cmbFilter, &QComboBox::activated, this, guard("cmbFilterChange", &TAnnouncementRecpt::cmbFilterChange));
    connect(bRefresh, &QAbstractButton::clicked, this, guard("bRefreshClick", &TAnnouncementRecpt::bRefreshClick));
    connect(bSelectAll, &QAbstractButton::clicked, this, guard("bSelectAllClick", &TAnnouncementRecpt::bSelectAllClick));
    connect(btnDeleteAll, &QAbstractButton::clicked, this, guard("btnDeleteAllClick", &TAnnouncementRecpt::btnDeleteAllClick));
    connect(bSave, &QAbstractButton::clicked, this, guard("bSaveClick", &TAnnouncementRecpt::bSaveClick));
    connect(bCancel, &QAbstractButton::clicked, this, guard("bCancelClick", &TAnnouncementRecpt::bCancelClick));
    // itemChanged also fires for changes made by code, such as flags, data or check state. Without
    // the m_filling test, mirroring a tick would call back from one list to the other.
    connect(lbSelect, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        if (!m_filling)
            Guard(QStringLiteral("lbSelectClickCheck"), [this, Item] { lbSelectClickCheck(Item); });
    });
    connect(lbRecipients, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        if (!m_filling)
            Guard(QStringLiteral("lbRecipientsClickCheck"), [this, Item] { lbRecipientsClickCheck(Item); });
    });
    FinishCreate();
}

TAnnouncementRecpt::~TAnnouncementRecpt() = default;

void TAnnouncementRecpt::fillList(QListWidget *List, const QString &SQL)
{
    TStringList items;
    // The query runs before the list is cleared, so if it throws, the old rows are still there.
    dataModule().SetItemsFromSQL(&items, SQL, false, false);
    m_filling = true;
    // Resets the flag on each way out, exceptions included. It is a plain bool and not a counter,
    // so a caller that had set it finds it false after this call.
    const auto done = qScopeGuard([this] { m_filling = false; });
    List->clear();
    for (int i = 0; i < items.Count(); ++i) {
        // Passing the list as parent inserts the item at once, so the setters below already emit
        // itemChanged. That is why m_filling must be set before the loop.
        auto *item = new QListWidgetItem(items.Strings(i), List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, xp::objectToInt(items.Objects(i)));
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns the first row with this id, ticked or not, or null. Callers that need to know whether
// the person is chosen must look at the check state too.
QListWidgetItem *TAnnouncementRecpt::recipientOf(qint64 Mid) const
{
    for (int i = 0; i < lbRecipients->count(); ++i)
        if (recptMid(lbRecipients->item(i)) == Mid)
            return lbRecipients->item(i);
    return nullptr;
}

// Null is a normal result here: a recipient may belong to a group that the candidate list isn't
// showing.
QListWidgetItem *TAnnouncementRecpt::selectedOf(qint64 Mid) const
{
    for (int i = 0; i < lbSelect->count(); ++i)
        if (recptMid(lbSelect->item(i)) == Mid)
            return lbSelect->item(i);
    return nullptr;
}

// The inner join drops ids that have no row in people. The candidate list isn't touched, so its
// ticks follow at the next SyncChecks().
void TAnnouncementRecpt::LoadRecipients()
{
    fillList(lbRecipients, QStringLiteral("SELECT DISTINCT\r\n  ta.mid, \r\n  xp_f_get_mid_fio(ta.mid, 0)::varchar(255) AS title \r\n"
                                          "FROM tmp_announcement ta \r\nJOIN people p ON ta.mid = p.mid \r\nORDER BY 2"));
    // fillList() has reset the flag on return, so it must be set again before the rows are ticked.
    // Each stored row is a chosen person, hence all are checked.
    m_filling = true;
    for (int i = 0; i < lbRecipients->count(); ++i)
        lbRecipients->item(i)->setCheckState(Qt::Checked);
    m_filling = false;
}

void TAnnouncementRecpt::SetAccess()
{
    TxpForm::SetAccess();
    // A positive Sended forces read-only mode; the flag is only ever raised here, never lowered.
    // bCancel is left out of the list below so that the form can still be closed.
    if (Sended > 0)
        ReadOnly = true;
    for (QWidget *w : {static_cast<QWidget *>(bRefresh), static_cast<QWidget *>(cmbSostav),
                       static_cast<QWidget *>(cmbFilter), static_cast<QWidget *>(cmbGroups),
                       static_cast<QWidget *>(bSelectAll), static_cast<QWidget *>(btnDeleteAll),
                       static_cast<QWidget *>(lbRecipients), static_cast<QWidget *>(bSave)})
        w->setEnabled(!ReadOnly);
    pnlSelect->setVisible(!ReadOnly);
    // Handle 1 lies between the two panels. With the candidates hidden there is nothing to drag.
    Splitter1->handle(1)->setVisible(!ReadOnly);
}

void TAnnouncementRecpt::FormShow()
{
    TxpForm::FormShow();
    // Called directly because the index set in the constructor doesn't emit activated; without it
    // the combos and candidates would stay empty on opening.
    cmbSostavChange();
}

// Mode comes first because FillGroups() and FillPersons() branch on it. The kinds must be filled
// before the groups, which read the selected kind, and the groups before the persons, which read
// the selected group.
void TAnnouncementRecpt::cmbSostavChange()
{
    if (cmbSostav->currentIndex() == 0) {
        Mode = 0;
        cmbFilter->setEnabled(!ReadOnly);
        FillGroupKinds();
    } else {
        Mode = 1;
        cmbFilter->setEnabled(false);
        cmbFilter->clear();
    }
    FillGroups();
    FillPersons();
}

void TAnnouncementRecpt::FillGroupKinds()
{
    dataModule().FillComboFromSQL(cmbFilter, QStringLiteral("SELECT agid, group_title FROM announcement_groups ag ORDER BY agid"),
                                  false, false);
    // Selects the first kind so that FillGroups() gets a real key and not its fallback of 0.
    if (cmbFilter->count() > 0)
        cmbFilter->setCurrentIndex(0);
}

void TAnnouncementRecpt::cmbFilterChange()
{
    // Only the groups are reloaded; the candidate list keeps its people until FillPersons() runs,
    // for example from bRefresh.
    FillGroups();
}

void TAnnouncementRecpt::FillGroups()
{
    TxpDataModule &dm = dataModule();
    cmbGroups->clear();
    if (Mode == 1) {
        dm.FillComboFromSQL(cmbGroups,
                            QStringLiteral("SELECT DISTINCT g.gid, concat(gh.name, ' (', gh.year, ')')::varchar(255) AS title \r\n"
                                           "  FROM group_history gh \r\n"
                                           "  JOIN school_year sy ON sy.xp_key = gh.school_year AND now()::date BETWEEN sy.begdate AND sy.enddate \r\n"
                                           "  JOIN groupname g ON g.gid = gh.gid \r\n"
                                           " WHERE g.gid IN (")
                                + kRecptCurrentGroups + QStringLiteral(") \r\n ORDER BY 2"),
                            true, false);
    } else {
        const qint64 kind = GetSelectedKey(cmbFilter, 0);
        QStringList parts;
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT * FROM announcement_groups WHERE agid = %d ORDER BY sorting; "), {qint32(kind)}));
        for (; !q->Eof(); q->Next()) {
            // The sorting value makes the alias unique within the union. With agid 3 and sorting 5
            // the part reads "SELECT 3 AS agid, 5 AS sorting, ... pre5.id, pre5.title FROM (...)
            // AS pre5". The stored query must therefore return columns named id and title and be
            // valid inside brackets.
            const QString sorting = QString::number(xp::fieldInt(*q, "sorting"));
            // The stored query as it is: a sub-query tagged with its kind,
            // order and title.
            parts << QStringLiteral("SELECT ") + QString::number(xp::fieldInt(*q, "agid")) + QStringLiteral(" AS agid, ") + sorting
                         + QStringLiteral(" AS sorting, ") + SqlStringLiteral(xp::fieldText(*q, "group_title"))
                         + QStringLiteral(" AS group_title, pre") + sorting + QStringLiteral(".id, pre") + sorting
                         + QStringLiteral(".title FROM (") + xp::fieldText(*q, "query_group") + QStringLiteral(") AS pre") + sorting;
        }
        // Packs kind and group into one combo key: agid 3 and id 17 give 3 * 16777216 + 17 =
        // 50331665, which FillPersons() splits again. The id must stay below 16777216, or its
        // upper bits run into the kind. With no parts there is no query to run and the combo stays
        // empty.
        if (!parts.isEmpty())
            dm.FillComboFromSQL(cmbGroups,
                                QStringLiteral("SELECT ((u.agid << 24) | u.id) AS id, u.title::varchar(255) AS title FROM (\r\n")
                                    + parts.join(QStringLiteral("\r\nUNION ALL\r\n"))
                                    + QStringLiteral("\r\n) u \r\nWHERE u.id <> ") + QString::number(recptUserMid())
                                    + QStringLiteral(" \r\nORDER BY u.sorting"),
                                false, false);
    }
    if (cmbGroups->count() > 0)
        cmbGroups->setCurrentIndex(0);
    SyncChecks();
}

void TAnnouncementRecpt::FillPersons()
{
    QString sql;
    if (Mode == 1) {
        // Key 0 stands for no particular group and takes the members of all current groups.
        // DISTINCT keeps a person who is in several of them to one row.
        const qint64 group = GetSelectedKey(cmbGroups, 0);
        sql = QStringLiteral("SELECT DISTINCT gu.mid, xp_f_get_mid_fio(gu.mid, 0)::varchar(255) AS title \r\n"
                             "  FROM groupuser gu JOIN people p ON p.mid = gu.mid \r\n WHERE ")
              + (group == 0 ? QStringLiteral("gu.gid IN (") + kRecptCurrentGroups + QStringLiteral(")")
                            : QStringLiteral("gu.gid = ") + QString::number(group))
              + QStringLiteral(" \r\n ORDER BY 2");
    } else {
        // In this mode the key holds the kind as well, so without a selected group there is no
        // stored query to look up, and the list is left as it is.
        if (cmbGroups->currentIndex() < 0)
            return;
        // The upper bits give the kind and the lower 24 the group: 50331665 >> 24 is 3, and
        // 50331665 & 0xFFFFFF is 17.
        const qint64 key = GetSelectedKey(cmbGroups, 0);
        QString people;
        dataModule().GetStringFromSQL(people, xp::format(QStringLiteral("SELECT query_people FROM announcement_groups WHERE agid = %d"),
                                                         {qint32(key >> 24)}));
        if (people.trimmed().isEmpty())
            return;
        // The stored text is formatted first, with the group id as its argument, and the result
        // then goes in as %s. It must return a column named mid for the join. %1:d picks the
        // second argument by index, the current user, who is left out.
        sql = xp::format(QStringLiteral("SELECT \r\n  pre.mid, \r\n  CONCAT(p.lastname, ' ', p.firstname, ' ', p.patronymic)::varchar(255) AS title \r\n"
                                        "FROM (%s) AS pre \r\nJOIN people p ON p.mid = pre.mid \r\nWHERE pre.mid <> %1:d \r\nORDER BY 2; "),
                         {xp::format(people, {qint32(key & 0xFFFFFF)}), recptUserMid()});
    }
    fillList(lbSelect, sql);
    if (lbSelect->count() > 0)
        lbSelect->setCurrentRow(0);
    // fillList() creates every row unticked, so the ticks have to be restored from the recipients.
    SyncChecks();
}

// Copies ticks one way, from the recipients to the candidates. A recipient row that is present but
// unticked counts as not chosen. Each candidate costs a scan of the recipients, so the time grows
// with the product of the two list lengths.
void TAnnouncementRecpt::SyncChecks()
{
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    for (int i = 0; i < lbSelect->count(); ++i) {
        QListWidgetItem *item = lbSelect->item(i);
        const QListWidgetItem *chosen = recipientOf(recptMid(item));
        item->setCheckState(chosen && chosen->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Reads the tick already set on the item and carries it over to the recipients. Unticking doesn't
// remove the recipient row but only clears its tick, so the person can be ticked again there, and
// SaveRecipients() skips the row meanwhile.
void TAnnouncementRecpt::lbSelectClickCheck(QListWidgetItem *Item)
{
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    QListWidgetItem *chosen = recipientOf(recptMid(Item));
    if (Item->checkState() == Qt::Checked) {
        if (!chosen) {
            // Appended at the end and not sorted in; order by name returns when LoadRecipients()
            // reads the list again. Looking the id up first keeps a person from being added twice.
            chosen = new QListWidgetItem(Item->text(), lbRecipients);
            chosen->setFlags(chosen->flags() | Qt::ItemIsUserCheckable);
            chosen->setData(Qt::UserRole, recptMid(Item));
        }
        chosen->setCheckState(Qt::Checked);
    } else if (chosen) {
        chosen->setCheckState(Qt::Unchecked);
    }
}

void TAnnouncementRecpt::lbRecipientsClickCheck(QListWidgetItem *Item)
{
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    // If the person isn't among the current candidates there is nothing to mirror; a later
    // SyncChecks() picks up the state.
    if (QListWidgetItem *listed = selectedOf(recptMid(Item)))
        listed->setCheckState(Item->checkState());
}

void TAnnouncementRecpt::lbRecipientsKeyUp(int Key)
{
    // 46 is the value eventFilter() passes for the Delete key, and other keys arrive as 0. The
    // current row must also be selected, as Qt keeps the two apart.
    if (Key != 46 || Sended > 0 || !lbRecipients->currentItem() || !lbRecipients->currentItem()->isSelected())
        return;
    // takeItem() hands ownership to the caller, so the item must be deleted here. Removing the
    // row, unlike unticking it, takes the person off the list.
    delete lbRecipients->takeItem(lbRecipients->currentRow());
    FillPersons();
}

// Works on the candidates now listed and adds them to the recipients already there, so several
// groups can be gathered one after another.
void TAnnouncementRecpt::bSelectAllClick()
{
    for (int i = 0; i < lbSelect->count(); ++i) {
        QListWidgetItem *item = lbSelect->item(i);
        if (item->checkState() == Qt::Checked)
            continue;
        {
            // The flag keeps itemChanged from running the handler, which is then called once by
            // hand. It is set anew for each item because lbSelectClickCheck() resets it on return.
            m_filling = true;
            item->setCheckState(Qt::Checked);
            m_filling = false;
        }
        lbSelectClickCheck(item);
    }
}

// Clears ticks but keeps the rows, so single people can be ticked again before saving.
// SyncChecks() then clears the candidates, as the handlers were held back.
void TAnnouncementRecpt::btnDeleteAllClick()
{
    m_filling = true;
    for (int i = 0; i < lbRecipients->count(); ++i)
        lbRecipients->item(i)->setCheckState(Qt::Unchecked);
    m_filling = false;
    SyncChecks();
}

// Replaces the whole table with the ticked rows. Ids 12 and 40 give "VALUES (12) ,(40) ;". With
// none ticked the INSERT is left out, since an empty VALUES list isn't valid SQL, and only the
// TRUNCATE runs.
void TAnnouncementRecpt::SaveRecipients()
{
    QStringList values;
    for (int i = 0; i < lbRecipients->count(); ++i)
        if (lbRecipients->item(i)->checkState() == Qt::Checked)
            values << xp::format(QStringLiteral("(%0:d) "), {qint32(recptMid(lbRecipients->item(i)))});
    QString sql = QStringLiteral("TRUNCATE TABLE tmp_announcement; ");
    if (!values.isEmpty())
        sql += QStringLiteral("\r\nINSERT INTO tmp_announcement (mid) VALUES ") + values.join(QLatin1Char(',')) + QStringLiteral(";");
    dataModule().ExecuteSQL(sql);
}

void TAnnouncementRecpt::bSaveClick()
{
    if (lbRecipients->count() == 0) {
        program_messages::Information(QStringLiteral("Не выбран ни один получатель"));
        return;
    }
    // Saving comes before the result is set: if it throws, the two lines below are skipped and the
    // form doesn't close as accepted.
    SaveRecipients();
    SetModalResult(mrOk);
    close();
}

void TAnnouncementRecpt::bCancelClick()
{
    // Nothing is written on this path, so tmp_announcement keeps the rows it had.
    SetModalResult(mrCancel);
    close();
}

// Works from its arguments alone and keeps Minimum <= Width <= Maximum. For a form of 900, a third
// is 300: a panel of 250 gives 250, 250 and 600 for Width, Minimum and Maximum; 700 gives 700, 300
// and 700; and 900, as wide as the form, is cut to 600 with limits 300 and 600.
TAnnouncementRecpt::TSelectWidths TAnnouncementRecpt::SelectPanelWidths(int FormWidth, int PanelWidth)
{
    TSelectWidths r;
    const int third = FormWidth / 3;
    r.Width = PanelWidth >= FormWidth ? third * 2 : PanelWidth;
    r.Minimum = r.Width < third ? r.Width : third;
    r.Maximum = third * 2 < r.Width ? r.Width : third * 2;
    return r;
}

void TAnnouncementRecpt::FormResize()
{
    // The limits include the panel's present width unless it fills the form, so setting them
    // doesn't make the splitter jump on an ordinary resize.
    const TSelectWidths w = SelectPanelWidths(width(), pnlSelect->width());
    pnlSelect->setMinimumWidth(w.Minimum);
    pnlSelect->setMaximumWidth(w.Maximum);
}

void TAnnouncementRecpt::resizeEvent(QResizeEvent *Event)
{
    TxpForm::resizeEvent(Event);
    // A resize can arrive before the constructor has created the panel, hence the test.
    if (pnlSelect)
        Guard(QStringLiteral("FormResize"), [this] { FormResize(); });
}

bool TAnnouncementRecpt::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == lbRecipients && Event->type() == QEvent::KeyRelease) {
        // Translates Qt's key into the code lbRecipientsKeyUp() tests for. The event still goes on
        // to the base class below, so the list handles it as usual.
        const int key = static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete ? 46 : 0;
        Guard(QStringLiteral("lbRecipientsKeyUp"), [this, key] { lbRecipientsKeyUp(key); });
    }
    return TxpForm::eventFilter(Watched, Event);
}

void TAnnouncementRecpt::bRefreshClick()
{
    // Applies the group now selected in cmbGroups. Choices made earlier aren't lost, because the
    // ticks are rebuilt from the recipients.
    FillPersons();
}
