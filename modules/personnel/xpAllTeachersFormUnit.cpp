/*
 * Shows the permanent staff as a list narrowed by division, work status and the user's rights, and
 * starts the work done on it: opening, archiving, printing, exporting and importing. The
 * constructor builds the controls, reads the administrator right and the permitted division ids,
 * and fills the division box from them before the base creation is finished. GetSQL later turns
 * the state of these controls and rights into the list query. The division box and m_divisions
 * belong together: the items hold bare addresses of the objects the vector owns. List rows are
 * keyed by xp_pf_id, while reports, exports and rights work with mid, so the commands convert one
 * into the other first.
 */
#include "xpAllTeachersFormUnit.h"

#include "PersonnelListCommands.h"
#include "xpPhotoImportUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "TableEventsCatalogue.h"
#include "cxlogger.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "messagesGUIunit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>

#include <exception>

namespace {

// Both texts are also object names in the access lookups, so changing a letter here asks for a
// different right.
const QString AllTeachersSection = QStringLiteral("Постоянный состав");
const QString AllTeachersAdminObject = QStringLiteral("Постоянный состав. Администратор");

bool allTeachersIs(const QString &Level, const char16_t *Text)
{
    // The comparison ignores case because the levels are spelled both ways in this code, such as
    // "Нет" and "нет".
    return Level.compare(QString::fromUtf16(Text), Qt::CaseInsensitive) == 0;
}

bool allTeachersFull(const QString &Group, const QString &Object)
{
    return allTeachersIs(GetAccess(Group, Object), u"Полный");
}

// The place of a level in "нет", "чтение", "полный"; -1 when none of them.
int allTeachersLevelPlace(const QString &Level)
{
    if (allTeachersIs(Level, u"нет"))
        return 0;
    if (allTeachersIs(Level, u"чтение"))
        return 1;
    if (allTeachersIs(Level, u"полный"))
        return 2;
    return -1;
}

TLogger *allTeachersLog()
{
    return TLogSystem::GetLogger(QStringLiteral("qova"));
}

// The filled items of the personal file, 17 for civilians and one more
// (the rank) for military people.
const char *const AllTeachersFillExpression =
    "(case coalesce(p.lastname,'') when '' then 0 else 1 end "
    "+ case coalesce(p.firstname,'') when '' then 0 else 1 end "
    "+ case coalesce(pf.sex,'') when '' then 0 else 1 end "
    "+ case when pf.Birthday is null or pf.Birthday < '01.01.1900' then 0 else 1 end "
    "+ case when pf.perstype='Военнослужащие' then case when coalesce(pf.\"MilitaryRank\",0) > 0 then 1 else 0 end else 0 end "
    "+ case coalesce(pf.persstate,'') when '' then 0 else 1 end "
    "+ case coalesce(pf.perstype,'') when '' then 0 else 1 end "
    "+ case coalesce(pf.SVORank,0) when 0 then 0 else 1 end "
    "+ case coalesce(pf.\"EducationalInstitutionName\",'') when '' then 0 else 1 end "
    "+ case when pf.\"GraduationDate\" is null or pf.\"GraduationDate\" < '01.01.1900' then 0 else 1 end "
    "+ case coalesce(pf.\"GraduationCertificateNumber\",'') when '' then 0 else 1 end "
    "+ case coalesce(pf.\"EducationLevel\",'') when '' then 0 else 1 end "
    "+ case coalesce(pf.DocumentWhoGive,'') when '' then 0 else 1 end "
    "+ case when pf.DocumentWhenGive is null or pf.DocumentWhenGive < '01.01.1900' then 0 else 1 end "
    "+ case coalesce(pf.DocumentType,'') when '' then 0 else 1 end "
    "+ case coalesce(pf.DocumentNumber,'') when '' then 0 else 1 end "
    "+ case coalesce(pf.DocumentSeria,'') when '' then 0 else 1 end "
    "+ case coalesce(pf.\"PassportIssuerEntityCode\",'') when '' then 0 else 1 end "
    ")*100.0/(17.0+case when pf.perstype='Военнослужащие' then 1 else 0 end)";

} // namespace

void TxpDivisionsBox::showPopup()
{
    // The callback runs before the list opens, so the indented titles and the minimum width are in
    // place when the popup is laid out.
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

void TxpDivisionsBox::hidePopup()
{
    // The base closes the list first; only then are the titles trimmed, so the indentation does
    // not vanish while the list is still open.
    QComboBox::hidePopup();
    if (OnCloseUp)
        OnCloseUp();
}

TxpAllTeachersForm::TxpAllTeachersForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpAllTeachersForm"));
    // The controls come first because LoadDivisions fills cxDivisions and sets cxWorkStatus.
    // m_administrator and m_allowedIds must also be set before that call, since they decide which
    // divisions stay in the box.
    buildControls();
    // Kept as a replaceable function; OpenPersonalFile treats an empty one as nothing chosen.
    PickFormerStudent = [] { return SelectFormerStudentToCopy(QStringLiteral("people")); };

    // Creation: the rights that hold for the form's life, the divisions,
    // then the base form's creation.
    m_administrator = allTeachersFull(QStringLiteral("Справочники"), AllTeachersAdminObject);
    // Collects the division ids from all permission groups of the user; groups with {3,7} and {7}
    // may give "3,7,7", and repeats do no harm inside IN. With no group the query yields '0',
    // which keeps the later IN lists from being empty. Without user info the lookup runs for mid
    // 0.
    QString ids;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    xpDataModule()->GetStringFromSQL(
        ids, xp::format(QStringLiteral("SELECT COALESCE(STRING_AGG(sdid::varchar, ','), '0') \r\n"
                                       "FROM  ( \r\n"
                                       "  SELECT UNNEST(pg.sdid) AS sdid \r\n"
                                       "  FROM permission2mid p2m \r\n"
                                       "  JOIN permission_groups pg ON pg.pmid = p2m.pmid \r\n"
                                       "  WHERE mid = %0:d \r\n"
                                       ") q; "),
                        {user ? user->Mid : 0}));
    m_allowedIds = xp::SafeKeyList(ids);
    LoadDivisions();
    FinishLookCreate();
    UnitName = QStringLiteral("xpTeachersFormUnit");
    m_photoJoin.clear();
    // Index 1 is "Работает", the starting filter. The change handler leaves at once here, because
    // m_shown is set only in FormShow.
    cxWorkStatus->setCurrentIndex(1);
    setWindowTitle(QStringLiteral("Постоянный состав"));
    AccessGroup = QStringLiteral("Справочники");
}

TxpAllTeachersForm::~TxpAllTeachersForm()
{
    FreeDivisions();
}

TAdvGlowButton *TxpAllTeachersForm::addButton(const char *Name, const QString &Caption,
                                              void (TxpAllTeachersForm::*Handler)())
{
    // A null handler leaves run empty, and AddCommandButton receives that empty function instead
    // of a call through a null member pointer.
    std::function<void()> run;
    if (Handler)
        run = [this, Handler] { (this->*Handler)(); };
    return AddCommandButton(Name, Caption, std::move(run));
}

void TxpAllTeachersForm::buildControls()
{
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    lblWorkStatus = new QLabel(QStringLiteral("Статус"), top);
    lblWorkStatus->setObjectName(QStringLiteral("lblWorkStatus"));
    cxWorkStatus = new QComboBox(top);
    cxWorkStatus->setObjectName(QStringLiteral("cxWorkStatus"));
    // Both order and spelling count. Index 0 means no status filter, index 1 is the status that
    // non-administrators are held to and the one that shows the division box, and the texts
    // themselves are compared with pf.workstatus in GetSQL.
    cxWorkStatus->addItems({QStringLiteral("Все"), QStringLiteral("Работает"), QStringLiteral("Уволен"),
                            QStringLiteral("Переведен к новому месту службы"), QStringLiteral("Архивная запись"),
                            QStringLiteral("Служебная учётная запись")});
    lblWorkStatus->setBuddy(cxWorkStatus);
    cxDivisions = new TxpDivisionsBox(top);
    cxDivisions->setObjectName(QStringLiteral("cxDivisions"));
    cxDivisions->setEditable(false);
    cxDivisions->setMinimumContentsLength(30);
    // The titles are indented before the popup width is set. Guard is given the handler's name
    // along with the work, as for the other controls here.
    cxDivisions->OnDropDown = [this] {
        Guard(QStringLiteral("cxDivisionsDropDown"), [this] {
            cxDivisionsDropDown();
            DepartmentSelectorPropertiesInitPopup();
        });
    };
    cxDivisions->OnCloseUp = [this] { Guard(QStringLiteral("cxDivisionsCloseUp"), [this] { cxDivisionsCloseUp(); }); };
    cbWithChildren = new QCheckBox(QStringLiteral("Включая нижестоящие подразделения"), top);
    cbWithChildren->setObjectName(QStringLiteral("cbWithChildren"));
    NextButton = new TAdvGlowButton(top);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setText(QStringLiteral("Обновить"));
    // In a dialog an auto-default button can be pressed by Enter; this keeps Enter from starting a
    // refresh that way.
    NextButton->setAutoDefault(false);
    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    row->addWidget(lblWorkStatus);
    row->addWidget(cxWorkStatus);
    row->addWidget(cxDivisions, 1);
    row->addWidget(cbWithChildren);
    row->addWidget(NextButton);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(cxWorkStatus, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cxWorkStatusChange"), [this] { cxWorkStatusChange(); }); });

    cbCopy = new QCheckBox(QStringLiteral("из существующего ЛД"), BottomPanel);
    cbCopy->setObjectName(QStringLiteral("cbCopy"));
    if (auto *buttons = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        buttons->insertWidget(1, cbCopy);
    PrintButton = addButton("PrintButton", QStringLiteral("Печать"), &TxpAllTeachersForm::PrintButtonClick);
    btnPrintT2 = addButton("btnPrintT2", QStringLiteral("Печать карты"), &TxpAllTeachersForm::btnPrintT2Click);
    btnExportAD = addButton("btnExportAD", QStringLiteral("Пароли/Экспорт в AD"), &TxpAllTeachersForm::btnExportADClick);
    PEKButton = addButton("PEKButton", QStringLiteral("Прекращение ПЭК"), &TxpAllTeachersForm::PEKButtonClick);
    ImportButton = addButton("ImportButton", QStringLiteral("Импорт из эл. таблицы"), &TxpAllTeachersForm::ImportButtonClick);
    PhotoImport = addButton("PhotoImport", QStringLiteral("Импорт фотографий"), &TxpAllTeachersForm::PhotoImportClick);
    Flds83t645View = addButton("Flds83t645View", QStringLiteral("Поля 83Т645"), &TxpAllTeachersForm::Flds83t645ViewClick);

    Label22 = new QLabel(QStringLiteral("Используйте двойной клик для редактирования личного дела"), ClientArea());
    Label22->setObjectName(QStringLiteral("Label22"));
    // The hint goes in ahead of the layout's last item, so that item stays at the bottom.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(root->count() - 1, Label22);

    // The list deletes by archiving: the base click is replaced.
    disconnect(DeleteButton, &QPushButton::clicked, this, nullptr);
    // The earlier connections to this form are dropped first; with both in place one click would
    // run two delete handlers.
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    // Tooltip events of a scrolling view arrive at its viewport, so the filter is installed there
    // and not on the grid itself.
    DataGrid->viewport()->installEventFilter(this);
}

// --- divisions

void TxpAllTeachersForm::FreeDivisions()
{
    // The items go before the objects they point to, so at no moment does the box hold the address
    // of a freed division. LoadDivisions relies on this when it starts over, and so does the
    // destructor.
    if (cxDivisions)
        cxDivisions->clear();
    m_divisions.clear();
}

TDivision *TxpAllTeachersForm::DivisionAt(int Index) const
{
    // An index of -1, which the box reports when nothing is selected, gives nullptr, so callers
    // can pass currentIndex() unchecked. The result stays owned by m_divisions and is valid until
    // that entry is erased.
    if (Index < 0 || Index >= cxDivisions->count())
        return nullptr;
    return reinterpret_cast<TDivision *>(cxDivisions->itemData(Index).value<quintptr>());
}

void TxpAllTeachersForm::LoadDivisions()
{
    FreeDivisions();
    // Filling and pruning the box would otherwise send index changes for half-built contents. The
    // blocker covers cxDivisions only, not cxWorkStatus.
    const QSignalBlocker block(cxDivisions);
    auto add = [this](const QString &Text, int Id, int Level, bool Allowed) {
        // The division is held through a unique_ptr, so its address stays the same when the vector
        // grows; a vector of plain objects would leave the stored item addresses dangling.
        m_divisions.push_back(std::make_unique<TDivision>(Id, Level, Allowed));
        cxDivisions->addItem(Text, QVariant::fromValue(quintptr(m_divisions.back().get())));
    };
    // "Все" has id 0, which GetSQL and PhotoPersonFilter read as no chosen division. It stays at
    // index 0, and the pruning below stops before it.
    add(QStringLiteral("Все"), 0, 1, false);
    const QString ids = m_allowedIds;
    // Walks the division tree from the top: a root gets level -1, its children 0, their children
    // 1. The sort key is the dotted path of titles, for example "A", "A.B", "A.B.C", which puts a
    // parent ahead of its descendants; SubtreeAllowed and DivisionIdList read the tree back from
    // this order and the levels. The join keeps divisions that have staff, and DISTINCT removes
    // the repeats it makes for several staff rows.
    const QString sql =
        QStringLiteral("WITH RECURSIVE dep AS \r\n( \r\n  SELECT id, -1 AS lvl, owner_dep, COALESCE(shortname, "
                       "name)::varchar AS title, COALESCE(shortname, name)::varchar AS sort, \r\n    CASE WHEN id IN (")
        + ids + QStringLiteral(") THEN TRUE ELSE FALSE END AS allowed \r\n")
        + QStringLiteral("  FROM vw_divisions \r\n"
                         "  WHERE COALESCE(owner_dep, 0) = 0 \r\n"
                         "  UNION ALL\r\n"
                         "  SELECT vd.id, dep.lvl + 1 AS lvl, vd.owner_dep, COALESCE(TRIM(vd.shortname), "
                         "TRIM(vd.name))::varchar(255) AS title, CONCAT(dep.sort, '.',COALESCE(TRIM(vd.shortname), "
                         "TRIM(vd.name)))::varchar(255) AS sort, \r\n"
                         "    CASE WHEN vd.id IN (")
        + ids + QStringLiteral(") THEN TRUE ELSE FALSE END AS allowed \r\n")
        + QStringLiteral("  FROM dep, vw_divisions vd \r\n"
                         "  WHERE vd.owner_dep = dep.id \r\n"
                         ")\r\n"
                         "SELECT DISTINCT dep.id, dep.lvl, dep.title, dep.sort, dep.allowed \r\n"
                         "FROM dep \r\n"
                         "JOIN vw_staff vs ON dep.id = vs.depid \r\n"
                         "ORDER BY dep.sort \r\n");
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next())
        add(q->FieldByName(u"title")->AsString(), q->FieldByName(u"id")->AsInteger(), q->FieldByName(u"lvl")->AsInteger(),
            q->FieldByName(u"allowed")->AsBoolean());
    cxDivisions->setCurrentIndex(0);
    if (!m_administrator) {
        // Going backwards keeps the indexes still to be visited unchanged after a removal. Take A
        // at level 0 followed by B and C at level 1, with only C permitted: C stays, B goes
        // because the next entry is not deeper, and A stays because C lies below it.
        for (int n = cxDivisions->count() - 1; n >= 1; --n) {
            if (SubtreeAllowed(n))
                continue;
            // The pointer is read before removeItem, since the item is the only place that gives
            // it by index. The object is erased last, when no item refers to it any more.
            TDivision *d = DivisionAt(n);
            cxDivisions->removeItem(n);
            std::erase_if(m_divisions, [d](const std::unique_ptr<TDivision> &p) { return p.get() == d; });
        }
        // Users without the administrator right cannot change the status filter and stay on
        // "Работает", which also keeps the division box in view.
        cxWorkStatus->setEnabled(false);
        cxWorkStatus->setCurrentIndex(1);
    }
}

bool TxpAllTeachersForm::SubtreeAllowed(int Index) const
{
    const TDivision *d = DivisionAt(Index);
    if (!d)
        return false;
    // A division counts if it is permitted itself or has a permitted one below it; the second case
    // keeps the path to a permitted unit visible.
    if (d->Allowed)
        return true;
    for (int i = Index + 1; i < cxDivisions->count(); ++i) {
        const TDivision *next = DivisionAt(i);
        // The entries below a division follow it directly with a higher level, so the first one at
        // the same or a lower level ends the subtree.
        if (!next || next->Level <= d->Level)
            break;
        if (next->Allowed)
            return true;
    }
    return false;
}

QString TxpAllTeachersForm::DivisionIdList(bool WithChildren) const
{
    const int index = cxDivisions->currentIndex();
    const TDivision *d = DivisionAt(index);
    if (!d)
        return QString();
    // With id 5 at level 0, then 8 and 9 at level 1, then 12 at level 0, choosing 5 gives "5"
    // without children and "5,8,9" with them. The result is empty only when nothing is selected.
    QString out = QString::number(d->Id);
    if (WithChildren)
        for (int i = index + 1; i < cxDivisions->count(); ++i) {
            const TDivision *next = DivisionAt(i);
            if (!next || next->Level <= d->Level)
                break;
            out += QLatin1Char(',') + QString::number(next->Id);
        }
    return out;
}

void TxpAllTeachersForm::cxDivisionsDropDown()
{
    for (int i = 0; i < cxDivisions->count(); ++i) {
        const TDivision *d = DivisionAt(i);
        const int level = d ? d->Level : 0;
        // Level 3 is indented by six spaces, levels 0 and -1 by none. The title is trimmed before
        // the spaces are added, so opening the list repeatedly does not push it further to the
        // right.
        cxDivisions->setItemText(i, QString(level >= 1 ? 2 * level : 0, QLatin1Char(' '))
                                        + cxDivisions->itemText(i).trimmed());
    }
}

void TxpAllTeachersForm::cxDivisionsCloseUp()
{
    // The closed box shows the item's own text, so the spaces are removed again once the list is
    // shut.
    for (int i = 0; i < cxDivisions->count(); ++i)
        cxDivisions->setItemText(i, cxDivisions->itemText(i).trimmed());
}

void TxpAllTeachersForm::DepartmentSelectorPropertiesInitPopup()
{
    if (QWidget *view = cxDivisions->view())
        view->setMinimumWidth(cxDivisions->width());
}

void TxpAllTeachersForm::cxWorkStatusChange()
{
    if (!m_shown)
        return;
    // The division choice is offered only for "Работает". Hiding the box has an effect beyond its
    // looks: GetSQL drops the division filter while it is hidden, even though the selection itself
    // is kept.
    cxDivisions->setVisible(cxWorkStatus->currentIndex() == 1);
}

// --- the list

QString TxpAllTeachersForm::GetAccessGroup() const
{
    return QStringLiteral("Справочники");
}

void TxpAllTeachersForm::OnDoShow()
{
    // The access object, table, parameter and key are set before the base step runs. The same
    // table, key and "teachers" text are passed to CreateEditForm when a new file is opened.
    AccessObject = AllTeachersSection;
    SetTableName(QStringLiteral("xp_personal_file"));
    SetParamText(QStringLiteral("teachers"));
    SetKeyField(QStringLiteral("xp_pf_id"));
    TxpLookForm::OnDoShow();
}

void TxpAllTeachersForm::SetAccess()
{
    try {
        ReadOnly = false;
        const QString group = QStringLiteral("Справочники");
        const int l1 = allTeachersLevelPlace(GetAccess(group, AllTeachersSection));
        const int l2 = allTeachersLevelPlace(GetAccess(group, AllTeachersAdminObject));
        // The better of the two rights wins: "чтение" on the section and "полный" for the
        // administrator object give max(1, 2) = 2, and nothing is disabled. An unknown text gives
        // -1 and is handled like "нет". At level 1 the edit button stays usable but is relabelled
        // for viewing.
        const int level = std::max(l1, l2);
        if (level < 1) {
            ReadOnly = true;
            AddButton->setEnabled(false);
            EditButton->setEnabled(false);
            DeleteButton->setEnabled(false);
        } else if (level == 1) {
            ReadOnly = true;
            AddButton->setEnabled(false);
            DeleteButton->setEnabled(false);
            EditButton->setText(QStringLiteral("Просмотр"));
        }
    } catch (const std::exception &e) {
        // Rights that could not be read grant nothing.
        ReadOnly = true;
        AddButton->setEnabled(false);
        EditButton->setEnabled(false);
        DeleteButton->setEnabled(false);
        allTeachersLog()->LogException(this, e, QStringLiteral("SetAccess"));
    }
}

void TxpAllTeachersForm::UpdateButtons()
{
    // The base decides first, and the lines below refine its result. AddButton is combined with
    // its current state, so the extra right can only take the permission away, not grant what the
    // base refused.
    TxpLookForm::UpdateButtons();
    const QString group = QStringLiteral("Справочники");
    AddButton->setEnabled(AddButton->isEnabled()
                          && (m_administrator || allTeachersFull(group, QStringLiteral("Постоянный состав. Главная"))));
    // Printing follows the state of DeleteButton, so it has to be read after the base call has
    // updated that button.
    PrintButton->setEnabled(DeleteButton->isEnabled());
    btnExportAD->setEnabled(allTeachersFull(QStringLiteral("Режимы"), QStringLiteral("Изменение паролей преподавателей")));
    // Set ahead of PEKButton and btnPrintT2, which both read this button's new state; moving it
    // below them would leave them one update behind.
    ImportButton->setEnabled(allTeachersFull(group, AllTeachersAdminObject) || allTeachersFull(group, AllTeachersSection));
    PEKButton->setEnabled(ImportButton->isEnabled()
                          && allTeachersIs(AccessObjecLocal(QStringLiteral("Настройка"), QStringLiteral("Привязка RFID-меток")),
                                           u"Полный"));
    btnPrintT2->setEnabled(ImportButton->isEnabled());
}

void TxpAllTeachersForm::FormShow()
{
    TxpLookForm::FormShow();
    // From here on a status change shows or hides the division box; index changes made during
    // creation have no such effect.
    m_shown = true;
    // The button needs both rights to differ from "нет"; one refusal is enough to hide it.
    const bool fields = !allTeachersIs(AccessObjecLocal(QStringLiteral("Режимы"),
                                                        QStringLiteral("Взаимодействие со сторонними информационными системами")),
                                       u"нет")
                        && !allTeachersIs(AccessObjecLocal(QStringLiteral("Справочники"), AllTeachersAdminObject), u"нет");
    Flds83t645View->setVisible(fields);
    Flds83t645View->setEnabled(fields);
    // Photo import needs at least one row in the list at the moment of showing, as well as the
    // full right on either object.
    const bool photos = DataGrid->hasDataRows()
                        && (allTeachersIs(AccessObjecLocal(QStringLiteral("Справочники"), AllTeachersSection), u"Полный")
                            || allTeachersIs(AccessObjecLocal(QStringLiteral("Справочники"), AllTeachersAdminObject),
                                             u"Полный"));
    PhotoImport->setEnabled(photos);
    // The filter text is fixed here from the division selected now. PhotoImportClick passes this
    // stored text on, so a division chosen later does not change it.
    m_photoFilter = photos ? PhotoPersonFilter() : QString();
}

void TxpAllTeachersForm::Refresh()
{
    TxpLookForm::Refresh();
    // The title has to equal the alias given in GetSQL. The lookup follows the base refresh so
    // that it sees the current columns, and a missing column gives a negative index and simply no
    // pinning.
    const int fio = DataSource()->IndexOfColumn(QStringLiteral("Фамилия Имя Отчество"));
    if (fio >= 0)
        DataSource()->PinColumn(DataGrid->Column(fio));
}

void TxpAllTeachersForm::NextButtonClick()
{
    Refresh();
}

void TxpAllTeachersForm::GetSQL(QString &SQL)
{
    const QString group = QStringLiteral("Справочники");
    // Any level other than "Нет" shows the column group. The check is made each time the query is
    // built, so it follows the rights as they stand then.
    const bool address = !allTeachersIs(GetAccess(group, QStringLiteral("Постоянный состав. Главная")), u"Нет");
    const bool documents = !allTeachersIs(GetAccess(group, QStringLiteral("Постоянный состав. Документы")), u"Нет");
    QStringList lines;
    // The fill percentage divides the filled items by 17, or by 18 for military people: 9 filled
    // items give 900/17 = 52.9, rounded to 53, or exactly 50 for a military person. The doubled
    // percent sign in the format string yields a single one in the column title.
    lines << QStringLiteral("SELECT DISTINCT ") << QStringLiteral("  pf.xp_pf_id, ")
          << QStringLiteral("  xp_f_get_mid_fio(pf.mid, 0) AS \"Фамилия Имя Отчество\", ")
          << QStringLiteral("  mr.title AS \"Воинское звание\", ") << QStringLiteral("  pf.Sex AS \"Пол\", ")
          << QStringLiteral("  pf.Birthday AS \"Дата рождения\", ") << QStringLiteral("  position_name AS \"Должность\", ")
          << QStringLiteral("  division_name AS \"Подразделение\", ")
          << QStringLiteral("  division_struct AS \"Подразделение в структуре\", ")
          << xp::format(QStringLiteral("  ROUND(%s) as \"%% заполнения ЛД\", "),
                        {QString::fromUtf8(AllTeachersFillExpression)})
          << QStringLiteral("  p.login AS \"Логин\", ");
    // Each optional line ends with its own comma, and the final column is unconditional and has
    // none, so the list stays valid whichever groups are left out.
    if (address)
        lines << QStringLiteral("  pf.RegistrationAddress AS \"Адрес проживания\", ");
    lines << QStringLiteral("  (  ") << QStringLiteral("    SELECT STRING_AGG(pg.\"name\", ', ')  ")
          << QStringLiteral("    FROM permission2mid p2m  ")
          << QStringLiteral("    INNER JOIN permission_groups pg ON p2m.pmid = pg.pmid  ")
          << QStringLiteral("    WHERE p2m.mid = pf.mid  ") << QStringLiteral("  ) AS \"Роль\",  ");
    if (documents)
        lines << QStringLiteral("  pf.DocumentType AS \"Тип документа\", ") << QStringLiteral("  pf.DocumentSeria AS \"Серия\", ")
              << QStringLiteral("  pf.DocumentNumber AS \"Номер\", ");
    lines << QStringLiteral("  pf.\"Phone cell\" AS \"Телефон мобильный\", ")
          << QStringLiteral("  CASE WHEN COALESCE(LENGTH(pf.Photo), 0) > 0 THEN 1 ELSE 0 END AS \"Фото\", ")
          << QStringLiteral("  pf.\"EducationLevel\" AS \"Уровень образования\", ")
          << QStringLiteral("  pf.\"All exp\" AS \"Общий стаж\", ") << QStringLiteral("  pf.\"Ped exp\" AS \"Педагогический стаж\", ")
          << QStringLiteral("  pf.DateLastCert::\"date\" AS \"Дата аттестации\", ")
          << QStringLiteral("  pf.DateIncludingPansion AS \"Дата приёма на работу\", ")
          << QStringLiteral("  pf.PersType AS \"Тип персонала\", ") << QStringLiteral("  pf.category_stat AS \"Категория\", ")
          << QStringLiteral("  pf.\"ShedulingName\" AS \"Имя в расписании\", ")
          << QStringLiteral("  pf.liter AS \"Код преподавателя\", ") << QStringLiteral("  pf.birthplace AS \"Место рождения\", ")
          << QStringLiteral("  okin.name::varchar(100) AS \"Национальность\" ");
    // The inner query makes one row per personal file, so someone with two posts appears once with
    // both names joined. Its filters act before the grouping: a person in divisions 3 and 7 listed
    // under 7 shows only 7. Because the staff tables are outer-joined, people without a division
    // stay in the list until a condition on vd.id removes them.
    lines << QStringLiteral("FROM (") << QStringLiteral("  SELECT ") << QStringLiteral("    pf.xp_pf_id, ")
          << QStringLiteral("    pf.mid, ")
          << QStringLiteral("    STRING_AGG(DISTINCT CASE WHEN vd.shortname IS NULL OR vd.shortname = '' THEN vd.\"name\" "
                            "ELSE vd.shortname END, ', ') AS division_name, ")
          << QStringLiteral("    STRING_AGG(DISTINCT vdf.fullname, E'\\n') AS division_struct, ")
          << QStringLiteral("    STRING_AGG(pos.\"name\", ', ') AS position_name ")
          << QStringLiteral("  FROM xp_personal_file pf ") << QStringLiteral("  LEFT JOIN vw_staff vs ON pf.mid = vs.mid ")
          << QStringLiteral("  LEFT JOIN vw_divisions vd ON vs.depid = vd.id ")
          << QStringLiteral("  LEFT JOIN positions pos ON vs.positionid = pos.pid ")
          << QStringLiteral("  LEFT JOIN vw_division_fullnames vdf ON vd.id = vdf.id ")
          << QStringLiteral("  WHERE pf.mid in (select mid from teachers) ");
    // The unused filter leaves an SQL line comment as a placeholder, which ends only at a line
    // break.
    if (m_administrator)
        lines << QStringLiteral("    -- disabled role-division filter ");
    else
        lines << QStringLiteral("    AND vd.id IN (") + xp::SafeKeyList(m_allowedIds) + QStringLiteral(") ");
    // This filter is added to the rights filter and does not replace it. If only 7 is permitted
    // and the choice expands to 3,7,9, only staff of 7 are listed.
    const TDivision *division = DivisionAt(cxDivisions->currentIndex());
    // isHidden reports that the box itself was hidden; isVisible would also be false while the
    // window is not on screen yet, and the filter would then be lost.
    if (!cxDivisions->isHidden() && division && division->Id != 0)
        lines << QStringLiteral("    AND vd.id IN (") + xp::SafeKeyList(DivisionIdList(cbWithChildren->isChecked()))
                     + QStringLiteral(") ");
    else
        lines << QStringLiteral("    -- disabled division filter ");
    // Both "Все" at index 0 and no selection at -1 mean every status; otherwise the shown text is
    // compared as it stands.
    if (cxWorkStatus->currentIndex() <= 0)
        lines << QStringLiteral("    -- disabled workstatus filter ");
    else
        lines << xp::format(QStringLiteral("    AND pf.workstatus = %0:s "), {SqlStringLiteral(cxWorkStatus->currentText())});
    lines << QStringLiteral("  GROUP BY pf.mid, pf.xp_pf_id ") << QStringLiteral(") AS q ")
          << QStringLiteral("INNER JOIN xp_personal_file pf ON q.xp_pf_id = pf.xp_pf_id ")
          << QStringLiteral("LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" ")
          << QStringLiteral("LEFT JOIN okin ON okin.idrazdel = 3 AND okin.idokin = pf.nationality ")
          << QStringLiteral("INNER JOIN people p ON pf.mid = p.mid; ");
    // The line breaks are part of the syntax here: joined with spaces, the first "--" placeholder
    // would comment out the rest of the query.
    SQL = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TxpAllTeachersForm::BeforeEdit(QObject *, bool &Allow)
{
    Allow = true;
}

void TxpAllTeachersForm::BeforeAdd(QObject *, bool &Allow)
{
    // A new personal file opens its own way.
    Allow = false;
    OpenPersonalFile();
}

int TxpAllTeachersForm::recordColumn(const QString &Title) const
{
    return DataSource()->IndexOfColumn(Title);
}

QString TxpAllTeachersForm::DataGridDataHintShow(TColumnEh *Column, int Record) const
{
    const xp::MemTable *table = DataSource()->MemTable();
    // Record counts rows of the underlying table, not of the sorted or filtered view. An empty
    // result means no hint, and that covers a missing column or a row out of range.
    if (!Column || !table || Record < 0 || Record >= table->recordCount())
        return QString();
    const int division = recordColumn(QStringLiteral("Подразделение"));
    // Only the short division names get a hint. It shows the full structure names, which the query
    // joins with line breaks, so a person in two divisions gets a hint of two lines.
    if (division < 0 || Column->Index() != division)
        return QString();
    const int structure = recordColumn(QStringLiteral("Подразделение в структуре"));
    if (structure < 0)
        return QString();
    return table->text(Record, structure).trimmed();
}

bool TxpAllTeachersForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::ToolTip && Watched == DataGrid->viewport()) {
        auto *help = static_cast<QHelpEvent *>(Event);
        const QModelIndex index = DataGrid->indexAt(help->pos());
        QString hint;
        if (index.isValid()) {
            QModelIndex source = index;
            // With a proxy in between, the view's first row may be, say, the sixth table row;
            // without the mapping the hint would describe another person.
            if (DataGrid->proxy() && index.model() == DataGrid->proxy())
                source = DataGrid->proxy()->mapToSource(index);
            hint = DataGridDataHintShow(DataGrid->Column(source.column()), source.row());
        }
        // Without a hint of its own the event goes to the base; once a tooltip is shown, true ends
        // its handling here.
        if (hint.isEmpty())
            return TxpLookForm::eventFilter(Watched, Event);
        QToolTip::showText(help->globalPos(), hint, DataGrid->viewport());
        return true;
    }
    return TxpLookForm::eventFilter(Watched, Event);
}

// --- new file, delete and archive

void TxpAllTeachersForm::OpenPersonalFile()
{
    int source = 0;
    if (cbCopy->isChecked()) {
        // With the box ticked, a result below 1 means nobody was picked and no form is opened.
        // Without the tick the source stays 0 and the file starts with no one to copy from.
        source = PickFormerStudent ? PickFormerStudent() : 0;
        if (source < 1)
            return;
    }
    TxpEditFormRef form = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), this,
                                         QStringLiteral("teachers"), 0);
    if (!form)
        return;
    form->ID = qint32(0);
    if (auto *file = qobject_cast<TxpKadry2EditForm *>(form.get())) {
        file->PersonId = qint32(0);
        file->SourcePersonId = source;
    }
    form->setWindowTitle(QStringLiteral("Личное дело. Добавление."));
    form->ShowModal();
    // The reference is tested again because the form may be gone after the modal run. Accepted has
    // to be read before reset() lets the form go, and the list is read again only after that.
    const bool saved = form && form->Accepted;
    form.reset();
    if (saved)
        Refresh();
}

QString TxpAllTeachersForm::ArchiveBatchSQL(int PersonalFileId)
{
    // The single argument fills every %0:d. Each statement finds the person through the personal
    // file, which works to the end because the batch changes that row's status and position but
    // neither its key nor its mid. Posts are kept and only lose their holder: mid becomes NULL and
    // the row remains. The line breaks must stay, since each SQL comment runs to the end of its
    // line.
    return xp::format(
        QStringLiteral("-- Удаляем из персонала кафедр \r\n"
                       "UPDATE cathedra_personnel SET mid = NULL \r\n"
                       "WHERE mid = (SELECT mid FROM xp_personal_file WHERE xp_pf_id = %0:d); \r\n"
                       "-- Удаляем из персонала факультетов \r\n"
                       "UPDATE faculty_personnel SET mid = NULL \r\n"
                       "WHERE mid = (SELECT mid FROM xp_personal_file WHERE xp_pf_id = %0:d); \r\n"
                       "-- Удаляем из персонала структурных подразделений \r\n"
                       "UPDATE division_personnel SET mid = NULL \r\n"
                       "WHERE mid = (SELECT mid FROM xp_personal_file WHERE xp_pf_id = %0:d); \r\n"
                       "-- Устанавливаем статусы \r\n"
                       "UPDATE xp_personal_file \r\n"
                       "SET workstatus = 'Архивная запись', \r\n"
                       "    \"Position\" = 0 \r\n"
                       "WHERE xp_pf_id = %0:d; \r\n"
                       "-- Удаляем разрешения \r\n"
                       "DELETE FROM permission2mid \r\n"
                       "WHERE mid = (SELECT mid FROM xp_personal_file WHERE xp_pf_id = %0:d); \r\n"
                       "-- Блокируем пользователя \r\n"
                       "UPDATE people \r\n"
                       "SET \"blocked\" = 1 \r\n"
                       "WHERE mid = (SELECT mid FROM xp_personal_file WHERE xp_pf_id = %0:d); "),
        {PersonalFileId});
}

bool TxpAllTeachersForm::ArchiveStaffMember(int PersonalFileId)
{
    // The role is checked here as well as in DeleteButtonClick, so another caller cannot skip it.
    // False means a warning was shown and nothing was changed.
    if (PersonDeleteServices().IsSecurityAdministrator(PersonalFileId)) {
        ShowWarning(QStringLiteral("Удаление пользователя с ролью \"Администратор безопасности информации\" невозможно. "
                                   "Сначала необходимо исключить из роли"));
        return false;
    }
    // One request: the service runs the statements as one transaction.
    xpDataModule()->ExecuteSQL(ArchiveBatchSQL(PersonalFileId));
    return true;
}

void TxpAllTeachersForm::DeleteButtonClick()
{
    // The checks run from cheap to costly, and each leaves with nothing changed. The person
    // handled is the current row; marks are only counted, and two or more are refused.
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0) {
        ShowWarning(QStringLiteral("Не выбран сотрудник для удаления"));
        return;
    }
    if (DataGrid->markedCount() >= 2) {
        ShowWarning(QStringLiteral("Для удаления можно выбрать только одного сотрудника"));
        return;
    }
    if (PersonDeleteServices().IsSecurityAdministrator(id)) {
        ShowWarning(QStringLiteral("Удаление запрещено. Данный пользователь включен в роль Администратор безопасности "
                                   "информации. Исключите пользователя из роли."));
        return;
    }
    // A record that can be removed outright goes to the delete form. Archiving is the fallback for
    // records CanDelete refuses.
    if (DataSource()->CanDelete(id)) {
        DataSource()->CallDeleteForm();
        return;
    }
    QString status;
    xpDataModule()->GetStringFromSQL(status,
                                     xp::format(QStringLiteral("select workstatus from xp_personal_file where xp_pf_id=%d"), {id}));
    // For someone already archived there is nothing left to do, so the method leaves without a
    // question.
    if (status == QStringLiteral("Архивная запись"))
        return;
    if (!ConfirmYesNo(QStringLiteral("Создать архивную запись по сотруднику? \r\n"
                                     "Внимание: для сотрудника будет произведена отмена назначения \r\n"
                                     "на должность в подразделении и заблокирована учетная запись")))
        return;
    if (ArchiveStaffMember(id)) {
        ShowInformation(QStringLiteral("Сотруднику установлен статус \"Архивная запись\""));
        // The new status differs from "Работает", so under that filter the person drops out of the
        // list on this refresh.
        Refresh();
    }
}

// --- cards, prints and the forms of the data exchange

QString TxpAllTeachersForm::selectedPersonIds()
{
    QString pfIds;
    // The list yields personal file ids; the result holds the matching person keys. The T-2 and
    // staff reports treat an empty result as nothing to print.
    DataSource()->SelectedIDs(pfIds);
    return PersonMidsOfFiles(pfIds);
}

void TxpAllTeachersForm::PEKButtonClick()
{
    BlockPersonalFilesPEK(selectedPersonIds());
}

void TxpAllTeachersForm::btnPrintT2Click()
{
    if (!DataGrid->hasDataRows())
        return;
    if (allTeachersIs(GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Личная карточка работника Т-2")), u"Нет")) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    const QString ids = selectedPersonIds();
    if (ids.isEmpty()) {
        ShowInformation(QStringLiteral("Не отмечено ни одного личного дела."));
        return;
    }
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    // The options keep their values as bytes: read as text the way the
    // settings are read.
    params.SetParam(QStringLiteral("OKPO"), GetOption(QStringLiteral("OKPO"), QString()) + QStringLiteral("\r\n"));
    // The procedure prepares the report's data for the chosen people, so it has to run before the
    // report is shown. The ids travel as one quoted string, not as separate arguments.
    xpDataModule()->ExecuteSQL(QStringLiteral("CALL xp_fill_report_T2(") + SqlStringLiteral(ids) + QStringLiteral(");"));
    xp::ShowReportWithParam(QStringLiteral("Личная карточка работника Т-2"), params);
}

void TxpAllTeachersForm::PrintButtonClick()
{
    PrintStaffReport();
}

void TxpAllTeachersForm::PrintStaffReport()
{
    if (!DataGrid->hasDataRows())
        return;
    // Only the level "Нет" refuses the report; reading is enough to print it.
    if (allTeachersIs(GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Кадровый состав")), u"Нет")) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    TxpApp &app = xpApp();
    const QString fullName = app.GetUserInfo() ? app.GetUserInfo()->FullName : QString();
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("UserName"), fullName);
    params.SetParam(QStringLiteral("PrepodName"), fullName);
    // The report engine draws the logos it knows by these names.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), app.GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), app.DepName);
    const QString ids = selectedPersonIds();
    // Nothing is selected, so the method leaves before the fill procedure is called; unlike the
    // T-2 card it does so without a message.
    if (ids.isEmpty())
        return;
    xpDataModule()->ExecuteSQL(QStringLiteral("CALL xp_fill_report_Kadry(") + SqlStringLiteral(ids) + QStringLiteral(");"));
    xp::ShowReportWithParam(QStringLiteral("Кадровый состав"), params);
}

void TxpAllTeachersForm::openModuleForm(const QString &Name, QChar Mode)
{
    // The name is checked before a request is built, so a form reported as missing is not asked of
    // the shell.
    if (personnelFormMissing(Name))
        return;
    xp::TFormRequest request;
    request.Name = Name;
    request.Owner = this;
    xp::moduleShell()->OpenForm(request, Mode);
}

void TxpAllTeachersForm::btnExportADClick()
{
    if (!DataGrid->hasDataRows())
        return;
    // The dialog receives person keys, not the file ids the list is keyed by.
    const QString ids = selectedPersonIds();
    const QString name = QStringLiteral("TxpExportADDialog");
    if (personnelFormMissing(name))
        return;
    xp::TModuleShell *shell = xp::moduleShell();
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.Ids = ids;
    shell->OpenForm(request, QLatin1Char('M'));
}

void TxpAllTeachersForm::ImportButtonClick()
{
    const QString name = QStringLiteral("TxpTeachersImportForm");
    if (personnelFormMissing(name))
        return;
    xp::TModuleShell *shell = xp::moduleShell();
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.Mode = 0;
    shell->OpenForm(request, QLatin1Char('M'));
    // Read again after OpenForm returns, whatever the outcome, so that imported people can show up
    // in the list.
    Refresh();
}

void TxpAllTeachersForm::Flds83t645ViewClick()
{
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    const QString name = QStringLiteral("Txp83t645FieldsForm");
    if (personnelFormMissing(name))
        return;
    xp::TModuleShell *shell = xp::moduleShell();
    QVariant mid;
    // The form is keyed by the person, while the list knows only the file id, so mid is looked up
    // first.
    xpDataModule()->GetValueFromSQL(mid, xp::format(QStringLiteral("select mid from xp_personal_file where xp_pf_id=%d"), {id}));
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.KeyValue = mid;
    request.Mode = 0;
    shell->OpenForm(request, QLatin1Char('N'));
}

void TxpAllTeachersForm::ListFiles(const QString &Folder, QStringList &Files)
{
    ListPhotoFiles(Folder, Files);
}

void TxpAllTeachersForm::PhotoImportClick()
{
    QString folder = SelectFolder(QStringLiteral("Выберите каталог с фотографиями"));
    // Backslashes become slashes, so the calls below see one form of path; an empty path means no
    // folder was chosen and ends the import.
    folder.replace(u'\\', u'/');
    if (folder.isEmpty())
        return;
    QStringList files, errors, ok;
    ListFiles(folder, files);
    const int style = PhotoFileNameStyle(folder);
    // The import receives the file list and the naming style worked out from the folder, together
    // with the join text, the status text now shown and the person filter stored by FormShow. Its
    // ok and errors lists are then handed to SavePhotoImportLists.
    ImportStaffPhotos(this, style, files, errors, ok, m_photoJoin, cxWorkStatus->currentText(), m_photoFilter);
    SavePhotoImportLists(ok, errors, QStringLiteral("teacher"));
}

void TxpAllTeachersForm::SetPhotoJoin(const QString &Text)
{
    // The constructor clears this text, and the photo import is what uses it, so it has to be set
    // before the import starts.
    if (m_photoJoin != Text)
        m_photoJoin = Text;
}

QString TxpAllTeachersForm::PhotoPersonFilter() const
{
    // The name condition comes first and leaves out people whose formatted name is blank. It also
    // opens the WHERE clause, so the division parts below can begin with "and".
    QString out = QStringLiteral("where xp_format_fio(p.LastName, p.FirstName, p.Patronymic, 0) > ' '\r\n");
    const TDivision *d = DivisionAt(cxDivisions->currentIndex());
    // A chosen division limits the import to that division alone; the checkbox for lower divisions
    // is not consulted here.
    if (d && d->Id >= 1) {
        out += QLatin1Char('\t')
               + xp::format(QStringLiteral("and p.mid IN ( select mid from vw_staff where depid= %0:d )"), {d->Id})
               + QStringLiteral("\r\n");
    } else if (!m_administrator) {
        // With "Все" selected, a non-administrator gets the ids of the entries LoadDivisions left
        // in the box, not of every division. An administrator passes both branches and gets no
        // division condition.
        TStringList items;
        for (int i = 0; i < cxDivisions->count(); ++i)
            if (const TDivision *item = DivisionAt(i))
                items.AddObject(cxDivisions->itemText(i), QVariant(item->Id));
        out += QLatin1Char('\t')
               + xp::format(QStringLiteral("and p.mid IN ( select mid from vw_staff where depid in (%0:s) )"),
                            {ListIdsToSqlIn(items)})
               + QStringLiteral("\r\n");
    }
    return out;
}
