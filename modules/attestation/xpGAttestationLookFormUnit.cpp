/*
 * Shows the final attestation lessons of one period, for one faculty or all, in a list built on
 * the common look form. The choice narrows from year to period: FillYears selects a year and then
 * calls FillTerms, and a later change of year runs FillTerms again. The combos hold the form's
 * only filter state; GetSQL reads the period and faculty from them whenever the list's query is
 * built, while the year acts only through the periods it offers. The lists are filled with signals
 * blocked, so a programmatic selection does not start the year handler.
 */
#include "xpGAttestationLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The combo's index of the first key the query (column k) gives; -1 when
// it gives none that the combo holds.
int gaIndexOfFirst(QComboBox *Combo, const QString &SQL)
{
    // Rows are tried in query order, so the ORDER BY of the caller decides which key wins. A key
    // the combo lacks is passed over for the next row; a null dataset also ends in -1.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    for (; q && !q->Eof(); q->Next()) {
        const qint64 key = xp::fieldInt(*q, "k");
        for (int i = 0; i < Combo->count(); ++i)
            if (Combo->itemData(i).toLongLong() == key)
                return i;
    }
    return -1;
}

} // namespace

// The deferred base constructor lets buildUi create the panel and its combos before
// FinishLookCreate completes the base.
TxpGAttestationLookForm::TxpGAttestationLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TxpGAttestationLookForm::~TxpGAttestationLookForm() = default;

void TxpGAttestationLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpGAttestationLookForm"));
    UnitName = QStringLiteral("xpGAttestationLookFormUnit");
    setWindowTitle(QStringLiteral("Расписание итоговой аттестации"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    const auto combo = [top, row](const QString &Caption, const char *Name, int Width) {
        return xp::record_form::RowCombo(top, row, Caption, Name, Width);
    };
    cxYear = combo(QStringLiteral("Учебный год"), "cxYear", 190);
    cxTerm = combo(QStringLiteral("Период"), "cxTerm", 210);
    cxFaculty = combo(QStringLiteral("Факультет"), "cxFaculty", 220);
    ReloadButton = new QPushButton(QStringLiteral("Обновить"), top);
    ReloadButton->setObjectName(QStringLiteral("ReloadButton"));
    ReloadButton->setAutoDefault(false);
    row->addWidget(ReloadButton);
    row->addStretch(1);
    // Index 0 puts the filter panel above whatever the client area already holds.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    connect(ReloadButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ReloadButtonClick"), [this] { ReloadButtonClick(); }); });
    // The handler is connected before any list is filled, which is why the fill methods need their
    // signal blockers.
    connect(cxYear, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cxYearcxComboBoxPropertiesChange"), [this] { cxYearcxComboBoxPropertiesChange(); });
    });
}

void TxpGAttestationLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    // The key must match the sheid column that GetSQL selects.
    SetKeyField(QStringLiteral("sheid"));
    AutoRefresh = true;
}

void TxpGAttestationLookForm::FormShow()
{
    // The rows come from the timetable and are only viewed here, so the four editing buttons are
    // hidden.
    for (QWidget *b : {static_cast<QWidget *>(AddButton), static_cast<QWidget *>(EditButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(CloneButton)})
        b->setVisible(false);
    // The combos are filled before the base's FormShow, so a query built there already finds a
    // period and faculty selected.
    FillYears();
    FillFaculties();
    TxpLookForm::FormShow();
}

void TxpGAttestationLookForm::FillYears()
{
    {
        // The inner scope ends the block before FillTerms runs. Without the block, clearing and
        // refilling would call FillTerms through the handler as well.
        const QSignalBlocker block(cxYear);
        cxYear->clear();
        dataModule().FillComboFromSQL(cxYear, QStringLiteral("SELECT xp_key, \"name\" FROM school_year ORDER BY begdate DESC"),
                                      false, false);
        const QString today = SqlDateLiteral(xp::today());
        // A year's own part (a sub-year of the graduates) holds the same
        // days: the year itself goes first.
        int index = gaIndexOfFirst(cxYear, xp::format(QStringLiteral("SELECT xp_key AS k FROM school_year WHERE %0:s BETWEEN "
                                                                     "begdate AND enddate ORDER BY (main IS NULL) DESC, begdate "
                                                                     "DESC, xp_key"),
                                                      {today}));
        // Between two years the latest one begun is taken: with years from 01.09.2023 to
        // 30.06.2024 and from 01.09.2024, 10.08.2024 selects the first. If no year has begun, the
        // index stays -1 and the period list stays empty.
        if (index < 0)
            index = gaIndexOfFirst(cxYear, xp::format(QStringLiteral("SELECT xp_key AS k FROM school_year WHERE begdate < %0:s "
                                                                     "ORDER BY begdate DESC, (main IS NULL) DESC, xp_key"),
                                                      {today}));
        cxYear->setCurrentIndex(index);
    }
    FillTerms();
}

void TxpGAttestationLookForm::FillTerms()
{
    const QSignalBlocker block(cxTerm);
    // Cleared before the year is checked, so periods of a previous year never remain when no year
    // is selected.
    cxTerm->clear();
    if (cxYear->currentIndex() < 0)
        return;
    const qint64 year = GetSelectedKey(cxYear, 0);
    dataModule().FillComboFromSQL(
        cxTerm, xp::format(QStringLiteral("SELECT trmid, title FROM terms WHERE year = %0:d ORDER BY term_begin::date DESC"), {year}),
        false, false);
    const QString today = SqlDateLiteral(xp::today());
    // Shared start of the three queries below, which differ only in the condition and order added;
    // the trailing space separates them. The bounds are stored as text, so to_date is needed: as
    // text 01.09.2024 would sort before 09.02.2024.
    const QString terms = xp::format(QStringLiteral("SELECT trmid AS k FROM terms WHERE year = %0:d "), {year});
    int index = gaIndexOfFirst(cxTerm, terms + xp::format(QStringLiteral("AND %0:s BETWEEN to_date(term_begin, 'dd.mm.yyyy') AND "
                                                                         "to_date(term_end, 'dd.mm.yyyy') ORDER BY "
                                                                         "to_date(term_begin, 'dd.mm.yyyy') DESC, trmid"),
                                                          {today}));
    // Today falls in a gap between periods or after the last one: the latest period already begun
    // is taken.
    if (index < 0)
        index = gaIndexOfFirst(cxTerm, terms + xp::format(QStringLiteral("AND to_date(term_begin, 'dd.mm.yyyy') < %0:s ORDER BY "
                                                                         "to_date(term_begin, 'dd.mm.yyyy') DESC, trmid"),
                                                          {today}));
    // None begun yet: the earliest.
    if (index < 0)
        index = gaIndexOfFirst(cxTerm, terms + QStringLiteral("ORDER BY to_date(term_begin, 'dd.mm.yyyy'), trmid"));
    cxTerm->setCurrentIndex(index);
}

void TxpGAttestationLookForm::FillFaculties()
{
    // The number is compared as numeric, so a name starting with 2 comes before one starting with
    // 10, which text order would reverse.
    const QSignalBlocker block(cxFaculty);
    cxFaculty->clear();
    // By the number a name starts with (optionally signed), the others after
    // them; then by name.
    dataModule().FillComboFromSQL(
        cxFaculty,
        QStringLiteral("SELECT idfaculty, faculty FROM faculty WHERE lower(coalesce(state, '')) = 'действующий' ORDER BY "
                       "substring(faculty FROM '^\\s*([+-]?[0-9]+)')::numeric NULLS LAST, faculty"),
        true, false);
    cxFaculty->setCurrentIndex(cxFaculty->count() > 0 ? 0 : -1);
}

void TxpGAttestationLookForm::cxYearcxComboBoxPropertiesChange()
{
    // Only the period list changes here; this handler does not itself call Refresh.
    FillTerms();
}

void TxpGAttestationLookForm::ReloadButtonClick()
{
    Refresh();
}

// A faculty key of 0 switches the faculty condition off, while the period is always compared.
// Lessons without a matching period or control kind stay in the list through the LEFT JOINs, but a
// group without a military profession drops out.
void TxpGAttestationLookForm::GetSQL(QString &SQL)
{
    // EXISTS keeps a lesson to one row however many curricula match. The demand's own discipline
    // group takes precedence over the course's, with 0 or null meaning none, and must also be
    // among the course's groups: demand 7 with course group 3 and list {3,5} fails, with {3,7} it
    // passes as 7. WITH ORDINALITY keeps teachers and rooms in their array order. The start time
    // is in minutes, so 540 shows as 09:00.
    SQL = xp::format(
        QStringLiteral(
            "SELECT v.sheid, to_char(v.lesson_date, 'dd.mm.yyyy') AS \"Дата\", \r\n"
            "  to_char(make_interval(mins => p.starttime), 'HH24:MI') AS \"Время\", e.alias AS \"Вид контроля\", \r\n"
            "  c.title AS \"Дисциплина\", v.groupname AS \"Учебная группа\", \r\n"
            "  (SELECT string_agg(xp_f_get_mid_fio(t.mid, 1), ', ' ORDER BY t.n) FROM unnest(v.teacher_mid) WITH ORDINALITY "
            "t(mid, n)) AS \"Преподаватель\", \r\n"
            "  (SELECT string_agg(r.short_name, ', ' ORDER BY x.n) FROM unnest(v.rid) WITH ORDINALITY x(rid, n) JOIN rooms r ON "
            "r.rid = x.rid) AS \"Аудитория\", \r\n"
            "  mp.shortname AS \"Военная специальность\" \r\n"
            "FROM vw_schedule v \r\nJOIN groupname g ON g.gid = v.gid \r\n"
            "JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\nJOIN courses c ON c.cid = v.cid \r\n"
            "LEFT JOIN periods p ON p.lid = v.period \r\nLEFT JOIN eventtools e ON e.typeid = v.pair_type_id \r\n"
            "WHERE v.trmid = %0:d AND (%1:d = 0 OR g.idfaculty = %1:d) \r\n"
            "  AND EXISTS (SELECT 1 FROM qualif_demands qd \r\n"
            "    JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id \r\n"
            "    JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = g.syid \r\n"
            "    JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id AND qdd.cid = v.cid \r\n"
            "    JOIN discipline_groups dg ON dg.dis_group_id = CASE WHEN coalesce(qdd.dis_group_id, 0) <> 0 THEN "
            "qdd.dis_group_id ELSE c.dis_group_id END \r\n"
            "      AND (dg.dis_group_id = ANY(c.dis_group_ids) OR dg.dis_group_id = c.dis_group_id) \r\n"
            "    JOIN discipline_cycles dcy ON dcy.dis_cycle_id = dg.dis_cycle_id \r\n"
            "    JOIN discipline_blocks db ON db.id = dcy.block \r\n"
            "    WHERE qd.mpid = mp.mpid AND coalesce(db.block_type, 0) = 2) \r\n"
            "ORDER BY v.lesson_date, p.starttime, v.sheid"),
        {qint32(GetSelectedKey(cxTerm, 0)), qint32(GetSelectedKey(cxFaculty, 0))});
}
