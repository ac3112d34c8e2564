// The initial import run against the real data service and PostgreSQL: the
// row sources, the three ways the loaders handle errors, the abort, the
// error file and the final messages, and the loaders of the reference books,
// the organisation structure and the positions, each loaded twice.

#include "InitialImportTestSupport.h"
#include "ModuleTest.h"
#include "initial_import/InitialImportFormUnit.h"
#include "initial_import/InitialImportRun.h"

#include "Exceptions.h"
#include "ModuleSql.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString initialImportRunData = QStringLiteral(QOVA_DATA_EXCHANGE_TEST_DATA "/initial_import/");

using Rows = initial_import_test::Rows;

class InitialImportRunTest : public initial_import_test::RunFixture
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QStringLiteral(
            "INSERT INTO military_rank (name, title, short_title, middle_short_title) VALUES "
            "('полковник', 'полковник', 'п-к', 'полк.'), ('майор', 'майор', 'м-р', 'майор');"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

TEST_F(InitialImportRunTest, RowSourcesCarryTheTrimmedCellsAndLeaveBlankRowsOut)
{
    fill(38, {{QStringLiteral(" it's "), QStringLiteral("back\\slash")}, {QStringLiteral(" "), QString()},
              {QStringLiteral("line\nbreak"), QStringLiteral("\"quoted\"")}});
    TInitialImportRun r;
    r.Form = form.get();
    TGridRows rows;
    ASSERT_TRUE(ImportGridRowsSql(r, 37, rows, 1));
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.GridRows, (QList<int>{1, 3}));
    EXPECT_TRUE(rows.Sql[0].startsWith(QStringLiteral("SELECT 1 as row_num , ") + SqlStringLiteral(QStringLiteral("it's"))
                                       + QStringLiteral("::character varying as code, ")))
        << rows.Sql[0].toStdString();
    EXPECT_TRUE(rows.Sql[1].startsWith(QStringLiteral("SELECT 3 as row_num "))) << rows.Sql[1].toStdString();
    EXPECT_EQ(rows.Descriptions[0], QStringLiteral("5 строка: [ВУС]=(it's)  [Наименование]=(back\\slash) "));
    const auto read = [&](int i) {
        return xp::sqlText(QStringLiteral("select t.row_num || '#' || t.code || '#' || t.name from (") + rows.Sql[i]
                           + QStringLiteral(") t"));
    };
    EXPECT_EQ(read(0), QStringLiteral("1#it's#back\\slash"));
    EXPECT_EQ(read(1), QStringLiteral("3#line\nbreak#\"quoted\""));

    // Yes/no fields are booleans; a column beyond the kind's fields has a number.
    fill(1, {{QStringLiteral("0001"), QStringLiteral("Штаб"), QString(), QString(), QStringLiteral(" ДА "),
              QStringLiteral("-")}});
    QTableWidget *g = form->Settings[0].Grid;
    g->setColumnCount(g->columnCount() + 1);
    TInitialImportForm::SetGridCell(g, 7, 1, QStringLiteral("лишнее"));
    ASSERT_TRUE(ImportGridRowsSql(r, 0, rows, 1));
    EXPECT_EQ(xp::sqlText(QStringLiteral("select t.allow_plans::text || t.allow_umk::text || t.field_7 from (")
                          + rows.Sql[0] + QStringLiteral(") t")),
              QStringLiteral("truefalseлишнее"));
    // An empty grid makes no rows.
    EXPECT_FALSE(ImportGridRowsSql(r, 25, rows, 1));
    EXPECT_EQ(rows.count(), 0);
}

TEST_F(InitialImportRunTest, CodeSeparatorsAreUnified)
{
    const struct
    {
        const char *text, *setA, *setB, *expected;
    } cases[] = {
        {"0100-01/2", "", ". -/", "0100.01.2"},
        {" 0100 01 ", "", ". -/", "0100.01"},
        {"0100 - 01", "", ". -/", "0100..01"},
        {"0100 01", "", ".-/", "0100 01"},
        {"3200-014/010", ",_;", ". -/", "3200.014.010"},
        {"010;020_030", ",_;", ". -/", "010,020,030"},
        {"010,,020", ",_;", "", "010,020"},
        {"", ",_;", ". -/", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeCodeText(QString::fromUtf8(c.text), QString::fromUtf8(c.setA), QString::fromUtf8(c.setB)),
                  QString::fromUtf8(c.expected))
            << c.text;
    fill(4, {{QStringLiteral("Инженер"), QString(), QStringLiteral("3200-014/010"), QString(),
              QStringLiteral("093151 0025-0005"), QString()}});
    NormalizeCodeColumns(*form, 3, {3, 5}, QStringLiteral(",_;"), QStringLiteral(". -/"));
    EXPECT_EQ(TInitialImportForm::GridCell(form->Settings[3].Grid, 3, 1), QStringLiteral("3200.014.010"));
    EXPECT_EQ(TInitialImportForm::GridCell(form->Settings[3].Grid, 5, 1), QStringLiteral("093151.0025.0005"));
    EXPECT_EQ(TInitialImportForm::GridCell(form->Settings[3].Grid, 1, 1), QStringLiteral("Инженер"));
}

TEST_F(InitialImportRunTest, ACleanRunLoadsTheReferenceBooksAndASecondLoadDoublesNothing)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO xp_subjects (subject, archive) VALUES ('Старый субъект', 0);"
        "INSERT INTO svo_codes (razdel_code, code, shortname, name) VALUES ('790002', '01', 'Бюдж.', 'Бюджетная'),"
        " ('300100', '99', 'Ст.', 'Старый вид');"
        "INSERT INTO xp_clients (name, ismo) VALUES ('Военный комиссариат Тверской области', true);")).isEmpty());
    const QString longShort = QString(60, u'С');
    const int otherCodes = count(QStringLiteral("SELECT count(*) FROM svo_codes WHERE razdel_code = '790002'"));
    fill(26, {{QStringLiteral("77"), QStringLiteral("Москва")}, {QStringLiteral("50"), QStringLiteral("Московская область")}});
    fill(27, {{QStringLiteral("ЗВО"), QStringLiteral("Западный военный округ")},
              {QStringLiteral("ЗВО"), QStringLiteral("Западный военный округ")},
              {QStringLiteral("ЮВО"), QStringLiteral("Южный военный округ")}});
    fill(28, {{QStringLiteral("Военный комиссариат города Москвы")}});
    fill(29, {{QStringLiteral("Сухопутные войска"), longShort, QStringLiteral("0123456789AB")}});
    fill(30, {{QStringLiteral("Войска связи"), QStringLiteral("ВС"), QStringLiteral("03")}});
    fill(31, {{QStringLiteral("Военный комиссариат Басманного района"), QStringLiteral("ул. Бауманская, 5"),
               QStringLiteral(" москва "), QStringLiteral("ВОЕННЫЙ КОМИССАРИАТ ГОРОДА МОСКВЫ "), QStringLiteral("ЗВО"),
               QStringLiteral("ВК Басманного района")},
              {QStringLiteral("Военный комиссариат города Подольска"), QString(), QStringLiteral("Тверская область"),
               QString(), QStringLiteral("ЗВО"), QString()},
              {QStringLiteral("Военный комиссариат Тверской области"), QStringLiteral("г. Тверь")}});
    for (int pass = 1; pass <= 2; ++pass) {
        run();
        EXPECT_EQ(shown(QStringLiteral("ShowInformation")).size(), pass);
        EXPECT_EQ(shown(QStringLiteral("ShowInformation")).last(), QStringLiteral("Импорт успешно завершен"));
        EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty());
        EXPECT_EQ(table(QStringLiteral("SELECT fias_code || '|' || subject FROM xp_subjects ORDER BY idsubject")),
                  (QStringList{QStringLiteral("77|Москва"), QStringLiteral("50|Московская область")}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT shortname || '|' || name FROM militarydistrict ORDER BY mdid")),
                  (QStringList{QStringLiteral("ЗВО|Западный военный округ"), QStringLiteral("ЮВО|Южный военный округ")}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT name FROM militarycommissariat")),
                  QStringList{QStringLiteral("Военный комиссариат города Москвы")});
        EXPECT_EQ(table(QStringLiteral("SELECT razdel || '|' || razdel_code || '|' || code || '|' || length(shortname)"
                                       " || '|' || name FROM svo_codes ORDER BY razdel_code, code")),
                  (QStringList{QStringLiteral("300100|300100|0123456789|50|Сухопутные войска"),
                               QStringLiteral("300110|300110|03|2|Войска связи")}))
            << pass;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM svo_codes WHERE razdel_code = '790002'")), otherCodes);
        EXPECT_EQ(table(QStringLiteral("SELECT name FROM xp_clients ORDER BY name")),
                  (QStringList{QStringLiteral("Военный комиссариат Басманного района"),
                               QStringLiteral("Военный комиссариат города Подольска"),
                               QStringLiteral("Военный комиссариат Тверской области")}));
        // The second load replaces the subjects and commissariats with new
        // keys, so the links of the first load are checked once.
        if (pass == 2)
            break;
        EXPECT_EQ(table(QStringLiteral(
                      "SELECT c.name || '|' || coalesce(s.subject, '-') || '|' || coalesce(m.name, '-') || '|' || "
                      "c.is_commisariat || '|' || c.ismo || '|' || coalesce(c.military_structure, '') || '|' || "
                      "coalesce(c.order_pace, '') FROM xp_clients c LEFT JOIN xp_subjects s ON s.idsubject = c.region "
                      "LEFT JOIN militarycommissariat m ON m.mcid = c.commisariat ORDER BY c.name")),
                  (QStringList{QStringLiteral("Военный комиссариат Басманного района|Москва|Военный комиссариат города "
                                              "Москвы|true|true|ЗВО|ВК Басманного района"),
                               QStringLiteral("Военный комиссариат города Подольска|-|-|false|true|ЗВО|"),
                               QStringLiteral("Военный комиссариат Тверской области|-|-|false|true||")}))
            << pass;
    }
    EXPECT_TRUE(errorFileName().isEmpty());
}

TEST_F(InitialImportRunTest, ATransactionKindKeepsNothingOfAFailureAndTheRunGoesOn)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_subjects (subject, archive) VALUES ('Старый', 0);")).isEmpty());
    // The code does not fit the column.
    fill(26, {{QStringLiteral("77"), QStringLiteral("Москва")}, {QString(40, u'7'), QStringLiteral("Длинный код")}});
    fill(28, {{QStringLiteral("Военный комиссариат города Москвы")}});
    QStringList sent;
    SetStatementObserver([&](const QString &s) {
        if (s.contains(QLatin1String("xp_subjects")) || (s.endsWith(u';') && s.size() < 25))
            sent << (s.size() > 30 ? s.left(23) : s);
    });
    form->cbCancel->setChecked(true);
    run();
    SetStatementObserver({});
    EXPECT_EQ(sent, (QStringList{QStringLiteral("start transaction;"), QStringLiteral("delete from xp_subjects;"),
                                 QStringLiteral("INSERT INTO xp_subjects"), QStringLiteral("INSERT INTO xp_subjects"),
                                 QStringLiteral("rollback;"),
                                 QStringLiteral("start transaction;"), QStringLiteral("commit;")}));
    EXPECT_EQ(table(QStringLiteral("SELECT subject FROM xp_subjects")), QStringList{QStringLiteral("Старый")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM militarycommissariat")), 1);
    // The service's message runs over several lines.
    const QStringList lines = errorFile();
    ASSERT_GE(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[Субъекты РФ]"));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\[.*\\]$"))).size(), 1);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("6 строка: [Код]=(7777777777777777777777777777777777777777)  "
                                                   "[Регион]=(Длинный код) \t")))
        << lines[1].toStdString();
    EXPECT_TRUE(shown(QStringLiteral("ShowInformation")).isEmpty());
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")),
              QStringList{QStringLiteral("При импорте возникли ошибки, некоторые данные (Субъекты РФ) не импортированы.\r\n"
                                         "(подробнее см. %1)")
                              .arg(errorFileName())});
    EXPECT_TRUE(QFileInfo(errorFileName()).fileName().contains(
        QRegularExpression(QStringLiteral("^import-errors_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.txt$"))));

    // A failure at the delete has no current row: the kind's name stands for it.
    QDir(GetUserDocumentsFolder()).removeRecursively();
    SetStatementObserver([](const QString &s) {
        if (s == QLatin1String("delete from militarycommissariat;"))
            throw EDatabaseError(QStringLiteral("удаление запрещено"));
    });
    fill(26, {});
    run();
    SetStatementObserver({});
    EXPECT_EQ(errorFile(), (QStringList{QStringLiteral("[Региональные военные комиссариаты]"),
                                        QStringLiteral("Региональные военные комиссариаты\tудаление запрещено")}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM militarycommissariat")), 1);
}

TEST_F(InitialImportRunTest, StopAtFirstErrorKeepsTheRowsBeforeIt)
{
    // military_structure holds 20 characters.
    fill(31, {{QStringLiteral("Первый")}, {QStringLiteral("Второй"), QString(), QString(), QString(), QString(30, u'x')},
              {QStringLiteral("Третий")}});
    form->cbCancel->setChecked(true);
    run();
    EXPECT_EQ(table(QStringLiteral("SELECT name FROM xp_clients ORDER BY name")), QStringList{QStringLiteral("Первый")});
    const QStringList lines = errorFile();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("[Военные комиссариаты]"));
    EXPECT_TRUE(lines.filter(QStringLiteral("Третий")).isEmpty());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("6 строка: [Военные комиссариаты (место предварительного отбора)]=(Второй) ")));
}

TEST_F(InitialImportRunTest, PerRowErrorsAreListedUnderOneSectionAndTheRunGoesOn)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO cathedras (cathedra, \"Type\", subdivision_code, state) VALUES ('Кафедра связи', 'Кафедра', '0200', 'Действующая');"
        "INSERT INTO struct_divisions (divisionname, code, status) VALUES ('Штаб', '0300', 0);")).isEmpty());
    fill(2, {{QStringLiteral("0100"), QStringLiteral("Первый факультет")},
             {QStringLiteral("0200"), QStringLiteral("Второй факультет")},
             {QStringLiteral("0300"), QStringLiteral("Третий факультет")}});
    fill(3, {{QStringLiteral("0101"), QStringLiteral("Кафедра первого факультета"), QString(), QStringLiteral("0100")}});
    run();
    EXPECT_EQ(table(QStringLiteral("SELECT subdivision_code FROM faculty ORDER BY 1")), QStringList{QStringLiteral("0100")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cathedras WHERE subdivision_code = '0101'")), 1);
    EXPECT_EQ(errorFile(),
              (QStringList{QStringLiteral("[Факультеты]"),
                           QStringLiteral("6 строка: [Код (например, 0100  или 171492.0001)]=(0200)  "
                                          "[Наименование]=(Второй факультет) \tдублирование кодов факультетов (Кафедра Кафедра связи)"),
                           QStringLiteral("7 строка: [Код (например, 0100  или 171492.0001)]=(0300)  "
                                          "[Наименование]=(Третий факультет) \tдублирование кодов факультетов "
                                          "(Подразделение Штаб)")}));
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")),
              QStringList{QStringLiteral("При импорте возникли ошибки, некоторые данные (Факультеты) не импортированы.\r\n"
                                         "(подробнее см. %1)")
                              .arg(errorFileName())});
}

TEST_F(InitialImportRunTest, AFailureOfAnyTypeIsTheRowsErrorInTheOtherLoadersToo)
{
    // Not a database error, at the second row: a stop-at-first kind and a per-row kind.
    const struct
    {
        int Kind;
        QList<QStringList> Rows;
        const char *Section, *Table, *Kept;
    } cases[] = {
        {31, {{QStringLiteral("Первый")}, {QStringLiteral("Второй")}, {QStringLiteral("Третий")}}, "[Военные комиссариаты]",
         "SELECT string_agg(name, ',' ORDER BY name) FROM xp_clients", "Первый"},
        {2, {{QStringLiteral("0100"), QStringLiteral("Первый факультет")}, {QStringLiteral("0200"), QStringLiteral("Второй факультет")},
             {QStringLiteral("0300"), QStringLiteral("Третий факультет")}},
         "[Факультеты]", "SELECT string_agg(subdivision_code, ',' ORDER BY 1) FROM faculty", "0100,0300"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Section);
        QDir(GetUserDocumentsFolder()).removeRecursively();
        for (int k : {2, 3, 31})
            fill(k, {});
        fill(c.Kind, c.Rows);
        // The next kind still loads.
        fill(3, {{QStringLiteral("0101"), QStringLiteral("Кафедра после сбоя")}});
        SetStatementObserver([](const QString &s) {
            if (s.contains(QStringLiteral("Второй")))
                throw std::runtime_error("нет памяти");
        });
        run();
        SetStatementObserver({});
        const QStringList lines = errorFile();
        EXPECT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.value(0), QString::fromUtf8(c.Section));
        EXPECT_TRUE(lines.value(1).contains(QStringLiteral("Второй")) && lines.value(1).endsWith(QStringLiteral("\tнет памяти")))
            << lines.value(1).toStdString();
        QString kept;
        dm().GetStringFromSQL(kept, QString::fromUtf8(c.Table));
        EXPECT_EQ(kept, QString::fromUtf8(c.Kept));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cathedras WHERE cathedra = 'Кафедра после сбоя'")), 1);
        ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM cathedras WHERE cathedra = 'Кафедра после сбоя'")).isEmpty());
    }
}

TEST_F(InitialImportRunTest, CancelOnErrorAbortsAtTheFailingRowAndShowsIt)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO cathedras (cathedra, \"Type\", subdivision_code, state) VALUES ('Кафедра связи', 'Кафедра', '0200', 'Действующая');")).isEmpty());
    fill(2, {{QStringLiteral("0100"), QStringLiteral("Первый факультет")}, {},
             {QStringLiteral("0200"), QStringLiteral("Второй, \"факультет\"")},
             {QStringLiteral("0500"), QStringLiteral("Пятый факультет")}});
    fill(3, {{QStringLiteral("0101"), QStringLiteral("Кафедра первого факультета")}});
    form->cbCancel->setChecked(true);
    form->PageControl1->setCurrentIndex(37);
    run();
    EXPECT_EQ(table(QStringLiteral("SELECT subdivision_code FROM faculty ORDER BY 1")), QStringList{QStringLiteral("0100")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cathedras WHERE subdivision_code = '0101'")), 0);
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    // The blank row before it does not shift the row shown.
    EXPECT_EQ(form->Settings[1].Grid->currentRow(), 2);
    const QString line = QStringLiteral("7 строка\t7,0200,\"Второй, \"\"факультет\"\"\",,,,\t(дублирование кодов факультетов "
                                        "(Кафедра Кафедра связи))");
    EXPECT_EQ(errorFile(), (QStringList{QStringLiteral("[Факультеты]"), line}));
    const QString text = QStringLiteral("Загрузка прервана Факультеты\r\nдублирование кодов факультетов (Кафедра Кафедра связи)");
    EXPECT_EQ(shown(QStringLiteral("ShowErrorReport")), QStringList{text});
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")).value(0), text);
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")).size(), 2);
    EXPECT_TRUE(shown(QStringLiteral("ShowInformation")).isEmpty());

    // A statement's own failure carries its class.
    QDir(GetUserDocumentsFolder()).removeRecursively();
    fill(2, {{QStringLiteral("0600"), QString(300, u'Ф')}});
    run();
    const QStringList lines = errorFile();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("[Факультеты]"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("5 строка\t5,0600,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\tCommandException(SQL error: value too long"))) << lines[1].toStdString();
}

TEST_F(InitialImportRunTest, AnyFailureInsideATransactionKindRollsItBackAndTheRunGoesOn)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_subjects (subject, archive) VALUES ('Старый', 0);")).isEmpty());
    fill(26, {{QStringLiteral("77"), QStringLiteral("Москва")}, {QStringLiteral("50"), QStringLiteral("Московская область")}});
    fill(28, {{QStringLiteral("Военный комиссариат города Москвы")}});
    // Not a database error: the second row's statement never goes out.
    int inserts = 0;
    QStringList sent;
    SetStatementObserver([&](const QString &s) {
        if (s.startsWith(QLatin1String("INSERT INTO xp_subjects")) && ++inserts == 2)
            throw std::runtime_error("нет памяти");
        if (s.endsWith(u';') && s.size() < 25)
            sent << s;
    });
    run();
    SetStatementObserver({});
    EXPECT_EQ(sent, (QStringList{QStringLiteral("start transaction;"), QStringLiteral("delete from xp_subjects;"),
                                 QStringLiteral("rollback;"), QStringLiteral("start transaction;"), QStringLiteral("commit;")}));
    // The next kinds are loaded; the failing one is named with its row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM militarycommissariat")), 1);
    const QStringList lines = errorFile();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[Субъекты РФ]"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Московская область")) && lines[1].endsWith(QStringLiteral("\tнет памяти")))
        << lines[1].toStdString();
    EXPECT_EQ(shown(QStringLiteral("ShowWarning")),
              QStringList{QStringLiteral("При импорте возникли ошибки, некоторые данные (Субъекты РФ) не импортированы.\r\n"
                                         "(подробнее см. %1)")
                              .arg(errorFileName())});
    // The session is out of the transaction: the delete and the first row are undone in it.
    QString subjects;
    dm().GetStringFromSQL(subjects, QStringLiteral("SELECT string_agg(subject, ',') FROM xp_subjects"));
    EXPECT_EQ(subjects, QStringLiteral("Старый"));
    dm().ExecuteSQL(QStringLiteral("INSERT INTO xp_subjects (subject, archive) VALUES ('Новый', 0);"));
    EXPECT_EQ(table(QStringLiteral("SELECT subject FROM xp_subjects ORDER BY subject")),
              (QStringList{QStringLiteral("Новый"), QStringLiteral("Старый")}));
}

TEST_F(InitialImportRunTest, ATimeOutEndsTheRunWithoutAFinalMessage)
{
    fill(26, {{QStringLiteral("77"), QStringLiteral("Москва")}});
    fill(27, {{QStringLiteral("ЗВО"), QStringLiteral("Западный военный округ")}});
    fill(28, {{QStringLiteral("Военный комиссариат города Москвы")}});
    SetStatementObserver([](const QString &s) {
        if (s.startsWith(QLatin1String("INSERT INTO militarydistrict")))
            throw QdmDbClientTimeoutException(QStringLiteral("Время ожидания ответа от сервера истекло."));
    });
    run();
    SetStatementObserver({});
    // Rolling back the district's transaction is the server's business once the connection is lost.
    dm().ExecuteSQL(QStringLiteral("rollback;"));
    EXPECT_EQ(shown(QStringLiteral("ShowErrorReport")), QStringList{QStringLiteral("Разрыв связи с сервером")});
    EXPECT_TRUE(shown(QStringLiteral("ShowWarning")).isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("ShowInformation")).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM xp_subjects")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM militarycommissariat")), 0);
}

TEST_F(InitialImportRunTest, TheOrganisationStructureLoadsTwiceWithoutDoublesAndFindsLateOwners)
{
    const Rows faculties = {{QStringLiteral("0400"), QStringLiteral("Факультет управления"), QStringLiteral("ФУ"),
                             QStringLiteral("0100-01"), QStringLiteral("Да"), QStringLiteral("Нет")},
                            {QStringLiteral("0500"), QStringLiteral("Факультет связи"), QStringLiteral("ФС"), QString(),
                             QStringLiteral("нет"), QStringLiteral("да")}};
    const Rows cathedras = {{QStringLiteral("0401"), QStringLiteral("Кафедра тактики"), QStringLiteral("КТ"),
                             QStringLiteral("0400"), QStringLiteral("Да"), QStringLiteral("Да")},
                            {QStringLiteral("0101"), QStringLiteral("Кафедра управления"), QStringLiteral("КУ"),
                             QStringLiteral("0100/01"), QStringLiteral("Нет"), QStringLiteral("Нет")}};
    Rows divisions = {{QStringLiteral("0100 01"), QStringLiteral("Управление"), QStringLiteral("УПР"), QString(),
                       QStringLiteral("Да"), QStringLiteral("Да")},
                      {QStringLiteral("0190"), QStringLiteral("Отдел кадров"), QStringLiteral("ОК"),
                       QStringLiteral("0100/01"), QStringLiteral("Нет"), QStringLiteral("Да")}};
    for (int pass = 1; pass <= 2; ++pass) {
        fill(2, faculties);
        fill(3, cathedras);
        if (pass == 2)
            divisions[1][2] = QStringLiteral("ОтдК");
        fill(1, divisions);
        run();
        EXPECT_EQ(shown(QStringLiteral("ShowInformation")).size(), pass) << shown(QStringLiteral("ShowWarning")).join(u'\n').toStdString();
        EXPECT_EQ(table(QStringLiteral("SELECT f.subdivision_code || '|' || f.faculty || '|' || f.\"ShortName\" || '|' || "
                                       "f.state || '|' || coalesce(o.name, '-') || '|' || f.allow_plans || '|' || f.allow_umk "
                                       "FROM faculty f LEFT JOIN vw_divisions o ON o.id = f.f_owner ORDER BY 1")),
                  (QStringList{QStringLiteral("0400|Факультет управления|ФУ|Действующий|Управление|true|false"),
                               QStringLiteral("0500|Факультет связи|ФС|Действующий|-|false|true")}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT c.subdivision_code || '|' || c.\"Type\" || '|' || c.state || '|' || "
                                       "coalesce(o.name, '-') || '|' || c.allow_plans FROM cathedras c "
                                       "LEFT JOIN vw_divisions o ON o.id = c.faculty ORDER BY 1")),
                  (QStringList{QStringLiteral("0101|Кафедра|Действующая|Управление|false"),
                               QStringLiteral("0401|Кафедра|Действующая|Факультет управления|true")}))
            << pass;
        EXPECT_EQ(table(QStringLiteral("SELECT d.code || '|' || d.shortname || '|' || coalesce(d.org_code, '') || '|' || "
                                       "coalesce(o.name, '-') || '|' || d.allow_plans || '|' || d.status "
                                       "FROM struct_divisions d LEFT JOIN vw_divisions o ON o.id = d.f_owner ORDER BY 1")),
                  (QStringList{QStringLiteral("0100.01|УПР||-|true|0"),
                               QStringLiteral("0190|%1|0100.01|Управление|false|0").arg(divisions[1][2])}))
            << pass;
    }
    // A code that a unit of another kind has is refused.
    fill(2, {});
    fill(3, {});
    fill(1, {{QStringLiteral("0400"), QStringLiteral("Отдел с чужим кодом")}});
    run();
    EXPECT_TRUE(errorFile().value(1).endsWith(QStringLiteral("\tдублирование кодов подразделений (Факультет Факультет управления)")))
        << errorFile().join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM struct_divisions")), 2);
    QDir(GetUserDocumentsFolder()).removeRecursively();
    fill(1, {});
    fill(3, {{QStringLiteral("0500"), QStringLiteral("Кафедра с кодом факультета")}});
    run();
    EXPECT_TRUE(errorFile().value(1).endsWith(QStringLiteral("\tдублирование кодов кафедр (Факультет Факультет связи)")))
        << errorFile().join(u'\n').toStdString();
}

TEST_F(InitialImportRunTest, PositionsAndVacantStaffPositionsAreMatchedOneToOne)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO struct_divisions (sdid, divisionname, code, status) VALUES (1, 'Отдел кадров', '09315100250005', 0);"
        "INSERT INTO faculty (idfaculty, faculty, subdivision_code, state) VALUES (1, 'Факультет связи', '0500', 'Действующий');"
        "INSERT INTO cathedras (idcathedra, cathedra, subdivision_code, state) VALUES (1, 'Кафедра связи', '0501', 'Действующая');"
        "INSERT INTO positions (name, shortname, civil_or_military, razdel) VALUES ('Преподаватель', 'Преп.', 0, 0);"))
                    .isEmpty());
    fill(4, {{QStringLiteral("Начальник отдела"), QStringLiteral("Нач. отд."), QStringLiteral("3200-014/010"),
              QStringLiteral("ВС"), QStringLiteral("093151.0025.0005"), QStringLiteral("полковник")},
             {QStringLiteral("Инспектор"), QStringLiteral("Инсп."), QStringLiteral("3200.014.011\n3200.014.012"),
              QStringLiteral("ГП"), QStringLiteral("093151.0025.0005"), QString()},
             {QStringLiteral("Инспектор"), QStringLiteral("Инсп."), QStringLiteral("3200.014.011"), QStringLiteral("ГП"),
              QStringLiteral("093151.0025.0005"), QString()},
             {QStringLiteral("Преподаватель"), QStringLiteral("Преподаватель"), QStringLiteral("010"), QString(),
              QStringLiteral("0501"), QStringLiteral("м-р")},
             {QStringLiteral("Декан"), QStringLiteral("Декан"), QStringLiteral("001"), QStringLiteral("ВС"),
              QStringLiteral("0500"), QString()},
             {QStringLiteral("Советник"), QStringLiteral("Сов."), QStringLiteral("020"), QStringLiteral("ВС"),
              QStringLiteral("9999"), QString()}});
    const QStringList staff = {
        QStringLiteral("0|Инспектор|0|3200|014|011|-|100"),
        QStringLiteral("0|Инспектор|0|3200|014|011|-|100"),
        QStringLiteral("0|Начальник отдела|1|3200|014|010|полковник|100"),
        QStringLiteral("1|Преподаватель|0|010|||майор|100"),
        QStringLiteral("2|Декан|1|001|||-|100"),
    };
    const QString staffSql = QStringLiteral(
        "SELECT k || '|' || p.name || '|' || p.civil_or_military || '|' || coalesce(s.code3, '') || '|' || "
        "coalesce(s.code2, '') || '|' || coalesce(s.code, '') || '|' || coalesce(r.title, '-') || '|' || s.rate FROM ("
        "SELECT 0 AS k, positionid, code3, code2, code, military_rank, rate, mid FROM division_personnel UNION ALL "
        "SELECT 1, positionid, code3, code2, code, military_rank, rate, mid FROM cathedra_personnel UNION ALL "
        "SELECT 2, positionid, code3, code2, code, military_rank, rate, mid FROM faculty_personnel) s "
        "JOIN positions p ON p.pid = s.positionid LEFT JOIN military_rank r ON r.id_mil_rank = s.military_rank "
        "WHERE coalesce(s.mid, 0) = 0 ORDER BY 1");
    for (int pass = 1; pass <= 2; ++pass) {
        run();
        EXPECT_EQ(table(QStringLiteral("SELECT name || '|' || shortname || '|' || civil_or_military || '|' || razdel "
                                       "FROM positions ORDER BY name")),
                  (QStringList{QStringLiteral("Декан|Декан|1|0"), QStringLiteral("Инспектор|Инсп.|0|0"),
                               QStringLiteral("Начальник отдела|Нач. отд.|1|0"),
                               QStringLiteral("Преподаватель|Преподаватель|0|0"), QStringLiteral("Советник|Сов.|1|0")}))
            << pass;
        EXPECT_EQ(table(staffSql), staff) << pass;
        EXPECT_EQ(errorFile(), (QStringList{QStringLiteral("[Должности]"),
                                            QStringLiteral("10 строка: [Наименование]=(Советник)  "
                                                           "[Сокращенное наименование]=(Сов.)  "
                                                           "[Код должности (например, 010 или 3200.014.010) или двойные "
                                                           "коды]=(020)  [Гражданская/военная должность (ГП, ВС)]=(ВС)  "
                                                           "[Код подразделения (например, 0050 или 093151.0025.0005)]=(9999) "
                                                           " - не найдено подразделение")}))
            << pass;
        QDir(GetUserDocumentsFolder()).removeRecursively();
    }
    // A vacant position taken by a person is no longer matched.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "UPDATE division_personnel SET mid = 5 WHERE dpid = (SELECT min(dpid) FROM division_personnel "
        "WHERE code = '011');")).isEmpty());
    run();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM division_personnel WHERE code = '011'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename IN ('tmp_staff', 'tmp_new_staff')")), 0);
}

// The filled template of the reference books and the organisation structure
// on the demo database: some rows repeat demo rows, some are new; a second
// load changes no count.
class InitialImportDemo : public xp::testing::DemoModuleTest
{
protected:
    void TearDown() override
    {
        xp::setFileDialogRunner(nullptr);
        DemoModuleTest::TearDown();
    }
};

TEST_F(InitialImportDemo, AFilledTemplateLoadsIntoTheDemoDatabaseWithoutDuplicates)
{
    const QString countsSql = QStringLiteral(
        "SELECT concat_ws('|', (SELECT count(*) FROM xp_subjects), (SELECT count(*) FROM militarydistrict), "
        "(SELECT count(*) FROM militarycommissariat), (SELECT count(*) FROM svo_codes), "
        "(SELECT count(*) FROM xp_clients), (SELECT count(*) FROM faculty), (SELECT count(*) FROM cathedras), "
        "(SELECT count(*) FROM struct_divisions), (SELECT count(*) FROM positions), "
        "(SELECT count(*) FROM division_personnel), (SELECT count(*) FROM faculty_personnel), "
        "(SELECT count(*) FROM cathedra_personnel), (SELECT count(*) FROM educationyears), (SELECT count(*) FROM termslist), "
        "(SELECT count(*) FROM periods), (SELECT count(*) FROM training_facilites_object_types), "
        "(SELECT count(*) FROM roomtypes), (SELECT count(*) FROM discipline_blocks), (SELECT count(*) FROM meta_course), "
        "(SELECT count(*) FROM l_mcourse_cathedra), (SELECT count(*) FROM vus))");
    const QString before = scalar(countsSql);
    QString afterFirst;
    for (int pass = 1; pass <= 2; ++pass) {
        TInitialImportForm form;
        form.show();
        const QString file = initialImportRunData + QStringLiteral("demo-load.xlsx");
        xp::setFileDialogRunner([file](QFileDialog &) { return file; });
        form.AddFileButtonClick();
        form.BtnPreloadClick();
        form.doImportClick();
        const auto &calls = m_dialogs.calls();
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.last().texts.value(0), QStringLiteral("Импорт успешно завершен")) << pass;
        if (pass == 1)
            afterFirst = scalar(countsSql);
        else
            EXPECT_EQ(scalar(countsSql), afterFirst);
    }
    EXPECT_NE(afterFirst, before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM faculty WHERE subdivision_code = '0400'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM meta_course WHERE name IN "
                                    "('Тактика', 'Военная топография')")),
              QStringLiteral("Военная топография,Тактика"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT starttime || '-' || stoptime) || '|' || count(*) FROM periods "
                                    "WHERE name = '1 пара'")),
              QStringLiteral("1|") + scalar(QStringLiteral("SELECT count(*) FROM school_year")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT t.name FROM termslist t JOIN educationyears y ON y.eyid = t.eyid "
                                    "WHERE y.name = '6 курс'")),
              QStringLiteral("11 семестр"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM cathedras WHERE subdivision_code = '0401'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM struct_divisions WHERE code = '0100'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT o.name FROM cathedras c JOIN vw_divisions o ON o.id = c.faculty "
                                    "WHERE c.subdivision_code = '0701'")),
              QStringLiteral("Факультет заочного обучения"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT o.name FROM faculty f JOIN vw_divisions o ON o.id = f.f_owner "
                                    "WHERE f.subdivision_code = '0700'")),
              QStringLiteral("Учебно-методическое управление"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(p.name || ' ' || concat_ws('.', s.code3, s.code2, s.code), ', ' "
                                    "ORDER BY s.dpid) FROM division_personnel s JOIN positions p ON p.pid = s.positionid "
                                    "JOIN struct_divisions d ON d.sdid = s.sdid WHERE d.code = '0190'")),
              QStringLiteral("Начальник отдела кадров 3200.014.010, Инспектор отдела кадров 3200.014.011, "
                             "Инспектор отдела кадров 3200.014.011"));
}

} // namespace
