/*
 * Lists science plans in a grid, with a filter panel above it, and routes adding, editing and
 * deleting through its own code. DivisionMode switches the whole form between institution plans,
 * which have no depid, and the plans of one chosen division. SetAccess derives AdminLevel2, which
 * then decides which divisions are offered, which rows count as editable and which plans may be
 * deleted. GetSQL reads the filter boxes directly, so they have to be filled before the list is
 * refreshed. Both opening a plan and deleting marked plans end in Refresh, which also renews the
 * years and the button states.
 */
#include "xpSciencePlanLookFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "SciencePlanEditFormUnit.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <memory>

namespace {
// These texts are lookup keys for access rights, not captions. SetAccess also appends a suffix to
// them, so rewording one changes which rights are found.
const QString ListInstitutionSection = QStringLiteral("План научной работы вуза на год и плановый период посл.двух лет");
const QString ListDivisionSection = QStringLiteral("План научной работы подразделений вуза на год и плановый период посл.двух лет");

// The user's own divisions, from the permission groups.
const char *const OwnDivisions = "SELECT UNNEST(pg.sdid) \r\n"
                                 "    FROM permission2mid p2m \r\n"
                                 "    JOIN permission_groups pg ON pg.pmid = p2m.pmid \r\n";
} // namespace

TxpSciencePlanLookForm::TxpSciencePlanLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The panel is built between the deferred base constructor and FinishLookCreate, so the filter
    // boxes exist by the time creation is completed.
    buildUi();
    FinishLookCreate();
}

TxpSciencePlanLookForm::~TxpSciencePlanLookForm() = default;

void TxpSciencePlanLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpSciencePlanLookForm"));
    UnitName = QStringLiteral("xpSciencePlanLookFormUnit");
    Panel1 = new QFrame(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *g = new QGridLayout(Panel1);
    g->setContentsMargins(8, 4, 8, 4);
    // Puts a label at Col and its box at Col + 1, so each pair takes two grid columns: year uses 0
    // and 1, status 2 and 3, which leaves 4 for the button.
    const auto combo = [this, g](const QString &Caption, const char *Name, int Row, int Col, int Width) {
        auto *c = new TcxComboBox(Panel1);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        c->setMinimumWidth(Width);
        auto *l = new QLabel(Caption, Panel1);
        l->setBuddy(c);
        g->addWidget(l, Row, Col);
        g->addWidget(c, Row, Col + 1);
        return c;
    };
    cxYear = combo(QStringLiteral("Год"), "cxYear", 0, 0, 90);
    cxStatus = combo(QStringLiteral("Статус"), "cxStatus", 0, 2, 130);
    // The order matters: GetSQL uses the item index as the status code. "Все" at 0 means no
    // filter, and "Готов" at 2 selects status = 2.
    for (const char *s : {"Все", "Проект", "Готов", "Утвержден", "Архив"})
        cxStatus->addItem(QString::fromUtf8(s));
    bRefresh = new TAdvGlowButton(Panel1);
    bRefresh->setObjectName(QStringLiteral("bRefresh"));
    bRefresh->setCaption(QStringLiteral("Обновить"));
    bRefresh->setAutoDefault(false);
    g->addWidget(bRefresh, 0, 4);
    cxDivisions = new TcxComboBox(Panel1);
    cxDivisions->setObjectName(QStringLiteral("cxDivisions"));
    cxDivisions->setStyle(TComboBoxStyle::csDropDownList);
    cxDivisions->loaded();
    cxDivisions->setMinimumWidth(320);
    auto *dl = new QLabel(QStringLiteral("Подразделение"), Panel1);
    dl->setObjectName(QStringLiteral("lblDivisions"));
    dl->setBuddy(cxDivisions);
    g->addWidget(dl, 1, 0);
    g->addWidget(cxDivisions, 1, 1, 1, 4);
    g->setColumnStretch(5, 1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, Panel1);
    connect(bRefresh, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("bRefreshClick"), [this] { bRefreshClick(); }); });
    connect(DataGrid, &TDBGridEh::CurrentRecordChanged, this,
            [this] { Guard(QStringLiteral("DataGridSelectionChanged"), [this] { DataGridSelectionChanged(); }); });
    // Drops every existing connection of the click, so the inherited delete does not run beside
    // PlanDeleteButtonClick, which calls it itself when it applies.
    disconnect(DeleteButton, &QPushButton::clicked, nullptr, nullptr);
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { PlanDeleteButtonClick(); }); });
    // Add and edit may bring a new year.
    for (TAdvGlowButton *b : {AddButton, EditButton})
        connect(b, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("FillYears"), [this] { FillYears(); }); });
}

// Gives 0 when there is no user info, so the permission queries still get a valid number to
// compare with.
qint32 TxpSciencePlanLookForm::userMid() const
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

QString TxpSciencePlanLookForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpSciencePlanLookForm::GetAccessSection() const
{
    return DivisionMode ? ListDivisionSection : ListInstitutionSection;
}

void TxpSciencePlanLookForm::SetAccess()
{
    // The group and section are stored before the inherited call, so it can work with the ones
    // that match DivisionMode.
    AccessGroup = GetAccessGroup();
    AccessObject = GetAccessSection();
    TxpLookForm::SetAccess();
    // The administrator right is a separate section named after the current one. Only "Полный" and
    // "Чтение" raise the level, in either letter case; any other answer gives 0.
    const QString admin = AccessObjecLocal(GetAccessGroup(), GetAccessSection() + QStringLiteral(". Администратор"));
    AdminLevel2 = admin.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0   ? 2
                  : admin.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0 ? 1
                                                                                      : 0;
}

// DivisionMode must be set before the form is shown, and AdminLevel2 must be known by then,
// because FillDivisions depends on it. The boxes are filled first and Refresh comes last, since
// the query takes its conditions from them.
void TxpSciencePlanLookForm::FormShow()
{
    TxpLookForm::FormShow();
    CloneButton->setVisible(false);
    FillYears();
    cxStatus->setCurrentIndex(0);
    // The panel has a second row, with the division box, only in division mode; the fixed height
    // follows that.
    Panel1->setFixedHeight(DivisionMode ? 78 : 39);
    for (QWidget *w : {static_cast<QWidget *>(cxDivisions), Panel1->findChild<QWidget *>(QStringLiteral("lblDivisions"))})
        w->setVisible(DivisionMode);
    if (DivisionMode)
        FillDivisions();
    Refresh();
}

void TxpSciencePlanLookForm::FillYears()
{
    // The list position is carried over the refill. If it no longer exists, the first entry is
    // taken, or -1 when the list is empty.
    const int remembered = cxYear->currentIndex();
    const QSignalBlocker block(cxYear);
    dataModule().FillComboFromSQL(cxYear, QStringLiteral("SELECT DISTINCT \"year\", \"year\" FROM science_plan ORDER BY \"year\" DESC; "),
                                  true, false);
    cxYear->setCurrentIndex(remembered >= 0 && remembered < cxYear->count() ? remembered : (cxYear->count() > 0 ? 0 : -1));
}

void TxpSciencePlanLookForm::FillDivisions()
{
    // From level 1 up the restriction is replaced by an SQL line comment, which is harmless
    // because the placeholder stands alone on its line. At level 0 only divisions from the user's
    // permission groups remain.
    const QString own = AdminLevel2 >= 1 ? QStringLiteral("-- ")
                                         : xp::format(QStringLiteral("  AND d.id IN ( \r\n    %0:s    WHERE p2m.mid = %1:d) "),
                                                      {QString::fromLatin1(OwnDivisions), userMid()});
    const QSignalBlocker block(cxDivisions);
    // Within a kind, titles are sorted by their leading number, so "2 ..." comes before "10 ...",
    // which plain text order would reverse. Titles without a number give NULL and follow the
    // numbered ones. Cutting the number to 16 digits keeps the cast within int8.
    dataModule().FillComboFromSQL(
        cxDivisions,
        xp::format(QStringLiteral("SELECT id, title \r\nFROM ( \r\n  SELECT d.id, COALESCE(NULLIF(TRIM(d.shortname), ''), "
                                  "d.name) AS title, d.kind \r\n  FROM vw_divisions d \r\n  WHERE status ILIKE 'д%%' \r\n  "
                                  "%s \r\n) q \r\nORDER BY \r\n  kind DESC, \r\n  CASE \r\n    WHEN title ~ "
                                  "'^\\s*[+-]?\\d+' THEN CAST(REGEXP_REPLACE(title, '^(\\s*[+-]?\\d{1,16}).*$', '\\1') AS "
                                  "int8 ) \r\n    ELSE NULL \r\n  END, \r\n  title; "),
                   {own}),
        false, false);
    cxDivisions->setCurrentIndex(cxDivisions->count() > 0 ? 0 : -1);
}

// The years are reread after the list because a plan just added, changed or deleted may alter
// them. The buttons are updated last, from the row that is current after the reload.
void TxpSciencePlanLookForm::Refresh()
{
    TxpLookForm::Refresh();
    FillYears();
    DataGridSelectionChanged();
}

void TxpSciencePlanLookForm::GetSQL(QString &SQL)
{
    // Zero stands for "no filter" in both year and status. The key of a year entry is the year
    // itself, so 2024 with status 2 gives "year" = 2024 AND status = 2, while 0 turns its
    // condition into 0 = 0.
    const qint32 year = cxYear->currentIndex() >= 0 ? qint32(GetSelectedKey(cxYear, 0)) : 0;
    const qint32 status = std::max(0, cxStatus->currentIndex());
    const QString division = DivisionMode ? xp::format(QStringLiteral("  AND sp.depid = (%d)"),
                                                       {qint32(cxDivisions->currentIndex() >= 0 ? GetSelectedKey(cxDivisions, 0) : 0)})
                                          : QStringLiteral("  AND depid IS NULL ");
    // The text "0" is a marker that makes _can_edit true for each row. It stays in institution
    // mode and for full administrators.
    QString editable = QStringLiteral("0");
    if (DivisionMode && AdminLevel2 < 2) {
        dataModule().GetStringFromSQL(editable, xp::format(QStringLiteral("SELECT ARRAY_TO_STRING(pg.sdid, ',') \r\nFROM "
                                                                          "permission2mid p2m \r\nJOIN permission_groups pg "
                                                                          "ON pg.pmid = p2m.pmid \r\nWHERE p2m.mid = %d "),
                                                           {userMid()}));
        // Only integers reach the statement.
        QStringList ids;
        // Parts that are not whole numbers are dropped and the rest are rewritten from their
        // parsed value: "12, x,7" becomes "12,7".
        for (const QString &part : editable.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (bool ok = false; part.trimmed().toLongLong(&ok), ok)
                ids << QString::number(part.trimmed().toLongLong());
        // With no usable id, "-1" keeps the IN list valid and differs from the "0" that would open
        // all rows for editing.
        editable = ids.isEmpty() ? QStringLiteral("-1") : ids.join(QLatin1Char(','));
    }
    // Arguments are addressed by index, so one value can appear several times: the editable list
    // is first compared as text with '0' and then used as an IN list. The hidden-style column
    // _can_edit is read back by DataGridSelectionChanged.
    SQL = xp::format(
        QStringLiteral("SELECT \r\n  sp.id, \r\n  sp.\"year\" AS \"Год\", \r\n  sp.title AS \"Название\", \r\n  CASE \r\n    WHEN "
                       "sp.status = 1 THEN 'Проект' \r\n    WHEN sp.status = 2 THEN 'Готов' \r\n    WHEN sp.status = 3 THEN "
                       "'Утверждён' \r\n    WHEN sp.status = 4 THEN 'Архив' \r\n  END AS \"Статус\", \r\n  plan_date AS "
                       "\"Дата\", \r\n  \"comment\" AS \"Примечание\", \r\n  '%3:s' = '0' or depid IN (%3:s) AS _can_edit "
                       "\r\nFROM science_plan sp \r\nWHERE CASE WHEN %0:d <> 0 THEN \"year\" = %0:d ELSE 0 = 0 END \r\n  AND "
                       "CASE WHEN %1:d <> 0 THEN status = %1:d ELSE 0 = 0 END \r\n  %2:s \r\n  ORDER BY sp.\"year\" DESC; "),
        {year, status, division, editable});
}

// Id 0 opens a new plan. The result is copied out because the edit form is destroyed before the
// list reloads; a form closed without acceptance leaves the list as it was.
void TxpSciencePlanLookForm::openPlan(qint32 Id, qint32 PresetDivision)
{
    auto f = std::make_unique<TSciencePlanEditForm>(this);
    f->ID = Id;
    f->DivisionMode = DivisionMode;
    f->PresetDivisionID = PresetDivision;
    f->ShowModal();
    const bool accepted = f->Accepted;
    f.reset();
    if (accepted)
        Refresh();
}

void TxpSciencePlanLookForm::BeforeAdd(QObject *, bool &Allow)
{
    // Refused on purpose: openPlan carries out the whole addition in its own form, with the
    // division chosen in the filter as the preset.
    Allow = false;
    openPlan(0, DivisionMode && cxDivisions->currentIndex() >= 0 ? qint32(GetSelectedKey(cxDivisions, 0)) : 0);
}

void TxpSciencePlanLookForm::BeforeEdit(QObject *, bool &Allow)
{
    Allow = false;
    openPlan(DataSource()->CurrentID(), 0);
}

void TxpSciencePlanLookForm::bRefreshClick()
{
    Refresh();
}

// Sets captions and enabled states from the current row and the marks. An empty grid returns
// early, since there is no _can_edit value to read.
void TxpSciencePlanLookForm::DataGridSelectionChanged()
{
    AddButton->setEnabled(!ReadOnly);
    if (!DataGrid->hasDataRows()) {
        EditButton->setText(ReadOnly ? QStringLiteral("Просмотр") : QStringLiteral("Изменить"));
        EditButton->setEnabled(false);
        DeleteButton->setEnabled(false);
        return;
    }
    // The boolean arrives as text, so its usual spellings are all accepted.
    const QString flag = DataGrid->FieldText(QStringLiteral("_can_edit")).trimmed().toLower();
    const bool canEdit = flag == QLatin1String("true") || flag == QLatin1String("1") || flag == QLatin1String("t");
    EditButton->setEnabled(true);
    EditButton->setText(ReadOnly || !canEdit ? QStringLiteral("Просмотр") : QStringLiteral("Изменить"));
    bool ownMarked = true;
    // The server is asked only when the current row is foreign to a user without full rights. With
    // nothing marked the list becomes "0", so the statement remains valid.
    if (DivisionMode && AdminLevel2 < 2 && !canEdit) {
        QString keys;
        if (DataGrid->markedCount() > 0)
            DataSource()->SelectedIDs(keys);
        QVariant exists;
        dataModule().GetValueFromSQL(
            exists, xp::format(QStringLiteral("SELECT EXISTS ( \r\n\tSELECT 1 \r\n\tFROM science_plan sp \r\n\tWHERE sp.id IN "
                                              "(%0:s) \r\n\t  AND sp.depid IN ( \r\n\t    SELECT UNNEST(pg.sdid) \r\n\t    FROM "
                                              "permission2mid p2m \r\n\t    JOIN permission_groups pg ON pg.pmid = p2m.pmid \r\n\t "
                                              "   WHERE p2m.mid = %1:d) \r\n); "),
                               {keys.isEmpty() ? QStringLiteral("0") : keys, userMid()}));
        ownMarked = exists.toBool();
    }
    // An editable current row is enough. On a foreign row, more than one mark is needed and at
    // least one marked plan must be the user's own: three marks with one own plan enable the
    // button, a single mark does not.
    DeleteButton->setEnabled(!ReadOnly && (canEdit || (DataGrid->markedCount() > 1 && ownMarked)));
}

void TxpSciencePlanLookForm::PlanDeleteButtonClick()
{
    QString keys;
    DataSource()->SelectedIDs(keys);
    if (keys.trimmed().isEmpty())
        return;
    // Starts as the full selection and is narrowed to the user's divisions only in division mode
    // below full rights.
    QString allowed = keys;
    if (DivisionMode && AdminLevel2 < 2)
        dataModule().GetStringFromSQL(
            allowed, xp::format(QStringLiteral("SELECT STRING_AGG(sp.id::text, ',') \r\nFROM science_plan sp \r\nWHERE sp.id IN "
                                               "(%0:s) \r\n  AND sp.depid IN ( \r\n    SELECT UNNEST(pg.sdid) \r\n    FROM "
                                               "permission2mid p2m \r\n    JOIN permission_groups pg ON pg.pmid = p2m.pmid \r\n "
                                               "   WHERE p2m.mid = %1:d); "),
                                {keys, userMid()}));
    if (allowed.trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Недостаточно прав на удаление плана"));
        return;
    }
    const QStringList marked = keys.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList own = allowed.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // With no marks and nothing filtered out, the inherited delete handles the request, and only
    // the years and buttons need updating afterwards.
    if (DataGrid->markedCount() == 0 && marked.size() == own.size()) {
        TxpLookForm::DeleteButtonClick();
        FillYears();
        DataGridSelectionChanged();
        return;
    }
    // The counts choose the question: "4,7,9" selected and "4,9" allowed gives 2 < 3, so the user
    // is told that some plans will stay.
    if (!ConfirmYesNo(own.size() < marked.size()
                          ? QStringLiteral("Среди отмеченных записей есть планы других подразделений, они не будут удалены.\r\n"
                                           "Удалить планы своих подразделений?")
                          : QStringLiteral("Удалить отмеченные записи?")))
        return;
    // The marks can go now because the ids to delete are already held in own.
    DataGrid->clearMarks();
    for (const QString &k : own) {
        const qint32 id = k.trimmed().toInt();
        // Each id is checked separately; one that does not parse or may not be deleted is skipped
        // and the loop goes on.
        if (id > 0 && DataSource()->CanDelete(id))
            DataSource()->DeleteNode(id);
    }
    Refresh();
}
