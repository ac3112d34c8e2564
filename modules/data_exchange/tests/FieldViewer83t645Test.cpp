// The 83т645 field viewer of one person, opened through its registration as
// the staff, learner and applicant lists open it, on a small fixture person.

#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "field_map/Txp83t645FieldsForm.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the viewer by name through m_registry and reads its grid cell by cell. person() stores a
// fixture person, open() turns a kind and an id into a request and hands back the loaded form, and
// rowOf() finds rows by text, since their positions depend on how many records the person has. Row
// 0 holds the column headings. A section heading has an empty number cell, and the fields below it
// carry running numbers. The data has to be stored before open(), because the grid is filled while
// the form is created.
class FieldViewer83t645 : public xp::testing::ModuleTest
{
protected:
    // The staff test samples the progress window while statements run, so the window has to be
    // visible during a short load; the short intervals are set for that before a form is opened.
    void SetUp() override
    {
        ModuleTest::SetUp();
        TxpFindIndicatorForm::SetTimerIntervals(0, 1);
        registerTxp83t645FieldsForm(m_registry);
    }
    // The observer goes first: one left behind by a test that ended early would still refer to
    // that test's local variables. The intervals are static and would carry over into later tests,
    // so they are put back too.
    void TearDown() override
    {
        SetStatementObserver({});
        TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
        ModuleTest::TearDown();
    }
    // Kind goes into Mode and the id into KeyValue; for kind 2 the id is a key of xp_applicant,
    // not a mid. Ownership moves from the QWidget pointer to the typed one: release() gives the
    // form up before the new pointer takes it, so it is deleted once. Callers check the result for
    // null before they use it.
    std::unique_ptr<Txp83t645FieldsForm> open(int kind, int id)
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("Txp83t645FieldsForm");
        request.KeyValue = id;
        request.Mode = kind;
        std::unique_ptr<QWidget> w(m_registry.CreateForm(request));
        auto *form = qobject_cast<Txp83t645FieldsForm *>(w.get());
        EXPECT_NE(form, nullptr);
        w.release();
        return std::unique_ptr<Txp83t645FieldsForm>(form);
    }
    // A person with a degree, a photo and two education records, no family.
    int person()
    {
        // The degree is a statement of its own because the parts of one WITH query share a
        // snapshot, and the subselect on academicdegree would not see a row inserted beside it.
        // The chain then passes the new mid from people to the personal file and on to the two
        // education rows. Both return the same mid, and max() makes one value of them.
        return scalar(QStringLiteral(
                          "INSERT INTO academicdegree (name, shortname) VALUES ('Кандидат наук', 'к.н.');"
                          "WITH p AS (INSERT INTO people (lastname, firstname, patronymic) VALUES ('Орлов', 'Игорь', 'Петрович') RETURNING mid),"
                          " f AS (INSERT INTO xp_personal_file (mid, sex, photo, \"AcademicDegree\") SELECT mid, 'мужской', '\\x0102'::bytea,"
                          " (SELECT max(agid) FROM academicdegree) FROM p RETURNING mid),"
                          " e AS (INSERT INTO xp_teacher_edu_osn (mid, name, startdate, enddate, specnum, specname) SELECT mid, v.n, v.s::date,"
                          " v.e::date, v.c, v.t FROM f, (VALUES ('Училище', '2001-09-01', '2005-06-30', '11.05', 'Связь'),"
                          " ('Академия', '2010-09-01', '2013-06-30', '11.07', 'Управление')) v(n, s, e, c, t) RETURNING mid)"
                          " SELECT max(mid) FROM e"))
            .toInt();
    }
    // Returns the first row at or after "from" whose cell equals the text exactly, or -1. The
    // default of 1 skips the headings. A later start finds a tag that may occur in more than one
    // section, such as postCode after residenceAddress.
    int rowOf(const Txp83t645FieldsForm &f, int column, const QString &text, int from = 1) const
    {
        for (int r = from; r < f.RowCount(); ++r)
            if (f.Cell(column, r) == text)
                return r;
        return -1;
    }

    xp::TModuleRegistry m_registry;
};

TEST_F(FieldViewer83t645, StaffGridHeadingsValuesAndErrors)
{
    const int mid = person();
    QStringList positions;
    // Called for the statements the load runs; each time it notes the visible progress window as
    // title|maximum|position. The positions seen are therefore those at the moment of a query.
    SetStatementObserver([&](const QString &) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *i = qobject_cast<TxpFindIndicatorForm *>(w); i && i->isVisible())
                positions << QStringLiteral("%1|%2|%3").arg(i->windowTitle()).arg(i->GetMax()).arg(i->GetPosition());
    });
    const std::unique_ptr<Txp83t645FieldsForm> f = open(0, mid);
    // Removed as soon as the form is loaded, so that later statements add nothing to the list and
    // the lambda does not outlive the variables it captures.
    SetStatementObserver({});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Состав данных, передаваемых из изделия 83т645"));
    EXPECT_EQ(f->FPersonId, mid);
    const QStringList headers{QStringLiteral("№"), QStringLiteral("Название поля"), QStringLiteral("Тег (протокол)"),
                              QStringLiteral("Тег (контракт)"), QStringLiteral("Значение[Расшифровка]"), QStringLiteral("Интерфейс")};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(f->Cell(c, 0), headers.at(c));
    // Five widths for six columns: the width of the last one is not compared.
    const int widths[] = {30, 350, 150, 150, 400};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(f->Fields->columnWidth(c), widths[c]);
    EXPECT_EQ(f->Fields->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The nine top-level fields without heading, then the photo's section.
    for (int r = 1; r <= 9; ++r)
        EXPECT_EQ(f->Cell(0, r), QString::number(r));
    EXPECT_EQ(f->Cell(4, 1), QStringLiteral("Орлов"));
    EXPECT_EQ(f->Cell(3, 3), QStringLiteral("middleName"));
    EXPECT_EQ(f->Cell(4, 6), QStringLiteral("1[мужской]"));
    // Row 10 is a heading: no number, and the section's tag in column 2. Its first field follows
    // in row 11.
    EXPECT_EQ(f->Cell(0, 10), QString());
    EXPECT_EQ(f->Cell(2, 10), QStringLiteral("faceImage"));
    // The fixture's photo is two bytes long; the cell says that there is one instead of showing
    // its content.
    EXPECT_EQ(f->Cell(4, 11), QStringLiteral("есть"));
    EXPECT_EQ(f->Cell(3, 9), QString()); // no contract tag
    // The degree without classifier rows: a blank and the bracketed name.
    const int degree = rowOf(*f, 1, QStringLiteral("Ученая степень"));
    // A missing row would give -1, which must not be used as a row index below.
    ASSERT_GT(degree, 0);
    EXPECT_EQ(f->Cell(4, degree), QStringLiteral(" [Кандидат наук]"));
    // A "-" contract tag shows the protocol tag.
    const int postCode = rowOf(*f, 2, QStringLiteral("postCode"), rowOf(*f, 2, QStringLiteral("residenceAddress")));
    ASSERT_GT(postCode, 0);
    EXPECT_EQ(f->Cell(3, postCode), QStringLiteral("postCode"));

    // Two education records, numbers running on; the family without records adds nothing.
    const int first = rowOf(*f, 2, QStringLiteral("education(1)"));
    const int second = rowOf(*f, 2, QStringLiteral("education(2)"));
    ASSERT_GT(first, 0);
    // One heading and six fields make seven rows for each record.
    EXPECT_EQ(second, first + 7);
    // The records are ordered by end date, so the one that ended in 2005 comes before the one that
    // ended in 2013.
    EXPECT_EQ(f->Cell(4, first + 1), QStringLiteral("Училище"));
    EXPECT_EQ(f->Cell(4, second + 1), QStringLiteral("Академия"));
    // The last field of the first record is at first + 6 and the first field of the second at
    // second + 1. Their numbers differ by one, so the heading between them uses no number.
    EXPECT_EQ(f->Cell(0, second + 1).toInt(), f->Cell(0, first + 6).toInt() + 1);
    EXPECT_EQ(f->Cell(4, first + 3), QStringLiteral("11.05 [Связь]"));
    EXPECT_EQ(rowOf(*f, 2, QStringLiteral("immediateFamily(1)")), -1);
    EXPECT_EQ(rowOf(*f, 1, QStringLiteral("Степень родства")), -1);
    // An ordinary section after a repeating one gets its heading.
    const int qualification = rowOf(*f, 2, QStringLiteral("TK_KLKVALIF_CODE"));
    ASSERT_GT(qualification, 0);
    EXPECT_EQ(f->Cell(0, qualification), QString());
    EXPECT_EQ(f->Cell(1, qualification + 1), QStringLiteral("Присвоенная классная квалификация"));
    // The rank's records: one heading, its six fields.
    const int rank = rowOf(*f, 2, QStringLiteral("militaryRank(1)"));
    // person() stores no rank of its own, yet the section appears with its number, unlike the
    // family section above.
    ASSERT_GT(rank, 0);
    EXPECT_EQ(f->Cell(1, rank + 6), QStringLiteral("ФИО подписанта приказа о присвоении воинского звания"));
    // Progress: "Загрузка...", 20 steps at most, one per section after the first position.
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first(), QStringLiteral("Загрузка...|20|1"));
    EXPECT_EQ(positions.last(), QStringLiteral("Загрузка...|20|22"));
}

TEST_F(FieldViewer83t645, LearnerAndApplicantKinds)
{
    const int mid = person();
    const std::unique_ptr<Txp83t645FieldsForm> learner = open(1, mid);
    ASSERT_TRUE(learner);
    // Learners are read from the same tables as staff, so the same fixture person serves both
    // kinds.
    EXPECT_GT(rowOf(*learner, 2, QStringLiteral("education(2)")), 0);

    const int applicant = scalar(QStringLiteral("INSERT INTO xp_applicant (child_lastname, child_firstname, sex) "
                                                "VALUES ('Пчёлкин', 'Олег', 'мужской') RETURNING xp_key"))
                              .toInt();
    const std::unique_ptr<Txp83t645FieldsForm> f = open(2, applicant);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Cell(4, 1), QStringLiteral("Пчёлкин"));
    // The applicants' expression puts a space before the bracket; for staff the same value reads
    // "1[мужской]".
    EXPECT_EQ(f->Cell(4, 6), QStringLiteral("1 [мужской]"));
    EXPECT_EQ(f->Cell(1, 8), QStringLiteral("вин код АС ПЭК"));
    // The rank, the contract and the dismissal are ordinary sections here.
    for (const char *section : {"militaryRank", "contract", "dismissal"}) {
        // A repeating section numbers its headings, as in education(1), while an ordinary one
        // shows the bare tag. Finding the bare tag and not the numbered one shows that the section
        // is registered as ordinary for this kind.
        const int heading = rowOf(*f, 2, QString::fromLatin1(section));
        EXPECT_GT(heading, 0) << section;
        EXPECT_EQ(f->Cell(0, heading), QString()) << section;
        EXPECT_EQ(rowOf(*f, 2, QString::fromLatin1(section) + QStringLiteral("(1)")), -1) << section;
    }
    const int rankRow = rowOf(*f, 1, QStringLiteral("Код воинского звания"));
    ASSERT_GT(rankRow, 0);
    EXPECT_EQ(f->Cell(3, rankRow), QStringLiteral("militaryRankCode"));
    // Neither code nor name is stored, so only the fixed parts of the expression remain: the space
    // and the brackets.
    EXPECT_EQ(f->Cell(4, rankRow), QStringLiteral(" []"));
}

TEST_F(FieldViewer83t645, FailingQueriesAreShownAndLoadingGoesOn)
{
    const int mid = person();
    // Gives the section after education a record, so that the end of the test can see loading
    // continue past the failed query.
    scalar(QStringLiteral("INSERT INTO xp_teacher_stag (xp_key, mid, name, post, datebeginstag, dateendstag) "
                          "VALUES (9101, %1, 'Узел связи', 'Инженер', '2005-07-01', '2010-08-31')").arg(mid));
    // Breaks two kinds of query: that of a single field in an ordinary section, and that of a
    // whole repeating section.
    scalar(QStringLiteral("ALTER TABLE xp_personal_file RENAME COLUMN \"INILA\" TO inila_gone;"
                          "ALTER TABLE xp_teacher_edu_osn RENAME COLUMN specname TO specname_gone"));
    const std::unique_ptr<Txp83t645FieldsForm> f = open(0, mid);
    // The names are restored before the first ASSERT, so a failing check does not leave the tables
    // changed.
    scalar(QStringLiteral("ALTER TABLE xp_personal_file RENAME COLUMN inila_gone TO \"INILA\";"
                          "ALTER TABLE xp_teacher_edu_osn RENAME COLUMN specname_gone TO specname"));
    ASSERT_TRUE(f);
    const int snils = rowOf(*f, 2, QStringLiteral("snils"));
    ASSERT_GT(snils, 0);
    // A failed field keeps its row: the contract column takes the database's message, which names
    // the missing column, and the value column takes the query with the id filled in.
    EXPECT_TRUE(f->Cell(3, snils).contains(QLatin1String("INILA"))) << f->Cell(3, snils).toStdString();
    EXPECT_EQ(f->Cell(4, snils), QStringLiteral("select \"INILA\" from xp_personal_file where mid=%1").arg(mid));
    EXPECT_EQ(f->Cell(4, snils + 1), QString()); // the next field is read as usual
    EXPECT_EQ(f->Cell(1, snils + 1), QStringLiteral("ИНН"));
    // The education query fails: one error row instead of its records.
    EXPECT_EQ(rowOf(*f, 2, QStringLiteral("education(1)")), -1);
    int error = -1;
    // An ordinary heading would also carry the bare tag but has an empty caption, so the filled
    // caption is what identifies the error row.
    for (int r = 1; r < f->RowCount(); ++r)
        if (f->Cell(2, r) == QLatin1String("education") && !f->Cell(1, r).isEmpty())
            error = r;
    ASSERT_GT(error, 0);
    EXPECT_EQ(f->Cell(0, error), QString());
    EXPECT_TRUE(f->Cell(3, error).contains(QLatin1String("specname"))) << f->Cell(3, error).toStdString();
    // A repeating section reads all its columns in one statement, so one missing column costs
    // every record of the section. In an ordinary section each field has its own query and its
    // neighbours are not affected.
    EXPECT_TRUE(f->Cell(4, error).startsWith(QStringLiteral("select 0 as zero,name,")));
    EXPECT_TRUE(f->Cell(4, error).endsWith(
        QStringLiteral(" from xp_teacher_edu_osn e where mid=%1 order by enddate,startdate").arg(mid)));
    // Loading went on with the section after it.
    const int job = rowOf(*f, 2, QStringLiteral("job(1)"), error);
    // The error takes a single row without a separate heading, so the heading of the next section
    // follows directly.
    EXPECT_EQ(job, error + 1);
    EXPECT_EQ(f->Cell(4, job + 1), QStringLiteral("Узел связи"));
}

// Every field of every person kind reads: a value or an empty cell, never
// the error of its query (the query's text in the value column).
TEST_F(FieldViewer83t645, EveryFieldOfEveryKindShowsAValueOrNothing)
{
    const int mid = person();
    const int applicant = scalar(QStringLiteral("INSERT INTO xp_applicant (child_lastname, child_firstname, sex) "
                                                "VALUES ('Пчёлкин', 'Олег', 'мужской') RETURNING xp_key"))
                              .toInt();
    for (const auto &[kind, id] : {std::pair{0, mid}, {1, mid}, {2, applicant}}) {
        const std::unique_ptr<Txp83t645FieldsForm> f = open(kind, id);
        ASSERT_TRUE(f) << kind;
        int fields = 0;
        for (int r = 1; r < f->RowCount(); ++r) {
            // Headings have an empty number cell and are not counted.
            if (!f->Cell(0, r).isEmpty())
                ++fields;
            // A failed query puts its own text into the value column, so a value that starts with
            // "select " marks an error. The contract column, printed with the failure, then holds
            // the message.
            EXPECT_FALSE(f->Cell(4, r).startsWith(QLatin1String("select "), Qt::CaseInsensitive))
                << "kind " << kind << ", row " << r << " (" << f->Cell(1, r).toStdString() << "): "
                << f->Cell(3, r).toStdString();
        }
        // Keeps the test from passing on a nearly empty grid. The map has 126 or 125 fields, but
        // sections without records add none, so the exact count depends on the fixture.
        EXPECT_GT(fields, 90) << kind;
    }
}

TEST_F(FieldViewer83t645, SetupErrorLeavesNothingToShow)
{
    // Takes away a column that loading the classifier directories needs, so the error comes up
    // while the form is being created, outside the per-field handling that the previous tests
    // cover.
    scalar(QStringLiteral("ALTER TABLE exchange_directory RENAME COLUMN external_key2 TO external_key_b"));
    xp::TFormRequest request;
    request.Name = QStringLiteral("Txp83t645FieldsForm");
    request.KeyValue = 1;
    // EXPECT and not ASSERT: the test has to go on to the next statement, which restores the
    // column, even when nothing was thrown.
    EXPECT_ANY_THROW(m_registry.CreateForm(request));
    scalar(QStringLiteral("ALTER TABLE exchange_directory RENAME COLUMN external_key_b TO external_key2"));
    // The exception must not leave a half-built form among the application's windows.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Txp83t645FieldsForm *>(w), nullptr);
}

} // namespace
