/*
 * Lists, for a chosen school year and term, the exam sheets that are missing or do not fit the
 * curriculum. Choosing a year refills the term combo, and the refresh button asks the base form to
 * reload. GetSQL does more than return text: it first fills the temporary table tmp_jc_check, one
 * term at a time, prunes it, and then returns a SELECT over it. Temporary tables belong to a
 * database session, so that SELECT has to run on the connection that filled them.
 */
#include "xpjournalCertCheckLookFormUnit.h"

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

// The controls are built before FinishLookCreate because FormCreate and FormShow use the combos
// and would otherwise meet null pointers.
TJournalCertCheckLookForm::TJournalCertCheckLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TJournalCertCheckLookForm::~TJournalCertCheckLookForm() = default;

void TJournalCertCheckLookForm::buildUi()
{
    setObjectName(QStringLiteral("journalCertCheckLookForm"));
    UnitName = QStringLiteral("xpjournalCertCheckLookFormUnit");
    setWindowTitle(
        QStringLiteral("Список несформированных/ошибочно созданных экзаменационных ведомостей в соответствии с УП"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    const auto combo = [top, row](const QString &Caption, const char *Name, int Width) {
        return xp::record_form::RowCombo(top, row, Caption, Name, Width);
    };
    cxSchoolYears = combo(QStringLiteral("Учебный год:"), "cxSchoolYears", 150);
    cxTerm = combo(QStringLiteral("Семестр"), "cxTerm", 230);
    NextButton = new QPushButton(QStringLiteral("Обновить"), top);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setAutoDefault(false);
    row->addWidget(NextButton);
    row->addStretch(1);
    // The filter row goes to index 0 to stand above whatever the base form has laid out; with a
    // layout of another kind the panel is left unplaced.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    connect(cxSchoolYears, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cxSchoolYearsChange"), [this] { cxSchoolYearsChange(); }); });
}

// Both keys start at 0, meaning no preselection. The opener may set them after creation, and
// FormShow reads them later, so they must not be applied here.
void TJournalCertCheckLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetKeyField(QStringLiteral("gid"));
    SchoolYearKey = 0;
    TermKey = 0;
    // Without the blocker, filling the years would fire cxSchoolYearsChange and query the terms
    // before the form is shown.
    const QSignalBlocker block(cxSchoolYears);
    FillSchoolYearCombo(cxSchoolYears, true);
}

// Rebuilds the term list for the selected year. Key 0 makes the first half of the WHERE true, so
// the terms of every year are listed; key 5 keeps the terms whose year is 5.
void TJournalCertCheckLookForm::cxSchoolYearsChange()
{
    const QSignalBlocker block(cxTerm);
    cxTerm->clear();
    const qint32 year = qint32(GetSelectedKey(cxSchoolYears, 0));
    dataModule().FillComboFromSQL(
        cxTerm,
        xp::format(QStringLiteral("SELECT trmid, title FROM terms WHERE %0:d = 0 OR \"year\" = %0:d ORDER BY to_date(term_begin, "
                                  "'DD.MM.YYYY'), trmid"),
                   {year}),
        true, false);
    // The first entry becomes current after a refill; an empty list gets -1, and GetSelectedKey
    // then falls back to its default of 0.
    cxTerm->setCurrentIndex(cxTerm->count() > 0 ? 0 : -1);
}

// Applies the opener's keys in dependency order: first the year, then the term list that depends
// on it, then the term. The base FormShow comes last, so both combos already hold their selection
// when it runs.
void TJournalCertCheckLookForm::FormShow()
{
    // Rows here are computed from a check and are not records to edit, so the editing buttons are
    // hidden.
    for (QWidget *b : {static_cast<QWidget *>(AddButton), static_cast<QWidget *>(EditButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(CloneButton)})
        b->setVisible(false);
    {
        const QSignalBlocker block(cxSchoolYears);
        // A year key that is not in the list falls back to the first entry.
        if (!SelectComboByKey(cxSchoolYears, SchoolYearKey) && cxSchoolYears->count() > 0)
            cxSchoolYears->setCurrentIndex(0);
    }
    // Called by hand because the blocker above suppressed the signal; the terms must exist before
    // TermKey can be looked up among them.
    cxSchoolYearsChange();
    if (!SelectComboByKey(cxTerm, TermKey) && cxTerm->count() > 0)
        cxTerm->setCurrentIndex(0);
    TxpLookForm::FormShow();
}

void TJournalCertCheckLookForm::NextButtonClick()
{
    Refresh();
}

// Collects the terms in scope, gathers the check results of each into tmp_jc_check, and hands back
// the SELECT for the grid. Each call drops and rebuilds the table, so a refresh does not mix with
// earlier rows.
void TJournalCertCheckLookForm::GetSQL(QString &SQL)
{
    TxpDataModule &dm = dataModule();
    const qint32 year = qint32(GetSelectedKey(cxSchoolYears, 0));
    const qint32 term = qint32(GetSelectedKey(cxTerm, 0));
    QList<qint32> terms;
    // Each filter is switched off by 0. Year 0 with term 0 gives every term, year 5 with term 0
    // gives the terms of year 5, and year 5 with term 12 gives term 12 if it belongs to that year.
    std::unique_ptr<TqdmQuery> t = dm.CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT trmid FROM terms WHERE (%0:d = 0 OR \"year\" = %0:d) AND (%1:d = 0 OR trmid = %1:d) "
                                  "ORDER BY to_date(term_begin, 'DD.MM.YYYY'), trmid"),
                   {year, term}));
    // The keys are copied into a list first, so the scripts below do not run while this query is
    // being stepped through.
    for (; t && !t->Eof(); t->Next())
        terms << xp::fieldInt(*t, "trmid");

    dm.ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS tmp_jc_check; \r\nCREATE TEMPORARY TABLE tmp_jc_check (school_year_id int, trmid int, gid int, "
        "school_year_title varchar, term_title varchar, curriculum_title varchar, course_title varchar, group_title varchar, "
        "term_fin_test_work varchar, term_fin_test varchar, term_fin_test_with_grade varchar, term_fin_exam varchar, jc_num "
        "varchar, tag varchar); "));
    for (qint32 key : terms) {
        // The results are read in the same script as the call to journalcert_check and added to
        // tmp_jc_check before the next term is checked. These rows get the tag 'Пропущена' and no
        // sheet number.
        dm.ExecuteSQL(
            xp::format(QStringLiteral("SELECT journalcert_check(%0:s); "), {QString::number(key)})
            + QStringLiteral(
                "\r\nINSERT INTO tmp_jc_check (school_year_id, trmid, gid, school_year_title, term_title, curriculum_title, "
                "course_title, group_title, term_fin_test_work, term_fin_test, term_fin_test_with_grade, term_fin_exam, jc_num, "
                "tag) SELECT c.school_year_id, c.trmid, c.gid, y.name, t.title, c.curriculum_title, c.course_title, "
                "c.group_title, c.term_fin_test_work, c.term_fin_test, c.term_fin_test_with_grade, c.term_fin_exam, NULL, "
                "'Пропущена' FROM tmp_journalcert_check c LEFT JOIN school_year y ON y.xp_key = c.school_year_id LEFT JOIN "
                "terms t ON t.trmid = c.trmid ORDER BY y.begdate, to_date(t.term_begin, 'DD.MM.YYYY'), c.group_title, "
                "c.course_title; "));
        // The second result set has a sheet number and its own tag. Its control columns are stored
        // as NULL because the final SELECT shows the number instead.
        dm.ExecuteSQL(QStringLiteral(
            "INSERT INTO tmp_jc_check (school_year_id, trmid, gid, school_year_title, term_title, curriculum_title, "
            "course_title, group_title, term_fin_test_work, term_fin_test, term_fin_test_with_grade, term_fin_exam, jc_num, tag) "
            "SELECT n.school_year_id, n.trmid, n.gid, n.school_year_title, n.term_title, n.curriculum_title, n.course_title, "
            "n.group_title, NULL, NULL, NULL, NULL, n.jc_num, n.tag FROM tmp_not_exists_journalcert_check n; "));
    }
    // Only the expected mark stays in each control column; rows left without
    // any go, save those of sheets outside the curriculum.
    dm.ExecuteSQL(QStringLiteral(
        "UPDATE tmp_jc_check SET term_fin_test_work = CASE WHEN term_fin_test_work = 'КР' THEN term_fin_test_work END, "
        "term_fin_test = CASE WHEN term_fin_test = 'З' THEN term_fin_test END, "
        "term_fin_test_with_grade = CASE WHEN term_fin_test_with_grade = 'ЗО' THEN term_fin_test_with_grade END, "
        "term_fin_exam = CASE WHEN term_fin_exam = 'Э' THEN term_fin_exam END WHERE coalesce(tag, '') <> 'Нет в УП'; "
        "\r\nDELETE FROM tmp_jc_check WHERE coalesce(tag, '') <> 'Нет в УП' AND term_fin_test_work IS NULL AND term_fin_test "
        "IS NULL AND term_fin_test_with_grade IS NULL AND term_fin_exam IS NULL; "));

    // One column shows either the sheet number or the expected controls. concat_ws skips NULLs, so
    // a row with 'З' and 'Э' reads "З, Э", and nullif turns an empty result into NULL. The gid
    // comes first in the list and is the key field set in FormCreate.
    SQL = QStringLiteral(
        "SELECT c.gid, left(c.term_title, 50)::varchar(50) AS \"Семестр\", left(c.curriculum_title, 300)::varchar(300) AS "
        "\"Учебный план\", left(c.course_title, 300)::varchar(300) AS \"Дисциплина\", left(c.group_title, 100)::varchar(100) "
        "AS \"Группа\", coalesce(c.jc_num, nullif(concat_ws(', ', c.term_fin_test_work, c.term_fin_test, "
        "c.term_fin_test_with_grade, c.term_fin_exam), '')) AS \"Тип/Номер ведомости\", c.tag AS \"Признак\" \r\n"
        "FROM tmp_jc_check c \r\nLEFT JOIN school_year y ON y.xp_key = c.school_year_id \r\nLEFT JOIN terms t ON t.trmid = "
        "c.trmid \r\nORDER BY y.begdate, to_date(t.term_begin, 'DD.MM.YYYY'), c.group_title, c.course_title");
}
