/*
 * Lists final qualification works filtered by school year and group. Changing the year only
 * refills the group box through LoadGroups; the list itself is requeried by Refresh, on showing
 * the form or pressing the reload button. GetSQL and LoadGroups share the convention that key 0
 * means no restriction, which keyOf also returns for an empty selection.
 */
#include "xpThesesLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "TUniversalFilters.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QWidget>

namespace {

qint32 keyOf(const QComboBox *Combo)
{
    return Combo->currentIndex() >= 0 ? qint32(GetSelectedKey(Combo, 0)) : 0;
}

} // namespace

// The result is a format template, not finished SQL, and has to go through xp::format.
// YearCondition is placed inside the WHERE clause, so it must begin with AND; the parentheses
// around the OR group make it apply to all three programme kinds.
QString ThesisGroupsSQL(const QString &YearCondition)
{
    // "%%" is the format's own escape: one "%" reaches the server.
    return QStringLiteral("SELECT gn.gid, \r\n"
                          "       gn.name AS groupnmae \r\n"
                          "FROM groupname gn \r\n"
                          "JOIN militaryprofession mp ON mp.mpid=gn.f_militaryprofession \r\n"
                          "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                          "JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                          "WHERE (ps.\"name\" ILIKE '%%магистратура%%' OR \r\n"
                          "      ps.\"name\" ILIKE '%%среднее профессиональное%%' OR \r\n"
                          "      ps.\"name\" ILIKE '%%специалит%%') \r\n")
           + YearCondition + QStringLiteral("\r\nORDER BY groupnmae; ");
}

TxpThesesLookForm::TxpThesesLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The filter boxes are created before FinishLookCreate completes the deferred construction.
    buildUi();
    FinishLookCreate();
}

TxpThesesLookForm::~TxpThesesLookForm() = default;

void TxpThesesLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpThesesLookForm"));
    UnitName = QStringLiteral("xpThesesLookFormUnit");
    setWindowTitle(QStringLiteral("Выпускные квалификационные работы"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    cbSchoolYear = xp::record_form::RowCombo(top, row, QStringLiteral("Учебный год"), "cbSchoolYear", 200);
    cbGroup = xp::record_form::RowCombo(top, row, QStringLiteral("Группа"), "cbGroup", 160);
    ReloadButton = new TAdvGlowButton(top);
    ReloadButton->setObjectName(QStringLiteral("ReloadButton"));
    ReloadButton->setCaption(QStringLiteral("Обновить"));
    ReloadButton->setAutoDefault(false);
    row->addWidget(ReloadButton);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(ReloadButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("ReloadButtonClick"), [this] { ReloadButtonClick(); }); });
    // Only the group box follows the year at once; the list waits for the reload button.
    connect(cbSchoolYear, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbSchoolYearcxComboBoxPropertiesChange"), [this] { cbSchoolYearcxComboBoxPropertiesChange(); });
    });
}

void TxpThesesLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("theses"));
    SetKeyField(QStringLiteral("id"));
    // No copy: a group and year has one record.
    HiddenButtons |= 8;
}

void TxpThesesLookForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
    {
        // Clearing, filling and selecting could each fire the change handler and query the groups
        // again. The signals are held back for this block, and the handler is called once after
        // it.
        const QSignalBlocker block(cbSchoolYear);
        cbSchoolYear->clear();
        UniversalFilters()->FillSchoolYears(TFillTarget(cbSchoolYear), true);
        // If the current school year is not among the entries, the first one is taken, or none
        // when the list is empty.
        if (!SelectComboByKey(cbSchoolYear, UniversalFilters()->CurrentSchoolYear()))
            cbSchoolYear->setCurrentIndex(cbSchoolYear->count() > 0 ? 0 : -1);
    }
    cbSchoolYearcxComboBoxPropertiesChange();
    // Runs after both boxes are set, because GetSQL takes its keys from them.
    Refresh();
}

void TxpThesesLookForm::LoadGroups()
{
    // One argument fills both placeholders. Year key 5 gives (5 = 0 OR EXISTS ... school_year =
    // 5), so only groups with a history entry for that year pass; key 0 makes the first part true
    // and lets each group through.
    const QString sql = xp::format(
        ThesisGroupsSQL(QStringLiteral("AND (%0:d = 0 OR EXISTS (SELECT 1 FROM group_history gh WHERE gh.gid = gn.gid AND "
                                       "gh.school_year = %0:d)) ")),
        {keyOf(cbSchoolYear)});
    // Selecting a group has no effect until the next refresh, so the refill is kept silent. The
    // earlier choice is not kept: the first entry is selected again.
    const QSignalBlocker block(cbGroup);
    dataModule().FillComboFromSQL(cbGroup, sql, true, false);
    cbGroup->setCurrentIndex(cbGroup->count() > 0 ? 0 : -1);
}

void TxpThesesLookForm::cbSchoolYearcxComboBoxPropertiesChange()
{
    LoadGroups();
}

void TxpThesesLookForm::ReloadButtonClick()
{
    Refresh();
}

void TxpThesesLookForm::GetSQL(QString &SQL)
{
    // Year key 5 with group key 0 lists the works of that year for all groups. The numbers in
    // ORDER BY are column positions: after the start date of the year come the training direction
    // (4) and the group name (2), so reordering the selected columns changes the sorting. The
    // inner joins leave out a work whose group has no training direction, and concat_ws skips a
    // missing index or name without leaving a stray space.
    SQL = xp::format(QStringLiteral("SELECT t.id, \r\n"
                                    "       g.name AS \"Группа\", \r\n"
                                    "       sy.\"name\" AS \"Учебный год\", \r\n"
                                    "       concat_ws(' ', td.training_index, td.training_direct) AS \"Направление подготовки\" \r\n"
                                    "FROM theses t \r\n"
                                    "JOIN groupname g ON g.gid = t.gid \r\n"
                                    "JOIN school_year sy ON sy.xp_key = t.syid \r\n"
                                    "JOIN militaryprofession mp ON mp.mpid=g.f_militaryprofession \r\n"
                                    "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                                    "JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                                    "WHERE (sy.xp_key = %0:d OR %0:d = 0) \r\n"
                                    "AND (g.gid = %1:d OR %1:d = 0) \r\n"
                                    "ORDER BY sy.begdate, 4, 2; "),
                     {keyOf(cbSchoolYear), keyOf(cbGroup)});
}
