/*
 * Lists the attestation lessons of one cathedra in one term. The first show fills the three filter
 * combos, and the base list then takes its query from GetSQL, which reads their selected keys; the
 * combos must therefore be filled before the first Refresh. Changing the school year refills the
 * terms but leaves the list as it is until the reload button calls Refresh. Both export paths go
 * through BeforeExport, so they propose the same file name.
 */
#include "xpCathedrasAttScheduleFormUnit.h"

#include "AdvGlowButton.h"
#include "CathedraListPanel.h"
#include "CathedraViewLoading.h"
#include "Format.h"
#include "TUniversalFilters.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>

// The base gets the deferred tag, so creation is completed here by FinishLookCreate, once the
// filters, buttons and handlers are in place.
TxpCathedrasAttScheduleForm::TxpCathedrasAttScheduleForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpCathedrasAttScheduleForm"));
    QHBoxLayout *row = xp::cathedraListFilterRow(ClientArea());
    cxCathedra = xp::cathedraListCombo(row, "cxCathedra", QStringLiteral("Кафедра"), 220);
    cxSchoolyear = xp::cathedraListCombo(row, "cxSchoolyear", QStringLiteral("Учебный год"), 120);
    cxSemester = xp::cathedraListCombo(row, "cxSemester", QStringLiteral("Период"), 220);
    ReloadButton = xp::cathedraListButton(row->parentWidget(), "ReloadButton", QStringLiteral("Обновить"));
    row->addWidget(ReloadButton, 0, Qt::AlignBottom);
    row->addStretch(1);
    ExportButton = xp::cathedraListButton(BottomPanel, "ExportButton", QStringLiteral("Выгрузить в эл. таблицу"));
    // In the add button's place, which is hidden.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(BottomPanel->layout()))
        buttons->insertWidget(0, ExportButton);
    // The year is the one filter with a change handler, because the terms depend on it; a new
    // cathedra or term takes effect with the next reload.
    cxSchoolyear->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cxSchoolyearcxComboBoxPropertiesChange"), [this] { cxSchoolyearcxComboBoxPropertiesChange(); });
    });
    connect(ReloadButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ReloadButtonClick"), [this] { ReloadButtonClick(); }); });
    connect(ExportButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ExportButtonClick"), [this] { ExportButtonClick(); }); });
    setWindowTitle(QStringLiteral("Расписание промежуточной аттестации кафедры"));
    FinishLookCreate();
}

// Arms FirstShow, so that the filters are filled when the form is first shown rather than while it
// is created.
void TxpCathedrasAttScheduleForm::FormCreate()
{
    TxpLookForm::FormCreate();
    FirstShow = true;
    xp::hideCathedraListButtons(*this);
}

void TxpCathedrasAttScheduleForm::FormShow()
{
    TxpLookForm::FormShow();
    if (!FirstShow)
        return;
    // Cleared before the filling starts, so later shows return above and keep the user's choices.
    FirstShow = false;
    FillCathedras();
    UniversalFilters()->FillSchoolYears(cxSchoolyear);
    {
        // The terms follow once, below, not through the change handler.
        cxSchoolyear->SetEventsLocked(true, false);
        SelectComboByKey(cxSchoolyear, UniversalFilters()->CurrentSchoolYear());
        cxSchoolyear->SetEventsLocked(false, false);
    }
    // Uses the year just selected, or 0 when the combo has no selection.
    UniversalFilters()->FillTerms(cxSemester, int(GetSelectedKey(cxSchoolyear, 0)));
    // The base list's first load, once the filters are there.
    Refresh();
}

// UNION drops a cathedra that is reached both by permission and by staff membership. Division ids
// are shifted: 536870919 gives cathedra 7. Names sort by their leading number, so "2 ..." comes
// before "10 ...", and names without a number follow in text order.
QString TxpCathedrasAttScheduleForm::CathedrasSql(qint64 Mid)
{
    return xp::format(
        QStringLiteral(
            "SELECT c.idcathedra, c.cathedra \r\n"
            "FROM cathedras c \r\n"
            "WHERE c.idcathedra IN ( \r\n"
            "  SELECT d.id - 536870912 \r\n"
            "  FROM permission2mid pm \r\n"
            "  JOIN permission_groups pg ON pg.pmid = pm.pmid \r\n"
            "  JOIN vw_divisions d ON d.id = ANY(pg.sdid) AND d.kind = 1 \r\n"
            "  WHERE pm.mid = %0:d \r\n"
            "  UNION \r\n"
            "  SELECT cp.cid FROM cathedra_personnel cp WHERE cp.mid = %0:d) \r\n"
            "ORDER BY (substring(c.cathedra FROM '^\\s*([+-]?[0-9]{1,16})'))::bigint NULLS LAST, c.cathedra"),
        {Mid});
}

// Without a user the query runs for person 0. The first cathedra is preselected with events
// locked; an empty list gets index -1, which GetSQL turns into key 0.
void TxpCathedrasAttScheduleForm::FillCathedras()
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    dataModule().FillComboFromSQL(cxCathedra, CathedrasSql(user ? user->Mid : 0), false, false);
    cxCathedra->SetEventsLocked(true, false);
    cxCathedra->setCurrentIndex(cxCathedra->count() > 0 ? 0 : -1);
    cxCathedra->SetEventsLocked(false, false);
}

// Does nothing while the form is hidden; FormShow fills the terms itself.
void TxpCathedrasAttScheduleForm::cxSchoolyearcxComboBoxPropertiesChange()
{
    if (isVisible())
        UniversalFilters()->FillTerms(cxSemester, int(GetSelectedKey(cxSchoolyear, 0)));
}

// "Пара" is the short name of a single period, or the first and last by start time: periods 1, 2
// and 3 give "1 - 3", and no active period gives an empty text. The cathedra is tested with EXISTS
// rather than a join, so a course linked to it more than once does not repeat its lessons.
QString TxpCathedrasAttScheduleForm::ListSql(qint64 Term, qint64 Cathedra)
{
    return xp::format(
        QStringLiteral(
            "SELECT to_char(v.lesson_date, 'DD-MM-YYYY') AS \"Дата занятия\", \r\n"
            "  xp_weekdays(extract(isodow FROM v.lesson_date)::integer) AS \"День недели\", \r\n"
            "  coalesce((SELECT CASE WHEN count(*) = 1 THEN min(x.short_name) \r\n"
            "                   ELSE (array_agg(x.short_name ORDER BY x.starttime))[1] || ' - ' \r\n"
            "                        || (array_agg(x.short_name ORDER BY x.starttime DESC))[1] END \r\n"
            "     FROM periods x \r\n"
            "     WHERE x.status = 1 AND (x.lid = v.period OR x.lid = ANY(v.extra_periods))), '') AS \"Пара\", \r\n"
            "  (SELECT string_agg(t.fio, ', ' ORDER BY t.fio) \r\n"
            "     FROM (SELECT xp_f_get_mid_fio(m, 1) AS fio FROM unnest(v.teacher_mid) m) t) AS \"Преподаватель\", \r\n"
            "  c.title AS \"Дисциплина\", \r\n"
            "  (SELECT string_agg(coalesce(nullif(r.short_name, ''), r.name), ', ' \r\n"
            "                     ORDER BY coalesce(nullif(r.short_name, ''), r.name)) \r\n"
            "     FROM rooms r WHERE r.rid = ANY(v.rid)) AS \"Аудитория\", \r\n"
            "  e.typename AS \"Вид занятия\" \r\n"
            "FROM vw_schedule v \r\n"
            "JOIN qdm_schedule s ON s.sheid = v.sheid \r\n"
            "JOIN eventtools e ON e.typeid = s.pair_type_id \r\n"
            "JOIN processes pr ON pr.pid = e.processtypeid \r\n"
            "JOIN courses c ON c.cid = v.cid \r\n"
            "LEFT JOIN periods p ON p.lid = v.period \r\n"
            "WHERE v.trmid = %0:d AND pr.summary_group IN (2, 3, 6) \r\n"
            "  AND EXISTS (SELECT 1 FROM course2cathedra cc WHERE cc.cid = v.cid AND cc.cathedraid = %1:d) \r\n"
            "ORDER BY 1, 3, 5, 6"),
        {Term, Cathedra});
}

void TxpCathedrasAttScheduleForm::GetSQL(QString &SQL)
{
    SQL = ListSql(GetSelectedKey(cxSemester, 0), GetSelectedKey(cxCathedra, 0));
}

// The callback names the base class explicitly; a plain Refresh() there would call this override
// again without end.
void TxpCathedrasAttScheduleForm::Refresh()
{
    xp::reloadCathedraList(*this, HostIndicator.data(), [this] { TxpLookForm::Refresh(); });
}

void TxpCathedrasAttScheduleForm::BeforeExport()
{
    DataSource()->ExportFileName = QStringLiteral("Расписание промежуточной аттестации на ") + cxSemester->currentText();
}

// Hook of the base form's export; it sets the same file name as the form's own button.
void TxpCathedrasAttScheduleForm::PrepareExport(QObject *)
{
    BeforeExport();
}

void TxpCathedrasAttScheduleForm::ReloadButtonClick()
{
    Refresh();
}

void TxpCathedrasAttScheduleForm::ExportButtonClick()
{
    // The name has to be in the data source before the export starts.
    BeforeExport();
    DataSource()->ExportToSpreadsheet();
}
