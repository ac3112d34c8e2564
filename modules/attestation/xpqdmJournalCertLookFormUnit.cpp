/*
 * Shows the examination and credit sheets of a school year or term as a tree, retakes under their
 * main sheet, and lets the user create, delete, print and check them. CreateJournalCertLookForm
 * builds the form and fills the year and term boxes; GetSQL turns those choices and the access
 * levels read in FormCreate into the list's query. The query also returns a hidden state code,
 * which colours the rows and matches the legend. Creation and deletion work directly on the
 * database and then refresh the list, so the grid itself is not edited by them.
 */
#include "xpqdmJournalCertLookFormUnit.h"

#include "xpjournalCertCheckLookFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpqdmJournalCertFormUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// This text is the key under which rights are looked up, alone and with suffixes such as ".
// Администратор", so changing it would detach the form from its rights.
const QString kCertListSection = QStringLiteral("Экзамен./зачётные ведомости");

// Levels arrive as words, such as "Нет" or "Полный", and are compared regardless of case. An empty
// level is therefore not "Нет".
bool certListIs(const QString &Level, const char16_t *Text)
{
    return Level.compare(QString::fromUtf16(Text), Qt::CaseInsensitive) == 0;
}

// Keys of a comma list that are not in the other one, in their order.
QStringList certListWithout(const QStringList &Keys, const QString &Removed)
{
    // Splitting compares whole keys: removing "1" leaves "11" alone. An empty list removes
    // nothing.
    const QStringList gone = Removed.split(u',', Qt::SkipEmptyParts);
    QStringList out;
    for (const QString &k : Keys)
        if (!gone.contains(k))
            out << k;
    return out;
}

// Zeros and repeats are dropped: 5,0,7,5 coming out of SafeKeyList gives 5,7. Zero is the filler
// used for empty lists, so it must not count as a chosen sheet.
QStringList certListKeys(const QString &Text)
{
    const QString safe = xp::SafeKeyList(Text);
    QStringList out;
    for (const QString &k : safe.split(u',', Qt::SkipEmptyParts))
        if (k != QLatin1String("0") && !out.contains(k))
            out << k;
    return out;
}

// SQL rejects an empty IN (), so an empty list becomes 0.
QString certListIn(const QStringList &Keys)
{
    return Keys.isEmpty() ? QStringLiteral("0") : Keys.join(u',');
}

// The candidate lessons of a term without sheets, one per discipline, date,
// group, week and cathedra.
QString certListCandidates(qint32 Term)
{
    // The result is a subquery that already carries the alias q1, which the count and the insert
    // in Create_AdvGlowButtonClick both rely on. Lessons sharing all grouping keys yield one row
    // with the lowest sheid. The inner NOT EXISTS drops groups that have a sheet for the same
    // discipline, group, week and date; the outer one drops those whose chosen lesson already has
    // a sheet for that week, even under another date. Retake lessons are left out.
    return xp::format(
        QStringLiteral(
            "(SELECT x.* FROM (SELECT v.cid, v.lesson_date AS certdate, v.gid, v.week_id, s.idcathedra, min(v.sheid) AS sheid, "
            "min(s.rid[1]) AS rid, min(p.starttime) AS starttime \r\nFROM vw_schedule v \r\nJOIN qdm_schedule s ON s.sheid = "
            "v.sheid \r\nJOIN eventtools e ON e.typeid = s.pair_type_id \r\nJOIN processes pr ON pr.pid = e.processtypeid "
            "\r\nLEFT JOIN periods p ON p.lid = v.period \r\nWHERE v.trmid = %0:d AND pr.summary_group IN (2, 3, 6) AND "
            "COALESCE(s.retake, 0) = 0 \r\n  AND NOT EXISTS (SELECT 1 FROM journalcertification jc WHERE jc.cid = v.cid AND "
            "jc.gid = v.gid AND jc.f_qdm_weeks = v.week_id AND jc.certdate = v.lesson_date) \r\nGROUP BY v.cid, v.lesson_date, "
            "v.gid, v.week_id, s.idcathedra) x \r\nWHERE NOT EXISTS (SELECT 1 FROM journalcertification jc WHERE "
            "jc.f_qdm_schedule = x.sheid AND jc.f_qdm_weeks = x.week_id)) q1"),
        {Term});
}

} // namespace

// The tag picks the deferred base constructor, so the controls made in buildUi exist before
// FinishLookCreate completes the creation.
TxpqdmJournalCertLookForm::TxpqdmJournalCertLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TxpqdmJournalCertLookForm::~TxpqdmJournalCertLookForm() = default;

// Adds the panel with the filters, actions and colour legend to the base form, then rewires the
// base buttons that behave differently here.
void TxpqdmJournalCertLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmJournalCertLookForm"));
    UnitName = QStringLiteral("xpqdmJournalCertLookFormUnit");
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    auto combo = [top, row](const QString &Caption, const char *Name) {
        auto *label = new QLabel(Caption, top);
        auto *box = new QComboBox(top);
        box->setObjectName(QString::fromLatin1(Name));
        box->setMinimumWidth(140);
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box);
        return box;
    };
    cxcbxSchoolYears = combo(QStringLiteral("Учебный год:"), "cxcbxSchoolYears");
    cbTerm = combo(QStringLiteral("Семестр"), "cbTerm");
    auto button = [top, row](const QString &Caption, const char *Name) {
        auto *b = new TAdvGlowButton(top);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCaption(Caption);
        // Keeps Enter from pressing one of these buttons when the form acts as a dialog.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    RefreshButton = button(QStringLiteral("Обновить"), "RefreshButton");
    Create_AdvGlowButton = button(QStringLiteral("Сформировать"), "Create_AdvGlowButton");
    DeleteButton2 = button(QStringLiteral("Печать"), "DeleteButton2");
    DeleteButton3 = button(QStringLiteral("Бланк Эк.листа"), "DeleteButton3");
    DeleteButton4 = button(QStringLiteral("Бланк пересдачи"), "DeleteButton4");
    // Hidden, though still wired below to the same handler as DeleteButton3.
    DeleteButton4->setVisible(false);
    bCheck = button(QStringLiteral("Проверить"), "bCheck");
    row->addStretch(1);
    // One square per state code, named by position: code 0 becomes Shape1 and code -1 becomes
    // Shape7. Code 0 has no colour of its own and is drawn white. A new state needs an entry here
    // as well as in StateColor and StateHint.
    for (int code : {0, 1, 2, 3, 4, 5, -1}) {
        auto *shape = new QLabel(top);
        shape->setObjectName(QStringLiteral("Shape%1").arg(LegendShapes.size() + 1));
        shape->setFixedSize(16, 16);
        const QColor c = StateColor(code);
        shape->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                                 .arg(c.isValid() ? c.name() : QStringLiteral("white")));
        shape->setToolTip(StateHint(code));
        row->addWidget(shape);
        LegendShapes << shape;
    }
    LegendLabel = new QLabel(QStringLiteral("Наведите курсор на цвет для описания"), top);
    LegendLabel->setObjectName(QStringLiteral("LegendLabel"));
    row->addWidget(LegendLabel);
    // Index 0 puts the panel ahead of whatever the base layout already holds.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    // Sheets come from the schedule through Create_AdvGlowButton, so adding and cloning single
    // rows is not offered.
    AddButton->setVisible(false);
    CloneButton->setVisible(false);
    // The list deletes with its own rules, not the table's.
    QObject::disconnect(DeleteButton, &QAbstractButton::clicked, nullptr, nullptr);
    // The disconnect above drops every receiver of the click, so this connection has to follow it.
    // Without the disconnect, one click would run the base deletion as well.
    connect(DeleteButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(Create_AdvGlowButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("Create_AdvGlowButtonClick"), [this] { Create_AdvGlowButtonClick(); }); });
    connect(DeleteButton2, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButton2Click"), [this] { DeleteButton2Click(); }); });
    for (TAdvGlowButton *b : {DeleteButton3, DeleteButton4})
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guard(QStringLiteral("DeleteButton3Click"), [this] { DeleteButton3Click(); }); });
    connect(bCheck, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("bCheckClick"), [this] { bCheckClick(); }); });
    connect(cxcbxSchoolYears, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cxcbxSchoolYearsChange"), [this] { cxcbxSchoolYearsChange(); }); });
    // The grid asks for a background record by record, and the answer comes from the row's state
    // code.
    DataGrid->setOnGetCellParams(
        [this](TColumnEh *Column, int Record, QColor &Background) { DataGridGetCellParams(Column, Record, Background); });
}

// An invalid colour means "leave the background alone". That is the answer for 0 and for unknown
// codes, so callers test isValid before using it.
QColor TxpqdmJournalCertLookForm::StateColor(int Code)
{
    switch (Code) {
    case 1: return QColor(0xFF, 0x80, 0x80);
    case 2: return QColor(0xFF, 0xFF, 0xAA);
    case 3: return QColor(0xFF, 0xFF, 0x00);
    case 4: return QColor(0xAA, 0xFF, 0xAA);
    case 5: return QColor(0x00, 0xFF, 0x00);
    case -1: return QColor(0xC0, 0xC0, 0xC0);
    default: return QColor();
    }
}

// Codes 1 to 3 are open sheets and 4 and 5 closed ones, while -1 marks a sheet without a lesson.
// Unknown codes read like 0, matching the missing colour in StateColor.
QString TxpqdmJournalCertLookForm::StateHint(int Code)
{
    switch (Code) {
    case 1: return QStringLiteral("Ведомость не закрыта, оценки проставлены частично");
    case 2: return QStringLiteral("Ведомость не закрыта, все оценки проставлены, есть неаттестованные");
    case 3: return QStringLiteral("Ведомость не закрыта, все оценки проставлены, все аттестованы");
    case 4: return QStringLiteral("Ведомость закрыта, есть неаттестованные");
    case 5: return QStringLiteral("Ведомость закрыта, все аттестованы");
    case -1: return QStringLiteral("В расписании нет занятия для ведомости");
    default: return QStringLiteral("Ведомость не закрыта, оценок нет");
    }
}

// The three levels are kept for the life of the form and have to be set before GetSQL and
// SetAccess depend on them, since both treat a level other than "Нет" as a right.
void TxpqdmJournalCertLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    FAdminLevel = GetAccess(QStringLiteral("Режимы"), kCertListSection + QStringLiteral(". Администратор"));
    FCathedraLevel = GetAccess(QStringLiteral("Режимы"), kCertListSection + QStringLiteral(". Ответственный кафедры"));
    FSectionLevel = GetAccess(QStringLiteral("Режимы"), kCertListSection);
}

void TxpqdmJournalCertLookForm::FillTerms()
{
    // No selected year gives key 0, so the term query still has a number to compare with.
    const qint32 year = cxcbxSchoolYears->currentIndex() < 0 ? 0 : cxcbxSchoolYears->currentData().toInt();
    cbTerm->clear();
    // Term starts are stored as day-first text, so they are converted for sorting; as plain text
    // they would be ordered by day of the month.
    dataModule().FillComboFromSQL(cbTerm,
                                  xp::format(QStringLiteral("SELECT trmid,title FROM terms WHERE year=%0:d \r\nORDER BY "
                                                            "to_date(term_begin, 'DD.MM.YYYY')"),
                                             {year}),
                                  true, false);
    // The first entry stands for the whole year, as TermList reads it.
    cbTerm->setCurrentIndex(0);
}

void TxpqdmJournalCertLookForm::cxcbxSchoolYearsChange()
{
    FillTerms();
}

// An index above 0 gives that single term; otherwise every term of the year is listed, skipping
// entry 0. With a leading entry followed by terms 41 and 42, index 2 gives "42" and index 0 gives
// "41,42".
QString TxpqdmJournalCertLookForm::TermList() const
{
    if (cbTerm->currentIndex() > 0)
        return QString::number(cbTerm->currentData().toInt());
    QStringList keys;
    for (int i = 1; i < cbTerm->count(); ++i)
        keys << QString::number(cbTerm->itemData(i).toInt());
    // A year without terms: no term, and a list the server takes.
    return keys.isEmpty() ? QStringLiteral("0") : keys.join(u',');
}

// Widens and then refines what the base class decided, so the base call has to come first.
void TxpqdmJournalCertLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    // Someone responsible for a cathedra may open the list even when the base check refused it.
    if (NoAccess && !certListIs(FCathedraLevel, u"Нет"))
        NoAccess = false;
    const QString local = AccessObjecLocal(QStringLiteral("Режимы"), kCertListSection);
    // One full level out of the three is enough for editing. Without it the button stays usable as
    // a viewer, unless access is missing altogether.
    const bool writable = certListIs(FAdminLevel, u"Полный") || certListIs(FCathedraLevel, u"Полный") || certListIs(local, u"Полный");
    ReadOnly = !writable;
    EditButton->setText(writable ? QStringLiteral("Изменить") : QStringLiteral("Просмотр"));
    EditButton->setEnabled(!NoAccess);
}

// Creating and deleting hang on a right of their own, apart from the right to edit. The base call
// goes first so that its button states do not overwrite these.
void TxpqdmJournalCertLookForm::UpdateButtons()
{
    TxpLookForm::UpdateButtons();
    const bool full = certListIs(AccessObjecLocal(QStringLiteral("Режимы"), kCertListSection + QStringLiteral(". Сформировать и Удалить")),
                                 u"Полный");
    Create_AdvGlowButton->setEnabled(full);
    DeleteButton->setEnabled(full);
}

// Builds the row filter for the user's role, runs the grade statistics for the chosen terms and
// returns the list query. The terms are worked out once, so the statistics and the list cover the
// same ones.
void TxpqdmJournalCertLookForm::GetSQL(QString &SQL)
{
    // Without user information the key is 0, so the personal conditions below look for person 0.
    const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    // Covers the lesson's teachers, the group's two class teachers and the members entered on the
    // sheet. The aliases s, g and jc belong to the main query, so renaming them there breaks this
    // text.
    const QString teacher = xp::format(
        QStringLiteral("(%0:d = ANY(s.teacher_mid) OR g.class_teacher = %0:d OR g.class_teacher2 = %0:d OR EXISTS (SELECT 1 FROM "
                       "journalcertificationmembers jm WHERE jm.jcid = jc.jcid AND jm.mid = %0:d))"),
        {mid});
    // Matches through permission groups or the cathedra's staff. In the first case the cathedra
    // key is compared with one bit added: key 5 is looked up as 536870917.
    const QString cathedra = xp::format(
        QStringLiteral("(EXISTS (SELECT 1 FROM permission2mid pm JOIN permission_groups pg ON pg.pmid = pm.pmid JOIN "
                       "course2cathedra c2 ON c2.cid = jc.cid WHERE pm.mid = %0:d AND (c2.cathedraid | 536870912) = ANY "
                       "(pg.sdid)) OR EXISTS (SELECT 1 FROM cathedra_personnel cp WHERE cp.mid = %0:d AND cp.cid = "
                       "jc.idcathedra))"),
        {mid});
    // An administrator level sees all sheets of the terms. Without a cathedra level the user sees
    // sheets tied to them personally; with a cathedra level but no section level, those of the
    // cathedra; with both, either kind. The brackets around the last pair matter: AND binds
    // tighter than OR, so without them personal sheets from every term would slip in.
    QString filter;
    if (!certListIs(FAdminLevel, u"Нет"))
        filter.clear();
    else if (certListIs(FCathedraLevel, u"Нет"))
        filter = QStringLiteral("AND ") + teacher;
    else if (certListIs(FSectionLevel, u"Нет"))
        filter = QStringLiteral("AND ") + cathedra;
    else
        filter = QStringLiteral("AND (") + cathedra + QStringLiteral(" OR ") + teacher + u')';
    const QString terms = xp::SafeKeyList(TermList());
    // The returned value is ignored. The call is made before the caller gets the select, which
    // takes its counts and colour from tmp_jc_stat.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_journalcertification_grades2(ARRAY[%0:s]);"), {terms}));
    // A retake is placed in the term of its main sheet's date, so one held after the term stays
    // with its parent. Debt is learners minus positive grades: 20 and 17 give 3. Colour -1 means
    // that no lesson matches the sheet's week variant. An examiner found both in the lesson and
    // among the members is listed once, from the lesson. Sorting uses the leading digits as a
    // number, so "12-а" precedes "100", and puts a main sheet before its retakes.
    SQL = xp::format(
        QStringLiteral(
            "SELECT jc.jcid, nullif(jc.root_jcid, 0) AS _root_jcid, jc.jnumber AS \"Номер\", c.title AS \"Дисциплина\", "
            "gh.name AS \"Группа\", jc.certdate AS \"Дата\", xp_f_get_mid_fio(jc.whocreate, 1) AS \"Кто создал\", "
            "jc.whencreate AS \"Когда создал\", CASE WHEN jc.closed = 1 THEN 'Да' ELSE ' ' END AS \"Закрыта\", "
            "t.title AS \"Учебный период\", e.typename AS \"Форма контроля\", jc.retake + 1 AS \"Пересдача\", "
            "st.mid_cnt - CASE WHEN jc.closed = 1 THEN st.closed_pos_grade_cnt ELSE st.pos_grade_cnt END AS "
            "\"Академическая задолженность\", CASE WHEN sv.sheid IS NULL THEN -1 ELSE coalesce(st.color, 0) END AS _color, "
            "ca.cathedra AS \"Кафедра\", \r\n"
            "(SELECT string_agg(x.fio, ', ' ORDER BY x.sort, x.tt, x.fio) FROM (SELECT DISTINCT ON (y.mid) y.* FROM ("
            "SELECT u.mid, 0 AS sort, '' AS tt, xp_f_get_mid_fio(u.mid, 4) AS fio FROM unnest(s.teacher_mid) u(mid) "
            "UNION ALL SELECT m.mid, 1, m.\"teacherType\", xp_f_get_mid_fio(m.mid, 4) FROM journalcertificationmembers m "
            "WHERE m.jcid = jc.jcid AND coalesce(m.\"teacherType\", '') <> '') y ORDER BY y.mid, y.sort) x) AS "
            "\"Экзаменаторы\" \r\n"
            "FROM journalcertification jc \r\n"
            "LEFT JOIN journalcertification jc_root ON jc_root.jcid = nullif(jc.root_jcid, 0) \r\n"
            "LEFT JOIN tmp_jc_stat st ON st.jcid = jc.jcid \r\n"
            "LEFT JOIN groupname g ON g.gid = jc.gid \r\n"
            "LEFT JOIN courses c ON c.cid = jc.cid \r\n"
            "JOIN vw_group_terms gt ON gt.gid = jc.gid AND coalesce(jc_root.certdate, jc.certdate) BETWEEN gt.term_begin AND "
            "gt.term_end \r\n"
            "JOIN terms t ON t.trmid = gt.trmid \r\n"
            "LEFT JOIN school_year y ON y.xp_key = t.year \r\n"
            "LEFT JOIN group_history gh ON gh.gid = jc.gid AND gh.school_year = t.year \r\n"
            "LEFT JOIN qdm_weeks w ON w.week_id = jc.f_qdm_weeks \r\n"
            "LEFT JOIN qdm_schedule sv ON sv.sheid = jc.f_qdm_schedule AND sv.sh_var_id = qdm_week_variant(w.week_id) \r\n"
            "LEFT JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule \r\n"
            "LEFT JOIN eventtools e ON e.typeid = s.pair_type_id \r\n"
            "LEFT JOIN cathedras ca ON ca.idcathedra = coalesce(nullif(jc.idcathedra, 0), jc_root.idcathedra) \r\n"
            "WHERE gt.trmid IN (%0:s) %1:s \r\n"
            "ORDER BY substring(coalesce(jc_root.jnumber, jc.jnumber) FROM '^\\s*([+-]?[0-9]{1,16})')::numeric NULLS LAST, "
            "coalesce(jc_root.jnumber, jc.jnumber), coalesce(jc_root.jcid, jc.jcid), jc_root.jcid IS NOT NULL, jc.certdate, "
            "jc.jnumber"),
        {terms, filter});
}

void TxpqdmJournalCertLookForm::RefreshButtonClick()
{
    Refresh();
}

// Returns 0, the state without colour, when there is no data, the query lacks the _color field or
// the record is out of range. The grid may therefore ask at any moment, even before the first
// load.
int TxpqdmJournalCertLookForm::RowState(int Record) const
{
    xp::MemTable *t = DataSource() ? DataSource()->MemTable() : nullptr;
    const int col = t ? t->indexOfField(u"_color") : -1;
    if (col < 0 || Record < 0 || Record >= t->recordCount())
        return 0;
    return t->value(Record, col).toInt();
}

// The background is touched only for a valid colour, so plain rows keep what the grid chose.
void TxpqdmJournalCertLookForm::DataGridGetCellParams(TColumnEh *, int Record, QColor &Background)
{
    const QColor c = StateColor(RowState(Record));
    if (c.isValid())
        Background = c;
}

// A null field becomes an empty string, so a following toInt gives 0; DeleteButton3Click uses this
// to recognise a main sheet.
QString TxpqdmJournalCertLookForm::CurrentText(const QString &Field) const
{
    const QVariant v = DataGrid->FieldValue(Field);
    return v.isNull() ? QString() : v.toString();
}

// The sheet keeps the lesson's retake number less one, with null for an ordinary lesson: 0 gives
// null, 1 gives 0 and 2 gives 1. GetSQL adds the one back for display, so an ordinary sheet shows
// an empty cell.
QString TxpqdmJournalCertLookForm::RetakeBatchSql(const QStringList &Keys)
{
    return xp::format(QStringLiteral("UPDATE journalcertification AS jc \r\nSET retake = CASE WHEN s.retake = 0 THEN NULL ELSE "
                                     "s.retake - 1 END \r\nFROM qdm_schedule AS s \r\nWHERE jc.f_qdm_schedule = s.sheid \r\n  "
                                     "AND jc.jcid IN (%s); "),
                      {xp::SafeKeyList(Keys.join(u','))});
}

// Asks for a term, checks that it has lessons without sheets, then inserts the sheets and
// completes them in one transaction.
void TxpqdmJournalCertLookForm::Create_AdvGlowButtonClick()
{
    QString chosen;
    // A false result means that nothing was chosen, and the command ends without a message.
    if (!SelectValues(QStringLiteral("SELECT t.trmid, y.name AS \"Уч. год\", t.title AS \"Уч. период\", t.term_begin AS "
                                     "\"Дата начала\", t.term_end AS \"Дата окончания\" FROM terms t LEFT JOIN school_year y ON "
                                     "y.xp_key = t.year ORDER BY y.begdate DESC NULLS LAST, to_date(t.term_begin, 'DD.MM.YYYY') "
                                     "DESC NULLS LAST"),
                      QStringLiteral("terms"), QStringLiteral("trmid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выберите учебный период"), false, false, 0, QString(), QString(), QString(), false,
                      false))
        return;
    // One term is handled per run, so the first key is taken; an empty choice converts to 0 and
    // ends here.
    const qint32 term = xp::SafeKeyList(chosen).section(u',', 0, 0).toInt();
    if (term <= 0)
        return;
    TxpDataModule &dm = dataModule();
    const QString q1 = certListCandidates(term);
    // Counting first avoids opening a transaction, and announcing success, when there is nothing
    // to create.
    if (xp::sqlInt(QStringLiteral("SELECT COUNT(1) FROM ") + q1) == 0) {
        ShowWarning(QStringLiteral("Для указанного учебного периода все ведомости уже сформированы."));
        return;
    }
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    QStringList created;
    {
        // The sheets, their retake numbers and the diploma marks together.
        TxpTransaction tx(dm);
        {
            // One statement both creates the sheets and returns their keys, so the later updates
            // touch just the sheets made here. The rows go in by date and start time, and each
            // asks for its own number within the term.
            const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
                QStringLiteral("INSERT INTO journalcertification (cid, certdate, gid, whocreate, whencreate, closed, "
                               "f_qdm_schedule, f_qdm_weeks, jnumber, rid, idcathedra) \r\nSELECT q1.cid, q1.certdate, q1.gid, "
                               "%1:d, NOW(), 0, q1.sheid, q1.week_id, xp_get_jnumber_by_term(%0:d), q1.rid, q1.idcathedra "
                               "\r\nFROM %2:s \r\nORDER BY q1.certdate, q1.starttime \r\nRETURNING jcid"),
                {term, user, q1}));
            // Retake numbers are written for 20 sheets at a time, which keeps each key list short:
            // 45 new sheets take two full batches and one of 5. The complete list stays in created
            // for the diploma step.
            QStringList batch;
            for (; q && !q->Eof(); q->Next()) {
                const QString key = QString::number(q->FieldByName(u"jcid")->AsInteger());
                created << key;
                batch << key;
                if (batch.size() == 20) {
                    dm.ExecuteSQL(RetakeBatchSql(batch));
                    batch.clear();
                }
            }
            // Writes the last, incomplete batch; it is empty when the count divides evenly by 20.
            if (!batch.isEmpty())
                dm.ExecuteSQL(RetakeBatchSql(batch));
        }
        // Marks sheets of summary groups 2 and 3 for the diploma when the group's curriculum
        // covers the sheet's date. Group 3 qualifies at once, and so does type 12 of the lesson;
        // others do when the sheet's term is the last one in which the curriculum sets a final
        // control for the discipline. "Last" is decided by the digits of the term number taken as
        // an integer, so 10 comes after 9. The test for an empty list avoids an invalid IN ().
        if (!created.isEmpty())
            dm.ExecuteSQL(xp::format(
                QStringLiteral(
                    "UPDATE journalcertification AS jc SET to_diplom = 1 \r\nFROM qdm_schedule s \r\nJOIN eventtools e ON "
                    "e.typeid = s.pair_type_id \r\nJOIN processes pr ON pr.pid = e.processtypeid \r\nWHERE jc.jcid IN (%0:s) AND "
                    "s.sheid = jc.f_qdm_schedule AND pr.summary_group IN (2, 3) AND coalesce(jc.cid, 0) > 0 \r\n  AND EXISTS "
                    "(SELECT 1 FROM groupname g JOIN qualif_demands qd ON qd.mpid = g.f_militaryprofession JOIN curriculum cu ON "
                    "cu.q_demand_id = qd.q_demand_id JOIN studyyears2curriculum s2c ON s2c.idcurriculum = cu.idcurriculum AND "
                    "s2c.syid = g.syid JOIN vw_group_terms gt ON gt.gid = g.gid AND jc.certdate BETWEEN gt.term_begin AND "
                    "gt.term_end WHERE g.gid = jc.gid AND gt.trmid > 0 \r\n    AND (e.trmtid = 12 OR pr.summary_group = 3 OR "
                    "EXISTS (SELECT 1 FROM vw_gid_tlid_trmid gl JOIN termslist tl ON tl.tlid = gl.tlid WHERE gl.gid = g.gid AND "
                    "gl.trmid = gt.trmid AND tl.\"number\" = (SELECT l2.\"number\" FROM curriculum_detail cd JOIN termslist l2 "
                    "ON l2.tlid = ANY (coalesce(cd.fin_exam, '{}') || coalesce(cd.fin_test, '{}') || "
                    "coalesce(cd.fin_test_with_grade, '{}') || coalesce(cd.fin_test_work, '{}')) WHERE cd.idcurriculum = "
                    "cu.idcurriculum AND cd.cid = jc.cid ORDER BY nullif(regexp_replace(l2.\"number\", '\\D', '', 'g'), "
                    "'')::integer DESC NULLS LAST LIMIT 1)))); "),
                {created.join(u',')}));
        // Reached when all statements have succeeded. Refreshing waits until after it, so the list
        // is read from committed data.
        tx.Commit();
    }
    Refresh();
    ShowInformation(QStringLiteral("Ведомости сформированы."));
}

// A chain of questions narrows the list of sheets, and nothing is written before the single
// statement at the end. Leaving at any of the earlier questions therefore changes nothing. Each
// step works on the keys left by the one before, so their order matters.
void TxpqdmJournalCertLookForm::DeleteButtonClick()
{
    if (DataSource()->MemTable()->recordCount() == 0 || DataSource()->CurrentID() <= 0) {
        ShowInformation(QStringLiteral("Выберите ведомости для удаления"));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Удалить записи?")))
        return;
    QString marked;
    DataSource()->SelectedIDs(marked);
    QStringList keys = certListKeys(marked);
    // Retake and early sheets of the marked main sheets go with them.
    {
        // Finds sheets whose root is marked but which are not marked themselves, so the user is
        // asked about additions they did not choose.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT jc.jcid, jc.jnumber FROM journalcertification jc JOIN journalcertification r ON r.jcid = "
                           "jc.root_jcid WHERE jc.root_jcid IN (%0:s) AND jc.jcid NOT IN (%0:s) ORDER BY r.certdate, jc.certdate, "
                           "jc.jcid"),
            {certListIn(keys)}));
        QStringList numbers;
        QStringList extra;
        for (; q && !q->Eof(); q->Next()) {
            extra << QString::number(q->FieldByName(u"jcid")->AsInteger());
            numbers << q->FieldByName(u"jnumber")->AsString();
        }
        if (!extra.isEmpty()) {
            if (!ConfirmYesNo(xp::format(QStringLiteral("Есть неотмеченные ведомости досрочные/пересдачи для отмеченных для "
                                                        "удаления основных ведомостей: \r\n%s. \r\nЭти ведомости также будут "
                                                        "удалены. Продолжить?"),
                                         {numbers.join(u',')})))
                return;
            // Added before the closed and graded checks, so those rules apply to the added sheets
            // too.
            keys << extra;
        }
    }
    {
        // Closed sheets are not deleted. Agreeing to skip them takes them off the list and
        // continues; refusing ends the whole command.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT jcid, jnumber FROM journalcertification WHERE jcid IN (%0:s) AND closed = 1 ORDER "
                                      "BY jnumber"),
                       {certListIn(keys)}));
        QStringList numbers;
        QStringList closed;
        for (; q && !q->Eof(); q->Next()) {
            closed << QString::number(q->FieldByName(u"jcid")->AsInteger());
            numbers << q->FieldByName(u"jnumber")->AsString();
        }
        if (!closed.isEmpty()) {
            if (!ConfirmYesNo(xp::format(QStringLiteral("Часть отмеченных ведомостей закрыты: \r\n%s. \r\nИх удаление "
                                                        "невозможно. Пропустить?"),
                                         {numbers.join(u',')})))
                return;
            keys = certListWithout(keys, closed.join(u','));
        }
    }
    // Everything marked may have been closed.
    if (keys.isEmpty()) {
        ShowInformation(QStringLiteral("Нет ведомостей для удаления"));
        return;
    }
    {
        // Looks at what is left after the closed sheets are gone, so the question about grades
        // names just those that could still be deleted.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT jc.jcid, jc.jnumber FROM journalcertification jc WHERE jc.jcid IN (%0:s) AND EXISTS "
                                      "(SELECT 1 FROM term_grades tg WHERE tg.jcid = jc.jcid) ORDER BY jc.jnumber"),
                       {certListIn(keys)}));
        QStringList numbers;
        QStringList graded;
        for (; q && !q->Eof(); q->Next()) {
            graded << QString::number(q->FieldByName(u"jcid")->AsInteger());
            numbers << q->FieldByName(u"jnumber")->AsString();
        }
        if (!graded.isEmpty()) {
            // Yes deletes the graded sheets with their grades, No spares them and goes on with the
            // rest, and Cancel stops.
            const TModalResult answer = ConfirmYesNoCancel(
                xp::format(QStringLiteral("В ведомостях: \r\n%s \r\nпроставлены оценки. Всё равно удалить? "), {numbers.join(u',')}));
            if (answer == mrCancel)
                return;
            if (answer == mrNo) {
                // Spares the graded sheets together with the sheets rooted in them. With 10, 11
                // and 12 on the list, 10 graded and 11 a retake of 10, the query gives 10 and 11,
                // and 12 alone is deleted.
                const QString kept = xp::sqlText(xp::format(
                    QStringLiteral("SELECT coalesce(string_agg(jcid::text, ','), '0') FROM journalcertification WHERE jcid IN "
                                   "(%0:s) OR root_jcid IN (%0:s)"),
                    {graded.join(u',')}));
                if (kept != QLatin1String("0"))
                    keys = certListWithout(keys, kept);
                if (keys.isEmpty()) {
                    ShowInformation(QStringLiteral("Нет ведомостей для удаления"));
                    return;
                }
            }
        }
    }
    // No is not a way out here: the sheets are deleted anyway and the lessons stay.
    const bool lessons = ConfirmYesNo(QStringLiteral("Удалить занятия из расписания?"));
    const QString list = xp::SafeKeyList(keys.join(u','));
    // A single statement removes grades, sheets and, if wanted, lessons, so a failure undoes all
    // of it. PostgreSQL runs these WITH parts on one snapshot, so the lesson part can still read
    // the sheets that jc_clear is deleting. The optional part carries its own trailing comma and
    // its matching UNION at the end; the two must be present or absent together.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("WITH %1:s grades_clear AS (DELETE FROM term_grades WHERE jcid IN (%0:s) RETURNING jcid), jc_clear AS "
                       "(DELETE FROM journalcertification WHERE jcid IN (%0:s) RETURNING jcid) \r\nSELECT jcid FROM grades_clear "
                       "UNION SELECT jcid FROM jc_clear%2:s"),
        {list,
         lessons ? xp::format(QStringLiteral("schedule_clear AS (DELETE FROM qdm_schedule WHERE sheid IN (SELECT f_qdm_schedule "
                                             "FROM journalcertification WHERE jcid IN (%0:s)) RETURNING sheid),"),
                              {list})
                 : QString(),
         lessons ? QString(QStringLiteral(" UNION SELECT sheid FROM schedule_clear")) : QString()}));
    ShowInformation(QStringLiteral("Ведомости удалены"));
    Refresh();
}

// Gathers the date, group and term that PrintExamSheet needs for the current sheet; without a
// current sheet it does nothing.
void TxpqdmJournalCertLookForm::DeleteButton2Click()
{
    const qint32 jcid = DataSource()->CurrentID();
    if (jcid <= 0)
        return;
    // The term comes from the week of the main sheet, which is the sheet itself when it has no
    // root, while date and group are the sheet's own. A week belonging to several terms takes the
    // one with the lowest key.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT jc.certdate, jc.gid, t.year, t.title FROM journalcertification jc JOIN journalcertification m ON "
                       "m.jcid = coalesce(nullif(jc.root_jcid, 0), jc.jcid) JOIN term_weeks tw ON tw.week_id = m.f_qdm_weeks "
                       "JOIN terms t ON t.trmid = tw.trmid WHERE jc.jcid = %0:d ORDER BY t.trmid LIMIT 1"),
        {jcid}));
    // A sheet whose week matches no term yields no row, so there is no term title to print.
    if (!q || q->Eof()) {
        ShowWarning(QStringLiteral("Ведомость не привязана к расписанию.\r\nПечать невозможна."));
        return;
    }
    const QDate day = xp::fieldDate(*q, "certdate");
    const qint32 gid = xp::fieldInt(*q, "gid");
    const QString title = xp::fieldText(*q, "title");
    // The group name is asked for the term's school year, as GetSQL also takes names from the
    // group's history by year.
    const QString group = xp::sqlText(xp::format(QStringLiteral("SELECT xp_fget_group_name(%0:d, %1:d)"), {gid, xp::fieldInt(*q, "year")}));
    PrintExamSheet(jcid, day, title, group, gid, this);
}

void TxpqdmJournalCertLookForm::DeleteButton3Click()
{
    const qint32 jcid = DataSource()->CurrentID();
    if (jcid <= 0)
        return;
    TxpMemParamManager params;
    // "1" marks a main sheet and "0" one that has a root; an empty _root_jcid counts as 0 and so
    // as main.
    params.SetParam(QStringLiteral("ListMain"), CurrentText(QStringLiteral("_root_jcid")).toInt() > 0 ? QStringLiteral("0")
                                                                                                       : QStringLiteral("1"));
    params.SetParam(QStringLiteral("UserName"), xpApp().GetUserInfo() ? xpApp().GetUserInfo()->FullName : QString());
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    // Signatures are settled before anything is prepared, so declining them leaves the report data
    // untouched. The same parameter set then goes on to the report.
    if (!UniversalSign().ShowReportCertSignatures(QStringLiteral("Экзаменационый лист"), params))
        return;
    // Prepares the report data for this sheet, so it has to run before the report opens.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("CALL xp_fill_report_jornalcert_examList(%0:d) "), {jcid}));
    TxpMemParamManager texts;
    xp::ShowReportWithParam(QStringLiteral("Экзаменационый лист"), params, &texts);
}

void TxpqdmJournalCertLookForm::bCheckClick()
{
    // The check list starts on this list's year and term and loads on show.
    auto *check = new TJournalCertCheckLookForm(this);
    // Both keys are handed over before show, because that is when the new window loads.
    check->SchoolYearKey = qint32(GetSelectedKey(cxcbxSchoolYears, 0));
    check->TermKey = qint32(GetSelectedKey(cbTerm, 0));
    check->AutoRefresh = true;
    // The window is shown without waiting, so this method returns while it is open. It therefore
    // lives on the heap, and Qt deletes it on closing instead of keeping it until this form goes.
    check->setAttribute(Qt::WA_DeleteOnClose);
    check->show();
}

// Completes the form for a table and key: data source first, then the filters. The caller receives
// it not yet shown or refreshed by this function.
TxpqdmJournalCertLookForm *CreateJournalCertLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *f = new TxpqdmJournalCertLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    // The two field names must match the aliases in GetSQL. There _root_jcid is null for a main
    // sheet, which makes it a top row.
    f->DataSource()->TreeMode = true;
    f->DataSource()->TreeKeyField = QStringLiteral("jcid");
    f->DataSource()->TreeParentField = QStringLiteral("_root_jcid");
    {
        // Filling the box would fire its change signal and load the terms along the way. The block
        // ends with these braces, so later changes by the user are heard.
        const QSignalBlocker block(f->cxcbxSchoolYears);
        FillSchoolYearCombo(f->cxcbxSchoolYears, false);
    }
    // Called by hand because the signal was held back; it loads the terms once, for the year now
    // selected.
    f->cxcbxSchoolYearsChange();
    return f;
}
